/*
 * Keeps one generator state behind a mutex; KpRand and KpSRand both hold it, so a step and a
 * reseed never interleave.
 */
#include "platform/core/KpRand.h"

#include <chrono>
#include <cstdint>
#include <mutex>

namespace {

struct RandState {
    std::mutex lock;
    std::uint32_t value = 0;
    // A separate flag, since 0 is a valid seed.
    bool seeded = false;
};

RandState& State()
{
    static RandState state;
    return state;
}

} // namespace

int KpRand()
{
    RandState& s = State();
    const std::lock_guard guard(s.lock);
    if (!s.seeded) {
        s.value = static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
        s.seeded = true;
    }
    // A linear congruential step modulo 2^32; the upper bits are the better ones.
    s.value = s.value * 214013u + 2531011u;
    // After seed 1 the state is 2745024, whose bits 16 to 30 give 41.
    return static_cast<int>((s.value >> 16) & 0x7FFFu);
}

void KpSRand(unsigned seed)
{
    RandState& s = State();
    const std::lock_guard guard(s.lock);
    s.value = seed;
    s.seeded = true;
}
