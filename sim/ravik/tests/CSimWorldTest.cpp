/*
 * Tests for loading a simulated world. One test reads the demo world from the source tree and
 * checks its receivers against the band files. Another feeds a set of malformed worlds, each of
 * which must be refused with an error that starts with a given reason and must leave the world
 * untouched. A third checks that the error for a receiver with a missing band names that receiver.
 */
#include "CSimBandPlans.h"
#include "CSimWorld.h"

#include <gtest/gtest.h>

namespace
{
// Paths are built from the compile-time ZARVO_SOURCE_DIR, so these tests do not depend on the
// working directory; "../demo/ravik.json" is appended after a slash.
QString SourceFile(const char* relative)
{
    return QStringLiteral(ZARVO_SOURCE_DIR "/") + QLatin1String(relative);
}
}

TEST(CSimWorld, ReadsTheDemoWorldAgainstTheBandFiles)
{
    CSimWorld world;
    QString error;
    // Everything after this depends on the load, so a failure stops the test and prints the
    // loader's reason.
    ASSERT_TRUE(world.Load(SourceFile("../demo/ravik.json"), &error)) << qPrintable(error);
    ASSERT_EQ(world.m_receivers.size(), 2);
    const CSimReceiverConfig& first = world.m_receivers.at(0);
    EXPECT_EQ(first.model, QStringLiteral("KT7D"));
    EXPECT_EQ(first.hardwareId, 1);
    EXPECT_EQ(first.band, QStringLiteral("A"));
    EXPECT_EQ(first.version, QStringLiteral("1.147"));
    ASSERT_EQ(first.channels.size(), 2);
    EXPECT_EQ(first.channels.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("Guitar"));
    EXPECT_EQ(world.m_receivers.at(1).model, QStringLiteral("KT7S"));
    EXPECT_EQ(world.m_receivers.at(1).band, QStringLiteral("B"));

    CSimBandPlans bands;
    bands.Load(SourceFile("../../data/Bands"));
    EXPECT_TRUE(world.CheckBands(bands, &error)) << qPrintable(error);
    const CSimBandPlans::Band* band = bands.FindBand(QStringLiteral("A"));
    ASSERT_NE(band, nullptr);
    ASSERT_FALSE(band->groups.isEmpty());
    // This value comes from the band files in the data directory, not from the world, so it breaks
    // if those files change.
    EXPECT_EQ(band->groups.first().channels.first().kHz, 470250);
}

TEST(CSimWorld, RefusesABadWorldWhole)
{
    struct Case
    {
        const char* json;
        const char* reason;
    };
    // Each case pairs a bad world with the start of the error it must give. Only the prefix is
    // compared, so messages may add detail after it. Receivers are numbered by position here: the
    // duplicate is "receiver 2" even though its hardwareId is 1.
    const Case cases[] = {
        {"[1]", "not a JSON object"},
        {"{\"receivers\": [{\"hardwareId\": 1, \"band\": \"A\"}]}", "receiver 1: model"},
        {"{\"receivers\": [{\"model\": \"KT7D\", \"band\": \"A\"}]}", "receiver 1: hardwareId"},
        {"{\"receivers\": [{\"model\": \"KT7D\", \"hardwareId\": -1, \"band\": \"A\"}]}", "receiver 1: hardwareId"},
        {"{\"receivers\": [{\"model\": \"KT7D\", \"hardwareId\": 1.5, \"band\": \"A\"}]}", "receiver 1: hardwareId"},
        {"{\"receivers\": [{\"model\": \"KT7D\", \"hardwareId\": 1}]}", "receiver 1: band"},
        {"{\"receivers\": [{\"model\": \"KT7D\", \"hardwareId\": 1, \"band\": \"A\"},"
         " {\"model\": \"KT7S\", \"hardwareId\": 1, \"band\": \"A\"}]}",
         "receiver 2: hardwareId 1 given twice"},
        {"{\"receivers\": [{\"model\": \"KT7D\", \"hardwareId\": 1, \"band\": \"A\", \"faults\": [\"melt\"]}]}",
         "receiver 1: unknown fault"},
        {"{\"receivers\": [{\"model\": \"KT7D\", \"hardwareId\": 1, \"band\": \"A\", \"textIntervalMs\": -5}]}",
         "receiver 1: textIntervalMs"},
        {"{\"carriers\": [{\"frequencyKHz\": 0}]}", "carrier 1"},
    };
    for (const Case& c : cases) {
        CSimWorld world;
        // A receiver is added before parsing so the count check after the parse catches a refused
        // world that still replaced or appended receivers.
        world.m_receivers.append(CSimReceiverConfig());
        QString error;
        EXPECT_FALSE(world.Parse(c.json, &error)) << c.json;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.reason))) << qPrintable(error);
        // Nothing of a refused world is taken.
        EXPECT_EQ(world.m_receivers.size(), 1);
    }
}

TEST(CSimWorld, NamesAReceiverWhoseBandIsMissing)
{
    CSimWorld world;
    QString error;
    ASSERT_TRUE(world.Parse("{\"receivers\": [{\"model\": \"KT7D\", \"hardwareId\": 7, \"band\": \"Q\"}]}", &error));
    CSimBandPlans bands;
    // A minimal band file is given inline and defines only band A, so "Q" cannot be found. Unlike
    // parse errors, this error names the receiver by its hardwareId (7), not by its position.
    bands.AddBandFile(QStringLiteral("#KT7,A,x\n#G,1,01\n#C,1,01,470250\n"));
    EXPECT_FALSE(world.CheckBands(bands, &error));
    EXPECT_EQ(error, QStringLiteral("receiver 7: unknown band \"Q\""));
}
