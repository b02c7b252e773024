/*
 * Makes bright parts of the frame glow. xFXHighDynamicRangeStartRender fills the frame's alpha
 * with a low value before the scene is drawn, and geometry drawn while brightening writes its own
 * alpha, which marks what glows. xFXHighDynamicRangeRender then shrinks and blurs the frame
 * through a chain of levels, keeps what passes a threshold and the alpha mask, and adds it to the
 * picture. Two interpolators fade the background glow and darkening, moved on by the update call;
 * the tuning block is shared by all of it.
 */
#include "xFXHighDynamicRange.h"

#include "RwCamera.h"
#include "RwEngine.h"
#include "RwIm2D.h"
#include "RwRenderState.h"
#include "iDraw.h"
#include "iGX.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xRenderState.h"
#include "xSettings.h"

#include <cmath>
#include <cstdint>

namespace xhdr
{
// Sets the value at once and ends any fade: a trate of 0 is what update takes as idle.
void interpolator::reset(s32 v)
{
    value = v;
    start = end = current = static_cast<f32>(v);
    t = 0.0f;
    trate = 0.0f;
}

void interpolator::go(s32 v, f32 time)
{
    // Asking for the value already shown stops a running fade there. A time of 0 or less also
    // jumps straight to the target, which keeps the division below from zero.
    if (time <= 0.0f || v == value)
    {
        reset(v);
        return;
    }
    // A fade that interrupts another starts from where that one had got to, so nothing jumps.
    // trate is the share of the fade done per second: 0.25 for a 4-second fade.
    start = current;
    end = static_cast<f32>(v);
    t = 0.0f;
    trate = 1.0f / time;
}

void interpolator::update(f32 dt)
{
    if (trate == 0.0f)
    {
        return;
    }
    t += trate * dt;
    // The end is set exactly rather than interpolated, so a large dt cannot overshoot, and the
    // rate goes to 0 to mark the fade finished.
    if (t >= 1.0f)
    {
        current = start = end;
        t = 0.0f;
        trate = 0.0f;
    }
    else
    {
        current = (1.0f - t) * start + t * end + 0.5f;
    }
    value = static_cast<s32>(current + 0.5f);
}
} // namespace xhdr

namespace
{
// Number of level buffers. The sizes table has one entry more than this, and that last entry gets
// no buffer.
constexpr s32 kLevels = 8;
// In a frame-buffer mask a set bit protects the channel from writing, so this one keeps alpha and
// the next keeps colour.
constexpr u32 kAlphaMask = 0xFF000000;
constexpr u32 kColourMask = 0x00FFFFFF;

xFXHighDynamicRangeTuning tuning;
xhdr::interpolator background_glow{};
xhdr::interpolator background_darken{};
s32 background_glow_normal = 0;
s32 background_darken_normal = 80;
bool enabled = true;
bool HDR_brightening = false;
// The level at which recombining stops, and so the one composited after it.
constexpr s32 hdr_use_raster = 1;
s32 last_result_level = -1;

struct LevelSize
{
    u16 w, h;
};
// Entry 0 is replaced in each render by half the frame's size; the others are fixed, whatever the
// frame.
LevelSize sizes[kLevels + 1] = {{320, 240}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}};
u8* texData[kLevels] = {};

s32 Clamp255(s32 v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

u8 TintByte(f32 v)
{
    // Tints run to 2.0, so k x tint can pass 255: it saturates rather
    // than wrapping to a dark value.
    const f32 c = std::trunc(v);
    return static_cast<u8>(c < 0.0f ? 0.0f : (c > 255.0f ? 255.0f : c));
}

// Alpha compare through the kit's cache and the pipeline alike.
void AlphaCompare(GXCompare comp1, u8 ref1)
{
    // The first test passes every pixel and the two are joined by AND, so comp1 alone decides.
    RwGameCubeSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, comp1, ref1);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, comp1, ref1);
}

void ZCompLoc(bool beforeTexture)
{
    // Testing depth before texturing is quicker, but a pixel that the alpha test then rejects
    // would already have written its depth. Callers therefore ask for the early test only when the
    // alpha reference is 0 and nothing can be rejected.
    _rwDlRenderStateSetZCompLoc(beforeTexture ? 1 : 0);
    GXSetZCompLoc(beforeTexture ? GX_TRUE : GX_FALSE);
}

#ifdef X_DEBUG
// Development entries kept so that a tweak file keeps its names; only the
// test fade's values and the two buttons do anything.
struct DevTweaks
{
    s32 preserve_glow = 0;
    f32 blur_offset = 0.0f;
    f32 random_blur_offset = 0.0f;
    bool stress_test = false;
    f32 stress_test_u = 0.0f, stress_test_v = 0.0f;
    s32 optimal_dst_width = 32, optimal_src_width = 64;
    bool strips = false;
    s32 strip_width = 32;
    f32 test_fade_time = 1.0f;
    s32 test_fade_glow = 10;
    s32 test_fade_darken = 80;
    bool render_blur_texture0 = false;
    f32 test_uoffset = 0.0f, test_voffset = 0.0f;
};
DevTweaks dev;

void TestFade(const tweak_info&)
{
    xFXHighDynamicRangeSetBackground(dev.test_fade_glow, dev.test_fade_darken, dev.test_fade_time);
}

void ResetBackground(const tweak_info&)
{
    xFXHighDynamicRangeSetBackground(dev.test_fade_glow, dev.test_fade_darken, 1.0f);
}

const tweak_callback sTestFadeCB = tweak_callback::create(TestFade, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const tweak_callback sResetBackgroundCB = tweak_callback::create(ResetBackground, 0, 0, 0, 0, 0, 0, 0, 0, 0);
#endif

void RegisterTweaks()
{
#ifdef X_DEBUG
    // The initialisation can run more than once, but the entries are added only the first time.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    xDebugAddTweak("FX|HDR|enabled", &enabled, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|render", &tuning.render, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|background_glow_default", &tuning.background_glow_default, 0, 255, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|background_darken_default", &tuning.background_darken_default, 0, 255, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|clamp_glow", &tuning.clamp_glow, 0, 63, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|overbrighten", &tuning.overbrighten, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|overbrighten_decay", &tuning.overbrighten_decay, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|overbrighten_diminish", &tuning.overbrighten_diminish, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|recombine", &tuning.recombine, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|downsamples", &tuning.downsamples, 1, 5, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blur_faster", &tuning.blur_faster, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|colorize_red", &tuning.colorize_red, 0.0f, 2.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|colorize_green", &tuning.colorize_green, 0.0f, 2.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|colorize_blue", &tuning.colorize_blue, 0.0f, 2.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|colorize_alpha", &tuning.colorize_alpha, 0.0f, 2.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|hdr_offset", &tuning.hdr_offset, -1000000.0f, 1000000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug::force_background_to_default", &tuning.force_background_to_default, nullptr, nullptr,
                   0);
    xDebugAddTweak("FX|HDR|debug::skip_screen_render", &tuning.skip_screen_render, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|preserve_glow", &dev.preserve_glow, 0, 255, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blur_offset", &dev.blur_offset, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|random_blur_offset", &dev.random_blur_offset, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blit::stress_test", &dev.stress_test, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blit::stress_test_u", &dev.stress_test_u, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blit::stress_test_v", &dev.stress_test_v, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blit::optimal_dst_width", &dev.optimal_dst_width, 1, 1000, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blit::optimal_src_width", &dev.optimal_src_width, 1, 1000, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blit::strips", &dev.strips, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|blit::strip_width", &dev.strip_width, 1, 1000, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug::test_fade_time", &dev.test_fade_time, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug::test_fade_glow", &dev.test_fade_glow, 0, 255, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug::test_fade_darken", &dev.test_fade_darken, 0, 255, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug::render_blur_texture0", &dev.render_blur_texture0, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug::test_uoffset", &dev.test_uoffset, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug::test_voffset", &dev.test_voffset, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug|test_fade", "", &sTestFadeCB, nullptr, 0);
    xDebugAddTweak("FX|HDR|debug|reset_background", "", &sResetBackgroundCB, nullptr, 0);
#endif
}

// ---- the glow pass's pipeline programming ------------------------------------------

void InitTexture(GXTexObj& obj, const void* texels, u16 w, u16 h, GXTexFilter filter = GX_LINEAR)
{
    // Clamped at the edges, so blur taps that fall outside a level repeat its border instead of
    // wrapping to the far side. There are no mipmaps.
    GXInitTexObj(&obj, texels, w, h, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, filter, filter, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
}

void DrawQuad(f32 w, f32 h)
{
    // Positions are in pixels from the top-left corner and the coordinates span the whole texture,
    // so the size of the quad sets the scaling. It relies on the vertex format set up by
    // SetCommonState.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition2f32(0.0f, 0.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition2f32(w, 0.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition2f32(0.0f, h);
    GXTexCoord2f32(0.0f, 1.0f);
    GXPosition2f32(w, h);
    GXTexCoord2f32(1.0f, 1.0f);
    GXEnd();
}

// Part of a full-frame quad: (x0, y0)-(x1, y1) of a w x h frame, with the
// texture coordinates the whole quad has there.
void DrawRect(f32 x0, f32 y0, f32 x1, f32 y1, f32 w, f32 h)
{
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition2f32(x0, y0);
    GXTexCoord2f32(x0 / w, y0 / h);
    GXPosition2f32(x1, y0);
    GXTexCoord2f32(x1 / w, y0 / h);
    GXPosition2f32(x0, y1);
    GXTexCoord2f32(x0 / w, y1 / h);
    GXPosition2f32(x1, y1);
    GXTexCoord2f32(x1 / w, y1 / h);
    GXEnd();
}

// The texel rectangle [x0, x1) x [y0, y1) holding every texel of an RGBA8
// level whose colour is not black, grown by two texels for the filter and
// kept within the level; false when the whole level is black.
bool GlowBounds(const u8* texels, s32 w, s32 h, s32& x0, s32& y0, s32& x1, s32& y1)
{
    // The box starts inside out, so the first coloured texel sets all four edges, and an x1 still
    // at -1 means none was found. Alpha is not looked at.
    x0 = w;
    y0 = h;
    x1 = -1;
    y1 = -1;
    for (s32 y = 0; y < h; y++)
    {
        const u8* row = texels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (s32 x = 0; x < w; x++)
        {
            if (row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2])
            {
                x0 = x < x0 ? x : x0;
                x1 = x > x1 ? x : x1;
                y0 = y < y0 ? y : y0;
                y1 = y > y1 ? y : y1;
            }
        }
    }
    if (x1 < 0)
    {
        return false;
    }
    // The upper edges are exclusive, hence 3 there against 2 below: coloured texels 10 to 20 of a
    // 128-wide level give 8 to 23, which covers texels 8 to 22.
    x0 = x0 - 2 < 0 ? 0 : x0 - 2;
    y0 = y0 - 2 < 0 ? 0 : y0 - 2;
    x1 = x1 + 3 > w ? w : x1 + 3;
    y1 = y1 + 3 > h ? h : y1 + 3;
    return true;
}

void CopyOut(void* dest, u16 w, u16 h)
{
    // Copies the top-left w x h pixels to memory without clearing them. The next pass reads this
    // memory as a texture, so drawing must have finished and the texture cache must be dropped, or
    // it could sample old texels.
    GXSetTexCopySrc(0, 0, w, h);
    GXSetTexCopyDst(w, h, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(dest, GX_FALSE);
    GXDrawDone();
    GXPixModeSync();
    GXInvalidateTexAll();
}

// Tap offsets of the five-tap blur, in texels of a w x h texture.
void set_sample_offsets(f32 w, f32 h)
{
    const f32 o = tuning.hdr_offset;
    // Four offsets, each a quarter turn from another, that sum to zero, so the blur does not shift
    // the picture. The fifth tap is the plain coordinate. An offset of 1 on a 64-wide target moves
    // the first tap by 3/64 in u.
    const f32 taps[4][2] = {{3 * o, o}, {-3 * o, -o}, {o, -3 * o}, {-o, 3 * o}};
    const u32 ids[4] = {GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX2, GX_TEXMTX3};
    for (u32 k = 0; k < 4; k++)
    {
        Mtx m;
        C_MTXIdentity(m);
        m[0][3] = taps[k][0] / w;
        m[1][3] = taps[k][1] / h;
        GXLoadTexMtxImm(m, ids[k], GX_MTX2x4);
    }
}

void ColourStage(u32 i, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d,
                 GXTevScale scale = GX_CS_SCALE_1, GXTevOp op = GX_TEV_ADD)
{
    // The stage computes d plus or minus ((1 - c) x a + c x b), times the scale, and leaves it in
    // PREV for the next stage. The result is clamped to 0..255, and the threshold step relies on
    // this to turn negative differences into black.
    GXSetTevColorIn(GXTevStageID(i), a, b, c, d);
    GXSetTevColorOp(GXTevStageID(i), op, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}

void AlphaStage(u32 i, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d,
                GXTevScale scale = GX_CS_SCALE_1)
{
    GXSetTevAlphaIn(GXTevStageID(i), a, b, c, d);
    GXSetTevAlphaOp(GXTevStageID(i), GX_TEV_ADD, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}

void SetCommonState()
{
    // Puts drawing in pixel units over the whole frame, with nothing rejected by alpha. Blending
    // one/zero makes each pass replace what is there, and alpha must be written because the levels
    // carry the glow mask in it.
    iGXSetScreenSpaceQuads(static_cast<f32>(FB_XRES), static_cast<f32>(FB_YRES));
    AlphaCompare(GX_ALWAYS, 0);
    GXSetViewport(0.0f, 0.0f, static_cast<f32>(FB_XRES), static_cast<f32>(FB_YRES), 0.0f, 1.0f);
    GXSetScissor(0, 0, FB_XRES, FB_YRES);
    GXSetAlphaUpdate(GX_TRUE);
    GXPokeAlphaRead(GX_READ_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetNumIndStages(0);
}

// The blur, threshold, tint and mask programme of the downsample passes.
void SetDownsampleProgramme()
{
    // Stages 0 to 4 add up the five taps, each times register C0, which is set for each pass.
    // Stages 5 to 7 are the threshold, tint and mask, and run only when the pass switches on all
    // eight stages.
    GXSetNumTexGens(5);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    const u32 mtx[4] = {GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX2, GX_TEXMTX3};
    for (u32 k = 0; k < 4; k++)
    {
        GXSetTexCoordGen(GXTexCoordID(k + 1), GX_TG_MTX2x4, GX_TG_TEX0, mtx[k]);
    }
    for (u32 k = 0; k < 5; k++)
    {
        GXSetTevDirect(GXTevStageID(k));
        GXSetTevOrder(GXTevStageID(k), GXTexCoordID(k), GX_TEXMAP0, GX_COLOR_NULL);
        ColourStage(k, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, k == 0 ? GX_CC_ZERO : GX_CC_CPREV);
        AlphaStage(k, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, k == 0 ? GX_CA_ZERO : GX_CA_APREV);
    }
    // These stages work only on the previous result and registers, so they read no texture.
    for (u32 k = 5; k < 8; k++)
    {
        GXSetTevDirect(GXTevStageID(k));
        GXSetTevOrder(GXTevStageID(k), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    }
    // (prev - threshold) x 2, alpha x 2.
    ColourStage(5, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_CS_SCALE_2, GX_TEV_SUB);
    AlphaStage(5, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CS_SCALE_2);
    // Tint.
    ColourStage(6, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C2, GX_CC_ZERO);
    AlphaStage(6, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    // Mask: colour x alpha x 2.
    ColourStage(7, GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO, GX_CS_SCALE_2);
    AlphaStage(7, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CS_SCALE_2);

    const s32 clamp = tuning.clamp_glow;
    const u8 c = static_cast<u8>(Clamp255(clamp));
    GXSetTevColor(GX_TEVREG1, GXColor{c, c, c, 255});
    // Makes up for the range lost to the threshold, so that a level of 128 stays near 128. With
    // clamp 32: k = 171, stage 5 gives (128 - 32) x 2 = 192, and 192 x 171 / 255 is about 129.
    // clamp_glow must stay below 128, since the difference is a divisor.
    const f32 k = std::trunc(16384.0f / static_cast<f32>(128 - clamp) + 0.5f);
    GXSetTevColor(GX_TEVREG2, GXColor{TintByte(k * tuning.colorize_red), TintByte(k * tuning.colorize_green),
                                      TintByte(k * tuning.colorize_blue), TintByte(k * tuning.colorize_alpha)});
}

// One texture stage with the plain coordinate.
void SetSingleStage(GXTexMapID map)
{
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, map, GX_COLOR_NULL);
}

bool AllocateLevels(s32 count)
{
    // The pool is emptied in each render, so the pointers of the last one are void; they are
    // cleared first so that a level that no longer fits cannot keep a stale one.
    iXFBreset();
    for (s32 i = 0; i < kLevels; i++)
    {
        texData[i] = nullptr;
    }
    for (s32 i = 0; i < kLevels; i++)
    {
        // Four bytes a texel, so a 128 x 128 level takes 65536. All levels are tried, even those
        // beyond count, but only a missing one below count fails the call.
        void* block = iXFBalloc(u32(sizes[i].w) * sizes[i].h * 4);
        if (block == IXFB_FULL)
        {
            // The levels this frame needs must all be there; the sentinel
            // is never memory.
            if (i < count)
            {
                return false;
            }
            continue;
        }
        texData[i] = static_cast<u8*>(block);
    }
    return true;
}
} // namespace

xFXHighDynamicRangeTuning& xFXHighDynamicRangeGetTuning()
{
    return tuning;
}

void xFXHighDynamicRangeInit()
{
    enabled = true;
    // The defaults must be taken over before the reset, which jumps both interpolators to them.
    background_glow_normal = tuning.background_glow_default;
    background_darken_normal = tuning.background_darken_default;
    xFXHighDynamicRangeReset();
    RegisterTweaks();
}

void xFXHighDynamicRangeReset()
{
    enabled = true;
    background_glow.reset(background_glow_normal);
    background_darken.reset(background_darken_normal);
}

void xFXHighDynamicRangeSceneEnter()
{
}

void xFXHighDynamicRangeSceneExit()
{
}

void xFXHighDynamicRangeRestoreSettings()
{
}

void xFXHighDynamicRangeTunePalette(RwRaster*, f32, bool)
{
}

void xFXHighDynamicRangeSetGlowClamp(s32, bool)
{
}

void xFXHighDynamicRangeResetGlowClamp()
{
}

void xFXHighDynamicRangeUpdate(f32 dt)
{
    background_glow.update(dt);
    background_darken.update(dt);
    // Comes after the fades have moved, so while the switch is on it overrides them and any
    // default set by a caller.
    if (tuning.force_background_to_default)
    {
        background_glow_normal = tuning.background_glow_default;
        background_darken_normal = tuning.background_darken_default;
        background_glow.reset(background_glow_normal);
        background_darken.reset(background_darken_normal);
    }
}

void xFXHighDynamicRangeSetBackground(s32 glow, s32 darken, f32 seconds)
{
    // A negative value asks for the current default; a value above 255 is held at 255. Both fades
    // take the same time, and 0 seconds applies them at once.
    glow = glow < 0 ? background_glow_normal : (glow > 255 ? 255 : glow);
    darken = darken < 0 ? background_darken_normal : (darken > 255 ? 255 : darken);
    background_glow.go(glow, seconds);
    background_darken.go(darken, seconds);
}

void xFXHighDynamicRangeSetBackgroundDefault(s32 glow, s32 darken, bool reset)
{
    // Here a negative value becomes 0 and does not stand for the old default. Without reset the
    // values in use run on, and the new defaults are felt at the next reset or negative background
    // request.
    background_glow_normal = Clamp255(glow);
    background_darken_normal = Clamp255(darken);
    if (reset)
    {
        background_glow.reset(background_glow_normal);
        background_darken.reset(background_darken_normal);
    }
}

s32 xFXHighDynamicRangeGetBackgroundGlow()
{
    return background_glow.value;
}

void xFXHighDynamicRangeGetConfiguration(xFXHighDynamicRangeConfiguration& cfg)
{
    cfg.glow = background_glow.value;
    cfg.darken = background_darken.value;
    cfg.downsamples = tuning.downsamples;
    cfg.overbrighten = tuning.overbrighten;
    cfg.overbrighten_decay = tuning.overbrighten_decay;
    cfg.blur_faster = tuning.blur_faster;
}

void xFXHighDynamicRangeSetConfiguration(const xFXHighDynamicRangeConfiguration& cfg)
{
    // Only the shown values are written, not the fade state, so they hold only while no fade is
    // running; the glow lasts until the next xFXHighDynamicRangeStartRender sets it to 0.
    background_glow.value = cfg.glow;
    background_darken.value = cfg.darken;
    tuning.downsamples = cfg.downsamples;
    tuning.overbrighten = cfg.overbrighten;
    tuning.overbrighten_decay = cfg.overbrighten_decay;
    tuning.blur_faster = cfg.blur_faster;
}

void xFXHighDynamicRangeSetColorize(f32 r, f32 g, f32 b, f32 a)
{
    // Takes effect at the next render, when the tint register is loaded. Each factor scales k and
    // saturates at 255, so a factor of 2 need not double the tint.
    tuning.colorize_red = r;
    tuning.colorize_green = g;
    tuning.colorize_blue = b;
    tuning.colorize_alpha = a;
}

void xFXHighDynamicRangeBrighten(bool bright, bool force)
{
    // The mask is set only on a change of mode. force is for callers who know that the mask no
    // longer matches the remembered mode.
    if (bright == HDR_brightening && !force)
    {
        return;
    }
    HDR_brightening = bright;
    // Bright geometry writes colour and alpha together and so marks itself as glowing; other
    // geometry leaves the alpha beneath it unchanged.
    iDrawSetFBMSK(bright ? 0 : kAlphaMask, 0xFFFFFFFF, false);
}

bool xFXHighDynamicRangeIsBright()
{
    return HDR_brightening;
}

u32 xFXHighDynamicRangeBrightenPtank(RpAtomic*, bool bright, s32)
{
    if (!tuning.render)
    {
        return 0;
    }
    s32 ref = 0;
    // The alpha reference is read before the test is changed and handed back to the caller, who
    // must pass it to xFXHighDynamicRangeRestorePtank after drawing.
    RwRenderStateGetWrapper(rwRENDERSTATEALPHATESTFUNCTIONREF, &ref);
    const u8 glow = static_cast<u8>(Clamp255(background_glow.value));
    if (bright)
    {
        iDrawSetFBMSK(0, 0xFFFFFFFF, false);
        // Particles fainter than the background glow are dropped, so they cannot lower the alpha
        // already in the frame. The early depth test is possible only when that limit is 0.
        AlphaCompare(GX_GEQUAL, glow);
        ZCompLoc(glow == 0);
    }
    else
    {
        iDrawSetFBMSK(kAlphaMask, 0xFFFFFFFF, false);
        // A reference of 0 lets every pixel through, so depth can be tested early.
        AlphaCompare(GX_GEQUAL, 0);
        ZCompLoc(true);
    }
    return static_cast<u32>(ref) & 0xFF;
}

void xFXHighDynamicRangeRestorePtank(RpAtomic*, u32 previous_reference)
{
    if (!tuning.render)
    {
        return;
    }
    // The counterpart of xFXHighDynamicRangeBrightenPtank: colour and alpha are both written
    // again, the caller's reference returns, and depth is tested early only if that reference is
    // 0.
    iDrawSetFBMSK(0, 0xFFFFFFFF, false);
    AlphaCompare(GX_GEQUAL, static_cast<u8>(previous_reference));
    ZCompLoc(previous_reference == 0);
}

void xFXHighDynamicRangeStartRender()
{
    if (!tuning.render || !enabled)
    {
        return;
    }
    // 1. Alpha written, colour kept.
    HDR_brightening = false;
    // The caller's mask has to be read before the fill replaces it.
    const u32 savedMask = iDrawGetFBMSK();
    iDrawSetFBMSK(kColourMask, 0xFFFFFFFF, false);

    // 2. A plain fill; the states it changes are put back after the quad.
    AlphaCompare(GX_ALWAYS, 0);
    ZCompLoc(false);
    s32 src = 0, dest = 0, zwrite = 0, ztest = 0, fog = 0, valpha = 0, shade = 0;
    // All states that the fill changes are read before the first of them is set, the texture
    // included.
    xRenderStateBlendModesGet(&src, &dest);
    RwRenderStateGetWrapper(rwRENDERSTATEZWRITEENABLE, &zwrite);
    RwRenderStateGetWrapper(rwRENDERSTATEZTESTENABLE, &ztest);
    RwRenderStateGetWrapper(rwRENDERSTATEFOGENABLE, &fog);
    RwRenderStateGetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, &valpha);
    RwRenderStateGetWrapper(rwRENDERSTATESHADEMODE, &shade);
    void* texture = nullptr;
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &texture);
    RwRenderStateSetWrapper(rwRENDERSTATEFOGENABLE, 0);
    xRenderStateBlendAndZModesSet(rwBLENDONE, rwBLENDZERO, 0, 0);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, 0);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);

    // 3. The glow value starts the frame at 0; the fill alpha is at least 1.
    background_glow.value = 0;
    const u8 fillAlpha = static_cast<u8>(background_glow.value > 1 ? Clamp255(background_glow.value) : 1);

    // 4. The whole frame's alpha becomes the fill alpha.
    RwCamera* cam = RwCameraGetCurrentCamera();
    // Immediate-mode drawing needs a camera being updated; without one the fill is left out, but
    // the states are still put back.
    if (cam)
    {
        const f32 z = RwIm2DGetNearScreenZ();
        const f32 w = static_cast<f32>(FB_XRES);
        const f32 h = static_cast<f32>(FB_YRES);
        RwIm2DVertex v[4];
        const f32 corners[4][2] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
        for (s32 i = 0; i < 4; i++)
        {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].z = z;
            v[i].r = v[i].g = v[i].b = 0;
            v[i].a = fillAlpha;
            v[i].u = v[i].v = 0.0f;
        }
        RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    }

    // 5. Back to the caller's mask, with alpha kept until bright geometry
    // asks for it (a mask that wrote alpha would make everything glow).
    iDrawSetFBMSK(savedMask, 0xFFFFFFFF, false);
    // Force is needed: the remembered mode was set to false at the start, so a plain call would
    // return early and leave the caller's mask in place.
    xFXHighDynamicRangeBrighten(false, true);
    xRenderStateBlendAndZModesSet(src, dest, zwrite, ztest);
    RwRenderStateSetWrapper(rwRENDERSTATEFOGENABLE, fog);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, valpha);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, shade);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
    // These settings stay in force for what is drawn next and override the ones just restored: fog
    // is off here even if it was on before. With the glow value at 0, the alpha test lets every
    // pixel through.
    xRenderStateZModesSet(0, 1);
    RwRenderStateSetWrapper(rwRENDERSTATEFOGENABLE, 0);
    AlphaCompare(GX_GEQUAL, static_cast<u8>(Clamp255(background_glow.value)));
    ZCompLoc(false);
}

void xFXHighDynamicRangeRender(RwCamera*)
{
    if (!tuning.render || !enabled)
    {
        return;
    }
    // Set before anything can fail, so a render that gives up early reports no result.
    last_result_level = -1;
    const u16 W0 = static_cast<u16>(FB_XRES / 2);
    const u16 H0 = static_cast<u16>(FB_YRES / 2);
    // At least two levels: the composite reads a blurred level.
    const s32 downsamples = tuning.downsamples < 2 ? 2 : (tuning.downsamples > 5 ? 5 : tuning.downsamples);

    // 1-2. Scratch memory: the level buffers in the spare frame buffer and a
    // block to save the top-left quarter, which the passes draw over. A
    // frame without either goes without glow.
    GXDrawDone();
    // Must come before the allocation, which sizes level 0 from this entry.
    sizes[0] = LevelSize{W0, H0};
    if (!AllocateLevels(downsamples))
    {
        return;
    }
    const u32 saveSize = u32(W0) * H0 * 4;
    void* saveBlock = iMemPushTemp(saveSize + 31);
    if (!saveBlock)
    {
        return;
    }
    // Texture copies need 32-byte alignment, and the 31 spare bytes leave room to round up: an
    // address ending in 0x05 moves to 0x20. The block is released through saveBlock, not through
    // this pointer.
    u8* save = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(saveBlock) + 31) & ~std::uintptr_t(31));

    // 3. The frame at half size into level 0.
    GXSetTexCopySrc(0, 0, static_cast<u16>(FB_XRES), static_cast<u16>(FB_YRES));
    // The last argument averages each 2 x 2 block, which halves the frame as it is copied.
    GXSetTexCopyDst(W0, H0, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(texData[0], GX_FALSE);

    // 4. Save the top-left quarter.
    static const u8 noPattern[12][2] = {};
    static const u8 noFilter[7] = {};
    // The copy filter is off for the save, so that the quarter can be put back without softening;
    // the display mode's own filter is set again afterwards if a mode is known.
    GXSetCopyFilter(GX_FALSE, noPattern, GX_FALSE, noFilter);
    CopyOut(save, W0, H0);
    if (const _GXRenderModeObj* mode = RwGameCubeCurrentRenderMode)
    {
        GXSetCopyFilter(mode->aa ? GX_TRUE : GX_FALSE, mode->sample_pattern, GX_TRUE, mode->vfilter);
    }

    // 5-6.
    SetCommonState();
    SetDownsampleProgramme();

    // 7. The downsample chain.
    f32 b = tuning.overbrighten;
    GXTexObj obj;
    // Pass i draws level i - 1 into the frame's top-left corner at the size of level i and copies
    // it out from there. With 3 downsamples that is 0 into 1, then 1 into 2.
    for (s32 i = 1; i < downsamples; i++)
    {
        const LevelSize src = sizes[i - 1];
        const LevelSize dst = sizes[i];
        // Threshold, tint and mask belong to the first pass alone; repeated in the later ones they
        // would eat away the glow already picked out.
        GXSetNumTevStages(i == 1 ? 8 : 5);
        const f32 f = 0.8f * b + 0.2f;
        // The weight of each of the five taps. With b = 1 it is 51, and 5 x 51 = 255 keeps the
        // brightness; with b = 0 it is 10, about a fifth of it. Higher values brighten until the
        // byte is full.
        const u8 tap = static_cast<u8>(Clamp255(static_cast<s32>(std::trunc(255.0f * 0.2f * f + 0.5f))));
        GXSetTevColor(GX_TEVREG0, GXColor{tap, tap, tap, tap});
        // Each pass uses less gain than the one before: 1 with a decay of 0.5 and a diminish of
        // 0.1 becomes 0.4. The floor keeps the next tap weight from falling below the b = 0 case.
        b = b * tuning.overbrighten_decay - tuning.overbrighten_diminish;
        b = b < 0.0f ? 0.0f : b;
        InitTexture(obj, texData[i - 1], src.w, src.h);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        set_sample_offsets(dst.w, dst.h);
        DrawQuad(dst.w, dst.h);
        CopyOut(texData[i], dst.w, dst.h);
    }

    // 8. Recombine: each coarser level blended into the next finer one.
    s32 result = downsamples - 1;
    if (tuning.recombine > 0.0f)
    {
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(2);
        // Runs from the coarsest level down to level 2, so each blend carries the coarser ones
        // with it. With 4 downsamples, 3 goes into 2 and then 2 into 1. With 2 the loop does not
        // run, and level 1 is used as it is.
        for (s32 j = downsamples - 1; j >= hdr_use_raster + 1; j--)
        {
            xASSERTMSG(j - 1 > 0, "i-1 > 0");
            // The finer level's share; the coarser gets the rest. With recombine 0.5 and 4
            // downsamples it is 127 at j = 3 and 63 at j = 2, so the blur counts for more in the
            // finer levels.
            const u8 w = static_cast<u8>(
                Clamp255(static_cast<s32>(255.0f * tuning.recombine / static_cast<f32>(downsamples - j))));
            GXSetTevColor(GX_TEVREG0, GXColor{w, w, w, w});
            GXTexObj coarse, fine;
            InitTexture(coarse, texData[j], sizes[j].w, sizes[j].h);
            InitTexture(fine, texData[j - 1], sizes[j - 1].w, sizes[j - 1].h);
            GXLoadTexObj(&coarse, GX_TEXMAP0);
            GXLoadTexObj(&fine, GX_TEXMAP1);
            GXSetTevDirect(GX_TEVSTAGE0);
            GXSetTevDirect(GX_TEVSTAGE1);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
            GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
            // Stage 0 gives coarse x (1 - w) and stage 1 adds fine x w, so the sum cannot exceed
            // the brighter of the two by more than rounding.
            ColourStage(0, GX_CC_TEXC, GX_CC_ZERO, GX_CC_C0, GX_CC_ZERO);
            AlphaStage(0, GX_CA_TEXA, GX_CA_ZERO, GX_CA_A0, GX_CA_ZERO);
            ColourStage(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_CPREV);
            AlphaStage(1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_APREV);
            DrawQuad(sizes[j - 1].w, sizes[j - 1].h);
            // The finer level is overwritten only now, after the draw that read it has finished.
            CopyOut(texData[j - 1], sizes[j - 1].w, sizes[j - 1].h);
        }
        result = hdr_use_raster;
    }

    // 9. The saved quarter back in place.
    GXSetNumTevStages(1);
    SetSingleStage(GX_TEXMAP0);
    // Texel for pixel: the quarter comes back exactly as it was.
    InitTexture(obj, save, W0, H0, GX_NEAR);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    // Only colour is taken from the save; alpha is written as full through this constant.
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    ColourStage(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    AlphaStage(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    DrawQuad(W0, H0);

    // 10. The composite: frame = 2 x glow + frame x min(1, 2 (255 - darken) / 255).
    if (!tuning.skip_screen_render)
    {
        // Darken values up to 127 do not dim the picture, because the doubling below saturates: 80
        // gives keep 175, and 350 is held at 255. Darken 155 gives keep 100, so the frame is
        // scaled by 200 / 255, about 0.78.
        const u8 keep = static_cast<u8>(255 - Clamp255(background_darken.value));
        GXSetTevColor(GX_TEVREG0, GXColor{keep, keep, keep, keep});
        InitTexture(obj, texData[result], sizes[result].w, sizes[result].h);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        ColourStage(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_2);
        AlphaStage(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, GX_CS_SCALE_2);
        // The glow is added at full strength, while the alpha from the stage above scales the
        // picture already in the frame.
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_SRCALPHA, GX_LO_CLEAR);
        const f32 W = static_cast<f32>(FB_XRES);
        const f32 H = static_cast<f32>(FB_YRES);
        if (2 * s32(keep) >= 255)
        {
            // The picture is kept whole: only where the glow is not black
            // does the composite change a pixel, so only that part of the
            // frame is drawn (the pipeline here is the host's processor).
            s32 tx0, ty0, tx1, ty1;
            const LevelSize rs = sizes[result];
            if (GlowBounds(texData[result], rs.w, rs.h, tx0, ty0, tx1, ty1))
            {
                // Converts texels of the result level to frame pixels: 640 pixels over a 128-wide
                // level is 5, so texels 8 to 23 cover pixels 40 to 115.
                const f32 kx = W / static_cast<f32>(rs.w);
                const f32 ky = H / static_cast<f32>(rs.h);
                DrawRect(static_cast<f32>(tx0) * kx, static_cast<f32>(ty0) * ky, static_cast<f32>(tx1) * kx,
                         static_cast<f32>(ty1) * ky, W, H);
            }
        }
        else
        {
            // When the picture is dimmed, pixels without glow change too, so the whole frame has
            // to be drawn.
            DrawQuad(W, H);
        }
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    }
    // Set once all passes are done, also when the composite itself was skipped by the tuning
    // switch.
    last_result_level = result;

    // 11.
    iMemPopTemp(saveBlock);
    GXSetDither(GX_TRUE);
}

s32 xFXHighDynamicRangeLastResultLevel()
{
    // The level the last render would composite from, or -1 if none has finished; a render turned
    // off by the switches leaves the earlier answer standing.
    return last_result_level;
}
