// The entity update pipeline: stage selection and order, physics with the
// falling-step limit, requested deltas and rotations, following a driver,
// the end of update, turning to face, and animated collision.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "RpClump.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xFFX.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "zBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z, f32 tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void Identity(xMat4x3& m)
{
    xMat3x3Identity(&m);
    m.pos = V(0, 0, 0);
}

// An entity with a model (root matrix plus two bone matrices), a frame and
// a sphere bound, with the default hooks installed.
struct TestEnt
{
    xEnt ent = {};
    xModelInstance model = {};
    xMat4x3 mats[3] = {};
    xEntFrame frame = {};

    TestEnt()
    {
        for (xMat4x3& m : mats)
        {
            Identity(m);
        }
        model.Mat = mats;
        ent.model = &model;
        Identity(frame.mat);
        ent.frame = &frame;
        ent.update = xEntUpdate;
        ent.bupdate = xEntDefaultBoundUpdate;
        ent.transl = xEntDefaultTranslate;
        ent.bound.type = k_XBOUNDTYPE_SPHERE;
    }
};

std::vector<std::string> gTrace;

void TraceMove(xEnt*, xScene*, f32, xEntFrame* frame)
{
    gTrace.push_back("move");
    frame->dpos = V(1, 0, 0);
    frame->mode |= XENT_MODE_DPOS;
}

void TraceEffect(xEnt* ent, xScene*, f32, void*)
{
    gTrace.push_back("ffx");
    // The move's delta is already in the frame.
    EXPECT_NEAR(ent->frame->mat.pos.x, 1.0f, 1e-6f);
}

void TraceEnd(xEnt*, xScene*, f32)
{
    gTrace.push_back("end");
}

struct EntUpdateTest : ::testing::Test
{
    xScene sc = {};
    int savedLevel = 0;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xMath3Init();
        xFFXPoolInit(12);
        xFFXShakePoolInit(3);
        gTrace.clear();
#ifdef X_DEBUG
        savedLevel = g_msglvl;
#endif
    }

    void TearDown() override
    {
#ifdef X_DEBUG
        g_msglvl = savedLevel;
#endif
        xMemExit();
    }
};

TEST_F(EntUpdateTest, PhysicsFlagsSelectTheStages)
{
    struct Case
    {
        u8 pflags;
        bool moved;     // the move hook ran
        f32 expectVelY; // gravity only acts with the velocity stage
        f32 expectPosX; // the hook's request lands only through the move stage
    };
    const Case cases[] = {
        {0x00, false, 0.0f, 0.0f},
        {k_XENT_IS_MOVING | k_XENT_HAS_GRAVITY, true, 0.0f, 1.0f},
        {k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY, false, -10.0f, 0.0f},
        {k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY, true, -10.0f, 1.0f},
    };
    sc.flags = k_XSCENE_GRAVITY;
    sc.gravity = -10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.pflags));
        gTrace.clear();
        TestEnt t;
        t.ent.pflags = c.pflags;
        t.ent.move = TraceMove;
        xEntUpdate(&t.ent, &sc, 1.0f);
        EXPECT_EQ(!gTrace.empty(), c.moved);
        EXPECT_EQ(t.frame.vel.y, c.expectVelY);
        EXPECT_EQ(t.mats[0].pos.x, c.expectPosX);
    }
}

TEST_F(EntUpdateTest, StagesRunInOrderAndTheEndWritesModelAndBound)
{
    TestEnt t;
    t.ent.pflags = k_XENT_IS_MOVING;
    t.ent.move = TraceMove;
    t.ent.endUpdate = TraceEnd;
    t.mats[0].pos = V(0, 5, 0);
    xFFX* f = xFFXAlloc();
    ASSERT_NE(f, nullptr);
    f->flags = 0;
    f->doEffect = TraceEffect;
    f->fdata = nullptr;
    xFFXAddEffect(&t.ent, f);

    xEntUpdate(&t.ent, &sc, 0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"move", "ffx", "end"}));
    // The frame started from the model and went back into it.
    ExpectVec(t.mats[0].pos, 1, 5, 0);
    ExpectVec(t.frame.oldmat.pos, 0, 0, 0);
    // The default bound update puts a sphere 0.7 above the position.
    ExpectVec(t.ent.bound.sph.center, 1, 5.7f, 0);
    EXPECT_EQ(t.ent.bound.sph.r, 0.7f);

    // The mode word is cleared at the start of every update.
    t.frame.mode = XENT_MODE_DVEL | XENT_MODE_KEEP_POS;
    t.ent.move = nullptr;
    xEntBeginUpdate(&t.ent, &sc, 0.1f);
    EXPECT_EQ(t.frame.mode, 0u);
    ExpectVec(t.frame.oldmat.pos, 1, 5, 0);
}

TEST_F(EntUpdateTest, NullEntityOrSceneIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    TestEnt t;
    const std::string out = CapturePrinted([&] {
        xEntUpdate(nullptr, &sc, 0.1f);
        xEntUpdate(&t.ent, nullptr, 0.1f);
    });
    EXPECT_NE(out.find("ent"), std::string::npos) << out;
    EXPECT_NE(out.find("scene"), std::string::npos) << out;

    // The physics and move stages need a frame.
    t.ent.frame = nullptr;
    const std::string out2 = CapturePrinted([&] {
        xEntApplyPhysics(&t.ent, &sc, 0.1f);
        xEntMove(&t.ent, &sc, 0.1f);
    });
    EXPECT_NE(out2.find("ent->frame"), std::string::npos) << out2;
}

TEST_F(EntUpdateTest, GravityFrictionAndDragApplyInOrderWhenTheSceneAllowsThem)
{
    TestEnt t;
    t.frame.vel = V(10, 0, 0);
    t.frame.oldvel = V(10, 0, 0);
    t.ent.pflags = k_XENT_HAS_GRAVITY | XENT_PFLAG_FRICTION | XENT_PFLAG_DRAG;
    sc.flags = k_XSCENE_GRAVITY | k_XSCENE_FRICTION | k_XSCENE_DRAG;
    sc.gravity = 2.0f; // upward, so the fall limit stays out of the way
    sc.friction = 0.5f;
    sc.drag = 0.25f;
    xEntApplyPhysics(&t.ent, &sc, 1.0f);
    // vel = ((10, 2, 0) * 0.5) * 0.75
    ExpectVec(t.frame.vel, 3.75f, 0.75f, 0.0f);
    // dpos = (vel + oldvel) / 2 * dt
    ExpectVec(t.frame.dpos, 6.875f, 0.375f, 0.0f);
    EXPECT_EQ(t.frame.mode, XENT_MODE_DPOS);

    // Switched off in the scene: only the step.
    TestEnt u;
    u.frame.vel = V(1, 0, 0);
    u.ent.pflags = t.ent.pflags;
    sc.flags = 0;
    xEntApplyPhysics(&u.ent, &sc, 1.0f);
    ExpectVec(u.frame.vel, 1, 0, 0);
    ExpectVec(u.frame.dpos, 0.5f, 0, 0);
}

#ifdef X_DEBUG
TEST_F(EntUpdateTest, AFallingStepIsClippedOnEachMeasure)
{
    g_msglvl = DBML_VDBG;
    const f32 dt = 1.0f / 30.0f;
    struct Case
    {
        xVec3 vel;
        xVec3 expectDpos;
        bool xzMessage;
        bool yMessage;
    };
    const Case cases[] = {
        // 50 units a second down: 1.667 clipped to 0.63 (factor 0.378); no
        // horizontal motion gives a factor of 0, reported, still zero.
        {V(0, -50, 0), V(0, -0.63f, 0), true, true},
        // Fast sideways while falling slowly: only the horizontal part.
        {V(60, -3, 80), V(0.378f, -0.1f, 0.504f), true, false},
        // Moving up is never clipped.
        {V(0, 50, 90), V(0, 50 * dt, 90 * dt), false, false},
        // Within the limit.
        {V(3, -6, 4), V(0.1f, -0.2f, 4 * dt), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vel.y);
        TestEnt t;
        t.frame.vel = c.vel;
        t.frame.oldvel = c.vel;
        const std::string out = CapturePrinted([&] { xEntApplyPhysics(&t.ent, &sc, dt); });
        ExpectVec(t.frame.dpos, c.expectDpos.x, c.expectDpos.y, c.expectDpos.z);
        EXPECT_EQ(out.find("xEntApplyPhysics: clipping dposvel XZ (") != std::string::npos, c.xzMessage) << out;
        EXPECT_EQ(out.find("xEntApplyPhysics: clipping dposvel Y (") != std::string::npos, c.yMessage) << out;
    }

    TestEnt t;
    t.frame.vel = V(0, -50, 0);
    t.frame.oldvel = t.frame.vel;
    const std::string out = CapturePrinted([&] { xEntApplyPhysics(&t.ent, &sc, dt); });
    EXPECT_NE(out.find("xEntApplyPhysics: clipping dposvel Y (0.378000).\n"), std::string::npos) << out;
    EXPECT_NE(out.find("xEntApplyPhysics: clipping dposvel XZ (0.000000).\n"), std::string::npos) << out;
}
#endif

TEST_F(EntUpdateTest, LocalDeltasTurnWithTheMatrixBeforeOrAfterTheRotation)
{
    // The entity faces +x (at = +x); the rotation request turns it by a
    // quarter about y so that it faces -z.
    struct Case
    {
        u32 extraMode;
        xVec3 expectPos;
    };
    const Case cases[] = {
        {0, V(2, 0, 0)},                    // delta in the old facing, then turn
        {XENT_MODE_ROT_FIRST, V(0, 0, -2)}, // turn, then delta in the new facing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extraMode);
        TestEnt t;
        xMat3x3RotY(&t.frame.mat, xPI / 2);
        t.frame.rot.axis = V(0, 1, 0);
        t.frame.rot.angle = xPI / 2;
        t.frame.drot.axis = V(0, 1, 0);
        t.frame.drot.angle = xPI / 2;
        t.frame.dpos = V(0, 0, 2);
        t.frame.dvel = V(0, 0, 3);
        t.frame.mode = XENT_MODE_DPOS | XENT_MODE_DVEL | XENT_MODE_DROT | XENT_MODE_LOCAL | c.extraMode;
        xEntMotionToMatrix(&t.ent, &t.frame);
        ExpectVec(t.frame.mat.pos, c.expectPos.x, c.expectPos.y, c.expectPos.z);
        ExpectVec(t.frame.vel, c.expectPos.x * 1.5f, 0, c.expectPos.z * 1.5f);
        ExpectVec(t.frame.dpos, 0, 0, 0);
        ExpectVec(t.frame.dvel, 0, 0, 0);
        EXPECT_NEAR(t.frame.rot.angle, xPI, 1e-5f);
        ExpectVec(t.frame.mat.at, 0, 0, -1);
        EXPECT_EQ(t.frame.drot.angle, 0.0f);
    }
}

#ifdef X_DEBUG
TEST_F(EntUpdateTest, RotationStepClampsTheAngleAndInEulerModeAddsTheAxisEveryTime)
{
    TestEnt t;
    t.frame.rot.axis = V(0, 1, 0);
    t.frame.rot.angle = 6.0f;
    t.frame.drot.angle = 1.0f;
    t.frame.mode = XENT_MODE_DROT;
    xEntRotationToMatrix(&t.frame);
    EXPECT_NEAR(t.frame.rot.angle, 7.0f - x2PI, 1e-5f);
    EXPECT_EQ(t.frame.drot.angle, 0.0f);

    // Euler mode: the axis of drot is not consumed, so it adds again.
    TestEnt e;
    e.frame.drot.axis = V(0.25f, 0, 0);
    e.frame.mode = XENT_MODE_DROT | XENT_MODE_EULER;
    xEntRotationToMatrix(&e.frame);
    xEntRotationToMatrix(&e.frame);
    ExpectVec(e.frame.rot.axis, 0.5f, 0, 0);
    xMat3x3 expect;
    xMat3x3Euler(&expect, 0.5f, 0.0f, 0.0f);
    ExpectVec(e.frame.mat.at, expect.at.x, expect.at.y, expect.at.z);

    // The set-rotation request is ignored with a note.
    g_msglvl = DBML_VDBG;
    TestEnt s;
    s.frame.mode = k_XENT_SET_ROT;
    const std::string out = CapturePrinted([&] { xEntRotationToMatrix(&s.frame); });
    EXPECT_NE(out.find("xEnt: k_XENT_SET_ROT intentionally ignored\n"), std::string::npos) << out;
    ExpectVec(s.frame.mat.at, 0, 0, 1);
}
#endif

TEST_F(EntUpdateTest, DefaultTranslateMovesModelFrameAndBound)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    TestEnt t;
    t.mats[0].pos = V(1, 0, 0);
    t.frame.mat.pos = V(1, 0, 0);
    t.ent.bound.sph.center = V(1, 1, 0);
    xVec3 d = V(0, 0, 5);
    xEntDefaultTranslate(&t.ent, &d, nullptr);
    ExpectVec(t.mats[0].pos, 1, 0, 5);
    ExpectVec(t.frame.mat.pos, 1, 0, 5);
    ExpectVec(t.ent.bound.sph.center, 1, 1, 5);

    // With a matrix: each is carried through it.
    xMat4x3 r;
    Identity(r);
    xMat3x3RotY(&r, xPI / 2);
    r.pos = V(0, 2, 0);
    xEntDefaultTranslate(&t.ent, nullptr, &r);
    ExpectVec(t.mats[0].pos, 5, 2, -1);
    ExpectVec(t.frame.mat.pos, 5, 2, -1);
    ExpectVec(t.ent.bound.sph.center, 5, 3, -1);
    ExpectVec(t.mats[0].at, 1, 0, 0);

    const std::string out = CapturePrinted([&] { xEntDefaultTranslate(&t.ent, nullptr, nullptr); });
    EXPECT_NE(out.find("dpos"), std::string::npos) << out;
    ExpectVec(t.mats[0].pos, 5, 2, -1);
}

// A driver whose frame moved from `from` to `to` this frame.
struct Driver
{
    xEnt ent = {};
    xEntFrame frame = {};
    Driver(const xMat4x3& from, const xMat4x3& to)
    {
        frame.oldmat = from;
        frame.mat = to;
        ent.frame = &frame;
    }
};

TEST_F(EntUpdateTest, ARiderFollowsItsDriver)
{
    xMat4x3 from;
    Identity(from);
    from.pos = V(10, 0, 0);
    xMat4x3 to;
    Identity(to);
    xMat3x3RotY(&to, xPI / 2);
    to.pos = V(10, 1, 0);
    Driver drv(from, to);

    // No drive info: the driver's translation only.
    {
        TestEnt t;
        t.ent.pflags = k_XENT_IS_MOVING;
        t.mats[0].pos = V(12, 0, 0);
        t.ent.driver = &drv.ent;
        xEntUpdate(&t.ent, &sc, 0.1f);
        ExpectVec(t.mats[0].pos, 12, 1, 0);
        ExpectVec(t.mats[0].at, 0, 0, 1);
    }
    // Full motion: turned about the driver and carried up.
    {
        TestEnt t;
        t.ent.pflags = k_XENT_IS_MOVING;
        t.mats[0].pos = V(12, 0, 0);
        xEntDriveInfo info = {};
        info.flags = XENT_DRIVE_ACTIVE;
        t.ent.driver = &drv.ent;
        t.ent.driveInfo = &info;
        xEntUpdate(&t.ent, &sc, 0.1f);
        ExpectVec(t.mats[0].pos, 10, 1, -2);
        ExpectVec(t.mats[0].at, 1, 0, 0);
    }
    // Position only: the point is carried, the orientation kept.
    {
        TestEnt t;
        t.ent.pflags = k_XENT_IS_MOVING;
        t.mats[0].pos = V(12, 0, 0);
        xEntDriveInfo info = {};
        info.flags = XENT_DRIVE_ACTIVE | XENT_DRIVE_POS_ONLY;
        t.ent.driver = &drv.ent;
        t.ent.driveInfo = &info;
        xEntUpdate(&t.ent, &sc, 0.1f);
        ExpectVec(t.mats[0].pos, 10, 1, -2);
        ExpectVec(t.mats[0].at, 0, 0, 1);
    }
    // An inactive drive info, or a driver without a frame: nothing.
    {
        TestEnt t;
        t.ent.pflags = k_XENT_IS_MOVING;
        xEntDriveInfo info = {};
        t.ent.driver = &drv.ent;
        t.ent.driveInfo = &info;
        xEntUpdate(&t.ent, &sc, 0.1f);
        ExpectVec(t.mats[0].pos, 0, 0, 0);
        xEnt frameless = {};
        t.ent.driver = &frameless;
        t.ent.driveInfo = nullptr;
        xEntUpdate(&t.ent, &sc, 0.1f);
        ExpectVec(t.mats[0].pos, 0, 0, 0);
    }
}

TEST_F(EntUpdateTest, TheSkipFlagSkipsExactlyOneDrivenStep)
{
    xMat4x3 from;
    Identity(from);
    xMat4x3 to = from;
    to.pos = V(0, 1, 0);
    Driver drv(from, to);

    TestEnt t;
    t.ent.pflags = k_XENT_IS_MOVING;
    xEntDriveInfo info = {};
    info.flags = XENT_DRIVE_ACTIVE | XENT_DRIVE_SKIP;
    t.ent.driver = &drv.ent;
    t.ent.driveInfo = &info;
    xEntUpdate(&t.ent, &sc, 0.1f);
    ExpectVec(t.mats[0].pos, 0, 0, 0);
    EXPECT_EQ(info.flags, XENT_DRIVE_ACTIVE);
    xEntUpdate(&t.ent, &sc, 0.1f);
    ExpectVec(t.mats[0].pos, 0, 1, 0);
}

TEST_F(EntUpdateTest, AStaticRiderTakesItsFixedPlaceInTheDriver)
{
    xMat4x3 from;
    Identity(from);
    xMat4x3 to;
    Identity(to);
    xMat3x3RotY(&to, xPI / 2);
    to.pos = V(10, 0, 0);
    Driver drv(from, to);

    for (u32 posOnly : {0u, XENT_DRIVE_POS_ONLY})
    {
        SCOPED_TRACE(posOnly);
        TestEnt t;
        t.ent.baseType = eBaseTypeStatic;
        t.ent.pflags = k_XENT_IS_MOVING;
        t.ent.bupdate = nullptr; // keep the centre the drive step wrote
        xEntDriveInfo info = {};
        Identity(info.driveMat);
        info.driveMat.pos = V(0, 0, 3);
        info.centerOffset = V(0, 1, 3);
        info.flags = XENT_DRIVE_ACTIVE | XENT_DRIVE_SKIP | posOnly;
        t.ent.driver = &drv.ent;
        t.ent.driveInfo = &info;
        xEntUpdate(&t.ent, &sc, 0.1f);
        // (0, 0, 3) in the driver's space is (13, 0, 0) in the world.
        ExpectVec(t.mats[0].pos, 13, 0, 0);
        ExpectVec(t.ent.bound.sph.center, 13, 1, 0);
        if (posOnly)
        {
            ExpectVec(t.mats[0].at, 0, 0, 1);
        }
        else
        {
            ExpectVec(t.mats[0].at, 1, 0, 0);
        }
        // The skip flag is neither consulted nor cleared for statics.
        EXPECT_TRUE(info.flags & XENT_DRIVE_SKIP);
    }
}

TEST_F(EntUpdateTest, TheEndOfUpdateCanKeepTheModelsPlacement)
{
    TestEnt t;
    xModelInstance coll = {};
    xMat4x3 collMat;
    Identity(collMat);
    coll.Mat = &collMat;
    t.ent.collModel = &coll;
    t.ent.camcolModel = &t.model; // the same as the model: left alone

    t.mats[0].pos = V(1, 2, 3);
    xEntBeginUpdate(&t.ent, &sc, 0.1f);
    t.frame.mat.pos = V(7, 7, 7);
    xMat3x3RotY(&t.frame.mat, xPI / 2);
    t.frame.mode = XENT_MODE_KEEP_POS | XENT_MODE_KEEP_ROT;
    xEntEndUpdate(&t.ent, &sc, 0.1f);
    ExpectVec(t.mats[0].pos, 1, 2, 3);
    ExpectVec(t.mats[0].at, 0, 0, 1);
    ExpectVec(collMat.pos, 1, 2, 3);

    t.frame.mode = XENT_MODE_KEEP_POS;
    xEntEndUpdate(&t.ent, &sc, 0.1f);
    ExpectVec(t.mats[0].pos, 1, 2, 3);
    ExpectVec(t.mats[0].at, 1, 0, 0);
    ExpectVec(collMat.at, 1, 0, 0);

    t.frame.mode = 0;
    xEntEndUpdate(&t.ent, &sc, 0.1f);
    ExpectVec(t.mats[0].pos, 7, 7, 7);
    ExpectVec(collMat.pos, 7, 7, 7);

    // Without a model nothing happens, not even the end hook.
    t.ent.model = nullptr;
    t.ent.endUpdate = TraceEnd;
    xEntEndUpdate(&t.ent, &sc, 0.1f);
    EXPECT_TRUE(gTrace.empty());
}

TEST_F(EntUpdateTest, TurnToFaceRequestsALimitedTurn)
{
    TestEnt t; // at = +z
    t.frame.rot.axis = V(0, 1, 0);
    const xVec3 ahead = V(0, 0, 1);
    EXPECT_TRUE(xEntTurnToFace(&t.ent, &ahead, 1.0f, 0.1f));
    EXPECT_EQ(t.frame.mode, 0u);

    // +x is a quarter turn away about +y; limited to 1 * 0.1.
    const xVec3 right = V(1, 0, 0);
    EXPECT_FALSE(xEntTurnToFace(&t.ent, &right, 1.0f, 0.1f));
    EXPECT_NEAR(t.frame.drot.angle, 0.1f, 1e-6f);
    ExpectVec(t.frame.drot.axis, 0, 0, 0);
    EXPECT_EQ(t.frame.mode, XENT_MODE_DROT);

    // An axis of rot pointing the other way turns the sign; a small turn is
    // not limited.
    t.frame.rot.axis = V(0, -1, 0);
    t.frame.mode = 0;
    const xVec3 near = V(std::sin(0.05f), 0, std::cos(0.05f));
    EXPECT_FALSE(xEntTurnToFace(&t.ent, &near, 1.0f, 0.1f));
    EXPECT_NEAR(t.frame.drot.angle, -0.05f, 1e-4f);

    // Applied by the next rotation step about the axis of rot. The turn
    // replaces the frame's requests, Euler mode included, so that it turns.
    t.frame.rot.axis = V(0, 1, 0);
    t.frame.rot.angle = 0.0f;
    t.frame.mode = XENT_MODE_EULER | XENT_MODE_DPOS;
    xEntTurnToFace(&t.ent, &right, 100.0f, 0.1f);
    EXPECT_EQ(t.frame.mode, XENT_MODE_DROT);
    xEntRotationToMatrix(&t.frame);
    ExpectVec(t.frame.mat.at, 1, 0, 0, 1e-4f);
}

TEST_F(EntUpdateTest, AnimatedCollisionFollowsTheBoneAndPreparesOnce)
{
    TestEnt t;
    t.ent.frame = nullptr;
    t.model.BoneCount = 2;
    RpAtomic atomic = {};
    atomic.boundingSphere.radius = 2.0f;
    t.model.Data = &atomic;
    t.ent.bound.type = k_XBOUNDTYPE_BOX;
    t.ent.bound.box.box.upper = V(1, 4, 1);
    t.ent.bound.box.box.lower = V(-1, 0, -1);
    t.mats[0].pos = V(10, 0, 0);

    xEntAnimateCollision(t.ent, true);
    EXPECT_TRUE(t.ent.moreFlags & k_MORE_FLAGS_ANIM_COLL);
    ASSERT_NE(t.ent.frame, nullptr); // given a frame
    ASSERT_NE(t.ent.anim_coll, nullptr);
    EXPECT_EQ(t.ent.anim_coll->flags, XENT_ANIM_COLL_SKINNED);
    EXPECT_TRUE(t.model.Flags & XMODEL_FLAG_ANIM_COLL);
    ExpectVec(t.ent.anim_coll->old_mat.pos, 10, 0, 0);
    // Grown by the largest extent (4) plus 1 on every side.
    ExpectVec(t.ent.bound.box.box.upper, 6, 9, 6);
    ExpectVec(t.ent.bound.box.box.lower, -6, -5, -6);
    EXPECT_EQ(atomic.boundingSphere.radius, 6.0f);

    // A second reset does not enlarge the culling sphere again.
    anim_coll::reset(t.ent);
    EXPECT_EQ(atomic.boundingSphere.radius, 6.0f);

    // The animation moved the first bone by (0, 0, 2): after the end of
    // update the root carries that offset and the bone is cleared.
    t.ent.pflags = k_XENT_IS_MOVING;
    t.ent.move = TraceMove; // and the entity itself moves by (1, 0, 0)
    t.ent.bupdate = nullptr;
    t.mats[1].pos = V(0, 0, 2);
    xEntBeginUpdate(&t.ent, &sc, 0.1f);
    xEntEndUpdate(&t.ent, &sc, 0.1f);
    ExpectVec(t.mats[0].pos, 10, 0, 2);
    ExpectVec(t.mats[1].pos, 0, 0, 0);
    ExpectVec(t.ent.anim_coll->new_mat.pos, 0, 0, 2);

    // Next frame: the move works on the placement without the animation,
    // and the animation's offset goes back on top.
    xEntUpdate(&t.ent, &sc, 0.1f);
    ExpectVec(t.ent.anim_coll->old_mat.pos, 11, 0, 0);
    ExpectVec(t.ent.frame->mat.pos, 11, 0, 2);
    // The bone is at rest now, so the root settles on the placement.
    ExpectVec(t.mats[0].pos, 11, 0, 0);

    xEntAnimateCollision(t.ent, false);
    EXPECT_FALSE(t.ent.moreFlags & k_MORE_FLAGS_ANIM_COLL);
}

TEST_F(EntUpdateTest, AnimatedCollisionOfOneBoneAndOfNoBones)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    TestEnt one;
    one.model.BoneCount = 1;
    one.mats[0].pos = V(4, 0, 0);
    one.ent.anim_coll = nullptr;
    xEntAnimateCollision(one.ent, true);
    ASSERT_NE(one.ent.anim_coll, nullptr);
    EXPECT_EQ(one.ent.anim_coll->flags, XENT_ANIM_COLL_SINGLE_BONE);
    ExpectVec(one.ent.anim_coll->old_mat.pos, 4, 0, 0);
    ExpectVec(one.ent.anim_coll->new_mat.at, 0, 0, 1);
    EXPECT_FALSE(one.model.Flags & XMODEL_FLAG_ANIM_COLL);

    // A skinned model with a sphere bound: only box bounds are widened, as
    // a sphere's radius shares their storage.
    TestEnt sphere;
    sphere.model.BoneCount = 3;
    sphere.ent.bound.sph.r = 0.5f;
    xEntAnimateCollision(sphere.ent, true);
    EXPECT_EQ(sphere.ent.bound.sph.r, 0.5f);
    EXPECT_TRUE(sphere.model.Flags & XMODEL_FLAG_ANIM_COLL);

    TestEnt none;
    xEntAsset asset = {};
    asset.base.id = 0xABCD1234;
    none.ent.asset = &asset;
    const std::string out = CapturePrinted([&] { xEntAnimateCollision(none.ent, true); });
    EXPECT_NE(out.find("Model with zero bones can't be animated. Asset: 0xabcd1234"), std::string::npos) << out;
    ASSERT_NE(none.ent.anim_coll, nullptr);
    EXPECT_EQ(none.ent.anim_coll->flags, 0u);

    // The steps report a boneless model and leave the matrices alone.
    none.mats[0].pos = V(3, 3, 3);
    const std::string out2 = CapturePrinted([&] { xEntUpdate(&none.ent, &sc, 0.1f); });
    EXPECT_NE(out2.find("model.BoneCount > 0"), std::string::npos) << out2;
    ExpectVec(none.mats[0].pos, 3, 3, 3);

    // Without a model the reset only reports.
    TestEnt bare;
    bare.ent.model = nullptr;
    bare.ent.moreFlags = k_MORE_FLAGS_ANIM_COLL;
    const std::string out3 = CapturePrinted([&] { anim_coll::reset(bare.ent); });
    EXPECT_NE(out3.find("ent.model != 0"), std::string::npos) << out3;
}
} // namespace
