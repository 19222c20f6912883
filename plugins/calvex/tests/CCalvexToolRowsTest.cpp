// The KT7 rows of the Device Manager: descriptions, sort keys, painting,
// columns, report entries, the popup menu and its slots.
#include "CCalvexChannelRecords.h"
#include "CCalvexRowImages.h"
#include "CalvexTestSupport.h"
#include "PaintedText.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>

namespace
{
// Tests the Device Manager rows of a KT7 tool through a fixture, Rows, built on CalvexFixture. Its
// constructor wraps the framework's tool factory: requests for ViewClass become FakeView objects,
// and their names are recorded, while other class ids go to the factory that was installed before.
// Tests make tools with DesignTool, AttachedTool or LiveTool and put values into the reported
// store. They then check what comes back: pixel colours at the centres of CCalvexRowImages layout
// elements in a painted row, painted strings, column texts, report entries and popup menu entries.
// Triggering a Show or Sort entry changes CCalvexGlobals, so every KT7 row sees the change. The
// destructor removes views first, then tools, then prototypes.
constexpr GUID ViewClass = {0x6A1E0C11, 0x3D2B, 0x4C55, {0x9E, 0x01, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
// The two colours the tests expect at a meter segment's centre, one lit and one unlit; LitSegments
// flags any other colour as a failure.
const QRgb Lit = qRgb(0, 176, 0);
const QRgb Unlit = qRgb(200, 200, 200);

// A view tool that keeps what it is connected to.
class FakeView : public FakeTool
{
public:
    // Gives back one reference on each object it connected, balancing the reference that a
    // successful provider Connect adds (HandsOutItsInterfaces checks that count rises by one).
    ~FakeView() override
    {
        for (IZarvoInterface* object : std::as_const(m_connected))
            --object->m_nRefCount;
    }
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override
    {
        // The view connects as itself, through its own component interface. A null result is not
        // kept, so a failed connection leaves m_connected unchanged.
        IZarvoInterface* object = provider->Connect(GetComponentInterface(), iid, hint);
        if (object)
            m_connected.append(object);
        return object;
    }
    // Appends to the caller's list rather than replacing it, so entries already in the list stay.
    void GetConnections(QList<IZarvoInterface*>& connections) override { connections += m_connected; }

    QList<IZarvoInterface*> m_connected;
};

// A prototype that lists several kinds of view, each made by its key.
class KindsPrototype : public FakePrototype
{
public:
    // Each pair is a menu text and the key of the view kind it makes. When it is empty,
    // AddComponentInfo adds nothing and the prototype offers a single kind.
    QList<QPair<QString, QString>> m_kinds;

protected:
    void AddComponentInfo(CComponentInfo& info) override
    {
        // Texts and keys are appended together, so index i of m_itemTexts always pairs with index
        // i of m_itemKeys.
        for (const auto& [text, key] : std::as_const(m_kinds)) {
            info.m_itemTexts.append(text);
            info.m_itemKeys.append(key);
        }
    }
};

// The rectangle of one layout element of the shared row images. The tests take Element(0).size()
// as the size of a channel row.
QRect Element(int id)
{
    return CCalvexRowImages::Instance().Element(id);
}

class Rows : public CalvexFixture
{
protected:
    Rows()
    {
        CCalvexGlobals::Instance().messageInterval = 0;
        CCalvexGlobals::Instance().meterInterval = 0;
        // The previous factory is copied by value. A capture by reference would, after the
        // assignment below, call this same lambda again for every non-view class id.
        const auto calvexTools = m_framework.m_createTool;
        m_framework.m_createTool = [this, calvexTools](GUID classId, const QString& name, int location) {
            if (classId != ViewClass)
                return calvexTools(classId, name, location);
            // The name reaches the view's factory as the chosen kind's key, or as an empty string
            // for a prototype with a single kind (ViewEntriesMakeTheKindOfViewChosen).
            m_viewNames.append(name);
            auto* view = new FakeView;
            view->SetClassId(ViewClass);
            // The fake view accepts all three channel interfaces, so one view class can serve any
            // channel view prototype the tests add.
            for (GUID iid : {IID_ICalvexChannel, IID_IHistorySource, IID_IScanner})
                view->Accept(iid);
            m_views.append(view);
            return view->GetComponentInterface();
        };
    }
    ~Rows() override
    {
        // Views before the tools they use, the tools before the prototypes they hold.
        for (FakeView* view : std::as_const(m_views))
            m_framework.RemoveComponent(view->GetComponentInterface());
        // Iterates over a copy, because RemoveComponent changes m_framework.m_components during
        // the loop.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component->GetDescription()->m_classId == CLSID_CalvexTool)
                m_framework.RemoveComponent(component);
        for (FakePrototype* prototype : std::as_const(m_viewPrototypes))
            m_framework.RemoveComponent(prototype->GetComponentInterface());
    }

    // A prototype whose tools view a KT7 channel as iid; with kinds, one
    // entry (text, key) for each kind of view it makes.
    void AddViewPrototype(const QString& name, GUID iid, const QList<QPair<QString, QString>>& kinds = {})
    {
        // Kept in m_viewPrototypes so the destructor can remove it after the tools that may still
        // use it.
        auto* prototype = new KindsPrototype;
        prototype->m_kinds = kinds;
        prototype->Description().m_strDisplayName = name;
        prototype->ToolAccepts(iid);
        // With ViewClass as the tool class, choosing this prototype's entry goes through the
        // fixture's factory and yields a FakeView.
        prototype->m_toolClassId = ViewClass;
        m_framework.AddComponent(prototype->GetComponentInterface());
        m_viewPrototypes.append(prototype);
    }

    // A live tool with every property reported, not yet ready.
    CCalvexTool* LiveTool(int id = 12)
    {
        // Attached and fully reported, but PropertiesWaitForTheReceiversValues shows that
        // ForceReady is still needed before Properties is enabled.
        CCalvexTool* tool = AttachedTool(id);
        ReportEverything(tool);
        return tool;
    }

    // Paints a channel row onto a white RGB32 image the size of element 0. The expectation makes
    // every caller also check that PaintRow returns 0.
    static QImage Paint(CCalvexTool* tool, int row)
    {
        QImage image(Element(0).size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QColor white(Qt::white);
        EXPECT_EQ(tool->GetSummarySource()->PaintRow(row, &painter, &white), 0);
        return image;
    }
    // Paints onto a PaintedText device that records drawn text. The painter is ended before
    // Strings is read.
    static QStringList PaintedStrings(CCalvexTool* tool, int row)
    {
        PaintedText device(Element(0).size());
        QPainter painter(&device);
        const QColor white(Qt::white);
        tool->GetSummarySource()->PaintRow(row, &painter, &white);
        painter.end();
        return device.Strings();
    }
    // The number of lit segments of the elements from first, count of them,
    // shifted left by shift pixels.
    static int LitSegments(const QImage& image, int first, int count, int shift = 0)
    {
        // Each element is sampled at its centre moved left by shift. For example, with the audio
        // column hidden, shift is Element(70).left() - Element(69).left(), so the meters are found
        // where they moved to.
        int lit = 0;
        for (int id = first; id < first + count; ++id) {
            const QRgb pixel = image.pixel(Element(id).center() - QPoint(shift, 0));
            EXPECT_TRUE(pixel == Lit || pixel == Unlit) << "element " << id;
            lit += pixel == Lit;
        }
        return lit;
    }
    // The entries of a menu as texts: "-" for a separator.
    static QStringList Entries(QMenu* menu)
    {
        QStringList entries;
        // A separator is written as "-", so whole menus can be compared as string lists.
        for (QAction* action : menu->actions())
            entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return entries;
    }
    // Searches depth first, in menu order, through submenus too. It returns the first action whose
    // text matches, or nullptr when none does.
    static QAction* Entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu())
                if (QAction* found = Entry(action->menu(), text))
                    return found;
        }
        return nullptr;
    }

    // Views made by the fixture's factory, in the order they were made; the destructor removes
    // them first.
    QList<FakeView*> m_views;
    // The name each view was made with.
    QStringList m_viewNames;
    // Prototypes added by AddViewPrototype; the destructor removes them last.
    QList<FakePrototype*> m_viewPrototypes;
};
}

// Instance must return the same object each time. The lit and unlit skins must match the
// background strip in size. Element 64 must show alpha 0 at its top-left corner and its centre,
// because the layout key pixels and the white ground are cleared when the images are loaded.
TEST_F(Rows, TheSharedImagesAreLoadedOnce)
{
    const CCalvexRowImages& images = CCalvexRowImages::Instance();
    EXPECT_EQ(&CCalvexRowImages::Instance(), &images);
    ASSERT_TRUE(images.loaded);
    EXPECT_EQ(QSize(images.stripWidth, images.stripHeight), images.background.size());
    EXPECT_EQ(images.lit.size(), images.background.size());
    EXPECT_EQ(images.unlit.size(), images.background.size());
    EXPECT_LE(images.powerPlug.height(), Element(32).height());
    for (int pair = 0; pair < CCalvexRowImages::PairCount; ++pair) {
        EXPECT_FALSE(images.positive[pair].isNull()) << pair;
        EXPECT_FALSE(images.negative[pair].isNull()) << pair;
        EXPECT_NE(images.positive[pair], images.negative[pair]) << pair;
    }
    // The layout's key pixels and the white ground are gone from the skins.
    const QImage background = images.background.toImage();
    EXPECT_EQ(qAlpha(background.pixel(Element(64).topLeft())), 0);
    EXPECT_EQ(qAlpha(background.pixel(Element(64).center())), 0);
}

// An unknown group hardware code (99) and a band the KT7 lacks ("X9") both give the name "--", and
// each logs its own line.
TEST_F(Rows, GroupNamesOfUnknownCodesAreDashes)
{
    CCalvexTool* tool = DesignTool(12);
    tool->GetReportedStore().SetGroupChan(0, 99, 1);
    EXPECT_EQ(tool->GetGroupName(0), QStringLiteral("--"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("GetGroupName: bad group hardware code 99 in band \"A\"")));
    tool->SetBand(QStringLiteral("X9"));
    EXPECT_EQ(tool->GetGroupName(0), QStringLiteral("--"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("GetGroupName: KT7 has no band")));
}

// Rows 0 and 1 are channels, row 2 is the box, row 3 is past the end with width -1, and row -1 has
// no category. Setting upgrading doubles the box height from 22 to 44.
TEST_F(Rows, DescribeTwoChannelsAndTheBox)
{
    CCalvexTool* dual = DesignTool(12);
    ISummarySource* source = dual->GetSummarySource();
    for (int row : {0, 1}) {
        const CSummaryRowInfo info = source->GetRowInfo(row);
        EXPECT_TRUE(info.m_bVisible);
        EXPECT_EQ(QSize(info.m_nWidth, info.m_nHeight), Element(0).size());
        EXPECT_EQ(info.m_strCategory, QStringLiteral("KT7 Channels"));
        EXPECT_EQ(info.m_nCategoryOrder, 300);
        EXPECT_TRUE(info.m_bDraggable);
        EXPECT_EQ(info.m_nFlyoutState, 1);
        EXPECT_FALSE(info.m_bUserSortable);
    }
    CSummaryRowInfo box = source->GetRowInfo(2);
    EXPECT_TRUE(box.m_bVisible);
    EXPECT_EQ(QSize(box.m_nWidth, box.m_nHeight), QSize(320, 22));
    EXPECT_EQ(box.m_strCategory, QStringLiteral("KT7 Devices"));
    EXPECT_EQ(box.m_nCategoryOrder, 700);
    EXPECT_FALSE(box.m_bDraggable);
    EXPECT_EQ(box.m_nFlyoutState, 0);
    EXPECT_TRUE(box.m_imgIcon.isNull());
    dual->SetUpgrading(true);
    EXPECT_EQ(source->GetRowInfo(2).m_nHeight, 44);
    EXPECT_FALSE(source->GetRowInfo(3).m_bVisible);
    EXPECT_EQ(source->GetRowInfo(3).m_nWidth, -1);
    EXPECT_EQ(source->GetRowInfo(-1).m_strCategory, QString());

    // Sort order 4 uses the user sort key; only with it do channel and box rows become user
    // sortable.
    CCalvexGlobals::Instance().channelSortOrder = 4;
    CCalvexGlobals::Instance().boxSortOrder = 4;
    EXPECT_TRUE(source->GetRowInfo(1).m_bUserSortable);
    EXPECT_TRUE(source->GetRowInfo(2).m_bUserSortable);

    // A single-channel box has no second channel row and no entry for it.
    CCalvexTool* single = DesignTool(7, QStringLiteral("KT7S"));
    EXPECT_TRUE(single->GetSummarySource()->GetRowInfo(0).m_bVisible);
    EXPECT_FALSE(single->GetSummarySource()->GetRowInfo(1).m_bVisible);
    QString title, subtitle;
    QStringList labels, values;
    EXPECT_EQ(single->GetSummarySource()->GetReportEntry(1, &title, &subtitle, &labels, &values), -1);
    EXPECT_EQ(single->GetChannelDeviceText(0), QStringLiteral("7"));
    EXPECT_EQ(dual->GetChannelDeviceText(1), QStringLiteral("12-2"));
}

// Order 0 sorts by name, order 1 by hardware id times two plus channel, padded to six digits
// (12*2+1 gives "000025"), order 2 by band, group and channel, order 3 by frequency padded to
// seven digits, order 4 by the user key, and order 5 gives no key. Without a band, order 2 falls
// back to the frequency key.
TEST_F(Rows, SortKeysFollowTheOrders)
{
    CCalvexTool* tool = DesignTool(12);
    tool->GetReportedStore().SetUserSortKey(1, QStringLiteral("user 1"));
    tool->GetReportedStore().SetUserSortKey(-1, QStringLiteral("user box"));
    CCalvexChannelInfo info;
    info.name = QStringLiteral("Lead Vox");
    info.band = QStringLiteral("H5");
    info.group = QStringLiteral("1");
    info.channelNumber = QStringLiteral("12");
    info.frequency = 518025;
    info.userSortKey = QStringLiteral("user 1");
    CCalvexChannelInfo noBand = info;
    noBand.band.clear();
    const struct
    {
        int order;
        const CCalvexChannelInfo* info;
        const char* key;
    } channels[] = {{0, &info, "Lead Vox"},     {1, &info, "000025"},     {2, &info, "H5 :  1: 12:"},
                    {2, &noBand, "0518025"},    {3, &info, "0518025"},    {4, &info, "user 1"},
                    {5, &info, ""}};
    for (const auto& c : channels) {
        CCalvexGlobals::Instance().channelSortOrder = c.order;
        EXPECT_EQ(tool->GetSortKey(1, c.info), QString::fromLatin1(c.key)) << c.order;
    }
    // Row 0 under order 1: 12*2+0 gives "000024".
    CCalvexGlobals::Instance().channelSortOrder = 1;
    EXPECT_EQ(tool->GetSummarySource()->GetRowInfo(0).m_strSortKey, QStringLiteral("000024"));

    // Box keys: order 1 pads the hardware id to three digits ("012"), order 2 gives the band (a
    // design tool's default "A"), order 4 gives the user key stored at index -1, and orders 0 and
    // 3 give nothing.
    const struct
    {
        int order;
        const char* key;
    } boxes[] = {{1, "012"}, {2, "A"}, {4, "user box"}, {0, ""}, {3, ""}};
    for (const auto& c : boxes) {
        CCalvexGlobals::Instance().boxSortOrder = c.order;
        EXPECT_EQ(tool->GetSummarySource()->GetRowInfo(2).m_strSortKey, QString::fromLatin1(c.key)) << c.order;
    }
}

TEST_F(Rows, TheStripLightsRfSegmentsByLevelAndHiddenColumnsMoveTheRest)
{
    CCalvexTool* tool = LiveTool();
    CCalvexPropertyStore& store = tool->GetReportedStore();
    const struct
    {
        int level;
        int segments;
    } cases[] = {{20, 6}, {21, 5}, {70, 5}, {75, 4}, {80, 3}, {85, 2}, {90, 1}, {91, 0}};
    for (const auto& c : cases) {
        store.SetString(QStringLiteral("RSSI"), 0, QStringLiteral("%1 %2").arg(c.level).arg(91));
        const QImage image = Paint(tool, 0);
        EXPECT_EQ(LitSegments(image, 16, 6), c.segments) << c.level;
        // Elements 24 to 29 stay unlit while the antenna is not "B".
        EXPECT_EQ(LitSegments(image, 24, 6), 0) << c.level;
    }

    // Audio bits, battery bars, antenna B, lock and mute.
    store.SetString(QStringLiteral("AUDIO_INDICATOR"), 0, QStringLiteral("5"));
    store.SetString(QStringLiteral("TX_BAT"), 0, QStringLiteral("3"));
    store.SetString(QStringLiteral("ANTENNA"), 0, QStringLiteral("B"));
    store.SetMute(0, 1);
    store.SetFrontPanelLock(0, 0);
    store.SetString(QStringLiteral("RSSI"), 0, QStringLiteral("20 20"));
    QImage image = Paint(tool, 0);
    EXPECT_EQ(image.pixel(Element(8).center()), Lit);
    EXPECT_EQ(image.pixel(Element(9).center()), Unlit);
    EXPECT_EQ(image.pixel(Element(10).center()), Lit);
    EXPECT_EQ(LitSegments(image, 8, 8), 2);
    // TX_BAT 3 lights 3 of the 5 battery elements, 32 to 36.
    EXPECT_EQ(LitSegments(image, 32, 5), 3);
    EXPECT_EQ(image.pixel(Element(22).center()), Unlit);
    EXPECT_NE(image.pixel(Element(30).center()), Unlit);
    EXPECT_NE(image.pixel(Element(3).center()), Unlit);
    EXPECT_EQ(image.pixel(Element(2).center()), Unlit);

    // Without the audio column the RF and battery meters move left by its width.
    CCalvexGlobals::Instance().showAudio = false;
    const int audio = Element(70).left() - Element(69).left();
    image = Paint(tool, 0);
    EXPECT_EQ(LitSegments(image, 16, 6, audio), 6);
    EXPECT_EQ(LitSegments(image, 32, 5, audio), 3);
    CCalvexGlobals::Instance().showRF = false;
    const int rf = Element(71).left() - Element(70).left();
    // With the RF column also hidden, the battery meter moves left by both widths added together.
    EXPECT_EQ(LitSegments(Paint(tool, 0), 32, 5, audio + rf), 3);
}

TEST_F(Rows, TheStripWritesItsColumnsAndStates)
{
    CCalvexTool* tool = DesignTool(12);
    CCalvexPropertyStore& store = tool->GetReportedStore();
    store.SetChanName(0, QStringLiteral("Lead Vox"));
    store.SetFrequency(0, 518025);
    QStringList texts = PaintedStrings(tool, 0);
    // A design tool with no group or channel set writes "A: Grp --/Ch --". Its device text is
    // "12-1" for row 0.
    EXPECT_EQ(texts, (QStringList{"Lead Vox", "12-1", "A: Grp --/Ch --", "Freq 518.025 MHz", "Aud", "RF", "Batt"}));

    // In design mode a receiver with a model counts as ready: the window-text pen.
    PaintedText device(Element(0).size());
    {
        QPainter painter(&device);
        tool->GetSummarySource()->PaintRow(0, &painter, nullptr);
    }
    EXPECT_EQ(device.Texts().first().color, QApplication::palette().color(QPalette::WindowText));

    // Hidden device column: the band and frequency move left by its width.
    CCalvexGlobals::Instance().showDevice = false;
    PaintedText hidden(Element(0).size());
    {
        QPainter painter(&hidden);
        tool->GetSummarySource()->PaintRow(0, &painter, nullptr);
    }
    // The device column's width is the distance between the left edges of elements 65 and 66.
    // Every column after it moves left by that much.
    const int width = Element(66).left() - Element(65).left();
    ASSERT_EQ(hidden.Strings().mid(0, 3), (QStringList{"Lead Vox", "A: Grp --/Ch --", "Freq 518.025 MHz"}));
    EXPECT_NEAR(hidden.Texts().at(2).position.x(), device.Texts().at(3).position.x() - width, 0.5);
    QStringList headings;
    QVector<int> left, right;
    EXPECT_EQ(tool->GetSummarySource()->GetColumnTexts(0, &headings, &left, &right), 0);
    EXPECT_EQ(headings, (QStringList{"Name", "Band", "TV", "Frequency"}));
    EXPECT_EQ(left, (QVector<int>{Element(64).left(), Element(66).left() - width, Element(67).left() - width,
                                  Element(68).left() - width}));
    // The right edges list one fewer entry than the left edges: the Frequency column has no right
    // edge.
    EXPECT_EQ(right, (QVector<int>{Element(64).right(), Element(66).right() - width, Element(67).right() - width}));
    // Row 2, the box, has no column texts and returns -1.
    EXPECT_EQ(tool->GetSummarySource()->GetColumnTexts(2, &headings, &left, &right), -1);

    // Live and attached but not yet ready: the palette's dark pen.
    CCalvexTool* waiting = AttachedTool(13);
    PaintedText dark(Element(0).size());
    {
        QPainter painter(&dark);
        waiting->GetSummarySource()->PaintRow(0, &painter, nullptr);
    }
    ASSERT_FALSE(dark.Texts().isEmpty());
    EXPECT_EQ(dark.Texts().first().color, QApplication::palette().color(QPalette::Dark));
}

TEST_F(Rows, ScanningAndBatteryRunTimeTakeTheirPlaces)
{
    CCalvexTool* tool = LiveTool();
    CCalvexPropertyStore& store = tool->GetReportedStore();
    store.SetTxType(0, QStringLiteral("KT2P"));
    store.SetString(QStringLiteral("TX_BAT_TYPE"), 0, QStringLiteral("LI_ION"));
    const struct
    {
        const char* fives;
        const char* text;
    } runTimes[] = {{"25", " [2:05]"}, {"24", " [2:00]"}, {"13", " [1:05]"}, {"2", " [0:10]"}};
    for (const auto& c : runTimes) {
        store.SetString(QStringLiteral("TX_BAT_MINS"), 0, QString::fromLatin1(c.fives));
        // The expected text is trimmed, because painted strings need not keep the leading space.
        EXPECT_TRUE(PaintedStrings(tool, 0).join(QLatin1Char('|')).contains(QString::fromLatin1(c.text).trimmed()))
            << c.text;
    }

    // On external power the plug takes the battery's place (and blinks).
    store.SetString(QStringLiteral("TX_EXT_DC"), 0, QStringLiteral("EXT"));
    EXPECT_FALSE(PaintedStrings(tool, 0).join(QLatin1Char('|')).contains(QLatin1Char('[')));
    // A pixel of the plug's cord, two pixels below element 32's top-left corner, must be drawn
    // grey and not left as the background.
    const QPoint cord = Element(32).topLeft() + QPoint(0, 2);
    EXPECT_EQ(Paint(tool, 0).pixel(cord), qRgb(96, 96, 96));
    store.SetString(QStringLiteral("TX_EXT_DC"), 0, QStringLiteral("UNKNOWN"));

    CCalvexScanState* state = tool->FindScanState(0);
    ASSERT_NE(state, nullptr);
    // A pending scan start is enough for "[Scanning]" to replace the band, group and channel text.
    state->startPending = true;
    const QStringList texts = PaintedStrings(tool, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("[Scanning]")));
    EXPECT_FALSE(texts.filter(QStringLiteral("Grp")).size());
}

TEST_F(Rows, ReportEntriesOfBoxAndChannel)
{
    CCalvexTool* tool = DesignTool(12);
    CCalvexPropertyStore& store = tool->GetReportedStore();
    store.SetChanName(1, QStringLiteral("Guitar"));
    store.SetFrequency(1, 518025);
    store.SetSquelch(1, 6);
    store.SetFrontPanelLock(1, 1);
    store.SetMute(1, 0);
    store.SetAudioGain(1, 12);
    store.SetTxIrGain(1, 5);
    store.SetTxIrTrim(1, 0xFFFE);
    store.SetTxIrPower(1, 1);
    store.SetTxIrLock(1, 3);
    store.SetTxIrBatType(1, 0xFFFF);
    store.SetTxIrCustomGps(1, 1);
    QString title, subtitle;
    QStringList labels, values;
    ISummarySource* source = tool->GetSummarySource();
    ASSERT_EQ(source->GetReportEntry(1, &title, &subtitle, &labels, &values), 0);
    EXPECT_EQ(title, QStringLiteral("KT7 Channel"));
    EXPECT_EQ(subtitle, QStringLiteral("12-2 (Guitar)"));
    // Labels and values are compared as whole lists, so their order and their one-for-one pairing
    // are both fixed by the test.
    EXPECT_EQ(labels, (QStringList{"Band: Group / Channel", "Frequency", "Squelch", "Front Panel Lock", "Mute",
                                   "Audio Output", "Transmitter Sync: Gain", "Transmitter Sync: Sensitivity",
                                   "Transmitter Sync: Power", "Transmitter Sync: Locks",
                                   "Transmitter Sync: Battery Type", "Transmitter Sync: Custom Groups"}));
    EXPECT_EQ(values, (QStringList{"A: Grp -- / Ch --", "518.025", "6", "On", "Off", "-12 dB", "+5 dB", "Handheld",
                                   "High", "Frequency & Power", "No Change", "Yes"}));

    title.clear();
    labels.clear();
    values.clear();
    // The box entry's subtitle is the hardware id, and its one value is the channel count, 2 for a
    // KT7D.
    ASSERT_EQ(source->GetReportEntry(2, &title, &subtitle, &labels, &values), 0);
    EXPECT_EQ(title, QStringLiteral("KT7 Receiver"));
    EXPECT_EQ(subtitle, QStringLiteral("12"));
    EXPECT_EQ(labels, QStringList{QStringLiteral("Channels")});
    EXPECT_EQ(values, QStringList{QStringLiteral("2")});
}

TEST_F(Rows, ThePopupOffersWhatFitsModeAttachmentAndEditing)
{
    AddViewPrototype(QStringLiteral("KT7 Status"), IID_ICalvexChannel);
    AddViewPrototype(QStringLiteral("History Graph"), IID_IHistorySource);
    AddViewPrototype(QStringLiteral("Scan Graph"), IID_IScanner);
    // A design tool's channel row with editing on offers every view prototype, each set off by
    // separators.
    const QStringList channelEntries{"Properties...", "-",      "KT7 Status", "-", "History Graph", "-",
                                     "Scan Graph",    "-",      "Show...",    "-", "Sort..."};
    const struct
    {
        bool live;
        bool attached;
        bool editing;
        int row;
        QStringList entries;
    } cases[] = {
        {false, false, true, 2, {"Properties...", "Remove", "Sort..."}},
        {false, false, false, 2, {"Properties...", "Sort..."}},
        {true, true, true, 2, {"Properties...", "Sort...", "Firmware Upgrade...", "Reboot...", "Identify...", "Refresh..."}},
        {true, true, false, 2, {"Properties...", "Sort...", "Identify...", "Refresh..."}},
        {true, false, true, 2, {"Properties...", "Remove Inactive", "Sort...", "Refresh..."}},
        {false, false, true, 0, channelEntries},
        {true, true, false, 1,
         {"Properties...", "-", "KT7 Status", "-", "History Graph", "-", "Show...", "-", "Sort..."}},
    };
    // Each case gets a fresh tool with its own hardware id, 21 upward, so no two cases share
    // state.
    int id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.live << c.attached << c.editing << c.row);
        CCalvexTool* tool = c.live ? AttachedTool(++id) : DesignTool(++id);
        if (!c.attached)
            tool->SetAttached(false);
        // Option 4 is the edit flag; with it off, Remove and Firmware Upgrade are not offered.
        tool->GetComponentInterface()->SetOption(4, c.editing ? 1 : 0, 0);
        EXPECT_EQ(Entries(tool->BuildPopupMenu(c.row)), c.entries);
        // Reset after each case, because making a live tool leaves the framework live for the next
        // DesignTool.
        m_framework.m_bLive = false;
    }
}

// What the summaries show and their order are saved with the scene: a choice
// that changes them marks it modified, one that changes nothing does not.
TEST_F(Rows, ShowAndSortChoicesThatChangeSomethingMarkTheSceneModified)
{
    CCalvexTool* tool = DesignTool(30);
    const struct
    {
        int row;
        const char* entry;
        bool modifies;
    } cases[] = {{0, "Show All", false},   {0, "Show RF Level", true}, {0, "Show None", true},
                 {0, "Show None", false},  {0, "Frequency", true},     {0, "Frequency", false},
                 {2, "Band", true},        {2, "Band", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.entry);
        QAction* action = Entry(tool->BuildPopupMenu(c.row), QString::fromLatin1(c.entry));
        ASSERT_NE(action, nullptr);
        m_framework.m_bModified = false;
        action->trigger();
        EXPECT_EQ(m_framework.m_bModified, c.modifies);
    }
    EXPECT_FALSE(CCalvexGlobals::Instance().showRF);
    EXPECT_EQ(CCalvexGlobals::Instance().channelSortOrder, 3);
    EXPECT_EQ(CCalvexGlobals::Instance().boxSortOrder, 2);
}

// Properties cannot be chosen while the receiver's values are not known
// (its rows greyed after going live or a rejoin), and can once they are.
TEST_F(Rows, PropertiesWaitForTheReceiversValues)
{
    // Whether Properties is enabled on channel row 0 and on the box row 2.
    const auto offered = [](CCalvexTool* tool) {
        QList<bool> enabled;
        for (int row : {0, 2})
            enabled.append(Entry(tool->BuildPopupMenu(row), QStringLiteral("Properties..."))->isEnabled());
        return enabled;
    };
    const QList<bool> yes{true, true};
    const QList<bool> no{false, false};
    EXPECT_EQ(offered(DesignTool(11)), yes);

    CCalvexTool* tool = LiveTool(12);
    EXPECT_EQ(offered(tool), no);
    ForceReady(tool, 12);
    EXPECT_EQ(offered(tool), yes);

    // Losing the device and attaching again both bring back the not-ready state until the values
    // are known again.
    tool->DeviceLost();
    EXPECT_EQ(offered(tool), no);
    tool->SetAttached(true);
    EXPECT_EQ(offered(tool), no);
    ForceReady(tool, 12);
    EXPECT_EQ(offered(tool), yes);
}

TEST_F(Rows, ViewEntriesOpenAViewOnTheChannel)
{
    AddViewPrototype(QStringLiteral("KT7 Status"), IID_ICalvexChannel);
    AddViewPrototype(QStringLiteral("History Graph"), IID_IHistorySource);
    CCalvexTool* tool = DesignTool(12);
    Entry(tool->BuildPopupMenu(1), QStringLiteral("History Graph"))->trigger();
    ASSERT_EQ(m_views.size(), 1);
    // Connect adds a reference the test does not keep, so it is given back before the pointers are
    // compared.
    IZarvoInterface* history = tool->Connect(nullptr, IID_IHistorySource, QStringLiteral("1"));
    --history->m_nRefCount;
    EXPECT_EQ(m_views.last()->m_connected, QList<IZarvoInterface*>{history});
    // A History Graph view does not change the flyout state; only the KT7 Status view, through
    // ICalvexChannel, raises row 1 to 2.
    EXPECT_EQ(tool->GetSummarySource()->GetRowInfo(1).m_nFlyoutState, 1);

    Entry(tool->BuildPopupMenu(1), QStringLiteral("KT7 Status"))->trigger();
    ASSERT_EQ(m_views.size(), 2);
    EXPECT_EQ(tool->GetSummarySource()->GetRowInfo(1).m_nFlyoutState, 2);
    EXPECT_EQ(tool->GetSummarySource()->GetRowInfo(0).m_nFlyoutState, 1);

    // Dropped on the workspace, and double clicked: the first channel view.
    EXPECT_EQ(tool->GetSummarySource()->RowDroppedOnWorkspace(0), 0);
    ASSERT_EQ(m_views.size(), 3);
    EXPECT_EQ(tool->GetSummarySource()->GetRowInfo(0).m_nFlyoutState, 2);
    // A viewed channel opens no second view.
    EXPECT_TRUE(tool->GetSummarySource()->RowDoubleClicked(0));
    EXPECT_EQ(m_views.size(), 3);
    // Dropping the box row returns 0 but makes no view.
    EXPECT_EQ(tool->GetSummarySource()->RowDroppedOnWorkspace(2), 0);
    EXPECT_EQ(m_views.size(), 3);
}

// A prototype of several kinds of view makes the one chosen, by its key, and
// connects it to the channel; one of a single kind gets no name, as before.
TEST_F(Rows, ViewEntriesMakeTheKindOfViewChosen)
{
    AddViewPrototype(QStringLiteral("KT7 Status"), IID_ICalvexChannel);
    AddViewPrototype(QStringLiteral("History Graph"), IID_IHistorySource);
    AddViewPrototype(QStringLiteral("Scan Graph"), IID_IScanner,
                     {{QStringLiteral("Frequency Plot"), QStringLiteral("frequency")},
                      {QStringLiteral("Waterfall Plot"), QStringLiteral("waterfall")}});
    const struct
    {
        const char* entry;
        const char* name;
        GUID iid;
    } cases[] = {
        {"Frequency Plot", "frequency", IID_IScanner},
        {"Waterfall Plot", "waterfall", IID_IScanner},
        {"History Graph", "", IID_IHistorySource},
    };
    CCalvexTool* tool = DesignTool(12);
    // Scan views are offered while editing is allowed.
    tool->GetComponentInterface()->SetOption(4, 1, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QAction* entry = Entry(tool->BuildPopupMenu(1), QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        ASSERT_FALSE(m_views.isEmpty());
        // For a prototype with several kinds, the view is made with the chosen kind's key as its
        // name; for one with a single kind, the name is empty.
        EXPECT_EQ(m_viewNames.last(), QString::fromLatin1(c.name));
        IZarvoInterface* object = tool->Connect(nullptr, c.iid, QStringLiteral("1"));
        ASSERT_NE(object, nullptr);
        --object->m_nRefCount;
        EXPECT_EQ(m_views.last()->m_connected, QList<IZarvoInterface*>{object});
    }
    EXPECT_EQ(m_views.size(), 3);
}

TEST_F(Rows, ShowAndSortEntriesChangeEveryKt7Row)
{
    // Starts m_pPrototype, whose sort action lists are checked below.
    StartPrototype();
    CCalvexTool* tool = DesignTool(12);
    CCalvexTool* other = DesignTool(13);
    QMenu* menu = tool->BuildPopupMenu(0);
    EXPECT_FALSE(Entry(menu, QStringLiteral("Show All"))->isEnabled());
    EXPECT_TRUE(Entry(menu, QStringLiteral("Show None"))->isEnabled());
    // Triggered from one tool's menu, yet the other tool's menu shows the result: the show flags
    // live in CCalvexGlobals.
    Entry(menu, QStringLiteral("Show None"))->trigger();
    menu = other->BuildPopupMenu(1);
    EXPECT_TRUE(Entry(menu, QStringLiteral("Show All"))->isEnabled());
    EXPECT_FALSE(Entry(menu, QStringLiteral("Show None"))->isEnabled());
    EXPECT_FALSE(Entry(menu, QStringLiteral("Show RF Level"))->isChecked());
    Entry(menu, QStringLiteral("Show RF Level"))->trigger();
    EXPECT_TRUE(CCalvexGlobals::Instance().showRF);
    EXPECT_FALSE(CCalvexGlobals::Instance().showBatt);
    EXPECT_TRUE(Entry(other->BuildPopupMenu(0), QStringLiteral("Show RF Level"))->isChecked());

    Entry(tool->BuildPopupMenu(0), QStringLiteral("Hardware ID"))->trigger();
    EXPECT_EQ(CCalvexGlobals::Instance().channelSortOrder, 1);
    // Hardware ID order, with tool 13's row 1: 13*2+1 gives "000027".
    EXPECT_EQ(other->GetSummarySource()->GetRowInfo(1).m_strSortKey, QStringLiteral("000027"));
    // Exactly one receiver sort action is checked, the one whose data is the new order 1.
    for (QAction* action : m_pPrototype->GetReceiverSortActions())
        EXPECT_EQ(action->isChecked(), action->data().toInt() == 1) << qPrintable(action->text());
    EXPECT_TRUE(Entry(other->BuildPopupMenu(1), QStringLiteral("Hardware ID"))->isChecked());

    Entry(tool->BuildPopupMenu(2), QStringLiteral("Band"))->trigger();
    EXPECT_EQ(CCalvexGlobals::Instance().boxSortOrder, 2);
    for (QAction* action : m_pPrototype->GetBoxSortActions())
        EXPECT_EQ(action->isChecked(), action->data().toInt() == 2) << qPrintable(action->text());
}

TEST_F(Rows, RemovingAsksFirstAndNoKeepsTheTool)
{
    CCalvexTool* tool = DesignTool(12);
    tool->GetComponentInterface()->SetOption(4, 1, 0);
    IZarvoComponent* component = tool->GetComponentInterface();
    // The No answer is queued before the prompt appears; the prompt consumes it.
    m_prompt.PushButton(QMessageBox::No);
    Entry(tool->BuildPopupMenu(2), QStringLiteral("Remove"))->trigger();
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar().first().title, QStringLiteral("Confirm Device Remove"));
    EXPECT_EQ(m_prompt.AskedSoFar().first().text, QStringLiteral("Are you sure you want to remove inactive devices?"));
    EXPECT_TRUE(m_framework.m_components.contains(component));
    EXPECT_FALSE(m_framework.m_bModified);

    // A channel row leaves only the scene marked; the box row asks again.
    EXPECT_EQ(tool->GetSummarySource()->RemoveRow(0), 0);
    EXPECT_TRUE(m_framework.m_bModified);
    m_framework.m_bModified = false;
    m_prompt.PushButton(QMessageBox::Yes);
    EXPECT_EQ(tool->GetSummarySource()->RemoveRow(2), 0);
    EXPECT_FALSE(m_framework.m_components.contains(component));
    EXPECT_TRUE(m_framework.m_bModified);

    // Live, or without the edit flag: nothing.
    CCalvexTool* locked = DesignTool(13);
    // Without the edit flag, removal is refused with -1 and no prompt. AllAnswered then confirms
    // that both queued answers were used.
    EXPECT_EQ(locked->GetSummarySource()->RemoveRow(2), -1);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(Rows, SelectionReachesTheChannelsVaultAndScanData)
{
    CCalvexTool* tool = LiveTool();
    // Selecting a row must raise the vault's change count by exactly one from this starting value.
    const int before = tool->FindVault(1).changeCount;
    EXPECT_EQ(tool->GetSummarySource()->SetSelected(1, true), 0);
    EXPECT_TRUE(tool->FindVault(1).selected);
    EXPECT_EQ(tool->FindVault(1).changeCount, before + 1);
    ASSERT_NE(tool->FindScanData(1), nullptr);
    EXPECT_TRUE(tool->FindScanData(1)->selected);
    EXPECT_FALSE(tool->FindVault(0).selected);
    QList<void*> objects;
    // Row 0 collects one object, the same channel interface that Connect returns for hint "0".
    tool->GetSummarySource()->CollectRowObjects(0, &objects);
    IZarvoInterface* channel = tool->Connect(nullptr, IID_ICalvexChannel, QStringLiteral("0"));
    --channel->m_nRefCount;
    EXPECT_EQ(objects, QList<void*>{channel});
}
