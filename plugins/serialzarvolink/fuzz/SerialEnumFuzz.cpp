// Any enumeration buffer, with or without its NUL and with any result: the
// port list is the buffer's text up to the NUL (or the whole buffer), split
// at every ",", and a failure lists nothing.
#include "CSerialLinkDriver.h"
#include "FakeSerialLibrary.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    FakeSerialLibrary library;
    library.m_bEnumNoNul = (data[0] & 1) != 0;
    library.m_nEnumResult = (data[0] & 2) ? -1 : 0;
    const size_t units = (size - 1) / 2;
    QString text(qsizetype(units), Qt::Uninitialized);
    for (size_t i = 0; i < units; ++i)
        text[qsizetype(i)] = QChar(char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
    library.m_enumText = text;

    CSerialLinkDriver driver;
    driver.Load();
    if (library.m_nEnumResult < 0) {
        if (!driver.GetPortNames().isEmpty() || CSerialLinkDriver::IsLibraryUsable())
            std::abort();
        return 0;
    }
    // What the driver left in the buffer: the text cut at the capacity, then
    // read to its first NUL.
    QString expected = text.left(SerialLinkEnumCapacity);
    const qsizetype nul = expected.indexOf(QChar(u'\0'));
    if (nul >= 0)
        expected.truncate(nul);
    if (driver.GetPortNames().join(QLatin1Char(',')) != expected)
        std::abort();
    return 0;
}
