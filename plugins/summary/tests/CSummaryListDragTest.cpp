/*
 * Tests dragging rows out of the summary list: what data a drag carries, which rows may start one,
 * which drop targets make a row's source open its tool, and reordering user-sortable rows by
 * dragging them inside the list. The fixture adds two fake tools, and its helpers build Qt
 * drag-enter, drag-move and drop events and send them straight to the list. DragOnto hooks the
 * list's m_onDrag callback, so the real drag loop is replaced by a move, a paint and a drop on the
 * list itself, with the list reported as the target. Every move is preceded by an entry, because
 * Qt sends moves and drops only to the widget that accepted the entry.
 */
#include "SummaryTestSupport.h"
#include "ZarvoWorkspace.h"

#include <QDragEnterEvent>
#include <QMdiSubWindow>
#include <QtEndian>

namespace
{
class CSummaryListDragTest : public SummaryListTest
{
protected:
    // Tool A: user-sortable "KT7 Channels" rows A0..A4, keys in that order;
    // tool B: a draggable device row B0 and a fixed one B1.
    void SetUp() override
    {
        QVector<CSummaryRowInfo> rows;
        for (int i = 0; i < 5; ++i)
            rows << Sortable("KT7 Channels", QStringLiteral("k%1").arg(i));
        // The returned tools are kept so tests can read each fake source's rows and recorded
        // calls; rows are named by tool letter and source index, so A3 is row 3 of the first tool.
        m_pA = AddTool(rows);
        CSummaryRowInfo device = Row("KT7 Devices", 700, "0");
        device.m_bDraggable = true;
        m_pB = AddTool({device, Row("KT7 Devices", 700, "1")});
        // Without Refresh the rows stay in the order they were added; the model tests show that
        // only Refresh sorts them by key.
        m_list.Refresh();
    }

    // Rebuilds mime data from a recorded drag's format map, so a test can change one format before
    // sending events; the caller owns the result.
    static std::unique_ptr<QMimeData> Mime(const QMap<QString, QByteArray>& data)
    {
        auto mime = std::make_unique<QMimeData>();
        for (auto it = data.begin(); it != data.end(); ++it)
            mime->setData(it.key(), it.value());
        return mime;
    }
    // The data a drag of the named row carries, as the list builds it.
    QMap<QString, QByteArray> DragData(const QString& name)
    {
        // The count is taken first so the expectation proves that exactly one new drag was
        // recorded; if there is none, an empty map is returned instead of calling back() on an
        // empty vector.
        const size_t before = m_list.m_drags.size();
        DragFrom(PointOf(name));
        EXPECT_EQ(m_list.m_drags.size(), before + 1);
        return m_list.m_drags.empty() ? QMap<QString, QByteArray>() : m_list.m_drags.back().data;
    }
    // Qt delivers moves and drops to the widget that accepted the drag's entry.
    void Enter(const QMimeData* mime, Qt::DropActions actions = Qt::CopyAction)
    {
        QDragEnterEvent event(QPoint(20, 20), actions, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_list, &event);
    }
    bool Move(const QMimeData* mime, const QPoint& point, Qt::DropActions actions = Qt::CopyAction)
    {
        // Entering first lets Move be used alone with any mime data.
        Enter(mime, actions);
        QDragMoveEvent event(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_list, &event);
        // The result is whether the list accepted the move at that point, that is, whether it
        // would take a drop there.
        return event.isAccepted();
    }
    void Drop(const QMimeData* mime, const QPoint& point)
    {
        QDropEvent event(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_list, &event);
    }
    // Drags the row onto the target row inside the list, as a user would.
    void DragOnto(const QString& dragged, const QString& target)
    {
        // Stands in for running the drag: if the list refuses the move, IgnoreAction ends the drag
        // as cancelled with no drop; otherwise it paints, drops, and names the list as the target.
        m_list.m_onDrag = [&](QDrag* drag, QObject** to) {
            if (!Move(drag->mimeData(), PointOf(target)))
                return Qt::IgnoreAction;
            // Painting mid-drag lets ReordersByHandUpAndDown read the highlighted target's
            // background while the drag still runs.
            Render();
            Drop(drag->mimeData(), PointOf(target));
            *to = &m_list;
            return Qt::CopyAction;
        };
        DragFrom(PointOf(dragged));
        // Cleared because the lambda holds target by reference, and target no longer exists once
        // this call returns.
        m_list.m_onDrag = nullptr;
    }
    QStringList Keys() const
    {
        QStringList keys;
        // Keys come back in source index order, not display order, so they show the keys the list
        // wrote into each source row.
        for (const CSummaryRowInfo& row : m_pA->m_source.m_rows)
            keys << row.m_strSortKey;
        return keys;
    }

    FakeSummaryTool* m_pA = nullptr;
    FakeSummaryTool* m_pB = nullptr;
};
}

TEST_F(CSummaryListDragTest, ADragCarriesEveryFormatAndBothDropSidesReadThem)
{
    // A3 is user-sortable row 3, so the index and component hint are both "3" and the sortable
    // flag is "true".
    const QMap<QString, QByteArray> data = DragData("A3");
    EXPECT_EQ(data.value("x-zarvo/x-summarysource"), QByteArray("x-zarvo/x-summarysource"));
    EXPECT_EQ(data.value("x-zarvo/x-summarysource-usersortable"), QByteArray("true"));
    EXPECT_EQ(data.value("x-zarvo/x-summarysource-category"), QByteArray("KT7 Channels"));
    EXPECT_EQ(data.value("x-zarvo/x-summarysource-index"), QByteArray("3"));
    EXPECT_EQ(data.value("x-zarvo/x-summarysource-id"), QByteArray::number(Find("A3")->m_nSerial));
    EXPECT_EQ(data.value("x-zarvo/x-component-hint"), QByteArray("3"));
    const QByteArray address = data.value("x-zarvo/x-component");
    // The component address travels as eight little-endian bytes and must read back as the tool's
    // component pointer.
    ASSERT_EQ(address.size(), 8) << "a whole 64-bit address";
    EXPECT_EQ(qFromLittleEndian<quint64>(address.constData()), quint64(quintptr(m_pA->Component())));
    // Exactly seven formats, so any extra format fails here.
    EXPECT_EQ(data.size(), 7);
    // B0 may be dragged but is not user-sortable, so the same format reads "false".
    EXPECT_EQ(DragData("B0").value("x-zarvo/x-summarysource-usersortable"), QByteArray("false"));

    const auto mime = Mime(data);
    QDragEnterEvent enterList(QPoint(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_list, &enterList);
    EXPECT_TRUE(enterList.isAccepted());
    // The move over A1 is accepted only because the list resolves the id back to A3, which is in
    // A1's category.
    EXPECT_TRUE(Move(mime.get(), PointOf("A1"))) << "the list finds the dragged row by its id";

    QWidget window;
    // The same data must also be accepted by a real workspace, both on entry and on drop.
    ZarvoWorkspace workspace(&window);
    workspace.resize(400, 300);
    QDragEnterEvent enterWorkspace(QPoint(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&workspace, &enterWorkspace);
    EXPECT_TRUE(enterWorkspace.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // The drop starts out ignored, so the acceptance checked below can only come from the
    // workspace's handler.
    drop.ignore();
    QApplication::sendEvent(&workspace, &drop);
    EXPECT_TRUE(drop.isAccepted());

    auto other = Mime(data);
    // Changing only the first format's value is enough for the list to refuse the entry.
    other->setData("x-zarvo/x-summarysource", "x-zarvo/x-scangraphwidget");
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, other.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_list, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(CSummaryListDragTest, OnlyDraggableOrSortableRowsStartADrag)
{
    // The calls are cleared so the count below covers only the two drag attempts.
    m_pB->m_source.m_calls.clear();
    // B1 is neither draggable nor sortable, and the next press is on a header; neither may record
    // a drag.
    DragFrom(PointOf("B1"));
    DragFrom(PointOf("#KT7 Devices"));
    EXPECT_TRUE(m_list.m_drags.empty());
    EXPECT_EQ(m_pB->m_source.Calls("GetRowInfo(1)"), 1) << "read afresh when the drag would start";

    Mouse(QEvent::MouseButtonPress, PointOf("B0"));
    // A move of exactly startDragDistance does not start a drag, so the distance has to be
    // exceeded.
    Mouse(QEvent::MouseMove, PointOf("B0") + QPoint(QApplication::startDragDistance(), 0));
    EXPECT_TRUE(m_list.m_drags.empty()) << "not beyond the start distance yet";
    Mouse(QEvent::MouseButtonRelease, PointOf("B0"));

    // The press point (0, 0) stands for no press.
    Mouse(QEvent::MouseButtonPress, QPoint(0, 0));
    // Even a move all the way to B0 starts nothing after a press at (0, 0).
    Mouse(QEvent::MouseMove, PointOf("B0"));
    EXPECT_TRUE(m_list.m_drags.empty());
}

TEST_F(CSummaryListDragTest, ADropOnTheRealWorkspaceOpensTheRowsTool)
{
    QWidget window;
    // The workspace is parented to window, and addSubWindow reparents content, so both are deleted
    // with window.
    auto* workspace = new ZarvoWorkspace(&window);
    QWidget* content = new QWidget;
    QMdiSubWindow* frame = workspace->addSubWindow(content);
    QWidget elsewhere;

    struct Case
    {
        const char* name;
        Qt::DropAction action;
        QObject* target;
        bool opened;
    };
    // The workspace, its viewport, a widget shown in a subwindow and the subwindow frame all count
    // as the workspace, and MoveAction opens the tool too; other widgets, the list itself, no
    // target and IgnoreAction open nothing.
    const Case cases[] = {
        {"the workspace", Qt::CopyAction, workspace, true},
        {"its viewport", Qt::CopyAction, workspace->viewport(), true},
        {"a window on it", Qt::CopyAction, content, true},
        {"a frame on it", Qt::MoveAction, frame, true},
        {"another widget", Qt::CopyAction, &elsewhere, false},
        {"the list", Qt::CopyAction, &m_list, false},
        {"no target", Qt::CopyAction, nullptr, false},
        {"cancelled", Qt::IgnoreAction, workspace, false},
    };
    for (const Case& c : cases) {
        m_pB->m_source.m_calls.clear();
        // Capturing c by reference is enough because each lambda is used only within its own loop
        // iteration.
        m_list.m_onDrag = [&c](QDrag*, QObject** target) {
            *target = c.target;
            return c.action;
        };
        DragFrom(PointOf("B0"));
        EXPECT_EQ(m_pB->m_source.Calls("RowDroppedOnWorkspace(0)"), c.opened ? 1 : 0) << c.name;
    }

    // The row's component went while the drag ran: nothing to open.
    m_list.m_onDrag = [&](QDrag*, QObject** target) {
        // The source is removed from inside the callback, so when the drag returns its row has no
        // component left.
        m_list.RemoveSource(m_pB->Component());
        *target = workspace;
        return Qt::CopyAction;
    };
    m_pB->m_source.m_calls.clear();
    DragFrom(PointOf("B0"));
    // No index is given here, so a call for any row would make this count fail.
    EXPECT_EQ(m_pB->m_source.Calls("RowDroppedOnWorkspace"), 0);
}

TEST_F(CSummaryListDragTest, ReordersByHandUpAndDown)
{
    // A3 dragged up onto A1 lands before A1, and each row's key becomes its new display position
    // in three digits: A0 000, A3 001, A1 002, A2 003, A4 004, listed below in source order.
    DragOnto("A3", "A1");
    EXPECT_EQ(Layout().mid(1, 5), QStringList({"A0", "A3", "A1", "A2", "A4"})) << "dragged up: before the target";
    EXPECT_EQ(Keys(), QStringList({"000", "002", "003", "001", "004"}));
    // Index 1 is A1, the drop target, painted in the highlight colour during the paint inside
    // DragOnto.
    EXPECT_EQ(m_pA->m_source.m_paintBackgrounds.value(1), QColor(216, 128, 128)) << "the target while it ran";

    // A0 dragged down onto A2 lands after A2.
    DragOnto("A0", "A2");
    EXPECT_EQ(Layout().mid(1, 5), QStringList({"A3", "A1", "A2", "A0", "A4"})) << "dragged down: after the target";

    Render();
    // Index 2 is A2, the last target; it paints white once the drag has ended.
    EXPECT_EQ(m_pA->m_source.m_paintBackgrounds.value(2), QColor(Qt::white)) << "no target once it ended";
}

TEST_F(CSummaryListDragTest, RefusesDropsOutsideTheCategoryOnHeadersAndOfUnknownRows)
{
    // These are real recorded drags, so each case alters only what it names.
    const QMap<QString, QByteArray> a2 = DragData("A2");
    const QMap<QString, QByteArray> b0 = DragData("B0");
    // A header's serial is a real serial, but not one of a draggable row.
    const QByteArray header = QByteArray::number(Find("#KT7 Channels")->m_nSerial);
    struct Case
    {
        const char* name;
        QMap<QString, QByteArray> data;
        QString target;
        QByteArray id;   // replaces the dragged id when not null
        Qt::DropActions actions;
    };
    // Every case must leave the move refused and no sort key written: a wrong category, a header
    // or the row itself as target, a non-sortable row, no copy action offered, and ids that are
    // empty, not a number, signed, padded, too long, unknown or a header's.
    const Case cases[] = {
        {"another category", a2, "B1", QByteArray(), Qt::CopyAction},
        {"a header", a2, "#KT7 Channels", QByteArray(), Qt::CopyAction},
        {"itself", a2, "A2", QByteArray(), Qt::CopyAction},
        {"not user-sortable", b0, "B1", QByteArray(), Qt::CopyAction},
        {"no copy offered", a2, "A0", QByteArray(), Qt::MoveAction},
        {"no id", a2, "A0", QByteArray(""), Qt::CopyAction},
        {"letters", a2, "A0", QByteArray("abc"), Qt::CopyAction},
        {"negative", a2, "A0", QByteArray("-3"), Qt::CopyAction},
        {"blank before", a2, "A0", " " + a2.value("x-zarvo/x-summarysource-id"), Qt::CopyAction},
        {"too long", a2, "A0", QByteArray("99999999999999999999"), Qt::CopyAction},
        {"unknown serial", a2, "A0", QByteArray("987654321"), Qt::CopyAction},
        {"a header's serial", a2, "A0", header, Qt::CopyAction},
    };
    for (const Case& c : cases) {
        auto mime = Mime(c.data);
        // A null id keeps the recorded id; QByteArray("") is not null, so it replaces the id with
        // an empty one.
        if (!c.id.isNull())
            mime->setData("x-zarvo/x-summarysource-id", c.id);
        Enter(mime.get(), c.actions);
        QDragMoveEvent event(PointOf(c.target), c.actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_list, &event);
        EXPECT_FALSE(event.isAccepted()) << c.name;
        if (!(c.actions & Qt::CopyAction))
            EXPECT_EQ(event.answerRect(), m_list.rect()) << c.name;
        // The list is sent a drop even after the move was refused, and it must still not reorder
        // anything.
        Drop(mime.get(), PointOf(c.target));
        EXPECT_EQ(m_pA->m_source.Calls("SetUserSortKey"), 0) << c.name;
    }
    EXPECT_EQ(Layout().mid(1, 5), QStringList({"A0", "A1", "A2", "A3", "A4"}));
}
