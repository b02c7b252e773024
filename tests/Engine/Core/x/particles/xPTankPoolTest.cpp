// The particle tank pool: blocks of 80, tanks kept for borrowers of the
// same state, fresh tanks for no-depth-test requests, the draw order, the
// per-group limits and the larger scenes' block counts.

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
#include "iDraw.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class PTankPoolTest : public ::testing::Test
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
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        for (RwTexture*& t : textures)
        {
            RwRaster* r = RwRasterCreate(2, 2, 32, 0x504);
            t = RwTextureCreate(r);
        }
    }
    void TearDown() override
    {
        if (xPTankPoolInited())
        {
            xPTankPoolSceneExit();
        }
        EXPECT_EQ(rpPTankLiveCount(), 0);
        for (RwTexture* t : textures)
        {
            RwTextureDestroy(t);
        }
        zGlobalsGet().sceneCur = nullptr;
        RwCameraEndUpdate(camera);
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(zraster);
        PlatformTest_GXSetDrawLog(false);
        PlatformTest_RwReset();
        xMemExit();
    }

    static ptank_pool__pos_color_size Cursor(RwTexture* tex, u32 src = rwBLENDSRCALPHA, u32 dst = rwBLENDONE,
                                             int flags = 0)
    {
        ptank_pool__pos_color_size c{};
        c.rs = ptank_pool::render_state{tex, src, dst, flags};
        c.reset();
        return c;
    }
    // Writes `n` white particles 1 unit wide at (x, 0, 5); returns how many
    // the pool took.
    static int Write(ptank_pool__pos_color_size& c, int n, f32 x = 0.0f)
    {
        int done = 0;
        for (; done < n; done++)
        {
            c.next();
            if (!c.valid())
            {
                break;
            }
            *c.pos = xVec3{x, 0.0f, 5.0f};
            *c.color = xColor_tag{255, 255, 255, 255};
            *c.size = xVec2{1.0f, 1.0f};
        }
        c.flush();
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

TEST_F(PTankPoolTest, BlocksOfEightyAndTheirReuseNextFrame)
{
    xPTankPoolSceneEnter();
    ASSERT_TRUE(xPTankPoolInited());
    const int counts[MAX_PGT] = {4, 8, 12, 16, 12, 8};
    for (int i = 0; i < MAX_PGT; i++)
    {
        EXPECT_EQ(xPTankPoolGroupSize(ptank_group_type(i)), counts[i]) << i;
    }

    // The first next grabs a block; the 81st particle starts a second one,
    // and the full block was unlocked with 80 active particles.
    ptank_pool__pos_color_size c = Cursor(textures[0]);
    EXPECT_FALSE(c.valid());
    c.next();
    ASSERT_TRUE(c.valid());
    EXPECT_EQ(c.used, 1u);
    RpAtomic* first = c.ptank;
    EXPECT_EQ(c.stride_pos, 12);
    EXPECT_EQ(c.stride_color, 4);
    EXPECT_EQ(c.stride_size, 8);
    for (int i = 1; i < 80; i++)
    {
        c.next();
    }
    EXPECT_EQ(c.ptank, first);
    EXPECT_EQ(c.used, 80u);
    c.next();
    RpAtomic* second = c.ptank;
    EXPECT_NE(second, first);
    EXPECT_EQ(c.used, 1u);
    EXPECT_EQ(RpPTankAtomicGetActiveParticlesCount(first), 80);
    c.flush();
    EXPECT_EQ(RpPTankAtomicGetActiveParticlesCount(second), 1);
    EXPECT_EQ(xPTankPoolGroupUsed(PGT_POS_COLOR_SIZE), 2);
    EXPECT_EQ(RpPTankAtomicGetTexture(first), textures[0]);

    PlatformTest_GXSetDrawLog(true);
    PlatformTest_GXClearDrawLog();
    xPTankPoolRender();
    EXPECT_EQ(PlatformTest_GXDrawLog().size(), 2u);
    EXPECT_EQ(xPTankPoolBlocksUsed(PGT_POS_COLOR_SIZE), 2);
    EXPECT_EQ(xPTankPoolGroupUsed(PGT_POS_COLOR_SIZE), 0);

    // Next frame the same state gets the same tank, its texture untouched.
    ptank_pool__pos_color_size again = Cursor(textures[0]);
    again.next();
    EXPECT_TRUE(again.ptank == first || again.ptank == second);
    RpAtomic* kept = again.ptank;
    again.flush();
    xPTankPoolRender();
    // A tank not grabbed for a whole frame loses its texture.
    RpAtomic* idle = kept == first ? second : first;
    EXPECT_EQ(RpPTankAtomicGetTexture(idle), nullptr);
    EXPECT_EQ(RpPTankAtomicGetTexture(kept), textures[0]);
    // Another texture takes an untextured tank.
    ptank_pool__pos_color_size other = Cursor(textures[1]);
    other.next();
    EXPECT_EQ(RpPTankAtomicGetTexture(other.ptank), textures[1]);
    other.flush();
    xPTankPoolRender();
}

TEST_F(PTankPoolTest, NoDepthTestRequestGetsAFreshTank)
{
    xPTankPoolSceneEnter();
    // Every tank starts as if last drawn without the depth test, so run
    // one frame with it on to mark them all.
    std::vector<RpAtomic*> marked;
    for (int i = 0; i < 12; i++)
    {
        ptank_pool__pos_color_size c = Cursor(nullptr, rwBLENDONE, rwBLENDONE, 0);
        c.next();
        ASSERT_TRUE(c.valid());
        marked.push_back(c.ptank);
        c.flush();
    }
    xPTankPoolRender();
    EXPECT_EQ(rpPTankLiveCount(), 60);
    ptank_pool__pos_color_size c = Cursor(textures[2], rwBLENDONE, rwBLENDONE, ptank_pool::FLAG_NOZTEST);
    c.next();
    ASSERT_TRUE(c.valid());
    for (RpAtomic* m : marked)
    {
        EXPECT_NE(c.ptank, m);
    }
    EXPECT_EQ(rpPTankLiveCount(), 60); // replaced, not added
    c.flush();
    xPTankPoolRender();
}

TEST_F(PTankPoolTest, GroupLimitsAndGrowthUpToTheMaximum)
{
    xPTankPoolSceneEnter();
    // Sixteen blocks of the uv layout, then no more this frame.
    int got = 0;
    for (int i = 0; i < 18; i++)
    {
        ptank_pool__pos_color_size_uv2 c{};
        c.rs = ptank_pool::render_state{textures[0], rwBLENDONE, rwBLENDONE, 0};
        c.reset();
        c.next();
        if (c.valid())
        {
            got++;
            c.flush();
        }
        else
        {
            EXPECT_EQ(c.used, 0xFFFFu) << "unchanged after a failed grab";
        }
    }
    EXPECT_EQ(got, 16);
    xPTankPoolRender();

    // After a frame the blocks are back.
    ptank_pool__pos_color_size_uv2 c{};
    c.rs = ptank_pool::render_state{textures[0], rwBLENDONE, rwBLENDONE, 0};
    c.reset();
    c.next();
    EXPECT_TRUE(c.valid());
    c.flush();
    xPTankPoolRender();
}

TEST_F(PTankPoolTest, LargerScenesGetMoreMatrixBlocks)
{
    zScene scene{};
    scene.sceneID = 0x42333131; // B311
    zGlobalsGet().sceneCur = &scene;
    xPTankPoolSceneEnter();
    EXPECT_EQ(xPTankPoolGroupSize(PGT_COLOR_MAT), 24);
    EXPECT_EQ(xPTankPoolGroupSize(PGT_COLOR_MAT_UV2), 4);
    EXPECT_EQ(xPTankPoolGroupSize(PGT_POS_COLOR_SIZE), 12);
    xPTankPoolSceneExit();
    scene.sceneID = 0x44453031; // DE01
    xPTankPoolSceneEnter();
    EXPECT_EQ(xPTankPoolGroupSize(PGT_COLOR_MAT), 4);
    EXPECT_EQ(xPTankPoolGroupSize(PGT_COLOR_MAT_UV2), 8);
}

TEST_F(PTankPoolTest, DrawOrderFollowsOrderBlendsTextureAndGrabOrder)
{
    xPTankPoolSceneEnter();
    PlatformTest_GXSetDrawLog(true);
    PlatformTest_GXClearDrawLog();
    struct Req
    {
        int tex;
        u32 src, dst;
        int flags;
        u32 group;
        s32 index;
    };
    // Grab order: each block its own colour of pixel count by position.
    const Req reqs[] = {
        {1, rwBLENDONE, rwBLENDONE, 0, 0, 0},                                 // a: order 0, dst 2
        {0, rwBLENDONE, rwBLENDINVSRCALPHA, 0, 0, 0},                         // b: order 0, dst 6
        {0, rwBLENDONE, rwBLENDONE, ptank_pool::FLAG_ORDERED, 0, -1},         // c: index -1
        {0, rwBLENDONE, rwBLENDONE, 0, 0, 0},                                 // d: like a, lower texture
        {1, rwBLENDONE, rwBLENDONE, 0, 0, 0},                                 // e: like a, grabbed later
        {0, rwBLENDONE, rwBLENDONE, ptank_pool::FLAG_ORDERED, 0x484F424F, 3}, // f: last group
    };
    std::vector<int> particles; // the n-th block carries n + 1 particles
    int k = 0;
    for (const Req& r : reqs)
    {
        ptank_pool__pos_color_size c = Cursor(textures[r.tex], r.src, r.dst, r.flags);
        c.order_group = r.group;
        c.order_index = r.index;
        EXPECT_EQ(Write(c, k + 1), k + 1);
        k++;
    }
    xPTankPoolRender();
    const auto& log = PlatformTest_GXDrawLog();
    ASSERT_EQ(log.size(), 6u);
    // Expected: c (3), then order-0 blocks by dst blend (2 before 6), then
    // src, then texture creation order (d's texture 0 before a's and e's 1),
    // then grab order (a before e); b (dst 6); f last.
    const u32 want[] = {3, 4, 1, 5, 2, 6};
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(log[i].vertexCount, want[i] * 6) << i;
    }
}

TEST_F(PTankPoolTest, RotationOutsideRangeIsReportedAndWritten)
{
    xPTankPoolSceneEnter();
    ptank_pool__pos_color_size_rot c{};
    c.rs = ptank_pool::render_state{nullptr, rwBLENDONE, rwBLENDONE, 0};
    c.reset();
    c.next();
    ASSERT_TRUE(c.valid());
    c.SetRot(1.0f);
    EXPECT_EQ(*c.rot, 1.0f);
    c.SetRot(4.0f);
    EXPECT_EQ(*c.rot, 4.0f);
    c.flush();
    xPTankPoolRender();
}
} // namespace

TEST_F(PTankPoolTest, TheRotatedTwoCoordinateCursorStepsItsFiveStreams)
{
    xPTankPoolSceneEnter();
    ptank_pool__pos_color_size_rot_uv2 c{};
    c.rs = ptank_pool::render_state{textures[0], rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 0};
    c.reset();
    EXPECT_EQ(c.used, 65535u);
    EXPECT_EQ(c.ptank, nullptr);
    c.next();
    ASSERT_TRUE(c.valid());
    EXPECT_EQ(c.used, 1u);
    // Position, colour, size, rotation and the two coordinates: each its
    // own locked stream, advanced by its stride.
    EXPECT_EQ(c.stride_pos, 12);
    EXPECT_EQ(c.stride_color, 4);
    EXPECT_EQ(c.stride_size, 8);
    EXPECT_EQ(c.stride_rot, 4);
    EXPECT_EQ(c.stride_uv, 16);
    const xVec3* pos0 = c.pos;
    const f32* rot0 = c.rot;
    const xVec2* uv0 = c.uv;
    RpAtomic* first = c.ptank;
    for (int i = 1; i < 80; i++)
    {
        c.next();
        *c.pos = xVec3{0.0f, 0.0f, 5.0f};
        *c.rot = 0.0f;
        c.uv[0] = xVec2{0.0f, 0.0f};
        c.uv[1] = xVec2{1.0f, 1.0f};
    }
    EXPECT_EQ(c.ptank, first);
    EXPECT_EQ(c.pos, pos0 + 79);
    EXPECT_EQ(c.rot, rot0 + 79);
    EXPECT_EQ(c.uv, uv0 + 2 * 79);
    c.next(); // the 81st starts a new block
    EXPECT_NE(c.ptank, first);
    EXPECT_EQ(c.used, 1u);
    EXPECT_EQ(RpPTankAtomicGetActiveParticlesCount(first), 80);
    c.flush();
}
