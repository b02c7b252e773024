/*
 * Keeps the graphics pipeline's registers in one global, gGXState, together with the colour and
 * depth planes that drawing writes to. A static constructor gives both their starting values
 * before main runs, and GXInit sets the registers again through the same GXStateSetDefaults. The
 * setters here just store their arguments, most of them also raising the dirty flag, and draw
 * nothing themselves. The sync calls, and those that read or clear the pixel counters, go through
 * GXFlushDraws first, so that recorded draws have finished when they return. GXEfbNoteClear keeps
 * a separate record of which rectangle was last cleared, and to what values.
 */
#include "GXState.h"

#include "GX.h"

#include <cstring>

#include <sys/mman.h>

// Registers of the software graphics pipeline, their power-on values, and
// the set-up, sync and pixel-engine calls that only set registers.

GXState gGXState;
namespace
{
// The frame buffer's two planes in large pages where the host gives them
// (a triangle's rows each reach another 4 KB page of both): one block
// aligned to a large page and a whole number of them long.
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// Pixels in one plane. Each pixel is one u32, so a plane takes kPlane * 4 bytes and the pair takes
// twice that.
constexpr std::size_t kPlane = GX_EFB_WIDTH * GX_EFB_HEIGHT;
struct alignas(kLargePage) EfbPlanes
{
    u32 color[kPlane];
    u32 depth[kPlane];
    // Fills the block up to the next multiple of kLargePage by rounding the size of the two planes
    // up and subtracting it again. Planes of 2.5 MB together would round up to 4 MB and leave 1.5
    // MB here. No other object then shares the last large page.
    u8 pad[(2 * kPlane * 4 + kLargePage - 1) / kLargePage * kLargePage - 2 * kPlane * 4];
};
EfbPlanes sEfb;
// The initialiser runs for its side effect. It stands above sStartup because objects in one source
// file are constructed in order of definition: the advice is given before the depth fill first
// touches the pages. madvise is a hint and its result is ignored, since the planes work the same
// on ordinary pages.
const bool sEfbLargePages = [] {
    madvise(&sEfb, sizeof(sEfb), MADV_HUGEPAGE);
    return true;
}();
} // namespace

// References to the arrays inside sEfb, not pointers, so sizeof and the bounds stay those of a
// whole plane. Pixels are indexed linearly.
u32 (&gGXEfbColor)[GX_EFB_WIDTH * GX_EFB_HEIGHT] = sEfb.color;
u32 (&gGXEfbDepth)[GX_EFB_WIDTH * GX_EFB_HEIGHT] = sEfb.depth;
GXEfbClean gGXEfbClean;

// Records that a rectangle was cleared in the colour plane, the depth plane or both. Clear both
// over one rectangle and then depth alone over the same one: colour stays on record with its old
// argb, and z is replaced. Had the second clear covered another rectangle, the colour record would
// be dropped. With both flags false, a new rectangle drops both records.
void GXEfbNoteClear(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z)
{
    GXEfbClean& k = gGXEfbClean;
    // One rectangle is kept for both planes: a plane cleared over another
    // rectangle than the one on record loses its record.
    const bool same = k.x0 == x0 && k.y0 == y0 && k.x1 == x0 + w && k.y1 == y0 + h;
    // Both keep flags must be worked out before the rectangle below is overwritten, as they depend
    // on the comparison with the old one.
    const bool keepColor = !color && same && k.color;
    const bool keepDepth = !depth && same && k.depth;
    k.x0 = x0;
    k.y0 = y0;
    k.x1 = x0 + w;
    k.y1 = y0 + h;
    k.color = color || keepColor;
    k.depth = depth || keepDepth;
    if (color)
    {
        // Stored only when this plane was cleared, so a kept record still goes with the value it
        // was cleared to.
        k.argb = argb;
    }
    if (depth)
    {
        k.z = z;
    }
}

namespace
{
// The registers start at their power-on values before any call, because
// GXSetMisc comes first of all at start-up, before GXInit.
struct GXStateStartup
{
    GXStateStartup()
    {
        GXStateSetDefaults();
        for (u32 i = 0; i < GX_EFB_WIDTH * GX_EFB_HEIGHT; i++)
        {
            // Depth starts at the farthest value, so the default GX_LEQUAL test lets the first
            // pixels through. The colour plane needs no loop: static storage already starts as
            // zero.
            gGXEfbDepth[i] = GX_MAX_Z24;
        }
    }
} sStartup;
} // namespace

void GXStateSetDefaults()
{
    // Resets registers only. The frame buffer planes and gGXEfbClean are left as they are, so
    // calling this again does not clear the picture.
    GXState& s = gGXState;
    s.fifo = GXFifoObj{nullptr, 0};
    std::memset(s.misc, 0, sizeof(s.misc));
    s.verifyLevel = GX_WARN_NONE;
    s.verifyCallback = nullptr;
    s.drawSyncCallback = nullptr;
    s.drawSyncToken = 0;

    // The first entry is the projection type, stored as a float beside the six coefficients; those
    // alternate 1 and 0, a scale and an offset for each axis.
    const f32 proj[7] = {f32(GX_ORTHOGRAPHIC), 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    std::memcpy(s.projection, proj, sizeof(proj));
    for (u32 i = 0; i < GX_MAX_PNMTX; i++)
    {
        C_MTXIdentity(s.posMtx[i]);
    }
    s.currentPosMtx = GX_PNMTX0;
    for (u32 i = 0; i < GX_MAX_TEXMTX; i++)
    {
        C_MTXIdentity(s.texMtx[i]);
        s.texMtxType[i] = GX_MTX2x4;
    }
    const f32 vp[6] = {0.0f, 0.0f, f32(GX_EFB_WIDTH), f32(GX_EFB_HEIGHT), 0.0f, 1.0f};
    std::memcpy(s.viewport, vp, sizeof(vp));
    s.scissor[0] = 0;
    s.scissor[1] = 0;
    s.scissor[2] = GX_EFB_WIDTH;
    s.scissor[3] = GX_EFB_HEIGHT;
    s.cullMode = GX_CULL_BACK;

    std::memset(s.vtxDesc, GX_NONE, sizeof(s.vtxDesc));
    for (u32 f = 0; f < GX_MAX_VTXFMT; f++)
    {
        for (u32 a = 0; a < GX_VA_MAX_ATTR; a++)
        {
            GXVtxAttrFmtState& v = s.vtxFmt[f][a];
            v.frac = 0;
            if (a == GX_VA_CLR0 || a == GX_VA_CLR1)
            {
                v.cnt = GX_CLR_RGBA;
                v.type = GX_RGBA8;
            }
            else if (a == GX_VA_POS)
            {
                v.cnt = GX_POS_XYZ;
                v.type = GX_F32;
            }
            else
            {
                v.cnt = GX_TEX_ST;
                v.type = GX_F32;
            }
        }
    }

    s.numChans = 0;
    for (u32 c = 0; c < GX_MAX_CHANNEL; c++)
    {
        s.chan[c] = GXChanState{GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE};
    }
    for (u32 c = 0; c < 2; c++)
    {
        s.matColor[c] = GXColor{255, 255, 255, 255};
        s.ambColor[c] = GXColor{0, 0, 0, 0};
    }
    s.numTexGens = 1;
    for (u32 i = 0; i < GX_MAX_TEXCOORD; i++)
    {
        // Coordinate i is fed from texture input i, so coordinate 3 reads GX_TG_TEX0 + 3, and
        // passes through the identity matrix unchanged.
        s.texGen[i] = GXTexGenState{GX_TG_MTX2x4, u8(GX_TG_TEX0 + i), GX_IDENTITY, GX_FALSE, GX_PTIDENTITY};
    }

    std::memset(s.texMap, 0, sizeof(s.texMap));
    std::memset(s.texMapLoaded, 0, sizeof(s.texMapLoaded));
    std::memset(s.texRegion, 0, sizeof(s.texRegion));
    s.texRegionCallback = nullptr;
    s.tlutRegionCallback = nullptr;
    std::memset(s.tlut, 0, sizeof(s.tlut));
    std::memset(s.tlutRegion, 0, sizeof(s.tlutRegion));

    s.numTevStages = 1;
    for (u32 i = 0; i < GX_MAX_TEVSTAGE; i++)
    {
        // Stage i takes coordinate i and map i while those exist, and the null ids beyond that.
        // Each limit is checked on its own, as the two counts need not match.
        GXSetTevOrder(GXTevStageID(i), GXTexCoordID(i < GX_MAX_TEXCOORD ? i : u32(GX_TEXCOORD_NULL)),
                      GXTexMapID(i < GX_MAX_TEXMAP ? i : u32(GX_TEXMAP_NULL)), GX_COLOR0A0);
        // With numTevStages at 1 only stage 0 counts, and it shows the texture as it is. Stages
        // enabled later start by passing the colour on.
        GXSetTevOp(GXTevStageID(i), i == 0 ? GX_REPLACE : GX_PASSCLR);
    }
    std::memset(s.tevReg, 0, sizeof(s.tevReg));
    for (u32 i = 0; i < GX_MAX_TEVSTAGE; i++)
    {
        s.tev[i].kColorSel = GX_TEV_KCSEL_1;
        s.tev[i].kAlphaSel = GX_TEV_KASEL_1;
    }
    std::memset(s.kColor, 0, sizeof(s.kColor));
    std::memset(s.tevInd, 0, sizeof(s.tevInd));
    s.numIndStages = 0;
    for (u32 i = 0; i < GX_MAX_INDTEXSTAGE; i++)
    {
        s.indStage[i] = GXIndStageState{u8(GX_TEXCOORD0), u8(GX_TEXMAP0), GX_ITS_1, GX_ITS_1};
    }
    std::memset(s.indMtx, 0, sizeof(s.indMtx));
    std::memset(s.indMtxScale, 0, sizeof(s.indMtxScale));
    s.fog = GXFogState{GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{0, 0, 0, 0}};
    std::memset(s.pixMetric, 0, sizeof(s.pixMetric));

    s.blendType = GX_BM_BLEND;
    s.blendSrc = GX_BL_SRCALPHA;
    s.blendDst = GX_BL_INVSRCALPHA;
    s.logicOp = GX_LO_CLEAR;
    s.zEnable = GX_TRUE;
    s.zFunc = GX_LEQUAL;
    s.zUpdate = GX_TRUE;
    s.zBeforeTex = GX_TRUE;
    s.alphaComp0 = GX_ALWAYS;
    s.alphaRef0 = 0;
    s.alphaOp = GX_AOP_AND;
    s.alphaComp1 = GX_ALWAYS;
    s.alphaRef1 = 0;
    s.colorUpdate = GX_TRUE;
    s.alphaUpdate = GX_TRUE;
    s.dstAlphaEnable = GX_FALSE;
    s.dstAlpha = 0;
    s.dither = GX_TRUE;
    s.pixelFmt = GX_PF_RGB8_Z24;
    s.zFmt = GX_ZC_LINEAR;
    s.alphaRead = GX_READ_NONE;

    s.clearColor = GXColor{0, 0, 0, 255};
    s.clearZ = GX_MAX_Z24;
    s.copyAA = GX_FALSE;
    std::memset(s.samplePattern, 6, sizeof(s.samplePattern));
    s.copyVF = GX_FALSE;
    // The weights sit on the three middle taps and add up to 64 (21 + 22 + 21).
    const u8 vf[7] = {0, 0, 21, 22, 21, 0, 0};
    std::memcpy(s.vfilter, vf, sizeof(vf));
    s.dispSrc[0] = 0;
    s.dispSrc[1] = 0;
    s.dispSrc[2] = GX_EFB_WIDTH;
    s.dispSrc[3] = GX_EFB_HEIGHT;
    s.dispDstWidth = GX_EFB_WIDTH;
    s.dispDstHeight = GX_EFB_HEIGHT;
    s.dispYScale = 1.0f;
    s.dispGamma = GX_GM_1_0;
    s.dispFrame2Field = GX_COPY_PROGRESSIVE;
    std::memset(s.texSrc, 0, sizeof(s.texSrc));
    s.texDstWidth = 0;
    s.texDstHeight = 0;
    s.texDstFmt = GX_TF_RGBA8;
    s.texDstMipmap = GX_FALSE;

    // The fields above are mostly written directly, without the setters, so the change has to be
    // flagged here.
    s.dirty = true;
}

// ---- set-up and sync ---------------------------------------------------------

GXFifoObj* GXInit(void* base, u32 size)
{
    GXStateSetDefaults();
    // Must follow the defaults, which set the fifo to null and zero. The returned pointer is to
    // the object inside gGXState, so a later GXInit changes what earlier callers hold.
    gGXState.fifo = GXFifoObj{base, size};
    return &gGXState.fifo;
}

void GXSetMisc(GXMiscToken token, u32 value)
{
    // The cast to unsigned lets one comparison reject tokens on both sides of the range; such
    // calls are ignored.
    if (u32(token) < 3)
    {
        gGXState.misc[token] = value;
    }
}

void GXSetVerifyLevel(GXWarningLevel level)
{
    gGXState.verifyLevel = level;
}

GXVerifyCallback GXSetVerifyCallback(GXVerifyCallback cb)
{
    // The previous callback is handed back so that the caller can chain to it or restore it; null
    // means none was set.
    const GXVerifyCallback old = gGXState.verifyCallback;
    gGXState.verifyCallback = cb;
    return old;
}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback cb)
{
    const GXDrawSyncCallback old = gGXState.drawSyncCallback;
    gGXState.drawSyncCallback = cb;
    return old;
}

// A sync draws what is recorded, so a sync token is reached at once.
void GXSetDrawSync(u16 token)
{
    GXFlushDraws();
    // Stored before the callback runs, so a callback that looks at the state finds the new token.
    // The callback runs directly inside this call, on the caller's thread.
    gGXState.drawSyncToken = token;
    if (gGXState.drawSyncCallback != nullptr)
    {
        gGXState.drawSyncCallback(token);
    }
}

void GXDrawDone()
{
    // GXFlushDraws does the work within the call, so nothing is left to wait for, and
    // GXSetDrawDone and GXWaitDrawDone can each do the same.
    GXFlushDraws();
}

void GXSetDrawDone()
{
    GXFlushDraws();
}

void GXWaitDrawDone()
{
    GXFlushDraws();
}

void GXPixModeSync()
{
    GXFlushDraws();
}

// Does nothing: recorded draws stay recorded. A caller that needs the pixels has to use GXDrawDone
// or another of the sync calls.
void GXFlush()
{
}

void GXInvalidateVtxCache()
{
}

void GXInvalidateTexAll()
{
    // Draws what is recorded, so texture memory written after this call
    // is not seen by earlier draws.
    GXFlushDraws();
}

// ---- pixel engine ----------------------------------------------------------------

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op)
{
    gGXState.blendType = u8(type);
    gGXState.blendSrc = u8(src);
    gGXState.blendDst = u8(dst);
    gGXState.logicOp = u8(op);
    gGXState.dirty = true;
}

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable)
{
    // Any non-zero argument is stored as GX_TRUE, so a 2 becomes GX_TRUE and later comparisons
    // with that value hold.
    gGXState.zEnable = compareEnable ? GX_TRUE : GX_FALSE;
    gGXState.zFunc = u8(func);
    gGXState.zUpdate = updateEnable ? GX_TRUE : GX_FALSE;
    gGXState.dirty = true;
}

void GXSetZCompLoc(GXBool beforeTex)
{
    gGXState.zBeforeTex = beforeTex ? GX_TRUE : GX_FALSE;
    gGXState.dirty = true;
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1)
{
    gGXState.alphaComp0 = u8(comp0);
    gGXState.alphaRef0 = ref0;
    gGXState.alphaOp = u8(op);
    gGXState.alphaComp1 = u8(comp1);
    gGXState.alphaRef1 = ref1;
    gGXState.dirty = true;
}

void GXSetColorUpdate(GXBool enable)
{
    gGXState.colorUpdate = enable ? GX_TRUE : GX_FALSE;
    gGXState.dirty = true;
}

void GXSetAlphaUpdate(GXBool enable)
{
    gGXState.alphaUpdate = enable ? GX_TRUE : GX_FALSE;
    gGXState.dirty = true;
}

void GXSetDstAlpha(GXBool enable, u8 alpha)
{
    gGXState.dstAlphaEnable = enable ? GX_TRUE : GX_FALSE;
    gGXState.dstAlpha = alpha;
    gGXState.dirty = true;
}

void GXSetDither(GXBool dither)
{
    // Stored without raising dirty, as in GXSetPixelFmt.
    gGXState.dither = dither ? GX_TRUE : GX_FALSE;
}

void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt)
{
    gGXState.pixelFmt = u8(pixFmt);
    gGXState.zFmt = u8(zFmt);
}

// ---- fog and pixel metrics -------------------------------------------------------

void GXSetFog(GXFogType type, f32 startz, f32 endz, f32 nearz, f32 farz, GXColor color)
{
    GXFogState& f = gGXState.fog;
    // Only the listed types are accepted, and any other value turns fog off. The range and colour
    // are stored either way.
    switch (type)
    {
    case GX_FOG_PERSP_LIN:
    case GX_FOG_PERSP_EXP:
    case GX_FOG_PERSP_EXP2:
    case GX_FOG_ORTHO_LIN:
    case GX_FOG_ORTHO_EXP:
    case GX_FOG_ORTHO_EXP2:
        f.type = u8(type);
        break;
    default:
        f.type = GX_FOG_NONE;
        break;
    }
    f.startz = startz;
    f.endz = endz;
    f.nearz = nearz;
    f.farz = farz;
    f.color = color;
    gGXState.dirty = true;
}

void GXClearPixMetric()
{
    // The flush comes first so that pixels of draws already recorded are counted before the wipe,
    // not added to the fresh counters after it.
    GXFlushDraws();
    std::memset(gGXState.pixMetric, 0, sizeof(gGXState.pixMetric));
}

void GXReadPixMetric(u32* topPixelsIn, u32* topPixelsOut, u32* botPixelsIn, u32* botPixelsOut, u32* clearPixelsIn,
                     u32* copyClocks)
{
    GXFlushDraws();
    // The order here must match the indices of pixMetric: botPixelsIn, for instance, receives
    // pixMetric[2]. Null pointers are skipped, so a caller may ask for just some of the counters.
    u32* const out[6] = {topPixelsIn, topPixelsOut, botPixelsIn, botPixelsOut, clearPixelsIn, copyClocks};
    for (u32 i = 0; i < 6; i++)
    {
        if (out[i] != nullptr)
        {
            *out[i] = gGXState.pixMetric[i];
        }
    }
}
