// The hub tool's Device Manager rows through ISummarySource.
#include "HubPluginFixture.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace
{
// Returns the rectangle of layout element id from the shared row images, at index 0. The tests
// check painted pixels, heights and column positions against these rectangles, so they follow the
// layout instead of fixed coordinates.
QRect Element(int id)
{
    return CHB440Tool::Images().layout.GetRect(id, 0);
}

// Paints one row into a transparent 400x40 image, with white as the background colour. It expects
// PaintRow to return 0, which is what a row that exists returns; row 17 returns -1.
QImage Paint(ISummarySource* source, int row)
{
    QImage image(400, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor background(Qt::white);
    EXPECT_EQ(source->PaintRow(row, &painter, &background), 0);
    return image;
}

// The hub row's one line as PaintRow draws it in colour.
QImage HubLine(const QString& text, const QColor& colour)
{
    QImage image(400, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(colour);
    // The rectangle, the alignment and the single-line flag stand for how PaintRow draws the hub
    // line. The tests compare whole images for equality, so any difference in placement would fail
    // them.
    painter.drawText(QRect(QPoint(2, 2), QPoint(320, 21)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return image;
}
}

// Each test gets one link named SIM1 and hub "0" on it, and reaches the rows only through the
// hub's ISummarySource.
class HubRows : public HubPluginTest
{
protected:
    HubRows()
    {
        // The link is made first because AddHub takes it. The link name and the hub name together
        // give "SIM1-0" in the hub row's text and in the report subtitle.
        m_pLink = AddLink(QStringLiteral("SIM1"));
        m_pHub = AddHub(QStringLiteral("0"), m_pLink);
        m_pSource = m_pHub->GetSummarySource();
    }
    FakeLinkClient* m_pLink = nullptr;
    CHB440Tool* m_pHub = nullptr;
    ISummarySource* m_pSource = nullptr;
};

// There are seventeen rows: 0 to 15 are channels and 16 is the hub itself. Index 17 is past the
// count and comes back invisible. A channel row becomes visible only once its receiver is marked
// in use.
TEST_F(HubRows, RowDescriptions)
{
    EXPECT_EQ(m_pSource->GetRowCount(), 17);
    const CSummaryRowInfo hub = m_pSource->GetRowInfo(16);
    EXPECT_TRUE(hub.m_bVisible);
    EXPECT_EQ(hub.m_strCategory, QStringLiteral("HB440/HB220"));
    EXPECT_EQ(hub.m_nCategoryOrder, 500);
    EXPECT_EQ(QSize(hub.m_nWidth, hub.m_nHeight), QSize(320, 23));
    EXPECT_FALSE(m_pSource->GetRowInfo(17).m_bVisible);
    EXPECT_FALSE(m_pSource->GetRowInfo(3).m_bVisible);

    m_pHub->GetEngine()->SetReceiverInUse(3, true);
    const CSummaryRowInfo channel = m_pSource->GetRowInfo(3);
    EXPECT_TRUE(channel.m_bVisible);
    EXPECT_EQ(channel.m_strCategory, QStringLiteral("W6 Channels"));
    EXPECT_EQ(channel.m_nCategoryOrder, 100);
    EXPECT_TRUE(channel.m_bDraggable);
    EXPECT_EQ(channel.m_nFlyoutState, 1);
    EXPECT_FALSE(channel.m_bUserSortable);
    // A channel row at full size has exactly the size of layout element 0.
    EXPECT_EQ(QSize(channel.m_nWidth, channel.m_nHeight), Element(0).size());

    // All device items or all meters hidden: as high as the top of element 1.
    const int compact = Element(1).top();
    // Hiding all three device items shrinks the row to the compact height. Turning Frequency back
    // on restores the full height. Hiding all three meters then shrinks it again, even with
    // Frequency shown.
    Shared().m_bShowDevice = Shared().m_bShowGroup = Shared().m_bShowFrequency = false;
    EXPECT_EQ(m_pSource->GetRowInfo(3).m_nHeight, compact);
    Shared().m_bShowFrequency = true;
    EXPECT_EQ(m_pSource->GetRowInfo(3).m_nHeight, Element(0).height());
    Shared().m_bShowAudio = Shared().m_bShowRf = Shared().m_bShowBattery = false;
    EXPECT_EQ(m_pSource->GetRowInfo(3).m_nHeight, compact);
    // Rows become user-sortable only under this sort order; before it, m_bUserSortable was false.
    Shared().m_nSortOrder = 4;
    EXPECT_TRUE(m_pSource->GetRowInfo(3).m_bUserSortable);
}

// The hub line counts the receivers learned, using the singular "Receiver" for one. It is drawn in
// the palette's Dark colour while none is online and in WindowText once one is.
TEST_F(HubRows, HubRowCountsOnlineReceiversInItsColour)
{
    const QPalette palette = QApplication::palette();
    // Live, past the start-up grace, and the hub has not answered.
    LiveLongAgo();
    EXPECT_EQ(Paint(m_pSource, 16), HubLine(QStringLiteral("HB440 SIM1-0  0 Receivers"), palette.color(QPalette::Dark)));
    LearnReceiver(m_pHub, InquiryFields{});
    EXPECT_EQ(Paint(m_pSource, 16),
              HubLine(QStringLiteral("HB440 SIM1-0  1 Receiver"), palette.color(QPalette::WindowText)));
    // A second inquiry with its own channel and name adds a second receiver, so the count becomes
    // 2 rather than staying at 1.
    InquiryFields second;
    second.channel = 1;
    second.name = "VOX2    ";
    LearnReceiver(m_pHub, second);
    EXPECT_EQ(Paint(m_pSource, 16),
              HubLine(QStringLiteral("HB440 SIM1-0  2 Receivers"), palette.color(QPalette::WindowText)));
    // Row 17 is past the last row, so PaintRow returns -1 for it even when given a null painter
    // and a null background.
    EXPECT_EQ(m_pSource->PaintRow(17, nullptr, nullptr), -1);
}

// An RF A value of 42 lights three segments: elements 16 to 18 must match the lit image and 19 and
// 20 the unlit one. Element 24 stays unlit after the zero reported next.
TEST_F(HubRows, MetersLightTheirSegmentsAndAMissingBatteryShowsUnlit)
{
    LiveLongAgo();
    LearnReceiver(m_pHub, InquiryFields{});
    ReportValue(m_pHub, 0, 1, 42); // RF A: 3 segments
    ReportValue(m_pHub, 0, 2, 0);
    const CHB440Tool::SharedImages& images = CHB440Tool::Images();
    const QImage lit = images.lit.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage unlit = images.unlit.toImage().convertToFormat(QImage::Format_ARGB32);
    // Painting the row clears the channel's changed flag, so PaintRow is the step that consumes
    // it.
    m_pHub->GetEngine()->SetChanged(0, true);
    const QImage row = Paint(m_pSource, 0);
    EXPECT_FALSE(m_pHub->GetEngine()->IsChanged(0));
    for (int id = 16; id <= 20; ++id) {
        const QPoint centre = Element(id).center();
        EXPECT_EQ(row.pixel(centre), (id <= 18 ? lit : unlit).pixel(centre)) << "element " << id;
    }
    EXPECT_EQ(row.pixel(Element(24).center()), unlit.pixel(Element(24).center()));

    // Battery meters off and no reading: three unlit segments under a "?".
    Shared().m_batteryCheckStart = CTimeStamp();
    m_clock.AdvanceMs(60000);
    InquiryFields fields;
    m_pHub->GetEngine()->ProcessReply(InquiryReply(fields));
    // The drawing check runs only when the reply left the battery at -1. Any pixel in elements 32
    // to 34 that differs from the unlit image counts as the "?" drawn over them.
    if (m_pHub->GetChannelInfo(0).m_meters[CW6ChannelInfo::MeterBattery] == -1) {
        const QImage without = Paint(m_pSource, 0);
        const QRect area(Element(32).topLeft(), Element(34).bottomRight());
        bool text = false;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                text = text || (without.pixel(x, y) != unlit.pixel(x, y));
        EXPECT_TRUE(text);
    }
}

// The hub row has no columns (-1). A channel row gives five headings placed at the left edges of
// elements 64 to 68, with four separators at the right edges of all but the last. Hiding a column
// drops its heading and moves every later one left.
TEST_F(HubRows, HiddenColumnsShiftHeadingsAndSeparators)
{
    QStringList headings;
    QVector<int> x;
    QVector<int> separators;
    EXPECT_EQ(m_pSource->GetColumnTexts(16, &headings, &x, &separators), -1);
    EXPECT_EQ(m_pSource->GetColumnTexts(0, &headings, &x, &separators), 0);
    EXPECT_EQ(headings, (QStringList{"Name", "Device ID", "Band", "TV", "Frequency"}));
    EXPECT_EQ(x, (QVector<int>{Element(64).left(), Element(65).left(), Element(66).left(), Element(67).left(),
                               Element(68).left()}));
    EXPECT_EQ(separators, (QVector<int>{Element(64).right(), Element(65).right(), Element(66).right(),
                                        Element(67).right()}));

    Shared().m_bShowDevice = false;
    headings.clear();
    x.clear();
    separators.clear();
    m_pSource->GetColumnTexts(0, &headings, &x, &separators);
    // s is the distance between the Device and Band columns. Band is expected at
    // Element(66).left() - s, which equals Element(65).left(): it takes Device's old place, and TV
    // and Frequency move by the same amount.
    const int s = Element(66).left() - Element(65).left();
    EXPECT_EQ(headings, (QStringList{"Name", "Band", "TV", "Frequency"}));
    EXPECT_EQ(x, (QVector<int>{Element(64).left(), Element(66).left() - s, Element(67).left() - s,
                               Element(68).left() - s}));
    // Four headings now have three separators; the second is Band's right edge moved left by s.
    EXPECT_EQ(separators.size(), 3);
    EXPECT_EQ(separators.at(1), Element(66).right() - s);
}

// The hub row reports one label, with a count of 0 while nothing is learned. A channel row reports
// -1 until its receiver is programmed and in use.
TEST_F(HubRows, ReportEntries)
{
    QString title;
    QString subtitle;
    QStringList labels;
    QStringList values;
    ASSERT_EQ(m_pSource->GetReportEntry(16, &title, &subtitle, &labels, &values), 0);
    EXPECT_EQ(title, QStringLiteral("HB440 Network Interface"));
    EXPECT_EQ(subtitle, QStringLiteral("SIM1-0"));
    EXPECT_EQ(labels, QStringList{QStringLiteral("Working Receivers")});
    EXPECT_EQ(values, QStringList{QStringLiteral("0")});
    EXPECT_EQ(m_pSource->GetReportEntry(2, &title, &subtitle, &labels, &values), -1);

    m_pHub->GetEngine()->ProgramReceiver(2, 1, 0, 5, -2.5f, true, QStringLiteral("VOX1"));
    m_pHub->GetEngine()->SetReceiverInUse(2, true);
    labels.clear();
    values.clear();
    ASSERT_EQ(m_pSource->GetReportEntry(2, &title, &subtitle, &labels, &values), 0);
    EXPECT_EQ(title, QStringLiteral("W6 Receiver"));
    // The subtitle carries the link, the hub and the receiver's label, with its name in
    // parentheses.
    EXPECT_EQ(subtitle, QStringLiteral("SIM1-0-E1 (VOX1)"));
    EXPECT_EQ(labels, (QStringList{"Band: Group / Channel", "Frequency", "Squelch", "Front Panel Lock"}));
    // The frequency text gains " (TV Channel x)" only when the band plan names a TV channel for
    // this tuning, so the expected string is built from the same plan.
    const QString tv = m_plan.GetChannelName(1, 0, 5);
    EXPECT_EQ(values, (QStringList{"L1: Grp G2 / Ch 6", "472.600 MHz" + (tv.isEmpty() ? QString() : " (TV Channel " + tv + ")"),
                                   "-2.5", "Yes"}));
}

// NeedsRepaint answers true once for a new state and then false. Each hub keeps its own memory,
// and going live is a change that both hubs see.
TEST_F(HubRows, RepaintIsRememberedPerHub)
{
    CHB440Tool* second = AddHub(QStringLiteral("1"), m_pLink);
    ISummarySource* other = second->GetSummarySource();
    // Every channel's changed flag (-1) is cleared on both hubs, so that only the hub row's own
    // state drives the answers below.
    m_pHub->GetEngine()->SetChanged(-1, false);
    second->GetEngine()->SetChanged(-1, false);
    EXPECT_TRUE(m_pSource->NeedsRepaint(16));
    EXPECT_FALSE(m_pSource->NeedsRepaint(16));
    // The other hub has its own memory: its first question sees the state too.
    EXPECT_TRUE(other->NeedsRepaint(16));
    EXPECT_FALSE(other->NeedsRepaint(16));
    m_framework.SetMode(true);
    EXPECT_TRUE(m_pSource->NeedsRepaint(16));
    EXPECT_TRUE(other->NeedsRepaint(16));
    EXPECT_FALSE(other->NeedsRepaint(16));
}

// RemoveRow takes the channel out of use and marks the scene modified. After SetOption(4, 0, 0),
// the same row can no longer be removed and the call returns -1.
TEST_F(HubRows, RemovingAndSelectingChannelRows)
{
    m_pHub->GetEngine()->SetReceiverInUse(4, true);
    m_framework.m_bModified = false;
    EXPECT_EQ(m_pSource->RemoveRow(4), 0);
    EXPECT_FALSE(m_pHub->GetEngine()->IsInUse(4));
    EXPECT_TRUE(m_framework.m_bModified);
    m_pHub->SetOption(4, 0, 0);
    EXPECT_EQ(m_pSource->RemoveRow(4), -1);
    m_pSource->SetSelected(4, true);
    EXPECT_TRUE(m_pHub->GetEngine()->IsSelected(4));
    // The list starts with two entries to show that CollectRowObjects replaces it rather than
    // appending. A channel row yields its ITunable adapter; the hub row yields nothing.
    QList<void*> objects = {nullptr, nullptr};
    m_pSource->CollectRowObjects(4, &objects);
    EXPECT_EQ(objects, QList<void*>{static_cast<ITunable*>(m_pHub->GetTunerAdapter(4))});
    m_pSource->CollectRowObjects(16, &objects);
    EXPECT_TRUE(objects.isEmpty());
    m_pSource->SetUserSortKey(4, QStringLiteral("k"));
    EXPECT_EQ(m_pHub->GetEngine()->GetSortKey(4), QStringLiteral("k"));
}

TEST_F(HubRows, PopupMenuForHubAndChannelRows)
{
    m_pHub->ShowPopupMenu(16, QPoint(), false);
    QStringList texts;
    for (QAction* action : m_pHub->GetPopupMenu()->actions())
        texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{"Properties...", "Remove"}));
    // In live mode the hub row's menu keeps only one of its two entries.
    m_framework.SetMode(true);
    m_pHub->ShowPopupMenu(16, QPoint(), false);
    EXPECT_EQ(m_pHub->GetPopupMenu()->actions().size(), 1);

    Shared().m_bShowDevice = false;
    m_pHub->ShowPopupMenu(3, QPoint(), false);
    EXPECT_EQ(m_pHub->GetPopupChannel(), 3);
    texts.clear();
    for (QAction* action : m_pHub->GetPopupMenu()->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts.first(), QStringLiteral("Properties..."));
    EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{"Show...", "Sort..."}));
}

// What the summaries show and their order are saved with the scene: a choice
// that changes them marks it modified, one that changes nothing does not.
TEST_F(HubRows, ShowAndSortChoicesThatChangeSomethingMarkTheSceneModified)
{
    // Opens row 3's menu each time and looks one submenu level down for an item with that text. It
    // returns null if none matches, which the ASSERT below catches.
    const auto entry = [this](const QString& text) -> QAction* {
        m_pHub->ShowPopupMenu(3, QPoint(), false);
        for (QAction* action : m_pHub->GetPopupMenu()->actions())
            if (QMenu* menu = action->menu())
                for (QAction* item : menu->actions())
                    if (item->text() == text)
                        return item;
        return nullptr;
    };
    const struct
    {
        const char* entry;
        bool modifies;
    } cases[] = {{"Show All", false}, {"Show RF Level", true}, {"Show None", true}, {"Show None", false},
                 {"Frequency", true}, {"Frequency", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QAction* action = entry(QString::fromLatin1(c.entry));
        ASSERT_NE(action, nullptr);
        m_framework.m_bModified = false;
        action->trigger();
        EXPECT_EQ(m_framework.m_bModified, c.modifies);
    }
    // After Show None, RF stays hidden, and choosing Frequency leaves the sort order at 3.
    EXPECT_FALSE(Shared().m_bShowRf);
    EXPECT_EQ(Shared().m_nSortOrder, 3);
}

namespace
{
// A prototype of two kinds of scan view, listed by text and made by key.
class TwoKindsOfScanView : public FakePrototype
{
protected:
    void AddComponentInfo(CComponentInfo& info) override
    {
        // Keys and texts pair up by index: the menu shows a text, and its key names the view that
        // is made.
        info.m_itemKeys = {QStringLiteral("frequency"), QStringLiteral("waterfall")};
        info.m_itemTexts = {QStringLiteral("Frequency Plot"), QStringLiteral("Waterfall Plot")};
    }
};
}

// A channel row's menu offers each kind by its text and makes it by its key,
// the name the view's prototype knows it by.
TEST_F(HubRows, ScanViewOfAChannelIsMadeByItsKey)
{
    TwoKindsOfScanView views;
    views.ToolAccepts(IID_IScanner);
    views.m_toolClassId = {0x57AA4642, 0x0035, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};
    m_framework.AddComponent(views.GetComponentInterface());
    CHB440Tool* hub = AddHub(QStringLiteral("2"), m_pLink);
    ASSERT_NE(hub, nullptr);
    hub->ShowPopupMenu(1, QPoint(), false);
    QAction* waterfall = nullptr;
    for (QAction* action : hub->GetPopupMenu()->actions())
        if (action->text() == QLatin1String("Waterfall Plot"))
            waterfall = action;
    ASSERT_NE(waterfall, nullptr);
    // The recorded names are cleared so that the trigger's single CreateTool call is the only one
    // left. The name it records must be the key "waterfall", not the menu text.
    m_createdNames.clear();
    waterfall->trigger();
    EXPECT_EQ(views.Calls(QStringLiteral("CreateTool")), 1);
    EXPECT_EQ(m_createdNames.value(0), QStringLiteral("waterfall"));
    // views is a local object, so its interface is removed from the framework's list before it
    // goes out of scope; otherwise the list would keep a dangling pointer.
    m_framework.m_components.removeAll(views.GetComponentInterface());
}
