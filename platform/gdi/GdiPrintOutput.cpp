// Where a print to a file writes. The output is bound to what the print dialog looked at: a new
// file is made only where none stands; a regular file it replaces gets a hidden page beside it,
// which takes the old file's owner, group, mode, access list, extended attributes and flags and
// then its place, in one step, once whole. Where any of those cannot be kept the file is written
// in place, its old content kept aside until the print is done, and put back when it fails.

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

KpPrintSwapSeam& Seam()
{
    static KpPrintSwapSeam seam;
    return seam;
}

bool SameObject(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool SameObject(int fd, const struct stat& b)
{
    struct stat a {};
    return ::fstat(fd, &a) == 0 && SameObject(a, b);
}

// Whether a name in a folder leads, itself and not through a link, to the object fd holds.
bool NameHolds(int folder, const std::string& name, int fd)
{
    struct stat named {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameObject(fd, named);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string LastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Holds the folder of the object a name leads to, and its last name there, where that name leads
// to the object fd holds.
void HoldPlace(KpPrintJob& job, const std::string& name)
{
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::canonical(name, error);
    job.folder.Reset(error ? -1 : ::open(whole.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    job.leaf = whole.filename().string();
    if (job.folder.Valid() && !NameHolds(job.folder.Get(), job.leaf, job.kept.Get()))
        job.folder.Reset();
}

// Opens the object the job holds, itself: through its descriptor where /proc is there, else by its
// name in its held folder, once that name is seen to lead to it still.
int Reopen(const KpPrintJob& job, int flags)
{
    const std::string magic = "/proc/self/fd/" + std::to_string(job.kept.Get());
    const int fd = ::open(magic.c_str(), flags);
    if (fd >= 0 || errno != ENOENT || !job.folder.Valid())
        return fd;
    CFileDescriptor opened(::openat(job.folder.Get(), job.leaf.c_str(), flags | O_NOFOLLOW));
    struct stat kept {};
    if (opened.Valid() && (::fstat(job.kept.Get(), &kept) != 0 || !SameObject(opened.Get(), kept))) {
        errno = ESTALE;
        return -1;
    }
    if (!opened.Valid() && errno == ELOOP)
        errno = ESTALE;
    return opened.Release();
}

// Notes the regular file the job made, or emptied, as its own: the one it may remove.
void NoteOwnFile(KpPrintJob& job, int fd, int folderFd, const std::string& name)
{
    struct stat st {};
    ::fstat(fd, &st);
    job.cancel.ownsFile = true;
    job.cancel.ownFolderFd = folderFd;
    job.cancel.ownName = name;
    job.cancel.fileDevice = st.st_dev;
    job.cancel.fileInode = st.st_ino;
}

// Whether the output's name still leads to what the job is bound to (for a new file, whether its
// folder is still where it was). Looked at before anything is opened, so that an object put at
// the name since is never opened, not even for a moment (a pipe's reader would see it).
bool NameLeadsToKept(const KpPrintJob& job)
{
    struct stat kept {};
    struct stat named {};
    const std::string name = job.keptIsFolder ? FolderOf(job.newName) : job.outputFile;
    if (::fstat(job.kept.Get(), &kept) == 0 && ::stat(name.c_str(), &named) == 0 && SameObject(kept, named))
        return true;
    errno = ESTALE;
    return false;
}

// Binds a job that the dialog did not bind to what stands at the name now (a new file: its folder).
bool KeepWhatStands(KpPrintJob& job)
{
    job.kept.Reset(::open(job.outputFile.c_str(), O_PATH | O_CLOEXEC));
    if (job.kept.Valid()) {
        HoldPlace(job, job.outputFile);
        return true;
    }
    if (errno != ENOENT)
        return false;
    job.keptIsFolder = true;
    job.newName = job.outputFile;
    job.kept.Reset(::open(FolderOf(job.newName).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return job.kept.Valid();
}

constexpr int kWriteFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A new file, made only where none stands yet, in the kept folder; the name must lead to it.
int MakeNewFile(KpPrintJob& job)
{
    const std::string name = LastPart(job.newName);
    CFileDescriptor fd(::openat(job.kept.Get(), name.c_str(), kWriteFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
    if (!fd.Valid()) {
        // Another program made the name since the dialog looked.
        if (errno == EEXIST && job.checked)
            errno = ESTALE;
        return -1;
    }
    NoteOwnFile(job, fd.Get(), job.kept.Get(), name);
    struct stat named {};
    if (::stat(job.outputFile.c_str(), &named) != 0 || !SameObject(fd.Get(), named)) {
        ::unlinkat(job.kept.Get(), name.c_str(), 0);
        job.cancel.ownsFile = false;
        errno = ESTALE;
        return -1;
    }
    return fd.Release();
}

// Writes the kept regular file in place: where a page beside it could not keep who may read and
// write it, or could not take its place. Its old content is kept aside first.
int WriteInPlace(KpPrintJob& job)
{
    CFileDescriptor fd(Reopen(job, kWriteFlags));
    if (!fd.Valid()) {
        // It could be written when the dialog looked (made immutable, or its mode changed, since).
        if (job.checked && (errno == EACCES || errno == EPERM))
            errno = ESTALE;
        return -1;
    }
    const CFileDescriptor source(Reopen(job, kReadFlags));
    kpgdi::KeepAside(job.aside, source.Get());
    if (::ftruncate(fd.Get(), 0) != 0)
        return -1;
    job.inPlace = true;
    job.pageFile.Reset(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    // Where its old content is not kept, only the file the name itself is may be removed on a
    // failure; a link's target is the user's.
    struct stat named {};
    if (!job.aside.kept && ::lstat(job.outputFile.c_str(), &named) == 0 && S_ISREG(named.st_mode) && job.folder.Valid())
        NoteOwnFile(job, fd.Get(), job.folder.Get(), job.leaf);
    return fd.Release();
}

// The flags a page takes from the file it replaces: those that say how the file is kept, not
// those that would stop the page from taking its place (immutable, append-only).
constexpr int kCopiedFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_COMPR_FL | FS_NOCOMP_FL | FS_NOCOW_FL;

bool CopyFlags(int source, int page)
{
    int flags = 0;
    if (::ioctl(source, FS_IOC_GETFLAGS, &flags) != 0 || (flags & kCopiedFlags) == 0)
        return true; // a file system without flags, or none to keep
    int pageFlags = 0;
    if (::ioctl(page, FS_IOC_GETFLAGS, &pageFlags) != 0)
        return false;
    pageFlags = (pageFlags & ~kCopiedFlags) | (flags & kCopiedFlags);
    int now = 0;
    return ::ioctl(page, FS_IOC_SETFLAGS, &pageFlags) == 0 && ::ioctl(page, FS_IOC_GETFLAGS, &now) == 0 &&
           (now & kCopiedFlags) == (flags & kCopiedFlags);
}

// The names of a file's extended attributes (its access lists among them); nullopt on a failure.
std::optional<std::vector<std::string>> AttributeNames(int fd)
{
    std::string list;
    ssize_t n = 0;
    do {
        n = ::flistxattr(fd, nullptr, 0);
        if (n < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        list.resize(std::size_t(n));
        n = n == 0 ? 0 : ::flistxattr(fd, list.data(), list.size());
    } while (n < 0 && errno == ERANGE);
    if (n < 0)
        return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < std::size_t(n); at = list.find('\0', at) + 1)
        names.emplace_back(list.c_str() + at);
    return names;
}

// Gives the page exactly the old file's extended attributes: its own access list (inherited from
// the folder) goes where the old file has none.
bool CopyAttributes(int source, int page)
{
    const auto names = AttributeNames(source);
    const auto pageNames = AttributeNames(page);
    if (!names || !pageNames)
        return false;
    for (const std::string& name : *pageNames)
        if (std::ranges::find(*names, name) == names->end() && ::fremovexattr(page, name.c_str()) != 0)
            return false;
    std::string value;
    for (const std::string& name : *names) {
        ssize_t n = 0;
        do {
            n = ::fgetxattr(source, name.c_str(), nullptr, 0);
            value.resize(std::size_t(std::max<ssize_t>(n, 0)));
            n = n <= 0 ? n : ::fgetxattr(source, name.c_str(), value.data(), value.size());
        } while (n < 0 && errno == ERANGE);
        if (n < 0 || ::fsetxattr(page, name.c_str(), value.data(), std::size_t(n), 0) != 0)
            return false;
    }
    return true;
}

// Gives the page everything that says who may read and write the old file, in the order that
// keeps each: the owner and group (a change of owner clears setuid and setgid), then the mode,
// then the access list and other extended attributes, then the flags. false where any of them
// cannot be kept (another user's file, an attribute the page refuses).
bool TakeOldFilesHands(const KpPrintJob& job, int page, const struct stat& old)
{
    const CFileDescriptor source(Reopen(job, kReadFlags));
    struct stat now {};
    return source.Valid() && ::fchown(page, old.st_uid, old.st_gid) == 0 && ::fchmod(page, old.st_mode & 07777) == 0 &&
           CopyAttributes(source.Get(), page) && CopyFlags(source.Get(), page) && ::fstat(page, &now) == 0 &&
           now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

constexpr std::string_view kPageMark = ".kovraplanetarium-printing-";
constexpr std::size_t kLongestPart = 200; // of the file's own name in its page's: fits any name

std::string PageStem(const std::string& leaf) { return "." + leaf.substr(0, kLongestPart) + std::string(kPageMark); }

// Removes the pages that earlier prints to the same name left (a print killed while it wrote):
// regular files of this user, named as this program names them, that no print holds now.
void RemoveLeftovers(const KpPrintJob& job, const struct stat& old)
{
    const std::string stem = PageStem(job.leaf);
    DIR* pDir = ::fdopendir(::openat(job.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (pDir == nullptr)
        return;
    const uid_t user = ::geteuid();
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string_view name(pEntry->d_name);
        const std::string_view number = name.substr(std::min(name.size(), stem.size()));
        unsigned value = 0;
        if (!name.starts_with(stem) || number.empty() ||
            std::from_chars(number.data(), number.data() + number.size(), value).ptr != number.data() + number.size())
            continue;
        const CFileDescriptor leftover(::openat(::dirfd(pDir), pEntry->d_name, kReadFlags | O_NOFOLLOW));
        struct stat st {};
        if (leftover.Valid() && ::fstat(leftover.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_uid == user || (user == 0 && st.st_uid == old.st_uid)) &&
            ::flock(leftover.Get(), LOCK_EX | LOCK_NB) == 0 && NameHolds(::dirfd(pDir), pEntry->d_name, leftover.Get()))
            ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
    }
    ::closedir(pDir);
}

// Which of the attributes the system tells (append-only, a mount point) an object has.
std::uint64_t Attributes(int fd)
{
    struct statx st {};
    return ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) == 0 ? st.stx_attributes & st.stx_attributes_mask : 0;
}

// A new file beside the kept regular file, in its folder, that takes the old file's owner, mode,
// access list, attributes and flags, and its name only once whole (CommitReplacement); or, where
// that cannot be, the file itself written in place.
int WriteBeside(KpPrintJob& job, const struct stat& old)
{
    if (!job.folder.Valid() || !NameHolds(job.folder.Get(), job.leaf, job.kept.Get())) {
        errno = ESTALE;
        return -1;
    }
    job.replaced = true;
    const std::uint64_t attributes = Attributes(job.kept.Get());
    // An append-only file can be neither swapped nor emptied; the dialog refuses it, so one made
    // append-only since has changed.
    if (attributes & STATX_ATTR_APPEND) {
        errno = job.checked ? ESTALE : EPERM;
        return -1;
    }
    // Two names are not exchanged where one is a mount point (a file bound over another); a file
    // with other names (hard links) would keep its old content under them.
    if ((attributes & STATX_ATTR_MOUNT_ROOT) || old.st_nlink > 1)
        return WriteInPlace(job);
    RemoveLeftovers(job, old);
    std::random_device random;
    CFileDescriptor fd;
    const std::string stem = PageStem(job.leaf);
    std::string part;
    for (int i = 0; i < 100 && !fd.Valid(); ++i) {
        part = stem + std::to_string(random() % 1000000);
        fd.Reset(::openat(job.folder.Get(), part.c_str(), kWriteFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (!fd.Valid() && errno != EEXIST)
            break;
    }
    if (!fd.Valid())
        return errno == EACCES || errno == EPERM ? WriteInPlace(job) : -1;
    // Held until the print ends, so that no later print takes it for a leftover.
    ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    NoteOwnFile(job, fd.Get(), job.folder.Get(), part);
    if (!TakeOldFilesHands(job, fd.Get(), old)) {
        ::unlinkat(job.folder.Get(), part.c_str(), 0);
        job.cancel.ownsFile = false;
        return WriteInPlace(job);
    }
    job.pageFile.Reset(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    job.replacedMode = old.st_mode & 07777;
    return fd.Release();
}

// Opens the output for writing, without waiting, as the job is bound: a new file only where none
// stands, in that very folder; else that very object, once its name is known to lead to it still,
// and never a disk. -1 with errno set when it cannot be had.
int OpenOutputFile(KpPrintJob& job)
{
    if (!NameLeadsToKept(job))
        return -1;
    if (job.keptIsFolder)
        return MakeNewFile(job);
    struct stat st {};
    if (::fstat(job.kept.Get(), &st) != 0)
        return -1;
    // A disk is refused however it was reached, whatever the dialog decided.
    if (S_ISBLK(st.st_mode)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (S_ISREG(st.st_mode))
        return WriteBeside(job, st);
    return Reopen(job, kWriteFlags);
}

bool KeptIsNamedPipe(const KpPrintJob& job)
{
    struct stat st {};
    return !job.keptIsFolder && ::fstat(job.kept.Get(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Makes what the folder's names now say survive a power cut.
void FlushFolder(int folder)
{
    const CFileDescriptor dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid())
        ::fsync(dir.Get());
}

} // namespace

void KpSetPrintSwapSeam(KpPrintSwapSeam seam) { Seam() = std::move(seam); }

namespace kpgdi {

// Opens the PDF file without waiting; a named pipe that has no reader yet (its refusal, ENXIO) is
// opened later, by the writing (OpenWhenRead).
bool OpenOutput(KpPrintJob& job)
{
    if (!job.kept.Valid() && !KeepWhatStands(job))
        return false;
    if (!job.keptIsFolder && !job.folder.Valid())
        HoldPlace(job, job.outputFile);
    const int fd = OpenOutputFile(job);
    if (fd < 0) {
        job.openLater = errno == ENXIO && KeptIsNamedPipe(job);
        return job.openLater;
    }
    job.outputFd = fd;
    return true;
}

// A named pipe's writing end, once a reader has opened the pipe; -1 when the job is cancelled
// first. Opening it blocking would hold the thread beyond a cancel's reach. Its name is looked at
// before each try: a pipe put in its place meanwhile is never opened.
int OpenWhenRead(KpPrintJob& job)
{
    constexpr int kReaderPollMs = 50;
    while (!job.cancel.cancelled) {
        const int fd = OpenOutputFile(job);
        if (fd >= 0 || errno != ENXIO)
            return fd;
        job.cancel.Wait(-1, 0, kReaderPollMs);
    }
    return -1;
}

// Puts the page, whole, in the place of the file it replaces, in one step: the two names are
// exchanged, and then the name must hold the page and the hidden name the file the user agreed
// to replace, else they are exchanged back. false with errno set when the page cannot take its
// place (ESTALE: something changed). A file written in place has nothing to swap.
bool CommitReplacement(KpPrintJob& job)
{
    if (!job.replaced || job.inPlace)
        return true;
    const int folder = job.folder.Get();
    const std::string& part = job.cancel.ownName;
    const char* pszPart = part.c_str();
    const char* pszName = job.leaf.c_str();
    const int page = job.pageFile.Get();
    if (!NameLeadsToKept(job))
        return false;
    // Writing the page cleared its setuid and setgid bits, for a user other than root.
    struct stat written {};
    if (::fchmod(page, job.replacedMode) != 0 || ::fstat(page, &written) != 0 ||
        (written.st_mode & 07777) != job.replacedMode)
        return false;
    if (Seam().fnBeforeSwap)
        Seam().fnBeforeSwap(folder, pszPart);
    const int exchanged = Seam().bNoExchange ? (errno = EINVAL, -1)
                                             : ::renameat2(folder, pszPart, folder, pszName, RENAME_EXCHANGE);
    if (exchanged == 0) {
        if (NameHolds(folder, part, job.kept.Get()) && NameHolds(folder, job.leaf, page)) {
            ::unlinkat(folder, pszPart, 0);
            FlushFolder(folder);
            return true;
        }
        ::renameat2(folder, pszPart, folder, pszName, RENAME_EXCHANGE);
        errno = ESTALE;
        return false;
    }
    // A file system that cannot exchange names: the page is renamed over the file still there.
    if (errno == EINVAL || errno == ENOSYS) {
        if (NameHolds(folder, job.leaf, job.kept.Get()) && NameHolds(folder, part, page) &&
            ::renameat(folder, pszPart, folder, pszName) == 0 && NameHolds(folder, job.leaf, page)) {
            FlushFolder(folder);
            return true;
        }
        if (errno == EINVAL || errno == ENOSYS || errno == 0)
            errno = ESTALE;
    }
    // Made immutable, its folder closed to this user, or a file bound over it since the dialog
    // looked.
    if (errno == EPERM || errno == EACCES || errno == EBUSY)
        errno = ESTALE;
    return false;
}

// Gives up the output of a job that did not finish it, once: a file written in place gets its old
// content back; else the regular file the job made or emptied is removed, only while its name in
// its folder still leads straight to it: a link, a pipe or a device there belongs to the user, and
// so does a file put in its place since.
void DiscardOutput(KpPrintJob& job)
{
    const std::lock_guard lock(job.cancel.mutex);
    if (job.cancel.finished)
        return;
    job.cancel.finished = true;
    if (job.inPlace && job.aside.kept && kpgdi::PutBack(job))
        return;
    struct stat st {};
    if (job.cancel.ownsFile &&
        ::fstatat(job.cancel.ownFolderFd, job.cancel.ownName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_dev == job.cancel.fileDevice && st.st_ino == job.cancel.fileInode)
        ::unlinkat(job.cancel.ownFolderFd, job.cancel.ownName.c_str(), 0);
}

} // namespace kpgdi

BOOL SetPrintOutputCheck(HDC hDC, int fdKept, BOOL bNew, LPCSTR lpszNew, int fdFolder, LPCSTR lpszLeaf)
{
    KpPrintJob* job = hDC && hDC->kind == KpDcKind::Printer ? hDC->print.get() : nullptr;
    if (!job || !job->toPdf || job->docStarted || (bNew && !lpszNew))
        return FALSE;
    job->kept.Reset(::fcntl(fdKept, F_DUPFD_CLOEXEC, 0));
    job->keptIsFolder = bNew != FALSE;
    job->newName = bNew ? lpszNew : "";
    job->checked = true;
    if (!bNew && fdFolder >= 0 && lpszLeaf != nullptr) {
        job->folder.Reset(::fcntl(fdFolder, F_DUPFD_CLOEXEC, 0));
        job->leaf = lpszLeaf;
    }
    return job->kept.Valid();
}
