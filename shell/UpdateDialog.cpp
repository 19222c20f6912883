/*
 * Checks for, offers and downloads updates through a ZarvoUpdater that the dialog owns. DoModal
 * lays the dialog out and starts the updater, and manifestReady fills the list with every offered
 * update ticked. OK queues the ticked names and downloads them with a progress bar. roundFinished
 * records the choices, lists what is still offered, now unticked, and then asks whether to choose
 * again. A failure clears the list and leaves only Cancel, while a refused file gives the buttons
 * and list back.
 */
#include "UpdateDialog.h"

#include "CSignalBlocker.h"
#include "ZarvoPrompt.h"
#include "ZarvoUpdater.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

// The status label and progress bar are children of the group box; the list, the group box and the
// check box get their layout only in Start.
CInternetUpdateDlg::CInternetUpdateDlg(QWidget* parent)
    : QDialog(parent)
    , m_pUpdater(new ZarvoUpdater(this))
    , m_pList(new QTreeWidget(this))
    , m_pButtons(new QDialogButtonBox(this))
    , m_pGroup(new QGroupBox(this))
    , m_pStatus(new QLabel(m_pGroup))
    , m_pProgress(new QProgressBar(m_pGroup))
    , m_pDoNotNotify(new QCheckBox(tr("Please do not notify me about unselected updates"), this))
{
    m_pList->setObjectName(QStringLiteral("updateList"));
    m_pList->setColumnCount(1);
    m_pList->header()->hide();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setRootIsDecorated(false);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pList->resize(500, 300);
    m_pStatus->setObjectName(QStringLiteral("statusLabel"));
    m_pProgress->setObjectName(QStringLiteral("progressBar"));
    m_pProgress->hide();
    m_pDoNotNotify->setObjectName(QStringLiteral("doNotNotify"));
    // This stays disabled until slotItemChanged finds an unticked update.
    m_pDoNotNotify->setEnabled(false);

    setWindowTitle(tr("Checking For Updates"));
    setFixedSize(500, 300);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());

    connect(m_pList, &QTreeWidget::currentItemChanged, this, &CInternetUpdateDlg::slotItemClicked);
    connect(m_pList, &QTreeWidget::itemChanged, this, &CInternetUpdateDlg::slotItemChanged);
    connect(m_pUpdater, &ZarvoUpdater::manifestReady, this, &CInternetUpdateDlg::OnManifestReady);
    connect(m_pUpdater, &ZarvoUpdater::failed, this, &CInternetUpdateDlg::OnFailed);
    connect(m_pUpdater, &ZarvoUpdater::fileRefused, this, &CInternetUpdateDlg::OnFileRefused);
    connect(m_pUpdater, &ZarvoUpdater::progress, this, &CInternetUpdateDlg::updateDataReadProgress);
    connect(m_pUpdater, &ZarvoUpdater::roundFinished, this, &CInternetUpdateDlg::OnRoundFinished);
}

CInternetUpdateDlg::~CInternetUpdateDlg() = default;

int CInternetUpdateDlg::DoModal()
{
    // Start builds the layout, wires the buttons and starts the updater before the prompt service
    // runs the modal loop.
    Start();
    return ZarvoPrompt::Instance().ExecDialog(this);
}

void CInternetUpdateDlg::Start()
{
    m_pButtons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_pButtons->setCenterButtons(true);
    m_pButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CInternetUpdateDlg::DownloadUpdates);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* groupLayout = new QVBoxLayout(m_pGroup);
    groupLayout->addWidget(m_pStatus);
    groupLayout->addWidget(m_pProgress);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addWidget(m_pGroup);
    layout->addWidget(m_pDoNotNotify);
    layout->addWidget(m_pButtons);

    m_pProgress->hide();
    m_pStatus->setText(tr("Connecting to the server..."));
    // Both buttons stay off until the manifest arrives or the check fails.
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_pButtons->button(QDialogButtonBox::Cancel)->setEnabled(false);

    m_pUpdater->Start();
}

void CInternetUpdateDlg::OnManifestReady()
{
    FillList(true);
}

void CInternetUpdateDlg::OnFailed(const QString& message)
{
    m_pList->clear();
    m_pProgress->hide();
    m_pStatus->setText(message);
    QPushButton* cancel = m_pButtons->button(QDialogButtonBox::Cancel);
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    cancel->setEnabled(true);
    // Cancel becomes the default button, so Enter closes the dialog.
    cancel->setDefault(true);
}

void CInternetUpdateDlg::OnFileRefused(const QString& message)
{
    m_pStatus->setText(message);
    m_pProgress->hide();
    EnableChoosing();
    m_pList->setEnabled(true);
}

void CInternetUpdateDlg::updateDataReadProgress(qint64 bytesDone)
{
    // The bar shows only after DownloadUpdates has set m_nProgressScale, which divides the byte
    // counts to keep them within int.
    if (!m_pProgress->isHidden())
        m_pProgress->setValue(int(bytesDone / m_nProgressScale));
}

void CInternetUpdateDlg::OnRoundFinished()
{
    m_pProgress->setValue(0);
    m_pProgress->hide();
    // The record is written from the ticks of the round just finished, before FillList replaces
    // the list with what is still offered.
    WriteRecord();
    FillList(false);
    // m_bRoundFinished lets httpRequestDone act once per finished round.
    m_bRoundFinished = true;
    // Asked once the finished request has been handled completely.
    QMetaObject::invokeMethod(this, &CInternetUpdateDlg::httpRequestDone, Qt::QueuedConnection);
}

void CInternetUpdateDlg::httpRequestDone()
{
    if (!m_bRoundFinished)
        return;
    const QString title = tr("Update Info");
    const QString completed =
        tr("Download completed successfully.\nThe update will take effect the next time Vantrel™ is launched.");
    // Nothing left to offer, shown by a disabled list, or a request not to be notified ends the
    // dialog after the notice.
    if (!m_pList->isEnabled() || m_pDoNotNotify->isChecked()) {
        ZarvoPrompt::Information(this, title, completed, QMessageBox::Ok);
        done(1);
        return;
    }
    m_bRoundFinished = false;
    const QMessageBox::StandardButton answer =
        ZarvoPrompt::Question(this, title, completed + tr("\nWould you like to select another update?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Yes keeps the dialog open on the unticked list for another choice.
    if (answer != QMessageBox::Yes)
        done(1);
}

void CInternetUpdateDlg::FillList(bool ticked)
{
    {
        // Blocking the list's signals keeps slotItemChanged from running once per added item; it
        // is called once afterwards, and setCurrentItem runs after the blocker ends, so
        // slotItemClicked shows the first item's details.
        CSignalBlocker blocker(m_pList);
        m_pList->clear();
        const CUpdateMap& manifest = m_pUpdater->GetManifest();
        for (const QString& name : m_pUpdater->GetOfferedUpdates()) {
            auto* item = new QTreeWidgetItem(m_pList);
            // Each item reads as the name in parentheses followed by the description, and the bare
            // name is kept under Qt::UserRole for lookups.
            item->setText(0, QStringLiteral("(") + name + QStringLiteral(") ") + manifest[name].m_strDescription);
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
            item->setData(0, Qt::UserRole, name);
        }
    }
    if (m_pList->topLevelItemCount() > 0) {
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
        m_pList->setEnabled(true);
    } else {
        m_pStatus->setText(tr("Your Vantrel™ configuration is up to date"));
        // A disabled list tells httpRequestDone that nothing is left to choose.
        m_pList->setEnabled(false);
    }
    slotItemChanged();
    EnableChoosing();
}

void CInternetUpdateDlg::EnableChoosing()
{
    QPushButton* ok = m_pButtons->button(QDialogButtonBox::Ok);
    ok->setEnabled(true);
    m_pButtons->button(QDialogButtonBox::Cancel)->setEnabled(true);
    ok->setDefault(true);
}

void CInternetUpdateDlg::slotItemClicked()
{
    const QTreeWidgetItem* item = m_pList->currentItem();
    m_pStatus->setText(
        item ? m_pUpdater->GetManifest().value(item->data(0, Qt::UserRole).toString()).m_strDetails : QString());
}

void CInternetUpdateDlg::slotItemChanged()
{
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        // One unticked update is enough to offer the check box. With all updates ticked, or none
        // listed, it is cleared and disabled.
        if (m_pList->topLevelItem(i)->checkState(0) != Qt::Checked) {
            m_pDoNotNotify->setEnabled(true);
            return;
        }
    }
    m_pDoNotNotify->setChecked(false);
    m_pDoNotNotify->setEnabled(false);
}

QStringList CInternetUpdateDlg::ListedNames(bool tickedOnly) const
{
    QStringList names;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_pList->topLevelItem(i);
        // With tickedOnly false, every listed name is returned.
        if (!tickedOnly || item->checkState(0) == Qt::Checked)
            names << item->data(0, Qt::UserRole).toString();
    }
    return names;
}

// With do-not-notify checked, every listed name goes into the record, unticked ones included;
// otherwise only the ticked ones do.
void CInternetUpdateDlg::WriteRecord()
{
    // A record that cannot be written is not reported: the updates are offered again.
    m_pUpdater->WriteRecord(ListedNames(!m_pDoNotNotify->isChecked()));
}

void CInternetUpdateDlg::DownloadUpdates()
{
    // Names are queued only when nothing is pending and no bytes are done yet; otherwise OK
    // continues with the files already pending.
    if (!m_pUpdater->HasPendingFiles() && m_pUpdater->GetBytesDone() == 0) {
        QString error;
        if (!m_pUpdater->QueueUpdates(ListedNames(true), &error)) {
            // A queueing error is shown, and the dialog stays open for another choice.
            m_pStatus->setText(error);
            return;
        }
    }
    if (m_pUpdater->HasPendingFiles()) {
        const qint64 total = m_pUpdater->GetPendingSize();
        // This scales the byte total into int range. Totals up to INT_MAX use scale 1, while
        // 5,000,000,000 bytes give 5,000,000,000 / 2,147,483,647 + 1 = 3, for a range of 0 to
        // 1,666,666,666.
        m_nProgressScale = total / INT_MAX + 1;
        // The list and both buttons stay off during the download until a signal from the updater
        // changes them.
        m_pList->setEnabled(false);
        m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
        m_pButtons->button(QDialogButtonBox::Cancel)->setEnabled(false);
        m_pProgress->setRange(0, int(total / m_nProgressScale));
        m_pProgress->setValue(0);
        m_pProgress->show();
        m_pStatus->setText(tr("Downloading..."));
        m_pUpdater->StartNextFile();
        return;
    }
    if (m_pDoNotNotify->isChecked())
        WriteRecord();
    // With nothing pending the dialog closes as accepted, writing the record first only when
    // do-not-notify is checked.
    done(1);
}
