// Grass clones drawn through the 3-D kit: each draw of the one blade
// atomic sees the clone's own (swayed) matrix as its frame's world matrix,
// the clone's sphere as its world bounding sphere (not recomputed behind a
// dirty flag), the clone's colour as its material colour and the two-test
// alpha compare; the frame's cull keeps clones outside the view undrawn.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"
#include "zGrass.h"
#include "zGrassLocal.h"
#include "iDraw.h"
#include "xDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zGrass;

namespace
{
// What one draw saw, copied at that moment. All clones share one atomic, so its matrix, sphere and
// colour are overwritten by the next clone and cannot be read after the pass.
struct Seen
{
    RwMatrix ltm;
    RwSphere sphere;
    RwBool dirty;
    RwRGBA colour;
};
// Global because a render callback receives nothing but the atomic. SetUp empties it, so it holds
// the draws of one test.
std::vector<Seen> gSeen;

// Stands in as the blade's render callback: it notes the state, then hands the atomic to the
// default callback so that the real draw still takes place.
RpAtomic* Record(RpAtomic* a)
{
    Seen s{};
    s.ltm = *RwFrameGetLTM(RpAtomicGetFrame(a));
    // Read from the field and not through RpAtomicGetWorldBoundingSphere, which would recompute a
    // dirty sphere and clear the flag that the next line records.
    s.sphere = a->worldBoundingSphere;
    s.dirty = a->worldSphereDirty;
    s.colour = RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0)->color;
    gSeen.push_back(s);
    return AtomicDefaultRenderCallBack(a);
}

// Starts a real engine with a camera so that render_view_area goes through the whole draw path.
// The camera update opened in SetUp stays open during the test, and TearDown undoes everything in
// the reverse direction.
class GrassDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the arena comes before the memory manager, and the engine is
        // initialised, opened and started in that sequence before any camera, raster or atomic is
        // created.
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        xFXHighDynamicRangeInit();
        mode = GXNtsc480IntDf;
        // The config points at mode, so both are members and outlive SetUp.
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        camera = RwCameraCreate();
        RwFrame* cf = RwFrameCreate();
        RwCameraSetFrame(camera, cf);
        raster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        zraster = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, zraster);
        // Half extents of the view at depth 1, in the 4:3 shape of the raster. At depth 10 the
        // view reaches 5 units to each side.
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        // Far beyond the cull distance of 35 that the tests pass to build, so the far plane never
        // decides which clones are dropped.
        RwCameraSetFarClipPlane(camera, 200.0f);
        RwMatrix* m = RwFrameGetMatrix(cf);
        // The camera looks down at about 25 degrees. From (5, 6, -8) the centre ray meets the
        // ground after 6 / 0.419 = 14.3 units, at z = -8 + 14.3 x 0.908 = 5, which is the middle
        // of the floor.
        m->right = RwV3d{-1, 0, 0};
        m->up = RwV3d{0, 0.908f, 0.419f};
        m->at = RwV3d{0, -0.419f, 0.908f};
        m->pos = RwV3d{5, 6, -8};
        // The axes were written directly, so the matrix flags must be refreshed and the frame
        // marked as changed; otherwise the camera would go on using its old world matrix.
        RwMatrixUpdate(m);
        RwFrameUpdateObjects(cf);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);

        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT);
        const RwV3d v[3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 1, 0}};
        for (int i = 0; i < 3; i++)
        {
            g->morphTarget->verts[i] = v[i];
            g->preLitLum[i] = RwRGBA{40, 160, 30, 255};
        }
        g->triangles[0] = RpTriangle{{0, 1, 2}, 0};
        RpMorphTargetCalcBoundingSphere(g->morphTarget, &g->morphTarget->boundingSphere);
        RpMaterial* mat = RpMaterialCreate();
        RpGeometryAddMaterial(g, mat);
        RpMaterialDestroy(mat);
        blade = RpAtomicCreate();
        RpAtomicSetGeometry(blade, g, 0);
        RpGeometryDestroy(g);
        RpAtomicSetFrame(blade, RwFrameCreate());
        // Set on the blade before build is called, so every draw of a clone passes through Record.
        RpAtomicSetRenderCallBack(blade, Record);

        for (int z = 0; z <= 5; z++)
        {
            for (int x = 0; x <= 5; x++)
            {
                // Vertex (x, z) lands at index x + 6 * z, which the face loop below relies on.
                verts.push_back(zGrassMeshVertex{{2.0f * x, 0, 2.0f * z}, 1.0f, {0, 1, 0}, 60, 170, 40, 255});
            }
        }
        for (int z = 0; z < 5; z++)
        {
            for (int x = 0; x < 5; x++)
            {
                const u16 a = u16(x + 6 * z), c = u16(a + 6);
                faces.push_back({a, u16(a + 1), u16(c + 1)});
                faces.push_back({a, u16(c + 1), c});
            }
        }
        mesh.numVertices = int(verts.size());
        mesh.numFaces = int(faces.size());
        mesh.max = xVec3{10, 0, 10};
        asset.flags = 1;
        asset.width_scale = asset.height_scale = 1.0f;
        asset.density_scale = 2.0f;
        asset.animate = 0.3f;
        knoll = knoll_type{&asset, &mesh, blade, 0, verts.data(), int(verts.size()), faces.data(), int(faces.size()),
                           0.1f,   0.25f, 1,     1};
        gSeen.clear();
    }
    void TearDown() override
    {
        scene_exit(); // the grass, its clones and its light kit go with the scene
        // The override may still hold this camera, so it is cleared before the camera is
        // destroyed.
        camera_override() = camera_source{false, {0, 0, 0}, nullptr};
        RwFrame* bf = RpAtomicGetFrame(blade);
        RpAtomicDestroy(blade);
        RwFrameDestroy(bf);
        RwCameraEndUpdate(camera);
        // The camera does not own its frame or its two rasters. The frame is fetched while the
        // camera exists, and all three are freed after it.
        RwFrame* cf = RwCameraGetFrame(camera);
        RwCameraDestroy(camera);
        RwFrameDestroy(cf);
        RwRasterDestroy(raster);
        RwRasterDestroy(zraster);
        PlatformTest_RwReset();
        xMemExit();
    }

    RwCamera* camera = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zraster = nullptr;
    RpAtomic* blade = nullptr;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
    asset_type asset{};
    zGrassMeshAsset mesh{};
    std::vector<zGrassMeshVertex> verts;
    std::vector<zGrassMeshFace> faces;
    knoll_type knoll{};
};

TEST_F(GrassDrawTest, EachDrawSeesItsClonesMatrixSphereAndColour)
{
    ASSERT_TRUE(build(&knoll, 1, 30.0f, 35.0f));
    camera_override() = camera_source{true, {5, 6, -8}, camera};
    // The clock moves before the drawing and not again in this test, so animate_clone further down
    // works with the same wave state as the draw did.
    zGrass::update(0.4f); // the waves have moved on: the blades lean
    refresh_view_area();
    const int want = clones_to_draw();
    ASSERT_GT(want, 100);
    render_view_area();
    ASSERT_EQ(int(gSeen.size()), want);
    int matched = 0;
    for (const Seen& s : gSeen)
    {
        EXPECT_FALSE(s.dirty);
        for (const clone_node& c : state()->clone_buffer)
        {
            // A draw is paired with its clone by position, since swaying leaves the position
            // alone. Exact comparison works because the value is carried over, not recomputed.
            // Clones with culling 0 were not drawn and cannot be the partner.
            if (c.culling == 0 || c.mat.pos.x != s.ltm.pos.x || c.mat.pos.z != s.ltm.pos.z)
            {
                continue;
            }
            xMat4x3 m;
            animate_clone(c, m);
            EXPECT_NEAR(s.ltm.up.x, m.up.x, 1e-5f);
            EXPECT_NEAR(s.ltm.up.y, m.up.y, 1e-5f);
            EXPECT_NEAR(s.ltm.right.x, m.right.x, 1e-5f);
            // The sphere is the clone's stored one, not one recomputed from the leaning matrix.
            EXPECT_FLOAT_EQ(s.sphere.center.y, c.sphere.center.y);
            EXPECT_FLOAT_EQ(s.sphere.radius, c.sphere.r);
            EXPECT_EQ(s.colour.green, c.color.g);
            EXPECT_EQ(s.colour.alpha, c.color.a);
            matched++;
            // Stops at the first partner, so a draw adds at most one to matched, and the total can
            // equal want only if every draw found its clone.
            break;
        }
    }
    EXPECT_EQ(matched, want);
    // A clone that sways is drawn leaning, not as it was made.
    bool leaned = false;
    for (const Seen& s : gSeen)
    {
        leaned = leaned || std::fabs(s.ltm.up.x) > 1e-4f || std::fabs(s.ltm.up.z) > 1e-4f;
    }
    EXPECT_TRUE(leaned);
}

TEST_F(GrassDrawTest, ACameraTurnedAwayAndBackRefillsTheCells)
{
    ASSERT_TRUE(build(&knoll, 1, 30.0f, 35.0f));
    camera_override() = camera_source{true, {5, 6, -8}, camera};
    refresh_view_area();
    const int first = clones_in_cells();
    ASSERT_GT(first, 0);
    const xVec3 firstPos = state()->clone_buffer[0].mat.pos;
    // Turned round: every cell leaves the view and is wiped.
    RwFrame* cf = RwCameraGetFrame(camera);
    RwMatrix* m = RwFrameGetMatrix(cf);
    // Half a turn about the vertical: right and the z parts of at and up change sign, while the
    // downward pitch stays. From z = -8 the camera now faces -z, with the whole floor behind it.
    m->right = RwV3d{1, 0, 0};
    m->at = RwV3d{0, -0.419f, -0.908f};
    m->up = RwV3d{0, 0.908f, -0.419f};
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(cf);
    // The view volume is worked out when an update begins, so the update is closed and reopened to
    // make the turned frame count.
    RwCameraEndUpdate(camera);
    RwCameraBeginUpdate(camera); // the next frame's view
    refresh_view_area();
    EXPECT_EQ(clones_in_cells(), 0);
    m->right = RwV3d{-1, 0, 0};
    m->at = RwV3d{0, -0.419f, 0.908f};
    m->up = RwV3d{0, 0.908f, 0.419f};
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(cf);
    RwCameraEndUpdate(camera);
    RwCameraBeginUpdate(camera);
    refresh_view_area();
    EXPECT_GT(clones_in_cells(), 0);
    bool changed = false;
    for (const clone_node& c : state()->clone_buffer)
    {
        changed = changed || c.mat.pos.x != firstPos.x || c.mat.pos.z != firstPos.z;
    }
    EXPECT_TRUE(changed) << "new random clones";
}

#ifdef X_DEBUG
// The development switch that draws a single clone, and the clone bounds
// drawing of the clones in view.
TEST_F(GrassDrawTest, TheOneCloneSwitchDrawsOneAndTheBoundsFollowTheClonesInView)
{
    ASSERT_TRUE(build(&knoll, 1, 30.0f, 35.0f));
    camera_override() = camera_source{true, {5, 6, -8}, camera};
    refresh_view_area();
    const int want = clones_to_draw();
    // With a single clone in view the switch would change nothing that could be seen.
    ASSERT_GT(want, 1);
    debug().draw_one_clone = true;
    render_view_area();
    debug().draw_one_clone = false;
    // The list has been empty since SetUp and this is the only render so far, so its size is the
    // number of clones drawn with the switch on.
    EXPECT_EQ(gSeen.size(), 1u);
    xDrawBegin();
    debug().draw_clone_bounds = true;
    debug_render();
    debug().draw_clone_bounds = false;
    // The wire sphere of each clone in view (50 points, 288 indices), as
    // many as the line queue holds.
    const int fit = int(std::min(IDRAW_MAX_LINE_VERTS / 50, IDRAW_MAX_LINE_INDICES / 288));
    // Only whole spheres are expected. The integer divisions above round down, so with room for
    // 120 vertices and ample indices, fit would be 2 and the count 100.
    EXPECT_EQ(gNumLineVerts, 50u * u32(std::min(want, fit)));
}
#endif
} // namespace
