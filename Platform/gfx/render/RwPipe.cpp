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

RwReal PlaneDistance(const RwPipeCamera& cam, const RwPipeVertex& v, int plane)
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

GXRasterVertex Screen(const RwPipeCamera& cam, const RwPipeVertex& v)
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

// Clips a polygon against every plane (Sutherland-Hodgman); returns the
// corner count left.
int Clip(const RwPipeCamera& cam, RwPipeVertex (&poly)[kMaxPoly], int n)
{
    RwPipeVertex tmp[kMaxPoly];
    for (int p = 0; p < kPlanes && n > 0; p++)
    {
        int m = 0;
        for (int i = 0; i < n; i++)
        {
            const RwPipeVertex& a = poly[i];
            const RwPipeVertex& b = poly[(i + 1) % n];
            const RwReal da = PlaneDistance(cam, a, p), db = PlaneDistance(cam, b, p);
            if (da >= 0.0f)
            {
                tmp[m++] = a;
            }
            if ((da >= 0.0f) != (db >= 0.0f) && m < kMaxPoly)
            {
                tmp[m++] = Lerp(a, b, da / (da - db));
            }
            if (m >= kMaxPoly)
            {
                break;
            }
        }
        n = m;
        for (int i = 0; i < n; i++)
        {
            poly[i] = tmp[i];
        }
    }
    return n;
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

void rwPipePlace(const RwPipeCamera& cam, const RwV3d& p, RwPipeVertex& out)
{
    const RwMatrix& m = cam.view;
    out.X = p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + m.pos.x;
    out.Y = p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + m.pos.y;
    if (cam.perspective)
    {
        out.Wc = p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + m.pos.z;
        out.cz = out.Wc;
    }
    else
    {
        out.Wc = 1.0f;
        out.cz = (p.x - cam.pos.x) * cam.at.x + (p.y - cam.pos.y) * cam.at.y + (p.z - cam.pos.z) * cam.at.z;
    }
}

void rwPipeTriangle(const RwPipeCamera& cam, const RwPipeVertex& a, const RwPipeVertex& b, const RwPipeVertex& c)
{
    if (!Finite(a) || !Finite(b) || !Finite(c))
    {
        return;
    }
    RwPipeVertex poly[kMaxPoly] = {a, b, c};
    bool inside = true;
    for (int p = 0; p < kPlanes && inside; p++)
    {
        inside =
            PlaneDistance(cam, a, p) >= 0.0f && PlaneDistance(cam, b, p) >= 0.0f && PlaneDistance(cam, c, p) >= 0.0f;
    }
    const int n = inside ? 3 : Clip(cam, poly, 3);
    if (n < 3)
    {
        return;
    }
    // The camera's right axis points left on the screen, so a front face
    // turns the other way round there: hand the corners over reversed.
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
