// Shockwaves: linear growth and fade over the life, the pool of six, the
// degenerate scale that draws nothing, scene reset.

#include "KitScreenCamera.h"
#include "ObjectsFixture.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "xModel.h"
#include "zFXShockwave.h"

#include <gtest/gtest.h>

namespace
{
// Starts shockwaves from a bare three-vertex atomic and steps them by hand, reading scale, alpha
// and the running count straight from the pool. The fixture sets up the model pool before the
// shockwave scene, since a started wave takes a model instance. Waves then go from start through
// update to render, and teardown leaves the scene before destroying the atomic they were started
// from.
struct ShockwaveTest : ObjectsTest, KitScreenCamera
{
    RpAtomic* atomic = nullptr;
    zFXShockwaveConfig cfg{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        StartKitCamera(100.0f);
        sxModelPoolList = nullptr;
        xModelPoolInit(16, 1);
        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
        atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, g, 0);
        RpGeometryDestroy(g);
        cfg.modelFile = atomic;
        zFXShockwaveSceneEnter(6);
    }
    void TearDown() override
    {
        zFXShockwaveSceneExit();
        RpAtomicDestroy(atomic);
        StopKitCamera();
        ObjectsTest::TearDown();
    }
};

TEST_F(ShockwaveTest, GrowsAndFadesLinearlyAndGoesInTheUpdateAfterItsLife)
{
    ASSERT_TRUE(zFXShockwaveStart(&cfg, xVec3{1.0f, 2.0f, 3.0f}, 2.0f, false));
    zFXShockwave* s = zFXShockwave_internal::used();
    ASSERT_NE(s->model, nullptr);
    EXPECT_FLOAT_EQ(s->model->Mat->pos.y, 2.0f);
    // Masking first lets other pipe flags be set, while the comparison still needs all of these
    // bits.
    EXPECT_EQ(s->model->Pipe.Flags & 0x16500u, 0x16500u);
    // Half of the 0.5 s life: scale 1 x 2 x 0.25 / 0.5 = 1, alpha 1 - 0.25 / 0.5 = 0.5.
    zFXShockwaveUpdate(0.25f);
    EXPECT_FLOAT_EQ(s->model->Scale[0], 1.0f);
    EXPECT_FLOAT_EQ(s->model->Scale[2], 1.0f);
    EXPECT_FLOAT_EQ(s->model->Alpha, 0.5f);
    zFXShockwaveRender();
    EXPECT_EQ(zFXShockwave_internal::last_drawn(), 1);
    zFXShockwaveUpdate(0.25f); // exactly the life: still there
    EXPECT_FLOAT_EQ(s->model->Scale[1], 2.0f);
    EXPECT_FLOAT_EQ(s->model->Alpha, 0.0f);
    EXPECT_EQ(zFXShockwave_internal::running(), 1);
    zFXShockwaveUpdate(0.01f);
    EXPECT_EQ(zFXShockwave_internal::running(), 0);
    EXPECT_EQ(s->model, nullptr);
}

TEST_F(ShockwaveTest, SixRunAtOnceAndTheSeventhStartIsRefused)
{
    for (int i = 0; i < 6; i++)
    {
        EXPECT_TRUE(zFXShockwaveStart(&cfg, xVec3{0.0f, 0.0f, 0.0f}, 1.0f, false));
    }
    EXPECT_FALSE(zFXShockwaveStart(&cfg, xVec3{0.0f, 0.0f, 0.0f}, 1.0f, false));
    zFXShockwaveSceneReset();
    EXPECT_EQ(zFXShockwave_internal::running(), 0);
    EXPECT_TRUE(zFXShockwaveStart(&cfg, xVec3{0.0f, 0.0f, 0.0f}, 1.0f, false));
}

TEST_F(ShockwaveTest, AFlatScaleDrawsNothing)
{
    // At 0.1 s x and z have grown to 0.2, so the zero height alone keeps the wave from being
    // drawn.
    cfg.maxScale = xVec3{1.0f, 0.0f, 1.0f};
    ASSERT_TRUE(zFXShockwaveStart(&cfg, xVec3{0.0f, 0.0f, 0.0f}, 1.0f, false));
    zFXShockwaveUpdate(0.1f);
    zFXShockwaveRender();
    EXPECT_EQ(zFXShockwave_internal::last_drawn(), 0);
}
} // namespace
