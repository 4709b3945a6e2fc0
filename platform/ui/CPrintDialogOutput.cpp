#include "platform/ui/CPrintDialogOutput.h"

#include "platform/core/FilePlace.h"
#include "platform/gdi/GdiApi.h"
#include "platform/l10n/LaRuntime.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The name a write would create: a dangling link's last target (relative targets count from the
// link's folder); empty for a loop of links.
fs::path CreatedName(fs::path name)
{
    constexpr int kMaxLinks = 40; // the system's own limit
    std::error_code error;
    for (int i = 0; i < kMaxLinks; ++i) {
        if (!fs::is_symlink(fs::symlink_status(name, error)))
            return name;
        const fs::path target = fs::read_symlink(name, error);
        if (error)
            return {};
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return {};
}

bool MayAccess(const fs::path& name, int mode) { return ::faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS) == 0; }

COutputCheck Refused(OutputCause cause, const fs::path& concerned)
{
    COutputCheck check;
    check.m_cause = cause;
    check.m_strConcerned = concerned.string();
    return check;
}

// Why the way down to a folder (the folder included) does not lead into it, looked at from the
// root down so that the first folder in the way is named; OutputCause::None when it does.
COutputCheck FolderInTheWay(const fs::path& folder)
{
    fs::path prefix;
    for (const fs::path& part : folder) {
        prefix /= part;
        struct stat st {};
        if (::stat(prefix.c_str(), &st) != 0) {
            switch (errno) {
            case ENOENT: return Refused(OutputCause::MissingFolder, prefix);
            case ELOOP: return Refused(OutputCause::LinkLoop, prefix);
            case ENAMETOOLONG: return Refused(OutputCause::NameTooLong, prefix);
            default: return Refused(OutputCause::Unwritable, prefix);
            }
        }
        if (!S_ISDIR(st.st_mode))
            return Refused(OutputCause::NotAFolder, prefix);
        if (!MayAccess(prefix, X_OK))
            return Refused(OutputCause::FolderNotSearchable, prefix);
    }
    return Refused(OutputCause::None, {});
}

// Why the system refuses to let this user write an existing file or add one to a folder.
OutputCause WriteRefusal(int error, const struct stat& st, bool bFolder)
{
    if (error == EROFS)
        return OutputCause::ReadOnlyDisk;
    if (error != EACCES && error != EPERM)
        return OutputCause::Unwritable;
    if (bFolder)
        return OutputCause::FolderNotWritable;
    return st.st_uid == ::geteuid() ? OutputCause::ReadOnlyFile : OutputCause::OtherUsersFile;
}

// Where an existing name leads, for the user to see: the whole path without links, or the links'
// own text where that path cannot be had (a link into /proc/self/fd).
std::string ShownTarget(const fs::path& name)
{
    std::error_code error;
    const fs::path whole = fs::canonical(name, error);
    if (!error)
        return whole.string();
    const fs::path target = fs::read_symlink(name, error);
    return error ? name.string() : target.string();
}

// Character devices that hold nothing a print could destroy: what is written to them is thrown
// away, shown or printed. Any other (a tape, whose opening rewinds it, flash, memory) is asked
// about.
struct DeviceNumbers {
    unsigned majorFirst;
    unsigned majorLast;
    unsigned minorFirst;
    unsigned minorLast;
};
constexpr unsigned kAnyMinor = ~0u;
constexpr DeviceNumbers kDevicesWithoutContent[] = {
    {1, 1, 3, 3},              // /dev/null
    {4, 4, 0, kAnyMinor},      // consoles and serial lines (/dev/tty*, /dev/ttyS*)
    {5, 5, 0, 1},              // /dev/tty, /dev/console
    {136, 143, 0, kAnyMinor},  // pseudo-terminals (/dev/pts/*)
    {166, 166, 0, kAnyMinor},  // USB modems' lines (/dev/ttyACM*)
    {188, 188, 0, kAnyMinor},  // USB serial lines (/dev/ttyUSB*)
    {6, 6, 0, kAnyMinor},      // parallel printers (/dev/lp*)
    {180, 180, 0, 15},         // USB printers (/dev/usb/lp*)
};

bool HoldsNoContent(dev_t device)
{
    const unsigned nMajor = major(device);
    const unsigned nMinor = minor(device);
    return std::ranges::any_of(kDevicesWithoutContent, [&](const DeviceNumbers& d) {
        return nMajor >= d.majorFirst && nMajor <= d.majorLast && nMinor >= d.minorFirst && nMinor <= d.minorLast;
    });
}

OutputVerdict VerdictOnWritable(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return OutputVerdict::Replace;
    // A pipe, a socket or a device without content is not replaced by a print, so nothing is
    // asked; a socket's refusal comes from the print itself.
    return S_ISCHR(st.st_mode) && !HoldsNoContent(st.st_rdev) ? OutputVerdict::Device : OutputVerdict::Write;
}

// The folder that holds the object fd holds, and its name there, reached without links.
void HoldPlace(COutputCheck& check, const fs::path& name, int fd)
{
    CFileDescriptor folder = KpHoldFolderOf(name.string(), fd, check.m_strLeaf);
    if (folder.Valid())
        check.m_pFolder = std::make_shared<const CFileDescriptor>(std::move(folder));
}

COutputCheck CheckExisting(const fs::path& name, const struct stat& st, int keptFd)
{
    struct stat link {};
    const bool bLink = ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    const std::string target = bLink ? ShownTarget(name) : name.string();
    COutputCheck check;
    if (S_ISDIR(st.st_mode))
        check = Refused(OutputCause::Folder, target);
    else if (S_ISBLK(st.st_mode))
        check = Refused(OutputCause::Disk, target);
    else if (S_ISREG(st.st_mode) && (KpFileAttributes(keptFd) & STATX_ATTR_APPEND))
        check = Refused(OutputCause::AppendOnly, target);
    else if (!MayAccess(name, W_OK))
        check = Refused(WriteRefusal(errno, st, false), target);
    else {
        check.m_verdict = VerdictOnWritable(st);
        check.m_strConcerned = target;
        check.m_strChecked = name.string();
        check.m_pKept = std::make_shared<const CFileDescriptor>(::fcntl(keptFd, F_DUPFD_CLOEXEC, 0));
        HoldPlace(check, name, keptFd);
        // The print's own rule, tried as the print does it (the room for the old content taken).
        check.m_bLosesOldOnFailure =
            S_ISREG(st.st_mode) &&
            ::PrintOutputReplaceWay(keptFd, check.m_pFolder ? check.m_pFolder->Get() : -1, check.m_strLeaf.c_str(),
                                    ULONGLONG(st.st_size)) == PRINT_REPLACE_LOSES_OLD;
        // Why, where it is the folder for copies: a file that cannot be read cannot be copied anyway.
        check.m_bCopiesInMemory = check.m_bLosesOldOnFailure && MayAccess(name, R_OK) && ::PrintOutputCopiesInMemory();
    }
    if (bLink)
        check.m_strLinkTarget = target;
    return check;
}

COutputCheck CheckNew(const fs::path& name)
{
    const fs::path created = CreatedName(name);
    if (created.empty())
        return Refused(OutputCause::LinkLoop, name);
    const fs::path folder = created.parent_path().empty() ? fs::path(".") : created.parent_path();
    COutputCheck check = FolderInTheWay(folder);
    struct stat st {};
    auto pKept = std::make_shared<const CFileDescriptor>(
        check.m_cause == OutputCause::None ? ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
    if (check.m_cause == OutputCause::None && ::fstat(pKept->Get(), &st) != 0)
        check = Refused(OutputCause::Unwritable, folder);
    if (check.m_cause == OutputCause::None && !MayAccess(folder, W_OK | X_OK))
        check = Refused(WriteRefusal(errno, st, true), folder);
    if (check.m_cause == OutputCause::None) {
        check.m_verdict = OutputVerdict::Write;
        check.m_strConcerned = created.string();
        check.m_strChecked = created.string();
        check.m_bNew = true;
        check.m_pKept = std::move(pKept);
    }
    if (created != name)
        check.m_strLinkTarget = created.string();
    return check;
}

} // namespace

COutputCheck CheckPrintOutput(const std::string& strName)
{
    const fs::path name(strName);
    // What stands there is held from here on, and what is looked at is what is held.
    const CFileDescriptor kept(::open(name.c_str(), O_PATH | O_CLOEXEC));
    struct stat st {};
    const bool bExists = kept.Get() >= 0 && ::fstat(kept.Get(), &st) == 0;
    const int error = errno;
    if (bExists && S_ISDIR(st.st_mode))
        return Refused(OutputCause::Folder, name);
    // "x.pdf/" is a folder's name to the system, whether or not something stands there.
    if (!strName.empty() && strName.back() == '/')
        return Refused(OutputCause::TrailingSlash, name);
    if (bExists)
        return CheckExisting(name, st, kept.Get());
    switch (error) {
    case ENOENT: return CheckNew(name);
    case ELOOP: return Refused(OutputCause::LinkLoop, name);
    case ENAMETOOLONG: return Refused(OutputCause::NameTooLong, name);
    default: {
        // A part of the way that is a file, or a folder that may not be entered.
        const COutputCheck inTheWay = FolderInTheWay(name.parent_path());
        return inTheWay.m_cause != OutputCause::None ? inTheWay : Refused(OutputCause::Unwritable, name);
    }
    }
}

std::string InPlaceLossWarning(const COutputCheck& check)
{
    if (!check.m_bLosesOldOnFailure)
        return {};
    return LaGetStr(check.m_bCopiesInMemory
                        ? "It can only be overwritten in place, and no copy of its old content can be kept: the "
                          "folder for such copies is in memory and is emptied whenever the computer restarts. If "
                          "the print fails, the old content is lost."
                        : "It can only be overwritten in place, and no copy of its old content can be kept. If the "
                          "print fails, the old content is lost.")
        .Str();
}
