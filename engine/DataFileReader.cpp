/*
 * Parses the text of a data file into series (bands with spur lists, frequency ranges and rules)
 * and TV plans (channel starts, modulations, and countries with user lists). ScanStream holds the
 * text with LF line ends and a read position, and matches scanf-style patterns against it. The
 * Read functions take their sections in file order: comment lines, series, TV plans, then "end.".
 * Any error throws ScanFailure with the position reached, which Parse turns into a line number.
 * Results reach the caller's vectors only when the whole text parsed.
 */
#include "DataFileReader.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <limits>
#include <utility>

namespace Kelmor
{
namespace
{
constexpr size_t MaxSeriesTokenLength = 259;

// Thrown by Fail with the read position at that moment; Parse reports the line that position falls
// on.
struct ScanFailure
{
    std::string detail;
    size_t position;
};

bool IsSpace(int c)
{
    // These are the six characters the C locale counts as white space, whatever locale is set.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Where a scanned value goes.
struct ScanTarget
{
    // Not explicit, so a braced list in a Scan call can mix pointers to int32_t, char and
    // std::string; Scan asserts that each conversion gets the kind it needs.
    ScanTarget(int32_t* value) : integer(value) {}
    ScanTarget(char* value) : character(value) {}
    ScanTarget(std::string* value) : text(value) {}

    int32_t* integer = nullptr;
    char* character = nullptr;
    std::string* text = nullptr;
};

// A character stream read with C scanf rules, never past its end. Line ends
// are LF once constructed (CR LF and lone CR are turned into LF).
class ScanStream
{
public:
    explicit ScanStream(const std::string& text)
    {
        m_text.reserve(text.size());
        // Example: "a\r\nb\rc" becomes "a\nb\nc", so patterns and LineAt only deal with LF.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                m_text += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            } else {
                m_text += text[i];
            }
        }
    }

    // A white-space character of the pattern skips any white space; "%d" skips
    // white space and reads a signed decimal int; "%c" takes the next character;
    // "%s" skips white space and reads a token; any other character must equal
    // the next character. Stops at the first mismatch, which stays unread.
    // Returns the number of values stored; complete tells whether the whole
    // pattern matched.
    int Scan(const char* pattern, std::initializer_list<ScanTarget> targets = {}, bool* complete = nullptr)
    {
        auto target = targets.begin();
        int count = 0;
        bool matched = true;
        // Targets advance only on a stored value, so the count holds even when a later literal
        // fails: "%d," on "7;" stores 7 and returns 1 with ';' unread. Literals matched before a
        // mismatch stay consumed, so a keyword that a loop tries must differ in its first
        // character from whatever may come there instead.
        for (const char* p = pattern; *p && matched; ++p) {
            // White space in a pattern always matches, also before none or at the end; "\n\n" is
            // only a white-space skip.
            if (IsSpace(static_cast<unsigned char>(*p))) {
                SkipWhiteSpace();
            } else if (*p == '%' && p[1] != '%') {
                ++p;
                assert(target != targets.end());
                switch (*p) {
                case 'd':
                    assert(target->integer);
                    matched = ReadInt(*target->integer);
                    break;
                case 'c':
                    assert(target->character);
                    matched = !AtEnd();
                    if (matched)
                        *target->character = m_text[m_pos++];
                    break;
                case 's':
                    assert(target->text);
                    matched = ReadToken(*target->text);
                    break;
                default:
                    assert(false && "unsupported conversion");
                    matched = false;
                }
                if (matched) {
                    ++count;
                    ++target;
                }
            } else {
                const char literal = (*p == '%') ? *++p : *p;
                matched = !AtEnd() && m_text[m_pos] == literal;
                if (matched)
                    ++m_pos;
            }
        }
        if (complete)
            *complete = matched;
        return count;
    }

    bool ScanAll(const char* pattern, std::initializer_list<ScanTarget> targets = {})
    {
        bool complete = false;
        Scan(pattern, targets, &complete);
        return complete;
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }

    // The next character, or -1 at the end.
    int Get() { return AtEnd() ? -1 : static_cast<unsigned char>(m_text[m_pos++]); }

    void SkipWhiteSpace()
    {
        while (!AtEnd() && IsSpace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // Reads up to and including the next line feed (or to the end).
    void SkipLine()
    {
        // The body is empty: the condition consumes each character, the line feed included.
        while (!AtEnd() && m_text[m_pos++] != '\n') {
        }
    }

    // Characters up to the stop character, which is consumed. A name never
    // runs past the end of its line.
    std::string ReadName(char stop, const char* what)
    {
        const size_t start = m_pos;
        while (!AtEnd() && m_text[m_pos] != stop && m_text[m_pos] != '\n')
            ++m_pos;
        if (AtEnd() || m_text[m_pos] != stop)
            Fail(std::string(what) + " is not ended by '" + stop + "'");
        // m_pos++ consumes the stop character after the length is taken: "abc;def" with ';' gives
        // "abc" and leaves the position at 'd'.
        return m_text.substr(start, m_pos++ - start);
    }

    // The rest of the line; the line feed is consumed.
    std::string ReadLine(const char* what)
    {
        const size_t start = m_pos;
        while (!AtEnd() && m_text[m_pos] != '\n')
            ++m_pos;
        // Text that ends without a line feed fails here, so a country name must end its line.
        if (AtEnd())
            Fail(std::string(what) + " is not ended by a line feed");
        return m_text.substr(start, m_pos++ - start);
    }

    // Expects the separator that ends a list, after any white space.
    void ExpectSeparator(char separator, const char* what)
    {
        SkipWhiteSpace();
        const int c = Get();
        // At the end Get gives -1, which equals no separator, so a missing separator and the end
        // of the text both fail.
        if (c != static_cast<unsigned char>(separator))
            Fail(std::string(what) + " is not ended by '" + separator + "'");
    }

    [[noreturn]] void Fail(const std::string& detail) const { throw ScanFailure{detail, m_pos}; }

    size_t LineAt(size_t position) const
    {
        const size_t end = std::min(position, m_text.size());
        return 1 + size_t(std::count(m_text.begin(), m_text.begin() + std::ptrdiff_t(end), '\n'));
    }

private:
    bool ReadInt(int32_t& value)
    {
        // White space skipped here stays skipped even when no number follows; a sign without
        // digits returns false with the sign left unread.
        SkipWhiteSpace();
        size_t pos = m_pos;
        bool negative = false;
        if (pos < m_text.size() && (m_text[pos] == '-' || m_text[pos] == '+'))
            negative = m_text[pos++] == '-';
        if (pos >= m_text.size() || !IsDigit(static_cast<unsigned char>(m_text[pos])))
            return false;
        int64_t magnitude = 0;
        while (pos < m_text.size() && IsDigit(static_cast<unsigned char>(m_text[pos]))) {
            magnitude = magnitude * 10 + (m_text[pos++] - '0');
            // The cap at 2^31 keeps the int64 from overflowing and admits -2147483648. Unlike
            // scanf, an out-of-range number fails the whole parse.
            if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                Fail("number out of range");
        }
        const int64_t signedValue = negative ? -magnitude : magnitude;
        if (signedValue > std::numeric_limits<int32_t>::max())
            Fail("number out of range");
        value = int32_t(signedValue);
        m_pos = pos;
        return true;
    }

    bool ReadToken(std::string& token)
    {
        SkipWhiteSpace();
        const size_t start = m_pos;
        while (!AtEnd() && !IsSpace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        token = m_text.substr(start, m_pos - start);
        return m_pos > start;
    }

    std::string m_text;
    size_t m_pos = 0;
};

// A blank ends a rule or power text.
std::string CutAtBlank(const std::string& text)
{
    // With no blank, find_first_of gives npos and substr keeps the whole text: "ABC 12" gives
    // "ABC", and "ABC" stays "ABC".
    return text.substr(0, text.find_first_of(" \t"));
}

const char* SpurListName(int kind)
{
    static const char* const names[SpurListCount] = {
        "static transmit spur list", "dynamic transmit spur list", "static receive spur list",
        "dynamic receive spur list", "static formula spur list", "dynamic formula spur list"};
    return names[kind];
}

RuleInfo ReadRule(ScanStream& in, const BandInfo& band, bool userDefined)
{
    RuleInfo rule;
    rule.name = CutAtBlank(in.ReadName(';', "rule name"));
    // User-defined files have no power field; "N/A" is a value that IsPowerToken also accepts.
    rule.powerText = userDefined ? std::string("N/A") : CutAtBlank(in.ReadName(';', "power text"));
    if (!in.ScanAll("%d;%d;%d;%d;%d;%d;%d;%d;",
                    {&rule.edgeLow, &rule.edgeHigh, &rule.channelSpacing, &rule.intermodSpacing[0],
                     &rule.intermodSpacing[1], &rule.intermodSpacing[2], &rule.intermodSpacing[3],
                     &rule.threeTransmitterSpacing}))
        in.Fail("rule \"" + rule.name + "\" does not hold its eight numbers");
    // The tolerance check compares with band.spurs, so ReadBand reads its spur lists before any
    // rule.
    for (int k = 0; k < SpurListCount; ++k) {
        int32_t value = 0;
        // A value without a trailing comma still counts, since Scan returns 1 once %d matched:
        // "5,7;" gives 5 and 7, the third Scan stops at ';', and ExpectSeparator takes it.
        while (in.Scan("%d,", {&value}) == 1)
            rule.tolerances[k].push_back(value);
        // The six lists are separated by ';', and the last one closes the rule with '}'.
        in.ExpectSeparator(k + 1 < SpurListCount ? ';' : '}', "tolerance list");
        // Every spur of the band is checked against its tolerance.
        if (rule.tolerances[k].size() < band.spurs[k].size())
            in.Fail("rule \"" + rule.name + "\" has fewer tolerances than the band's " + SpurListName(k));
    }
    in.SkipWhiteSpace();
    return rule;
}

BandInfo ReadBand(ScanStream& in, bool userDefined)
{
    BandInfo band;
    band.name = in.ReadName(';', "band name");
    char filter = 0;
    if (!in.ScanAll("%d;%c;", {&band.tuningStep, &filter}))
        in.Fail("band \"" + band.name + "\" has no tuning step and filter letter");
    // Only the letter 'F' turns the tracking filter off; any other character turns it on.
    band.trackingFilter = filter != 'F';

    for (int k = 0; k < SpurListCount; ++k) {
        const bool formula = k == StaticFormulaSpurs || k == DynamicFormulaSpurs;
        int32_t a = 0;
        int32_t b = 0;
        if (formula) {
            // Dynamic formula spurs store their first number plus one, widened to 64 bits so that
            // 2147483647 + 1 cannot overflow.
            while (in.Scan("%d %d,", {&a, &b}) == 2)
                band.spurs[k].push_back({k == DynamicFormulaSpurs ? int64_t(a) + 1 : int64_t(a), b});
        } else {
            // Each pair of the other lists holds 1 for a dynamic list or 0 for a static one,
            // beside the listed value.
            const int64_t multiplier = (k == DynamicTransmitSpurs || k == DynamicReceiveSpurs) ? 1 : 0;
            while (in.Scan("%d,", {&a}) == 1)
                band.spurs[k].push_back({multiplier, a});
        }
        in.ExpectSeparator(';', SpurListName(k));
    }

    FrequencyRange range;
    while (in.Scan("%d %d,", {&range.low, &range.high}) == 2)
        band.ranges.push_back(range);
    // Lowest and highest frequency come from the ranges.
    if (band.ranges.empty())
        in.Fail("band \"" + band.name + "\" has no frequency range");
    // These come from the first and last range as listed, so they are the extremes only when the
    // ranges come in ascending order.
    band.lowestFrequency = band.ranges.front().low;
    band.highestFrequency = band.ranges.back().high;
    // The failed "%d %d," scan skipped white space but left the separator unread, so Get takes it
    // here: ';' or '}'.
    const int separator = in.Get();
    // A band with tuning step 0 lists its frequencies after the ranges. One
    // saved before its frequencies were entered ends at the ranges: it has
    // none, so it offers no candidates.
    if (band.tuningStep == 0 && separator == ';') {
        int32_t value = 0;
        while (in.Scan("%d,", {&value}) == 1)
            band.frequencies.push_back(value);
        std::sort(band.frequencies.begin(), band.frequencies.end());
        // ScanAll does not skip white space before '}', but the failed %d before it already has.
        if (!in.ScanAll("}"))
            in.Fail("frequency list of band \"" + band.name + "\" is not ended by '}'");
    } else if (separator != '}') {
        // A band with a non-zero tuning step that goes on with ';' also fails here.
        in.Fail("range list of band \"" + band.name + "\" is not ended by '}'");
    }
    in.SkipWhiteSpace();

    char c = 0;
    // The '}' after %c is tried only after c is stored, so the count is 1 whenever "rules=" and
    // any character follow; the loop also needs that character to be '{'.
    while (in.Scan("rules=%c}", {&c}) == 1 && c == '{')
        band.rules.push_back(ReadRule(in, band, userDefined));
    return band;
}

SystemType ReadSeries(ScanStream& in, bool userDefined)
{
    std::string token;
    // The "\n" after %s skips all white space after the token, blank lines included.
    if (in.Scan("%s\n", {&token}) != 1)
        in.Fail("series line has no name");
    if (token.size() > MaxSeriesTokenLength)
        in.Fail("series name longer than 259 characters");
    SystemType series;
    // The name is the token up to its first comma: "Alpha,3" gives "Alpha", and a token without a
    // comma is kept whole.
    series.name = token.substr(0, token.find(','));
    char c = 0;
    while (in.Scan("band=%c}", {&c}) == 1 && c == '{')
        series.bands.push_back(ReadBand(in, userDefined));
    return series;
}

UserList ReadUserList(ScanStream& in)
{
    UserList list;
    list.name = in.ReadName(',', "user list name");
    int c = 0;
    do {
        int32_t value = 0;
        // %d skips white space, line feeds included, so the values may run over several lines
        // before the closing '}'.
        while (in.Scan("%d,", {&value}) == 1)
            list.values.push_back(value);
        c = in.Get();
    } while (c == '\n');
    if (c != '}')
        in.Fail("user list \"" + list.name + "\" is not ended by '}'");
    // Candidate filtering intersects sorted lists.
    std::sort(list.values.begin(), list.values.end());
    in.SkipWhiteSpace();
    return list;
}

ContinentInfo ReadContinent(ScanStream& in)
{
    ContinentInfo continent;
    continent.planName = in.ReadName(',', "TV plan name");
    // Each "\n" in these patterns skips any run of white space, so blank lines and indentation
    // between entries are accepted.
    if (!in.ScanAll("%d,%d;\n", {&continent.firstChannel, &continent.lastChannel}))
        in.Fail("TV plan \"" + continent.planName + "\" has no first and last channel");
    int32_t start = 0;
    while (in.Scan("%d,\n", {&start}) == 1)
        continent.channelStarts.push_back(start);
    if (!in.ScanAll("}\n"))
        in.Fail("TV plan \"" + continent.planName + "\" is not ended by '}'");
    // The channel width is the distance of the first two starts.
    if (continent.channelStarts.size() < 2)
        in.Fail("TV plan \"" + continent.planName + "\" has fewer than two channel starts");

    char c = 0;
    while (in.Scan("mod=%c", {&c}) == 1 && c == '{') {
        ModulationInfo modulation;
        modulation.name = in.ReadName(';', "modulation name");
        ModulationRange range;
        // Each modulation range has four numbers: two offsets separated by a blank, then two more
        // after commas, ended by ';'.
        while (in.Scan("%d %d,%d,%d;\n", {&range.lowOffset, &range.highOffset, &range.carrierOffset, &range.fourth}) == 4)
            modulation.ranges.push_back(range);
        if (!in.ScanAll("}\n\n"))
            in.Fail("modulation \"" + modulation.name + "\" is not ended by '}'");
        continent.modulations.push_back(std::move(modulation));
    }
    while (in.Scan("country%c", {&c}) == 1 && c == '=') {
        CountryInfo country;
        country.name = in.ReadLine("country name");
        in.SkipWhiteSpace();
        while (in.Scan("user=%c", {&c}) == 1 && c == '{')
            country.userLists.push_back(ReadUserList(in));
        continent.countries.push_back(std::move(country));
    }
    return continent;
}

void ReadFile(ScanStream& in, bool userDefined, std::vector<SystemType>& series, std::vector<ContinentInfo>& continents)
{
    in.SkipWhiteSpace();
    char c = 0;
    // A line that starts with "//" is a comment: the rest of it is skipped, along with the white
    // space after it.
    while (in.Scan("/%c", {&c}) == 1 && c == '/') {
        in.SkipLine();
        in.Scan("\n\n");
    }
    while (in.Scan("series%c", {&c}) == 1 && c == '=')
        series.push_back(ReadSeries(in, userDefined));
    while (in.Scan("TV=%c", {&c}) == 1 && c == '{')
        continents.push_back(ReadContinent(in));
    // The sections come in a fixed order, and "end." must follow the last TV plan; nothing after
    // it is read.
    if (!(in.Scan("end%c", {&c}) == 1 && c == '.'))
        in.Fail("\"end.\" expected");
}
}

bool DataFileReader::Parse(const std::string& text, bool userDefined, std::vector<SystemType>& series,
                           std::vector<ContinentInfo>& continents, std::string& detail)
{
    ScanStream in(text);
    std::vector<SystemType> newSeries;
    std::vector<ContinentInfo> newContinents;
    try {
        // Building into local vectors leaves the caller's series and continents as they were when
        // a failure comes halfway.
        ReadFile(in, userDefined, newSeries, newContinents);
    } catch (const ScanFailure& failure) {
        // Only ScanFailure is caught; any other exception passes to the caller.
        detail = "line " + std::to_string(in.LineAt(failure.position)) + ": " + failure.detail;
        return false;
    }
    series.insert(series.end(), std::make_move_iterator(newSeries.begin()), std::make_move_iterator(newSeries.end()));
    continents.insert(continents.end(), std::make_move_iterator(newContinents.begin()),
                      std::make_move_iterator(newContinents.end()));
    return true;
}
}
