/*
 * Builds the "RF History Plot" prototype: its component description, the View menu and tool bar
 * actions that open plots, and a checkable Devices menu action for RF auto logging that is stored
 * under a QSettings key. Every path that opens a plot goes through OpenPlot and then CreateTool,
 * which refuses and warns once MaxPlots plot components exist. The nested XSummarySource serves
 * one Device Manager row showing the plot count. ComponentAdded and ComponentRemoved set
 * m_bRowRepaint when a plot opens or closes, and PaintRow clears it.
 */
#include "CHistoryGraphPrototype.h"

#include "CHistoryGraphTool.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ZarvoPrompt.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <iterator>

namespace
{
const char* const AutoLoggingKey = "RF Auto Logging";
// Set by each constructor. The destructor clears it only while it still points at that object, so
// destroying an older prototype never unsets a newer one.
CHistoryGraphPrototype* s_pInstance = nullptr;
}

CHistoryGraphPrototype::CHistoryGraphPrototype()
{
    s_pInstance = this;
    m_strDisplayName = QStringLiteral("RF History Plot");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    SetProgramVersion();
    m_description.m_nSortOrder = 1100;
    m_description.m_nHelpTopic = CHistoryGraphTool::HelpTopic;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    m_description.m_classId = CLSID_HistoryGraphPrototype;

    m_toolAccepts = {IID_IHistorySource};
    // Registers the row interface that Connect hands out for IID_ISummarySource.
    m_providedInterfaces.insert(IID_ISummarySource, &m_xSummarySource);

    const QIcon icon(QStringLiteral(":/Images/Resources/bitmap_history.png"));
    m_pPlotAction = new QAction(icon, tr("Add RF History Plot"), this);
    m_pPlotAction->setStatusTip(tr("Add RF History Plot"));
    connect(m_pPlotAction, &QAction::triggered, this, &CHistoryGraphPrototype::slotOnAction);
    m_pPlotToolBarAction = new QAction(icon, tr("RF History Plot"), this);
    m_pPlotToolBarAction->setToolTip(tr("Add RF History Plot"));
    connect(m_pPlotToolBarAction, &QAction::triggered, this, &CHistoryGraphPrototype::slotOnAction);
    m_pAutoLoggingAction = new QAction(tr("Auto RF History Logging"), this);
    m_pAutoLoggingAction->setStatusTip(tr("Auto RF History Logging"));
    m_pAutoLoggingAction->setCheckable(true);
    // The check follows the stored setting, but the action stays disabled until SetMode reports
    // live mode.
    m_pAutoLoggingAction->setChecked(QSettings().value(AutoLoggingKey, false).toBool());
    m_pAutoLoggingAction->setEnabled(false);
    // qOverload selects the bool slot, because a no-argument SetRFAutoLogging exists too.
    connect(m_pAutoLoggingAction, &QAction::toggled, this, qOverload<bool>(&CHistoryGraphPrototype::SetRFAutoLogging));

    m_menuInfo.append(CMenuInfo(QStringLiteral("&View"), m_pPlotAction, m_pPlotToolBarAction));
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Devices"), m_pAutoLoggingAction));
}

CHistoryGraphPrototype::~CHistoryGraphPrototype()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CHistoryGraphPrototype* CHistoryGraphPrototype::Instance()
{
    return s_pInstance;
}

void CHistoryGraphPrototype::RefreshAutoLoggingAction()
{
    m_pAutoLoggingAction->setChecked(QSettings().value(AutoLoggingKey, false).toBool());
}

void CHistoryGraphPrototype::SetRFAutoLogging(bool on)
{
    // The setting is written before the broadcast, so a component that reads it on the notice sees
    // the new value.
    QSettings().setValue(AutoLoggingKey, on);
    if (m_pFramework)
        m_pFramework->BroadcastComponentChanged(GetComponentInterface());
    // Called from the toggled signal, this changes nothing, because the action is already in that
    // state. Called through the no-argument slot, it checks the action, which emits toggled(true)
    // and re-enters once with no further effect.
    m_pAutoLoggingAction->setChecked(on);
}

void CHistoryGraphPrototype::slotOnAction()
{
    // The menu, the tool bar and a double-clicked row use location 1; a row dropped on the
    // workspace uses 2.
    OpenPlot(1);
}

IZarvoComponent* CHistoryGraphPrototype::OpenPlot(int location)
{
    return CreateTool(QString(), location);
}

int CHistoryGraphPrototype::CountPlots()
{
    // Without a framework no plot can exist, so the count is zero.
    return m_pFramework ? int(m_pFramework->GetComponents(CLSID_HistoryGraphTool, 3).size()) : 0;
}

IZarvoComponent* CHistoryGraphPrototype::CreateTool(const QString& name, int location)
{
    if (!m_pFramework)
        return nullptr;
    // With 7 plots open, an eighth is refused and null is returned, so RowDoubleClicked reports
    // false.
    if (CountPlots() >= MaxPlots) {
        ZarvoPrompt::Warning(m_pFramework->GetMainWindow(), tr("Warning"),
                             tr("A maximum of %1 RF history plots can be displayed at once.").arg(MaxPlots),
                             QMessageBox::Ok);
        return nullptr;
    }
    return m_pFramework->CreateComponent(CLSID_HistoryGraphTool, name, location);
}

void CHistoryGraphPrototype::SetMode(bool live)
{
    m_pAutoLoggingAction->setEnabled(live);
}

IZarvoInterface* CHistoryGraphPrototype::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    if (iid != IID_ISummarySource)
        return nullptr;
    // The summary source is a member, never allocated. Each connection only raises its count.
    ++m_xSummarySource.m_nRefCount;
    return &m_xSummarySource;
}

void CHistoryGraphPrototype::ComponentAdded(IZarvoComponent* component)
{
    // Only plot tools change the row's count text, so only their arrival or removal asks for a
    // repaint.
    if (component && component->GetDescription()->m_classId == CLSID_HistoryGraphTool)
        m_bRowRepaint = true;
}

void CHistoryGraphPrototype::ComponentRemoved(IZarvoComponent* component)
{
    if (component && component->GetDescription()->m_classId == CLSID_HistoryGraphTool)
        m_bRowRepaint = true;
}

// The Device Manager row.

QString CHistoryGraphPrototype::RowCountText()
{
    const int plots = CountPlots();
    // For example, 0 plots give an empty text, 1 gives "1 Tool", and 3 give "3 Tools".
    return plots == 1 ? tr("1 Tool") : plots > 1 ? tr("%1 Tools").arg(plots) : QString();
}

GUID CHistoryGraphPrototype::XSummarySource::GetInterfaceId()
{
    return IID_ISummarySource;
}

CSummaryRowInfo CHistoryGraphPrototype::XSummarySource::GetRowInfo(int)
{
    CSummaryRowInfo info;
    info.m_bVisible = true;
    info.m_nWidth = 320;
    info.m_nHeight = 23;
    info.m_strCategory = QStringLiteral("Tools");
    info.m_nCategoryOrder = 900;
    info.m_bDraggable = true;
    info.m_nFlyoutState = 0;
    info.m_bUserSortable = false;
    return info;
}

int CHistoryGraphPrototype::XSummarySource::PaintRow(int, QPainter* painter, const QColor*)
{
    const QString count = m_pPrototype->RowCountText();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(QRect(2, 2, 320, 21), flags, QStringLiteral("RF History Plot"));
    // The count shares the name's row, starting at x 120.
    painter->drawText(QRect(120, 2, 320, 21), flags, count);
    // NeedsRepaint now answers false until a plot opens or closes.
    m_pPrototype->m_bRowRepaint = false;
    return 0;
}

bool CHistoryGraphPrototype::XSummarySource::RowDoubleClicked(int)
{
    return m_pPrototype->OpenPlot(1) != nullptr;
}

int CHistoryGraphPrototype::XSummarySource::RowDroppedOnWorkspace(int)
{
    m_pPrototype->OpenPlot(2);
    return 0;
}

int CHistoryGraphPrototype::XSummarySource::GetColumnTexts(int, QStringList* headings, QVector<int>* headingX,
                                                           QVector<int>* separatorX)
{
    // Whichever lists are given come back empty; -1 tells the caller the row has no column
    // headings.
    if (headings)
        headings->clear();
    if (headingX)
        headingX->clear();
    if (separatorX)
        separatorX->clear();
    return -1;
}
