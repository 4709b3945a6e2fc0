#pragma once

/// Sizes and stretches of time as the print's boxes show them, in the program's language: "67.0 kB",
/// "2,5 MB" (the language's own decimal mark is in its text), "12 s", "21 min", "1 h 5 min". A
/// no-break space stands wherever the language's text has a space, so that a wrapped line never
/// parts a number from its unit.

#include "platform/core/CString.h"

#include <chrono>

/// The size as the file dialog's list writes it (LaSizeText): bytes, else kB, MB, GB, TB to a tenth.
CString PrintSizeText(ULONGLONG nBytes);
/// Seconds below a minute, else minutes (rounded to nearest), from an hour on hours and minutes.
CString PrintDurationText(std::chrono::seconds time);
