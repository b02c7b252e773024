// Debug drawing: what each 3-D primitive queues (wire sphere, boxes,
// circles), the queue limits that drop whole primitives, the frame-buffer
// write mask, the PAL display offset, and the spare frame-buffer blocks.

#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "xRenderBuffer.h"
#include "xRenderState.h"
#include "PrintCapture.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "iDraw.h"
#include "xDraw.h"
#include "xMath3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

// The display offset test sets this to 1 for PAL; iDrawKitTest::TearDown puts it back to 0 because
// it outlives the test.
extern s32 gVidMode;

namespace
{
// Takes both vector types because the line queue stores RwV3d while the shapes are described with
// xVec3.
f32 Dist(const RwV3d& a, const xVec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class xDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The queues are global, so they are emptied before each test; otherwise the exact counts
        // below would include what an earlier test queued.
        xDrawBegin();
        xDrawSetColor(10, 20, 30, 255);
    }
};

TEST_F(xDrawTest, WireSphereIsFiftyPointsOnTheSphereJoinedBy144Segments)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so the rest is still compiled without X_DEBUG but
    // does not run.
    GTEST_SKIP() << "development configurations only";
#endif
    const xVec3 c = {1.0f, 2.0f, 3.0f};
    xDrawSphere(&c, 2.0f, 0);
    ASSERT_EQ(gNumLineVerts, 50u);
    ASSERT_EQ(gNumLineIndices, 288u);
    // Each pair is stored with the smaller index first, so a segment and its reverse count as the
    // same one. 288 indices make 144 pairs, and a set of 144 therefore means that none repeats.
    std::set<std::pair<u32, u32>> segs;
    std::set<u32> used;
    for (u32 i = 0; i < 288; i += 2)
    {
        const u32 a = gLineIndicies[i];
        const u32 b = gLineIndicies[i + 1];
        EXPECT_NE(a, b);
        segs.insert({std::min(a, b), std::max(a, b)});
        used.insert(a);
        used.insert(b);
    }
    EXPECT_EQ(segs.size(), 144u) << "no segment twice";
    // Every queued point belongs to at least one segment; none of the 50 is left unconnected.
    EXPECT_EQ(used.size(), 50u);
    for (u32 i = 0; i < 50; i++)
    {
        EXPECT_NEAR(Dist(gLineVerts[i].objVertex, c), 2.0f, 1e-4f);
        EXPECT_EQ(gLineVerts[i].color.red, 10);
    }
}

TEST_F(xDrawTest, BoxQueuesItsTwelveAxisAlignedEdges)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xBox box = {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0f}};
    xDrawBox(&box);
    ASSERT_EQ(gNumLineVerts, 8u);
    ASSERT_EQ(gNumLineIndices, 24u);
    for (u32 i = 0; i < 24; i += 2)
    {
        const RwV3d& a = gLineVerts[gLineIndicies[i]].objVertex;
        const RwV3d& b = gLineVerts[gLineIndicies[i + 1]].objVertex;
        // Counts the axes on which the two ends differ. An edge gives 1, a diagonal across a face
        // would give 2, and a segment of no length 0.
        const int differing = (a.x != b.x) + (a.y != b.y) + (a.z != b.z);
        EXPECT_EQ(differing, 1);
    }
}

TEST_F(xDrawTest, CirclePointCountsComeFromTheLowByteAtLeastFour)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Only the low eight bits count, and the result is raised to at least 4: 260 is 0x104, whose
    // low byte is 4, while 2 is lifted to 4 and 255 is the largest count possible.
    const struct
    {
        u32 segments;
        u32 points;
    } cases[] = {{2, 4}, {260, 4}, {16, 16}, {255, 255}};
    const xVec3 c = {0.0f, 1.0f, 0.0f};
    for (const auto& tc : cases)
    {
        SCOPED_TRACE(tc.segments);
        // Starts each row with empty queues, since the fixture empties them only once per test.
        xDrawBegin();
        xDrawCircle(&c, 3.0f, tc.segments);
        ASSERT_EQ(gNumLineVerts, tc.points);
        EXPECT_EQ(gNumLineIndices, 2 * tc.points);
        // The last point meets the first: a closed polygon of n - 1 sides.
        EXPECT_NEAR(Dist(gLineVerts[tc.points - 1].objVertex,
                         {gLineVerts[0].objVertex.x, gLineVerts[0].objVertex.y, gLineVerts[0].objVertex.z}),
                    0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(gLineVerts[1].objVertex.y, 1.0f) << "horizontal";
    }
}

TEST_F(xDrawTest, FullQueuesDropWholePrimitives)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // One vertex short of the limit, so a line, which needs two, cannot fit: 9999 + 2 = 10001, the
    // number in the expected message.
    std::vector<RwV3d> verts(IDRAW_MAX_LINE_VERTS - 1, RwV3d{0, 0, 0});
    iQueueLineList({255, 255, 255, 255}, verts.data(), nullptr, nullptr, static_cast<u32>(verts.size()), 0);
    ASSERT_EQ(gNumLineVerts, 9999u);
    const std::string out = CapturePrinted([] {
        const xVec3 a = {0, 0, 0};
        const xVec3 b = {1, 1, 1};
        xDrawLine(&a, &b);
    });
    EXPECT_NE(out.find("iQueueLineList:max num verts reached:10001"), std::string::npos);
    // The line is refused as a whole. Had its first vertex taken the last free place, the count
    // would be 10000.
    EXPECT_EQ(gNumLineVerts, 9999u);
    EXPECT_EQ(gNumLineIndices, 0u);

    // Emptying the queues gives the vertices room again, so that only the index limit can refuse
    // the next call.
    xDrawBegin();
    std::vector<u32> indices(IDRAW_MAX_LINE_INDICES - 1, 0);
    const RwV3d one = {0, 0, 0};
    // Leaves 39999 indices queued; two more would make 40001, the count reported below.
    iQueueLineList({255, 255, 255, 255}, &one, indices.data(), nullptr, 1, static_cast<u32>(indices.size()));
    const std::string out2 = CapturePrinted([&] {
        iQueueLineList({255, 255, 255, 255}, &one, indices.data(), nullptr, 1, 2);
    });
    EXPECT_NE(out2.find("iQueueLineList:max num indices reached:40001"), std::string::npos);
    // The refused call also brought a vertex. The count stays at 1, so the index limit is checked
    // before any vertex is kept.
    EXPECT_EQ(gNumLineVerts, 1u);
}

TEST_F(xDrawTest, LineListIndicesFollowTheVerticesAlreadyQueued)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xVec3 a = {0, 0, 0};
    const xVec3 b = {1, 0, 0};
    xDrawLine(&a, &b);
    xDrawLine(&b, &a);
    ASSERT_EQ(gNumLineIndices, 4u);
    // Each line numbers its own ends 0 and 1. The first line already holds two vertices, so the
    // second line's indices are moved up by 2.
    EXPECT_EQ(gLineIndicies[2], 2);
    EXPECT_EQ(gLineIndicies[3], 3);
}

TEST_F(xDrawTest, WriteMaskKeepsTheBitsOutsideTheMask)
{
    // The second argument selects which bits change and the first supplies their values. Selecting
    // all 32 bits gives a known start of zero, whatever an earlier test left.
    iDrawSetFBMSK(0, 0xFFFFFFFF, true);
    iDrawSetFBMSK(0xFFFFFFFF, 0x00FFFFFF, true);
    EXPECT_EQ(iDrawGetFBMSK(), 0x00FFFFFFu);
    // Only the top byte is selected, so the low 24 bits set before must survive: 0x00FFFFFF
    // becomes 0xFFFFFFFF. The next call clears those 24 bits and keeps the top byte.
    iDrawSetFBMSK(0xFF000000, 0xFF000000, true);
    EXPECT_EQ(iDrawGetFBMSK(), 0xFFFFFFFFu);
    iDrawSetFBMSK(0, 0x00FFFFFF, true);
    EXPECT_EQ(iDrawGetFBMSK(), 0xFF000000u);
    // The mask is global state, so it goes back to zero for the tests that follow.
    iDrawSetFBMSK(0, 0xFFFFFFFF, true);
}

// This and the next three functions adapt the C heap to the signatures RwMemoryFunctions expects;
// the unnamed last argument is ignored.
void* Malloc(RwUInt32 size, RwUInt32)
{
    return std::malloc(size);
}
void Free(void* p)
{
    std::free(p);
}
void* Realloc(void* p, RwUInt32 size, RwUInt32)
{
    return std::realloc(p, size);
}
void* Calloc(RwUInt32 n, RwUInt32 size, RwUInt32)
{
    return std::calloc(n, size);
}

// Fixture for tests that need a running engine. SetUp initialises, opens and starts it in that
// order; a test that draws then calls BeginCamera itself, and TearDown releases the camera only if
// one was made.
class iDrawKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_RwReset();
        mode = GXPal528IntDf;
        // The configuration points at mode, and the engine is opened with a pointer to the
        // configuration, so both are members that live until after TearDown.
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f{Malloc, Free, Realloc, Calloc};
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs and
        // resets the engine.
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
    }
    void TearDown() override
    {
        gVidMode = 0;
        // The update must end before the camera goes, and the camera is destroyed before the frame
        // and rasters attached to it.
        if (camera)
        {
            RwCameraEndUpdate(camera);
            RwCameraDestroy(camera);
            RwFrameDestroy(frame);
            RwRasterDestroy(raster);
            RwRasterDestroy(zRaster);
        }
        PlatformTest_GXSetDrawLog(false);
        PlatformTest_RwReset();
    }
    // A 64 x 64 camera at the origin looking along +z, its update begun.
    void BeginCamera()
    {
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
        zRaster = RwRasterCreate(64, 64, 0, rwRASTERTYPEZBUFFER);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, zRaster);
        RwCameraSetNearClipPlane(camera, 0.5f);
        RwCameraSetFarClipPlane(camera, 100.0f);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        // Logging starts after the update has begun and from an empty log, so the entries counted
        // by the tests come from their own draws.
        PlatformTest_GXSetDrawLog(true);
        PlatformTest_GXClearDrawLog();
    }
    // Stays null until BeginCamera runs, which is how TearDown knows whether there is anything to
    // release.
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zRaster = nullptr;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(iDrawKitTest, EndDrawsAllLinesInOneCallAndAllShadedQuadsInAnother)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    BeginCamera();
    const RwV3d one = {0.0f, 0.0f, 5.0f};
    const u32 index = 0;
    iDrawBegin();
    iQueueLineList({255, 255, 255, 255}, &one, &index, nullptr, 1, 1);
    // Sets the count directly to get an incomplete triangle; together with the single line index
    // above, neither queue holds a whole primitive.
    gNumShadedVerts = 2;
    iDrawEnd();
    EXPECT_TRUE(PlatformTest_GXDrawLog().empty()) << "one index and two shaded vertices draw nothing";

    // Beginning again drops the stray index and the two vertices, which would otherwise shift the
    // pairs and triangles queued next.
    iDrawBegin();
    const xBox box = {{0.5f, 0.5f, 6.0f}, {-0.5f, -0.5f, 5.0f}};
    xDrawBox(&box);
    const xVec3 a = {-1.0f, 0.0f, 5.0f};
    const xVec3 b = {1.0f, 0.0f, 5.0f};
    xDrawLine(&a, &b);
    const RwV3d q[4] = {{-1, -1, 8}, {1, -1, 8}, {1, 1, 8}, {-1, 1, 8}};
    iDrawShadedQuad({255, 0, 0, 255}, nullptr, &q[0], &q[1], &q[2], &q[3], 0);
    iDrawShadedQuad({0, 255, 0, 255}, nullptr, &q[1], &q[2], &q[3], &q[0], 0);
    // Culling is switched on so the log can show that the quads are drawn without it, and the
    // render state that it comes back afterwards.
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
    xRenderStateSetAlphaDiscard(100);
    iDrawEnd();
    const std::vector<GXDrawLogEntry> log = PlatformTest_GXDrawLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].primitive, GX_LINES);
    EXPECT_EQ(log[0].alphaRef1, 100);
    EXPECT_EQ(log[0].zBeforeTex, 0) << "z tested after texturing while pixels are discarded";
    // Each quad is queued as two triangles of three vertices, so two quads give 12.
    EXPECT_EQ(log[1].vertexCount, 12u);
    EXPECT_EQ(log[1].cullMode, GX_CULL_NONE);
    EXPECT_EQ(rwRenderStateCurrent().cullMode, rwCULLMODECULLBACK) << "cull mode put back";

    PlatformTest_GXClearDrawLog();
    xRenderStateSetAlphaDiscard(256);
    // There is no new iDrawBegin here: iDrawEnd leaves the queues filled, so the same shapes are
    // drawn again with the new discard value.
    iDrawEnd();
    ASSERT_FALSE(PlatformTest_GXDrawLog().empty());
    EXPECT_EQ(PlatformTest_GXDrawLog()[0].alphaRef1, 0) << "taken modulo 256";
    EXPECT_EQ(PlatformTest_GXDrawLog()[0].zBeforeTex, 1);
}

TEST_F(iDrawKitTest, CardDrawsOpaqueOverEverythingAndPutsTheStatesBack)
{
    BeginCamera();
    RwRaster* tex = RwRasterCreate(32, 32, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_NE(tex, nullptr);
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
    // These blend factors differ from the ONE and ZERO the card draws with, so a card that failed
    // to restore them would be noticed.
    xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 1, 1);
    for (bool zWrite : {false, true})
    {
        PlatformTest_GXClearDrawLog();
        xDrawCard(tex, 8.0f, 8.0f, 16.0f, 16.0f, zWrite);
        const std::vector<GXDrawLogEntry> log = PlatformTest_GXDrawLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].blendSrc, GX_BL_ONE);
        EXPECT_EQ(log[0].blendDst, GX_BL_ZERO);
        EXPECT_EQ(log[0].zUpdate, zWrite ? 1 : 0);
        // The 16 x 16 card at (8, 8) lies wholly inside the 64 x 64 raster, so all 256 pixels are
        // written.
        EXPECT_EQ(log[0].pixelsWritten, 256u);
        EXPECT_NE(log[0].texImage, nullptr);
    }
    const RwRenderStateVector& v = rwRenderStateCurrent();
    EXPECT_EQ(v.cullMode, rwCULLMODECULLBACK);
    EXPECT_EQ(v.srcBlend, rwBLENDSRCALPHA);
    EXPECT_EQ(v.zTest, 1);
    // The card's raster is no longer bound, so no render state refers to it when it is destroyed
    // below.
    EXPECT_EQ(v.textureRaster, nullptr);
    RwRasterDestroy(tex);
}

TEST_F(iDrawKitTest, QuadBufferFlushesItsQuadsInOneDrawEachInItsFirstColour)
{
    BeginCamera();
    xRenderBufferInit();
    rwGameCube2DVertex* v = gQuadBuffer->vertArray;
    const f32 corners[4][2] = {{0, 0}, {0, 8}, {8, 8}, {8, 0}};
    for (u32 q = 0; q < 2; q++)
    {
        for (u32 i = 0; i < 4; i++)
        {
            rwGameCube2DVertex& p = v[q * 4 + i];
            // The second quad is moved 20 pixels right and covers x 20 to 28, clear of the first
            // at 0 to 8.
            p.x = corners[i][0] + 20.0f * static_cast<f32>(q);
            p.y = corners[i][1];
            p.z = RwIm2DGetNearScreenZ();
            p.r = q == 0 ? 255 : 0;
            p.g = i == 0 ? 0 : 200; // only the first vertex's colour counts
            p.b = q == 0 ? 0 : 255;
            p.a = 255;
        }
    }
    // The vertices were written straight into the array, so the count must be set by hand for
    // Flush to see them.
    gQuadBuffer->vertsUsed = 8;
    PlatformTest_GXFillEfb(0xFF000000, 0xFFFFFF);
    EXPECT_TRUE(gQuadBuffer->Flush());
    EXPECT_EQ(gQuadBuffer->vertsUsed, 0);
    ASSERT_EQ(PlatformTest_GXDrawLog().size(), 1u);
    // Each pixel read lies in the middle of its quad. Blended corner colours would bring in some
    // of the 200 green of the other three vertices.
    EXPECT_EQ(PlatformTest_GXReadEfb(4, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PlatformTest_GXReadEfb(24, 4) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(gQuadBuffer->Flush()) << "empty: nothing to draw";
    EXPECT_EQ(PlatformTest_GXDrawLog().size(), 1u);
}

TEST_F(iDrawKitTest, ZBiasMovesTheCurrentCameraPlanesUntilReset)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    BeginCamera();
    xRenderStateSetZBias(1.0f);
    // A bias of 1 moves both planes by 0.005: 0.5 to 0.505 and 100 to 100.005.
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera), 0.505f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), 100.005f);
    EXPECT_EQ(RwCameraGetCurrentCamera(), camera) << "the update goes on";
    xRenderStateResetZBias();
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera), 0.5f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), 100.0f);
    // A second reset has no saved planes to put back; it prints a message and must leave the near
    // plane at 0.5.
    const std::string out = CapturePrinted([] { xRenderStateResetZBias(); });
    EXPECT_NE(out.find("old_near_plane"), std::string::npos) << "no bias in force";
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera), 0.5f);
}

TEST_F(iDrawKitTest, SpareFrameBufferBlocksAre32ByteStepsUntilItIsFull)
{
    iXFBreset();
    void* shown = nullptr;
    void* spare = nullptr;
    RwGameCubeGetXFBs(&shown, &spare);
    const auto base = reinterpret_cast<std::uintptr_t>(spare);
    const auto first = reinterpret_cast<std::uintptr_t>(iXFBalloc(1));
    const auto second = reinterpret_cast<std::uintptr_t>(iXFBalloc(33));
    // Rounds the start of the spare buffer up to a multiple of 32: an address ending in 0x04
    // becomes one ending in 0x20, and an aligned one stays.
    EXPECT_EQ(first, (base + 31) & ~std::uintptr_t(31));
    EXPECT_EQ(second, first + 32);
    const auto third = reinterpret_cast<std::uintptr_t>(iXFBalloc(1));
    // 33 bytes need two steps of 32, so the third block starts 64 bytes after the second; the
    // single byte before took one step.
    EXPECT_EQ(third, second + 64);
    // The whole buffer is 640 x 480 x 2 bytes; what is left cannot hold it.
    EXPECT_EQ(iXFBalloc(640 * 480 * 2), IXFB_FULL);
    iXFBreset();
    // After the reset the same address is handed out again, so blocks obtained earlier must no
    // longer be used.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(iXFBalloc(32)), first);
}

TEST_F(iDrawKitTest, DisplayOffsetMovesThePalPictureWithinItsLimits)
{
    ASSERT_NE(RwGameCubeCurrentRenderMode, nullptr);
    const u16 x0 = RwGameCubeCurrentRenderMode->viXOrigin;
    gVidMode = 0;
    iDrawSetDisplayOffset(0.01f, 0.01f);
    EXPECT_EQ(RwGameCubeCurrentRenderMode->viXOrigin, x0) << "not PAL: unchanged";

    gVidMode = 1;
    const struct
    {
        f32 fx, fy;
        u16 x, y;
    } cases[] = {{0.0f, 0.0f, 40, 23}, {0.01f, 0.1f, 46, 71}, {1.0f, 2.0f, 80, 551}, {-1.0f, -1.0f, 0, 0}};
    for (const auto& c : cases)
    {
        iDrawSetDisplayOffset(c.fx, c.fy);
        EXPECT_EQ(RwGameCubeCurrentRenderMode->viXOrigin, c.x);
        EXPECT_EQ(RwGameCubeCurrentRenderMode->viYOrigin, c.y);
    }
}
} // namespace
