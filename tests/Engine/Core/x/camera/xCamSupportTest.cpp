// The camera support path (ring, subdivision, pruning, smoothing,
// traversal) and the line-of-sight bar against a small world.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "RwCamera.h"
#include "WorldCollFixture.h"
#include "iCamera.h"
#include "xCamSupport.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xMath.h"
#include "xQuickCull.h"
#include "xMemMgr.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

class SupportPathTest : public ::testing::Test
{
protected:
    xCamSupportPath path;
    bool savedDebugRing = xCamSupportPath::use_debug_ring;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xMathInit();
        xCamSupportPath::reset_smooth_history();
    }
    void TearDown() override
    {
        xCamSupportPath::use_debug_ring = savedDebugRing;
        xMemExit();
    }

    void Make(s32 size, f32 thresh = 0.01f)
    {
        xCamSupportPath::use_debug_ring = false;
        path.create(size, size);
        path.cfg = {0.05f, 0.9f, 0, thresh};
        path.refresh_config();
        path.reset(xVec3{0, 0, 0});
    }
    // Puts the given nodes in as the live path.
    void Nodes(const std::vector<xVec3>& pts)
    {
        path.reset(pts.front());
        path.used = s32(pts.size());
        for (s32 k = 0; k < path.used; k++)
        {
            path.node(k) = pts[size_t(k)];
        }
        path.dist = -1.0f;
    }
    static xCamCoordPolar Polar(f32 theta, f32 dist = 1.0f, f32 phi = 0.0f)
    {
        return xCamCoordPolar{{0, 0, 0}, theta, phi, dist};
    }
};

TEST_F(SupportPathTest, RingRoundsDownToAPowerOfTwoAndDevelopmentBuildsCarryTheLongerRing)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        s32 size;
        s32 expect;
    };
    for (const Case& c : {Case{100, 64}, Case{128, 128}, Case{1, 1}, Case{1023, 512}})
    {
        xCamSupportPath p;
        xCamSupportPath::use_debug_ring = false;
        p.create(c.size, 1024);
        EXPECT_EQ(p.max_size, c.expect) << c.size;
        EXPECT_EQ(1 << p.power, p.max_size);
        EXPECT_EQ(p.used, 0);
    }
    // The follow camera's request: 128 in release, 1024 in development.
    xCamSupportPath p;
    xCamSupportPath::use_debug_ring = true;
    p.create(128, 1024);
    EXPECT_EQ(p.max_size, 1024);
    ASSERT_NE(p.debug, nullptr);
    EXPECT_EQ(p.debug->max_nodes_used, 0);
    // The whole ring and its overflow collapse onto the reset point.
    p.reset(xVec3{1, 2, 3});
    ExpectVec(p.path[1024 + 15].loc, 1, 2, 3);
}

TEST_F(SupportPathTest, KernelTapsSumToOneAndMatchRepeatedThreeTapPasses)
{
    struct Case
    {
        s32 n;
        f32 f;
        std::vector<f32> taps; // expected, empty: only the sum
    };
    const Case cases[] = {
        {0, 0.9f, {1.0f}},
        {3, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {1, 0.5f, {0.5f, 0.25f}},
        {2, 1.0f, {0.5f, 0.0f, 0.25f}}, // (.5 0 .5) twice: (.25 0 .5 0 .25)
        {9, 0.9f, {}},
        {30, 0.37f, {}},
    };
    for (const Case& c : cases)
    {
        f32 w[31];
        for (f32& v : w)
        {
            v = -7.0f;
        }
        xCamSupportPath::compute_weights(w, c.n, c.f);
        f32 sum = w[0];
        for (s32 k = 1; k <= c.n; k++)
        {
            sum += 2.0f * w[k];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6f) << c.n << " " << c.f;
        for (size_t k = 0; k < c.taps.size(); k++)
        {
            EXPECT_NEAR(w[k], c.taps[k], 1e-6f) << c.n << " tap " << k;
        }
        if (c.n + 1 < 31)
        {
            EXPECT_EQ(w[c.n + 1], -7.0f); // taps above n are left alone
        }
    }
}

TEST_F(SupportPathTest, SubdivisionCounts)
{
    struct Case
    {
        f32 fromTheta, toTheta, thresh;
        s32 count;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.01f, 2},          // no gain over the chord
        {0.0f, 1.5f * xPI, 0.01f, 8},    // a quarter turn: 2, then x2, x2
        {0.0f, 0.999f * xPI, 1e-6f, 16}, // grows by up to 10 and stops at 16
    };
    for (const Case& c : cases)
    {
        xCamSupportPath p;
        xCamSupportPath::use_debug_ring = false;
        p.create(64, 64);
        p.cfg = {0.05f, 0.9f, 0, c.thresh};
        p.reset(xVec3{0, 0, 0});
        EXPECT_EQ(p.polar_subdivide(Polar(c.fromTheta), Polar(c.toTheta)), c.count) << c.toTheta;
        EXPECT_EQ(p.size(), c.count);
        // The last node is the goal.
        ExpectVec(p.node(c.count - 1), std::sin(c.toTheta), 0, std::cos(c.toTheta));
    }
}

TEST_F(SupportPathTest, ThetaTurnsTheShortWayRound)
{
    Make(64);
    ASSERT_EQ(path.polar_subdivide(Polar(0.0f), Polar(1.5f * xPI)), 8);
    // -0.5 pi in 8 steps: every node but the last lies at x < 0.
    for (s32 k = 0; k < 7; k++)
    {
        const f32 theta = -0.5f * xPI * f32(k + 1) / 8.0f;
        ExpectVec(path.node(k), std::sin(theta), 0, std::cos(theta));
    }
    // Seven live segments of the 1/16 turn each.
    EXPECT_NEAR(path.total_distance(), 14.0f * std::sin(xPI / 32.0f), 1e-4f);
}

TEST_F(SupportPathTest, AFullRingDropsTheOldestNodesAndWrapsTheOverflow)
{
    Make(8);
    for (s32 i = 0; i < 3; i++)
    {
        path.polar_subdivide(Polar(0.0f, f32(i)), Polar(0.0f, f32(i) + 0.5f)); // 2 nodes each
    }
    ASSERT_EQ(path.size(), 6);
    path.subdist = 0.25f;
    ASSERT_EQ(path.polar_subdivide(Polar(0.0f, 3.0f), Polar(0.0f, 5.0f)), 2 + 0 * path.size()); // 8 live
    EXPECT_EQ(path.size(), 8);
    EXPECT_EQ(path.subdist, 0.25f);
    // Two more push out the two oldest (z 0.25 and 0.5).
    ASSERT_EQ(path.polar_subdivide(Polar(0.0f, 5.0f), Polar(0.0f, 5.0f)), 2);
    EXPECT_EQ(path.size(), 8);
    EXPECT_EQ(path.subdist, 0.0f);
    EXPECT_NEAR(path.node(0).z, 1.25f, 1e-5f);
    EXPECT_NEAR(path.node(7).z, 5.0f, 1e-5f);
}

TEST_F(SupportPathTest, PruningKeepsStartAndDropsNodesCloserThanTheMinimum)
{
    Make(16);
    Nodes({{0, 0, 0}, {1, 0, 0}, {1.01f, 0, 0}, {1.02f, 0, 0}, {2, 0, 0}});
    path.prune(1, 4);
    ASSERT_EQ(path.size(), 4);
    ExpectVec(path.node(0), 0, 0, 0);
    ExpectVec(path.node(1), 1, 0, 0);
    ExpectVec(path.node(2), 1.02f, 0, 0);
    ExpectVec(path.node(3), 2, 0, 0);
    EXPECT_NEAR(path.total_distance(), 2.0f, 1e-5f);

    // Three nodes within the minimum in total lose the middle one only.
    Nodes({{0, 0, 0}, {0.01f, 0, 0}, {0.02f, 0, 0}});
    path.prune(0, 3);
    ASSERT_EQ(path.size(), 2);
    ExpectVec(path.node(0), 0, 0, 0);
    ExpectVec(path.node(1), 0.02f, 0, 0);
}

TEST_F(SupportPathTest, SmoothingReadsOldValuesAndZeroPassesChangeNothing)
{
    Make(16);
    const std::vector<xVec3> zig = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
    for (s32 passes : {0, 3})
    {
        path.cfg.smooth_passes = passes;
        path.cfg.smooth_factor = passes == 0 ? 0.9f : 0.0f;
        path.refresh_config();
        Nodes(zig);
        path.smooth(1, 3);
        for (s32 k = 0; k < 5; k++)
        {
            ExpectVec(path.node(k), zig[size_t(k)].x, zig[size_t(k)].y, 0, 1e-6f);
        }
    }
    // One pass of (.25 .5 .25): every node from the values before the call.
    path.cfg.smooth_passes = 1;
    path.cfg.smooth_factor = 0.5f;
    path.refresh_config();
    Nodes(zig);
    path.smooth(1, 3);
    ExpectVec(path.node(1), 1, 0.5f, 0);
    ExpectVec(path.node(2), 2, 0.5f, 0);
    ExpectVec(path.node(3), 3, 0.5f, 0);
    ExpectVec(path.node(4), 4, 0, 0);
    // Taps past the newest node read the newest.
    Nodes(zig);
    path.smooth(4, 1);
    ExpectVec(path.node(4), 3.75f, 0.25f, 0);
}

TEST_F(SupportPathTest, TraversalBrakesAtBends)
{
    Make(16);
    struct Case
    {
        std::vector<xVec3> pts;
        f32 speed, dt;
        f32 left; // the speed returned
        xVec3 out;
    };
    const f32 c60 = 0.5f;
    const Case cases[] = {
        // A right angle stops the camera at the corner.
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 10.0f, 1.0f, 0.0f, {1, 0, 0}},
        // A 60 degree bend halves the speed for the rest of the step.
        {{{0, 0, 0}, {1, 0, 0}, {1.0f + c60 * 4, 0, std::sqrt(3.0f) * 2}},
         2.0f,
         1.0f,
         1.0f,
         {1.0f + 0.25f, 0, std::sqrt(3.0f) * 0.25f}},
        // Speed 0 stays where it is.
        {{{0, 0, 0}, {1, 0, 0}}, 0.0f, 1.0f, 0.0f, {0, 0, 0}},
        // Straight on: 1.5 along.
        {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, 1.5f, 1.0f, 1.5f, {1.5f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Nodes(c.pts);
        xVec3 out{-9, -9, -9};
        EXPECT_NEAR(path.traverse(out, c.speed, c.dt), c.left, 1e-5f);
        ExpectVec(out, c.out.x, c.out.y, c.out.z);
    }
    // One node: nothing to walk, `out` untouched.
    Nodes({{5, 5, 5}});
    xVec3 out{-9, -9, -9};
    EXPECT_EQ(path.traverse(out, 3.0f, 1.0f), 0.0f);
    ExpectVec(out, -9, -9, -9);
    // Walking past the end leaves `out` alone and one node.
    Nodes({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(path.traverse(out, 5.0f, 1.0f), 5.0f);
    ExpectVec(out, -9, -9, -9);
    EXPECT_EQ(path.size(), 1);
}

// The bar against a small world: the scene's environment is the one
// section built for the test.
class LOSBarTest : public OneSectionWorldTest
{
protected:
    zScene scene{};
    xCamSupportLOSBar bar{};

    void SetUp() override
    {
        OneSectionWorldTest::SetUp();
        globals.sceneCur = &scene;
        bar.cfg = {0.0f, 1.6f, 0.5f, 0.2f, 0.495f, 1.0f};
        xCamSupportLOSBar::reset_cache();
    }
    void TearDown() override
    {
        globals.sceneCur = nullptr;
        OneSectionWorldTest::TearDown();
    }
    void Use(const std::vector<TreeDesc::Tri>& tris) { scene.env = &World(tris).env; }
    // Bar from origin (rail height from cfg) to the stern, primed as a frame.
    void Start(const xVec3& origin, const xVec3& stern)
    {
        bar.reset(origin, stern);
        bar.begin_update(origin);
        bar.precollide();
        bar.stern_loc = stern;
    }
};

TEST_F(LOSBarTest, CompressionStopsShortOfTheFirstObstacle)
{
    // A wall facing +z at z = -4.2: a 0.2 sphere swept from S = (0, 0, -1)
    // meets it after 3 units.
    Use(Quad(xVec3{0, 0, -4.2f}, xVec3{0, 0, 1}, 10));
    Start({0, 0, 0}, {0, 0, -10});
    ASSERT_TRUE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -1.0f - 2.995f, 1e-3f);

    // Nothing in the way: untouched.
    Start({0, 0, 0}, {0, 0, -3});
    EXPECT_FALSE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -3);

    // An obstacle closer than the margin leaves the stern at S.
    Use(Quad(xVec3{0, 0, -1.201f}, xVec3{0, 0, 1}, 10));
    Start({0, 0, 0}, {0, 0, -10});
    ASSERT_TRUE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -1, 1e-3f);

    // A wall between the pivot and S (a corner, a low ceiling): the sweep
    // starts at the pivot, and the stern comes back in front of the wall
    // instead of staying behind it.
    Use(Quad(xVec3{0, 0, -0.6f}, xVec3{0, 0, 1}, 10));
    Start({0, 0, 0}, {0, 0, -3});
    ASSERT_TRUE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -0.395f, 1e-3f);
}

TEST_F(LOSBarTest, TheCompressedCameraKeepsItsNearPlanesReachFromTheWalls)
{
    // A main camera with a view 90 degrees wide and 0.75 as high: the near
    // plane's corners reach 0.2 * sqrt(1 + 1 + 0.5625) = 0.32 from it.
    RwCamera* cam = iCameraCreate(64, 64, 1);
    ASSERT_NE(cam, nullptr);
    const RwV2d window{1.0f, 0.75f};
    RwCameraSetViewWindow(cam, &window);
    iCameraSetNearFarClip(0.2f, 400.0f);

    // The wall behind the camera: the sweep stops 0.205 short of it, and
    // the camera comes on in to 0.32.
    Use(Quad(xVec3{0, 0, -4.2f}, xVec3{0, 0, 1}, 10));
    Start({0, 0, 0}, {0, 0, -10});
    ASSERT_TRUE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -3.88f, 1e-3f);

    // In a corner, a side wall 0.25 beside the bar as well (the sweep
    // passes it): pushed off both.
    std::vector<TreeDesc::Tri> corner = Quad(xVec3{0, 0, -4.2f}, xVec3{0, 0, 1}, 10);
    const std::vector<TreeDesc::Tri> side = Quad(xVec3{-0.25f, 0, 0}, xVec3{1, 0, 0}, 10);
    corner.insert(corner.end(), side.begin(), side.end());
    Use(corner);
    Start({0, 0, 0}, {0, 0, -10});
    ASSERT_TRUE(bar.collide_compress());
    EXPECT_GE(bar.stern_loc.x, -0.25f + 0.32f - 1e-3f);
    EXPECT_GE(bar.stern_loc.z + 4.2f, 0.32f - 1e-3f);
    EXPECT_LE(bar.stern_loc.z, -3.0f);

    // Clear of every wall by more than the reach: nothing moves.
    Use(Quad(xVec3{0, 0, -4.2f}, xVec3{0, 0, 1}, 10));
    Start({0, 0, 0}, {0, 0, -3});
    EXPECT_FALSE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -3);

    iCameraDestroy(cam);
    iCameraSetNearFarClip(0.0f, 0.0f);
}

TEST_F(LOSBarTest, ABeginUpdateKeepsThePivotsWorldHeightWithinTheRail)
{
    Use(Quad(xVec3{0, -50, 0}, xVec3{0, 1, 0}, 1));
    bar.reset({0, 0, 0}, {0, 0, -5});
    bar.rail_yoffset = 1.0f;
    bar.begin_update({0, 0.5f, 0});
    EXPECT_NEAR(bar.rail_yoffset, 0.5f, 1e-6f);
    EXPECT_NEAR(bar.last_rail_yoffset, 1.0f, 1e-6f);
    bar.begin_update({0, 3.0f, 0});
    EXPECT_EQ(bar.rail_yoffset, 0.0f); // clamped to rail_ymin
    bar.begin_update({0, -3.0f, 0});
    EXPECT_NEAR(bar.rail_yoffset, 1.6f, 1e-6f); // clamped to rail_ymax
}

TEST_F(LOSBarTest, AContactAtTheSternTurnsTheCameraAboutTheTarget)
{
    // A vertical wall behind the stern, slanted so the stern end of the bar
    // is nearest: 0.6x + 0.8z = -4.3, facing the target.
    const xVec3 n{0.6f, 0, 0.8f};
    const f32 d = -4.3f;
    Use(Quad(xVec3{n.x * d, 0, n.z * d}, n, 20));
    bar.cfg.rail_ymin = bar.cfg.rail_ymax = 1.0f;
    Start({0, 0, 0}, {0, 1, -5});
    ASSERT_TRUE(bar.collide_pivot());
    // Still the same distance from the target (not from the pivot), and a
    // bar radius in front of the wall.
    EXPECT_NEAR(bar.stern_loc.length(), std::sqrt(26.0f), 1e-3f);
    EXPECT_NEAR(n.dot(bar.stern_loc) - d, 0.5f, 2e-3f);
    EXPECT_GT(std::fabs(bar.stern_loc.Distance(xVec3{0, 1, 0}) - 5.0f), 1e-3f);
}

TEST_F(LOSBarTest, ClearBarAndHorizontalContactTryTheFarRailEnd)
{
    // Nothing near: false, nothing moves.
    Use(Quad(xVec3{0, -50, 0}, xVec3{0, 1, 0}, 1));
    Start({0, 0, 0}, {0, 0, -5});
    EXPECT_FALSE(bar.collide_pivot());
    ExpectVec(bar.stern_loc, 0, 0, -5);

    // A low horizontal ledge across the bar's middle (a box's top face
    // beside the bar): pushing sideways, the pivot first tries the far rail
    // end, which clears it.
    std::vector<TreeDesc::Tri> post = Quad(xVec3{0.3f, 0, -2.5f}, xVec3{-1, 0, 0}, 0.2f);
    Use(post);
    Start({0, 0, 0}, {0, 0, -5});
    EXPECT_FALSE(bar.collide_pivot());
    EXPECT_NEAR(bar.rail_yoffset, 1.6f, 1e-6f);
    ExpectVec(bar.stern_loc, 0, 0, -5);
}

TEST_F(LOSBarTest, TangentStepWithThePivotInsideTheContactBallLeavesTheStern)
{
    xVec3 stern{0, 0, -5};
    // Pivot 0.3 from the contact, radius 0.5: no tangent exists.
    EXPECT_FALSE(xCamSupportTangentStern(stern, xVec3{0, 0, 0}, xVec3{0.3f, 0, 0}, xVec3{0.3f, 0, 0.01f}, 5, 0.5f));
    ExpectVec(stern, 0, 0, -5);
    EXPECT_FALSE(std::isnan(stern.x));
    // Exactly on the ball: no tangent either (and no division by zero).
    EXPECT_FALSE(xCamSupportTangentStern(stern, xVec3{0, 0, 0}, xVec3{0.5f, 0, 0}, xVec3{0.5f, 0, 0.01f}, 5, 0.5f));
    ExpectVec(stern, 0, 0, -5);
    // Outside it the bar turns and keeps its length.
    ASSERT_TRUE(xCamSupportTangentStern(stern, xVec3{0, 0, 0}, xVec3{0.3f, 0, -2}, xVec3{0.3f, 0, 0}, 5, 0.5f));
    EXPECT_NEAR(stern.length(), 5.0f, 1e-4f);
    EXPECT_LT(stern.x, 0.0f); // away from the contact
}
} // namespace

namespace
{
// The bar with entities filed in the collision grids: a wall model seen
// through each entity's camera collision model.
class LOSBarEntityTest : public LOSBarTest
{
protected:
    std::vector<std::unique_ptr<xEnt>> ents;
    std::vector<std::unique_ptr<ClumpModel>> models;

    void SetUp() override
    {
        LOSBarTest::SetUp();
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        xMath3Init();
        const xBox all{{100, 100, 100}, {-100, -100, -100}};
        xQuickCullInit(&all);
        const xBox area{{40, 10, 40}, {-40, -10, -40}};
        xGridInit(&colls_grid, &area, 8, 8, 1);
        xGridInit(&colls_oso_grid, &area, 1, 1, 2);
        losbar_tweak.enable_coll_entity = 1;
        // The world itself is far away.
        Use(Quad(xVec3{0, -50, 0}, xVec3{0, 1, 0}, 1));
    }
    void TearDown() override
    {
        for (auto& e : ents)
        {
            xGridRemove(&e->gridb);
        }
        xGridKill(&colls_grid);
        xGridKill(&colls_oso_grid);
        xCamSupportLOSBar::reset_cache();
        losbar_tweak.enable_coll_entity = 1;
        models.clear();
        xMemExit();
        LOSBarTest::TearDown();
    }
    // An entity with a sphere bound at c; with `wall`, its camera collision
    // model is a wall across z at zWall facing the target.
    xEnt* Ent(xVec3 c, f32 r, u8 chkby, bool wall, f32 zWall = 0.0f, u8 flags = XENT_FLAG_VISIBLE)
    {
        ents.push_back(std::make_unique<xEnt>());
        xEnt* e = ents.back().get();
        *e = {};
        e->id = 0x200 + u32(ents.size());
        e->flags = flags;
        e->chkby = chkby;
        xGridBoundInit(&e->gridb, e);
        xBoundFromSphere(e->bound, c, r);
        xQuickCullForBound(&e->bound.qcd, &e->bound);
        if (wall)
        {
            models.push_back(std::make_unique<ClumpModel>(ClumpOf(Quad(xVec3{0, 0, zWall}, xVec3{0, 0, 1}, 3))));
            e->camcolModel = &models.back()->model;
        }
        xGridAdd(&colls_grid, e);
        return e;
    }
};
} // namespace

TEST_F(LOSBarEntityTest, PrecollideCachesCameraBlockersNearTheBar)
{
    xEnt* blocker = Ent({0, 0, -4}, 1.5f, 0x01, true, -4.2f);
    Ent({0, 0, -3}, 1.0f, 0x01, false);                    // no camera model
    Ent({0, 0, -3}, 1.0f, 0x02, true, -3.0f);              // not checked by the camera
    xEnt* seen = Ent({1, 0, -3}, 1.0f, 0x10, true, -9.0f); // checked while visible
    Ent({1, 0, -3}, 1.0f, 0x10, true, -9.0f, XENT_FLAG_VISIBLE | XENT_FLAG_HIDDEN);
    Ent({30, 0, 30}, 1.0f, 0x01, true, 30.0f); // far from the bar
    Start({0, 0, 0}, {0, 0, -10});
    // In the grid's cell order.
    ASSERT_EQ(xCamSupportLOSBar::cache_size(), 2);
    const xEnt* a = xCamSupportLOSBar::cache_entry(0);
    const xEnt* b = xCamSupportLOSBar::cache_entry(1);
    EXPECT_TRUE((a == blocker && b == seen) || (a == seen && b == blocker));

    // The cached wall stops the compression sweep as the world's would.
    ASSERT_TRUE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -1.0f - 2.995f, 1e-3f);

    // With entity gathering off only the world counts.
    losbar_tweak.enable_coll_entity = 0;
    Start({0, 0, 0}, {0, 0, -10});
    EXPECT_EQ(xCamSupportLOSBar::cache_size(), 0);
    EXPECT_FALSE(bar.collide_compress());
    ExpectVec(bar.stern_loc, 0, 0, -10);
}
