#pragma once

/// The ID3v1 genre names by genre number, with this program's spellings.

namespace Id3Genres {

constexpr int kCount = 148;

/// The name of genre 0..147, or null for any other number.
const char* Name(int nGenre);

} // namespace Id3Genres
