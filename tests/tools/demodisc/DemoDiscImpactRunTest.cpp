// The whole program shows the impact effects in IM01, booted by its own
// configuration file (-ini=IM01.INI), in a child process on a fresh disc.
// The generator's spark emitter (attached to the generator, with a light
// flash) bursts on its own: frames with its sparks alive hold bright
// pixels above the generator, frames between bursts none. The figure
// starts at the switch lever; the context button (X) pulls it, and the
// lever's spark group bursts each of its two emitters once (40 sparks
// each): bright pixels above the lever. Placed before the crate, the
// figure punches it with the four-blow combo (B): the hits throw punch
// stars, bright by the crate's face. Then the tweak menu is opened for
// a moment, which loads the host folder's autotweaks.ini: it turns the
// smash ring, dust and transient model test emitters on at the figure,
// and the frames after it show rings, bright dirt round the figure and
// magenta debris rocks, which fade after a second and give way to new
// ones. Nothing of the three shows before the menu.

#include "ChildRun.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xDebugMode.h"
#include "xParticleBatch.h"
#include "xString.h"
#include "zDust.h"
#include "zFX.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSmashRing.h"
#include "zSpark.h"
#include "zSwitchLever.h"
#include "zTransientModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_IMPACT_CHILD";

constexpr int kPadAt = 20;
constexpr int kPullAt = 80;   // X: the lever
constexpr int kPlaceAt = 240; // the figure before the crate
constexpr int kPunchAt = 280; // B four times: the combo
constexpr int kPunchEvery = 18;
constexpr int kMenuOpen = 400; // the tweak menu loads autotweaks.ini
constexpr int kMenuClose = 412;
constexpr int kEndAt = 660;
// The checks read the pixels of the frames from this update on (the
// generator's bursts, then the lever, the crate and the test emitters);
// the ones before are not drawn, but for a few updates of lead.
constexpr int kLookFrom = 60;
constexpr int kDrawLead = 8;
constexpr int kW = 512;
constexpr int kH = 480;

// Facing +z with the crate's front (z 1.1) in reach.
const xVec3 kPlace{3.0f, 0.0f, 0.1f};

int sUpdates = 0;
int sSceneInits = 0;
bool sInScene = false;

void Screen(const xVec3& p, int& x, int& y)
{
    const double fx = DemoScreenCoord(p, true);
    const double fy = DemoScreenCoord(p, false);
    x = fx < 0.0 ? -1 : int(fx * kW);
    y = fy < 0.0 ? -1 : int(fy * kH);
}

// Pixels within r of (cx, cy) that `is` accepts (none off screen).
template <class F>
unsigned Near(int cx, int cy, int r, F is)
{
    if (cx < 0 || cy < 0)
    {
        return 0;
    }
    unsigned n = 0;
    for (int y = std::max(0, cy - r); y < std::min(kH, cy + r); y++)
    {
        for (int x = std::max(0, cx - r); x < std::min(kW, cx + r); x++)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            n += is(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)) ? 1 : 0;
        }
    }
    return n;
}

bool Bright(int r, int g, int b)
{
    return r >= 220 && g >= 200 && b >= 120;
}
bool Magenta(int r, int g, int b)
{
    return r > 150 && b > 150 && g < r - 60;
}

int Units(int system)
{
    return system >= 0 ? xParticleBatchUnitsUsed(system) : 0;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        sInScene = globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("IM01");
        if (!sInScene)
        {
            return;
        }
        if (sUpdates == 1)
        {
            DemoInputScript s;
            s.At(kPullAt, "pad0 btn=X").At(kPullAt + 4, "pad0 btn=");
            for (int i = 0; i < 4; i++)
            {
                const int u = kPunchAt + i * kPunchEvery;
                s.At(u, "pad0 btn=B").At(u, "pad0 btn=", 2);
            }
            s.Set("impact run");
        }
        DemoDraw(sUpdates >= kLookFrom - kDrawLead);
        if (sUpdates == kPadAt)
        {
            DemoGivePlayerItsPad(DemoPlayer());
        }
        if (sUpdates == kPlaceAt)
        {
            if (zPlayer* p = DemoPlayer())
            {
                p->LoadCheckPointB(kPlace, 0.0f);
            }
        }
        if (sUpdates == kMenuOpen)
        {
            xDebugModeSet(DM_TWEAK);
        }
        else if (sUpdates == kMenuClose)
        {
            xDebugModeSet(DM_NONE);
        }
        return;
    }
    if (!sInScene || std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kPadAt)
    {
        return;
    }
    const auto* gen = static_cast<const zSparkEmitter*>(zSceneFindObject(xStrHash("IM01 GENERATOR SPARKS")));
    const auto* leverSparks = static_cast<const zSparkEmitter*>(zSceneFindObject(xStrHash("IM01 LEVER SPARK LEFT")));
    const auto* lever = static_cast<const zSwitchLever*>(zSceneFindObject(xStrHash("IM01 LEVER")));
    const zPlayer* player = DemoPlayer();
    // Above the generator and the lever (where their sparks fly), the
    // figure's feet and its middle.
    int gx = -1, gy = -1, lx = -1, ly = -1, px = -1, py = -1, hx = -1, hy = -1;
    Screen(xVec3{-3.0f, 2.6f, 1.5f}, gx, gy);
    Screen(xVec3{0.0f, 3.4f, -1.5f}, lx, ly);
    if (player != nullptr && player->model != nullptr && player->model->Mat != nullptr)
    {
        const xVec3 at = player->model->Mat->pos;
        Screen(at, px, py);
        Screen(xVec3{at.x, at.y + 1.0f, at.z}, hx, hy);
    }
    int cx = -1, cy = -1;
    Screen(xVec3{3.0f, 0.9f, 1.0f}, cx, cy);
    std::printf("frame %d lever %d sparks %d lever-sparks %d stars %d crate %u rings %d dust %d models %d "
                "fading %d gen %u lev %u figure %u magenta %u\n",
                sUpdates, lever != nullptr ? int(lever->GetState()) : -1,
                gen != nullptr ? Units(gen->mSparkSystemId) : -1,
                leverSparks != nullptr ? Units(leverSparks->mSparkSystemId) : -1, Units(zFX::punch_stars::system_id),
                Near(cx, cy, 60, Bright), zSmashRing_internal::rings_used(), Units(zDust_internal::dirt_system_id()),
                zTransientModel_internal::records_used(), zTransientModel_internal::fading(), Near(gx, gy, 70, Bright),
                Near(lx, ly, 70, Bright), Near(hx, hy, 90, Bright), Near(px, py, 120, Magenta));
    std::fflush(stdout);
    if (sUpdates >= kEndAt)
    {
        std::_Exit(0);
    }
}

struct Frame
{
    int f, lever, sparks, leverSparks, stars;
    unsigned crate;
    int rings, dust, models, fading;
    unsigned gen, lev, figure, magenta;
};
} // namespace

TEST(DemoDiscImpactChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "IM01.INI", kEndAt + 400, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscImpact, SparksRingsDirtAndDebrisShow)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the ring, dust and debris emitters are development tweaks");
    const std::filesystem::path disc = FreshRunFolder("demodiscimpact");
    std::ofstream(disc / "autotweaks.ini", std::ios::binary) << "# autotweaks.ini\r\n# In-game tweak variables.\r\n\r\n"
                                                                "FX|Smash Ring|debug::test_ring::loop = true\r\n"
                                                                "FX|Smash Ring|debug::test_ring::repeat_delay = 0.5\r\n"
                                                                "FX|Dust|Dummy|debug->force = 1\r\n"
                                                                "FX|Transient Model|debug|test|repeat_every = 0.2\r\n"
                                                                "FX|Transient Model|debug|test|cfg. max_life = 1\r\n"
                                                                "FX|Transient Model|debug|test|cfg. scale_min = 2\r\n"
                                                                "FX|Transient Model|debug|test|cfg. scale_max = 3\r\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscImpactChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("frame ");
    const std::string shown = first != std::string::npos ? out.substr(first, 20000) : out.substr(0, 6000);

    std::vector<Frame> s;
    for (size_t at = out.find("frame "); at != std::string::npos; at = out.find("frame ", at + 1))
    {
        Frame x{};
        if (std::sscanf(out.c_str() + at,
                        "frame %d lever %d sparks %d lever-sparks %d stars %d crate %u rings %d dust %d models %d "
                        "fading %d gen %u lev %u figure %u magenta %u",
                        &x.f, &x.lever, &x.sparks, &x.leverSparks, &x.stars, &x.crate, &x.rings, &x.dust, &x.models,
                        &x.fading, &x.gen, &x.lev, &x.figure, &x.magenta) == 14)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), size_t(kEndAt - kPadAt - 20)) << shown;
    auto in = [](const Frame& x, int from, int to) { return x.f >= from && x.f < to; };

    // The generator: bursts on its own (three at least before the menu),
    // bright pixels above it while its sparks live and none between.
    int bursts = 0, pull = -1;
    unsigned genBurst = 0, genQuiet = 0, levBefore = 0;
    for (size_t i = 1; i < s.size(); i++)
    {
        const Frame& x = s[i];
        if (pull < 0 && x.lever == 1)
        {
            pull = x.f;
        }
        if (!in(x, kLookFrom, kMenuOpen) || (pull >= 0 && x.f < pull + 60))
        {
            continue;
        }
        bursts += x.sparks > 0 && s[i - 1].sparks == 0 ? 1 : 0;
        if (x.sparks == 0)
        {
            genQuiet = std::max(genQuiet, x.gen);
        }
        else
        {
            genBurst = std::max(genBurst, x.gen);
        }
        if (pull < 0)
        {
            levBefore = std::max(levBefore, x.lev);
        }
    }
    EXPECT_GE(bursts, 3) << shown;
    EXPECT_LE(genQuiet, 50u) << shown;
    EXPECT_GE(genBurst, 300u) << shown;

    // The lever: once on, its group bursts each of its two emitters once
    // (40 sparks each), bright pixels by its top.
    ASSERT_GT(pull, kPullAt) << shown;
    int before = 0, after = 0;
    unsigned levPeak = 0;
    for (const Frame& x : s)
    {
        if (x.f < pull)
        {
            before = std::max(before, x.leverSparks);
        }
        if (in(x, pull, pull + 20))
        {
            after = std::max(after, x.leverSparks);
        }
        if (in(x, pull, pull + 50))
        {
            levPeak = std::max(levPeak, x.lev);
        }
    }
    EXPECT_EQ(before, 0) << shown;
    EXPECT_EQ(after, 80) << shown;
    EXPECT_GT(levPeak, 2000u) << shown;
    EXPECT_GT(levPeak, 3 * levBefore) << shown;

    // The combo's hits on the crate throw punch stars: star sprites by the
    // crate's face where the fist meets it, none before.
    int stars = 0;
    unsigned crateBefore = 0, crateHit = 0;
    for (const Frame& x : s)
    {
        if (x.f < kPunchAt)
        {
            EXPECT_EQ(x.stars, 0) << "frame " << x.f;
        }
        if (in(x, kPlaceAt + 30, kPunchAt))
        {
            crateBefore = std::max(crateBefore, x.crate);
        }
        if (in(x, kPunchAt, kPunchAt + 4 * kPunchEvery + 30))
        {
            stars = std::max(stars, x.stars);
            crateHit = std::max(crateHit, x.crate);
        }
    }
    EXPECT_GT(stars, 0) << shown;
    EXPECT_GT(crateHit, 200u) << shown;
    EXPECT_GT(crateHit, 5 * crateBefore) << shown;

    // The tweak file's test emitters: rings, dirt (bright by the figure)
    // and debris rocks (magenta) that fade and give way to new ones.
    int rings = 0, dust = 0, models = 0, fading = 0;
    unsigned dirtBefore = 0, dirtAfter = 0, magentaBefore = 0, magentaAfter = 0;
    for (const Frame& x : s)
    {
        if (in(x, kPlaceAt + 30, kMenuOpen) && x.sparks == 0 && x.stars == 0)
        {
            dirtBefore = std::max(dirtBefore, x.figure);
            magentaBefore = std::max(magentaBefore, x.magenta);
        }
        if (in(x, kMenuClose + 4, kEndAt + 1))
        {
            rings = std::max(rings, x.rings);
            dust = std::max(dust, x.dust);
            models = std::max(models, x.models);
            fading = std::max(fading, x.fading);
            dirtAfter = std::max(dirtAfter, x.figure);
            magentaAfter = std::max(magentaAfter, x.magenta);
        }
        if (x.f < kMenuOpen)
        {
            EXPECT_EQ(x.rings + x.dust + x.models, 0) << "frame " << x.f;
        }
    }
    EXPECT_GT(rings, 0) << shown;
    EXPECT_GT(dust, 100) << shown;
    EXPECT_GE(models, 2) << shown;
    EXPECT_GE(fading, 1) << shown;
    EXPECT_GT(dirtAfter, 3 * dirtBefore + 1000) << shown;
    EXPECT_LE(magentaBefore, 50u) << shown;
    EXPECT_GT(magentaAfter, 1000u) << shown;
}
