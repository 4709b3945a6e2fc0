#pragma once

/// For tests only: a step on the thread that sorts a folder's list for the file dialog (as it is
/// read, and when the list's header asks), where a test sees which thread does that work.

/// Called before each sort of a folder's list; nullptr removes it.
void KpSetFolderListSortSeam(void (*pfnBeforeSort)());
