// The whole program draws the combat debugging of HF01 (booted by its own
// configuration file, -ini=HF01.INI, in a child process on a fresh disc)
// with the tweaks "Debugging Options|Draw Combat Attack" on and "Draw
// Combat Bounds" at "All", switched on through the host folder's
// autotweaks.ini (the tweak menu loads it when it opens; the run opens it
// for a stretch and closes it again). The main character, at melee level
// 2, punches twice: while a punch's hit window is open the frames show red
// wire spheres round the fist, before and after it green ones. Then the
// figure is placed by the thief: green sphere outlines surround the
// thief's body, where there were none while the figure stood far from it.
// Debug drawing is left out of frames that take a screen dump, so the
// frame buffer is read right after the frame's debug drawing.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwRaster.h"
#include "xDebugMode.h"
#include "xEnt.h"
#include "xString.h"
#include "zCombat.h"
#include "zCombatAttack.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCManager.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_HITFX_CHILD";

constexpr int kPadAt = 10;
constexpr int kMenuOpen = 20;
constexpr int kMenuClose = 26;
constexpr int kPunchAt = 60;
constexpr int kPunchEvery = 11;
constexpr int kNearAt = 110; // the figure is placed by the thief
constexpr int kEndAt = 140;
// The frame buffer's size; the camera draws into the part of it its
// raster covers (512 x 480 on this disc), and that is what screen
// coordinates scale to.
constexpr int kW = 640;
constexpr int kH = 480;

int sUpdates = 0;
int sSceneInits = 0;
bool sInScene = false;

// The thief's place, when it is active.
bool ThiefAt(xVec3& at)
{
    zNPCBase* npc = gNPCManager ? gNPCManager->GetNPC(eNPCType_Thief, 0) : nullptr;
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (ent == nullptr)
    {
        return false;
    }
    at = ent->GetPosition();
    return true;
}

// The size of the picture the camera draws.
void Picture(int& w, int& h)
{
    const RwRaster* r = globalCamera != nullptr ? RwCameraGetRaster(globalCamera) : nullptr;
    w = r != nullptr ? RwRasterGetWidth(r) : kW;
    h = r != nullptr ? RwRasterGetHeight(r) : kH;
}

// Screen pixel of a world point, or (-1, -1).
void Screen(const xVec3& p, int& x, int& y)
{
    int w, h;
    Picture(w, h);
    const double fx = DemoScreenCoord(p, true);
    const double fy = DemoScreenCoord(p, false);
    x = fx < 0.0 ? -1 : int(fx * w);
    y = fy < 0.0 ? -1 : int(fy * h);
}

// Pixels of exactly one colour in the frame buffer: all of them, their
// centre, and how many lie within `r` pixels of (cx, cy).
struct Count
{
    unsigned all = 0;
    unsigned near = 0;
    double mx = -1.0;
    double my = -1.0;
};
Count Pixels(u32 rgb, int cx, int cy, int r)
{
    Count c;
    double sx = 0.0;
    double sy = 0.0;
    for (u16 y = 0; y < kH; y++)
    {
        for (u16 x = 0; x < kW; x++)
        {
            u32 argb = 0;
            GXPeekARGB(x, y, &argb);
            if ((argb & 0xFFFFFF) != rgb)
            {
                continue;
            }
            c.all++;
            sx += x;
            sy += y;
            if (cx >= 0 && std::abs(int(x) - cx) <= r && std::abs(int(y) - cy) <= r)
            {
                c.near++;
            }
        }
    }
    if (c.all != 0)
    {
        c.mx = sx / c.all;
        c.my = sy / c.all;
    }
    return c;
}

void StepHook(const char* step)
{
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        sInScene = globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("HF01");
        if (!sInScene)
        {
            return;
        }
        if (sUpdates == 1)
        {
            DemoInputScript s;
            s.At(kPunchAt, "pad0 btn=B").At(kPunchAt, "pad0 btn=", 2);
            s.At(kPunchAt + kPunchEvery, "pad0 btn=B").At(kPunchAt + kPunchEvery, "pad0 btn=", 2);
            s.Set("hitfx run");
        }
        zPlayer* player = DemoPlayer();
        if (sUpdates == kPadAt)
        {
            DemoGivePlayerItsPad(player);
        }
        if (sUpdates == kMenuOpen)
        {
            xDebugModeSet(DM_TWEAK);
        }
        else if (sUpdates == kMenuClose)
        {
            xDebugModeSet(DM_NONE);
        }
        xVec3 t;
        if (sUpdates == kNearAt && player != nullptr && ThiefAt(t))
        {
            player->LoadCheckPointB(xVec3{t.x, 0.0f, t.z - 2.0f}, 0.0f);
        }
        return;
    }
    if (!sInScene || std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kPadAt)
    {
        return;
    }
    zPlayer* player = DemoPlayer();
    zCombat* combat = player != nullptr ? player->GetCombat() : nullptr;
    xVec3 thief;
    const bool hasThief = ThiefAt(thief);
    int fx = -1, fy = -1, tx = -1, ty = -1;
    int state = 0; // 0 no attack, 1 attack outside its hit window, 2 inside
    if (combat != nullptr && combat->runningAttack != nullptr)
    {
        const zCombatAttack* a = combat->runningAttack;
        const f32 t = combat->runningAttackTimer;
        state = t >= a->attackStart && (a->attackEnd <= a->attackStart || t <= a->attackEnd) ? 2 : 1;
        Screen(combat->location[0].sphere.center, fx, fy);
    }
    if (hasThief)
    {
        // The middle of its body.
        Screen(xVec3{thief.x, thief.y + 0.9f, thief.z}, tx, ty);
    }
    const Count red = Pixels(0xFF0000, fx, fy, 60);
    const Count green = Pixels(0x00FF00, tx, ty, 70);
    std::printf("frame %d attack %d red %u near %u at %.0f,%.0f fist %d,%d green %u by-thief %u thief %d,%d\n",
                sUpdates, state, red.all, red.near, red.mx, red.my, fx, fy, green.all, green.near, tx, ty);
    std::fflush(stdout);
    if (sUpdates >= kEndAt)
    {
        std::_Exit(0);
    }
}
} // namespace

TEST(DemoDiscHitFXChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "HF01.INI", 2 * kEndAt + 400, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscHitFX, AttackAndBoundSpheresShowThroughTheTweakFile)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodischitfx");
    std::ofstream(disc / "autotweaks.ini", std::ios::binary) << "# autotweaks.ini\r\n# In-game tweak variables.\r\n\r\n"
                                                                "Debugging Options|Draw Combat Attack = true\r\n"
                                                                "Debugging Options|Draw Combat Bounds = All\r\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscHitFXChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("frame ");
    const std::string shown = first != std::string::npos ? out.substr(first, 12000) : out.substr(0, 6000);

    int frames = 0, before = 0, inside = 0, outside = 0, far = 0, nearThief = 0;
    unsigned redBefore = 0, redOutside = 0, greenOutside = 0, farByThief = 0, nearByThief = 0;
    for (size_t at = out.find("frame "); at != std::string::npos; at = out.find("frame ", at + 1))
    {
        int f = 0, state = 0, fx = 0, fy = 0, tx = 0, ty = 0;
        unsigned red = 0, redNear = 0, green = 0, byThief = 0;
        double rx = 0, ry = 0;
        if (std::sscanf(out.c_str() + at,
                        "frame %d attack %d red %u near %u at %lf,%lf fist %d,%d green %u by-thief %u thief %d,%d", &f,
                        &state, &red, &redNear, &rx, &ry, &fx, &fy, &green, &byThief, &tx, &ty) != 12)
        {
            continue;
        }
        frames++;
        if (f < kMenuOpen)
        {
            before++;
            redBefore += red;
        }
        if (f > kMenuClose && f < kNearAt && state == 2)
        {
            // Red spheres, round the fist: every red pixel lies within
            // the sphere's reach of the fist's own projection, and the
            // wire's middle is on it.
            inside++;
            EXPECT_GT(red, 30u) << "frame " << f;
            EXPECT_EQ(redNear, red) << "frame " << f;
            EXPECT_LT(std::abs(rx - fx), 10.0) << "frame " << f;
            EXPECT_LT(std::abs(ry - fy), 10.0) << "frame " << f;
        }
        if (f > kMenuClose && f < kNearAt && state == 1)
        {
            outside++;
            redOutside += red;
            greenOutside += green;
        }
        if (f > kMenuClose && f < kPunchAt && tx >= 0)
        {
            far++;
            farByThief += byThief;
        }
        if (f > kNearAt + 2 && state == 0 && tx >= 0)
        {
            nearThief++;
            nearByThief = std::max(nearByThief, byThief);
        }
    }
    ASSERT_GE(frames, kEndAt - kPadAt - 5) << shown;
    ASSERT_GE(before, 3) << shown;
    ASSERT_GE(inside, 2) << shown;
    ASSERT_GE(outside, 2) << shown;
    ASSERT_GE(far, 5) << shown;
    ASSERT_GE(nearThief, 5) << shown;
    // Nothing is drawn before the file switches the tweaks on.
    EXPECT_EQ(redBefore, 0u) << shown;
    // Outside the hit windows the attack's spheres are green, never red.
    EXPECT_EQ(redOutside, 0u) << shown;
    EXPECT_GT(greenOutside, 0u) << shown;
    // The thief's body is outlined only when the figure stands by it.
    EXPECT_EQ(farByThief, 0u) << shown;
    EXPECT_GT(nearByThief, 100u) << shown;
}
