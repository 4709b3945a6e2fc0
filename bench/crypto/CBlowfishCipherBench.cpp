/*
 * Times Blowfish in CFB mode on a 2,048-byte buffer, first with one keyed cipher reused by all
 * passes, then with a cipher built and restarted in each pass. The gap between the two results is
 * roughly the price of the key set-up.
 */
#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"

#include <benchmark/benchmark.h>

#include <vector>

// Target: enciphering a 2,048-byte file under 50 microseconds.
static void BM_Encrypt2048Cfb(benchmark::State& state)
{
    const CString key = GetDataKey();
    // Keyed once, outside the loop, so only Encrypt is timed.
    CBlowfishCipher cipher(static_cast<LPCTSTR>(key), DWORD(key.GetLength()), CipherBlock(0, 0));
    std::vector<BYTE> in(2048, 0x5A), out(2048);
    for (auto _ : state) {
        cipher.Encrypt(in.data(), out.data(), 2048, CBlowfishCipher::CFB);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Encrypt2048Cfb)->Unit(benchmark::kMicrosecond);

// A whole job as every user runs it: key schedule, restart, encipher.
static void BM_KeyAndEncrypt2048Cfb(benchmark::State& state)
{
    const CString key = GetDataKey();
    std::vector<BYTE> in(2048, 0x5A), out(2048);
    for (auto _ : state) {
        // Built inside the loop on purpose: the constructor's work is part of this measurement.
        CBlowfishCipher cipher(static_cast<LPCTSTR>(key), DWORD(key.GetLength()), CipherBlock(0, 0));
        cipher.RestartChain();
        cipher.Encrypt(in.data(), out.data(), 2048, CBlowfishCipher::CFB);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_KeyAndEncrypt2048Cfb)->Unit(benchmark::kMicrosecond);
