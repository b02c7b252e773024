// The compiled state of a draw: the GX state worked out into one record
// when it has changed since the last draw, so that the pixel loops only
// read plain fields, with the row loop that can draw it.

// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXFrameFile.h"
#include "GXRasterInternal.h"

#include <cmath>
#include <cstring>

namespace gxraster
{
PipeStore sPipes;
// Null until the first Compile, which points it at the new record before filling it in.
const Pipe* sCur;

namespace
{
// The alpha test's verdict for every alpha, kept for the comparisons it
// was worked out for: they seldom change from one draw to the next.
struct AlphaTable
{
    // The two comparisons with their references, then the operator that joins them; means nothing
    // until valid is set.
    u8 key[5];
    bool valid = false;
    bool test; // some alpha fails
    bool pass[256];
};

// Returns a reference to one static table, which a later call with other settings rewrites in
// place. Compile therefore copies the verdicts into its record instead of keeping the reference.
const AlphaTable& AlphaTableOf(const GXState& s)
{
    static AlphaTable t;
    const u8 key[5] = {s.alphaComp0, s.alphaRef0, s.alphaComp1, s.alphaRef1, s.alphaOp};
    if (t.valid && std::memcmp(t.key, key, sizeof(key)) == 0)
    {
        return t;
    }
    std::memcpy(t.key, key, sizeof(key));
    t.valid = true;
    t.test = false;
    for (u32 a = 0; a < 256; a++)
    {
        const bool c0 = Compare(s.alphaComp0, a, s.alphaRef0);
        const bool c1 = Compare(s.alphaComp1, a, s.alphaRef1);
        bool pass;
        switch (s.alphaOp)
        {
        case GX_AOP_AND:
            pass = c0 && c1;
            break;
        case GX_AOP_OR:
            pass = c0 || c1;
            break;
        case GX_AOP_XOR:
            pass = c0 != c1;
            break;
        // Any operator other than the three above, not just XNOR, passes when both comparisons
        // agree.
        default:
            pass = c0 == c1;
            break;
        }
        t.pass[a] = pass;
        t.test = t.test || !pass;
    }
    return t;
}
} // namespace

// Fills a fresh record from gGXState. Order matters: samplers are numbered first, the TEV stages
// are compiled against those numbers, and the indirect, fog and span choices then read the
// compiled stages.
void Compile()
{
    const GXState& s = gGXState;
    Pipe& p = sPipes.Fresh();
    sCur = &p;
    p.sx0 = s.scissor[0];
    p.sy0 = s.scissor[1];
    p.sx1 = s.scissor[0] + s.scissor[2];
    p.sy1 = s.scissor[1] + s.scissor[3];
    // The far edges were taken from the unclamped origin, so a left edge of -10 with width 50
    // leaves 0 to 40, not 0 to 50. A scissor wholly outside the buffer ends with its far edge at
    // or before its near one.
    p.sx0 = p.sx0 < 0 ? 0 : p.sx0;
    p.sy0 = p.sy0 < 0 ? 0 : p.sy0;
    p.sx1 = p.sx1 > GX_EFB_WIDTH ? GX_EFB_WIDTH : p.sx1;
    p.sy1 = p.sy1 > GX_EFB_HEIGHT ? GX_EFB_HEIGHT : p.sy1;
    p.numColors = s.numChans;
    p.numTex = s.numTexGens;
    // Interpolated values are laid out as four per colour, then two per texture coordinate: 2
    // colours and 3 coordinates give texOffset 8 and numAttr 14.
    p.texOffset = p.numColors * 4;
    p.numAttr = p.texOffset + p.numTex * 2;
    p.cull = s.cullMode;

    // One sampler per texture map that a stage reads.
    s8 samplerOfMap[GX_MAX_TEXMAP];
    std::memset(samplerOfMap, -1, sizeof(samplerOfMap));
    // addSampler sets only the entries of maps in use, so the others must be cleared here.
    for (auto& k : p.keep)
    {
        k.reset();
    }
    p.numSamplers = 0;
    auto addSampler = [&](u8 map) {
        // Samplers are numbered by first use and shared: stages reading maps 3, 0, 3 give map 3
        // sampler 0 and map 0 sampler 1. A map out of range or not loaded stays at -1. Note that
        // keep is indexed by map, chain and lodBias by sampler.
        if (map < GX_MAX_TEXMAP && s.texMapLoaded[map] && samplerOfMap[map] < 0)
        {
            samplerOfMap[map] = s8(p.numSamplers);
            GXTextureSetupChain(map, p.chain[p.numSamplers]);
            p.keep[map] = GXTextureDecodedKeep(map);
            p.lodBias[p.numSamplers] = s.texMap[map].lodBias;
            p.numSamplers++;
        }
    };
    for (u32 i = 0; i < s.numTevStages; i++)
    {
        if (!s.tev[i].texDisabled)
        {
            addSampler(s.tev[i].texMap);
        }
    }
    p.numInd = s.numIndStages;
    for (u32 k = 0; k < p.numInd; k++)
    {
        const GXIndStageState& is = s.indStage[k];
        addSampler(is.texMap);
        // Must follow addSampler, which may only now have given this map its number. 0xFF below
        // marks a coordinate that is not generated.
        p.indSampler[k] = is.texMap < GX_MAX_TEXMAP ? samplerOfMap[is.texMap] : -1;
        p.indCoord[k] = is.texCoord < p.numTex ? is.texCoord : 0xFF;
        // The scale is a shift count: 2 gives a factor of 0.25.
        p.indScale[k][0] = 1.0f / f32(1u << is.scaleS);
        p.indScale[k][1] = 1.0f / f32(1u << is.scaleT);
    }
    if (gGXFrameFileOn)
    {
        GXFrameFileState(samplerOfMap);
    }
    GXTevCompile(p.tev, samplerOfMap);
    p.anyTexture = false;
    for (u32 i = 0; i < p.tev.numStages; i++)
    {
        GXTevCompiledStage& st = p.tev.stage[i];
        if (st.texCoord >= p.numTex)
        {
            // A coordinate that is not generated reads 0.
            st.texCoord = 0xFF;
        }
        p.anyTexture = p.anyTexture || st.sampler >= 0;
    }
    p.anyTexture = p.anyTexture || p.numInd > 0;

    p.anyIndirect = false;
    p.anyBump = false;
    for (u32 i = 0; i < p.tev.numStages; i++)
    {
        p.anyBump = p.anyBump || p.tev.stage[i].ras >= 2;
        const GXTevIndState& ti = s.tevInd[i];
        Pipe::StageInd& d = p.ind[i];
        // A stage is indirect only if it names an existing indirect stage and at least one setting
        // has an effect. When on is false, the remaining fields are not written and must not be
        // read.
        d.on = p.numInd > 0 && ti.indStage < p.numInd &&
               (ti.mtx != GX_ITM_OFF || ti.addPrev || ti.wrapS != GX_ITW_OFF || ti.wrapT != GX_ITW_OFF ||
                ti.alphaSel != GX_ITBA_OFF);
        if (!d.on)
        {
            continue;
        }
        p.anyIndirect = true;
        d.ind = ti.indStage;
        static const u8 kBits[4] = {8, 5, 4, 3};
        d.bits = kBits[ti.format & 3];
        d.bias = ti.bias;
        d.mtx = ti.mtx;
        d.alphaSel = ti.alphaSel;
        d.bumpN = s.tev[i].channel == GX_ALPHA_BUMPN;
        d.addPrev = ti.addPrev != 0;
        const u8 wraps[2] = {ti.wrapS, ti.wrapT};
        for (int k = 0; k < 2; k++)
        {
            // 0 means no wrapping and -1 stands for GX_ITW_0; otherwise the value is the wrap
            // size, so setting 1 gives 256 and setting 5 gives 16.
            d.wrap[k] = wraps[k] == GX_ITW_OFF ? 0.0f : (wraps[k] == GX_ITW_0 ? -1.0f : f32(512 >> wraps[k]));
        }
        // The low two bits pick the matrix, counted from 1: a mtx of 6 has low bits 2 and uses
        // matrix 1. Low bits of 0 fall back to matrix 0, keeping the index valid.
        const u32 m = (ti.mtx & 3) != 0 ? (ti.mtx & 3) - 1 : 0;
        const f32 scale = std::ldexp(1.0f, s.indMtxScale[m]);
        for (int r = 0; r < 2; r++)
        {
            for (int c = 0; c < 3; c++)
            {
                d.m[r][c] = s.indMtx[m][r][c] * scale;
            }
        }
        d.dynScale = scale / 256.0f;
        const u8 map = s.tev[i].texMap;
        const bool sized = map < GX_MAX_TEXMAP && s.texMapLoaded[map];
        // A map that is out of range, not loaded or of zero size counts as 1 texel.
        d.size[0] = sized && s.texMap[map].width ? f32(s.texMap[map].width) : 1.0f;
        d.size[1] = sized && s.texMap[map].height ? f32(s.texMap[map].height) : 1.0f;
    }

    p.zEnable = s.zEnable != 0;
    p.zEarly = s.zBeforeTex != 0;
    p.zUpdate = s.zUpdate != 0;
    p.zFunc = s.zFunc;
    const AlphaTable& at = AlphaTableOf(s);
    std::memcpy(p.alphaPass, at.pass, sizeof(p.alphaPass));
    p.alphaTest = at.test;
    p.blendType = s.blendType;
    p.blendSrc = s.blendSrc;
    p.blendDst = s.blendDst;
    if (p.blendType == GX_BM_BLEND && p.blendSrc == GX_BL_ONE && p.blendDst == GX_BL_ZERO)
    {
        // (255 s + 127) / 255 is s for every channel value: the blend
        // writes the source as it stands.
        p.blendType = GX_BM_NONE;
    }
    p.logicOp = s.logicOp;
    // Colour takes the low 24 bits of a pixel and alpha the top 8.
    p.writeMask = (s.colorUpdate ? 0x00FFFFFFu : 0u) | (s.alphaUpdate ? 0xFF000000u : 0u);
    p.dstAlphaEnable = s.dstAlphaEnable != 0;
    p.dstAlpha = s.dstAlpha;

    const GXFogState& f = s.fog;
    p.fogOrtho = f.type >= GX_FOG_ORTHO_LIN;
    switch (f.type)
    {
    case GX_FOG_PERSP_LIN:
    case GX_FOG_ORTHO_LIN:
        p.fogMode = 1;
        break;
    case GX_FOG_PERSP_EXP:
    case GX_FOG_ORTHO_EXP:
        p.fogMode = 2;
        break;
    case GX_FOG_PERSP_EXP2:
    case GX_FOG_ORTHO_EXP2:
        p.fogMode = 3;
        break;
    default:
        p.fogMode = 0;
        break;
    }
    // Subtracting in f64 keeps two finite f32 ends from overflowing; an infinite or NaN endz shows
    // up in range, so the test below need not name it.
    const f64 range = f64(f.endz) - f64(f.startz);
    if (p.fogMode != 0 &&
        !(std::isfinite(range) && std::isfinite(f.startz) && std::isfinite(f.nearz) && std::isfinite(f.farz)))
    {
        p.fogMode = 0;
    }
    p.fogStart = f.startz;
    // An empty range is a step at startz.
    p.fogScale = range != 0.0 ? 1.0 / range : 1.0e30;
    p.fogNear = f.nearz;
    p.fogRange = f64(f.farz) - f64(f.nearz);
    p.fogColor[0] = f.color.r;
    p.fogColor[1] = f.color.g;
    p.fogColor[2] = f.color.b;

    const GXTevCompiledStage& st0 = p.tev.stage[0];
    // 0 selects the general path. Otherwise 1 to 4 are colour only, texture only, texture times
    // colour and any other TEV setup, with 4 added for fog: a fogged modulate is 1 + 2 + 4 = 7.
    p.spanKind = 0;
    p.replaceAlpha = -1;
    if (p.tev.numStages >= 1 && p.numInd == 0 && !p.anyIndirect && !p.anyBump)
    {
        s32 tev = 3;
        if (p.tev.numStages == 1 && st0.ras < 2)
        {
            if (p.tev.fast == GX_TEV_FAST_PASSCLR)
            {
                tev = 0;
            }
            else if ((p.tev.fast == GX_TEV_FAST_REPLACE || p.tev.fast == GX_TEV_FAST_MODULATE) && st0.sampler >= 0 &&
                     st0.texCoord != 0xFF)
            {
                tev = p.tev.fast == GX_TEV_FAST_REPLACE ? 1 : 2;
            }
            else if (p.tev.fast == GX_TEV_FAST_NONE && st0.sampler >= 0 && st0.texCoord != 0xFF &&
                     GXTevPassesTexture(st0, p.replaceAlpha))
            {
                tev = 1;
            }
        }
        p.spanKind = u8(1 + tev + 4 * (p.fogMode != 0 ? 1 : 0));
        const s32 c = st0.ras;
        // Index of the channel's first interpolated value, 4 for channel 1, or -1 if the channel
        // is absent or unused.
        p.fastRas = c >= 0 && u32(c) < p.numColors && p.tev.usesRas[c] ? c * 4 : -1;
    }
    if (StatsOn())
    {
        p.statsClass = StatsClassOf(StatsName(p, s) + (p.spanKind ? " (span)" : " (general)"));
    }
    gGXState.dirty = false;
}
} // namespace gxraster
