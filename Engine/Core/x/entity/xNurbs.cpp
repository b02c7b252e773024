/*
 * Evaluates points and derivatives of B-spline curves straight from their knots and control
 * points, and builds closest-point search, stepping by distance, length measurement and a
 * debug-coloured strip on top of that. A query first passes usable(), then find_span() picks the
 * knot interval, the basis functions give degree + 1 weights, and evaluate() blends that many
 * control points. The bounding box needs just the control points and skips this path. Curve data
 * is read and not written; the state that changes is the global vertex buffer with its count,
 * which DrawCrossSection() resets, fills through AddCrossSectionPos() and submits within one call.
 */
#include "xNurbs.h"

#include "RwRenderState.h"
#include "iMath3.h"
#include "xDebug.h"
#include "xMath.h"

#include <cmath>
#include <cstdint>

RwIm3DVertex gSectionVerts[NURBS_DRAW_MAX];
// Number of leading entries of gSectionVerts in use. It grows two at a time, so it stays even, and
// the buffer holds at most 128 pairs.
s32 gTotalSectionVerts = 0;

namespace
{
// Closest-point search: samples of the coarse scan, Newton steps and the
// thresholds that end them.
constexpr f32 k_SCAN_STEP = 0.05f;
constexpr s32 k_NEWTON_STEPS = 10;
// Compared with a squared distance: a point within 0.1 units counts as lying on the curve.
constexpr f32 k_CLOSE_ENOUGH2 = 0.01f;
constexpr f32 k_PERPENDICULAR = 0.015707317f; // sine of 0.9 degrees
constexpr f32 k_SMALL_DENOMINATOR = 0.25f;
// Also squared: a Newton step that moves less than 0.01 units in space ends the search.
constexpr f32 k_SMALL_STEP2 = 0.0001f;

// Repeated knots give zero differences in the basis recursion, where 0/0 is taken as 0. Without
// this a curve with stacked end knots would yield NaN weights.
f32 SafeDiv(f32 num, f32 den)
{
    return den != 0.0f ? num / den : 0.0f;
}

// The parameter after s: s + step, or infinity when the step is too small
// to move s (a huge parameter range), so that walks along the curve end.
f32 Next(f32 s, f32 step)
{
    // Near 1e9 neighbouring floats lie 64 apart, so adding 1 leaves s unchanged and a plain loop
    // would spin forever. Infinity fails the callers' s <= hi test, because usable() has already
    // required hi to be finite.
    const f32 next = s + step;
    return next > s ? next : INFINITY;
}

xVec3 Diff(const xVec3& a, const xVec3& b)
{
    xVec3 d;
    xVec3Sub(d, a, b);
    return d;
}

xVec3 Sum(const xVec3& a, const xVec3& b)
{
    xVec3 d;
    xVec3Add(d, a, b);
    return d;
}
} // namespace

bool xNurbs::usable() const
{
    // The counts are tested before start() and end() because those index the knot array. The
    // highest knot read during evaluation is controlMaxIndex + degree, within the length demanded
    // here: degree 3 with 7 control points needs at least 11 knots.
    if (!(knot && control && degree >= 0 && degree <= MAX_DEGREE && controlMaxIndex >= degree &&
          knotMaxIndex >= controlMaxIndex + degree + 1))
    {
        return false;
    }
    // The walks over the parameter range step from its start to its end: a
    // range that is not finite (or runs backwards) has no end to reach.
    const f32 lo = start();
    const f32 hi = end();
    return std::isfinite(lo) && std::isfinite(hi) && lo <= hi;
}

f32 xNurbs::start() const
{
    return knot[degree];
}

f32 xNurbs::end() const
{
    return knot[controlMaxIndex + 1];
}

// Binary search over the half-open spans degree to controlMaxIndex. With degree 2, knots 0 0 0 1 2
// 3 3 3 and u = 1.5, low = 2 and high = 5 give mid = 3, and knot[3] = 1 <= 1.5 < 2 ends the search
// at once. The result stays in that interval, which keeps the control indices span - degree to
// span inside the array.
s32 xNurbs::find_span(f32 u) const
{
    const s32 n = controlMaxIndex;
    // The end of the range lies outside the half-open test below, so it is assigned to the last
    // span directly.
    if (u == knot[n + 1])
    {
        return n;
    }
    s32 low = degree;
    s32 high = n + 1;
    s32 mid = (low + high) / 2;
    while (u < knot[mid] || u >= knot[mid + 1])
    {
        if (u < knot[mid])
        {
            // A bound that stops moving means u lies outside the range; leaving here returns the
            // first span for a low u, and the matching test below the last span for a high one.
            if (high == mid)
            {
                break;
            }
            high = mid;
        }
        else
        {
            if (low == mid)
            {
                break;
            }
            low = mid;
        }
        mid = (low + high) / 2;
    }
    return mid;
}

// Raises the degree one step per pass of j, overwriting N in place; saved carries the share of the
// old N[r] that belongs to the next entry. With knots 0 0 0 1 2 3 3 3, degree 2, u = 1.5 and span
// 3, the pass for degree 1 gives 0.5, 0.5 and the next gives 0.125, 0.75, 0.125, which sum to 1. N
// needs room for degree + 1 values.
void xNurbs::find_basis_functions(f32 u, s32 span, f32* N) const
{
    xASSERTMSG(degree <= MAX_DEGREE, "degree <= MAX_DEGREE");
    if (degree > MAX_DEGREE)
    {
        return;
    }
    f32 left[MAX_DEGREE + 1];
    f32 right[MAX_DEGREE + 1];
    N[0] = 1.0f;
    for (s32 j = 1; j <= degree; j++)
    {
        left[j] = u - knot[span + 1 - j];
        right[j] = knot[span + j] - u;
        f32 saved = 0.0f;
        for (s32 r = 0; r < j; r++)
        {
            const f32 temp = SafeDiv(N[r], right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

// Runs the same recursion as find_basis_functions() but keeps the lower degrees and the knot
// differences, since derivative k combines basis values of degree p - k. The caller supplies n + 1
// rows, of which at most MAX_DEGREE + 1 are written.
void xNurbs::find_derivative_basis_functions(f32 u, s32 span, s32 n, f32 ders[][5]) const
{
    xASSERTMSG(degree <= MAX_DEGREE, "degree <= MAX_DEGREE");
    if (degree > MAX_DEGREE || n < 0)
    {
        return;
    }
    if (n > MAX_DEGREE)
    {
        n = MAX_DEGREE;
    }
    const s32 p = degree;
    f32 ndu[MAX_DEGREE + 1][MAX_DEGREE + 1];
    f32 left[MAX_DEGREE + 1];
    f32 right[MAX_DEGREE + 1];
    f32 a[2][MAX_DEGREE + 1];

    // Basis values (upper triangle) and knot differences (lower triangle).
    ndu[0][0] = 1.0f;
    for (s32 j = 1; j <= p; j++)
    {
        left[j] = u - knot[span + 1 - j];
        right[j] = knot[span + j] - u;
        f32 saved = 0.0f;
        for (s32 r = 0; r < j; r++)
        {
            // Entry [j][r] with r < j stores a knot difference, while [r][j] stores basis value r
            // of degree j, so both tables share one square array without overlapping.
            ndu[j][r] = right[r + 1] + left[j - r];
            const f32 temp = SafeDiv(ndu[r][j - 1], ndu[j][r]);
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (s32 j = 0; j <= p; j++)
    {
        ders[0][j] = ndu[j][p];
    }
    // Orders above the degree vanish.
    for (s32 k = p + 1; k <= n; k++)
    {
        for (s32 j = 0; j <= p; j++)
        {
            ders[k][j] = 0.0f;
        }
    }
    const s32 du = n < p ? n : p;
    for (s32 r = 0; r <= p; r++)
    {
        // The two rows of a hold the combination coefficients for order k - 1 (s1) and order k
        // (s2). They swap after each order, so the row just computed becomes the input of the
        // next.
        s32 s1 = 0;
        s32 s2 = 1;
        a[0][0] = 1.0f;
        for (s32 k = 1; k <= du; k++)
        {
            f32 d = 0.0f;
            const s32 rk = r - k;
            const s32 pk = p - k;
            if (r >= k)
            {
                a[s2][0] = SafeDiv(a[s1][0], ndu[pk + 1][rk]);
                d = a[s2][0] * ndu[rk][pk];
            }
            // These limits keep rk + j between 0 and pk, the indices for which a basis value of
            // degree pk exists. For p = 3, r = 1, k = 2 both are 1, so one middle term is added,
            // reading ndu[0][1].
            const s32 j1 = rk >= -1 ? 1 : -rk;
            const s32 j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (s32 j = j1; j <= j2; j++)
            {
                a[s2][j] = SafeDiv(a[s1][j] - a[s1][j - 1], ndu[pk + 1][rk + j]);
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk)
            {
                a[s2][k] = SafeDiv(-a[s1][k - 1], ndu[pk + 1][r]);
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            const s32 t = s1;
            s1 = s2;
            s2 = t;
        }
    }
    // Multiply through by p! / (p - k)!.
    f32 factor = f32(p);
    // For a cubic the factors are 3, 6 and 6 for orders 1, 2 and 3. Row 0 holds the plain values
    // and is left alone.
    for (s32 k = 1; k <= du; k++)
    {
        for (s32 j = 0; j <= p; j++)
        {
            ders[k][j] *= factor;
        }
        factor *= f32(p - k);
    }
}

void xNurbs::evaluate(f32 u, xVec3& out) const
{
    // Cleared first because the loop accumulates into out; an unusable curve therefore answers the
    // zero vector.
    out = xVec3::m_Null;
    if (!usable())
    {
        return;
    }
    // This overload does not clamp. It relies on the caller for the range, whereas the overload
    // with an order pulls u in.
    xASSERTMSG((u >= start()) && (u <= end()), "(u >= start()) && (u <= end())");
    const s32 span = find_span(u);
    f32 N[MAX_DEGREE + 1];
    find_basis_functions(u, span, N);
    for (s32 i = 0; i <= degree; i++)
    {
        out.x += N[i] * control[span - degree + i].x;
        out.y += N[i] * control[span - degree + i].y;
        out.z += N[i] * control[span - degree + i].z;
    }
}

void xNurbs::evaluate(f32 u, s32 order, xVec3& out) const
{
    out = xVec3::m_Null;
    if (!usable() || order < 0 || order > degree)
    {
        return;
    }
    const f32 lo = start();
    const f32 hi = end();
    // The negated comparison also catches NaN, which becomes the start of the range.
    if (!(u >= lo))
    {
        u = lo;
    }
    else if (u > hi)
    {
        u = hi;
    }
    const s32 span = find_span(u);
    f32 ders[MAX_DEGREE + 1][5];
    find_derivative_basis_functions(u, span, order, ders);
    // Just the row for the requested order is blended; the lower rows were needed to reach it.
    for (s32 i = 0; i <= degree; i++)
    {
        const xVec3& c = control[span - degree + i];
        out.x += ders[order][i] * c.x;
        out.y += ders[order][i] * c.y;
        out.z += ders[order][i] * c.z;
    }
}

xVec3 xNurbs::evaluate(f32 u, s32 order) const
{
    xVec3 out;
    evaluate(u, order, out);
    return out;
}

// Minimises the distance by finding where the tangent is perpendicular to the line to p, that is,
// where C'(u) . (C(u) - p) = 0. Newton steps converge to a nearby solution, so the starting guess
// decides which of several local minima is found. Either output pointer may be null.
xVec3 xNurbs::project_point(const xVec3& p, f32* u, f32* dist, f32 guess) const
{
    if (!usable())
    {
        if (u)
        {
            *u = 0.0f;
        }
        if (dist)
        {
            *dist = 0.0f;
        }
        return xVec3::m_Null;
    }
    const f32 lo = start();
    const f32 hi = end();
    xVec3 pt;
    f32 d2;
    // Written as a negation so that a NaN guess also leads to the scan.
    if (!(guess <= NO_GUESS))
    {
        // Coarse scan for the nearest sample.
        const f32 step = k_SCAN_STEP * (hi - lo);
        guess = lo;
        pt = evaluate(lo, 0);
        d2 = Diff(pt, p).length2();
        if (step > 0.0f)
        {
            // Samples lie 5% of the range apart. The strict comparison keeps the earliest of
            // equally near samples, and an empty range leaves the start as the guess.
            for (f32 s = lo + step; s <= hi; s = Next(s, step))
            {
                const xVec3 q = evaluate(s, 0);
                const f32 q2 = Diff(q, p).length2();
                if (q2 < d2)
                {
                    d2 = q2;
                    pt = q;
                    guess = s;
                }
            }
        }
        xASSERTMSG((guess >= start()) && (guess <= end()), "(guess >= start()) && (guess <= end())");
    }
    else
    {
        pt = evaluate(guess, 0);
        d2 = Diff(pt, p).length2();
    }

    f32 cu = guess;
    // The best point is tracked apart from the current iterate because a Newton step can overshoot
    // and land farther from p.
    f32 bestU = cu;
    f32 bestD2 = d2;
    xVec3 bestPt = pt;
    bool done = false;
    for (s32 i = 0; i < k_NEWTON_STEPS && !done; i++)
    {
        if (d2 < k_CLOSE_ENOUGH2)
        {
            done = true;
            break;
        }
        const xVec3 d = Diff(pt, p);
        const xVec3 d1 = evaluate(cu, 1);
        const f32 d1len2 = d1.length2();
        const f32 along = d1.dot(d);
        // Compares the cosine of the angle between tangent and offset with the threshold,
        // multiplied out to avoid a division. A zero tangent does not pass this strict test; it
        // ends through the step-length test further down.
        if (xabs(along) < k_PERPENDICULAR * xsqrt(d1len2) * xsqrt(d2))
        {
            done = true;
            break;
        }
        const xVec3 d2v = evaluate(cu, 2);
        // Derivative of the function being solved: C'' . (C - p) + |C'|^2.
        f32 den = d2v.dot(d) + d1len2;
        // Dividing by a value near zero would throw u far along the curve. With along = 0.3 and
        // den = 0.1 the step would be -3; replacing den by 1 makes it -0.3.
        if (xabs(den) < k_SMALL_DENOMINATOR)
        {
            den = 1.0f;
        }
        f32 nu = cu - along / den;
        if (!(nu >= lo))
        {
            nu = lo;
        }
        else if (nu > hi)
        {
            nu = hi;
        }
        // Parameter change times speed approximates the distance moved in space. It is taken after
        // clamping, so an iterate pinned at an end of the range moves 0 and stops the loop.
        const f32 stepLen2 = (nu - cu) * (nu - cu) * d1len2;
        cu = nu;
        pt = evaluate(cu, 0);
        d2 = Diff(pt, p).length2();
        if (d2 <= bestD2)
        {
            bestU = cu;
            bestD2 = d2;
            bestPt = pt;
        }
        if (stepLen2 < k_SMALL_STEP2)
        {
            done = true;
        }
    }
    if (!done)
    {
        // Ten steps without settling: the last iterate.
        bestU = cu;
        bestD2 = d2;
        bestPt = pt;
    }
    if (u)
    {
        *u = bestU;
    }
    if (dist)
    {
        *dist = xsqrt(bestD2);
    }
    return bestPt;
}

bool xNurbs::advance_u(f32 u, f32 dist, bool forward, f32& out) const
{
    if (!usable())
    {
        out = u;
        return false;
    }
    const f32 lo = start();
    const f32 hi = end();
    if (!(u >= lo))
    {
        u = lo;
    }
    else if (u > hi)
    {
        u = hi;
    }
    out = u;
    // Speed in units of length per unit of u: at speed 4 a distance of 2 becomes a parameter step
    // of 0.5. The speed is sampled at u alone, so the distance covered is exact just where speed
    // is constant.
    const f32 v = evaluate(u, 1).length();
    // A degree 0 curve also ends here, since its first derivative is the zero vector.
    if (v == 0.0f)
    {
        return false;
    }
    if (forward)
    {
        out = u + dist / v;
        // Overshooting pins the result to the end and reports false; landing exactly on the end
        // still reports true. The backward branch mirrors this.
        if (out > hi)
        {
            out = hi;
            return false;
        }
    }
    else
    {
        out = u - dist / v;
        if (out < lo)
        {
            out = lo;
            return false;
        }
    }
    return true;
}

f32 xNurbs::approximate_length(s32 samples) const
{
    if (!usable())
    {
        return 0.0f;
    }
    if (samples < 1)
    {
        samples = 1;
    }
    const f32 lo = start();
    const f32 hi = end();
    const f32 step = (hi - lo) / f32(samples);
    // A range of zero length has nothing to measure, and a zero step would not advance the loop.
    if (!(step > 0.0f))
    {
        return 0.0f;
    }
    f32 len = 0.0f;
    xVec3 prev = evaluate(lo, 0);
    // Adds up straight chords, so bends are cut short and more samples bring the sum closer to the
    // true length.
    for (f32 s = lo + step; s <= hi; s = Next(s, step))
    {
        const xVec3 next = evaluate(s, 0);
        len += Diff(next, prev).length();
        prev = next;
    }
    return len;
}

void xNurbs::getBoundBox(xBox& box) const
{
    // Tests the control points alone instead of calling usable(), so a curve with bad knots still
    // gets a box.
    if (!control || controlMaxIndex < 0)
    {
        box.upper = xVec3::m_Null;
        box.lower = xVec3::m_Null;
        return;
    }
    // The first control point starts the box, so the origin is not drawn into it; the loop then
    // grows it in place.
    iBoxInitBoundVec(&box, &control[0]);
    for (s32 i = 1; i <= controlMaxIndex; i++)
    {
        iBoxBoundVec(&box, &box, &control[i]);
    }
}

void xNurbs::AddCrossSectionPos(xVec3& from, xVec3& to, f32 halfWidth) const
{
    if (gTotalSectionVerts + 2 > NURBS_DRAW_MAX)
    {
        // Being static, the flag limits the report to once per program run, not once per strip.
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xFAIL("More than %d vertices: Tight rope is too large to draw!?!?", NURBS_DRAW_MAX);
        }
        // The strip ends with the vertices the buffer holds.
        return;
    }
    // The step's direction, not its length, turns the side: the strip is
    // as wide as asked however finely the curve is cut.
    const xVec3 d = Diff(to, from);
    const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Equal points have no direction: k becomes 0 and both vertices fall on `to`.
    // DrawCrossSection() opens its strip this way.
    const f32 k = len > 0.0f ? halfWidth / len : 0.0f;
    xVec3 side;
    // A level step of 4 units along x with halfWidth 0.5 gives k = 0.125 and side (0, 0, -0.5), so
    // the pair lies at z + 0.5 and z - 0.5, one unit apart.
    side.assign(d.z * k, d.y * k, -d.x * k);
    const xVec3 a = Diff(to, side);
    const xVec3 b = Sum(to, side);
    const xVec3* pos[2] = {&a, &b};
    // The order within the pair is the same for each call, which lets consecutive pairs zigzag
    // into a triangle strip.
    for (s32 i = 0; i < 2; i++)
    {
        RwIm3DVertex& v = gSectionVerts[gTotalSectionVerts++];
        v.objVertex = {pos[i]->x, pos[i]->y, pos[i]->z};
        v.objNormal = {0.0f, 1.0f, 0.0f};
        v.color = {255, 255, 128, 255};
        v.u = f32(i);
        v.v = 0.0f;
    }
}

void xNurbs::DrawCrossSection(s32 segments, f32 width) const
{
    // Reset before the check, so an unusable curve leaves an empty buffer rather than the previous
    // strip.
    gTotalSectionVerts = 0;
    if (!usable())
    {
        return;
    }
    const f32 lo = start();
    const f32 hi = end();
    const f32 half = width * 0.5f;
    xVec3 prev = evaluate(lo, 0);
    AddCrossSectionPos(prev, prev, half);
    // No steps for 0 segments or an empty range: the first pair only.
    const f32 step = segments < 0 ? 0.05f : (segments > 0 ? (hi - lo) / f32(segments) : 0.0f);
    // The opening pair plus 127 steps fills the 256 vertices; longer walks are cut off by the
    // check in the loop.
    if (step > 0.0f)
    {
        for (f32 s = lo + step; s <= hi; s = Next(s, step))
        {
            // Once the buffer is full the pair that does not fit is
            // reported and the walk ends.
            const bool full = gTotalSectionVerts + 2 > NURBS_DRAW_MAX;
            xVec3 next = evaluate(s, 0);
            AddCrossSectionPos(prev, next, half);
            prev = next;
            // The flag was taken before the append because a refused pair leaves the count
            // unchanged.
            if (full)
            {
                break;
            }
        }
    }

    // Untextured, opaque, depth-tested; the blend modes come back after.
    RwUInt32 src = rwBLENDONE;
    RwUInt32 dst = rwBLENDZERO;
    // Just these two states are saved. The texture, vertex alpha and depth settings made below
    // remain in force after the call.
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(std::uintptr_t(0)));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(std::uintptr_t(rwBLENDONE)));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(std::uintptr_t(rwBLENDZERO)));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(std::uintptr_t(1)));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(std::uintptr_t(1)));
    // Rendering and RwIm3DEnd() belong to a successful transform, so both are skipped when it
    // fails. The blend modes are restored either way.
    if (RwIm3DTransform(gSectionVerts, u32(gTotalSectionVerts), nullptr,
                        rwIM3D_ALLOPAQUE | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
    RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(std::uintptr_t(src)));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(std::uintptr_t(dst)));
}
