// The whole program pushes and pulls a block in PP01, booted by its own
// configuration file (-ini=PP01.INI), in a child process on a fresh disc,
// the view held behind the figure looking along +z. The figure is placed
// south of the red block facing it; the pad holds the context button (X)
// and the stick forward, so the figure walks into the block, grabs it and
// pushes; once the block is past the middle of its second cell the stick
// is let go, and the block stops on the next grid line, two cells from its
// start. Then the stick is pulled back until the block is past the middle
// of the cell behind, let go again, and the block stops one cell from its
// start; the button is let go and the figure lets the block be. Then the
// figure stands west of the blue block, facing it, and punches its combo
// to the uppercut, whose slam knocks the blue block one cell east. The
// child prints where the blocks are at each stop; the parent checks the
// stops on the grid and that a capture shows the red block where it stands.
//
// A second run, in a child of its own, drops the figure onto the bounce pad
// south of the purple ledge and watches from the east, level with the
// ledge's top: the pad throws the figure up and north (its launch angle 75)
// onto the ledge. The child prints the board's and the figure's states and
// where the ledge's top edge falls on screen; the parent checks from the
// captures that the figure's lowest pixel row stands below that edge on the
// pad and above it after the throw.
//
// A third child walks the figure onto the pad instead: first it runs west
// across the pad and stops on the floor beyond, where a jump is a plain
// jump; then it walks back onto the pad, stops on it, and a jump from
// there is the pad's throw onto the ledge.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCommonPlayerActions.h"
#include "zGlobals.h"
#include "zGrapple.h"
#include "zNiloPlayer.h"
#include "zPlayer.h"
#include "zPushableObject.h"
#include "zSpringboard.h"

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
const char* const kChildEnv = "DEMODISC_PUSH_CHILD";

constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kWalkAt = 44;
constexpr int kEndAt = 680;
const xVec3 kViewFrom{2.5f, 3.0f, -8.0f};
// The lantern while its beam moves.
const int kLanternShots[] = {80, 96};
constexpr int kBlockShotAfter = 20; // updates after the figure let go
// Updates drawn before a dumped frame; the runs draw nothing else.
constexpr int kDrawLead = 6;

// Not the loading frames either, and nothing at all in the walk run, which
// looks at no pixels: each hook starts with DemoDrawNothingAtFirst.

// True for the kDrawLead updates before update `at` (none while `at` is
// still unknown, below 0).
bool DrawDue(int updates, int at)
{
    return at >= 0 && updates >= at - kDrawLead && updates < at;
}

enum Phase
{
    ePushing,
    ePushStopping,
    ePulling,
    ePullStopping,
    eLettingGo,
    eDone,
    eKnocking
};
Phase sPhase = ePushing;
int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sDoneAt = -1;
int sUppercutAt = -1;
bool sKnockMoved = false;
// The slam run: the figure stands west of the blue block facing it (+x),
// far enough that its punches do not reach the block but the uppercut's
// slam (radius 1, 0.6 ahead of the figure) does.
const xVec3 kSlamPlace{4.2f, 0.0f, 0.0f};
constexpr int kSlamPlaceAfter = 24;
constexpr int kFirstPressAfter = 60;
constexpr int kPressEvery = 18;
constexpr int kKnockShotAfter = 220;
s32 sLastAction = -2;
const xAnimState* sLastState = nullptr;

zPushableObject* Block(const char* name = "PP01 BLOCK")
{
    return zPushableObject::From(zSceneFindObject(xStrHash(name)));
}

// The pad from the next retrace on (a new script: its first line is all
// that holds, so the button stays down across the change).
void Pad(const char* pad)
{
    const std::string line = std::string("pad0 err=0 ") + pad;
    DemoInputScript s(line.c_str());
    s.Set("push run");
}

bool InState(const xAnimState* s, const char* name)
{
    return s != nullptr && s->Name != nullptr && std::strcmp(s->Name, name) == 0;
}

void StepHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("PP01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    zPlayer* player = DemoPlayer();
    zPushableObject* block = Block();
    if (player == nullptr || block == nullptr)
    {
        return;
    }
    if (sUpdates == 1)
    {
        Pad("btn= stick=0,0"); // pad 0 plugged in
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(xVec3{0.0f, 0.0f, -3.0f}, 0.0f);
    }
    if (sUpdates == kWalkAt)
    {
        Pad("btn=X stick=0,100");
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimState* state = DemoPlayerAnimState(player);
    const xVec3 p = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    const xVec3 b = block->GetPos();
    if (action != sLastAction || state != sLastState)
    {
        std::printf("trace %d %d %s at %.3f %.3f %.3f block %.4f %.4f\n", sUpdates, action,
                    state != nullptr ? state->Name : "-", double(p.x), double(p.y), double(p.z), double(b.x),
                    double(b.z));
        sLastAction = action;
        sLastState = state;
    }
    // The lantern under the moving beam, twice while it travels.
    for (int at : kLanternShots)
    {
        if (sUpdates == at)
        {
            const xBase* lb = zSceneFindObject(xStrHash("PP01 LANTERN"));
            const xEnt* lantern =
                lb != nullptr && (lb->baseFlags & k_XBASE_IS_ENTITY) != 0 ? static_cast<const xEnt*>(lb) : nullptr;
            const xVec3 up = lantern != nullptr && lantern->model != nullptr ? lantern->model->Mat->up : xVec3{};
            std::printf("shot %d lantern up %.4f %.4f %.4f\n", sShots++, double(up.x), double(up.y), double(up.z));
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    if (sUpdates > kWalkAt)
    {
        switch (sPhase)
        {
        case ePushing:
            if (b.z > 1.5f)
            {
                Pad("btn=X stick=0,0");
                sPhase = ePushStopping;
            }
            break;
        case ePushStopping:
            if (InState(state, "PushPullIdle01"))
            {
                std::printf("pushed to %.5f %.5f at update %d\n", double(b.x), double(b.z), sUpdates);
                Pad("btn=X stick=0,-100");
                sPhase = ePulling;
            }
            break;
        case ePulling:
            if (b.z < 1.5f)
            {
                Pad("btn=X stick=0,0");
                sPhase = ePullStopping;
            }
            break;
        case ePullStopping:
            if (InState(state, "PushPullIdle01"))
            {
                std::printf("pulled to %.5f %.5f at update %d\n", double(b.x), double(b.z), sUpdates);
                Pad("btn= stick=0,0");
                sPhase = eLettingGo;
            }
            break;
        case eLettingGo:
            if (action != s32(ePlayerAction_PushPull))
            {
                std::printf("let go at %.5f %.5f at update %d\n", double(b.x), double(b.z), sUpdates);
                sPhase = eDone;
                sDoneAt = sUpdates;
            }
            break;
        case eDone:
            if (sUpdates == sDoneAt + 4)
            {
                // The grapple on the two posts: a point on each, where the
                // posts stand.
                const zGrapplePoint* gp = zGrapple_Points();
                std::printf("grapple points %u", zGrapple_PointCount());
                for (u32 i = 0; i < zGrapple_PointCount(); i++)
                {
                    std::printf(" at %.3f %.3f %.3f offset %.3f on %u", double(gp[i].pos->x), double(gp[i].pos->y),
                                double(gp[i].pos->z), gp[i].offset != nullptr ? double(gp[i].offset->y) : -1.0,
                                gp[i].grap->flags & k_GRAPPLE_ON);
                }
                std::printf("\n");
            }
            if (sUpdates == sDoneAt + kBlockShotAfter)
            {
                const xVec3 centre{b.x, b.y + 0.48f, b.z};
                std::printf("shot %d block at column %.4f row %.4f\n", sShots++, DemoScreenCoord(centre, true),
                            DemoScreenRow(centre));
                gScreenDump = XSCREENDUMP_NATIVE;
            }
            if (sUpdates == sDoneAt + kSlamPlaceAfter)
            {
                zPlayerPunchForceFinishingMoves = true;
                player->LoadCheckPointB(kSlamPlace, 0.5f * xPI);
            }
            if (sUpdates == sDoneAt + kFirstPressAfter)
            {
                DemoInputScript presses("pad0 err=0 btn= stick=0,0");
                for (int i = 0; i < 3; i++)
                {
                    presses.At(2 + i * kPressEvery, "pad0 btn=B").At(2 + i * kPressEvery, "pad0 btn=", 2);
                }
                presses.Set("push run slam");
                sPhase = eKnocking;
            }
            break;
        case eKnocking:
            if (sUppercutAt < 0 && InState(state, "AttackPunch3L01"))
            {
                sUppercutAt = sUpdates;
            }
            else if (sUppercutAt > 0 && sUpdates == sUppercutAt + 2 && player->frame != nullptr)
            {
                // The uppercut's hit window is open and its sweep meets
                // nothing: the character's hit callback, as the sweep calls
                // it, starts the slam 0.6 ahead of the figure.
                const xMat4x3& m = player->frame->mat;
                const xVec3 centre{m.pos.x + 0.6f * m.at.x, m.pos.y, m.pos.z + 0.6f * m.at.z};
                const xVec3 up{0.0f, 1.0f, 0.0f};
                NiloMeleeHit(player, &niloAttackStates[0], nullptr, &centre, &up);
                std::printf("knock slam at %.3f %.3f %.3f update %d\n", double(centre.x), double(centre.y),
                            double(centre.z), sUpdates);
            }
            if (zPushableObject* knock = Block("PP01 KNOCK BLOCK"))
            {
                if (!sKnockMoved && knock->speed > 0.0f)
                {
                    sKnockMoved = true;
                    std::printf("knock starts at update %d speed %.3f dir %.3f %.3f\n", sUpdates, double(knock->speed),
                                double(knock->dir.x), double(knock->dir.z));
                }
                if (sUpdates == sDoneAt + kFirstPressAfter + kKnockShotAfter)
                {
                    const xVec3 k = knock->GetPos();
                    std::printf("knocked to %.5f %.5f at update %d\n", double(k.x), double(k.z), sUpdates);
                }
            }
            break;
        }
    }
    // Drawn only for the dumps: the lantern twice, the block once it is let go.
    bool due = gScreenDump == XSCREENDUMP_NATIVE || DrawDue(sUpdates, sDoneAt >= 0 ? sDoneAt + kBlockShotAfter : -1);
    for (int at : kLanternShots)
    {
        due = due || DrawDue(sUpdates, at);
    }
    DemoDraw(due);
    std::fflush(stdout);
}

// The block's place on the line "`what` to X Z at update N".
bool Stop(const std::string& out, const char* what, double& x, double& z)
{
    std::istringstream in(out);
    std::string line;
    const std::string head = std::string(what) + " %lf %lf";
    while (std::getline(in, line))
    {
        if (std::sscanf(line.c_str(), head.c_str(), &x, &z) == 2)
        {
            return true;
        }
    }
    return false;
}

struct Centre
{
    u32 n = 0;
    double x = 0, y = 0;
};
template <class F>
Centre Find(const DemoCapture& c, F is)
{
    Centre out;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (is(c.Pixel(x, y)))
            {
                out.n++;
                out.x += x;
                out.y += y;
            }
        }
    }
    if (out.n != 0)
    {
        out.x /= out.n;
        out.y /= out.n;
    }
    return out;
}

bool Yellow(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 120 && g > 100 && b < 40 && r - g < 60;
}

bool Cyan(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r < 60 && g > 80 && b > 100;
}

bool Red(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 90 && g < 40 && b < 40;
}

// ---- the bounce pad -------------------------------------------------------

const char* const kBounceEnv = "DEMODISC_BOUNCE_CHILD";
constexpr int kBounceDropAt = 40;
constexpr int kBounceEndAt = 240;
constexpr int kLedgeShotAfter = 40; // updates after the landing
// The pad at (-3, 0, -9.5), the ledge x -4..-2, y 0..2.5, z -7.5..-3.5.
const xVec3 kBounceDrop{-3.0f, 2.0f, -9.5f};
const xVec3 kBounceViewFrom{5.0f, 5.0f, -6.5f};
constexpr f32 kLedgeTop = 2.5f;
constexpr f32 kLedgeEast = -2.0f;
int bUpdates = 0;
int bSceneInits = 0;
int bShots = 0;
int bLandedAt = -1;
bool bThrown = false;
s32 bLastAction = -2;
const xAnimState* bLastState = nullptr;
const xAnimState* bLastBoardState = nullptr;

void BounceHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, bSceneInits, bUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("PP01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(&kBounceViewFrom, -0.5f * xPI);
    zPlayer* player = DemoPlayer();
    zSpringboard* pad = zSpringboard::From(zSceneFindObject(xStrHash("PP01 BOUNCE PAD")));
    if (player == nullptr || pad == nullptr || player->frame == nullptr)
    {
        return;
    }
    if (bUpdates == 1)
    {
        Pad("btn= stick=0,0");
    }
    if (bUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (bUpdates == kBounceDropAt)
    {
        player->LoadCheckPointB(kBounceDrop, 0.0f);
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimState* state = DemoPlayerAnimState(player);
    const xAnimState* boardState =
        pad->model != nullptr && pad->model->Anim != nullptr && pad->model->Anim->Single != nullptr
            ? pad->model->Anim->Single->State
            : nullptr;
    const xVec3 p = player->frame->mat.pos;
    if (action != bLastAction || state != bLastState || boardState != bLastBoardState)
    {
        std::printf("bounce %d %d %s board %s at %.3f %.3f %.3f\n", bUpdates, action,
                    state != nullptr ? state->Name : "-", boardState != nullptr ? boardState->Name : "-", double(p.x),
                    double(p.y), double(p.z));
        bLastAction = action;
        bLastState = state;
        bLastBoardState = boardState;
    }
    // The ledge's top edge on the camera's side (the camera looks along
    // -x, so its row is the same wherever the figure stands).
    const xVec3 edge{kLedgeEast, kLedgeTop, p.z};
    if (!bThrown && action == s32(ePlayerAction_BoardLaunch))
    {
        // Just off the pad as the throw begins.
        bThrown = true;
        std::printf("shot %d thrown at %.3f %.3f %.3f edge row %.4f\n", bShots++, double(p.x), double(p.y), double(p.z),
                    DemoScreenRow(edge));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    // Landed: thrown, then standing again on something above the floor.
    if (bThrown && bLandedAt < 0 && action != s32(ePlayerAction_BoardLaunch) && player->frame->vel.y == 0.0f &&
        p.y > 1.0f)
    {
        bLandedAt = bUpdates;
    }
    if (bLandedAt > 0 && bUpdates == bLandedAt + kLedgeShotAfter)
    {
        std::printf("shot %d on the ledge at %.3f %.3f %.3f edge row %.4f\n", bShots++, double(p.x), double(p.y),
                    double(p.z), DemoScreenRow(edge));
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (bUpdates == kBounceEndAt)
    {
        std::printf("bounce end at %.3f %.3f %.3f\n", double(p.x), double(p.y), double(p.z));
    }
    // Drawn only for the dumps: from the drop onto the pad until the throw
    // begins, and before the shot on the ledge.
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || (bUpdates >= kBounceDropAt - kDrawLead && !bThrown) ||
             DrawDue(bUpdates, bLandedAt >= 0 ? bLandedAt + kLedgeShotAfter : -1));
    std::fflush(stdout);
}

// ---- walking onto the bounce pad ------------------------------------------

const char* const kWalkEnv = "DEMODISC_BOUNCE_WALK_CHILD";
constexpr int kWalkPlaceAt = 40;
constexpr int kWalkGoAt = 50;
constexpr int kWalkFirstJumpAt = 170;
constexpr int kWalkBackAt = 260;
constexpr int kWalkSecondJumpAt = 400;
constexpr int kWalkEndAt = 520;
constexpr int kJumpHeld = 4;
// East of the pad on its line, facing west (-x).
const xVec3 kWalkStart{-0.5f, 0.0f, -9.5f};
// Beyond the pad (x -3.5..-2.5) on the way west; on it on the way back.
constexpr f32 kWalkPastX = -6.0f;
constexpr f32 kWalkOnPadX = -3.3f;
int wUpdates = 0;
int wSceneInits = 0;
int wStopped = 0; // 1 past the pad, 2 on it
f32 wPeak[2] = {-1.0f, -1.0f};
s32 wLastAction = -2;
const xAnimState* wLastState = nullptr;

void WalkHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, wSceneInits, wUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("PP01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(&kBounceViewFrom, -0.5f * xPI);
    zPlayer* player = DemoPlayer();
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    if (wUpdates == 1)
    {
        Pad("btn= stick=0,0");
    }
    if (wUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (wUpdates == kWalkPlaceAt)
    {
        player->LoadCheckPointB(kWalkStart, -0.5f * xPI);
    }
    const xVec3 p = player->frame->mat.pos;
    // The view looks west: the stick forward walks west, back walks east.
    if (wUpdates == kWalkGoAt)
    {
        Pad("btn= stick=0,60");
    }
    if (wStopped == 0 && wUpdates > kWalkGoAt && p.x < kWalkPastX)
    {
        Pad("btn= stick=0,0");
        wStopped = 1;
        std::printf("walk %d stopped past the pad at %.3f %.3f %.3f\n", wUpdates, double(p.x), double(p.y),
                    double(p.z));
    }
    if (wUpdates == kWalkBackAt)
    {
        Pad("btn= stick=0,-60");
    }
    if (wStopped == 1 && wUpdates > kWalkBackAt && p.x > kWalkOnPadX)
    {
        Pad("btn= stick=0,0");
        wStopped = 2;
    }
    for (int jump : {kWalkFirstJumpAt, kWalkSecondJumpAt})
    {
        if (wUpdates == jump)
        {
            std::printf("walk %d jumps from %.3f %.3f %.3f\n", wUpdates, double(p.x), double(p.y), double(p.z));
            Pad("btn=A stick=0,0");
        }
        if (wUpdates == jump + kJumpHeld)
        {
            Pad("btn= stick=0,0");
        }
    }
    if (wUpdates > kWalkFirstJumpAt && wUpdates < kWalkBackAt)
    {
        wPeak[0] = std::max(wPeak[0], p.y);
    }
    if (wUpdates > kWalkSecondJumpAt)
    {
        wPeak[1] = std::max(wPeak[1], p.y);
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xAnimState* state = DemoPlayerAnimState(player);
    if (action != wLastAction || state != wLastState)
    {
        std::printf("walk %d %d %s at %.3f %.3f %.3f\n", wUpdates, action, state != nullptr ? state->Name : "-",
                    double(p.x), double(p.y), double(p.z));
        wLastAction = action;
        wLastState = state;
    }
    if (wUpdates == kWalkEndAt)
    {
        std::printf("walk peaks %.3f %.3f end at %.3f %.3f %.3f\n", double(wPeak[0]), double(wPeak[1]), double(p.x),
                    double(p.y), double(p.z));
    }
    std::fflush(stdout);
}

bool Purple(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 50 && b > 70 && g < r / 2 && g < b / 2;
}
} // namespace

TEST(DemoDiscPushChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "PP01.INI", kEndAt + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscPush, TheFigurePushesABlockTwoCellsPullsItBackOneAndItsSlamKnocksAnotherOneCell)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscpush");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscPushChild.*");
    const size_t first = out.find("trace ");
    const std::string shown = first != std::string::npos ? out.substr(first, 8000) : out.substr(0, 6000);
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            for (const char* mark :
                 {"trace ", "pushed ", "pulled ", "let go ", "shot ", "knock", "grapple ", "lantern "})
            {
                if (line.rfind(mark, 0) == 0)
                {
                    std::printf("child: %s\n", line.c_str());
                }
            }
        }
    }

    double x = 0, z = 0;
    ASSERT_TRUE(Stop(out, "pushed to", x, z)) << shown;
    EXPECT_EQ(x, 0.0) << shown;
    EXPECT_EQ(z, 2.0) << shown;
    ASSERT_TRUE(Stop(out, "pulled to", x, z)) << shown;
    EXPECT_EQ(x, 0.0) << shown;
    EXPECT_EQ(z, 1.0) << shown;
    ASSERT_TRUE(Stop(out, "let go at", x, z)) << shown;
    EXPECT_EQ(z, 1.0) << shown;

    // The slam beside the blue block knocks it one cell away from the
    // figure, exactly onto the next grid line.
    EXPECT_NE(out.find("knock starts at update"), std::string::npos) << shown;
    ASSERT_TRUE(Stop(out, "knocked to", x, z)) << shown;
    EXPECT_EQ(x, 7.0) << shown;
    EXPECT_EQ(z, 0.0) << shown;

    // The grapple on the posts gives a point at each post, on.
    EXPECT_NE(out.find("grapple points 2 at -5.000 0.000 3.000 offset 3.000 on 1 at -5.000 0.000 6.000 offset "
                       "3.000 on 1"),
              std::string::npos)
        << shown;

    // The lantern hangs tilted off the vertical while the beam carries it,
    // and its yellow pixels swing against the beam's between the shots.
    double ux = 0, uy = 0, uz = 0;
    const size_t l0 = out.find("shot 0 lantern up ");
    ASSERT_NE(l0, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + l0, "shot 0 lantern up %lf %lf %lf", &ux, &uy, &uz), 3);
    EXPECT_LT(uy, 0.9999) << "tilted by the beam's motion";
    double offset[2] = {};
    for (size_t i = 0; i < 2; i++)
    {
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(i))) << shown;
        const Centre lantern = Find(c, Yellow);
        const Centre beam = Find(c, Cyan);
        std::printf("lantern %u at %.1f,%.1f beam %u at %.1f,%.1f\n", lantern.n, lantern.x, lantern.y, beam.n, beam.x,
                    beam.y);
        ASSERT_GT(lantern.n, 30u);
        ASSERT_GT(beam.n, 30u);
        offset[i] = lantern.x - beam.x;
    }
    EXPECT_GT(std::fabs(offset[1] - offset[0]), 1.5);

    // The red block shows where the child projected its middle.
    double column = 0, row = 0;
    const size_t at = out.find("shot 2 block at column ");
    ASSERT_NE(at, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "shot 2 block at column %lf row %lf", &column, &row), 2);
    DemoCapture shot;
    ASSERT_TRUE(shot.Load(disc / DemoDumpName(2))) << shown;
    u32 n = 0;
    double sx = 0, sy = 0;
    for (u32 y = 0; y < shot.height; y++)
    {
        for (u32 px = 0; px < shot.width; px++)
        {
            if (Red(shot.Pixel(px, y)))
            {
                n++;
                sx += px;
                sy += y;
            }
        }
    }
    std::printf("red %u at %.1f,%.1f; block projected at %.3f %.3f\n", n, n ? sx / n : -1, n ? sy / n : -1, column,
                row);
    ASSERT_GT(n, 300u);
    EXPECT_NEAR(sx / n / shot.width, column, 0.05);
    EXPECT_NEAR(sy / n / shot.height, row, 0.08);
    if (!testing::Test::HasFailure() && !std::getenv("PUSH_KEEP"))
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}

TEST(DemoDiscBounceChild, Run)
{
    CHILD_RUN_FOLDER(folder, kBounceEnv);
    ProgramDiscPlayIni(folder, "PP01.INI", kBounceEndAt + 200, BounceHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscPush, TheBouncePadThrowsTheFigureOntoTheLedge)
{
    SKIP_UNLESS_PARENT_RUN(kBounceEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscbounce");
    const std::string out = RunTestChild(kBounceEnv, disc.string(), "DemoDiscBounceChild.*");
    const size_t first = out.find("bounce ");
    const std::string shown = first != std::string::npos ? out.substr(first, 8000) : out.substr(0, 6000);
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("bounce ", 0) == 0 || line.rfind("shot ", 0) == 0)
            {
                std::printf("child: %s\n", line.c_str());
            }
        }
    }
    // The board went through its launch and the figure through the throw.
    EXPECT_NE(out.find("board SpringboardLaunch01"), std::string::npos) << shown;
    EXPECT_NE(out.find(" SpringboardFly01 "), std::string::npos) << shown;

    double x = 0, y = 0, z = 0, edge[2] = {};
    const size_t s0 = out.find("shot 0 thrown at ");
    ASSERT_NE(s0, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + s0, "shot 0 thrown at %lf %lf %lf edge row %lf", &x, &y, &z, &edge[0]), 4);
    const size_t s1 = out.find("shot 1 on the ledge at ");
    ASSERT_NE(s1, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + s1, "shot 1 on the ledge at %lf %lf %lf edge row %lf", &x, &y, &z, &edge[1]),
              4);
    // Standing on the ledge's top, well inside it.
    EXPECT_NEAR(y, 2.5, 0.1) << shown;
    EXPECT_GT(x, -4.0) << shown;
    EXPECT_LT(x, -2.0) << shown;
    EXPECT_GT(z, -7.5) << shown;
    EXPECT_LT(z, -3.5) << shown;

    // As the pad throws it the figure's lowest row is below the ledge's top
    // edge, after the throw above it; the ledge shows beneath it.
    for (size_t i = 0; i < 2; i++)
    {
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(i))) << shown;
        const DemoFigureBox fig(c);
        const Centre ledge = Find(c, Purple);
        const double edgeRow = edge[i] * c.height;
        std::printf("shot %zu: figure %u rows %d..%d, ledge %u at %.1f,%.1f, top edge row %.1f\n", i, fig.count,
                    fig.top, fig.bottom, ledge.n, ledge.x, ledge.y, edgeRow);
        ASSERT_GT(fig.count, 100u) << i;
        ASSERT_GT(ledge.n, 1000u) << i;
        if (i == 0)
        {
            EXPECT_GT(fig.bottom, edgeRow + 10) << "leaving the pad, below the ledge's top";
        }
        else
        {
            EXPECT_LT(fig.bottom, edgeRow) << "on the ledge, above its top edge";
            EXPECT_GT(ledge.y, edgeRow) << "the ledge's face below its top edge";
        }
    }
    if (!testing::Test::HasFailure() && !std::getenv("PUSH_KEEP"))
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}

TEST(DemoDiscBounceWalkChild, Run)
{
    CHILD_RUN_FOLDER(folder, kWalkEnv);
    ProgramDiscPlayIni(folder, "PP01.INI", kWalkEndAt + 200, WalkHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscPush, AFigureThatWalkedAcrossThePadJumpsPlainlyBeyondItAndIsThrownFromOnIt)
{
    SKIP_UNLESS_PARENT_RUN(kWalkEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscbouncewalk");
    const std::string out = RunTestChild(kWalkEnv, disc.string(), "DemoDiscBounceWalkChild.*");
    const size_t first = out.find("walk ");
    const std::string shown = first != std::string::npos ? out.substr(first, 8000) : out.substr(0, 6000);
    std::vector<std::string> lines;
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("walk ", 0) == 0)
            {
                std::printf("child: %s\n", line.c_str());
                lines.push_back(line);
            }
        }
    }
    // The figure crossed the pad (its top 0.1 above the floor) on the way
    // west and stood on the floor beyond it.
    double x = 0, y = 0, z = 0;
    const size_t past = out.find("stopped past the pad at ");
    ASSERT_NE(past, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + past, "stopped past the pad at %lf %lf %lf", &x, &y, &z), 3);
    EXPECT_LT(x, -3.5) << shown;
    // The board launch (action 21) only after the second jump, the one
    // from the pad.
    int firstLaunch = -1;
    for (const std::string& l : lines)
    {
        int u = 0, action = 0;
        if (std::sscanf(l.c_str(), "walk %d %d ", &u, &action) == 2 && action == s32(ePlayerAction_BoardLaunch))
        {
            firstLaunch = u;
            break;
        }
    }
    EXPECT_GT(firstLaunch, kWalkSecondJumpAt) << shown;
    double peak0 = 0, peak1 = 0;
    const size_t end = out.find("walk peaks ");
    ASSERT_NE(end, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + end, "walk peaks %lf %lf end at %lf %lf %lf", &peak0, &peak1, &x, &y, &z), 5);
    // A plain jump beyond the pad; the pad's throw (4.5 high) onto the
    // ledge (2.5 high, z -7.5..-3.5) from on it.
    EXPECT_LT(peak0, 4.0) << shown;
    EXPECT_GT(peak1, 5.0) << shown;
    EXPECT_NEAR(y, 2.5, 0.01) << shown;
    EXPECT_GT(z, -7.5) << shown;
    if (!testing::Test::HasFailure() && !std::getenv("PUSH_KEEP"))
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}
