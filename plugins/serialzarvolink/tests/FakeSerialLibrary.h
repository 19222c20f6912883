#pragma once

#include "CSerialLinkDriver.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <string>

// Entry points of a driver library that the test controls, put behind the
// binding's loader seam while the object lives (one at a time). Received
// bytes are handed to the binding's callback on the test's own thread.
class FakeSerialLibrary : public ISerialLinkLibraryLoader
{
public:
    FakeSerialLibrary();
    ~FakeSerialLibrary() override;

    void* Open(const QString& path) override;
    void* Resolve(void* library, const char* name) override;

    // Hands bytes to the callback of the port opened last under that name.
    void Deliver(const QString& port, const QByteArray& bytes);
    // Everything written to the port, one entry per write.
    QList<QByteArray> Written(const QString& port) const;

    // Settable behaviour.
    bool m_bOpenFails = false;
    // An entry point Resolve does not find.
    std::string m_missingEntryPoint;
    // The characters the enumeration writes (a NUL is added while it fits).
    QString m_enumText;
    bool m_bEnumNoNul = false;
    int m_nEnumResult = 0;
    bool m_bConnectFails = false;
    bool m_bWriteFails = false;

    // Records.
    int m_nOpens = 0;
    int m_nEnumerations = 0;
    int m_nConnects = 0;
    QList<QString> m_disconnected;
    QString m_lastOpenedPath;

    struct Port
    {
        QString name;
        ZvReceiveCallback callback = nullptr;
        void* context = nullptr;
        bool open = false;
        QList<QByteArray> written;
    };
    std::map<int, Port> m_ports;

private:
    static int EnumDevice(char16_t* buffer, int capacity);
    static int ConnectName(const char16_t* name, int, int, ZvReceiveCallback callback, void* context, int* port);
    static int Disconnect(int port);
    static int Write(int port, const char* bytes, int count);
    static int Read(int port, char* bytes, int count);

    int m_nNextHandle = 7;
};
