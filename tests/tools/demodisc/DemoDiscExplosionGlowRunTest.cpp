// The whole program boots a scene where explosions go off, in a child
// process on a fresh disc, and captures the first explosion as it flares
// and fades: once before it, then 4, 12, 24 and 40 updates after its motes
// appear. Each row is a scene and what sets its explosion off:
//
// - FI01, the view held behind the start looking along -z: the figure
//   walks ahead through the trigger that puts out the burning doorway and
//   stops short of it; 5 s in a timer lights the kindling by the plant,
//   whose flame starts with a spawn blast (the type the flames ask for by
//   id; the built-in "Default Fire" when the disc defines none).
// - FI01 with its tweak file laid as the host folder's autotweaks.ini (read
//   as the tweak menu opens for a moment): the development test blast of
//   the disc's "Demo Fire" type 2 units above the figure (the kindling's
//   timer held off).
//
// The explosion brightens the picture, yet glows softly: little of it is
// near white and no bright edge runs straight for long. Sprites drawn
// without their textures, or with white textures clear only in their alpha
// drawn one-one additively, show as hard-edged white squares.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "DemoDiscSoftGlow.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xDebugMode.h"
#include "xMath.h"
#include "xScreenDump.h"
#include "zExplosion.h"
#include "zGlobals.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_EXPLOSION_GLOW_CHILD";

struct Row
{
    const char* name;
    const char* ini;
    u32 scene;
    const char* tweaks;  // the host folder's autotweaks.ini, from the data folder, or none
    const char* noTimer; // a timer held off, or none
    bool walk;           // the view held behind the start looking along -z, the figure walked ahead
    int before;          // the update of the capture before the explosion
};

const Row kRows[] = {
    {"FI01Kindling", "FI01.INI", xFourCC("FI01"), nullptr, nullptr, true, 240},
    {"FI01TestBlast", "FI01.INI", xFourCC("FI01"), "host/fi01tweaks.ini", "FI01 KINDLING TIMER", false, 60},
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

constexpr int kMenuOpen = 8;
constexpr int kPadAt = 20;
constexpr int kWalkAt = 30;
constexpr int kWalkFor = 45; // from z 9 through the fire switch (z 4 .. 6), short of the doorway
constexpr int kMenuClose = 16;
constexpr int kAfter[] = {4, 12, 24, 40}; // updates after the motes appear
constexpr int kShots = 1 + int(sizeof(kAfter) / sizeof(kAfter[0]));
constexpr int kDrawLead = 8;

const Row* sRow = nullptr;
int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sBlastAt = -1;

void Capture()
{
    std::printf("capture %d at update %d motes %u\n", sShots++, sUpdates, zExplosion::motes_used());
    gScreenDump = XSCREENDUMP_NATIVE;
}

void GlowHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false); // only around the captures
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != sRow->scene)
    {
        return;
    }
    if (sRow->tweaks != nullptr && sUpdates == kMenuOpen)
    {
        xDebugModeSet(DM_TWEAK); // reads autotweaks.ini
    }
    else if (sRow->tweaks != nullptr && sUpdates == kMenuClose)
    {
        xDebugModeSet(DM_NONE);
    }
    if (sRow->walk)
    {
        static const xVec3 kFrom{0.0f, 4.0f, 13.0f};
        DemoSceneHoldMarkerView(&kFrom, xPI);
        if (sUpdates == 1)
        {
            // Away from the view (-z) is the stick's up.
            DemoInputScript s;
            s.At(kWalkAt, "pad0 stick=0,100").At(kWalkAt + kWalkFor, "pad0 stick=0,0");
            s.Set("explosion glow walk");
        }
        if (sUpdates == kPadAt)
        {
            DemoGivePlayerItsPad(DemoPlayer());
        }
    }
    if (sRow->noTimer != nullptr)
    {
        DemoSceneDisable(sRow->noTimer);
    }
    if (sUpdates == sRow->before)
    {
        Capture();
    }
    if (sBlastAt < 0 && sUpdates > sRow->before && zExplosion::motes_used() > 0)
    {
        sBlastAt = sUpdates;
        std::printf("explosion at update %d\n", sUpdates);
    }
    if (sBlastAt >= 0 && sShots >= 1 && sShots < kShots && sUpdates == sBlastAt + kAfter[sShots - 1])
    {
        Capture();
    }
    if (sShots == kShots && gScreenDump != XSCREENDUMP_NATIVE)
    {
        std::printf("captures done\n");
        std::fflush(stdout);
        std::_Exit(0);
    }
    const bool beforeDue = sUpdates >= sRow->before - kDrawLead && sUpdates <= sRow->before;
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || beforeDue || sBlastAt >= 0);
    std::fflush(stdout);
}

class DemoDiscExplosionGlow : public ::testing::TestWithParam<Row>
{
};
} // namespace

TEST(DemoDiscExplosionGlowChild, Run)
{
    CHILD_RUN_FOLDER(arg, kChildEnv);
    const std::string a = arg;
    const size_t space = a.find(' ');
    ASSERT_NE(space, std::string::npos) << a;
    const std::string name = a.substr(0, space);
    for (const Row& r : kRows)
    {
        sRow = name == r.name ? &r : sRow;
    }
    ASSERT_NE(sRow, nullptr) << name;
    ProgramDiscPlayIni(a.substr(space + 1), sRow->ini, 900, GlowHook);
    FAIL() << "the outer loop returned";
}

TEST_P(DemoDiscExplosionGlow, TheExplosionGlowsSoftlyWithoutHardWhiteSquares)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const Row& row = GetParam();
    const std::filesystem::path disc = FreshRunFolder("demodiscexplosionglow");
    ASSERT_FALSE(disc.empty());
    if (row.tweaks != nullptr)
    {
        std::ifstream in(demodisc::DataFolder() + "/" + row.tweaks, std::ios::binary);
        ASSERT_TRUE(in.good()) << row.tweaks;
        std::ofstream(disc / "autotweaks.ini", std::ios::binary) << in.rdbuf();
    }
    const std::string out =
        RunTestChild(kChildEnv, std::string(row.name) + " " + disc.string(), "DemoDiscExplosionGlowChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("captures done"), std::string::npos) << shown;
    for (size_t at = out.find("capture "); at != std::string::npos; at = out.find("capture ", at + 1))
    {
        std::printf("%s: %s\n", row.name, out.substr(at, out.find('\n', at) - at).c_str());
    }

    DemoCapture before;
    ASSERT_TRUE(before.Load(disc / DemoDumpName(0))) << shown;
    const auto bright = [](unsigned p) { return demo_soft_glow::Luma(p) > 120; };
    const u32 brightBefore = demo_soft_glow::Count(before, bright);
    u32 brightest = 0;
    for (int i = 1; i < kShots; i++)
    {
        DemoCapture blast;
        ASSERT_TRUE(blast.Load(disc / DemoDumpName(size_t(i)))) << shown;
        const double share = demo_soft_glow::NearWhiteShare(blast);
        const int edge = demo_soft_glow::LongestHardEdge(blast, &before);
        const u32 lit = demo_soft_glow::Count(blast, bright);
        brightest = std::max(brightest, lit);
        std::printf("%s capture %d: near white %.3f of the picture, longest hard edge %d, bright %u\n", row.name, i,
                    share, edge, lit);
        EXPECT_LT(share, demo_soft_glow::kMostNearWhite) << "capture " << i;
        EXPECT_LT(edge, demo_soft_glow::kLongestEdge) << "capture " << i;
    }
    // The explosion shows: the picture brightens.
    EXPECT_GT(brightest, brightBefore + 300) << "bright pixels before " << brightBefore;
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

INSTANTIATE_TEST_SUITE_P(, DemoDiscExplosionGlow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
