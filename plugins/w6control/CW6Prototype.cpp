/*
 * Builds the prototype component that the framework shows as the W6 status display and through
 * which it creates status views. The constructor fills the description the framework reads (name,
 * icon, size hint, window flags, placement, class id) and declares that tools accept
 * IID_IW6Channel. CreateTool asks the framework to make a CLSID_W6Tool component, and the
 * destructor frees the process's shared faceplate skins, so the skins last no longer than the
 * prototype.
 */
#include "CW6Prototype.h"

#include "CW6Faceplate.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "W6Ids.h"

#include <QCoreApplication>
#include <QIcon>

#include <algorithm>
#include <iterator>

CW6Prototype::CW6Prototype()
{
    // Looked up under the "CW6Prototype" translation context; the description then takes the same
    // translated name.
    m_strDisplayName = QCoreApplication::translate("CW6Prototype", "W6 Status Display");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    SetProgramVersion();
    m_description.m_nSortOrder = 5200;
    m_description.m_nHelpTopic = 702;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    // The array is WindowFlagCount long, so the copy fills every slot of m_windowFlags.
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    m_description.m_classId = CLSID_W6Prototype;
    m_toolAccepts = {IID_IW6Channel};
}

CW6Prototype::~CW6Prototype()
{
    // Any later Acquire, for example from a newly initialized view, loads the skins again.
    CW6Faceplate::Free();
}

IZarvoComponent* CW6Prototype::CreateTool(const QString& name, int location)
{
    // Without a framework there is no tool; otherwise name and location are passed through
    // unchanged.
    return m_pFramework ? m_pFramework->CreateComponent(CLSID_W6Tool, name, location) : nullptr;
}
