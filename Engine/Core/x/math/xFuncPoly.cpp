/*
 * Evaluates, differentiates, shifts and builds polynomial pieces. The builders solve for
 * coefficients in a parameter that starts at 0, then rely on xFuncPiece_ShiftPiece to express the
 * piece in the absolute parameter.
 */
#include "xFuncPoly.h"

#include "xDebug.h"

f32 xFuncPiece_Eval(xFuncPiece* func, f32 x, xFuncPiece** piece)
{
    // Takes the first piece that reaches x, so the chain must be in rising order of end; an x
    // below the first piece is evaluated on that piece.
    while (func && func->end < x - 0.00001f)
    {
        func = func->next;
    }
    if (piece)
    {
        *piece = func;
    }
    if (!func)
    {
        return 0.0f;
    }
    s32 i = func->order;
    if (i < 0 || i > 4)
    {
        xFAIL("bad piece order %d", i);
        return 0.0f;
    }
    // Horner's scheme from the highest coefficient down: 1 + 2x + 3x^2 at x = 2 goes 3, 3 * 2 + 2
    // = 8, 8 * 2 + 1 = 17.
    f32 v = func->coef[i];
    while (--i >= 0)
    {
        v = v * x + func->coef[i];
    }
    return v;
}

xFuncPiece* xFuncPiece_Derivative(xFuncPiece* o, const xFuncPiece* func)
{
    while (o && func)
    {
        const s32 n = func->order;
        if (n > 0 && n <= 4)
        {
            o->order = n - 1;
            o->end = func->end;
            for (s32 i = 0; i < n; i++)
            {
                // Each step reads only the next higher coefficient, so rising order also works
                // when o is func.
                o->coef[i] = static_cast<f32>(i + 1) * func->coef[i + 1];
            }
        }
        else
        {
            o->order = 0;
            o->coef[0] = 0.0f;
        }
        o = o->next;
        func = func->next;
    }
    return o;
}

void xFuncPiece_ShiftPiece(xFuncPiece* shift, const xFuncPiece* func, f32 a)
{
    xASSERT(shift);
    xASSERT(func);
    if (!shift || !func)
    {
        return;
    }
    const s32 n = func->order;
    if (n < 0 || n > 4)
    {
        xFAIL("bad piece order %d", n);
        return;
    }
    // Taylor shift by repeated synthetic division.
    f32 w[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    w[n] = func->coef[n];
    for (s32 i = n - 1; i >= 0; i--)
    {
        // For x^2 and a = 3, w[1] becomes 3 in the first pass; the second makes w[0] 9 and w[1] 6,
        // giving 9 + 6x + x^2. Working in w keeps func intact when shift is the same piece.
        for (s32 j = i; j < n; j++)
        {
            w[j] += a * w[j + 1];
        }
        w[i] += func->coef[i];
    }
    for (s32 i = 0; i <= n; i++)
    {
        shift->coef[i] = w[i];
    }
    shift->order = n;
    // The same point lies a lower in the new parameter. The builders pass -pi, which turns end
    // from L into pf.
    shift->end = func->end - a;
}

// The builders fill the piece in u = x - pi over [0, pf - pi], then move it
// onto the absolute parameter.
void xFuncPiece_EndPoints(xFuncPiece* func, f32 pi, f32 pf, f32 vi, f32 vf)
{
    xASSERT(func);
    xASSERT(pi != pf);
    if (!func)
    {
        return;
    }
    const f32 L = pf - pi;
    func->order = 1;
    func->end = L;
    func->coef[0] = vi;
    // From (2, 1) to (4, 5) the slope is 2; the shift turns 1 + 2u into -3 + 2x.
    func->coef[1] = (vf - vi) / L;
    xFuncPiece_ShiftPiece(func, func, -pi);
}

void xFuncPiece_EndPointsAndSlopes(xFuncPiece* func, f32 pi, f32 pf, f32 vi, f32 vf, f32 si, f32 sf)
{
    xASSERT(func);
    xASSERT(pi != pf);
    if (!func)
    {
        return;
    }
    const f32 L = pf - pi;
    const f32 D = vf - vi;
    func->order = 3;
    func->end = L;
    func->coef[0] = vi;
    func->coef[1] = si;
    // These two terms make the value vf and the slope sf at u = L. With L = 1, D = 1 and both
    // slopes 0 they give 3u^2 - 2u^3.
    func->coef[2] = 3.0f * D / (L * L) - (2.0f * si + sf) / L;
    func->coef[3] = -2.0f * D / (L * L * L) + (si + sf) / (L * L);
    xFuncPiece_ShiftPiece(func, func, -pi);
}

void xFuncPiece_EndPointsAllInitial(xFuncPiece* func, f32 pi, f32 pf, f32 vi, f32 vf, f32 si, f32 ai)
{
    xASSERT(func);
    xASSERT(pi != pf);
    if (!func)
    {
        return;
    }
    const f32 L = pf - pi;
    const f32 D = vf - vi;
    func->order = 3;
    func->end = L;
    func->coef[0] = vi;
    func->coef[1] = si;
    // Half of ai, because the second derivative of c2 * u^2 is 2 * c2. The last coefficient then
    // makes the piece reach vf, so the final slope is whatever results.
    func->coef[2] = 0.5f * ai;
    func->coef[3] = D / (L * L * L) - si / (L * L) - 0.5f * ai / L;
    xFuncPiece_ShiftPiece(func, func, -pi);
}
