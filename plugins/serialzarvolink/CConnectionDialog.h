#pragma once

#include "CConnectionCandidate.h"
#include "CLinkToolRecord.h"
#include "ui_ConnectionDialog.h"

#include <QDialog>
#include <QList>

class IZarvoFramework;
class IZarvoPrototype;

// "Configure Connections": the connections that are checked for the maker's
// devices (one per serial tool). Adding or removing one creates or removes its
// tool at once; Close hands back the listed connections to remember.
class CConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    CConnectionDialog(IZarvoFramework* framework, QWidget* parent);

    // One record per listed connection, in list order; filled by Close.
    QList<CLinkToolRecord> GetResult() const { return m_result; }

    Ui::ConnectionDialog m_ui;

public slots:
    void OnAdd();
    void OnRemove();
    // Connections have nothing to configure.
    void OnTransConfigure() {}
    void OnOK();
    void OnClickedButtonHelp();
    void OnButtonStartup();
    void OnSelchangeList(int row);

private:
    struct ConnectionType
    {
        IZarvoPrototype* prototype;
        QString name;
    };

    void AppendCandidate(const CConnectionCandidate& candidate);
    void UpdateFocusPolicy();
    // The start-up check box and hint show exactly when nothing is listed.
    void ShowStartupControlsWhenEmpty();

    IZarvoFramework* m_pFramework;
    QList<CConnectionCandidate> m_candidates;
    QList<ConnectionType> m_types;
    QList<CLinkToolRecord> m_result;
};
