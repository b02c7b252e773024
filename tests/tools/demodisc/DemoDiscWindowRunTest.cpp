// The whole program in a window: a run on the demo disc with the window
// back end under a virtual X server (Xvfb, started by the test). Key
// events go through the window's event queue and show in the pad the game
// reads, an input script takes the pad over for the frames it names, the
// window's pixels on the X server's screen are the frame buffer's colours,
// and closing the window ends the run cleanly. Without a display the run
// reports it and ends with its own status, or goes on headless when told.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "HostWindow.h"
#include "InputScript.h"
#include "PlatformTest_host.h"
#include "ProgramRun.h"
#include "SanitizedBuild.h"
#include "TestFiles.h"
#include "VIInternal.h"
#include "XvfbServer.h"
#include "xFXHighDynamicRange.h"
#include "xPad.h"
#include "xString.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_WINDOW_CHILD";
const char* const kScreenEnv = "DEMODISC_WINDOW_SCREEN"; // the X server's screen file
const char* const kNoDisplayEnv = "DEMODISC_WINDOW_NODISPLAY";

// One pixel of an XWD screen file of 32-bit pixels, as 0xRRGGBB; -1 when
// the file does not hold it.
long ScreenPixel(const std::vector<unsigned char>& f, u32 x, u32 y)
{
    auto be32 = [&](size_t at) {
        return u32(f[at]) << 24 | u32(f[at + 1]) << 16 | u32(f[at + 2]) << 8 | u32(f[at + 3]);
    };
    if (f.size() < 100)
    {
        return -1;
    }
    const u32 header = be32(0), width = be32(16), height = be32(20), byteOrder = be32(28), bpp = be32(44),
              bpl = be32(48), colours = be32(76);
    const size_t at = size_t(header) + size_t(colours) * 12 + size_t(y) * bpl + size_t(x) * 4;
    if (bpp != 32 || x >= width || y >= height || at + 4 > f.size())
    {
        return -1;
    }
    const unsigned char* p = &f[at];
    return byteOrder == 0 ? long(p[2]) << 16 | long(p[1]) << 8 | p[0] : long(p[1]) << 16 | long(p[2]) << 8 | p[3];
}

// The stretches below are counted in the game's frames, not in retraces:
// on the real clock a busy machine makes a frame last several retraces,
// and a stretch timed in retraces could then pass with no frame in it.
u32 sFrame = 0;
bool sStarted = false;
bool sPixelsDone = false;
bool sFullDone = false;
bool sFullOffDone = false;

void InjectNow(WindowInjected::Kind kind, const char* key)
{
    window_internal::Inject({vi_internal::RetraceCount() + 1, kind, key ? WindowKeyFromName(key) : WindowKey(0)});
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    const u32 r = vi_internal::RetraceCount();
    if (!sStarted)
    {
        // Everything from the first frame of the scene on: loading takes
        // real time in a window run.
        sStarted = true;
        std::printf("scene start %u\n", r);
        // The fly-through at the level's start shows the whole room, the
        // software renderer's dearest frames, just when the keys' first
        // stretch is timed: it stays off.
        if (xBase* fly = zSceneFindObject(xStrHash("DE01 FLY TIMER")))
        {
            xBaseDisable(fly);
        }
    }
    else
    {
        sFrame++;
    }
    // X (the A button) held from frame 20 to 160, the script's B from 80
    // to 120 replacing the live pad, full screen from 170 to 210, the
    // window closed at 260. The script plays port 0 from its first line naming it
    // to its last: B's line and a far one, then at 120 a single line.
    switch (sFrame)
    {
    case 20:
        InjectNow(WindowInjected::KeyDown, "X");
        break;
    case 80:
    {
        const std::string script =
            std::to_string(r + 1) + " pad0 btn=B\n" + std::to_string(r + 1000000) + " pad0 btn=\n";
        InputScriptSetText(script.c_str(), "window run");
        break;
    }
    case 120:
    {
        const std::string script = std::to_string(r + 1) + " pad0 btn=\n";
        InputScriptSetText(script.c_str(), "window run");
        break;
    }
    case 160:
        InjectNow(WindowInjected::KeyUp, "X");
        break;
    case 170:
        InjectNow(WindowInjected::KeyDown, "F11");
        break;
    case 171:
        InjectNow(WindowInjected::KeyUp, "F11");
        break;
    case 210:
        InjectNow(WindowInjected::KeyDown, "F11");
        break;
    case 211:
        InjectNow(WindowInjected::KeyUp, "F11");
        break;
    case 260:
        InjectNow(WindowInjected::Close, nullptr);
        break;
    default:
        break;
    }
    std::printf("pad %u on=%x\n", sFrame, unsigned(mPad[0].on));
    // The window's pixels against the frame's, once the frame shows
    // something (from frame 20 on; a frame still black, as the scene's
    // first ones can be, would compare nothing), at frame 150 at the latest.
    const u32 points[][2] = {{320, 240}, {100, 100}, {540, 380}, {320, 60}, {50, 420}, {600, 20}};
    bool anyLit = false;
    for (const auto& p : points)
    {
        anyLit = anyLit || PlatformTest_HostShownPixel(p[0], p[1]) != 0;
    }
    if (!sPixelsDone && sFrame >= 20 && (anyLit || sFrame >= 150))
    {
        sPixelsDone = true;
        const char* screen = std::getenv(kScreenEnv);
        const std::vector<unsigned char> f = ReadFileBytes(screen ? screen : "");
        const window_internal::Geometry g = window_internal::GetGeometry();
        for (const auto& p : points)
        {
            const u32 frame = PlatformTest_HostShownPixel(p[0], p[1]);
            const long window = ScreenPixel(f, u32(g.x) + p[0] * g.scale, u32(g.y) + p[1] * g.scale);
            std::printf("pixel %u,%u frame=%06x window=%06lx\n", p[0], p[1], frame, window);
        }
    }
    if (!sFullDone && sFrame >= 190 && window_internal::GetGeometry().fullScreen)
    {
        // The window's pixels in full screen: the picture at 4:3, as large
        // as the screen holds, centred between black bars. (Read from the
        // window's own pixels: with no window manager on the virtual X
        // server nothing moves the window over the whole screen.)
        sFullDone = true;
        const window_internal::Geometry g = window_internal::GetGeometry();
        std::printf("full screen %d %ux%u\n", int(g.fullScreen), g.width, g.height);
        const window_internal::PictureRect pr = window_internal::FitPicture(g.width, g.height);
        std::printf("picture %ux%u at %u,%u\n", pr.width, pr.height, pr.x, pr.y);
        const u32 points[][2] = {{320, 240}, {100, 100}, {540, 380}, {50, 420}};
        for (const auto& p : points)
        {
            const u32 frame = PlatformTest_HostShownPixel(p[0], p[1]);
            // The middle of the window pixels that show picture pixel p.
            const u32 sx = pr.x + (2 * p[0] + 1) * pr.width / 1280, sy = pr.y + (2 * p[1] + 1) * pr.height / 960;
            std::printf("full pixel %u,%u frame=%06x window=%06lx\n", p[0], p[1], frame,
                        window_internal::WindowPixel(sx, sy));
        }
        for (u32 y : {10u, 360u, 700u})
        {
            std::printf("bar pixel %06lx %06lx\n", window_internal::WindowPixel(pr.x / 2, y),
                        window_internal::WindowPixel(pr.x + pr.width + pr.x / 2, y));
        }
    }
    if (sFullDone && !sFullOffDone && sFrame >= 230 && !window_internal::GetGeometry().fullScreen)
    {
        // Out of full screen: the window of before, 640x480 at scale 1,
        // its pixels the frame's one for one again.
        sFullOffDone = true;
        const window_internal::Geometry g = window_internal::GetGeometry();
        std::printf("windowed again %ux%u scale %u\n", g.width, g.height, g.scale);
        const u32 points[][2] = {{320, 240}, {100, 100}, {540, 380}, {50, 420}, {630, 470}, {5, 5}};
        for (const auto& p : points)
        {
            std::printf("windowed pixel %u,%u frame=%06x window=%06lx\n", p[0], p[1],
                        PlatformTest_HostShownPixel(p[0], p[1]),
                        window_internal::WindowPixel(p[0] * g.scale, p[1] * g.scale));
        }
    }
    std::fflush(stdout);
}
} // namespace

TEST(DemoDiscWindowChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    char tmpl[] = "/tmp/demodiscwindow.XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::filesystem::path disc = tmpl;
    std::printf("disc folder: %s\n", disc.c_str());
    std::fflush(stdout);
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\n";
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    s.runFrames = 36000; // ten minutes of real time at most
    s.backend = "window";
    s.windowFallback = std::getenv(kNoDisplayEnv) && std::strcmp(std::getenv(kNoDisplayEnv), "fallback") == 0;
    if (std::getenv(kNoDisplayEnv))
    {
        s.runFrames = 30;
    }
    // The keys' timing is measured in frames of real time: the glow pass
    // (a full-frame pass in software) is left out to keep them short.
    xFXHighDynamicRangeGetTuning().render = false;
    StartProgramHost(s);
    RunProgramEntry(StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscWindow, KeysReachThePadTheScriptOverridesAndTheWindowShowsTheFrame)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    if (!HostWindowBuilt())
    {
        GTEST_SKIP() << "this build has no window back end (SDL2 not found: apt-get install libsdl2-dev)";
    }
    if (kSanitized)
    {
        GTEST_SKIP() << "the key stretches are timed in real frames, which a sanitizer build is too slow to show";
    }
    XvfbServer x;
    std::string why;
    if (!x.Start(&why))
    {
        GTEST_SKIP() << why;
    }
    const std::string display = ":" + std::to_string(x.display);
    setenv("DISPLAY", display.c_str(), 1);
    setenv(kScreenEnv, x.Screen().c_str(), 1);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscWindowChild.*");
    unsetenv(kScreenEnv);
    const std::string shown = out.substr(0, 6000);
    // Closing the window ends the run as quit does.
    ASSERT_NE(out.find("\nexit 0\n"), std::string::npos) << shown;
    ASSERT_NE(out.find("window: 640x480 at "), std::string::npos) << shown;
    ASSERT_NE(out.find("scene start "), std::string::npos) << shown;
    // Under a virtual display there is no sound device: one line says so,
    // and the sound library's own search for one prints nothing.
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << shown;

    // The pad the game read, frame by frame (counted from the scene's
    // first): X (the A button) held from 20 to 160, the script's B from 80
    // to 120 replacing the live pad, full screen from 170, the window
    // closed at 260.
    std::map<u32, u32> pads;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        unsigned r = 0, on = 0;
        if (std::sscanf(line.c_str(), "pad %u on=%x", &r, &on) == 2)
        {
            pads[r] = on;
        }
    }
    ASSERT_FALSE(pads.empty()) << shown;
    int seen[4] = {};
    for (const auto& [f, on] : pads)
    {
        const bool a = (on & k_XPAD_A) != 0, b = (on & k_XPAD_D) != 0;
        if (f < 20)
        {
            EXPECT_FALSE(a || b) << "frame +" << f;
        }
        else if (f >= 26 && f <= 74)
        {
            EXPECT_TRUE(a && !b) << "frame +" << f;
            seen[0]++;
        }
        else if (f >= 86 && f <= 114)
        {
            EXPECT_TRUE(b && !a) << "frame +" << f;
            seen[1]++;
        }
        else if (f >= 126 && f <= 154)
        {
            EXPECT_TRUE(a && !b) << "frame +" << f;
            seen[2]++;
        }
        else if (f >= 166)
        {
            EXPECT_FALSE(a || b) << "frame +" << f;
            seen[3]++;
            EXPECT_LE(f, 262u) << "the run went on after the window was closed";
        }
    }
    for (int i = 0; i < 4; i++)
    {
        EXPECT_GT(seen[i], 0) << "no frame of the game in stretch " << i << " (too slow a run?)\n" << shown;
    }

    // The window's pixels on the screen are the frame buffer's.
    int pixels = 0, lit = 0;
    std::istringstream again(out);
    while (std::getline(again, line))
    {
        unsigned px = 0, py = 0, frame = 0;
        long window = 0;
        if (std::sscanf(line.c_str(), "pixel %u,%u frame=%x window=%lx", &px, &py, &frame, &window) == 4)
        {
            pixels++;
            lit += frame != 0;
            EXPECT_EQ(long(frame), window) << "at " << px << "," << py;
        }
    }
    EXPECT_EQ(pixels, 6) << shown;
    EXPECT_GT(lit, 0) << "every probe is black: nothing to compare";

    // F11: full screen on the 1280x720 screen, the picture 960x720 in its
    // middle, black bars beside it.
    EXPECT_NE(out.find("full screen 1 1280x720\n"), std::string::npos) << shown;
    EXPECT_NE(out.find("picture 960x720 at 160,0\n"), std::string::npos) << shown;
    int full = 0, bars = 0;
    std::istringstream third(out);
    while (std::getline(third, line))
    {
        unsigned px = 0, py = 0, frame = 0;
        long window = 0, left = 0, right = 0;
        if (std::sscanf(line.c_str(), "full pixel %u,%u frame=%x window=%lx", &px, &py, &frame, &window) == 4)
        {
            full++;
            EXPECT_EQ(long(frame), window) << "full screen, at " << px << "," << py;
        }
        if (std::sscanf(line.c_str(), "bar pixel %lx %lx", &left, &right) == 2)
        {
            bars++;
            EXPECT_EQ(left, 0) << line;
            EXPECT_EQ(right, 0) << line;
        }
    }
    EXPECT_EQ(full, 4) << shown;
    EXPECT_EQ(bars, 3) << shown;

    // F11 again: back in the window of before, at its size and scale, the
    // picture neither enlarged nor cropped.
    const size_t windowedAt = out.find("windowed again ");
    ASSERT_NE(windowedAt, std::string::npos) << shown;
    EXPECT_EQ(out.substr(windowedAt, out.find("\n", windowedAt) - windowedAt), "windowed again 640x480 scale 1");
    int windowed = 0;
    std::istringstream fourth(out);
    while (std::getline(fourth, line))
    {
        unsigned px = 0, py = 0, frame = 0;
        long window = 0;
        if (std::sscanf(line.c_str(), "windowed pixel %u,%u frame=%x window=%lx", &px, &py, &frame, &window) == 4)
        {
            windowed++;
            EXPECT_EQ(long(frame), window) << "windowed again, at " << px << "," << py;
        }
    }
    EXPECT_EQ(windowed, 6) << shown;

    // The window's count at close. Every frame of the game from the
    // scene's first to the close presented a new picture at a retrace of
    // its own; no more retraces than fields of real time passed
    // (and one that may have been due as the window opened).
    const size_t counts = out.rfind(" retraces, ");
    const size_t at = counts == std::string::npos ? counts : out.rfind("window: ", counts);
    unsigned fields = 0, retraces = 0, presented = 0, distinct = 0;
    double seconds = 0.0;
    ASSERT_NE(at, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + at,
                          "window: %u fields, %u retraces, %u presented, %u distinct pictures, over %lf s", &fields,
                          &retraces, &presented, &distinct, &seconds),
              5)
        << out.substr(at, 200);
    EXPECT_GE(presented, 200u) << out.substr(at, 200);
    EXPECT_LE(presented, retraces) << out.substr(at, 200);
    EXPECT_LE(retraces, fields + 1) << out.substr(at, 200);
    EXPECT_GE(distinct, 2u) << out.substr(at, 200);
    EXPECT_LE(distinct, presented) << out.substr(at, 200);
    EXPECT_GT(seconds, 0.0);
}

TEST(DemoDiscWindow, WithoutADisplayTheRunReportsAndEndsOrFallsBackWhenAsked)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv(kNoDisplayEnv, "fail", 1);
    std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscWindowChild.*");
    EXPECT_NE(out.find("platform: cannot open a window: "), std::string::npos) << out.substr(0, 4000);
    EXPECT_NE(out.find("\nexit " + std::to_string(HOST_STATUS_NO_WINDOW) + "\n"), std::string::npos)
        << out.substr(0, 4000);
    EXPECT_EQ(out.find("scene start"), std::string::npos);

    setenv(kNoDisplayEnv, "fallback", 1);
    out = RunDemoDiscParent(kChildEnv, "DemoDiscWindowChild.*");
    EXPECT_NE(out.find("running headless (window.fallback=headless)"), std::string::npos) << out.substr(0, 4000);
    EXPECT_NE(out.find("\nexit 0\n"), std::string::npos) << out.substr(0, 4000);
    unsetenv(kNoDisplayEnv);

    // The program itself, asked for a window on its command line.
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    const std::string program = std::filesystem::path(exe).parent_path() / "game-dev";
    if (access(program.c_str(), X_OK) == 0)
    {
        FILE* p = popen(("PLATFORM_INI=/dev/null timeout 120 '" + program + "' -backend=window 2>&1").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string text;
        char buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof(buf), p)) > 0)
        {
            text.append(buf, got);
        }
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == HOST_STATUS_NO_WINDOW) << status << "\n" << text;
        EXPECT_NE(text.find("platform: cannot open a window: "), std::string::npos) << text;
    }
    if (old)
    {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}
