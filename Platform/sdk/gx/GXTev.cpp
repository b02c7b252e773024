#include "GXTev.h"

#include "GX.h"
#include "GXSpanLanes.h"
#include "GXState.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "GXIntrinsics.h"

void GXSetNumTevStages(u8 n)
{
    if (n < 1)
    {
        n = 1;
    }
    if (n > GX_MAX_TEVSTAGE)
    {
        n = GX_MAX_TEVSTAGE;
    }
    gGXState.numTevStages = n;
    gGXState.dirty = true;
}

namespace
{
// The full-form inputs of a preset. The first stage works on the
// rasterised colour; later stages on the previous stage's result. Order,
// texture and channel of the stage are kept.
void PresetStage(u32 stage, GXTevMode mode, GXTevStageState& st)
{
    const u8 pc = (stage == GX_TEVSTAGE0) ? GX_CC_RASC : GX_CC_CPREV;
    const u8 pa = (stage == GX_TEVSTAGE0) ? GX_CA_RASA : GX_CA_APREV;
    u8 c[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO};
    u8 a[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO};
    switch (mode)
    {
    case GX_MODULATE:
        c[1] = GX_CC_TEXC;
        c[2] = pc;
        a[1] = GX_CA_TEXA;
        a[2] = pa;
        break;
    case GX_DECAL:
        c[0] = pc;
        c[1] = GX_CC_TEXC;
        c[2] = GX_CC_TEXA;
        a[3] = pa;
        break;
    case GX_BLEND:
        c[0] = pc;
        c[1] = GX_CC_ONE;
        c[2] = GX_CC_TEXC;
        a[1] = GX_CA_TEXA;
        a[2] = pa;
        break;
    case GX_REPLACE:
        c[3] = GX_CC_TEXC;
        a[3] = GX_CA_TEXA;
        break;
    case GX_PASSCLR:
    default:
        c[3] = pc;
        a[3] = pa;
        break;
    }
    for (int k = 0; k < 4; k++)
    {
        st.colorIn[k] = c[k];
        st.alphaIn[k] = a[k];
    }
    st.colorOp = st.alphaOp = GX_TEV_ADD;
    st.colorBias = st.alphaBias = GX_TB_ZERO;
    st.colorScale = st.alphaScale = GX_CS_SCALE_1;
    st.colorClamp = st.alphaClamp = GX_TRUE;
    st.colorOut = st.alphaOut = GX_TEVPREV;
}
} // namespace

void GXSetTevOp(GXTevStageID stage, GXTevMode mode)
{
    if (stage >= GX_MAX_TEVSTAGE)
    {
        return;
    }
    PresetStage(stage, mode, gGXState.tev[stage]);
    gGXState.tevPreset[stage] = (mode <= GX_PASSCLR) ? u8(mode) : u8(GX_PASSCLR);
    gGXState.dirty = true;
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color)
{
    if (stage >= GX_MAX_TEVSTAGE)
    {
        return;
    }
    GXTevStageState& st = gGXState.tev[stage];
    st.texCoord = u8(coord);
    st.texMap = u8(map & 0xFF);
    st.texDisabled = (u32(map) & GX_TEXMAP_DISABLE) != 0 && (u32(map) & 0xFF) < GX_MAX_TEXMAP;
    st.channel = u8(color);
    gGXState.dirty = true;
}

namespace
{
bool StageOk(u32 stage)
{
    return stage < GX_MAX_TEVSTAGE;
}

// A stage set in full form is no longer a preset.
GXTevStageState& FullForm(u32 stage)
{
    gGXState.tevPreset[stage] = 0xFF;
    gGXState.dirty = true;
    return gGXState.tev[stage];
}

u8 Clamp2(u32 v, u32 max)
{
    return u8(v > max ? max : v);
}
} // namespace

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    if (!StageOk(stage))
    {
        return;
    }
    GXTevStageState& st = FullForm(stage);
    st.colorIn[0] = u8(a & 15);
    st.colorIn[1] = u8(b & 15);
    st.colorIn[2] = u8(c & 15);
    st.colorIn[3] = u8(d & 15);
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    if (!StageOk(stage))
    {
        return;
    }
    GXTevStageState& st = FullForm(stage);
    st.alphaIn[0] = u8(a & 7);
    st.alphaIn[1] = u8(b & 7);
    st.alphaIn[2] = u8(c & 7);
    st.alphaIn[3] = u8(d & 7);
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out)
{
    if (!StageOk(stage))
    {
        return;
    }
    GXTevStageState& st = FullForm(stage);
    st.colorOp = Clamp2(op, GX_TEV_SUB);
    st.colorBias = Clamp2(bias, GX_TB_SUBHALF);
    st.colorScale = Clamp2(scale, GX_CS_DIVIDE_2);
    st.colorClamp = clamp ? GX_TRUE : GX_FALSE;
    st.colorOut = u8(out & 3);
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out)
{
    if (!StageOk(stage))
    {
        return;
    }
    GXTevStageState& st = FullForm(stage);
    st.alphaOp = Clamp2(op, GX_TEV_SUB);
    st.alphaBias = Clamp2(bias, GX_TB_SUBHALF);
    st.alphaScale = Clamp2(scale, GX_CS_DIVIDE_2);
    st.alphaClamp = clamp ? GX_TRUE : GX_FALSE;
    st.alphaOut = u8(out & 3);
}

void GXSetTevColor(GXTevRegID id, GXColor color)
{
    const GXColorS10 c = {color.r, color.g, color.b, color.a};
    GXSetTevColorS10(id, c);
}

void GXSetTevColorS10(GXTevRegID id, GXColorS10 color)
{
    s16* r = gGXState.tevReg[id & 3];
    r[0] = s16(gxtev::ClampS10(color.r));
    r[1] = s16(gxtev::ClampS10(color.g));
    r[2] = s16(gxtev::ClampS10(color.b));
    r[3] = s16(gxtev::ClampS10(color.a));
    gGXState.dirty = true;
}

void GXSetTevKColor(GXTevKColorID id, GXColor color)
{
    if (id >= GX_MAX_KCOLOR)
    {
        return;
    }
    gGXState.kColor[id] = color;
    gGXState.dirty = true;
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel)
{
    if (!StageOk(stage))
    {
        return;
    }
    gGXState.tev[stage].kColorSel = u8(sel & 0x1F);
    gGXState.dirty = true;
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel)
{
    if (!StageOk(stage))
    {
        return;
    }
    gGXState.tev[stage].kAlphaSel = u8(sel & 0x1F);
    gGXState.dirty = true;
}

// ---- indirect texturing ------------------------------------------------------------------

void GXSetNumIndStages(u8 n)
{
    gGXState.numIndStages = n > GX_MAX_INDTEXSTAGE ? u8(GX_MAX_INDTEXSTAGE) : n;
    gGXState.dirty = true;
}

void GXSetIndTexOrder(GXIndTexStageID indStage, GXTexCoordID coord, GXTexMapID map)
{
    if (indStage >= GX_MAX_INDTEXSTAGE)
    {
        return;
    }
    gGXState.indStage[indStage].texCoord = u8(coord);
    gGXState.indStage[indStage].texMap = u8(map);
    gGXState.dirty = true;
}

void GXSetIndTexCoordScale(GXIndTexStageID indStage, GXIndTexScale scaleS, GXIndTexScale scaleT)
{
    if (indStage >= GX_MAX_INDTEXSTAGE)
    {
        return;
    }
    gGXState.indStage[indStage].scaleS = Clamp2(scaleS, GX_ITS_256);
    gGXState.indStage[indStage].scaleT = Clamp2(scaleT, GX_ITS_256);
    gGXState.dirty = true;
}

void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp)
{
    u32 m;
    switch (id)
    {
    case GX_ITM_0:
    case GX_ITM_S0:
    case GX_ITM_T0:
        m = 0;
        break;
    case GX_ITM_1:
    case GX_ITM_S1:
    case GX_ITM_T1:
        m = 1;
        break;
    case GX_ITM_2:
    case GX_ITM_S2:
    case GX_ITM_T2:
        m = 2;
        break;
    default:
        return;
    }
    if (offset == nullptr)
    {
        return;
    }
    // Scale exponents beyond +-46 make no difference to 8-bit offsets.
    const s8 e = scaleExp < -46 ? s8(-46) : (scaleExp > 46 ? s8(46) : scaleExp);
    for (int r = 0; r < 2; r++)
    {
        for (int c = 0; c < 3; c++)
        {
            const f32 v = offset[r][c];
            gGXState.indMtx[m][r][c] = (v == v) ? v : 0.0f;
        }
    }
    gGXState.indMtxScale[m] = e;
    gGXState.dirty = true;
}

void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format, GXIndTexBiasSel bias,
                      GXIndTexMtxID mtx, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev, GXBool indLod,
                      GXIndTexAlphaSel alphaSel)
{
    (void)indLod;
    if (!StageOk(stage))
    {
        return;
    }
    GXTevIndState& t = gGXState.tevInd[stage];
    t.indStage = u8(indStage & 3);
    t.format = u8(format & 3);
    t.bias = u8(bias & 7);
    t.mtx = u8(mtx & 15);
    t.wrapS = Clamp2(wrapS, GX_ITW_0);
    t.wrapT = Clamp2(wrapT, GX_ITW_0);
    t.addPrev = addPrev ? GX_TRUE : GX_FALSE;
    t.alphaSel = u8(alphaSel & 3);
    gGXState.dirty = true;
}

void GXSetTevDirect(GXTevStageID stage)
{
    if (!StageOk(stage))
    {
        return;
    }
    gGXState.tevInd[stage] = GXTevIndState{};
    gGXState.dirty = true;
}

namespace
{
s16 BiasValue(u8 bias)
{
    return bias == GX_TB_ADDHALF ? 128 : (bias == GX_TB_SUBHALF ? -128 : 0);
}
} // namespace

namespace
{
// Register-file place of each colour input: first component, step.
void ColorInput(u8 arg, u8& off, u8& step)
{
    static const u8 kOff[16] = {0, 3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24, 28, 36, 32};
    static const u8 kStep[16] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1};
    off = kOff[arg & 15];
    step = kStep[arg & 15];
}

u8 AlphaInput(u8 arg)
{
    static const u8 kOff[8] = {3, 7, 11, 15, 19, 23, 39, 35};
    return kOff[arg & 7];
}

// The value of a konst selection: a fraction, or a konst colour component
// (comp 0..3; -1 for the whole colour, read per component by the caller).
s16 KonstFraction(u8 sel)
{
    return sel == 0 ? 255 : s16((8 - (sel & 7)) * 32);
}

s16 KonstComponent(const GXColor& c, u32 comp)
{
    switch (comp)
    {
    case 0:
        return c.r;
    case 1:
        return c.g;
    case 2:
        return c.b;
    default:
        return c.a;
    }
}

void Konst(const GXState& s, const GXTevStageState& st, s16 out[4])
{
    const u8 cs = st.kColorSel;
    for (u32 k = 0; k < 3; k++)
    {
        if (cs < 8)
        {
            out[k] = KonstFraction(cs);
        }
        else if (cs < 16)
        {
            out[k] = KonstComponent(s.kColor[(cs - 12) & 3], k);
        }
        else
        {
            out[k] = KonstComponent(s.kColor[cs & 3], (cs - 16) >> 2);
        }
    }
    const u8 as = st.kAlphaSel;
    out[3] = as < 8 ? KonstFraction(as) : (as < 16 ? 255 : KonstComponent(s.kColor[as & 3], (as - 16) >> 2));
}

// The scale as shifts: x * 2 and x * 4 are x << 1 and x << 2 (two's
// complement), x / 2 rounded down is x >> 1.
void ScaleOf(u8 scale, u8& shl, u8& shr)
{
    shl = scale == GX_CS_SCALE_2 ? 1 : (scale == GX_CS_SCALE_4 ? 2 : 0);
    shr = scale == GX_CS_DIVIDE_2 ? 1 : 0;
}

// The register file's entries below 16 are the colour registers, which
// hold signed values; every other entry holds 0 .. 255. Entries 16 .. 19
// hold the texture's colour, 20 .. 23 the rasterised colour and 36 .. 39
// konst.
void Derive(GXTevCompiledStage& c)
{
    c.reads = 0;
    for (u32 comp = 0; comp < 4; comp++)
    {
        c.form[comp] = 0;
        for (u32 k = 0; k < 4; k++)
        {
            const u32 e = comp < 3 ? c.colorOff[k] + comp * c.colorStep[k] : c.alphaOff[k];
            c.entry[comp][k] = u8(e);
            if (k < 3 && e < 16)
            {
                c.form[comp] |= u8(1u << k);
            }
            c.reads |= u8(e >= 16 && e < 20 ? GX_TEV_READS_TEX : 0);
            c.reads |= u8(e >= 20 && e < 24 ? GX_TEV_READS_RAS : 0);
            c.reads |= u8(e >= 36 ? GX_TEV_READS_KONST : 0);
        }
    }
    c.neg[0] = c.colorSub ? -1 : 0;
    c.neg[1] = c.alphaSub ? -1 : 0;
    ScaleOf(c.colorScale, c.shl[0], c.shr[0]);
    ScaleOf(c.alphaScale, c.shl[1], c.shr[1]);
    c.lo[0] = c.colorClamp ? 0 : -1024;
    c.hi[0] = c.colorClamp ? 255 : 1023;
    c.lo[1] = c.alphaClamp ? 0 : -1024;
    c.hi[1] = c.alphaClamp ? 255 : 1023;
    for (u32 comp = 0; comp < 4; comp++)
    {
        const u32 op = comp < 3 ? 0 : 1;
        const s16 bias = op == 0 ? c.colorBias : c.alphaBias;
        if (c.entry[comp][0] >= 32 && c.entry[comp][0] < 36)
        {
            c.form[comp] |= GX_TEV_FORM_A_ZERO;
        }
        if (c.neg[op] == 0 && bias == 0 && c.shl[op] == 0 && c.shr[op] == 0)
        {
            c.form[comp] |= GX_TEV_FORM_PLAIN;
        }
    }
    // The colour components read the same group (r g b of it, or its alpha
    // three times); every alpha input reads its group's alpha.
    for (u32 k = 0; k < 4; k++)
    {
        c.quadIn[k][0] = u8(c.entry[0][k] >> 2);
        c.quadIn[k][1] = c.entry[0][k] == c.entry[1][k] && c.entry[0][k] % 4 == 3 ? 1 : 0;
        c.quadIn[k][2] = u8(c.entry[3][k] >> 2);
    }
    c.quadForm = u8(((c.form[0] | c.form[3]) & 7) | (c.form[0] & c.form[3] & (GX_TEV_FORM_A_ZERO | GX_TEV_FORM_PLAIN)));
    for (u32 comp = 0; comp < 4; comp++)
    {
        const u32 op = comp < 3 ? 0 : 1;
        c.quadNeg[comp] = c.neg[op];
        c.quadBias[comp] = op == 0 ? c.colorBias : c.alphaBias;
        c.quadLo[comp] = c.lo[op];
        c.quadHi[comp] = c.hi[op];
        c.quadShl[comp] = c.shl[op];
        c.quadShr[comp] = c.shr[op];
    }
}

// Whether stage 0 holds exactly the inputs GXSetTevOp gives a preset.
bool IsPreset(const GXTevStageState& st, u8 preset)
{
    GXTevStageState ref = st;
    PresetStage(0, GXTevMode(preset), ref);
    return std::memcmp(&ref, &st, sizeof(ref)) == 0;
}
} // namespace

bool GXTevPassesTexture(const GXTevCompiledStage& st, s16& alpha)
{
    // The register file's entries, as ColorInput and AlphaInput place the
    // inputs: 16 .. 19 the texel's channels, 32 .. 35 zero, 36 .. 39 the
    // stage's konst (an alpha reads no other constant).
    constexpr u8 kTex = 16, kZero = 32, kKonst = 36;
    if (st.colorOut != 0 || st.alphaOut != 0)
    {
        return false;
    }
    for (u32 comp = 0; comp < 4; comp++)
    {
        const u32 op = comp < 3 ? 0 : 1;
        const s16 bias = op == 0 ? st.colorBias : st.alphaBias;
        if (st.neg[op] != 0 || bias != 0 || st.shl[op] != 0 || st.shr[op] != 0 || st.lo[op] > 0 || st.hi[op] < 255)
        {
            return false;
        }
        for (u32 k = 0; k < 3; k++)
        {
            if (st.entry[comp][k] < kZero || st.entry[comp][k] >= kKonst)
            {
                return false;
            }
        }
    }
    for (u32 comp = 0; comp < 3; comp++)
    {
        if (st.entry[comp][3] != kTex + comp)
        {
            return false;
        }
    }
    const u8 d = st.entry[3][3];
    if (d == kTex + 3)
    {
        alpha = -1;
    }
    else if (d >= kZero && d < kKonst)
    {
        alpha = 0;
    }
    else if (d == kKonst + 3 && st.konst[3] >= 0 && st.konst[3] <= 255)
    {
        alpha = st.konst[3];
    }
    else
    {
        return false;
    }
    return true;
}

void GXTevCompile(GXTevProgram& prog, const s8 samplerOfMap[GX_MAX_TEXMAP])
{
    const GXState& s = gGXState;
    prog.numStages = s.numTevStages;
    prog.usesRas[0] = prog.usesRas[1] = false;
    for (u32 i = 0; i < prog.numStages; i++)
    {
        const GXTevStageState& st = s.tev[i];
        GXTevCompiledStage& c = prog.stage[i];
        bool readsRas = false;
        for (int k = 0; k < 4; k++)
        {
            c.colorIn[k] = st.colorIn[k];
            c.alphaIn[k] = st.alphaIn[k];
            ColorInput(st.colorIn[k], c.colorOff[k], c.colorStep[k]);
            c.alphaOff[k] = AlphaInput(st.alphaIn[k]);
            readsRas =
                readsRas || st.colorIn[k] == GX_CC_RASC || st.colorIn[k] == GX_CC_RASA || st.alphaIn[k] == GX_CA_RASA;
        }
        c.colorSub = st.colorOp == GX_TEV_SUB;
        c.alphaSub = st.alphaOp == GX_TEV_SUB;
        c.colorBias = BiasValue(st.colorBias);
        c.alphaBias = BiasValue(st.alphaBias);
        c.colorScale = st.colorScale;
        c.alphaScale = st.alphaScale;
        c.colorClamp = st.colorClamp;
        c.alphaClamp = st.alphaClamp;
        c.colorOut = st.colorOut & 3;
        c.alphaOut = st.alphaOut & 3;
        c.sampler = (st.texMap < GX_MAX_TEXMAP && !st.texDisabled) ? samplerOfMap[st.texMap] : -1;
        c.texCoord = st.texCoord < GX_MAX_TEXCOORD ? st.texCoord : 0;
        switch (st.channel)
        {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0:
            c.ras = 0;
            break;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1:
            c.ras = 1;
            break;
        case GX_ALPHA_BUMP:
        case GX_ALPHA_BUMPN:
            c.ras = s8(2 + i);
            break;
        default:
            c.ras = -1;
            break;
        }
        Konst(s, st, c.konst);
        Derive(c);
        if (readsRas && c.ras >= 0 && c.ras < 2)
        {
            prog.usesRas[c.ras] = true;
        }
    }
    for (int r = 0; r < 4; r++)
    {
        for (int k = 0; k < 4; k++)
        {
            prog.initReg[r][k] = s.tevReg[r][k];
        }
    }
    prog.quadGroups = 1;
    for (u32 i = 0; i < prog.numStages; i++)
    {
        for (u32 k = 0; k < 4; k++)
        {
            prog.quadGroups |= u16(1u << prog.stage[i].quadIn[k][0]);
            prog.quadGroups |= u16(1u << prog.stage[i].quadIn[k][2]);
        }
    }
    prog.fast = GX_TEV_FAST_NONE;
    const u8 preset = s.tevPreset[0];
    if (prog.numStages == 1 && preset <= GX_PASSCLR && IsPreset(s.tev[0], preset))
    {
        static const u8 kFast[5] = {GX_TEV_FAST_MODULATE, GX_TEV_FAST_DECAL, GX_TEV_FAST_BLEND, GX_TEV_FAST_REPLACE,
                                    GX_TEV_FAST_PASSCLR};
        prog.fast = kFast[preset];
    }
}

void GXTevRunFull(const GXTevProgram& prog, const GXTexel* tex, const GXTexel* ras, GXTexel& out)
{
    GXTevRunFullBody(prog, tex, ras, out);
}

namespace
{
// One component of one stage over a run: out = clamp((d +/- lerp(a, b, c)
// + bias) * scale), the stage's operation as plain integer lanes (neg is 0
// or -1, the scale a shift left and a shift right). An input is clamped to
// 0 .. 255 only where its CA, CB or CC says it may lie outside (a colour
// register); the others always lie inside.
template <bool CA, bool CB, bool CC>
[[gnu::always_inline]] inline void SpanComponentOf(const s32* __restrict A, const s32* __restrict B,
                                                   const s32* __restrict C, const s32* __restrict D, s32* __restrict R,
                                                   s32 neg, s32 bias, s32 ls, s32 sh, s32 lo, s32 hi)
{
    for (u32 j = 0; j < GX_TEV_SPAN; j++)
    {
        const s32 a = CA ? (A[j] < 0 ? 0 : (A[j] > 255 ? 255 : A[j])) : A[j];
        const s32 b = CB ? (B[j] < 0 ? 0 : (B[j] > 255 ? 255 : B[j])) : B[j];
        const s32 c = CC ? (C[j] < 0 ? 0 : (C[j] > 255 ? 255 : C[j])) : C[j];
        const s32 x = a * (255 - c) + b * c + 128;
        const s32 l = ((x + (x >> 8)) >> 8 ^ neg) - neg;
        const s32 v = ((D[j] + l + bias) << ls) >> sh;
        R[j] = v < lo ? lo : (v > hi ? hi : v);
    }
}

// signedIn says which of a, b and c may lie outside 0 .. 255 (bit 0 a,
// bit 1 b, bit 2 c).
[[gnu::always_inline]] inline void SpanComponent(const u8* in, u8 signedIn, const s32* const* reg, s32* R, s32 neg,
                                                 s32 bias, s32 ls, s32 sh, s32 lo, s32 hi)
{
    const s32 *A = reg[in[0]], *B = reg[in[1]], *C = reg[in[2]], *D = reg[in[3]];
    switch (signedIn)
    {
    case 0:
        SpanComponentOf<false, false, false>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    case 1:
        SpanComponentOf<true, false, false>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    case 2:
        SpanComponentOf<false, true, false>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    case 3:
        SpanComponentOf<true, true, false>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    case 4:
        SpanComponentOf<false, false, true>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    case 5:
        SpanComponentOf<true, false, true>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    case 6:
        SpanComponentOf<false, true, true>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    default:
        SpanComponentOf<true, true, true>(A, B, C, D, R, neg, bias, ls, sh, lo, hi);
        break;
    }
}

// The channels of n texels into four runs of lanes r, g, b, a (four texels
// at a time as a 4 x 4 transpose).
[[gnu::always_inline]] inline void SplitTexels(const GXTexel* t, u32 n, s32* r, s32* g, s32* b, s32* a)
{
    static_assert(sizeof(GXTexel) == 16);
    u32 j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4)
    {
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j));
        const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j + 1));
        const __m128i t2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j + 2));
        const __m128i t3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j + 3));
        const __m128i rg01 = _mm_unpacklo_epi32(t0, t1), ba01 = _mm_unpackhi_epi32(t0, t1);
        const __m128i rg23 = _mm_unpacklo_epi32(t2, t3), ba23 = _mm_unpackhi_epi32(t2, t3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + j), _mm_unpacklo_epi64(rg01, rg23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(g + j), _mm_unpackhi_epi64(rg01, rg23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + j), _mm_unpacklo_epi64(ba01, ba23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + j), _mm_unpackhi_epi64(ba01, ba23));
    }
#endif
    for (; j < n; j++)
    {
        r[j] = t[j].r;
        g[j] = t[j].g;
        b[j] = t[j].b;
        a[j] = t[j].a;
    }
}

// The constant inputs one, half and zero (register file entries 24 .. 35).
struct ConstLanes
{
    alignas(64) s32 v[12][GX_TEV_SPAN];
    ConstLanes()
    {
        for (u32 c = 0; c < 4; c++)
        {
            for (u32 j = 0; j < GX_TEV_SPAN; j++)
            {
                v[c][j] = 255;
                v[4 + c][j] = 128;
                v[8 + c][j] = 0;
            }
        }
    }
};
const ConstLanes kConstLanes;
} // namespace

namespace
{
#if defined(__x86_64__)
// GXTevRunSpan in 16-bit AVX2 lanes, sixteen pixels a register. Every
// value of the stage's arithmetic fits: the inputs a, b, c are 0 .. 255,
// a (255 - c) + b c + 128 is below 2^16 and is taken unsigned, and
// d +/- lerp + bias scaled by at most 4 stays within +/- 2^13 for d in
// the registers' signed range of +/- 2^10.
#define GX_TEV_AVX2 __attribute__((target("avx2")))

// Eight texels' channels as four registers of eight 32-bit lanes, the
// texels from the run's texel first on (n of the run in all): those past
// n read as zeros.
GX_TEV_AVX2 inline void TexelChannels8(const GXTexel* t, u32 first, u32 n, __m256i ch[4])
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i lane = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const s32* const w = reinterpret_cast<const s32*>(t + first);
    __m256i v[4];
    for (u32 q = 0; q < 4; q++)
    {
        // Texels first + 2 q and first + 2 q + 1.
        const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(s32(n) - s32(first + 2 * q)), lane);
        v[q] = _mm256_maskload_epi32(w + 8 * q, in);
    }
    const __m256i a = _mm256_unpacklo_epi32(v[0], v[1]), b = _mm256_unpackhi_epi32(v[0], v[1]);
    const __m256i c = _mm256_unpacklo_epi32(v[2], v[3]), d = _mm256_unpackhi_epi32(v[2], v[3]);
    ch[0] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(a, c), order);
    ch[1] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(a, c), order);
    ch[2] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(b, d), order);
    ch[3] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(b, d), order);
}

// The channels of 32 texels (n of them given, the rest zero) into four
// entries of the 16-bit register file.
GX_TEV_AVX2 inline void SplitTexels16(const GXTexel* t, u32 n, __m256i* r, __m256i* g, __m256i* b, __m256i* a)
{
    __m256i* const dst[4] = {r, g, b, a};
    for (u32 h = 0; h < 2; h++)
    {
        __m256i lo[4], hi[4];
        TexelChannels8(t, 16 * h, n, lo);
        TexelChannels8(t, 16 * h + 8, n, hi);
        for (u32 c = 0; c < 4; c++)
        {
            dst[c][h] = _mm256_permute4x64_epi64(_mm256_packs_epi32(lo[c], hi[c]), 0xD8);
        }
    }
}

// One stage's operation for the 16-bit lanes: sign, bias, scale, clamp.
struct Op16
{
    __m256i neg, bias, lo, hi;
    __m128i ls, sh;
};

// One component of one stage over the run (the arithmetic of
// SpanComponentOf). Form is the component's GXTevCompiledStage::form:
// bits 0 .. 2 clamp a, b and c, bit 3 drops a (it reads zero) and bit 4
// the sign, bias and scale (add, no bias, scale 1), which change nothing.
template <u32 Form>
GX_TEV_AVX2 __attribute__((always_inline)) inline void Component16(const __m256i* A, const __m256i* B, const __m256i* C,
                                                                   const __m256i* D, __m256i* R, const Op16& op)
{
    constexpr bool CA = (Form & 1) != 0, CB = (Form & 2) != 0, CC = (Form & 4) != 0;
    constexpr bool AZero = (Form & GX_TEV_FORM_A_ZERO) != 0, Plain = (Form & GX_TEV_FORM_PLAIN) != 0;
    const __m256i zero = _mm256_setzero_si256(), k255 = _mm256_set1_epi16(255), k128 = _mm256_set1_epi16(128);
    for (u32 h = 0; h < 2; h++)
    {
        const __m256i b = CB ? _mm256_min_epi16(_mm256_max_epi16(B[h], zero), k255) : B[h];
        const __m256i c = CC ? _mm256_min_epi16(_mm256_max_epi16(C[h], zero), k255) : C[h];
        __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(b, c), k128);
        if constexpr (!AZero)
        {
            const __m256i a = CA ? _mm256_min_epi16(_mm256_max_epi16(A[h], zero), k255) : A[h];
            x = _mm256_add_epi16(x, _mm256_mullo_epi16(a, _mm256_sub_epi16(k255, c)));
        }
        const __m256i l = _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
        __m256i v;
        if constexpr (Plain)
        {
            v = _mm256_add_epi16(D[h], l);
        }
        else
        {
            const __m256i sl = _mm256_sub_epi16(_mm256_xor_si256(l, op.neg), op.neg);
            v = _mm256_sra_epi16(_mm256_sll_epi16(_mm256_add_epi16(_mm256_add_epi16(D[h], sl), op.bias), op.ls), op.sh);
        }
        R[h] = _mm256_min_epi16(_mm256_max_epi16(v, op.lo), op.hi);
    }
}

// One component of a stage by its form, each form's arithmetic inlined.
// The cases of a switch over the 32 forms: GX_TEV_FORM_CASE(F), which
// each switch defines, for F = 0 .. 31.
#define GX_TEV_FORM_CASES4(F)                                                                                          \
    GX_TEV_FORM_CASE(F) GX_TEV_FORM_CASE(F + 1) GX_TEV_FORM_CASE(F + 2) GX_TEV_FORM_CASE(F + 3)
#define GX_TEV_FORM_CASES                                                                                              \
    GX_TEV_FORM_CASES4(0)                                                                                              \
    GX_TEV_FORM_CASES4(4)                                                                                              \
    GX_TEV_FORM_CASES4(8)                                                                                              \
    GX_TEV_FORM_CASES4(12) GX_TEV_FORM_CASES4(16) GX_TEV_FORM_CASES4(20) GX_TEV_FORM_CASES4(24) GX_TEV_FORM_CASES4(28)
static_assert(GX_TEV_FORMS == 32);
GX_TEV_AVX2 __attribute__((always_inline)) inline void ComponentOfForm16(u8 form, const __m256i (*f)[2], const u8* in,
                                                                         __m256i* R, const Op16& op)
{
    const __m256i *A = f[in[0]], *B = f[in[1]], *C = f[in[2]], *D = f[in[3]];
    switch (form & 31)
    {
#define GX_TEV_FORM_CASE(F)                                                                                            \
    case F:                                                                                                            \
        Component16<F>(A, B, C, D, R, op);                                                                             \
        return;
        GX_TEV_FORM_CASES
#undef GX_TEV_FORM_CASE
    }
    __builtin_unreachable();
}

GX_TEV_AVX2 void TevRunSpanAvx2(const GXTevProgram& prog, u32 n, const GXTexel* const* tex, const GXTexel* const* ras,
                                GXTexel* out)
{
    // The register file of GXTevRunFullBody, two registers of sixteen
    // lanes per entry.
    // The registers and constants are put in where some stage reads their
    // group of four entries (bit e / 4 of groups), and PREV, which the run
    // ends with; the texture, colour and konst entries by the stages that
    // read them.
    __m256i f[40][2];
    u32 groups = 1;
    for (u32 i = 0; i < prog.numStages; i++)
    {
        const u8* const e = prog.stage[i].entry[0];
        for (u32 k = 0; k < 16; k++)
        {
            groups |= 1u << (e[k] >> 2);
        }
    }
    for (u32 g = 0; g < 4; g++)
    {
        if ((groups & (1u << g)) != 0)
        {
            for (u32 c = 0; c < 4; c++)
            {
                f[4 * g + c][0] = f[4 * g + c][1] = _mm256_set1_epi16(prog.initReg[g][c]);
            }
        }
    }
    const __m256i konstant[3] = {_mm256_set1_epi16(255), _mm256_set1_epi16(128), _mm256_setzero_si256()};
    for (u32 g = 0; g < 3; g++)
    {
        if ((groups & (1u << (6 + g))) != 0)
        {
            for (u32 c = 0; c < 4; c++)
            {
                f[24 + 4 * g + c][0] = f[24 + 4 * g + c][1] = konstant[g];
            }
        }
    }
    bool rasSet = false;
    const GXTexel* rasIn = nullptr;
    for (u32 i = 0; i < prog.numStages; i++)
    {
        const GXTevCompiledStage& st = prog.stage[i];
        const bool readsTex = (st.reads & GX_TEV_READS_TEX) != 0;
        if (readsTex && st.sampler >= 0)
        {
            SplitTexels16(tex[i], n, f[16], f[17], f[18], f[19]);
        }
        else if (readsTex)
        {
            for (u32 c = 0; c < 4; c++)
            {
                f[16 + c][0] = f[16 + c][1] = _mm256_set1_epi16(255);
            }
        }
        // The rasterised colour stays in the register file from stage to
        // stage (no stage writes there): it is put in when another is read.
        const GXTexel* rc = st.ras >= 0 && st.ras < 2 ? ras[st.ras] : nullptr;
        if ((st.reads & GX_TEV_READS_RAS) != 0 && (rc != rasIn || !rasSet))
        {
            if (rc != nullptr)
            {
                SplitTexels16(rc, n, f[20], f[21], f[22], f[23]);
            }
            else
            {
                for (u32 c = 0; c < 4; c++)
                {
                    f[20 + c][0] = f[20 + c][1] = _mm256_setzero_si256();
                }
            }
            rasIn = rc;
            rasSet = true;
        }
        if ((st.reads & GX_TEV_READS_KONST) != 0)
        {
            for (u32 c = 0; c < 4; c++)
            {
                f[36 + c][0] = f[36 + c][1] = _mm256_set1_epi16(st.konst[c]);
            }
        }
        __m256i res[4][2];
        Op16 ops[2];
        for (u32 k = 0; k < 2; k++)
        {
            ops[k].neg = _mm256_set1_epi16(st.neg[k]);
            ops[k].bias = _mm256_set1_epi16(k == 0 ? st.colorBias : st.alphaBias);
            ops[k].lo = _mm256_set1_epi16(st.lo[k]);
            ops[k].hi = _mm256_set1_epi16(st.hi[k]);
            ops[k].ls = _mm_cvtsi32_si128(st.shl[k]);
            ops[k].sh = _mm_cvtsi32_si128(st.shr[k]);
        }
        for (u32 c = 0; c < 4; c++)
        {
            const u8* in = st.entry[c];
            ComponentOfForm16(st.form[c], f, in, res[c], ops[c < 3 ? 0 : 1]);
        }
        for (u32 h = 0; h < 2; h++)
        {
            f[st.colorOut * 4 + 0][h] = res[0][h];
            f[st.colorOut * 4 + 1][h] = res[1][h];
            f[st.colorOut * 4 + 2][h] = res[2][h];
            f[st.alphaOut * 4 + 3][h] = res[3][h];
        }
    }
    // PREV clamped to 0 .. 255 (the packs saturate) and back to texels: the
    // channels packed to bytes and interleaved into each pixel's four, in
    // the run's order, then widened two pixels to a register.
    alignas(32) u32 rgba[GX_TEV_SPAN];
    for (u32 h = 0; h < 2; h++)
    {
        const __m256i rb = _mm256_packus_epi16(f[0][h], f[2][h]), ga = _mm256_packus_epi16(f[1][h], f[3][h]);
        const __m256i rg = _mm256_unpacklo_epi8(rb, ga), ba = _mm256_unpackhi_epi8(rb, ga);
        // Lane L: pixels 8 L .. 8 L + 3 of the half, and the next four.
        const __m256i lo = _mm256_unpacklo_epi16(rg, ba), hi = _mm256_unpackhi_epi16(rg, ba);
        _mm256_store_si256(reinterpret_cast<__m256i*>(rgba + 16 * h), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_store_si256(reinterpret_cast<__m256i*>(rgba + 16 * h + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    u32 j = 0;
    for (; j + 2 <= n; j += 2)
    {
        const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rgba + j));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_cvtepu8_epi32(p));
    }
    if (j < n)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_cvtepu8_epi32(_mm_cvtsi32_si128(s32(rgba[j]))));
    }
}
#undef GX_TEV_AVX2

// GXTevRunSpan in 16-bit AVX-512 lanes, the arithmetic that of the AVX2
// form, each pixel's four components side by side: a register holds eight
// pixels' r g b a, so one pass of a stage's arithmetic works out both its
// operations (the values per component in the stage's quad fields), and a
// run's texels go in and out with a pack and an unpack rather than a
// transpose. An entry of the register file of GXTevRunFullBody is a group
// of four here (PREV, REG0 .. 2, texture, colour, one, half, zero, konst),
// four registers for the 32 pixels.
#define GX_TEV_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))

constexpr u32 kQuadGroups = 10;
constexpr __mmask32 kQuadAlpha = 0x88888888u;

// Four 16-bit values as the pattern of every register lane's four pixels.
GX_TEV_AVX512 inline __m512i QuadOf(const s16* v)
{
    u64 w;
    std::memcpy(&w, v, sizeof(w));
    return _mm512_set1_epi64(s64(w));
}

// The masks of the run's texels in the eight registers of four that 32
// texels load as (the texels past n read as zeros and are not stored).
GX_TEV_AVX512 inline void TexelMasks(u32 n, __mmask16 m[8])
{
#pragma GCC unroll 8
    for (u32 q = 0; q < 8; q++)
    {
        const u32 valid = n <= 4 * q ? 0 : (n - 4 * q >= 4 ? 4 : n - 4 * q);
        m[q] = __mmask16((1u << (4 * valid)) - 1u);
    }
}

// 32 texels into a group: register h holds texels 8 h + L (lane L's first
// pixel) and 8 h + 4 + L (its second), as the pack of two registers of
// four texels leaves them; QuadStore undoes it.
GX_TEV_AVX512 inline void QuadLoad(const GXTexel* t, const __mmask16 m[8], __m512i* g)
{
    const s32* const w = reinterpret_cast<const s32*>(t);
#pragma GCC unroll 4
    for (u32 h = 0; h < 4; h++)
    {
        const __m512i lo = _mm512_maskz_loadu_epi32(m[2 * h], w + 32 * h);
        const __m512i hi = _mm512_maskz_loadu_epi32(m[2 * h + 1], w + 32 * h + 16);
        g[h] = _mm512_packs_epi32(lo, hi);
    }
}

// One input of a stage: its colour group's r g b (or alpha, replicated)
// with its alpha group's alpha. Direct where that is one group as it is.
GX_TEV_AVX512 inline const __m512i* QuadInput(const __m512i (*f)[4], const u8* in, __m512i* tmp)
{
    const __m512i* const c = f[in[0]];
    if (in[1] == 0 && in[2] == in[0])
    {
        return c;
    }
    const __m512i* const a = f[in[2]];
    const __m512i rep =
        _mm512_set_epi64(0x0F0E0F0E0F0E0F0Ell, 0x0706070607060706ll, 0x0F0E0F0E0F0E0F0Ell, 0x0706070607060706ll,
                         0x0F0E0F0E0F0E0F0Ell, 0x0706070607060706ll, 0x0F0E0F0E0F0E0F0Ell, 0x0706070607060706ll);
#pragma GCC unroll 4
    for (u32 h = 0; h < 4; h++)
    {
        const __m512i v = in[1] != 0 ? _mm512_shuffle_epi8(c[h], rep) : c[h];
        tmp[h] = _mm512_mask_blend_epi16(kQuadAlpha, v, a[h]);
    }
    return tmp;
}

struct OpQuad
{
    __m512i neg, bias, lo, hi, ls, sh;
};

// A stage over the run's four registers: Component16's arithmetic, the
// operations' values per component.
template <u32 Form>
GX_TEV_AVX512 __attribute__((always_inline)) inline void QuadStage(const __m512i* A, const __m512i* B, const __m512i* C,
                                                                   const __m512i* D, __m512i* R, const OpQuad& op)
{
    constexpr bool CA = (Form & 1) != 0, CB = (Form & 2) != 0, CC = (Form & 4) != 0;
    constexpr bool AZero = (Form & GX_TEV_FORM_A_ZERO) != 0, Plain = (Form & GX_TEV_FORM_PLAIN) != 0;
    const __m512i zero = _mm512_setzero_si512(), k255 = _mm512_set1_epi16(255), k128 = _mm512_set1_epi16(128);
#pragma GCC unroll 4
    for (u32 h = 0; h < 4; h++)
    {
        const __m512i b = CB ? _mm512_min_epi16(_mm512_max_epi16(B[h], zero), k255) : B[h];
        const __m512i c = CC ? _mm512_min_epi16(_mm512_max_epi16(C[h], zero), k255) : C[h];
        __m512i x = _mm512_add_epi16(_mm512_mullo_epi16(b, c), k128);
        if constexpr (!AZero)
        {
            const __m512i a = CA ? _mm512_min_epi16(_mm512_max_epi16(A[h], zero), k255) : A[h];
            x = _mm512_add_epi16(x, _mm512_mullo_epi16(a, _mm512_sub_epi16(k255, c)));
        }
        const __m512i l = _mm512_srli_epi16(_mm512_add_epi16(x, _mm512_srli_epi16(x, 8)), 8);
        __m512i v;
        if constexpr (Plain)
        {
            v = _mm512_add_epi16(D[h], l);
        }
        else
        {
            const __m512i sl = _mm512_sub_epi16(_mm512_xor_si512(l, op.neg), op.neg);
            v = _mm512_srav_epi16(_mm512_sllv_epi16(_mm512_add_epi16(_mm512_add_epi16(D[h], sl), op.bias), op.ls),
                                  op.sh);
        }
        R[h] = _mm512_min_epi16(_mm512_max_epi16(v, op.lo), op.hi);
    }
}

static_assert(GX_TEV_FORMS == 32);
GX_TEV_AVX512 __attribute__((always_inline)) inline void QuadStageOfForm(u8 form, const __m512i* A, const __m512i* B,
                                                                         const __m512i* C, const __m512i* D, __m512i* R,
                                                                         const OpQuad& op)
{
    switch (form & 31)
    {
#define GX_TEV_FORM_CASE(F)                                                                                            \
    case F:                                                                                                            \
        QuadStage<F>(A, B, C, D, R, op);                                                                               \
        return;
        GX_TEV_FORM_CASES
#undef GX_TEV_FORM_CASE
#undef GX_TEV_FORM_CASES
#undef GX_TEV_FORM_CASES4
    }
    __builtin_unreachable();
}

// The stages' samples as texels (QuadLoad) or, with Quad, already in the
// registers' form (GXTevRunSpanQuad), four plain loads.
template <bool Quad>
GX_TEV_AVX512 void TevRunSpanAvx512Of(const GXTevProgram& prog, u32 n, const GXTexel* const* tex,
                                      const s16* const* quad, const GXTexel* const* ras, GXTexel* out)
{
    // The groups some stage reads are put in first (the registers and the
    // constants here, the texture, colour and konst by the stages that read
    // them), and PREV, which the run ends with.
    __m512i f[kQuadGroups][4];
    const u32 groups = prog.quadGroups;
#pragma GCC unroll 4
    for (u32 g = 0; g < 4; g++)
    {
        if ((groups & (1u << g)) != 0)
        {
            const __m512i v = QuadOf(prog.initReg[g]);
            f[g][0] = f[g][1] = f[g][2] = f[g][3] = v;
        }
    }
    const __m512i k255 = _mm512_set1_epi16(255), zero = _mm512_setzero_si512();
    const __m512i konstant[3] = {k255, _mm512_set1_epi16(128), zero};
#pragma GCC unroll 3
    for (u32 g = 0; g < 3; g++)
    {
        if ((groups & (1u << (6 + g))) != 0)
        {
            f[6 + g][0] = f[6 + g][1] = f[6 + g][2] = f[6 + g][3] = konstant[g];
        }
    }
    __mmask16 m[8];
    TexelMasks(n, m);
    bool rasSet = false;
    const GXTexel* rasIn = nullptr;
    for (u32 i = 0; i < prog.numStages; i++)
    {
        const GXTevCompiledStage& st = prog.stage[i];
        if ((st.reads & GX_TEV_READS_TEX) != 0)
        {
            if (st.sampler >= 0)
            {
                if constexpr (Quad)
                {
                    const s16* const q = quad[i];
#pragma GCC unroll 4
                    for (u32 h = 0; h < 4; h++)
                    {
                        f[4][h] = _mm512_loadu_si512(q + 32 * h);
                    }
                }
                else
                {
                    QuadLoad(tex[i], m, f[4]);
                }
            }
            else
            {
                f[4][0] = f[4][1] = f[4][2] = f[4][3] = k255;
            }
        }
        const GXTexel* rc = st.ras >= 0 && st.ras < 2 ? ras[st.ras] : nullptr;
        if ((st.reads & GX_TEV_READS_RAS) != 0 && (rc != rasIn || !rasSet))
        {
            if (rc != nullptr)
            {
                QuadLoad(rc, m, f[5]);
            }
            else
            {
                f[5][0] = f[5][1] = f[5][2] = f[5][3] = zero;
            }
            rasIn = rc;
            rasSet = true;
        }
        if ((st.reads & GX_TEV_READS_KONST) != 0)
        {
            const __m512i v = QuadOf(st.konst);
            f[9][0] = f[9][1] = f[9][2] = f[9][3] = v;
        }
        __m512i tmp[4][4];
        const __m512i* const A = QuadInput(f, st.quadIn[0], tmp[0]);
        const __m512i* const B = QuadInput(f, st.quadIn[1], tmp[1]);
        const __m512i* const C = QuadInput(f, st.quadIn[2], tmp[2]);
        const __m512i* const D = QuadInput(f, st.quadIn[3], tmp[3]);
        OpQuad op;
        op.lo = QuadOf(st.quadLo);
        op.hi = QuadOf(st.quadHi);
        op.neg = op.bias = op.ls = op.sh = zero;
        if ((st.quadForm & GX_TEV_FORM_PLAIN) == 0)
        {
            op.neg = QuadOf(st.quadNeg);
            op.bias = QuadOf(st.quadBias);
            op.ls = QuadOf(st.quadShl);
            op.sh = QuadOf(st.quadShr);
        }
        __m512i res[4];
        QuadStageOfForm(st.quadForm, A, B, C, D, res, op);
        // The colour to its register's r g b, the alpha to its register's a.
        __m512i* const co = f[st.colorOut];
        __m512i* const ao = f[st.alphaOut];
        if (st.colorOut == st.alphaOut)
        {
#pragma GCC unroll 4
            for (u32 h = 0; h < 4; h++)
            {
                co[h] = res[h];
            }
        }
        else
        {
#pragma GCC unroll 4
            for (u32 h = 0; h < 4; h++)
            {
                co[h] = _mm512_mask_blend_epi16(kQuadAlpha, res[h], co[h]);
                ao[h] = _mm512_mask_blend_epi16(kQuadAlpha, ao[h], res[h]);
            }
        }
    }
    // PREV clamped to 0 .. 255 and back to texels, each register's lanes
    // widened to the two registers of four texels it was packed from.
    s32* const w = reinterpret_cast<s32*>(out);
#pragma GCC unroll 4
    for (u32 h = 0; h < 4; h++)
    {
        const __m512i v = _mm512_min_epi16(_mm512_max_epi16(f[0][h], zero), k255);
        _mm512_mask_storeu_epi32(w + 32 * h, m[2 * h], _mm512_unpacklo_epi16(v, zero));
        _mm512_mask_storeu_epi32(w + 32 * h + 16, m[2 * h + 1], _mm512_unpackhi_epi16(v, zero));
    }
}

GX_TEV_AVX512 void TevRunSpanAvx512(const GXTevProgram& prog, u32 n, const GXTexel* const* tex,
                                    const GXTexel* const* ras, GXTexel* out)
{
    TevRunSpanAvx512Of<false>(prog, n, tex, nullptr, ras, out);
}

GX_TEV_AVX512 void TevRunSpanQuadAvx512(const GXTevProgram& prog, u32 n, const s16* const* tex,
                                        const GXTexel* const* ras, GXTexel* out)
{
    TevRunSpanAvx512Of<true>(prog, n, nullptr, tex, ras, out);
}
#undef GX_TEV_AVX512

#endif

// GXTevRunSpan in 32-bit lanes, for processors without AVX2.
GX_PIXEL_CLONES("sse4.1", "default")
void TevRunSpanWide(const GXTevProgram& prog, u32 n, const GXTexel* const* tex, const GXTexel* const* ras, GXTexel* out)
{
    constexpr u32 N = GX_TEV_SPAN;
    // The register file of GXTevRunFullBody, a run of lanes per entry.
    alignas(64) s32 f[40][N];
    alignas(64) s32 res[4][N];
    for (u32 r = 0; r < 16; r++)
    {
        const s32 v = prog.initReg[r / 4][r % 4];
        for (u32 j = 0; j < N; j++)
        {
            f[r][j] = v;
        }
    }
    // Every lane holds a value: the lanes past the run compute unread results.
    for (u32 r = 16; r < 24; r++)
    {
        std::fill_n(f[r] + n, N - n, 0);
    }
    // The entries the stages read: the constants are shared, never written.
    const s32* reg[40];
    for (u32 r = 0; r < 40; r++)
    {
        reg[r] = r >= 24 && r < 36 ? kConstLanes.v[r - 24] : f[r];
    }
    for (u32 i = 0; i < prog.numStages; i++)
    {
        const GXTevCompiledStage& st = prog.stage[i];
        // The texture, rasterised and konst colours are put in the register
        // file only where the stage's inputs read them. The lanes past the
        // run are filled as well where that is a plain fill of the whole
        // run (a loop of fixed length).
        const bool readsTex = (st.reads & GX_TEV_READS_TEX) != 0, readsRas = (st.reads & GX_TEV_READS_RAS) != 0;
        if (readsTex && st.sampler >= 0)
        {
            SplitTexels(tex[i], n, f[16], f[17], f[18], f[19]);
        }
        else if (readsTex)
        {
            for (u32 c = 0; c < 4; c++)
            {
                std::fill_n(f[16 + c], N, 255);
            }
        }
        const GXTexel* rc = st.ras >= 0 && st.ras < 2 ? ras[st.ras] : nullptr;
        if (readsRas && rc != nullptr)
        {
            SplitTexels(rc, n, f[20], f[21], f[22], f[23]);
        }
        else if (readsRas)
        {
            for (u32 c = 0; c < 4; c++)
            {
                std::fill_n(f[20 + c], N, 0);
            }
        }
        if ((st.reads & GX_TEV_READS_KONST) != 0)
        {
            for (u32 c = 0; c < 4; c++)
            {
                std::fill_n(f[36 + c], N, st.konst[c]);
            }
        }
        for (u32 c = 0; c < 4; c++)
        {
            const u32 op = c < 3 ? 0 : 1;
            SpanComponent(st.entry[c], st.form[c] & 7, reg, res[c], st.neg[op], op == 0 ? st.colorBias : st.alphaBias,
                          st.shl[op], st.shr[op], st.lo[op], st.hi[op]);
        }
        for (u32 c = 0; c < 3; c++)
        {
            std::memcpy(f[st.colorOut * 4 + c], res[c], sizeof(res[c]));
        }
        std::memcpy(f[st.alphaOut * 4 + 3], res[3], sizeof(res[3]));
    }
    for (u32 c = 0; c < 4; c++)
    {
        for (u32 j = 0; j < N; j++)
        {
            res[c][j] = gxtev::Clamp8(f[c][j]);
        }
    }
    u32 j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4)
    {
        const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(res[0] + j));
        const __m128i g = _mm_load_si128(reinterpret_cast<const __m128i*>(res[1] + j));
        const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(res[2] + j));
        const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(res[3] + j));
        const __m128i rg01 = _mm_unpacklo_epi32(r, g), rg23 = _mm_unpackhi_epi32(r, g);
        const __m128i ba01 = _mm_unpacklo_epi32(b, a), ba23 = _mm_unpackhi_epi32(b, a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_unpacklo_epi64(rg01, ba01));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 1), _mm_unpackhi_epi64(rg01, ba01));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 2), _mm_unpacklo_epi64(rg23, ba23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 3), _mm_unpackhi_epi64(rg23, ba23));
    }
#endif
    for (; j < n; j++)
    {
        out[j].r = res[0][j];
        out[j].g = res[1][j];
        out[j].b = res[2][j];
        out[j].a = res[3][j];
    }
}
} // namespace

void GXTevRunSpan(const GXTevProgram& prog, u32 n, const GXTexel* const* tex, const GXTexel* const* ras, GXTexel* out)
{
#if defined(__x86_64__)
    if (gGXLanesLevel >= 2)
    {
        TevRunSpanAvx512(prog, n, tex, ras, out);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        TevRunSpanAvx2(prog, n, tex, ras, out);
        return;
    }
#endif
    TevRunSpanWide(prog, n, tex, ras, out);
}

void GXTevRunSpanQuad(const GXTevProgram& prog, u32 n, const s16* const* tex, const GXTexel* const* ras, GXTexel* out)
{
#if defined(__x86_64__)
    if (gGXLanesLevel >= 2)
    {
        TevRunSpanQuadAvx512(prog, n, tex, ras, out);
        return;
    }
#endif
    // Elsewhere the samples as texels, for GXTevRunSpan.
    GXTexel texels[GX_MAX_TEVSTAGE][GX_TEV_SPAN];
    const GXTexel* of[GX_MAX_TEVSTAGE];
    for (u32 i = 0; i < prog.numStages; i++)
    {
        of[i] = texels[i];
        const GXTevCompiledStage& st = prog.stage[i];
        if ((st.reads & GX_TEV_READS_TEX) == 0 || st.sampler < 0)
        {
            continue;
        }
        for (u32 j = 0; j < n; j++)
        {
            const s16* const q = tex[i] + GXTevQuadAt(j);
            texels[i][j] = GXTexel{q[0], q[1], q[2], q[3]};
        }
    }
    GXTevRunSpan(prog, n, of, ras, out);
}
