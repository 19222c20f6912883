// The hub tool: names, texts, alerts, scene items, removal and its adapters.
#include "HubPluginFixture.h"

#include "IBandManager.h"
#include "IHistorySource.h"
#include "InterfaceIds.h"
#include "W6Data.h"

#include <QDialog>

using HubTool = HubPluginTest;

TEST_F(HubTool, NameOutsideTheAddressesBecomesZero)
{
    CHB440Tool* hub = AddHub(QStringLiteral("7"));
    ASSERT_NE(hub, nullptr);
    // Name "7" is outside the addresses, so it becomes address 0, and the title follows the name.
    EXPECT_EQ(hub->GetName(), QStringLiteral("0"));
    EXPECT_EQ(hub->GetEngine()->GetAddress(), 0);
    EXPECT_EQ(hub->windowTitle(), QStringLiteral("HB440: 0"));
    hub->SetDeviceType(1);
    hub->SetAddress(3);
    EXPECT_EQ(hub->GetName(), QStringLiteral("3"));
    // The device type changes the title prefix from HB440 to HB220.
    EXPECT_EQ(hub->windowTitle(), QStringLiteral("HB220: 3"));
}

TEST_F(HubTool, ChannelLabelsAndHardwareIds)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("2"), link);
    // Channel 1 has the bare label "A" until channel 0 is in use; then it becomes "A2". In the
    // same way, channel 3 reads "E2" once channel 2 is in use.
    EXPECT_EQ(hub->GetChannelLabel(0), QStringLiteral("A1"));
    EXPECT_EQ(hub->GetChannelLabel(1), QStringLiteral("A"));
    hub->GetEngine()->SetReceiverInUse(0, true);
    EXPECT_EQ(hub->GetChannelLabel(1), QStringLiteral("A2"));
    hub->GetEngine()->SetReceiverInUse(2, true);
    EXPECT_EQ(hub->GetChannelLabel(3), QStringLiteral("E2"));
    EXPECT_EQ(hub->GetChannelLabel(15), QStringLiteral("H"));
    EXPECT_EQ(hub->GetChannelLabel(12), QStringLiteral("D1"));
    // The hardware id is the link name, the hub name and the channel label, joined by dashes.
    EXPECT_EQ(hub->GetHardwareId(0), QStringLiteral("SIM1-2-A1"));
    CHB440Tool* offline = AddHub(QStringLiteral("1"));
    EXPECT_EQ(offline->GetHubIdText(), QStringLiteral("Offline-1"));
    // Without a name the title is the hardware id.
    EXPECT_EQ(offline->GetChannelTitle(4), QStringLiteral("Offline-1-B1"));
}

TEST_F(HubTool, SortKeysByOrder)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    engine->ProgramReceiver(0, 1, 0, 5, 0.0f, false, QStringLiteral("VOX1"));
    engine->ProgramReceiver(1, 0, 0, 1, 0.0f, false, QStringLiteral("VOX2"));
    engine->SetSortKey(0, QStringLiteral("user"));
    const struct
    {
        int order;
        int channel;
        QString key;
    } cases[] = {{0, 0, "VOX1"},     {1, 0, "Offline-0-A1"}, {2, 0, "L1G2 006"},
                 {2, 1, "A 01 002"},     {3, 0, "472.600"},      {4, 0, "user"}};
    for (const auto& c : cases) {
        Shared().m_nSortOrder = c.order;
        EXPECT_EQ(hub->GetSortKey(c.channel), c.key) << "order " << c.order << " channel " << c.channel;
    }
}

TEST_F(HubTool, SnapshotFromEngineAndPlanAndItsEquality)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    hub->GetEngine()->ProgramReceiver(0, 1, 0, 2, -4.5f, true, QStringLiteral("vox.1"));
    const CW6ChannelInfo info = hub->GetChannelInfo(0);
    EXPECT_EQ(info.m_strName, QStringLiteral("VOX 1"));
    EXPECT_EQ(info.m_strBandName, QStringLiteral("L1"));
    EXPECT_EQ(info.m_strGroupName, QStringLiteral("G2"));
    EXPECT_EQ(info.m_strChannelNumber, QStringLiteral("3"));
    EXPECT_FLOAT_EQ(info.m_fFrequency, 471.0f);
    EXPECT_FLOAT_EQ(info.m_fSquelch, -4.5f);
    EXPECT_TRUE(info.m_bLocked);

    CW6ChannelInfo other = info;
    other.m_meters[CW6ChannelInfo::MeterAntennaA] = 1;
    other.m_meters[CW6ChannelInfo::MeterAntennaB] = 1;
    other.m_fFrequency = 1.0f;
    other.m_strBandName = QStringLiteral("x");
    // Equality here ignores both antenna meters, the frequency and the band name, but a different
    // battery meter makes the two unequal.
    EXPECT_EQ(other, info);
    other.m_meters[CW6ChannelInfo::MeterBattery] = 2;
    EXPECT_NE(other, info);

    // Never received: what the plan answers, without failing.
    const CW6ChannelInfo unknown = hub->GetChannelInfo(5);
    // Channel 5 was never programmed, so its snapshot holds the NoBand marker and a zero
    // frequency.
    EXPECT_EQ(unknown.m_nBand, W6Data::NoBand);
    EXPECT_FLOAT_EQ(unknown.m_fFrequency, 0.0f);
}

TEST_F(HubTool, TypedNamesAreCleanedForTheReceiver)
{
    const struct
    {
        QString typed;
        QString cleaned;
    } cases[] = {{"ab-cb", "Ab-Cb"}, {"x.y,z w", "X Y Z W"}, {QString::fromUtf8("\xC3\xA4pfel"), QString::fromUtf8("\xC3\x84PFEL")},
                 {"abcdefghij", "AbCDEFGH"}, {"*_()?+/9", "*_()?+/9"}};
    for (const auto& c : cases)
        EXPECT_EQ(CHB440Tool::CleanTypedName(c.typed), c.cleaned) << c.typed.toStdString();
}

TEST_F(HubTool, AlertsFollowTheirPrecedenceAndTheFilter)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("0"), link);
    // Design mode: nothing.
    hub->GetEngine()->SetReceiverInUse(1, true);
    // In design mode there are no alerts, even with a receiver in use.
    EXPECT_TRUE(hub->GetAlerts().isEmpty());
    LiveLongAgo();
    InquiryFields weak;
    weak.name = "WEAK    ";
    LearnReceiver(hub, weak);
    InquiryFields strong;
    strong.channel = 2;
    strong.name = "LOWBATT ";
    LearnReceiver(hub, strong, 8);
    ReportValue(hub, 2, 1, 60);
    ReportValue(hub, 2, 2, 60);
    // Replaying the weak receiver's reply and marking channel 1 in use again sets up the three
    // alerts checked below.
    hub->GetEngine()->ProcessReply(InquiryReply(weak));
    hub->GetEngine()->SetReceiverInUse(1, true);

    QMap<int, QString> texts;
    for (const CAlertInfo& alert : hub->GetAlerts())
        texts.insert(alert.m_nCode, alert.m_strText);
    // The codes are keyed as the test writes them, an offset plus the channel: 64 + 0 for channel
    // 0's RF level, 32 + 1 for channel 1, and 2 for channel 2's battery.
    EXPECT_EQ(texts.value(64 + 0), QStringLiteral("WEAK: Low RF level"));
    EXPECT_TRUE(texts.value(32 + 1).endsWith(QStringLiteral(": Not responding")));
    EXPECT_EQ(texts.value(2), QStringLiteral("LOWBATT: Low Battery"));
    EXPECT_EQ(texts.size(), 3);
    // With a channel argument, only that channel's alerts come back.
    const QList<CAlertInfo> one = hub->GetAlerts(1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0).m_guidType, ALERT_W6NotResponding);
    EXPECT_FALSE(one.at(0).m_imgIcon.isNull());

    // Switched off or above the threshold: no alert.
    Shared().m_alertFilterMap.SetItem(ALERT_W6NotResponding, true, 0);
    Shared().m_alertFilterMap.SetItem(ALERT_W6LowBattery, false, 0);
    texts.clear();
    for (const CAlertInfo& alert : hub->GetAlerts())
        texts.insert(alert.m_nCode, alert.m_strText);
    // With not-responding switched off and low battery set to false, only the RF alert, code 64,
    // is left.
    EXPECT_EQ(texts.keys(), QList<int>{64});
    // Without a link offered at the switch to live mode: none at all.
    Shared().m_bLinkPresent = false;
    EXPECT_TRUE(hub->GetAlerts().isEmpty());
}

TEST_F(HubTool, SceneItemsRoundTripWithCarriedValuesAndCheckedReceivers)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    const QList<QPair<QString, QString>> items = {
        {"Type", "HB220"},     {"Receiver", "0"},  {"Name", "VOX1"},    {"Band", "1"},  {"Group", "0"},
        {"Channel", "2"},      {"Squelch", "-4"},  {"Lock", "true"},    {"UserSort", "k0"},
        {"Receiver", "3"},     {"Name", "vo%x"},   {"Label", "x"},      {"Receiver", "16"},
        {"Name", "LOST"},      {"Squelch", "99"},  {"Receiver", "5"},   {"Channel", "4"},
        {"Squelch", "30"},     {"Other", "1"}};
    ASSERT_TRUE(hub->LoadSettings(items, 0));
    CHB440Data* engine = hub->GetEngine();
    EXPECT_EQ(engine->GetDeviceType(), 1);
    EXPECT_EQ(hub->windowTitle(), QStringLiteral("HB220: 0"));
    QList<int> inUse;
    for (int i = 0; i < 16; ++i)
        if (engine->IsInUse(i))
            inUse.append(i);
    EXPECT_EQ(inUse, (QList<int>{0, 3, 5}));
    // "vo%x" is cleaned to "VO X"; channel and lock carry over from receiver 0, but the sort key
    // does not.
    EXPECT_EQ(engine->GetReceiverName(3), QStringLiteral("VO X"));
    EXPECT_EQ(engine->GetChannel(3), 2);        // carried over from receiver 0
    EXPECT_TRUE(engine->IsLocked(3));
    EXPECT_EQ(engine->GetSortKey(3), QString()); // not carried
    // Receiver 5 takes the name from receiver 3, not "LOST", because block 16 was ignored.
    EXPECT_EQ(engine->GetReceiverName(5), QStringLiteral("VO X")); // block 16 ignored
    EXPECT_EQ(engine->GetChannel(5), 4);         // the last block is programmed
    EXPECT_FLOAT_EQ(engine->GetSquelch(5), 10.0f); // held by the engine
    EXPECT_EQ(engine->GetSortKey(0), QStringLiteral("k0"));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("Unprocessed key-value item in HB440: key:Other, value:1")));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("scene receiver 16 is not a hub channel")));

    QList<QPair<QString, QString>> saved;
    hub->SaveSettings(&saved, 0);
    CHB440Tool* copy = AddHub(QStringLiteral("1"));
    copy->LoadSettings(saved, 0);
    QList<QPair<QString, QString>> again;
    copy->SaveSettings(&again, 0);
    // Saving, loading into a second hub and saving again gives the same list, so a save survives a
    // load.
    EXPECT_EQ(again, saved);
    EXPECT_EQ(saved.at(0), (QPair<QString, QString>("Type", "HB220")));
    EXPECT_TRUE(saved.contains(QPair<QString, QString>("Squelch", "-4")));
}

TEST_F(HubTool, SceneTuningOutsideTheBandPlanIsRefused)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    const auto scene = [](const QString& key, const QString& value) {
        QList<QPair<QString, QString>> items = {{"Receiver", "0"}, {"Name", "VOX1"}, {"Band", "1"},
                                                {"Group", "0"},    {"Channel", "2"}, {"Squelch", "-4"}};
        for (auto& item : items)
            if (item.first == key)
                item.second = value;
        // A key that matches no item, such as the null string, returns the good scene unchanged.
        return items;
    };
    // Each bad value once came out as another code in one byte.
    const struct
    {
        const char* key;
        const char* value;
    } cases[] = {
        {"Band", "300"},  {"Band", "-1"},    {"Band", "256"},   {"Band", "3"},      {"Band", "x"},
        {"Group", "257"}, {"Group", "-1"},   {"Group", "1"},    {"Channel", "-1"}, {"Channel", "261"},
        {"Channel", "8"}, {"Channel", "2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.key, c.value).toStdString());
        // Loading the good scene first means every case starts from band 1, group 0, channel 2.
        ASSERT_TRUE(hub->LoadSettings(scene(QString(), QString()), 0));
        m_log.Clear();
        QList<QPair<QString, QString>> damaged = scene(c.key, c.value);
        // Item 1 is the Name, so the name changes while the bad tuning item is refused.
        damaged[1].second = QStringLiteral("BAD");
        ASSERT_TRUE(hub->LoadSettings(damaged, 0));
        EXPECT_EQ(engine->GetBandCode(0), 1);
        EXPECT_EQ(engine->GetGroup(0), 0);
        EXPECT_EQ(engine->GetChannel(0), 2);
        EXPECT_EQ(engine->GetReceiverName(0), QStringLiteral("BAD")) << "the other items are taken";
        EXPECT_TRUE(m_log.Contains(QStringLiteral("HB440: scene receiver 0:")))
            << m_log.Lines().join('\n').toStdString();
    }

    // What a receiver never reported is saved as its marker and read back so.
    m_log.Clear();
    // Values that stand for "never reported" are read back as the NoBand, NoGroup and NoChannel
    // markers, and nothing is logged.
    ASSERT_TRUE(hub->LoadSettings({{"Receiver", "1"}, {"Band", "236"}, {"Group", "237"}, {"Channel", "238"}}, 0));
    EXPECT_EQ(engine->GetBandCode(1), int(W6Data::NoBand));
    EXPECT_EQ(engine->GetGroup(1), int(W6Data::NoGroup));
    EXPECT_EQ(engine->GetChannel(1), int(W6Data::NoChannel));
    EXPECT_FALSE(m_log.Contains(QStringLiteral("HB440: scene receiver")));
}

// Hub tools and their settings dialog each hold the W6 plan while they need
// it, and a plan of another family looked at on the way keeps its count.
TEST_F(HubTool, BandPlanCountsComeBackWhenHubsGo)
{
    FakeBandManager other;
    // A plan of another family; the hub must not keep any reference to it.
    other.m_nFamily = IBandManager::FamilyCalvex;
    auto* owner = new FakeTool;
    owner->Provide(IID_IBandManager, &other);
    // Ahead of the W6 plan, as the framework may list it.
    m_framework.m_components.prepend(owner->GetComponentInterface());
    // The prototype's reference.
    EXPECT_EQ(m_plan.m_nRefCount, 1);
    // Three rounds show that adding and removing a hub returns the count to where it was each
    // time.
    for (int round = 0; round < 3; ++round) {
        CHB440Tool* hub = AddHub(QStringLiteral("0"));
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(m_plan.m_nRefCount, 2);
        m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
        hub->ShowConnectionOptions();
        EXPECT_TRUE(m_prompt.AllAnswered());
        // The rejected settings dialog gives its reference back, so the count stays at the hub's
        // 2.
        EXPECT_EQ(m_plan.m_nRefCount, 2);
        m_framework.RemoveComponent(hub->GetComponentInterface());
    }
    EXPECT_EQ(m_plan.m_nRefCount, 1);
    // The Calvex plan was passed over, so its count stays at 0.
    EXPECT_EQ(other.m_nRefCount, 0);
    m_framework.RemoveComponent(owner->GetComponentInterface());
}

using HubToolOnShippedPlan = HubOnShippedPlanTest;

// Bands are known by their band-file ids, 1 to 3 in the shipped plan: a scene
// receiver on any of them, N1 (id 3) too, is saved again as it was loaded;
// an id the plan does not hold leaves the receiver as it was.
TEST_F(HubToolOnShippedPlan, SceneTuningOnEveryShippedBandIsKept)
{
    IBandManager* plan = ShippedW6Plan();
    ASSERT_EQ(plan->GetBandIds(), (QVector<int>{1, 2, 3}));
    ASSERT_EQ(plan->GetBandName(3), QStringLiteral("N1"));
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    // Loads a one-receiver scene with the given band, group and channel.
    const auto load = [hub](int band, int group, int channel) {
        return hub->LoadSettings({{"Receiver", "0"}, {"Name", "VOX1"}, {"Band", QString::number(band)},
                                  {"Group", QString::number(group)}, {"Channel", QString::number(channel)}},
                                 0);
    };
    // Returns the saved Band, Group and Channel values joined with slashes, such as "3/2/5".
    const auto saved = [hub] {
        QList<QPair<QString, QString>> items;
        hub->SaveSettings(&items, 0);
        QStringList tuning;
        for (const auto& [key, value] : items)
            if (key == QLatin1String("Band") || key == QLatin1String("Group") || key == QLatin1String("Channel"))
                tuning << value;
        return tuning.join(QLatin1Char('/')).toStdString();
    };

    struct Tuning
    {
        int band;
        int group;
        int channel;
    };
    // The reported receiver: N1, group 2, channel 5.
    QList<Tuning> kept{{3, 2, 5}};
    for (const int band : plan->GetBandIds()) {
        const int lastGroup = plan->GetGroupCount(band) - 1;
        // For each band, keeps the first group and channel and the last group with its last
        // channel.
        kept << Tuning{band, 0, 0} << Tuning{band, lastGroup, plan->GetChannelCount(band, lastGroup) - 1};
    }
    for (const Tuning& t : kept) {
        SCOPED_TRACE(testing::Message() << t.band << "/" << t.group << "/" << t.channel);
        m_log.Clear();
        ASSERT_TRUE(load(t.band, t.group, t.channel));
        EXPECT_EQ(saved(), QStringLiteral("%1/%2/%3").arg(t.band).arg(t.group).arg(t.channel).toStdString());
        const CW6ChannelInfo info = hub->GetChannelInfo(0);
        EXPECT_EQ(info.m_strBandName, plan->GetBandName(t.band));
        EXPECT_FLOAT_EQ(info.m_fFrequency, float(plan->GetFrequency(t.band, t.group, t.channel)));
        EXPECT_FALSE(m_log.Contains(QStringLiteral("is not in the band plan")))
            << m_log.Lines().join('\n').toStdString();
    }

    // Band 0, band 4, and group number GetGroupCount(3), one past band 3's last group, are all
    // outside the plan.
    const Tuning refused[] = {{0, 0, 0}, {4, 0, 0}, {3, plan->GetGroupCount(3), 0}};
    for (const Tuning& t : refused) {
        SCOPED_TRACE(testing::Message() << t.band << "/" << t.group << "/" << t.channel);
        // Starts from 3/2/5 each time, so the refused load must leave exactly that behind.
        ASSERT_TRUE(load(3, 2, 5));
        m_log.Clear();
        ASSERT_TRUE(load(t.band, t.group, t.channel));
        EXPECT_EQ(saved(), "3/2/5");
        EXPECT_TRUE(m_log.Contains(QStringLiteral("is not in the band plan")));
    }
    EXPECT_EQ(engine->GetBandCode(0), 3);
}

TEST_F(HubTool, RemovingAnAllOnlineHubInLiveModeOnlyResetsInactiveReceivers)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("0"), link);
    LiveLongAgo();
    LearnReceiver(hub, InquiryFields{});
    m_prompt.PushButton(QMessageBox::Yes);
    // In live mode the row is not removed and the queued Yes is not used.
    hub->GetSummarySource()->RemoveRow(CHB440Tool::HubRow);   // refused in live mode
    EXPECT_FALSE(m_prompt.AllAnswered());
    // The slot uses the Yes, but the hub stays and its online receiver is left as it was.
    hub->slotHB440Remove();
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(m_framework.GetComponents(CLSID_HB440Tool, 3).size(), 1);
    EXPECT_TRUE(hub->GetEngine()->IsReceiverOnline(0));

    // In design mode, confirmed, the hub goes.
    m_framework.SetMode(false);
    m_prompt.PushButton(QMessageBox::Yes);
    // In design mode, once confirmed, the row removal returns 0 and the hub is gone.
    EXPECT_EQ(hub->GetSummarySource()->RemoveRow(CHB440Tool::HubRow), 0);
    EXPECT_TRUE(m_framework.GetComponents(CLSID_HB440Tool, 3).isEmpty());
}

TEST_F(HubTool, ConnectHandsOutAdaptersByChannelHint)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("0"), link);
    IZarvoComponent* component = hub->GetComponentInterface();
    // The hint "4" yields a W6 channel adapter named "4", holding one reference.
    IZarvoInterface* w6 = component->Connect(link->GetComponentInterface(), IID_IW6Channel, QStringLiteral("4"));
    ASSERT_NE(w6, nullptr);
    EXPECT_EQ(w6->GetName(), QStringLiteral("4"));
    EXPECT_EQ(w6->GetInterfaceId(), IID_IW6Channel);
    EXPECT_EQ(w6->m_nRefCount, 1);
    // Hint "16" is not a channel and "x" is not a number, so neither gets an adapter.
    EXPECT_EQ(component->Connect(nullptr, IID_IScanner, QStringLiteral("16")), nullptr);
    EXPECT_EQ(component->Connect(nullptr, IID_ITunable, QStringLiteral("x")), nullptr);
    // A second link client replaces the first, which is told.
    FakeLinkClient* other = AddLink(QStringLiteral("SIM2"));
    other->ConnectTo(component, IID_IZarvoLinkDevice, QString());
    // The old client is told of the detach before the new one becomes the link client.
    EXPECT_EQ(link->m_detached, QList<IZarvoComponent*>{component});
    EXPECT_EQ(hub->GetLinkClient(), other->GetComponentInterface());
}

using HubAdapters = HubPluginTest;

TEST_F(HubAdapters, HistorySamplesByTraceSeriesAndInclusiveBounds)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("0"), link);
    LiveLongAgo();
    LearnReceiver(hub, InquiryFields{});
    W6Data* record = hub->GetEngine()->GetReceiver(0);
    record->SetRecording(true);
    ReportValue(hub, 0, 1, 50);
    m_clock.AdvanceMs(1000);
    ReportValue(hub, 0, 1, 60);
    const auto& samples = record->GetSampleQueue(false)->GetSamples();
    ASSERT_EQ(samples.size(), 2u);
    CHB440HistoryConnection* history = hub->GetHistoryAdapter(0);

    QVector<qint64> times = {42};
    QVector<float> values = {4.2f};
    QString label = QStringLiteral("kept");
    // Trace 2 and a first argument of 1 both leave every output untouched.
    history->GetSamples(0, 2, 0, 0, &times, &values, &label);
    history->GetSamples(1, 0, 0, 0, &times, &values, &label);
    EXPECT_EQ(times, QVector<qint64>{42});
    EXPECT_EQ(label, QStringLiteral("kept"));

    history->GetSamples(0, 0, 0, 0, &times, &values, &label);
    ASSERT_EQ(times.size(), 2);
    // Raw 50 becomes 50 × 1.22 − 120.5 = −59.5, inside the trace's −100 to −40 range.
    EXPECT_FLOAT_EQ(values.at(0), 50 * 1.22f - 120.5f);
    EXPECT_EQ(label, QStringLiteral("Antenna A"));
    // Equal bounds at sample 1's time return that one sample, so both bounds are inclusive.
    history->GetSamples(0, 0, samples.at(1).time, samples.at(1).time, &times, &values, &label);
    EXPECT_EQ(times, QVector<qint64>{samples.at(1).time});
    history->GetSamples(0, 1, 0, 0, &times, &values, &label);
    EXPECT_EQ(label, QStringLiteral("Antenna B"));

    EXPECT_EQ(history->GetRecordingState(), int(HistoryRecording));
    hub->GetEngine()->SetRfAutoLogging(true);
    // Turning on RF auto-logging changes the reported state from recording to auto-logging.
    EXPECT_EQ(history->GetRecordingState(), int(HistoryAutoLogging));
    EXPECT_EQ(history->GetTraces().at(0), CHistoryTraceInfo("RF Level", "dB", -100.0f, -40.0f, 2));
    QString name;
    QString file = QStringLiteral("x");
    history->GetNames(&name, &file);
    EXPECT_EQ(name, QStringLiteral("W6 SIM1-0-A1 (VOX1)"));
    EXPECT_TRUE(file.isNull());
}

TEST_F(HubAdapters, ScannerTargetAndBandScan)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("0"), link);
    CHB440ScannerConnection* scanner = hub->GetScannerAdapter(0);
    QString series = QStringLiteral("s");
    QString band = QStringLiteral("b");
    QString channel = QStringLiteral("c");
    QString device = QStringLiteral("d");
    int bandIndex = -7;
    LiveLongAgo();
    InquiryFields fields;
    fields.band = 2;
    LearnReceiver(hub, fields);
    // Channel 1 has no learned receiver, so every output keeps its old value.
    scanner->GetTarget(1, &series, &band, &channel, &device, &bandIndex);
    EXPECT_EQ(series + band + channel + device, QStringLiteral("sbcd"));
    EXPECT_EQ(bandIndex, -7);
    scanner->GetTarget(0, &series, &band, &channel, &device, &bandIndex);
    EXPECT_EQ(series, QStringLiteral("QMV"));
    EXPECT_EQ(band, QStringLiteral("M1"));
    EXPECT_EQ(channel, QStringLiteral("VOX1"));
    EXPECT_EQ(device, QStringLiteral("SIM1-0-A1"));
    // Reply band 2 shows as M1, with band index 2.
    EXPECT_EQ(bandIndex, 2);
    EXPECT_EQ(scanner->GetBandManager(), &m_plan);
    EXPECT_EQ(scanner->GetTargetCount(), 1);

    // The receiver scans its own band, whatever band is asked for.
    EXPECT_EQ(scanner->SetBandScan(5, 0, 0, -1, -1), 0);
    int setupBand = -1;
    int group = -1;
    int step = -1;
    int channelized = 0;
    QVector<int> channels;
    double low = 0.0;
    double high = 0.0;
    double progress = 0.0;
    scanner->GetScanSetup(&setupBand, &group, &step, &channels, &low, &high, &progress, &channelized);
    EXPECT_EQ(setupBand, 2);
    EXPECT_EQ(channels.size(), 2);
    EXPECT_EQ(channelized, 1);
}

TEST_F(HubAdapters, TuneByNamesByFrequencyOrNothing)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    engine->ProgramReceiver(0, 1, 0, 0, 2.0f, true, QStringLiteral("VOX1"));
    CHB440TunerConnection* tuner = hub->GetTunerAdapter(0);
    // The names are matched: group "G2" is group 0, and shown channel "4" is channel index 3.
    tuner->Tune(0, QStringLiteral("G2"), QStringLiteral("4"));
    EXPECT_EQ(engine->GetChannel(0), 3);
    EXPECT_TRUE(engine->IsLocked(0));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("HB440 ITunable: Set Receiver \"VOX1\" to group 0, channel 3")));
    // 472600 kHz is found in the plan as channel 5; 999000 kHz is not, so the channel stays at 5.
    tuner->Tune(472600, QStringLiteral("nope"), QStringLiteral("nope"));
    EXPECT_EQ(engine->GetChannel(0), 5);
    tuner->Tune(999000, QStringLiteral("nope"), QStringLiteral("nope"));
    EXPECT_EQ(engine->GetChannel(0), 5);
    EXPECT_EQ(tuner->GetSeriesName(), QStringLiteral("QMV"));
    EXPECT_DOUBLE_EQ(tuner->GetBandwidth(), 0.125);
    QString group;
    QString channel;
    tuner->GetGroupChannel(&group, &channel);
    // Channel index 5 is shown as "6".
    EXPECT_EQ(group + QLatin1Char('/') + channel, QStringLiteral("G2/6"));
}

// In design mode the receiver's record is what the scene saves: a tuning
// that changes it marks the scene; one to where the receiver is already, or
// one the plan cannot place, does not. Live, the scene follows the receiver.
TEST_F(HubAdapters, InDesignModeATuningThatChangesTheReceiverMarksTheScene)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    engine->SetReceiverInUse(0, true);
    engine->ProgramReceiver(0, 1, 0, 0, 2.0f, true, QStringLiteral("VOX1"));
    CHB440TunerConnection* tuner = hub->GetTunerAdapter(0);
    struct Step
    {
        const char* what;
        int kHz;
        const char* group;
        const char* channel;
        bool marks;
    };
    const Step steps[] = {{"group and channel", 0, "G2", "4", true},
                          {"the same again", 0, "G2", "4", false},
                          {"a frequency the plan cannot place", 999000, "nope", "nope", false},
                          {"a frequency of the plan", 472600, "nope", "nope", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        m_framework.m_bModified = false;
        tuner->Tune(step.kHz, QString::fromLatin1(step.group), QString::fromLatin1(step.channel));
        EXPECT_EQ(m_framework.m_bModified, step.marks);
    }
    EXPECT_EQ(engine->GetChannel(0), 5);

    LiveLongAgo();
    m_framework.m_bModified = false;
    // Live, the tuning still moves the receiver to channel 3, but the scene is not marked.
    tuner->Tune(0, QStringLiteral("G2"), QStringLiteral("4"));
    EXPECT_EQ(engine->GetChannel(0), 3);
    EXPECT_FALSE(m_framework.m_bModified);
}
