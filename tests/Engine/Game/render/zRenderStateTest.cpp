// Render-state presets: what a switch puts back (by ownership), repeated
// requests, states changed outside the presets, invalid presets, and the
// generic state calls that refuse the blend and z states.

#include "PrintCapture.h"
#include "RwRenderState.h"
#include "xRenderState.h"
#include "zRenderState.h"

#include <gtest/gtest.h>

namespace
{
// The eight values are positional: expected rows fill them by brace list, so a field added,
// removed or moved here shifts the meaning of each row below without a compile error, since all
// are s32.
struct States
{
    s32 src, dest, zwrite, ztest, vertexAlpha, shade, cull, address;
};

States Current()
{
    // The fields are copied out one by one, so a States keeps the values of the moment it was
    // taken even when a later switch changes the live vector.
    const RwRenderStateVector& v = rwRenderStateCurrent();
    return {v.srcBlend, v.destBlend, v.zWrite, v.zTest, v.vertexAlpha, v.shadeMode, v.cullMode, v.addressU};
}

class zRenderStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both calls run before each test, so no preset or owned state leaks from the test before.
        // The last test in the file reads what they leave: the default preset as the current one.
        zRenderStateInit();
        zRenderStateBegin();
    }
};

struct Transition
{
    _SDRenderState from, to;
    States expected;
};

TEST_F(zRenderStateTest, SwitchPutsBackWhatTheOldPresetOwnedAndTheNewDoesNot)
{
    // Each row names a pair of presets and the full state after the second. In the Fill to UI row,
    // Fill alone sets the blend to 2, 1 and the switch returns it to 5, 6, while both z values
    // remain 0.
    const Transition cases[] = {
        // Z both back on; shading back to Gouraud.
        {eRenderStateFont, eRenderStateHUD, {5, 6, 1, 1, 1, 2, 1, 1}},
        // Blend back alone; z stays as the UI set it; vertex alpha and shading back.
        {eRenderStateFill, eRenderStateUI, {5, 6, 0, 0, 1, 2, 1, 1}},
        // Blend and z write back together; z test stays off (the sky dome owns it).
        {eRenderStateOpaqueModels, eRenderStateSkyDomeBack, {5, 6, 1, 0, 1, 2, 1, 1}},
        // Clamping, owned by both, stays; cull and z write come back.
        {eRenderStateDecal, eRenderStateGrass, {5, 6, 1, 1, 1, 2, 1, 3}},
        {eRenderStateScanLaser, eRenderStateDefault, {5, 6, 1, 1, 1, 2, 1, 1}},
    };
    for (const Transition& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The case before ended in its own target preset, so without a fresh begin the second row
        // would start from the HUD preset and its put-back would mix with that of the switch under
        // test.
        zRenderStateBegin();
        zRenderState(c.from);
        zRenderState(c.to);
        const States s = Current();
        EXPECT_EQ(s.src, c.expected.src);
        EXPECT_EQ(s.dest, c.expected.dest);
        EXPECT_EQ(s.zwrite, c.expected.zwrite);
        EXPECT_EQ(s.ztest, c.expected.ztest);
        EXPECT_EQ(s.vertexAlpha, c.expected.vertexAlpha);
        EXPECT_EQ(s.shade, c.expected.shade);
        EXPECT_EQ(s.cull, c.expected.cull);
        EXPECT_EQ(s.address, c.expected.address);
        EXPECT_EQ(zRenderStateCurrent(), c.to);
    }
}

TEST_F(zRenderStateTest, EachBlendingPresetSetsItsOwnBlend)
{
    struct Blend
    {
        // The preset goes into the trace message as a number, so a failing row is found by its
        // enum value.
        _SDRenderState preset;
        s32 src, dest;
    };
    // Opaque replacement (one, zero), additive (one, one), additive by
    // alpha (source alpha, one) and the ordinary alpha blend.
    const Blend cases[] = {
        {eRenderStateOpaqueModels, 2, 1},
        {eRenderStateLightning, 5, 2},
        {eRenderStateFill, 2, 1},
        {eRenderStateGlare, 5, 2},
        {eRenderStateFireCards, 2, 2},
        {eRenderStateSplashCones, 5, 2},
        {eRenderStateWater, 2, 1},
        {eRenderStateWaterSkyDome, 2, 1},
        {eRenderStateLaserBeam, 2, 2},
        {eRenderStateSpotlight, 2, 2},
        {eRenderStateLightVolume, 2, 2},
        {eRenderStateScanLaser, 2, 2},
        {eRenderStateBlurAlpha, 2, 1},
        {eRenderStateZParPTank, 5, 2},
        {eRenderStateUberLaser, 2, 2},
        {eRenderStateGCWaterBumpGen, 5, 2},
        {eRenderStateQuorvalSlam, 5, 2},
        {eRenderStateWaterHose, 5, 2},
        {eRenderStatePlayerIdentifier, 5, 2},
        {eRenderStateFreezingNPCs, 2, 2},
        {eRenderStateBlurCards, 5, 2},
        {eRenderStateAlphaModelsExplicit, 5, 6},
        {eRenderStatePlayerEffects, 5, 2},
    };
    for (const Blend& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset);
        // A fresh begin keeps one row from passing on the blend left by the row above, as
        // neighbours such as LaserBeam and Spotlight expect the same pair.
        zRenderStateBegin();
        zRenderState(c.preset);
        EXPECT_EQ(Current().src, c.src);
        EXPECT_EQ(Current().dest, c.dest);
    }
}

TEST_F(zRenderStateTest, RepeatedRequestsApplyOnlyPresetsThatOwnStates)
{
    zRenderState(eRenderStateGlare);
    // The blend is changed behind the preset's back to a pair that Glare does not use. Reading 5,
    // 2 after the second request therefore proves that the preset was applied again.
    xRenderStateBlendModesSet(1, 1);
    zRenderState(eRenderStateGlare);
    EXPECT_EQ(Current().src, 5);
    EXPECT_EQ(Current().dest, 2);

    zRenderState(eRenderStateDefault);
    // The same trick with the default preset: 1 must survive the repeated request, because there
    // is no owned state to apply.
    xRenderStateBlendModesSet(1, 1);
    zRenderState(eRenderStateDefault);
    EXPECT_EQ(Current().src, 1) << "a preset owning nothing is not applied again";
}

TEST_F(zRenderStateTest, DirtyStatesArePutBackAtTheNextSwitch)
{
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLFRONT);
    // The direct cull change is unknown to the presets until its bit is marked dirty. The default
    // preset is already current here, so the mark is what makes this repeated request restore the
    // cull mode.
    zRenderStateSetDirty(RS_CULLMODE);
    zRenderState(eRenderStateDefault);
    EXPECT_EQ(Current().cull, rwCULLMODECULLNONE);
    EXPECT_EQ(zRenderStateOwned(), 0u);
}

TEST_F(zRenderStateTest, InvalidPresetOwnsNothingSoEverythingIsPutBack)
{
#ifndef X_DEBUG
    // The skip returns from the test body, so nothing below it runs when X_DEBUG is not defined.
    GTEST_SKIP() << "development configurations only";
#endif
    for (_SDRenderState bad : {eRenderStateUnknown, eRenderStateBurlStunRings, _SDRenderState(53)})
    {
        // Fill is requested again for each bad value, because the bad preset before it has put
        // everything back and there would be nothing left to restore.
        zRenderState(eRenderStateFill);
        const std::string out = CapturePrinted([&] { zRenderState(bad); });
        EXPECT_NE(out.find("Invalid render state preset"), std::string::npos);
        const States s = Current();
        EXPECT_EQ(s.src, 5);
        EXPECT_EQ(s.zwrite, 1);
        EXPECT_EQ(s.ztest, 1);
        EXPECT_EQ(s.vertexAlpha, 1);
        EXPECT_EQ(s.shade, 2);
        EXPECT_EQ(zRenderStateOwned(), 0u);
    }
}

TEST_F(zRenderStateTest, GenericCallsRefuseBlendAndZStates)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Both calls share one capture, but just the blend message is looked for. The refused z write
    // is proved by the state check below instead.
    std::string out = CapturePrinted([] {
        RwRenderStateSetWrapper(rwRENDERSTATEZWRITEENABLE, 0);
        RwRenderStateSetWrapper(rwRENDERSTATESRCBLEND, 2);
    });
    EXPECT_NE(out.find("Please do not use RwRenderStateSet for SRCBLEND"), std::string::npos);
    // The values are still 1 and 5, not the 0 and 2 asked for, so a refused call leaves the state
    // alone.
    EXPECT_EQ(Current().zwrite, 1);
    EXPECT_EQ(Current().src, 5);

    s32 value = 0;
    // The return value 0 reports the refusal to the caller, besides the printed hint.
    out = CapturePrinted([&] { EXPECT_EQ(RwRenderStateGetWrapper(rwRENDERSTATEDESTBLEND, &value), 0); });
    EXPECT_NE(out.find("Use xRenderStateBlendModesGet."), std::string::npos);

    // The checks return 0 on a match and 1 on a difference. The blend is 5, 6 here, so asking for
    // 5, 2 differs in the destination alone.
    EXPECT_EQ(xRenderStateCheckBlendModes(5, 6), 0);
    EXPECT_EQ(xRenderStateCheckBlendModes(5, 2), 1);
    EXPECT_EQ(xRenderStateCheckState(rwRENDERSTATEZTESTENABLE, 1), 0);
    out = CapturePrinted([] { EXPECT_EQ(xRenderStateCheckState(rwRENDERSTATECULLMODE, 2), 1); });
    EXPECT_NE(out.find("Unexpected Render State."), std::string::npos);
}

TEST_F(zRenderStateTest, BeginSetsMipmappedFilterWithoutOwningIt)
{
    // The filter is 6 although the current preset is the default one, so it comes from the begin
    // call.
    EXPECT_EQ(rwRenderStateCurrent().filter, 6);
    EXPECT_EQ(zRenderStateCurrent(), eRenderStateDefault);
    zRenderState(eRenderStateScrFX);
    EXPECT_EQ(rwRenderStateCurrent().filter, 1);
    // The filter ends at 2 and not at 6, so the value set by the begin call is not what a later
    // switch returns to.
    zRenderState(eRenderStateHUD);
    EXPECT_EQ(rwRenderStateCurrent().filter, 2);
}
} // namespace
