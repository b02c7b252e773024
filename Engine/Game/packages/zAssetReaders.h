#ifndef ZASSETREADERS_H
#define ZASSETREADERS_H

// Read transforms and unload callbacks of the registry's models, single
// textures, worlds, world geometry, navigation meshes, splines and spline
// paths. All readers take (userdata, asset id, data, size, &new size);
// userdata is not used.
//
// Navigation meshes, splines and spline paths hold pointer slots in their
// assets. On this host a pointer does not fit those slots, so their
// readers build native records beside the asset (in the heap level of the
// asset's layer) and return those; the new size stays the asset's size.

#include "zGameCalls.h"
#include "xBase.h"
#include "xNavigationMeshAsset.h"
#include "xNurbs.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

void* BSP_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void BSP_Unload(void* data, u32 aid);
void* JSP_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void JSP_Unload(void* data, u32 aid);
void* Model_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void Model_Unload(void* data, u32 aid);
void* Navigation_Mesh_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

namespace zAsset
{
// The spline path asset head as the package holds it (host order after
// loading), followed by forwards_count + backwards_count asset ids.
struct spline_path_image
{
    xBaseAsset base;
    u8 exclusive;
    u8 used;
    u8 has_hover;
    u8 pad;
    u16 forwards_count;
    u16 backwards_count;
    f32 speed;
    f32 hover_time;
    xVec3 hover_point;
    u32 spline_id;
    u32 forward_ids;  // pointer slot: the stored value is ignored
    u32 backward_ids; // pointer slot: the stored value is ignored
};
static_assert(std::is_standard_layout_v<spline_path_image> && sizeof(spline_path_image) == 48);
static_assert(offsetof(spline_path_image, forwards_count) == 12 && offsetof(spline_path_image, speed) == 16 &&
              offsetof(spline_path_image, hover_point) == 24 && offsetof(spline_path_image, spline_id) == 36 &&
              offsetof(spline_path_image, backward_ids) == 44);

struct spline_path
{
    xBaseAsset base;
    u8 exclusive;
    u8 used;
    u8 has_hover;
    u16 forwards_count;
    u16 backwards_count;
    f32 speed;
    f32 hover_time;
    xVec3 hover_point;
    xNurbs* spline;               // null when the curve is not loaded
    spline_path** forward_paths;  // forwards_count entries (null: not loaded)
    spline_path** backward_paths; // backwards_count entries

    static void* init(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
};
} // namespace zAsset

// The native-record builders, also used by the fuzz targets. Each checks
// every count and index against the asset's size first and refuses a
// malformed asset (0 / null) before touching anything.

// Bytes of native records a navigation mesh asset needs; 0 when malformed.
u32 zNavigationMeshRecordSize(const void* data, u32 size);
// Converts the mesh's arrays to host order and builds its records in
// `mem` (zNavigationMeshRecordSize bytes, pointer-aligned); null when
// malformed. The head and sub-mesh records must be in host order already.
xNavigationMeshAsset* zNavigationMeshBuild(void* data, u32 size, void* mem, u32 memSize);
// Fills a curve record over a spline asset; false when malformed.
bool zNurbsBuild(void* data, u32 size, xNurbs* out);
// Bytes of native record a spline path asset needs; 0 when malformed.
u32 zSplinePathRecordSize(const void* data, u32 size);
// Builds a spline path record in `mem`; ids are resolved through `find`
// (null: not loaded). Null when malformed.
typedef void* (*zAssetFindFn)(u32 id, u32 type);
zAsset::spline_path* zSplinePathBuild(const void* data, u32 size, void* mem, u32 memSize, zAssetFindFn find);

// Layout schemas of the big-endian assets read here ('NGMS' head and
// sub-mesh records, 'SPLN', 'SPLP'); the 3-D kit streams stay bytes.
void zAssetReadersRegisterSchemas();

// The packed-array cursor of navigation meshes: null for a count of 0
// without moving; otherwise the cursor rounded up to the alignment, which
// then moves past count elements of elementSize bytes.
std::uintptr_t advance_to_type_size(std::uintptr_t cursor, u32 alignment);
void* get_next_packed_mem(std::uintptr_t& cursor, s32 count, u32 elementSize, u32 alignment);

#endif
