// The test's own X display.
#include "VantrelOnX11.h"

using namespace VantrelOnX11;

// A mark one client leaves on the root window is still there for the next:
// the server did not reset when its last client left. A client that connects
// during such a reset is refused, as the program was when it started while
// an xdotool call looked for its first window.
TEST(VirtualDisplayTest, OutlivesItsLastClient)
{
    const QString missing = MissingTool({QStringLiteral("Xvfb"), QStringLiteral("xdotool")});
    if (!missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing) << " is needed (scripts/setup.sh installs it)";
    VirtualDisplay display;
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
    const QString root = RootWindow(display.Name());
    ASSERT_FALSE(root.isEmpty());
    XDoTool(display.Name(), {QStringLiteral("set_window"), QStringLiteral("--name"), QStringLiteral("mark"), root});
    EXPECT_EQ(XDoTool(display.Name(), {QStringLiteral("getwindowname"), root}).trimmed(), QStringLiteral("mark"));
}
