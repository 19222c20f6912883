/*
 * Turns the kernel's USB device events into deviceAdded signals through libudev, which it loads
 * and resolves at run time rather than linking. RegisterDeviceNotification builds the function
 * table, a udev context and a netlink monitor filtered to USB devices, then gives the monitor's
 * descriptor to a QSocketNotifier whose activation runs slotMonitorReadable.
 * UnregisterDeviceNotification releases all of it and also cleans up after a partial failure; the
 * destructor calls it. The widget stays hidden and only carries the signal.
 */
#include "WRUSBAgentWin.h"

#include <QLibrary>
#include <QSocketNotifier>
#include <QtDebug>

// The few libudev calls the agent makes, resolved at run time.
struct WRUSBAgentWin::Udev
{
    // With version 1, QLibrary looks for the versioned file name libudev.so.1 rather than a bare
    // libudev.so.
    QLibrary library{QStringLiteral("udev"), 1};
    void* (*udev_new)() = nullptr;
    void* (*udev_unref)(void*) = nullptr;
    void* (*monitor_new_from_netlink)(void*, const char*) = nullptr;
    int (*monitor_filter_add_match_subsystem_devtype)(void*, const char*, const char*) = nullptr;
    int (*monitor_enable_receiving)(void*) = nullptr;
    int (*monitor_get_fd)(void*) = nullptr;
    void* (*monitor_receive_device)(void*) = nullptr;
    void* (*monitor_unref)(void*) = nullptr;
    void* (*device_unref)(void*) = nullptr;

    // Fails if the library will not load or any one of the nine symbols is missing; a partly
    // filled table is then never called, because RegisterDeviceNotification goes no further.
    bool Load()
    {
        if (!library.load())
            return false;
        const struct
        {
            const char* name;
            QFunctionPointer* slot;
        } entries[] = {
            {"udev_new", reinterpret_cast<QFunctionPointer*>(&udev_new)},
            {"udev_unref", reinterpret_cast<QFunctionPointer*>(&udev_unref)},
            {"udev_monitor_new_from_netlink", reinterpret_cast<QFunctionPointer*>(&monitor_new_from_netlink)},
            {"udev_monitor_filter_add_match_subsystem_devtype",
             reinterpret_cast<QFunctionPointer*>(&monitor_filter_add_match_subsystem_devtype)},
            {"udev_monitor_enable_receiving", reinterpret_cast<QFunctionPointer*>(&monitor_enable_receiving)},
            {"udev_monitor_get_fd", reinterpret_cast<QFunctionPointer*>(&monitor_get_fd)},
            {"udev_monitor_receive_device", reinterpret_cast<QFunctionPointer*>(&monitor_receive_device)},
            {"udev_monitor_unref", reinterpret_cast<QFunctionPointer*>(&monitor_unref)},
            {"udev_device_unref", reinterpret_cast<QFunctionPointer*>(&device_unref)},
        };
        // The assignment stores each resolved pointer in its slot, and the loop stops at the first
        // symbol that resolves to null.
        for (const auto& entry : entries)
            if (!(*entry.slot = library.resolve(entry.name)))
                return false;
        return true;
    }
};

WRUSBAgentWin::WRUSBAgentWin(QWidget* parent)
    : QWidget(parent)
{
    hide();
}

WRUSBAgentWin::~WRUSBAgentWin()
{
    UnregisterDeviceNotification();
}

bool WRUSBAgentWin::RegisterDeviceNotification()
{
    // A second call keeps the monitor it already has instead of opening another.
    if (m_pMonitor)
        return true;
    m_pUdev = new Udev;
    if (m_pUdev->Load() && (m_pContext = m_pUdev->udev_new())) {
        m_pMonitor = m_pUdev->monitor_new_from_netlink(m_pContext, "udev");
        // Any failing step drops the monitor, so the check below treats it as no monitor at all;
        // checking the descriptor here also means the call that feeds the notifier returns a
        // usable one.
        if (m_pMonitor
            && (m_pUdev->monitor_filter_add_match_subsystem_devtype(m_pMonitor, "usb", "usb_device") < 0
                || m_pUdev->monitor_enable_receiving(m_pMonitor) < 0 || m_pUdev->monitor_get_fd(m_pMonitor) < 0)) {
            m_pUdev->monitor_unref(m_pMonitor);
            m_pMonitor = nullptr;
        }
    }
    if (!m_pMonitor) {
        qDebug("WiNRADiO: no USB device notifications (libudev or its netlink monitor is unavailable)");
        // Frees the context and the function table that a partial success may have left behind.
        UnregisterDeviceNotification();
        return false;
    }
    m_pNotifier = new QSocketNotifier(m_pUdev->monitor_get_fd(m_pMonitor), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &WRUSBAgentWin::slotMonitorReadable);
    return true;
}

void WRUSBAgentWin::UnregisterDeviceNotification()
{
    // The notifier goes first so that no activation can reach a released monitor; every pointer is
    // set back to null, so a second call does nothing more.
    delete m_pNotifier;
    m_pNotifier = nullptr;
    if (m_pUdev) {
        if (m_pMonitor)
            m_pUdev->monitor_unref(m_pMonitor);
        if (m_pContext)
            m_pUdev->udev_unref(m_pContext);
    }
    m_pMonitor = nullptr;
    m_pContext = nullptr;
    delete m_pUdev;
    m_pUdev = nullptr;
}

void WRUSBAgentWin::AnnounceDeviceChange()
{
    emit deviceAdded();
}

void WRUSBAgentWin::slotMonitorReadable()
{
    // Whatever the event, the receivers are counted again.
    if (void* device = m_pUdev->monitor_receive_device(m_pMonitor))
        m_pUdev->device_unref(device);
    emit deviceAdded();
}
