// Fog objects and the camera's fog: switching on at once or with a blend,
// off, the linear type whatever the asset says, and the render states the
// camera applies.

#include "SceneFixture.h"
#include "iCamera.h"
#include "xEvent.h"
#include "xFog.h"
#include "zBase.h"

#include <cstring>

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
    struct Step
    {
        f32 dt;
        f32 start, stop;
        u8 red;
    };
    const Step steps[] = {{0.0f, 10, 20, 0}, {0.5f, 15, 30, 50}, {1.0f, 25, 50, 150}, {0.5f, 30, 60, 200},
                          {1.0f, 30, 60, 200}};
    for (const Step& s : steps)
    {
        iCameraUpdateFog(s.dt);
        const iFogParams& p = iCameraGetFogParams();
        EXPECT_NEAR(p.start, s.start, 1e-4f);
        EXPECT_NEAR(p.stop, s.stop, 1e-4f);
        EXPECT_EQ(p.fogcolor.red, s.red);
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
