// The whole program plays the fire test scene FI01 (booted by FI01.INI) with
// FI01's tweak file laid as the host folder's autotweaks.ini, read when the
// run opens the tweak menu for a moment: the flames get their wisps
// (fi01_wisp, green) and the test blast fires above the figure every 2 s.
//
// The walk run is the visit a demo script would make: the view held
// behind the figure looking along -z, the figure put at (0, 0, 9) and
// walked along -z through the trigger (FI01 FIRE SWITCH, z 4..6) that puts
// out the burning doorway (FI01 FIRE DOOR, z 0) before it passes, unhurt.
// Its test blasts are switched off again so that they keep out of the
// doorway's pictures. Kindling (FI01 KINDLING) lit by a timer beside the
// reactive plant (FI01 PLANT) sets it on fire with its spawn blasts and
// goes out again; the plant then burns with flames of its own. A timer
// tosses a crate (FI01 TOSS CRATE, a medium throwable of FI01 THROWABLES)
// into the water (FI01 WATER BODY): its splash starts as it goes in.
//
// The blast run holds the view looking along +z at the figure standing at
// (0, 0, 8), away from every flame, and counts after every frame the
// near-white pixels of the region above it and the explosion motes alive
// (the kindling's and the toss's timers held off, so that every mote is a
// test blast's):
// within half a second of each blast the region holds many more bright
// pixels than before, and within 2 s the motes are gone and the region is
// back to a fraction of that.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xDebugMode.h"
#include "xEnt.h"
#include "xMath.h"
#include "xParticleBatch.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zExplosion.h"
#include "zFire.h"
#include "zFireLocal.h"
#include "zFlameEmitter.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSplashLocal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_FIREROOM_CHILD";

// Scene updates (a retrace each, 60 a second).
constexpr int kPerSecond = 60;
constexpr int kMenuOpen = 8;
constexpr int kMenuClose = 16;
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kShotBurning = 80;
constexpr int kWalkAt = 124;
constexpr int kWalkFor = 180;
constexpr int kPlantAfter = 40; // updates after the kindling went out
constexpr int kLastWalk = 640;
constexpr int kLastBlast = 520;

// Walk: behind the figure, above its head, looking along -z.
const xVec3 kWalkFrom{0.0f, 4.0f, 13.0f};
constexpr f32 kWalkYaw = xPI;
// Blast: in front of the doorway, looking along +z at the figure.
const xVec3 kBlastFrom{0.0f, 4.0f, 3.0f};
const xVec3 kBlastFigure{0.0f, 0.0f, 8.0f};

// The doorway's flames (x -1.5 .. 1.5, up to 2.5 at z 0) and above them,
// where wisps rise; the plant and its patch of flames (around x 4, z -3);
// the far wall beside the doorway (z -14).
const xVec3 kDoorLow{-1.5f, 0.0f, 0.0f}, kDoorHigh{1.5f, 2.5f, 0.0f};
const xVec3 kWispLow{-2.5f, 0.0f, 0.0f}, kWispHigh{2.5f, 5.0f, 0.0f};
const xVec3 kPlantLow{3.0f, 0.0f, -3.0f}, kPlantHigh{5.0f, 2.5f, -3.0f};
const xVec3 kWallLow{-8.0f, 0.5f, -13.9f}, kWallHigh{-5.0f, 3.0f, -13.9f};
// Above the water (x -5 .. -2 at z 4) the crate is tossed into.
const xVec3 kWaterLow{-5.0f, 0.0f, 4.0f}, kWaterHigh{-2.0f, 2.5f, 4.0f};
constexpr int kSplashShotAfter = 12; // updates after the crate met the water
// Updates drawn before a dumped frame: the flames, wisps and the splash
// are particles the updates move, but give the picture a few frames.
constexpr int kDrawLead = 8;

enum class Mode
{
    Walk,
    Blast
};
Mode sMode = Mode::Walk;
int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
bool sPassed = false;
bool sKindled = false;
int sKindlingOut = -1;
bool sPlantShot = false;
int sSplashAt = -1;
bool sSplashShot = false;

bool InFI01()
{
    return globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("FI01");
}

const zFlameEmitter* Emitter(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeFlameEmitter ? static_cast<const zFlameEmitter*>(b) : nullptr;
}

void PrintBox(const char* name, const xVec3& lo, const xVec3& hi)
{
    // Columns from the left, rows from the top, as fractions.
    const double c0 = DemoScreenCoord(lo, true), c1 = DemoScreenCoord(hi, true);
    const double r0 = DemoScreenCoord(hi, false), r1 = DemoScreenCoord(lo, false);
    std::printf("box %s %.4f %.4f %.4f %.4f\n", name, std::min(c0, c1), std::max(c0, c1), std::min(r0, r1),
                std::max(r0, r1));
}

void Shot(const char* what, zPlayer* player)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    const s32 wisps = zFire_internal::st.wisp_system_id;
    std::printf("shot %d %s at %.3f %.3f %.3f flames %u wisps %d\n", sShots++, what, double(pos.x), double(pos.y),
                double(pos.z), zFire::flames_used(), wisps >= 0 ? xParticleBatchUnitsUsed(wisps) : -1);
    PrintBox("door", kDoorLow, kDoorHigh);
    PrintBox("wisp", kWispLow, kWispHigh);
    PrintBox("plant", kPlantLow, kPlantHigh);
    PrintBox("wall", kWallLow, kWallHigh);
    PrintBox("water", kWaterLow, kWaterHigh);
    gScreenDump = XSCREENDUMP_NATIVE;
}

void WalkUpdate(zPlayer* player)
{
    if (sUpdates == kMenuClose + 1)
    {
        zExplosion::get_test_settings().repeat_every = 0.0f; // no blasts in the doorway's pictures
    }
    if (sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(xVec3{0.0f, 0.0f, 9.0f}, xPI);
    }
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    if (sUpdates >= kPlaceAt)
    {
        std::printf("update %d at %.3f %.3f %.3f damage %d flames %u\n", sUpdates, double(pos.x), double(pos.y),
                    double(pos.z), s32(player->playStats.damageTaken), zFire::flames_used());
    }
    if (sUpdates == kShotBurning)
    {
        Shot("burning", player);
    }
    if (!sPassed && sUpdates > kWalkAt && pos.z < -1.0f)
    {
        Shot("passed", player);
        sPassed = true;
    }
    const zFlameEmitter* kindling = Emitter("FI01 KINDLING");
    const bool lit = kindling != nullptr && kindling->shown();
    if (lit && !sKindled)
    {
        std::printf("kindling lit at update %d\n", sUpdates);
        sKindled = true;
    }
    if (sKindled && !lit && sKindlingOut < 0)
    {
        std::printf("kindling out at update %d\n", sUpdates);
        sKindlingOut = sUpdates;
    }
    // The crate tossed into the water: its splash starts there.
    int splashes = 0, plumes = 0, chains = 0;
    zSplashInternal::splash_emitters(splashes);
    zSplashInternal::plume_emitters(plumes);
    zSplashInternal::chain_emitters(chains);
    if (xBase* crate = zSceneFindObject(xStrHash("FI01 TOSS CRATE")))
    {
        const xVec3* at = xEntGetPos(static_cast<xEnt*>(crate));
        if (at != nullptr && sUpdates % 10 == 0)
        {
            std::printf("crate %d at %.3f %.3f %.3f splashes %d plumes %d chains %d\n", sUpdates, double(at->x),
                        double(at->y), double(at->z), splashes, plumes, chains);
        }
    }
    if (sSplashAt < 0 && (splashes > 0 || chains > 0))
    {
        sSplashAt = sUpdates;
        std::printf("splash at update %d: splashes %d plumes %d chains %d\n", sUpdates, splashes, plumes, chains);
    }
    if (!sSplashShot && sSplashAt >= 0 && sUpdates >= sSplashAt + kSplashShotAfter && sUpdates != kShotBurning)
    {
        Shot("splash", player);
        sSplashShot = true;
    }
    if (sPassed && !sPlantShot && sKindlingOut >= 0 && sUpdates >= sKindlingOut + kPlantAfter)
    {
        Shot("plant", player);
        sPlantShot = true;
    }
    // Only the dumped frames are drawn, each from a few updates before:
    // the burning doorway at a fixed update, the passing as the figure
    // nears the doorway, the splash from the crate meeting the water, the
    // plant from a little after the kindling went out.
    const bool dumped = gScreenDump == XSCREENDUMP_NATIVE;
    const bool burningDue = sUpdates >= kShotBurning - kDrawLead && sUpdates < kShotBurning;
    const bool passDue = !sPassed && sUpdates > kWalkAt && pos.z < 1.0f;
    const bool splashDue = !sSplashShot && sSplashAt >= 0;
    const bool plantDue = !sPlantShot && sKindlingOut >= 0 && sUpdates >= sKindlingOut + kPlantAfter - kDrawLead;
    DemoDraw(dumped || burningDue || passDue || splashDue || plantDue);
}

void BlastUpdate(zPlayer* player)
{
    // No kindling (its spawn blasts and the plant's would keep motes alive
    // between the test blasts) and no toss.
    DemoSceneDisable("FI01 KINDLING TIMER");
    DemoSceneDisable("FI01 TOSS TIMER");
    if (sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(kBlastFigure, 0.0f);
    }
    // Every frame from the figure's placing on is counted after it is
    // drawn; the ones before are not drawn.
    DemoDraw(sUpdates >= kPlaceAt + 4 - kDrawLead);
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false); // drawn only around the frames the run looks at
    }
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (!InFI01())
        {
            return;
        }
        if (sUpdates == 1 && sMode == Mode::Walk)
        {
            // Away from the view (-z) is the stick's up.
            DemoInputScript s;
            s.At(kWalkAt, "pad0 stick=0,100").At(kWalkAt + kWalkFor, "pad0 stick=0,0");
            s.Set("fire room run");
        }
        if (sUpdates == kMenuOpen)
        {
            xDebugModeSet(DM_TWEAK); // reads autotweaks.ini
        }
        else if (sUpdates == kMenuClose)
        {
            xDebugModeSet(DM_NONE);
            std::printf("tweaks wisp texture %u repeat %.2f type %d\n", zFire::tweaks.wisp_texture,
                        double(zExplosion::get_test_settings().repeat_every), zExplosion::get_test_settings().type);
        }
        DemoSceneHoldMarkerView(sMode == Mode::Walk ? &kWalkFrom : &kBlastFrom, sMode == Mode::Walk ? kWalkYaw : 0.0f);
        zPlayer* player = DemoPlayer();
        if (player == nullptr)
        {
            return;
        }
        if (sUpdates == kPadAt)
        {
            DemoGivePlayerItsPad(player);
        }
        if (sMode == Mode::Walk)
        {
            WalkUpdate(player);
        }
        else
        {
            BlastUpdate(player);
        }
        std::fflush(stdout);
        const int last = sMode == Mode::Walk ? kLastWalk : kLastBlast;
        if (sUpdates >= last)
        {
            std::_Exit(0);
        }
        return;
    }
    if (sMode != Mode::Blast || std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kPlaceAt + 4 || !InFI01())
    {
        return;
    }
    // Near-white pixels of the region above the figure.
    const xVec3 lo{kBlastFigure.x - 2.5f, kBlastFigure.y + 0.5f, kBlastFigure.z};
    const xVec3 hi{kBlastFigure.x + 2.5f, kBlastFigure.y + 5.0f, kBlastFigure.z};
    const double c0 = DemoScreenCoord(lo, true), c1 = DemoScreenCoord(hi, true);
    const double r0 = DemoScreenCoord(hi, false), r1 = DemoScreenCoord(lo, false);
    unsigned n = 0;
    for (int y = std::max(0, int(std::min(r0, r1) * 480)); y < std::min(480, int(std::max(r0, r1) * 480)); y++)
    {
        for (int x = std::max(0, int(std::min(c0, c1) * 640)); x < std::min(640, int(std::max(c0, c1) * 640)); x++)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            const u32 r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            n += (r >= 200 && g >= 200 && b >= 160) ? 1 : 0;
        }
    }
    std::printf("frame %d motes %u bright %u\n", sUpdates, zExplosion::motes_used(), n);
    std::fflush(stdout);
}

struct Box
{
    double c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};

struct Printed : DemoPrinted
{
    // The shot `what`: its dump's index, the flames and wisps alive.
    bool ShotOf(const char* what, int& index, u32& flames, int& wisps) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int n = 0;
            char name[32] = {};
            double x = 0, y = 0, z = 0;
            unsigned f = 0;
            int w = 0;
            if (std::sscanf(line.c_str(), "shot %d %31s at %lf %lf %lf flames %u wisps %d", &n, name, &x, &y, &z, &f,
                            &w) == 7 &&
                std::strcmp(name, what) == 0)
            {
                index = n;
                flames = f;
                wisps = w;
                return true;
            }
        }
        return false;
    }
    bool BoxOf(const char* name, Box& b) const
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            char n[32] = {};
            if (std::sscanf(line.c_str(), "box %31s %lf %lf %lf %lf", n, &b.c0, &b.c1, &b.r0, &b.r1) == 5 &&
                std::strcmp(n, name) == 0)
            {
                return true;
            }
        }
        return false;
    }
    int Damage() const
    {
        std::istringstream in(out);
        std::string line;
        int most = 0;
        while (std::getline(in, line))
        {
            int u = 0, d = 0;
            double x = 0, y = 0, z = 0;
            if (std::sscanf(line.c_str(), "update %d at %lf %lf %lf damage %d", &u, &x, &y, &z, &d) == 5)
            {
                most = std::max(most, d);
            }
        }
        return most;
    }
};

unsigned Brightness(const DemoCapture& c, int x, int y)
{
    const unsigned p = c.Pixel(u32(x), u32(y));
    return (p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF);
}

// Pixels of a box brighter than `above` (outside the columns skip0..skip1),
// and of them the green ones (the wisps).
struct Counted
{
    u32 bright = 0, green = 0;
    unsigned most = 0;
};
Counted Count(const DemoCapture& c, const Box& b, unsigned above, int skip0 = -1, int skip1 = -1)
{
    Counted out;
    for (int y = std::max(0, int(b.r0 * c.height)); y <= std::min(int(c.height) - 1, int(b.r1 * c.height)); y++)
    {
        for (int x = std::max(0, int(b.c0 * c.width)); x <= std::min(int(c.width) - 1, int(b.c1 * c.width)); x++)
        {
            if (x >= skip0 && x <= skip1)
            {
                continue;
            }
            const unsigned p = c.Pixel(u32(x), u32(y));
            const int r = int(p >> 16), g = int((p >> 8) & 0xFF), bl = int(p & 0xFF);
            const unsigned sum = Brightness(c, x, y);
            out.most = std::max(out.most, sum);
            out.bright += sum > above ? 1u : 0u;
            out.green += (g > r + 60 && g > bl + 60) ? 1u : 0u;
        }
    }
    return out;
}

std::string RunChild(const char* mode, std::filesystem::path& disc)
{
    std::string buf = std::string("/tmp/demodiscfireroom-") + mode + ".XXXXXX";
    disc = mkdtemp(buf.data());
    std::ifstream in(demodisc::DataFolder() + "/host/fi01tweaks.ini", std::ios::binary);
    std::ofstream(disc / "autotweaks.ini", std::ios::binary) << in.rdbuf();
    return RunTestChild(kChildEnv, disc.string(), "DemoDiscFireRoomChild.*");
}

void PrintTrace(const char* run, const std::string& out)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("shot ", 0) == 0 || line.rfind("box ", 0) == 0 || line.rfind("kindling ", 0) == 0 ||
            line.rfind("tweaks ", 0) == 0 || line.rfind("splash ", 0) == 0 || line.rfind("crate ", 0) == 0)
        {
            std::printf("%s: %s\n", run, line.c_str());
        }
    }
}
} // namespace

TEST(DemoDiscFireRoomChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::string name = std::filesystem::path(folder).filename().string();
    sMode = name.find("blast") != std::string::npos ? Mode::Blast : Mode::Walk;
    ProgramDiscPlayIni(folder, "FI01.INI", std::max(kLastWalk, kLastBlast) + 400, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscFireRoom, TheDoorwayBurnsWithWispsUntilTheTriggerThePlantCatchesFireAndTheCrateSplashes)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the wisp texture comes from a tweak file");
    std::filesystem::path disc;
    const Printed walk{RunChild("walk", disc)};
    PrintTrace("walk", walk.out);
    ASSERT_TRUE(walk.Has("tweaks wisp texture 2078197490 repeat 2.00")) << walk.Where("tweaks ");

    int burning = -1, passed = -1, plant = -1, splash = -1;
    u32 fBurning = 0, fPassed = 0, fPlant = 0, fSplash = 0;
    int wBurning = 0, w = 0;
    ASSERT_TRUE(walk.ShotOf("burning", burning, fBurning, wBurning)) << walk.Where("update ");
    ASSERT_TRUE(walk.ShotOf("passed", passed, fPassed, w)) << walk.Where("update ");
    ASSERT_TRUE(walk.ShotOf("plant", plant, fPlant, w)) << walk.Where("kindling ");
    // The crate tossed into the water starts its splash (the medium
    // throwable's, a chain) as it goes in, and rests on the spot.
    ASSERT_TRUE(walk.Has("splash at update ")) << walk.Where("crate ");
    ASSERT_TRUE(walk.ShotOf("splash", splash, fSplash, w)) << walk.Where("crate ");
    EXPECT_TRUE(walk.Has("at -3.500 0.000 4.000 splashes")) << walk.Where("crate ");
    // Three flames in the doorway with wisps; out before the figure passes,
    // which it does unhurt; then only the plant's own flames burn.
    EXPECT_EQ(fBurning, 3u);
    EXPECT_GT(wBurning, 0);
    EXPECT_EQ(fPassed, 0u);
    EXPECT_GT(fPlant, 0u);
    EXPECT_EQ(walk.Damage(), 0) << walk.Where("update ");

    Box door, wisp, plantBox, wall, water;
    ASSERT_TRUE(walk.BoxOf("door", door) && walk.BoxOf("wisp", wisp) && walk.BoxOf("plant", plantBox) &&
                walk.BoxOf("wall", wall) && walk.BoxOf("water", water));
    DemoCapture a, b, c, d;
    ASSERT_TRUE(a.Load(disc / DemoDumpName(size_t(burning))));
    ASSERT_TRUE(b.Load(disc / DemoDumpName(size_t(passed))));
    ASSERT_TRUE(c.Load(disc / DemoDumpName(size_t(plant))));
    ASSERT_TRUE(d.Load(disc / DemoDumpName(size_t(splash))));
    const unsigned dark = Count(a, wall, 0).most;
    std::printf("wall max %u\n", dark);
    ASSERT_LT(dark, 400u);
    const unsigned above = std::max(dark + 150, 560u);

    const Counted lit = Count(a, door, above);
    const Counted wisps = Count(a, wisp, above);
    const DemoFigureBox fig(b);
    const Counted out = Count(b, door, above, fig.left - 2, fig.right + 2);
    const Counted plantBefore = Count(a, plantBox, above);
    const Counted plantAfter = Count(c, plantBox, above);
    const Counted waterBefore = Count(a, water, 0), waterSplash = Count(d, water, 0);
    const Counted splashBright = Count(d, water, waterBefore.most + 60);
    std::printf("water brightest %u before, %u in the splash; %u pixels above the water brighter than before\n",
                waterBefore.most, waterSplash.most, splashBright.bright);
    std::printf("doorway bright %u burning (green %u above it), %u passed; plant bright %u before, %u burning\n",
                lit.bright, wisps.green, out.bright, plantBefore.bright, plantAfter.bright);
    EXPECT_GT(lit.bright, 100u);
    EXPECT_GT(wisps.green, 10u) << "the wisps are green";
    EXPECT_EQ(out.bright, 0u);
    EXPECT_EQ(plantBefore.bright, 0u);
    EXPECT_GT(plantAfter.bright, 20u);
    EXPECT_GT(splashBright.bright, 20u) << "the splash rises above the water";
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}

TEST(DemoDiscFireRoom, TestBlastsShowAboveTheFigureAndFade)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the test blast is a development tweak");
    std::filesystem::path disc;
    const std::string out = RunChild("blast", disc);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const std::string shown = out.substr(out.find("frame ") != std::string::npos ? out.find("frame ") : 0, 6000);
    struct Sample
    {
        int update;
        unsigned motes, bright;
    };
    std::vector<Sample> s;
    for (size_t at = out.find("frame "); at != std::string::npos; at = out.find("frame ", at + 1))
    {
        Sample x{};
        if (std::sscanf(out.c_str() + at, "frame %d motes %u bright %u", &x.update, &x.motes, &x.bright) == 3)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), 400u) << shown;
    // Blasts: frames where motes appear after none, with time left to fade.
    std::vector<size_t> blasts;
    for (size_t i = 1; i < s.size(); i++)
    {
        if (s[i].motes > 0 && s[i - 1].motes == 0 && s[i].update + 2 * kPerSecond <= kLastBlast)
        {
            blasts.push_back(i);
        }
    }
    ASSERT_GE(blasts.size(), 2u) << shown;
    for (size_t bl : blasts)
    {
        const unsigned before = s[bl - 1].bright;
        unsigned peak = 0;
        for (size_t i = bl; i < s.size() && s[i].update <= s[bl].update + kPerSecond / 2; i++)
        {
            peak = std::max(peak, s[i].bright);
        }
        EXPECT_GT(peak, before + 300) << "blast at update " << s[bl].update << "\n" << shown;
        bool faded = false;
        for (size_t i = bl; i < s.size() && s[i].update <= s[bl].update + 2 * kPerSecond; i++)
        {
            faded = faded || (s[i].motes == 0 && s[i].bright < peak / 3);
        }
        EXPECT_TRUE(faded) << "blast at update " << s[bl].update << "\n" << shown;
    }
}
