/*
 * Points the two environment variables at the given world file and library for this object's
 * lifetime, loads the library and resolves its five control entry points. Each wrapper checks its
 * own pointer and returns false, nothing or an empty object when that pointer is null. State asks
 * the library twice, first for the length and then for the text, and parses it as JSON; PortState
 * searches the result by port name.
 */
#include "SimSerialControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

SimSerialControl::SimSerialControl(const QString& libraryPath, const QString& worldPath)
    : m_library(libraryPath)
    , m_worldPath(worldPath)
    , m_previousWorld(qgetenv("ZARVO_SIM_SERIAL"))
    , m_previousLibrary(qgetenv("ZARVO_SERIAL_LINK_LIBRARY"))
    , m_bHadWorld(qEnvironmentVariableIsSet("ZARVO_SIM_SERIAL"))
    , m_bHadLibrary(qEnvironmentVariableIsSet("ZARVO_SERIAL_LINK_LIBRARY"))
{
    // Both variables are set even when loading fails, so the destructor always has something to
    // restore.
    qputenv("ZARVO_SIM_SERIAL", worldPath.toLocal8Bit());
    qputenv("ZARVO_SERIAL_LINK_LIBRARY", libraryPath.toLocal8Bit());
    if (!m_library.load())
        return;
    m_setCut = reinterpret_cast<SetCutFunc>(m_library.resolve("ZvSimSetCut"));
    m_inject = reinterpret_cast<InjectFunc>(m_library.resolve("ZvSimInject"));
    m_release = reinterpret_cast<VoidFunc>(m_library.resolve("ZvSimRelease"));
    m_reset = reinterpret_cast<VoidFunc>(m_library.resolve("ZvSimReset"));
    m_state = reinterpret_cast<StateFunc>(m_library.resolve("ZvSimState"));
    // IsLoaded needs all five pointers; a partial library still leaves its resolved ones usable.
    m_bResolved = m_setCut && m_inject && m_release && m_reset && m_state;
}

SimSerialControl::~SimSerialControl()
{
    Release();
    Reset();
    // The library stays loaded: the program under test holds it too.
    if (m_bHadWorld)
        qputenv("ZARVO_SIM_SERIAL", m_previousWorld);
    else
        qunsetenv("ZARVO_SIM_SERIAL");
    if (m_bHadLibrary)
        qputenv("ZARVO_SERIAL_LINK_LIBRARY", m_previousLibrary);
    else
        qunsetenv("ZARVO_SERIAL_LINK_LIBRARY");
}

bool SimSerialControl::WriteWorld(const QByteArray& json)
{
    QSaveFile file(m_worldPath);
    // Any failed step leaves the old world file in place, since QSaveFile replaces it only on
    // commit.
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit();
}

bool SimSerialControl::SetCut(const QString& port, bool cut)
{
    // A negative return from the library counts as failure.
    return m_setCut && m_setCut(reinterpret_cast<const char16_t*>(port.utf16()), cut ? 1 : 0) >= 0;
}

bool SimSerialControl::Inject(const QString& port, const QByteArray& bytes, int chunk)
{
    return m_inject
        && m_inject(reinterpret_cast<const char16_t*>(port.utf16()),
                    reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()), chunk)
        >= 0;
}

void SimSerialControl::Release()
{
    if (m_release)
        m_release();
}

void SimSerialControl::Reset()
{
    if (m_reset)
        m_reset();
}

QJsonObject SimSerialControl::State()
{
    if (!m_state)
        return {};
    // The first call, with no buffer, gives the text's length; one more byte holds the terminator,
    // so a length of 120 gives a 121-byte buffer.
    QByteArray text(m_state(nullptr, 0) + 1, '\0');
    const int length = m_state(text.data(), static_cast<int>(text.size()));
    // The state may grow between the two calls, so the length is clamped to the buffer less its
    // terminator.
    text.truncate(qMin<qsizetype>(length, text.size() - 1));
    return QJsonDocument::fromJson(text).object();
}

QJsonObject SimSerialControl::PortState(const QString& port)
{
    // The first entry with that name wins; without a ports array the loop finds nothing.
    for (const QJsonValue& entry : State().value(QStringLiteral("ports")).toArray())
        if (entry.toObject().value(QStringLiteral("name")).toString() == port)
            return entry.toObject();
    return {};
}
