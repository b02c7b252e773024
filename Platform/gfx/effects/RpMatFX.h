#ifndef RPMATFX_H
#define RPMATFX_H

// Material effects and multi-texture slots.
//
// Material effects (per material, drawn only on atomics whose effects are
// enabled): environment map (texture, reference frame, coefficient,
// frame-buffer alpha flag), bump map (texture, coefficient; drawn as an
// environment map), dual texture (second texture over coordinate set 2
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
};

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
