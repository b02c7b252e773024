// The combat and sound components: the combat record linked through the
// entity at each activation with fresh hit points, the entity handed to the
// combat system each frame, and the looping sound following its parameters.

#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "zCombat.h"
#include "zCompCombat.h"
#include "zCompSound.h"
#include "zICompNPCEntity.h"
#include "zNPCAlarmer.h"

#include <gtest/gtest.h>

namespace
{
// Wires an NPC, its entity component, a model and an animation state together by hand, so that the
// combat component runs without a loaded asset. Activate() attaches the component and then runs
// AllAttached, and it is this second call that links the combat record through the entity's
// user_data and reports missing parts. Tests therefore set the parameters before they activate.
// Detach undoes the link, which lets one test activate several times. The sound test at the end
// stands apart from the fixture and steers its component by changing the parameter block between
// frames.
struct CompCombatTest : ObjectsTest
{
    zNPCAlarmer npc;
    zICompNPCEntity ent;
    xModelInstance model{};
    xMat4x3 mat{};
    xAnimPlay play{};
    xAnimSingle single{};
    xAnimState state{};
    zCompCombat combat;
    zCompCombatParams params;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        ent.Initialize();
        xMat3x3Identity(&mat);
        model.Mat = &mat;
        model.Anim = &play;
        play.Single = &single;
        single.State = &state;
        ent.model = &model;
        npc.npcEntityComp = &ent;
        combat.Initialize();
        // The combat system's list is shared by all tests, so it is emptied here; the counts of 0
        // and 1 below rely on that.
        zCombatSystemReset();
    }
    void TearDown() override
    {
        // npc is declared before ent and so is destroyed after it; without this line it would
        // still point at a destroyed entity component.
        npc.npcEntityComp = nullptr;
        ObjectsTest::TearDown();
    }
    void Activate()
    {
        combat.Attach(&npc, &params);
        combat.AllAttached();
    }
};

TEST_F(CompCombatTest, EachActivationLinksTheRecordWithFreshHitPoints)
{
    params.hitPoints = 30;
    Activate();
    ASSERT_EQ(zCombatGetFrom(&ent), &combat.Combat());
    EXPECT_EQ(combat.Combat().currentHitPoints, 30);
    // A value other than 30 is needed here, or the check after the second activation would pass
    // even if nothing were refilled.
    combat.Combat().currentHitPoints = 4; // hurt

    combat.Detach();
    // Detach has to clear the link, since AllAttached reports a user_data that is already set.
    EXPECT_EQ(ent.user_data, nullptr);
    Activate();
    EXPECT_EQ(combat.Combat().currentHitPoints, 30);
    EXPECT_EQ(combat.Combat().maximumHitPoints, 30);
}

TEST_F(CompCombatTest, ASecondActivationReportsTheUserDataAndLinksAgain)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    Activate();
    int other = 0;
    // The link made by Activate() is replaced with a foreign pointer, so the last check shows that
    // AllAttached overwrites what it has reported.
    ent.user_data = &other;
    const std::string printed = Printed([&] { combat.AllAttached(); });
    EXPECT_EQ(Count(printed, "npcEnt->user_data == NULL"), 1u) << printed;
    EXPECT_EQ(zCombatGetFrom(&ent), &combat.Combat());
}

TEST_F(CompCombatTest, MissingParametersOrEntityAreReportedAndLeaveTheRecordUnlinked)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    // One requirement is missing at a time: first the parameters with the entity present, then the
    // entity with the parameters present.
    combat.Attach(&npc, nullptr);
    std::string printed = Printed([&] { combat.AllAttached(); });
    EXPECT_NE(printed.find("requires zCompCombatParams"), std::string::npos) << printed;
    EXPECT_EQ(ent.user_data, nullptr);
    combat.Detach();

    npc.npcEntityComp = nullptr;
    combat.Attach(&npc, &params);
    printed = Printed([&] { combat.AllAttached(); });
    EXPECT_NE(printed.find("requires the owner to have a entity component"), std::string::npos) << printed;
    combat.PostUpdate(nullptr, 0.1f); // skipped
    EXPECT_EQ(zCombatSystemCount(), 0u);
}

TEST_F(CompCombatTest, TheBodysRoomIsAllocatedOnceAndEachActivationBuildsItFromTheParameters)
{
    zCompCombat fresh;
    // Initialize returns the bytes it needs, here room for 16 nodes, before any parameters are
    // attached; the size cannot depend on the description.
    EXPECT_EQ(fresh.Initialize(), s32(16 * sizeof(xHierarchyNode)));
    EXPECT_EQ(fresh.Combat().bounds.maxCount, 16u);

    model.BoneCount = 2;
    // The row starting with -2 ends the table and is not counted: three rows give two nodes.
    const xHierarchyBoundInitData rows[] = {{0, 0.5f, zHT_LEFT}, {1, 0.25f, zHT_RIGHT}, {-2, 0, 0}};
    params.hierarchy = rows;
    params.masterRadius = 2.0f;
    Activate();
    // A reference, not a copy, so the checks after the second activation read the rebuilt bounds.
    const xHierarchyBound& b = combat.Combat().bounds;
    const xHierarchyNode* storage = b.nodes;
    ASSERT_NE(storage, nullptr);
    ASSERT_EQ(b.count, 2u);
    const f32 scale = ent.GetModelScale();
    EXPECT_FLOAT_EQ(b.master.r, 2.0f * scale);
    EXPECT_FLOAT_EQ(b.nodes[1].sphere.r, 0.25f * scale);
    EXPECT_EQ(b.nodes[1].userData, zHT_RIGHT);

    // Another activation without a description: the same storage, no nodes.
    combat.Detach();
    params.hierarchy = nullptr;
    Activate();
    EXPECT_EQ(b.nodes, storage);
    EXPECT_EQ(b.count, 0u);
}

TEST_F(CompCombatTest, EachFrameRegistersTheEntityWithTheCombatSystem)
{
    Activate();
    zCombatSystemFrameStart();
    combat.PostUpdate(nullptr, 0.1f);
    ASSERT_EQ(zCombatSystemCount(), 1u);
    // The cast to the base class makes both sides the same pointer type, and the ASSERT above
    // ensures that entry 0 exists.
    EXPECT_EQ(zCombatSystemEntity(0), static_cast<xEnt*>(&ent));
}

TEST(CompSound, DefaultsAndTheLoopFollowingItsParameters)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    zCompSoundParams p;
    EXPECT_EQ(p.loopingSoundGroup, iSndGroupHandle(-1));
    EXPECT_EQ(p.oneShotSoundGroup, iSndGroupHandle(-1));
    EXPECT_EQ(p.oneShotMinTime, 0.0f);
    EXPECT_EQ(p.oneShotMaxTime, 1.0f);

    zNPCAlarmer npc;
    zCompSound sound;
    sound.Attach(&npc, nullptr);
    EXPECT_EQ(sound.Params(), &gDefaultSoundParams);
    sound.PreUpdate(nullptr, 0.1f);
    EXPECT_EQ(sound.LoopingGroup(), iSndGroupHandle(-1)); // silence plays nothing
    sound.Detach();

    // A group that cannot play is reported once and not retried while it
    // stays; going back to -1 silences the loop the next frame.
    sound.Attach(&npc, &p);
    // The block is changed after Attach; the component reads it through its pointer, so the next
    // PreUpdate sees the new group.
    p.loopingSoundGroup = 0x7777;
    std::string printed = CapturePrinted([&] {
        sound.PreUpdate(nullptr, 0.1f);
        sound.PreUpdate(nullptr, 0.1f);
    });
    EXPECT_EQ(ObjectsTest::Count(printed, "ASSERTION FAILED (loopingSoundPlaying"), 1u) << printed;
    // The group is taken over even though no sound started. The second frame then finds no change,
    // which is why only one report is printed.
    EXPECT_EQ(sound.LoopingGroup(), 0x7777u);
    EXPECT_EQ(sound.LoopingSound(), XSNDMGR_INVALID_SND_HANDLE);
    p.loopingSoundGroup = iSndGroupHandle(-1);
    sound.PreUpdate(nullptr, 0.1f);
    EXPECT_EQ(sound.LoopingGroup(), iSndGroupHandle(-1));
    sound.Detach();
}
} // namespace
