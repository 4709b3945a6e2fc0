#pragma once

/// Draws and registers bitmap 150, the background picture of the navigation and demo panes: a
/// 352 x 575 nebula in 24 bits per pixel, computed once when registered.

void KpRegisterFormBackground();
