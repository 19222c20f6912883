/*
 * Sets up the scan graph prototype: its component description, the actions that open frequency and
 * waterfall plots, and the Device Manager rows that count them. Both the menu and toolbar actions
 * and the XSummarySource row handlers go through AddPlot, which checks m_bEditingAllowed before
 * CreateTool enforces MaxPlots across every ScanGraphTool component. m_bRowRepaint is a dirty flag
 * shared by both rows: option changes and component additions and removals set it, and painting a
 * row clears it. Removing a component or resetting the scene also prunes the shared
 * CScannerEntryList, and every open plot forgets an entry before the entry is removed.
 */
#include "CScanGraphPrototype.h"

#include "CScanGraphTool.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ScanGraphResources.h"
#include "ZarvoPrompt.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <iterator>

namespace
{
// The only option SetOption acts on; every other option number is accepted without effect.
constexpr int OptionEditing = 4;
const QString FrequencyKind = QStringLiteral("frequency");
const QString WaterfallKind = QStringLiteral("waterfall");
const QString ProductTitle = QStringLiteral("Zarvo Vantrel\u2122 Software");
}

CScanGraphPrototype::CScanGraphPrototype()
{
    // Called before the icons below, which are read from ':/' resource paths.
    InitScanGraphResources();
    m_strDisplayName = tr("Frequency Plot");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    SetProgramVersion();
    m_description.m_nSortOrder = 2100;
    m_description.m_nHelpTopic = 505;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 220;
    m_description.m_nSizeHintHeight = 100;
    m_description.m_nMinWidth = 625;
    m_description.m_nMinHeight = 300;
    m_description.m_nMaxWidth = 2000;
    m_description.m_nMaxHeight = 2000;
    const quint8 flags[] = {1, 0, 0, 1, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    m_toolAccepts.append(IID_IScanner);
    // The map stores the address of the member m_xSummarySource, which stays valid as long as the
    // prototype lives.
    m_providedInterfaces.insert(IID_ISummarySource, &m_xSummarySource);

    const QIcon icon(QStringLiteral(":/Images/Resources/bitmap_freq.png"));
    // Each action is parented to this object, so Qt deletes it together with the prototype.
    m_pFrequencyMenu = new QAction(icon, tr("Add Frequency Plot"), this);
    m_pFrequencyMenu->setStatusTip(tr("Add Frequency Plot"));
    m_pFrequencyToolBar = new QAction(icon, tr("Frequency Plot"), this);
    m_pFrequencyToolBar->setToolTip(tr("Add Frequency Plot"));
    m_pWaterfallMenu = new QAction(icon, tr("Add Waterfall Plot"), this);
    m_pWaterfallMenu->setStatusTip(tr("Add Waterfall Plot"));
    m_pWaterfallToolBar = new QAction(icon, tr("Waterfall Plot"), this);
    m_pWaterfallToolBar->setToolTip(tr("Add Waterfall Plot"));
    // The menu and toolbar actions of one kind share a slot, so both open the same kind of plot.
    for (QAction* action : {m_pFrequencyMenu, m_pFrequencyToolBar})
        connect(action, &QAction::triggered, this, &CScanGraphPrototype::slotAddFrequencyPlot);
    for (QAction* action : {m_pWaterfallMenu, m_pWaterfallToolBar})
        connect(action, &QAction::triggered, this, &CScanGraphPrototype::slotAddWaterfallPlot);
    m_menuInfo.append(CMenuInfo(QStringLiteral("&View"), m_pFrequencyMenu, m_pFrequencyToolBar));
    m_menuInfo.append(CMenuInfo(QStringLiteral("&View"), m_pWaterfallMenu, m_pWaterfallToolBar));
}

CScanGraphPrototype::~CScanGraphPrototype() = default;

void CScanGraphPrototype::slotAddFrequencyPlot()
{
    // Row 0 is the frequency kind; location 1 is the same one a row double click uses, while a
    // drop uses 2.
    AddPlot(0, 1);
}

void CScanGraphPrototype::slotAddWaterfallPlot()
{
    AddPlot(1, 1);
}

bool CScanGraphPrototype::AddPlot(int row, int location)
{
    if (!m_bEditingAllowed)
        return false;
    // Row 0 picks the frequency kind and any other row the waterfall kind; the result is false
    // both when editing is off and when CreateTool refuses.
    return CreateTool(row == 0 ? FrequencyKind : WaterfallKind, location) != nullptr;
}

QList<IZarvoComponent*> CScanGraphPrototype::Plots() const
{
    return m_pFramework ? m_pFramework->GetComponents(CLSID_ScanGraphTool, 3) : QList<IZarvoComponent*>();
}

int CScanGraphPrototype::CountPlots(const QString& kind) const
{
    const QList<IZarvoComponent*> plots = Plots();
    return int(std::count_if(plots.begin(), plots.end(), [&kind](IZarvoComponent* plot) {
        // The name is matched case-insensitively, so a plot named "Frequency" counts toward the
        // frequency kind.
        return plot->GetName().compare(kind, Qt::CaseInsensitive) == 0;
    }));
}

IZarvoComponent* CScanGraphPrototype::CreateTool(const QString& name, int location)
{
    if (!m_pFramework)
        return nullptr;
    // The limit counts both kinds together: 5 frequency plots and 3 waterfall plots make 8, and a
    // ninth plot of either kind is refused with the warning.
    if (Plots().size() < MaxPlots)
        return m_pFramework->CreateComponent(CLSID_ScanGraphTool, name, location);
    ZarvoPrompt::Warning(m_pFramework->GetMainWindow(), tr("Warning"),
                         tr("A maximum of %1 scan graphs (Frequency or Waterfall plots) can be displayed at once.")
                             .arg(MaxPlots),
                         QMessageBox::Ok);
    return nullptr;
}

bool CScanGraphPrototype::SetOption(int option, int value, int)
{
    if (option != OptionEditing)
        return true;
    // Leaving editing (a value of 0 or below) is refused while any plot is open; with no plots
    // open it turns editing off.
    if (value < 1 && !Plots().isEmpty()) {
        ZarvoPrompt::Warning(m_pFramework ? m_pFramework->GetMainWindow() : nullptr, ProductTitle,
                             tr("Please close all scanning tools before going to Monitor Only Mode"), QMessageBox::Ok);
        return false;
    }
    m_bEditingAllowed = value > 0;
    // The rows are drawn in disabled colours when editing is off, so they must be repainted.
    m_bRowRepaint = true;
    for (QAction* action : {m_pFrequencyMenu, m_pFrequencyToolBar, m_pWaterfallMenu, m_pWaterfallToolBar})
        action->setEnabled(m_bEditingAllowed);
    return true;
}

void CScanGraphPrototype::ComponentAdded(IZarvoComponent*)
{
    // The plot counts shown in the rows change, so both rows are marked for repaint.
    m_bRowRepaint = true;
}

void CScanGraphPrototype::DeleteEntries(const QVector<CScannerEntry*>& entries)
{
    // Every plot forgets the entries before Remove runs, so no plot's list still refers to an
    // entry taken from the shared list.
    for (IZarvoComponent* plot : Plots())
        if (auto* tool = qobject_cast<CScanGraphTool*>(plot->GetWidget()))
            for (CScannerEntry* entry : entries)
                tool->ForgetEntry(entry);
    for (CScannerEntry* entry : entries)
        CScannerEntryList::Remove(entry);
}

void CScanGraphPrototype::ComponentRemoved(IZarvoComponent* component)
{
    m_bRowRepaint = true;
    // An entry must not outlive its provider: a later component at the same
    // address would inherit it, and it would still count in its group.
    QVector<CScannerEntry*> orphans;
    // Matches are collected first and deleted afterwards, so the shared list is not changed while
    // it is iterated; a null component matches nothing.
    for (CScannerEntry* entry : CScannerEntryList::Entries())
        if (component && entry->m_pProvider == component)
            orphans.append(entry);
    DeleteEntries(orphans);
}

void CScanGraphPrototype::ResetScene()
{
    for (IZarvoComponent* plot : Plots())
        if (auto* tool = qobject_cast<CScanGraphTool*>(plot->GetWidget()))
            for (CScannerEntry* entry : QVector<CScannerEntry*>(CScannerEntryList::Entries()))
                tool->ForgetEntry(entry);
    CScannerEntryList::Clear();
}

void CScanGraphPrototype::SceneLoaded()
{
    const QList<IZarvoComponent*> plots = Plots();
    // Acts only when a scene loads in monitor-only mode, with plots open and a framework present.
    if (m_bEditingAllowed || plots.isEmpty() || !m_pFramework)
        return;
    ZarvoPrompt::Warning(m_pFramework->GetMainWindow(), ProductTitle,
                         tr("The scene has been loaded in Monitor Only Mode\nAll Scanning tools will be closed."),
                         QMessageBox::Ok);
    // The box let events run: remove only the plots still there.
    for (IZarvoComponent* plot : plots)
        if (Plots().contains(plot))
            m_pFramework->RemoveComponent(plot);
}

void CScanGraphPrototype::AddComponentInfo(CComponentInfo& info)
{
    // The keys are FrequencyKind and WaterfallKind, the same names that CreateTool and CountPlots
    // use.
    info.m_itemKeys.append(FrequencyKind);
    info.m_itemTexts.append(tr("Frequency Plot"));
    info.m_itemKeys.append(WaterfallKind);
    info.m_itemTexts.append(tr("Waterfall Plot"));
}

IZarvoInterface* CScanGraphPrototype::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    if (iid != IID_ISummarySource)
        return nullptr;
    // Each successful connect raises the count once; any other interface id gets null and leaves
    // the count unchanged.
    ++m_xSummarySource.m_nRefCount;
    return &m_xSummarySource;
}

// The Device Manager rows.

IZarvoComponent* CScanGraphPrototype::XSummarySource::GetComponent()
{
    // The component behind the rows is the owning prototype's component, not this nested object.
    return m_pOwner->GetComponentInterface();
}

GUID CScanGraphPrototype::XSummarySource::GetInterfaceId()
{
    return IID_ISummarySource;
}

CSummaryRowInfo CScanGraphPrototype::XSummarySource::GetRowInfo(int row)
{
    CSummaryRowInfo info;
    // Rows other than 0 and 1 get a default-constructed info.
    if (row != 0 && row != 1)
        return info;
    info.m_bVisible = true;
    info.m_nWidth = 320;
    info.m_nHeight = 23;
    info.m_strCategory = QStringLiteral("Tools");
    info.m_nCategoryOrder = 900;
    info.m_strSortKey = QString();
    info.m_bDraggable = true;
    info.m_nFlyoutState = 0;
    info.m_bUserSortable = false;
    return info;
}

bool CScanGraphPrototype::XSummarySource::NeedsRepaint(int)
{
    // Both rows read one flag, and painting either row clears it, so a row asked after the other
    // was painted sees false until the next change.
    return m_pOwner->m_bRowRepaint;
}

int CScanGraphPrototype::XSummarySource::PaintRow(int row, QPainter* painter, const QColor*)
{
    if ((row != 0 && row != 1) || !painter)
        return -1;
    const QString title = row == 0 ? CScanGraphPrototype::tr("Frequency Plot") : CScanGraphPrototype::tr("Waterfall Plot");
    // For example, 0 plots leave the count text empty, 1 gives "1 Tool" and 3 give "3 Tools".
    const int count = m_pOwner->CountPlots(row == 0 ? FrequencyKind : WaterfallKind);
    QString countText;
    if (count == 1)
        countText = CScanGraphPrototype::tr("1 Tool");
    else if (count > 1)
        countText = CScanGraphPrototype::tr("%1 Tools").arg(count);

    // save and restore keep the caller's pen unchanged for whatever it paints next.
    painter->save();
    // The disabled colour group greys the text while monitor-only mode is on.
    const QPalette::ColorGroup group = m_pOwner->m_bEditingAllowed ? QPalette::Active : QPalette::Disabled;
    painter->setPen(QApplication::palette().color(group, QPalette::WindowText));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The title starts at x 2 and the count at x 120, both inside the 23-pixel row height given by
    // GetRowInfo.
    painter->drawText(QRect(2, 2, 320, 21), flags, title);
    painter->drawText(QRect(120, 2, 320, 21), flags, countText);
    painter->restore();
    // After this, NeedsRepaint answers false until an option change or a component change sets the
    // flag again.
    m_pOwner->m_bRowRepaint = false;
    return 0;
}

bool CScanGraphPrototype::XSummarySource::RowDoubleClicked(int row)
{
    // True means only that a plot was requested; the plot limit can still refuse it inside
    // CreateTool.
    if ((row != 0 && row != 1) || !m_pOwner->m_bEditingAllowed)
        return false;
    m_pOwner->AddPlot(row, 1);
    return true;
}

int CScanGraphPrototype::XSummarySource::RowDroppedOnWorkspace(int row)
{
    // A dropped row opens its plot at location 2; AddPlot checks editing itself, and 0 is returned
    // either way.
    if (row == 0 || row == 1)
        m_pOwner->AddPlot(row, 2);
    return 0;
}

int CScanGraphPrototype::XSummarySource::GetColumnTexts(int, QStringList* headings, QVector<int>* headingX,
                                                        QVector<int>* separatorX)
{
    // There are no columns: each list that was passed is emptied, and null pointers are skipped.
    if (headings)
        headings->clear();
    if (headingX)
        headingX->clear();
    if (separatorX)
        separatorX->clear();
    return 0;
}
