// The folder where a print written in place keeps its copies, the record of the file it writes
// over, and the file steps the print and its mend share.

#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/gdi/private/GdiPrintKeptAside.h"
#include "platform/gdi/private/GdiPrivate.h"
#include "platform/sys/DataPaths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <random>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr std::string_view kRecordMarkOld = "kovraplanetarium print in place 1\n";
constexpr std::string_view kRecordMark = "kovraplanetarium print in place 2\n";

// Only this user's own folder, closed to others, may hold copies of what the user printed over.
bool OwnAndClosed(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

template <class T>
bool Number(std::string_view word, T& value, int base = 10)
{
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

} // namespace

namespace kpgdi::aside {

std::string StateFolder() { return GetStateFolder().Str(); }

std::string OldCacheFolder() { return GetOldCacheFolder().Str(); }

bool OnMemory(int fd)
{
    struct statfs st {};
    return ::fstatfs(fd, &st) == 0 && (st.f_type == TMPFS_MAGIC || st.f_type == RAMFS_MAGIC);
}

CFileDescriptor OpenStateFolder(bool& bInMemory)
{
    bInMemory = false;
    const std::string folder = StateFolder();
    if (folder.empty()) {
        errno = ENOENT;
        return CFileDescriptor();
    }
    // Each missing part made for this user alone, as the desktop's rules for this folder ask.
    for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        if (::mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return CFileDescriptor();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return CFileDescriptor();
    CFileDescriptor fd = OpenCopiesFolderAt(folder);
    bInMemory = fd.Valid() && OnMemory(fd.Get());
    return fd;
}

CFileDescriptor OpenCopiesFolderAt(const std::string& folder)
{
    CFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return fd.Valid() && OwnAndClosed(fd.Get()) ? std::move(fd) : CFileDescriptor();
}

Identity IdentityOf(int fd)
{
    Identity identity;
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0)
        return identity;
    identity.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    identity.inode = st.stx_ino;
    identity.bBirth = (st.stx_mask & STATX_BTIME) != 0;
    identity.birthSeconds = identity.bBirth ? st.stx_btime.tv_sec : 0;
    identity.birthNanoseconds = identity.bBirth ? st.stx_btime.tv_nsec : 0;
    // The kernel writes an int through this long-sized call.
    long generation = 0;
    identity.bGeneration = ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0;
    identity.generation = identity.bGeneration ? static_cast<std::uint32_t>(generation) : 0;
    return identity;
}

Sameness Compare(const Identity& recorded, const Identity& now)
{
    // The device number is not compared: a disk plugged in again, a share or an image mounted
    // again comes back under another one, and the birth time or generation tells the file anyway.
    // Without them, device and inode numbers tell nothing either way, on any device: a share
    // mounted again may number its files anew under the same device number, and another share
    // mounted there may reuse both.
    const bool bBirth = recorded.bBirth && now.bBirth;
    const bool bGeneration = recorded.bGeneration && now.bGeneration;
    if (!bBirth && !bGeneration)
        return Sameness::CannotTell;
    if (recorded.inode != now.inode ||
        (bBirth && (recorded.birthSeconds != now.birthSeconds || recorded.birthNanoseconds != now.birthNanoseconds)) ||
        (bGeneration && recorded.generation != now.generation))
        return Sameness::Another;
    return Sameness::Same;
}

bool ReadRecord(int fd, Record& record)
{
    std::string text(8192, '\0');
    ssize_t n = 0;
    while ((n = ::pread(fd, text.data(), text.size(), 0)) < 0 && errno == EINTR) {
    }
    text.resize(std::size_t(std::max<ssize_t>(n, 0)));
    const bool bOld = text.starts_with(kRecordMarkOld);
    if (!bOld && !text.starts_with(kRecordMark))
        return false;
    const std::size_t start = kRecordMark.size();
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
        return false;
    const std::vector<std::string_view> words = Words(std::string_view(text).substr(start, end - start));
    record = Record();
    record.path = text.substr(end + 1);
    Identity& id = record.identity;
    if (words.size() != (bOld ? 3u : 6u) || !Number(words[0], id.device) || !Number(words[1], id.inode) ||
        !Number(words[2], record.mode, 8) || record.path.empty())
        return false;
    // The previous version's record names the file by device and inode only.
    if (bOld)
        return true;
    const std::string_view birth = words[3];
    const std::size_t dot = birth.find('.');
    id.bBirth = birth != "-";
    id.bGeneration = words[4] != "-";
    record.state = words[5].size() == 1 ? words[5][0] : '?';
    return (!id.bBirth || (dot != std::string_view::npos && Number(birth.substr(0, dot), id.birthSeconds) &&
                           Number(birth.substr(dot + 1), id.birthNanoseconds))) &&
           (!id.bGeneration || Number(words[4], id.generation)) && kStates.find(record.state) != std::string_view::npos;
}

std::string KeptName(const std::string& stem, const std::string& path)
{
    return "kept-" + stem.substr(std::min(kStemMark.size(), stem.size())) + "-" +
           path.substr(path.rfind('/') + 1).substr(0, 200);
}

bool WriteRecord(int folder, const std::string& stem, const Record& record)
{
    const Identity& id = record.identity;
    char octal[16] = {};
    std::to_chars(octal, octal + sizeof octal - 1, record.mode, 8);
    const std::string birth =
        id.bBirth ? std::to_string(id.birthSeconds) + '.' + std::to_string(id.birthNanoseconds) : std::string("-");
    const std::string text = std::string(kRecordMark) + std::to_string(id.device) + ' ' + std::to_string(id.inode) +
                             ' ' + octal + ' ' + birth + ' ' +
                             (id.bGeneration ? std::to_string(id.generation) : std::string("-")) + ' ' +
                             record.state + '\n' + record.path;
    const std::string fresh = stem + ".record-new";
    ::unlinkat(folder, fresh.c_str(), 0);
    CFileDescriptor fd(MakeBeside(folder, stem, ".record-new"));
    bool ok = fd.Valid();
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::pwrite(fd.Get(), text.data() + done, text.size() - done, off_t(done));
        ok = n > 0 || (n < 0 && errno == EINTR);
        done += std::size_t(std::max<ssize_t>(n, 0));
    }
    ok = ok && ::fsync(fd.Get()) == 0 && ::renameat(folder, fresh.c_str(), folder, (stem + ".record").c_str()) == 0;
    if (!ok && fd.Valid())
        ::unlinkat(folder, fresh.c_str(), 0);
    if (ok)
        FlushFolder(folder);
    return ok;
}

CFileDescriptor MakeLocked(int folder, std::string& stem, std::string_view end)
{
    std::random_device random;
    for (int i = 0; i < 100; ++i) {
        const std::string tried = stem.empty() ? std::string(kStemMark) + std::to_string(random() % 100000000) : stem;
        const std::string name = tried + std::string(end);
        const std::string hidden = std::string(kMaking) + name;
        // Nameless until locked where the system can (a file system that makes such files, and
        // /proc to name it by); else under a hidden name, which no mend takes.
        CFileDescriptor fd(::openat(folder, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600));
        const std::string magic = "/proc/self/fd/" + std::to_string(fd.Get());
        const bool bNameless = fd.Valid() && ::access(magic.c_str(), F_OK) == 0;
        if (!bNameless)
            fd.Reset(::openat(folder, hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid() && errno == EEXIST && stem.empty())
            continue;
        if (!fd.Valid())
            return fd;
        Step("copy made");
        // Held while this print lives: no mend takes its copies for a stopped print's.
        int shown = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
        if (shown == 0 && bNameless)
            shown = ::linkat(AT_FDCWD, magic.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
        else if (shown == 0) {
            shown = ::renameat2(folder, hidden.c_str(), folder, name.c_str(), RENAME_NOREPLACE);
            // A file system that cannot rename without replacing: a second name, then the first gone.
            if (shown != 0 && (errno == EINVAL || errno == ENOSYS) &&
                (shown = ::linkat(folder, hidden.c_str(), folder, name.c_str(), 0)) == 0)
                ::unlinkat(folder, hidden.c_str(), 0);
        }
        const int cause = errno;
        if (shown == 0) {
            stem = tried;
            return fd;
        }
        if (!bNameless)
            ::unlinkat(folder, hidden.c_str(), 0);
        errno = cause;
        if (cause != EEXIST || !stem.empty())
            return CFileDescriptor();
    }
    return CFileDescriptor();
}

CFileDescriptor MakeBeside(int folder, const std::string& stem, std::string_view end)
{
    const std::string name = stem + std::string(end);
    return CFileDescriptor(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

void Unlink(int folder, const std::string& stem, std::string_view end)
{
    ::unlinkat(folder, (stem + std::string(end)).c_str(), 0);
}

bool SameBytes(int a, int b, bool bPrefix)
{
    struct stat sa {};
    struct stat sb {};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || (bPrefix ? sa.st_size > sb.st_size : sa.st_size != sb.st_size))
        return false;
    std::vector<char> bufA(kCopyPart);
    std::vector<char> bufB(kCopyPart);
    for (off_t at = 0; at < sa.st_size;) {
        const ssize_t n = ::pread(a, bufA.data(), bufA.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        for (ssize_t got = 0; got < n;) {
            const ssize_t m = ::pread(b, bufB.data() + got, std::size_t(n - got), at + got);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0)
                return false;
            got += m;
        }
        if (std::string_view(bufA.data(), std::size_t(n)) != std::string_view(bufB.data(), std::size_t(n)))
            return false;
        at += n;
    }
    return true;
}

} // namespace kpgdi::aside
