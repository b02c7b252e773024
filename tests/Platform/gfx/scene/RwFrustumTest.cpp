// Camera view matrix and frustum tests; quaternion slerp.

#include "RtQuat.h"
#include "SceneFixture.h"

#include <cmath>

TEST_F(SceneTest, FrustumSphereTestMatchesHandCases)
{
    StartScene();
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    // Near 0.5, far 100, the view at depth z spans |x|, |y| <= z / 2.
    struct Case
    {
        RwV3d centre;
        RwReal radius;
        RwFrustumTestResult expected;
    } cases[] = {
        {{0, 0, 50}, 1, rwSPHEREINSIDE},        {{0, 0, -10}, 1, rwSPHEREOUTSIDE},
        {{0, 0, 0.4f}, 0.5f, rwSPHEREBOUNDARY}, {{0, 0, 102}, 1, rwSPHEREOUTSIDE},
        {{0, 0, 99.5f}, 1, rwSPHEREBOUNDARY},   {{30, 0, 50}, 1, rwSPHEREOUTSIDE},
        {{25, 0, 50}, 1, rwSPHEREBOUNDARY},     {{-20, 0, 50}, 1, rwSPHEREINSIDE},
        {{0, -27, 50}, 1, rwSPHEREOUTSIDE},     {{0, 24.5f, 50}, 1, rwSPHEREBOUNDARY},
        {{0, 0, 50}, 200, rwSPHEREBOUNDARY},
    };
    for (const Case& c : cases)
    {
        const RwSphere s{c.centre, c.radius};
        EXPECT_EQ(RwCameraFrustumTestSphere(camera, &s), c.expected)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    }
    RwCameraEndUpdate(camera);

    // A far plane moved between the end of one update and the next begin
    // takes effect without a clear.
    RwCameraSetFarClipPlane(camera, 40.0f);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    const RwSphere far{{0, 0, 50}, 1};
    EXPECT_EQ(RwCameraFrustumTestSphere(camera, &far), rwSPHEREOUTSIDE);
    RwCameraEndUpdate(camera);

    // The frustum follows the frame: turned to look along +x.
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    m.right = RwV3d{0, 0, -1};
    m.at = RwV3d{1, 0, 0};
    RwFrameTransform(cameraFrame, &m, rwCOMBINEREPLACE);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    const RwSphere ahead{{20, 0, 0}, 1}, behind{{0, 0, 20}, 1};
    EXPECT_EQ(RwCameraFrustumTestSphere(camera, &ahead), rwSPHEREINSIDE);
    EXPECT_EQ(RwCameraFrustumTestSphere(camera, &behind), rwSPHEREOUTSIDE);
    // Outward planes: the near plane's normal points back at the camera.
    const RwFrustumPlane* planes = RwCameraGetFrustumPlanes(camera);
    EXPECT_NEAR(planes[rwFRUSTUMPLANENEAR].plane.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(planes[rwFRUSTUMPLANENEAR].plane.distance, -0.5f, 1e-5f);
}

TEST_F(SceneTest, ViewMatrixGivesScreenFractionsAndDepth)
{
    StartScene();
    RwFrameTranslate(cameraFrame, &(const RwV3d&)RwV3d{1, 2, 3}, rwCOMBINEREPLACE);
    const RwV2d offset{0.25f, 0.0f};
    RwCameraSetViewOffset(camera, &offset);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    const RwMatrix* v = RwCameraGetViewMatrix(camera);
    // Points at depth 10 before the camera at (1, 2, 3): the frame's right
    // axis (+x) is the screen's left, and x/z = 0.5 + (-cx/cz - offset.x) /
    // (2 window), y/z = 0.5 - (cy/cz - offset.y) / (2 window).
    struct Case
    {
        RwV3d p;
        RwReal sx, sy, z;
    } cases[] = {
        {{1.25f, 2, 13}, 0.225f, 0.5f, 10},
        {{-4, 2, 13}, 0.75f, 0.5f, 10},
        {{1, 7, 13}, 0.25f, 0.0f, 10},
        {{1, 2, 23}, 0.25f, 0.5f, 20},
    };
    for (const Case& c : cases)
    {
        RwV3d out;
        RwV3dTransformPoints(&out, &c.p, 1, v);
        EXPECT_NEAR(out.z, c.z, 1e-4f);
        EXPECT_NEAR(out.x / out.z, c.sx, 1e-4f);
        EXPECT_NEAR(out.y / out.z, c.sy, 1e-4f);
    }
    // Screen depth zScale / z + zShift runs 0 .. 1 from near to far.
    EXPECT_NEAR(camera->zScale / 0.5f + camera->zShift, 0.0f, 1e-5f);
    EXPECT_NEAR(camera->zScale / 100.0f + camera->zShift, 1.0f, 1e-5f);
}

TEST(RtQuatTest, SlerpTakesTheShortWayAtConstantSpeed)
{
    const RwReal h = std::sqrt(0.5f);
    const RtQuat identity{{0, 0, 0}, 1};
    const RtQuat z90{{0, 0, h}, h};      // 90 degrees about z
    const RtQuat z90neg{{0, 0, -h}, -h}; // the same rotation, other sign
    struct Case
    {
        RtQuat to;
        RwReal t;
        RwReal angleDegrees; // of the result about z
    } cases[] = {{z90, 0.0f, 0},      {z90, 1.0f, 90},    {z90, 0.5f, 45},
                 {z90, 0.25f, 22.5f}, {z90neg, 0.5f, 45}, {identity, 0.7f, 0}};
    for (const Case& c : cases)
    {
        RtQuatSlerpCache cache;
        RtQuatSetupSlerpCache(&identity, &c.to, &cache);
        RtQuat q;
        RtQuatSlerp(&q, &identity, &c.to, c.t, &cache);
        const RwReal len = std::sqrt(q.imag.x * q.imag.x + q.imag.y * q.imag.y + q.imag.z * q.imag.z + q.real * q.real);
        EXPECT_NEAR(len, 1.0f, 1e-5f);
        const RwReal angle = 2.0f * std::atan2(q.imag.z, q.real) * 180.0f / 3.14159265f;
        EXPECT_NEAR(angle, c.angleDegrees, 1e-3f) << "t " << c.t;
    }
}
