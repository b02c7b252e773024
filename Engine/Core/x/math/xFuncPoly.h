#ifndef XFUNCPOLY_H
#define XFUNCPOLY_H

// Chains of polynomial pieces of order up to 4. Each piece's coefficients
// are in the absolute parameter x; a piece covers the parameters from the
// previous piece's end up to its own end.

#include "xTypes.h"

struct xFuncPiece
{
    f32 coef[5];      // c0 + c1*x + ... + c4*x^4
    f32 end;          // last parameter of this piece
    s32 order;        // highest coefficient in use (0 ... 4)
    xFuncPiece* next; // following piece, or null
};

// Value at x of the first piece whose end is not below x (tolerance
// 0.00001); that piece goes to *piece when piece is not null. Past the
// chain: 0 and a null piece.
f32 xFuncPiece_Eval(xFuncPiece* func, f32 x, xFuncPiece** piece);

// Writes the derivative of each piece of func into the pieces of the chain
// o, as far as both chains go; returns the first output piece not written.
xFuncPiece* xFuncPiece_Derivative(xFuncPiece* o, const xFuncPiece* func);

// o(x) = func(x + a); o may be func.
void xFuncPiece_ShiftPiece(xFuncPiece* shift, const xFuncPiece* func, f32 a);

// Builders of one piece from pi to pf; next is left alone.
void xFuncPiece_EndPoints(xFuncPiece* func, f32 pi, f32 pf, f32 vi, f32 vf);
void xFuncPiece_EndPointsAndSlopes(xFuncPiece* func, f32 pi, f32 pf, f32 vi, f32 vf, f32 si, f32 sf);
void xFuncPiece_EndPointsAllInitial(xFuncPiece* func, f32 pi, f32 pf, f32 vi, f32 vf, f32 si, f32 ai);

#endif
