// The branch program played in a window: RM01 booted by its own
// configuration file (-ini=RM01.INI) with the window back end under a
// virtual X server, in fixed step (window.clock=fixed), with no input
// script. Only key events go in, through the window's event queue, as a
// player at the keyboard gives them: the arrow key Up held for three
// seconds, then Right held for one. The branch build reads its motion
// remotes, not the console pads, so the keys play the remote on port 0
// (the arrow keys its stick attachment's stick): the figure walks away
// from its start while Up is held and on again while Right is, and stands
// before the first key. The step hook prints the figure's place every
// tenth of a second.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "HostWindow.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "SanitizedBuild.h"
#include "VIInternal.h"
#include "XvfbServer.h"
#include "xFXHighDynamicRange.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_REMOTE_WINDOW_CHILD";

// RM01's updates (60 a second): Up held for three seconds, then Right for
// one, then the window closed.
constexpr u32 kUpAt = 60;
constexpr u32 kRightAt = kUpAt + 180;
constexpr u32 kRightUntil = kRightAt + 60;
constexpr u32 kCloseAt = kRightUntil + 30;

u32 sFrame = 0;

void Key(WindowInjected::Kind kind, const char* key)
{
    window_internal::Inject({vi_internal::RetraceCount() + 1, kind, key ? WindowKeyFromName(key) : WindowKey(0)});
}

void StepHook(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr ||
        globals.sceneCur->sceneID != xFourCC("RM01"))
    {
        return;
    }
    const std::pair<u32, std::pair<WindowInjected::Kind, const char*>> keys[] = {
        {kUpAt, {WindowInjected::KeyDown, "Up"}},
        {kRightAt, {WindowInjected::KeyUp, "Up"}},
        {kRightAt, {WindowInjected::KeyDown, "Right"}},
        {kRightUntil, {WindowInjected::KeyUp, "Right"}},
        {kCloseAt, {WindowInjected::Close, nullptr}}};
    for (const auto& [at, key] : keys)
    {
        if (sFrame == at)
        {
            Key(key.first, key.second);
        }
    }
    const zPlayer* player = DemoPlayer();
    if (player != nullptr && player->frame != nullptr && sFrame % 6 == 0)
    {
        const xVec3& p = player->frame->mat.pos;
        std::printf("at %u %.2f %.2f %.2f\n", sFrame, double(p.x), double(p.y), double(p.z));
    }
    sFrame++;
    std::fflush(stdout);
}

struct Place
{
    u32 frame = 0;
    float x = 0, y = 0, z = 0;
};

// The figure's place printed nearest before `frame`.
Place At(const std::vector<Place>& places, u32 frame)
{
    Place best;
    for (const Place& p : places)
    {
        if (p.frame <= frame)
        {
            best = p;
        }
    }
    return best;
}

float Apart(const Place& a, const Place& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

TEST(DemoDiscRemoteWindowChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    char tmpl[] = "/tmp/demoremotewindow.XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string disc = tmpl;
    std::printf("disc folder: %s\n", disc.c_str());
    std::fflush(stdout);
    ASSERT_TRUE(ProgramDiscWriteIni(disc, "RM01.INI"));
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = 3000;
    s.backend = "window";
    s.windowFixedStep = true;
    // The glow pass (a full-frame pass in software) is left out to keep
    // the run short.
    xFXHighDynamicRangeGetTuning().render = false;
    StartProgramHost(s);
    ProgramDiscRunIni("RM01.INI", StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscRemoteWindow, TheArrowKeysWalkTheFigureThroughTheRemote)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    if (!HostWindowBuilt())
    {
        GTEST_SKIP() << "this build has no window back end (SDL2 not found: apt-get install libsdl2-dev)";
    }
    XvfbServer x;
    std::string why;
    if (!x.Start(&why))
    {
        GTEST_SKIP() << why;
    }
    const std::string display = ":" + std::to_string(x.display);
    setenv("DISPLAY", display.c_str(), 1);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscRemoteWindowChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("\nexit 0\n"), std::string::npos) << shown;

    std::vector<Place> places;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        Place p;
        if (std::sscanf(line.c_str(), "at %u %f %f %f", &p.frame, &p.x, &p.y, &p.z) == 4)
        {
            places.push_back(p);
        }
    }
    ASSERT_FALSE(places.empty()) << shown;
    ASSERT_GE(places.back().frame, kRightUntil) << shown;
    const Place start = At(places, kUpAt), up = At(places, kRightAt), right = At(places, kRightUntil + 12);
    std::printf("start %.2f %.2f, after Up %.2f %.2f, after Right %.2f %.2f\n", start.x, start.z, up.x, up.z, right.x,
                right.z);
    EXPECT_LT(Apart(At(places, 0), start), 0.1f) << "standing before the first key\n" << shown;
    EXPECT_GT(Apart(start, up), 3.0f) << "three seconds of Up\n" << shown;
    EXPECT_GT(Apart(up, right), 1.0f) << "a second of Right\n" << shown;
}
