/*
 * Runs the Notes Manager's prototype. It fills the component description, owns the checkable View
 * menu action, and creates or removes the single notes tool through the framework. The action's
 * check follows the tool: ShowTool sets it from FindTool after acting, and ComponentAdded and
 * ComponentRemoved set it when a notes tool comes or goes. In the state-file mode, the settings
 * carry only whether the tool shows at start. In any other mode they carry the scene's notes,
 * which go to and from the shared CNoteStore. Start opens the tool when asked and hands it the
 * editing permission kept by SetOption.
 */
#include "CNotesPrototype.h"

#include "CNoteStore.h"
#include "CNotesTool.h"
#include "GuidText.h"
#include "IZarvoFramework.h"

#include <QAction>

#include <algorithm>
#include <iterator>

namespace
{
// Mode of LoadSettings/SaveSettings for the program's state file.
constexpr int ModeStateFile = 1;
// The same option number the notes tool reads as its editing permission.
constexpr int OptionEditing = 4;
const QString ShowKey = QStringLiteral("Show");
}

GUID CNotesPrototype::ClassId()
{
    static const GUID id = StringToGUID(QStringLiteral("{57aa4642-35B0-4763-84AB-73DDCCFA03F7}"));
    return id;
}

CNotesPrototype::CNotesPrototype()
{
    m_strDisplayName = tr("Notes Manager");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = ClassId();
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    SetProgramVersion();
    m_description.m_nSortOrder = 310;
    m_description.m_nHelpTopic = 705;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[] = {1, 0, 0, 1, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 1;
    m_description.m_placement[CComponentDescription::PlacementAllowedAreas] = 31;
    m_description.m_placement[CComponentDescription::PlacementInitialArea] = 1;

    m_pAction = new QAction(tr("&Notes Manager"), this);
    m_pAction->setCheckable(true);
    m_pAction->setStatusTip(tr("Show or hide the Notes Manager"));
    connect(m_pAction, &QAction::triggered, this, &CNotesPrototype::ShowTool);
    m_menuInfo.append(CMenuInfo(QStringLiteral("&View"), m_pAction));
}

IZarvoComponent* CNotesPrototype::FindTool()
{
    return FindComponentOfClass(CLSID_NotesTool);
}

void CNotesPrototype::ShowTool()
{
    if (m_pFramework) {
        // Toggles the tool: an existing tool is removed, otherwise a new one is created at the
        // description's placement location.
        if (IZarvoComponent* tool = FindTool())
            m_pFramework->RemoveComponent(tool);
        else
            m_pFramework->CreateComponent(CLSID_NotesTool, QString(),
                                          m_description.m_placement[CComponentDescription::PlacementLocation]);
    }
    // The check is set from what exists afterwards, so a creation that returned no tool leaves the
    // action unchecked.
    m_pAction->setChecked(FindTool() != nullptr);
}

bool CNotesPrototype::SetOption(int option, int value, int reserved)
{
    // The framework sends prototypes only the editing permission.
    m_bEditingAllowed = value > 0;
    // The permission is kept even when no tool exists, so that Start can pass it on. When a tool
    // exists, its answer is returned.
    if (IZarvoComponent* tool = FindTool())
        return tool->SetOption(option, value, reserved);
    return true;
}

void CNotesPrototype::ComponentAdded(IZarvoComponent* component)
{
    // Only a component whose widget is a CNotesTool changes the check.
    if (component && qobject_cast<CNotesTool*>(component->GetWidget()))
        m_pAction->setChecked(true);
}

void CNotesPrototype::ComponentRemoved(IZarvoComponent* component)
{
    if (component && qobject_cast<CNotesTool*>(component->GetWidget()))
        m_pAction->setChecked(false);
}

void CNotesPrototype::ResetScene()
{
    // Clearing the store tells the open tools, which then empty their lists.
    CNoteStore::Instance().Clear();
}

bool CNotesPrototype::LoadSettings(const QList<QPair<QString, QString>>& settings, int mode)
{
    if (mode == ModeStateFile) {
        // Only the exact text "true" shows the tool at start. If there are several "Show" pairs,
        // the last one wins.
        for (const auto& item : settings)
            if (item.first == ShowKey)
                m_bShowAtStart = item.second == QLatin1String("true");
        return true;
    }
    // Any other mode holds the scene's notes, and these replace the notes in the store.
    CNoteStore::Instance().LoadNotes(settings);
    return true;
}

bool CNotesPrototype::SaveSettings(QList<QPair<QString, QString>>* settings, int mode)
{
    if (!settings)
        return true;
    if (mode == ModeStateFile) {
        // Records whether the tool is open at save time. LoadSettings reads this back as the start
        // choice.
        settings->append(qMakePair(ShowKey, FindTool() ? QStringLiteral("true") : QStringLiteral("false")));
        return true;
    }
    CNoteStore::Instance().SaveNotes(settings);
    return true;
}

bool CNotesPrototype::Start()
{
    if (m_bShowAtStart && m_pFramework) {
        IZarvoComponent* tool =
            m_pFramework->CreateComponent(CLSID_NotesTool, QStringLiteral("NotesTool"),
                                          m_description.m_placement[CComponentDescription::PlacementLocation]);
        // A newly created tool is given the permission directly, since SetOption may have arrived
        // before the tool existed.
        if (tool)
            tool->SetOption(OptionEditing, m_bEditingAllowed ? 1 : 0, 0);
    }
    return true;
}
