// A file written in place (here: in a folder that takes no new file) never loses its old content:
// the page is made first and the old content copied, flushed, before the file is written over; a
// print killed at any step is mended afterwards, where the file still holds what the print left.
// Where the old content cannot be kept the print fails and leaves the file, unless the user agreed.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "tests/common/SmallDisk.h"
#include "tests/platform/gdi/PrintInPlaceFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace inplace;


// Prints are run into a folder that refuses new files, so the page has to go over the existing
// one, and are then killed, stopped, refused or blocked. The tests judge by what is left on disk:
// the bytes at the path, the inode and mode, and the entries of the state folder that holds the
// kept copies. The state folder is in place before the print, the folder stays closed while it
// runs, and mending comes afterwards, either as a call of its own or as part of the next print. A
// kept copy has to be read before it is reported as told, since that lets it go once the file is
// mended.
TEST(CDCPrintInPlaceTest, AKilledPrintWrittenInPlaceGetsItsOldContentBack)
{
    // The first two values choose who mends, a direct call or a second print. The third also calls
    // the mending directly, but on a file altered after the kill, where it has to hold back.
    enum class Mended { AtStart, ByTheNextPrint, NotTheFileChanged };
    struct Case {
        const char* step; // where the print is killed
        Mended mended;
        bool bNewStays; // the page was written whole: nothing was lost
    };
    // "old kept" and "written" are the two edges: at the first the file still has its old bytes,
    // at the second it has the whole page. Neither needs a put back, so neither is reported.
    const Case cases[] = {
        {"old kept", Mended::AtStart, false},          {"emptied", Mended::AtStart, false},
        {"part written", Mended::AtStart, false},      {"written", Mended::AtStart, true},
        {"emptied", Mended::ByTheNextPrint, false},    {"part written", Mended::ByTheNextPrint, false},
        {"part written", Mended::NotTheFileChanged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.mended == Mended::AtStart          ? ", mended at the start"
                                            : c.mended == Mended::ByTheNextPrint ? ", mended by the next print"
                                                                                 : ", the file changed since"));
        // 204800 bytes, with the first three replaced by "old" at the same length, so the 20-byte
        // excerpt in the failure message further down shows at once whether the old content is
        // there.
        QByteArray old(200 * 1024, 'o');
        old.replace(0, 3, "old");
        const CPageFile page(old);
        ASSERT_TRUE(page.ok);
        const QString& folder = page.folder;
        const QString& path = page.path;
        {
            // The mending below runs inside this scope too, so the old content has to return by
            // writing over the file, not by way of a new one beside it.
            const CClosedFolder closed(folder);
            ASSERT_TRUE(closed.ok);
            ASSERT_TRUE(KillAtStep(c.step, [&] { Print(path); })) << "the print never reached the step";
            // At these two steps the file should hold neither the old content nor a whole page. An
            // empty file passes the check. Without it, a kill that did no damage would let the row
            // succeed for nothing.
            if (std::strcmp(c.step, "emptied") == 0 || std::strcmp(c.step, "part written") == 0) {
                const QByteArray left = ReadAll(path);
                EXPECT_TRUE(left != old && !IsWholePdf(left)) << "the kill came too late to show anything";
            }
            if (c.mended == Mended::NotTheFileChanged)
                WriteFile(path, "the user's own page");
            std::vector<KpKeptCopy> left;
            // The second print is stopped on purpose: a whole one would leave its own page at the
            // path and hide whether the old content had come back. The list stays empty on this
            // branch, which the size check below relies on.
            if (c.mended == Mended::ByTheNextPrint)
                EXPECT_FALSE(Print(path, End::Stopped).bOk);
            else
                left = ::MendStoppedPrints();
            // The start tells of old content it put back; the next print, about to write over
            // the file, does not.
            const bool bPutBack = c.mended == Mended::AtStart &&
                                  (std::strcmp(c.step, "emptied") == 0 || std::strcmp(c.step, "part written") == 0);
            if (c.mended == Mended::NotTheFileChanged) {
                // One entry is required before it is indexed. The row ends here because its copy
                // is meant to stay, so the later check for an empty state folder does not apply.
                ASSERT_EQ(left.size(), 1u);
                EXPECT_EQ(left[0].strFile, Native(path));
                EXPECT_EQ(ReadAll(QString::fromStdString(left[0].strCopy)), old) << "the copy holds the old content";
                EXPECT_EQ(ReadAll(path), "the user's own page") << "a file changed since is never written over";
                continue;
            }
            // Killed at "emptied" and mended at the start gives 1 entry; the same kill mended by
            // the next print gives 0, and so does "old kept" mended at the start.
            ASSERT_EQ(left.size(), bPutBack ? 1u : 0u);
            if (bPutBack) {
                EXPECT_EQ(left[0].why, KpKeptWhy::PutBack);
                EXPECT_EQ(ReadAll(QString::fromStdString(left[0].strCopy)), old) << "kept until the user was told";
                ::ForgetToldKeptCopies(left);
            }
        }
        const QByteArray now = ReadAll(path);
        EXPECT_TRUE(c.bNewStays ? IsWholePdf(now) : now == old) << now.left(20).constData();
        EXPECT_EQ(StateEntries(page.cache.path()), QStringList()) << "the copies go once mended";
        // Mending a second time finds nothing: no record survives that could write the old content
        // over a later page.
        EXPECT_TRUE(::MendStoppedPrints().empty());
    }
}

// Each row spoils the place where the old content would be kept, or has the user agree to its
// loss, and then compares the forecast, the print's result and the file.
TEST(CDCPrintInPlaceTest, APrintThatCannotKeepTheOldContentLeavesTheFileUnlessTheUserAgreed)
{
    enum class Cache { InReadOnlyFolder, OpenToOthers, AnotherUsers, InMemory };
    struct Case {
        const char* name;
        Cache cache;
        bool bAgreed; // told before Yes that the old content is lost if the print fails
        End end;
        bool bRootOnly = false;
    };
    const Case cases[] = {
        {"the state folder cannot be made", Cache::InReadOnlyFolder, false, End::Whole},
        {"the state folder is open to others", Cache::OpenToOthers, false, End::Whole},
        {"the state folder is another user's", Cache::AnotherUsers, false, End::Whole, true},
        {"the state folder is in memory", Cache::InMemory, false, End::Whole},
        {"agreed, whole", Cache::InReadOnlyFolder, true, End::Whole},
        {"agreed, stopped", Cache::InReadOnlyFolder, true, End::Stopped},
    };
    // Root is not held back by permission bits, so this decides both which rows can run and how a
    // folder is made read-only.
    const bool bRoot = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bRootOnly && !bRoot) {
            std::printf("[ SKIPPED ROW ] %s: root only\n", c.name);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("closed"));
        const QString cacheParent = dir.filePath(QStringLiteral("home"));
        const QString cache = cacheParent + QStringLiteral("/cache");
        ASSERT_TRUE(QDir().mkdir(folder) && QDir().mkpath(cache));
        // Memory that every user may have: the system's shared memory folder.
        QTemporaryDir memory(QStringLiteral("/dev/shm/kp-state-XXXXXX"));
        // The in-memory row points the state at the shared memory folder; the others use the cache
        // folder under "home", apart from the closed folder so that closing one does not touch the
        // other.
        const QString state = c.cache == Cache::InMemory ? memory.path() : cache;
        ASSERT_TRUE(c.cache != Cache::InMemory || memory.isValid());
        const QString path = folder + QStringLiteral("/page.pdf");
        const QByteArray old(8, 'o');
        WriteFile(path, old);
        const std::string kovraCache = Native(cache) + "/kovraplanetarium";
        switch (c.cache) {
        case Cache::InReadOnlyFolder:
            // The cache folder has to go first: once its parent is read-only it could not be
            // removed. The print then finds no state folder and cannot make one. Root needs the
            // immutable flag for this, where mode 0500 is enough for other users.
            ASSERT_TRUE(QDir(cache).removeRecursively());
            ASSERT_TRUE(bRoot ? SetImmutable(cacheParent, true) : ::chmod(Native(cacheParent).c_str(), 0500) == 0);
            break;
        case Cache::OpenToOthers: ASSERT_EQ(::mkdir(kovraCache.c_str(), 0777) | ::chmod(kovraCache.c_str(), 0777), 0); break;
        case Cache::AnotherUsers: ASSERT_EQ(::mkdir(kovraCache.c_str(), 0700) | ::chown(kovraCache.c_str(), 4321, 4321), 0); break;
        case Cache::InMemory: break;
        }
        const CStateHome stateHome(state);
        Printed printed;
        DWORD dwWay = 0;
        {
            const CClosedFolder closed(folder);
            ASSERT_TRUE(closed.ok);
            // The dialog's forecast, by the print's own rule.
            const int kept = ::open(Native(path).c_str(), O_PATH | O_CLOEXEC);
            // O_PATH handles name the file and its folder without opening them for reading or
            // writing. The forecast is asked inside the closed scope, so it meets the same
            // conditions as the print that follows.
            const int held = ::open(Native(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            dwWay = ::PrintOutputReplaceWay(kept, held, "page.pdf", ULONGLONG(old.size()));
            ::close(kept);
            ::close(held);
            printed = Print(path, c.end, c.bAgreed);
        }
        // Undone before the temporary folder is removed at the end of the row, which could not
        // empty a parent that is still immutable or read-only.
        if (bRoot)
            SetImmutable(cacheParent, false);
        ::chmod(Native(cacheParent).c_str(), 0700);

        // The same answer is expected in the agreed rows: the forecast is not told of the
        // agreement, which changes what the print does and not what is at stake.
        EXPECT_EQ(dwWay, PRINT_REPLACE_LOSES_OLD) << "the forecast tells what the print does";
        const QByteArray now = ReadAll(path);
        EXPECT_TRUE(QFile::exists(path)) << "a print written in place never removes the name";
        if (!c.bAgreed) {
            EXPECT_FALSE(printed.bOk);
            // State in memory has an error of its own, so it can be told apart from a state folder
            // that cannot be made or used.
            EXPECT_EQ(printed.dwError, DWORD(c.cache == Cache::InMemory ? ERROR_OLD_CONTENT_IN_MEMORY
                                                                        : ERROR_OLD_CONTENT_NOT_KEPT));
            EXPECT_EQ(now, old) << "the file is left as it was";
        } else {
            EXPECT_EQ(printed.bOk, c.end == End::Whole);
            // For the agreed print that was stopped, the bytes are left unchecked, since the old
            // content may be lost; that the name still exists was checked above.
            if (c.end == End::Whole) {
                EXPECT_TRUE(IsWholePdf(now));
            }
        }
    }
}

// Linux drops the setuid and setgid bits when a process without CAP_FSETID writes to a file, and
// drops a file capability on writing, so the print has to put them back after its last write.
TEST(CDCPrintInPlaceTest, WhatTheWritingDropsIsSetAgain)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool bCapability; // root only
    };
    // 06750 is setuid (04000) and setgid (02000) on top of 0750. The second row has plain 0750, so
    // it tests the capability alone.
    const Case cases[] = {
        {"setuid and setgid", 06750, false},
        {"a capability (root only)", 0750, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bCapability && ::geteuid() != 0) {
            std::printf("[ SKIPPED ROW ] %s: only root may set a capability\n", c.name);
            continue;
        }
        const CPageFile page("old page");
        ASSERT_TRUE(page.ok);
        const QString& folder = page.folder;
        const QString& path = page.path;
        ASSERT_EQ(::chmod(Native(path).c_str(), c.mode), 0);
        // A capability in the system's form (revision 2, effective): CAP_NET_RAW permitted.
        const std::uint32_t capability[5] = {0x02000001u, 1u << 13, 0, 0, 0};
        if (c.bCapability) {
            ASSERT_EQ(::setxattr(Native(path).c_str(), "security.capability", capability, sizeof capability, 0), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(Native(path).c_str(), &before), 0);
        {
            const CClosedFolder closed(folder);
            ASSERT_TRUE(closed.ok);
            EXPECT_TRUE(Print(path).bOk);
        }
        struct stat after {};
        ASSERT_EQ(::stat(Native(path).c_str(), &after), 0);
        // A page made beside the file and renamed over it would have another inode number, so an
        // equal one shows that the file itself was written.
        EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
        EXPECT_TRUE(IsWholePdf(ReadAll(path)));
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        if (c.bCapability) {
            std::uint32_t now[5] = {};
            // The call returns the attribute's length, 20 bytes for five 32-bit words, so a
            // shorter form fails here before the bytes are compared.
            EXPECT_EQ(::getxattr(Native(path).c_str(), "security.capability", now, sizeof now), ssize_t(sizeof now));
            EXPECT_EQ(std::memcmp(now, capability, sizeof now), 0);
        }
    }
}

TEST(CDCPrintInPlaceTest, AnotherUsersFileIsWrittenInPlace)
{
    // Root's file that anyone may write, in a folder anyone may add to, printed by another user:
    // a page beside it could not take its owner.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make another user's file for this user";
    // Where the other user can reach (the tests' own temporary folder is root's alone).
    QTemporaryDir dir(QStringLiteral("/tmp/kp-print-in-place-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    // QTemporaryDir makes its folder for the owner alone; without this the child could not reach
    // the page once it stops being root.
    ASSERT_EQ(::chmod(Native(dir.path()).c_str(), 0777), 0);
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    WriteFile(path, "root's page");
    ASSERT_EQ(::chmod(Native(path).c_str(), 0666), 0);
    ASSERT_TRUE(QDir().mkdir(cache));
    // The state folder must belong to the printing user, because one owned by somebody else is
    // refused and the print would then fail for that reason.
    ASSERT_EQ(::chown(Native(cache).c_str(), 65534, 65534), 0);
    struct stat before {};
    ASSERT_EQ(::stat(Native(path).c_str(), &before), 0);
    // The switch of user cannot be undone, so it happens in a child. Groups go before the user id,
    // as changing them needs the rights that setuid gives up. The child leaves through _exit,
    // which skips the destructors that would remove the folder the parent still reads.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const CStateHome stateHome(cache);
        // Dumpable again, as a process started by that user is: its own /proc entries are its own.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 ||
            ::prctl(PR_SET_DUMPABLE, 1) != 0)
            ::_exit(1);
        const Printed whole = Print(path);
        // The stopped print starts from the page the first one wrote and has to put it back, which
        // is why the parent can expect a whole PDF at the end.
        const Printed stopped = Print(path, End::Stopped);
        if (!whole.bOk || stopped.dwError != ERROR_CANCELLED)
            std::fprintf(stderr, "printed: %d, error %u; stopped: error %u\n", whole.bOk, unsigned(whole.dwError),
                         unsigned(stopped.dwError));
        ::_exit(whole.bOk && stopped.dwError == ERROR_CANCELLED ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the print as another user failed";
    struct stat after {};
    ASSERT_EQ(::stat(Native(path).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_TRUE(IsWholePdf(ReadAll(path)));
}

TEST(CDCPrintInPlaceTest, APutBackThatFailsTellsWhereTheOldContentIs)
{
    // The file is made unchangeable just after it is emptied: neither the page nor the old content
    // can go in.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a file unchangeable";
    const CPageFile page("old page");
    ASSERT_TRUE(page.ok);
    const QString& path = page.path;
    Printed printed;
    {
        const CClosedFolder closed(page.folder);
        ASSERT_TRUE(closed.ok);
        // The callback is told the name of each step and acts on "emptied" alone. By then the old
        // content has been copied, so the copy is the one place left that holds it.
        const Seam seam(KpPrintSwapSeam{false, {}, {}, [&](const char* pszStep) {
                                            if (std::strcmp(pszStep, "emptied") == 0)
                                                SetImmutable(path, true);
                                        }});
        printed = Print(path);
    }
    // Cleared before the mending below, which has to write to this file.
    SetImmutable(path, false);
    EXPECT_FALSE(printed.bOk);
    ASSERT_FALSE(printed.strKeptCopy.empty()) << "the user is told where the old content is";
    // The copy is read before the mending, which uses it up: the state folder is expected to be
    // empty afterwards.
    EXPECT_EQ(ReadAll(QString::fromStdString(printed.strKeptCopy)), "old page");
    EXPECT_EQ(MendAndRead(), kPutBack);
    EXPECT_EQ(ReadAll(path), "old page") << "put back by the next start";
    EXPECT_EQ(StateEntries(page.cache.path()), QStringList());
}
