#pragma once

/// What the print dialog makes of a file's name to print to, by looking at it only: nothing is
/// opened for reading or writing, made or removed. It tells whether the name may be written, must
/// be asked about first (it would replace a regular file, or a device that may hold data) or is
/// refused, and why; and it holds what stands there, so that the print opens only what was looked
/// at.

#include "platform/core/CFileDescriptor.h"

#include <memory>
#include <string>

enum class OutputVerdict {
    Write,   // a new file (a dangling link's target too), a named pipe, /dev/null, a terminal, a
             // printer's device, a socket
    Replace, // a regular file, directly or through links: asked first
    Device,  // another character device (a tape, flash, memory): what it holds may be lost; asked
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
    AppendOnly,          // a file that may only be added to: neither replaced nor emptied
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
    /// What the print may open: the object at the name, held; for a new file (m_bNew) the folder
    /// it is made in, held, and its whole name (a link's last target, whole) in m_strChecked.
    /// Held by a path-only descriptor (O_PATH): it opens nothing for reading or writing, and while
    /// it is held the object cannot be freed, so that its inode number cannot come to name another
    /// one made at the name meanwhile.
    std::shared_ptr<const CFileDescriptor> m_pKept;
    std::string m_strChecked;
    bool m_bNew = false;
    /// For an existing object: the folder that holds it, held, and its name there (empty where
    /// they cannot be had), so that the print looks no path up again.
    std::shared_ptr<const CFileDescriptor> m_pFolder;
    std::string m_strLeaf;
    /// A regular file that the print must write in place (its folder takes no new file, another
    /// user owns it, a file is bound over it) and whose old content cannot be kept aside meanwhile:
    /// a failed print loses it, and the question says so.
    bool m_bLosesOldOnFailure = false;
    /// With it: the folder for such copies lies in memory, which is why none can be kept.
    bool m_bCopiesInMemory = false;
};

/// The question's warning, in the program's language, where a print written in place would lose
/// the file's old content on a failure (m_bLosesOldOnFailure), with its reason where one is known;
/// empty where it would not.
std::string InPlaceLossWarning(const COutputCheck& check);

/// Looks at an absolute name (as the system takes it: a trailing "/" counts, "~" and "$" do not).
COutputCheck CheckPrintOutput(const std::string& strName);
