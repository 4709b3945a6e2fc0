#pragma once

// Leaves a Unix socket's name at a path, as a session's services do: the name stays after the
// socket is closed, and opening it fails for good (ENXIO). It is bound through its folder's
// descriptor, since a socket's path may hold only 107 bytes and a test's folder can be longer.

#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

inline bool MakeSocketFile(const std::string& strPath)
{
    const std::size_t slash = strPath.rfind('/');
    const std::string strFolder = slash == std::string::npos ? "." : strPath.substr(0, slash);
    const int folder = ::open(strFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A short path is bound as it is, so that a test without /proc has sockets too.
    const std::string strName = strPath.size() < sizeof(sockaddr_un::sun_path)
                                    ? strPath
                                    : "/proc/self/fd/" + std::to_string(folder) + "/" + strPath.substr(slash + 1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool bOk = folder >= 0 && fd >= 0 && strName.size() < sizeof address.sun_path;
    if (bOk) {
        std::memcpy(address.sun_path, strName.c_str(), strName.size());
        bOk = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    if (folder >= 0)
        ::close(folder);
    return bOk;
}
