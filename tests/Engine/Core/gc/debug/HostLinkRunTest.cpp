// A 600-frame headless run of the whole program on the demo disc, paced by
// the real clock (ten seconds at 60 fields a second), with the host
// channel's TCP end open and tools that misbehave: one that asks for the
// whole shared memory and reads a byte at a time, a second one that arrives
// while the first is served, and one that connects and says nothing. The
// run must keep its pace, the slow and the idle tool must be dropped, the
// second refused, and a well-behaved tool served afterwards. Then the
// patterns that once stalled the game or grew its memory without bound: a
// tool that floods mailbox values and never reads, one that asks for whole
// reads, takes 64 KB and reconnects at once, one that leaves 2,000 reads
// behind (the next tool must hear only its own replies), and one that
// drips a byte every 100 ms. The run keeps its pace and its peak memory
// stays near that of the run without tools. Also: the host tool's report
// of a refusal, and the screenshot service's in-frame wait for a tool that
// went silent.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HIO.h"
#include "HIOSocket.h"
#include "HostLinkClient.h"
#include "HostSettings.h"
#include "LoopbackSocket.h"
#include "PlatformTest_hio.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_os.h"
#include "ProgramRun.h"
#include "SanitizedBuild.h"
#include "iScreenshot.h"
#include "xFXHighDynamicRange.h"
#include "xShadow.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const kChildEnv = "HOSTLINK_RUN_CHILD";
using Clock = std::chrono::steady_clock;

// Gives up on anything after this long, so that a game that stalls on
// the tools still ends (and the comparison of run times fails).
constexpr int kToolDeadlineMs = 40000;

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void Say(const char* text)
{
    std::fprintf(stdout, "tool: %s\n", text);
    std::fflush(stdout);
}

void SendAll(int fd, const std::vector<u8>& b)
{
    (void)::send(fd, b.data(), b.size(), MSG_NOSIGNAL);
}

// Reads `want` bytes at most `step` at a time, pausing `pauseMs` between
// reads; returns the bytes, stopping early when the console hangs up or
// the deadline passes. `hungUp` tells which.
std::vector<u8> ReadSome(int fd, size_t want, size_t step, int pauseMs, Clock::time_point deadline, bool& hungUp)
{
    std::vector<u8> got;
    hungUp = false;
    while (got.size() < want && Clock::now() < deadline)
    {
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 20) <= 0)
        {
            continue;
        }
        std::vector<u8> b(std::min(step, want - got.size()));
        const ssize_t n = ::recv(fd, b.data(), b.size(), 0);
        if (n <= 0)
        {
            hungUp = true;
            break;
        }
        got.insert(got.end(), b.begin(), b.begin() + n);
        if (pauseMs > 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    }
    return got;
}

// Set once the scene plays: its frames serve the host channel (the
// screenshot service answers the tools' pings from then on).
std::atomic<bool> sScenePlays{false};

// Nothing of the run's pictures is looked at: nothing is drawn, from the
// first step on.
void MarkerView(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") == 0)
    {
        DemoSceneHoldMarkerView();
        sScenePlays.store(true);
    }
}

// A connection the channel serves (a refused one is tried again, as a
// tool does while the channel still sees its previous connection); -1 at
// the deadline.
int ServedTool(u32 port, Clock::time_point deadline)
{
    while (Clock::now() < deadline)
    {
        const int fd = ConnectLoopback(port, 0);
        if (fd < 0)
        {
            continue;
        }
        // A refusal comes at once; a served tool hears nothing.
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 100) == 0)
        {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

void Tools(u32 port)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kToolDeadlineMs);
    // Let the program start, however slowly on a busy machine, and its
    // screenshot service open the channel.
    while (!sScenePlays.load() && Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The slow tool: the whole shared memory, eight times over, taken a
    // byte every 5 ms through a small receive window.
    const int slow = ConnectLoopback(port, 4096);
    if (slow < 0)
    {
        Say("slow tool could not connect");
        return;
    }
    for (int i = 0; i < 8; i++)
    {
        SendAll(slow, hio_wire::EncodeHeader(hio_wire::kRead, 0, HIO_HOST_MEMORY_SIZE));
    }

    // Meanwhile a second tool is refused.
    const int second = ConnectLoopback(port, 0);
    bool hungUp = false;
    const std::vector<u8> busy = ReadSome(second, hio_wire::kHeaderSize, 64, 0, deadline, hungUp);
    Say(busy == hio_wire::EncodeHeader(hio_wire::kBusy, 0, 0) ? "second tool refused" : "second tool not refused");
    ::close(second);

    // A byte every 5 ms for a second, then whatever the game still sends
    // (what it had queued before dropping the tool, if it did) as fast as
    // it comes.
    const Clock::time_point slowEnd = std::min(deadline, Clock::now() + std::chrono::milliseconds(1000));
    ReadSome(slow, size_t(8) * HIO_HOST_MEMORY_SIZE, 1, 5, slowEnd, hungUp);
    if (!hungUp)
    {
        ReadSome(slow, size_t(8) * HIO_HOST_MEMORY_SIZE, 65536, 0, deadline, hungUp);
    }
    Say(hungUp ? "slow tool dropped" : "slow tool not dropped");
    ::close(slow);

    // The idle tool connects (the slot is free now) and says nothing.
    int idle = -1;
    while (idle < 0 && Clock::now() < deadline)
    {
        idle = ConnectLoopback(port, 0);
    }
    const Clock::time_point idleSince = Clock::now();
    const std::vector<u8> first = ReadSome(idle, hio_wire::kHeaderSize, 64, 0, deadline, hungUp);
    if (!first.empty())
    {
        Say("idle tool refused"); // the slow one was still being served
    }
    else
    {
        Say(hungUp && MsSince(idleSince) >= 400 ? "idle tool dropped" : "idle tool not dropped");
    }
    ::close(idle);

    // A well-behaved tool is served: a ping comes back.
    const int good = ConnectLoopback(port, 0);
    SendAll(good, hio_wire::EncodeHeader(hio_wire::kMail, 20, 0));
    const std::vector<u8> note = ReadSome(good, hio_wire::kHeaderSize, 64, 0, deadline, hungUp);
    Say(note == hio_wire::EncodeHeader(hio_wire::kNote, 20, 0) ? "ping answered" : "ping not answered");
    ::close(good);

    // The flood: mailbox values as fast as the socket takes them, never a
    // read, at most 20 million of them.
    const int flood = ServedTool(port, deadline);
    std::vector<u8> batch;
    for (u32 i = 0; i < 1000; i++)
    {
        const std::vector<u8> m = hio_wire::EncodeHeader(hio_wire::kMail, 30 + i % 5, 0);
        batch.insert(batch.end(), m.begin(), m.end());
    }
    u64 flooded = 0;
    while (flood >= 0 && flooded < 20000000 && Clock::now() < deadline &&
           ::send(flood, batch.data(), batch.size(), MSG_NOSIGNAL) > 0)
    {
        flooded += 1000;
    }
    Say(flooded < 20000000 && Clock::now() < deadline ? "flooding tool dropped" : "flooding tool not dropped");
    if (flood >= 0)
    {
        ::close(flood);
    }

    // Whole reads, 64 KB of the replies taken, reconnect at once; five times.
    int rounds = 0;
    for (int round = 0; round < 5; round++)
    {
        const int fd = ServedTool(port, deadline);
        if (fd < 0)
        {
            break;
        }
        for (int i = 0; i < 32; i++)
        {
            SendAll(fd, hio_wire::EncodeHeader(hio_wire::kRead, 0, HIO_HOST_MEMORY_SIZE));
        }
        if (ReadSome(fd, 65536, 65536, 0, deadline, hungUp).size() == 65536)
        {
            rounds++;
        }
        ::close(fd);
    }
    Say(rounds == 5 ? "reconnecting tool served" : "reconnecting tool not served");

    // 2,000 reads left behind.
    const int leaver = ServedTool(port, deadline);
    std::vector<u8> reads;
    for (u32 i = 0; i < 2000; i++)
    {
        const std::vector<u8> m = hio_wire::EncodeHeader(hio_wire::kRead, 0x100, 0x1000 + i);
        reads.insert(reads.end(), m.begin(), m.end());
    }
    if (leaver >= 0)
    {
        SendAll(leaver, reads);
        ::close(leaver);
    }

    // The next tool hears only its own reply: a read of 7 bytes at 0x40.
    const int next = ServedTool(port, deadline);
    if (next >= 0)
    {
        SendAll(next, hio_wire::EncodeHeader(hio_wire::kRead, 0x40, 7));
        const std::vector<u8> head = ReadSome(next, hio_wire::kHeaderSize, hio_wire::kHeaderSize, 0, deadline, hungUp);
        Say(head == hio_wire::EncodeHeader(hio_wire::kRead, 0x40, 7) ? "next tool heard its own reply"
                                                                     : "next tool heard another reply");
        ::close(next);
    }

    // A byte every 100 ms of a message that never ends: dropped after the
    // idle time (500 ms), long before its 60 bytes run out.
    const int drip = ServedTool(port, deadline);
    const std::vector<u8> write = hio_wire::Encode(hio_wire::kWrite, 0x100, std::string(64, 'd').data(), 64);
    bool dripDropped = false;
    for (size_t i = 0; drip >= 0 && i < 60 && !dripDropped && Clock::now() < deadline; i++)
    {
        pollfd pf{drip, POLLIN, 0};
        u8 b[16];
        dripDropped = (::poll(&pf, 1, 100) > 0 && ::recv(drip, b, sizeof(b), 0) <= 0) ||
                      ::send(drip, &write[i], 1, MSG_NOSIGNAL) != 1;
    }
    Say(dripDropped ? "dripping tool dropped" : "dripping tool not dropped");
    if (drip >= 0)
    {
        ::close(drip);
    }
    Say("done");
}

// The child's peak resident memory, printed as it ends.
void PrintPeakMemory(int)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
        {
            std::printf("peak memory: %ld kB\n", std::strtol(line.c_str() + 6, nullptr, 10));
        }
    }
    std::fflush(stdout);
}

long PeakMemoryKB(const std::string& out)
{
    const size_t at = out.find("peak memory: ");
    return at == std::string::npos ? -1 : std::strtol(out.c_str() + at + 13, nullptr, 10);
}

// The tools' and the host channel's lines of a run's output, to tell a
// failure's story.
std::string LinkLines(const std::string& out)
{
    std::string lines;
    size_t at = 0;
    while (at < out.size())
    {
        size_t end = out.find('\n', at);
        if (end == std::string::npos)
        {
            end = out.size();
        }
        const std::string line = out.substr(at, end - at);
        if (line.rfind("tool:", 0) == 0 || line.rfind("HIO:", 0) == 0 || line.rfind("SCREENSHOT:", 0) == 0)
        {
            lines += line + "\n";
        }
        at = end + 1;
    }
    return lines;
}

double TimedChild(const char* mode, std::string& out)
{
    const Clock::time_point t0 = Clock::now();
    out = RunTestChild(kChildEnv, mode, "HostLinkRunChild.*");
    const double ms = MsSince(t0);
    const size_t at = out.find("disc folder: /tmp/hostlinkrun.");
    if (at != std::string::npos)
    {
        std::error_code ec;
        std::filesystem::remove_all(out.substr(at + 13, out.find('\n', at) - at - 13), ec);
    }
    return ms;
}
} // namespace

TEST(HostLinkRunChild, Run)
{
    CHILD_RUN_FOLDER(mode, kChildEnv);
    char tmpl[] = "/tmp/hostlinkrun.XXXXXX";
    std::filesystem::path disc = mkdtemp(tmpl);
    std::printf("disc folder: %s\n", disc.c_str());
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    // Straight into the scene; its assertions (it has no player yet) must
    // not hold the run.
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                     << "VideoSystem=NTSC\n";
    HostSettings s;
    s.clock = HostClock::Real;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    s.runFrames = 600;
    s.hostlinkIdleMs = 500;
    // The run's time is the host link's to account for, not the drawing's:
    // the glow pass (a full-frame composite in software) and the projected
    // shadows (textured passes over the floor) are left out, and the view
    // is the level's camera marker's (the follow camera looks down on the
    // floor, which fills the frame with textured pixels).
    xFXHighDynamicRangeGetTuning().render = false;
    no_shadows = 1;
    StartProgramHost(s);
    PlatformTest_OSSetTerminateHook(PrintPeakMemory);
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    if (std::strcmp(mode, "tools") == 0)
    {
        std::thread(Tools, port).detach();
    }
    RunProgramEntry(MarkerView);
    FAIL() << "the outer loop returned";
}

TEST(HostLinkRun, MisbehavingToolsDoNotStallTheGame)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    // The same run without tools first: what the tools may cost is measured
    // against it, on a machine however busy. Sanitizer builds run too slowly
    // for any time bound, so they make only the run with tools.
    double plainMs = 0.0;
    std::string plainOut;
    if (!kSanitized)
    {
        plainMs = TimedChild("plain", plainOut);
        ASSERT_NE(plainOut.find("exit 0"), std::string::npos) << plainOut.substr(0, 4000);
    }
    std::string out;
    const double ms = TimedChild("tools", out);
    ASSERT_NE(out.find("exit 0"), std::string::npos) << out.substr(0, 4000);
    for (const char* line :
         {"tool: second tool refused", "tool: slow tool dropped", "tool: idle tool dropped", "tool: ping answered",
          "tool: flooding tool dropped", "tool: reconnecting tool served", "tool: next tool heard its own reply",
          "tool: dripping tool dropped", "tool: done", "HIO: refused a second host tool",
          "HIO: the host tool did not take", "HIO: the host tool sent nothing for 500 ms",
          "HIO: the host link's inbox is full", "HIO: the host tool keeps overrunning the inbox",
          "HIO: the host tool sent nothing for 500 ms but"})
    {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nwhat the tools and the channel said:\n"
                                                     << LinkLines(out);
    }
    // 600 fields take 10 s; the slow tool may cost one frame's allowance
    // (4 ms) and the idle one nothing. A game held by the slow tool's
    // reads would run until the tools give up (40 s), far longer than the
    // run without tools. The margin leaves room for a machine whose load
    // changes between the two runs (a run took 10 s longer than the other
    // on one so loaded that each took nearly three times as long as on a
    // quiet one)
    // and still catches the hold.
    if (!kSanitized)
    {
        EXPECT_LT(ms, plainMs * 1.5 + 20000.0) << "without tools " << plainMs << " ms";
        // The channel holds a few megabytes for a tool at most (its two
        // queues and one unfinished message); the patterns above once
        // grew it by gigabytes.
        const long plainKB = PeakMemoryKB(plainOut);
        const long toolsKB = PeakMemoryKB(out);
        ASSERT_GT(plainKB, 0) << plainOut.substr(0, 2000);
        ASSERT_GT(toolsKB, 0);
        EXPECT_LT(toolsKB, plainKB + 64 * 1024) << "without tools " << plainKB << " kB";
    }
}

// The host tool hears the refusal when another tool is served, and gets in
// once that one has gone.
TEST(HostLinkTool, SaysSoWhenAnotherToolIsServed)
{
    PlatformTest_OSReset();
    PlatformTest_HIOReset();
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    const int first = ConnectLoopback(port, 0);
    ASSERT_GE(first, 0);
    const Clock::time_point t0 = Clock::now();
    while (!PlatformTest_HIOSocketClientConnected() && MsSince(t0) < 2000)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    HostLinkClient tool;
    std::string error;
    EXPECT_FALSE(tool.connect(port, error));
    EXPECT_NE(error.find("serving another tool"), std::string::npos) << error;

    ::close(first);
    const Clock::time_point t1 = Clock::now();
    while (PlatformTest_HIOSocketClientConnected() && MsSince(t1) < 2000)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(tool.connect(port, error)) << error;
    tool.close();
    PlatformTest_HIOReset();
}

// In low-memory mode the screenshot service waits inside one frame for the
// tool's next chunk request; a tool that asks for one chunk and then says
// nothing must not hold that frame beyond the frame's time for host
// traffic.
TEST(HostLinkTool, LowMemoryTransferStopsWaitingForASilentTool)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PlatformTest_OSReset();
    PlatformTest_HIOReset();
    PlatformTest_GXReset();
    SCREENSHOTReset();
    const u32 port = PlatformTest_HIOStartSocket();
    ASSERT_NE(port, 0u);
    std::vector<u8> xfb(SCREENSHOT_XFB_SIZE, 0);
    auto alloc = [](u32 size) { return std::malloc(size); };
    auto release = [](void* p) { std::free(p); };
    SCREENSHOTService(xfb.data(), alloc, release); // connects

    const int tool = ConnectLoopback(port, 0);
    ASSERT_GE(tool, 0);
    SendAll(tool, hio_wire::EncodeHeader(hio_wire::kMail, 35, 0)); // low-memory mode
    for (int i = 0; i < 50; i++) // frames in which the game takes it (one value at a time)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PlatformTest_HIOPumpSocket();
        PlatformTest_OSStep();
        SCREENSHOTService(xfb.data(), alloc, release);
    }
    SendAll(tool, hio_wire::EncodeHeader(hio_wire::kMail, 11, 0)); // the first chunk, then silence
    double longest = 0;
    bool hungUp = false;
    std::vector<u8> note;
    const Clock::time_point t0 = Clock::now();
    while (note.size() < hio_wire::kHeaderSize && MsSince(t0) < 5000)
    {
        PlatformTest_HIOPumpSocket();
        PlatformTest_OSStep();
        const Clock::time_point f = Clock::now();
        SCREENSHOTService(xfb.data(), alloc, release);
        longest = std::max(longest, MsSince(f));
        const std::vector<u8> got = ReadSome(tool, hio_wire::kHeaderSize - note.size(), 64, 0,
                                             Clock::now() + std::chrono::milliseconds(1), hungUp);
        note.insert(note.end(), got.begin(), got.end());
    }
    EXPECT_EQ(note, hio_wire::EncodeHeader(hio_wire::kNote, 11, 0));
    // Waiting for request 12 gives up after the frame's 4 ms of silence.
    for (int i = 0; i < 5; i++)
    {
        const Clock::time_point f = Clock::now();
        SCREENSHOTService(xfb.data(), alloc, release);
        longest = std::max(longest, MsSince(f));
    }
    EXPECT_LT(longest, 500.0);
    EXPECT_FALSE(SCREENSHOTHoldsImage());
    ::close(tool);
    SCREENSHOTReset();
    PlatformTest_HIOReset();
}
