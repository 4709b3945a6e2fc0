#pragma once

/// The localization runtime's menu translation: every item text of a window's menu (popups
/// included) becomes LaGetStr of its English text; text after a tab (the shortcut) stays.

#include "platform/ui/WinUser.h"

class CMenu;

/// FALSE when the window has no menu.
BOOL LaUpdateWndMenu(HWND hWnd);
BOOL LaUpdateMenu(CMenu* pMenu);
