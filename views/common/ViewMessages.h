#pragma once

/// The program's own window messages, sent by the main frame and the panes to every descendant of
/// the main window; only the panes of the mode on screen exist, so each reaches at most one
/// handler. wParam and lParam are 0 unless noted.

#include "platform/ui/WinUser.h"

/// Horizontal demo: wParam a start hour 0..23, lParam an index of the step list.
inline constexpr UINT WM_KP_HORI_DEMO = WM_USER + 100;
/// Heliocentric demo: wParam 1 inner planets, 2 outer planets; any other value is ignored.
inline constexpr UINT WM_KP_HELIO_DEMO = WM_USER + 102;
/// Heliocentric synchronised play with the step list index in lParam.
inline constexpr UINT WM_KP_HELIO_PLAY_STEP = WM_USER + 103;
/// The horizontal navigation re-reads the current date and location and recomputes.
inline constexpr UINT WM_KP_HORI_REFRESH = WM_USER + 104;
/// The geocentric navigation takes the north/south preference and repaints without recomputing.
inline constexpr UINT WM_KP_GEO_REFRESH = WM_USER + 105;
/// Stop the geocentric, horizontal and heliocentric animation.
inline constexpr UINT WM_KP_GEO_STOP = WM_USER + 106;
inline constexpr UINT WM_KP_HORI_STOP = WM_USER + 107;
inline constexpr UINT WM_KP_HELIO_STOP = WM_USER + 108;
/// Old navigation keys: wParam the virtual-key code, lParam the mode (3 horizontal, 2 geocentric,
/// 1 heliocentric).
inline constexpr UINT WM_KP_OLD_KEY_NAV = WM_USER + 110;
