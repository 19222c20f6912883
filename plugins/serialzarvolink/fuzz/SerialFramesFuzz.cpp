// Any byte stream, in pieces between ticks, through a live serial tool's
// frame splitter into scripted devices: the tool never offers a frame longer
// than 32 bytes or one not ending in F7, keeps its device index inside the
// list and sends only what a device gave it.
#include "CSerialZarvoLinkTool.h"
#include "FakeLinkDevice.h"
#include "FakeSerialLibrary.h"
#include "FuzzApplication.h"

#include "CPrototypeControl.h"
#include "CToolControl.h"
#include "InterfaceIds.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

namespace
{
// A component that hands out one device.
template <class Base>
class Provider : public Base
{
public:
    explicit Provider(IZarvoLinkDevice* device)
        : m_pDevice(device)
    {
        this->m_providedInterfaces.insert(IID_IZarvoLinkDevice, device);
    }

protected:
    IZarvoInterface* Connect(IZarvoComponent*, GUID iid, const QString&) override
    {
        if (iid != IID_IZarvoLinkDevice)
            return nullptr;
        ++m_pDevice->m_nRefCount;
        return m_pDevice;
    }

private:
    IZarvoLinkDevice* m_pDevice;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzClock& clock = FuzzSetUp();
    if (size < 2)
        return 0;
    FakeSerialLibrary library;
    // First byte: two bits of tool devices, one for a port poller; second:
    // which device claims the link on which byte.
    const int toolDevices = data[0] & 3;
    const bool poller = (data[0] & 4) != 0;
    const uint8_t claimByte = data[1];

    std::deque<FakeLinkDevice> devices;
    std::vector<std::unique_ptr<CComponentControl>> owners;
    auto* tool = new CSerialZarvoLinkTool;
    tool->GetComponentInterface()->Initialize(QStringLiteral("COM1"));
    for (int i = 0; i < toolDevices + (poller ? 1 : 0); ++i) {
        FakeLinkDevice& device = devices.emplace_back();
        CComponentControl* owner = i < toolDevices
            ? static_cast<CComponentControl*>(new Provider<CToolControl>(&device))
            : static_cast<CComponentControl*>(new Provider<CPrototypeControl>(&device));
        owners.emplace_back(owner);
        device.m_pOwner = owner->GetComponentInterface();
        const int index = i;
        // Each device eats frames whose second byte names it, claims the
        // link on the claim byte and releases it on anything else.
        device.m_eats = [index](const QByteArray& frame) { return frame.size() > 1 && (frame[1] & 3) == index; };
        device.m_onProcess = [&device, claimByte, index](const QByteArray& frame) {
            device.m_nClaimOnProcess = frame.size() > 2 && uint8_t(frame[2]) == claimByte ? index + 1 : 0;
        };
        device.m_outgoing.assign(8, QByteArray::fromHex("f0000100000401f7"));
        tool->GetComponentInterface()->ConnectTo(owner->GetComponentInterface(), IID_IZarvoLinkDevice, QString());
    }
    tool->SetMode(true);

    size_t at = 2;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        library.Deliver(QStringLiteral("COM1"), QByteArray(reinterpret_cast<const char*>(data + at + 1), int(length)));
        at += length + 1;
        clock.AdvanceMs(10 + 100 * (length & 7));
        tool->TimerTick();
        Check(tool->GetDeviceCount() == 0 || tool->GetCurrentDeviceIndex() < tool->GetDeviceCount());
    }
    for (const FakeLinkDevice& device : devices) {
        for (const QByteArray& frame : device.m_offered)
            Check(frame.size() <= CSerialZarvoLinkTool::FrameSize && frame.endsWith(char(0xF7)));
        for (int eaten : device.m_eatenOnEntry)
            Check(eaten == 0);
    }
    const QList<QByteArray> written = library.Written(QStringLiteral("COM1"));
    for (int i = 1; i < written.size(); ++i)
        Check(written.at(i) == QByteArray::fromHex("f0000100000401f7"));

    tool->GetComponentInterface()->Destroy();
    owners.clear();
    return 0;
}
