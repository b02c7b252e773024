/*
 * Checks projected shadows at three levels: collecting world triangles into a cache, drawing a
 * cache or a model under a light, and sharing a few caches among many casters. The lower tests
 * fill or draw one cache directly and read its counts or the number of triangles last drawn. The
 * manager tests place five casters on one floor and run whole frames, then look up each caster's
 * record to see who holds a cache and whether it is filled. Several settings are globals, so the
 * fixture sets them again before each test.
 */
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xMemMgr.h"
#include "RwCamera.h"
#include "RwRaster.h"
#include "WorldCollFixture.h"
#include "xEnt.h"
#include "xEntRender.h"
#include "xMat.h"
#include "xRenderBuffer.h"
#include "xShadow.h"
#include "xShadowList.h"
#include "xShadowSimple.h"
#include "zBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Tris = std::vector<TreeDesc::Tri>;

// Section triangles that take shadows (the thrown-objects flag).
Tris Receiving(Tris t)
{
    for (auto& tri : t)
    {
        tri.flags |= XCLUMPCOLL_TRI_OBJECTS;
    }
    return t;
}

Tris Floor(f32 y, f32 half, f32 x = 0.0f, f32 z = 0.0f)
{
    return Receiving(Quad({x, y, z}, {0, 1, 0}, half));
}

class ShadowTest : public OneSectionWorldTest
{
protected:
    // The cache only points at its triangles, so the test owns the storage. It has 300 places,
    // more than the limit of 256 set in SetUp.
    std::vector<xShadowPoly> polys = std::vector<xShadowPoly>(300);
    xShadowCache cache{};

    void SetUp() override
    {
        OneSectionWorldTest::SetUp();
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xRenderBufferInit();
        cache.poly = polys.data();
        SHADOW_CACHE_POLY_MAX = 256;
        // One test turns this off and leaves it off, so it has to be set here each time.
        shadow_tri_depth_cull = true;
        gShadowObjectRadius = {1.0f, 1.0f, 1.0f};
    }

    void TearDown() override
    {
        xMemExit();
        OneSectionWorldTest::TearDown();
    }

    void Fill(const xVec3& centre, f32 radius = 1.0f, f32 depth = 10.0f)
    {
        xShadowVertical_FillCache(&cache, &centre, radius, depth, SHADOW_MINNORMY, true, false);
    }

    // A light at `pos` looking straight down.
    static xMat4x3 DownLight(const xVec3& pos)
    {
        xMat4x3 m{};
        m.right = {1, 0, 0};
        m.up = {0, 0, 1};
        m.at = {0, -1, 0};
        m.pos = pos;
        return m;
    }
};

// The caster is at y = 1 with radius 1. The second floor spans x = 9 to 11 and is out of reach,
// the wall has no upward normal, and the last quad lacks the receiving flag that Floor adds.
TEST_F(ShadowTest, FillGathersTheFloorUnderTheCaster)
{
    struct Case
    {
        const char* name;
        Tris world;
        s32 polys;
    } cases[] = {
        {"floor", Floor(0, 1), 2},
        {"floor out of the box", Floor(0, 1, 10, 0), 0},
        {"wall", Receiving(Quad({0, 0, 0}, {1, 0, 0}, 1)), 0},
        {"not a receiving triangle", Quad({0, 0, 0}, {0, 1, 0}, 1), 0},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        World(c.world);
        Fill({0, 1, 0});
        EXPECT_EQ(cache.polyCount, c.polys);
        EXPECT_EQ(cache.castOnPoly, c.polys ? 1 : 0);
    }
}

TEST_F(ShadowTest, ALedgeAboveAFloorKeepsTheShadowToItself)
{
    // Both surfaces are within the fill depth of 10 below y = 1, so only the depth cull can keep
    // the lower one out.
    Tris t = Floor(0, 0.5f);       // the ledge under the caster
    Append(t, Floor(-5, 3, 0, 0)); // the floor five units down
    World(t);
    Fill({0, 1, 0}, 1.0f, 10.0f);
    ASSERT_EQ(cache.polyCount, 2);
    // Two triangles alone would not tell which surface was kept; their height of 0 shows that it
    // is the ledge and not the floor at -5.
    for (s32 i = 0; i < cache.polyCount; i++)
    {
        EXPECT_FLOAT_EQ(cache.poly[i].vert[0][1], 0.0f);
    }
    // Centre probe: the ledge's height.
    EXPECT_FLOAT_EQ(cache.polyRayDepth[0], 0.0f);

    // With the cull off the same world gives both surfaces, two triangles each.
    shadow_tri_depth_cull = false;
    Fill({0, 1, 0}, 1.0f, 10.0f);
    EXPECT_EQ(cache.polyCount, 4);
}

TEST_F(ShadowTest, AFullCacheReportsTheAttemptedTotal)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // 129 small squares: 258 triangles for 256 places.
    Tris t;
    for (int i = 0; i < 129; i++)
    {
        // The centres run from x = -0.9 to -0.9 + 0.014 * 128 = 0.892, so all the squares stay
        // within the caster's radius of 1.
        Append(t, Floor(0, 0.01f, -0.9f + 0.014f * f32(i), 0));
    }
    t.pop_back(); // 257
    World(t);
    const xVec3 centre{0, 1, 0};
    // Fill passes false as the last argument, so the call is written out here with true to get the
    // printed report.
    const std::string out =
        CapturePrinted([&] { xShadowVertical_FillCache(&cache, &centre, 1.0f, 10.0f, SHADOW_MINNORMY, true, true); });
    // The stored count stops at the limit, while MAX_CACHE_POLYS keeps the number that was
    // attempted.
    EXPECT_EQ(cache.polyCount, 256);
    EXPECT_EQ(MAX_CACHE_POLYS, 257);
    EXPECT_NE(out.find("SHADOW CACHE OVERFLOW  257"), std::string::npos) << out;
}

TEST_F(ShadowTest, ProjectionDrawsOnlyTrianglesUnderTheLight)
{
    RwRaster* raster = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_NE(raster, nullptr);
    const xMat4x3 light = DownLight({0, 1, 0});
    struct Case
    {
        const char* name;
        Tris tris;
        u32 drawn;
    } cases[] = {
        {"under the light", Floor(0, 0.5f), 2},
        {"behind the light", Floor(2, 0.5f), 0},
        {"off to +x", Floor(0, 0.4f, 2, 0), 0},
        {"off to -x", Floor(0, 0.4f, -2, 0), 0},
        {"off to +z", Floor(0, 0.4f, 0, 2), 0},
        {"off to -z", Floor(0, 0.4f, 0, -2), 0},
        {"crossing the edge", Floor(0, 0.5f, 1.2f, 0), 2},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cache is shared by the cases, so each one starts writing from the first place again.
        cache.polyCount = 0;
        for (auto& tri : c.tris)
        {
            xShadowPoly& p = cache.poly[cache.polyCount++];
            for (int k = 0; k < 3; k++)
            {
                p.vert[k][0] = tri.p[k].x;
                p.vert[k][1] = tri.p[k].y;
                p.vert[k][2] = tri.p[k].z;
            }
            // The fourth components of the three vertices carry 0, 1, 0, the same values as the
            // upward normal Floor gives its quads.
            p.vert[0][3] = 0;
            p.vert[1][3] = 1;
            p.vert[2][3] = 0;
        }
        // The cast relies on xMat4x3 and RwMatrix having the same layout.
        xShadowVertical_DrawCache(&cache, 0.5f, 0.0f, 0, reinterpret_cast<const RwMatrix*>(&light), raster);
        EXPECT_EQ(xShadowLastTriangleCount(), c.drawn);
    }
    RwRasterDestroy(raster);
}

TEST_F(ShadowTest, ReceiversTakeTheShadowOnlyOnFacesTurnedToTheLight)
{
    RwRaster* raster = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_NE(raster, nullptr);
    const xMat4x3 light = DownLight({0, 1, 0});
    // sin 4 degrees off vertical is still edge-on; sin 6 degrees is not.
    const f32 s4 = std::sin(4.0f * 3.14159265f / 180.0f);
    const f32 s6 = std::sin(6.0f * 3.14159265f / 180.0f);
    // ny is the part of the unit normal that points up at the light. The expected counts put the
    // cut-off between 0.070 (4 degrees, not drawn) and 0.105 (6 degrees, drawn).
    auto tilted = [](f32 ny) {
        const f32 nx = std::sqrt(1.0f - ny * ny);
        return Quad({0, 0, 0}, {nx, ny, 0}, 0.5f);
    };
    struct Case
    {
        const char* name;
        Tris tris;
        u32 drawn;
    } cases[] = {
        {"facing up", Quad({0, 0, 0}, {0, 1, 0}, 0.5f), 2}, {"facing down", Quad({0, 0, 0}, {0, -1, 0}, 0.5f), 0},
        {"edge-on", Quad({0, 0, 0}, {1, 0, 0}, 0.5f), 0},   {"4 degrees off edge-on", tilted(s4), 0},
        {"6 degrees off edge-on", tilted(s6), 2},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClumpModel m(ClumpOf(c.tris));
        ASSERT_NE(m.model.Data, nullptr);
        m.model.Flags = ModelInstance_Render;
        xEnt ent{};
        ent.model = &m.model;
        xShadowReceiveShadow(&ent, 0.3f, 0, reinterpret_cast<const RwMatrix*>(&light), raster);
        EXPECT_EQ(xShadowLastTriangleCount(), c.drawn);
    }
    RwRasterDestroy(raster);
}

// ------------------------------------------------------------- manager

struct FakeCaster
{
    xEnt ent{};
    xMat4x3 mat{};
    xModelInstance model{};
    xEntShadow shadow{};
    xShadowSimpleCache blob{};

    // Wires the entity to the members of this same object. The pointers refer to the object's own
    // address, so a caster must not be copied or moved after this call.
    void Place(u8 baseType, const xVec3& pos)
    {
        ent.baseType = baseType;
        ent.flags = XENT_FLAG_VISIBLE;
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = pos;
        model.Mat = &mat;
        model.Flags = ModelInstance_Render;
        ent.model = &model;
        ent.entShadow = &shadow;
        shadow.radius[RADIUS_CACHE] = 1.0f;
        shadow.radius[RADIUS_RASTER] = 1.0f;
        ent.bound.type = k_XBOUNDTYPE_SPHERE;
        ent.bound.sph = {pos, 0.5f};
        xShadowSimple_CacheInit(&blob, 255);
        blob.flags |= XSHADOWSIMPLE_GROUND_ONLY;
        ent.simpShadow = &blob;
    }
};

class ShadowManagerTest : public ShadowTest
{
protected:
    FakeCaster casters[5];

    void SetUp() override
    {
        ShadowTest::SetUp();
        World(Floor(0, 50));
        // The last argument matches the three caches the tests below see handed out among five
        // casters.
        xShadowManager_Init(10, 256, 3);
        xShadowSimple_Reset();
        // The player far away, four NPCs nearer and nearer the view (at
        // the origin), all on the floor.
        casters[0].Place(eBaseTypePlayer, {0, 1, 40});
        // The NPCs stand at z = 5, 10, 15 and 20, so casters[1] is the nearest and casters[4] the
        // farthest of the four.
        for (int i = 1; i < 5; i++)
        {
            casters[i].Place(183, {0, 1, f32(5 * i)});
        }
    }

    // Searches by entity because a record's place in the manager's list is not tied to the
    // caster's index. Gives null when the caster has no record, which is how the pruning test sees
    // that one is gone.
    xShadowMgr* RecordOf(const FakeCaster& c)
    {
        for (s32 i = 0; i < xShadowManager_Count(); i++)
        {
            if (xShadowManager_Get(i)->ent == &c.ent)
            {
                return xShadowManager_Get(i);
            }
        }
        return nullptr;
    }

    // Runs one frame in the order the manager needs: prepare, offer the casters, render the
    // shadows, then flush the blobs. The blobs come last because casters without a filled cache
    // get theirs during the manager's render.
    void Frame()
    {
        xShadowManager_PreRender();
        for (auto& c : casters)
        {
            xShadow_ListAdd(&c.ent);
        }
        xShadowManager_Render();
        xShadowSimple_Render();
    }
};

TEST_F(ShadowManagerTest, ThePlayerAndTheTwoNearestNPCsGetTheCaches)
{
    // Only one new cache is filled in a frame, so three frames are needed before all three are
    // ready.
    for (int frame = 0; frame < 3; frame++)
    {
        Frame();
    }
    ASSERT_EQ(xShadowManager_Count(), 5);
    // The player is the farthest of all at z = 40 and still gets a cache; distance decides only
    // among the NPCs.
    EXPECT_NE(RecordOf(casters[0])->cache, nullptr);
    EXPECT_NE(RecordOf(casters[1])->cache, nullptr);
    EXPECT_NE(RecordOf(casters[2])->cache, nullptr);
    EXPECT_EQ(RecordOf(casters[3])->cache, nullptr);
    EXPECT_EQ(RecordOf(casters[4])->cache, nullptr);
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(RecordOf(casters[i])->cacheReady, 1) << i;
    }
    // The two without a cache lie on the floor as blobs.
    EXPECT_NE(casters[3].blob.shadowHeight, XSHADOWSIMPLE_NONE);
    EXPECT_NE(casters[4].blob.shadowHeight, XSHADOWSIMPLE_NONE);
}

TEST_F(ShadowManagerTest, NewCachesAreFilledOnePerFrame)
{
    Frame();
    // First frame: three new caches; the first in sorted order (the
    // player) is filled, the others wait with priority 1001.
    EXPECT_EQ(RecordOf(casters[0])->cacheReady, 1);
    EXPECT_EQ(RecordOf(casters[0])->priority, 0);
    EXPECT_EQ(RecordOf(casters[1])->cacheReady, 0);
    EXPECT_EQ(RecordOf(casters[1])->priority, 1001);
    EXPECT_EQ(RecordOf(casters[2])->cacheReady, 0);
    // Meanwhile the unfilled ones show a blob.
    EXPECT_NE(casters[1].blob.shadowHeight, XSHADOWSIMPLE_NONE);
    // A new record starts at 1000 and waiting a frame makes it 1001. Each further frame fills the
    // next cache in line, casters[1] and then casters[2].
    Frame();
    EXPECT_EQ(RecordOf(casters[1])->cacheReady, 1);
    EXPECT_EQ(RecordOf(casters[2])->cacheReady, 0);
    Frame();
    EXPECT_EQ(RecordOf(casters[2])->cacheReady, 1);
}

TEST_F(ShadowManagerTest, ACasterHiddenByLevelOfDetailIsPrunedAndComesBackFresh)
{
    Frame();
    // The first frame fills the player's cache and the second that of casters[1], which must be
    // ready before it is hidden.
    Frame();
    ASSERT_EQ(RecordOf(casters[1])->cacheReady, 1);
    casters[1].model.Flags |= ModelInstance_Hide;
    Frame();
    EXPECT_EQ(RecordOf(casters[1]), nullptr);
    EXPECT_EQ(xShadowManager_Count(), 4);
    casters[1].model.Flags &= u16(~ModelInstance_Hide);
    // Only the preparation and the add are run, not the render, so the record is seen as it is
    // created, before caches are handed out.
    xShadowManager_PreRender();
    xShadowManager_Add(&casters[1].ent);
    xShadowMgr* back = RecordOf(casters[1]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cache, nullptr);
    EXPECT_EQ(back->priority, 1000);
    EXPECT_EQ(back->cacheReady, 0);
}

TEST_F(ShadowManagerTest, PickModesChooseTheReceiverOfAnNPC)
{
    xShadowCache c{};
    xEnt a{}, b{}, d{};
    a.baseType = eBaseTypeNPC;
    b.baseType = eBaseTypeStatic;
    d.baseType = eBaseTypePlatform;
    // The three radii differ and the NPC is both the largest and the first in the list. Mode 1 is
    // therefore the only case that expects a change in front, with d moving from the last place to
    // the first.
    a.bound.type = b.bound.type = d.bound.type = k_XBOUNDTYPE_SPHERE;
    a.bound.sph.r = 3;
    b.bound.sph.r = 1;
    d.bound.sph.r = 2;
    xShadowMgr m{&casters[1].ent, &c, 0, 1};
    struct Case
    {
        s32 mode;
        xEnt* first;
    } cases[] = {{0, &a}, {1, &d}, {2, &a}, {3, &a}}; // mode 3: no model hit, order kept
    for (auto& k : cases)
    {
        SCOPED_TRACE(k.mode);
        // Picking may reorder the list, so it is rebuilt for each mode.
        c.entCount = 3;
        c.ent[0] = &a;
        c.ent[1] = &b;
        c.ent[2] = &d;
        gShadowPickMode = k.mode;
        xShadow_PickEntForNPC(&m);
        EXPECT_EQ(c.ent[0], k.first);
    }
    // The mode is a global that the fixture does not set, so the test puts 3 back itself.
    gShadowPickMode = 3;
}
} // namespace
