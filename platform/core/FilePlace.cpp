/*
 * Asks Linux about an open object's attributes, the folder it stands in and the user's groups;
 * failed system calls turn into 0, an invalid descriptor or an empty list.
 */
#include "platform/core/FilePlace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::uint64_t KpFileAttributes(int fd)
{
    struct statx st {};
    // The mask drops attribute bits that the file system does not support.
    return ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) == 0 ? st.stx_attributes & st.stx_attributes_mask
                                                                        : 0;
}

CFileDescriptor KpHoldFolderOf(const std::string& name, int fd, std::string& strLeaf)
{
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::canonical(name, error);
    if (error)
        return CFileDescriptor();
    CFileDescriptor folder(::open(whole.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat named {};
    struct stat held {};
    // Device and inode together identify a file, so a name that now leads to another object is
    // refused.
    if (!folder.Valid() || ::fstatat(folder.Get(), whole.filename().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(fd, &held) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return CFileDescriptor();
    strLeaf = whole.filename().string();
    return folder;
}

bool KpInGroup(unsigned group)
{
    if (group == ::getegid())
        return true;
    // The first call only counts the groups; a failure, -1, becomes 0.
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    return std::ranges::find(groups, gid_t(group)) != groups.end();
}
