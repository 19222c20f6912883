// W6 receivers on one, two or four hubs sharing a serial link, the hubs on
// time or late, the battery meters on or off; the receivers hold their
// settings, or are given others that the hubs refuse (NAK). A hub is judged
// by its answers: what a hub left unanswered while the cable was cut counts
// against no receiver, and a hub that waits while the others' refused
// transfers hold the link is not silent. A receiver that holds its settings
// shows nothing at all and takes its edits; a refused one shows "Failed to
// program" within its hubs' rounds of inquiries, once, with one time, and
// keeps it without a break. (A cut that leaves a hub unanswered for the
// presence window shows "Not responding" for that moment.) The hub tools on
// the shipped band plan, through the simulated hubs on the fake clock, the
// link paced as the serial tool paces it.
#include "HubPluginFixture.h"

namespace
{
const QString Failed = QStringLiteral("Failed to program");
const QString NotResponding = QStringLiteral("Not responding");

struct LinkCase
{
    int hubs;
    int receivers;
    int delayMs;
    bool meters;
    // The last ones of each hub, given other settings that the hubs refuse.
    int refused;
};

std::string LinkName(const LinkCase& c)
{
    return QStringLiteral("%1x%2Delay%3MsMeters%4Refused%5")
        .arg(c.hubs)
        .arg(c.receivers)
        .arg(c.delayMs)
        .arg(c.meters ? "On" : "Off")
        .arg(c.refused)
        .toStdString();
}

// The longest the receivers that hold their settings take to confirm them
// after going live: an inquiry each, one of all hubs' every half second.
int ConfirmedWithinMs(const LinkCase& c)
{
    return 20000 + c.hubs * c.receivers * 600;
}

// The longest the refused receivers of a link take to show their failure
// after going live: their turns come among the others', and each takes an
// inquiry, two refused file dumps and an inquiry more, longer on late hubs.
int FailureWithinMs(const LinkCase& c)
{
    return ConfirmedWithinMs(c) + c.hubs * c.refused * (c.delayMs > 0 ? 4000 : 2500);
}

class HubSharedLink : public HubOnSimLinkTest
{
protected:
    explicit HubSharedLink(const LinkCase& link)
        : HubOnSimLinkTest(VoxHubWorld(link.receivers, link.hubs), link.hubs)
        , m_case(link)
    {
        if (!link.meters)
            m_pPrototype->slotCheckBatteryLevels();
        m_hub->Faults().replyDelayMs = link.delayMs;
        if (link.refused > 0)
            m_hub->Faults().packetHandshake = zvsim::SimHandshake::Nak;
        m_link->PaceAsSerialTool(true);
    }

    bool Refused(int channel) const { return channel >= m_case.receivers - m_case.refused; }

    // "Copy Scene to Hardware" with scenes that hold the receivers as they
    // are, but for the refused ones.
    void GoLive()
    {
        ASSERT_EQ(m_tools.size(), m_case.hubs);
        const auto channelOf = [&](int channel) { return (channel + (Refused(channel) ? 6 : 0)) % 12; };
        for (int hub = 0; hub < m_case.hubs; ++hub)
            ASSERT_TRUE(m_tools[hub]->LoadSettings(VoxHubScene(m_case.receivers, channelOf, hub), 0));
        ClearShown();
        m_framework.SetMode(true);
    }

    bool Watch(int ms, const std::function<bool()>& done = [] { return false; })
    {
        return WatchVoxAlerts(m_case.receivers, ms, done);
    }

    // Every receiver that holds its settings holds them, and every refused
    // one shows its failure.
    bool Settled()
    {
        for (int hub = 0; hub < m_case.hubs; ++hub)
            for (int channel = 0; channel < m_case.receivers; ++channel)
                if (Refused(channel) ? !Texts(hub, channel).contains(Failed) : !Holds(hub, channel))
                    return false;
        return true;
    }

    QStringList Texts(int hub, int channel) const { return TextsShownBy(VoxName(channel, hub)); }
    // When the receiver first showed its failure; -1 never.
    int FailedAtMs(int hub, int channel) const
    {
        for (const auto& [atMs, text] : ShownBy(VoxName(channel, hub)))
            if (text == Failed)
                return atMs;
        return -1;
    }
    std::string Shown(int hub, int channel) const { return ShownText(VoxName(channel, hub)); }

    // What every receiver showed: a refused one its failure within
    // failureWithinMs, then nothing else; one that holds its settings
    // nothing at all. Where a cut left the hubs unanswered for the presence
    // window, with a late reply lost and the link's pacing on top, they show
    // "Not responding" for a moment, and a refused one its failure again at
    // once.
    void ExpectShown(int failureWithinMs, bool mayShowGone = false)
    {
        for (int hub = 0; hub < m_case.hubs; ++hub)
            for (int channel = 0; channel < m_case.receivers; ++channel) {
                SCOPED_TRACE(VoxName(channel, hub).toStdString());
                QStringList texts = Texts(hub, channel);
                if (mayShowGone)
                    ForgetBriefGone(hub, channel, &texts);
                if (Refused(channel)) {
                    EXPECT_EQ(texts.join('|'), QStringList({QString(), Failed}).join('|')) << Shown(hub, channel);
                    EXPECT_LE(FailedAtMs(hub, channel), failureWithinMs) << Shown(hub, channel);
                } else {
                    EXPECT_EQ(texts.join('|'), QString()) << Shown(hub, channel);
                    EXPECT_TRUE(Holds(hub, channel));
                }
            }
    }

    // Drops every "Not responding" shown for less than half a second, and
    // what it interrupted from its end on, from texts.
    void ForgetBriefGone(int hub, int channel, QStringList* texts) const
    {
        const QList<QPair<int, QString>> shown = ShownBy(VoxName(channel, hub));
        QStringList kept;
        for (int k = 0; k < shown.size(); ++k) {
            const bool brief = shown[k].second == NotResponding && k + 1 < shown.size() &&
                               shown[k + 1].first - shown[k].first < 500;
            if (brief) {
                // It shows again what it showed before.
                EXPECT_TRUE(k > 0 && shown[k + 1].second == shown[k - 1].second) << Shown(hub, channel);
                ++k;
                continue;
            }
            kept << shown[k].second;
        }
        *texts = kept;
    }

    // Cuts the cable for ms, watching.
    void Cut(int ms)
    {
        m_link->SetCut(true);
        Watch(ms);
        m_link->SetCut(false);
    }

    const LinkCase m_case;
};

// A cut of the cable: as the scene goes live, while the receivers are first
// asked, after the start-up grace, or right after a receiver that holds its
// settings is given another channel, at once and once its file dump is
// under way.
enum class Moment
{
    AtGoingLive,
    WhileFirstAsked,
    PastTheGrace,
    AtAnEdit,
    JustAfterAnEdit
};

struct CutCase
{
    LinkCase link;
    Moment moment;
    int cutMs;
};

class HubShortCut : public HubSharedLink, public ::testing::WithParamInterface<CutCase>
{
protected:
    HubShortCut()
        : HubSharedLink(GetParam().link)
    {
    }
};

struct BusyCase
{
    LinkCase link;
    // The cable cut for a second 10 s after going live, and again 10 s later.
    bool cutTwice;
};

class HubBusyLink : public HubSharedLink, public ::testing::WithParamInterface<BusyCase>
{
protected:
    HubBusyLink()
        : HubSharedLink(GetParam().link)
    {
    }
};
}

// Cuts of 0.4 to 3.5 s, shorter than the presence window.
TEST_P(HubShortCut, CountsAgainstNoReceiver)
{
    const CutCase& param = GetParam();
    ASSERT_NO_FATAL_FAILURE(GoLive());
    switch (param.moment) {
    case Moment::AtGoingLive:
        Cut(param.cutMs);
        break;
    case Moment::WhileFirstAsked:
        Watch(3000);
        Cut(param.cutMs);
        break;
    case Moment::PastTheGrace:
        Watch(10000);
        Cut(param.cutMs);
        break;
    case Moment::AtAnEdit:
    case Moment::JustAfterAnEdit: {
        ASSERT_TRUE(Watch(ConfirmedWithinMs(m_case), [&] { return Settled() && !Engine()->IsInStartupGrace(); }));
        // The last hub's first receiver to another channel of its group.
        CHB440Tool::ReceiverSettings settings;
        settings.name = VoxName(0, m_case.hubs - 1);
        settings.band = VoxBand(0);
        settings.group = 0;
        settings.channel = 9;
        m_tools[m_case.hubs - 1]->ProgramReceiver(0, settings);
        if (param.moment == Moment::JustAfterAnEdit)
            Watch(150);
        Cut(param.cutMs);
        break;
    }
    }
    const int failureWithinMs = FailureWithinMs(m_case) + param.cutMs + 10000;
    EXPECT_TRUE(Watch(std::max(failureWithinMs, ConfirmedWithinMs(m_case) + param.cutMs), [&] { return Settled(); }));
    // A round of every hub's inquiries more: nothing changes.
    Watch(40000);
    ExpectShown(failureWithinMs, param.cutMs >= 3500);
}

// Four hubs of sixteen receivers that refuse every settings packet; 2 or 6
// receivers of each hub are given other settings, the others hold theirs,
// the cable cut twice for a second or not at all. Watched for ten minutes.
TEST_P(HubBusyLink, RefusedReceiversShowTheirFailureInTime)
{
    ASSERT_NO_FATAL_FAILURE(GoLive());
    int cutsMs = 0;
    if (GetParam().cutTwice) {
        for (int k = 0; k < 2; ++k) {
            Watch(9000);
            Cut(1000);
        }
        cutsMs = 2000;
    }
    Watch(600000 - 20000);
    ExpectShown(FailureWithinMs(m_case) + cutsMs);
}

namespace
{
std::vector<CutCase> CutCases()
{
    std::vector<CutCase> cases;
    const struct
    {
        int hubs;
        int receivers;
    } links[] = {{1, 4}, {2, 8}, {4, 16}};
    for (const auto& link : links)
        for (int delayMs : {0, 190, 250})
            for (bool meters : {true, false})
                for (int refused : {0, 2, 6})
                    for (Moment moment : {Moment::AtGoingLive, Moment::WhileFirstAsked, Moment::PastTheGrace,
                                          Moment::AtAnEdit, Moment::JustAfterAnEdit})
                        for (int cutMs : {400, 1000, 1900, 3500})
                            // The hubs refuse every edit of a receiver that
                            // holds its settings too.
                            if (refused < link.receivers &&
                                (refused == 0 || (moment != Moment::AtAnEdit && moment != Moment::JustAfterAnEdit)))
                                cases.push_back({{link.hubs, link.receivers, delayMs, meters, refused}, moment, cutMs});
    return cases;
}

std::vector<BusyCase> BusyCases()
{
    std::vector<BusyCase> cases;
    for (int delayMs : {0, 190, 250})
        for (bool meters : {true, false})
            for (int refused : {0, 2, 6})
                for (bool cutTwice : {false, true})
                    // With none refused, only the cuts make it busy.
                    if (refused > 0 || cutTwice)
                        cases.push_back({{4, 16, delayMs, meters, refused}, cutTwice});
    return cases;
}

std::string CutName(const ::testing::TestParamInfo<CutCase>& info)
{
    const char* moments[] = {"AtGoingLive", "WhileFirstAsked", "PastTheGrace", "AtAnEdit", "JustAfterAnEdit"};
    return LinkName(info.param.link) + "Cut" + std::to_string(info.param.cutMs) + "Ms" +
           moments[int(info.param.moment)];
}

std::string BusyName(const ::testing::TestParamInfo<BusyCase>& info)
{
    return LinkName(info.param.link) + (info.param.cutTwice ? "CutTwice" : "");
}
}

INSTANTIATE_TEST_SUITE_P(Cases, HubShortCut, ::testing::ValuesIn(CutCases()), CutName);
INSTANTIATE_TEST_SUITE_P(Cases, HubBusyLink, ::testing::ValuesIn(BusyCases()), BusyName);
