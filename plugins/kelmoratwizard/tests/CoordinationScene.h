#pragma once

#include "CKelmoratWizardPrototype.h"
#include "FakeChannelTool.h"
#include "FakeFramework.h"
#include "FakeScanner.h"
#include "FakeTunable.h"
#include "KelmoratWizard.h"
#include "KelmoratWizardPlugin.h"
#include "core/FCSeriesInfo.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A scene for the coordination tests: a fake framework holding the wizard
// plug-in's prototype, device tools that offer fake scanners and tunables,
// and the process-wide state of the coordination wizard (the series catalogue,
// the help topics and title widths the run keeps), reset before and after
// each test so that no test sees what another left.
class CoordinationScene : public ::testing::Test
{
protected:
    CoordinationScene()
    {
        ResetProcessState();
        m_framework.AddComponent(m_plugin.GetPrototypeComponent());
        m_plugin.GetPrototypeComponent()->Initialize(QStringLiteral("Frequency Compatibility Calculator"));
    }
    ~CoordinationScene() override
    {
        for (FakeChannelTool* tool : m_tools)
            m_framework.RemoveComponent(tool->GetComponentInterface());
        ResetProcessState();
    }

    CKelmoratWizardPrototype* Prototype() const { return CKelmoratWizardPrototype::instance(); }

    // A device tool in the scene; it lives until the test ends or removes it.
    FakeChannelTool* AddTool()
    {
        auto* tool = new FakeChannelTool;
        m_framework.AddComponent(tool->GetComponentInterface());
        m_tools.append(tool);
        return tool;
    }
    void RemoveTool(FakeChannelTool* tool)
    {
        m_tools.removeAll(tool);
        m_framework.RemoveComponent(tool->GetComponentInterface());
    }

    // A receiver channel that scans one series and band, on a tool of its own.
    FakeScanner* AddScanner(const QString& series, const QString& band, const QString& receiver,
                            const QVector<float>& stepSizes = {0.025f}, FakeChannelTool* tool = nullptr)
    {
        FakeScanner* scanner = (tool ? tool : AddTool())->AddScanner();
        scanner->m_targets.append({series, band, receiver, receiver + QStringLiteral(" box"), 0});
        scanner->m_stepSizes = stepSizes;
        scanner->m_nUsableOffline = 1;
        return scanner;
    }

    FakeTunable* AddTunable(const QString& series, const QString& band, double mhz, const QString& sortKey,
                            FakeChannelTool* tool = nullptr)
    {
        FakeTunable* tunable = (tool ? tool : AddTool())->AddTunable();
        tunable->m_strSeries = series;
        tunable->m_strBand = band;
        tunable->m_dFrequency = mhz;
        tunable->m_strSortKey = sortKey;
        tunable->m_strChannelName = QStringLiteral("Ch ") + sortKey;
        tunable->m_strDeviceName = QStringLiteral("Box ") + sortKey;
        tunable->m_strGroup = QStringLiteral("G1");
        tunable->m_strChannel = QStringLiteral("7");
        return tunable;
    }

    // Loads series-file text into the process-wide catalogue.
    void LoadCatalogue(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("catalogue.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        FCSeriesInfo::instance()->load(path);
    }

    static void ResetProcessState()
    {
        FCSeriesInfo::instance()->clear();
        KelmoratWizard::resetRunStateForTests();
    }

    QTemporaryDir m_dir;
    KelmoratWizardPlugin m_plugin;
    FakeFramework m_framework;
    QList<FakeChannelTool*> m_tools;
};
