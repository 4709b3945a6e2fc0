#pragma once

// A window asked to close as a window manager's close box asks it, on an X server: the request
// comes through the window system, after what the program is doing now, not as a call.

class QWidget;

/// Sends WM_DELETE_WINDOW to the widget's window from a connection of its own; false where there
/// is no X server to send it through.
bool CloseAsTheWindowManagerDoes(const QWidget& window);
/// Whether the program runs on an X server, where the close can be asked so.
bool OnAnXServer();
