/*
 * Wraps a CSummaryList as a framework tool. The constructor fills the tool's component description
 * and places the list in a margin-free layout. Initialize gives the list every component the
 * framework reports for IID_ISummarySource, then registers a timer whose ticks call the list's
 * Refresh. ComponentAdded and ComponentRemoved keep the list's sources current, and the printing
 * calls go to the list's report. Shutdown takes the timer back with interval 0.
 */
#include "CSummaryTool.h"

#include "CSummaryList.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ZarvoVersion.h"

#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace
{
// The refresh interval used when the "Summary Timer Interval" setting is absent.
constexpr int DefaultInterval = 250;
// Timer kind: the interval scaled by the software timer multiplier.
constexpr int SoftwareTimer = 1;
}

CSummaryTool::CSummaryTool(QWidget* parent)
    : CToolControl(parent)
{
    m_strDisplayName = tr("Device Manager");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = CLSID_SummaryTool;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    const ZarvoVersion version;
    // Major and minor are fixed at 1.0; the last two parts come from ZarvoVersion.
    m_description.m_version[0] = 1;
    m_description.m_version[1] = 0;
    m_description.m_version[2] = version.GetPart(2);
    m_description.m_version[3] = version.GetPart(3);
    m_description.m_nSortOrder = 200;
    m_description.m_nHelpTopic = 521;
    m_description.m_nSizeHintWidth = 368;
    m_description.m_nSizeHintHeight = 400;
    m_description.m_nMinWidth = 100;
    m_description.m_nMinHeight = 100;
    m_description.m_nMaxWidth = 400;
    m_description.m_nMaxHeight = 800;
    const quint8 flags[] = {1, 1, 1, 1, 0, 1, 0};
    // Copies seven entries, so m_windowFlags must hold at least seven.
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 1;
    m_description.m_placement[CComponentDescription::PlacementAllowedAreas] = 19;
    m_description.m_placement[CComponentDescription::PlacementInitialArea] = 1;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Parented to the tool, so Qt deletes the list with it.
    m_pList = new CSummaryList(this);
    layout->addWidget(m_pList);
}

bool CSummaryTool::Initialize(const QString&)
{
    // Without a framework no sources are added and no timer is set, yet initialization still
    // succeeds.
    if (!m_pFramework)
        return true;
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_ISummarySource, 1))
        m_pList->AddSource(component);
    m_nInterval = QSettings().value(QStringLiteral("Summary Timer Interval"), DefaultInterval).toInt();
    // Shutdown passes 0 with the same component and timer kind to stop the ticks.
    m_pFramework->SetTimerClient(GetComponentInterface(), m_nInterval, SoftwareTimer);
    // Colours the list by the current mode from the start.
    SetMode(IsLive());
    return true;
}

void CSummaryTool::Shutdown()
{
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, SoftwareTimer);
}

bool CSummaryTool::SetOption(int, int, int)
{
    return true;
}

int CSummaryTool::GetInitializationSteps(const QString&)
{
    return 0;
}

void CSummaryTool::ComponentAdded(IZarvoComponent* component)
{
    m_pList->AddSource(component);
}

void CSummaryTool::ComponentRemoved(IZarvoComponent* component)
{
    m_pList->RemoveSource(component);
}

void CSummaryTool::TimerTick()
{
    // Every tick refreshes all rows.
    m_pList->Refresh();
}

void CSummaryTool::SetMode(bool live)
{
    m_pList->SetLive(live);
}

void CSummaryTool::PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount)
{
    // The list builds the report and gives back its page count.
    m_pList->PrepareReport(page, xScale, yScale, pageCount);
}

bool CSummaryTool::PrintPage(QPainter* painter, int page)
{
    return m_pList->PrintReportPage(painter, page);
}

void CSummaryTool::EndPrinting(QPrinter*, QPainter*)
{
}
