/*
 * Serves the bytes of a global memory block as a COM-style stream with a read position and a
 * reference count. CreateStreamOnHGlobal checks or allocates the block and hands out the stream
 * with one reference already held. Callers then Seek and Read, and the final Release destroys the
 * object, which frees the block if the stream owns it. Read keeps the block locked only while it
 * copies, so the stream stores no pointer into it between calls.
 */
#include "platform/core/HGlobalStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

class CHGlobalStream : public IStream {
public:
    CHGlobalStream(HGLOBAL hGlobal, bool deleteOnRelease) : m_hGlobal(hGlobal), m_bDelete(deleteOnRelease) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (!(riid == IID_IUnknown) && !(riid == IID_IStream))
            return E_NOINTERFACE;
        // The pointer handed out counts as a reference of its own, so the caller owes a Release
        // for it.
        AddRef();
        *ppvObject = static_cast<IStream*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override
    {
        // The result of the decrement is kept in a local, because m_nRefs is gone once the object
        // has deleted itself.
        const ULONG left = --m_nRefs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead)
            *pcbRead = 0;
        if (!pv)
            return E_POINTER;
        const SIZE_T size = GlobalSize(m_hGlobal);
        const auto* bytes = static_cast<const unsigned char*>(GlobalLock(m_hGlobal));
        if (!bytes)
            return E_FAIL;
        // A position at or past the end gives 0 here, which keeps the unsigned subtraction from
        // wrapping. With size 10, position 8 and cb 4, two bytes are copied and the call returns
        // S_FALSE.
        const SIZE_T n = m_nPos >= size ? 0 : std::min<SIZE_T>(cb, size - m_nPos);
        std::memcpy(pv, bytes + m_nPos, n);
        GlobalUnlock(m_hGlobal);
        m_nPos += n;
        if (pcbRead)
            *pcbRead = static_cast<ULONG>(n);
        return n == cb ? S_OK : S_FALSE;
    }

    HRESULT Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) override
    {
        const auto size = static_cast<LONGLONG>(GlobalSize(m_hGlobal));
        LONGLONG base = 0;
        switch (dwOrigin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_nPos); break;
        case STREAM_SEEK_END: base = size; break;
        default: return E_INVALIDARG;
        }
        const LONGLONG pos = base + dlibMove;
        if (pos < 0)
            return E_INVALIDARG;
        // A position past the end is accepted; the next Read then delivers no bytes.
        m_nPos = static_cast<SIZE_T>(pos);
        if (plibNewPosition)
            *plibNewPosition = static_cast<ULONGLONG>(pos);
        return S_OK;
    }

private:
    // Private, so that outside code has to end the stream's life through Release.
    ~CHGlobalStream() override
    {
        if (m_bDelete)
            GlobalFree(m_hGlobal);
    }

    HGLOBAL m_hGlobal;
    bool m_bDelete;
    SIZE_T m_nPos = 0;
    std::atomic<ULONG> m_nRefs{1};
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm)
{
    if (!ppstm)
        return E_POINTER;
    *ppstm = nullptr;
    // A block made here has no other owner: the stream frees it.
    const bool own = hGlobal == nullptr;
    if (own) {
        hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!hGlobal)
            return E_OUTOFMEMORY;
    } else if (!GlobalLock(hGlobal)) {
        return E_INVALIDARG;
    } else {
        // The lock only tested the handle; undoing it leaves the block's lock count as it was.
        GlobalUnlock(hGlobal);
    }
    *ppstm = new CHGlobalStream(hGlobal, own || fDeleteOnRelease != FALSE);
    return S_OK;
}
