/*
 * Makes the cone atomics that the spotlights draw as light cones and auras, and reshapes, colours,
 * places and frees them. create_cone_atomic allocates the parts and writes the triangles;
 * set_cone_verts and one of the two pre-lit colour functions fill in the rest, and
 * finalize_cone_atomic then turns it all into a strip. Later changes of shape go through
 * refresh_cone_atomic, which keeps that strip, and move_atomic places the result. The bounding
 * sphere is worked out here from the cone's shape and written again after each unlock. Two
 * comparisons at the end decide how lights are sorted and which of them may share a cone.
 */
#include "zSpotlightCone.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RpMesh.h"
#include "RwFrame.h"
#include "iAsync.h"

#include <cmath>

namespace zSpotlightCone
{
namespace
{
RpGeometry* Geometry(RpAtomic* a)
{
    return a != nullptr ? RpAtomicGetGeometry(a) : nullptr;
}

// The centre lies halfway down the axis and the radius reaches the rim of the wider end, which
// covers the other end too. With radius 1, slope 0.5 and length 4 the far end is 3 wide, h is 2
// and the sphere's radius is sqrt(9 + 4), about 3.6.
void SetSphere(RpGeometry* g, f32 radius, f32 slope, f32 length)
{
    const f32 far = radius + length * slope;
    const f32 R = radius >= far ? radius : far;
    const f32 h = 0.5f * length;
    RpMorphTarget* mt = RpGeometryGetMorphTarget(g, 0);
    mt->boundingSphere = RwSphere{RwV3d{0.0f, 0.0f, h}, std::sqrt(R * R + h * h)};
}
} // namespace

RpAtomic* create_cone_atomic()
{
    iAsyncLockRWSentry lock;
    RpMaterial* material = RpMaterialCreate();
    if (material == nullptr)
    {
        return nullptr;
    }
    const RwRGBA white{255, 255, 255, 255};
    RpMaterialSetColor(material, &white);
    // The pre-lit flag gives the geometry the colour array that the solid and faded functions
    // fill; the modulate flag lets set_atomic_color tint it through the material.
    RpGeometry* g = RpGeometryCreate(
        VERTS, TRIS, rpGEOMETRYTRISTRIP | rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT | rpGEOMETRYMODULATEMATERIALCOLOR);
    RpAtomic* a = RpAtomicCreate();
    RwFrame* f = RwFrameCreate();
    // Nothing is attached yet at this point, so each part that was made has to be destroyed on its
    // own.
    if (g == nullptr || a == nullptr || f == nullptr)
    {
        if (g != nullptr)
        {
            RpGeometryDestroy(g);
        }
        if (a != nullptr)
        {
            RpAtomicDestroy(a);
        }
        if (f != nullptr)
        {
            RwFrameDestroy(f);
        }
        RpMaterialDestroy(material);
        return nullptr;
    }
    RpAtomicSetFrame(a, f);
    RpAtomicSetGeometry(a, g, 0);
    RpGeometryAddMaterial(g, material);
    RwFrameSetIdentity(f);
    // The atomic holds the geometry and the geometry the material.
    RpGeometryDestroy(g);
    RpMaterialDestroy(material);
    set_cone_tris(a);
    return a;
}

// Joins each segment to the one before it, segment 0 wrapping round to 31. For s = 1 and j = 0 the
// quad becomes (0, 8, 1) and (1, 8, 9); cone_stripper has to keep this winding. The trailing 0
// picks the single material added in create_cone_atomic.
void set_cone_tris(RpAtomic* atomic)
{
    RpGeometry* g = Geometry(atomic);
    if (g == nullptr)
    {
        return;
    }
    RpTriangle* t = RpGeometryGetTriangles(g);
    u32 n = 0;
    for (u32 s = 0; s < SEGMENTS; s++)
    {
        const u32 p = (s + SEGMENTS - 1) % SEGMENTS;
        for (u32 j = 0; j + 1 < STATIONS; j++)
        {
            t[n++] = RpTriangle{{u16(p * 8 + j), u16(s * 8 + j), u16(p * 8 + j + 1)}, 0};
            t[n++] = RpTriangle{{u16(p * 8 + j + 1), u16(s * 8 + j), u16(s * 8 + j + 1)}, 0};
        }
    }
}

void set_cone_verts(RpAtomic* atomic, f32 radius, f32 slope, f32 length)
{
    RpGeometry* g = Geometry(atomic);
    if (g == nullptr)
    {
        return;
    }
    RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
    // Eight stations leave seven gaps, so station 7 lands exactly at `length`. With radius 1,
    // slope 0.5 and length 7, the rings grow from 1 at z = 0 to 4.5 at z = 7.
    const f32 step = length / 7.0f;
    const f32 growth = slope * step;
    const f32 c = std::cos(3.14159265f / 16.0f), sn = std::sin(3.14159265f / 16.0f);
    f32 x = 1.0f, y = 0.0f;
    for (u32 s = 0; s < SEGMENTS; s++)
    {
        // Segment s lies at (s + 1) x pi/16.
        const f32 nx = x * c - y * sn;
        // Needs the old x, which is why the new one waits in nx until y is done.
        y = x * sn + y * c;
        x = nx;
        for (u32 j = 0; j < STATIONS; j++)
        {
            const f32 r = radius + f32(j) * growth;
            v[s * 8 + j] = RwV3d{r * x, r * y, f32(j) * step};
        }
    }
    SetSphere(g, radius, slope, length);
}

void set_cone_atomic_color_solid(RpAtomic* atomic, xColor_tag colour)
{
    RpGeometry* g = Geometry(atomic);
    if (g == nullptr || RpGeometryGetPreLightColors(g) == nullptr)
    {
        return;
    }
    RwRGBA* c = RpGeometryGetPreLightColors(g);
    for (u32 i = 0; i < VERTS; i++)
    {
        c[i] = RwRGBA{colour.r, colour.g, colour.b, colour.a};
    }
}

// Scales all four channels by 1 - j/7, so station 0 keeps the full colour and station 7 is zero. A
// channel of 200 becomes 114 at station 3.
void set_cone_atomic_color_faded(RpAtomic* atomic, xColor_tag colour)
{
    RpGeometry* g = Geometry(atomic);
    if (g == nullptr || RpGeometryGetPreLightColors(g) == nullptr)
    {
        return;
    }
    RwRGBA* c = RpGeometryGetPreLightColors(g);
    for (u32 j = 0; j < STATIONS; j++)
    {
        const f32 k = 1.0f - f32(j) / 7.0f;
        const RwRGBA f{u8(std::lround(colour.r * k)), u8(std::lround(colour.g * k)), u8(std::lround(colour.b * k)),
                       u8(std::lround(colour.a * k))};
        for (u32 s = 0; s < SEGMENTS; s++)
        {
            c[s * 8 + j] = f;
        }
    }
}

// Each segment gives 16 indices, zigzagging between its two edges. All but the last add two more
// that repeat this segment's end and the next one's start: after segment 0 the strip runs 255, 7,
// 7, 0, 0, 8, which makes only triangles without area. Since 18 is even, the next segment starts
// with the same winding. A change to these counts must also change STRIP, which sizes the index
// array.
RpMeshHeader* cone_stripper(RpBuildMesh* build, void*)
{
    if (build == nullptr || build->numTriangles == 0)
    {
        return nullptr;
    }
    RpMeshHeader* h = RpMeshHeaderCreate(1, STRIP, rpMESHHEADERTRISTRIP);
    if (h == nullptr || !RpMeshHeaderSetMesh(h, 0, STRIP, build->triangles[0].material))
    {
        RpMeshHeaderDestroy(h);
        return nullptr;
    }
    u16* out = h->meshes[0].indices;
    for (u32 s = 0; s < SEGMENTS; s++)
    {
        const u32 p = (s + SEGMENTS - 1) % SEGMENTS;
        for (u32 j = 0; j < STATIONS; j++)
        {
            *out++ = u16(p * 8 + j);
            *out++ = u16(s * 8 + j);
        }
        if (s + 1 < SEGMENTS)
        {
            *out++ = u16(s * 8 + 7);
            *out++ = u16(s * 8);
        }
    }
    return h;
}

// Call it once the vertices, sphere and colours are written, as the full lock and unlock rebuild
// the mesh from them.
void finalize_cone_atomic(RpAtomic* atomic)
{
    RpGeometry* g = Geometry(atomic);
    if (g == nullptr)
    {
        return;
    }
    // The strip method is global to the kit, so the previous one is put back at the end; otherwise
    // geometry built later would go through cone_stripper.
    RpTriStripMeshCallBack before = nullptr;
    void* data = nullptr;
    RpMeshGetTriStripMethod(&before, &data);
    RpMeshSetTriStripMethod(cone_stripper, nullptr);
    // Saved and restored around the unlock, so the sphere from set_cone_verts survives whatever
    // the rebuild does to it.
    const RwSphere sphere = RpGeometryGetMorphTarget(g, 0)->boundingSphere;
    RpGeometryLock(g, rpGEOMETRYLOCKALL);
    RpGeometryUnlock(g);
    RpGeometryGetMorphTarget(g, 0)->boundingSphere = sphere;
    RpMeshSetTriStripMethod(before, data);
}

void refresh_cone_atomic(RpAtomic* atomic, f32 radius, f32 slope, f32 length)
{
    RpGeometry* g = Geometry(atomic);
    if (g == nullptr)
    {
        return;
    }
    // Only the vertices are locked: the triangles and their strip do not depend on the shape and
    // stay as they are.
    RpGeometryLock(g, rpGEOMETRYLOCKVERTICES);
    set_cone_verts(atomic, radius, slope, length);
    RpGeometryUnlock(g);
    SetSphere(g, radius, slope, length);
}

// The colour sits in the geometry's material, so lights that share the cone share it as well, and
// each must set its own before drawing.
void set_atomic_color(RpAtomic* atomic, xColor_tag colour)
{
    RpGeometry* g = Geometry(atomic);
    if (g == nullptr)
    {
        return;
    }
    const RwRGBA c{colour.r, colour.g, colour.b, colour.a};
    for (s32 i = 0; i < RpGeometryGetNumMaterials(g); i++)
    {
        RpMaterialSetColor(RpGeometryGetMaterial(g, i), &c);
    }
}

void move_atomic(RpAtomic* atomic, const xMat4x3& matrix, f32 scale)
{
    if (atomic == nullptr)
    {
        return;
    }
    RwFrame* f = RpAtomicGetFrame(atomic);
    if (f != nullptr)
    {
        RwMatrix m{};
        m.right = RwV3d{matrix.right.x, matrix.right.y, matrix.right.z};
        m.up = RwV3d{matrix.up.x, matrix.up.y, matrix.up.z};
        m.at = RwV3d{matrix.at.x, matrix.at.y, matrix.at.z};
        m.pos = RwV3d{matrix.pos.x, matrix.pos.y, matrix.pos.z};
        RwFrameTransform(f, &m, rwCOMBINEREPLACE);
    }
    const RpGeometry* g = RpAtomicGetGeometry(atomic);
    if (g == nullptr)
    {
        return;
    }
    const RwSphere& s = RpGeometryGetMorphTarget(g, 0)->boundingSphere;
    const RwV3d& c = s.center;
    atomic->worldBoundingSphere.center =
        RwV3d{matrix.pos.x + matrix.right.x * c.x + matrix.up.x * c.y + matrix.at.x * c.z,
              matrix.pos.y + matrix.right.y * c.x + matrix.up.y * c.y + matrix.at.y * c.z,
              matrix.pos.z + matrix.right.z * c.x + matrix.up.z * c.y + matrix.at.z * c.z};
    // `scale` affects the radius alone; the centre above gets any scaling from the matrix axes.
    // Clearing the dirty flag marks this sphere as current, so that it is used as written.
    atomic->worldBoundingSphere.radius = s.radius * scale;
    atomic->worldSphereDirty = 0;
}

void destroy_atomic(RpAtomic* atomic)
{
    if (atomic == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    // The atomic does not own its frame, so the frame is detached and destroyed separately. The
    // geometry and its material go with the atomic's reference.
    if (RwFrame* f = RpAtomicGetFrame(atomic))
    {
        RpAtomicSetFrame(atomic, nullptr);
        RwFrameDestroy(f);
    }
    RpAtomicDestroy(atomic);
}

namespace
{
s32 Compare(f32 a, f32 b, f32 tolerance)
{
    if (std::fabs(a - b) <= tolerance)
    {
        return 0;
    }
    return a < b ? -1 : 1;
}
} // namespace

s32 compare_cones(const cone_attrib& a, const cone_attrib& b)
{
    if (s32 c = Compare(a.radius, b.radius, 0.1f))
    {
        return c;
    }
    if (s32 c = Compare(a.max_dist, b.max_dist, 0.5f))
    {
        return c;
    }
    return Compare(a.slope, b.slope, 0.5f);
}

// Stricter on slope than compare_cones: slopes 0.3 and 0.7 compare as equal there but may not
// share here. A zero from the sort is therefore not enough to reuse a cone.
bool shares_cone(const cone_attrib& a, const cone_attrib& b)
{
    return std::fabs(a.radius - b.radius) <= 0.1f && std::fabs(a.max_dist - b.max_dist) <= 0.5f &&
           std::fabs(a.slope - b.slope) <= 0.1f;
}
} // namespace zSpotlightCone
