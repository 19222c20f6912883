/*
 * Holds the wizard's model state. Construction registers with the wizard prototype, builds and
 * sorts the scanner table, preselects a scanner, restores remembered device results and gathers
 * tunable receivers. Scanner and tunable references taken then are given back in the destructor,
 * or earlier in componentRemoved, which nulls the pointers so nothing is released twice.
 * processScanResults turns samples and the chosen scanner into results according to the mode, and
 * device results are persisted as text through the prototype after each change.
 */
#include "KelmoratCore.h"

#include "CKelmoratWizardPrototype.h"
#include "FCSeriesInfo.h"
#include "IScanner.h"
#include "ITunable.h"
#include "IZarvoFramework.h"
#include "IBandManager.h"
#include "InterfaceIds.h"
#include "ScanAnalyzer.h"

#include <QMap>
#include <QPair>
#include <QSet>

#include <algorithm>

// Without a prototype the core stays empty: no scanner table, no receivers and no restored
// results.
KelmoratCore::KelmoratCore(QObject* parent)
    : QObject(parent)
{
    CKelmoratWizardPrototype* prototype = CKelmoratWizardPrototype::instance();
    if (!prototype)
        return;
    prototype->addModel(this);
    m_bandScanners = prototype->buildBandScanners();
    // The sort uses KelmoratBandScanners::operator< (series, band, group index) and keeps the
    // built order of equal entries. It runs before preselectScanner, whose stored index refers to
    // the sorted table.
    std::stable_sort(m_bandScanners.begin(), m_bandScanners.end());
    preselectScanner();
    restoreDeviceResults(prototype->rememberedDeviceResults());
    buildReceivers(prototype->GetFramework());
}

KelmoratCore::~KelmoratCore()
{
    if (CKelmoratWizardPrototype* prototype = CKelmoratWizardPrototype::instance())
        prototype->removeModel(this);
    // Each receiver kept by buildReceivers holds one reference on its tunable; componentRemoved
    // nulls the pointer after releasing it.
    for (const KelmoratReceiver& receiver : m_receivers)
        if (receiver.tunable)
            --receiver.tunable->m_nRefCount;
    // A scanner can sit in several records and entries but is released only once, the same rule
    // componentRemoved keeps.
    QSet<IScanner*> released;
    for (const KelmoratBandScanners& entry : m_bandScanners)
        for (const KelmoratBandScanner& record : entry.scanners)
            if (record.scanner && !released.contains(record.scanner)) {
                released.insert(record.scanner);
                --record.scanner->m_nRefCount;
            }
}

// The first record in sorted table order whose scanner reports IsSelected becomes the choice of
// its entry and of the table. Entries after it are not visited and keep their chosenScanner as
// built; with no match m_nChosenBandScanner is left unchanged.
void KelmoratCore::preselectScanner()
{
    for (int i = 0; i < m_bandScanners.size(); ++i) {
        KelmoratBandScanners& entry = m_bandScanners[i];
        entry.chosenScanner = -1;
        for (int s = 0; s < entry.scanners.size(); ++s)
            if (entry.scanners[s].scanner && entry.scanners[s].scanner->IsSelected()) {
                entry.chosenScanner = s;
                m_nChosenBandScanner = i;
                return;
            }
    }
}

// Items are "series,band,kHz,group,channel" joined by ";". Items without exactly five fields,
// including the single empty item of empty text, are skipped. Example:
// "A,B1,518000,1,3;A,B1,519000,1,4" gives one entry for (A, B1) with two frequencies.
void KelmoratCore::restoreDeviceResults(const QString& text)
{
    // One entry per series and band, in (series, band) text order.
    QMap<QPair<QString, QString>, KelmoratDeviceResult> entries;
    for (const QString& item : text.split(QLatin1Char(';'))) {
        const QStringList fields = item.split(QLatin1Char(','));
        if (fields.size() != 5)
            continue;
        KelmoratFrequency f = KelmoratFrequency::fromKHz(fields[2]);
        f.setGroup(fields[3]);
        f.setChannel(fields[4]);
        // operator[] creates the entry on the first item of a pair; later items of that pair
        // append in text order.
        KelmoratDeviceResult& entry = entries[qMakePair(fields[0], fields[1])];
        entry.series = fields[0];
        entry.band = fields[1];
        entry.frequencies.append(f);
    }
    // values() come in key order, so entries are sorted by series then band, whatever order they
    // were saved in.
    m_deviceResults = entries.values();
}

void KelmoratCore::buildReceivers(IZarvoFramework* framework)
{
    m_receivers.clear();
    if (!framework)
        return;
    // The receivers' "--" for a missing group or channel is data, not a translated text.
    const auto named = [](const QString& text) {
        return text.isEmpty() || text == QLatin1String("--") ? QStringLiteral("-") : text;
    };
    for (const CConnectionCandidate& candidate : framework->GetConnectionCandidates(IID_ITunable, 1)) {
        if (!candidate.m_pComponent)
            continue;
        // Every connected object that is not kept has its reference count lowered: either it is
        // not an ITunable, or it fails the check further down.
        IZarvoInterface* object = candidate.m_pComponent->Connect(nullptr, IID_ITunable, candidate.m_strHint);
        auto* tunable = dynamic_cast<ITunable*>(object);
        if (!tunable) {
            if (object)
                --object->m_nRefCount;
            continue;
        }
        KelmoratReceiver receiver;
        receiver.kHz = MHzToKHz(tunable->GetFrequency());
        receiver.series = tunable->GetSeriesName();
        receiver.band = tunable->GetBandName();
        receiver.channelName = tunable->GetChannelName();
        receiver.deviceName = tunable->GetDeviceName();
        QString group;
        QString channel;
        tunable->GetGroupChannel(&group, &channel);
        receiver.group = named(group);
        receiver.channel = named(channel);
        receiver.sortKey = tunable->GetSortKey();
        receiver.assignment = -1;
        receiver.participates = true;
        receiver.secondFlag = true;
        receiver.tunable = tunable;
        receiver.component = candidate.m_pComponent;
        // Only receivers tuned to a nonzero frequency in a series and band the process-wide
        // catalogue knows are kept.
        if (receiver.kHz != 0 && knownSeriesBand(receiver.series, receiver.band))
            m_receivers.append(receiver);
        else
            --tunable->m_nRefCount;
    }
    // Equal sort keys keep the framework's candidate order.
    std::stable_sort(m_receivers.begin(), m_receivers.end(), LessByReceiverSortKey);
}

// A real change drops the scan-derived TV channels and on-air frequencies; the manual lists stay.
// Setting the current mode emits nothing.
void KelmoratCore::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_scanTVChannels.clear();
    m_scanOnAirFrequencies.clear();
    emit modeChanged(mode);
}

void KelmoratCore::setSelectedCountry(const QString& country)
{
    if (country == m_strSelectedCountry)
        return;
    m_strSelectedCountry = country;
    emit selectedCountryChanged(country);
}

void KelmoratCore::setSelectedUserGroup(const QString& group)
{
    if (group == m_strSelectedUserGroup)
        return;
    m_strSelectedUserGroup = group;
    emit selectedUserGroupChanged(group);
}

void KelmoratCore::setDefaultCompatibilityLevel(KelmoratDevice::CompatibilityLevel level)
{
    if (level == m_defaultCompatibilityLevel)
        return;
    m_defaultCompatibilityLevel = level;
    emit defaultCompatibilityLevelChanged(level);
}

void KelmoratCore::setDefaultCompatibilityLevel(const QString& text)
{
    setDefaultCompatibilityLevel(CompatibilityLevelFromText(text));
}

// The conflicts are not used; only the results are kept, and the selected index is not touched.
void KelmoratCore::runResults(const QList<KelmoratConflict>&, const QList<KelmoratResult>& results)
{
    m_solutions = results;
}

// An out-of-range m_nSelectedResult falls back to the first solution. Device results without
// frequencies are left out.
QList<KelmoratDeviceResult> KelmoratCore::selectedSolution() const
{
    if (m_solutions.isEmpty())
        return {};
    const KelmoratResult& solution = m_nSelectedResult >= 0 && m_nSelectedResult < m_solutions.size()
                                         ? m_solutions[m_nSelectedResult]
                                         : m_solutions.first();
    QList<KelmoratDeviceResult> entries;
    for (QString series : SeriesOfDeviceResults(solution)) {
        // A never-assigned name is an empty name here, not "every series".
        if (series.isNull())
            series = QStringLiteral("");
        for (const KelmoratDeviceResult& entry : FilterDeviceResults(solution, series, QString()))
            if (!entry.frequencies.isEmpty())
                entries.append(entry);
    }
    return entries;
}

// Replaces all solutions with one: a single device result for the group's series and band, with
// one frequency per channel tagged with the group and channel number. m_nSelectedResult is not
// reset, so a nonzero index makes selectedSolution fall back to this first solution.
void KelmoratCore::setSelectedGroup(const KelmoratGroupResult& group)
{
    m_selectedGroup = group;
    KelmoratDeviceResult entry;
    entry.series = group.series;
    entry.band = group.band;
    for (const KelmoratChannel& channel : group.channels) {
        KelmoratFrequency f(channel.kHz);
        f.setGroup(group.group);
        f.setChannel(channel.channel);
        entry.frequencies.append(f);
    }
    m_solutions = {KelmoratResult{entry}};
}

// Storing also persists, so the remembered text always follows the current results.
void KelmoratCore::setDeviceResults(const QList<KelmoratDeviceResult>& results)
{
    m_deviceResults = results;
    saveDeviceResults();
}

// Writes the format restoreDeviceResults reads. Series, band, group and channel texts must hold no
// "," or ";" to read back as written.
void KelmoratCore::saveDeviceResults()
{
    QStringList items;
    for (const KelmoratDeviceResult& entry : m_deviceResults)
        for (const KelmoratFrequency& f : entry.frequencies)
            items.append(QStringLiteral("%1,%2,%3,%4,%5").arg(entry.series, entry.band, f.toKHzString(), f.group(),
                                                              f.channel()));
    if (CKelmoratWizardPrototype* prototype = CKelmoratWizardPrototype::instance())
        prototype->setRememberedDeviceResults(items.join(QLatin1Char(';')));
}

// manual picks the manual list, otherwise the scan list. Only the scan lists are cleared by
// setMode and processScanResults.
QList<KelmoratTVChannel> KelmoratCore::tvChannels(bool manual) const
{
    return manual ? m_manualTVChannels : m_scanTVChannels;
}

void KelmoratCore::setTVChannels(const QList<KelmoratTVChannel>& channels, bool manual)
{
    (manual ? m_manualTVChannels : m_scanTVChannels) = channels;
}

void KelmoratCore::clearTVChannels(bool manual)
{
    (manual ? m_manualTVChannels : m_scanTVChannels).clear();
}

QList<KelmoratTVChannel> KelmoratCore::allTVChannels() const
{
    // Scan channels first, then the manual ones.
    return m_scanTVChannels + m_manualTVChannels;
}

QList<KelmoratOnAirFrequency> KelmoratCore::onAirFrequencies(bool manual) const
{
    return manual ? m_manualOnAirFrequencies : m_scanOnAirFrequencies;
}

void KelmoratCore::setOnAirFrequencies(const QList<KelmoratOnAirFrequency>& frequencies, bool manual)
{
    (manual ? m_manualOnAirFrequencies : m_scanOnAirFrequencies) = frequencies;
}

void KelmoratCore::clearOnAirFrequencies(bool manual)
{
    (manual ? m_manualOnAirFrequencies : m_scanOnAirFrequencies).clear();
}

// The device id of the first record in table order holding the scanner; empty for null or an
// unknown scanner.
QString KelmoratCore::deviceIdOfScanner(IScanner* scanner) const
{
    if (!scanner)
        return QString();
    for (const KelmoratBandScanners& entry : m_bandScanners)
        for (const KelmoratBandScanner& record : entry.scanners)
            if (record.scanner == scanner)
                return record.deviceId;
    return QString();
}

// A band is known when the series has it by exact name, or has a hyphenated band with the same
// base name. Example: a catalogue band "B1-A" makes "B1" and "B1-C" known; a catalogue band "B1"
// alone does not make "B1-A" known.
bool KelmoratCore::knownSeriesBand(const QString& series, const QString& band) const
{
    // Always the process-wide catalogue, never the wizard's user-defined one.
    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    if (!catalogue->hasSeries(series))
        return false;
    const QString base = BaseBandName(band);
    for (const QString& name : catalogue->series(series).bandNames())
        if (name == band || (name.contains(QLatin1Char('-')) && BaseBandName(name) == base))
            return true;
    return false;
}

// Answers with the base name only: "B1-C" gives "B1" when knownSeriesBand(series, "B1") holds,
// otherwise a null string.
QString KelmoratCore::knownBandName(const QString& series, const QString& band) const
{
    const QString base = BaseBandName(band);
    return knownSeriesBand(series, base) ? base : QString();
}

// Records stay in their tables, so chosen indexes stay in range, but chosen() may now return null.
// Channel scans only lose their scanner pointer; nothing is released for them.
void KelmoratCore::componentRemoved(IZarvoComponent* component)
{
    QSet<IScanner*> released;
    for (KelmoratBandScanners& entry : m_bandScanners)
        for (KelmoratBandScanner& record : entry.scanners)
            if (record.component == component && record.scanner) {
                if (!released.contains(record.scanner)) {
                    released.insert(record.scanner);
                    --record.scanner->m_nRefCount;
                }
                record.scanner = nullptr;
            }
    for (KelmoratChannelScan& scan : m_channelScans)
        if (scan.component == component)
            scan.scanner = nullptr;
    for (KelmoratReceiver& receiver : m_receivers)
        if (receiver.component == component && receiver.tunable) {
            --receiver.tunable->m_nRefCount;
            receiver.tunable = nullptr;
        }
    emit scannersRemoved(component);
}

void KelmoratCore::processScanResults()
{
    m_singleChannelResult = KelmoratChannel();
    m_scanTVChannels.clear();
    m_scanOnAirFrequencies.clear();

    // The last entry of the table with a chosen scanner counts.
    int chosen = -1;
    for (int i = 0; i < m_bandScanners.size(); ++i)
        if (m_bandScanners[i].chosenScanner != -1)
            chosen = i;

    switch (m_mode) {
    case SingleChannel: {
        if (chosen < 0)
            return;
        const KelmoratBandScanners& entry = m_bandScanners[chosen];
        const KelmoratChannelScan* scan = nullptr;
        for (const KelmoratChannelScan& candidate : m_channelScans)
            if (candidate.series == entry.series && candidate.band == entry.band)
                scan = &candidate;
        // With no matching scan, or its chosen channel out of range, nothing is recorded and the
        // single-channel result stays cleared.
        if (!scan || scan->chosenChannel < 0 || scan->chosenChannel >= scan->channels.size())
            return;
        // first is the channel index passed to the band plan, second the frequency in kHz.
        const QPair<int, int>& found = scan->channels[scan->chosenChannel];
        QString groupName;
        QString channelText;
        if (entry.chosenScanner >= 0 && entry.chosenScanner < entry.scanners.size()) {
            const KelmoratBandScanner& record = entry.scanners[entry.chosenScanner];
            // The plan's reference is lowered after both lookups. Without a scanner or plan, the
            // group and channel texts stay empty.
            if (IBandManager* plan = record.scanner ? record.scanner->GetBandManager() : nullptr) {
                groupName = plan->GetGroupName(record.bandIndex, entry.groupIndex);
                channelText = plan->GetChannelNumber(record.bandIndex, entry.groupIndex, found.first);
                --plan->m_nRefCount;
            }
        }
        m_singleChannelResult = KelmoratChannel{found.second, channelText};

        KelmoratFrequency f(found.second);
        f.setChannel(channelText);
        f.setGroup(groupName);
        KelmoratDeviceResult device;
        device.series = entry.series;
        device.band = entry.band;
        // Changed on a copy, assigned back and then persisted.
        QList<KelmoratDeviceResult> results = m_deviceResults;
        AddFrequencyToDeviceResults(results, device, f);
        m_deviceResults = results;
        saveDeviceResults();
        break;
    }
    case SingleBandGroup:
        // Without a chosen entry, groupScan gets an empty entry.
        m_groupResults = ScanAnalyzer(this).groupScan(
            m_scanSamples, chosen >= 0 ? m_bandScanners[chosen] : KelmoratBandScanners());
        break;
    case Analysis:
    case Synthesis:
        // Refills the scan TV and on-air lists cleared at the top.
        ScanAnalyzer(this).run(m_scanSamples, m_scanTVChannels, m_scanOnAirFrequencies);
        break;
    // Backup only clears the scan results.
    case Backup:
        break;
    }
}
