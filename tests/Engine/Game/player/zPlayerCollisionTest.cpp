// The player's collision pass on a small world of boxes: the slide, the
// push out of obstacles, the settle, trigger volumes and the ledge probe.

#include "PlatformTest_mem.h"
#include "WorldCollFixture.h"
#include "xBound.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xMemMgr.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "xString.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zBase.h"
#include "zEntTrigger.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A player whose queries can be counted and replaced; contacts get the
// default response, as from an action that does not change it.
struct CollPlayer : zPlayer
{
    void CollisionResponse(const xVec3& dir, const SphereCollisionResults& r, xVec3& response) override
    {
        DefaultCollisionResponse(dir, r, response);
    }
    // sweeps counts faked sweeps too, since it goes up before the choice is made; gathers counts
    // the passes of the push out, as each pass gathers once.
    s32 sweeps = 0;
    s32 gathers = 0;
    // When set, every sweep hits at this distance with this normal.
    bool fakeHits = false;
    f32 fakeDist = 0.0f;
    xVec3 fakeNormal{};

    // Replaces the sweep when fakeHits is set. On entry curdist is how far the sphere may still
    // travel and on a hit it becomes the distance travelled, so a fake hit beyond it is a miss and
    // leaves sws as it was.
    bool FindShortestCollision(xSweptSphere& sws, u32& kinds, s32 mask, bool unused) override
    {
        sweeps++;
        if (!fakeHits)
        {
            return zPlayer::FindShortestCollision(sws, kinds, mask, unused);
        }
        if (fakeDist > sws.curdist)
        {
            return false;
        }
        // The contact written next must agree with this distance. From the origin along x with
        // distance 0.1, radius 0.5 and normal (0, 1, 0), the centre ends at (0.1, 0, 0) and the
        // contact at (0.1, -0.5, 0).
        sws.curdist = fakeDist;
        // The contact under the sphere's centre at the hit, against the normal.
        sws.worldContact = {sws.start.x + sws.dir.x * fakeDist - fakeNormal.x * sws.radius,
                            sws.start.y + sws.dir.y * fakeDist - fakeNormal.y * sws.radius,
                            sws.start.z + sws.dir.z * fakeDist - fakeNormal.z * sws.radius};
        kinds = k_ZPLAYER_COLL_ENV;
        return true;
    }
    void FindStaticCollisions(const xSphere* spheres, s32 count, const xVec3& dpos, const xVec3& offset) override
    {
        gathers++;
        zPlayer::FindStaticCollisions(spheres, count, dpos, offset);
    }
    using zPlayer::FindShortestCollision;
};

// gThisPlayer is set while a trigger sends its events and is 0 again afterwards, so it has to be
// noted inside the callback.
struct Recorded
{
    u32 event;
    u32 thisPlayer;
};
std::vector<Recorded> gEvents;

s32 RecordCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    gEvents.push_back({event, gThisPlayer});
    return 1;
}

class PlayerCollision : public WorldCollTest
{
protected:
    void SetUp() override
    {
        WorldCollTest::SetUp();
        StartSceneCollision(std::size_t(8) << 20);
        xglobals = &globals;
        globals.players.numPlayers = 0;
        globals.sceneCur = nullptr;
        gEvents.clear();
        gThisPlayer = 0;

        player = std::make_unique<CollPlayer>();
        player->frame = &frame;
        player->collis = &collis;
        player->id = 0x900;
        player->baseType = eBaseTypePlayer;
        player->collType = XENT_COLLTYPE_PLYR;
        player->brain_id = 15;
        player->SetFlag(k_ZPLAYER_COLLISION_ON | k_ZPLAYER_USE_BASE_SPHERE | k_ZPLAYER_SETTLE_PASS, true);
        player->sc = &scene;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        Place({0, 0, 0});
    }
    void TearDown() override
    {
        // The entities are linked into the grids through their gridb, so they come out before the
        // grids are killed; their memory goes later, with the fixture.
        for (auto& e : ents)
        {
            xGridRemove(&e->gridb);
        }
        xGridKill(&colls_grid);
        xGridKill(&colls_oso_grid);
        xGridKill(&npcs_grid);
        xSweptSphereResetContext();
        globals.players.numPlayers = 0;
        xglobals = nullptr;
        // Destroyed by hand because the fixture's members would otherwise live past xMemExit.
        player.reset();
        quadWorld.Reset();
        xMemExit();
        WorldCollTest::TearDown();
    }

    // The player's bound sphere (radius 0.5) centred at `c`.
    void Place(xVec3 c)
    {
        frame.mat.pos = c;
        xBoundFromSphere(player->bound, c, 0.5f);
    }

    // A static box from `lower` to `upper`, filed in the object grid.
    xEnt* Box(xVec3 lower, xVec3 upper)
    {
        // Each entity has its own allocation because the grid keeps its address, which must not
        // change when the vector grows.
        ents.push_back(std::make_unique<xEnt>());
        xEnt* e = ents.back().get();
        *e = {};
        e->id = 0x100 + u32(ents.size());
        e->baseType = eBaseTypeStatic;
        e->collType = XENT_COLLTYPE_STAT;
        e->chkby = 0xFF;
        e->penby = 0xFF;
        e->flags = 1;
        xGridBoundInit(&e->gridb, e);
        e->bound.type = k_XBOUNDTYPE_BOX;
        // The upper corner comes first here, the reverse of this helper's parameters.
        e->bound.box.box = {upper, lower};
        e->bound.box.center = {0.5f * (upper.x + lower.x), 0.5f * (upper.y + lower.y), 0.5f * (upper.z + lower.z)};
        // The cull data is worked out from the finished box, and the grid files the entity by its
        // bound, so this order must stay: box, cull data, add.
        xQuickCullForBound(&e->bound.qcd, &e->bound);
        xGridAdd(&colls_grid, e);
        return e;
    }

    // The scene's world: the given walls, each a square of half size 5
    // through a point, facing along a normal.
    void World(const std::vector<std::pair<xVec3, xVec3>>& walls) { scene.env = quadWorld.Build(walls); }

    xVec3 Slide(xVec3 dpos)
    {
        const xSphere* spheres = nullptr;
        const s32 n = player->GetCollisionSpheres(&spheres);
        // dpos is a copy that SweptSphereCollide changes to the move allowed; the player itself
        // stays where it is.
        player->SweptSphereCollide(spheres, n, xVec3{}, dpos);
        return dpos;
    }

    // A trigger built from its asset (box: corners lo, hi; sphere: centre
    // lo, radius hi.x), filed in the scene's trigger list.
    zEntTrigger* Trigger(u8 shape, xVec3 lo, xVec3 hi, u16 flags = 0, xVec3 direction = {})
    {
        assets.push_back(std::make_unique<zEntTriggerFullAsset>());
        zEntTriggerFullAsset* a = assets.back().get();
        std::memset(a, 0, sizeof(*a));
        a->ent.base.id = 0x700 + u32(assets.size());
        a->ent.base.baseType = eBaseTypeTrigger;
        a->ent.base.baseFlags = k_XBASE_ENABLED;
        a->ent.subtype = shape;
        a->ent.scale = {1, 1, 1};
        a->trig.p[0] = lo;
        a->trig.p[1] = hi;
        a->trig.flags = flags;
        a->trig.direction = direction;
        trigs.push_back(std::make_unique<zEntTrigger>());
        zEntTrigger* t = trigs.back().get();
        zEntTriggerInit(t, &a->ent, u32(sizeof(*a)));
        t->eventFunc = RecordCB;
        trigList.push_back(t);
        // push_back may move the vector's storage, so the scene's pointer and count are taken
        // again for each trigger. A test that clears trigList and then adds one thus has just the
        // new one tested, while the old ones stay owned by trigs.
        scene.trigs = trigList.data();
        scene.numTrigs = u16(trigList.size());
        return t;
    }

    // One frame's trigger test for a move from `from` to `to`.
    void Cross(xVec3 from, xVec3 to)
    {
        frame.mat.pos = from;
        // The frame still holds the start and dpos the whole step, as before a move is applied.
        // trigLastFramePos is left alone here: a test sets it to the start before its first Cross,
        // and later ones rely on CollideTrigger having stored it.
        frame.dpos = {to.x - from.x, to.y - from.y, to.z - from.z};
        player->CollideTrigger(&scene);
    }

    std::vector<u32> Events() const
    {
        std::vector<u32> out;
        for (const Recorded& r : gEvents)
        {
            out.push_back(r.event);
        }
        return out;
    }

    QuadWorld quadWorld;
    xScene scene{};
    xGlobals globals{};
    xEntFrame frame{};
    xEntCollis collis{};
    std::unique_ptr<CollPlayer> player;
    std::vector<std::unique_ptr<xEnt>> ents;
    std::vector<std::unique_ptr<zEntTriggerFullAsset>> assets;
    std::vector<std::unique_ptr<zEntTrigger>> trigs;
    std::vector<xEnt*> trigList;
};
} // namespace

// ---- the slide ---------------------------------------------------------------------

TEST_F(PlayerCollision, SlideAlongAWallIntoACreaseAndToAStopInAPocket)
{
    // Each pair is a point and a normal. wallX stands at x = 1 facing -x, so a sphere of radius
    // 0.5 stops with its centre at x = 0.5. For the move (1, 0, 1) that is at (0.5, 0, 0.5); the
    // remaining x is dropped and z runs on to 1.
    const std::pair<xVec3, xVec3> wallX{{1, 0, 0}, {-1, 0, 0}};
    const std::pair<xVec3, xVec3> wallZ{{0, 0, 1}, {0, 0, -1}};
    const std::pair<xVec3, xVec3> wallMinusX{{-1, 0, 0}, {1, 0, 0}};
    // A valley along z between two slopes meeting under the sphere.
    const std::pair<xVec3, xVec3> slopeA{{4, 3, 0}, {-0.6f, 0.8f, 0}};
    const std::pair<xVec3, xVec3> slopeB{{-4, 3, 0}, {0.6f, 0.8f, 0}};
    struct Case
    {
        const char* name;
        std::vector<std::pair<xVec3, xVec3>> walls;
        xVec3 dpos;
        xVec3 expected;
    } cases[] = {
        // The x part is stopped at the wall, z goes on.
        {"wall", {wallX}, {1, 0, 1}, {0.5f, 0, 1}},
        // Resting in the valley and pushed down and on, the sphere runs
        // along the crease (z) only.
        {"crease", {slopeA, slopeB}, {0, -1, 1}, {0, 0, 1}},
        // Three walls: no way on.
        {"pocket", {wallX, wallZ, wallMinusX}, {1, 0, 3}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases)
    {
        World(c.walls);
        // A first wall through x = 4 marks the valley case. At height 0.625 the centre is 2.4 -
        // 1.9 = 0.5 from each slope, so the sphere touches both from the start.
        Place(c.walls[0].first.x == 4 ? xVec3{0, 0.625f, 0} : xVec3{0, 0, 0});
        player->collisionFlags = 0;
        const xVec3 d = Slide(c.dpos);
        EXPECT_NEAR(d.x, c.expected.x, 2e-3f) << c.name;
        EXPECT_NEAR(d.y, c.expected.y, 2e-3f) << c.name;
        EXPECT_NEAR(d.z, c.expected.z, 2e-3f) << c.name;
        EXPECT_EQ(player->collisionFlags, k_ZPLAYER_COLL_ENV) << c.name;
    }
}

TEST_F(PlayerCollision, TheEighthContactStopsTheSlideAndATinyMoveAsksNothing)
{
    // Every sweep meets something 0.1 ahead that does not turn the motion.
    player->fakeHits = true;
    // With the normal at right angles to the motion, a contact does not change its direction.
    // Eight steps of 0.1 give 0.8, and the remaining 9.2 of the move is dropped.
    player->fakeDist = 0.1f;
    player->fakeNormal = {0, 1, 0};
    const xVec3 d = Slide({10, 0, 0});
    EXPECT_NEAR(d.x, 0.8f, 1e-4f);
    EXPECT_EQ(player->sweeps, 8);

    player->sweeps = 0;
    const xVec3 tiny = Slide({0.00005f, 0, 0});
    EXPECT_EQ(tiny.x, 0.00005f);
    EXPECT_EQ(player->sweeps, 0);
}

TEST_F(PlayerCollision, CollisionOffClearsTheFloorAndTheFlyCheatKeepsIt)
{
    // The top of the box is at -0.5, just under the sphere, so a pass that ran would shorten the
    // downward move. That dpos.y stays at -1 in both halves shows that none did.
    Box({-10, -2, -10}, {10, -0.5f, 10});
    player->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    player->cheatMode = 1;
    frame.dpos = {0, -1, 0};
    player->Collide(&scene, 1.0f / 60.0f, 10.0f, 1e38f, 0.9f);
    EXPECT_TRUE(player->GetFlag(k_ZPLAYER_FLOOR_COLLISION));
    EXPECT_EQ(frame.dpos.y, -1.0f);

    player->cheatMode = 0;
    player->SetFlag(k_ZPLAYER_COLLISION_ON, false);
    player->Collide(&scene, 1.0f / 60.0f, 10.0f, 1e38f, 0.9f);
    EXPECT_FALSE(player->GetFlag(k_ZPLAYER_FLOOR_COLLISION));
    EXPECT_EQ(frame.dpos.y, -1.0f);
}

TEST_F(PlayerCollision, OnlyTheFirstSphereMakesAFloor)
{
    struct Case
    {
        s32 sphere;
        f32 normalY;
        bool floor;
    } cases[] = {{0, 1.0f, true}, {1, 1.0f, false}, {0, 0.6f, false}, {2, 0.9f, false}};
    for (const Case& c : cases)
    {
        player->SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
        SphereCollisionResults r{};
        r.sphereIndex = c.sphere;
        // z completes the normal to unit length: y = 0.6 gives 0.8.
        r.normal = {0, c.normalY, std::sqrt(1 - c.normalY * c.normalY)};
        player->SweptSphereCollideCheckFloor(r);
        EXPECT_EQ(player->GetFlag(k_ZPLAYER_FLOOR_COLLISION), c.floor) << c.sphere << " " << c.normalY;
    }
}

// ---- the push out ------------------------------------------------------------------

TEST_F(PlayerCollision, APlayerInsideACrateIsPushedOutOverSeveralFrames)
{
    Box({-1, -1, -1}, {1, 1, 1});
    const f32 dt = 1.0f / 60.0f;
    struct Case
    {
        bool riding;
        // The most the first frame may push: about 0.033 on foot and 0.167 when riding. Both are
        // below the 0.2 overlap, so the way out takes more than one frame.
        f32 firstBound;
    } cases[] = {{false, 2 * dt + 0.25f * dt * dt}, {true, 10 * dt + 0.25f * dt * dt}};
    xEnt platform{};
    for (const Case& c : cases)
    {
        player->driver = c.riding ? &platform : nullptr;
        player->depenetration_velocity = -1.0f;
        // The centre outside the crate, the sphere 0.2 into it.
        Place({1.3f, 0, 0});
        s32 frames = 0;
        f32 first = -1.0f;
        // One turn stands for one frame: find the full push, cut it to what this frame allows,
        // then apply it. The centre has to get from x = 1.3 to 1.5, and the break comes before the
        // count goes up, so frames is the number of pushes.
        for (; frames < 200; frames++)
        {
            const xSphere* spheres = nullptr;
            const s32 n = player->GetCollisionSpheres(&spheres);
            xVec3 depen{};
            player->ComputeDepenetration(spheres, n, xVec3{}, depen);
            player->AdjustDepenetration(depen, dt);
            if (depen.length() == 0.0f)
            {
                break;
            }
            if (first < 0.0f)
            {
                first = depen.length();
            }
            Place({frame.mat.pos.x + depen.x, frame.mat.pos.y + depen.y, frame.mat.pos.z + depen.z});
        }
        EXPECT_GT(frames, 1) << c.riding;
        EXPECT_LT(frames, 200) << c.riding;
        EXPECT_LE(first, c.firstBound + 1e-6f) << c.riding;
        EXPECT_GE(frame.mat.pos.x, 1.5f - 1e-3f) << c.riding;
        EXPECT_EQ(player->depenetration_velocity, -1.0f) << c.riding;
    }
    player->driver = nullptr;
}

TEST_F(PlayerCollision, EachPassHandlesOneNewObstacleAndAtMostFiveAFrame)
{
    // Seven small crates around the player, all overlapping it.
    for (s32 i = 0; i < 7; i++)
    {
        const f32 a = f32(i) * 6.2831853f / 7.0f;
        const xVec3 c{0.6f * std::cos(a), 0, 0.6f * std::sin(a)};
        Box({c.x - 0.2f, -0.2f, c.z - 0.2f}, {c.x + 0.2f, 0.2f, c.z + 0.2f});
    }
    const xSphere* spheres = nullptr;
    const s32 n = player->GetCollisionSpheres(&spheres);
    xVec3 depen{};
    player->ComputeDepenetration(spheres, n, xVec3{}, depen);
    EXPECT_EQ(player->gathers, 5);

    // Two crates: two passes that push, a third that finds only handled ones.
    for (auto& e : ents)
    {
        // They leave the grid before clear frees them, or the grid would keep links to dead
        // entities.
        xGridRemove(&e->gridb);
    }
    ents.clear();
    Box({0.3f, -1, -1}, {2, 1, 1});
    Box({-1, -1, 0.3f}, {1, 1, 2});
    player->gathers = 0;
    player->ComputeDepenetration(spheres, n, xVec3{}, depen);
    EXPECT_LE(player->gathers, 3);
    EXPECT_LT(depen.x, 0.0f);
    EXPECT_LT(depen.z, 0.0f);
}

// ---- settle ---------------------------------------------------------------------------

TEST_F(PlayerCollision, RestingOnAnObstacleBecomesAFloorAfterSevenTenthsOfASecond)
{
    Box({-1, -1, -1}, {1, 0, 1});
    Place({0, 0.5005f, 0});
    const f32 dt = 0.1f;
    f32 t = 0.0f;
    f32 floorAt = -1.0f;
    for (s32 i = 0; i < 12 && floorAt < 0.0f; i++)
    {
        frame.dpos = {};
        // Too steep a floor for the snap: only the resting rule can make it one.
        player->CollideSettle(false, dt, 10.0f, 1e38f, 1.1f);
        if (player->GetFlag(k_ZPLAYER_FLOOR_COLLISION))
        {
            // t is the time before this step is added, so the first step reads 0. The loop gives
            // up after 12 steps, which leaves floorAt at -1 and fails the check below.
            floorAt = t;
        }
        t += dt;
    }
    EXPECT_GT(floorAt, 0.7f);
    EXPECT_LT(floorAt, 1.0f);
    EXPECT_EQ(frame.dpos.y, 0.0f); // no snap

    // A player that had a floor is snapped down onto it.
    Place({0, 0.6f, 0});
    // The flag is left up by the first half and must be down to show that the snap sets it. The
    // gap is now 0.6 - 0.5 = 0.1, which is the drop expected below.
    player->SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
    frame.dpos = {};
    player->CollideSettle(true, 1.0f / 60.0f, 10.0f, 1e38f, 0.9f);
    EXPECT_TRUE(player->GetFlag(k_ZPLAYER_FLOOR_COLLISION));
    EXPECT_NEAR(frame.dpos.y, -0.1f, 1e-3f);
    EXPECT_FALSE(player->GetFlag(k_ZPLAYER_COLLISION_UNDERNEATH));
}

// ---- triggers -------------------------------------------------------------------------

TEST_F(PlayerCollision, PassingASmallTriggerSendsEnterThenExit)
{
    zEntTrigger* t = Trigger(eEntTriggerTypeBox, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    // Start and end both lie outside a box that reaches from -0.5 to 0.5, so testing the two end
    // points alone would miss it; the whole path has to be tested.
    player->trigLastFramePos = {-3, 0, 0};
    Cross({-3, 0, 0}, {3, 0, 0});
    EXPECT_EQ(Events(), (std::vector<u32>{eEventEnterWix, eEventEnterAny, eEventEnterOne, eEventExitWix, eEventExitAny,
                                          eEventExitOne}));
    EXPECT_EQ(gEvents[0].thisPlayer, xStrHash("WIX_PLYR"));
    EXPECT_EQ(gThisPlayer, 0u);
    EXPECT_EQ(t->entered, 0u);

    // A sphere trigger the same way.
    gEvents.clear();
    trigList.clear();
    Trigger(eEntTriggerTypeSphere, {0, 0, 5}, {0.5f, 0, 0});
    player->trigLastFramePos = {0, 0, 3};
    Cross({0, 0, 3}, {0, 0, 7});
    EXPECT_EQ(Events().size(), 6u);
}

TEST_F(PlayerCollision, ATeleportFiresNothingBetweenTheTwoPlaces)
{
    Trigger(eEntTriggerTypeBox, {-1, -1, 10}, {1, 1, 12});
    // The remembered position and the start of this frame's move differ, 0 against 30 with no
    // move. A path drawn between them would run through the trigger at z 10 to 12.
    player->trigLastFramePos = {0, 0, 0};
    frame.mat.pos = {0, 0, 30};
    frame.dpos = {};
    player->CollideTrigger(&scene);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(player->trigLastFramePos.z, 30.0f);
}

TEST_F(PlayerCollision, AOneWayTriggerCrossedAlongItsDirectionIsSilentButKeepsItsBits)
{
    zEntTrigger* t = Trigger(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1}, eDirectionalTrigger, {1, 0, 0});
    player->trigLastFramePos = {-3, 0, 0};
    Cross({-3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(gEvents.empty());
    // The inside bits must be set although nothing was sent; without them the way back out would
    // not be known as an exit.
    EXPECT_EQ(t->entered, k_ZENTTRIGGER_ENTERED_PLAYER | k_ZENTTRIGGER_ENTERED_NILO);
    // Back out against its direction: the exit is heard.
    Cross({0, 0, 0}, {-3, 0, 0});
    EXPECT_EQ(Events(), (std::vector<u32>{eEventExitWix, eEventExitAny, eEventExitOne}));
    EXPECT_EQ(t->entered, 0u);
}

// The inside state is kept by player kind: brain 15 has its own bit and gets three enter events,
// while 16 and 3 share 0x10 and get two.
TEST_F(PlayerCollision, EveryPlayerKindTestsTheInsideBitItRecords)
{
    struct Case
    {
        s32 brain;
        u32 bit;
        size_t enterEvents;
    } cases[] = {{15, k_ZENTTRIGGER_ENTERED_NILO, 3}, {16, 0x10, 2}, {3, 0x10, 2}};
    for (const Case& c : cases)
    {
        trigList.clear();
        zEntTrigger* t = Trigger(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1});
        player->brain_id = c.brain;
        gEvents.clear();
        player->trigLastFramePos = {-3, 0, 0};
        Cross({-3, 0, 0}, {0, 0, 0});
        EXPECT_EQ(gEvents.size(), c.enterEvents) << c.brain;
        EXPECT_EQ(t->entered, k_ZENTTRIGGER_ENTERED_PLAYER | c.bit) << c.brain;
        // Staying inside sends nothing more.
        gEvents.clear();
        // If the bit tested differed from the bit set, the player would seem to enter again on
        // each of these frames.
        Cross({0, 0, 0}, {0.1f, 0, 0});
        Cross({0.1f, 0, 0}, {0.2f, 0, 0});
        EXPECT_TRUE(gEvents.empty()) << c.brain;
    }
}

TEST_F(PlayerCollision, ADeadOrWalkingOnPlayerTestsNoTrigger)
{
    Trigger(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1});
    player->SetFlag(k_ZPLAYER_WALKING_ON, true);
    player->trigLastFramePos = {-3, 0, 0};
    Cross({-3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(player->trigLastFramePos.x, -3.0f);
}

// ---- ledge probe -----------------------------------------------------------------------

#ifdef X_DEBUG
TEST_F(PlayerCollision, IsNearLedgeCastsOneRayPerUpdate)
{
    player->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    const u32 before = xscRayscNchks;
    EXPECT_TRUE(player->IsNearLedge()); // nothing under the probe
    Box({-5, -1, -5}, {5, 0, 5});
    // The new box would change the answer, so still getting true shows that no second ray was
    // cast.
    EXPECT_TRUE(player->IsNearLedge()); // the cached answer
    EXPECT_EQ(xscRayscNchks - before, 1u);
    player->currentIsNearLedgeValid = 0; // the next update
    EXPECT_FALSE(player->IsNearLedge());
    EXPECT_EQ(xscRayscNchks - before, 2u);
}
#endif

TEST_F(PlayerCollision, ALowStepTurnsTheSlideUpOverItsEdge)
{
    // A step 0.1 high ahead of the sphere's lowest point.
    Box({1, -2, -5}, {3, -0.4f, 5});
    // The sphere meets the edge at (1, -0.4) when its centre is at x = 0.7, as 0.3, 0.4 and 0.5
    // make a right triangle. The normal there is (-0.6, 0.8), so the rest of the move turns up and
    // forward. A full-height wall would have stopped it at x = 0.5.
    const xVec3 d = Slide({1, 0, 0});
    EXPECT_GT(d.x, 0.5f);
    EXPECT_GT(d.y, 0.0f);
    EXPECT_LE(d.length(), 1.0f + 1e-4f);
    // The box is an entity in the grid and not part of the world, hence the object bit alone.
    EXPECT_EQ(player->collisionFlags, k_ZPLAYER_COLL_OBJECT);
}
