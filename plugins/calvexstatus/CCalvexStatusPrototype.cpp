/*
 * Describes the status display to the framework: its translated name, icon, help topic, sort
 * order, size hint, window flags and placement, and the one interface its tools accept. The
 * framework itself builds the tools on request.
 */
#include "CCalvexStatusPrototype.h"

#include "CCalvexStatusTool.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QIcon>

#include <algorithm>
#include <iterator>

CCalvexStatusPrototype::CCalvexStatusPrototype()
{
    m_strDisplayName = tr("KT7 Status Display");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_classId = CLSID_CalvexStatusPrototype;
    m_description.m_nHelpTopic = 501;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    SetProgramVersion();
    m_description.m_nSortOrder = 5300;
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[6] = {1, 0, 0, 1, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;

    // Tools of this prototype accept only the channel interface.
    m_toolAccepts = {IID_ICalvexChannel};
}

IZarvoComponent* CCalvexStatusPrototype::CreateTool(const QString& name, int location)
{
    // Null while no framework is attached.
    return m_pFramework ? m_pFramework->CreateComponent(CLSID_CalvexStatusTool, name, location) : nullptr;
}
