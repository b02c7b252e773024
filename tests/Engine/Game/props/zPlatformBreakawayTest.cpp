// Breakaway platforms: the warning, the collapse with its break notice, the
// rest and the re-forming by their timers; no tremble without a warning
// time; stepping off before it trembles; a landing or a disabled platform
// ending the collapse early.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xAnim.h"
#include "xBase.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zCommonPlayer.h"
#include "zCounter.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zPlatformBreakaway.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kModel = 0x53000001;
constexpr u32 kBroke = 0x53000010;
constexpr u32 kWarns = 0x53000100;     // warning 1 s, rest 2 s, solid for 0.5 s of the collapse
constexpr u32 kAtOnce = 0x53000101;    // no warning time
constexpr u32 kSneakSafe = 0x53000102; // a sneaking figure does not set it off

u32 F(f32 v)
{
    return std::bit_cast<u32>(v);
}

std::vector<u8> BreakawayAsset(u32 id, f32 warning, f32 rest, f32 collisionOff, u8 links, u32 breakflags = 0)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypePlatform, links);
    U8(out, 0x01);
    U8(out, ePlatformTypeBreakaway);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    U8(out, ePlatformTypeBreakaway);
    U8(out, 0);
    U16(out, k_PLATFORM_SOLID);
    const u32 words[14] = {F(warning), F(rest), breakflags, F(collisionOff)};
    for (u32 w : words)
    {
        U32(out, w);
    }
    U8(out, k_XENTMOTIONTYPE_NONE);
    U8(out, 0);
    U16(out, k_XENTMOTION_STOPPED);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    if (links)
    {
        LinkBE(out, UNUSED_eEventBreak, eEventIncrement, kBroke);
    }
    return out;
}

std::vector<u8> CounterAsset(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 0);
    U16(out, 0);
    return out;
}

struct BreakawayTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("BA01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kBroke, "CNTR", CounterAsset(kBroke), ""},
                   {kWarns, "PLAT", BreakawayAsset(kWarns, 1.0f, 2.0f, 0.5f, 1), ""},
                   {kAtOnce, "PLAT", BreakawayAsset(kAtOnce, 0.0f, 0.5f, 0.0f, 0), ""},
                   {kSneakSafe, "PLAT", BreakawayAsset(kSneakSafe, 1.0f, 2.0f, 0.5f, 0, 0x1), ""}},
                  {xFourCC("MODL"), xFourCC("CNTR"), xFourCC("PLAT")});
        typeTable[0].readXForm = FixtureModelRead;
        const std::string printed = CapturePrinted([] {
            zSceneInit(xFourCC("BA01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
    }
    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
    static zPlatform* Plat(u32 id)
    {
        return static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(zSceneFindObject(id))));
    }
    static void Frames(zPlatform* p, s32 n, f32 dt = 0.125f)
    {
        PrintCapture capture;
        capture.Begin();
        for (s32 i = 0; i < n; i++)
        {
            zPlatformBreakaway_Update(p, globals.sceneCur, dt);
        }
    }
    static s32 Count(u32 id) { return static_cast<_xCounter*>(zSceneFindObject(id))->count; }
};
} // namespace

TEST_F(BreakawayTest, WithoutAnimationsTheTimersAloneCarryTheCollapseTheRestAndTheReforming)
{
    zPlatform* p = Plat(kWarns);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->state, eBreakawayIntact);
    EXPECT_FLOAT_EQ(p->tmr, 1.0f); // the warning time, from the reset
    zPlatform_Mount(p);
    EXPECT_EQ(p->state, eBreakawayWarning);
    EXPECT_NE(p->ffx, nullptr); // trembling
    Frames(p, 7);
    EXPECT_EQ(p->state, eBreakawayWarning);
    EXPECT_EQ(Count(kBroke), 0);
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayCollapsing);
    EXPECT_EQ(Count(kBroke), 1);
    EXPECT_FLOAT_EQ(p->tmr, 0.0f); // no table: the collapse step ends at once
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayCollapsed);
    EXPECT_FLOAT_EQ(p->tmr, 2.0f);
    Frames(p, 3);
    EXPECT_EQ(p->chkby, XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR); // solid up to 0.5 s into the collapse
    Frames(p, 1);
    EXPECT_EQ(p->chkby, 0);
    Frames(p, 11);
    EXPECT_EQ(p->state, eBreakawayCollapsed);
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayReforming);
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayIntact);
    EXPECT_EQ(p->chkby, XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR);
    EXPECT_FLOAT_EQ(p->elapsedTime, 0.0f);
    EXPECT_FLOAT_EQ(p->tmr, 0.0f); // only a reset brings the warning time back
    EXPECT_EQ(Count(kBroke), 1);
}

TEST_F(BreakawayTest, WithoutAWarningTimeItCollapsesTheFrameAfterItIsLeftWithoutTrembling)
{
    zPlatform* p = Plat(kAtOnce);
    zEntEvent(p, eEventMount);
    EXPECT_EQ(p->state, eBreakawayOccupied);
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayWarning);
    EXPECT_EQ(p->ffx, nullptr);
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayCollapsing);
}

TEST_F(BreakawayTest, SteppingOffWhileOnlyOccupiedLeavesItWholeButNotOnceItTrembles)
{
    zPlatform* p = Plat(kWarns);
    zEntEvent(p, eEventMount);
    zPlatform_Dismount(p);
    Frames(p, 30);
    EXPECT_EQ(p->state, eBreakawayIntact);
    zEntEvent(p, eEventMount);
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayWarning);
    zPlatform_Dismount(p);
    Frames(p, 8);
    EXPECT_EQ(p->state, eBreakawayCollapsing);
}

TEST_F(BreakawayTest, ALandingStopsTheFallAndADisabledPlatformIsResetAtTheEnd)
{
    zPlatform* p = Plat(kWarns);
    ASSERT_NE(p->collis, nullptr);
    zPlatform_Mount(p);
    Frames(p, 8);
    ASSERT_EQ(p->state, eBreakawayCollapsing);
    p->tmr = 1.0f; // as if a collapse animation ran
    p->pflags |= k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY;
    p->collis->colls[0].flags = 0x1;
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayCollapsed);
    EXPECT_EQ(p->pflags & (k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY), 0);
    p->collis->colls[0].flags = 0;

    zPlatform* q = Plat(kAtOnce);
    zPlatform_Mount(q);
    Frames(q, 1);
    ASSERT_EQ(q->state, eBreakawayCollapsing);
    xBaseDisable(q);
    Frames(q, 1);
    EXPECT_EQ(q->state, eBreakawayIntact);
    EXPECT_TRUE(xBaseIsEnabled(q)); // the reset enables it again

    // Another kind of platform is refused.
    q->subType = ePlatformTypeFM;
    Frames(q, 1);
    q->subType = ePlatformTypeBreakaway;
}

TEST_F(BreakawayTest, ACollapseLastingPastTwentyFiveSecondsOfItsRestReformsAnyway)
{
    zPlatform* p = Plat(kWarns);
    zPlatform_Mount(p);
    Frames(p, 8);
    ASSERT_EQ(p->state, eBreakawayCollapsing);
    // As if a long collapse animation ran against a long rest: 30 s of rest
    // less the 5 s still to play is past the 25 s the collapse may last.
    p->plat_asset->ba.collapseIdleTime = 30.0f;
    p->tmr = 5.125f;
    p->pflags |= k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY;
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayReforming);
    EXPECT_EQ(p->pflags & (k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY), 0);
    p->plat_asset->ba.collapseIdleTime = 2.0f;
}

namespace
{
// With an animation table the collapse, the rest and the re-forming each
// play their state and the timers follow the animations; a broken model
// stands in for the intact one from the collapse until a reset.
TEST_F(BreakawayTest, AnAnimationTablePlaysEachStepAndTheBrokenModelStandsInUntilAReset)
{
    zPlatform* p = Plat(kWarns);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->model, nullptr);
    xModelInstance* intact = p->model;
    ASSERT_EQ(p->am, intact);

    xAnimTable* table = xAnimTableNew("", 0);
    ASSERT_NE(table, nullptr);
    const std::pair<const char*, f32> states[] = {{"loop2", 0.5f}, {"loop3", 0.25f}, {"loop4", 0.75f}, {"idle", 1.0f}};
    for (const auto& [name, duration] : states)
    {
        ASSERT_NE(xAnimTableNewState(table, name, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                                     xAnimDefaultBeforeEnter, nullptr, nullptr),
                  nullptr);
        xAnimFile* file = xAnimFileNew(nullptr, "", 0, nullptr);
        ASSERT_NE(file, nullptr);
        file->Duration = duration;
        xAnimTableAddFile(table, file, name);
    }
    static xMemPool pool;
    pool = {};
    xAnimPoolInit(&pool, 2, 1, 1, 4);
    intact->Anim = xAnimPoolAlloc(&pool, p, table, intact);
    ASSERT_NE(intact->Anim, nullptr);
    p->atbl = table;

    xModelInstance* broken = xModelInstanceAlloc(intact->Data, nullptr, 0, 0, nullptr);
    ASSERT_NE(broken, nullptr);
    broken->Anim = xAnimPoolAlloc(&pool, p, table, broken);
    ASSERT_NE(broken->Anim, nullptr);
    p->bm = broken;
    intact->Mat->pos = {3, 4, 5};
    auto playing = [&] {
        const xAnimSingle* single = p->model->Anim->Single;
        return std::string(single->State ? single->State->Name : "(none)");
    };

    zPlatform_Mount(p);
    Frames(p, 8); // the 1 s warning
    ASSERT_EQ(p->state, eBreakawayCollapsing);
    EXPECT_EQ(p->model, broken);
    EXPECT_EQ(p->collModel, broken);
    EXPECT_EQ(p->bound.mat, broken->Mat);
    EXPECT_FLOAT_EQ(broken->Mat->pos.y, 4.0f); // taken over where the intact one stood
    EXPECT_EQ(playing(), "loop2");
    EXPECT_FLOAT_EQ(p->tmr, 0.5f);

    Frames(p, 3);
    EXPECT_EQ(p->state, eBreakawayCollapsing);
    Frames(p, 1); // the collapse animation is over: the rest
    EXPECT_EQ(p->state, eBreakawayCollapsed);
    EXPECT_EQ(playing(), "loop3");
    EXPECT_FLOAT_EQ(p->tmr, 2.0f); // the rest keeps its own time

    Frames(p, 16);
    EXPECT_EQ(p->state, eBreakawayReforming);
    EXPECT_EQ(playing(), "loop4");
    EXPECT_FLOAT_EQ(p->tmr, 0.75f);
    Frames(p, 5);
    EXPECT_EQ(p->state, eBreakawayReforming);
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayIntact);
    EXPECT_EQ(playing(), "idle");
    EXPECT_EQ(p->model, broken); // still the broken one until a reset

    CapturePrinted([&] { zPlatform_Reset(p, globals.sceneCur); });
    EXPECT_EQ(p->model, intact);
    EXPECT_EQ(p->collModel, nullptr);
    EXPECT_EQ(p->state, eBreakawayIntact);
    EXPECT_FLOAT_EQ(p->tmr, 1.0f);
}
} // namespace

TEST_F(BreakawayTest, ASneakingFigureCrossesASneakSafeOneWhileARunningOneSetsItOff)
{
    // Player 0 with an animation state whose movement kind the test sets.
    xAnimState state{};
    xAnimSingle single{};
    xAnimPlay play{};
    xModelInstance inst{};
    single.State = &state;
    play.Single = &single;
    inst.Anim = &play;
    zCommonPlayer figure{};
    figure.model = &inst;
    const auto saved = globals.players;
    globals.players.numPlayers = 0;
    globals.players.PushBack(&figure);

    zPlatform* p = Plat(kSneakSafe);
    ASSERT_NE(p, nullptr);
    state.UserFlags = 2; // walking
    zPlatform_Mount(p);
    EXPECT_EQ(p->state, eBreakawayOccupied);
    Frames(p, 16); // twice the warning time: still whole under the walk
    EXPECT_EQ(p->state, eBreakawayOccupied);
    state.UserFlags = 3; // running on it
    Frames(p, 1);
    EXPECT_EQ(p->state, eBreakawayWarning);

    // A platform without the flag trembles under a sneaking figure too.
    state.UserFlags = 2;
    zPlatform* q = Plat(kWarns);
    zPlatform_Mount(q);
    EXPECT_EQ(q->state, eBreakawayWarning);

    figure.model = nullptr;
    globals.players = saved;
}
