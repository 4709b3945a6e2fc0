#pragma once

/// The program's 15-bit pseudo-random generator, in the range of the classic C runtime's rand():
/// glibc's rand() reaches 2^31 - 1 and would put textures and star fields out of range.

/// Largest value KpRand returns.
constexpr int KP_RAND_MAX = 32767;

/// Next number of the one program-wide sequence, 0 .. KP_RAND_MAX. Seeded once from the clock on
/// first use unless KpSRand came first. Safe to call from any thread.
int KpRand();

/// Restarts the sequence from seed; the same seed gives the same sequence.
void KpSRand(unsigned seed);
