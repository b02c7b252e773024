// The host channel's TCP end and its wire format.

#include "HIOSocket.h"
#include "BeReader.h"
#include "BeWriter.h"
#include "HIOHost.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "OSSched.h"
#include "OSTime.h"
#include "VIInternal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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
        case kBusy:
            if (length != 0)
            {
                std::snprintf(text, sizeof(text), "a mailbox note or refusal carries %u bytes", length);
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
//
// The reader thread owns the tool's socket: it accepts, reads, drops a tool
// that stays silent too long, refuses a second tool, and closes. The game
// thread only sends, without blocking: what the tool does not take within
// the frame's time for host traffic (hostlink.frame_ms) gets the tool
// dropped. Dropping from the game thread shuts the socket down; the reader
// thread sees that and closes it, so a descriptor number is never reused
// under the other thread's feet.

namespace
{
// How often the channel looks for the tool's messages: every millisecond.
constexpr OSTime kPumpPeriod = 40500;
// How often the reader thread wakes to check the idle time and the stop flag.
constexpr int kReaderWakeMs = 20;

using SteadyClock = std::chrono::steady_clock;

struct Inbound
{
    bool refused = false;
    std::string error;  // why the message was refused
    std::string notice; // a report of the reader thread (nothing else set)
    hio_wire::Message msg;
};

struct Server
{
    std::mutex mx; // guards inbox, client and the frame account
    std::deque<Inbound> inbox;
    int client = -1; // the tool the game may send to; -1 when none
    int listener = -1;
    u32 port = 0;
    std::atomic<bool> running{false};
    bool failed = false; // the port could not be taken: not tried again
    std::atomic<bool> stop{false};
    std::thread reader;
    u64 pumpEvent = 0;
    // Host traffic of the current frame (game thread).
    u32 frame = 0;
    SteadyClock::duration spent{};
    bool frameSeen = false;
    SteadyClock::time_point lastTraffic{}; // the tool's last message or the game's last send
    // For the reader's idle check: the tool's messages the game has not
    // taken yet (a mailbox value counts until the console reads its
    // mailbox), and when the game last took one or sent to the tool. A
    // tool waiting for an answer is not idle, however long a frame (a
    // scene's load) keeps the game from answering.
    u32 pending = 0;
    bool mailUnread = false;
    SteadyClock::time_point answered{};
};

Server& Srv()
{
    static Server* s = new Server;
    return *s;
}

SteadyClock::duration FrameAllowance()
{
    return std::chrono::milliseconds(HostGetSettings().hostlinkFrameMs);
}

// What is left of the frame's time for host traffic.
SteadyClock::duration FrameLeftLocked(Server& s)
{
    const u32 frame = vi_internal::RetraceCount();
    if (!s.frameSeen || frame != s.frame)
    {
        s.frameSeen = true;
        s.frame = frame;
        s.spent = SteadyClock::duration::zero();
    }
    const SteadyClock::duration allowance = FrameAllowance();
    return s.spent < allowance ? allowance - s.spent : SteadyClock::duration::zero();
}

// Stops serving the tool: no more sends; the reader thread closes it.
void DropClientLocked(Server& s)
{
    if (s.client >= 0)
    {
        ::shutdown(s.client, SHUT_RDWR);
        s.client = -1;
    }
}

// Sends to the tool without blocking beyond the frame's time for host
// traffic; a tool that does not take the whole message within it is
// dropped (a part of a message cannot be left for later: the stream would
// no longer be framed).
bool SendToClient(const std::vector<u8>& bytes)
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    if (s.client < 0)
    {
        return false;
    }
    const SteadyClock::time_point start = SteadyClock::now();
    const SteadyClock::time_point end = start + FrameLeftLocked(s);
    std::size_t done = 0;
    bool ok = true;
    bool late = false;
    while (done < bytes.size())
    {
        const ssize_t n = ::send(s.client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
        {
            done += (std::size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const SteadyClock::time_point now = SteadyClock::now();
            if (now >= end)
            {
                late = true;
                ok = false;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now).count();
            const timespec wait{(time_t)(left / 1000000000), (long)(left % 1000000000)};
            pollfd pf{s.client, POLLOUT, 0};
            ::ppoll(&pf, 1, &wait, nullptr);
            continue;
        }
        ok = false; // the tool went away
        break;
    }
    const SteadyClock::time_point finish = SteadyClock::now();
    s.spent += finish - start;
    s.lastTraffic = finish;
    if (ok)
    {
        s.answered = finish;
    }
    else
    {
        DropClientLocked(s);
        if (late)
        {
            OSReportError("HIO: the host tool did not take %zu bytes within the frame's %u ms for host traffic; "
                          "the connection is closed\n",
                          bytes.size(), HostGetSettings().hostlinkFrameMs);
        }
    }
    return ok;
}

bool SocketMailboxSink(u32 value)
{
    return SendToClient(hio_wire::EncodeHeader(hio_wire::kNote, value, 0));
}

void PushLocked(Server& s, Inbound&& in)
{
    if (in.notice.empty())
    {
        s.pending++;
    }
    s.inbox.push_back(std::move(in));
}

void PushNotice(Server& s, const std::string& text)
{
    Inbound in;
    in.notice = text;
    std::lock_guard<std::mutex> lock(s.mx);
    PushLocked(s, std::move(in));
}

// A second tool while one is served: told so and closed at once.
void RefuseSecond(Server& s, int fd)
{
    const std::vector<u8> busy = hio_wire::EncodeHeader(hio_wire::kBusy, 0, 0);
    (void)::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    PushNotice(s, "HIO: refused a second host tool; one tool is served at a time\n");
}

// The reader thread: one tool at a time, its bytes cut into messages and
// handed to the game thread. It touches no console state.
void ReaderMain()
{
    Server& s = Srv();
    int fd = -1; // the tool being read
    hio_wire::Parser parser(hio_wire::Side::Console);
    SteadyClock::time_point heard{};
    auto closeTool = [&] {
        {
            std::lock_guard<std::mutex> lock(s.mx);
            if (s.client == fd)
            {
                s.client = -1;
            }
        }
        ::close(fd);
        fd = -1;
        parser = hio_wire::Parser(hio_wire::Side::Console);
    };
    while (!s.stop.load())
    {
        const int polled = fd;
        pollfd pf[2] = {{s.listener, POLLIN, 0}, {fd, POLLIN, 0}};
        const int pr = ::poll(pf, fd >= 0 ? 2 : 1, kReaderWakeMs);
        if (fd >= 0)
        {
            bool dropped = false;
            {
                std::lock_guard<std::mutex> lock(s.mx);
                dropped = s.client != fd;
            }
            if (dropped) // by the game: the tool was too slow
            {
                closeTool();
            }
        }
        if (pr > 0 && (pf[0].revents & POLLIN) != 0)
        {
            const int nfd = ::accept4(s.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (nfd >= 0 && fd >= 0)
            {
                RefuseSecond(s, nfd);
            }
            else if (nfd >= 0)
            {
                int one = 1;
                ::setsockopt(nfd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
                fd = nfd;
                heard = SteadyClock::now();
                std::lock_guard<std::mutex> lock(s.mx);
                s.client = fd;
                s.answered = heard;
                s.mailUnread = false;
            }
        }
        if (fd >= 0 && fd == polled && pr > 0 && (pf[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            u8 buf[16384];
            const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
            if (n > 0)
            {
                heard = SteadyClock::now();
                parser.feed(buf, (std::size_t)n);
                bool refused = false;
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
                    PushLocked(s, std::move(in));
                    if (r == hio_wire::Result::Refused)
                    {
                        refused = true;
                        break;
                    }
                }
                if (refused)
                {
                    closeTool();
                }
            }
            else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            {
                closeTool(); // the tool hung up
            }
        }
        const u32 idleMs = HostGetSettings().hostlinkIdleMs;
        bool idle = false;
        if (fd >= 0)
        {
            std::lock_guard<std::mutex> lock(s.mx);
            const SteadyClock::time_point last = std::max(heard, s.answered);
            idle = s.pending == 0 && !s.mailUnread && SteadyClock::now() - last > std::chrono::milliseconds(idleMs);
        }
        if (idle)
        {
            // The notice is queued before the tool is let go, so that a game
            // thread that sees the tool gone finds the notice with it.
            char text[128];
            std::snprintf(text, sizeof(text), "HIO: the host tool sent nothing for %u ms; the connection is closed\n",
                          idleMs);
            PushNotice(s, text);
            closeTool();
        }
    }
    if (fd >= 0)
    {
        closeTool();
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
        OSReportError("HIO: host link port %u is not a TCP port\n", port);
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        OSReportError("HIO: cannot open the host link socket (%s)\n", std::strerror(errno));
        return false;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((u16)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // this machine only
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 4) != 0)
    {
        OSReportError("HIO: cannot listen on 127.0.0.1:%u (%s)\n", port, std::strerror(errno));
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    s.failed = false;
    s.listener = fd;
    s.port = ntohs(addr.sin_port);
    s.stop = false;
    s.frameSeen = false;
    s.lastTraffic = SteadyClock::now();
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
    {
        std::lock_guard<std::mutex> lock(s.mx);
        DropClientLocked(s);
    }
    s.stop = true;
    if (s.reader.joinable())
    {
        s.reader.join(); // closes the tool's socket
    }
    if (s.pumpEvent != 0)
    {
        os_sched::Cancel(s.pumpEvent);
        s.pumpEvent = 0;
    }
    std::lock_guard<std::mutex> lock(s.mx);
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

bool Answering()
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    return s.client >= 0 && SteadyClock::now() - s.lastTraffic <= FrameAllowance();
}

void Pump()
{
    Server& s = Srv();
    std::deque<Inbound> work;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        work.swap(s.inbox);
        if (!work.empty())
        {
            s.lastTraffic = SteadyClock::now();
        }
        if (s.pending > 0)
        {
            s.pending = 0;
            s.answered = s.lastTraffic;
        }
        for (const Inbound& in : work)
        {
            if (in.notice.empty() && !in.refused && in.msg.kind == hio_wire::kMail)
            {
                s.mailUnread = true;
            }
        }
    }
    for (Inbound& in : work)
    {
        if (!in.notice.empty())
        {
            OSReportError("%s", in.notice.c_str());
            continue;
        }
        if (in.refused)
        {
            OSReportError("HIO: refused a message from the host link: %s; the connection is closed\n",
                          in.error.c_str());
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

void MailTaken()
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    if (s.mailUnread)
    {
        s.mailUnread = false;
        s.answered = SteadyClock::now();
    }
}
} // namespace hio_socket
