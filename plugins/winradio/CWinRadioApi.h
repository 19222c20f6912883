#pragma once

#include "CAlertFilterMap.h"
#include "WinRadioEntryPoints.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <set>

class CWinRadio;
class QLibrary;

// One receiver the detection has seen.
struct WinRadioDeviceEntry
{
    // -1 until a tool claims it.
    int index = -1;
    // Seen in the last detection pass.
    bool present = true;
    // "WR1000" or "WRG305".
    QString model;
};

// The WR-1000 family's library, bound by name.
struct WrApiBinding
{
    WrOpenRadioDevice OpenRadioDevice = nullptr;
    WrHandleCall CloseRadioDevice = nullptr;
    WrGetRadioDeviceInfo GetRadioDeviceInfo = nullptr;
    WrHandleCall GetSignalStrength = nullptr;
    WrHandleCall GetRawSignalStrength = nullptr;
    WrSetFrequency SetFrequency = nullptr;
    WrHandleValueCall SetMode = nullptr;
    WrHandleValueCall SetAtten = nullptr;
    WrHandleValueCall SetMute = nullptr;
    WrHandleValueCall SetPower = nullptr;
    WrHandleValueCall SetVolume = nullptr;
    WrHandleValueCall SetBFOOffset = nullptr;
    WrHandleValueCall SetScanMode = nullptr;
    WrGetFrequency GetFrequency = nullptr;
    WrHandleCall GetMode = nullptr;
    WrHandleCall GetAtten = nullptr;
    WrHandleCall GetMute = nullptr;
    WrHandleCall GetPower = nullptr;
    WrHandleCall GetVolume = nullptr;
    WrHandleCall GetBFOOffset = nullptr;
};

// The G3 family's library, bound by name.
struct G3ApiBinding
{
    WrOpenRadioDevice OpenRadioDevice = nullptr;
    WrHandleCall CloseRadioDevice = nullptr;
    WrHandleValueCall SetAtten = nullptr;
    WrHandleValueCall SetPower = nullptr;
    WrHandleValueCall SetAGC = nullptr;
    G3SetFreqAsync SetFreqAsync = nullptr;
    WrHandleCall WaitFreqAsync = nullptr;
    WrHandleCall GetRawSignalStrength = nullptr;
    G3CodecStart CodecStart = nullptr;
    WrHandleCall CodecStop = nullptr;
    WrHandleValueCall SetFMW = nullptr;
    G3GetRadioList GetRadioList = nullptr;
    G3Open Open = nullptr;
    G3GetInfo GetInfo = nullptr;
};

// The process-wide WiNRADiO state: the two driver libraries, the registry of
// detected receivers and the plug-in's alert filter. GUI thread only; the
// sweep threads call the bound entry points, which stay loaded while any
// receiver's thread may still be inside them.
class CWinRadioApi : public QObject
{
    Q_OBJECT

public:
    static constexpr int RadioListSize = 1440;
    static constexpr int InfoRecordSize = 72;
    static constexpr int InfoRecordROffset = 36;

    static CWinRadioApi& Instance();

    // The library paths: the absolute path in ZARVO_WRAPI_LIBRARY or
    // ZARVO_WRG3_LIBRARY, else the program directory plus the file name.
    static QString WrApiPath();
    static QString G3ApiPath();

    // False (family unavailable) when the library does not load or lacks an
    // entry point.
    bool LoadWrApi();
    bool LoadG3Api();
    // A library still in use by a receiver whose thread has not returned is
    // unloaded once that receiver is freed.
    void UnloadWrApi();
    void UnloadG3Api();
    bool IsWrApiAvailable() const { return m_bWrApiAvailable; }
    bool IsG3Available() const { return m_bG3Available; }
    const WrApiBinding& WrApi() const { return m_wrApi; }
    const G3ApiBinding& G3Api() const { return m_g3Api; }

    CAlertFilterMap& AlertFilter() { return m_alertFilter; }

    // The registry, ordered by serial.
    WinRadioDeviceEntry* FindDevice(const QByteArray& serial);
    WinRadioDeviceEntry* FindDeviceByIndex(int index, QByteArray* serial = nullptr);
    bool IsDevicePresent(int index);
    void AddDevice(const QByteArray& serial, const QString& model);
    void MarkPresentDevices(const std::set<QByteArray>& seen);
    // The first unclaimed entry of the model gets the smallest index no entry
    // holds; -1 when there is none.
    int ClaimDevice(const QString& model);
    // As ClaimDevice; without a free entry, a present receiver of the model
    // that has no entry yet gets one and is claimed. A scene's tools are made
    // before the detection that follows the scene's loading.
    int ClaimPresentDevice(const QString& model);
    void ReleaseDevice(int index);
    // Empties the registry for a new detection; the generation rises.
    void ClearDevices();
    // The framework deletes a removed tool later, after the next scene's
    // detection: an index claimed in an older generation may now be another
    // tool's, and is not released.
    quint64 Generation() const { return m_nGeneration; }

    // The G3 receivers' serials as the library lists them now.
    QList<QByteArray> ListG3Radios();
    // The serials of the model's receivers there now: "0" for the WR-1000
    // while its library is loaded, the G3 list for "WRG305".
    QList<QByteArray> PresentSerials(const QString& model);
    // The serials of a radio list: records of {int32 size, serial text},
    // walked within size bytes and count records. A record size below 4 or
    // past the buffer ends the walk with a debug line.
    static QList<QByteArray> ParseRadioList(const char* buffer, int size, int count);
    // The WR-1000 settle delay an information record gives: 1000 / R + 20 ms
    // for R above 0, else defaultMs.
    static int SettleDelayFromInfo(const char* record, int size, int defaultMs);

    // Takes a receiver whose thread did not return in time; it is closed and
    // freed once the thread returns.
    void Bury(CWinRadio* radio);
    int BuriedCount() const { return static_cast<int>(m_buried.size()); }

private:
    CWinRadioApi() = default;
    void FreeBuried(CWinRadio* radio);
    bool IsFamilyHeld(bool g3) const;

    bool m_bWrApiAvailable = false;
    bool m_bG3Available = false;
    QLibrary* m_pWrLibrary = nullptr;
    QLibrary* m_pG3Library = nullptr;
    bool m_bWrUnloadPending = false;
    bool m_bG3UnloadPending = false;
    WrApiBinding m_wrApi;
    G3ApiBinding m_g3Api;
    CAlertFilterMap m_alertFilter;
    std::map<QByteArray, WinRadioDeviceEntry> m_devices;
    quint64 m_nGeneration = 0;
    std::set<CWinRadio*> m_buried;
};
