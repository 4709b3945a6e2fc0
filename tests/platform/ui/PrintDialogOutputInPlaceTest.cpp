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
    struct Row {
        const char* name;
        Folder folder;
        qint64 nBytes;
        mode_t mode;
        bool bSmallCache; // the cache folder on a disk of 64 KiB (root only)
        bool bAppendOnly; // root only
        OutputVerdict verdict;
        OutputCause cause;
        bool bLoses;
    };
    const bool bRoot = ::geteuid() == 0;
    constexpr qint64 kLarge = qint64(65) * 1024 * 1024;
    const Row rows[] = {
        {"a folder that takes a page", Folder::Open, kLarge, 0600, true, false, OutputVerdict::Replace,
         OutputCause::None, false},
        {"written in place, kept in memory", Folder::Closed, 8, 0600, false, false, OutputVerdict::Replace,
         OutputCause::None, false},
        {"written in place, kept in the cache folder", Folder::Closed, kLarge, 0600, false, false,
         OutputVerdict::Replace, OutputCause::None, false},
        {"written in place, too large for memory and the cache's disk", Folder::Closed, kLarge, 0600, true, false,
         OutputVerdict::Replace, OutputCause::None, true},
        {"written in place, unreadable (not root)", Folder::Closed, 8, 0200, false, false, OutputVerdict::Replace,
         OutputCause::None, true},
        {"append-only", Folder::Open, 8, 0600, false, true, OutputVerdict::Refused, OutputCause::AppendOnly, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if ((row.bSmallCache || row.bAppendOnly) != bRoot && (row.bSmallCache || row.bAppendOnly)) {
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
        if (row.bSmallCache) {
            pDisk = std::make_unique<CSmallDisk>(cache);
            ASSERT_TRUE(pDisk->mounted);
        }
        ::setenv("XDG_CACHE_HOME", Native(cache).c_str(), 1);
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
        if (bRoot)
            SetImmutable(folder, false);
        ::chmod(Native(folder).c_str(), 0700);
        if (row.bAppendOnly)
            SetFileFlag(path, FS_APPEND_FL, false);
        ::unsetenv("XDG_CACHE_HOME");

        EXPECT_EQ(static_cast<int>(check.m_verdict), static_cast<int>(row.verdict));
        EXPECT_EQ(static_cast<int>(check.m_cause), static_cast<int>(row.cause));
        EXPECT_EQ(check.m_bLosesOldOnFailure, row.bLoses);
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
