// Fog objects and the camera's fog: switching on at once or with a blend,
// off, the linear type whatever the asset says, and the render states the
// camera applies.

#include "OSTime.h"
#include "SceneFixture.h"
#include "VIVideo.h"
#include "iCamera.h"
#include "xEvent.h"
#include "xFog.h"
#include "xLight.h"
#include "xLightKit.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
xFogAsset Asset(u32 id, u8 r, f32 start, f32 stop, f32 transition, u8 type = 1)
{
    xFogAsset a{};
    a.base.id = id;
    a.base.baseType = eBaseTypeFog;
    a.fogColor[0] = r;
    a.fogColor[3] = 255;
    a.bkgndColor[2] = 77;
    a.fogDensity = 0.5f;
    a.fogStart = start;
    a.fogStop = stop;
    a.transitionTime = transition;
    a.fogType = type;
    return a;
}

void Send(_xFog& fog, u32 event)
{
    xFogEventCB(nullptr, &fog, event, nullptr, nullptr, 0);
}

// Lets the console clock run on by whole retraces.
void Advance(f32 seconds)
{
    const OSTime until = OSGetTime() + OSTime(f64(seconds) * f64(OS_TIMER_CLOCK));
    while (OSGetTime() < until)
    {
        VIWaitForRetrace();
    }
}
} // namespace

class FogTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        StartScene();
        xFogClearFog();
    }
    void TearDown() override
    {
        xFogClearFog();
        SceneTest::TearDown();
    }
    _xFog Make(xFogAsset& a)
    {
        _xFog fog{};
        xFogInit(&fog, &a);
        return fog;
    }
};

TEST_F(FogTest, FirstFogAppliesAtOnceAndAnyTypeIsLinear)
{
    for (u8 type : {u8(0), u8(1), u8(2), u8(3), u8(200)})
    {
        xFogClearFog();
        xFogAsset a = Asset(0x10, 200, 5.0f, 50.0f, 2.0f, type);
        _xFog fog = Make(a);
        EXPECT_EQ(fog.eventFunc, xFogEventCB);
        Send(fog, eEventOn);
        const iFogParams& p = iCameraGetFogParams();
        EXPECT_EQ(p.type, u32(rwFOGTYPELINEAR)) << int(type);
        EXPECT_FLOAT_EQ(p.start, 5.0f);
        EXPECT_FLOAT_EQ(p.stop, 50.0f);
        EXPECT_FLOAT_EQ(p.density, 0.5f);
        EXPECT_EQ(p.fogcolor.red, 200);
        EXPECT_EQ(p.bgcolor.blue, 77);
        EXPECT_EQ(p.table, nullptr);
    }
}

TEST_F(FogTest, SecondFogBlendsOverItsTransitionTime)
{
    xFogAsset a = Asset(0x20, 0, 10.0f, 20.0f, 0.0f);
    xFogAsset b = Asset(0x21, 200, 30.0f, 60.0f, 2.0f);
    _xFog fa = Make(a);
    _xFog fb = Make(b);
    Send(fa, eEventOn);
    Send(fb, eEventOn);
    const OSTime t0 = OSGetTime();
    // The blend runs on the console clock: linear in the time since it
    // began, truncated per colour byte, and exactly the new fog from its
    // end on.
    for (f32 dt : {0.0f, 0.5f, 1.0f, 0.5f, 1.0f})
    {
        Advance(dt);
        iCameraUpdateFog(nullptr, 0);
        const f64 u = std::min(1.0, f64(OSGetTime() - t0) / (2.0 * f64(OS_TIMER_CLOCK)));
        const iFogParams& p = iCameraGetFogParams();
        if (u >= 1.0)
        {
            EXPECT_EQ(p.start, 30.0f);
            EXPECT_EQ(p.stop, 60.0f);
            EXPECT_EQ(p.fogcolor.red, 200);
            continue;
        }
        EXPECT_NEAR(p.start, 10.0 + 20.0 * u, 1e-3);
        EXPECT_NEAR(p.stop, 20.0 + 40.0 * u, 1e-3);
        EXPECT_NEAR(p.fogcolor.red, 200.0 * u, 1.0);
    }
    // A transition time of 0 applies at once.
    a.transitionTime = 0.0f;
    Send(fa, eEventOn);
    EXPECT_FLOAT_EQ(iCameraGetFogParams().start, 10.0f);
}

TEST_F(FogTest, OffClearsTheFogAndTheRenderStates)
{
    xFogAsset a = Asset(0x30, 255, 2.0f, 40.0f, 0.0f);
    _xFog fog = Make(a);
    Send(fog, eEventOn);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    iCameraSetFogRenderStates();
    RwUInt32 v = 0;
    RwRenderStateGet(rwRENDERSTATEFOGENABLE, &v);
    EXPECT_EQ(v, 1u);
    RwRenderStateGet(rwRENDERSTATEFOGCOLOR, &v);
    EXPECT_EQ(v, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(RwCameraGetFogDistance(camera), 2.0f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), 40.0f);
    iCameraSetFog(false);
    RwRenderStateGet(rwRENDERSTATEFOGENABLE, &v);
    EXPECT_EQ(v, 0u);

    Send(fog, eEventOff);
    EXPECT_EQ(iCameraGetFogParams().type, 0u);
    // Without a fog the switch does nothing and the states turn fog off.
    iCameraSetFog(true);
    RwRenderStateGet(rwRENDERSTATEFOGENABLE, &v);
    EXPECT_EQ(v, 0u);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, V(1));
    iCameraSetFogRenderStates();
    RwRenderStateGet(rwRENDERSTATEFOGENABLE, &v);
    EXPECT_EQ(v, 0u);
    EndFrame();
}

TEST_F(FogTest, FarGeometryTakesMoreFogColourThanNear)
{
    xFogAsset a = Asset(0x40, 255, 1.0f, 30.0f, 0.0f);
    _xFog fog = Make(a);
    Send(fog, eEventOn);
    auto red = [&](RwReal z) {
        RpClump* clump = ReadClump(OneAtomic(Quad(RwV3d{0, 0, z}, z * 0.2f, 0)));
        EXPECT_NE(clump, nullptr);
        BeginFrame();
        iCameraSetFogRenderStates();
        RpAtomicRender(FirstAtomic(clump));
        const RwRGBA px = Pixel(kSize / 2, kSize / 2);
        EndFrame();
        RpClumpDestroy(clump);
        return int(px.red) - int(px.green);
    };
    const int near = red(3.0f);
    const int far = red(20.0f);
    EXPECT_GT(far, near + 100) << near << " " << far;
}

// The layouts registered for fog, level light and light kit assets turn
// their big-endian bytes into the records read here, and refuse assets too
// short for their records (and links).
TEST(LightAssetLayoutTest, BigEndianAssetsComeOutAsTheirRecords)
{
    xFogRegisterSchemas();
    xLightRegisterSchemas();
    xLightKitRegisterSchemas();
    // Dynamic assets dispatch on their head's type word, as the package
    // reader registers them.
    static const xPKRSchemaStep dyna[] = {xPKRS_Dynamic(), xPKRS_End()};
    xPKRSchemaRegister(xFourCC("DYNA"), dyna);
    auto be32 = [](std::vector<u8>& v, u32 x) {
        for (int s = 24; s >= 0; s -= 8)
        {
            v.push_back(u8(x >> s));
        }
    };
    auto bef = [&](std::vector<u8>& v, f32 f) {
        u32 x;
        std::memcpy(&x, &f, 4);
        be32(v, x);
    };
    // Fog: head, two colours as bytes, four floats, the type byte.
    std::vector<u8> fog;
    be32(fog, 0x11223344);
    fog.insert(fog.end(), {u8(eBaseTypeFog), 0, 0, 1, 9, 8, 7, 6, 1, 2, 3, 4});
    bef(fog, 0.5f);
    bef(fog, 2.0f);
    bef(fog, 30.0f);
    bef(fog, 1.5f);
    fog.insert(fog.end(), {2, 0, 0, 0});
    ASSERT_EQ(fog.size(), sizeof(xFogAsset));
    std::vector<u8> shortFog(fog.begin(), fog.end() - 4);
    ASSERT_EQ(xPKRSchemaSwap(xFourCC("FOG "), fog.data(), s32(fog.size())), PKRS_SWAPPED);
    const xFogAsset* fa = reinterpret_cast<const xFogAsset*>(fog.data());
    EXPECT_EQ(fa->base.id, 0x11223344u);
    EXPECT_EQ(fa->bkgndColor[0], 9);
    EXPECT_EQ(fa->fogColor[3], 4);
    EXPECT_FLOAT_EQ(fa->fogStart, 2.0f);
    EXPECT_FLOAT_EQ(fa->transitionTime, 1.5f);
    EXPECT_EQ(fa->fogType, 2);
    EXPECT_EQ(xPKRSchemaSwap(xFourCC("FOG "), shortFog.data(), s32(shortFog.size())), PKRS_REFUSED);

    // Level light: dynamic head, fifteen words.
    std::vector<u8> light;
    be32(light, 0x55667788);
    light.insert(light.end(), {u8(eBaseTypeLight), 0, 0, 1});
    be32(light, xStrHash("effect:light"));
    light.insert(light.end(), {0, 2, 0, 0});
    be32(light, 3);
    be32(light, 0);
    bef(light, 0.0f);
    be32(light, 0x1F);
    for (f32 v : {1.0f, 0.5f, 0.25f, 1.0f, 1.0f, 2.0f, 3.0f, 6.0f})
    {
        bef(light, v);
    }
    be32(light, 0);
    be32(light, 0);
    bef(light, 1.0f);
    ASSERT_EQ(light.size(), sizeof(xLightAsset));
    std::vector<u8> shortLight(light.begin(), light.end() - 4);
    ASSERT_EQ(xPKRSchemaSwap(xFourCC("DYNA"), light.data(), s32(light.size())), PKRS_SWAPPED);
    const xLightAsset* la = reinterpret_cast<const xLightAsset*>(light.data());
    EXPECT_EQ(la->head.version, 2);
    EXPECT_EQ(la->lightFlags, 0x1Fu);
    EXPECT_FLOAT_EQ(la->lightColor.g, 0.5f);
    EXPECT_FLOAT_EQ(la->lightSphere.r, 6.0f);
    EXPECT_EQ(xPKRSchemaSwap(xFourCC("DYNA"), shortLight.data(), s32(shortLight.size())), PKRS_REFUSED);

    // Light kit: 32-bit words throughout.
    std::vector<u8> kit;
    for (u32 w : {1u, 2u, 1u, 0u, 0u, 2u})
    {
        be32(kit, w);
    }
    bef(kit, 0.75f);
    kit.resize(sizeof(xLightKitAsset) + sizeof(xLightKitLightAsset), 0);
    ASSERT_EQ(xPKRSchemaSwap(xFourCC("LKIT"), kit.data(), s32(kit.size())), PKRS_SWAPPED);
    const xLightKitLightAsset* rec = reinterpret_cast<const xLightKitLightAsset*>(kit.data() + 20);
    EXPECT_EQ(rec->type, 2u);
    EXPECT_FLOAT_EQ(rec->color.red, 0.75f);
}
