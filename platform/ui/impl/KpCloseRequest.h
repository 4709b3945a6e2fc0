#pragma once

// The toolkit's close request of a top-level window (the title bar's close box, a window manager's
// close) becomes WM_CLOSE, as the system menu's Close does on Windows: a dialog's default handling
// cancels it, a frame's destroys it, and a class with its own handler decides. The toolkit never
// closes such a window by itself, which would only hide it and leave its modal run going.

struct CWndImpl;

/// Routes the close requests of a top-level window's outer widget to the window; nothing for a
/// child window. Called once, when the window is made.
void KpRouteCloseRequests(CWndImpl* pImpl);
