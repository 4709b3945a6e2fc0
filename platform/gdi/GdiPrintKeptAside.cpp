// A file that a print writes in place (one with other names, bound over another, in a folder that
// takes no new file, another user's) is written as a careful editor writes one: the page is made
// whole first, in the user's state folder; then the file's old content is copied there too, and
// flushed to disk with a record of the file it came from, before the first byte is written over;
// only then is the page copied over the file. A print that fails puts the old content back; one
// that is killed leaves the copy, the page and the record, from which the mend
// (GdiPrintKeptAsideMend.cpp) puts the old content back.

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/gdi/private/GdiPrintKeptAside.h"
#include "platform/gdi/private/GdiPrivate.h"
#include "platform/core/FilePlace.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace kpgdi::aside;

namespace {

constexpr const char* kCapability = "security.capability";

// Takes the room for nBytes in fd, on the disk itself, so that a full disk shows now. Only where
// the file system takes room without writing: elsewhere the copy itself shows a full disk, still
// before the file is written over.
bool TakeRoom(int fd, std::uint64_t nBytes)
{
    if (nBytes == 0)
        return true;
    int result = 0;
    while ((result = ::fallocate(fd, 0, 0, off_t(nBytes))) != 0 && errno == EINTR) {
    }
    return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
}

} // namespace

namespace kpgdi {

bool CopyAll(int source, int target, const std::function<void()>& fnAfterPart)
{
    off_t from = 0;
    off_t to = 0;
    const auto written = [&] {
        if (fnAfterPart)
            fnAfterPart();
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
    CFileDescriptor folder = OpenStateFolder(aside.bInMemory);
    if (!folder.Valid())
        return false;
    // A copy in memory does not outlast a restart: as good as none.
    if (aside.bInMemory) {
        errno = EROFS;
        return false;
    }
    std::string stem;
    CFileDescriptor page = MakeLocked(folder.Get(), stem, ".page");
    if (!page.Valid())
        return false;
    CFileDescriptor old = MakeBeside(folder.Get(), stem, ".old");
    if (!old.Valid() || !TakeRoom(old.Get(), std::uint64_t(st.st_size))) {
        const int cause = errno;
        Unlink(folder.Get(), stem, ".old");
        Unlink(folder.Get(), stem, ".page");
        errno = cause;
        return false;
    }
    aside.folder = std::move(folder);
    aside.folderName = StateFolder();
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
    aside::GiveBackWhatWritesDrop(target, aside.mode, aside.bCapability ? &aside.capability : nullptr);
}

bool WriteOverNow(KpPrintJob& job, int page, int source)
{
    KpKeptAside& aside = job.aside;
    const int target = job.pageFile.Get();
    const int folder = aside.folder.Get();
    struct stat st {};
    Record record;
    record.identity = IdentityOf(source);
    record.mode = aside.mode;
    record.path = aside.path;
    // The old content as it is now, in the room taken for it, flushed with its record before the
    // first byte of the file is written over.
    if (::fsync(page) != 0 || ::fstat(source, &st) != 0 || record.identity.inode != st.st_ino ||
        !CopyAll(source, aside.old.Get()) || ::ftruncate(aside.old.Get(), st.st_size) != 0 ||
        ::fsync(aside.old.Get()) != 0 || !WriteRecord(folder, aside.stem, record)) {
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
        if (!PutBack(folder, aside.stem, record, target, aside.old.Get())) {
            // Left with its record: the next start tries again, and the user is told where it is,
            // under the name the mend gives it too.
            const std::string kept = KeptName(aside.stem, aside.path);
            const bool bNamed = ::renameat(folder, (aside.stem + ".old").c_str(), folder, kept.c_str()) == 0;
            aside.copyLeft = aside.folderName + "/" + (bNamed ? kept : aside.stem + ".old");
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

void RecordMade(KpKeptAside& aside, const std::string& path, int made)
{
    // The record's page, empty, is only its lock: no mend takes the record while this print lives.
    if (aside.stem.empty()) {
        bool bInMemory = false;
        CFileDescriptor folder = OpenStateFolder(bInMemory);
        std::string stem;
        CFileDescriptor lock = folder.Valid() ? MakeLocked(folder.Get(), stem, ".page") : CFileDescriptor();
        if (!lock.Valid())
            return; // nowhere to record: a print ended with its file held leaves it, as before
        aside.folder = std::move(folder);
        aside.folderName = StateFolder();
        aside.stem = stem;
        aside.page = std::move(lock);
    }
    Record record;
    if (made >= 0)
        record.identity = IdentityOf(made);
    record.state = 'm';
    record.path = path;
    WriteRecord(aside.folder.Get(), aside.stem, record);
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

} // namespace kpgdi

namespace kpgdi::aside {

bool PutBack(int folder, const std::string& stem, Record record, int target, int old)
{
    record.state = 'p';
    if (!WriteRecord(folder, stem, record))
        return false;
    Step("putting back");
    while (::ftruncate(target, 0) != 0)
        if (errno != EINTR)
            return false;
    return CopyAll(old, target, [] { Step("put back part"); }) && ::fsync(target) == 0;
}

// A write by another user than root clears setuid and setgid, and any write drops a capability
// (only root may set one). They come back only where the file still allows them: setuid and
// setgid where the rest of its mode is still the recorded one, setuid where this user owns the
// file, setgid where its group is one of this user's (the system drops it silently elsewhere),
// all of them for root. Where that cannot be, they stay dropped.
void GiveBackWhatWritesDrop(int target, unsigned mode, const std::string* pCapability)
{
    constexpr unsigned kSpecial = S_ISUID | S_ISGID;
    struct stat st {};
    if ((mode & kSpecial) != 0 && ::fstat(target, &st) == 0 &&
        (st.st_mode & 07777 & ~kSpecial) == (mode & 07777 & ~kSpecial)) {
        const bool bRoot = ::geteuid() == 0;
        unsigned given = mode & kSpecial;
        if (!bRoot && st.st_uid != ::geteuid())
            given = 0;
        if (!bRoot && !KpInGroup(st.st_gid))
            given &= ~unsigned(S_ISGID);
        if ((st.st_mode & given) != given)
            ::fchmod(target, (st.st_mode & 07777) | given);
    }
    if (pCapability != nullptr)
        ::fsetxattr(target, kCapability, pCapability->data(), pCapability->size(), 0);
}

} // namespace kpgdi::aside

BOOL PrintOutputCanKeepAside(ULONGLONG nBytes)
{
    // Looked at, never written: the state folder, or where it is not made yet the nearest folder
    // above it, must take this user's files, lie on a disk and have room for the old content.
    std::string folder = StateFolder();
    if (folder.empty())
        return FALSE;
    CFileDescriptor fd = OpenCopiesFolderAt(folder);
    while (!fd.Valid() && errno == ENOENT && folder.size() > 1) {
        folder.resize(std::max<std::size_t>(folder.rfind('/'), 1));
        fd.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.Valid() && ::faccessat(fd.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
            return FALSE;
    }
    struct statvfs st {};
    return fd.Valid() && !OnMemory(fd.Get()) && ::fstatvfs(fd.Get(), &st) == 0 &&
           std::uint64_t(st.f_bavail) >= (std::uint64_t(nBytes) + st.f_frsize - 1) / std::max<unsigned long>(st.f_frsize, 1);
}

BOOL PrintOutputCopiesInMemory()
{
    std::string folder = StateFolder();
    CFileDescriptor fd(folder.empty() ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (!fd.Valid() && errno == ENOENT && folder.size() > 1) {
        folder.resize(std::max<std::size_t>(folder.rfind('/'), 1));
        fd.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    return fd.Valid() && OnMemory(fd.Get());
}
