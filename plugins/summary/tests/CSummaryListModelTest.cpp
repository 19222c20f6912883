/*
 * Tests how the list builds its rows from sources: category headers and their order, sorting on
 * Refresh, sources that share a category, hidden rows, removing sources, column headings on
 * headers, and scroll-bar layout for the content extent. AddTool adds each fake tool's component
 * as a source, and its rows appear in the order added until Refresh sorts each category by key.
 * Rows are named by tool letter and source index, and headers by "#" plus their category.
 */
#include "SummaryTestSupport.h"

#include <QScrollBar>

namespace
{
using CSummaryListModelTest = SummaryListTest;
}

TEST_F(CSummaryListModelTest, PlacesRowsUnderHeadersInCategoryOrderAndHoldsEachSourceOnce)
{
    FakeSummaryTool* a = AddTool({Row("KT7 Devices", 700, "1"), Row("W6 Channels", 100, "1")});
    FakeSummaryTool* b = AddTool({Row("Tools", 900, "1"), Row("KT7 Channels", 300, "1"), Row("KT7 Devices", 700, "0")});
    FakeSummaryTool* empty = AddTool({});
    // Headers go in ascending category order (100, 300, 700, 900); within one, rows keep the order
    // they were added in, across sources.
    EXPECT_EQ(Layout(), QStringList({"#W6 Channels", "A1", "#KT7 Channels", "B1", "#KT7 Devices", "A0", "B2",
                                     "#Tools", "B0"}));
    EXPECT_EQ(m_list.Sources().size(), 3) << "a source without rows is held but shows nothing";

    // Adding an already held component keeps one source and one reference.
    m_list.AddSource(a->Component());
    EXPECT_EQ(m_list.Sources().size(), 3);
    EXPECT_EQ(Layout().size(), 9);
    for (FakeSummaryTool* tool : {a, b, empty})
        EXPECT_EQ(tool->m_source.m_nRefCount, 1) << "one count per held source";

    FakeTool plain;
    // A component without a summary source, and a null one, are both ignored.
    m_list.AddSource(plain.GetComponentInterface());
    m_list.AddSource(nullptr);
    EXPECT_EQ(m_list.Sources().size(), 3);

    // A header is 22 high and as wide as its title plus 24; rows as their source says.
    const CSummaryRow* header = Find("#W6 Channels");
    EXPECT_EQ(m_list.RowHeight(header), 22);
    // The header's width is its title's advance in 10-point Tahoma plus 24.
    EXPECT_EQ(header->m_nWidth, QFontMetrics(QFont(QStringLiteral("Tahoma"), 10)).horizontalAdvance("W6 Channels") + 24);
    // The height is four headers of 22 plus five rows of 20.
    EXPECT_EQ(m_list.Extent(), QSize(200 + 30, 4 * 22 + 5 * 20));
}

TEST_F(CSummaryListModelTest, RefreshSortsEachCategoryByPlainStringKeysKeepingEqualKeysInOrder)
{
    FakeSummaryTool* a = AddTool({Row("KT7 Channels", 300, "9"), Row("KT7 Channels", 300, "10"),
                                  Row("KT7 Channels", 300, "1"), Row("KT7 Channels", 300, "b"),
                                  Row("KT7 Channels", 300, "B"), Row("KT7 Channels", 300, "1")});
    EXPECT_EQ(Layout(), QStringList({"#KT7 Channels", "A0", "A1", "A2", "A3", "A4", "A5"})) << "added unsorted";
    m_list.Refresh();
    // The keys compare as plain strings, digits before upper before lower case: "1" A2, "1" A5
    // (equal keys stay in source order), "10" A1, "9" A0, "B" A4, "b" A3.
    EXPECT_EQ(Layout(), QStringList({"#KT7 Channels", "A2", "A5", "A1", "A0", "A4", "A3"}));

    a->m_source.m_rows[3].m_strSortKey = "0";
    a->m_source.m_rows[2].m_strCategory = "Elsewhere";
    m_list.Refresh();
    // A3's new key "0" moves it to the top.
    EXPECT_EQ(Layout(), QStringList({"#KT7 Channels", "A3", "A2", "A5", "A1", "A0", "A4"}))
        << "a changed category text does not move the row";
    EXPECT_EQ(Find("A2")->m_strCategory, QStringLiteral("Elsewhere"));
}

TEST_F(CSummaryListModelTest, TwoSourcesShareTheCategoryCreatedFirst)
{
    AddTool({Row("W6 Channels", 100, "a"), Row("W6 Channels", 100, "c")});
    AddTool({Row("KT7 Channels", 300, "x")});
    AddTool({Row("W6 Channels", 555, "b"), Row("W6 Channels", 555, "d")});
    m_list.Refresh();
    // C's rows join the existing W6 header and interleave with A's by key: a, b, c, d.
    EXPECT_EQ(Layout(), QStringList({"#W6 Channels", "A0", "C0", "A1", "C1", "#KT7 Channels", "B0"}));
    // The header keeps the order value 100 from the source that created it, not C's 555.
    EXPECT_EQ(Find("#W6 Channels")->m_nCategoryOrder, 100);
}

TEST_F(CSummaryListModelTest, HiddenRowsTakeNoRoomAndComeBackInPlace)
{
    CSummaryRowInfo hidden = Row("KT7 Channels", 300, "2");
    hidden.m_bVisible = false;
    FakeSummaryTool* a = AddTool({Row("KT7 Channels", 300, "1"), hidden, Row("KT7 Channels", 300, "3")});
    m_list.Refresh();
    // A hidden row has zero height, so A2 starts on the line right after A0.
    EXPECT_EQ(m_list.RowHeight(Find("A1")), 0);
    EXPECT_EQ(m_list.Extent().height(), 22 + 2 * 20);
    EXPECT_EQ(m_list.RowRect(Find("A2")).top(), m_list.RowRect(Find("A0")).bottom() + 1);
    const QPoint belowA0(30, m_list.RowRect(Find("A0")).bottom() + 5);
    EXPECT_EQ(m_list.HitTest(belowA0), Find("A2")) << "the point below A0 is A2";

    Render();
    // Hidden rows are not painted.
    EXPECT_EQ(a->m_source.Calls("PaintRow(1)"), 0);

    a->m_source.m_rows[1].m_bVisible = true;
    m_list.Refresh();
    EXPECT_EQ(Layout(), QStringList({"#KT7 Channels", "A0", "A1", "A2"}));
    EXPECT_EQ(m_list.RowHeight(Find("A1")), 20);
    // Once A1 is visible again it takes the same point back.
    EXPECT_EQ(m_list.HitTest(belowA0), Find("A1"));
}

TEST_F(CSummaryListModelTest, RemovingASourceDropsItsRowsAndHeadersLeftEmpty)
{
    CSummaryRowInfo hidden = Row("Tools", 900, "1");
    hidden.m_bVisible = false;
    FakeSummaryTool* a = AddTool({Row("KT7 Channels", 300, "1"), Row("W6 Channels", 100, "1"), hidden});
    FakeSummaryTool* b = AddTool({Row("KT7 Channels", 300, "2")});
    m_list.RemoveSource(b->Component());
    // Removing a source drops its reference to zero.
    EXPECT_EQ(b->m_source.m_nRefCount, 0);
    EXPECT_EQ(Layout(), QStringList({"#W6 Channels", "A1", "#KT7 Channels", "A0", "#Tools", "A2"}))
        << "a header with only hidden rows stays";

    FakeSummaryTool stranger;
    // Removing a component that was never added changes nothing.
    m_list.RemoveSource(stranger.Component());
    EXPECT_EQ(Layout().size(), 6);

    m_list.RemoveSource(a->Component());
    EXPECT_TRUE(Layout().isEmpty());
    EXPECT_TRUE(m_list.Sources().isEmpty());
    EXPECT_EQ(a->m_source.m_nRefCount, 0);
}

TEST_F(CSummaryListModelTest, ColumnHeadingsGrowTheHeaderUntilItIsCollapsed)
{
    FakeSummaryTool* a = AddTool({Row("KT7 Channels", 300, "1"), Row("KT7 Channels", 300, "2")});
    // Row 1 reports the headings Name and Freq; since it is refreshed last, these end up on the
    // header.
    a->m_source.m_columns[1] = {{"Name", "Freq"}, {0, 80}, {75}, 0};
    m_list.Refresh();
    const CSummaryRow* header = Find("#KT7 Channels");
    EXPECT_EQ(header->m_headings, QStringList({"Name", "Freq"})) << "the last row refreshed wins";
    // With headings, the expanded header is 35 high instead of 22.
    EXPECT_EQ(m_list.RowHeight(header), 35);

    const QImage open = Render();
    Click(PointOf("#KT7 Channels"));
    EXPECT_FALSE(header->m_bExpanded);
    EXPECT_EQ(m_list.RowHeight(header), 22) << "collapsed, with headings";
    EXPECT_EQ(m_list.RowHeight(Find("A0")), 0);
    EXPECT_EQ(m_list.Extent().height(), 22);
    const QImage closed = Render();
    // The arrow's 14-pixel square sits 5 pixels inside the header, past the 2-pixel frame.
    const QRect arrow(QPoint(2 + 5, 2 + 5), QSize(14, 14));
    EXPECT_NE(open.copy(arrow), closed.copy(arrow)) << "the arrow turns from up to down";

    a->m_source.m_columns.remove(1);
    a->m_source.m_columns[0] = {{"Name"}, {0}, {}, 0};
    m_list.Refresh();
    // When the refreshed row has no column entry, the header's headings are cleared.
    EXPECT_TRUE(header->m_headings.isEmpty()) << "a source without columns clears them";
}

TEST_F(CSummaryListModelTest, LaysOutScrollBarsForTheExtent)
{
    QVector<CSummaryRowInfo> rows;
    for (int i = 0; i < 30; ++i)
        rows << FakeSummarySource::Row("KT7 Channels", 300, QString::number(i), 40, 280);
    AddTool(rows);
    m_list.Refresh();
    // t is the scroll bar thickness, taken as the same for both bars.
    const int t = m_list.HorizontalBar()->sizeHint().height();
    EXPECT_TRUE(m_list.VerticalBar()->isVisible());
    EXPECT_TRUE(m_list.HorizontalBar()->isVisible());
    // The vertical bar sits inside the 2-pixel frame on the right and stops short of the
    // horizontal bar.
    EXPECT_EQ(m_list.VerticalBar()->geometry(), QRect(300 - t - 2, 2, t, 400 - t - 4));
    // The maximum is the content height, 22 + 30 × 40 = 1222, minus the list's 400, plus 3 + t.
    EXPECT_EQ(m_list.VerticalBar()->maximum(), 22 + 30 * 40 - 400 + 3 + t);
    EXPECT_EQ(m_list.HorizontalBar()->maximum(), 310 - 300 + 3 + t);
    EXPECT_EQ(m_list.Viewport(), QRect(QPoint(2, 2), QPoint(297 - t, 397 - t)));

    m_list.resize(600, 2000);
    EXPECT_FALSE(m_list.VerticalBar()->isVisible());
    EXPECT_FALSE(m_list.HorizontalBar()->isVisible());
    // When the content fits, both bars hide and the scroll position returns to 0.
    EXPECT_EQ(m_list.VerticalBar()->value(), 0);
}
