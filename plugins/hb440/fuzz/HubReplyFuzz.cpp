// Frames of 0 to 40 bytes into a hub engine or the discovery engine, with a
// transfer idle, queued or running: only the result codes of the protocol
// come back, a reply with 8-bit data is never taken, nothing past a frame is
// read, and every frame the engine builds is a System Exclusive frame with
// 7-bit bytes inside.
#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "FakeBandManager.h"
#include "IHB440DataOwner.h"
#include "ZarvoClock.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class Clock : public IZarvoClock
{
public:
    qint64 UtcMsSinceEpoch() const override { return 1577836800000LL + m_ms; }
    qint64 MonotonicMs() const override { return 1000000 + m_ms; }
    qint64 m_ms = 0;
};

class Owner : public IHB440DataOwner
{
public:
    bool IsLive() override { return true; }
    int GetHubNumber() override { return 1; }
    QString GetChannelLabel(int) override { return QStringLiteral("A1"); }
    IZarvoComponent* GetLinkClient() override { return nullptr; }
    void AnnounceChannelReleased(int) override {}
};

struct Setup
{
    Setup()
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        ZarvoClock::SetCurrent(&clock);
        // Bands 0 and 1, the second with a group of 12 channels and one of none.
        for (int band = 0; band < 2; ++band) {
            plan.AddBand(QStringLiteral("B%1").arg(band));
            plan.AddGroup(band, QStringLiteral("01"), {470.1, 470.5, 471.0, 471.6, 472.05, 472.6, 473.25, 475.0,
                                                       475.7, 476.85, 477.7, 480.05});
        }
        plan.AddGroup(1, QStringLiteral("02"), {});
    }
    Clock clock;
    FakeBandManager plan;
    Owner owner;
};

// A hub's reply (F0 00 01 00, device family 04) with a byte of 80 or above
// after its command byte, the closing F7 left out.
bool HasEightBitData(const std::vector<unsigned char>& frame)
{
    const std::size_t size = frame.size();
    if (size < 7 || frame[0] != 0xF0 || frame[1] != 0x00 || frame[2] != 0x01 || frame[3] != 0x00 || frame[5] != 0x04)
        return false;
    const std::size_t end = frame[size - 1] == 0xF7 ? size - 1 : size;
    for (std::size_t k = 7; k < end; ++k)
        if (frame[k] & 0x80)
            return true;
    return false;
}

void CheckFrame(const QByteArray& out, int length)
{
    Check(length >= 0 && length <= out.size() && length <= 32);
    if (length == 0)
        return;
    Check(static_cast<unsigned char>(out[0]) == 0xF0 && static_cast<unsigned char>(out[length - 1]) == 0xF7);
    for (int k = 1; k + 1 < length; ++k)
        Check(static_cast<unsigned char>(out[k]) < 0x80);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* setup = new Setup;
    if (size < 1)
        return 0;
    // First byte: bit 0 a hub engine (else the discovery engine), bit 1 a
    // transfer queued, bit 2 its header sent, bit 3 still in the start-up
    // grace, bit 4 receivers in use.
    const int mode = data[0];
    const bool hub = mode & 1;
    CHB440SharedState& shared = CHB440SharedState::Instance();
    shared.Reset();
    setup->clock.m_ms += 100000;
    CHB440Data engine(hub ? &setup->owner : nullptr, &setup->plan, 0, hub ? 1 : -1);
    engine.SetLive(true);
    shared.m_liveSince = CTimeStamp(CTimeStamp::Now().GetTicks() - ((mode & 8) ? 0 : 600000000LL));
    if (hub && (mode & 16)) {
        for (int channel : {0, 5, 15}) {
            engine.SetReceiverInUse(channel, true);
            const unsigned char battery = 8;
            engine.SetParameter(channel, &battery, W6Data::Battery, false);
            engine.ProgramReceiver(channel, 1, 0, channel % 12, 0.0f, false, QStringLiteral("MIC"));
        }
    }
    if (hub && (mode & 2)) {
        engine.SetParameter(0, "\x08", W6Data::Battery, false);
        engine.ScanTune(0, 0, 3);
        if (mode & 4) {
            QByteArray out(32, 0);
            CheckFrame(out, engine.GetNextOutgoing(out, CHB440Data::FileDumpHeader, -1));
        }
    }

    std::size_t at = 1;
    while (at < size) {
        // A length byte (0 to 40), the frame, then what the engine sends next.
        const std::size_t length = std::min<std::size_t>(data[at] % 41, size - at - 1);
        // The inquiry most often; then the parameter requests.
        static const int types[] = {6, 0, 1, 2, 5, 3, 4};
        const int type = types[data[at] / 41];
        std::vector<unsigned char> frame(data + at + 1, data + at + 1 + length);
        at += length + 1;
        const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char*>(frame.data()),
                                                           static_cast<qsizetype>(frame.size()));
        const int result = engine.ProcessReply(message);
        const bool known = result == -1 || (result >= 0 && result <= 6) || (result >= 8 && result <= 11) ||
                           result == 13 || result == 14 || (!hub && result >= -5 && result <= -2);
        Check(known);
        // A reply with an 8-bit byte among its data is stored nowhere.
        if (HasEightBitData(frame))
            Check(result < 0 || result > 6);
        Check(engine.ParseReply(frame.data(), static_cast<int>(frame.size())) != -100);

        setup->clock.m_ms += 37;
        QByteArray out;
        CheckFrame(out, engine.GetNextOutgoing(out, type, -1));
        out = QByteArray(32, 0);
        CheckFrame(out, engine.GetNextOutgoing(out, CHB440Data::FileDumpHeader, -1));
        out = QByteArray(32, 0);
        CheckFrame(out, engine.GetNextOutgoing(out, CHB440Data::FileDumpPacket, -1));
        for (int channel = 0; channel < CHB440Data::ChannelCount; ++channel) {
            const int status = engine.GetReceiverStatus(channel);
            Check(status >= 0 && status <= 0x3E);
            const int battery = engine.GetMeterSegments(channel, W6Data::Battery);
            Check(battery >= -1 && battery <= 3);
        }
    }
    return 0;
}
