#pragma once

/// Every resource id of the program by name: commands, strings, menus, bitmaps, icons, cursors and
/// dialog templates with their control ids. The numbers are the program's own and stay fixed;
/// each package keeps its ids in its own section.

#include "platform/core/WinTypes.h"

// ===== Shell: menus, commands, strings, icons =====
constexpr UINT IDR_MAINFRAME = 128;

// ===== Controls =====
constexpr UINT IDB_TOOLBAR_TRUECOLOR = 147; ///< the toolbar strip: nine 24 x 24 pictures on magenta

// ===== Location editor, login and sign-up =====

// ===== Sky views: shared panes, geocentric and heliocentric modes =====

// ===== Horizontal mode and intro =====

// ===== Printing and information dialogs =====

// ===== Shell dialogs =====
