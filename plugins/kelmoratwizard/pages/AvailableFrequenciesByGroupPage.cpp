/*
 * Lists the band's groups, those with the most frequencies first, and hands the chosen group to
 * the core when the page is left forward. pageEntry copies the core's group results into m_groups,
 * sorts the copy and tags each list item with its index in it. leavingForward reads that index
 * back from the current item and passes the matching group to setSelectedGroup. The tags only
 * match because pageEntry always rebuilds m_groups and the list together.
 */
#include "AvailableFrequenciesByGroupPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

#include <QGridLayout>
#include <QListWidget>

#include <algorithm>

AvailableFrequenciesByGroupPage::AvailableFrequenciesByGroupPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
    , m_pGroupList(new QListWidget(this))
{
    setTitle(tr("Available Frequencies By Group"));
    setSubTitle(tr("The list shows the groups in the selected band and the number of compatible frequencies "
                   "available in each group. Select the group to which you want to program your receivers and "
                   "click Next."));
    m_pGroupList->setObjectName(QStringLiteral("groupList"));
    m_pGroupList->setSelectionMode(QAbstractItemView::SingleSelection);

    // The list stands centred between two stretching empty columns.
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pGroupList, 0, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 0);
    layout->setColumnStretch(2, 1);
    // The stretch factor goes on the page itself, not on the list, so it weighs the page against
    // its siblings in the layout that holds it.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalStretch(5);
    setSizePolicy(policy);
}

void AvailableFrequenciesByGroupPage::firstForwardEntry()
{
    SetCurrentPageHelpId(539);
}

void AvailableFrequenciesByGroupPage::pageEntry()
{
    m_pGroupList->clear();
    m_groups = m_pCore->groupResults();
    // stable_sort keeps the core's order among groups with equal counts; e.g. counts 3, 5, 3 list
    // as 5, then the two 3s in their first order.
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const KelmoratGroupResult& a, const KelmoratGroupResult& b) {
        return a.channels.size() > b.channels.size();
    });
    for (int i = 0; i < m_groups.size(); ++i) {
        auto* item = new QListWidgetItem(
            tr("Group %1  (%2 frequencies)").arg(m_groups[i].group).arg(m_groups[i].channels.size()),
            m_pGroupList);
        // The item keeps its position in the sorted copy, so leavingForward never has to parse the
        // item's text.
        item->setData(Qt::UserRole, i);
    }
    // Selecting the first row means Next, with nothing touched, takes the group with the most
    // frequencies.
    if (m_pGroupList->count() > 0)
        m_pGroupList->setCurrentRow(0);
}

void AvailableFrequenciesByGroupPage::leavingForward()
{
    const QListWidgetItem* item = m_pGroupList->currentItem();
    // With no groups there is no current item, and the core's selected group is left as it was.
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index >= 0 && index < m_groups.size())
        m_pCore->setSelectedGroup(m_groups[index]);
}
