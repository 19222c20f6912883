// The update manifest reader on any bytes, and the path rules on what it reads.
#include "ZarvoUpdater.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Any bytes, including none, are handed to the parser as manifest text.
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CUpdateMap updates = ZarvoUpdater::ParseManifest(xml);
    for (auto it = updates.cbegin(); it != updates.cend(); ++it) {
        // Each entry must be stored under its own name.
        if (it.key() != it->m_strName)
            std::abort();
        for (const CUpdateFileEntry& file : it->m_files) {
            // A file size is never negative, and a SHA-256 digest is either absent or exactly 32
            // bytes.
            if (file.m_nSize < 0 || (!file.m_sha256.isEmpty() && file.m_sha256.size() != 32))
                std::abort();
            const QString target = ZarvoUpdater::NormalizeTarget(file.m_strTarget);
            // Once normalised, a target that IsSafeTarget accepts must be relative and hold no
            // ".." component.
            if (ZarvoUpdater::IsSafeTarget(target)
                && (target.startsWith(QLatin1Char('/')) || target.split(QLatin1Char('/')).contains(QStringLiteral(".."))))
                std::abort();
            // A name that IsSafeName accepts must hold no slash or backslash.
            if (ZarvoUpdater::IsSafeName(file.m_strName)
                && (file.m_strName.contains(QLatin1Char('/')) || file.m_strName.contains(QLatin1Char('\\'))))
                std::abort();
        }
    }
    return 0;
}
