/*
 * Tests CScanFileReader::Read on byte images built by ScanFileBuilder fixtures. Parse reads a
 * fixture and expects it to succeed, printing the reader's problem text if it does not. Each test
 * then checks the decoded fields for one kind of file: a version 8 free range with labels,
 * whole-band and group files with channel lists, versions 7 and 6 with fewer fields, and a file
 * with no scans. Further tests check the debug lines a load logs, the wording and byte offset of a
 * refusal, and that trailing bytes are ignored.
 */
#include "CScanFileData.h"
#include "CScanFileReader.h"
#include "LogCapture.h"
#include "ScanFileFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace ScanFileFixtures;

// EXPECT rather than ASSERT lets the caller's field checks still run and report after a refusal.
// The streamed problem text says what the reader rejected.
CScanFileData Parse(const ScanFileBuilder& file)
{
    CScanFileData data;
    QString problem;
    EXPECT_TRUE(CScanFileReader::Read(file.Bytes(), &data, &problem)) << problem.toStdString();
    return data;
}
}

TEST(CScanFileReader, FreeRangeOfVersion8WithLabels)
{
    const CScanFileData data = Parse(V8FreeRangeWithLabels());
    EXPECT_EQ(data.m_nVersion, 8);
    EXPECT_EQ(data.m_sSourceName, QStringLiteral("PC Scanner"));
    EXPECT_EQ(data.m_nBand, -1);
    EXPECT_EQ(data.m_nGroup, -1);
    EXPECT_TRUE(data.m_sBand.isEmpty() && data.m_sFlags.isEmpty() && data.m_sGroup.isEmpty());
    EXPECT_EQ(data.m_dMinFrequency, 470.0);
    EXPECT_EQ(data.m_dMaxFrequency, 480.0);
    EXPECT_EQ(data.m_nAttenuation, 1);
    EXPECT_EQ(data.m_nChannelizedData, 0);
    EXPECT_TRUE(data.m_vnChannelIndices.isEmpty());
    EXPECT_TRUE(data.m_vfChannelFrequencies.isEmpty());
    EXPECT_EQ(data.m_fStepSize, 0.025f);
    // The fixture's two sweeps are stamped FirstScanTicks and 100,000,000 ticks later.
    EXPECT_EQ(data.m_scanTimes, (QVector<qint64>{FirstScanTicks, FirstScanTicks + 100000000LL}));
    ASSERT_EQ(data.m_scanLevels.size(), 2);
    EXPECT_EQ(data.m_scanLevels[0], (QVector<float>{-90.5f, -88.0f, -60.25f, -91.0f, -100.0f}));
    // For the second sweep only the count is checked: five levels, like the first.
    EXPECT_EQ(data.m_scanLevels[1].size(), 5);
    // Stored width first: each value must land in its own field.
    ASSERT_EQ(data.m_labels.size(), 2);
    EXPECT_EQ(data.m_labels[0], CFrequencyLabel(472.5, 0.125, QStringLiteral("Rx 1")));
    EXPECT_EQ(data.m_labels[1], CFrequencyLabel(476.125, 0.2, QStringLiteral("B\u00fchne/Left")));
}

TEST(CScanFileReader, WholeBandKeepsTheBandsChannelList)
{
    const CScanFileData data = Parse(V8WholeBand());
    EXPECT_EQ(data.m_nBand, 3);
    EXPECT_EQ(data.m_nGroup, -1);
    EXPECT_EQ(data.m_sBand, QStringLiteral("G50"));
    EXPECT_EQ(data.m_sFlags, QStringLiteral("uhf"));
    EXPECT_TRUE(data.m_sGroup.isEmpty());
    // A whole-band scan keeps the band's full channel list: indices 0 to 2 with matching
    // frequencies, numbers and names. The empty third name stays in the list as an empty entry.
    EXPECT_EQ(data.m_vnChannelIndices, (QVector<int>{0, 1, 2}));
    EXPECT_EQ(data.m_vfChannelFrequencies, (QVector<float>{470.1f, 470.5f, 470.9f}));
    EXPECT_EQ(data.m_channelNumbers, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(data.m_channelNames, (QStringList{"A", "B", ""}));
    EXPECT_TRUE(data.m_labels.isEmpty());
}

TEST(CScanFileReader, OlderVersionsHaveNoLabelsAndVersion6NoFlags)
{
    // Version 7 still carries a flags string but no labels. Version 6 has neither, so its flags
    // come back empty while band, group and channel names still load.
    const CScanFileData v7 = Parse(V7());
    EXPECT_EQ(v7.m_sFlags, QStringLiteral("upgrade"));
    EXPECT_TRUE(v7.m_labels.isEmpty());
    EXPECT_EQ(v7.m_scanLevels.size(), 2);

    const CScanFileData v6 = Parse(V6());
    EXPECT_TRUE(v6.m_sFlags.isEmpty());
    EXPECT_EQ(v6.m_sBand, QStringLiteral("H5"));
    EXPECT_EQ(v6.m_sGroup, QStringLiteral("Group 1"));
    EXPECT_EQ(v6.m_nGroup, 0);
    EXPECT_EQ(v6.m_channelNames, QStringList{"Ch 21"});
    EXPECT_TRUE(v6.m_labels.isEmpty());

    // A file with zero scans is accepted and leaves both the time list and the level list empty.
    const CScanFileData empty = Parse(NoScans());
    EXPECT_TRUE(empty.m_scanTimes.isEmpty());
    EXPECT_TRUE(empty.m_scanLevels.isEmpty());
}

TEST(CScanFileReader, LogsEachStepOfTheLoad)
{
    LogCapture log;
    Parse(V8GroupWithUnscannedChannel());
    // The reader's log lines carry the CScanFileTool::DoLoad prefix. Because the flags value is
    // empty, two spaces follow "m_sFlags:".
    EXPECT_TRUE(log.HasLine(QStringLiteral("CScanFileTool::DoLoad: original source name: Receiver 2")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("CScanFileTool::DoLoad: m_nBand: 2 - m_nGroup: 1")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("CScanFileTool::DoLoad: m_sFlags:  - m_sBand: G50 - m_sGroup: Group 2")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("CScanFileTool::DoLoad: m_dMinFrequency: 471 - m_dMaxFrequency: 472 - "
                                           "m_nAttenuation: 0 - m_nChannelizedData: 1 - nChannels: 2 - "
                                           "m_vnChannelIndices.size(): 2")));
}

TEST(CScanFileReader, ARefusalNamesTheFieldAndItsOffset)
{
    ScanFileBuilder file;
    file.Raw("SCAN").Int32(8).String(QStringLiteral("ab")).Int32(-1).Int32(-1);
    // With band and group both -1, no band, flags or group strings follow them. The limits are
    // then followed by two 32-bit values, so the count of -5 sits at byte 48.
    file.Double(1.0).Double(2.0).Int32(0).Int32(0).Int32(-5);
    CScanFileData data;
    QString problem;
    EXPECT_FALSE(CScanFileReader::Read(file.Bytes(), &data, &problem));
    // 4 magic + 4 version + 8 name + 8 band and group + 16 limits + 8 flags.
    EXPECT_EQ(problem, QStringLiteral("channel index count at byte 48: negative count -5"));
}

TEST(CScanFileReader, TrailingBytesAfterTheLastFieldAreIgnored)
{
    ScanFileBuilder file = V7();
    // Five stray bytes after the last field are not read, and the file still parses.
    file.Raw("extra");
    const CScanFileData data = Parse(file);
    EXPECT_EQ(data.m_sSourceName, QStringLiteral("Receiver 3"));
}
