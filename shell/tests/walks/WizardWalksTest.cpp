// Walks through the coordination and settings wizards over the whole
// program: the real main window and framework with the linked-in plug-ins,
// a copy of the build's compatibility folder (the real engine and the
// shipped data), every dialog answered by the script.
#include "FCSeriesInfo.h"
#include "Framework.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWizard>

#include <gtest/gtest.h>

namespace
{
class WizardWalks : public ::testing::Test
{
protected:
    WizardWalks()
    {
        const QDir built(QStringLiteral(ZARVO_BIN_DIR "/Compatibility"));
        for (const QString& name : built.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(built.filePath(name), m_compatibility.filePath(name))) << qPrintable(name);
        QSettings().setValue(QStringLiteral("Compatibility Directory"), m_compatibility.path());
        QSettings().setValue(QStringLiteral("Band Directory"), QStringLiteral(ZARVO_BIN_DIR "/Bands"));
        // The serial link asks for its connections when it finds none.
        m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });

        m_window = new MainWindow;
        QSignalSpy loaded(m_window->GetFramework(), &Framework::pluginsLoaded);
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(30000));
    }
    ~WizardWalks() override
    {
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().remove(QStringLiteral("Compatibility Directory"));
        QSettings().remove(QStringLiteral("Band Directory"));
    }

    // An entry of the Devices menu.
    QAction* DevicesAction(const QString& text) const
    {
        for (QAction* menu : m_window->menuBar()->actions()) {
            if (!menu->menu() || menu->text().remove(QLatin1Char('&')) != QStringLiteral("Devices"))
                continue;
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
        }
        ADD_FAILURE() << qPrintable(text);
        return nullptr;
    }

    template <class T>
    static T* Find(QWidget* parent, const char* name)
    {
        T* widget = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void Press(QWizard* wizard, QWizard::WizardButton which)
    {
        QTest::mouseClick(wizard->button(which), Qt::LeftButton);
    }

    QTemporaryDir m_compatibility;
    ScriptedPrompt m_prompt;
    QPointer<MainWindow> m_window;
};
}

// A series defined in the settings wizard is written to the compatibility
// folder, and the coordination wizard opened afterwards knows it.
TEST_F(WizardWalks, ASeriesMadeInTheSettingsReachesTheCoordinationWizard)
{
    m_prompt.PushDialog([](QDialog* dialog) {
        auto* settings = qobject_cast<QWizard*>(dialog);
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return int(QDialog::Rejected);
        settings->show();
        QTest::mouseClick(Find<QPushButton>(settings, "pushButtonNew"), Qt::LeftButton);
        Find<QLineEdit>(settings, "lineEditNewWirelessSeries")->insert(QStringLiteral("Walked"));
        Find<QLineEdit>(settings, "lineEditNewSeriesBand")->insert(QStringLiteral("W1"));
        Press(settings, QWizard::NextButton);
        QLineEdit* start = Find<QLineEdit>(settings, "lineEditTuningRangeStart");
        start->clear();
        start->insert(QStringLiteral("470.000"));
        QLineEdit* end = Find<QLineEdit>(settings, "lineEditTuningRangeEnd");
        end->clear();
        end->insert(QStringLiteral("520.000"));
        Press(settings, QWizard::NextButton);
        EXPECT_EQ(settings->currentId(), 0);
        Press(settings, QWizard::FinishButton);
        return settings->result();
    });
    QAction* settingsAction = DevicesAction(QStringLiteral("Frequency Compatibility Settings..."));
    ASSERT_NE(settingsAction, nullptr);
    ASSERT_TRUE(settingsAction->isEnabled());
    settingsAction->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    QFile written(m_compatibility.filePath(QStringLiteral("FCUserDefined.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("series=Walked"));

    bool offered = false;
    m_prompt.PushDialog([&offered](QDialog* dialog) {
        offered = FCSeriesInfo::instance()->series(QStringLiteral("Walked")).hasBand(QStringLiteral("W1"));
        dialog->show();
        dialog->reject();
        return int(QDialog::Rejected);
    });
    DevicesAction(QStringLiteral("Frequency Compatibility..."))->trigger();
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_TRUE(offered);
}
