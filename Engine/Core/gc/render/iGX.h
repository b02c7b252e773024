#ifndef IGX_H
#define IGX_H

// The console's graphics pipeline as the core's render modules program it
// directly (render states, model buckets: alpha compare, depth-compare
// location, blend and depth modes that the 3-D kit does not offer). x
// modules include this rather than the SDK's own header, so that the
// console layer stays the one place that sees the SDK.

#include "GX.h"

// Draws in screen space from here on: an orthographic projection over
// width x height pixels, the identity position matrix, no depth test or
// write, positions (x, y) and one texture coordinate given directly, no
// colour channels and no culling. Alpha compare and the combiner stages
// are the caller's.
inline void iGXSetScreenSpaceQuads(f32 width, f32 height)
{
    Mtx44 proj;
    C_MTXOrtho(proj, 0.0f, height, 0.0f, width, 0.0f, 1.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    Mtx id;
    C_MTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(0);
    GXSetCullMode(GX_CULL_NONE);
}

#endif
