#ifndef ZRENDERSTATE_H
#define ZRENDERSTATE_H

// Named render-state presets, one per kind of drawing. Switching to a
// preset sets the few states it needs and puts back every state the
// previous preset owned that the new one does not, so drawers never restore
// states themselves. Code that changes one of the ten tracked states
// without a preset reports it with zRenderStateSetDirty.

#include "xTypes.h"

enum _SDRenderState
{
    eRenderStateTotal = -1,
    eRenderStateUnknown = 0,
    eRenderStateDefault,
    eRenderStateOpaqueModels,
    eRenderStateAlphaModels,
    eRenderStateBubble,
    eRenderStateProjectile,
    eRenderStateFont,
    eRenderStateHUD,
    eRenderStateParticles,
    eRenderStateLightning,
    eRenderStateSkidMark,
    eRenderStateStreak,
    eRenderStateTide,
    eRenderStateSkyDomeBack,
    eRenderStateSkyDomeFlat,
    eRenderStateSkyDome3D,
    eRenderStateEnvironment,
    eRenderStateFill,
    eRenderStateGlare,
    eRenderStateFireCards,
    eRenderStateSplashCones,
    eRenderStateWater,
    eRenderStateGrass,
    eRenderStateWaterSkyDome,
    eRenderStateLaserBeam,
    eRenderStateSpotlight,
    eRenderStateLightVolume,
    eRenderStateRibbon,
    eRenderStateScanLaser,
    eRenderStateHDRBeginRender,
    eRenderStateBlurAlpha,
    eRenderStateZParPTank,
    eRenderStateXPTankPool,
    eRenderStateUI,
    eRenderStateForceField,
    eRenderStateGlacivo,
    eRenderStateSmashRing,
    eRenderStateLaserBolt,
    eRenderStateBurlStunRings,
    eRenderStateDecal,
    eRenderStateUberLaser,
    eRenderStateGCWaterBumpGen,
    eRenderStateScrFX,
    eRenderStateQuorvalSlam,
    eRenderStateWaterHose,
    eRenderStatePlayerIdentifier,
    eRenderStateFrostBlast,
    eRenderStateBlastRing,
    eRenderStateFreezingNPCs,
    eRenderStateBlurCards,
    eRenderStateAlphaModelsExplicit,
    eRenderStateBossBrain,
    eRenderStatePlayerEffects
};

// Tracked states, one bit each.
constexpr u32 RS_TEXTUREFILTER = 0x001;
constexpr u32 RS_TEXTUREADDRESS = 0x002;
constexpr u32 RS_FOG = 0x004;
constexpr u32 RS_VERTEXALPHA = 0x008;
constexpr u32 RS_CULLMODE = 0x010;
constexpr u32 RS_SRCBLEND = 0x020;
constexpr u32 RS_DESTBLEND = 0x040;
constexpr u32 RS_SHADEMODE = 0x080;
constexpr u32 RS_ZWRITE = 0x100;
constexpr u32 RS_ZTEST = 0x200;

void zRenderStateInit();
// At the start of scene rendering: every tracked state to its default.
void zRenderStateBegin();
void zRenderState(_SDRenderState preset);
_SDRenderState zRenderStateCurrent();
// The states the preset in force owns (changed away from their defaults).
u32 zRenderStateOwned();
void zRenderStateSetDirty(u32 bits);

#endif
