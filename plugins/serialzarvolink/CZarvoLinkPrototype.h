#pragma once

#include "CLinkToolRecord.h"
#include "CPrototypeControl.h"
#include "CSerialLinkDriver.h"
#include "IAlertMaster.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <vector>

class QAction;

// "Serial ZarvoLink": remembers which serial ports carry the maker's
// equipment, re-creates one serial tool per remembered port, brings a loaded
// scene into line with them, creates a tool for a port the user picks and
// defines the link alerts the tools raise.
class CZarvoLinkPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    // The plug-in's prototype, created on first use.
    static CZarvoLinkPrototype* Instance();
    // The five link alert types, in the order they are offered.
    static std::vector<CAlertDefinition> AlertDefinitions();

    CZarvoLinkPrototype();
    ~CZarvoLinkPrototype() override;

    IZarvoComponent* CreateTool(const QString& name, int location) override;
    bool Start() override;
    void ResetScene() override;
    void SceneLoaded() override;
    void ComponentRemoved(IZarvoComponent* component) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;
    bool SetOption(int option, int value, int reserved) override;
    void SetMode(bool live) override;

    QList<CLinkToolRecord> GetRememberedConnections() const { return m_remembered; }
    QStringList GetPortNames() const { return m_driver.GetPortNames(); }
    QAction* GetConfigureAction() const { return m_pConfigureAction; }

    class XAlertMaster : public IAlertMaster
    {
    public:
        explicit XAlertMaster(CZarvoLinkPrototype* owner)
            : m_pOwner(owner)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        std::vector<CAlertDefinition> GetAlertDefinitions() override;
        void SetThreshold(GUID type, bool off, int value) override;
        void GetThreshold(GUID type, bool* off, int* value) override;

        CZarvoLinkPrototype* m_pOwner;
    };

public slots:
    void slotConfigure();

private:
    void UpdateConfigureAction();
    QWidget* MainWindow() const;

    XAlertMaster m_xAlertMaster{this};
    CSerialLinkDriver m_driver;
    QList<CLinkToolRecord> m_remembered;
    bool m_bEditingAllowed = true;
    bool m_bSkipNextReset = false;
    QAction* m_pConfigureAction = nullptr;
};
