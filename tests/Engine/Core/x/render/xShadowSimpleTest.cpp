/*
 * Checks the simple blob shadows against small worlds built from quads: when a blob is queued,
 * which ground it lies on, who gets the limited ground searches, how draws are batched, and how a
 * model's texture is looked up in a table. A blob test adds casters with xShadowSimple_Add_Expert,
 * reads the queues, then calls xShadowSimple_Render, which runs the waiting searches and draws.
 * The queues outlive a test, so the fixture empties them during set-up, and tests drain them
 * between steps so that counts and slots start from nothing.
 */
#include "PlatformTest_mem.h"
#include "RwRaster.h"
#include "WorldCollFixture.h"
#include "xMemMgr.h"
#include "xRenderBuffer.h"
#include "xShadowSimple.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Tris = std::vector<TreeDesc::Tri>;

class BlobTest : public OneSectionWorldTest
{
protected:
    xShadowSimpleCache cache{};
    xMat4x3 mat{};

    void SetUp() override
    {
        OneSectionWorldTest::SetUp();
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xRenderBufferInit();
        xShadowSimple_Init();
        xShadowSimple_Reset();
        xShadowSimple_Render(); // empties what an earlier test left
        Fresh(cache);
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        // The owner hangs one unit above the origin, so a floor at y = 0 is 1 below it, well
        // within the search depth of 10 that the tests pass.
        mat.pos = {0, 1, 0};
    }
    // Queue slots point at caches owned by the test object, so the queue is dropped before those
    // caches and the memory manager go away.
    void TearDown() override
    {
        xShadowSimple_Reset();
        xMemExit();
        OneSectionWorldTest::TearDown();
    }
    static void Fresh(xShadowSimpleCache& c)
    {
        xShadowSimple_CacheInit(&c, 200);
        c.flags |= XSHADOWSIMPLE_GROUND_ONLY;
    }
    static Tris Floor(f32 y, f32 half) { return Quad({0, y, 0}, {0, 1, 0}, half); }
};

TEST_F(BlobTest, RadiusUpToTenDraws)
{
    World(Floor(0, 20));
    struct Case
    {
        f32 radius;
        u32 blobs;
    } cases[] = {{10.0f, 1}, {10.01f, 0}, {0.5f, 1}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        Fresh(cache);
        xShadowSimple_Add_Expert(&cache, &mat, 200, c.radius, 10.0f, 1.0f, false);
        EXPECT_EQ(xShadowSimple_QueuedBlobCount(), c.blobs);
        // Drawing empties the blob queue. Without it the 0.5 case would also count the blob left
        // by the 10.0 case.
        xShadowSimple_Render();
    }
    // These values come from the last case, radius 0.5: the ground is at 0 and the corners are
    // raised 0.02 above it.
    EXPECT_FLOAT_EQ(cache.shadowHeight, 0.0f);
    EXPECT_FLOAT_EQ(cache.corner[0].y, 0.02f);
}

TEST_F(BlobTest, PriorityGrowsWithMovementAndLeavingTheTriangle)
{
    // One small triangle pair under the owner, the rest far away.
    World(Floor(0, 2));
    xShadowSimple_Add_Expert(&cache, &mat, 200, 1.0f, 10.0f, 1.0f, false);
    ASSERT_EQ(cache.collPriority, 0u);
    xShadowSimple_Render();

    xShadowSimple_Add_Expert(&cache, &mat, 200, 1.0f, 10.0f, 1.0f, false);
    EXPECT_EQ(cache.collPriority, 2u); // standing
    EXPECT_EQ(xShadowSimple_QueueSlot(0)->cache, &cache);
    xShadowSimple_Reset();

    // Priority builds up while a search waits, so the later steps compare increases rather than
    // totals.
    const u32 before = cache.collPriority;
    mat.pos.x = 0.01f;
    xShadowSimple_Add_Expert(&cache, &mat, 200, 1.0f, 10.0f, 1.0f, false);
    const u32 moved = cache.collPriority - before;
    xShadowSimple_Reset();
    // Off the cached triangle (the one the first search found).
    const u32 before2 = cache.collPriority;
    mat.pos.x = 30.0f;
    xShadowSimple_Add_Expert(&cache, &mat, 200, 1.0f, 10.0f, 1.0f, false);
    const u32 off = cache.collPriority - before2;
    // Either half of the square may hold the first hit; moving a hair
    // keeps the owner on it or puts it just past the diagonal.
    EXPECT_TRUE(moved == 6u || moved == 26u) << moved;
    // x = 30 is far beyond the floor's edge at x = 2, so here the owner has certainly left its
    // cached triangle.
    EXPECT_EQ(off, 26u);
}

// The first round gives each cache a known ground. In the second, c[0] and c[1] take the two
// slots, then c[2] arrives with a higher priority than c[0] and pushes it out.
TEST_F(BlobTest, TwoSearchSlotsGoToTheHighestPriorities)
{
    World(Floor(0, 50));
    xShadowSimpleCache c[3];
    xMat4x3 m[3];
    for (int i = 0; i < 3; i++)
    {
        Fresh(c[i]);
        m[i] = mat;
        m[i].pos.x = f32(i);
        xShadowSimple_Add_Expert(&c[i], &m[i], 200, 1.0f, 10.0f, 1.0f, false);
    }
    xShadowSimple_Render();
    c[0].collPriority = 10;
    c[1].collPriority = 30;
    c[2].collPriority = 20;
    for (int i = 0; i < 3; i++)
    {
        m[i].pos.z += 0.01f;
        xShadowSimple_Add_Expert(&c[i], &m[i], 200, 1.0f, 10.0f, 1.0f, false);
    }
    EXPECT_EQ(xShadowSimple_QueueSlot(0)->cache, &c[1]);
    EXPECT_EQ(xShadowSimple_QueueSlot(1)->cache, &c[2]);
    // The displaced one was drawn at once from its cached ground.
    EXPECT_EQ(xShadowSimple_QueuedBlobCount(), 1u);
    xShadowSimple_Render();
    EXPECT_EQ(c[1].collPriority, 0u);
    EXPECT_EQ(c[2].collPriority, 0u);
}

TEST_F(BlobTest, GroundSteeperThanEightyFiveDegreesIsPassedOver)
{
    const f32 s4 = std::sin(4.0f * 3.14159265f / 180.0f);
    const f32 s6 = std::sin(6.0f * 3.14159265f / 180.0f);
    // The normal has unit length for any ny, and ny is the cosine of the slope: sin 4 degrees =
    // 0.070 gives 86 degrees, sin 6 degrees = 0.105 gives 84.
    auto slope = [](f32 ny, f32 y) { return Quad({0, y, 0}, {std::sqrt(1.0f - ny * ny), ny, 0}, 3.0f); };
    struct Case
    {
        const char* name;
        f32 normalY;
        f32 height;
    } cases[] = {{"86 degrees", s4, -2.0f}, {"84 degrees", s6, 0.0f}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tris t = slope(c.normalY, 0.0f);
        // The floor at -2 catches the line when the slope is passed over, so a skipped slope shows
        // as height -2 and an accepted one as 0.
        Append(t, Floor(-2, 5));
        World(t);
        xShadowSimple_SceneCollide(&cache, &mat.pos, 10.0f);
        EXPECT_NEAR(cache.shadowHeight, c.height, 1e-4f);
    }
    // Nothing usable within the line: no blob.
    World(slope(s4, 0.0f));
    Fresh(cache);
    xShadowSimple_Add_Expert(&cache, &mat, 200, 1.0f, 10.0f, 1.0f, false);
    EXPECT_EQ(cache.shadowHeight, XSHADOWSIMPLE_NONE);
    EXPECT_EQ(xShadowSimple_QueuedBlobCount(), 0u);
}

TEST_F(BlobTest, AlternatingTexturesDrawInFourBatches)
{
    World(Floor(0, 50));
    RwRaster* a = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE);
    RwRaster* b = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_TRUE(a && b);
    xShadowSimpleCache c[4];
    for (int i = 0; i < 4; i++)
    {
        Fresh(c[i]);
        c[i].raster = i % 2 ? b : a;
        xMat4x3 m = mat;
        m.pos.x = f32(i);
        xShadowSimple_Add_Expert(&c[i], &m, 200, 1.0f, 10.0f, 1.0f, false);
    }
    xShadowSimple_Render();
    EXPECT_EQ(xShadowSimple_LastBatchCount(), 4u);

    for (int i = 0; i < 4; i++)
    {
        Fresh(c[i]);
        // The same four blobs ordered a, a, b, b change texture only once, hence two batches
        // instead of four.
        c[i].raster = i < 2 ? a : b;
        xMat4x3 m = mat;
        m.pos.x = f32(i);
        xShadowSimple_Add_Expert(&c[i], &m, 200, 1.0f, 10.0f, 1.0f, false);
    }
    xShadowSimple_Render();
    EXPECT_EQ(xShadowSimple_LastBatchCount(), 2u);
    RwRasterDestroy(a);
    RwRasterDestroy(b);
}

// Builds the table's byte layout: a 4-byte record count, then 12 bytes for each record. The count
// is passed separately so that it can disagree with the data.
std::vector<u8> Table(u32 num, const std::vector<zSimpleShadow>& recs)
{
    std::vector<u8> t(4 + 12 * recs.size());
    std::memcpy(t.data(), &num, 4);
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (!recs.empty())
    {
        std::memcpy(t.data() + 4, recs.data(), 12 * recs.size());
    }
    return t;
}

// The asset size limits the count: two records take 4 + 2 * 12 = 28 bytes, so a stated count of
// 1000 still means two. A smaller count is obeyed, which hides the second record, and 3 bytes
// cannot even hold the count.
TEST(BlobTable, RecordCountIsClampedToTheAsset)
{
    const std::vector<zSimpleShadow> recs = {{0x11, 0xA1, 2}, {0x22, 0xA2, 0}};
    struct Case
    {
        const char* name;
        std::vector<u8> table;
        u32 model;
        bool found;
        u32 texture;
    } cases[] = {
        {"exact", Table(2, recs), 0x22, true, 0xA2},       {"count too large", Table(1000, recs), 0x22, true, 0xA2},
        {"count smaller", Table(1, recs), 0x22, false, 0}, {"missing model", Table(2, recs), 0x33, false, 0},
        {"header only", Table(5, {}), 0x11, false, 0},     {"short", std::vector<u8>(3, 0), 0x11, false, 0},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zSimpleShadow out{};
        EXPECT_EQ(xShadowSimple_FindInTable(c.table.data(), u32(c.table.size()), c.model, &out), c.found);
        if (c.found)
        {
            EXPECT_EQ(out.shadowID, c.texture);
        }
    }
}
} // namespace
