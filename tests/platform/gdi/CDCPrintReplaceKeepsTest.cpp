// A replaced file keeps who may read and write it: owner, group, mode (setuid included), access
// list, extended attributes and flags, with the names exchanged in one step and on a file system
// that cannot exchange them. What cannot take a page is written in place, its old content put back
// when the print fails; leftovers of an earlier print go; the swap checks both names.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "tests/common/SmallDisk.h"
#include "tests/platform/gdi/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The bytes system calls take for a path. The string is a temporary at most calls here, so its
// c_str() holds only until the end of that call's statement.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Every extended attribute of a file, by name.
std::map<std::string, std::string> Attributes(const QString& path)
{
    // A file whose attributes cannot be listed gives an empty map, since n is then -1 and the loop
    // never starts.
    std::map<std::string, std::string> all;
    const std::string file = Native(path);
    // 64 KiB is Linux's own limit both for the list of names and for one value, so neither buffer
    // can be too small.
    std::string names(65536, '\0');
    const ssize_t n = ::listxattr(file.c_str(), names.data(), names.size());
    // The list holds the names one after another, each ended by a zero byte. For "user.a" and
    // "user.b" n is 14: at goes 0, 7, then 14, which ends the loop.
    for (std::size_t at = 0; n > 0 && at < std::size_t(n); at = names.find('\0', at) + 1) {
        std::string value(65536, '\0');
        const ssize_t size = ::getxattr(file.c_str(), names.c_str() + at, value.data(), value.size());
        // An attribute that is listed but cannot be read has size -1; it stays in the map with an
        // empty value.
        all[names.c_str() + at] = value.substr(0, std::size_t(std::max<ssize_t>(size, 0)));
    }
    return all;
}

// The inode flags that chattr sets, as one bit mask. It is 0 too where the file cannot be opened
// or its file system has no such flags.
int Flags(const QString& path)
{
    const int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0) {
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        ::close(fd);
    }
    return flags;
}

// An access list in the system's own form: the file's owner may read and write, user 4321 too,
// user 4322 nothing; the group reads; the mask lets named users and the group read and write.
bool SetAccessList(const QString& path)
{
    // Eight bytes with no padding, as the attribute's format lays its entries out; the array below
    // is copied into the value byte for byte.
    struct Entry {
        std::uint16_t tag;
        std::uint16_t perm;
        std::uint32_t id;
    };
    // The id of an entry that names no user or group of its own.
    constexpr std::uint32_t kUndefined = ~0u;
    // The kernel wants the entries in this order: owner, named users by rising id, group, mask,
    // others. With a list set, the mode's group bits show the mask and not the group's entry, so
    // the mode reads 0660 here though the group may only read.
    const Entry entries[] = {{0x01, 6, kUndefined}, {0x02, 6, 4321},       {0x02, 0, 4322},
                             {0x04, 4, kUndefined}, {0x10, 6, kUndefined}, {0x20, 0, kUndefined}};
    // Four bytes of version, then six entries of eight bytes: 52 in all.
    std::string value(4, '\0');
    value[0] = 2; // the format's version, little-endian
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return ::setxattr(Native(path).c_str(), "system.posix_acl_access", value.data(), value.size(), 0) == 0;
}

// Installs a seam for the length of a scope. The end sets an empty seam, not the one before, so
// two must not be nested. Declare it after the locals its callbacks capture, so that it goes
// before they do.
struct Seam {
    explicit Seam(KpPrintSwapSeam seam) { KpSetPrintSwapSeam(std::move(seam)); }
    ~Seam() { KpSetPrintSwapSeam({}); }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;
};

// How Print lets the page end: finished, with a limit on file size that the page runs into, or
// cancelled once drawn but before EndPage.
enum class End { Whole, DiskFull, Stopped };

// Prints a page of noise to path, ended as asked; whether the print says it is done.
bool Print(const QString& path, End end = End::Whole, DWORD* pError = nullptr)
{
    // When CreateDC fails, Print returns before pError is written, so a caller sets its own start
    // value.
    CDC dc;
    if (!dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr))
        return false;
    // Each step runs only if the one before it succeeded, and a failure anywhere leads to AbortDoc
    // below.
    bool bOk = dc.StartDoc("kept") > 0 && dc.StartPage() > 0;
    if (bOk)
        DrawNoise(dc);
    // Cancelled after the drawing and before EndPage, so the calls that finish the page meet a
    // print already stopped.
    if (end == End::Stopped)
        ::CancelDC(dc.m_hDC);
    if (end == End::DiskFull) {
        // The limit lives in this block alone: AbortDoc below, on which old content is put back,
        // runs without it.
        const FileSizeLimit limit(2000);
        bOk = bOk && dc.EndPage() > 0 && dc.EndDoc() > 0;
    } else {
        bOk = bOk && dc.EndPage() > 0 && dc.EndDoc() > 0;
    }
    // Asked before AbortDoc and DeleteDC, while the context still has its handle and the failure
    // is the last thing that happened to it.
    if (pError != nullptr)
        *pError = ::PrinterOutputError(dc.m_hDC);
    if (!bOk)
        dc.AbortDoc();
    dc.DeleteDC();
    return bOk;
}

// A page cut short has the start but lacks the end mark, so both are looked for. The end mark may
// stand anywhere, as a line end can follow it.
bool IsWholePdf(const QByteArray& bytes) { return bytes.startsWith("%PDF") && bytes.contains("%%EOF"); }

// Names only, without the folder, sorted by name. System adds what is neither a regular file nor a
// folder, such as a pipe; folders are left out.
QStringList Hidden(const QString& folder)
{
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Replaces what the file held. A failed ASSERT here returns from this helper only; the calling
// test is marked failed but goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

} // namespace

// Each row gives a fresh file one thing worth keeping, notes all that can be compared, prints over
// it and compares again. Both ways of swapping the names run every row, as each has its own steps
// at which something could get lost.
TEST(CDCPrintReplaceKeepsTest, AReplacedFileKeepsWhoMayReadAndWriteIt)
{
    struct Case {
        const char* name;
        std::function<bool(const QString&)> fnSet; // false: this file system or user cannot
    };
    const Case cases[] = {
        {"an access list with a mask and a denied user", SetAccessList},
        {"a user attribute",
         [](const QString& path) { return ::setxattr(Native(path).c_str(), "user.origin", "sky", 3, 0) == 0; }},
        {"setuid and setgid", [](const QString& path) { return ::chmod(Native(path).c_str(), 06750) == 0; }},
        {"the no-dump flag", [](const QString& path) { return SetFileFlag(path, FS_NODUMP_FL, true); }},
        {"a capability (root only)",
         [](const QString& path) {
             // Revision 2, effective: CAP_NET_RAW permitted.
             const std::uint32_t capability[5] = {0x02000001u, 1u << 13, 0, 0, 0};
             // Setting an attribute in the security namespace needs privilege, so without root the
             // row is skipped rather than failed.
             return ::geteuid() == 0 &&
                    ::setxattr(Native(path).c_str(), "security.capability", capability, sizeof capability, 0) == 0;
         }},
        {"another user's setuid and setgid file (root only)",
         [](const QString& path) {
             // The owner is changed first: chown clears the setuid and setgid bits of an
             // executable file, so the other order would leave the row without them.
             return ::geteuid() == 0 && ::chown(Native(path).c_str(), 4321, 4321) == 0 &&
                    ::chmod(Native(path).c_str(), 06750) == 0;
         }},
    };
    for (const bool bNoExchange : {false, true}) {
        // Only the first member is set: whether the print must do without exchanging names. The
        // seam stays for all rows of this pass.
        const Seam seam(KpPrintSwapSeam{bNoExchange, {}, {}, {}});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bNoExchange ? ", names not exchanged" : ""));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("page.pdf"));
            WriteFile(path, "old page");
            // An explicit mode makes the start the same under any umask; a row may change it
            // further.
            ASSERT_EQ(::chmod(Native(path).c_str(), 0640), 0);
            if (!c.fnSet(path)) {
                std::printf("[ SKIPPED ROW ] %s: not possible here\n", c.name);
                continue;
            }
            // Noted after the row's own change and before the print, so the comparison covers the
            // change along with everything the file had anyway.
            struct stat before {};
            ASSERT_EQ(::stat(Native(path).c_str(), &before), 0);
            const auto attributes = Attributes(path);
            const int flags = Flags(path);

            EXPECT_TRUE(Print(path));
            EXPECT_TRUE(IsWholePdf(ReadAll(path)));
            struct stat after {};
            ASSERT_EQ(::stat(Native(path).c_str(), &after), 0);
            // The old file still has its name while the page is made, so the two cannot share an
            // inode number. An equal number means that the old file was written over, in which
            // case keeping its attributes would prove nothing.
            EXPECT_NE(after.st_ino, before.st_ino) << "written in place, though a page could keep it all";
            // 07777 drops the file type and keeps the permissions with setuid, setgid and the
            // sticky bit.
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(Attributes(path), attributes);
            EXPECT_EQ(Flags(path), flags);
            EXPECT_EQ(Hidden(dir.path()), QStringList());
        }
    }
}

// The file lies in a folder that takes no new names, so no page can be made beside it and the
// print has to write over the file itself. Only the whole print may change the content; the failed
// ones must end with the old bytes, and none may leave a copy behind.
TEST(CDCPrintReplaceKeepsTest, AFileWrittenInPlaceGetsItsOldContentBackWhenThePrintFails)
{
    struct Case {
        const char* name;
        End end;
        qsizetype nOldBytes; // more than the memory keeps: kept in the cache folder
    };
    const Case cases[] = {
        {"whole", End::Whole, 8},
        {"the disk fills up", End::DiskFull, 8},
        {"stopped", End::Stopped, 8},
        {"stopped, old content larger than memory keeps", End::Stopped, qsizetype(65) * 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir cache;
        ASSERT_TRUE(dir.isValid() && cache.isValid());
        // This folder serves as the state folder, where the copies of old content go, whatever the
        // variable is called. A fresh one for each row lets the last check expect it empty.
        const QByteArray cacheHome = QFile::encodeName(cache.path());
        ::setenv("XDG_STATE_HOME", cacheHome.constData(), 1);
        // A folder of its own is closed, so the temporary folder around it stays writable.
        const QString folder = dir.filePath(QStringLiteral("closed"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/page.pdf");
        // Filled with one letter and marked at the start: the 8 byte rows hold "oldooooo". The
        // large row is 68157440 bytes.
        QByteArray old(c.nOldBytes, 'o');
        old.replace(0, 3, "old");
        WriteFile(path, old);
        // The folder takes no new file: closed to this user, or made immutable for root.
        const bool bRoot = ::geteuid() == 0;
        // Permission bits do not hold root back, hence the immutable flag there. For others 0500
        // still lets the file be reached and written, but no name be added or removed.
        ASSERT_TRUE(bRoot ? SetImmutable(folder, true) : ::chmod(Native(folder).c_str(), 0500) == 0);
        DWORD error = 0;
        const bool bOk = Print(path, c.end, &error);
        // Opened again before the checks: the temporary folder could not be removed at the end of
        // the row while its inner folder is closed.
        if (bRoot)
            SetImmutable(folder, false);
        ::chmod(Native(folder).c_str(), 0700);
        ::unsetenv("XDG_STATE_HOME");

        EXPECT_EQ(bOk, c.end == End::Whole);
        const QByteArray now = ReadAll(path);
        // The old content is compared byte for byte, so a tail of the page left behind or a file
        // cut too short fails as well.
        EXPECT_TRUE(c.end == End::Whole ? IsWholePdf(now) : now == old) << now.left(20).constData();
        if (c.end == End::DiskFull) {
            EXPECT_EQ(error, DWORD(ERROR_DISK_FULL));
        }
        // A folder that was never made lists as empty too, so this holds for rows that needed no
        // copy on disk.
        const QDir cacheFolder(cache.path() + QStringLiteral("/kovraplanetarium"));
        EXPECT_EQ(cacheFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << "the cache folder keeps nothing";
    }
}

// Files for which putting a new file at the name is wrong, impossible or easily misjudged. The
// print must either reach the file itself or refuse with the cause the row names, leaving the old
// content.
TEST(CDCPrintReplaceKeepsTest, FilesThatCannotBeSwappedAreWrittenOrRefusedForTheirTrueCause)
{
    enum class Kind { Plain, HardLinked, Bound, AppendOnly };
    struct Case {
        const char* name;
        const char* leaf;
        Kind kind;   // a file bound over it, or made append-only: root only
        DWORD error; // 0: printed, written in place for a bound file
    };
    // Linux adds " (deleted)" to the /proc/self/fd link of a removed file, so the first row's name
    // makes a living file look like a removed one.
    const Case cases[] = {
        {"a name ending in \" (deleted)\"", "page.pdf (deleted)", Kind::Plain, 0},
        {"a file with another name (a hard link)", "page.pdf", Kind::HardLinked, 0},
        {"a file with another bound over it", "resolv.conf", Kind::Bound, 0},
        {"an append-only file", "log.pdf", Kind::AppendOnly, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.kind == Kind::Bound || c.kind == Kind::AppendOnly) && ::geteuid() != 0) {
            std::printf("[ SKIPPED ROW ] %s: only root may bind a file or make it append-only\n", c.name);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QString::fromUtf8(c.leaf));
        // Has two uses: the file mounted over path, or the second name of the same file in the
        // hard link row.
        const QString bound = dir.filePath(QStringLiteral("bound"));
        WriteFile(path, "old page");
        if (c.kind == Kind::Bound) {
            WriteFile(bound, "bound page");
            // From here on path shows "bound page", and no rename can replace it, since a mount
            // point is busy.
            ASSERT_EQ(::mount(Native(bound).c_str(), Native(path).c_str(), nullptr, MS_BIND, nullptr), 0);
        }
        if (c.kind == Kind::AppendOnly) {
            ASSERT_TRUE(SetFileFlag(path, FS_APPEND_FL, true));
        }
        if (c.kind == Kind::HardLinked) {
            // A new file put at path would leave this second name with the old page, so the two
            // names would part.
            ASSERT_EQ(::link(Native(path).c_str(), Native(bound).c_str()), 0);
        }
        DWORD error = 0;
        const bool bPrinted = Print(path, End::Whole, &error);
        // Read while the mount is still there; once it is gone, path shows the untouched file
        // beneath it.
        const QByteArray now = ReadAll(path);
        if (c.kind == Kind::Bound)
            ::umount2(Native(path).c_str(), MNT_DETACH);
        // An append-only file cannot be deleted, so the flag has to go before the temporary folder
        // does.
        if (c.kind == Kind::AppendOnly)
            SetFileFlag(path, FS_APPEND_FL, false);
        EXPECT_EQ(bPrinted, c.error == 0);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(c.error == 0 ? IsWholePdf(now) : now == "old page") << now.left(20).constData();
        if (c.kind == Kind::Bound || c.kind == Kind::HardLinked) {
            EXPECT_TRUE(IsWholePdf(ReadAll(bound))) << "the file itself is the one written, under every name";
        }
        EXPECT_EQ(Hidden(dir.path()), QStringList());
    }
}

// The seam's callback moves another file onto the hidden page's name at the last moment. A swap
// that trusted the name would put that stranger's content at path; the print must notice, fail
// with ERROR_FILE_INVALID and leave the old page there.
TEST(CDCPrintReplaceKeepsTest, TheSwapChecksBothNames)
{
    for (const bool bNoExchange : {false, true}) {
        SCOPED_TRACE(bNoExchange ? "names not exchanged" : "names exchanged");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        // In the same folder, as a rename works only within one file system. If the rename failed,
        // the print would succeed and the test would show it.
        const QString other = dir.filePath(QStringLiteral("other"));
        WriteFile(path, "old page");
        WriteFile(other, "another program's page");
        // Just before the swap another file takes the hidden page's name.
        const Seam seam(KpPrintSwapSeam{bNoExchange, [&](int folder, const char* pszHidden) {
                                            ::renameat(AT_FDCWD, Native(other).c_str(), folder, pszHidden);
                                        }, {}, {}});
        DWORD error = 0;
        EXPECT_FALSE(Print(path, End::Whole, &error));
        EXPECT_EQ(error, DWORD(ERROR_FILE_INVALID));
        EXPECT_EQ(ReadAll(path), "old page");
    }
}

// A leftover goes only if it has this file's stem followed by digits alone, is a regular file of
// this user and is not locked. Of the files made here only the one ending in 1234 meets all of
// that; each of the others breaks one condition.
TEST(CDCPrintReplaceKeepsTest, ALaterPrintRemovesOnlyItsOwnLeftovers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    WriteFile(path, "old page");
    const QString stem = dir.filePath(QStringLiteral(".page.pdf.kovraplanetarium-printing-"));
    WriteFile(stem + "1234", "a killed print's page");
    WriteFile(stem + "12x", "the user's own file");
    WriteFile(dir.filePath(QStringLiteral(".other.pdf.kovraplanetarium-printing-1")), "another name's page");
    // A symbolic link to the file itself, with a proper number: it must be neither followed nor
    // removed.
    ASSERT_TRUE(QFile::link(path, stem + "77"));
    ASSERT_EQ(::mkfifo(Native(stem + "88").c_str(), 0600), 0);
    const bool bRoot = ::geteuid() == 0;
    if (bRoot) {
        WriteFile(stem + "4321", "another user's file");
        ASSERT_EQ(::chown(Native(stem + "4321").c_str(), 4321, 4321), 0);
    }
    WriteFile(stem + "5678", "a page another print writes now");
    // A flock belongs to the open file and not to the process, so this lock stops the print even
    // though both run in one process.
    const int held = ::open(Native(stem + "5678").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_TRUE(Print(path));
    ::close(held);
    QStringList left{".other.pdf.kovraplanetarium-printing-1", ".page.pdf.kovraplanetarium-printing-12x",
                     ".page.pdf.kovraplanetarium-printing-5678", ".page.pdf.kovraplanetarium-printing-77",
                     ".page.pdf.kovraplanetarium-printing-88"};
    // The listing comes sorted by name, so the place matters: 4321 stands after 12x and before
    // 5678, at index 2.
    if (bRoot)
        left.insert(2, ".page.pdf.kovraplanetarium-printing-4321");
    // Without System the pipe would not be listed and would look removed.
    EXPECT_EQ(QDir(dir.path()).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              left);
}

// A rename is sure to outlast a power cut only once the folder holding the names is flushed, so a
// flush before the swap does not count.
TEST(CDCPrintReplaceKeepsTest, TheSwapIsFlushedToDisk)
{
    for (const bool bNoExchange : {false, true}) {
        SCOPED_TRACE(bNoExchange ? "names not exchanged" : "names exchanged");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        WriteFile(path, "old page");
        // Device and inode together identify the folder whichever descriptor the print opened for
        // it.
        struct stat folder {};
        ASSERT_EQ(::stat(Native(dir.path()).c_str(), &folder), 0);
        bool bSwapping = false;
        bool bFlushedAfter = false;
        // The first callback runs just before the swap, the second at each folder flush with that
        // folder's descriptor.
        const Seam seam(KpPrintSwapSeam{bNoExchange, [&](int, const char*) { bSwapping = true; },
                                        [&](int folderFd) {
                                            struct stat flushed {};
                                            // Once true it stays true, so later flushes of other
                                            // folders do no harm.
                                            bFlushedAfter = bFlushedAfter || (bSwapping && ::fstat(folderFd, &flushed) == 0 &&
                                                                               flushed.st_ino == folder.st_ino &&
                                                                               flushed.st_dev == folder.st_dev);
                                        }, {}});
        EXPECT_TRUE(Print(path));
        EXPECT_TRUE(bSwapping);
        EXPECT_TRUE(bFlushedAfter) << "the file's folder was not flushed after the swap";
    }
}

// Another user, a member of the old file's group, asked at each step of a replace to open the
// page; the access list lets the group only read, though its mask (the mode's group bits) lets
// it write.
TEST(CDCPrintReplaceKeepsTest, NobodyGetsMoreOfThePageThanTheOldFileGave)
{
    // The watcher must take on another user's identity, and the file gets a group this user need
    // not belong to.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can be another user, and make one a member of a group";
    constexpr gid_t kGroup = 4400;
    // Where the other user can reach (the tests' own temporary folder is root's alone).
    QTemporaryDir dir(QStringLiteral("/tmp/kp-print-watched-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    // QTemporaryDir makes its folder for its owner alone; the watcher must get through it, or
    // every answer would be "--" for the wrong reason.
    ASSERT_EQ(::chmod(Native(dir.path()).c_str(), 0755), 0);
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    WriteFile(path, "old page");
    ASSERT_EQ(::chown(Native(path).c_str(), 0, kGroup), 0);
    // The watcher matches only the group's entry: read (4) within a mask of 6 gives 4. A page that
    // had the mode's group bits before its access list would let it write as well.
    ASSERT_TRUE(SetAccessList(path));

    // The watcher: told a name, it answers whether it could open it for reading and for writing.
    int ask[2] = {-1, -1};
    int answer[2] = {-1, -1};
    // Each call gives 0 or -1, so the combined value is 0 only when both pipes were made.
    ASSERT_EQ(::pipe2(ask, O_CLOEXEC) | ::pipe2(answer, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ask[1]);
        ::close(answer[0]);
        // The user id goes last, since giving up root also gives up the right to change groups.
        // Group 4400 is held as a supplementary group only.
        if (::setgroups(1, &kGroup) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        char name[4096];
        ssize_t n = 0;
        // The test sends one name and waits for the answer, so each read yields one whole name. It
        // returns 0 once the test closes its end, which ends the watcher.
        while ((n = ::read(ask[0], name, sizeof name - 1)) > 0) {
            name[n] = '\0';
            char got[2] = {'-', '-'};
            for (const auto& [flags, at] : {std::pair{O_RDONLY, 0}, std::pair{O_WRONLY, 1}}) {
                // NONBLOCK keeps the watcher from hanging on a pipe; nothing is created, as
                // O_CREAT is not given.
                const int fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    got[at] = at == 0 ? 'r' : 'w';
                    ::close(fd);
                }
            }
            if (::write(answer[1], got, 2) != 2)
                break;
        }
        ::_exit(0);
    }
    ::close(ask[0]);
    ::close(answer[1]);
    std::vector<std::string> seen;
    {
        const Seam seam(KpPrintSwapSeam{false, {}, {}, [&](const char* pszStep) {
                                            // A step at which no hidden file exists adds nothing,
                                            // so the list compared below also shows at which steps
                                            // the page has a name.
                                            for (const QString& hidden : Hidden(dir.path())) {
                                                const std::string name = Native(dir.filePath(hidden));
                                                char got[3] = {};
                                                ASSERT_EQ(::write(ask[1], name.data(), name.size()), ssize_t(name.size()));
                                                // Holds the print at this step until the watcher has
                                                // tried both ways of opening. Should the watcher
                                                // have ended, the read gives 0 and the check fails
                                                // instead of waiting, since this side closed its
                                                // copy of the writing end.
                                                ASSERT_EQ(::read(answer[0], got, 2), 2);
                                                // For example "access list: r-" when the page could
                                                // be opened for reading but not for writing.
                                                seen.push_back(std::string(pszStep) + ": " + got);
                                            }
                                        }});
        EXPECT_TRUE(Print(path));
    }
    ::close(ask[1]);
    ::waitpid(pid, nullptr, 0);
    ::close(answer[0]);
    // The page is this user's alone until it is whole and has its owner; then as the old file: read.
    EXPECT_EQ(seen, (std::vector<std::string>{"page made: --", "page whole: --", "attributes: --", "owner bits: --",
                                              "owner: --", "access list: r-", "capability: r-", "mode: r-"}));
    // Shows that the steps watched were those of a print that did replace the old page.
    EXPECT_EQ(ReadAll(path).left(4), "%PDF");
}
