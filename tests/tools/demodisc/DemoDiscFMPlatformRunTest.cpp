// The whole program in DE01's scripted-motion area south of the platforms
// (x 28..52, z -52..-28): a headless run on the demo disc (in a child
// process) with the view held still north of the area, looking south. The
// figure is put beside the breakaway platform and runs onto it; it gives
// way under the figure, lies gone and comes back; then it is put beside the FM platform, where the
// disc its connector keeps under it shows at its feet. The FM platform's
// chain of done events (a rise, a quarter turn, a return) carries its
// pixels away from where they start and back each loop, and the blade
// swooshes twice a period.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xMath.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCounter.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_FMPLATFORM_CHILD";

// Scene updates (a retrace each, 1/60 s).
constexpr int kPadAt = 20;
constexpr int kOnBreakawayAt = 40;
constexpr int kRunOnFrom = 56; // once it stands beside the breakaway
constexpr int kRunOnFor = 30;
constexpr int kBesideAt = 120;
// Captures: the breakaway whole before the figure comes, gone after its
// collapse, back after its timer; the FM platform at the start of a loop,
// at its top a second later, and once more where the next loop takes it
// back to the height of the first (its loop is three seconds and the frames
// each done event takes).
constexpr int kShots[] = {30, 150, 300, 360, 420};
constexpr int kReturnFrom = 500;
constexpr int kReturnBy = 660;
constexpr int kSwooshFrom = 240;
constexpr int kSwooshTo = 480; // two periods of 2 s later

const xVec3 kViewFrom{40.0f, 3.0f, -27.0f};
constexpr f32 kViewYaw = xPI;   // looking -z
constexpr u32 kFMColumns = 110; // where the FM platform shows
// Only the captured frames are drawn, each from this many updates before
// (the return's from before the first update it can be taken at).
constexpr int kDrawLead = 8;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
f32 sLoopStartY = 0.0f;
bool sReturnShot = false;

zPlatform* Plat(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypePlatform
               ? static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
               : nullptr;
}

s32 Swooshes()
{
    xBase* b = zSceneFindObject(xStrHash("DE01 FM SWOOSHES"));
    return b != nullptr && b->baseType == eBaseTypeCounter ? static_cast<_xCounter*>(b)->count : -1;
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
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, kViewYaw);
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.At(kRunOnFrom - 2, "pad0 stick=127,0").At(kRunOnFrom - 2 + kRunOnFor, "pad0 stick=0,0");
        s.Set("breakaway run-on");
    }
    zPlayer* player = DemoPlayer();
    zPlatform* fm = Plat("DE01 FM PLAT");
    zPlatform* ba = Plat("DE01 FM BREAKAWAY");
    zPlatform* disc = Plat("DE01 FM DISC");
    if (player == nullptr || fm == nullptr || ba == nullptr || disc == nullptr || fm->model == nullptr ||
        disc->model == nullptr)
    {
        std::printf("update %d: missing %d %d %d %d\n", sUpdates, player == nullptr, fm == nullptr, ba == nullptr,
                    disc == nullptr);
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kOnBreakawayAt)
    {
        // Beside it, to run onto it: a figure standing or walking sneaks,
        // and sneaking sets no breakaway off. East (+x) is the stick's
        // right in this view.
        player->LoadCheckPointB(xVec3{43.0f, 0.5f, -40.0f}, 0.0f);
    }
    if (sUpdates == kBesideAt)
    {
        player->LoadCheckPointB(xVec3{36.0f, 0.5f, -43.0f}, 0.0f);
    }
    if (sUpdates == kSwooshFrom || sUpdates == kSwooshTo)
    {
        std::printf("swooshes %d at %d\n", Swooshes(), sUpdates);
    }
    const xVec3 pos = player->model != nullptr ? player->model->Mat->pos : xVec3{};
    const xVec3 fmPos = fm->model->Mat->pos;
    const xVec3 discPos = disc->model->Mat->pos;
    if (sUpdates > kOnBreakawayAt && sUpdates < kShots[2])
    {
        std::printf("update %d breakaway state %d player %.3f %.3f %.3f\n", sUpdates, int(ba->state), double(pos.x),
                    double(pos.y), double(pos.z));
    }
    if (sUpdates == kShots[3])
    {
        sLoopStartY = fmPos.y;
    }
    bool shootNow = false;
    for (int at : kShots)
    {
        shootNow = shootNow || sUpdates == at;
    }
    if (!sReturnShot && sUpdates >= kReturnFrom && (std::fabs(fmPos.y - sLoopStartY) < 0.01f || sUpdates == kReturnBy))
    {
        sReturnShot = true;
        shootNow = true;
    }
    {
        if (shootNow)
        {
            std::printf("shot %d fm %.3f %.3f %.3f player %.3f %.3f %.3f disc %.3f %.3f %.3f state %d feet %.4f %.4f\n",
                        sShots++, double(fmPos.x), double(fmPos.y), double(fmPos.z), double(pos.x), double(pos.y),
                        double(pos.z), double(discPos.x), double(discPos.y), double(discPos.z), int(ba->state),
                        DemoScreenCoord(pos, false), DemoScreenCoord(pos, true));
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    bool draw = shootNow || (!sReturnShot && sUpdates >= kReturnFrom - kDrawLead);
    for (int at : kShots)
    {
        draw = draw || (sUpdates >= at - kDrawLead && sUpdates < at);
    }
    DemoDraw(draw);
    std::fflush(stdout);
}

struct Shot
{
    double fm[3] = {}, player[3] = {}, disc[3] = {};
    int state = -1;
    double feetRow = 0, feetColumn = 0;
};

struct Printed : DemoPrinted
{
    std::string Where() const { return DemoPrinted::Where("update ", 12000); }
    bool ShotAt(int n, Shot& s) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int k = -1;
            Shot t;
            const size_t at = line.find("shot ");
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at,
                            "shot %d fm %lf %lf %lf player %lf %lf %lf disc %lf %lf %lf state %d feet %lf %lf", &k,
                            &t.fm[0], &t.fm[1], &t.fm[2], &t.player[0], &t.player[1], &t.player[2], &t.disc[0],
                            &t.disc[1], &t.disc[2], &t.state, &t.feetRow, &t.feetColumn) == 13 &&
                k == n)
            {
                s = t;
                return true;
            }
        }
        return false;
    }
    int SwooshesAt(int update) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int n = -1, at = -1;
            const size_t from = line.find("swooshes ");
            if (from != std::string::npos && std::sscanf(line.c_str() + from, "swooshes %d at %d", &n, &at) == 2 &&
                at == update)
            {
                return n;
            }
        }
        return -1;
    }
};

// Pixels of a kind of colour in a capture (by which channels lead, as the
// light of the area changes their levels) and their mean row and column.
enum class Hue
{
    Red,    // the breakaway
    Yellow, // the FM platform
    Cyan    // the disc
};
bool Is(Hue hue, int r, int g, int b)
{
    switch (hue)
    {
    case Hue::Red:
        return r > 60 && r * 2 > g * 5 && r * 2 > b * 5;
    case Hue::Yellow:
        return r > 60 && g > 60 && b * 2 < std::min(r, g);
    case Hue::Cyan:
        return g > 60 && b > 60 && r * 2 < std::min(g, b) && b * 2 > g * 1;
    }
    return false;
}
struct Patch
{
    u32 count = 0;
    double row = 0, column = 0;
};
Patch Find(const DemoCapture& c, Hue hue, u32 x0 = 0, u32 x1 = ~0u)
{
    Patch p;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = x0; x < std::min(x1, c.width); x++)
        {
            if (DemoHudCorner(c, x, y))
            {
                continue; // the HUD's red icons and cyan model
            }
            const unsigned px = c.Pixel(x, y);
            if (Is(hue, int(px >> 16), int((px >> 8) & 0xFF), int(px & 0xFF)))
            {
                p.count++;
                p.row += y;
                p.column += x;
            }
        }
    }
    if (p.count != 0)
    {
        p.row /= p.count;
        p.column /= p.count;
    }
    return p;
}
} // namespace

TEST(DemoDiscFMPlatformChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kReturnBy + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscFMPlatform, ScriptedMotionABreakawayAPendulumAndADiscUnderTheFigure)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscfmplatform");
    const Printed run{RunTestChild(kChildEnv, disc.string(), "DemoDiscFMPlatformChild.*")};

    constexpr int kCount = int(std::size(kShots)) + 1;
    Shot shots[kCount];
    std::vector<DemoCapture> caps(kCount);
    for (int i = 0; i < kCount; i++)
    {
        ASSERT_TRUE(run.ShotAt(i, shots[i])) << i << "\n" << run.Where();
        ASSERT_TRUE(caps[i].Load(disc / DemoDumpName(size_t(i)))) << i;
    }

    // The breakaway: whole, gone after the figure set it off, whole again.
    const Patch ba0 = Find(caps[0], Hue::Red);
    const Patch ba1 = Find(caps[1], Hue::Red);
    const Patch ba2 = Find(caps[2], Hue::Red);
    std::printf("breakaway pixels %u %u %u\n", ba0.count, ba1.count, ba2.count);
    EXPECT_GT(ba0.count, 40u) << run.Where();
    EXPECT_LT(ba1.count, ba0.count / 10) << run.Where();
    EXPECT_GT(ba2.count, ba0.count / 2) << run.Where();
    EXPECT_EQ(shots[2].state, 0) << run.Where();

    // The disc: under the figure's feet, its pixels beside the figure's
    // lowest row.
    EXPECT_NEAR(shots[1].disc[0], shots[1].player[0], 1e-3) << run.Where();
    EXPECT_NEAR(shots[1].disc[2], shots[1].player[2], 1e-3) << run.Where();
    const Patch disc1 = Find(caps[1], Hue::Cyan);
    const double feetRow = shots[1].feetRow * caps[1].height;
    const double feetColumn = shots[1].feetColumn * caps[1].width;
    std::printf("feet at row %.1f column %.1f; disc %u at row %.1f column %.1f\n", feetRow, feetColumn, disc1.count,
                disc1.row, disc1.column);
    EXPECT_GT(disc1.count, 10u);
    EXPECT_NEAR(disc1.row, feetRow, 8.0);
    EXPECT_NEAR(disc1.column, feetColumn, 8.0);
    // Outside the area it is hidden: before the figure came there is none.
    EXPECT_EQ(Find(caps[0], Hue::Cyan).count, 0u);

    // The FM platform (the left fifth of the picture, away from the
    // figure's olive): risen a second into its loop, back where it started
    // at the start of the next one.
    EXPECT_NEAR(shots[3].fm[1], 0.5, 0.1) << run.Where();
    EXPECT_NEAR(shots[4].fm[1], 2.0, 0.1) << run.Where();
    EXPECT_NEAR(shots[5].fm[1], shots[3].fm[1], 0.01) << run.Where();
    const Patch fm0 = Find(caps[3], Hue::Yellow, 0, kFMColumns);
    const Patch fm1 = Find(caps[4], Hue::Yellow, 0, kFMColumns);
    const Patch fm2 = Find(caps[5], Hue::Yellow, 0, kFMColumns);
    std::printf("fm pixels %u at row %.1f, %u at row %.1f, %u at row %.1f\n", fm0.count, fm0.row, fm1.count, fm1.row,
                fm2.count, fm2.row);
    EXPECT_GT(fm0.count, 20u);
    EXPECT_GT(fm1.count, 20u);
    EXPECT_LT(fm1.row, fm0.row - 10.0); // higher on the screen
    EXPECT_NEAR(fm2.row, fm0.row, 3.0);
    EXPECT_NEAR(fm2.column, fm0.column, 3.0);

    // The blade: two swooshes a period.
    const int s0 = run.SwooshesAt(kSwooshFrom);
    const int s1 = run.SwooshesAt(kSwooshTo);
    EXPECT_GT(s0, 0) << run.Where();
    EXPECT_EQ(s1 - s0, 4) << run.Where();
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
