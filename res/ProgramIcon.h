#pragma once

/// Registers icon 128, the program's icon (a 48-pixel PNG), made at build time by
/// tools/icon/gen_program_icon.cpp; the frame takes it as its window icon.

void KpRegisterProgramIcon();
