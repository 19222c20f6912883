/*
 * Tests CSerialLinkDriver against FakeSerialLibrary, which scripts the enumeration text and
 * result, the load, connect and write failures and missing entry points, and records opens,
 * enumerations, connects, writes and disconnects for each port. Each test sets up the fake before
 * it builds bindings, because Load reads the library's state at that moment. The tests show that
 * bindings share one loaded library while each binding enumerates on its own. They also show that
 * one failed enumeration makes the library unusable for every binding until a later Load succeeds.
 * LogCapture collects the driver's log lines that the tests check.
 */
#include "CSerialLinkDriver.h"
#include "FakeSerialLibrary.h"

#include "LogCapture.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace
{
// The driver's log texts as the tests expect them, with the leading space and the trailing newline
// included.
const QString MissingEntryPoints = QStringLiteral("Missing entry point(s) in Serial ZarvoLink Driver.\n");
const QString EnumerationFailed = QStringLiteral("Failed enumerating devices in Serial ZarvoLink Driver\n");
const QString LoadFailed = QStringLiteral(" Failed to load Serial ZarvoLink Driver.\n");

class SerialLinkDriver : public ::testing::Test
{
protected:
    FakeSerialLibrary m_library;
    LogCapture m_log;
};

// Bytes first, first+1 and so on, wrapping at 256, so Counting(3, 254) gives FE FF 00; every
// position is distinct within 256 bytes, which makes shifts in a ring visible.
QByteArray Counting(int count, int first = 0)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((first + i) & 0xFF));
    return bytes;
}
}

// The text is split at every comma with no trimming, so empty text gives one empty name rather
// than an empty list.
TEST_F(SerialLinkDriver, EnumerationTextBecomesThePortNames)
{
    const struct
    {
        QString text;
        QStringList ports;
    } cases[] = {
        {QStringLiteral("COM1,COM3"), {"COM1", "COM3"}},
        {QString(), {""}},
        {QStringLiteral("COM1,,COM2"), {"COM1", "", "COM2"}},
        {QStringLiteral(" COM1 ,"), {" COM1 ", ""}},
        // Byte order marks are characters of the names, not marks.
        {QStringLiteral("\uFFFECOM1,\uFEFFCOM2"), {QStringLiteral("\uFFFECOM1"), QStringLiteral("\uFEFFCOM2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_library.m_enumText = c.text;
        CSerialLinkDriver driver;
        driver.Load();
        EXPECT_EQ(driver.GetPortNames(), c.ports);
    }
}

// 1030 characters with no NUL are read only up to the 1024-character buffer, which gives a single
// name of 1024 A's.
TEST_F(SerialLinkDriver, EnumerationWithoutNulIsReadToTheBufferEnd)
{
    m_library.m_enumText = QString(1030, QLatin1Char('A'));
    m_library.m_bEnumNoNul = true;
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_EQ(driver.GetPortNames().size(), 1);
    EXPECT_EQ(driver.GetPortNames().first(), QString(SerialLinkEnumCapacity, QLatin1Char('A')));
}

// The second binding does not open the library again (one open) but enumerates again (two
// enumerations), and each binding keeps its own list.
TEST_F(SerialLinkDriver, SecondBindingEnumeratesAgainWithoutLoadingAgain)
{
    m_library.m_enumText = QStringLiteral("COM1");
    CSerialLinkDriver first;
    first.Load();
    m_library.m_enumText = QStringLiteral("COM1,COM2");
    CSerialLinkDriver second;
    second.Load();
    EXPECT_EQ(m_library.m_nOpens, 1);
    EXPECT_EQ(m_library.m_nEnumerations, 2);
    EXPECT_EQ(first.GetPortNames(), QStringList{"COM1"});
    EXPECT_EQ(second.GetPortNames(), (QStringList{"COM1", "COM2"}));
}

// After a failed load, Read leaves the count untouched at 42 and Connect never reaches the
// library.
TEST_F(SerialLinkDriver, MissingLibraryMakesEveryCallFail)
{
    m_library.m_bOpenFails = true;
    CSerialLinkDriver driver;
    driver.Load();
    EXPECT_TRUE(m_log.HasLine(LoadFailed));
    EXPECT_TRUE(driver.GetPortNames().isEmpty());
    EXPECT_FALSE(driver.Connect(QStringLiteral("COM1")));
    EXPECT_FALSE(driver.Write(QByteArray(3, 'x'), 3));
    EXPECT_FALSE(driver.Disconnect());
    int count = 42;
    QByteArray into;
    EXPECT_FALSE(driver.Read(&into, 4, &count));
    EXPECT_EQ(count, 42);
    EXPECT_EQ(m_library.m_nConnects, 0);
}

// The read entry point alone being absent makes the library unusable, and no enumeration is
// attempted.
TEST_F(SerialLinkDriver, MissingEntryPointMakesTheLibraryUnusable)
{
    m_library.m_missingEntryPoint = "ZvDeviceRead";
    CSerialLinkDriver driver;
    driver.Load();
    EXPECT_TRUE(m_log.HasLine(MissingEntryPoints));
    EXPECT_FALSE(CSerialLinkDriver::IsLibraryUsable());
    EXPECT_EQ(m_library.m_nEnumerations, 0);
    EXPECT_FALSE(driver.Connect(QStringLiteral("COM1")));
}

// The port opened before the failure cannot write, so "cd" is never recorded; a later successful
// Load makes it writable again, leaving "ab" and "ef".
TEST_F(SerialLinkDriver, FailedEnumerationStopsOtherBindingsUntilALoadSucceeds)
{
    m_library.m_enumText = QStringLiteral("COM1");
    CSerialLinkDriver open;
    open.Load();
    ASSERT_TRUE(open.Connect(QStringLiteral("COM1")));
    ASSERT_TRUE(open.Write(QByteArray("ab"), 2));

    m_library.m_nEnumResult = -1;
    CSerialLinkDriver failing;
    failing.Load();
    EXPECT_TRUE(m_log.HasLine(EnumerationFailed));
    EXPECT_TRUE(failing.GetPortNames().isEmpty());
    EXPECT_FALSE(open.Write(QByteArray("cd"), 2));

    m_library.m_nEnumResult = 0;
    CSerialLinkDriver next;
    next.Load();
    EXPECT_TRUE(open.Write(QByteArray("ef"), 2));
    EXPECT_EQ(m_library.Written(QStringLiteral("COM1")), (QList<QByteArray>{"ab", "ef"}));
}

// The handle is -1 until a connect succeeds, and the binding's own address is the callback
// context.
TEST_F(SerialLinkDriver, ConnectPassesTheNameAndKeepsThePortHandle)
{
    CSerialLinkDriver driver;
    driver.Load();
    EXPECT_EQ(driver.GetPortHandle(), -1);
    ASSERT_TRUE(driver.Connect(QStringLiteral("Pört 7")));
    ASSERT_EQ(m_library.m_ports.size(), 1u);
    const auto& port = *m_library.m_ports.begin();
    EXPECT_EQ(port.second.name, QStringLiteral("Pört 7"));
    EXPECT_EQ(port.second.context, &driver);
    EXPECT_EQ(driver.GetPortHandle(), port.first);
    EXPECT_TRUE(driver.Disconnect());
    EXPECT_EQ(m_library.m_disconnected, QStringList{"Pört 7"});

    m_library.m_bConnectFails = true;
    EXPECT_FALSE(driver.Connect(QStringLiteral("COM1")));
}

// Four of the six bytes are sent; a count past the array or a negative count is refused before the
// library is called, so only "abcd" is recorded.
TEST_F(SerialLinkDriver, WriteSendsExactlyCountBytesAndNeverPastTheArray)
{
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_TRUE(driver.Connect(QStringLiteral("COM1")));
    EXPECT_TRUE(driver.Write(QByteArray("abcdef"), 4));
    EXPECT_FALSE(driver.Write(QByteArray("ab"), 3));
    EXPECT_FALSE(driver.Write(QByteArray("ab"), -1));
    m_library.m_bWriteFails = true;
    EXPECT_FALSE(driver.Write(QByteArray("ab"), 2));
    EXPECT_EQ(m_library.Written(QStringLiteral("COM1")), QList<QByteArray>{"abcd"});
}

// Five bytes read with a maximum of 4 come out as 4, then 1, then 0, and the buffer is left at
// least as long as the maximum, so a caller reads only count bytes of it.
TEST_F(SerialLinkDriver, ReadsTakeAtMostTheMaximum)
{
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_TRUE(driver.Connect(QStringLiteral("COM1")));
    m_library.Deliver(QStringLiteral("COM1"), QByteArray("12345"));
    EXPECT_EQ(driver.GetAvailable(), 5u);

    QByteArray into;
    int count = -1;
    const int expected[] = {4, 1, 0};
    QByteArray all;
    for (int want : expected) {
        ASSERT_TRUE(driver.Read(&into, 4, &count));
        EXPECT_EQ(count, want);
        all += into.left(count);
    }
    EXPECT_EQ(all, QByteArray("12345"));
    EXPECT_GE(into.size(), 4);
    EXPECT_EQ(driver.TakeLostBytes(), 0u);
}

// Each read drains the ring before the next delivery, so 2100 bytes pass through without loss.
TEST_F(SerialLinkDriver, ReadsFollowTheRingAcrossItsEnd)
{
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_TRUE(driver.Connect(QStringLiteral("COM1")));
    QByteArray into;
    int count = 0;
    // Three passes of 700 bytes go round the 1024-byte ring twice.
    for (int pass = 0; pass < 3; ++pass) {
        const QByteArray sent = Counting(700, pass * 7);
        m_library.Deliver(QStringLiteral("COM1"), sent);
        ASSERT_TRUE(driver.Read(&into, 1000, &count));
        ASSERT_EQ(count, 700);
        EXPECT_EQ(into.left(count), sent);
    }
    EXPECT_EQ(driver.TakeLostBytes(), 0u);
}

// 1100 bytes into a 1024-byte ring: 1023 are handed out and 1100 - 1023 = 77 are lost;
// TakeLostBytes resets the count to zero.
TEST_F(SerialLinkDriver, OverrunDropsTheOverwrittenSpanAndHandsOutOnlyIntactBytes)
{
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_TRUE(driver.Connect(QStringLiteral("COM1")));
    const QByteArray sent = Counting(1100);
    m_library.Deliver(QStringLiteral("COM1"), sent);
    EXPECT_EQ(driver.GetAvailable(), 1100u);

    // The slot the driver fills next is never trusted: 1023 of the newest
    // bytes are handed out, 77 counted as lost.
    QByteArray into;
    int count = 0;
    ASSERT_TRUE(driver.Read(&into, 2000, &count));
    EXPECT_EQ(count, 1023);
    EXPECT_EQ(into.left(count), sent.right(1023));
    EXPECT_EQ(driver.TakeLostBytes(), 77u);
    EXPECT_EQ(driver.TakeLostBytes(), 0u);
    ASSERT_TRUE(driver.Read(&into, 2000, &count));
    EXPECT_EQ(count, 0);
}

// Disconnect answers false while the library is unusable but still closes the port, and a
// binding's destructor closes a port that is still open.
TEST_F(SerialLinkDriver, PortClosesEvenWhileTheLibraryIsUnusable)
{
    m_library.m_enumText = QStringLiteral("COM1");
    {
        CSerialLinkDriver open;
        open.Load();
        ASSERT_TRUE(open.Connect(QStringLiteral("COM1")));
        m_library.m_nEnumResult = -1;
        CSerialLinkDriver failing;
        failing.Load();
        // Unusable: the answer is false, but the port is closed so that its
        // callbacks end.
        EXPECT_FALSE(open.Disconnect());
        EXPECT_EQ(m_library.m_disconnected, QStringList{"COM1"});
        ASSERT_TRUE(CSerialLinkDriver::IsLibraryUsable() == false);
    }
    m_library.m_nEnumResult = 0;
    {
        CSerialLinkDriver left;
        left.Load();
        ASSERT_TRUE(left.Connect(QStringLiteral("COM2")));
    }
    // A binding deleted with its port open closes it.
    EXPECT_EQ(m_library.m_disconnected, (QStringList{"COM1", "COM2"}));
}

// An unset variable or a relative path gives the program directory's copy, the relative path being
// logged; an absolute path is used as it stands.
TEST_F(SerialLinkDriver, LibraryComesFromAnAbsolutePathOnly)
{
    const QByteArray previous = qgetenv(SerialLinkLibraryVariable);
    const QString programCopy = QDir(QCoreApplication::applicationDirPath()).filePath("libZvQtserialLink.so");

    qunsetenv(SerialLinkLibraryVariable);
    EXPECT_EQ(CSerialLinkDriver::LibraryPath(), programCopy);
    qputenv(SerialLinkLibraryVariable, "/opt/zv/libZvQtserialLink.so");
    EXPECT_EQ(CSerialLinkDriver::LibraryPath(), QStringLiteral("/opt/zv/libZvQtserialLink.so"));
    qputenv(SerialLinkLibraryVariable, "libZvQtserialLink.so");
    EXPECT_EQ(CSerialLinkDriver::LibraryPath(), programCopy);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("ZARVO_SERIAL_LINK_LIBRARY is not an absolute path")));

    CSerialLinkDriver driver;
    driver.Load();
    EXPECT_EQ(m_library.m_lastOpenedPath, programCopy);
    qputenv(SerialLinkLibraryVariable, previous);
}
