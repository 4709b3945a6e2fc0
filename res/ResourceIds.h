#pragma once

/// Every resource id of the program by name: commands, strings, menus, bitmaps, icons, cursors and
/// dialog templates with their control ids. The numbers are the program's own and stay fixed;
/// each package keeps its ids in its own section.

#include "platform/core/WinTypes.h"

// ===== Shell: menus, commands, strings, icons =====
constexpr UINT IDR_MAINFRAME = 128;

// ===== Controls =====

// ===== Location editor, login and sign-up =====

// ===== Sky views: shared panes, geocentric and heliocentric modes =====
constexpr UINT IDB_MOON_NORTH = 132;
constexpr UINT IDB_MOON_SOUTH = 170;
constexpr UINT IDD_GEO_NAVIGATION = 133;
constexpr UINT IDD_GEO_NAVIGATION_SMALL = 159;
constexpr UINT IDD_HELIO_NAVIGATION = 140;
constexpr UINT IDD_HELIO_NAVIGATION_SMALL = 157;
constexpr UINT IDD_HELIO_INFO = 148;
constexpr UINT IDD_HELIO_INFO_SMALL = 158;

// ===== Horizontal mode and intro =====

// ===== Printing and information dialogs =====

// ===== Shell dialogs =====
