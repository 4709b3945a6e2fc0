#pragma once

/// Where an object the program holds stands: what the system tells of it, and the folder that
/// holds it. Shared by the print dialog, which looks, and the print, which writes.

#include "platform/core/CFileDescriptor.h"

#include <cstdint>
#include <string>

/// The attributes (STATX_ATTR_APPEND, STATX_ATTR_MOUNT_ROOT, ...) the system tells of the object
/// fd holds, those it knows of; 0 where it tells none.
std::uint64_t KpFileAttributes(int fd);

/// The folder that holds the object fd holds, reached from name without links, held by a
/// path-only descriptor, with the object's last name there in strLeaf; an invalid descriptor
/// (strLeaf untouched) where that name does not lead to the object itself.
CFileDescriptor KpHoldFolderOf(const std::string& name, int fd, std::string& strLeaf);

/// Whether group is this user's effective group or one of its supplementary groups.
bool KpInGroup(unsigned group);
