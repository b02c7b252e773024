/*
 * Turns plain vertex and triangle lists into the asset form that navigation code reads. Grid can
 * append a rectangle to such lists, AddSub makes a sub-mesh of them with its neighbours and
 * routing worked out, and Build gathers all sub-meshes into one asset. Exits, sub-mesh routes and
 * changed edges go in between AddSub and Build. The asset only points into the builder's arrays,
 * so the builder has to outlive it.
 */
#ifndef NAVMESHBUILDER_H
#define NAVMESHBUILDER_H

// Builds navigation meshes in memory for tests: triangles are given by
// their corners; the builder winds them the way the meshes expect, links
// triangles sharing an edge, and fills the next-step routing by breadth
// first search. Exits and routes between sub-meshes are added by hand.

#include "xNavigationMeshAsset.h"
#include "zBase.h"
#include "zNavigationMesh.h"

#include <array>
#include <deque>
#include <vector>

// Do not use a copy's mesh before calling Build on the copy: its pointers still lead into the
// original's arrays.
struct NavMeshBuilder
{
    // portal and edgeShift hold three values per triangle, at triangle * 3 + edge, where edge e
    // runs from corner e to corner (e + 1) % 3. Corners and neighbours are stored as u8, so a
    // sub-mesh can have at most 256 vertices, and no triangle may have the number NO_TRIANGLE.
    struct Sub
    {
        std::vector<xVec3> vertices;
        std::vector<xNavigationMeshAssetSubMesh::Triangle> triangles;
        std::vector<u8> portal;
        std::vector<f32> edgeShift;
        std::vector<u8> lookup;
        std::vector<xNavigationMeshAssetSubMesh::Exit> exits;
        std::vector<u8> routes;

        int Tris() const { return int(triangles.size()); }
        // Packs the edge to leave by into two bits, four pairs to a byte, clearing the old value
        // first so a route can be replaced. With 4 triangles, from 1 to 2 gives k = 9: byte 2,
        // bits 2 and 3. The edge must be 0 to 2.
        void SetRoute(int from, int to, int edge)
        {
            const size_t k = size_t(from) + size_t(to) * triangles.size();
            lookup[k / 4] = u8((lookup[k / 4] & ~(3 << (2 * (k % 4)))) | (edge << (2 * (k % 4))));
        }
    };

    std::vector<Sub> subs;
    std::vector<xNavigationMeshAssetSubMesh> records;
    xNavigationMeshAsset mesh = {};

    // A sub-mesh from vertices and corner triples; returns its index.
    int AddSub(const std::vector<xVec3>& v, const std::vector<std::array<int, 3>>& tris, f32 shift = 0.0f)
    {
        Sub s;
        s.vertices = v;
        for (auto t : tris)
        {
            const xVec3& a = v[t[0]];
            const xVec3& b = v[t[1]];
            const xVec3& c = v[t[2]];
            // Winding as seen in the xz plane; height is ignored. Corners (0, 0), (1, 0), (0, 1)
            // give 1 and are swapped. The swap renumbers the edges, so routes and exits set by
            // hand must use the stored order.
            const f32 cross = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
            if (cross > 0.0f)
            {
                std::swap(t[1], t[2]);
            }
            s.triangles.push_back({u8(t[0]), u8(t[1]), u8(t[2]), 0});
        }
        const int n = s.Tris();
        // Edges that find no neighbour below keep NO_TRIANGLE and form the border.
        s.portal.assign(size_t(n) * 3, NO_TRIANGLE);
        s.edgeShift.assign(size_t(n) * 3, shift);
        for (int i = 0; i < n; i++)
        {
            for (int e = 0; e < 3; e++)
            {
                const u8 a = Corner(s, i, e);
                const u8 b = Corner(s, i, (e + 1) % 3);
                for (int j = 0; j < n; j++)
                {
                    for (int f = 0; j != i && f < 3; f++)
                    {
                        // With equal winding, two neighbours run along their shared edge in
                        // opposite directions. Vertices are matched by index, not by place, so
                        // triangles with separate vertices at the same spot stay unlinked.
                        if (Corner(s, j, f) == b && Corner(s, j, (f + 1) % 3) == a)
                        {
                            s.portal[i * 3 + e] = u8(j);
                        }
                    }
                }
            }
        }
        // Two bits per pair, rounded up to whole bytes: 3 triangles make 9 pairs and need 3 bytes.
        // Pairs without a route stay 0, which reads the same as edge 0.
        s.lookup.assign((size_t(n) * n + 3) / 4, 0);
        for (int to = 0; to < n; to++)
        {
            std::vector<int> dist(n, -1);
            // Searches outward from the destination, so one pass gives the step count from every
            // triangle; -1 marks those that cannot reach it.
            std::deque<int> q{to};
            dist[to] = 0;
            while (!q.empty())
            {
                const int t = q.front();
                q.pop_front();
                for (int e = 0; e < 3; e++)
                {
                    const int m = s.portal[t * 3 + e];
                    if (m != NO_TRIANGLE && dist[m] < 0)
                    {
                        dist[m] = dist[t] + 1;
                        q.push_back(m);
                    }
                }
            }
            for (int from = 0; from < n; from++)
            {
                for (int e = 0; from != to && dist[from] > 0 && e < 3; e++)
                {
                    const int m = s.portal[from * 3 + e];
                    // Any neighbour one step closer lies on a shortest route; among several, the
                    // lowest edge wins.
                    if (m != NO_TRIANGLE && dist[m] == dist[from] - 1)
                    {
                        s.SetRoute(from, to, e);
                        break;
                    }
                }
            }
        }
        subs.push_back(s);
        return int(subs.size()) - 1;
    }

    static u8 Corner(const Sub& s, int t, int i)
    {
        const auto& tri = s.triangles[t];
        return i == 0 ? tri.a : (i == 1 ? tri.b : tri.c);
    }

    // Fills the records; call after every change to the arrays.
    xNavigationMeshAsset* Build(u32 id = 0x1000, u16 flags = k_XBASE_ENABLED)
    {
        records.clear();
        for (Sub& s : subs)
        {
            // Keeps routes set by hand and fills new places with 0. The array is empty until the
            // first Build, so a test that writes to it earlier has to size it.
            s.routes.resize(subs.size(), 0);
            xNavigationMeshAssetSubMesh r = {};
            r.portalLookup = s.lookup.data();
            r.portal = s.portal.data();
            r.edgeShift = s.edgeShift.data();
            r.exits = s.exits.empty() ? nullptr : s.exits.data();
            r.numExits = s32(s.exits.size());
            r.vertices = s.vertices.data();
            r.numVertices = s32(s.vertices.size());
            r.triangles = s.triangles.data();
            r.numTriangles = s32(s.triangles.size());
            r.levelTwoRouteExits = s.routes.data();
            records.push_back(r);
        }
        mesh.base.id = id;
        mesh.base.baseType = eBaseTypeNavigationMesh;
        mesh.base.baseFlags = flags;
        mesh.numSubMeshes = s32(records.size());
        // Taken after the loop, since adding records can move the array.
        mesh.subMeshes = records.data();
        return &mesh;
    }

    // A rectangle [x0, x1] x [z0, z1] at height y cut into cells of
    // `cell`, two triangles a cell.
    static void Grid(std::vector<xVec3>& v, std::vector<std::array<int, 3>>& t, f32 x0, f32 z0, int nx, int nz,
                     f32 cell, f32 y = 0.0f)
    {
        // Lets several rectangles share one list: after a 2 by 1 grid with its 6 vertices, the
        // next one starts at 6. They share no vertices, so AddSub does not link them.
        const int base = int(v.size());
        for (int j = 0; j <= nz; j++)
        {
            for (int i = 0; i <= nx; i++)
            {
                v.push_back(xVec3{x0 + cell * f32(i), y, z0 + cell * f32(j)});
            }
        }
        auto at = [&](int i, int j) { return base + j * (nx + 1) + i; };
        for (int j = 0; j < nz; j++)
        {
            for (int i = 0; i < nx; i++)
            {
                // Both triangles use the diagonal from (i, j + 1) to (i + 1, j), which links them,
                // and are already wound as AddSub wants.
                t.push_back({at(i, j), at(i, j + 1), at(i + 1, j)});
                t.push_back({at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
            }
        }
    }
};

#endif
