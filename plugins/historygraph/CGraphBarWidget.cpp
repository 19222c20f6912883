/*
 * Control bar of a history graph. It holds one counted reference to the current history source,
 * shows that source's time window, recording state and auto-logging in its controls, and writes
 * the user's edits back through SetTimeWindow. UpdateControls is where the controls get their
 * state; it disconnects the time-edit handlers while it sets times so that its own writes do not
 * come back as edits. Load and Save go through a history-file tool made by the first prototype
 * that offers both IHistorySource and IFileObject. The source's m_nRefCount is changed by hand in
 * SetSource, DropComponent, the destructor and ShowFileSource, and these must stay balanced.
 */
#include "CGraphBarWidget.h"

#include "CHistoryGraphPrototype.h"
#include "CHistoryGraphTool.h"
#include "CTimeStamp.h"
#include "CTunableListBox.h"
#include "IFileObject.h"
#include "IHistorySource.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"
#include "ui_GraphBarWidget.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalBlocker>

namespace
{
const char* const AutoLoggingKey = "RF Auto Logging";
const char* const HistoryDirectoryKey = "History Directory";
const char* const HistoryFilter = "History Files (*.his)";
// The shortest gap slotTimeChanged allows between start and stop: 60000 × 10000 = 600,000,000
// ticks.
constexpr qint64 OneMinuteTicks = 60000LL * 10000;

qint64 Ticks(const QDateTime& dateTime)
{
    CTimeStamp stamp;
    stamp.FromDateTime(dateTime);
    return stamp.GetTicks();
}

// A checked edit's time, its seconds set to 1; an unchecked edit's is 0.
qint64 EditTicks(const ZarvoDateTimeEdit* edit)
{
    if (!edit->isChecked())
        return 0;
    QDateTime dateTime = edit->dateTime();
    const QTime time = dateTime.time();
    // For example, 14:05:37 becomes 14:05:01.
    dateTime.setTime(QTime(time.hour(), time.minute(), 1));
    return Ticks(dateTime);
}
}

CGraphBarWidget::CGraphBarWidget(CHistoryGraphTool* tool, IZarvoFramework* framework, CTunableListBox* list,
                                 CGenericGraphCtrl* graphCtrl)
    : QWidget(tool)
    , m_ui(std::make_unique<Ui::GraphBarWidget>())
    , m_pFramework(framework)
    , m_pTool(tool)
    , m_pGraphCtrl(graphCtrl)
    , m_pList(list)
{
    m_ui->setupUi(this);
    m_ui->dateTimeStart->setUnspecifiedText(tr("Immediately"));
    m_ui->dateTimeStop->setUnspecifiedText(tr("Never"));
    // The help button is given exactly the save button's size.
    const QSize saveSize = m_ui->buttonSave->sizeHint();
    m_ui->buttonHelp->setMinimumSize(saveSize);
    m_ui->buttonHelp->setMaximumSize(saveSize);

    ConnectTimeEdits(true);
    connect(m_ui->comboInterval, qOverload<int>(&QComboBox::activated), this, &CGraphBarWidget::slotIntervalChanged);
    connect(m_ui->buttonMark, &QPushButton::clicked, this, &CGraphBarWidget::slotButtonMarkClicked);
    connect(m_ui->buttonStart, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonStartClicked);
    connect(m_ui->buttonStop, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonStopClicked);
    connect(m_ui->buttonLoad, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonLoadClicked);
    connect(m_ui->buttonPrint, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonPrintClicked);
    connect(m_ui->buttonSave, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonSaveClicked);
    connect(m_ui->buttonZoomOut, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonZoomOutClicked);
    connect(m_ui->buttonZoomIn, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonZoomInClicked);
    connect(m_ui->buttonHelp, &QToolButton::clicked, this, &CGraphBarWidget::slotButtonHelpClicked);
    connect(m_ui->checkAutoLogging, &QCheckBox::toggled, this, &CGraphBarWidget::slotAutoLoggingToggled);
    connect(m_ui->checkShow, &QCheckBox::toggled, this, &CGraphBarWidget::slotShowListToggled);

    if (m_pList) {
        QPalette palette = m_pList->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_pList->setPalette(palette);
        m_pList->setAutoFillBackground(true);
    }

    // Each item carries its duration in seconds as data, and 0 stands for "Use Stop Time".
    // UpdateControls and slotIntervalChanged rely on these values.
    const struct
    {
        const char* text;
        int seconds;
    } durations[] = {{"Use Stop Time", 0}, {"1 minute", 60},    {"5 minutes", 300}, {"10 minutes", 600},
                     {"30 minutes", 1800}, {"1 hour", 3600},    {"2 hours", 7200},  {"4 hours", 14400},
                     {"24 hours", 86400}};
    for (const auto& duration : durations)
        m_ui->comboInterval->addItem(tr(duration.text), duration.seconds);
    m_ui->comboInterval->setCurrentIndex(0);

    // Blocked so that restoring the stored setting does not run slotAutoLoggingToggled, which
    // would write the setting back and broadcast a change.
    const QSignalBlocker blocker(m_ui->checkAutoLogging);
    m_ui->checkAutoLogging->setChecked(QSettings().value(AutoLoggingKey, false).toBool());
    // No source is set yet, so this disables the recording controls.
    UpdateControls();
}

CGraphBarWidget::~CGraphBarWidget()
{
    // Gives back the reference SetSource took.
    if (m_pSource)
        --m_pSource->m_nRefCount;
}

void CGraphBarWidget::ConnectTimeEdits(bool on)
{
    if (on) {
        connect(m_ui->dateTimeStart, &QDateTimeEdit::dateTimeChanged, this, &CGraphBarWidget::slotStartTimeChanged);
        connect(m_ui->dateTimeStop, &QDateTimeEdit::dateTimeChanged, this, &CGraphBarWidget::slotStopTimeChanged);
    } else {
        disconnect(m_ui->dateTimeStart, &QDateTimeEdit::dateTimeChanged, this, &CGraphBarWidget::slotStartTimeChanged);
        disconnect(m_ui->dateTimeStop, &QDateTimeEdit::dateTimeChanged, this, &CGraphBarWidget::slotStopTimeChanged);
    }
}

void CGraphBarWidget::SetSource(IHistorySource* source)
{
    // The old source is released before the new one is counted, so setting the same source again
    // leaves its count unchanged.
    if (m_pSource)
        --m_pSource->m_nRefCount;
    m_pSource = source;
    if (m_pSource)
        ++m_pSource->m_nRefCount;
    UpdateControls();
}

void CGraphBarWidget::DropComponent(IZarvoComponent* component)
{
    // Called when a component goes away; the reference is released without refreshing the
    // controls.
    if (m_pSource && m_pSource->GetComponent() == component) {
        --m_pSource->m_nRefCount;
        m_pSource = nullptr;
    }
}

void CGraphBarWidget::SetEditTime(ZarvoDateTimeEdit* edit, qint64 ticks)
{
    // Zero ticks shows the unspecified value, which the edits display as "Immediately" or "Never".
    // The edit is set only when the value differs, so no needless dateTimeChanged is raised.
    const QDateTime dateTime = ticks ? CTimeStamp(ticks).ToDateTime(false) : UnspecifiedDateTime();
    if (edit->dateTime() != dateTime)
        edit->setDateTime(dateTime);
}

void CGraphBarWidget::UpdateControls()
{
    Ui::GraphBarWidget& ui = *m_ui;
    // With no source only Load, Help and the list toggle stay usable.
    if (!m_pSource) {
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 ui.dateTimeStart, ui.dateTimeStop, ui.comboInterval, ui.buttonMark, ui.buttonStart, ui.buttonStop,
                 ui.buttonPrint, ui.buttonSave, ui.buttonZoomOut, ui.buttonZoomIn, ui.checkAutoLogging})
            widget->setEnabled(false);
        return;
    }
    CTimeStamp start;
    CTimeStamp stop;
    int duration = 0;
    m_pSource->GetTimeWindow(&start, &stop, &duration);

    // While disconnected, setting the times cannot call slotTimeChanged and write the window back
    // to the source.
    ConnectTimeEdits(false);
    // A field that has focus is not overwritten while the user edits it.
    if (!ui.dateTimeStart->hasFocus())
        SetEditTime(ui.dateTimeStart, start.GetTicks());
    if (!ui.dateTimeStop->hasFocus())
        SetEditTime(ui.dateTimeStop, stop.GetTicks());
    ConnectTimeEdits(true);

    if (!ui.comboInterval->hasFocus()) {
        const QSignalBlocker blocker(ui.comboInterval);
        // A duration that matches none of the items leaves the combo as it is.
        const int index = ui.comboInterval->findData(duration);
        if (index >= 0 && index != ui.comboInterval->currentIndex())
            ui.comboInterval->setCurrentIndex(index);
    }

    ui.buttonMark->setEnabled(m_pTool && m_pTool->CanMark());
    for (QWidget* widget : std::initializer_list<QWidget*>{ui.buttonPrint, ui.buttonSave, ui.buttonZoomOut, ui.buttonZoomIn})
        widget->setEnabled(true);

    const int state = m_pSource->GetRecordingState();
    const bool live = m_pFramework && m_pFramework->IsLive();
    // Start, the time edits and the interval can be used only while the source is stopped and the
    // framework is live.
    const bool canStart = state == HistoryStopped && live;
    for (QWidget* widget : std::initializer_list<QWidget*>{ui.buttonStart, ui.dateTimeStart, ui.dateTimeStop, ui.comboInterval})
        widget->setEnabled(canStart);
    ui.buttonStop->setEnabled(state == HistoryRecording);

    // A change made here acts like a click: the setting follows the source.
    const bool autoLogging =
        state == HistoryFileData ? QSettings().value(AutoLoggingKey, false).toBool() : state == HistoryAutoLogging;
    // Not blocked, so a change emits toggled and runs slotAutoLoggingToggled. For file data the
    // stored setting is shown again, so no toggle happens.
    ui.checkAutoLogging->setChecked(autoLogging);
    ui.checkAutoLogging->setEnabled(live);
}

void CGraphBarWidget::slotIntervalChanged(int index)
{
    if (!m_pSource)
        return;
    const int seconds = m_ui->comboInterval->itemData(index).toInt();
    CTimeStamp start;
    CTimeStamp stop;
    int duration = 0;
    m_pSource->GetTimeWindow(&start, &stop, &duration);
    // Picking the duration already in use changes nothing.
    if (seconds == duration)
        return;
    // A duration and a stop time exclude each other.
    if (seconds != 0)
        stop = CTimeStamp();
    // For example, choosing "5 minutes" sends the same start, an empty stop and 300; choosing "Use
    // Stop Time" sends 0 and keeps the stop time.
    m_pSource->SetTimeWindow(&start, &stop, seconds);
}

void CGraphBarWidget::slotStartTimeChanged() { slotTimeChanged(true); }
void CGraphBarWidget::slotStopTimeChanged() { slotTimeChanged(false); }

void CGraphBarWidget::slotTimeChanged(bool startChanged)
{
    if (!m_pSource)
        return;
    CTimeStamp readStart;
    CTimeStamp readStop;
    int duration = 0;
    m_pSource->GetTimeWindow(&readStart, &readStop, &duration);

    // Both edits are read, whichever one changed, and an unchecked edit reads as 0.
    qint64 start = EditTicks(m_ui->dateTimeStart);
    qint64 stop = EditTicks(m_ui->dateTimeStop);
    const qint64 now = CTimeStamp::Now().GetTicks();
    // Times in the past are moved up to now.
    if (start != 0 && start < now)
        start = now;
    if (stop != 0 && stop < now)
        stop = now;
    // For example, with start at 10:00:01 and stop at 10:00:31, a start edit clears the stop to
    // "Never", while a stop edit moves the stop to 10:01:01.
    if (start != 0 && stop != 0 && stop - start < OneMinuteTicks)
        stop = startChanged ? 0 : start + OneMinuteTicks;

    // The corrected times are written back with the handlers disconnected, so this slot does not
    // run again.
    ConnectTimeEdits(false);
    SetEditTime(m_ui->dateTimeStart, start);
    SetEditTime(m_ui->dateTimeStop, stop);
    ConnectTimeEdits(true);

    // A stop time means "Use Stop Time"; without one the duration stays.
    const int newDuration = stop != 0 ? 0 : duration;
    const CTimeStamp newStart(start);
    const CTimeStamp newStop(stop);
    m_pSource->SetTimeWindow(&newStart, &newStop, newDuration);
    // A stop time forces the duration to 0, and the refresh makes the combo show "Use Stop Time".
    if (newDuration != duration)
        UpdateControls();
}

void CGraphBarWidget::slotButtonMarkClicked()
{
    if (m_pSource)
        emit markGraph();
}

void CGraphBarWidget::slotButtonStartClicked()
{
    // Acts on the tool's current source, which is not necessarily the one held in m_pSource, then
    // redraws the graph and refreshes the controls.
    if (IHistorySource* current = m_pTool ? m_pTool->CurrentSource() : nullptr) {
        current->StartRecording();
        m_pTool->UpdateGraph(true);
    }
    UpdateControls();
}

void CGraphBarWidget::slotButtonStopClicked()
{
    if (IHistorySource* current = m_pTool ? m_pTool->CurrentSource() : nullptr) {
        current->StopRecording();
        m_pTool->UpdateGraph(true);
    }
    UpdateControls();
}

void CGraphBarWidget::slotButtonPrintClicked() { emit print(); }
void CGraphBarWidget::slotButtonZoomOutClicked() { emit zoom(-1); }
void CGraphBarWidget::slotButtonZoomInClicked() { emit zoom(1); }

void CGraphBarWidget::slotButtonHelpClicked()
{
    ZarvoHelpClient::Instance().ShowHelp(CHistoryGraphTool::HelpTopic);
}

void CGraphBarWidget::slotAutoLoggingToggled(bool on)
{
    // The setting is stored before the change is broadcast and the prototype's action is
    // refreshed.
    QSettings().setValue(AutoLoggingKey, on);
    if (m_pSource && m_pFramework)
        m_pFramework->BroadcastComponentChanged(m_pSource->GetComponent());
    if (CHistoryGraphPrototype* prototype = CHistoryGraphPrototype::Instance())
        prototype->RefreshAutoLoggingAction();
}

void CGraphBarWidget::slotShowListToggled(bool checked)
{
    emit showListToggled(!checked);
    emit updateGraph();
}

IZarvoComponent* CGraphBarWidget::FindHistoryFilePrototype()
{
    if (!m_pFramework)
        return nullptr;
    // Returns the first prototype whose tools offer both interfaces at version 1, or null.
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IZarvoPrototype, 1)) {
        auto* prototype = dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
        if (prototype && prototype->SupportsInterface(IID_IHistorySource, 1)
            && prototype->SupportsInterface(IID_IFileObject, 1))
            return component;
    }
    return nullptr;
}

void CGraphBarWidget::ShowFileSource(IZarvoComponent* fileTool, bool hold)
{
    // A tool that yields no source is left as it is, and no graph update is emitted.
    auto* source = dynamic_cast<IHistorySource*>(fileTool->Connect(nullptr, IID_IHistorySource, QString()));
    if (!source)
        return;
    // With hold the widget keeps the source through SetSource; the decrement at the end removes
    // one reference again.
    if (hold)
        SetSource(source);
    emit updateGraph();
    if (m_pList) {
        // The entry is looked up by the source's name and component. The list selection is moved
        // with its signals blocked, so the list does not report the change a second time after
        // sourceChanged.
        const int row = m_pList->IndexOf(source->GetName(), source->GetComponent());
        if (row >= 0) {
            TunableListEntry entry = m_pList->GetEntries().at(row);
            emit sourceChanged(&entry);
            const QSignalBlocker blocker(m_pList);
            m_pList->setCurrentRow(row);
        }
    }
    --source->m_nRefCount;
}

void CGraphBarWidget::slotButtonLoadClicked()
{
    QSettings settings;
    const QString directory = settings.value(HistoryDirectoryKey, QDir::homePath()).toString();
    const QString fileName =
        ZarvoPrompt::Instance().OpenFileName(this, tr("Open History File"), directory, tr(HistoryFilter));
    // Focus goes back to the tool after the dialog, whether or not a file was chosen.
    if (m_pTool)
        m_pTool->setFocus();
    if (fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    // The suffix must be exactly "his"; any other suffix, or none, gets a warning.
    if (info.suffix() != QLatin1String("his")) {
        ZarvoPrompt::Warning(this, tr("Warning"), tr("Incorrect File Extension."), QMessageBox::Ok);
        return;
    }
    settings.setValue(HistoryDirectoryKey, info.absolutePath());
    if (!m_pFramework)
        return;

    // A file already open is read again in its own tool.
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IHistorySource, 1)) {
        if (!component->SupportsInterface(IID_IFileObject, 1) || component->GetName() != fileName)
            continue;
        auto* file = dynamic_cast<IFileObject*>(component->GetInterface(IID_IFileObject));
        if (!file || !file->Load(fileName))
            m_pFramework->RemoveComponent(component);
        else
            ShowFileSource(component, false);
        return;
    }

    IZarvoComponent* prototypeComponent = FindHistoryFilePrototype();
    if (!prototypeComponent) {
        qDebug() << "No HistoryFile prototype found!";
        return;
    }
    auto* prototype = dynamic_cast<IZarvoPrototype*>(prototypeComponent->GetInterface(IID_IZarvoPrototype));
    IZarvoComponent* tool = prototype->CreateTool(QString(), 0);
    if (!tool)
        return;
    auto* file = dynamic_cast<IFileObject*>(tool->GetInterface(IID_IFileObject));
    // A new tool whose load fails is removed again rather than left empty in the framework.
    if (!file || !file->Load(fileName)) {
        m_pFramework->RemoveComponent(tool);
        return;
    }
    // A newly loaded file becomes the held source.
    ShowFileSource(tool, true);
}

void CGraphBarWidget::slotButtonSaveClicked()
{
    QSettings settings;
    const QString directory = settings.value(HistoryDirectoryKey).toString();
    QString fileName = ZarvoPrompt::Instance().SaveFileName(this, tr("Save History File"),
                                                            directory + QStringLiteral("/*.his"), tr(HistoryFilter));
    if (m_pTool)
        m_pTool->setFocus();
    if (fileName.isEmpty())
        return;
    const QString suffix = QFileInfo(fileName).suffix();
    // An empty suffix is allowed and ".his" is added below, so "log" is saved as "log.his"; any
    // suffix other than "his" gets a warning.
    if (!suffix.isEmpty() && suffix != QLatin1String("his")) {
        ZarvoPrompt::Warning(this, tr("Warning"), tr("Incorrect File Extension."), QMessageBox::Ok);
        return;
    }
    if (!fileName.endsWith(QLatin1String(".his"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".his");
    settings.setValue(HistoryDirectoryKey, QFileInfo(fileName).absolutePath());

    IZarvoComponent* prototypeComponent = FindHistoryFilePrototype();
    if (!prototypeComponent)
        return;
    auto* prototype = dynamic_cast<IZarvoPrototype*>(prototypeComponent->GetInterface(IID_IZarvoPrototype));
    IZarvoComponent* tool = prototype->CreateTool(QString(), 0);
    if (!tool || !m_pSource)
        return;
    // The new tool connects to the held source and writes it out through its IFileObject.
    if (tool->ConnectTo(m_pSource->GetComponent(), IID_IHistorySource, m_pSource->GetName()))
        if (auto* file = dynamic_cast<IFileObject*>(tool->GetInterface(IID_IFileObject)))
            file->Save(fileName);
}
