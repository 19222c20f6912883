/*
 * Runs the settings wizard for user-defined series and holds file-scope state that its page code
 * reaches through free functions: the open wizard, the framework whose compatibility directory
 * Finish writes to, and the page-id-to-help-topic map. Construction makes the wizard current and,
 * given a framework, reloads both series catalogues. accept saves the user-defined catalogue
 * before closing, reject on the characteristics page restarts at the list instead of closing, and
 * Help shows the topic recorded for the current page.
 */
#include "KelmoratSettings.h"

#include "FCUserDefinableSeriesInfo.h"
#include "IZarvoFramework.h"
#include "UserDefinedSeriesAndBandCharacteristicsPage.h"
#include "UserDefinedSeriesAndBandNamePage.h"
#include "UserDefinedSeriesPage.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"

#include <QMap>

namespace
{
KelmoratSettings* g_pCurrent = nullptr;
// The framework of the last wizard given one; Finish writes to its folder.
IZarvoFramework* g_pFramework = nullptr;
// Page id to help topic, separate from the coordination wizard's.
QMap<int, int> g_helpTopics;

constexpr int DefaultHelpTopic = 501;
constexpr int CharacteristicsPageId = 2;
}

// The topic is stored under the wizard's current id at call time, so a page calling this while it
// is being entered records it under its own id. The map is never cleared, so topics stay from one
// wizard to the next.
void SetSettingsPageHelpId(int topic)
{
    if (g_pCurrent)
        g_helpTopics.insert(g_pCurrent->currentId(), topic);
}

KelmoratSettings::KelmoratSettings(IZarvoFramework* framework, QWidget* parent)
    : KitWizard(parent)
{
    // The newest wizard becomes current; the destructor clears the pointer only if it still names
    // that wizard.
    g_pCurrent = this;
    setWindowModality(Qt::ApplicationModal);
    setButtonLayout({QWizard::Stretch, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton,
                     QWizard::HelpButton});
    // QWizard hides a Help button of the layout without this option.
    setOption(QWizard::HaveHelpButton, true);
    setButtonText(QWizard::HelpButton, tr("Help"));
    setButtonText(QWizard::FinishButton, tr("Finish"));

    setPage(0, new UserDefinedSeriesPage(this));
    setPage(1, new UserDefinedSeriesAndBandNamePage(this));
    setPage(CharacteristicsPageId, new UserDefinedSeriesAndBandCharacteristicsPage(this));
    setStartId(0);

    if (framework) {
        g_pFramework = framework;
        const QString directory = framework->GetCompatibilityDirectory();
        // Only the user-defined catalogue is emptied here before its load; FCSeriesInfo is loaded
        // without a clear.
        FCUserDefinableSeriesInfo::instance()->clear();
        FCSeriesInfo::instance()->load(directory + QStringLiteral("/FCSeries.txt"));
        FCUserDefinableSeriesInfo::instance()->load(directory + QStringLiteral("/FCUserDefined.txt"));
    }
    connect(this, &QWizard::helpRequested, this, &KelmoratSettings::help);
}

KelmoratSettings::~KelmoratSettings()
{
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
}

KelmoratSettings* KelmoratSettings::current()
{
    return g_pCurrent;
}

int KelmoratSettings::pageHelpId(int id)
{
    return g_helpTopics.value(id, DefaultHelpTopic);
}

void KelmoratSettings::accept()
{
    // Without a framework ever given, the directory is empty and the name becomes
    // "/FCUserDefined.txt".
    const QString directory = g_pFramework ? g_pFramework->GetCompatibilityDirectory() : QString();
    const QString fileName = directory + QStringLiteral("/FCUserDefined.txt");
    // A cut or missing file would make every engine run fail: keep the
    // dialog, and the user's edits, open instead.
    if (!FCUserDefinableSeriesInfo::instance()->save(fileName)) {
        ZarvoPrompt::Warning(this, tr("Frequency Compatibility Calculator"),
                             tr("Could not write to file %1").arg(fileName));
        return;
    }
    KitWizard::accept();
}

void KelmoratSettings::reject()
{
    if (QWidget* page = currentPage())
        page->close();
    // On page 2, Cancel goes back to page 0 through restart, and the dialog stays open.
    if (currentId() == CharacteristicsPageId) {
        restart();
        return;
    }
    KitWizard::reject();
}

void KelmoratSettings::help()
{
    ZarvoHelpClient::Instance().ShowHelp(pageHelpId(currentId()));
}
