// The grass menus and debug drawings of the development build: the
// globals, switches, waves and knoll entries, what their changes redo,
// and what each drawing queues.

#include "DebugRenderFixture.h"

#ifdef X_DEBUG

#include "RpClump.h"
#include "RpGeometry.h"
#include "RwFrame.h"
#include "iDraw.h"
#include "xDraw.h"
#include "zGrass.h"
#include "zGrassLocal.h"

#include <cmath>
#include <string>
#include <vector>

using namespace zGrass;

namespace
{
// Builds the grass of one knoll by hand, without a scene package. The knoll points at the
// fixture's own asset, mesh, blade and vectors, so those must stay in place until TearDown has
// called scene_exit.
class GrassDebugTest : public DebugRenderTest
{
protected:
    void SetUp() override
    {
        DebugRenderTest::SetUp();
        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT);
        const RwV3d v[3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 1, 0}};
        for (int i = 0; i < 3; i++)
        {
            g->morphTarget->verts[i] = v[i];
            g->preLitLum[i] = RwRGBA{40, 160, 30, 255};
        }
        g->triangles[0] = RpTriangle{{0, 1, 2}, 0};
        // The vertices were written straight into the morph target, so the bounding sphere has to
        // be worked out from them here before anything reads it.
        RpMorphTargetCalcBoundingSphere(g->morphTarget, &g->morphTarget->boundingSphere);
        RpMaterial* mat = RpMaterialCreate();
        RpGeometryAddMaterial(g, mat);
        // The geometry holds its own reference to the material, so this drops only the one from
        // creation. The geometry is let go in the same way once the atomic has it.
        RpMaterialDestroy(mat);
        blade = RpAtomicCreate();
        RpAtomicSetGeometry(blade, g, 0);
        RpGeometryDestroy(g);
        RpAtomicSetFrame(blade, RwFrameCreate());
        // A 10 x 10 floor of 50 triangles.
        for (int z = 0; z <= 5; z++)
        {
            for (int x = 0; x <= 5; x++)
            {
                verts.push_back(zGrassMeshVertex{{2.0f * x, 0, 2.0f * z}, 0.5f, {0, 1, 0}, 60, 170, 40, 255});
            }
        }
        for (int z = 0; z < 5; z++)
        {
            for (int x = 0; x < 5; x++)
            {
                // Rows are six vertices long, so c is the vertex one row on from a. For x = 1, z =
                // 2, a is 13 and c is 19, giving the faces 13, 14, 20 and 13, 20, 19.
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
        // The knoll keeps the addresses from data(), so nothing may be pushed onto either vector
        // after this line.
        knoll = knoll_type{&asset, &mesh, blade, 0, verts.data(), int(verts.size()), faces.data(), int(faces.size()),
                           0.1f,   0.25f, 1,     1};
        debug() = debug_switches{};
        ASSERT_TRUE(build(&knoll, 1, 30.0f, 35.0f));
        dt::flush_and_relink();
        // Empties the line queue, so that the first count in a test starts from zero.
        xDrawBegin();
    }
    void TearDown() override
    {
        debug() = debug_switches{};
        // The grass still refers to the blade, so it is taken down before the atomic is destroyed.
        scene_exit();
        // Destroying an atomic leaves its frame alive, and the atomic cannot be asked for it
        // afterwards, so the frame is fetched first.
        RwFrame* bf = RpAtomicGetFrame(blade);
        RpAtomicDestroy(blade);
        RwFrameDestroy(bf);
        xDebugResetTweaks();
        DebugRenderTest::TearDown();
    }
    static const tweak_info* T(const std::string& name) { return xDebugGetTweak(name.c_str()); }
    // Runs an entry's change callback as an edit in the menu would, but writes no value: the
    // caller sets the variable first. A failed assertion here leaves only this helper, and the
    // test goes on.
    static void Change(const std::string& name)
    {
        const tweak_info* t = T(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(t->cb, nullptr) << name;
        t->cb->on_change(*t);
    }
    // Queued line vertices of the colour.
    static u32 Verts(u8 r, u8 g, u8 b)
    {
        u32 n = 0;
        for (u32 i = 0; i < gNumLineVerts; i++)
        {
            const RwRGBA& c = gLineVerts[i].color;
            n += (c.red == r && c.green == g && c.blue == b) ? 1u : 0u;
        }
        return n;
    }

    RpAtomic* blade = nullptr;
    asset_type asset{};
    zGrassMeshAsset mesh{};
    std::vector<zGrassMeshVertex> verts;
    std::vector<zGrassMeshFace> faces;
    knoll_type knoll{};
};

// The control character is part of the menu name, and the lookups must carry it. The hex escape
// ends before the G, which is no hex digit.
const std::string G = "FX|Grass|\x01Globals|";
const std::string K = "FX|Grass|ID:0x0|";

TEST_F(GrassDebugTest, TheMenusHoldTheGlobalsSwitchesWavesAndEachKnoll)
{
    for (const std::string& name :
         {G + "default_dist_fade", G + "density_scale", G + "alpha_compare", G + "clip_expand",
          G + "debug|disable_render", G + "debug|draw_mesh_wireframe", G + "debug|draw_clone_bounds",
          G + "debug|force_default_distances", G + "Reset", G + "animation|wave 0|amplitude",
          G + "animation|wave 3|angle", K + "mesh", K + "width_scale", K + "width_min", K + "animate",
          K + "knoll|visible", K + "knoll|tri_size", K + "orient"})
    {
        EXPECT_NE(T(name), nullptr) << name;
    }
    // These two entries report results of the partition and of drawing, so they must not be open
    // to edits.
    EXPECT_TRUE(T(K + "knoll|tri_size")->flags & DTF_READ_ONLY);
    EXPECT_TRUE(T(G + "debug|clones_drawn")->flags & DTF_READ_ONLY);
    // The smallest sizes edited are the knoll's, not the asset's.
    EXPECT_EQ(T(K + "width_min")->value, &knoll.width_min);
    EXPECT_FLOAT_EQ(T(K + "height_min")->float_context.value_min, 0.25f);
}

TEST_F(GrassDebugTest, DensityAndWaveChangesRedoWhatDependsOnThem)
{
    int before = 0;
    for (int i = 0; i < state()->tri_size; i++)
    {
        before += state()->tri[i].base_emit;
    }
    // Without some clones to begin with, the zeros expected below would prove nothing.
    ASSERT_GT(before, 0);
    asset.density_scale = 0.0f;
    // The callback must recount every triangle from the new density; writing the asset's field
    // alone leaves base_emit as it was.
    Change(K + "density_scale");
    for (int i = 0; i < state()->tri_size; i++)
    {
        EXPECT_EQ(state()->tri[i].base_emit, 0) << i;
    }
    wave_params& w = state()->anim_wave[1];
    w.angle = 400.0f;
    Change(G + "animation|wave 1|angle");
    // Angles wrap to one turn: 400 - 360 = 40 degrees. The direction is then taken from the
    // wrapped angle, so xdir is sin 40, about 0.643.
    EXPECT_FLOAT_EQ(w.angle, 40.0f);
    EXPECT_NEAR(w.xdir, std::sin(40.0f * 3.14159265f / 180.0f), 1e-5);
    w.wavelength = 4.0f;
    Change(G + "animation|wave 1|wavelength");
    // The inverse is kept beside the wavelength and must follow it: 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(w.iwavelength, 0.25f);
}

TEST_F(GrassDebugTest, EachDrawingQueuesOnlyBehindItsSwitch)
{
    debug_render();
    EXPECT_EQ(gNumLineVerts, 0u);
    // The wireframe: three edges of each of the 50 triangles, in white.
    debug().draw_mesh_wireframe = true;
    debug_render();
    // Each triangle queues its own edges, so an edge shared by two triangles counts twice: 50 x 3
    // edges x 2 ends = 300 vertices.
    EXPECT_EQ(Verts(255, 255, 255), 50u * 3 * 2);
    // In the vertex colours, then by height (0.5: grey 127).
    xDrawBegin();
    debug().draw_mesh_color = true;
    debug_render();
    EXPECT_EQ(Verts(60, 170, 40), 50u * 3 * 2);
    xDrawBegin();
    // The vertex colours are switched off before the heights go on, so that the grey counted next
    // can come only from the height.
    debug().draw_mesh_color = false;
    debug().draw_mesh_height = true;
    debug_render();
    EXPECT_EQ(Verts(127, 127, 127), 50u * 3 * 2);
    // The mesh bounds in yellow, the chosen cell in green.
    xDrawBegin();
    // Clears the wireframe switch too, which has stayed on since the first step.
    debug() = debug_switches{};
    debug().draw_mesh_bounds = true;
    debug().draw_one_cell = true;
    debug().one_cell = 0;
    debug_render();
    EXPECT_GT(Verts(255, 255, 0), 0u);
    EXPECT_GT(Verts(0, 255, 0), 0u);
    debug().one_cell = 1 << 20; // past the grid: nothing
    xDrawBegin();
    debug_render();
    // The bounds switch is still on, so only the green of the cell is counted here, not the whole
    // queue.
    EXPECT_EQ(Verts(0, 255, 0), 0u);
}
} // namespace

#endif
