// Groups, timers, checkpoints, tasks and missions created by a scene from a
// package: their big-endian assets are turned by their layouts, the type
// tables build them, scene set-up resolves them and the scene's update and
// reset drive them.

#include "LogicScenePackage.h"
#include "../entity/MovePointFixture.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xGroup.h"
#include "zCheckpoint.h"
#include "zCounter.h"
#include "zDispatcher.h"
#include "zEvent.h"
#include "zMission.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kTrig2 = 0x2002;
constexpr u32 kTrig3 = 0x2003;
constexpr u32 kRestartTimer = 0x2010;
constexpr u32 kPauseGroup = 0x2020;
constexpr u32 kMixedGroup = 0x2021;
constexpr u32 kCp[3] = {0x2031, 0x2032, 0x2033};
constexpr u32 kPtr1a = 0x2041;
constexpr u32 kPtr1b = 0x2042;
constexpr u32 kPtr2a = 0x2043;
constexpr u32 kPtr3a = 0x2044;
constexpr u32 kPtr3b = 0x2045;
constexpr u32 kTask = 0x2051;
constexpr u32 kMission = 0x2052;

const u32 kPause7 = xStrHash("PAUSE_TIMER7");
const u32 kPause42 = xStrHash("PAUSE_TIMER42");
const u32 kPauseNone = xStrHash("PAUSE_TIMER");

std::vector<u8> Counter(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 5);
    U16(out, 0);
    return out;
}

// Item ids, then one link of the group's own.
std::vector<u8> Group(u32 id, std::vector<u32> items, u16 flags = 0)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeGroup, 1);
    U16(out, (u16)items.size());
    U16(out, flags);
    for (u32 i : items)
    {
        U32(out, i);
    }
    LinkBE(out, eEventRun, eEventIncrement, kTrig2);
    return out;
}

std::vector<u8> Pointer(u32 id, f32 x, f32 y, f32 z, f32 yaw)
{
    std::vector<u8> out;
    DynHead(out, id, "pointer", 1, 0);
    F32(out, x);
    F32(out, y);
    F32(out, z);
    F32(out, yaw);
    F32(out, 0.0f);
    F32(out, 0.0f);
    return out;
}

std::vector<u8> Checkpoint(u32 id, u32 number, u32 trigger, u32 script, u32 ptrA, u32 ptrB)
{
    std::vector<u8> out;
    DynHead(out, id, "Checkpoint", 1, 0);
    U32(out, number);
    U32(out, trigger);
    U32(out, script);
    U32(out, 0xCA4);
    U32(out, ptrA);
    U32(out, ptrB);
    return out;
}

// A required task, available from the start, activating checkpoint 2.
std::vector<u8> Task()
{
    std::vector<u8> out;
    DynHead(out, kTask, "logic:Task", 2, 1);
    U32(out, kCp[1]);
    U8(out, 1);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U32(out, eTS_Available);
    for (s32 i = 0; i < 16; i++)
    {
        U32(out, 0);
    }
    LinkBE(out, eEventTaskWasCompleted, eEventIncrement, kTrig3);
    return out;
}

std::vector<u8> Mission()
{
    std::vector<u8> out;
    DynHead(out, kMission, "logic:Mission", 2, 0);
    for (s32 i = 0; i < 4; i++)
    {
        U32(out, 0);
    }
    U32(out, eMS_Unlocked);
    U8(out, 1);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U32(out, kTask);
    for (s32 i = 1; i < 16; i++)
    {
        U32(out, 0);
    }
    U32(out, 0x1234);
    return out;
}

// A player that stands where a checkpoint puts it.
struct PlacedPlayer : zPlayer
{
    xEntFrame placement = {};
    f32 yaw = 0.0f;
    s32 placed = 0;
    xVec3* boundAt = nullptr;

    // The player record starts zeroed, as the scene's players do.
    PlacedPlayer() : zPlayer() { frame = &placement; }
    void LoadCheckPointB(xVec3 position, f32 angle) override
    {
        placement.mat.pos = position;
        yaw = angle;
        placed++;
    }
    void BoundUpdate(xVec3* position) override { boundAt = position; }
};

struct LogicGroupsSceneTest : LogicScenePackageTest
{
    PlacedPlayer wix{};
    PlacedPlayer glacivo{};

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("LG03",
                  {{kTrig2, "CNTR", Counter(kTrig2), ""},
                   {kTrig3, "CNTR", Counter(kTrig3), ""},
                   {kRestartTimer, "TIMR", TimerAsset(kRestartTimer, 9.0f), ""},
                   {kPause7, "TIMR", TimerAsset(kPause7, 5.0f), "PAUSE_TIMER7"},
                   {kPause42, "TIMR", TimerAsset(kPause42, 5.0f), "PAUSE_TIMER42"},
                   {kPauseNone, "TIMR", TimerAsset(kPauseNone, 5.0f), "PAUSE_TIMER"},
                   {kPauseGroup, "GRUP", Group(kPauseGroup, {kPause7, kPause42, kPauseNone}), ""},
                   {kMixedGroup, "GRUP", Group(kMixedGroup, {kTrig2, kPtr1a}, k_XGROUP_RANDOM), ""},
                   {kPtr1a, "DYNA", Pointer(kPtr1a, 1.0f, 2.0f, 3.0f, 90.0f), ""},
                   {kPtr1b, "DYNA", Pointer(kPtr1b, -1.0f, 2.0f, 3.0f, 0.0f), ""},
                   {kPtr2a, "DYNA", Pointer(kPtr2a, 20.0f, 0.0f, 0.0f, 0.0f), ""},
                   {kPtr3a, "DYNA", Pointer(kPtr3a, 30.0f, 0.0f, 5.0f, 180.0f), ""},
                   {kPtr3b, "DYNA", Pointer(kPtr3b, 31.0f, 0.0f, 5.0f, 0.0f), ""},
                   {kCp[0], "DYNA", Checkpoint(kCp[0], 1, 0, 0, kPtr1a, kPtr1b), ""},
                   {kCp[1], "DYNA", Checkpoint(kCp[1], 2, kTrig2, 0, kPtr2a, 0), ""},
                   {kCp[2], "DYNA", Checkpoint(kCp[2], 3, kTrig3, kRestartTimer, kPtr3a, kPtr3b), ""},
                   {kTask, "DYNA", Task(), ""},
                   {kMission, "DYNA", Mission(), ""}},
                  {xFourCC("CNTR"), xFourCC("TIMR"), xFourCC("GRUP"), xFourCC("DYNA")});
        globals.players = {};
    }

    void TearDown() override
    {
        globals.players = {};
        gGameMode = eGameMode_Game;
        zCheckpoint::currentActive = 0;
        LogicScenePackageTest::TearDown();
    }

    template <class T>
    static T* Find(u32 id)
    {
        return static_cast<T*>(zSceneFindObject(id));
    }
};
} // namespace

TEST_F(LogicGroupsSceneTest, ObjectsFromThePackagePlayTogether)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string out = CapturePrinted([] { zSceneInit(xFourCC("LG03"), 0); });
    zScene* s = globals.sceneCur;
    ASSERT_NE(s, nullptr);
    // Pointer assets are no objects.
    EXPECT_EQ(s->num_base, 13);

    // Layouts: the assets arrive in host order.
    xTimer* pause7 = Find<xTimer>(kPause7);
    ASSERT_NE(pause7, nullptr);
    EXPECT_EQ(pause7->secondsLeft, 5.0f);
    xGroup* pauseGroup = Find<xGroup>(kPauseGroup);
    ASSERT_NE(pauseGroup, nullptr);
    EXPECT_EQ(xGroupGetCount(pauseGroup), 3u);
    EXPECT_EQ(xGroupGetItem(pauseGroup, 2), kPauseNone);
    ASSERT_EQ(pauseGroup->linkCount, 1);
    EXPECT_EQ(pauseGroup->link[0].dstAssetID, kTrig2);
    zCheckpoint* cp3 = Find<zCheckpoint>(kCp[2]);
    ASSERT_NE(cp3, nullptr);
    EXPECT_EQ(cp3->GetNumber(), 3u);
    ASSERT_NE(cp3->pointerWix, nullptr);
    EXPECT_EQ(cp3->pointerWix->loc.x, 30.0f);
    EXPECT_EQ(cp3->pointerWix->yaw, 180.0f);
    EXPECT_TRUE(cp3->pointerWix->valid());
    zTask* task = Find<zTask>(kTask);
    zMission* mission = Find<zMission>(kMission);
    ASSERT_NE(task, nullptr);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(task->asset->checkpointID, kCp[1]);
    EXPECT_EQ(mission->asset->task[0], kTask);
    EXPECT_EQ(mission->asset->externalLoadID, 0x1234u);
    // Scene init made checkpoint 1 the active one.
    EXPECT_EQ(zCheckpoint::currentActive, 1u);
    EXPECT_EQ(zCheckpoint::lastCheckpointNumber, 3u);

    globals.players.PushBack(&wix);
    globals.players.PushBack(&glacivo);
    out = CapturePrinted([] { zSceneSetup(); });
    // The group of a counter and a pointer asset resolves both and is
    // reported.
    EXPECT_NE(out.find("has both widgets and assets!"), std::string::npos) << out;
    xGroup* mixed = Find<xGroup>(kMixedGroup);
    EXPECT_EQ(xGroupGetItemPtr(mixed, 0), zSceneFindObject(kTrig2));
    EXPECT_EQ(xGroupGetItemPtr(mixed, 1), xSTFindAsset(kPtr1a));
    // Events never go to an item that is raw asset data (it has no object
    // head); the group's own link steps the counter once for each event.
    for (s32 i = 0; i < 10; i++)
    {
        zEntEvent(mixed, eEventRun);
    }
    EXPECT_EQ(Find<_xCounter>(kTrig2)->count, 15);
    Find<_xCounter>(kTrig2)->count = 5;
    // Set-up restarts the players at checkpoint 1.
    EXPECT_EQ(wix.placement.mat.pos.x, 1.0f);
    EXPECT_NEAR(wix.yaw, 1.5707963f, 1e-6f);
    EXPECT_EQ(wix.boundAt, &wix.placement.mat.pos);
    EXPECT_EQ(glacivo.placement.mat.pos.x, -1.0f);
    // The mission's task is not done yet.
    EXPECT_EQ(mission->missionStatus, eMS_Unlocked);

    // Entering checkpoint 3's trigger, then 2's, leaves 3 active; a reset
    // restarts there and runs its script.
    zEntEvent(Find<xBase>(kTrig3), eEventEnterAny);
    zEntEvent(Find<xBase>(kTrig2), eEventEnterAny);
    EXPECT_EQ(zCheckpoint::currentActive, 3u);
    zCheckpoint::SceneReset(s);
    EXPECT_EQ(wix.placement.mat.pos.x, 30.0f);
    EXPECT_NEAR(wix.yaw, 3.1415927f, 1e-6f);
    EXPECT_EQ(glacivo.placement.mat.pos.x, 31.0f);
    EXPECT_EQ(Find<xTimer>(kRestartTimer)->state, k_XTIMER_RUNNING);

    // Completing the task activates checkpoint 2 although 3 was active,
    // fires the task's link and completes the mission.
    zEntEvent(task, eEventTaskComplete);
    EXPECT_EQ(zCheckpoint::currentActive, 2u);
    EXPECT_EQ(Find<_xCounter>(kTrig3)->count, 6);
    EXPECT_EQ(mission->missionStatus, eMS_Completed);
    zCheckpoint::SceneReset(s);
    EXPECT_EQ(wix.placement.mat.pos.x, 20.0f);
    // Checkpoint 2 has no second pointer: the second player stays.
    EXPECT_EQ(glacivo.placement.mat.pos.x, 31.0f);

    // Running the pause timers through their group; while the game is
    // paused only PAUSE_TIMER7 counts down (the hash ignores case).
    zEntEvent(pauseGroup, eEventRun);
    EXPECT_EQ(Find<_xCounter>(kTrig2)->count, 6);
    gGameMode = eGameMode_Pause;
    CapturePrinted([] { zSceneUpdate(1.0f); });
    EXPECT_EQ(pause7->secondsLeft, 4.0f);
    EXPECT_EQ(Find<xTimer>(kPause42)->secondsLeft, 5.0f);
    EXPECT_EQ(Find<xTimer>(kPauseNone)->secondsLeft, 5.0f);
    gGameMode = eGameMode_Game;
    CapturePrinted([] { zSceneUpdate(1.0f); });
    EXPECT_EQ(pause7->secondsLeft, 3.0f);
    EXPECT_EQ(Find<xTimer>(kPause42)->secondsLeft, 4.0f);

    CapturePrinted([] { zSceneExit(0); });
    EXPECT_EQ(globals.sceneCur, nullptr);
}

namespace
{
struct RowKindSceneTest : LogicScenePackageTest
{
    void TearDown() override
    {
        ExitScene();
        LogicScenePackageTest::TearDown();
    }
};

// A counter asset whose head names another kind.
std::vector<u8> CounterCalled(u32 id, u8 baseType)
{
    std::vector<u8> out = Counter(id);
    out[4] = baseType;
    return out;
}
} // namespace

TEST_F(RowKindSceneTest, AnObjectIsOfItsRowsKindWhateverItsAssetHeadSays)
{
    // Taken for a mission, the counter's set-up wrote a mission's fields
    // past the counter over the scene's update list.
    // Both a plain row (counters) and one with its own creation (move
    // points, made in a pool).
    std::vector<u8> point = MovePointDiscAsset({kTrig3, {1, 2, 3}});
    point[4] = u8(eBaseTypeMission);
    MakeScene("LG04", {{kTrig2, "CNTR", CounterCalled(kTrig2, u8(eBaseTypeMission)), ""}, {kTrig3, "MVPT", point, ""}},
              {xFourCC("CNTR"), xFourCC("MVPT")});
    const std::string log = CapturePrinted([] { zSceneInit(xFourCC("LG04"), 0); });
    ASSERT_NE(globals.sceneCur, nullptr);
    EXPECT_NE(log.find("says base type"), std::string::npos) << log;
    auto* counter = static_cast<_xCounter*>(zSceneFindObject(kTrig2));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->baseType, u8(eBaseTypeCounter));
    xBase* mover = zSceneFindObject(kTrig3);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->baseType, u8(eBaseTypeMovePoint));
    CapturePrinted([] { zSceneSetup(); });
    EXPECT_EQ(counter->count, 5);
    EXPECT_EQ(zSceneFindObject(kTrig2), counter);
}
