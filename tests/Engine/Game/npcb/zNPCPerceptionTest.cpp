// What a behaviour NPC perceives: the priority terms, the frame budget of
// rebuilds and its 5 s bound, the rebuild interval, a hit reordering the
// list, the widget that finds no slot; and the dodge list's cone.

#include "NPCBTestSupport.h"
#include "xModel.h"
#include "zNPCDodgeList.h"
#include "zPlayer.h"

#include <cmath>
#include <memory>

using namespace npcbtest;

namespace
{
// An entity placed by its model matrix, facing +z.
template <typename T>
struct Placed
{
    // The pointers set in the constructor lead from ent to inst to mat inside this same object, so
    // an instance must stay at one address: a copy or move would leave ent.model pointing into the
    // old one.
    T ent{};
    xMat4x3 mat{};
    xModelInstance inst{};

    explicit Placed(const xVec3& pos)
    {
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = pos;
        inst.Mat = &mat;
        ent.model = &inst;
        ent.baseFlags = k_XBASE_ENABLED;
    }
    // Members are destroyed in reverse order, inst and mat before ent, so the link is cut first
    // and the entity's destructor does not see a dead model.
    ~Placed() { ent.model = nullptr; }
};

// With the range left at 0, a target at a non-zero distance counts as out of weapon range; tests
// raise it to reach the in-range branch.
class RangedNPC : public zNPC::zNPCCommon
{
public:
    f32 WeaponGetMaxRange() override { return range; }
    f32 range = 0.0f;
};

class NoTargets : public LogBehavior
{
public:
    NoTargets() : LogBehavior("blind") {}
    bool disableTargetTest() override { return true; }
};

struct Perception : ObjectsTest
{
    Placed<RangedNPC> npc{{0, 0, 0}};
    // Held by pointer because globals.players and the perception keep raw addresses, which must
    // survive the growth of this vector.
    std::vector<std::unique_ptr<Placed<zPlayer>>> players;
    // Bound to a member of npc, so it has to be declared after it.
    zNPCPerception& p = npc.ent.perception;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        globals.players.empty();
        npc.ent.baseType = eBaseTypeNPC;
        p.Reset(&npc.ent);
        // The rebuild budget is static and shared by all NPCs; without this a test would start
        // with whatever the previous one left.
        zNPCPerception::ResetCompleteUpdateCount();
    }
    void TearDown() override
    {
        // The global list is emptied before the entities it points to are freed.
        globals.players.empty();
        players.clear();
        ObjectsTest::TearDown();
    }
    zPlayer* AddPlayer(const xVec3& pos)
    {
        players.push_back(std::make_unique<Placed<zPlayer>>(pos));
        zPlayer* pl = &players.back()->ent;
        pl->baseType = eBaseTypePlayer;
        pl->GetPlayerInput().mActionTimer = 30.0f; // idle: no inaction term
        globals.players.PushBack(pl);
        return pl;
    }
};
} // namespace

TEST_F(Perception, EmptyListAndTheIntervalWithoutTargets)
{
    EXPECT_EQ(p.GetPriorityTarget(), nullptr);
    EXPECT_EQ(p.GetPriorityTargetPos(), nullptr);
    EXPECT_FALSE(p.IsPriorityTargetAPlayer());
    // No real distance can be negative, as distances are squared, so -1 marks the missing target.
    EXPECT_EQ(p.GetPriorityTargetDistance(), -1.0f);

    p.UpdateComplete(0.016f, false);
    EXPECT_EQ(p.totalTargets, 0);
    EXPECT_FLOAT_EQ(p.completeUpdateTimeLeft, 0.75f);
}

TEST_F(Perception, TermsOfOnePlayer)
{
    zPlayer* a = AddPlayer({0, 0, 5});
    p.UpdateComplete(0.016f, true);
    ASSERT_EQ(p.GetPriorityTarget(), a);
    EXPECT_TRUE(p.IsPriorityTargetAPlayer());
    EXPECT_EQ(p.GetPriorityTargetPos(), &players[0]->mat.pos);
    EXPECT_FLOAT_EQ(p.GetPriorityTargetDistance(), 25.0f) << "the distance is squared";
    // No combat record: health 0; out of range (0): 1 - 25/900; facing it: 1.
    EXPECT_NEAR(p.target[0].GetPriority(), 0.75f * (1.0f - 25.0f / 900.0f) + 0.1f, 1e-5f);
    // Interval 0.1 x 5 is below the floor.
    EXPECT_FLOAT_EQ(p.completeUpdateTimeLeft, 0.75f);
}

TEST_F(Perception, DistanceHealthAndInactionTerms)
{
    struct Case
    {
        f32 range, distSq, value;
    };
    // Range 5 squared is 25, and that edge still scores full. Just past it the falloff takes over:
    // 1 - 25.01/900 is about 0.972. It reaches 0 at 900, and 1000 stays at 0 where the bare
    // formula would give about -0.11.
    for (const Case& c : {Case{5, 25, 1}, Case{5, 25.01f, 1 - 25.01f / 900}, Case{0, 900, 0}, Case{0, 1000, 0}})
    {
        zNPCPerceptionTarget t;
        npc.ent.range = c.range;
        t.distSq = c.distSq;
        t.UpdatePriorityDistance(&npc.ent, 1.0f);
        EXPECT_NEAR(t.priority, c.value, 1e-6f) << c.range << " " << c.distSq;
    }

    zPlayer* pl = AddPlayer({0, 0, 5});
    zCombat combat{};
    combat.maximumHitPoints = 4;
    combat.currentHitPoints = 3;
    pl->combat = &combat;
    zNPCPerceptionTarget t;
    t.SetEnt(pl);
    t.UpdatePriorityHealth(&npc.ent, 0.4f);
    // Three of four hit points at weight 0.4: 0.75 x 0.4 = 0.3.
    EXPECT_FLOAT_EQ(t.priority, 0.3f);
    combat.currentHitPoints = 0; // dead
    // Zeroed so that the next value read is this term alone and not a sum with the one before.
    t.priority = 0;
    t.UpdatePriorityHealth(&npc.ent, 0.4f);
    // Minus ten times the weight, far more than the positive terms tried here can make up, so a
    // dead player sinks below the living.
    EXPECT_FLOAT_EQ(t.priority, -4.0f);
    // The combat record is a local of this test while the player lives until TearDown, so the
    // pointer is taken back here.
    pl->combat = nullptr;

    t.priority = 0;
    pl->GetPlayerInput().mActionTimer = 15.0f;
    t.UpdatePriorityInaction(&npc.ent, 0.15f);
    // An action timer of 15 is half of the 30 at which the term vanishes: 0.5 x 0.15 = 0.075.
    EXPECT_FLOAT_EQ(t.priority, 0.075f);
}

TEST_F(Perception, FacingAndEquallyDivide)
{
    // Both players are 5 units away, so the distance term ties and facing decides. The one behind
    // is added first, so list order cannot produce the expected result.
    zPlayer* behind = AddPlayer({0, 0, -5});
    zPlayer* front = AddPlayer({0, 0, 5});
    p.UpdateComplete(0.016f, true);
    EXPECT_EQ(p.GetPriorityTarget(), front) << "the one in front ranks first";
    EXPECT_EQ(p.target[1].GetEnt(), behind);
}

TEST_F(Perception, ThreeRebuildsAFrameAndNoneWaitsOverFiveSeconds)
{
    std::vector<std::unique_ptr<Placed<zNPC::zNPCCommon>>> npcs;
    AddPlayer({0, 0, 60}); // 60 away: a 5 s interval once rebuilt
    for (s32 i = 0; i < 5; i++)
    {
        npcs.push_back(std::make_unique<Placed<zNPC::zNPCCommon>>(xVec3{0, 0, 0}));
        npcs.back()->ent.perception.Reset(&npcs.back()->ent);
    }
    // The full budget is restored after the set-up, so the five updates below share one frame's
    // allowance.
    zNPCPerception::ResetCompleteUpdateCount();
    s32 rebuilt = 0;
    for (auto& n : npcs)
    {
        n->ent.perception.UpdateComplete(0.1f, false);
        // With a single player in the world a rebuilt list holds one target and an untouched one
        // none, so the sum counts the rebuilds.
        rebuilt += n->ent.perception.totalTargets;
    }
    EXPECT_EQ(rebuilt, 3);

    // Others take the budget in every later frame: the two waiting rebuild
    // once they have waited 5 s.
    s32 frames = 0;
    // The limit of 100 ends the loop if the waiting NPC never rebuilds; the test then fails on the
    // frame count.
    while (npcs[4]->ent.perception.totalTargets == 0 && frames < 100)
    {
        // The counter holds what is left of the budget, so 0 means nothing remains, and a rebuild
        // in this loop can come from the waiting bound alone.
        zNPCPerception::completeUpdateCount = 0;
        npcs[3]->ent.perception.UpdateComplete(0.1f, false);
        npcs[4]->ent.perception.UpdateComplete(0.1f, false);
        frames++;
    }
    EXPECT_EQ(npcs[3]->ent.perception.totalTargets, 1);
    EXPECT_EQ(frames, 50) << "5 s of 0.1 s frames";
    // A tenth of the distance would be 6 s for 60 units; the interval stops at 5.
    EXPECT_FLOAT_EQ(npcs[4]->ent.perception.completeUpdateTimeLeft, 5.0f);
}

TEST_F(Perception, IntervalGrowsWithTheNearestTarget)
{
    AddPlayer({0, 0, 20});
    p.UpdateComplete(0.016f, true);
    // 0.1 s for each unit of distance: 20 units give 2 s, between the floor of 0.75 and the
    // ceiling of 5.
    EXPECT_FLOAT_EQ(p.completeUpdateTimeLeft, 2.0f);
    // The call also counts the time down: 2.0 - 1.9 leaves 0.1, which is why the 0.2 on the next
    // line is enough.
    EXPECT_FALSE(p.CanWeDoCompleteUpdate(1.9f));
    EXPECT_TRUE(p.CanWeDoCompleteUpdate(0.2f));
}

TEST_F(Perception, AHitByAListedPlayerReordersAtOnceAndLasts)
{
    zPlayer* near = AddPlayer({0, 0, 3});
    zPlayer* far = AddPlayer({0, 0, 20});
    p.UpdateComplete(0.016f, true);
    ASSERT_EQ(p.GetPriorityTarget(), near);

    // With no budget left an ordinary rebuild could not run, so a changed order must come from the
    // forced one.
    zNPCPerception::completeUpdateCount = 0;
    p.DamagedBy(far);
    EXPECT_EQ(p.GetPriorityTarget(), far);
    EXPECT_EQ(zNPCPerception::completeUpdateCount, 0) << "the forced rebuild takes nothing from the budget";
    EXPECT_FLOAT_EQ(p.target[0].damagedByTimer, 10.0f);

    // Takes the damage timer from 10 to 6. The rebuild after it gets a step of 0, so it adds no
    // ageing of its own.
    p.UpdateBasics(4.0f);
    p.UpdateComplete(0.0f, true);
    EXPECT_EQ(p.GetPriorityTarget(), far) << "6 s of damage bonus left survive the rebuild";
    EXPECT_FLOAT_EQ(p.target[0].damagedByTimer, 6.0f);

    // An attacker not in the list rebuilds nothing.
    Placed<zPlayer> stranger{{0, 0, 1}};
    // A marker no rebuild would reproduce: if it is still there after the hit, the priorities were
    // not recalculated.
    p.target[0].priority = -100.0f;
    p.DamagedBy(&stranger.ent);
    EXPECT_FLOAT_EQ(p.target[0].priority, -100.0f);
}

TEST_F(Perception, AWidgetWithNoSlotLeftIsReportedAndNotWritten)
{
    Placed<xEnt> widget{{0, 0, 2}};
    xEntShow(&widget.ent);
    p.SetWidgetTarget(&widget.ent, false, false);
    AddPlayer({0, 0, 10});
    p.UpdateComplete(0.016f, true);
    ASSERT_EQ(p.totalTargets, 2);
    EXPECT_EQ(p.GetPriorityTarget(), &widget.ent) << "a widget outranks the players";

    // Three more players make four, and with the widget that is five candidates for four slots.
    // The players fill them and the widget is the one left out.
    for (s32 i = 0; i < 3; i++)
    {
        AddPlayer({0, 0, f32(11 + i)});
    }
    const std::string out = Printed([&] { p.UpdateComplete(0.016f, true); });
    EXPECT_EQ(p.totalTargets, 4);
    for (const zNPCPerceptionTarget& t : p.target)
    {
        EXPECT_EQ(t.GetEnt()->baseType, eBaseTypePlayer);
    }
    EXPECT_REPORT(Count(out, "Run out of perception target slots!"), 1u);

    // A hit without a known attacker is accepted too, and still drops the widget.
    p.DamagedBy(nullptr);
    EXPECT_EQ(p.widgetTargetEnt, nullptr) << "a hit makes the NPC forget a widget it does not attack forever";
}

TEST_F(Perception, ABehaviourWithoutTargetTestsEmptiesTheList)
{
    AddPlayer({0, 0, 10});
    // The list is filled first, so that the later 0 shows it was emptied and not merely never
    // built.
    p.UpdateComplete(0.016f, true);
    ASSERT_EQ(p.totalTargets, 1);
    NoTargets blind;
    npc.ent.addBehavior(&blind, -1);
    npc.ent.manager.setDefaultBehavior(&blind);
    // The reset makes the new default behaviour current, which is what the following rebuild
    // consults.
    npc.ent.manager.reset();
    p.UpdateComplete(0.016f, true);
    EXPECT_EQ(p.totalTargets, 0);
}

// ---- dodge list ---------------------------------------------------------------------

namespace
{
struct Dodge : ObjectsTest
{
    Placed<xEnt> npc{{0, 0, 0}};
    Placed<xEnt> rock{{0, 0, 5}};
    Placed<xEnt> rock2{{0, 0, -5}};
    xVec3 poi{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // These settings are globals and one test switches dodging off, so they are set again for
        // each test.
        ZNPC_DODGE_LIST_ENABLE_DODGE = true;
        ZNPC_DODGE_LIST_CONE_INTERSECT_ANGLE = 30.0f;
        zNPCDodgeListInit();
        npc.ent.bound.sph.r = 0.5f;
    }

    void TearDown() override
    {
        // The table lives in the memory the base fixture frees.
        zNPCDodgeListExit();
        ObjectsTest::TearDown();
    }
};
} // namespace

TEST_F(Dodge, AnEmptyListAndDisabledDodgingAnswerNothing)
{
    EXPECT_EQ(zNPCDodgeListGetDodgeDirection(&npc.ent, poi), 0);
    zNPCDodgeListAdd(&rock.ent, &npc.ent, {0.1f, 0, 5}, {0, 0, -10});
    // Shows that the threat is found while dodging is on; otherwise the 0 after switching it off
    // would prove nothing.
    EXPECT_NE(zNPCDodgeListGetDodgeDirection(&npc.ent, poi), 0);
    ZNPC_DODGE_LIST_ENABLE_DODGE = false;
    EXPECT_EQ(zNPCDodgeListGetDodgeDirection(&npc.ent, poi), 0);
    // Switched on again before the reset, so that the last 0 is due to the empty list.
    ZNPC_DODGE_LIST_ENABLE_DODGE = true;
    zNPCDodgeListReset();
    EXPECT_EQ(zNPCDodgeListGetDodgeDirection(&npc.ent, poi), 0);
}

TEST_F(Dodge, SidesAwayFromTheFlightLine)
{
    struct Case
    {
        xVec3 from;
        xVec3 velocity;
        s32 side;
    };
    // An offset of 0.3 at 5 units is about 3 degrees off the axis, well inside the cone of 30; 3
    // at 5 units is about 31, just outside. At speed 10 the rock arrives in half a second, at
    // speed 1 in five.
    for (const Case& c : {Case{{0.3f, 0, 5}, {0, 0, -10}, 1}, Case{{-0.3f, 0, 5}, {0, 0, -10}, 2},
                          Case{{0, 0, 5}, {0, 0, 10}, 0},   // flying away
                          Case{{0, 0, 5}, {0, 0, -1}, 0},   // too slow to reach it soon
                          Case{{3, 0, 5}, {0, 0, -10}, 0}}) // outside the cone
    {
        // One threat at a time: an entry left from the previous case could decide this one.
        zNPCDodgeListReset();
        zNPCDodgeListAdd(&rock.ent, &npc.ent, c.from, c.velocity);
        poi = {};
        EXPECT_EQ(zNPCDodgeListGetDodgeDirection(&npc.ent, poi), c.side) << c.from.x << " " << c.velocity.z;
        if (c.side)
        {
            // The velocity has no x part, so every point of the flight line shares the starting x.
            EXPECT_EQ(poi.x, c.from.x);
        }
    }
}

TEST_F(Dodge, AThreatBehindEndsTheQueryAndTheFlightLineSideIsRandom)
{
    // The order of the two adds matters. The second threat alone would give side 1, as in the test
    // above, but the one behind is met first and the query stops there.
    zNPCDodgeListAdd(&rock2.ent, &npc.ent, {0, 0, -5}, {0, 0, 10}); // behind
    zNPCDodgeListAdd(&rock.ent, &npc.ent, {0.3f, 0, 5}, {0, 0, -10});
    EXPECT_EQ(zNPCDodgeListGetDodgeDirection(&npc.ent, poi), 0);

    zNPCDodgeListRemove(&rock2.ent);
    // The rock is already listed. If its old offset of 0.3 still decided, side 1 would come up
    // each time and the check for both sides would fail.
    zNPCDodgeListAdd(&rock.ent, &npc.ent, {0, 0, 5}, {0, 0, -10}); // straight at it
    bool seen[3] = {};
    // With an even choice, 64 draws miss one of the sides with a chance of 1 in 2 to the 63rd, so
    // the test does not fail by bad luck.
    for (s32 i = 0; i < 64; i++)
    {
        const s32 side = zNPCDodgeListGetDodgeDirection(&npc.ent, poi);
        ASSERT_TRUE(side == 1 || side == 2);
        seen[side] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2]);

    zNPCDodgeListAdd(&rock.ent, &npc.ent, {0, 0, 5}, {0, 0, 0});
    EXPECT_EQ(zNPCDodgeListGetDodgeDirection(&npc.ent, poi), 0) << "no velocity ends the query";
}
