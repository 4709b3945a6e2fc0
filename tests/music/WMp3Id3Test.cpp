/*
 * Writes small MP3 files with hand-made or lame-made ID3 tags, opens them and checks which texts
 * the player hands back. The argument of LoadID3 picks the tag: 1 is the 128-byte ID3v1 tag behind
 * the audio, 2 the ID3v2 tag in front of it. The fixture gives each test a fresh folder and
 * player, but within a test one player opens file after file, so what an earlier load or setter
 * left behind can matter. The text helpers and setters are tested without a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Mp3TestFiles.h"
#include "music/WMp3.h"

namespace {

// An MPEG 1 Layer III header for 128 kbit/s at 44.1 kHz without padding. Such a frame is 144 *
// 128000 / 44100 = 417 bytes long, rounded down, which is the length Audio gives its frames.
constexpr std::uint32_t kL3_128_44 = 0xFFFB9000;

class WMp3Id3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPlayer = std::make_unique<WMp3>();
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // loaded decoder.
        ASSERT_EQ(m_pPlayer->LoadMpglib(), 1) << m_pPlayer->GetError();
    }
    // Three frames back to back, so each of the first two is followed by another header exactly
    // where its length says.
    static Bytes Audio()
    {
        Bytes bytes;
        for (int i = 0; i < 3; ++i)
            Append(bytes, Frame(kL3_128_44, 417));
        return bytes;
    }
    // Each call overwrites the same file. A failed assertion here leaves only this method, not the
    // test that called it.
    void Open(const Bytes& bytes)
    {
        const std::string path = m_Folder.Path("tags.mp3");
        WriteBytes(path, bytes);
        ASSERT_EQ(m_pPlayer->OpenMp3File(path.c_str()), 1) << m_pPlayer->GetError();
    }
    static Bytes TextFrame(const std::string& id, std::uint8_t encoding, const std::string& text,
                           std::uint8_t formatFlags = 0)
    {
        // The content is the encoding byte and the text without a terminator: "Title" makes 6
        // bytes.
        Bytes content{encoding};
        Append(content, Text(text));
        return Id3v2Frame(id, content, formatFlags);
    }
    // Gives a null pointer a text of its own, so that a missing field differs from an empty one
    // and no string is built from null.
    static std::string Str(const char* psz) { return psz ? psz : "(null)"; }

    // Declared before the player and so destroyed after it: the player is gone when the folder is
    // removed.
    CTempFolder m_Folder;
    std::unique_ptr<WMp3> m_pPlayer;
};

TEST_F(WMp3Id3Test, Id3v1Fields)
{
    // A zero in byte 28 and a number in byte 29 make the last comment byte a track number, here 7.
    Bytes comment = Text("Nice one");
    comment.resize(30, 0);
    comment[29] = 7;
    // The second comment fills all 30 bytes with text, so its last byte is no track and the track
    // reads "0". The third title fills its field without a terminator and must not run on into the
    // artist. Trailing spaces are kept, and a genre number without a name gives an empty text.
    struct Case {
        const char* name;
        std::string title;
        Bytes comment;
        std::uint8_t genre;
        const char* expectedTitle;
        const char* expectedComment;
        const char* expectedTrack;
        const char* expectedGenre;
    } cases[] = {
        {"track in comment byte 29", "Abc", comment, 17, "Abc", "Nice one", "7", "Rock"},
        {"comment without track", "Abc  ", Text("A comment that fills thirty b."), 146, "Abc  ",
         "A comment that fills thirty b.", "0", "JPop"},
        {"30-byte title", "Thirty characters of the title", Text("x"), 147, "Thirty characters of the title", "x", "0",
         "Synth Pop"},
        {"unknown genre", "T", Text(""), 200, "T", "", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Audio();
        // The tag goes last, because ID3v1 is looked for in the final 128 bytes of a file.
        Append(bytes, Id3v1Tag(c.title, "The Artist", "The Album", "1999", c.comment, c.genre));
        Open(bytes);
        ASSERT_EQ(m_pPlayer->LoadID3(1), 1);
        EXPECT_EQ(Str(m_pPlayer->GetTitle()), c.expectedTitle);
        EXPECT_EQ(Str(m_pPlayer->GetArtist()), "The Artist");
        EXPECT_EQ(Str(m_pPlayer->GetAlbum()), "The Album");
        EXPECT_EQ(Str(m_pPlayer->GetYear()), "1999");
        EXPECT_EQ(Str(m_pPlayer->GetComment()), c.expectedComment);
        EXPECT_EQ(Str(m_pPlayer->GetTrack()), c.expectedTrack);
        EXPECT_EQ(Str(m_pPlayer->GetGenre()), c.expectedGenre);
        EXPECT_EQ(m_pPlayer->GetTagPresence(), 1);
    }
}

TEST_F(WMp3Id3Test, MissingTagsAndClosedFile)
{
    EXPECT_EQ(m_pPlayer->LoadID3(1), 0);
    EXPECT_STREQ(m_pPlayer->GetError(), "WMp3::LoadID3   *** File is not open");
    // Clearing the error first shows that the unknown tag number 3 fails without setting a text.
    m_pPlayer->SetError("");
    EXPECT_EQ(m_pPlayer->LoadID3(3), 0);
    EXPECT_STREQ(m_pPlayer->GetError(), "");
    EXPECT_EQ(m_pPlayer->GetTagPresence(), 0);

    m_pPlayer->SetTitle("kept");
    Open(Frame(kL3_128_44, 100)); // shorter than a tag
    // The order matters: a failed ID3v2 load leaves the fields as they are, while the failed ID3v1
    // load further down empties them, "kept" included.
    EXPECT_EQ(m_pPlayer->LoadID3(2), 0);
    EXPECT_STREQ(m_pPlayer->GetError(), "WMp3::LoadID3   *** There is no ID3v2 tag");
    EXPECT_STREQ(m_pPlayer->GetTitle(), "kept");
    EXPECT_EQ(m_pPlayer->LoadID3(1), 0);
    EXPECT_STREQ(m_pPlayer->GetError(), "WMp3::LoadID3   *** There is no ID3v1 tag");
    EXPECT_STREQ(m_pPlayer->GetTitle(), "");
    EXPECT_STREQ(m_pPlayer->GetGenre(), "");
}

TEST_F(WMp3Id3Test, Id3v2Fields)
{
    // A comment frame holds the encoding byte, a three-letter language, a description ended by a
    // zero (empty here) and then the text.
    Bytes comm = {0, 'e', 'n', 'g', 0};
    Append(comm, Text("Comment text"));
    Bytes frames;
    Append(frames, TextFrame("TALB", 0, "Album"));
    // The literal is split because "A" is a hex digit and would become part of the \xE9 escape.
    Append(frames, TextFrame("TPE1", 0,
                             "\xE9"
                             "Artist"));
    Append(frames, Id3v2Frame("COMM", comm));
    Append(frames, TextFrame("TCON", 0, "(17)Rock"));
    Append(frames, TextFrame("TIT2", 1, "Wide"));
    Append(frames, TextFrame("TRCK", 0, "7", 0x10)); // a grouped frame is passed over
    Bytes bytes = Id3v2Tag(frames, 0, 30);
    Append(bytes, Audio());
    Open(bytes);
    // Opening the file already finds the tag; no load is needed for this.
    EXPECT_EQ(m_pPlayer->GetTagPresence(), 2);
    ASSERT_EQ(m_pPlayer->LoadID3(2), 1);
    EXPECT_EQ(Str(m_pPlayer->GetAlbum()), "Album");
    // Both the encoding byte 0 and the 0xE9 behind it are stripped from the front.
    EXPECT_EQ(Str(m_pPlayer->GetArtist()), "Artist");
    EXPECT_EQ(Str(m_pPlayer->GetComment()), "Comment text");
    EXPECT_EQ(Str(m_pPlayer->GetGenre()), "(17)Rock");
    // An encoding byte of 1 isn't stripped and stays in the text.
    EXPECT_EQ(Str(m_pPlayer->GetTitle()), "\x01Wide");
    // Frames that are missing or passed over give null, not an empty text.
    EXPECT_EQ(m_pPlayer->GetTrack(), nullptr);
    EXPECT_EQ(m_pPlayer->GetYear(), nullptr);
}

TEST_F(WMp3Id3Test, ExtendedHeaderAndUnsynchronisation)
{
    // The flag 0x40 announces the extended header. The last four bytes are the tag size, set below
    // once the body is complete.
    Bytes tag = {'I', 'D', '3', 3, 0, 0x40, 0, 0, 0, 0};
    Bytes body = {0, 0, 0, 6, 1, 2, 3, 4, 5, 6}; // extended header of 6 bytes
    // The flag 0x02 marks the content as unsynchronised: the zero after 0xFF is only stuffing, so
    // FF 00 E0 must come back as the two bytes FF E0.
    Append(body, Id3v2Frame("TYER", Bytes{0xFF, 0x00, 0xE0}, 0x02));
    Append(body, TextFrame("TIT2", 0, "Title"));
    // The body is 10 + 13 + 16 = 39 bytes, which gives 35. That is below 128, so the last size
    // byte alone can hold it.
    tag[9] = static_cast<std::uint8_t>(body.size() - 4); // the size counts the extended header's content only
    Append(tag, body);
    Append(tag, Audio());
    Open(tag);
    int length = -1;
    // The caller owns the returned array, so it goes into a unique_ptr; the result of the later
    // call replaces and frees this one.
    std::unique_ptr<char[]> year(m_pPlayer->FindID3v2Frame("TYER", &length));
    ASSERT_EQ(m_pPlayer->LoadID3(2), 1);
    year.reset(m_pPlayer->FindID3v2Frame("TYER", &length));
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(static_cast<unsigned char>(year[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(year[1]), 0xE0);
    EXPECT_EQ(Str(m_pPlayer->GetTitle()), "Title");
    EXPECT_EQ(m_pPlayer->FindID3v2Frame("TPE2", &length), nullptr);
    // The length is set to 0 for a frame that isn't found, so the 2 from before doesn't linger.
    EXPECT_EQ(length, 0);
}

TEST_F(WMp3Id3Test, HostileSizesNeverReadPastTheTagOrFile)
{
    // Overwrites the size field of a copy. Id3v2Tag then works out the tag size from the real
    // bytes, so only the frame's own size is wrong.
    auto withSize = [](Bytes frame, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7) {
        frame[4] = b4;
        frame[5] = b5;
        frame[6] = b6;
        frame[7] = b7;
        return frame;
    };
    const Bytes title = TextFrame("TIT2", 0, "Title");
    // Claims 100 bytes of content where 6 follow.
    Bytes beyondTag = withSize(title, 0, 0, 0, 100);
    Bytes hugeFrame = withSize(title, 0xFF, 0xFF, 0xFF, 0xFF);
    // Four bytes of 0x7F are the largest 7-bit size, 268435455 bytes. A proper title frame
    // follows, so the step over the first frame is what gets tested.
    Bytes skipHuge = withSize(TextFrame("TALB", 0, "x"), 0x7F, 0x7F, 0x7F, 0x7F);
    Append(skipHuge, title);
    struct Case {
        const char* name;
        Bytes tag;
    } cases[] = {
        {"frame runs past the tag", Id3v2Tag(beyondTag)},
        {"frame size with high bits", Id3v2Tag(hugeFrame)},
        {"skipped frame of huge size", Id3v2Tag(skipHuge)},
        {"tag size 0", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}},
        {"tag size past the file",
         Bytes{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 'T', 'I', 'T', '2', 0, 0, 0x10, 0, 0, 0}},
        {"tag size with high bits", Bytes{'I', 'D', '3', 3, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"extended header past the file", Bytes{'I', 'D', '3', 3, 0, 0x40, 0, 0, 1, 0, 0x7F, 0x7F, 0x7F, 0x7F}},
        {"empty frame", Id3v2Tag(Id3v2Frame("TIT2", {}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.tag;
        Append(bytes, Audio());
        Open(bytes);
        // The load has to succeed for every case, even where no usable frame is left.
        EXPECT_EQ(m_pPlayer->LoadID3(2), 1);
        // No frame can be longer than the file.
        const char* title = m_pPlayer->GetTitle();
        if (title) {
            EXPECT_LT(std::strlen(title), bytes.size());
        }
    }
}

TEST_F(WMp3Id3Test, TextHelpers)
{
    char text[] = "\0\xE9"
                  "abc";
    // The leading 0 and 0xE9 go, "abc" moves to the front and the two freed bytes become zeros;
    // the result is the new length.
    EXPECT_EQ(WMp3::StripTextPrefix(text, 5), 3);
    EXPECT_EQ(std::memcmp(text, "abc\0\0", 5), 0);
    char high[] = "\0\xFF\x80";
    // With nothing but prefix bytes the length is 0, and the 0xFF is still in its place.
    EXPECT_EQ(WMp3::StripTextPrefix(high, 3), 0);
    EXPECT_EQ(static_cast<unsigned char>(high[1]), 0xFF);

    BYTE unsync[] = {0xFF, 0x00, 0xE0, 0xFF, 0x00, 0x00, 0x12};
    // One zero goes after each 0xFF: FF 00 E0 becomes FF E0, and FF 00 00 becomes FF 00, which
    // takes 7 bytes down to 5.
    EXPECT_EQ(WMp3::RemoveUnsynchronisation(unsync, 7), 5);
    const BYTE expected[] = {0xFF, 0xE0, 0xFF, 0x00, 0x12};
    EXPECT_EQ(std::memcmp(unsync, expected, 5), 0);

    const BYTE zeros[4] = {};
    const BYTE notZero[4] = {0, 0, 1, 0};
    EXPECT_EQ(WMp3::IsAllZero(zeros, 4), 1);
    EXPECT_EQ(WMp3::IsAllZero(notZero, 4), 0);

    EXPECT_EQ(m_pPlayer->TagNotImplemented(5), 0);
    EXPECT_STREQ(m_pPlayer->GetError(), "Not implemented yet");
    // The setters return 0 and yet keep the text. A different letter for each shows in the joined
    // text below if two fields were mixed up.
    EXPECT_EQ(m_pPlayer->SetArtist("A"), 0);
    EXPECT_EQ(m_pPlayer->SetAlbum("B"), 0);
    EXPECT_EQ(m_pPlayer->SetComment("C"), 0);
    EXPECT_EQ(m_pPlayer->SetGenre("D"), 0);
    EXPECT_EQ(m_pPlayer->SetYear("E"), 0);
    EXPECT_EQ(m_pPlayer->SetTrack("F"), 0);
    EXPECT_EQ(Str(m_pPlayer->GetArtist()) + m_pPlayer->GetAlbum() + m_pPlayer->GetComment() + m_pPlayer->GetGenre() +
                  m_pPlayer->GetYear() + m_pPlayer->GetTrack(),
              "ABCDEF");
}

TEST_F(WMp3Id3Test, LameTags)
{
    const std::vector<std::string> tags = {"--tt", "Night Sky", "--ta", "Kovra", "--tl", "Stars", "--ty",
                                           "2001", "--tc",      "Calm", "--tn",  "7",    "--tg",  "Ambient"};
    // Both files carry the same texts; the added option limits lame to one kind of tag, so the tag
    // presence is exactly 1 or 2.
    std::vector<std::string> v1 = tags;
    v1.push_back("--id3v1-only");
    const std::string path1 = MakeMp3(m_Folder, "tagged1", 44100, 2, 1.0, v1);
    ASSERT_FALSE(path1.empty());
    ASSERT_EQ(m_pPlayer->OpenMp3File(path1.c_str()), 1);
    EXPECT_EQ(m_pPlayer->GetTagPresence(), 1);
    ASSERT_EQ(m_pPlayer->LoadID3(1), 1);
    EXPECT_EQ(Str(m_pPlayer->GetTitle()), "Night Sky");
    EXPECT_EQ(Str(m_pPlayer->GetArtist()), "Kovra");
    EXPECT_EQ(Str(m_pPlayer->GetAlbum()), "Stars");
    EXPECT_EQ(Str(m_pPlayer->GetYear()), "2001");
    EXPECT_EQ(Str(m_pPlayer->GetComment()), "Calm");
    EXPECT_EQ(Str(m_pPlayer->GetTrack()), "7");
    EXPECT_EQ(Str(m_pPlayer->GetGenre()), "Ambient");

    // lame writes its ID3v2 texts in UTF-16: they keep their encoding byte and byte-order mark in
    // front, and the frame search still finds every one behind the tag header.
    std::vector<std::string> v2 = tags;
    v2.push_back("--id3v2-only");
    const std::string path2 = MakeMp3(m_Folder, "tagged2", 44100, 2, 1.0, v2);
    ASSERT_FALSE(path2.empty());
    ASSERT_EQ(m_pPlayer->OpenMp3File(path2.c_str()), 1);
    EXPECT_EQ(m_pPlayer->GetTagPresence(), 2);
    // The tag header alone takes 10 bytes, so audio behind a tag with frames has to start later.
    EXPECT_GT(m_pPlayer->GetFirstFrameOffset(), 10);
    ASSERT_EQ(m_pPlayer->LoadID3(2), 1);
    // In UTF-16 the "N" is followed by a zero byte, which ends the C string after the first letter
    // of "Night Sky".
    EXPECT_EQ(Str(m_pPlayer->GetTitle()), "\x01\xFF\xFEN");
    EXPECT_EQ(Str(m_pPlayer->GetYear()), "\x01\xFF\xFE"
                                         "2");
    EXPECT_EQ(Str(m_pPlayer->GetComment()), "");
}

} // namespace
