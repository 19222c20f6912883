/*
 * Answers lock-key queries from a service installed by SetInstance when there is one, and
 * otherwise from a platform reader built on first use. The reader asks Xlib's keyboard extension
 * for the named Caps, Num or Scroll Lock indicator, using the display that Qt's xcb platform
 * exposes and Xlib functions resolved at run time. On any other platform, or when the X11 library
 * or its functions cannot be found, every lock reads as off.
 */
#include "KeyboardLocks.h"

#include <QGuiApplication>
#include <QLibrary>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace
{
// Reads the X keyboard's named indicators through Xlib, loaded at run time so
// that the build needs no X development files. Every lock is off when the
// program does not run on X11.
class XkbKeyboardLocks : public IKeyboardLocks
{
public:
    XkbKeyboardLocks()
    {
#if QT_CONFIG(xcb)
        // Only the xcb platform has an X display to query; elsewhere the pointers stay null and
        // IsOn answers false.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        m_display = x11 ? x11->display() : nullptr;
        if (!m_display)
            return;
        // The QLibrary going out of scope does not unload the library, so the resolved pointers
        // stay usable.
        QLibrary xlib(QStringLiteral("X11"), 6);
        m_internAtom = reinterpret_cast<InternAtom>(xlib.resolve("XInternAtom"));
        m_getNamedIndicator = reinterpret_cast<GetNamedIndicator>(xlib.resolve("XkbGetNamedIndicator"));
#endif
    }

    bool IsOn(LockKey key) override
    {
        if (!m_display || !m_internAtom || !m_getNamedIndicator)
            return false;
        const char* name = key == LockKey::Caps ? "Caps Lock" : key == LockKey::Num ? "Num Lock" : "Scroll Lock";
        // The third argument asks Xlib not to create the atom, so a server that lacks the
        // indicator name returns 0 and the lock reads as off.
        const unsigned long atom = m_internAtom(m_display, name, 1);
        int index = 0;
        int on = 0;
        return atom && m_getNamedIndicator(m_display, atom, &index, &on, nullptr, nullptr) && on;
    }

private:
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using GetNamedIndicator = int (*)(void*, unsigned long, int*, int*, void*, int*);

    void* m_display = nullptr;
    InternAtom m_internAtom = nullptr;
    GetNamedIndicator m_getNamedIndicator = nullptr;
};

// Set by SetInstance and not owned here; null means the platform reader is used.
IKeyboardLocks* g_installed = nullptr;
}

IKeyboardLocks& KeyboardLocks::Instance()
{
    if (g_installed)
        return *g_installed;
    // Built on the first call made while no service is installed; whatever it resolved then is
    // kept for the rest of the run.
    static XkbKeyboardLocks platform;
    return platform;
}

void KeyboardLocks::SetInstance(IKeyboardLocks* locks)
{
    g_installed = locks;
}
