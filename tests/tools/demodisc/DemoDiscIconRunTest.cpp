// The whole program shows a world icon and the reticle's swirl in HW01,
// booted by its own configuration file (-ini=HW01.INI), in a child
// process on a fresh disc: the view held 8.5 units from HW01 ICON, then
// brought to 2.5 units of it, the figure placed behind the view. The
// scene's swirl texture is the disc's own "ui_qv_reticle_logo". In the
// capture taken as the view arrives the icon has not faded in and the
// swirl's colour is absent around its screen position; a second later it
// covers the place.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zIcon.h"
#include "zPlayer.h"
#include "zReticle.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_ICON_CHILD";
// Scene updates (one retrace each).
constexpr int kPadAt = 10;
constexpr int kPlaceAt = 20;
constexpr int kNearAt = 40;
constexpr int kShotLate = kNearAt + 45;
// HW01 ICON, radius 4; the views look along -z at it.
const xVec3 kIcon{0.0f, 2.6f, -3.0f};
const xVec3 kFarView{0.0f, 2.6f, 5.5f};
const xVec3 kNearView{0.0f, 2.6f, -0.5f};

int sUpdates = 0;
int sSceneInits = 0;

// Only the two dumped frames are drawn, each from this many updates
// before (the icon's fade and the swirl are worked out afresh each frame).
constexpr int kDrawLead = 6;

bool DrawDue(int at)
{
    return sUpdates >= at - kDrawLead && sUpdates <= at;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DrawDue(kNearAt) || DrawDue(kShotLate));
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(sUpdates < kNearAt ? &kFarView : &kNearView, xPI);
    if (sUpdates == 1)
    {
        std::printf("reticle texture %s\n", zReticle_GetRaster() != nullptr ? "found" : "missing");
    }
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        // Behind the near view, out of the picture.
        player->LoadCheckPointB(xVec3{0.0f, 0.0f, 2.0f}, 0.0f);
    }
    xBase* b = zSceneFindObject(xStrHash("HW01 ICON"));
    const zIcon* icon = b != nullptr && b->baseType == eBaseTypeIcon ? static_cast<zIcon*>(b) : nullptr;
    if (sUpdates == kNearAt || sUpdates == kShotLate)
    {
        std::printf("shot update %d alpha %.3f at %.4f %.4f\n", sUpdates, icon ? double(icon->currAlpha) : -1.0,
                    DemoScreenCoord(kIcon, true), DemoScreenCoord(kIcon, false));
        std::fflush(stdout);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}

// Pixels of the swirl's light in the square of half-width `half` around
// (x, y): over HW01's pale walls its cyan adds up to white or near it, so
// green and blue are both close to full (the walls stay at 200 or below in
// blue).
int SwirlPixels(const DemoCapture& c, u32 x, u32 y, u32 half)
{
    int n = 0;
    for (u32 j = y > half ? y - half : 0; j < y + half && j < c.height; j++)
    {
        for (u32 i = x > half ? x - half : 0; i < x + half && i < c.width; i++)
        {
            const unsigned p = c.Pixel(i, j);
            const int g = int((p >> 8) & 0xFF), bl = int(p & 0xFF);
            n += (bl >= 235 && g >= 235) ? 1 : 0;
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscIconChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "HW01.INI", 400, StepHook);
}

TEST(DemoDiscIcon, TheIconFadesInAndTheSwirlShowsAsTheViewComesNear)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscicon");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscIconChild.*");
    const size_t first = out.find("shot ");
    const std::string where = first != std::string::npos ? out.substr(first, 4000) : out.substr(0, 4000);
    DemoCapture early, late;
    ASSERT_TRUE(early.Load(disc / "dump00000.bmp")) << where;
    ASSERT_TRUE(late.Load(disc / "dump00001.bmp")) << where;
    // The icon's place on the screen, from the run's own projection.
    double col = -1.0, row = -1.0;
    const size_t at = out.find("shot update " + std::to_string(kShotLate));
    ASSERT_NE(at, std::string::npos) << where;
    double alpha = 0.0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "shot update %*d alpha %lf at %lf %lf", &alpha, &col, &row), 3) << where;
    EXPECT_NE(out.find("reticle texture found"), std::string::npos) << where;
    EXPECT_GT(alpha, 0.3) << where;
    ASSERT_GT(col, 0.0) << where;
    ASSERT_GT(row, 0.0) << where;
    const u32 x = u32(col * late.width), y = u32(row * late.height);
    const int before = SwirlPixels(early, x, y, 60);
    const int after = SwirlPixels(late, x, y, 60);
    std::printf("swirl pixels at %u %u: %d as the view arrives, %d later\n", x, y, before, after);
    EXPECT_LT(before, 50) << where;
    EXPECT_GT(after, 1500) << where;
    std::filesystem::remove_all(disc);
}
