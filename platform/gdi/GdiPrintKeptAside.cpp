// A file that a print writes in place (one with other names, bound over another, in a folder that
// takes no new file, another user's) is written as a careful editor writes one: the page is made
// whole first, in the user's cache folder; then the file's old content is copied there too, and
// flushed to disk with a record of the file it came from, before the first byte is written over;
// only then is the page copied over the file. A print that fails puts the old content back; one
// that is killed leaves the copy, the page and the record, from which the program's next start,
// or the next print to that file, puts the old content back where the file still holds what the
// print left, and tells the user where the copy is where it does not.

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr std::string_view kStemMark = "print-";
constexpr std::string_view kRecordMark = "kovraplanetarium print in place 1\n";
constexpr const char* kCapability = "security.capability";
constexpr std::size_t kCopyPart = std::size_t(64) * 1024;

std::string CacheFolder()
{
    const char* pszCache = std::getenv("XDG_CACHE_HOME");
    const char* pszHome = std::getenv("HOME");
    if (pszCache != nullptr && *pszCache == '/')
        return std::string(pszCache) + "/kovraplanetarium";
    return pszHome != nullptr && *pszHome == '/' ? std::string(pszHome) + "/.cache/kovraplanetarium" : std::string();
}

// The copies' folder, made for this user alone where it is not there yet; refused (EACCES) where
// it is another user's, or where others may change what is in it.
CFileDescriptor OpenCopiesFolder()
{
    const std::string folder = CacheFolder();
    if (folder.empty()) {
        errno = ENOENT;
        return CFileDescriptor();
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
    if (error) {
        errno = error.value();
        return CFileDescriptor();
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return CFileDescriptor();
    CFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0)
        return CFileDescriptor();
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        errno = EACCES;
        return CFileDescriptor();
    }
    return fd;
}

// A new file of this user alone in the copies' folder, named stem + end; stem is chosen here when
// empty.
CFileDescriptor MakeCopy(int folder, std::string& stem, std::string_view end)
{
    std::random_device random;
    for (int i = 0; i < 100; ++i) {
        const std::string tried = stem.empty() ? std::string(kStemMark) + std::to_string(random() % 100000000) : stem;
        const std::string name = tried + std::string(end);
        CFileDescriptor fd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.Valid()) {
            stem = tried;
            return fd;
        }
        if (errno != EEXIST || !stem.empty())
            break;
    }
    return CFileDescriptor();
}

// Takes the room for nBytes in fd, on the disk itself, so that a full disk shows now.
bool TakeRoom(int fd, std::uint64_t nBytes)
{
    if (nBytes == 0)
        return true;
    int error = ::posix_fallocate(fd, 0, off_t(nBytes));
    if (error == EINTR)
        error = ::posix_fallocate(fd, 0, off_t(nBytes));
    errno = error;
    return error == 0;
}

void Unlink(int folder, const std::string& stem, std::string_view end)
{
    ::unlinkat(folder, (stem + std::string(end)).c_str(), 0);
}

// Whether a and b hold the same bytes; with bPrefix, whether a holds the start of b.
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

// Puts the old content back into the file: emptied, written whole, flushed.
bool PutBack(int target, int old)
{
    while (::ftruncate(target, 0) != 0)
        if (errno != EINTR)
            return false;
    return kpgdi::CopyAll(old, target) && ::fsync(target) == 0;
}

// Gives the file again what its writing took from it: setuid and setgid (a write by another user
// than root clears them; only the file's owner, or root, may set them again), and a capability
// (any write drops it; only root may set it again). Where that cannot be, they stay dropped.
void GiveBackWhatWritesDrop(int target, unsigned mode, const std::string* pCapability)
{
    struct stat st {};
    if ((mode & (S_ISUID | S_ISGID)) != 0 && ::fstat(target, &st) == 0 && (st.st_mode & 07777) != mode)
        ::fchmod(target, mode);
    if (pCapability != nullptr)
        ::fsetxattr(target, kCapability, pCapability->data(), pCapability->size(), 0);
}

struct Record {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    unsigned mode = 0;
    std::string path;
};

bool ReadRecord(int fd, Record& record)
{
    std::string text(8192, '\0');
    ssize_t n = 0;
    while ((n = ::pread(fd, text.data(), text.size(), 0)) < 0 && errno == EINTR) {
    }
    if (n <= 0 || !text.starts_with(kRecordMark))
        return false;
    text.resize(std::size_t(n));
    const std::size_t start = kRecordMark.size();
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
        return false;
    const char* p = text.data() + start;
    const char* last = text.data() + end;
    auto r = std::from_chars(p, last, record.device);
    r = std::from_chars(r.ptr + 1, last, record.inode);
    r = std::from_chars(r.ptr + 1, last, record.mode, 8);
    record.path = text.substr(end + 1);
    return r.ec == std::errc() && r.ptr == last && !record.path.empty();
}

// Writes the record of the file a print writes in place, whole, under its name only once flushed.
bool WriteRecord(int folder, const std::string& stem, const struct stat& st, unsigned mode, const std::string& path)
{
    char octal[16] = {};
    std::to_chars(octal, octal + sizeof octal - 1, mode, 8);
    const std::string text = std::string(kRecordMark) + std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) +
                             ' ' + octal + '\n' + path;
    std::string fresh = stem;
    CFileDescriptor fd(MakeCopy(folder, fresh, ".record-new"));
    bool ok = fd.Valid();
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::pwrite(fd.Get(), text.data() + done, text.size() - done, off_t(done));
        ok = n > 0 || (n < 0 && errno == EINTR);
        done += std::size_t(std::max<ssize_t>(n, 0));
    }
    ok = ok && ::fsync(fd.Get()) == 0 &&
         ::renameat(folder, (stem + ".record-new").c_str(), folder, (stem + ".record").c_str()) == 0;
    if (!ok && fd.Valid())
        Unlink(folder, stem, ".record-new");
    if (ok)
        kpgdi::FlushFolder(folder);
    return ok;
}

enum class Mend { Done, Changed, Failed };

// Puts the old content back into the file a killed print wrote in place, where it still holds
// what the print left: the old content itself, nothing, or a start of the page.
Mend MendOne(const Record& record, int old, int page)
{
    CFileDescriptor target(::open(record.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!target.Valid() || ::fstat(target.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != record.device ||
        st.st_ino != record.inode)
        return Mend::Changed;
    // Untouched yet, or written whole: the print had nothing left to lose.
    if (SameBytes(target.Get(), old, false) || SameBytes(target.Get(), page, false))
        return Mend::Done;
    if (!SameBytes(target.Get(), page, true))
        return Mend::Changed;
    if (!PutBack(target.Get(), old))
        return Mend::Failed;
    GiveBackWhatWritesDrop(target.Get(), record.mode, nullptr);
    return Mend::Done;
}

std::string LastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

} // namespace

namespace kpgdi {

bool CopyAll(int source, int target, const std::function<void()>& fnAfterFirst)
{
    off_t from = 0;
    off_t to = 0;
    bool bFirst = true;
    const auto written = [&] {
        if (bFirst && fnAfterFirst)
            fnAfterFirst();
        bFirst = false;
    };
    ssize_t n = 0;
    while ((n = ::copy_file_range(source, &from, target, &to, kCopyPart, 0)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            written();
    if (n == 0)
        return true;
    // Between two kinds of file system the kernel copies nothing: the bytes go through here.
    if (errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    std::vector<char> buffer(kCopyPart);
    while ((n = ::pread(source, buffer.data(), buffer.size(), from)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(target, buffer.data() + done, std::size_t(n - done), to);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                errno = w == 0 ? EIO : errno;
                return false;
            }
            done += w;
            to += w;
        }
        from += n;
        written();
    }
    return true;
}

bool StageInPlace(KpPrintJob& job, int source)
{
    KpKeptAside& aside = job.aside;
    struct stat st {};
    struct stat named {};
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::canonical(job.outputFile, error);
    if (::fstat(source, &st) != 0)
        return false;
    // The record names the file by its whole path: without one, nothing could put it back.
    if (error || ::stat(whole.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
        errno = ESTALE;
        return false;
    }
    CFileDescriptor folder = OpenCopiesFolder();
    if (!folder.Valid())
        return false;
    std::string stem;
    CFileDescriptor page = MakeCopy(folder.Get(), stem, ".page");
    if (!page.Valid())
        return false;
    // Held while this print lives: no mend takes its copies for a killed print's.
    ::flock(page.Get(), LOCK_EX | LOCK_NB);
    CFileDescriptor old = MakeCopy(folder.Get(), stem, ".old");
    if (!old.Valid() || !TakeRoom(old.Get(), std::uint64_t(st.st_size))) {
        const int cause = errno;
        Unlink(folder.Get(), stem, ".old");
        Unlink(folder.Get(), stem, ".page");
        errno = cause;
        return false;
    }
    aside.folder = std::move(folder);
    aside.stem = stem;
    aside.page = std::move(page);
    aside.old = std::move(old);
    aside.path = whole.string();
    aside.kept = true;
    return true;
}

void NoteWhatWritesDrop(KpKeptAside& aside, int source)
{
    struct stat st {};
    aside.mode = ::fstat(source, &st) == 0 ? st.st_mode & 07777 : 0;
    ssize_t n = ::fgetxattr(source, kCapability, nullptr, 0);
    aside.capability.resize(std::size_t(std::max<ssize_t>(n, 0)));
    n = n <= 0 ? n : ::fgetxattr(source, kCapability, aside.capability.data(), aside.capability.size());
    aside.bCapability = n >= 0;
}

void GiveBackWhatWritesDrop(const KpKeptAside& aside, int target)
{
    ::GiveBackWhatWritesDrop(target, aside.mode, aside.bCapability ? &aside.capability : nullptr);
}

bool WriteOverNow(KpPrintJob& job, int page, int source)
{
    KpKeptAside& aside = job.aside;
    const int target = job.pageFile.Get();
    const int folder = aside.folder.Get();
    struct stat st {};
    // The old content as it is now, in the room taken for it, flushed with its record before the
    // first byte of the file is written over.
    if (::fsync(page) != 0 || ::fstat(source, &st) != 0 || !CopyAll(source, aside.old.Get()) ||
        ::ftruncate(aside.old.Get(), st.st_size) != 0 || ::fsync(aside.old.Get()) != 0 ||
        !WriteRecord(folder, aside.stem, st, aside.mode, aside.path)) {
        aside.bNotKept = true;
        return false;
    }
    Step("old kept");
    bool ok = ::ftruncate(target, 0) == 0;
    if (ok)
        Step("emptied");
    ok = ok && CopyAll(page, target, [] { Step("part written"); }) && ::fsync(target) == 0;
    if (!ok) {
        const int cause = errno;
        if (!PutBack(target, aside.old.Get())) {
            // Left with its record: the next start tries again, and the user is told where it is.
            aside.copyLeft = std::string(CacheFolder()) + "/" + aside.stem + ".old";
            aside.stem.clear();
            errno = cause;
            return false;
        }
        GiveBackWhatWritesDrop(aside, target);
        errno = cause;
        return false;
    }
    Step("written");
    GiveBackWhatWritesDrop(aside, target);
    DropAside(aside);
    return true;
}

void DropAside(KpKeptAside& aside)
{
    if (aside.stem.empty() || !aside.folder.Valid())
        return;
    // The record first: copies without it are never taken for a killed print's.
    Unlink(aside.folder.Get(), aside.stem, ".record");
    Unlink(aside.folder.Get(), aside.stem, ".record-new");
    Unlink(aside.folder.Get(), aside.stem, ".old");
    Unlink(aside.folder.Get(), aside.stem, ".page");
    FlushFolder(aside.folder.Get());
    aside.stem.clear();
}

std::vector<KpKeptCopy> MendStoppedPrints(const struct stat* pOnly)
{
    std::vector<KpKeptCopy> left;
    const CFileDescriptor folder = OpenCopiesFolder();
    if (!folder.Valid())
        return left;
    std::vector<std::string> stems;
    if (DIR* pDir = ::fdopendir(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
        while (const dirent* pEntry = ::readdir(pDir)) {
            const std::string_view name(pEntry->d_name);
            if (name.starts_with(kStemMark) && name.ends_with(".page"))
                stems.emplace_back(name.substr(0, name.size() - 5));
        }
        ::closedir(pDir);
    }
    for (const std::string& stem : stems) {
        const CFileDescriptor page(::openat(folder.Get(), (stem + ".page").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        // A print that still lives holds its page locked; only this user's regular files count.
        if (!page.Valid() || ::fstat(page.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            ::flock(page.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        const CFileDescriptor record(
            ::openat(folder.Get(), (stem + ".record").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        const CFileDescriptor old(::openat(folder.Get(), (stem + ".old").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        Record what;
        const bool bRecord = record.Valid() && old.Valid() && ReadRecord(record.Get(), what);
        if (bRecord && pOnly != nullptr && (what.device != pOnly->st_dev || what.inode != pOnly->st_ino))
            continue;
        if (!bRecord && pOnly != nullptr)
            continue;
        const Mend mend = bRecord ? MendOne(what, old.Get(), page.Get()) : Mend::Done;
        if (mend == Mend::Failed || (mend == Mend::Changed && pOnly != nullptr))
            continue; // tried again, and told, at the next start
        if (mend == Mend::Changed) {
            // The file changed since: the copy stays, under a name that tells what it was.
            const std::string kept = "kept-" + stem.substr(kStemMark.size()) + "-" + LastPart(what.path).substr(0, 200);
            if (::renameat(folder.Get(), (stem + ".old").c_str(), folder.Get(), kept.c_str()) != 0)
                continue;
            left.push_back({CacheFolder() + "/" + kept, what.path});
        }
        Unlink(folder.Get(), stem, ".record");
        Unlink(folder.Get(), stem, ".record-new");
        Unlink(folder.Get(), stem, ".old");
        Unlink(folder.Get(), stem, ".page");
    }
    FlushFolder(folder.Get());
    return left;
}

} // namespace kpgdi

std::vector<KpKeptCopy> MendStoppedPrints() { return kpgdi::MendStoppedPrints(nullptr); }

BOOL PrintOutputCanKeepAside(ULONGLONG nBytes)
{
    // Tried as the print does it: the folder made, the room taken, then given back.
    const CFileDescriptor folder = OpenCopiesFolder();
    if (!folder.Valid())
        return FALSE;
    std::string stem;
    const CFileDescriptor room = MakeCopy(folder.Get(), stem, ".old");
    if (!room.Valid())
        return FALSE;
    const bool ok = TakeRoom(room.Get(), nBytes);
    Unlink(folder.Get(), stem, ".old");
    return ok;
}
