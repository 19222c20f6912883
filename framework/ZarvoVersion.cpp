/*
 * Holds a four-part version number read from text. It compares versions part by part, most
 * significant first, and writes them back as four dot-separated numbers.
 */
#include "ZarvoVersion.h"

#include <QRegularExpression>

#include <tuple>

ZarvoVersion::ZarvoVersion() = default;

ZarvoVersion::ZarvoVersion(const QString& text)
{
    Parse(text);
}

void ZarvoVersion::Parse(const QString& text)
{
    // The first match anywhere in the text is used. In "2.10.3" only "2.10" matches, because the
    // optional group needs two more parts, so revision and build keep their values.
    static const QRegularExpression pattern(QStringLiteral("(\\d+)\\.(\\d+)(\\.(\\d+)\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Text without a match leaves every part as it was.
    if (!match.hasMatch())
        return;
    // toInt gives 0 for a number that does not fit.
    m_nMajor = match.captured(1).toInt();
    m_nMinor = match.captured(2).toInt();
    if (match.hasCaptured(3)) {
        m_nRevision = match.captured(4).toInt();
        m_nBuild = match.captured(5).toInt();
    }
}

bool ZarvoVersion::operator==(const ZarvoVersion& other) const
{
    // std::tie compares in order: major first, then minor, revision and build.
    return std::tie(m_nMajor, m_nMinor, m_nRevision, m_nBuild)
        == std::tie(other.m_nMajor, other.m_nMinor, other.m_nRevision, other.m_nBuild);
}

bool ZarvoVersion::operator>(const ZarvoVersion& other) const
{
    return std::tie(m_nMajor, m_nMinor, m_nRevision, m_nBuild)
        > std::tie(other.m_nMajor, other.m_nMinor, other.m_nRevision, other.m_nBuild);
}

int ZarvoVersion::GetPart(int index) const
{
    switch (index) {
    case 0:
        return m_nMajor;
    case 1:
        return m_nMinor;
    case 2:
        return m_nRevision;
    case 3:
        return m_nBuild;
    default:
        // Any index outside 0..3 gives -1.
        return -1;
    }
}

QString ZarvoVersion::ToString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_nMajor).arg(m_nMinor).arg(m_nRevision).arg(m_nBuild);
}
