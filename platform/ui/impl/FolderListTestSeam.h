#pragma once

/// For tests only: a step on the thread that reads or sorts a folder's list for the file dialog,
/// where a test sees which thread does that work, and may hold it there.

enum class KpFolderListStep { kRead, kSort, kDetails };

/// Called as a folder's list is read, before each sort of it and before its entries' details are
/// looked at; nullptr removes it.
void KpSetFolderListSeam(void (*pfnSeam)(KpFolderListStep step));
