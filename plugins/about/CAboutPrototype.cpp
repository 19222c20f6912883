/*
 * Defines the Component List prototype. The constructor fills in the description the framework
 * reads. It also registers a single Help-menu action, and triggering that action opens the About
 * dialog modally.
 */
#include "CAboutPrototype.h"

#include "CAboutDlg.h"
#include "IZarvoFramework.h"
#include "ZarvoPrompt.h"

#include <QAction>

#include <algorithm>
#include <iterator>

CAboutPrototype::CAboutPrototype()
{
    m_strDisplayName = tr("Component List");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_nHelpTopic = 505;
    m_description.m_classId = GUID{};
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    SetProgramVersion();
    m_description.m_nSortOrder = 100;

    auto* action = new QAction(tr("About Registered &Components..."), this);
    action->setStatusTip(tr("Show all registered components that operate with the Zarvo Vantrel Software"));
    connect(action, &QAction::triggered, this, &CAboutPrototype::OnMenuAction);
    // The action has the prototype as its QObject parent and is registered with no toolbar action.
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Help"), action));
}

void CAboutPrototype::OnMenuAction()
{
    // The main window parents the dialog when a framework is attached; without one, the dialog has
    // no parent and its list stays empty.
    CAboutDlg dialog(m_pFramework, m_pFramework ? m_pFramework->GetMainWindow() : nullptr);
    ZarvoPrompt::Instance().ExecDialog(&dialog);
}
