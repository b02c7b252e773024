#ifndef MTX_H
#define MTX_H

// Matrix helpers of the console SDK substitute.
//
// Mtx is a 3 x 4 affine matrix (three rows of four), applied to column
// vectors: p' = M * (x, y, z, 1). Mtx44 is a full 4 x 4 projection matrix.
// C_MTXOrtho is the call the game makes; the identity, scale, translation
// and product helpers (project names, same style) serve the graphics code
// that loads position and texture matrices.

#include "SDKTypes.h"

typedef f32 Mtx[3][4];
typedef f32 Mtx44[4][4];
typedef f32 (*MtxPtr)[4];

// Orthographic projection: l..r maps to -1..1 in x, t..b to 1..-1 in y,
// and the depth range n..f (distances in front of the eye, that is view z
// = -n .. -f) to -1..0, the graphics pipeline's clip range.
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);

void C_MTXIdentity(Mtx m);
void C_MTXCopy(const Mtx src, Mtx dst);
// ab = a * b (b applies first). ab may be a or b.
void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab);
void C_MTXScale(Mtx m, f32 xS, f32 yS, f32 zS);
void C_MTXTrans(Mtx m, f32 xT, f32 yT, f32 zT);

#endif
