#pragma once

#include "KelmoratFrequency.h"
#include "KitWizardPage.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>
#include <tuple>

class KelmoratCore;
class KelmoratReceiver;
class QTreeWidgetItem;

namespace Ui
{
class FrequencySetupPage;
}

// Page 14: assigns frequencies to the networked receivers that are to be
// programmed. The frequencies come from the chosen solution, or in the
// single-channel and backup modes from the device results and the other
// receivers' present frequencies. Only the model is changed here.
class FrequencySetupPage : public KitWizardPage
{
    Q_OBJECT

public:
    FrequencySetupPage(QWidget* parent, KelmoratCore* core);
    ~FrequencySetupPage() override;

    bool isComplete() const override;

protected:
    void firstForwardEntry() override;
    void pageEntry() override;
    void arrivingBack() override;
    void leavingForward() override;

private slots:
    void fillResultList();
    void updateButtonStates();
    void reset();
    void assign();
    void unassign();
    void autoAssign();

private:
    using SeriesBand = QPair<QString, QString>;
    // (series, band, kind): kind 0 solution, 1 backup, 2 existing.
    using BandKey = std::tuple<QString, QString, int>;

    void setColumns();
    void fillReceiverList();
    // Empties the frequency-tree indexes; before the tree is cleared, whose
    // selection change reads them.
    void forgetFrequencyItems();
    QTreeWidgetItem* seriesItem(const QString& series);
    QTreeWidgetItem* bandItem(const QString& series, const QString& band, int kind);
    void addFrequencyItem(QTreeWidgetItem* band, const KelmoratFrequency& frequency, const QString& txPower,
                          const QString& series, const QString& bandName);
    void refreshItemStates();

    // Receiver position of the one selected receiver-tree row; -1 none.
    int selectedReceiver() const;
    // The one selected frequency row as a value; kHz 0 when none.
    KelmoratFrequency selectedFrequency(QString* series = nullptr, QString* band = nullptr) const;
    // The selected receiver when the receiver tree's current row is a
    // receiver row; -1 otherwise.
    int currentReceiver() const;
    bool isAssigned(int kHz) const;
    bool canAssign() const;

    std::unique_ptr<Ui::FrequencySetupPage> m_ui;
    KelmoratCore* m_core;

    int m_nameColumn = -1;
    int m_deviceColumn = -1;
    int m_mhzColumn = -1;
    int m_groupColumn = -1;
    int m_channelColumn = -1;
    int m_firstColumn = 0;
    int m_txPowerColumn = -1;
    QHash<int, QTreeWidgetItem*> m_receiverItems;
    QMap<KelmoratFrequency, QTreeWidgetItem*> m_frequencyItems;
    QHash<int, KelmoratFrequency> m_assignments;
    QMap<SeriesBand, QList<KelmoratFrequency>> m_offeredFrequencies;
    QMap<BandKey, QTreeWidgetItem*> m_bandItems;
    QHash<QString, QTreeWidgetItem*> m_seriesItems;
    QFont m_boldFont;
    bool m_showDevices = false;
    bool m_filling = false;
};
