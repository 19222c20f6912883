/*
 * Modal dialog for adding several receivers at once, one page of rows at a time; each row has a
 * None/Single/Dual toggle, a hardware-id list and a band list. InitDialog must run before the
 * dialog is shown: it fills *m_pResult with one entry for every row of every page, and the widgets
 * show only the current page's slice of it, reached through ResultRow. ShowPage copies entries
 * into the widgets and SavePage copies them back, so every page change saves first.
 * FillHardwareIdLists rebuilds all id lists, so an id chosen in any row on any page is not offered
 * elsewhere. OK keeps only the entries whose type is not None.
 */
#include "CAddMultipleDlg.h"

#include "CCalvexGlobals.h"
#include "IBandManager.h"
#include "ToggleButton.h"
#include "ZarvoHelpClient.h"

#include <QComboBox>

// The page arrows live in the framework's library, which registers its
// resources itself (outside any namespace).
static void InitArrowImages()
{
    // The static local runs Q_INIT_RESOURCE once per process, however many dialogs are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(SmallArrows);
        return true;
    }();
    Q_UNUSED(done);
}

// None of the three pointers is owned. bandManager and freeIds may be null, while result is
// written without a check and must not be null.
CAddMultipleDlg::CAddMultipleDlg(IBandManager* bandManager, QSet<int>* freeIds, QList<CNewReceiverInfo>* result,
                                 QWidget* parent)
    : ZarvoModalDialog(parent)
    , m_pBandManager(bandManager)
    , m_pResult(result)
    , m_pFreeIds(freeIds)
{
    InitArrowImages();
    setupUi(this);
    setObjectName(QStringLiteral("CAddMultipleDlg"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());

    // Fixed arrays map the designer's widgets to row indices, which the slots recover from
    // sender().
    QComboBox* const ids[RowsPerPage] = {id1CO, id2CO, id3CO, id4CO, id5CO, id6CO, id7CO, id8CO};
    ToggleButton* const toggles[RowsPerPage] = {toggle1, toggle2, toggle3, toggle4,
                                                toggle5, toggle6, toggle7, toggle8};
    QComboBox* const bands[RowsPerPage] = {band1CO, band2CO, band3CO, band4CO,
                                           band5CO, band6CO, band7CO, band8CO};
    for (int row = 0; row < RowsPerPage; ++row) {
        m_idLists[row] = ids[row];
        m_toggles[row] = toggles[row];
        m_bandLists[row] = bands[row];
        // The toggle's index becomes CNewReceiverInfo::type, so 0 means the row adds nothing.
        m_toggles[row]->AddButton(tr("None"));
        m_toggles[row]->AddButton(tr("Single"));
        m_toggles[row]->AddButton(tr("Dual"));
        connect(m_idLists[row], qOverload<int>(&QComboBox::activated), this,
                &CAddMultipleDlg::OnSelchangeComboHardwareID);
        connect(m_toggles[row], &ToggleButton::indexChanged, this, &CAddMultipleDlg::OnChangeToggle);
    }
    connect(okPB, &QPushButton::clicked, this, &CAddMultipleDlg::OnOK);
    connect(cancelPB, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_wndButtonBack, &QPushButton::clicked, this, &CAddMultipleDlg::OnClickedButtonBack);
    connect(m_wndButtonNext, &QPushButton::clicked, this, &CAddMultipleDlg::OnClickedButtonNext);
    connect(helpPB, &QPushButton::clicked, this, &CAddMultipleDlg::OnClickedButtonHelp);
    okPB->setFocus();
}

CAddMultipleDlg::~CAddMultipleDlg() = default;

void CAddMultipleDlg::InitDialog()
{
    m_nReceivers = CCalvexGlobals::Instance().tools.size();
    // With every hardware id taken, all rows and the page and OK buttons are hidden and the result
    // is left empty, leaving only Cancel and Help.
    if (m_nReceivers >= HardwareIds) {
        for (int row = 0; row < RowsPerPage; ++row)
            ShowRow(row, false);
        for (QWidget* widget : {static_cast<QWidget*>(typeLA), static_cast<QWidget*>(bandLA),
                                static_cast<QWidget*>(m_wndButtonBack), static_cast<QWidget*>(m_wndButtonNext),
                                static_cast<QWidget*>(okPB)})
            widget->hide();
        idLA->setText(tr("No more available receivers."));
        m_pResult->clear();
        return;
    }
    // Rounds up: if RowsPerPage is 8 and 20 ids are free, (20 + 7) / 8 gives 3 pages.
    m_nPageCount = (HardwareIds - m_nReceivers + RowsPerPage - 1) / RowsPerPage;

    QStringList bandNames;
    if (m_pBandManager) {
        const QStringList names = m_pBandManager->GetBandNames();
        // Bands that need a firmware upgrade are left out. The manager is asked by position, so i
        // must follow the order of its name list.
        for (int i = 0; i < names.size(); ++i)
            if (!m_pBandManager->NeedsFirmwareUpgrade(i))
                bandNames.append(names.at(i));
    }
    for (QComboBox* list : m_bandLists) {
        list->clear();
        list->addItems(bandNames);
        // With no bands, the lists are left with no selection.
        list->setCurrentIndex(bandNames.isEmpty() ? -1 : 0);
    }
    const QString defaultBand = bandNames.value(0);

    m_pResult->clear();
    // Every slot starts as Offline (-1), type None and the first band, so each page has entries
    // before it is first shown.
    for (int i = 0; i < m_nPageCount * RowsPerPage; ++i)
        m_pResult->append({-1, 0, defaultBand});

    m_nCurrentPage = 0;
    m_wndButtonBack->setEnabled(false);
    m_wndButtonNext->setEnabled(m_nPageCount > 1);
    ShowPage();
}

void CAddMultipleDlg::ShowRow(int row, bool shown)
{
    m_idLists[row]->setVisible(shown);
    m_toggles[row]->setVisible(shown);
    m_bandLists[row]->setVisible(shown);
}

void CAddMultipleDlg::ShowPage()
{
    FillHardwareIdLists();
    for (int row = 0; row < RowsPerPage; ++row) {
        const CNewReceiverInfo& info = ResultRow(row);
        m_toggles[row]->setCurrentIndex(info.type);
        // When the id is not in the list, the selection made by FillHardwareIdLists stays. An
        // unknown band leaves the band list with no selection.
        const int id = m_idLists[row]->findData(info.hardwareId);
        if (id != -1)
            m_idLists[row]->setCurrentIndex(id);
        m_bandLists[row]->setCurrentIndex(m_bandLists[row]->findText(info.band, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_idLists[row]->setEnabled(info.type != 0);
        m_bandLists[row]->setEnabled(info.type != 0);
    }
}

void CAddMultipleDlg::FillHardwareIdLists()
{
    // Starts from a copy of the free ids and drops every id already chosen in any entry, including
    // those on other pages.
    QSet<int> available = m_pFreeIds ? *m_pFreeIds : QSet<int>();
    for (const CNewReceiverInfo& info : std::as_const(*m_pResult))
        available.remove(info.hardwareId);

    for (int row = 0; row < RowsPerPage; ++row) {
        QComboBox* list = m_idLists[row];
        const int own = ResultRow(row).hardwareId;
        const QVariant current = list->currentData();
        // The previous selection is restored when it is still offered; otherwise the list falls
        // back to Offline at index 0.
        const int remembered = current.isValid() ? current.toInt() : -1;
        list->clear();
        list->addItem(tr("Offline"), -1);
        // A row's own id is added back, so the row can keep it.
        for (int id = 0; id < HardwareIds; ++id)
            if (id == own || available.contains(id))
                list->addItem(QString::number(id), id);
        const int index = list->findData(remembered);
        list->setCurrentIndex(index != -1 ? index : 0);
    }

    // The last page offers no more rows than there are ids left.
    const int rest = (HardwareIds - m_nReceivers) % RowsPerPage;
    // For example, 20 free ids leave rest 4, so rows 4 to 7 are hidden; rest 0 means the last page
    // is full. Hidden rows are shown again only by Back.
    if (m_nCurrentPage == m_nPageCount - 1 && rest >= 1 && rest <= 7)
        for (int row = rest; row < RowsPerPage; ++row)
            ShowRow(row, false);
}

void CAddMultipleDlg::SavePage()
{
    for (int row = 0; row < RowsPerPage; ++row) {
        CNewReceiverInfo& info = ResultRow(row);
        // Copies every row, hidden ones too; their widgets still hold what ShowPage set.
        info.type = m_toggles[row]->currentIndex();
        const QVariant id = m_idLists[row]->currentData();
        info.hardwareId = id.isValid() ? id.toInt() : -1;
        info.band = m_bandLists[row]->currentText();
    }
}

void CAddMultipleDlg::UpdatePageButtons()
{
    m_wndButtonNext->setEnabled(m_nCurrentPage + 1 < m_nPageCount);
    m_wndButtonBack->setEnabled(m_nCurrentPage > 0);
}

// Meaningful only inside a slot invoked by a signal. Returns -1 when none of the listed controls
// sent it.
int CAddMultipleDlg::SenderRow(QObject* const* controls) const
{
    for (int row = 0; row < RowsPerPage; ++row)
        if (controls[row] == sender())
            return row;
    return -1;
}

void CAddMultipleDlg::OnSelchangeComboHardwareID()
{
    QObject* lists[RowsPerPage];
    // The member arrays are copied into QObject* arrays because SenderRow takes QObject* const*.
    std::copy(std::begin(m_idLists), std::end(m_idLists), lists);
    const int row = SenderRow(lists);
    if (row == -1)
        return;
    const QVariant id = m_idLists[row]->currentData();
    // The entry is updated before the lists are rebuilt, so this row keeps its id as its own and
    // the other rows lose it.
    if (id.isValid())
        ResultRow(row).hardwareId = id.toInt();
    FillHardwareIdLists();
}

void CAddMultipleDlg::OnChangeToggle(int index)
{
    QObject* toggles[RowsPerPage];
    std::copy(std::begin(m_toggles), std::end(m_toggles), toggles);
    const int row = SenderRow(toggles);
    if (row == -1)
        return;
    if (index == 0)
        m_idLists[row]->setCurrentIndex(m_idLists[row]->findData(-1));
    // Index 0 (None) has just reset the row to Offline. The lists are disabled for it, and
    // SavePage then stores type and id together.
    m_idLists[row]->setEnabled(index != 0);
    m_bandLists[row]->setEnabled(index != 0);
    SavePage();
}

void CAddMultipleDlg::OnClickedButtonNext()
{
    if (m_nCurrentPage + 1 < m_nPageCount) {
        SavePage();
        ++m_nCurrentPage;
        ShowPage();
    }
    UpdatePageButtons();
}

void CAddMultipleDlg::OnClickedButtonBack()
{
    // Rows hidden on a short last page are shown again before moving back.
    for (int row = 0; row < RowsPerPage; ++row)
        ShowRow(row, true);
    if (m_nCurrentPage > 0) {
        SavePage();
        --m_nCurrentPage;
        ShowPage();
    }
    UpdatePageButtons();
}

// Rows that have a type but were left Offline are kept, with hardwareId -1.
void CAddMultipleDlg::OnOK()
{
    SavePage();
    QList<CNewReceiverInfo> kept;
    for (const CNewReceiverInfo& info : std::as_const(*m_pResult))
        if (info.type != 0)
            kept.append(info);
    *m_pResult = kept;
    accept();
}

void CAddMultipleDlg::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(m_nHelpTopic);
}
