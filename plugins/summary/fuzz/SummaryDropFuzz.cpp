// Drags over and drops onto the Device Manager list with any drag data: the
// input is a script of drag events (enter, move, drop, leave), refreshes and
// scrolls, with the values of the drag's formats taken from the input or
// naming real rows. The list never loses, duplicates or misfiles a row, keeps
// its categories in order and sorts each category on a refresh.
#include "CSummaryList.h"
#include "FakeSummarySource.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardPaths>

#if defined(__SANITIZE_ADDRESS__)
#define SUMMARY_FUZZ_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUMMARY_FUZZ_LSAN 1
#endif
#endif
#ifdef SUMMARY_FUZZ_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// Its drag handlers called directly: Qt routes drag events only to the widget
// that accepted the drag's entry.
class FuzzList : public CSummaryList
{
public:
    using CSummaryList::dragEnterEvent;
    using CSummaryList::dragLeaveEvent;
    using CSummaryList::dragMoveEvent;
    using CSummaryList::dropEvent;
};

// The fake source, asked without its log: the list asks every row for its
// record and columns on each refresh, and a logged text per question was
// most of a step's cost. The checks read only the sort keys given, still
// logged. The rows have no columns.
class DropSource : public FakeSummarySource
{
public:
    using FakeSummarySource::FakeSummarySource;
    CSummaryRowInfo GetRowInfo(int row) override
    {
        return row >= 0 && row < m_rows.size() ? m_rows.at(row) : CSummaryRowInfo();
    }
    int GetColumnTexts(int, QStringList*, QVector<int>*, QVector<int>*) override { return -1; }
};

class DropTool : public FakeTool
{
public:
    DropTool() { Provide(IID_ISummarySource, &m_source); }
    IZarvoComponent* Component() { return GetComponentInterface(); }

    DropSource m_source{GetComponentInterface()};
};

// The row sources: three tools, made once (each component carries a printer,
// which asks the print system for its printers when made).
using Tools = std::vector<std::unique_ptr<DropTool>>;

void Run(FuzzList& list, Tools& tools, const uint8_t* data, size_t size, bool paint);

struct World
{
    World()
    {
        // The application, fonts and styles keep what they find for the run
        // (the font configuration loses a little for good): set up once here,
        // with the leak checker looking away, they are not blamed on an input.
#ifdef SUMMARY_FUZZ_LSAN
        __lsan_disable();
#endif
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        app = new QApplication(argc, argv);
        qInstallMessageHandler(Quiet);
        static const uint8_t warmUp[] = {6, 0, 0, 0, 7, 0, 0, 10, 10, 1, 1, 43, 96, 1, 2, 43, 96, 1, 4, 0, 0, 0,
                                         7, 0, 0, 0, 120, 0, 10, 10, 1, 1, 43, 100, 1, 3, 0, 0, 0};
        list = new FuzzList;
        list->resize(300, 200);
        list->show();
        for (int i = 0; i < 3; ++i)
            tools.push_back(std::make_unique<DropTool>());
        Run(*list, tools, warmUp, sizeof warmUp, true);
#ifdef SUMMARY_FUZZ_LSAN
        __lsan_enable();
#endif
    }

    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app;
    // One list for the run: a new one would look its fonts up again.
    FuzzList* list;
    Tools tools;
};

const QString Formats[] = {CSummaryList::SummarySourceType, CSummaryList::UserSortableType,
                           CSummaryList::CategoryType,      CSummaryList::IndexType,
                           CSummaryList::IdType,            CSummaryList::ComponentType,
                           CSummaryList::ComponentHintType};

CSummaryRowInfo Row(const QString& category, int order, int key, bool sortable, int height = 20)
{
    CSummaryRowInfo info = FakeSummarySource::Row(category, order, QString::number(key), height);
    info.m_bUserSortable = sortable;
    info.m_bDraggable = sortable;
    return info;
}

class Input
{
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool AtEnd() const { return m_at >= m_size; }
    int Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray Bytes()
    {
        const size_t length = std::min<size_t>(size_t(Byte()) % 24, m_size - std::min(m_at, m_size));
        QByteArray bytes(reinterpret_cast<const char*>(m_data + m_at), qsizetype(length));
        m_at += length;
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Every row is held once, stands under the header of its category, and the
// headers stand in their order; after a refresh each category is sorted.
// Runs after every step over a dozen rows: kept in arrays on the stack, as
// allocating sets per step cost more than the step.
void CheckRows(const CSummaryList& list, int rowCount, bool sorted)
{
    constexpr int Most = 32;
    const CSummaryRow* seen[Most];
    int seenCount = 0;
    const CSummaryRow* headers[Most];
    int headerCount = 0;
    const CSummaryRow* header = nullptr;
    const CSummaryRow* previous = nullptr;
    for (const CSummaryRow* row : list.Rows()) {
        if (row->IsHeader()) {
            for (int i = 0; i < headerCount; ++i)
                Check(headers[i]->m_strCategory != row->m_strCategory);
            Check(headerCount < Most);
            headers[headerCount++] = row;
            Check(!header || header->m_nCategoryOrder < row->m_nCategoryOrder);
            header = row;
            previous = nullptr;
            continue;
        }
        Check(header && row->m_strCategory == header->m_strCategory);
        Check(row->m_bExpanded == header->m_bExpanded);
        Check(!sorted || !previous || !(row->m_strSortKey < previous->m_strSortKey));
        for (int i = 0; i < seenCount; ++i)
            Check(seen[i]->m_pSource != row->m_pSource || seen[i]->m_nRowId != row->m_nRowId);
        Check(seenCount < Most);
        seen[seenCount++] = row;
        previous = row;
    }
    Check(seenCount == rowCount);
    Check(list.Rows().size() == rowCount + headerCount);
}

// How many sort keys the sources were given since their logs were cleared.
int SortKeysSet(const Tools& tools)
{
    int keys = 0;
    for (const auto& tool : tools)
        keys += tool->m_source.Calls(QStringLiteral("SetUserSortKey"));
    return keys;
}

void Run(FuzzList& list, Tools& tools, const uint8_t* data, size_t size, bool paint)
{
    // Every input starts from the same rows; what the sources were told by
    // the last input is forgotten.
    for (const auto& tool : tools) {
        FakeSummarySource& source = tool->m_source;
        source.m_rows.clear();
        source.m_calls.clear();
        source.m_paintBackgrounds.clear();
        source.m_selected.clear();
    }
    QVector<CSummaryRowInfo>& a = tools[0]->m_source.m_rows;
    for (int i = 0; i < 6; ++i)
        a << Row("KT7 Channels", 300, 10 + i, true, 20 + 4 * i);
    a[2].m_bVisible = false;
    a[4].m_nFlyoutState = 1;
    tools[1]->m_source.m_rows = {Row("KT7 Channels", 300, 12, false), Row("KT7 Devices", 700, 1, false),
                                 Row("KT7 Devices", 700, 2, true), Row("W6 Channels", 100, 9, true)};
    tools[2]->m_source.m_rows = {Row("Tools", 900, 2, true), Row("Tools", 900, 1, true)};
    int rowCount = 0;
    for (const auto& tool : tools)
        rowCount += tool->m_source.m_rows.size();

    // Whatever the last input left: no drop target, no scroll.
    QDragLeaveEvent leave;
    list.dragLeaveEvent(&leave);
    list.VerticalBar()->setValue(0);
    for (const auto& tool : tools)
        list.AddSource(tool->Component());
    list.Refresh();
    CheckRows(list, rowCount, true);

    QMimeData mime;
    mime.setData(CSummaryList::SummarySourceType, CSummaryList::SummarySourceType.toLatin1());
    Input input(data, size);
    while (!input.AtEnd()) {
        const int op = input.Byte() % 8;
        const int x = input.Byte() * 300 / 256;
        const int y = input.Byte() * 200 / 256;
        const QPoint point(x, y);
        const Qt::DropActions actions = Qt::DropActions(input.Byte() & 7);
        // Each step's log alone: searching the whole input's log would cost
        // more than the step.
        for (const auto& tool : tools)
            tool->m_source.m_calls.clear();
        bool sorted = false;
        switch (op) {
        case 0: {
            QDragEnterEvent event(point, actions, &mime, Qt::LeftButton, Qt::NoModifier);
            list.dragEnterEvent(&event);
            break;
        }
        case 1: {
            QDragMoveEvent event(point, actions, &mime, Qt::LeftButton, Qt::NoModifier);
            list.dragMoveEvent(&event);
            break;
        }
        case 2: {
            QDropEvent event(QPointF(point), actions, &mime, Qt::LeftButton, Qt::NoModifier);
            list.dropEvent(&event);
            // A reorder refreshes the list.
            sorted = SortKeysSet(tools) > 0;
            break;
        }
        case 3: {
            QDragLeaveEvent event;
            list.dragLeaveEvent(&event);
            break;
        }
        case 4:
            list.Refresh();
            sorted = true;
            break;
        case 5:
            mime.setData(Formats[input.Byte() % 7], input.Bytes());
            break;
        case 6: {
            // The id of a real row, as sent or slightly spoiled.
            const CSummaryRow* row = list.Rows().at(input.Byte() % list.Rows().size());
            static const char* const Decorations[] = {"%1", "+%1", "%1 ", "000%1", "-%1", "%1\n", "%1x", "0x%1"};
            mime.setData(CSummaryList::IdType,
                         QString::fromLatin1(Decorations[input.Byte() % 8]).arg(row->m_nSerial).toLatin1());
            break;
        }
        case 7:
            list.VerticalBar()->setValue(input.Byte());
            break;
        }
        CheckRows(list, rowCount, sorted);
        if (paint) {
            QImage image(list.size(), QImage::Format_ARGB32);
            list.render(&image);
        }
    }
    for (const auto& tool : tools)
        list.RemoveSource(tool->Component());
    Check(list.Rows().isEmpty() && list.Sources().isEmpty());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = new World;
    Q_UNUSED(world);
    if (size <= 4096)
        Run(*world->list, world->tools, data, size, false);
    // What the input posted is delivered now, as the program's event loop
    // would: left queued it piles up input after input, and the fuzzer, seeing
    // memory kept, would look for a leak after every input.
    QCoreApplication::sendPostedEvents();
    return 0;
}
