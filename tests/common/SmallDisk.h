#pragma once

// Small disks and file flags: a 64 KiB file system mounted at a folder while it lives (root only),
// and a file or folder given a flag (immutable, append-only: root only).

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

// A file system of 64 KiB mounted at a folder (made if need be) while it lives, read-only when
// asked (root only; else not mounted).
class CSmallDisk {
public:
    explicit CSmallDisk(const QString& folder, bool bReadOnly = false)
        : m_folder(QFile::encodeName(folder).toStdString())
    {
        const unsigned long flags = MS_NOSUID | MS_NODEV | (bReadOnly ? MS_RDONLY : 0);
        mounted = QDir().mkpath(folder) && ::mount("kp-test", m_folder.c_str(), "tmpfs", flags, "size=64k") == 0;
    }
    ~CSmallDisk()
    {
        if (mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;
    bool mounted = false;

private:
    std::string m_folder;
};

// Sets or clears a flag of a file or folder (FS_*_FL); whether it could. Immutable and
// append-only are root's only.
inline bool SetFileFlag(const QString& path, int flag, bool bOn)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    bool bDone = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = bOn ? flags | flag : flags & ~flag;
    bDone = bDone && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return bDone;
}

// Sets or clears the immutable flag of a file or folder (root only); whether it could.
inline bool SetImmutable(const QString& path, bool bOn) { return SetFileFlag(path, FS_IMMUTABLE_FL, bOn); }
