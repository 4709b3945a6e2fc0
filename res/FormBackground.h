#pragma once

/// Registers bitmap 150, the background picture of the navigation and demo panes: a 352 x 575
/// nebula in 24 bits per pixel, drawn at build time by tools/form_background/gen_form_background.cpp.

void KpRegisterFormBackground();
