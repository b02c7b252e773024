// Fuzz target for the native-record builders of navigation meshes, curves
// and spline paths: whatever the asset bytes, the builders either refuse
// them or produce records whose every pointer and count stays inside the
// asset.

#include "xpkrschema.h"
#include "zAssetReaders.h"
#include "zMeshCollision.h"
#include "zMeshNavigation.h"
#include "zMeshPosition.h"
#include "zNavigationMesh.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool Setup()
{
    zAssetReadersRegisterSchemas();
    return true;
}

// A null p passes whatever the byte count, so an absent array is no error here. An address before
// the asset aborts, and so does a range that starts inside it and runs over the end: at offset 96
// of a 100-byte asset, 4 bytes pass and 5 abort.
void Inside(const void* p, size_t bytes, const std::vector<u8>& asset)
{
    if (p == nullptr)
    {
        return;
    }
    const u8* b = static_cast<const u8*>(p);
    if (b < asset.data() || bytes > size_t(asset.data() + asset.size() - b))
    {
        abort();
    }
}

void FuzzWalkers(xNavigationMeshAsset* m);

// Swaps, sizes, builds, then checks the record before using it. The record's arrays lie in the
// asset, so both vectors must outlive the queries and the walkers.
void FuzzNavMesh(const uint8_t* data, size_t size)
{
    std::vector<u8> asset(data, data + size);
    if (xPKRSchemaSwap(xFourCC("NGMS"), asset.data(), s32(asset.size())) != PKRS_SWAPPED)
    {
        return;
    }
    // A size of 0 is a refusal and ends the run quietly; any other size obliges the build below to
    // succeed.
    const u32 need = zNavigationMeshRecordSize(asset.data(), u32(asset.size()));
    if (need == 0)
    {
        return;
    }
    // Whole 64-bit words keep the record aligned: a need of 20 gives 27 / 8 = 3 words, 24 bytes.
    std::vector<std::uint64_t> mem((need + 7) / 8);
    xNavigationMeshAsset* m = zNavigationMeshBuild(asset.data(), u32(asset.size()), mem.data(), need);
    if (m == nullptr)
    {
        abort(); // sized but not built
    }
    for (s32 i = 0; i < m->numSubMeshes; i++)
    {
        const xNavigationMeshAssetSubMesh& s = m->subMeshes[i];
        const size_t n = size_t(s.numTriangles);
        // Two bits for each ordered pair of triangles, rounded up to whole bytes: 5 triangles give
        // 25 pairs, (25 + 3) / 4 = 7 bytes.
        Inside(s.portalLookup, (n * n + 3) / 4, asset);
        Inside(s.portal, n * 3, asset);
        Inside(s.edgeShift, n * 12, asset);
        Inside(s.exits, size_t(s.numExits) * 12, asset);
        Inside(s.vertices, size_t(s.numVertices) * 12, asset);
        Inside(s.triangles, n * 4, asset);
        Inside(s.objects, size_t(s.numObjects) * 4, asset);
        // One byte for each submesh of the whole mesh, unlike the arrays above, which go by this
        // submesh's own counts.
        Inside(s.levelTwoRouteExits, size_t(m->numSubMeshes), asset);
        for (size_t t = 0; t < n; t++)
        {
            // Checked before the queries and walkers, which fetch vertices through these indices.
            const auto& tri = s.triangles[t];
            if (tri.a >= s.numVertices || tri.b >= s.numVertices || tri.c >= s.numVertices)
            {
                abort();
            }
        }
        // The queries stay inside the arrays whatever the data says.
        if (n > 0)
        {
            const xVec3 p = s.vertices[s.triangles[0].a];
            (void)s.getTriangle(p, int(n - 1));
            (void)s.getHeight(0, p.x, p.z);
            (void)s.lookup_next(int(n - 1), 0);
            int sub = i;
            int tri = 0;
            (void)m->GetTriangle(p, i, 0, sub, tri);
            for (s32 e = 0; e < s.numExits; e++)
            {
                // Set again for each exit, so that every check starts from this submesh and the
                // exit's own triangle.
                sub = i;
                tri = s.exits[e].exitTriangleIndex;
                m->CheckSubMeshExits(sub, tri);
            }
        }
    }
    FuzzWalkers(m);
}

// Walkers on the mesh: finding, moving, pushing out and steering end and
// stay inside the arrays whatever the links and routes say.
void FuzzWalkers(xNavigationMeshAsset* m)
{
    // Called before and after the walkers, because object is a local and m lives in the caller's
    // buffer: neither outlasts this input.
    zNavigationMesh::SceneEnd();
    zNavigationMesh::switchedNotice = nullptr;
    zNavigationMesh object{};
    m->base.baseFlags |= 1; // the active mesh is enabled
    zNavigationMesh_Init(&object, m);
    for (s32 i = 0; i < m->numSubMeshes; i++)
    {
        const xNavigationMeshAssetSubMesh& s = m->subMeshes[i];
        // Without triangles, the index numTriangles - 1 below would be -1.
        if (s.numTriangles == 0)
        {
            continue;
        }
        const xVec3& a = s.vertices[s.triangles[0].a];
        const xVec3& b = s.vertices[s.triangles[s.numTriangles - 1].b];
        zMeshPosition from;
        if (!from.FindAnyValid(a, nullptr, nullptr, true) || !from.Valid())
        {
            continue;
        }
        // Each walker works on its own copy, so from stays the valid start for the steering, the
        // sweep and the push.
        zMeshPosition to = from;
        to.UpdatePosition(b);
        xVec3 dir;
        if (to.Valid())
        {
            zMeshNavigationGetDirection(from, to, 0.5f, dir);
        }
        zMeshPosition moved = from;
        zMeshCollisionSweptCircleEnemies(moved, 0.5f, xVec2{b.x - a.x, b.z - a.z}, nullptr);
        zMeshPosition pushed = from;
        zMeshCollisionDepenetrateEnemies(pushed, 1.0f, nullptr, -1);
    }
    zNavigationMesh::SceneEnd();
}

// The swap rewrites bytes in place, so each layout gets a fresh copy of the raw input.
void FuzzCurveAndPath(const uint8_t* data, size_t size)
{
    std::vector<u8> curve(data, data + size);
    if (xPKRSchemaSwap(xFourCC("SPLN"), curve.data(), s32(curve.size())) == PKRS_SWAPPED)
    {
        xNurbs n;
        if (zNurbsBuild(curve.data(), u32(curve.size()), &n))
        {
            // The record holds the highest index, not a count: 3 means 4 control points, 48 bytes.
            // Widening before the + 1 keeps the sum from overflowing.
            Inside(n.control, (size_t(n.controlMaxIndex) + 1) * 12, curve);
            Inside(n.knot, (size_t(n.knotMaxIndex) + 1) * 4, curve);
        }
    }
    std::vector<u8> path(data, data + size);
    if (xPKRSchemaSwap(xFourCC("SPLP"), path.data(), s32(path.size())) == PKRS_SWAPPED)
    {
        const u32 need = zSplinePathRecordSize(path.data(), u32(path.size()));
        if (need)
        {
            std::vector<std::uint64_t> mem((need + 7) / 8);
            // As with the mesh, a path that was given a size must also build.
            if (!zSplinePathBuild(path.data(), u32(path.size()), mem.data(), need, nullptr))
            {
                abort();
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process, ahead of the first swap, which needs the layouts registered.
    static bool ready = Setup();
    (void)ready;
    // At most 1048576 bytes, so the casts of sizes to s32 and u32 lose nothing.
    if (size > (1u << 20))
    {
        return 0;
    }
    FuzzNavMesh(data, size);
    FuzzCurveAndPath(data, size);
    return 0;
}
