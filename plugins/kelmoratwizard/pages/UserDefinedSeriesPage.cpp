/*
 * Lists every band of every user-defined series and routes the buttons. New and Edit set
 * pendingNextId and call next(), so nextId sends the wizard to page 1 or page 2. Edit first loads
 * the chosen band into the edited slots. Delete takes the band out of the catalogue and the list
 * at once.
 */
#include "UserDefinedSeriesPage.h"

#include "FCUserDefinableSeriesInfo.h"
#include "KelmoratSettings.h"
#include "ui_UserDefinedSeriesPage.h"

#include <QHeaderView>

UserDefinedSeriesPage::UserDefinedSeriesPage(KelmoratSettings* wizard)
    : KitWizardPage(wizard)
    , m_ui(std::make_unique<Ui::UserDefinedSeriesPage>())
{
    m_ui->setupUi(this);
    setTitle(tr("User Defined Series"));
    setSubTitle(tr("Create, edit and delete user defined Series and bands. Click Finish when done."));
    m_ui->seriesList->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->seriesList->header()->setSectionsMovable(false);

    connect(m_ui->seriesList, &QTreeWidget::itemSelectionChanged, this, &UserDefinedSeriesPage::updateButtons);
    connect(m_ui->pushButtonEdit, &QPushButton::clicked, this, &UserDefinedSeriesPage::editClicked);
    connect(m_ui->pushButtonDelete, &QPushButton::clicked, this, &UserDefinedSeriesPage::deleteClicked);
    connect(m_ui->pushButtonNew, &QPushButton::clicked, this, &UserDefinedSeriesPage::newClicked);
}

UserDefinedSeriesPage::~UserDefinedSeriesPage() = default;

void UserDefinedSeriesPage::firstForwardEntry()
{
    m_ui->seriesList->clear();
    // The catalogue's own series only: the base class answers without the built-in ones.
    const FCUserDefinableSeriesInfo* catalogue = FCUserDefinableSeriesInfo::instance();
    // Each band becomes one row, with the series in column 0 and the band in column 1; editClicked
    // and deleteClicked read those columns back as keys.
    for (const QString& name : catalogue->FCSeriesInfo::seriesNames()) {
        const FCSeriesInfo::Series series = catalogue->FCSeriesInfo::series(name);
        for (const QString& band : series.bandNames())
            new QTreeWidgetItem(m_ui->seriesList, {name, band});
    }
    updateButtons();
    SetSettingsPageHelpId(566);
}

void UserDefinedSeriesPage::updateButtons()
{
    const bool selected = !m_ui->seriesList->selectedItems().isEmpty();
    m_ui->pushButtonEdit->setEnabled(selected);
    m_ui->pushButtonDelete->setEnabled(selected);
}

void UserDefinedSeriesPage::moveOn(int id)
{
    // The wizard reads nextId during next(). Setting it back to -1 afterwards makes this page last
    // again, so Finish is offered.
    pendingNextId = id;
    if (wizard())
        wizard()->next();
    pendingNextId = -1;
}

void UserDefinedSeriesPage::newClicked()
{
    moveOn(1);
}

void UserDefinedSeriesPage::editClicked()
{
    const QTreeWidgetItem* item = m_ui->seriesList->currentItem();
    if (!item)
        return;
    const FCSeriesInfo::Series series = FCUserDefinableSeriesInfo::instance()->FCSeriesInfo::series(item->text(0));
    const FCSeriesInfo::Band band = series.band(item->text(1));
    // Band slot 1 fills the characteristics page, band slot 2 gives the saved band's name and
    // series slot 1 the series it goes under. Saving an edit therefore adds the same band under
    // the same names.
    SetEditedBand1(band);
    SetEditedSeries1(series);
    SetEditedBand2(band);
    moveOn(2);
}

void UserDefinedSeriesPage::deleteClicked()
{
    QTreeWidgetItem* item = m_ui->seriesList->currentItem();
    if (!item)
        return;
    // The catalogue entry is removed first, while the item still holds the texts that key it.
    FCUserDefinableSeriesInfo::instance()->removeBand(item->text(0), item->text(1));
    delete item;
    // After the delete the selection may be gone, so Edit and Delete are set again.
    updateButtons();
}
