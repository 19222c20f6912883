/*
 * Runs the connection list dialog. It lists the link-device connections the framework offers, adds
 * one by creating a tool from a prototype that supports the link interface, and removes one by
 * removing its component. On Close it turns the list into records and saves the start-up setting.
 * The list widget's rows and m_candidates stay parallel, with row i naming m_candidates[i], so
 * every change goes through both.
 */
#include "CConnectionDialog.h"

#include "CComponentDescription.h"
#include "CNewConnectionDialog.h"
#include "CPickListDialog.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"

#include <QSettings>

namespace
{
constexpr int HelpTopicConnections = 504;
const QString ShowDialogKey = QStringLiteral("Show Connection Dialog");

// OnAdd uses this match to select a connection that is already listed instead of adding it a
// second time.
bool SameCandidate(const CConnectionCandidate& a, const CConnectionCandidate& b)
{
    return a.m_strName == b.m_strName && a.m_strHint == b.m_strHint && a.m_strDescription == b.m_strDescription
        && a.m_pComponent == b.m_pComponent;
}
}

CConnectionDialog::CConnectionDialog(IZarvoFramework* framework, QWidget* parent)
    : QDialog(parent)
    , m_pFramework(framework)
{
    m_ui.setupUi(this);
    CPickListDialog::PrepareLinkDialog(this);

    if (m_pFramework) {
        // Each offered candidate goes through AppendCandidate, in the framework's order, so the
        // rows and m_candidates line up from the start.
        for (const CConnectionCandidate& candidate : m_pFramework->GetConnectionCandidates(IID_IZarvoLinkDevice, 2))
            AppendCandidate(candidate);
    }
    UpdateFocusPolicy();
    if (!m_candidates.isEmpty()) {
        m_ui.m_btnStartup->hide();
        m_ui.m_txtStartup->hide();
    }

    if (m_pFramework) {
        // Every prototype that supports the link interface becomes a type that OnAdd can create,
        // listed under its component name.
        for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IZarvoPrototype, 1)) {
            auto* prototype = dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
            if (prototype && prototype->SupportsInterface(IID_IZarvoLinkDevice, 2))
                m_types.append({prototype, prototype->GetComponentInfo().m_strName});
        }
    }
    if (m_types.isEmpty())
        m_ui.m_btnAdd->setEnabled(false);
    else
        m_ui.m_listBox->setCurrentRow(0);

    // Unset, the setting reads false here: the box starts ticked.
    const bool show = QSettings().value(ShowDialogKey, false).toBool();
    // A ticked box means the dialog is not shown at start-up, so the setting holds the opposite;
    // for example, a stored true leaves the box unticked and shows the hint, and OnOK writes the
    // inverse back.
    m_ui.m_btnStartup->setChecked(!show);
    m_ui.m_txtStartup->setVisible(show);

    connect(m_ui.m_btnAdd, &QPushButton::clicked, this, &CConnectionDialog::OnAdd);
    connect(m_ui.m_btnRemove, &QPushButton::clicked, this, &CConnectionDialog::OnRemove);
    connect(m_ui.m_btnConfigure, &QPushButton::clicked, this, &CConnectionDialog::OnTransConfigure);
    connect(m_ui.m_btnClose, &QPushButton::clicked, this, &CConnectionDialog::OnOK);
    connect(m_ui.m_btnHelp, &QPushButton::clicked, this, &CConnectionDialog::OnClickedButtonHelp);
    connect(m_ui.m_btnStartup, &QCheckBox::clicked, this, &CConnectionDialog::OnButtonStartup);
    connect(m_ui.m_listBox, &QListWidget::currentRowChanged, this, &CConnectionDialog::OnSelchangeList);
    // Called by hand because the row set before the connections emitted no signal, so the
    // description and Remove start out matching the selection.
    OnSelchangeList(m_ui.m_listBox->currentRow());
}

void CConnectionDialog::AppendCandidate(const CConnectionCandidate& candidate)
{
    m_candidates.append(candidate);
    m_ui.m_listBox->addItem(candidate.m_strName);
}

void CConnectionDialog::UpdateFocusPolicy()
{
    // An empty list takes no focus.
    m_ui.m_listBox->setFocusPolicy(m_ui.m_listBox->count() > 0 ? Qt::WheelFocus : Qt::NoFocus);
}

void CConnectionDialog::ShowStartupControlsWhenEmpty()
{
    const bool empty = m_ui.m_listBox->count() == 0;
    m_ui.m_btnStartup->setVisible(empty);
    m_ui.m_txtStartup->setVisible(empty);
}

void CConnectionDialog::OnSelchangeList(int row)
{
    // Configure stays disabled for every row; a row outside m_candidates, such as -1 when nothing
    // is selected, shows the placeholder and disables Remove.
    m_ui.m_btnConfigure->setEnabled(false);
    if (row < 0 || row >= m_candidates.size()) {
        m_ui.m_strDesc->setText(tr("No connection selected."));
        m_ui.m_btnRemove->setEnabled(false);
        return;
    }
    m_ui.m_btnRemove->setEnabled(true);
    m_ui.m_strDesc->setText(m_candidates.at(row).m_strDescription);
}

void CConnectionDialog::OnAdd()
{
    if (m_types.isEmpty())
        return;
    int type = 0;
    // With one type it is used directly; with several, the user picks one, and a cancel or an
    // empty pick adds nothing.
    if (m_types.size() > 1) {
        QStringList names;
        for (const ConnectionType& entry : std::as_const(m_types))
            names << entry.name;
        CNewConnectionDialog dialog(nullptr, names);
        if (ZarvoPrompt::Instance().ExecDialog(&dialog) != QDialog::Accepted || dialog.GetSelectedIndex() < 0)
            return;
        type = dialog.GetSelectedIndex();
    }
    // The tool is created with an empty name, and a null result adds nothing.
    IZarvoComponent* tool = m_types.at(type).prototype->CreateTool(QString(), 0);
    if (!tool)
        return;
    // Each candidate of the new tool is appended unless it is already listed, then made current,
    // so the last one ends up selected.
    for (const CConnectionCandidate& candidate : tool->GetConnectionCandidates(IID_IZarvoLinkDevice, 2)) {
        int row = -1;
        for (int i = 0; i < m_candidates.size() && row < 0; ++i)
            if (SameCandidate(m_candidates.at(i), candidate))
                row = i;
        if (row < 0) {
            AppendCandidate(candidate);
            // Set directly because the list has just gained a row.
            m_ui.m_listBox->setFocusPolicy(Qt::WheelFocus);
            row = m_candidates.size() - 1;
        }
        m_ui.m_listBox->setCurrentRow(row);
    }
    ShowStartupControlsWhenEmpty();
}

void CConnectionDialog::OnRemove()
{
    const int row = m_ui.m_listBox->currentRow();
    if (row < 0 || row >= m_candidates.size())
        return;
    // Only an explicit Yes goes on; any other answer leaves the list and the component untouched.
    if (ZarvoPrompt::Warning(this, tr("Removing Connection"),
                             tr("Removing this hardware might affect the operation of other hardware in the "
                                "system.\n\nDo you wish to proceed?"),
                             QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Read before removeAt, because removeAt discards the candidate that holds it.
    IZarvoComponent* component = m_candidates.at(row).m_pComponent;
    // The list entry goes before its component: the row change it causes must
    // not show the removed candidate.
    m_candidates.removeAt(row);
    delete m_ui.m_listBox->takeItem(row);
    if (m_pFramework && component)
        m_pFramework->RemoveComponent(component);
    // The selection moves to the first remaining row, and the focus policy and start-up controls
    // follow the new count.
    m_ui.m_listBox->setCurrentRow(0);
    UpdateFocusPolicy();
    ShowStartupControlsWhenEmpty();
}

void CConnectionDialog::OnOK()
{
    m_result.clear();
    // Each listed connection becomes one record, in list order; without a description the class id
    // keeps its default, and the tool name is the candidate's hint.
    for (const CConnectionCandidate& candidate : std::as_const(m_candidates)) {
        CLinkToolRecord record;
        const CComponentDescription* description =
            candidate.m_pComponent ? candidate.m_pComponent->GetDescription() : nullptr;
        if (description)
            record.m_classId = description->m_classId;
        record.m_strToolName = candidate.m_strHint;
        m_result.append(record);
    }
    QSettings().setValue(ShowDialogKey, !m_ui.m_btnStartup->isChecked());
    accept();
}

void CConnectionDialog::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopicConnections);
}

void CConnectionDialog::OnButtonStartup()
{
    // Unticking shows the hint; ticking again does not hide it.
    if (!m_ui.m_btnStartup->isChecked())
        m_ui.m_txtStartup->show();
}
