// Frozen projectiles in a scene built from a package holding the blocks'
// models: creation, the full pool's recycling, the end of a block's
// lifetime (shatter, melt, slide), the melt and its pool's curve, and the
// thrown block's damage.

#include "../combat/CombatFixture.h"

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xModel.h"
#include "xResponseCurve.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zLightweight.h"
#include "zNPCProjectileFrozen.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace logicpkg;

namespace
{
// Blocks with x below 0 are out of view; the camera is at height 0.
bool InViewRightHalf(const xVec3& c, f32)
{
    // Judges by the centre's x alone and ignores the radius, so a test chooses visibility by where
    // it places a block.
    return c.x >= 0.0f;
}
bool AllInView(const xVec3&, f32)
{
    return true;
}
bool CameraAtZero(f32* y)
{
    *y = 0.0f;
    return true;
}

// An unrotated matrix at p, so that a block's height and side can be read straight from its
// position.
xMat4x3 At(const xVec3& p)
{
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    m.pos = p;
    return m;
}

struct FrozenTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        xglobals = &globals;
        sxModelPoolList = nullptr; // an earlier test's pools went with its memory
        // The package is built from the ids in the projectile type table, so the scene holds just
        // the outer and inner models that a freeze of either type looks up.
        const FrozenProjectileAssets& g = zNPCProjectileFrozenAssets(ezNPCProjectileFrozenType_Grub);
        const FrozenProjectileAssets& t = zNPCProjectileFrozenAssets(ezNPCProjectileFrozenType_TrackingGrub);
        MakeScene("FZ01",
                  {{g.outerModelID, "MODL", FixtureModelAsset(1), ""},
                   {g.innerModelID, "MODL", FixtureModelAsset(1), ""},
                   {t.outerModelID, "MODL", FixtureModelAsset(1), ""},
                   {t.innerModelID, "MODL", FixtureModelAsset(1), ""}},
                  {xFourCC("MODL")});
        // MODL is the one type listed for this scene, so it sits at index 0, and its reader is
        // swapped for the fixture's before zSceneInit loads the assets.
        typeTable[0].readXForm = FixtureModelRead;
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC("FZ01"), 0);
        zSceneSetup();
        // The NPC manager makes the pool after a scene load (when it runs);
        // else here by hand.
        bool registered = false;
        // Looks for the manager among the registered systems, so that the pool is made once
        // whichever way the scene load went.
        for (s32 i = 0; i < zLightweightManager::systemCount; i++)
        {
            registered = registered || zLightweightManager::system[i] == &frozenManager;
        }
        if (!registered)
        {
            // Twenty blocks, the number the recycling test fills before its extra freeze.
            zNPCProjectileFrozenInit(20);
            frozenManager.SceneSetup();
        }
        capture.End();
        // Checked after the capture has ended, so that a failure message is not swallowed with the
        // scene's output.
        ASSERT_NE(globals.sceneCur, nullptr);
        zNPCProjectileFrozenInternal::SetView(AllInView, CameraAtZero);
    }

    void TearDown() override
    {
        // The view functions are static hooks that outlive a test, so they are taken out here.
        zNPCProjectileFrozenInternal::SetView(nullptr, nullptr);
        // The scene goes first, while the models it uses and the globals pointer still exist; both
        // are dropped afterwards.
        ExitScene();
        FixtureModelsRelease();
        xglobals = nullptr;
        LogicScenePackageTest::TearDown();
    }

    // Freezes a block and hides what is printed unless no block comes back; then the text is
    // shown, as it may hold the reason. The result can be null.
    static zNPCProjectileFrozen* Freeze(const xVec3& p, const xVec3& v = {0, 0, 0},
                                        zNPCProjectileFrozenType type = ezNPCProjectileFrozenType_Grub)
    {
        zNPCProjectileFrozen* b = nullptr;
        const std::string printed = Printed([&] { b = frozenManager.Freeze(At(p), v, type); });
        if (b == nullptr)
        {
            std::printf("%s", printed.c_str());
        }
        return b;
    }
    // Runs n updates of dt seconds each. A step of 0 is useful too: it lets state changes happen
    // without using up any time.
    static void Step(f32 dt, s32 n = 1)
    {
        Printed([&] {
            for (s32 i = 0; i < n; i++)
            {
                frozenManager.Update(dt);
            }
        });
    }
    static std::string Printed(const std::function<void()>& fn) { return CapturePrinted(fn); }
};

TEST_F(FrozenTest, AFreezeMakesAMovingBlockWithBothModels)
{
    zNPCProjectileFrozen* b = Freeze({0, 10, 0}, {3, 0, 4});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsActive());
    EXPECT_EQ(b->type, ezNPCProjectileFrozenType_Grub);
    ASSERT_NE(b->model, nullptr);
    EXPECT_NE(b->innerModel, nullptr);
    EXPECT_EQ(b->baseType, eBaseTypeFrozenProjectile);
    EXPECT_FLOAT_EQ(b->timer, FROZEN_LIFETIME);
    // The spin follows the speed: (3, 0, 4) has length 5.
    EXPECT_NEAR(b->angVel, 5.0f * angularSpeedMult, 1e-6f);
    EXPECT_EQ(frozenManager.LiveCount(), 1);
    // A block of the other type rebuilds its models.
    zNPCProjectileFrozen* t = Freeze({5, 10, 0}, {0, 0, 0}, ezNPCProjectileFrozenType_TrackingGrub);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, ezNPCProjectileFrozenType_TrackingGrub);
    // It falls.
    const f32 y = b->model->Mat[0].pos.y;
    // Half a second in five steps; the height is read from the model's matrix, so this also shows
    // that the simulation moves what is drawn.
    Step(0.1f, 5);
    EXPECT_LT(b->model->Mat[0].pos.y, y);
}

TEST_F(FrozenTest, TheTwentyFirstFreezeReusesABlockOutOfViewElseShattersTheLowest)
{
    zNPCProjectileFrozen* blocks[20];
    for (s32 i = 0; i < 20; i++)
    {
        // Blocks 0..9 on the left (out of view in the first half).
        blocks[i] = Freeze({i < 10 ? -5.0f : 5.0f, 10.0f + f32(i), 0});
        ASSERT_NE(blocks[i], nullptr) << i;
    }
    EXPECT_EQ(frozenManager.LiveCount(), 20);
    zNPCProjectileFrozenInternal::SetView(InViewRightHalf, CameraAtZero);
    zNPCProjectileFrozen* first = frozenManager.Block(0);
    // Guards the premise: if the pool's first block were on the right, it would be in view and the
    // reuse below would mean something else.
    ASSERT_LT(first->model->Mat[0].pos.x, 0.0f);
    zNPCProjectileFrozen* again = Freeze({5, 50, 0});
    EXPECT_EQ(again, first) << "the first block out of view in pool order";
    // Reuse replaces a live block, so the count stays at the pool's size.
    EXPECT_EQ(frozenManager.LiveCount(), 20);
    EXPECT_FLOAT_EQ(again->model->Mat[0].pos.y, 50.0f);

    // Every block in view: the lowest one shatters and takes the freeze.
    zNPCProjectileFrozenInternal::SetView(AllInView, CameraAtZero);
    zNPCProjectileFrozen* lowest = nullptr;
    // Searched afresh from the current matrices, because the reuse above has just lifted one block
    // to 50.
    for (s32 i = 0; i < 20; i++)
    {
        zNPCProjectileFrozen* c = frozenManager.Block(i);
        if (lowest == nullptr || c->model->Mat[0].pos.y < lowest->model->Mat[0].pos.y)
        {
            lowest = c;
        }
    }
    zNPCProjectileFrozen* taken = Freeze({5, 60, 0});
    EXPECT_EQ(taken, lowest);
    EXPECT_EQ(frozenManager.LiveCount(), 20);
    // The same block was shattered and frozen again within one call, so it must come out active.
    EXPECT_TRUE(taken->IsActive());
}

TEST_F(FrozenTest, FallingFortyBelowTheCameraShattersBeforeTheLifetimeAndMeltsAfter)
{
    // With the camera at height 0 this starts at the limit, and the first step lets it fall past.
    // Its full lifetime is still ahead, so it shatters.
    zNPCProjectileFrozen* early = Freeze({0, -40, 0});
    Step(0.1f);
    EXPECT_FALSE(early->IsActive()) << "shattered";
    EXPECT_FALSE(early->melting);
    // A shattered block stays in the live list until the next update removes it; a step of 0 does
    // that without ageing anything.
    Step(0.0f);
    EXPECT_EQ(frozenManager.LiveCount(), 0) << "erased at the next update";

    zNPCProjectileFrozen* late = Freeze({0, -40, 0});
    // Same place and same step as before, but with the lifetime used up: the sign of the timer
    // chooses between shattering and melting.
    late->timer = -0.1f;
    Step(0.1f);
    EXPECT_TRUE(late->IsActive());
    EXPECT_TRUE(late->melting);
    // Once melting starts the timer is reused as the melt's countdown, and it still has its full
    // value after the update that started it.
    EXPECT_FLOAT_EQ(late->timer, GetParticleMeltTime());
}

TEST_F(FrozenTest, ABlockSlidingAfterItsLifetimeMeltsOnlyOnceItsHorizontalSpeedIsAtMostATenth)
{
    zNPCProjectileFrozen* b = Freeze({0, 10, 0});
    b->timer = 0.0f;
    b->vel = {0.2f, 0.0f, 0.2f}; // about 0.28 a second across the ground
    Step(0.01f);
    EXPECT_FALSE(b->melting) << "still sliding";
    EXPECT_TRUE(b->IsActive());
    // Neither case can be judged from one axis: x and z are combined, sqrt(0.07² + 0.07²) = 0.099.
    // The velocity is written again because the step in between may have changed it.
    b->vel = {0.07f, 0.0f, 0.07f}; // about 0.099
    Step(0.01f);
    EXPECT_TRUE(b->melting);
}

TEST_F(FrozenTest, TheMeltShrinksTheBlockOverTwoAndAHalfSecondsThenItIsGone)
{
    zNPCProjectileFrozen* b = Freeze({0, 10, 0});
    EXPECT_FLOAT_EQ(GetParticleMeltTime(), 2.5f);
    b->timer = -0.01f;
    b->vel = {0, 0, 0};
    // Starts the melt without spending any of it, so that the next 1.25 s is exactly half of 2.5.
    Step(0.0f);
    ASSERT_TRUE(b->melting);
    Step(1.25f);
    // Scale and alpha both follow the share of time left: 1.25 / 2.5 = 0.5.
    EXPECT_NEAR(b->model->Scale[0], 0.5f, 1e-5f);
    EXPECT_NEAR(b->model->Alpha, 0.5f, 1e-5f);
    Step(1.25f);
    EXPECT_FALSE(b->IsActive());
#ifdef X_DEBUG
    // A melting block cannot be picked up.
    zNPCProjectileFrozen* c = Freeze({0, 10, 0});
    c->timer = -0.01f;
    c->vel = {0, 0, 0};
    Step(0.0f);
    ASSERT_TRUE(c->melting);
    const std::string printed = Printed([&] { zEntEvent(c, c, eEventPickup); });
    EXPECT_NE(printed.find("You shouldn't be able to pick up a melting projectile"), std::string::npos) << printed;
#endif
}

TEST_F(FrozenTest, ThePoolDecalIsFullAtTwoAndAHalfSecondsAndGoneByTen)
{
    const xResponseCurve& c = zNPCProjectileMeltedPoolCurve();
    ASSERT_TRUE(c.valid());
    struct Case
    {
        f32 seconds, alpha, size;
    };
    for (const Case& k :
         {Case{0.0f, 0.0f, 0.0f}, Case{2.5f, 1.0f, 1.0f}, Case{7.5f, 1.0f, 1.0f}, Case{10.0f, 0.0f, 0.0f}})
    {
        f32 v[6];
        // The curve runs over the fraction of the decal's life, not over seconds. Of the channels
        // written to v, index 3 is the alpha and 4 the size.
        c.eval_linear(k.seconds / DECAL_LIFETIME, v);
        EXPECT_NEAR(v[3], k.alpha, 1e-5f) << k.seconds;
        EXPECT_NEAR(v[4], k.size, 1e-5f) << k.seconds;
    }
}

TEST_F(FrozenTest, AKillWithTimeLeftOrAPickedUpBlockShatters)
{
    zNPCProjectileFrozen* b = Freeze({0, 10, 0});
    zEntEvent(b, b, eEventPickup);
    EXPECT_TRUE(b->pickedUp);
    // A block at rest with its time used up would normally melt; having been picked up is what
    // makes this one shatter.
    b->timer = -1.0f;
    zNPCProjectileFrozenDestroyCB(b, nullptr, 0);
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(b->melting);
}

TEST_F(FrozenTest, AResetEmptiesTheLiveList)
{
    Freeze({0, 10, 0});
    Freeze({1, 10, 0});
    frozenManager.Reset();
    EXPECT_EQ(frozenManager.LiveCount(), 0);
    // The reset clears the blocks but keeps the pool, so freezing works again without a new
    // set-up.
    EXPECT_NE(Freeze({0, 10, 0}), nullptr);
}

// Needs players and no scene, so it stands on the combat fixture and just gives the suite its own
// name.
struct ThrownBlockTest : CombatTest
{
};

TEST_F(ThrownBlockTest, AThrownBlockHurtsWithinItsScaledRadius)
{
    // The first player is credited with the throw (and never hurt by it).
    HitPlayer* thrower = Player({{{0.2f, 0, 0}, 0.1f}});
    // The spheres reach from 0.6 to 0.8 and, for the next player, from 1.4 to 1.6, so the two lie
    // on either side of the scaled radius.
    HitPlayer* in = Player({{{0.7f, 0, 0}, 0.1f}});
    HitPlayer* out = Player({{{1.5f, 0, 0}, 0.1f}});
    Grids();
    f32 blast = 0.0f;
    const xVec3 point{0, 0, 0};
    // The first argument is where the callback writes the blast radius, already multiplied by the
    // scale of 2 passed near the end.
    EXPECT_EQ(zNPCProjectileFrozenCollideCB(&blast, nullptr, nullptr, &point, nullptr, 1.5f, 2.0f, nullptr), 1u);
    EXPECT_FLOAT_EQ(blast, THROWN_DAMAGE_RADIUS * 2.0f);
    ASSERT_EQ(in->hits.size(), 1u);
    EXPECT_EQ(in->hits[0].damage, 15);
    EXPECT_EQ(in->hits[0].source, zHS_THROW);
    EXPECT_TRUE(out->hits.empty());
    // The thrower stands nearest of the three, so being unhurt comes from the credit and not from
    // distance.
    EXPECT_TRUE(thrower->hits.empty());
}
} // namespace
