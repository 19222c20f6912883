#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QLibrary>
#include <QString>

// The test side of the stand-in serial link driver library: loads the same
// copy the program under test loads (same absolute path, same state) and
// calls its sim-only entry points, which the program never resolves. Also
// writes world files and points ZARVO_SIM_SERIAL and
// ZARVO_SERIAL_LINK_LIBRARY at them while it lives.
class SimSerialControl
{
public:
    // libraryPath: the stand-in library (absolute); worldPath: the world file
    // to write and use.
    SimSerialControl(const QString& libraryPath, const QString& worldPath);
    // Releases hanging calls, restores both variables, forgets run-time cuts.
    ~SimSerialControl();
    SimSerialControl(const SimSerialControl&) = delete;
    SimSerialControl& operator=(const SimSerialControl&) = delete;

    bool IsLoaded() const { return m_bResolved; }
    QString ErrorString() const { return m_library.errorString(); }

    // Replaces the world file's text (the library re-reads it when it changes).
    bool WriteWorld(const QByteArray& json);
    bool SetCut(const QString& port, bool cut);
    // Bytes from the device side of an open port, chunk bytes per callback (0: one).
    bool Inject(const QString& port, const QByteArray& bytes, int chunk = 0);
    void Release();
    void Reset();
    // The library's state: {"ports": [{"name", "open", "cut", "writes",
    // "bytesFromProgram", "bytesToProgram", "lastWrite", "device"}],
    // "hangingCalls"}.
    QJsonObject State();
    // One port's entry of State(); empty when the port was never opened.
    QJsonObject PortState(const QString& port);

private:
    using SetCutFunc = int (*)(const char16_t*, int);
    using InjectFunc = int (*)(const char16_t*, const unsigned char*, int, int);
    using VoidFunc = int (*)();
    using StateFunc = int (*)(char*, int);

    QLibrary m_library;
    QString m_worldPath;
    QByteArray m_previousWorld;
    QByteArray m_previousLibrary;
    bool m_bHadWorld;
    bool m_bHadLibrary;
    bool m_bResolved = false;
    SetCutFunc m_setCut = nullptr;
    InjectFunc m_inject = nullptr;
    VoidFunc m_release = nullptr;
    VoidFunc m_reset = nullptr;
    StateFunc m_state = nullptr;
};
