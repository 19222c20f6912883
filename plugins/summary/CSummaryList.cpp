/*
 * A framed list widget that shows the rows of summary sources grouped under category headers, with
 * its own scrolling, selection, keyboard control, drag and drop, flyout handles and report pages.
 * m_rows is one flat vector in display order: each header is followed by the source rows of its
 * category until the next header, and headers are kept in category order. Every geometry question
 * (RowRect, HitTest, painting, Extent) walks that vector summing RowHeight from y = 2 minus the
 * vertical scroll, so a collapsed or hidden row takes no space anywhere. Each source in m_sources
 * holds one reference taken in AddSource and given back in RemoveSource or the destructor. After a
 * drag, which runs a nested event loop, the dragged row is found again by its m_nSerial rather
 * than by pointer.
 */
#include "CSummaryList.h"

#include "ISummarySource.h"
#include "IZarvoComponent.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>
#include <QtEndian>

#include <algorithm>

// The flyout pictures live in the plug-in library, the header arrows in the
// framework's; static libraries register their resources themselves (outside
// any namespace).
static void InitSummaryResources()
{
    // The lambda runs once, on the first call from either the constructor or HeaderArrow, because
    // C++ runs a function-local static's initializer only once; later calls do nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(Summary);
        Q_INIT_RESOURCE(ListHeaderArrows);
        return true;
    }();
    Q_UNUSED(done);
}

// These MIME type names key the entries StartDrag puts in a drag; dragEnterEvent accepts a drag
// only if its SummarySourceType entry holds this same name.
const QString CSummaryList::SummarySourceType = QStringLiteral("x-zarvo/x-summarysource");
const QString CSummaryList::UserSortableType = QStringLiteral("x-zarvo/x-summarysource-usersortable");
const QString CSummaryList::CategoryType = QStringLiteral("x-zarvo/x-summarysource-category");
const QString CSummaryList::IndexType = QStringLiteral("x-zarvo/x-summarysource-index");
const QString CSummaryList::IdType = QStringLiteral("x-zarvo/x-summarysource-id");
const QString CSummaryList::ComponentType = QStringLiteral("x-zarvo/x-component");
const QString CSummaryList::ComponentHintType = QStringLiteral("x-zarvo/x-component-hint");

namespace
{
// Backgrounds of the selected row and of the row under a drag, followed by the header outline
// colours for live and design mode.
const QColor SelectedColour(254, 255, 222);
const QColor DropTargetColour(216, 128, 128);
const QColor LiveFrameColour(123, 132, 165);
const QColor DesignFrameColour(140, 147, 173);
// Pixels between a row's left edge and the origin its source paints from.
constexpr int ContentIndent = 13;
// The rightmost pixels of a row that count as its flyout handle.
constexpr int HandleHitWidth = 9;
constexpr int GradientLines = 19;

// Both images load once, on the first call; the up arrow marks an expanded header.
const QImage& HeaderArrow(bool expanded)
{
    InitSummaryResources();
    static const QImage up(QStringLiteral(":/Images/Resources/list_header_arrow_up.png"));
    static const QImage down(QStringLiteral(":/Images/Resources/list_header_arrow_down.png"));
    return expanded ? up : down;
}

QImage FlyoutImage(const char* name)
{
    return QImage(QStringLiteral(":/Images/Resources/flyout_%1.png").arg(QLatin1String(name)));
}

// A closed one-pixel outline through both corners (inclusive).
void DrawOutline(QPainter* painter, const QPoint& topLeft, const QPoint& bottomRight)
{
    painter->drawLine(topLeft.x(), topLeft.y(), bottomRight.x(), topLeft.y());
    painter->drawLine(bottomRight.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
    painter->drawLine(bottomRight.x(), bottomRight.y(), topLeft.x(), bottomRight.y());
    painter->drawLine(topLeft.x(), bottomRight.y(), topLeft.x(), topLeft.y());
}

// The component's address as the drag carries it: 8 bytes, little-endian.
QByteArray AddressBytes(const void* address)
{
    // The pointer is widened to 64 bits and put in little-endian order, so the drag always carries
    // 8 bytes in the same order whatever the platform's pointer size.
    const quint64 value = qToLittleEndian(quint64(reinterpret_cast<quintptr>(address)));
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// A serial as the drag carries it: decimal digits only.
int ParseSerial(const QByteArray& text)
{
    // Up to 9 digits always fit in an int (at most 999999999), so toInt cannot overflow; empty
    // text, longer text or any non-digit, signs included, gives 0, which FindRow treats as no row.
    // E.g. "0042" gives 42 and "-3" gives 0.
    if (text.isEmpty() || text.size() > 9)
        return 0;
    for (char c : text)
        if (c < '0' || c > '9')
            return 0;
    return text.toInt();
}

// Walks from the drop target up its parent chain by class name; a null target gives false.
bool IsWorkspace(QObject* target)
{
    // Qt reports the widget under the drop: the workspace's viewport or a window on it.
    for (QObject* object = target; object; object = object->parent())
        if (object->inherits("ZarvoWorkspace"))
            return true;
    return false;
}

void TakeOver(CSummaryRow* row, const CSummaryRowInfo& info)
{
    // Copies only what the source describes; selection, expansion, kind, source and row id stay as
    // the list set them. m_strCategory is copied too, but the row stays in the header run it was
    // filed under.
    row->m_nVisible = info.m_bVisible ? 1 : 0;
    row->m_strCategory = info.m_strCategory;
    row->m_nCategoryOrder = info.m_nCategoryOrder;
    row->m_strSortKey = info.m_strSortKey;
    row->m_nHeight = info.m_nHeight;
    row->m_nWidth = info.m_nWidth;
    row->m_imgIcon = info.m_imgIcon;
    row->m_imgStatus = info.m_imgStatus;
    row->m_bUserSortable = info.m_bUserSortable;
    row->m_nFlyoutState = info.m_nFlyoutState;
}
}

// Both scroll bars are child widgets placed by LayoutScrollBars and hidden until it finds them
// needed; any change of their values repaints the list.
CSummaryList::CSummaryList(QWidget* parent)
    : QFrame(parent)
    , m_listFont(QStringLiteral("Tahoma"), 10)
    , m_headingFont(QStringLiteral("Tahoma"), 8)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    m_pHorizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_pVerticalBar = new QScrollBar(Qt::Vertical, this);
    m_pHorizontalBar->hide();
    m_pVerticalBar->hide();
    connect(m_pHorizontalBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_pVerticalBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));

    InitSummaryResources();
    m_flyoutCap = FlyoutImage("cap");
    m_flyoutCorner = FlyoutImage("corner");
    m_flyoutFill = FlyoutImage("fill");
    m_flyoutGrip = FlyoutImage("grip");
    m_flyoutLeft = FlyoutImage("left");
    m_flyoutRight = FlyoutImage("right");
    m_flyoutBase = FlyoutImage("base");
    // The corner image's size sets the flyout strip: its height is added to a row's height and its
    // width is the handle column kept at the row's right.
    m_nFlyoutWidth = m_flyoutCorner.width();
    m_nFlyoutHeight = m_flyoutCorner.height();

    // Built for m_bLive's initial value; SetLive rebuilds it.
    BuildGradient();
}

CSummaryList::~CSummaryList()
{
    // Gives back the reference each source took in AddSource; rows are owned by the list and
    // deleted with it.
    for (ISummarySource* source : std::as_const(m_sources))
        --source->m_nRefCount;
    qDeleteAll(m_rows);
}

// ---- Sources and rows ----------------------------------------------------

void CSummaryList::AddSource(IZarvoComponent* component)
{
    // Connect hands back one reference, so when the result is not a summary source, or that source
    // is already listed, the reference is returned at once and nothing else changes.
    if (!component || !component->SupportsInterface(IID_ISummarySource, 1))
        return;
    IZarvoInterface* object = component->Connect(nullptr, IID_ISummarySource, QString());
    auto* source = dynamic_cast<ISummarySource*>(object);
    if (!source) {
        if (object)
            --object->m_nRefCount;
        return;
    }
    if (m_sources.contains(source)) {
        --source->m_nRefCount;
        return;
    }
    m_sources.append(source);

    // Each of the source's rows is filed under the header whose category text matches, creating
    // that header when none does.
    const int count = source->GetRowCount();
    for (int id = 0; id < count; ++id) {
        const CSummaryRowInfo info = source->GetRowInfo(id);
        int headerIndex = -1;
        for (int i = 0; i < m_rows.size() && headerIndex < 0; ++i)
            if (m_rows.at(i)->IsHeader() && m_rows.at(i)->m_strCategory == info.m_strCategory)
                headerIndex = i;
        if (headerIndex < 0) {
            auto* header = new CSummaryRow;
            header->m_nKind = CSummaryRow::Header;
            header->m_strCategory = info.m_strCategory;
            header->m_nCategoryOrder = info.m_nCategoryOrder;
            header->m_nHeight = CSummaryRow::HeaderBandHeight;
            // Text width plus 24, matching the header text's start 25 pixels in, after the arrow.
            header->m_nWidth = QFontMetrics(m_listFont).horizontalAdvance(info.m_strCategory) + 24;
            // A new header goes before the first header with a greater category order, or last; an
            // equal order goes after the existing one. E.g. with headers of orders 1 and 3, a new
            // order 2 header takes the index of the order 3 one.
            headerIndex = m_rows.size();
            for (int i = 0; i < m_rows.size(); ++i) {
                if (m_rows.at(i)->IsHeader() && m_rows.at(i)->m_nCategoryOrder > info.m_nCategoryOrder) {
                    headerIndex = i;
                    break;
                }
            }
            m_rows.insert(headerIndex, header);
        }

        auto* row = new CSummaryRow;
        row->m_nKind = CSummaryRow::SourceRow;
        row->m_pSource = source;
        row->m_nRowId = id;
        TakeOver(row, info);
        // A new row takes its header's expansion so RowHeight treats it like its neighbours; it
        // goes to the end of its header's run, so a source's rows keep their id order.
        row->m_bExpanded = m_rows.at(headerIndex)->m_bExpanded;
        int at = headerIndex + 1;
        while (at < m_rows.size() && !m_rows.at(at)->IsHeader())
            ++at;
        m_rows.insert(at, row);
        // Each row copies its columns into its header, so the last row filed in a category decides
        // that header's headings.
        CopyColumns(row);
    }
    LayoutScrollBars();
    update();
}

void CSummaryList::RemoveSource(IZarvoComponent* component)
{
    bool removed = false;
    // Walked backwards so removeAt skips nothing; every listed source of this component goes, with
    // all its rows and the reference it held.
    for (int s = m_sources.size() - 1; s >= 0; --s) {
        ISummarySource* source = m_sources.at(s);
        if (source->GetComponent() != component)
            continue;
        for (int i = m_rows.size() - 1; i >= 0; --i) {
            if (m_rows.at(i)->m_pSource == source) {
                delete m_rows.at(i);
                m_rows.remove(i);
            }
        }
        --source->m_nRefCount;
        m_sources.removeAt(s);
        removed = true;
    }
    if (!removed)
        return;
    // A header without rows goes; one with only hidden rows stays.
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        // Walking backwards removes runs of empty headers in one pass: with [H1, H2] at the end,
        // H2 goes first and then H1 is last too.
        const bool last = i + 1 == m_rows.size() || m_rows.at(i + 1)->IsHeader();
        if (m_rows.at(i)->IsHeader() && last) {
            delete m_rows.at(i);
            m_rows.remove(i);
        }
    }
    LayoutScrollBars();
    update();
}

void CSummaryList::Refresh()
{
    // Every source row is read again and its columns copied; headers keep their order, and only
    // rows inside each header's run are sorted again.
    for (CSummaryRow* row : std::as_const(m_rows)) {
        if (row->IsHeader())
            continue;
        // A changed category text does not move the row to another header.
        TakeOver(row, row->m_pSource->GetRowInfo(row->m_nRowId));
        CopyColumns(row);
    }
    SortCategories();
    LayoutScrollBars();
    update();
}

void CSummaryList::CopyColumns(CSummaryRow* row)
{
    // Only the first header with the row's category text is updated; when the row's category text
    // matches no header, nothing changes.
    for (CSummaryRow* header : std::as_const(m_rows)) {
        if (header->IsHeader() && header->m_strCategory == row->m_strCategory) {
            QStringList headings;
            QVector<int> headingX;
            QVector<int> separatorX;
            row->m_pSource->GetColumnTexts(row->m_nRowId, &headings, &headingX, &separatorX);
            header->m_headings = headings;
            header->m_headingX = headingX;
            header->m_separatorX = separatorX;
            return;
        }
    }
}

void CSummaryList::SortCategories()
{
    // Each run of consecutive source rows, the rows under one header, is sorted by sort key on its
    // own; stable_sort keeps equal keys in their current order, and no row crosses a header.
    auto runStart = m_rows.begin();
    while (runStart != m_rows.end()) {
        if ((*runStart)->IsHeader()) {
            ++runStart;
            continue;
        }
        auto runEnd = std::find_if(runStart, m_rows.end(), [](const CSummaryRow* row) { return row->IsHeader(); });
        std::stable_sort(runStart, runEnd, [](const CSummaryRow* a, const CSummaryRow* b) {
            return a->m_strSortKey < b->m_strSortKey;
        });
        runStart = runEnd;
    }
}

void CSummaryList::SetLive(bool live)
{
    m_bLive = live;
    BuildGradient();
    update();
}

void CSummaryList::BuildGradient()
{
    static const QColor design[] = {{241, 241, 241}, {241, 241, 241}, {236, 236, 236}, {231, 231, 231},
                                    {225, 225, 225}, {220, 220, 220}, {215, 215, 215}, {211, 211, 211},
                                    {207, 207, 207}, {204, 204, 204}, {201, 201, 201}};
    static const QColor live[] = {{230, 236, 250}, {221, 230, 248}, {213, 224, 246}, {204, 217, 244},
                                  {195, 211, 242}, {187, 205, 241}, {180, 200, 239}, {174, 195, 238},
                                  {170, 192, 237}, {170, 192, 237}, {170, 192, 237}};
    // Both tables hold 11 colours, so design's count serves for either.
    const QColor* colours = m_bLive ? live : design;
    m_gradient = QVector<QColor>(colours, colours + std::size(design));
}

// ---- Geometry ------------------------------------------------------------

int CSummaryList::RowHeight(const CSummaryRow* row) const
{
    // A header always shows its band, and the taller height only when expanded with headings. A
    // source row takes no space while collapsed or hidden; otherwise its height (never below 0)
    // plus the flyout strip when it has one, e.g. 20 + 12 = 32 for a strip 12 pixels high.
    if (row->IsHeader())
        return !row->m_headings.isEmpty() && row->m_bExpanded ? CSummaryRow::HeaderWithHeadingsHeight
                                                              : CSummaryRow::HeaderBandHeight;
    if (!row->m_bExpanded || !row->m_nVisible)
        return 0;
    return std::max(row->m_nHeight, 0) + (row->m_nFlyoutState != 0 ? m_nFlyoutHeight : 0);
}

QSize CSummaryList::Extent() const
{
    // Widest row plus 30 by the sum of all row heights; scroll ranges and row widths are measured
    // against this.
    int width = 0;
    int height = 0;
    for (const CSummaryRow* row : m_rows) {
        width = std::max(width, row->m_nWidth);
        height += RowHeight(row);
    }
    return QSize(width + 30, height);
}

QRect CSummaryList::Viewport() const
{
    const int thickness = m_pHorizontalBar->sizeHint().height();
    // Inside the two-pixel frame, both corners inclusive, then shortened by the thickness of each
    // visible bar; the horizontal bar's hint height serves as thickness for both.
    QRect viewport(QPoint(2, 2), QPoint(width() - 3, height() - 3));
    if (!m_pVerticalBar->isHidden())
        viewport.setRight(viewport.right() - thickness);
    if (!m_pHorizontalBar->isHidden())
        viewport.setBottom(viewport.bottom() - thickness);
    return viewport;
}

void CSummaryList::LayoutScrollBars()
{
    const int w = width();
    const int h = height();
    const int t = m_pHorizontalBar->sizeHint().height();
    const QSize extent = Extent();
    const int ew = extent.width();
    const int eh = extent.height();

    // Each bar shown takes room from the other direction, so each need is checked once more with
    // the other bar's thickness. E.g. w 200, h 100, t 16, extent 210 by 90: the horizontal bar is
    // needed (210 > 196), leaving 80 for 90 so the vertical one is too, and the horizontal maximum
    // is 210 - 200 + 3 + 16 = 29.
    bool needH = ew > w - 4;
    bool needV = eh > h - 4;
    if (needH && eh > h - t - 4)
        needV = true;
    if (needV && ew > w - t - 4)
        needH = true;

    const auto place = [](QScrollBar* bar, bool shown, const QRect& geometry, int maximum, int pageStep) {
        // A bar not needed is hidden and set back to 0, so the content is no longer offset in that
        // direction; a shown one scrolls up to its maximum with a page of the whole widget's size.
        if (!shown) {
            bar->hide();
            bar->setValue(0);
            return;
        }
        bar->setGeometry(geometry);
        bar->setRange(0, std::max(maximum, 0));
        bar->setPageStep(pageStep);
        bar->show();
    };
    place(m_pHorizontalBar, needH, QRect(2, h - t - 2, needV ? w - t - 4 : w - 4, t), ew - w + 3 + (needV ? t : 0), w);
    place(m_pVerticalBar, needV, QRect(w - t - 2, 2, t, needH ? h - t - 4 : h - 4), eh - h + 3 + (needH ? t : 0), h);
}

QRect CSummaryList::RowRect(const CSummaryRow* row) const
{
    const QRect viewport = Viewport();
    // Rows are as wide as the wider of the extent and the viewport. A hidden or collapsed row, or
    // one not in the list, gives an empty rect.
    const int rowWidth = std::max(Extent().width(), viewport.width());
    int y = 2 - m_pVerticalBar->value();
    for (const CSummaryRow* other : m_rows) {
        const int height = RowHeight(other);
        if (other == row)
            return height > 0 ? QRect(2 - m_pHorizontalBar->value(), y, rowWidth, height) : QRect();
        y += height;
    }
    return QRect();
}

CSummaryRow* CSummaryList::HitTest(const QPoint& point) const
{
    // The horizontal scroll does not matter: rows span the whole viewport.
    if (point.x() < 2 || point.x() > Viewport().right())
        return nullptr;
    // Rows are walked top down from the scrolled start; once the running bottom passes the point
    // no later row can hold it, so the walk stops. Headers can be returned too.
    int y = 2 - m_pVerticalBar->value();
    for (CSummaryRow* row : m_rows) {
        const int height = RowHeight(row);
        if (height > 0 && point.y() >= y && point.y() < y + height)
            return row;
        y += height;
        if (y > point.y())
            return nullptr;
    }
    return nullptr;
}

CSummaryRow* CSummaryList::FindRow(int serial) const
{
    // Serials of 0 or below never match, so 0 serves as no row for m_nDropTarget and for a drag
    // whose serial fails to parse.
    if (serial <= 0)
        return nullptr;
    for (CSummaryRow* row : m_rows)
        if (row->m_nSerial == serial)
            return row;
    return nullptr;
}

bool CSummaryList::OnFlyoutHandle(const CSummaryRow* row, const QPoint& point) const
{
    // The handle is the viewport's rightmost HandleHitWidth pixels whatever the horizontal scroll:
    // with the viewport's right edge at 300, x from 292 to 300.
    return row->m_nFlyoutState != 0 && point.x() > Viewport().right() - HandleHitWidth;
}

void CSummaryList::ScrollIntoView(const CSummaryRow* row)
{
    // Vertical only. A row above the top scrolls so its top meets the viewport's, one below the
    // bottom so its bottom does; e.g. a top at -10 lowers the value by 12. The bar keeps the value
    // within its range.
    const QRect rect = RowRect(row);
    if (rect.isEmpty())
        return;
    const QRect viewport = Viewport();
    if (rect.top() < 2)
        m_pVerticalBar->setValue(m_pVerticalBar->value() - (2 - rect.top()));
    else if (rect.bottom() > viewport.bottom())
        m_pVerticalBar->setValue(m_pVerticalBar->value() + rect.bottom() - viewport.bottom());
}

// ---- Selection and categories --------------------------------------------

void CSummaryList::ClearSelection()
{
    // Every source row's source is told, not only the rows marked selected.
    for (CSummaryRow* row : std::as_const(m_rows)) {
        row->m_bSelected = false;
        if (!row->IsHeader())
            row->m_pSource->SetSelected(row->m_nRowId, false);
    }
}

void CSummaryList::Select(CSummaryRow* row, bool tellSource)
{
    // With tellSource false only the list's mark changes; focusInEvent uses this to show a focused
    // row without selecting it in its source.
    row->m_bSelected = true;
    if (tellSource && !row->IsHeader())
        row->m_pSource->SetSelected(row->m_nRowId, true);
}

CSummaryRow* CSummaryList::SelectedRow() const
{
    for (CSummaryRow* row : m_rows)
        if (row->m_bSelected)
            return row;
    return nullptr;
}

void CSummaryList::SetExpanded(int headerIndex, bool expanded)
{
    if (headerIndex < 0)
        return;
    // Rows carry their own copy of the header's flag, since RowHeight looks at the row alone; a -1
    // index from a failed indexOf is ignored.
    m_rows.at(headerIndex)->m_bExpanded = expanded;
    for (int i = headerIndex + 1; i < m_rows.size() && !m_rows.at(i)->IsHeader(); ++i)
        m_rows.at(i)->m_bExpanded = expanded;
    LayoutScrollBars();
}

void CSummaryList::SelectNeighbour(int step)
{
    const int count = m_rows.size();
    const int from = m_rows.indexOf(SelectedRow());
    if (from < 0)
        return;
    // Steps wrap around the list, e.g. with 5 rows from index 0 and step -1: ((0 - 1) % 5 + 5) % 5
    // = 4. Headers always qualify and zero-height rows are skipped; after count steps the walk is
    // back at the selected row itself.
    for (int k = 1; k <= count; ++k) {
        CSummaryRow* row = m_rows.at(((from + step * k) % count + count) % count);
        if (row->IsHeader() || RowHeight(row) > 0) {
            ClearSelection();
            Select(row);
            ScrollIntoView(row);
            update();
            return;
        }
    }
}

// ---- Mouse, wheel, keys and focus ----------------------------------------

void CSummaryList::HandlePress(QMouseEvent* event)
{
    // The press point is kept even when no row is hit, for mouseMoveEvent's drag test. A press on
    // a flyout handle only selects and marks the press, the click going to the source on release;
    // a press on a header toggles it.
    setFocus(Qt::MouseFocusReason);
    m_pressPoint = event->position().toPoint();
    CSummaryRow* row = HitTest(m_pressPoint);
    if (!row)
        return;
    ClearSelection();
    Select(row);
    if (OnFlyoutHandle(row, m_pressPoint))
        m_bPressOnHandle = true;
    else if (row->IsHeader())
        SetExpanded(m_rows.indexOf(row), !row->m_bExpanded);
    update();
}

void CSummaryList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        HandlePress(event);
    } else if (event->button() == Qt::RightButton) {
        CSummaryRow* row = HitTest(event->position().toPoint());
        if (!row || row->IsHeader())
            return;
        ClearSelection();
        Select(row);
        update();
        // The source's menu may remove the row: nothing of it is used after.
        const QPoint global = event->globalPosition().toPoint();
        row->m_pSource->MousePress(row->m_nRowId, &global);
    }
}

void CSummaryList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Clearing the press point ends any drag from this press. The click reaches the source only
    // when the press was on a handle, the release is on a handle too and the row there is the
    // selected one.
    m_pressPoint = QPoint();
    const bool onHandle = m_bPressOnHandle;
    m_bPressOnHandle = false;
    if (!onHandle)
        return;
    const QPoint point = event->position().toPoint();
    CSummaryRow* row = HitTest(point);
    if (row && row->m_bSelected && !row->IsHeader() && OnFlyoutHandle(row, point))
        row->m_pSource->RowClicked(row->m_nRowId);
}

void CSummaryList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second press is handled like a first one, then the row under it is acted on: a header
    // toggles, a handle clicks and any other row is double-clicked in its source.
    HandlePress(event);
    const QPoint point = event->position().toPoint();
    CSummaryRow* row = HitTest(point);
    if (!row)
        return;
    if (row->IsHeader()) {
        SetExpanded(m_rows.indexOf(row), !row->m_bExpanded);
        update();
    } else if (OnFlyoutHandle(row, point)) {
        row->m_pSource->RowClicked(row->m_nRowId);
    } else {
        row->m_pSource->RowDoubleClicked(row->m_nRowId);
    }
}

void CSummaryList::mouseMoveEvent(QMouseEvent* event)
{
    // A null press point means there is no press to drag from; a drag starts once the pointer has
    // moved more than the platform's drag distance, measured as x plus y distance.
    if (!(event->buttons() & Qt::LeftButton) || m_pressPoint.isNull())
        return;
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() > QApplication::startDragDistance())
        StartDrag(m_pressPoint);
}

void CSummaryList::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // Vertical wheel movement wins over horizontal, and Ctrl sends it to the horizontal bar.
    // angleDelta counts eighths of a degree, so one 120 notch scrolls 20 pixels; values below 0
    // are held at 0 and the bar limits the top.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    QScrollBar* bar = event->modifiers() & Qt::ControlModifier ? m_pHorizontalBar : m_pVerticalBar;
    bar->setValue(std::max(bar->value() - delta / 6, 0));
    LayoutScrollBars();
    update();
    event->accept();
}

void CSummaryList::keyPressEvent(QKeyEvent* event)
{
    CSummaryRow* selected = SelectedRow();
    // With nothing selected the first key only selects the first row, telling its source, and is
    // used up; an empty list passes the key on.
    if (!selected) {
        if (m_rows.isEmpty()) {
            QFrame::keyPressEvent(event);
            return;
        }
        Select(m_rows.first());
        update();
        return;
    }
    const int index = m_rows.indexOf(selected);
    if (event->matches(QKeySequence::Delete)) {
        // The source may remove the row: nothing of it is used after.
        if (!selected->IsHeader())
            selected->m_pSource->RemoveRow(selected->m_nRowId);
        return;
    }
    // Return acts like a double-click on source rows and toggles headers; Left collapses and Right
    // expands a header and do nothing on source rows; Up and Down move the selection with
    // wrap-around.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected->IsHeader()) {
            SetExpanded(index, !selected->m_bExpanded);
            update();
        } else {
            selected->m_pSource->RowDoubleClicked(selected->m_nRowId);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (selected->IsHeader()) {
            SetExpanded(index, event->key() == Qt::Key_Right);
            update();
        }
        break;
    case Qt::Key_Up:
        SelectNeighbour(-1);
        break;
    case Qt::Key_Down:
        SelectNeighbour(1);
        break;
    default:
        QFrame::keyPressEvent(event);
        break;
    }
}

void CSummaryList::focusInEvent(QFocusEvent* event)
{
    // Gives the focus frame a row to show without changing any source's selection.
    if (!SelectedRow() && !m_rows.isEmpty())
        Select(m_rows.first(), false);
    update();
    QFrame::focusInEvent(event);
}

void CSummaryList::focusOutEvent(QFocusEvent* event)
{
    update();
    QFrame::focusOutEvent(event);
}

void CSummaryList::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Handles are cached per size and the viewport's width is theirs.
    if (event->size().width() != event->oldSize().width())
        m_flyoutCache.clear();
    LayoutScrollBars();
}

// ---- Dragging and dropping -----------------------------------------------

Qt::DropAction CSummaryList::ExecDrag(QDrag* drag, QObject** target)
{
    // exec blocks in its own event loop until the drop or cancel; the object it ended on is passed
    // back through target.
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    *target = drag->target();
    return action;
}

void CSummaryList::StartDrag(const QPoint& pressPoint)
{
    CSummaryRow* row = HitTest(pressPoint);
    if (!row || row->IsHeader())
        return;
    // Source, id and serial are copied before the drag runs, since the nested event loop in exec
    // may change or delete rows. Only rows their source reports as draggable or user-sortable
    // start a drag.
    ISummarySource* source = row->m_pSource;
    const int rowId = row->m_nRowId;
    const int serial = row->m_nSerial;
    const CSummaryRowInfo info = source->GetRowInfo(rowId);
    if (!info.m_bDraggable && !info.m_bUserSortable)
        return;

    auto* data = new QMimeData;
    data->setData(SummarySourceType, SummarySourceType.toLatin1());
    data->setData(UserSortableType, info.m_bUserSortable ? "true" : "false");
    data->setData(CategoryType, info.m_strCategory.toLatin1());
    // IndexType and ComponentHintType both carry the row id; IdType carries the serial that
    // DraggedRow uses to find the row again.
    data->setData(IndexType, QByteArray::number(rowId));
    data->setData(IdType, QByteArray::number(serial));
    // Meaningful only inside this process, and only compared with live components.
    data->setData(ComponentType, AddressBytes(source->GetComponent()));
    data->setData(ComponentHintType, QByteArray::number(rowId));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);

    m_pressPoint = QPoint();
    // self becomes null if the list itself is destroyed during exec, and then no member may be
    // touched.
    QPointer<CSummaryList> self(this);
    m_bDragging = true;
    QObject* target = nullptr;
    const Qt::DropAction action = ExecDrag(drag, &target);
    drag->deleteLater();
    if (!self)
        return;
    m_bDragging = false;
    m_nDropTarget = 0;
    update();
    // Only a completed drop on the workspace, or a widget within it, reaches the source, and only
    // when a row with the same serial still belongs to the same source.
    if (action == Qt::IgnoreAction || !IsWorkspace(target))
        return;
    // The row's component may have gone while the drag ran.
    CSummaryRow* dragged = FindRow(serial);
    if (dragged && dragged->m_pSource == source)
        source->RowDroppedOnWorkspace(rowId);
}

CSummaryRow* CSummaryList::DraggedRow(const QMimeData* data) const
{
    // A missing or malformed id parses to 0 and finds no row.
    return data ? FindRow(ParseSerial(data->data(IdType))) : nullptr;
}

void CSummaryList::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying the marker is let in; whether it may drop on a given row is decided in
    // dragMoveEvent.
    if (QString::fromLatin1(event->mimeData()->data(SummarySourceType)) == SummarySourceType)
        event->accept();
    else
        event->ignore();
}

namespace
{
bool DropAllowed(const CSummaryRow* dragged, const CSummaryRow* target)
{
    // A reorder needs two different source rows with the same category text, and the dragged one
    // must be user-sortable.
    return dragged && target && !dragged->IsHeader() && !target->IsHeader() && target != dragged
           && dragged->m_bUserSortable && dragged->m_strCategory == target->m_strCategory;
}
}

void CSummaryList::dragMoveEvent(QDragMoveEvent* event)
{
    int target = 0;
    if (!(event->possibleActions() & Qt::CopyAction)) {
        // Without a copy action the drag is ignored for the whole widget's rect, and no row is
        // highlighted.
        event->ignore(rect());
    } else {
        CSummaryRow* row = HitTest(event->position().toPoint());
        if (DropAllowed(DraggedRow(event->mimeData()), row)) {
            event->accept();
            target = row->m_nSerial;
        } else {
            event->ignore();
        }
    }
    // m_nDropTarget holds the serial of the highlighted row, 0 for none; a repaint happens only
    // when it changes.
    if (target != m_nDropTarget) {
        m_nDropTarget = target;
        update();
    }
}

void CSummaryList::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (m_nDropTarget != 0) {
        m_nDropTarget = 0;
        update();
    }
    QFrame::dragLeaveEvent(event);
}

void CSummaryList::dropEvent(QDropEvent* event)
{
    // The target is the row remembered by the last dragMoveEvent, not the drop position; the drop
    // is accepted either way and reorders only when DropAllowed still holds.
    CSummaryRow* dragged = DraggedRow(event->mimeData());
    CSummaryRow* target = FindRow(m_nDropTarget);
    m_nDropTarget = 0;
    event->accept();
    if (DropAllowed(dragged, target))
        Reorder(dragged, target);
    update();
}

void CSummaryList::Reorder(CSummaryRow* dragged, CSummaryRow* target)
{
    bool hasHeader = false;
    for (const CSummaryRow* row : std::as_const(m_rows))
        hasHeader |= row->IsHeader() && row->m_strCategory == dragged->m_strCategory;
    // Without a header of the dragged row's category nothing is renumbered.
    if (!hasHeader)
        return;
    const bool up = m_rows.indexOf(target) < m_rows.indexOf(dragged);
    // Keys are given in display order with the dragged row moved next to the
    // target: before it when it came from below, after it when from above.
    const QString category = dragged->m_strCategory;
    const QVector<CSummaryRow*> rows = m_rows;
    int i = 0;
    // Keys are three-digit, zero-padded numbers from 000. E.g. rows a, b, c, d with d dropped on b
    // from below: a 000, d 001, b 002, c 003; a dropped on c from above gives b 000, c 001, a 002,
    // d 003.
    auto give = [&i](CSummaryRow* row) {
        row->m_pSource->SetUserSortKey(row->m_nRowId, QStringLiteral("%1").arg(i++, 3, 10, QLatin1Char('0')));
    };
    for (CSummaryRow* row : rows) {
        if (row->IsHeader() || row->m_strCategory != category)
            continue;
        if (row == target && up)
            give(dragged);
        if (row != dragged)
            give(row);
        if (row == target && !up)
            give(dragged);
    }
    // Refresh reads the new keys back and sorts each category by them.
    Refresh();
}

// ---- Painting ------------------------------------------------------------

void CSummaryList::DrawFocusFrame(QPainter* painter, const QRect& rect)
{
    // The style draws its own focus rectangle against the palette's base colour.
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect;
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, painter, this);
}

void CSummaryList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect viewport = Viewport();
    // Rows paint in list order from the scrolled start: zero-height rows are skipped, rows wholly
    // above the viewport only advance y, and the walk ends at the first row starting below it. Any
    // viewport area left below the last row is filled white.
    painter.setClipRect(viewport);

    const int rowWidth = std::max(Extent().width(), viewport.width());
    const int left = 2 - m_pHorizontalBar->value();
    int y = 2 - m_pVerticalBar->value();
    for (const CSummaryRow* row : std::as_const(m_rows)) {
        const int height = RowHeight(row);
        if (height == 0)
            continue;
        if (y + height <= viewport.top()) {
            y += height;
            continue;
        }
        if (y > viewport.bottom())
            break;
        const QRect rect(left, y, rowWidth, height);
        if (row->IsHeader())
            PaintHeader(&painter, row, rect, viewport);
        else
            PaintSourceRow(&painter, row, rect, viewport);
        y += height;
    }
    if (y <= viewport.bottom())
        painter.fillRect(QRect(QPoint(viewport.left(), std::max(y, viewport.top())), viewport.bottomRight()),
                         Qt::white);
}

void CSummaryList::PaintHeader(QPainter* painter, const CSummaryRow* row, const QRect& rect, const QRect& viewport)
{
    // The band is white with 19 gradient lines starting 2 pixels down, outlined from (left + 1,
    // top + 1) to (right - 2, top + 20).
    const QRect band(rect.left(), rect.top(), rect.width(), CSummaryRow::HeaderBandHeight);
    painter->fillRect(band, Qt::white);
    for (int i = 0; i < GradientLines; ++i) {
        painter->setPen(m_gradient.at(std::min(i, int(m_gradient.size()) - 1)));
        const int y = band.top() + 2 + i;
        painter->drawLine(band.left() + 2, y, band.right() - 2, y);
    }
    painter->setPen(m_bLive ? LiveFrameColour : DesignFrameColour);
    DrawOutline(painter, QPoint(band.left() + 1, band.top() + 1), QPoint(band.right() - 2, band.top() + 20));
    painter->setPen(Qt::black);

    // Arrow and category text are clipped to inside the outline; the clip goes back to the
    // viewport before the focus frame.
    painter->setClipRect(QRect(QPoint(band.left() + 2, band.top() + 2), QPoint(band.right() - 3, band.top() + 19))
                         & viewport);
    painter->drawImage(band.left() + 5, band.top() + 5, HeaderArrow(row->m_bExpanded));
    painter->setFont(m_listFont);
    painter->drawText(QRect(QPoint(band.left() + 25, band.top()), band.bottomRight()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row->m_strCategory);
    painter->setClipRect(viewport);
    if (row->m_bSelected && hasFocus())
        DrawFocusFrame(painter, band.adjusted(3, 3, -3, -3));

    // The area below the band, where headings go when shown, is filled white.
    const QRect rest(QPoint(rect.left(), band.bottom() + 1), rect.bottomRight());
    if (!rest.isEmpty())
        painter->fillRect(rest, Qt::white);
    if (row->m_headings.isEmpty() || !row->m_bExpanded)
        return;
    painter->setFont(m_headingFont);
    // Headings sit on the baseline one pixel above the row's bottom, each at its x offset from
    // ContentIndent, the origin rows are painted from, so headings line up with the rows' columns.
    const int baseline = rect.bottom() - 1;
    // Only as many headings as both lists cover are drawn.
    const int headings = std::min(int(row->m_headings.size()), int(row->m_headingX.size()));
    for (int k = 0; k < headings; ++k)
        painter->drawText(band.left() + ContentIndent + row->m_headingX.at(k), baseline, row->m_headings.at(k));
    // Separators run from 24 pixels below the band's top to 2 above the row's bottom, at the same
    // offsets from ContentIndent.
    painter->setPen(palette().color(QPalette::Shadow));
    for (int x : row->m_separatorX)
        painter->drawLine(band.left() + ContentIndent + x, band.top() + 24, band.left() + ContentIndent + x,
                          rect.bottom() - 2);
}

void CSummaryList::PaintSourceRow(QPainter* painter, const CSummaryRow* row, const QRect& rect,
                                  const QRect& viewport)
{
    // The drop-target colour replaces the selection colour only while this list runs a drag.
    QColor background = row->m_bSelected ? SelectedColour : QColor(Qt::white);
    if (m_bDragging && row->m_nSerial == m_nDropTarget)
        background = DropTargetColour;
    const bool flyout = row->m_nFlyoutState != 0;
    const int handleWidth = flyout ? m_nFlyoutWidth : 0;
    // With a flyout, the top m_nFlyoutHeight + 1 pixels and the right handle column are left to
    // the flyout pixmap drawn last.
    const int contentTop = flyout ? rect.top() + m_nFlyoutHeight + 1 : rect.top();
    painter->fillRect(QRect(QPoint(rect.left(), contentTop), QPoint(rect.right() - handleWidth, rect.bottom())),
                      background);

    // The status band and the handle stay put when the rows scroll sideways.
    QRect status(QPoint(viewport.left(), contentTop), QPoint(viewport.right() - handleWidth, rect.bottom()));
    // The status band is filled with the image's top-left pixel colour and the image centred 6
    // pixels in; the inner area is then refilled with the background, leaving a ContentIndent-wide
    // strip on the left and a 1-pixel border elsewhere, and the source's painting is clipped to
    // it.
    if (!row->m_imgStatus.isNull()) {
        const QImage& image = row->m_imgStatus;
        painter->fillRect(status, image.pixelColor(0, 0));
        painter->drawImage(status.left() + 6 - image.width() / 2,
                           status.top() + (status.height() - image.height()) / 2, image);
        status.adjust(ContentIndent, 1, -1, -1);
        painter->fillRect(status, background);
        painter->setClipRect(status & viewport);
    }

    // The source paints with its origin at (ContentIndent, contentTop) of the row and gets the
    // background colour; save and restore keep any painter changes it makes from reaching later
    // rows, and the clip is reset afterwards.
    painter->save();
    painter->translate(rect.left() + ContentIndent, contentTop);
    row->m_pSource->PaintRow(row->m_nRowId, painter, &background);
    painter->restore();
    painter->setClipRect(viewport);

    if (flyout) {
        // The flyout covers the whole viewport width from the row's top, one pixel taller than the
        // row.
        const QSize size(viewport.width(), rect.height() + 1);
        painter->drawPixmap(viewport.left(), rect.top(), FlyoutPixmap(row->m_nFlyoutState, size));
    }
    if (row->m_bSelected && hasFocus())
        DrawFocusFrame(painter, rect);
}

const QPixmap& CSummaryList::FlyoutPixmap(int state, const QSize& size)
{
    // Any open state shows the left arrow, anything else the closed one.
    const int shown = state == 2 ? 2 : 1;
    // Pixmaps are cached per arrow and per size; the returned reference points into the cache,
    // which resizeEvent clears when the width changes.
    QMap<QPair<int, int>, QPixmap>& bySize = m_flyoutCache[shown];
    const QPair<int, int> key(size.width(), size.height());
    auto found = bySize.constFind(key);
    if (found != bySize.constEnd())
        return *found;

    // At least 1 by 1, so a zero size still gives a pixmap to paint on; everything not drawn stays
    // transparent.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int w = size.width();
    const int h = size.height();
    // The handle column is the rightmost m_nFlyoutWidth pixels: the corner tile tops it, the cap
    // runs across everything to its left, and the base tiles its bottom.
    const int column = std::max(0, w - m_nFlyoutWidth);
    const int cornerBottom = std::min(m_nFlyoutHeight, h);
    painter.drawTiledPixmap(QRect(column, 0, m_nFlyoutWidth, cornerBottom), QPixmap::fromImage(m_flyoutCorner));
    if (column > 0)
        painter.drawTiledPixmap(QRect(0, 0, column, cornerBottom), QPixmap::fromImage(m_flyoutCap));
    const int baseTop = std::max(cornerBottom, h - m_flyoutBase.height());
    if (baseTop < h)
        painter.drawTiledPixmap(QRect(column, baseTop, m_nFlyoutWidth, h - baseTop),
                                QPixmap::fromImage(m_flyoutBase));

    // Grip, arrow and grip centred between the corner and the base; fill around them.
    const QImage& arrow = shown == 2 ? m_flyoutLeft : m_flyoutRight;
    // E.g. h 60, corner 12 high, base 10: cornerBottom 12, baseTop 50, middle 38; grips of 5 and
    // an arrow of 8 make a stack of 18 placed at 12 + 10 = 22, with fill from 12 to 22 and from 40
    // to 50.
    const int stack = m_flyoutGrip.height() + arrow.height() + m_flyoutGrip.height();
    const int middle = baseTop - cornerBottom;
    const int stackTop = cornerBottom + (middle - stack) / 2;
    // Clipped to the middle, so a stack taller than the gap is cut rather than drawn over corner
    // or base.
    painter.setClipRect(QRect(column, cornerBottom, m_nFlyoutWidth, std::max(middle, 0)));
    const QPixmap fill = QPixmap::fromImage(m_flyoutFill);
    if (stackTop > cornerBottom)
        painter.drawTiledPixmap(QRect(column, cornerBottom, m_nFlyoutWidth, stackTop - cornerBottom), fill);
    if (stackTop + stack < baseTop)
        painter.drawTiledPixmap(QRect(column, stackTop + stack, m_nFlyoutWidth, baseTop - stackTop - stack), fill);
    painter.drawImage(column, stackTop, m_flyoutGrip);
    painter.drawImage(column, stackTop + m_flyoutGrip.height(), arrow);
    painter.drawImage(column, stackTop + m_flyoutGrip.height() + arrow.height(), m_flyoutGrip);
    painter.end();
    // insert returns an iterator to the stored copy, which is what the returned reference points
    // at.
    return *bySize.insert(key, pixmap);
}

// ---- Report --------------------------------------------------------------

void CSummaryList::PrepareReport(const QRect* page, double xScale, double yScale, int* pageCount)
{
    // Every source row is asked for an entry, collapsed or hidden ones included; a negative answer
    // leaves the row out. The horizontal scale is not used, and a null page becomes an empty rect
    // for pagination.
    Q_UNUSED(xScale);
    QVector<CSummaryReportEntry> entries;
    for (const CSummaryRow* row : std::as_const(m_rows)) {
        if (row->IsHeader())
            continue;
        CSummaryReportEntry entry;
        if (row->m_pSource->GetReportEntry(row->m_nRowId, &entry.m_strTitle, &entry.m_strSubtitle, &entry.m_labels,
                                           &entry.m_values)
            < 0)
            continue;
        entries.append(entry);
    }
    m_report.Paginate(page ? *page : QRect(), yScale, entries);
    // pageCount may be null when only the pagination is wanted.
    if (pageCount)
        *pageCount = m_report.PageCount();
}

bool CSummaryList::PrintReportPage(QPainter* painter, int page)
{
    // Pages come from the last PrepareReport.
    return m_report.PrintPage(painter, page);
}
