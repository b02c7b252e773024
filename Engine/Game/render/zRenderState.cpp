/*
 * Switches the renderer between drawing presets while touching few states per switch. zRenderState
 * applies the new preset through ApplyPreset, looks up in kOwned which tracked states it owns, and
 * has Reset put back those the previous preset owned and the new one does not. sRS and sRSBits
 * carry the preset in force and its owned bits from call to call, and zRenderStateSetDirty adds
 * bits for states changed elsewhere. zRenderStateBegin brings the device and this record to a
 * known start.
 */
#include "zRenderState.h"

#include "iCamera.h"
#include "xDebug.h"
#include "xRenderState.h"
#include "zGameCalls.h"

namespace
{
_SDRenderState sRS = eRenderStateUnknown;
// All bits set means nothing is known about the device, so the first switch puts back every
// tracked state its preset does not own.
u32 sRSBits = 0xFFFFFFFF;

// Taken from the last enumerator, so a preset added after eRenderStatePlayerEffects must replace
// it here. kOwned is indexed by the enum's value: a row in the wrong place shifts those after it,
// and a row left out at the end becomes 0 without an error.
constexpr s32 kPresetCount = eRenderStatePlayerEffects + 1;

// What each preset owns; the states it sets are in ApplyPreset.
constexpr u32 kOwned[kPresetCount] = {
    0x000, 0x000, 0x360, 0x000, 0x014, 0x000, 0x384, 0x004, 0x184, 0x140, 0x100, 0x100, 0x010, 0x204,
    0x304, 0x000, 0x010, 0x3EC, 0x144, 0x164, 0x14C, 0x060, 0x006, 0x36C, 0x066, 0x166, 0x164, 0x104,
    0x174, 0x104, 0x066, 0x140, 0x104, 0x304, 0x316, 0x004, 0x104, 0x104, 0x000, 0x112, 0x060, 0x344,
    0x305, 0x144, 0x144, 0x1E0, 0x104, 0x100, 0x160, 0x164, 0x060, 0x100, 0x146,
};

void Set(RwRenderState state, s32 value)
{
    RwRenderStateSetWrapper(state, value);
}

void FogOff()
{
    iCameraSetFog(false);
}

void CullBack()
{
    Set(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
}

void Clamp()
{
    Set(rwRENDERSTATETEXTUREADDRESS, 3);
}

void Flat()
{
    Set(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
}

void VertexAlphaOff()
{
    Set(rwRENDERSTATEVERTEXALPHAENABLE, 0);
}

// Sets the preset's states in the order its definition lists them; false
// for a preset that is not valid.
bool ApplyPreset(_SDRenderState preset)
{
    switch (preset)
    {
    case eRenderStateDefault:
    case eRenderStateAlphaModels:
    case eRenderStateProjectile:
    case eRenderStateSkyDome3D:
        break;
    case eRenderStateOpaqueModels:
        xRenderStateBlendAndZModesSet(2, 1, 1, 1);
        break;
    case eRenderStateBubble:
        FogOff();
        CullBack();
        break;
    case eRenderStateFont:
        FogOff();
        Flat();
        xRenderStateZModesSet(0, 0);
        break;
    case eRenderStateHUD:
    case eRenderStateGlacivo:
        FogOff();
        break;
    case eRenderStateParticles:
        xRenderStateZModesSet(0, 1);
        FogOff();
        Flat();
        break;
    case eRenderStateLightning:
    case eRenderStateZParPTank:
        xRenderStateBlendAndZModesSet(5, 2, 0, 1);
        break;
    case eRenderStateSkidMark:
    case eRenderStateStreak:
    case eRenderStateBlastRing:
    case eRenderStateBossBrain:
        xRenderStateZModesSet(0, 1);
        break;
    case eRenderStateTide:
    case eRenderStateEnvironment:
        CullBack();
        break;
    case eRenderStateSkyDomeBack:
        xRenderStateZModesSet(1, 0);
        FogOff();
        break;
    case eRenderStateSkyDomeFlat:
        xRenderStateZModesSet(0, 0);
        break;
    case eRenderStateFill:
        FogOff();
        xRenderStateBlendAndZModesSet(2, 1, 0, 0);
        VertexAlphaOff();
        Flat();
        break;
    case eRenderStateGlare:
    case eRenderStateQuorvalSlam:
    case eRenderStateWaterHose:
    case eRenderStatePlayerEffects:
        FogOff();
        xRenderStateBlendAndZModesSet(5, 2, 0, 1);
        break;
    case eRenderStateFireCards:
        FogOff();
        xRenderStateBlendAndZModesSet(2, 2, 0, 1);
        break;
    case eRenderStateSplashCones:
        FogOff();
        xRenderStateBlendAndZModesSet(5, 2, 0, 1);
        VertexAlphaOff();
        break;
    case eRenderStateWater:
        xRenderStateBlendModesSet(2, 1);
        break;
    case eRenderStateUberLaser:
        xRenderStateBlendModesSet(2, 2);
        break;
    case eRenderStateGrass:
        Clamp();
        FogOff();
        break;
    case eRenderStateWaterSkyDome:
        FogOff();
        VertexAlphaOff();
        xRenderStateBlendAndZModesSet(2, 1, 0, 0);
        break;
    case eRenderStateLaserBeam:
        xRenderStateBlendModesSet(2, 2);
        FogOff();
        break;
    case eRenderStateSpotlight:
        xRenderStateBlendAndZModesSet(2, 2, 0, 1);
        Clamp();
        FogOff();
        break;
    case eRenderStateLightVolume:
        xRenderStateBlendAndZModesSet(2, 2, 0, 1);
        FogOff();
        break;
    case eRenderStateRibbon:
    case eRenderStateHDRBeginRender:
    case eRenderStateLaserBolt:
    case eRenderStateFrostBlast:
        xRenderStateZModesSet(0, 1);
        FogOff();
        break;
    case eRenderStateScanLaser:
        xRenderStateBlendAndZModesSet(2, 2, 0, 1);
        CullBack();
        FogOff();
        break;
    case eRenderStateBlurAlpha:
        xRenderStateBlendModesSet(2, 1);
        Clamp();
        FogOff();
        break;
    case eRenderStateXPTankPool:
    case eRenderStateSmashRing:
        FogOff();
        xRenderStateZModesSet(0, 1);
        break;
    case eRenderStateUI:
        FogOff();
        xRenderStateZModesSet(0, 0);
        break;
    case eRenderStateForceField:
        FogOff();
        Clamp();
        break;
    case eRenderStateDecal:
        Clamp();
        CullBack();
        xRenderStateZModesSet(0, 1);
        break;
    case eRenderStateGCWaterBumpGen:
        xRenderStateBlendAndZModesSet(5, 2, 0, 0);
        FogOff();
        break;
    case eRenderStateScrFX:
        Set(rwRENDERSTATETEXTUREFILTER, 1);
        FogOff();
        xRenderStateZModesSet(0, 0);
        break;
    case eRenderStatePlayerIdentifier:
        Flat();
        xRenderStateBlendAndZModesSet(5, 2, 0, 1);
        break;
    case eRenderStateFreezingNPCs:
        xRenderStateBlendAndZModesSet(2, 2, 0, 1);
        break;
    case eRenderStateBlurCards:
        xRenderStateBlendAndZModesSet(5, 2, 0, 1);
        FogOff();
        break;
    case eRenderStateAlphaModelsExplicit:
        xRenderStateBlendModesSet(5, 6);
        break;
    default:
        // The caller then leaves kOwned alone, which matters for values such as eRenderStateTotal
        // (-1) that would index outside it.
        return false;
    }
    return true;
}

// Puts back the states in `reset` (those owned before and not by `owned`).
void Reset(u32 reset, u32 owned)
{
    if (reset & RS_TEXTUREFILTER)
    {
        Set(rwRENDERSTATETEXTUREFILTER, 2);
    }
    if (reset & RS_TEXTUREADDRESS)
    {
        Set(rwRENDERSTATETEXTUREADDRESS, 1);
    }
    if (reset & RS_FOG)
    {
        iCameraSetFog(true);
    }
    if (reset & RS_VERTEXALPHA)
    {
        Set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    }
    if (reset & RS_CULLMODE)
    {
        Set(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    }
    // A z state the new preset owns keeps the value the preset set.
    const s32 zwrite = (owned & RS_ZWRITE) ? 0 : 1;
    // The z call takes both values at once, so putting one back has to state the other again. From
    // eRenderStateUI (0x304) to eRenderStateXPTankPool (0x104), reset is 0x200 and owned has
    // RS_ZWRITE: zwrite is 0 and the call is (0, 1), which leaves z write off as the new preset
    // set it.
    const s32 ztest = (owned & RS_ZTEST) ? 0 : 1;
    if (reset & (RS_SRCBLEND | RS_DESTBLEND))
    {
        // A reset of both z states gives (5, 6, 1, 1), since a bit in reset is not in owned.
        if (reset & RS_ZWRITE)
        {
            xRenderStateBlendAndZModesSet(5, 6, 1, ztest);
        }
        else if (reset & RS_ZTEST)
        {
            xRenderStateBlendAndZModesSet(5, 6, zwrite, 1);
        }
        else
        {
            xRenderStateBlendModesSet(5, 6);
        }
    }
    else if (reset & RS_ZWRITE)
    {
        xRenderStateZModesSet(1, ztest);
    }
    else if (reset & RS_ZTEST)
    {
        xRenderStateZModesSet(zwrite, 1);
    }
    if (reset & RS_SHADEMODE)
    {
        Set(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
    }
}
} // namespace

void zRenderStateInit()
{
    sRS = eRenderStateUnknown;
    sRSBits = 0xFFFFFFFF;
}

void zRenderStateBegin()
{
    Set(rwRENDERSTATETEXTUREFILTER, 2);
    Set(rwRENDERSTATETEXTUREADDRESS, 1);
    iCameraSetFogRenderStates();
    Set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    Set(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    xRenderStateBlendAndZModesSet(5, 6, 1, 1);
    Set(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
    // With the defaults on the device, this record lets a following request for
    // eRenderStateDefault return at once. The filter of 6 set below outlives the next switch too,
    // as RS_TEXTUREFILTER is not in sRSBits.
    sRS = eRenderStateDefault;
    sRSBits = 0;
    // Mipmapped filtering for the scene, not tracked as a change.
    Set(rwRENDERSTATETEXTUREFILTER, 6);
}

void zRenderState(_SDRenderState preset)
{
    // A repeat is skipped when the preset owns nothing and nothing was reported dirty. A preset
    // with owned states is applied again on each call.
    if (preset == sRS && sRSBits == 0)
    {
        return;
    }
    sRS = preset;
    u32 owned = 0;
    if (ApplyPreset(preset))
    {
        owned = kOwned[preset];
    }
    else
    {
        xFAIL("Invalid render state preset %d", static_cast<s32>(preset));
    }
    // From eRenderStateParticles (0x184) to eRenderStateLightning (0x140), 0x184 & ~0x140 is
    // 0x084: fog and Gouraud shading come back, while z write, owned by both, is left alone. An
    // invalid preset owns 0, so everything owned before goes back.
    Reset(sRSBits & ~owned, owned);
    sRSBits = owned;
}

_SDRenderState zRenderStateCurrent()
{
    return sRS;
}

u32 zRenderStateOwned()
{
    return sRSBits;
}

// The bits add up until the next switch, which puts them back unless its preset owns them. With
// eRenderStateDefault in force and RS_FOG reported, asking for eRenderStateDefault again no longer
// returns early and turns fog on.
void zRenderStateSetDirty(u32 bits)
{
    sRSBits |= bits;
}

void zRenderStateForModelBlur(bool capture)
{
    zRenderState(capture ? eRenderStateBlurAlpha : eRenderStateAlphaModels);
}

void zRenderStateForPTankPool()
{
    zRenderState(eRenderStateXPTankPool);
}

void zRenderStateForSkyDome(s32 which)
{
    // Any value other than the two tested here selects eRenderStateSkyDomeBack.
    zRenderState(which == k_SKYDOME_STATE_3D     ? eRenderStateSkyDome3D
                 : which == k_SKYDOME_STATE_FLAT ? eRenderStateSkyDomeFlat
                                                 : eRenderStateSkyDomeBack);
}
