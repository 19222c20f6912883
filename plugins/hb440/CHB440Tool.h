#pragma once

#include "BitmapLayout.h"
#include "CHB440Adapters.h"
#include "CToolControl.h"
#include "IAlertSource.h"
#include "IHB440DataOwner.h"
#include "IHB440Tool.h"
#include "ISummarySource.h"
#include "IW6Channel.h"
#include "IZarvoLinkDevice.h"

#include <QImage>
#include <QList>
#include <QPixmap>

#include <array>
#include <memory>

class CHB440Data;
class IBandManager;
class IZarvoPrototype;
class QAction;
class QMenu;

// One HB440 or HB220 hub in the scene: its engine with the 16 receiver
// records, its link to the serial tool, its Device Manager rows, its alerts,
// and the adapters that offer each channel to views and scans.
class CHB440Tool : public CToolControl, public IHB440DataOwner
{
    Q_OBJECT

public:
    static constexpr int ChannelCount = 16;
    static constexpr int HubRow = 16;

    // The pictures every hub tool paints and reports with, made with the
    // first tool and released by the prototype.
    struct SharedImages
    {
        // Positive (the alert's icon) and negative (its status image) pictures.
        QImage circle[2];
        QImage redDot[2];
        QImage redBang[2];
        QImage redAsterisk[2];
        BitmapLayout layout;
        QPixmap background;
        QPixmap lit;
        QPixmap unlit;
    };
    static SharedImages& Images();
    static void ReleaseSharedImages();

    // Values a receiver is programmed with.
    struct ReceiverSettings
    {
        QString name;
        int band = 0;
        int group = 0;
        int channel = 0;
        float squelch = 0.0f;
        bool locked = false;
    };

    CHB440Tool();
    ~CHB440Tool() override;

    // Component operations.
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    bool SetOption(int option, int value, int reserved) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void ComponentChanged(IZarvoComponent* component) override;
    void SetMode(bool live) override;
    bool CanFinishDesignSwitch() override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;

    // IHB440DataOwner.
    bool IsLive() override;
    int GetHubNumber() override;
    QString GetChannelLabel(int channel) override;
    IZarvoComponent* GetLinkClient() override { return m_pLinkClient; }
    void AnnounceChannelReleased(int channel) override;

    CHB440Data* GetEngine() const { return m_pEngine.get(); }
    IBandManager* GetBandManager() const { return m_pBandManager; }
    bool IsEditingAllowed() const { return m_bEditingAllowed; }
    void SetAddress(int address);
    void SetDeviceType(int type);

    // Texts of the hub and its channels.
    QString GetHubIdText();
    QString GetHardwareId(int channel);
    QString GetChannelTitle(int channel);
    QString GetSortKey(int channel);
    CW6ChannelInfo GetChannelInfo(int channel);

    // Resets the record of every channel whose receiver is not online and in
    // use; the number of channels reset.
    int RemoveInactiveReceivers();
    // The receiver editing of slotW6Properties for one channel.
    void EditReceiver(int channel);
    // Programs the receiver for another component or a bulk command: in
    // design mode its record is what the scene saves, so a change marks the
    // scene.
    void ProgramReceiver(int channel, const ReceiverSettings& settings);
    // A typed receiver name as the receiver is programmed with it.
    static QString CleanTypedName(const QString& name);
    // The hub's settings dialog; true when accepted.
    bool ShowConnectionOptions();
    // Tells the link component to let this hub go, and forgets it.
    void DetachLink();
    QList<CAlertInfo> GetAlerts(int channel = -1);
    bool IsChannelViewed(int channel);
    void CloseChannelViews(int channel);
    int GetPopupChannel() const { return m_nPopupChannel; }
    void SetPopupChannel(int channel) { m_nPopupChannel = channel; }
    // The popup menu, as last filled by a mouse press.
    QMenu* GetPopupMenu() const { return m_pPopupMenu; }

    // The Device Manager rows.
    CSummaryRowInfo GetRowInfo(int row);
    int PaintRow(int row, QPainter* painter);
    int GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels, QStringList* values);
    int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX);
    bool NeedsRepaint(int row);
    int RemoveRow(int row);
    void ShowPopupMenu(int row, const QPoint& globalPos, bool exec = true);

    struct Viewer
    {
        QString text;
        QString hint;
        IZarvoPrototype* prototype = nullptr;
    };
    const QList<Viewer>& GetW6Viewers() const { return m_w6Viewers; }

    class XZarvoLinkDevice : public IZarvoLinkDevice
    {
    public:
        explicit XZarvoLinkDevice(CHB440Tool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        void GetNextMessage(int maxLength, QByteArray* message, int* length, int* exclusive) override;
        void ProcessMessage(const QByteArray& frame, int length, int* exclusive, int* eaten) override;
        CHB440Tool* m_pOwner;
    };

    class XHB440Tool : public IHB440Tool
    {
    public:
        explicit XHB440Tool(CHB440Tool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        bool ShowConnectionOptions() override;
        CHB440Tool* m_pOwner;
    };

    class XSummarySource : public ISummarySource
    {
    public:
        explicit XSummarySource(CHB440Tool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        int GetRowCount() override;
        CSummaryRowInfo GetRowInfo(int row) override;
        bool NeedsRepaint(int row) override;
        int PaintRow(int row, QPainter* painter, const QColor* background) override;
        int MousePress(int row, const QPoint* globalPos) override;
        bool RowDoubleClicked(int row) override;
        int GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels,
                           QStringList* values) override;
        int RemoveRow(int row) override;
        int RowDroppedOnWorkspace(int row) override;
        int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX) override;
        int SetUserSortKey(int row, const QString& key) override;
        int RowClicked(int row) override;
        int SetSelected(int row, bool selected) override;
        int CollectRowObjects(int row, QList<void*>* out) override;
        CHB440Tool* m_pOwner;
    };

    class XAlertSource : public IAlertSource
    {
    public:
        explicit XAlertSource(CHB440Tool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        QList<CAlertInfo> GetAlerts() override;
        CHB440Tool* m_pOwner;
    };

    XZarvoLinkDevice* GetLinkDevice() { return &m_xZarvoLinkDevice; }
    XSummarySource* GetSummarySource() { return &m_xSummarySource; }
    XAlertSource* GetAlertSource() { return &m_xAlertSource; }
    CW6Connection* GetW6Adapter(int channel) { return &m_w6Adapters[channel]; }
    CHB440HistoryConnection* GetHistoryAdapter(int channel) { return &m_historyAdapters[channel]; }
    CHB440ScannerConnection* GetScannerAdapter(int channel) { return &m_scannerAdapters[channel]; }
    CHB440TunerConnection* GetTunerAdapter(int channel) { return &m_tunerAdapters[channel]; }

public slots:
    void slotW6Properties();
    void slotW6ShowAll();
    void slotW6ShowNone();
    void slotW6ShowDevice();
    void slotW6ShowGroup();
    void slotW6ShowFrequency();
    void slotW6ShowAudioLevel();
    void slotW6ShowRF();
    void slotW6ShowBatteryLevel();
    void slotW6SortOff();
    void slotW6SortDevice();
    void slotW6SortName();
    void slotW6SortGroup();
    void slotW6SortFreq();
    void slotHB440ConnectionOptions();
    void slotHB440Remove();
    void createHB440ToolPopup(int id);
    void createHB440ToolPopup();

private:
    void UpdateTitle();
    void BuildMenus();
    void RefreshPrototypeActions();
    void SetSortOrder(int order);
    void ToggleShown(size_t index);
    QWidget* MainWindow() const;
    // Runs the receiver properties dialog on settings; false when cancelled.
    bool RunReceiverDialog(ReceiverSettings* settings);
    void FinishLoadedReceiver(int receiver, const ReceiverSettings& settings, const QString& sortKey);
    // Programs the receiver; a tuning the band plan does not offer is refused
    // (logged with origin) and the receiver keeps its own.
    void ProgramCheckedReceiver(int channel, ReceiverSettings settings, const QString& name, const QString& origin);
    void PaintHubRow(QPainter* painter);
    void PaintChannelRow(int channel, QPainter* painter);
    bool IsOnlineWithoutBadBand(int channel);

    XZarvoLinkDevice m_xZarvoLinkDevice{this};
    XHB440Tool m_xHB440Tool{this};
    XSummarySource m_xSummarySource{this};
    XAlertSource m_xAlertSource{this};
    std::unique_ptr<CHB440Data> m_pEngine;
    CW6Connection m_w6Adapters[ChannelCount];
    CHB440HistoryConnection m_historyAdapters[ChannelCount];
    CHB440ScannerConnection m_scannerAdapters[ChannelCount];
    CHB440TunerConnection m_tunerAdapters[ChannelCount];
    int m_nPopupChannel = 0;
    IZarvoComponent* m_pLinkClient = nullptr;
    QList<Viewer> m_w6Viewers;
    QList<Viewer> m_historyViewers;
    QList<Viewer> m_scanViewers;
    IBandManager* m_pBandManager = nullptr;
    bool m_bEditingAllowed = true;
    // What NeedsRepaint saw last of this hub, per row; -1 before the first call.
    int m_lastConnected[ChannelCount + 1];
    int m_lastLive[ChannelCount + 1];

    QMenu* m_pPopupMenu = nullptr;
    QMenu* m_pShowMenu = nullptr;
    QMenu* m_pSortMenu = nullptr;
    QAction* m_pPropertiesAction = nullptr;
    QAction* m_pShowAllAction = nullptr;
    QAction* m_pShowNoneAction = nullptr;
    QList<QAction*> m_showActions; // device, group, frequency, audio, RF, battery
    QList<QAction*> m_sortActions; // off, hardware id, name, band/group/channel, frequency
    QAction* m_pHubPropertiesAction = nullptr;
    QAction* m_pHubRemoveAction = nullptr;
};
