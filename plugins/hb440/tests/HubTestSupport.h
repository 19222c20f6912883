#pragma once

#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "FakeClock.h"
#include "IHB440DataOwner.h"
#include "LogCapture.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

class IBandManager;
class IZarvoComponent;

// The HB440/W6 band plan read from the shipped band files, started once for
// the whole test program: L1 is band 1, M1 band 2, N1 band 3.
IBandManager* ShippedW6Plan();

// A hub tool as its engine sees it.
class FakeHubOwner : public IHB440DataOwner
{
public:
    bool IsLive() override { return m_bLive; }
    int GetHubNumber() override { return m_nHubNumber; }
    QString GetChannelLabel(int channel) override { return QStringLiteral("L%1").arg(channel); }
    IZarvoComponent* GetLinkClient() override { return m_pLink; }
    void AnnounceChannelReleased(int channel) override { m_released.append(channel); }

    bool m_bLive = false;
    int m_nHubNumber = 0;
    IZarvoComponent* m_pLink = reinterpret_cast<IZarvoComponent*>(0x5001);
    QList<int> m_released;
};

QByteArray Bytes(std::initializer_list<int> bytes);
// A parameter report of a hub: F0 00 01 00 <address byte> 04 <10|command> mask values F7.
QByteArray Report(int addressByte, int command, std::initializer_list<int> mask, std::initializer_list<int> values);
// The 31-byte inquiry reply of hub 0 for one channel.
struct InquiryFields
{
    int channel = 0;
    int groupCode = 0;
    int channelCode = 0;
    int setting = 0;
    QByteArray name = "VOX1    ";
    int lock = 1;
    int squelch = 33;
    int band = 1;
    int addressByte = 0x10;
};
QByteArray InquiryReply(const InquiryFields& fields);
// The three mask bytes that name one channel.
QByteArray MaskOf(int channel);

// A fresh process-wide state on a fake clock, with a captured debug log and a
// hub engine at address 0 on the shipped band plan.
class HubEngineTest : public ::testing::Test
{
protected:
    HubEngineTest();

    // Live mode began now: the start-up grace period runs.
    void GoLive();
    // Live mode began long ago and the battery meters were switched on long ago.
    void LiveLongAgo();
    // A battery report (level 8) for the channels, so that they count as present.
    void ReportBattery(std::initializer_list<int> channels, int level = 8);
    // A present receiver in use on channel with the settings of the reply.
    void LearnReceiver(const InquiryFields& fields);
    int Process(const QByteArray& message) { return m_engine->ProcessReply(message); }

    FakeClock m_clock;
    LogCapture m_log;
    FakeHubOwner m_owner;
    CHB440SharedState& m_shared;
    std::unique_ptr<CHB440Data> m_engine;
};
