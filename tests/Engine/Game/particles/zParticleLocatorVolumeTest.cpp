// Locator emission volumes: the circle's arc and height, the line's
// capsule weight and its degenerate forms, the sphere and box edges, model
// vertices over a chain of instances, and the surface samplers (sharing,
// choice by size, an unbuilt table, even spread over a skinned quad).

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_mem.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RpSkin.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace zParticleLocatorVolume;

zParticleAsset Asset(u8 volume_type, u8 volume_flags = 0)
{
    zParticleAsset a;
    std::memset(&a, 0, sizeof(a));
    a.volume_type = volume_type;
    a.volume_flags = volume_flags;
    return a;
}

xMat4x3 Translation(f32 x, f32 y, f32 z)
{
    xMat4x3 m;
    std::memset(&m, 0, sizeof(m));
    m.right = xVec3{1, 0, 0};
    m.up = xVec3{0, 1, 0};
    m.at = xVec3{0, 0, 1};
    m.pos = xVec3{x, y, z};
    return m;
}

std::vector<xVec3> Sample(zParticleLocator& l, int n)
{
    std::vector<xVec3> out(std::size_t(n), xVec3{0, 0, 0});
    l.make_locations(out.data(), sizeof(xVec3), n, 0);
    return out;
}

class LocatorVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        PlatformTest_RwReset();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        zParticleLocator::scene_enter();
    }
    void TearDown() override
    {
        zParticleLocator::scene_exit();
        for (RpAtomic* a : atomics)
        {
            RpAtomicDestroy(a);
        }
        for (xModelInstance* m : models)
        {
            std::free(m);
        }
        for (xEnt* e : ents)
        {
            std::free(e);
        }
        PlatformTest_RwReset();
        xMemExit();
    }

    // A geometry of `tris` triangles over `verts` vertices laid along x
    // (every triangle the same unit right triangle unless `pos` is given).
    RpAtomic* Atomic(int verts, int tris, const std::vector<xVec3>& pos = {}, const std::vector<u16>& index = {})
    {
        RpGeometry* g = RpGeometryCreate(verts, tris, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
        RpGeometryLock(g, rpGEOMETRYLOCKALL);
        RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
        RwV3d* n = RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(g, 0));
        for (int i = 0; i < verts; i++)
        {
            const xVec3 p = i < int(pos.size()) ? pos[std::size_t(i)] : xVec3{f32(i), 0.0f, f32(i % 2)};
            v[i] = RwV3d{p.x, p.y, p.z};
            if (n != nullptr)
            {
                n[i] = RwV3d{0.0f, 1.0f, 0.0f};
            }
        }
        RpTriangle* t = RpGeometryGetTriangles(g);
        for (int i = 0; i < tris; i++)
        {
            for (int k = 0; k < 3; k++)
            {
                const std::size_t at = std::size_t(3 * i + k);
                t[i].vertIndex[k] = at < index.size() ? index[at] : u16(k % verts);
            }
            t[i].matIndex = 0;
        }
        RpGeometryUnlock(g);
        RpAtomic* a = RpAtomicCreate();
        RpAtomicSetGeometry(a, g, 0);
        RpGeometryDestroy(g); // the atomic holds it
        atomics.push_back(a);
        return a;
    }
    xModelInstance* Model(RpAtomic* a, xMat4x3* mats, u8 bones = 0)
    {
        xModelInstance* m = static_cast<xModelInstance*>(std::calloc(1, sizeof(xModelInstance)));
        m->Data = a;
        m->Mat = mats;
        m->BoneCount = bones;
        models.push_back(m);
        return m;
    }
    xEnt* Ent(xModelInstance* m)
    {
        xEnt* e = static_cast<xEnt*>(std::calloc(1, sizeof(xEnt)));
        e->baseFlags = k_XBASE_IS_ENTITY;
        e->model = m;
        ents.push_back(e);
        return e;
    }

    std::vector<RpAtomic*> atomics;
    std::vector<xModelInstance*> models;
    std::vector<xEnt*> ents;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(LocatorVolumeTest, CircleArcHeightAndEdge)
{
    struct Case
    {
        f32 arc, height;
        bool edge;
        f32 max_angle; // every angle below it
        f32 reach;     // some angle above it
        bool on_rim;
    };
    const Case cases[] = {
        {6.283f, 0.0f, false, 6.2832f, 5.5f, false},  // the full circle
        {3.1416f, 0.0f, false, 3.1416f, 2.5f, false}, // half of it
        {6.283f, 0.0f, true, 6.2832f, 5.5f, true},    // the rim
        {6.283f, 2.0f, true, 6.2832f, 5.5f, false},   // with a height, edge: the disc at 0
    };
    for (const Case& c : cases)
    {
        zParticleAsset a = Asset(2, c.edge ? zParticleAsset::VOLUME_EDGE : 0);
        a.volume.circle.radius = 2.0f;
        a.volume.circle.arc_length = c.arc;
        a.volume.circle.height = c.height;
        zParticleLocator l;
        l.create();
        ASSERT_TRUE(l.activate(a, nullptr));
        f32 most = 0.0f;
        for (const xVec3& p : Sample(l, 2000))
        {
            f32 ang = std::atan2(p.y, p.x);
            if (ang < 0.0f)
            {
                ang += 6.2831855f;
            }
            EXPECT_LT(ang, c.max_angle);
            most = std::max(most, ang);
            EXPECT_EQ(p.z, 0.0f);
            const f32 r = std::sqrt(p.x * p.x + p.y * p.y);
            EXPECT_LE(r, 2.0001f);
            if (c.on_rim)
            {
                EXPECT_NEAR(r, 2.0f, 1e-4);
            }
        }
        EXPECT_GT(most, c.reach) << c.arc;
        l.deactivate();
    }
    // Inside a cylinder: heights spread over [0, height).
    zParticleAsset a = Asset(2);
    a.volume.circle.radius = 1.0f;
    a.volume.circle.arc_length = 6.3f;
    a.volume.circle.height = 3.0f;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, nullptr));
    f32 top = 0.0f;
    for (const xVec3& p : Sample(l, 1000))
    {
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(p.z, 3.0f);
        top = std::max(top, p.z);
    }
    EXPECT_GT(top, 2.5f);
}

TEST_F(LocatorVolumeTest, CapsuleWeightCylinderAndBareLine)
{
    // Radius 1, length 2: 4/3 / (2 + 4/3) of the volume on the caps, and
    // half of the surface on the edge.
    zParticleAsset a = Asset(3);
    a.volume.line.radius = 1.0f;
    a.volume.line.length = 2.0f;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, nullptr));
    const u32 interior = CapWeight(l);
    EXPECT_NEAR(f64(interior) / 4294967296.0, 0.4, 1e-6);
    int caps = 0;
    for (const xVec3& p : Sample(l, 4000))
    {
        EXPECT_LE(p.x * p.x + p.y * p.y, 1.0001f);
        caps += (p.z < 0.0f || p.z > 2.0f) ? 1 : 0;
    }
    // A cap point lies on the half sphere beyond the body's end.
    EXPECT_NEAR(f32(caps) / 4000.0f, 0.4f, 0.03f);
    // The edge mode switched later keeps the weight made at activation.
    l.setEmitFromEdge(true);
    EXPECT_EQ(CapWeight(l), interior);
    for (const xVec3& p : Sample(l, 500))
    {
        const f32 along = std::min(std::max(p.z, 0.0f), 2.0f);
        const f32 d = std::sqrt(p.x * p.x + p.y * p.y + (p.z - along) * (p.z - along));
        EXPECT_NEAR(d, 1.0f, 1e-4); // on the surface
    }
    l.deactivate();
    a.volume_flags = zParticleAsset::VOLUME_EDGE;
    ASSERT_TRUE(l.activate(a, nullptr));
    EXPECT_NEAR(f64(CapWeight(l)) / 4294967296.0, 0.5, 1e-6);
    l.deactivate();

    // Cylindrical, edge: the mantle only.
    a.volume.line.flags = 1;
    ASSERT_TRUE(l.activate(a, nullptr));
    for (const xVec3& p : Sample(l, 300))
    {
        EXPECT_NEAR(p.x * p.x + p.y * p.y, 1.0f, 1e-4);
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(p.z, 2.0f);
    }
    l.deactivate();
    // Radius 0: the segment, whatever the flags.
    a.volume.line.radius = 0.0f;
    ASSERT_TRUE(l.activate(a, nullptr));
    for (const xVec3& p : Sample(l, 300))
    {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_LE(p.z, 2.0f);
    }
}

TEST_F(LocatorVolumeTest, SphereAndBoxInsideAndOnTheirEdges)
{
    zParticleAsset s = Asset(1, zParticleAsset::VOLUME_EDGE);
    s.volume.sphere.radius = 3.0f;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(s, nullptr));
    for (const xVec3& p : Sample(l, 300))
    {
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 3.0f, 1e-4);
    }
    l.setEmitFromEdge(false);
    for (const xVec3& p : Sample(l, 300))
    {
        EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 3.0001f);
    }
    l.deactivate();

    zParticleAsset b = Asset(5);
    b.location = xVec3{10, 0, 0};
    b.volume.box.dimensions = xVec3{4, 2, 6};
    ASSERT_TRUE(l.activate(b, nullptr));
    for (const xVec3& p : Sample(l, 500))
    {
        EXPECT_GE(p.x, 8.0f);
        EXPECT_LE(p.x, 12.0f);
        EXPECT_GE(p.y, -1.0f);
        EXPECT_LE(p.y, 1.0f);
        EXPECT_LE(std::fabs(p.z), 3.0f);
    }
    l.setEmitFromEdge(true);
    for (const xVec3& p : Sample(l, 100))
    {
        EXPECT_FLOAT_EQ(p.y, 1.0f); // the top face
    }
}

TEST_F(LocatorVolumeTest, ModelVerticesOverTheChainWithExclusionsAndTheLimit)
{
    xMat4x3 mats[1] = {Translation(100, 0, 0)};
    xModelInstance* first = Model(Atomic(3, 1), mats);
    xModelInstance* second = Model(Atomic(4, 1), mats);
    first->Next = second;
    xEnt* e = Ent(first);
    zParticleAsset a = Asset(4);
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, e));
    // Vertex i of a model at x = i, then 100 over by the model's matrix:
    // both instances' vertices are chosen.
    std::vector<int> seen(4, 0);
    for (const xVec3& p : Sample(l, 700))
    {
        const int i = int(std::lround(p.x - 100.0f));
        ASSERT_GE(i, 0);
        ASSERT_LT(i, 4);
        seen[std::size_t(i)]++;
    }
    EXPECT_GT(seen[3], 0); // only the second has a vertex 3
    for (int s : seen)
    {
        EXPECT_GT(s, 0);
    }
    l.deactivate();

    // Excluding the second leaves only vertices 0 to 2; excluding both fails.
    a.volume.model.exclude = 2;
    ASSERT_TRUE(l.activate(a, e));
    for (const xVec3& p : Sample(l, 200))
    {
        EXPECT_LT(p.x, 102.5f);
    }
    l.deactivate();
    a.volume.model.exclude = 3;
    EXPECT_FALSE(l.activate(a, e));
    EXPECT_FALSE(l.activate(Asset(4), nullptr)); // no entity

    // A chain of 12 lists 8.
    a.volume.model.exclude = 0;
    xModelInstance* prev = second;
    for (int i = 0; i < 10; i++)
    {
        xModelInstance* m = Model(Atomic(3, 1), mats);
        prev->Next = m;
        prev = m;
    }
    ASSERT_TRUE(l.activate(a, e));
    EXPECT_EQ(ModelsListed(l), 8);
    Sample(l, 200);
}

TEST_F(LocatorVolumeTest, PoppersAreSharedChosenBySizeAndReleased)
{
    xMat4x3 mats[1] = {Translation(0, 0, 0)};
    xEnt* big = Ent(Model(Atomic(3, 300), mats));
    xEnt* big2 = Ent(Model(Atomic(3, 300), mats));
    zParticleAsset a = Asset(4);
    a.volume.model.flags = 1; // surface
    zParticleLocator l1, l2, l3;
    l1.create();
    l2.create();
    l3.create();
    ASSERT_TRUE(l1.activate(a, big));
    EXPECT_EQ(PopperOf(l1), 2); // the first with 512 entries
    ASSERT_TRUE(l2.activate(a, big));
    EXPECT_EQ(PopperOf(l2), 2); // the same entity shares it
    ASSERT_TRUE(l3.activate(a, big2));
    EXPECT_EQ(PopperOf(l3), 3);
    EXPECT_EQ(PopperState(2), 2);
    l1.deactivate();
    EXPECT_EQ(PopperState(2), 0); // the first release frees it
    EXPECT_EQ(PopperEnt(2), big); // and it still remembers its entity
    l2.deactivate();
    l3.deactivate();

    // More triangles than any popper holds: no popper, the activation fails.
    xEnt* huge = Ent(Model(Atomic(3, 5000), mats));
    EXPECT_FALSE(l1.activate(a, huge));
    EXPECT_EQ(zParticleLocatorActiveCount(), 0);
}

TEST_F(LocatorVolumeTest, AModelThatOutgrewItsPopperIsNeverSampled)
{
    xMat4x3 mats[1] = {Translation(7, 8, 9)};
    xModelInstance* m = Model(Atomic(3, 100), mats);
    xEnt* e = Ent(m);
    zParticleAsset a = Asset(4);
    a.volume.model.flags = 1;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, e));
    EXPECT_EQ(PopperOf(l), 0);
    l.deactivate();
    // The model now has 300 triangles: its remembered popper (256 entries)
    // is found again but its table cannot be built. The activation
    // succeeds and every sample is the model's position.
    m->Data = Atomic(3, 300);
    ASSERT_TRUE(l.activate(a, e));
    EXPECT_EQ(PopperOf(l), 0);
    for (const xVec3& p : Sample(l, 50))
    {
        EXPECT_FLOAT_EQ(p.x, 7.0f);
        EXPECT_FLOAT_EQ(p.y, 8.0f);
        EXPECT_FLOAT_EQ(p.z, 9.0f);
    }
}

TEST_F(LocatorVolumeTest, EvenSamplingOverASkinnedQuad)
{
    // A 3 x 1 quad in the xz plane: two triangles of area 1 over x 0..2,
    // two of area 1/2 over x 2..3. Every vertex follows bone 0, which moves
    // it by (0, 5, 0); the root moves it by 10 on x. Points spread by area:
    // two thirds land on the left part.
    const std::vector<xVec3> pos = {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 1}, {0, 0, 1}, {2, 0, 1}};
    const std::vector<u16> index = {0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 3, 5};
    RpAtomic* quad = Atomic(6, 4, pos, index);
    RpGeometry* g = RpAtomicGetGeometry(quad);
    std::vector<RwMatrixWeights> w(6, RwMatrixWeights{1.0f, 0.0f, 0.0f, 0.0f});
    std::vector<RwUInt32> idx(6, 0);
    RwMatrix skinToBone;
    std::memset(&skinToBone, 0, sizeof(skinToBone));
    skinToBone.right = RwV3d{1, 0, 0};
    skinToBone.up = RwV3d{0, 1, 0};
    skinToBone.at = RwV3d{0, 0, 1};
    RpSkinGeometrySetSkin(g, RpSkinCreate(6, 1, w.data(), idx.data(), &skinToBone));
    xMat4x3 mats[2] = {Translation(10, 0, 0), Translation(0, 5, 0)};
    xEnt* e = Ent(Model(quad, mats, 1));
    zParticleAsset a = Asset(4);
    a.volume.model.flags = 1;
    zParticleLocator l;
    l.create();
    ASSERT_TRUE(l.activate(a, e));
    EXPECT_FLOAT_EQ(l.get_area(), 3.0f); // the table's total
    int left = 0, near = 0;
    const int n = 8000;
    for (const xVec3& p : Sample(l, n))
    {
        ASSERT_NEAR(p.y, 5.0f, 1e-4);
        ASSERT_GE(p.x, 10.0f - 1e-4);
        ASSERT_LE(p.x, 13.0f + 1e-4);
        ASSERT_GE(p.z, -1e-4);
        ASSERT_LE(p.z, 1.0f + 1e-4);
        left += p.x < 12.0f ? 1 : 0;
        near += p.z < 0.5f ? 1 : 0;
    }
    EXPECT_NEAR(f32(left) / n, 2.0f / 3.0f, 0.03f);
    EXPECT_NEAR(f32(near) / n, 0.5f, 0.03f);
}
} // namespace
