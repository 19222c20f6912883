// StringToGUID on any text, and the stability of its canonical text form.
#include "GuidText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const GUID guid = StringToGUID(text);
    const QString canonical = GUIDToString(guid);
    // Whatever the input, the canonical text must be 38 characters; any broken check aborts, which
    // the fuzzer reports.
    if (canonical.size() != 38)
        std::abort();
    // Parsing the canonical form must give the same GUID, and writing it again the same text.
    if (StringToGUID(canonical) != guid || GUIDToString(StringToGUID(canonical)) != canonical)
        std::abort();
    // The lower-case form, and the 36 characters between the first and last, must also parse to
    // it.
    if (StringToGUID(canonical.toLower()) != guid || StringToGUID(canonical.mid(1, 36)) != guid)
        std::abort();
    return 0;
}
