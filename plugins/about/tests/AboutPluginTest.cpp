/*
 * Tests the About plug-in as loaded by the real framework host alongside two fake plug-ins. It
 * checks the dialog's rows and selection, the information box and help, and the prototype's
 * description and menu entry. No dialog blocks: a scripted prompt answers each one with a queued
 * callback that inspects it and returns a result.
 */
#include "AboutPlugin.h"
#include "CAboutDlg.h"
#include "CComponentDescription.h"
#include "FakePlugin.h"
#include "Framework.h"
#include "ScriptedPrompt.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The About plug-in loaded by the framework host between two other plug-ins.
class AboutPluginTest : public ::testing::Test
{
protected:
    AboutPluginTest()
    {
        m_early.Prototype()->Description().m_strBuildDate = QStringLiteral("Jan  9 2006");
        for (int i = 0; i < 4; ++i)
            m_late.Prototype()->Description().m_version[i] = i + 1;
        // Listed as Late, About, Early, which is the reverse of the rows the dialog shows, so the
        // test fails if the dialog followed load order instead of the framework's.
        const QObjectList sources{&m_late, &m_about, &m_early};
        m_framework.SetPluginSource([sources] { return sources; });
        m_framework.LoadPlugins();
    }
    // Removes this setting after each test so none carries into the next.
    ~AboutPluginTest() override { QSettings().remove(QStringLiteral("Context Directory")); }

    static QStringList Row(const QTreeWidget* list, int row)
    {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        return {item->text(0), item->text(1), item->text(2)};
    }
    // Finds a button by its exact text, ampersands included; returns null when none matches.
    static QPushButton* Button(const QDialog* dialog, const QString& text)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    ScriptedPrompt m_prompt;
    FakePlugin m_early{QStringLiteral("Early"), 50};
    FakePlugin m_late{QStringLiteral("Late"), 900};
    AboutPlugin m_about;
    Framework m_framework;
};
}

TEST_F(AboutPluginTest, ListsEveryLoadedComponentWithVersionAndDateInFrameworkOrder)
{
    CAboutDlg dialog(&m_framework);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Registered Components"));
    const auto* list = dialog.findChild<QTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Rows come out as Early, Component List, Late; Early has no version set and Late no build
    // date.
    EXPECT_EQ(Row(list, 0), (QStringList{"Early", "0.0.0.0", "Jan  9 2006"}));
    EXPECT_EQ(Row(list, 1), (QStringList{"Component List", "5.0.0.65", "Dec  3 2007"}));
    EXPECT_EQ(Row(list, 2), (QStringList{"Late", "1.2.3.4", ""}));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_FALSE(list->topLevelItem(1)->flags() & Qt::ItemIsEditable);
}

TEST_F(AboutPluginTest, ComponentInformationTakesTheYearFromTheBuildDate)
{
    CAboutDlg dialog(&m_framework);
    auto* list = dialog.findChild<QTreeWidget*>();
    // Selects the About prototype's own row, whose date ends in a year.
    list->setCurrentItem(list->topLevelItem(1));
    QStringList texts;
    // The callback stands in for the user: it reads the three labels of the box, then accepts it.
    m_prompt.PushDialog([&](QDialog* box) {
        for (const char* name : {"componentLA", "dateLA", "copyrightLA"})
            texts << box->findChild<QLabel*>(QString::fromLatin1(name))->text();
        return QDialog::Accepted;
    });
    Button(&dialog, QStringLiteral("Component Information..."))->click();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Component List 5.0.0.65"));
    EXPECT_EQ(texts[1], QStringLiteral("Built Dec  3 2007"));
    EXPECT_TRUE(texts[2].contains(QLatin1String("2007")));
    // The box title comes from the form, not from code in the dialog.
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Component Information"));

    Button(&dialog, QStringLiteral("Help"))->click();
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    // Only the page name is checked, so the test does not depend on where help pages are
    // installed.
    EXPECT_TRUE(m_prompt.openedUrls.first().path().endsWith(QLatin1String("/about_registered_components.htm")));
}

TEST_F(AboutPluginTest, PrototypeDescribesItselfAndOffersTheHelpMenuCommand)
{
    IZarvoComponent* prototype = m_about.GetPrototypeComponent();
    // A second call returns the same prototype, so it is created only once.
    EXPECT_EQ(m_about.GetPrototypeComponent(), prototype);
    EXPECT_EQ(m_about.GetToolClassIds(), QList<GUID>{GUID{}});
    EXPECT_EQ(m_about.CreateTool(QStringLiteral("x"), 1), nullptr);
    // Each name must resolve: the class, the interface and the plug-in IID.
    for (const char* name : {"AboutPlugin", "IZarvoComponentPlugin", "com.zarvo.ZVT.ComponentPlugin/1.0"})
        EXPECT_NE(m_about.qt_metacast(name), nullptr) << name;

    const CComponentDescription* description = prototype->GetDescription();
    EXPECT_EQ(description->m_nHelpTopic, 505);
    EXPECT_EQ(description->m_nSortOrder, 100);
    EXPECT_EQ(description->m_placement[0], 2);
    const quint8 flags[] = {1, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < CComponentDescription::WindowFlagCount; ++i)
        EXPECT_EQ(description->m_windowFlags[i], flags[i]) << i;

    const QList<CMenuInfo> menus = prototype->GetMenuInfo();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0].m_strMenu, QStringLiteral("&Help"));
    // The menu entry was registered with a menu action only.
    EXPECT_EQ(menus[0].m_pToolBarAction, nullptr);
    ASSERT_NE(menus[0].m_pMenuAction, nullptr);
    EXPECT_EQ(menus[0].m_pMenuAction->text(), QStringLiteral("About Registered &Components..."));
    EXPECT_EQ(menus[0].m_pMenuAction->statusTip(),
              QStringLiteral("Show all registered components that operate with the Zarvo Vantrel Software"));

    // Stays -1 if the dialog is never shown.
    int rows = -1;
    m_prompt.PushDialog([&](QDialog* dialog) {
        rows = dialog->findChild<QTreeWidget*>()->topLevelItemCount();
        return QDialog::Rejected;
    });
    // Triggering the action opens the dialog through the prompt; the callback counts its rows and
    // rejects it.
    menus[0].m_pMenuAction->trigger();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("About Registered Components"));
}
