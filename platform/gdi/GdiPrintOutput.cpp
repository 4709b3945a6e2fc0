// Where a print to a file writes. The output is bound to what the print dialog looked at: a new
// file is made only where none stands; a regular file it replaces gets a hidden page beside it,
// this user's alone while it is written, which once whole takes the old file's owner, group,
// access list, extended attributes, flags and, last, mode, and then its place, in one step. Where
// those cannot be kept the file is written in place (GdiPrintKeptAside.cpp).

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/gdi/private/GdiPrintKeptAside.h"
#include "platform/gdi/private/GdiPrivate.h"
#include "platform/core/FilePlace.h"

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
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Never freed: the mend's thread, which nobody waits for, may take a step at the program's end.
KpPrintSwapSeam& Seam()
{
    static auto* pSeam = new KpPrintSwapSeam;
    return *pSeam;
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
// to the object the job holds.
void HoldPlace(KpPrintJob& job, const std::string& name) { job.folder = KpHoldFolderOf(name, job.kept.Get(), job.leaf); }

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

// The whole name of the folder fd holds (name, where /proc cannot tell), for a record that a later
// start reads.
std::string WholeFolderName(int fd, const std::string& name)
{
    std::error_code error;
    std::filesystem::path whole = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    if (error || !whole.is_absolute())
        whole = std::filesystem::absolute(name, error);
    return whole.string();
}

constexpr int kWriteFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A new file, made only where none stands yet, in the kept folder; the name must lead to it.
int MakeNewFile(KpPrintJob& job)
{
    const std::string name = LastPart(job.newName);
    // A name taken since the dialog looked fails before anything, even a record, is made.
    struct stat taken {};
    if (::fstatat(job.kept.Get(), name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = job.checked ? ESTALE : EEXIST;
        return -1;
    }
    // Recorded first: a share that stops answering as the file is made holds this thread beyond
    // the process's end, and the next start removes what it made.
    const std::string whole = WholeFolderName(job.kept.Get(), FolderOf(job.newName)) + "/" + name;
    kpgdi::RecordMade(job.aside, whole, -1);
    CFileDescriptor fd(::openat(job.kept.Get(), name.c_str(), kWriteFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
    if (!fd.Valid()) {
        const int cause = errno;
        kpgdi::DropAside(job.aside);
        // Another program made the name since the dialog looked.
        errno = cause == EEXIST && job.checked ? ESTALE : cause;
        return -1;
    }
    NoteOwnFile(job, fd.Get(), job.kept.Get(), name);
    kpgdi::RecordMade(job.aside, whole, fd.Get());
    struct stat named {};
    if (::stat(job.outputFile.c_str(), &named) != 0 || !SameObject(fd.Get(), named)) {
        ::unlinkat(job.kept.Get(), name.c_str(), 0);
        job.cancel.ownsFile = false;
        kpgdi::DropAside(job.aside);
        errno = ESTALE;
        return -1;
    }
    return fd.Release();
}

// Writes the kept regular file in place: where a page beside it could not keep who may read and
// write it, or could not take its place. The page is made whole first, and the file written over
// only at the end, its old content kept first; where that cannot be, only a user who agreed to
// lose it has the file written straight over, else the print fails and leaves it as it was.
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
    if (source.Valid())
        kpgdi::NoteWhatWritesDrop(job.aside, source.Get());
    job.inPlace = true;
    job.pageFile.Reset(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (source.Valid() && kpgdi::StageInPlace(job, source.Get()))
        return ::fcntl(job.aside.page.Get(), F_DUPFD_CLOEXEC, 0);
    if (!job.mayLoseOld) {
        job.aside.bNotKept = true;
        job.pageFile.Reset();
        job.inPlace = false;
        return -1; // errno: why its old content cannot be kept
    }
    // Whatever happens, the name stays: a failed print leaves what it wrote.
    if (::ftruncate(fd.Get(), 0) != 0)
        return -1;
    return fd.Release();
}

// Whether a print writes the regular file fdKept holds in place, as far as can be told by looking:
// a page beside it could not take its place (its folder unknown or taking no new file, a file
// bound over it), all its names (hard links) or its owner and group, or could not read what to
// copy from it.
bool WritesInPlace(int fdKept, int fdFolder, const char* pszLeaf)
{
    struct stat st {};
    if (fdFolder < 0 || pszLeaf == nullptr || *pszLeaf == '\0' || ::fstat(fdKept, &st) != 0)
        return true;
    const bool bRoot = ::geteuid() == 0;
    return (KpFileAttributes(fdKept) & STATX_ATTR_MOUNT_ROOT) || st.st_nlink > 1 ||
           ::faccessat(fdFolder, ".", W_OK | X_OK, AT_EACCESS) != 0 ||
           (!bRoot && (st.st_uid != ::geteuid() || !KpInGroup(st.st_gid))) ||
           ::faccessat(fdFolder, pszLeaf, R_OK, AT_EACCESS) != 0;
}

constexpr const char* kAccessList = "system.posix_acl_access";

using kpgdi::aside::kPageMark;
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

// A new file beside the kept regular file, in its folder, this user's alone until it is whole,
// that then takes the old file's owner, access list, attributes, flags and mode, and its name
// (CommitReplacement); or, where that cannot be, the file itself written in place.
int WriteBeside(KpPrintJob& job, const struct stat& old)
{
    if (!job.folder.Valid() || !NameHolds(job.folder.Get(), job.leaf, job.kept.Get())) {
        errno = ESTALE;
        return -1;
    }
    job.replaced = true;
    // An append-only file can be neither swapped nor emptied; the dialog refuses it, so one made
    // append-only since has changed.
    if (KpFileAttributes(job.kept.Get()) & STATX_ATTR_APPEND) {
        errno = job.checked ? ESTALE : EPERM;
        return -1;
    }
    // A print to this file that was killed while it wrote in place gets its old content back first.
    kpgdi::MendStoppedPrints(&old);
    if (WritesInPlace(job.kept.Get(), job.folder.Get(), job.leaf.c_str()))
        return WriteInPlace(job);
    RemoveLeftovers(job, old);
    std::random_device random;
    CFileDescriptor fd;
    const std::string stem = PageStem(job.leaf);
    std::string part;
    const std::string folderName = WholeFolderName(job.folder.Get(), FolderOf(job.outputFile)) + "/";
    for (int i = 0; i < 100 && !fd.Valid(); ++i) {
        part = stem + std::to_string(random() % 1000000);
        // Recorded first, as a new file is: the next start removes a page its print left.
        kpgdi::RecordMade(job.aside, folderName + part, -1);
        fd.Reset(::openat(job.folder.Get(), part.c_str(), kWriteFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (!fd.Valid() && errno != EEXIST)
            break;
    }
    if (!fd.Valid()) {
        const int cause = errno;
        kpgdi::DropAside(job.aside);
        errno = cause;
        return errno == EACCES || errno == EPERM ? WriteInPlace(job) : -1;
    }
    kpgdi::RecordMade(job.aside, folderName + part, fd.Get());
    // Held until the print ends, so that no later print takes it for a leftover.
    ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    NoteOwnFile(job, fd.Get(), job.folder.Get(), part);
    // The folder's default access list may have given the page one: it is this user's alone.
    if ((::fremovexattr(fd.Get(), kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) ||
        ::fchmod(fd.Get(), 0600) != 0) {
        const int cause = errno;
        ::unlinkat(job.folder.Get(), part.c_str(), 0);
        job.cancel.ownsFile = false;
        kpgdi::DropAside(job.aside);
        errno = cause;
        return -1;
    }
    kpgdi::Step("page made");
    job.pageFile.Reset(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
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

} // namespace

void KpSetPrintSwapSeam(KpPrintSwapSeam seam) { Seam() = std::move(seam); }

namespace kpgdi {

KpPrintSwapSeam& PrintSeam() { return Seam(); }

void Step(const char* pszStep)
{
    if (Seam().fnStep)
        Seam().fnStep(pszStep);
}

// Makes what the folder's names now say survive a power cut.
void FlushFolder(int folder)
{
    const CFileDescriptor dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid() && ::fsync(dir.Get()) == 0 && Seam().fnFolderFlushed)
        Seam().fnFolderFlushed(folder);
}

// Opens the PDF file without waiting; a named pipe that has no reader yet (its refusal, ENXIO) is
// opened later, by the writing (OpenWhenRead).
bool OpenOutput(KpPrintJob& job)
{
    Step("opening output");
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
    if (!job.replaced)
        return true;
    if (job.inPlace && !job.aside.kept) {
        // Written straight over, as the user agreed: what the writing dropped is given back.
        kpgdi::GiveBackWhatWritesDrop(job.aside, job.pageFile.Get());
        return true;
    }
    if (job.inPlace) {
        const CFileDescriptor source(Reopen(job, kReadFlags));
        return source.Valid() && kpgdi::WriteOverNow(job, job.aside.page.Get(), source.Get());
    }
    const int folder = job.folder.Get();
    const std::string& part = job.cancel.ownName;
    const char* pszPart = part.c_str();
    const char* pszName = job.leaf.c_str();
    const int page = job.pageFile.Get();
    struct stat old {};
    if (!NameLeadsToKept(job) || ::fstat(job.kept.Get(), &old) != 0)
        return false;
    kpgdi::Step("page whole");
    // The page is whole: only now does it take who may read and write the old file.
    const CFileDescriptor source(Reopen(job, kReadFlags));
    if (!source.Valid() || !kpgdi::TakeOldFilesHands(source.Get(), page, old))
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
    Step("giving up output");
    // A file written in place was written over, if at all, only by the commit, which put its old
    // content back when it failed; its name is never removed.
    if (job.inPlace) {
        kpgdi::DropAside(job.aside);
        return;
    }
    struct stat st {};
    if (job.cancel.ownsFile &&
        ::fstatat(job.cancel.ownFolderFd, job.cancel.ownName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_dev == job.cancel.fileDevice && st.st_ino == job.cancel.fileInode)
        ::unlinkat(job.cancel.ownFolderFd, job.cancel.ownName.c_str(), 0);
    // Given up, or no longer this print's to give up: its record goes.
    kpgdi::DropAside(job.aside);
}

} // namespace kpgdi

DWORD PrintOutputReplaceWay(int fdKept, int fdFolder, LPCSTR lpszLeaf, ULONGLONG nBytes)
{
    if (!WritesInPlace(fdKept, fdFolder, lpszLeaf))
        return PRINT_REPLACE_BESIDE;
    // What cannot be read cannot be kept.
    const bool bReadable = fdFolder >= 0 && lpszLeaf != nullptr && ::faccessat(fdFolder, lpszLeaf, R_OK, AT_EACCESS) == 0;
    return bReadable && ::PrintOutputCanKeepAside(nBytes) ? PRINT_REPLACE_IN_PLACE : PRINT_REPLACE_LOSES_OLD;
}

BOOL SetPrintOutputCheck(HDC hDC, int fdKept, BOOL bNew, LPCSTR lpszNew, int fdFolder, LPCSTR lpszLeaf,
                         BOOL bMayLoseOld)
{
    KpPrintJob* job = hDC && hDC->kind == KpDcKind::Printer ? hDC->print.get() : nullptr;
    if (!job || !job->toPdf || job->docStarted || (bNew && !lpszNew))
        return FALSE;
    job->kept.Reset(::fcntl(fdKept, F_DUPFD_CLOEXEC, 0));
    job->keptIsFolder = bNew != FALSE;
    job->newName = bNew ? lpszNew : "";
    job->checked = true;
    job->mayLoseOld = bMayLoseOld != FALSE;
    if (!bNew && fdFolder >= 0 && lpszLeaf != nullptr) {
        job->folder.Reset(::fcntl(fdFolder, F_DUPFD_CLOEXEC, 0));
        job->leaf = lpszLeaf;
    }
    return job->kept.Valid();
}
