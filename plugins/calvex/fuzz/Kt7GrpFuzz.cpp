// Custom group files (*.grp) as the custom groups dialog imports them:
// whatever the bytes, the import yields 60 entries, each empty or an allowed
// frequency, and what it took writes out and reads back unchanged.
#include "CCustomGroupFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
// A band's worth of channels: 470-608 MHz in 25 kHz steps.
const std::set<int>& Allowed()
{
    static const std::set<int> allowed = [] {
        std::set<int> kHz;
        for (int f = 470000; f <= 608000; f += 25)
            kHz.insert(f);
        return kHz;
    }();
    return allowed;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::vector<int> values;
    const int count = CCustomGroupFile::Parse(bytes, Allowed(), &values);
    Check(values.size() == size_t(CCustomGroupFile::Channels));
    int used = 0;
    for (int kHz : values) {
        Check(kHz == 0 || Allowed().count(kHz) == 1);
        used += kHz != 0 ? 1 : 0;
    }
    Check(count >= used);

    int written = 0;
    const QByteArray out = CCustomGroupFile::Format(values, &written);
    Check(written == used);
    std::vector<int> again;
    Check(CCustomGroupFile::Parse(out, Allowed(), &again) == written);
    Check(again == values);
    return 0;
}
