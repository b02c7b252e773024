// Fuzz target for the development computer's end of the host channel
// (tools/hostlink): a stand-in console on a loopback socket answers the
// tool with the input. Byte 0 picks the conversation (a screenshot, low
// memory or not; an asset update; an event; a memory read; a wait for a
// mailbox value); the rest is what the console sends, in parts (each its
// length in two big-endian bytes): the first part at once, each next one
// when the tool has sent something. The tool must end every conversation
// with an answer or an error, whatever comes back (malformed messages,
// replies for other addresses, a refusal, a short screenshot, nothing),
// without reading outside what it received, crashing or hanging.

#include "HIOSocket.h"
#include "HostLinkClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
int g_listen = -1;
u32 g_port = 0;

bool Listen()
{
    g_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (g_listen < 0 || ::bind(g_listen, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        ::listen(g_listen, 4) != 0 || ::getsockname(g_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    {
        std::abort();
    }
    g_port = ntohs(a.sin_port);
    return true;
}

// The console: takes the tool's connection, sends the first part, and each
// next part once the tool has sent more (or 50 ms went by); then closes.
void Console(std::vector<std::vector<u8>> parts)
{
    pollfd lp{g_listen, POLLIN, 0};
    if (::poll(&lp, 1, 2000) <= 0)
    {
        return;
    }
    const int c = ::accept4(g_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0)
    {
        return;
    }
    u8 buf[65536];
    for (size_t i = 0; i < parts.size(); i++)
    {
        if (i > 0)
        {
            pollfd pf{c, POLLIN, 0};
            if (::poll(&pf, 1, 50) > 0 && ::recv(c, buf, sizeof(buf), MSG_DONTWAIT) == 0)
            {
                break; // the tool went
            }
        }
        size_t done = 0;
        while (done < parts[i].size())
        {
            const ssize_t n = ::send(c, parts[i].data() + done, parts[i].size() - done, MSG_NOSIGNAL);
            if (n <= 0)
            {
                break;
            }
            done += (size_t)n;
        }
    }
    // Whatever the tool still sends is taken, so that it never blocks.
    ::shutdown(c, SHUT_WR);
    pollfd pf{c, POLLIN, 0};
    while (::poll(&pf, 1, 20) > 0 && ::recv(c, buf, sizeof(buf), 0) > 0)
    {
    }
    ::close(c);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Listen();
    (void)ready;
    if (size < 1 || size > (1u << 18))
    {
        return 0;
    }
    std::vector<std::vector<u8>> parts;
    for (size_t at = 1; at < size && parts.size() < 16;)
    {
        size_t len = 0;
        if (at + 2 <= size)
        {
            len = std::min<size_t>((size_t)data[at] << 8 | data[at + 1], size - at - 2);
            at += 2;
        }
        else
        {
            at = size;
        }
        parts.emplace_back(data + at, data + at + len);
        at += len;
    }
    if (parts.empty())
    {
        parts.emplace_back();
    }
    std::thread console(Console, parts);
    {
        HostLinkClient tool;
        tool.settleMs = 0;
        tool.settleHook = [] {};
        tool.chunkTimeoutMs = 100;
        std::string error;
        if (tool.connect(g_port, error))
        {
            const u32 kind = data[0] % 5;
            if (kind == 0)
            {
                std::vector<u8> rgb;
                tool.fetchScreenshot((data[0] & 8) != 0, rgb, error);
                if (!rgb.empty() && rgb.size() != 640u * 480u * 3u)
                {
                    std::abort(); // a screenshot is whole or none
                }
            }
            else if (kind == 1)
            {
                tool.updateAsset(0x12345678u, std::vector<u8>(96, 0x5A), error);
            }
            else if (kind == 2)
            {
                const f32 params[4] = {1.0f, 2.0f, 3.0f, 4.0f};
                tool.sendEvent(0x12345678u, 7, params, 0, error);
            }
            else if (kind == 3)
            {
                std::vector<u8> out(256);
                tool.readMemory(0x100, out.data(), (u32)out.size(), 100);
            }
            else
            {
                tool.waitMail(0x1234, 100);
            }
        }
    }
    console.join();
    return 0;
}
