/*
 * Checks the list-file reader and writer against a small catalogue. ReadOnAirList turns bytes into
 * lines whose series, band range and power must all fit the catalogue at the given level, and
 * marks the import faulty when it refuses any line. The three-field flag reads the form without a
 * power column, where the band's lowest power is filled in, or N/A for a band with no rules.
 * WriteOnAirList writes lines that ReadOnAirList takes back unchanged.
 */
#include "CoordinationScene.h"
#include "OnAirListFile.h"

#include <gtest/gtest.h>

namespace
{
// Series A has band B (470-534 MHz, 10mW and 50mW under "median", 250mW
// under "robust"), band C (600-610 MHz without rules) and band "Bé".
class OnAirListReader : public CoordinationScene
{
protected:
    OnAirListReader()
    {
        LoadCatalogue("series=A\n"
                      "band={B;25;T;;;;;;;470000 534000}\n"
                      "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "rules={robust;250mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "band={C;25;T;;;;;;;600000 610000}\n"
                      "band={B\xc3\xa9;25;T;;;;;;;470000 1500000}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n");
    }
    static QStringList Lines(const OnAirListImport& imported)
    {
        QStringList lines;
        for (const OnAirListLine& line : imported.lines)
            lines << QStringLiteral("%1|%2|%3|%4").arg(line.frequency.kHz).arg(line.series, line.band, line.txPower);
        return lines;
    }
};
}

TEST_F(OnAirListReader, TakesTheLinesTheCatalogueAcceptsAndFlagsTheOthers)
{
    // Each case holds one line read on its own; taken is the single line expected, written as
    // kHz|series|band|power.
    const struct
    {
        const char* line;
        bool threeFields;
        const char* taken; // empty: refused (faulty)
    } cases[] = {
        {"470125,A,B,10mW", false, "470125|A|B|10mW"},
        {"  470125 , A , B,  50mW  ", false, "470125|A|B|50mW"},
        {"470125,A,B ,10mW", false, ""},        // no blank before the third comma
        {"470125,A,B,10mW,x", false, ""},
        {"470125,A,B", false, ""},
        {"470125,X,B,10mW", false, ""},         // unknown series
        {"470125,A,Z,10mW", false, ""},         // band not in the series
        {"540000,A,B,10mW", false, ""},         // outside the band
        {"470125,A,B,20mW", false, ""},         // power not offered
        {"470125,A,B,250mW", false, ""},        // offered at another level only
        {"-470125,A,B,10mW", false, ""},
        {"470.125,A,B,10mW", false, ""},
        {"99999999999,A,B,10mW", false, ""},    // no kHz value
        {"470125,A,B", true, "470125|A|B|10mW"}, // the band's lowest power
        {"605000, A ,C", true, "605000|A|C|N/A"},
        {"470125,A,B,10mW", true, ""},
        {"# 470125,A,B", true, ""},
    };
    for (const auto& c : cases) {
        // The level is median, so 250mW, which only robust offers, is refused.
        const OnAirListImport imported = ReadOnAirList(QByteArray(c.line), c.threeFields, QStringLiteral("median"));
        const QString taken = QString::fromLatin1(c.taken);
        EXPECT_EQ(Lines(imported), taken.isEmpty() ? QStringList() : QStringList(taken)) << c.line;
        // The import is faulty exactly when its one line is refused.
        EXPECT_EQ(imported.faulty, taken.isEmpty()) << c.line;
    }
}

TEST_F(OnAirListReader, SkipsBlankLinesKeepsFileOrderAndReadsLatin1)
{
    // CRLF and LF endings mix here, blank and whitespace-only lines are skipped, the last line
    // needs no terminator, and byte \xe9 is read as Latin-1 "é".
    const QByteArray bytes = QByteArray("\r\n  \r\n480000,A,B,50mW\r\n\t\r\n470125,A,B\xe9,10mW\n") + "471000,A,B,10mW";
    const OnAirListImport imported = ReadOnAirList(bytes, false, QStringLiteral("median"));
    EXPECT_FALSE(imported.faulty);
    EXPECT_EQ(Lines(imported), QStringList({"480000|A|B|50mW", QStringLiteral("470125|A|Bé|10mW"),
                                            "471000|A|B|10mW"}));
    // Only the extension decides the three-field form, in any case: .SOL gives true and .sl2 gives
    // false.
    EXPECT_TRUE(IsThreeFieldSolutionName(QStringLiteral("/x/LIST.SOL")));
    EXPECT_FALSE(IsThreeFieldSolutionName(QStringLiteral("/x/list.sl2")));
}

TEST_F(OnAirListReader, WritesPlainKHzWithCrLfInLatin1AndReadsItBack)
{
    const QList<OnAirListLine> lines = {{KelmoratFrequency(1234567), "A", QStringLiteral("Bé"), "10mW"},
                                        {KelmoratFrequency(470125), "A", "B", "50mW"}};
    // 1234567 kHz is written without a point, each line ends in CRLF, and "Bé" becomes a single
    // Latin-1 byte.
    const QByteArray bytes = WriteOnAirList(lines);
    EXPECT_EQ(bytes, QByteArray("1234567,A,B\xe9,10mW\r\n470125,A,B,50mW\r\n"));
    EXPECT_EQ(Lines(ReadOnAirList(bytes, false, QStringLiteral("median"))),
              QStringList({QStringLiteral("1234567|A|Bé|10mW"), "470125|A|B|50mW"}));
    // An empty list writes no bytes at all.
    EXPECT_TRUE(WriteOnAirList({}).isEmpty());
}
