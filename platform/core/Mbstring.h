#pragma once

/// The multibyte string copy the program's code uses, for its UTF-8 text.

#include <cstddef>

/// Copies at most count bytes of src into dest as strncpy does (no terminator when src has count
/// bytes or more; the rest of the count zero-filled when it is shorter), but never the first bytes
/// of a character without the rest: a character cut by count becomes zero bytes. Returns dest.
unsigned char* _mbsnbcpy(unsigned char* dest, const unsigned char* src, std::size_t count);
