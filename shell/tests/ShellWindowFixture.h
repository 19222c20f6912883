/*
 * Builds the real main window over a framework whose only plug-in source is the fixture's plug-in
 * of printable tools. Open must run before Host, AddTool or ToolCount, because each of them goes
 * through the window's framework. Tools are created through the framework and then found again in
 * the plug-in's list of every tool it made. The destructor deletes the window, runs deferred
 * deletions and clears a fixed set of settings keys.
 */
#pragma once

#include "CComponentDescription.h"
#include "FakePlugin.h"
#include "Framework.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "ScriptedPrompt.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>

#include <gtest/gtest.h>

// A tool that prints "Tool page n" on each of its pages.
class PrintableTool : public FakeTool
{
public:
    void PreparePrinting(const QRect* page, double, double, int* pageCount) override
    {
        // A null page is recorded as an empty rectangle.
        preparedPage = page ? *page : QRect();
        *pageCount = pages;
    }
    bool PrintPage(QPainter* painter, int page) override
    {
        printedPages << page;
        QFont font = painter->font();
        font.setPointSize(20);
        painter->setFont(font);
        // Each page gets its number drawn in 20-point text, for example "Tool page 2".
        painter->drawText(QPoint(300, 300), QStringLiteral("Tool page %1").arg(page));
        return true;
    }

    int pages = 2;
    QRect preparedPage;
    QList<int> printedPages;
};

// Makes printable tools; a tool survives a new scene when its name says so.
class PrintableToolPlugin : public FakePlugin
{
public:
    static constexpr GUID ToolClass = {0x57AA4642, 0x5E11, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};

    PrintableToolPlugin()
        : FakePlugin(QStringLiteral("Tools"), 50, {ToolClass})
    {
    }

    IZarvoComponent* CreateTool(const QString& name, int) override
    {
        auto* tool = new PrintableTool;
        tool->SetClassId(ToolClass);
        tool->Description().m_strDisplayName = QStringLiteral("Printable tool");
        tool->Description().m_windowFlags[CComponentDescription::FlagPrintable] = 1;
        // A tool named "keepA" survives a new scene; one named "A" does not.
        tool->Description().m_windowFlags[CComponentDescription::FlagSurvivesNewScene] =
            name.startsWith(QLatin1String("keep")) ? 1 : 0;
        m_tools.append(tool);
        return tool->GetComponentInterface();
    }
};

// The real main window over a framework that loads one plug-in of printable tools.
class ShellWindowFixture : public ::testing::Test
{
protected:
    ~ShellWindowFixture() override
    {
        // The QPointer is null if the window was already deleted, and deleting null does nothing.
        delete m_window.data();
        // Flushing here destroys objects queued with deleteLater before the plug-in and prompt
        // members are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings settings;
        for (const char* key : {"show status bar", "ReleaseNotesShownForVersion", "mrulist", "Scene Directory"})
            settings.remove(QLatin1String(key));
    }

    MainWindow* Open()
    {
        m_window = new MainWindow;
        // The list is captured by value, so the source stays valid after Open returns.
        const QObjectList sources{&m_plugin};
        m_window->GetFramework()->SetPluginSource([sources] { return sources; });
        QApplication::processEvents();
        return m_window;
    }

    Framework* Host() const { return m_window->GetFramework(); }

    PrintableTool* AddTool(const QString& name, int location = 0)
    {
        IZarvoComponent* component = Host()->CreateComponent(PrintableToolPlugin::ToolClass, name, location);
        // Relies on a successful creation appending its tool last to the plug-in's list; returns
        // null when the framework made nothing.
        return component ? static_cast<PrintableTool*>(m_plugin.m_tools.last()) : nullptr;
    }

    int ToolCount() const { return int(Host()->GetComponents(PrintableToolPlugin::ToolClass, 3).size()); }

    // Runs the deferred deletions, as the event loop would.
    static void Reap() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ScriptedPrompt m_prompt;
    PrintableToolPlugin m_plugin;
    QPointer<MainWindow> m_window;
};
