// The camera constrainer: the near and far walls, the side planes and
// their margins, camera focus, and the far-wall slide.

#include "xCam.h"
#include "xMath3.h"
#include "zGlobals.h"
#include "zMeshNavigation.h"
#include "zPlayer.h"
#include "zPlayerConstrainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using C = zPlayerConstrainer;

// An identity pose looking down +z from the origin, so a test point's z is its depth ahead and its
// x the offset to one side.
xMat4x3 CameraAtOrigin()
{
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    m.pos = {0, 0, 0};
    return m;
}

// Supplies the update override with an empty body, so the pose and fov stay exactly as the test
// writes them.
struct StillCam : xCam
{
    void update(xScene&, f32) override {}
};

class Constrainer : public ::testing::Test
{
protected:
    void SetUp() override { C::SetConstraints(5.0f, 20.0f); }
    // The walls, the player list and the camera pointer outlive a test. The last two may point at
    // locals of the test body, so they must not be left set.
    void TearDown() override
    {
        C::SetConstraints(C::sDefaultNearWall, C::sDefaultFarWall);
        globals.players.numPlayers = 0;
        globals.cam = savedCam;
    }
    // Read when the fixture is built, before a test body can replace the global.
    xCamGroup* savedCam = globals.cam;
};

TEST_F(Constrainer, NearAndFarWallsAreHorizontalDistances)
{
    struct Case
    {
        xVec3 pos;
        u32 nearFar; // the near and far bits expected
        f32 dist;
    };
    const f32 fov = 1.5f;
    // The wall distances, 20 and 5, already count as outside by 0.65, which puts the limits at
    // 19.35 and 5.65. With height counted, the second point would be about 53.9 away instead of
    // 20.
    const Case cases[] = {
        {{0, 0, 20}, C::flag_OOBFar, 0.65f},
        {{0, 50, 20}, C::flag_OOBFar, 0.65f}, // height never counts
        {{0, 0, 5}, C::flag_OOBNear, 0.65f},
        {{0, -9, 10}, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pos.z);
        C::OOBExtent e;
        const xVec3 dir{};
        const u32 f = C::PositionOOB(e, CameraAtOrigin(), fov, dir, c.pos, 0);
        // Masked, so that a side bit cannot decide a case about the walls.
        EXPECT_EQ(f & (C::flag_OOBNear | C::flag_OOBFar), c.nearFar);
        EXPECT_NEAR(e.nearFarDist, c.dist, 1e-4f);
        EXPECT_EQ(e.flags, f);
    }
}

TEST_F(Constrainer, SideMarginsOnlyInModeTwoAndZeroOnATouchedSide)
{
    const f32 fov = 1.5f; // half angle 0.75 rad
    const xVec3 dir{};
    C::OOBExtent e0;
    EXPECT_EQ(C::PositionOOB(e0, CameraAtOrigin(), fov, dir, {0, 0, 10}, 0), 0u);
    // In mode 0 the margins keep the huge value 1e38. Below, anything under 1e37 therefore means
    // that a margin was really computed.
    EXPECT_EQ(e0.leftXMargin, 1e38f);
    EXPECT_EQ(e0.rightXMargin, 1e38f);

    C::OOBExtent e2;
    EXPECT_EQ(C::PositionOOB(e2, CameraAtOrigin(), fov, dir, {0, 0, 10}, 2), 0u);
    EXPECT_LT(e2.leftXMargin, 1e37f);
    EXPECT_LT(e2.rightXMargin, 1e37f);
    EXPECT_GT(e2.leftXMargin, 0.0f);
    EXPECT_NEAR(e2.leftXMargin, e2.rightXMargin, 1e-4f);

    // Far out to one side: that side's plane is crossed, its margin is 0.
    for (f32 x : {12.0f, -12.0f})
    {
        SCOPED_TRACE(x);
        C::OOBExtent e;
        // At depth 10 the half angle reaches about 10 * tan(0.75) = 9.3 sideways, so 12 is
        // outside. The horizontal distance is about 15.6, between the two walls.
        const u32 f = C::PositionOOB(e, CameraAtOrigin(), fov, dir, {x, 0, 10}, 2);
        const bool leftHit = (f & C::flag_OOBLeft) != 0;
        const bool rightHit = (f & C::flag_OOBRight) != 0;
        // Exactly one side may be hit. Which one belongs to +x is left open, so the flag picks the
        // margin to check.
        EXPECT_NE(leftHit, rightHit);
        EXPECT_EQ(leftHit ? e.leftXMargin : e.rightXMargin, 0.0f);
        EXPECT_GT(leftHit ? e.rightXMargin : e.leftXMargin, 0.0f);
    }
}

TEST_F(Constrainer, OnlyCameraFocusPlayersGiveFlags)
{
    StillCam cam;
    cam.coll_mat = CameraAtOrigin();
    cam.fov = 1.5f;
    xEntFrame frame{};
    // Well past the far wall at 20, so the focus flag alone decides whether bits come back.
    frame.mat.pos = {0, 0, 30};
    zPlayer p;
    p.frame = &frame;
    globals.players.numPlayers = 0;
    globals.players.PushBack(&p);
    const xVec3 dir{};
    C::OOBExtent e;
    p.SetFlag(k_ZPLAYER_CAMERA_FOCUS, false);
    EXPECT_EQ(C::PlayersOOB(e, cam, dir, 0), 0u);
    p.SetFlag(k_ZPLAYER_CAMERA_FOCUS, true);
    EXPECT_NE(C::PlayersOOB(e, cam, dir, 0) & C::flag_OOBFar, 0u);
    EXPECT_FLOAT_EQ(e.position.z, 30.0f);
}

TEST_F(Constrainer, TheFarWallSlideKeepsTheContactsDistanceToTheCamera)
{
    xCamGroup group{};
    group.coll_mat = CameraAtOrigin();
    // The response takes no camera argument, so it gets its camera through the global.
    globals.cam = &group;
    SphereCollisionResults hit{};
    hit.contact = {0, 0, 19.35f};
    // Unchanged, this motion would end at (1, 0, 19.85), about 19.87 from the camera and so beyond
    // the contact's 19.35.
    xVec3 motion{1.0f, 0.0f, 0.5f};
    C::FarWallCollisionResponse({}, hit, motion);
    const xVec3 q{hit.contact.x + motion.x, hit.contact.y + motion.y, hit.contact.z + motion.z};
    EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), 19.35f, 1e-3f);
    // Without this check a motion cut to zero would pass too, as it also keeps the distance.
    EXPECT_GT(motion.x, 0.0f);
}
} // namespace
