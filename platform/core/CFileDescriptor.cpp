/*
 * Closes the held descriptor before taking another; passing the number already held keeps it open.
 */
#include "platform/core/CFileDescriptor.h"

#include <unistd.h>

void CFileDescriptor::Reset(int fd)
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}
