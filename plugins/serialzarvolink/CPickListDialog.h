#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The common part of the two small dialogs that pick one entry of a list (a
// port, a connection type): OK takes the current row, Cancel none.
class CPickListDialog : public QDialog
{
    Q_OBJECT

public:
    // The chosen row; -1 until OK, and after Cancel or OK without a choice.
    int GetSelectedIndex() const { return m_nSelectedIndex; }

    // Application-modal, fixed size, no context help, the parent's icon:
    // how every dialog of the serial link looks.
    static void PrepareLinkDialog(QDialog* dialog);

protected:
    explicit CPickListDialog(QWidget* parent);

    // Fills the list (a disabled list holding "No serial port available" when
    // names is empty) and connects the buttons.
    void SetUp(QListWidget* list, QPushButton* ok, QPushButton* cancel, QPushButton* help, const QStringList& names);

protected slots:
    void OnOK();
    void OnCancel();
    void OnClickedButtonHelp();

private:
    QListWidget* m_pList = nullptr;
    int m_nSelectedIndex = -1;
};
