#pragma once

#include <QDialog>

class CHistoryAnnotation;
class QLineEdit;

// Asks for the text of a new or edited annotation of an RF history.
class CAnnotationDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 100;

    // The annotation changes only on OK.
    CAnnotationDlg(CHistoryAnnotation* annotation, bool isNew, QWidget* parent);

    QLineEdit* LineEdit() const { return m_pEdit; }

public slots:
    void slotOK();

private:
    CHistoryAnnotation* m_pAnnotation;
    QLineEdit* m_pEdit;
};
