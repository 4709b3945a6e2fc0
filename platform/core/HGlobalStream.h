#pragma once

/// A stream over a global memory block (CreateStreamOnHGlobal), for handing bytes to loaders that
/// read streams: reading and seeking; writing is left out.

#include "platform/core/ComBase.h"
#include "platform/core/GlobalMemory.h"

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

extern const IID IID_IUnknown;
extern const IID IID_IStream;

struct IStream : IUnknown {
    /// Reads up to cb bytes from the current position; *pcbRead (when given) gets the count read.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    /// Moves the position; *plibNewPosition (when given) gets the new one.
    virtual HRESULT Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) = 0;
};
using LPSTREAM = IStream*;

/// A stream over hGlobal's bytes, holding one reference in *ppstm. With fDeleteOnRelease the block
/// is freed when the stream's last reference goes (always for the empty block made for a null handle). E_INVALIDARG
/// for a handle that is no live block, E_POINTER without ppstm.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);
