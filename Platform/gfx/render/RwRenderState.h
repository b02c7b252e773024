#ifndef RWRENDERSTATE_H
#define RWRENDERSTATE_H

// Render states: the kit's store of drawing settings, applied to the
// graphics pipeline when something is drawn. Values are passed as they
// stand in a pointer-sized argument (a raster pointer for the texture
// raster, small numbers for the rest); RwRenderStateGet writes a raster
// pointer for the texture raster and a 32-bit value for the others.
// A value out of range is refused and the state keeps its value.
//
// The alpha compare and the depth-compare location are also cached as the
// console driver caches them: a set that matches the cache does not reach
// the pipeline, so code that programs the pipeline directly without going
// through these calls sees the console's behaviour.

#include "RwRaster.h"
#include "RwTypes.h"

enum RwRenderState : RwInt32
{
    rwRENDERSTATENARENDERSTATE = 0,
    rwRENDERSTATETEXTURERASTER = 1,
    rwRENDERSTATETEXTUREADDRESS = 2,
    rwRENDERSTATETEXTUREADDRESSU = 3,
    rwRENDERSTATETEXTUREADDRESSV = 4,
    rwRENDERSTATETEXTUREPERSPECTIVE = 5,
    rwRENDERSTATEZTESTENABLE = 6,
    rwRENDERSTATESHADEMODE = 7,
    rwRENDERSTATEZWRITEENABLE = 8,
    rwRENDERSTATETEXTUREFILTER = 9,
    rwRENDERSTATESRCBLEND = 10,
    rwRENDERSTATEDESTBLEND = 11,
    rwRENDERSTATEVERTEXALPHAENABLE = 12,
    rwRENDERSTATEBORDERCOLOR = 13,
    rwRENDERSTATEFOGENABLE = 14,
    rwRENDERSTATEFOGCOLOR = 15, // 0xAARRGGBB
    rwRENDERSTATEFOGTYPE = 16,
    rwRENDERSTATEFOGDENSITY = 17, // float bits
    rwRENDERSTATECULLMODE = 20,
    rwRENDERSTATEALPHATESTFUNCTION = 30,
    rwRENDERSTATEALPHATESTFUNCTIONREF = 31
};

enum RwBlendFunction : RwInt32
{
    rwBLENDNABLEND = 0,
    rwBLENDZERO = 1,
    rwBLENDONE = 2,
    rwBLENDSRCCOLOR = 3,
    rwBLENDINVSRCCOLOR = 4,
    rwBLENDSRCALPHA = 5,
    rwBLENDINVSRCALPHA = 6,
    rwBLENDDESTALPHA = 7,
    rwBLENDINVDESTALPHA = 8,
    rwBLENDDESTCOLOR = 9,
    rwBLENDINVDESTCOLOR = 10,
    rwBLENDSRCALPHASAT = 11
};

enum RwCullMode : RwInt32
{
    rwCULLMODENACULLMODE = 0,
    rwCULLMODECULLNONE = 1,
    rwCULLMODECULLBACK = 2,
    rwCULLMODECULLFRONT = 3
};

enum RwFogType : RwInt32
{
    rwFOGTYPENAFOGTYPE = 0,
    rwFOGTYPELINEAR = 1,
    rwFOGTYPEEXPONENTIAL = 2,
    rwFOGTYPEEXPONENTIAL2 = 3
};

enum RwShadeMode : RwInt32
{
    rwSHADEMODENASHADEMODE = 0,
    rwSHADEMODEFLAT = 1,
    rwSHADEMODEGOURAUD = 2
};

enum RwAlphaTestFunction : RwInt32
{
    rwALPHATESTFUNCTIONNAALPHATESTFUNCTION = 0,
    rwALPHATESTFUNCTIONNEVER = 1,
    rwALPHATESTFUNCTIONLESS = 2,
    rwALPHATESTFUNCTIONEQUAL = 3,
    rwALPHATESTFUNCTIONLESSEQUAL = 4,
    rwALPHATESTFUNCTIONGREATER = 5,
    rwALPHATESTFUNCTIONNOTEQUAL = 6,
    rwALPHATESTFUNCTIONGREATEREQUAL = 7,
    rwALPHATESTFUNCTIONALWAYS = 8
};

RwBool RwRenderStateSet(RwRenderState state, void* value);
RwBool RwRenderStateGet(RwRenderState state, void* value);

// Console driver extensions: the pipeline's alpha compare (raw pipeline
// compare codes, 7 = always, 6 = greater-or-equal; op 0 = and) and the
// depth-compare location (true: before texturing), through the cache.
void RwGameCubeSetAlphaCompare(RwInt32 comp0, RwUInt8 ref0, RwInt32 op, RwInt32 comp1, RwUInt8 ref1);
void _rwDlRenderStateSetZCompLoc(RwBool beforeTexture);

// Render-state vector of the driver (project layout), as the drawers use
// it: everything the store holds.
struct RwRenderStateVector
{
    RwRaster* textureRaster;
    RwInt32 addressU, addressV;
    RwInt32 filter;
    RwInt32 zTest, zWrite;
    RwInt32 shadeMode;
    RwInt32 srcBlend, destBlend;
    RwInt32 vertexAlpha;
    RwUInt32 borderColor;
    RwInt32 fogEnable;
    RwUInt32 fogColor;
    RwInt32 fogType;
    RwReal fogDensity;
    RwInt32 cullMode;
    RwInt32 alphaFunc;
    RwInt32 alphaRef;
    RwInt32 texturePerspective;
};
const RwRenderStateVector& rwRenderStateCurrent(); // project name

// Programs the pipeline's blending, depth, culling, alpha compare and the
// texture of stage 0 from the store, for a draw with or without texture
// (project name). False when the texture raster cannot be sampled.
bool rwRenderStateApply(bool textured);

// Draw-synchronisation tokens of the driver; they complete at once.
RwUInt32 _rwDlTokenSendNew();
RwUInt32 _rwDlTokenGetCurrent();
void _rwDlTokenWaitDone(RwUInt32 token);

#endif
