/*
 * Tests the wizard's first page, where five radio buttons pick the mode. A parameterised test
 * checks which buttons are enabled and which is checked for each scene: the live flag combined
 * with a networked receiver channel or a serial-linked one from a fake hub. Another test clicks
 * each button in turn and checks the model's mode, the page's mode and the wizard field, then
 * re-enters the page. A last test builds the page without a wizard.
 */
#include "CConnectionCandidate.h"
#include "SelectModePage.h"
#include "WizardScene.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace
{
// A serial-linked hub that offers one receiver channel as a connection candidate.
class W6Hub : public FakeTool
{
public:
    // Offers exactly one candidate, and only when asked for IID_IW6Channel with kind 1; any other
    // query gets an empty list.
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override
    {
        QList<CConnectionCandidate> candidates;
        if (iid == IID_IW6Channel && kind == 1) {
            CConnectionCandidate candidate;
            candidate.m_pComponent = GetComponentInterface();
            candidate.m_strName = QStringLiteral("W6 1");
            candidates.append(candidate);
        }
        return candidates;
    }
};

// name becomes the test-name suffix, live sets the framework's live flag, the two channel flags
// add receivers, and offered is the expected outcome.
struct Scene
{
    const char* name;
    bool live;
    bool calvexChannel;
    bool w6Channel;
    bool offered;
};

class ModePage : public WizardScene, public ::testing::WithParamInterface<Scene>
{
protected:
    ~ModePage() override
    {
        // The wizard goes first, before the hub's component leaves the framework.
        m_wizard.reset();
        if (m_pHub)
            m_framework.RemoveComponent(m_pHub->GetComponentInterface());
    }

    void AddW6Hub()
    {
        m_pHub = new W6Hub;
        m_framework.AddComponent(m_pHub->GetComponentInterface());
    }

    W6Hub* m_pHub = nullptr;
};

// Listed in mode order: the clicks test maps these names to modes 0 to 4.
const char* const Buttons[] = {"singleChannelRB", "singleBandRB", "analysisModeRB", "synthesisModeRB",
                               "backupModeRB"};
}

TEST_P(ModePage, OffersTheReceiverModesOnlyLiveWithReceivers)
{
    const Scene scene = GetParam();
    if (scene.calvexChannel) {
        GoLiveWithReceiverChannel();
        m_framework.m_bLive = scene.live;
    }
    // Set after the channel is added, so the scene's live value is the one that holds.
    m_framework.m_bLive = scene.live;
    if (scene.w6Channel)
        AddW6Hub();

    OpenWizard();
    QStringList enabled;
    QString checked;
    for (const char* name : Buttons) {
        if (ModeButton(name)->isEnabled())
            enabled << QString::fromLatin1(name);
        if (ModeButton(name)->isChecked())
            checked = QString::fromLatin1(name);
    }
    // Only the two live scenes that have a receiver enable every mode, whatever the kind of link;
    // "designWithNetworkedReceiver" is not live and so does not.
    if (scene.offered) {
        EXPECT_EQ(enabled.size(), 5);
        EXPECT_EQ(checked, QStringLiteral("singleChannelRB"));
        EXPECT_EQ(Model()->mode(), KelmoratCore::SingleChannel);
    } else {
        // Otherwise only analysis and synthesis are offered, and analysis is checked.
        EXPECT_EQ(enabled, QStringList({"analysisModeRB", "synthesisModeRB"}));
        EXPECT_EQ(checked, QStringLiteral("analysisModeRB"));
        EXPECT_EQ(Model()->mode(), KelmoratCore::Analysis);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ModePage,
                         ::testing::Values(Scene{"designEmpty", false, false, false, false},
                                           Scene{"designWithNetworkedReceiver", false, true, false, false},
                                           Scene{"liveEmpty", true, false, false, false},
                                           Scene{"liveWithNetworkedReceiver", true, true, false, true},
                                           Scene{"liveWithSerialLinkedReceiver", true, false, true, true}),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });

using ModeSelection = WizardScene;

TEST_F(ModeSelection, SetsTheModeOnEveryClickAndEntry)
{
    GoLiveWithReceiverChannel();
    KelmoratWizard* wizard = OpenWizard();
    auto* page = qobject_cast<SelectModePage*>(wizard->page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Vantrel Frequency Compatibility"));
    EXPECT_EQ(page->subTitle(), QStringLiteral("Select one of the following five options. Click Next to proceed."));

    const struct
    {
        const char* button;
        int mode;
    } clicks[] = {{"synthesisModeRB", 3}, {"backupModeRB", 4}, {"singleBandRB", 1}, {"analysisModeRB", 2},
                  {"singleChannelRB", 0}};
    for (const auto& click : clicks) {
        // On the indicator: a button in the layout is wider than its text.
        QRadioButton* button = ModeButton(click.button);
        // Six pixels in from the left at half height lands on the indicator.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        EXPECT_EQ(int(Model()->mode()), click.mode) << click.button;
        EXPECT_EQ(page->selectedMode(), click.mode);
        // The wizard registers a field under each button's object name.
        EXPECT_TRUE(wizard->field(QString::fromLatin1(click.button)).toBool());
    }

    // Backup goes straight to the frequency setup.
    ModeButton("backupModeRB")->click();
    ClickNext();
    EXPECT_EQ(wizard->currentId(), KelmoratPageId::FrequencySetup);
    // Every entry with receivers present checks single channel again.
    ClickBack();
    wizard->setStartId(0);
    wizard->restart();
    EXPECT_TRUE(ModeButton("singleChannelRB")->isChecked());
    EXPECT_EQ(Model()->mode(), KelmoratCore::SingleChannel);
}

TEST(SelectModePageAlone, ReadsAnalysisOutsideAWizard)
{
    SelectModePage page(nullptr, nullptr);
    // Without a wizard the page reads as mode 2, analysis.
    EXPECT_EQ(page.selectedMode(), 2);
    // The form: bold buttons in mode order, each with its description.
    const char* const labels[] = {"label_5", "label_4", "label", "label_2", "label_3"};
    for (const char* name : labels)
        EXPECT_NE(page.findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : Buttons)
        EXPECT_TRUE(page.findChild<QRadioButton*>(QString::fromLatin1(name))->font().bold()) << name;
    // Of the labels only "label" and "label_5" are checked for word wrap: the first wraps, the
    // second does not.
    EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("label"))->wordWrap());
    EXPECT_FALSE(page.findChild<QLabel*>(QStringLiteral("label_5"))->wordWrap());
}
