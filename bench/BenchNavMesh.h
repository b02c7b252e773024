/*
 * Builds a flat grid mesh in memory and registers it, so benchmarks can run on it without loading
 * an asset. The constructor lays out vertices, splits each cell into two triangles, links
 * triangles across shared edges, and then points the asset structs at the vectors. The finished
 * object must stay alive and in place while the mesh is in use.
 */
#ifndef BENCHNAVMESH_H
#define BENCHNAVMESH_H

// What the navigation-mesh benchmarks share: a mesh of 240 triangles, a
// 12 x 10 grid of 2-unit cells on the ground, its portals found from the
// shared edges, registered as the scene's navigation mesh.

#include "xMemMgr.h"
#include "xNavigationMeshAsset.h"
#include "zNavigationMesh.h"

#include <vector>

namespace bench
{
struct GridNavMesh
{
    static constexpr int kNx = 12;
    static constexpr int kNz = 10;

    std::vector<xVec3> vertices;
    std::vector<xNavigationMeshAssetSubMesh::Triangle> triangles;
    std::vector<u8> portal;
    std::vector<f32> shift;
    std::vector<u8> lookup;
    u8 routes[1] = {0};
    xNavigationMeshAssetSubMesh sub{};
    xNavigationMeshAsset asset{};
    zNavigationMesh object{};

    GridNavMesh()
    {
        xMemInit();
        // Gives 13 x 11 = 143 vertices, row by row along x, the order the index formula below
        // depends on.
        for (int j = 0; j <= kNz; j++)
        {
            for (int i = 0; i <= kNx; i++)
            {
                vertices.push_back(xVec3{2.0f * f32(i), 0.0f, 2.0f * f32(j)});
            }
        }
        // The highest index is 142, so it fits a u8.
        auto at = [](int i, int j) { return u8(j * (kNx + 1) + i); };
        for (int j = 0; j < kNz; j++)
        {
            for (int i = 0; i < kNx; i++)
            {
                // Both triangles are wound the same way, so their common diagonal runs in opposite
                // directions in the two; the portal search needs that.
                triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j), 0});
                triangles.push_back({at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), 0});
            }
        }
        const int n = int(triangles.size());
        // Three entries per triangle, one per edge. Those on the outer border match nothing and
        // keep NO_TRIANGLE.
        portal.assign(size_t(n) * 3, NO_TRIANGLE);
        auto corner = [&](int t, int k) {
            const auto& tri = triangles[t];
            return k == 0 ? tri.a : (k == 1 ? tri.b : tri.c);
        };
        for (int a = 0; a < n; a++)
        {
            for (int e = 0; e < 3; e++)
            {
                for (int b = 0; b < n; b++)
                {
                    for (int f = 0; b != a && f < 3; f++)
                    {
                        // Edge e runs from corner e to the next, and a neighbour has the same edge
                        // reversed. Triangle 0 (0, 13, 1) has edge 1 from 13 to 1; triangle 1 (13,
                        // 14, 1) has edge 2 from 1 to 13, so portal[1] becomes 1 and portal[5]
                        // becomes 0.
                        if (corner(b, f) == corner(a, (e + 1) % 3) && corner(b, (f + 1) % 3) == corner(a, e))
                        {
                            portal[a * 3 + e] = u8(b);
                        }
                    }
                }
            }
        }
        shift.assign(size_t(n) * 3, 0.0f);
        // Four entries to a byte, rounded up: 240 x 240 pairs take 14400 bytes.
        lookup.assign((size_t(n) * n + 3) / 4, 0);
        // These are raw pointers into the vectors, which must not grow from here on.
        sub.portalLookup = lookup.data();
        sub.portal = portal.data();
        sub.edgeShift = shift.data();
        sub.vertices = vertices.data();
        sub.numVertices = s32(vertices.size());
        sub.triangles = triangles.data();
        sub.numTriangles = n;
        sub.levelTwoRouteExits = routes;
        asset.base.id = 1;
        asset.base.baseFlags = 1;
        asset.numSubMeshes = 1;
        asset.subMeshes = &sub;
        zNavigationMesh_Init(&object, &asset);
        zNavigationMesh::switchedNotice = nullptr;
    }
    // A copy's sub and asset would still point into the source object, so copying is ruled out.
    GridNavMesh(const GridNavMesh&) = delete;
    GridNavMesh& operator=(const GridNavMesh&) = delete;
};
} // namespace bench

#endif
