#pragma once

/// For tests only: a step on the thread that reads or sorts a folder's list for the file dialog,
/// where a test sees which thread does that work, and may hold it there.

enum class KpFolderListStep { kRead, kSort };

/// Called as a folder's list is read and before each sort of it; nullptr removes it.
void KpSetFolderListSeam(void (*pfnSeam)(KpFolderListStep step));
