#pragma once

/// The templates of the shell's Preferences, Constellations and Star Search dialogs, one
/// registration per template.

void KpRegisterDialog141();
void KpRegisterDialog142();
void KpRegisterDialog160();
