#pragma once

#include "CFrequencyLabel.h"
#include "CHistoryAnnotation.h"
#include "CTimeStamp.h"
#include "W6Data.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

class IBandManager;
class IHB440DataOwner;
class IZarvoComponent;

// The engine of one hub on the serial link, or, without an address, the
// discovery engine that polls all hubs. It does no input or output: the link
// asks it for the next message and hands it every message received. A hub
// engine keeps one W6Data record per hub channel and offers the record's
// operations under the same names with the channel first. GUI thread only.
class CHB440Data
{
public:
    static constexpr int ChannelCount = 16;

    // Message types of GetNextOutgoing: 0-5 parameter requests, 6 inquiry,
    // 7 and 12 the pending file-dump header and data packet.
    enum
    {
        Inquiry = 6,
        FileDumpHeader = 7,
        FileDumpPacket = 12
    };
    // Results of ProcessReply and ParseReply besides -5 to -2 (hub found
    // at address code + 5, engine without address) and 0 to 5 (report stored).
    enum
    {
        NotForUs = -1,
        InquiryAccepted = 6,
        HandshakeAck = 8,
        HandshakeNak = 9,
        HandshakeWait = 10,
        HandshakeCancel = 11,
        Rejected = 13,
        RequestSeen = 14
    };
    // GetReceiverStatus flags.
    enum
    {
        StatusNotInUse = 0x02,
        StatusUnsupportedVersion = 0x04,
        StatusOffline = 0x08,
        StatusBadCountry = 0x10,
        StatusProgrammingOverdue = 0x20
    };
    static constexpr int HeaderSize = 27;
    static constexpr int PacketSize = 29;

    // Address 0-3 for a hub engine, -1 for the discovery engine; deviceType
    // 0 HB440, 1 HB220.
    CHB440Data(IHB440DataOwner* owner, IBandManager* bandManager, int deviceType, int address);
    ~CHB440Data();
    CHB440Data(const CHB440Data&) = delete;
    CHB440Data& operator=(const CHB440Data&) = delete;

    void SetDeviceType(int type) { m_nDeviceType = type; }
    int GetDeviceType() const { return m_nDeviceType; }
    void SetAddress(int address) { m_nAddress = address; }
    int GetAddress() const { return m_nAddress; }
    IHB440DataOwner* GetOwner() const { return m_pOwner; }
    IBandManager* GetBandManager() const { return m_pBandManager; }
    // The owner's serial link; null without owner or link.
    IZarvoComponent* GetLinkClient() const;
    CTimeStamp GetLastReplyTime() const { return m_lastReply; }

    // Message side. out is resized to at least 32 bytes; returns the
    // message's length, 0 when there is nothing to send. receiver -1 lets
    // the engine choose.
    int GetNextOutgoing(QByteArray& out, int type, int receiver);
    // What the hub's link sends next (out as for GetNextOutgoing): the
    // pending file-dump header or data packet, else an inquiry in the hub's
    // inquiry turn. Returns the length, 0 for nothing.
    int GetNextLinkMessage(QByteArray& out);
    // The first length bytes of message (all of it for -1), up to its closing F7.
    int ProcessReply(const QByteArray& message, int length = -1);
    int ParseReply(const unsigned char* message, int length);

    // Mode and polling.
    void SetLive(bool live);
    bool CanFinishDesignSwitch();
    // Live past the start-up grace the hub is judged by the questions put to
    // it: it is gone once it owed an answer for 4000 ms since its last one,
    // not while it waits its turn or another hub's transfer holds the link.
    // When no hub is asked anything (the link is gone), it is gone 4000 ms
    // after its last answer or the last question, whichever came later.
    // Gone, it stays gone until it answers.
    bool IsHubConnected();
    bool IsReceiverOnline(int i);
    int CountOnlineReceivers();
    int GetReceiverStatus(int i);
    // Lit segments of the meter of parameter 0-5; -1 for a battery without reading.
    int GetMeterSegments(int i, int parameter);
    bool IsInStartupGrace() const;
    // The pending request is late: the receiver had its chance to take the
    // settings and did not, and a request may take no longer.
    bool IsProgrammingOverdue(int i) const;
    // What the status and the alerts show: the pending request is overdue, or
    // was while the receiver was online since it was made or began afresh,
    // and the receiver is online.
    bool IsProgrammingFailed(int i);
    bool IsProgrammingRequested(int i) const;
    // In use, live past the start-up grace, and nothing heard from the
    // receiver in this trip to live mode: no report, no answer.
    bool IsUnheardThisTrip(int i);
    CTimeStamp GetDesignSwitchTime() const { return m_designSwitch; }

    // Receiver records.
    W6Data* CreateReceiver(int i);
    bool RecreateReceiver(int i);
    // Null for a channel outside 0-15 and in the discovery engine.
    W6Data* GetReceiver(int i) const;
    void SetReceiverInUse(int i, bool inUse);
    QString GetReceiverName(int i);
    int GetBandCode(int i);
    int GetGroup(int i);
    int GetChannel(int i);
    float GetSquelch(int i);
    bool IsLocked(int i);
    bool IsChanged(int i) const;
    void SetChanged(int i, bool changed);
    void SetScanStarted(int i, bool started);
    bool IsScanStarted(int i) const;
    void SetRfAutoLogging(bool on);
    bool IsRfAutoLogging() const { return m_bRfAutoLogging; }
    bool IsBandInUse(int band);
    // Whether band, group and channel name a channel of the band plan, or
    // stand for values never received (the band alone, or neither).
    bool IsPlannedTuning(int band, int group, int channelIndex) const;

    // Programming and receiver scans.
    // packet: a settings or tune packet of up to 25 bytes ending in F7.
    bool StartTransfer(int channel, const QByteArray& packet);
    bool RequestProgramming(int channel, int band, int group, int channelIndex, int squelchCode, int lockCode,
                            const char* name8);
    bool ProgramReceiver(int channel, int band, int group, int channelIndex, float squelchDb, bool locked,
                         const QString& name);
    bool ScanTune(int channel, int group, int channelIndex);
    bool StartReceiverScan(int channel);
    bool EndReceiverScan(int channel);
    void AbortTransfer();
    bool IsTransferBusy() const;

    // The 8 bytes a name is sent as: its first 8 characters in Latin-1, lower
    // case raised except "b", anything the receiver does not take a blank.
    static QByteArray CleanName(const QString& name);
    // The squelch code of a level in dB, held to -10..+10 dB.
    static int SquelchCode(float squelchDb);

    // The record's operations, by hub channel.
    bool IsInUse(int i) const;
    void SetBadCountry(int i, int code);
    bool HasBadCountry(int i, int* code) const;
    bool HasValidTuning(int i);
    bool IsScanning(int i) const;
    void ClearScanStep(int i);
    int GetScanGroup(int i) const;
    int GetScanStepIndex(int i) const;
    int GetScanPosition(int i) const;
    CTimeStamp GetScanStartTime(int i) const;
    void SetSchedule(int i, CTimeStamp start, CTimeStamp stop, bool single);
    void GetSchedule(int i, CTimeStamp* start, CTimeStamp* stop, bool* single) const;
    int GetScanChangeCount(int i) const;
    int GetHistoryChangeCount(int i) const;
    void SetSortKey(int i, const QString& key);
    QString GetSortKey(int i) const;
    void SetSelected(int i, bool selected);
    bool IsSelected(int i) const;
    void SetRecording(int i, bool on);
    bool IsRecording(int i) const;
    void SetChannelFlag(int i, bool flag);
    bool GetChannelFlag(int i) const;
    void SetTimeWindow(int i, CTimeStamp start, CTimeStamp stop, int durationSeconds);
    void GetTimeWindow(int i, CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) const;
    void SetAnnotations(int i, const QList<CHistoryAnnotation>& annotations);
    QList<CHistoryAnnotation> GetAnnotations(int i) const;
    void SetFrequencyLabels(int i, const QList<CFrequencyLabel>& labels);
    QList<CFrequencyLabel> GetFrequencyLabels(int i) const;
    W6SampleQueue* GetSampleQueue(int i, bool antennaB) const;
    void GetParameter(int i, void* out, int n);
    void SetParameter(int i, const void* value, int n, bool quiet);
    bool IsPresent(int i);
    bool IsReporting(int i);
    bool HasBatteryReading(int i);
    // When the hub last reported its receivers' batteries; 0 never.
    CTimeStamp GetLastBatteryReport() const { return m_lastBatteryReport; }
    bool HasRfReading(int i) const;
    bool IsVersionUnsupported(int i);
    bool ScanEndedRecently(int i);
    void SetScanRange(int i, int group, int stepIndex, int first, int last);
    bool CanStartScan(int i);
    void GetScanSetup(int i, int* band, int* group, QVector<int>* channels, double* lowMHz, double* highMHz,
                      double* progress);
    QVector<float> GetScanLevels(int i, int sweep) const;
    QVector<qint64> GetScanTimes(int i) const;
    QVector<float> GetStepSizes(int i);

private:
    bool IsDesignMode() const;
    // Whether this hub's inquiry may go now: at every poll in the start-up
    // grace, else once no hub had an inquiry for the inquiry gap and no other
    // hub the links poll has waited longer for its turn. The turn goes round
    // the hubs that way; a turn taken counts as the last inquiry, whether or
    // not one is sent.
    bool TakeInquiryTurn();
    // Ends the scan of every scanning receiver that stopped reporting.
    void EndQuietScans();
    int ChooseInquiryReceiver();
    // Whether the inquiry serves receiver i's pending request before the cursor's turn.
    bool IsRequestServedFirst(int i) const;
    // Notes when the settings went out (0: not yet); the receiver has not answered since.
    void SetSettingsSent(int i, const CTimeStamp& when);
    // Notes the failure of every request that is overdue now while its
    // receiver is online, and ends that of every request that ended.
    void HoldFailures();
    // Notes whether receiver i is away (not online while its hub answers,
    // live past the start-up grace). Once it is back, what went unanswered or
    // timed out meanwhile counts for nothing: it is asked afresh, and its
    // pending request begins afresh.
    void NoteAbsence(int i);
    // The pending request of receiver i begins afresh: made now, its settings
    // not sent, no transfer failed, no failure held.
    void RestartRequest(int i);
    // A question went out to the hub: a request, an inquiry, a file-dump part.
    void NoteAsked();
    // How long, since its last answer, the hub owed an answer.
    qint64 OwedMs() const;
    // The hub answered (a reply with its address, a handshake): every
    // inquiry it has now answered past without its receiver answering is
    // one that receiver missed.
    void NoteAnswered();
    int ParseReport(const unsigned char* message, int length, int command);
    int ParseInquiry(const unsigned char* message, int length);
    int ProcessHandshake(unsigned char code);
    bool IsHeaderPending() const { return m_header[0] != 0; }
    // Settings queued, or waiting for the link (refused while it was busy).
    bool HasSettingsWaiting() const;
    // Queues the settings of the first receiver waiting for the link, when
    // the link is free.
    void QueueWaitingSettings();
    bool IsPacketPending() const { return m_packet[0] != 0; }
    int PacketLength() const;
    // Group and channel hardware codes that fit a frame; false logs the lack.
    bool HardwareCodes(int band, int group, int channelIndex, int* groupCode, int* channelCode);

    int m_nDeviceType;
    int m_nAddress;
    IHB440DataOwner* m_pOwner;
    CTimeStamp m_lastReply;
    // When the hub last answered anything: a reply with its address, a handshake.
    CTimeStamp m_lastAnswer;
    // What the hub owed since: each question put to it is owed from when it
    // went out for as long as a hub may take to answer, the spans joined. A
    // hub asked nothing owes nothing.
    struct Owed
    {
        // The spans before the last one.
        qint64 closedMs = 0;
        // The last one; 0 none.
        CTimeStamp from;
        CTimeStamp until;
    };
    Owed m_owed;
    // Gone (IsHubConnected), until it answers again.
    bool m_bHubGone = false;
    W6Data* m_receivers[ChannelCount] = {};
    bool m_newlyPresent[ChannelCount] = {};
    CTimeStamp m_programmingRequested[ChannelCount];
    // What a pending programming request has come to; it begins afresh with
    // the request.
    struct RequestProgress
    {
        // When the settings first went out to the receiver; 0 not yet.
        CTimeStamp settingsSent;
        // The receiver answered an inquiry put to it after that, without them
        // (or they cannot be sent, so are known not to be taken).
        bool answeredSinceSent = false;
        // A transfer of the settings failed already. A hub that answers late
        // may miss a handshake's time now and then: one failure does not make
        // the request late, a second does.
        bool transferFailed = false;
        // The request was overdue while the receiver was online. A transfer
        // that sends its settings again and fails may make it not overdue for
        // a while; its failure holds until the request ends or begins afresh.
        bool failureHeld = false;
    };
    RequestProgress m_request[ChannelCount];
    // The inquiries put to a receiver that it has not answered.
    struct Unanswered
    {
        // When the oldest went out; 0 none.
        CTimeStamp since;
        // When the first went out that its hub has not answered past yet; 0 none.
        CTimeStamp unjudged;
        // How many in a row its hub answered past: it answered a question put
        // after them, and the receiver did not answer. Inquiries put while
        // the hub answered nothing at all are one miss, so a cut cable makes
        // one at most; a receiver that does not answer makes two.
        int missed = 0;
    };
    Unanswered m_unanswered[ChannelCount];
    // The hub reported on the receiver, or it answered, since live mode began.
    bool m_heardThisTrip[ChannelCount] = {};
    CTimeStamp m_lastBatteryReport;
    // The receiver was away since it was last online (NoteAbsence).
    bool m_bAway[ChannelCount] = {};
    unsigned char m_header[HeaderSize] = {};
    unsigned char m_packet[PacketSize] = {};
    CTimeStamp m_transferDeadline;
    bool m_bAwaitingPacket = false;
    IBandManager* m_pBandManager;
    CTimeStamp m_designSwitch;
    bool m_scanStarted[ChannelCount] = {};
    // Each receiver's front-panel lock when its scan began.
    bool m_lockBeforeScan[ChannelCount] = {};
    // A scan ended and the hub has not yet taken the receiver's settings for
    // a receiver that was there: the receiver may still be tuned where the
    // scan left it, which its inquiry reply does not show.
    bool m_settingsOwed[ChannelCount] = {};
    // The receiver's settings found the link busy and go out when it is free.
    bool m_settingsWaiting[ChannelCount] = {};
    bool m_bRfAutoLogging = false;
    // The rotating position of this hub's inquiries, and the receiver last
    // asked before the cursor's turn (the next search starts after it).
    int m_nInquiryCursor = 0;
    int m_nLastServedFirst = ChannelCount - 1;
    // When this hub last took the inquiry turn, and when its link last polled
    // it; 0 never.
    CTimeStamp m_lastInquiryTurn;
    CTimeStamp m_lastLinkPoll;
};
