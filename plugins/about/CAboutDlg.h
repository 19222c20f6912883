#pragma once

#include <QDialog>

class IZarvoFramework;
class QTreeWidget;

// "About Registered Components": every prototype the framework holds, with
// its version and build date, in the framework's order.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    // The framework is not owned.
    CAboutDlg(IZarvoFramework* framework, QWidget* parent = nullptr);

public slots:
    bool OnInitDialog();
    // A small box about the current row's component.
    void slotComponentInformation();
    void slotHelp();

private:
    IZarvoFramework* m_pFramework;
    int m_nHelpId;
    QTreeWidget* m_pList = nullptr;
};
