#pragma once

#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "TestWait.h"
#include "WizardScene.h"

#include <QPushButton>
#include <QTreeWidget>

#include <functional>

// The receiver pages' scene: a compatibility directory whose catalogue has
// series "S" (band "A" with two sub-bands, band "B" without, band "C" with
// one) and series "T", networked receivers added as fake tunables before the
// wizard is built, and the wizard opened on one page in one mode.
class ReceiverPagesScene : public WizardScene
{
protected:
    ReceiverPagesScene()
    {
        // The wizard loads the catalogue of the compatibility directory.
        QFile file(m_dir.filePath(QStringLiteral("FCSeries.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("series=S\n"
                   "band={A;25;T;;;;;;;470000 500000}\n"
                   "band={A-1;25;T;;;;;;;470000 485000}\n"
                   "band={A-2;25;T;;;;;;;485000 500000}\n"
                   "band={B;25;T;;;;;;;500000 530000}\n"
                   "band={C;25;T;;;;;;;530000 560000}\n"
                   "band={C-1;25;T;;;;;;;530000 545000}\n"
                   "series=T\n"
                   "band={A;25;T;;;;;;;470000 500000}\n");
        file.close();
        m_framework.m_strCompatibilityDirectory = m_dir.path();
    }

    // Name "Ch <key>", device "Box <key>", group "G1", channel "7"; every
    // call also goes to the scene's shared log as "<key>:<call>".
    FakeTunable* AddReceiver(const QString& series, const QString& band, double mhz, const QString& key)
    {
        FakeTunable* tunable = AddTunable(series, band, mhz, key);
        tunable->m_onCall = [this, key](const QString& operation) { m_calls << key + QLatin1Char(':') + operation; };
        return tunable;
    }

    // The wizard shown on page in mode, entered forward; prepare runs once
    // the mode is set (changing it rebuilds the scanner selection page).
    KelmoratWizard* OpenOn(int page, KelmoratCore::Mode mode, const std::function<void()>& prepare = {})
    {
        KelmoratWizard* wizard = Wizard();
        Model()->setMode(mode);
        if (prepare)
            prepare();
        wizard->setStartId(page);
        wizard->restart();
        OpenWizard();
        EXPECT_EQ(wizard->currentId(), page);
        return wizard;
    }

    // A widget of one page: other pages use the same object names.
    template <typename T>
    T* Child(int page, const char* name)
    {
        T* child = Wizard()->page(page)->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
    QTreeWidget* Receivers() { return Child<QTreeWidget>(KelmoratPageId::FrequencySetup, "deviceList"); }
    QTreeWidget* Frequencies() { return Child<QTreeWidget>(KelmoratPageId::FrequencySetup, "resultList"); }
    QPushButton* Button(const char* name) { return Child<QPushButton>(KelmoratPageId::FrequencySetup, name); }

    // The first row of the tree whose text in column is text, at any depth.
    static QTreeWidgetItem* Row(QTreeWidget* tree, const QString& text, int column = 0)
    {
        const QList<QTreeWidgetItem*> rows = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, column);
        return rows.isEmpty() ? nullptr : rows.first();
    }
    // Makes the receiver row named name current (and selected).
    void SelectReceiver(const QString& name)
    {
        QTreeWidgetItem* row = Row(Receivers(), name);
        ASSERT_TRUE(row) << name.toStdString();
        Receivers()->setCurrentItem(row);
    }
    // Makes the frequency row with MHz text current; mhzColumn by mode.
    void SelectFrequency(const QString& mhz, int mhzColumn)
    {
        QTreeWidgetItem* row = Row(Frequencies(), mhz, mhzColumn);
        ASSERT_TRUE(row) << mhz.toStdString();
        Frequencies()->setCurrentItem(row);
    }

    bool WaitForPage(int page)
    {
        return TestWait::Until([&] { return Wizard()->currentId() == page; });
    }

    static KelmoratFrequency Frequency(int kHz, const QString& group = QString(), const QString& channel = QString(),
                                       const QString& txPower = QString(), const QString& rule = QString())
    {
        KelmoratFrequency f(kHz);
        f.setGroup(group);
        f.setChannel(channel);
        f.setTxPower(txPower);
        f.setRule(rule);
        return f;
    }
    static KelmoratDeviceResult Entry(const QString& series, const QString& band,
                                      const QList<KelmoratFrequency>& frequencies, const QString& txPower = QString())
    {
        KelmoratDeviceResult entry;
        entry.series = series;
        entry.band = band;
        entry.txPower = txPower;
        entry.frequencies = frequencies;
        return entry;
    }

    QStringList m_calls;
};
