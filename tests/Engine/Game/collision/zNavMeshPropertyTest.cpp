// Every query on a navigation mesh ends, whatever the mesh holds within
// what the reader accepts: random links, routes, edge shifts, exits and
// triangles over up to three sub-meshes.

#include "NavMeshFixture.h"
#include "zMeshCollision.h"
#include "zMeshNavigation.h"

#include <random>

namespace
{
// Builds on NavMeshTest with a mesh that Make replaces on each round, so one test covers many
// meshes.
struct RandomMesh : NavMeshTest
{
    // The fixed seed draws the same sequence on each run, so a failing mesh comes back with the
    // same standard library. Adding or removing a draw changes all the meshes after it.
    std::mt19937 rng{1234};

    f32 Uniform(f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(rng); }
    // The distribution includes both ends, hence n - 1: Below(3) gives 0, 1 or 2. n must be at
    // least 1, as an inverted range is undefined.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void Make()
    {
        nav = NavMeshBuilder{};
        const int subs = 1 + Below(3);
        for (int s = 0; s < subs; s++)
        {
            std::vector<xVec3> v;
            std::vector<std::array<int, 3>> t;
            // Sub-meshes start at x 0, 8 and 16 and are at most 4 cells of 2 wide, so a full one
            // reaches the next one's start and the shaken corners below can make them overlap.
            NavMeshBuilder::Grid(v, t, f32(s) * 8.0f, 0, 1 + Below(4), 1 + Below(4), 2);
            for (xVec3& p : v)
            {
                p.x += Uniform(-0.6f, 0.6f);
                p.y = Uniform(-1.0f, 1.0f);
                p.z += Uniform(-0.6f, 0.6f);
            }
            // Some triangles over any corners.
            for (int k = Below(3); k > 0; k--)
            {
                // The corners are drawn independently, so one vertex can come up twice and give a
                // triangle without area.
                t.push_back({Below(int(v.size())), Below(int(v.size())), Below(int(v.size()))});
            }
            nav.AddSub(v, t, Uniform(0.0f, 1.0f));
            NavMeshBuilder::Sub& sub = nav.subs.back();
            for (u8& p : sub.portal)
            {
                if (Below(3) == 0)
                {
                    // About 1 portal in 12 becomes a wall and 1 in 4 leads to any triangle of the
                    // sub-mesh, itself included, so walks can run in circles. A sub-mesh has at
                    // most 4 x 4 x 2 + 2 = 34 triangles, which fits u8.
                    p = Below(4) == 0 ? NO_TRIANGLE : u8(Below(sub.Tris()));
                }
            }
            for (u8& b : sub.lookup)
            {
                if (Below(2) == 0)
                {
                    b = u8(Below(256));
                }
            }
            for (f32& e : sub.edgeShift)
            {
                e = Uniform(-1.0f, 2.0f);
            }
        }
        // A second pass, because an exit needs the triangle count of its target and that sub-mesh
        // may come later in the list. An exit may also lead back into its own sub-mesh.
        for (auto& sub : nav.subs)
        {
            for (int k = Below(3); k > 0; k--)
            {
                const int to = Below(int(nav.subs.size()));
                sub.exits.push_back({Below(sub.Tris()), Below(nav.subs[to].Tris()), to});
            }
            sub.routes.resize(nav.subs.size());
            for (u8& r : sub.routes)
            {
                // A sub-mesh has at most two exits, so routes 2 and 3 name none, and with no exits
                // 0 and 1 don't either.
                r = u8(Below(4));
            }
        }
        Activate();
    }

    // Reaches 2 units past the grids' widest extent, x 0..24 and z 0..8, so some points lie off
    // the mesh.
    xVec3 Point() { return xVec3{Uniform(-2.0f, 26.0f), Uniform(-1.0f, 1.0f), Uniform(-2.0f, 10.0f)}; }
};

// The proof is that the test finishes: the queries' results are not compared with anything, since
// random meshes have no known answer.
TEST_F(RandomMesh, EveryQueryEnds)
{
    int found = 0;
    Printed([&] {
        for (int m = 0; m < 200; m++)
        {
            Make();
            for (int q = 0; q < 10; q++)
            {
                zMeshPosition a;
                if (!a.FindAnyValid(Point(), nullptr, nullptr, true) || !a.Valid())
                {
                    continue;
                }
                found++;
                zMeshPosition b = a;
                b.UpdatePosition(Point());
                xVec3 dir;
                if (b.Valid())
                {
                    zMeshNavigationGetDirection(a, b, Uniform(0.0f, 1.0f), dir);
                    xVec3 ends[2];
                    a.GetPortal(b, ends, Uniform(0.0f, 1.0f));
                }
                // The sweep and the push-out each start from a fresh copy of a, so they run even
                // when b lost its place.
                zMeshPosition c = a;
                zMeshCollisionSweptCircleEnemies(c, Uniform(0.1f, 1.5f), xVec2{Uniform(-8, 8), Uniform(-8, 8)},
                                                 nullptr);
                zMeshPosition d = a;
                zMeshCollisionDepenetrateEnemies(d, Uniform(0.1f, 2.0f), nullptr, -1);
            }
        }
    });
    // Guards against an empty pass: of 200 x 10 = 2000 starting points, more than 100 must have
    // led to the queries.
    EXPECT_GT(found, 100);
}
} // namespace
