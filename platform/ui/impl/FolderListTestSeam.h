#pragma once

/// For tests only: a step on the thread that reads or sorts a folder's list for the file dialog,
/// where a test sees which thread does that work, and may hold it there.

enum class KpFolderListStep { kRead, kSort, kDetails, kCopy };

/// Called as a folder's list is read, before each sort of it, before its entries' details are
/// looked at and before each part of the entries shown is copied for a sort (on the window's
/// thread); nullptr removes it.
void KpSetFolderListSeam(void (*pfnSeam)(KpFolderListStep step));
