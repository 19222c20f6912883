#pragma once

#include "CMultipleHistoryConnection.h"
#include "CToolControl.h"
#include "GUID.h"
#include "GenericGraph.h"
#include "IHistorySource.h"
#include "InterfaceIds.h"

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QVector>

#include <deque>
#include <utility>
#include <vector>

class CGenericGraphCtrl;
class CGraphBarWidget;
class CTunableListBox;
class QLabel;
class QMimeData;
class SourceTraceStyle;
class TunableListEntry;

// {57AA4642-11DB-46CC-A94A-430C70F973B8}
inline constexpr GUID CLSID_HistoryGraphTool = {0x57AA4642, 0x11DB, 0x46CC, {0xA9, 0x4A, 0x43, 0x0C, 0x70, 0xF9, 0x73, 0xB8}};
// {57AA4642-1A2C-4DC1-923C-80B6C24E1A74}: a ticked source among a plot's
// scene connections, which name the tick's device as any connection names its
// provider; its hint is the tick's hint, a tab and its display name. No
// component provides it, so a plot that knows no such ticks connects nothing.
inline constexpr GUID IID_TickedHistorySource = {0x57AA4642, 0x1A2C, 0x4DC1, {0x92, 0x3C, 0x80, 0xB6, 0xC2, 0x4E, 0x1A, 0x74}};

// The RF history plot: the RF level of receiver antennas over time, of one
// history source or of several checked ones together. Holds the graph bar,
// the "Show on Graph:" source list and the graph; annotations of the plotted
// source show as markers the user adds, edits, moves and deletes.
class CHistoryGraphTool : public CToolControl
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 505;

    CHistoryGraphTool();
    ~CHistoryGraphTool() override;

    // Rereads the plotted source; a stopped source or a file only when forced.
    void UpdateGraph(bool force);
    // Refreshes the list from the framework's candidates; true when it changed.
    bool UpdateSourceList();
    void RebuildTraceStyles();
    // When a new annotation would go, in ticks; 0 when none can be made.
    qint64 GetMarkTime();
    bool CanMark() { return GetMarkTime() != 0; }
    void SetTraceStyle(int trace, const QColor& color, int width);

    IHistorySource* CurrentSource() const { return m_pCurrent; }
    bool IsCombinedMode() const { return m_bCombined; }
    CMultipleHistoryConnection& CombinedSource() { return m_combined; }
    GenericGraph& Graph() { return m_graph; }
    // The points the graph draws as trace (seconds since the start time, dB);
    // a point without a level stands where nothing was measured.
    const std::vector<TracePoint>& TraceBuffer(int trace) const { return m_traceBuffers[trace]; }
    CGenericGraphCtrl* GraphCtrl() const { return m_pGraphCtrl; }
    CTunableListBox* List() const { return m_pList; }
    CGraphBarWidget* Bar() const { return m_pBar; }

    // Every slot forwards to the combined source; the plot's current source
    // in combined mode. Never registered for others to connect to.
    class XHistorySource : public IHistorySource
    {
    public:
        explicit XHistorySource(CHistoryGraphTool* tool)
            : m_pTool(tool)
        {
        }

        IZarvoComponent* GetComponent() override { return Combined().GetComponent(); }
        QString GetName() override { return Combined().GetName(); }
        GUID GetInterfaceId() override { return Combined().GetInterfaceId(); }
        int GetRecordingState() override { return Combined().GetRecordingState(); }
        void StartRecording() override { Combined().StartRecording(); }
        void StopRecording() override { Combined().StopRecording(); }
        void SetTimeWindow(const CTimeStamp* start, const CTimeStamp* stop, int duration) override
        {
            Combined().SetTimeWindow(start, stop, duration);
        }
        bool GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* duration) override
        {
            return Combined().GetTimeWindow(start, stop, duration);
        }
        QList<CHistoryTraceInfo> GetTraces() override { return Combined().GetTraces(); }
        void GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times, QVector<float>* values,
                        QString* label) override
        {
            Combined().GetSamples(trace, series, from, to, times, values, label);
        }
        void GetNames(QString* source, QString* file) override { Combined().GetNames(source, file); }
        int GetChangeCount() override { return Combined().GetChangeCount(); }
        bool IsSelected() override { return Combined().IsSelected(); }
        void SetChannelFlag(bool flag) override { Combined().SetChannelFlag(flag); }
        bool GetChannelFlag() override { return Combined().GetChannelFlag(); }
        void SetAnnotations(const QList<CHistoryAnnotation>& list) override { Combined().SetAnnotations(list); }
        QList<CHistoryAnnotation> GetAnnotations() override { return Combined().GetAnnotations(); }

    private:
        CMultipleHistoryConnection& Combined() { return m_pTool->m_combined; }
        CHistoryGraphTool* m_pTool;
    };

public slots:
    void init();
    void slotUpdateGraph();
    void slotMarkGraph();
    void slotSourceChanged(TunableListEntry* entry);
    void slotSelectionChanged(const TunableListEntry& entry);
    void slotPrint();
    void slotZoom(int direction);
    void slotDeleteMarker(int marker);
    void slotEditMarker(int marker);
    void slotMoveMarker(int marker, double x);

protected:
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    bool SetOption(int, int, int) override { return true; }
    void TimerTick() override;
    void SetMode(bool live) override;
    void ComponentChanged(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void InterfaceReleased(IZarvoInterface* iface) override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    void GetConnections(QList<IZarvoInterface*>& connections) override;
    // The scene keeps the ticked sources by hint and name (what earlier
    // scenes hold) and names their devices among the connections.
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    void SceneLoaded() override;
    void PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount) override;
    bool PrintPage(QPainter* painter, int page) override;
    void EndPrinting(QPrinter* printer, QPainter* painter) override;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The source behind a component's hint with its count raised, or null.
    IHistorySource* ConnectSource(IZarvoComponent* component, const QString& hint);
    static void Release(IHistorySource* source);
    // Makes row current without reporting it as the user's choice.
    void SetCurrentRow(int row);
    // Rows whose entry has the dragged component and hint.
    QList<int> DropRows(const QMimeData* data) const;
    void RemoveSelf();
    // Writes the changed annotations back and redraws.
    void WriteAnnotations(const QList<CHistoryAnnotation>& annotations);
    // Plots the returned ticked sources with the others again; true when
    // there were any.
    bool TakeBackTicks(const QList<QPair<IZarvoComponent*, QString>>& returned);
    // The returned sources ticked in the list again, as far as it has room;
    // the ones it had no room for are left out of the result.
    QList<QPair<IZarvoComponent*, QString>> ShowReturnedTicks(QList<QPair<IZarvoComponent*, QString>> returned);
    // The source the plot is on: in combined mode the member the user chose.
    IHistorySource* OwnSource();
    // The device and hint of the source a saved scene keeps the plot on.
    std::pair<IZarvoComponent*, QString> KeptSource();
    // A choice of the user's that put the plot on another source than before
    // is a change of the scene.
    void MarkSceneOnOtherSource(const std::pair<IZarvoComponent*, QString>& before);
    // Plots the user's source: with the other ticked ones when it is ticked
    // (as a click on its row does), else alone.
    void PlotChosenSource(IHistorySource* source, IZarvoComponent* component, const QString& hint);
    // No source plotted; true when there was one.
    bool ClearPlot();

    // A ticked source not in the list now, ticked again when it is offered:
    // one of a loaded scene (on the device the scene names; without one, as
    // earlier scenes hold them, matched by hint and name) or one that stepped
    // out for a while (a device attaching anew after a switch to live mode).
    struct CPendingTick
    {
        IZarvoComponent* component = nullptr;
        QString hint;
        QString name;
        bool Matches(const TunableListEntry& entry) const;
        // The scene's text of a tick: its hint, a tab, its name.
        QString Text() const;
        // False when the text holds no tab.
        bool Read(const QString& text);
    };

    // A connection the scene records although the plot holds nothing of the
    // provider: the plot's own source while it is out of the list only
    // because its device has not reported yet (the plot is on it again when
    // it is offered), and the ticks by their devices.
    class XRecordedConnection : public IZarvoInterface
    {
    public:
        explicit XRecordedConnection(GUID iid, IZarvoComponent* component = nullptr, const QString& hint = QString())
            : m_iid(iid)
            , m_pComponent(component)
            , m_strHint(hint)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pComponent; }
        QString GetName() override { return m_strHint; }
        GUID GetInterfaceId() override { return m_iid; }
        // A null component: nothing recorded (the plot waits for no source).
        void Set(IZarvoComponent* component, const QString& hint)
        {
            m_pComponent = component;
            m_strHint = hint;
        }

        GUID m_iid;
        IZarvoComponent* m_pComponent = nullptr;
        QString m_strHint;
    };

    // A scene's tick connection: the tick goes on that device.
    void TakeTickDevice(IZarvoComponent* device, const QString& text);

    XHistorySource m_xHistorySource{this};
    GenericGraph m_graph;
    CGenericGraphCtrl* m_pGraphCtrl = nullptr;
    QList<CConnectionCandidate> m_candidates;
    std::vector<SourceTraceStyle*> m_traceStyles;
    // The members the trace styles were built for.
    QList<IHistorySource*> m_styledMembers;
    QList<CPendingTick> m_pendingTicks;
    // A loaded scene's ticks wait until the scene has named their devices.
    bool m_bHoldTicks = false;
    XRecordedConnection m_xAwaySource{IID_IHistorySource};
    // The source list is being refreshed from the devices' offers.
    bool m_bRefreshingList = false;
    // Built anew for each GetConnections: the framework reads them at once.
    std::deque<XRecordedConnection> m_tickConnections;
    CMultipleHistoryConnection m_combined;
    CTunableListBox* m_pList = nullptr;
    QLabel* m_pListLabel = nullptr;
    std::vector<TracePoint> m_traceBuffers[GenericGraph::TraceCount];
    // Read anew on every redraw; kept to reuse their memory.
    QVector<qint64> m_times[GenericGraph::TraceCount];
    QVector<float> m_values[GenericGraph::TraceCount];
    bool m_bCombined = false;
    CGraphBarWidget* m_pBar = nullptr;
    IHistorySource* m_pCurrent = nullptr;
    int m_nTimerInterval = 1000;
    QPixmap m_markerHandle;
    bool m_bRemoving = false;
};
