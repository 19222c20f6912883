#pragma once

#include "AlertRecords.h"
#include "CCalvexChannelRecords.h"
#include "ICalvexChannel.h"
#include "CCalvexPropertyStore.h"
#include "CTimeStamp.h"
#include "CToolControl.h"
#include "IAlertSource.h"
#include "ICalvexTool.h"
#include "IRavikListener.h"
#include "ISummarySource.h"

#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

inline constexpr GUID CLSID_CalvexTool = {
    0x57AA4642, 0xD7D5, 0x46DA, {0x88, 0x88, 0xDE, 0x7B, 0xC9, 0x70, 0x4D, 0xC1}};

class CBandManagerConnection;
class CCalvexGlobals;
class CCalvexConnection;
class CHistoryConnection;
class CScannerConnection;
class CTunerConnection;
class IBandManager;
class IRavikDownloader;
class IRavikSender;
class IZarvoPrototype;
class QAction;
class QMenu;

// One command that waits for an answer from the receiver.
struct CCalvexRequest
{
    // The command split at single blanks, empty parts kept.
    QStringList tokens;
    CTimeStamp firstSent;
    CTimeStamp lastSent;
    // Metering: when a SAMPLE meta-report last confirmed the subscription.
    CTimeStamp lastConfirmed;
    // The number of its alert; -1 until numbered. A SET that has one stays
    // a failure until the receiver takes it, also when it is sent again.
    int alertNumber = -1;
    CTimeStamp alertTime;
    // A SET pending or given up on while the receiver sent nothing: whether
    // it took the value is unknown until, heard again, the receiver is asked
    // for the value it holds now. That value decides its fate.
    bool unheard = false;
    // A SET: the values the receiver had reported when it was made of the
    // properties that decide its fate, by name: its own, and for a tuning both
    // the frequency and the group and channel; one it had reported none of is
    // missing. A later report of other values is a change made at the
    // receiver after the user's, which the SET must not undo.
    QMap<QString, QStringList> before;
    // An unheard SET: when the receiver, heard again, was last asked for the
    // values it holds now (0 until then), whether that was the second time,
    // and those it answered since, by name.
    CTimeStamp asked;
    bool askedAgain = false;
    QMap<QString, QStringList> read;
};

// A prototype whose tools can show a KT7 channel, with the entry that names it.
struct CCalvexViewEntry
{
    QString text;
    QString secondText;
    IZarvoPrototype* prototype = nullptr;
};

// The tool that stands for one KT7 receiver box, with one or two channels. It
// lives on whether or not its device is present: attached while a network
// device is bound to it, detached otherwise; in design mode it describes a
// receiver that is programmed into the device once one attaches live.
//
// Threads: device lines arrive on the network link's timer thread, everything
// else on the GUI thread. Every entry point takes the recursive tool mutex
// first; the property stores lock inside it. The mutex is released around
// dialogs and message boxes and is never held while a component is removed.
//
// Its concerns stand in files of their own: CCalvexTool.cpp holds the
// component, its interfaces and attachment; CCalvexToolProtocol.cpp the line
// dispatch and reported properties; CCalvexToolCommands.cpp sending, requests,
// subscriptions and the device timer; CCalvexToolChannels.cpp the channel
// adapters, samples and scans; CCalvexToolRows.cpp the summary rows, alerts
// and menus; CCalvexToolProperties.cpp the property dialogs and maintenance
// commands.
class CCalvexTool : public CToolControl
{
    Q_OBJECT

public:
    // Fixed limits of the command bookkeeping, in milliseconds.
    static constexpr int PropertyCheckMs = 500;
    static constexpr int GetWithdrawMs = 2500;
    static constexpr int SetRetryMs = 4000;
    static constexpr int SetAbandonMs = 20000;
    // Answers to different notes that may wait in the output queue at once.
    static constexpr int MaxQueuedNotes = 4;

    explicit CCalvexTool(QWidget* parent = nullptr);
    ~CCalvexTool() override;

    // Component operations.
    void Shutdown() override;
    bool SetOption(int option, int value, int reserved) override;
    bool Initialize(const QString& name) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void ComponentChanged(IZarvoComponent* component) override;
    void TimerTick() override;
    void ReportMemoryUsage() override;
    void SetMode(bool live) override;
    bool CanFinishDesignSwitch() override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;

    // The tool as its prototype drives it (ICalvexTool).
    int GetRavikId() const { return m_nRavikId.load(); }
    void SetRavikId(int id);
    bool IsAttached();
    void SetAttached(bool attach);
    int GetHardwareId();
    void SetHardwareId(int id, bool program);
    QString GetBandName();
    void SetBand(const QString& band);
    QString GetModelName();
    void SetModelName(const QString& model);
    void AddIncompatibility(int code);
    void DeviceLost();
    bool IsAnyChannelScanning();
    void SetTransmitterType(int channel, const QString& type);
    QString GetTransmitterType(int channel);

    // The number of channels: the reported MODEL_NAME code, 0 without a model.
    int GetChannelCount() const;

    // Line protocol (link timer thread).
    void OnMessage(quint32 clientId, const QString& text);
    void DispatchMessage(quint32 clientId, const QString& text);
    // REPORT, SAMPLE and NOTE lines.
    void HandleReport(const QStringList& tokens);
    // The tag/value groups after "ALL".
    void HandleMetaReport(int channel, const QStringList& values);
    // One reported property value.
    void SetProperty(const QString& name, int channel, const QStringList& tokens);

    // Commands to the receiver. kind names an answer the device provoked;
    // the queue holds at most one line of each kind (the user's own commands
    // have none and are never dropped).
    void SendCommand(const QString& text, bool track, const QString& kind = QString());
    // An answer of that kind, unless one still waits in the queue.
    void SendAnswer(const QString& text, const QString& kind);
    // Whether a line of that kind waits in the queue.
    bool IsQueued(const QString& kind) const;
    // "NOTED" with the note's id, unless the same answer, or too many others,
    // still wait in the queue.
    void AnswerNote(const QString& id);
    void SendNow(const QString& text);
    // The position of the first request with exactly these tokens, or -1.
    int FindRequest(const QStringList& tokens) const;
    bool RequestMissingProperties(const std::vector<CCalvexPropertyDef>& properties, int channel);
    void EnsureMetering(const std::vector<CCalvexPropertyDef>& properties, int channel);
    void StopAllMetering();
    // The SET lines that bring reported to wanted, in property-id order.
    QStringList GenerateProgrammingCommands(const CCalvexPropertyStore& reported, const CCalvexPropertyStore& wanted,
                                            bool all);
    // Applies wanted values: sent when live and ready, kept for the device
    // timer when live and not ready, taken over at once in design mode.
    void ProgramStore(const CCalvexPropertyStore& wanted);
    // What the receiver holds once it has taken every SET still pending: the
    // reported values with the pending ones over them. Wanted values start
    // from it, so that an edit leaves the user's earlier, unanswered ones be.
    CCalvexPropertyStore ExpectedStore() const;
    // The values of the SETs the receiver has not taken, alone: those given
    // up on, and the pending ones over them.
    CCalvexPropertyStore PendingSetValues() const;
    // What the scene holds of the receiver: the expected values with the
    // values of the SETs given up on under the pending ones, the scene's
    // values the programming pass has not sent yet over them, and the values
    // the tool held before for whatever the device has not reported (yet, or
    // while it is away); each group and channel of the band plan with its
    // frequency.
    CCalvexPropertyStore SceneStore() const;
    // The target values the next programming pass sends; not the groups and
    // channels a pass left to compare.
    CCalvexPropertyStore UnsentSceneValues() const;
    // Takes the scene's values, as they stand, as those that hold until the
    // device reports its own.
    void KeepSceneValues();
    // A value the user set takes the place of the scene's value of the
    // property still waiting for the programming pass, and of the value of a
    // SET given up on; a frequency and a group and channel are one tuning.
    void ForgetUnsentValues(const QString& name, int channel);
    // Each group and channel of the band plan in store with its frequency,
    // as the receiver tunes; the receiver's own report stays as it came.
    void AgreeTunings(CCalvexPropertyStore& store) const;
    // The frequency in kHz of a group and channel code of the tool's band; 0
    // when the band plan has none.
    int FrequencyOfCodes(int groupCode, int channelCode) const;

    // Channels, samples and scans (CCalvexToolChannels.cpp).
    void StoreSample(int channel, int levelA, int levelB);
    bool IsRfAutoLogging();
    // Ready as far as the ping tells, and not silent: its values are known
    // and it answers. Rows, alerts and dialogs follow it.
    bool IsDeviceReady();
    // Ready as far as the ping tells: a receiver judged silent without the
    // ping is still offered to views, which show the gap in what it sends
    // rather than lose it.
    bool IsDeviceReadyByPing();
    // Whether the attached, ready receiver has sent nothing for as long as
    // the ping takes to judge it; without the ping, a metered or scanning
    // receiver is judged by its samples and scan answers.
    bool IsSilent();
    // Whether the receiver, attached and not yet ready, still answers while
    // it reports its values: it is slow, not silent.
    bool IsStillReporting();
    // When the attached device last sent a line; until its first, when it
    // attached.
    CTimeStamp LastHeard() const;
    bool IsBandKnown();
    bool IsScanBusy(int channel);
    bool CanStartScan(int channel);
    bool CanStopScan(int channel);
    bool HasScanData(int channel);
    bool StartScan(int channel);
    bool StopScan(int channel);
    bool SetBandScan(int band, int channel, int group, int stepIndex, int fromIndex, int toIndex);
    void HandleScanMessage(const QString& text, const QStringList& tokens);
    // Sends the next batch of the channel's scan; false when the pass or
    // scan is over and the reservation should go back.
    bool SendScanBatch(int channel);
    // The tag of a reservation for this setup; false when a name is missing.
    bool BuildScanTag(QString* tag, int group, int stepIndex, int fromIndex, int toIndex);
    // Reads a tag against this tool's plan; each output may be null.
    bool ParseScanTag(const QString& tag, QString* stationId, int* group, int* stepIndex, int* fromIndex,
                      int* toIndex);
    // The tuning steps of the tool's band in MHz; empty without a band.
    QVector<float> GetStepSizes();
    // Null when the channel has none.
    CCalvexScanState* FindScanState(int channel);
    CCalvexScanData* FindScanData(int channel);
    // The channel's vault, made empty on first use.
    CSampleVault& FindVault(int channel);

    // What the channel adapters offer (CCalvexToolChannels.cpp).
    CCalvexChannelInfo GetChannelInfo(int channel);
    // The group name of the channel's GROUP_CHAN; "--" when unknown.
    QString GetGroupName(int channel);
    void ShowChannelProperties(int channel);
    // Whether the property dialogs open: the receiver's values are known
    // and it answers. Until then they do nothing and are offered greyed.
    bool CanShowProperties();
    void Tune(int channel, int kHz, const QString& group, const QString& channelText);
    void SetTransmitterPower(int channel, int level);
    // RF meter segments 0-6 of a reported level; -1 without a value.
    static int LevelToSegments(int level);
    // The shared 20 s blink cycle of the external-power indicator.
    static bool IsExternalPowerPhase();

    // Summary rows, alerts and menus (CCalvexToolRows.cpp).
    void BuildAlerts(int channel, QList<CAlertInfo>* alerts);
    // The channel's name, or its device text when it has none.
    QString GetChannelTitle(int channel);
    // The hardware id ("Offline" without one), with "-" and the channel number
    // on a two-channel box.
    QString GetChannelDeviceText(int channel);
    // Empty on a single-channel box, else the channel number from 1.
    QString GetChannelNumberText(int channel);
    QString GetDeviceText();
    // The sort key of a row; the channel snapshot is taken when none is given.
    QString GetSortKey(int row, const CCalvexChannelInfo* info = nullptr);
    // Whether some component is connected to the channel's ICalvexChannel adapter.
    bool IsChannelViewed(int channel);
    // Fills the popup menu for a press on the row and answers it; the press
    // runs it when it is not empty.
    QMenu* BuildPopupMenu(int row);

    // Read-outs; the caller holds the mutex while the tool may be in use.
    QRecursiveMutex* GetMutex() { return &m_mutex; }
    CCalvexPropertyStore& GetReportedStore() { return m_reported; }
    CCalvexPropertyStore& GetTargetStore() { return m_target; }
    const QList<CCalvexRequest>& GetRequests() const { return m_requests; }
    const QList<CCalvexRequest>& GetAbandonedSets() const { return m_abandonedSets; }
    const QStringList& GetOutputQueue() const { return m_outputQueue; }
    const std::set<int>& GetIncompatibilities() const { return m_incompatibilities; }
    IBandManager* GetBandManager() const { return m_piGenericBandManager; }
    CBandManagerConnection* GetBandManagerConnection() const { return m_pBandConnection; }
    int GetBandIndex() const { return m_nBandIndex; }
    bool IsReady() const { return m_bReady; }
    bool IsUpgrading() const { return m_bUpgrading; }
    // While a firmware download into the device runs.
    void SetUpgrading(bool upgrading) { m_bUpgrading = upgrading; }
    bool IsStopping() const { return m_bStopping; }
    bool IsEditingAllowed() const { return m_bEditingAllowed; }
    // Device-timer ticks while attached since the last attach, and the tick
    // that completed the device's properties since then (-1 until one did).
    int GetTicksSinceAttach() const { return m_nTicksSinceAttach; }
    int GetReadyTicks() const { return m_nReadyTicks; }
    const std::vector<CCalvexViewEntry>& GetViewEntries(int kind) const { return m_viewEntries[kind]; }

    // The interface objects.
    ICalvexTool* GetCalvexTool() { return &m_xCalvexTool; }
    IRavikListener* GetRavikListener() { return &m_xRavikListener; }
    ISummarySource* GetSummarySource() { return &m_xSummarySource; }
    IAlertSource* GetAlertSource() { return &m_xAlertSource; }

    // Summary rows (ISummarySource).
    int GetRowCount() { return 3; }
    CSummaryRowInfo GetRowInfo(int row);
    bool NeedsRepaint(int row);
    int PaintRow(int row, QPainter* painter, const QColor* background);
    int MousePress(int row, const QPoint* globalPos);
    bool RowDoubleClicked(int row);
    int GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels, QStringList* values);
    int RemoveRow(int row);
    int RowDroppedOnWorkspace(int row);
    int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX);
    int SetUserSortKey(int row, const QString& key);
    int RowClicked(int row);
    int SetSelected(int row, bool selected);
    int CollectRowObjects(int row, QList<void*>* out);

public slots:
    bool ShowCalvexProperties();
    void SoftwareDownload();
    void Reboot();
    void Identify();
    void Refresh();
    bool createCalvexToolPopup(int flags);
    bool createCalvexToolPopup();

protected slots:
    void ConfirmedDestroy();

private slots:
    void slotCalvexProperties();
    void slotCalvexShowAll();
    void slotCalvexShowNone();
    void slotCalvexShowDevice(bool on);
    void slotCalvexShowFreq(bool on);
    void slotCalvexShowGroup(bool on);
    void slotCalvexShowAudio(bool on);
    void slotCalvexShowRF(bool on);
    void slotCalvexShowBatt(bool on);
    void slotCalvexSortChannelDevice();
    void slotCalvexSortChannelName();
    void slotCalvexSortChannelGroup();
    void slotCalvexSortChannelFreq();
    void slotCalvexSortChannelUser();
    void slotKT7BoxSortChannelDevice();
    void slotKT7BoxSortChannelBand();
    void slotKT7BoxSortChannelUser();

private:
    // Kinds of view entries.
    enum
    {
        ViewChannel = 0,
        ViewHistory = 1,
        ViewScanner = 2,
        ViewKinds = 3
    };

    class XCalvexTool : public ICalvexTool
    {
    public:
        explicit XCalvexTool(CCalvexTool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        bool ShowProperties() override { return m_pOwner->ShowCalvexProperties(); }
        int GetRavikId() override { return m_pOwner->GetRavikId(); }
        void SetRavikId(int id) override { m_pOwner->SetRavikId(id); }
        bool IsAttached() override { return m_pOwner->IsAttached(); }
        void SetAttached(bool attach) override { m_pOwner->SetAttached(attach); }
        int GetHardwareId() override { return m_pOwner->GetHardwareId(); }
        void SetHardwareId(int id, bool program) override { m_pOwner->SetHardwareId(id, program); }
        QString GetBandName() override { return m_pOwner->GetBandName(); }
        void SetBand(const QString& band) override { m_pOwner->SetBand(band); }
        QString GetModelName() override { return m_pOwner->GetModelName(); }
        void SetModelName(const QString& model) override { m_pOwner->SetModelName(model); }
        void AddIncompatibility(int code) override { m_pOwner->AddIncompatibility(code); }
        void DeviceLost() override { m_pOwner->DeviceLost(); }
        bool IsAnyChannelScanning() override { return m_pOwner->IsAnyChannelScanning(); }
        void SetTransmitterType(int channel, const QString& type) override
        {
            m_pOwner->SetTransmitterType(channel, type);
        }
        QString GetTransmitterType(int channel) override { return m_pOwner->GetTransmitterType(channel); }

        CCalvexTool* m_pOwner;
    };

    class XRavikListener : public IRavikListener
    {
    public:
        explicit XRavikListener(CCalvexTool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        void OnMessage(quint32 clientId, const QString& text) override { m_pOwner->OnMessage(clientId, text); }

        CCalvexTool* m_pOwner;
    };

    class XSummarySource : public ISummarySource
    {
    public:
        explicit XSummarySource(CCalvexTool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        int GetRowCount() override { return m_pOwner->GetRowCount(); }
        CSummaryRowInfo GetRowInfo(int row) override { return m_pOwner->GetRowInfo(row); }
        bool NeedsRepaint(int row) override { return m_pOwner->NeedsRepaint(row); }
        int PaintRow(int row, QPainter* painter, const QColor* background) override
        {
            return m_pOwner->PaintRow(row, painter, background);
        }
        int MousePress(int row, const QPoint* globalPos) override { return m_pOwner->MousePress(row, globalPos); }
        bool RowDoubleClicked(int row) override { return m_pOwner->RowDoubleClicked(row); }
        int GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels,
                           QStringList* values) override
        {
            return m_pOwner->GetReportEntry(row, title, subtitle, labels, values);
        }
        int RemoveRow(int row) override { return m_pOwner->RemoveRow(row); }
        int RowDroppedOnWorkspace(int row) override { return m_pOwner->RowDroppedOnWorkspace(row); }
        int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX,
                           QVector<int>* separatorX) override
        {
            return m_pOwner->GetColumnTexts(row, headings, headingX, separatorX);
        }
        int SetUserSortKey(int row, const QString& key) override { return m_pOwner->SetUserSortKey(row, key); }
        int RowClicked(int row) override { return m_pOwner->RowClicked(row); }
        int SetSelected(int row, bool selected) override { return m_pOwner->SetSelected(row, selected); }
        int CollectRowObjects(int row, QList<void*>* out) override { return m_pOwner->CollectRowObjects(row, out); }

        CCalvexTool* m_pOwner;
    };

    class XAlertSource : public IAlertSource
    {
    public:
        explicit XAlertSource(CCalvexTool* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        QList<CAlertInfo> GetAlerts() override;

        CCalvexTool* m_pOwner;
    };

    void CreateMenuObjects();
    // BuildAlerts with the snapshot of channel when the caller has it.
    void BuildAlerts(int channel, QList<CAlertInfo>* alerts, const CCalvexChannelInfo* snapshot);
    // Painting of the Device Manager rows, origin at the row's top-left corner.
    void PaintBoxRow(QPainter* painter);
    void PaintChannelRow(int channel, QPainter* painter);
    // After a sort order changed in one of our menus.
    void SortOrderChanged();
    void SetSortOrder(int CCalvexGlobals::*order, int value);
    // The show flags in the menus' order; setting them marks a change in the
    // scene.
    std::array<bool, 6> Shown();
    void SetShown(const std::array<bool, 6>& shown);
    void ShowOne(size_t index, bool on);
    void GatherViewEntries();
    void ReleaseViewEntries();
    // Removes every request with exactly these tokens.
    void RemoveRequests(const QStringList& tokens);
    // What a report of a property ends of the SETs given up on while the
    // receiver was heard: one the receiver took after all, and one whose
    // property, or tuning, the receiver changed since it was made.
    void EndSetsGivenUp(const QString& name, int channel, const QStringList& tokens);
    // The SETs the receiver has not confirmed while it sent nothing, pending
    // or given up on: marked while it is silent; once it is heard again it is
    // asked for the value it holds now, and that value, for a tuning the
    // whole tuning, decides each: the SET's own value was taken, the value it
    // had at the edit gets the SET again, any other was set at the receiver
    // and stands. Asked twice in vain, the receiver gets the SET again: its
    // notices cannot tell what it holds.
    void SettleSetsAfterSilence(bool silent);
    // A report of a property: the answer an unheard SET waits for, unless a
    // change notice, which the receiver may have held over a silence and so
    // be older than what it holds; such a notice of a property sent a SET
    // while the receiver was silent has the property read afresh.
    void TakeReadAfresh(const QString& name, int channel, const QStringList& tokens);
    // Asks the receiver for the value of a property it holds now, unless
    // such a question waits already and is not overdue.
    void ReadAfresh(const QString& name, int channel);
    // The values the receiver reported of the properties that decide a SET
    // of name, its own or the channel's whole tuning, by name; not those a
    // notice that may be held over a silence told last.
    QMap<QString, QStringList> ReportedDecidingValues(const QString& name, int channel) const;
    // The question for a property's value: the meta-report for one it carries.
    static QStringList FreshReadTokens(const QString& name, int channel);
    // Takes each group and channel on a custom group out of the target, by
    // channel, while the device does not report the scene's custom group:
    // the device would tune the channel as its own group holds it.
    std::map<int, QStringList> TakeCustomTuningsNotReported();
    // The channel token of a command: empty for the box.
    static QStringList CommandTokens(const QString& verb, int channel, const QString& name);
    // The group and channel codes of a GROUP_CHAN value, read as the scene
    // file holds it, the tokens joined; false when it holds no two numbers.
    static bool ReadGroupChan(const QStringList& tokens, int* groupCode, int* channelCode);
    // The components that hold this channel's channel adapter.
    QList<IZarvoComponent*> ChannelViews(int channel);

    // Channel adapters and scans (CCalvexToolChannels.cpp).
    IZarvoInterface* ChannelAdapter(GUID iid, int channel);
    void CreateScanData();
    void ResetScanState(int channel);
    void RemoveScanStates();
    bool HasLocalScanState(int channel);
    void ScanTimerEvents(int channel);
    void StopRecording();
    // The channel's RF and battery levels in info as the receiver last
    // reported them, however long ago.
    void LastReportedLevels(int channel, CCalvexChannelInfo* info) const;
    // Sends the changes that bring the reported store to wanted, tracked.
    void SendStoreChanges(const CCalvexPropertyStore& wanted);
    // Applies change to what the channels are set to: live, as the changes
    // sent to the device, or, while it is away or has not reported the custom
    // group of a tuning, beside the scene's values waiting for the programming
    // pass; in design mode to the store itself, marking the scene when that
    // changed it.
    void ChangeChannelSettings(const std::function<void(CCalvexPropertyStore&)>& change);
    // Applies what the user changed in a dialog, from given to edited, and
    // nothing else: over what the tool holds by now, or, while the device's
    // values are not known again, beside the scene's values waiting for the
    // programming pass.
    void ProgramEdit(const CCalvexPropertyStore& given, const CCalvexPropertyStore& edited);
    // The downloader for a maintenance command, with its state (0 when it gives
    // none). Null, after the command's warning, while the device is not
    // working or no downloader is found; the caller gives the reference back.
    IRavikDownloader* ConnectDownloader(const QString& notWorking, int* state);

    XCalvexTool m_xCalvexTool{this};
    XRavikListener m_xRavikListener{this};
    XSummarySource m_xSummarySource{this};
    XAlertSource m_xAlertSource{this};

    int m_nContextChannel = 0;
    CBandManagerConnection* m_pBandConnection = nullptr;
    IRavikSender* m_pSender = nullptr;
    // Read without the mutex by the link's timer thread to skip other devices' lines.
    std::atomic<int> m_nRavikId{-1};
    bool m_bAttached = false;
    bool m_bEditingAllowed = false;
    CTimeStamp m_attachTime;
    bool m_bStopping = false;
    CCalvexPropertyStore m_reported;
    CCalvexPropertyStore m_target;
    // The last line the attached device sent, and whether it has been asked
    // for its levels, or sent some, since it attached.
    CTimeStamp m_lastHeard;
    bool m_bMetered = false;
    // The values the tool held when its device attached, or when it went
    // away: each stands in the scene until the device reports its own.
    CCalvexPropertyStore m_sceneValues;
    // The channels whose group and channel in the target a programming pass
    // left for its next round: the device's own, not the scene's.
    std::set<int> m_followUpChannels;
    bool m_bRfAutoLogging = false;
    int m_nRequestAlertCounter = 0;
    QList<CCalvexRequest> m_requests;
    // SETs no longer sent again, whose values the receiver never took: they
    // stay the scene's, and their failure shown, until the receiver takes
    // them or the user sets the property anew.
    QList<CCalvexRequest> m_abandonedSets;
    // The properties, by name and channel, that were sent a SET while the
    // receiver said nothing, in this trip: a notice of one may be older than
    // what the receiver took since.
    std::set<std::pair<QString, int>> m_sentWhileSilent;
    // Those of them whose reported value such a notice told last: it decides
    // no SET, confirming or ending none, until the receiver reports the
    // property.
    std::set<std::pair<QString, int>> m_heldNoticeValues;
    // While a NOTE line is handled.
    bool m_bHandlingNote = false;
    CTimeStamp m_lastSend;
    QStringList m_outputQueue;
    // The kind of each queued line; empty for lines that are never dropped.
    QStringList m_outputKinds;
    CTimeStamp m_lastPing;
    CTimeStamp m_lastPropertyCheck;
    std::set<int> m_incompatibilities;
    std::vector<CCalvexViewEntry> m_viewEntries[ViewKinds];
    int m_nDeviceTimerInterval = -1;
    IBandManager* m_piGenericBandManager = nullptr;
    int m_nBandIndex = -1;
    QString m_strBandDescription;
    bool m_bReady = false;
    bool m_bUpgrading = false;
    bool m_bDebugAlerts = false;
    qint64 m_nHistoryInterval = 0;
    int m_nTicksSinceAttach = 0;
    int m_nReadyTicks = -1;
    QRecursiveMutex m_mutex;

    std::map<int, CSampleVault> m_vaults;
    std::map<int, CCalvexScanState> m_scanStates;
    std::map<int, CCalvexScanData> m_scanData;
    std::unique_ptr<CCalvexConnection> m_channelConnections[2];
    std::unique_ptr<CHistoryConnection> m_historyConnections[2];
    std::unique_ptr<CScannerConnection> m_scannerConnections[2];
    std::unique_ptr<CTunerConnection> m_tunerConnections[2];

    QAction* m_pChannelPropertiesAction = nullptr;
    QAction* m_pBoxPropertiesAction = nullptr;
    QAction* m_pRemoveInactiveAction = nullptr;
    QAction* m_pRemoveAction = nullptr;
    QAction* m_pFirmwareAction = nullptr;
    QAction* m_pRebootAction = nullptr;
    QAction* m_pIdentifyAction = nullptr;
    QAction* m_pRefreshAction = nullptr;
    QMenu* m_pPopupMenu = nullptr;
    QMenu* m_pShowMenu = nullptr;
    QMenu* m_pChannelSortMenu = nullptr;
    QMenu* m_pBoxSortMenu = nullptr;
};
