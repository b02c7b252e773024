/*
 * Turns vertices sent one call at a time into screen-space points, lines and triangles, and
 * provides the setters for the matrices, viewport, channels and texture generators this depends
 * on. The setters write gGXState; the open batch lives in sDirect, so one batch can be open at a
 * time. Callers issue GXBegin, then for each vertex a position followed by its colours, normals
 * and texture coordinates, then GXEnd. Attribute calls only fill the current vertex, and
 * CommitVertex later reads gGXState to project, colour and assemble it. A state change made
 * between a vertex's position and the next position therefore already affects that vertex.
 */
#include "GXDirect.h"

#include "GX.h"
#include "GXRaster.h"
#include "GXState.h"
#include "OSReport.h"

#include <cmath>
#include <cstring>

// The vertex stage. A vertex is complete when the next one begins (its
// position is always sent first) or at GXEnd; it is then transformed and
// handed to primitive assembly, which clips each primitive against the near
// and far planes and passes it to the rasteriser in screen space.
//
// The projection is kept as seven values, as GXGetProjectionv gives them:
// type, then for a perspective projection m00, m02, m11, m12, m22, m23 and
// for an orthographic one m00, m03, m11, m13, m22, m23.

namespace
{
// A vertex in clip space with its attributes, as one float array so that
// clipping can interpolate it in one loop.
struct ClipVertex
{
    // Floats 0 to 3 are the clip position, 4 to 11 the two RGBA colours, and 12 onwards the
    // texture coordinate pairs. The accessors below hard-code the offsets 4 and 12, so a change to
    // this layout must be made there too.
    f32 v[4 + 2 * 4 + GX_MAX_TEXCOORD * 2];
    f32* pos() { return v; }
    const f32* pos() const { return v; }
    f32* color(u32 c) { return v + 4 + c * 4; }
    f32* tex(u32 i) { return v + 12 + i * 2; }
    const f32* colors() const { return v + 4; }
    const f32* texs() const { return v + 12; }
};
constexpr u32 kClipFloats = sizeof(ClipVertex::v) / sizeof(f32);

// The vertex being received.
struct InVertex
{
    f32 pos[3];
    f32 color[2][4];
    f32 tex[GX_MAX_TEXCOORD][2];
    f32 nbt[3][3]; // normal, binormal, tangent
    // The three counts serve as write cursors: the first colour call after a position fills colour
    // 0, the second colour 1, and likewise for normals and texture coordinates.
    u32 colorCount;
    u32 texCount;
    u32 nbtCount;
};

// State of the batch between GXBegin and GXEnd.
struct DirectState
{
    bool inBegin;
    u8 primitive;
    // Index into gGXState.vtxFmt; GXBegin forces it into range, so Frac can use it unchecked.
    u8 fmt;
    u32 announced;
    u32 received;
    // True while cur holds a position that has not been committed. Attribute calls are ignored
    // when it is false.
    bool pending;
    InVertex cur;
    ClipVertex ring[3]; // previous vertices of the primitive being assembled
    u32 assembled;      // vertices handed to assembly in this batch
};
DirectState sDirect;

inline f32 Clamp255(f32 v)
{
    return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
}

// ---- lighting channels -------------------------------------------------------

// The kit has no hardware light objects, so a lit channel gets its
// ambient colour as the light sum: colour = material x ambient.
void ChannelColor(const InVertex& in, u32 c, f32 out[4])
{
    const GXState& s = gGXState;
    const GXChanState& cc = s.chan[GX_COLOR0 + c];
    const GXChanState& ca = s.chan[GX_ALPHA0 + c];
    const f32* vtx = in.color[c];
    const f32 reg[4] = {f32(s.matColor[c].r), f32(s.matColor[c].g), f32(s.matColor[c].b), f32(s.matColor[c].a)};
    const f32 amb[4] = {f32(s.ambColor[c].r), f32(s.ambColor[c].g), f32(s.ambColor[c].b), f32(s.ambColor[c].a)};
    for (int k = 0; k < 4; k++)
    {
        // Red, green and blue follow the colour channel's control and alpha follows the alpha
        // channel's, so the two can use different sources and enables.
        const GXChanState& ch = (k < 3) ? cc : ca;
        const f32 mat = (ch.matSrc == GX_SRC_VTX) ? vtx[k] : reg[k];
        if (ch.enable)
        {
            const f32 a = (ch.ambSrc == GX_SRC_VTX) ? vtx[k] : amb[k];
            out[k] = Clamp255(mat * Clamp255(a) / 255.0f);
        }
        else
        {
            out[k] = Clamp255(mat);
        }
    }
}

// ---- texture coordinate generation ------------------------------------------------

void TexGen(const InVertex& in, u32 i, f32 out[2])
{
    GXTexGenInput gi;
    std::memcpy(gi.pos, in.pos, sizeof(gi.pos));
    std::memcpy(gi.nbt, in.nbt, sizeof(gi.nbt));
    std::memcpy(gi.tex, in.tex, sizeof(gi.tex));
    gi.texCount = in.texCount;
    GXDirectTexGen(gi, i, out);
}
} // namespace

void GXDirectTexGen(const GXTexGenInput& in, u32 i, f32 out[2])
{
    // An out-of-range generator index falls back to generator 0 instead of reading past the array.
    const GXTexGenState& g = gGXState.texGen[i < GX_MAX_TEXCOORD ? i : 0];
    f32 src[4];
    if (g.src == GX_TG_POS)
    {
        src[0] = in.pos[0];
        src[1] = in.pos[1];
        src[2] = in.pos[2];
        src[3] = 1.0f;
    }
    else if (g.src >= GX_TG_NRM && g.src <= GX_TG_TANGENT)
    {
        // The model-space normal, binormal or tangent; the texture matrix
        // brings it into the frame the caller wants.
        const f32* v = in.nbt[g.src - GX_TG_NRM];
        f32 x = v[0], y = v[1], z = v[2];
        if (g.normalize)
        {
            const f32 l2 = x * x + y * y + z * z;
            // A zero vector, which is also what a normal that was not sent holds, is left as it is
            // to avoid dividing by zero.
            if (l2 > 0.0f)
            {
                const f32 k = 1.0f / std::sqrt(l2);
                x *= k;
                y *= k;
                z *= k;
            }
        }
        src[0] = x;
        src[1] = y;
        src[2] = z;
        src[3] = 1.0f;
    }
    else if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7)
    {
        const u32 k = g.src - GX_TG_TEX0;
        // The count must be checked because BeginVertex does not clear tex: beyond texCount the
        // array still holds values from earlier vertices.
        src[0] = k < in.texCount ? in.tex[k][0] : 0.0f;
        src[1] = k < in.texCount ? in.tex[k][1] : 0.0f;
        src[2] = 1.0f;
        src[3] = 1.0f;
    }
    else
    {
        out[0] = out[1] = 0.0f;
        return;
    }
    const s32 slot = GXTexMtxSlot(g.mtx);
    // An id without a matrix slot means no transform: the first two source components become the
    // result directly.
    if (slot < 0)
    {
        out[0] = src[0];
        out[1] = src[1];
        return;
    }
    const Mtx& m = gGXState.texMtx[slot];
    const f32 s = m[0][0] * src[0] + m[0][1] * src[1] + m[0][2] * src[2] + m[0][3] * src[3];
    const f32 t = m[1][0] * src[0] + m[1][1] * src[1] + m[1][2] * src[2] + m[1][3] * src[3];
    // The projective divide needs both the generator and the loaded matrix to be 3x4. If either is
    // 2x4, s and t are used undivided.
    if (g.func == GX_TG_MTX3x4 && gGXState.texMtxType[slot] == GX_MTX3x4)
    {
        const f32 q = m[2][0] * src[0] + m[2][1] * src[1] + m[2][2] * src[2] + m[2][3] * src[3];
        // When q is 0 both coordinates become 0 instead of infinity.
        const f32 iq = (q != 0.0f) ? 1.0f / q : 0.0f;
        out[0] = s * iq;
        out[1] = t * iq;
        return;
    }
    out[0] = s;
    out[1] = t;
}

namespace
{
// ---- clipping and the viewport ----------------------------------------------------

// Signed distances to the clip planes: near (z/w >= -1), far (z/w <= 0)
// and a positive w. A small tolerance keeps geometry lying exactly on the
// near or far plane (2-D drawing at depth 0) from being lost to rounding.
constexpr int kPlanes = 3;
inline f32 PlaneDist(const ClipVertex& v, int p)
{
    // The tolerance scales with |w| so that it stays the same size after the divide: at w = 100 it
    // is 0.001 in clip space, which is 0.00001 in z/w.
    const f32 tol = 1.0e-5f * (v.v[3] < 0.0f ? -v.v[3] : v.v[3]);
    switch (p)
    {
    case 0:
        return v.v[2] + v.v[3] + tol;
    case 1:
        return -v.v[2] + tol;
    default:
        // Requires w to be slightly above zero, because ToScreen divides by it.
        return v.v[3] - 1.0e-7f;
    }
}

// Interpolates position and attributes alike in clip space, before the divide by w, where they
// vary linearly along an edge. Doing this after the divide would distort colours and texture
// coordinates at clipped edges.
void Lerp(const ClipVertex& a, const ClipVertex& b, f32 t, ClipVertex& out)
{
    for (u32 i = 0; i < kClipFloats; i++)
    {
        out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    }
}

// Divides by w and applies the viewport. The vertex must already have passed the clip planes,
// since w is not checked here.
void ToScreen(const ClipVertex& c, GXRasterVertex& r)
{
    const f32* vp = gGXState.viewport;
    const f32 iw = 1.0f / c.v[3];
    const f32 nx = c.v[0] * iw;
    const f32 ny = c.v[1] * iw;
    const f32 nz = c.v[2] * iw;
    r.x = vp[0] + vp[2] * 0.5f * (1.0f + nx);
    // Clip space y points up and screen y points down, hence the minus. With top 0 and height 480,
    // ny = 1 gives row 0 and ny = -1 gives row 480.
    r.y = vp[1] + vp[3] * 0.5f * (1.0f - ny);
    // Visible nz runs from -1 at the near plane to 0 at the far plane, so 1 + nz runs from 0 to 1
    // and maps onto the viewport's near to far range. The clamp below catches the slight overshoot
    // the clip tolerance allows.
    f32 z = vp[4] + (vp[5] - vp[4]) * (1.0f + nz);
    r.z = z < 0.0f ? 0.0f : (z > 1.0f ? 1.0f : z);
    r.invW = iw;
    // Copies whole arrays, so the raster vertex must order its colours and texture coordinates
    // exactly as ClipVertex does.
    std::memcpy(r.color, c.colors(), sizeof(r.color));
    std::memcpy(r.tex, c.texs(), sizeof(r.tex));
}

void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
{
    // Sutherland-Hodgman against the planes; a triangle gains at most one
    // vertex per plane.
    ClipVertex buf[2][3 + kPlanes];
    u32 n = 3;
    buf[0][0] = a;
    buf[0][1] = b;
    buf[0][2] = c;
    int cur = 0;
    for (int p = 0; p < kPlanes; p++)
    {
        bool allIn = true;
        for (u32 i = 0; i < n; i++)
        {
            allIn = allIn && PlaneDist(buf[cur][i], p) >= 0.0f;
        }
        // The common case of a triangle fully inside a plane leaves the current buffer in use and
        // copies nothing.
        if (allIn)
        {
            continue;
        }
        u32 m = 0;
        for (u32 i = 0; i < n; i++)
        {
            const ClipVertex& v0 = buf[cur][i];
            const ClipVertex& v1 = buf[cur][(i + 1) % n];
            const f32 d0 = PlaneDist(v0, p);
            const f32 d1 = PlaneDist(v1, p);
            if (d0 >= 0.0f)
            {
                buf[cur ^ 1][m++] = v0;
            }
            // An edge whose ends lie on different sides adds its crossing point. With d0 = 3 and
            // d1 = -1, t is 3 / 4. The signs differ, so the divisor cannot be zero.
            if ((d0 >= 0.0f) != (d1 >= 0.0f))
            {
                Lerp(v0, v1, d0 / (d0 - d1), buf[cur ^ 1][m++]);
            }
        }
        // The clipped polygon becomes the input for the next plane; the two buffers alternate
        // because a polygon cannot be clipped in place.
        cur ^= 1;
        n = m;
        if (n < 3)
        {
            return;
        }
    }
    GXRasterVertex sv[3 + kPlanes];
    for (u32 i = 0; i < n; i++)
    {
        ToScreen(buf[cur][i], sv[i]);
    }
    // Clipping a triangle leaves a convex polygon, so a fan from its first vertex covers it and
    // keeps the winding. Four vertices give triangles 0, 1, 2 and 0, 2, 3.
    for (u32 i = 1; i + 1 < n; i++)
    {
        GXRasterTriangle(sv[0], sv[i], sv[i + 1]);
    }
}

// Shortens the line plane by plane, moving whichever end lies outside to the crossing point; later
// planes see the already shortened line.
void DrawLine(const ClipVertex& a, const ClipVertex& b)
{
    ClipVertex p0 = a;
    ClipVertex p1 = b;
    for (int p = 0; p < kPlanes; p++)
    {
        const f32 d0 = PlaneDist(p0, p);
        const f32 d1 = PlaneDist(p1, p);
        if (d0 < 0.0f && d1 < 0.0f)
        {
            return;
        }
        if (d0 < 0.0f)
        {
            ClipVertex t;
            // With d0 = -1 and d1 = 3 this gives t = 1 / 4, measured from p0 in both branches.
            Lerp(p0, p1, d0 / (d0 - d1), t);
            p0 = t;
        }
        else if (d1 < 0.0f)
        {
            ClipVertex t;
            Lerp(p0, p1, d0 / (d0 - d1), t);
            p1 = t;
        }
    }
    GXRasterVertex s0, s1;
    ToScreen(p0, s0);
    ToScreen(p1, s1);
    GXRasterLine(s0, s1);
}

// A point has no extent to cut, so it is dropped whole if it lies outside a plane.
void DrawPoint(const ClipVertex& a)
{
    for (int p = 0; p < kPlanes; p++)
    {
        if (PlaneDist(a, p) < 0.0f)
        {
            return;
        }
    }
    GXRasterVertex s;
    ToScreen(a, s);
    GXRasterPoint(s);
}

// ---- primitive assembly ------------------------------------------------------------

void Assemble(const ClipVertex& v)
{
    DirectState& d = sDirect;
    const u32 i = d.assembled++;
    switch (d.primitive)
    {
    case GX_POINTS:
        DrawPoint(v);
        break;
    case GX_LINES:
        if (i & 1)
        {
            DrawLine(d.ring[0], v);
        }
        else
        {
            d.ring[0] = v;
        }
        break;
    case GX_LINESTRIP:
        if (i > 0)
        {
            DrawLine(d.ring[0], v);
        }
        d.ring[0] = v;
        break;
    case GX_TRIANGLES:
        if (i % 3 == 2)
        {
            DrawTriangle(d.ring[0], d.ring[1], v);
        }
        else
        {
            d.ring[i % 3] = v;
        }
        break;
    case GX_TRIANGLESTRIP:
        if (i >= 2)
        {
            // Every other triangle of a strip is sent reversed; keep all
            // of them in the winding of the first.
            if (i & 1)
            {
                // At i = 3 the ring holds vertices 1 and 2, so this sends 2, 1, 3, which turns the
                // same way as the first triangle 0, 1, 2.
                DrawTriangle(d.ring[1], d.ring[0], v);
            }
            else
            {
                DrawTriangle(d.ring[0], d.ring[1], v);
            }
            d.ring[0] = d.ring[1];
            d.ring[1] = v;
        }
        else
        {
            d.ring[i] = v;
        }
        break;
    case GX_TRIANGLEFAN:
        if (i >= 2)
        {
            // ring[0] stays the hub of the fan while ring[1] moves on to the latest rim vertex.
            DrawTriangle(d.ring[0], d.ring[1], v);
            d.ring[1] = v;
        }
        else
        {
            d.ring[i] = v;
        }
        break;
    case GX_QUADS:
    default:
        if (i % 4 == 3)
        {
            // The quad is split along the diagonal from its first to its third vertex; both halves
            // keep the quad's winding.
            DrawTriangle(d.ring[0], d.ring[1], d.ring[2]);
            DrawTriangle(d.ring[0], d.ring[2], v);
        }
        else
        {
            d.ring[i % 4] = v;
        }
        break;
    }
}

// ---- the vertex stage ---------------------------------------------------------------

void CommitVertex()
{
    DirectState& d = sDirect;
    if (!d.pending)
    {
        return;
    }
    d.pending = false;
    d.received++;
    const GXState& s = gGXState;
    const InVertex& in = d.cur;
    const Mtx& m = s.posMtx[s.currentPosMtx < GX_MAX_PNMTX ? s.currentPosMtx : 0];
    f32 view[3];
    for (int r = 0; r < 3; r++)
    {
        view[r] = m[r][0] * in.pos[0] + m[r][1] * in.pos[1] + m[r][2] * in.pos[2] + m[r][3];
    }
    ClipVertex cv;
    GXDirectProject(view, cv.pos());
    for (u32 c = 0; c < 2; c++)
    {
        if (c < s.numChans)
        {
            ChannelColor(in, c, cv.color(c));
        }
        else
        {
            f32* col = cv.color(c);
            // Channels and coordinates that are not enabled are zeroed because cv starts
            // uninitialised and clipping interpolates all of its floats.
            col[0] = col[1] = col[2] = col[3] = 0.0f;
        }
    }
    for (u32 i = 0; i < GX_MAX_TEXCOORD; i++)
    {
        if (i < s.numTexGens)
        {
            TexGen(in, i, cv.tex(i));
        }
        else
        {
            cv.tex(i)[0] = cv.tex(i)[1] = 0.0f;
        }
    }
    Assemble(cv);
}

void BeginVertex(f32 x, f32 y, f32 z)
{
    DirectState& d = sDirect;
    if (!d.inBegin)
    {
        return;
    }
    // The previous vertex must be committed before cur is overwritten below.
    CommitVertex();
    InVertex& v = d.cur;
    v.pos[0] = x;
    v.pos[1] = y;
    v.pos[2] = z;
    // Colours not sent are white, texture coordinates not sent are 0.
    for (u32 c = 0; c < 2; c++)
    {
        v.color[c][0] = v.color[c][1] = v.color[c][2] = v.color[c][3] = 255.0f;
    }
    v.colorCount = 0;
    v.texCount = 0;
    v.nbtCount = 0;
    std::memset(v.nbt, 0, sizeof(v.nbt));
    d.pending = true;
}

void SetColor(u8 r, u8 g, u8 b, u8 a)
{
    DirectState& d = sDirect;
    // Ignored without a current vertex, or once both colours have been sent.
    if (!d.pending || d.cur.colorCount >= 2)
    {
        return;
    }
    f32* c = d.cur.color[d.cur.colorCount++];
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// Normal, binormal and tangent, in that order; texture coordinate
// generation reads them as sent (model space).
void SetNormal(f32 x, f32 y, f32 z)
{
    DirectState& d = sDirect;
    if (!d.pending || d.cur.nbtCount >= 3)
    {
        return;
    }
    f32* n = d.cur.nbt[d.cur.nbtCount++];
    n[0] = x;
    n[1] = y;
    n[2] = z;
}

void SetTex(f32 s, f32 t)
{
    DirectState& d = sDirect;
    if (!d.pending || d.cur.texCount >= GX_MAX_TEXCOORD)
    {
        return;
    }
    f32* c = d.cur.tex[d.cur.texCount++];
    c[0] = s;
    c[1] = t;
}

// Scale for fixed-point input in the batch's vertex format: with frac = 8 the factor is 1/256, so
// a raw 384 becomes 1.5. The mask keeps the shift below 32.
inline f32 Frac(u32 attr)
{
    const u8 frac = gGXState.vtxFmt[sDirect.fmt][attr].frac;
    return 1.0f / f32(1u << (frac & 31));
}
} // namespace

void GXDirectProject(const f32 view[3], f32 clip[4])
{
    const f32* p = gGXState.projection;
    if (p[0] == f32(GX_PERSPECTIVE))
    {
        clip[0] = p[1] * view[0] + p[2] * view[2];
        clip[1] = p[3] * view[1] + p[4] * view[2];
        clip[2] = p[5] * view[2] + p[6];
        // The viewer looks down negative z, so a point at view z = -10 gets w = 10, and points
        // behind the viewer get a negative w that clipping removes.
        clip[3] = -view[2];
    }
    else
    {
        clip[0] = p[1] * view[0] + p[2];
        clip[1] = p[3] * view[1] + p[4];
        clip[2] = p[5] * view[2] + p[6];
        clip[3] = 1.0f;
    }
}

// ---- transform, viewport, scissor, culling -------------------------------------

void GXSetProjection(const Mtx44 mtx, GXProjectionType type)
{
    f32* p = gGXState.projection;
    p[0] = f32(type);
    p[1] = mtx[0][0];
    p[3] = mtx[1][1];
    p[5] = mtx[2][2];
    p[6] = mtx[2][3];
    // The second and fourth values come from the third column for perspective, where they scale
    // with view z, and from the fourth for orthographic, where they are plain offsets.
    // GXDirectProject depends on this choice.
    if (type == GX_PERSPECTIVE)
    {
        p[2] = mtx[0][2];
        p[4] = mtx[1][2];
    }
    else
    {
        p[2] = mtx[0][3];
        p[4] = mtx[1][3];
    }
}

// Restores what GXGetProjectionv saved. The whole stored array is copied, type included, so p must
// point to that many floats.
void GXSetProjectionv(const f32* p)
{
    std::memcpy(gGXState.projection, p, sizeof(gGXState.projection));
}

void GXGetProjectionv(f32* p)
{
    std::memcpy(p, gGXState.projection, sizeof(gGXState.projection));
}

void GXLoadPosMtxImm(const Mtx mtx, u32 id)
{
    if (id < GX_MAX_PNMTX)
    {
        std::memcpy(gGXState.posMtx[id], mtx, sizeof(Mtx));
    }
}

void GXSetCurrentMtx(u32 id)
{
    if (id < GX_MAX_PNMTX)
    {
        gGXState.currentPosMtx = id;
    }
}

void GXLoadTexMtxImm(const Mtx mtx, u32 mtxId, GXTexMtxType type)
{
    const s32 slot = GXTexMtxSlot(mtxId);
    if (slot >= 0 && mtx != nullptr)
    {
        const u32 id = u32(slot);
        // All three rows are read even for GX_MTX2x4, so the source must be a full Mtx.
        std::memcpy(gGXState.texMtx[id], mtx, sizeof(Mtx));
        if (type == GX_MTX2x4)
        {
            // A 2 x 4 matrix has no third row.
            gGXState.texMtx[id][2][0] = gGXState.texMtx[id][2][1] = gGXState.texMtx[id][2][3] = 0.0f;
            gGXState.texMtx[id][2][2] = 1.0f;
        }
        gGXState.texMtxType[id] = u8(type);
    }
}

void GXSetViewport(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz)
{
    f32* v = gGXState.viewport;
    v[0] = left;
    v[1] = top;
    v[2] = wd;
    v[3] = ht;
    v[4] = nearz;
    v[5] = farz;
}

// Field rendering draws each field half a line apart; the even field moves
// up by half a line.
void GXSetViewportJitter(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz, u32 field)
{
    GXSetViewport(left, field == 0 ? top - 0.5f : top, wd, ht, nearz, farz);
}

void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht)
{
    s32* s = gGXState.scissor;
    // Clamping before the cast keeps huge unsigned values from turning negative. Each value is
    // limited on its own, so left plus width can still exceed 4096.
    s[0] = s32(left > 4096 ? 4096 : left);
    s[1] = s32(top > 4096 ? 4096 : top);
    s[2] = s32(wd > 4096 ? 4096 : wd);
    s[3] = s32(ht > 4096 ? 4096 : ht);
    gGXState.dirty = true;
}

void GXSetCullMode(GXCullMode mode)
{
    gGXState.cullMode = u8(mode);
    gGXState.dirty = true;
}

void GXGetCullMode(GXCullMode* mode)
{
    if (mode != nullptr)
    {
        *mode = GXCullMode(gGXState.cullMode);
    }
}

// ---- vertex format ---------------------------------------------------------------

void GXClearVtxDesc()
{
    std::memset(gGXState.vtxDesc, GX_NONE, sizeof(gGXState.vtxDesc));
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type)
{
    if (attr == GX_VA_NBT)
    {
        // NBT shares the slot of the plain normal, so setting either one replaces the other.
        attr = GX_VA_NRM;
    }
    if (attr < GX_VA_MAX_ATTR)
    {
        gGXState.vtxDesc[attr] = u8(type);
    }
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac)
{
    if (attr == GX_VA_NBT)
    {
        attr = GX_VA_NRM;
    }
    if (fmt < GX_MAX_VTXFMT && attr < GX_VA_MAX_ATTR)
    {
        gGXState.vtxFmt[fmt][attr] = GXVtxAttrFmtState{u8(cnt), u8(type), u8(frac & 31)};
    }
}

// ---- lighting channels, texture coordinate generation ---------------------------------

void GXSetNumChans(u8 n)
{
    // Limited to the two colours a vertex carries, which CommitVertex and ChannelColor index by
    // channel.
    gGXState.numChans = n > 2 ? 2 : n;
    gGXState.dirty = true;
}

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn)
{
    const GXChanState c{u8(enable ? 1 : 0), u8(ambSrc), u8(matSrc), lightMask, u8(diffFn), u8(attnFn)};
    switch (chan)
    {
    case GX_COLOR0:
    case GX_COLOR1:
    case GX_ALPHA0:
    case GX_ALPHA1:
        gGXState.chan[chan] = c;
        break;
    // The combined names write the same control to the colour and the alpha entry, which
    // ChannelColor reads separately.
    case GX_COLOR0A0:
        gGXState.chan[GX_COLOR0] = c;
        gGXState.chan[GX_ALPHA0] = c;
        break;
    case GX_COLOR1A1:
        gGXState.chan[GX_COLOR1] = c;
        gGXState.chan[GX_ALPHA1] = c;
        break;
    default:
        break;
    }
}

namespace
{
// Which of the two colour registers a channel name addresses, and which
// components: bit 0 colour, bit 1 alpha.
bool ChanRegister(GXChannelID chan, u32& reg, u32& parts)
{
    switch (chan)
    {
    case GX_COLOR0:
        reg = 0;
        parts = 1;
        return true;
    case GX_COLOR1:
        reg = 1;
        parts = 1;
        return true;
    case GX_ALPHA0:
        reg = 0;
        parts = 2;
        return true;
    case GX_ALPHA1:
        reg = 1;
        parts = 2;
        return true;
    case GX_COLOR0A0:
        reg = 0;
        parts = 3;
        return true;
    case GX_COLOR1A1:
        reg = 1;
        parts = 3;
        return true;
    default:
        return false;
    }
}

// Changes only the addressed components: GX_ALPHA0 replaces register 0's alpha and keeps its red,
// green and blue.
void SetChanColor(GXColor* regs, GXChannelID chan, GXColor color)
{
    u32 reg, parts;
    if (!ChanRegister(chan, reg, parts))
    {
        return;
    }
    if (parts & 1)
    {
        regs[reg].r = color.r;
        regs[reg].g = color.g;
        regs[reg].b = color.b;
    }
    if (parts & 2)
    {
        regs[reg].a = color.a;
    }
}
} // namespace

void GXSetChanAmbColor(GXChannelID chan, GXColor color)
{
    SetChanColor(gGXState.ambColor, chan, color);
}

void GXSetChanMatColor(GXChannelID chan, GXColor color)
{
    SetChanColor(gGXState.matColor, chan, color);
}

void GXSetNumTexGens(u8 n)
{
    gGXState.numTexGens = n > GX_MAX_TEXCOORD ? u8(GX_MAX_TEXCOORD) : n;
    gGXState.dirty = true;
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx)
{
    GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx)
{
    if (dst < GX_MAX_TEXCOORD)
    {
        gGXState.texGen[dst] = GXTexGenState{u8(func), u8(src), mtx, u8(normalize ? GX_TRUE : GX_FALSE), postMtx};
    }
}

// ---- direct drawing -----------------------------------------------------------------

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 nverts)
{
    DirectState& d = sDirect;
    if (d.inBegin)
    {
        OSReportError("GX: GXBegin inside GXBegin/GXEnd; the open primitive is ended first\n");
        // Ending the open batch first draws its last vertex and closes it with the rasteriser
        // before the state below is reset.
        GXEnd();
    }
    d.inBegin = true;
    d.primitive = u8(type);
    d.fmt = u8(fmt < GX_MAX_VTXFMT ? fmt : GX_VTXFMT0);
    d.announced = nverts;
    d.received = 0;
    d.pending = false;
    d.assembled = 0;
    GXRasterBeginBatch(type, nverts);
}

void GXEnd()
{
    DirectState& d = sDirect;
    if (!d.inBegin)
    {
        return;
    }
    // Must run before the count check and before the batch closes: no further position will arrive
    // to commit the last vertex, and committing is what counts it.
    CommitVertex();
    // A mismatch is only reported; the primitives completed so far have already been drawn.
    if (d.received != d.announced)
    {
        OSReportError("GX: GXBegin announced %u vertices, %u were sent\n", unsigned(d.announced), unsigned(d.received));
    }
    d.inBegin = false;
    GXRasterEndBatch();
}

void GXPosition3f32(f32 x, f32 y, f32 z)
{
    BeginVertex(x, y, z);
}

void GXPosition2f32(f32 x, f32 y)
{
    BeginVertex(x, y, 0.0f);
}

void GXPosition3s16(s16 x, s16 y, s16 z)
{
    const f32 k = Frac(GX_VA_POS);
    BeginVertex(f32(x) * k, f32(y) * k, f32(z) * k);
}

void GXPosition2s16(s16 x, s16 y)
{
    const f32 k = Frac(GX_VA_POS);
    BeginVertex(f32(x) * k, f32(y) * k, 0.0f);
}

void GXColor1u32(u32 rgba)
{
    // Red is in the top byte and alpha in the lowest: 0xFF8000FF gives 255, 128, 0, 255.
    SetColor(u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba));
}

void GXColor4u8(u8 r, u8 g, u8 b, u8 a)
{
    SetColor(r, g, b, a);
}

void GXColor3u8(u8 r, u8 g, u8 b)
{
    SetColor(r, g, b, 255);
}

void GXNormal3f32(f32 x, f32 y, f32 z)
{
    SetNormal(x, y, z);
}

void GXTexCoord2f32(f32 s, f32 t)
{
    SetTex(s, t);
}

void GXTexCoord2s16(s16 s, s16 t)
{
    // The scale is looked up before SetTex advances texCount, so each coordinate uses the format
    // of its own texture attribute. The mask keeps the attribute within the eight texture slots.
    const f32 k = sDirect.pending ? Frac(GX_VA_TEX0 + (sDirect.cur.texCount & 7)) : 1.0f;
    SetTex(f32(s) * k, f32(t) * k);
}

void GXTexCoord2u16(u16 s, u16 t)
{
    const f32 k = sDirect.pending ? Frac(GX_VA_TEX0 + (sDirect.cur.texCount & 7)) : 1.0f;
    SetTex(f32(s) * k, f32(t) * k);
}
