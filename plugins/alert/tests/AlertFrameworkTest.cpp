// The alert prototype in the real framework, through the program's end.
#include "AlertPlugin.h"
#include "Framework.h"

#include <QMainWindow>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <memory>

TEST(AlertInFramework, ThePrototypeOutlivesTheFrameworkAtTheEnd)
{
    // As in the program: the main window deletes the framework, and the
    // plug-in instances (with their prototypes) go later, at exit.
    auto plugin = std::make_unique<AlertPlugin>();
    {
        QMainWindow window;
        window.setCentralWidget(new QMdiArea);
        Framework framework;
        framework.SetPluginSource([&] { return QObjectList{plugin.get()}; });
        framework.SetMainWindow(&window);
        framework.LoadPlugins();
    }
    plugin.reset();
}
