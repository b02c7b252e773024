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
#include <sys/eventfd.h>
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

// ---- one connection's queues ----------------------------------------------

namespace hio_link
{
namespace
{
u64 Size(const hio_wire::Message& m)
{
    return hio_wire::kHeaderSize + (u64)m.payload.size();
}
} // namespace

u32 Queues::open()
{
    close();
    mLast = mLast == 0xFFFFFFFFu ? 1 : mLast + 1;
    mSession = mLast;
    return mSession;
}

void Queues::close()
{
    mSession = 0;
    mInbox.clear();
    mInboxBytes = 0;
    mReplies.clear();
    mReplyBytes = 0;
    mFrontSent = 0;
    mOverruns = 0;
}

Admit Queues::admit(hio_wire::Message&& m)
{
    const u64 size = Size(m);
    if (mSession == 0 || mInbox.size() >= kInboxMessages || mInboxBytes + size > kInboxBytes)
    {
        mOverruns++;
        return mOverruns >= kOverrunLimit ? Admit::Overrun : Admit::Refused;
    }
    mInboxBytes += size;
    mInboxHigh = std::max(mInboxHigh, mInboxBytes);
    mInbox.push_back(std::move(m));
    return Admit::Queued;
}

bool Queues::take(hio_wire::Message& out)
{
    if (mInbox.empty())
    {
        return false;
    }
    const hio_wire::Message& m = mInbox.front();
    if (m.kind == hio_wire::kRead &&
        (mReplies.size() >= kReplyMessages || mReplyBytes + hio_wire::kHeaderSize + m.length > kReplyBytes))
    {
        return false; // its reply waits for room
    }
    mInboxBytes -= Size(m);
    out = std::move(mInbox.front());
    mInbox.pop_front();
    return true;
}

bool Queues::reply(u32 session, u32 kind, u32 arg, const void* payload, u32 length)
{
    const u64 size = hio_wire::kHeaderSize + (u64)length;
    if (session == 0 || session != mSession || mReplies.size() >= kReplyMessages || mReplyBytes + size > kReplyBytes)
    {
        return false;
    }
    mReplies.push_back(hio_wire::Encode(kind, arg, payload, length));
    mReplyBytes += size;
    mReplyHigh = std::max(mReplyHigh, mReplyBytes);
    return true;
}

const u8* Queues::unsent(std::size_t& size) const
{
    if (mReplies.empty())
    {
        size = 0;
        return nullptr;
    }
    const std::vector<u8>& front = mReplies.front();
    size = front.size() - mFrontSent;
    return front.data() + mFrontSent;
}

bool Queues::sent(std::size_t size)
{
    if (mReplies.empty())
    {
        return false;
    }
    const std::vector<u8>& front = mReplies.front();
    mFrontSent = std::min(front.size(), mFrontSent + size);
    if (mFrontSent < front.size())
    {
        return false;
    }
    mReplyBytes -= front.size();
    mReplies.pop_front();
    mFrontSent = 0;
    return true;
}
} // namespace hio_link

// ---- the server -----------------------------------------------------------
//
// The channel's thread owns the tool's socket: it accepts, reads whole
// messages into the inbox, sends the reply queue as fast as the tool takes
// it, refuses a second tool, drops a tool that misbehaves or goes quiet,
// and closes. The game thread only moves messages between the queues and
// the console (Pump) and never touches the socket; it wakes the channel's
// thread when it queued a reply. Reports of the channel's thread wait in a
// short list of their own until the game prints them.

namespace
{
// How often the channel looks for the tool's messages: every millisecond.
constexpr OSTime kPumpPeriod = 40500;
// How often the channel's thread wakes to check the idle time and the stop flag.
constexpr int kReaderWakeMs = 20;
// The tool's socket's send buffer, in bytes.
constexpr int kSendBuffer = 65536;
// Reports of the channel's thread kept for the game; later ones are counted.
constexpr std::size_t kMaxNotices = 32;

using SteadyClock = std::chrono::steady_clock;

struct Server
{
    std::mutex mx; // guards everything below but the thread and the descriptors
    hio_link::Queues q;
    std::deque<std::string> notices;
    u32 noticesLost = 0;
    int listener = -1;
    int wake = -1; // eventfd: the game queued a reply
    u32 port = 0;
    std::atomic<bool> running{false};
    bool failed = false; // the port could not be taken: not tried again
    std::atomic<bool> stop{false};
    std::thread reader;
    u64 pumpEvent = 0;
    u32 sessions = 0;
    u64 parserBytes = 0;
    u64 parserHigh = 0;
    // Host traffic of the current frame (game thread).
    u32 frame = 0;
    u32 frameGen = 0;
    u32 testGen = 0;
    bool frameSeen = false;
    SteadyClock::duration spent{};         // the pump's time this frame
    bool waiting = false;                  // HIOPoll has waited this frame
    SteadyClock::time_point waitStart{};   // since when
    SteadyClock::time_point lastTraffic{}; // the game last took a message of the tool or queued a reply
    // For the idle check: when the tool last sent a whole message, took a
    // whole reply, or the game last took a message of it (a tool waiting
    // for an answer is not idle, however long a frame keeps the game from
    // answering); whether a mailbox value of it waits for the console.
    SteadyClock::time_point heard{};
    SteadyClock::time_point answered{};
    SteadyClock::time_point frontSince{}; // the front reply waits since
    bool mailUnread = false;
    u32 mailSession = 0; // the connection whose value is in the console's mailbox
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

// Starts the frame's account when a new frame began.
void FrameLocked(Server& s)
{
    const u32 frame = vi_internal::RetraceCount();
    if (!s.frameSeen || frame != s.frame || s.frameGen != s.testGen)
    {
        s.frameSeen = true;
        s.frame = frame;
        s.frameGen = s.testGen;
        s.spent = SteadyClock::duration::zero();
        s.waiting = false;
    }
}

// What is left of the frame's time for host traffic.
SteadyClock::duration FrameLeftLocked(Server& s, SteadyClock::time_point now)
{
    FrameLocked(s);
    SteadyClock::duration used = s.spent;
    if (s.waiting)
    {
        used += now - s.waitStart;
    }
    const SteadyClock::duration allowance = FrameAllowance();
    return used < allowance ? allowance - used : SteadyClock::duration::zero();
}

void PushNoticeLocked(Server& s, const std::string& text)
{
    if (s.notices.size() < kMaxNotices)
    {
        s.notices.push_back(text);
    }
    else
    {
        s.noticesLost++;
    }
}

void Wake(Server& s)
{
    const u64 one = 1;
    if (s.wake >= 0)
    {
        (void)!::write(s.wake, &one, sizeof(one));
    }
}

bool SocketMailboxSink(u32 value)
{
    Server& s = Srv();
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        // A note answers the tool whose value the console took; one that
        // has left takes no answers, and the next tool gets none of them.
        const u32 session = s.q.session();
        const bool wasEmpty = s.q.replyMessages() == 0;
        ok = session != 0 && session == s.mailSession && s.q.reply(session, hio_wire::kNote, value, nullptr, 0);
        if (ok)
        {
            const SteadyClock::time_point now = SteadyClock::now();
            s.lastTraffic = now;
            if (wasEmpty)
            {
                s.frontSince = now;
            }
        }
    }
    if (ok)
    {
        Wake(s);
    }
    return ok;
}

// A second tool while one is served: told so and closed at once.
void RefuseSecond(Server& s, int fd)
{
    {
        std::lock_guard<std::mutex> lock(s.mx);
        PushNoticeLocked(s, "HIO: refused a second host tool; one tool is served at a time\n");
    }
    const std::vector<u8> busy = hio_wire::EncodeHeader(hio_wire::kBusy, 0, 0);
    (void)::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

// The channel's thread: one tool at a time, its bytes cut into messages
// for the inbox, the reply queue sent out. It touches no console state.
void ReaderMain()
{
    Server& s = Srv();
    int fd = -1; // the tool being served
    hio_wire::Parser parser(hio_wire::Side::Console);
    // Ends the connection with a report (empty: none); what the tool left
    // queued goes with it. The report is queued before the connection is
    // seen to end, so that whoever sees it end also finds the report.
    auto closeTool = [&](const std::string& report) {
        {
            std::lock_guard<std::mutex> lock(s.mx);
            if (!report.empty())
            {
                PushNoticeLocked(s, report);
            }
            s.q.close();
            s.mailUnread = false;
            s.parserBytes = 0;
        }
        ::close(fd);
        fd = -1;
        parser = hio_wire::Parser(hio_wire::Side::Console);
    };
    char text[192];
    while (!s.stop.load())
    {
        bool wantOut = false;
        if (fd >= 0)
        {
            std::lock_guard<std::mutex> lock(s.mx);
            wantOut = s.q.replyMessages() > 0;
        }
        const int polled = fd;
        const short toolEvents = (short)(POLLIN | POLLRDHUP | (wantOut ? POLLOUT : 0));
        pollfd pf[3] = {{s.listener, POLLIN, 0}, {s.wake, POLLIN, 0}, {fd, toolEvents, 0}};
        const int pr = ::poll(pf, fd >= 0 ? 3 : 2, kReaderWakeMs);
        if (pr > 0 && (pf[1].revents & POLLIN) != 0)
        {
            u64 count = 0;
            (void)!::read(s.wake, &count, sizeof(count));
        }
        if (fd >= 0 && fd == polled && pr > 0 && (pf[2].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
        {
            // The tool hung up: what it sent and the game has not taken
            // goes with it, read or not (and the slot is free at once for
            // a tool that reconnects).
            closeTool("");
        }
        if (fd >= 0 && fd == polled && pr > 0 && (pf[2].revents & POLLIN) != 0)
        {
            u8 buf[16384];
            const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
            if (n > 0)
            {
                parser.feed(buf, (std::size_t)n);
                std::string report;
                bool end = false;
                {
                    std::lock_guard<std::mutex> lock(s.mx);
                    for (;;)
                    {
                        hio_wire::Message m;
                        std::string error;
                        const hio_wire::Result r = parser.next(m, error);
                        if (r == hio_wire::Result::NeedMore)
                        {
                            break;
                        }
                        if (r == hio_wire::Result::Refused)
                        {
                            report =
                                "HIO: refused a message from the host link: " + error + "; the connection is closed\n";
                            end = true;
                            break;
                        }
                        s.heard = SteadyClock::now(); // a whole message: the tool is not idle
                        const hio_link::Admit a = s.q.admit(std::move(m));
                        if (a == hio_link::Admit::Refused && s.q.overruns() == 1)
                        {
                            std::snprintf(text, sizeof(text),
                                          "HIO: the host link's inbox is full (%u messages at most); refused a "
                                          "message of the host tool\n",
                                          hio_link::kInboxMessages);
                            PushNoticeLocked(s, text);
                        }
                        else if (a == hio_link::Admit::Overrun)
                        {
                            std::snprintf(text, sizeof(text),
                                          "HIO: the host tool keeps overrunning the inbox (%u messages refused); "
                                          "the connection is closed\n",
                                          s.q.overruns());
                            report = text;
                            end = true;
                            break;
                        }
                    }
                    s.parserBytes = parser.buffered();
                    s.parserHigh = std::max(s.parserHigh, s.parserBytes);
                }
                if (end)
                {
                    closeTool(report);
                }
            }
            else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            {
                closeTool(""); // the tool hung up
            }
        }
        if (fd >= 0 && fd == polled && pr > 0 && (pf[2].revents & POLLOUT) != 0)
        {
            // As much of the reply queue as the tool takes now.
            bool gone = false;
            {
                std::lock_guard<std::mutex> lock(s.mx);
                for (;;)
                {
                    std::size_t size = 0;
                    const u8* p = s.q.unsent(size);
                    if (p == nullptr)
                    {
                        break;
                    }
                    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n < 0 && errno == EINTR)
                    {
                        continue;
                    }
                    if (n <= 0)
                    {
                        gone = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
                        break;
                    }
                    if (s.q.sent((std::size_t)n))
                    {
                        const SteadyClock::time_point now = SteadyClock::now();
                        s.heard = now; // took a whole reply: not idle
                        s.frontSince = now;
                    }
                }
            }
            if (gone)
            {
                closeTool(""); // the tool went away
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
                // A small send buffer: what leaves the reply queue is then
                // about what the tool took, not what the system holds for
                // it (megabytes on the loopback), so that a tool that does
                // not read is seen as such.
                ::setsockopt(nfd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof(kSendBuffer));
                fd = nfd;
                const SteadyClock::time_point now = SteadyClock::now();
                std::lock_guard<std::mutex> lock(s.mx);
                s.q.open();
                s.sessions++;
                s.heard = now;
                s.answered = now;
                s.mailUnread = false;
                s.parserBytes = 0;
                s.parserHigh = 0;
            }
        }
        if (fd >= 0)
        {
            // Idleness counts whole messages: a tool that neither sends nor
            // takes one for the idle time is dropped, unless the game has
            // not yet got to what it sent.
            const u32 idleMs = HostGetSettings().hostlinkIdleMs;
            const SteadyClock::time_point now = SteadyClock::now();
            const auto idle = std::chrono::milliseconds(idleMs);
            std::string report;
            {
                std::lock_guard<std::mutex> lock(s.mx);
                const bool gameOwes = s.q.inboxMessages() > 0 || s.mailUnread;
                if (s.q.replyMessages() > 0)
                {
                    // A reply the tool does not take holds the slot however
                    // much else it sends.
                    if (now - s.frontSince > idle)
                    {
                        std::size_t left = 0;
                        s.q.unsent(left);
                        std::snprintf(text, sizeof(text),
                                      "HIO: the host tool did not take the game's reply (%zu bytes left of it) "
                                      "within %u ms; the connection is closed\n",
                                      left, idleMs);
                        report = text;
                    }
                }
                else if (!gameOwes && now - std::max(s.heard, s.answered) > idle)
                {
                    if (parser.buffered() > 0)
                    {
                        std::snprintf(text, sizeof(text),
                                      "HIO: the host tool sent nothing for %u ms but %zu bytes of an unfinished "
                                      "message; the connection is closed\n",
                                      idleMs, parser.buffered());
                    }
                    else
                    {
                        std::snprintf(text, sizeof(text),
                                      "HIO: the host tool sent nothing for %u ms; the connection is closed\n", idleMs);
                    }
                    report = text;
                }
            }
            if (!report.empty())
            {
                closeTool(report);
            }
        }
    }
    if (fd >= 0)
    {
        closeTool("");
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
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
    {
        OSReportError("HIO: cannot open the host link's wake-up (%s)\n", std::strerror(errno));
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    s.failed = false;
    s.listener = fd;
    s.wake = wake;
    s.port = ntohs(addr.sin_port);
    s.stop = false;
    s.frameSeen = false;
    s.sessions = 0;
    s.mailSession = 0;
    s.mailUnread = false;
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
    s.stop = true;
    Wake(s);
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
    ::close(s.wake);
    s.listener = -1;
    s.wake = -1;
    s.q = hio_link::Queues{};
    s.notices.clear();
    s.noticesLost = 0;
    s.mailSession = 0;
    s.mailUnread = false;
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
    return s.q.session() != 0;
}

bool Answering()
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    const SteadyClock::time_point now = SteadyClock::now();
    return s.q.session() != 0 && now - s.lastTraffic <= FrameAllowance() &&
           FrameLeftLocked(s, now) > SteadyClock::duration::zero();
}

void Pump()
{
    Server& s = Srv();
    if (!s.running.load())
    {
        return;
    }
    // The channel thread's reports first.
    std::deque<std::string> notices;
    u32 lost = 0;
    SteadyClock::duration left{};
    const SteadyClock::time_point start = SteadyClock::now();
    {
        std::lock_guard<std::mutex> lock(s.mx);
        notices.swap(s.notices);
        lost = s.noticesLost;
        s.noticesLost = 0;
        left = FrameLeftLocked(s, start);
    }
    for (const std::string& n : notices)
    {
        OSReportError("%s", n.c_str());
    }
    if (lost > 0)
    {
        OSReportError("HIO: %u more reports of the host link were left out\n", lost);
    }
    // Then the tool's messages, for what is left of the frame's time.
    bool queued = false;
    SteadyClock::time_point now = start;
    while (now - start < left)
    {
        hio_wire::Message m;
        u32 session = 0;
        {
            std::lock_guard<std::mutex> lock(s.mx);
            if (!s.q.take(m))
            {
                break;
            }
            session = s.q.session();
            s.answered = SteadyClock::now();
            s.lastTraffic = s.answered;
            if (m.kind == hio_wire::kMail)
            {
                s.mailUnread = true;
                s.mailSession = session;
            }
        }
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
        {
            std::lock_guard<std::mutex> lock(s.mx);
            const bool wasEmpty = s.q.replyMessages() == 0;
            // Room was checked when the request was taken; a connection
            // that ended meanwhile takes no reply.
            if (s.q.reply(session, hio_wire::kRead, m.arg, hio_host::Memory() + m.arg, m.length))
            {
                queued = true;
                if (wasEmpty)
                {
                    s.frontSince = SteadyClock::now();
                }
            }
            break;
        }
        case hio_wire::kMail:
            hio_host::HostWriteMailbox(m.arg);
            break;
        default:
            break;
        }
        now = SteadyClock::now();
    }
    if (queued)
    {
        Wake(s);
    }
    std::lock_guard<std::mutex> lock(s.mx);
    FrameLocked(s);
    s.spent += SteadyClock::now() - start;
}

bool Wait()
{
    Server& s = Srv();
    {
        std::lock_guard<std::mutex> lock(s.mx);
        FrameLocked(s);
        if (!s.waiting)
        {
            s.waiting = true;
            s.waitStart = SteadyClock::now();
        }
    }
    os_sched::Poll();
    Pump();
    return Answering();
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

bool MailFromCurrentTool()
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    return s.mailSession != 0 && s.mailSession == s.q.session();
}

void NewFrame()
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    s.testGen++;
}

Stats GetStats()
{
    Server& s = Srv();
    std::lock_guard<std::mutex> lock(s.mx);
    Stats st;
    st.inboxMessages = s.q.inboxMessages();
    st.inboxBytes = s.q.inboxBytes();
    st.replyMessages = s.q.replyMessages();
    st.replyBytes = s.q.replyBytes();
    st.parserBytes = s.parserBytes;
    st.inboxBytesHigh = s.q.inboxBytesHigh();
    st.replyBytesHigh = s.q.replyBytesHigh();
    st.parserBytesHigh = s.parserHigh;
    st.sessions = s.sessions;
    return st;
}
} // namespace hio_socket
