// Host channel: devices only with a host, the mailbox interrupt reaching
// every party at a scheduling point, bounded shared-memory access, and the
// TCP wire (framing, refusal of malformed messages, a round trip through
// the server on 127.0.0.1).

#include "HIO.h"
#include "HIOSocket.h"
#include "HostSettings.h"
#include "LoopbackSocket.h"
#include "PlatformTest_hio.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct HIOTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSReset();
        PlatformTest_HIOReset();
    }
    void TearDown() override { PlatformTest_HIOReset(); }
};

int g_enumCalls = 0;
s32 g_enumChan = -1;
bool EnumCB(s32 chan)
{
    g_enumCalls++;
    g_enumChan = chan;
    return false;
}

int g_mailA = 0;
int g_mailB = 0;
void MailA()
{
    g_mailA++;
}
void MailB()
{
    g_mailB++;
}
} // namespace

TEST_F(HIOTest, NoHostNoDeviceAndNothingStarts)
{
    g_enumCalls = 0;
    EXPECT_FALSE(HIOEnumDevices(EnumCB));
    EXPECT_EQ(g_enumCalls, 0);
    EXPECT_FALSE(HIOInit(0, MailA));
    u32 v = 0;
    u8 b[4];
    EXPECT_FALSE(HIOReadMailbox(&v));
    EXPECT_FALSE(HIORead(0x500, b, 4));
    EXPECT_FALSE(HIOWrite(0x500, b, 4));
    EXPECT_FALSE(HIOWriteMailbox(1));
}

TEST_F(HIOTest, MailboxWriteReachesEveryPartyAtTheNextSchedulingPoint)
{
    PlatformTest_HIOHost host;
    g_enumCalls = 0;
    ASSERT_TRUE(HIOEnumDevices(EnumCB));
    EXPECT_EQ(g_enumCalls, 1);
    EXPECT_EQ(g_enumChan, 0);
    EXPECT_FALSE(HIOInit(1, MailA)); // no such channel
    ASSERT_TRUE(HIOInit(0, MailA));
    ASSERT_TRUE(HIOInit(0, MailB));
    ASSERT_TRUE(HIOInit(0, MailA)); // the same party again: still heard once
    g_mailA = g_mailB = 0;

    host.writeMailbox(27);
    EXPECT_EQ(g_mailA, 0); // an interrupt: not before a scheduling point
    PlatformTest_OSStep();
    EXPECT_EQ(g_mailA, 1);
    EXPECT_EQ(g_mailB, 1);
    u32 v = 0;
    ASSERT_TRUE(HIOReadMailbox(&v));
    EXPECT_EQ(v, 27u);
    ASSERT_TRUE(HIOReadMailbox(&v)); // reading does not clear the register
    EXPECT_EQ(v, 27u);

    ASSERT_TRUE(HIOWriteMailbox(6));
    ASSERT_TRUE(HIOWriteMailbox(7));
    EXPECT_EQ(host.consoleMail(), (std::vector<u32>{6, 7}));
    host.detach();
    EXPECT_FALSE(HIOWriteMailbox(8)); // the host went away
    EXPECT_FALSE(HIOPoll());
}

TEST_F(HIOTest, SharedMemoryAccessIsBoundedAndFaultsInject)
{
    PlatformTest_HIOHost host;
    ASSERT_TRUE(HIOInit(0, nullptr));
    const u8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(HIOWrite(0x500, data, 8));
    EXPECT_EQ(std::memcmp(host.memory() + 0x500, data, 8), 0);
    u8 back[8] = {};
    ASSERT_TRUE(HIORead(0x500, back, 8));
    EXPECT_EQ(std::memcmp(back, data, 8), 0);

    // The last byte is inside; one more is not; nothing moves on refusal.
    EXPECT_TRUE(HIORead(HIO_HOST_MEMORY_SIZE - 8, back, 8));
    EXPECT_FALSE(HIORead(HIO_HOST_MEMORY_SIZE - 7, back, 8));
    EXPECT_FALSE(HIOWrite(0xFFFFFFF8u, data, 8));
    EXPECT_FALSE(HIORead(0x500, back, -1));

    PlatformTest_HIOFailNext(1, 1, 1);
    EXPECT_FALSE(HIORead(0x500, back, 8));
    EXPECT_FALSE(HIOWrite(0x500, data, 8));
    EXPECT_FALSE(HIOWriteMailbox(1));
    EXPECT_TRUE(HIORead(0x500, back, 8));
    EXPECT_TRUE(HIOWrite(0x500, data, 8));
    EXPECT_TRUE(HIOWriteMailbox(1));
}

// ---- wire format ------------------------------------------------------------

namespace
{
std::vector<u8> Header(u32 kind, u32 arg, u32 length)
{
    return hio_wire::EncodeHeader(kind, arg, length);
}
} // namespace

TEST(HIOWire, MessagesSplitAcrossFeedsComeOutWhole)
{
    hio_wire::Parser p(hio_wire::Side::Console);
    std::vector<u8> stream = hio_wire::Encode(hio_wire::kWrite, 0x508, "abcdef", 6);
    const std::vector<u8> mail = Header(hio_wire::kMail, 3, 0);
    stream.insert(stream.end(), mail.begin(), mail.end());
    hio_wire::Message m;
    std::string err;
    for (size_t i = 0; i < 17; i++)
    {
        p.feed(&stream[i], 1);
        EXPECT_EQ(p.next(m, err), hio_wire::Result::NeedMore) << i;
    }
    p.feed(&stream[17], stream.size() - 17);
    ASSERT_EQ(p.next(m, err), hio_wire::Result::Message);
    EXPECT_EQ(m.kind, hio_wire::kWrite);
    EXPECT_EQ(m.arg, 0x508u);
    EXPECT_EQ(std::string(m.payload.begin(), m.payload.end()), "abcdef");
    ASSERT_EQ(p.next(m, err), hio_wire::Result::Message);
    EXPECT_EQ(m.kind, hio_wire::kMail);
    EXPECT_EQ(m.arg, 3u);
    EXPECT_EQ(p.next(m, err), hio_wire::Result::NeedMore);
}

TEST(HIOWire, MalformedMessagesAreRefusedBeforeTheirPayload)
{
    struct Case
    {
        const char* what;
        hio_wire::Side side;
        std::vector<u8> bytes;
        bool ok;
    };
    const u32 kEnd = HIO_HOST_MEMORY_SIZE;
    const Case cases[] = {
        {"read up to the end", hio_wire::Side::Console, Header(hio_wire::kRead, kEnd - 4, 4), true},
        {"read past the end", hio_wire::Side::Console, Header(hio_wire::kRead, kEnd - 4, 5), false},
        {"write with a wrapping range", hio_wire::Side::Console, Header(hio_wire::kWrite, 0xFFFFFFF0u, 0x20), false},
        {"write longer than the memory", hio_wire::Side::Console, Header(hio_wire::kWrite, 0, kEnd + 1), false},
        {"mailbox with a payload", hio_wire::Side::Console, Header(hio_wire::kMail, 1, 4), false},
        {"a note sent to the console", hio_wire::Side::Console, Header(hio_wire::kNote, 1, 0), false},
        {"unknown kind", hio_wire::Side::Console, Header(0x41424344, 0, 0), false},
        {"note to the tool", hio_wire::Side::Tool, Header(hio_wire::kNote, 19, 0), true},
        {"a mailbox write sent to the tool", hio_wire::Side::Tool, Header(hio_wire::kMail, 1, 0), false},
        {"reply past the end", hio_wire::Side::Tool, Header(hio_wire::kRead, kEnd, 1), false},
    };
    for (const Case& c : cases)
    {
        hio_wire::Parser p(c.side);
        p.feed(c.bytes.data(), c.bytes.size());
        hio_wire::Message m;
        std::string err;
        const hio_wire::Result r = p.next(m, err);
        if (c.ok)
        {
            EXPECT_EQ(r, hio_wire::Result::Message) << c.what << ": " << err;
        }
        else
        {
            EXPECT_EQ(r, hio_wire::Result::Refused) << c.what;
            EXPECT_FALSE(err.empty()) << c.what;
        }
    }
}

// ---- the TCP end --------------------------------------------------------------

namespace
{
void Send(int fd, const std::vector<u8>& b)
{
    ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), (ssize_t)b.size());
}

// Pumps the console side until `done` holds (or about `ms` milliseconds pass).
template <class F>
bool PumpUntil(F done, int ms = 2000)
{
    for (int i = 0; i < ms; i++)
    {
        PlatformTest_HIOPumpSocket();
        PlatformTest_OSStep();
        if (done())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Reads what the console sent until a whole message is there.
bool Receive(int fd, hio_wire::Parser& p, hio_wire::Message& m)
{
    std::string err;
    for (int i = 0; i < 3; i++)
    {
        if (p.next(m, err) == hio_wire::Result::Message)
        {
            return true;
        }
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 1) > 0)
        {
            u8 buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
            if (n <= 0)
            {
                return false;
            }
            p.feed(buf, (size_t)n);
        }
    }
    return false;
}
} // namespace

TEST_F(HIOTest, ToolOverTcpWritesReadsAndTradesMailboxValues)
{
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOEnumDevices(nullptr)); // the configured link is a device
    ASSERT_TRUE(HIOInit(0, MailA));
    g_mailA = 0;

    const int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(PumpUntil([] { return PlatformTest_HIOSocketClientConnected(); }));
    Send(fd, hio_wire::Encode(hio_wire::kWrite, 0x500, "\x12\x34", 2));
    Send(fd, hio_wire::EncodeHeader(hio_wire::kMail, 5, 0));
    ASSERT_TRUE(PumpUntil([] { return g_mailA == 1; }));
    u32 v = 0;
    ASSERT_TRUE(HIOReadMailbox(&v));
    EXPECT_EQ(v, 5u);
    u8 b[2] = {};
    ASSERT_TRUE(HIORead(0x500, b, 2));
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[1], 0x34);

    // The console's answer: memory and a mailbox note.
    const u8 chunk[3] = {7, 8, 9};
    ASSERT_TRUE(HIOWrite(0x600, chunk, 3));
    ASSERT_TRUE(HIOWriteMailbox(11));
    Send(fd, hio_wire::EncodeHeader(hio_wire::kRead, 0x600, 3));
    hio_wire::Parser tool(hio_wire::Side::Tool);
    std::vector<hio_wire::Message> got;
    ASSERT_TRUE(PumpUntil([&] {
        hio_wire::Message m;
        if (Receive(fd, tool, m))
        {
            got.push_back(m);
        }
        return got.size() == 2;
    }));
    EXPECT_EQ(got[0].kind, hio_wire::kNote);
    EXPECT_EQ(got[0].arg, 11u);
    EXPECT_EQ(got[1].kind, hio_wire::kRead);
    EXPECT_EQ(got[1].arg, 0x600u);
    EXPECT_EQ(got[1].payload, (std::vector<u8>{7, 8, 9}));

    // A malformed message is refused with a report and the tool dropped.
    PlatformTest_OSReportCaptureBegin();
    Send(fd, hio_wire::EncodeHeader(hio_wire::kWrite, HIO_HOST_MEMORY_SIZE, 1));
    ASSERT_TRUE(PumpUntil([] { return !PlatformTest_HIOSocketClientConnected(); }));
    PumpUntil([] { return true; });
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_NE(out.find("refused a message from the host link"), std::string::npos) << out;
    EXPECT_FALSE(HIOWriteMailbox(12)); // nobody to take it
    ::close(fd);
}

// ---- a tool cannot stall the game -----------------------------------------------

namespace
{
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The 12 bytes of one message from the console, or empty when the
// connection ended (or nothing came within two seconds).
std::vector<u8> ReadHeader(int fd)
{
    std::vector<u8> got;
    const Clock::time_point t0 = Clock::now();
    while (got.size() < hio_wire::kHeaderSize && MsSince(t0) < 2000)
    {
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 50) <= 0)
        {
            continue;
        }
        u8 b[hio_wire::kHeaderSize];
        const ssize_t n = ::recv(fd, b, hio_wire::kHeaderSize - got.size(), 0);
        if (n <= 0)
        {
            break;
        }
        got.insert(got.end(), b, b + n);
    }
    return got;
}

// True when the console ends the connection (what it had sent is read
// and dropped).
bool HungUp(int fd)
{
    const Clock::time_point t0 = Clock::now();
    while (MsSince(t0) < 2000)
    {
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 50) <= 0)
        {
            continue;
        }
        u8 b[65536];
        if (::recv(fd, b, sizeof(b), 0) <= 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

namespace
{
// The game's side of a run with a tool: frames, each the channel's traffic
// and a scheduling point, with the longest frame and what the channel held.
struct Frames
{
    double longest = 0;
    int count = 0;

    void frame()
    {
        const Clock::time_point t = Clock::now();
        PlatformTest_HIOPumpSocket();
        PlatformTest_OSStep();
        longest = std::max(longest, MsSince(t));
        count++;
    }
    // Frames until `done` holds or `ms` pass; true when it held.
    template <class F>
    bool until(F done, int ms)
    {
        const Clock::time_point t0 = Clock::now();
        while (MsSince(t0) < ms)
        {
            frame();
            if (done())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// The connection counts served so far (the tool's way, in these tests, to
// know it is the one being served).
u32 Sessions()
{
    return PlatformTest_HIOSocketGetStats().sessions;
}

// Connects as the next tool: true once the channel serves it.
int ConnectAsNext(u32 port, int receiveBuffer = 0)
{
    const u32 before = Sessions();
    const int fd = ConnectLoopback(port, receiveBuffer);
    const Clock::time_point t0 = Clock::now();
    while (fd >= 0 && Sessions() == before && MsSince(t0) < 10000)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd >= 0 && Sessions() == before)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The next whole message from the console within `ms`; false when the
// connection ended or nothing came.
bool NextMessage(int fd, hio_wire::Parser& p, hio_wire::Message& m, int ms = 10000)
{
    std::string err;
    const Clock::time_point t0 = Clock::now();
    for (;;)
    {
        const hio_wire::Result r = p.next(m, err);
        if (r == hio_wire::Result::Message)
        {
            return true;
        }
        if (r == hio_wire::Result::Refused || MsSince(t0) > ms)
        {
            return false;
        }
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 20) > 0)
        {
            u8 buf[65536];
            const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
            if (n <= 0)
            {
                return false;
            }
            p.feed(buf, (size_t)n);
        }
    }
}

// A tool that sends its own read and must hear exactly its own reply first.
void ExpectOnlyOwnReplies(u32 port, Frames& frames)
{
    const u8 mine[5] = {0x51, 0x52, 0x53, 0x54, 0x55};
    ASSERT_TRUE(HIOWrite(0x7000, mine, 5));
    std::atomic<bool> done{false};
    std::vector<hio_wire::Message> got;
    std::thread tool([&] {
        const int fd = ConnectAsNext(port);
        if (fd >= 0)
        {
            hio_wire::Parser p(hio_wire::Side::Tool);
            for (u32 len : {5u, 3u})
            {
                Send(fd, hio_wire::EncodeHeader(hio_wire::kRead, 0x7000, len));
                hio_wire::Message m;
                if (!NextMessage(fd, p, m))
                {
                    break;
                }
                got.push_back(m);
            }
            ::close(fd);
        }
        done = true;
    });
    frames.until([&] { return done.load(); }, 30000);
    tool.join();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, hio_wire::kRead);
    EXPECT_EQ(got[0].arg, 0x7000u);
    EXPECT_EQ(got[0].payload, (std::vector<u8>{0x51, 0x52, 0x53, 0x54, 0x55}));
    EXPECT_EQ(got[1].kind, hio_wire::kRead);
    EXPECT_EQ(got[1].payload, (std::vector<u8>{0x51, 0x52, 0x53}));
}

// Nothing the channel held went past its bounds.
void ExpectWithinBounds()
{
    const PlatformTest_HIOSocketStats st = PlatformTest_HIOSocketGetStats();
    EXPECT_LE(st.inboxBytesHigh, hio_link::kInboxBytes);
    EXPECT_LE(st.replyBytesHigh, hio_link::kReplyBytes);
    EXPECT_LE(st.parserBytesHigh, u64(HIO_HOST_MEMORY_SIZE) + 2 * hio_wire::kHeaderSize + 16384);
}

// A frame's host work stays inside the frame's time (20 ms here); the
// bound leaves room for a busy machine, far below what the patterns cost
// a game that does not bound its host work (seconds).
constexpr double kFrameBoundMs = 250.0;
} // namespace

// A tool asks for the whole shared memory four times and never reads: the
// game queues what fits, is never held by it, and drops the tool once it
// has left a reply untaken for the idle time.
TEST_F(HIOTest, ToolThatDoesNotReadNeverHoldsAFrameAndIsDropped)
{
    HostEditSettings().hostlinkFrameMs = 20;
    HostEditSettings().hostlinkIdleMs = 300;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    const int fd = ConnectLoopback(port, 4096);
    ASSERT_GE(fd, 0);
    Frames frames;
    ASSERT_TRUE(frames.until([] { return PlatformTest_HIOSocketClientConnected(); }, 10000));
    for (int i = 0; i < 4; i++)
    {
        Send(fd, hio_wire::EncodeHeader(hio_wire::kRead, 0, HIO_HOST_MEMORY_SIZE));
    }
    PlatformTest_OSReportCaptureBegin();
    const Clock::time_point t0 = Clock::now();
    const bool dropped = frames.until([] { return !PlatformTest_HIOSocketClientConnected(); }, 20000);
    const double took = MsSince(t0);
    frames.frame(); // takes in the channel's report
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_TRUE(dropped);
    EXPECT_GE(took, 250.0); // not before the idle time
    EXPECT_LT(frames.longest, kFrameBoundMs);
    EXPECT_NE(out.find("did not take the game's reply"), std::string::npos) << out;
    EXPECT_FALSE(HIOWriteMailbox(1)); // no tool to take it
    EXPECT_TRUE(HungUp(fd));
    ::close(fd);
    ExpectWithinBounds();
}

// A tool sends mailbox messages as fast as the socket takes them and never
// reads: the inbox holds its bound, the messages beyond it are refused with
// a report, the tool is dropped for overrunning, the frames keep their pace,
// and the next tool hears only its own replies.
TEST_F(HIOTest, FloodingToolIsRefusedThenDroppedAndTheFramesKeepTheirPace)
{
    HostEditSettings().hostlinkFrameMs = 20;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    PlatformTest_OSReportCaptureBegin();
    std::atomic<bool> done{false};
    std::atomic<u64> sent{0};
    std::thread tool([&] {
        const int fd = ConnectAsNext(port);
        std::vector<u8> batch;
        for (u32 i = 0; i < 1000; i++)
        {
            const std::vector<u8> m = hio_wire::EncodeHeader(hio_wire::kMail, 1000 + i, 0);
            batch.insert(batch.end(), m.begin(), m.end());
        }
        // At most 20 million messages or 20 s, until the game hangs up.
        const Clock::time_point t0 = Clock::now();
        while (fd >= 0 && sent < 20000000 && MsSince(t0) < 20000)
        {
            if (::send(fd, batch.data(), batch.size(), MSG_NOSIGNAL) <= 0)
            {
                break;
            }
            sent += 1000;
        }
        if (fd >= 0)
        {
            ::close(fd);
        }
        done = true;
    });
    Frames frames;
    frames.until([&] { return done.load(); }, 40000);
    tool.join();
    frames.frame();
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_LT(sent.load(), 20000000u) << "the flooding tool was never dropped";
    EXPECT_NE(out.find("inbox is full"), std::string::npos) << out;
    EXPECT_NE(out.find("keeps overrunning the inbox"), std::string::npos) << out;
    EXPECT_LT(frames.longest, kFrameBoundMs);
    ExpectWithinBounds();
    EXPECT_LE(PlatformTest_HIOSocketGetStats().inboxBytesHigh, u64(hio_link::kInboxMessages) * hio_wire::kHeaderSize);
    ExpectOnlyOwnReplies(port, frames);
}

// A tool asks for reads of the whole shared memory, takes 64 KB of the
// replies and reconnects at once, five times: what it left queued goes
// with each connection, the game builds no replies for it, and the next
// tool hears only its own.
TEST_F(HIOTest, ReconnectingToolLeavesNoRequestsOrRepliesBehind)
{
    HostEditSettings().hostlinkFrameMs = 20;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::atomic<u64> taken{0};
    std::thread tool([&] {
        for (int round = 0; round < 5; round++)
        {
            const int fd = ConnectAsNext(port);
            if (fd < 0)
            {
                break;
            }
            for (int i = 0; i < 32; i++)
            {
                Send(fd, hio_wire::EncodeHeader(hio_wire::kRead, 0, HIO_HOST_MEMORY_SIZE));
            }
            bool hungUp = false;
            u64 got = 0;
            const Clock::time_point t0 = Clock::now();
            while (got < 65536 && !hungUp && MsSince(t0) < 10000)
            {
                pollfd pf{fd, POLLIN, 0};
                if (::poll(&pf, 1, 20) > 0)
                {
                    u8 b[8192];
                    const ssize_t n = ::recv(fd, b, std::min<u64>(sizeof(b), 65536 - got), 0);
                    hungUp = n <= 0;
                    got += n > 0 ? (u64)n : 0;
                }
            }
            taken += got;
            ::close(fd);
            rounds++;
        }
        done = true;
    });
    Frames frames;
    frames.until([&] { return done.load(); }, 60000);
    tool.join();
    EXPECT_EQ(rounds.load(), 5);
    EXPECT_EQ(taken.load(), 5u * 65536u);
    EXPECT_LT(frames.longest, kFrameBoundMs);
    ExpectWithinBounds();
    ExpectOnlyOwnReplies(port, frames);
    // Nothing of the tools stays queued.
    frames.until([] { return !PlatformTest_HIOSocketClientConnected(); }, 10000);
    const PlatformTest_HIOSocketStats st = PlatformTest_HIOSocketGetStats();
    EXPECT_EQ(st.inboxBytes + st.replyBytes, 0u);
}

// A tool asks for 2,000 reads and leaves without reading: the next tool
// hears none of those replies, only its own, framed.
TEST_F(HIOTest, RepliesToAToolThatLeftNeverReachTheNextTool)
{
    HostEditSettings().hostlinkFrameMs = 20;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    std::atomic<bool> done{false};
    std::thread tool([&] {
        const int fd = ConnectAsNext(port);
        if (fd >= 0)
        {
            std::vector<u8> reads;
            for (int i = 0; i < 2000; i++)
            {
                const std::vector<u8> m = hio_wire::EncodeHeader(hio_wire::kRead, 0x100, 0x1000 + i);
                reads.insert(reads.end(), m.begin(), m.end());
            }
            (void)::send(fd, reads.data(), reads.size(), MSG_NOSIGNAL);
            ::close(fd);
        }
        done = true;
    });
    Frames frames;
    frames.until([&] { return done.load(); }, 30000);
    tool.join();
    EXPECT_LT(frames.longest, kFrameBoundMs);
    ExpectOnlyOwnReplies(port, frames);
    ExpectWithinBounds();
}

// A tool that drips one byte every 100 ms never completes a message: it is
// dropped after the idle time and does not hold the one tool slot.
TEST_F(HIOTest, DrippingToolIsDroppedAfterTheIdleTime)
{
    HostEditSettings().hostlinkIdleMs = 300;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    PlatformTest_OSReportCaptureBegin();
    std::atomic<bool> done{false};
    std::atomic<int> dripped{0};
    std::atomic<bool> dropped{false};
    double heldMs = 0;
    std::thread tool([&] {
        const Clock::time_point connected = Clock::now(); // before the channel accepts
        const int fd = ConnectAsNext(port);
        const std::vector<u8> write = hio_wire::Encode(hio_wire::kWrite, 0x100, std::string(64, 'd').data(), 64);
        // 60 bytes: six seconds, twenty idle times.
        for (int i = 0; fd >= 0 && i < 60 && !dropped; i++)
        {
            pollfd pf{fd, POLLIN, 0};
            u8 b[16];
            if (::poll(&pf, 1, 100) > 0 && ::recv(fd, b, sizeof(b), 0) <= 0)
            {
                dropped = true;
                break;
            }
            if (::send(fd, &write[(size_t)i], 1, MSG_NOSIGNAL) != 1)
            {
                dropped = true;
                break;
            }
            dripped++;
        }
        heldMs = MsSince(connected);
        if (fd >= 0)
        {
            ::close(fd);
        }
        done = true;
    });
    Frames frames;
    frames.until([&] { return done.load(); }, 30000);
    tool.join();
    frames.frame();
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_TRUE(dropped.load()) << "the dripping tool held the slot for all its " << dripped.load() << " bytes";
    EXPECT_GE(heldMs, 300.0); // not before the idle time
    EXPECT_NE(out.find("sent nothing for 300 ms but"), std::string::npos) << out;
    // The next tool waits on frames between its reads: on a loaded machine
    // that can take longer than the short idle time, which is not what this
    // checks.
    HostEditSettings().hostlinkIdleMs = 30000;
    ExpectOnlyOwnReplies(port, frames);
}

// A tool that keeps answering at once cannot keep a frame waiting on it:
// the frame's waits end once they used up the frame's time for host
// traffic.
TEST_F(HIOTest, AChattyToolCannotHoldAFramesWait)
{
    HostEditSettings().hostlinkFrameMs = 20;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    const int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    Frames frames;
    ASSERT_TRUE(frames.until([] { return PlatformTest_HIOSocketClientConnected(); }, 10000));
    std::atomic<bool> stop{false};
    std::thread tool([&] {
        // A mailbox value every millisecond for at most 20 s.
        const Clock::time_point t0 = Clock::now();
        while (!stop && MsSince(t0) < 20000)
        {
            if (::send(fd, hio_wire::EncodeHeader(hio_wire::kMail, 20, 0).data(), hio_wire::kHeaderSize,
                       MSG_NOSIGNAL) <= 0)
            {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    g_mailA = 0;
    ASSERT_TRUE(frames.until([] { return g_mailA > 0; }, 10000));
    // One frame's wait, as the screenshot service waits for its next request.
    frames.frame();
    const Clock::time_point t0 = Clock::now();
    int polls = 0;
    while (HIOPoll() && MsSince(t0) < 20000)
    {
        polls++;
    }
    const double waited = MsSince(t0);
    stop = true;
    tool.join();
    ::close(fd);
    EXPECT_GT(polls, 0);
    EXPECT_LT(waited, kFrameBoundMs);
}

TEST_F(HIOTest, SecondToolIsRefusedAndAnIdleToolIsDropped)
{
    // An idle time long enough that the second tool is refused well inside
    // it, however slow the machine.
    HostEditSettings().hostlinkIdleMs = 1000;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    PlatformTest_OSReportCaptureBegin();
    // Taken before connecting: the channel's reader may accept the tool and
    // start its idle time before this thread is back from connect().
    const Clock::time_point connected = Clock::now();
    const int first = ConnectLoopback(port);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(PumpUntil([] { return PlatformTest_HIOSocketClientConnected(); }));

    // A second tool hears BUSY and the connection ends.
    const int second = ConnectLoopback(port);
    ASSERT_GE(second, 0);
    EXPECT_EQ(ReadHeader(second), hio_wire::EncodeHeader(hio_wire::kBusy, 0, 0));
    EXPECT_TRUE(HungUp(second));
    ::close(second);
    // The first is still served (unless its idle time is already over).
    EXPECT_TRUE(PlatformTest_HIOSocketClientConnected() || MsSince(connected) >= 990.0);

    // The first says nothing: dropped after the idle time, not before.
    ASSERT_TRUE(PumpUntil([] { return !PlatformTest_HIOSocketClientConnected(); }, 5000));
    EXPECT_GE(MsSince(connected), 990.0);
    EXPECT_TRUE(HungUp(first));
    ::close(first);
    // The reader queues its notices before it lets a tool go: one pump
    // takes them in.
    PumpUntil([] { return true; });
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_NE(out.find("refused a second host tool"), std::string::npos) << out;
    EXPECT_NE(out.find("sent nothing for 1000 ms"), std::string::npos) << out;

    // The channel serves the next tool.
    const int third = ConnectLoopback(port);
    ASSERT_GE(third, 0);
    ASSERT_TRUE(PumpUntil([] { return PlatformTest_HIOSocketClientConnected(); }));
    g_mailA = 0;
    Send(third, hio_wire::EncodeHeader(hio_wire::kMail, 20, 0));
    EXPECT_TRUE(PumpUntil([] { return g_mailA == 1; }));
    ::close(third);
}

// A tool that sent a mailbox value waits for the console to read it: it is
// not idle while the game has not got to it (a long frame, a scene's load),
// and the idle time runs again from the read.
TEST_F(HIOTest, AToolWaitingOnItsMailIsNotIdleUntilTheConsoleReadsIt)
{
    HostEditSettings().hostlinkIdleMs = 150;
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(HIOInit(0, MailA));
    const int tool = ConnectLoopback(port);
    ASSERT_GE(tool, 0);
    ASSERT_TRUE(PumpUntil([] { return PlatformTest_HIOSocketClientConnected(); }));
    g_mailA = 0;
    Send(tool, hio_wire::EncodeHeader(hio_wire::kMail, 20, 0));
    ASSERT_TRUE(PumpUntil([] { return g_mailA == 1; }));

    // Three idle times pass with the value unread.
    PumpUntil([] { return false; }, 450);
    EXPECT_TRUE(PlatformTest_HIOSocketClientConnected());

    u32 mail = 0;
    const Clock::time_point read = Clock::now(); // the read restarts the idle time inside
    ASSERT_TRUE(HIOReadMailbox(&mail));
    EXPECT_EQ(mail, 20u);
    ASSERT_TRUE(PumpUntil([] { return !PlatformTest_HIOSocketClientConnected(); }, 3000));
    EXPECT_GE(MsSince(read), 140.0);
    EXPECT_TRUE(HungUp(tool));
    ::close(tool);
}
