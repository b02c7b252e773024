// The 3-D drawing path of the kit: view space, clipping, projection.

#include "RwPipe.h"

#include "RwKit.h"

#include <cmath>

namespace
{
constexpr RwReal kGuard = 1.0f; // a screen's width or height of slack on each side
constexpr int kPlanes = 6;
constexpr int kMaxPoly = 3 + kPlanes;

// A corner that is not a number (or infinite) cannot be clipped or placed:
// the primitive is dropped.
bool Finite(const RwPipeVertex& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.cz) && std::isfinite(v.Wc);
}

inline RwReal PlaneDistance(const RwPipeCamera& cam, const RwPipeVertex& v, int plane)
{
    switch (plane)
    {
    case 0:
        return v.cz - cam.nearZ;
    case 1:
        return cam.farZ - v.cz;
    case 2:
        return v.X + kGuard * v.Wc;
    case 3:
        return (1.0f + kGuard) * v.Wc - v.X;
    case 4:
        return v.Y + kGuard * v.Wc;
    default:
        return (1.0f + kGuard) * v.Wc - v.Y;
    }
}

RwPipeVertex Lerp(const RwPipeVertex& a, const RwPipeVertex& b, RwReal t)
{
    RwPipeVertex o;
    const RwReal* pa = &a.X;
    const RwReal* pb = &b.X;
    RwReal* po = &o.X;
    constexpr int n = int(sizeof(RwPipeVertex) / sizeof(RwReal));
    for (int i = 0; i < n; i++)
    {
        po[i] = pa[i] + (pb[i] - pa[i]) * t;
    }
    return o;
}

// A bit for each plane the vertex lies beyond.
inline RwUInt32 Outside(const RwPipeCamera& cam, const RwPipeVertex& v)
{
    RwUInt32 code = 0;
    for (int p = 0; p < kPlanes; p++)
    {
        code |= PlaneDistance(cam, v, p) >= 0.0f ? 0u : 1u << p;
    }
    return code;
}

// Whether clipping leaves nothing: every corner lies beyond the first
// plane that any of them does (the planes before leave the triangle as it
// is, so it is this plane that takes it all).
inline bool BeyondFirstPlane(RwUInt32 a, RwUInt32 b, RwUInt32 c)
{
    const RwUInt32 any = a | b | c;
    return ((any & (0u - any)) & a & b & c) != 0;
}

inline GXRasterVertex Screen(const RwPipeCamera& cam, const RwPipeVertex& v)
{
    GXRasterVertex o{};
    const RwReal invW = 1.0f / v.Wc;
    o.x = v.X * invW * cam.width;
    o.y = v.Y * invW * cam.height;
    RwReal z = cam.perspective ? cam.zScale / v.cz + cam.zShift : (v.cz - cam.nearZ) / (cam.farZ - cam.nearZ);
    o.z = z < 0.0f ? 0.0f : (z > 1.0f ? 1.0f : z);
    o.invW = cam.perspective ? invW : 1.0f;
    for (int i = 0; i < 4; i++)
    {
        o.color[0][i] = v.col[i];
        o.color[1][i] = v.col[i];
    }
    o.tex[0][0] = v.uv[0][0];
    o.tex[0][1] = v.uv[0][1];
    o.tex[1][0] = v.uv[1][0];
    o.tex[1][1] = v.uv[1][1];
    return o;
}

// Clips a polygon against every plane (Sutherland-Hodgman), passing it
// between the two buffers; returns the buffer that holds what is left and
// sets n to its corner count. A plane that every corner lies inside leaves
// the polygon as it is and is skipped.
const RwPipeVertex* Clip(const RwPipeCamera& cam, RwPipeVertex (&poly)[kMaxPoly], RwPipeVertex (&tmp)[kMaxPoly], int& n)
{
    RwPipeVertex* in = poly;
    RwPipeVertex* out = tmp;
    for (int p = 0; p < kPlanes && n > 0; p++)
    {
        RwReal d[kMaxPoly];
        bool cut = false;
        for (int i = 0; i < n; i++)
        {
            d[i] = PlaneDistance(cam, in[i], p);
            cut |= !(d[i] >= 0.0f);
        }
        if (!cut)
        {
            continue;
        }
        int m = 0;
        for (int i = 0; i < n; i++)
        {
            const int j = i + 1 == n ? 0 : i + 1;
            const RwReal da = d[i], db = d[j];
            if (da >= 0.0f)
            {
                out[m++] = in[i];
            }
            if ((da >= 0.0f) != (db >= 0.0f) && m < kMaxPoly)
            {
                out[m++] = Lerp(in[i], in[j], da / (da - db));
            }
            if (m >= kMaxPoly)
            {
                break;
            }
        }
        n = m;
        RwPipeVertex* const t = in;
        in = out;
        out = t;
    }
    return in;
}
} // namespace

bool rwPipeBegin(const char* caller, RwPipeCamera& cam)
{
    RwCamera* c = RwCameraGetCurrentCamera();
    if (!c || !c->frameBuffer)
    {
        RWMSG(caller, "no camera update in progress");
        return false;
    }
    cam.view = c->viewMatrix;
    cam.perspective = c->projectionType != rwPARALLEL;
    cam.nearZ = c->nearPlane;
    cam.farZ = c->farPlane;
    cam.zScale = c->zScale;
    cam.zShift = c->zShift;
    cam.width = RwReal(c->frameBuffer->width);
    cam.height = RwReal(c->frameBuffer->height);
    cam.right = RwV3d{1, 0, 0};
    cam.up = RwV3d{0, 1, 0};
    cam.at = RwV3d{0, 0, 1};
    cam.pos = RwV3d{0, 0, 0};
    if (RwFrame* f = RwCameraGetFrame(c))
    {
        const RwMatrix* ltm = RwFrameGetLTM(f);
        cam.right = ltm->right;
        cam.up = ltm->up;
        cam.at = ltm->at;
        cam.pos = ltm->pos;
    }
    return true;
}

void rwPipeTriangle(const RwPipeCamera& cam, const RwPipeVertex& a, const RwPipeVertex& b, const RwPipeVertex& c)
{
    if (!Finite(a) || !Finite(b) || !Finite(c))
    {
        return;
    }
    const RwUInt32 ca = Outside(cam, a), cb = Outside(cam, b), cc = Outside(cam, c);
    if ((ca | cb | cc) == 0)
    {
        // The camera's right axis points left on the screen, so a front
        // face turns the other way round there: hand the corners over
        // reversed.
        GXRasterTriangle(Screen(cam, a), Screen(cam, c), Screen(cam, b));
        return;
    }
    if (BeyondFirstPlane(ca, cb, cc))
    {
        return;
    }
    RwPipeVertex buf[2][kMaxPoly];
    buf[0][0] = a;
    buf[0][1] = b;
    buf[0][2] = c;
    int n = 3;
    const RwPipeVertex* poly = Clip(cam, buf[0], buf[1], n);
    if (n < 3)
    {
        return;
    }
    // Reversed as above.
    const GXRasterVertex s0 = Screen(cam, poly[0]);
    GXRasterVertex prev = Screen(cam, poly[1]);
    for (int i = 2; i < n; i++)
    {
        const GXRasterVertex cur = Screen(cam, poly[i]);
        GXRasterTriangle(s0, cur, prev);
        prev = cur;
    }
}

void rwPipeLine(const RwPipeCamera& cam, const RwPipeVertex& a, const RwPipeVertex& b)
{
    if (!Finite(a) || !Finite(b))
    {
        return;
    }
    RwPipeVertex s = a, e = b;
    for (int p = 0; p < kPlanes; p++)
    {
        const RwReal da = PlaneDistance(cam, s, p), db = PlaneDistance(cam, e, p);
        if (da < 0.0f && db < 0.0f)
        {
            return;
        }
        if (da < 0.0f)
        {
            s = Lerp(s, e, da / (da - db));
        }
        else if (db < 0.0f)
        {
            e = Lerp(s, e, da / (da - db));
        }
    }
    GXRasterLine(Screen(cam, s), Screen(cam, e));
}

RwPipeMesh::RwPipeMesh(RwPipeCorners& corners, const RwPipeCamera& cam, const RwPipeVertex* verts, RwUInt32 count)
    : mCam(cam), mVerts(verts), mCount(count)
{
    if (corners.corner.size() < count)
    {
        corners.corner.resize(count);
    }
    mCorner = corners.corner.data();
    if (++corners.stamp == 0)
    {
        // The stamps came round: none of the kept corners may pass for new.
        for (RwPipeCorner& c : corners.corner)
        {
            c.stamp = 0;
        }
        corners.stamp = 1;
    }
    mStamp = corners.stamp;
}

const RwPipeCorner& RwPipeMesh::At(RwUInt32 i)
{
    RwPipeCorner& c = mCorner[i];
    if (c.stamp != mStamp)
    {
        const RwPipeVertex& v = mVerts[i];
        c.stamp = mStamp;
        c.code = Finite(v) ? Outside(mCam, v) : rwPipeNotFinite;
        if (c.code == 0)
        {
            c.screen = Screen(mCam, v);
        }
    }
    return c;
}

void RwPipeMesh::Triangle(RwUInt32 a, RwUInt32 b, RwUInt32 c)
{
    if (a >= mCount || b >= mCount || c >= mCount)
    {
        return;
    }
    const RwPipeCorner& ca = At(a);
    const RwPipeCorner& cb = At(b);
    const RwPipeCorner& cc = At(c);
    const RwUInt32 any = ca.code | cb.code | cc.code;
    if (any == 0)
    {
        GXRasterTriangle(ca.screen, cc.screen, cb.screen); // reversed, as rwPipeTriangle does
        return;
    }
    if ((any & rwPipeNotFinite) != 0 || BeyondFirstPlane(ca.code, cb.code, cc.code))
    {
        return;
    }
    rwPipeTriangle(mCam, mVerts[a], mVerts[b], mVerts[c]);
}
