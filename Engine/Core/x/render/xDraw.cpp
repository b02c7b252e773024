/*
 * Draws lines, wire shapes and textured cards. The 2-D calls go straight to immediate mode and put
 * back the render states they change, while the 3-D calls turn a shape into points and index pairs
 * for QueueLines, or into quads for iDrawShadedQuad, and queue nothing without X_DEBUG. Lines and
 * shapes take the colour last given to xDrawSetColor, so it must be set before the call; xDrawAxis
 * brings its own colours, and cards and Im2D quads use white vertices. xDrawBegin also advances
 * the spin that xDrawSphere2 shows.
 */
#include "xDraw.h"

#include "RwCamera.h"
#include "RwIm2D.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "iDebug.h"
#include "iDraw.h"
#include "xMath.h"
#include "xMath3.h"
#include "xDebug.h"
#include "xRenderState.h"
#include "xVec2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The current colour, shared by the 2-D and 3-D primitives; it stays in force until it is set
// again, across xDrawBegin and xDrawEnd too.
xColor_tag sgDrawColor = {255, 255, 255, 255};

// Builds a screen vertex at the near depth in the current colour; the zero initialisation covers
// the fields that an untextured line leaves unset.
RwIm2DVertex Vertex(f32 x, f32 y)
{
    RwIm2DVertex v{};
    v.x = x;
    v.y = y;
    v.z = RwIm2DGetNearScreenZ();
    v.r = sgDrawColor.r;
    v.g = sgDrawColor.g;
    v.b = sgDrawColor.b;
    v.a = sgDrawColor.a;
    return v;
}

// Untextured, alpha-blended, over everything; the caller's states return.
struct LineStates
{
    // Kept as a pointer because the raster state is read and written as one; the other five are
    // 32-bit values, widened to pointer size when they are put back.
    RwRaster* raster = nullptr;
    RwUInt32 ztest = 0, zwrite = 0, src = 0, dst = 0, alpha = 0;
    LineStates()
    {
        RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &raster);
        RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &ztest);
        RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zwrite);
        RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
        RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
        RwRenderStateGet(rwRENDERSTATEVERTEXALPHAENABLE, &alpha);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, (void*)0);
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)0);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)5);  // source alpha
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)6); // inverse source alpha
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
    }
    ~LineStates()
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, (void*)(uintptr_t)ztest);
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)(uintptr_t)zwrite);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)src);
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)dst);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)(uintptr_t)alpha);
    }
};
} // namespace

namespace
{
constexpr f32 kTwoPi = 6.2831853f;
f32 sph2_yaw = 0.0f;

RwV3d V(const xVec3& p)
{
    return {p.x, p.y, p.z};
}

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

xVec3 Scale(const xVec3& a, f32 s)
{
    return {a.x * s, a.y * s, a.z * s};
}

f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back as zero instead of being divided by its length.
xVec3 Normalised(const xVec3& a)
{
    const f32 len = std::sqrt(Dot(a, a));
    return len > 0.0f ? Scale(a, 1.0f / len) : xVec3{0.0f, 0.0f, 0.0f};
}

// p in the matrix's frame, moved by its position.
xVec3 ToWorld(const xMat4x3& m, const xVec3& p)
{
    return Add(m.pos, Add(Scale(m.right, p.x), Add(Scale(m.up, p.y), Scale(m.at, p.z))));
}

// The 3-D primitives are development displays: the release configuration
// queues nothing.
#ifdef X_DEBUG
constexpr bool kQueue3D = true;
#else
constexpr bool kQueue3D = false;
#endif

// The common exit of the wire primitives. `ni` counts indices, two for each segment, so a triangle
// passes nv 3 and ni 6. With kQueue3D false the callers still compute their geometry and it is
// dropped here.
void QueueLines(const RwV3d* verts, const u32* indices, u32 nv, u32 ni)
{
    if (kQueue3D)
    {
        iQueueLineList(sgDrawColor, verts, indices, nullptr, nv, ni);
    }
}

// An orthonormal frame whose at axis is `dir`, at `pos`.
xMat4x3 FrameAlong(const xVec3& pos, const xVec3& dir)
{
    xMat4x3 m{};
    m.at = Normalised(dir);
    // The reference must not be nearly parallel to the at axis, or the cross product shrinks
    // towards zero and gives no usable right axis. World y serves until the direction is within
    // about 8 degrees of vertical, then world x takes over.
    const xVec3 ref = std::fabs(m.at.y) < 0.99f ? xVec3{0.0f, 1.0f, 0.0f} : xVec3{1.0f, 0.0f, 0.0f};
    // With dir (0, 0, 5), at is (0, 0, 1), right is y cross z = (1, 0, 0) and up is z cross x =
    // (0, 1, 0). Up needs no normalising, being the product of two perpendicular unit vectors.
    m.right = Normalised(Cross(ref, m.at));
    m.up = Cross(m.at, m.right);
    m.pos = pos;
    return m;
}

// The fixed wire sphere: cube corners, axis points, edge points and face
// points on the unit sphere, and the segments between them.
struct WireSphere
{
    // Sized exactly for what the constructor makes: 8 corners, 6 axis points, 12 edge points and
    // 24 face points are 50; 6 faces of 20 segments and 12 edge points with 2 each are 144. Point
    // and Seg do not check these limits, so a change to the pattern must change the sizes too.
    xVec3 sphere_pts[50];
    u32 sphere_segs[144][2];
    u32 numPts = 0;
    u32 numSegs = 0;

    // Returns the index of a stored point within 0.001 of p (1e-6 is that distance squared), or
    // appends p. The tolerance lets neighbouring faces, which reach the same point through
    // different arithmetic, share one entry.
    u32 Point(const xVec3& p)
    {
        for (u32 i = 0; i < numPts; i++)
        {
            const xVec3 d = Sub(sphere_pts[i], p);
            if (Dot(d, d) < 1e-6f)
            {
                return i;
            }
        }
        sphere_pts[numPts] = p;
        return numPts++;
    }
    void Seg(const xVec3& a, const xVec3& b)
    {
        sphere_segs[numSegs][0] = Point(a);
        sphere_segs[numSegs][1] = Point(b);
        numSegs++;
    }

    WireSphere()
    {
        // The coordinate of a cube corner on the unit sphere: three components of 1/sqrt(3) give
        // length 1.
        const f32 k = 1.0f / std::sqrt(3.0f);
        // Addresses x, y and z as an array, so axis 0 is x, 1 is y and 2 is z; the other
        // components stay zero.
        auto axisPoint = [](u32 axis, f32 sign) {
            xVec3 v = {0.0f, 0.0f, 0.0f};
            (&v.x)[axis] = sign;
            return v;
        };
        for (u32 c = 0; c < 8; c++)
        {
            Point({(c & 1) ? k : -k, (c & 2) ? k : -k, (c & 4) ? k : -k});
        }
        for (u32 axis = 0; axis < 3; axis++)
        {
            for (f32 sign : {-1.0f, 1.0f})
            {
                Point(axisPoint(axis, sign));
            }
        }
        // For each pair of axes, the point halfway between two axis points, pushed out to the
        // sphere: (1, 1, 0) becomes about (0.707, 0.707, 0). Three pairs with four sign
        // combinations make 12.
        for (u32 i = 0; i < 3; i++)
        {
            for (u32 j = i + 1; j < 3; j++)
            {
                for (f32 si : {-1.0f, 1.0f})
                {
                    for (f32 sj : {-1.0f, 1.0f})
                    {
                        Point(Normalised(Add(axisPoint(i, si), axisPoint(j, sj))));
                    }
                }
            }
        }
        for (u32 axis = 0; axis < 3; axis++)
        {
            // The two axes that span this face, taken cyclically: for axis 1 (y), j is 2 (z) and l
            // is 0 (x).
            const u32 j = (axis + 1) % 3;
            const u32 l = (axis + 2) % 3;
            for (f32 sign : {-1.0f, 1.0f})
            {
                const xVec3 a = axisPoint(axis, sign);
                // The face's corners in order around it.
                const f32 around[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                xVec3 corner[4];
                xVec3 face[4];
                for (u32 c = 0; c < 4; c++)
                {
                    xVec3 kc = axisPoint(axis, sign * k);
                    (&kc.x)[j] = around[c][0] * k;
                    (&kc.x)[l] = around[c][1] * k;
                    corner[c] = kc;
                    // Lies between the face's centre and one corner. These 24 points are not added
                    // beforehand; the Seg calls below store them on first use.
                    face[c] = Normalised(Add(a, kc));
                }
                for (u32 c = 0; c < 4; c++)
                {
                    // Five segments for each corner of the face: to the centre, to the corner, to
                    // the next face point around, and to the two edge points beside that corner.
                    // Over six faces this makes 120.
                    Seg(a, face[c]);
                    Seg(face[c], corner[c]);
                    Seg(face[c], face[(c + 1) % 4]);
                    Seg(face[c], Normalised(Add(a, axisPoint(j, around[c][0]))));
                    Seg(face[c], Normalised(Add(a, axisPoint(l, around[c][1]))));
                }
            }
        }
        for (u32 i = 0; i < 3; i++)
        {
            for (u32 j = i + 1; j < 3; j++)
            {
                // The axis not in the pair, since the three indices add up to 3: i = 0 and j = 2
                // leave 1.
                const u32 l = 3 - i - j;
                for (f32 si : {-1.0f, 1.0f})
                {
                    for (f32 sj : {-1.0f, 1.0f})
                    {
                        const xVec3 e = Normalised(Add(axisPoint(i, si), axisPoint(j, sj)));
                        for (f32 sl : {-1.0f, 1.0f})
                        {
                            xVec3 kc = {0.0f, 0.0f, 0.0f};
                            (&kc.x)[i] = si * k;
                            (&kc.x)[j] = sj * k;
                            (&kc.x)[l] = sl * k;
                            // Joins the edge point to the cube corners at both ends of its edge,
                            // giving the last 24 segments.
                            Seg(e, kc);
                        }
                    }
                }
            }
        }
    }
};

const WireSphere& Sphere()
{
    // Built on the first call and kept for the rest of the run, so later spheres only scale and
    // move the stored points.
    static const WireSphere s;
    return s;
}

// Draws the 12 edges as index pairs whose corner numbers differ in one bit: the first four pairs
// run along x, the next four along y and the last four along z. It relies on the corner numbering
// of BoxCorners.
void QueueBoxCorners(const xVec3 c[8])
{
    // Corner i has bit 0: x upper, bit 1: y upper, bit 2: z upper.
    static const u32 kEdges[24] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 1, 3, 4, 6, 5, 7, 0, 4, 1, 5, 2, 6, 3, 7};
    RwV3d v[8];
    for (u32 i = 0; i < 8; i++)
    {
        v[i] = V(c[i]);
    }
    QueueLines(v, kEdges, 8, 24);
}

void BoxCorners(const xBox& b, xVec3 out[8])
{
    for (u32 i = 0; i < 8; i++)
    {
        // Corner 5 (binary 101), for example, takes the upper x, the lower y and the upper z.
        out[i] = {(i & 1) ? b.upper.x : b.lower.x, (i & 2) ? b.upper.y : b.lower.y, (i & 4) ? b.upper.z : b.lower.z};
    }
}

const xVec3 g_normalXZ = {0.0f, 1.0f, 0.0f};
const xVec3 g_normalXY = {0.0f, 0.0f, 1.0f};
} // namespace

void xDrawBegin()
{
    // Turns the xDrawSphere2 circles by 3 degrees for each call, so a full turn takes 120 calls.
    sph2_yaw = xAngleClamp(sph2_yaw + 0.05235988f);
    iDrawBegin();
}

void xDrawEnd()
{
    iDrawEnd();
}

void xDrawSetColor(xColor_tag color)
{
    sgDrawColor = color;
}

void xDrawSetColor(u8 r, u8 g, u8 b, u8 a)
{
    sgDrawColor = {r, g, b, a};
}

xColor_tag xDrawGetColor()
{
    return sgDrawColor;
}

void xDrawLine2D(f32 x1, f32 y1, f32 x2, f32 y2)
{
    if (!RwCameraGetCurrentCamera())
    {
        return;
    }
    LineStates states;
    RwIm2DVertex v[2] = {Vertex(x1, y1), Vertex(x2, y2)};
    RwIm2DRenderLine(v, 2, 0, 1);
    iDebugNoteScreenDrawing();
}

// Draws count - 1 separate lines, so four points give three, and does not join the last point to
// the first. One LineStates covers the whole run, which saves switching states for each piece.
void xDrawPolyLine2D(const xVec2* points, u32 count)
{
    if (!points || count < 2 || !RwCameraGetCurrentCamera())
    {
        return;
    }
    LineStates states;
    for (u32 i = 0; i + 1 < count; i++)
    {
        RwIm2DVertex v[2] = {Vertex(points[i].x, points[i].y), Vertex(points[i + 1].x, points[i + 1].y)};
        RwIm2DRenderLine(v, 2, 0, 1);
    }
    iDebugNoteScreenDrawing();
}

void xDrawCircle2D(f32 x, f32 y, f32 radius, u32 segments)
{
    if (!RwCameraGetCurrentCamera())
    {
        return;
    }
    const u32 n = std::max(segments, 3u);
    // One vertex more than there are sides: the last, at a full turn, falls on the first and
    // closes the polyline.
    std::vector<RwIm2DVertex> v(n + 1);
    for (u32 k = 0; k <= n; k++)
    {
        const f32 t = static_cast<f32>(k) * kTwoPi / static_cast<f32>(n);
        v[k] = Vertex(x + radius * std::cos(t), y + radius * std::sin(t));
    }
    RwRaster* raster = nullptr;
    RwUInt32 src = 0;
    RwUInt32 dst = 0;
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &raster);
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    // One and zero make the source replace what is on the screen, so the circle is not blended by
    // its alpha as the lines are. Only the raster and the blends are changed here; the depth
    // states stay the caller's.
    xRenderStateBlendModesSet(rwBLENDONE, rwBLENDZERO);
    RwIm2DRenderPrimitive(rwPRIMTYPEPOLYLINE, v.data(), static_cast<RwInt32>(n + 1));
    xRenderStateBlendModesSet(static_cast<s32>(src), static_cast<s32>(dst));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    iDebugNoteScreenDrawing();
}

namespace
{
// The kit's states a card changes, saved on entry and put back on exit.
struct CardStates
{
    // Each state that xDrawCard changes has to be listed here, or its new value would leak into
    // later drawing.
    static constexpr RwRenderState kStates[] = {
        rwRENDERSTATETEXTURERASTER, rwRENDERSTATETEXTUREFILTER, rwRENDERSTATETEXTUREADDRESS,
        rwRENDERSTATEFOGENABLE,     rwRENDERSTATECULLMODE,      rwRENDERSTATEVERTEXALPHAENABLE,
        rwRENDERSTATESHADEMODE,     rwRENDERSTATEZTESTENABLE,   rwRENDERSTATEZWRITEENABLE,
        rwRENDERSTATESRCBLEND,      rwRENDERSTATEDESTBLEND,
    };
    std::uintptr_t saved[sizeof(kStates) / sizeof(kStates[0])] = {};
    CardStates()
    {
        for (size_t i = 0; i < sizeof(kStates) / sizeof(kStates[0]); i++)
        {
            // The raster is read into a pointer and the other states into a 32-bit value, each
            // through a variable of its own size, before both are widened into `saved`.
            if (kStates[i] == rwRENDERSTATETEXTURERASTER)
            {
                RwRaster* r = nullptr;
                RwRenderStateGet(kStates[i], &r);
                saved[i] = reinterpret_cast<std::uintptr_t>(r);
            }
            else
            {
                RwUInt32 v = 0;
                RwRenderStateGet(kStates[i], &v);
                saved[i] = v;
            }
        }
    }
    ~CardStates()
    {
        for (size_t i = 0; i < sizeof(kStates) / sizeof(kStates[0]); i++)
        {
            RwRenderStateSet(kStates[i], reinterpret_cast<void*>(saved[i]));
        }
    }
};

void* Val(std::uintptr_t v)
{
    return reinterpret_cast<void*>(v);
}

// Draws a white quad as a four-vertex strip ordered (x1,y1), (x1,y2), (x2,y1), (x2,y2). uvOffset
// shifts u and v alike, so 0.5 maps the texture from 0.5 to 1.5. It sets no render state, so the
// caller's texture and blends apply, and it returns 1 in every case.
s32 RenderQuad(f32 x1, f32 y1, f32 x2, f32 y2, f32 z, u8 alpha, f32 uvOffset)
{
    RwIm2DVertex v[4] = {};
    const f32 xs[4] = {x1, x1, x2, x2};
    const f32 ys[4] = {y1, y2, y1, y2};
    const f32 us[4] = {uvOffset, uvOffset, 1.0f + uvOffset, 1.0f + uvOffset};
    const f32 vs[4] = {uvOffset, 1.0f + uvOffset, uvOffset, 1.0f + uvOffset};
    for (u32 i = 0; i < 4; i++)
    {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = z;
        v[i].r = v[i].g = v[i].b = 255;
        v[i].a = alpha;
        v[i].u = us[i];
        v[i].v = vs[i];
    }
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    return 1;
}
} // namespace

s32 Im2DRenderQuad(f32 x1, f32 y1, f32 x2, f32 y2, f32 z, f32, f32 uvOffset)
{
    return RenderQuad(x1, y1, x2, y2, z, 255, uvOffset);
}

s32 Im2DRenderQuadAlpha(f32 x1, f32 y1, f32 x2, f32 y2, f32 alpha, f32 z, f32, f32 uvOffset)
{
    // Clamped before the cast because a float outside the range of u8 has no defined conversion;
    // 0.5 gives 127 and 2.0 gives 255.
    const f32 a = std::clamp(255.0f * alpha, 0.0f, 255.0f);
    return RenderQuad(x1, y1, x2, y2, z, static_cast<u8>(a), uvOffset);
}

// Copies the part `src` of the raster, in texels, to the screen rectangle `dst`. A missing or
// empty raster is turned away before any state changes.
void xDrawCard(RwRaster* raster, const xFRect& dst, const xFRect& src, bool zWrite)
{
    if (!raster)
    {
        return;
    }
    const f32 tw = static_cast<f32>(RwRasterGetWidth(raster));
    const f32 th = static_cast<f32>(RwRasterGetHeight(raster));
    if (!(tw > 0.0f) || !(th > 0.0f))
    {
        return;
    }
    CardStates states;
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, Val(2));
    RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, Val(1));
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, Val(0));
    RwRenderStateSet(rwRENDERSTATECULLMODE, Val(rwCULLMODECULLNONE));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, Val(0));
    RwRenderStateSet(rwRENDERSTATESHADEMODE, Val(rwSHADEMODEFLAT));
    // The blends replace the destination, so the raster's alpha has no effect on the picture.
    xRenderStateBlendAndZModesSet(rwBLENDONE, rwBLENDZERO, zWrite ? 1 : 0, 0);
    const f32 z = RwIm2DGetNearScreenZ();
    const f32 xs[4] = {dst.x, dst.x, dst.x + dst.w, dst.x + dst.w};
    const f32 ys[4] = {dst.y, dst.y + dst.h, dst.y, dst.y + dst.h};
    // Texels divided by the raster's size give texture coordinates: x 16 and w 32 on a raster 64
    // wide run from 0.25 to 0.75.
    const f32 us[4] = {src.x / tw, src.x / tw, (src.x + src.w) / tw, (src.x + src.w) / tw};
    const f32 vs[4] = {src.y / th, (src.y + src.h) / th, src.y / th, (src.y + src.h) / th};
    RwIm2DVertex v[4] = {};
    for (u32 i = 0; i < 4; i++)
    {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = z;
        v[i].r = v[i].g = v[i].b = v[i].a = 255;
        v[i].u = us[i];
        v[i].v = vs[i];
    }
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
}

void xDrawCard(RwRaster* raster, f32 x, f32 y, f32 w, f32 h, bool zWrite)
{
    // Tested here as well because the raster's size is read before the other overload gets to its
    // own test.
    if (!raster)
    {
        return;
    }
    const xFRect dst = {x, y, w, h};
    const xFRect src = {0.0f, 0.0f, static_cast<f32>(RwRasterGetWidth(raster)),
                        static_cast<f32>(RwRasterGetHeight(raster))};
    xDrawCard(raster, dst, src, zWrite);
}

void xDrawLine(const xVec3* a, const xVec3* b)
{
    if (!a || !b)
    {
        return;
    }
    const RwV3d v[2] = {V(*a), V(*b)};
    static const u32 kIdx[2] = {0, 1};
    QueueLines(v, kIdx, 2, 2);
}

void xDrawLine(f32 x1, f32 y1, f32 z1, f32 x2, f32 y2, f32 z2)
{
    const xVec3 a = {x1, y1, z1};
    const xVec3 b = {x2, y2, z2};
    xDrawLine(&a, &b);
}

// With asDirection, `end` is a direction and the tip lies at start + end * scale; otherwise `end`
// is the tip itself and scale is unused. The normal picks the plane of the head, which opens at
// right angles to it.
void xDrawArrow(const xVec3* start, const xVec3* end, const xVec3* normal, bool asDirection, f32 scale)
{
    const xVec3 tip = asDirection ? Add(*start, Scale(*end, scale)) : *end;
    const xVec3 shaft = Sub(tip, *start);
    const xVec3 base = Add(*start, Scale(shaft, 0.9f));
    // The barbs end 90% of the way along, offset sideways by a tenth of the length when the normal
    // is a unit vector square to the shaft. A shaft (10, 0, 0) from the origin with normal y gives
    // ends at (9, 0, 1) and (9, 0, -1).
    const xVec3 side = Scale(Cross(shaft, *normal), 0.1f);
    const RwV3d v[4] = {V(*start), V(tip), V(Add(base, side)), V(Sub(base, side))};
    static const u32 kIdx[6] = {0, 1, 1, 2, 1, 3};
    QueueLines(v, kIdx, 4, 6);
}

void xDrawArrow(const xVec3* pos, const xVec3* dir, f32 scale)
{
    xDrawArrow(pos, dir, &g_normalXZ, true, scale);
}

void xDrawArrowXY(const xVec3* start, const xVec3* end, bool asDirection, f32 scale)
{
    xDrawArrow(start, end, &g_normalXY, asDirection, scale);
}

void xDrawTri(const xVec3* a, const xVec3* b, const xVec3* c)
{
    const RwV3d v[3] = {V(*a), V(*b), V(*c)};
    static const u32 kIdx[6] = {0, 1, 1, 2, 2, 0};
    QueueLines(v, kIdx, 3, 6);
}

void xDrawBox(const xBox* box)
{
    xVec3 c[8];
    BoxCorners(*box, c);
    QueueBoxCorners(c);
}

// Swapping the two points on any axis still gives the same twelve edges.
void xDrawBox(f32 x1, f32 y1, f32 z1, f32 x2, f32 y2, f32 z2)
{
    const xBox b = {{x2, y2, z2}, {x1, y1, z1}};
    xDrawBox(&b);
}

void xDrawBox(const xBox* box, const xMat4x3* mat)
{
    xVec3 c[8];
    BoxCorners(*box, c);
    // Moving the corners one by one, instead of the box's limits, lets the box turn with the
    // matrix.
    for (xVec3& p : c)
    {
        p = ToWorld(*mat, p);
    }
    QueueBoxCorners(c);
}

void xDrawOBB(const xBox* local, const xMat4x3* mat)
{
    xDrawBox(local, mat);
}

void xDrawOBBShaded(const xBox* local, const xMat4x3* mat)
{
    // This shape goes to iDrawShadedQuad and not through QueueLines, so it has to test the switch
    // itself.
    if (!kQueue3D)
    {
        return;
    }
    xVec3 c[8];
    BoxCorners(*local, c);
    RwV3d w[8];
    for (u32 i = 0; i < 8; i++)
    {
        w[i] = V(ToWorld(*mat, c[i]));
    }
    // Each face counter-clockwise seen from outside.
    static const u32 kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // All six faces are submitted with cull 2 before any is submitted with cull 1, twelve quads in
    // all.
    for (s32 cull : {2, 1})
    {
        for (const auto& f : kFaces)
        {
            iDrawShadedQuad(sgDrawColor, nullptr, &w[f[0]], &w[f[1]], &w[f[2]], &w[f[3]], cull);
        }
    }
}

// Scales the stored unit sphere by r and moves it to the centre. The detail is fixed, so the last
// argument is ignored.
void xDrawSphere(const xVec3* centre, f32 r, u32)
{
    const WireSphere& s = Sphere();
    RwV3d v[50];
    for (u32 i = 0; i < s.numPts; i++)
    {
        v[i] = V(Add(*centre, Scale(s.sphere_pts[i], r)));
    }
    // The segment pairs lie one after another in memory and are passed as one flat list of
    // indices.
    QueueLines(v, &s.sphere_segs[0][0], s.numPts, s.numSegs * 2);
}

void xDrawSphere(const xSphere* s, u32 flags)
{
    xDrawSphere(&s->center, s->r, flags);
}

void xDrawSphere(f32 x, f32 y, f32 z, f32 r, u32 flags)
{
    const xVec3 c = {x, y, z};
    xDrawSphere(&c, r, flags);
}

void xDrawSphere2(const xVec3* centre, f32 r, u32 segments)
{
    // The upper limit fits the arrays: three circles of 50 points need 150 vertices and 300
    // indices.
    const u32 n = std::clamp(segments, 3u, 50u);
    RwV3d v[150];
    u32 idx[300];
    const f32 cy = std::cos(sph2_yaw);
    const f32 sy = std::sin(sph2_yaw);
    for (u32 circle = 0; circle < 3; circle++)
    {
        for (u32 i = 0; i < n; i++)
        {
            const f32 t = static_cast<f32>(i) * kTwoPi / static_cast<f32>(n);
            xVec3 p;
            switch (circle)
            {
            case 0:
                p = {std::cos(t), 0.0f, std::sin(t)};
                break;
            case 1:
                p = {std::cos(t), std::sin(t), 0.0f};
                break;
            default:
                p = {0.0f, std::sin(t), std::cos(t)};
                break;
            }
            // Turns the point about the y axis by the shared yaw. The two upright circles sweep
            // round, while the horizontal one only slides along itself.
            const xVec3 spun = {p.x * cy + p.z * sy, p.y, p.z * cy - p.x * sy};
            v[circle * n + i] = V(Add(*centre, Scale(spun, r)));
            idx[2 * (circle * n + i)] = circle * n + i;
            // The modulo joins a circle's last point to its own first one, not to the next circle.
            idx[2 * (circle * n + i) + 1] = circle * n + (i + 1) % n;
        }
    }
    QueueLines(v, idx, 3 * n, 6 * n);
}

void xDrawSphere2(const xSphere* s, u32 segments)
{
    xDrawSphere2(&s->center, s->r, segments);
}

void xDrawSphere2(f32 x, f32 y, f32 z, f32 r, u32 segments)
{
    const xVec3 c = {x, y, z};
    xDrawSphere2(&c, r, segments);
}

// Spans a rectangle from origin, one side along `axis`, which must have unit length for the
// projections to hold, and the other along the part of the diagonal square to it.
void xDrawGrid(const xVec3* origin, const xVec3* corner, const xVec3* axis, f32 spacing)
{
    if (!(spacing > 0.0f))
    {
        return;
    }
    const xVec3 d = Sub(*corner, *origin);
    xVec3 w = Sub(d, Scale(*axis, Dot(d, *axis)));
    w = Dot(w, w) > 0.0f ? Normalised(w) : xVec3{1.0f, 0.0f, 0.0f};
    const f32 E = Dot(d, w);
    // The number of lines across, rounded to nearest. Corner (10, 0, 5) from the origin with axis
    // z and spacing 1 gives E = 10, k = 10 and m = 5.
    const s32 k = static_cast<s32>(E / spacing + 0.5f);
    const s32 m = static_cast<s32>(Dot(d, *axis) / spacing + 0.5f);
    // Both loops divide by their count less one, so fewer than two lines cannot be spaced. A
    // corner that lies behind origin along the axis ends here too, as m is then not positive.
    if (k < 2 || m < 2)
    {
        return;
    }
    // The length along the axis, in whole steps of E / k: in the example 5 * 10 / 10 = 5, and a
    // corner at z 5.3 would still give 5.
    const f32 H = static_cast<f32>(m) * E / static_cast<f32>(k);
    for (s32 i = 0; i < k; i++)
    {
        // k lines have k - 1 gaps, so the first and last fall on the rectangle's sides; ten lines
        // over 10 units stand 10/9 apart.
        const xVec3 a = Add(*origin, Scale(w, static_cast<f32>(i) * E / static_cast<f32>(k - 1)));
        const xVec3 b = Add(a, Scale(*axis, H));
        xDrawLine(&a, &b);
    }
    for (s32 i = 0; i < m; i++)
    {
        const xVec3 a = Add(*origin, Scale(*axis, static_cast<f32>(i) * H / static_cast<f32>(m - 1)));
        const xVec3 b = Add(a, Scale(w, E));
        xDrawLine(&a, &b);
    }
}

void xDrawCapsule(const xVec3* start, const xVec3* end, f32 radius, u32 segments)
{
    xASSERT(start);
    xASSERT(end);
    if (!start || !end)
    {
        return;
    }
    // Twelve sides fill the arrays exactly: 2 * 12 + 2 = 26 points and 12 * 5 * 2 = 120 indices.
    const u32 n = std::clamp(segments, 4u, 12u);
    const xVec3 axisVec = Sub(*end, *start);
    const f32 L = 0.5f * std::sqrt(Dot(axisVec, axisVec));
    // The frame sits at the midpoint with its z axis along the capsule, so the ends of the
    // straight part are at -L and L. For a length of 4 and radius 1 the rings lie at -2 and 2 and
    // the poles at -3 and 3.
    const xMat4x3 m = FrameAlong(Add(*start, Scale(axisVec, 0.5f)), axisVec);
    RwV3d v[26];
    u32 idx[120];
    u32 ni = 0;
    for (u32 i = 0; i < n; i++)
    {
        const f32 t = static_cast<f32>(i) * kTwoPi / static_cast<f32>(n);
        const f32 x = radius * std::cos(t);
        const f32 y = radius * std::sin(t);
        v[i] = V(ToWorld(m, {x, y, -L}));
        v[n + i] = V(ToWorld(m, {x, y, L}));
    }
    v[2 * n] = V(ToWorld(m, {0.0f, 0.0f, -(L + radius)}));
    v[2 * n + 1] = V(ToWorld(m, {0.0f, 0.0f, L + radius}));
    for (u32 i = 0; i < n; i++)
    {
        const u32 j = (i + 1) % n;
        // Points 0 to n - 1 are the start ring, n to 2n - 1 the end ring, and 2n and 2n + 1 the
        // poles. Each side adds a piece of both rings, one straight edge and a line to each pole,
        // so the caps are drawn as points, not domes.
        const u32 pairs[5][2] = {{i, j}, {n + i, n + j}, {i, n + i}, {i, 2 * n}, {n + i, 2 * n + 1}};
        for (const auto& p : pairs)
        {
            idx[ni++] = p[0];
            idx[ni++] = p[1];
        }
    }
    QueueLines(v, idx, 2 * n + 2, ni);
}

void xDrawCircle(const xMat4x3* mat, f32 radius, u32 segments)
{
    // The mask keeps n at 255 or below, the size of the arrays; a count of 256 wraps to 0 and is
    // raised to 4.
    const u32 n = std::max(segments & 0xFFu, 4u);
    RwV3d v[255];
    u32 idx[510];
    for (u32 i = 0; i < n; i++)
    {
        // Dividing by n - 1 puts the last point on the first, so n points show n - 1 sides: five
        // give a square. The circle lies in the plane of the matrix's right and at axes.
        const f32 t = static_cast<f32>(i) * kTwoPi / static_cast<f32>(n - 1);
        v[i] = V(ToWorld(*mat, {radius * std::sin(t), 0.0f, radius * std::cos(t)}));
        idx[2 * i] = i == 0 ? n - 1 : i - 1;
        idx[2 * i + 1] = i;
    }
    QueueLines(v, idx, n, 2 * n);
}

void xDrawCircle(const xVec3* centre, f32 radius, u32 segments)
{
    // A copy of the identity, so that the position can be set without altering the shared matrix;
    // the circle comes out horizontal.
    xMat4x3 m = g_I3;
    m.pos = *centre;
    xDrawCircle(&m, radius, segments);
}

void xDrawArc(const xMat4x3* mat, f32 radius, f32 angle, u32 segments)
{
    angle = std::clamp(angle, 0.0f, kTwoPi);
    // `segments` is the count for a full circle, and the arc takes its share rounded up: 10
    // segments over a quarter turn are 2.5, so three chords of 30 degrees. The minimum of one
    // keeps the step's division valid for angle 0.
    const u32 n = std::max(1u, static_cast<u32>(std::ceil(static_cast<f32>(segments) * angle / kTwoPi)));
    const f32 step = angle / static_cast<f32>(n);
    xVec3 prev = ToWorld(*mat, {radius, 0.0f, 0.0f});
    for (u32 i = 1; i <= n; i++)
    {
        const f32 t = step * static_cast<f32>(i);
        // Starts on the right axis and turns towards up, a different plane from that of
        // xDrawCircle.
        const xVec3 p = ToWorld(*mat, {radius * std::cos(t), radius * std::sin(t), 0.0f});
        xDrawLine(&prev, &p);
        prev = p;
    }
}

void xDrawCone(const xVec3* base, f32 baseRadius, const xVec3* tip, f32 tipRadius, u32 sides, u32 rings)
{
    sides = std::max(sides, 3u);
    // Two rings are the least that work, because the ring height is divided by rings - 1; they are
    // the base and the tip.
    rings = std::max(rings, 2u);
    const xVec3 dir = Sub(*tip, *base);
    const f32 L = std::sqrt(Dot(dir, dir));
    const xMat4x3 m = FrameAlong(*base, dir);
    // A point on the surface at fraction t of the length, with the radius blended between the
    // ends: base radius 2 and tip radius 0 give 1 at t = 0.5.
    auto ring = [&](f32 t, f32 angle) {
        const f32 h = L * t;
        const f32 r = baseRadius + (tipRadius - baseRadius) * t;
        return ToWorld(m, {r * std::cos(angle), r * std::sin(angle), h});
    };
    for (u32 k = 1; k <= sides; k++)
    {
        const f32 a0 = static_cast<f32>(k - 1) * kTwoPi / static_cast<f32>(sides);
        const f32 a1 = static_cast<f32>(k) * kTwoPi / static_cast<f32>(sides);
        const xVec3 b = ring(0.0f, a1);
        const xVec3 t = ring(1.0f, a1);
        xDrawLine(&b, &t);
        // Each side draws its own piece of every ring, from a0 to a1, so the rings close once all
        // sides are done. Eight sides with two rings make 8 * (1 + 2) = 24 lines.
        for (u32 r = 0; r < rings; r++)
        {
            const f32 h = static_cast<f32>(r) / static_cast<f32>(rings - 1);
            const xVec3 p0 = ring(h, a0);
            const xVec3 p1 = ring(h, a1);
            xDrawLine(&p0, &p1);
        }
    }
}

void xDrawCylinder(const xVec3* a, const xVec3* b, f32 radius, u32 sides, u32 rings)
{
    xDrawCone(a, radius, b, radius, sides, rings);
}

void xDrawAxis(const xMat4x3* mat, f32 length)
{
    // The loop overwrites the shared colour for each axis (at blue, up green, right red), so the
    // caller's is put back at the end.
    const xColor_tag saved = sgDrawColor;
    const xColor_tag colours[3] = {g_BLUE, g_GREEN, g_RED};
    const xVec3 axes[3] = {mat->at, mat->up, mat->right};
    for (u32 i = 0; i < 3; i++)
    {
        sgDrawColor = colours[i];
        const xVec3 end = Add(mat->pos, Scale(axes[i], length));
        xDrawLine(&mat->pos, &end);
    }
    sgDrawColor = saved;
}

void xDrawMarker(const xVec3* pos, f32 size, u32 flags)
{
    struct Entry
    {
        xVec3 a, b;
        f32 k;
    };
    // The three axis lines come first, so that a count of 3 leaves out the four diagonals; flag
    // bit 0 adds them.
    static const Entry kList[7] = {
        {{-1, 0, 0}, {1, 0, 0}, 1.0f},         {{0, -1, 0}, {0, 1, 0}, 1.0f},
        {{0, 0, -1}, {0, 0, 1}, 1.0f},         {{-1, -1, -1}, {1, 1, 1}, 0.6933613f},
        {{-1, -1, 1}, {1, 1, -1}, 0.6933613f}, {{-1, 1, 1}, {1, -1, -1}, 0.6933613f},
        {{-1, 1, -1}, {1, -1, 1}, 0.6933613f},
    };
    const u32 count = (flags & 1) ? 7 : 3;
    for (u32 i = 0; i < count; i++)
    {
        // Half the size, as the end points lie on both sides of pos. With size 2 an axis line
        // reaches 1 from the centre and a diagonal about 1.2, since (1, 1, 1) is itself sqrt(3)
        // long.
        const f32 h = 0.5f * size * kList[i].k;
        const xVec3 a = Add(*pos, Scale(kList[i].a, h));
        const xVec3 b = Add(*pos, Scale(kList[i].b, h));
        xDrawLine(&a, &b);
    }
}
