#pragma once

#include "CGraphWnd.h"
#include "CScanGraphTool.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "FakeBandManager.h"
#include "FakeChannelTool.h"
#include "FakeClock.h"
#include "FakeFramework.h"
#include "FakeScanner.h"
#include "FakeTunable.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ScanBarWidget.h"
#include "ScanGraphPlugin.h"
#include "ScriptedPrompt.h"

#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

// A device whose channels can stop being offered, as a receiver does that
// leaves the network while its tool stays.
class OfferingChannelTool : public FakeChannelTool
{
public:
    bool m_bOffer = true;

protected:
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override
    {
        return m_bOffer ? FakeChannelTool::GetConnectionCandidates(iid, kind) : QList<CConnectionCandidate>();
    }
};

// The scan graph plug-in in a fake framework, with devices whose scanners
// the test scripts, a band plan, a fake clock and scripted dialogs. Every
// test starts and ends with an empty shared scanner list.
class ScanGraphTest : public ::testing::Test
{
protected:
    static constexpr qint64 EpochOffsetMs = 11644473600000LL;

    ScanGraphTest()
    {
        CScannerEntryList::Clear();
        QSettings().remove(QStringLiteral("Scan Graph Timer Interval"));
        QSettings().remove(QStringLiteral("Scan Graph Waterfall Samples"));
        m_pPrototype = m_plugin.GetPrototypeComponent();
        m_framework.AddComponent(m_pPrototype);
        m_framework.m_pMainWindow = &m_mainWindow;
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) -> IZarvoComponent* {
            m_locations.append(location);
            return classId == CLSID_ScanGraphTool ? m_plugin.CreateTool(name, location) : nullptr;
        };
        m_plan.m_bSystem = false;
        const int band = m_plan.AddBand(QStringLiteral("UHF"), 470000, 490000, {0.025f, 0.125f});
        m_plan.AddGroup(band, QStringLiteral("Group A"), {470.100, 470.500, 471.000, 472.250}, {"1", "2", "3", "4"});
    }
    ~ScanGraphTest() override
    {
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (qobject_cast<CScanGraphTool*>(component->GetWidget()))
                m_framework.RemoveComponent(component);
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component != m_pPrototype)
                m_framework.RemoveComponent(component);
        CScannerEntryList::Clear();
        QSettings().remove(QStringLiteral("Scan Graph Timer Interval"));
        QSettings().remove(QStringLiteral("Scan Graph Waterfall Samples"));
    }

    IZarvoPrototype* Prototype()
    {
        return dynamic_cast<IZarvoPrototype*>(m_pPrototype->GetInterface(IID_IZarvoPrototype));
    }

    // A device in the scene; the framework owns it.
    OfferingChannelTool* AddDevice()
    {
        auto* device = new OfferingChannelTool;
        m_framework.AddComponent(device->GetComponentInterface());
        return device;
    }
    // A receiver channel scanning one whole band (channelized, not usable offline).
    FakeScanner* AddReceiver(OfferingChannelTool* device, const QString& name)
    {
        FakeScanner* scanner = device->AddScanner(name);
        scanner->m_pBandManager = &m_plan;
        scanner->m_stepSizes = {0.025f};
        scanner->m_nBand = 0;
        scanner->m_nGroup = -1;
        scanner->m_channels = {0, 1, 2, 3};
        scanner->m_dMinMHz = 470.100;
        scanner->m_dMaxMHz = 472.250;
        scanner->m_nChannelized = 1;
        return scanner;
    }
    // A PC scanner sweeping a free range (usable offline).
    FakeScanner* AddSweeper(OfferingChannelTool* device, const QString& name, double low = 100.0,
                            double high = 200.0)
    {
        FakeScanner* scanner = device->AddScanner(name);
        scanner->m_pBandManager = &m_plan;
        scanner->m_stepSizes = {0.005f};
        scanner->m_nUsableOffline = 1;
        scanner->m_dFreeMinMHz = 25.0;
        scanner->m_dFreeMaxMHz = 1000.0;
        scanner->SetFreeScan(low, high, 0);
        scanner->m_calls.clear();
        return scanner;
    }

    // A plot opened through the prototype, as the View menu does.
    CScanGraphTool* Open(const QString& kind = QStringLiteral("frequency"))
    {
        IZarvoComponent* component = Prototype()->CreateTool(kind, 1);
        return component ? qobject_cast<CScanGraphTool*>(component->GetWidget()) : nullptr;
    }
    QList<CScanGraphTool*> Tools()
    {
        QList<CScanGraphTool*> tools;
        for (IZarvoComponent* component : m_framework.GetComponents(CLSID_ScanGraphTool, 3))
            if (auto* tool = qobject_cast<CScanGraphTool*>(component->GetWidget()))
                tools.append(tool);
        return tools;
    }

    static qint64 Ticks(qint64 utcMs) { return (utcMs + EpochOffsetMs) * 10000; }
    // A scan taken seconds after the fake clock's start.
    static qint64 ScanTime(int seconds) { return Ticks(1577836800000LL + seconds * 1000LL); }

    static CScannerEntry* EntryOf(FakeScanner* scanner)
    {
        return CScannerEntryList::Find(scanner->GetComponent(), scanner->GetName());
    }
    static QTreeWidgetItem* RowOf(CScanGraphTool* tool, FakeScanner* scanner)
    {
        return tool->ScannerList()->ItemOfEntry(EntryOf(scanner));
    }
    static void Select(CScanGraphTool* tool, FakeScanner* scanner)
    {
        tool->ScannerList()->setCurrentItem(RowOf(tool, scanner));
    }
    // A new group of the plot's list, current, with these members placed in it.
    static CScannerEntry* MakeGroup(CScanGraphTool* tool, const QList<FakeScanner*>& members)
    {
        CScanGraphTunableTree* list = tool->ScannerList();
        list->slotGroupClicked();
        CScannerEntry* group = list->EntryOfItem(list->currentItem());
        for (FakeScanner* member : members)
            EntryOf(member)->m_pGroup = group;
        tool->UpdateList();
        return group;
    }

    FakeClock m_clock;
    ScriptedPrompt m_prompt;
    QWidget m_mainWindow;
    ScanGraphPlugin m_plugin;
    FakeFramework m_framework;
    IZarvoComponent* m_pPrototype = nullptr;
    FakeBandManager m_plan;
    QList<int> m_locations;
};
