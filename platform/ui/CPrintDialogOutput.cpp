#include "platform/ui/CPrintDialogOutput.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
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

COutputCheck CheckExisting(const fs::path& name, const struct stat& st)
{
    struct stat link {};
    const bool bLink = ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    const std::string target = bLink ? ShownTarget(name) : name.string();
    COutputCheck check;
    if (S_ISDIR(st.st_mode))
        check = Refused(OutputCause::Folder, target);
    else if (S_ISBLK(st.st_mode))
        check = Refused(OutputCause::Disk, target);
    else if (!MayAccess(name, W_OK))
        check = Refused(WriteRefusal(errno, st, false), target);
    else {
        // A pipe, a character device or a socket is not replaced by a print, so nothing is asked; a
        // socket's refusal comes from the print itself.
        check.m_verdict = S_ISREG(st.st_mode) ? OutputVerdict::Replace : OutputVerdict::Write;
        check.m_strConcerned = target;
        check.m_strChecked = name.string();
        check.m_device = st.st_dev;
        check.m_inode = st.st_ino;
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
    if (check.m_cause == OutputCause::None && ::stat(folder.c_str(), &st) != 0)
        check = Refused(OutputCause::Unwritable, folder);
    if (check.m_cause == OutputCause::None && !MayAccess(folder, W_OK | X_OK))
        check = Refused(WriteRefusal(errno, st, true), folder);
    if (check.m_cause == OutputCause::None) {
        check.m_verdict = OutputVerdict::Write;
        check.m_strConcerned = created.string();
        check.m_strChecked = created.string();
        check.m_bNew = true;
        check.m_device = st.st_dev;
        check.m_inode = st.st_ino;
    }
    if (created != name)
        check.m_strLinkTarget = created.string();
    return check;
}

} // namespace

COutputCheck CheckPrintOutput(const std::string& strName)
{
    const fs::path name(strName);
    struct stat st {};
    const bool bExists = ::stat(name.c_str(), &st) == 0;
    const int error = errno;
    if (bExists && S_ISDIR(st.st_mode))
        return Refused(OutputCause::Folder, name);
    // "x.pdf/" is a folder's name to the system, whether or not something stands there.
    if (!strName.empty() && strName.back() == '/')
        return Refused(OutputCause::TrailingSlash, name);
    if (bExists)
        return CheckExisting(name, st);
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
