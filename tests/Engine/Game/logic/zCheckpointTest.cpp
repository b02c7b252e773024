// Checkpoints built from host-order assets: the link lent to the trigger,
// activation only upward, scene init and reset, and the reported faults.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xString.h"
#include "zCheckpoint.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
// A player that notes where a checkpoint puts it.
struct PlacedPlayer : zPlayer
{
    // Counts placements without keeping the position, since the tests only ask whether the player
    // was moved at all.
    s32 placed = 0;
    void LoadCheckPointB(xVec3, f32) override { placed++; }
};

struct CheckpointTest : ObjectsTest
{
    // Deques, because growing one at the end leaves its elements where they are. The hashtable,
    // the scene's object list and the triggers' links hold addresses of these elements, which a
    // growing vector would invalidate.
    std::deque<Recorder> triggers;
    std::deque<zCheckpoint> checkpoints;
    std::deque<AssetBytes> assets;
    PlacedPlayer player{};
    // Both the next free slot in the scene's object list and the number of slots filled.
    s32 used = 0;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The scene starts without objects; Make adds each checkpoint to it.
        scene.num_base = 0;
        globals.players = {};
        globals.players.PushBack(&player);
    }

    void TearDown() override
    {
        // The player list and the two checkpoint numbers are global state. Left alone, they would
        // give the next test a pointer to a destroyed player and an active number that blocks
        // lower checkpoints.
        globals.players = {};
        zCheckpoint::currentActive = 0;
        zCheckpoint::lastCheckpointNumber = 0;
        ObjectsTest::TearDown();
    }

    // Call this before the Make that names the id: the checkpoint already holds its trigger when
    // Make returns, so the lookup happens during Init.
    Recorder& Trigger(u32 id)
    {
        triggers.emplace_back(id);
        zSceneObjHashtableAdd(id, &triggers.back());
        return triggers.back();
    }

    // Builds the asset, runs Init on it and only then enters the checkpoint in the scene and the
    // hashtable. A trigger of 0 means none. Whatever Init prints goes to printed when the caller
    // passes a string.
    zCheckpoint& Make(u32 id, u32 number, u32 trigger, std::string* printed = nullptr)
    {
        zCheckpointAsset a = {};
        a.head.base = Head(id, eBaseTypeCheckpoint);
        a.head.type = xStrHash("Checkpoint");
        a.head.version = zCheckpointAsset::VERSION;
        a.number = number;
        a.triggerID = trigger;
        a.pointerWixID = 0x9999;
        // The bytes are kept for the whole test, so pointers into the asset stay valid after Make
        // returns.
        assets.push_back(AssetBytes::Make(a, std::vector<u8>{}, {}));
        checkpoints.emplace_back();
        zCheckpoint& cp = checkpoints.back();
        const std::string out =
            Printed([&] { zCheckpoint::Init(&cp, assets.back().As<xDynAsset>(), (u32)sizeof(zCheckpointAsset)); });
        if (printed)
        {
            *printed = out;
        }
        objects[used] = &cp;
        // The count rises after the slot is filled: the first checkpoint goes into slot 0 and
        // num_base becomes 1.
        scene.num_base = ++used;
        zSceneObjHashtableAdd(id, &cp);
        return cp;
    }
};
} // namespace

TEST_F(CheckpointTest, TheTriggerActivatesOnlyAHigherNumber)
{
    Recorder& t2 = Trigger(0x902);
    Recorder& t3 = Trigger(0x903);
    zCheckpoint& cp2 = Make(0x912, 2, 0x902);
    Make(0x913, 3, 0x903);
    EXPECT_EQ(cp2.trigger, &t2);
    ASSERT_EQ(t2.linkCount, 1);
    // The trigger points at a link stored inside the checkpoint, so the checkpoint must stay in
    // place for as long as the trigger can receive events.
    EXPECT_EQ(t2.link, &cp2.triggerLink);
    EXPECT_EQ(cp2.triggerLink.srcEvent, eEventEnterAny);
    EXPECT_EQ(cp2.triggerLink.dstEvent, eEventCheckpointActivate);
    // Entering the trigger sends the activation to the checkpoint by id, so the checkpoint must be
    // in the hashtable before the event arrives.
    EXPECT_EQ(cp2.triggerLink.dstAssetID, 0x912u);
    EXPECT_EQ(cp2.triggerLink.chkAssetID, 0u);

    // No checkpoint 1: nothing is active and a reset moves nobody.
    zCheckpoint::SceneInit(&scene);
    EXPECT_EQ(zCheckpoint::currentActive, 0u);
    EXPECT_EQ(zCheckpoint::lastCheckpointNumber, 3u);
    zCheckpoint::SceneReset(&scene);
    EXPECT_EQ(player.placed, 0);

    // 3 is above the current 0 and takes over; the 2 that follows is below 3 and changes nothing.
    zEntEvent(&t3, eEventEnterAny);
    EXPECT_EQ(zCheckpoint::currentActive, 3u);
    zEntEvent(&t2, eEventEnterAny);
    EXPECT_EQ(zCheckpoint::currentActive, 3u);
    // The trigger's callback still sees its own event.
    EXPECT_EQ(t2.Events(), std::vector<u32>{eEventEnterAny});

    // Activating directly ignores the order.
    cp2.Activate();
    EXPECT_EQ(zCheckpoint::currentActive, 2u);
}

TEST_F(CheckpointTest, SceneInitActivatesCheckpointOne)
{
    Make(0x911, 1, 0);
    Trigger(0x902);
    Make(0x912, 2, 0x902);
    // A number left by an earlier scene. SceneInit must replace it although 1 is lower than 7, so
    // the upward rule does not apply there.
    zCheckpoint::currentActive = 7;
    zCheckpoint::SceneInit(&scene);
    EXPECT_EQ(zCheckpoint::currentActive, 1u);
    // The highest number in the scene, not the active one.
    EXPECT_EQ(zCheckpoint::lastCheckpointNumber, 2u);
}

TEST_F(CheckpointTest, FaultsOfTheTriggerAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string out;
    Make(0x912, 2, 0, &out);
    EXPECT_NE(out.find("Checkpoint 2 has no trigger"), std::string::npos) << out;

    // A trigger that has links of its own loses them to the checkpoint.
    Recorder& t = Trigger(0x903);
    const xLinkAsset own = Link(eEventEnterAny, eEventRun, 0x1);
    t.link = &own;
    t.linkCount = 1;
    zCheckpoint& cp = Make(0x913, 3, 0x903, &out);
    EXPECT_NE(out.find("Checkpoint trigger must not have any links"), std::string::npos) << out;
    // The trigger's list is replaced, not extended: the pointer now leads to the checkpoint's link
    // and the count is still 1.
    EXPECT_EQ(t.link, &cp.triggerLink);
    EXPECT_EQ(t.linkCount, 1);
}

TEST_F(CheckpointTest, AWrongVersionIsReportedAndLoadingGoesOn)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zCheckpointAsset a = {};
    a.head.base = Head(0x911, eBaseTypeCheckpoint);
    a.head.type = xStrHash("Checkpoint");
    // Any version other than the expected 1 would do; the message quotes both numbers.
    a.head.version = 3;
    a.number = 1;
    a.pointerWixID = 0x9999;
    AssetBytes bytes = AssetBytes::Make(a, std::vector<u8>{}, {});
    zCheckpoint cp = {};
    const std::string out =
        Printed([&] { zCheckpoint::Init(&cp, bytes.As<xDynAsset>(), (u32)sizeof(zCheckpointAsset)); });
    EXPECT_NE(out.find("Checkpoint"), std::string::npos) << out;
    EXPECT_NE(out.find("Wrong version: 3 (expected 1).  Get latest and repack."), std::string::npos) << out;
    // The number and the event callback are set despite the message, so the checkpoint remains
    // usable.
    EXPECT_EQ(cp.GetNumber(), 1u);
    EXPECT_EQ(cp.eventFunc, zCheckpoint::EventCB);
}

TEST_F(CheckpointTest, AReceiverThatIsNoCheckpointIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A recorder has another base type. The callback is called directly because normal delivery
    // would go to the recorder's own.
    Recorder other(0x950);
    const std::string out =
        Printed([&] { zCheckpoint::EventCB(nullptr, &other, eEventCheckpointActivate, nullptr, nullptr, 0); });
    EXPECT_NE(out.find("checkpoint.baseType == eBaseTypeCheckpoint"), std::string::npos) << out;
    // Relies on TearDown having put the number back to 0 after earlier tests.
    EXPECT_EQ(zCheckpoint::currentActive, 0u);
}

// Every event of the checkpoint's table in turn, sent straight to it: the
// active checkpoint after each.
TEST_F(CheckpointTest, EventTable)
{
    Trigger(0x902);
    Trigger(0x903);
    zCheckpoint& cp2 = Make(0x912, 2, 0x902);
    zCheckpoint& cp3 = Make(0x913, 3, 0x903);
    struct Row
    {
        zCheckpoint* to;
        u32 event;
        u32 active;
    };
    // The rows build on each other and their order matters: the third expects 3 only because the
    // second has made checkpoint 3 active.
    const Row rows[] = {
        {&cp2, eEventCheckpointActivate, 2},
        {&cp3, eEventCheckpointActivate, 3},
        {&cp2, eEventCheckpointActivate, 3}, // a lower number does not take over
        {&cp2, eEventReset, 3},              // not the checkpoint's: ignored
        {&cp2, eEventDebugReset, 3},
        {&cp2, eEventRun, 3},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        zEntEvent(r.to, r.event);
        EXPECT_EQ(zCheckpoint::currentActive, r.active);
    }
    EXPECT_EQ(player.placed, 0); // events never restart the players
}
