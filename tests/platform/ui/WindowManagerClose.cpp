/*
 * Builds the window manager protocol's close message by hand and sends it to one window over a
 * short-lived Xlib connection, so the toolkit meets it as an ordinary X event.
 */
#include "tests/platform/ui/WindowManagerClose.h"

#include <QGuiApplication>
#include <QWidget>

// Last: Xlib's macros would rename the toolkit's names.
#include <X11/Xlib.h>

bool OnAnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool CloseAsTheWindowManagerDoes(const QWidget& window)
{
    if (!OnAnXServer())
        return false;
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr)
        return false;
    const auto id = static_cast<Window>(window.winId());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window; success does not
    // mean the window closed.
    const bool bSent = XSendEvent(pDisplay, id, False, NoEventMask, &event) != 0;
    XCloseDisplay(pDisplay); // sends it
    return bSent;
}
