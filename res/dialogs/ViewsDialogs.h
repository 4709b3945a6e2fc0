#pragma once

/// The form templates of the geocentric and heliocentric panes, one registration per template.

void KpRegisterDialog133();
void KpRegisterDialog159();
void KpRegisterDialog140();
void KpRegisterDialog157();
void KpRegisterDialog148();
void KpRegisterDialog158();
