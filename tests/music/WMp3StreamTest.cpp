/*
 * Builds MP3 byte streams in a temporary folder and checks what the player reads from them: header
 * fields, frame lengths, the first frame, the end of the audio, Xing data and error texts. Most
 * streams are put together frame by frame, so the expected offsets follow from the frame lengths;
 * one test encodes real files instead. The fixture loads the decoder library first, because
 * OpenMp3File fails without it. Within a test one player opens several files in turn, so each open
 * has to replace the results of the one before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Mp3TestFiles.h"
#include "music/WMp3.h"

namespace {

// The length is 144 * 128000 / 44100 = 417.96, cut to 417; the expected offsets below are
// multiples of it.
constexpr std::uint32_t kL3_128_44 = 0xFFFB9000; // MPEG 1 Layer III, 128 kbit/s, 44.1 kHz, stereo: 417 bytes
constexpr std::uint32_t kL3_128_48 = 0xFFFB9400; // the same at 48 kHz: 384 bytes

class WMp3StreamTest : public ::testing::Test {
protected:
    // Each test gets a new player. A failed ASSERT here keeps the test body from running, so no
    // test works with a player that has no decoder.
    void SetUp() override
    {
        m_pPlayer = std::make_unique<WMp3>();
        ASSERT_EQ(m_pPlayer->LoadMpglib(), 1) << m_pPlayer->GetError();
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_Folder.Path(name);
        WriteBytes(path, bytes);
        return path;
    }
    // Builds a frame of nLength bytes and lays a Xing header over it at nOffset. The default 36 is
    // the 4-byte frame header plus 32 bytes of side information for MPEG 1 stereo; mono has 17
    // bytes, hence 21. The frame must hold at least nOffset + 4 bytes, since the tag is copied
    // without a check, while later fields are cut at the end of the frame.
    Bytes XingFrame(std::uint32_t header, int nLength, std::uint32_t flags, std::uint32_t frames,
                    const char* tag = "Xing", int nOffset = 36)
    {
        Bytes frame = Frame(header, nLength);
        std::memcpy(&frame[static_cast<std::size_t>(nOffset)], tag, 4);
        std::size_t p = static_cast<std::size_t>(nOffset) + 4;
        // Writes big-endian, as the header is stored: 500 becomes 00 00 01 F4. It stops at the end
        // of the frame, so a short frame simply lacks the later fields.
        auto put = [&](std::uint32_t v) {
            for (int k = 0; k < 4 && p < frame.size(); ++k)
                frame[p++] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
        };
        // The flags are written in any case, and the fields they announce follow without gaps in
        // this fixed order. With flags 0x9 the quality comes straight after the frame count,
        // because byte count and table take no space.
        put(flags);
        if (flags & 1)
            put(frames);
        if (flags & 2)
            put(123456);
        // A rising table 0, 2, ... 198, whose values all fit into one byte.
        if (flags & 4)
            for (int i = 0; i < 100 && p < frame.size(); ++i)
                frame[p++] = static_cast<std::uint8_t>(i * 2);
        if (flags & 8)
            put(57);
        return frame;
    }
    CTempFolder m_Folder;
    std::unique_ptr<WMp3> m_pPlayer;
};

TEST_F(WMp3StreamTest, HeaderValidity)
{
    // Each refused header spoils one field of an otherwise usable one. Free format and the
    // reserved emphasis value 2 count as valid here; that a free-format header gives no usable
    // first frame is decided later, when the file is opened.
    struct Case {
        const char* name;
        std::uint32_t header;
        int valid;
    } cases[] = {
        {"mpeg1 layer 3", kL3_128_44, 1}, {"free format passes", 0xFFFB0000, 1}, {"emphasis 2 passes", 0xFFFB9002, 1},
        {"mpeg 2.5", 0xFFE31800, 1},      {"sync bits missing", 0xFFDB9000, 0},  {"version 01", 0xFFEB9000, 0},
        {"layer 00", 0xFFF99000, 0},      {"bit-rate index 15", 0xFFFBF000, 0},  {"sampling bits 11", 0xFFFB9C00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WMp3::IsValidHeader(c.header), c.valid);
        // Four bytes hold just the header in file order, so the integer check and the byte check
        // must agree on the same value.
        const Bytes bytes = Frame(c.header, 4);
        EXPECT_EQ(WMp3::IsValidHeaderBytes(bytes.data()), c.valid);
    }
}

TEST_F(WMp3StreamTest, HeaderFieldsAndFrameLengths)
{
    // CRC, padding, mono, original and emphasis 2 in one header.
    const Bytes all = Frame(0xFFFA92C6, 4);
    // The parser fills the structure that GetFrameHeader returns by reference, so f shows the
    // result of this call only until the next header is parsed.
    ASSERT_EQ(m_pPlayer->ParseFrameHeader(all.data()), 1);
    const WMp3::MpegFrameHeader& f = m_pPlayer->GetFrameHeader();
    const int got[] = {f.nChannels,      f.nLsf,          f.nMpeg25,   f.nLayer,    f.nCrc,
                       f.nSamplingIndex, f.nBitrateIndex, f.nPadding,  f.nPrivate,  f.nMode,
                       f.nModeExtension, f.nCopyright,    f.nOriginal, f.nEmphasis, f.nFrameLength};
    // Same order as got. 0xFA has the protection bit clear, which means a CRC is present, so nCrc
    // is 1. 0x92 gives bit-rate index 9, sampling index 0 and padding 1; 0xC6 gives mode 3 (mono),
    // original 1 and emphasis 2. The padding byte makes the length 417 + 1 = 418.
    const int expected[] = {1, 0, 0, 3, 1, 0, 9, 1, 0, 3, 0, 0, 1, 2, 418};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(got[i], expected[i]) << "field " << i;

    struct Case {
        const char* name;
        std::uint32_t header;
        int length;
        int samplingIndex;
    } cases[] = {
        {"L3 128k 44.1k", kL3_128_44, 417, 0},
        {"L3 128k 48k", kL3_128_48, 384, 1},
        {"L3 128k 32k", 0xFFFB9800, 576, 2},
        {"L3 padded", 0xFFFB9200, 418, 0},
        {"MPEG2 L3 64k 22.05k", 0xFFF38000, 208, 3},
        {"MPEG2.5 L3 8k 8kHz", 0xFFE31800, 72, 8},
        {"L2 128k 44.1k", 0xFFFD8000, 417, 0},
        {"L1 32k 44.1k", 0xFFFF1000, 32, 0},
        {"L1 padded", 0xFFFF1200, 36, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Frame(c.header, 4);
        ASSERT_EQ(m_pPlayer->ParseFrameHeader(bytes.data()), 1);
        EXPECT_EQ(m_pPlayer->GetFrameHeader().nFrameLength, c.length);
        EXPECT_EQ(m_pPlayer->GetFrameHeader().nSamplingIndex, c.samplingIndex);
    }
    // Sampling bits 11 name no rate, so the parser must report failure through its return value.
    const Bytes invalid = Frame(0xFFFB9C00, 4);
    EXPECT_EQ(m_pPlayer->ParseFrameHeader(invalid.data()), 0);
    const BYTE be[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(ReadBigEndian32(be), 0x12345678u);
}

TEST_F(WMp3StreamTest, LameFilesGiveTheirStreamParameters)
{
    // The mode text comes from the header, so default stereo encoding reads as joint stereo and
    // only "-m s" as plain stereo. At 22.05 kHz the stream is MPEG 2, whose Layer III frames hold
    // 576 samples instead of 1152.
    struct Case {
        const char* name;
        int rate;
        int channels;
        std::vector<std::string> options;
        const char* version;
        const char* mode;
        int samplesPerFrame;
        int vbr;
    } cases[] = {
        {"cbr128_44k_stereo", 44100, 2, {"-b", "128"}, "MPEG Version 1", "Joint stereo (Stereo)", 1152, 0},
        {"cbr64_32k_mono", 32000, 1, {"-b", "64"}, "MPEG Version 1", "Single channel (Mono)", 1152, 0},
        {"cbr_stereo_mode", 44100, 2, {"-b", "160", "-m", "s"}, "MPEG Version 1", "Stereo", 1152, 0},
        {"vbr_48k_stereo", 48000, 2, {"-V", "2"}, "MPEG Version 1", "Joint stereo (Stereo)", 1152, 1},
        {"cbr_22k_mono", 22050, 1, {"-b", "32"}, "MPEG Version 2", "Single channel (Mono)", 576, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeMp3(m_Folder, c.name, c.rate, c.channels, 5.0, c.options);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 1) << m_pPlayer->GetError();
        EXPECT_EQ(m_pPlayer->GetSamplingRate(), c.rate);
        EXPECT_EQ(m_pPlayer->GetChannels(), c.channels);
        EXPECT_STREQ(m_pPlayer->GetMpegVersion(), c.version);
        EXPECT_STREQ(m_pPlayer->GetLayer(), "Layer III");
        EXPECT_STREQ(m_pPlayer->GetChannelMode(), c.mode);
        EXPECT_STREQ(m_pPlayer->GetEmphasis(), "none");
        EXPECT_EQ(m_pPlayer->GetSamplesPerFrame(), c.samplesPerFrame);
        EXPECT_EQ(m_pPlayer->IsVbr(), c.vbr);
        EXPECT_EQ(m_pPlayer->GetFirstFrameOffset(), 0);
        EXPECT_EQ(m_pPlayer->GetAudioEnd(), static_cast<int>(ReadBytes(path).size()));
        // The length is in whole seconds and an encoder pads the sound, so one second of
        // difference is allowed.
        EXPECT_NEAR(m_pPlayer->GetLength(), 5, 1);

        // Walking the file frame by frame meets the frame count and the end of the audio.
        Bytes buffer(WMp3::kInputBufferSize);
        int position = m_pPlayer->GetFirstFrameOffset();
        int frames = 0;
        for (;;) {
            // n goes in as the number of frames wanted and comes back as the number read, so it is
            // set again in each round.
            int n = 40;
            int bytes = 0;
            const int ok = m_pPlayer->ReadFrames(position, buffer.data(), &n, &bytes);
            // Position and count are advanced before the result is looked at, because the call
            // that reaches the end returns 0 and still reports the frames it read.
            position += bytes;
            frames += n;
            // At a place that holds no header ReadFrames returns 1 with 0 frames; without the test
            // for n the loop would never end there.
            if (!ok || n == 0)
                break;
        }
        EXPECT_EQ(position, m_pPlayer->GetAudioEnd());
        // One frame of difference is allowed: the frame that carries a Xing header is met on the
        // walk, but its own count need not include it.
        EXPECT_NEAR(m_pPlayer->GetFrameCount(), frames, 1);
        if (c.vbr) {
            EXPECT_EQ(m_pPlayer->GetXingHeader().dwFlags & 0xF, 0xFu);
            EXPECT_GT(m_pPlayer->GetBitrate(), 0);
        }
    }
}

TEST_F(WMp3StreamTest, FirstFrameSearch)
{
    // The first header is valid, but at 417 a 48 kHz header follows, so it isn't confirmed. The
    // frame at 417 is followed by one of its own kind at 417 + 384 = 801 and is taken.
    Bytes sampleChange = Frame(kL3_128_44, 417);
    for (int i = 0; i < 3; ++i)
        Append(sampleChange, Frame(kL3_128_48, 384));

    // The header covers bytes 1022 to 1025 and so crosses offset 1024; a search that looked at
    // each 1024-byte block alone would miss it.
    Bytes acrossChunks(1022, 0);
    Append(acrossChunks, Frame(kL3_128_44, 417));
    Append(acrossChunks, Frame(kL3_128_44, 417));

    // The tag body holds a valid header pattern. The place 417 bytes further on lies inside the
    // first real frame, where no header stands, so the pattern is passed over and the frame behind
    // the tag wins.
    Bytes inTag = Id3v2Tag(Bytes{0xFF, 0xFB, 0x90, 0x00, 1, 2, 3, 4, 5, 6}, 0, 20);
    const int tagSize = static_cast<int>(inTag.size());
    Append(inTag, Frame(kL3_128_44, 417));
    Append(inTag, Frame(kL3_128_44, 417));

    struct Case {
        const char* name;
        Bytes bytes;
        int offset;
    } cases[] = {
        {"follower of another rate is passed over", sampleChange, 417},
        {"a single frame is its own confirmation", Frame(kL3_128_44, 417), 0},
        {"header in the last bytes of a chunk", acrossChunks, 1022},
        {"0xFF inside an ID3v2 tag without a follower", inTag, tagSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("search.mp3", c.bytes);
        ASSERT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 1) << m_pPlayer->GetError();
        EXPECT_EQ(m_pPlayer->GetFirstFrameOffset(), c.offset);
        // Opening also sets the read position to the first frame, so reading starts there without
        // a seek.
        EXPECT_EQ(m_pPlayer->GetReadPosition(), c.offset);
    }
}

TEST_F(WMp3StreamTest, FilesWithoutAFrameAreRefused)
{
    // Each of these headers passes IsValidHeader, but bit-rate index 0 gives no bit rate to work
    // out a length from, so no follower can be located even though the frames are evenly spaced.
    Bytes freeFormat;
    for (int i = 0; i < 4; ++i)
        Append(freeFormat, Frame(0xFFFB0000, 100));
    // Three bytes are less than one header. In the run of 0xFF every position has the sync bits,
    // but also bit-rate index 15, so the search has to reject each one and still come to an end.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"three bytes", {0xFF, 0xFB, 0x90}},
        {"no header", Bytes(5000, 0x41)},
        {"free format only", freeFormat},
        {"only invalid headers", Bytes(3000, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("bad.mp3", c.bytes);
        EXPECT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 0);
        EXPECT_STREQ(m_pPlayer->GetError(), "WMp3::OpenMp3File   *** Can't find first valid mp3 frame");
        // A failed open leaves no file behind, so Initialize refuses too. It replaces the error
        // text, which is why the text of the open is compared first.
        EXPECT_EQ(m_pPlayer->Initialize(1000), 0);
        EXPECT_STREQ(m_pPlayer->GetError(), "WMp3::Initialize   *** mp3 file isn't open");
    }
    EXPECT_EQ(m_pPlayer->OpenMp3File(m_Folder.Path("missing.mp3").c_str()), 0);
    EXPECT_STREQ(m_pPlayer->GetError(), "WMp3::OpenMp3File   *** Can't open file");
    EXPECT_EQ(m_pPlayer->OpenMp3File(m_Folder.Path("").c_str()), 0);
    EXPECT_STREQ(m_pPlayer->GetError(), "WMp3::OpenMp3File   *** Can't open file");
}

TEST_F(WMp3StreamTest, DecoderLibraryFailures)
{
    // This player never had LoadMpglib called, unlike the one from the fixture. Opening then
    // reports the absent decoder and not a problem with the file.
    WMp3 noLibrary;
    EXPECT_EQ(noLibrary.OpenMp3File("dsh.dat"), 0);
    EXPECT_STREQ(noLibrary.GetError(), "Can't load mpglib.dll");
    EXPECT_EQ(noLibrary.LoadMpglib("libkp_no_such_decoder.so.0"), 0);
    EXPECT_STREQ(noLibrary.GetError(), "Can't load mpglib.dll");
    EXPECT_EQ(noLibrary.GetDecoderModule(), nullptr);

    // The C library loads but lacks the decoder's functions. The module handle is kept, unlike
    // after a failed load, yet the player still counts as having no decoder.
    WMp3 wrongLibrary;
    EXPECT_EQ(wrongLibrary.LoadMpglib("libc.so.6"), 0);
    EXPECT_STREQ(wrongLibrary.GetError(), "Unable to get MPGLIB interfaces");
    EXPECT_NE(wrongLibrary.GetDecoderModule(), nullptr);
    // A single whole frame is a file that opens with a working decoder, so the refusal can only
    // come from the library.
    const std::string path = Write("one.mp3", Frame(kL3_128_44, 417));
    EXPECT_EQ(wrongLibrary.OpenMp3File(path.c_str()), 0);
    EXPECT_STREQ(wrongLibrary.GetError(), "Can't load mpglib.dll");
}

TEST_F(WMp3StreamTest, TrailingId3v1TagIsNotAudio)
{
    Bytes bytes;
    for (int i = 0; i < 10; ++i)
        Append(bytes, Frame(kL3_128_44, 417));
    // The tag adds 128 bytes, which makes the file 4298 bytes long. The audio must end at 10 * 417
    // = 4170, or the frame count and the playing time would include the tag.
    Append(bytes, Id3v1Tag("t", "a", "b", "2001", {}, 17));
    const std::string path = Write("tagged.mp3", bytes);
    ASSERT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 1);
    EXPECT_EQ(m_pPlayer->GetTagPresence(), 1);
    EXPECT_EQ(m_pPlayer->GetAudioEnd(), 4170);
    EXPECT_EQ(m_pPlayer->GetAudioBytes(), 4170);
    EXPECT_EQ(m_pPlayer->GetFrameCount(), 10);
    EXPECT_EQ(m_pPlayer->GetBitrate(), 128);
    EXPECT_EQ(m_pPlayer->GetCurrentBitrate(), 128);
}

TEST_F(WMp3StreamTest, ReadFramesStopsAtNonHeadersAndAtTheEnd)
{
    Bytes bytes;
    for (int i = 0; i < 3; ++i)
        Append(bytes, Frame(kL3_128_44, 417));
    Append(bytes, Frame(kL3_128_44, 200)); // cut short
    const std::string path = Write("short.mp3", bytes);
    ASSERT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 1);
    Bytes buffer(WMp3::kInputBufferSize);
    int frames = 7;
    int count = 0;
    // Seven frames are asked for and three whole ones exist. The result 0 reports the end of the
    // file, while frames and count still describe usable data, 3 * 417 = 1251 bytes; the cut frame
    // isn't included.
    EXPECT_EQ(m_pPlayer->ReadFrames(0, buffer.data(), &frames, &count), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(count, 3 * 417);

    frames = 7;
    // Position 1 is inside a frame. That isn't the end of the file, so the result is 1, and 0
    // frames tell the caller to look for the next header with FindNextFrame.
    EXPECT_EQ(m_pPlayer->ReadFrames(1, buffer.data(), &frames, &count), 1);
    EXPECT_EQ(frames, 0);
    int next = -1;
    // The header at 417 is accepted because another one follows at 834.
    EXPECT_EQ(m_pPlayer->FindNextFrame(1, &next), 1);
    EXPECT_EQ(next, 417);
    // The last whole frame has no follower to confirm it: re-synchronisation never takes it.
    EXPECT_EQ(m_pPlayer->FindNextFrame(2 * 417 + 1, &next), 0);

    frames = 1000; // more than the buffer holds is capped at 40
    EXPECT_EQ(m_pPlayer->ReadFrames(0, buffer.data(), &frames, &count), 0);
    EXPECT_EQ(frames, 3);
}

TEST_F(WMp3StreamTest, XingHeaders)
{
    // The Xing data counts only in Layer III, with the tag "Xing", a frame count that is present
    // and not 0, and all announced fields inside the frame. Otherwise the stream is treated as
    // constant bit rate and the count is worked out from the size: one frame plus five followers
    // give 6. In the 96-byte frame the table would start at 52 and end at 152, past the frame.
    struct Case {
        const char* name;
        Bytes first;
        int vbr;
        int quality;
        int frameCount;
    } cases[] = {
        {"all four fields", XingFrame(kL3_128_44, 417, 0xF, 500), 1, 57, 500},
        {"no quality stays -1", XingFrame(kL3_128_44, 417, 0x3, 500), 1, -1, 500},
        {"Info is no Xing", XingFrame(kL3_128_44, 417, 0xF, 500, "Info"), 0, 0, 6},
        {"layer II is never read", XingFrame(0xFFFD8000, 417, 0xF, 500), 0, 0, 6},
        {"fields past a short frame", XingFrame(0xFFFB1400, 96, 0xF, 500), 0, 0, 6},
        {"no frame count", XingFrame(kL3_128_44, 417, 0x6, 500), 0, 0, 6},
        {"frame count 0", XingFrame(kL3_128_44, 417, 0xF, 0), 0, 0, 6},
        {"mono offset 21", XingFrame(0xFFFB90C0, 417, 0x9, 300, "Xing", 21), 1, 57, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.first;
        // The followers repeat the header of the first frame, since the search wants a matching
        // header behind it. Their length is that of the first frame for the same reason.
        const std::uint32_t follower = (static_cast<std::uint32_t>(c.first[0]) << 24) |
                                       (static_cast<std::uint32_t>(c.first[1]) << 16) |
                                       (static_cast<std::uint32_t>(c.first[2]) << 8) | c.first[3];
        for (int i = 0; i < 5; ++i)
            Append(bytes, Frame(follower, static_cast<int>(c.first.size())));
        const std::string path = Write("xing.mp3", bytes);
        ASSERT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 1) << m_pPlayer->GetError();
        EXPECT_EQ(m_pPlayer->IsVbr(), c.vbr);
        EXPECT_EQ(m_pPlayer->GetFrameCount(), c.frameCount);
        // The quality is compared only for an accepted header; there, -1 means that the field was
        // absent.
        if (c.vbr) {
            EXPECT_EQ(m_pPlayer->GetXingHeader().nQuality, c.quality);
        }
    }
}

TEST_F(WMp3StreamTest, XingBitrateIsMeasured)
{
    // 6891 frames of 1152 samples at 44.1 kHz are 180 s; 3,000,000 audio bytes give 133 kbit/s.
    Bytes bytes = XingFrame(kL3_128_44, 417, 0x1, 6891);
    // This second frame confirms the first one; the zeros behind it only bring the file to the
    // wanted size, because the frame count comes from the Xing header.
    Append(bytes, Frame(kL3_128_44, 417));
    bytes.resize(3000000, 0);
    const std::string path = Write("measured.mp3", bytes);
    ASSERT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 1);
    EXPECT_EQ(m_pPlayer->IsVbr(), 1);
    EXPECT_EQ(m_pPlayer->GetLength(), 180);
    EXPECT_EQ(m_pPlayer->GetBitrate(), 133);
    // Whole-number division: 435 bytes, not the 417 of the first header, since frames of a
    // variable stream differ in length.
    EXPECT_EQ(m_pPlayer->GetBytesPerFrame(), 3000000 / 6891);
}

} // namespace
