#ifndef ZSPOTLIGHTCONE_H
#define ZSPOTLIGHTCONE_H

// The spotlights' cone geometry: one atomic with its own frame, 32
// segments around the axis by 8 stations along it (vertex = segment x 8 +
// station), the apex at the origin and the cone along +z, drawn as one
// strip of 574 indices. Light cones carry white pre-lit colours, auras the
// same colours faded to nothing along the cone; the material colour
// modulates both.

#include "RwTypes.h"
#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RpAtomic;
struct RpBuildMesh;
struct RpMeshHeader;

namespace zSpotlightCone
{
constexpr u32 SEGMENTS = 32;
constexpr u32 STATIONS = 8;
constexpr u32 VERTS = SEGMENTS * STATIONS;                          // 256
constexpr u32 TRIS = SEGMENTS * (STATIONS - 1) * 2;                 // 448
constexpr u32 STRIP = SEGMENTS * STATIONS * 2 + (SEGMENTS - 1) * 2; // 574

// A cone atomic with its triangles written (under the render lock); null
// when the kit could not make its geometry, atomic or frame.
RpAtomic* create_cone_atomic();
void set_cone_tris(RpAtomic* atomic);
void set_cone_verts(RpAtomic* atomic, f32 radius, f32 slope, f32 length);
void set_cone_atomic_color_solid(RpAtomic* atomic, xColor_tag colour);
void set_cone_atomic_color_faded(RpAtomic* atomic, xColor_tag colour);
// The strip builder handed to the kit while a cone is finalised.
RpMeshHeader* cone_stripper(RpBuildMesh* build, void* data);
// Builds the cone's mesh with cone_stripper in place of the kit's method.
void finalize_cone_atomic(RpAtomic* atomic);
void refresh_cone_atomic(RpAtomic* atomic, f32 radius, f32 slope, f32 length);
void set_atomic_color(RpAtomic* atomic, xColor_tag colour);
// The atomic's frame takes `matrix`; its world sphere is the local one
// moved by it and scaled by `scale`.
void move_atomic(RpAtomic* atomic, const xMat4x3& matrix, f32 scale);
void destroy_atomic(RpAtomic* atomic);

// Sorting order of the lights' cone shapes: radius, then length, then
// slope, each equal within its tolerance (0.1, 0.5, 0.5).
struct cone_attrib
{
    f32 radius;
    f32 max_dist;
    f32 slope;
    void* spot;
};
s32 compare_cones(const cone_attrib& a, const cone_attrib& b);
// Whether `b` may use the geometry made for `a` (0.1, 0.5, 0.1).
bool shares_cone(const cone_attrib& a, const cone_attrib& b);
} // namespace zSpotlightCone

#endif
