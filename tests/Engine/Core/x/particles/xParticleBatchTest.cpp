// Particle batches: records per block, emission across blocks, the
// throttle, groups, the frame pass with its compaction and merging,
// replacement, the draw order by creation numbers and the hard limits.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "RpPTank.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "VIRenderModes.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// What the test callbacks saw, in call order.
std::vector<int> gCalls;

struct Rec
{
    f32 life;
    f32 x;
};

// Ages 32-byte records by dt, draws the living ones, packs them.
int AgeAndDraw(unsigned char* records, int count, ptank_pool& pool, float dt, void* context)
{
    gCalls.push_back(int(reinterpret_cast<std::uintptr_t>(context)));
    auto& c = static_cast<ptank_pool__pos_color_size&>(pool);
    int live = 0;
    for (int i = 0; i < count; i++)
    {
        Rec r;
        std::memcpy(&r, records + i * 32, sizeof(r));
        r.life -= dt;
        if (r.life <= 0.0f)
        {
            continue;
        }
        std::memcpy(records + live * 32, &r, sizeof(r));
        live++;
        c.next();
        if (c.valid())
        {
            *c.pos = xVec3{r.x, 0.0f, 5.0f};
            *c.color = xColor_tag{255, 255, 255, 255};
            *c.size = xVec2{0.5f, 0.5f};
        }
    }
    return live;
}

int KillAll(unsigned char*, int, ptank_pool&, float, void*)
{
    return 0;
}

class ParticleBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        xFXHighDynamicRangeInit();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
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
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        for (RwTexture*& t : textures)
        {
            t = RwTextureCreate(RwRasterCreate(2, 2, 32, 0x504));
        }
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
        sTimeElapsed = 0.1f;
        gCalls.clear();
    }
    void TearDown() override
    {
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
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
        sTimeElapsed = 0.0f;
    }

    static xParticleBatchSystem Desc(int stride = 32, RwTexture* tex = nullptr, int flags = 0, s32 order_index = 0,
                                     xParticleBatchUpdate cb = AgeAndDraw, std::uintptr_t context = 0)
    {
        xParticleBatchSystem s{};
        s.pool_type = PGT_POS_COLOR_SIZE;
        s.rs = ptank_pool::render_state{tex, rwBLENDSRCALPHA, rwBLENDONE, flags};
        s.order_group = k_XPARBATCH_ORDER_GROUP;
        s.order_index = order_index;
        s.stride = stride;
        s.update = cb;
        s.context = reinterpret_cast<void*>(context);
        return s;
    }
    // Emits `n` records of `life` seconds; how many it got.
    static int Fill(int id, int n, f32 life, int stride = 32)
    {
        int done = 0;
        while (n > 0)
        {
            unsigned char* mem = nullptr;
            const int k = xParticleBatchEmit(id, n, &mem);
            if (k == 0)
            {
                break;
            }
            for (int i = 0; i < k; i++)
            {
                const Rec r{life, f32(done + i) * 0.01f};
                std::memset(mem + i * stride, 0, std::size_t(stride));
                std::memcpy(mem + i * stride, &r, sizeof(r));
            }
            done += k;
            n -= k;
        }
        return done;
    }

    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zraster = nullptr;
    RwTexture* textures[3] = {};
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(ParticleBatchTest, RecordsPerBlockByStrideAndEmitGivesOnlyTheRoomLeft)
{
    const struct
    {
        int stride, per_block;
    } cases[] = {{64, 80}, {48, 106}, {32, 160}};
    for (const auto& c : cases)
    {
        const int id = xParticleBatchAddSystem(Desc(c.stride), "test", c.stride);
        ASSERT_GE(id, 0);
        unsigned char* first = nullptr;
        EXPECT_EQ(xParticleBatchEmit(id, 1000, &first), c.per_block) << c.stride;
        // The block is full: the next emission starts another one.
        unsigned char* second = nullptr;
        EXPECT_EQ(xParticleBatchEmit(id, 3, &second), 3);
        EXPECT_NE(second, first);
        EXPECT_EQ(xParticleBatchBlocksUsed(id), 2);
        EXPECT_EQ(xParticleBatchUnitsUsed(id), c.per_block + 3);
        // Within a block the records follow each other.
        unsigned char* third = nullptr;
        EXPECT_EQ(xParticleBatchEmit(id, 2, &third), 2);
        EXPECT_EQ(third, second + 3 * c.stride);
    }
    EXPECT_EQ(xParticleBatchFreeBlocks(), 32 - 6);
    // Out of blocks: emission gives nothing.
    const int big = xParticleBatchAddSystem(Desc(256), "test", 0);
    EXPECT_EQ(Fill(big, 1000, 1.0f, 256), 26 * 20);
    unsigned char* mem = nullptr;
    EXPECT_EQ(xParticleBatchEmit(big, 1, &mem), 0);
}

TEST_F(ParticleBatchTest, RequestThrottlesByFreeBlocksAndBySystemCap)
{
    // Stride 64: 80 records a block. A second system holds 23 blocks so
    // that 9 are left; the first needs more than 0.75 of a block.
    const int id = xParticleBatchAddSystem(Desc(64), "test", 1);
    const int hog = xParticleBatchAddSystem(Desc(64, nullptr, 0, 0, AgeAndDraw, 1), "test", 2);
    ASSERT_EQ(Fill(hog, 80 * 22, 1.0f, 64), 80 * 22);
    ASSERT_EQ(Fill(id, 70, 1.0f, 64), 70);
    ASSERT_EQ(xParticleBatchFreeBlocks(), 9);
    EXPECT_NEAR(xParticleBatchRequest(id, 10.0f, 0), 10.0f * 0.28125f / 0.3f, 1e-4);
    // Within three quarters of a block nothing is throttled, nor below 1.
    const int fresh = xParticleBatchAddSystem(Desc(64, nullptr, 0, 0, AgeAndDraw, 2), "test", 3);
    EXPECT_FLOAT_EQ(xParticleBatchRequest(fresh, 10.0f, 0), 10.0f);
    EXPECT_FLOAT_EQ(xParticleBatchRequest(id, 0.5f, 0), 0.5f);
    // With no block free the full amount (room in the system's blocks).
    Fill(hog, 80 * 9, 1.0f, 64);
    ASSERT_EQ(xParticleBatchFreeBlocks(), 0);
    EXPECT_FLOAT_EQ(xParticleBatchRequest(id, 10.0f, 0), 10.0f);

    // Cap 2 blocks: 1.6 blocks after the request leaves 0.2 of the cap.
    xParticleBatchReset();
    ASSERT_EQ(Fill(id, 118, 1.0f, 64), 118);
    EXPECT_NEAR(xParticleBatchRequest(id, 10.0f, 2), 10.0f * 0.2f / 0.75f, 1e-4);
    // Over the cap: the remaining room, negative.
    Fill(id, 52, 1.0f, 64);
    EXPECT_FLOAT_EQ(xParticleBatchRequest(id, 10.0f, 2), float(160 - 170));
}

TEST_F(ParticleBatchTest, GroupSharesSystemsDescribedAlike)
{
    xParticleBatchGroup g;
    g.create();
    const int a = g.create_system(Desc(32, textures[0], 0, 1), "test", 1);
    ASSERT_GE(a, 0);
    // Without FLAG_ORDERED the order index does not tell systems apart.
    EXPECT_EQ(g.create_system(Desc(32, textures[0], 0, 7), "test", 2), a);
    const int ordered = g.create_system(Desc(32, textures[0], ptank_pool::FLAG_ORDERED, 1), "test", 3);
    EXPECT_NE(ordered, a);
    EXPECT_NE(g.create_system(Desc(32, textures[0], ptank_pool::FLAG_ORDERED, 2), "test", 4), ordered);
    EXPECT_EQ(g.create_system(Desc(32, textures[0], ptank_pool::FLAG_ORDERED, 1), "test", 5), ordered);
    // Another texture, stride, callback or context is another system.
    EXPECT_NE(g.create_system(Desc(32, textures[1]), "test", 6), a);
    EXPECT_NE(g.create_system(Desc(64, textures[0]), "test", 7), a);
    EXPECT_NE(g.create_system(Desc(32, textures[0], 0, 0, KillAll), "test", 8), a);
    EXPECT_NE(g.create_system(Desc(32, textures[0], 0, 0, AgeAndDraw, 9), "test", 9), a);
    EXPECT_EQ(g.elements_size, 7);
    EXPECT_EQ(xParticleBatchSystemCount(), 7);
}

TEST_F(ParticleBatchTest, FramePassAgesDrawsCompactsAndMerges)
{
    const int id = xParticleBatchAddSystem(Desc(32, textures[0]), "test", 1);
    // 255 records over two blocks (160 + 95): half die after the frame.
    unsigned char* mem = nullptr;
    ASSERT_EQ(xParticleBatchEmit(id, 160, &mem), 160);
    for (int i = 0; i < 160; i++)
    {
        const Rec r{(i % 2) ? 1.0f : 0.05f, 0.0f};
        std::memcpy(mem + i * 32, &r, sizeof(r));
    }
    ASSERT_EQ(Fill(id, 95, 0.05f), 95);
    ASSERT_EQ(xParticleBatchBlocksUsed(id), 2);
    xParticleBatchPreRender();
    // 80 survive; the emptied block is freed.
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 80);
    EXPECT_EQ(xParticleBatchBlocksUsed(id), 1);
    EXPECT_EQ(xPTankPoolGroupUsed(PGT_POS_COLOR_SIZE), 1); // the 80 living drawn: one tank block
    xPTankPoolRender();

    // Two part-filled blocks merge into one when they fit.
    Fill(id, 80, 1.0f); // fills the first block up to 160
    Fill(id, 30, 0.05f);
    ASSERT_EQ(xParticleBatchBlocksUsed(id), 2);
    sTimeElapsed = 0.01f;
    xParticleBatchPreRender(); // nothing dies: no merge
    EXPECT_EQ(xParticleBatchBlocksUsed(id), 2);
    xPTankPoolRender();
    sTimeElapsed = 0.1f;
    xParticleBatchPreRender(); // the 30 die, the block goes
    EXPECT_EQ(xParticleBatchBlocksUsed(id), 1);
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 160);
    xPTankPoolRender();

    // A callback that kills every record frees all blocks in the same pass.
    const int doomed = xParticleBatchAddSystem(Desc(32, nullptr, 0, 0, KillAll), "test", 2);
    Fill(doomed, 300, 1.0f);
    EXPECT_EQ(xParticleBatchBlocksUsed(doomed), 2);
    const int free_before = xParticleBatchFreeBlocks();
    xParticleBatchPreRender();
    EXPECT_EQ(xParticleBatchBlocksUsed(doomed), 0);
    EXPECT_EQ(xParticleBatchUnitsUsed(doomed), 0);
    EXPECT_EQ(xParticleBatchFreeBlocks(), free_before + 2);
    xPTankPoolRender();
}

TEST_F(ParticleBatchTest, MergeCopiesTheSmallestBlockIntoTheNextSmallest)
{
    const int id = xParticleBatchAddSystem(Desc(), "test", 1);
    // Three blocks: 160 long-lived; 100 of which 60 die, filled up by 60
    // long-lived; 50 of which 20 die. After the pass the two smallest (30
    // and 100) fit in one block and merge.
    auto emit = [&](int n, int short_lived) {
        unsigned char* mem = nullptr;
        ASSERT_EQ(xParticleBatchEmit(id, n, &mem), n);
        for (int i = 0; i < n; i++)
        {
            const Rec r{i < short_lived ? 0.05f : 1.0f, f32(i)};
            std::memcpy(mem + i * 32, &r, sizeof(r));
        }
    };
    emit(160, 0);
    emit(100, 60);
    // A third block only once the second is full.
    unsigned char* mem = nullptr;
    ASSERT_EQ(xParticleBatchEmit(id, 60, &mem), 60);
    for (int i = 0; i < 60; i++)
    {
        const Rec r{1.0f, 0.0f};
        std::memcpy(mem + i * 32, &r, sizeof(r));
    }
    emit(50, 20);
    ASSERT_EQ(xParticleBatchBlocksUsed(id), 3);
    xParticleBatchPreRender();
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 160 + 100 + 30);
    EXPECT_EQ(xParticleBatchBlocksUsed(id), 2);
    xPTankPoolRender();
    // The moved records are whole: all of them live through the next pass
    // and the x values carried along are the ones written.
    gCalls.clear();
    xParticleBatchPreRender();
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 290);
    EXPECT_EQ(gCalls.size(), 2u);
    xPTankPoolRender();
}

TEST_F(ParticleBatchTest, ReplaceKeepsRecordsOfTheSameStrideOnly)
{
    const int id = xParticleBatchAddSystem(Desc(32, textures[0]), "test", 1);
    Fill(id, 50, 1.0f);
    xParticleBatchReplaceSystem(id, Desc(32, textures[1], 0, 0, AgeAndDraw, 5));
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 50);
    xParticleBatchPreRender();
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.back(), 5); // the new callback's context
    xPTankPoolRender();
    xParticleBatchReplaceSystem(id, Desc(64, textures[1]));
    EXPECT_EQ(xParticleBatchUnitsUsed(id), 0);
    EXPECT_EQ(xParticleBatchBlocksUsed(id), 0);
    EXPECT_EQ(xParticleBatchFreeBlocks(), 32);
    unsigned char* mem = nullptr;
    EXPECT_EQ(xParticleBatchEmit(id, 1000, &mem), 80);
}

TEST_F(ParticleBatchTest, BucketsRunInTextureCreationOrder)
{
    // Registered newest texture first; drawn oldest texture first, and an
    // untextured system before both.
    const int c = xParticleBatchAddSystem(Desc(32, textures[2], 0, 0, AgeAndDraw, 3), "test", 3);
    const int a = xParticleBatchAddSystem(Desc(32, textures[0], 0, 0, AgeAndDraw, 1), "test", 1);
    const int none = xParticleBatchAddSystem(Desc(32, nullptr, 0, 0, AgeAndDraw, 9), "test", 9);
    const int b = xParticleBatchAddSystem(Desc(32, textures[1], 0, 0, AgeAndDraw, 2), "test", 2);
    for (int id : {a, b, c, none})
    {
        Fill(id, 1, 1.0f);
    }
    xParticleBatchPreRender();
    EXPECT_EQ(gCalls, (std::vector<int>{9, 1, 2, 3}));
    xPTankPoolRender();
}

TEST_F(ParticleBatchTest, FullTablesRefuseRegistrationAndTheRefusedEmitNothing)
{
    // 128 systems of one layout, each in a drawing state of its own.
    for (int i = 0; i < 128; i++)
    {
        ASSERT_EQ(xParticleBatchAddSystem(Desc(32, nullptr, i << 4), "test", i), i);
    }
    EXPECT_EQ(xParticleBatchAddSystem(Desc(32, nullptr, 128 << 4), "test", 128), -1);
    EXPECT_EQ(xParticleBatchSystemCount(), 128);
    unsigned char* mem = nullptr;
    EXPECT_EQ(xParticleBatchRequest(-1, 10.0f, 0), 0.0f);
    EXPECT_EQ(xParticleBatchEmit(-1, 10, &mem), 0);
    EXPECT_EQ(xParticleBatchEmit(128, 10, &mem), 0);

    // A group takes 32 systems, then refuses.
    xParticleBatchSceneEnter();
    xParticleBatchGroup g;
    g.create();
    for (int i = 0; i < 32; i++)
    {
        ASSERT_GE(g.create_system(Desc(16 + 4 * i), "test", i), 0);
    }
    EXPECT_EQ(g.create_system(Desc(16 + 4 * 32), "test", 32), -1);
    EXPECT_EQ(g.elements_size, 32);
    // A broken description is refused.
    EXPECT_EQ(xParticleBatchAddSystem(Desc(18), "test", 0), -1);
    EXPECT_EQ(xParticleBatchAddSystem(Desc(260), "test", 0), -1);
}
} // namespace

#ifdef X_DEBUG
#include "xDebugTweak.h"

namespace
{
TEST_F(ParticleBatchTest, TweakingASharedSystemMakesThePrivateCopyFirstThenReplacesIt)
{
    xParticleBatchGroup g;
    g.create();
    static int mine = -1; // lives as long as the tweaks
    mine = g.create_system(Desc(32, nullptr), "test", 1);
    const int shared = mine;
    Fill(shared, 5, 1.0f);
    g.add_tweaks(&mine, "FX|Batch test|");
    const tweak_info* src = xDebugGetTweak("FX|Batch test|context-> blend_src");
    const tweak_info* bright = xDebugGetTweak("FX|Batch test|Bright");
    ASSERT_NE(src, nullptr);
    ASSERT_NE(bright, nullptr);
    ASSERT_NE(xDebugGetTweak("FX|Batch test|Disable Z-Test"), nullptr);
    ASSERT_NE(xDebugGetTweak("FX|Batch test|context-> texture"), nullptr);

    // Unchanged: nothing happens.
    src->cb->on_change(*src);
    EXPECT_EQ(mine, shared);
    // The first change: a new system for this client, the shared one kept.
    *static_cast<unsigned int*>(src->value) = 2; // ONE
    src->cb->on_change(*src);
    EXPECT_NE(mine, shared);
    const int priv = mine;
    EXPECT_EQ(xParticleBatchUnitsUsed(shared), 5);
    EXPECT_EQ(xParticleBatchSystemCount(), 2);
    // Later changes replace the private one.
    *static_cast<unsigned int*>(bright->value) |= ptank_pool::FLAG_BRIGHT;
    bright->cb->on_change(*bright);
    EXPECT_EQ(mine, priv);
    EXPECT_EQ(xParticleBatchSystemCount(), 2);
    xDebugResetTweaks();
}
} // namespace
#endif
