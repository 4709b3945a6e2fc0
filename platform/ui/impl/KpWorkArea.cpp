#include "platform/ui/impl/KpWorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The window named by a window's _NET_SUPPORTING_WM_CHECK property, or 0.
Window CheckWindowOf(Display* pDisplay, Window window, Atom check)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* pData = nullptr;
    Window found = 0;
    if (XGetWindowProperty(pDisplay, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &pData) ==
            Success &&
        pData != nullptr) {
        if (type == XA_WINDOW && format == 32 && count == 1)
            found = *reinterpret_cast<Window*>(pData);
        XFree(pData);
    }
    return found;
}

} // namespace

QRect KpWorkArea(const QWidget* pWindow)
{
    const QScreen* pScreen = pWindow != nullptr ? pWindow->screen() : nullptr;
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    return pScreen != nullptr ? pScreen->availableGeometry() : QRect();
}

bool KpWindowManagerRuns()
{
    auto* pX11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pDisplay = pX11 != nullptr ? pX11->display() : nullptr;
    if (pDisplay == nullptr)
        return true;
    const Atom check = XInternAtom(pDisplay, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    // A running manager names its check window on the root window and on the check window itself;
    // one that ended may leave the first behind.
    const Window window = CheckWindowOf(pDisplay, DefaultRootWindow(pDisplay), check);
    return window != 0 && CheckWindowOf(pDisplay, window, check) == window;
}
