#pragma once

/// The dialog templates of the online services, one registration per template.

void KpRegisterDialog138();
void KpRegisterDialog161();
void KpRegisterDialog162();
