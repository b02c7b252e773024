// Decal projection: finding the geometry a decal's box encloses (the
// world's collision trees, the entity grids, the players), filtering and
// cutting its triangles to the box, and keeping the piece as an immediate
// decal or an atomic of its own (skinned when cut from a skinned model).

#include "xDecalClip.h"

#include "RpGeometry.h"
#include "RpSkin.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwTexture.h"
#include "iEnv.h"
#include "iMemMgr.h"
#include "iModel.h"
#include "xBound.h"
#include "xClumpColl.h"
#include "xCollide.h"
#include "xCollideEnv.h"
#include "xCollideOBB.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xJSP.h"
#include "xMat.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace xDecal
{
namespace clip
{
namespace
{
xVec3 V3(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return V3(a.x - b.x, a.y - b.y, a.z - b.z);
}
xVec3 Lerp(const xVec3& a, const xVec3& b, f32 t)
{
    // The form a + (b - a) * t returns a exactly at t = 0; at t = 1 rounding may leave it slightly
    // off b, which is why Cut writes the plane's value over the cut coordinate afterwards.
    return V3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
xVec3 CrossV(const xVec3& a, const xVec3& b)
{
    return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
f32 Component(const xVec3& v, s32 axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// A polygon vertex while clipping: box-space position and barycentric
// weights over the source triangle's corners (exact zeros survive the
// interpolation, so a vertex on an edge stays on it).
struct clip_vertex
{
    xVec3 p;
    // Each source corner starts with weight 1 for itself and 0 for the others, and cuts blend the
    // weights exactly as they blend the position. EmitCombo later turns them into a recipe over
    // the source vertices.
    f32 b[3];
};

// One face of the box as an axis-aligned half-space: axis 0, 1 or 2 picks x, y or z, and upper
// tells whether the kept side lies below or above value.
struct plane
{
    s32 axis;
    bool upper;
    f32 value;
};

// A point exactly on the plane counts as inside. This must agree with Outcode, which sets a bit
// only for points strictly beyond a face; otherwise a polygon could be sent to a plane that has
// nothing to cut.
bool Inside(const clip_vertex& v, const plane& pl)
{
    const f32 c = Component(v.p, pl.axis);
    return pl.upper ? c <= pl.value : c >= pl.value;
}

// Finds where the edge a-b meets the plane. With a.x = 0, b.x = 4 and the plane at x = 1, t is
// 0.25 and the new vertex takes a quarter of b's position and weights. ClipPolygon calls it with
// one end on either side, so the ends differ along the axis; the zero test keeps the division
// defined regardless.
clip_vertex Cut(const clip_vertex& a, const clip_vertex& b, const plane& pl)
{
    const f32 ca = Component(a.p, pl.axis), cb = Component(b.p, pl.axis);
    const f32 d = cb - ca;
    const f32 t = d != 0.0f ? (pl.value - ca) / d : 0.0f;
    clip_vertex r;
    r.p = Lerp(a.p, b.p, t);
    // The cut coordinate lands exactly on the plane.
    if (pl.axis == 0)
    {
        r.p.x = pl.value;
    }
    else if (pl.axis == 1)
    {
        r.p.y = pl.value;
    }
    else
    {
        r.p.z = pl.value;
    }
    for (s32 i = 0; i < 3; i++)
    {
        r.b[i] = a.b[i] + (b.b[i] - a.b[i]) * t;
        // An edge whose two ends give no weight to a corner must produce a vertex that gives it
        // none either. get_bary_coords compares with exact zero, so a trace of rounding here would
        // turn a two-corner vertex into a three-corner one.
        if (a.b[i] == 0.0f && b.b[i] == 0.0f)
        {
            r.b[i] = 0.0f;
        }
    }
    return r;
}

// Clips the triangle in `in` (3 vertices) against each plane one of its
// corners lies outside, in the order x lower, y lower, z lower, x upper,
// y upper, z upper. Returns the polygon's vertex count (0: nothing left).
s32 ClipPolygon(const box_space& box, u8 codes, clip_vertex* bufA, clip_vertex* bufB, clip_vertex** out)
{
    // The box is centred on x and y but begins at z = 0, so geometry behind the projection origin
    // is cut away. The order matches bits below, entry for entry.
    const plane planes[6] = {{0, false, -box.hx}, {1, false, -box.hy}, {2, false, 0.0f},
                             {0, true, box.hx},   {1, true, box.hy},   {2, true, box.depth}};
    const u8 bits[6] = {CLIP_XLOWER, CLIP_YLOWER, CLIP_ZLOWER, CLIP_XUPPER, CLIP_YUPPER, CLIP_ZUPPER};
    clip_vertex* src = bufA;
    clip_vertex* dst = bufB;
    s32 n = 3;
    for (s32 k = 0; k < 6 && n > 0; k++)
    {
        // codes is the union of the corners' outcodes. If no corner is beyond a face, the convex
        // polygon cannot cross it, so the plane is skipped without testing.
        if (!(codes & bits[k]))
        {
            continue;
        }
        s32 m = 0;
        // Walks the edges, with the modulo closing the last one back to the first vertex. An
        // inside start point is kept and a crossing adds one cut vertex, so a triangle with one
        // corner outside becomes a quad (3 to 4 vertices), while one with two corners outside
        // stays a triangle.
        for (s32 i = 0; i < n; i++)
        {
            const clip_vertex& a = src[i];
            const clip_vertex& b = src[(i + 1) % n];
            const bool ia = Inside(a, planes[k]), ib = Inside(b, planes[k]);
            if (ia && m < MAX_CLIPPED_VERTS)
            {
                dst[m++] = a;
            }
            if (ia != ib && m < MAX_CLIPPED_VERTS)
            {
                dst[m++] = Cut(a, b, planes[k]);
            }
        }
        n = m;
        // After the swap src holds the newest polygon. Which of the two buffers that is depends on
        // how many planes were applied, so the caller must read the result through out and use it
        // before refilling either buffer.
        std::swap(src, dst);
    }
    *out = src;
    // One or two surviving vertices enclose no area and are reported as nothing left.
    return n >= 3 ? n : 0;
}

// Per-vertex scratch of one emit; the module runs on the main thread only.
xVec3 sEnvVerts[MAX_ENV_VERTS];
// Outcodes parallel to sEnvVerts: entry i belongs to vertex i, and three entries in a row make a
// triangle.
u8 sEnvCodes[MAX_ENV_VERTS];
// Vertices collected by the current world query, a multiple of three. intersect_env resets it
// before walking the trees and EnvLeafCB advances it.
s32 sEnvUsed;
// The size follows the capacity formula in emit_env at its largest input: 9 * 1200 / 8 + 110 =
// 1460 vertices. Changing one without the other would let the clip write past the end.
xVec3 sOutVerts[9 * MAX_ENV_VERTS / 8 + 110];
xVec2 sOutUV[9 * MAX_ENV_VERTS / 8 + 110];

// Posed vertices of the model being cut, in world space. Decals that stay put take their positions
// from here.
xVec3 sModelVerts[MAX_EMIT_VERTS];
u8 sModelCodes[MAX_EMIT_VERTS];
// Maps a source vertex to the combo vertex already made from it, with 0xFFFF for none yet. It lets
// neighbouring triangles share their uncut corners.
u16 sCornerCombo[MAX_EMIT_VERTS];
// 9 * 5120 / 8 + 110 = 5870 entries, which stays well below 0xFFFF, so a combo index fits the
// 16-bit triangle indices and cannot be taken for the empty mark of sCornerCombo.
constexpr s32 kMaxCombo = 9 * MAX_EMIT_VERTS / 8 + 110;
constexpr s32 kMaxTris = 9 * 8192 / 8 + 100;
// Each entry tells how to rebuild one output vertex from up to three source vertices. The recipe
// does not depend on the pose, so the same entries serve world positions, model-space positions
// and bone weights.
combo_vertex sCombo[kMaxCombo];
xVec2 sComboUV[kMaxCombo];
RpTriangle sTris[kMaxTris];
xVec3 sPositions[kMaxCombo];

// Builds an orthonormal frame at centre whose at axis points along dir, for emits that know a
// direction but no roll. A zero dir falls back to straight down. For dir (0, -1, 0) the result has
// right (0, 0, -1) and up (1, 0, 0).
xMat4x3 LookAlong(const xVec3& centre, const xVec3& dir)
{
    xMat4x3 m{};
    xVec3 at = dir;
    const f32 len = xVec3Length(&at);
    at = len > 0.0f ? V3(at.x / len, at.y / len, at.z / len) : V3(0, -1, 0);
    // The reference axis must not be parallel to at, or the cross product below would vanish and
    // its length divide by zero. Directions within the steep range, |y| of 0.9 or more, therefore
    // use the x axis instead of y.
    const xVec3 ref = std::fabs(at.y) < 0.9f ? V3(0, 1, 0) : V3(1, 0, 0);
    xVec3 right = CrossV(ref, at);
    const f32 rl = xVec3Length(&right);
    right = V3(right.x / rl, right.y / rl, right.z / rl);
    m.right = right;
    m.up = CrossV(at, right);
    m.at = at;
    m.pos = centre;
    return m;
}
} // namespace

// Inverts a general affine matrix by cofactors, so scaled and sheared frames work as well as
// rotations. It returns false and leaves o untouched when the axes span almost no volume. o and m
// must be different objects, because o is cleared before m.pos is read.
bool Inverse(xMat4x3& o, const xMat4x3& m)
{
    const xVec3& a = m.right;
    const xVec3& b = m.up;
    const xVec3& c = m.at;
    // Rows are the images of the unit axes: p' = x a + y b + z c + pos.
    const xVec3 bc = CrossV(b, c), ca = CrossV(c, a), ab = CrossV(a, b);
    const f32 det = a.x * bc.x + a.y * bc.y + a.z * bc.z;
    // The determinant grows with the cube of a uniform scale, so this rejects scales below about
    // 0.0001 along with flattened frames.
    if (std::fabs(det) < 1e-12f)
    {
        return false;
    }
    const f32 id = 1.0f / det;
    // The inverse's rows: column j of the inverse 3x3 is (bc, ca, ab)_j / det.
    o = xMat4x3{};
    o.right = V3(bc.x * id, ca.x * id, ab.x * id);
    o.up = V3(bc.y * id, ca.y * id, ab.y * id);
    o.at = V3(bc.z * id, ca.z * id, ab.z * id);
    const xVec3& p = m.pos;
    // The translation is the negated original one taken through the inverse axes. A pure shift by
    // (5, 0, 0) thus inverts to a shift by (-5, 0, 0).
    o.pos = V3(-(p.x * o.right.x + p.y * o.up.x + p.z * o.at.x), -(p.x * o.right.y + p.y * o.up.y + p.z * o.at.y),
               -(p.x * o.right.z + p.y * o.up.z + p.z * o.at.z));
    return true;
}

// Takes p as a row vector with weight 1, so the translation is included. It is for points; a
// direction passed here would be shifted.
xVec3 Apply(const xMat4x3& m, const xVec3& p)
{
    return V3(p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + m.pos.x,
              p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + m.pos.y,
              p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + m.pos.z);
}

// Sets one bit for each face p lies strictly beyond. With hx = hy = 1 and depth = 2, the point
// (1.5, 0, -1) gets CLIP_XUPPER and CLIP_ZLOWER. Callers combine the codes of a triangle: an AND
// that is not zero means it lies wholly beyond one face, an OR of zero means it is entirely
// inside.
u8 Outcode(const box_space& box, const xVec3& p)
{
    u8 c = 0;
    if (p.x < -box.hx)
    {
        c |= CLIP_XLOWER;
    }
    if (p.x > box.hx)
    {
        c |= CLIP_XUPPER;
    }
    if (p.y < -box.hy)
    {
        c |= CLIP_YLOWER;
    }
    if (p.y > box.hy)
    {
        c |= CLIP_YUPPER;
    }
    if (p.z < 0.0f)
    {
        c |= CLIP_ZLOWER;
    }
    if (p.z > box.depth)
    {
        c |= CLIP_ZUPPER;
    }
    return c;
}

// Maps +hx, +hy to uv0 and -hx, -hy to uv1, ignoring depth, so the texture stretches on surfaces
// steep to the projection. With hx = 2, uv0.x = 0 and uv1.x = 1, a point at x = 1 gets (2 - 1) / 4
// = 0.25. hx and hy must be above zero, which MakeBox checks.
xVec2 TexCoord(const box_space& box, const xVec3& p)
{
    xVec2 r;
    r.x = box.uv0.x + (box.uv1.x - box.uv0.x) * (box.hx - p.x) / (2.0f * box.hx);
    r.y = box.uv0.y + (box.uv1.y - box.uv0.y) * (box.hy - p.y) / (2.0f * box.hy);
    return r;
}

// Expects box-space corners, where the projection runs along +z, so a surface turned towards the
// projector has a normal with negative z. The winding of a, b, c decides the side, and callers
// must put it right beforehand.
bool facing_away(const xVec3& a, const xVec3& b, const xVec3& c)
{
    const globals_type& g = globals();
    const xVec3 n = CrossV(Sub(b, a), Sub(c, a));
    const f32 len2 = n.x * n.x + n.y * n.y + n.z * n.z;
    if (g.skip_facing_away)
    {
        // The cross product of a tiny or degenerate triangle is too short to give a reliable
        // direction, so such triangles are kept whatever way they face.
        if (std::fabs(len2) <= 0.00001f)
        {
            return false;
        }
        // The left side is the cosine between the normal and the direction back to the projector:
        // 1 for a surface met head on, about 0.707 at 45 degrees. A limit of 0.5 would drop
        // surfaces tilted more than 60 degrees. In this mode skip_backface and invert_normals have
        // no effect.
        return -n.z / std::sqrt(len2) < g.skip_facing_cos;
    }
    if (g.skip_backface)
    {
        return g.invert_normals ? n.z < 0.0f : n.z > 0.0f;
    }
    return false;
}

#ifdef X_DEBUG
// Development drawing of the cut: box-space triangles as world-space lines.
void DebugTri(const box_space& box, const xVec3& a, const xVec3& b, const xVec3& c, xColor_tag colour)
{
    const xVec3 w[3] = {Apply(box.M, a), Apply(box.M, b), Apply(box.M, c)};
    xDrawSetColor(colour);
    for (s32 k = 0; k < 3; k++)
    {
        xDrawLine(&w[k], &w[(k + 1) % 3]);
    }
}

// inside chooses between the two triangle switches: green for triangles wholly in the box, yellow
// for those that still need cutting. White outlines come first, so the coloured ones draw over
// them.
void DebugSourceTri(const box_space& box, const xVec3& a, const xVec3& b, const xVec3& c, bool inside)
{
    const globals_type& g = globals();
    if (g.render_tri_unclipped)
    {
        DebugTri(box, a, b, c, xColor_tag{255, 255, 255, 255});
    }
    if (inside ? g.render_tri_face : g.render_tri_intersect)
    {
        DebugTri(box, a, b, c, inside ? xColor_tag{0, 255, 0, 255} : xColor_tag{255, 255, 0, 255});
    }
    if (g.render_normals)
    {
        xVec3 n = CrossV(Sub(b, a), Sub(c, a));
        const f32 len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 0.0f)
        {
            // Scales the normal to a quarter of a box-space unit, flipped when normals are
            // inverted. Both ends then go through M, so a scaled frame scales the drawn line too.
            const f32 k = (g.invert_normals ? -0.25f : 0.25f) / len;
            const xVec3 mid = V3((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f);
            const xVec3 w0 = Apply(box.M, mid);
            const xVec3 w1 = Apply(box.M, V3(mid.x + n.x * k, mid.y + n.y * k, mid.z + n.z * k));
            xDrawSetColor(0, 128, 255, 255);
            xDrawLine(&w0, &w1);
        }
    }
}

void DebugClippedTri(const box_space& box, const xVec3& a, const xVec3& b, const xVec3& c)
{
    if (globals().render_tri_clipped)
    {
        DebugTri(box, a, b, c, xColor_tag{255, 0, 0, 255});
    }
}

// Only the picked triangle of a cut passes (-1: every one).
bool DebugFiltered(s32 tri)
{
    return globals().filter_tri >= 0 && tri != globals().filter_tri;
}
#else
// Without X_DEBUG the hooks do nothing, which lets the clipping loops call them without guards of
// their own.
void DebugSourceTri(const box_space&, const xVec3&, const xVec3&, const xVec3&, bool)
{
}
void DebugClippedTri(const box_space&, const xVec3&, const xVec3&, const xVec3&)
{
}
bool DebugFiltered(s32)
{
    return false;
}
#endif

// Prepares the box shared by the clipping calls: frame, inverse, half extents and texture corners.
// On false the box may be partly filled and must not be used.
bool MakeBox(box_space& box, const emit_context& ec, const xMat4x3& M)
{
    // Zero sizes and depths would divide by zero in the texture formula.
    if (!(ec.size.x > 0.0f) || !(ec.size.y > 0.0f) || !(ec.max_dist > 0.0f) || !(ec.life > 0.0f))
    {
        return false;
    }
    box.M = M;
    // Geometry is brought into box space through the inverse, so a frame that cannot be inverted
    // cannot project.
    if (!Inverse(box.inv, M))
    {
        return false;
    }
    box.hx = 0.5f * ec.size.x;
    box.hy = 0.5f * ec.size.y;
    box.depth = ec.max_dist;
    box.uv0 = ec.uv[0];
    box.uv1 = ec.uv[1];
#ifdef X_DEBUG
    if (globals().render_volume)
    {
        const xBox local{V3(box.hx, box.hy, box.depth), V3(-box.hx, -box.hy, 0.0f)};
        xDrawSetColor(255, 0, 255, 255);
        xDrawOBB(&local, &M);
    }
#endif
    return true;
}

// Cuts a plain triangle list, three vertices per triangle, and returns the number of vertices
// written, again a multiple of three. The output stays in box space and shares no vertices. It
// makes no facing test; EnvLeafCB has already done that while collecting.
s32 clip_decal(const clip_decal_params& params)
{
    const box_space& box = *params.box;
    const xVec3* verts = params.verts;
    const u8* codes = params.codes;
    const s32 n = params.n;
    xVec3* out = params.out;
    xVec2* outUV = params.outUV;
    const s32 capacity = params.capacity;
    s32 used = 0;
    clip_vertex bufA[MAX_CLIPPED_VERTS], bufB[MAX_CLIPPED_VERTS];
    for (s32 t = 0; t + 2 < n; t += 3)
    {
        const u8 c0 = codes[t], c1 = codes[t + 1], c2 = codes[t + 2];
        if (DebugFiltered(t / 3))
        {
            continue;
        }
        DebugSourceTri(box, verts[t], verts[t + 1], verts[t + 2], (c0 | c1 | c2) == 0);
        if ((c0 | c1 | c2) == 0)
        {
            // The triangle is checked as a whole before writing, so running out of room ends the
            // list after a complete triangle and what was cut so far is still returned.
            if (used + 3 > capacity)
            {
                xASSERTMSG(false, "false &&\"Ran out of vertices while clipping.  Increase CLIP_ADD_EXTRA_VERTICES\"");
                break;
            }
            for (s32 k = 0; k < 3; k++)
            {
                out[used] = verts[t + k];
                outUV[used] = TexCoord(box, verts[t + k]);
                used++;
            }
            DebugClippedTri(box, verts[t], verts[t + 1], verts[t + 2]);
            continue;
        }
        for (s32 k = 0; k < 3; k++)
        {
            bufA[k].p = verts[t + k];
            bufA[k].b[0] = bufA[k].b[1] = bufA[k].b[2] = 0.0f;
            bufA[k].b[k] = 1.0f;
        }
        clip_vertex* poly = nullptr;
        const s32 m = ClipPolygon(box, u8(c0 | c1 | c2), bufA, bufB, &poly);
        if (m == 0)
        {
            continue;
        }
        // A polygon of m vertices becomes a fan of m - 2 triangles, each written out in full: 5
        // vertices give 3 triangles and 9 output vertices.
        if (used + 3 * (m - 2) > capacity)
        {
            xASSERTMSG(false, "false &&\"Ran out of vertices while clipping.  Increase CLIP_ADD_EXTRA_VERTICES\"");
            break;
        }
        // The fan turns around poly[0]. It covers the polygon exactly because clipping a triangle
        // by planes leaves it convex, and it keeps the source winding.
        for (s32 i = 1; i + 1 < m; i++)
        {
            const clip_vertex* tri[3] = {&poly[0], &poly[i], &poly[i + 1]};
            for (const clip_vertex* v : tri)
            {
                out[used] = v->p;
                outUV[used] = TexCoord(box, v->p);
                used++;
            }
            DebugClippedTri(box, tri[0]->p, tri[1]->p, tri[2]->p);
        }
    }
    return used;
}

namespace
{
// The corners of the source triangle a clipped vertex depends on (those
// of non-zero weight), in corner order, with their weights; their count.
s32 get_bary_coords(const clip_vertex& v, s32 idx[3], f32 w[3])
{
    s32 nz = 0;
    for (s32 k = 0; k < 3; k++)
    {
        // Comparing with exact zero works because Cut keeps the weight of an uninvolved corner at
        // exactly zero through repeated cuts.
        if (v.b[k] != 0.0f)
        {
            idx[nz] = k;
            w[nz] = v.b[k];
            nz++;
        }
    }
    return nz;
}

// Appends the recipe and texture coordinates of one clipped vertex and returns its index. The
// caller must have checked that an entry is free. src gives the model's vertex number for each of
// the triangle's corners.
u16 EmitCombo(const clip_vertex& v, const u16 src[3], const box_space& box, s32& comboUsed)
{
    combo_vertex& c = sCombo[comboUsed];
    c = combo_vertex{};
    s32 idx[3];
    f32 w[3];
    const s32 nz = get_bary_coords(v, idx, w);
    // An uncut corner needs only its own index. If no weight is left at all, corner 0 stands in so
    // that the entry still names a valid vertex.
    if (nz <= 1)
    {
        c.count = 1;
        c.index[0] = src[nz == 1 ? idx[0] : 0];
    }
    else if (nz == 2)
    {
        c.count = 2;
        c.index[0] = src[idx[0]];
        c.index[1] = src[idx[1]];
        // The vertex lies on a source edge. n is the share of the second corner, with the pair
        // rescaled to sum to one: weights 0.25 and 0.75 give n = 0.75.
        c.n = w[1] / (w[0] + w[1]);
    }
    else
    {
        c.count = 3;
        c.index[0] = src[0];
        c.index[1] = src[1];
        c.index[2] = src[2];
        // The vertex lies in the interior, as where a box edge pierces the triangle. Only the
        // shares of corners 1 and 2 are stored; readers rebuild corner 0's as 1 - n - m.
        c.n = v.b[1];
        c.m = v.b[2];
    }
    sComboUV[comboUsed] = TexCoord(box, v.p);
    return u16(comboUsed++);
}
} // namespace

// Cuts an indexed mesh in one pass and returns the triangle count, with the vertex count in
// outCombos. Instead of positions it produces combo vertices, so the caller can evaluate the piece
// in another space than the one it was cut in. numVerts must not exceed MAX_EMIT_VERTS, the size
// of sCornerCombo.
s32 clip_decal_indexed(const clip_decal_indexed_params& params)
{
    const box_space& box = *params.box;
    const xVec3* verts = params.verts;
    const u8* codes = params.codes;
    const s32 numVerts = params.numVerts;
    const RpTriangle* tris = params.tris;
    const s32 numTris = params.numTris;
    combo_vertex* combos = params.combos;
    xVec2* comboUV = params.comboUV;
    const s32 comboCap = params.comboCap;
    RpTriangle* outTris = params.outTris;
    const s32 triCap = params.triCap;
    s32* outCombos = params.outCombos;
    // The shared buffers are the only ones used; the parameters name them for readers.
    (void)combos;
    (void)comboUV;
    s32 comboUsed = 0, triUsed = 0;
    // Entries left by an earlier cut would refer to combo vertices that are about to be
    // overwritten, so the part of the map this mesh uses is reset first.
    std::fill(sCornerCombo, sCornerCombo + numVerts, u16(0xFFFF));
    clip_vertex bufA[MAX_CLIPPED_VERTS], bufB[MAX_CLIPPED_VERTS];
    for (s32 t = 0; t < numTris; t++)
    {
        // Stops before a triangle once fewer than eight entries remain in either output. The piece
        // cut so far is kept, so a very dense hit gives a partial decal instead of none.
        if (triCap - triUsed < 8 || comboCap - comboUsed < 8)
        {
            xASSERTMSG(triCap - triUsed >= 8,
                       "Ran out of triangles while clipping.  Increase CLIP_ADD_EXTRA_TRIANGLES");
            xASSERTMSG(comboCap - comboUsed >= 8,
                       "Ran out of vertices while clipping.  Increase CLIP_ADD_EXTRA_VERTICES");
            break;
        }
        const RpTriangle& tri = tris[t];
        const u16 src[3] = {tri.vertIndex[0], tri.vertIndex[1], tri.vertIndex[2]};
        // An index beyond the vertex array would read past codes and verts, so such a triangle is
        // passed over.
        if (src[0] >= numVerts || src[1] >= numVerts || src[2] >= numVerts)
        {
            continue;
        }
        const u8 c0 = codes[src[0]], c1 = codes[src[1]], c2 = codes[src[2]];
        // A shared bit means all three corners lie beyond the same face, so the triangle cannot
        // touch the box. One that passes around a box corner shares no bit and is left for
        // ClipPolygon, which then returns 0.
        if ((c0 & c1 & c2) || DebugFiltered(t))
        {
            continue;
        }
        // Drawn before the facing test, so triangles dropped for facing away can be seen as well.
        DebugSourceTri(box, verts[src[0]], verts[src[1]], verts[src[2]], (c0 | c1 | c2) == 0);
        if (facing_away(verts[src[0]], verts[src[1]], verts[src[2]]))
        {
            continue;
        }
        for (s32 k = 0; k < 3; k++)
        {
            bufA[k].p = verts[src[k]];
            bufA[k].b[0] = bufA[k].b[1] = bufA[k].b[2] = 0.0f;
            bufA[k].b[k] = 1.0f;
        }
        // A triangle wholly inside skips the clipper but goes through the same emission below,
        // with bufA as its polygon.
        clip_vertex* poly = bufA;
        s32 m = 3;
        if ((c0 | c1 | c2) != 0)
        {
            m = ClipPolygon(box, u8(c0 | c1 | c2), bufA, bufB, &poly);
        }
        if (m == 0)
        {
            continue;
        }
        u16 ids[MAX_CLIPPED_VERTS];
        for (s32 i = 0; i < m && comboUsed < comboCap; i++)
        {
            const clip_vertex& v = poly[i];
            s32 corner = -1;
            for (s32 k = 0; k < 3; k++)
            {
                // A weight of exactly 1 marks a source corner that no plane cut off. Such a vertex
                // can be shared, since its texture coordinates depend on its position alone.
                if (v.b[k] == 1.0f)
                {
                    corner = k;
                }
            }
            if (corner >= 0)
            {
                // The first triangle to use the corner creates the entry and later ones reuse it:
                // two inside triangles with a common edge need four combo vertices, not six.
                // Vertices made by a cut are not looked up, so neighbours each get their own along
                // a cut edge.
                u16& slot = sCornerCombo[src[corner]];
                if (slot == 0xFFFF)
                {
                    slot = EmitCombo(v, src, box, comboUsed);
                }
                ids[i] = slot;
            }
            else
            {
                ids[i] = EmitCombo(v, src, box, comboUsed);
            }
        }
        for (s32 i = 1; i + 1 < m && triUsed < triCap; i++)
        {
            RpTriangle& o = outTris[triUsed++];
            o.vertIndex[0] = ids[0];
            o.vertIndex[1] = ids[i];
            o.vertIndex[2] = ids[i + 1];
            // The source mesh's material number means nothing to the decal, which has a single
            // material.
            o.matIndex = 0;
        }
    }
    *outCombos = comboUsed;
    return triUsed;
}

// Read access to the shared recipes; the contents last until the next indexed cut overwrites them.
const combo_vertex* combo_buffer()
{
    return sCombo;
}
const xVec2* combo_uv_buffer()
{
    return sComboUV;
}

// Evaluates a recipe over src, which can hold any positions with the source mesh's numbering. With
// count 2 and n = 0.75 the result lies three quarters of the way from the first vertex to the
// second.
xVec3 combo_position(const combo_vertex& c, const xVec3* src)
{
    const xVec3& a = src[c.index[0]];
    if (c.count == 1)
    {
        return a;
    }
    const xVec3& b = src[c.index[1]];
    if (c.count == 2)
    {
        return Lerp(a, b, c.n);
    }
    const xVec3& d = src[c.index[2]];
    const f32 w0 = 1.0f - c.n - c.m;
    return V3(a.x * w0 + b.x * c.n + d.x * c.m, a.y * w0 + b.y * c.n + d.y * c.m, a.z * w0 + b.z * c.n + d.z * c.m);
}

// Merges the bone influences of up to three source vertices, keeps the four strongest and makes
// them sum to one. numBones must not exceed 256, the size of the accumulator.
void blend_weights(const combo_vertex& c, const RwMatrixWeights* weights, const RwUInt32* indices, u32 numBones,
                   RwMatrixWeights& outW, RwUInt32& outI)
{
    // Per-bone sums, cleared again for the bones used before returning.
    static f32 acc[256] = {};
    // Three source vertices with four influences each can name at most 12 bones.
    u8 seen[12];
    s32 nseen = 0;
    // The share of each source vertex, following the same meaning of n and m as combo_position, so
    // that skinning and position agree.
    const f32 factor[3] = {c.count == 1 ? 1.0f : (c.count == 2 ? 1.0f - c.n : 1.0f - c.n - c.m),
                           c.count >= 2 ? c.n : 0.0f, c.count == 3 ? c.m : 0.0f};
    for (s32 s = 0; s < c.count; s++)
    {
        const RwMatrixWeights& w = weights[c.index[s]];
        const f32 ws[4] = {w.w0, w.w1, w.w2, w.w3};
        const RwUInt32 packed = indices[c.index[s]];
        for (s32 k = 0; k < 4; k++)
        {
            const u32 bone = (packed >> (8 * k)) & 0xFF;
            // Bones the model does not have are dropped.
            if (ws[k] <= 0.0f || bone >= numBones)
            {
                continue;
            }
            // A zero sum means the bone has not been met yet in this call, so it is listed once
            // and further influences add to it. This relies on the array being all zero on entry.
            if (acc[bone] == 0.0f)
            {
                seen[nseen++] = u8(bone);
            }
            acc[bone] += ws[k] * factor[s];
        }
    }
    f32 ow[4] = {0, 0, 0, 0};
    u32 oi[4] = {0, 0, 0, 0};
    s32 taken = 0;
    f32 sum = 0.0f;
    // Picks the largest remaining sum up to four times. Clearing the chosen entry takes it out of
    // the next round.
    while (taken < 4)
    {
        s32 best = -1;
        for (s32 i = 0; i < nseen; i++)
        {
            const u32 b = seen[i];
            if (acc[b] > 0.0f && (best < 0 || acc[b] > acc[seen[best]]))
            {
                best = i;
            }
        }
        if (best < 0)
        {
            break;
        }
        const u32 b = seen[best];
        f32 w = acc[b];
        acc[b] = 0.0f;
        // Rounding can push the total slightly above one; the last influence is trimmed so the
        // weights do not overshoot.
        if (sum + w > 1.0f)
        {
            w = 1.0f - sum;
        }
        ow[taken] = w;
        oi[taken] = b;
        sum += w;
        taken++;
        if (sum >= 1.0f)
        {
            break;
        }
    }
    // Bones beyond the fourth still hold their sums here. Left uncleared, they would leak into the
    // next vertex.
    for (s32 i = 0; i < nseen; i++)
    {
        acc[seen[i]] = 0.0f;
    }
    // With no usable influence the vertex is tied fully to bone 0, because all-zero weights would
    // collapse it.
    if (taken == 0)
    {
        ow[0] = 1.0f;
        oi[0] = 0;
    }
    else if (sum < 1.0f)
    {
        // The weight of dropped bones goes to the strongest one. Influences of 0.4, 0.3, 0.1, 0.1
        // and 0.1 keep four that sum to 0.9, and the first becomes 0.5.
        ow[0] += 1.0f - sum;
    }
    outW = RwMatrixWeights{ow[0], ow[1], ow[2], ow[3]};
    // One byte per bone, the strongest in the lowest byte, matching the order the weights are
    // stored in and the way the source indices are unpacked above.
    outI = oi[0] | oi[1] << 8 | oi[2] << 16 | oi[3] << 24;
}

namespace
{
// The bone weights of every vertex of a skinned decal from its combo
// vertex over the model's vertices.
void transform_decal_atomic_skinned(const skin_source& skin, s32 numVerts, RwMatrixWeights* w, RwUInt32* ix)
{
    for (s32 i = 0; i < numVerts; i++)
    {
        blend_weights(skin.combos[i], skin.weights, skin.indices, skin.numBones, w[i], ix[i]);
    }
}

// The filled geometry becomes the atomic's: its bounding sphere (doubled
// for a skinned piece), the frame at the identity, the skin's hierarchy.
void complete_decal_atomic(RpAtomic* a, RpGeometry* g, RwFrame* f, RpSkin* sk, RpHAnimHierarchy* h)
{
    // Ends the lock taken in create_decal_atomic, so vertices, triangles and normals must be
    // complete by now.
    RpGeometryUnlock(g);
    if (sk)
    {
        RpSkinGeometrySetSkin(g, sk);
        // Skinned pieces move with the bones: a generous bound.
        g->morphTarget->boundingSphere.radius *= 2.0f;
    }
    RpAtomicSetGeometry(a, g, 0);
    RpGeometryDestroy(g); // the atomic holds it
    RwFrameSetIdentity(f);
    RpAtomicSetFrame(a, f);
    if (h)
    {
        RpHAnimFrameSetHierarchy(f, h);
        RpSkinAtomicSetHAnimHierarchy(a, h);
        RpSkinAtomicSetType(a, rpSKINTYPEGENERIC);
    }
    // With the frame at the identity the local sphere is also the world one, so it is copied and
    // marked up to date.
    a->worldBoundingSphere = a->boundingSphere;
    a->worldSphereDirty = 0;
}
} // namespace

// Turns a cut piece into an atomic with its own geometry, material and frame. Everything that can
// fail is created first and filled afterwards; on failure it is all undone and null returned,
// leaving the decal record to the caller. positions are stored as given, in world or model space
// as the caller chose.
RpAtomic* create_decal_atomic(decal_instance& d, const xVec3* positions, const xVec2* uvs, s32 numVerts,
                              const RpTriangle* tris, s32 numTris, const skin_source* skin)
{
    // Each return below must pop this tag, or later allocations would be charged to decals.
    xMemMgrGenericMallocPushTag(eMemMgrTag_DecalRWMalloc);
    const bool lit = (d.ec.flags & FLAG_LIT) != 0;
    const bool colourAnim = (d.ec.flags & FLAG_CURVE_COLOR) != 0;
    u32 format = rpGEOMETRYPOSITIONS | rpGEOMETRYTEXTURED;
    format |= lit ? (rpGEOMETRYNORMALS | rpGEOMETRYLIGHT) : rpGEOMETRYPRELIT;
    if (colourAnim)
    {
        // For an animated colour the vertices are white and the colour sits in the material, so
        // changing the one material recolours the whole piece. Otherwise a prelit decal has its
        // colour baked into the vertices and a white material.
        format |= rpGEOMETRYMODULATEMATERIALCOLOR;
    }
    RpGeometry* g = RpGeometryCreate(numVerts, numTris, format);
    // Each object is created only if the one before it succeeded, so a frame that is not null
    // proves the whole chain.
    RpMaterial* mat = g ? RpMaterialCreate() : nullptr;
    RpAtomic* a = mat ? RpAtomicCreate() : nullptr;
    RwFrame* f = a ? RwFrameCreate() : nullptr;
    RpSkin* sk = nullptr;
    RpHAnimHierarchy* h = nullptr;
    bool ok = f != nullptr && RpGeometryAddMaterial(g, mat) >= 0;
    if (ok && skin != nullptr)
    {
        // Temporary arrays for the blended weights, needed only until the skin is made. Both are
        // released whether or not that succeeds.
        RwMatrixWeights* w = static_cast<RwMatrixWeights*>(RwMalloc(u32(sizeof(RwMatrixWeights)) * u32(numVerts), 0));
        RwUInt32* ix = static_cast<RwUInt32*>(RwMalloc(u32(sizeof(RwUInt32)) * u32(numVerts), 0));
        ok = w != nullptr && ix != nullptr;
        if (ok)
        {
            transform_decal_atomic_skinned(*skin, numVerts, w, ix);
        }
        sk = ok ? RpSkinCreate(u32(numVerts), skin->numBones, w, ix, skin->skinToBone) : nullptr;
        RwFree(w);
        RwFree(ix);
        // The decal gets a hierarchy of its own with the same bone count as the skin, which may be
        // lower than the source model's when emit has limited it.
        h = sk ? RpHAnimHierarchyCreate(s32(skin->numBones), nullptr, nullptr, rpHANIMHIERARCHYNOMATRICES, 36)
               : nullptr;
        ok = sk != nullptr && h != nullptr;
    }
    // Undoes whatever was created, in reverse order. Each pointer is tested because the chain may
    // have stopped at any step.
    if (!ok)
    {
        if (sk)
        {
            RpSkinDestroy(sk);
        }
        if (h)
        {
            RpHAnimHierarchyDestroy(h);
        }
        if (f)
        {
            RwFrameDestroy(f);
        }
        if (a)
        {
            RpAtomicDestroy(a);
        }
        if (mat)
        {
            RpMaterialDestroy(mat);
        }
        if (g)
        {
            RpGeometryDestroy(g);
        }
        xMemMgrGenericMallocPopTag();
        return nullptr;
    }
    RpMaterialSetTexture(mat, d.texture);
    const RwRGBA white{255, 255, 255, 255};
    const RwRGBA col{d.color[0], d.color[1], d.color[2], d.color[3]};
    RpMaterialSetColor(mat, colourAnim ? &col : &white);
    RpMaterialDestroy(mat); // the geometry holds it
    RpGeometryLock(g, rpGEOMETRYLOCKALL);
    RwV3d* pv = g->morphTarget->verts;
    for (s32 i = 0; i < numVerts; i++)
    {
        pv[i] = RwV3d{positions[i].x, positions[i].y, positions[i].z};
        g->texCoords[0][i] = RwTexCoords{uvs[i].x, uvs[i].y};
        // The prelight array exists only for the unlit format, so its presence decides whether
        // vertex colours are written.
        if (g->preLitLum)
        {
            g->preLitLum[i] = colourAnim ? white : col;
        }
    }
    for (s32 i = 0; i < numTris; i++)
    {
        g->triangles[i] = tris[i];
        g->triangles[i].matIndex = 0;
    }
    if (lit && g->morphTarget->normals)
    {
        for (s32 i = 0; i < numVerts; i++)
        {
            g->morphTarget->normals[i] = RwV3d{0, 0, 0};
        }
        for (s32 i = 0; i < numTris; i++)
        {
            const RpTriangle& t = tris[i];
            // The cross product is left unnormalised, so its length is twice the triangle's area
            // and larger triangles pull a shared vertex's normal harder: areas 3 and 1 contribute
            // 3 to 1. In the world's unshared triangle lists each vertex simply gets its own
            // triangle's normal.
            const xVec3 n = CrossV(Sub(positions[t.vertIndex[1]], positions[t.vertIndex[0]]),
                                   Sub(positions[t.vertIndex[2]], positions[t.vertIndex[0]]));
            for (s32 k = 0; k < 3; k++)
            {
                RwV3d& o = g->morphTarget->normals[t.vertIndex[k]];
                o.x += n.x;
                o.y += n.y;
                o.z += n.z;
            }
        }
        for (s32 i = 0; i < numVerts; i++)
        {
            RwV3d& o = g->morphTarget->normals[i];
            const f32 l = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
            // A vertex touched only by degenerate triangles keeps a zero normal instead of
            // dividing by zero.
            if (l > 0.0f)
            {
                o.x /= l;
                o.y /= l;
                o.z /= l;
            }
        }
    }
    complete_decal_atomic(a, g, f, sk, h);
    xMemMgrGenericMallocPopTag();
    return a;
}

// Asked only when a decal would need an atomic. Small decals that got an immediate block go ahead
// without it, since their storage is already set aside.
bool LowMemory()
{
#ifdef X_DEBUG
    return false;
#else
    return iMemMgrGetMinFreeSpace() <= 102400;
#endif
}

// The common gate of the emits, run before any geometry is searched. skip is separate from the
// result because a null group is also normal: the context has no owner, or no group exists for it
// yet.
owner_group_type* PreEmit(const emit_context& ec, bool& skip)
{
    skip = true;
    if (table_full())
    {
        return nullptr;
    }
    owner_group_type* group = ec.owner != 0 ? find_owner_group(ec.owner) : nullptr;
    if (check_skip_emit(ec, group))
    {
        return nullptr;
    }
    skip = false;
    return group;
}

// ---- the world ------------------------------------------------------------

namespace
{
// State handed through the tree walk. tree is set anew for each world section, since the triangle
// index is worked out from its array; full makes the section loop stop too.
struct intersect_env_params
{
    const box_space* box;
    xClumpCollBSPTree* tree;
    bool full;
};

// Handles one leaf: a run of consecutive triangles from first up to the one without
// XCLUMPCOLL_TRI_MORE. Survivors are appended to sEnvVerts in box space with their outcodes, ready
// for clip_decal. Returning 0 ends the walk, 1 continues it.
int EnvLeafCB(xClumpCollBSPTriangle* first, void* data)
{
    intersect_env_params& w = *static_cast<intersect_env_params*>(data);
    xClumpCollBSPTriangle* tri = first;
    for (;;)
    {
        // The triangle's position in the tree's array is also its index into triVerts. Running off
        // either end of the array ends the leaf.
        const s32 index = s32(tri - w.tree->triangles);
        if (index < 0 || index >= w.tree->numTriangles)
        {
            break;
        }
        if ((tri->flags & XCLUMPCOLL_TRI_OBJECTS) && w.tree->triVerts && w.tree->triVerts[index])
        {
            // Room for a whole triangle is required before it is even tested, so the buffer holds
            // complete triangles: 1200 vertices are at most 400 of them.
            if (sEnvUsed + 3 > MAX_ENV_VERTS)
            {
                w.full = true;
                return 0;
            }
            const RwV3d* v = w.tree->triVerts[index];
            RwV3d c[3] = {v[0], v[1], v[2]};
            // Swapping two corners reverses the winding. Without it facing_away would see these
            // triangles from the wrong side.
            if (tri->flags & XCLUMPCOLL_TRI_FLIP)
            {
                std::swap(c[1], c[2]);
            }
            xVec3 p[3];
            for (s32 k = 0; k < 3; k++)
            {
                p[k] = Apply(w.box->inv, V3(c[k].x, c[k].y, c[k].z));
            }
            if (!facing_away(p[0], p[1], p[2]))
            {
                const u8 o0 = Outcode(*w.box, p[0]), o1 = Outcode(*w.box, p[1]), o2 = Outcode(*w.box, p[2]);
                // The capsule searched is wider than the box, so many triangles reach this point
                // without touching it. Dropping those beyond one face saves buffer space for real
                // hits.
                if ((o0 & o1 & o2) == 0)
                {
                    for (s32 k = 0; k < 3; k++)
                    {
                        sEnvVerts[sEnvUsed] = p[k];
                        sEnvCodes[sEnvUsed] = k == 0 ? o0 : (k == 1 ? o1 : o2);
                        sEnvUsed++;
                    }
                }
            }
        }
        if (!(tri->flags & XCLUMPCOLL_TRI_MORE))
        {
            break;
        }
        tri++;
    }
    return 1;
}
} // namespace

// Collects the world triangles near the box and returns their vertex count, 0 without a world. The
// trees are asked with a capsule around the box's axis. The results live in sEnvVerts and
// sEnvCodes until the next call.
s32 intersect_env(const box_space& box, const xEnv* env)
{
    sEnvUsed = 0;
    const iEnv* geom = env ? env->geom : nullptr;
    if (geom == nullptr)
    {
        return 0;
    }
    const xVec3 nearC = Apply(box.M, V3(0, 0, 0));
    const xVec3 farC = Apply(box.M, V3(0, 0, box.depth));
    const xVec3 nearCorner = Apply(box.M, V3(box.hx, box.hy, 0));
    const xVec3 farCorner = Apply(box.M, V3(box.hx, box.hy, box.depth));
    xVec3 dn = Sub(nearCorner, nearC), df = Sub(farCorner, farC);
    // The capsule must contain the box's corners, so its radius is half the diagonal of the
    // cross-section: a 2 by 2 box needs about 1.414. It is measured in world space to take in any
    // scale of M.
    const f32 radius = std::max(xVec3Length(&dn), xVec3Length(&df));
    const xVec3 delta = Sub(nearC, farC);
    xClumpCollV3dGradient grad{};
    // Slopes of the same line the query gets, precomputed for the tree walk. A slope whose divisor
    // is zero is set to 0 to keep infinities out.
    grad.dydx = delta.x != 0.0f ? delta.y / delta.x : 0.0f;
    grad.dzdx = delta.x != 0.0f ? delta.z / delta.x : 0.0f;
    grad.dxdy = delta.y != 0.0f ? delta.x / delta.y : 0.0f;
    grad.dzdy = delta.y != 0.0f ? delta.z / delta.y : 0.0f;
    grad.dxdz = delta.z != 0.0f ? delta.x / delta.z : 0.0f;
    grad.dydz = delta.z != 0.0f ? delta.y / delta.z : 0.0f;
    const RwLine line{RwV3d{farC.x, farC.y, farC.z}, RwV3d{nearC.x, nearC.y, nearC.z}};
    intersect_env_params w{&box, nullptr, false};
    for (s32 i = 0; i < geom->jsp_count && !w.full; i++)
    {
        xJSPHeader* jsp = geom->jsp_list ? geom->jsp_list[i] : nullptr;
        if (jsp == nullptr || jsp->colltree == nullptr || !xEnvIsJSPActive(env, i))
        {
            continue;
        }
        w.tree = jsp->colltree;
        xClumpColl_ForAllCapsuleLeafNodeIntersections(jsp->colltree, &line, radius, &grad, EnvLeafCB, &w);
    }
    return sEnvUsed;
}

// Vertex count after the latest world cut, before anything is decided about storage. An emit
// refused earlier leaves the previous value.
s32 last_env_vertex_count = 0;

namespace
{
// Bones of the model instance being emitted onto (-1: not known); a skin
// naming more bones than the instance has matrices for keeps only these.
s32 sModelBones = -1;
} // namespace
} // namespace clip

using namespace clip;

// Collects world triangles, cuts them in box space and stores the piece in world space with no
// driver. A small piece goes into an immediate block, a larger one into an atomic.
void emit_env(const emit_context& ec, const xMat4x3& M)
{
    bool skip = false;
    PreEmit(ec, skip);
    box_space box;
    if (skip || !MakeBox(box, ec, M))
    {
        return;
    }
    const s32 n = intersect_env(box, gCurXEnv);
    // Allows an eighth more than the input plus a fixed reserve for added corners: 12 input
    // vertices give 13 + 110 = 123.
    const s32 cap = 9 * n / 8 + 110;
    const s32 out = clip_decal(clip_decal_params{&box, sEnvVerts, sEnvCodes, n, sOutVerts, sOutUV, cap});
    last_env_vertex_count = out;
    if (out < 3)
    {
        return;
    }
    // The list comes in threes, so at most 15 of the 16 vertices are used, which is five
    // triangles. When no block is free the piece falls through to the atomic path.
    immediate_mode_data* im = out <= MAX_IMMEDIATE_VERTS ? alloc_immediate_data() : nullptr;
    if (im == nullptr && LowMemory())
    {
        return;
    }
    // The record is taken only once there is something to show, so an emit that hits nothing costs
    // no place in the table or the owner group.
    decal_instance* d = create_decal(ec, nullptr, find_owner_group(ec.owner));
    if (d == nullptr)
    {
        free_immediate_data(im);
        return;
    }
    // The clip worked in box space. The decal has no driver matrix to place it, so it must be
    // stored in world space.
    for (s32 i = 0; i < out; i++)
    {
        sOutVerts[i] = Apply(box.M, sOutVerts[i]);
    }
    if (im)
    {
        d->type = DECAL_TYPE_IMMEDIATE;
        d->data = im;
        im->vert_size = out;
        // No vertices are shared here, so the indices simply count up and match the vertices in
        // number.
        im->index_size = out;
        for (s32 i = 0; i < out; i++)
        {
            im->vert[i] = sOutVerts[i];
            im->uv[i] = sOutUV[i];
            im->index[i] = u16(i);
        }
        if (ec.emitVertListCB)
        {
            ec.emitVertListCB(im->vert, im->index, im->index_size, nullptr, nullptr, ec.context);
        }
        return;
    }
    for (s32 i = 0; i < out / 3; i++)
    {
        sTris[i].vertIndex[0] = u16(3 * i);
        sTris[i].vertIndex[1] = u16(3 * i + 1);
        sTris[i].vertIndex[2] = u16(3 * i + 2);
        sTris[i].matIndex = 0;
    }
    RpAtomic* a = create_decal_atomic(*d, sOutVerts, sOutUV, out, sTris, out / 3, nullptr);
    if (a == nullptr)
    {
        // The record was already taken, so a failed atomic must give it back or an empty decal
        // would occupy the table.
        destroy_decal(*d);
        free_decal(*d);
        return;
    }
    d->type = DECAL_TYPE_ATOMIC;
    d->data = a;
    if (ec.emitAtomicCB)
    {
        ec.emitAtomicCB(a, nullptr, nullptr, ec.context);
    }
}

// Cuts one model atomic. The cut uses the current pose, but the stored positions depend on the
// decal: model space when it follows the driver matrix, world space when it stays put. Combo
// vertices make both possible from one cut.
void emit(const emit_context& ec, const xMat4x3& M, RpAtomic* atomic, const xMat4x3* modelMatrix, bool moves, xEnt* ent)
{
    bool skip = false;
    PreEmit(ec, skip);
    box_space box;
    if (skip || atomic == nullptr || !MakeBox(box, ec, M))
    {
        return;
    }
    const RpGeometry* geom = atomic->geometry;
    // Meshes larger than the 5120-vertex scratch arrays are refused outright and take no decal.
    if (geom == nullptr || geom->numVertices <= 0 || geom->numTriangles <= 0 || geom->morphTarget == nullptr ||
        geom->morphTarget->verts == nullptr || geom->numVertices > MAX_EMIT_VERTS)
    {
        return;
    }
    const s32 nv = geom->numVertices;
    const RpSkin* skinData = RpSkinGeometryGetSkin(geom);
    // Posed positions in world space.
    if (modelMatrix)
    {
        iModelVertEval(atomic, 0, u32(nv), modelMatrix, nullptr, sModelVerts);
    }
    else
    {
        // Without a matrix the mesh's own coordinates are taken as world coordinates.
        for (s32 i = 0; i < nv; i++)
        {
            const RwV3d& v = geom->morphTarget->verts[i];
            sModelVerts[i] = V3(v.x, v.y, v.z);
        }
    }
    // The box-space copies drive the clip; the world ones are kept for
    // decals that stay put.
    static xVec3 boxVerts[MAX_EMIT_VERTS];
    // Each vertex is transformed and classified once here; the triangles then share the results by
    // index.
    for (s32 i = 0; i < nv; i++)
    {
        boxVerts[i] = Apply(box.inv, sModelVerts[i]);
        sModelCodes[i] = Outcode(box, boxVerts[i]);
    }
    // An eighth of headroom plus a reserve, held to the size of sTris: a mesh of 80 triangles may
    // produce up to 90 + 100 = 190.
    const s32 triCap = std::min(9 * geom->numTriangles / 8 + 100, s32(kMaxTris));
    const s32 comboCap = std::min(9 * nv / 8 + 110, s32(kMaxCombo));
    s32 nc = 0;
    const s32 nt = clip_decal_indexed(clip_decal_indexed_params{&box, boxVerts, sModelCodes, nv, geom->triangles,
                                                                geom->numTriangles, sCombo, sComboUV, comboCap, sTris,
                                                                triCap, &nc});
    if (nt == 0 || nc == 0)
    {
        return;
    }
    const bool worldSpace = (ec.flags & FLAG_WORLD_SPACE) != 0 || modelMatrix == nullptr;
    // The piece can be skinned only if the skin describes exactly this mesh's vertices and the
    // instance is not known to have no bones. The unknown count of -1 passes.
    const bool skinned = !worldSpace && skinData != nullptr && skinData->numVertices == u32(nv) &&
                         skinData->numBones > 0 && sModelBones != 0;
    // A rigid model that does not move needs no driver; its decal is stored in world space like
    // one on the world.
    const bool follows = !worldSpace && (skinned || moves);
    // Immediate decals carry no bone weights, so skinned pieces take the atomic path whatever
    // their size. Twelve triangles fill the 36 indices.
    immediate_mode_data* im = (!skinned && nc <= MAX_IMMEDIATE_VERTS && nt <= 12) ? alloc_immediate_data() : nullptr;
    if (im == nullptr && LowMemory())
    {
        return;
    }
    decal_instance* d = create_decal(ec, follows ? modelMatrix : nullptr, find_owner_group(ec.owner));
    if (d == nullptr)
    {
        free_immediate_data(im);
        return;
    }
    d->driver_ent = ent;
    d->driver_atomic = ent && ent->model ? ent->model->Data : nullptr;
    // Model-space positions for decals that follow, world ones otherwise.
    const xVec3* source = sModelVerts;
    static xVec3 bindVerts[MAX_EMIT_VERTS];
    // The driver places a following decal again when it is drawn. Storing the posed positions
    // would apply the model's placement twice, so the mesh's own unposed vertices are used.
    if (follows)
    {
        for (s32 i = 0; i < nv; i++)
        {
            const RwV3d& v = geom->morphTarget->verts[i];
            bindVerts[i] = V3(v.x, v.y, v.z);
        }
        source = bindVerts;
    }
    for (s32 i = 0; i < nc; i++)
    {
        sPositions[i] = combo_position(sCombo[i], source);
    }
    if (im)
    {
        d->type = DECAL_TYPE_IMMEDIATE;
        d->data = im;
        im->vert_size = nc;
        im->index_size = 3 * nt;
        // Starts from an inverted range so the first vertex sets both ends. The extent is measured
        // in the space the decal is stored in.
        f32 lo = 1e38f, hi = -1e38f;
        for (s32 i = 0; i < nc; i++)
        {
            im->vert[i] = sPositions[i];
            im->uv[i] = sComboUV[i];
            lo = std::min(lo, sPositions[i].x);
            hi = std::max(hi, sPositions[i].x);
        }
        im->x_min = lo;
        im->x_max = hi;
        for (s32 i = 0; i < nt; i++)
        {
            for (s32 k = 0; k < 3; k++)
            {
                im->index[3 * i + k] = sTris[i].vertIndex[k];
            }
        }
        if (ec.emitVertListCB)
        {
            ec.emitVertListCB(im->vert, im->index, im->index_size, d->driver, ent, ec.context);
        }
        return;
    }
    skin_source src{};
    if (skinned)
    {
        src.combos = sCombo;
        src.weights = skinData->vertexBoneWeights;
        src.indices = skinData->vertexBoneIndices;
        // A skin with 40 bones on an instance with 32 matrices uses 32, and blend_weights drops
        // the rest. With the count unknown the skin's own number stands.
        src.numBones = sModelBones >= 0 ? std::min(skinData->numBones, u32(sModelBones)) : skinData->numBones;
        src.skinToBone = skinData->skinToBoneMatrices;
    }
    RpAtomic* a = create_decal_atomic(*d, sPositions, sComboUV, nc, sTris, nt, skinned ? &src : nullptr);
    if (a == nullptr)
    {
        destroy_decal(*d);
        free_decal(*d);
        return;
    }
    d->type = DECAL_TYPE_ATOMIC;
    d->data = a;
    if (ec.emitAtomicCB)
    {
        ec.emitAtomicCB(a, d->driver, ent, ec.context);
    }
}

// Each drawn atomic in the chain is cut separately and passes the limits on its own, so one call
// may leave several decals.
void emit(const emit_context& ec, const xMat4x3& M, const xModelInstance& model, bool moves, xEnt* ent)
{
    for (const xModelInstance* m = &model; m != nullptr; m = m->Next)
    {
        if ((m->Flags & ModelInstance_Render) && !(m->Flags & ModelInstance_Hide) && m->Data && m->Mat)
        {
            // Set just for the call below and put back to -1 afterwards, so a direct emit onto an
            // atomic does not inherit this instance's bone count.
            sModelBones = m->BoneCount;
            emit(ec, M, m->Data, m->Mat, moves, ent);
            sModelBones = -1;
        }
    }
}

namespace
{
// The scene's entities that never take decals.
bool Excluded(u32 scene, u32 id)
{
    static const u32 cc01[] = {0x3C82F5E3, 0x3D30722F, 0x3D307230, 0x3D307231, 0x53BB7F9C};
    static const u32 mt01[] = {0xD6A5F0A9, 0xC16208FF};
    const u32 BB01 = 0x42423031, UT01 = 0x55543031, MT01 = 0x4D543031, CC01 = 0x43433031;
    const bool bb = scene == BB01;
    // The conditions nest: scene BB01 is checked against all four sets, UT01 against all but the
    // first, MT01 against the last two and CC01 against the last alone. Other scenes exclude
    // nothing.
    const bool ut = bb || scene == UT01;
    const bool mt = ut || scene == MT01;
    const bool cc = mt || scene == CC01;
    if (bb && id == 0x5F4CCE7E)
    {
        return true;
    }
    if (ut && id == 0x8F775F81)
    {
        return true;
    }
    if (mt && std::find(std::begin(mt01), std::end(mt01), id) != std::end(mt01))
    {
        return true;
    }
    return cc && std::find(std::begin(cc01), std::end(cc01), id) != std::end(cc01);
}

u32 SceneID()
{
    xGlobals& g = zGlobalsGet();
    const xScene* sc = g.sceneCur ? zSceneGetBase(g.sceneCur) : nullptr;
    // Without a current scene the id is 0, which matches none of the exclusion lists.
    return sc ? sc->sceneID : 0;
}

bool EntSkipped(const xEnt& e, const emit_context& ec, s32 flags)
{
    // The target flags double as collision type bits, so an entity is taken only if its type is
    // among those asked for.
    if ((e.collType & flags) == 0 || !xEntIsVisible(&e) || e.model == nullptr)
    {
        return true;
    }
    if (ec.flags & FLAG_SKIP_DESTRUCTIBLES)
    {
        // Only static entities and platforms are looked up as destructibles; rubble chunks are
        // recognised by their type alone.
        const bool holder = (e.baseType == eBaseTypeStatic || e.baseType == eBaseTypePlatform) &&
                            zDestructibleGetFromEntity(&e) != nullptr;
        if (holder || e.baseType == eBaseTypeRubbleChunk)
        {
            return true;
        }
    }
    if (e.baseType == eBaseTypeFrozenProjectile)
    {
        return true;
    }
    const RpAtomic* a = e.model->Data;
    // Pre-instanced models have no vertices to cut.
    return a == nullptr || a->geometry == nullptr || a->geometry->morphTarget == nullptr ||
           a->geometry->morphTarget->verts == nullptr;
}

// A box emit over the grids' entities.
struct decal_hit_context
{
    // Holds references to the caller's arguments, so it must not outlive the emit call that builds
    // it.
    const emit_context& ec;
    const xMat4x3& M;
    const xBox& local;
    s32 flags;
    u32 scene;
};

// One entity of a box emit: cut when its bound meets the box; false stops
// the search (the decal table is full).
bool cb_decal_hits_ent(xEnt& e, const decal_hit_context& c)
{
    // The cheap tests come first and the box test last. The grid query works with a looser bound,
    // so this is where entities outside the actual box are dropped.
    if (EntSkipped(e, c.ec, c.flags) || Excluded(c.scene, e.id) || !xOBBHitsBound(c.local, c.M, e.bound))
    {
        return true;
    }
#ifdef X_DEBUG
    if (globals().render_hit_tests)
    {
        // From the box's mouth to the entity it hit.
        xDrawSetColor(0, 255, 255, 255);
        xDrawLine(&c.M.pos, xEntGetPos(&e));
    }
#endif
    emit(c.ec, c.M, *e.model, xEntMoves(e), &e);
    return !table_full();
}

// Static and dynamic entities share two grids, so asking for either kind visits both and f must
// sort out the type. A false from f is seen by the current query only; later grids are still
// asked.
template <class F>
void ForGridEnts(s32 flags, const xBound& bound, F&& f)
{
    if (flags & (TARGET_STATIC | TARGET_DYNAMIC))
    {
        xGridCheckBound(colls_grid, bound, bound.qcd, f);
        xGridCheckBound(colls_oso_grid, bound, bound.qcd, f);
    }
    if (flags & TARGET_NPCS)
    {
        xGridCheckBound(npcs_grid, bound, bound.qcd, f);
    }
}
} // namespace

bool clip::scene_excludes(u32 sceneID, u32 entityID)
{
    return Excluded(sceneID, entityID);
}

// Serves the targets in a fixed order: world, players, then grid entities. When the decal table
// runs short, the earlier ones get the remaining places.
void emit(const emit_context& ec, const xMat4x3& M, s32 flags)
{
    if (table_full())
    {
        return;
    }
    if (flags & TARGET_WORLD)
    {
        emit_env(ec, M);
    }
    const xBox local{V3(0.5f * ec.size.x, 0.5f * ec.size.y, ec.max_dist), V3(-0.5f * ec.size.x, -0.5f * ec.size.y, 0)};
    if (flags & TARGET_PLAYERS)
    {
        xGlobals& g = zGlobalsGet();
        for (s32 i = 0; i < g.players.size(); i++)
        {
            zPlayer* p = g.players[i];
            xEnt* e = p ? zPlayerGetEnt(p) : nullptr;
            if (e && e->model && xOBBHitsBound(local, M, e->bound))
            {
                // Players are passed as moving, so decals on them follow the model unless the
                // context asks for world space.
                emit(ec, M, *e->model, true, e);
            }
        }
    }
    if (flags & (TARGET_STATIC | TARGET_DYNAMIC | TARGET_NPCS))
    {
        // A local copy, because xBoundFromOBB takes a matrix pointer that is not const while M is.
        xMat4x3 copy = M;
        xBound bound{};
        xBoundFromOBB(bound, local, &copy);
        const decal_hit_context ctx{ec, M, local, flags, SceneID()};
        ForGridEnts(flags, bound, [&ctx](xEnt& e) { return cb_decal_hits_ent(e, ctx); });
    }
}

// Turns a sphere into box projections: for each target reached it finds a direction from the
// centre and emits along it. The depth is still ec.max_dist, so a surface within the radius but
// deeper than that receives nothing.
void sphere_emit(const emit_context& ec, const xVec3& centre, f32 radius, s32 flags)
{
    if (table_full() || !(radius > 0.0f))
    {
        return;
    }
    const xSphere s{centre, radius};
    if (flags & TARGET_PLAYERS)
    {
        xGlobals& g = zGlobalsGet();
        for (s32 i = 0; i < g.players.size(); i++)
        {
            zPlayer* p = g.players[i];
            xEnt* e = p ? zPlayerGetEnt(p) : nullptr;
            const xSphere* spheres = nullptr;
            const s32 n = p ? zPlayerGetCollisionSpheres(p, &spheres) : 0;
            for (s32 k = 0; e && e->model && k < n; k++)
            {
                const xVec3 d = Sub(spheres[k].center, centre);
                const f32 dist = xVec3Length(&d);
                // The spheres overlap when the centres are closer than the sum of the radii:
                // radius 2 against 0.5 reaches up to 2.5. Coinciding centres give no direction and
                // are passed over.
                if (dist > 0.0f && dist < radius + spheres[k].r)
                {
                    emit(ec, LookAlong(centre, d), *e->model, true, e);
                    // The first sphere reached, in array order, decides the direction, so a player
                    // is projected onto once per call.
                    break;
                }
            }
        }
    }
    if ((flags & TARGET_WORLD) && gCurXEnv)
    {
        xCollis c{};
        c.flags = k_HIT_CALC_DIST | k_HIT_CALC_NORM;
        if (xSphereHitsEnv(&s, gCurXEnv, &c) && c.dist > 0.0f && c.dist < radius)
        {
            // The projection runs against the surface normal: a floor with normal (0, 1, 0) is
            // projected onto straight down.
            emit_env(ec, LookAlong(centre, V3(-c.norm.x, -c.norm.y, -c.norm.z)));
        }
    }
    if (flags & (TARGET_STATIC | TARGET_DYNAMIC | TARGET_NPCS))
    {
        xBound bound{};
        bound.type = k_XBOUNDTYPE_SPHERE;
        bound.sph = s;
        // The grid queries read the quick-cull data beside the bound, so it must be filled in
        // before they run.
        xQuickCullForBound(&bound.qcd, &bound);
        ForGridEnts(flags, bound, [&](xEnt& e) {
            if (EntSkipped(e, ec, flags) || !xSphereHitsBound(centre, radius, e.bound))
            {
                return true;
            }
            // A fresh record for each entity keeps one hit's distance and normal from carrying
            // over to the next.
            xCollis c{};
            c.flags = k_HIT_CALC_DIST | k_HIT_CALC_NORM;
            if (xSphereHitsModel(&s, e.model, &c))
            {
                emit(ec, LookAlong(centre, V3(-c.norm.x, -c.norm.y, -c.norm.z)), *e.model, xEntMoves(e), &e);
            }
            // Stops the query once the table is full, since further cuts could not be kept.
            return !table_full();
        });
    }
}
} // namespace xDecal
