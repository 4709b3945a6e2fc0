#pragma once

/// Registers bitmaps 174 (1100 x 700) and 175 (790 x 503), the intro pictures, made at build time
/// by tools/splash/gen_splash_bitmaps.cpp.

void KpRegisterSplashBitmaps();
