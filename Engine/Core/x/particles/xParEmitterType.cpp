/*
 * Gives a new particle its start position and velocity. xParEmitterEmitShape picks a routine by
 * the asset's emit type; the routine copies a typed record out of the asset's raw region bytes,
 * moves the particle, sets its velocity and then lets xParEmitterAngleVariation turn that velocity
 * at random. Offsets are normally added to the position the particle already holds, while the
 * line, box volume, mesh vertex, attached tag and entity bound shapes replace it. For the bone
 * shape, xParEmitterTransformEntBone has to run first, since it supplies the position, the
 * velocity and the matrix that the bone routine builds on. The random generator and one static
 * bone matrix are state shared between calls.
 */
#include "xParEmitterType.h"

#include "iMath.h"
#include "iModel.h"
#include "iParMgr.h"
#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMathInlines.h"
#include "xModel.h"
#include "xPar.h"
#include "xParEmitter.h"
#include "xRand.h"
#include "xVolume.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>

// The index is the emit type, so the order must match the case numbers in xParEmitterEmitShape:
// entry 12, "Cylinder-V Edge", is case 12.
const char* const xParEmitterShapeNames[17] = {
    "Point",           "XZ Circle Edge", "XZ Circle", "XZ Rectangle Edge", "XZ Rectangle",      "Line",
    "Volume",          "Sphere Edge",    "Sphere",    "Offset Point",      "Sphere Edge Upper", "Sphere Edge Lower",
    "Cylinder-V Edge", "Circle Edge",    "Circle",    "Entity Bone",       "Entity Bound"};
// The index is the region type switched on in xParEmitterEmitEntBone. Entries 6 to 10 are the edge
// forms of 1 to 5, and the Right, Up and At circles are named for the bone axis they leave out.
const char* const xParEmitterBoneRegionNames[k_XPEENTBONE_TYPE_COUNT] = {
    "Point",         "Sphere",      "Vertical Circle",      "Right Circle",      "Up Circle",
    "At Circle",     "Sphere-Edge", "Vertical Circle-Edge", "Right Circle-Edge", "Up Circle-Edge",
    "At Circle-Edge"};

template <class T>
T xParEmitterRegion(const xParEmitterAsset* a)
{
    // A record larger than the region would read past the asset's bytes, so it is refused at
    // compile time. The copy through memcpy also avoids any alignment or aliasing demand on the
    // byte array.
    static_assert(sizeof(T) <= sizeof(a->region));
    T r;
    std::memcpy(&r, a->region, sizeof(T));
    return r;
}
// Overwrites just the first sizeof(T) bytes; the rest of the region keeps its old content.
template <class T>
void xParEmitterSetRegion(xParEmitterAsset* a, const T& r)
{
    std::memcpy(a->region, &r, sizeof(T));
}
#define XPE_REGION(T)                                                                                                  \
    template T xParEmitterRegion<T>(const xParEmitterAsset*);                                                          \
    template void xParEmitterSetRegion<T>(xParEmitterAsset*, const T&);
// The template bodies are visible only in this source, so a new record type needs its own line
// here or its users will not link.
XPE_REGION(xPECircle)
XPE_REGION(xPESphere)
XPE_REGION(xPERect)
XPE_REGION(xPELine)
XPE_REGION(xPEVolume)
XPE_REGION(xPEOffsetPoint)
XPE_REGION(xPEVCyl)
XPE_REGION(xPEEntBone)
XPE_REGION(xPEEntBound)
#undef XPE_REGION

namespace
{
constexpr f32 k_2PI = 6.2831855f;
constexpr f32 k_PI = 3.1415927f;

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Scale(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}
f32 Length(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The deflection of the circle shapes: added after the variation, so it
// is not turned.
void Deflect(xPar* p, const xVec3& offset, f32 k)
{
    p->m_vel = Add(p->m_vel, Scale(offset, k));
}

// A uniform point in the unit ball's shell distribution of the sphere
// offsets: direction (s cos t, s sin t, z) with radius r.
xVec3 SpherePoint(f32 r)
{
    // The height z is drawn evenly and the ring radius s follows from it, which spreads directions
    // evenly over the sphere instead of crowding them at the poles.
    const f32 th = k_2PI * xurand();
    const f32 z = 2.0f * xurand() - 1.0f;
    const f32 s2 = 1.0f - z * z;
    const f32 s = s2 > 0.0f ? std::sqrt(s2) : 0.0f;
    return xVec3{r * s * icos(th), r * s * isin(th), r * z};
}
// Radius for a filled ball, weighted toward the shell: a draw of 0.5 gives 0.875 R, and a draw of
// 0 gives R itself.
f32 SolidRadius(f32 R)
{
    const f32 u = xurand();
    return R * (1.0f - u * u * u);
}

// A point of a box of half-extents h: inside, or on a face.
xVec3 BoxPoint(const xVec3& h, bool edge)
{
    if (!edge)
    {
        return xVec3{h.x * (2.0f * xurand() - 1.0f), h.y * (2.0f * xurand() - 1.0f), h.z * (2.0f * xurand() - 1.0f)};
    }
    // One random word chooses the face: the bits from 13 up pick the axis, bit 15 the side. For r
    // = 0x8000, r >> 13 is 4, 4 % 3 is 1 and the sign is positive, so the point lies on the +y
    // face with x and z drawn freely.
    const u32 r = xrand_RandomInt32();
    const u32 k = (r >> 13) % 3;
    const f32 sign = (r & 0x8000) ? 1.0f : -1.0f;
    f32 f[3];
    for (u32 i = 0; i < 3; i++)
    {
        f[i] = i == k ? sign : 2.0f * xurand() - 1.0f;
    }
    return xVec3{h.x * f[0], h.y * f[1], h.z * f[2]};
}

// Accepts a null entity, so callers can pass an optional attachment straight in before they read
// model->Mat.
bool HasPosedModel(const xEnt* e)
{
    return e && e->model && e->model->Mat;
}
} // namespace

// Call this after m_vel has been set, because it rotates what is there; the speed stays the same.
// The asset value is the full width of the range in radians: 0.4 turns each angle by -0.2 to 0.2.
// At zero it returns without drawing any random numbers.
void xParEmitterAngleVariation(xPar* p, const xParEmitterAsset* a)
{
    const f32 w = a->vel_angle_variation;
    if (w == 0.0f)
    {
        return;
    }
    xMat3x3 M;
    if (a->emit_flags & k_XPAREMITTER_YAW_ONLY)
    {
        xMat3x3Euler(&M, w * (xurand() - 0.5f), 0.0f, 0.0f);
    }
    else
    {
        // Separate locals fix the order of the draws; C++ leaves the evaluation order of function
        // arguments open.
        const f32 u1 = xurand();
        const f32 u2 = xurand();
        const f32 u3 = xurand();
        xMat3x3Euler(&M, w * (u1 - 0.5f), w * (u2 - 0.5f), w * (u3 - 0.5f));
    }
    // The multiply writes into m_vel, so its input is a copy that cannot change halfway through.
    const xVec3 v = p->m_vel;
    xMat3x3LMulVec(&p->m_vel, &M, &v);
}

void xParEmitterEmitPoint(xPar* p, xParEmitterAsset* a, f32)
{
    p->m_vel = a->vel;
    xParEmitterAngleVariation(p, a);
}

namespace
{
void XZCircle(xPar* p, xParEmitterAsset* a, bool fill)
{
    const xPECircle c = xParEmitterRegion<xPECircle>(a);
    const f32 th = k_2PI * xurand();
    xVec3 off{c.radius * isin(th), 0.0f, c.radius * icos(th)};
    if (fill)
    {
        const f32 u = xurand();
        // Pulls the rim offset inward: a draw of 0.5 leaves 0.75 of the radius, so points gather
        // toward the rim.
        off = Scale(off, 1.0f - u * u);
    }
    p->m_pos = Add(p->m_pos, off);
    p->m_vel = a->vel;
    xParEmitterAngleVariation(p, a);
    if (c.deflection != 0.0f)
    {
        // off already has the circle's radius as its length on the rim, so the push grows with the
        // square of the radius. Radius 2 and deflection 0.5 add 2 * (2 * 0.5) = 2 units of outward
        // speed.
        Deflect(p, off, c.radius * c.deflection);
    }
}

// The circle lies in the plane of the right and up axes built from the record's direction. The
// velocity runs along that direction, with only the y component of the asset's velocity as its
// factor, so the length of dir scales the speed too.
void OCircle(xPar* p, xParEmitterAsset* a, bool fill)
{
    const xPECircle c = xParEmitterRegion<xPECircle>(a);
    xMat3x3 M;
    xMat3x3LookVec(&M, &c.dir);
    const f32 th = k_2PI * xurand();
    f32 r = c.radius;
    if (fill)
    {
        const f32 u = xurand();
        r *= 1.0f - u * u;
    }
    const xVec3 off = Add(Scale(M.right, r * icos(th)), Scale(M.up, r * isin(th)));
    p->m_pos = Add(p->m_pos, off);
    p->m_vel = Scale(c.dir, a->vel.y);
    xParEmitterAngleVariation(p, a);
    if (c.deflection != 0.0f)
    {
        // The factor uses the drawn radius r, so in a filled circle a particle near the centre is
        // pushed far less than one at the rim.
        Deflect(p, off, r * c.deflection);
    }
}
} // namespace

void xParEmitterEmitCircleEdge(xPar* p, xParEmitterAsset* a, f32)
{
    XZCircle(p, a, false);
}

void xParEmitterEmitCircle(xPar* p, xParEmitterAsset* a, f32)
{
    XZCircle(p, a, true);
}

// Places the particle on one of four corners, with bits 16 and 17 choosing the x and z signs. The
// lengths are half-extents: x_len 3, z_len 1 and only bit 16 set give the offset (3, -1).
void xParEmitterEmitRectEdge(xPar* p, xParEmitterAsset* a, f32)
{
    const xPERect r = xParEmitterRegion<xPERect>(a);
    const u32 bits = xrand_RandomInt32();
    p->m_pos.x += (bits & 0x10000) ? r.x_len : -r.x_len;
    p->m_pos.z += (bits & 0x20000) ? r.z_len : -r.z_len;
    p->m_vel = a->vel;
    xParEmitterAngleVariation(p, a);
}

void xParEmitterEmitRect(xPar* p, xParEmitterAsset* a, f32)
{
    const xPERect r = xParEmitterRegion<xPERect>(a);
    const f32 u1 = xurand();
    const f32 u2 = xurand();
    // Maps a draw from 0..1 to -1..1, so x_len reaches to both sides of the base and the full
    // width is twice x_len.
    p->m_pos.x += r.x_len * (2.0f * u1 - 1.0f);
    p->m_pos.z += r.z_len * (2.0f * u2 - 1.0f);
    p->m_vel = a->vel;
    xParEmitterAngleVariation(p, a);
}

// The end points are used as they stand and the particle's earlier position is dropped. From
// (0,0,0) to (4,0,0), a draw of 0.25 starts it at x = 1.
void xParEmitterEmitLine(xPar* p, xParEmitterAsset* a, f32)
{
    const xPELine l = xParEmitterRegion<xPELine>(a);
    const xVec3 d{l.pos2.x - l.pos1.x, l.pos2.y - l.pos1.y, l.pos2.z - l.pos1.z};
    // n x (L u) is d x u: no division, and a segment of no length is its
    // first point.
    p->m_pos = Add(l.pos1, Scale(d, xurand()));
    if (l.radius > 0.0f)
    {
        const f32 ua = k_2PI * xurand();
        const f32 ub = k_2PI * xurand();
        // A unit vector for any two angles, since the squares sum to sin² + cos² = 1; the radius
        // alone therefore sets how far the particle strays from the segment.
        const xVec3 dir{-isin(ua), icos(ua) * isin(ub), icos(ua) * icos(ub)};
        p->m_pos = Add(p->m_pos, Scale(dir, SolidRadius(l.radius)));
    }
    p->m_vel = a->vel;
    xParEmitterAngleVariation(p, a);
}

// Only a box bound moves the particle, to an even random point between its corners. With a null
// volume or another bound type the position stays as it was, while the velocity is still set and
// varied.
void xParEmitterEmitVolume(xPar* p, xParEmitterAsset* a, f32, xVolume* v)
{
    p->m_vel = a->vel;
    const xBound* b = v ? v->GetBound() : nullptr;
    if (b && b->type == k_XBOUNDTYPE_BOX)
    {
        const xBox& box = b->box.box;
        const f32 u1 = xurand();
        const f32 u2 = xurand();
        const f32 u3 = xurand();
        p->m_pos = xVec3{box.lower.x + (box.upper.x - box.lower.x) * u1, box.lower.y + (box.upper.y - box.lower.y) * u2,
                         box.lower.z + (box.upper.z - box.lower.z) * u3};
    }
    else
    {
        iParMgrReport("ah hell, guess we should write some code for other volumes eh?\n");
        xFAIL("*always*");
    }
    xParEmitterAngleVariation(p, a);
}

// Starts the particle on a random vertex of the entity's model chain. The first walk counts
// vertices, the second finds the piece that owns the chosen index. With pieces of 10 and 6
// vertices, index 12 becomes 12 - 10 = 2, the third vertex of the second piece.
void xParEmitterEmitEntity(xPar* p, xParEmitterAsset* a, f32, xEnt* ent)
{
    xASSERTMSG(ent != 0, "ent != 0");
    p->m_vel = a->vel;
    if (!ent)
    {
        return;
    }
    xASSERTMSG(ent->model != 0, "ent->model != 0");
    u32 count = 0;
    for (xModelInstance* m = ent->model; m; m = m->Next)
    {
        if (!(m->Flags & 0x8000) && m->Data)
        {
            count += iModelVertCount(m->Data);
        }
    }
    // Also keeps the modulo below from dividing by zero when no piece qualifies.
    if (count > 0)
    {
        u32 index = (xrand_RandomInt32() >> 13) % count;
        for (xModelInstance* m = ent->model; m; m = m->Next)
        {
            // This must skip exactly the pieces the counting loop skipped, or the index would no
            // longer fit the total.
            if ((m->Flags & 0x8000) || !m->Data)
            {
                continue;
            }
            const u32 n = iModelVertCount(m->Data);
            if (index < n)
            {
                xVec3 out;
                if (m->Mat && iModelVertEval(m->Data, index, 1, m->Mat, nullptr, &out) == 1)
                {
                    p->m_pos = out;
                }
                else
                {
                    xASSERTMSG(false, "Can't volume emit from a pre-instanced model. Emitter: %s, Volume entity: %s",
                               zSceneGetName(a->base.id), zSceneGetName(ent));
                }
                break;
            }
            index -= n;
        }
    }
    xParEmitterAngleVariation(p, a);
}

// The same random direction serves for the offset and the velocity, so particles fly straight out
// from the centre. Of the asset's velocity only the length counts.
void xParEmitterEmitSphereEdge(xPar* p, xParEmitterAsset* a, f32, u8 type)
{
    const f32 R = xParEmitterRegion<xPESphere>(a).radius;
    xMat3x3 M;
    const f32 u1 = xurand();
    const f32 u2 = xurand();
    // Types 10 and 11 limit the second angle to opposite half-turns, pi to 2 pi and 0 to pi, which
    // confines each to one half of the sphere. Other types take full turns on three angles.
    if (type == 10)
    {
        xMat3x3Euler(&M, k_2PI * u2, k_PI + k_PI * u1, 0.0f);
    }
    else if (type == 11)
    {
        xMat3x3Euler(&M, k_2PI * u2, k_PI * u1, 0.0f);
    }
    else
    {
        const f32 u3 = xurand();
        xMat3x3Euler(&M, k_2PI * u3, k_2PI * u2, k_2PI * u1);
    }
    p->m_pos = Add(p->m_pos, Scale(M.at, R));
    p->m_vel = Scale(M.at, Length(a->vel));
    xParEmitterAngleVariation(p, a);
}

void xParEmitterEmitSphere(xPar* p, xParEmitterAsset* a, f32)
{
    const f32 R = xParEmitterRegion<xPESphere>(a).radius;
    const f32 ua = k_2PI * xurand();
    const f32 ub = k_2PI * xurand();
    const xVec3 d{-isin(ua), icos(ua) * isin(ub), icos(ua) * icos(ub)};
    // The radius is linear in the draw, so half the range of draws falls within R / 2 and points
    // crowd toward the centre. The velocity is the asset's own, not an outward one.
    p->m_pos = Add(p->m_pos, Scale(d, R * xurand()));
    p->m_vel = a->vel;
    xParEmitterAngleVariation(p, a);
}

// With an attached entity the position comes from the emitter's tag on the posed model, and the
// record's offset is not used. If that model has no pose, data or vertices, the particle stays
// where it was. The asset's velocity plays no part.
void xParEmitterEmitOffsetPoint(xParEmitter* pe, xPar* p, xParEmitterAsset* a, f32, xEnt* attach)
{
    if (attach)
    {
        if (HasPosedModel(attach) && attach->model->Data && iModelVertCount(attach->model->Data) > 0)
        {
            iModelTagEval(attach->model->Data, &pe->tag, attach->model->Mat, &p->m_pos);
        }
    }
    else
    {
        p->m_pos = Add(p->m_pos, xParEmitterRegion<xPEOffsetPoint>(a).offset);
    }
    p->m_vel = xVec3{0.0f, 0.0f, 0.0f};
    xParEmitterAngleVariation(p, a);
}

// The height is measured upward from the base, not centred on it. The velocity is purely
// horizontal and outward: radius 2 and deflection 3 give a speed of 6, and the asset's velocity is
// not read.
void xParEmitterEmitVCylEdge(xPar* p, xParEmitterAsset* a, f32)
{
    const xPEVCyl c = xParEmitterRegion<xPEVCyl>(a);
    const f32 th = k_2PI * xurand();
    const f32 ox = c.radius * isin(th), oz = c.radius * icos(th);
    p->m_pos = Add(p->m_pos, xVec3{ox, c.height * xurand(), oz});
    p->m_vel = xVec3{ox * c.deflection, 0.0f, oz * c.deflection};
    xParEmitterAngleVariation(p, a);
}

void xParEmitterEmitOCircleEdge(xPar* p, xParEmitterAsset* a, f32)
{
    OCircle(p, a, false);
}

void xParEmitterEmitOCircle(xPar* p, xParEmitterAsset* a, f32)
{
    OCircle(p, a, true);
}

void xParEmitterTransformEntBone(xVec3& pos, xVec3& vel, const xParEmitterAsset& a, const xMat4x3& M)
{
    const xPEEntBone b = xParEmitterRegion<xPEEntBone>(&a);
    if (b.flags & k_XPEENTBONE_TRANSFORM_VELOCITY)
    {
        xMat3x3RMulVec(&vel, &M, &a.vel);
    }
    else
    {
        vel = a.vel;
    }
    if (b.flags & k_XPEENTBONE_TRANSFORM_OFFSET)
    {
        // The height is removed before the transform so that a tilted bone cannot turn it into
        // sideways movement; it is put back at the end.
        const xVec3 o = (b.flags & k_XPEENTBONE_USE_ROOT_Y) ? xVec3{b.offset.x, 0.0f, b.offset.z} : b.offset;
        xMat4x3ToWorld(&pos, &M, &o);
    }
    else
    {
        pos = Add(M.pos, b.offset);
    }
    // Here offset.y is the final height itself, not an addition to the bone's: a bone at y = 2
    // with offset.y = 0.1 emits at y = 0.1. This holds whether or not the offset was transformed.
    if (b.flags & k_XPEENTBONE_USE_ROOT_Y)
    {
        pos.y = b.offset.y;
    }
}

const xMat4x3* xParEmitterTransformEntBone(xVec3& pos, xVec3& vel, const xParEmitterAsset& a, const xEnt& ent)
{
    // The returned pointer refers to this one matrix, so it holds its value only until the next
    // call; copy it to keep it longer.
    static xMat4x3 sBone;
    if (!HasPosedModel(&ent))
    {
        return nullptr;
    }
    const xModelInstance& m = *ent.model;
    u32 bone = xParEmitterRegion<xPEEntBone>(&a).bone;
    // Entry 0 is the root and the bones follow from entry 1, so an index equal to BoneCount is
    // still valid.
    xASSERTMSG(bone <= m.BoneCount, "region.bone <= model.BoneCount");
    if (bone > m.BoneCount)
    {
        bone = 0; // a bone the model does not have: its root
    }
    if (bone == 0)
    {
        sBone = m.Mat[0];
    }
    else
    {
        // Bone matrices are relative to the root and need its matrix applied to reach the world,
        // whereas the root's can be used directly.
        xMat4x3Mul(&sBone, &m.Mat[bone], &m.Mat[0]);
    }
    xParEmitterTransformEntBone(pos, vel, a, sBone);
    return &sBone;
}

void xParEmitterEmitEntBone(xPar* p, xParEmitterAsset* a, f32, const xMat4x3& M)
{
    const xPEEntBone b = xParEmitterRegion<xPEEntBone>(a);
    const f32 R = b.radius;
    const f32 th = k_2PI * xurand();
    xVec3 off{0.0f, 0.0f, 0.0f};
    // Builds the offset from two axes of the bone matrix, so these circles turn with the bone. The
    // spheres and the vertical circles, types 1, 2, 6 and 7, keep to the world axes.
    auto circle = [&](const xVec3& s, const xVec3& c, f32 r) {
        off = Add(Scale(s, r * isin(th)), Scale(c, r * icos(th)));
    };
    switch (b.type)
    {
    case 1:
    {
        const f32 z = 2.0f * xurand() - 1.0f;
        const f32 s2 = 1.0f - z * z;
        const f32 s = s2 > 0.0f ? std::sqrt(s2) : 0.0f;
        const f32 r = SolidRadius(R);
        off = xVec3{r * s * icos(th), r * s * isin(th), r * z};
        break;
    }
    case 2:
    {
        // The square root spreads points evenly over the disc's area: a draw of 0.25 gives R / 2,
        // and a disc of that radius holds a quarter of the area.
        const f32 r = R * std::sqrt(xurand());
        off = xVec3{r * isin(th), 0.0f, r * icos(th)};
        break;
    }
    case 3:
        circle(M.up, M.at, R * std::sqrt(xurand()));
        break;
    case 4:
        circle(M.right, M.at, R * std::sqrt(xurand()));
        break;
    case 5:
        circle(M.right, M.up, R * std::sqrt(xurand()));
        break;
    case 6:
    {
        const f32 z = 2.0f * xurand() - 1.0f;
        const f32 s2 = 1.0f - z * z;
        const f32 s = s2 > 0.0f ? std::sqrt(s2) : 0.0f;
        off = xVec3{R * s * icos(th), R * s * isin(th), R * z};
        break;
    }
    case 7:
        off = xVec3{R * isin(th), 0.0f, R * icos(th)};
        break;
    case 8:
        circle(M.up, M.at, R);
        break;
    case 9:
        circle(M.right, M.at, R);
        break;
    case 10:
        circle(M.right, M.up, R);
        break;
    default:
        break; // 0 and unknown region types: the bone position
    }
    p->m_pos = Add(p->m_pos, off);
    // The push is proportional to the offset, so particles farther out leave faster and the point
    // type, with no offset, gains nothing.
    if (b.deflection != 0.0f)
    {
        p->m_vel = Add(p->m_vel, Scale(off, b.deflection));
    }
    xParEmitterAngleVariation(p, a);
}

// Without a posed model the particle is left untouched. Otherwise it starts at the model's root
// position plus an offset shaped by the entity's bound; a region type above 1 or another bound
// type gives a zero offset.
void xParEmitterEmitEntBound(xPar* p, xParEmitterAsset* a, f32, xEnt* ent)
{
    if (!HasPosedModel(ent))
    {
        return;
    }
    const xPEEntBound r = xParEmitterRegion<xPEEntBound>(a);
    const f32 e = r.expand;
    const xBound& b = ent->bound;
    const bool edge = r.type == 1;
    xVec3 off{0.0f, 0.0f, 0.0f};
    if (r.type <= 1)
    {
        switch (b.type)
        {
        case k_XBOUNDTYPE_SPHERE:
            off = edge ? SpherePoint(b.sph.r + e) : SpherePoint(SolidRadius(b.sph.r + e));
            break;
        case k_XBOUNDTYPE_BOX:
        {
            // Half-extents measured from the centre and widened by expand on every side: upper x
            // 3, centre x 1 and expand 0.5 give 2.5.
            const xVec3 h{b.box.box.upper.x - b.box.center.x + e, b.box.box.upper.y - b.box.center.y + e,
                          b.box.box.upper.z - b.box.center.z + e};
            off = BoxPoint(h, edge);
            break;
        }
        case k_XBOUNDTYPE_OBB:
        {
            // For an oriented box the upper corner is used directly as half-extents in the box's
            // own frame, so the point is drawn there first and then rotated by the bound's matrix.
            const xVec3 h{b.box.box.upper.x + e, b.box.box.upper.y + e, b.box.box.upper.z + e};
            const xVec3 local = BoxPoint(h, edge);
            if (b.mat)
            {
                xMat3x3RMulVec(&off, b.mat, &local);
            }
            else
            {
                off = local;
            }
            break;
        }
        default:
            break;
        }
    }
    const xMat4x3& M = *ent->model->Mat;
    p->m_pos = Add(M.pos, off);
    if (r.flags & k_XPEENTBOUND_TRANSFORM_VELOCITY)
    {
        xMat3x3RMulVec(&p->m_vel, &M, &a->vel);
    }
    else
    {
        p->m_vel = a->vel;
    }
    if (r.deflection != 0.0f)
    {
        p->m_vel = Add(p->m_vel, Scale(off, r.deflection));
    }
    xParEmitterAngleVariation(p, a);
}

// The caller must have put the particle at its base first, because several shapes only add to the
// position. Where a shape lacks the object it needs, the particle stays at the base with zero
// velocity.
void xParEmitterEmitShape(xParEmitter* pe, xPar* p, f32 shape_dt, xEnt* attach, const xMat4x3* bone)
{
    xParEmitterAsset* a = pe->tasset;
    switch (a->emit_type)
    {
    case 1:
        xParEmitterEmitCircleEdge(p, a, shape_dt);
        break;
    case 2:
        xParEmitterEmitCircle(p, a, shape_dt);
        break;
    case 3:
        xParEmitterEmitRectEdge(p, a, shape_dt);
        break;
    case 4:
        xParEmitterEmitRect(p, a, shape_dt);
        break;
    case 5:
        xParEmitterEmitLine(p, a, shape_dt);
        break;
    case 6:
    {
        xBase* v = pe->emit_volume;
        if (!v)
        {
            p->m_vel = xVec3{0.0f, 0.0f, 0.0f};
        }
        else if (v->baseType == eBaseTypeVolume)
        {
            xParEmitterEmitVolume(p, a, shape_dt, static_cast<xVolume*>(v));
        }
        else
        {
            xASSERTMSG(xEntValidType(v->baseType), "xEntValidType(obj->baseType)");
            xParEmitterEmitEntity(p, a, shape_dt, static_cast<xEnt*>(v));
        }
        break;
    }
    case 7:
    case 10:
    case 11:
        xParEmitterEmitSphereEdge(p, a, shape_dt, a->emit_type);
        break;
    case 8:
        xParEmitterEmitSphere(p, a, shape_dt);
        break;
    case 9:
        xParEmitterEmitOffsetPoint(pe, p, a, shape_dt, attach);
        break;
    case 12:
        xParEmitterEmitVCylEdge(p, a, shape_dt);
        break;
    case 13:
        xParEmitterEmitOCircleEdge(p, a, shape_dt);
        break;
    case 14:
        xParEmitterEmitOCircle(p, a, shape_dt);
        break;
    case 15:
        if (bone)
        {
            xParEmitterEmitEntBone(p, a, shape_dt, *bone);
        }
        else
        {
            p->m_vel = xVec3{0.0f, 0.0f, 0.0f};
        }
        break;
    case 16:
        if (HasPosedModel(attach))
        {
            xParEmitterEmitEntBound(p, a, shape_dt, attach);
        }
        else
        {
            p->m_vel = xVec3{0.0f, 0.0f, 0.0f};
        }
        break;
    default:
        xParEmitterEmitPoint(p, a, shape_dt);
        break;
    }
}
