/*
 * Registers the Device Manager with the framework and keeps a checkable View menu action in step
 * with whether a Device Manager tool exists. The constructor fills the component description and
 * connects the action to ShowTool, which toggles the tool by removing it or asking the framework
 * to create one. ComponentAdded and ComponentRemoved update the check mark by widget type. The
 * "Show" value read from the state file decides at Start whether the tool is created, and
 * SaveSettings writes back whether one exists at that moment.
 */
#include "CSummaryPrototype.h"

#include "CSummaryTool.h"
#include "IZarvoFramework.h"

#include <QAction>

#include <algorithm>
#include <iterator>

namespace
{
// Mode of LoadSettings/SaveSettings for the program's state file.
constexpr int ModeStateFile = 1;
const QString ShowKey = QStringLiteral("Show");

bool IsSummaryTool(IZarvoComponent* component)
{
    // Counts only components whose widget casts to CSummaryTool, so a null widget or any other
    // widget type is not a summary tool.
    return component && qobject_cast<CSummaryTool*>(component->GetWidget());
}
}

CSummaryPrototype::CSummaryPrototype()
{
    m_strDisplayName = tr("Device Manager");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = CLSID_SummaryPrototype;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    SetProgramVersion();
    m_description.m_nSortOrder = 200;
    m_description.m_nHelpTopic = 521;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 1;
    m_description.m_placement[CComponentDescription::PlacementAllowedAreas] = 19;
    m_description.m_placement[CComponentDescription::PlacementInitialArea] = 1;

    m_pAction = new QAction(tr("&Device Manager"), this);
    m_pAction->setCheckable(true);
    m_pAction->setStatusTip(tr("Show or hide the Device Manager"));
    connect(m_pAction, &QAction::triggered, this, &CSummaryPrototype::ShowTool);
    m_menuInfo.append(CMenuInfo(tr("&View"), m_pAction));
}

void CSummaryPrototype::ShowTool()
{
    if (m_pFramework) {
        if (IZarvoComponent* tool = FindComponentOfClass(CLSID_SummaryTool))
            m_pFramework->RemoveComponent(tool);
        else
            m_pFramework->CreateComponent(CLSID_SummaryTool, QString(),
                                          m_description.m_placement[CComponentDescription::PlacementLocation]);
    }
    // Sets the check from a fresh lookup rather than flipping it, so the mark follows whether a
    // tool really exists, even with no framework or when creation yields nothing.
    m_pAction->setChecked(FindComponentOfClass(CLSID_SummaryTool) != nullptr);
}

bool CSummaryPrototype::Start()
{
    // Creates the tool only when the loaded Show setting was true.
    if (m_bShow && m_pFramework)
        m_pFramework->CreateComponent(CLSID_SummaryTool, QStringLiteral("SummaryTool"),
                                      m_description.m_placement[CComponentDescription::PlacementLocation]);
    return true;
}

IZarvoComponent* CSummaryPrototype::CreateTool(const QString&, int)
{
    // The one Device Manager is made through the framework (Start, ShowTool).
    return nullptr;
}

void CSummaryPrototype::ComponentAdded(IZarvoComponent* component)
{
    if (IsSummaryTool(component))
        m_pAction->setChecked(true);
}

void CSummaryPrototype::ComponentRemoved(IZarvoComponent* component)
{
    if (IsSummaryTool(component))
        m_pAction->setChecked(false);
}

bool CSummaryPrototype::LoadSettings(const QList<QPair<QString, QString>>& settings, int mode)
{
    // Other modes are ignored but still report success.
    if (mode != ModeStateFile)
        return true;
    // With a repeated key the last one wins; any value but "true" clears the flag, and a missing
    // key leaves it unchanged.
    for (const auto& item : settings)
        if (item.first == ShowKey)
            m_bShow = item.second == QLatin1String("true");
    return true;
}

bool CSummaryPrototype::SaveSettings(QList<QPair<QString, QString>>* settings, int mode)
{
    // Saves whether a tool exists now, not the flag loaded earlier.
    if (mode == ModeStateFile && settings)
        settings->append(qMakePair(ShowKey, FindComponentOfClass(CLSID_SummaryTool) ? QStringLiteral("true")
                                                                                    : QStringLiteral("false")));
    return true;
}
