// The immediate-mode particle renderers over hand-built groups: where each
// render type flushes, the corners and texture coordinates it writes, that
// every call leaves the shared buffer empty, and that a flush really draws.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "iParMgr.h"
#include "xMemMgr.h"
#include "xPar.h"
#include "xParCmd.h"
#include "xParGroup.h"
#include "xRenderBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Checks the particle renderers by the vertices and indices they hand to each flush, not by what
// they queue. The fixture starts the RenderWare engine with a camera inside an open update,
// prepares one empty group and installs an observer that copies each flush into a global list. A
// test links particles into the group, calls a renderer directly on it and reads the list back,
// clearing it first where it renders a second time. The colour table test at the end needs none of
// this and runs without the fixture.
struct Flush
{
    std::vector<RxObjSpace3DVertex> v;
    std::vector<u16> i;
};
// Global because the observer is a plain function with no context argument. SetUp clears it, so no
// test sees the flushes of the one before.
std::vector<Flush> gFlushes;

void Observe(const void* vertices, int vertexCount, const unsigned short* indices, int indexCount)
{
    Flush f;
    const RxObjSpace3DVertex* v = static_cast<const RxObjSpace3DVertex*>(vertices);
    // The data is copied because the renderers refill the same buffer after a flush: with 200
    // sprites the second batch would overwrite the first before the test looked at it.
    f.v.assign(v, v + vertexCount);
    f.i.assign(indices, indices + indexCount);
    gFlushes.push_back(f);
}

class ParRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        PlatformTest_RwReset();
        PlatformTest_GXReset();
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
        // Half the view's width and height at distance 1, in the 4:3 shape of the 640 x 480
        // raster. At z = 5 the view therefore spans 5 by 3.75 units.
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        RwCameraSetFarClipPlane(camera, 100.0f);
        // Immediate-mode drawing needs a current camera, so the update stays open for the whole
        // test body and TearDown ends it. The frame and both rasters have to be attached before
        // this.
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        xRenderBufferInit();
        iParMgrInit();
        xParMemInit();
        xParGroupInit(&group);
        gFlushes.clear();
        iRenderSetFlushObserver(Observe);
    }
    void TearDown() override
    {
        iRenderSetFlushObserver(nullptr);
        RwCameraEndUpdate(camera);
        // The camera goes before the frame and rasters it refers to; destroying it does not free
        // them.
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(zraster);
        // AFlushDrawsTheTrianglesOnScreen turns the log on and leaves switching it off to this
        // line.
        PlatformTest_GXSetDrawLog(false);
        PlatformTest_RwReset();
        xMemExit();
    }

    // n particles in front of the camera, linked into the group's live list.
    xPar* Add(s32 n, const xVec3& pos = xVec3{0.0f, 0.0f, 5.0f}, f32 size = 1.0f)
    {
        xPar* first = nullptr;
        for (s32 k = 0; k < n; k++)
        {
            xPar* p = xParAlloc();
            xParInit(p);
            p->m_pos = pos;
            p->m_size = size;
            // Four different values, so a colour channel written to the wrong place shows up.
            p->m_c[0] = 10;
            p->m_c[1] = 20;
            p->m_c[2] = 30;
            p->m_c[3] = 40;
            p->m_lifetime = 1.0f;
            p->m_next = group.m_root;
            group.m_root = p;
            first = p;
        }
        return first;
    }
    static void ExpectEmpty()
    {
        EXPECT_EQ(gRenderBuffer.m_vertexCount, 0);
        EXPECT_EQ(gRenderBuffer.m_indexCount, 0);
    }

    // The device configuration points at mode, and the open parameters point at config; as members
    // both stay valid until after TearDown.
    GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zraster = nullptr;
    xParGroup group{};
};

void ExpectAt(const RxObjSpace3DVertex& v, f32 x, f32 y, f32 z)
{
    // Positions allow a small absolute error because they come from camera axes and sums; texture
    // coordinates are compared to within a few units in the last place.
    EXPECT_NEAR(v.objVertex.x, x, 1e-4f);
    EXPECT_NEAR(v.objVertex.y, y, 1e-4f);
    EXPECT_NEAR(v.objVertex.z, z, 1e-4f);
}
void ExpectUV(const RxObjSpace3DVertex& v, f32 u, f32 t)
{
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, t);
}

TEST_F(ParRenderTest, SpritesFlushAfterTheHundredAndTwentiethAndAtTheEnd)
{
    // 120 quads make 120 x 4 = 480 vertices and 120 x 6 = 720 indices; the remaining 80 make 320
    // and 480.
    Add(200);
    iParMgrRenderParSys_Sprite(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 2u);
    EXPECT_EQ(gFlushes[0].v.size(), 480u);
    EXPECT_EQ(gFlushes[0].i.size(), 720u);
    EXPECT_EQ(gFlushes[1].v.size(), 320u);
    EXPECT_EQ(gFlushes[1].i.size(), 480u);
    // Two quads' indices: (0, 1, 2, 3, 0, 1) offset by four a quad.
    const u16 want[12] = {0, 1, 2, 3, 0, 1, 4, 5, 6, 7, 4, 5};
    for (int k = 0; k < 12; k++)
    {
        EXPECT_EQ(gFlushes[0].i[k], want[k]) << k;
    }
    // The camera looks along z with its right axis x: the buffer holds the
    // negated axes, and the first corner is pos - R' - U'.
    EXPECT_FLOAT_EQ(gRenderBuffer.m_camViewR.x, -1.0f);
    EXPECT_FLOAT_EQ(gRenderBuffer.m_camViewU.y, -1.0f);
    // Size 1 reaches 0.5 each way, so R' is (-0.5, 0, 0) and subtracting it moves to +0.5. Corners
    // 0 and 1 are opposite ends of the diagonal that both triangles share.
    ExpectAt(gFlushes[0].v[0], 0.5f, 0.5f, 5.0f);
    ExpectAt(gFlushes[0].v[1], -0.5f, -0.5f, 5.0f);
    ExpectAt(gFlushes[0].v[2], -0.5f, 0.5f, 5.0f);
    ExpectAt(gFlushes[0].v[3], 0.5f, -0.5f, 5.0f);
    EXPECT_EQ(gFlushes[0].v[2].color.red, 10);
    EXPECT_EQ(gFlushes[0].v[2].color.alpha, 40);
    ExpectEmpty();
}

TEST_F(ParRenderTest, StreaksFlushAtFourHundredSeventySevenVertices)
{
    Add(200);
    iParMgrRenderParSys_Streak(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 2u);
    // 159 streaks of 3 vertices each. They are drawn as plain triangles without indices, and the
    // 41 left over give 123 vertices.
    EXPECT_EQ(gFlushes[0].v.size(), 477u);
    EXPECT_TRUE(gFlushes[0].i.empty());
    EXPECT_EQ(gFlushes[1].v.size(), size_t(3 * (200 - 159)));
    ExpectEmpty();
}

TEST_F(ParRenderTest, AStreakAtRestIsAZeroHeightTriangle)
{
    xPar* p = Add(1, xVec3{1.0f, 2.0f, 6.0f}, 0.5f);
    p->m_vel = xVec3{0.0f, 0.0f, 0.0f};
    iParMgrRenderParSys_InvStreak(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 1u);
    const auto& v = gFlushes[0].v;
    ASSERT_EQ(v.size(), 3u);
    // Tail = head: the two tail corners straddle the head on the right axis.
    ExpectAt(v[0], 0.5f, 2.0f, 6.0f);
    ExpectAt(v[1], 1.5f, 2.0f, 6.0f);
    ExpectAt(v[2], 1.0f, 2.0f, 6.0f);
    ExpectUV(v[0], 1.0f, 0.0f);
    ExpectUV(v[1], 0.0f, 0.0f);
    ExpectUV(v[2], 0.5f, 1.0f);
    // A moving one trails five seconds of its velocity.
    gFlushes.clear();
    p->m_vel = xVec3{0.0f, 0.1f, 0.0f};
    iParMgrRenderParSys_Streak(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 1u);
    // The tail is at 2 - 5 x 0.1 = 1.5, and the corner keeps its sideways offset of 0.5.
    ExpectAt(gFlushes[0].v[0], 0.5f, 1.5f, 6.0f);
}

TEST_F(ParRenderTest, AnUntexturedQuadStreakMapsTheWholeTexture)
{
    xPar* p = Add(1, xVec3{0.0f, 1.0f, 5.0f}, 0.25f);
    p->m_vel = xVec3{0.0f, -0.2f, 0.0f};
    iParMgrRenderParSys_QuadStreak(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 1u);
    const auto& v = gFlushes[0].v;
    ASSERT_EQ(v.size(), 4u);
    // w = size x (-right) = (-0.25, 0, 0); tail = pos - 5 vel = (0, 2, 5).
    ExpectAt(v[0], 0.25f, 1.0f, 5.0f);  // pos - w
    ExpectAt(v[1], 0.25f, 2.0f, 5.0f);  // tail - w
    ExpectAt(v[2], -0.25f, 2.0f, 5.0f); // tail + w
    ExpectAt(v[3], -0.25f, 1.0f, 5.0f); // pos + w
    ExpectUV(v[0], 0.0f, 1.0f);
    ExpectUV(v[1], 0.0f, 0.0f);
    ExpectUV(v[2], 1.0f, 0.0f);
    ExpectUV(v[3], 1.0f, 1.0f);
    // The corners run round the edge, so the two triangles share the diagonal from 0 to 2, not the
    // sprites' 0 to 1.
    const u16 want[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; k++)
    {
        EXPECT_EQ(gFlushes[0].i[k], want[k]);
    }
}

TEST_F(ParRenderTest, QuadsFlushBeforeTheHundredAndSixtyFirst)
{
    // 480 vertices a flush: 120 quads, whichever quad type.
    for (auto fn : {iParMgrRenderParSys_QuadStreak, iParMgrRenderParSys_Flat, iParMgrRenderParSys_Ground})
    {
        gFlushes.clear();
        // Add links in front of whatever is there, so without this reset each pass would also draw
        // the previous pass's particles.
        group.m_root = nullptr;
        xParMemInit();
        Add(121);
        fn(nullptr, &group);
        ASSERT_EQ(gFlushes.size(), 2u);
        EXPECT_EQ(gFlushes[0].v.size(), 480u);
        EXPECT_EQ(gFlushes[0].i.size(), 720u);
        EXPECT_EQ(gFlushes[1].v.size(), 4u);
        // The second flush's indices start again at 0.
        EXPECT_LT(gFlushes[1].i[0], 4u);
        ExpectEmpty();
    }
}

TEST_F(ParRenderTest, AFlatParticleTurnsAboutTheVerticalAndKeepsItsHeight)
{
    xPar* p = Add(1, xVec3{2.0f, 3.0f, 4.0f}, 2.0f);
    p->m_rotdeg[0] = 64;
    p->m_rotdeg[1] = 100; // pitch and roll bytes are not read
    p->m_rotdeg[2] = 50;
    // Cell (1, 2) of a 4 x 4 sheet.
    xParCmdTex tex{};
    tex.x1 = 0.0f;
    tex.y1 = 0.0f;
    tex.unit_width = 0.25f;
    tex.unit_height = 0.25f;
    // The group keeps only a pointer to this local, so the render has to happen while it is in
    // scope.
    group.m_cmdTex = &tex;
    p->m_texIdx[0] = 1;
    p->m_texIdx[1] = 2;
    iParMgrRenderParSys_Flat(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 1u);
    const auto& v = gFlushes[0].v;
    ASSERT_EQ(v.size(), 4u);
    for (const auto& c : v)
    {
        EXPECT_FLOAT_EQ(c.objVertex.y, 3.0f);
    }
    // q1 - q0 = 2 R': the yaw-turned right axis (cos a, 0, -sin a).
    const f32 a = 64.0f * 2.0f * 3.14159265f / 255.0f;
    EXPECT_NEAR(v[1].objVertex.x - v[0].objVertex.x, 2.0f * std::cos(a), 1e-3f);
    EXPECT_NEAR(v[1].objVertex.z - v[0].objVertex.z, -2.0f * std::sin(a), 1e-3f);
    // About a quarter turn: the edge runs nearly along -z.
    EXPECT_LT(std::fabs(v[1].objVertex.x - v[0].objVertex.x), 0.05f);
    // The corners lie round the particle.
    EXPECT_NEAR(0.5f * (v[0].objVertex.x + v[2].objVertex.x), 2.0f, 1e-4f);
    EXPECT_NEAR(0.5f * (v[0].objVertex.z + v[2].objVertex.z), 4.0f, 1e-4f);
    // The cell starts at 1 x 0.25 across and 2 x 0.25 down and is 0.25 wide and high; the corners
    // go round it in order.
    ExpectUV(v[0], 0.25f, 0.5f);
    ExpectUV(v[1], 0.5f, 0.5f);
    ExpectUV(v[2], 0.5f, 0.75f);
    ExpectUV(v[3], 0.25f, 0.75f);
}

TEST_F(ParRenderTest, AGroundParticleWithoutRotationLiesFlat)
{
    Add(1, xVec3{1.0f, 0.5f, 3.0f}, 2.0f);
    iParMgrRenderParSys_Ground(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 1u);
    const auto& v = gFlushes[0].v;
    ASSERT_EQ(v.size(), 4u);
    // Half of size 2 gives R' = (1, 0, 0) and A' = (0, 0, 1), not negated as the sprite axes are.
    // The corner order and indices match the sprite's.
    ExpectAt(v[0], 0.0f, 0.5f, 2.0f); // pos - R' - A'
    ExpectAt(v[1], 2.0f, 0.5f, 4.0f); // pos + R' + A'
    ExpectAt(v[2], 2.0f, 0.5f, 2.0f); // pos + R' - A'
    ExpectAt(v[3], 0.0f, 0.5f, 4.0f); // pos - R' + A'
    const u16 want[6] = {0, 1, 2, 3, 0, 1};
    for (int k = 0; k < 6; k++)
    {
        EXPECT_EQ(gFlushes[0].i[k], want[k]);
    }
}

TEST_F(ParRenderTest, EveryRenderTypeLeavesTheBufferEmpty)
{
    // Three particles are too few to force a flush midway, so a renderer that draws does so once,
    // at its end.
    Add(3);
    const xParGroupRenderFunc all[] = {iParMgrRenderParSys_Sprite,   iParMgrRenderParSys_Streak,
                                       iParMgrRenderParSys_Flat,     iParMgrRenderParSys_Static,
                                       iParMgrRenderParSys_Ground,   iParMgrRenderParSys_QuadStreak,
                                       iParMgrRenderParSys_InvStreak};
    for (xParGroupRenderFunc fn : all)
    {
        fn(nullptr, &group);
        ExpectEmpty();
    }
    // Static draws nothing; the other six draw once each.
    EXPECT_EQ(gFlushes.size(), 6u);
    // An empty group draws nothing at all.
    gFlushes.clear();
    xParGroup empty{};
    xParGroupInit(&empty);
    for (xParGroupRenderFunc fn : all)
    {
        fn(nullptr, &empty);
        ExpectEmpty();
    }
    EXPECT_TRUE(gFlushes.empty());
}

TEST_F(ParRenderTest, ASpriteStartDropsWhatTheBufferHeld)
{
    Add(1);
    // Only the counts are set, to look like another drawer's leftovers. Had they been kept, the
    // sprite's flush would hold 9 vertices and 9 indices instead of 4 and 6.
    gRenderBuffer.m_vertexCount = 5;
    gRenderBuffer.m_indexCount = 3;
    const std::string out = CapturePrinted([&] { iParMgrRenderParSys_Sprite(nullptr, &group); });
#ifdef X_DEBUG
    // With X_DEBUG the failed conditions are printed, yet the renderer carries on and still draws
    // its sprite.
    EXPECT_NE(out.find("gRenderBuffer.m_indexCount == 0"), std::string::npos) << out;
    EXPECT_NE(out.find("gRenderBuffer.m_vertexCount == 0"), std::string::npos) << out;
#endif
    ASSERT_EQ(gFlushes.size(), 1u);
    EXPECT_EQ(gFlushes[0].v.size(), 4u);
    EXPECT_EQ(gFlushes[0].i.size(), 6u);
    ExpectEmpty();
    // Streaks and quads draw what another drawer left first, never past
    // the buffer's end.
    gFlushes.clear();
    // 478 + 4 would pass 480, so the leftovers are flushed alone and the quad starts a new batch.
    gRenderBuffer.m_vertexCount = 478;
    gRenderBuffer.m_indexCount = 0;
    iParMgrRenderParSys_QuadStreak(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 2u);
    EXPECT_EQ(gFlushes[0].v.size(), 478u);
    EXPECT_EQ(gFlushes[1].v.size(), 4u);
    gFlushes.clear();
    // 476 + 3 = 479 passes the 477 at which streaks flush, so the leftovers go first and the
    // streak follows with its own 3.
    gRenderBuffer.m_vertexCount = 476;
    gRenderBuffer.m_indexCount = 0;
    iParMgrRenderParSys_Streak(nullptr, &group);
    ASSERT_EQ(gFlushes.size(), 2u);
    EXPECT_EQ(gFlushes[1].v.size(), 3u);
    ExpectEmpty();
}

TEST_F(ParRenderTest, AFlushDrawsTheTrianglesOnScreen)
{
    Add(1, xVec3{0.0f, 0.0f, 5.0f}, 1.0f);
    // Emptied before logging starts, so only the two calls below are counted.
    PlatformTest_GXClearDrawLog();
    PlatformTest_GXSetDrawLog(true);
    iParMgrRenderParSys_Sprite(nullptr, &group);
    iParMgrRenderParSys_Streak(nullptr, &group);
    u32 drawn = 0;
    u32 pixels = 0;
    for (const GXDrawLogEntry& e : PlatformTest_GXDrawLog())
    {
        drawn++;
        pixels += e.pixelsWritten;
    }
    EXPECT_GE(drawn, 2u);
    // The sprite alone covers one unit of a 5 by 3.75 view, about 128 x 128 pixels, so the limit
    // is far below what a working draw writes.
    EXPECT_GT(pixels, 100u);
}

TEST(ParColorTable, EntriesAreByteOverTwoFiftyFive)
{
    iParMgrInit();
    EXPECT_FLOAT_EQ(iParMgrColor(0), 0.0f);
    EXPECT_FLOAT_EQ(iParMgrColor(255), 1.0f);
    // 51 / 255 is one fifth; dividing by 256 would miss both this value and the 1.0 above.
    EXPECT_FLOAT_EQ(iParMgrColor(51), 0.2f);
}
} // namespace
