// The main character's punch streak: a pool ribbon taken when the window
// opens, joints laid along the hand samples and carried with the figure,
// nothing laid once stopped.

#include "ObjectsFixture.h"
#include "xEnt.h"
#include "xMat.h"
#include "xFXRibbon.h"
#include "zFXRibbon.h"
#include "zNiloPunchStreak.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct PunchStreakTest : ObjectsTest
{
    xEntFrame frame{};
    xMat4x3 samples[8]{};
    const xVec3 view{0.0f, 0.0f, 1.0f};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xFXRibbon::scene_enter();
        zFXRibbonPoolInit(4);
        zNiloPunchStreak::Setup();
        zNiloPunchStreak::Reset();
        xMat3x3Identity(&frame.mat);
        xMat3x3Identity(&frame.oldmat);
        frame.mat.pos = frame.oldmat.pos = xVec3{0.0f, 0.0f, 0.0f};
        for (u32 i = 0; i < 8; i++)
        {
            xMat3x3Identity(&samples[i]);
            samples[i].pos = xVec3{0.1f * f32(i), 1.0f, 0.0f}; // the fist sweeps along +x
        }
    }
};

TEST_F(PunchStreakTest, StartedAsTheWindowOpensLaysJointsAndStopsLayingOnceStopped)
{
    zNiloPunchStreak::Start();
    xFXRibbon::ribbon* r = zNiloPunchStreak::Ribbon();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, zFXRibbon_internal::at(0));
    EXPECT_TRUE(zFXRibbon_internal::in_use(0));
    EXPECT_FLOAT_EQ(xFXRibbon::get_config(r)->life_time, 0.25f);
    EXPECT_EQ(xFXRibbon::get_config(r)->blend_dst, 2u);

    zNiloPunchStreak::Update(samples, 8, nullptr, frame, view, 1.0f / 60.0f);
    xFXRibbon::joint_data* js = nullptr;
    const u32 n = xFXRibbon::joints(r, &js);
    // the first sample, then one joint per 0.2 of path: x 0.2, 0.4, 0.6
    ASSERT_EQ(n, 4u);
    EXPECT_FLOAT_EQ(js[0].loc.x, 0.0f);
    EXPECT_NEAR(js[3].loc.x, 0.6f, 1e-5f);
    EXPECT_NEAR(std::fabs(js[3].norm.y), 1.0f, 1e-5f); // across the sweep, facing the camera

    zNiloPunchStreak::Stop();
    zNiloPunchStreak::Update(samples, 8, nullptr, frame, view, 1.0f / 60.0f);
    EXPECT_EQ(xFXRibbon::joints(r, nullptr), n);
}

TEST_F(PunchStreakTest, JointsAreCarriedWithTheFigureAndANewWindowTakesAFreshRibbon)
{
    zNiloPunchStreak::Start();
    xFXRibbon::ribbon* r = zNiloPunchStreak::Ribbon();
    zNiloPunchStreak::Update(samples, 8, nullptr, frame, view, 1.0f / 60.0f);
    xFXRibbon::joint_data* js = nullptr;
    const u32 n = xFXRibbon::joints(r, &js);
    const f32 x0 = js[0].loc.x;
    frame.oldmat.pos = xVec3{0.0f, 0.0f, 0.0f};
    frame.mat.pos = xVec3{0.0f, 0.0f, 2.0f}; // the figure moved 2 along z
    zNiloPunchStreak::Update(samples, 0, &samples[7], frame, view, 1.0f / 60.0f);
    ASSERT_EQ(xFXRibbon::joints(r, &js), n);
    EXPECT_FLOAT_EQ(js[0].loc.x, x0);
    EXPECT_FLOAT_EQ(js[0].loc.z, 2.0f);

    zNiloPunchStreak::Start(); // the old streak is still visible: it goes back to fade
    EXPECT_NE(zNiloPunchStreak::Ribbon(), r);
    EXPECT_FALSE(zFXRibbon_internal::in_use(0));
    EXPECT_EQ(xFXRibbon::joints(r, nullptr), n);
}
} // namespace
