#ifndef RPMATFX_H
#define RPMATFX_H

// Material effects and multi-texture slots.
//
// Material effects (per material, drawn only on atomics whose effects are
// enabled): environment map (texture, reference frame, coefficient,
// frame-buffer alpha flag), bump map (texture, coefficient; its relief
// shades the base in proportion), dual texture (second texture over coordinate set 2
// with a blend pair), UV transform (base and optional dual texture
// matrices, the owner's, shared between materials).
//
// Multi-texture (project layout): a material may carry a set of texture
// slots, each with its coordinate set, and a reference-counted effect that
// tells the console pipeline how to combine them. The effect is kept and
// handed on; drawing uses the material's own texture.

#include "RpClump.h"
#include "RpGeometry.h"
#include "RwFrame.h"
#include "RwTexture.h"
#include "RwTypes.h"

enum RpMatFXMaterialFlags : RwInt32
{
    rpMATFXEFFECTNULL = 0,
    rpMATFXEFFECTBUMPMAP = 1,
    rpMATFXEFFECTENVMAP = 2,
    rpMATFXEFFECTBUMPENVMAP = 3,
    rpMATFXEFFECTDUAL = 4,
    rpMATFXEFFECTUVTRANSFORM = 5,
    rpMATFXEFFECTDUALUVTRANSFORM = 6,
    rpMATFXEFFECTMAX = 6
};

struct RpMatFXMaterialData
{
    RwInt32 effects;
    RwTexture* envTexture;
    RwFrame* envFrame; // null: the camera's frame
    RwReal envCoefficient;
    RwBool envFBAlpha;
    RwTexture* bumpTexture;
    RwReal bumpCoefficient;
    RwTexture* dualTexture;
    RwInt32 dualSrcBlend, dualDstBlend; // RwBlendFunction
    RwMatrix* baseTransform;            // UV matrices: the owner's, or ownTransforms
    RwMatrix* dualTransform;
    RwMatrix ownTransforms[2]; // filled by the stream reader
};

RpMaterial* RpMatFXMaterialSetEffects(RpMaterial* material, RpMatFXMaterialFlags effects);
RpMatFXMaterialFlags RpMatFXMaterialGetEffects(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetEnvMapTexture(RpMaterial* material, RwTexture* texture);
RwTexture* RpMatFXMaterialGetEnvMapTexture(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetEnvMapFrame(RpMaterial* material, RwFrame* frame);
RwFrame* RpMatFXMaterialGetEnvMapFrame(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetEnvMapCoefficient(RpMaterial* material, RwReal coefficient);
RwReal RpMatFXMaterialGetEnvMapCoefficient(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetEnvMapFrameBufferAlpha(RpMaterial* material, RwBool useFBAlpha);
RwBool RpMatFXMaterialGetEnvMapFrameBufferAlpha(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetBumpMapTexture(RpMaterial* material, RwTexture* texture);
RwTexture* RpMatFXMaterialGetBumpMapTexture(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetBumpMapCoefficient(RpMaterial* material, RwReal coefficient);
RwReal RpMatFXMaterialGetBumpMapCoefficient(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetDualTexture(RpMaterial* material, RwTexture* texture);
RwTexture* RpMatFXMaterialGetDualTexture(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetDualBlendModes(RpMaterial* material, RwInt32 srcBlend, RwInt32 dstBlend);
RpMaterial* RpMatFXMaterialSetUVTransformMatrices(RpMaterial* material, RwMatrix* baseTransform,
                                                  RwMatrix* dualTransform);
const RpMaterial* RpMatFXMaterialGetUVTransformMatrices(const RpMaterial* material, RwMatrix** baseTransform,
                                                        RwMatrix** dualTransform);

RpAtomic* RpMatFXAtomicEnableEffects(RpAtomic* atomic);
RwBool RpMatFXAtomicQueryEffects(const RpAtomic* atomic);

// ---- multi-texture -------------------------------------------------------------

enum
{
    rpMTEFFECTNAMELENGTH = 32,
    rpMTMAXTEXTURES = 8
};

struct RpMTEffect
{
    RwChar name[rpMTEFFECTNAMELENGTH];
    RwInt32 refCount;
    RwUInt32 sequence;
    // The pipeline configuration the effect's owner fills in (counts of
    // texture generators, combiner stages, texture matrices, indirect
    // stages and matrices).
    RwUInt8 numTexGens, numStages, numTexMatrices, numIndStages, numIndMatrices;
    // The console pipeline's configuration (RpGameCubeMTEffectCreate), or
    // null for an effect made by name only.
    struct RpGameCubeMTConfig* gc;
};

// ---- console multi-texture configuration ------------------------------------
//
// Values are the console pipeline's own codes (texture-matrix ids, texture
// generator sources, combiner inputs, indirect formats). The renderer
// realises the bump-mapped environment map (three slots, one indirect
// stage) with passes of its own; the rest is kept for the owner.

enum
{
    rpGCMTMAXSTAGES = 16,
    rpGCMTMAXTEXGENS = 8,
    rpGCMTMAXTEXMATRICES = 8,
    rpGCMTMAXINDSTAGES = 4,
    rpGCMTMAXINDMATRICES = 3
};

// Reference frames of texture and indirect matrices.
enum RpGameCubeMTRefFrame : RwUInt32
{
    rpGCMTREFFRAMENONE = 0,
    rpGCMTREFFRAMECAMERA = 3,
    rpGCMTREFFRAMEMISC0 = 16 // misc frame 0 (RpGameCubeMTSetMiscFrameArray); 17 is frame 1, ...
};

struct RpGameCubeMTTexMatrix
{
    RwUInt32 gxMatrix; // texture matrix id (30, 33, 36, ...)
    RwUInt32 refFrame; // RpGameCubeMTRefFrame
    RwUInt32 flags;
    RwReal m[2][4]; // 2 rows x 4 columns
};

struct RpGameCubeMTTexGen
{
    RwUInt32 type;       // generator kind (2 x 4 matrix: 1)
    RwUInt32 src;        // source: normal 1, binormal 2, tangent 3, texture coordinates 0: 4, ...
    RwUInt32 matrix;     // texture matrix id, or the identity (60)
    RwUInt32 postMatrix; // post matrix id (identity 125)
};

struct RpGameCubeMTIndStage
{
    RwUInt32 coord, map, scaleS, scaleT;
};

struct RpGameCubeMTIndMatrix
{
    RwUInt32 id, refFrame, flags;
    RwInt32 scale;
    RwReal m[2][3];
};

struct RpGameCubeMTTevIndirect
{
    RwBool enabled;
    RwUInt32 indStage, format, bias, matrix, wrapS, wrapT, addPrev, utcLod, alphaSel;
};

struct RpGameCubeMTTevStage
{
    RwUInt32 coord, map, channel;
    RwUInt32 colorIn[4]; // a, b, c, d: d + (1 - c) a + c b
    RwUInt32 alphaIn[4];
    RwUInt32 colorOp, colorBias, colorScale, colorClamp, colorOut;
    RwUInt32 alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
    RwUInt32 konstColorSel, konstAlphaSel;
    RpGameCubeMTTevIndirect ind;
};

struct RpGameCubeMTConfig
{
    RwUInt32 flags;
    RwRGBA colorRegs[3];
    RwRGBA konstRegs[4];
    // Room the effect was created with, then the counts in use.
    RwUInt8 maxStages, maxTexGens, maxTexMatrices, maxIndStages, maxIndMatrices;
    RwUInt8 numStages, numTexGens, numTexMatrices, numIndStages, numIndMatrices;
    RpGameCubeMTTexMatrix texMatrices[rpGCMTMAXTEXMATRICES];
    RpGameCubeMTTexGen texGens[rpGCMTMAXTEXGENS];
    RpGameCubeMTTevStage stages[rpGCMTMAXSTAGES];
    RpGameCubeMTIndStage indStages[rpGCMTMAXINDSTAGES];
    RpGameCubeMTIndMatrix indMatrices[rpGCMTMAXINDMATRICES];
};

// An effect with room for the given counts (null when a count is past the
// pipeline's limits or memory runs out); its configuration starts zeroed.
RpMTEffect* RpGameCubeMTEffectCreate(RwInt32 numStages, RwInt32 numTexGens, RwInt32 numTexMatrices,
                                     RwInt32 numIndStages, RwInt32 numIndMatrices);
RpGameCubeMTConfig* RpGameCubeMTEffectGetConfig(RpMTEffect* effect);

typedef void (*RpMTCallBack)(RpMaterial* material, void* data);

struct RpMTMaterialData
{
    RwUInt32 platform; // rwID_GAMECUBE
    RwInt32 numTextures;
    RwTexture* textures[rpMTMAXTEXTURES];
    RwInt32 coordSets[rpMTMAXTEXTURES];
    RpMTEffect* effect;
    RpMTCallBack callBacks[3];
};

RpMTEffect* RpMTEffectCreate(const RwChar* name);
RwBool RpMTEffectDestroy(RpMTEffect* effect); // drops one reference
RpMTEffect* RpMTEffectAddRef(RpMTEffect* effect);
const RwChar* RpMTEffectGetName(const RpMTEffect* effect);
RpMTEffect* RpMTEffectSetName(RpMTEffect* effect, const RwChar* name);
// Effects known by name (the stream reader resolves effect names here).
RpMTEffect* RpMTEffectFind(const RwChar* name);

// Gives the material a set of numTextures empty slots for the platform,
// replacing any it had.
RpMaterial* RpMaterialMTCreate(RpMaterial* material, RwUInt32 platform, RwInt32 numTextures);
RpMaterial* RpMaterialMTDestroy(RpMaterial* material);
RwInt32 RpMaterialMTGetNumTextures(const RpMaterial* material);
RpMaterial* RpMaterialMTSetTexture(RpMaterial* material, RwInt32 slot, RwTexture* texture);
RwTexture* RpMaterialMTGetTexture(const RpMaterial* material, RwInt32 slot);
RpMaterial* RpMaterialMTSetCoords(RpMaterial* material, RwInt32 slot, RwInt32 coordSet);
RwInt32 RpMaterialMTGetCoords(const RpMaterial* material, RwInt32 slot);
RpMaterial* RpMaterialMTSetEffect(RpMaterial* material, RpMTEffect* effect); // adds a reference
RpMTEffect* RpMaterialMTGetEffect(const RpMaterial* material);
RpMaterial* RpMaterialMTSetCallBacks(RpMaterial* material, const RpMTCallBack callBacks[3]);

// Frames the effects' texture matrices may refer to ("misc" frames).
RwBool RpGameCubeMTSetMiscFrameArray(RwFrame** frames, RwInt32 count);
RwFrame* rpMTMiscFrame(RwInt32 index); // project

// Inside the kit: material destruction.
void rpMatFXMaterialFree(RpMaterial* material);
void rpMTMaterialFree(RpMaterial* material);
void rpMTEffectsReset();

#endif
