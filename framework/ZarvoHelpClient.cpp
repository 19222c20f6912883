/*
 * Maps help topic ids to pages in a help folder beside the executable and passes the page's local
 * file URL to ZarvoPrompt::Instance().OpenUrl. The constructor copies the fixed topic table into
 * m_pages and only warns about missing files. ShowHelp falls back to kDefaultPage for an id
 * missing from the map. A page text may carry an anchor after '#'; FilePart and AnchorPart split
 * it off, so it becomes the URL fragment rather than part of the file name.
 */
#include "ZarvoHelpClient.h"

#include "ZarvoPrompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QUrl>

namespace
{
const char* const kDefaultPage = "vtl5.htm";

struct HelpTopic
{
    int id;
    const char* page;
};

// Topic ids are fixed by the callers; the pages are the files of the help folder.
const HelpTopic kTopics[] = {
    {0, "vtl5.htm"},
    {501, "vtl5.htm"},
    {503, "the_main_window/managers/the_alert_manager.htm"},
    {504, "system_setup/configure_connections.htm"},
    {505, "rf_plotting_tools/rf_history_plot.htm"},
    {506, "scenes/upload_and_download_scenes.htm"},
    {507, "networking_topics/add_a_com_port.htm"},
    {508, "rf_plotting_tools/frequency_plot.htm"},
    {509, "rf_plotting_tools/waterfall_plot.htm"},
    {521, "the_main_window/managers/the_device_manager.htm"},
    {525, "the_main_window/managers/configuring_the_alert_manager.htm"},
    {526, "frequency_compatibility/frequency_compatibility__analysis_mode__existing_frequencies.htm"},
    {527, "frequency_compatibility_manual_on_air_frequencies.htm"},
    {528, "vtl5.htm"},
    {529, "frequency_compatibility_scan_on_air_frequencies.htm"},
    {530, "scan_progress.htm"},
    {531, "frequency_compatibility/frequency_compatibility_wizard/frequency_compatibility_select_mode.htm"},
    {532, "frequency_compatibility_synthesis_mode_number_of_channels.htm"},
    {533, "frequency_compatibility_synthesis_mode_enter_parameters.htm"},
    {537, "frequency_compatibility_synthesis_mode_complete.htm"},
    {538, "frequency_compatibility_frequency_setup_networked_systems.htm"},
    {539, "frequency_compatibility/frequency_compatibility_wizard/single_band_group_setup.htm"},
    {540, "frequency_compatibility/frequency_compatibility_wizard/backup_and_existing_frequency_setup.htm"},
    {555, "frequency_compatibility_scan_active_tv_channels.htm"},
    {556, "frequency_compatibility_manual_active_tv_channels.htm"},
    {557, "frequency_compatibility_synthesis_mode_progress.htm"},
    {558, "frequency_compatibility_summary_of_inputs_and_results.htm"},
    {559, "frequency_compatibility_synthesis_mode_results.htm"},
    {561, "kt7_receivers/add_multiple_kt7_receivers.htm"},
    {562, "w6_receivers/adding_a_new_w6.htm"},
    {566, "frequency_compatibility/frequency_compatibility_wizard/frequency_compatibility_settings.htm"},
    {566, "frequency_compatibility/frequency_compatibility_wizard/frequency_compatibility_settings.htm"},
    {567, "frequency_compatibility/frequency_compatibility_wizard/frequency_compatibility_settings_create_new_entry.htm"},
    {568, "frequency_compatibility/frequency_compatibility_wizard/frequency_compatibility_settings_intermods.htm"},
    {569, "frequency_compatibility/frequency_compatibility_wizard/frequency_compatibility_settings_resolution.htm"},
    {570, "frequency_compatibility_settings_user_defined_series_band.htm"},
    {571, "frequency_compatibility_existing_frequencies.htm"},
    {572, "frequency_compatibility_analysis_mode_existing_frequencies.htm"},
    {573, "scanner_selection_and_compatibility_properties.htm"},
    {700, "frequency_compatibility_compatibility_properties.htm"},
    {701, "about_registered_components.htm"},
    {702, "the_main_window/device_tiles_in_the_device_manger.htm"},
    {703, "w6_receivers/hb440_hb220_properties.htm"},
    {704, "vtl5.htm"},
    {705, "the_main_window/managers/notes_manager.htm"},
    {707, "kt7_receivers/editing_kt7_properties.htm"},
    {708, "kt7_receivers/kt7_band_limits.htm"},
    {709, "kt7_receivers/kt7_custom_groups.htm"},
    {710, "system_setup/setting_rf_channel_properties.htm"},
    {712, "w6_receivers/configure_multiple_w6s.htm"},
    {713, "networking_topics/change_the_ip_addressing.htm"},
    {800, "frequency_compatibility_synthesis_mode_complete.htm"},
};
}

ZarvoHelpClient& ZarvoHelpClient::Instance()
{
    // Built on the first call from the directory of the running executable; the trailing slash
    // lets page names be appended directly.
    static ZarvoHelpClient client(QCoreApplication::applicationDirPath() + QStringLiteral("/Help/"));
    return client;
}

ZarvoHelpClient::ZarvoHelpClient(const QString& helpFolder)
    : m_helpFolder(helpFolder)
{
    for (const HelpTopic& topic : kTopics) {
        const QString page = QString::fromLatin1(topic.page);
        // Only the file part is checked, so "a.htm#x" is looked up as "a.htm".
        if (!QFile::exists(m_helpFolder + FilePart(page)))
            qDebug().noquote() << "Warning: Added help file doesn't exist:" << QLatin1Char('"') + page + QLatin1Char('"');
        // A page whose file is missing is still mapped, so the debug warning is the only sign of
        // it.
        m_pages.insert(topic.id, page);
    }
}

ZarvoHelpClient::~ZarvoHelpClient() = default;

void ZarvoHelpClient::ShowHelp(int topic) const
{
    // Split the page text, not the full path: the folder may hold a "#" itself.
    const QString page = m_pages.value(topic, QString::fromLatin1(kDefaultPage));
    QUrl url = QUrl::fromLocalFile(m_helpFolder + FilePart(page));
    const QString anchor = AnchorPart(page);
    // A fragment is set only when the page text had a non-empty anchor; otherwise the URL has
    // none.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // This class only builds the URL; ZarvoPrompt decides how it is opened.
    ZarvoPrompt::Instance().OpenUrl(url);
}

QString ZarvoHelpClient::FilePart(const QString& page)
{
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    // Example: "a.htm#intro" gives "a.htm", a page without '#' comes back whole, and only the
    // first '#' splits.
    return hash < 0 ? page : page.left(hash);
}

QString ZarvoHelpClient::AnchorPart(const QString& page)
{
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    // Example: "a.htm#intro" gives "intro". "a.htm#" gives an empty anchor, so ShowHelp sets no
    // fragment; without any '#' the result is a null QString.
    return hash < 0 ? QString() : page.mid(hash + 1);
}
