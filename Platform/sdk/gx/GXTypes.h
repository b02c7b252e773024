#ifndef GXTYPES_H
#define GXTYPES_H

// Types and constants of the software graphics pipeline (GX).
//
// The values are this pipeline's own. Where the game passes a value raw
// (texture format 6 for RGBA8, 8/9/10 for the colour-index formats, 14 for
// the compressed format, alpha compare 7 = always and 6 = greater-or-equal,
// alpha op 0 = and, z-compare location 0 = after texturing) the constants
// here have exactly that value, so a raw number and the name agree.

#include "SDKTypes.h"

typedef u8 GXBool;
enum
{
    GX_FALSE = 0,
    GX_TRUE = 1
};

// Frame buffer geometry: one embedded frame buffer (EFB) of 640 x 528
// pixels, RGBA8 colour and 24-bit depth.
enum
{
    GX_EFB_WIDTH = 640,  // project name
    GX_EFB_HEIGHT = 528, // project name
    GX_MAX_Z24 = 0x00FFFFFF
};

struct GXColor
{
    u8 r, g, b, a;
};

// ---- set-up and sync -------------------------------------------------------

enum GXMiscToken
{
    GX_MT_NULL = 0,
    GX_MT_XF_FLUSH = 1,
    GX_MT_DL_SAVE_CONTEXT = 2
};

enum GXWarningLevel
{
    GX_WARN_NONE = 0,
    GX_WARN_SEVERE = 1,
    GX_WARN_MEDIUM = 2,
    GX_WARN_ALL = 3
};

typedef void (*GXVerifyCallback)(GXWarningLevel level, u32 id, const char* msg);
typedef void (*GXDrawSyncCallback)(u16 token);

// The command FIFO of the console is not modelled: GXInit records where it
// would be and hands back this record.
struct GXFifoObj
{
    void* base;
    u32 size;
};

// ---- primitives, vertex data -------------------------------------------------

enum GXPrimitive
{
    GX_POINTS = 0,
    GX_LINES = 1,
    GX_LINESTRIP = 2,
    GX_TRIANGLES = 3,
    GX_TRIANGLESTRIP = 4,
    GX_TRIANGLEFAN = 5,
    GX_QUADS = 6
};

enum GXVtxFmt
{
    GX_VTXFMT0 = 0,
    GX_VTXFMT1,
    GX_VTXFMT2,
    GX_VTXFMT3,
    GX_VTXFMT4,
    GX_VTXFMT5,
    GX_VTXFMT6,
    GX_VTXFMT7,
    GX_MAX_VTXFMT
};

enum GXAttr
{
    GX_VA_PNMTXIDX = 0,
    GX_VA_TEX0MTXIDX = 1, // .. GX_VA_TEX7MTXIDX = 8
    GX_VA_POS = 9,
    GX_VA_NRM = 10,
    GX_VA_CLR0 = 11,
    GX_VA_CLR1 = 12,
    GX_VA_TEX0 = 13,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_TEX3,
    GX_VA_TEX4,
    GX_VA_TEX5,
    GX_VA_TEX6,
    GX_VA_TEX7,
    GX_VA_MAX_ATTR,
    // Normal, binormal and tangent sent together: three GXNormal3f32 calls
    // per vertex, in that order.
    GX_VA_NBT = 25
};

enum GXAttrType
{
    GX_NONE = 0,
    GX_DIRECT = 1,
    GX_INDEX8 = 2,
    GX_INDEX16 = 3
};

enum GXCompCnt
{
    GX_POS_XY = 0,
    GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_CLR_RGB = 0,
    GX_CLR_RGBA = 1,
    GX_TEX_S = 0,
    GX_TEX_ST = 1
};

enum GXCompType
{
    GX_U8 = 0,
    GX_S8 = 1,
    GX_U16 = 2,
    GX_S16 = 3,
    GX_F32 = 4,
    GX_RGB565 = 0,
    GX_RGB8 = 1,
    GX_RGBX8 = 2,
    GX_RGBA4 = 3,
    GX_RGBA6 = 4,
    GX_RGBA8 = 5
};

// ---- transform ------------------------------------------------------------------

enum GXProjectionType
{
    GX_PERSPECTIVE = 0,
    GX_ORTHOGRAPHIC = 1
};

// Position/normal matrix slots and texture matrix slots.
enum GXPosNrmMtx
{
    GX_PNMTX0 = 0,
    GX_PNMTX1,
    GX_PNMTX2,
    GX_PNMTX3,
    GX_PNMTX4,
    GX_PNMTX5,
    GX_PNMTX6,
    GX_PNMTX7,
    GX_PNMTX8,
    GX_PNMTX9,
    GX_MAX_PNMTX // project name
};

// Texture matrix ids: matrices 0..9 are ids 30, 33, .. 57 (the value the
// game's effect data carries raw); 60 is the identity.
enum GXTexMtx
{
    GX_TEXMTX0 = 30,
    GX_TEXMTX1 = 33,
    GX_TEXMTX2 = 36,
    GX_TEXMTX3 = 39,
    GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45,
    GX_TEXMTX6 = 48,
    GX_TEXMTX7 = 51,
    GX_TEXMTX8 = 54,
    GX_TEXMTX9 = 57,
    GX_IDENTITY = 60
};

enum
{
    GX_MAX_TEXMTX = 10 // project name: matrices the ids above address
};

// Post-transform matrices of GXSetTexCoordGen2 (the identity only).
enum GXPTTexMtx
{
    GX_PTIDENTITY = 125
};

enum GXTexMtxType
{
    GX_MTX3x4 = 0,
    GX_MTX2x4 = 1
};

enum GXCullMode
{
    GX_CULL_NONE = 0,
    GX_CULL_FRONT = 1,
    GX_CULL_BACK = 2,
    GX_CULL_ALL = 3
};

// ---- texture coordinate generation, lighting channels --------------------------------

enum GXTexCoordID
{
    GX_TEXCOORD0 = 0,
    GX_TEXCOORD1,
    GX_TEXCOORD2,
    GX_TEXCOORD3,
    GX_TEXCOORD4,
    GX_TEXCOORD5,
    GX_TEXCOORD6,
    GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xFF
};

enum GXTexGenType
{
    GX_TG_MTX3x4 = 0,
    GX_TG_MTX2x4 = 1
};

enum GXTexGenSrc
{
    GX_TG_POS = 0,
    GX_TG_NRM = 1,
    GX_TG_BINRM = 2,
    GX_TG_TANGENT = 3,
    GX_TG_TEX0 = 4,
    GX_TG_TEX1,
    GX_TG_TEX2,
    GX_TG_TEX3,
    GX_TG_TEX4,
    GX_TG_TEX5,
    GX_TG_TEX6,
    GX_TG_TEX7
};

enum GXChannelID
{
    GX_COLOR0 = 0,
    GX_COLOR1 = 1,
    GX_ALPHA0 = 2,
    GX_ALPHA1 = 3,
    GX_COLOR0A0 = 4,
    GX_COLOR1A1 = 5,
    GX_COLOR_ZERO = 6,
    // The stage's rasterised alpha is the indirect stage's bump alpha,
    // as it stands (0..248 in steps of 8) or stretched to 0..255.
    GX_ALPHA_BUMP = 7,
    GX_ALPHA_BUMPN = 8,
    GX_COLOR_NULL = 0xFF
};

enum GXColorSrc
{
    GX_SRC_REG = 0,
    GX_SRC_VTX = 1
};

enum GXDiffuseFn
{
    GX_DF_NONE = 0,
    GX_DF_SIGN = 1,
    GX_DF_CLAMP = 2
};

enum GXAttnFn
{
    GX_AF_SPEC = 0,
    GX_AF_SPOT = 1,
    GX_AF_NONE = 2
};

// ---- textures ---------------------------------------------------------------

enum GXTexFmt
{
    GX_TF_I4 = 0,
    GX_TF_I8 = 1,
    GX_TF_IA4 = 2,
    GX_TF_IA8 = 3,
    GX_TF_RGB565 = 4,
    GX_TF_RGB5A3 = 5,
    GX_TF_RGBA8 = 6,
    GX_TF_C4 = 8,
    GX_TF_C8 = 9,
    GX_TF_C14X2 = 10,
    GX_TF_CMPR = 14
};

enum GXTexWrapMode
{
    GX_CLAMP = 0,
    GX_REPEAT = 1,
    GX_MIRROR = 2
};

// Colour-index texture formats (GXInitTexObjCI).
enum GXCITexFmt
{
    GX_TF_C4_CI = GX_TF_C4, // project aliases of the index formats
    GX_TF_C8_CI = GX_TF_C8,
    GX_TF_C14X2_CI = GX_TF_C14X2
};

// Palette (TLUT) entry formats. Entries are host-order 16-bit words, except
// GX_TL_RGBA8 (project format): four bytes red, green, blue, alpha, as the
// 3-D kit keeps its palettes.
enum GXTlutFmt
{
    GX_TL_IA8 = 0, // high byte alpha, low byte intensity
    GX_TL_RGB565 = 1,
    GX_TL_RGB5A3 = 2,
    GX_TL_RGBA8 = 3
};

// Palette slots (the "name" of GXLoadTlut / GXInitTexObjCI).
enum GXTlut
{
    GX_TLUT0 = 0,
    GX_TLUT1,
    GX_TLUT2,
    GX_TLUT3,
    GX_TLUT4,
    GX_TLUT5,
    GX_TLUT6,
    GX_TLUT7,
    GX_TLUT8,
    GX_TLUT9,
    GX_TLUT10,
    GX_TLUT11,
    GX_TLUT12,
    GX_TLUT13,
    GX_TLUT14,
    GX_TLUT15,
    GX_BIGTLUT0 = 16,
    GX_BIGTLUT1,
    GX_BIGTLUT2,
    GX_BIGTLUT3,
    GX_MAX_TLUT // project name
};

enum GXTlutSize
{
    GX_TLUT_16 = 1,
    GX_TLUT_32 = 2,
    GX_TLUT_64 = 4,
    GX_TLUT_128 = 8,
    GX_TLUT_256 = 16,
    GX_TLUT_512 = 32,
    GX_TLUT_1K = 64,
    GX_TLUT_2K = 128,
    GX_TLUT_4K = 256,
    GX_TLUT_8K = 512,
    GX_TLUT_16K = 1024
};

// A palette: what GXInitTlutObj describes and GXLoadTlut binds to a slot.
// The entries stay in the caller's memory and are read at draw time.
struct GXTlutObj
{
    const void* lut;
    u8 format; // GXTlutFmt
    u16 numEntries;
};

// Texture cache regions. The cache itself is not modelled: regions are
// recorded, and the region callbacks are called once per texture or palette
// load so their choices can be seen.
enum GXTexCacheSize
{
    GX_TEXCACHE_32K = 0,
    GX_TEXCACHE_128K = 1,
    GX_TEXCACHE_512K = 2,
    GX_TEXCACHE_NONE = 3
};

struct GXTexRegion
{
    u32 tmemEven;
    u32 tmemOdd;
    u8 sizeEven; // GXTexCacheSize
    u8 sizeOdd;
    u8 is32bMipmap;
};

struct GXTlutRegion
{
    u32 tmemAddr;
    u16 tlutSize;   // GXTlutSize (entries / 16)
    GXTlutObj tlut; // last palette loaded into it
};

enum GXTexFilter
{
    GX_NEAR = 0,
    GX_LINEAR = 1,
    GX_NEAR_MIP_NEAR = 2,
    GX_LIN_MIP_NEAR = 3,
    GX_NEAR_MIP_LIN = 4,
    GX_LIN_MIP_LIN = 5
};

enum GXAnisotropy
{
    GX_ANISO_1 = 0,
    GX_ANISO_2 = 1,
    GX_ANISO_4 = 2
};

enum GXTexMapID
{
    GX_TEXMAP0 = 0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF,
    // Added to a map in GXSetTevOrder: the stage's coordinate is computed
    // for that map's size (for indirect offsets) but nothing is sampled.
    GX_TEXMAP_DISABLE = 0x100
};

// A texture object: what GXInitTexObj describes and GXLoadTexObj binds.
// The texels stay in the caller's memory and are read at draw time, in the
// layout of docs/formats.md ("GPU texture memory").
struct GXTexObj
{
    const void* image;
    u16 width;
    u16 height;
    u8 format;    // GXTexFmt
    u8 wrapS;     // GXTexWrapMode
    u8 wrapT;     // GXTexWrapMode
    u8 mipmap;    // GXBool
    u8 minFilter; // GXTexFilter
    u8 magFilter; // GXTexFilter
    u8 edgeLod;
    u8 biasClamp;
    u8 maxAniso;
    u8 tlut; // palette slot of the colour-index formats
    f32 minLod;
    f32 maxLod;
    f32 lodBias;
};

typedef GXTexRegion* (*GXTexRegionCallback)(const GXTexObj* obj, GXTexMapID id);
typedef GXTlutRegion* (*GXTlutRegionCallback)(u32 idx);

// ---- texture environment (TEV) -----------------------------------------------

enum GXTevStageID
{
    GX_TEVSTAGE0 = 0,
    GX_TEVSTAGE1,
    GX_TEVSTAGE2,
    GX_TEVSTAGE3,
    GX_TEVSTAGE4,
    GX_TEVSTAGE5,
    GX_TEVSTAGE6,
    GX_TEVSTAGE7,
    GX_TEVSTAGE8,
    GX_TEVSTAGE9,
    GX_TEVSTAGE10,
    GX_TEVSTAGE11,
    GX_TEVSTAGE12,
    GX_TEVSTAGE13,
    GX_TEVSTAGE14,
    GX_TEVSTAGE15,
    GX_MAX_TEVSTAGE
};

// Stage presets (GXSetTevOp).
enum GXTevMode
{
    GX_MODULATE = 0,
    GX_DECAL = 1,
    GX_BLEND = 2,
    GX_REPLACE = 3,
    GX_PASSCLR = 4
};

// Colour inputs of a stage.
enum GXTevColorArg
{
    GX_CC_CPREV = 0,
    GX_CC_APREV = 1,
    GX_CC_C0 = 2,
    GX_CC_A0 = 3,
    GX_CC_C1 = 4,
    GX_CC_A1 = 5,
    GX_CC_C2 = 6,
    GX_CC_A2 = 7,
    GX_CC_TEXC = 8,
    GX_CC_TEXA = 9,
    GX_CC_RASC = 10,
    GX_CC_RASA = 11,
    GX_CC_ONE = 12,
    GX_CC_HALF = 13,
    GX_CC_KONST = 14,
    GX_CC_ZERO = 15
};

// Alpha inputs of a stage.
enum GXTevAlphaArg
{
    GX_CA_APREV = 0,
    GX_CA_A0 = 1,
    GX_CA_A1 = 2,
    GX_CA_A2 = 3,
    GX_CA_TEXA = 4,
    GX_CA_RASA = 5,
    GX_CA_KONST = 6,
    GX_CA_ZERO = 7
};

// Signed colour of the TEV registers (-1024 .. 1023 per component).
struct GXColorS10
{
    s16 r, g, b, a;
};

// Constant ("konst") colours and the per-stage choice of what KONST reads:
// a fraction, a whole konst colour, or one component of it replicated.
enum GXTevKColorID
{
    GX_KCOLOR0 = 0,
    GX_KCOLOR1,
    GX_KCOLOR2,
    GX_KCOLOR3,
    GX_MAX_KCOLOR
};

enum GXTevKColorSel
{
    GX_TEV_KCSEL_1 = 0x00,
    GX_TEV_KCSEL_7_8 = 0x01,
    GX_TEV_KCSEL_3_4 = 0x02,
    GX_TEV_KCSEL_5_8 = 0x03,
    GX_TEV_KCSEL_1_2 = 0x04,
    GX_TEV_KCSEL_3_8 = 0x05,
    GX_TEV_KCSEL_1_4 = 0x06,
    GX_TEV_KCSEL_1_8 = 0x07,
    GX_TEV_KCSEL_K0 = 0x0C,
    GX_TEV_KCSEL_K1 = 0x0D,
    GX_TEV_KCSEL_K2 = 0x0E,
    GX_TEV_KCSEL_K3 = 0x0F,
    GX_TEV_KCSEL_K0_R = 0x10,
    GX_TEV_KCSEL_K1_R = 0x11,
    GX_TEV_KCSEL_K2_R = 0x12,
    GX_TEV_KCSEL_K3_R = 0x13,
    GX_TEV_KCSEL_K0_G = 0x14,
    GX_TEV_KCSEL_K1_G = 0x15,
    GX_TEV_KCSEL_K2_G = 0x16,
    GX_TEV_KCSEL_K3_G = 0x17,
    GX_TEV_KCSEL_K0_B = 0x18,
    GX_TEV_KCSEL_K1_B = 0x19,
    GX_TEV_KCSEL_K2_B = 0x1A,
    GX_TEV_KCSEL_K3_B = 0x1B,
    GX_TEV_KCSEL_K0_A = 0x1C,
    GX_TEV_KCSEL_K1_A = 0x1D,
    GX_TEV_KCSEL_K2_A = 0x1E,
    GX_TEV_KCSEL_K3_A = 0x1F
};

enum GXTevKAlphaSel
{
    GX_TEV_KASEL_1 = 0x00,
    GX_TEV_KASEL_7_8 = 0x01,
    GX_TEV_KASEL_3_4 = 0x02,
    GX_TEV_KASEL_5_8 = 0x03,
    GX_TEV_KASEL_1_2 = 0x04,
    GX_TEV_KASEL_3_8 = 0x05,
    GX_TEV_KASEL_1_4 = 0x06,
    GX_TEV_KASEL_1_8 = 0x07,
    GX_TEV_KASEL_K0_R = 0x10,
    GX_TEV_KASEL_K1_R = 0x11,
    GX_TEV_KASEL_K2_R = 0x12,
    GX_TEV_KASEL_K3_R = 0x13,
    GX_TEV_KASEL_K0_G = 0x14,
    GX_TEV_KASEL_K1_G = 0x15,
    GX_TEV_KASEL_K2_G = 0x16,
    GX_TEV_KASEL_K3_G = 0x17,
    GX_TEV_KASEL_K0_B = 0x18,
    GX_TEV_KASEL_K1_B = 0x19,
    GX_TEV_KASEL_K2_B = 0x1A,
    GX_TEV_KASEL_K3_B = 0x1B,
    GX_TEV_KASEL_K0_A = 0x1C,
    GX_TEV_KASEL_K1_A = 0x1D,
    GX_TEV_KASEL_K2_A = 0x1E,
    GX_TEV_KASEL_K3_A = 0x1F
};

// ---- indirect texturing ---------------------------------------------------------
//
// An indirect stage samples a texture at its own coordinate; the texel's
// red, green and blue are the offsets S, T and U (8-bit, or the low 5, 4 or
// 3 bits of each). A TEV stage that uses it turns (S, T, U), biased and
// multiplied by an indirect matrix, into an offset in texels of the stage's
// own texture, added to the stage's (optionally wrapped) coordinate.

enum GXIndTexStageID
{
    GX_INDTEXSTAGE0 = 0,
    GX_INDTEXSTAGE1,
    GX_INDTEXSTAGE2,
    GX_INDTEXSTAGE3,
    GX_MAX_INDTEXSTAGE
};

enum GXIndTexScale
{
    GX_ITS_1 = 0,
    GX_ITS_2,
    GX_ITS_4,
    GX_ITS_8,
    GX_ITS_16,
    GX_ITS_32,
    GX_ITS_64,
    GX_ITS_128,
    GX_ITS_256
};

enum GXIndTexFormat
{
    GX_ITF_8 = 0,
    GX_ITF_5 = 1,
    GX_ITF_4 = 2,
    GX_ITF_3 = 3
};

enum GXIndTexBiasSel
{
    GX_ITB_NONE = 0,
    GX_ITB_S = 1,
    GX_ITB_T = 2,
    GX_ITB_ST = 3,
    GX_ITB_U = 4,
    GX_ITB_SU = 5,
    GX_ITB_TU = 6,
    GX_ITB_STU = 7
};

// Static matrices 0..2 multiply (S, T, U); the dynamic S and T matrices
// scale the stage's own coordinate by S or T.
enum GXIndTexMtxID
{
    GX_ITM_OFF = 0,
    GX_ITM_0 = 1,
    GX_ITM_1 = 2,
    GX_ITM_2 = 3,
    GX_ITM_S0 = 5,
    GX_ITM_S1 = 6,
    GX_ITM_S2 = 7,
    GX_ITM_T0 = 9,
    GX_ITM_T1 = 10,
    GX_ITM_T2 = 11
};

// Wrap of the stage's own coordinate, in texels, before the offset is
// added; GX_ITW_0 drops it (only the offset is left).
enum GXIndTexWrap
{
    GX_ITW_OFF = 0,
    GX_ITW_256 = 1,
    GX_ITW_128 = 2,
    GX_ITW_64 = 3,
    GX_ITW_32 = 4,
    GX_ITW_16 = 5,
    GX_ITW_0 = 6
};

// Which offset becomes the stage's bump alpha (GX_ALPHA_BUMP).
enum GXIndTexAlphaSel
{
    GX_ITBA_OFF = 0,
    GX_ITBA_S = 1,
    GX_ITBA_T = 2,
    GX_ITBA_U = 3
};

enum GXTevOp
{
    GX_TEV_ADD = 0,
    GX_TEV_SUB = 1
};

enum GXTevBias
{
    GX_TB_ZERO = 0,
    GX_TB_ADDHALF = 1,
    GX_TB_SUBHALF = 2
};

enum GXTevScale
{
    GX_CS_SCALE_1 = 0,
    GX_CS_SCALE_2 = 1,
    GX_CS_SCALE_4 = 2,
    GX_CS_DIVIDE_2 = 3
};

enum GXTevRegID
{
    GX_TEVPREV = 0,
    GX_TEVREG0 = 1,
    GX_TEVREG1 = 2,
    GX_TEVREG2 = 3
};

// ---- fog ------------------------------------------------------------------------
//
// Fog works on view depth: for the perspective types the depth a pixel's
// 1/w gives, for the orthographic types the screen depth mapped onto
// nearz..farz. x = (depth - startz) / (endz - startz), clamped to 0..1;
// the fog amount is x (linear), 1 - 2^(-8x) (exponential) or
// 1 - 2^(-8x^2) (exponential squared).

enum GXFogType
{
    GX_FOG_NONE = 0,
    GX_FOG_PERSP_LIN = 2,
    GX_FOG_PERSP_EXP = 4,
    GX_FOG_PERSP_EXP2 = 5,
    GX_FOG_ORTHO_LIN = 10,
    GX_FOG_ORTHO_EXP = 12,
    GX_FOG_ORTHO_EXP2 = 13,
    GX_FOG_LIN = GX_FOG_PERSP_LIN,
    GX_FOG_EXP = GX_FOG_PERSP_EXP,
    GX_FOG_EXP2 = GX_FOG_PERSP_EXP2
};

// ---- pixel engine ------------------------------------------------------------

enum GXCompare
{
    GX_NEVER = 0,
    GX_LESS = 1,
    GX_EQUAL = 2,
    GX_LEQUAL = 3,
    GX_GREATER = 4,
    GX_NEQUAL = 5,
    GX_GEQUAL = 6,
    GX_ALWAYS = 7
};

enum GXAlphaOp
{
    GX_AOP_AND = 0,
    GX_AOP_OR = 1,
    GX_AOP_XOR = 2,
    GX_AOP_XNOR = 3
};

enum GXBlendMode
{
    GX_BM_NONE = 0,
    GX_BM_BLEND = 1,
    GX_BM_LOGIC = 2,
    GX_BM_SUBTRACT = 3
};

// Blend factors. Value 2 and 3 read the other colour: the destination
// colour as a source factor, the source colour as a destination factor.
enum GXBlendFactor
{
    GX_BL_ZERO = 0,
    GX_BL_ONE = 1,
    GX_BL_SRCCLR = 2,
    GX_BL_INVSRCCLR = 3,
    GX_BL_SRCALPHA = 4,
    GX_BL_INVSRCALPHA = 5,
    GX_BL_DSTALPHA = 6,
    GX_BL_INVDSTALPHA = 7,
    GX_BL_DSTCLR = GX_BL_SRCCLR,
    GX_BL_INVDSTCLR = GX_BL_INVSRCCLR
};

enum GXLogicOp
{
    GX_LO_CLEAR = 0,
    GX_LO_AND,
    GX_LO_REVAND,
    GX_LO_COPY,
    GX_LO_INVAND,
    GX_LO_NOOP,
    GX_LO_XOR,
    GX_LO_OR,
    GX_LO_NOR,
    GX_LO_EQUIV,
    GX_LO_INV,
    GX_LO_REVOR,
    GX_LO_INVCOPY,
    GX_LO_INVOR,
    GX_LO_NAND,
    GX_LO_SET
};

enum GXAlphaReadMode
{
    GX_READ_00 = 0,
    GX_READ_FF = 1,
    GX_READ_NONE = 2
};

enum GXPixelFmt
{
    GX_PF_RGB8_Z24 = 0,
    GX_PF_RGBA6_Z24 = 1,
    GX_PF_RGB565_Z16 = 2,
    GX_PF_Z24 = 3
};

enum GXZFmt16
{
    GX_ZC_LINEAR = 0,
    GX_ZC_NEAR = 1,
    GX_ZC_MID = 2,
    GX_ZC_FAR = 3
};

// ---- copies ---------------------------------------------------------------------

enum GXGamma
{
    GX_GM_1_0 = 0,
    GX_GM_1_7 = 1,
    GX_GM_2_2 = 2
};

enum GXCopyMode
{
    GX_COPY_PROGRESSIVE = 0,
    GX_COPY_INTLC_EVEN = 2,
    GX_COPY_INTLC_ODD = 3
};

#endif
