#pragma once

#include "IZarvoComponent.h"
#include "IZarvoLinkDevice.h"
#include "InterfaceIds.h"

#include <QByteArray>
#include <QList>

#include <deque>
#include <functional>

// A device on the serial link that the test scripts: frames to send, which
// frames it eats, when it claims or releases the link; it records what it
// was asked.
class FakeLinkDevice : public IZarvoLinkDevice
{
public:
    explicit FakeLinkDevice(IZarvoComponent* owner = nullptr)
        : m_pOwner(owner)
    {
    }

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QStringLiteral("FakeLinkDevice"); }
    GUID GetInterfaceId() override { return IID_IZarvoLinkDevice; }

    void GetNextMessage(int maxLength, QByteArray* message, int* length, int* exclusive) override
    {
        ++m_nPolls;
        m_maxLengths.append(maxLength);
        if (m_nClaimOnPoll >= 0)
            *exclusive = m_nClaimOnPoll;
        if (m_outgoing.empty())
            return;
        // Sized to the maximum like a real device; only length bytes count.
        *message = m_outgoing.front();
        *length = m_nLengthOverride >= 0 ? m_nLengthOverride : int(message->size());
        message->resize(qMax<qsizetype>(maxLength, message->size()));
        m_outgoing.pop_front();
    }

    void ProcessMessage(const QByteArray& frame, int length, int* exclusive, int* eaten) override
    {
        m_eatenOnEntry.append(*eaten);
        const QByteArray bytes = frame.left(length);
        m_offered.append(bytes);
        if (m_nClaimOnProcess >= 0)
            *exclusive = m_nClaimOnProcess;
        if (m_onProcess)
            m_onProcess(bytes);
        if (m_eats && m_eats(bytes))
            *eaten = 1;
    }

    IZarvoComponent* m_pOwner;
    std::deque<QByteArray> m_outgoing;
    // Eats the frames this answers true for; none when unset.
    std::function<bool(const QByteArray&)> m_eats;
    std::function<void(const QByteArray&)> m_onProcess;
    // Written to the claim flag on every call when 0 or more.
    int m_nClaimOnPoll = -1;
    int m_nClaimOnProcess = -1;
    // Reported as the frame's length instead of its size when 0 or more.
    int m_nLengthOverride = -1;

    int m_nPolls = 0;
    QList<int> m_maxLengths;
    QList<QByteArray> m_offered;
    QList<int> m_eatenOnEntry;
};
