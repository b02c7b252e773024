// Screen effects: the full-screen fade, the letterbox, the glare slots, the
// pulse glares, the lens flares' attenuation and occlusion, and the screen
// fade objects, drawn through a 640 x 480 screen camera.

#include "DebugRenderFixture.h"
#include "PrintCapture.h"
#include "RwIm3D.h"
#include "RwMatrix.h"
#include "iScrFx.h"
#include "xRenderState.h"
#include "xString.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xScreenFade.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Gives the effects a bare scene with drawing switched on, and a camera at the origin looking
// along +z. The effects keep their state in globals, so SetUp puts back what an earlier test may
// have left.
class ScrFxTest : public DebugRenderTest
{
protected:
    zScene scene{};

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        gGameMode = eGameMode_Game;
        globals.ForceCutscene = 0;
        globals.cmgr = nullptr;
        globals.beforeFirstFrame = 0;
        globals.PlaybackMode = 0;
        scene.enableDrawing = 1;
        globals.sceneCur = &scene;
        // The resets that follow clear the letterbox and the pulse glares. The letterbox size is
        // not reset here, so a test that sets it must put it back or set its own.
        xScrFxInit();
        xScrFxLetterboxReset();
        xScrFX_PulseGlaresReset();
        RwFrame* f = RwCameraGetFrame(camera);
        RwMatrix id;
        RwMatrixSetIdentity(&id);
        // Replacing, not combining, drops any transform the frame had before.
        RwFrameTransform(f, &id, rwCOMBINEREPLACE);
        // 0.5 to 0.375 is the 4:3 shape of the 640 x 480 screen.
        const RwV2d vw{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &vw);
    }

    void TearDown() override
    {
        // The scene is a member of the fixture, so the global must let go of it before the fixture
        // is destroyed.
        globals.sceneCur = nullptr;
        globals.cmgr = nullptr;
        globals.ForceCutscene = 0;
        gGameMode = eGameMode_Boot;
        // The letterbox tests set this frame time, and it would carry over into later tests.
        sTimeElapsed = 0.0f;
        DebugRenderTest::TearDown();
    }

    // Drops the top byte, so colours compare as 0xRRGGBB whatever the alpha.
    u32 Pixel(u32 x, u32 y) { return PlatformTest_GXReadEfb(x, y) & 0xFFFFFF; }
};

// ---- fade

TEST_F(ScrFxTest, FadeColourAndEndFollowTheTimeHoldPauseAndCutscenes)
{
    const xColor_tag clear{0, 0, 0, 0};
    const xColor_tag black{0, 0, 0, 255};
    int cutscene = 0;
    const struct
    {
        const char* name;
        s32 hold;
        bool paused;
        bool forced;
        // The frame times passed to the update after the fade has begun.
        std::vector<f32> steps;
        bool active;
        u8 alpha; // of the colour drawn, when active
    } cases[] = {
        {"half way, truncated", 0, false, false, {0.5f, 0.5f}, true, 127},
        {"no hold stops at the end", 0, false, false, {1.0f, 1.0f}, false, 0},
        {"hold keeps the end colour", 1, false, false, {1.0f, 1.0f, 5.0f}, true, 255},
        {"paused: neither advances nor ends", 0, true, false, {1.0f, 3.0f}, true, 127},
        {"forced cutscene switches it off", 1, false, true, {0.5f}, false, 0},
    };
    // Each fade runs 2 seconds from alpha 0 to 255. Two steps of 0.5 reach the middle, 127.5,
    // which is cut to 127. Two steps of 1.0 reach the end, where only a fade with hold stays
    // active.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xScrFxFade(&clear, &black, 2.0f, c.hold);
        if (c.paused)
        {
            // One second passes before the pause, so the colour stands at 127. The 4 seconds of
            // steps that follow would end the fade if a pause let them count.
            xScrFxFadeUpdate(1.0f);
            gGameMode = eGameMode_Pause;
        }
        globals.ForceCutscene = c.forced ? 1 : 0;
        // The manager pointer is made non-null with the address of a plain int, so nothing may be
        // read through it as a manager.
        globals.cmgr = c.forced ? reinterpret_cast<zCutsceneMgr*>(&cutscene) : nullptr;
        for (f32 dt : c.steps)
        {
            xScrFxFadeUpdate(dt);
        }
        EXPECT_EQ(xScrFxFadeData().active != 0, c.active);
        if (c.active)
        {
            EXPECT_EQ(xScrFxFadeData().current_color.a, c.alpha);
        }
        // The next case begins a new fade and needs time to run again, so the mode and the
        // cutscene globals go back first.
        gGameMode = eGameMode_Game;
        globals.ForceCutscene = 0;
        globals.cmgr = nullptr;
    }
}

TEST_F(ScrFxTest, AFadeIsDrawnOverTheScreenWhilePausedAndNotAfterItsEnd)
{
    const xColor_tag from{255, 0, 0, 255};
    const xColor_tag to{0, 0, 255, 255};
    Clear(0, 255, 0);
    xScrFxFade(&from, &to, 1.0f, 0);
    // A step of zero time leaves the fade at its first colour. The 5 seconds after it come while
    // paused, five times the length of the fade, so red must still be drawn.
    xScrFxFadeUpdate(0.0f);
    gGameMode = eGameMode_Pause;
    xScrFxFadeUpdate(5.0f);
    Draw([] {
        // One and zero make the fade's colour replace the green instead of mixing with it.
        xRenderStateBlendModesSet(rwBLENDONE, rwBLENDZERO);
        xScrFxRender(nullptr);
    });
    // Two opposite corners show that the fade reaches the whole screen.
    EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(639, 479), 0xFF0000u);
    gGameMode = eGameMode_Game;
    // Out of the pause, one second ends the fade. It has no hold, so the green clear colour stays
    // visible.
    xScrFxFadeUpdate(1.0f);
    Clear(0, 255, 0);
    Draw([] { xScrFxRender(nullptr); });
    EXPECT_EQ(Pixel(320, 240), 0x00FF00u);
}

// ---- letterbox

TEST_F(ScrFxTest, LetterboxSlidesAtAHundredPixelsASecondOrAppearsAtOnce)
{
    // The size outlives xScrFxLetterboxReset, so it is set once for all the cases.
    xScrFxLetterBoxSetSize(48.0f);
    const struct
    {
        const char* name;
        bool beforeFirstFrame;
        u32 playback;
        // At 100 pixels a second, 0.12 s moves the bars by 12 pixels. The other two cases jump to
        // the full 48.
        f32 afterOne; // height after one frame of 0.12 s
    } cases[] = {
        {"in game", false, 0, 12.0f},
        {"before the first frame", true, 0, 48.0f},
        {"playback", false, 2, 48.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xScrFxLetterboxReset();
        globals.beforeFirstFrame = c.beforeFirstFrame ? 1 : 0;
        globals.PlaybackMode = c.playback;
        xScrFxLetterbox(1);
        // The render call moves the bars by this time, so each Draw below counts as one frame.
        sTimeElapsed = 0.12f;
        Draw([] { xScrFxRenderLetterBox(nullptr); });
        EXPECT_FLOAT_EQ(xScrFxLetterboxCurrent(), c.afterOne);
        // The slide after the loop needs ordinary play, so both conditions for the jump are
        // cleared.
        globals.PlaybackMode = 0;
        globals.beforeFirstFrame = 0;
    }
    // In 0.48 s the bars are fully in, and slide out the same way.
    xScrFxLetterboxReset();
    xScrFxLetterbox(1);
    // Four frames of 12 pixels make exactly 48.
    for (int i = 0; i < 4; i++)
    {
        Draw([] { xScrFxRenderLetterBox(nullptr); });
    }
    EXPECT_FLOAT_EQ(xScrFxLetterboxCurrent(), 48.0f);
    EXPECT_TRUE(zUIMgrGetScreenLetterBox());
    xScrFxLetterbox(0);
    Draw([] { xScrFxRenderLetterBox(nullptr); });
    // The first frame out takes the height from 48 to 36.
    EXPECT_FLOAT_EQ(xScrFxLetterboxCurrent(), 36.0f);
    // Three frames are enough for the remaining 36 pixels. The fourth shows that the height stops
    // at 0 and does not turn negative.
    for (int i = 0; i < 4; i++)
    {
        Draw([] { xScrFxRenderLetterBox(nullptr); });
    }
    EXPECT_FLOAT_EQ(xScrFxLetterboxCurrent(), 0.0f);
    EXPECT_FALSE(zUIMgrGetScreenLetterBox());
}

TEST_F(ScrFxTest, LetterboxBarsCoverTopAndBottom)
{
    xScrFxLetterBoxSetSize(48.0f);
    xScrFxLetterBoxSetAlpha(255);
    // The flag is up only during the call that switches the letterbox on, so the full height has
    // to be set there and not by a later frame.
    globals.beforeFirstFrame = 1;
    xScrFxLetterbox(1);
    globals.beforeFirstFrame = 0;
    Clear(200, 200, 200);
    // With no time passing, the bars cannot grow while they are drawn.
    sTimeElapsed = 0.0f;
    Draw([] {
        xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
        // The bars are plain colour, so a texture left bound from earlier must not tint them.
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        xScrFxRenderLetterBox(nullptr);
    });
    // Bars of 48 rows cover rows 0 to 47 and 432 to 479, since 480 - 48 = 432. The rows just
    // inside keep the clear colour, 200 or 0xC8 in each channel.
    EXPECT_EQ(Pixel(320, 0), 0u);
    EXPECT_EQ(Pixel(320, 47), 0u);
    EXPECT_EQ(Pixel(320, 48), 0xC8C8C8u);
    EXPECT_EQ(Pixel(320, 431), 0xC8C8C8u);
    EXPECT_EQ(Pixel(320, 432), 0u);
    EXPECT_EQ(Pixel(320, 479), 0u);
    // SetUp does not restore the size, so it goes back to 0 here.
    xScrFxLetterBoxSetSize(0.0f);
}

// ---- glare slots

TEST_F(ScrFxTest, GlareChangeMovesOnlyValidSlotsAndKeepsNegativeValues)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xGlare* g = xScrFXGlareGet(3);
    ASSERT_NE(g, nullptr);
    // Values that differ from the arguments below, so that a kept value can be told from a written
    // one.
    g->lifetime = 2.0f;
    g->intensity = 0.5f;
    const xVec3 p{1.0f, 2.0f, 3.0f};
    // The position is always taken over, while a negative lifetime or intensity leaves the slot's
    // own value.
    xScrFXGlareChange(3, &p, -1.0f, -1.0f);
    EXPECT_FLOAT_EQ(g->pos.y, 2.0f);
    EXPECT_FLOAT_EQ(g->lifetime, 2.0f);
    EXPECT_FLOAT_EQ(g->intensity, 0.5f);

    // Outside the ten slots: reported, and no slot (nor anything beside
    // them) changes.
    std::vector<xGlare> before;
    for (s32 i = 0; i < k_XSCRFX_GLARE_SLOTS; i++)
    {
        before.push_back(*xScrFXGlareGet(i));
    }
    const xVec3 q{9.0f, 9.0f, 9.0f};
    // One below the range, the first past its end, and one far outside.
    for (s32 slot : {-1, 10, 1000})
    {
        // Lifetime and intensity are valid here, so the slot number alone is what stops the
        // change.
        const std::string out = CapturePrinted([&] { xScrFXGlareChange(slot, &q, 5.0f, 5.0f); });
        EXPECT_NE(out.find("outside"), std::string::npos) << slot;
    }
    // The getter refuses the first index past the end as well, with a null pointer.
    EXPECT_EQ(xScrFXGlareGet(10), nullptr);
    for (s32 i = 0; i < k_XSCRFX_GLARE_SLOTS; i++)
    {
        // Comparing the bytes covers the whole slot, not only the fields that the call would set.
        EXPECT_EQ(std::memcmp(&before[i], xScrFXGlareGet(i), sizeof(xGlare)), 0) << i;
    }
}

TEST_F(ScrFxTest, GlareBehindTheCameraIsSkippedAndOneInFrontDrawn)
{
    // The same axes and origin as the screen camera, so a positive z lies in front of it.
    xMat4x3 view{};
    view.right = xVec3{1, 0, 0};
    view.up = xVec3{0, 1, 0};
    view.at = xVec3{0, 0, 1};
    const struct
    {
        f32 z;
        bool drawn;
    } cases[] = {{-5.0f, false}, {5.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        xScrFXGlareReset();
        // The slot is filled by hand because the render reads it as it stands. Colours here are
        // floats from 0 to 255.
        xGlare* g = xScrFXGlareGet(0);
        *g = xGlare{};
        g->flags = 1;
        g->pos = xVec3{0.0f, 0.0f, c.z};
        g->intensity = 10.0f;
        g->lifetime = 1.0f;
        g->size = 2.0f;
        g->col[0] = g->col[1] = g->col[2] = g->col[3] = 255.0f;
        Clear(0, 0, 0);
        Draw([&] {
            // Depth and culling are off, so only the test for being behind the camera can keep the
            // glare from showing.
            xRenderStateBlendModesSet(rwBLENDONE, rwBLENDZERO);
            xRenderStateZModesSet(0, 0);
            RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)rwCULLMODECULLNONE);
            xScrFXGlareRender(view);
        });
        // Only the number of pixels differing from the black background matters, not the glare's
        // shape.
        EXPECT_EQ(PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000) > 0, c.drawn);
    }
    // The slots are global, and the last case leaves a live glare in slot 0.
    xScrFXGlareReset();
}

// ---- pulse glares

TEST_F(ScrFxTest, PulseGlaresExpireAfterTheirLifetimeAndFaceTheCamera)
{
    xMat4x3 view{};
    view.right = xVec3{1, 0, 0};
    view.up = xVec3{0, 1, 0};
    view.at = xVec3{0, 0, 1};
    // Clears, draws all pulse glares and returns how many pixels they cover, so each call judges a
    // fresh frame.
    auto covered = [&] {
        Clear(0, 0, 0);
        Draw([&] {
            xRenderStateBlendModesSet(rwBLENDONE, rwBLENDZERO);
            xRenderStateZModesSet(0, 0);
            RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)rwCULLMODECULLNONE);
            xScrFX_PulseGlaresRender(view);
        });
        return PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000);
    };
    EXPECT_EQ(covered(), 0u); // nothing after reset
    // This is the cosine of the facing cut, about 116.6 degrees. cos 116.5 is -0.4462, just above
    // it and drawn. cos 116.7 is -0.4493, just below it and hidden.
    EXPECT_NEAR(glare_mgr.glares[0].cfg[0], -0.448074f, 1e-5f);

    // The glare at (0, 0, 5) faces the camera at the origin by an angle
    // from its direction; the facing cut lies at about 116.6 degrees.
    const struct
    {
        f32 degrees;
        bool drawn;
    } facing[] = {{0.0f, true}, {100.0f, true}, {116.5f, true}, {116.7f, false}, {150.0f, false}};
    for (const auto& c : facing)
    {
        SCOPED_TRACE(c.degrees);
        // The reset clears the flags and puts the configuration back, so each angle starts from
        // the same state.
        xScrFX_PulseGlaresReset();
        xPulseGlare& g = glare_mgr.glares[5];
        g.flags = 0x1 | 0x40;
        g.pos = xVec3{0.0f, 0.0f, 5.0f};
        const f32 a = c.degrees * 3.14159265f / 180.0f;
        // The camera lies along -z from the glare, so the dot product of this direction with the
        // way to the camera is the cosine of the angle.
        g.dir = xVec3{std::sin(a), 0.0f, -std::cos(a)};
        g.size = 2.0f;
        EXPECT_EQ(covered() > 0, c.drawn);
    }

    // A timed glare of lifetime 0.1 s shows until 0.1 s of updates.
    xScrFX_PulseGlaresReset();
    xPulseGlare& g = glare_mgr.glares[0];
    // No lifetime is set here: the 0.1 s comes from what the reset put in the slot's
    // configuration.
    g.flags = 0x1 | 0x2 | 0x4;
    g.pos = xVec3{0.0f, 0.0f, 5.0f};
    g.dir = xVec3{0.0f, 0.0f, -1.0f};
    g.size = 1.0f;
    xScrFX_PulseGlaresUpdate(0.05f);
    EXPECT_GT(covered(), 0u);
    xScrFX_PulseGlaresUpdate(0.05f);
    // When the time is up, the update itself clears both bits, so the slot no longer counts as
    // live when it is drawn.
    EXPECT_EQ(g.flags & 0x3, 0);
    EXPECT_EQ(covered(), 0u);
}

// ---- lens flares

class LensFlareTest : public ScrFxTest
{
protected:
    // A flare points at the source and the source at the asset, so both live in the fixture and
    // not inside Flare().
    xScrFxLensFlareSourceAsset asset{};
    xScrFxLensFlareSource source{};

    // Each call rewrites the shared asset, so a flare made earlier would then read the new cone
    // and mode. Use one flare before making the next.
    iScrFxLensFlare Flare(const xVec3& pos, f32 cone, u32 mode)
    {
        asset.intensity = 1.0f;
        asset.coneAngle = cone;
        asset.distanceAttenuationMode = mode;
        source.asset = &asset;
        iScrFxLensFlare f{};
        f.pos = pos;
        f.intensity = 1.0f;
        f.source = &source;
        // This is the squared distance from the origin, which is right only because the tests keep
        // their camera there.
        f.dist2 = pos.x * pos.x + pos.y * pos.y + pos.z * pos.z;
        return f;
    }
};

TEST_F(LensFlareTest, DistanceAndConeAttenuation)
{
    // The last two values are the squares of the first two. The fade runs on squared distance: at
    // 60 units it is (6400 - 3600) / (6400 - 1600) = 2800 / 4800, about 0.58.
    sLensFlareParams = xScrFxLensFlareParams{40.0f, 80.0f, 1600.0f, 6400.0f};
    const xVec3 camPos{0.0f, 0.0f, 0.0f};
    const xVec3 camAt{0.0f, 0.0f, 1.0f};
    // A point at distance d, turned by the angle from the camera's forward axis towards +x.
    auto off = [](f32 degrees, f32 d) {
        const f32 a = degrees * 3.14159265f / 180.0f;
        return xVec3{d * std::sin(a), 0.0f, d * std::cos(a)};
    };
    // Past the cone's 20 degrees the flare fades over 5 more, linearly in the cosine and not in
    // the angle. For 22 degrees that is (0.9272 - 0.9063) / (0.9397 - 0.9063), about 0.625.
    const f32 cone22 = (std::cos(22.0f * 3.14159265f / 180.0f) - std::cos(25.0f * 3.14159265f / 180.0f)) /
                       (std::cos(20.0f * 3.14159265f / 180.0f) - std::cos(25.0f * 3.14159265f / 180.0f));
    const struct
    {
        const char* name;
        xVec3 pos;
        f32 cone;
        u32 mode;
        bool shown;
        f32 k;
    } cases[] = {
        {"60 units", {0, 0, 60}, 90.0f, 1, true, 2800.0f / 4800.0f},
        {"80 units", {0, 0, 80}, 90.0f, 1, false, 0.0f},
        {"40 units", {0, 0, 40}, 90.0f, 1, true, 1.0f},
        {"no distance mode", {0, 0, 200}, 90.0f, 0, true, 1.0f},
        {"22 degrees off", off(22.0f, 10.0f), 20.0f, 0, true, cone22},
        {"26 degrees off", off(26.0f, 10.0f), 20.0f, 0, false, 0.0f},
        {"in the cone", off(10.0f, 10.0f), 20.0f, 0, true, 1.0f},
    };
    // Both limits are tested exactly: 40 units still gives the full value, while 80 units already
    // hides the flare. In mode 0 distance plays no part, so 200 units is shown in full.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        iScrFxLensFlare f = Flare(c.pos, c.cone, c.mode);
        // No valid factor is negative, so a call that shows the flare without writing k fails the
        // comparison.
        f32 k = -1.0f;
        EXPECT_EQ(xScrFxLensFlare_Attenuate(f, camPos, camAt, k), c.shown);
        if (c.shown)
        {
            EXPECT_NEAR(k, c.k, 1e-4f);
        }
    }
    // Checks the expected value itself, so a slip in the formula above cannot go unseen.
    EXPECT_NEAR(cone22, 0.625f, 0.01f);
}

TEST_F(LensFlareTest, OcclusionMeasuresTheVisibleShareOfTheRectangle)
{
    RwFrame* frame = RwFrameCreate();
    ASSERT_NE(frame, nullptr);
    // Replacing the translation keeps one case's position from adding to the next. The result runs
    // from 0 for hidden to 255 for fully visible.
    auto visibility = [&](const RwV3d& pos) {
        RwFrameTranslate(frame, &pos, rwCOMBINEREPLACE);
        return DetermineFlareOcclusion(camera, nullptr, frame);
    };
    Clear(0, 0, 0);
    // At depth 10 the half width of the view is vw.x * 10 = 5 units. A flare at x = -5 is
    // therefore centred on the right edge and about half of it counts, near 127. At x = -15 none
    // of it is left on screen.
    const RwV2d vw = *RwCameraGetViewWindow(camera);
    // The camera's right axis shows to the left of the screen.
    const struct
    {
        const char* name;
        RwV3d pos;
        s32 lo, hi;
    } cases[] = {
        {"centred", {0.0f, 0.0f, 10.0f}, 255, 255},
        {"half off the right edge", {-vw.x * 10.0f, 0.0f, 10.0f}, 120, 135},
        {"behind the camera", {0.0f, 0.0f, -10.0f}, 0, 0},
        {"wholly off screen", {-vw.x * 30.0f, 0.0f, 10.0f}, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const s32 v = visibility(c.pos);
        EXPECT_GE(v, c.lo);
        EXPECT_LE(v, c.hi);
    }
    // Something nearer than the flare hides it.
    Draw([] {
        // Depth writing has to be on, since occlusion is judged by what the box leaves in the
        // depth buffer and not by its colour.
        xRenderStateZModesSet(1, 1);
        xScrFxDrawBox(0.0f, 0.0f, 640.0f, 480.0f, 0, 0, 0, 255, false);
    });
    // The same position gave 255 before the box was drawn.
    EXPECT_EQ(visibility(RwV3d{0.0f, 0.0f, 10.0f}), 0);
    // The test made the frame itself, so it also frees it.
    RwFrameDestroy(frame);
}

// ---- screen fade objects

class ScreenFadeTest : public ScrFxTest
{
protected:
    struct Asset
    {
        xScreenFade::asset_type a;
    };
    // Record is a plain function with no object of its own, so the events go to a static list. A
    // test must clear it before it starts recording.
    static inline std::vector<u32> sEvents;

    static s32 Record(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
    {
        sEvents.push_back(event);
        return 1;
    }

    // Builds an asset that load accepts, with no links. The tests then damage single fields of it.
    // All alphas expected below are shares of the 200 set here.
    xScreenFade::asset_type Make(f32 down, f32 wait, f32 up)
    {
        xScreenFade::asset_type a{};
        a.head.base.id = 0x1234;
        a.head.base.baseType = eBaseTypeScreenFade;
        a.head.base.baseFlags = 1;
        a.head.type = xStrHash("effect:ScreenFade");
        a.head.version = 1;
        a.dest = xColor_tag{0, 0, 0, 200};
        a.fadeDownTime = down;
        a.waitTime = wait;
        a.fadeUpTime = up;
        return a;
    }
};

TEST_F(ScreenFadeTest, FadeRunsDownWaitUpAndTellsItself)
{
    // The count is shared by all fades and survives from test to test, so it starts from a known
    // value.
    ScreenFade::GlobalData::cnt_fadesInProgress = 0;
    xScreenFade::asset_type a = Make(-1.0f, 0.5f, 1.0f);
    xScreenFade f{};
    xScreenFade::load(f, a.head, sizeof(a));
    EXPECT_FLOAT_EQ(a.fadeDownTime, -1.0f); // the asset is left as it is
    // The start goes through the fade's own handler. Record replaces that handler only afterwards,
    // because Record would note the event without starting anything.
    EXPECT_EQ(f.eventFunc(nullptr, &f, eEventStartFade, nullptr, nullptr, 0), 1);
    EXPECT_EQ(ScreenFade::GlobalData::cnt_fadesInProgress, 1);
    f.eventFunc = Record;
    sEvents.clear();
    const struct
    {
        f32 dt;
        bool paused;
        eScreenFadeState state;
        u8 alpha;
    } steps[] = {
        {1.0f, false, eScreenFadeStateFadeDown, 100}, // -1 is 2 seconds
        {1.0f, true, eScreenFadeStateFadeDown, 100},  // held while paused
        {1.0f, false, eScreenFadeStateWait, 200},     {0.5f, false, eScreenFadeStateFadeUp, 200},
        {0.25f, false, eScreenFadeStateFadeUp, 150},  {0.75f, false, eScreenFadeStateOff, 0},
    };
    // Half of the 2 second fade down gives alpha 100, and the paused second adds nothing. The next
    // second completes it at 200, and the wait ends after 0.5 s. A quarter of the 1 second fade up
    // leaves 150, and the last 0.75 s switches the fade off.
    for (const auto& s : steps)
    {
        gGameMode = s.paused ? eGameMode_Pause : eGameMode_Game;
        f.update(s.dt);
        EXPECT_EQ(f.state, s.state);
        EXPECT_EQ(f.current_color.a, s.alpha);
    }
    // Only the two fades tell when they are done. The end of the wait sends no event.
    EXPECT_EQ(sEvents, (std::vector<u32>{eEventFadeDownDone, eEventFadeUpDone}));
    EXPECT_EQ(ScreenFade::GlobalData::cnt_fadesInProgress, 0);
}

TEST_F(ScreenFadeTest, RestartsResetsAndTheSharedCount)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    ScreenFade::GlobalData::cnt_fadesInProgress = 0;
    xScreenFade::asset_type a = Make(1.0f, 1.0f, 1.0f);
    xScreenFade f{};
    xScreenFade g{};
    xScreenFade::load(f, a.head, sizeof(a));
    xScreenFade::load(g, a.head, sizeof(a));
    f.StartFade();
    f.update(1.0f);
    ASSERT_EQ(f.state, eScreenFadeStateWait);
    // A start during the wait starts again from transparent and counts again.
    f.eventFunc(nullptr, &f, eEventStartFade, nullptr, nullptr, 0);
    EXPECT_EQ(f.state, eScreenFadeStateFadeDown);
    EXPECT_EQ(ScreenFade::GlobalData::cnt_fadesInProgress, 2);
    // Half of the 1 second fade down brings the alpha to 100.
    f.update(0.5f);
    EXPECT_EQ(f.current_color.a, 100);

    // Resetting another fade clears the shared count; this one's next
    // update reports it and carries on.
    g.eventFunc(nullptr, &g, eEventReset, nullptr, nullptr, 0);
    EXPECT_EQ(ScreenFade::GlobalData::cnt_fadesInProgress, 0);
    // The quarter second still counts after the report: 0.75 of 200 is 150.
    const std::string out = CapturePrinted([&] { f.update(0.25f); });
    EXPECT_NE(out.find("cnt_fadesInProgress > 0"), std::string::npos) << out;
    EXPECT_EQ(f.current_color.a, 150);

    // The forced cutscene switches a running fade off.
    ScreenFade::GlobalData::cnt_fadesInProgress = 1;
    // The manager pointer is null here, so the flag alone is enough to stop a screen fade.
    globals.ForceCutscene = 1;
    f.update(0.1f);
    EXPECT_EQ(f.state, eScreenFadeStateOff);
    EXPECT_EQ(ScreenFade::GlobalData::cnt_fadesInProgress, 0);
    globals.ForceCutscene = 0;
}

TEST_F(ScreenFadeTest, DamagedAssetsAreReportedAndNeverFade)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const struct
    {
        const char* name;
        u16 version;
        u32 size;
        u8 links;
        const char* message;
    } cases[] = {
        {"old version", 0, 32, 0, "Wrong version"},
        {"short", 1, 24, 0, "Wrong asset size"},
        {"links past the end", 1, 32, 2, "Wrong asset size"},
    };
    // A valid asset without links is 32 bytes. Two links in the same 32 bytes have no room, so the
    // size is wrong although the fixed part is complete.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xScreenFade::asset_type a = Make(1.0f, 1.0f, 1.0f);
        a.head.version = c.version;
        a.head.base.linkCount = c.links;
        xScreenFade f{};
        const std::string out = CapturePrinted([&] { xScreenFade::load(f, a.head, c.size); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // Only a wrong size is checked to block the fade. For the old version the test asks for
        // the report alone.
        if (c.size < 32 || c.links)
        {
            // Starting a refused object must do nothing: it stays off, and no link pointer is left
            // aimed at the damaged data.
            f.StartFade();
            f.update(0.5f);
            EXPECT_EQ(f.state, eScreenFadeStateOff);
            EXPECT_EQ(f.link, nullptr);
        }
    }
}
} // namespace

namespace
{
// A group's item ids follow its head in memory, and this struct reserves room for four of them
// there.
struct GroupOf
{
    xGroupAsset head;
    u32 items[4];
};

// ObjRecurse hands its last argument back as data, which carries the caller's vector here.
void CountKinds(void* object, u32 kind, void* data)
{
    (void)object;
    static_cast<std::vector<u32>*>(data)->push_back(kind);
}

TEST_F(ScrFxTest, ObjectWalkFollowsGroupsToEntitiesAndStopsAtADepthLimit)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // This test makes its own object table. The entries point at locals, so the table is closed at
    // the end of the body while they still exist.
    zSceneObjHashtableInit(64);
    xMat4x3 mats[3]{};
    xModelInstance models[3]{};
    xEnt ents[3]{};
    GroupOf entsGroup{};
    entsGroup.head.itemCount = 3;
    for (u32 i = 0; i < 3; i++)
    {
        models[i].Mat = &mats[i];
        ents[i].id = 0x100 + i;
        ents[i].baseFlags = k_XBASE_IS_ENTITY;
        ents[i].model = &models[i];
        entsGroup.items[i] = ents[i].id;
        zSceneObjHashtableAdd(ents[i].id, &ents[i]);
    }
    xGroup three{};
    three.id = 0x200;
    three.baseType = eBaseTypeGroup;
    three.asset = &entsGroup.head;
    zSceneObjHashtableAdd(three.id, &three);

    // A group that holds itself (and the entities' group).
    GroupOf selfGroup{};
    selfGroup.head.itemCount = 2;
    // The first item leads back to the group itself, so only the depth limit can end this walk.
    selfGroup.items[0] = 0x300;
    selfGroup.items[1] = 0x200;
    xGroup self{};
    self.id = 0x300;
    self.baseType = eBaseTypeGroup;
    self.asset = &selfGroup.head;
    zSceneObjHashtableAdd(self.id, &self);

    std::vector<u32> kinds;
    // The callback runs once per entity, not for the group, and gets kind 0 each time.
    EXPECT_EQ(ObjRecurse(0x200, CountKinds, &kinds), 3);
    EXPECT_EQ(kinds, (std::vector<u32>{0, 0, 0}));
    // Without a callback the walk only counts.
    EXPECT_EQ(ObjRecurse(0x200, nullptr, nullptr), 3);
    EXPECT_EQ(ObjRecurse(0, nullptr, nullptr), 0);
    EXPECT_EQ(ObjRecurse(0x999, nullptr, nullptr), 0); // neither object nor asset

    // The walk ends: each level whose items still lie within the limit
    // finds the entities' group once more.
    s32 found = -1;
    // The starting value of -1 is no possible count, so it shows if the walk never ran.
    const std::string out = CapturePrinted([&] { found = ObjRecurse(0x300, nullptr, nullptr); });
    // One level fewer than the limit reaches the three entities. A limit of 4, for example, would
    // give 3 * 3 = 9.
    EXPECT_EQ(found, 3 * (k_XSCRFX_OBJRECURSE_DEPTH - 1));
    EXPECT_NE(out.find("nested deeper"), std::string::npos) << out;
    zSceneObjHashtableExit();
}
} // namespace

namespace
{
TEST(LensFlareAssetTest, DamagedFlareAssetsAreReportedAndRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The checks compare an asset's type with these constants, so they must equal the hashes of
    // the names used below.
    EXPECT_EQ(xStrHash("effect:Lens Flare Source"), k_XSCRFX_LENSFLARE_SOURCE_TYPE);
    EXPECT_EQ(xStrHash("effect:Lens Flare Params"), k_XSCRFX_LENSFLARE_PARAMS_TYPE);
    // The body is larger than any size claimed below, so a check that reads up to that size stays
    // inside the blob.
    struct Blob
    {
        xDynAsset head;
        u8 body[80];
    };
    const struct
    {
        const char* name;
        const char* type;
        u16 version;
        u8 links;
        u32 size;
        // The three checks share one signature, which lets a single table drive them all.
        bool (*check)(const void*, u32);
        bool ok;
        const char* message;
    } cases[] = {
        {"source", "effect:Lens Flare Source", 3, 0, 48, xScrFxLensFlareSourceCheck, true, ""},
        {"source, old version", "effect:Lens Flare Source", 2, 0, 48, xScrFxLensFlareSourceCheck, false,
         "Wrong version"},
        {"source, short", "effect:Lens Flare Source", 3, 0, 44, xScrFxLensFlareSourceCheck, false, "Wrong asset size"},
        {"source, links past the end", "effect:Lens Flare Source", 3, 1, 60, xScrFxLensFlareSourceCheck, false,
         "Wrong asset size"},
        {"source, other type", "location", 3, 0, 48, xScrFxLensFlareSourceCheck, false, "Wrong type"},
        {"element", "effect:Lens Flare Element", 1, 0, 60, xScrFxLensFlareElementCheck, true, ""},
        {"element, short", "effect:Lens Flare Element", 1, 0, 59, xScrFxLensFlareElementCheck, false,
         "Wrong asset size"},
        {"params", "effect:Lens Flare Params", 1, 0, 32, xScrFxLensFlareParamsCheck, true, ""},
        {"params, short", "effect:Lens Flare Params", 1, 0, 28, xScrFxLensFlareParamsCheck, false, "Wrong asset size"},
        {"head only", "effect:Lens Flare Params", 1, 0, 12, xScrFxLensFlareParamsCheck, false, "smaller than its head"},
    };
    // Each damaged case breaks one thing. With one link, 60 bytes is 12 more than a bare source
    // but still too few. The 12 byte case is smaller than the head itself and gets its own
    // message.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Blob b{};
        b.head.type = xStrHash(c.type);
        b.head.version = c.version;
        b.head.base.linkCount = c.links;
        // Starts as the opposite of the expected answer, so a check that never ran cannot pass.
        bool ok = !c.ok;
        const std::string out = CapturePrinted([&] { ok = c.check(&b, c.size); });
        EXPECT_EQ(ok, c.ok);
        if (!c.ok)
        {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        }
    }
}
} // namespace
