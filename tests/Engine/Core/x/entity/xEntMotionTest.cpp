// Entity motions: extend/retract, orbit, pendulum, move-point walk, spline
// ride and the mechanism state machine, driven step by step against an
// owner entity whose frame is applied the way the update pipeline does.

#include "PlatformTest_mem.h"
#include "DebugTextFixture.h"
#include "PrintCapture.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntMotion.h"
#include "xEntUpdate.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xNurbs.h"
#include "xpkrschema.h"
#include "xQuat.h"
#include "xScene.h"
#include "xSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{
// Returns by value so that a vector can be written inside an expression or a member initialiser,
// as the tables and graphs below do.
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

// The tolerance is absolute and applies to each component on its own. Where a motion has to land
// exactly, the tests use EXPECT_EQ on the components instead of this helper.
void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// An owner with a model matrix, a frame and unit asset scale.
struct Owner
{
    xEntAsset asset = {};
    xEnt ent = {};
    xModelInstance model = {};
    xMat4x3 mat = {};
    xEntFrame frame = {};

    // Wires the entity to the model, matrix, frame and asset held in the same object. These are
    // raw pointers into the Owner itself, so a copied Owner would still drive the original's
    // members; the tests make one in place and pass it by reference. The frame's matrix is copied
    // last, once the model matrix is complete.
    Owner()
    {
        xMath3Init();
        xMat3x3Identity(&mat);
        mat.pos = V(0, 0, 0);
        model.Mat = &mat;
        model.Scale[0] = model.Scale[1] = model.Scale[2] = 1.0f;
        asset.scale = V(1, 1, 1);
        ent.asset = &asset;
        ent.model = &model;
        ent.frame = &frame;
        frame.mat = mat;
    }

    // One frame: begin update copies the model into the frame, the motion
    // writes the frame, then the position delta is applied and the frame
    // becomes the model's placement.
    void Step(xEntMotion& m, xScene* sc, f32 dt)
    {
        // Clearing the mode first means that the bits a test reads after a step were set by that
        // step. frame.rot is not cleared, so a rotation stays readable after the step that wrote
        // it.
        frame.mode = 0;
        frame.mat = mat;
        frame.dpos = V(0, 0, 0);
        // The motion writes into the frame, not into the model matrix. Only a position delta is
        // added below; frame.rot is not applied here, so a new orientation in mat was written into
        // frame.mat by the motion itself.
        xEntMotionMove(&m, sc, dt, &frame);
        if (frame.mode & XENT_MODE_DPOS)
        {
            frame.mat.pos += frame.dpos;
        }
        mat = frame.mat;
    }
};

// The arguments run in the order of the cycle: extend, wait extended, retract, wait retracted, in
// seconds. The retracted end is (1, 2, 3) and the extended end lies 4 higher, at (1, 6, 3).
xEntMotionAsset ERAsset(f32 et, f32 wet, f32 rt, f32 wrt)
{
    xEntMotionAsset a = {};
    a.type = k_XENTMOTIONTYPE_ER;
    a.er.ret_pos = V(1, 2, 3);
    a.er.ext_dpos = V(0, 4, 0);
    a.er.ext_tm = et;
    a.er.ext_wait_tm = wet;
    a.er.ret_tm = rt;
    a.er.ret_wait_tm = wrt;
    return a;
}

// Runs the three calls in the order a motion needs: init binds owner and asset, set-up gets the
// scene, reset puts the motion at its start. Clearing m first lets a test pass an uninitialised
// motion or use one again. The asset is not const because its bad values are repaired in place,
// and it has to outlive the motion, which reads it again on a later reset.
void Start(xEntMotion& m, Owner& o, xEntMotionAsset& a, xScene* sc = nullptr)
{
    m = {};
    xEntMotionInit(&m, &o.ent, &a);
    xEntMotionSetup(&m, sc);
    xEntMotionReset(&m, sc);
}

TEST(EntMotionER, PhasesFollowTheClockAndArriveExactly)
{
    Owner o;
    o.mat.pos = V(1, 2, 3);
    xEntMotionAsset a = ERAsset(1, 2, 1, 2);
    xEntMotion m;
    Start(m, o, a);
    // With times 1, 2, 1, 2 the period is 1 + 2 + 1 + 2 = 6, retraction begins at 1 + 2 = 3 and
    // ends at 3 + 1 = 4.
    EXPECT_FLOAT_EQ(m.er.p, 6.0f);
    EXPECT_FLOAT_EQ(m.er.brt, 3.0f);
    EXPECT_FLOAT_EQ(m.er.ert, 4.0f);

    struct Case
    {
        f32 t;
        bool extending, extended, retracting, retracted;
    };
    // A phase owns its first instant but not its last: 0.99 is still extending and 1.0 is already
    // extended. Just one of the four answers is true in each row.
    const Case cases[] = {{0.0f, true, false, false, false}, {0.99f, true, false, false, false},
                          {1.0f, false, true, false, false}, {2.99f, false, true, false, false},
                          {3.0f, false, false, true, false}, {3.99f, false, false, true, false},
                          {4.0f, false, false, false, true}, {5.99f, false, false, false, true}};
    for (const Case& c : cases)
    {
        m.t = c.t;
        EXPECT_EQ(xEntERIsExtending(&m), c.extending) << c.t;
        EXPECT_EQ(xEntERIsExtended(&m), c.extended) << c.t;
        EXPECT_EQ(xEntERIsRetracting(&m), c.retracting) << c.t;
        EXPECT_EQ(xEntERIsRetracted(&m), c.retracted) << c.t;
    }

    // The table moved the clock by hand without moving the owner, so the clock goes back to zero
    // before real stepping starts.
    m.t = 0.0f;
    const f32 dt = 0.1f;
    s32 steps = 0;
    // Ten float additions of 0.1f come to slightly more than 1, so the tenth step crosses the end
    // of the extension. That step has to place the owner on the end point itself and not a
    // rounding error beside it, hence the exact comparisons.
    while (m.t < 1.0f)
    {
        o.Step(m, nullptr, dt);
        steps++;
    }
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(o.mat.pos.x, 1.0f);
    EXPECT_EQ(o.mat.pos.y, 6.0f); // exactly b
    EXPECT_EQ(o.mat.pos.z, 3.0f);
    o.Step(m, nullptr, dt);
    // state tells which phase the last step moved in, numbered 0 to 3 in cycle order, so it trails
    // the clock. After the next loop m.t has reached 4, where the retracted phase begins, yet
    // state still reads 2 until one more step is taken.
    EXPECT_EQ(m.er.state, 1);
    EXPECT_EQ(o.mat.pos.y, 6.0f);
    while (m.t < 4.0f)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.er.state, 2);
    EXPECT_EQ(o.mat.pos.y, 2.0f); // exactly a
    o.Step(m, nullptr, dt);
    EXPECT_EQ(m.er.state, 3);
    // One whole period later the motion is extending again from a.
    while (m.t < 6.05f)
    {
        o.Step(m, nullptr, dt);
    }
    // The loop above can end only because the clock may run past the period of 6 before it is
    // wrapped. This step brings it back under 1, into the extending phase.
    o.Step(m, nullptr, dt);
    EXPECT_LT(m.t, 1.0f);
    EXPECT_EQ(m.er.state, 0);
    EXPECT_GT(o.mat.pos.y, 2.0f);
}

TEST(EntMotionER, NonPositivePeriodBecomesOneAndShortPeriodsStillRun)
{
#ifndef X_DEBUG
    // The check below needs the assertion text, which is expected in X_DEBUG builds.
    GTEST_SKIP() << "development configurations only";
#endif
    PrintCapture cap;
    cap.Begin();
    Owner o;
    // Four zero times add up to a period of 0, which would leave the clock nothing to wrap by. The
    // period is replaced by 1 and the failed condition is printed.
    xEntMotionAsset a = ERAsset(0, 0, 0, 0);
    xEntMotion m;
    Start(m, o, a);
    EXPECT_FLOAT_EQ(m.er.p, 1.0f);
    EXPECT_NE(cap.End().find("(motion->er.p > 0)"), std::string::npos);

    xEntMotionAsset b = ERAsset(0.1f, 0.1f, 0.1f, 0.1f);
    Start(m, o, b);
    // The period is 0.4 here and ten steps of 0.2 make 2.0, so the report is triggered, but the
    // clock still advances by the full step.
    o.Step(m, nullptr, 0.2f); // ten steps exceed the period: reported, still runs
    EXPECT_FLOAT_EQ(m.t, 0.2f);
}

TEST(EntMotionER, TranslateMovesBothEnds)
{
    Owner o;
    xEntMotionAsset a = ERAsset(1, 1, 1, 1);
    xEntMotion m;
    Start(m, o, a);
    const xVec3 d = V(10, 0, 0);
    // A plain offset and a matrix are alternatives, and the unused one is passed as null. The
    // offset moves both ends alike, so the stroke between them keeps its length and direction.
    xEntMotionTranslate(&m, &d, nullptr);
    ExpectVec(m.er.a, 11, 2, 3);
    ExpectVec(m.er.b, 11, 6, 3);

    xMat4x3 rot;
    // This fills only the rotation part of an uninitialised matrix, so the position has to be set
    // separately before use.
    xMat3x3RotY(&rot, xPI * 0.5f);
    rot.pos = V(0, 1, 0);
    xEntMotionTranslate(&m, nullptr, &rot);
    xVec3 expect;
    const xVec3 b0 = V(11, 6, 3);
    // The expected point comes from the same transform routine that the library offers, so the
    // test checks that the end is carried by the whole matrix, rotation and position, without
    // fixing a sign convention for the rotation.
    xMat4x3ToWorld(&expect, &rot, &b0);
    ExpectVec(m.er.b, expect.x, expect.y, expect.z);
}

TEST(EntMotionOrbit, ClosesExactlyEveryRevolution)
{
    // None of these steps divides the period of 1 evenly: 14 steps of 0.07 reach 0.98 and the 15th
    // reaches 1.05. The revolution therefore always closes inside a step, which is the case that
    // could leave a gap.
    for (f32 dt : {0.07f, 0.013f, 0.3f})
    {
        Owner o;
        o.mat.pos = V(5, 1, -2);
        xEntMotionAsset a = {};
        a.type = k_XENTMOTIONTYPE_ORBIT;
        a.orb.center = V(5, 1, -4);
        a.orb.w = 3.0f;
        a.orb.h = 2.0f;
        a.orb.period = 1.0f;
        xEntMotion m;
        Start(m, o, a);
        // Part way round, the offset follows (a (1 - cos wt), 0, -b sin wt).
        o.Step(m, nullptr, dt);
        // w and h act as half-axes, and the path begins at the owner's own position. For a step of
        // 0.07, wt is about 0.44, which gives x = 5 + 3 * 0.095 = 5.29 and z = -2 - 2 * 0.426 =
        // -2.85.
        const f32 wt = x2PI * dt;
        ExpectVec(o.mat.pos, 5 + 3 * (1 - std::cos(wt)), 1, -2 - 2 * std::sin(wt), 1e-3f);
        for (s32 rev = 1; rev <= 2; rev++)
        {
            f32 told;
            do
            {
                // The clock is read before the step because the step may wrap it. The loop stops
                // after the step that crossed the period, and the second revolution can end only
                // if the clock did come back under the period after the first.
                told = m.t;
                o.Step(m, nullptr, dt);
            } while (!(told < a.orb.period && told + dt > a.orb.period));
            // The closing delta is start - current; only the addition's
            // rounding is left.
            ExpectVec(o.mat.pos, 5, 1, -2, 1e-6f);
        }
    }
}

TEST(EntMotionOrbit, TinyPeriodIsRepaired)
{
    PrintCapture cap;
    cap.Begin();
    Owner o;
    xEntMotionAsset a = {};
    a.type = k_XENTMOTIONTYPE_ORBIT;
    // The angular speed is a full turn divided by the period, so zero cannot be used. The repair
    // is written back to the asset as a period of 1, which makes the speed exactly one turn, 2 pi,
    // per second.
    a.orb.period = 0.0f;
    xEntMotion m;
    Start(m, o, a);
    EXPECT_FLOAT_EQ(a.orb.period, 1.0f);
    EXPECT_FLOAT_EQ(m.orb.w, x2PI);
}

TEST(EntMotionPendulum, ResetHangsFromPivotAndPeriodRestoresMatrix)
{
    Owner o;
    o.mat.pos = V(2, 0, 0);
    xEntMotionAsset a = {};
    a.type = k_XENTMOTIONTYPE_PEN;
    a.pen.len = 3.0f;
    a.pen.range = 0.5f;
    a.pen.period = 2.0f;
    a.pen.phase = 0.7f;
    xEntMotion m;
    Start(m, o, a);
    // The pivot lies one length straight above where the owner stood: (2, 0, 0) with length 3
    // gives (2, 3, 0). The phase of 0.7 must not change that distance.
    ExpectVec(m.pen.top, 2, 3, 0);
    EXPECT_NEAR(o.mat.pos.Distance(m.pen.top), 3.0f, 1e-4f);
    const xMat4x3 omat = m.pen.omat;
    // omat is the matrix that the closing step of a period has to bring back, so it must match the
    // owner bit for bit straight after reset.
    EXPECT_EQ(std::memcmp(&omat, &o.mat, sizeof(xMat4x3)), 0);

    // 66 steps make 1.98 and the 67th makes 2.01, so the period of 2 ends within a step and not on
    // its edge.
    const f32 dt = 0.03f;
    for (s32 period = 0; period < 2; period++)
    {
        f32 told;
        do
        {
            told = m.t;
            o.Step(m, nullptr, dt);
            // The swing keeps the entity on its circle about the pivot.
            EXPECT_NEAR(o.mat.pos.Distance(m.pen.top), 3.0f, 1e-3f);
        } while (!(told < 2.0f && told + dt > 2.0f));
        EXPECT_EQ(o.frame.mode, 0x11u);
        // Comparing bytes and not values within a tolerance shows that the saved matrix itself is
        // put back. Rounding from the swing would otherwise build up over the periods.
        EXPECT_EQ(std::memcmp(&o.mat, &omat, sizeof(xMat4x3)), 0);
    }
}

// A small move-point graph resolved through the scene.
std::map<u32, xBase*> gObjects;
// Stands in for the scene's lookup. An unknown id gives null. The map holds plain pointers to
// points owned by the tests, so it has to be emptied before the next test fills it.
xBase* Resolve(u32 id)
{
    auto it = gObjects.find(id);
    return it == gObjects.end() ? nullptr : it->second;
}

struct Point
{
    xMovePointAsset asset = {};
    xMovePoint mp = {};
    xMovePoint* links[2] = {};

    // Registers the point under its id and ties the runtime record to the asset beside it. Both
    // the map and mp keep addresses inside this object, so it has to stay where it is after this
    // call.
    void Init(u32 id, xVec3 pos, f32 delay = 0.0f)
    {
        asset.base.id = id;
        asset.pos = pos;
        asset.wt = 1;
        asset.on = 1;
        asset.delay = delay;
        mp.id = id;
        mp.asset = &asset;
        mp.pos = &asset.pos;
        mp.on = 1;
        mp.delay = delay;
        gObjects[id] = &mp;
    }
    void Link(Point& next)
    {
        // numPoints doubles as the index of the next free slot, so links keep the order of the
        // calls, and the array has room for two. The weight sum grows by 1 because Init gives each
        // point a weight of 1.
        links[asset.numPoints++] = &next.mp;
        mp.nodes = links;
        mp.node_wt_sum += 1;
    }
};

struct MPFixture : ::testing::Test
{
    xScene scene = {};
    Point p[3];
    Owner o;
    xEntMotionAsset a = {};
    xEntMotion m = {};

    void SetUp() override
    {
        // Drops points left by an earlier test, whose memory is gone by now.
        gObjects.clear();
        // The asset names its first point by id only, so the walk cannot find its graph without
        // this hook.
        scene.resolvID = Resolve;
        // The graph is a one-way chain: 100 leads to 101, ten units along X with a half-second
        // wait, and 101 leads to 102, ten units along Z. Start is left to the tests so that they
        // can alter points or flags first.
        p[0].Init(100, V(0, 0, 0));
        p[1].Init(101, V(10, 0, 0), 0.5f);
        p[2].Init(102, V(10, 0, 10));
        p[0].Link(p[1]);
        p[1].Link(p[2]);
        a.type = k_XENTMOTIONTYPE_MP;
        a.mp.mp_id = 100;
        a.mp.speed = 5.0f;
    }
};

TEST_F(MPFixture, WalksLegsWaitsAtPointsAndStopsAtTheEnd)
{
    o.mat.pos = V(3, 3, 3);
    Start(m, o, a, &scene);
    ExpectVec(o.mat.pos, 0, 0, 0); // placed at the start point
    EXPECT_EQ(m.mp.src, &p[0].mp);
    EXPECT_EQ(m.mp.dest, &p[1].mp);
    EXPECT_FLOAT_EQ(m.mp.dist, 10.0f);

    // At 5 units a second, one second covers half of the ten-unit leg.
    o.Step(m, &scene, 1.0f);
    ExpectVec(o.mat.pos, 5, 0, 0);
    o.Step(m, &scene, 1.0f); // arrives exactly and takes the next leg
    ExpectVec(o.mat.pos, 10, 0, 0);
    EXPECT_EQ(m.mp.src, &p[1].mp);
    EXPECT_EQ(m.mp.dest, &p[2].mp);
    // The delay of the point just reached is loaded into tmr in the arrival step, while source and
    // destination already name the next leg.
    EXPECT_FLOAT_EQ(m.tmr, 0.5f);
    // This step is used up by the wait exactly, so nothing is left over for movement, and the
    // following one-second step covers a full 5 units.
    o.Step(m, &scene, 0.5f); // waits out the delay
    ExpectVec(o.mat.pos, 10, 0, 0);
    o.Step(m, &scene, 1.0f);
    ExpectVec(o.mat.pos, 10, 0, 5);
    o.Step(m, &scene, 1.0f);
    ExpectVec(o.mat.pos, 10, 0, 10);
    // p[2] has no next point: the motion stops there.
    EXPECT_TRUE(xEntMotionIsStopped(&m));
    EXPECT_TRUE(xEntMPAtEnd(&m));
}

TEST_F(MPFixture, StartWithoutEnabledLinkStopsAtReset)
{
    // The sole link out of the first point leads to a point that is switched off, so reset finds
    // no leg to walk. The motion counts as stopped and at its end, and stepping leaves its clock
    // at zero.
    p[1].mp.on = 0;
    Start(m, o, a, &scene);
    EXPECT_TRUE(xEntMotionIsStopped(&m));
    EXPECT_TRUE(xEntMPAtEnd(&m));
    o.Step(m, &scene, 1.0f);
    EXPECT_FLOAT_EQ(m.t, 0.0f);
}

TEST_F(MPFixture, StopAtPointFlagStopsOnArrival)
{
    a.mp.flags = k_XENTMOTIONMP_STOP_AT_POINT;
    Start(m, o, a, &scene);
    // 2.5 seconds at speed 5 would cover 12.5 units, more than the leg of 10. The walker still
    // stops at the point, with the reached point as its source, so that running again can set out
    // from there.
    o.Step(m, &scene, 2.5f);
    EXPECT_TRUE(xEntMotionIsStopped(&m));
    EXPECT_EQ(m.mp.src, &p[1].mp);
    xEntMotionRun(&m);
    EXPECT_FALSE(xEntMotionIsStopped(&m));
}

TEST_F(MPFixture, StraightLegTurnsWithinTheFirstSixth)
{
    a.ent_motion_flags = k_XENTMOTION_ORIENT;
    // Start facing -X; the first leg runs along +X.
    xMat3x3RotY(&o.mat, xPI);
    Start(m, o, a, &scene);
    a.mp.speed = 0.0f;
    // At 1 unit a second, the two steps fall on either side of a sixth of the leg, 10 / 6 = 1.67
    // units: the first ends at 1.0 and the second at 1.7.
    xEntMPSetSpeed(&m, 1.0f);
    o.Step(m, &scene, 1.0f); // a tenth of the leg: still turning
    EXPECT_TRUE(o.frame.mode & k_XENT_SET_ROT);
    EXPECT_LT(o.mat.at.x, 0.99f);
    o.Step(m, &scene, 0.7f); // 1.7 of 10: past a sixth, facing along the leg
    ExpectVec(o.mat.at, 1, 0, 0, 1e-3f);
    EXPECT_NEAR(o.mat.up.y, 1.0f, 1e-3f);
}

// A curved leg A -> C1 -> C2 -> B: the curve sits on the first control
// point, the walker heads for B along the curve's arc length and turns
// toward the tangent at most pi radians a second.
TEST_F(MPFixture, CurvedLegFollowsTheSplineByArcLength)
{
    // The memory manager has to be up before the spline is built, and it is shut down at the end
    // of the test, after the last step that reads the curve.
    PlatformTest_OSArenaCreate(std::size_t(4) << 20);
    xMemInit();
    // These points are locals whose addresses go into the lookup map. They must outlive the
    // stepping below; the next SetUp clears the map before another walk looks anything up.
    Point c1, c2, b;
    // SetUp already linked this point to p[1]. Starting from a blank one drops that link;
    // otherwise c1 would become a second exit and the walk could leave along the old straight leg.
    // Init then sets the inner pointers again.
    p[0] = Point();
    p[0].Init(200, V(0, 0, 0));
    c1.Init(201, V(0, 0, 5));
    c2.Init(202, V(10, 0, 5));
    b.Init(203, V(10, 0, 0));
    // The two control points carry bezIndex 1 and 2, while the end points keep 0.
    c1.asset.bezIndex = 1;
    c2.asset.bezIndex = 2;
    p[0].Link(c1);
    c1.Link(c2);
    c2.Link(b);
    xVec3 ends[2] = {V(0, 0, 0), V(10, 0, 0)};
    xVec3 k1[1] = {V(0, 0, 5)};
    xVec3 k2[1] = {V(10, 0, 5)};
    xSpline3* spl = xSpline3_Bezier(ends, nullptr, 2, 2, k1, k2);
    ASSERT_NE(spl, nullptr);
    // Has to run before Start, because the length of the leg is taken from the curve's arc total.
    xSpline3_ArcInit(spl, 32);
    c1.mp.spl = spl;

    a.mp.mp_id = 200;
    a.mp.speed = 2.0f;
    a.ent_motion_flags = k_XENTMOTION_ORIENT;
    xMat3x3RotY(&o.mat, -0.5f * xPI); // facing away from the curve's start tangent (+Z)
    Start(m, o, a, &scene);
    EXPECT_EQ(m.mp.spl, spl);
    // The control points shape the leg but are not stops on it, so the destination is already b,
    // two links beyond the first neighbour.
    EXPECT_EQ(m.mp.dest, &b.mp);
    const f32 total = xSpline3_ArcTotal(spl);
    EXPECT_FLOAT_EQ(m.mp.dist, total);
    // The straight distance between the ends is 10, and a curve that bulges towards Z must be
    // longer.
    EXPECT_GT(total, 10.0f);

    // Keeps the orientation from before the step, as the turn is measured between the two.
    const xMat3x3 before = o.mat;
    const f32 dt = 0.1f;
    o.Step(m, &scene, dt);
    xVec3 expect;
    // Speed 2 over 0.1 seconds is 0.2 units of arc length, so the curve is evaluated by distance
    // travelled and not by its raw parameter.
    xSpline3_EvalArcApprox(spl, 0.2f, 0, &expect);
    ExpectVec(o.mat.pos, expect.x, expect.y, expect.z);
    EXPECT_TRUE(o.frame.mode & k_XENT_SET_ROT);
    // A quarter turn is needed; one step turns by pi * dt.
    xQuat q0, q1;
    xQuatFromMat(&q0, &before);
    xQuatFromMat(&q1, &o.mat);
    EXPECT_NEAR(2.0f * xQuatGetAngleDiff(&q0, &q1), xPI * dt, 1e-2f); // the diff is half the angle
    // Turning must not stretch or shrink the matrix axes.
    EXPECT_NEAR(o.mat.right.length(), 1.0f, 1e-4f);

    // The curve is no longer than its control polygon, 5 + 10 + 5 = 20 units, which takes at most
    // about 100 steps of 0.2. The limit of 200 leaves room and keeps a walker that never arrives
    // from hanging the test.
    for (s32 i = 0; i < 200 && m.mp.src != &b.mp; i++)
    {
        o.Step(m, &scene, dt);
    }
    EXPECT_EQ(m.mp.src, &b.mp);
    ExpectVec(o.mat.pos, 10, 0, 0);
    EXPECT_TRUE(xEntMotionIsStopped(&m)); // B leads nowhere
    xMemExit();
}

TEST(EntMotionMP, SpeedIsNeverNegative)
{
    // The setter needs no owner, asset or scene, just a motion of the move-point type.
    xEntMotion m = {};
    m.type = k_XENTMOTIONTYPE_MP;
    xEntMPSetSpeed(&m, -3.0f);
    EXPECT_EQ(m.mp.speed_data.speed, 0.0f);
    xEntMPSetSpeed(&m, 2.0f);
    EXPECT_EQ(m.mp.speed_data.speed, 2.0f);
}

TEST(EntMotionSpeed, RampsToDestinationAndStops)
{
    struct Case
    {
        f32 speed, acc, dest, dt, expect, expectAcc;
    };
    // Row one gains 2 in a second and is still below 3, so it keeps accelerating. Row two would
    // reach 4 and row three would fall to 1; both are held at the destination and their
    // acceleration becomes 0. In the last row the acceleration is so small that the speed still
    // compares equal to 5, and it is left in place.
    const Case cases[] = {
        {0, 2, 3, 1, 2, 2}, {0, 2, 3, 2, 3, 0}, {5, -1, 2, 4, 2, 0}, {5, 0.000001f, 9, 1, 5, 0.000001f}};
    for (const Case& c : cases)
    {
        xEntSpeedData sd = {c.speed, c.acc, c.dest};
        xEntSpeedDataUpdate(&sd, c.dt);
        EXPECT_FLOAT_EQ(sd.speed, c.expect);
        EXPECT_FLOAT_EQ(sd.acceleration, c.expectAcc);
    }
    xEntSpeedData sd = {1, 2, 3};
    xEntSpeedDataReset(&sd);
    EXPECT_EQ(sd.speed + sd.acceleration + sd.dest_speed, 0.0f);
}

// A straight degree-1 curve from (0,0,0) to (10,0,0) with parameter 0..1.
struct Line
{
    // Repeating the first and last knot makes the curve start and end on its control points, so x
    // is simply 10 * u. The record points into this object, so a Line must not be copied.
    f32 knots[4] = {0, 0, 1, 1};
    xVec3 ctrl[2] = {V(0, 0, 0), V(10, 0, 0)};
    xNurbs n = {};
    Line()
    {
        n.degree = 1;
        // These are the highest valid indices and not counts: four knots and two control points,
        // which fits degree 1, as 2 + 1 + 1 = 4.
        n.knotMaxIndex = 3;
        n.controlMaxIndex = 1;
        n.knot = knots;
        n.control = ctrl;
    }
};

TEST(EntMotionSpline, RidesToTheEndOrLoops)
{
    for (bool loop : {false, true})
    {
        Line line;
        Owner o;
        xEntMotionAsset a = {};
        a.type = k_XENTMOTIONTYPE_SPLINE;
        a.spl.speed = 4.0f;
        a.ent_motion_flags = loop ? k_XENTMOTION_LOOP : 0;
        xEntMotion m = {};
        // Start is not used here because it would run set-up. The curve is put in by hand between
        // init and reset, so reset already finds it.
        xEntMotionInit(&m, &o.ent, &a);
        m.spl.spline = &line.n; // what set-up finds through the asset service
        xEntMotionReset(&m, nullptr);
        o.Step(m, nullptr, 1.0f);
        // Speed is in world units: 4 units on a curve of length 10 move the parameter by 0.4.
        EXPECT_NEAR(m.spl.u, 0.4f, 1e-5f);
        EXPECT_GT(o.mat.pos.x, 0.0f); // the spring lags behind the goal
        EXPECT_LT(o.mat.pos.x, 4.0f);
        o.Step(m, nullptr, 1.0f);
        // The parameter goes 0.4, 0.8 and then would pass 1 at 1.2. A looping ride goes back to
        // exactly 0, without keeping the extra 0.2, while a plain one is marked as arrived.
        o.Step(m, nullptr, 1.0f);
        if (loop)
        {
            EXPECT_EQ(m.spl.arrived, 0);
            EXPECT_EQ(m.spl.u, 0.0f);
        }
        else
        {
            EXPECT_EQ(m.spl.arrived, 1);
            ExpectVec(o.mat.pos, 10, 0, 0); // arrival snaps onto the end
            // A further step after arrival must neither move the owner nor start the ride again.
            o.Step(m, nullptr, 1.0f);
            ExpectVec(o.mat.pos, 10, 0, 0);
        }
    }
}

TEST(EntMotionSpline, BackwardsPastStartEndsTheRide)
{
    Line line;
    Owner o;
    xEntMotionAsset a = {};
    a.type = k_XENTMOTIONTYPE_SPLINE;
    a.spl.speed = -4.0f;
    xEntMotion m = {};
    xEntMotionInit(&m, &o.ent, &a);
    m.spl.spline = &line.n;
    xEntMotionReset(&m, nullptr);
    // The ride starts at parameter 0, so the first backward step would give -0.4. It is held at 0
    // and counts as an arrival, just like passing the far end.
    o.Step(m, nullptr, 1.0f);
    EXPECT_EQ(m.spl.arrived, 1);
    EXPECT_EQ(m.spl.u, 0.0f);
}

TEST(EntMotion, StopFreezesClockAndRunResumes)
{
    Owner o;
    xEntMotionAsset a = ERAsset(1, 1, 1, 1);
    // The stopped bit comes from the asset, so the motion begins frozen and the first step leaves
    // its clock at exactly 0.
    a.ent_motion_flags = k_XENTMOTION_STOPPED;
    xEntMotion m;
    Start(m, o, a);
    EXPECT_TRUE(xEntMotionIsStopped(&m));
    o.Step(m, nullptr, 0.5f);
    EXPECT_EQ(m.t, 0.0f);
    xEntMotionRun(&m);
    o.Step(m, nullptr, 0.5f);
    EXPECT_FLOAT_EQ(m.t, 0.5f);
    xEntMotionStop(&m);
    o.Step(m, nullptr, 0.5f);
    EXPECT_FLOAT_EQ(m.t, 0.5f);
    const xVec3 held = o.mat.pos;
    xEntMotionRun(&m);
    // The clock goes on from 0.5 to 0.75, both within the one-second extension. The time spent
    // stopped is not made up, and the owner keeps rising from where it was held.
    o.Step(m, nullptr, 0.25f);
    EXPECT_FLOAT_EQ(m.t, 0.75f);
    EXPECT_GT(o.mat.pos.y, held.y);
    // Reset restores the asset's stopped bit.
    xEntMotionReset(&m, nullptr);
    EXPECT_TRUE(xEntMotionIsStopped(&m));
}

TEST(EntMotion, StillAndUnknownTypes)
{
    PrintCapture cap;
    cap.Begin();
    Owner o;
    xEntMotionAsset a = {};
    a.type = k_XENTMOTIONTYPE_NONE;
    xEntMotion m;
    Start(m, o, a);
    // A marker value shows whether the move call touches the mode: the still type leaves it as it
    // was, while a type number outside the known ones clears it to 0.
    o.frame.mode = 0x2;
    xEntMotionMove(&m, nullptr, 0.1f, &o.frame);
    EXPECT_EQ(o.frame.mode, 0x2u);

    a.type = 9;
    Start(m, o, a);
    o.frame.mode = 0x2;
    xEntMotionMove(&m, nullptr, 0.1f, &o.frame);
    EXPECT_EQ(o.frame.mode, 0u);
}

TEST(EntMotionAsset, BigEndianTypeDataIsSwappedByType)
{
    // An owner asset with 4 bytes of its own, then the motion.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(1), xPKRS_U8(2), xPKRS_U16(1),
                                            xPKRS_Select(4, 1, xEntMotionAssetTypeCases), xPKRS_End()};
    // The motion starts at byte 4, after the owner's one 32-bit field. Its type byte at offset 4
    // is also what the layout uses to choose how the rest is swapped, hence the copy from buf + 4
    // afterwards.
    u8 buf[64] = {};
    buf[3] = 7;
    buf[4] = k_XENTMOTIONTYPE_MECH;
    // The 16-bit flags hold 00 04 in big-endian order and must read 4 after the swap. Single-byte
    // fields such as the type and the axis keep their place.
    buf[6] = 0x00;
    buf[7] = 0x04;
    buf[8] = 3;     // mechanism type
    buf[10] = 2;    // slide axis
    buf[16] = 0x40; // sld_dist = 2.0f big-endian
    ASSERT_EQ(xPKRSchemaSwapWith(layout, buf, sizeof(buf)), PKRS_SWAPPED);
    xEntMotionAsset a;
    std::memcpy(&a, buf + 4, sizeof(a));
    EXPECT_EQ(a.type, k_XENTMOTIONTYPE_MECH);
    EXPECT_EQ(a.ent_motion_flags, 4);
    EXPECT_EQ(a.mech.type, 3);
    EXPECT_EQ(a.mech.sld_axis, 2);
    EXPECT_FLOAT_EQ(a.mech.sld_dist, 2.0f);

    buf[4] = 200; // no such motion type
    // The type byte picks the case, and a value without one makes the whole swap fail. The buffer
    // was already swapped by the first call, so only the returned status is meaningful here.
    EXPECT_EQ(xPKRSchemaSwapWith(layout, buf, sizeof(buf)), PKRS_REFUSED);
}

// Mechanisms.
xEntMotionAsset MechAsset(u8 type, u8 flags)
{
    xEntMotionAsset a = {};
    a.type = k_XENTMOTIONTYPE_MECH;
    a.mech.type = type;
    a.mech.flags = flags;
    // Defaults shared by the mechanism tests: slide 6 units along X in 2 seconds, turn 90 degrees
    // about Y in 1 second, scale to 2 in 1 second. No ramps or delays are set, so the speeds are
    // constant unless a test adds them.
    a.mech.sld_axis = 0;
    a.mech.rot_axis = 1;
    a.mech.sld_dist = 6.0f;
    a.mech.sld_tm = 2.0f;
    a.mech.rot_dist = 90.0f;
    a.mech.rot_tm = 1.0f;
    a.mech.scale_amount = 2.0f;
    a.mech.scale_duration = 1.0f;
    return a;
}

TEST(EntMotionMech, TrapezoidSlideCoversDistanceAndArrivesOnTime)
{
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SLIDE, k_XENTMOTIONMECH_ONCE);
    a.mech.sld_acc_tm = 0.5f;
    a.mech.sld_dec_tm = 0.5f;
    xEntMotion m;
    Start(m, o, a);
    // Each half-second ramp covers half of what full speed would, so the slide is worth 2 - 0.25 -
    // 0.25 = 1.5 seconds at full speed, and 6 / 1.5 = 4 units a second.
    EXPECT_FLOAT_EQ(m.mech.sliding_speed, 6.0f / 1.5f);
    ExpectVec(m.mech.destination_position, 6, 0, 0);
    const f32 dt = 0.125f;
    f32 peak = 0.0f;
    // Fifteen steps of an eighth reach 1.875 seconds. Slowing from 4 to 0 in half a second is a
    // rate of 8, so 0.5 * 8 * 0.125 * 0.125 = 0.0625 units are still to go.
    for (s32 i = 0; i < 15; i++)
    {
        o.Step(m, nullptr, dt);
        peak = std::fmax(peak, o.frame.dpos.x / dt);
        EXPECT_EQ(m.mech.state, k_XENTMECH_SLIDING_FORTH);
    }
    EXPECT_NEAR(o.mat.pos.x, 6.0f - 0.0625f, 1e-4f); // the ramp's last eighth of a second is left
    EXPECT_FLOAT_EQ(peak, 4.0f);
    o.Step(m, nullptr, dt); // reaches 2 seconds
    EXPECT_EQ(o.mat.pos.x, 6.0f);
    EXPECT_EQ(m.mech.state, k_XENTMECH_DONE);
}

TEST(EntMotionMech, OnceSlideThenRotateForwardReverseForward)
{
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SLIDE_THEN_ROT, k_XENTMOTIONMECH_ONCE);
    xEntMotion m;
    Start(m, o, a);
    const f32 dt = 0.25f;
    // Eight quarter seconds fill the two-second slide. The state already names the rotation,
    // because the step that completes a phase also enters the next.
    for (s32 i = 0; i < 8; i++)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_ROTATING_FORTH);
    EXPECT_EQ(o.mat.pos.x, 6.0f);
    for (s32 i = 0; i < 4; i++)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_DONE);
    // The first component of the rotation holds the yaw in radians, so the asset's 90 degrees
    // appear as half of pi.
    EXPECT_FLOAT_EQ(o.frame.rot.axis.x, xPI * 0.5f); // yaw
    ExpectVec(o.mat.at, 1, 0, 0);

    // Resting in "done" until reversed.
    o.Step(m, nullptr, dt);
    EXPECT_EQ(m.mech.state, k_XENTMECH_DONE);
    xEntMechReverse(&m);
    // Reversing undoes the parts in the opposite order: the rotation came last, so it goes back
    // first.
    EXPECT_EQ(m.mech.state, k_XENTMECH_ROTATING_BACK);
    // One second of turning back and two seconds of sliding back make twelve steps. The position
    // returns to exactly 0, so no error is left for the next run forward.
    for (s32 i = 0; i < 12; i++)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_UNDONE);
    EXPECT_EQ(o.mat.pos.x, 0.0f);
    EXPECT_FLOAT_EQ(o.frame.rot.axis.x, 0.0f);

    // Going forward from the undone state starts the sequence over with the slide, and it has to
    // reach the same end values as the first time.
    xEntMechForward(&m);
    EXPECT_EQ(m.mech.state, k_XENTMECH_SLIDING_FORTH);
    for (s32 i = 0; i < 8; i++)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_ROTATING_FORTH);
    EXPECT_EQ(o.mat.pos.x, 6.0f);
    for (s32 i = 0; i < 4; i++)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_DONE);
    EXPECT_FLOAT_EQ(o.frame.rot.axis.x, xPI * 0.5f);
}

TEST(EntMotionMech, ReverseMidSlideMirrorsTheClock)
{
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SLIDE, k_XENTMOTIONMECH_ONCE);
    xEntMotion m;
    Start(m, o, a);
    // Without ramps the slide runs at 6 / 2 = 3 units a second, so half a second gives 1.5.
    o.Step(m, nullptr, 0.5f);
    ExpectVec(o.mat.pos, 1.5f, 0, 0);
    xEntMechReverse(&m);
    EXPECT_EQ(m.mech.state, k_XENTMECH_SLIDING_BACK);
    // The slide back is treated as if 2 - 0.5 = 1.5 of its 2 seconds had already passed, which
    // keeps the owner where it is when it turns round. A quarter second later, 6 - 3 * 1.75 =
    // 0.75.
    EXPECT_FLOAT_EQ(m.tmr, 1.5f);
    o.Step(m, nullptr, 0.25f);
    ExpectVec(o.mat.pos, 0.75f, 0, 0);
    o.Step(m, nullptr, 0.25f);
    EXPECT_EQ(o.mat.pos.x, 0.0f);
    EXPECT_EQ(m.mech.state, k_XENTMECH_UNDONE);
}

TEST(EntMotionMech, ContinuousRotationWithoutDelayNeverPauses)
{
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_ROT, 0);
    // A full turn in one second puts a phase end on a whole revolution, so a pause or lost time at
    // the seam would show up as an uneven step.
    a.mech.rot_dist = 360.0f;
    xEntMotion m;
    Start(m, o, a);
    EXPECT_EQ(m.mech.state, k_XENTMECH_ROTATING_FORTH);
    const f32 dt = 0.1f;
    f32 prev = 0.0f;
    // 35 steps of 0.1 run through three phase ends and into a fourth turn.
    for (s32 i = 1; i <= 35; i++)
    {
        o.Step(m, nullptr, dt);
        EXPECT_EQ(m.mech.state, k_XENTMECH_ROTATING_FORTH);
        // The yaw drops back after a whole turn, so a plain difference can be negative: from 5.655
        // to 0 gives -5.655. Folding it into one turn gives 0.628 again, the regular step.
        const f32 yaw = o.frame.rot.axis.x;
        // Every step turns by the same amount, across phase ends too.
        EXPECT_NEAR(xAngleClamp(yaw - prev + 1e-4f), x2PI * dt, 2e-3f) << i;
        prev = yaw;
    }
}

TEST(EntMotionMech, ReturningContinuousSlideCyclesFromWhereItStands)
{
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SLIDE, k_XENTMOTIONMECH_RETURNS);
    a.mech.ret_delay = 0.5f;
    a.mech.post_ret_delay = 0.5f;
    xEntMotion m;
    Start(m, o, a);
    const f32 dt = 0.25f;
    for (s32 i = 0; i < 8; i++)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_WAITING_TO_RETURN);
    EXPECT_EQ(o.mat.pos.x, 6.0f);
    // Two steps bring the wait to exactly 0.5, which is not yet enough: the delay has to be
    // exceeded, so the third step starts the slide back.
    o.Step(m, nullptr, dt);
    o.Step(m, nullptr, dt);
    EXPECT_EQ(m.mech.state, k_XENTMECH_WAITING_TO_RETURN);
    o.Step(m, nullptr, dt);
    EXPECT_EQ(m.mech.state, k_XENTMECH_SLIDING_BACK);
    for (s32 i = 0; i < 8; i++)
    {
        o.Step(m, nullptr, dt);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_WAITING_TO_BEGIN);
    EXPECT_EQ(o.mat.pos.x, 0.0f);
    // Carried elsewhere while waiting: the next cycle starts from there.
    o.mat.pos = V(0, 5, 0);
    o.Step(m, nullptr, dt);
    o.Step(m, nullptr, dt);
    o.Step(m, nullptr, dt);
    EXPECT_EQ(m.mech.state, k_XENTMECH_SLIDING_FORTH);
    // The start and end of the slide are taken afresh when a cycle begins. With the owner at (0,
    // 5, 0), the six-unit slide now ends at (6, 5, 0), not on the old path.
    ExpectVec(m.mech.original_position, 0, 5, 0);
    ExpectVec(m.mech.destination_position, 6, 5, 0);
    EXPECT_GT(m.mech.sliding_speed, 0.0f);
}

TEST(EntMotionMech, ScaleGrowsAndShrinksChosenAxes)
{
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SCALE, k_XENTMOTIONMECH_ONCE);
    a.mech.scale_axis = 4; // X and Z
    xEntMotion m;
    Start(m, o, a);
    EXPECT_EQ(m.mech.state, k_XENTMECH_SCALING_FORTH);
    o.Step(m, nullptr, 0.5f);
    // Halfway through the one-second growth from 1 to 2, the factor is 1.5.
    EXPECT_FLOAT_EQ(m.mech.current_scale, 1.5f);
    o.Step(m, nullptr, 0.5f);
    EXPECT_EQ(m.mech.state, k_XENTMECH_DONE);
    // The scale is read off the lengths of the matrix axes: X and Z have doubled, while Y, which
    // was not chosen, keeps its length.
    EXPECT_FLOAT_EQ(o.mat.right.length(), 2.0f);
    EXPECT_FLOAT_EQ(o.mat.up.length(), 1.0f);
    EXPECT_FLOAT_EQ(o.mat.at.length(), 2.0f);
    xEntMechReverse(&m);
    EXPECT_EQ(m.mech.state, k_XENTMECH_SCALING_BACK);
    // One step as long as the whole duration must finish the shrink and land back on unit length.
    o.Step(m, nullptr, 1.0f);
    EXPECT_EQ(m.mech.state, k_XENTMECH_UNDONE);
    EXPECT_FLOAT_EQ(o.mat.right.length(), 1.0f);
    EXPECT_FLOAT_EQ(o.mat.at.length(), 1.0f);
}

TEST(EntMotionMech, InitRepairsTimingAndSetupRepairsModelScale)
{
    PrintCapture cap;
    cap.Begin();
    Owner o;
    o.model.Scale[0] = 0.0f;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SLIDE_SCALE, 0);
    a.mech.sld_tm = 0.0f;
    a.mech.sld_acc_tm = 1.0f;
    a.mech.sld_dec_tm = 1.0f;
    a.mech.rot_tm = 1.0f;
    a.mech.rot_acc_tm = 1.0f;
    a.mech.rot_dec_tm = 0.5f;
    a.mech.scale_duration = 3.0f;
    xEntMotion m;
    Start(m, o, a);
    // The two one-second ramps do not fit the slide time and are cut to half a second each. That
    // happens before the slide time is raised to the scale duration of 3, as ramps of 1 + 1 would
    // have fitted into 3 and been left alone.
    EXPECT_FLOAT_EQ(a.mech.sld_acc_tm, 0.5f);
    EXPECT_FLOAT_EQ(a.mech.sld_dec_tm, 0.5f);
    EXPECT_FLOAT_EQ(a.mech.sld_tm, 3.0f); // follows the scale duration
    // Ramps of 1 and 0.5 do not fit into a one-second turn. Each ends up with half of the time,
    // not with shares in the old proportion of two to one.
    EXPECT_FLOAT_EQ(a.mech.rot_acc_tm, 0.5f);
    EXPECT_FLOAT_EQ(a.mech.rot_dec_tm, 0.5f);
    // A zero model scale is raised to 1, while the component that was already 1 stays unchanged.
    EXPECT_EQ(o.model.Scale[0], 1.0f);
    EXPECT_EQ(o.model.Scale[2], 1.0f);
}

TEST(EntMotionMech, ResetWithoutModelLeavesDataAndReports)
{
    PrintCapture cap;
    cap.Begin();
    Owner o;
    o.ent.model = nullptr;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SLIDE, 0);
    xEntMotion m = {};
    xEntMotionInit(&m, &o.ent, &a);
    // Serves as a marker: a reset that went ahead would overwrite it. The motion's identity
    // rotation, in place since init, must survive as well.
    m.mech.state = 4;
    xEntMotionReset(&m, nullptr);
    EXPECT_EQ(m.mech.state, 4);
    EXPECT_EQ(m.mech.delta_rotation.right.x, 1.0f);
    // Takes away the frame too, and reset must still leave the motion's data alone.
    o.ent.frame = nullptr;
    xEntMotionReset(&m, nullptr);
    EXPECT_EQ(m.mech.state, 4);
}

TEST(EntMotionMech, ScalingWithoutModelNeverCompletes)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PrintCapture cap;
    cap.Begin();
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SCALE, k_XENTMOTIONMECH_ONCE);
    xEntMotion m;
    Start(m, o, a);
    // Removed after Start, so the motion has begun scaling normally and loses its model on the
    // way.
    o.ent.model = nullptr;
    for (s32 i = 0; i < 4; i++)
    {
        o.Step(m, nullptr, 1.0f);
    }
    EXPECT_EQ(m.mech.state, k_XENTMECH_SCALING_FORTH);
    // The timer keeps counting to four times the one-second duration, but the phase does not end,
    // because the scaling it waits for cannot be carried out.
    EXPECT_FLOAT_EQ(m.tmr, 4.0f);
    EXPECT_NE(cap.End().find("trying to scale"), std::string::npos);
}

TEST(EntMotionMech, TranslateCarriesThePath)
{
    Owner o;
    xEntMotionAsset a = MechAsset(k_XENTMOTIONMECH_SLIDE, 0);
    xEntMotion m;
    Start(m, o, a);
    const xVec3 d = V(0, 2, 0);
    xEntMotionTranslate(&m, &d, nullptr);
    ExpectVec(m.mech.original_position, 0, 2, 0);
    ExpectVec(m.mech.destination_position, 6, 2, 0);
    // An offset moves both ends of the path by the same amount, so the unit direction between them
    // stays the same.
    ExpectVec(m.mech.direction, 1, 0, 0);

    xMat4x3 rot;
    xMat3x3RotY(&rot, xPI * 0.5f);
    rot.pos = V(0, 0, 0);
    // A matrix, unlike an offset, turns the direction as well. delta_rotation started as the
    // identity, so after one call its axes equal those of the matrix.
    xEntMotionTranslate(&m, nullptr, &rot);
    xVec3 dir;
    const xVec3 x = V(1, 0, 0);
    xMat3x3RMulVec(&dir, &rot, &x);
    ExpectVec(m.mech.direction, dir.x, dir.y, dir.z);
    ExpectVec(m.mech.delta_rotation.right, rot.right.x, rot.right.y, rot.right.z);
}
} // namespace

#ifdef X_DEBUG
#include "xDebugMode.h"

namespace
{
// The debug view registers its mode once, keeps as many motions as the
// scene announced, and shows the selected one.
TEST(EntMotionDebug, TableHoldsAnnouncedMotionsAndShowsTheSelection)
{
    PlatformTest_OSArenaCreate(std::size_t(4) << 20);
    xMemInit();
    Owner o;
    xEntMotionAsset er = ERAsset(1, 2, 1, 2);
    xEntMotionAsset pen = {};
    pen.type = k_XENTMOTIONTYPE_PEN;
    pen.pen.len = 1.0f;
    pen.pen.period = 1.0f;
    xEntMotion m1, m2, m3;
    // The table size has to be announced before the motions are started, as they are entered while
    // being started.
    xEntMotionDebugInit(2);
    Start(m1, o, er);
    Start(m2, o, pen);
    Start(m3, o, er); // beyond the announced count: not kept

    void (*cb)() = nullptr;
    // The callback is looked up by name, because its index depends on which other modes are
    // registered.
    for (int i = 0; i < xdebugmode_internal::Count(); i++)
    {
        const DebugModeData* d = xdebugmode_internal::Entry(i);
        if (std::string(d->name) == "DM_XENTMOTION")
        {
            cb = d->callback;
        }
    }
    ASSERT_NE(cb, nullptr);
    // The view writes the on-screen text buffer.
    DebugTextStartup();
    // Emptying the buffer first means that the text examined below comes from this one call.
    xSBReset(&screenSB);
    cb();
    // Built from the start and the write position, so the text does not depend on a terminator.
    const std::string text(screenSB.buf, screenSB.cur);
    EXPECT_NE(text.find("type:             extend/retract"), std::string::npos) << text;
    EXPECT_NE(text.find("stopped:          false"), std::string::npos) << text;
    // The selection is the first motion started, the extend/retract one. The printed difference
    // between its ends is the asset's (0, 4, 0).
    EXPECT_NE(text.find("b-a:     <0.000 4.000 0.000>"), std::string::npos) << text;

    // The mode's callback can still be called after the table is gone. It must then write nothing,
    // so the write position stays at the start of the buffer.
    xEntMotionDebugExit();
    xSBReset(&screenSB);
    cb();
    EXPECT_EQ(screenSB.cur, screenSB.buf);
    DebugTextShutdown();
    xMemExit();
}
} // namespace
#endif
