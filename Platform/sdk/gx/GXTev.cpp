#include "GXTev.h"

#include "GX.h"

#include <cstring>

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
        c[1] = GX_CC_TEXC; c[2] = pc;
        a[1] = GX_CA_TEXA; a[2] = pa;
        break;
    case GX_DECAL:
        c[0] = pc; c[1] = GX_CC_TEXC; c[2] = GX_CC_TEXA;
        a[3] = pa;
        break;
    case GX_BLEND:
        c[0] = pc; c[1] = GX_CC_ONE; c[2] = GX_CC_TEXC;
        a[1] = GX_CA_TEXA; a[2] = pa;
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
    st.texMap = u8(map);
    st.channel = u8(color);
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

// Whether stage 0 holds exactly the inputs GXSetTevOp gives a preset.
bool IsPreset(const GXTevStageState& st, u8 preset)
{
    GXTevStageState ref = st;
    PresetStage(0, GXTevMode(preset), ref);
    return std::memcmp(&ref, &st, sizeof(ref)) == 0;
}
} // namespace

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
            readsRas = readsRas || st.colorIn[k] == GX_CC_RASC || st.colorIn[k] == GX_CC_RASA ||
                       st.alphaIn[k] == GX_CA_RASA;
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
        c.sampler = st.texMap < GX_MAX_TEXMAP ? samplerOfMap[st.texMap] : -1;
        c.texCoord = st.texCoord < GX_MAX_TEXCOORD ? st.texCoord : 0;
        switch (st.channel)
        {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0: c.ras = 0; break;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1: c.ras = 1; break;
        default: c.ras = -1; break;
        }
        if (readsRas && c.ras >= 0)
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
