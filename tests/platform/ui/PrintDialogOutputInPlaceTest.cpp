// What the print dialog tells before a regular file is replaced: an append-only file is refused
// with its own cause; a file the print can only write in place is asked about with a warning only
// where its old content cannot be kept aside meanwhile. The folder and the name are held for the
// print, which then needs no path looked up again.

#include "platform/ui/CPrintDialogOutput.h"
#include "tests/common/SmallDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

TEST(PrintDialogOutputTest, AFileWrittenInPlaceIsToldWhereItsOldContentCannotBeKept)
{
    enum class Folder { Open, Closed };
    // The cache folder: made at need, on a disk of 64 KiB (root only), in a folder that takes no new
    // one, another user's (root only).
    enum class Cache { Plain, Small, CannotBeMade, AnotherUsers };
    struct Row {
        const char* name;
        Folder folder;
        qint64 nBytes;
        mode_t mode;
        Cache cache;
        bool bAppendOnly; // root only
        OutputVerdict verdict;
        OutputCause cause;
        bool bLoses;
    };
    const bool bRoot = ::geteuid() == 0;
    constexpr qint64 kLarge = qint64(65) * 1024 * 1024;
    const Row rows[] = {
        {"a folder that takes a page", Folder::Open, kLarge, 0600, Cache::Small, false, OutputVerdict::Replace,
         OutputCause::None, false},
        {"written in place, kept (small)", Folder::Closed, 8, 0600, Cache::Plain, false, OutputVerdict::Replace,
         OutputCause::None, false},
        {"written in place, kept (large)", Folder::Closed, kLarge, 0600, Cache::Plain, false,
         OutputVerdict::Replace, OutputCause::None, false},
        {"written in place, too large for the cache's disk", Folder::Closed, kLarge, 0600, Cache::Small, false,
         OutputVerdict::Replace, OutputCause::None, true},
        {"written in place, the cache folder cannot be made", Folder::Closed, 8, 0600, Cache::CannotBeMade, false,
         OutputVerdict::Replace, OutputCause::None, true},
        {"written in place, the cache folder is another user's", Folder::Closed, 8, 0600, Cache::AnotherUsers, false,
         OutputVerdict::Replace, OutputCause::None, true},
        {"written in place, unreadable (not root)", Folder::Closed, 8, 0200, Cache::Plain, false,
         OutputVerdict::Replace, OutputCause::None, true},
        {"append-only", Folder::Open, 8, 0600, Cache::Plain, true, OutputVerdict::Refused, OutputCause::AppendOnly,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool bRootOnly = row.cache == Cache::Small || row.cache == Cache::AnotherUsers || row.bAppendOnly;
        if (bRootOnly && !bRoot) {
            std::printf("[ SKIPPED ROW ] %s: root only\n", row.name);
            continue;
        }
        if (row.mode == 0200 && bRoot) {
            std::printf("[ SKIPPED ROW ] %s: root reads any file\n", row.name);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("folder"));
        const QString cache = dir.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QDir().mkdir(folder) && QDir().mkdir(cache));
        std::unique_ptr<CSmallDisk> pDisk;
        if (row.cache == Cache::Small) {
            pDisk = std::make_unique<CSmallDisk>(cache);
            ASSERT_TRUE(pDisk->mounted);
        }
        const QString cacheHome = row.cache == Cache::CannotBeMade ? cache + "/home" : cache;
        if (row.cache == Cache::CannotBeMade) {
            ASSERT_TRUE(bRoot ? SetImmutable(cache, true) : ::chmod(Native(cache).c_str(), 0500) == 0);
        }
        if (row.cache == Cache::AnotherUsers) {
            ASSERT_TRUE(QDir().mkdir(cache + "/kovraplanetarium"));
            ASSERT_EQ(::chown(Native(cache + "/kovraplanetarium").c_str(), 4321, 4321), 0);
        }
        ::setenv("XDG_STATE_HOME", Native(cacheHome).c_str(), 1);
        const QString path = folder + QStringLiteral("/page.pdf");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(row.nBytes));
        }
        ASSERT_EQ(::chmod(Native(path).c_str(), row.mode), 0);
        if (row.bAppendOnly) {
            ASSERT_TRUE(SetFileFlag(path, FS_APPEND_FL, true));
        }
        if (row.folder == Folder::Closed) {
            ASSERT_TRUE(bRoot ? SetImmutable(folder, true) : ::chmod(Native(folder).c_str(), 0500) == 0);
        }
        const COutputCheck check = CheckPrintOutput(Native(path));
        if (bRoot) {
            SetImmutable(folder, false);
            SetImmutable(cache, false);
        }
        ::chmod(Native(cache).c_str(), 0700);
        ::chmod(Native(folder).c_str(), 0700);
        if (row.bAppendOnly)
            SetFileFlag(path, FS_APPEND_FL, false);
        ::unsetenv("XDG_STATE_HOME");

        EXPECT_EQ(static_cast<int>(check.m_verdict), static_cast<int>(row.verdict));
        EXPECT_EQ(static_cast<int>(check.m_cause), static_cast<int>(row.cause));
        EXPECT_EQ(check.m_bLosesOldOnFailure, row.bLoses);
        // The forecast gives back the room it took.
        EXPECT_EQ(QDir(cache + "/kovraplanetarium").entryList(QDir::Files | QDir::Hidden), QStringList());
        if (row.verdict == OutputVerdict::Replace) {
            // The folder and the name are held: the print reaches the file through them.
            ASSERT_TRUE(check.m_pFolder != nullptr);
            EXPECT_EQ(check.m_strLeaf, "page.pdf");
            struct stat named {};
            struct stat kept {};
            EXPECT_EQ(::fstatat(check.m_pFolder->Get(), check.m_strLeaf.c_str(), &named, AT_SYMLINK_NOFOLLOW), 0);
            EXPECT_EQ(::fstat(check.m_pKept->Get(), &kept), 0);
            EXPECT_EQ(named.st_ino, kept.st_ino);
        }
    }
}
