// Render-state store of the 3-D kit and its application to the pipeline.

#include "RwRenderState.h"

#include "GX.h"
#include "GXState.h"
#include "RwCamera.h"
#include "RwKit.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Holds the kit's render states as plain values and turns them into pipeline calls. Most sets only
// store a value, which reaches the pipeline when rwRenderStateApply runs ahead of a draw. The
// alpha test and the place of the depth comparison are sent at once instead, through small caches
// that drop repeated settings. Fog is worked out during the apply because it depends on the
// current camera's planes and projection. The token functions at the end let a caller wait for
// queued drawing.
RwRenderStateVector sState;

// The last alpha comparison sent to the pipeline. While valid is false the next request is sent
// whatever its values.
struct AlphaCache
{
    bool valid;
    RwInt32 comp0, op, comp1;
    RwUInt8 ref0, ref1;
};
AlphaCache sAlpha;
// False forces the next request through, whatever sZLocBefore holds.
bool sZLocValid = false;
RwBool sZLocBefore = 1;
// The last token handed out. Defaults leaves it alone, so numbering carries on across a reset.
RwUInt32 sToken = 0;

// Changes memory only and makes no pipeline call, so it can run during static initialisation.
// Marking both caches invalid makes the next settings go out even if they equal the old ones.
void Defaults()
{
    sState = RwRenderStateVector{};
    sState.addressU = sState.addressV = 1; // wrap
    sState.filter = 2;                     // linear
    sState.zTest = sState.zWrite = 1;
    sState.shadeMode = 2; // Gouraud
    sState.srcBlend = rwBLENDSRCALPHA;
    sState.destBlend = rwBLENDINVSRCALPHA;
    sState.fogType = rwFOGTYPELINEAR;
    sState.cullMode = rwCULLMODECULLNONE;
    sState.alphaFunc = rwALPHATESTFUNCTIONALWAYS;
    sState.texturePerspective = 1;
    sAlpha = AlphaCache{};
    sZLocValid = false;
    sZLocBefore = 1;
}

// Gives the states their defaults before any reset. The object must stay below the variables that
// Defaults writes, since statics in one source file are initialised in order.
struct Init
{
    Init() { Defaults(); }
} sInit;

// Both ends are allowed. The test is made at pointer width, before the value is narrowed: on a
// 64-bit build 0x100000001 is refused, where narrowing first would turn it into 1.
bool InRange(std::intptr_t v, std::intptr_t lo, std::intptr_t hi)
{
    return v >= lo && v <= hi;
}

// Pipeline compare code of an alpha test function.
RwInt32 GxCompare(RwInt32 func)
{
    // The kit's codes lie one above the pipeline's, so 8 becomes 7; a code outside the range lets
    // every pixel pass.
    return func >= rwALPHATESTFUNCTIONNEVER && func <= rwALPHATESTFUNCTIONALWAYS ? func - 1 : GX_ALWAYS;
}

void ApplyAlphaTest()
{
    // The second comparison always passes and the two are joined by AND, so the first alone
    // decides.
    RwGameCubeSetAlphaCompare(GxCompare(sState.alphaFunc), RwUInt8(sState.alphaRef), GX_AOP_AND, GX_ALWAYS, 0);
}

// Pipeline blend factors: the pipeline reads the destination colour only
// as a source factor and the source colour only as a destination factor.
// The other two pairings and the saturated source alpha have no pipeline
// form; they fall back to the nearest factor (one, and source alpha).
GXBlendFactor SrcFactor(RwInt32 f)
{
    switch (f)
    {
    case rwBLENDZERO:
        return GX_BL_ZERO;
    case rwBLENDSRCALPHA:
    case rwBLENDSRCALPHASAT:
        return GX_BL_SRCALPHA;
    case rwBLENDINVSRCALPHA:
        return GX_BL_INVSRCALPHA;
    case rwBLENDDESTALPHA:
        return GX_BL_DSTALPHA;
    case rwBLENDINVDESTALPHA:
        return GX_BL_INVDSTALPHA;
    case rwBLENDDESTCOLOR:
        return GX_BL_DSTCLR;
    case rwBLENDINVDESTCOLOR:
        return GX_BL_INVDSTCLR;
    // Takes in one itself and the two source colour factors.
    default:
        return GX_BL_ONE;
    }
}

// The mirror of SrcFactor: here the source colour pair is translated and the destination colour
// pair falls back to one.
GXBlendFactor DstFactor(RwInt32 f)
{
    switch (f)
    {
    case rwBLENDZERO:
        return GX_BL_ZERO;
    case rwBLENDSRCALPHA:
    case rwBLENDSRCALPHASAT:
        return GX_BL_SRCALPHA;
    case rwBLENDINVSRCALPHA:
        return GX_BL_INVSRCALPHA;
    case rwBLENDDESTALPHA:
        return GX_BL_DSTALPHA;
    case rwBLENDINVDESTALPHA:
        return GX_BL_INVDSTALPHA;
    case rwBLENDSRCCOLOR:
        return GX_BL_SRCCLR;
    case rwBLENDINVSRCCOLOR:
        return GX_BL_INVSRCCLR;
    default:
        return GX_BL_ONE;
    }
}

// Fog of the current camera: linear from the fog distance to the far
// clip plane; exponential and exponential squared from the fog distance
// with the density, amount = 1 - e^(-(density d)) or 1 - e^(-(density d)^2)
// for d past the fog distance, which the pipeline's base-2 forms give
// exactly with the end put at 8 ln 2 / density or sqrt(8 ln 2) / density.
void ApplyFog()
{
    const RwCamera* cam = RwCameraGetCurrentCamera();
    const RwUInt32 c = sState.fogColor;
    // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF4020 gives
    // red 255, green 64, blue 32 and alpha 128.
    const GXColor color = {u8(c >> 16), u8(c >> 8), u8(c), u8(c >> 24)};
    if (!sState.fogEnable || cam == nullptr)
    {
        // Fog has to be switched off explicitly, since the pipeline would otherwise keep the
        // setting of an earlier draw.
        GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, color);
        return;
    }
    const bool ortho = cam->projectionType == rwPARALLEL;
    const f32 start = cam->fogPlane;
    const f32 density = sState.fogDensity;
    f32 end = cam->farPlane;
    GXFogType type = ortho ? GX_FOG_ORTHO_LIN : GX_FOG_PERSP_LIN;
    // Any other stored fog type is drawn as linear, ending at the far plane.
    if (sState.fogType == rwFOGTYPEEXPONENTIAL || sState.fogType == rwFOGTYPEEXPONENTIAL2)
    {
        // The negated test also catches a density that is not a number. Zero would divide by zero
        // below, so such densities draw without fog.
        if (!(density > 0.0f) || !std::isfinite(density))
        {
            GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, color);
            return;
        }
        // About 5.545. With the fog distance at 100 and a density of 0.01, the exponential end is
        // 100 + 554.5 = 654.5 and the squared one 100 + 235.5 = 335.5.
        const f32 k = 8.0f * std::log(2.0f);
        if (sState.fogType == rwFOGTYPEEXPONENTIAL)
        {
            type = ortho ? GX_FOG_ORTHO_EXP : GX_FOG_PERSP_EXP;
            end = start + k / density;
        }
        else
        {
            type = ortho ? GX_FOG_ORTHO_EXP2 : GX_FOG_PERSP_EXP2;
            end = start + std::sqrt(k) / density;
        }
    }
    GXSetFog(type, start, end, cam->nearPlane, cam->farPlane, color);
}

// Modes 3 and 4 both clamp to the edge; 1 and anything unlisted repeat.
GXTexWrapMode Wrap(RwInt32 a)
{
    switch (a)
    {
    case 2:
        return GX_MIRROR;
    case 3:
    case 4:
        return GX_CLAMP;
    default:
        return GX_REPEAT;
    }
}
} // namespace

// Except for the raster, the value is the number itself carried in the pointer, not the address of
// one. A refused value is reported, returns 0 and leaves the old state in place.
RwBool RwRenderStateSet(RwRenderState state, void* value)
{
    const std::intptr_t v = reinterpret_cast<std::intptr_t>(value);
    switch (state)
    {
    case rwRENDERSTATETEXTURERASTER:
        // Only the pointer is kept, so the raster must stay alive for as long as draws may use it.
        // Null is accepted and means no texture.
        sState.textureRaster = static_cast<RwRaster*>(value);
        return 1;
    case rwRENDERSTATETEXTUREADDRESS:
        if (!InRange(v, 1, 4))
        {
            break;
        }
        sState.addressU = sState.addressV = RwInt32(v);
        return 1;
    case rwRENDERSTATETEXTUREADDRESSU:
        if (!InRange(v, 1, 4))
        {
            break;
        }
        sState.addressU = RwInt32(v);
        return 1;
    case rwRENDERSTATETEXTUREADDRESSV:
        if (!InRange(v, 1, 4))
        {
            break;
        }
        sState.addressV = RwInt32(v);
        return 1;
    case rwRENDERSTATETEXTUREPERSPECTIVE:
        // Switches are stored as 0 or 1, so a get returns 1 for any nonzero value that was set.
        sState.texturePerspective = v != 0;
        return 1;
    case rwRENDERSTATEZTESTENABLE:
        sState.zTest = v != 0;
        return 1;
    case rwRENDERSTATEZWRITEENABLE:
        sState.zWrite = v != 0;
        return 1;
    case rwRENDERSTATESHADEMODE:
        if (!InRange(v, 1, 2))
        {
            break;
        }
        sState.shadeMode = RwInt32(v);
        return 1;
    case rwRENDERSTATETEXTUREFILTER:
        if (!InRange(v, 1, 6))
        {
            break;
        }
        sState.filter = RwInt32(v);
        return 1;
    case rwRENDERSTATESRCBLEND:
        if (!InRange(v, 1, 11))
        {
            break;
        }
        sState.srcBlend = RwInt32(v);
        return 1;
    case rwRENDERSTATEDESTBLEND:
        if (!InRange(v, 1, 11))
        {
            break;
        }
        sState.destBlend = RwInt32(v);
        return 1;
    case rwRENDERSTATEVERTEXALPHAENABLE:
        sState.vertexAlpha = v != 0;
        return 1;
    case rwRENDERSTATEBORDERCOLOR:
        sState.borderColor = RwUInt32(v);
        return 1;
    case rwRENDERSTATEFOGENABLE:
        sState.fogEnable = v != 0;
        return 1;
    case rwRENDERSTATEFOGCOLOR:
        sState.fogColor = RwUInt32(v);
        return 1;
    case rwRENDERSTATEFOGTYPE:
        // This range starts at 0, unlike the other enumerated states.
        if (!InRange(v, 0, 3))
        {
            break;
        }
        sState.fogType = RwInt32(v);
        return 1;
    case rwRENDERSTATEFOGDENSITY:
    {
        // The pointer carries the float's bit pattern: 0.5 arrives as 0x3F000000. Converting the
        // number instead of copying its bits would give a huge density.
        const RwUInt32 bits = RwUInt32(v);
        std::memcpy(&sState.fogDensity, &bits, 4);
        return 1;
    }
    case rwRENDERSTATECULLMODE:
        if (!InRange(v, 1, 3))
        {
            break;
        }
        sState.cullMode = RwInt32(v);
        return 1;
    case rwRENDERSTATEALPHATESTFUNCTION:
        if (!InRange(v, 1, 8))
        {
            break;
        }
        sState.alphaFunc = RwInt32(v);
        // Sent now because rwRenderStateApply does not send the alpha test.
        ApplyAlphaTest();
        return 1;
    case rwRENDERSTATEALPHATESTFUNCTIONREF:
        if (!InRange(v, 0, 255))
        {
            break;
        }
        sState.alphaRef = RwInt32(v);
        ApplyAlphaTest();
        return 1;
    default:
        RWMSG("RwRenderStateSet", "unknown render state %d", int(state));
        return 0;
    }
    // Reached only by the breaks above, that is, by a known state with a refused value.
    RWMSG("RwRenderStateSet", "value %ld out of range for render state %d", long(v), int(state));
    return 0;
}

// The value must point to room for four bytes, or for a whole pointer when the raster is asked
// for. On failure nothing is written.
RwBool RwRenderStateGet(RwRenderState state, void* value)
{
    if (!value)
    {
        return 0;
    }
    RwUInt32 out;
    switch (state)
    {
    // Returns directly because a pointer may be wider than the four bytes copied at the end.
    case rwRENDERSTATETEXTURERASTER:
        *static_cast<RwRaster**>(value) = sState.textureRaster;
        return 1;
    case rwRENDERSTATETEXTUREADDRESS:
    case rwRENDERSTATETEXTUREADDRESSU:
        // The combined state reports the U mode, even when V has been set differently.
        out = RwUInt32(sState.addressU);
        break;
    case rwRENDERSTATETEXTUREADDRESSV:
        out = RwUInt32(sState.addressV);
        break;
    case rwRENDERSTATETEXTUREPERSPECTIVE:
        out = RwUInt32(sState.texturePerspective);
        break;
    case rwRENDERSTATEZTESTENABLE:
        out = RwUInt32(sState.zTest);
        break;
    case rwRENDERSTATEZWRITEENABLE:
        out = RwUInt32(sState.zWrite);
        break;
    case rwRENDERSTATESHADEMODE:
        out = RwUInt32(sState.shadeMode);
        break;
    case rwRENDERSTATETEXTUREFILTER:
        out = RwUInt32(sState.filter);
        break;
    case rwRENDERSTATESRCBLEND:
        out = RwUInt32(sState.srcBlend);
        break;
    case rwRENDERSTATEDESTBLEND:
        out = RwUInt32(sState.destBlend);
        break;
    case rwRENDERSTATEVERTEXALPHAENABLE:
        out = RwUInt32(sState.vertexAlpha);
        break;
    case rwRENDERSTATEBORDERCOLOR:
        out = sState.borderColor;
        break;
    case rwRENDERSTATEFOGENABLE:
        out = RwUInt32(sState.fogEnable);
        break;
    case rwRENDERSTATEFOGCOLOR:
        out = sState.fogColor;
        break;
    case rwRENDERSTATEFOGTYPE:
        out = RwUInt32(sState.fogType);
        break;
    case rwRENDERSTATEFOGDENSITY:
        // Copied as bits, so a caller that passes a float's address gets the density back
        // unchanged.
        std::memcpy(&out, &sState.fogDensity, 4);
        break;
    case rwRENDERSTATECULLMODE:
        out = RwUInt32(sState.cullMode);
        break;
    case rwRENDERSTATEALPHATESTFUNCTION:
        out = RwUInt32(sState.alphaFunc);
        break;
    case rwRENDERSTATEALPHATESTFUNCTIONREF:
        out = RwUInt32(sState.alphaRef);
        break;
    default:
        RWMSG("RwRenderStateGet", "unknown render state %d", int(state));
        return 0;
    }
    std::memcpy(value, &out, 4);
    return 1;
}

// Does not touch the stored states: RwRenderStateGet still reports the old function and reference,
// and setting either of them later replaces this comparison. Alpha comparisons must go through
// here, or the cache no longer matches the pipeline and a needed call may be skipped.
void RwGameCubeSetAlphaCompare(RwInt32 comp0, RwUInt8 ref0, RwInt32 op, RwInt32 comp1, RwUInt8 ref1)
{
    if (sAlpha.valid && sAlpha.comp0 == comp0 && sAlpha.ref0 == ref0 && sAlpha.op == op && sAlpha.comp1 == comp1 &&
        sAlpha.ref1 == ref1)
    {
        return;
    }
    sAlpha = AlphaCache{true, comp0, op, comp1, ref0, ref1};
    // The masks keep the codes within the eight comparisons and four operators; the cache above
    // holds them unmasked.
    GXSetAlphaCompare(GXCompare(comp0 & 7), ref0, GXAlphaOp(op & 3), GXCompare(comp1 & 7), ref1);
}

void _rwDlRenderStateSetZCompLoc(RwBool beforeTexture)
{
    // Brought to 0 or 1 first, so that two different nonzero values count as the same setting.
    const RwBool b = beforeTexture ? 1 : 0;
    if (sZLocValid && sZLocBefore == b)
    {
        return;
    }
    sZLocValid = true;
    sZLocBefore = b;
    GXSetZCompLoc(b ? GX_TRUE : GX_FALSE);
}

// Gives the live store, not a copy: later sets show through the reference.
const RwRenderStateVector& rwRenderStateCurrent()
{
    return sState;
}

// Sends the stored states for the next draws. If texturing is asked for but the raster cannot be
// used, it sets up untextured drawing and returns false; the remaining states are sent all the
// same.
bool rwRenderStateApply(bool textured)
{
    RwRaster* r = textured ? sState.textureRaster : nullptr;
    bool ok = true;
    if (textured)
    {
        void* pixels = r ? r->gcExt.pixels : nullptr;
        // The pixel test must come first: it is also true for a null raster and so keeps the type
        // tests from reading through it.
        if (!pixels || (r->cType & rwRASTERTYPEMASK) == rwRASTERTYPECAMERA ||
            (r->cType & rwRASTERTYPEMASK) == rwRASTERTYPEZBUFFER)
        {
            textured = false;
            ok = false;
        }
        else
        {
            // Indexed by the filter state. Entry 0 only fills the gap, as the index is held to 1
            // to 6.
            static const GXTexFilter kMin[7] = {GX_LINEAR,       GX_NEAR,         GX_LINEAR,     GX_NEAR_MIP_NEAR,
                                                GX_NEAR_MIP_LIN, GX_LIN_MIP_NEAR, GX_LIN_MIP_LIN};
            const RwInt32 f = sState.filter >= 1 && sState.filter <= 6 ? sState.filter : 2;
            const bool mip = r->gcExt.mipLevels > 1;
            GXTexObj obj;
            GXInitTexObj(&obj, pixels, u16(r->width), u16(r->height), GXTexFmt(r->gcExt.format), Wrap(sState.addressU),
                         Wrap(sState.addressV), mip ? GX_TRUE : GX_FALSE);
            // A raster with a single level cannot use the mipmap filters, so they reduce to their
            // behaviour within a level: 3 and 4 become nearest, 5 and 6 linear.
            const GXTexFilter minF = mip ? kMin[f] : (f == 1 || f == 3 || f == 4 ? GX_NEAR : GX_LINEAR);
            const GXTexFilter magF = (f == 1 || f == 3 || f == 4) ? GX_NEAR : GX_LINEAR;
            // The highest level is one less than the count: five levels allow 0 to 4.
            GXInitTexObjLOD(&obj, minF, magF, 0.0f, f32(r->gcExt.mipLevels - 1), 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
        }
    }
    GXSetNumChans(1);
    // Lighting is off and the colour comes straight from the vertex.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(textured ? 1 : 0);
    // The identity matrix passes the vertices' texture coordinates through unchanged.
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, textured ? GX_TEXCOORD0 : GX_TEXCOORD_NULL, textured ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                  GX_COLOR0A0);
    // Textured pixels are the texture times the vertex colour; untextured ones are the vertex
    // colour alone.
    GXSetTevOp(GX_TEVSTAGE0, textured ? GX_MODULATE : GX_PASSCLR);

    // Reading the raster depends on textured having been cleared above for a null one.
    const bool textureAlpha = textured && (r->gcExt.flags & rwGAMECUBERASTERHASALPHA);
    // A texture with alpha turns blending on even when the vertex alpha state is off. With
    // neither, the stored factors are ignored and pixels replace what is there.
    if (sState.vertexAlpha || textureAlpha)
    {
        GXSetBlendMode(GX_BM_BLEND, SrcFactor(sState.srcBlend), DstFactor(sState.destBlend), GX_LO_CLEAR);
    }
    else
    {
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    }
    if (sState.zTest)
    {
        // Equal depth passes, so a surface can be drawn again over itself.
        GXSetZMode(GX_TRUE, GX_LEQUAL, sState.zWrite ? GX_TRUE : GX_FALSE);
    }
    else
    {
        // Writing depth without testing it: the pipeline only writes when
        // it compares, so compare with "always".
        GXSetZMode(sState.zWrite ? GX_TRUE : GX_FALSE, GX_ALWAYS, sState.zWrite ? GX_TRUE : GX_FALSE);
    }
    switch (sState.cullMode)
    {
    case rwCULLMODECULLBACK:
        GXSetCullMode(GX_CULL_BACK);
        break;
    case rwCULLMODECULLFRONT:
        GXSetCullMode(GX_CULL_FRONT);
        break;
    default:
        GXSetCullMode(GX_CULL_NONE);
        break;
    }
    // The colour and alpha write masks are the pipeline's own state: code
    // that masks the frame buffer's alpha (the glow mask) sets them through
    // the pipeline and they hold for the kit's drawing too.
    ApplyFog();
    return ok;
}

// Each call returns a new number, one above the last, after handing over the draws queued so far.
RwUInt32 _rwDlTokenSendNew()
{
    // A token is reached once the work before it is drawn: the draws are
    // queued here, and waiting for the token waits for them.
    GXSubmitDraws();
    return ++sToken;
}

// The last token issued, which says nothing about whether its work is finished.
RwUInt32 _rwDlTokenGetCurrent()
{
    return sToken;
}

// The token is not looked at: the call waits for all submitted drawing, which includes the work
// before any token already issued.
void _rwDlTokenWaitDone(RwUInt32)
{
    GXDrawDone();
}

// Defaults must come first: it clears the caches, so the two calls after it really reach the
// pipeline. The other states follow at the next rwRenderStateApply.
void rwRenderStateReset()
{
    Defaults();
    ApplyAlphaTest();
    _rwDlRenderStateSetZCompLoc(1);
}
