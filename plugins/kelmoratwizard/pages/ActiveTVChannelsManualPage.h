#pragma once

#include "KitWizardPage.h"
#include "TVStationSearch.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class KelmoratCore;
class QTreeWidgetItem;

namespace Ui
{
class ActiveTVChannelsManualPage;
}

// Page 5: the country's TV channels, ticked by hand where they are active,
// with the scan-found active ones pre-ticked; beside them a search of the
// country's station list around a postal code. The wizard chooses the page
// after it.
class ActiveTVChannelsManualPage : public KitWizardPage
{
    Q_OBJECT

public:
    ActiveTVChannelsManualPage(KelmoratCore* core, QWidget* parent);
    ~ActiveTVChannelsManualPage() override;

    // The names the channel list and the hit list show for the types.
    static QString typeName(int type);

public slots:
    // Rebuilds the channel list when the model's country is not the one it
    // was built for.
    void countryChanged();
    // Ticks the type of each scan-found active channel in its row.
    void checkScannedChannels();

protected:
    void pageEntry() override;
    void leavingForward() override;

private slots:
    void updateControls();
    void slotZipChanged(const QString& text);
    void doSearch();
    void useEntries();
    void channelListItemChanged(QTreeWidgetItem* item, int column);
    void measureChanged(bool miles);

private:
    QString countryFolder() const;
    bool dataFilesAvailable() const;
    // The file of the country's folder; a critical box with the failure text
    // (its %1 the path) when it cannot be opened.
    bool readCountryFile(const QString& name, const char* failure, QByteArray* bytes);
    bool loadPostalCodes();
    bool loadStations();
    void fillSearchResults();
    void resetSearchData();
    void resetUnits();
    bool milesSelected() const;

    std::unique_ptr<Ui::ActiveTVChannelsManualPage> m_ui;
    KelmoratCore* m_pCore;
    QHash<int, QTreeWidgetItem*> m_channelItems;
    QString m_strLastCountry;
    QList<TVStation> m_stations;
    QHash<QString, PostalCodePosition> m_postalCodes;
    QVector<StationHit> m_hits;
    bool m_bSearchAvailable = false;
};
