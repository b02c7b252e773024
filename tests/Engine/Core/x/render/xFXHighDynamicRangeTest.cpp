// Glow: the background fades, the glow mask switches, and the pass itself
// on a frame with one bright square (glow round it, darkening, the scratch
// quarter put back, the composite's level, the tint register), its switch
// and its skip when the spare frame buffer cannot hold the levels.

#include "GXState.h"
#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "iDraw.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"
#include "xRenderState.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(HdrInterpolator, ResetGoAndUpdate)
{
    xhdr::interpolator in{};
    in.reset(40);
    EXPECT_EQ(in.value, 40);

    // A fade: the value moves only with updates, and settles at the end.
    in.go(140, 2.0f);
    EXPECT_EQ(in.value, 40);
    in.update(1.0f);
    EXPECT_EQ(in.value, 91) << "halfway, with the fade's half-unit lift";
    in.update(1.0f);
    EXPECT_EQ(in.value, 140);
    EXPECT_EQ(in.trate, 0.0f);
    in.update(5.0f);
    EXPECT_EQ(in.value, 140);

    // Going to the value already held, or over no time, is a reset.
    const struct
    {
        s32 to;
        f32 time;
    } resets[] = {{140, 3.0f}, {10, 0.0f}, {20, -1.0f}};
    // The rows run in order and the first depends on the fade above having left the value at 140,
    // so asking for 140 again is a move to the held value even with a time of 3 seconds.
    for (const auto& r : resets)
    {
        in.go(r.to, r.time);
        EXPECT_EQ(in.value, r.to);
        EXPECT_EQ(in.trate, 0.0f) << r.to;
    }
}

// Gives each test fresh memory, RenderWare and GX state, and keeps the tuning from leaking between
// tests. The engine is not started here: the fade and mask tests need only values, and the skipped
// pass needs there to be no display, so drawing tests call StartEngine themselves.
class HdrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        // A copy, not a reference: tests write to the live tuning through the getter, and TearDown
        // assigns this copy back.
        tuning = xFXHighDynamicRangeGetTuning();
        xFXHighDynamicRangeInit();
        // The second argument selects the bits to replace, so this clears the whole mask. A set
        // bit stops writes to that frame buffer bit, and zero lets everything through.
        iDrawSetFBMSK(0, 0xFFFFFFFF, false);
    }
    void TearDown() override
    {
        // The camera stays null in tests that never start the engine, and then there is nothing to
        // take down.
        if (camera)
        {
            // Closes the update that StartEngine left open. The camera goes before the frame and
            // raster that were attached to it.
            RwCameraEndUpdate(camera);
            RwCameraDestroy(camera);
            RwFrameDestroy(frame);
            RwRasterDestroy(raster);
        }
        xFXHighDynamicRangeGetTuning() = tuning;
        iDrawSetFBMSK(0, 0xFFFFFFFF, false);
        PlatformTest_GXSetDrawLog(false);
        PlatformTest_RwReset();
        xMemExit();
    }
    // Brings RenderWare up in its required order of init, open and start, then leaves a camera
    // update open so that a test can draw straight away. TearDown ends that update.
    void StartEngine()
    {
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        // The raster's 640 by 480 size sets the pixel range the tests read, up to (639, 479).
        raster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    }
    // A grey frame (colour 0x20) whose glow mask StartRender fills, with a
    // white square drawn bright at (440, 330)-(480, 370).
    void DrawScene()
    {
        PlatformTest_GXFillEfb(0xFF202020, 0xFFFFFF);
        xFXHighDynamicRangeStartRender();
        // Opens the alpha writes, so the square's alpha of 255 lands in the glow mask along with
        // its colour.
        xFXHighDynamicRangeBrighten(true, false);
        // One and zero replace the destination outright, so the square's alpha reaches the mask
        // unblended.
        xRenderStateBlendAndZModesSet(rwBLENDONE, rwBLENDZERO, 0, 0);
        RwIm2DVertex v[4] = {};
        // Strip order, left pair then right pair: the two triangles together cover the 40 by 40
        // square.
        const f32 corners[4][2] = {{440, 330}, {440, 370}, {480, 330}, {480, 370}};
        for (int i = 0; i < 4; i++)
        {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].r = v[i].g = v[i].b = v[i].a = 255;
        }
        RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
        // Closes the alpha writes again, so that later draws leave the mask as it is.
        xFXHighDynamicRangeBrighten(false, false);
    }
    // Pixels read back as ARGB, so red is bits 16 to 23: 0x01204060 gives 0x20.
    static u32 Red(u32 x, u32 y) { return (PlatformTest_GXReadEfb(x, y) >> 16) & 0xFF; }

    xFXHighDynamicRangeTuning tuning;
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    // The device config holds a pointer to this mode, and the open parameters a pointer to the
    // config, so both are members and outlive StartEngine.
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

// Reads the current darken value through the configuration, which also carries the glow and the
// downsample count.
s32 Darken()
{
    xFXHighDynamicRangeConfiguration cfg{};
    xFXHighDynamicRangeGetConfiguration(cfg);
    return cfg.darken;
}

TEST_F(HdrTest, BackgroundRequests)
{
    xFXHighDynamicRangeSetBackgroundDefault(30, 90, false);
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 0) << "the values hold until reset";

    // Negative requests fade to the normal values.
    xFXHighDynamicRangeSetBackground(-1, -1, 2.0f);
    // Halfway from 0 to 30 is 15, and the expected 16 shows the same upward lift as the bare
    // interpolator, where 90 reads as 91.
    xFXHighDynamicRangeUpdate(1.0f);
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 16);
    EXPECT_EQ(Darken(), 86);
    xFXHighDynamicRangeUpdate(1.0f);
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 30);
    EXPECT_EQ(Darken(), 90);

    // Above 255 is 255, at once over no time.
    xFXHighDynamicRangeSetBackground(300, 0, 0.0f);
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 255);
    EXPECT_EQ(Darken(), 0);

    // Defaults are clamped; a reset goes back to them.
    xFXHighDynamicRangeSetBackgroundDefault(-5, 999, false);
    xFXHighDynamicRangeReset();
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 0);
    EXPECT_EQ(Darken(), 255);

    // The configuration carries the values without touching a fade.
    xFXHighDynamicRangeSetBackground(100, 100, 4.0f);
    xFXHighDynamicRangeConfiguration cfg{};
    xFXHighDynamicRangeGetConfiguration(cfg);
    EXPECT_EQ(cfg.glow, 0);
    EXPECT_EQ(cfg.downsamples, 4);
    cfg.glow = 77;
    xFXHighDynamicRangeSetConfiguration(cfg);
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 77);
    // The fade runs from 0 to 100 over 4 seconds, so after 2 it is at 50, or 51 with the lift. The
    // 77 set in between is overwritten; a fade restarted from it would be well above that.
    xFXHighDynamicRangeUpdate(2.0f);
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 51) << "the fade goes on from where it was";
}

TEST_F(HdrTest, BrightenSwitchesTheAlphaWrites)
{
    const struct
    {
        bool bright, force;
        // Expected frame buffer mask: 0xFF000000 blocks the alpha byte, which holds the glow mask,
        // and 0 lets it be written.
        u32 mask;
    } steps[] = {
        {true, false, 0x00000000},
        {false, false, 0xFF000000},
        {false, false, 0xFF000000},
        {true, false, 0x00000000},
    };
    for (const auto& s : steps)
    {
        xFXHighDynamicRangeBrighten(s.bright, s.force);
        EXPECT_EQ(xFXHighDynamicRangeIsBright(), s.bright);
        EXPECT_EQ(iDrawGetFBMSK(), s.mask);
    }
    // Unchanged state only reaches the mask when forced.
    iDrawSetFBMSK(0x12000000, 0xFF000000, false);
    xFXHighDynamicRangeBrighten(true, false);
    EXPECT_EQ(iDrawGetFBMSK(), 0x12000000u);
    xFXHighDynamicRangeBrighten(true, true);
    EXPECT_EQ(iDrawGetFBMSK(), 0u);
}

TEST_F(HdrTest, WithRenderOffNothingIsDrawnOrMasked)
{
    StartEngine();
    xFXHighDynamicRangeGetTuning().render = false;
    PlatformTest_GXFillEfb(0xFF202020, 0xFFFFFF);
    PlatformTest_GXSetDrawLog(true);
    PlatformTest_GXClearDrawLog();
    // Starts from an open mask, so the zero expected below proves that StartRender did not close
    // the alpha writes.
    iDrawSetFBMSK(0, 0xFFFFFFFF, false);
    xFXHighDynamicRangeStartRender();
    xFXHighDynamicRangeRender(camera);
    EXPECT_EQ(xFXHighDynamicRangeBrightenPtank(nullptr, true, 0), 0u);
    xFXHighDynamicRangeRestorePtank(nullptr, 5);
    EXPECT_TRUE(PlatformTest_GXDrawLog().empty());
    EXPECT_EQ(iDrawGetFBMSK(), 0u);
    EXPECT_EQ(PlatformTest_GXReadEfb(10, 10), 0xFF202020u);
}

TEST_F(HdrTest, StartRenderFillsTheMaskAndKeepsTheColour)
{
    StartEngine();
    // This request must not survive StartRender: the glow reads 0 afterwards and the mask byte is
    // 0x01, not 200.
    xFXHighDynamicRangeSetBackground(200, 80, 0.0f);
    PlatformTest_GXFillEfb(0xFF204060, 0xFFFFFF);
    xFXHighDynamicRangeStartRender();
    for (const auto& p : {std::pair{0u, 0u}, std::pair{639u, 479u}, std::pair{320u, 100u}})
    {
        EXPECT_EQ(PlatformTest_GXReadEfb(p.first, p.second), 0x01204060u) << p.first << "," << p.second;
    }
    EXPECT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 0);
    EXPECT_FALSE(xFXHighDynamicRangeIsBright());
    EXPECT_EQ(iDrawGetFBMSK() & 0xFF000000u, 0xFF000000u) << "what is drawn next keeps the mask";
}

TEST_F(HdrTest, GlowSpreadsRoundTheBrightSquareOnly)
{
    StartEngine();
    const struct
    {
        s32 darken;
        // The expected values fit a level of (255 - darken) / 128, capped at one: 200 gives 55/128
        // of 0x20, about 14 or 0x0E, while 127 and below leave the colour whole.
        u32 far; // red of a pixel far from the square
    } cases[] = {{0, 0x20}, {80, 0x20}, {127, 0x20}, {200, 0x0E}, {255, 0x00}};
    for (const auto& c : cases)
    {
        // Darken is set as a default because StartRender, called by DrawScene, drops a plain
        // request.
        xFXHighDynamicRangeSetBackgroundDefault(0, c.darken, true);
        DrawScene();
        xFXHighDynamicRangeRender(camera);
        EXPECT_EQ(xFXHighDynamicRangeLastResultLevel(), 1);
        // Far away, inside the scratch quarter and outside it.
        EXPECT_NEAR(Red(100, 100), c.far, 1) << "darken " << c.darken;
        EXPECT_NEAR(Red(600, 40), c.far, 1) << "darken " << c.darken;
        // Just outside the square's edges.
        for (const auto& p : {std::pair{436u, 350u}, std::pair{484u, 350u}, std::pair{460u, 326u}})
        {
            EXPECT_GT(Red(p.first, p.second), c.far + 16) << "darken " << c.darken << " at " << p.first;
        }
        EXPECT_GT(Red(460, 350), 128u) << "the square glows even when the rest is blacked out";
    }
}

TEST_F(HdrTest, WithNothingBrightOnlyDarkeningChangesTheFrame)
{
    StartEngine();
    const struct
    {
        s32 darken;
        u32 red; // everywhere
        bool composited;
    } cases[] = {{80, 0x20, false}, {127, 0x20, false}, {255, 0x00, true}};
    for (const auto& c : cases)
    {
        xFXHighDynamicRangeSetBackgroundDefault(0, c.darken, true);
        PlatformTest_GXFillEfb(0xFF202020, 0xFFFFFF);
        xFXHighDynamicRangeStartRender();
        PlatformTest_GXSetDrawLog(true);
        // Emptied after StartRender, so the log holds only the draws of the pass itself.
        PlatformTest_GXClearDrawLog();
        xFXHighDynamicRangeRender(camera);
        PlatformTest_GXSetDrawLog(false);
        ASSERT_FALSE(PlatformTest_GXDrawLog().empty());
        // The composite is recognised by its destination blend. When nothing glows and darken is
        // 127 or less, the last draw must be a different one.
        EXPECT_EQ(PlatformTest_GXDrawLog().back().blendDst == GX_BL_SRCALPHA, c.composited) << c.darken;
        // (319, 239) and (320, 240) sit on either side of the scratch quarter's corner, so a
        // quarter not put back would differ from the rest.
        for (const auto& p : {std::pair{0u, 0u}, std::pair{319u, 239u}, std::pair{320u, 240u}, std::pair{639u, 479u}})
        {
            EXPECT_EQ(Red(p.first, p.second), c.red) << "darken " << c.darken << " at " << p.first << "," << p.second;
        }
    }
}

TEST_F(HdrTest, LevelsAndTint)
{
    StartEngine();
    const struct
    {
        f32 recombine;
        s32 downsamples, clamp;
        f32 tint;
        s32 level;
        // Sizes halve with each level: 128 at level 1 and 32 at level 3. Without recombining, the
        // result is level downsamples - 1, so 4 gives level 3, while 1 is raised to two levels and
        // gives level 1.
        u16 texSize; // of the composite's texture
        // Expected first component of the tint register: with no clamp it is 128 times the tint,
        // so 0.5 gives 64 and 2.0 gives 256, held at 255.
        u8 c2;
    } cases[] = {
        {0.2f, 4, 0, 1.0f, 1, 128, 128}, // defaults
        {0.0f, 4, 0, 1.0f, 3, 32, 128},  // no recombine: the last level itself
        {0.0f, 1, 0, 1.0f, 1, 128, 128}, // never fewer than two levels
        {0.2f, 5, 63, 1.0f, 1, 128, 252}, {0.2f, 4, 0, 0.5f, 1, 128, 64},
        {0.2f, 4, 0, 2.0f, 1, 128, 255}, // saturates rather than wraps
    };
    for (const auto& c : cases)
    {
        xFXHighDynamicRangeTuning& t = xFXHighDynamicRangeGetTuning();
        t.recombine = c.recombine;
        t.downsamples = c.downsamples;
        t.clamp_glow = c.clamp;
        xFXHighDynamicRangeSetColorize(c.tint, c.tint, c.tint, 1.0f);
        DrawScene();
        // Logging starts after the scene is drawn, and the composite is the pass's last draw, so
        // back() is the entry to check.
        PlatformTest_GXSetDrawLog(true);
        PlatformTest_GXClearDrawLog();
        xFXHighDynamicRangeRender(camera);
        PlatformTest_GXSetDrawLog(false);
        EXPECT_EQ(xFXHighDynamicRangeLastResultLevel(), c.level);
        ASSERT_FALSE(PlatformTest_GXDrawLog().empty());
        const GXDrawLogEntry& last = PlatformTest_GXDrawLog().back();
        EXPECT_EQ(last.texWidth, c.texSize) << "recombine " << c.recombine << ", " << c.downsamples << " levels";
        EXPECT_EQ(last.blendDst, GX_BL_SRCALPHA);
        EXPECT_EQ(gGXState.tevReg[3][0], c.c2) << "clamp " << c.clamp << ", tint " << c.tint;
    }
}

TEST_F(HdrTest, FullSpareFrameBufferSkipsThePass)
{
    // Without a display there is no spare frame buffer: every block is the
    // full marker, and the pass leaves the frame alone.
    PlatformTest_GXFillEfb(0xFF202020, 0xFFFFFF);
    PlatformTest_GXSetDrawLog(true);
    PlatformTest_GXClearDrawLog();
    // StartEngine was not called, so there is no camera to pass. A result level of -1 reports that
    // the pass produced nothing.
    xFXHighDynamicRangeRender(nullptr);
    EXPECT_EQ(xFXHighDynamicRangeLastResultLevel(), -1);
    EXPECT_TRUE(PlatformTest_GXDrawLog().empty());
    EXPECT_EQ(PlatformTest_GXReadEfb(0, 0), 0xFF202020u);
    EXPECT_EQ(PlatformTest_GXReadEfb(320, 240), 0xFF202020u);
}
} // namespace
