// The shared receiver row skin and the modal dialog runner.
#include "BitmapLayout.h"
#include "ZarvoModalDialog.h"

#include "ScriptedPrompt.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace
{
// The test reads the generator script from the source tree at run time, so the shipped skin is
// checked against the table the script draws from; the build must define ZARVO_SOURCE_DIR.
const QString ScriptPath = QStringLiteral(ZARVO_SOURCE_DIR "/resources/make_channel_skin.py");

// The ELEMENTS table of the generator, one "id: (left, top, right, bottom)," per line.
std::map<int, QRect> ScriptTable()
{
    QFile file(ScriptPath);
    // An unreadable script gives an empty map, which the size assertion in the layout test then
    // reports.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const int start = text.indexOf(QStringLiteral("ELEMENTS = {"));
    const int end = text.indexOf(QLatin1Char('}'), start);
    // A line must match exactly, with single spaces and a trailing comma. A line written any other
    // way is silently left out of the table. MultilineOption lets ^ and $ anchor at each line.
    static const QRegularExpression line(QStringLiteral(R"(^\s*(\d+): \((\d+), (\d+), (\d+), (\d+)\),$)"),
                                         QRegularExpression::MultilineOption);
    std::map<int, QRect> table;
    auto matches = line.globalMatch(text.mid(start, end - start));
    while (matches.hasNext()) {
        const auto m = matches.next();
        // The four numbers are corner points, and QRect(QPoint, QPoint) includes both corners: (2,
        // 3, 10, 7) gives width 9 and height 5. A repeated id keeps its later line.
        table[m.captured(1).toInt()] =
            QRect(QPoint(m.captured(2).toInt(), m.captured(3).toInt()), QPoint(m.captured(4).toInt(), m.captured(5).toInt()));
    }
    return table;
}

// Counts InitDialog calls, so the test can see whether DoModal runs initialisation before the
// dialog is executed.
class Probe : public ZarvoModalDialog
{
public:
    int initCalls = 0;

protected:
    void InitDialog() override { ++initCalls; }
};
}

TEST(RowSkin, LayoutReadBackMatchesTheGeneratorTable)
{
    Q_INIT_RESOURCE(ZarvoWidgets);
    const std::map<int, QRect> table = ScriptTable();
    // Forty is the number of elements in the generator table. A parse failure or a changed table
    // fails here first.
    ASSERT_EQ(table.size(), 40u);
    const QImage skin(QStringLiteral(":/Images/Resources/channel_summary.png"));
    BitmapLayout layout;
    ASSERT_TRUE(layout.Load(skin));
    for (const auto& [id, rect] : table) {
        EXPECT_EQ(layout.GetRect(id, 0), rect) << "element " << id;
        // Index 1 asks for a second occurrence of the element, so each element must be coded
        // exactly once in the skin.
        EXPECT_TRUE(layout.GetRect(id, 1).isNull()) << "element " << id << " twice";
    }
    // Only the table's elements are coded.
    for (int id = 0; id < 128; ++id)
        if (!table.count(id))
            EXPECT_TRUE(layout.GetRect(id, 0).isNull()) << "element " << id;
    // Element 0 spans the whole skin, so the layout's size equals its rectangle.
    EXPECT_EQ(layout.GetSize(), table.at(0).size());
    // A compact row ends above the second line.
    EXPECT_GT(table.at(1).top(), table.at(64).bottom());
    // Elements 1 and 69 must both start below the bottom edge of element 64.
    EXPECT_GT(table.at(69).top(), table.at(64).bottom());
}

TEST(RowSkin, LitAndUnlitPicturesCoverTheStripWithoutKeyColours)
{
    Q_INIT_RESOURCE(ZarvoWidgets);
    const QImage skin(QStringLiteral(":/Images/Resources/channel_summary.png"));
    // Converting to ARGB32 makes pixel() return QRgb values in the same form as the layout's key
    // colours.
    const QImage lit = QImage(QStringLiteral(":/Images/Resources/channel_on.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage unlit = QImage(QStringLiteral(":/Images/Resources/channel_off.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(skin.isNull());
    EXPECT_EQ(lit.size(), skin.size());
    EXPECT_EQ(unlit.size(), skin.size());
    const std::map<int, QRect> table = ScriptTable();
    // For each listed element, the lit and unlit pictures must differ at its centre. The lit pixel
    // must also not equal any layout key colour or opaque white.
    for (int id : {2, 3, 7, 8, 15, 16, 21, 22, 24, 29, 30, 32, 36}) {
        const QPoint centre = table.at(id).center();
        const QRgb on = lit.pixel(centre);
        EXPECT_NE(on, unlit.pixel(centre)) << "element " << id;
        for (QRgb key : {BitmapLayout::CornerColour, BitmapLayout::OneColour, BitmapLayout::ZeroColour,
                         BitmapLayout::EdgeColour, QRgb(0xFFFFFFFF)})
            EXPECT_NE(on, key) << "element " << id;
    }
    for (const char* name : {"alert_circle_positive.png", "alert_circle_negative.png"}) {
        const QImage alert(QStringLiteral(":/Images/Resources/") + QLatin1String(name));
        EXPECT_FALSE(alert.isNull()) << name;
        // Each alert icon may be at most 13 pixels wide.
        EXPECT_LE(alert.width(), 13) << name;
    }
}

TEST(ZarvoModalDialog, DoModalInitialisesThenRunsThroughThePrompt)
{
    ScriptedPrompt prompt;
    Probe dialog;
    int initAtExec = -1;
    // ScriptedPrompt runs this in place of executing the dialog and returns its result. Reading
    // initCalls here shows that InitDialog has already run once.
    prompt.PushDialog([&](QDialog*) {
        initAtExec = dialog.initCalls;
        return int(QDialog::Accepted);
    });
    // An accepted dialog gives 1 and a rejected one gives 0.
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(initAtExec, 1);
    prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_EQ(dialog.DoModal(), 0);
    // Every DoModal call runs InitDialog again, so there are two calls after two runs.
    EXPECT_EQ(dialog.initCalls, 2);
}
