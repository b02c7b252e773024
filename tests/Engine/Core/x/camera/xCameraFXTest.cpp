// Camera shakes and zooms: the envelope of a shake, its distance falloff,
// the pool of ten, forever shakes and their handles, the matrix put back
// after the frame, and the debug camera's freeze.

#include "PrintCapture.h"
#include "xCameraFX.h"
#include "zCamera.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
class CameraFXTest : public ::testing::Test
{
protected:
    xMat4x3 mat{};

    void SetUp() override
    {
        gGameMode = eGameMode_Game;
        zCamSetDebugMode(false);
        xCameraFXInit();
        mat = xMat4x3{};
        mat.right = xVec3{1, 0, 0};
        mat.up = xVec3{0, 1, 0};
        mat.at = xVec3{0, 0, 1};
    }
    void TearDown() override
    {
        zCamSetDebugMode(false);
        xCameraFXInit();
        gGameMode = eGameMode_Boot;
    }

    // One frame: the effects' offset from the saved matrix, then the
    // matrix put back.
    xVec3 Frame(f32 dt)
    {
        xCameraFXBegin(mat);
        const xMat4x3 before = mat;
        xCameraFXUpdate(mat, nullptr, dt);
        const xVec3 off{mat.pos.x - before.pos.x, mat.pos.y - before.pos.y, mat.pos.z - before.pos.z};
        xCameraFXEnd(mat, nullptr);
        EXPECT_EQ(std::memcmp(&mat, &before, sizeof(mat)), 0) << "the matrix is put back";
        return off;
    }
};

TEST_F(CameraFXTest, ShakeSwingsEachHalfCycleWithinAFallingEnvelope)
{
    cameraFX* fx = xCameraFXShake(1.0f, 0.5f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false);
    ASSERT_NE(fx, nullptr);
    // Steps of 0.05 s: the middle of each half swing (phase 0.5, full sine)
    // and its end (phase 1, sine 0). The sideways offset at the middle is
    // 0.5 x (0.5 + jitter) x (1 - t) and changes sign every half swing.
    f32 t = 0.0f;
    f32 sign = 1.0f;
    for (int i = 1; i <= 19; i++)
    {
        t += 0.05f;
        const xVec3 off = Frame(0.05f);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(off.y, 0.0f);
        if (i % 2 == 0)
        {
            EXPECT_NEAR(off.x, 0.0f, 1e-5f); // a change of direction
        }
        else
        {
            const f32 envelope = 1.0f - t;
            EXPECT_GE(sign * off.x, 0.5f * 0.45f * envelope - 1e-5f);
            EXPECT_LE(sign * off.x, 0.5f * 0.55f * envelope + 1e-5f);
            sign = -sign;
        }
    }
    EXPECT_EQ(xCameraFXShakeCount(), 1);
    Frame(0.05f); // 1.0 s: not yet past its length
    Frame(0.05f);
    EXPECT_EQ(xCameraFXShakeCount(), 0);
}

TEST_F(CameraFXTest, DistanceFalloffFromTheEpicentre)
{
    const struct
    {
        f32 distance;
        f32 share; // of the offset without falloff
    } cases[] = {{0.0f, 1.0f}, {5.0f, 0.25f}, {10.5f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        xCameraFXInit();
        const xVec3 epicentre{c.distance, 0.0f, 0.0f};
        xCameraFXShake(10.0f, 10.0f, 0.1f, 0.0f, 10.0f, &epicentre, nullptr, true);
        const xVec3 off = Frame(0.05f);
        // Full offset: sin(pi/2) x 0.5 x (10 + jitter) x (1 - 0.05 / 10).
        const f32 full = 0.5f * 10.0f * (1.0f - 0.005f);
        if (c.share == 0.0f)
        {
            EXPECT_EQ(off.y, 0.0f);
        }
        else
        {
            EXPECT_NEAR(off.y / full, c.share, 0.006f * c.share);
        }
        EXPECT_FLOAT_EQ(off.x, 0.0f);
    }
}

TEST_F(CameraFXTest, TheEleventhEffectIsRefused)
{
    for (int i = 0; i < 10; i++)
    {
        EXPECT_NE(xCameraFXShake(1.0f, 1.0f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false), nullptr) << i;
    }
    EXPECT_EQ(xCameraFXShake(1.0f, 1.0f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(xCameraFXShakeForever(1.0f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false), nullptr);
    xCameraFXKill();
    EXPECT_EQ(xCameraFXShakeCount(), 10);
    Frame(0.0f);
    EXPECT_EQ(xCameraFXShakeCount(), 0);
}

TEST_F(CameraFXTest, ForeverShakeKeepsItsAmplitudeUntilEndedThenFadesOut)
{
    cameraFX* fx = xCameraFXShakeForever(1.0f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false);
    ASSERT_NE(fx, nullptr);
    for (int i = 0; i < 400; i++)
    {
        Frame(0.1f);
    }
    // 40 s on, the middle of a half swing still has the full amplitude.
    const xVec3 mid = Frame(0.05f);
    EXPECT_NEAR(std::fabs(mid.x), 0.5f, 0.026f);
    Frame(0.05f);
    xCameraFXShakeEnd(xCameraFXHandle(fx), 2.0f);
    const xVec3 half = Frame(1.05f); // phase 0.5 again, 1.05 s into 2 s
    EXPECT_NEAR(std::fabs(half.x), 0.5f * (1.0f - 1.05f / 2.0f), 0.015f);
    Frame(0.9f);
    EXPECT_EQ(xCameraFXShakeCount(), 1);
    Frame(0.1f);
    EXPECT_EQ(xCameraFXShakeCount(), 0);
}

TEST_F(CameraFXTest, EndingAStaleHandleTouchesTheSlotsNewEffectNot)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    cameraFX* first = xCameraFXShakeForever(1.0f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false);
    const u32 handle = xCameraFXHandle(first);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(xCameraFXResolve(handle), first);
    xCameraFXKill();
    Frame(0.0f); // freed
    EXPECT_EQ(xCameraFXResolve(handle), nullptr);
    cameraFX* second = xCameraFXShakeForever(2.0f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false);
    ASSERT_EQ(second, first); // the same slot again
    xCameraFXShakeEnd(handle, 0.5f);
    EXPECT_EQ(second->maxTime, SHAKE_FOREVER);
    EXPECT_NE(xCameraFXHandle(second), handle);
    // A shake end without a shake or with no fade-out time is reported.
    const std::string out = CapturePrinted([&] { xCameraFXShakeEnd(second, 0.0f); });
    EXPECT_NE(out.find("xfeq0(fadeOutTime)"), std::string::npos) << out;
    EXPECT_EQ(second->maxTime, SHAKE_FOREVER);
}

TEST_F(CameraFXTest, DebugCameraAndPauseFreezeTheEffects)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    cameraFX* fx = xCameraFXShake(1.0f, 1.0f, 0.1f, 0.0f, 0.0f, nullptr, nullptr, false);
    zCamSetDebugMode(true);
    mat.pos = xVec3{1.0f, 2.0f, 3.0f};
    const xMat4x3 before = mat;
    xCameraFXBegin(mat);
    xCameraFXUpdate(mat, nullptr, 0.05f);
    mat.pos.z = 7.0f; // the debug camera moves it
    xCameraFXEnd(mat, nullptr);
    EXPECT_EQ(fx->elapsedTime, 0.0f);
    EXPECT_EQ(mat.pos.z, 7.0f);
    zCamSetDebugMode(false);
    mat = before;

    // Paused: the time runs, the camera stays.
    gGameMode = eGameMode_Pause;
    const xVec3 off = Frame(0.05f);
    EXPECT_EQ(off.x, 0.0f);
    EXPECT_FLOAT_EQ(fx->elapsedTime, 0.05f);
}

TEST_F(CameraFXTest, ZoomMovesInHoldsAndComesBack)
{
    cameraFX* fx = xCameraFXZoom(2.0f, 0.0f, 10.0f, 0.5f);
    ASSERT_NE(fx, nullptr);
    f32 prev = 0.0f;
    f32 peak = 0.0f;
    int frames = 0;
    while (xCameraFXShakeCount() > 0 && frames < 200)
    {
        const xVec3 off = Frame(0.05f);
        peak = std::fmax(peak, off.z);
        EXPECT_LE(off.z, 2.0f);
        EXPECT_GE(off.z, 0.0f);
        prev = off.z;
        frames++;
    }
    EXPECT_FLOAT_EQ(peak, 2.0f);
    EXPECT_EQ(prev, 0.0f);
    EXPECT_LT(frames, 200);
}
} // namespace
