// What a page that replaces a file takes from it once whole: who may read and write it, in an
// order in which nobody may open the page for more than the old file allowed at any instant.

#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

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

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kCapability = "security.capability";

// The value of one extended attribute; nullopt where the file has none (or it cannot be read).
std::optional<std::string> AttributeValue(int fd, const char* pszName)
{
    std::string value;
    ssize_t n = 0;
    do {
        n = ::fgetxattr(fd, pszName, nullptr, 0);
        value.resize(std::size_t(std::max<ssize_t>(n, 0)));
        n = n <= 0 ? n : ::fgetxattr(fd, pszName, value.data(), value.size());
    } while (n < 0 && errno == ERANGE);
    if (n < 0)
        return std::nullopt;
    value.resize(std::size_t(n));
    return value;
}

// Gives the page exactly the old file's extended attributes but its access list and capability,
// which come later (CopyOneAttribute).
bool CopyAttributes(int source, int page)
{
    const auto names = AttributeNames(source);
    const auto pageNames = AttributeNames(page);
    if (!names || !pageNames)
        return false;
    const auto later = [](const std::string& name) { return name == kAccessList || name == kCapability; };
    for (const std::string& name : *pageNames)
        if (!later(name) && std::ranges::find(*names, name) == names->end() && ::fremovexattr(page, name.c_str()) != 0)
            return false;
    for (const std::string& name : *names) {
        if (later(name))
            continue;
        const auto value = AttributeValue(source, name.c_str());
        if (!value || ::fsetxattr(page, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the page the old file's attribute pszName, or takes its own away where the old file has
// none.
bool CopyOneAttribute(int source, int page, const char* pszName)
{
    const auto value = AttributeValue(source, pszName);
    if (value)
        return ::fsetxattr(page, pszName, value->data(), value->size(), 0) == 0;
    return ::fremovexattr(page, pszName) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Gives the whole page everything that says who may read and write the old file, in an order in
// which nobody may open it for more than the old file allowed at any instant: while it is this
// user's alone its extended attributes and flags; then the owner's own bits only, the owner and
// group (which clear a capability), the access list (which sets the group's and others' bits as
// the old file has them), the capability (root only: for another user it stays dropped), and the
// mode last, setuid and setgid with it. false where any of them cannot be kept.
} // namespace

bool kpgdi::TakeOldFilesHands(int source, int page, const struct stat& old)
{
    if (!CopyAttributes(source, page) || !CopyFlags(source, page))
        return false;
    kpgdi::Step("attributes");
    if (::fchmod(page, old.st_mode & S_IRWXU) != 0)
        return false;
    kpgdi::Step("owner bits");
    if (::fchown(page, old.st_uid, old.st_gid) != 0)
        return false;
    kpgdi::Step("owner");
    if (!CopyOneAttribute(source, page, kAccessList))
        return false;
    kpgdi::Step("access list");
    if (!CopyOneAttribute(source, page, kCapability) && !(errno == EPERM && ::geteuid() != 0))
        return false;
    kpgdi::Step("capability");
    struct stat now {};
    if (::fchmod(page, old.st_mode & 07777) != 0 || ::fstat(page, &now) != 0)
        return false;
    kpgdi::Step("mode");
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}
