// Model warp: sphere-mapped texture coordinates by normals and by offsets,
// and the effect that takes over an atomic's render callback until the
// scene ends.

#include "DebugRenderFixture.h"
#include "PrintCapture.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "xModelWarp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(ModelWarpUVs, SphereMapByNormalsAndByOffsets)
{
    const struct
    {
        const char* name;
        xVec3 dir;
        f32 u, v;
    } cases[] = {
        {"facing the viewer", {0, 0, 1}, 0.5f, 0.5f},
        {"x axis", {1, 0, 0}, 1.0f, 0.5f},
        {"-x axis", {-1, 0, 0}, 0.0f, 0.5f},
        {"y axis", {0, 1, 0}, 0.5f, 0.0f},
        {"half way up", {0, 0.5f, 0.8660254f}, 0.5f, 1.0f / 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xVec2 uv{};
        xModelWarpSphereMapUVsByNormals(&uv, 1, &c.dir);
        EXPECT_NEAR(uv.x, c.u, 1e-5f);
        EXPECT_NEAR(uv.y, c.v, 1e-5f);
        // The same direction as an offset of any length from a centre.
        const xVec3 centre{2, -1, 5};
        // The offset has length 3, so the function must normalise it to get the same coordinates
        // as the unit direction.
        const xVec3 vert{centre.x + 3 * c.dir.x, centre.y + 3 * c.dir.y, centre.z + 3 * c.dir.z};
        xModelWarpSphereMapUVsByOffsets(&uv, 1, &vert, centre);
        EXPECT_NEAR(uv.x, c.u, 1e-5f);
        EXPECT_NEAR(uv.y, c.v, 1e-5f);
    }
    // A vertex on the centre maps as the up axis.
    const xVec3 centre{1, 1, 1};
    xVec2 uv{};
    // The offset has zero length and cannot be normalised; the expected result is the one for the
    // y axis above, (0.5, 0).
    xModelWarpSphereMapUVsByOffsets(&uv, 1, &centre, centre);
    EXPECT_NEAR(uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.0f, 1e-6f);
}

class ModelWarpTest : public DebugRenderTest
{
protected:
    std::vector<RpAtomic*> atomics;
    std::vector<RpGeometry*> geoms;
    RpMaterial* material = nullptr;

    // Stands for the atomic's own callback. The tests compare its address, and it returns the
    // atomic, so it can be told apart from the effect's callback, which returns null.
    static RpAtomic* OwnRender(RpAtomic* a) { return a; }

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        // One material is shared by all atomics a test makes, so a texture set through one shows
        // on the others.
        material = RpMaterialCreate();
        xModelWarpSceneEnter();
    }
    // The scene is left first, while the atomics still exist to get their callbacks back. Atomics
    // go before the geometries they refer to, and the material goes last.
    void TearDown() override
    {
        xModelWarpSceneExit();
        for (RpAtomic* a : atomics)
        {
            RpAtomicDestroy(a);
        }
        for (RpGeometry* g : geoms)
        {
            RpGeometryDestroy(g);
        }
        RpMaterialDestroy(material);
        DebugRenderTest::TearDown();
    }
    // A textured triangle with normals and one material, drawn by OwnRender.
    RpAtomic* Make()
    {
        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS | rpGEOMETRYTEXTURED | rpGEOMETRYNORMALS);
        // The geometry has to be locked while its vertices, triangles and material list are
        // filled; unlocking builds the meshes from them.
        RpGeometryLock(g, rpGEOMETRYLOCKALL);
        RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
        RwV3d* n = RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(g, 0));
        v[0] = RwV3d{-1, 0, 0};
        v[1] = RwV3d{1, 0, 0};
        v[2] = RwV3d{0, 1, 0};
        // One normal along each axis, so the expected coordinates can be taken from the direction
        // cases above.
        n[0] = RwV3d{1, 0, 0};
        n[1] = RwV3d{0, 1, 0};
        n[2] = RwV3d{0, 0, 1};
        RpTriangle* t = RpGeometryGetTriangles(g);
        t[0].vertIndex[0] = 0;
        t[0].vertIndex[1] = 1;
        t[0].vertIndex[2] = 2;
        t[0].matIndex = 0;
        RpGeometryAddMaterial(g, material);
        RpGeometryUnlock(g);
        RpAtomic* a = RpAtomicCreate();
        RpAtomicSetGeometry(a, g, 0);
        RpAtomicSetRenderCallBack(a, OwnRender);
        // The fixture keeps both pointers and destroys them in TearDown; the caller must not free
        // the atomic it gets.
        geoms.push_back(g);
        atomics.push_back(a);
        return a;
    }
};

TEST_F(ModelWarpTest, SphereMapFillsTheAtomicsFirstCoordinateSet)
{
    RpAtomic* a = Make();
    RpGeometry* g = RpAtomicGetGeometry(a);
    xModelWarpSphereMapUVs(a, true);
    // RenderWare numbers texture coordinate sets from 1, so this is the first set.
    const RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, 1);
    const f32 want[3][2] = {{1.0f, 0.5f}, {0.5f, 0.0f}, {0.5f, 0.5f}};
    for (int i = 0; i < 3; i++)
    {
        EXPECT_NEAR(uv[i].u, want[i][0], 1e-5f) << i;
        EXPECT_NEAR(uv[i].v, want[i][1], 1e-5f) << i;
    }
    // By offsets from the bounding sphere's centre: the two base corners
    // land left and right of the middle.
    xModelWarpSphereMapUVs(a, false);
    // The base corners lie at x = -1 and x = 1, on either side of the centre.
    EXPECT_LT(uv[0].u, 0.5f);
    EXPECT_GT(uv[1].u, 0.5f);
}

TEST_F(ModelWarpTest, EffectTakesTheCallbackAndSceneExitGivesItBack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    RpAtomic* a = Make();
    const xBox box{{-1, -1, -1}, {1, 1, 1}};
    const _xFColor red{1, 0, 0, 1};
    xModelWarpSetEffect(a, &box, &red);
    ASSERT_EQ(xModelWarp::active_count(), 1);
    xModelWarp::render_context* c = xModelWarp::get_render_context(a);
    ASSERT_NE(c, nullptr);
    // Flag 0x1 records that a box was given; the effect without one, further down, has no flags.
    EXPECT_EQ(c->flags, 0x1u);
    // Green tells the given red from the default colour, whose green is 1.
    EXPECT_EQ(c->color.g, 0.0f);
    EXPECT_EQ(c->original_render_callback, &OwnRender);
    EXPECT_NE(RpAtomicGetRenderCallBack(a), &OwnRender);
    ASSERT_NE(xModelWarp::camera_texture(), nullptr);
    // The effect also replaces the material's texture with the camera texture.
    EXPECT_EQ(RpMaterialGetTexture(material), xModelWarp::camera_texture());
    // Under the effect the atomic draws nothing.
    EXPECT_EQ(RpAtomicGetRenderCallBack(a)(a), nullptr);

    // A second effect on the same atomic is reported and ignored.
    const std::string out = CapturePrinted([&] { xModelWarpSetEffect(a, nullptr, nullptr); });
    EXPECT_NE(out.find("old_context == 0"), std::string::npos) << out;
    EXPECT_EQ(xModelWarp::active_count(), 1);

    // Without box and colour: no box flag, the default colour.
    RpAtomic* b = Make();
    xModelWarpSetEffect(b, nullptr, nullptr);
    EXPECT_EQ(xModelWarp::get_render_context(b)->flags, 0u);
    EXPECT_EQ(xModelWarp::get_render_context(b)->color.g, 1.0f);

    // TearDown leaves the scene once more, so leaving it with no effect active has to be harmless.
    xModelWarpSceneExit();
    EXPECT_EQ(RpAtomicGetRenderCallBack(a), &OwnRender);
    EXPECT_EQ(RpAtomicGetRenderCallBack(b), &OwnRender);
    EXPECT_EQ(xModelWarp::active_count(), 0);
    EXPECT_EQ(xModelWarp::get_render_context(a), nullptr);
}

TEST_F(ModelWarpTest, TheNinthEffectIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Fills every slot with a different atomic, since a repeated one would be refused for another
    // reason.
    for (int i = 0; i < xModelWarp::MAX_ACTIVE; i++)
    {
        xModelWarpSetEffect(Make(), nullptr, nullptr);
    }
    RpAtomic* ninth = Make();
    const std::string out = CapturePrinted([&] { xModelWarpSetEffect(ninth, nullptr, nullptr); });
    EXPECT_NE(out.find("render_contexts_size < MAX_ACTIVE"), std::string::npos) << out;
    EXPECT_EQ(xModelWarp::active_count(), xModelWarp::MAX_ACTIVE);
    // The refusal must come before the callback is replaced: without a context there would be
    // nothing to restore it from.
    EXPECT_EQ(RpAtomicGetRenderCallBack(ninth), &OwnRender);
}
} // namespace
