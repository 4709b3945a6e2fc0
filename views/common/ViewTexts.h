#pragma once

/// Texts several panes share, and a cut of UTF-8 text by characters.

#include "platform/core/CString.h"

#include <algorithm>

/// The maker's notice at the foot of the panes; shown as it stands.
inline constexpr const char* kMakerNotice = "Kovra Planetarium - Kovra Software";
/// English key of the translator's credit; each language file gives its own line.
inline constexpr const char* kTranslationCredit = "English texts by Kovra Software";

/// At most nCount characters from character nFirst on, counting UTF-8 sequences as one character
/// each (the degree sign is two bytes), so a cut never splits a character.
CString MidChars(const CString& text, int nFirst, int nCount);
