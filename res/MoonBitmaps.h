#pragma once

/// Registers bitmaps 132 and 170, the Moon seen from the northern and the southern hemisphere
/// (made by tools/gen_moon_bitmaps.py).

void KpRegisterMoonBitmaps();
