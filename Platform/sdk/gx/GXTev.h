#ifndef GXTEV_H
#define GXTEV_H

// The texture environment (TEV) interpreter of the software graphics
// pipeline. The stage records of the GX state are compiled once per draw
// into a GXTevProgram; the rasteriser runs it for every pixel with that
// pixel's texture samples and rasterised colours. Every stage is evaluated
// in its full form, out = (d +/- lerp(a, b, c) + bias) * scale with the
// clamp and output register of the stage, so the presets of GXSetTevOp are
// just particular inputs. (Project names.)

#include "GXState.h"
#include "GXTexture.h"

struct GXTevCompiledStage
{
    u8 colorIn[4];
    u8 alphaIn[4];
    // Where each input is read in the per-pixel register file (see
    // GXTevRun): first component and the step between components (0 for
    // an alpha replicated over r, g and b).
    u8 colorOff[4], colorStep[4];
    u8 alphaOff[4];
    u8 colorSub, alphaSub;
    s16 colorBias, alphaBias;
    u8 colorScale, alphaScale;
    u8 colorClamp, alphaClamp;
    u8 colorOut, alphaOut;
    s8 sampler;   // index into the draw's samplers, -1 when the stage has no texture
    u8 texCoord;  // texture coordinate the stage samples with
    s8 ras;       // rasterised colour channel 0 or 1, 2 + stage for the bump alpha, -1 for zero
    s16 konst[4]; // what KONST reads for this stage, r g b a

    // What the span runs need of the stage, worked out from its operands
    // when the programme is compiled. Per component r, g, b, a: the
    // register-file entries of a, b, c and d, and its form (GXTevForm).
    // Per operation (0 colour, 1 alpha): the sign (0 add, -1 subtract),
    // the scale as a shift left and a shift right, and the clamp's range.
    u8 entry[4][4];
    u8 form[4];
    u8 reads; // GXTevReads
    s16 neg[2];
    u8 shl[2], shr[2];
    s16 lo[2], hi[2];

    // The same for lanes that hold each pixel's four components side by
    // side (r g b a). Per input a, b, c, d: the group of four entries
    // (entry / 4) its colour is read from, whether that colour is the
    // group's alpha replicated, and the group its alpha is read from.
    // quadForm is the form over both operations (GXTevForm: an input
    // clamped where either operation clamps it, a dropped and the
    // operation plain only where both are); the operations' values per
    // component follow.
    u8 quadIn[4][3];
    u8 quadForm;
    s16 quadNeg[4], quadBias[4], quadLo[4], quadHi[4], quadShl[4], quadShr[4];
};

// A component's form: bits 0, 1 and 2 where a, b or c may lie outside
// 0 .. 255 (a colour register, which holds signed values; a is then
// clamped), GX_TEV_FORM_A_ZERO where a reads zero (the lerp is b c) and
// GX_TEV_FORM_PLAIN where the operation adds with no bias at scale 1.
enum GXTevForm
{
    GX_TEV_FORM_A_ZERO = 8,
    GX_TEV_FORM_PLAIN = 16,
    GX_TEV_FORMS = 32
};

// The parts of a stage's register file its inputs read.
enum GXTevReads
{
    GX_TEV_READS_TEX = 1,
    GX_TEV_READS_RAS = 2,
    GX_TEV_READS_KONST = 4
};

// A one-stage program that is exactly one of the presets runs a direct
// form of it; the result is the same as the full evaluation.
enum GXTevFastPath
{
    GX_TEV_FAST_NONE = 0,
    GX_TEV_FAST_REPLACE,
    GX_TEV_FAST_MODULATE,
    GX_TEV_FAST_DECAL,
    GX_TEV_FAST_BLEND,
    GX_TEV_FAST_PASSCLR
};

struct GXTevProgram
{
    u32 numStages;
    GXTevCompiledStage stage[GX_MAX_TEVSTAGE];
    s16 initReg[4][4];
    u8 fast;         // GXTevFastPath
    bool usesRas[2]; // whether any stage reads the channel's colour
    u16 quadGroups;  // the groups of four entries some stage reads, and PREV (bit entry / 4)
};

// Builds the program from the current state. samplerOfMap gives, per
// texture map, the draw's sampler index or -1.
void GXTevCompile(GXTevProgram& prog, const s8 samplerOfMap[GX_MAX_TEXMAP]);

// Whether a stage's colour is exactly its texture's colour and its alpha
// the texture's alpha (alpha -1) or one constant (alpha that value): each
// component's lerp inputs zero, nothing added, subtracted or scaled, and
// the result left as it is by the clamp, which every texel channel
// (0 .. 255) passes; the result goes to PREV.
bool GXTevPassesTexture(const GXTevCompiledStage& st, s16& alpha);

namespace gxtev
{
inline s32 Div255(s32 x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

inline s32 Clamp8(s32 v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline s32 ClampS10(s32 v)
{
    return v < -1024 ? -1024 : (v > 1023 ? 1023 : v);
}

inline s32 Finish(s32 d, s32 lerp, u8 sub, s16 bias, u8 scale, u8 clamp)
{
    s32 v = sub ? d - lerp : d + lerp;
    v += bias;
    switch (scale)
    {
    case GX_CS_SCALE_2:
        v *= 2;
        break;
    case GX_CS_SCALE_4:
        v *= 4;
        break;
    case GX_CS_DIVIDE_2:
        v >>= 1;
        break;
    default:
        break;
    }
    return clamp ? Clamp8(v) : ClampS10(v);
}
} // namespace gxtev

// Runs the program for one pixel. tex[i] is the sample of stage i (ignored
// for stages without a texture), ras[0..1] the rasterised channel colours
// and ras[2 + i] the bump alpha of stage i (as alpha) for stages that use it.
// The result is the PREV register clamped to 0 .. 255.
void GXTevRunFull(const GXTevProgram& prog, const GXTexel* tex, const GXTexel* ras, GXTexel& out);

inline void GXTevRun(const GXTevProgram& prog, const GXTexel* tex, const GXTexel* ras, GXTexel& out)
{
    using namespace gxtev;
    if (prog.fast != GX_TEV_FAST_NONE)
    {
        const GXTevCompiledStage& st = prog.stage[0];
        const GXTexel t = st.sampler >= 0 ? tex[0] : GXTexel{255, 255, 255, 255};
        const GXTexel r = st.ras >= 0 ? ras[st.ras] : GXTexel{0, 0, 0, 0};
        switch (prog.fast)
        {
        case GX_TEV_FAST_REPLACE:
            out = t;
            return;
        case GX_TEV_FAST_PASSCLR:
            out = r;
            return;
        case GX_TEV_FAST_MODULATE:
            out.r = Div255(t.r * r.r);
            out.g = Div255(t.g * r.g);
            out.b = Div255(t.b * r.b);
            out.a = Div255(t.a * r.a);
            return;
        case GX_TEV_FAST_DECAL:
            out.r = Div255(r.r * (255 - t.a) + t.r * t.a);
            out.g = Div255(r.g * (255 - t.a) + t.g * t.a);
            out.b = Div255(r.b * (255 - t.a) + t.b * t.a);
            out.a = r.a;
            return;
        default: // blend
            out.r = Div255(r.r * (255 - t.r) + 255 * t.r);
            out.g = Div255(r.g * (255 - t.g) + 255 * t.g);
            out.b = Div255(r.b * (255 - t.b) + 255 * t.b);
            out.a = Div255(t.a * r.a);
            return;
        }
    }
    GXTevRunFull(prog, tex, ras, out);
}

// Runs the program for a run of n pixels (at most GX_TEV_SPAN), stage by
// stage over the whole run, with the same results as GXTevRunFull pixel by
// pixel. tex[i] holds the n samples of stage i (unread for stages without
// a texture), ras[0..1] the n colours of the rasterised channels (null:
// zero). Programmes with bump alpha take GXTevRunFull.
constexpr u32 GX_TEV_SPAN = 32;
void GXTevRunSpan(const GXTevProgram& prog, u32 n, const GXTexel* const* tex, const GXTexel* const* ras, GXTexel* out);

// GXTevRunSpan with the samples already in the 16-bit form the AVX-512
// combiner works in (GXTextureQuadSampler gives them): groups of eight
// samples of four values (r g b a, 0 .. 255), sample j of a run at
// tex[i] + GXTevQuadAt(j). Every stage that reads a texture has one; each
// tex[i] holds GX_TEV_SPAN samples (those past n are read, not used).
inline u32 GXTevQuadAt(u32 j)
{
    return 32 * (j >> 3) + 8 * (j & 3) + 4 * ((j >> 2) & 1);
}
void GXTevRunSpanQuad(const GXTevProgram& prog, u32 n, const s16* const* tex, const GXTexel* const* ras, GXTexel* out);

// The full evaluation, out of line.
inline void GXTevRunFullBody(const GXTevProgram& prog, const GXTexel* tex, const GXTexel* ras, GXTexel& out)
{
    using namespace gxtev;
    static const GXTexel kZero = {0, 0, 0, 0};
    static const GXTexel kWhite = {255, 255, 255, 255};
    // The register file: PREV, REG0..2 (r g b a each), then the stage's
    // texture and rasterised colours, then the constants one, half, zero
    // and konst.
    s32 f[40];
    for (int r = 0; r < 4; r++)
    {
        for (int c = 0; c < 4; c++)
        {
            f[r * 4 + c] = prog.initReg[r][c];
        }
    }
    for (int c = 0; c < 4; c++)
    {
        f[24 + c] = 255;
        f[28 + c] = 128;
        f[32 + c] = 0;
    }
    for (u32 i = 0; i < prog.numStages; i++)
    {
        const GXTevCompiledStage& st = prog.stage[i];
        const GXTexel& t = st.sampler >= 0 ? tex[i] : kWhite;
        const GXTexel& rc = st.ras >= 0 ? ras[st.ras] : kZero;
        f[16] = t.r;
        f[17] = t.g;
        f[18] = t.b;
        f[19] = t.a;
        f[20] = rc.r;
        f[21] = rc.g;
        f[22] = rc.b;
        f[23] = rc.a;
        f[36] = st.konst[0];
        f[37] = st.konst[1];
        f[38] = st.konst[2];
        f[39] = st.konst[3];
        s32 res[4];
        for (int c = 0; c < 3; c++)
        {
            // a, b and c are 8-bit inputs; d keeps its signed range.
            const s32 a = Clamp8(f[st.colorOff[0] + c * st.colorStep[0]]);
            const s32 b = Clamp8(f[st.colorOff[1] + c * st.colorStep[1]]);
            const s32 cc = Clamp8(f[st.colorOff[2] + c * st.colorStep[2]]);
            const s32 d = f[st.colorOff[3] + c * st.colorStep[3]];
            res[c] =
                Finish(d, Div255(a * (255 - cc) + b * cc), st.colorSub, st.colorBias, st.colorScale, st.colorClamp);
        }
        {
            const s32 a = Clamp8(f[st.alphaOff[0]]);
            const s32 b = Clamp8(f[st.alphaOff[1]]);
            const s32 cc = Clamp8(f[st.alphaOff[2]]);
            const s32 d = f[st.alphaOff[3]];
            res[3] =
                Finish(d, Div255(a * (255 - cc) + b * cc), st.alphaSub, st.alphaBias, st.alphaScale, st.alphaClamp);
        }
        f[st.colorOut * 4 + 0] = res[0];
        f[st.colorOut * 4 + 1] = res[1];
        f[st.colorOut * 4 + 2] = res[2];
        f[st.alphaOut * 4 + 3] = res[3];
    }
    out.r = Clamp8(f[0]);
    out.g = Clamp8(f[1]);
    out.b = Clamp8(f[2]);
    out.a = Clamp8(f[3]);
}

#endif
