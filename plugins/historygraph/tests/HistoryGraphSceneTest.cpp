// The plot's part of a scene: the source it is on and its ticked sources,
// over Save and Open (as the framework records and makes connections) and
// over sources that step out of the list for a while.
#include "HistoryGraphTestSupport.h"

#include <string>

namespace
{
// Where the scene's devices are when the plot is opened: offered before it,
// offered only after it (the plot comes first in the file), or attached only
// later (a scene opened in live mode, before the receivers report).
enum class Arrival
{
    BeforePlot,
    AfterPlot,
    Later
};

class HistoryGraphSceneTest : public HistoryGraphTest
{
protected:
    // What a scene file keeps of the plot: its settings and its connections
    // by provider (the index of the device, -1 the plot itself), interface id
    // and hint.
    struct SceneConnection
    {
        int provider;
        GUID iid;
        QString hint;
    };
    struct Scene
    {
        QList<QPair<QString, QString>> settings;
        QList<SceneConnection> connections;
    };

    // By default a KT7 with the channels Host and Guitar and a hub with the
    // W6 receivers VOX1 and VOX2, each device's first source on hint "0"; the
    // sources named in m_notOffered are not on offer yet. Sources are known
    // by name as the last device offers them.
    void AddDevices()
    {
        m_devices.clear();
        for (const QStringList& names : std::as_const(m_layout)) {
            FakeHistoryTool* device = AddDevice();
            for (const QString& name : names) {
                m_sources[name] = AddReceiver(device, name);
                device->HideSource(m_sources[name], m_notOffered.contains(name));
            }
            m_devices << device;
        }
    }
    // Takes the sources out of the list or back in, or all of them.
    void Offer(bool offered = true, const QStringList& names = {})
    {
        for (FakeHistoryTool* device : std::as_const(m_devices))
            for (FakeHistorySource* source : device->Sources())
                if (names.isEmpty() || names.contains(m_sources.key(source)))
                    device->HideSource(source, !offered);
    }
    FakeHistorySource* Source(const QString& name) const { return m_sources.value(name); }
    // The device leaves the scene as the user's removal takes it, its object
    // kept alive: added again, it is a new tool at the removed one's address.
    void RemoveKeepingAddress(FakeHistoryTool* device)
    {
        IZarvoComponent* component = device->GetComponentInterface();
        m_framework.m_components.removeAll(component);
        for (IZarvoComponent* other : QList<IZarvoComponent*>(m_framework.m_components))
            other->ComponentRemoved(component);
        m_devices[m_devices.indexOf(device)] = nullptr;
    }
    static int Row(CHistoryGraphTool* plot, const QString& name)
    {
        const QVector<TunableListEntry>& entries = plot->List()->GetEntries();
        for (int row = 0; row < entries.size(); ++row)
            if (entries[row].name == name)
                return row;
        return -1;
    }
    // The user's click on a row, then on its check box.
    static void ClickAndTick(CHistoryGraphTool* plot, const QString& name)
    {
        Click(plot->List(), Row(plot, name));
        Check(plot->List(), Row(plot, name));
    }

    // The ticked sources as the list shows them and as a save writes them.
    static std::string Shown(CHistoryGraphTool* plot)
    {
        QStringList names;
        for (const TunableListEntry& entry : plot->List()->GetEntries())
            if (entry.checked)
                names << entry.name;
        names.sort();
        return names.join(QLatin1Char('|')).toStdString();
    }
    static std::string Saved(const Scene& scene)
    {
        QStringList names;
        for (const auto& [key, value] : scene.settings)
            if (key == QLatin1String("Ticked Source"))
                names << value.section(QLatin1Char('\t'), 1);
        names.sort();
        return names.join(QLatin1Char('|')).toStdString();
    }
    // The plot's source recorded, as "<device>/<hint>" ("plot/..." for the
    // plot itself); of the ticks' connections, their devices as "<device>/<name>".
    static std::string Connection(const Scene& scene, GUID iid = IID_IHistorySource)
    {
        QStringList lines;
        for (const auto& [provider, connectionIid, hint] : scene.connections)
            if (connectionIid == iid)
                lines << (provider < 0 ? QStringLiteral("plot") : QString::number(provider)) + QLatin1Char('/')
                             + hint.section(QLatin1Char('\t'), -1);
        return lines.join(QLatin1Char(' ')).toStdString();
    }
    static std::string TickDevices(const Scene& scene) { return Connection(scene, IID_TickedHistorySource); }

    Scene Save(CHistoryGraphTool* plot)
    {
        Scene scene;
        IZarvoComponent* component = plot->GetComponentInterface();
        EXPECT_TRUE(component->SaveSettings(&scene.settings, 2));
        for (IZarvoInterface* connection : component->GetConnections()) {
            // As the framework saves connections: only to the scene's tools.
            int provider = -1;
            for (int i = 0; i < m_devices.size(); ++i)
                if (m_devices[i] && m_devices[i]->GetComponentInterface() == connection->GetComponent())
                    provider = i;
            if (provider >= 0 || connection->GetComponent() == component)
                scene.connections.append({provider, connection->GetInterfaceId(), connection->GetName()});
        }
        return scene;
    }
    // New: the plot and the devices go.
    void New(CHistoryGraphTool* plot)
    {
        m_framework.RemoveComponent(plot->GetComponentInterface());
        for (FakeHistoryTool* device : std::as_const(m_devices))
            if (device)
                m_framework.RemoveComponent(device->GetComponentInterface());
        m_devices.clear();
    }
    // Open: components made and given their settings in the file's order,
    // then connected in order, then told the scene is loaded.
    CHistoryGraphTool* Open(const Scene& scene, Arrival arrival)
    {
        if (arrival == Arrival::BeforePlot)
            AddDevices();
        CHistoryGraphTool* plot = OpenPlot();
        IZarvoComponent* component = plot->GetComponentInterface();
        EXPECT_TRUE(component->LoadSettings(scene.settings, 2));
        if (arrival == Arrival::Later)
            m_notOffered = QStringList{"Host", "Guitar", "VOX1", "VOX2"};
        if (arrival != Arrival::BeforePlot)
            AddDevices();
        m_notOffered.clear();
        // A timer pass while the scene's components are made.
        m_framework.TickTimerClients();
        for (const auto& [provider, iid, hint] : scene.connections)
            component->ConnectTo(provider < 0 ? component : m_devices[provider]->GetComponentInterface(), iid, hint);
        component->SceneLoaded();
        return plot;
    }
    // The plot shows the sources together and is on the named one.
    static void ExpectCombinedOn(CHistoryGraphTool* plot, FakeHistorySource* source)
    {
        EXPECT_TRUE(plot->IsCombinedMode());
        ASSERT_NE(plot->CurrentSource(), nullptr);
        EXPECT_EQ(plot->CurrentSource()->GetName(), QStringLiteral("Multiple Source"));
        EXPECT_EQ(plot->Bar()->GetSource(), source);
        EXPECT_EQ(plot->List()->currentRow(), plot->List()->IndexOf(QStringLiteral("0"), source->GetComponent()));
    }

    QList<QStringList> m_layout{{QStringLiteral("Host"), QStringLiteral("Guitar")},
                                {QStringLiteral("VOX1"), QStringLiteral("VOX2")}};
    // Removed devices leave a null behind, so the others keep their index.
    QList<FakeHistoryTool*> m_devices;
    QMap<QString, FakeHistorySource*> m_sources;
    QStringList m_notOffered;
};

// A plot on Host with Host and VOX1 ticked, saved and opened again: the
// ticks and the source come back whether the devices come before the plot
// (the list is filled before the ticks are read), after it, or attach later.
TEST_F(HistoryGraphSceneTest, AReopenedPlotShowsTheSavedTicksAndSourceWhateverComesFirst)
{
    AddDevices();
    CHistoryGraphTool* plot = OpenPlot();
    ClickAndTick(plot, QStringLiteral("VOX1"));
    ClickAndTick(plot, QStringLiteral("Host"));
    ExpectCombinedOn(plot, Source(QStringLiteral("Host")));
    const Scene scene = Save(plot);
    ASSERT_EQ(Saved(scene), "Host|VOX1");
    // The plot is on Host: the connection names it, the ticks bring VOX1.
    ASSERT_EQ(Connection(scene), "0/0");
    New(plot);

    for (Arrival arrival : {Arrival::BeforePlot, Arrival::AfterPlot, Arrival::Later}) {
        SCOPED_TRACE(int(arrival));
        plot = Open(scene, arrival);
        if (arrival == Arrival::Later) {
            // Not on offer yet: kept as the file holds them, and shown as they come.
            EXPECT_EQ(Shown(plot), "");
            EXPECT_EQ(Saved(Save(plot)), "Host|VOX1");
            EXPECT_EQ(Connection(Save(plot)), "0/0");
            Offer();
            m_framework.TickTimerClients();
        }
        EXPECT_EQ(Shown(plot), "Host|VOX1");
        ExpectCombinedOn(plot, Source(QStringLiteral("Host")));
        EXPECT_EQ(plot->CombinedSource().GetSources().size(), 2);
        const Scene again = Save(plot);
        EXPECT_EQ(again.settings, scene.settings);
        EXPECT_EQ(Connection(again), "0/0");
        New(plot);
    }
}

// Scenes saved before the plot recorded the source it is on name its own
// combined source: such a plot comes back combined with the saved ticks.
TEST_F(HistoryGraphSceneTest, APlotRecordedByItsCombinedSourceComesBackCombined)
{
    Scene scene;
    scene.settings = {{QStringLiteral("Ticked Source"), QStringLiteral("0\tHost")},
                      {QStringLiteral("Ticked Source"), QStringLiteral("0\tVOX1")}};
    scene.connections = {{-1, IID_IHistorySource, QStringLiteral("Multiple Source")}};
    for (Arrival arrival : {Arrival::BeforePlot, Arrival::Later}) {
        SCOPED_TRACE(int(arrival));
        CHistoryGraphTool* plot = Open(scene, arrival);
        Offer();
        m_framework.TickTimerClients();
        EXPECT_EQ(Shown(plot), "Host|VOX1");
        ExpectCombinedOn(plot, Source(QStringLiteral("Host")));
        EXPECT_EQ(Connection(Save(plot)), "0/0");
        New(plot);
    }
}

// The file holds what the list shows, each source once: an untick leaves
// the next save, a retick comes back once; a tick whose source is not on
// offer yet is kept until it is.
TEST_F(HistoryGraphSceneTest, UntickAndRetickReachTheNextSaveEachSourceOnce)
{
    Scene scene;
    for (const char* tick : {"0\tHost", "0\tVOX1", "0\tVOX1", "1\tVOX2"})
        scene.settings.append({QStringLiteral("Ticked Source"), QString::fromLatin1(tick)});
    scene.connections = {{0, IID_IHistorySource, QStringLiteral("0")}};
    m_notOffered = QStringList{QStringLiteral("VOX2")};
    CHistoryGraphTool* plot = Open(scene, Arrival::BeforePlot);
    EXPECT_EQ(Shown(plot), "Host|VOX1");
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX1|VOX2");

    const int vox1 = Row(plot, QStringLiteral("VOX1"));
    Check(plot->List(), vox1);
    EXPECT_EQ(Shown(plot), "Host");
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX2");
    Check(plot->List(), vox1);
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX1|VOX2");
    EXPECT_EQ(plot->CombinedSource().GetSources().size(), 2);

    Offer(true, {QStringLiteral("VOX2")});
    m_framework.TickTimerClients();
    EXPECT_EQ(Shown(plot), "Host|VOX1|VOX2");
    EXPECT_EQ(plot->CombinedSource().GetSources().size(), 3);
    Check(plot->List(), Row(plot, QStringLiteral("VOX2")));
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX1");
}

// What the scene keeps of the plot is its ticks and its source: the user's
// change of either marks the scene modified; a click on the row the plot is
// on, an Open and a refresh of the list do not.
TEST_F(HistoryGraphSceneTest, TheUsersChangeOfTicksOrSourceMarksTheScene)
{
    Scene scene;
    for (const char* tick : {"0\tHost", "0\tVOX1"})
        scene.settings.append({QStringLiteral("Ticked Source"), QString::fromLatin1(tick)});
    scene.connections = {{0, IID_IHistorySource, QStringLiteral("0")}};
    m_notOffered = QStringList{QStringLiteral("VOX2")};
    CHistoryGraphTool* plot = Open(scene, Arrival::AfterPlot);
    EXPECT_FALSE(m_framework.m_bModified);
    Offer(true, {QStringLiteral("VOX2")});
    m_framework.TickTimerClients();
    EXPECT_FALSE(m_framework.m_bModified);

    const struct
    {
        const char* step;
        void (*act)(CTunableListBox* list, int row);
        const char* source;
        bool modified;
    } cases[] = {
        {"click Host, the plot's row", Click, "Host", false},
        {"click Guitar", Click, "Guitar", true},
        {"untick VOX1", Check, "VOX1", true},
        {"tick VOX1 again", Check, "VOX1", true},
        {"tick Guitar", Check, "Guitar", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        m_framework.m_bModified = false;
        c.act(plot->List(), Row(plot, QString::fromLatin1(c.source)));
        EXPECT_EQ(m_framework.m_bModified, c.modified);
    }
}

// The plot's own source out of the list for a while (its device has not
// reported yet) stays its source: kept in the scene meanwhile, and plotted
// and current again when it is back, alone or with the ticked ones. A
// source whose device was removed goes for good.
TEST_F(HistoryGraphSceneTest, TheOwnSourceAwayForAWhileComesBackAndGoesWithItsDevice)
{
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined);
        AddDevices();
        CHistoryGraphTool* plot = OpenPlot();
        FakeHistorySource* host = Source(QStringLiteral("Host"));
        if (combined)
            ClickAndTick(plot, QStringLiteral("VOX1"));
        Click(plot->List(), Row(plot, QStringLiteral("Host")));
        if (combined)
            Check(plot->List(), Row(plot, QStringLiteral("Host")));
        const Scene scene = Save(plot);
        ASSERT_EQ(Connection(scene), "0/0");

        for (int trip = 0; trip < 2; ++trip) {
            SCOPED_TRACE(trip);
            // The KT7's channels step out until it reports; the hub's stay.
            Offer(false, {QStringLiteral("Host"), QStringLiteral("Guitar")});
            m_framework.TickTimerClients();
            EXPECT_EQ(plot->List()->IndexOf(QStringLiteral("0"), host->GetComponent()), -1);
            EXPECT_EQ(Connection(Save(plot)), "0/0");
            EXPECT_EQ(Saved(Save(plot)), Saved(scene));
            Offer();
            m_framework.TickTimerClients();
            if (combined) {
                ExpectCombinedOn(plot, host);
            } else {
                EXPECT_FALSE(plot->IsCombinedMode());
                EXPECT_EQ(plot->CurrentSource(), host);
                EXPECT_EQ(plot->Bar()->GetSource(), host);
                EXPECT_EQ(plot->List()->currentRow(), Row(plot, QStringLiteral("Host")));
            }
            EXPECT_EQ(Save(plot).settings, scene.settings);
        }

        // Away, then its device removed: nothing of it stays; a combined
        // plot is on VOX1 (the hub's hint "0").
        Offer(false, {QStringLiteral("Host")});
        m_framework.TickTimerClients();
        m_framework.RemoveComponent(m_devices[0]->GetComponentInterface());
        m_devices[0] = nullptr;
        EXPECT_EQ(Connection(Save(plot)), combined ? "1/0" : "");
        EXPECT_EQ(Saved(Save(plot)), combined ? "VOX1" : "");
        New(plot);
    }
}

// A device the user removes takes its ticks out of the list and the file for
// good, also when the plot stays in combined mode on the first remaining
// member (its row current, the file naming it) while the bar held that member
// or the removed source; a new tool at the removed one's address, and a
// reopened scene, leave its source unticked.
TEST_F(HistoryGraphSceneTest, ADeviceTheUserRemovesTakesItsTicksForGood)
{
    // The hub's rows first: the rows after the removed ones are gone too.
    m_layout = {{QStringLiteral("VOX1"), QStringLiteral("VOX2")}, {QStringLiteral("Host"), QStringLiteral("Guitar")}};
    for (const bool barOnVox1 : {false, true}) {
        SCOPED_TRACE(barOnVox1);
        AddDevices();
        FakeHistoryTool* kt7 = m_devices[1];
        FakeHistorySource* vox1 = Source(QStringLiteral("VOX1"));
        CHistoryGraphTool* plot = OpenPlot();
        if (barOnVox1) {
            // VOX1 ticked by a drop from the Device Manager: the bar holds it,
            // the plot stays on Host.
            ClickAndTick(plot, QStringLiteral("Host"));
            plot->List()->ToggleCheck(Row(plot, QStringLiteral("VOX1")));
            ASSERT_EQ(plot->Bar()->GetSource(), vox1);
        } else {
            ClickAndTick(plot, QStringLiteral("VOX1"));
            ClickAndTick(plot, QStringLiteral("Host"));
            ExpectCombinedOn(plot, Source(QStringLiteral("Host")));
        }
        ASSERT_EQ(Connection(Save(plot)), "1/0");
        ASSERT_EQ(Saved(Save(plot)), "Host|VOX1");

        RemoveKeepingAddress(kt7);
        for (int tick = 0; tick < 2; ++tick) {
            SCOPED_TRACE(tick);
            EXPECT_EQ(Shown(plot), "VOX1");
            EXPECT_EQ(plot->CombinedSource().GetSources(), QList<IHistorySource*>{vox1});
            EXPECT_EQ(plot->CombinedSource().GetCurrentSource(), vox1);
            EXPECT_EQ(plot->Bar()->GetSource(), vox1);
            EXPECT_EQ(plot->List()->currentRow(), Row(plot, QStringLiteral("VOX1")));
            const Scene scene = Save(plot);
            EXPECT_EQ(Saved(scene), "VOX1");
            EXPECT_EQ(TickDevices(scene), "0/VOX1");
            EXPECT_EQ(Connection(scene), "0/0");
            m_framework.TickTimerClients();
        }

        m_framework.AddComponent(kt7->GetComponentInterface());
        m_devices[1] = kt7;
        m_framework.TickTimerClients();
        ASSERT_GE(Row(plot, QStringLiteral("Host")), 0);
        EXPECT_EQ(Shown(plot), "VOX1");
        const Scene scene = Save(plot);
        EXPECT_EQ(Saved(scene), "VOX1");
        EXPECT_EQ(TickDevices(scene), "0/VOX1");
        New(plot);

        plot = Open(scene, Arrival::BeforePlot);
        EXPECT_EQ(Shown(plot), "VOX1");
        EXPECT_EQ(plot->List()->currentRow(), Row(plot, QStringLiteral("VOX1")));
        New(plot);
    }
}

// Two KT7s with a channel "Host" on the same hint: each tick comes back on
// its own device, whichever comes first; a scene saved before the ticks named
// their devices ticks the first one, as it always did.
TEST_F(HistoryGraphSceneTest, SameNamedSourcesOfTwoDevicesComeBackOnTheirOwnDevices)
{
    m_layout = {{QStringLiteral("Host"), QStringLiteral("Guitar")}, {QStringLiteral("Host"), QStringLiteral("Guitar")}};
    const auto hosts = [this](CHistoryGraphTool* plot) {
        std::string ticks;
        for (FakeHistoryTool* device : std::as_const(m_devices)) {
            const int row = plot->List()->IndexOf(QStringLiteral("0"), device->GetComponentInterface());
            ticks += row < 0 ? '?' : plot->List()->GetEntries()[row].checked ? 'x' : '-';
        }
        return ticks;
    };
    for (const std::string ticked : {"xx", "-x", "x-"}) {
        SCOPED_TRACE(ticked);
        AddDevices();
        CHistoryGraphTool* plot = OpenPlot();
        for (int device = 0; device < 2; ++device)
            if (ticked[device] == 'x') {
                const int row = plot->List()->IndexOf(QStringLiteral("0"), m_devices[device]->GetComponentInterface());
                Click(plot->List(), row);
                Check(plot->List(), row);
            }
        ASSERT_EQ(hosts(plot), ticked);
        const Scene scene = Save(plot);
        EXPECT_EQ(scene.settings, (QList<QPair<QString, QString>>{{"Ticked Source", "0\tHost"}}));
        New(plot);

        for (Arrival arrival : {Arrival::BeforePlot, Arrival::AfterPlot, Arrival::Later}) {
            SCOPED_TRACE(int(arrival));
            plot = Open(scene, arrival);
            Offer();
            m_framework.TickTimerClients();
            EXPECT_EQ(hosts(plot), ticked);
            EXPECT_EQ(plot->CombinedSource().GetSources().size(), ticked == "xx" ? 2 : 1);
            const Scene again = Save(plot);
            EXPECT_EQ(again.settings, scene.settings);
            EXPECT_EQ(TickDevices(again), TickDevices(scene));
            EXPECT_EQ(Connection(again), Connection(scene));
            New(plot);
        }
    }

    Scene older;
    older.settings = {{QStringLiteral("Ticked Source"), QStringLiteral("0\tHost")}};
    older.connections = {{1, IID_IHistorySource, QStringLiteral("0")}};
    for (Arrival arrival : {Arrival::BeforePlot, Arrival::Later}) {
        SCOPED_TRACE(int(arrival));
        CHistoryGraphTool* plot = Open(older, arrival);
        Offer();
        m_framework.TickTimerClients();
        EXPECT_EQ(hosts(plot), "x-");
        EXPECT_EQ(TickDevices(Save(plot)), "0/Host");
        New(plot);
    }
}
}
