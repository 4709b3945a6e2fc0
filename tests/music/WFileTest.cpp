/*
 * Takes the file class through opening, reading, seeking, writing and closing on real files in a
 * temporary folder, with the results at the edges: refused opens, a read at the end, a bad seek
 * and a write to a file opened for reading. One object serves the opens that must fail, the second
 * reads a known file, and the third creates a file that ReadBytes checks afterwards.
 */
#include <gtest/gtest.h>

#include "Mp3TestFiles.h"
#include "music/WFile.h"

#include <sys/stat.h>

TEST(WFileTest, OpenReadSeekWriteClose)
{
    CTempFolder folder;
    const std::string path = folder.Path("data.bin");
    WriteBytes(path, Text("0123456789"));

    WFile missing;
    EXPECT_EQ(missing.Open(folder.Path("missing").c_str(), WFile::kGenericRead, WFile::kShareRead,
                           WFile::kOpenExisting),
              0);
    EXPECT_FALSE(missing.IsOpen());
    // An empty name leaves the path of the folder itself, which must not open as a file.
    EXPECT_EQ(missing.Open(folder.Path("").c_str(), WFile::kGenericRead, WFile::kShareRead, WFile::kOpenExisting), 0);
    // A FIFO without a writer is refused at once, not waited on.
    ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0600), 0);
    EXPECT_EQ(missing.Open(folder.Path("fifo").c_str(), WFile::kGenericRead, WFile::kShareRead, WFile::kOpenExisting),
              0);
    EXPECT_EQ(missing.Close(), 0);

    WFile file;
    ASSERT_EQ(file.Open(path.c_str(), WFile::kGenericRead, WFile::kShareRead, WFile::kOpenExisting), 1);
    EXPECT_EQ(file.GetSize(), 10u);
    char buffer[8] = {};
    // An 8-byte read can't return 99, so a count that Read left untouched would show.
    DWORD read = 99;
    // Three back from the end of 10 bytes is position 7.
    EXPECT_EQ(file.Seek(-3, WFile::kFileEnd), 1);
    EXPECT_EQ(file.Read(buffer, 8, &read), 1); // at the end: success with fewer bytes
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.Read(buffer, 8, &read), 1);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(file.Seek(2, WFile::kFileBegin), 1);
    // From 2 another 2 forward is position 4, where "45" begins.
    EXPECT_EQ(file.Seek(2, WFile::kFileCurrent), 1);
    EXPECT_EQ(file.Read(buffer, 2, &read), 1);
    EXPECT_EQ(std::string(buffer, 2), "45");
    EXPECT_EQ(file.Seek(-1, WFile::kFileBegin), 0);
    EXPECT_EQ(file.Seek(0, 7), 0);
    DWORD written = 99;
    EXPECT_EQ(file.Write("x", 1, &written), 0); // opened for reading only
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.Read(buffer, 1, &read), 0);

    WFile out;
    ASSERT_EQ(out.Open(folder.Path("new.bin").c_str(), WFile::kGenericWrite, 0, WFile::kCreateAlways), 1);
    EXPECT_EQ(out.Write("abc", 3, &written), 1);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(out.Close(), 1);
    EXPECT_EQ(ReadBytes(folder.Path("new.bin")), Text("abc"));
}
