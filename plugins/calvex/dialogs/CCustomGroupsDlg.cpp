/*
 * InitDialog derives the allowed kHz set from the band plan and the store's band limits, lists
 * groups U1-U6, numbers the 60 rows, installs a delegate built on that set and loads the first
 * group. LoadGroup copies the selected group from the store into m_groupValues, and
 * ShowGroupValues puts it into the table. Any later edit of the frequency column is parsed back to
 * kHz, and the whole group is written into the store at once. Import and Export go through
 * CCustomGroupFile and keep their folder in QSettings. OK frees the receiver channels whose custom
 * group entry is empty.
 */
#include "CCustomGroupsDlg.h"

#include "CCalvexPropertyStore.h"
#include "CCustomGroupFile.h"
#include "CSignalBlocker.h"
#include "ChannelListItemDelegate.h"
#include "ChannelListModel.h"
#include "IBandManager.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QShortcut>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace
{
const QString GroupsDirectoryKey = QStringLiteral("Groups Directory");
const QString GroupSuffix = QStringLiteral("grp");

int ToKHz(double mhz)
{
    // Rounds half up: 540.1254 MHz gives 540125.4 + 0.5, truncated to 540125, while 540.1256 MHz
    // gives 540126.
    return int(std::trunc(mhz * 1000 + 0.5));
}
}

CCustomGroupsDlg::CCustomGroupsDlg(IBandManager* bandManager, CCalvexPropertyStore* store, QWidget* parent)
    : ZarvoModalDialog(parent)
    , m_pLabelGroup(new QLabel(tr("Group Name:"), this))
    , m_pComboGroup(new QComboBox(this))
    , m_pTable(new QTreeView(this))
    , m_pModel(new ChannelListModel(this))
    , m_pButtonImport(new QPushButton(tr("Import..."), this))
    , m_pButtonExport(new QPushButton(tr("Export..."), this))
    , m_pButtonOK(new QPushButton(tr("OK"), this))
    , m_pButtonCancel(new QPushButton(tr("Cancel"), this))
    , m_pButtonHelp(new QPushButton(tr("Help"), this))
    , m_pBandManager(bandManager)
    , m_pStore(store)
    , m_groupValues(CCustomGroupFile::Channels, 0)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("KT7 Custom Groups"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pLabelGroup, 0, 0);
    grid->addWidget(m_pComboGroup, 0, 1);
    grid->addWidget(m_pTable, 1, 0, 3, 3);
    grid->addWidget(m_pButtonImport, 1, 3);
    grid->addWidget(m_pButtonExport, 2, 3);
    grid->addWidget(m_pButtonOK, 4, 0);
    grid->addWidget(m_pButtonCancel, 4, 1);
    grid->addWidget(m_pButtonHelp, 4, 2);
    for (QPushButton* button : {m_pButtonImport, m_pButtonExport, m_pButtonOK, m_pButtonCancel, m_pButtonHelp})
        button->setAutoDefault(false);
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, &CCustomGroupsDlg::OnClickedButtonHelp);

    m_pTable->setModel(m_pModel);
    m_pTable->setRootIsDecorated(false);
    m_pTable->header()->setSectionsMovable(false);

    connect(m_pComboGroup, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CCustomGroupsDlg::OnSelchangeComboGroup);
    connect(m_pButtonImport, &QPushButton::clicked, this, &CCustomGroupsDlg::OnClickedButtonImport);
    connect(m_pButtonExport, &QPushButton::clicked, this, &CCustomGroupsDlg::OnClickedButtonExport);
    connect(m_pButtonOK, &QPushButton::clicked, this, &CCustomGroupsDlg::OnOK);
    connect(m_pButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pButtonHelp, &QPushButton::clicked, this, &CCustomGroupsDlg::OnClickedButtonHelp);
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, &CCustomGroupsDlg::slotFrequencyChanged);
}

CCustomGroupsDlg::~CCustomGroupsDlg() = default;

void CCustomGroupsDlg::InitDialog()
{
    m_strBandName = m_pStore->GetFreqBand();
    QVector<float> frequencies;
    const int band = m_pBandManager ? m_pBandManager->FindBand(m_strBandName) : -1;
    if (band != -1)
        frequencies = m_pBandManager->GetFrequencies(band, -1);

    int limits[4] = {};
    const bool haveLimits = m_pStore->GetBandLimits(limits);
    m_allowed.clear();
    for (float mhz : std::as_const(frequencies)) {
        // Capping at 1000000 MHz keeps the kHz value at most 1000000000, inside int range, before
        // the conversion below.
        const double clamped = std::min(double(mhz), 1000000.0);
        const int kHz = int(std::round(clamped * 1000));
        // A frequency outside limits[0]..limits[3], or strictly between limits[1] and limits[2],
        // is dropped. With limits {470000, 608000, 614000, 698000}, 610000 is dropped while 608000
        // stays.
        if (haveLimits && (kHz < limits[0] || kHz > limits[3] || (limits[1] < kHz && kHz < limits[2])))
            continue;
        m_allowed.insert(ToKHz(mhz));
    }

    {
        CSignalBlocker blocker(m_pComboGroup);
        m_pComboGroup->clear();
        for (int group = 1; group <= 6; ++group)
            m_pComboGroup->addItem(QStringLiteral("U%1").arg(group), group);
        m_pComboGroup->setCurrentIndex(0);
    }

    m_pModel->setRowCount(CCustomGroupFile::Channels);
    for (int row = 0; row < CCustomGroupFile::Channels; ++row)
        m_pModel->setData(m_pModel->index(row, 0), QString::number(row + 1));

    QAbstractItemDelegate* old = m_pTable->itemDelegate();
    // setItemDelegate does not delete the delegate it replaces. The old one is deleted here only
    // when the table owns it, so repeated InitDialog calls do not pile up delegates.
    m_pTable->setItemDelegate(new ChannelListItemDelegate(m_allowed, m_strBandName, m_pTable));
    if (old && old->parent() == m_pTable)
        delete old;

    // Loads U1, the entry selected above, into the numbered rows.
    LoadGroup();
}

void CCustomGroupsDlg::LoadGroup()
{
    m_nGroup = m_pComboGroup->currentData().toInt();
    m_groupValues = m_pStore->GetCustomGroup(m_nGroup);
    // Pads or cuts the group to 60 entries; an empty result becomes 60 zeros, shown as 0.000.
    m_groupValues.resize(CCustomGroupFile::Channels, 0);
    ShowGroupValues();
}

void CCustomGroupsDlg::ShowGroupValues()
{
    // Showing a group is no edit: a group the receiver has not reported must
    // not come back as 60 empty channels.
    const QScopedValueRollback<bool> showing(m_bShowing, true);
    for (int row = 0; row < m_pModel->rowCount() && row < int(m_groupValues.size()); ++row)
        m_pModel->setData(m_pModel->index(row, 1), QString::number(m_groupValues[row] / 1000.0, 'f', 3),
                          Qt::EditRole);
}

void CCustomGroupsDlg::OnSelchangeComboGroup()
{
    LoadGroup();
}

void CCustomGroupsDlg::slotFrequencyChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // Returns while ShowGroupValues fills the table, and for ranges that do not include column 1.
    if (m_bShowing || topLeft.column() > 1 || bottomRight.column() < 1)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (row < 0 || row >= int(m_groupValues.size()))
            continue;
        bool ok = false;
        // The shown text is read back and parsed; text that is no number leaves that entry
        // unchanged.
        const double mhz = m_pModel->data(m_pModel->index(row, 1), Qt::DisplayRole).toString().toDouble(&ok);
        if (ok)
            m_groupValues[row] = ToKHz(mhz);
    }
    // The whole group is written on every edit, even when no entry parsed.
    m_pStore->SetCustomGroup(m_nGroup, m_groupValues);
}

QString CCustomGroupsDlg::GroupsDirectory() const
{
    // Without a stored folder, "Custom Groups" beside the executable is used.
    return QSettings()
        .value(GroupsDirectoryKey, QCoreApplication::applicationDirPath() + QStringLiteral("/Custom Groups"))
        .toString();
}

void CCustomGroupsDlg::RememberGroupsDirectory(const QString& fileName) const
{
    QSettings().setValue(GroupsDirectoryKey, QFileInfo(fileName).absolutePath());
}

void CCustomGroupsDlg::OnClickedButtonImport()
{
    const QString fileName = ZarvoPrompt::Instance().OpenFileName(
        this, tr("Open"), GroupsDirectory() + QStringLiteral("/*.grp"), tr("Custom Group Files (*.grp)"));
    if (fileName.isEmpty())
        return;
    // Remembered before the extension check, so a refused file still sets the next starting
    // folder.
    RememberGroupsDirectory(fileName);
    // The comparison is case-sensitive, so "U1.GRP" is refused.
    if (QFileInfo(fileName).suffix() != GroupSuffix) {
        ZarvoPrompt::Warning(this, tr("KT7 Control"), tr("Incorrect File Extension"));
        return;
    }
    std::vector<int> values;
    int count = 0;
    if (!CCustomGroupFile::Read(fileName, m_allowed, &values, &count)) {
        ZarvoPrompt::Warning(this, tr("KT7 Control"), tr("Could not open file."));
        return;
    }
    ZarvoPrompt::Warning(this, tr("KT7 Control"), tr("Imported %1 frequencies.").arg(count));
    // A file with no usable line leaves the group as it was instead of clearing it; the table is
    // redrawn from m_groupValues either way.
    if (count >= 1) {
        m_groupValues = values;
        m_pStore->SetCustomGroup(m_nGroup, m_groupValues);
    }
    ShowGroupValues();
}

void CCustomGroupsDlg::OnClickedButtonExport()
{
    QString fileName = ZarvoPrompt::Instance().SaveFileName(
        this, tr("Select file to export to..."), GroupsDirectory() + QStringLiteral("/U%1.grp").arg(m_nGroup),
        tr("Custom Group Files (*.grp)"));
    if (fileName.isEmpty())
        return;
    RememberGroupsDirectory(fileName);
    // A name without a dot, such as "U3", goes to CompleteSaveName with the grp suffix, and an
    // empty result cancels the export. A name with another suffix, such as "U3.txt" or "my.group",
    // is refused.
    if (!QFileInfo(fileName).fileName().contains(QLatin1Char('.'))) {
        // The dialog did not see the completed name: it asks before replacing a file.
        fileName = ZarvoPrompt::CompleteSaveName(this, tr("KT7 Control"), fileName, GroupSuffix);
        if (fileName.isEmpty())
            return;
    }
    else if (QFileInfo(fileName).suffix() != GroupSuffix) {
        ZarvoPrompt::Warning(this, tr("KT7 Control"), tr("incorrect file extension"));
        return;
    }
    int count = 0;
    // Only non-zero entries are written, and count receives their number for the message below.
    if (!CCustomGroupFile::Write(fileName, m_groupValues, &count)) {
        ZarvoPrompt::Warning(this, tr("KT7 Control"), tr("Could not save file."));
        return;
    }
    ZarvoPrompt::Warning(this, tr("KT7 Control"), tr("Exported %1 frequencies.").arg(count));
}

void CCustomGroupsDlg::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopic);
}

void CCustomGroupsDlg::OnOK()
{
    const int channels = m_pStore->GetModelName();
    // Loops over as many channels as GetModelName returns.
    for (int channel = 0; channel < channels; ++channel) {
        const int group = m_pStore->GetGroup(channel);
        // Group codes from 240 up name custom groups: 240 reads custom group 1 and 245 reads
        // custom group 6.
        if (group < 240)
            continue;
        const int entry = m_pStore->GetChannel(channel);
        const std::vector<int> values = m_pStore->GetCustomGroup(group - 239);
        // A group that is not known cannot tell whether the entry is empty.
        const bool kept =
            values.empty() || (entry >= 0 && entry <= 59 && entry < int(values.size()) && values[entry] != 0);
        if (!kept)
            m_pStore->SetGroupChan(channel, -1, -1);
    }
    // Edits were already written to the store as they were made, so Cancel's reject does not undo
    // them.
    accept();
}
