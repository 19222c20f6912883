#pragma once

#include "KelmoratBandScanners.h"
#include "KelmoratRecords.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class IScanner;
class IZarvoComponent;
class IZarvoFramework;

// The data model of one use of the frequency-coordination wizard: what the
// user chose and what the scans and engine runs found. TV channels and
// on-air frequencies are kept twice, as entered by hand (manual) and as found
// by a scan; changing the mode drops only the scan-found ones. The device
// results outlive the model as a text the wizard prototype keeps.
class KelmoratCore : public QObject
{
    Q_OBJECT

public:
    enum Mode
    {
        SingleChannel = 0,
        SingleBandGroup = 1,
        Analysis = 2,
        Synthesis = 3,
        Backup = 4
    };
    Q_ENUM(Mode)

    // Takes the scanner table and the remembered device results from the
    // wizard prototype and builds the receiver list from the tunable
    // channels of its framework. The series catalogue must be loaded.
    explicit KelmoratCore(QObject* parent = nullptr);
    // Writes nothing; lets go of the receivers' and scanners' interfaces.
    ~KelmoratCore() override;

    void setFramework(IZarvoFramework* framework) { m_pFramework = framework; }
    IZarvoFramework* framework() const { return m_pFramework; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString selectedCountry() const { return m_strSelectedCountry; }
    QString selectedUserGroup() const { return m_strSelectedUserGroup; }
    KelmoratDevice::CompatibilityLevel defaultCompatibilityLevel() const { return m_defaultCompatibilityLevel; }

    QList<KelmoratResult> solutions() const { return m_solutions; }
    void setSolutions(const QList<KelmoratResult>& solutions) { m_solutions = solutions; }
    int selectedResult() const { return m_nSelectedResult; }
    void setSelectedResult(int index) { m_nSelectedResult = index; }
    // The chosen solution's entries that hold frequencies, series by series
    // (series in the order they first appear); the first solution when the
    // index is out of range.
    QList<KelmoratDeviceResult> selectedSolution() const;
    // The chosen group becomes the only solution.
    KelmoratGroupResult selectedGroup() const { return m_selectedGroup; }
    void setSelectedGroup(const KelmoratGroupResult& group);

    QList<KelmoratDeviceResult> deviceResults() const { return m_deviceResults; }
    // Replaces them and remembers them (saveDeviceResults).
    void setDeviceResults(const QList<KelmoratDeviceResult>& results);
    // Hands the device results to the prototype as "series,band,kHz,group,channel"
    // items joined by ";", one per frequency.
    void saveDeviceResults();

    QList<KelmoratTVChannel> tvChannels(bool manual) const;
    void setTVChannels(const QList<KelmoratTVChannel>& channels, bool manual);
    void clearTVChannels(bool manual);
    // The scan-found channels followed by the manual ones.
    QList<KelmoratTVChannel> allTVChannels() const;
    QList<KelmoratOnAirFrequency> onAirFrequencies(bool manual) const;
    void setOnAirFrequencies(const QList<KelmoratOnAirFrequency>& frequencies, bool manual);
    void clearOnAirFrequencies(bool manual);

    QList<KelmoratFixedFrequency> fixedFrequencies() const { return m_fixedFrequencies; }
    void setFixedFrequencies(const QList<KelmoratFixedFrequency>& list) { m_fixedFrequencies = list; }
    QList<KelmoratSynthesisRequest> synthesisRequests() const { return m_synthesisRequests; }
    void setSynthesisRequests(const QList<KelmoratSynthesisRequest>& list) { m_synthesisRequests = list; }
    // Keyed by receiver position.
    QHash<int, KelmoratSelectionSetting> selectionSettings() const { return m_selectionSettings; }
    void setSelectionSettings(const QHash<int, KelmoratSelectionSetting>& settings) { m_selectionSettings = settings; }
    // Receiver position to the frequency assigned to it.
    QHash<int, KelmoratFrequency> frequencyAssignments() const { return m_frequencyAssignments; }
    void setFrequencyAssignments(const QHash<int, KelmoratFrequency>& list) { m_frequencyAssignments = list; }

    KelmoratChannel singleChannelResult() const { return m_singleChannelResult; }
    QVector<KelmoratGroupResult> groupResults() const { return m_groupResults; }
    void setGroupResults(const QVector<KelmoratGroupResult>& groups) { m_groupResults = groups; }

    // The scanner table, sorted by series, band and group index; the pages
    // work on it in place. Records of removed components hold null scanners.
    QVector<KelmoratBandScanners>& bandScanners() { return m_bandScanners; }
    // The entry preselected because a scanner of it is selected in the
    // Device Manager; -1 none.
    int chosenBandScanner() const { return m_nChosenBandScanner; }
    QVector<KelmoratChannelScan>& channelScans() { return m_channelScans; }
    QVector<KelmoratScanSample>& scanSamples() { return m_scanSamples; }
    // Turns what the scan progress page left (samples, channel scans) into
    // what the mode works with: the single channel found, the free groups, or
    // the TV channels and on-air frequencies the engine finds in the scan.
    void processScanResults();
    // The device id of the first scanner record holding scanner; a null text
    // when none does.
    QString deviceIdOfScanner(IScanner* scanner) const;

    // Sorted by series, then Device Manager order. Receivers of removed
    // components hold a null tunable.
    QList<KelmoratReceiver>& receivers() { return m_receivers; }
    KelmoratReceiver& receiver(int i) { return m_receivers[i]; }
    int indexOfReceiver(const KelmoratReceiver& receiver) const { return m_receivers.indexOf(receiver); }

    // Whether the catalogue's series has the band, or a sub-band of the band's base name.
    bool knownSeriesBand(const QString& series, const QString& band) const;
    // The band's base name when the series knows it, else an empty text.
    QString knownBandName(const QString& series, const QString& band) const;

    // Closing the wizard asks first when this is set.
    bool hasUnsavedData() const { return m_bUnsavedData; }
    void setUnsavedData(bool unsaved) { m_bUnsavedData = unsaved; }

    // The component is about to go: its scanners and tunables are let go and
    // their pointers nulled; then scannersRemoved tells the pages.
    void componentRemoved(IZarvoComponent* component);

public slots:
    void setSelectedCountry(const QString& country);
    void setSelectedUserGroup(const QString& group);
    void setDefaultCompatibilityLevel(KelmoratDevice::CompatibilityLevel level);
    // A display text; one that is no level's text gives -1.
    void setDefaultCompatibilityLevel(const QString& text);
    // The results become the solutions; the conflicts are not kept.
    void runResults(const QList<KelmoratConflict>& conflicts, const QList<KelmoratResult>& results);

signals:
    void modeChanged(KelmoratCore::Mode mode);
    void selectedCountryChanged(const QString& country);
    void selectedUserGroupChanged(const QString& group);
    void defaultCompatibilityLevelChanged(KelmoratDevice::CompatibilityLevel level);
    // The component's scanners are gone: whatever kept one of them drops it.
    void scannersRemoved(IZarvoComponent* component);

private:
    void preselectScanner();
    void restoreDeviceResults(const QString& text);
    void buildReceivers(IZarvoFramework* framework);

    Mode m_mode = Analysis;
    IZarvoFramework* m_pFramework = nullptr;
    QString m_strSelectedCountry = QStringLiteral("United States");
    QString m_strSelectedUserGroup;
    KelmoratDevice::CompatibilityLevel m_defaultCompatibilityLevel = KelmoratDevice::Standard;
    QList<KelmoratResult> m_solutions;
    QList<KelmoratDeviceResult> m_deviceResults;
    int m_nSelectedResult = 0;
    QList<KelmoratTVChannel> m_scanTVChannels;
    QList<KelmoratTVChannel> m_manualTVChannels;
    QVector<KelmoratBandScanners> m_bandScanners;
    QVector<KelmoratChannelScan> m_channelScans;
    KelmoratChannel m_singleChannelResult;
    QVector<KelmoratGroupResult> m_groupResults;
    QList<KelmoratOnAirFrequency> m_scanOnAirFrequencies;
    QList<KelmoratOnAirFrequency> m_manualOnAirFrequencies;
    QHash<int, KelmoratFrequency> m_frequencyAssignments;
    int m_nChosenBandScanner = -1;
    QVector<KelmoratScanSample> m_scanSamples;
    QList<KelmoratFixedFrequency> m_fixedFrequencies;
    KelmoratGroupResult m_selectedGroup;
    QList<KelmoratSynthesisRequest> m_synthesisRequests;
    QHash<int, KelmoratSelectionSetting> m_selectionSettings;
    bool m_bUnsavedData = false;
    QList<KelmoratReceiver> m_receivers;
};
