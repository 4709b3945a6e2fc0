#pragma once

// Where a maximised top-level window goes when nothing else puts it there.

#include <QRect>

class QWidget;

/// The work area of the screen that holds the window (the screen without the desktop's panels),
/// in screen pixels; an empty rectangle without a screen.
QRect KpWorkArea(const QWidget* pWindow);

/// False on an X display without a window manager (no _NET_SUPPORTING_WM_CHECK window): there a
/// maximise request is nobody's job. True everywhere else, where the platform maximises.
bool KpWindowManagerRuns();
