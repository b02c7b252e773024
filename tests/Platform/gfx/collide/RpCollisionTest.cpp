// Intersections with an atomic's triangles, the toolkit's primitive tests
// and collision trees in the stream.

#include "GeometryFixture.h"
#include "RpCollTree.h"
#include "RpIntersection.h"
#include "RtIntersection.h"
#include "RwFrame.h"

#include <cmath>
#include <map>

namespace
{
// Deterministic soup: small triangles scattered over a 16-unit cube, every
// coordinate a multiple of 1/16 so that moving by whole units is exact.
struct Lcg
{
    RwUInt32 s = 12345;
    RwUInt32 Next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    RwReal Grid(RwReal lo, RwReal hi) // multiple of 1/16 in [lo, hi]
    {
        const RwUInt32 steps = RwUInt32((hi - lo) * 16);
        return lo + RwReal(Next() % (steps + 1)) / 16.0f;
    }
};

std::vector<RwV3d> Soup(int triangles)
{
    Lcg r;
    std::vector<RwV3d> corners;
    for (int t = 0; t < triangles; t++)
    {
        const RwV3d c{r.Grid(1, 15), r.Grid(1, 15), r.Grid(1, 15)};
        for (int k = 0; k < 3; k++)
        {
            corners.push_back(RwV3d{c.x + r.Grid(-1, 1), c.y + r.Grid(-1, 1), c.z + r.Grid(-1, 1)});
        }
    }
    return corners;
}

struct Hits
{
    std::map<RwInt32, RwReal> found; // triangle index -> distance
    RpGeometry* geometry = nullptr;
    bool fieldsOk = true;
    int stopAfter = 0; // 0: never stop
};

RpCollisionTriangle* Record(RpIntersection*, RpCollisionTriangle* t, RwReal distance, void* data)
{
    Hits& h = *static_cast<Hits*>(data);
    if (h.found.count(t->index))
    {
        h.fieldsOk = false; // reported twice
    }
    h.found[t->index] = distance;
    // The triangle's vertices in geometry space, its first vertex as the
    // point, a unit normal.
    const RpTriangle& tri = h.geometry->triangles[t->index];
    RwV3d* verts = h.geometry->morphTarget->verts;
    for (int k = 0; k < 3; k++)
    {
        h.fieldsOk = h.fieldsOk && t->vertices[k] == &verts[tri.vertIndex[k]];
    }
    h.fieldsOk = h.fieldsOk && t->point.x == t->vertices[0]->x && t->point.y == t->vertices[0]->y &&
                 t->point.z == t->vertices[0]->z;
    const RwReal n = std::sqrt(t->normal.x * t->normal.x + t->normal.y * t->normal.y + t->normal.z * t->normal.z);
    h.fieldsOk = h.fieldsOk && std::fabs(n - 1.0f) < 1e-4f;
    return (h.stopAfter && int(h.found.size()) >= h.stopAfter) ? nullptr : t;
}

// Every triangle tested on its own, in geometry space.
std::map<RwInt32, RwReal> BruteForce(const RpGeometry* g, const RpIntersection& local)
{
    std::map<RwInt32, RwReal> out;
    const RwV3d* v = g->morphTarget->verts;
    for (RwInt32 i = 0; i < g->numTriangles; i++)
    {
        const RpTriangle& t = g->triangles[i];
        RwReal d = 0;
        bool hit;
        if (local.type == rpINTERSECTLINE)
        {
            hit = RtIntersectionLineTriangle(&local.t.line, &v[t.vertIndex[0]], &v[t.vertIndex[1]], &v[t.vertIndex[2]],
                                             &d);
        }
        else
        {
            hit = RtIntersectionSphereTriangle(&local.t.sphere, &v[t.vertIndex[0]], &v[t.vertIndex[1]],
                                               &v[t.vertIndex[2]], nullptr, &d);
            d /= local.t.sphere.radius;
        }
        if (hit)
        {
            out[i] = d;
        }
    }
    return out;
}

RwV3d Plus(RwV3d a, RwV3d b)
{
    return RwV3d{a.x + b.x, a.y + b.y, a.z + b.z};
}
} // namespace

// With and without a collision tree the atomic reports exactly the
// triangles that testing each one finds, for lines and spheres given in
// world space, each triangle once, with its fields in geometry space.
TEST_F(GeometryTest, IntersectionsFindExactlyTheTrianglesBruteForceFinds)
{
    StartKit();
    const RwV3d offset{64, -32, 16};
    for (bool withTree : {true, false})
    {
        SCOPED_TRACE(withTree ? "with a tree" : "without a tree");
        RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(Soup(300), RwClumpBuilder::Material{});
        if (withTree)
        {
            g.AddCollTree();
        }
        RpClump* clump = ReadClump(OneAtomic(g, offset));
        ASSERT_NE(clump, nullptr) << messages;
        RpAtomic* atomic = FirstAtomic(clump);
        RpGeometry* geo = RpAtomicGetGeometry(atomic);
        ASSERT_EQ(RpCollisionGeometryGetTree(geo) != nullptr, withTree);
        if (withTree)
        {
            EXPECT_GT(RpCollisionGeometryGetTree(geo)->numSplits, 10);
        }

        Lcg r;
        r.s = 777;
        size_t total = 0;
        for (int q = 0; q < 400; q++)
        {
            RpIntersection local{};
            if (q % 2 == 0)
            {
                local.type = rpINTERSECTLINE;
                local.t.line.start = RwV3d{r.Grid(-2, 18), r.Grid(-2, 18), r.Grid(-2, 18)};
                local.t.line.end = RwV3d{r.Grid(-2, 18), r.Grid(-2, 18), r.Grid(-2, 18)};
            }
            else
            {
                local.type = rpINTERSECTSPHERE;
                local.t.sphere.center = RwV3d{r.Grid(-1, 17), r.Grid(-1, 17), r.Grid(-1, 17)};
                local.t.sphere.radius = r.Grid(0.25f, 3);
            }
            RpIntersection world = local;
            if (q % 2 == 0)
            {
                world.t.line.start = Plus(local.t.line.start, offset);
                world.t.line.end = Plus(local.t.line.end, offset);
            }
            else
            {
                world.t.sphere.center = Plus(local.t.sphere.center, offset);
            }
            Hits h;
            h.geometry = geo;
            ASSERT_EQ(RpAtomicForAllIntersections(atomic, &world, Record, &h), atomic);
            const std::map<RwInt32, RwReal> expected = BruteForce(geo, local);
            EXPECT_EQ(h.found, expected) << "query " << q;
            EXPECT_TRUE(h.fieldsOk) << "query " << q;
            total += expected.size();
        }
        EXPECT_GT(total, 200u); // the queries do meet the soup

        // A null answer stops the walk.
        RpIntersection big{};
        big.type = rpINTERSECTSPHERE;
        big.t.sphere = RwSphere{Plus(RwV3d{8, 8, 8}, offset), 20};
        Hits h;
        h.geometry = geo;
        h.stopAfter = 3;
        RpAtomicForAllIntersections(atomic, &big, Record, &h);
        EXPECT_EQ(h.found.size(), 3u);
        RpClumpDestroy(clump);
    }
}

// The frame's rotation takes the world line into geometry space; the
// distance is the fraction along the whole line. Points and boxes of other
// kinds: a point finds nothing.
TEST_F(GeometryTest, IntersectionFollowsTheAtomicFrameAndCurrentVertices)
{
    StartKit();
    // One triangle in the z = 0 plane of geometry space.
    RwClumpBuilder::Geometry g =
        RwClumpBuilder::TriangleSoup({RwV3d{0, 0, 0}, RwV3d{2, 0, 0}, RwV3d{0, 2, 0}}, RwClumpBuilder::Material{});
    RpClump* clump = ReadClump(OneAtomic(g));
    ASSERT_NE(clump, nullptr) << messages;
    RpAtomic* atomic = FirstAtomic(clump);
    RpGeometry* geo = RpAtomicGetGeometry(atomic);

    // Turn the frame a quarter about y: geometry (x, y, z) sits at world
    // (z, y, -x).
    RwMatrix m{};
    m.right = RwV3d{0, 0, -1};
    m.up = RwV3d{0, 1, 0};
    m.at = RwV3d{1, 0, 0};
    m.pos = RwV3d{0, 0, 0};
    RwFrameTransform(RpAtomicGetFrame(atomic), &m, rwCOMBINEREPLACE);

    RpIntersection isx{};
    isx.type = rpINTERSECTLINE;
    // Through geometry (0.5, 0.5, z) for z from -1 to 3: world x from -1 to 3 at z = -0.5.
    isx.t.line = RwLine{RwV3d{-1, 0.5f, -0.5f}, RwV3d{3, 0.5f, -0.5f}};
    Hits h;
    h.geometry = geo;
    RpAtomicForAllIntersections(atomic, &isx, Record, &h);
    ASSERT_EQ(h.found.size(), 1u);
    EXPECT_NEAR(h.found[0], 0.25f, 1e-5f);

    // The same line in world z = +0.5 misses (geometry x = -0.5).
    isx.t.line = RwLine{RwV3d{-1, 0.5f, 0.5f}, RwV3d{3, 0.5f, 0.5f}};
    h.found.clear();
    RpAtomicForAllIntersections(atomic, &isx, Record, &h);
    EXPECT_TRUE(h.found.empty());

    // Callers may swap morph target 0's vertex pointer: the new vertices
    // are the ones tested.
    RwV3d moved[3] = {{-1, 0, 0}, {1, 0, 0}, {-1, 2, 0}};
    RwV3d* saved = geo->morphTarget->verts;
    geo->morphTarget->verts = moved;
    h.found.clear();
    RpAtomicForAllIntersections(atomic, &isx, Record, &h);
    EXPECT_EQ(h.found.size(), 1u);
    geo->morphTarget->verts = saved;

    // A point finds nothing; bad arguments answer null.
    isx.type = rpINTERSECTPOINT;
    h.found.clear();
    EXPECT_EQ(RpAtomicForAllIntersections(atomic, &isx, Record, &h), atomic);
    EXPECT_TRUE(h.found.empty());
    EXPECT_EQ(RpAtomicForAllIntersections(atomic, nullptr, Record, &h), nullptr);
    EXPECT_EQ(RpAtomicForAllIntersections(atomic, &isx, nullptr, &h), nullptr);
    RpClumpDestroy(clump);
}

// Pre-instanced geometry (no CPU vertices) is read and has no triangles to
// test.
TEST_F(GeometryTest, PreinstancedGeometryHasNothingToIntersect)
{
    StartKit();
    RwClumpBuilder::Geometry g =
        RwClumpBuilder::TriangleSoup({RwV3d{0, 0, 0}, RwV3d{2, 0, 0}, RwV3d{0, 2, 0}}, RwClumpBuilder::Material{});
    g.flags &= ~RwUInt32(rpGEOMETRYPOSITIONS);
    g.sphere = RwSphere{RwV3d{1, 1, 0}, 2};
    RpClump* clump = ReadClump(OneAtomic(g));
    ASSERT_NE(clump, nullptr) << messages;
    RpAtomic* atomic = FirstAtomic(clump);
    RpGeometry* geo = RpAtomicGetGeometry(atomic);
    EXPECT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geo, 0)), nullptr);
    EXPECT_EQ(RpGeometryGetNumTriangles(geo), 1);
    EXPECT_EQ(RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(geo, 0))->radius, 2.0f);
    RpIntersection isx{};
    isx.type = rpINTERSECTSPHERE;
    isx.t.sphere = RwSphere{RwV3d{0, 0, 0}, 10};
    Hits h;
    h.geometry = geo;
    EXPECT_EQ(RpAtomicForAllIntersections(atomic, &isx, Record, &h), atomic);
    EXPECT_TRUE(h.found.empty());
    RpClumpDestroy(clump);
}

// Hand cases of the primitive tests against the triangle (0,0,0), (1,0,0),
// (0,1,0). Touching counts.
TEST(RtIntersectionTest, PrimitiveTestsAgainstOneTriangle)
{
    const RwV3d a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct SphereCase
    {
        const char* what;
        RwSphere sphere;
        bool hit;
        RwReal distance;
    };
    const SphereCase spheres[] = {
        {"above the face, touching", {{0.25f, 0.25f, 0.5f}, 0.5f}, true, 0.5f},
        {"above the face, short", {{0.25f, 0.25f, 0.5f}, 0.49f}, false, 0.5f},
        {"beyond a vertex, touching", {{2, 0, 0}, 1}, true, 1},
        {"beyond the long edge, short", {{1, 1, 0}, 0.7f}, false, std::sqrt(0.5f)},
        {"beyond the long edge, reaching", {{1, 1, 0}, 0.71f}, true, std::sqrt(0.5f)},
        {"below the face", {{0.1f, 0.1f, -0.3f}, 0.4f}, true, 0.3f},
    };
    for (const SphereCase& s : spheres)
    {
        RwV3d n{};
        RwReal d = -1;
        EXPECT_EQ(RtIntersectionSphereTriangle(&s.sphere, &a, &b, &c, &n, &d) != 0, s.hit) << s.what;
        EXPECT_NEAR(d, s.distance, 1e-5f) << s.what;
        EXPECT_EQ(n.z, 1.0f) << s.what;
    }

    struct BoxCase
    {
        const char* what;
        RwBBox box;
        bool hit;
    };
    const BoxCase boxes[] = {
        {"around the face", {{0.3f, 0.3f, 0.1f}, {0.2f, 0.2f, -0.1f}}, true},
        {"resting on the face", {{0.3f, 0.3f, 1}, {0.2f, 0.2f, 0}}, true},
        {"above the face", {{0.3f, 0.3f, 1}, {0.2f, 0.2f, 0.01f}}, false},
        // Overlaps the triangle's bounding box, but lies past the long edge:
        // only an edge axis separates them.
        {"past the long edge", {{1, 1, 1}, {0.6f, 0.6f, -1}}, false},
        {"containing the triangle", {{5, 5, 5}, {-5, -5, -5}}, true},
    };
    for (const BoxCase& bc : boxes)
    {
        EXPECT_EQ(RtIntersectionBBoxTriangle(&bc.box, &a, &b, &c) != 0, bc.hit) << bc.what;
    }

    struct LineCase
    {
        const char* what;
        RwLine line;
        bool hit;
        RwReal fraction;
    };
    const LineCase lines[] = {
        {"down through the face", {{0.25f, 0.25f, 1}, {0.25f, 0.25f, -1}}, true, 0.5f},
        {"up through the face (back side)", {{0.25f, 0.25f, -1}, {0.25f, 0.25f, 3}}, true, 0.25f},
        {"stopping short", {{0.25f, 0.25f, 1}, {0.25f, 0.25f, 0.5f}}, false, 0},
        {"ending on the face", {{0.25f, 0.25f, 1}, {0.25f, 0.25f, 0}}, true, 1},
        {"through the long edge", {{0.5f, 0.5f, 1}, {0.5f, 0.5f, -1}}, true, 0.5f},
        {"beside the long edge", {{0.6f, 0.6f, 1}, {0.6f, 0.6f, -1}}, false, 0},
        {"in the plane", {{-1, 0.1f, 0}, {2, 0.1f, 0}}, false, 0},
    };
    for (const LineCase& l : lines)
    {
        RwReal f = -1;
        EXPECT_EQ(RtIntersectionLineTriangle(&l.line, &a, &b, &c, &f) != 0, l.hit) << l.what;
        if (l.hit)
        {
            EXPECT_NEAR(f, l.fraction, 1e-5f) << l.what;
        }
    }
}
