#include "platform/core/GlobalMemory.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    SIZE_T size = 0;
    int locks = 0;
};

// The live blocks by handle: a stale or foreign handle is refused, never followed.
struct Blocks {
    std::mutex lock;
    std::map<HGLOBAL, std::unique_ptr<Block>> live;
};

Blocks& Table()
{
    static Blocks blocks;
    return blocks;
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    // Beyond any memory this program may have: refused before asking for it.
    constexpr SIZE_T kLargest = SIZE_T(1) << 38;
    if (dwBytes > kLargest)
        return nullptr;
    auto block = std::make_unique<Block>();
    // At least one byte, so every block has an address of its own.
    block->bytes.reset(new (std::nothrow) unsigned char[dwBytes > 0 ? dwBytes : 1]);
    if (!block->bytes)
        return nullptr;
    if (uFlags & GMEM_ZEROINIT)
        std::memset(block->bytes.get(), 0, dwBytes);
    block->size = dwBytes;
    HGLOBAL h = block.get();
    Blocks& t = Table();
    const std::lock_guard guard(t.lock);
    t.live.emplace(h, std::move(block));
    return h;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    Blocks& t = Table();
    const std::lock_guard guard(t.lock);
    const auto it = t.live.find(hMem);
    if (it == t.live.end())
        return nullptr;
    ++it->second->locks;
    return it->second->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    Blocks& t = Table();
    const std::lock_guard guard(t.lock);
    const auto it = t.live.find(hMem);
    if (it == t.live.end() || it->second->locks == 0)
        return FALSE;
    return --it->second->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    Blocks& t = Table();
    const std::lock_guard guard(t.lock);
    return t.live.erase(hMem) ? nullptr : hMem;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    Blocks& t = Table();
    const std::lock_guard guard(t.lock);
    const auto it = t.live.find(hMem);
    return it == t.live.end() ? 0 : it->second->size;
}
