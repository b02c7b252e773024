// The force field: its capsule mesh, the weak-shield ripples and colours,
// the silhouette glow, the draw order, the skipped frame and the break's
// sparks and glints.

#include "ObjectsFixture.h"
#include "xParticleBatch.h"
#include "zForceFieldEffect.h"
#include "zParticleCustom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ForceFieldTest : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        Printed([] { zForceFieldEffect::SceneSetup(); });
    }
    void TearDown() override
    {
        zForceFieldInternal::SetView(nullptr);
        for (s32 i = 0; i < FORCE_FIELD_COUNT; i++)
        {
            zForceFieldEffect::Entry(i)->used = 0;
        }
        ObjectsTest::TearDown();
    }
    static zForceFieldEffect* Claim() { return zForceFieldEffect::Claim(xVec3{0, 0, 0}, 1.0f); }
    static xMat4x3 At(const xVec3& p)
    {
        xMat4x3 m{};
        m.right = {1, 0, 0};
        m.up = {0, 1, 0};
        m.at = {0, 0, 1};
        m.pos = p;
        return m;
    }
};

TEST_F(ForceFieldTest, TheDefaultMeshHas227VerticesAnd511StripIndices)
{
    const zForceFieldEffect& f = *zForceFieldEffect::Entry(0);
    EXPECT_EQ(f.mesh.verts_size, 227);
    EXPECT_EQ(f.mesh.strip_indices_size, 511);
    EXPECT_EQ(f.midRows, 10);
    EXPECT_EQ(f.sphereRows, 3);
    // The poles at 1 + midHeight / 2; every index names a vertex; the strip
    // starts at the top pole and ends on the last ring's first vertex.
    EXPECT_FLOAT_EQ(f.mesh.verts[0].y, 1.75f);
    EXPECT_FLOAT_EQ(f.mesh.verts[226].y, -1.75f);
    for (s32 i = 0; i < f.mesh.strip_indices_size; i++)
    {
        ASSERT_LT(f.mesh.strip_indices[i], 227) << i;
    }
    EXPECT_EQ(f.mesh.strip_indices[0], 0);
    EXPECT_EQ(f.mesh.strip_indices[510], 1 + 14 * 15);
    EXPECT_EQ(f.CellOf(0), -1);
    EXPECT_EQ(f.CellOf(226), -1);
    EXPECT_EQ(f.CellOf(1), 0);
}

TEST_F(ForceFieldTest, AtFullStrengthItNeverFlickersAndOnlyTheSmallRippleComes)
{
    zForceFieldEffect* f = Claim();
    ASSERT_NE(f, nullptr);
    f->fadeTimer = 0.0f;
    for (s32 i = 0; i < 200; i++)
    {
        f->Update(1.0f / 30.0f);
        ASSERT_FLOAT_EQ(f->timeToNextRipple, zForceFieldTunables::ripple_time);
        ASSERT_FLOAT_EQ(f->currentColor.r, zForceFieldTunables::default_color.r);
        ASSERT_FLOAT_EQ(f->currentColor.g, zForceFieldTunables::default_color.g);
    }
    // Each frame adds 0.05 to one cell before the wave step: the heights
    // move but stay small.
    f32 sum = 0.0f;
    for (s32 i = 0; i < 225; i++)
    {
        sum += std::fabs(f->mesh.heightmap[f->mesh.active_heightmap][i]);
    }
    EXPECT_GT(sum, 0.0f);
    EXPECT_LT(sum, 10.0f);
}

TEST_F(ForceFieldTest, AtAQuarterStrengthTheWeakRippleComesTwiceAsOftenAsAtHalf)
{
    zForceFieldEffect* a = Claim();
    zForceFieldEffect* b = Claim();
    ASSERT_TRUE(a && b);
    a->shieldStrength = 0.25f;
    b->shieldStrength = 0.5f;
    a->Update(0.05f);
    b->Update(0.05f);
    const f32 t = zForceFieldTunables::ripple_time;
    EXPECT_NEAR(t - a->timeToNextRipple, 2.0f * (t - b->timeToNextRipple), 1e-5f);
    // Ripples due: every fourth 0.04 s frame at a quarter, every eighth at
    // half.
    a->timeToNextRipple = b->timeToNextRipple = t;
    s32 ra = 0, rb = 0;
    for (s32 i = 0; i < 64; i++)
    {
        const f32 pa = a->timeToNextRipple, pb = b->timeToNextRipple;
        a->Update(0.04f);
        b->Update(0.04f);
        ra += a->timeToNextRipple > pa ? 1 : 0;
        rb += b->timeToNextRipple > pb ? 1 : 0;
    }
    EXPECT_EQ(rb, 8);
    EXPECT_EQ(ra, 2 * rb);
    // Weak shields take the middle colour.
    EXPECT_FLOAT_EQ(a->baseShieldColor.r, zForceFieldTunables::mid_color.r);
}

TEST_F(ForceFieldTest, SilhouettesGlowAndFacesTowardsTheCameraStayDark)
{
    zForceFieldEffect* f = Claim();
    f->fadeTimer = 0.0f;
    f->Update(0.0f);
    const xVec3 cam{0, 0, 100};
    // Vertex 1 + 6 * 15 lies on a cylinder ring at column 0, facing +z;
    // column 4 of 15 is nearly square to the view.
    const s32 facing = 1 + 6 * 15;
    const s32 side = facing + 4;
    xVec3 p;
    xColor_tag front{}, edge{};
    f->ShadeVertex(facing, cam, p, front);
    f->ShadeVertex(side, cam, p, edge);
    EXPECT_LT(front.a, 10);
    EXPECT_GT(edge.a, 150);
    EXPECT_GT(edge.g, front.g);
}

TEST_F(ForceFieldTest, TheFartherShieldIsDrawnFirstAndASkippedFrameIsOneFrame)
{
    zForceFieldEffect* nearer = Claim();
    zForceFieldEffect* farther = Claim();
    nearer->Move(At({0, 0, 5}));
    farther->Move(At({0, 0, 50}));
    const xVec3 cam{0, 0, 0};
    zForceFieldInternal::SetView(&cam);
    nearer->skipFrame = 1;
    Printed([] { zForceFieldEffect::RenderAll(); });
    const s32* order = zForceFieldInternal::LastOrder();
    // The seven free entries first, then the farther, then the nearer.
    EXPECT_EQ(zForceFieldEffect::Entry(order[7]), farther);
    EXPECT_EQ(zForceFieldEffect::Entry(order[8]), nearer);
    EXPECT_EQ(nearer->skipFrame, 0);
    const s32 drawnWithSkip = zForceFieldInternal::LastDrawn();
    Printed([] { zForceFieldEffect::RenderAll(); });
    EXPECT_EQ(zForceFieldInternal::LastDrawn(), drawnWithSkip + 1);
}

TEST_F(ForceFieldTest, DestructionFadesOutAndTheFreedEntryIsClaimedAgain)
{
    zForceFieldEffect* f = Claim();
    f->fadeTimer = 0.0f;
    f->DestroyShield(0.0f, nullptr);
    EXPECT_TRUE(f->shieldDestroyed);
    EXPECT_FLOAT_EQ(f->fadeTimer, -f->GetShieldFadeOutTime());
    f->Update(0.15f);
    EXPECT_NEAR(f->currentColor.a, 0.5f, 1e-4f);
    f->FreeForceField();
    EXPECT_EQ(Claim(), f);
}
TEST_F(ForceFieldTest, TheBreakThrowsASparkAndAGlintFromEveryFourthVertexOutwards)
{
    xParticleBatchSceneEnter();
    zParticleCustomSceneEnter();
    Printed([] { zForceFieldEffect::SceneSetup(); });
    const s32 sparks = zForceFieldEffect::GetSparkSystemID();
    const s32 glints = zForceFieldEffect::GetGlintSystemID();
    ASSERT_GE(sparks, 0);
    ASSERT_GE(glints, 0);
    zForceFieldEffect* f = Claim();
    ASSERT_NE(f, nullptr);
    f->Move(At(xVec3{0, 0, 10}));
    f->DestroyShield(1.0f / 30.0f, nullptr);
    EXPECT_EQ(xParticleBatchUnitsUsed(sparks), 57); // vertices 0, 4, ... 224 of 227
    EXPECT_EQ(xParticleBatchUnitsUsed(glints), 57);
    // The first spark leaves the top pole upwards, at 3 to 8 a second.
    unsigned char* mem = nullptr;
    ASSERT_EQ(xParticleBatchEmit(sparks, 1, &mem), 1);
    const auto* first = reinterpret_cast<const zParticleCustom::spark_particle*>(mem) - 57;
    EXPECT_NEAR(first->loc.y, 1.75f, 1e-5);
    EXPECT_NEAR(first->loc.z, 10.0f, 1e-5);
    EXPECT_GE(first->vel.y, 3.0f);
    EXPECT_LE(first->vel.y, 8.0f);
    EXPECT_NEAR(first->vel.x, 0.0f, 1e-5);
    EXPECT_TRUE(f->shieldDestroyed);
    xParticleBatchSceneExit();
}
} // namespace
