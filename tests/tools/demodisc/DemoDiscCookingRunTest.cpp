// The whole program plays CK01, the cooking scene, booted by its own
// configuration file (-ini=CK01.INI) on a fresh disc in a child process,
// with CK01's input script (data/CK01.input) started at the scene's first
// update. The scene's dispatcher starts the timed game of CK/CK01.mgd at
// scene start, and the pour widget on the left stick.
// - The card of the first input (A, magenta) enters the top band at the
//   right and moves left between captures; the yellow good-hit flash shows
//   only after A is pressed on its beat.
// - While the stick is pulled back the pour bar (cyan) grows upward at the
//   left, and the stream's orange particles show under the spout.
// - The event log holds the results in order: A's success, B's failure
//   (missed), C's and D's successes and their group's success, then a
//   success of the stir.
// - Seen from above the stove later: the four pots start green; once
//   their heating is turned up the unstirred ones turn toward red while
//   pot 1, which the player stirs, stays greener; a boil-over switches the
//   stove's light on; the companion (blue) runs from its waypoint 4 to
//   waypoint 0, across the picture; the pour-and-swirl character, with no
//   glasses in the scene, switches to "POUR_CAM" once.
// And CK02, booted by CK02.INI: a press of the cook's C starts the left
// arm's upper reach, and the tube (magenta) leaves its place, moves on
// with the arm while the reach is in its window and is back where it stood
// after it.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zMiniME.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_COOKING_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Captures in updates (a retrace each) from the scene's first: before
// the pour, while it pours, later in the pour, just before A's press and
// just after it; then the stove before its heating is turned up (at 10 s)
// and the companion is sent off (12 s), and the stove after both.
const int kShots[] = {56, 90, 144, 180, 198, 660, 940};
constexpr int kStoveFrom = 600;
constexpr int kLastUpdate = 1120;

// The spout stands at (0, 1.6, 0); the view looks at it along +z. Later
// the view looks at the stove and the companion's waypoints from above.
const xVec3 kViewFrom{0.0f, 1.6f, -3.0f};
const xVec3 kStoveView{-3.5f, 2.5f, -4.5f};

// The input script's text with its frames counted from `base`.
std::string Rebased(const std::string& path, unsigned base)
{
    std::ifstream in(path);
    std::string line, out;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        unsigned frame = 0;
        std::string rest;
        fields >> frame;
        std::getline(fields, rest);
        out += std::to_string(base + frame) + rest + "\n";
    }
    return out;
}

// Only the captured frames are drawn, each from kDrawLead updates before it
// (for what the picture takes from the frames before), and no other.
constexpr int kDrawLead = 4;

template <size_t N>
bool DrawsShotAt(const int (&shots)[N], int update)
{
    return std::any_of(std::begin(shots), std::end(shots),
                       [&](int at) { return update >= at - kDrawLead && update <= at; });
}

void Hook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && DrawsShotAt(kShots, sUpdates));
    if (!update)
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("CK01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(sUpdates < kStoveFrom ? &kViewFrom : &kStoveView, 0.0f);
    if (sUpdates == 1)
    {
        g_dbdisp_stdlog = 1;
        static std::string script;
        script = Rebased(demodisc::DataFolder() + "/CK01.input", vi_internal::RetraceCount() + 1);
        const int bad = InputScriptSetText(script.c_str(), "CK01.input");
        std::printf("script from retrace %u, %d problems\n", vi_internal::RetraceCount(), bad);
    }
    if (sUpdates == 6)
    {
        // The script has plugged the pad in: it is the active one, as the
        // skipped title screen would leave it. The figure is not handed it,
        // so that the stick moves only the games.
        xglobals->firstStartPressed = true;
        xTRCPadSetStatePadPort(0, TRC_PadActive);
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            const zMiniME* me = zMiniME::GetMgr();
            std::printf("capture %d at update %d game time %.3f\n", sShots++, sUpdates,
                        me->minigame_count > 0 ? me->minigames[0].time : -1.0f);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

// CK02: a press of the pad's Y (the cook's C) at update kPressAt starts
// the left arm's upper reach; captures before it, twice while the tube is
// carried and after the reach.
constexpr int kPressAt = 40;
const int kCk02Shots[] = {36, 60, 80, 160};
int sCk02Shots = 0;

void Ck02Hook(const char* step)
{
    const bool update = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    DemoDraw(sSceneInits == 1 && DrawsShotAt(kCk02Shots, sUpdates));
    if (!update)
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("CK02"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        g_dbdisp_stdlog = 1;
        DemoInputScript s;
        s.At(kPressAt - 2, "pad0 btn=Y").At(kPressAt + 2, "pad0 btn=");
        s.Set("CK02 press");
    }
    if (sUpdates == 6)
    {
        xglobals->firstStartPressed = true;
        xTRCPadSetStatePadPort(0, TRC_PadActive);
    }
    for (int at : kCk02Shots)
    {
        if (sUpdates == at)
        {
            std::printf("capture %d at update %d\n", sCk02Shots++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

void RunCk02(const std::string& disc)
{
    ProgramDiscPlayIni(disc, "CK02.INI", kCk02Shots[3] + 300, Ck02Hook);
}

void RunCk01(const std::string& disc)
{
    ProgramDiscPlayIni(disc, "CK01.INI", kLastUpdate + 300, Hook, "CK/CK01.mgd");
}

// Pixels of a colour in a box of the picture (fractions of its size).
struct Count
{
    u32 n = 0;
    double meanX = 0.0; // as fractions of the width and height
    double meanY = 0.0;
};

template <class Pred>
Count CountIn(const DemoCapture& c, double x0, double y0, double x1, double y1, Pred pred)
{
    Count out;
    double sx = 0.0, sy = 0.0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = u32(x0 * c.width); x < u32(x1 * c.width); x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (pred(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)))
            {
                out.n++;
                sx += x;
                sy += y;
            }
        }
    }
    out.meanX = out.n > 0 ? sx / out.n / c.width : 0.0;
    out.meanY = out.n > 0 ? sy / out.n / c.height : 0.0;
    return out;
}

bool Magenta(int r, int g, int b)
{
    return r > 120 && b > 120 && g < 60;
}
bool Yellow(int r, int g, int b)
{
    return r > b + 50 && g > b + 50;
}
bool Cyan(int r, int g, int b)
{
    return g > 150 && b > 150 && r < 60;
}
// Pixels of a box that differ clearly between two captures.
u32 Changed(const DemoCapture& a, const DemoCapture& b, double x0, double y0, double x1, double y1)
{
    u32 n = 0;
    for (u32 y = u32(y0 * a.height); y < u32(y1 * a.height); y++)
    {
        for (u32 x = u32(x0 * a.width); x < u32(x1 * a.width); x++)
        {
            const unsigned p = a.Pixel(x, y), q = b.Pixel(x, y);
            int d = 0;
            for (int k = 0; k < 24; k += 8)
            {
                d += std::abs(int((p >> k) & 0xFF) - int((q >> k) & 0xFF));
            }
            n += d > 60 ? 1u : 0u;
        }
    }
    return n;
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
        n++;
    }
    return n;
}

// The results the engine sent to CK01 RESULTS, in order.
std::vector<std::string> Results(const std::string& out)
{
    std::vector<std::string> v;
    std::istringstream in(out);
    std::string line;
    const std::string arrow = "CK01 RESULTS addr";
    while (std::getline(in, line))
    {
        const size_t at = line.find(arrow);
        if (at == std::string::npos)
        {
            continue;
        }
        for (const char* e : {"CMG_DDRSuccess", "CMG_DDRFailure", "CMG_DDRGroupSuccess", "CMG_DDRGroupFailure"})
        {
            if (line.find(std::string("[") + e + "]", at) != std::string::npos)
            {
                v.push_back(e);
            }
        }
    }
    return v;
}
} // namespace

TEST(DemoDiscCookingChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    if (std::string(folder).find("ck02") != std::string::npos)
    {
        RunCk02(folder);
    }
    else
    {
        RunCk01(folder);
    }
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscCooking, CardsPourResultsPotsAndCompanionInCK01)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisccooking");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCookingChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 6 at update"), std::string::npos) << shown;
    DemoCapture shot[5];
    for (size_t i = 0; i < 5; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }

    // A's card in the top band, further left at each capture.
    const Count cardA1 = CountIn(shot[1], 0.0, 0.1, 1.0, 0.25, Magenta);
    const Count cardA2 = CountIn(shot[2], 0.0, 0.1, 1.0, 0.25, Magenta);
    std::printf("card A %u at %.3f, %u at %.3f\n", cardA1.n, cardA1.meanX, cardA2.n, cardA2.meanX);
    EXPECT_GT(cardA1.n, 100u);
    EXPECT_GT(cardA2.n, 100u);
    EXPECT_LT(cardA2.meanX, cardA1.meanX - 0.05);

    // The flash about a third across, near the top, only after the press.
    const Count flash0 = CountIn(shot[3], 0.2, 0.0, 0.5, 0.3, Yellow);
    const Count flash1 = CountIn(shot[4], 0.2, 0.0, 0.5, 0.3, Yellow);
    std::printf("flash %u then %u\n", flash0.n, flash1.n);
    EXPECT_EQ(flash0.n, 0u);
    EXPECT_GT(flash1.n, 200u);

    // The bar at the left above three quarters of the height.
    const Count bar[3] = {CountIn(shot[0], 0.08, 0.4, 0.15, 0.76, Cyan), CountIn(shot[1], 0.08, 0.4, 0.15, 0.76, Cyan),
                          CountIn(shot[2], 0.08, 0.4, 0.15, 0.76, Cyan)};
    std::printf("bar %u %u %u\n", bar[0].n, bar[1].n, bar[2].n);
    EXPECT_EQ(bar[0].n, 0u);
    EXPECT_GT(bar[1].n, 20u);
    EXPECT_GT(bar[2].n, bar[1].n + 100);

    // The stream falls from the spout (the picture's middle) down the wall
    // below it, which it changes; the wall beside it stays as it was.
    const u32 under = Changed(shot[0], shot[2], 0.35, 0.4, 0.65, 0.64);
    const u32 side = Changed(shot[0], shot[2], 0.7, 0.4, 1.0, 0.64);
    std::printf("stream %u pixels under the spout, %u beside\n", under, side);
    EXPECT_GT(under, 2000u);
    EXPECT_EQ(side, 0u);

    const std::vector<std::string> r = Results(out);
    std::string all;
    for (const std::string& e : r)
    {
        all += e + " ";
    }
    std::printf("results: %s\n", all.c_str());
    ASSERT_GE(r.size(), 6u) << shown;
    const std::vector<std::string> first = {"CMG_DDRSuccess", "CMG_DDRFailure", "CMG_DDRSuccess", "CMG_DDRSuccess",
                                            "CMG_DDRGroupSuccess"};
    EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 5), first) << all;
    // The stir is judged after the group, and some of its frames hit.
    bool stirred = false;
    for (size_t i = 5; i < r.size(); i++)
    {
        stirred = stirred || r[i] == "CMG_DDRSuccess";
    }
    EXPECT_TRUE(stirred) << all;
    // The stove: the front pots in the lower left, pot 1 the left one.
    DemoCapture stove[2];
    ASSERT_TRUE(stove[0].Load(disc / DemoDumpName(5))) << shown;
    ASSERT_TRUE(stove[1].Load(disc / DemoDumpName(6))) << shown;
    auto pot = [](int r, int g, int b) { return b < 110 && (r > 150 || g > 150); };
    auto greenness = [&](const DemoCapture& c, double x0, double x1) {
        double sum = 0.0;
        u32 n = 0;
        for (u32 y = u32(0.75 * c.height); y < u32(0.95 * c.height); y++)
        {
            for (u32 x = u32(x0 * c.width); x < u32(x1 * c.width); x++)
            {
                const unsigned p = c.Pixel(x, y);
                const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                if (pot(r, g, b))
                {
                    sum += g - r;
                    n++;
                }
            }
        }
        return n > 500 ? sum / n : -1000.0;
    };
    const double stirred0 = greenness(stove[0], 0.1, 0.3), other0 = greenness(stove[0], 0.3, 0.45);
    const double stirred1 = greenness(stove[1], 0.1, 0.3), other1 = greenness(stove[1], 0.3, 0.45);
    std::printf("pots green minus red: stirred %.1f then %.1f, others %.1f then %.1f\n", stirred0, stirred1, other0,
                other1);
    EXPECT_GT(stirred0, 100.0);
    EXPECT_GT(other0, 100.0);
    EXPECT_LT(other1, -20.0);
    EXPECT_GT(stirred1, other1 + 25.0);
    const Count nilo0 =
        CountIn(stove[0], 0.0, 0.6, 1.0, 1.0, [](int r, int g, int b) { return b > 180 && r < 100 && g < 100; });
    const Count nilo1 =
        CountIn(stove[1], 0.0, 0.6, 1.0, 1.0, [](int r, int g, int b) { return b > 180 && r < 100 && g < 100; });
    std::printf("companion %u at %.3f, then %u at %.3f\n", nilo0.n, nilo0.meanX, nilo1.n, nilo1.meanX);
    EXPECT_GT(nilo0.n, 500u);
    EXPECT_GT(nilo1.n, 500u);
    EXPECT_GT(nilo1.meanX, nilo0.meanX + 0.2);
    EXPECT_NE(out.find("---> CK01 BOIL LIGHT addr"), std::string::npos) << "the boil-over light was not switched";
    // The pour-and-swirl character, without glasses, switches to the object
    // named for the pouring camera once (other events reach it too: every
    // object hears that the NPC pools were made).
    size_t switches = 0;
    for (size_t at = out.find("POUR_CAM addr"); at != std::string::npos; at = out.find("POUR_CAM addr", at + 1))
    {
        const size_t end = out.find('\n', at);
        switches += out.substr(at, end == std::string::npos ? std::string::npos : end - at).find("[Switch]") !=
                            std::string::npos
                        ? 1
                        : 0;
    }
    EXPECT_EQ(switches, 1u);
    EXPECT_GE(CountOf(out, "POUR_CAM addr"), switches);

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

TEST(DemoDiscCooking, TheLeftArmCarriesTheTubeThroughItsReachInCK02)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscck02");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscCookingChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 3 at update"), std::string::npos) << shown;
    DemoCapture shot[4];
    Count tube[4];
    auto magenta = [](int r, int g, int b) { return r > 120 && b > 120 && g < 60; };
    for (size_t i = 0; i < 4; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
        tube[i] = CountIn(shot[i], 0.0, 0.0, 1.0, 1.0, magenta);
        std::printf("tube %zu: %u pixels at %.3f, %.3f\n", i, tube[i].n, tube[i].meanX, tube[i].meanY);
    }
    auto apart = [](const Count& a, const Count& b) {
        return std::abs(a.meanX - b.meanX) + std::abs(a.meanY - b.meanY);
    };
    for (const Count& t : tube)
    {
        EXPECT_GT(t.n, 100u);
    }
    // Out of its place in the reach, moving on with the arm, then back.
    EXPECT_GT(apart(tube[1], tube[0]), 0.05);
    EXPECT_GT(apart(tube[2], tube[1]), 0.01);
    EXPECT_LT(apart(tube[3], tube[0]), 0.005);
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
