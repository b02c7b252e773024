#ifndef ZRENDERSTATE_H
#define ZRENDERSTATE_H

// Render states of the scene's passes: each names a set of device render
// states that is applied when a pass begins; a state marked dirty is applied
// again at its next use.
// Each entry does nothing until the render states exist.

#include "xTypes.h"

enum _SDRenderState
{
    eRenderStateUnknown = 0,
    eRenderStateLightning = 9,
    eRenderStateFill = 17,
    eRenderStateSplashCones = 20,
    eRenderStateGrass = 22,
    eRenderStateSpotlight = 25,
    eRenderStateRibbon = 27,
    eRenderStateUI = 33,
    eRenderStateSmashRing = 36,
    eRenderStateDecal = 39,
    eRenderStateScrFX = 42,
    eRenderStateQuorvalSlam = 43,
    // States whose numbers the render-state table fixes when it arrives.
    eRenderStateAlphaModels = 100,
    eRenderStateOpaqueModels,
    eRenderStateEnvironment,
    eRenderStateSkyDomeBack,
    eRenderStateGCWaterBumpGen,
    eRenderStateHDRBeginRender,
    eRenderStateFreezingNPCs,
    eRenderStateLaserBeam,
    eRenderStatePlayerEffects,
    eRenderStateWaterHose,
    eRenderStateGlare,
    eRenderStateFont,
    eRenderStateHUD
};

void zRenderStateInit();

void zRenderStateBegin();

void zRenderState(_SDRenderState state);

void zRenderStateSetDirty(u32 state);

#endif
