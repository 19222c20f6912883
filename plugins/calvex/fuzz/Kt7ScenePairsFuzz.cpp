// Scene pairs of a KT7 receiver ("name=value" lines): loaded into a store and
// a tool, read through every typed accessor, saved and loaded again. Whatever
// the pairs, nothing crashes and a saved store loads back to the same pairs.
#include "CalvexFuzzWorld.h"

using namespace CalvexFuzz;

namespace
{
// Calls every typed getter and ignores the results, so a malformed value can fail only by
// crashing; channels run one past each end (-1 to 2) and groups run 0 to 7.
void ReadEverything(const CCalvexPropertyStore& store)
{
    int limits[4] = {};
    store.GetBandLimits(limits);
    store.GetHardwareId();
    store.GetIpMode();
    for (int group = 0; group <= 7; ++group)
        store.GetCustomGroup(group);
    for (int channel = -1; channel <= 2; ++channel) {
        store.GetChanName(channel);
        store.GetGroup(channel);
        store.GetChannel(channel);
        store.GetFrequency(channel);
        store.GetRssi(channel, 0);
        store.GetRssi(channel, 1);
        store.GetAudioIndicator(channel);
        store.GetTxBat(channel);
        store.GetTxBatMins(channel);
        store.GetSquelch(channel);
        store.GetAudioGain(channel);
        store.GetTxGain(channel);
        store.GetTxIrGain(channel);
        store.GetMute(channel);
        store.GetAntenna(channel);
        store.GetTxLock(channel);
        store.GetTxTrim(channel);
        store.GetTxPower(channel);
        store.GetTxBatType(channel);
        store.GetTxIrBatType(channel);
        store.GetTxExtDc(channel);
        store.GetTxType(channel);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QList<QPair<QString, QString>> pairs;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Splits at the first '=' only: "a=b=c" gives name a and value b=c, and lines without '='
        // are dropped.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            pairs.append({line.left(equals), line.mid(equals + 1)});
    }

    CCalvexPropertyStore store;
    store.LoadFromPairs(pairs);
    ReadEverything(store);
    QList<QPair<QString, QString>> saved;
    store.SaveToPairs(&saved);
    CCalvexPropertyStore again;
    again.LoadFromPairs(saved);
    QList<QPair<QString, QString>> resaved;
    again.SaveToPairs(&resaved);
    // The check is save-load-save stability; the raw input pairs are never compared with what is
    // saved.
    Check(resaved == saved);

    // The same raw pairs go into a tool made offline, through the component's settings calls with
    // the argument 2 on both load and save.
    world.framework.m_bLive = false;
    CCalvexTool* tool = world.CreateTool();
    tool->GetComponentInterface()->LoadSettings(pairs, 2);
    ReadEverything(tool->GetReportedStore());
    QList<QPair<QString, QString>> fromTool;
    tool->GetComponentInterface()->SaveSettings(&fromTool, 2);
    // Removing the tool leaves the shared world with no tools for the next input.
    world.RemoveTools();
    return 0;
}
