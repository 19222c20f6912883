// The Device Manager list with 256 KT7D-like receivers (a device row and two
// channel rows each, 768 rows): a refresh of every row, and a full repaint of
// a 1600 x 1000 list whose rows paint as a receiver's would (a few fills,
// texts and images). Medians of 15 runs after a warm-up; exits with 1 when a
// target is missed. Run with QT_QPA_PLATFORM=offscreen where there is no
// display.
#include "BenchTiming.h"
#include "CSummaryList.h"
#include "FakeComponents.h"
#include "ISummarySource.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QPainter>

#include <memory>
#include <vector>

namespace
{
// 256 receivers of three rows each give the 768 rows.
constexpr int Receivers = 256;
// GetRowInfo reports these heights and PaintRow fills to them, so the two agree.
constexpr int DeviceHeight = 22;
constexpr int ChannelHeight = 44;

// One receiver's rows as a KT7D tool gives them: the device and its two
// channels, with keys and texts made afresh on every call.
class ReceiverSource : public ISummarySource
{
public:
    // The owner is the tool's component interface; the icon is one implicitly shared QImage.
    ReceiverSource(IZarvoComponent* owner, int hardwareId, const QImage& icon)
        : m_pOwner(owner)
        , m_nHardwareId(hardwareId)
        , m_icon(icon)
    {
    }

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QStringLiteral("ReceiverSource"); }
    GUID GetInterfaceId() override { return IID_ISummarySource; }
    int GetRowCount() override { return 3; }
    // Row 0 is the device (category order 700); rows 1 and 2 are channels (order 300). Keys are
    // zero-padded so string order follows the numbers: id 42 gives "000042", and its channel 2
    // gives "0000422".
    CSummaryRowInfo GetRowInfo(int row) override
    {
        CSummaryRowInfo info;
        info.m_bVisible = true;
        info.m_bDraggable = row > 0;
        info.m_bUserSortable = false;
        info.m_nFlyoutState = 0;
        info.m_nWidth = 900;
        if (row == 0) {
            info.m_nHeight = DeviceHeight;
            info.m_strCategory = QStringLiteral("KT7 Devices");
            info.m_nCategoryOrder = 700;
            info.m_strSortKey = QString::asprintf("%06d", m_nHardwareId);
        } else {
            info.m_nHeight = ChannelHeight;
            info.m_strCategory = QStringLiteral("KT7 Channels");
            info.m_nCategoryOrder = 300;
            info.m_strSortKey = QString::asprintf("%07d", m_nHardwareId * 10 + row);
            // Only channels with (id + row) divisible by 7 carry images, for example id 6 row 1.
            if ((m_nHardwareId + row) % 7 == 0) {
                info.m_imgIcon = m_icon;
                info.m_imgStatus = m_icon;
            }
        }
        return info;
    }
    // Always true, so every refresh repaints every row.
    bool NeedsRepaint(int) override { return true; }
    int PaintRow(int row, QPainter* painter, const QColor* background) override
    {
        if (row < 0 || row > 2)
            return -1;
        // Counting paints moves the meter level, so successive paints differ.
        ++m_nPaints;
        const int height = row == 0 ? DeviceHeight : ChannelHeight;
        // Uses the background the list passes, or white when it passes none.
        painter->fillRect(QRect(0, 1, 150, height - 2), background ? *background : QColor(Qt::white));
        painter->setPen(Qt::black);
        painter->drawText(QRect(4, 2, 140, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("KT7D %1 ch %2").arg(m_nHardwareId).arg(row));
        painter->drawImage(150, 4, m_icon);
        // Device rows stop after the name and icon.
        if (row == 0)
            return 0;
        // Row 1 shows "471.125 MHz".
        painter->drawText(QRect(170, 2, 100, 18), Qt::AlignLeft, QStringLiteral("%1 MHz").arg(470.125 + row, 0, 'f', 3));
        painter->drawText(QRect(280, 2, 60, 18), Qt::AlignLeft, QStringLiteral("G%1 C%2").arg(row).arg(m_nHardwareId % 40));
        // RF meter: twelve segments, lit up to the level.
        const int lit = (m_nHardwareId + m_nPaints) % 12;
        for (int i = 0; i < 12; ++i)
            painter->fillRect(QRect(360 + 9 * i, 24, 7, 14), i < lit ? QColor(40, 200, 60) : QColor(60, 60, 60));
        painter->drawImage(480, 22, m_icon);
        painter->drawImage(500, 22, m_icon);
        painter->drawText(QRect(520, 22, 120, 18), Qt::AlignLeft, QStringLiteral("Battery %1%").arg(lit * 8));
        return 0;
    }
    int MousePress(int, const QPoint*) override { return 0; }
    bool RowDoubleClicked(int) override { return false; }
    int GetReportEntry(int, QString*, QString*, QStringList*, QStringList*) override { return -1; }
    int RemoveRow(int) override { return 0; }
    int RowDroppedOnWorkspace(int) override { return 0; }
    int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX) override
    {
        // Device rows have no columns; channel rows head their columns at the x positions PaintRow
        // draws at, with separators just left of each later column.
        if (row == 0)
            return -1;
        *headings = {QStringLiteral("Name"), QStringLiteral("Frequency"), QStringLiteral("Group"),
                     QStringLiteral("RF")};
        *headingX = {4, 170, 280, 360};
        *separatorX = {165, 275, 355};
        return 0;
    }
    int SetUserSortKey(int, const QString&) override { return 0; }
    int RowClicked(int) override { return 0; }
    int SetSelected(int, bool) override { return 0; }
    int CollectRowObjects(int, QList<void*>*) override { return 0; }

private:
    IZarvoComponent* m_pOwner;
    int m_nHardwareId;
    QImage m_icon;
    int m_nPaints = 0;
};

class ReceiverTool : public FakeTool
{
public:
    ReceiverTool(int hardwareId, const QImage& icon)
        : m_source(GetComponentInterface(), hardwareId, icon)
    {
        // Offers the source under IID_ISummarySource, the interface AddSource looks for.
        Provide(IID_ISummarySource, &m_source);
    }

    ReceiverSource m_source;
};
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QImage icon(11, 11, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(204, 0, 0));

    // Declared before the list, so the tools are destroyed after it, and the sources outlive the
    // list's last use of them.
    std::vector<std::unique_ptr<ReceiverTool>> tools;
    CSummaryList list;
    list.resize(1600, 1000);
    list.show();
    for (int id = 1; id <= Receivers; ++id) {
        tools.push_back(std::make_unique<ReceiverTool>(id, icon));
        list.AddSource(tools.back()->GetComponentInterface());
    }
    // The rows are built, live mode is set and pending events are handled before any timing
    // starts.
    list.Refresh();
    list.SetLive(true);
    QApplication::processEvents();

    bool ok = true;
    // Each Report gets a median and a target (20 for refresh, 16 for paint); ok stays true only if
    // both return true.
    ok &= BenchTiming::Report("CSummaryList::Refresh, 768 KT7 rows", BenchTiming::MedianMs([&] { list.Refresh(); }), 20);
    // A target of the list's size in the icon's format.
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    ok &= BenchTiming::Report("full paint of a 1600 x 1000 list", BenchTiming::MedianMs([&] { list.render(&image); }), 16);
    // The tools say goodbye on the debug log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // A missed target exits with 1.
    return ok ? 0 : 1;
}
