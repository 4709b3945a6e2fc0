#pragma once

/// Global memory blocks by handle, as code that hands bytes to streams allocates them: allocate,
/// lock to get the bytes, unlock, free. Blocks never move, so the flags only choose zeroing.

#include "platform/core/WinTypes.h"

using HGLOBAL = HANDLE;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/// A new block of dwBytes (zeroed with GMEM_ZEROINIT); null when the memory cannot be had.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
/// The block's bytes, counting one more lock; null for a handle that is no live block.
LPVOID GlobalLock(HGLOBAL hMem);
/// Counts one lock less; TRUE while the block is still locked.
BOOL GlobalUnlock(HGLOBAL hMem);
/// Frees the block: null on success, the handle back when it is no live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
/// The block's size in bytes; 0 for a handle that is no live block.
SIZE_T GlobalSize(HGLOBAL hMem);
