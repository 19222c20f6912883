#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The radios a stub library pretends to drive, read from the JSON file named
// by ZARVO_SIM_WINRADIO at every open and every list. Without the variable,
// or with a file that does not parse, no radio is attached.
//
// World keys (all optional):
//   "latencyMs": the time every tuning call takes;
//   "spectrum": {"noiseFloor": dBm, "seed": n,
//                "carriers": [{"mhz": f, "level": dBm, "widthKHz": w}]};
//   "wr1000": one radio object; "g3": an array of radio objects with "serial".
// A radio object: "present" (default true), "R" (the WR-1000's information
// record value), and the faults "openFails", "powerUpFails", "tuneFailsAfter"
// (tunings that succeed before every later one fails), "vanishAfter" (tunings
// after which the radio leaves the list and stops tuning) and "hangAfter"
// (tunings after which the next one blocks until the sim-only release entry
// point is called; one still blocked when the process ends is left so).
struct SimRadio
{
    QByteArray serial;
    bool present = true;
    int r = 0;
    bool openFails = false;
    bool powerUpFails = false;
    long long tuneFailsAfter = -1;
    long long vanishAfter = -1;
    long long hangAfter = -1;
};

struct SimCarrier
{
    double mhz = 0;
    double level = 0;
    double widthKHz = 0;
};

struct SimWorld
{
    int latencyMs = 0;
    double noiseFloor = -110;
    unsigned seed = 1;
    std::vector<SimCarrier> carriers;
    bool hasWr1000 = false;
    SimRadio wr1000;
    std::vector<SimRadio> g3;

    // The level the spectrum shows at a frequency.
    double LevelAt(long long hz) const;
};

// The world as the file says now.
SimWorld ReadSimWorld();

// One opened radio of a stub library.
struct SimHandle
{
    SimRadio radio;
    long long hz = 0;
    long long tunings = 0;
    bool vanished = false;
};

// The state one stub library keeps between calls: its open handles, the hang
// its calls may be caught in and the log of the calls it was made.
class SimWinRadioLibrary
{
public:
    // The log keeps the newest calls; the oldest go beyond this many.
    static constexpr size_t MaximumLoggedCalls = 1000;

    // The library's one state. It goes with the library (at exit, or when the
    // library is unloaded) unless a call still hangs in it: that call keeps
    // waiting on it until the process is gone, so nothing at exit waits for
    // the call or pulls the state from under it.
    static SimWinRadioLibrary& Instance();

    // A new handle for the radio, or 0.
    int Open(const SimRadio& radio);
    void Close(int handle);
    // Null for an unknown handle. The pointer stays valid until Close.
    SimHandle* Find(int handle);
    // Counts a tuning of the handle: waits the latency, hangs when the radio
    // says so, and answers whether the tuning succeeds.
    bool Tune(int handle, long long hz);
    // The level at the handle's frequency, or the noise floor.
    double Level(int handle);
    // Serials of the vanished radios.
    std::vector<QByteArray> VanishedSerials();

    void ReleaseHang();
    int HangingCalls();
    // The calls hanging or waiting out their latency.
    int CallsUnderway();
    int OpenHandles();

    // Adds one line, printf style, to the call log.
    void LogCall(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The calls logged since the last take, one a line, copied into buffer
    // with a closing NUL; returns the text's length. A buffer too small for
    // it gets nothing and the log stays, so the caller can ask again.
    int TakeCallLog(char* buffer, int size);

private:
    std::mutex m_mutex;
    std::condition_variable m_release;
    std::map<int, SimHandle> m_handles;
    std::vector<QByteArray> m_vanished;
    std::deque<std::string> m_calls;
    SimWorld m_world;
    int m_nextHandle = 1;
    unsigned long long m_releases = 0;
    int m_hanging = 0;
    int m_sleeping = 0;
};
