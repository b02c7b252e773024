// Transient models from a scene package: the cap fading the oldest model
// or the overlap test refusing a spawn, fade-in times, the camera distance
// (exactly at the limit kept), a zero fade-out, the maximum life, the
// ninth emitter, an emitter without models refusing spawns, the emitter
// table's moved record and the reset freeing every model.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xTransient.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zTransientModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace logicpkg;
using namespace zTransientModel_internal;

namespace
{
// Both ids are put into the scene's package by SetUp; the test of an emitter without models names
// an id that is not there.
constexpr u32 kRock = 0x5B000001;
constexpr u32 kChunk = 0x5B000002;

// Each test starts in an entered scene with nine created but inactive emitters. A test changes cfg
// first and then activates, except where it hands a new configuration to set_config.
struct TransientModelTest : LogicScenePackageTest
{
    u32 models[2] = {kRock, kChunk};
    zTransientModelEmitter::config_type cfg{};
    // One more than the eight places of the emitter table, so that the last activation can be
    // refused.
    std::vector<zTransientModelEmitter> em = std::vector<zTransientModelEmitter>(9);

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        xMath3Init();
        MakeScene("TM01", {{kRock, "MODL", FixtureModelAsset(1), ""}, {kChunk, "MODL", FixtureModelAsset(1), ""}},
                  {xFourCC("MODL")});
        // MODL is the one type given to MakeScene, so entry 0 is its entry. The reader has to be
        // in place before zSceneInit, which loads the models.
        typeTable[0].readXForm = FixtureModelRead;
        CapturePrinted([] { zSceneInit(xFourCC("TM01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        xBox world{{50, 10, 50}, {-50, -10, -50}};
        xTransient::scene_enter(world);
        zTransientModelSceneEnter();
        // The defaults come first, since they would overwrite the model list set below. The tests
        // lean on them: a cap of 1, a fade-in of 0.25 s and a fade-out of 1 s.
        zTransientModelEmitter::set_default_config(cfg);
        cfg.models = models;
        cfg.models_size = 1;
        for (zTransientModelEmitter& e : em)
        {
            e.create();
        }
        // With the camera at the origin, a spawn at (x, 0, 0) is exactly x away from it.
        zCamGetGroupMatrix()->pos = {0, 0, 0};
    }

    void TearDown() override
    {
        // The transient models are freed while their scene still exists.
        zTransientModelReset();
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static xMat4x3 At(f32 x, f32 y, f32 z)
    {
        xMat4x3 m{};
        xMat3x3Identity(&m);
        m.pos = {x, y, z};
        return m;
    }
};

TEST_F(TransientModelTest, ASecondSpawnFadesTheFirstUnlessItLandsWithinTheOverlapRadius)
{
    zTransientModelEmitter& e = em[0];
    e.activate(cfg);
    ASSERT_TRUE(e.active());
    ASSERT_TRUE(e.spawn(At(0, 0, 0), 0.0f, 0));
    EXPECT_EQ(e.size(), 1);
    EXPECT_FALSE(e.spawn(At(0.5f, 0, 0.5f), 0.0f, 0)); // 0.71 from the first
    // The refused spawn took no record and did not fade the first model either.
    EXPECT_EQ(records_used(), 1);
    ASSERT_TRUE(e.spawn(At(3, 0, 0), 0.0f, 0)); // the cap of 1 fades the first
    EXPECT_EQ(e.size(), 1);
    EXPECT_EQ(fading(), 1);
    // A record stays in use while its model fades, so this is one live plus one fading.
    EXPECT_EQ(records_used(), 2);
    // The faded one no longer counts: a spawn on its spot is fine now.
    EXPECT_TRUE(e.spawn(At(0, 0, 0), 0.0f, 0));
    EXPECT_EQ(fading(), 2);
    zTransientModelUpdate(0.5f);
    EXPECT_EQ(records_used(), 3);
    zTransientModelUpdate(0.6f); // the first fade (1 s) is over
    // 0.5 + 0.6 = 1.1 s, so both fading records are gone and only the live model is left.
    EXPECT_EQ(records_used(), 1);
    EXPECT_EQ(fading(), 0);
    EXPECT_EQ(e.size(), 1);
}

TEST_F(TransientModelTest, FadeInZeroIsAtOnceAndNegativeUsesTheConfiguration)
{
    // Zero lifts the cap, and a zero overlap turns off the distance test, so all the spawns can
    // share one spot.
    cfg.max_active = 0;
    cfg.overlap_max = 0;
    zTransientModelEmitter& e = em[0];
    e.activate(cfg);
    ASSERT_TRUE(e.spawn(At(0, 0, 0), 0.0f, 0));
    ASSERT_TRUE(e.spawn(At(0, 0, 0), -1.0f, 0));
    ASSERT_TRUE(e.spawn(At(0, 0, 0), 0.5f, 0));
    zTransientModelUpdate(0.1f);
    zTransientModelRender();
    ASSERT_EQ(last_render_drawn(), 3);
    EXPECT_FLOAT_EQ(last_render_alpha(0), 1.0f);
    // The alpha is the elapsed time over the fade-in time: 0.1 / 0.25 = 0.4 here and 0.1 / 0.5 =
    // 0.2 for the next.
    EXPECT_NEAR(last_render_alpha(1), 0.1f / 0.25f, 1e-5);
    EXPECT_NEAR(last_render_alpha(2), 0.1f / 0.5f, 1e-5);
    // A model not yet one step into its fade-in is not drawn.
    ASSERT_TRUE(e.spawn(At(0, 0, 0), 1.0f, 0));
    zTransientModelRender();
    EXPECT_EQ(last_render_drawn(), 3);
}

TEST_F(TransientModelTest, AModelExactlyAtTheKillDistanceStaysAndFartherFades)
{
    cfg.max_active = 0;
    cfg.overlap_max = 0;
    cfg.kill_dist = 8.0f;
    zTransientModelEmitter& e = em[0];
    e.activate(cfg);
    ASSERT_TRUE(e.spawn(At(8, 0, 0), 0.0f, 0));
    ASSERT_TRUE(e.spawn(At(8.01f, 0, 0), 0.0f, 0));
    // The distance is tested while rendering: the farther model starts its fade here, before any
    // update has run.
    zTransientModelRender();
    EXPECT_EQ(e.size(), 1);
    EXPECT_EQ(fading(), 1);
    zTransientModelUpdate(0.5f);
    zTransientModelRender();
    ASSERT_EQ(last_render_drawn(), 2); // the kept one, then the fading one
    EXPECT_NEAR(last_render_alpha(1), 0.5f, 1e-5);
    // The two halves add up to the whole fade of 1 s, which is enough to free the record.
    zTransientModelUpdate(0.5f);
    EXPECT_EQ(records_used(), 1);
}

TEST_F(TransientModelTest, ZeroFadeOutGoesOnTheNextUpdateAndMaxLifeStartsTheFade)
{
    cfg.overlap_max = 0;
    cfg.fade_out_time = 0.0f;
    zTransientModelEmitter& e = em[0];
    e.activate(cfg);
    ASSERT_TRUE(e.spawn(At(0, 0, 0), 0.0f, 0));
    ASSERT_TRUE(e.spawn(At(0, 0, 0), 0.0f, 0));
    zTransientModelRender();
    EXPECT_EQ(last_render_drawn(), 1); // the capped one is invisible at once
    // Rendering only skips the invisible model; its record is held until an update runs.
    zTransientModelUpdate(1.0f / 60.0f);
    EXPECT_EQ(records_used(), 1);

    zTransientModelEmitter::config_type aged = cfg;
    aged.max_life = 0.5f;
    aged.fade_out_time = 1.0f;
    // The new configuration also governs the model already out. Its age is 1/60 + 0.3 = 0.32 s
    // after the next update, and 0.62 s, past the 0.5 s limit, after the one that follows.
    e.set_config(aged);
    zTransientModelUpdate(0.3f);
    EXPECT_EQ(e.size(), 1);
    zTransientModelUpdate(0.3f);
    EXPECT_EQ(e.size(), 0);
    EXPECT_EQ(fading(), 1);
}

TEST_F(TransientModelTest, TheNinthEmitterStaysInactiveAndADeactivationMovesTheLastRecord)
{
    cfg.overlap_max = 0;
    for (s32 i = 0; i < 9; i++)
    {
        em[size_t(i)].activate(cfg);
    }
    EXPECT_EQ(emitters_used(), 8);
    EXPECT_FALSE(em[8].active());
    ASSERT_TRUE(em[7].spawn(At(1, 0, 0), 0.0f, 0));
    // The gap at the front is filled with the last record, the one of em[7], whose model has to
    // stay with it.
    em[0].deactivate();
    EXPECT_FALSE(em[0].active());
    EXPECT_EQ(emitters_used(), 7);
    // The moved record still belongs to the last emitter.
    EXPECT_EQ(em[7].size(), 1);
    // The cap of 1 fades the earlier model, so the emitter still finds its own record after the
    // move.
    ASSERT_TRUE(em[7].spawn(At(2, 0, 0), 0.0f, 0));
    EXPECT_EQ(em[7].size(), 1);
    EXPECT_EQ(fading(), 1);
    zTransientModelReset();
    EXPECT_EQ(records_used(), 0);
    EXPECT_EQ(emitters_used(), 0);
    for (zTransientModelEmitter& e : em)
    {
        EXPECT_FALSE(e.active());
    }
}

TEST_F(TransientModelTest, AnEmitterThatFoundNoModelRefusesSpawns)
{
    u32 none[1] = {0x5B0000FF};
    cfg.models = none;
    zTransientModelEmitter& e = em[0];
    // The missing model is reported at activation, so the output is captured.
    CapturePrinted([&] { e.activate(cfg); });
    ASSERT_TRUE(e.active());
    EXPECT_FALSE(e.spawn(At(0, 0, 0), 0.0f, 0));
    EXPECT_EQ(records_used(), 0);
}

TEST_F(TransientModelTest, AGroundTestWithNothingBelowRefusesTheSpawn)
{
    cfg.models_size = 2;
    zTransientModelEmitter& e = em[0];
    e.activate(cfg);
    EXPECT_FALSE(e.spawn(At(0, 5, 0), 0.0f, zTransientModelEmitter::SPAWN_GROUND_TEST));
    EXPECT_EQ(records_used(), 0);
    // The same place is accepted without the flag, so the ground test alone caused the refusal.
    EXPECT_TRUE(e.spawn(At(0, 5, 0), 0.0f, 0));
}

TEST_F(TransientModelTest, SpawnsStopWhenThePoolIsFull)
{
    cfg.max_active = 0;
    cfg.overlap_max = 0;
    zTransientModelEmitter& e = em[0];
    e.activate(cfg);
    s32 made = 0;
    for (s32 i = 0; i < k_RECORDS_MAX + 5; i++)
    {
        // Ten to a row, one unit apart: i = 23 lands at x 3, z 2.
        made += e.spawn(At(f32(i % 10), 0, f32(i / 10)), 0.0f, 0) ? 1 : 0;
    }
    // Only the upper bound is fixed here; the next two checks tie each successful spawn to one
    // record and one live model.
    EXPECT_LE(made, k_RECORDS_MAX);
    EXPECT_EQ(records_used(), made);
    EXPECT_EQ(e.size(), made);
}
} // namespace
