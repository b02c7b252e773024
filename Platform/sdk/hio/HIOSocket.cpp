// The host channel's TCP end and its wire format.

#include "HIOSocket.h"
#include "BeReader.h"
#include "BeWriter.h"
#include "HIOHost.h"
#include "OSReport.h"
#include "OSSched.h"
#include "OSTime.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

// ---- wire format --------------------------------------------------------

namespace hio_wire
{
void Parser::feed(const void* data, std::size_t size)
{
    if (mPos > 0)
    {
        mBuf.erase(mBuf.begin(), mBuf.begin() + (std::ptrdiff_t)mPos);
        mPos = 0;
    }
    const u8* p = static_cast<const u8*>(data);
    mBuf.insert(mBuf.end(), p, p + size);
}

Result Parser::next(Message& out, std::string& error)
{
    if (buffered() < kHeaderSize)
    {
        return Result::NeedMore;
    }
    BeReader r(mBuf.data() + mPos, kHeaderSize);
    const u32 kind = r.readU32();
    const u32 arg = r.readU32();
    const u32 length = r.readU32();
    char text[96];
    bool hasPayload = false;
    if (mSide == Side::Console)
    {
        switch (kind)
        {
        case kRead:
        case kWrite:
            if (!hio_host::InRange(arg, length))
            {
                std::snprintf(text, sizeof(text), "range 0x%X + %u lies outside the 1 MB of shared memory", arg,
                              length);
                error = text;
                return Result::Refused;
            }
            hasPayload = kind == kWrite;
            break;
        case kMail:
            if (length != 0)
            {
                std::snprintf(text, sizeof(text), "a mailbox message carries %u bytes", length);
                error = text;
                return Result::Refused;
            }
            break;
        default:
            std::snprintf(text, sizeof(text), "unknown message kind 0x%08X", kind);
            error = text;
            return Result::Refused;
        }
    }
    else
    {
        switch (kind)
        {
        case kRead:
            if (!hio_host::InRange(arg, length))
            {
                std::snprintf(text, sizeof(text), "reply range 0x%X + %u lies outside the shared memory", arg, length);
                error = text;
                return Result::Refused;
            }
            hasPayload = true;
            break;
        case kNote:
            if (length != 0)
            {
                std::snprintf(text, sizeof(text), "a mailbox note carries %u bytes", length);
                error = text;
                return Result::Refused;
            }
            break;
        default:
            std::snprintf(text, sizeof(text), "unknown message kind 0x%08X", kind);
            error = text;
            return Result::Refused;
        }
    }
    const std::size_t total = kHeaderSize + (hasPayload ? (std::size_t)length : 0);
    if (buffered() < total)
    {
        return Result::NeedMore;
    }
    out.kind = kind;
    out.arg = arg;
    out.length = length;
    if (hasPayload)
    {
        const u8* p = mBuf.data() + mPos + kHeaderSize;
        out.payload.assign(p, p + length);
    }
    else
    {
        out.payload.clear();
    }
    mPos += total;
    return Result::Message;
}

std::vector<u8> EncodeHeader(u32 kind, u32 arg, u32 length)
{
    std::vector<u8> out(kHeaderSize);
    BeWriter w(out.data(), out.size());
    w.u32v(kind);
    w.u32v(arg);
    w.u32v(length);
    return out;
}

std::vector<u8> Encode(u32 kind, u32 arg, const void* payload, u32 length)
{
    std::vector<u8> out = EncodeHeader(kind, arg, length);
    if (payload != nullptr && length > 0)
    {
        const u8* p = static_cast<const u8*>(payload);
        out.insert(out.end(), p, p + length);
    }
    return out;
}
} // namespace hio_wire

// ---- the server -----------------------------------------------------------

namespace
{
// How often the channel looks for the tool's messages: every millisecond.
constexpr OSTime kPumpPeriod = 40500;
// A tool that takes no bytes for this long is dropped.
constexpr int kSendTimeoutSeconds = 2;

struct Inbound
{
    bool refused = false;
    std::string error;
    hio_wire::Message msg;
};

struct Server
{
    std::mutex mx; // guards inbox and client
    std::deque<Inbound> inbox;
    int client = -1;
    int listener = -1;
    u32 port = 0;
    std::atomic<bool> running{false};
    bool failed = false; // the port could not be taken: not tried again
    std::atomic<bool> stop{false};
    std::thread reader;
    u64 pumpEvent = 0;
};

Server& Srv()
{
    static Server* s = new Server;
    return *s;
}

void CloseClientLocked(Server& s)
{
    if (s.client >= 0)
    {
        ::close(s.client);
        s.client = -1;
    }
}

bool SendAll(int fd, const std::vector<u8>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
        {
            if (n < 0 && errno == EINTR)
            {
                continue;
            }
            return false;
        }
        done += (std::size_t)n;
    }
    return true;
}

// Sends to the tool; a tool that cannot take it is dropped.
bool SendToClient(const std::vector<u8>& bytes)
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    if (s.client < 0)
    {
        return false;
    }
    if (!SendAll(s.client, bytes))
    {
        CloseClientLocked(s);
        return false;
    }
    return true;
}

bool SocketMailboxSink(u32 value)
{
    return SendToClient(hio_wire::EncodeHeader(hio_wire::kNote, value, 0));
}

// The reader thread: one tool at a time, its bytes cut into messages and
// handed to the game thread. It touches no console state.
void ReaderMain()
{
    Server& s = Srv();
    while (!s.stop.load())
    {
        pollfd pl{s.listener, POLLIN, 0};
        if (::poll(&pl, 1, 100) <= 0)
        {
            continue;
        }
        const int fd = ::accept(s.listener, nullptr, nullptr);
        if (fd < 0)
        {
            continue;
        }
        timeval tv{kSendTimeoutSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        {
            std::lock_guard<std::mutex> lock(s.mx);
            s.client = fd;
        }
        hio_wire::Parser parser(hio_wire::Side::Console);
        u8 buf[16384];
        bool open = true;
        while (open && !s.stop.load())
        {
            pollfd pc{fd, POLLIN, 0};
            const int pr = ::poll(&pc, 1, 100);
            if (pr == 0)
            {
                std::lock_guard<std::mutex> lock(s.mx);
                open = s.client == fd;
                continue;
            }
            const ssize_t n = pr > 0 ? ::recv(fd, buf, sizeof(buf), 0) : -1;
            if (n <= 0)
            {
                if (n < 0 && errno == EINTR)
                {
                    continue;
                }
                break;
            }
            parser.feed(buf, (std::size_t)n);
            for (;;)
            {
                Inbound in;
                const hio_wire::Result r = parser.next(in.msg, in.error);
                if (r == hio_wire::Result::NeedMore)
                {
                    break;
                }
                in.refused = r == hio_wire::Result::Refused;
                std::lock_guard<std::mutex> lock(s.mx);
                s.inbox.push_back(std::move(in));
                if (r == hio_wire::Result::Refused)
                {
                    open = false;
                    break;
                }
            }
        }
        std::lock_guard<std::mutex> lock(s.mx);
        if (s.client == fd)
        {
            s.client = -1;
        }
        ::close(fd);
    }
}

void PumpInterrupt(void*)
{
    Server& s = Srv();
    s.pumpEvent = 0;
    if (!s.running.load())
    {
        return;
    }
    hio_socket::Pump();
    s.pumpEvent = os_sched::Post(os_sched::Now() + kPumpPeriod, PumpInterrupt, nullptr);
}
} // namespace

namespace hio_socket
{
bool Start(u32 port)
{
    Server& s = Srv();
    if (s.running.load())
    {
        return true;
    }
    if (s.failed)
    {
        return false;
    }
    s.failed = true;
    if (port > 65535)
    {
        OSReport("HIO: host link port %u is not a TCP port\n", port);
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        OSReport("HIO: cannot open the host link socket (%s)\n", std::strerror(errno));
        return false;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((u16)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // this machine only
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 1) != 0)
    {
        OSReport("HIO: cannot listen on 127.0.0.1:%u (%s)\n", port, std::strerror(errno));
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    s.failed = false;
    s.listener = fd;
    s.port = ntohs(addr.sin_port);
    s.stop = false;
    s.running = true;
    s.reader = std::thread(ReaderMain);
    hio_host::SetKind(hio_host::Attached::Socket);
    hio_host::SetConsoleMailboxSink(SocketMailboxSink);
    s.pumpEvent = os_sched::Post(os_sched::Now() + kPumpPeriod, PumpInterrupt, nullptr);
    OSReport("HIO: host link listening on 127.0.0.1:%u\n", s.port);
    return true;
}

void Stop()
{
    Server& s = Srv();
    s.failed = false;
    if (!s.running.load())
    {
        return;
    }
    s.stop = true;
    if (s.reader.joinable())
    {
        s.reader.join();
    }
    if (s.pumpEvent != 0)
    {
        os_sched::Cancel(s.pumpEvent);
        s.pumpEvent = 0;
    }
    std::lock_guard<std::mutex> lock(s.mx);
    CloseClientLocked(s);
    ::close(s.listener);
    s.listener = -1;
    s.inbox.clear();
    s.running = false;
    s.port = 0;
}

bool Running()
{
    return Srv().running.load();
}

u32 Port()
{
    return Srv().port;
}

bool ClientConnected()
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    return s.client >= 0;
}

void Pump()
{
    Server& s = Srv();
    std::deque<Inbound> work;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        work.swap(s.inbox);
    }
    for (Inbound& in : work)
    {
        if (in.refused)
        {
            OSReport("HIO: refused a message from the host link: %s; the connection is closed\n", in.error.c_str());
            continue;
        }
        const hio_wire::Message& m = in.msg;
        switch (m.kind)
        {
        case hio_wire::kWrite:
            // The parser checked the range against the shared memory.
            if (m.length > 0)
            {
                std::memcpy(hio_host::Memory() + m.arg, m.payload.data(), m.length);
            }
            break;
        case hio_wire::kRead:
            SendToClient(hio_wire::Encode(hio_wire::kRead, m.arg, hio_host::Memory() + m.arg, m.length));
            break;
        case hio_wire::kMail:
            hio_host::HostWriteMailbox(m.arg);
            break;
        default:
            break;
        }
    }
}
} // namespace hio_socket
