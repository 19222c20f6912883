/*
 * Checks that the group choice page lists scanned groups by frequency count and turns the chosen
 * group into the model's selected solution. TestGroupPage exposes the page's entry and
 * forward-leave hooks, so a test calls them directly on a page built over the WizardScene model
 * without walking a wizard.
 */
#include "AvailableFrequenciesByGroupPage.h"
#include "WizardScene.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace
{
// The page with its hooks reachable, entered without walking the wizard there.
class TestGroupPage : public AvailableFrequenciesByGroupPage
{
public:
    using AvailableFrequenciesByGroupPage::AvailableFrequenciesByGroupPage;
    void enter() { pageEntry(); }
    void leave() { leavingForward(); }
};

// Builds a group with series S and band B and the given number of channels, 100 apart from 470000
// and named 1, 2 and so on; zero gives an empty channel list.
KelmoratGroupResult Group(const QString& name, int channels)
{
    KelmoratGroupResult group;
    group.group = name;
    group.series = QStringLiteral("S");
    group.band = QStringLiteral("B");
    for (int i = 0; i < channels; ++i)
        group.channels.append(KelmoratChannel{470000 + 100 * i, QString::number(i + 1)});
    return group;
}

class GroupsPage : public WizardScene
{
protected:
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < m_list->count(); ++i)
            items << m_list->item(i)->text();
        return items;
    }

    // Must run before Items or any test step, since both use m_list.
    void Open()
    {
        m_page = std::make_unique<TestGroupPage>(Model(), nullptr);
        m_list = m_page->findChild<QListWidget*>(QStringLiteral("groupList"));
        ASSERT_NE(m_list, nullptr);
    }

    std::unique_ptr<TestGroupPage> m_page;
    QListWidget* m_list = nullptr;
};
} // namespace

TEST_F(GroupsPage, ListsTheGroupsRichestFirstAndMakesTheChoiceTheOnlySolution)
{
    Open();
    Model()->setGroupResults({Group("A", 3), Group("B", 7), Group("C", 7)});
    m_page->enter();
    // Groups sort by frequency count, highest first. B and C, both with 7, stay in the order
    // given, ahead of A with 3, and the first row becomes current.
    EXPECT_EQ(Items(), QStringList({"Group B  (7 frequencies)", "Group C  (7 frequencies)", "Group A  (3 frequencies)"}));
    EXPECT_EQ(m_list->currentRow(), 0);

    m_list->setCurrentRow(1);
    // Leaving with row 1 current gives a solution of one device result holding group C's seven
    // frequencies.
    m_page->leave();
    const QList<KelmoratDeviceResult> solution = Model()->selectedSolution();
    ASSERT_EQ(solution.size(), 1);
    EXPECT_EQ(solution[0].frequencies.size(), 7);
    EXPECT_EQ(solution[0].frequencies[0].group(), QStringLiteral("C"));

    // A new scan and a new forward entry show the new groups.
    Model()->setGroupResults({Group("D", 0), Group("E", 2)});
    // Entering forward again rebuilds the list from the new results; D is still listed with 0
    // frequencies.
    m_page->enter();
    EXPECT_EQ(Items(), QStringList({"Group E  (2 frequencies)", "Group D  (0 frequencies)"}));
    EXPECT_EQ(m_list->currentRow(), 0);
}

TEST_F(GroupsPage, AnEmptyListLeavesTheModelAlone)
{
    Open();
    Model()->setGroupResults({Group("A", 3)});
    m_page->enter();
    m_page->leave();
    const QList<KelmoratDeviceResult> before = Model()->selectedSolution();
    Model()->setGroupResults({});
    // With no groups the list is empty, and leaving forward keeps the solution stored by the
    // previous leave.
    m_page->enter();
    EXPECT_EQ(m_list->count(), 0);
    m_page->leave();
    const QList<KelmoratDeviceResult> after = Model()->selectedSolution();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].frequencies, before[0].frequencies);
}
