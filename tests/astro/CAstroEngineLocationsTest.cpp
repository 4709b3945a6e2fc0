/*
 * Checks how CAstroEngine fills the 24-slot table of places in CSkyState from the settings and
 * from an enciphered location file. A test stores settings, writes a file through
 * WriteLocationFile, calls Load and compares the parallel m_strLocName and m_dLoc arrays. Records
 * from the file go to slots 4 to 23 in file order, while slot 0 is shown coming from the settings.
 * The sky state belongs to the fixture and survives repeated loads within a test, which is how
 * leftovers of an earlier load are caught. The last test covers the UTF-8 to Latin-1 conversion by
 * itself.
 */
#include "astro/CAstroEngine.h"
#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"
#include "platform/core/Windows1252.h"
#include "tests/astro/ProfileFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/stat.h>

namespace {

// Builds both sources of the place table. Files and settings must be in place before Load, which
// reads them anew at each call.
class CAstroEngineLocations : public ProfileFixture {
protected:
    // Enciphers the text as the location download does and writes nSize bytes of it.
    void WriteLocationFile(const std::string& text, size_t nSize = 2048)
    {
        // The zeroed buffer and the limit of 2047 copied bytes guarantee a terminating zero in the
        // plain text. Longer text is cut without notice, so a test must keep its records below
        // that size.
        std::array<char, 2048> plain{};
        text.copy(plain.data(), std::min(text.size(), plain.size() - 1));
        std::array<char, 2048> cipherText{};
        // The key is fetched at each write, so a test that changes the key setting afterwards
        // leaves a file enciphered with the former one.
        const CString key = GetDataKey();
        CBlowfishCipher cipher(static_cast<LPCTSTR>(key), key.GetLength(), CipherBlock(0, 0));
        cipher.RestartChain();
        cipher.Encrypt(plain.data(), cipherText.data(), 2048, CBlowfishCipher::CFB);
        std::string bytes(cipherText.data(), cipherText.size());
        // A smaller nSize cuts the cipher text; a larger one appends plain 'x' bytes that were
        // never enciphered.
        bytes.resize(nSize, 'x');
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // Load runs. Opening it also truncates, so each call replaces the previous file.
        std::ofstream(LocationFilePath(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Joins ten fields between the start mark "*|" and the end mark "|**". Longitude is positive
    // to the east here, the opposite of the table and of the settings. Nothing is escaped, so a
    // bar inside an argument would shift the fields after it.
    static std::string Record(const std::string& id, const std::string& name8, const std::string& nameUtf8,
                              const std::string& country, const std::string& region, const std::string& lon,
                              const std::string& lat, const std::string& zone, const std::string& dls,
                              const std::string& flag)
    {
        return "*|" + id + "|" + name8 + "|" + nameUtf8 + "|" + country + "|" + region + "|" + lon + "|" + lat + "|" +
               zone + "|" + dls + "|" + flag + "|**";
    }

    // Uses a new engine but the same m_Sky each time. The returned reference is to that member, so
    // a later Load changes what an earlier reference shows.
    CSkyState& Load()
    {
        CAstroEngine engine;
        engine.LoadLocations(&m_Sky);
        return m_Sky;
    }

    // Numbers are stored as text, except the DLSID value, which is an integer. Longitude is
    // already positive to the west and reaches the table with its sign unchanged.
    void SetRegistrySlot(int nSlot, const char* pszName, const char* pszLon, const char* pszLat, const char* pszZone,
                         int nDls)
    {
        CString e;
        e.Format("location%d", nSlot);
        SetString("Locations", e, pszName);
        e.Format("longitude%d", nSlot);
        SetString("Locations", e, pszLon);
        e.Format("latitude%d", nSlot);
        SetString("Locations", e, pszLat);
        e.Format("timezone%d", nSlot);
        SetString("Locations", e, pszZone);
        e.Format("DLSID%d", nSlot);
        SetInt("Locations", e, nDls);
    }

    CSkyState m_Sky;
};

TEST_F(CAstroEngineLocations, ThreeRecordsFillSlotsFourToSix)
{
    SetRegistrySlot(0, "Home", "-8.5", "47.3667", "1.0000", 14);
    // Slot 4 is also given a place in the settings to show that a record from the file takes
    // precedence.
    SetRegistrySlot(4, "Registry four", "1", "2", "3", 4);
    WriteLocationFile(
        Record("17", "Zurich", "Z\xC3\xBCrich", "Switzerland", "", "8.5", "47.3667", "1", "14", "1") +
        Record("3", "Boston", "Boston", "USA", "Massachusetts", "-71.06", "42.36", "-5", "500", "0") +
        Record("99", "Ha Noi", "H\xC3\xA0 N\xE1\xBB\x99i", "Vietnam", "", "105.85", "21.03", "7", "0", "1"));
    const CSkyState& sky = Load();

    EXPECT_EQ(sky.m_strLocName[0], "Home");
    EXPECT_DOUBLE_EQ(sky.m_dLocLongitude[0], -8.5);
    EXPECT_DOUBLE_EQ(sky.m_dLocLatitude[0], 47.3667);
    EXPECT_DOUBLE_EQ(sky.m_dLocTimeZone[0], 1.0);
    EXPECT_EQ(sky.m_nLocDlsId[0], 14);
    EXPECT_EQ(sky.m_nLocOnline[0], 0);

    // The Latin-1 UTF-8 name is taken; east of Greenwich is negative in the table.
    EXPECT_EQ(sky.m_strLocName[4], "Zürich, Switzerland");
    EXPECT_DOUBLE_EQ(sky.m_dLocLongitude[4], -8.5);
    EXPECT_DOUBLE_EQ(sky.m_dLocLatitude[4], 47.3667);
    EXPECT_DOUBLE_EQ(sky.m_dLocTimeZone[4], 1.0);
    EXPECT_EQ(sky.m_nLocDlsId[4], 14);
    EXPECT_EQ(sky.m_nLocOnline[4], 1);

    // The region goes between name and country; when it is empty, its separator is left out as
    // well.
    EXPECT_EQ(sky.m_strLocName[5], "Boston, Massachusetts, USA");
    EXPECT_DOUBLE_EQ(sky.m_dLocLongitude[5], 71.06);
    EXPECT_EQ(sky.m_nLocDlsId[5], 500);
    EXPECT_EQ(sky.m_nLocOnline[5], 0);

    // A name with a three-byte sequence keeps the 8-bit name; the record id does not choose the slot.
    EXPECT_EQ(sky.m_strLocName[6], "Ha Noi, Vietnam");
    for (int n = 7; n < 24; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(sky.m_strLocName[n], "Empty");
        EXPECT_EQ(sky.m_dLocLatitude[n], 0.0);
        EXPECT_EQ(sky.m_nLocDlsId[n], 0);
    }
}

TEST_F(CAstroEngineLocations, NamesFromTheRecordFields)
{
    // The third and fourth records sit on either side of the length limit: a UTF-8 name of 100
    // bytes gives way to the 8-bit name, one of 99 bytes is still used. The fifth has an 8-bit
    // name that is already valid UTF-8 and must not be converted a second time.
    WriteLocationFile(Record("1", "Paris", "", "France", "", "2.35", "48.85", "1", "2", "0") +
                      Record("2", "Caf\xE9", "Caf\xC3", "France", "", "0", "1", "0", "0", "0") +
                      Record("3", std::string(300, 'a'), std::string(100, 'b'), "X", "", "0", "1", "0", "0", "0") +
                      Record("4", "A", std::string(99, 'c'), "X", "", "0", "1", "0", "0", "0") +
                      Record("5", "M\xC3\xBCnchen", "\xC0\xB1", "Deutschland", "Bayern", "0", "1", "0", "0", "0"));
    const CSkyState& sky = Load();
    EXPECT_EQ(sky.m_strLocName[4], ", France");     // an empty UTF-8 name wins
    EXPECT_EQ(sky.m_strLocName[5], "Café, France"); // broken UTF-8: the 8-bit name, from Windows-1252
    EXPECT_EQ(sky.m_strLocName[6], CString(std::string(99, 'a')) + ", X"); // overlong: both cut to 99 bytes
    EXPECT_EQ(sky.m_strLocName[7], CString(std::string(99, 'c')) + ", X");
    EXPECT_EQ(sky.m_strLocName[8], "München, Bayern, Deutschland"); // overlong form refused; UTF-8 8-bit name kept
}

TEST_F(CAstroEngineLocations, NumbersOutsideTheirRangesAreClamped)
{
    // Numbers are read as far as they make sense: "12abc" gives 12, "  +12.5xyz" gives 12.5 and
    // "--3" gives 0. Values that are not finite become 0 instead of a limit. The sign of the
    // longitude is turned as well, so -400 ends at +180 and +12.5 at -12.5. The DLS id is held
    // only to the range of an int, which lets -7 through.
    WriteLocationFile(Record("1", "A", "A", "X", "", "inf", "nan", "1e400", "12abc", "1") +
                      Record("2", "B", "B", "X", "", "-400", "95.5", "-20", "99999999999", "") +
                      Record("3", "C", "C", "X", "", "  +12.5xyz", "--3", ".5", "-7", "x"));
    const CSkyState& sky = Load();
    EXPECT_EQ(sky.m_dLocLongitude[4], 0.0);
    EXPECT_EQ(sky.m_dLocLatitude[4], 0.0);
    EXPECT_EQ(sky.m_dLocTimeZone[4], 0.0);
    EXPECT_EQ(sky.m_nLocDlsId[4], 12);
    EXPECT_EQ(sky.m_dLocLongitude[5], 180.0);
    EXPECT_EQ(sky.m_dLocLatitude[5], 90.0);
    EXPECT_EQ(sky.m_dLocTimeZone[5], -14.0);
    EXPECT_EQ(sky.m_nLocDlsId[5], 2147483647);
    EXPECT_EQ(sky.m_nLocOnline[5], 0);
    EXPECT_EQ(sky.m_dLocLongitude[6], -12.5);
    EXPECT_EQ(sky.m_dLocLatitude[6], 0.0);
    EXPECT_EQ(sky.m_dLocTimeZone[6], 0.5);
    EXPECT_EQ(sky.m_nLocDlsId[6], -7);
}

TEST_F(CAstroEngineLocations, FileSizes)
{
    const std::string one = Record("1", "A", "A", "X", "", "1", "2", "3", "0", "1");
    struct Case {
        const char* name;
        size_t size;
        const char* slot4;
    };
    // The shortest file accepted is 2040 bytes, one 8-byte Blowfish block less than the full 2048.
    // The empty file comes after three successful loads into the same m_Sky, so it also shows that
    // slot 4 is reset.
    const Case cases[] = {
        {"2039 bytes are ignored", 2039, "Empty"},
        {"2040 bytes are read", 2040, "A, X"},
        {"2048 bytes are read", 2048, "A, X"},
        {"a longer file is read for its first 2048 bytes", 5000, "A, X"},
        {"an empty file", 0, "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLocationFile(one, c.size);
        EXPECT_EQ(Load().m_strLocName[4], c.slot4);
    }
    // A FIFO (never waited on) or a folder in the file's place leaves the slots empty.
    for (const bool bFifo : {true, false}) {
        SCOPED_TRACE(bFifo ? "a FIFO" : "a folder");
        // The path still holds the regular file or, in the second round, the FIFO; mkfifo and
        // create_directory need it free.
        std::filesystem::remove_all(LocationFilePath());
        if (bFifo)
            ASSERT_EQ(::mkfifo(LocationFilePath().c_str(), 0600), 0);
        else
            std::filesystem::create_directory(LocationFilePath());
        // With no writer on the FIFO, a plain blocking open would hang the test here instead of
        // failing it.
        EXPECT_EQ(Load().m_strLocName[4], "Empty");
    }
    std::filesystem::remove_all(LocationFilePath());
}

TEST_F(CAstroEngineLocations, RegistrySlotFourWithoutAFile)
{
    SetRegistrySlot(4, "Mine", "10.5", "-33.9", "2", 7);
    EXPECT_EQ(Load().m_strLocName[4], "Mine");
    EXPECT_EQ(m_Sky.m_dLocLongitude[4], 10.5);
    EXPECT_EQ(m_Sky.m_nLocDlsId[4], 7);

    // An empty name makes the whole slot unused: the coordinates, zone and DLS id stored beside it
    // are dropped and the slot reads "Empty" with zeros.
    SetRegistrySlot(4, "", "10.5", "-33.9", "2", 7);
    EXPECT_EQ(Load().m_strLocName[4], "Empty");
    EXPECT_EQ(m_Sky.m_dLocLongitude[4], 0.0);
    EXPECT_EQ(m_Sky.m_dLocLatitude[4], 0.0);
    EXPECT_EQ(m_Sky.m_dLocTimeZone[4], 0.0);
    EXPECT_EQ(m_Sky.m_nLocDlsId[4], 0);
}

TEST_F(CAstroEngineLocations, AtMostTwentyRecordsAndNoStaleSlots)
{
    // 25 short records fit the file; only slots 4 to 23 take them.
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += "*|" + std::to_string(i) + "|P" + std::to_string(i) + "|P" + std::to_string(i) + "|X||0|1|0|0|1|**";
    // WriteLocationFile would cut a longer text silently, and the limit of twenty would then not
    // be what stops the loading.
    ASSERT_LT(text.size(), 2048u);
    WriteLocationFile(text);
    Load();
    EXPECT_EQ(m_Sky.m_strLocName[4], "P0, X");
    EXPECT_EQ(m_Sky.m_strLocName[23], "P19, X");

    // One record after twenty: slots 5 to 23 must fall back to "Empty" instead of keeping P1 to
    // P19.
    WriteLocationFile(Record("1", "Only", "Only", "X", "", "0", "1", "0", "0", "1"));
    Load();
    EXPECT_EQ(m_Sky.m_strLocName[4], "Only, X");
    EXPECT_EQ(m_Sky.m_strLocName[5], "Empty");
    EXPECT_EQ(m_Sky.m_nLocOnline[5], 0);
    EXPECT_EQ(m_Sky.m_strLocName[23], "Empty");
}

TEST_F(CAstroEngineLocations, TextWithoutCompleteRecords)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // A record needs both marks in full. In "*|**" the start and end marks would have to share the
    // one bar, so it does not count as an empty record.
    const Case cases[] = {
        {"end mark before any start", "1|A|A|X||0|1|0|0|1|**"},
        {"start without end", "*|1|A|A|X||0|1|0|0|1|"},
        {"start and end overlapping", "*|**"},
        {"plain words", "hello world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLocationFile(c.text);
        EXPECT_EQ(Load().m_strLocName[4], "Empty");
    }

    // Missing fields read empty; text between records is ignored.
    WriteLocationFile("junk*|1|Short|Short|X|**more junk");
    // The record stops after the country, so region, coordinates and the rest are absent; the name
    // still forms without a region and the latitude reads 0.
    EXPECT_EQ(Load().m_strLocName[4], "Short, X");
    EXPECT_EQ(m_Sky.m_dLocLatitude[4], 0.0);
}

TEST_F(CAstroEngineLocations, FileEncipheredWithAnotherKeyFillsNothing)
{
    WriteLocationFile(Record("1", "A", "A", "X", "", "1", "2", "3", "0", "1"));
    // The change must follow the write. Set earlier, the new key would serve for both enciphering
    // and reading, and the record would load.
    SetString("Setup", "DataKey", "another key!!");
    EXPECT_EQ(Load().m_strLocName[4], "Empty");
}

TEST_F(CAstroEngineLocations, CitySelection)
{
    struct Case {
        const char* name;
        int stored, expected;
    };
    // A stored choice outside 0 to 23 falls back to slot 0; it is not clamped to the nearest end,
    // so 24 gives 0 and not 23.
    const Case cases[] = {
        {"first", 0, 0}, {"inside", 5, 5}, {"last", 23, 23}, {"past the table", 24, 0}, {"negative", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt("Preferences", "CITYSEL", c.stored);
        EXPECT_EQ(Load().m_nCitySel, c.expected);
    }
}

// Loading replaces the table of places but not the place in use, which keeps its coordinates,
// zone, DLS id and last location.
TEST_F(CAstroEngineLocations, LoadLeavesTheCurrentPlace)
{
    m_Sky.m_dLongitude = 12.0;
    m_Sky.m_dLatitude = 34.0;
    m_Sky.m_dTimeZone = 5.0;
    m_Sky.m_nDlsId = 600;
    m_Sky.m_nLastLocation = 23;
    Load();
    EXPECT_EQ(m_Sky.m_dLongitude, 12.0);
    EXPECT_EQ(m_Sky.m_dLatitude, 34.0);
    EXPECT_EQ(m_Sky.m_dTimeZone, 5.0);
    EXPECT_EQ(m_Sky.m_nDlsId, 600);
    EXPECT_EQ(m_Sky.m_nLastLocation, 23);
}

TEST_F(CAstroEngineLocations, RandomFilesGiveSaneTables)
{
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(20241214);
    // Marks, separators, number pieces and broken UTF-8 bytes are favored so that complete records
    // with odd contents turn up; purely random bytes would seldom form one.
    const std::string tokens[] = {"*|",   "|**",  "|",    "1",    "-", ".", "e",  "9",
                                  "\xC3", "\xBC", "\xE1", "\x80", "a", " ", "inf"};
    for (int round = 0; round < 150; ++round) {
        std::string text;
        // The longest token has three bytes, so the text ends at 1502 bytes at most and is not cut
        // on writing.
        while (text.size() < 1500) {
            if (random() % 3 == 0)
                text += static_cast<char>(1 + random() % 255);
            else
                text += tokens[random() % std::size(tokens)];
        }
        WriteLocationFile(text);
        const CSkyState& sky = Load();
        for (int n = 0; n < 24; ++n) {
            ASSERT_TRUE(IsValidUtf8(sky.m_strLocName[n].View())) << round << " slot " << n;
            // The file's slots must have a name, at least "Empty"; slots 0 to 3 are exempt. The
            // limits below also rule out NaN, since a comparison with it is false.
            ASSERT_FALSE(sky.m_strLocName[n].IsEmpty() && n >= 4);
            ASSERT_LE(std::fabs(sky.m_dLocLongitude[n]), 180.0);
            ASSERT_LE(std::fabs(sky.m_dLocLatitude[n]), 90.0);
            ASSERT_LE(std::fabs(sky.m_dLocTimeZone[n]), 14.0);
        }
    }
}

TEST_F(CAstroEngineLocations, Utf8ToLatin1)
{
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
        int loss;
    };
    // A two-byte sequence keeps the low eight bits of its code: C3 BC gives (3 << 6) + 0x3C =
    // 0xFC. C4 80 is 0x100, whose low byte is 0, and is reported as a loss. The overlong C0 B1
    // decodes to '1' but counts as a loss too.
    const Case cases[] = {
        {"ASCII", "Bern", "Bern", 0},
        {"u with diaeresis", "Z\xC3\xBCrich", "Z\xFCrich", 0},
        {"three-byte sequence", "N\xE1\xBB\x99i", "N?i", 1},
        {"beyond Latin-1", "\xC4\x80", std::string(1, '\0'), 1},
        {"cut at the end", "ab\xC3", "ab?", 1},
        {"lone continuation byte", "a\x80z", "a?z", 1},
        {"overlong form", "\xC0\xB1", "1", 1},
        {"empty", "", "", 0},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte more than the source leaves room for the terminator. The 'X' filling exposes a
        // missing one, because the leftover letters would join the result.
        std::string out(c.source.size() + 1, 'X');
        EXPECT_EQ(engine.Utf8ToLatin1(c.source.c_str(), out.data()), c.loss);
        // Both sides are cut at the first zero byte, so the case that yields a zero byte compares
        // as empty text.
        EXPECT_EQ(std::string(out.c_str()), std::string(c.expected.c_str()));
    }
}

} // namespace
