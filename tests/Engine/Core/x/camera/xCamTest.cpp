// The camera group, blend cameras and time biases: which camera drives the
// view after each kind of switch, how blends mix positions, angles and
// fields of view, and what the group keeps when no camera drives it.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "xCam.h"
#include "xCamTransition.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xScene.h"
#include "xSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// A camera that stands where it is put and counts its starts and stops.
class TestCam : public xCam
{
public:
    // These count calls to the overrides below, not the started state. A camera can be marked
    // running again without `start()`, which the hand-back test relies on.
    int starts = 0, stops = 0;
    f32 audio = 0.0f;

    // Every test camera asks for a one second blend, so `Blend` takes one second unless a test
    // changes the value or passes a transition object. The coordinate form chosen here decides how
    // a blend mixes positions.
    explicit TestCam(u32 id, xCamCoordType c = XCAM_COORD_CART, xCamOrientType o = XCAM_ORIENT_EULER)
    {
        create();
        owner = id;
        set_forms(c, o);
        fov = 1.0f;
        cfg_common.blend_time = 1.0f;
    }
    void start() override
    {
        starts++;
        xCam::start();
    }
    void stop() override
    {
        stops++;
        xCam::stop();
    }
    // Rebuilds the matrix from `spatial`, so a position written there survives group updates and
    // the camera never moves by itself.
    void update(xScene&, f32) override { refresh_mat(); }
    f32 getCameraPlayerAudioBias() const override { return audio; }
};

// A camera that hands the view to `next` after it has run once.
class HandOverCam : public TestCam
{
public:
    xCam* next = nullptr;
    // Keeps `get_next` answering with the camera itself until one update has passed. The first
    // group update therefore leaves it primary and the second hands over.
    bool ran = false;
    explicit HandOverCam(u32 id) : TestCam(id) { flags |= XCAM_FLAG_TRANSIENT; }
    void update(xScene& s, f32 dt) override
    {
        TestCam::update(s, dt);
        ran = true;
    }
    // A null `next` is a valid answer once the camera has run: it leaves the group without a
    // primary.
    xCam* get_next() override { return ran ? next : this; }
};

class CamGroupTest : public ::testing::Test
{
protected:
    xScene scene{};
    xCamGroup group{};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        // `blendDepth` lives outside the group, so a fresh group does not clear it. A count left
        // by an earlier test would spoil the checks for 0 and 1.
        blendDepth = 0;
        group = xCamGroup{};
        group.create();
        // Differs from the 1.0 that `TestCam` sets, so a test can tell whether the group wrote its
        // default into a camera.
        group.fov_default = 1.2f;
        group.reset();
    }
    void TearDown() override
    {
        group.destroy();
        xMemExit();
    }

    // A blend with no group is unused. With nothing blending the count is 4, and each blend in
    // progress lowers it by one, nested ones included.
    int FreeBlends()
    {
        int n = 0;
        for (xCamBlend* b : group.blend_cam)
        {
            n += b->group == nullptr;
        }
        return n;
    }
    // Runs the group for `seconds` in steps of 1/60 s.
    void Run(f32 seconds)
    {
        // The small margin absorbs rounding in the summed time. `Run(2.0f / 60.0f)` makes exactly
        // two steps; without the margin, a sum just under the limit could add another.
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
        {
            group.update(scene, 1.0f / 60.0f);
        }
    }
    // Passes parameters with no transition object, so the blend time comes from the destination's
    // `cfg_common`. The last argument is the force flag, left off here.
    void Blend(xCam& to)
    {
        xCamTransitionParams p{};
        group.transition_to(to, &p, false, false);
    }
};

void Place(TestCam& c, f32 x, f32 y, f32 z)
{
    // `spatial` holds the position and `mat` is derived from it. Refreshing at once makes the
    // matrix correct before the next group update.
    c.cart(c.spatial) = xVec3{x, y, z};
    c.refresh_mat();
}
} // namespace

TEST_F(CamGroupTest, SameOwnerIsIgnoredUnlessForcedAndForcingRestarts)
{
    TestCam a(1), sameOwner(1);
    Place(a, 3, 0, 0);
    group.add(a, true);
    ASSERT_EQ(group.primary, &a);
    // Neither the constructor's 1.0 nor the group's 1.2, so the last check can only pass if the
    // restart wrote the default.
    a.fov = 0.5f;
    // Carries the camera's x of 3 into the group's matrix. The restart hands that matrix back,
    // which is why the camera is still at 3 afterwards.
    group.update(scene, 0.1f);

    group.transition_to(sameOwner, nullptr, true, false);
    EXPECT_EQ(group.primary, &a);
    EXPECT_EQ(sameOwner.starts, 0);

    // Forced, the primary itself restarts: stopped, given the group's
    // matrices (its own) and the default field of view, started again.
    group.transition_to(a, nullptr, true, true);
    EXPECT_EQ(group.primary, &a);
    EXPECT_EQ(a.stops, 1);
    EXPECT_EQ(a.starts, 2);
    EXPECT_TRUE(a.started());
    EXPECT_EQ(a.group, &group);
    EXPECT_FLOAT_EQ(a.mat.pos.x, 3.0f);
    EXPECT_FLOAT_EQ(a.fov, 1.2f);
}

TEST_F(CamGroupTest, NoBlendTimeOrACutTransitionCutsAtOnce)
{
    // Zero and negative times must behave alike: the old camera is stopped and detached at once,
    // and no blend leaves the pool.
    for (f32 blendTime : {0.0f, -1.0f})
    {
        TestCam a(1), b(2);
        group.add(a, true);
        b.cfg_common.blend_time = blendTime;
        Blend(b);
        EXPECT_EQ(group.primary, &b) << blendTime;
        EXPECT_FALSE(a.started());
        EXPECT_EQ(a.group, nullptr);
        EXPECT_EQ(FreeBlends(), 4);
        // Both cameras live for one pass only, so the group is reset while they still exist.
        group.reset();
    }
    // A transition that reports a cut is done at once, without completing.
    TestCam a(1), b(2);
    group.add(a, true);
    xCamTransitionAsset cutAsset{};
    // `b` still asks for a one second blend through its own settings, so the immediate switch
    // below can only come from this zero time.
    cutAsset.mTime = 0.0f;
    xCamTransition cut;
    cut.mAsset = &cutAsset;
    cut.mActive = true;
    xCamTransitionParams p{};
    p.mTransitionObject = &cut;
    group.transition_to(b, &p, false, false);
    EXPECT_EQ(group.primary, &b);
    EXPECT_FALSE(cut.IsActive());
    EXPECT_EQ(FreeBlends(), 4);
}

TEST_F(CamGroupTest, BlendRunsBothCamerasAndTheWinnerTakesOver)
{
    TestCam a(1), b(2);
    Place(a, 0, 0, 0);
    group.add(a, true);
    xCamTransitionAsset timedAsset{};
    // Shorter than the one second in `b`'s settings. Being halfway after 0.25 s shows that the
    // transition object's time is the one used.
    timedAsset.mTime = 0.5f;
    xCamTransition timed;
    timed.mAsset = &timedAsset;
    timed.mActive = true;
    xCamTransitionParams p{};
    p.mTransitionObject = &timed;
    group.transition_to(b, &p, false, false);
    ASSERT_NE(group.primary, &b);
    EXPECT_EQ(group.primary->owner, XCAM_OWNER_BLEND);
    EXPECT_TRUE(b.started());
    EXPECT_EQ(blendDepth, 1);
    Place(b, 10, 0, 0);
    Run(0.25f);
    // The easing is symmetric, so half the time gives half the mix: 0 + 0.5 * 10 = 5.
    EXPECT_NEAR(group.mat.pos.x, 5.0f, 0.01f);
    EXPECT_TRUE(timed.IsActive());
    // Brings the total to 0.55 s, just past the 0.5 s blend, so the blend has ended and given its
    // place to `b`.
    Run(0.3f);
    EXPECT_EQ(group.primary, &b);
    // `b` was started when the blend began and ran all through it. Taking over as primary must not
    // start it a second time.
    EXPECT_EQ(b.starts, 1);
    EXPECT_FALSE(a.started());
    EXPECT_EQ(b.blender, nullptr);
    EXPECT_EQ(b.group_flags & XCAM_GROUP_FLAG_BLENDED, 0);
    EXPECT_FALSE(timed.IsActive());
    EXPECT_EQ(FreeBlends(), 4);
    EXPECT_EQ(blendDepth, 0);
}

TEST_F(CamGroupTest, SwitchingBackToACameraBlendingOutReversesTheChain)
{
    TestCam a(1), b(2), c(3);
    Place(a, 0, 0, 0);
    group.add(a, true);
    Blend(b);
    Place(b, 10, 0, 0);
    // After 0.3 of 1 s the eased mix is 2 * 0.3 * 0.3 = 0.18, so the view stands near x = 1.8.
    Run(0.3f);
    const f32 before = group.mat.pos.x;
    // Back to a: the running blend turns round, no blend is taken.
    Blend(a);
    // One blend is still in use. Had the switch back taken a new one, only 2 would be free.
    EXPECT_EQ(FreeBlends(), 3);
    group.update(scene, 1.0f / 60.0f);
    // Turned round, the blend stands at 0.7 s with a mix of 0.82 towards `a`, which is again x =
    // 1.8. One more step moves the view by about 0.2, inside the tolerance.
    EXPECT_NEAR(group.mat.pos.x, before, 0.3f);
    Run(1.0f);
    EXPECT_EQ(group.primary, &a);
    EXPECT_FALSE(b.started());

    // Nested: a -> b, then -> c while that runs, then back to a: both
    // blends run towards a.
    Blend(b);
    Run(0.2f);
    // The running blend becomes the source of a second one, so two of the four are in use and `a`
    // is now two levels down.
    Blend(c);
    EXPECT_EQ(FreeBlends(), 2);
    Blend(a);
    EXPECT_EQ(FreeBlends(), 2);
    Run(1.5f);
    EXPECT_EQ(group.primary, &a);
    EXPECT_FALSE(b.started());
    EXPECT_FALSE(c.started());
    EXPECT_EQ(FreeBlends(), 4);
}

TEST_F(CamGroupTest, AFifthBlendIsReportedAndCuts)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    TestCam cams[6] = {TestCam(1), TestCam(2), TestCam(3), TestCam(4), TestCam(5), TestCam(6)};
    group.add(cams[0], true);
    // No update runs between these switches, so no blend can finish. Each wraps the one before it,
    // and four of them empty the pool.
    for (int i = 1; i <= 4; i++)
    {
        Blend(cams[i]);
    }
    EXPECT_EQ(FreeBlends(), 0);
    const std::string out = CapturePrinted([&] { Blend(cams[5]); });
    EXPECT_NE(out.find("Ran out of blend cameras."), std::string::npos) << out;
    // With no blend to take, the switch still happens, as a cut: the view must not stay with the
    // old chain.
    EXPECT_EQ(group.primary, &cams[5]);
    EXPECT_TRUE(cams[5].started());
}

TEST_F(CamGroupTest, TransientPrimaryHandsOverThroughGetNext)
{
    TestCam after(2);
    HandOverCam cut(1);
    cut.next = &after;
    // The successor is running already (the camera that was primary).
    after.group = &group;
    after.start();
    group.add(cut, true);
    group.update(scene, 0.1f);
    EXPECT_EQ(group.primary, &cut);
    group.update(scene, 0.1f);
    EXPECT_EQ(group.primary, &after);
    EXPECT_FALSE(cut.started());
    EXPECT_EQ(cut.group, nullptr);
    EXPECT_EQ(after.starts, 1);

    // A null successor leaves no primary.
    HandOverCam last(3);
    group.add(last, true);
    group.update(scene, 0.1f);
    group.update(scene, 0.1f);
    EXPECT_EQ(group.primary, nullptr);
}

TEST_F(CamGroupTest, ACameraHandedBackByATransientOneBlendsOutFromWhereItIsWithoutARestart)
{
    // The follow camera has the view; a fly-through takes it (stopping the
    // follow camera) and hands it back; a blend from the follow camera then
    // starts from its place, not from a restarted one.
    TestCam follow(1);
    Place(follow, 1.0f, 2.0f, 3.0f);
    group.add(follow, true);
    HandOverCam fly(2);
    fly.next = &follow;
    group.add(fly, true);
    EXPECT_FALSE(follow.started());
    // Two updates: the first lets `fly` run, the second asks for its successor and gives the view
    // back to `follow`.
    Run(2.0f / 60.0f);
    ASSERT_EQ(group.primary, &follow);
    EXPECT_TRUE(follow.started());

    TestCam rail(3);
    Place(rail, 9.0f, 2.0f, 3.0f);
    Blend(rail);
    // Still the start from the first `add`. The hand-back marked the camera as running without
    // calling `start()`, and the blend did not call it either.
    EXPECT_EQ(follow.starts, 1);
    group.update(scene, 1.0f / 60.0f);
    // One step gives a mix of 2 / 3600, so the view has moved about 0.004 of the 8 units towards
    // `rail`. A blend from anywhere else would miss x = 1.
    EXPECT_NEAR(group.mat.pos.x, 1.0f, 0.05f);
}

TEST_F(CamGroupTest, WithoutAPrimaryTheGroupKeepsItsState)
{
    // `next` stays null, so the first update below runs this camera, the second drops it, and the
    // third runs with no primary at all.
    HandOverCam last(1);
    last.audio = 0.25f;
    last.fov = 0.7f;
    group.add(last, true);
    last.cart(last.spatial) = xVec3{1, 2, 3};
    group.update(scene, 0.5f);
    const xMat4x3 mat = group.mat;
    const xVec3 vel = group.vel;
    const f32 fov = group.fov;
    EXPECT_FLOAT_EQ(group.cameraPlayerAudioBias, 0.25f);
    group.update(scene, 0.5f);
    ASSERT_EQ(group.primary, nullptr);
    group.update(scene, 0.5f);
    // Compared byte for byte: the matrix must be left alone, not rebuilt to something nearly
    // equal.
    EXPECT_EQ(std::memcmp(&mat, &group.mat, sizeof(mat)), 0);
    EXPECT_FLOAT_EQ(group.vel.x, vel.x);
    EXPECT_FLOAT_EQ(group.vel.z, vel.z);
    EXPECT_FLOAT_EQ(group.fov, fov);
    EXPECT_FLOAT_EQ(group.cameraPlayerAudioBias, 0.25f);
}

TEST_F(CamGroupTest, VelocityTakesAtLeastOneRetraceAsTime)
{
    struct Case
    {
        // `expected` is the factor from distance to velocity, one over the time used. 0.5 s gives
        // 2, while 0 and 0.001 s are both raised to one retrace, which also avoids dividing by
        // zero.
        f32 dt, expected;
    };
    const Case cases[] = {{0.0f, 1.0f / SECS_PER_VBLANK}, {0.001f, 1.0f / SECS_PER_VBLANK}, {0.5f, 2.0f}};
    for (const Case& c : cases)
    {
        TestCam a(1);
        group.add(a, true);
        group.update(scene, c.dt);
        Place(a, 1, 0, 0);
        // `Place` moves only the camera, so the group still has its old position here. The next
        // update covers 1 - x0.
        const f32 x0 = group.mat.pos.x;
        group.update(scene, c.dt);
        EXPECT_NEAR(group.vel.x, (1.0f - x0) * c.expected, 1e-2f) << c.dt;
        EXPECT_TRUE(std::isfinite(group.vel.x));
        group.reset();
    }
}

TEST(CamTimeBiasTest, EasesInAndOutOverItsTime)
{
    struct Case
    {
        f32 t, bias;
        bool active;
    };
    // The mix is 2t² in the first half and 1 - 2(1 - t)² in the second: 0.25 gives 0.125 and 0.75
    // gives 0.875. From the full time on, it stays at 1 and the bias is complete.
    const Case cases[] = {
        {0.25f, 0.125f, true}, {0.5f, 0.5f, true}, {0.75f, 0.875f, true}, {1.0f, 1.0f, false}, {1.5f, 1.0f, false}};
    for (const Case& c : cases)
    {
        xCamTimeBias b;
        b.Init(1.0f);
        b.Start();
        b.Update(c.t);
        EXPECT_NEAR(b.GetBias(), c.bias, 1e-6f) << c.t;
        EXPECT_EQ(b.IsActive(), c.active) << c.t;
        EXPECT_EQ(b.DidComplete(), !c.active) << c.t;
    }
    // Reversed at 0.3 s it continues from 0.7 s: the mix does not jump.
    xCamTimeBias b;
    b.Init(1.0f);
    b.Start();
    b.Update(0.3f);
    const f32 before = b.GetBias();
    b.Reverse();
    EXPECT_FLOAT_EQ(b.time, 0.7f);
    // At 0.3 s the mix is 0.18 and at 0.7 s it is 0.82. Since the two ends swap roles on
    // reversing, 1 - 0.82 matches the value before.
    EXPECT_NEAR(1.0f - b.GetBias(), before, 1e-6f);
    b.Update(0.29f);
    EXPECT_TRUE(b.IsActive());
    // Time goes from 0.99 to 1.01, so the bias finishes in this step and not in the one before.
    b.Update(0.02f);
    EXPECT_NEAR(b.GetBias(), 1.0f, 1e-6f);
}

TEST_F(CamGroupTest, BlendMixesInTheFormsOfItsTwoCameras)
{
    // Cylinder with cartesian: cartesian positions, on the straight line.
    TestCam cyl(1, XCAM_COORD_CYLINDER), cart(2);
    // Angle 0 points along +z, so a quarter turn at distance 10 puts this camera at x = 10,
    // opposite the other one at x = -10.
    cyl.cylinder(cyl.spatial) = xCamCoordCylinder{{0, 0, 0}, 10.0f, 0.0f, 0.5f * xPI};
    cyl.refresh_mat();
    group.add(cyl, true);
    Blend(cart);
    Place(cart, -10, 0, 0);
    ASSERT_EQ(group.primary->coord_type, XCAM_COORD_CART);
    Run(0.5f);
    EXPECT_NEAR(group.mat.pos.x, 0.0f, 0.05f);
    // Tells the two ways of mixing apart. The straight line passes through the centre, while
    // mixing angles would swing round it at distance 10.
    EXPECT_NEAR(group.mat.pos.z, 0.0f, 0.05f);
    Run(1.0f);
    group.reset();

    // Two cylinders: angle, distance and height; the angle the short way
    // (350 degrees to 10 passes through 0, not 180).
    TestCam c1(1, XCAM_COORD_CYLINDER), c2(2, XCAM_COORD_CYLINDER);
    c1.cylinder(c1.spatial) = xCamCoordCylinder{{0, 0, 0}, 10.0f, 0.0f, 350.0f * xPI / 180.0f};
    c2.cylinder(c2.spatial) = xCamCoordCylinder{{0, 0, 0}, 20.0f, 4.0f, 10.0f * xPI / 180.0f};
    c1.refresh_mat();
    group.add(c1, true);
    Blend(c2);
    ASSERT_EQ(group.primary->coord_type, XCAM_COORD_CYLINDER);
    Run(0.5f);
    const xCamCoordCylinder& mix = group.primary->spatial.coord.cylinder;
    // Angles just below a full turn and just above 0 are the same direction. Adding 0.1 before the
    // wrap and taking it off after brings both close to 0.
    EXPECT_NEAR(std::fmod(mix.theta + 0.1f, x2PI) - 0.1f, 0.0f, 0.02f);
    EXPECT_NEAR(mix.dist, 15.0f, 0.1f);
    EXPECT_NEAR(mix.height, 2.0f, 0.05f);
    EXPECT_NEAR(group.mat.pos.z, 15.0f, 0.1f);
}

TEST_F(CamGroupTest, FieldOfViewIsLinearInTheEasedBias)
{
    TestCam a(1), b(2);
    group.add(a, true);
    a.fov = 1.0f;
    Blend(b);
    // Set after the switch, because a start through `transition_to` can write the group's default
    // field of view into the camera, as the forced restart shows.
    b.fov = 2.0f;
    xCamBlend* blend = static_cast<xCamBlend*>(group.primary);
    group.update(scene, 0.25f);
    EXPECT_NEAR(blend->timeBias.GetBias(), 0.125f, 1e-6f);
    // 1 + 0.125 * (2 - 1) = 1.125. After another 0.5 s the mix is 0.875, which gives 1.875.
    EXPECT_NEAR(group.fov, 1.125f, 1e-5f);
    group.update(scene, 0.5f);
    EXPECT_NEAR(group.fov, 1.875f, 1e-5f);
}

TEST_F(CamGroupTest, ABlendStoppedEarlyStopsBothCameras)
{
    TestCam a(1), b(2);
    group.add(a, true);
    Blend(b);
    Run(0.2f);
    xCam* blend = group.primary;
    group.remove(*blend, false);
    EXPECT_FALSE(a.started());
    EXPECT_FALSE(b.started());
    // A pointer left here would tie the camera to a blend that the group no longer runs.
    EXPECT_EQ(a.blender, nullptr);
    EXPECT_EQ(b.blender, nullptr);
    EXPECT_EQ(blendDepth, 0);
}

TEST(CamMathTest, ConversionsKeepTheWorldPosition)
{
    const xCamCoordCylinder c{{1, 2, 3}, 5.0f, 2.0f, 0.7f};
    xVec3 p1, p2;
    xCam::coord_to_world(p1, c);
    xCamCoordSphere s;
    xCam::convert(s, c);
    xCam::coord_to_world(p2, s);
    // The two forms describe the same point with different numbers, so world positions are
    // compared first. Converting back then checks each cylinder value on its own.
    EXPECT_NEAR(p1.x, p2.x, 1e-4f);
    EXPECT_NEAR(p1.y, p2.y, 1e-4f);
    EXPECT_NEAR(p1.z, p2.z, 1e-4f);
    xCamCoordCylinder back;
    xCam::convert(back, s);
    EXPECT_NEAR(back.dist, 5.0f, 1e-4f);
    EXPECT_NEAR(back.height, 2.0f, 1e-4f);
    EXPECT_NEAR(back.theta, 0.7f, 1e-4f);

    struct Case
    {
        f32 a, b, t, out;
    };
    // From 0.1 to 6.0 the short way runs down through 0: 6.0 is -0.2832, the middle is -0.0916,
    // and the result is wrapped to 2π - 0.0916. The second case ends on 0.1 itself, not a full
    // turn above it.
    const Case cases[] = {{0.1f, 6.0f, 0.5f, x2PI - 0.0915926f}, {6.0f, 0.1f, 1.0f, 0.1f}, {1.0f, 2.0f, 0.5f, 1.5f}};
    for (const Case& k : cases)
    {
        f32 out;
        xCam::blend_radian(out, k.a, k.b, k.t);
        EXPECT_NEAR(out, k.out, 1e-4f) << k.a << " " << k.b;
    }
}
