// Grass from a scene package: which knolls a scene keeps (missing or
// unlit models, meshes whose counts or faces do not fit), the partition's
// counts and refusals, the view window filling cells near the camera and
// nowhere else, the fade by squared distance, hidden knolls, the sway and
// the knoll objects' events.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "RpGeometry.h"
#include "xEvent.h"
#include "xMath.h"
#include "zGrass.h"
#include "zGrassLocal.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

using namespace logicpkg;
using namespace zGrass;

namespace
{
constexpr u32 kModel = 0x6A000001;   // prelit blade
constexpr u32 kUnlit = 0x6A000002;   // not prelit
constexpr u32 kMesh = 0x6A000010;    // a 10 x 10 square of two triangles at the origin
constexpr u32 kFar = 0x6A000011;     // the same square 50 units further along x
constexpr u32 kShort = 0x6A000012;   // claims more faces than it holds
constexpr u32 kBadFace = 0x6A000013; // a face past its vertices
constexpr u32 kBare = 0x6A000014;    // vertex alphas 0
constexpr u32 kHuge = 0x6A000015;    // a triangle wider than a cell allows

void U8(std::vector<u8>& o, u8 v)
{
    o.push_back(v);
}
// Writes the high byte first, as package data is big-endian: 0x1234 becomes 0x12, 0x34.
void U16(std::vector<u8>& o, u16 v)
{
    o.push_back(u8(v >> 8));
    o.push_back(u8(v));
}
void U32(std::vector<u8>& o, u32 v)
{
    pkgtool::PkgPutU32(o, v);
}
// Stores the bit pattern of the float and not its value converted to an integer.
void F32(std::vector<u8>& o, f32 v)
{
    U32(o, std::bit_cast<u32>(v));
}

// Alpha comes last with a default, so a vertex can be listed as three coordinates and is then
// fully opaque.
struct Vert
{
    f32 x, y, z;
    u8 alpha = 255;
};

// Serialises a mesh asset: a 40-byte header with the counts and bounds, then 32 bytes a vertex and
// 6 a face. A square of 4 vertices and 2 faces takes 40 + 128 + 12 = 180 bytes. A claimFaces of 0
// or more goes into the header in place of the true count while the faces written stay the same,
// which makes a mesh that promises more than it holds.
std::vector<u8> Mesh(u32 id, const std::vector<Vert>& v, const std::vector<std::array<u16, 3>>& f, s32 claimFaces = -1)
{
    std::vector<u8> o;
    U32(o, id);
    U8(o, 0);
    U8(o, 0);
    U16(o, 0);
    U32(o, u32(v.size()));
    U32(o, u32(claimFaces >= 0 ? claimFaces : s32(f.size())));
    // The bounds start inside out, so the first vertex sets both ends. With no vertices they would
    // be written inside out.
    xVec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vert& p : v)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    for (f32 c : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
    {
        F32(o, c);
    }
    for (const Vert& p : v)
    {
        // Position, then the height 1, then a normal straight up; the four colour bytes follow.
        // The order must match zGrassMeshVertex field by field.
        for (f32 c : {p.x, p.y, p.z, 1.0f, 0.0f, 1.0f, 0.0f})
        {
            F32(o, c);
        }
        for (u8 c : {u8(40), u8(160), u8(40), p.alpha})
        {
            U8(o, c);
        }
    }
    for (const auto& t : f)
    {
        for (u16 i : t)
        {
            U16(o, i);
        }
    }
    return o;
}

// Two triangles of 50 square units each, which the expected clone counts build on. With x0 = 50
// the square covers x from 50 to 60.
std::vector<u8> Square(u32 id, f32 x0, u8 alpha = 255)
{
    return Mesh(id, {{x0, 0, 0, alpha}, {x0 + 10, 0, 0, alpha}, {x0 + 10, 0, 10, alpha}, {x0, 0, 10, alpha}},
                {{0, 1, 2}, {0, 2, 3}});
}

// The settings of one knoll that tests vary. The defaults give a knoll the scene accepts, so a
// test names only what it changes.
struct Knoll
{
    u32 id;
    u32 mesh;
    u32 model = kModel;
    f32 density = 2.0f;
    f32 animate = 0.1f;
    u16 flags = 1;
};

// Serialises a knoll object: the base header, the type hash with its version, then the grass
// settings. Field order and widths must match what the scene reads, since nothing in the data
// marks where a field starts.
std::vector<u8> Dyna(const Knoll& k)
{
    std::vector<u8> o;
    U32(o, k.id);
    U8(o, eBaseTypeGrass);
    U8(o, 0);
    U16(o, 0);
    U32(o, xStrHash("effect:grass"));
    U16(o, 2);
    U16(o, 0);
    U8(o, ORIENT_UP);
    U8(o, 0);
    U16(o, k.flags);
    U32(o, k.mesh);
    U32(o, k.model);
    // The two zeros are the asset's own smallest sizes. They differ from the 0.1 and 0.25 the
    // knoll ends up with, so a test can tell which of the two it is reading.
    for (f32 v : {1.0f, 1.0f, k.density, 0.0f, 0.0f, k.animate})
    {
        F32(o, v);
    }
    return o;
}

// Model reads: an atomic with a geometry, prelit when the word says so,
// and a unit bounding sphere.
std::vector<RpGeometry*> gGeometries;
// Takes the place of the real model reader. The size is reported before the data is checked, so it
// is set even when null is returned for missing data or fewer than 4 bytes.
void* ModelRead(void*, u32, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    if (data == nullptr || size < 4)
    {
        return nullptr;
    }
    const u8* p = static_cast<const u8*>(data);
    auto* g = new RpGeometry();
    // The word is big-endian, so its low byte is the fourth one: 1 is stored as 0, 0, 0, 1.
    g->flags = p[3] != 0 ? rpGEOMETRYPRELIT : 0;
    gGeometries.push_back(g);
    auto* a = new RpAtomic();
    a->geometry = g;
    a->boundingSphere = RwSphere{RwV3d{0.0f, 0.5f, 0.0f}, 0.5f};
    // The two allocations have different owners: atomics go to the fixture's model list, which
    // FixtureModelsRelease empties, and geometries to gGeometries, which TearDown deletes.
    FixtureModelAtomics().push_back(a);
    return a;
}

std::vector<u8> ModelWord(bool prelit)
{
    std::vector<u8> o;
    U32(o, prelit ? 1 : 0);
    return o;
}

// Loads grass through a whole scene start. Each test calls Make with its own knolls first and then
// moves the camera with LookFrom.
struct GrassTest : LogicScenePackageTest
{
    std::string printed;

    // Every scene gets the two models and three sound meshes; extra adds the knolls and any broken
    // meshes. What the start prints is kept in printed, for the tests that look for a report.
    void Make(const std::vector<Asset>& extra)
    {
        std::vector<Asset> assets = {{kModel, "MODL", ModelWord(true), "blade"},
                                     {kUnlit, "MODL", ModelWord(false), "unlit"},
                                     {kMesh, "GRSM", Square(kMesh, 0.0f), "floor"},
                                     {kFar, "GRSM", Square(kFar, 50.0f), "far"},
                                     {kBare, "GRSM", Square(kBare, 0.0f, 0), "bare"}};
        assets.insert(assets.end(), extra.begin(), extra.end());
        MakeScene("GT01", assets, {xFourCC("MODL"), xFourCC("GRSM"), xFourCC("DYNA")});
        // The indices follow the type list given to MakeScene: 0 is MODL and 1 is GRSM. The
        // readers have to be in place before zSceneInit reads the assets.
        typeTable[0].readXForm = ModelRead;
        typeTable[1].readXForm = MeshRead;
        printed = CapturePrinted([] { zSceneInit(xFourCC("GT01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        // Above the middle of the near square, so clones appear there at the next refresh.
        camera_override() = camera_source{true, {5, 2, 5}, nullptr};
    }

    void TearDown() override
    {
        camera_override() = camera_source{false, {0, 0, 0}, nullptr};
        // The scene goes first, while the models its grass refers to still exist; then the atomics
        // are released, and their geometries last.
        ExitScene();
        FixtureModelsRelease();
        for (RpGeometry* g : gGeometries)
        {
            delete g;
        }
        gGeometries.clear();
        LogicScenePackageTest::TearDown();
    }

    // Cells are filled and wiped only by the refresh, so moving the position alone would leave the
    // clone counts as they were.
    static void LookFrom(xVec3 p)
    {
        camera_override().pos = p;
        refresh_view_area();
    }
    // The cast is unchecked, so pass only the id of a grass knoll. An unknown id gives null.
    static base_widget* Widget(u32 id) { return static_cast<base_widget*>(zSceneFindObject(id)); }
};

TEST_F(GrassTest, NoKnollsNoGrass)
{
    Make({});
    EXPECT_EQ(state(), nullptr);
    // With no grass built there is no state at all, and each of these calls must return without
    // touching it.
    zGrass::update(0.1f);
    zGrass::render();
    zGrass::reset();
    EXPECT_EQ(clones_in_cells(), 0);
}

// Five knolls, of which one is usable. Each of the others fails for its own reason and is dropped
// alone, so the good one still gets its grass. The short mesh claims 40 faces but holds 1, and the
// bad face names vertex 3 where only 0 to 2 exist.
TEST_F(GrassTest, KnollsThatCannotBeUsedAreRefusedWithAReport)
{
    Make({{0x6B000001, "DYNA", Dyna({0x6B000001, kMesh}), "good"},
          {0x6B000002, "DYNA", Dyna({0x6B000002, kMesh, kUnlit}), "dark"},
          {0x6B000003, "DYNA", Dyna({0x6B000003, 0x77777777}), "nomesh"},
          {kShort, "GRSM", Mesh(kShort, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {{0, 1, 2}}, 40), "short"},
          {0x6B000004, "DYNA", Dyna({0x6B000004, kShort}), "toolong"},
          {kBadFace, "GRSM", Mesh(kBadFace, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {{0, 1, 3}}), "badface"},
          {0x6B000005, "DYNA", Dyna({0x6B000005, kBadFace}), "pastverts"}});
    ASSERT_NE(state(), nullptr) << printed;
    EXPECT_EQ(state()->knolls_size, 1);
    EXPECT_NE(printed.find("Grass model is not prelit: unlit"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Could not find grass mesh: 0x77777777"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Could not find grass mesh: 0x6a000012"), std::string::npos)
        << printed; // refused by its layout
    EXPECT_NE(printed.find("face 0 names a vertex"), std::string::npos) << printed;
    ASSERT_NE(Widget(0x6B000001), nullptr);
    // The widget points into the state's knoll array. A refused knoll keeps its widget, but with a
    // null knoll, so code that goes through the widget has to check.
    EXPECT_EQ(Widget(0x6B000001)->knoll, &state()->knolls[0]);
    EXPECT_EQ(Widget(0x6B000002)->knoll, nullptr);
    // The least sizes are the knoll's; the asset keeps its own.
    EXPECT_FLOAT_EQ(state()->knolls[0].width_min, 0.1f);
    EXPECT_FLOAT_EQ(state()->knolls[0].height_min, 0.25f);
    EXPECT_FLOAT_EQ(state()->knolls[0].asset->width_min, 0.0f);
    EXPECT_FLOAT_EQ(state()->dist_fade, 30.0f) << "no scene distance: the default";
    EXPECT_FLOAT_EQ(state()->dist_cull, 35.0f);
    // The scene's distances: at most 1 takes the default, above 50 is cut.
    knoll_type* knolls = state()->knolls;
    // Each distance is settled by itself: 80 is cut to 50, while the 0 beside it takes the default
    // of 35.
    ASSERT_TRUE(build(knolls, 1, 80.0f, 0.0f));
    EXPECT_FLOAT_EQ(state()->dist_fade, 50.0f);
    EXPECT_FLOAT_EQ(state()->dist_cull, 35.0f);
    ASSERT_TRUE(build(knolls, 1, 20.0f, 44.0f));
    EXPECT_FLOAT_EQ(state()->dist_fade, 20.0f);
    EXPECT_FLOAT_EQ(state()->dist_cull, 44.0f);
}

TEST_F(GrassTest, CountsFollowAreaAndAlphaWithTheRandomRounding)
{
    Make({{0x6B000001, "DYNA", Dyna({0x6B000001, kMesh, kModel, 0.3f}), "a"},
          {0x6B000002, "DYNA", Dyna({0x6B000002, kBare}), "b"}});
    ASSERT_NE(state(), nullptr);
    const state_type& g = *state();
    // Two knolls with two triangles each. The bare knoll's triangles are kept in the partition
    // even though they produce nothing.
    ASSERT_EQ(g.tri_size, 4);
    int bare = 0;
    for (int t = 0; t < g.tri_size; t++)
    {
        const grass_mesh_tri& tri = g.tri[t];
        if (tri.knoll_index == 1)
        {
            EXPECT_EQ(tri.base_emit, 0) << "zero alpha: no clones";
            bare++;
        }
        else
        {
            // 0.3 x 50 x 1.5 = 22.5: 22 or 23.
            EXPECT_TRUE(tri.base_emit == 22 || tri.base_emit == 23) << tri.base_emit;
            // Nothing has hidden the knoll, so the count in force equals the count worked out from
            // area and density.
            EXPECT_EQ(tri.emit, tri.base_emit);
        }
    }
    // Makes sure that both triangles of the bare knoll were met and the zero check above really
    // ran.
    EXPECT_EQ(bare, 2);
    // Sorted by cell, then cache, then knoll.
    EXPECT_EQ(g.grid.originx, 0);
    EXPECT_EQ(g.grid.sizex, 3);
}

TEST_F(GrassTest, TheWindowFillsNearCellsAndAFarCameraMakesNone)
{
    Make({{0x6B000001, "DYNA", Dyna({0x6B000001, kMesh, kModel, 1.0f}), "near"},
          {0x6B000002, "DYNA", Dyna({0x6B000002, kFar, kModel, 1.0f}), "far"}});
    ASSERT_NE(state(), nullptr);
    // Even the closest corner of the far square, (60, 10), is more than 600 units away, far past
    // the cull distance.
    LookFrom({500, 2, 500});
    EXPECT_EQ(clones_in_cells(), 0);
    EXPECT_EQ(clones_to_draw(), 0);
    LookFrom({5, 2, 5});
    const int near = clones_in_cells();
    // The density of 1 gives 1 x 50 x 1.5 = 75 clones a triangle, so about 150 for the near
    // square; the far one starts 45 units away and adds none.
    EXPECT_GT(near, 100);
    EXPECT_LE(near, MAX_CLONES);
    // The corners of the square are only about 7 units from the camera, well within 30, so no
    // clone is faded or culled.
    EXPECT_EQ(clones_to_draw(), near) << "the near square lies inside the fade distance";
    // Every clone drawn from here is whole: alpha 255.
    for (const clone_node& c : state()->clone_buffer)
    {
        if (c.culling != 0)
        {
            EXPECT_EQ(c.color.a, 255);
        }
    }
    // From x = 17 the far square (x 50..60) lies across the fade and cull
    // distances.
    LookFrom({17, 2, 5});
    int faded = 0, hidden = 0;
    const state_type& g = *state();
    // There is more than one set of cells, and current_cells tells which one is in use. Reading
    // another set would give clones that are not those of this view.
    const view_cell* cells = g.view_area.cells[g.view_area.current_cells];
    for (int i = 0; i < GRASS_MAX_VIEW_CELL_WIDTH * GRASS_MAX_VIEW_CELL_WIDTH; i++)
    {
        for (const clone_node* c = cells[i].clones; c != nullptr; c = c->next)
        {
            const f32 dx = c->mat.pos.x - 17.0f, dz = c->mat.pos.z - 5.0f;
            const f32 d2 = dx * dx + dz * dz;
            // The cull distance itself counts as culled: a clone at exactly 35 units has culling
            // 0.
            if (d2 >= 35.0f * 35.0f)
            {
                EXPECT_EQ(c->culling, 0);
                hidden++;
            }
            else if (d2 > 30.0f * 30.0f)
            {
                // Alpha falls in a line over the squared distance, from 255 at 30 units to 0 just
                // short of 35. At 33 units d2 is 1089, so 255.99 - 189 x 255.99 / 325 = 107.1,
                // which truncates to 107.
                const int want = int(255.99f - (d2 - 900.0f) * 255.99f / (1225.0f - 900.0f));
                EXPECT_EQ(c->color.a, want);
                faded++;
            }
        }
    }
    // Both bands must have been met, or the checks in the loop would have passed without testing
    // anything.
    EXPECT_GT(faded, 0);
    EXPECT_GT(hidden, 0);
}

TEST_F(GrassTest, AHiddenKnollStopsNewClonesAndResetShowsItAgain)
{
    Make({{0x6B000001, "DYNA", Dyna({0x6B000001, kMesh}), "near"}});
    ASSERT_NE(state(), nullptr);
    base_widget* w = Widget(0x6B000001);
    ASSERT_NE(w, nullptr);
    LookFrom({5, 2, 5});
    const int before = clones_in_cells();
    EXPECT_GT(before, 0);
    w->eventFunc(nullptr, w, eEventInvisible, nullptr, nullptr, 0);
    zGrass::render(); // applies the change; the clones made stay
    // Hiding a knoll stops new clones only. Those already standing remain until their cells leave
    // the view.
    EXPECT_EQ(clones_in_cells(), before);
    LookFrom({500, 2, 500}); // the cells are wiped...
    LookFrom({5, 2, 5});     // ...and filled again, now without clones
    EXPECT_EQ(clones_in_cells(), 0);
    zGrass::reset();
    zGrass::render();
    // The camera has not moved since the cells were filled without clones, so the clones found
    // next show that the reset reaches cells already in view.
    LookFrom({5, 2, 5});
    EXPECT_GT(clones_in_cells(), 0);
    w->eventFunc(nullptr, w, eEventFastInvisible, nullptr, nullptr, 0);
    // The event sets the flag at once; no render is needed to see it, unlike the effect on the
    // clones.
    EXPECT_EQ(w->knoll->visible, 0);
    w->eventFunc(nullptr, w, eEventFastVisible, nullptr, nullptr, 0);
    EXPECT_EQ(w->knoll->visible, 1);
}

TEST_F(GrassTest, SwayMovesTheTipsUnlessAnimateIsZero)
{
    Make({{0x6B000001, "DYNA", Dyna({0x6B000001, kMesh, kModel, 0.2f, 0.0f}), "still"}});
    ASSERT_NE(state(), nullptr);
    LookFrom({5, 2, 5});
    ASSERT_GT(clones_in_cells(), 0);
    // A reference into the clone buffer. It stays the same clone because the camera is not moved
    // again in this test.
    const clone_node& c = state()->clone_buffer[0];
    EXPECT_EQ(c.animate, 0);
    xMat4x3 m0, m1;
    animate_clone(c, m0);
    zGrass::update(0.7f);
    animate_clone(c, m1);
    EXPECT_FLOAT_EQ(m0.up.x, m1.up.x);
    // With animate 0 the result is the clone's own matrix, whatever the time.
    EXPECT_FLOAT_EQ(m0.up.y, c.mat.up.y);
    // The same clone made swaying leans with the waves, keeping its length.
    clone_node s = c;
    // Works on a copy, so the clone in the buffer stays still. The wave offsets are set by hand to
    // make the lean independent of random values.
    s.animate = 1;
    for (xVec2& o : s.wave_offset)
    {
        o = xVec2{0.3f, 0.1f};
    }
    animate_clone(s, m0);
    zGrass::update(0.9f);
    animate_clone(s, m1);
    EXPECT_NE(m0.up.x, m1.up.x);
    const f32 len = std::sqrt(m1.up.x * m1.up.x + m1.up.y * m1.up.y + m1.up.z * m1.up.z);
    // The clone stands upright, so the y part of its up axis is its whole length. Leaning must
    // turn the blade, not stretch it, to within 5 percent.
    EXPECT_NEAR(len, std::fabs(c.mat.up.y), 0.05f * std::fabs(c.mat.up.y));
}

// The mesh itself is well formed, but its triangle is 20 units wide. Unlike a bad knoll, which is
// dropped by itself, this refuses the whole build and leaves no state.
TEST_F(GrassTest, AnOversizeTriangleRefusesThePartition)
{
    Make({{kHuge, "GRSM", Mesh(kHuge, {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}}, {{0, 1, 2}}), "huge"},
          {0x6B000001, "DYNA", Dyna({0x6B000001, kHuge}), "wide"}});
    EXPECT_EQ(state(), nullptr);
    EXPECT_NE(printed.find("spans more than"), std::string::npos) << printed;
}
} // namespace
