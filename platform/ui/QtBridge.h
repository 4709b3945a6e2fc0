#pragma once

/// The toolkit widget beneath a window, for tests that drive windows with the toolkit's test
/// tools and for the program's start-up; program code stays with the framework surface.

class QWidget;
class CWnd;

/// The client-area widget of the window (null when it has none).
QWidget* AfxGetWidget(const CWnd* pWnd);
/// The top-level widget that holds a top-level window's menu bar and client area.
QWidget* AfxGetTopWidget(const CWnd* pWnd);
