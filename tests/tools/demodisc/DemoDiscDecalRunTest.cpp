// The whole program leaves decals in DK01, booted by its own configuration
// file (-ini=DK01.INI), in a child process on a fresh disc. The level's
// crate blows up (no burst of the disc holds an explosion frag, so the run
// sets the default fire blast off at the crate, as a frag would): the explosion's
// scorch darkens the floor by the crate, and the floor is back to its
// colour once the scorch's five seconds are over. A green splat cast onto
// the conveyor belt rides it: its pixels move along the belt between the
// captures and are gone once it has passed the belt's end.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "VIVideo.h"
#include "xDecal.h"
#include "xScreenDump.h"
#include "xString.h"
#include "xstransvc.h"
#include "zExplosion.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_DECAL_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kBlastAt = 240; // the camera has settled behind the figure
// Captures: before the blast, the scorch and the splat on the belt twice,
// and after the scorch's life (5 s at 60 updates a second).
const int kShots[] = {kBlastAt - 10, kBlastAt + 100, kBlastAt + 130, kBlastAt + 400};
constexpr int kEndAt = kBlastAt + 410;
// Only the frames just before each capture are drawn, from this many
// updates before it (for what a frame mixes in of earlier ones, such as
// motion blur) up to the captured one.
constexpr int kDrawLead = 15;

const xVec3 kCrate{-2.0f, 0.35f, -3.0f};
const xVec3 kBelt{2.0f, 0.05f, -3.0f};

void CastSplat()
{
    xDecal::emit_context ec{};
    ec.owner = xStrHash("DK01 SPLAT");
    ec.life = 30.0f;
    ec.max_dist = 1.0f;
    ec.size = xVec2{0.5f, 0.5f};
    ec.blend_mode = xDecal::BLEND_MODE_AVERAGE;
    ec.texture = static_cast<RwTexture*>(xSTFindAsset(xStrHash("dk01_splat"), nullptr));
    ec.uv[0] = xVec2{0, 0};
    ec.uv[1] = xVec2{1, 1};
    xMat4x3 m{};
    m.right = xVec3{1, 0, 0};
    m.up = xVec3{0, 0, 1};
    m.at = xVec3{0, -1, 0};
    // Near the belt's upstream end, looking down onto it.
    m.pos = xVec3{kBelt.x - 1.0f, kBelt.y + 0.5f, kBelt.z};
    xDecal::emit(ec, m, xDecal::TARGET_STATIC | xDecal::TARGET_DYNAMIC);
}

void DecalHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("DK01"))
    {
        return;
    }
    bool draw = false;
    for (int at : kShots)
    {
        draw = draw || (sUpdates >= at - kDrawLead && sUpdates <= at);
    }
    DemoDraw(draw);
    if (sUpdates == kBlastAt)
    {
        const s32 type = zExplosion::find_type(xStrHash("Default Fire"));
        // In front of the crate, so that the crate hides none of the scorch.
        zExplosion::emit(type, xVec3{kCrate.x, kCrate.y + 0.3f, kCrate.z - 0.7f});
        const s32 before = xDecal::decals_used();
        CastSplat();
        std::printf("decals after the blast %d, with the splat %d\n", before, xDecal::decals_used());
        std::printf("scorch at %.3f,%.3f splat at %.3f,%.3f\n", DemoScreenCoord(kCrate, true), DemoScreenRow(kCrate),
                    DemoScreenCoord(kBelt, true), DemoScreenRow(kBelt));
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            std::printf("capture %d at update %d (retrace %u), %d decals\n", sShots++, sUpdates,
                        unsigned(VIGetRetraceCount()), xDecal::decals_used());
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

void RunDk01(const std::string& disc)
{
    ProgramDiscPlayIni(disc, "DK01.INI", kEndAt + 200, DecalHook);
}

struct Region
{
    u32 count = 0;
    double cx = -1.0;
    double cy = -1.0;
};

// Pixels for which `is(now, before)` holds, and their centre; within
// `radius` pixels of (cx, cy) when a radius is given.
template <class F>
Region Where(const DemoCapture& now, const DemoCapture& before, F is, double cx = 0, double cy = 0, double radius = 0)
{
    Region out;
    double sx = 0.0;
    double sy = 0.0;
    for (u32 y = 0; y < now.height; y++)
    {
        for (u32 x = 0; x < now.width; x++)
        {
            if (radius > 0 && (std::fabs(x - cx) > radius || std::fabs(y - cy) > radius))
            {
                continue;
            }
            if (is(now.Pixel(x, y), before.Pixel(x, y)))
            {
                out.count++;
                sx += x;
                sy += y;
            }
        }
    }
    if (out.count != 0)
    {
        out.cx = sx / out.count;
        out.cy = sy / out.count;
    }
    return out;
}

int Sum(unsigned p)
{
    return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF);
}
bool Darker(unsigned now, unsigned before)
{
    return Sum(now) + 200 < Sum(before);
}
bool Green(unsigned p, unsigned)
{
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return g > 150 && r < 100 && b < 100;
}
} // namespace

TEST(DemoDiscDecalChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    RunDk01(folder);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscDecal, TheBlastScorchesTheFloorForItsLifeAndTheBeltCarriesTheSplatOff)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is driven by the step hook");
    std::string buf = "/tmp/demodiscdecal.XXXXXX";
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const std::filesystem::path disc = buf;
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscDecalChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 3 at update"), std::string::npos) << shown;

    DemoCapture shot[4];
    for (size_t i = 0; i < 4; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    // The scorch: floor pixels by the crate turned dark after the blast
    // (the figure idling below them keeps out of the square looked at),
    // none of them left after the scorch's life.
    const Region dark = Where(shot[1], shot[0], Darker);
    const Region scorch = Where(shot[1], shot[0], Darker, dark.cx, dark.cy, 20);
    const Region after = Where(shot[3], shot[0], Darker, dark.cx, dark.cy, 20);
    std::printf("scorch %u at %.0f,%.0f; after its life %u\n", scorch.count, scorch.cx, scorch.cy, after.count);
    EXPECT_GT(scorch.count, 30u) << shown;
    EXPECT_LT(scorch.cy, shot[1].height * 0.5); // on the floor beyond the figure
    EXPECT_LT(after.count, scorch.count / 10 + 1);

    // The splat rides the belt (along +x) and is gone past its end.
    const Region s1 = Where(shot[1], shot[0], Green);
    const Region s2 = Where(shot[2], shot[0], Green);
    const Region s3 = Where(shot[3], shot[0], Green);
    std::printf("splat %u at %.0f,%.0f then %u at %.0f,%.0f then %u\n", s1.count, s1.cx, s1.cy, s2.count, s2.cx, s2.cy,
                s3.count);
    ASSERT_GT(s1.count, 20u) << shown;
    ASSERT_GT(s2.count, 20u) << shown;
    EXPECT_GT(std::fabs(s2.cx - s1.cx), 5.0);
    EXPECT_GT(std::fabs(s1.cx - scorch.cx), 40.0); // the belt stands apart from the crate
    EXPECT_EQ(s3.count, 0u);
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
