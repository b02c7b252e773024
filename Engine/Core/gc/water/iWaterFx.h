#ifndef IWATERFX_H
#define IWATERFX_H

// The water's bump-mapped environment map ("EMBM.mte"): a template
// material carrying the multi-texture effect and its three texture slots
// (0 the base texture, 1 the bump texture, 2 the environment texture), the
// table that opens and closes it, the two water textures it needs, the
// copy of the template onto a model's materials, and the tangent-frame
// routine the multi-texture pipeline calls while it prepares geometry.

#include "xTypes.h"

struct RpAtomic;
struct RpMaterial;
struct RpMTEffect;
struct RwTexture;

struct FxParam
{
    RpMaterial* material; // the template material
    RpMTEffect* effect;
    void (*set)();
    void (*unset)();
    void (*close)();
};

// Asset ids of the static height texture and the environment texture.
constexpr u32 iWaterBumpTexID = 0xBE266DB6;
constexpr u32 iWaterEnvTexID = 0x453C0740;

// Found when the effect module opens (null when the scene lacks them).
extern RwTexture* iWaterBumpTex;
extern RwTexture* iWaterEnvTex;

// The one effect record (empty while the module is closed).
extern FxParam EMBM;

// Opens the module: the misc frame array (the water light's frame), the
// textures and the effect; 0 when the effect cannot be made.
s32 FxOpen();
void FxClose();
FxParam* FxEMBMOpen();
void EffectClose();
void EffectSet();
void EffectUnset();
RpMTEffect* CreateEMBMEffect();

s32 TexturesOpen();
void TexturesClose();

// Gives every material of the atomic's geometry a multi-texture copied
// from the template (its own texture in slot 0); geometry without
// texture coordinates is left alone.
RpAtomic* AtomicSetupEffect(RpAtomic* atomic, void* templateMaterial);
RpMaterial* MaterialSetupEffect(RpMaterial* material, void* templateMaterial);

// One vertex of a triangle as the multi-texture pipeline hands it over:
// the three corners' positions, this vertex's normal with room for the
// binormal and the tangent after it (in the normal's format), the corners'
// texture coordinates (two floats each), and the byte size of a position
// and of a normal component: 4 for floats, 2 for 16-bit fixed point with
// `posFracBits` and `nrmFracBits` fraction bits.
struct CalcNBTRecord
{
    const void* pos[3];
    void* normal;
    const f32* uv[3];
    u32 posSize;
    u32 nrmSize;
    u32 posFracBits;
    u32 nrmFracBits;
};

// Writes the binormal and then the tangent after the normal.
void CalcNBT(CalcNBTRecord* record);

#endif
