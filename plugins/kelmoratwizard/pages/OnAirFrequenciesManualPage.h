#pragma once

#include "KitWizardPage.h"

#include <QStringList>

#include <memory>

class KelmoratCore;
class QTreeWidgetItem;

namespace Ui
{
class OnAirFrequenciesPage;
}

// Page 7: frequencies known to be on the air, typed or imported from a
// solution file, and the fixed frequencies of the receivers that keep theirs.
// The list goes to the model only when the page is left forward. The wizard
// chooses the page after it.
class OnAirFrequenciesManualPage : public KitWizardPage
{
    Q_OBJECT

public:
    // Item data of an entry's first column.
    enum
    {
        FrequencyKHzRole = Qt::UserRole,
        // Set on entries that stand for a receiver keeping its frequency.
        FixedEntryRole = Qt::UserRole + 1
    };

    OnAirFrequenciesManualPage(KelmoratCore* core, QWidget* parent);
    ~OnAirFrequenciesManualPage() override;

protected:
    void pageEntry() override;
    void leavingForward() override;

private slots:
    void slotFocusChanged();
    void seriesChanged(const QString& series);
    void seriesBandChanged(const QString& band);
    void updateButtonState();
    void listSelectionChanged();
    void addFromForm();
    void addFromFile();
    void exportList();
    void removeEntry();
    void selectFile();
    void defaultCompatibilityLevelChanged();

private:
    // The band's powers at the model's default level, lowest first; empty
    // when the catalogue has no such series and band.
    QStringList bandPowers(const QString& series, const QString& band) const;
    QString lowestPower(const QString& series, const QString& band) const;
    QTreeWidgetItem* appendEntry(int kHz, const QString& series, const QString& band, const QString& power,
                                 bool fixed);

    std::unique_ptr<Ui::OnAirFrequenciesPage> m_ui;
    KelmoratCore* m_pCore;
};
