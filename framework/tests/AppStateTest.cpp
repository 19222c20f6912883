/*
 * Checks how AppState writes and reads its XML state: the example scene against a golden fixture,
 * the rewriting of GUID groups, lookup of children by name with defaults, what a failed read
 * keeps, text escaping, eight-bit input and file errors. Doc wraps a body in an XML declaration
 * and the ZVTDoc root, so each case states only the parts it needs. Parse reads bytes, ToXml
 * writes them, and Load and Save go through files. A parse fails without a dock state that holds a
 * nonzero screen size, so every case meant to load includes ValidDock.
 */
#include "AppState.h"
#include "GuidText.h"
#include "SceneExample.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
const char* const ValidDock = "<DockState><ScreenSize><CX>800</CX><CY>600</CY></ScreenSize></DockState>";
// Right and Bottom are inclusive. Left 10 and right 809 give a width of 800, and top 20 and bottom
// 619 give a height of 600, which matches the QRect(10, 20, 800, 600) checked below.
const char* const Rect = "<ApplicationPosition><Left>10</Left><Top>20</Top><Right>809</Right>"
                         "<Bottom>619</Bottom></ApplicationPosition>";
const char* const Extras = "<ExtraContexts><ExtraContext><CLSID>{57AA46B0-2222-0001-0000-000000000001}</CLSID>"
                           "<Extra><Item><Key>k</Key><Value>v</Value></Item></Extra></ExtraContext></ExtraContexts>";
// Serial id 4 lets the failed-read test tell this component apart from the default one placed in
// the state beforehand.
const char* const OneComponent = "<Components><Component><Hint>A</Hint><SerialID>4</SerialID></Component></Components>";

QByteArray Doc(const QByteArray& body)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<ZVTDoc>") + body + QByteArray("</ZVTDoc>");
}

// Returns an empty array when the file cannot be opened, and the golden test rejects that before
// it compares.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

GUID Id(const char* text)
{
    return StringToGUID(QString::fromLatin1(text));
}

// The fields of the control-bar records that reading keeps.
QList<QList<int>> ReadFields(const DockState& state)
{
    QList<QList<int>> fields;
    for (const CControlBarInfo& bar : state.m_controlBars)
        fields.append(QList<int>{bar.m_nBarId, bar.m_nXPos, bar.m_nYPos} + bar.m_bars);
    return fields;
}
}

TEST(AppState, WritesTheExampleSceneAsTheGoldenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("example.scn"));
    ASSERT_TRUE(SceneExample::Build().Save(path));
    const QByteArray expected = ReadFile(SceneExample::FixturePath());
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadFile(path).toStdString(), expected.toStdString());
}

TEST(AppState, ReadsTheGoldenFileBack)
{
    const AppState written = SceneExample::Build();
    AppState read;
    ASSERT_TRUE(read.Load(SceneExample::FixturePath()));
    EXPECT_EQ(read.m_extraContexts, written.m_extraContexts);
    EXPECT_EQ(read.m_components, written.m_components);
    ASSERT_TRUE(read.m_dockState.has_value());
    EXPECT_EQ(read.m_dockState->m_screenSize, QSize(1920, 1080));
    EXPECT_EQ(ReadFields(*read.m_dockState), ReadFields(*written.m_dockState));
    // A scene file has no placement of the main window.
    EXPECT_EQ(read.m_appRect, QRect(QPoint(0, 0), QPoint(0, 0)));
    EXPECT_FALSE(read.m_bMaximized);
}

TEST(AppState, WritesIdsWithTheSceneGroupAndReadsThemBackWithTheProgramGroup)
{
    AppState state;
    // The same id is stored as an extra context class, as a component class and as a connection
    // interface, so the written text carries it in three places.
    state.m_extraContexts.append({IID_IZarvoTool, {}});
    CComponentRecord record;
    record.m_classId = IID_IZarvoTool;
    record.m_connections = {{0, IID_IZarvoTool, QString()}};
    state.m_components = {record};
    state.m_dockState.emplace();
    state.m_dockState->m_screenSize = QSize(1, 1);

    const QString text = QString::fromUtf8(state.ToXml());
    // The written text holds the scene-group form of the id once for each of the three places, and
    // never the program group 57AA4642.
    EXPECT_EQ(text.count(QStringLiteral("{57AA46B0-EEBA-48D8-87F9-65E256D9F41D}")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("57AA4642")));

    struct Case
    {
        const char* read;
        const char* id;
    };
    // Each case writes the read id into all three places. Ids with the scene group 57AA46B0, or
    // with a first group of 00000000, come back with the program group 57AA4642. Other first
    // groups, such as 57AA46B1 or FFFFFFFF, are kept.
    const Case cases[] = {
        {"{57AA46B0-EEBA-48D8-87F9-65E256D9F41D}", "{57AA4642-EEBA-48D8-87F9-65E256D9F41D}"},
        {"{57AA4642-EEBA-48D8-87F9-65E256D9F41D}", "{57AA4642-EEBA-48D8-87F9-65E256D9F41D}"},
        {"{00000000-0000-0000-0000-000000000007}", "{57AA4642-0000-0000-0000-000000000007}"},
        {"", "{57AA4642-0000-0000-0000-000000000000}"},
        {"{57AA46B1-EEBA-48D8-87F9-65E256D9F41D}", "{57AA46B1-EEBA-48D8-87F9-65E256D9F41D}"},
        {"{FFFFFFFF-0000-0000-0000-000000000001}", "{FFFFFFFF-0000-0000-0000-000000000001}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        const QByteArray id(c.read);
        AppState read;
        ASSERT_TRUE(read.Parse(Doc("<ExtraContexts><ExtraContext><CLSID>" + id
                                   + "</CLSID></ExtraContext></ExtraContexts><Components><Component><CLSID>" + id
                                   + "</CLSID><Connections><Connection><IID>" + id
                                   + "</IID></Connection></Connections></Component></Components>" + ValidDock)));
        const GUID expected = Id(c.id);
        ASSERT_EQ(read.m_extraContexts.size(), 1);
        EXPECT_EQ(read.m_extraContexts.first().first, expected);
        ASSERT_EQ(read.m_components.size(), 1);
        EXPECT_EQ(read.m_components.first().m_classId, expected);
        ASSERT_EQ(read.m_components.first().m_connections.size(), 1);
        EXPECT_EQ(read.m_components.first().m_connections.first().m_iid, expected);
    }
}

// Children are found by name in any order, the first of a name counts, others
// are ignored; numbers that are missing or no numbers take their defaults.
TEST(AppState, ReadsChildrenByNameWithDefaults)
{
    AppState state;
    ASSERT_TRUE(state.Parse(Doc(
        "<Unknown><Left>5</Left></Unknown>"
        "<ApplicationMaximized> 7 </ApplicationMaximized><ApplicationMaximized>0</ApplicationMaximized>"
        "<ApplicationPosition><Bottom>619</Bottom><Top>x</Top><Right>809</Right></ApplicationPosition>"
        "<DockState><ControlBarInfoList><ControlBarInfo><Bars><BarID>0</BarID><Other/><BarID>x</BarID>"
        "<BarID>101</BarID></Bars><XPos>12</XPos><XPos>13</XPos><YPos>up</YPos></ControlBarInfo>"
        "<ControlBarInfo/></ControlBarInfoList><ScreenSize><CY>600</CY><CX>800</CX></ScreenSize></DockState>"
        "<Components><Component><Location>two</Location><Hint>first</Hint><Hint>second</Hint>"
        "<SurfaceSize><CX>10</CX></SurfaceSize></Component><Other/><Component/></Components>")));

    // " 7 " is read as a number despite its blanks and is nonzero, so the flag is set; the later 0
    // is ignored.
    EXPECT_TRUE(state.m_bMaximized);
    // Left is missing and Top is no number, so both default to 0. Right and Bottom are found
    // although they come out of order, which gives corners (0, 0) and (809, 619). The Left inside
    // Unknown is never looked at.
    EXPECT_EQ(state.m_appRect, QRect(QPoint(0, 0), QPoint(809, 619)));
    ASSERT_EQ(state.m_components.size(), 2);
    const CComponentRecord& first = state.m_components.first();
    EXPECT_EQ(first.m_strHint, QStringLiteral("first"));
    // "two" is no number, so Location falls back to 0; SerialID and ControlID are absent and are
    // also 0.
    EXPECT_EQ(first.m_nLocation, 0);
    EXPECT_EQ(first.m_nSerialId, 0);
    EXPECT_EQ(first.m_nControlId, 0);
    EXPECT_EQ(first.m_surfaceSize, QSize(10, 0));
    EXPECT_EQ(state.m_components.last().m_strHint, QString());
    ASSERT_TRUE(state.m_dockState.has_value());
    EXPECT_EQ(state.m_dockState->m_screenSize, QSize(800, 600));
    // Traced: the bar id is absent and becomes 0, XPos is 12 (the 13 is ignored), and YPos "up"
    // defaults to -1. Bars then gives 0, 0 for "x", and 101, with Other skipped. The empty
    // ControlBarInfo yields 0, -1, -1.
    EXPECT_EQ(ReadFields(*state.m_dockState),
              (QList<QList<int>>{{0, 12, -1, 0, 0, 101}, {0, -1, -1}}));
}

// What a failed read keeps: everything when the XML itself is bad, otherwise
// the parts before the failing one (placement, maximized flag, prototype
// settings, components, dock state), so that a state file still gives the
// prototypes' settings.
TEST(AppState, AFailedReadKeepsOnlyThePartsBeforeTheFailure)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool loads;
        bool placementAndSettings;
        bool components;
    };
    // front holds the placement, the maximized flag and the prototype settings, which are the
    // parts read before the components and the dock state.
    const QByteArray front = QByteArray(Rect) + "<ApplicationMaximized>1</ApplicationMaximized>" + Extras;
    // A surface width of 40000 fails the read at the components, so front is kept but no component
    // is.
    const QByteArray bigComponent =
        "<Components><Component><SurfaceSize><CX>40000</CX><CY>10</CY></SurfaceSize></Component></Components>";
    // An XPos of -32768 fails the read at the dock state, after the components were already taken.
    const QByteArray farBar = "<DockState><ScreenSize><CX>800</CX><CY>600</CY></ScreenSize><ControlBarInfoList>"
                              "<ControlBarInfo><XPos>-32768</XPos></ControlBarInfo></ControlBarInfoList></DockState>";
    // In "too large" the padding alone is MaxFileSize blanks, so the whole document is bigger than
    // MaxFileSize bytes.
    const Case cases[] = {
        {"complete", Doc(front + OneComponent + ValidDock), true, true, true},
        {"no dock state", Doc(front + OneComponent), false, true, true},
        {"screen 0 by 0",
         Doc(front + OneComponent + "<DockState><ScreenSize><CX>0</CX><CY>0</CY></ScreenSize></DockState>"), false,
         true, true},
        {"no screen size", Doc(front + OneComponent + "<DockState/>"), false, true, true},
        {"dock window far off", Doc(front + OneComponent + farBar), false, true, true},
        {"surface window too large", Doc(front + bigComponent + ValidDock), false, true, false},
        {"not well-formed", Doc(front + OneComponent + ValidDock).replace("</Hint>", "</Hunt>"), false, false, false},
        {"cut short", Doc(front + OneComponent + ValidDock).chopped(3), false, false, false},
        {"text after the root", Doc(front + OneComponent + ValidDock) + "<ZVTDoc/>", false, false, false},
        {"other root", Doc(front + OneComponent + ValidDock).replace("ZVTDoc", "ZVTDocs"), false, false, false},
        {"empty", QByteArray(), false, false, false},
        {"too large", Doc(front + OneComponent + ValidDock + "<Pad>" + QByteArray(AppState::MaxFileSize, ' ') + "</Pad>"),
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        // A default component with serial id 0 goes in first. Each case then shows that a read
        // either drops it or replaces it with the read component, whose serial id is 4.
        state.m_components.append(CComponentRecord());
        EXPECT_EQ(state.Parse(c.bytes), c.loads);
        // Cases that keep nothing leave the default QRect(), and those that keep the placement
        // show Rect's values.
        EXPECT_EQ(state.m_appRect, c.placementAndSettings ? QRect(10, 20, 800, 600) : QRect());
        EXPECT_EQ(state.m_bMaximized, c.placementAndSettings);
        EXPECT_EQ(state.m_extraContexts.size(), c.placementAndSettings ? 1 : 0);
        ASSERT_EQ(state.m_components.size(), c.components ? 1 : 0);
        if (c.components)
            EXPECT_EQ(state.m_components.first().m_nSerialId, 4);
        EXPECT_EQ(state.m_dockState.has_value(), c.loads);
    }
}

TEST(AppState, APlacementFarOffScreenIsNotTaken)
{
    AppState state;
    // A right edge of 99999 is not taken and leaves the rectangle invalid, yet the read succeeds
    // and the settings after it are kept.
    ASSERT_TRUE(state.Parse(Doc("<ApplicationPosition><Left>0</Left><Top>0</Top><Right>99999</Right>"
                                "<Bottom>600</Bottom></ApplicationPosition>"
                                + QByteArray(Extras) + ValidDock)));
    EXPECT_FALSE(state.m_appRect.isValid());
    EXPECT_EQ(state.m_extraContexts.size(), 1);
}

// Texts come back as they were, blanks, line ends and markup characters
// included; characters that XML cannot carry are left out so that the file
// stays readable.
TEST(AppState, TextsComeBackAsTheyWere)
{
    const QString kept[] = {
        QString(),
        QStringLiteral("  blanks  "),
        QStringLiteral("a < b & c > d ]]> \"quoted\" 'single'"),
        QStringLiteral("line\r\nnext\rlast\n\ttab"),
        QStringLiteral("Grüße ✓ ") + QString::fromUcs4(U"\U0001F3A4"),
        QStringLiteral("&amp; <Item>"),
    };
    AppState state;
    state.m_dockState.emplace();
    state.m_dockState->m_screenSize = QSize(1, 1);
    AppState::Settings settings;
    for (const QString& text : kept)
        settings.append({text, text});
    // The control character 0x01, the lone surrogate 0xD800 and the noncharacter 0xFFFF are
    // dropped on the way, leaving "abc".
    settings.append({QStringLiteral("bad"), QStringLiteral("a\x01""b") + QChar(0xD800) + QChar(0xFFFF) + QStringLiteral("c")});
    state.m_extraContexts.append({IID_IZarvoTool, settings});

    AppState read;
    ASSERT_TRUE(read.Parse(state.ToXml()));
    ASSERT_EQ(read.m_extraContexts.size(), 1);
    const AppState::Settings readSettings = read.m_extraContexts.first().second;
    ASSERT_EQ(readSettings.size(), settings.size());
    for (int i = 0; i < int(std::size(kept)); ++i)
        EXPECT_EQ(readSettings.at(i), settings.at(i));
    EXPECT_EQ(readSettings.last().second, QStringLiteral("abc"));
}

TEST(AppState, FilesInTheOldEightBitEncodingAreRead)
{
    AppState state;
    // Byte 0xFC on its own is not valid UTF-8; it reads back as ü, as in Latin-1.
    ASSERT_TRUE(state.Parse(Doc(QByteArray(ValidDock) +
                                "<Components><Component><Hint>M\xfcnchen</Hint></Component></Components>")));
    ASSERT_EQ(state.m_components.size(), 1);
    EXPECT_EQ(state.m_components.first().m_strHint, QStringLiteral("M\u00fcnchen"));
}

TEST(AppState, LoadAndSaveReportFilesThatCannotBeUsed)
{
    QTemporaryDir dir;
    AppState state = SceneExample::Build();
    // A failed Load also empties the components and the dock state that Build had filled.
    EXPECT_FALSE(state.Load(dir.filePath(QStringLiteral("missing.scn"))));
    EXPECT_TRUE(state.m_components.isEmpty());
    EXPECT_FALSE(state.m_dockState.has_value());

    // A plain file named "file" makes "file/scene.scn" a path that cannot be created, so Save must
    // report failure.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(SceneExample::Build().Save(dir.filePath(QStringLiteral("file/scene.scn"))));

    // A save replaces an existing file as a whole.
    const QString path = dir.filePath(QStringLiteral("scene.scn"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The exact equality check below shows that none of these bytes remain after the saved text.
    old.write(QByteArray(100000, 'x'));
    old.close();
    ASSERT_TRUE(SceneExample::Build().Save(path));
    EXPECT_EQ(ReadFile(path), SceneExample::Build().ToXml());
}
