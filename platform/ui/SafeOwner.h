#pragma once

/// The owner the framework gives a modal dialog or message box asked for without a parent.

class CWnd;

/// pParent itself; without one the innermost modal window that runs (a message box of the
/// toolkit's counts as its owner), else the main window, as the framework's last resort (the main
/// window's last active popup) is. Null only when none of these exists.
CWnd* AfxGetSafeOwner(CWnd* pParent);
