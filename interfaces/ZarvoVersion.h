#pragma once

#include <QString>

// Major, minor, revision and build of the program or a component, parsed from
// and printed as dotted text "%1.%2.%3.%4".
class ZarvoVersion
{
public:
    // The program's own version, 5.0.0.65.
    ZarvoVersion();
    // The default value, then Parse(text).
    explicit ZarvoVersion(const QString& text);
    virtual ~ZarvoVersion() = default;
    ZarvoVersion(const ZarvoVersion&) = default;
    ZarvoVersion& operator=(const ZarvoVersion&) = default;

    // Takes the first "a.b" or "a.b.c.d" found anywhere in the text; "a.b" keeps
    // revision and build. Text without one leaves the value unchanged.
    void Parse(const QString& text);

    bool operator==(const ZarvoVersion& other) const;
    bool operator!=(const ZarvoVersion& other) const { return !(*this == other); }
    // Newer: major, minor, revision, build compared in that order.
    bool operator>(const ZarvoVersion& other) const;

    // 0 major, 1 minor, 2 revision, 3 build; -1 for any other index.
    int GetPart(int index) const;
    QString ToString() const;

private:
    int m_nMajor = 5;
    int m_nMinor = 0;
    int m_nRevision = 0;
    int m_nBuild = 65;
};
