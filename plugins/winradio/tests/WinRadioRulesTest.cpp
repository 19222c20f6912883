/*
 * Checks the WiNRADiO rules that need no plug-in. These are the level and settle-delay
 * conversions, point counts and Hz rounding, walking the G3 radio list, and handing out device
 * indices in the shared CWinRadioApi instance. It also checks how ScriptedRadio's sweep thread
 * hands its points to a reader. The helpers build raw buffers byte for byte so that broken layouts
 * can be tried.
 */
#include "CWinRadioApi.h"
#include "CWinRadioTool.h"
#include "LogCapture.h"
#include "ScriptedRadio.h"
#include "TestWait.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A radio list as the G3 library lays it out.
QByteArray RadioList(const QList<QByteArray>& serials)
{
    // A zeroed buffer of fixed size. Each record is a 4-byte size that counts itself, then the
    // serial, then a NUL taken from the zero fill. "G3A" therefore takes 8 bytes, and the second
    // record starts at offset 8.
    QByteArray buffer(CWinRadioApi::RadioListSize, '\0');
    int offset = 0;
    for (const QByteArray& serial : serials) {
        const qint32 size = 4 + serial.size() + 1;
        std::memcpy(buffer.data() + offset, &size, 4);
        std::memcpy(buffer.data() + offset + 4, serial.constData(), serial.size());
        offset += size;
    }
    return buffer;
}

// A zeroed info record with only R written at its offset.
QByteArray InfoRecord(qint32 r)
{
    QByteArray record(CWinRadioApi::InfoRecordSize, '\0');
    std::memcpy(record.data() + CWinRadioApi::InfoRecordROffset, &r, 4);
    return record;
}
}

TEST(WinRadioRules, LevelsSettleDelaysAndPointCounts)
{
    EXPECT_EQ(CWinRadio::LevelFromRaw(0), -130);
    EXPECT_EQ(CWinRadio::LevelFromRaw(255), -30);
    EXPECT_EQ(CWinRadio::LevelFromStrength(0), -121);
    // Only the low 16 bits count.
    EXPECT_EQ(CWinRadio::LevelFromStrength(0x10000 + 100), -21);

    // An R of zero or below falls back to the given default of 1000, while R 50 gives 40.
    EXPECT_EQ(CWinRadioApi::SettleDelayFromInfo(InfoRecord(0).constData(), CWinRadioApi::InfoRecordSize, 1000), 1000);
    EXPECT_EQ(CWinRadioApi::SettleDelayFromInfo(InfoRecord(-5).constData(), CWinRadioApi::InfoRecordSize, 1000), 1000);
    EXPECT_EQ(CWinRadioApi::SettleDelayFromInfo(InfoRecord(50).constData(), CWinRadioApi::InfoRecordSize, 1000), 40);

    // 1 MHz in 0.025 steps is 40 steps, plus the end point: 41. Likewise 850 / 0.025 + 1 = 34001.
    EXPECT_EQ(CWinRadioTool::PointCount(470.0, 471.0, 0.025), 41);
    EXPECT_EQ(CWinRadioTool::PointCount(150.0, 1000.0, 0.025), 34001);
    // Rounds to the nearest 1000 Hz: 470000400 becomes 470000000 and -1600 becomes -2000. 5e9 MHz
    // is held at 1e12 Hz.
    EXPECT_EQ(CWinRadioTool::ToHz(470.0004), 470000000);
    EXPECT_EQ(CWinRadioTool::ToHz(-0.0016), -2000);
    EXPECT_EQ(CWinRadioTool::ToHz(5e9), 1000000000000LL);
}

TEST(WinRadioRules, RadioListIsWalkedWithinTheBufferAndTheCount)
{
    LogCapture log;
    // Records are walked by their own size fields, not a fixed width, so a 28-byte serial sits
    // between two short ones.
    const QByteArray longSerial("G3-SERIAL-LONGER-THAN-ELEVEN");
    QByteArray buffer = RadioList({"G3A", longSerial, "G3C"});
    EXPECT_EQ(CWinRadioApi::ParseRadioList(buffer.constData(), buffer.size(), 3),
              (QList<QByteArray>{"G3A", longSerial, "G3C"}));
    EXPECT_EQ(CWinRadioApi::ParseRadioList(buffer.constData(), buffer.size(), 2),
              (QList<QByteArray>{"G3A", longSerial}));
    EXPECT_TRUE(CWinRadioApi::ParseRadioList(buffer.constData(), buffer.size(), 0).isEmpty());

    // A count beyond the records meets a zero size: the walk ends there.
    EXPECT_EQ(CWinRadioApi::ParseRadioList(buffer.constData(), buffer.size(), 9).size(), 3);

    struct Case
    {
        qint32 secondSize;
        int expected;
    } cases[] = {{3, 1}, {-1, 1}, {CWinRadioApi::RadioListSize, 1}, {CWinRadioApi::RadioListSize - 8, 2}};
    for (const Case& c : cases) {
        QByteArray broken = RadioList({"G3A", "G3B"});
        std::memcpy(broken.data() + 8, &c.secondSize, 4);
        EXPECT_EQ(CWinRadioApi::ParseRadioList(broken.constData(), broken.size(), 2).size(), c.expected)
            << c.secondSize;
    }
    EXPECT_TRUE(log.Contains(QStringLiteral("radio list record 1 has the size 3")));

    // A record filling the buffer to its end without a NUL keeps its text.
    QByteArray full(CWinRadioApi::RadioListSize, 'x');
    // One record spanning the whole buffer with no NUL keeps all its size - 4 characters.
    const qint32 size = CWinRadioApi::RadioListSize;
    std::memcpy(full.data(), &size, 4);
    EXPECT_EQ(CWinRadioApi::ParseRadioList(full.constData(), full.size(), 1).value(0).size(), size - 4);
}

TEST(WinRadioRules, ClaimingTakesTheSmallestFreeIndexAcrossModels)
{
    // A process-wide instance, cleared before and after so devices from other tests cannot
    // interfere.
    CWinRadioApi& api = CWinRadioApi::Instance();
    api.ClearDevices();
    api.AddDevice("G3B", QStringLiteral("WRG305"));
    EXPECT_EQ(api.ClaimDevice(QStringLiteral("WRG305")), 0);
    // The only WRG305 is already claimed, so -1 is returned.
    EXPECT_EQ(api.ClaimDevice(QStringLiteral("WRG305")), -1);

    api.AddDevice("0", QStringLiteral("WR1000"));
    api.AddDevice("G3A", QStringLiteral("WRG305"));
    // Indices are shared across models: 0 is taken, so the WR-1000 gets 1 and G3A gets 2.
    EXPECT_EQ(api.ClaimDevice(QStringLiteral("WR1000")), 1);
    EXPECT_EQ(api.ClaimDevice(QStringLiteral("WRG305")), 2);
    QByteArray serial;
    ASSERT_NE(api.FindDeviceByIndex(2, &serial), nullptr);
    EXPECT_EQ(serial, QByteArray("G3A"));

    // Releasing index 0 removes G3B's entry altogether.
    api.ReleaseDevice(0);
    EXPECT_EQ(api.FindDevice("G3B"), nullptr);
    // Only the WR-1000's serial "0" is present. Index 2 becomes absent, and an unknown index
    // counts as not present.
    api.MarkPresentDevices({"0"});
    EXPECT_TRUE(api.IsDevicePresent(1));
    EXPECT_FALSE(api.IsDevicePresent(2));
    EXPECT_FALSE(api.IsDevicePresent(7));
    api.ClearDevices();
}

TEST(WinRadioRules, SweepThreadStoresPointsAndWaitsForTheReader)
{
    ScriptedRadio radio;
    // Level is MHz - 600, so 470 MHz gives -130.
    radio.m_level = [](qint64 hz) { return static_cast<int>(hz / 1000000) - 600; };
    ASSERT_TRUE(radio.Open());

    int level = 99;
    // With no sweep started, point 0 reads as 0 and the level as 0.
    EXPECT_EQ(radio.GetLevel(0, &level), 0);
    EXPECT_EQ(level, 0);

    // A single point: stored, then the thread waits until it is read.
    radio.SetSweep(470000000, 470000000, 25000);
    ASSERT_TRUE(radio.StartSweep());
    ASSERT_TRUE(TestWait::Until([&] { return radio.GetLastStoredIndex() == 0; }));
    bool measured = false;
    EXPECT_EQ(radio.GetLevel(0, &level, &measured), 0);
    EXPECT_TRUE(measured);
    EXPECT_EQ(level, -130);
    // Reading it started the next sweep, which waits again at its end.
    ASSERT_TRUE(TestWait::Until([&] { return radio.GetLastStoredIndex() == 0; }));
    radio.StopSweep();
    EXPECT_FALSE(radio.IsDead());

    // Three points: the reader learns whether the next one is ready too.
    radio.SetSweep(470000000, 470050000, 25000);
    ASSERT_TRUE(radio.StartSweep());
    ASSERT_TRUE(TestWait::Until([&] { return radio.GetLastStoredIndex() == 2; }));
    // 1 means the next point is stored too; 0 comes for the last point.
    EXPECT_EQ(radio.GetLevel(0, &level), 1);
    EXPECT_EQ(radio.GetLevel(1, &level), 1);
    EXPECT_EQ(radio.GetLevel(2, &level), 0);
    radio.StopSweep();
}

TEST(WinRadioRules, RefusedSweepSetupsDoNotStart)
{
    ScriptedRadio radio;
    ASSERT_TRUE(radio.Open());
    // A zero step, a negative step and a start above the stop each give no points and no start.
    const qint64 refused[][3] = {{470000000, 471000000, 0}, {470000000, 471000000, -25000}, {471000000, 470000000, 25000}};
    for (const auto& setup : refused) {
        radio.SetSweep(setup[0], setup[1], setup[2]);
        EXPECT_EQ(radio.GetPointCount(), 0);
        EXPECT_FALSE(radio.StartSweep());
    }
    radio.SetSweep(470000000, 471000000, 25000);
    EXPECT_EQ(radio.GetPointCount(), 41);
}

TEST(WinRadioRules, TuningErrorIsReportedToTheReader)
{
    ScriptedRadio radio;
    // Makes the scripted tuning fail after the given count.
    radio.m_nFailAfter = 3;
    ASSERT_TRUE(radio.Open());
    radio.SetSweep(470000000, 471000000, 25000);
    ASSERT_TRUE(radio.StartSweep());
    int level = 0;
    // Polls until GetLevel returns a negative error code.
    ASSERT_TRUE(TestWait::Until([&] { return radio.GetLevel(0, &level) < 0; }));
    radio.StopSweep();
}
