/*
 * Describes the history-file component to the framework and creates history-file tools through the
 * framework. The constructor fills in the component description and the interface lists that tools
 * are matched by. Its tools provide a history source and a file object, and accept a history
 * source.
 */
#include "CHistoryFilePrototype.h"

#include "CHistoryFileTool.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QIcon>

#include <algorithm>
#include <iterator>

CHistoryFilePrototype::CHistoryFilePrototype()
{
    m_strDisplayName = QStringLiteral("History File");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_nHelpTopic = 501;
    m_description.m_classId = CLSID_HistoryFilePrototype;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    SetProgramVersion();
    m_description.m_nSortOrder = 1000;

    m_toolProvides = {IID_IHistorySource, IID_IFileObject};
    m_toolAccepts = {IID_IHistorySource};
}

IZarvoComponent* CHistoryFilePrototype::CreateTool(const QString& name, int location)
{
    // Without a framework pointer no tool can be made, so null is returned.
    return m_pFramework ? m_pFramework->CreateComponent(CLSID_HistoryFileTool, name, location) : nullptr;
}
