// The whole program shows the effect kits in KT01, booted by its own
// configuration file (-ini=KT01.INI), in a child process on a fresh disc.
// The pad makes the figure jump where it stands, then walk ahead under the
// tightrope. Captures: before the jump, just after the landing, twice
// standing with the rope ahead (12 updates apart), and four updates after a
// step's dust starts during the walk. The landing raises dust round the
// figure's feet that is not there before the jump; the walk leaves dust at
// the stepping feet and standing leaves none; at the rope's ends
// glint-bright pixels show and are not the same between the two captures.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xParticleBatch.h"
#include "xScreenDump.h"
#include "zCommonPlayer.h"
#include "zFXGlint.h"
#include "zFXLightDust.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_FXKITS_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sLandShotAt = -1;

// The script in updates from the scene's first update.
constexpr int kPadAt = 20;
constexpr int kBeforeShot = 110;
constexpr int kJumpAt = 120;
constexpr int kGlintShots[] = {220, 232}; // standing, the rope ahead
constexpr int kWalkAt = 260;
constexpr int kWalkFor = 90;
constexpr int kEndAt = 400;
int sStepShotAt = -1;
int sLastDust = 0;

int Units(int id, bool pending)
{
    return pending ? 0 : xParticleBatchUnitsUsed(id);
}

void Shot(const char* what, const zPlayer* p)
{
    const xVec3 pos = p != nullptr && p->frame != nullptr ? p->frame->mat.pos : xVec3{};
    std::printf("capture %d %s at update %d feet %.4f %.4f at %.3f %.3f %.3f\n", sShots++, what, sUpdates,
                DemoScreenCoord(pos, true), DemoScreenCoord(pos, false), double(pos.x), double(pos.y), double(pos.z));
    gScreenDump = XSCREENDUMP_NATIVE;
}

// Drawing starts this many updates before each capture at a set update.
constexpr int kShotLead = 8;

// Only the captured frames are drawn: those at set updates from a few
// updates before them, the landing's and the step's from the update that
// sets them on (six and four updates before).
bool DrawnUpdate(int update)
{
    for (int at : {kBeforeShot, kGlintShots[0], kGlintShots[1]})
    {
        if (update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return (sLandShotAt >= 0 && update <= sLandShotAt) || (sStepShotAt >= 0 && update <= sStepShotAt);
}

void FxHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("KT01"))
    {
        return;
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.At(kJumpAt, "pad0 btn=A").At(kJumpAt + 8, "pad0 btn=");
        s.At(kWalkAt, "pad0 stick=0,100").At(kWalkAt + kWalkFor, "pad0 stick=0,0");
        s.Set("fx kits run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    const zCommonPlayer* cp = player != nullptr ? player->AsCommonPlayer() : nullptr;
    const int dust = Units(zFX::light_dust::system_id, zFX::light_dust::need_setup);
    const int glints = Units(zFX::glint::system_id, zFX::glint::need_setup);
    const xVec3 pos = player != nullptr && player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    std::printf("update %d dust %d glints %d landing %.3f at %.3f %.3f %.3f\n", sUpdates, dust, glints,
                cp != nullptr ? double(cp->dust_time) : -1.0, double(pos.x), double(pos.y), double(pos.z));
    if (sUpdates == kBeforeShot)
    {
        Shot("before", player);
    }
    // A few frames into the landing's dust.
    if (sLandShotAt < 0 && sUpdates > kJumpAt && cp != nullptr && cp->dust_time > 0.0f)
    {
        sLandShotAt = sUpdates + 6;
    }
    if (sUpdates == sLandShotAt)
    {
        Shot("landed", player);
    }
    for (int at : kGlintShots)
    {
        if (sUpdates == at)
        {
            const xVec3 a{-2.0f, 0.6f, 0.0f};
            const xVec3 b{2.0f, 0.6f, 0.0f};
            std::printf("rope ends %.4f %.4f %.4f %.4f\n", DemoScreenCoord(a, true), DemoScreenCoord(a, false),
                        DemoScreenCoord(b, true), DemoScreenCoord(b, false));
            Shot("glints", player);
        }
    }
    // Four frames after a step's dust starts, well into the walk.
    if (sStepShotAt < 0 && sUpdates > kWalkAt + 30 && dust > sLastDust)
    {
        sStepShotAt = sUpdates + 4;
    }
    sLastDust = dust;
    if (sUpdates == sStepShotAt)
    {
        Shot("step", player);
    }
    std::fflush(stdout);
    DemoDraw(DrawnUpdate(sUpdates));
}

void RunKt01(const std::string& disc)
{
    ProgramDiscPlayIni(disc, "KT01.INI", kEndAt + 200, FxHook);
}
} // namespace

TEST(DemoDiscFxKitsChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    RunKt01(folder);
    FAIL() << "the outer loop returned";
}

namespace
{
// Where the child saw the figure's feet at capture `i` (fractions of the
// picture's width and height), and the rope's ends.
bool Feet(const std::string& out, int i, double& fx, double& fy)
{
    const std::string key = "capture " + std::to_string(i) + " ";
    const size_t at = out.find(key);
    const size_t feet = at != std::string::npos ? out.find(" feet ", at) : std::string::npos;
    return feet != std::string::npos && std::sscanf(out.c_str() + feet, " feet %lf %lf", &fx, &fy) == 2;
}

bool RopeEnds(const std::string& out, double e[4])
{
    const size_t at = out.find("rope ends ");
    return at != std::string::npos &&
           std::sscanf(out.c_str() + at, "rope ends %lf %lf %lf %lf", &e[0], &e[1], &e[2], &e[3]) == 4;
}

// Dust over the dark floor: a grey-blue lighter than the floor (about 20,
// 26, 66), never the figure's orange or the rope's yellow.
bool DustPixel(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r >= 40 && b >= r - 5 && std::abs(r - g) < 20;
}

bool GlintPixel(unsigned p)
{
    return int(p >> 16) > 150 && int(p >> 8 & 0xFF) > 150 && int(p & 0xFF) > 150;
}

struct Box
{
    int x0, y0, x1, y1;
};

Box Around(const DemoCapture& c, double fx, double fy, int dx, int up, int down)
{
    const int x = int(fx * c.width), y = int(fy * c.height);
    return Box{std::max(0, x - dx), std::max(0, y - up), std::min(int(c.width), x + dx),
               std::min(int(c.height), y + down)};
}

template <class F>
int Count(const DemoCapture& c, const Box& b, F is)
{
    int n = 0;
    for (int y = b.y0; y < b.y1; y++)
    {
        for (int x = b.x0; x < b.x1; x++)
        {
            n += is(c.Pixel(u32(x), u32(y))) ? 1 : 0;
        }
    }
    return n;
}

// Pixels glint-bright in `a` but not in `b`.
int BrightOnlyIn(const DemoCapture& a, const DemoCapture& b, const Box& box)
{
    int n = 0;
    for (int y = box.y0; y < box.y1; y++)
    {
        for (int x = box.x0; x < box.x1; x++)
        {
            n += GlintPixel(a.Pixel(u32(x), u32(y))) && !GlintPixel(b.Pixel(u32(x), u32(y))) ? 1 : 0;
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscFxKits, LandingAndStepsRaiseDustAndTheRopeGlints)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, " (the step hooks drive the pad)");
    const std::filesystem::path disc = FreshRunFolder("demodiscfxkits");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscFxKitsChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 4 step"), std::string::npos) << shown;

    DemoCapture shot[5];
    for (size_t i = 0; i < 5; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    double fx[5], fy[5];
    for (int i = 0; i < 5; i++)
    {
        ASSERT_TRUE(Feet(out, i, fx[i], fy[i])) << i << shown;
    }

    // The landing: dust round the feet that was not there before the jump.
    const Box feet0 = Around(shot[0], fx[0], fy[0], 70, 30, 35);
    const Box feet1 = Around(shot[1], fx[1], fy[1], 70, 30, 35);
    const int before = Count(shot[0], feet0, DustPixel);
    const int landed = Count(shot[1], feet1, DustPixel);
    // The walk: dust just below the stepping feet; none at the standing
    // figure's feet once the landing's dust has gone.
    const Box step4 = Around(shot[4], fx[4], fy[4], 70, -2, 40);
    const Box still3 = Around(shot[3], fx[3], fy[3], 70, -2, 40);
    const int stepped = Count(shot[4], step4, DustPixel);
    const int standing = Count(shot[3], still3, DustPixel);
    std::printf("dust before %d landed %d standing %d stepping %d\n", before, landed, standing, stepped);
    EXPECT_EQ(before, 0);
    EXPECT_GT(landed, 150);
    EXPECT_EQ(standing, 0);
    EXPECT_GT(stepped, 30);

    // Near the rope's ends glint-bright pixels show, and not the same ones
    // in the two captures.
    double e[4];
    ASSERT_TRUE(RopeEnds(out, e)) << shown;
    int bright = 0, moved = 0;
    for (int k = 0; k < 2; k++)
    {
        const Box end = Around(shot[2], e[2 * k], e[2 * k + 1], 40, 40, 40);
        bright += std::min(Count(shot[2], end, GlintPixel), Count(shot[3], end, GlintPixel));
        moved += std::min(BrightOnlyIn(shot[2], shot[3], end), BrightOnlyIn(shot[3], shot[2], end));
    }
    std::printf("glints bright %d moved %d\n", bright, moved);
    EXPECT_GT(bright, 20);
    EXPECT_GT(moved, 10);
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}
