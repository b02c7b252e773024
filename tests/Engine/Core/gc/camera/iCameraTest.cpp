// The render camera layer: cameras with their rasters and clip planes, the
// main game camera, the field of view, the frame's clear, the renderer's
// scratch record, and the fog: blends on the console clock and the render
// states and far clip it applies.

#include "OSTime.h"
#include "PrintCapture.h"
#include "SceneFixture.h"
#include "VIVideo.h"
#include "iCamera.h"
#include "xCamScreen.h"
#include "xMath3.h"
#include "xSettings.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Sets camera, clip and fog state through the iCamera calls and reads the outcome back from
// RenderWare's getters, its render states and drawn pixels. The clip planes and the fog belong to
// the layer, not to one camera, so the fixture resets them before and after each test. Fog builds
// a parameter set, Advance moves the console clock that blends run on, and Applied begins the
// scene's camera, applies the fog and returns what it got. The blend tests set the fog, advance
// the clock, call iCameraUpdateFog and only then read iCameraGetFogParams.
class RenderCameraTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        StartScene();
        // The field-of-view test depends on this size: 480 / 640 gives its aspect ratio of 0.75.
        FB_XRES = 640;
        FB_YRES = 480;
        // Zero selects the default planes, 0.2 and 400, which is where the "no fog" case gets its
        // far clip.
        iCameraSetNearFarClip(0.0f, 0.0f);
        iCameraSetFogParams(nullptr, 0.0f);
    }
    void TearDown() override
    {
        iCameraSetFogParams(nullptr, 0.0f);
        iCameraSetNearFarClip(0.0f, 0.0f);
        SceneTest::TearDown();
    }

    // Green is the only colour channel a caller can vary; density is fixed at 0.25 unless the
    // caller changes it afterwards.
    static iFogParams Fog(u32 type, f32 start, f32 stop, u8 green = 0)
    {
        iFogParams p{};
        p.type = type;
        p.start = start;
        p.stop = stop;
        p.density = 0.25f;
        p.fogcolor = RwRGBA{10, green, 30, 255};
        return p;
    }
    static void Advance(f32 seconds)
    {
        // The tick count is worked out in f64 because an f32 carries only 24 significant bits.
        const OSTime until = OSGetTime() + OSTime(f64(seconds) * f64(OS_TIMER_CLOCK));
        while (OSGetTime() < until)
        {
            // Time moves on by whole fields, so the wait can end a little past the target. Callers
            // that need the exact time must measure it.
            VIWaitForRetrace();
        }
    }
    // The far clip and fog switch the current camera gets from the fog.
    std::pair<f32, RwUInt32> Applied()
    {
        // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a pair cannot do.
        EXPECT_NE(RwCameraBeginUpdate(camera), nullptr);
        iCameraSetFogRenderStates();
        RwUInt32 on = 0;
        RwRenderStateGet(rwRENDERSTATEFOGENABLE, &on);
        const f32 farClip = RwCameraGetFarClipPlane(camera);
        RwCameraEndUpdate(camera);
        return {farClip, on};
    }
};
} // namespace

TEST_F(RenderCameraTest, FogBlendOfTheSameTypeEndsExactlyOnItsTarget)
{
    iFogParams a = Fog(rwFOGTYPELINEAR, 10.0f, 20.0f, 0);
    iFogParams b = Fog(rwFOGTYPELINEAR, 2.0f, 40.0f, 200);
    b.density = 0.75f;
    // With zero seconds the first fog is in force at once, which gives the blend a known start.
    iCameraSetFogParams(&a, 0.0f);
    iCameraSetFogParams(&b, 2.0f);
    const OSTime t0 = OSGetTime();
    Advance(1.0f);
    iCameraUpdateFog(camera, 0);
    // Uses the time that really passed. After about 1 s of 2, u is near 0.5, so start is near 10 -
    // 8 * 0.5 = 6 and density near 0.5.
    const f32 u = f32(f64(OSGetTime() - t0) / (2.0 * f64(OS_TIMER_CLOCK)));
    // Makes sure the sample falls well inside the blend; at either end the checks below would not
    // show any interpolation.
    ASSERT_GT(u, 0.4f);
    ASSERT_LT(u, 0.6f);
    EXPECT_NEAR(iCameraGetFogParams().start, 10.0f - 8.0f * u, 1e-3f);
    EXPECT_NEAR(iCameraGetFogParams().density, 0.25f + 0.5f * u, 1e-4f);
    // 2.2 s of a 2 s blend have now passed. Without a clamp at the end, start would run on to
    // about 10 - 8 * 1.1 = 1.2; the exact comparisons also rule out a rounding remainder.
    Advance(1.2f);
    iCameraUpdateFog(camera, 0);
    const iFogParams& f = iCameraGetFogParams();
    EXPECT_EQ(f.start, 2.0f);
    EXPECT_EQ(f.stop, 40.0f);
    EXPECT_EQ(f.density, 0.75f);
    EXPECT_EQ(f.fogcolor.green, 200);
    // Once there, the next change blends from the new fog.
    iFogParams c = Fog(rwFOGTYPELINEAR, 4.0f, 40.0f);
    iCameraSetFogParams(&c, 2.0f);
    iCameraUpdateFog(camera, 0);
    // Almost no time has passed, so start is still 2, the value the last blend reached. A blend
    // from the first fog would begin at 10.
    EXPECT_NEAR(iCameraGetFogParams().start, 2.0f, 1e-3f);
}

TEST_F(RenderCameraTest, FogChangesThatApplyAtOnce)
{
    struct Case
    {
        const char* what;
        u32 type;
        f32 seconds;
    };
    // Each case has just one reason to skip the blend: the first changes type although it is given
    // 2 s, the second keeps the type but is given no time.
    const Case cases[] = {{"type change", rwFOGTYPEEXPONENTIAL, 2.0f}, {"no time", rwFOGTYPELINEAR, 0.0f}};
    for (const Case& k : cases)
    {
        // Set again on each pass, so that the second case starts from linear fog and not from the
        // exponential fog the first one left.
        iFogParams a = Fog(rwFOGTYPELINEAR, 10.0f, 20.0f);
        iCameraSetFogParams(&a, 0.0f);
        iFogParams b = Fog(k.type, 3.0f, 30.0f);
        iCameraSetFogParams(&b, k.seconds);
        iCameraUpdateFog(camera, 0);
        EXPECT_EQ(iCameraGetFogParams().type, k.type) << k.what;
        EXPECT_EQ(iCameraGetFogParams().start, 3.0f) << k.what;
        // A second look half a second later shows that no blend was left running behind the
        // immediate change.
        Advance(0.5f);
        iCameraUpdateFog(camera, 0);
        EXPECT_EQ(iCameraGetFogParams().start, 3.0f) << k.what;
    }
    // Off: null or type 0.
    iCameraSetFogParams(nullptr, 0.0f);
    EXPECT_EQ(iCameraGetFogParams().type, 0u);
}

TEST_F(RenderCameraTest, FarClipFollowsTheFog)
{
    struct Case
    {
        const char* what;
        u32 type;
        f32 start, stop;
        f32 farClip;
        RwUInt32 on;
    };
    // Stop becomes the far clip even where start is not below it and the fog is switched off; only
    // type 0 falls back to the default of 400.
    const Case cases[] = {
        {"fog", rwFOGTYPELINEAR, 5.0f, 50.0f, 50.0f, 1},
        {"start at stop", rwFOGTYPELINEAR, 30.0f, 30.0f, 30.0f, 0},
        {"start past stop", rwFOGTYPELINEAR, 60.0f, 30.0f, 30.0f, 0},
        {"no fog", 0, 5.0f, 50.0f, 400.0f, 0},
    };
    for (const Case& k : cases)
    {
        iFogParams p = Fog(k.type, k.start, k.stop);
        iCameraSetFogParams(&p, 0.0f);
        // Switched on beforehand, so a case that expects 0 proves that applying the fog turned it
        // off.
        RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(1));
        const auto [farClip, on] = Applied();
        EXPECT_EQ(farClip, k.farClip) << k.what;
        EXPECT_EQ(on, k.on) << k.what;
    }
    // Fog on: its distance, colour (alpha, red, green, blue), type and density.
    iFogParams p = Fog(rwFOGTYPEEXPONENTIAL, 5.0f, 50.0f, 20);
    iCameraSetFogParams(&p, 0.0f);
    Applied();
    RwUInt32 v = 0;
    RwRenderStateGet(rwRENDERSTATEFOGCOLOR, &v);
    // Alpha 255, red 10, green 20 and blue 30 are the bytes FF, 0A, 14 and 1E.
    EXPECT_EQ(v, 0xFF0A141Eu);
    RwRenderStateGet(rwRENDERSTATEFOGTYPE, &v);
    EXPECT_EQ(v, u32(rwFOGTYPEEXPONENTIAL));
    EXPECT_EQ(RwCameraGetFogDistance(camera), 5.0f);
}

TEST_F(RenderCameraTest, ClipPlanesAndFieldOfView)
{
    // Set before the camera is created, because creation copies both planes into it.
    iCameraSetNearFarClip(1.5f, 90.0f);
    RwCamera* c = iCameraCreate(kSize, kSize, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(RwCameraGetFarClipPlane(c), 90.0f);
    EXPECT_EQ(RwCameraGetNearClipPlane(c), 1.5f);
    EXPECT_EQ(RwCameraGetViewWindow(c)->x, 1.0f);
    EXPECT_EQ(RwCameraGetViewWindow(c)->y, 1.0f);
    EXPECT_NE(RwCameraGetRaster(c), nullptr);
    EXPECT_NE(RwCameraGetZRaster(c), nullptr);
    EXPECT_NE(RwCameraGetFrame(c), nullptr);

    // The near plane takes effect when a camera begins.
    iCameraSetNearFarClip(0.5f, 0.0f);
    iCameraBegin(c, 0);
    EXPECT_EQ(RwCameraGetNearClipPlane(c), 0.5f);
    iCameraEnd(c);

    iCameraSetNearFarClip(0.0f, 0.0f);
    f32 n = 0, f = 0;
    iCameraGetNearFarClip(n, f);
    EXPECT_EQ(n, 0.2f);
    EXPECT_EQ(f, 400.0f);

    // The angle is in degrees: the tangent of half of 90 is 1 for x, and y is that times the
    // aspect ratio, 0.75.
    iCameraSetFOV(c, 90.0f);
    EXPECT_NEAR(RwCameraGetViewWindow(c)->x, 1.0f, 1e-6f);
    EXPECT_NEAR(RwCameraGetViewWindow(c)->y, 0.75f, 1e-6f);
    EXPECT_EQ(iCameraGetAspectRatio(), 0.75f);

    iCameraSetOrthoProjection(c, true);
    EXPECT_EQ(RwCameraGetProjection(c), rwPARALLEL);
    iCameraSetOrthoProjection(c, false);
    EXPECT_EQ(RwCameraGetProjection(c), rwPERSPECTIVE);
    iCameraDestroy(c);
}

TEST_F(RenderCameraTest, BeginClearsToTheClearColourUnlessAMoviePlays)
{
    RwCamera* c = iCameraCreate(kSize, kSize, 0);
    ASSERT_NE(c, nullptr);
    const _GameOstrich ostrich = gGameOstrich;
    for (bool movie : {false, true})
    {
        gGameOstrich = movie ? eGameOstrich_PlayingMovie : eGameOstrich_InScene;
        // The image is painted black first, so the pixel read later tells whether iCameraBegin
        // cleared it: black if it did not, the clear colour if it did.
        ASSERT_NE(RwCameraBeginUpdate(c), nullptr);
        RwRGBA black{0, 0, 0, 255};
        RwCameraClear(c, &black, rwCAMERACLEARIMAGE);
        RwCameraEndUpdate(c);
        iCameraBegin(c, 0);
        EXPECT_EQ(RwCameraGetCurrentCamera(), c);
        const RwRGBA px = Pixel(kSize / 2, kSize / 2);
        iCameraEnd(c);
        if (movie)
        {
            EXPECT_EQ(px.red, 0);
        }
        else
        {
            EXPECT_EQ(px.red, 128);
            EXPECT_EQ(px.green, 0);
            EXPECT_EQ(px.blue, 128);
        }
    }
    gGameOstrich = ostrich;
    iCameraDestroy(c);
}

TEST_F(RenderCameraTest, ASecondMainCameraIsReportedAndReplacesTheFirst)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test, so nothing below runs without X_DEBUG.
    GTEST_SKIP() << "development configurations only";
#endif
    RwCamera* first = iCameraCreate(kSize, kSize, 1);
    ASSERT_EQ(iCameraGetMainGameCamera(), first);
    RwCamera* second = nullptr;
    // The failed assertion is printed and creation carries on, so the text can be captured and the
    // second camera is still returned.
    const std::string out = CapturePrinted([&] { second = iCameraCreate(kSize, kSize, 1); });
    EXPECT_NE(out.find("sMainGameCamera == 0"), std::string::npos) << out;
    EXPECT_EQ(iCameraGetMainGameCamera(), second);
    // Destroying a camera clears the main camera only if it is the one registered; here the second
    // must stay.
    iCameraDestroy(first);
    EXPECT_EQ(iCameraGetMainGameCamera(), second);
    iCameraDestroy(second);
    EXPECT_EQ(iCameraGetMainGameCamera(), nullptr);
}

TEST_F(RenderCameraTest, RendererScratchRecordLivesInTheExtensionSlot)
{
    RwCamera* c = iCameraCreate(kSize, kSize, 0);
    ASSERT_NE(c, nullptr);
    // Creating a camera does not make the record; it is there only after
    // iCameraPerformRenderWareHack.
    EXPECT_EQ(iCameraGetScratch(c), nullptr);
    iCameraPerformRenderWareHack(c);
    const iCameraScratch* s = iCameraGetScratch(c);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->block, nullptr);
    EXPECT_EQ(s->count, 50u);
    EXPECT_EQ(RwCameraGetExtensionSlot(c, 0x508), nullptr);
    // A clone does not share the record.
    RwCamera* clone = RwCameraClone(c);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(iCameraGetScratch(clone), nullptr);
    RwCameraDestroy(clone);
    iCameraDestroy(c);
}

TEST_F(RenderCameraTest, ScreenCameraPlacesAndProjects)
{
    xCamScreen screen{};
    screen.create(kSize, kSize);
    ASSERT_NE(screen.icam, nullptr);
    // This angle is in radians, unlike iCameraSetFOV's: a quarter turn again gives a half-width of
    // 1.
    screen.set_fov(0.5f * 3.14159265f);
    EXPECT_NEAR(RwCameraGetViewWindow(screen.icam)->x, 1.0f, 1e-5f);
    xMat4x3 m{};
    m.right = xVec3{1, 0, 0};
    m.up = xVec3{0, 1, 0};
    m.at = xVec3{0, 0, 1};
    m.pos = xVec3{0, 0, -5};
    screen.set_world_matrix(m);
    xMat4x3 back{};
    screen.get_world_matrix(back);
    EXPECT_EQ(back.pos.z, -5.0f);
    screen.begin_render(false);
    xVec3 out;
    // The camera stands at z = -5 looking along +z, so the point at z = 5 is 10 units ahead on its
    // axis. The returned w is 1 / 10 = 0.1, and the point lands in the middle of the screen, at
    // 0.5, 0.5.
    const f32 w = screen.world_to_screen(out, xVec3{0, 0, 5});
    screen.end_render();
    EXPECT_NEAR(w, 0.1f, 1e-5f);
    EXPECT_NEAR(out.x, 0.5f, 1e-5f);
    EXPECT_NEAR(out.y, 0.5f, 1e-5f);
    EXPECT_EQ(out.z, 1.0f);
    screen.destroy();
    EXPECT_EQ(screen.icam, nullptr);
}
