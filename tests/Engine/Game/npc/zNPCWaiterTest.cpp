// The waiter: walking a path with its pause at each point (none with delay
// 0), the wall bounce at 0.7 and the horizontal push-out, the collision
// flags by contact, knockbacks given to other waiters and taken, 10 damage
// to the player per touching sphere pair, body spheres of bones the model
// does not have, and its events.

#include "DevReports.h"
#include "LogicFixture.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zCombat.h"
#include "zComponentPool.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCWaiter.h"
#include "zPlayer.h"

#include <cmath>
#include <memory>

using namespace npctest;

namespace
{
// SetUp gives each pool two slots, enough for the fixture's two waiters, npc and other.
typedef zComponentPool<zCompLogicWaiter, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;

// A move point together with the asset it reads. After Make and Link, mp holds pointers into this
// same object (asset, pos, nodes), so a Point must not be copied or moved once it is made.
struct Point
{
    xMovePointAsset asset = {};
    xMovePoint mp = {};
    xMovePoint* node = nullptr;

    void Make(u32 id, const xVec3& pos, f32 delay)
    {
        asset.base.id = id;
        asset.base.baseType = eBaseTypeMovePoint;
        asset.pos = pos;
        asset.on = 1;
        asset.wt = 1;
        asset.delay = delay;
        asset.zoneRadius = 0.5f;
        mp.id = id;
        mp.baseType = eBaseTypeMovePoint;
        mp.baseFlags = k_XBASE_ENABLED;
        mp.asset = &asset;
        mp.pos = &asset.pos;
        mp.on = 1;
        // The table keeps the address of mp under its id. This is how the path can be named by
        // number, as Load does with 0x91.
        zSceneObjHashtableAdd(id, &mp);
    }
    // Gives the point one successor or, with null, none, which ends the path. The weight sum of 1
    // matches the asset's wt of 1 for that single link.
    void Link(Point* next)
    {
        node = next ? &next->mp : nullptr;
        asset.numPoints = next ? 1 : 0;
        mp.nodes = next ? &node : nullptr;
        mp.node_wt_sum = next ? 1 : 0;
    }
};

// A player that counts the blows it takes.
struct CountingPlayer : zPlayer
{
    s32 blows = 0;
    s32 damage = 0;
    xVec3 lastKnockback = {};
    // Only records the blow and returns true. The zPlayer version is not called, so no player
    // state beyond these counters changes.
    bool Damage(const zCombatDamageInfo& info) override
    {
        blows++;
        damage += info.damage;
        lastKnockback = info.knockback;
        return true;
    }
};

struct WaiterTest : ObjectsTest
{
    // One buffer per waiter. Each NPC is loaded from a pointer into its buffer, so the bytes live
    // as long as the fixture, and loading the second waiter does not disturb the first one's.
    std::vector<u8> assets[2];
    zNPCWaiter npc;
    zNPCWaiter other;
    Point pts[3];

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        EntityPool::Initialize(2);
        LogicPool::Initialize(2);
        // The path is 0x91, 0x92, 0x93, and only the first point has a delay. That puts a waiting
        // point and a passing point in one walk.
        pts[0].Make(0x91, {0, 0, 3}, 1.0f);
        pts[1].Make(0x92, {3, 0, 3}, 0.0f);
        pts[2].Make(0x93, {3, 0, 6}, 0.0f);
        pts[0].Link(&pts[1]);
        pts[1].Link(&pts[2]);
        pts[2].Link(nullptr);
    }
    void TearDown() override
    {
        // Empties the global list first, so that a player added by a test is not left in it for
        // the next one.
        globals.players.empty();
        LogicPool::DeInitialize();
        EntityPool::DeInitialize();
        ObjectsTest::TearDown();
    }
    void Load(zNPCWaiter& n, u32 id, u32 firstMovePoint, const xVec3& at = {0, 0, 0})
    {
        std::vector<u8>& asset = assets[&n == &npc ? 0 : 1];
        asset = AlarmerAsset(id, at, 1000.0f, k_ZNPCASSET_SPAWN_AT_RESET, 0x9999);
        asset.resize(sizeof(zNPCAssetWaiter));
        // Taken only after the resize, which may move the bytes and would leave an earlier pointer
        // dangling.
        auto* a = reinterpret_cast<zNPCAssetWaiter*>(asset.data());
        a->mibs.dyn.type = xStrHash("Enemy:MIBS:Waiter");
        a->mibs.dyn.version = zNPCAssetWaiter::VERSION;
        a->mibs.ent_asset.base.id = id;
        a->mibs.ent_asset.base.baseType = eBaseTypeNPC;
        a->mibs.ent_asset.pflags = k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        // The id of the first point of the path. Zero leaves the waiter without one, and
        // curPatrolPoint is then null.
        a->kindData[0] = firstMovePoint;
        n.Load(eNPCType_Waiter, nullptr, &a->mibs, u32(asset.size()));
        // A step of zero seconds with the near position at the origin. It brings the waiter to its
        // activated state without using up any time of the test.
        const xVec3 near = {0, 0, 0};
        Printed([&] { n.TimeStep(&near, nullptr, 0.0f); });
        ASSERT_TRUE(n.isActivated());
    }
    zCompLogicWaiter* Logic(zNPCWaiter& n) { return static_cast<zCompLogicWaiter*>(n.GetLogicComponent()); }
    const xVec3& Pos(zNPCWaiter& n) { return n.GetEntityComponent()->GetPosition(); }
    // Runs one frame, a thirtieth of a second unless told otherwise, and returns what was printed
    // meanwhile.
    std::string Step(zNPCWaiter& n, f32 dt = 1.0f / 30.0f)
    {
        const xVec3 near = {0, 0, 0};
        return Printed([&] { n.TimeStep(&near, nullptr, dt); });
    }
};

TEST_F(WaiterTest, ItWalksToEachPointWaitsItsDelayAndPassesAPointWithoutDelay)
{
    Load(npc, 0x90, 0x91);
    zCompLogicWaiter* w = Logic(npc);
    EXPECT_FLOAT_EQ(gWaiterEntParameters.boundRadius, 0.4f);
    EXPECT_FLOAT_EQ(gWaiterEntParameters.boundOffset.y, 0.2f);
    ASSERT_EQ(w->curPatrolPoint, &pts[0].mp);
    s32 steps = 0;
    // Stops on the very frame of arrival, since the timer check below depends on it. The limit of
    // 300 frames, ten seconds, only keeps a waiter that never arrives from looping for good.
    for (; steps < 300 && !w->arrived; steps++)
    {
        Step(npc);
    }
    ASSERT_TRUE(w->arrived) << Pos(npc).x << "," << Pos(npc).z;
    EXPECT_NEAR(w->timer, 1.0f - 1.0f / 30.0f, 1e-4f); // the arrival frame counts
    // It stands for the point's second.
    const xVec3 here = Pos(npc);
    // 20 frames take 0.667 s of the 0.967 s left on the timer, so the waiter must still be
    // standing at the end of them.
    for (int i = 0; i < 20; i++)
    {
        Step(npc);
    }
    EXPECT_NEAR(Pos(npc).x, here.x, 1e-3f);
    EXPECT_NEAR(Pos(npc).z, here.z, 1e-3f);
    // About 0.3 s, or nine frames, remain of the delay. The limit of 30 leaves room for rounding.
    for (steps = 0; steps < 30 && w->curPatrolPoint == &pts[0].mp; steps++)
    {
        Step(npc);
    }
    ASSERT_EQ(w->curPatrolPoint, &pts[1].mp);
    // The second point has no delay: on arrival the third is taken at once.
    for (steps = 0; steps < 400 && w->curPatrolPoint == &pts[1].mp; steps++)
    {
        Step(npc);
    }
    EXPECT_EQ(w->curPatrolPoint, &pts[2].mp);
    // With no delay, the arrived state is not kept from one point to the next, and the speed check
    // shows that the waiter did not stop on the way.
    EXPECT_FALSE(w->arrived);
    EXPECT_GT(w->scalarVel, 0.4f);
}

TEST_F(WaiterTest, AWallBouncesTheVelocityAt07AndPushesOutOnlyAcross)
{
    Load(npc, 0x90, 0);
    zCompLogicWaiter* w = Logic(npc);
    struct Case
    {
        xVec3 norm, tohit, hdng, vel;
        // The low bit follows the sign of hdng dot vel. It is set for 2 in the first case and 0.7
        // in the last, and clear for -2 and for the two zeros. The two foot cases differ only in
        // the depth of the contact: 0.095 below still gives 2, while 0.2 below gives 0.
        u32 flags;
    } cases[] = {
        {{-1, 0, 0}, {0.25f, 0, 0}, {1, 0, 0}, {2, 0, 1}, 3},        // a wall walked into
        {{-1, 0, 0}, {0.25f, 0, 0}, {1, 0, 0}, {-2, 0, 1}, 2},       // walking away from it
        {{0, 1, 0}, {0, -0.095f, 0}, {0, -1, 0}, {1, 0, 0}, 2},      // under the foot, a little in
        {{0, 1, 0}, {0, -0.2f, 0}, {0, -1, 0}, {1, 0, 0}, 0},        // under the foot, resting
        {{0, 1, 0}, {0.1f, 0.1f, 0}, {0.7f, 0.7f, 0}, {1, 0, 0}, 3}, // something above
    };
    for (const Case& c : cases)
    {
        // Contact and flags start afresh for each case, so bits from the one before cannot leak
        // into the result.
        w->collisions[0] = xCollis{};
        w->collisions[0].norm = c.norm;
        w->collisions[0].tohit = c.tohit;
        w->collisions[0].hdng = c.hdng;
        w->collisionUserFlags[0] = 0;
        w->Classify(0, c.vel);
        EXPECT_EQ(w->collisionUserFlags[0], c.flags) << c.norm.y << " " << c.tohit.y << " " << c.vel.x;
    }
    // The bounce: the part into the wall comes back at 0.7, y untouched.
    w->numCollisions = 1;
    w->collisions[0].norm = {-1, 0, 0};
    w->collisions[0].depen = {-0.1f, 0.3f, 0.05f};
    // Both flags are set by hand, so the bounce and the push-out are checked without relying on
    // Classify.
    w->collisionUserFlags[0] =
        zCompLogicWaiter::zCOLLISION_NEEDS_REFLECTION | zCompLogicWaiter::zCOLLISION_NEEDS_DEPEN_OUTER_BOUND;
    xVec3 v = {2, 0.5f, 1};
    // The normal lies along x, so only that part turns round: 2 becomes -2 * 0.7 = -1.4, while z
    // runs along the wall and stays 1.
    w->ApplyCollisionRebounds(&v, npc.GetEntityComponent()->GetFrame());
    EXPECT_NEAR(v.x, -1.4f, 1e-5f);
    EXPECT_FLOAT_EQ(v.y, 0.5f);
    EXPECT_FLOAT_EQ(v.z, 1.0f);
    xVec3 p = {1, 1, 1};
    // Only x and z of depen are added: 1 - 0.1 = 0.9 and 1 + 0.05 = 1.05. The 0.3 upwards is
    // dropped, so a contact cannot lift the waiter here.
    w->DepenetrateCollisionList(&p, 0.25f);
    EXPECT_FLOAT_EQ(p.x, 0.9f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 1.05f);
}

TEST_F(WaiterTest, TwoWaitersTouchingPushEachOtherApartAndAPushRunsOnce)
{
    Load(npc, 0x90, 0, {0, 0, 0});
    Load(other, 0x94, 0, {0.3f, 0, 0});
    zCompLogicWaiter* w = Logic(npc);
    w->oldPos = {0, 0, 0};
    w->numCollisions = 1;
    w->collisions[0] = xCollis{};
    w->collisions[0].flags = k_HIT_IT;
    w->collisions[0].optr = static_cast<xEnt*>(other.GetEntityComponent());
    w->collisionUserFlags[0] = 0;
    // The other waiter stands 0.3 along +x from oldPos, so the push goes that way, at speed 5
    // whatever the distance.
    w->ReactToObjects(0);
    EXPECT_EQ(w->collisionUserFlags[0], zCompLogicWaiter::zCOLLISION_NPC);
    zCompLogicWaiter* o = Logic(other);
    EXPECT_NEAR(o->vel.x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(o->vel.y, 0.0f);
    EXPECT_TRUE(o->hitReactPending);
    // The timer covers a single frame at 30 per second, which is why the push is gone by the
    // second Step below.
    EXPECT_NEAR(o->knockbackTimer, 1.0f / 30.0f, 1e-6f);
    // A second push while the first runs only staggers it.
    xVec3 again = {0, 3, -5};
    // Cleared by hand, so that finding it set again proves the second call did it. The velocity of
    // that call, (0, 3, -5), must not replace the running one.
    o->hitReactPending = 0;
    o->knockback(&again);
    EXPECT_NEAR(o->vel.x, 5.0f, 1e-4f);
    EXPECT_TRUE(o->hitReactPending);
    // The push moves it that frame, then walking (standing) takes over.
    const f32 x0 = Pos(other).x;
    // 5 * 1/30 moves it by about 0.167. The next step finds the push over and, with no path to
    // follow, brings the velocity to zero.
    Step(other);
    EXPECT_NEAR(Pos(other).x, x0 + 5.0f / 30.0f, 1e-3f);
    Step(other);
    EXPECT_FLOAT_EQ(o->vel.x, 0.0f);
}

TEST_F(WaiterTest, EachTouchingSpherePairDealsTenAndTheModelsMissingBonesSitAtItsOrigin)
{
    Load(npc, 0x90, 0);
    zCompLogicWaiter* w = Logic(npc);
    // A model of two bones: the torso, head and hands lie beyond it.
    xMat4x3 mats[3] = {};
    for (xMat4x3& m : mats)
    {
        xMat3x3Identity(&m);
    }
    mats[0].pos = {0, 0, 0};
    // The bones stand at heights 1 and 2, away from the model's origin. A sphere wrongly placed on
    // one of them would show up in the zero checks below.
    mats[1].pos = {0, 1, 0};
    mats[2].pos = {0, 2, 0};
    xModelInstance model{};
    model.Mat = mats;
    model.BoneCount = 2;
    // The real model is kept and put back at the end, because the replacement is a local that dies
    // with the test body.
    xModelInstance* saved = npc.GetEntityComponent()->model;
    npc.GetEntityComponent()->model = &model;
    xSphere body[zCompLogicWaiter::BODY_SPHERES];
    w->BodySpheres({0, 0, 0}, body);
    // The first sphere is the foot. It stands 0.35 above the position passed in, unlike the
    // others, which hang on bones.
    EXPECT_FLOAT_EQ(body[0].center.y, 0.35f);
    EXPECT_FLOAT_EQ(body[0].r, 0.25f);
    EXPECT_FLOAT_EQ(body[1].r, 0.45f);
    for (int i = 1; i < 5; i++)
    {
        EXPECT_FLOAT_EQ(body[i].center.x, 0.0f) << i;
        EXPECT_FLOAT_EQ(body[i].center.y, 0.0f) << i;
        EXPECT_FLOAT_EQ(body[i].center.z, 0.0f) << i;
    }

    // A player whose one sphere touches the foot and the four spheres at
    // the origin: five pairs, 50.
    auto player = std::make_unique<CountingPlayer>();
    xEntFrame pf{};
    pf.mat.pos = {0.5f, 0, 0};
    player->frame = &pf;
    player->numExtraSpheres = 1;
    // Against the foot sphere the centres are about 0.335 apart and the radii add up to 0.55. The
    // centres at the origin are about 0.36 away, and the torso's 0.45 alone covers that.
    player->extraSpheres[0] = {{0.3f, 0.2f, 0}, 0.3f};
    globals.players.PushBack(player.get());
    w->oldPos = {0, 0, 0};
    w->SphereCollision(nullptr, &w->oldPos, &w->vel);
    EXPECT_EQ(player->blows, 5);
    EXPECT_EQ(player->damage, 50);
    // The blow pushes the player from oldPos towards its frame at x = 0.5, with speed 5 and
    // nothing upwards.
    EXPECT_NEAR(player->lastKnockback.x, 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(player->lastKnockback.y, 0.0f);
    // Out of reach: nothing.
    player->extraSpheres[0].center = {3, 0.3f, 0};
    w->SphereCollision(nullptr, &w->oldPos, &w->vel);
    EXPECT_EQ(player->blows, 5);
    // The player must leave the global list before its unique_ptr frees it. It also lets go of pf,
    // which is declared later and so destroyed first.
    globals.players.empty();
    player->frame = nullptr;
    npc.GetEntityComponent()->model = saved;
}

TEST_F(WaiterTest, EventsSwitchItPlayItsCustomAnimationAndSendItToAPoint)
{
    Load(npc, 0x90, 0);
    zCompLogicWaiter* w = Logic(npc);
    EXPECT_EQ(w->curPatrolPoint, nullptr);
    const f32 one[4] = {1, 0, 0, 0};
    EXPECT_TRUE(w->SystemEvent(nullptr, &npc, eEventNPCPlayAnim, one, nullptr, 0));
    EXPECT_TRUE(w->playingSpecialAnim);
    // The result is false although the order is carried out, as the next line shows. The return
    // value does not tell whether the event had an effect.
    EXPECT_FALSE(w->SystemEvent(nullptr, &npc, eEventNPCMoveTo, nullptr, &pts[1].mp, 0));
    EXPECT_EQ(w->curPatrolPoint, &pts[1].mp);
    // A target of another type is reported and ignored, and the waiter keeps the point it already
    // had.
    xBase notPoint{};
    notPoint.baseType = eBaseTypeGroup;
    const std::string out = Printed([&] { w->SystemEvent(nullptr, &npc, eEventNPCMoveTo, nullptr, &notPoint, 0); });
    EXPECT_REPORT(Count(out, "is not a move point"), 1u);
    EXPECT_EQ(w->curPatrolPoint, &pts[1].mp);
    w->SystemEvent(nullptr, &npc, eEventDisable, nullptr, nullptr, 0);
    const xVec3 here = Pos(npc);
    for (int i = 0; i < 10; i++)
    {
        Step(npc);
    }
    EXPECT_FLOAT_EQ(Pos(npc).x, here.x);
    // The movement expected after this needs the earlier eEventNPCMoveTo: the waiter was loaded
    // without a path and now heads for (3, 0, 3), so x changes.
    w->SystemEvent(nullptr, &npc, eEventEnable, nullptr, nullptr, 0);
    for (int i = 0; i < 10; i++)
    {
        Step(npc);
    }
    EXPECT_NE(Pos(npc).x, here.x);
}
} // namespace

#ifdef X_DEBUG
TEST_F(WaiterTest, ItsTweaksReachTheTuningValues)
{
    for (const char* n : {"NPC|Waiter|WAITER_IDLE_SPEED", "NPC|Waiter|Speed", "NPC|Waiter|Turn Speed",
                          "NPC|Waiter|Torso", "NPC|Waiter|Head", "NPC|Waiter|Left Hand", "NPC|Waiter|Right Hand"})
    {
        EXPECT_NE(xDebugGetTweak(n), nullptr) << n;
    }
    const tweak_info* radius = xDebugGetTweak("NPC|Waiter|Torso Radius");
    ASSERT_NE(radius, nullptr);
    // The tweak holds the address of the live tuning value, so writing through it changes what
    // BodySpheres reads. The old value goes back before the check, because other tests expect the
    // torso radius of 0.45.
    f32* r = static_cast<f32*>(radius->value);
    const f32 was = *r;
    *r = 0.6f;
    Load(npc, 0x90, 0);
    xSphere body[zCompLogicWaiter::BODY_SPHERES];
    Logic(npc)->BodySpheres({0, 0, 0}, body);
    *r = was;
    EXPECT_FLOAT_EQ(body[1].r, 0.6f);
}
#endif
