#pragma once

#include "BandManagerCalvexPlugin.h"
#include "BandManagerStart.h"
#include "CCalvexGlobals.h"
#include "CCalvexPrototype.h"
#include "CCalvexTool.h"
#include "FakeClock.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "IBandManager.h"
#include "IRavikSender.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"

#include <QMutex>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}

// What the prompt service was asked so far, one line each: "<title>: <text>"
// for a message box, "<kind> <title>" for any other dialog.
inline QStringList AskedLines(const ScriptedPrompt& prompt)
{
    QStringList lines;
    for (const ScriptedPrompt::Asked& asked : prompt.AskedSoFar())
        lines.append(asked.kind == QLatin1String("message") ? asked.title + QStringLiteral(": ") + asked.text
                                                             : asked.kind + QLatin1Char(' ') + asked.title);
    return lines;
}

// Both channels of a receiver on group 01 channel 05 of band A, with a value
// of every kind the channel dialog shows, as a device reports them.
inline void SetTypicalChannels(CCalvexPropertyStore& store)
{
    for (int channel = 0; channel < 2; ++channel) {
        store.SetChanName(channel, QStringLiteral("Lead Vox"));
        store.SetSquelch(channel, 3);
        store.SetMute(channel, 0);
        store.SetFrontPanelLock(channel, 1);
        store.SetAudioGain(channel, 12);
        store.SetTxIrTrim(channel, 0);
        store.SetTxIrCustomGps(channel, 0);
        store.SetTxIrPower(channel, 1);
        store.SetTxIrLock(channel, 2);
        store.SetTxIrGain(channel, 5);
        store.SetTxIrBatType(channel, 1);
        store.SetFrequency(channel, 472200);
        store.SetGroupChan(channel, 1, 5);
    }
}

// A network link that records the texts handed to it, as "<client id hex> <text>".
class FakeRavikSender : public IRavikSender
{
public:
    explicit FakeRavikSender(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikSender; }
    int Send(quint32 clientId, const QString& text) override
    {
        QMutexLocker locker(&m_mutex);
        m_sent.append(QStringLiteral("%1 %2").arg(clientId, 0, 16).arg(text));
        return 1;
    }
    // The texts sent so far, and forgets them.
    QStringList Take()
    {
        QMutexLocker locker(&m_mutex);
        QStringList sent;
        sent.swap(m_sent);
        return sent;
    }

private:
    IZarvoComponent* m_pOwner;
    QMutex m_mutex;
    QStringList m_sent;
};

// Puts the shared KT7 record back as a fresh start has it.
inline void ResetCalvexGlobals()
{
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    globals.liveSince = CTimeStamp();
    globals.showDevice = globals.showGroup = globals.showFreq = true;
    globals.showAudio = globals.showRF = globals.showBatt = true;
    globals.channelSortOrder = 0;
    globals.boxSortOrder = 1;
    globals.vaultLifetimeMinutes = 1440;
    globals.pingInterval = 0;
    globals.meterInterval = 250;
    globals.propertyPersistence = 1000;
    globals.messageInterval = 20;
    globals.initializationInterval = 0;
    // Every test's fake clock starts at the same time: a read cached by an
    // earlier test would still count as fresh.
    globals.rfAutoLoggingReadAt = 0;
    globals.rfAutoLogging = false;
}

// A fake framework with the shipped KT7 band plan, a recording network link
// and KT7 tools made by the framework, on a fake clock. The band plan's band
// "A" (QMVN_A.kt7) has groups with codes 1-6 and channel codes 1-16.
class CalvexFixture : public ::testing::Test
{
protected:
    CalvexFixture()
    {
        ResetCalvexGlobals();
        QSettings().clear();
        m_framework.m_createTool = [](GUID classId, const QString&, int) -> IZarvoComponent* {
            if (classId != CLSID_CalvexTool)
                return nullptr;
            return (new CCalvexTool)->GetComponentInterface();
        };
        m_pBands = StartBandManager(m_bandPlugin, m_framework, ShippedDataDir(QStringLiteral("Bands")));
        m_pLink = new FakeTool;
        m_pLink->Provide(IID_IRavikSender, &m_sender);
        m_framework.AddComponent(m_pLink->GetComponentInterface());
    }
    ~CalvexFixture() override
    {
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component->GetDescription()->m_classId == CLSID_CalvexTool)
                m_framework.RemoveComponent(component);
        if (m_pPrototype)
            m_framework.RemoveComponent(m_pPrototype->GetComponentInterface());
        m_framework.RemoveComponent(m_pLink->GetComponentInterface());
        QSettings().clear();
    }

    // A tool made as the framework makes one, in the framework's present mode.
    CCalvexTool* CreateTool()
    {
        IZarvoComponent* component = m_framework.CreateComponent(CLSID_CalvexTool, QString(), 0);
        return component ? qobject_cast<CCalvexTool*>(component->GetWidget()) : nullptr;
    }

    // A tool of the scene with its identity set, not attached to a device.
    CCalvexTool* DesignTool(int hardwareId, const QString& model = QStringLiteral("KT7D"),
                            const QString& band = QStringLiteral("A"))
    {
        CCalvexTool* tool = CreateTool();
        tool->SetHardwareId(hardwareId, false);
        tool->SetBand(band);
        tool->SetModelName(model);
        return tool;
    }

    // A live tool attached to device id, with model and band reported.
    CCalvexTool* AttachedTool(int id, const QString& model = QStringLiteral("KT7D"),
                              const QString& band = QStringLiteral("A"))
    {
        m_framework.m_bLive = true;
        CCalvexTool* tool = CreateTool();
        tool->SetRavikId(id);
        tool->SetHardwareId(id, false);
        tool->SetBand(band);
        tool->SetModelName(model);
        tool->SetAttached(true);
        m_sender.Take();
        return tool;
    }

    // Fills the store with every box property it lacks and the channel and
    // meter properties of the first channels (all of them, or only those it
    // lacks), as if the device had reported them.
    static void ReportProperties(CCalvexPropertyStore& store, int channels, bool overwriteChannels)
    {
        const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
        for (const CCalvexPropertyDef& property : schema.boxProperties)
            if (!store.Has(property.name, -1))
                store.SetTokens(property.name, -1, QStringList(property.tokenCount, QStringLiteral("1")));
        for (int channel = 0; channel < channels; ++channel)
            for (const auto* list : {&schema.channelProperties, &schema.meterProperties})
                for (const CCalvexPropertyDef& property : *list)
                    if (overwriteChannels || !store.Has(property.name, channel))
                        store.SetTokens(property.name, channel,
                                        QStringList(property.tokenCount, QStringLiteral("1")));
    }

    // Every property the device has, as if it had reported all of them.
    static void ReportEverything(CCalvexTool* tool, const QString& model = QStringLiteral("KT7D"))
    {
        CCalvexPropertyStore& store = tool->GetReportedStore();
        ReportProperties(store, model == QLatin1String("KT7D") ? 2 : 1, true);
        store.SetModelNameText(model);
    }

    // A live tool attached to device id whose every property has been
    // reported, ready after a few device-timer ticks.
    CCalvexTool* ReadyTool(int id, const QString& model = QStringLiteral("KT7D"))
    {
        CCalvexTool* tool = AttachedTool(id, model);
        CCalvexPropertyStore& store = tool->GetReportedStore();
        store.SetHardwareId(id);
        store.SetModelNameText(model);
        store.SetFreqBand(QStringLiteral("A"));
        store.SetTokens(QStringLiteral("SW_VERSION"), -1, {QStringLiteral("1.147")});
        ForceReady(tool, id);
        return tool;
    }
    void ForceReady(CCalvexTool* tool, int id)
    {
        // The ready flag follows a complete property set; a few device-timer
        // ticks after everything was reported.
        ReportProperties(tool->GetReportedStore(), 2, false);
        for (int i = 0; i < 20 && !tool->IsReady(); ++i) {
            m_clock.AdvanceMs(100);
            tool->TimerTick();
        }
        Sent(id);
    }

    CCalvexPrototype* StartPrototype()
    {
        m_pPrototype = new CCalvexPrototype;
        m_framework.AddComponent(m_pPrototype->GetComponentInterface());
        m_pPrototype->GetComponentInterface()->SetOption(4, 1, 0);
        EXPECT_TRUE(m_pPrototype->GetComponentInterface()->Initialize(QString()));
        EXPECT_TRUE(m_pPrototype->Start());
        return m_pPrototype;
    }

    // The device lines handed to the link for device id, without their stars.
    QStringList Sent(int id)
    {
        QStringList lines;
        const QString prefix = QStringLiteral("%1 * ").arg(static_cast<quint32>(id), 0, 16);
        for (const QString& text : m_sender.Take())
            if (text.startsWith(prefix) && text.endsWith(QLatin1String(" *")))
                lines.append(text.mid(prefix.size(), text.size() - prefix.size() - 2));
        return lines;
    }

    FakeClock m_clock;
    LogCapture m_log;
    ScriptedPrompt m_prompt;
    BandManagerCalvexPlugin m_bandPlugin;
    FakeFramework m_framework;
    IBandManager* m_pBands = nullptr;
    FakeTool* m_pLink = nullptr;
    FakeRavikSender m_sender{nullptr};
    CCalvexPrototype* m_pPrototype = nullptr;
};
