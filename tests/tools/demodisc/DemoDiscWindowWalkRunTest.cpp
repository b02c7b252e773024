// The demo played in a window with the keyboard alone: a run on the demo
// disc with the window back end under a virtual X server, in fixed step
// (window.clock=fixed), with no input script. Only key events go in,
// through the window's event queue: for a minute of game time the arrow
// keys walk the figure about DE01 round its start and X jumps, and no
// scene change comes (the level's chain waits for its trigger, and no
// timer takes the player away); then Right held walks the figure
// screen-right through the chain's trigger into the door to DE02, and
// DE02 comes. The step hook prints each scene's start and the figure's
// place every third of a second.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "HostWindow.h"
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
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_WINDOW_WALK_CHILD";

// Scene updates (60 a second) of DE01 before the walk about starts (the
// fly-through at the start holds the pad), its length (a minute), and the
// limit for the walk into the door after it.
constexpr u32 kWalkFrom = 120;
constexpr u32 kWalkFrames = 3600;
constexpr u32 kDoorWithin = 600;

u32 sFrame = 0;
u32 sLastScene = 0;
bool sClosed = false;

void Key(WindowInjected::Kind kind, const char* key)
{
    window_internal::Inject({vi_internal::RetraceCount() + 1, kind, key ? WindowKeyFromName(key) : WindowKey(0)});
}

// One two-second round of the walk about, by its frame: a step
// screen-left and one back, a jump, a step forward and one back. The step
// back is held a little longer: the turn costs it some of its way, and
// with equal holds the rounds drift screen-left into DE01 SPRING ROPE DOOR.
void WalkAbout(u32 f)
{
    struct Press
    {
        u32 at;
        WindowInjected::Kind kind;
        const char* key;
    };
    static const Press round[] = {
        {0, WindowInjected::KeyDown, "Left"},   {16, WindowInjected::KeyUp, "Left"},
        {30, WindowInjected::KeyDown, "Right"}, {48, WindowInjected::KeyUp, "Right"},
        {60, WindowInjected::KeyDown, "X"},     {64, WindowInjected::KeyUp, "X"},
        {84, WindowInjected::KeyDown, "Up"},    {96, WindowInjected::KeyUp, "Up"},
        {104, WindowInjected::KeyDown, "Down"}, {116, WindowInjected::KeyUp, "Down"},
    };
    for (const Press& p : round)
    {
        if (f % 120 == p.at)
        {
            Key(p.kind, p.key);
        }
    }
}

// The walk looks at no pixels: nothing is drawn (the window still shows
// each frame, in the clear colour).
void StepHook(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
    {
        return;
    }
    const u32 id = globals.sceneCur->sceneID;
    const std::string sceneText = DemoSceneText(id);
    const char* scene = sceneText.c_str();
    if (id != sLastScene)
    {
        std::printf("scene %s at frame %u\n", scene, sFrame);
        sLastScene = id;
        if (std::strcmp(scene, "DE02") == 0 && !sClosed)
        {
            sClosed = true;
            Key(WindowInjected::Close, nullptr);
        }
    }
    if (std::strcmp(scene, "DE01") == 0)
    {
        if (sFrame >= kWalkFrom && sFrame < kWalkFrom + kWalkFrames)
        {
            WalkAbout(sFrame - kWalkFrom);
        }
        else if (sFrame == kWalkFrom + kWalkFrames)
        {
            Key(WindowInjected::KeyDown, "Right");
        }
        else if (sFrame == kWalkFrom + kWalkFrames + kDoorWithin)
        {
            Key(WindowInjected::Close, nullptr);
        }
    }
    zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (player != nullptr && player->frame != nullptr && sFrame % 20 == 0)
    {
        const xVec3& p = player->frame->mat.pos;
        std::printf("at %u %s %.2f %.2f %.2f\n", sFrame, scene, double(p.x), double(p.y), double(p.z));
    }
    sFrame++;
    std::fflush(stdout);
}
} // namespace

TEST(DemoDiscWindowWalkChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    char tmpl[] = "/tmp/demodiscwalk.XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::filesystem::path disc = tmpl;
    std::printf("disc folder: %s\n", disc.c_str());
    std::fflush(stdout);
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\nScenePlayerMapping=DE01 PLYR\n"
                                        "ScenePlayerMapping=DE02 PLYR\n";
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    s.runFrames = kWalkFrom + kWalkFrames + kDoorWithin + 2000;
    s.backend = "window";
    s.windowFixedStep = true;
    // The glow pass (a full-frame pass in software) is left out to keep
    // the run short.
    xFXHighDynamicRangeGetTuning().render = false;
    StartProgramHost(s);
    RunProgramEntry(StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscWindowWalk, KeysWalkTheFigureAboutForAMinuteWithNoSceneChangeThenIntoTheDoorToDE02)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    if (!HostWindowBuilt())
    {
        GTEST_SKIP() << "this build has no window back end (SDL2 not found: apt-get install libsdl2-dev)";
    }
    if (kSanitized)
    {
        GTEST_SKIP() << "a minute of game time in a window is too slow a run under a sanitizer";
    }
    XvfbServer x;
    std::string why;
    if (!x.Start(&why))
    {
        GTEST_SKIP() << why;
    }
    const std::string display = ":" + std::to_string(x.display);
    setenv("DISPLAY", display.c_str(), 1);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscWindowWalkChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("\nexit 0\n"), std::string::npos) << shown;

    // The scenes in order with the frame each starts at, and how far the
    // figure got from its start place in DE01 during the walk about.
    std::string scenes;
    u32 de02At = 0;
    float farthest = 0.0f;
    int places = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        char scene[8] = {};
        unsigned f = 0;
        float px = 0, py = 0, pz = 0;
        if (std::sscanf(line.c_str(), "scene %4s at frame %u", scene, &f) == 2)
        {
            scenes += (scenes.empty() ? "" : " ") + std::string(scene);
            if (std::strcmp(scene, "DE02") == 0)
            {
                de02At = f;
            }
        }
        else if (std::sscanf(line.c_str(), "at %u %4s %f %f %f", &f, scene, &px, &py, &pz) == 5 &&
                 std::strcmp(scene, "DE01") == 0 && f >= kWalkFrom && f < kWalkFrom + kWalkFrames)
        {
            places++;
            const float away = std::hypot(px - 0.0f, pz + 2.5f);
            farthest = std::max(farthest, away);
            // Round the start, in the room, its jumps included (no door
            // took it away within the scene, no fall).
            EXPECT_TRUE(away < 3.0f && py > -0.5f && py < 5.0f) << line;
        }
    }
    // One DE01 visit for the whole minute, then DE02.
    EXPECT_EQ(scenes, "DE01 DE02") << shown;
    EXPECT_GE(de02At, kWalkFrom + kWalkFrames) << shown;
    EXPECT_LT(de02At, kWalkFrom + kWalkFrames + kDoorWithin) << shown;
    // The figure walked: its places through the minute, some well away
    // from where it started.
    EXPECT_GE(places, int(kWalkFrames / 20) - 1) << shown;
    EXPECT_GT(farthest, 0.5f) << shown;
}
