// The whole program boots NG01 (-ini=NG01.INI) in a child process on a
// fresh disc and looks at its springboard NPC (a magenta figure patrolling
// beside a ledge) from a still view. The figure stands near it, so that it
// stops, readies itself and waits; then the figure is dropped onto its top
// from 2 units up. Only a figure in the air bounces, and a standing figure
// counts as falling after 0.2 s: a 2-unit drop lasts about 0.28 s, well past
// that (a 1-unit drop lasts just 0.2 s). The landing throws him straight up:
// the springboard bounces, and his lowest pixel row rises above the
// springboard's top.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xBound.h"
#include "xMat.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCompStateMachine.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_SPRINGBOARDNPC_CHILD";

constexpr int kPadAt = 20;
constexpr int kEnd = 520;
const xVec3 kViewFrom{-10.0f, 2.5f, -4.0f};
constexpr f32 kDropHeight = 2.0f;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sDroppedAt = 0;
bool sLanded = false;
f32 sTop = 0.0f;

zNPCBase* Board()
{
    xBase* b = zSceneFindObject(xStrHash("NG01 SPRINGBOARD"));
    return b && b->baseType == eBaseTypeNPC ? static_cast<zNPCBase*>(b) : nullptr;
}

s32 BoardState(zNPCBase* npc)
{
    auto* logic = npc ? static_cast<zCompStateMachine*>(npc->GetLogicComponent()) : nullptr;
    return logic ? logic->GetCurrentStateEnum() : -1;
}

// The world point of the top of the springboard's box, over its middle.
bool BoardTop(zNPCBase* npc, xVec3& top)
{
    const zICompNPCEntity* e = npc ? npc->GetEntityComponent() : nullptr;
    if (!e || e->bound.type != k_XBOUNDTYPE_OBB || !e->bound.mat)
    {
        return false;
    }
    const xBox& b = e->bound.box.box;
    const xVec3 mid{0.5f * (b.upper.x + b.lower.x), b.upper.y, 0.5f * (b.upper.z + b.lower.z)};
    xMat4x3ToWorld(&top, e->bound.mat, &mid);
    return true;
}

void BoardHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NG01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    zPlayer* p = DemoPlayer();
    zNPCBase* npc = Board();
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (!p || !p->frame || !ent || !ent->GetFrame())
    {
        return;
    }
    const s32 state = BoardState(npc);
    const xVec3 at = ent->GetPosition();
    if (sUpdates % 10 == 0 || sDroppedAt)
    {
        std::printf("update %d: board state %d at %.2f %.2f %.2f, player %.3f %.3f %.3f vy %.3f\n", sUpdates, state,
                    at.x, at.y, at.z, p->frame->mat.pos.x, p->frame->mat.pos.y, p->frame->mat.pos.z, p->frame->vel.y);
    }
    // Only the capture of the bounce is drawn: from the drop (a fall of
    // some 17 updates before the landing) until it is taken.
    DemoDraw(sDroppedAt != 0 && sShots == 0);
    if (!sDroppedAt)
    {
        // Near it, beside its path: it stops and waits.
        p->LoadCheckPointB(xVec3{at.x + 4.0f, 0.0f, at.z - 3.0f}, 0.0f);
        xVec3 top;
        if (sUpdates > 40 && state == 2 && BoardTop(npc, top))
        {
            sTop = top.y;
            sDroppedAt = sUpdates;
            p->LoadCheckPointB(xVec3{top.x, top.y + kDropHeight, top.z}, 0.0f);
            std::printf("dropped at update %d over the top at %.3f\n", sUpdates, top.y);
        }
    }
    else if (!sLanded && state == 4)
    {
        sLanded = true;
        std::printf("the board bounces at update %d\n", sUpdates);
    }
    else if (sLanded && sShots == 0 && p->frame->mat.pos.y > sTop + 1.5f)
    {
        xVec3 top;
        BoardTop(npc, top);
        std::printf("top row %.4f\n", DemoScreenRow(top));
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sDroppedAt && sUpdates > sDroppedAt + 240)
    {
        std::printf("the run is over\n");
    }
    std::fflush(stdout);
}

bool Orange(int r, int g, int b)
{
    return r > 150 && g > 60 && g < 170 && b < 60;
}
bool Magenta(int r, int g, int b)
{
    return r > 170 && b > 150 && g < 60;
}
} // namespace

TEST(DemoDiscSpringBoardNPCChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "NG01.INI", kEnd + 200, BoardHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSpringBoardNPC, ALandingOnItsTopThrowsTheFigureAboveIt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is driven from the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscspringboardnpc");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscSpringBoardNPCChild.*");
    const std::string shown = out.size() > 8000 ? out.substr(out.size() - 8000) : out;
    ASSERT_NE(out.find("dropped at update"), std::string::npos) << shown;
    ASSERT_NE(out.find("the board bounces at update"), std::string::npos) << shown;
    ASSERT_NE(out.find("capture 0 at update"), std::string::npos) << shown;

    DemoCapture shot;
    ASSERT_TRUE(shot.Load(disc / DemoDumpName(0))) << shown;
    const size_t at = out.find("top row ");
    const double topRow = std::atof(out.c_str() + at + 8) * shot.height;
    int lowest = -1;
    u32 orange = 0, magenta = 0;
    for (u32 y = 0; y < shot.height; y++)
    {
        for (u32 x = 0; x < shot.width; x++)
        {
            const unsigned px = shot.Pixel(x, y);
            const int r = int(px >> 16), g = int(px >> 8 & 0xFF), b = int(px & 0xFF);
            if (Orange(r, g, b))
            {
                orange++;
                lowest = std::max(lowest, int(y));
            }
            if (Magenta(r, g, b))
            {
                magenta++;
            }
        }
    }
    std::printf("figure %u pixels, lowest row %d; springboard %u pixels, top row %.1f\n", orange, lowest, magenta,
                topRow);
    EXPECT_GT(orange, 50u);
    EXPECT_GT(magenta, 50u);
    EXPECT_GT(topRow, 0.0);
    EXPECT_LT(lowest, topRow);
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
