// ZarvoVersion::Parse on any text: the printed value reads back the same.
#include "ZarvoVersion.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ZarvoVersion version(text);
    const ZarvoVersion again(version.ToString());
    if (!(again == version) || version > again || again > version)
        std::abort();
    for (int part = 0; part < 4; ++part)
        if (version.GetPart(part) < 0)
            std::abort();
    return 0;
}
