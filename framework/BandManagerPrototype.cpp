/*
 * Sets up the shared description of a band-manager prototype, registers its IBandManager object,
 * loads the band files at initialization and hands out counted references to the manager through
 * Connect. A concrete prototype calls SetBandManager from its constructor before any Connect, and
 * supplies the file pattern, the loader and the warning text.
 */
#include "BandManagerPrototype.h"

#include "BandManager.h"
#include "IBandManager.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ZarvoPrompt.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <iterator>

CBandManagerPrototype::CBandManagerPrototype(const QString& displayName, const GUID& classId, int helpTopic)
{
    m_strDisplayName = displayName;
    m_description.m_strDisplayName = displayName;
    m_description.m_classId = classId;
    m_description.m_nHelpTopic = helpTopic;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    SetProgramVersion();
    // All band managers share one rank.
    m_description.m_nSortOrder = 500;
}

CBandManagerPrototype::~CBandManagerPrototype()
{
    // Clears the plug-in's pointer so that its destructor does not destroy this prototype a second
    // time.
    if (m_ppHolder)
        *m_ppHolder = nullptr;
}

void CBandManagerPrototype::SetBandManager(IBandManager* manager)
{
    m_pBandManager = manager;
    // The same object is kept for Connect and also listed as the provided interface under
    // IID_IBandManager.
    m_providedInterfaces.insert(IID_IBandManager, manager);
}

QString CBandManagerPrototype::LoadingLine(const QString&) const
{
    return QString();
}

bool CBandManagerPrototype::Initialize(const QString&)
{
    if (!m_pFramework)
        return false;
    const QString directory = m_pFramework->GetBandDirectory();
    const QString line = LoadingLine(directory);
    if (!line.isEmpty())
        qDebug().noquote() << line;
    // Success depends only on LoadBands; the warning below follows each failed load, with the
    // directory in place of %1.
    if (LoadBands(directory, m_pFramework))
        return true;
    // Through the prompt service, so that a run without a screen is not held up.
    ZarvoPrompt::Warning(nullptr, QCoreApplication::translate("CBandManagerPrototype", "Missing Band Files"),
                         MissingFilesText().arg(directory), QMessageBox::Ok);
    return false;
}

int CBandManagerPrototype::GetInitializationSteps(const QString&)
{
    if (!m_pFramework)
        return 0;
    // One step per matching band file; without a framework there is nothing to load and so no
    // steps.
    return BandManager::ListBandFiles(m_pFramework->GetBandDirectory(), FilePattern()).size();
}

IZarvoInterface* CBandManagerPrototype::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    if (iid != IID_IBandManager || !m_pBandManager)
        return nullptr;
    // Each successful Connect raises the count once, so the client lowers it once when done.
    ++m_pBandManager->m_nRefCount;
    return m_pBandManager;
}
