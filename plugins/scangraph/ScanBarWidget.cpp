/*
 * Implements the control panel a scan graph tool hosts. With a scanner held, it shows and edits
 * that scanner's scan; with none, it shows the schedule of the group selected in its tree. Hold
 * and Drop take and release counted references on the scanner and its band manager. Refresh resets
 * the cached "last shown" values, refills the band box and calls UpdateFromSource.
 * UpdateFromSource either reads the scanner back (refilling the dependent boxes only when band or
 * group changed) or reads the selected group entry, and then sets which controls are enabled. Each
 * control's slot first emits scanChosen, then writes the change through SetBandScan, SetFreeScan
 * or SetSchedule, then reads the panel back. Start and Stop swap group members' schedules in and
 * out; the bar also saves and loads scan files and takes scanners out of groups by drop.
 */
#include "ScanBarWidget.h"

#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "CSignalBlocker.h"
#include "CTimeStamp.h"
#include "CWaitCursor.h"
#include "IBandManager.h"
#include "IFileObject.h"
#include "IScanBarOwner.h"
#include "IScanner.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ScanGraphResources.h"
#include "ScanSetup.h"
#include "ZarvoDateTimeEdit.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMap>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSettings>

#include <algorithm>

namespace
{
// QSettings key shared by save and load; StoreScanDirectory writes the folder with a trailing
// separator.
const QString ScanDirectoryKey = QStringLiteral("Scan Directory");
const QString ScanSuffix = QStringLiteral("sca");
// Kept as SIGNAL/SLOT strings so the same connection can be named again to CSignalBlocker in
// UpdateFromSource and slotTimeChanged.
const char* const TimeChangedSignal = SIGNAL(dateTimeChanged(QDateTime));
const char* const TimeChangedSlot = SLOT(slotTimeChanged());
// The least gap slotTimeChanged keeps between a set start and a set stop.
constexpr qint64 MinuteMs = 60000;
const QColor FrameColour(221, 223, 228);

// Fills a frame with its own colour as it paints. A palette of the frame's
// own would do the same, but every control in it would then draw from a
// palette made for this bar alone; the style keys the pictures it caches by
// palette, so each plot ever opened would leave its own set in Qt's pixmap
// cache.
class CFrameBackground : public QObject
{
public:
    // Parented to the frame, so it is deleted with the frame and no pointer to it is kept; turning
    // auto fill off leaves this fill as the only background.
    CFrameBackground(QWidget* frame, const QColor& colour)
        : QObject(frame)
        , m_colour(colour)
    {
        frame->setAutoFillBackground(false);
        frame->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the paint event before the frame does; it returns false so the frame
        // still paints its own content over this fill.
        if (event->type() == QEvent::Paint) {
            auto* frame = static_cast<QWidget*>(watched);
            QPainter painter(frame);
            painter.fillRect(frame->rect(), m_colour);
        }
        return false;
    }

private:
    QColor m_colour;
};

struct LabelMode
{
    const char* text;
    int mode;
};
// Box order follows table order; UpdateDisplayChoices offers either the first two rows or all
// five, so the two modes without channels must come first.
const LabelMode LabelModes[] = {{QT_TRANSLATE_NOOP("ScanBarWidget", "No Frequency Labels"), 0},
                                {QT_TRANSLATE_NOOP("ScanBarWidget", "Frequency Only"), 1},
                                {QT_TRANSLATE_NOOP("ScanBarWidget", "Channels Only"), 2},
                                {QT_TRANSLATE_NOOP("ScanBarWidget", "Frequency and Channels"), 3},
                                {QT_TRANSLATE_NOOP("ScanBarWidget", "Channels and Frequency"), 4}};

struct Interval
{
    const char* text;
    int seconds;
};
// The seconds are stored as item data and returned by GetInterval.
const Interval Intervals[] = {{QT_TRANSLATE_NOOP("ScanBarWidget", "1 minute"), 60},
                              {QT_TRANSLATE_NOOP("ScanBarWidget", "5 minutes"), 300},
                              {QT_TRANSLATE_NOOP("ScanBarWidget", "10 minutes"), 600},
                              {QT_TRANSLATE_NOOP("ScanBarWidget", "30 minutes"), 1800},
                              {QT_TRANSLATE_NOOP("ScanBarWidget", "1 hour"), 3600},
                              {QT_TRANSLATE_NOOP("ScanBarWidget", "2 hours"), 7200},
                              {QT_TRANSLATE_NOOP("ScanBarWidget", "4 hours"), 14400},
                              {QT_TRANSLATE_NOOP("ScanBarWidget", "24 hours"), 86400}};
// Index 3 in Intervals: 30 minutes, 1800 seconds.
constexpr int DefaultInterval = 3;

// A receiver name may hold characters a file name cannot.
QString FileNameOf(QString name)
{
    // Each of these characters becomes an underscore: "A/B:C" gives "A_B_C".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return name;
}

QString FrequencyText(float mhz)
{
    // Always three decimals: 145.5f gives "145.500".
    return QStringLiteral("%1").arg(double(mhz), 3, 'f', 3);
}
}

ScanBarWidget::ScanBarWidget(IZarvoFramework* framework, IScanBarOwner* tool, bool waterfall, QWidget* parent)
    : QWidget(parent)
    , m_bWaterfall(waterfall)
    , m_pTool(tool)
    , m_pFramework(framework)
{
    // Resources are registered before setupUi so the form's images can load.
    InitScanGraphResources();
    setupUi(this);
    if (m_bWaterfall)
        setWindowTitle(tr("Waterfall Plot"));
    tunablesList->headerItem()->setText(0, QStringLiteral("1"));
    // The fonts here may be wider than the ones the form was drawn for: the
    // list widens for its button, and the boxes follow their longest item.
    tunablesList->setMaximumWidth(std::max(tunablesList->maximumWidth(), tunablesList->WidthForGroupButton()));
    // Set before any items are added, so every box widens to its longest translated item.
    for (QComboBox* box : findChildren<QComboBox*>())
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const Interval& interval : Intervals)
        comboBoxIntervals->addItem(tr(interval.text), interval.seconds);
    comboBoxIntervals->setCurrentIndex(DefaultInterval);
    dateTimeStart->setUnspecifiedText(tr("Immediately"));
    dateTimeStop->setUnspecifiedText(tr("Never"));
    // The help button is pinned to the save button's size so the two match.
    pushButtonHelp->setMinimumSize(pushButtonSave->sizeHint());
    pushButtonHelp->setMaximumSize(pushButtonSave->sizeHint());
    new CFrameBackground(frameTime, FrameColour);
    new CFrameBackground(frameButtons, FrameColour);
    // The whole bar takes drops; dragMoveEvent then accepts only over the tree's header.
    setAcceptDrops(true);

    connect(comboBoxStepSize, &QComboBox::activated, this, &ScanBarWidget::slotStepSizeChanged);
    connect(comboBoxBand, &QComboBox::activated, this, &ScanBarWidget::slotBandChanged);
    connect(comboBoxFrequencyFrom, &QComboBox::activated, this, &ScanBarWidget::slotFrequencyFromChanged);
    connect(m_wndEditMin, &QLineEdit::editingFinished, this, &ScanBarWidget::slotFreeMinMaxFrequencyChanged);
    connect(checkShow, &QCheckBox::toggled, this, &ScanBarWidget::slotShowListToggled);
    connect(checkBoxReceivers, &QCheckBox::toggled, this, &ScanBarWidget::slotCheckReceivers);
    connect(comboBoxGroup, &QComboBox::activated, this, &ScanBarWidget::slotGroupChanged);
    connect(comboBoxFrequencyTo, &QComboBox::activated, this, &ScanBarWidget::slotFrequencyToChanged);
    connect(m_wndEditMax, &QLineEdit::editingFinished, this, &ScanBarWidget::slotFreeMinMaxFrequencyChanged);
    // qOverload picks the bool overload; the no-argument one reads the button itself.
    connect(toolButtonExpand, &QToolButton::toggled, this, qOverload<bool>(&ScanBarWidget::showDetails));
    // By name, so that UpdateFromSource can hold them off while it writes.
    connect(dateTimeStart, TimeChangedSignal, this, TimeChangedSlot);
    connect(dateTimeStop, TimeChangedSignal, this, TimeChangedSlot);
    connect(comboBoxDisplay, &QComboBox::activated, this, &ScanBarWidget::slotDisplayChanged);
    connect(comboBoxIntervals, &QComboBox::activated, this, &ScanBarWidget::slotIntervalChanged);
    connect(checkBoxAttenuate, &QCheckBox::toggled, this, &ScanBarWidget::slotAttenuateToggled);
    connect(checkBoxSingleScan, &QCheckBox::toggled, this, &ScanBarWidget::slotSingleScanToggled);
    connect(pushButtonStart, &QPushButton::clicked, this, &ScanBarWidget::slotStartClicked);
    connect(pushButtonStop, &QPushButton::clicked, this, &ScanBarWidget::slotStopClicked);
    connect(pushButtonLoad, &QPushButton::clicked, this, &ScanBarWidget::slotLoadClicked);
    connect(pushButtonPrint, &QPushButton::clicked, this, &ScanBarWidget::slotPrintClicked);
    connect(pushButtonSave, &QPushButton::clicked, this, &ScanBarWidget::slotSaveClicked);
    connect(pushButtonHelp, &QPushButton::clicked, this, &ScanBarWidget::slotHelpClicked);
    connect(pushButtonZoomOut, &QPushButton::clicked, this, &ScanBarWidget::slotZoomOutClicked);
    connect(pushButtonZoomIn, &QPushButton::clicked, this, &ScanBarWidget::slotZoomInClicked);

    // Unchecking a button that is already unchecked may not emit toggled, so showDetails is called
    // directly to hide the details and set the arrow.
    toolButtonExpand->setChecked(false);
    showDetails(false);
    // Zooming serves the frequency plot, the interval choice the waterfall.
    if (m_bWaterfall) {
        pushButtonZoomIn->hide();
        pushButtonZoomOut->hide();
    } else {
        labelIntervals->hide();
        comboBoxIntervals->hide();
    }
    // With no source yet, Refresh clears the scanner boxes and reads the tree selection, if any.
    Refresh();
}

ScanBarWidget::~ScanBarWidget()
{
    // The controls outlive this part: an edit that loses the focus as it goes
    // still reports editingFinished.
    for (QObject* control : findChildren<QObject*>())
        disconnect(control, nullptr, this, nullptr);
    // Gives back any counted references still held.
    Drop();
}

// What the tool calls.

void ScanBarWidget::Hold(IScanner* scanner, IBandManager* bandManager)
{
    // The same pair is kept as it is, so its references are not counted twice.
    if (scanner == m_pScanner && bandManager == m_pBandManager)
        return;
    // The previous pair is released before the new one is counted.
    Drop();
    m_pScanner = scanner;
    m_pBandManager = bandManager;
    // References are counted only when both interfaces are present; a scanner held without a band
    // manager is only remembered, and Drop then just forgets it.
    m_bCounted = scanner && bandManager;
    if (m_bCounted) {
        ++m_pScanner->m_nRefCount;
        ++m_pBandManager->m_nRefCount;
    }
}

void ScanBarWidget::Drop()
{
    // Decrements exactly what Hold incremented.
    if (m_bCounted) {
        --m_pScanner->m_nRefCount;
        --m_pBandManager->m_nRefCount;
    }
    m_pScanner = nullptr;
    m_pBandManager = nullptr;
    m_bCounted = false;
}

void ScanBarWidget::SetSource(IScanner* scanner, IBandManager* bandManager)
{
    Hold(scanner, bandManager);
    Refresh();
}

void ScanBarWidget::Refresh()
{
    // With a scanner, these boxes are refilled by UpdateWithScanner instead, once it sees the band
    // or group change.
    if (!m_pScanner) {
        comboBoxFrequencyFrom->clear();
        comboBoxFrequencyTo->clear();
        comboBoxStepSize->clear();
        comboBoxGroup->clear();
    }
    // -2 is never a band, group or index (-1 means none or all), so the next read-back treats
    // every value as changed and refills everything.
    m_nLastBand = m_nLastGroup = m_nLastFrom = m_nLastTo = -2;
    FillBands();
    UpdateFromSource();
    update();
}

void ScanBarWidget::CheckSavePending()
{
    // Offers the save only after the scan has ended; slotSaveClicked clears the pending flag even
    // when the dialog is cancelled.
    if (m_pScanner && !m_pScanner->IsScanBusy() && m_pScanner->IsSavePending())
        slotSaveClicked();
}

void ScanBarWidget::InterfaceReleased(IZarvoInterface* iface)
{
    // Only the bar's own two interfaces matter; Drop also lowers their counts when they were
    // counted.
    if (iface && (iface == m_pScanner || iface == m_pBandManager))
        Drop();
}

void ScanBarWidget::SetTimeLabels(const QDateTime& earliest, const QDateTime& latest)
{
    // Only the time of day is shown, without the date.
    labelMinTime->setText(earliest.toString(QStringLiteral("hh:mm:ss")));
    labelMaxTime->setText(latest.toString(QStringLiteral("hh:mm:ss")));
}

int ScanBarWidget::GetTimeSliderValue() const
{
    return sliderTime->value();
}

int ScanBarWidget::GetInterval() const
{
    const int index = comboBoxIntervals->currentIndex();
    // With no current item, the first interval (60 seconds) is used.
    return comboBoxIntervals->itemData(index < 0 ? 0 : index).toInt();
}

int ScanBarWidget::GetCurrentBand() const
{
    const int index = comboBoxBand->currentIndex();
    // With no band selected, band 0 is returned.
    return index < 0 ? 0 : comboBoxBand->itemData(index).toInt();
}

int ScanBarWidget::GetStepIndex() const
{
    return comboBoxStepSize->currentIndex();
}

bool ScanBarWidget::GetFreeRange(double* minMHz, double* maxMHz) const
{
    if (!m_pScanner)
        return false;
    bool minOk = false;
    bool maxOk = false;
    const double low = m_wndEditMin->text().toDouble(&minOk);
    const double high = m_wndEditMax->text().toDouble(&maxOk);
    int usableOffline = 0;
    double limitLow = 0.0;
    double limitHigh = 0.0;
    m_pScanner->GetFreeRangeInfo(&usableOffline, &limitLow, &limitHigh);
    // Both edits must parse, be finite, be nonzero, lie within the scanner's limits and be in
    // order; with limits 20 to 3000, "100" and "50" fail because low is above high.
    if (!minOk || !maxOk || !qIsFinite(low) || !qIsFinite(high) || low == 0.0 || high == 0.0 || low < limitLow
        || high > limitHigh || low > high)
        return false;
    *minMHz = low;
    *maxMHz = high;
    // The outputs are written only on success, so a caller can fall back to the whole range.
    return true;
}

void ScanBarWidget::WholeFreeRange(double* minMHz, double* maxMHz) const
{
    int usableOffline = 0;
    // Fills both values with the scanner's limits; needs m_pScanner to be set.
    m_pScanner->GetFreeRangeInfo(&usableOffline, minMHz, maxMHz);
}

void ScanBarWidget::TypedOrWholeRange(double* minMHz, double* maxMHz) const
{
    if (!GetFreeRange(minMHz, maxMHz))
        WholeFreeRange(minMHz, maxMHz);
}

void ScanBarWidget::SetFrequencyLabelMode(int mode)
{
    m_pTool->SetFrequencyLabelMode(mode);
}

int ScanBarWidget::GetFrequencyLabelMode()
{
    return m_pTool->GetFrequencyLabelMode();
}

// Reading the panel back.

void ScanBarWidget::ShowTime(ZarvoDateTimeEdit* editor, qint64 ticks, bool evenWithFocus)
{
    // Leaves an editor the user is working in alone, unless evenWithFocus forces the write.
    if (editor->hasFocus() && !evenWithFocus)
        return;
    // Nothing set (0), or nothing kept (-1), shows the unspecified text.
    editor->setDateTime(ticks > 0 ? CTimeStamp(ticks).ToDateTime(false) : UnspecifiedDateTime());
}

void ScanBarWidget::ShowFreeValue(QLineEdit* edit, double value)
{
    const QString text = QString::asprintf("%3.3f", value);
    // A focused edit keeps what is being typed, and text that is already equal is not rewritten.
    if (!edit->hasFocus() && edit->text() != text)
        edit->setText(text);
}

void ScanBarWidget::UpdateFromSource()
{
    // The selected tree row's entry; null when nothing, or a row without an entry, is selected.
    CScannerEntry* entry = tunablesList->EntryOfItem(tunablesList->currentItem());
    // What is written into the editors here must not come back as a change.
    CSignalBlocker startCut(dateTimeStart, TimeChangedSignal, this, TimeChangedSlot);
    CSignalBlocker stopCut(dateTimeStop, TimeChangedSignal, this, TimeChangedSlot);
    if (m_pScanner)
        UpdateWithScanner(entry);
    else
        UpdateWithoutScanner(entry);
}

void ScanBarWidget::UpdateWithoutScanner(CScannerEntry* entry)
{
    // These need a scanner's band data, or a scanner to save or print.
    for (QWidget* control : {static_cast<QWidget*>(comboBoxBand), static_cast<QWidget*>(comboBoxGroup),
                             static_cast<QWidget*>(comboBoxFrequencyFrom), static_cast<QWidget*>(comboBoxFrequencyTo),
                             static_cast<QWidget*>(pushButtonPrint), static_cast<QWidget*>(pushButtonSave),
                             static_cast<QWidget*>(checkBoxAttenuate)})
        control->setEnabled(false);
    // The step box stays usable only when it still lists more than one step.
    comboBoxStepSize->setEnabled(comboBoxStepSize->count() > 1);
    pushButtonLoad->setEnabled(true);

    // A scanner group (or a scanner that gave no interface) is run from here in live mode.
    const bool groupMode = entry && m_pFramework && m_pFramework->IsLive();
    if (groupMode) {
        QTreeWidgetItem* row = tunablesList->currentItem();
        // A group without members cannot start; with three members and one unable to start, Start
        // stays disabled.
        bool everyMemberCanStart = row->childCount() > 0;
        for (int i = 0; i < row->childCount(); ++i) {
            const CScannerEntry* member = tunablesList->EntryOfItem(row->child(i));
            everyMemberCanStart = everyMemberCanStart && member && member->m_bCanStart;
        }
        // While the group is busy, its schedule cannot be edited and it cannot be printed or
        // loaded.
        const bool busy = entry->m_bBusy;
        pushButtonStart->setEnabled(everyMemberCanStart);
        pushButtonStop->setEnabled(busy);
        pushButtonPrint->setEnabled(!busy);
        pushButtonLoad->setEnabled(!busy);
        comboBoxIntervals->setEnabled(true);
        UpdateDisplayChoices();
        dateTimeStart->setEnabled(!busy);
        dateTimeStop->setEnabled(!busy);
        checkBoxSingleScan->setEnabled(!busy);
        CSignalBlocker blocker(checkBoxSingleScan);
        // Only a saved value of 1 checks the box; 0 and the unset -1 both leave it unchecked.
        checkBoxSingleScan->setChecked(entry->m_nSavedSingle == 1);
    } else {
        for (QWidget* control : {static_cast<QWidget*>(dateTimeStart), static_cast<QWidget*>(dateTimeStop),
                                 static_cast<QWidget*>(checkBoxSingleScan), static_cast<QWidget*>(pushButtonStart),
                                 static_cast<QWidget*>(pushButtonStop), static_cast<QWidget*>(comboBoxIntervals)})
            control->setEnabled(false);
    }
    // Outside live mode a selected entry still shows its kept times, with the editors disabled.
    if (entry) {
        ShowTime(dateTimeStart, entry->m_nSavedStart, false);
        ShowTime(dateTimeStop, entry->m_nSavedStop, false);
    }
    // Time slider, receiver markers and label modes work only for a group in live mode.
    sliderTime->setEnabled(groupMode);
    checkBoxReceivers->setEnabled(groupMode);
    comboBoxDisplay->setEnabled(groupMode);
}

void ScanBarWidget::UpdateWithScanner(CScannerEntry* entry)
{
    // A grouped scanner follows its group's schedule, so its schedule controls, Start and Stop are
    // disabled below.
    const bool inGroup = entry && entry->m_pGroup;
    const bool bandChoiceFree = m_pScanner->IsBandChoiceFree();
    const bool busy = m_pScanner->IsScanBusy();
    // A scanner may answer that it can start while its device is away.
    const bool canStart = m_pScanner->CanStartScan() && !CScannerEntryList::IsAway(m_pScanner);
    const bool canStop = m_pScanner->CanStopScan();
    const ScanSetup setup = ScanSetup::Of(m_pScanner);
    const int band = setup.band;
    const int group = setup.group;
    int from = -1;
    int to = -1;
    // In band mode, from and to are the first and last scanned positions; a free scan leaves both
    // at -1.
    if (band != -1 && !setup.positions.isEmpty()) {
        from = setup.positions.first();
        to = setup.positions.last();
    }

    bool bandChanged = false;
    bool setupChanged = false;
    // A band change refreshes the tool's band labels when either the old or the new band needs a
    // firmware upgrade; after Refresh the old value asked about is -2.
    if (band != m_nLastBand) {
        if (m_pBandManager
            && (m_pBandManager->NeedsFirmwareUpgrade(m_nLastBand) || m_pBandManager->NeedsFirmwareUpgrade(band)))
            m_pTool->UpdateBandLabels(m_pScanner, m_pBandManager);
        m_nLastBand = band;
        // A band that is not listed in the box leaves the current selection as it is.
        const int item = comboBoxBand->findData(band);
        if (item >= 0)
            comboBoxBand->setCurrentIndex(item);
        FillGroups(band);
        bandChanged = true;
    }
    if (group != m_nLastGroup || bandChanged) {
        m_nLastGroup = group;
        // "All" sits at index 0, so group 2 is item 3 and group -1 is item 0.
        comboBoxGroup->setCurrentIndex(group + 1);
        setupChanged = true;
        FillFrequencies(band, group);
    }
    // Runs on every read-back; it rebuilds the display box only when the group choice calls for
    // the other set of modes.
    UpdateDisplayChoices();

    bool rangeValid = true;
    // Band -1 is a free scan: the min and max edits replace the channel lists.
    if (band == -1) {
        ShowFreeValue(m_wndEditMin, setup.minMHz);
        ShowFreeValue(m_wndEditMax, setup.maxMHz);
        stackedWidgetFrequencyFrom->setCurrentWidget(page_2);
        stackedWidgetFrequencyTo->setCurrentWidget(page_4);
        m_wndLabelMin->show();
        m_wndLabelMax->show();
        double low = 0.0;
        double high = 0.0;
        // Checks the typed range against the scanner's limits; an invalid range disables Start.
        rangeValid = GetFreeRange(&low, &high);
    } else {
        // Rewritten only when the value or the setup changed, so the user's pick is not reset on
        // each read-back.
        if (from != m_nLastFrom || setupChanged) {
            m_nLastFrom = from;
            comboBoxFrequencyFrom->setCurrentIndex(from);
        }
        if (to != m_nLastTo || setupChanged) {
            m_nLastTo = to;
            comboBoxFrequencyTo->setCurrentIndex(to);
        }
        stackedWidgetFrequencyFrom->setCurrentWidget(page);
        stackedWidgetFrequencyTo->setCurrentWidget(page_3);
        m_wndLabelMin->hide();
        m_wndLabelMax->hide();
    }

    CTimeStamp start;
    CTimeStamp stop;
    bool single = false;
    // The scanner's schedule is shown even while the editors are disabled for a grouped scanner.
    m_pScanner->GetSchedule(&start, &stop, &single);
    ShowTime(dateTimeStart, start.GetTicks(), false);
    ShowTime(dateTimeStop, stop.GetTicks(), false);
    {
        CSignalBlocker blocker(checkBoxSingleScan);
        checkBoxSingleScan->setChecked(single);
    }

    // The step box first, so that its enabled state sees the new items.
    if (bandChanged || setupChanged)
        FillStepSizes();
    // The band box needs a startable scanner and either a free band choice or more than one band
    // to pick from.
    comboBoxBand->setEnabled(canStart && (bandChoiceFree || comboBoxBand->count() > 1));
    comboBoxStepSize->setEnabled(canStart && comboBoxStepSize->count() > 1);
    // Groups exist only in band mode, and not for a band that still needs a firmware upgrade.
    comboBoxGroup->setEnabled(canStart && band != -1
                              && !(m_pBandManager && m_pBandManager->NeedsFirmwareUpgrade(band)));
    comboBoxFrequencyFrom->setEnabled(canStart && band != -1);
    comboBoxFrequencyTo->setEnabled(canStart && band != -1);
    m_wndEditMin->setEnabled(canStart && band == -1);
    m_wndEditMax->setEnabled(canStart && band == -1);
    dateTimeStart->setEnabled(canStart && !inGroup);
    dateTimeStop->setEnabled(canStart && !inGroup);
    checkBoxSingleScan->setEnabled(canStart && !inGroup);
    // rangeValid stays true in band mode, so only a bad free range blocks Start there.
    pushButtonStart->setEnabled(canStart && rangeValid && !inGroup);
    pushButtonStop->setEnabled(canStop && !inGroup);
    bool attenuatorOn = false;
    bool attenuatorAvailable = false;
    m_pScanner->GetAttenuator(&attenuatorOn, &attenuatorAvailable);
    checkBoxAttenuate->setEnabled(canStart && attenuatorAvailable);
    {
        CSignalBlocker blocker(checkBoxAttenuate);
        checkBoxAttenuate->setChecked(attenuatorOn);
    }
    pushButtonSave->setEnabled(canStart);
    // Loading and printing are allowed only while no scan runs.
    pushButtonLoad->setEnabled(!busy);
    pushButtonPrint->setEnabled(!busy);
    // These follow the scanner's display, so they are always on while a scanner is held.
    for (QWidget* control : {static_cast<QWidget*>(checkBoxReceivers), static_cast<QWidget*>(comboBoxIntervals),
                             static_cast<QWidget*>(comboBoxDisplay), static_cast<QWidget*>(sliderTime)})
        control->setEnabled(true);
}

void ScanBarWidget::FillBands()
{
    comboBoxBand->clear();
    if (!m_pBandManager || !m_pScanner)
        return;
    int usableOffline = 0;
    double low = 0.0;
    double high = 0.0;
    m_pScanner->GetFreeRangeInfo(&usableOffline, &low, &high);
    // "None", with data -1, selects a free scan and is offered only for scanners usable offline.
    if (usableOffline)
        comboBoxBand->addItem(tr("None"), -1);

    // By name, in plain character order; a name given twice keeps the later index.
    QMap<QString, int> bands;
    // Names and ids are paired by position, up to the shorter list.
    const QStringList names = m_pBandManager->GetBandNames();
    const QVector<int> ids = m_pBandManager->GetBandIds();
    for (int i = 0; i < qMin(names.size(), ids.size()); ++i)
        bands.insert(names[i], ids[i]);

    // A receiver chooses only among the bands of its own hardware band.
    int filter = -1;
    int current = -1;
    if (!usableOffline) {
        current = ScanSetup::Of(m_pScanner).band;
        // The filter is the current band itself when that band needs an upgrade, and otherwise the
        // current band's upgrade index, which may be -1.
        filter = m_pBandManager->NeedsFirmwareUpgrade(current) ? current : m_pBandManager->GetUpgradeIndex(current);
    }
    for (auto it = bands.cbegin(); it != bands.cend(); ++it) {
        const int index = it.value();
        // Offline scanners get every band. Otherwise a band is listed when it shares the filter as
        // upgrade index or is the filter band; with no filter, only the current band is listed.
        // For example, current band 5 with upgrade index 2 lists band 2 and every band whose
        // upgrade index is 2.
        const bool offered = usableOffline
                             || (filter >= 0 ? m_pBandManager->GetUpgradeIndex(index) == filter || index == filter
                                             : index == current);
        if (offered)
            comboBoxBand->addItem(it.key(), index);
    }
}

void ScanBarWidget::FillGroups(int band)
{
    comboBoxGroup->clear();
    if (!m_pBandManager || !m_pScanner)
        return;
    // A free scan has no groups; the box stays empty and disabled.
    if (band == -1) {
        comboBoxGroup->setEnabled(false);
        return;
    }
    // "All" first makes each group's item index its group number plus one, which CurrentGroup
    // undoes.
    comboBoxGroup->addItem(tr("All"));
    comboBoxGroup->addItems(m_pBandManager->GetGroupNames(band));
}

void ScanBarWidget::FillFrequencies(int band, int group)
{
    comboBoxFrequencyFrom->clear();
    comboBoxFrequencyTo->clear();
    if (!m_pBandManager || !m_pScanner)
        return;
    // A free scan shows the edit pages instead of the channel lists.
    if (band == -1) {
        stackedWidgetFrequencyFrom->setCurrentWidget(page_2);
        stackedWidgetFrequencyTo->setCurrentWidget(page_4);
        return;
    }
    const QVector<float> frequencies = m_pBandManager->GetFrequencies(band, group);
    // Channel numbers only exist within a group; numbers.value(i) gives an empty string where the
    // list is shorter.
    const QStringList numbers = group != -1 ? m_pBandManager->GetChannelNumbers(band, group) : QStringList();
    QStringList items;
    items.reserve(frequencies.size());
    for (int i = 0; i < frequencies.size(); ++i)
        items << (group == -1 ? tr("%1 MHz").arg(FrequencyText(frequencies[i]))
                              : tr("Ch %1, %2 MHz").arg(numbers.value(i), FrequencyText(frequencies[i])));
    comboBoxFrequencyFrom->addItems(items);
    comboBoxFrequencyTo->addItems(items);
}

void ScanBarWidget::FillStepSizes()
{
    comboBoxStepSize->clear();
    const QVector<float> steps = m_pScanner->GetStepSizes();
    for (float step : steps)
        comboBoxStepSize->addItem(tr("%1 KHz").arg(double(step) * 1000.0, 3, 'f', 2));
    if (steps.isEmpty())
        return;
    int band = -1, group = -1, stepIndex = 0, channelized = 0;
    QVector<int> channels;
    double minMHz = 0.0, maxMHz = 0.0, progress = 0.0;
    m_pScanner->GetScanSetup(&band, &group, &stepIndex, &channels, &minMHz, &maxMHz, &progress, &channelized);
    // Out-of-range indexes leave the first step current, which adding items to the empty box
    // already selected.
    if (stepIndex >= 0 && stepIndex < comboBoxStepSize->count())
        comboBoxStepSize->setCurrentIndex(stepIndex);
}

void ScanBarWidget::UpdateDisplayChoices()
{
    const int groupIndex = comboBoxGroup->currentIndex();
    // g is the group number: -1 for an empty box or "All", k for item k + 1.
    int g = (groupIndex == -1 ? 0 : groupIndex) - 1;
    const CScannerEntry* entry = tunablesList->EntryOfItem(tunablesList->currentItem());
    const bool groupSelected = entry && entry->IsGroup();
    const int count = comboBoxDisplay->count();
    // Channel labels only while one scanner scans one group.
    const bool rebuild = count == 0 || (groupSelected && count > 2) || (g == -1 && count > 2)
                         || (g >= 0 && !groupSelected && count <= 2);
    if (!rebuild)
        return;
    // A first fill always starts short; the next read-back extends it if one group is scanned.
    if (groupSelected || count == 0)
        g = -1;
    comboBoxDisplay->clear();
    // Five modes only when a single scanner scans a single group; otherwise just the two without
    // channels.
    const int modes = g != -1 && !groupSelected ? 5 : 2;
    for (int i = 0; i < modes; ++i)
        comboBoxDisplay->addItem(tr(LabelModes[i].text), LabelModes[i].mode);
    int mode = GetFrequencyLabelMode();
    // Channel modes are mapped for the short list: 2 becomes 0, and 3 or 4 become 1.
    if (g == -1) {
        if (mode == 2)
            mode = 0;
        else if (mode == 3 || mode == 4)
            mode = 1;
    }
    const int item = comboBoxDisplay->findData(mode);
    if (item >= 0)
        comboBoxDisplay->setCurrentIndex(item);
    // Passes the chosen mode back, so the tool's mode matches the box even when it was mapped.
    slotDisplayChanged(comboBoxDisplay->currentIndex());
}

// Changing the scan.

int ScanBarWidget::CurrentGroup() const
{
    const int index = comboBoxGroup->currentIndex();
    // "All" or no selection gives -1; item 3 gives group 2.
    return index <= 0 ? -1 : index - 1;
}

void ScanBarWidget::ApplyBandGroup(int band, int group)
{
    if (band == -1) {
        double low = 0.0;
        double high = 0.0;
        WholeFreeRange(&low, &high);
        // A free scan over the scanner's whole range with the current step.
        m_pScanner->SetFreeScan(low, high, GetStepIndex());
    } else if (group == -1) {
        // The whole band: all groups, step 0, from and to -1.
        m_pScanner->SetBandScan(band, -1, 0, -1, -1);
    } else {
        const int channels = m_pBandManager ? m_pBandManager->GetChannelCount(band, group) : 0;
        // Every channel of the group: 16 channels scan positions 0 to 15.
        m_pScanner->SetBandScan(band, group, 0, 0, channels - 1);
    }
    UpdateFromSource();
}

void ScanBarWidget::slotBandChanged(int)
{
    // Emitted before any check, so the tool hears of the choice even without a scanner.
    emit scanChosen();
    if (!m_pScanner)
        return;
    const int band = GetCurrentBand();
    // The warning is shown only when SetBandScan returns nonzero and the band manager reports an
    // upgrade need or index; any other refusal falls through to ApplyBandGroup.
    if (band != -1 && m_pScanner->SetBandScan(band, -1, 0, -1, -1) != 0 && m_pBandManager
        && (m_pBandManager->NeedsFirmwareUpgrade(band) || m_pBandManager->GetUpgradeIndex(band) >= 0)) {
        // Remembered so that, after the modal prompt, a swapped scanner can be told apart.
        IScanner* scanner = m_pScanner;
        QPointer<ScanBarWidget> self(this);
        ZarvoPrompt::Warning(this, windowTitle(),
                             tr("A firmware upgrade is required to scan this band.\nTo upgrade, right click on the "
                                "KT7 device in the\nDevice Manager and choose Firmware Upgrade."),
                             QMessageBox::Ok);
        // The prompt runs events: the previous band is reselected only if the bar still exists and
        // holds the same scanner.
        if (self && m_pScanner == scanner) {
            const int item = comboBoxBand->findData(m_nLastBand);
            if (item >= 0)
                comboBoxBand->setCurrentIndex(item);
        }
        return;
    }
    ApplyBandGroup(band, -1);
    // Resets the cached values, so groups, frequencies and steps are refilled for the new band.
    Refresh();
}

void ScanBarWidget::slotGroupChanged(int index)
{
    emit scanChosen();
    if (!m_pScanner)
        return;
    // Item index minus one is the group: "All" gives -1.
    ApplyBandGroup(GetCurrentBand(), index - 1);
    Refresh();
}

void ScanBarWidget::slotFrequencyFromChanged(int from)
{
    emit scanChosen();
    if (!m_pScanner)
        return;
    // Keeps to at or above from: from 7 with to 4 scans 7 to 7.
    const int to = qMax(from, comboBoxFrequencyTo->currentIndex());
    m_pScanner->SetBandScan(GetCurrentBand(), CurrentGroup(), GetStepIndex(), from, to);
    Refresh();
}

void ScanBarWidget::slotFrequencyToChanged(int to)
{
    emit scanChosen();
    if (!m_pScanner)
        return;
    // Keeps from at or below to.
    const int from = qMin(comboBoxFrequencyFrom->currentIndex(), to);
    m_pScanner->SetBandScan(GetCurrentBand(), CurrentGroup(), GetStepIndex(), from, to);
    Refresh();
}

void ScanBarWidget::slotStepSizeChanged(int step)
{
    emit scanChosen();
    if (!m_pScanner)
        return;
    const int band = GetCurrentBand();
    if (band == -1) {
        double low = 0.0;
        double high = 0.0;
        // Uses the typed range when valid, otherwise the scanner's whole range.
        TypedOrWholeRange(&low, &high);
        m_pScanner->SetFreeScan(low, high, step);
    } else {
        const int from = comboBoxFrequencyFrom->currentIndex();
        // Also clamped so that to is not below from.
        m_pScanner->SetBandScan(band, CurrentGroup(), step, from, qMax(from, comboBoxFrequencyTo->currentIndex()));
    }
    Refresh();
}

void ScanBarWidget::slotFreeMinMaxFrequencyChanged()
{
    emit scanChosen();
    if (!m_pScanner)
        return;
    // Entries that are no range the scanner can take give way to its whole
    // range, which the edits show once they lose the focus; nothing starts
    // from them meanwhile.
    double low = 0.0;
    double high = 0.0;
    // Invalid entries fall back to the scanner's whole range.
    TypedOrWholeRange(&low, &high);
    m_pScanner->SetFreeScan(low, high, GetStepIndex());
    Refresh();
}

void ScanBarWidget::slotAttenuateToggled(bool on)
{
    emit scanChosen();
    if (!m_pScanner)
        return;
    m_pScanner->SetAttenuator(on);
    Refresh();
}

void ScanBarWidget::slotSingleScanToggled(bool on)
{
    emit scanChosen();
    // A group keeps its own flag; a scanner keeps its own in its schedule.
    CScannerEntry* entry = tunablesList->EntryOfItem(tunablesList->currentItem());
    // A group keeps the flag in m_nSavedSingle; a scanner keeps its start and stop and changes
    // only the flag.
    if (entry && entry->IsGroup())
        entry->m_nSavedSingle = on ? 1 : 0;
    if (m_pScanner) {
        CTimeStamp start;
        CTimeStamp stop;
        bool single = false;
        m_pScanner->GetSchedule(&start, &stop, &single);
        m_pScanner->SetSchedule(start, stop, on);
    }
    UpdateFromSource();
}

void ScanBarWidget::slotTimeChanged()
{
    // Which editor changed decides how a too-short gap is fixed below.
    const QObject* changed = sender();
    emit scanChosen();
    // A set time starts at second 1 of its minute.
    const auto ticksOf = [](const ZarvoDateTimeEdit* editor) -> qint64 {
        // An unchecked editor means unset, 0.
        if (!editor->isChecked())
            return 0;
        QDateTime time = editor->dateTime();
        // 14:30:47 becomes 14:30:01.
        time.setTime(QTime(time.time().hour(), time.time().minute(), 1));
        CTimeStamp stamp;
        stamp.FromDateTime(time);
        return stamp.GetTicks();
    };
    qint64 start = ticksOf(dateTimeStart);
    qint64 stop = ticksOf(dateTimeStop);
    const qint64 now = CTimeStamp::Now().GetTicks();
    // A start or stop already in the past is moved to now.
    if (start != 0 && start < now)
        start = now;
    if (stop != 0 && stop < now)
        stop = now;
    const qint64 minute = CTimeStamp::MsToTicks(MinuteMs);
    // A stop less than a minute after start: editing start clears the stop to "Never"; editing
    // stop pushes it to start plus one minute (start 10:00:01 with stop 10:00:30 gives 10:01:01).
    if (start != 0 && stop != 0 && stop < start + minute) {
        if (changed == dateTimeStart)
            stop = 0;
        else if (changed == dateTimeStop)
            stop = start + minute;
    }
    {
        // The corrected times are written back with the slot disconnected so this slot is not
        // re-entered; evenWithFocus shows them in the editor being used.
        CSignalBlocker startCut(dateTimeStart, TimeChangedSignal, this, TimeChangedSlot);
        CSignalBlocker stopCut(dateTimeStop, TimeChangedSignal, this, TimeChangedSlot);
        ShowTime(dateTimeStart, start, true);
        ShowTime(dateTimeStop, stop, true);
    }
    // A group keeps these as its schedule for Start; a scanner entry keeps them as well.
    if (CScannerEntry* entry = tunablesList->EntryOfItem(tunablesList->currentItem())) {
        entry->m_nSavedStart = start;
        entry->m_nSavedStop = stop;
    }
    if (m_pScanner)
        m_pScanner->SetSchedule(CTimeStamp(start), CTimeStamp(stop), checkBoxSingleScan->isChecked());
}

// Buttons.

IScanner* ScanBarWidget::ConnectMember(const CScannerEntry* member)
{
    // Groups, which have no provider, and null members give null.
    if (!member || !member->m_pProvider)
        return nullptr;
    // Connects by the member's hint; the interface returned need not be a scanner.
    IZarvoInterface* object = member->m_pProvider->Connect(nullptr, IID_IScanner, member->m_strHint);
    auto* scanner = dynamic_cast<IScanner*>(object);
    // A non-scanner interface is released here; the caller must lower a returned scanner's count.
    if (object && !scanner)
        --object->m_nRefCount;
    return scanner;
}

void ScanBarWidget::slotStartClicked()
{
    // The device went away since the panel was last read back.
    if (m_pScanner && CScannerEntryList::IsAway(m_pScanner)) {
        UpdateFromSource();
        return;
    }
    emit scanChosen();
    if (!m_pScanner) {
        // Each member keeps its own schedule aside and takes the group's.
        QTreeWidgetItem* row = tunablesList->currentItem();
        const CScannerEntry* group = tunablesList->EntryOfItem(row);
        // With no row or no group entry, the loop does not run and only the tool's own start
        // happens.
        for (int i = 0; row && group && i < row->childCount(); ++i) {
            CScannerEntry* member = tunablesList->EntryOfItem(row->child(i));
            IScanner* scanner = ConnectMember(member);
            if (!scanner)
                continue;
            CTimeStamp start;
            CTimeStamp stop;
            bool single = false;
            scanner->GetSchedule(&start, &stop, &single);
            // Kept aside so that slotStopClicked can restore the member's own schedule.
            member->m_nSavedStart = start.GetTicks();
            member->m_nSavedStop = stop.GetTicks();
            member->m_nSavedSingle = single ? 1 : 0;
            // The group's values go in as they are, including 0 or -1; single only when the
            // group's flag is 1.
            scanner->SetSchedule(CTimeStamp(group->m_nSavedStart), CTimeStamp(group->m_nSavedStop),
                                 group->m_nSavedSingle > 0);
            // Releases the reference ConnectMember took.
            --scanner->m_nRefCount;
        }
    }
    // The tool starts after every member has taken the group's schedule.
    m_pTool->StartScans();
    UpdateFromSource();
}

void ScanBarWidget::slotStopClicked()
{
    emit scanChosen();
    // Stops first, then restores the members' own schedules.
    m_pTool->StopScans();
    QTreeWidgetItem* row = tunablesList->currentItem();
    if (!m_pScanner && tunablesList->EntryOfItem(row)) {
        // Members get back what they kept, where they kept all of it.
        for (int i = 0; i < row->childCount(); ++i) {
            const CScannerEntry* member = tunablesList->EntryOfItem(row->child(i));
            if (!member || member->m_nSavedStart < 0 || member->m_nSavedStop < 0 || member->m_nSavedSingle < 0)
                continue;
            if (IScanner* scanner = ConnectMember(member)) {
                scanner->SetSchedule(CTimeStamp(member->m_nSavedStart), CTimeStamp(member->m_nSavedStop),
                                     member->m_nSavedSingle != 0);
                --scanner->m_nRefCount;
            }
        }
    }
    UpdateFromSource();
}

void ScanBarWidget::FocusTool()
{
    if (QWidget* widget = m_pTool->GetWidget())
        widget->setFocus();
}

void ScanBarWidget::StoreScanDirectory(const QString& file)
{
    // The folder is stored with native separators and a trailing separator: saving to
    // "/home/u/scans/a.sca" stores "/home/u/scans/".
    QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    QSettings().setValue(ScanDirectoryKey, folder);
}

void ScanBarWidget::slotSaveClicked()
{
    if (!m_pScanner)
        return;
    IScanner* scanner = m_pScanner;
    // The entry's name proposes the file name; without an entry nothing is saved.
    const CScannerEntry* entry = CScannerEntryList::Find(scanner->GetComponent(), scanner->GetName());
    if (!entry)
        return;
    const QString folder = QSettings().value(ScanDirectoryKey, QDir::homePath()).toString();
    const QString name = FileNameOf(entry->m_strName);
    // A stored folder already ends in a separator; otherwise '/' is added before the name.
    const bool joined = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator());
    const QString proposal = joined ? folder + name : folder + QLatin1Char('/') + name;

    // Detects whether the bar was deleted while the modal dialogs ran.
    QPointer<ScanBarWidget> self(this);
    // The dialog adds the extension to a name typed without one, and asks
    // before it replaces that file.
    QString path = ZarvoPrompt::Instance().SaveFileName(this, tr("Save Scan"), proposal, tr("Scan Files (*.sca)"),
                                                        nullptr, ScanSuffix);
    // The dialog let events run: the bar or its scanner may be gone.
    if (!self)
        return;
    FocusTool();
    // Case-sensitive here, unlike the check made when loading.
    if (!path.isEmpty() && QFileInfo(path).suffix() != ScanSuffix) {
        // A name completed here was not asked about by the dialog.
        path = ZarvoPrompt::CompleteSaveName(this, windowTitle(), path, ScanSuffix);
        if (!self)
            return;
    }
    // Saves only the scanner the dialog was opened for; a swapped scanner is left untouched.
    const bool stillHeld = m_pScanner == scanner;
    if (!path.isEmpty()) {
        StoreScanDirectory(path);
        if (stillHeld)
            SaveScannerToFile(scanner, path);
    }
    // Cleared also when cancelled: a declined save is not offered again.
    if (self && stillHeld && m_pScanner == scanner)
        scanner->SetSavePending(false);
}

IZarvoPrototype* ScanBarWidget::FindScanFilePrototype() const
{
    if (!m_pFramework)
        return nullptr;
    // The first prototype that offers both a scanner and a file object is used for saving and
    // loading.
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IZarvoPrototype, 1)) {
        auto* prototype = dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
        if (prototype && prototype->SupportsInterface(IID_IScanner, 1)
            && prototype->SupportsInterface(IID_IFileObject, 1))
            return prototype;
    }
    return nullptr;
}

bool ScanBarWidget::SaveScannerToFile(IScanner* scanner, const QString& path)
{
    IZarvoPrototype* prototype = FindScanFilePrototype();
    // Each save creates a new tool, connects it to the scanner by name and saves through its file
    // interface.
    IZarvoComponent* tool = prototype ? prototype->CreateTool(QString(), 0) : nullptr;
    if (!scanner || !tool)
        return false;
    tool->ConnectTo(scanner->GetComponent(), IID_IScanner, scanner->GetName());
    auto* file = dynamic_cast<IFileObject*>(tool->GetInterface(IID_IFileObject));
    if (!file)
        return false;
    // The wait cursor covers the whole save.
    CWaitCursor wait;
    return file->Save(path);
}

void ScanBarWidget::slotLoadClicked()
{
    const QString folder = QSettings().value(ScanDirectoryKey, QString()).toString();
    QPointer<ScanBarWidget> self(this);
    const QString path = ZarvoPrompt::Instance().OpenFileName(this, tr("Open Scan File"), folder + QStringLiteral("/*.sca"),
                                                              tr("Scan Files (*.sca)"));
    if (!self)
        return;
    FocusTool();
    if (path.isEmpty())
        return;
    // Case-insensitive here, so ".SCA" is accepted.
    if (!path.endsWith(QLatin1String(".sca"), Qt::CaseInsensitive)) {
        ZarvoPrompt::Warning(this, tr("Warning"), tr("Incorrect File Extension"), QMessageBox::Ok);
        return;
    }
    StoreScanDirectory(path);
    if (!m_pFramework)
        return;

    // A file that is open already is read again by its own tool.
    IZarvoComponent* fileTool = nullptr;
    // A scan file's tool is found by component name equal to the path.
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IScanner, 1))
        if (component->SupportsInterface(IID_IFileObject, 1) && component->GetName() == path) {
            fileTool = component;
            break;
        }
    if (!fileTool) {
        IZarvoPrototype* prototype = FindScanFilePrototype();
        fileTool = prototype ? prototype->CreateTool(QString(), 0) : nullptr;
    }
    auto* file = fileTool ? dynamic_cast<IFileObject*>(fileTool->GetInterface(IID_IFileObject)) : nullptr;
    if (!file)
        return;
    // Loading may run events.
    const bool loaded = file->Load(path);
    // Reading let events run: the bar, or the file's tool, may be gone.
    if (!self || !m_pFramework->GetComponents(IID_IFileObject, 1).contains(fileTool))
        return;
    if (!loaded) {
        // The tool has reported the failure.
        m_pFramework->RemoveComponent(fileTool);
        return;
    }
    // Both counts taken here are lowered at the end, after Hold has raised them for the bar.
    auto* scanner = dynamic_cast<IScanner*>(fileTool->Connect(nullptr, IID_IScanner, QString()));
    IBandManager* bandManager = scanner ? scanner->GetBandManager() : nullptr;
    Hold(scanner, bandManager);
    // The list is refreshed first, so the file's scanner has a row to select.
    m_pTool->UpdateList();
    if (scanner)
        if (QTreeWidgetItem* row = tunablesList->ItemOfEntry(
                CScannerEntryList::Find(scanner->GetComponent(), scanner->GetName())))
            tunablesList->setCurrentItem(row);
    if (scanner)
        --scanner->m_nRefCount;
    if (bandManager)
        --bandManager->m_nRefCount;
    // Resets the cached values so the panel shows the loaded scan in full.
    Refresh();
}

void ScanBarWidget::slotPrintClicked()
{
    emit print();
}

void ScanBarWidget::slotHelpClicked()
{
    ZarvoHelpClient::Instance().ShowHelp(m_pTool->GetHelpTopic());
}

void ScanBarWidget::slotZoomInClicked()
{
    // +1 zooms in and -1 zooms out; the tool does the zooming.
    emit zoom(1);
}

void ScanBarWidget::slotZoomOutClicked()
{
    emit zoom(-1);
}

void ScanBarWidget::slotCheckReceivers(bool on)
{
    m_pTool->ShowReceivers(on);
}

void ScanBarWidget::slotShowListToggled(bool hide)
{
    // A checked box hides the list.
    tunablesList->setVisible(!hide);
}

void ScanBarWidget::slotDisplayChanged(int index)
{
    // Index -1, from a cleared box, is ignored.
    if (index >= 0)
        SetFrequencyLabelMode(comboBoxDisplay->itemData(index).toInt());
}

void ScanBarWidget::slotIntervalChanged(int)
{
    // The tool follows the interval box itself, on the same signal.
}

void ScanBarWidget::showDetails(bool show)
{
    // These form the detail part of the bar that the expand button shows and hides.
    for (QWidget* control : {static_cast<QWidget*>(labelStart), static_cast<QWidget*>(dateTimeStart),
                             static_cast<QWidget*>(labelStop), static_cast<QWidget*>(dateTimeStop),
                             static_cast<QWidget*>(labelLabel), static_cast<QWidget*>(comboBoxDisplay),
                             static_cast<QWidget*>(checkBoxAttenuate), static_cast<QWidget*>(checkBoxSingleScan)})
        control->setVisible(show);
    // The button's own state picks the arrow, whoever asked.
    toolButtonExpand->setIcon(QIcon(QStringLiteral(":/Images/Resources/list_header_arrow_%1.png")
                                        .arg(toolButtonExpand->isChecked() ? "down" : "up")));
}

void ScanBarWidget::showDetails()
{
    // Follows the button's own state.
    showDetails(toolButtonExpand->isChecked());
}

// Drops from the scanner list and the Device Manager on the list's header
// take a scanner out of its group.

void ScanBarWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // No drop action unless a groupable entry is dragged.
    event->setDropAction(Qt::IgnoreAction);
    const CScannerEntry* entry = CScanGraphTunableTree::EntryOfDragData(event->mimeData());
    if (entry && entry->m_bGroupable)
        event->accept();
    else
        event->ignore();
}

void ScanBarWidget::dragMoveEvent(QDragMoveEvent* event)
{
    const CScannerEntry* entry = CScanGraphTunableTree::EntryOfDragData(event->mimeData());
    const QHeaderView* header = tunablesList->header();
    // The header rectangle in the bar's coordinates; a drop anywhere else is refused while moving.
    const QRect headerRect(header->mapTo(this, QPoint(0, 0)), header->size());
    if (entry && entry->m_bGroupable && headerRect.contains(event->position().toPoint()))
        event->accept();
    else
        event->ignore();
}

void ScanBarWidget::dropEvent(QDropEvent* event)
{
    CScannerEntry* entry = CScanGraphTunableTree::EntryOfDragData(event->mimeData());
    // Only a groupable entry that is in a group changes; other drops are accepted with no effect.
    if (entry && entry->m_bGroupable && entry->m_pGroup) {
        entry->m_pGroup = nullptr;
        // The tool is told before the entry's row is selected again.
        emit sourceChanged();
        if (QTreeWidgetItem* row = tunablesList->ItemOfEntry(entry))
            tunablesList->setCurrentItem(row);
    }
    // Accepted even when nothing changed.
    event->accept();
}
