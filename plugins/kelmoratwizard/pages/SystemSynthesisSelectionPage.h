#pragma once

#include "KelmoratRecords.h"
#include "KitWizardPage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class KelmoratCore;
class QTreeWidgetItem;

namespace Ui
{
class SystemSynthesisSelectionPage;
}

// Page 10: the series, bands, channel counts, powers and levels to
// synthesise. One row per receiver taking part (with its own power and level
// boxes) and the rows the user adds; rows can be removed, moved and put into
// priority order. Leaving forward hands the rows to the model as synthesis
// requests and the receivers' choices as selection settings.
class SystemSynthesisSelectionPage : public KitWizardPage
{
    Q_OBJECT

public:
    SystemSynthesisSelectionPage(KelmoratCore* core, QWidget* parent);
    ~SystemSynthesisSelectionPage() override;

    // A row per receiver taking part, added below the rows there are.
    void fillReceiverRows();
    // The rows top to bottom; neighbouring rows of one key are one request.
    QList<KelmoratSynthesisRequest> synthesisRequests() const;
    // The receiver rows' power and level, by receiver position.
    QHash<int, KelmoratSelectionSetting> selectionSettings() const;
    // A box's current text where the cell holds one, else the item's text.
    QString cellText(QTreeWidgetItem* item, int column) const;

protected:
    void firstForwardEntry() override;
    void pageEntry() override;
    void leavingForward() override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void addNewEntry();
    void removeEntries();
    void listSelectionChanged();
    void moveItemUp();
    void moveItemDown();
    void seriesChanged(const QString& series);
    void seriesBandChanged(const QString& band);
    void slotFocusChanged();
    void autoPrioritizeDown();
    void defaultCompatibilityLevelChanged(KelmoratDevice::CompatibilityLevel level);

private:
    void moveItem(int offset);
    // Auto-prioritize only has something to order with two rows.
    void updateAutoButtonAfterShrink();
    void setDefaultButton(bool add);

    std::unique_ptr<Ui::SystemSynthesisSelectionPage> m_ui;
    KelmoratCore* m_pCore;
};
