/*
 * Loads the two WiNRADiO driver libraries and binds their entry points, keeps the registry of
 * detected receivers keyed by serial, reads the G3 library's binary records and holds receivers
 * whose sweep thread outlived a stop. An unload is deferred while a buried receiver of that family
 * exists; FreeBuried frees such a receiver once its thread has finished and then carries out the
 * deferred unload. Claims hand each entry the smallest free index, and ClearDevices starts a new
 * generation of the registry.
 */
#include "CWinRadioApi.h"

#include "CWinRadio.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QtDebug>

#include <cstring>

namespace
{
const char* const WrApiVariable = "ZARVO_WRAPI_LIBRARY";
const char* const G3Variable = "ZARVO_WRG3_LIBRARY";

// A relative path in the variable is ignored with a debug line and is not searched; the fallback
// is the file name in the program's directory.
QString LibraryPath(const char* variable, const char* fileName)
{
    const QString configured = qEnvironmentVariable(variable);
    if (!configured.isEmpty()) {
        if (QDir::isAbsolutePath(configured))
            return configured;
        qDebug("%s is not an absolute path and is ignored", variable);
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(fileName));
}

// One name to resolve and the binding field that receives the resolved address.
struct EntryPoint
{
    const char* name;
    QFunctionPointer* slot;
};

// Takes the address of any typed function-pointer field as a QFunctionPointer slot, so one
// initializer list can fill bindings of different signatures.
template <class T>
EntryPoint Entry(const char* name, T& slot)
{
    return {name, reinterpret_cast<QFunctionPointer*>(&slot)};
}

// Loads the library at path and resolves every entry point; false, with the
// library unloaded and deleted, when anything is missing.
bool Bind(const QString& path, QLibrary** library, std::initializer_list<EntryPoint> entries)
{
    auto* loaded = new QLibrary(path);
    if (!loaded->load()) {
        delete loaded;
        return false;
    }
    // Every entry is tried even after a miss, so the debug output names each missing one; the
    // library is kept only when all of them resolved.
    bool complete = true;
    for (const EntryPoint& entry : entries) {
        *entry.slot = loaded->resolve(entry.name);
        if (!*entry.slot) {
            qDebug("WiNRADiO: %s lacks %s; its receivers are unavailable", qPrintable(path), entry.name);
            complete = false;
        }
    }
    if (!complete) {
        loaded->unload();
        delete loaded;
        return false;
    }
    *library = loaded;
    return true;
}

// A null library does nothing; the pointer is cleared so a later load binds anew.
void Unbind(QLibrary** library)
{
    if (!*library)
        return;
    (*library)->unload();
    delete *library;
    *library = nullptr;
}
}

CWinRadioApi& CWinRadioApi::Instance()
{
    // Never destroyed: a receiver's thread may still be in a library at exit.
    static CWinRadioApi* instance = new CWinRadioApi;
    return *instance;
}

QString CWinRadioApi::WrApiPath()
{
    return LibraryPath(WrApiVariable, "libwrapi32.so");
}

QString CWinRadioApi::G3ApiPath()
{
    return LibraryPath(G3Variable, "libwrg305api.so");
}

bool CWinRadioApi::LoadWrApi()
{
    // The library is still held, for instance while an unload waits on a buried receiver: the
    // pending unload is cancelled and the existing bindings are reused.
    if (m_pWrLibrary) {
        m_bWrUnloadPending = false;
        return m_bWrApiAvailable = true;
    }
    WrApiBinding& b = m_wrApi;
    m_bWrApiAvailable = Bind(WrApiPath(), &m_pWrLibrary,
                             {Entry("OpenRadioDevice", b.OpenRadioDevice), Entry("CloseRadioDevice", b.CloseRadioDevice),
                              Entry("GetRadioDeviceInfo", b.GetRadioDeviceInfo),
                              Entry("GetSignalStrength", b.GetSignalStrength),
                              Entry("GetRawSignalStrength", b.GetRawSignalStrength),
                              Entry("SetFrequency", b.SetFrequency), Entry("SetMode", b.SetMode),
                              Entry("SetAtten", b.SetAtten), Entry("SetMute", b.SetMute), Entry("SetPower", b.SetPower),
                              Entry("SetVolume", b.SetVolume), Entry("SetBFOOffset", b.SetBFOOffset),
                              Entry("SetScanMode", b.SetScanMode), Entry("GetFrequency", b.GetFrequency),
                              Entry("GetMode", b.GetMode), Entry("GetAtten", b.GetAtten), Entry("GetMute", b.GetMute),
                              Entry("GetPower", b.GetPower), Entry("GetVolume", b.GetVolume),
                              Entry("GetBFOOffset", b.GetBFOOffset)});
    // Bind may have filled some fields before a miss; the binding is reset so none of them stays
    // set.
    if (!m_bWrApiAvailable)
        m_wrApi = WrApiBinding();
    return m_bWrApiAvailable;
}

bool CWinRadioApi::LoadG3Api()
{
    // As for the WR-1000 library: a held library cancels a pending unload and keeps its bindings.
    if (m_pG3Library) {
        m_bG3UnloadPending = false;
        return m_bG3Available = true;
    }
    G3ApiBinding& b = m_g3Api;
    m_bG3Available = Bind(G3ApiPath(), &m_pG3Library,
                          {Entry("OpenRadioDevice", b.OpenRadioDevice), Entry("CloseRadioDevice", b.CloseRadioDevice),
                           Entry("SetAtten", b.SetAtten), Entry("SetPower", b.SetPower), Entry("SetAGC", b.SetAGC),
                           Entry("G3SetFreqAsync", b.SetFreqAsync), Entry("G3WaitFreqAsync", b.WaitFreqAsync),
                           Entry("GetRawSignalStrength", b.GetRawSignalStrength), Entry("CodecStart", b.CodecStart),
                           Entry("CodecStop", b.CodecStop), Entry("SetFMW", b.SetFMW),
                           Entry("G3GetRadioList", b.GetRadioList), Entry("G3Open", b.Open),
                           Entry("G3GetInfo", b.GetInfo)});
    if (!m_bG3Available)
        m_g3Api = G3ApiBinding();
    return m_bG3Available;
}

// True while any buried receiver of the family exists, whose thread may still be inside that
// library.
bool CWinRadioApi::IsFamilyHeld(bool g3) const
{
    for (CWinRadio* radio : m_buried)
        if (radio->IsG3() == g3)
            return true;
    return false;
}

void CWinRadioApi::UnloadWrApi()
{
    // Availability drops at once even when the unload is deferred, so PresentSerials and
    // ListG3Radios stop listing the family.
    m_bWrApiAvailable = false;
    if (IsFamilyHeld(false)) {
        m_bWrUnloadPending = true;
        return;
    }
    Unbind(&m_pWrLibrary);
    m_wrApi = WrApiBinding();
    m_bWrUnloadPending = false;
}

void CWinRadioApi::UnloadG3Api()
{
    m_bG3Available = false;
    if (IsFamilyHeld(true)) {
        m_bG3UnloadPending = true;
        return;
    }
    Unbind(&m_pG3Library);
    m_g3Api = G3ApiBinding();
    m_bG3UnloadPending = false;
}

WinRadioDeviceEntry* CWinRadioApi::FindDevice(const QByteArray& serial)
{
    auto found = m_devices.find(serial);
    return found == m_devices.end() ? nullptr : &found->second;
}

// A linear search: the first entry holding the index, with its serial written out when serial is
// given.
WinRadioDeviceEntry* CWinRadioApi::FindDeviceByIndex(int index, QByteArray* serial)
{
    for (auto& [key, entry] : m_devices)
        if (entry.index == index) {
            if (serial)
                *serial = key;
            return &entry;
        }
    return nullptr;
}

bool CWinRadioApi::IsDevicePresent(int index)
{
    const WinRadioDeviceEntry* entry = FindDeviceByIndex(index);
    return entry && entry->present;
}

void CWinRadioApi::AddDevice(const QByteArray& serial, const QString& model)
{
    WinRadioDeviceEntry entry;
    entry.model = model;
    m_devices[serial] = entry;
}

// Entries missing from seen stay in the registry but are marked absent.
void CWinRadioApi::MarkPresentDevices(const std::set<QByteArray>& seen)
{
    for (auto& [serial, entry] : m_devices)
        entry.present = seen.count(serial) != 0;
}

// Only the first unclaimed entry of the model, in serial order, is claimed. Example: with entries
// holding 0 and 2, the held set is {0, 2} and the new claim gets 1.
int CWinRadioApi::ClaimDevice(const QString& model)
{
    for (auto& [serial, entry] : m_devices) {
        if (entry.index >= 0 || entry.model != model)
            continue;
        std::set<int> held;
        for (const auto& [otherSerial, other] : m_devices)
            if (other.index >= 0)
                held.insert(other.index);
        int index = 0;
        while (held.count(index))
            ++index;
        entry.index = index;
        return index;
    }
    return -1;
}

int CWinRadioApi::ClaimPresentDevice(const QString& model)
{
    const int index = ClaimDevice(model);
    if (index >= 0)
        return index;
    // The first listed serial without an entry is added; since the model had no unclaimed entry
    // before, the new one is the one ClaimDevice takes.
    for (const QByteArray& serial : PresentSerials(model)) {
        if (!FindDevice(serial)) {
            AddDevice(serial, model);
            return ClaimDevice(model);
        }
    }
    return -1;
}

// The whole entry is removed, not just unclaimed, so the serial counts as new at the next
// detection and gets a tool again.
void CWinRadioApi::ReleaseDevice(int index)
{
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it)
        if (it->second.index == index) {
            m_devices.erase(it);
            return;
        }
}

void CWinRadioApi::ClearDevices()
{
    m_devices.clear();
    ++m_nGeneration;
}

QList<QByteArray> CWinRadioApi::ListG3Radios()
{
    if (!m_bG3Available)
        return {};
    // The zero-filled buffer of RadioListSize bytes goes to the library, and the count it returns
    // bounds how many records are read.
    QByteArray buffer(RadioListSize, '\0');
    const int count = m_g3Api.GetRadioList(buffer.data(), RadioListSize);
    return ParseRadioList(buffer.constData(), RadioListSize, count);
}

QList<QByteArray> CWinRadioApi::PresentSerials(const QString& model)
{
    // Any other model has no serials.
    if (model == QLatin1String("WR1000"))
        return m_bWrApiAvailable ? QList<QByteArray>{QByteArray("0")} : QList<QByteArray>();
    if (model == QLatin1String("WRG305"))
        return ListG3Radios();
    return {};
}

QList<QByteArray> CWinRadioApi::ParseRadioList(const char* buffer, int size, int count)
{
    QList<QByteArray> serials;
    int offset = 0;
    for (int record = 0; record < count; ++record) {
        // Fewer than four bytes left cannot hold a record's size field.
        if (offset > size - 4) {
            qDebug("WiNRADiO: the radio list ends inside record %d", record);
            break;
        }
        qint32 recordSize = 0;
        // Copied out instead of read in place, since a record may start at any offset.
        std::memcpy(&recordSize, buffer + offset, sizeof recordSize);
        // Example: with size 1440 and offset 1400, a record size of 41 or more runs past the
        // buffer and ends the walk; a size of exactly 4 gives an empty serial.
        if (recordSize < 4 || recordSize > size - offset) {
            qDebug("WiNRADiO: radio list record %d has the size %d; the list ends there", record, recordSize);
            break;
        }
        const char* text = buffer + offset + 4;
        const int room = recordSize - 4;
        // The serial stops at its first NUL inside the record; with none, all recordSize - 4 bytes
        // are taken.
        const void* end = std::memchr(text, '\0', static_cast<size_t>(room));
        serials.append(QByteArray(text, end ? static_cast<int>(static_cast<const char*>(end) - text) : room));
        offset += recordSize;
    }
    return serials;
}

int CWinRadioApi::SettleDelayFromInfo(const char* record, int size, int defaultMs)
{
    // The field takes four bytes from InfoRecordROffset, so a shorter record gives defaultMs.
    if (size < InfoRecordROffset + 4)
        return defaultMs;
    qint32 r = 0;
    std::memcpy(&r, record + InfoRecordROffset, sizeof r);
    // Example: R = 50 gives 1000 / 50 + 20 = 40 ms, R = 1 gives 1020 ms, and zero or negative R
    // gives defaultMs.
    return r > 0 ? 1000 / r + 20 : defaultMs;
}

void CWinRadioApi::Bury(CWinRadio* radio)
{
    m_buried.insert(radio);
    QThread* thread = radio->GetThread();
    // Queued, so FreeBuried runs in the API object's thread after the signal and not on the sweep
    // thread.
    connect(thread, &QThread::finished, this, [this, radio] { FreeBuried(radio); }, Qt::QueuedConnection);
    // The thread may have returned before the connection was made.
    if (radio->HasThreadReturned())
        QMetaObject::invokeMethod(this, [this, radio] { FreeBuried(radio); }, Qt::QueuedConnection);
}

void CWinRadioApi::FreeBuried(CWinRadio* radio)
{
    // The finished signal and the invocation from Bury can both arrive; erasing first makes the
    // second one return here.
    if (!m_buried.erase(radio))
        return;
    const bool g3 = radio->IsG3();
    // The finished signal can come before the thread has fully ended; waiting first means Revive
    // and the delete never run while it is still alive.
    radio->GetThread()->wait();
    radio->Revive();
    delete radio;
    // The receiver is already out of the buried set, so a deferred unload now goes ahead unless
    // another receiver of the family is still buried.
    if (g3 && m_bG3UnloadPending)
        UnloadG3Api();
    if (!g3 && m_bWrUnloadPending)
        UnloadWrApi();
}
