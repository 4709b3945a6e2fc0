#pragma once

/// The templates of the About box and the System dialog, one registration per template.

void KpRegisterDialog100();
void KpRegisterDialog152();
