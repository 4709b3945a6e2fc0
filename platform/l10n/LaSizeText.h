#pragma once

/// A size in bytes as the program writes it everywhere (the file dialog's list, the print's boxes),
/// in the program's language: SI units in steps of 1000, as the desktops' file managers give them,
/// so that each figure is true to its unit's name ("150.0 kB" is 150,000 bytes).

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

/// Below 1000 the whole count of bytes ("999 B"); from there kB, MB, GB, TB to a tenth, rounded to
/// nearest ("150.0 kB", "3.0 MB"), a rounding that reaches 1000 going to the next unit. The number
/// and unit are parted by a plain space; the decimal mark is the language's.
CString LaSizeText(ULONGLONG nBytes);
