/*
 * Tries the file, exception and array classes, with real files in a temporary folder that the
 * fixture makes for each test and removes afterwards. A failed open is reported in two ways: Open
 * returns false and can fill in a CFileException, while the opening constructor throws one that
 * the catcher has to delete. The array and message tests need no folder.
 */
#include "platform/core/CFile.h"

#include "platform/core/CArray.h"
#include "platform/core/CStringArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

class CFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X's, so the pattern must be a writable array and
        // not a literal.
        char pattern[] = "/tmp/kp_cfile_XXXXXX";
        m_dir = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const char* name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

} // namespace

TEST_F(CFileTest, BinaryWriteReadSeek)
{
    const std::string path = Path("data.bin");
    {
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        // Holds values that a text mode could change or take for an end of file: 0x0A, 0x0D and
        // 0x1A.
        const unsigned char bytes[] = {0x00, 0x0A, 0x0D, 0xFF, 0x1A};
        f.Write(bytes, sizeof bytes);
        f.Close();
    }
    CFile f(path.c_str(), CFile::modeRead | CFile::typeBinary);
    EXPECT_EQ(f.GetLength(), 5u);
    unsigned char buf[16] = {};
    // A read beyond the end is short, 5 of the 16 bytes asked for, and the next one gives 0
    // without an exception.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(buf[2], 0x0D);
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    EXPECT_EQ(f.Seek(3, CFile::begin), 3);
    EXPECT_EQ(f.Read(buf, 1), 1u);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(f.GetFileName(), "data.bin");
}

TEST_F(CFileTest, FailedOpenIsAResultNotAnException)
{
    const std::string missing = Path("missing.dat");
    CFile f;
    CFileException error;
    EXPECT_FALSE(f.Open(missing.c_str(), CFile::modeRead | CFile::typeBinary, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    char message[256];
    EXPECT_TRUE(error.GetErrorMessage(message, sizeof message));
    EXPECT_EQ(std::string(message), missing + " was not found.");
    // A folder is refused too, although POSIX itself lets one be opened for reading.
    EXPECT_FALSE(f.Open(m_dir.c_str(), CFile::modeRead));
    EXPECT_FALSE(f.IsOpen());
    // A FIFO without a writer is refused at once, not waited on; so is a device.
    const std::string fifo = Path("fifo.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(f.Open(fifo.c_str(), CFile::modeRead | CFile::typeBinary, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(f.Open("/dev/zero", CFile::modeRead | CFile::typeBinary));
    EXPECT_FALSE(f.IsOpen());

    // The opening constructor throws a heap-made exception, as the framework does.
    bool caught = false;
    try {
        CFile thrower(missing.c_str(), CFile::modeRead);
    } catch (CException* e) {
        caught = e->IsKindOf(RUNTIME_CLASS(CFileException));
        // Caught by pointer, so the exception is not freed by leaving the handler; Delete does
        // that.
        e->Delete();
    }
    EXPECT_TRUE(caught);
}

TEST(CException, MessagesAreCutToTheBuffer)
{
    CMemoryException e;
    char small[4];
    EXPECT_TRUE(e.GetErrorMessage(small, sizeof small));
    // Four chars hold three letters and the terminating zero.
    EXPECT_STREQ(small, "Out");
    EXPECT_FALSE(CException(FALSE).GetErrorMessage(small, sizeof small));
}

TEST(CArray, GrowsAndIgnoresOutOfRangeAccess)
{
    CWordArray words;
    EXPECT_EQ(words.Add(600), 0);
    // Growing fills the gap with zeros: 600, 0, 0, 500.
    words.SetAtGrow(3, 500);
    EXPECT_EQ(words.GetSize(), 4);
    EXPECT_EQ(words[1], 0);
    // Outside the array a read gives 0 and a write is dropped; neither grows it.
    EXPECT_EQ(words.GetAt(99), 0);
    words.SetAt(99, 1);
    // Two sevens go in before index 1, giving 600, 7, 7, 0, 0, 500; without the first element five
    // remain.
    words.InsertAt(1, 7, 2);
    words.RemoveAt(0);
    EXPECT_EQ(words.GetSize(), 5);
    EXPECT_EQ(words[0], 7);
    EXPECT_EQ(words[4], 500);

    CStringArray names;
    names.Add("Empty");
    names.SetAtGrow(2, "Berlin");
    names.InsertAt(0, "Vienna");
    EXPECT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names[3], "Berlin");
    EXPECT_EQ(names.GetAt(-1), "");
    // The count is cut to the three elements that are there, which leaves "Vienna" alone at index
    // 0.
    names.RemoveAt(1, 10);
    EXPECT_EQ(names.GetUpperBound(), 0);
}
