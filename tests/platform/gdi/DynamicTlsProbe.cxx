// Under AddressSanitizer, a program of the drawing layer that opens a library with a small
// thread-local block must finish its leak check at exit wherever the block lands. The probe puts
// the block 16 bytes into a page, where GCC 12's checker mistakes it for an old C library's and
// dies, and leaves the check to the exit. Argument: the library's path. The .cxx name keeps it out
// of test_platform_gdi.

#include "platform/gdi/CFont.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kRiskyOffset = 16;
constexpr int kAttempts = 20;

using SlotFunction = void** (*)();

std::uintptr_t PageOffset(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kPage; }

// On a fresh thread (a fresh small-block cache): takes blocks of the library block's size class
// until the next one begins kRiskyOffset into a page, then makes the C library allocate the
// library's block by a first use. True when the block landed there.
bool PlaceBlock(SlotFunction slot)
{
    std::vector<void*> taken;
    taken.reserve(1024);
    taken.push_back(std::malloc(sizeof(void*)));
    taken.push_back(std::malloc(sizeof(void*)));
    const std::intptr_t step =
        reinterpret_cast<std::intptr_t>(taken[1]) - reinterpret_cast<std::intptr_t>(taken[0]);
    while (taken.size() < taken.capacity()
           && PageOffset(static_cast<char*>(taken.back()) + step) != kRiskyOffset)
        taken.push_back(std::malloc(sizeof(void*)));
    void** block = slot();
    for (void* p : taken)
        std::free(p);
    return PageOffset(block) == kRiskyOffset;
}

} // namespace

int main(int argc, char** argv)
{
    RegisterProgramFonts(); // a program of the drawing layer; without an application it does nothing
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    auto slot = library ? reinterpret_cast<SlotFunction>(dlsym(library, "KpThreadSlot")) : nullptr;
    if (!slot) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], dlerror());
        return 2;
    }
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::atomic<int> placed{-1};
        std::thread worker([&placed, slot] {
            const bool done = PlaceBlock(slot);
            placed = done ? 1 : 0;
            placed.notify_one();
            while (done)
                pause(); // keeps the block alive until the check at exit
        });
        placed.wait(-1);
        if (placed == 1) {
            worker.detach();
            std::printf("thread-local block placed %zu bytes into a page (attempt %d)\n",
                        static_cast<std::size_t>(kRiskyOffset), attempt);
            return 0;
        }
        worker.join();
    }
    std::fprintf(stderr, "the thread-local block never landed %zu bytes into a page\n",
                 static_cast<std::size_t>(kRiskyOffset));
    return 1;
}
