/*
 * Builds and runs the About Registered Components dialog. The constructor lays out a label, a
 * three-column list and a row of Component Information, Close and Help buttons. It then fills the
 * list once from the framework's prototype components, in the order the framework returns them.
 * The information box reads its texts back from the current row rather than asking the component
 * again. Help opens the page for the dialog's fixed help id.
 */
#include "CAboutDlg.h"

#include "CComponentInfo.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"
#include "ui_ComponentInformationDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(IZarvoFramework* framework, QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint)
    , m_pFramework(framework)
    , m_nHelpId(701)
{
    // The list is filled here, in the constructor, so components registered after construction do
    // not show until a new dialog is built.
    OnInitDialog();
}

bool CAboutDlg::OnInitDialog()
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("About Registered Components"));
    // Removes the title-bar help button; help is reached through the Help button and its shortcut
    // instead.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parentWidget())
        setWindowIcon(parentWidget()->windowIcon());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The following components are currently installed:"), this));
    m_pList = new QTreeWidget(this);
    layout->addWidget(m_pList);
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    auto* information = new QPushButton(tr("Component Information..."), row);
    auto* close = new QPushButton(tr("Close"), row);
    auto* help = new QPushButton(tr("Help"), row);
    rowLayout->addWidget(information);
    rowLayout->addWidget(close);
    rowLayout->addWidget(help);
    layout->addWidget(row);

    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->header()->setSectionsMovable(false);
    m_pList->header()->setStretchLastSection(false);
    m_pList->setRootIsDecorated(false);
    m_pList->setColumnCount(3);
    m_pList->setHeaderLabels({tr("Component"), tr("Version"), tr("Date")});

    help->setShortcut(QKeySequence::HelpContents);
    connect(information, &QPushButton::clicked, this, &CAboutDlg::slotComponentInformation);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(help, &QPushButton::clicked, this, &CAboutDlg::slotHelp);
    close->setFocus();

    // GetInterface leaves the reference count alone, so nothing is released here.
    const QList<IZarvoComponent*> components =
        m_pFramework ? m_pFramework->GetComponents(IID_IZarvoPrototype, 1) : QList<IZarvoComponent*>();
    for (IZarvoComponent* component : components) {
        auto* prototype = dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
        // A component that does not answer with the prototype interface is skipped, so the list
        // can hold fewer rows than the framework returns.
        if (!prototype)
            continue;
        const CComponentInfo info = prototype->GetComponentInfo();
        auto* item = new QTreeWidgetItem({info.m_strName, info.m_version.ToString(), info.m_strBuildDate});
        // Rows are read-only; they can only be selected.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // Appending at the current count keeps the framework's order.
        m_pList->insertTopLevelItem(m_pList->topLevelItemCount(), item);
    }
    // The first row starts selected, so Component Information works without a click. With no
    // framework or no prototypes, nothing is selected and that button does nothing.
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    for (int column = 0; column < 3; ++column)
        m_pList->resizeColumnToContents(column);
    // The width is taken after the columns were sized to their contents just above; the height is
    // the dialog's own hint.
    resize(m_pList->sizeHint().width() + 130, sizeHint().height());
    return true;
}

void CAboutDlg::slotComponentInformation()
{
    const QTreeWidgetItem* item = m_pList->currentItem();
    if (!item)
        return;
    const QString date = item->text(2);

    QDialog box(this);
    box.setWindowModality(Qt::ApplicationModal);
    Ui_ComponentInformationDlg form;
    form.setupUi(&box);
    form.componentLA->setText(QStringLiteral("%1 %2").arg(item->text(0), item->text(1)));
    form.dateLA->setText(tr("Built %1").arg(date));
    form.copyrightLA->setTextFormat(Qt::RichText);
    // The year is the last four characters of the date column, so "Dec  3 2007" gives "2007". A
    // date shorter than four characters is used whole.
    form.copyrightLA->setText(tr("Copyright &copy; %1 Zarvo. All rights reserved.").arg(date.right(4)));
    connect(form.okPB, &QPushButton::clicked, &box, &QDialog::accept);
    // Shown through the shared prompt rather than by calling exec() directly; the OK button
    // accepts it.
    ZarvoPrompt::Instance().ExecDialog(&box);
}

void CAboutDlg::slotHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(m_nHelpId);
}
