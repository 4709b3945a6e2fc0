#pragma once

// Reads a pipe's reading end to its end, waiting for each part: what its writers wrote until the
// last of them closed it (at once, for a pipe that no writer has opened yet).

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

inline void ReadPipeToTheEnd(int fd, QByteArray& bytes)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
}
