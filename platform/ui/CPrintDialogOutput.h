#pragma once

/// What the print dialog makes of a file's name to print to, by looking at it only: nothing is
/// opened, made or removed. It tells whether the name may be written, must be asked about first
/// (it would replace a regular file) or is refused, and why; and what stands there, so that the
/// print opens only what was looked at.

#include <string>

enum class OutputVerdict {
    Write,   // a new file (a dangling link's target too), a named pipe, a character device, a socket
    Replace, // a regular file, directly or through links: asked first
    Refused, // the cause says why
};

enum class OutputCause {
    None,
    Folder,              // the name is a folder
    TrailingSlash,       // the name ends with "/"
    Disk,                // a block device: a disk or a part of one
    MissingFolder,       // the folder to make the file in does not exist
    NotAFolder,          // a part of the path is a file
    FolderNotSearchable, // a folder on the way may not be entered
    FolderNotWritable,   // the folder takes no new file from this user
    ReadOnlyDisk,        // the file or its folder is on a read-only file system
    ReadOnlyFile,        // the user's own file, without write permission
    OtherUsersFile,      // another user's file that this user may not write
    LinkLoop,            // links that lead round in a circle (or too many of them)
    NameTooLong,
    Unwritable, // any other refusal of the system
};

struct COutputCheck {
    OutputVerdict m_verdict = OutputVerdict::Refused;
    OutputCause m_cause = OutputCause::None;
    /// The path the cause is about (the missing folder, the file of another user, ...).
    std::string m_strConcerned;
    /// Where the name leads when it is a link (its last target), else empty.
    std::string m_strLinkTarget;
    /// What the print may open: the file itself (a link's last target, whole), and its device and
    /// inode; for a new file (m_bNew) those of the folder it is made in.
    std::string m_strChecked;
    bool m_bNew = false;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
};

/// Looks at an absolute name (as the system takes it: a trailing "/" counts, "~" and "$" do not).
COutputCheck CheckPrintOutput(const std::string& strName);
