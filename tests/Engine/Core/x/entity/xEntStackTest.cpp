// Stacked entities: falling and landing on entities below, riding a falling
// base, chains of riders when a base goes, landing on the player, and the
// lower extent of each bound type.

#include "PrintCapture.h"
#include "RideFixture.h"
#include "xEntStack.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMath.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "zGlobals.h"
#include "zGrid.h"
#include "zPlayer.h"

#include <string>
#include <vector>

namespace
{
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kCrate = 1.4f; // height of a crate's sphere bound (0.7 above its base, radius 0.7)

struct Crate : TestEnt
{
    explicit Crate(const xVec3& pos) : TestEnt(pos)
    {
        ent.flags = XENT_FLAG_STACKABLE;
        ent.chkby = XENT_COLLTYPE_PLYR;
        setup_stacked_entity(ent);
    }
};

class EntStack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sc.flags = k_XSCENE_GRAVITY;
        sc.gravity = -10.0f;
        // These entities carry no quick-cull codes, so the scene ray must
        // have none either: no quick cull, not the one an earlier scene
        // set up for its world.
        xqc_def_ctrl = xQCControl{};
        xglobals = &globals;
        globals.players.numPlayers = 0;
    }
    void TearDown() override
    {
        for (xEnt* e : ents)
        {
            xGridRemove(&e->gridb);
        }
        globals.players.numPlayers = 0;
        xglobals = nullptr;
    }
    // The scene ray finds entities through the collider grid: each goes on
    // its list of entities too big for a cell, which every ray visits.
    void Add(xEnt& e)
    {
        e.gridb.data = &e;
        e.gridb.grid = &colls_grid;
        xGridAddToCell(&colls_grid.other, &e.gridb);
        ents.push_back(&e);
        sc.actEnts = ents.data();
        sc.numActEnts = u16(ents.size());
    }
    void Remove(xEnt& e)
    {
        xGridRemove(&e.gridb);
        std::erase(ents, &e);
        sc.actEnts = ents.data();
        sc.numActEnts = u16(ents.size());
    }
    // Runs the update hooks of `order` until `until` comes to rest; false
    // when it never does.
    bool RunUntilRest(std::initializer_list<xEnt*> order, xEnt& until, int frames = 300)
    {
        for (int i = 0; i < frames; ++i)
        {
            for (xEnt* e : order)
            {
                e->update(e, &sc, kDt);
            }
            if (until.pflags == 0)
            {
                return true;
            }
        }
        return false;
    }

    xScene sc = {};
    std::vector<xEnt*> ents;
};

// A wide slab whose top is at y = top; a static entity of the scene.
struct Floor
{
    xEnt ent = {};
    explicit Floor(f32 top)
    {
        ent.chkby = XENT_COLLTYPE_PLYR;
        ent.bound.type = k_XBOUNDTYPE_BOX;
        ent.bound.box.box.upper = V(50, top, 50);
        ent.bound.box.box.lower = V(-50, top - 1, -50);
        ent.bound.box.center = V(0, top - 0.5f, 0);
    }
};
} // namespace

TEST_F(EntStack, AFallingCrateLandsLevelOnTheOneBelowAndRestsOnIt)
{
    Crate base(V(0, 0, 0));
    stop_stacked_entity(base.ent);
    Crate top(V(0, 3, 0));
    // Tilted and turned: it lands level with its heading kept.
    xMat3x3Euler(&top.mat, 1.0f, 0.3f, 0.0f);
    Add(base.ent);
    Add(top.ent);

    ASSERT_TRUE(RunUntilRest({&top.ent}, top.ent));
    EXPECT_NEAR(top.mat.pos.y, kCrate, 1e-4f);
    EXPECT_NEAR(top.mat.pos.x, 0.0f, 1e-6f);
    xVec3 ang;
    xMat3x3GetEuler(&top.mat, &ang);
    EXPECT_NEAR(ang.x, 1.0f, 1e-4f);
    EXPECT_NEAR(ang.y, 0.0f, 1e-4f);
    EXPECT_EQ(top.ent.driver, &base.ent);
    EXPECT_EQ(base.ent.driven, &top.ent);
    EXPECT_EQ(base.ent.driving_count, 1);

    // At rest it stays where it is.
    top.ent.update(&top.ent, &sc, kDt);
    EXPECT_NEAR(top.mat.pos.y, kCrate, 1e-4f);
}

TEST_F(EntStack, NothingBelowMeansFallingOn)
{
    Crate crate(V(0, 3, 0));
    Add(crate.ent);
    EXPECT_FALSE(RunUntilRest({&crate.ent}, crate.ent, 30));
    EXPECT_LT(crate.mat.pos.y, 3.0f);
    EXPECT_EQ(crate.ent.pflags, k_XENT_HAS_GRAVITY);
}

TEST_F(EntStack, ACrateMovingUpNeverLooksDown)
{
    Floor floor(0.0f);
    Crate crate(V(0, 0.01f, 0));
    Add(floor.ent);
    Add(crate.ent);
    sc.gravity = 0.0f;
    crate.frame.vel = V(0, 3, 0);
    crate.frame.oldvel = crate.frame.vel;
    crate.ent.update(&crate.ent, &sc, kDt);
    EXPECT_GT(crate.mat.pos.y, 0.01f);
    EXPECT_EQ(crate.ent.pflags, k_XENT_HAS_GRAVITY);
    EXPECT_EQ(crate.ent.driver, nullptr);
}

TEST_F(EntStack, ACrateOnAFallingBaseRunsNoPhysicsAndMovesWithTheBase)
{
    Crate base(V(0, 5, 0));
    Crate top(V(0, 5 + kCrate, 0));
    mount_stacked_entity(top.ent, base.ent);
    EXPECT_EQ(top.ent.pflags, k_XENT_HAS_GRAVITY); // mounted on a falling base: falls again at once

    // The base moved down by one this frame.
    base.frame.oldmat = base.frame.mat;
    base.frame.mat.pos.y -= 1.0f;
    top.ent.update(&top.ent, &sc, kDt);
    EXPECT_NEAR(top.mat.pos.y, 4 + kCrate, 1e-5f);
    EXPECT_EQ(top.frame.vel.y, 0.0f);
}

TEST_F(EntStack, DestroyingTheBaseOfATwoCrateStackLetsBothFallTogether)
{
    Floor ground(-5.0f);
    Floor pedestal(0.0f);
    Crate lower(V(0, 0, 0));
    Crate upper(V(0, kCrate, 0));
    stop_stacked_entity(lower.ent);
    stop_stacked_entity(upper.ent);
    mount_stacked_entity(lower.ent, pedestal.ent);
    mount_stacked_entity(upper.ent, lower.ent);
    Add(ground.ent);
    Add(lower.ent);
    Add(upper.ent);

    // The pedestal is destroyed (its notification, with the crate on it).
    stacked_owner_destroyed(nullptr, &lower.ent);
    EXPECT_EQ(pedestal.ent.driving_count, 0);
    EXPECT_EQ(lower.ent.driver, nullptr);
    EXPECT_EQ(lower.ent.pflags, k_XENT_HAS_GRAVITY);
    EXPECT_EQ(upper.ent.driver, nullptr);
    EXPECT_EQ(upper.ent.pflags, k_XENT_HAS_GRAVITY);
    EXPECT_EQ(lower.ent.driving_count, 0);

    // The upper crate settles onto the falling lower one at once and rides
    // it down.
    for (int i = 0; i < 300 && lower.ent.pflags; ++i)
    {
        lower.ent.update(&lower.ent, &sc, kDt);
        upper.ent.update(&upper.ent, &sc, kDt);
        if (i > 0 && lower.ent.pflags)
        {
            EXPECT_EQ(upper.ent.driver, &lower.ent) << i;
            EXPECT_NEAR(upper.mat.pos.y - lower.mat.pos.y, kCrate, 1e-3f) << i;
        }
    }
    ASSERT_EQ(lower.ent.pflags, 0);
    EXPECT_NEAR(lower.mat.pos.y, -5.0f, 1e-4f);
    EXPECT_EQ(lower.ent.driver, &ground.ent);

    ASSERT_TRUE(RunUntilRest({&lower.ent, &upper.ent}, upper.ent));
    EXPECT_NEAR(upper.mat.pos.y, -5.0f + kCrate, 1e-3f);
    EXPECT_EQ(upper.ent.driver, &lower.ent);
    EXPECT_EQ(lower.ent.driving_count, 1);
}

TEST_F(EntStack, MountingElsewhereMovesTheRiderCountAndDroppingLetsGo)
{
    Crate crate(V(0, 0, 0));
    Floor a(0.0f), b(0.0f);
    mount_stacked_entity(crate.ent, a.ent);
    EXPECT_EQ(a.ent.driving_count, 1);
    mount_stacked_entity(crate.ent, b.ent);
    EXPECT_EQ(a.ent.driving_count, 0);
    EXPECT_EQ(b.ent.driving_count, 1);
    EXPECT_EQ(crate.ent.driver, &b.ent);

    stop_stacked_entity(crate.ent);
    xEntDrop(&crate.ent);
    EXPECT_EQ(crate.ent.pflags, k_XENT_HAS_GRAVITY);
    EXPECT_EQ(crate.ent.driver, nullptr);
    EXPECT_EQ(b.ent.driving_count, 0);
}

TEST_F(EntStack, DroppingACrateLeavesARiderThatHasSinceMovedAlone)
{
    Floor floor(0.0f);
    Crate lower(V(0, 0, 0));
    Crate upper(V(0, kCrate, 0));
    stop_stacked_entity(lower.ent);
    stop_stacked_entity(upper.ent);
    mount_stacked_entity(upper.ent, lower.ent);

    // The upper crate is carried off and put down on the floor.
    xEntDrop(&upper.ent);
    EXPECT_EQ(lower.ent.driving_count, 0);
    mount_stacked_entity(upper.ent, floor.ent);
    stop_stacked_entity(upper.ent);

    // Dropping the lower crate now must not disturb it.
    xEntDrop(&lower.ent);
    EXPECT_EQ(upper.ent.driver, &floor.ent);
    EXPECT_EQ(upper.ent.pflags, 0);
    EXPECT_EQ(floor.ent.driving_count, 1);
}

namespace
{
struct TestPlayer : zPlayer
{
    xSphere sphere = {};
    s32 GetCollisionSpheres(const xSphere** spheres) override
    {
        *spheres = &sphere;
        return 1;
    }
};

std::vector<std::vector<f32>> gHits;

s32 RecordHit(xBase*, xBase*, u32 event, const f32* params, xBase*, u32)
{
    if (event == eEventHit && params)
    {
        gHits.push_back({params[0], params[1], params[2], params[3]});
    }
    return 1;
}
} // namespace

TEST_F(EntStack, ACrateFallingOntoThePlayerIsHitAndRestsOnThePlayer)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    TestPlayer player{}; // value-initialised: a player at rest
    player.sphere.center = V(0, 1, 0);
    player.sphere.r = 1.0f;
    globals.players.numPlayers = 1;
    globals.players.playerArray[0] = &player;

    Crate crate(V(0, 3, 0));
    crate.ent.eventFunc = RecordHit;
    Add(crate.ent);
    gHits.clear();

    std::string out;
    bool rested = false;
    out = CapturePrinted([&] { rested = RunUntilRest({&crate.ent}, crate.ent); });
    ASSERT_TRUE(rested);
    ASSERT_EQ(gHits.size(), 1u);
    EXPECT_EQ(gHits[0], (std::vector<f32>{1000000.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_NE(out.find("fell and hit the player, but it is not destructible"), std::string::npos);
    EXPECT_EQ(crate.ent.driver, &player);
    EXPECT_EQ(player.driving_count, 1);
    EXPECT_LT(crate.mat.pos.y, 3.0f);
}

TEST_F(EntStack, LowerExtentOfEachBoundType)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xBound b = {};
    b.type = k_XBOUNDTYPE_SPHERE;
    b.sph.center = V(0, 2, 0);
    b.sph.r = 0.7f;
    EXPECT_FLOAT_EQ(get_lower_extent(b), 0.7f);

    b = {};
    b.type = k_XBOUNDTYPE_BOX;
    b.box.center = V(0, 2, 0);
    b.box.box.lower = V(-1, 0.5f, -1);
    b.box.box.upper = V(1, 3.5f, 1);
    EXPECT_FLOAT_EQ(get_lower_extent(b), 1.5f);

    // An upright oriented box, stretched twice in y.
    xMat4x3 m;
    Identity(m);
    m.up = V(0, 2, 0);
    m.pos = V(0, 1, 0);
    b.type = k_XBOUNDTYPE_OBB;
    b.mat = &m;
    b.box.center = V(0, 1, 0);
    b.box.box.lower = V(-1, -1, -1);
    b.box.box.upper = V(1, 1, 1);
    EXPECT_FLOAT_EQ(get_lower_extent(b), 2.0f);

    // A tipped one reaches down through its world box: a cube of half size
    // 1 turned 45 degrees about z reaches sqrt(2) below its centre.
    Identity(m);
    xMat3x3RotZ(&m, xPI / 4);
    b.box.center = V(0, 0, 0);
    EXPECT_NEAR(get_lower_extent(b), 1.41421356f, 1e-4f);

    b.type = k_XBOUNDTYPE_CYL;
    f32 e = -1.0f;
    const std::string out = CapturePrinted([&] { e = get_lower_extent(b); });
    EXPECT_EQ(e, 0.0f);
    EXPECT_NE(out.find("Unsupported bound type."), std::string::npos);
}

TEST_F(EntStack, TheDestroyedNotificationWithoutAContextIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const std::string out = CapturePrinted([] { stacked_owner_destroyed(nullptr, nullptr); });
    EXPECT_NE(out.find("context != 0"), std::string::npos);
}
