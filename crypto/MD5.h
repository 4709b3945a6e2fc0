#pragma once

/// The MD5 message digest of RFC 1321, as plain functions on a caller-owned context:
/// MD5Init, then MD5Update any number of times, then MD5Final, then read `digest`.

#include "platform/core/WinTypes.h"

using UINT4 = DWORD;

struct MD5_CTX {
    UINT4 count[2];           ///< bits fed in so far modulo 2^64, low word first
    UINT4 state[4];           ///< chaining values A, B, C, D
    unsigned char buffer[64]; ///< the input block being gathered
    unsigned char digest[16]; ///< the digest, written by MD5Final
};

/// Sets the count to 0 and the state to the start values of RFC 1321.
void MD5Init(MD5_CTX* pContext);
/// Feeds nLength bytes; any split of a message over several calls gives the same digest.
void MD5Update(MD5_CTX* pContext, const void* pInput, unsigned int nLength);
/// Pads, completes the digest and stores its 16 bytes in `digest`; the context is not cleared.
void MD5Final(MD5_CTX* pContext);
/// The compression of one 64-byte block given as 16 little-endian words (used by the two above).
void MD5Transform(UINT4 state[4], const UINT4 in[16]);
