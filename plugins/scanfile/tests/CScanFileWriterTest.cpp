/*
 * Tests the scan-file writer in two ways: against a golden file, and by a round trip through the
 * reader. The fixture's constructor fills a fake scanner and band plan with the shared golden
 * source, so every test starts from the same state and then changes only what it examines. Write
 * produces bytes with CScanFileWriter. WriteAndRead also parses those bytes with CScanFileReader
 * so that single fields can be compared. Both helpers record a failed step as a non-fatal
 * expectation carrying the problem text, and still return what they got.
 */
#include "CScanFileData.h"
#include "CScanFileReader.h"
#include "CScanFileWriter.h"
#include "FakeBandManager.h"
#include "FakeScanner.h"
#include "ScanFileFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{
class CScanFileWriterTest : public ::testing::Test
{
protected:
    // The golden source is band 0, group 0, channels 0 and 2, step index 1, two scans and two
    // labels; tests overwrite single members after this.
    CScanFileWriterTest() { ScanFileFixtures::FillGoldenSource(&m_scanner, &m_plan); }

    QByteArray Write()
    {
        QByteArray bytes;
        QString problem;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; on failure the test goes on with whatever bytes the writer left.
        EXPECT_TRUE(CScanFileWriter::Write(&m_scanner, &bytes, &problem)) << problem.toStdString();
        return bytes;
    }

    CScanFileData WriteAndRead()
    {
        CScanFileData data;
        QString problem;
        EXPECT_TRUE(CScanFileReader::Read(Write(), &data, &problem)) << problem.toStdString();
        return data;
    }

    // Declared before m_scanner, so the plan is built first and destroyed last, outliving the
    // scanner's pointer to it.
    FakeBandManager m_plan;
    FakeScanner m_scanner;
};
}

TEST_F(CScanFileWriterTest, WritesTheGoldenBytes)
{
    QFile golden(QStringLiteral(ZARVO_SOURCE_DIR "/tests/fixtures/writer_golden.sca"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Comparing spaced hex dumps makes gtest's failure output show the bytes one by one, which
    // locates the first differing field.
    EXPECT_EQ(Write().toHex(' '), golden.readAll().toHex(' '));
}

TEST_F(CScanFileWriterTest, TheReaderTakesBackEveryField)
{
    const CScanFileData data = WriteAndRead();
    EXPECT_EQ(data.m_nVersion, 8);
    EXPECT_EQ(data.m_sSourceName, QStringLiteral("KT7 Rx 1 A"));
    EXPECT_EQ(data.m_nBand, 0);
    EXPECT_EQ(data.m_nGroup, 0);
    EXPECT_EQ(data.m_sBand, QStringLiteral("G50"));
    EXPECT_EQ(data.m_sFlags, QStringLiteral("uhf"));
    EXPECT_EQ(data.m_sGroup, QStringLiteral("Group 1"));
    // The range comes from the scanner's 470.125 to 471.0 MHz, not from the band's wider limits in
    // the plan.
    EXPECT_EQ(data.m_dMinFrequency, 470.125);
    EXPECT_EQ(data.m_dMaxFrequency, 471.0);
    EXPECT_EQ(data.m_nAttenuation, 1);
    EXPECT_EQ(data.m_nChannelizedData, 1);
    EXPECT_EQ(data.m_vnChannelIndices, (QVector<int>{0, 2}));
    // Three frequencies although only indices 0 and 2 were scanned: the whole group list is
    // written, and the indices pick the scanned positions out of it.
    EXPECT_EQ(data.m_vfChannelFrequencies, (QVector<float>{470.125f, 470.5f, 471.0f}));
    EXPECT_EQ(data.m_channelNumbers, (QStringList{"01", "02", "03"}));
    EXPECT_EQ(data.m_channelNames, (QStringList{"--", "TV 21", "--"}));
    EXPECT_EQ(data.m_fStepSize, 0.05f);   // the step at the setup's index
    EXPECT_EQ(data.m_scanTimes, m_scanner.m_scanTimes);
    ASSERT_EQ(data.m_scanLevels.size(), 2);
    EXPECT_EQ(data.m_scanLevels[0], m_scanner.m_scanLevels[0]);
    EXPECT_EQ(data.m_scanLevels[1], m_scanner.m_scanLevels[1]);
    EXPECT_EQ(data.m_labels, m_scanner.m_labels);
}

TEST_F(CScanFileWriterTest, DoublesKeepEveryBit)
{
    // Twelve significant decimals do not survive a float, so these equalities hold only if the
    // range and the labels travel as 8-byte doubles.
    m_scanner.m_dMinMHz = 470.123456789012;
    m_scanner.m_labels = {CFrequencyLabel(470.000000001, 0.1250000001, QStringLiteral("x"))};
    const CScanFileData data = WriteAndRead();
    EXPECT_EQ(data.m_dMinFrequency, 470.123456789012);
    EXPECT_EQ(data.m_labels, m_scanner.m_labels);
}

TEST_F(CScanFileWriterTest, AFreeRangeWritesNoBandPart)
{
    m_scanner.SetFreeScan(150.0, 1000.0, 5);   // a step index outside the list writes 0
    m_scanner.m_channels.clear();
    // No band plan and no band selected: unlike ABandWithoutBandPlanIsRefused, this case must
    // still succeed.
    m_scanner.m_pBandManager = nullptr;
    const CScanFileData data = WriteAndRead();
    EXPECT_EQ(data.m_nBand, -1);
    EXPECT_EQ(data.m_nGroup, -1);
    EXPECT_TRUE(data.m_sBand.isEmpty() && data.m_sFlags.isEmpty() && data.m_sGroup.isEmpty());
    EXPECT_TRUE(data.m_vfChannelFrequencies.isEmpty());
    EXPECT_EQ(data.m_fStepSize, 0.0f);
    EXPECT_EQ(data.m_nChannelizedData, 0);
    // Both golden scans are still written, so a free range keeps the scan part.
    EXPECT_EQ(data.m_scanLevels.size(), 2);
}

TEST_F(CScanFileWriterTest, AWholeBandWritesTheBandsFullListAndNoGroupName)
{
    m_scanner.m_nGroup = -1;
    const CScanFileData data = WriteAndRead();
    EXPECT_EQ(data.m_nGroup, -1);
    EXPECT_TRUE(data.m_sGroup.isEmpty());
    // 480.0 is Group 2's only channel: with group -1, the channels of both groups of the band are
    // written in group order.
    EXPECT_EQ(data.m_vfChannelFrequencies, (QVector<float>{470.125f, 470.5f, 471.0f, 480.0f}));
}

TEST_F(CScanFileWriterTest, ABandWithoutBandPlanIsRefused)
{
    m_scanner.m_pBandManager = nullptr;
    // Non-empty starting bytes show that a refusal empties the output rather than leaving the old
    // contents.
    QByteArray bytes("old");
    QString problem;
    EXPECT_FALSE(CScanFileWriter::Write(&m_scanner, &bytes, &problem));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(problem, QStringLiteral("band 0, group 0 without a band plan"));
}

TEST_F(CScanFileWriterTest, LongTextsAreCutSoThatTheFileReadsBack)
{
    // Both texts exceed 1024 units; the expectations below show each one cut to exactly 1024.
    m_scanner.m_strScannerName = QString(1500, QLatin1Char('n'));
    m_scanner.m_labels = {CFrequencyLabel(470.5, 0.125, QString(1025, QLatin1Char('l')))};
    const CScanFileData data = WriteAndRead();
    EXPECT_EQ(data.m_sSourceName, QString(1024, QLatin1Char('n')));
    ASSERT_EQ(data.m_labels.size(), 1);
    EXPECT_EQ(data.m_labels[0].m_strText.size(), 1024);
}

TEST_F(CScanFileWriterTest, GivesTheBandPlansReferenceBack)
{
    // With the flag set, a count of 0 after Write shows that the writer gave back the band-plan
    // reference it obtained.
    m_scanner.m_bRaiseBandManagerCount = true;
    Write();
    EXPECT_EQ(m_plan.m_nRefCount, 0);
}
