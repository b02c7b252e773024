#ifndef XMATH3_H
#define XMATH3_H

// The plain float records of positions, orientations, bounds, rays and
// intersection results shared by every subsystem, with their copies and the
// identity constants. The operations on matrices and quaternions are in
// xMat.h and xQuat.h, the distance and bound tests in xLine3.h, xBox.h and
// iMath3.h.

#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

#include <type_traits>

struct xVec4
{
    f32 x;
    f32 y;
    f32 z;
    f32 w;
};
static_assert(sizeof(xVec4) == 16);

// Rotation by 2*acos(s) about v; the identity is (0, 0, 0, 1).
struct xQuat
{
    xVec3 v;
    f32 s;
};
static_assert(sizeof(xQuat) == 16);

struct xRot
{
    xVec3 axis;
    f32 angle;
};
static_assert(sizeof(xRot) == 16);

// Rows right, up, at: the images of the local x, y and z axes. Vectors are
// rows multiplied from the right. flags is the 3-D kit's matrix-type word.
struct xMat3x3
{
    xVec3 right;
    s32 flags;
    xVec3 up;
    u32 pad1;
    xVec3 at;
    u32 pad2;
};
static_assert(sizeof(xMat3x3) == 48);

// Rotation plus translation, laid out as the 3-D kit's frame matrix. It
// derives from xMat3x3 so that every 3x3 operation takes it as it is (which
// makes it trivially copyable but not formally standard-layout; the tests
// check that pos sits at byte 48).
struct xMat4x3 : xMat3x3
{
    xVec3 pos;
    u32 pad3;
};
static_assert(sizeof(xMat4x3) == 64);
static_assert(std::is_trivially_copyable_v<xMat4x3>);

// Axis-aligned box: the maximum corner comes first.
struct xBox
{
    xVec3 upper;
    xVec3 lower;
};
static_assert(sizeof(xBox) == 24);

struct xBBox
{
    xVec3 center;
    xBox box;
};
static_assert(sizeof(xBBox) == 36);

struct xSphere
{
    xVec3 center;
    f32 r;
};
static_assert(sizeof(xSphere) == 16);

struct xCapsule
{
    xVec3 start;
    xVec3 end;
    f32 r;
};
static_assert(sizeof(xCapsule) == 28);

// Vertical cylinder spanning y from center.y - h to center.y + h.
struct xCylinder
{
    xVec3 center;
    f32 r;
    f32 h;
};
static_assert(sizeof(xCylinder) == 20);

struct xLine3
{
    xVec3 p1;
    xVec3 p2;
};
static_assert(sizeof(xLine3) == 24);

struct xTri3
{
    xVec3 p1;
    xVec3 p2;
    xVec3 p3;
};
static_assert(sizeof(xTri3) == 36);

// Flags of xRay3: the caller has set min_t / max_t. Without them the ray
// tests write the defaults 0 and 1, so the ray is the segment origin ->
// origin + dir.
constexpr s32 XRAY3_USE_MIN = 0x400;
constexpr s32 XRAY3_USE_MAX = 0x800;

struct xRay3
{
    xVec3 origin;
    xVec3 dir;
    f32 min_t;
    f32 max_t;
    s32 flags;
};
static_assert(sizeof(xRay3) == 36);

// Result of the primitive tests; each test fills only its own fields.
struct xIsect
{
    u32 flags;
    f32 penned;
    f32 contained;
    f32 lapped;
    xVec3 point;
    xVec3 norm;
    f32 dist;
};
static_assert(sizeof(xIsect) == 44);

// Path under gravity along -y (positive gravity pulls down).
struct xParabola
{
    xVec3 initPos;
    xVec3 initVel;
    f32 gravity;
    f32 minTime;
    f32 maxTime;
};
static_assert(sizeof(xParabola) == 36);

extern xMat4x3 g_I3;
extern const xQuat g_IQ;

// Builds g_I3; called once by the platform start-up.
void xMath3Init();

inline void xQuatCopy(xQuat* o, const xQuat* q)
{
    *o = *q;
}

inline void xRotCopy(xRot* o, const xRot* r)
{
    *o = *r;
}

inline void xMat3x3Copy(xMat3x3* o, const xMat3x3* m)
{
    *o = *m;
}

inline void xMat4x3Copy(xMat4x3* o, const xMat4x3* m)
{
    *o = *m;
}

inline void xParabolaEvalPos(const xParabola* p, xVec3* o, f32 t)
{
    xVec3 pos = p->initPos;
    xVec3AddScaled(&pos, &p->initVel, t);
    pos.y -= 0.5f * p->gravity * t * t;
    *o = pos;
}

inline void xParabolaEvalVel(const xParabola* p, xVec3* o, f32 t)
{
    *o = p->initVel;
    o->y -= p->gravity * t;
}

#endif
