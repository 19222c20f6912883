// The scan-interpretation output reader on any bytes: only whole lines of
// the engine's two kinds are taken, every frequency found is to be avoided
// and every TV channel is an active analog or digital one.
#include "KelmoratCountryData.h"
#include "ScanAnalyzer.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool loaded = [] {
        qInstallMessageHandler(Quiet);
        KelmoratCountryData::instance()->loadText("TV={USA,14,16;470000,476000,482000}\ncountry=United States\n");
        return true;
    }();
    (void)loaded;
    const QByteArray output(reinterpret_cast<const char*>(data), int(size));
    ScanAnalyzer analyzer(nullptr);
    QList<KelmoratTVChannel> tvChannels;
    QList<KelmoratOnAirFrequency> onAirFrequencies;
    analyzer.parseEngineOutput(output, QStringLiteral("United States"), tvChannels, onAirFrequencies);
    const int lines = int(output.count('\n')) + 1;
    if (tvChannels.size() + onAirFrequencies.size() > lines)
        std::abort();
    for (const KelmoratOnAirFrequency& entry : onAirFrequencies)
        if (!entry.avoid || entry.frequency.kHz < 0)
            std::abort();
    for (const KelmoratTVChannel& channel : tvChannels) {
        if (!channel.active || (channel.type != KelmoratTVChannel::Analog && channel.type != KelmoratTVChannel::Digital))
            std::abort();
        const int expected = channel.number >= 14 && channel.number <= 16 ? 470000 + (channel.number - 14) * 6000 : 0;
        if (channel.frequency.kHz != expected)
            std::abort();
    }
    return 0;
}
