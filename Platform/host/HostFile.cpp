/*
 * Opens a path, looks at what was opened and then reads it piece by piece up to a limit, giving
 * the reason when a step fails. The type is checked on the open descriptor, so the thing checked
 * is the thing read. A file longer than the limit is cut there and still counts as read.
 */
#include "HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
const char* WhatItIs(mode_t mode)
{
    if (S_ISFIFO(mode))
    {
        return "is a FIFO, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode))
    {
        return "is a device, not a file";
    }
    if (S_ISDIR(mode))
    {
        return "is a folder, not a file";
    }
    if (S_ISSOCK(mode))
    {
        return "is a socket, not a file";
    }
    return "is not a file";
}
} // namespace

bool HostReadFile(const char* path, std::size_t limit, std::string* out, std::string* why)
{
    out->clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        *why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        *why = std::string("cannot be read: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        *why = WhatItIs(st.st_mode);
        close(fd);
        return false;
    }
    char buf[4096];
    while (out->size() < limit)
    {
        // Asks for no more than is left: a limit of 5000 gives at most 4096 bytes, then at most
        // 904.
        const ssize_t k = read(fd, buf, std::min(sizeof(buf), limit - out->size()));
        // A signal came before any byte was read, so the same read is tried again.
        if (k < 0 && errno == EINTR)
        {
            continue;
        }
        if (k < 0)
        {
            *why = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        if (k == 0)
        {
            break;
        }
        out->append(buf, (std::size_t)k);
    }
    close(fd);
    return true;
}
