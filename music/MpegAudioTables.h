#pragma once

/// Constant tables of MPEG audio frame headers (ISO/IEC 11172-3 and 13818-3) and the stream texts
/// that the music player reports.

namespace MpegAudioTables {

/// Sampling rate in Hz by sampling index 0..8 (MPEG 1, MPEG 2, MPEG 2.5).
extern const int kSamplingRates[9];
/// Bit rate in kbit/s by LSF flag (0 MPEG 1, 1 MPEG 2 and 2.5), layer minus 1 and bit-rate index;
/// index 0 (free format) and 15 hold 0.
extern const int kBitrates[2][3][16];
/// "MPEG Version 1", "MPEG Version 2", "MPEG Version 2.5".
extern const char* const kVersionTexts[3];
/// Channel mode 0..3.
extern const char* const kChannelModeTexts[4];
/// Emphasis 0..3.
extern const char* const kEmphasisTexts[4];
/// Layer 1..3 at index 0..2.
extern const char* const kLayerTexts[3];

} // namespace MpegAudioTables
