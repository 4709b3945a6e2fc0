// The dedication half of CStarCatalogue, with files written as the dedication download writes them.

#include "catalogue/CDedicationFile.h"
#include "catalogue/CStarCatalogue.h"
#include "platform/sys/DataPathsTestSeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives every test its own folder, named after the test, and a freshly initialised catalogue.
// Writing a file changes nothing in the catalogue until Load is called, and loading again on the
// same object is part of what the tests check.
class CStarCatalogueDedicationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("kp_dedications_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_path = m_dir / "staded.dat";
        m_pCat = std::make_unique<CStarCatalogue>();
        m_pCat->InitCatalogue();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the record text zero-padded to nLength bytes and enciphered, as the download does.
    void WriteFile(const std::string& text, std::size_t nLength = 2048)
    {
        std::string plain = text;
        // Zero bytes after the text end the record text. A length below the text's own would cut
        // it, and it should be a multiple of 8, as FileLengthRules shows for files that are read.
        plain.resize(nLength, '\0');
        WriteRaw(CDedicationFile::Encipher(plain));
    }
    void WriteRaw(const std::string& bytes)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a Load can open it.
        std::ofstream(m_path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Load() { m_pCat->LoadDedicationsFrom(CString(m_path.string())); }
    // Reads the array directly, without going through GetDedication, so it is for use only while
    // no other thread is loading.
    CString Name(int i) const { return m_pCat->m_strDedicationName[i]; }
    CString Text(int i) const { return m_pCat->m_strDedicationText[i]; }

    fs::path m_dir;
    fs::path m_path;
    std::unique_ptr<CStarCatalogue> m_pCat;
};

} // namespace

TEST_F(CStarCatalogueDedicationsTest, WithoutAFileDefaultsAndBuiltInsApply)
{
    Load();
    EXPECT_EQ(Name(0), "");
    EXPECT_EQ(Text(0), "<0>");
    EXPECT_EQ(Text(1), "<1>");
    EXPECT_EQ(Text(11041), "<11041>");
    EXPECT_EQ(Name(11042), "Welcome Gliese 581 c");
    EXPECT_EQ(Text(11042), "");
    int nBuiltIn = 0;
    for (int i = 0; i < m_pCat->m_nStars; ++i) {
        // Sorts the slots by name: an empty name must go with the default text, "<5>" for star 5,
        // and any other slot counts as a built-in. The ASSERT stops at the first mismatch instead
        // of reporting thousands.
        if (Name(i).IsEmpty()) {
            CString strDefault;
            strDefault.Format("<%d>", i);
            ASSERT_EQ(Text(i), strDefault) << i;
            continue;
        }
        ++nBuiltIn;
        EXPECT_GE(Name(i).GetLength(), 5) << i;
        EXPECT_LE(Name(i).GetLength(), 26) << i;
        EXPECT_LE(Text(i).GetLength(), 38) << i;
    }
    EXPECT_EQ(nBuiltIn, 36);
    // An empty text marks a built-in that has only a name, since a slot without a dedication would
    // read "<232>".
    EXPECT_EQ(Text(232), "");
    EXPECT_EQ(Text(9881), "");
    EXPECT_FALSE(Text(182).IsEmpty());
    // Slots above the star count stay untouched.
    EXPECT_TRUE(m_pCat->m_strDedicationText[11043].IsEmpty());
}

TEST_F(CStarCatalogueDedicationsTest, RecordsOverrideAndTheLaterOneWins)
{
    // Star 5 comes twice to show that the later record wins. Stars -1 and 11043 lie just outside
    // the valid range of 0 to 11042 and must not disturb their neighbours.
    WriteFile("*|1|5|First|one|**\r\n*|1|5|Second|two|**\r\n*|1|182|Jane Doe|Hi|**"
              "*|1|-1|Bad|x|**|1|11043|Bad|x|**");
    Load();
    EXPECT_EQ(Name(5), "Second");
    EXPECT_EQ(Text(5), "two");
    EXPECT_EQ(Name(182), "Jane Doe");
    EXPECT_EQ(Text(182), "Hi");
    EXPECT_EQ(Name(11042), "Welcome Gliese 581 c");
    // A reload without the file brings the defaults and built-ins back.
    fs::remove(m_path);
    Load();
    EXPECT_EQ(Name(5), "");
    EXPECT_EQ(Text(5), "<5>");
    EXPECT_NE(Name(182), "Jane Doe");
}

TEST_F(CStarCatalogueDedicationsTest, FileLengthRules)
{
    struct Case {
        const char* pszName;
        std::size_t nLength;
        bool bRead;
    };
    const Case cases[] = {{"1000 bytes", 1000, false},
                          {"1008 bytes", 1008, true},
                          {"2048 bytes", 2048, true},
                          {"not a whole number of blocks", 1004, false},
                          {"empty", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string plain = "*|1|7|Name|Text|**";
        // Only whole blocks of 8 are enciphered, then the file is brought to its exact length: for
        // 1004, 1000 bytes are enciphered and 4 zero bytes added. Length 0 skips the cipher.
        plain.resize(c.nLength - c.nLength % 8, '\0');
        std::string bytes = c.nLength >= 8 ? CDedicationFile::Encipher(plain) : std::string();
        bytes.resize(c.nLength, '\0');
        WriteRaw(bytes);
        // The same catalogue is reused, so the 1004-byte case, which follows one that set the
        // name, also shows that a refused file clears earlier records.
        Load();
        EXPECT_EQ(Name(7), c.bRead ? "Name" : "");
    }
}

TEST_F(CStarCatalogueDedicationsTest, TheFileIsEnciphered)
{
    std::string plain = "*|1|7|Name|Text|**";
    plain.resize(2048, '\0');
    const std::string bytes = CDedicationFile::Encipher(plain);
    ASSERT_EQ(bytes.size(), 2048u);
    EXPECT_EQ(bytes.find("Name"), std::string::npos);
    // A file holding the plain text deciphers to noise and sets nothing.
    WriteRaw(plain);
    Load();
    EXPECT_EQ(Name(7), "");
    WriteRaw(bytes);
    Load();
    EXPECT_EQ(Name(7), "Name");
}

TEST_F(CStarCatalogueDedicationsTest, A1023CharacterRecordTextIsReadWhole)
{
    const std::string head = "*|1|8|";
    const std::string tail = "|**";
    // Leaves 1023 - 6 - 3 - 2 = 1012 characters for the name, so the whole record text is 1023
    // long.
    std::string name(1023 - head.size() - tail.size() - std::string("|x").size(), 'n');
    const std::string text = head + name + "|x" + tail;
    ASSERT_EQ(text.size(), 1023u);
    WriteFile(text);
    Load();
    EXPECT_EQ(Name(8), name.c_str());
    EXPECT_EQ(Text(8), "x");
}

TEST_F(CStarCatalogueDedicationsTest, FieldsConvertFromWindows1252)
{
    // The literal is split because a hex escape takes in every hex digit after it: "\xDFe" would
    // be read as one number. Byte 0x80 is the euro sign in Windows-1252.
    WriteFile("*|1|9|J\xF6rg \x80|Gr\xFC\xDF"
              "e|**");
    Load();
    EXPECT_EQ(Name(9), "J\xC3\xB6rg \xE2\x82\xAC");
    EXPECT_EQ(Text(9), "Gr\xC3\xBC\xC3\x9F"
                       "e");
}

TEST_F(CStarCatalogueDedicationsTest, HostileFilesNeverCrash)
{
    // The fixed seed gives the same bytes in every run. The lengths are multiples of 8 and at
    // least 1008, so the files are not turned away as too short or uneven.
    std::mt19937 random(20261214);
    for (std::size_t nLength : {1008u, 4096u, 65536u}) {
        SCOPED_TRACE(nLength);
        std::string bytes(nLength, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        WriteRaw(bytes);
        Load();
        EXPECT_EQ(m_pCat->m_nStars, 11043);
    }
    // Deciphered records of every shape: huge numbers, many bars, no zero byte at all.
    std::string plain;
    while (plain.size() < 8000)
        plain += "*|*|99999999999999999999|||**|**|-2147483649|*|x|***|";
    // The loop ends at 8000 bytes or more, so this only cuts, to 1000 whole blocks with no zero
    // byte to end the text.
    plain.resize(8000, '|');
    WriteRaw(CDedicationFile::Encipher(plain));
    Load();
    EXPECT_EQ(Name(11042), "Welcome Gliese 581 c");
    // An oversized file is not read at all.
    WriteFile("*|1|7|Name|Text|**");
    // Growing the file leaves its good record for star 7 at the front, so an empty name shows that
    // the file was refused.
    fs::resize_file(m_path, CDedicationFile::kMaxBytes + 8);
    Load();
    EXPECT_EQ(Name(7), "");
}

TEST_F(CStarCatalogueDedicationsTest, DefaultPathIsInTheUserDataFolder)
{
    const char* pszOld = std::getenv("KP_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::optional<std::string> old = pszOld ? std::optional<std::string>(pszOld) : std::nullopt;
    ::setenv("KP_DATA_HOME", m_dir.c_str(), 1);
    EXPECT_EQ(fs::path(static_cast<LPCTSTR>(CDedicationFile::DefaultPath())), m_path);
    WriteFile("*|1|11|From|the data folder|**");
    m_pCat->LoadDedications();
    // The checks above are EXPECTs, which carry on after a failure; an ASSERT there would return
    // early and leave the variable changed for later tests.
    if (old)
        ::setenv("KP_DATA_HOME", old->c_str(), 1);
    else
        ::unsetenv("KP_DATA_HOME");
    EXPECT_EQ(Name(11), "From");
}

TEST_F(CStarCatalogueDedicationsTest, DefaultPathIsNoneWithNoHomeFolder)
{
    // The download would write "staded.dat" at the root of the file system.
    struct Unset {
        // Holds the old values, with nullopt for a variable that was not set, so the destructor
        // can tell restoring from unsetting. It runs when the test ends, even by an exception.
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        Unset()
        {
            for (const char* name : {"HOME", "KP_DATA_HOME", "XDG_DATA_HOME"}) {
                const char* value = std::getenv(name);
                saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
                ::unsetenv(name);
            }
            DataPathsTestSeam::SetPasswordHome("");
        }
        ~Unset()
        {
            DataPathsTestSeam::SetPasswordHome(std::nullopt);
            for (const auto& [name, value] : saved)
                value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    } unset;
    EXPECT_EQ(CDedicationFile::DefaultPath(), "");
}

TEST_F(CStarCatalogueDedicationsTest, ReloadOnAWorkerThreadNeverShowsAHalfReplacedDedication)
{
    WriteFile("*|1|3|Alpha|alpha text|**");
    const fs::path other = m_dir / "other.dat";
    {
        std::string plain = "*|1|3|Beta|beta text|**";
        plain.resize(2048, '\0');
        const std::string bytes = CDedicationFile::Encipher(plain);
        std::ofstream(other, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Loaded before the worker starts, so the reader's first look already finds a full dedication.
    Load();
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
        for (int k = 0; k < 20; ++k)
            m_pCat->LoadDedicationsFrom(CString((k % 2 ? m_path : other).string()));
        bDone = true;
    });
    int nReads = 0, nTorn = 0;
    // The second condition makes sure of at least one read if the worker finishes first.
    while (!bDone || nReads == 0) {
        CString strName, strText;
        m_pCat->GetDedication(3, strName, strText);
        const bool bAlpha = strName == "Alpha" && strText == "alpha text";
        const bool bBeta = strName == "Beta" && strText == "beta text";
        // Anything but a matching pair counts as torn: "Beta" with "alpha text", but also the
        // default "<3>", so a reload must not let its reset to defaults be seen.
        nTorn += bAlpha || bBeta ? 0 : 1;
        ++nReads;
    }
    // Joined before any check that could leave the test, as destroying a thread that is still
    // joinable ends the program.
    worker.join();
    EXPECT_EQ(nTorn, 0);
    CString strName, strText;
    m_pCat->GetDedication(-1, strName, strText);
    EXPECT_TRUE(strName.IsEmpty() && strText.IsEmpty());
    m_pCat->GetDedication(11043, strName, strText);
    EXPECT_TRUE(strName.IsEmpty() && strText.IsEmpty());
}
