#pragma once

/// Conversion between the single-byte Windows-1252 code page (files and the server) and the
/// program's UTF-8 text, and the one check of UTF-8 text.

#include <string>
#include <string_view>

/// Every byte becomes its character; the five unassigned bytes keep their value as C1 controls, so
/// any byte string survives the round trip.
std::string Windows1252ToUtf8(std::string_view bytes);
/// Characters outside the code page, and malformed UTF-8, become "?".
std::string Utf8ToWindows1252(std::string_view text);
/// True for well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
/// surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
