#pragma once

/// For tests only: a step on the thread of each look-up the "..." file dialog waits for, before
/// its work, where a test may hold it.

/// Called at the start of each look-up's work; nullptr removes it.
void KpSetOutputFileDialogSeam(void (*pfnSeam)());
