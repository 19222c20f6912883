/*
 * Drives alert collection and the Alert Manager's menu items. Once Initialize registers the
 * prototype as a timer client, each tick asks every alert source for its alerts and hands the
 * whole set to the alert record, but only while a tool window exists. The checkable View action
 * opens or closes the window and is kept in step with it through ComponentAdded and
 * ComponentRemoved. The state file carries whether the window was open, and Start uses that to
 * reopen it.
 */
#include "CAlertPrototype.h"

#include "CAlertRecord.h"
#include "CAlertTool.h"
#include "IAlertSource.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ThresholdDialog.h"
#include "ZarvoPrompt.h"

#include <QAction>
#include <QSettings>

#include <algorithm>
#include <iterator>

namespace
{
// Mode of LoadSettings/SaveSettings for the program's state file.
constexpr int ModeStateFile = 1;
// Timer-client kind scaled by the software timer multiplier.
constexpr int SoftwareTimer = 1;
constexpr int DefaultIntervalMs = 250;
const QString ShowKey = QStringLiteral("Show");
}

CAlertPrototype::CAlertPrototype()
{
    m_strDisplayName = tr("Alert Manager");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = CLSID_AlertPrototype;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    SetProgramVersion();
    m_description.m_nSortOrder = 300;
    m_description.m_nHelpTopic = 505;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 1;

    // Checkable, and kept matching whether a window exists by ShowTool and the two component
    // notifications.
    m_pShowAction = new QAction(tr("&Alert Manager"), this);
    m_pShowAction->setCheckable(true);
    m_pShowAction->setStatusTip(tr("Show or hide the Alert Manager"));
    connect(m_pShowAction, &QAction::triggered, this, &CAlertPrototype::ShowTool);
    m_pThresholdAction = new QAction(tr("Set Alert Thresholds..."), this);
    m_pThresholdAction->setStatusTip(tr(" Enable, disable, or set the thresholds for various alert types"));
    connect(m_pThresholdAction, &QAction::triggered, this, &CAlertPrototype::SetAlertThresholds);
    m_menuInfo.append(CMenuInfo(tr("&View"), m_pShowAction));
    m_menuInfo.append(CMenuInfo(tr("&View"), m_pThresholdAction));
}

IZarvoComponent* CAlertPrototype::FindTool()
{
    return FindComponentOfClass(CLSID_AlertTool);
}

bool CAlertPrototype::Initialize(const QString& name)
{
    SetName(name);
    // Read from the program's settings with a default of 250 ms; this key is separate from the
    // tool's own interval.
    m_nPollInterval =
        QSettings().value(QStringLiteral("Alert Management Timer Interval"), DefaultIntervalMs).toInt();
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), m_nPollInterval, SoftwareTimer);
    return true;
}

void CAlertPrototype::Shutdown()
{
    // Interval 0 unregisters; -1 marks that as done, so a second Shutdown asks nothing more of the
    // framework.
    if (m_pFramework && m_nPollInterval != -1)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, SoftwareTimer);
    m_nPollInterval = -1;
}

void CAlertPrototype::TimerTick()
{
    CollectAlerts();
}

void CAlertPrototype::CollectAlerts()
{
    CAlertRecord& record = CAlertRecord::Instance();
    // With no window open or no framework, the record is left as it was and nothing in it expires.
    if (record.ToolCount() <= 0 || !m_pFramework)
        return;
    // Every alert of one pass gets the same stamp; only alerts new to the record keep it (see
    // CAlertRecord::Update).
    const CTimeStamp now = CTimeStamp::Now();
    CAlertRecord::AlertSet current;
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IAlertSource, 1)) {
        IZarvoInterface* object = component->Connect(GetComponentInterface(), IID_IAlertSource, QString());
        // A component that refuses the connection is skipped for this pass.
        if (!object)
            continue;
        if (auto* source = dynamic_cast<IAlertSource*>(object)) {
            // The owner is noted for every source, even one with no alerts, so PurgeComponent can
            // find it later.
            record.NoteSource(source, component);
            for (const CAlertInfo& alert : source->GetAlerts())
                current.emplace(alert, source, now);
        }
        --object->m_nRefCount;
    }
    // Alerts missing from this pass, including those of components now gone, leave the record
    // here.
    record.Update(current);
}

bool CAlertPrototype::Start()
{
    // m_bShow is true unless the state file says otherwise.
    if (m_bShow && m_pFramework)
        m_pFramework->CreateComponent(CLSID_AlertTool, QStringLiteral("AlertTool"),
                                      m_description.m_placement[CComponentDescription::PlacementLocation]);
    return true;
}

IZarvoComponent* CAlertPrototype::CreateTool(const QString&, int)
{
    // The prototype makes no tools itself.
    return nullptr;
}

void CAlertPrototype::ShowTool()
{
    if (m_pFramework) {
        if (IZarvoComponent* tool = FindTool())
            m_pFramework->RemoveComponent(tool);
        else
            m_pFramework->CreateComponent(CLSID_AlertTool, QString(),
                                          m_description.m_placement[CComponentDescription::PlacementLocation]);
    }
    // The triggered action toggled itself; a window that could not be made
    // must not stay checked.
    m_pShowAction->setChecked(FindTool() != nullptr);
}

void CAlertPrototype::SetAlertThresholds()
{
    // The dialog is parented to the main window when there is a framework, and it lives only for
    // this modal run.
    ThresholdDialog dialog(this, m_pFramework ? m_pFramework->GetMainWindow() : nullptr);
    ZarvoPrompt::Instance().ExecDialog(&dialog);
}

void CAlertPrototype::ComponentAdded(IZarvoComponent* component)
{
    // Checks the action for a window opened by any path, not only through ShowTool.
    if (component && qobject_cast<CAlertTool*>(component->GetWidget()))
        m_pShowAction->setChecked(true);
}

void CAlertPrototype::ComponentRemoved(IZarvoComponent* component)
{
    if (!component)
        return;
    if (qobject_cast<CAlertTool*>(component->GetWidget()))
        m_pShowAction->setChecked(false);
    // Done for every removed component, not only for tool windows.
    CAlertRecord::Instance().PurgeComponent(component);
}

bool CAlertPrototype::LoadSettings(const QList<QPair<QString, QString>>& settings, int mode)
{
    if (mode != ModeStateFile)
        return true;
    for (const auto& item : settings)
        if (item.first == ShowKey)
            m_bShow = item.second == QLatin1String("true");
    return true;
}

bool CAlertPrototype::SaveSettings(QList<QPair<QString, QString>>* settings, int mode)
{
    if (mode == ModeStateFile && settings)
        settings->append(qMakePair(ShowKey, FindTool() ? QStringLiteral("true") : QStringLiteral("false")));
    return true;
}
