/*
 * Provides the shared base for the pick-list dialogs. SetUp fills a list and wires its buttons,
 * and the chosen row, or -1, is kept in m_nSelectedIndex.
 */
#include "CPickListDialog.h"

#include "ZarvoHelpClient.h"

#include <QListWidget>
#include <QPushButton>

namespace
{
constexpr int HelpTopicAddPort = 507;
}

CPickListDialog::CPickListDialog(QWidget* parent)
    : QDialog(parent)
{
}

void CPickListDialog::PrepareLinkDialog(QDialog* dialog)
{
    dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog gets a fixed size and no context-help button, and it takes its parent's icon when
    // it has a parent.
    dialog->setWindowFlags((dialog->windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
                           & ~Qt::WindowContextHelpButtonHint);
    if (QWidget* parent = dialog->parentWidget())
        dialog->setWindowIcon(parent->windowIcon());
}

void CPickListDialog::SetUp(QListWidget* list, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                            const QStringList& names)
{
    PrepareLinkDialog(this);
    m_pList = list;
    // An empty name list shows one disabled placeholder row, which OnOK turns into -1.
    if (names.isEmpty()) {
        list->addItem(tr("No serial port available"));
        list->setEnabled(false);
    } else {
        list->addItems(names);
    }
    // A double-click on a row accepts it just as OK does.
    connect(list, &QListWidget::itemDoubleClicked, this, &CPickListDialog::OnOK);
    connect(ok, &QPushButton::clicked, this, &CPickListDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CPickListDialog::OnCancel);
    connect(help, &QPushButton::clicked, this, &CPickListDialog::OnClickedButtonHelp);
}

void CPickListDialog::OnOK()
{
    // The placeholder of an empty list is never a choice.
    m_nSelectedIndex = m_pList->isEnabled() ? m_pList->currentRow() : -1;
    accept();
}

void CPickListDialog::OnCancel()
{
    // Cancel always leaves -1, so callers treat it like an empty pick.
    m_nSelectedIndex = -1;
    reject();
}

void CPickListDialog::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopicAddPort);
}
