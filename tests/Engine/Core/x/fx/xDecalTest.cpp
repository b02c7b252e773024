// Decals: the table and owner groups, ageing and curves, the sorted and
// batched drawing, the clipping of world and model triangles, skinned
// pieces and the scene exclusion list.

#include "RpClump.h"
#include "RpGeometry.h"
#include "RpSkin.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "VIRenderModes.h"
#include "WorldCollFixture.h"
#include "iMemMgr.h"
#include "iModel.h"
#include "xDecal.h"
#include "xDecalClip.h"
#include "xDecalEmitter.h"
#include "xPTankPool.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgrUsageTracker.h"
#include "xResponseCurve.h"
#include "zBase.h"
#include "zPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace xDecal;

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Looks straight down from `pos`.
xMat4x3 Down(const xVec3& pos)
{
    // The at axis is the direction of projection, so the depth of a decal's box runs down the
    // world's y, its x along world x and its y along world z. From (0, 1, 0) with a max_dist of 4
    // the box covers heights 1 down to -3, which takes in a floor at 0.
    xMat4x3 m{};
    m.right = V(1, 0, 0);
    m.up = V(0, 0, 1);
    m.at = V(0, -1, 0);
    m.pos = pos;
    return m;
}

// Gives each test a heap, a started engine, a camera in an open update, an entered decal scene and
// a ready emit context. A test lays collision or builds a model, alters ec, emits, and then reads
// the decal table back. The helpers that create decals copy ec first, so a change to their
// texture, owner or blend mode does not reach later decals, while ThreeTriangles does change ec
// itself.
class DecalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the engine allocates through the iMemMgr functions, so memory comes
        // first, and RenderWare wants init, open and start in that sequence before a camera, frame
        // or raster can be created.
        StartSceneCollision(std::size_t(48) << 20);
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        xFXHighDynamicRangeInit();
        mode = GXNtsc480IntDf;
        // config points at mode, and the engine is opened with a pointer to config, so both are
        // members of the fixture and live as long as the engine is used.
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f{iMemMgrMalloc, iMemMgrFree, iMemMgrRealloc, iMemMgrCalloc};
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        raster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        zraster = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, zraster);
        // The window has the 4:3 shape of the raster. It gives half extents at distance 1, so from
        // height 10 the camera sees the floor from x -5 to 5 and from z -3.75 to 3.75.
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        // The camera at (0, 10, 0) looking down.
        RwMatrix* m = RwFrameGetMatrix(frame);
        m->right = RwV3d{1, 0, 0};
        m->up = RwV3d{0, 0, 1};
        m->at = RwV3d{0, -1, 0};
        m->pos = RwV3d{0, 10, 0};
        // The matrix was written directly, which RenderWare does not notice by itself; this marks
        // the frame as changed so that the camera picks up its new place.
        RwFrameUpdateObjects(frame);
        // The update stays open for the whole test, because drawing needs a current camera.
        // TearDown ends it before the camera is destroyed.
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        for (RwTexture*& t : textures)
        {
            // The texture takes over the raster, so TearDown destroys the texture and not the
            // raster as well.
            t = RwTextureCreate(RwRasterCreate(2, 2, 32, 0x504));
        }
        scene_enter();
        // These defaults carry the numbers the tests count with: a life of 2 seconds, a depth of
        // 4, a 2 x 2 box and the whole texture from (0, 0) to (1, 1).
        ec = emit_context{};
        ec.life = 2.0f;
        ec.max_dist = 4.0f;
        ec.size = xVec2{2.0f, 2.0f};
        ec.texture = textures[0];
        ec.uv[0] = xVec2{0, 0};
        ec.uv[1] = xVec2{1, 1};
    }
    void TearDown() override
    {
        // Leaving the scene comes first, while the engine still runs: atomic decals hold
        // RenderWare objects that have to go before the atomic count below is checked.
        scene_exit();
        world.Reset();
        for (RpAtomic* a : atomics)
        {
            // Destroying an atomic leaves its frame alive, so the frame is fetched first,
            // detached, and destroyed after the atomic.
            RwFrame* f = RpAtomicGetFrame(a);
            RpAtomicSetFrame(a, nullptr);
            RpAtomicDestroy(a);
            RwFrameDestroy(f);
        }
        // The test's own atomics are gone by now, so anything still counted would be a decal's
        // atomic that was not released.
        EXPECT_EQ(PlatformTest_RwObjectCount(rwKITATOMIC), 0u);
        for (RwTexture* t : textures)
        {
            RwTextureDestroy(t);
        }
        RwCameraEndUpdate(camera);
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(zraster);
        PlatformTest_RwReset();
        xMemExit();
    }

    // A floor of `half` around the origin at height y, every triangle one
    // that takes decals.
    void Floor(f32 y = 0.0f, f32 half = 5.0f)
    {
        std::vector<TreeDesc::Tri> tris = Quad(V(0, y, 0), V(0, 1, 0), half);
        for (auto& t : tris)
        {
            t.flags |= XCLUMPCOLL_TRI_OBJECTS;
        }
        TreeDesc d;
        d.AddLeaf(tris);
        // The section world is built on the tree, so the old one is dropped before its tree is
        // replaced. Calling Floor twice in a test is therefore allowed, and the second floor takes
        // the place of the first.
        world.world.reset();
        world.built = std::make_unique<BuiltTree>(d);
        world.world = std::make_unique<OneSectionWorld>(world.built->tree);
    }

    // Three triangles along x (at x 0, 10, 20) that a 30 x 2 box looking
    // down from (10, 1, 0) cuts into 18 vertices.
    void ThreeTriangles()
    {
        std::vector<TreeDesc::Tri> tris;
        for (s32 i = 0; i < 3; i++)
        {
            // For i = 0 the corners in x and z are (-0.5, -0.5), (-0.5, 1.5) and (1.5, -0.5). The
            // box reaches z 1, so it cuts off the corner at 1.5 and leaves a quadrilateral, which
            // is two triangles or 6 vertices.
            const f32 x = f32(i) * 10.0f;
            TreeDesc::Tri t{{Rw(x - 0.5f, 0, -0.5f), Rw(x - 0.5f, 0, 1.5f), Rw(x + 1.5f, 0, -0.5f)}};
            t.flags |= XCLUMPCOLL_TRI_OBJECTS;
            tris.push_back(t);
        }
        TreeDesc d;
        d.AddLeaf(tris);
        world.world.reset();
        world.built = std::make_unique<BuiltTree>(d);
        world.world = std::make_unique<OneSectionWorld>(world.built->tree);
        // The wide box is part of the setup: centred on x 10 it spans -5 to 25 and so reaches all
        // three triangles. The size stays in ec for whatever the test emits next.
        ec.size = xVec2{30.0f, 2.0f};
    }

    // A card decal (no geometry) made straight through the table.
    decal_instance* Card(u32 owner = 0, RwTexture* tex = nullptr)
    {
        emit_context c = ec;
        c.owner = owner;
        c.texture = tex ? tex : textures[0];
        // Owner 0 means no group. For any other owner the lookup gives null until that owner has a
        // decal, so the first card passes null and create_decal opens the group from c.owner.
        return create_decal(c, nullptr, owner ? find_owner_group(owner) : nullptr);
    }

    // An immediate decal of `verts` vertices and `indices` indices.
    decal_instance* Immediate(RwTexture* tex, s32 verts, s32 indices, u32 blend = BLEND_MODE_AVERAGE)
    {
        emit_context c = ec;
        c.texture = tex;
        c.blend_mode = blend;
        decal_instance* d = create_decal(c, nullptr, nullptr);
        immediate_mode_data* im = alloc_immediate_data();
        // With the table full this returns null; with only the immediate pool empty it returns a
        // decal that has no vertex data. A caller that goes on to read data has to stay within the
        // pool.
        if (d == nullptr || im == nullptr)
        {
            return d;
        }
        im->vert_size = verts;
        im->index_size = indices;
        for (s32 i = 0; i < verts; i++)
        {
            // The vertices fill rows of four, 0.1 apart: vertex 5 lies at (0.1, 0, 0.1). Their
            // places matter little, since the tests look at counts, order and state.
            im->vert[i] = V(f32(i % 4) * 0.1f, 0.0f, f32(i / 4) * 0.1f);
            im->uv[i] = xVec2{0, 0};
        }
        for (s32 i = 0; i < indices; i++)
        {
            // Wrapping keeps every index below the vertex count even when there are more indices
            // than vertices: 36 indices over 12 vertices run through them three times.
            im->index[i] = u16(i % verts);
        }
        d->type = DECAL_TYPE_IMMEDIATE;
        d->data = im;
        return d;
    }

    // A grid of n x n quads over [-h, h]^2 in the plane y = 0, facing up;
    // skinned to two bones split at x = 0 (bone indices as given) when asked.
    RpAtomic* Grid(s32 n, f32 h, bool skinned = false, u32 highBone = 1, u32 numBones = 2)
    {
        // Four quads a side make 5 x 5 = 25 vertices and 2 x 4 x 4 = 32 triangles.
        const s32 nv = (n + 1) * (n + 1);
        RpGeometry* g = RpGeometryCreate(nv, 2 * n * n, rpGEOMETRYPOSITIONS | rpGEOMETRYTEXTURED);
        EXPECT_NE(g, nullptr);
        RpGeometryLock(g, rpGEOMETRYLOCKALL);
        std::vector<RwMatrixWeights> w(static_cast<size_t>(nv));
        std::vector<RwUInt32> ix(static_cast<size_t>(nv));
        for (s32 z = 0; z <= n; z++)
        {
            for (s32 x = 0; x <= n; x++)
            {
                const s32 i = z * (n + 1) + x;
                const f32 px = -h + 2 * h * f32(x) / f32(n), pz = -h + 2 * h * f32(z) / f32(n);
                g->morphTarget->verts[i] = RwV3d{px, 0.0f, pz};
                g->texCoords[0][i] = RwTexCoords{0, 0};
                w[size_t(i)] = RwMatrixWeights{1, 0, 0, 0};
                // The test is strict, so the column at x = 0 belongs to highBone. With n = 4 and h
                // = 2 the columns are at -2, -1, 0, 1 and 2, and the quads between -1 and 0 are
                // the ones that join both bones.
                ix[size_t(i)] = px < 0.0f ? 0u : highBone;
            }
        }
        s32 t = 0;
        for (s32 z = 0; z < n; z++)
        {
            for (s32 x = 0; x < n; x++)
            {
                // a is the corner with the lowest x and z, b its neighbour along x, c its
                // neighbour along z and d the one opposite.
                const u16 a = u16(z * (n + 1) + x), b = u16(a + 1), c = u16(a + n + 1), d = u16(c + 1);
                // Counter-clockwise seen from above: facing +y.
                g->triangles[t++] = RpTriangle{{a, c, b}, 0};
                g->triangles[t++] = RpTriangle{{b, c, d}, 0};
            }
        }
        // Unlocking builds the meshes from the triangles just written, so it has to follow the
        // last write to the geometry.
        RpGeometryUnlock(g);
        if (skinned)
        {
            std::vector<RwMatrix> s2b(numBones);
            for (RwMatrix& m : s2b)
            {
                // Identity matrices from skin to bone make the rest pose coincide with identity
                // bones, so a bone's matrix alone says how far its vertices move.
                m = RwMatrix{};
                m.right = RwV3d{1, 0, 0};
                m.up = RwV3d{0, 1, 0};
                m.at = RwV3d{0, 0, 1};
            }
            RpSkinGeometrySetSkin(g, RpSkinCreate(u32(nv), numBones, w.data(), ix.data(), s2b.data()));
        }
        RpAtomic* a = RpAtomicCreate();
        RpAtomicSetGeometry(a, g, 0);
        // The atomic holds its own reference to the geometry. This gives up the creator's, so the
        // geometry goes when the atomic does.
        RpGeometryDestroy(g);
        RwFrame* f = RwFrameCreate();
        RpAtomicSetFrame(a, f);
        atomics.push_back(a);
        return a;
    }

    QuadWorld world;
    emit_context ec{};
    std::vector<RpAtomic*> atomics;
    RwTexture* textures[3] = {};
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zraster = nullptr;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

// ---- instances and owner groups --------------------------------------------

TEST_F(DecalTest, TableHolds128AndRefusesThe129th)
{
    for (s32 i = 0; i < MAX_DECALS; i++)
    {
        ASSERT_NE(Card(), nullptr);
    }
    EXPECT_EQ(decals_used(), 128);
    EXPECT_EQ(Card(), nullptr);
    Floor();
    // The emitting path has to meet the full table too. The floor gives this decal something to
    // hit, so an unchanged count shows a refusal and not a miss.
    emit_env(ec, Down(V(0, 1, 0)));
    EXPECT_EQ(decals_used(), 128);
    reset();
    EXPECT_EQ(decals_used(), 0);
    // A full pool shows that neither the refused emit nor the reset left an immediate block taken.
    EXPECT_EQ(immediate_free_count(), MAX_IMMEDIATE);
}

TEST_F(DecalTest, GroupCapPushesOutTheOldestWhichAgesFaster)
{
    ec.max_owned = 3;
    ec.accel_aging = 4.0f;
    ec.flags = FLAG_HOLD | FLAG_PAUSE;
    ec.pause_time = 1.0f;
    for (s32 i = 0; i < 4; i++)
    {
        ASSERT_NE(Card(77), nullptr);
    }
    owner_group_type* g = find_owner_group(77);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->size, 3);
    // The fourth card pushes the first out of its group but not out of the table: it keeps slot 0
    // until it has aged to its end.
    const decal_instance& first = *get_decal(0);
    EXPECT_EQ(first.owner_group, nullptr);
    // Either flag would keep the decal from ageing, so both are cleared when it is pushed out;
    // otherwise the faster rate would have no effect and the slot would stay taken.
    EXPECT_EQ(first.ec.flags & (FLAG_HOLD | FLAG_PAUSE), 0u);
    EXPECT_FLOAT_EQ(first.age_rate, 4.0f);
    update(0.25f);
    // 0.25 s at a rate of 4 is an age of 1.0.
    EXPECT_FLOAT_EQ(get_decal(0)->age, 1.0f);
    EXPECT_FLOAT_EQ(get_decal(1)->age, 0.0f); // still held
    update(0.3f);                             // 2.2 > life 2: gone
    EXPECT_EQ(decals_used(), 3);
}

TEST_F(DecalTest, HardCapRefusesAndPauseStopsAgeing)
{
    ec.hard_max_owned = 2;
    Floor();
    ec.owner = 5;
    // All three boxes lie wholly on the floor, the last from x 1 to 3, so the third is refused
    // because its owner already has two and for no other reason.
    emit_env(ec, Down(V(0, 1, 0)));
    emit_env(ec, Down(V(1, 1, 0)));
    emit_env(ec, Down(V(2, 1, 0)));
    EXPECT_EQ(decals_used(), 2);

    reset();
    ec = emit_context{ec};
    ec.owner = 0;
    ec.hard_max_owned = 0;
    ec.flags = FLAG_PAUSE;
    ec.pause_time = 0.5f;
    Card();
    update(0.4f);
    update(0.4f);
    // The second update would carry the age to 0.8; it is cut at the pause time, so a long step
    // cannot jump over the pause.
    EXPECT_FLOAT_EQ(get_decal(0)->age, 0.5f);
    // 5 seconds is well past the life of 2, yet a paused decal stays.
    update(5.0f);
    EXPECT_EQ(decals_used(), 1);
}

TEST_F(DecalTest, LoopingDecalDiesOnlyByItsOwner)
{
    ec.flags = FLAG_LOOP;
    ec.life = 1.0f;
    Card(9);
    Card(10);
    // Ten steps of 0.35 make 3.5 s, more than three lives of 1 s, so the age must have wrapped for
    // both decals to remain below 1.
    for (s32 i = 0; i < 10; i++)
    {
        update(0.35f);
    }
    EXPECT_EQ(decals_used(), 2);
    EXPECT_LT(get_decal(0)->age, 1.0f);
    remove(9);
    ASSERT_EQ(decals_used(), 1);
    // The second card now answers at index 0, since removal closes the gap in the table.
    EXPECT_EQ(get_decal(0)->ec.owner, 10u);
    EXPECT_EQ(find_owner_group(9), nullptr);
}

TEST_F(DecalTest, FreeAndSwapKeepsTheGroupPointingAtTheMovedDecal)
{
    Card(1);
    Card(2);
    Card(2);
    decal_instance* third = get_decal(2);
    // The order number identifies the decal itself. The pointer names only a slot, and the coming
    // move puts this decal into another one.
    const u32 order = third->order;
    // destroy_decal has to see the old occupant, because free_decal then fills slot 0 with the
    // last decal of the table, here the one from slot 2.
    destroy_decal(*get_decal(0));
    free_decal(*get_decal(0));
    ASSERT_EQ(decals_used(), 2);
    EXPECT_EQ(get_decal(0)->order, order);
    owner_group_type* g = find_owner_group(2);
    ASSERT_NE(g, nullptr);
    // The group's links must be mended as the decal moves. The list runs from oldest to newest, so
    // the unmoved card in slot 1 is the head and the moved one, now in slot 0, is the tail.
    EXPECT_EQ(g->tail, get_decal(0));
    EXPECT_EQ(g->head, get_decal(1));
    EXPECT_EQ(g->head->group_next, get_decal(0));
    EXPECT_EQ(find_owner_group(1), nullptr);
}

TEST_F(DecalTest, CurvesColourScaleAndHide)
{
    // Six values: red, green, blue, alpha, scale x, scale y.
    const f32 nodes[] = {0, 1, 0.5f, 0, 1, 2, 4, 1, 1, 0.5f, 0, 0, 2, 4};
    xResponseCurve curve{};
    // Each node is a time followed by the six values, so two nodes take 14 floats. Only the alpha
    // differs between them, falling from 1 to 0 over the decal's life.
    curve.reset(6, nodes, 2);
    ec.curve = &curve;
    ec.flags = FLAG_CURVE_COLOR | FLAG_CURVE_SCALE;
    decal_instance* d = Card();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->ec.flags & FLAG_HAS_CURVE);
    EXPECT_EQ(d->color[0], 255);
    EXPECT_EQ(d->color[1], 128);
    // A larger decal shows the texture over a larger area, so the matrix holds the inverse scale:
    // 1/2 and 1/4. The offset keeps the centre in place, (1 - 1/scale) / 2, which gives 0.25 for x
    // and 0.375 for y.
    EXPECT_FLOAT_EQ(d->uvmat.right.x, 0.5f);
    EXPECT_FLOAT_EQ(d->uvmat.up.y, 0.25f);
    EXPECT_FLOAT_EQ(d->uvmat.pos.x, 0.25f);
    EXPECT_FLOAT_EQ(d->uvmat.pos.y, 0.375f);
    update(1.0f); // half the life: alpha 0.5
    EXPECT_EQ(d->color[3], 128);
    EXPECT_FALSE(d->ec.flags & FLAG_HIDDEN);

    // A curve of fewer than six values is not read.
    reset();
    xResponseCurve shortCurve{};
    shortCurve.reset(5, nodes, 2);
    ec.curve = &shortCurve;
    decal_instance* s = Card();
    ASSERT_NE(s, nullptr);
    // The flags in ec still ask for curve colour and scale; creation drops the curve itself, so
    // the colour below stays at full alpha as the decal ages.
    EXPECT_FALSE(s->ec.flags & FLAG_HAS_CURVE);
    EXPECT_EQ(s->ec.curve, nullptr);
    update(0.5f);
    EXPECT_EQ(s->color[3], 255);
}

TEST_F(DecalTest, BrightDecalsKeepTheGlowAlphaAndZeroScaleHides)
{
    const f32 nodes[] = {0, 1, 1, 1, 0.01f, 1, 1, 1, 1, 1, 1, 0, 0, 1};
    xResponseCurve curve{};
    curve.reset(6, nodes, 2);
    ec.curve = &curve;
    ec.flags = FLAG_CURVE_COLOR | FLAG_CURVE_SCALE;
    ec.blend_mode = BLEND_MODE_BRIGHT;
    // The background is set before the card is made, because the colour is worked out at creation
    // and its alpha is checked before any update.
    xFXHighDynamicRangeSetBackgroundDefault(80, 0, true);
    decal_instance* d = Card();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->blend_src, rwBLENDONE);
    EXPECT_EQ(d->blend_dst, rwBLENDONE);
    // The curve's alpha starts at 0.01, only about 3 of 255, so the value here comes from the glow
    // and not from the curve.
    EXPECT_EQ(d->color[3], xFXHighDynamicRangeGetBackgroundGlow());
    // 1.99 of 2 seconds is 0.995 of the life, where scale x has fallen from 1 to 0.005. The
    // inverse scale would grow without limit towards 0, so the decal is hidden instead.
    update(1.99f); // scale x near 0
    EXPECT_TRUE(d->ec.flags & FLAG_HIDDEN);
}

TEST_F(DecalTest, ZeroLifeSizeOrDepthMakesNothing)
{
    Floor();
    // The answer is the total in the table and not the number made by this call, so a refusal
    // repeats the last total and the two emits that work give 1 and then 2.
    const auto tryEmit = [&](emit_context c) {
        emit_env(c, Down(V(0, 1, 0)));
        return decals_used();
    };
    emit_context c = ec;
    c.life = 0.0f;
    EXPECT_EQ(tryEmit(c), 0);
    c = ec;
    c.size = xVec2{0.0f, 2.0f};
    EXPECT_EQ(tryEmit(c), 0);
    c = ec;
    c.max_dist = 0.0f;
    EXPECT_EQ(tryEmit(c), 0);
    EXPECT_EQ(tryEmit(ec), 1);
    // No texture is no reason to refuse: the decal is drawn plain.
    c = ec;
    c.texture = nullptr;
    EXPECT_EQ(tryEmit(c), 2);
    render_all();
}

TEST_F(DecalTest, BeltDecalsFadeAsTheyNearTheEndAndDiePastIt)
{
    // A belt model spanning x -2 to 2, moving 1 a second along +x.
    RpAtomic* a = Grid(2, 2.0f);
    xMat4x3 mat = Down(V(0, 0, 0));
    xModelInstance inst{};
    inst.Data = a;
    inst.Mat = &mat;
    xPlatformAsset asset{};
    asset.type = ePlatformTypeConvBelt;
    asset.cb.speed = 1.0f;
    static zPlatform belt{};
    belt.baseType = eBaseTypePlatform;
    belt.subType = ePlatformTypeConvBelt;
    belt.plat_asset = &asset;
    belt.model = &inst;
    const auto onBelt = [&](f32 xMax) {
        // x_min and x_max are the decal's extent along the belt. The belt ends at x 2, so an x_max
        // of 1 leaves one second at speed 1.
        decal_instance* d = Immediate(textures[0], 3, 3);
        static_cast<immediate_mode_data*>(d->data)->x_max = xMax;
        static_cast<immediate_mode_data*>(d->data)->x_min = xMax - 0.5f;
        d->driver_ent = &belt;
        d->driver = &mat;
        return d;
    };
    ec.life = 2.0f;
    ec.flags = FLAG_HOLD; // leaving the belt clears it
    onBelt(1.0f);         // one second from the end
    update(0.4f);         // 0.6 s to go: not yet
    EXPECT_FALSE(get_decal(0)->ec.flags & FLAG_LEAVING_BELT);
    EXPECT_FLOAT_EQ(get_decal(0)->conv_translation, 0.4f);
    update(0.2f); // 0.4 s to go: within conv_fade_time
    const decal_instance& d = *get_decal(0);
    EXPECT_TRUE(d.ec.flags & FLAG_LEAVING_BELT);
    EXPECT_FALSE(d.ec.flags & FLAG_HOLD);
    EXPECT_NEAR(d.age_rate, 2.0f / 0.4f, 1e-4f); // the life left (held so far: all of it) over 0.4 s
    EXPECT_NEAR(d.age, 1.0f, 1e-4f);             // and this update already aged it at that rate
    // At a rate of 5 this adds 0.95 and brings the age to 1.95, just short of the life of 2. The
    // next 0.02 s adds 0.1 and takes it past the end.
    update(0.19f);
    EXPECT_EQ(decals_used(), 1);
    update(0.02f); // faded out
    EXPECT_EQ(decals_used(), 0);

    onBelt(2.5f); // already past the end: dies at once, held or not
    update(0.01f);
    EXPECT_EQ(decals_used(), 0);
    // belt is static and outlives inst, so its pointer to the local instance is cleared before the
    // test returns.
    belt.model = nullptr;
}

// ---- drawing ------------------------------------------------------------------

TEST_F(DecalTest, SortPutsAtomicsFirstThenTextureBlendAndAge)
{
    ThreeTriangles();
    // The atomic gets the texture with the highest index, so its place at the front of the list
    // cannot come from the order of textures.
    ec.texture = textures[2];
    emit_env(ec, Down(V(10, 1, 0)));
    ASSERT_EQ(decals_used(), 1);
    ASSERT_EQ(get_decal(0)->type, DECAL_TYPE_ATOMIC);
    Immediate(textures[1], 3, 3);
    Immediate(textures[0], 3, 3, BLEND_MODE_ADDITIVE);
    Immediate(textures[0], 3, 3);
    Immediate(textures[1], 3, 3);
    render_all();
    ASSERT_EQ(render_list_size(), 5);
    EXPECT_EQ(render_list_at(0)->type, DECAL_TYPE_ATOMIC);
    EXPECT_EQ(render_list_at(1)->texture, textures[0]);
    EXPECT_EQ(render_list_at(1)->blend_dst, rwBLENDONE); // the pair (5, 2) before (5, 6)
    EXPECT_EQ(render_list_at(2)->blend_dst, rwBLENDINVSRCALPHA);
    EXPECT_EQ(render_list_at(3)->texture, textures[1]);
    // Within the same texture and blend the older decal is drawn first, so newer ones lie over it.
    EXPECT_LT(render_list_at(3)->order, render_list_at(4)->order);
    // One batch per run of texture and blend.
    EXPECT_EQ(last_batch_count(), 3);
}

TEST_F(DecalTest, BatchesSplitAt480VerticesOr960Indices)
{
    struct Case
    {
        s32 decals, verts, indices, batches;
    };
    // 30 x 16 = 480 vertices just fit and 31 make 496. With 12 vertices and 36 indices the index
    // limit acts first: 26 decals have 936 indices, 27 have 972, while their 324 vertices would
    // still fit.
    const Case cases[] = {{30, 16, 16, 1}, {31, 16, 16, 2}, {26, 12, 36, 1}, {27, 12, 36, 2}};
    for (const Case& c : cases)
    {
        reset();
        for (s32 i = 0; i < c.decals; i++)
        {
            ASSERT_NE(Immediate(textures[0], c.verts, c.indices), nullptr);
        }
        render_all();
        EXPECT_EQ(last_batch_count(), c.batches) << c.decals << " decals of " << c.verts << "/" << c.indices;
    }
}

// ---- clipping -------------------------------------------------------------------

TEST_F(DecalTest, TrianglesAreCutToTheBox)
{
    clip::box_space box;
    ASSERT_TRUE(clip::MakeBox(box, ec, Down(V(0, 0, 0)))); // box x, y in [-1, 1], z in [0, 4]
    struct Case
    {
        const char* what;
        xVec3 a, b, c;
        s32 minPoly, maxPoly;
    };
    // Box space: the triangles lie in the plane z = 1.
    const Case cases[] = {
        {"inside", V(-0.5f, -0.5f, 1), V(0.5f, -0.5f, 1), V(0, 0.5f, 1), 3, 3},
        {"one side", V(-0.5f, -0.5f, 1), V(1.5f, -0.5f, 1), V(0, 0.5f, 1), 3, 4},
        {"two sides", V(-0.5f, -0.5f, 1), V(1.5f, -0.5f, 1), V(-0.5f, 1.5f, 1), 3, 5},
    };
    for (const Case& k : cases)
    {
        const xVec3 tri[3] = {k.a, k.b, k.c};
        const u8 codes[3] = {clip::Outcode(box, k.a), clip::Outcode(box, k.b), clip::Outcode(box, k.c)};
        xVec3 out[64];
        xVec2 uv[64];
        const s32 n = clip::clip_decal(clip::clip_decal_params{&box, tri, codes, 3, out, uv, 64});
        ASSERT_EQ(n % 3, 0) << k.what;
        // The result is a list of triangles, and a convex polygon of k corners splits into k - 2
        // of them. So 6 vertices are 2 triangles, from a polygon of 4 corners.
        const s32 poly = n / 3 + 2;
        EXPECT_GE(poly, k.minPoly) << k.what;
        EXPECT_LE(poly, k.maxPoly) << k.what;
        for (s32 i = 0; i < n; i++)
        {
            // A vertex on a face of the box counts as inside, since cut vertices lie exactly
            // there.
            EXPECT_EQ(clip::Outcode(box, out[i]), 0) << k.what;
            // u = uv0 + (uv1 - uv0) (hx - x) / size
            EXPECT_NEAR(uv[i].x, (1.0f - out[i].x) / 2.0f, 1e-5f) << k.what;
            // The coordinates fall as box x and y rise: 1 at -1, 0.5 in the middle and 0 at 1.
            EXPECT_NEAR(uv[i].y, (1.0f - out[i].y) / 2.0f, 1e-5f) << k.what;
        }
    }
    // All three corners lie beyond both upper sides. A bit left after combining their codes with
    // AND means one plane has the whole triangle outside, so it can be dropped without cutting.
    const xVec3 outside[3] = {V(2, 2, 1), V(3, 2, 1), V(2, 3, 1)};
    EXPECT_EQ(clip::Outcode(box, outside[0]) & clip::Outcode(box, outside[1]) & clip::Outcode(box, outside[2]),
              clip::CLIP_XUPPER | clip::CLIP_YUPPER);
}

TEST_F(DecalTest, FacingFilterKeepsWallsWithinTheThreshold)
{
    // A triangle whose normal makes the given cosine with the projector.
    const auto tilted = [](f32 cosine) {
        const f32 s = std::sqrt(1.0f - cosine * cosine);
        // Normal n = (s, 0, -cos): faces back towards the projector.
        const xVec3 a = V(0, 0, 1), b = V(0, 1, 1);
        // From a, the edges are (0, 1, 0) and (cos, 0, s). Their cross product is (s, 0, -cos),
        // already of length 1, so the cosine with the projector's direction is exactly the one
        // asked for.
        const xVec3 c = V(cosine, 0, 1 + s);
        return std::vector<xVec3>{a, b, c};
    };
    const auto n0 = tilted(0.5f);
    EXPECT_FALSE(clip::facing_away(n0[0], n0[1], n0[2]));
    // The limit lies between the two cosines: a surface tilted by 60 degrees still takes a decal,
    // one at about 80 degrees does not.
    const auto n1 = tilted(0.17f);
    EXPECT_TRUE(clip::facing_away(n1[0], n1[1], n1[2]));
    // Degenerate triangles never count as facing away.
    EXPECT_FALSE(clip::facing_away(V(0, 0, 1), V(0, 0, 1), V(1, 1, 1)));
}

TEST_F(DecalTest, SmallEnvironmentPiecesAreImmediateLargerOnesAtomics)
{
    Floor();
    // Fully inside one quad's two triangles: 2 x 2 box over the floor cut to
    // 2 triangles, each a polygon of up to 4 vertices -> 12 vertices.
    ec.size = xVec2{2.0f, 2.0f};
    emit_env(ec, Down(V(0.3f, 1, 0.2f)));
    ASSERT_EQ(decals_used(), 1);
    EXPECT_EQ(clip::last_env_vertex_count, 12);
    EXPECT_EQ(get_decal(0)->type, DECAL_TYPE_IMMEDIATE);
    const immediate_mode_data* im = static_cast<const immediate_mode_data*>(get_decal(0)->data);
    for (s32 i = 0; i < im->vert_size; i++)
    {
        EXPECT_NEAR(im->vert[i].y, 0.0f, 1e-5f);
        EXPECT_LE(std::fabs(im->vert[i].x - 0.3f), 1.0f + 1e-4f);
    }
    // Centred on the diagonal so that both triangles lose two corners.
    reset();
    ec.size = xVec2{3.0f, 3.0f};
    emit_env(ec, Down(V(1.0f, 1, 2.5f)));
    ASSERT_EQ(decals_used(), 1);
    // The count depends on how the diagonal of the floor crosses the box, so the type is checked
    // only when the cut is too large for an immediate decal.
    if (clip::last_env_vertex_count > MAX_IMMEDIATE_VERTS)
    {
        EXPECT_EQ(get_decal(0)->type, DECAL_TYPE_ATOMIC);
    }
    // The floor out of the box's reach takes nothing.
    reset();
    // From height 9 a depth of 4 ends at height 5, well above the floor at 0.
    emit_env(ec, Down(V(0, 9, 0)));
    EXPECT_EQ(decals_used(), 0);
}

TEST_F(DecalTest, EighteenVertexEnvironmentDecalIsAnAtomicUnderTheDecalTag)
{
    // Three triangles, each cut to a quadrilateral: 3 x 2 x 3 = 18.
    ThreeTriangles();
#ifdef X_DEBUG
    // The usage is compared with this starting value, so the test does not depend on what the tag
    // held before. The reset below has to bring it back to exactly the same number.
    const u32 before = xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc);
#endif
    emit_env(ec, Down(V(10, 1, 0)));
    ASSERT_EQ(decals_used(), 1);
    EXPECT_EQ(clip::last_env_vertex_count, 18);
    EXPECT_EQ(get_decal(0)->type, DECAL_TYPE_ATOMIC);
#ifdef X_DEBUG
    EXPECT_GT(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc), before);
    reset();
    EXPECT_EQ(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc), before);
#endif
}

TEST_F(DecalTest, ModelsOfMoreThan5120VerticesTakeNothing)
{
    RpAtomic* big = Grid(77, 5.0f); // 78 x 78 = 6084 vertices
    ASSERT_GT(RpGeometryGetNumVertices(big->geometry), MAX_EMIT_VERTS);
    xMat4x3 mat = Down(V(0, 0, 0));
    // The model is placed with plain world axes; only the position from Down is kept, so the grid
    // lies flat in the plane y = 0.
    mat.right = V(1, 0, 0);
    mat.up = V(0, 1, 0);
    mat.at = V(0, 0, 1);
    emit(ec, Down(V(0, 1, 0)), big, &mat, false, nullptr);
    EXPECT_EQ(decals_used(), 0);
    // This grid has 25 vertices and the same extent and matrix as the first, so the vertex count
    // is what made the other refuse.
    RpAtomic* small = Grid(4, 5.0f);
    emit(ec, Down(V(0.2f, 1, 0.1f)), small, &mat, false, nullptr);
    ASSERT_EQ(decals_used(), 1);
    EXPECT_EQ(get_decal(0)->driver, nullptr); // stays where it was cut
}

TEST_F(DecalTest, SkinnedDecalFollowsItsBoneWithBlendedWeights)
{
    RpAtomic* a = Grid(4, 2.0f, true);
    // Root then two bones.
    xMat4x3 mats[3];
    for (xMat4x3& m : mats)
    {
        m = xMat4x3{};
        m.right = V(1, 0, 0);
        m.up = V(0, 1, 0);
        m.at = V(0, 0, 1);
    }
    ec.size = xVec2{1.5f, 1.5f};
    // The box spans x from -0.65 to 0.85. Its cut at -0.65 falls between the bone 0 column at -1
    // and the bone 1 column at 0, so those new vertices get 0.65 of bone 0 and 0.35 of bone 1.
    emit(ec, Down(V(0.1f, 1, 0.05f)), a, mats, false, nullptr);
    ASSERT_EQ(decals_used(), 1);
    const decal_instance& d = *get_decal(0);
    ASSERT_EQ(d.type, DECAL_TYPE_ATOMIC);
    EXPECT_EQ(d.driver, &mats[0]);
    RpAtomic* da = static_cast<RpAtomic*>(d.data);
    const RpSkin* skin = RpSkinGeometryGetSkin(da->geometry);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->numBones, 2u);
    bool straddles = false;
    for (u32 i = 0; i < skin->numVertices; i++)
    {
        const RwMatrixWeights& w = skin->vertexBoneWeights[i];
        EXPECT_NEAR(w.w0 + w.w1 + w.w2 + w.w3, 1.0f, 1e-5f);
        for (s32 k = 0; k < 4; k++)
        {
            // The four bone indices are packed a byte each, the lowest byte going with w0.
            EXPECT_LT((skin->vertexBoneIndices[i] >> (8 * k)) & 0xFF, 2u);
        }
        straddles = straddles || (w.w0 > 0.0f && w.w0 < 1.0f);
    }
    EXPECT_TRUE(straddles); // cut vertices between the bones blend both
    // Bend bone 1 up: the decal's vertices on its side move with it.
    mats[2].pos = V(0, 1, 0);
    std::vector<xVec3> posed(skin->numVertices);
    iModelVertEval(da, 0, skin->numVertices, mats, nullptr, posed.data());
    const RwV3d* rest = da->geometry->morphTarget->verts;
    for (u32 i = 0; i < skin->numVertices; i++)
    {
        // Bone 1 may stand in the first or the second place of a vertex. Since it alone was
        // raised, by 1, its weight is also the height the vertex must gain.
        const f32 w1 =
            (skin->vertexBoneIndices[i] & 0xFF) == 1 ? skin->vertexBoneWeights[i].w0 : skin->vertexBoneWeights[i].w1;
        EXPECT_NEAR(posed[i].y - rest[i].y, w1, 1e-4f) << "vertex " << i;
    }
}

TEST_F(DecalTest, BlendedWeightsKeepFourBonesBelowTheBoneCount)
{
    // Three sources; bone 7 is beyond a two-bone model, bone 9 beyond all.
    const RwMatrixWeights w[3] = {{0.5f, 0.5f, 0, 0}, {0.6f, 0.4f, 0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}};
    // Read from the lowest byte, the sources name bones 0 and 7, bones 0 and 1, and bones 0, 1, 7
    // and 9.
    const u32 ix[3] = {0x0700u, 0x0100u, 0x09070100u};
    struct Case
    {
        clip::combo_vertex c;
        u32 numBones;
        s32 bones; // bones with a weight
    };
    const Case cases[] = {
        {{{0, 0, 0}, 1, 0, 0}, 2, 1},       // bone 7 dropped, bone 0 takes everything
        {{{0, 1, 0}, 2, 0.5f, 0}, 2, 2},    // an edge between two sources
        {{{0, 1, 2}, 3, 0.3f, 0.3f}, 2, 2}, // inside: bones 0 and 1 only
        {{{2, 2, 2}, 1, 0, 0}, 16, 4},      // four bones at most
    };
    for (const Case& k : cases)
    {
        RwMatrixWeights o{};
        u32 oi = 0;
        // In the first case bone 7 is not below 2, so its half of the weight is dropped and bone
        // 0's 0.5 is scaled up to 1. Without the scaling a vertex would be pulled towards the
        // origin when posed.
        clip::blend_weights(k.c, w, ix, k.numBones, o, oi);
        const f32 ws[4] = {o.w0, o.w1, o.w2, o.w3};
        s32 used = 0;
        for (s32 b = 0; b < 4; b++)
        {
            if (ws[b] > 0.0f)
            {
                used++;
                EXPECT_LT((oi >> (8 * b)) & 0xFF, k.numBones);
            }
        }
        EXPECT_EQ(used, k.bones);
        EXPECT_NEAR(o.w0 + o.w1 + o.w2 + o.w3, 1.0f, 1e-5f);
    }
}

TEST_F(DecalTest, ModelInstanceWithFewerBonesThanItsSkinKeepsItsOwn)
{
    RpAtomic* a = Grid(4, 2.0f, true);
    xMat4x3 mats[3]; // the skin poses with both bones
    for (xMat4x3& m : mats)
    {
        m = xMat4x3{};
        m.right = V(1, 0, 0);
        m.up = V(0, 1, 0);
        m.at = V(0, 0, 1);
    }
    xModelInstance inst{};
    inst.Data = a;
    inst.Mat = mats;
    inst.BoneCount = 1; // the instance animates one bone only
    inst.Flags = ModelInstance_Render;
    ec.size = xVec2{1.5f, 1.5f};
    emit(ec, Down(V(0.1f, 1, 0.05f)), inst, false, nullptr);
    ASSERT_EQ(decals_used(), 1);
    const RpSkin* skin = RpSkinGeometryGetSkin(static_cast<RpAtomic*>(get_decal(0)->data)->geometry);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->numBones, 1u);
    for (u32 i = 0; i < skin->numVertices; i++)
    {
        // Vertices at x 0 and beyond hung on bone 1 alone, which the instance does not have. They
        // fall back to bone 0 at full weight instead of being left with no weight.
        EXPECT_EQ(skin->vertexBoneIndices[i] & 0xFF, 0u);
        EXPECT_NEAR(skin->vertexBoneWeights[i].w0, 1.0f, 1e-5f);
    }
}

#ifdef X_DEBUG
// The cast test replaces its one decal every frame as it sweeps, leaving
// other owners' decals alone, and takes it away when switched off; the
// emit test's decals stay until "Clear".
TEST_F(DecalTest, CastTestReplacesItsDecalEachFrameAndClearRemovesTheEmitTests)
{
    Floor();
    debug_tests_type& t = debug_tests();
    // t refers to settings shared by the whole program, so they are copied here and put back at
    // the end for the tests that follow.
    const debug_tests_type saved = t;
    ec.owner = 7;
    emit_env(ec, Down(V(3, 1, 3)));
    ASSERT_EQ(decals_used(), 1);
    // Counts an owner's decals and leaves the last one found in the second argument, which is
    // untouched if there are none. The pointer names a table slot, so it has to be fetched again
    // after each update.
    auto owned = [](u32 owner, const decal_instance** last) {
        s32 n = 0;
        for (s32 i = 0; i < decals_used(); i++)
        {
            if (get_decal(i)->ec.owner == owner)
            {
                *last = get_decal(i);
                n++;
            }
        }
        return n;
    };
    t.cast_enable = true;
    t.cast_track_camera = true;
    t.cast_size = 1.0f;
    t.cast_dist_min = 1.0f;
    t.cast_dist_max = 12.0f;
    t.cast_sweep_arc = 0.3f;
    t.cast_sweep_speed = 6.0f;
    // Any real position lies well above this, so the first frame always passes the comparison.
    f32 previous_x = -100.0f;
    for (s32 frame = 0; frame < 4; frame++)
    {
        update(1.0f / 30.0f);
        const decal_instance* cast = nullptr;
        ASSERT_EQ(owned(CAST_TEST_OWNER, &cast), 1) << "frame " << frame;
        EXPECT_EQ(owned(7, &cast), 1) << "frame " << frame;
        // The count for owner 7 has just overwritten cast, so the cast test's decal is looked up
        // again.
        owned(CAST_TEST_OWNER, &cast);
        ASSERT_EQ(cast->type, DECAL_TYPE_IMMEDIATE);
        const immediate_mode_data* im = static_cast<const immediate_mode_data*>(cast->data);
        f32 x = 0.0f;
        for (s32 i = 0; i < im->vert_size; i++)
        {
            EXPECT_NEAR(im->vert[i].y, 0.0f, 1e-4f);
            x += im->vert[i].x / f32(im->vert_size);
        }
        EXPECT_GT(x, previous_x + 0.05f) << "the sweep moves the decal, frame " << frame;
        previous_x = x;
    }
    t.cast_enable = false;
    update(1.0f / 30.0f);
    const decal_instance* any = nullptr;
    EXPECT_EQ(owned(CAST_TEST_OWNER, &any), 0);

    t.emit_life = 5.0f;
    t.emit_size = 1.0f;
    t.emit_dist_min = 1.0f;
    t.emit_dist_max = 12.0f;
    emit_test_go();
    emit_test_go();
    update(1.0f / 30.0f);
    EXPECT_EQ(owned(EMIT_TEST_OWNER, &any), 2);
    // Clearing takes effect at once, with no update in between, and leaves the decal of owner 7
    // alone.
    emit_test_clear();
    EXPECT_EQ(owned(EMIT_TEST_OWNER, &any), 0);
    EXPECT_EQ(owned(7, &any), 1);
    t = saved;
}

// The triangle filter lets one triangle of each cut through.
TEST_F(DecalTest, TriangleFilterKeepsThePickedTriangleOnly)
{
    Floor();
    ec.size = xVec2{2.0f, 2.0f};
    globals_type& g = globals();
    const s32 saved = g.filter_tri;
    s32 counts[3] = {};
    // -1 lets every triangle through, 0 only the first, and 10000 is beyond the number of
    // triangles, so nothing is left to make a decal.
    const s32 filters[3] = {-1, 0, 10000};
    for (s32 i = 0; i < 3; i++)
    {
        g.filter_tri = filters[i];
        reset();
        emit_env(ec, Down(V(0.3f, 1, 0.2f)));
        // The vertex count is read only when a decal was made; otherwise it could be taken for the
        // result of this emit when there is none.
        counts[i] = decals_used() > 0 ? clip::last_env_vertex_count : 0;
    }
    g.filter_tri = saved;
    EXPECT_EQ(counts[0], 12);
    EXPECT_GT(counts[1], 0);
    EXPECT_LT(counts[1], counts[0]);
    EXPECT_EQ(counts[2], 0) << "no triangle of that number";
}
#endif

TEST_F(DecalTest, SceneExclusionListChains)
{
    struct Case
    {
        const char* scene;
        u32 id;
        bool excluded;
    };
    const Case cases[] = {{"BB01", 0x5F4CCE7E, true}, {"BB01", 0x53BB7F9C, true},  {"UT01", 0x5F4CCE7E, false},
                          {"UT01", 0xD6A5F0A9, true}, {"MT01", 0x8F775F81, false}, {"CC01", 0xC16208FF, false},
                          {"CC01", 0x3D307231, true}, {"DE01", 0x3D307231, false}};
    for (const Case& c : cases)
    {
        // The four letters are packed with the first in the highest byte, so "BB01" becomes
        // 0x42423031.
        const u32 id = u32(c.scene[0]) << 24 | u32(c.scene[1]) << 16 | u32(c.scene[2]) << 8 | u32(c.scene[3]);
        EXPECT_EQ(clip::scene_excludes(id, c.id), c.excluded) << c.scene << " " << std::hex << c.id;
    }
}
} // namespace

// ---- the decal emitter --------------------------------------------------------

namespace
{
// Adds the tank pool and one emitter to the decal fixture. A test calls Start, may change cfg and
// refresh it, emits units and lets xDecalUpdate age and draw them.
class DecalEmitterTest : public DecalTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first, because the tank pool and the emitter need the heap, the
        // engine and the camera. TearDown goes the other way round.
        DecalTest::SetUp();
        xPTankPoolSceneEnter();
        xDecalInit();
        e = xDecalEmitter{};
    }
    void TearDown() override
    {
        xPTankPoolSceneExit();
        DecalTest::TearDown();
    }
    void Start(s32 capacity, f32 life = 1.0f)
    {
        e.init(capacity, "test");
        e.cfg.life_time = life;
        e.set_texture(textures[0]);
        e.set_curve(nodes, 2);
        // The refresh comes last so that it works on the life time, texture and curve set above. A
        // test that changes those settings afterwards refreshes again.
        e.refresh_config();
    }
    // A unit placed at pos, facing up.
    static xMat4x3 At(const xVec3& pos)
    {
        xMat4x3 m{};
        m.right = V(1, 0, 0);
        m.up = V(0, 0, 1);
        m.at = V(0, 1, 0);
        m.pos = pos;
        return m;
    }
    s32 Count() { return s32(e.units.size()); }

    // The unit fades from opaque white to nothing while it doubles in size. The nodes are declared
    // before e, so they are destroyed after it and outlive any use the emitter makes of them.
    const xDecalEmitter::curve_node nodes[2] = {{0.0f, {255, 255, 255, 255}, 1.0f}, {1.0f, {0, 0, 0, 0}, 2.0f}};
    xDecalEmitter e{};
};

TEST_F(DecalEmitterTest, FullQueueKeepsTheNewestUnits)
{
    Start(4);
    // The queue may hold a different number than the capacity asked for, so the test fills it by
    // its real limit.
    const s32 cap = s32(e.units.max_size());
    ASSERT_GT(cap, 0);
    // One unit more than fits, at x 0 to cap, so the unit at x 0 is the one pushed out.
    for (s32 i = 0; i <= cap; i++)
    {
        e.emit(At(V(f32(i), 0, 0)), -1);
    }
    EXPECT_EQ(Count(), cap);
    EXPECT_FLOAT_EQ(e.units.front().mat.pos.x, f32(cap)); // the newest at the front
    f32 oldest = 1e9f;
    for (auto it = e.units.begin(); it != e.units.end(); ++it)
    {
        oldest = std::min(oldest, it->mat.pos.x);
    }
    EXPECT_FLOAT_EQ(oldest, 1.0f); // the first one was dropped
}

TEST_F(DecalEmitterTest, UnitLivesItsLifeTimeAndDrawsWhileInView)
{
    Start(8, 2.0f);
    e.emit(At(V(0, 0, 0)), -1);
    for (s32 frame = 0; frame < 3; frame++)
    {
        xDecalUpdate(0.5f);
        EXPECT_EQ(e.rendered, 1) << "frame " << frame;
        EXPECT_EQ(Count(), 1);
    }
    // The fourth half second completes the life of 2 s, and the unit goes on the update that
    // reaches the end.
    xDecalUpdate(0.5f);
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(e.need_update());

    // Behind the camera it ages but takes no tank slot.
    e.emit(At(V(0, 30, 0)), -1);
    xDecalUpdate(0.5f);
    EXPECT_EQ(e.rendered, 0);
    // Age is kept as a fraction of the life time: 0.5 s of 2 s is 0.25.
    EXPECT_FLOAT_EQ(e.units.front().age, 0.25f);
}

TEST_F(DecalEmitterTest, CellsOfASheet)
{
    Start(16);
    e.cfg.texture.rows = 2;
    e.cfg.texture.cols = 4;
    e.refresh_config();
    EXPECT_EQ(e.texture_units(), 8u);
    e.emit(At(V(0, 0, 0)), 5);
    const xDecalEmitter::unit_data& u = e.units.front();
    // Cells are numbered along the rows: with 4 columns, cell 5 is column 5 % 4 = 1 of row 5 / 4 =
    // 1. Its corners are then 1/4 to 2/4 across and 1/2 to 1 down.
    EXPECT_EQ(u.u, 1);
    EXPECT_EQ(u.v, 1);
    xVec2 uv[2];
    e.unit_uv(u, uv);
    EXPECT_FLOAT_EQ(uv[0].x, 0.25f);
    EXPECT_FLOAT_EQ(uv[0].y, 0.5f);
    EXPECT_FLOAT_EQ(uv[1].x, 0.5f);
    EXPECT_FLOAT_EQ(uv[1].y, 1.0f);

    // No index given: the default mode takes cell 0, cycle mode 1, 2, ...
    e.emit(At(V(0, 0, 0)), -1);
    EXPECT_EQ(e.units.front().u + 4 * e.units.front().v, 0);
    e.cfg.texture.mode = xDecalEmitter::TM_CYCLE;
    std::vector<s32> got;
    for (s32 i = 0; i < 9; i++)
    {
        // The sheet has cells 0 to 7, so 8 is the first index out of range. Nine emits go once
        // round the eight cells and show the step from 7 back to 0.
        e.emit(At(V(0, 0, 0)), 8); // out of range: the mode chooses
        got.push_back(e.units.front().u + 4 * e.units.front().v);
    }
    EXPECT_EQ(got, (std::vector<s32>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

TEST_F(DecalEmitterTest, RefreshClampsAndTheBrightFloor)
{
    Start(4);
    e.cfg.life_time = 0.0f;
    e.cfg.texture.rows = 0;
    e.cfg.texture.uv[0] = xVec2{0.5f, 1.0f};
    e.cfg.texture.uv[1] = xVec2{0.5f, 1.0f};
    e.refresh_config();
    // The life time is held above zero because ages are measured as a fraction of it.
    EXPECT_FLOAT_EQ(e.cfg.life_time, 0.001f);
    EXPECT_EQ(e.cfg.texture.rows, 1);
    // A pair of equal coordinates is opened by 0.01 so that the cell has some extent. Normally the
    // upper one is raised, but in y it is already at 1, so the lower one comes down to 0.99.
    EXPECT_FLOAT_EQ(e.cfg.texture.uv[1].x, 0.51f);
    EXPECT_FLOAT_EQ(e.cfg.texture.uv[0].y, 0.99f);
    EXPECT_FLOAT_EQ(e.cfg.texture.uv[1].y, 1.0f);

    xFXHighDynamicRangeSetBackgroundDefault(60, 0, true);
    const s32 glow = xFXHighDynamicRangeGetBackgroundGlow();
    xDecalEmitter::unit_data late{};
    late.frac = 0.99f; // alpha near 0
    // At 0.99 of the life the curve's alpha is about 3 of 255. With a glow given, the alpha is
    // raised to it; with 0 the curve's own value stays.
    EXPECT_EQ(e.unit_color(late, glow).a, glow);
    EXPECT_LT(e.unit_color(late, 0).a, glow);
}

TEST_F(DecalEmitterTest, CurvesOfFewerThanTwoNodesNeverDivide)
{
    e.init(4, "short");
    // A single node has no following node to interpolate towards, so there is no time span to
    // divide by. Emitting and updating must still get through.
    e.set_curve(nodes, 1);
    e.refresh_config();
    e.emit(At(V(0, 0, 0)), -1);
    xDecalUpdate(0.5f);
#ifdef X_DEBUG
    EXPECT_TRUE(e.valid()); // a stand-in curve while tuning
#else
    EXPECT_FALSE(e.valid());
    EXPECT_EQ(Count(), 0);
#endif
}
// Setup starts afresh whatever was laid before; a texture that is not
// loaded leaves no raster behind, so nothing is drawn with a stale one.
TEST(DecalSimple, SetupStartsAfreshAndDropsAMissingTexture)
{
    RwRaster stale{};
    xDecalSimple d;
    // The members are given used-looking values first, so the checks below can pass only if Setup
    // itself writes them.
    d.count = 7;
    d.numFrameSkipCount = 3;
    d.raster = &stale;
    d.Setup(0x1234u); // no package holds it
    EXPECT_EQ(d.raster, nullptr);
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.numFrameSkipCount, 10);
}
} // namespace
