// The whole program draws DE01's world: a headless run on the demo disc (in
// a child process) captures a frame before and one after the timer's
// expiry switches the room's second section (a box) on. The room fills the
// view, so no pixel of the lower half keeps the clear colour, and the box's
// tan colour shows only in the second frame. The scene's green fog, which
// begins 8 units out, tints the far wall more than the side walls where
// they meet the edges of the view.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "iEnv.h"
#include "xEnv.h"
#include "xLight.h"
#include "xCameraFX.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xScreenFade.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_WORLD_CHILD";
int sSceneUpdates = 0;

int sShots = 0;

void Shot()
{
    const iEnv* env = globals.sceneCur && globals.sceneCur->env ? globals.sceneCur->env->geom : nullptr;
    std::printf("sections %d counts", env ? env->jsp_count : -1);
    for (s32 i = 0; env && i < env->jsp_count; i++)
    {
        std::printf(" %d", env->jsp_visibilityCount[i]);
    }
    std::printf("\n");
    gScreenDump = XSCREENDUMP_NATIVE;
    sShots++;
}

// Drawing starts this many updates before a capture can be taken.
constexpr int kShotLead = 8;
// The lead as a fade's time left, reckoned at 30 updates a second (the
// scene runs at 60: twice the lead).
constexpr f32 kShotLeadSeconds = kShotLead / 30.0f;

void StepHook(const char* step)
{
    if (sSceneUpdates == 0)
    {
        DemoDraw(false);
    }
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    if (++sSceneUpdates == 1)
    {
        // The chain the figure starts by walking into its trigger: its
        // timer switches the pillar on.
        DemoSceneStartChain();
    }
    // Only the captures are drawn: the first from a few updates before it,
    // the other two from a few updates before the first can be taken until
    // both are.
    DemoDraw((sSceneUpdates >= 30 - kShotLead && sSceneUpdates <= 30) ||
             (sShots >= 1 && sShots < 3 && sSceneUpdates >= 90 - kShotLead && DemoFadeTimeLeft() < kShotLeadSeconds));
    // The captures look at the room from the level's camera marker.
    DemoSceneHoldMarkerView();
    // The main character stands in front of the scene: this run leaves
    // it out of the picture.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        globals.players[i]->SetFlag(k_ZPLAYER_VISIBLE, false);
    }
    // Before the timer's second is up; the scene's fade from black is left
    // out so that the room shows at once.
    if (sSceneUpdates <= 30)
    {
        xScrFxStopFade();
    }
    if (sSceneUpdates == 30)
    {
        Shot();
    }
    // Well after it, in a frame the screen effects leave alone.
    if (sShots == 1 && sSceneUpdates >= 90 && DemoSceneStill())
    {
        Shot();
        return;
    }
    // The next such frame with the point light switched off.
    if (sShots == 2 && DemoSceneStill())
    {
        xBase* b = zSceneFindObject(xStrHash("DE01 LIGHT POINT"));
        if (b != nullptr && b->baseType == eBaseTypeLight)
        {
            xLightOn(static_cast<xLight*>(b), false, 0.0f);
        }
        Shot();
    }
}

struct Frame : DemoCapture
{
    // Red, green, blue of the pixel at (x, y), y from the top.
    void At(u32 x, u32 y, unsigned c[3]) const
    {
        const size_t at = DemoCapture::At(x, y);
        c[0] = b[at + 2];
        c[1] = b[at + 1];
        c[2] = b[at];
    }
    // How much greener than red and blue a region is on average.
    double Greenness(u32 x0, u32 x1, u32 y0, u32 y1) const
    {
        double sum = 0;
        for (u32 y = y0; y < y1; y++)
        {
            for (u32 x = x0; x < x1; x++)
            {
                unsigned c[3];
                At(x, y, c);
                sum += double(c[1]) - 0.5 * (double(c[0]) + double(c[2]));
            }
        }
        return sum / double((x1 - x0) * (y1 - y0));
    }
    // The mean of the three channels over columns [x0, x1) of rows [y0, y1).
    double Mean(u32 x0, u32 x1, u32 y0, u32 y1) const
    {
        double sum = 0.0;
        for (u32 y = y0; y < y1; y++)
        {
            for (u32 x = x0; x < x1; x++)
            {
                const size_t at = DemoCapture::At(x, y);
                sum += double(b[at]) + b[at + 1] + b[at + 2];
            }
        }
        return sum / (3.0 * double(x1 - x0) * double(y1 - y0));
    }
    // Pixels that are `what` in rows [y0, y1) and columns [x0, x1) (all
    // columns by default).
    u32 Count(u32 y0, u32 y1, bool (*what)(const unsigned c[3]), u32 x0 = 0, u32 x1 = ~0u) const
    {
        u32 n = 0;
        for (u32 y = y0; y < y1; y++)
        {
            for (u32 x = x0; x < std::min(x1, width); x++)
            {
                if (DemoHudCorner(width, x, y))
                {
                    continue; // the HUD draws over the view there
                }
                unsigned c[3];
                At(x, y, c);
                n += what(c) ? 1 : 0;
            }
        }
        return n;
    }
};

bool ClearColour(const unsigned c[3])
{
    return c[0] == 0 && c[1] == 0 && c[2] == 0;
}

// The box's pre-lit colour over the checker: clearly more red than blue,
// which the room's blue and white checker never is.
bool Tan(const unsigned c[3])
{
    return c[0] > c[2] + 40;
}
} // namespace

TEST(DemoDiscWorldChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "", 300, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscWorld, TheRoomFillsTheViewAndTheTimerSwitchesItsSecondSectionOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscworld");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscWorldChild.*");
    // All sections load; the room, the walking geometry (walls, step,
    // ledge box, slope, climb box), the spring room under the level, the
    // rope's two banks and the other areas' floors are on from the scene's
    // start, the pillar box (the second section) only once the timer has
    // expired. The child prints each section's count per frame.
    std::vector<std::vector<int>> seen;
    for (size_t at = out.find("sections "); at != std::string::npos; at = out.find("sections ", at + 1))
    {
        std::istringstream line(out.substr(at, out.find('\n', at) - at));
        std::string word, counts;
        int n = -1;
        line >> word >> n >> counts;
        std::vector<int> c;
        for (int v; line >> v;)
        {
            c.push_back(v);
        }
        if (counts == "counts" && n >= 12 && int(c.size()) == n)
        {
            seen.push_back(c);
        }
    }
    const auto allOnBut = [&](int off) {
        return std::any_of(seen.begin(), seen.end(), [&](const std::vector<int>& c) {
            for (size_t i = 0; i < c.size(); i++)
            {
                if (c[i] != (int(i) == off ? 0 : 1))
                {
                    return false;
                }
            }
            return true;
        });
    };
    EXPECT_TRUE(allOnBut(1)) << out.substr(0, 4000);
    EXPECT_TRUE(allOnBut(-1)) << out.substr(0, 4000);
    EXPECT_EQ(out.find("doesn't exist"), std::string::npos) << out.substr(0, 4000);
    EXPECT_EQ(out.find("NO BSP"), std::string::npos) << out.substr(0, 4000);
    // Both playable scenes have their environment.
    EXPECT_EQ(out.find("ASSERTION FAILED (gCurEnv)"), std::string::npos) << out.substr(0, 4000);

    Frame before, after;
    ASSERT_TRUE(before.Load(disc / "dump00000.bmp")) << out.substr(0, 4000);
    ASSERT_TRUE(after.Load(disc / "dump00001.bmp")) << out.substr(0, 4000);
    for (const Frame* f : {&before, &after})
    {
        EXPECT_EQ(f->Count(f->height / 2, f->height, ClearColour), 0u);
        EXPECT_EQ(f->Count(0, f->height / 2, ClearColour), 0u);
    }
    // The pillar box shows in the upper right quarter of the view (the
    // walking geometry is below or left of it).
    EXPECT_EQ(before.Count(0, before.height / 2, Tan, before.width / 2), 0u);
    EXPECT_GT(after.Count(0, after.height / 2, Tan, after.width / 2), 500u);
    // The far wall above the middle of the view, and the side walls at the
    // view's edges, nearer the camera.
    const u32 w = after.width, h = after.height;
    const double far = after.Greenness(w / 2 - 56, w / 2 + 56, h / 4, h * 3 / 8);
    const double sides = 0.5 * (after.Greenness(0, 16, h / 4, h / 2) + after.Greenness(w - 16, w, h / 4, h / 2));
    EXPECT_GT(far, sides + 40.0) << far << " " << sides;

    // The point light stands over the floor right of the middle (world x −1;
    // +x is on the screen's left): switching it off darkens the floor there
    // more than the floor at the left edge, beyond its reach.
    Frame dark;
    ASSERT_TRUE(dark.Load(disc / "dump00002.bmp")) << out.substr(0, 4000);
    const double nearGain =
        after.Mean(w * 5 / 8, w * 7 / 8, h * 3 / 4, h) - dark.Mean(w * 5 / 8, w * 7 / 8, h * 3 / 4, h);
    const double farGain = after.Mean(0, w / 8, h * 3 / 4, h) - dark.Mean(0, w / 8, h * 3 / 4, h);
    EXPECT_GT(nearGain, 10.0) << nearGain << " " << farGain;
    EXPECT_GT(nearGain, farGain + 5.0) << nearGain << " " << farGain;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
