/*
 * Keeps a list of remembered connections, each a tool class id and a port name, and keeps the
 * scene's serial tools in line with it. Start or the configure action fills the list from the
 * connection dialog. ResetScene creates one component per record. SceneLoaded removes duplicate or
 * unknown ports, renames a lone tool, creates the missing ones and then rebuilds the list from the
 * tools in the scene. LoadSettings and SaveSettings carry the list as "Tool" items together with
 * the shared alert filter held by CSerialLinkRegistry, whose tool list ComponentRemoved trims.
 */
#include "CZarvoLinkPrototype.h"

#include "CConnectionDialog.h"
#include "CNewSerialDialog.h"
#include "CSerialLinkRegistry.h"
#include "CSerialZarvoLinkTool.h"
#include "GuidText.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "SerialLinkIds.h"
#include "ZarvoPrompt.h"

#include <QAction>
#include <QSettings>
#include <QtDebug>

#include <algorithm>
#include <iterator>
#include <set>

namespace
{
// SaveSettings writes each record under this item name, and it is the only item name LoadSettings
// turns back into a record.
const QString ToolItemName = QStringLiteral("Tool");
// Set by Instance and cleared only by the destructor of that same object, so the next Instance
// call after that object is deleted makes a new one.
CZarvoLinkPrototype* g_instance = nullptr;

// The port names of the records as a set, for membership tests; duplicate names collapse, so the
// set can be smaller than the list.
std::set<QString> RememberedNames(const QList<CLinkToolRecord>& records)
{
    std::set<QString> names;
    for (const CLinkToolRecord& record : records)
        names.insert(record.m_strToolName);
    return names;
}
}

// Creates the prototype on the first call; the plug-in and every later caller then share that
// object until it is destroyed.
CZarvoLinkPrototype* CZarvoLinkPrototype::Instance()
{
    if (!g_instance)
        g_instance = new CZarvoLinkPrototype;
    return g_instance;
}

// Built fresh from the table below on each call, so the texts pass through tr with the language in
// force at the time of the call.
std::vector<CAlertDefinition> CZarvoLinkPrototype::AlertDefinitions()
{
    const struct
    {
        GUID id;
        const char* text;
    } types[] = {
        {ALERT_SerialNotAvailable, QT_TRANSLATE_NOOP("CZarvoLinkPrototype", "Serial ZarvoLink: Not available")},
        {ALERT_SerialNotReceiving, QT_TRANSLATE_NOOP("CZarvoLinkPrototype", "Serial ZarvoLink: Not receiving data")},
        {ALERT_SerialBadData, QT_TRANSLATE_NOOP("CZarvoLinkPrototype", "Serial ZarvoLink: Receiving bad data")},
        {ALERT_SerialNoCts, QT_TRANSLATE_NOOP("CZarvoLinkPrototype", "Serial ZarvoLink: No CTS")},
        {ALERT_SerialNoHardware, QT_TRANSLATE_NOOP("CZarvoLinkPrototype", "Serial ZarvoLink: No hardware detected")},
    };
    std::vector<CAlertDefinition> definitions;
    for (const auto& type : types) {
        CAlertDefinition definition;
        definition.m_id = type.id;
        definition.m_strText = tr(type.text);
        definition.m_bNoThreshold = true;
        definitions.push_back(definition);
    }
    return definitions;
}

CZarvoLinkPrototype::CZarvoLinkPrototype()
{
    m_strDisplayName = tr("Serial ZarvoLink");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_nHelpTopic = 501;
    m_description.m_classId = CLSID_ZarvoLinkPrototype;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    // Exactly six flag bytes are copied, so m_windowFlags must hold at least six.
    const quint8 flags[] = {1, 0, 0, 1, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    SetProgramVersion();
    m_description.m_nSortOrder = 4000;

    m_providedInterfaces.insert(IID_IAlertMaster, &m_xAlertMaster);
    m_toolAccepts.append(IID_IZarvoLinkDevice);

    // The action is a child of this QObject; UpdateConfigureAction decides whether it is enabled.
    m_pConfigureAction = new QAction(tr("Configure Connections..."), this);
    m_pConfigureAction->setStatusTip(tr("Set up connections to be used in live mode"));
    connect(m_pConfigureAction, &QAction::triggered, this, &CZarvoLinkPrototype::slotConfigure);
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Devices"), m_pConfigureAction));

    // Seeds the shared filter with every link alert type, each with its off flag false and its
    // definition's default value; each new prototype writes these entries again.
    CAlertFilterMap& filter = CSerialLinkRegistry::Instance().m_alertFilter;
    for (const CAlertDefinition& definition : AlertDefinitions())
        filter.SetItem(definition.m_id, false, definition.m_nDefault);
}

CZarvoLinkPrototype::~CZarvoLinkPrototype()
{
    // Only the object that Instance handed out clears the pointer, so a prototype constructed
    // directly, as the fuzz target does, leaves it alone.
    if (g_instance == this)
        g_instance = nullptr;
}

QWidget* CZarvoLinkPrototype::MainWindow() const
{
    return m_pFramework ? m_pFramework->GetMainWindow() : nullptr;
}

bool CZarvoLinkPrototype::Start()
{
    // Loads the binding and enumerates the ports that CreateTool's dialog and GetPortNames read.
    m_driver.Load();
    // A non-empty list means LoadSettings supplied records, so no dialog is shown and the reset
    // that follows creates the tools.
    if (!m_remembered.isEmpty())
        return true;
    CConnectionDialog dialog(m_pFramework, MainWindow());
    // The setting is read with a default of true, so a missing key shows the dialog; when it is
    // false or the dialog is rejected, the list stays empty, yet the next reset is still skipped.
    if (QSettings().value(QStringLiteral("Show Connection Dialog"), true).toBool()
        && ZarvoPrompt::Instance().ExecDialog(&dialog) == QDialog::Accepted)
        m_remembered = dialog.GetResult();
    // The dialog's tools exist already; the reset that follows must not make them again.
    m_bSkipNextReset = true;
    return true;
}

void CZarvoLinkPrototype::ResetScene()
{
    if (m_bSkipNextReset) {
        m_bSkipNextReset = false;
        return;
    }
    if (!m_pFramework)
        return;
    // The loop runs over a copy, so it is unaffected if m_remembered changes while components are
    // being created at location 0.
    for (const CLinkToolRecord& record : QList<CLinkToolRecord>(m_remembered))
        m_pFramework->CreateComponent(record.m_classId, record.m_strToolName, 0);
}

// Every registry entry whose component interface is the removed component is dropped; the other
// tools keep their order.
void CZarvoLinkPrototype::ComponentRemoved(IZarvoComponent* component)
{
    // A removed tool is destroyed later, but it has left the scene now: the
    // scene's connections are the tools still in it.
    CSerialLinkRegistry::Instance().m_tools.removeIf(
        [component](CSerialZarvoLinkTool* tool) { return tool->GetComponentInterface() == component; });
}

// Four steps run in order: duplicate ports are removed, the scene is reconciled once with the
// remembered names, the missing remembered ports are created, and the list is rebuilt from the
// registry.
void CZarvoLinkPrototype::SceneLoaded()
{
    if (!m_pFramework)
        return;
    CSerialLinkRegistry& registry = CSerialLinkRegistry::Instance();
    // One port is one connection: a scene holding a port twice keeps its first tool.
    std::set<QString> ports;
    // The loop runs over a copy, so it stays valid if a removal trims registry.m_tools through
    // ComponentRemoved.
    for (CSerialZarvoLinkTool* tool : QList<CSerialZarvoLinkTool*>(registry.m_tools)) {
        // insert answers false for a name already seen; for tools named COM1, COM2 and COM1, the
        // third one is removed.
        if (ports.insert(tool->GetName()).second)
            continue;
        qDebug("Serial ZarvoLink: the scene's second tool of %s is removed", qPrintable(tool->GetName()));
        m_pFramework->RemoveComponent(tool->GetComponentInterface());
    }
    // A set, so a duplicate that is still listed counts as one name.
    std::set<QString> sceneNames;
    for (CSerialZarvoLinkTool* tool : std::as_const(registry.m_tools))
        sceneNames.insert(tool->GetName());
    const std::set<QString> remembered = RememberedNames(m_remembered);

    // Because of the break, the body runs at most once: the first scene name missing from the list
    // triggers a single reconciliation and a single message.
    for (const QString& name : sceneNames) {
        if (remembered.count(name))
            continue;
        // With remembered {COM3} and a scene holding only COM1, the tool is renamed COM3 and
        // sceneNames becomes {COM3}, so nothing is created below.
        if (remembered.size() == 1 && registry.m_tools.size() == 1) {
            registry.m_tools.first()->Rename(*remembered.begin());
            sceneNames = remembered;
        } else {
            // sceneNames keeps the removed names, but none of them is remembered, so the creation
            // loop below is unaffected.
            for (CSerialZarvoLinkTool* tool : QList<CSerialZarvoLinkTool*>(registry.m_tools))
                if (!remembered.count(tool->GetName()))
                    m_pFramework->RemoveComponent(tool->GetComponentInterface());
        }
        // Without a main window the message still appears, with an empty caption.
        QWidget* mainWindow = MainWindow();
        ZarvoPrompt::Information(mainWindow, mainWindow ? mainWindow->windowTitle() : QString(),
                                 tr("The scene has been changed to match the serial port configuration of this "
                                    "computer."));
        break;
    }

    // With remembered {COM1, COM2} and scene {COM1}, only COM2 is created.
    for (const CLinkToolRecord& record : QList<CLinkToolRecord>(m_remembered))
        if (!sceneNames.count(record.m_strToolName))
            m_pFramework->CreateComponent(record.m_classId, record.m_strToolName, 0);

    // The list is rebuilt from the registry's tools, taking each class id from the tool's
    // component description, so the next save reflects the scene.
    m_remembered.clear();
    for (CSerialZarvoLinkTool* tool : std::as_const(registry.m_tools))
        m_remembered.append({tool->GetComponentInterface()->GetDescription()->m_classId, tool->GetName()});
}

// The name is used only for the first lookup; after that, the port the user picks in the dialog
// decides the lookup or the creation.
IZarvoComponent* CZarvoLinkPrototype::CreateTool(const QString& name, int location)
{
    if (!m_pFramework)
        return nullptr;
    if (IZarvoComponent* existing = m_pFramework->FindComponent(CLSID_SerialZarvoLinkTool, name, false))
        return existing;

    CNewSerialDialog dialog(m_driver.GetPortNames(), MainWindow());
    if (ZarvoPrompt::Instance().ExecDialog(&dialog) == QDialog::Accepted) {
        const int selected = dialog.GetSelectedIndex();
        if (selected < 0)
            return nullptr;
        // value returns an empty string for an index past the port list, and that empty name is
        // then looked up or created.
        const QString port = m_driver.GetPortNames().value(selected);
        if (IZarvoComponent* existing = m_pFramework->FindComponent(CLSID_SerialZarvoLinkTool, port, false)) {
            qDebug("Returning");
            return existing;
        }
        qDebug("Creating");
        if (IZarvoComponent* tool = m_pFramework->CreateComponent(CLSID_SerialZarvoLinkTool, port, location)) {
            qDebug("Returning Tool");
            return tool;
        }
    }
    // Reached on a rejected dialog or a failed creation.
    qDebug(" failure to find or create the tool.");
    return nullptr;
}

// The records are read only in mode 1, and that read replaces the list; the alert filter is loaded
// in every mode. A value is split at its first comma, so "X,COM1,a" gives the GUID text "X" and
// the name "COM1,a"; values without a comma are skipped.
bool CZarvoLinkPrototype::LoadSettings(const QList<QPair<QString, QString>>& settings, int mode)
{
    if (mode == 1) {
        m_remembered.clear();
        for (const auto& item : settings) {
            if (item.first != ToolItemName)
                continue;
            const int comma = item.second.indexOf(QLatin1Char(','));
            if (comma < 0)
                continue;
            const QString name = item.second.mid(comma + 1);
            // Earlier runs may have stored a port more than once.
            if (!RememberedNames(m_remembered).count(name))
                m_remembered.append({StringToGUID(item.second.left(comma)), name});
        }
    }
    CSerialLinkRegistry::Instance().m_alertFilter.Load(settings);
    return true;
}

// In mode 1, one item is written per record, in list order, as GUID text, a comma and the name,
// which is the form LoadSettings splits at the first comma.
bool CZarvoLinkPrototype::SaveSettings(QList<QPair<QString, QString>>* settings, int mode)
{
    if (mode == 1)
        for (const CLinkToolRecord& record : std::as_const(m_remembered))
            settings->append({ToolItemName, GUIDToString(record.m_classId) + QLatin1Char(',') + record.m_strToolName});
    CSerialLinkRegistry::Instance().m_alertFilter.Save(settings);
    return true;
}

// Only option 4 is handled: it is passed to every serial tool the framework lists, and editing
// stays allowed while the value is positive. Every call answers true.
bool CZarvoLinkPrototype::SetOption(int option, int value, int reserved)
{
    if (option == 4) {
        if (m_pFramework)
            for (IZarvoComponent* tool : m_pFramework->GetComponents(CLSID_SerialZarvoLinkTool, 3))
                tool->SetOption(option, value, reserved);
        m_bEditingAllowed = value > 0;
        UpdateConfigureAction();
    }
    return true;
}

// The argument is ignored; UpdateConfigureAction asks the framework whether it is live.
void CZarvoLinkPrototype::SetMode(bool)
{
    UpdateConfigureAction();
}

// The action is enabled only outside live mode and while editing is allowed; without a framework
// the prototype counts as not live.
void CZarvoLinkPrototype::UpdateConfigureAction()
{
    const bool live = m_pFramework && m_pFramework->IsLive();
    m_pConfigureAction->setEnabled(!live && m_bEditingAllowed);
}

// Only the list changes here; ResetScene and SceneLoaded create tools from it.
void CZarvoLinkPrototype::slotConfigure()
{
    CConnectionDialog dialog(m_pFramework, MainWindow());
    if (ZarvoPrompt::Instance().ExecDialog(&dialog) == QDialog::Accepted)
        m_remembered = dialog.GetResult();
}

IZarvoComponent* CZarvoLinkPrototype::XAlertMaster::GetComponent()
{
    return m_pOwner->GetComponentInterface();
}

QString CZarvoLinkPrototype::XAlertMaster::GetName()
{
    return QStringLiteral("AlertMaster");
}

GUID CZarvoLinkPrototype::XAlertMaster::GetInterfaceId()
{
    return IID_IAlertMaster;
}

std::vector<CAlertDefinition> CZarvoLinkPrototype::XAlertMaster::GetAlertDefinitions()
{
    return CZarvoLinkPrototype::AlertDefinitions();
}

// Writes to the registry's shared filter, which SaveSettings and LoadSettings carry.
void CZarvoLinkPrototype::XAlertMaster::SetThreshold(GUID type, bool off, int value)
{
    CSerialLinkRegistry::Instance().m_alertFilter.SetItem(type, off, value);
}

// A null out-pointer is skipped.
void CZarvoLinkPrototype::XAlertMaster::GetThreshold(GUID type, bool* off, int* value)
{
    CAlertFilterMap& filter = CSerialLinkRegistry::Instance().m_alertFilter;
    if (off)
        *off = filter.IsEnabled(type);
    if (value)
        *value = filter.GetValue(type);
}
