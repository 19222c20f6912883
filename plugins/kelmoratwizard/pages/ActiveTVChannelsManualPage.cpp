/*
 * Manual TV-channel page. It shows a tree of the country's channels with three checkable type
 * columns, next to a station search around a postal code whose hits can tick rows. The tree is
 * rebuilt from the country's TV system when the core's country changes and is pre-ticked from the
 * scan-found channels. Leaving forward turns each ticked row into an active manual channel in the
 * core. The postal-code and station files are read from the country folder on the first search and
 * dropped on each country change. Hits are kept in miles and shown in the chosen unit.
 */
#include "ActiveTVChannelsManualPage.h"

#include "IZarvoFramework.h"
#include "KelmoratCore.h"
#include "KelmoratCountryData.h"
#include "KelmoratPages.h"
#include "ZarvoPrompt.h"
#include "ui_ActiveTVChannelsManualPage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIntValidator>

namespace
{
// The radius choices of each unit. The first item is the default that resetUnits, measureChanged
// and doSearch fall back to.
const QStringList MilesChoices = {QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50"),
                                  QStringLiteral("60"), QStringLiteral("70")};
const QStringList KilometreChoices = {QStringLiteral("50"), QStringLiteral("65"), QStringLiteral("80"),
                                      QStringLiteral("95"), QStringLiteral("110")};

// The columns keep their order and size to their contents.
void FixHeader(QHeaderView* header)
{
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
}
}

ActiveTVChannelsManualPage::ActiveTVChannelsManualPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::ActiveTVChannelsManualPage>())
    , m_pCore(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Manual - Active TV Channels"));
    setSubTitle(tr("Select additional active TV channels from the list on the left, or search Zarvo's active TV "
                   "channel database via the Internet."));
    FixHeader(m_ui->channelList->header());
    FixHeader(m_ui->searchResultsList->header());
    // The validator only limits typing to 1–110. doSearch checks the range of each unit itself.
    m_ui->radiusCO->setValidator(new QIntValidator(1, 110, m_ui->radiusCO));

    connect(m_ui->zipED, &QLineEdit::textChanged, this, &ActiveTVChannelsManualPage::slotZipChanged);
    connect(m_ui->goPB, &QPushButton::clicked, this, &ActiveTVChannelsManualPage::doSearch);
    connect(m_ui->useEntriesPB, &QPushButton::clicked, this, &ActiveTVChannelsManualPage::useEntries);
    connect(m_ui->milesRB, &QRadioButton::toggled, this, &ActiveTVChannelsManualPage::measureChanged);
    connect(m_ui->channelList, &QTreeWidget::itemChanged, this, &ActiveTVChannelsManualPage::channelListItemChanged);
    // A focus change refreshes the controls, which makes Go the default button only while a search
    // field has focus.
    connect(qApp, &QApplication::focusChanged, this, &ActiveTVChannelsManualPage::updateControls);
    // countryChanged ignores a country the tree was already built for.
    connect(m_pCore, &KelmoratCore::selectedCountryChanged, this, &ActiveTVChannelsManualPage::countryChanged);
}

ActiveTVChannelsManualPage::~ActiveTVChannelsManualPage() = default;

// Type t is shown in column t + 1. The column code here assumes that Analog is 0 and that the
// three types follow one another. Any other type gives an empty name.
QString ActiveTVChannelsManualPage::typeName(int type)
{
    switch (type) {
    case KelmoratTVChannel::Analog:
        return QStringLiteral("Analog");
    case KelmoratTVChannel::Digital:
        return QStringLiteral("Digital");
    case KelmoratTVChannel::PublicSafety:
        return QStringLiteral("Public Safety");
    default:
        return QString();
    }
}

void ActiveTVChannelsManualPage::pageEntry()
{
    m_ui->zipED->clear();
    m_hits.clear();
    // A null last country makes countryChanged rebuild even for the same country, which drops
    // earlier ticks and reapplies the scan-found ones.
    m_strLastCountry = QString();
    countryChanged();
    SetCurrentPageHelpId(556);
    m_ui->zipED->setFocus();
    // This runs after the rebuild, so the unit follows the current country.
    resetUnits();
}

void ActiveTVChannelsManualPage::leavingForward()
{
    QList<KelmoratTVChannel> channels;
    for (int i = 0; i < m_ui->channelList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ui->channelList->topLevelItem(i);
        int type = -1;
        // Columns are checked from 3 down to 1, so the lowest ticked column wins.
        // channelListItemChanged normally keeps only one ticked.
        for (int column = 3; column >= 1; --column)
            if (item->checkState(column) == Qt::Checked)
                type = column - 1;
        // A row with no tick gives no channel.
        if (type < 0)
            continue;
        KelmoratTVChannel channel;
        channel.type = type;
        channel.active = true;
        channel.number = item->data(0, Qt::UserRole).toInt();
        // The frequency comes in kHz from column 1's user data, set when the tree was built.
        channel.frequency = KelmoratFrequency(item->data(1, Qt::UserRole).toInt());
        channels.append(channel);
    }
    // Passed to the core as the manual (true) list.
    m_pCore->setTVChannels(channels, true);

    // The search input, hits and result rows are cleared, and the units go back to the country's.
    m_ui->zipED->clear();
    m_hits.clear();
    m_ui->searchResultsList->clear();
    resetUnits();
}

void ActiveTVChannelsManualPage::countryChanged()
{
    const QString country = m_pCore->selectedCountry();
    // A null last country always rebuilds. An empty country name is not null, so it is compared
    // like any other name.
    if (!m_strLastCountry.isNull() && country == m_strLastCountry)
        return;
    m_strLastCountry = country;
    // Station data belongs to one country, so it is dropped before the rebuild.
    resetSearchData();

    m_ui->channelList->clear();
    m_channelItems.clear();
    KelmoratCountryData* data = KelmoratCountryData::instance();
    const QString planName = data->tvSystemName(country);
    // A country without a TV system leaves the tree empty.
    if (planName.isEmpty())
        return;
    const KelmoratTVSystem plan = data->tvSystem(planName);
    // There is one row per channel from firstChannel to lastChannel inclusive; for example, 14 to
    // 16 gives three rows.
    for (int n = plan.firstChannel; n <= plan.lastChannel; ++n) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, tr("Channel %1").arg(n));
        item->setData(0, Qt::UserRole, n);
        for (int type = KelmoratTVChannel::Analog; type <= KelmoratTVChannel::PublicSafety; ++type) {
            item->setText(type + 1, typeName(type));
            item->setCheckState(type + 1, Qt::Unchecked);
        }
        // A channel missing from channelFrequencies gets the kHz of a default-constructed
        // frequency.
        item->setData(1, Qt::UserRole, plan.channelFrequencies.value(n).kHz);
        m_ui->channelList->addTopLevelItem(item);
        // This maps channel number to row, which useEntries uses.
        m_channelItems.insert(n, item);
    }
    checkScannedChannels();
}

void ActiveTVChannelsManualPage::checkScannedChannels()
{
    QHash<int, QTreeWidgetItem*> rows;
    for (int i = 0; i < m_ui->channelList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->channelList->topLevelItem(i);
        rows.insert(item->data(0, Qt::UserRole).toInt(), item);
    }
    // Each active scan-found channel that has a row gets its own type ticked and the other two
    // unticked. Inactive channels and numbers outside the plan are skipped.
    for (const KelmoratTVChannel& channel : m_pCore->tvChannels(false)) {
        QTreeWidgetItem* item = rows.value(channel.number);
        if (!channel.active || !item)
            continue;
        for (int type = KelmoratTVChannel::Analog; type <= KelmoratTVChannel::PublicSafety; ++type)
            item->setCheckState(type + 1, channel.type == type ? Qt::Checked : Qt::Unchecked);
    }
}

void ActiveTVChannelsManualPage::channelListItemChanged(QTreeWidgetItem* item, int column)
{
    // Only a tick in a type column matters. The unticking below re-enters this slot with Unchecked
    // and returns at once.
    if (column < 1 || column > 3 || item->checkState(column) != Qt::Checked)
        return;
    // The other two type columns are unticked. For column 2, step 1 gives (1+1)%3+1 = 3 and step 2
    // gives (1+2)%3+1 = 1.
    for (int step = 1; step <= 2; ++step)
        item->setCheckState((column - 1 + step) % 3 + 1, Qt::Unchecked);
}

// -- station search ---------------------------------------------------------

QString ActiveTVChannelsManualPage::countryFolder() const
{
    IZarvoFramework* framework = m_pCore->framework();
    // Without a framework, the path begins at "/Country/".
    const QString compatibility = framework ? framework->GetCompatibilityDirectory() : QString();
    return compatibility + QStringLiteral("/Country/") + m_pCore->selectedCountry();
}

bool ActiveTVChannelsManualPage::dataFilesAvailable() const
{
    const QString folder = countryFolder();
    // Only whether both files exist is checked; their contents are read in doSearch.
    return QFileInfo::exists(folder + QStringLiteral("/TVChannels.csv"))
           && QFileInfo::exists(folder + QStringLiteral("/ZipCode.csv"));
}

bool ActiveTVChannelsManualPage::readCountryFile(const QString& name, const char* failure, QByteArray* bytes)
{
    const QString path = countryFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // failure is a literal marked with QT_TR_NOOP and translated here. On failure, bytes is
        // left untouched.
        ZarvoPrompt::Critical(this, tr("Frequency Compatibility Calculator"), tr(failure).arg(path));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool ActiveTVChannelsManualPage::loadPostalCodes()
{
    // Cleared first, so a file that cannot be opened leaves the list empty.
    m_postalCodes.clear();
    QByteArray bytes;
    if (!readCountryFile(QStringLiteral("ZipCode.csv"), QT_TR_NOOP("Could not open postal code list \"%1\"."), &bytes))
        return false;
    m_postalCodes = ReadPostalCodes(bytes);
    return true;
}

bool ActiveTVChannelsManualPage::loadStations()
{
    // Cleared first, so a file that cannot be opened leaves the list empty.
    m_stations.clear();
    QByteArray bytes;
    if (!readCountryFile(QStringLiteral("TVChannels.csv"), QT_TR_NOOP("Could not open station list \"%1\"."), &bytes))
        return false;
    m_stations = ReadTVStations(bytes);
    return true;
}

void ActiveTVChannelsManualPage::resetSearchData()
{
    m_stations.clear();
    m_postalCodes.clear();
    // This is checked again on each country change, so a failed load only disables searching until
    // then.
    m_bSearchAvailable = dataFilesAvailable();
    // The earlier result rows stay when search is still available.
    if (!m_bSearchAvailable)
        m_ui->searchResultsList->clear();
    updateControls();
}

void ActiveTVChannelsManualPage::resetUnits()
{
    const QString country = m_pCore->selectedCountry();
    const bool imperial = country == QStringLiteral("United States") || country == QStringLiteral("United Kingdom");
    // Called directly, because setChecked emits no toggled signal when the button is already
    // checked.
    measureChanged(imperial);
    // Not click(): a disabled panel (no station files) ignores clicks, and
    // the buttons would then disagree with the radius choices.
    (imperial ? m_ui->milesRB : m_ui->kmRB)->setChecked(true);
    // Whatever measureChanged converted, the radius goes back to the unit's first choice.
    m_ui->radiusCO->setCurrentIndex(0);
}

bool ActiveTVChannelsManualPage::milesSelected() const
{
    return m_ui->milesRB->isChecked();
}

void ActiveTVChannelsManualPage::updateControls()
{
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->zipLA), static_cast<QWidget*>(m_ui->zipED),
                            static_cast<QWidget*>(m_ui->radiusLA), static_cast<QWidget*>(m_ui->radiusCO),
                            static_cast<QWidget*>(m_ui->milesRB), static_cast<QWidget*>(m_ui->kmRB),
                            static_cast<QWidget*>(m_ui->searchResultsList), static_cast<QWidget*>(m_ui->searchLabel)})
        widget->setEnabled(m_bSearchAvailable);
    // Use Entries needs result rows, and Go needs a postal code.
    m_ui->useEntriesPB->setEnabled(m_bSearchAvailable && m_ui->searchResultsList->topLevelItemCount() > 0);
    m_ui->goPB->setEnabled(m_bSearchAvailable && !m_ui->zipED->text().isEmpty());

    QWidget* focus = QApplication::focusWidget();
    bool searchField = false;
    for (QWidget* field : {static_cast<QWidget*>(m_ui->zipED), static_cast<QWidget*>(m_ui->kmRB),
                           static_cast<QWidget*>(m_ui->milesRB), static_cast<QWidget*>(m_ui->radiusCO)})
        searchField = searchField || (focus && (focus == field || field->isAncestorOf(focus)));
    // With Go as the default button, Enter in a search field runs the search.
    const bool goDefault = m_ui->goPB->isEnabled() && searchField;
    m_ui->goPB->setAutoDefault(goDefault);
    m_ui->goPB->setDefault(goDefault);
}

void ActiveTVChannelsManualPage::slotZipChanged(const QString& text)
{
    m_ui->goPB->setEnabled(!text.isEmpty());
    updateControls();
}

void ActiveTVChannelsManualPage::measureChanged(bool miles)
{
    // The text is read before the box is cleared. A value typed in the other unit is converted to
    // the new one, and an empty text or a result of 0 falls back to the first choice.
    const QString text = m_ui->radiusCO->currentText();
    int converted = 0;
    if (!text.isEmpty())
        converted = miles ? KilometresToMiles(text.toInt()) : MilesToKilometres(text.toInt());
    m_ui->radiusCO->clear();
    m_ui->radiusCO->addItems(miles ? MilesChoices : KilometreChoices);
    if (converted != 0)
        m_ui->radiusCO->setEditText(QString::number(converted));
    else
        m_ui->radiusCO->setCurrentIndex(0);
    // Redrawn so that the distances show in the new unit.
    fillSearchResults();
}

void ActiveTVChannelsManualPage::doSearch()
{
    const QString title = tr("Frequency Compatibility Calculator");
    // An empty radius takes the first choice.
    if (m_ui->radiusCO->currentText().isEmpty())
        m_ui->radiusCO->setCurrentIndex(0);
    const QString radiusText = m_ui->radiusCO->currentText();
    int radius = radiusText.toInt();
    const bool miles = milesSelected();
    // Miles must be 1–70 and kilometres 2–113, so 80 miles, for example, is refused.
    if (miles && (radius < 1 || radius > 70)) {
        ZarvoPrompt::Warning(this, title, tr("The Radius value should be in range from 1 to 70 miles"));
        return;
    }
    if (!miles && (radius < 2 || radius > 113)) {
        ZarvoPrompt::Warning(this, title, tr("The Radius value should be in range from 2 to 113 kilometers"));
        return;
    }

    // The files are loaded only when both lists are empty, that is, once per country. The stations
    // are not read when the postal codes fail.
    if (m_bSearchAvailable && m_stations.isEmpty() && m_postalCodes.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bSearchAvailable = loadPostalCodes() && loadStations();
        QApplication::restoreOverrideCursor();
    }
    // On failure, any partly loaded data is dropped and the search controls are disabled.
    if (!m_bSearchAvailable) {
        m_stations.clear();
        m_postalCodes.clear();
        updateControls();
        return;
    }

    m_hits.clear();
    const bool useEntriesEnabled = m_ui->useEntriesPB->isEnabled();
    // Use Entries is disabled during the search, and only the path with no hits restores its
    // earlier state.
    m_ui->useEntriesPB->setEnabled(false);

    // The upper-cased text is what is looked up.
    const QString code = m_ui->zipED->text().toUpper();
    const auto position = m_postalCodes.constFind(code);
    if (position == m_postalCodes.cend()) {
        ZarvoPrompt::Warning(this, title, tr("Postal code %1 is not in the postal code list.").arg(m_ui->zipED->text()));
        // The hits were cleared above, so this empties the result list.
        fillSearchResults();
        return;
    }
    if (!miles)
        radius = KilometresToMiles(radius);
    m_hits = FindStations(m_stations, *position, radius);
    if (m_hits.isEmpty()) {
        ZarvoPrompt::Warning(this, title,
                             tr("The search found no stations within %1 %2 of postal code %3.")
                                 .arg(radiusText, miles ? QStringLiteral("miles") : QStringLiteral("kilometers"), code));
        fillSearchResults();
        m_ui->useEntriesPB->setEnabled(useEntriesEnabled);
        return;
    }
    fillSearchResults();
}

void ActiveTVChannelsManualPage::fillSearchResults()
{
    const bool miles = milesSelected();
    m_ui->searchResultsList->clear();
    for (const StationHit& hit : m_hits) {
        auto* item = new QTreeWidgetItem;
        // A public-safety hit shows no distance.
        if (hit.type != KelmoratTVChannel::PublicSafety)
            item->setText(0, miles ? QStringLiteral("%1 mi").arg(hit.miles)
                                   : QStringLiteral("%1 km").arg(MilesToKilometres(hit.miles)));
        item->setText(1, QString::number(hit.channel));
        // The channel and type go into the user data, which useEntries reads.
        item->setData(1, Qt::UserRole, hit.channel);
        item->setText(2, typeName(hit.type));
        item->setData(2, Qt::UserRole, hit.type);
        m_ui->searchResultsList->addTopLevelItem(item);
    }
}

void ActiveTVChannelsManualPage::useEntries()
{
    for (int i = 0; i < m_ui->searchResultsList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* hit = m_ui->searchResultsList->topLevelItem(i);
        // A hit whose channel has no row in the tree is skipped.
        QTreeWidgetItem* row = m_channelItems.value(hit->data(1, Qt::UserRole).toInt());
        const int type = hit->data(2, Qt::UserRole).toInt();
        if (row && type >= KelmoratTVChannel::Analog && type <= KelmoratTVChannel::PublicSafety)
            row->setCheckState(type + 1, Qt::Checked);
    }
    m_ui->useEntriesPB->setEnabled(!m_hits.isEmpty());
}
