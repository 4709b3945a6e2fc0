#pragma once

/// The templates of the information dialogs, one registration per template.

void KpRegisterDialog144();
void KpRegisterDialog171();
