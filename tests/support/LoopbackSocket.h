#ifndef LOOPBACKSOCKET_H
#define LOOPBACKSOCKET_H

// The tool's end of a TCP link on this machine, for the tests of what the
// program serves on its ports.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// A connection to `port` on the loopback address, -1 when it is refused.
// A `receiveBuffer` above 0 sets the socket's receive buffer (before
// connecting, so that the window stays small).
inline int ConnectLoopback(std::uint32_t port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
    {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((std::uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

#endif
