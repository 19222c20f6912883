#pragma once

#include "CPlotOwner.h"
#include "CScanGraphToolEntry.h"
#include "CTimeStamp.h"
#include "CToolControl.h"
#include "IScanBarOwner.h"

#include <QString>
#include <QVector>

#include <optional>
#include <utility>
#include <vector>

class CGraphWnd;
class CScanGraphTunableTree;
class CScannerEntry;
class CWaterfallWnd;
class GenericGraph;
class IBandManager;
class IScanner;
class ScanBarWidget;

inline constexpr GUID CLSID_ScanGraphTool = {0x57AA4642, 0xFA83, 0x424C, {0x85, 0xD4, 0x71, 0xD7, 0xCF, 0xF8, 0xE5, 0xC4}};

// A scan plot: created as "frequency" a frequency plot, as "waterfall" a
// waterfall. It shows the scans of one scanner, or of a scanner group of up
// to three, one plot slot per scanner stacked in one window, above the scan
// bar that holds the scanner list. It keeps that list up to date with the
// scanners the framework offers, redraws a slot only when its data changed,
// marks the receivers on the air, starts and stops scans for the bar,
// prints one page per slot and offers to save a pending scan on closing.
class CScanGraphTool : public CToolControl, public IScanBarOwner, public CPlotOwner
{
    Q_OBJECT

public:
    static constexpr int SlotCount = 3;

    CScanGraphTool();
    ~CScanGraphTool() override;

    // What the scan bar asks of its tool.
    void StartScans() override;
    void StopScans() override;
    void SetFrequencyLabelMode(int mode) override;
    int GetFrequencyLabelMode() override;
    void ShowReceivers(bool on) override;
    int GetHelpTopic() override;
    bool UpdateList() override;
    void UpdateBandLabels(IScanner* scanner, IBandManager* bandManager) override;
    QWidget* GetWidget() override { return this; }

    // What the plot windows ask: the graphs or waterfalls of the slots that
    // show a scanner (slot 0 alone when none does).
    void GetPlots(std::vector<CGraph*>* plots) override;
    void GetPrintPlots(std::vector<CGraph*>* plots) override;
    void GetTimeWindow(int* from, int* to) override;

    // Redraws the slots (slot 0 always, the others when they show a scanner)
    // and repaints the window when one of them redrew.
    void UpdatePlots(bool force);
    // Receivers on the air within each slot's range become its markers and
    // the scanner's frequency labels.
    void UpdateMarkers();

    // What the slots use of their tool.
    bool IsFrequencyPlot() const { return m_bFrequencyPlot; }
    void ExtendTimeRange(int first, int last);
    int GetTimeSliderValue() const;
    // The title of the last slot that updated: display name and window title.
    void SetTitle(const QString& title);
    // The time of the shown scan, above the frequency plot.
    void SetHeaderText(const QString& text);
    QString GetHeaderText() const;
    // Sets the label mode of every slot without the redraw a change asks for
    // (a slot calls it while it redraws).
    void AdoptFrequencyLabelMode(int mode);

    CScanGraphToolEntry* Entry(int slot) { return &m_entries[slot]; }
    ScanBarWidget* ScanBar() const { return m_pScanBar; }
    CScanGraphTunableTree* ScannerList() const { return m_pList; }
    CGraphWnd* GraphWindow() const { return m_pGraphWnd; }
    CWaterfallWnd* WaterfallWindow() const { return m_pWaterfallWnd; }
    bool ShowsReceivers() const { return m_bShowReceivers; }
    // The shown time span, seconds since 1970.
    std::pair<qint64, qint64> GetTimeRange() const { return {m_nTimeStart, m_nTimeEnd}; }
    // Takes the entry's row out of this tool's list before the entry is deleted.
    void ForgetEntry(CScannerEntry* entry);

public slots:
    void slotGraphAttrChanged(GenericGraph* graph);
    void slotSourceChanged();
    void slotUpdateList();
    void slotTimeSliderChanged();
    void slotIntervalChanged();
    void slotPrint();
    void slotZoom(int step);

protected:
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    void SetMode(bool live) override;
    void TimerTick() override;
    void ComponentChanged(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    void SceneLoaded() override;
    void GetConnections(QList<IZarvoInterface*>& connections) override;
    bool CanSwitchWithoutPrompt() override;
    using CComponentControl::PreparePrinting;
    void PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount) override;
    bool PrintPage(QPainter* painter, int page) override;
    void EndPrinting(QPrinter* printer, QPainter* painter) override;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What a scene keeps of the scanner a plot showed: which one, and what it scanned.
    struct SavedScan
    {
        QString name;
        QString hint;
        int band = -1;
        QString bandName;
        int group = -1;
        int stepIndex = 0;
        // Channel positions for a band, MHz for a free range.
        double from = -1.0;
        double to = -1.0;
        // The scene's connection to it, when the scene had its component;
        // only compared, never called.
        IZarvoComponent* provider = nullptr;
    };

    struct Candidate
    {
        IZarvoComponent* provider = nullptr;
        QString name;
        QString hint;
        bool busy = false;
    };

    // The scanner and band plan of a listed candidate, counts raised (either
    // may be null); the caller lowers them.
    std::pair<IScanner*, IBandManager*> ConnectScanner(IZarvoComponent* provider, const QString& hint);
    int IndexOfCandidate(const QVector<Candidate>& candidates, IZarvoComponent* provider,
                         const QString& hint) const;
    // The entry whose row a new row of entry follows.
    CScannerEntry* EntryPredecessor(CScannerEntry* entry);
    // The lowest frequency the entry's scanner scans.
    double ScanMinimum(CScannerEntry* entry);
    // Places the entry's row again, as its group now says.
    void MoveRow(CScannerEntry* entry);
    // Whether the plot is on the entry: its scanner, or a member of its group.
    bool Shows(CScannerEntry* entry) const;
    // Whether any scan plot is on the entry.
    bool ShownByAPlot(CScannerEntry* entry) const;
    // Takes the entry's row out; true when it was the current row.
    bool RemoveRow(CScannerEntry* entry);
    // Shows the scanner the scene kept, when it is listed, and gives it its
    // kept scan once it can take one; until then the kept scan waits.
    void RestoreSavedScan();
    // Selects the kept scanner's row when another scanner is shown.
    void ShowSavedScanner();
    // Whether the list entry, or the scanner, is the one the scene kept its
    // scan for.
    bool IsSavedEntry(const CScannerEntry* entry) const;
    bool IsSavedScanner(IZarvoComponent* provider, const QString& hint) const;
    bool IsSavedScanner(IScanner* scanner) const;
    // Drops the kept scan when the user makes another row current.
    void ForgetSavedScanOnChoice();
    // Drops the kept scan when the user changes the kept scanner's group in
    // this plot's list.
    void ForgetSavedScanOnGrouping();
    // Drops the kept scan: the user chose what the plot scans.
    void ForgetSavedScan();
    // What a scene saved now would keep of the plot.
    QList<QPair<QString, QString>> SceneSettings();
    // After a choice of the user's: the scene is modified when what it would
    // keep of the plot changed. A row the tool places is no choice.
    void NoteUserChange();
    void RegisterTimer();
    int ToolCount() const;
    int SlotsWithScanner() const;
    void RepaintPlots();
    QString KindTitle() const;

    bool m_bFrequencyPlot = true;
    bool m_bShowReceivers = false;
    bool m_bInitialized = false;
    CScanGraphToolEntry m_entries[SlotCount];
    CGraphWnd* m_pGraphWnd = nullptr;
    CWaterfallWnd* m_pWaterfallWnd = nullptr;
    ScanBarWidget* m_pScanBar = nullptr;
    CScanGraphTunableTree* m_pList = nullptr;
    QVector<Candidate> m_candidates;
    CTimeStamp m_graceStamp;
    // Wide enough for the first-scan marker (now plus a tenth) in any year.
    qint64 m_nTimeStart = 0;
    qint64 m_nTimeEnd = 0;
    int m_nTimerInterval = 1000;
    std::vector<CGraph*> m_plotList;
    // Read from a scene, restored once the scene is loaded and its scanner
    // can take it.
    std::optional<SavedScan> m_savedScan;
    // What the scene keeps of the plot, as last opened, saved or changed by the user.
    QList<QPair<QString, QString>> m_sceneSettings;
    // The current row is being set by this tool (the scene's scanner, a
    // moved row), not by the user.
    bool m_bPlacingRow = false;
};
