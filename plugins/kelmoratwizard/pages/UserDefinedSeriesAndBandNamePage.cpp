/*
 * Asks for the names of a new user-defined series and band and a template band to start from.
 * firstForwardEntry fills the series templates, sorted by name, and loadBandTemplates fills the
 * band box for the series chosen. The two lists are kept parallel to their boxes. validatePage
 * checks the names against the pattern, emptiness, the pre-defined catalogue and the existing user
 * bands. It then puts the template in band slot 1, the target series in series slot 1 and the new
 * band in band slot 2 for the characteristics page.
 */
#include "UserDefinedSeriesAndBandNamePage.h"

#include "FCUserDefinableSeriesInfo.h"
#include "KelmoratSettings.h"
#include "ZarvoPrompt.h"
#include "ui_UserDefinedSeriesAndBandNamePage.h"

#include <QRegularExpression>

#include <algorithm>

UserDefinedSeriesAndBandNamePage::UserDefinedSeriesAndBandNamePage(KelmoratSettings* wizard)
    : KitWizardPage(wizard)
    , m_ui(std::make_unique<Ui::UserDefinedSeriesAndBandNamePage>())
{
    m_ui->setupUi(this);
    setTitle(tr("User Defined Series and Band Name"));
    setSubTitle(tr("Name the new wireless series and band. To create a modified existing series and band use the "
                   "template function.Click Next when done."));
    m_ui->lineEditNewWirelessSeries->setMinimumWidth(130);
    m_ui->lineEditNewSeriesBand->setMinimumWidth(130);
    connect(m_ui->comboBoxSeriesTemplate, &QComboBox::currentIndexChanged, this,
            &UserDefinedSeriesAndBandNamePage::loadBandTemplates);
}

UserDefinedSeriesAndBandNamePage::~UserDefinedSeriesAndBandNamePage() = default;

void UserDefinedSeriesAndBandNamePage::firstForwardEntry()
{
    m_ui->lineEditNewWirelessSeries->clear();
    m_ui->lineEditNewSeriesBand->clear();

    seriesTemplates = FCUserDefinableSeriesInfo::instance()->allSeries();
    std::sort(seriesTemplates.begin(), seriesTemplates.end(), SeriesNameLessThan);
    {
        // Blocking the box stops each clear, add and selection from reloading the band templates;
        // they are loaded once afterwards.
        const QSignalBlocker blocker(m_ui->comboBoxSeriesTemplate);
        m_ui->comboBoxSeriesTemplate->clear();
        for (const FCSeriesInfo::Series& series : seriesTemplates)
            m_ui->comboBoxSeriesTemplate->addItem(series.name());
        // Without a "Generic" series the index is -1, so no template is chosen and the band box
        // stays empty.
        m_ui->comboBoxSeriesTemplate->setCurrentIndex(
            m_ui->comboBoxSeriesTemplate->findText(QStringLiteral("Generic"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    loadBandTemplates();

    if (QWizard* settings = wizard()) {
        settings->setButtonText(QWizard::NextButton, tr("Next >"));
        // This method runs on every entry, so UniqueConnection keeps repeated entries from
        // connecting the slot twice.
        connect(settings, &QWizard::currentIdChanged, this, &UserDefinedSeriesAndBandNamePage::currentIdChanged,
                Qt::UniqueConnection);
    }
    SetSettingsPageHelpId(567);
}

void UserDefinedSeriesAndBandNamePage::loadBandTemplates()
{
    m_ui->comboBoxBandTemplate->clear();
    bandTemplates.clear();
    const int index = m_ui->comboBoxSeriesTemplate->currentIndex();
    // Index -1 (no series chosen) or a stale index leaves the band box and list empty.
    if (index < 0 || index >= seriesTemplates.size())
        return;
    bandTemplates = seriesTemplates.at(index).bands();
    std::sort(bandTemplates.begin(), bandTemplates.end(), BandNameLessThan);
    for (const FCSeriesInfo::Band& band : bandTemplates)
        m_ui->comboBoxBandTemplate->addItem(band.name());
}

void UserDefinedSeriesAndBandNamePage::currentIdChanged(int id)
{
    // Id 1 is this page, so focus goes to the series name each time it shows.
    if (id == 1)
        m_ui->lineEditNewWirelessSeries->setFocus();
}

void UserDefinedSeriesAndBandNamePage::refuse(const QString& text)
{
    ZarvoPrompt::Warning(wizard(), tr("Frequency Compatibility Calculator"), text);
}

bool UserDefinedSeriesAndBandNamePage::validatePage()
{
    const QString seriesName = m_ui->lineEditNewWirelessSeries->text();
    const QString bandName = m_ui->lineEditNewSeriesBand->text();

    // What the engine's reader takes as one name.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9_\\-]*")));
    // The pattern also matches empty text, so empty names are refused by the next check instead.
    if (!allowed.match(seriesName).hasMatch() || !allowed.match(bandName).hasMatch()) {
        refuse(tr("Special characters or spaces are not allowed in series and band names."));
        return false;
    }
    if (seriesName.isEmpty() || bandName.isEmpty()) {
        refuse(tr("You must specify a series and band name."));
        return false;
    }
    // A user series may not reuse the name of a pre-defined one.
    if (FCSeriesInfo::instance()->hasSeries(seriesName)) {
        refuse(tr("There is already a pre-defined series using that name."));
        return false;
    }
    FCSeriesInfo::Series target = FCUserDefinableSeriesInfo::instance()->series(seriesName);
    FCSeriesInfo::Band band = target.band(bandName);
    // The lookup counts as found only when the returned names equal the ones asked for. Otherwise
    // the band is new, and both records take the names given before being stored.
    if (target.name() == seriesName && band.name() == bandName) {
        refuse(tr("That band name is already in use in that series."));
        return false;
    }
    target.setName(seriesName);
    band.setName(bandName);

    // Without a template the characteristics page opens on an empty band's values.
    const int index = m_ui->comboBoxBandTemplate->currentIndex();
    // With no band template chosen, slot 1 gets a default band, so the next page opens on its
    // values.
    SetEditedBand1(index >= 0 && index < bandTemplates.size() ? bandTemplates.at(index) : FCSeriesInfo::Band());
    SetEditedSeries1(target);
    SetEditedBand2(band);
    return true;
}
