// The whole program plays the effects room FC01, booted by its own
// configuration file (-ini=FC01.INI), in a child process on a fresh disc.
// The level shows its effects by itself: the floor's surface gives it a
// green environment map, the water's surface scrolls its texture, a simple
// object turns to goo when the scene starts, a screen decal comes up in the
// top left corner, and a timer tosses a crate whose landing starts a
// shockwave ring there. The pad then punches three times.
// Two captures half a second apart show the water's pixels shifted while a
// patch of wall stays as it was, and the goo's outline changed; two
// captures of the shockwave show its ring wider and fainter the second
// time. Each punch borrows the streak's ribbon as its window opens, lays
// joints along the fist's path (the figure's punches carry the hand bone
// forward through the window) and lets go before the window closes; a
// capture in the first punch shows bright streak pixels along the band.
// At 4 s a timer sets the goo's freeze duration, which starts its freeze;
// at 6.5 s, frozen, a second timer melts it, and it comes to rest again.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zFXGoo.h"
#include "zFXScreenDecal.h"
#include "zFXShockwave.h"
#include "zGlobals.h"
#include "zEvent.h"
#include "zNiloPunchStreak.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_EFFECTS_ROOM_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sShockAt = -1;
int sLastRunning = 0;
int sStreakShot = -1;
int sGooState = 0;

// Updates (1/60 s) from the scene's first update.
constexpr int kPadAt = 20;
constexpr int kStillA = 180;    // the view has settled behind the figure
constexpr int kStillB = 210;    // half a second later
constexpr int kShockEarly = 18; // updates after the shockwave started
constexpr int kShockLate = 48;
constexpr int kFirstPress = 460; // after the shockwave (the crate is tossed at 5 s)
constexpr int kPressEvery = 22;
constexpr int kPresses = 3;
constexpr int kEndAt = 540;
constexpr u32 kStreakJoints = 2; // joints laid before the combo's capture
// Only the captured frames are drawn, each from this many updates before
// (the combo's from before the first press on).
constexpr int kDrawLead = 8;

// The world points whose screen places the parent reads.
struct Spot
{
    const char* name;
    xVec3 at;
};
const Spot kSpots[] = {
    {"water", {-2.6f, 0.07f, 0.5f}},
    {"goo", {2.6f, 0.8f, 0.5f}},
    {"landing", {0.0f, 0.05f, 0.5f}},
    {"wall", {0.0f, 4.0f, 8.0f}},
};

void Shot(const char* what)
{
    std::printf("shot %d %s at update %d\n", sShots++, what, sUpdates);
    for (const Spot& s : kSpots)
    {
        std::printf("spot %s %.4f %.4f\n", s.name, DemoScreenCoord(s.at, true), DemoScreenCoord(s.at, false));
    }
    if (zPlayer* p = DemoPlayer())
    {
        if (const xVec3* at = xEntGetPos(p))
        {
            const xVec3 chest{at->x, at->y + 1.0f, at->z};
            std::printf("spot figure %.4f %.4f\n", DemoScreenCoord(chest, true), DemoScreenCoord(chest, false));
        }
    }
    gScreenDump = XSCREENDUMP_NATIVE;
}

// True for the kDrawLead updates before update `at`.
bool DrawDue(int at)
{
    return sUpdates >= at - kDrawLead && sUpdates < at;
}

void EffectsHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("FC01"))
    {
        return;
    }
    if (sUpdates == 1)
    {
        g_dbdisp_stdlog = 1;
        DemoInputScript s;
        for (int i = 0; i < kPresses; i++)
        {
            const int u = kFirstPress + i * kPressEvery;
            s.At(u, "pad0 btn=B").At(u, "pad0 btn=", 2);
        }
        s.Set("effects room run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    const int running = zFXShockwave_internal::running();
    if (running != sLastRunning)
    {
        std::printf("shockwaves %d at update %d\n", running, sUpdates);
        if (running > 0 && sShockAt < 0)
        {
            sShockAt = sUpdates;
        }
        sLastRunning = running;
    }
    if (const zFXGooInstance* g = zFXGoo_internal::instance(0); g != nullptr && int(g->state) != sGooState)
    {
        sGooState = int(g->state);
        std::printf("goo becomes %d at update %d\n", sGooState, sUpdates);
    }
    if (sUpdates == kStillA || sUpdates == kStillB)
    {
        const zFXGooInstance* g = zFXGoo_internal::instance(0);
        std::printf("goo state %d decals %d\n", g != nullptr ? int(g->state) : -1, zFXScreenDecal_internal::count());
        Shot(sUpdates == kStillA ? "still-a" : "still-b");
    }
    if (sShockAt >= 0 && sUpdates == sShockAt + kShockEarly)
    {
        Shot("ring-early");
    }
    if (sShockAt >= 0 && sUpdates == sShockAt + kShockLate)
    {
        Shot("ring-late");
    }
    if (sUpdates >= kFirstPress && sUpdates < kEndAt)
    {
        xFXRibbon::ribbon* r = zNiloPunchStreak::Ribbon();
        xFXRibbon::joint_data* first = nullptr;
        const u32 joints = r != nullptr ? xFXRibbon::joints(r, &first) : 0u;
        std::printf("streak %d running %d joints %u\n", sUpdates, zNiloPunchStreak::Running() ? 1 : 0, joints);
        if (first != nullptr && joints >= 2)
        {
            const xVec3& o = first[0].loc;
            const xVec3& n = first[joints - 1].loc;
            const xVec3 d{n.x - o.x, n.y - o.y, n.z - o.z};
            std::printf("streak span %.3f\n", std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        }
        // The capture of the combo: the first update whose streak holds
        // enough joints to draw a band, its ends' screen places printed.
        if (sStreakShot < 0 && first != nullptr && joints >= kStreakJoints)
        {
            sStreakShot = sUpdates;
            const xVec3& o = first[0].loc;
            const xVec3& n = first[joints - 1].loc;
            std::printf("streak ends %.4f %.4f %.4f %.4f\n", DemoScreenCoord(o, true), DemoScreenCoord(o, false),
                        DemoScreenCoord(n, true), DemoScreenCoord(n, false));
            Shot("streak");
        }
    }
    const bool ringDue = sShockAt >= 0 && (DrawDue(sShockAt + kShockEarly) || DrawDue(sShockAt + kShockLate));
    const bool streakDue = sStreakShot < 0 && sUpdates >= kFirstPress - kDrawLead && sUpdates < kEndAt;
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || DrawDue(kStillA) || DrawDue(kStillB) || ringDue || streakDue);
    std::fflush(stdout);
}

struct Place
{
    double x = -1, y = -1; // pixels
};

// The screen places the child printed after shot `shot`.
std::map<std::string, Place> Spots(const std::string& out, int shot, u32 w, u32 h)
{
    std::map<std::string, Place> m;
    const std::string mark = "shot " + std::to_string(shot) + " ";
    size_t at = out.find(mark);
    if (at == std::string::npos)
    {
        return m;
    }
    std::istringstream in(out.substr(at));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("spot ", 0) == 0)
    {
        char name[32] = {};
        double x = 0, y = 0;
        if (std::sscanf(line.c_str(), "spot %31s %lf %lf", name, &x, &y) == 3)
        {
            m[name] = Place{x * w, y * h};
        }
    }
    return m;
}

// Pixels of a box round a point that differ between two captures by more
// than a little in some channel, and how many it holds.
u32 Changed(const DemoCapture& a, const DemoCapture& b, const Place& c, int half, u32* total = nullptr)
{
    u32 n = 0, all = 0;
    for (int y = int(c.y) - half; y <= int(c.y) + half; y++)
    {
        for (int x = int(c.x) - half; x <= int(c.x) + half; x++)
        {
            if (x < 0 || y < 0 || x >= int(a.width) || y >= int(a.height))
            {
                continue;
            }
            all++;
            const unsigned p = a.Pixel(u32(x), u32(y)), q = b.Pixel(u32(x), u32(y));
            for (int s = 0; s < 24; s += 8)
            {
                if (std::abs(int(p >> s & 0xFF) - int(q >> s & 0xFF)) > 24)
                {
                    n++;
                    break;
                }
            }
        }
    }
    if (total != nullptr)
    {
        *total = all;
    }
    return n;
}

bool Goo(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 150 && g < 80 && b < 80;
}
bool Ring(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 200 && g > 150 && r - b > 30;
}

bool Bright(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 210 && g > 210 && b > 210;
}

struct Blob
{
    u32 count = 0;
    int x0 = 1 << 20, x1 = -1;
    double yellowness = 0; // mean red minus blue
};
Blob Scan(const DemoCapture& c, bool (*is)(unsigned), const Place& near, int half)
{
    Blob out;
    for (int y = std::max(0, int(near.y) - half); y < std::min(int(c.height), int(near.y) + half); y++)
    {
        for (int x = std::max(0, int(near.x) - half); x < std::min(int(c.width), int(near.x) + half); x++)
        {
            const unsigned p = c.Pixel(u32(x), u32(y));
            if (is(p))
            {
                out.count++;
                out.x0 = std::min(out.x0, x);
                out.x1 = std::max(out.x1, x);
                out.yellowness += double(int(p >> 16) - int(p & 0xFF));
            }
        }
    }
    if (out.count != 0)
    {
        out.yellowness /= out.count;
    }
    return out;
}
} // namespace

TEST(DemoDiscEffectsRoomChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "FC01.INI", kEndAt + 200, EffectsHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscEffectsRoom, TheRoomShowsItsSurfaceGooShockwaveDecalAndPunchStreakEffects)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscfxroom");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscEffectsRoomChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    constexpr size_t kShotCount = 4;
    ASSERT_NE(out.find("streak " + std::to_string(kEndAt - 1)), std::string::npos) << shown;

    DemoCapture shot[kShotCount];
    for (size_t i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    const DemoCapture& a = shot[0];
    const DemoCapture& b = shot[1];
    const auto spots = Spots(out, 0, a.width, a.height);
    ASSERT_EQ(spots.count("water"), 1u) << shown;

    // The scene enter gave the floor its environment map: the floor in
    // front of the figure is green-tinted, the wall above it is not.
    const DemoMean floor = DemoRegionMean(a, 0.0, 0.85, 1.0, 1.0);
    const DemoMean wall = DemoRegionMean(a, 0.35, 0.15, 0.65, 0.3);
    std::printf("floor %.0f %.0f %.0f wall %.0f %.0f %.0f\n", floor.r, floor.g, floor.b, wall.r, wall.g, wall.b);
    EXPECT_GT(floor.g - floor.r, 30.0);
    EXPECT_LT(std::fabs(wall.g - wall.r), 10.0);

    // The water scrolls; the wall stays.
    u32 waterAll = 0, wallAll = 0;
    const u32 water = Changed(a, b, spots.at("water"), 12, &waterAll);
    const u32 still = Changed(a, b, spots.at("wall"), 20, &wallAll);
    std::printf("water changed %u of %u, wall %u of %u\n", water, waterAll, still, wallAll);
    EXPECT_GT(water, waterAll / 8);
    EXPECT_EQ(still, 0u);

    // The goo's outline moves between the two captures.
    const Blob gooA = Scan(a, Goo, spots.at("goo"), 120);
    const Blob gooB = Scan(b, Goo, spots.at("goo"), 120);
    const u32 gooMoved = Changed(a, b, spots.at("goo"), 60);
    std::printf("goo %u then %u pixels, %u changed\n", gooA.count, gooB.count, gooMoved);
    EXPECT_GT(gooA.count, 300u);
    EXPECT_GT(gooMoved, 40u);

    // The goo freezes at 4 s (freezing, 2 s, then frozen), melts on the
    // event at 6.5 s, one frame, and is at rest again for the rest of the
    // run.
    std::vector<std::pair<int, int>> goo; // state, update
    for (size_t at = out.find("goo becomes "); at != std::string::npos; at = out.find("goo becomes ", at + 1))
    {
        int state = 0, u = 0;
        if (std::sscanf(out.c_str() + at, "goo becomes %d at update %d", &state, &u) == 2)
        {
            goo.emplace_back(state, u);
        }
    }
    ASSERT_EQ(goo.size(), 4u) << shown;
    const int order[] = {zFXGooStateFreezing, zFXGooStateFrozen, zFXGooStateMelting, zFXGooStateNormal};
    for (size_t i = 0; i < goo.size(); i++)
    {
        EXPECT_EQ(goo[i].first, order[i]) << i;
    }
    EXPECT_NEAR(goo[0].second, 240, 6); // sixty updates a second
    EXPECT_NEAR(goo[1].second - goo[0].second, 120, 4);
    EXPECT_NEAR(goo[2].second, 390, 6);
    EXPECT_EQ(goo[3].second, goo[2].second + 1);

    // The screen decal is up in the top left corner.
    const DemoMean decal = DemoRegionMean(a, 0.08, 0.07, 0.16, 0.14);
    EXPECT_GT(decal.r, 150.0);
    EXPECT_GT(decal.b, 150.0);
    EXPECT_LT(decal.g, 80.0);

    // The crate's landing started a shockwave: its ring is wider and fainter
    // in the later capture.
    ASSERT_NE(out.find("shockwaves 1 at update"), std::string::npos) << shown;
    const Place land = Spots(out, 2, a.width, a.height).at("landing");
    const Blob early = Scan(shot[2], Ring, land, 200);
    const Blob late = Scan(shot[3], Ring, land, 200);
    std::printf("ring %u px %d..%d (%.0f) then %u px %d..%d (%.0f)\n", early.count, early.x0, early.x1,
                early.yellowness, late.count, late.x0, late.x1, late.yellowness);
    ASSERT_GT(early.count, 20u);
    ASSERT_GT(late.count, 20u);
    EXPECT_GT(late.x1 - late.x0, 2 * (early.x1 - early.x0));
    EXPECT_LT(late.yellowness, early.yellowness - 20.0);

    // Punches: the streak runs in one window a punch, each laying joints.
    std::istringstream lines(out);
    std::string line;
    int windows = 0, laid = 0, wasRunning = 0;
    while (std::getline(lines, line))
    {
        int u = 0, running = 0;
        unsigned joints = 0;
        if (std::sscanf(line.c_str(), "streak %d running %d joints %u", &u, &running, &joints) == 3)
        {
            windows += running != 0 && wasRunning == 0 ? 1 : 0;
            laid += running != 0 && wasRunning == 0 && joints >= 1 ? 1 : 0;
            wasRunning = running;
        }
    }
    EXPECT_EQ(windows, kPresses);
    EXPECT_EQ(laid, kPresses);
    EXPECT_EQ(wasRunning, 0);

    // The fist moves through each window, so the streak's joints spread
    // along its path, and the capture of the combo shows bright streak
    // pixels along the band between the streak's ends, where the capture
    // before the combo had none.
    double span = 0;
    for (size_t at = out.find("streak span "); at != std::string::npos; at = out.find("streak span ", at + 1))
    {
        span = std::max(span, std::atof(out.c_str() + at + 12));
    }
    std::printf("streak spans up to %.3f\n", span);
    EXPECT_GT(span, 0.3);
    const size_t endsAt = out.find("streak ends ");
    ASSERT_NE(endsAt, std::string::npos) << shown;
    double e[4] = {};
    ASSERT_EQ(std::sscanf(out.c_str() + endsAt, "streak ends %lf %lf %lf %lf", &e[0], &e[1], &e[2], &e[3]), 4);
    DemoCapture combo;
    ASSERT_TRUE(combo.Load(disc / DemoDumpName(kShotCount))) << shown;
    const Place oldest{e[0] * combo.width, e[1] * combo.height};
    const Place newest{e[2] * combo.width, e[3] * combo.height};
    const Place mid{(oldest.x + newest.x) / 2, (oldest.y + newest.y) / 2};
    const int reach = int(std::max(std::fabs(newest.x - oldest.x), std::fabs(newest.y - oldest.y)) / 2) + 24;
    const Blob streak = Scan(combo, Bright, mid, reach);
    const Blob before = Scan(b, Bright, mid, reach);
    std::printf("streak from %.0f,%.0f to %.0f,%.0f: %u bright pixels %d..%d, %u before the combo\n", oldest.x,
                oldest.y, newest.x, newest.y, streak.count, streak.x0, streak.x1, before.count);
    EXPECT_GT(streak.count, 30u);
    EXPECT_LT(before.count, streak.count / 10);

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
