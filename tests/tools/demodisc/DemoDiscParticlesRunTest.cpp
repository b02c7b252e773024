// The whole program draws DE01's level particles. A headless run (in a
// child process) looks at the rider of move points at (-80, 0.5, 80) from
// the camera marker moved in front of it; the rider's emitter leaves a
// trail of green sprites (30 a second, 1.5 s of life) drawn through the
// particle tanks. At 3 s green pixels lie on the rider's path behind it
// and none ahead of it; the timer switches the emitter off at 6 s, and
// 2 s later the trail has died. A second run switches the cutscene
// manager on: the emitter named in its first effect window shows its
// sprites beside the cutscene's box inside that window and none once the
// window and the sprites' life are over.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "RwCamera.h"
#include "RwRaster.h"
#include "ProgramRun.h"
#include "xCameraFX.h"
#include "xCutscene.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xParEmitter.h"
#include "xParSys.h"
#include "xScreenWarp.h"
#include "xString.h"
#include "zCutsceneMgr.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_PARTICLES_CHILD";
constexpr int kLast = 600;                  // the run ends after this update (10 s)
constexpr int kCutLast = 300;               // the cutscene run's last update
constexpr int kPerSecond = 60;              // scene updates a second in these runs
const xVec3 kViewFrom{-80.0f, 2.0f, 68.0f}; // 12 in front of the path, looking along +z

enum class Mode
{
    Rider,
    Cutscene
};
Mode sMode = Mode::Rider;
int sUpdates = 0;
int sSceneInits = 0;
f32 sLastX = 0.0f;
f32 sDir = 1.0f;

// The size of the picture the camera draws.
void FrameSize(int& w, int& h)
{
    const RwRaster* r = globalCamera ? RwCameraGetRaster(globalCamera) : nullptr;
    w = r ? RwRasterGetWidth(r) : 640;
    h = r ? RwRasterGetHeight(r) : 480;
}

bool Green(u32 argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return g > 100 && g > r + 50 && g > b + 50;
}

// The cutscene's sprites are yellow: the room it plays in has green walls.
bool Yellow(u32 argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 200 && g > 200 && b < 110;
}

// Pixels of a colour in a box of half size `half` about where `p` shows;
// -1 when it does not show.
int ColourAbout(const xVec3& p, int half, bool (*colour)(u32))
{
    const double cx = DemoScreenCoord(p, true), cy = DemoScreenCoord(p, false);
    if (cx < 0.0 || cy < 0.0 || cx > 1.0 || cy > 1.0)
    {
        return -1;
    }
    int w = 0, h = 0;
    FrameSize(w, h);
    const int x0 = int(cx * w), y0 = int(cy * h);
    int n = 0;
    for (int y = y0 - half; y <= y0 + half; y++)
    {
        for (int x = x0 - half; x <= x0 + half; x++)
        {
            u32 argb = 0;
            if (x >= 0 && y >= 0 && x < w && y < h)
            {
                GXPeekARGB(u16(x), u16(y), &argb);
                n += colour(argb) ? 1 : 0;
            }
        }
    }
    return n;
}

int GreenAbout(const xVec3& p, int half)
{
    return ColourAbout(p, half, Green);
}

int GreenEverywhere()
{
    int w = 0, h = 0;
    FrameSize(w, h);
    int n = 0;
    for (int y = 0; y < h; y += 2)
    {
        for (int x = 0; x < w; x += 2)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            n += Green(argb) ? 1 : 0;
        }
    }
    return n;
}

s32 LiveParticles()
{
    const xParSys* s = reinterpret_cast<const xParSys*>(zSceneFindObject(xStrHash("DE01 PARSYS SPRITES")));
    return s && s->group ? s->group->m_num_of_particles : -1;
}

// The rider run's pixels count at 3 s and 2 s after the emitter goes off
// (the first update past the first second with it off): only those frames
// are drawn, each from a few updates before it.
constexpr int kShotLead = 8;
int sOffAt = -1;

bool RiderDrawn(int update)
{
    auto near = [update](int at) { return update >= at - kShotLead && update <= at; };
    return near(3 * kPerSecond) || (sOffAt > 0 && near(sOffAt + 2 * kPerSecond));
}

void RiderHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        DemoSceneHoldLevelLogic();
        DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
        DemoDraw(RiderDrawn(sUpdates));
        return;
    }
    if (std::strcmp(step, "zCamEndRender") != 0 || sUpdates < 10)
    {
        return;
    }
    const xBase* rider = zSceneFindObject(xStrHash("DE01 PAR RIDER"));
    const xParEmitter* pe = reinterpret_cast<const xParEmitter*>(zSceneFindObject(xStrHash("DE01 PAREMIT RIDER")));
    if (rider == nullptr || pe == nullptr)
    {
        std::printf("missing rider or emitter\n");
        std::_Exit(1);
    }
    const xVec3 pos = *xEntGetPos(static_cast<const xEnt*>(rider));
    if (sOffAt < 0 && (pe->emit_flags & 1) == 0 && sUpdates > kPerSecond)
    {
        sOffAt = sUpdates;
    }
    if (pos.x != sLastX)
    {
        sDir = pos.x > sLastX ? 1.0f : -1.0f;
        sLastX = pos.x;
    }
    const xVec3 behind{pos.x - 1.5f * sDir, pos.y, pos.z};
    const xVec3 ahead{pos.x + 1.5f * sDir, pos.y, pos.z};
    std::printf("update %d on %d live %d x %.2f behind %d ahead %d all %d\n", sUpdates, pe->emit_flags & 1,
                LiveParticles(), double(pos.x), GreenAbout(behind, 6), GreenAbout(ahead, 6), GreenEverywhere());
    std::fflush(stdout);
    if (sUpdates >= kLast)
    {
        std::_Exit(0);
    }
}

void CutsceneHook(const char* step)
{
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        xCameraFXKill();
        xScreenWarp::reset();
        if (sUpdates == 1)
        {
            if (xBase* fly = zSceneFindObject(xStrHash("DE01 FLY TIMER")))
            {
                xBaseDisable(fly);
            }
            // The rider's trail stays out of this run's pictures.
            if (xBase* e = zSceneFindObject(xStrHash("DE01 PAREMIT RIDER")))
            {
                zEntEvent(e, eEventOff);
            }
            DemoSceneStartChain();
            if (xBase* mgr = zSceneFindObject(xStrHash("DE01 CSNM")))
            {
                mgr->baseFlags |= k_XBASE_ENABLED;
                zEntEvent(mgr, eEventPreload, 0.0f, 0.0f, 0.0f, 0.0f);
            }
        }
        return;
    }
    if (std::strcmp(step, "zCamEndRender") != 0 || sUpdates < 4)
    {
        return;
    }
    const xCutscene* csn = xCutscene_CurrentCutscene();
    const bool playing = globals.cmgr != nullptr && csn->Info && csn->started;
    // Only the cutscene's frames are looked at (it plays from the first
    // updates on): once it is over nothing more is drawn.
    static bool played = false;
    if (played && !playing)
    {
        DemoDraw(false);
    }
    played = played || playing;
    const xParEmitter* pe = reinterpret_cast<const xParEmitter*>(zSceneFindObject(xStrHash("DE01 PAREMIT CUT")));
    std::printf("update %d playing %d time %.3f on %d live %d yellow %d\n", sUpdates, playing ? 1 : 0,
                playing ? double(csn->Time) : -1.0, pe ? (pe->emit_flags & 1) : -1, LiveParticles(),
                ColourAbout(xVec3{-1.6f, 2.0f, -2.0f}, 20, Yellow));
    std::fflush(stdout);
    if (sUpdates >= kCutLast)
    {
        std::_Exit(0);
    }
}

struct RiderSample
{
    int update, on, live;
    double x;
    int behind, ahead, all;
};

struct CutSample
{
    int update, playing;
    double time;
    int on, live, yellow;
};
} // namespace

TEST(DemoDiscParticlesChild, Run)
{
    CHILD_RUN_FOLDER(mode, kChildEnv);
    sMode = std::strstr(mode, "cutscene") ? Mode::Cutscene : Mode::Rider;
    std::string error;
    if (sMode == Mode::Rider)
    {
        RunDemoDiscChild("demodiscparticles", kDemoDiscPlayerIni, kLast + 200, RiderHook, error);
    }
    else
    {
        RunDemoDiscChild("demodiscparticlescut", kDemoDiscPlayerIni, kCutLast + 200, CutsceneHook, error);
    }
    FAIL() << error;
}

TEST(DemoDiscParticles, TheRidersTrailLiesBehindItAndDiesAfterTheTimer)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run watches through the step hooks");
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscParticlesChild.*");
    const std::string shown = out.substr(0, 6000);
    std::vector<RiderSample> s;
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        RiderSample x{};
        if (std::sscanf(out.c_str() + at, "update %d on %d live %d x %lf behind %d ahead %d all %d", &x.update, &x.on,
                        &x.live, &x.x, &x.behind, &x.ahead, &x.all) == 7)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), 500u) << shown;
    // At 3 s: a trail behind the rider, nothing ahead of it.
    const RiderSample* at3 = nullptr;
    int off = -1;
    for (const RiderSample& x : s)
    {
        if (x.update == 3 * kPerSecond)
        {
            at3 = &x;
        }
        if (off < 0 && x.on == 0 && x.update > kPerSecond)
        {
            off = x.update;
        }
    }
    ASSERT_NE(at3, nullptr) << shown;
    EXPECT_EQ(at3->on, 1) << shown;
    EXPECT_GE(at3->live, 40) << shown; // about 1.5 s of a 30-a-second trail
    EXPECT_GT(at3->behind, 20) << shown;
    EXPECT_EQ(at3->ahead, 0) << shown;
    // The timer switches it off at about 6 s; 2 s later no sprite is left.
    ASSERT_GT(off, 0) << shown;
    EXPECT_NEAR(off, 6 * kPerSecond, 3) << shown;
    bool checked = false;
    for (const RiderSample& x : s)
    {
        if (x.update == off + 2 * kPerSecond)
        {
            EXPECT_EQ(x.all, 0) << "update " << x.update << "\n" << shown;
            EXPECT_EQ(x.live, 0) << shown;
            checked = true;
        }
    }
    EXPECT_TRUE(checked) << shown;
}

TEST(DemoDiscParticles, TheCutscenesEmitterShowsInsideItsWindowOnly)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run watches through the step hooks");
    const std::string out = RunTestChild(kChildEnv, "cutscene", "DemoDiscParticlesChild.*");
    const std::string mark = "disc folder: /tmp/";
    if (const size_t at = out.find(mark); at != std::string::npos)
    {
        const size_t from = at + mark.size() - 5;
        std::error_code ec;
        std::filesystem::remove_all(out.substr(from, out.find('\n', at) - from), ec);
    }
    const std::string shown = out.substr(0, 8000);
    std::vector<CutSample> s;
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        CutSample x{};
        if (std::sscanf(out.c_str() + at, "update %d playing %d time %lf on %d live %d yellow %d", &x.update,
                        &x.playing, &x.time, &x.on, &x.live, &x.yellow) == 6)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), 200u) << shown;
    int inside = 0, before = 0, after = 0, played = 0;
    for (const CutSample& x : s)
    {
        if (!x.playing)
        {
            continue;
        }
        played++;
        // The picture lags the clock by a frame or two.
        if (x.time > 0.45 && x.time < 0.9)
        {
            inside += x.yellow > 0 ? 1 : 0;
        }
        if (x.time < 0.25)
        {
            before += x.yellow;
        }
        if (x.time > 1.35)
        {
            after += x.yellow;
        }
    }
    EXPECT_GT(played, 60) << shown;
    EXPECT_GE(inside, 12) << shown;
    EXPECT_EQ(before, 0) << shown;
    EXPECT_EQ(after, 0) << shown;
}
