/*
 * Builds the bump-mapped environment effect for the water and copies it onto a model's materials.
 * FxOpen looks up the two textures and creates a template material holding the multi-texture
 * effect; AtomicSetupEffect is then handed that template, so a successful FxOpen has to come
 * first. The water light must exist before FxOpen if its frame is to reach the pipeline. State is
 * file-level, with one effect record, EMBM, whose address the open function returns. CalcNBT
 * stands apart: it produces the binormal and tangent that two of the effect's coordinate
 * generators read.
 */
#include "iWaterFx.h"

#include "iGX.h"
#include "iWater.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RpLight.h"
#include "RpMatFX.h"
#include "RpSkin.h"
#include "RwChunkIds.h"
#include "RwTexture.h"
#include "xstransvc.h"

#include <cmath>
#include <cstring>

RwTexture* iWaterBumpTex = nullptr;
RwTexture* iWaterEnvTex = nullptr;
FxParam EMBM = {};

namespace
{
typedef FxParam* (*FxOpenFunction)();
constexpr s32 kNumEffects = 1;
// Effects and EffectNames run parallel to this table. FxOpen publishes entry 0 as iWaterEMBM, so
// the EMBM effect has to stay first.
FxOpenFunction EffectOpenFunctions[kNumEffects] = {FxEMBMOpen};
FxParam* Effects[kNumEffects] = {};
const char* EffectNames[kNumEffects] = {};
s32 EffectIndex = 0;
RwFrame* FxFrameArray[2] = {};

// Clears the matrix, then fills a diagonal scale and an offset column: u' = r00 * u + r03 and v' =
// r11 * v + r13.
void TexMatrix(RpGameCubeMTTexMatrix& m, u32 gxMatrix, u32 refFrame, f32 r00, f32 r03, f32 r11, f32 r13)
{
    m = RpGameCubeMTTexMatrix{};
    m.gxMatrix = gxMatrix;
    m.refFrame = refFrame;
    m.flags = 1;
    m.m[0][0] = r00;
    m.m[0][3] = r03;
    m.m[1][1] = r11;
    m.m[1][3] = r13;
}

// Wipes the whole stage record, so adjustments must come after this call. The colour result is d +
// (1 - c) * a + c * b. All alpha inputs are zero, which makes the stage's alpha 0 unless the
// caller replaces an input, as stage 3 does.
void Stage(RpGameCubeMTTevStage& s, u32 coord, u32 map, u32 channel, u32 a, u32 b, u32 c, u32 d)
{
    s = RpGameCubeMTTevStage{};
    s.coord = coord;
    s.map = map;
    s.channel = channel;
    s.colorIn[0] = a;
    s.colorIn[1] = b;
    s.colorIn[2] = c;
    s.colorIn[3] = d;
    s.alphaIn[0] = GX_CA_ZERO;
    s.alphaIn[1] = GX_CA_ZERO;
    s.alphaIn[2] = GX_CA_ZERO;
    s.alphaIn[3] = GX_CA_ZERO;
    s.colorOp = s.alphaOp = GX_TEV_ADD;
    s.colorBias = s.alphaBias = GX_TB_ZERO;
    s.colorScale = s.alphaScale = GX_CS_SCALE_1;
    s.colorClamp = s.alphaClamp = 1;
    s.colorOut = s.alphaOut = GX_TEVPREV;
    s.konstColorSel = GX_TEV_KCSEL_1;
    s.konstAlphaSel = GX_TEV_KASEL_1;
}

// Offsets the stage's texture coordinate by the bump lookup of indirect stage 0. With addPrev the
// coordinate of the stage before is added too, so consecutive stages can build up one sum.
void Indirect(RpGameCubeMTTevStage& s, u32 bias, u32 matrix, u32 wrap, bool addPrev)
{
    s.ind.enabled = 1;
    s.ind.indStage = GX_INDTEXSTAGE0;
    s.ind.format = GX_ITF_8;
    s.ind.bias = bias;
    s.ind.matrix = matrix;
    s.ind.wrapS = s.ind.wrapT = wrap;
    s.ind.addPrev = addPrev ? 1 : 0;
    s.ind.utcLod = 0;
    s.ind.alphaSel = GX_ITBA_S;
}
} // namespace

void EffectSet()
{
}

void EffectUnset()
{
}

void EffectClose()
{
    if (EMBM.material)
    {
        // Its multi-texture gives back its reference to the effect.
        RpMaterialDestroy(EMBM.material);
    }
    EMBM.material = nullptr;
    EMBM.effect = nullptr;
}

RpMTEffect* CreateEMBMEffect()
{
    // The sizes must cover what is filled in below: 4 stages, 5 coordinate generators, 3 texture
    // matrices, 1 indirect matrix and 1 indirect stage.
    RpMTEffect* e = RpGameCubeMTEffectCreate(4, 5, 3, 1, 1);
    if (!e)
    {
        return nullptr;
    }
    RpMTEffectSetName(e, "EMBM.mte");
    RpGameCubeMTConfig& c = *RpGameCubeMTEffectGetConfig(e);
    c.flags = 3;
    c.colorRegs[0] = RwRGBA{250, 200, 100, 255};
    c.konstRegs[0].alpha = 128;
    c.numTexMatrices = 3;
    // Matrix 0 doubles the texture coordinates for the bump lookup. Matrix 2 maps a normal
    // component to a texture coordinate: 1 gives -0.5 + 0.5 = 0 and -1 gives 1. Matrix 1 has the
    // same scale but no offset, since binormal and tangent are directions added to that position.
    TexMatrix(c.texMatrices[0], GX_TEXMTX0, rpGCMTREFFRAMENONE, 2.0f, 0.0f, 2.0f, 0.0f);
    TexMatrix(c.texMatrices[1], GX_TEXMTX1, rpGCMTREFFRAMECAMERA, -0.5f, 0.0f, -0.5f, 0.0f);
    TexMatrix(c.texMatrices[2], GX_TEXMTX2, rpGCMTREFFRAMECAMERA, -0.5f, 0.5f, -0.5f, 0.5f);
    c.numTexGens = 5;
    // Entry i of both arrays feeds texture coordinate i, so the order must agree with the
    // GX_TEXCOORD numbers used by the stages.
    const u32 src[5] = {GX_TG_TEX0, GX_TG_TEX0, GX_TG_BINRM, GX_TG_TANGENT, GX_TG_NRM};
    const u32 mtx[5] = {GX_IDENTITY, GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX1, GX_TEXMTX2};
    for (u32 i = 0; i < 5; i++)
    {
        c.texGens[i] = RpGameCubeMTTexGen{GX_TG_MTX2x4, src[i], mtx[i], GX_PTIDENTITY};
    }
    c.numIndMatrices = 1;
    // The elements stay zero: the S0 and T0 forms chosen by stages 1 and 2 build their factors
    // from the texture coordinate and take only the scale from this slot.
    c.indMatrices[0] = RpGameCubeMTIndMatrix{};
    c.indMatrices[0].id = GX_ITM_0;
    c.indMatrices[0].scale = 1;
    c.numIndStages = 1;
    c.indStages[0] = RpGameCubeMTIndStage{GX_TEXCOORD1, GX_TEXMAP1, GX_ITS_1, GX_ITS_1};
    c.numStages = 4;
    // 0: the lit base texture.
    Stage(c.stages[0], GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    // 1: the height (bump alpha) brightens it: (prev + prev x bump) / 2.
    Stage(c.stages[1], GX_TEXCOORD2, GX_TEXMAP2 | GX_TEXMAP_DISABLE, GX_ALPHA_BUMP, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASA,
          GX_CC_CPREV);
    c.stages[1].colorScale = GX_CS_DIVIDE_2;
    // Stages 1 and 2 sample no texture of their own. They scale binormal and tangent by the two
    // bump differences, and stage 3 adds the normal's coordinate to that sum before it reads the
    // environment texture.
    Indirect(c.stages[1], GX_ITB_ST, GX_ITM_S0, GX_ITW_0, false);
    // 2: times the constant (1.0 here; the environment mode changes it).
    Stage(c.stages[2], GX_TEXCOORD3, GX_TEXMAP2 | GX_TEXMAP_DISABLE, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST,
          GX_CC_ZERO);
    Indirect(c.stages[2], GX_ITB_ST, GX_ITM_T0, GX_ITW_0, true);
    // 3: the environment blended over by constant register 0's alpha;
    // output alpha (1.0 + 0.5) / 2.
    Stage(c.stages[3], GX_TEXCOORD4, GX_TEXMAP2, GX_COLOR_NULL, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    // With the register's alpha at 128 the environment's share is 128 / 255, about one half.
    c.stages[3].konstColorSel = GX_TEV_KCSEL_K0_A;
    c.stages[3].alphaIn[3] = GX_CA_KONST;
    c.stages[3].alphaBias = GX_TB_ADDHALF;
    c.stages[3].alphaScale = GX_CS_DIVIDE_2;
    Indirect(c.stages[3], GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF, true);
    return e;
}

// EMBM receives the material and effect only after both exist, and each later failure destroys the
// material, so a failed open leaves nothing to close.
FxParam* FxEMBMOpen()
{
    EMBM.set = EffectSet;
    EMBM.unset = EffectUnset;
    EMBM.close = EffectClose;
    RpMaterial* m = RpMaterialCreate();
    if (!m)
    {
        return nullptr;
    }
    if (!RpMaterialMTCreate(m, rwID_GAMECUBE, 3))
    {
        RpMaterialDestroy(m);
        return nullptr;
    }
    RpMaterialMTSetCoords(m, 0, 0);
    RpMaterialMTSetCoords(m, 1, 0);
    RpMTEffect* e = CreateEMBMEffect();
    if (!e)
    {
        RpMaterialDestroy(m);
        return nullptr;
    }
    RpMaterialMTSetEffect(m, e);
    RpMTEffectDestroy(e); // the multi-texture keeps it alive
    EMBM.material = m;
    EMBM.effect = e;
    return &EMBM;
}

// Returns 1 even when an asset is missing; the pointer is then null.
s32 TexturesOpen()
{
    RwTextureSetMipmapping(1);
    RwTextureSetAutoMipmapping(1);
    iWaterBumpTex = static_cast<RwTexture*>(xSTFindAsset(iWaterBumpTexID));
    if (iWaterBumpTex)
    {
        RwTextureSetFilterMode(iWaterBumpTex, rwFILTERLINEARMIPLINEAR);
        // Doubled coordinates run past 1, so this texture has to repeat.
        RwTextureSetAddressing(iWaterBumpTex, rwTEXTUREADDRESSWRAP);
    }
    iWaterEnvTex = static_cast<RwTexture*>(xSTFindAsset(iWaterEnvTexID));
    if (iWaterEnvTex)
    {
        RwTextureSetFilterMode(iWaterEnvTex, rwFILTERLINEARMIPLINEAR);
        // Clamping keeps a bumped coordinate just outside 0 to 1 from jumping to the opposite
        // edge.
        RwTextureSetAddressing(iWaterEnvTex, rwTEXTUREADDRESSCLAMP);
    }
    return 1;
}

void TexturesClose()
{
    RwTextureSetMipmapping(1);
    RwTextureSetAutoMipmapping(1);
    iWaterBumpTex = nullptr;
    iWaterEnvTex = nullptr;
}

s32 FxOpen()
{
    FxFrameArray[0] = iWaterDirectionalLight ? RpLightGetFrame(iWaterDirectionalLight) : nullptr;
    FxFrameArray[1] = nullptr;
    RpGameCubeMTSetMiscFrameArray(FxFrameArray, 2);
    if (!TexturesOpen())
    {
        return 0;
    }
    for (s32 i = 0; i < kNumEffects; i++)
    {
        Effects[i] = EffectOpenFunctions[i]();
        if (i == 0)
        {
            // Assigned before the null test, so a failed open leaves iWaterEMBM null. FxClose
            // skips null entries and can follow such a failure.
            iWaterEMBM = Effects[i];
        }
        if (!Effects[i])
        {
            return 0;
        }
        EffectNames[i] = RpMTEffectGetName(Effects[i]->effect);
    }
    Effects[EffectIndex]->set();
    return 1;
}

void FxClose()
{
    for (s32 i = 0; i < kNumEffects; i++)
    {
        if (Effects[i])
        {
            Effects[i]->close();
            Effects[i] = nullptr;
        }
        EffectNames[i] = nullptr;
    }
    TexturesClose();
}

// Slots from 1 up are copied as the template holds them at this moment. The n < 1 test also stops
// a template without a multi-texture before its callbacks are read.
RpMaterial* MaterialSetupEffect(RpMaterial* material, void* templateMaterial)
{
    const RpMaterial* t = static_cast<const RpMaterial*>(templateMaterial);
    const s32 n = RpMaterialMTGetNumTextures(t);
    if (!material || n < 1 || !RpMaterialMTCreate(material, rwID_GAMECUBE, n))
    {
        return material;
    }
    RpMaterialMTSetTexture(material, 0, material->texture);
    RpMaterialMTSetCoords(material, 0, 0);
    for (s32 i = 1; i < n; i++)
    {
        RpMaterialMTSetTexture(material, i, RpMaterialMTGetTexture(t, i));
        RpMaterialMTSetCoords(material, i, 0);
    }
    RpMaterialMTSetEffect(material, RpMaterialMTGetEffect(t));
    RpMaterialMTSetCallBacks(material, t->multiTexture->callBacks);
    return material;
}

RpAtomic* AtomicSetupEffect(RpAtomic* atomic, void* templateMaterial)
{
    RpGeometry* g = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    if (!g || g->numTexCoordSets < 1 || !templateMaterial)
    {
        return atomic;
    }
    const s32 n = RpGeometryGetNumMaterials(g);
    for (s32 i = 0; i < n; i++)
    {
        MaterialSetupEffect(RpGeometryGetMaterial(g, i), templateMaterial);
    }
    RpMatFXAtomicEnableEffects(atomic);
    // Skinned geometry has its own pipeline, which must be switched to the variant that applies
    // MatFX.
    if (RpSkinGeometryGetSkin(g))
    {
        RpSkinAtomicSetType(atomic, rpSKINTYPEMATFX);
    }
    return atomic;
}

namespace
{
struct V3
{
    f32 x, y, z;
};

// Size 2 means 16-bit fixed point, any other size three floats. With 14 fraction bits, 8192 reads
// as 0.5.
V3 Read(const void* p, u32 size, u32 fracBits)
{
    if (size == 2)
    {
        s16 v[3];
        std::memcpy(v, p, sizeof(v));
        const f32 k = 1.0f / f32(1u << (fracBits & 15));
        return V3{v[0] * k, v[1] * k, v[2] * k};
    }
    V3 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Fixed-point values saturate instead of wrapping: with 15 fraction bits 1.0 would be 32768 and is
// stored as 32767.
void Write(void* p, u32 size, u32 fracBits, const V3& v)
{
    if (size == 2)
    {
        const f32 k = f32(1u << (fracBits & 15));
        auto fix = [k](f32 f) {
            const f32 s = f * k;
            return s16(s > 32767.0f ? 32767 : (s < -32768.0f ? -32768 : s32(s)));
        };
        const s16 o[3] = {fix(v.x), fix(v.y), fix(v.z)};
        std::memcpy(p, o, sizeof(o));
        return;
    }
    std::memcpy(p, &v, sizeof(v));
}
} // namespace

// The normal must have unit length for the projection below to work. Take edges (1,0,0) and
// (0,1,0) with u rising along the first, v along the second and normal (0,0,1): b starts as
// (-1,0,0), t becomes (0,1,0), and the final test flips b to (1,0,0).
void CalcNBT(CalcNBTRecord* r)
{
    if (!r || !r->normal || !r->pos[0] || !r->pos[1] || !r->pos[2] || !r->uv[0] || !r->uv[1] || !r->uv[2])
    {
        return;
    }
    const V3 p0 = Read(r->pos[0], r->posSize, r->posFracBits);
    const V3 p1 = Read(r->pos[1], r->posSize, r->posFracBits);
    const V3 p2 = Read(r->pos[2], r->posSize, r->posFracBits);
    const V3 n = Read(r->normal, r->nrmSize, r->nrmFracBits);
    const V3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const V3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    const f32 du1 = r->uv[1][0] - r->uv[0][0], dv1 = r->uv[1][1] - r->uv[0][1];
    const f32 du2 = r->uv[2][0] - r->uv[0][0], dv2 = r->uv[2][1] - r->uv[0][1];
    V3 b{dv1 * e2.x - dv2 * e1.x, dv1 * e2.y - dv2 * e1.y, dv1 * e2.z - dv2 * e1.z};
    const f32 nb = n.x * b.x + n.y * b.y + n.z * b.z;
    b = V3{b.x - nb * n.x, b.y - nb * n.y, b.z - nb * n.z};
    const f32 len2 = b.x * b.x + b.y * b.y + b.z * b.z;
    // Degenerate texture coordinates give a zero vector, which stays zero and is written out as
    // such.
    if (len2 > 0.0f)
    {
        const f32 k = 1.0f / std::sqrt(len2);
        b = V3{b.x * k, b.y * k, b.z * k};
    }
    // Taken from b before the flip below; computing it afterwards would reverse it for the flipped
    // triangles.
    const V3 t{b.y * n.z - b.z * n.y, b.z * n.x - b.x * n.z, b.x * n.y - b.y * n.x};
    if (dv1 * du2 < du1 * dv2)
    {
        b = V3{-b.x, -b.y, -b.z};
    }
    // The buffer needs three vectors: 18 bytes for 16-bit components (binormal at 6, tangent at
    // 12) or 36 for floats.
    const u32 stride = r->nrmSize * 3;
    u8* out = static_cast<u8*>(r->normal);
    Write(out + stride, r->nrmSize, r->nrmFracBits, b);
    Write(out + 2 * stride, r->nrmSize, r->nrmFracBits, t);
}
