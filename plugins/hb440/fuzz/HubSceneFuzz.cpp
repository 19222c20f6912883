// Scene items of the hub prototype and of a hub tool, as a scene file could
// carry them: lines "key=value" into LoadSettings. Nothing may crash, every
// receiver keeps a tuning of the band plan, and what a tool saves after
// loading loads back to the same items.
#include "CHB440Data.h"
#include "CHB440Prototype.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "FakeBandManager.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "HB440Ids.h"
#include "InterfaceIds.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace
{
using Items = QList<QPair<QString, QString>>;

// Aborting makes the fuzzer record the input as a crash whenever an expectation fails.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Widgets need the application first.
struct Application
{
    Application()
    {
        // The platform is set before QApplication is built, since the platform plugin is chosen at
        // construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // argc and argv are static because QApplication needs them to stay valid for its whole
        // lifetime.
        static int argc = 1;
        static char name[] = "fuzz_hb440_scene";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

// Setup builds a plan of two bands (L1 with four channels, M1 with two), provides it as
// IID_IBandManager, and starts the hub prototype. Tools of CLSID_HB440Tool are created on demand;
// any other class gets null.
struct Setup
{
    Setup()
    {
        plan.m_nFamily = 1;
        plan.AddBand(QStringLiteral("L1"));
        plan.AddGroup(0, QStringLiteral("01"), {470.1, 470.5, 471.0, 471.6});
        plan.AddBand(QStringLiteral("M1"));
        plan.AddGroup(1, QStringLiteral("01"), {518.2, 519.0});
        plans.Provide(IID_IBandManager, &plan);
        framework.AddComponent(plans.GetComponentInterface());
        prototype = new CHB440Prototype;
        framework.AddComponent(prototype->GetComponentInterface());
        Check(prototype->Start());
        framework.m_createTool = [](GUID classId, const QString&, int) -> IZarvoComponent* {
            return classId == CLSID_HB440Tool ? (new CHB440Tool)->GetComponentInterface() : nullptr;
        };
    }
    // Members are built in declaration order, so the application exists before the framework and
    // the prototype.
    Application application;
    FakeBandManager plan;
    FakeTool plans;
    FakeFramework framework;
    CHB440Prototype* prototype = nullptr;
};

// The text is split at each newline and each line at its first '=': "a=b=c" gives ("a", "b=c"),
// and a line without '=' gives a key with an empty value.
Items Parse(const QString& text)
{
    Items items;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            items.append({line, QString()});
        else
            items.append({line.left(equals), line.mid(equals + 1)});
    }
    return items;
}

Items LoadAndSave(Setup& setup, const Items& items)
{
    // A fresh tool "1" is created each round and removed after saving, so no state carries over
    // between rounds.
    IZarvoComponent* tool = setup.framework.CreateComponent(CLSID_HB440Tool, QStringLiteral("1"), 0);
    Check(tool != nullptr);
    Check(tool->LoadSettings(items, 0));
    // No receiver is left with a tuning the band plan does not offer.
    CHB440Data* engine = dynamic_cast<CHB440Tool*>(tool->GetWidget())->GetEngine();
    for (int channel = 0; channel < CHB440Data::ChannelCount; ++channel)
        if (engine->IsInUse(channel))
            Check(engine->IsPlannedTuning(engine->GetBandCode(channel), engine->GetGroup(channel),
                                          engine->GetChannel(channel)));
    Items saved;
    Check(tool->SaveSettings(&saved, 0));
    setup.framework.RemoveComponent(tool);
    return saved;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    // Inputs over 4096 bytes are skipped. fromUtf8 turns any byte sequence into a string, and the
    // shared state is reset so each input starts alike.
    if (size > 4096)
        return 0;
    const Items items = Parse(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    CHB440SharedState::Instance().Reset();
    Check(setup.prototype->LoadSettings(items, 0));
    Items saved;
    Check(setup.prototype->SaveSettings(&saved, 0));
    const Items first = LoadAndSave(setup, items);
    // Only the second round must reproduce what the first saved; the first save need not equal the
    // input.
    Check(LoadAndSave(setup, first) == first);
    return 0;
}
