/*
 * Builds a modal dialog with one row for every alert definition that takes a threshold, from every
 * component that AddRows can connect to as IID_IAlertMaster, each row showing that master's
 * current switch and threshold. Rows sit in a ThresholdListView inside a scroll area, and the four
 * buttons act on them. Save builds a CSceneChangeCheck over the rows' master components, saves
 * each row, then calls MarkIfChanged and accepts. Restore Defaults only resets the rows' controls,
 * and Close rejects without writing anything. Each row adds its own reference to its master, and
 * AddRows gives back one reference on each connected object once its rows exist.
 */
#include "ThresholdDialog.h"

#include "CAlertPrototype.h"
#include "CSceneChangeCheck.h"
#include "IAlertMaster.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ThresholdListView.h"
#include "ThresholdListViewItem.h"
#include "ZarvoHelpClient.h"
#include "ZarvoToolButton.h"

#include <QGridLayout>
#include <QScrollArea>

namespace
{
// Topic number that slotHelp passes to the help client.
constexpr int HelpTopic = 525;
}

ThresholdDialog::ThresholdDialog(CAlertPrototype* prototype, QWidget* parent)
    : QDialog(parent)
    , m_pPrototype(prototype)
{
    // Adds the fixed-size frame hint and removes the context-help button from the title bar.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    // Application modality blocks input to every other window of the program while the dialog is
    // open.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("Alert Thresholds"));
    // Takes over the parent's icon only when it has one; otherwise the default icon stays.
    if (parent && !parent->windowIcon().isNull())
        setWindowIcon(parent->windowIcon());

    auto* grid = new QGridLayout(this);
    auto* scrollArea = new QScrollArea(this);
    // The scroll area sizes the list view to its viewport, so the view's sizeHint decides when
    // scroll bars appear.
    scrollArea->setWidgetResizable(true);
    m_pListView = new ThresholdListView(scrollArea);
    scrollArea->setWidget(m_pListView);
    // The list spans all five columns of row 0, and column 1 of row 1 stays empty, so Restore
    // Defaults stands apart from the other buttons.
    grid->addWidget(scrollArea, 0, 0, 1, 5);
    m_pRestoreDefaults = new ZarvoToolButton(tr("Restore Defaults"), this);
    m_pSave = new ZarvoToolButton(tr("Save"), this);
    m_pClose = new ZarvoToolButton(tr("Close"), this);
    m_pHelp = new ZarvoToolButton(tr("Help"), this);
    // F1, the standard help key, also triggers Help.
    m_pHelp->setShortcut(QKeySequence::HelpContents);
    grid->addWidget(m_pRestoreDefaults, 1, 0);
    grid->addWidget(m_pSave, 1, 2);
    grid->addWidget(m_pClose, 1, 3);
    grid->addWidget(m_pHelp, 1, 4);

    // Close writes nothing; rows destroyed with the dialog drop their references in their
    // destructor.
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pSave, &QPushButton::clicked, this, &ThresholdDialog::slotSaveChanges);
    connect(m_pRestoreDefaults, &QPushButton::clicked, this, &ThresholdDialog::slotRestoreDefaults);
    connect(m_pHelp, &QPushButton::clicked, this, &ThresholdDialog::slotHelp);

    // Rows are built once, so later changes in the masters do not show while the dialog is open.
    AddRows();
}

void ThresholdDialog::AddRows()
{
    // Without a prototype or a framework the dialog stays empty, and Save then writes nothing.
    IZarvoFramework* framework = m_pPrototype ? m_pPrototype->GetFramework() : nullptr;
    if (!framework)
        return;
    for (IZarvoComponent* component : framework->GetComponents(IID_IAlertMaster, 1)) {
        IZarvoInterface* object = component->Connect(nullptr, IID_IAlertMaster, QString());
        // A component that returns no object for the connection is skipped and gets no reference
        // given back.
        if (!object)
            continue;
        // An object that is not an IAlertMaster adds no rows, but its reference is still given
        // back below.
        if (auto* master = dynamic_cast<IAlertMaster*>(object)) {
            for (const CAlertDefinition& definition : master->GetAlertDefinitions()) {
                // Definitions marked m_bNoThreshold get no row.
                if (definition.m_bNoThreshold)
                    continue;
                bool off = false;
                int threshold = 0;
                master->GetThreshold(definition.m_id, &off, &threshold);
                // Each row holds a reference of its own.
                m_pListView->AddItem(new ThresholdListViewItem(definition, master, off, threshold, m_pListView));
            }
        }
        // Runs only after every row of this master has added its own reference.
        --object->m_nRefCount;
    }
}

void ThresholdDialog::slotSaveChanges()
{
    // The prototypes keep the thresholds with the scene.
    QList<IZarvoComponent*> prototypes;
    // Collects each master's component once; a row that already saved or released has a null
    // master and adds nothing.
    for (ThresholdListViewItem* item : m_pListView->Items())
        if (item->Master() && !prototypes.contains(item->Master()->GetComponent()))
            prototypes.append(item->Master()->GetComponent());
    // The check exists before any row saves, and MarkIfChanged runs only after all of them have
    // saved.
    CSceneChangeCheck check(m_pPrototype ? m_pPrototype->GetFramework() : nullptr, prototypes);
    // Save also drops each row's reference, so pressing Save again would write nothing.
    for (ThresholdListViewItem* item : m_pListView->Items())
        item->Save();
    check.MarkIfChanged();
    accept();
}

void ThresholdDialog::slotRestoreDefaults()
{
    // Only the controls change; nothing reaches the masters until Save.
    for (ThresholdListViewItem* item : m_pListView->Items())
        item->RestoreDefault();
}

void ThresholdDialog::slotHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopic);
}
