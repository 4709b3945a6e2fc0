/*
 * Holds the data that turns the index fields of an MPEG audio frame header into numbers and texts;
 * the order of the entries is their meaning.
 */
#include "music/MpegAudioTables.h"

namespace MpegAudioTables {

// Three rates for each version: index 4 is the second MPEG 2 rate, 24000.
const int kSamplingRates[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

// Bit-rate index 9 of Layer III gives 128 at [0][2][9] but 80 at [1][2][9].
const int kBitrates[2][3][16] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

const char* const kVersionTexts[3] = {"MPEG Version 1", "MPEG Version 2", "MPEG Version 2.5"};

const char* const kChannelModeTexts[4] = {"Stereo", "Joint stereo (Stereo)", "Dual channel (Stereo)",
                                          "Single channel (Mono)"};

const char* const kEmphasisTexts[4] = {"none", "50/15 ms", "reserved", "CCIT J.17"};

const char* const kLayerTexts[3] = {"Layer I", "Layer II", "Layer III"};

} // namespace MpegAudioTables
