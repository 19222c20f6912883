// The headings of the wizard's lists show whole at the wizard's normal size:
// each section at least as wide as its heading needs, and every section
// inside the list's view, with the rows' boxes in place.
#include "CompatLevelComboBox.h"
#include "TestWait.h"
#include "WizardScene.h"

#include "../../core/tests/FakeKelmor.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
class ListHeadings : public WizardScene
{
protected:
    // The wizard shown at its normal size, on the page.
    void ShowPage(int id)
    {
        OpenWizard();
        Model()->setMode(KelmoratCore::Synthesis);
        Wizard()->setStartId(id);
        Wizard()->restart();
        Wizard()->setField(QStringLiteral("synthesisModeRB"), true);
        ASSERT_EQ(Wizard()->currentId(), id);
    }
    QTreeWidget* List(int page, const char* name)
    {
        return Wizard()->page(page)->findChild<QTreeWidget*>(QString::fromLatin1(name));
    }
    void ExpectWhole(QTreeWidget* list)
    {
        QCoreApplication::processEvents();
        // Still the normal size: as wide as the header's banner.
        EXPECT_EQ(Wizard()->width(), Wizard()->pixmap(QWizard::BannerPixmap).width());
        const QHeaderView* header = list->header();
        for (int column = 0; column < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << qPrintable(list->headerItem()->text(column));
        EXPECT_LE(header->length(), list->viewport()->width());
    }
};
}

TEST_F(ListHeadings, SystemSynthesisSelectionWithReceiverRows)
{
    for (const char* key : {"1", "2", "3"})
        AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 480.0, QString::fromLatin1(key));
    ShowPage(KelmoratPageId::SystemSynthesisSelection);
    QTreeWidget* list = List(KelmoratPageId::SystemSynthesisSelection, "synthesisList");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    ExpectWhole(list);
    // The widest level a row's box shows.
    auto* level = qobject_cast<CompatLevelComboBox*>(list->itemWidget(list->topLevelItem(0), 5));
    ASSERT_NE(level, nullptr);
    level->setCurrentText(QStringLiteral("More Frequencies"));
    ExpectWhole(list);
}

TEST_F(ListHeadings, SynthesisProgressWithItsResults)
{
    FakeKelmor engine;
    engine.script({"print \\nSynthesis completed. Here is the best result:\\n",
                   "print ---> QMVN A median 10mW 2 of 2 requested: 471200 523625\\n",
                   "print ---> QMVN B median 10mW 1 of 1 requested: 540000\\n"});
    KelmoratSynthesisRequest request;
    request.series = QStringLiteral("QMVN");
    request.band = QStringLiteral("A");
    request.channels = 2;
    request.txPower = QStringLiteral("10mW");
    request.levelText = QStringLiteral("Standard");
    Model()->setSynthesisRequests({request});
    m_framework.m_strCompatibilityDirectory = engine.directory();
    ShowPage(KelmoratPageId::SynthesisParameter);
    Wizard()->setField(QStringLiteral("nExperimentsSB"), 1);
    Wizard()->setField(QStringLiteral("nResultsSB"), 1);
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesisProgress);
    QTreeWidget* tree = List(KelmoratPageId::SynthesisProgress, "resultTree");
    ASSERT_TRUE(TestWait::Until([tree] { return tree->topLevelItemCount() == 2; }));
    ExpectWhole(tree);
}
