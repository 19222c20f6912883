#pragma once

#include <QWidget>

class QLibrary;
class QSocketNotifier;

// A hidden widget that reports USB device changes. It listens to the
// kernel's USB device events through libudev, loaded at run time; without
// libudev or its netlink monitor it writes one debug line and stays silent.
class WRUSBAgentWin : public QWidget
{
    Q_OBJECT

public:
    explicit WRUSBAgentWin(QWidget* parent = nullptr);
    ~WRUSBAgentWin() override;

    // Starts listening; false when no monitor could be made.
    bool RegisterDeviceNotification();
    void UnregisterDeviceNotification();
    bool IsRegistered() const { return m_pMonitor != nullptr; }

    // Announces a device change as an event from the system would (tests).
    void AnnounceDeviceChange();

signals:
    void deviceAdded();

private slots:
    void slotMonitorReadable();

private:
    struct Udev;
    Udev* m_pUdev = nullptr;
    void* m_pContext = nullptr;
    void* m_pMonitor = nullptr;
    QSocketNotifier* m_pNotifier = nullptr;
};
