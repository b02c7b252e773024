// Grass: the knolls of a scene, their world partition, the view window of
// cells around the camera, the clones made in it and their drawing.

#include "zGrass.h"
#include "zGrassLocal.h"

#include "OSReport.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "RwRenderState.h"
#include "xCam.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xRand.h"
#include "xRenderState.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zRenderState.h"
#include "zScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace zGrass
{
namespace
{
constexpr u32 kDYNA = xFourCC("DYNA");
constexpr u32 kGRSM = xFourCC("GRSM");
constexpr u32 kMODL = xFourCC("MODL");
constexpr f32 kPi = 3.14159265f;
// The row stride of the view cell arrays: cell (x, z) is at x + W * z, however small the current
// window is.
constexpr int W = GRASS_MAX_VIEW_CELL_WIDTH;

// Null means the scene has no grass, and the functions below return early on it. `build` sets it
// only once everything has succeeded.
state_type* grass = nullptr;
tuning_type g_tuning;
// While `set` is true, the position and camera here replace those of the game in view_center and
// view_camera.
camera_source g_camera = {false, {0, 0, 0}, nullptr};
// A running total that is not cleared between frames; `render` takes the difference over one pass.
int g_drawn = 0;

// The white ambient light the clones are drawn with.
struct white_kit_asset
{
    xLightKitAsset head;
    xLightKitLightAsset light;
};
white_kit_asset g_white_asset;
xLightKit* g_white_kit = nullptr;

#ifdef X_DEBUG
debug_switches g_debug;
int g_one_clone_left = 0; // what "draw_one_clone" still lets this pass draw
f32 g_clip_expand = 1.0f; // shown, not read
#endif

// The six zeros of each row are filled in by `build`: the phase at random, the other five by
// refresh_wave.
const wave_params kWaves[4] = {{0.11f, 0.5f, 5.0f, 40.0f, 0, 0, 0, 0, 0, 0},
                               {0.15f, 0.9f, 7.0f, -20.0f, 0, 0, 0, 0, 0, 0},
                               {0.09f, 1.0f, 2.0f, 0.0f, 0, 0, 0, 0, 0, 0},
                               {0.1f, 0.3f, 10.0f, 100.0f, 0, 0, 0, 0, 0, 0}};

// Gives zeroed memory for `count` objects, or null. No constructor runs, so T must be valid with
// all its bytes zero. The memory comes from the active heap and is not freed one piece at a time
// in this code.
template <class T>
T* scene_alloc(u32 count, const char* func, int line)
{
    void* p = xMemAlloc(gActiveHeap, count * u32(sizeof(T)), 16, eMemMgrTag_Grass, 0, "zGrass.cpp", func, line);
    if (p != nullptr)
    {
        std::memset(p, 0, count * sizeof(T));
    }
    return static_cast<T*>(p);
}

f32 U()
{
    return xrand_RandomUnitFloatLessThan1();
}

const char* name_of(u32 id)
{
    return xSTAssetNameOrID(id);
}

bool is_prelit(const RpAtomic* atomic)
{
    const RpGeometry* g = atomic != nullptr ? RpAtomicGetGeometry(atomic) : nullptr;
    return g != nullptr && (RpGeometryGetFlags(g) & rpGEOMETRYPRELIT) != 0;
}

// The checks of one "effect:grass" asset: the head, the mesh (its counts
// within the asset, its faces within its vertices) and the prelit model.
bool check_asset(const xDynAsset* dyn, u32 size, const zGrassMeshAsset** mesh_out, RpAtomic** atomic_out, bool report)
{
    // The asset's own size is checked before any field behind its head is read. The two outputs
    // are written only after the last check, so a false result leaves them as the caller set them.
    if (!xDynAssetCheck<asset_type>(dyn, size))
    {
        return false;
    }
    const asset_type& a = *reinterpret_cast<const asset_type*>(dyn);
    const char* name = name_of(a.head.base.id);
    u32 mesh_size = 0;
    const auto* mesh = static_cast<const zGrassMeshAsset*>(xSTFindAssetOfType(a.mesh, kGRSM, &mesh_size));
    if (mesh == nullptr)
    {
        if (report)
        {
            OSReport("%s %s - Could not find grass mesh: 0x%08x.\n", asset_type::type_name(), name, a.mesh);
        }
        return false;
    }
    // Summed in 64 bits so that huge counts cannot wrap around to a small number and pass. By the
    // registered layout a vertex is 32 bytes and a face 6, so 10 vertices and 4 faces need 344
    // bytes behind the header.
    const u64 need = u64(sizeof(zGrassMeshAsset)) + u64(u32(mesh->numVertices)) * sizeof(zGrassMeshVertex) +
                     u64(u32(mesh->numFaces)) * sizeof(zGrassMeshFace);
    if (mesh_size < sizeof(zGrassMeshAsset) || mesh->numVertices < 0 || mesh->numFaces < 0 || need > mesh_size)
    {
        if (report)
        {
            OSReport("%s %s - Grass mesh %s: its counts do not fit its %u bytes; the knoll is refused.\n",
                     asset_type::type_name(), name, name_of(a.mesh), mesh_size);
        }
        return false;
    }
    if (mesh->numVertices > MAX_VERTS_PER_KNOLL)
    {
        if (report)
        {
            OSReport("%s %s - Grass mesh %s has %d vertices (at most %d); the knoll is refused.\n",
                     asset_type::type_name(), name, name_of(a.mesh), mesh->numVertices, MAX_VERTS_PER_KNOLL);
        }
        return false;
    }
    // The faces lie right behind the last vertex; create_knolls works out its `tri` pointer by the
    // same rule.
    const auto* faces = reinterpret_cast<const zGrassMeshFace*>(
        reinterpret_cast<const u8*>(mesh + 1) + std::size_t(mesh->numVertices) * sizeof(zGrassMeshVertex));
    for (s32 f = 0; f < mesh->numFaces; f++)
    {
        // The partition, the density and the clone code use these indexes without testing them
        // again, so one face out of range refuses the whole knoll.
        if (faces[f].a >= mesh->numVertices || faces[f].b >= mesh->numVertices || faces[f].c >= mesh->numVertices)
        {
            if (report)
            {
                OSReport("%s %s - Grass mesh %s: face %d names a vertex it does not have; the knoll is refused.\n",
                         asset_type::type_name(), name, name_of(a.mesh), f);
            }
            return false;
        }
    }
    auto* atomic = static_cast<RpAtomic*>(xSTFindAssetOfType(a.model, kMODL));
    if (atomic == nullptr)
    {
        if (report)
        {
            OSReport("%s %s - Could not find grass model: 0x%08x.\n", asset_type::type_name(), name, a.model);
        }
        return false;
    }
    if (!is_prelit(atomic))
    {
        if (report)
        {
            OSReport("%s %s - Grass model is not prelit: %s.\n", asset_type::type_name(), name, name_of(a.model));
        }
        return false;
    }
    *mesh_out = mesh;
    *atomic_out = atomic;
    return true;
}

// Calls `f` for each DYNA asset of the grass type, in index order. Assets too short to hold an
// xDynAsset are passed over, because `type` could not be read from them.
template <class F>
void for_each_grass_asset(F f)
{
    const u32 hash = xStrHash(asset_type::type_name());
    const s32 n = xSTAssetCountByType(kDYNA);
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        auto* dyn = static_cast<xDynAsset*>(xSTFindAssetByType(kDYNA, i, &size));
        if (dyn != nullptr && size >= sizeof(xDynAsset) && dyn->type == hash)
        {
            f(dyn, size);
        }
    }
}

// ---- knolls, caches, partition -------------------------------------------------

bool create_knolls(knoll_type*& knolls, int& count)
{
    // Two walks over the same assets: the first counts and reports what is refused, the second
    // fills the array and stays silent, so that each refusal is reported once.
    int n = 0;
    for_each_grass_asset([&](xDynAsset* dyn, u32 size) {
        const zGrassMeshAsset* mesh = nullptr;
        RpAtomic* atomic = nullptr;
        if (check_asset(dyn, size, &mesh, &atomic, true))
        {
            n++;
        }
    });
    knolls = nullptr;
    count = 0;
    if (n == 0)
    {
        return false;
    }
    // Too many knolls refuse all of them, not just the surplus. The partition keeps a knoll's
    // index in 8 bits, so MAX_KNOLLS must not go beyond 256.
    if (n > MAX_KNOLLS)
    {
        OSReport("Grass: %d knolls, at most %d; the scene has no grass.\n", n, MAX_KNOLLS);
        return false;
    }
    knolls = scene_alloc<knoll_type>(u32(n), "create_knolls", __LINE__);
    if (knolls == nullptr)
    {
        return false;
    }
    for_each_grass_asset([&](xDynAsset* dyn, u32 size) {
        const zGrassMeshAsset* mesh = nullptr;
        RpAtomic* atomic = nullptr;
        // The test against `n` keeps the second walk inside the array that was sized by the first.
        if (count >= n || !check_asset(dyn, size, &mesh, &atomic, false))
        {
            return;
        }
        const asset_type& a = *reinterpret_cast<const asset_type*>(dyn);
        knoll_type& k = knolls[count++];
        // The knoll points into the loaded asset, mesh and model, so these must stay loaded as
        // long as the grass. `load` later finds the knoll again by this asset address.
        k.asset = &a;
        k.mesh = mesh;
        k.atomic = atomic;
        k.cache_index = 0;
        k.vert = reinterpret_cast<const zGrassMeshVertex*>(mesh + 1);
        k.vert_size = mesh->numVertices;
        k.tri = reinterpret_cast<const zGrassMeshFace*>(k.vert + k.vert_size);
        k.tri_size = mesh->numFaces;
        // Lower bounds for the sizes: a minimum width of 0 becomes 0.1. emit_clones drops clones
        // that come out smaller than these.
        k.width_min = a.width_min < 0.1f ? 0.1f : a.width_min;
        k.height_min = a.height_min < 0.25f ? 0.25f : a.height_min;
        // Bit 0 of the asset's flags is the visibility at the start. Both fields get it, so
        // refresh_visibility sees no change until an event or a reset makes one.
        k.visible = k.was_visible = u8(a.flags & 1);
    });
    return count > 0;
}

void create_caches(state_type& g)
{
    // A cache stands for one distinct model, and knolls with the same atomic share it. Clones are
    // later gathered and drawn by cache, one model after the other.
    g.caches = scene_alloc<grass_cache>(MAX_CACHES, "create_caches", __LINE__);
    g.caches_size = 0;
    if (g.caches == nullptr)
    {
        // With no knolls left, `build` gives up before it comes to the partition.
        g.knolls_size = 0;
        return;
    }
    for (int i = 0; i < g.knolls_size; i++)
    {
        knoll_type& k = g.knolls[i];
        int c = 0;
        while (c < g.caches_size && g.caches[c].atomic != k.atomic)
        {
            c++;
        }
        if (c == g.caches_size)
        {
            if (g.caches_size >= MAX_CACHES)
            {
                OSReport("Grass: caches_size < MAX_CACHES: knoll %s and those after it are dropped.\n",
                         name_of(k.asset->head.base.id));
                // Cuts the list just before this knoll, so that those kept all have a valid cache
                // index.
                g.knolls_size = i;
                return;
            }
            // Zero flags mark the atomic as not owned by the grass: scene_exit destroys only those
            // whose flags have the bit 2.
            g.caches[g.caches_size++] = grass_cache{0, k.atomic, 0, 0};
        }
        k.cache_index = c;
    }
}

f32 model_radius(const state_type& g, int cache)
{
    RpAtomic* a = g.caches[cache].atomic;
    const RwSphere* s = RpAtomicGetBoundingSphere(a);
    return s != nullptr ? s->radius : 0.0f;
}

// Works out how many clones a triangle gets: both density scales times its area times the sum of
// the three vertex alphas over 510. With scales of 1, an area of 1.5 and full alphas (765 / 510 =
// 1.5) that is 2.25: two clones, and a third about one time in four.
void refresh_density(state_type& g, grass_mesh_tri& t)
{
    const knoll_type& k = g.knolls[t.knoll_index];
    const zGrassMeshVertex& v0 = k.vert[t.vert_index[0]];
    const zGrassMeshVertex& v1 = k.vert[t.vert_index[1]];
    const zGrassMeshVertex& v2 = k.vert[t.vert_index[2]];
    const xVec3 e1{v1.position.x - v0.position.x, v1.position.y - v0.position.y, v1.position.z - v0.position.z};
    const xVec3 e2{v2.position.x - v0.position.x, v2.position.y - v0.position.y, v2.position.z - v0.position.z};
    // The cross product of two edges; half its length is the triangle's area.
    const xVec3 c{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const f32 area = 0.5f * std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    f32 expected = k.asset->density_scale * g_tuning.density_scale * area * f32(int(v0.a) + v1.a + v2.a) / 510.0f;
    // Written as a negated test so that NaN becomes 0 too, before the conversion to int.
    if (!(expected > 0.0f))
    {
        expected = 0.0f;
    }
    if (expected > 128.0f)
    {
        expected = 128.0f;
    }
    int n = int(expected);
    if (U() <= expected - f32(n))
    {
        n++;
    }
    if (n > MAX_CLONES)
    {
        n = MAX_CLONES;
    }
    // base_emit keeps the count while the knoll is hidden, so that showing it again needs no new
    // random rounding.
    t.base_emit = u16(n);
    t.emit = k.visible ? u16(n) : u16(0);
}

void refresh_grid_cell_boxes(state_type& g)
{
    // Gives each cell that has triangles a box around those that emit, widened by how far a clone
    // can reach. It needs the emit counts, the box indexes and the box blocks, so partition_meshes
    // calls it last.
    grid_type& grid = g.grid;
    const int cells = grid.sizex * grid.sizez;
    for (int i = 0; i < cells; i++)
    {
        grid_cell& cell = grid.cells[i];
        if (cell.tri_size == 0)
        {
            continue;
        }
        // Boxes are stored in blocks, one for 256 cells. `i >> 8` picks the block and box_index, a
        // byte, the place in it.
        xBox& box = grid.boxes[i >> 8][cell.box_index];
        // Starts inside out, so that the first triangle sets every bound.
        box.lower = xVec3{1e38f, 1e38f, 1e38f};
        box.upper = xVec3{-1e38f, -1e38f, -1e38f};
        for (int t = cell.first_tri; t < cell.first_tri + cell.tri_size; t++)
        {
            const grass_mesh_tri& tri = g.tri[t];
            if (tri.emit == 0)
            {
                continue;
            }
            const knoll_type& k = g.knolls[tri.knoll_index];
            xVec3 lo{1e38f, 1e38f, 1e38f}, hi{-1e38f, -1e38f, -1e38f};
            f32 H = 0.0f;
            for (u16 vi : tri.vert_index)
            {
                const zGrassMeshVertex& v = k.vert[vi];
                lo = xVec3{std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
                hi = xVec3{std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
                H = std::max(H, v.height);
            }
            // A generous margin: emit_clones adds at most half of the random share, this adds all
            // of it. With a radius of 1, height_scale 1, H 2 and rand_height 0.5 the margin is 3,
            // while the tallest clone has a height factor of 2.5.
            const f32 m =
                model_radius(g, tri.cache_index) * std::max((1.0f + g_tuning.rand_height) * k.asset->height_scale * H,
                                                            (1.0f + g_tuning.rand_width) * k.asset->width_scale);
            box.lower = xVec3{std::min(box.lower.x, lo.x - m), std::min(box.lower.y, lo.y - m),
                              std::min(box.lower.z, lo.z - m)};
            box.upper = xVec3{std::max(box.upper.x, hi.x + m), std::max(box.upper.y, hi.y + m),
                              std::max(box.upper.z, hi.z + m)};
        }
    }
}

int clampi(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Sorts the triangles of all knolls into a grid so that those of one cell lie next to each other
// in g.tri. The order is bounds, grid size, one sort key a triangle, the sort, the range of each
// cell, the triangles and then the boxes. On false, `build` leaves the scene without grass.
bool partition_meshes(state_type& g)
{
    grid_type& grid = g.grid;
    xVec3 lo{1e38f, 1e38f, 1e38f}, hi{-1e38f, -1e38f, -1e38f};
    int tris = 0;
    for (int i = 0; i < g.knolls_size; i++)
    {
        const knoll_type& k = g.knolls[i];
        // These are the bounds stated in the mesh, not measured from its vertices; that is why the
        // cell of a triangle is clamped to the grid further down.
        lo = xVec3{std::min(lo.x, k.mesh->min.x), std::min(lo.y, k.mesh->min.y), std::min(lo.z, k.mesh->min.z)};
        hi = xVec3{std::max(hi.x, k.mesh->max.x), std::max(hi.y, k.mesh->max.y), std::max(hi.z, k.mesh->max.z)};
        tris += k.tri_size;
    }
    g.tri_size = 0;
    grid.ylower = lo.y;
    grid.yupper = hi.y;
    if (tris == 0)
    {
        return true;
    }
    // The comparisons are written so that NaN fails them. The limit of 1e6 keeps the conversions
    // to int below in range.
    if (!(lo.x <= hi.x && lo.z <= hi.z) ||
        !(std::fabs(lo.x) < 1e6f && std::fabs(hi.x) < 1e6f && std::fabs(lo.z) < 1e6f && std::fabs(hi.z) < 1e6f))
    {
        OSReport("Grass: the mesh bounds are not usable; the scene has no grass.\n");
        return false;
    }
    // Multiplying by 0.2 makes cells of 5 units, which must agree with CELL_SIZE, since
    // process_view_area uses that to turn indexes back into positions. Bounds from -7 to 12 give
    // an origin of -2 and a size of 3 + 2 + 1 = 6 cells.
    grid.originx = int(std::floor(0.2f * lo.x));
    grid.originz = int(std::floor(0.2f * lo.z));
    grid.sizex = int(std::ceil(0.2f * hi.x)) - grid.originx + 1;
    grid.sizez = int(std::ceil(0.2f * hi.z)) - grid.originz + 1;
    // The product is taken in 64 bits so that it cannot overflow. A cell's number must also fit
    // the upper 16 bits of the sort key, so MAX_GRID_SIZE cannot go beyond 65536.
    if (grid.sizex <= 0 || grid.sizez <= 0 || s64(grid.sizex) * grid.sizez > MAX_GRID_SIZE)
    {
        OSReport("Grass: a grid of %d x %d cells (at most %d); the scene has no grass.\n", grid.sizex, grid.sizez,
                 MAX_GRID_SIZE);
        return false;
    }
    // first_tri is a u16, and the face number has 16 bits in key_index.
    if (tris > 65535)
    {
        OSReport("Grass: %d triangles (at most 65535); the scene has no grass.\n", tris);
        return false;
    }
    const int cells = grid.sizex * grid.sizez;
    // Rounded up: 300 cells need two blocks.
    const int blocks = (cells + 255) / 256;
    grid.cells = scene_alloc<grid_cell>(u32(cells), "partition_meshes", __LINE__);
    grid.boxes = scene_alloc<xBox*>(u32(blocks), "partition_meshes", __LINE__);
    g.tri = scene_alloc<grass_mesh_tri>(u32(tris), "partition_meshes", __LINE__);
    if (grid.cells == nullptr || grid.boxes == nullptr || g.tri == nullptr)
    {
        return false;
    }
    struct key_index
    {
        // From the high bits down: cell, cache, knoll. Sorting by it brings a cell's triangles
        // together and, inside the cell, those that share a model.
        u32 key;
        u32 index; // knoll << 16 | face
    };
    std::vector<key_index> keys;
    keys.reserve(std::size_t(tris));
    for (int k = 0; k < g.knolls_size; k++)
    {
        const knoll_type& kn = g.knolls[k];
        for (int f = 0; f < kn.tri_size; f++)
        {
            const zGrassMeshVertex& a = kn.vert[kn.tri[f].a];
            const zGrassMeshVertex& b = kn.vert[kn.tri[f].b];
            const zGrassMeshVertex& c = kn.vert[kn.tri[f].c];
            const f32 minx = std::min({a.position.x, b.position.x, c.position.x});
            const f32 maxx = std::max({a.position.x, b.position.x, c.position.x});
            const f32 minz = std::min({a.position.z, b.position.z, c.position.z});
            const f32 maxz = std::max({a.position.z, b.position.z, c.position.z});
            // A triangle belongs to one cell, though it may stick out of it, and process_view_area
            // measures to the cell's square with only one cell to spare. This limit bounds the
            // overhang. The negated tests refuse NaN as well.
            if (!(maxx - minx <= GRASS_MAX_TRI_SCALE + 0.01f) || !(maxz - minz <= GRASS_MAX_TRI_SCALE + 0.01f))
            {
                OSReport("Grass: knoll %s face %d spans more than %g units; the scene has no grass.\n",
                         name_of(kn.asset->head.base.id), f, double(GRASS_MAX_TRI_SCALE));
                return false;
            }
            // The factor is a third for the centre times 0.2 for the cell. Corners at x 4, 6 and
            // 11 add up to 21, which gives 1.4 and so cell 1.
            const f32 fx = std::floor((a.position.x + b.position.x + c.position.x) * 0.0666667f);
            const f32 fz = std::floor((a.position.z + b.position.z + c.position.z) * 0.0666667f);
            const int ix = clampi(int(fx), grid.originx, grid.originx + grid.sizex - 1);
            const int iz = clampi(int(fz), grid.originz, grid.originz + grid.sizez - 1);
            const u32 cell = u32((ix - grid.originx) + grid.sizex * (iz - grid.originz));
            // Cell 3, cache 1 and knoll 2 give the key 0x30102; face 5 of that knoll has the index
            // 0x20005.
            keys.push_back(key_index{cell << 16 | u32(kn.cache_index) << 8 | u32(k), u32(k) << 16 | u32(f)});
        }
    }
    // A stable sort, so that the triangles of one knoll in one cell keep their order in the mesh.
    std::stable_sort(keys.begin(), keys.end(), [](const key_index& x, const key_index& y) { return x.key < y.key; });
    std::size_t t = 0;
    for (int c = 0; c < cells; c++)
    {
        const std::size_t first = t;
        // `t` only moves forward over the sorted keys, so all the ranges are found in one pass; a
        // cell without triangles gets an empty range.
        while (t < keys.size() && int(keys[t].key >> 16) == c)
        {
            t++;
        }
        // tri_size is a byte, so MAX_CELL_TRIS must stay below 256.
        if (t - first > std::size_t(MAX_CELL_TRIS))
        {
            OSReport("Grass: grid cell %d holds %d triangles (at most %d); the scene has no grass.\n", c,
                     int(t - first), MAX_CELL_TRIS);
            return false;
        }
        grid.cells[c].first_tri = u16(first);
        grid.cells[c].tri_size = u8(t - first);
    }
    for (std::size_t i = 0; i < keys.size(); i++)
    {
        grass_mesh_tri& tri = g.tri[i];
        const int k = int(keys[i].index >> 16);
        const int f = int(keys[i].index & 0xFFFF);
        tri.knoll_index = u8(k);
        // The shift leaves the cache index in the low byte, and the cast cuts off the cell above
        // it.
        tri.cache_index = u8(keys[i].key >> 8);
        const zGrassMeshFace& face = g.knolls[k].tri[f];
        tri.vert_index[0] = face.a;
        tri.vert_index[1] = face.b;
        tri.vert_index[2] = face.c;
        // The density reads the knoll and vertex indexes of the triangle, so it comes after they
        // are set.
        refresh_density(g, tri);
    }
    g.tri_size = int(keys.size());
    for (int b = 0; b < blocks; b++)
    {
        // Only cells with triangles take a box, and the count starts again in each block, so
        // box_index stays within 0 to 255. Cell 300 is in block 1, and its index is the number of
        // filled cells from 256 to 299.
        int boxed = 0;
        const int end = std::min(cells, (b + 1) * 256);
        for (int c = b * 256; c < end; c++)
        {
            if (grid.cells[c].tri_size != 0)
            {
                grid.cells[c].box_index = u8(boxed++);
            }
        }
        if (boxed > 0)
        {
            grid.boxes[b] = scene_alloc<xBox>(u32(boxed), "partition_meshes", __LINE__);
            if (grid.boxes[b] == nullptr)
            {
                return false;
            }
        }
    }
    refresh_grid_cell_boxes(g);
    return true;
}

// ---- waves ------------------------------------------------------------------------

void refresh_wave(wave_params& w)
{
    // The angle is in degrees from +z towards +x: 0 gives the direction (0, 1) in x and z, 90
    // gives (1, 0).
    w.xdir = std::sin(w.angle * kPi / 180.0f);
    w.zdir = std::cos(w.angle * kPi / 180.0f);
    // Needs a wavelength other than 0; on_wave keeps an edited one at 0.01 or more.
    w.iwavelength = 1.0f / w.wavelength;
    // The amplitude is multiplied in here already, so animate_clone does not apply it again.
    w.phase_cos = w.amplitude * std::cos(w.phase);
    w.phase_sin = w.amplitude * std::sin(w.phase);
}

void update_animation_waves(state_type& g, f32 dt)
{
    for (wave_params& w : g.anim_wave)
    {
        // Only the phase moves from frame to frame. One sine and one cosine a wave serve all
        // clones, because each clone keeps its own share of the angle in wave_offset.
        w.phase = xrmod(w.phase + w.frequency * dt);
        w.phase_cos = w.amplitude * std::cos(w.phase);
        w.phase_sin = w.amplitude * std::sin(w.phase);
    }
}

// ---- view area ----------------------------------------------------------------------

view_cell* current(state_type& g)
{
    return g.view_area.cells[g.view_area.current_cells];
}

// Gives the cell's whole chain back to the free list with a single link, which needs last_clone to
// be the true end of the chain. Clearing the flags removes FLAG_INSTANCED too, so the cell is
// filled anew when it next comes into view.
void wipe_cell(state_type& g, view_cell& c)
{
    c.flags = 0;
    if (c.clones != nullptr)
    {
        c.last_clone->next = g.head_free_clone;
        g.head_free_clone = c.clones;
    }
    c.clones = c.last_clone = nullptr;
}

void reset_view_area(state_type& g)
{
    view_area_type& v = g.view_area;
    // Forgets the clones without giving them back. `reset` rebuilds the free list over the whole
    // buffer directly afterwards; without that step the clones would be lost.
    std::memset(static_cast<void*>(v.cells), 0, sizeof(v.cells));
    v.current_cells = 0;
    v.originx = g.grid.originx;
    v.originz = g.grid.originz;
    v.sizex = v.sizez = 0;
}

// Moves the window over the grid. Cells in both the old and the new window keep their clones,
// those left behind give them back and new ones start empty. When the origin goes from 3 to 5, the
// cell at column 2 moves to column 0, as both stand for grid column 5.
void displace_view_area(state_type& g, int x0, int x1, int z0, int z1)
{
    view_area_type& v = g.view_area;
    int sx = x1 - x0 + 1, sz = z1 - z0 + 1;
    // An end before its start, as refresh_view_area passes for a camera off the grid, becomes an
    // empty window, so every old cell is wiped.
    sx = sx < 0 ? 0 : sx;
    sz = sz < 0 ? 0 : sz;
    if (x0 == v.originx && z0 == v.originz && sx == v.sizex && sz == v.sizez)
    {
        return;
    }
    xASSERTMSG(sx <= W && sz <= W, "the view window is wider than %d cells", W);
    // The arrays have W cells a row, so the size is cut to that even where the assert does not
    // stop the program.
    sx = sx > W ? W : sx;
    sz = sz > W ? W : sz;
    view_cell* from = v.cells[v.current_cells];
    view_cell* to = v.cells[1 - v.current_cells];
    // Only the cells that are kept get written below, so the others must be zero already.
    std::memset(static_cast<void*>(to), 0, sizeof(v.cells[0]));
    for (int z = 0; z < v.sizez; z++)
    {
        for (int x = 0; x < v.sizex; x++)
        {
            view_cell& c = from[x + W * z];
            const int gx = v.originx + x, gz = v.originz + z;
            if (gx >= x0 && gx < x0 + sx && gz >= z0 && gz < z0 + sz)
            {
                // The copy takes the chain pointers along. The old cell is cleared after this, so
                // a chain never has two owners.
                to[(gx - x0) + W * (gz - z0)] = c;
            }
            else if (c.flags & view_cell::FLAG_INSTANCED)
            {
                wipe_cell(g, c);
            }
            c = view_cell{};
        }
    }
    v.current_cells = 1 - v.current_cells;
    v.originx = x0;
    v.originz = z0;
    v.sizex = sx;
    v.sizez = sz;
}

// Null when there is nothing to test or draw: the cell has no triangles, or its box is still
// inside out because none of its triangles was counted in.
const xBox* cell_box(const state_type& g, int index)
{
    const grid_cell& c = g.grid.cells[index];
    if (c.tri_size == 0)
    {
        return nullptr;
    }
    const xBox& b = g.grid.boxes[index >> 8][c.box_index];
    return b.lower.x <= b.upper.x ? &b : nullptr;
}

u8 frustum(const RwCamera* cam, const xVec3& c, f32 r)
{
    // Without a camera everything counts as inside, so only distance limits the grass.
    if (cam == nullptr)
    {
        return u8(rwSPHEREINSIDE);
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return u8(RwCameraFrustumTestSphere(cam, &s));
}

// Scatters up to tri.emit clones over one triangle and appends them to the cell's chain. Clones
// that come out too small are dropped, not tried again, so the cell may get fewer.
void emit_clones(state_type& g, view_cell& cell, const grass_mesh_tri& tri)
{
    const knoll_type& k = g.knolls[tri.knoll_index];
    const asset_type& a = *k.asset;
    RpAtomic* atomic = g.caches[tri.cache_index].atomic;
    const RwSphere* ms = RpAtomicGetBoundingSphere(atomic);
    const zGrassMeshVertex& A = k.vert[tri.vert_index[0]];
    const zGrassMeshVertex& B = k.vert[tri.vert_index[1]];
    const zGrassMeshVertex& C = k.vert[tri.vert_index[2]];
    const tuning_type& tu = g_tuning;
    for (int i = 0; i < tri.emit; i++)
    {
        // Random weights for the three corners. The square root spreads the points evenly over the
        // area instead of crowding them at a corner. Random values of 0.75 and 0.4 give s = 0.5, t
        // = 0.2 and r = 0.3; the sum is always 1.
        const f32 s = 1.0f - std::sqrt(1.0f - U());
        const f32 t = (1.0f - s) * U();
        const f32 r = 1.0f - s - t;
        // A random factor around height_scale times the height blended from the corners. With
        // height_scale 2 and rand_height 0.5 the factor runs from 1.5 to 2.5.
        const f32 h = (a.height_scale * (1.0f - tu.rand_height * 0.5f) + a.height_scale * tu.rand_height * U()) *
                      (s * A.height + t * B.height + r * C.height);
        if (h < k.height_min)
        {
            // Left before a node is taken from the free list, so nothing has to be given back.
            continue;
        }
        const f32 w = a.width_scale * (1.0f - tu.rand_width * 0.5f) + a.width_scale * tu.rand_width * U();
        if (w < k.width_min)
        {
            continue;
        }
        const f32 ang = 2.0f * kPi * U();
        if (g.head_free_clone == nullptr)
        {
            // The pool is used up. populate_cell still marks the cell as instanced, so it stays
            // thin until it is wiped and filled again.
            return;
        }
        clone_node& c = *g.head_free_clone;
        g.head_free_clone = c.next;
        c.next = nullptr;
        if (cell.clones == nullptr)
        {
            cell.clones = &c;
        }
        else
        {
            cell.last_clone->next = &c;
        }
        // Kept at the true end of the chain, because wipe_cell links the free list on here.
        cell.last_clone = &c;
        c.cache_index = tri.cache_index;
        const f32 v = f32(xrand_RandomInt32()) * (1.0f / 4294967296.0f);
        const f32 kk = 1.0038824f * (1.0f - tu.rand_intensity + tu.rand_intensity * v);
        auto channel = [&](u8 ca, u8 cb, u8 cc) {
            // Bounded before the conversion, because a float outside the range of a byte has no
            // defined result. A full channel with factor 1.0038824 gives 255.99 and so 255.
            const f32 x = kk * (s * ca + t * cb + r * cc);
            return x >= 255.0f ? u8(255) : (x > 0.0f ? u8(x) : u8(0));
        };
        // The alpha starts opaque and is set by distance in process_view_area. The corner alphas
        // are not used here: they are the density that refresh_density reads.
        c.color = xColor_tag{channel(A.r, B.r, C.r), channel(A.g, B.g, C.g), channel(A.b, B.b, C.b), 255};
        const f32 sa = std::sin(ang), ca = std::cos(ang);
        xMat4x3& m = c.mat;
        m = xMat4x3{};
        if (a.orient == ORIENT_UP)
        {
            // The clone stands upright whatever the slope. The size is part of the matrix: right
            // and at have length w and are turned by the random angle, up has length h.
            m.right = xVec3{w * sa, 0.0f, w * ca};
            m.up = xVec3{0.0f, h, 0.0f};
            m.at = xVec3{-w * ca, 0.0f, w * sa};
        }
        else
        {
            xVec3 n{s * A.normal.x + t * B.normal.x + r * C.normal.x, s * A.normal.y + t * B.normal.y + r * C.normal.y,
                    s * A.normal.z + t * B.normal.z + r * C.normal.z};
            f32 nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // Blended normals can cancel out to zero length; the clone then stands straight up.
            n = nl > 0.0f ? xVec3{n.x / nl, n.y / nl, n.z / nl} : xVec3{0.0f, 1.0f, 0.0f};
            // At right angles to n within the x-y plane. For n = (0, 1, 0) it is (1, 0, 0); for n
            // along z it has no length, so the x axis is taken.
            xVec3 side{n.y, -n.x, 0.0f};
            f32 sl = std::sqrt(side.x * side.x + side.y * side.y);
            side = sl > 0.0f ? xVec3{side.x / sl, side.y / sl, 0.0f} : xVec3{1.0f, 0.0f, 0.0f};
            xVec3 front{side.y * n.z - side.z * n.y, side.z * n.x - side.x * n.z, side.x * n.y - side.y * n.x};
            const f32 fl = std::sqrt(front.x * front.x + front.y * front.y + front.z * front.z);
            front = fl > 0.0f ? xVec3{front.x / fl, front.y / fl, front.z / fl} : xVec3{0.0f, 0.0f, 1.0f};
            const xVec3 R{w * side.x, w * side.y, w * side.z};
            // With ORIENT_ROTATE the clone leans along the normal. Otherwise up stays vertical
            // while right and at follow the slope, which shears the model instead of turning it.
            const xVec3 Up = a.orient == ORIENT_ROTATE ? xVec3{h * n.x, h * n.y, h * n.z} : xVec3{0.0f, h, 0.0f};
            const xVec3 F{w * front.x, w * front.y, w * front.z};
            // Turned by the angle about the frame's up axis.
            m.right = xVec3{ca * R.x - sa * F.x, ca * R.y - sa * F.y, ca * R.z - sa * F.z};
            m.up = Up;
            m.at = xVec3{sa * R.x + ca * F.x, sa * R.y + ca * F.y, sa * R.z + ca * F.z};
        }
        // The same weights as for height and colour, so a clone matches the spot it stands on.
        m.pos = xVec3{s * A.position.x + t * B.position.x + r * C.position.x,
                      s * A.position.y + t * B.position.y + r * C.position.y,
                      s * A.position.z + t * B.position.z + r * C.position.z};
        // The model's sphere centre is carried through the clone's matrix, since it need not lie
        // at the model's origin.
        const xVec3 mc = ms != nullptr ? xVec3{ms->center.x, ms->center.y, ms->center.z} : xVec3{0, 0, 0};
        c.sphere.center = xVec3{m.pos.x + mc.x * m.right.x + mc.y * m.up.x + mc.z * m.at.x,
                                m.pos.y + mc.x * m.right.y + mc.y * m.up.y + mc.z * m.at.y,
                                m.pos.z + mc.x * m.right.z + mc.y * m.up.z + mc.z * m.at.z};
        c.sphere.r = (ms != nullptr ? ms->radius : 0.0f) * std::max(w, h);
        // Clones that do not animate get no wave offsets; animate_clone returns their matrix
        // unchanged.
        if (a.animate <= 0.0f)
        {
            c.animate = 0;
        }
        else
        {
            c.animate = 1;
            for (int wv = 0; wv < 4; wv++)
            {
                const wave_params& wp = g.anim_wave[wv];
                // Where the clone stands along the wave's direction, as an angle. Storing its
                // cosine and sine saves animate_clone all trigonometry.
                const f32 th = (m.pos.x * wp.xdir + m.pos.z * wp.zdir) * wp.iwavelength;
                c.wave_offset[wv] = xVec2{a.animate * std::cos(th), a.animate * std::sin(th)};
            }
        }
    }
}

void populate_cell(state_type& g, view_cell& cell, int grid_index)
{
    const grid_cell& gc = g.grid.cells[grid_index];
    for (int t = gc.first_tri; t < gc.first_tri + gc.tri_size; t++)
    {
        // Triangles of hidden knolls have an emit count of 0 and are passed over.
        if (g.tri[t].emit > 0)
        {
            emit_clones(g, cell, g.tri[t]);
        }
    }
    // Set even when no clone came out, so that the cell is not filled again on each frame.
    cell.flags |= view_cell::FLAG_INSTANCED;
}

const RwCamera* view_camera()
{
    if (g_camera.set)
    {
        // An override may carry a null camera, which `frustum` takes as everything in view.
        return g_camera.camera;
    }
    return RwCameraGetCurrentCamera();
}

xVec3 view_center()
{
    if (g_camera.set)
    {
        return g_camera.pos;
    }
#ifdef X_DEBUG
    if (g_debug.use_game_camera && xglobals != nullptr && xglobals->cam != nullptr)
    {
        return xglobals->cam->mat.pos;
    }
#endif
    const xMat4x3* m = zCamGetMatrix();
    return m != nullptr ? m->pos : xVec3{0, 0, 0};
}

// Settles for each cell of the window whether it is wiped, filled or kept, and then which of its
// clones are drawn and with what alpha. refresh_view_area must have set the centre and moved the
// window first, because both are read here.
void process_view_area(state_type& g)
{
    view_area_type& v = g.view_area;
    const RwCamera* cam = view_camera();
    const f32 cx = v.center.x, cz = v.center.z;
    // One cell is added because triangles can stick out of their cell. The fade limit is a cell
    // smaller: a cell that comes nearer than that is treated as opaque as a whole.
    const f32 cull = g.dist_cull + CELL_SIZE;
    const f32 near_fade = g.dist_fade - CELL_SIZE;
    view_cell* cells = current(g);
    for (int z = 0; z < v.sizez; z++)
    {
        for (int x = 0; x < v.sizex; x++)
        {
            view_cell& cell = cells[x + W * z];
            const int gx = v.originx + x, gz = v.originz + z;
            // From window to grid coordinates. It stays inside the grid because refresh_view_area
            // clamps the window to it.
            const int index = (gx - g.grid.originx) + g.grid.sizex * (gz - g.grid.originz);
            const xBox* box = cell_box(g, index);
            if (box == nullptr)
            {
                continue;
            }
            // Cleared first, so that each `continue` below leaves the cell out of `gather`.
            cell.flags &= u16(~view_cell::FLAG_DRAWN);
            const f32 x0 = f32(gx) * CELL_SIZE - cx, x1 = x0 + CELL_SIZE;
            const f32 z0 = f32(gz) * CELL_SIZE - cz, z1 = z0 + CELL_SIZE;
            // The nearest point of the cell's square to the camera, one axis at a time. Edges at
            // 10 and 15 give 10, at -12 and -7 give -7, and at -2 and 3 give 0, since the camera
            // is between them.
            const f32 ex = (x0 <= 0.0f && x1 >= 0.0f) ? 0.0f : (std::fabs(x0) < std::fabs(x1) ? x0 : x1);
            const f32 ez = (z0 <= 0.0f && z1 >= 0.0f) ? 0.0f : (std::fabs(z0) < std::fabs(z1) ? z0 : z1);
            const f32 d2 = ex * ex + ez * ez;
            if (d2 >= cull * cull)
            {
                if (cell.flags & view_cell::FLAG_INSTANCED)
                {
                    // Too far away: the clones go back to the pool. When the cell returns it is
                    // filled with new random ones.
                    wipe_cell(g, cell);
                }
                continue;
            }
            const xVec3 bc{0.5f * (box->lower.x + box->upper.x), 0.5f * (box->lower.y + box->upper.y),
                           0.5f * (box->lower.z + box->upper.z)};
            const xVec3 half{0.5f * (box->upper.x - box->lower.x), 0.5f * (box->upper.y - box->lower.y),
                             0.5f * (box->upper.z - box->lower.z)};
            // The box is tested by the sphere around it, whose radius is half the box's diagonal.
            cell.culling = frustum(cam, bc, std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z));
            if (cell.culling == rwSPHEREOUTSIDE)
            {
                if (cell.flags & view_cell::FLAG_INSTANCED)
                {
                    // Cells out of view give their clones back as well, so the fixed pool is there
                    // for what can be seen.
                    wipe_cell(g, cell);
                }
                continue;
            }
            if (!(cell.flags & view_cell::FLAG_INSTANCED))
            {
                populate_cell(g, cell, index);
            }
            // Only a cell cut by the edge of the view has its clones tested one by one; in a cell
            // wholly inside they all count as visible.
            if (cell.culling == rwSPHEREBOUNDARY)
            {
                bool any = false;
                for (clone_node* c = cell.clones; c != nullptr; c = c->next)
                {
                    c->culling = frustum(cam, c->sphere.center, c->sphere.r);
                    any = any || c->culling != 0;
                }
                if (!any)
                {
                    // The cell touches the view but none of its clones does. It is not drawn this
                    // time but keeps them.
                    continue;
                }
            }
            else
            {
                for (clone_node* c = cell.clones; c != nullptr; c = c->next)
                {
                    c->culling = 2;
                }
            }
            cell.flags |= view_cell::FLAG_DRAWN;
            if (near_fade > 0.0f && d2 <= near_fade * near_fade)
            {
                // FLAG_FADED records that alphas may be below 255, so they are put back once when
                // the cell comes near and not on every frame.
                if (cell.flags & view_cell::FLAG_FADED)
                {
                    cell.flags &= u16(~view_cell::FLAG_FADED);
                    for (clone_node* c = cell.clones; c != nullptr; c = c->next)
                    {
                        c->color.a = 255;
                    }
                }
                continue;
            }
            cell.flags |= view_cell::FLAG_FADED;
            // Distances are compared as squares, which avoids a root for each clone.
            const f32 f2 = g.dist_fade * g.dist_fade, c2 = g.dist_cull * g.dist_cull;
            for (clone_node* c = cell.clones; c != nullptr; c = c->next)
            {
                const f32 dx = c->mat.pos.x - cx, dz = c->mat.pos.z - cz;
                const f32 D2 = dx * dx + dz * dz;
                if (D2 <= f2)
                {
                    c->color.a = 255;
                }
                else if (D2 >= c2)
                {
                    // Beyond the cull distance: `gather` skips clones with 0 here. The value is
                    // worked out afresh on the next pass.
                    c->culling = 0;
                }
                else
                {
                    // Linear in the squared distance. With a fade at 30 and a cull at 35, a clone
                    // at 32 gets 255.99 - 124 * 255.99 / 325, which is 158. This branch needs c2
                    // above f2, so the divisor is never 0.
                    c->color.a = u8(int(255.99f - (D2 - f2) * 255.99f / (c2 - f2)));
                }
            }
        }
    }
}

// Events change only a knoll's `visible`; here the change reaches the emit counts of its
// triangles. `render` calls this before the view is worked out, because filling a cell reads those
// counts.
void refresh_visibility(state_type& g)
{
    for (int k = 0; k < g.knolls_size; k++)
    {
        knoll_type& kn = g.knolls[k];
        // Nothing to do for an unchanged knoll, so the walk over all triangles happens only after
        // a change.
        if (kn.visible == kn.was_visible)
        {
            continue;
        }
        kn.was_visible = kn.visible;
        for (int t = 0; t < g.tri_size; t++)
        {
            if (g.tri[t].knoll_index == k)
            {
                g.tri[t].emit = kn.visible ? g.tri[t].base_emit : u16(0);
            }
        }
    }
}

// Pointers into the clone pool, one list a cache, valid only until the view changes again.
// `gather` refills them for each pass.
clone_node* g_draw_lists[MAX_CACHES][MAX_CLONES];
int g_draw_counts[MAX_CACHES];

void gather(state_type& g)
{
    std::memset(g_draw_counts, 0, sizeof(g_draw_counts));
    const view_area_type& v = g.view_area;
    const view_cell* cells = v.cells[v.current_cells];
    for (int z = 0; z < v.sizez; z++)
    {
        for (int x = 0; x < v.sizex; x++)
        {
            const view_cell& cell = cells[x + W * z];
            // Both flags are needed: the first says that the cell was filled, the second that it
            // passed the last view test.
            if ((cell.flags & (view_cell::FLAG_INSTANCED | view_cell::FLAG_DRAWN)) !=
                (view_cell::FLAG_INSTANCED | view_cell::FLAG_DRAWN))
            {
                continue;
            }
            for (clone_node* c = cell.clones; c != nullptr; c = c->next)
            {
                if (c->culling == 0)
                {
                    continue;
                }
                int& n = g_draw_counts[c->cache_index];
                // All caches together share a pool of MAX_CLONES, and a clone is in one cell's
                // chain, so this is a guard for the array and not an expected case.
                if (n >= MAX_CLONES)
                {
                    xASSERTMSG(n < MAX_CLONES, "more than %d clones of one cache", MAX_CLONES);
                    continue;
                }
                g_draw_lists[c->cache_index][n++] = c;
            }
        }
    }
}

// Draws all clones of a model through its one atomic: the matrix, world sphere and material colour
// are overwritten for each clone and the atomic is rendered at once. Afterwards it still holds the
// values of the last clone.
void render_clones(state_type& g, int cache)
{
    RpAtomic* atomic = g.caches[cache].atomic;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    RpGeometry* geom = RpAtomicGetGeometry(atomic);
    if (frame == nullptr || geom == nullptr)
    {
        return;
    }
    // Lets the material colour act on the prelit geometry; the clone's tint and fade are passed
    // through that colour.
    geom->flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    // Only the first material is coloured.
    RpMaterial* mat = RpGeometryGetMaterial(geom, 0);
    const u8 ref = u8(clampi(g_tuning.alpha_compare, 0, 255));
    int count = g_draw_counts[cache];
#ifdef X_DEBUG
    if (g_debug.draw_one_clone)
    {
        // The first clone of the first cache that has any.
        count = count < g_one_clone_left ? count : g_one_clone_left;
        g_one_clone_left -= count;
    }
#endif
    for (int i = 0; i < count; i++)
    {
        const clone_node& c = *g_draw_lists[cache][i];
        xMat4x3 m;
        // The bent matrix goes into a local copy, so that the clone keeps its rest pose and the
        // bend does not add up over frames.
        animate_clone(c, m);
        RwMatrix* fm = RwFrameGetMatrix(frame);
        fm->right = RwV3d{m.right.x, m.right.y, m.right.z};
        fm->up = RwV3d{m.up.x, m.up.y, m.up.z};
        fm->at = RwV3d{m.at.x, m.at.y, m.at.z};
        fm->pos = RwV3d{m.pos.x, m.pos.y, m.pos.z};
        RwMatrixUpdate(fm);
        RwFrameUpdateObjects(frame);
        // The clone's own sphere is put in after the frame update and marked as current, so that
        // it is used as it stands.
        atomic->worldBoundingSphere =
            RwSphere{RwV3d{c.sphere.center.x, c.sphere.center.y, c.sphere.center.z}, c.sphere.r};
        atomic->worldSphereDirty = 0;
        if (mat != nullptr)
        {
            const RwRGBA col{c.color.r, c.color.g, c.color.b, c.color.a};
            RpMaterialSetColor(mat, &col);
        }
        RwGameCubeSetAlphaCompare(7, 0, 0, 6, ref);
        RpAtomicRender(atomic);
        g_drawn++;
    }
}

void create_white_light(state_type&)
{
    // Zeroed first, so that fields not set below are 0. The light lies directly behind the head in
    // the struct, and the kit is prepared from both as one block.
    std::memset(&g_white_asset, 0, sizeof(g_white_asset));
    g_white_asset.head.tagID = xFourCC("LKIT");
    g_white_asset.head.lightCount = 1;
    g_white_asset.light.type = 1;
    g_white_asset.light.color = RwRGBAReal{1.0f, 1.0f, 1.0f, 1.0f};
    g_white_kit = xLightKit_Prepare(&g_white_asset, sizeof(g_white_asset));
}
} // namespace

tuning_type& tuning()
{
    return g_tuning;
}

state_type* state()
{
    return grass;
}

camera_source& camera_override()
{
    return g_camera;
}

// Bends a clone by tilting its up axis with the sum of the four waves. Position, right and at stay
// as they are, so the foot keeps its place while the top sways.
void animate_clone(const clone_node& c, xMat4x3& out)
{
    out = c.mat;
    if (!c.animate || grass == nullptr)
    {
        return;
    }
    f32 dx = 0.0f, dz = 0.0f;
    for (int i = 0; i < 4; i++)
    {
        const wave_params& w = grass->anim_wave[i];
        // The cosine of a sum from stored parts: cos(a + b) = cos a cos b - sin a sin b. The
        // result is animate * amplitude * cos(offset angle + phase). With animate 1, amplitude 0.1
        // and both angles 0 it is 0.1.
        const f32 s = c.wave_offset[i].x * w.phase_cos - c.wave_offset[i].y * w.phase_sin;
        dx += s * w.xdir;
        dz += s * w.zdir;
    }
    // Keeps a vertical blade at its length. With up (0, h, 0), dx 0.75 and dz 0, n is 0.8 and up
    // becomes (0.6h, 0.8h, 0), which still has length h.
    const f32 n = 1.0f / std::sqrt(1.0f + dx * dx + dz * dz);
    const xVec3& u = c.mat.up;
    out.up = xVec3{n * (u.x + dx * u.y), n * (u.y - dx * u.x - dz * u.z), n * (u.z + dz * u.y)};
}

void refresh_view_area()
{
    if (grass == nullptr)
    {
        return;
    }
    state_type& g = *grass;
    // Stored first, because process_view_area measures all distances from it.
    g.view_area.center = view_center();
    // The same reach as the cull limit in process_view_area, so that the window covers the cells
    // that test can keep.
    const f32 r = g.dist_cull + CELL_SIZE;
    const f32 cx = g.view_area.center.x, cz = g.view_area.center.z;
    const int gx1 = g.grid.originx + g.grid.sizex - 1, gz1 = g.grid.originz + g.grid.sizez - 1;
    const f32 lim = 1e6f;
    auto cell_of = [](f32 v, bool up) {
        const f32 c = up ? std::ceil(0.2f * v) : std::floor(0.2f * v);
        // Bounds the number before the conversion to int. NaN fails the first comparison and comes
        // out as -10000000.
        return !(c > -1e7f) ? -10000000 : (!(c < 1e7f) ? 10000000 : int(c));
    };
    (void)lim;
    // With the camera at 12 and a reach of 40, the cells run from floor(-5.6) = -6 to ceil(10.4) =
    // 11, before they are clamped to the grid.
    int x0 = cell_of(cx - r, false), x1 = cell_of(cx + r, true);
    int z0 = cell_of(cz - r, false), z1 = cell_of(cz + r, true);
    x0 = clampi(x0, g.grid.originx, gx1);
    x1 = clampi(x1, g.grid.originx, gx1);
    z0 = clampi(z0, g.grid.originz, gz1);
    z1 = clampi(z1, g.grid.originz, gz1);
    // A camera beyond the grid sees nothing of it.
    if (cx + r < f32(g.grid.originx) * CELL_SIZE || cx - r > f32(gx1 + 1) * CELL_SIZE ||
        cz + r < f32(g.grid.originz) * CELL_SIZE || cz - r > f32(gz1 + 1) * CELL_SIZE)
    {
        // The clamp alone would leave a row of edge cells. An end before the start gives an empty
        // window, and displace_view_area then takes back all clones.
        x1 = x0 - 1;
        z1 = z0 - 1;
    }
    displace_view_area(g, x0, x1, z0, z1);
    process_view_area(g);
}

void render_view_area()
{
    if (grass == nullptr)
    {
        return;
    }
    // The lists are built anew from the flags that process_view_area has just set, then drawn
    // model by model.
    gather(*grass);
#ifdef X_DEBUG
    // Set once for the pass, not for each cache, so that a single clone is drawn in all.
    g_one_clone_left = 1;
#endif
    for (int c = 0; c < grass->caches_size; c++)
    {
        if (g_draw_counts[c] > 0)
        {
            render_clones(*grass, c);
        }
    }
}

int clones_in_cells()
{
    if (grass == nullptr)
    {
        return 0;
    }
    int n = 0;
    const view_area_type& v = grass->view_area;
    const view_cell* cells = v.cells[v.current_cells];
    // Goes over the full array and not just the window; cells outside the window are zero and add
    // nothing.
    for (int i = 0; i < W * W; i++)
    {
        for (const clone_node* c = cells[i].clones; c != nullptr; c = c->next)
        {
            n++;
        }
    }
    return n;
}

int clones_to_draw()
{
    if (grass == nullptr)
    {
        return 0;
    }
    // Rebuilds the shared draw lists as a side effect.
    gather(*grass);
    int n = 0;
    for (int c : g_draw_counts)
    {
        n += c;
    }
    return n;
}

int clones_drawn()
{
    return g_drawn;
}

void pre_render()
{
}

void scene_enter()
{
    grass = nullptr;
    knoll_type* knolls = nullptr;
    int count = 0;
    // Without a usable knoll `grass` stays null. This must run before `load`, which looks for its
    // knoll in the finished state.
    if (!create_knolls(knolls, count))
    {
        return;
    }
    const zSceneParameters* p = globals.sceneCur != nullptr ? globals.sceneCur->parameters : nullptr;
    // A distance of 0 stands for a missing parameter: `build` takes the default for it.
    build(knolls, count, p != nullptr ? p->grassDistFade : 0.0f, p != nullptr ? p->grassDistCull : 0.0f);
}

bool build(knoll_type* knolls, int count, f32 fade, f32 cull)
{
    // Cleared first and set only near the end, so a failure part way leaves no half-built state
    // behind.
    grass = nullptr;
    state_type* g = scene_alloc<state_type>(1, "scene_enter", __LINE__);
    if (g == nullptr || knolls == nullptr || count <= 0)
    {
        return false;
    }
    // The negated test sends NaN and anything up to 1 to the default; larger values are cut at 50,
    // so 80 becomes 50.
    g->dist_fade = !(fade > 1.0f) ? g_tuning.default_dist_fade : (fade > 50.0f ? 50.0f : fade);
    g->dist_cull = !(cull > 1.0f) ? g_tuning.default_dist_cull : (cull > 50.0f ? 50.0f : cull);
    g->knolls = knolls;
    g->knolls_size = count;
    for (int i = 0; i < 4; i++)
    {
        g->anim_wave[i] = kWaves[i];
        // The phase comes before refresh_wave, which works the sine and cosine parts out from it.
        g->anim_wave[i].phase = kPi * U();
        refresh_wave(g->anim_wave[i]);
    }
    create_white_light(*g);
    // Comes before the partition, which needs the cache indexes for its sort keys and boxes. It
    // may also shorten the list of knolls.
    create_caches(*g);
    if (g->knolls_size == 0 || !partition_meshes(*g))
    {
        return false;
    }
    // Set before `reset`, which works on `grass`. The reset builds the free list, and until then
    // no clone can be made.
    grass = g;
    reset();
#ifdef X_DEBUG
    add_tweaks();
#endif
    return true;
}

void scene_exit()
{
#ifdef X_DEBUG
    // The menus point at the scene's knolls and waves.
    xDebugRemoveTweak("FX|Grass");
#endif
    if (grass == nullptr)
    {
        // A refused partition may have made the light kit already.
        if (g_white_kit != nullptr)
        {
            xLightKit_Destroy(g_white_kit);
            g_white_kit = nullptr;
        }
        return;
    }
    for (int c = 0; c < grass->caches_size; c++)
    {
        // Only atomics owned by a cache are destroyed; create_caches marks none, as those belong
        // to the loaded assets.
        if (grass->caches[c].flags & 2)
        {
            RpAtomicDestroy(grass->caches[c].atomic);
        }
    }
    if (g_white_kit != nullptr)
    {
        xLightKit_Destroy(g_white_kit);
        g_white_kit = nullptr;
    }
    // The state itself is not freed here: it came from the heap that was active when it was built.
    grass = nullptr;
}

void setup()
{
}

void update(f32 dt)
{
    if (grass != nullptr)
    {
        update_animation_waves(*grass, dt);
    }
}

void render()
{
    if (grass == nullptr)
    {
        return;
    }
    state_type& g = *grass;
#ifdef X_DEBUG
    if (g_debug.disable_render)
    {
        return;
    }
    if (g_debug.force_default_distances)
    {
        // Written into the state itself, so these distances remain after the switch is turned off,
        // until the next build.
        g.dist_fade = 30.0f;
        g.dist_cull = 35.0f;
    }
#endif
    // First the visibility, then the view: cells filled by the second step read the emit counts
    // changed by the first.
    refresh_visibility(g);
    refresh_view_area();
    zRenderState(eRenderStateGrass);
    RpWorld* world = globals.currWorld;
    xLightKitCurrent* cur = xLightKit_GetCurrent(world);
    // Saved by value, because enabling the white kit may change what `cur` points to. With no
    // current kit, an empty one is put back after drawing.
    const xLightKitCurrent saved = cur != nullptr ? *cur : xLightKitCurrent{nullptr, nullptr, 0.0f};
    if (g_white_kit != nullptr)
    {
        xLightKit_Enable(g_white_kit, world, nullptr, 0.0f);
    }
    xRenderStateSetAlphaDiscard(g_tuning.alpha_compare);
#ifdef X_DEBUG
    const int drawn_before = g_drawn;
#endif
    render_view_area();
    xLightKit_Enable(saved.kit, world, saved.blend, saved.blendPercentage);
    xRenderStateResetAlphaDiscard();
#ifdef X_DEBUG
    // The total is never cleared, so the difference is what this pass has drawn.
    g_debug.clones_drawn = g_drawn - drawn_before;
    debug_render();
#endif
}

// Throws away all clones and sets each knoll's visibility back to its asset's flag. The next
// render fills the cells in view again, with new random clones.
void reset()
{
    if (grass == nullptr)
    {
        return;
    }
    state_type& g = *grass;
    for (int k = 0; k < g.knolls_size; k++)
    {
        // was_visible is left alone on purpose: if the value differs, refresh_visibility notices
        // and updates the triangles at the next render.
        g.knolls[k].visible = u8(g.knolls[k].asset->flags & 1);
    }
    // The cells forget their chains before every node is linked into the free list. If a cell kept
    // its chain, its clones would be in use and free at once.
    reset_view_area(g);
    for (int i = 0; i < MAX_CLONES; i++)
    {
        // Each node points to the next in the buffer and the last to null, which is how
        // emit_clones knows that the pool is used up.
        g.clone_buffer[i].next = i + 1 < MAX_CLONES ? &g.clone_buffer[i + 1] : nullptr;
    }
    g.head_free_clone = &g.clone_buffer[0];
    for (int c = 0; c < g.caches_size; c++)
    {
        g.caches[c].first = 0;
        g.caches[c].size = 0;
    }
}

s32 event_handler(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    base_widget& w = *static_cast<base_widget*>(to);
    // The knoll is null when the asset was refused or dropped; such an object ignores events.
    if (w.knoll == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventVisible:
    case eEventFastVisible:
        // Only the flag changes here; the triangles follow at the next render.
        w.knoll->visible = 1;
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        w.knoll->visible = 0;
        break;
    default:
        break;
    }
    return 1;
}

void load(void* record, xDynAsset* asset, u32 asset_size)
{
    // Built in the caller's storage, which must be large enough for a base_widget.
    base_widget& w = *new (record) base_widget();
    const bool whole = xDynAssetCheck<asset_type>(asset, asset_size);
    xBaseInit(&w, &asset->base);
    w.baseType = eBaseTypeGrass;
    w.eventFunc = event_handler;
    // The links lie behind the asset, so they are used only when the asset has passed its check.
    w.link = whole && w.linkCount != 0 ? xBaseAssetLinks(asset, sizeof(asset_type)) : nullptr;
    if (!whole)
    {
        w.linkCount = 0;
    }
    w.knoll = nullptr;
    if (grass != nullptr)
    {
        for (int k = 0; k < grass->knolls_size; k++)
        {
            // Matched by address: the knoll kept a pointer to the same loaded asset. Knolls that
            // create_caches cut off are beyond knolls_size and are not found.
            if (static_cast<const void*>(grass->knolls[k].asset) == static_cast<const void*>(asset))
            {
                w.knoll = &grass->knolls[k];
            }
        }
    }
}

void RegisterSchemas()
{
    // Seven floats and four bytes make a vertex, three 16-bit indexes a face. The steps must
    // follow the structs that check_asset and create_knolls lay over the same data.
    static const xPKRSchemaStep vertex[] = {xPKRS_F32(7), xPKRS_U8(4), xPKRS_End()};
    static const xPKRSchemaStep face[] = {xPKRS_U16(3), xPKRS_End()};
    // The head, the two counts, the six floats of the bounds, then the vertices and behind them
    // the faces.
    static const xPKRSchemaStep mesh[] = {xPKRS_BaseHead(),        xPKRS_U32(2), xPKRS_F32(6), xPKRS_Tail(8, 4, vertex),
                                          xPKRS_Tail(12, 4, face), xPKRS_End()};
    xPKRSchemaRegister(kGRSM, mesh);
    // orient, reserved, flags, mesh, model, the six sizes; then the links.
    static const xPKRSchemaStep knoll[] = {xPKRS_U8(2),  xPKRS_U16(1),  xPKRS_U32(2),
                                           xPKRS_F32(6), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), knoll);
}

void* MeshRead(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = 0;
    const auto* m = static_cast<const zGrassMeshAsset*>(data);
    // The size is tested before the counts are read, and the sum is in 64 bits so that it cannot
    // wrap. A refusal returns null with an output size of 0.
    if (data == nullptr || size < sizeof(zGrassMeshAsset) || m->numVertices < 0 || m->numFaces < 0 ||
        u64(sizeof(zGrassMeshAsset)) + u64(u32(m->numVertices)) * sizeof(zGrassMeshVertex) +
                u64(u32(m->numFaces)) * sizeof(zGrassMeshFace) >
            size)
    {
        OSReport("GRSM 0x%08X (%s): its counts do not fit its %u bytes; not used\n", aid, xSTAssetNameOrID(aid), size);
        return nullptr;
    }
    *outsize = size;
    // The loaded block itself is returned, not a copy, and knolls later point into it.
    return data;
}

#ifdef X_DEBUG
namespace
{
const char* const kOrientLabels[] = {"Up", "Rotate", "Skew"};

void on_reset(const tweak_info&)
{
    reset();
}

// Every triangle's clone count again (the random rounding draws anew),
// then a reset.
void on_density(const tweak_info&)
{
    if (grass == nullptr)
    {
        return;
    }
    for (int i = 0; i < grass->tri_size; i++)
    {
        refresh_density(*grass, grass->tri[i]);
    }
    reset();
}

void on_wave(const tweak_info& ti)
{
    wave_params* w = static_cast<wave_params*>(ti.context);
    if (w == nullptr)
    {
        return;
    }
    if (ti.value == &w->angle)
    {
        // fmod keeps the sign, so -400 becomes -40.
        w->angle = std::fmod(w->angle, 360.0f);
    }
    // Keeps the division in refresh_wave away from 0; the negated test catches NaN as well.
    if (!(w->wavelength >= 0.01f))
    {
        w->wavelength = 0.01f;
    }
    refresh_wave(*w);
    // Clones carry offsets worked out from the old wavelength and angle, so all of them are made
    // again.
    reset();
}

const tweak_callback kReset = tweak_callback::create(on_reset);
const tweak_callback kDensity = tweak_callback::create(on_density);
const tweak_callback kWave = tweak_callback::create(on_wave);

// Joins a prefix and a name in one buffer. A result holds only until the next call, so each is
// used up before another is made; longer names are cut at 191 characters.
struct namer
{
    char text[192];
    const char* operator()(const char* prefix, const char* name)
    {
        std::snprintf(text, sizeof(text), "%s%s", prefix, name);
        return text;
    }
};

// The switches are tried in a fixed order: colour, density, height. If several are on the first
// wins, and with none the lines are white.
xColor_tag shade(const debug_switches& d, const knoll_type& k, const zGrassMeshFace& f)
{
    const zGrassMeshVertex& a = k.vert[f.a];
    const zGrassMeshVertex& b = k.vert[f.b];
    const zGrassMeshVertex& c = k.vert[f.c];
    if (d.draw_mesh_color)
    {
        return xColor_tag{u8((a.r + b.r + c.r) / 3), u8((a.g + b.g + c.g) / 3), u8((a.b + b.b + c.b) / 3), 255};
    }
    if (d.draw_mesh_density)
    {
        // The vertex alpha is the density: white where grass is thickest, black where there is
        // none.
        const u8 v = u8((a.a + b.a + c.a) / 3);
        return xColor_tag{v, v, v, 255};
    }
    if (d.draw_mesh_height)
    {
        f32 h = (a.height + b.height + c.height) / 3.0f * 255.0f;
        h = h < 0.0f ? 0.0f : (h > 255.0f ? 255.0f : h);
        return xColor_tag{u8(h), u8(h), u8(h), 255};
    }
    return xColor_tag{255, 255, 255, 255};
}
} // namespace

debug_switches& debug()
{
    return g_debug;
}

void debug_render()
{
    if (grass == nullptr)
    {
        return;
    }
    const state_type& g = *grass;
    const debug_switches& d = g_debug;
    // Put back at the end, so that other debug drawing keeps its colour.
    const xColor_tag saved = xDrawGetColor();
    if (d.draw_mesh_wireframe || d.draw_mesh_color || d.draw_mesh_density || d.draw_mesh_height)
    {
        for (int ki = 0; ki < g.knolls_size; ki++)
        {
            const knoll_type& k = g.knolls[ki];
            for (int t = 0; t < k.tri_size; t++)
            {
                const zGrassMeshFace& f = k.tri[t];
                if (f.a >= k.vert_size || f.b >= k.vert_size || f.c >= k.vert_size)
                {
                    continue;
                }
                xDrawSetColor(shade(d, k, f));
                xDrawLine(&k.vert[f.a].position, &k.vert[f.b].position);
                xDrawLine(&k.vert[f.b].position, &k.vert[f.c].position);
                xDrawLine(&k.vert[f.c].position, &k.vert[f.a].position);
            }
        }
    }
    if (d.draw_mesh_bounds)
    {
        xDrawSetColor(255, 255, 0, 255);
        for (int ki = 0; ki < g.knolls_size; ki++)
        {
            const zGrassMeshAsset& m = *g.knolls[ki].mesh;
            const xBox b{m.max, m.min};
            xDrawBox(&b);
        }
    }
    // The cell number comes from a tweak and may lie beyond this scene's grid, so it is tested
    // against the real size.
    if (d.draw_one_cell && d.one_cell >= 0 && d.one_cell < g.grid.sizex * g.grid.sizez && g.grid.cells != nullptr)
    {
        if (const xBox* b = cell_box(g, d.one_cell))
        {
            xDrawSetColor(0, 255, 0, 255);
            xDrawBox(b);
        }
    }
    if (d.draw_clone_bounds)
    {
        xDrawSetColor(0, 255, 255, 255);
        const view_area_type& v = g.view_area;
        const view_cell* cells = v.cells[v.current_cells];
        for (int i = 0; i < W * W; i++)
        {
            for (const clone_node* c = cells[i].clones; c != nullptr; c = c->next)
            {
                if (c->culling != 0)
                {
                    xDrawSphere(&c->sphere.center, c->sphere.r, 0);
                }
            }
        }
    }
    xDrawSetColor(saved);
}

// Registers addresses inside the scene's state and assets, so scene_exit has to remove the menu
// before that memory goes.
void add_tweaks()
{
    if (grass == nullptr)
    {
        return;
    }
    state_type& g = *grass;
    namer n;
    const char* G = "FX|Grass|\x01Globals|";
    // The two default distances are read only in `build`, so a change shows when the grass is next
    // built.
    xDebugAddTweak(n(G, "default_dist_fade"), &g_tuning.default_dist_fade, 0.0f, 50.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(G, "default_dist_cull"), &g_tuning.default_dist_cull, 1.0f, 50.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(G, "density_scale"), &g_tuning.density_scale, 1.0f, 1000.0f, &kDensity, nullptr, DTF_BUFFER);
    // No callback: the random shares are read while clones are made, so cells that are already
    // filled keep their old look.
    xDebugAddTweak(n(G, "rand_width"), &g_tuning.rand_width, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(G, "rand_height"), &g_tuning.rand_height, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(G, "rand_intensity"), &g_tuning.rand_intensity, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(G, "alpha_compare"), &g_tuning.alpha_compare, 0, 255, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(G, "clip_expand"), &g_clip_expand, 0.0f, 10.0f, nullptr, nullptr, DTF_BUFFER);
    struct flag
    {
        const char* name;
        bool* v;
    };
    debug_switches& d = g_debug;
    const flag flags[] = {{"debug|disable_render", &d.disable_render},
                          {"debug|use_game_camera", &d.use_game_camera},
                          {"debug|draw_mesh_wireframe", &d.draw_mesh_wireframe},
                          {"debug|draw_mesh_bounds", &d.draw_mesh_bounds},
                          {"debug|draw_mesh_color", &d.draw_mesh_color},
                          {"debug|draw_mesh_density", &d.draw_mesh_density},
                          {"debug|draw_mesh_height", &d.draw_mesh_height},
                          {"debug|draw_one_cell", &d.draw_one_cell},
                          {"debug|draw_clone_bounds", &d.draw_clone_bounds},
                          {"debug|draw_one_clone", &d.draw_one_clone},
                          {"debug|force_default_distances", &d.force_default_distances}};
    for (const flag& f : flags)
    {
        xDebugAddTweak(n(G, f.name), f.v, nullptr, nullptr, DTF_BUFFER);
    }
    xDebugAddTweak(n(G, "debug|one_cell"), &d.one_cell, 0, MAX_GRID_SIZE - 1, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(G, "debug|clones_drawn"), &d.clones_drawn, 0, MAX_CLONES, nullptr, nullptr,
                   DTF_BUFFER | DTF_READ_ONLY);
    xDebugAddTweak(n(G, "Reset"), "Go!", &kReset, nullptr, DTF_BUFFER);
    for (int i = 0; i < 4; i++)
    {
        char w[96];
        std::snprintf(w, sizeof(w), "%sanimation|wave %d|", G, i);
        wave_params& p = g.anim_wave[i];
        xDebugAddTweak(n(w, "amplitude"), &p.amplitude, 0.0f, 100000.0f, &kWave, &p, DTF_BUFFER);
        xDebugAddTweak(n(w, "frequency"), &p.frequency, 0.0f, 100000.0f, &kWave, &p, DTF_BUFFER);
        xDebugAddTweak(n(w, "wavelength"), &p.wavelength, 0.01f, 100000.0f, &kWave, &p, DTF_BUFFER);
        xDebugAddTweak(n(w, "angle"), &p.angle, -100000.0f, 100000.0f, &kWave, &p, DTF_BUFFER);
    }
    for (int ki = 0; ki < g.knolls_size; ki++)
    {
        knoll_type& k = g.knolls[ki];
        // The tweaks write into the loaded asset itself, which is why the const is cast away. The
        // callbacks then remake the clones from the new values.
        asset_type& a = const_cast<asset_type&>(*k.asset);
        const char* aname = xSTAssetName(a.head.base.id);
        char prefix[128];
        // An asset without a name gets its id in the menu path, so that its entries can still be
        // told apart.
        if (aname != nullptr && aname[0] != '\0')
        {
            std::snprintf(prefix, sizeof(prefix), "FX|Grass|%s|", aname);
        }
        else
        {
            std::snprintf(prefix, sizeof(prefix), "FX|Grass|ID:0x%x|", a.head.base.id);
        }
        xDebugAddTweak(n(prefix, "mesh"), name_of(a.mesh), nullptr, nullptr, DTF_BUFFER | DTF_READ_ONLY);
        xDebugAddTweak(n(prefix, "model"), name_of(a.model), nullptr, nullptr, DTF_BUFFER | DTF_READ_ONLY);
        xDebugAddTweak(n(prefix, "width_scale"), &a.width_scale, 0.01f, 100.0f, &kReset, &k, DTF_BUFFER);
        xDebugAddTweak(n(prefix, "height_scale"), &a.height_scale, 0.01f, 100.0f, &kReset, &k, DTF_BUFFER);
        xDebugAddTweak(n(prefix, "density_scale"), &a.density_scale, 0.01f, 100000.0f, &kDensity, &k, DTF_BUFFER);
        xDebugAddTweak(n(prefix, "width_min"), &k.width_min, 0.1f, 100000.0f, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(n(prefix, "height_min"), &k.height_min, 0.25f, 100000.0f, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(n(prefix, "animate"), &a.animate, 0.0f, 100000.0f, &kReset, &k, DTF_BUFFER);
        // Has the same effect as the visibility events: refresh_visibility picks the change up at
        // the next render.
        xDebugAddTweak(n(prefix, "knoll|visible"), &k.visible, u8(0), u8(1), nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(n(prefix, "knoll|vert_size"), &k.vert_size, 0, MAX_VERTS_PER_KNOLL, nullptr, nullptr,
                       DTF_BUFFER | DTF_READ_ONLY);
        xDebugAddTweak(n(prefix, "knoll|tri_size"), &k.tri_size, 0, 1 << 30, nullptr, nullptr,
                       DTF_BUFFER | DTF_READ_ONLY);
        xDebugAddSelectTweak(n(prefix, "orient"), &a.orient, const_cast<const char**>(kOrientLabels),
                             static_cast<const u8*>(nullptr), 3, &kReset, &k, DTF_BUFFER);
    }
}
#endif

} // namespace zGrass
