// The behaviour NPC manager and the placed NPCs: pools by type, the
// allocation order, binding during play, the placed NPCs' events, the
// one-liner timer and the pool-created event; asset checks, per-level
// tuning, groups and the chef and old thief.

#include "NPCBTestSupport.h"
#include "xAnim.h"
#include "zNPCChef.h"
#include "zNPCThiefOld.h"

using namespace npcbtest;
using namespace zNPC;

namespace
{
// Ids start well above zero so that index 0 still gets a non-null id; Id(2) is 0x1002.
u32 Id(s32 i)
{
    return 0x1000u + u32(i);
}
} // namespace

// A pool takes the smaller of its preset size and the number of placed NPCs. Three chefs against a
// preset of 10 give a pool of 3 and one printed note, while twelve thieves, in a later test, stay
// at 10.
TEST_F(MgrTest, ThreeChefsShrinkTheirPoolAndOnlyTheTypeWithNPCsHasOne)
{
    for (s32 i = 0; i < 3; i++)
    {
        Dyna().push_back(NPCAsset("Chef", Id(i), {f32(i), 0, 0}));
    }
    const std::string out = Load();
    EXPECT_EQ(Count(out, "NPC POOL IS TOO LARGE: type 2 instances 3 pool size 10"), 1u) << out;
    EXPECT_EQ(M().poolCount[NPC_TYPE_CHEF], 3);
    EXPECT_EQ(M().instanceCount[NPC_TYPE_CHEF], 3);
    // A type that has no placed NPC gets neither a pool nor an instance list, so both pointers
    // must be tested before use.
    EXPECT_EQ(M().npcPool[NPC_TYPE_THIEF], nullptr);
    EXPECT_EQ(M().instanceList[NPC_TYPE_THIEF], nullptr);
    for (s32 i = 0; i < 3; i++)
    {
        zNPCInstance* inst = Inst(NPC_TYPE_CHEF, i);
        ASSERT_NE(inst->get_data(), nullptr);
        // The binding runs both ways: the placed NPC points at its data object and the data object
        // points back. Both ends have to change together when data moves to another NPC.
        EXPECT_EQ(inst->get_data()->get_instance(), inst);
        auto* chef = static_cast<zNPCChef*>(inst->get_data());
        EXPECT_EQ(chef->GetNPCType(), u32(NPC_TYPE_CHEF));
        EXPECT_EQ(chef->manager.getCurrentBehavior(), chef->idleState) << "idle is the default, entered on reset";
        EXPECT_EQ(chef->commonFlags.cast_shadow, 0);
        // Adding the three flags checks in one line that all of them are clear.
        EXPECT_EQ(chef->canJump + chef->canDodge + chef->canTakeDamage, 0);
        EXPECT_EQ(zSceneFindObject(Id(i)), inst) << "registered under its id";
    }
    ASSERT_EQ(zNPCMgr_GetNPCList()->cnt, 3);
    // The incidentals wait their first 30 s from the scene's start.
    EXPECT_EQ(gNPCIncidental[0].state, ezINCIDENTALSTATE_Waiting);
    EXPECT_EQ(gNPCIncidental[0].waitTime, 30.0f);
}

// A scene of no NPC or of one loads quietly: the list of the scene's NPCs
// is no tiny list to warn of, and holds what was placed.
class MgrSmallSceneTest : public MgrTest, public ::testing::WithParamInterface<s32>
{
};

// The parameter is the number of chefs placed, 0 or 1. The list must exist even for 0, since its
// count is read without a null check.
TEST_P(MgrSmallSceneTest, LoadsWithoutTheTinyListWarning)
{
    for (s32 i = 0; i < GetParam(); i++)
    {
        Dyna().push_back(NPCAsset("Chef", Id(i), {f32(i), 0, 0}));
    }
    const std::string out = Load();
    EXPECT_EQ(Count(out, "TINY list size"), 0u) << out;
    EXPECT_EQ(zNPCMgr_GetNPCList()->cnt, GetParam());
    // The capacity may be larger than the count but never smaller, or the last placed NPC would
    // have had no slot.
    EXPECT_GE(zNPCMgr_GetNPCList()->max, GetParam());
}

INSTANTIATE_TEST_SUITE_P(NoneOrOne, MgrSmallSceneTest, ::testing::Values(0, 1));

// Thief i stands at x = i + 1, so distance grows with the index. Twelve thieves share ten data
// objects: indices 2 to 11, at 3 to 12 units, are served, and indices 0 and 1, at 1 and 2 units,
// are left without.
TEST_F(MgrTest, TwelveThievesFillTheirPoolFarthestFirstAndTheNearestWait)
{
    for (s32 i = 0; i < 12; i++)
    {
        Dyna().push_back(NPCAsset("Thief", Id(i), {f32(i + 1), 0, 0}));
    }
    Load();
    ASSERT_EQ(M().poolCount[NPC_TYPE_THIEF], 10);
    for (s32 i = 0; i < 12; i++)
    {
        EXPECT_EQ(Inst(NPC_TYPE_THIEF, i)->get_data() != nullptr, i >= 2) << i;
    }
    // No visibility culling: every thief should have data.
    for (s32 i = 0; i < 12; i++)
    {
        Send(Inst(NPC_TYPE_THIEF, i), eEventVisibilityCullOff);
    }
    // Two steps run while two thieves wait, yet the message may appear only once in the whole
    // output, so it must not repeat per frame or per waiting thief.
    std::string out = Printed([&] {
        zNPCMgr_sceneTimestep(&scene, 1.0f / 60);
        zNPCMgr_sceneTimestep(&scene, 1.0f / 60);
    });
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 0)->get_data(), nullptr);
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 1)->get_data(), nullptr);
    EXPECT_REPORT(Count(out, "There are no available NPCs"), 1u) << out;

    // Disabling one frees its data: the nearest waiting thief takes it.
    zNPCBaseQV2* freed = Inst(NPC_TYPE_THIEF, 5)->get_data();
    // Disabling clears both living and activated at once, but the data object changes hands only
    // in the next time step, which is why a step follows before the owners are checked.
    Send(Inst(NPC_TYPE_THIEF, 5), eEventDisable);
    EXPECT_FALSE(Inst(NPC_TYPE_THIEF, 5)->get_flags().living);
    EXPECT_FALSE(Inst(NPC_TYPE_THIEF, 5)->get_flags().activated);
    Printed([&] { zNPCMgr_sceneTimestep(&scene, 1.0f / 60); });
    // Comparing with the saved pointer proves that the very object thief 5 gave up is reused.
    // Thief 0 at 1 unit wins over thief 1 at 2 units, the reverse of the farthest-first order used
    // on loading.
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 0)->get_data(), freed);
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 5)->get_data(), nullptr);
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 1)->get_data(), nullptr);
}

// Chef 2 is not living and leads the order. Chefs 0, 1 and 3 all stand 5 units from the origin, so
// distance cannot separate them and the index decides: 0, 1, 3.
TEST_F(MgrTest, AllocationOrderIsDeadFirstThenFarthestThenIndex)
{
    // Two pairs at equal distances, one dead.
    Dyna().push_back(NPCAsset("Chef", Id(0), {5, 0, 0}));
    Dyna().push_back(NPCAsset("Chef", Id(1), {-5, 0, 0}));
    Dyna().push_back(NPCAsset("Chef", Id(2), {9, 0, 0}, false));
    Dyna().push_back(NPCAsset("Chef", Id(3), {0, 0, 5}));
    Load();
    // Starting from null pointers makes an entry that the call failed to fill show up as a
    // mismatch.
    zNPCInstance* order[4] = {};
    M().FillInAllocOrder(order, NPC_TYPE_CHEF);
    EXPECT_EQ(order[0], Inst(NPC_TYPE_CHEF, 2)) << "not living";
    EXPECT_EQ(order[1], Inst(NPC_TYPE_CHEF, 0));
    EXPECT_EQ(order[2], Inst(NPC_TYPE_CHEF, 1));
    EXPECT_EQ(order[3], Inst(NPC_TYPE_CHEF, 3));
    // The same order however often it is asked.
    zNPCInstance* again[4] = {};
    M().FillInAllocOrder(again, NPC_TYPE_CHEF);
    // Ties must resolve the same way on each call; an order that varied between equal distances
    // would fail here.
    EXPECT_TRUE(std::equal(order, order + 4, again));
}

// A reset restores what the asset says rather than switching everything on: the thief placed
// disabled stays off, and the one placed enabled comes back even after a disable event.
TEST_F(MgrTest, ResetEventsFollowTheAssetsEnabledBit)
{
    Dyna().push_back(NPCAsset("Thief", Id(0), {1, 0, 0}, false));
    Dyna().push_back(NPCAsset("Thief", Id(1), {2, 0, 0}, true));
    Load();
    zNPCInstance* off = Inst(NPC_TYPE_THIEF, 0);
    zNPCInstance* on = Inst(NPC_TYPE_THIEF, 1);
    EXPECT_FALSE(off->get_flags().living);
    EXPECT_FALSE(off->get_flags().activated);
    EXPECT_TRUE(on->get_flags().living);

    Send(off, eEventReset);
    EXPECT_FALSE(off->get_flags().living);
    EXPECT_FALSE(off->get_flags().activated);

    Send(on, eEventDisable);
    // The disable event reaches the bound data object too, not just the placed NPC's own flags.
    EXPECT_FALSE(xBaseIsEnabled(on->get_data()));
    Send(on, eEventVisibilityCullOff);
    auto* npc = static_cast<zNPCCommon*>(on->get_data());
    // With the count at zero the next event is stored in slot 0, so the check on storedEvents[0]
    // below reads the reset and not an older event.
    npc->storedEventCount = 0;
    Send(on, eEventReset);
    EXPECT_TRUE(on->get_flags().living);
    EXPECT_TRUE(on->get_flags().activated);
    // The reset must keep the same data object bound; the checks after this one read through the
    // pointer taken before it.
    ASSERT_EQ(on->get_data(), npc);
    EXPECT_TRUE(xBaseIsEnabled(npc));
    EXPECT_EQ(npc->storedEvents[0].to_event, u32(eEventReset)) << "passed on to the data object";
}

// Radii are kept squared, and the inner radius is half the outer one: an event with 6 gives 36 and
// 3 * 3 = 9.
TEST_F(MgrTest, MovementRadiusEvents)
{
    Dyna().push_back(NPCAsset("Chef", Id(0), {3, 0, 4}));
    Load();
    zNPCInstance* inst = Inst(NPC_TYPE_CHEF, 0);
    EXPECT_FLOAT_EQ(inst->moveRadius2, 1600.0f) << "40 outside the A10x and A30x levels";
    // The radius travels in the first of the event's four floats; the other three stay zero here.
    const f32 r[4] = {6, 0, 0, 0};
    Send(inst, eEventNPCSetMovementRadius, r);
    EXPECT_FLOAT_EQ(inst->moveRadius2, 36.0f);
    EXPECT_FLOAT_EQ(inst->moveInnerRadius2, 9.0f);
    EXPECT_FLOAT_EQ(inst->moveRadiusCenter.x, 3.0f) << "without a widget the centre stays";
    EXPECT_FLOAT_EQ(inst->moveRadiusCenter.z, 4.0f);
    EXPECT_EQ(inst->hasManualMoveRadiusCenter, 0);
    // Having no movement radius is stored as a very large one, not as a special value: 1000
    // squared is 1000000 and 500 squared is 250000.
    Send(inst, eEventNPCNoMovementRadius);
    EXPECT_FLOAT_EQ(inst->moveRadius2, 1000000.0f);
    EXPECT_FLOAT_EQ(inst->moveInnerRadius2, 250000.0f);
    // A radius of zero counts as invalid and is reported.
    const f32 bad[4] = {0, 0, 0, 0};
    const std::string out = Printed([&] { Send(inst, eEventNPCSetMovementRadius, bad); });
    EXPECT_REPORT(Count(out, "has invalid radius parameter"), 1u);
}

// The lone chef stands 1000 units out, so the timer runs. Fifty steps of 0.5 s make 25 s, enough
// for two waits of just over ten seconds but not for a third.
TEST_F(MgrTest, OneLinerWhenNoNPCIsInRangeAndThePoolEventOncePerPrepareAndReset)
{
    Dyna().push_back(NPCAsset("Chef", Id(0), {1000, 0, 0}));
    Load();
    for (s32 i = 0; i < 50; i++)
    {
        zNPCMgr_sceneTimestep(&scene, 0.5f);
    }
    EXPECT_EQ(OneLiners(), 2) << "at just over 10 and 20 seconds";
    // The event goes out once however many steps follow the load.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), u32(eEventNPCPoolCreated)), 1);
    // The reset arms the event again. Two steps follow it, but the total rises only from 1 to 2,
    // so the second step sends nothing.
    zNPCMgr_sceneReset();
    zNPCMgr_sceneTimestep(&scene, 0.5f);
    zNPCMgr_sceneTimestep(&scene, 0.5f);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), u32(eEventNPCPoolCreated)), 2);

    // An NPC in range resets the timer.
    OneLiners() = 0;
    Camera() = {1000, 0, 0};
    Send(Inst(NPC_TYPE_CHEF, 0), eEventVisibilityCullOff);
    for (s32 i = 0; i < 50; i++)
    {
        zNPCMgr_sceneTimestep(&scene, 0.5f);
    }
    EXPECT_EQ(OneLiners(), 0);
    // The timer is held at zero while an NPC is in range, so a full ten seconds must pass again
    // once none is.
    EXPECT_EQ(M().npcOutOfRangeTimer, 0.0f);
}

// An NPC record is 120 bytes plus 32 per link, so two links make 184. The last two arguments of
// the helper alter the size in bytes and the type information, which yields the damaged records
// below.
TEST_F(MgrTest, AssetsAreCheckedTypedByTheirRowAndShortOnesRefused)
{
    Dyna().push_back(NPCAsset("Thief", Id(0), {1, 0, 0}, true, 2));               // 184 bytes
    Dyna().push_back(NPCAsset("Thief", Id(1), {1, 0, 0}, true, 2, -1));           // 183 bytes
    Dyna().push_back(NPCAsset("Chef", Id(2), {1, 0, 0}, true, 0, 0, kThiefInfo)); // a thief's brain
    std::vector<u8> old = NPCAsset("Chef", Id(3), {1, 0, 0});
    // The version is patched in the finished bytes, leaving size and type valid, so the version
    // report is the only one this record can cause.
    reinterpret_cast<xDynAsset*>(old.data())->version = 2;
    Dyna().push_back(old);
    // 120 - 21 = 99 bytes, less than the fixed part of the record. This NPC is refused, whereas
    // the 183-byte one has its whole fixed part and loses only its links.
    Dyna().push_back(NPCAsset("Chef", Id(4), {1, 0, 0}, true, 0, -21)); // too short to read
    const std::string out = Load();
    EXPECT_EQ(M().instanceCount[NPC_TYPE_THIEF], 2) << "a wrong size is reported and the NPC still made";
    EXPECT_REPORT(Count(out, "Wrong asset size: 183 (expected 184)"), 1u) << out;
    EXPECT_REPORT(Count(out, "does not fit its kind"), 1u);
    EXPECT_REPORT(Count(out, "Wrong version: 2 (expected 1)"), 1u);
    EXPECT_REPORT(Count(out, "Wrong asset size: 99 (expected 120)"), 1u);
    EXPECT_EQ(M().instanceCount[NPC_TYPE_CHEF], 1) << "only the chef of the old version";
    // The links begin right behind the 120-byte fixed part, and the NPC points into the asset's
    // own bytes instead of holding a copy. The asset memory therefore has to outlive the NPC.
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 0)->link, reinterpret_cast<const xLinkAsset*>(Dyna()[0].data() + 120));
    // Links that would run past the record (or start off a word) are none.
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 1)->link, nullptr);
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 1)->linkCount, 0);
    // The data object mirrors the link count, so it must be zero there as well, or its events
    // would walk a null link array.
    EXPECT_EQ(Inst(NPC_TYPE_THIEF, 1)->get_data()->linkCount, 0);

    // One more NPC than the block counted has no room.
    std::vector<u8> extra = NPCAsset("Thief", Id(9), {1, 0, 0});
    auto* a = reinterpret_cast<zNPCAssetQV2*>(extra.data());
    // The record itself is valid and 120 bytes long; only the space reserved at load time is used
    // up. The call answers with null, which callers have to expect.
    std::string more = Printed([&] { EXPECT_EQ(zNPCMgr_createDynNPCInst(&a->ent_asset, &a->dyn, 120), nullptr); });
    EXPECT_REPORT(Count(more, "no room left"), 1u);
    EXPECT_TRUE(zNPCAsset_IsNPC(a->dyn));
}

// The chef is placed disabled but still receives a data object, since the pool has one for it.
// Being bound, living and enabled are separate states.
TEST_F(MgrTest, PlacedNPCsAndTheirDataKeepTheirStateApart)
{
    Dyna().push_back(NPCAsset("Chef", Id(0), {2, 0, 0}, false));
    Load();
    zNPCInstance* inst = Inst(NPC_TYPE_CHEF, 0);
    EXPECT_FALSE(inst->get_flags().living);
    EXPECT_FALSE(inst->get_flags().activated);
    EXPECT_TRUE(inst->get_flags().visibilityCull);
    auto* chef = static_cast<zNPCChef*>(inst->get_data());
    ASSERT_NE(chef, nullptr);
    EXPECT_FALSE(xBaseIsEnabled(chef));
    // Without a combat record a reset leaves hit points alone.
    chef->reset();
    EXPECT_EQ(chef->get_combat(), nullptr);
    zCombat rec{};
    rec.maximumHitPoints = 7;
    chef->user_data = &rec;
    // The record starts with 0 current hit points, and the reset fills them up to the maximum of
    // 7.
    chef->reset();
    EXPECT_EQ(rec.currentHitPoints, 7);
    // The record is a local of this test, so the pointer is cleared before it goes out of scope.
    chef->user_data = nullptr;
    EXPECT_EQ(std::string(chef->get_type_name()), "zNPCChef");
    EXPECT_EQ(chef->GetMaxHitPoints(), 0);
}

// The level is a global that other tests share, so this test begins by setting it to the value
// used before any set-up and puts that value back at the end.
TEST(NPCLevels, TuningByScene)
{
    gNPCGameLevel = ezGAMELEVEL_Total;
    EXPECT_EQ(zNPCLevelSpecificGetUpdateDistance(), 100.0f) << "Misc before the first set-up";
    EXPECT_EQ(zNPCLevelSpecificGetRoundRobinTimeOut(), 5.0f);
    // In each row the surrender distance is twice the update distance. A103 belongs to the A10x
    // level while A100 and A104 fall to Misc, so matching the prefix A10 alone would be wrong.
    struct Case
    {
        const char code[5];
        s32 level;
        f32 update, surrender;
    } cases[] = {{"DD01", ezGAMELEVEL_DD01, 140, 280},     {"XX01", ezGAMELEVEL_Misc, 100, 200},
                 {"A104", ezGAMELEVEL_Misc, 100, 200},     {"A100", ezGAMELEVEL_Misc, 100, 200},
                 {"A103", ezGAMELEVEL_A10x, 10000, 20000}, {"B301", ezGAMELEVEL_B301, 100, 200}};
    for (const Case& c : cases)
    {
        zNPCLevelSpecificSetupFor(xFourCC(c.code[0], c.code[1], c.code[2], c.code[3]));
        EXPECT_EQ(gNPCGameLevel, c.level) << c.code;
        EXPECT_EQ(zNPCLevelSpecificGetUpdateDistance(), c.update) << c.code;
        EXPECT_EQ(zNPCLevelSpecificGetSurrenderDistance(), c.surrender) << c.code;
    }
    // The set-up is repeated so that the check does not depend on which row came last in the
    // table. The round-robin time-out drops from 5 s to 0.5 s here.
    zNPCLevelSpecificSetupFor(xFourCC("B301"));
    EXPECT_EQ(zNPCLevelSpecificGetRoundRobinTimeOut(), 0.5f);

    // New placed NPCs: radius 40 in A20x, 1000 in A10x.
    std::vector<u8> b = NPCAsset("Chef", 1, {0, 0, 0});
    auto* a = reinterpret_cast<zNPCAssetQV2*>(b.data());
    zNPCLevelSpecificSetupFor(xFourCC("A201"));
    // An instance takes its movement radius from the level in force when it is constructed, so the
    // level is set before each one: 40 * 40 = 1600 here and 1000 * 1000 for the second.
    zNPCChef::inst_type i20(nullptr, NPC_TYPE_CHEF, a, 120);
    EXPECT_EQ(i20.moveRadius2, 1600.0f);
    EXPECT_EQ(i20.moveInnerRadius2, 400.0f);
    zNPCLevelSpecificSetupFor(xFourCC("A101"));
    zNPCChef::inst_type i10(nullptr, NPC_TYPE_CHEF, a, 120);
    EXPECT_EQ(i10.moveRadius2, 1000000.0f);
    EXPECT_EQ(i10.moveInnerRadius2, 250000.0f);
    // The update distance of 10000 is also handed out squared, which gives 1e8.
    EXPECT_EQ(i10.get_update_dist2(), 1e8f);
    gNPCGameLevel = ezGAMELEVEL_Total;
}

// A group record is 20 bytes plus 32 per link: 52 with one link, 20 with none.
TEST(NPCGroups, CheckedOnLoad)
{
    struct Case
    {
        u8 links;
        u32 size;
        bool hasLinks;
        const char* report;
    } cases[] = {{1, 52, true, nullptr},
                 {1, 51, false, "Wrong asset size: 51 (expected 52)"},
                 {0, 12, false, "Wrong asset size: 12 (expected 20)"}};
    for (const Case& c : cases)
    {
        // The buffer is 64 bytes in every case and only the size passed in changes, so the checks
        // must rely on that size. At 51 bytes the link would run one byte past the record and is
        // dropped.
        std::vector<u8> b(64, 0);
        auto* a = reinterpret_cast<group_asset*>(b.data());
        a->dyn.base.id = 0x47525550;
        a->dyn.base.linkCount = c.links;
        a->dyn.type = xStrHash("npc:group");
        a->dyn.version = 1;
        a->max_attackers = 3;
        group g{};
        const std::string out = CapturePrinted([&] { zNPCGroup_Load(&g, &a->dyn, c.size); });
        EXPECT_EQ(g.link != nullptr, c.hasLinks) << c.size;
        EXPECT_EQ(g.attacking_count, 0);
        if (c.report)
        {
            EXPECT_REPORT(out.find(c.report) != std::string::npos, true) << out;
        }
        else
        {
            EXPECT_EQ(g.asset, a);
            EXPECT_EQ(g.asset->max_attackers, 3);
        }
    }
}

TEST(NPCAnimTables, TheChefsTableComesFromHereTheThiefsFromTheComponentNPCs)
{
    // The memory system takes its space from this 16 MiB arena, so the arena comes before
    // xMemInit, and both come before the first table is made.
    PlatformTest_OSArenaCreate(std::size_t(16) << 20);
    xMemInit();
    xAnimTable* t = zNPCMgr_CreateAnimTable(eBrainType_NPC_Chef);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(xAnimTableGetState(t, "CHEF_IDLE01"), nullptr);
    EXPECT_NE(xAnimTableGetState(t, "CHEF_MOVE01"), nullptr);
    EXPECT_NE(xAnimTableGetState(t, "ERROR"), nullptr);
    // Null means that the table is made elsewhere, so callers must not treat it as a failed
    // allocation.
    EXPECT_EQ(zNPCMgr_CreateAnimTable(eBrainType_NPC_Thief), nullptr);
    EXPECT_EQ(zNPCMgr_CreateAnimTable(eBrainType_NPC_Alarmer), nullptr);
    xAnimTable old{};
    zNPCThiefOld::create_anim_table(&old);
    EXPECT_NE(xAnimTableGetState(&old, "THIEF_L_IDLE01"), nullptr);

    // The component thief's table gets the old thief's states it lacks, once.
    xAnimTable* shared = xAnimTableNew("NPC_TYPE_THIEF", 0);
    // One of the old thief's states is put in beforehand, so that sharing meets both a state that
    // exists and one that is missing.
    xAnimTableNewState(shared, "THIEF_L_MOVE01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    zNPCMgr_ShareAnimTable(eBrainType_NPC_Thief, shared);
    // The second call must change nothing: a state is added only if its name is not in the table
    // yet.
    zNPCMgr_ShareAnimTable(eBrainType_NPC_Thief, shared);
    s32 idle = 0, move = 0;
    for (const xAnimState* s = shared->StateList; s; s = s->Next)
    {
        // Each match adds 1, so a state added twice would give 2 and a missing one 0.
        idle += std::string(s->Name) == "THIEF_L_IDLE01";
        move += std::string(s->Name) == "THIEF_L_MOVE01";
    }
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(move, 1);
    xMemExit();
}
