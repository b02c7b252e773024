// Emission shapes on a hand-built asset and particle: positions and
// velocities of the shapes, the angle variation, the entity-bone offsets
// and bone transform, box volumes and entity bounds.

#include "PrintCapture.h"
#include "xEnt.h"
#include "xMat.h"
#include "xModel.h"
#include "xPar.h"
#include "xParEmitter.h"
#include "xParEmitterType.h"
#include "xRand.h"
#include "xVolume.h"
#include "zBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Checks particle emission one shape at a time: a test writes a region and a start velocity into a
// zeroed asset, runs an emit function on one particle and compares its position and velocity with
// the geometry. Shapes that draw random points are mostly run in loops, and their checks are
// bounds or distances that hold for each draw, not exact points. The asset keeps its values
// between the steps of a test, so a step has to set whatever it depends on. The last test goes
// through xParEmitterEmitShape, which picks the shape by the asset's emit_type, to cover calls
// without an entity or volume.
f32 Len(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

class ShapeTest : public ::testing::Test
{
protected:
    xParEmitterAsset a{};
    xPar p{};
    // Three different non-zero coordinates, so a swapped axis or a position left at the origin
    // cannot pass by chance.
    const xVec3 base{10, 20, 30};

    void SetUp() override { xrand_RandomInit(); }
    // The offset shapes add to the position the particle already has, so it must go back to the
    // base before each emission; otherwise offsets would pile up and Off() would measure several
    // at once. The asset is left as it is.
    void Fresh()
    {
        p = xPar{};
        p.m_pos = base;
    }
    // Small whole numbers stay exact in floats, so 12 - 10 gives exactly 2 and the rectangle test
    // may compare with EXPECT_EQ.
    xVec3 Off() const { return xVec3{p.m_pos.x - base.x, p.m_pos.y - base.y, p.m_pos.z - base.z}; }
};

TEST_F(ShapeTest, RectangleEdgeGivesOnlyTheCornersAndTheLineIgnoresTheBase)
{
    a.emit_type = 3;
    xParEmitterSetRegion(&a, xPERect{2, 3});
    a.vel = {0, 1, 0};
    int seen = 0;
    for (int i = 0; i < 64; i++)
    {
        Fresh();
        xParEmitterEmitRectEdge(&p, &a, 0.0f);
        const xVec3 o = Off();
        EXPECT_EQ(std::fabs(o.x), 2.0f);
        EXPECT_EQ(o.y, 0.0f);
        EXPECT_EQ(std::fabs(o.z), 3.0f);
        // One bit per corner: x positive adds 1 and z positive adds 2 to the bit number, so (2,
        // -3) sets bit 1 and (-2, 3) sets bit 2. The mask reaches 0xF only when each of the four
        // corners has come up in the 64 draws.
        seen |= 1 << ((o.x > 0 ? 1 : 0) + (o.z > 0 ? 2 : 0));
        EXPECT_EQ(p.m_vel.y, 1.0f);
    }
    EXPECT_EQ(seen, 0xF);

    // The ends are world points. The particle starts at (10, 20, 30), yet x must land between 0
    // and 4 with y and z at 0, so the checks read m_pos directly and not Off().
    xParEmitterSetRegion(&a, xPELine{{0, 0, 0}, {4, 0, 0}, 0.0f});
    for (int i = 0; i < 32; i++)
    {
        Fresh();
        xParEmitterEmitLine(&p, &a, 0.0f);
        EXPECT_GE(p.m_pos.x, 0.0f);
        EXPECT_LE(p.m_pos.x, 4.0f);
        EXPECT_EQ(p.m_pos.y, 0.0f);
        EXPECT_EQ(p.m_pos.z, 0.0f);
    }
}

TEST_F(ShapeTest, SphereEdgeMovesRadiallyAtTheSpeedOfTheStartVelocity)
{
    xParEmitterSetRegion(&a, xPESphere{2.0f});
    for (u8 type : {u8(7), u8(10), u8(11)})
    {
        // The first velocity has length 5. The zero one has no direction to normalise, and a NaN
        // from such a division would fail the EXPECT_NEAR checks below.
        for (const xVec3 V : {xVec3{3, 0, 4}, xVec3{0, 0, 0}})
        {
            a.vel = V;
            Fresh();
            xParEmitterEmitSphereEdge(&p, &a, 0.0f, type);
            const xVec3 o = Off();
            EXPECT_NEAR(Len(o), 2.0f, 1e-4f);
            EXPECT_NEAR(Len(p.m_vel), Len(V), 1e-4f);
            // Only the length of V counts, its direction is replaced by the radial one. A velocity
            // 5 long times 2/5 is as long as the radius 2, so it must equal the offset component
            // by component.
            if (Len(V) > 0)
            {
                // Along the offset.
                EXPECT_NEAR(p.m_vel.x * 2.0f / 5.0f, o.x, 1e-4f);
                EXPECT_NEAR(p.m_vel.y * 2.0f / 5.0f, o.y, 1e-4f);
            }
        }
    }
}

TEST_F(ShapeTest, OffsetPointAndVerticalCylinderIgnoreTheStartVelocity)
{
    // Non-zero on each axis, so any use of it by the two shapes would show up as a speed other
    // than 0.
    a.vel = {7, 7, 7};
    xParEmitterSetRegion(&a, xPEOffsetPoint{{1, 2, 3}});
    Fresh();
    xParEmitterEmitOffsetPoint(nullptr, &p, &a, 0.0f, nullptr);
    EXPECT_EQ(p.m_pos.x, 11.0f);
    EXPECT_EQ(p.m_pos.z, 33.0f);
    EXPECT_EQ(Len(p.m_vel), 0.0f);

    // A height of 2 and a radius of 1.5: the particle lands on the wall, 1.5 from the vertical
    // axis through the base, and between 0 and 2 above it.
    xParEmitterSetRegion(&a, xPEVCyl{2.0f, 1.5f, 0.0f});
    Fresh();
    xParEmitterEmitVCylEdge(&p, &a, 0.0f);
    const xVec3 o = Off();
    EXPECT_NEAR(std::hypot(o.x, o.z), 1.5f, 1e-5f);
    EXPECT_GE(o.y, 0.0f);
    EXPECT_LE(o.y, 2.0f);
    EXPECT_EQ(Len(p.m_vel), 0.0f);
}

TEST_F(ShapeTest, CircleEdgeUpGivesAHorizontalRingRisingAtTheVelocitysY)
{
    a.vel = {5, 2, 0};
    // The last member is the ring's axis. With it pointing up, the ring lies flat around the base
    // and the start velocity (5, 2, 0) gives only its y, 2, as speed along the axis; the 5 is
    // dropped.
    xParEmitterSetRegion(&a, xPECircle{3.0f, 0.0f, {0, 1, 0}});
    for (int i = 0; i < 16; i++)
    {
        Fresh();
        xParEmitterEmitOCircleEdge(&p, &a, 0.0f);
        const xVec3 o = Off();
        EXPECT_NEAR(o.y, 0.0f, 1e-5f);
        EXPECT_NEAR(std::hypot(o.x, o.z), 3.0f, 1e-4f);
        EXPECT_NEAR(p.m_vel.x, 0.0f, 1e-6f);
        EXPECT_NEAR(p.m_vel.y, 2.0f, 1e-6f);
        EXPECT_NEAR(p.m_vel.z, 0.0f, 1e-6f);
    }
    // The XZ circle adds its deflection along the offset after the start
    // velocity.
    a.vel = {0, 1, 0};
    // With radius 2 and deflection 0.5 the sideways velocity comes out equal to the offset itself,
    // while the start velocity's y of 1 stays.
    xParEmitterSetRegion(&a, xPECircle{2.0f, 0.5f, {0, 0, 0}});
    Fresh();
    xParEmitterEmitCircleEdge(&p, &a, 0.0f);
    const xVec3 o = Off();
    EXPECT_NEAR(p.m_vel.x, o.x * 1.0f, 1e-5f);
    EXPECT_NEAR(p.m_vel.y, 1.0f, 1e-6f);
}

TEST_F(ShapeTest, AngleVariationZeroKeepsTheVelocityAndYawOnlyKeepsItsHeightAndSpeed)
{
    a.vel = {1, 2, 3};
    // Without variation the velocity has to arrive bit for bit, which is why the three checks are
    // exact; a turn by a zero angle could already round.
    a.vel_angle_variation = 0.0f;
    Fresh();
    xParEmitterEmitPoint(&p, &a, 0.0f);
    EXPECT_EQ(p.m_vel.x, 1.0f);
    EXPECT_EQ(p.m_vel.y, 2.0f);
    EXPECT_EQ(p.m_vel.z, 3.0f);
    a.vel_angle_variation = 3.0f;
    a.emit_flags = k_XPAREMITTER_YAW_ONLY;
    bool turned = false;
    // One random yaw may come out close to zero, so eight are drawn and one visible turn is
    // enough. Height 2 and horizontal speed sqrt(1 + 9), about 3.162, must hold in each of them.
    for (int i = 0; i < 8; i++)
    {
        Fresh();
        xParEmitterEmitPoint(&p, &a, 0.0f);
        EXPECT_NEAR(p.m_vel.y, 2.0f, 1e-5f);
        EXPECT_NEAR(std::hypot(p.m_vel.x, p.m_vel.z), std::hypot(1.0f, 3.0f), 1e-4f);
        turned |= std::fabs(p.m_vel.x - 1.0f) > 1e-3f;
    }
    EXPECT_TRUE(turned);
}

TEST_F(ShapeTest, BoneCircleEdgeStaysHorizontalWhateverTheBoneTurn)
{
    xMat4x3 M{};
    // Turned about three axes, so a ring laid in the bone's own plane would leave the height y = 2
    // that the loop checks.
    xMat3x3Euler(&M, 0.7f, 0.4f, 1.1f);
    M.pos = {1, 2, 3};
    xPEEntBone r{};
    r.type = 7;
    r.radius = 2.0f;
    xParEmitterSetRegion(&a, r);
    for (int i = 0; i < 16; i++)
    {
        // Fresh() would put the particle at the base; this shape works around the bone, so the
        // particle starts at the bone's position instead.
        p = xPar{};
        p.m_pos = M.pos;
        xParEmitterEmitEntBone(&p, &a, 0.0f, M);
        EXPECT_NEAR(p.m_pos.y, 2.0f, 1e-5f);
        EXPECT_NEAR(std::hypot(p.m_pos.x - 1.0f, p.m_pos.z - 3.0f), 2.0f, 1e-4f);
    }
    // Unknown region types emit at the bone.
    r.type = 200;
    xParEmitterSetRegion(&a, r);
    p = xPar{};
    p.m_pos = M.pos;
    xParEmitterEmitEntBone(&p, &a, 0.0f, M);
    EXPECT_EQ(p.m_pos.x, 1.0f);
}

TEST_F(ShapeTest, BoneTransformByFlagsAndABoneIndexPastTheModelIsTheRoot)
{
    xMat4x3 mats[3]{};
    xMat3x3RotY(&mats[0], 1.5707964f); // the root turned a quarter about y
    mats[0].pos = {10, 0, 0};
    for (int i : {1, 2})
    {
        mats[i].right = {1, 0, 0};
        mats[i].up = {0, 1, 0};
        mats[i].at = {0, 0, 1};
    }
    // The root's turn about y leaves a purely vertical offset alone, so bone 2 stands at (10, 5,
    // 0) in the world.
    mats[2].pos = {0, 5, 0}; // bone 2, model space
    xModelInstance model{};
    model.Mat = mats;
    // Entry 0 of the matrices is the root and is not counted: with a count of 2 the bones are 1
    // and 2, and three matrices are needed.
    model.BoneCount = 2;
    xEnt ent{};
    ent.model = &model;

    xPEEntBone r{};
    r.bone = 2;
    r.offset = {0, 0, 1};
    a.vel = {0, 0, 1};
    struct Row
    {
        u8 flags;
        xVec3 pos;
    };
    // Rotation maps local z to world x under a quarter turn about y.
    xVec3 z1;
    const xVec3 unitZ{0, 0, 1};
    // Computed with the library's own multiply, so the expected rows do not depend on which way a
    // positive turn goes.
    xMat3x3RMulVec(&z1, &mats[0], &unitZ);
    // The bone is at (10, 5, 0) and the offset is (0, 0, 1). Without flags the offset is added
    // along the world axes, giving (10, 5, 1); with the offset flag it is turned first, adding z1;
    // with the root-y flag the height is the root's 0 and not the bone's 5.
    const Row rows[] = {{0, {10, 5, 1}},
                        {k_XPEENTBONE_TRANSFORM_OFFSET, {10 + z1.x, 5 + z1.y, z1.z}},
                        {k_XPEENTBONE_USE_ROOT_Y, {10, 0, 1}}};
    for (const Row& row : rows)
    {
        r.flags = row.flags;
        xParEmitterSetRegion(&a, r);
        xVec3 pos, vel;
        const xMat4x3* bm = xParEmitterTransformEntBone(pos, vel, a, ent);
        ASSERT_NE(bm, nullptr);
        EXPECT_NEAR(pos.x, row.pos.x, 1e-4f) << int(row.flags);
        EXPECT_NEAR(pos.y, row.pos.y, 1e-4f) << int(row.flags);
        EXPECT_NEAR(pos.z, row.pos.z, 1e-4f) << int(row.flags);
        EXPECT_EQ(vel.z, 1.0f); // not turned without flag 0x01
    }
    r.flags = k_XPEENTBONE_TRANSFORM_VELOCITY;
    r.bone = 9; // past the model's two
    xParEmitterSetRegion(&a, r);
    xVec3 pos, vel;
    // Bone 9 falls back to the root, so the position has the root's x and y and the velocity is
    // turned like z1. What the call prints is captured and not compared.
    CapturePrinted([&] { xParEmitterTransformEntBone(pos, vel, a, ent); });
    EXPECT_NEAR(pos.x, 10.0f, 1e-5f);
    EXPECT_NEAR(pos.y, 0.0f, 1e-5f);
    EXPECT_NEAR(vel.x, z1.x, 1e-5f);
    ent.model = nullptr;
    EXPECT_EQ(xParEmitterTransformEntBone(pos, vel, a, ent), nullptr);
}

TEST_F(ShapeTest, BoxVolumeAndEntityBoundEmission)
{
    xVolumeAsset va{};
    va.base.baseType = eBaseTypeVolume;
    va.bound.type = k_XBOUNDTYPE_BOX;
    // The centre, then the upper and the lower corner: x runs from 0 to 2, y from -1 to 3 and z
    // from -2 to 4. The base lies outside, so a particle left there would fail.
    xBBox box{{1, 1, 1}, {{2, 3, 4}, {0, -1, -2}}};
    std::memcpy(va.bound.shape, &box, sizeof(box));
    xVolume v;
    v.Init(&va);
    a.vel = {0, 1, 0};
    for (int i = 0; i < 16; i++)
    {
        Fresh();
        xParEmitterEmitVolume(&p, &a, 0.0f, &v);
        EXPECT_GE(p.m_pos.x, 0.0f);
        EXPECT_LE(p.m_pos.x, 2.0f);
        EXPECT_GE(p.m_pos.y, -1.0f);
        EXPECT_LE(p.m_pos.z, 4.0f);
    }

    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    m.pos = {5, 0, 0};
    xModelInstance model{};
    model.Mat = &m;
    xEnt ent{};
    ent.model = &model;
    // A radius of 1.5 plus the region's expand of 0.5 puts edge particles 2 from the centre at (5,
    // 0, 0).
    xBoundFromSphere(ent.bound, xVec3{5, 0, 0}, 1.5f);
    xPEEntBound r{};
    r.type = 1; // Edge
    r.expand = 0.5f;
    xParEmitterSetRegion(&a, r);
    for (int i = 0; i < 8; i++)
    {
        Fresh();
        xParEmitterEmitEntBound(&p, &a, 0.0f, &ent);
        EXPECT_NEAR(std::sqrt((p.m_pos.x - 5) * (p.m_pos.x - 5) + p.m_pos.y * p.m_pos.y + p.m_pos.z * p.m_pos.z), 2.0f,
                    1e-4f);
    }
    r.type = 7; // no such region: the model's position
    xParEmitterSetRegion(&a, r);
    Fresh();
    xParEmitterEmitEntBound(&p, &a, 0.0f, &ent);
    EXPECT_EQ(p.m_pos.x, 5.0f);
    EXPECT_EQ(p.m_pos.y, 0.0f);
}
TEST_F(ShapeTest, ShapesWithoutTheirObjectLeaveTheParticleAtTheBaseWithoutMotion)
{
    xParEmitter pe{};
    pe.tasset = &a;
    // Both the velocity and its variation are non-zero, so a zero speed below shows that these
    // shapes do not fall through to a plain point emission.
    a.vel = {1, 2, 3};
    a.vel_angle_variation = 1.0f;
    for (u8 shape : {u8(6), u8(15), u8(16)})
    {
        a.emit_type = shape;
        Fresh();
        xParEmitterEmitShape(&pe, &p, 0.0f, nullptr, nullptr);
        EXPECT_EQ(p.m_pos.x, base.x) << int(shape);
        EXPECT_EQ(p.m_pos.y, base.y) << int(shape);
        EXPECT_EQ(Len(p.m_vel), 0.0f) << int(shape);
    }
    // An entity without a posed model is no bound to emit from either.
    xEnt bare{};
    a.emit_type = 16;
    Fresh();
    xParEmitterEmitShape(&pe, &p, 0.0f, &bare, nullptr);
    EXPECT_EQ(p.m_pos.z, base.z);
    EXPECT_EQ(Len(p.m_vel), 0.0f);
    // A shape number past the table emits as a point.
    a.emit_type = 40;
    // Without variation the start velocity passes unturned, so its z can be compared exactly with
    // 3.
    a.vel_angle_variation = 0.0f;
    Fresh();
    xParEmitterEmitShape(&pe, &p, 0.0f, nullptr, nullptr);
    EXPECT_EQ(p.m_vel.z, 3.0f);
}
} // namespace
