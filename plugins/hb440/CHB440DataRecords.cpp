// The receiver records' operations, offered by hub channel.
#include "CHB440Data.h"

// For a channel outside 0-15, or any channel of the discovery engine, GetReceiver yields null.
// Every query here then answers false, 0, an empty value, a zero stamp or NoGroup, and every
// setter does nothing.
bool CHB440Data::IsInUse(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsInUse();
}

void CHB440Data::SetBadCountry(int i, int code)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetBadCountry(code);
}

// Without a record, *code is not written, so the caller's value stands.
bool CHB440Data::HasBadCountry(int i, int* code) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->HasBadCountry(code);
}

// SetLive checks the same record test together with IsInUse to choose which receivers get their
// settings pushed.
bool CHB440Data::HasValidTuning(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->HasValidTuning();
}

bool CHB440Data::IsScanning(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsScanning();
}

void CHB440Data::ClearScanStep(int i)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->ClearScanStep();
}

// NoGroup without a record, as in GetGroup.
int CHB440Data::GetScanGroup(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanGroup() : W6Data::NoGroup;
}

// 0 without a record, so a caller cannot tell it from step or position 0.
int CHB440Data::GetScanStepIndex(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanStepIndex() : 0;
}

int CHB440Data::GetScanPosition(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanPosition() : 0;
}

// A zero-tick stamp without a record, the engine's usual mark for never.
CTimeStamp CHB440Data::GetScanStartTime(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanStartTime() : CTimeStamp();
}

void CHB440Data::SetSchedule(int i, CTimeStamp start, CTimeStamp stop, bool single)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetSchedule(start, stop, single);
}

// Without a record, no output is written; they keep whatever the caller put in them.
void CHB440Data::GetSchedule(int i, CTimeStamp* start, CTimeStamp* stop, bool* single) const
{
    if (const W6Data* receiver = GetReceiver(i))
        receiver->GetSchedule(start, stop, single);
}

int CHB440Data::GetScanChangeCount(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanChangeCount() : 0;
}

int CHB440Data::GetHistoryChangeCount(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetHistoryChangeCount() : 0;
}

void CHB440Data::SetSortKey(int i, const QString& key)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetSortKey(key);
}

QString CHB440Data::GetSortKey(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetSortKey() : QString();
}

void CHB440Data::SetSelected(int i, bool selected)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetSelected(selected);
}

bool CHB440Data::IsSelected(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsSelected();
}

// SetLive(false) stops recording on every record directly, not through this.
void CHB440Data::SetRecording(int i, bool on)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetRecording(on);
}

bool CHB440Data::IsRecording(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsRecording();
}

void CHB440Data::SetChannelFlag(int i, bool flag)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetChannelFlag(flag);
}

bool CHB440Data::GetChannelFlag(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->GetChannelFlag();
}

void CHB440Data::SetTimeWindow(int i, CTimeStamp start, CTimeStamp stop, int durationSeconds)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetTimeWindow(start, stop, durationSeconds);
}

// As in GetSchedule, outputs are left untouched without a record.
void CHB440Data::GetTimeWindow(int i, CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) const
{
    if (const W6Data* receiver = GetReceiver(i))
        receiver->GetTimeWindow(start, stop, durationSeconds);
}

void CHB440Data::SetAnnotations(int i, const QList<CHistoryAnnotation>& annotations)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetAnnotations(annotations);
}

QList<CHistoryAnnotation> CHB440Data::GetAnnotations(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetAnnotations() : QList<CHistoryAnnotation>();
}

void CHB440Data::SetFrequencyLabels(int i, const QList<CFrequencyLabel>& labels)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetFrequencyLabels(labels);
}

QList<CFrequencyLabel> CHB440Data::GetFrequencyLabels(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetFrequencyLabels() : QList<CFrequencyLabel>();
}

// Null without a record; antennaB is passed on to the record.
W6SampleQueue* CHB440Data::GetSampleQueue(int i, bool antennaB) const
{
    W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetSampleQueue(antennaB) : nullptr;
}

// n picks the parameter, as W6Data::Name or Squelch do in CreateReceiver; out is not written
// without a record.
void CHB440Data::GetParameter(int i, void* out, int n)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->GetParameter(out, n);
}

// CreateReceiver writes its defaults with quiet true, while SetReceiverInUse writes its names with
// quiet false.
void CHB440Data::SetParameter(int i, const void* value, int n, bool quiet)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetParameter(value, n, quiet);
}

bool CHB440Data::IsPresent(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsPresent();
}

// Only the record's flag: unlike IsReceiverOnline, this ignores hub connection, design mode, the
// grace and scans.
bool CHB440Data::IsReporting(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsReporting();
}

bool CHB440Data::HasRfReading(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->HasRfReading();
}

// GetMeterSegments shows -1 for a battery without a reading.
bool CHB440Data::HasBatteryReading(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->HasBatteryReading();
}

// GetReceiverStatus turns this flag into StatusUnsupportedVersion for a receiver that is not
// scanning.
bool CHB440Data::IsVersionUnsupported(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsVersionUnsupported();
}

// IsReceiverOnline counts a receiver whose scan ended recently as online unless it is lost.
bool CHB440Data::ScanEndedRecently(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->ScanEndedRecently();
}

void CHB440Data::SetScanRange(int i, int group, int stepIndex, int first, int last)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetScanRange(group, stepIndex, first, last);
}

bool CHB440Data::CanStartScan(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->CanStartScan();
}

// Outputs stay untouched without a record, as in GetSchedule.
void CHB440Data::GetScanSetup(int i, int* band, int* group, QVector<int>* channels, double* lowMHz, double* highMHz,
                              double* progress)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->GetScanSetup(band, group, channels, lowMHz, highMHz, progress);
}

// sweep is passed on; the result is an empty vector without a record.
QVector<float> CHB440Data::GetScanLevels(int i, int sweep) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanLevels(sweep) : QVector<float>();
}

QVector<qint64> CHB440Data::GetScanTimes(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanTimes() : QVector<qint64>();
}

// Empty without a record, like the scan level and time queries.
QVector<float> CHB440Data::GetStepSizes(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetStepSizes() : QVector<float>();
}
