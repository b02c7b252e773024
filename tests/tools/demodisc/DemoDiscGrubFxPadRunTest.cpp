// The whole program shows the shield's and the grubs' effects in NP01
// (-ini=NP01.INI), in a child process on a fresh disc, driven by the pad
// alone: pad 1 takes the debug pad, which brings up the tweak menu, and
// its directions walk the menu, row by row, to the development buttons
// under "NPC OLD|debug|" (a button acts when the menu's focus reaches it).
// The menu covers the left of the pictures; the checks look at the right
// half of the figure and beyond, where the effects spread. Claim puts a
// shield round the figure; Destroy breaks it, throwing the shield's sparks
// and its electric arcs over the figure; Fire Grub sends a grub from the
// chef, its green smoke trail and sparks behind it, and its hit on the
// figure (the hit explosion, its burst of sparks, the arcs over the
// figure's model and the figure's own damage smoke) pales the figure. The effects' textures come from BOOT, so
// none of the three reports its texture missing.

#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xDebugTweakStore.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zNPCProjectileGrub.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_GRUBFXPAD_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Where the run stands: the buttons to reach in turn, the update the
// current one was reached at (or -1), and the update the next press may
// go out at.
const char* const kTargets[] = {"NPC OLD|debug|Force Field|Claim", "NPC OLD|debug|Force Field|Destroy",
                                "NPC OLD|debug|Projectiles|Fire Grub"};
constexpr int kTargetCount = int(sizeof(kTargets) / sizeof(kTargets[0]));
int sTarget = 0;
int sReachedAt = -1;
int sNextPressAt = 0;
int sGrubGoneAt = -1;

constexpr int kPadAt = 20;
constexpr int kDebugPadAt = 30;
// Updates after a button is reached before the menu goes on to the next.
constexpr int kHold[kTargetCount] = {90, 150, 0};
// Captures: the scene before any button, the shield up, the break, the
// grub in flight twice and two updates after its end, each timed from the
// step that leads to it (see Hook). Drawing starts this many updates
// before each.
constexpr int kShotLead = 8;
constexpr int kEnd = 1600;

// One press of `button` on pad 1: down two updates from now, up two later.
void Press(const char* button)
{
    const std::string down = std::string("pad1 btn=") + button;
    DemoInputScript s("pad1 btn=");
    s.At(2, down.c_str()).At(4, "pad1 btn=");
    s.Set("grub fx menu walk");
    sNextPressAt = sUpdates + 8;
    std::printf("press %s at update %d\n", button, sUpdates);
}

// The selected row's full name, or "".
std::string Selected()
{
#ifdef X_DEBUG
    const debug_tweak::value_type* v = debug_tweak::get_selected();
    if (v == nullptr || v->name.text == nullptr)
    {
        return "";
    }
    return std::string(v->name.text, v->name.size);
#else
    return "";
#endif
}

std::string Component(const std::string& path, size_t depth)
{
    size_t at = 0;
    for (size_t d = 0; d < depth; d++)
    {
        at = path.find('|', at);
        if (at == std::string::npos)
        {
            return "";
        }
        at++;
    }
    return path.substr(at, path.find('|', at) - at);
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str());
}

// The press that takes the focus one row nearer `target` in the menu's
// sorted tree: into an ancestor of it (right opens a branch, or enters an
// open one), else up or down among the rows of the first level where the
// two paths part. Null once there.
const char* Towards(const std::string& sel, const std::string& target)
{
    if (CompareNoCase(sel, target) == 0)
    {
        return nullptr;
    }
    if (target.size() > sel.size() && CompareNoCase(target.substr(0, sel.size()), sel) == 0 &&
        target[sel.size()] == '|')
    {
        return "RIGHT";
    }
    for (size_t d = 0;; d++)
    {
        const std::string a = Component(sel, d), b = Component(target, d);
        if (CompareNoCase(a, b) != 0)
        {
            return CompareNoCase(a, b) < 0 ? "DOWN" : "UP";
        }
    }
}

void Capture()
{
    std::printf("capture %d at update %d\n", sShots++, sUpdates);
    gScreenDump = XSCREENDUMP_NATIVE;
}

// The captures: -1 is "not due".
int sShotAt[6] = {-1, -1, -1, -1, -1, -1};

void Hook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NP01"))
    {
        return;
    }
    bool draw = false;
    for (int at : sShotAt)
    {
        draw = draw || (at >= 0 && sUpdates >= at - kShotLead && sUpdates <= at);
    }
    DemoDraw(draw);
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (sUpdates == kDebugPadAt)
    {
        Press("Z|START");           // pad 1 becomes the debug pad
        sShotAt[0] = sUpdates + 12; // the scene before any button
    }
    for (int i = 0; i < 6; i++)
    {
        if (sShotAt[i] == sUpdates && sShots == i)
        {
            Capture();
        }
    }
    const bool grubLive = zNPCProjectileGrub::PeekSystem() != nullptr && [] {
        auto* sys = zNPCProjectileGrub::PeekSystem();
        for (s32 i = 0; i <= sys->endIndex; i++)
        {
            if (sys->At(i).IsActive())
            {
                return true;
            }
        }
        return false;
    }();
    if (sTarget == kTargetCount && sReachedAt >= 0 && sGrubGoneAt < 0 && sUpdates > sReachedAt && !grubLive)
    {
        sGrubGoneAt = sUpdates;
        sShotAt[5] = sUpdates + 2;
        std::printf("grub gone at update %d\n", sUpdates);
    }
    if (sShotAt[0] < 0 || sUpdates <= sShotAt[0] || sUpdates < sNextPressAt || sTarget >= kTargetCount)
    {
        std::fflush(stdout);
        return;
    }
    if (sReachedAt >= 0)
    {
        // Waiting on the effects of the last button, the menu closed.
        if (sUpdates < sReachedAt + kHold[sTarget])
        {
            std::fflush(stdout);
            return;
        }
        sReachedAt = -1;
        sTarget++;
        if (sTarget >= kTargetCount)
        {
            std::fflush(stdout);
            return;
        }
    }
    if (const char* b = Towards(Selected(), kTargets[sTarget]))
    {
        Press(b);
    }
    else
    {
        std::printf("reached %s at update %d\n", kTargets[sTarget], sUpdates);
        sReachedAt = sUpdates;
        if (sTarget == 0)
        {
            sShotAt[1] = sUpdates + 60; // the shield up
        }
        else if (sTarget == 1)
        {
            sShotAt[2] = sUpdates + 6; // the break
        }
        else
        {
            sShotAt[3] = sUpdates + 40; // the grub in flight
            sShotAt[4] = sUpdates + 64;
            sTarget = kTargetCount; // nothing more to walk to
        }
    }
    std::fflush(stdout);
}

struct Colour
{
    u32 count = 0;
    u32 top = 0;
    u32 bottom = 0;
};
// The pixels of colour `is`, over the whole picture or (`rightOfMenu`)
// below the menu's help line and right of its rows: from the middle of
// the picture (the figure's right half) to its right edge.
template <class F>
Colour Find(const DemoCapture& c, F is, bool rightOfMenu = false)
{
    Colour out;
    for (u32 y = rightOfMenu ? c.height / 4 : 0; y < c.height; y++)
    {
        for (u32 x = rightOfMenu ? c.width / 2 : 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                if (out.count == 0)
                {
                    out.top = y;
                }
                out.bottom = y;
                out.count++;
            }
        }
    }
    return out;
}
bool GrubGreen(int r, int g, int b)
{
    return g > 120 && r < g / 3 && b < g / 3;
}
bool Yellow(int r, int g, int b)
{
    return r > 150 && g > 150 && b < 60;
}
// Additive sparks and arcs over the orange figure turn its pixels pale.
bool PaleOnFigure(int r, int g, int b)
{
    return r > 200 && g > 150 && b > 120 && !(r > 240 && g > 240 && b > 240);
}
} // namespace

TEST(DemoDiscGrubFxPadChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    if (!folder)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscGrubFxPad";
    }
    ProgramDiscPlayIni(folder, "NP01.INI", kEnd, Hook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscGrubFxPad, TheMenuWalkedByThePadShowsTheShieldBreakTheGrubsTrailAndItsHit)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "the tweak menu is development builds' only";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::string buf = "/tmp/demodiscgrubfxpad.XXXXXX";
    const std::filesystem::path disc = mkdtemp(buf.data());
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscGrubFxPadChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    for (const char* t : kTargets)
    {
        ASSERT_NE(out.find(std::string("reached ") + t), std::string::npos) << t << shown;
    }
    ASSERT_NE(out.find("capture 5 at update"), std::string::npos) << shown;
    for (const char* missing :
         {"Shield Arc: no texture", "Grub Sparks: no texture", "Grub Arc: no texture", "Grub Trail: no texture"})
    {
        EXPECT_EQ(out.find(missing), std::string::npos) << missing;
    }

    DemoCapture shot[6];
    for (int i = 0; i < 6; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(size_t(i)))) << shown;
    }
    const Colour before = Find(shot[0], PaleOnFigure, true), shieldLit = Find(shot[1], Yellow),
                 broken = Find(shot[2], PaleOnFigure, true),
                 green[2] = {Find(shot[3], GrubGreen), Find(shot[4], GrubGreen)},
                 greenBefore = Find(shot[0], GrubGreen), hit = Find(shot[5], PaleOnFigure, true),
                 flight = Find(shot[4], PaleOnFigure, true);
    std::printf("pale before %u, shield yellow %u, break pale %u, grub green %u then %u (rows %u-%u), "
                "pale in flight %u, after the hit %u\n",
                before.count, shieldLit.count, broken.count, green[0].count, green[1].count, green[1].top,
                green[1].bottom, flight.count, hit.count);
    // The shield's glow over the figure, then its break's sparks and arcs.
    EXPECT_GT(shieldLit.count, 50u);
    EXPECT_EQ(before.count, 0u);
    EXPECT_GT(broken.count, 10u);
    // The grub and its green trail, longer as it flies.
    EXPECT_EQ(greenBefore.count, 0u);
    EXPECT_GT(green[0].count, 4u);
    EXPECT_GT(green[1].count, green[0].count);
    EXPECT_GT(green[1].bottom - green[1].top, 25u);
    // Its hit pales the figure far more than the grub in flight did.
    EXPECT_GT(hit.count, flight.count + 10u);
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("%s\ncaptures kept in %s\n", shown.c_str(), disc.c_str());
    }
}
