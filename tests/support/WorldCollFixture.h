#ifndef WORLDCOLLFIXTURE_H
#define WORLDCOLLFIXTURE_H

// Collision trees written as the scene package holds them (big-endian
// 'CCOL' blocks), world sections over them, and models over kit clumps.

#include "GeometryFixture.h"
#include "PlatformTest_mem.h"
#include "RwFrame.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xCollide.h"
#include "xEnv.h"
#include "xGrid.h"
#include "xJSP.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "xSweptSphereScene.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

// The heap (in an arena of `arenaBytes`), the maths tables, the quick-cull
// bounds and the scene's three collision grids over an 80 x 20 x 80 area
// round the origin, and a fresh swept-sphere context: what a test needs to
// collide things in a scene of its own.
inline void StartSceneCollision(std::size_t arenaBytes)
{
    PlatformTest_OSArenaCreate(arenaBytes);
    xMemInit();
    xMath3Init();
    const xBox all{{100, 100, 100}, {-100, -100, -100}};
    xQuickCullInit(&all);
    const xBox area{{40, 10, 40}, {-40, -10, -40}};
    xGridInit(&colls_grid, &area, 8, 8, 1);
    xGridInit(&colls_oso_grid, &area, 1, 1, 2);
    xGridInit(&npcs_grid, &area, 8, 8, 3);
    xSweptSphereResetContext();
}

inline u32 LeafRef(u32 firstTriangle)
{
    return firstTriangle << 12 | xCLUMPCOLL_NODE_LEAF;
}
// axis: 0 x, 1 y, 2 z (only meaningful in a node's leftInfo)
inline u32 BranchRef(u32 node, u32 axis = 0)
{
    return node << 12 | axis << 2 | xCLUMPCOLL_NODE_BRANCH;
}

struct TreeDesc
{
    struct Tri
    {
        RwV3d p[3];
        u8 flags = XCLUMPCOLL_TRI_SOLID; // XCLUMPCOLL_TRI_MORE is added for leaves by AddLeaf
        u16 matIndex = 0;
    };
    std::vector<xClumpCollBSPBranchNode> nodes;
    std::vector<Tri> tris;

    // Appends a leaf of the given triangles; returns its reference.
    u32 AddLeaf(std::vector<Tri> leaf)
    {
        const u32 first = u32(tris.size());
        for (size_t i = 0; i < leaf.size(); i++)
        {
            if (i + 1 < leaf.size())
            {
                leaf[i].flags |= XCLUMPCOLL_TRI_MORE;
            }
            tris.push_back(leaf[i]);
        }
        return LeafRef(first);
    }

    // The block in disc order.
    std::vector<u8> Block() const
    {
        std::vector<u8> b;
        auto put32 = [&](u32 v) {
            for (int s = 24; s >= 0; s -= 8)
            {
                b.push_back(u8(v >> s));
            }
        };
        auto putf = [&](f32 f) {
            u32 v;
            std::memcpy(&v, &f, 4);
            put32(v);
        };
        put32(xCLUMPCOLL_MAGIC);
        put32(u32(nodes.size()));
        put32(u32(tris.size()));
        for (const auto& n : nodes)
        {
            put32(n.leftInfo);
            put32(n.rightInfo);
            putf(n.leftValue);
            putf(n.rightValue);
        }
        for (size_t i = 0; i < tris.size(); i++)
        {
            put32(u32(i) * 3); // atom 0, first vertex of the triangle
            b.push_back(tris[i].flags);
            b.push_back(0);
            b.push_back(u8(tris[i].matIndex >> 8));
            b.push_back(u8(tris[i].matIndex));
        }
        return b;
    }
};

// A tree made from its description, with its block and vertex positions kept alive.
struct BuiltTree
{
    std::vector<u8> block;
    std::vector<RwV3d> verts;
    xClumpCollBSPTree* tree = nullptr;

    explicit BuiltTree(const TreeDesc& desc)
    {
        block = desc.Block();
        for (const auto& t : desc.tris)
        {
            verts.insert(verts.end(), t.p, t.p + 3);
        }
        tree = xClumpColl_StaticBufferInit(block.data(), u32(block.size()));
        if (tree)
        {
            for (s32 i = 0; i < tree->numTriangles; i++)
            {
                xClumpColl_SetTriangleVertices(tree, i, &verts[size_t(i) * 3]);
            }
        }
    }
    ~BuiltTree() { RwFree(tree); }
    BuiltTree(const BuiltTree&) = delete;
    BuiltTree& operator=(const BuiltTree&) = delete;
};

inline RwV3d Rw(f32 x, f32 y, f32 z)
{
    return RwV3d{x, y, z};
}

// Two triangles of a square of half size s centred on q, facing along n
// (unit); both wound so that their normal is n.
inline std::vector<TreeDesc::Tri> Quad(const xVec3& q, const xVec3& n, f32 s, u16 mat = 0)
{
    xVec3 a = std::fabs(n.y) < 0.9f ? xVec3{0, 1, 0} : xVec3{1, 0, 0};
    xVec3 u, v;
    xVec3Cross(&u, &a, &n);
    xVec3Normalize(&u, &u);
    xVec3Cross(&v, &n, &u);
    auto corner = [&](f32 du, f32 dv) {
        return Rw(q.x + (u.x * du + v.x * dv) * s, q.y + (u.y * du + v.y * dv) * s, q.z + (u.z * du + v.z * dv) * s);
    };
    // (u x v) = n: counter-clockwise in (u, v) faces n.
    TreeDesc::Tri t0{{corner(-1, -1), corner(1, -1), corner(1, 1)}};
    TreeDesc::Tri t1{{corner(-1, -1), corner(1, 1), corner(-1, 1)}};
    t0.matIndex = t1.matIndex = mat;
    return {t0, t1};
}

inline void Append(std::vector<TreeDesc::Tri>& to, const std::vector<TreeDesc::Tri>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The asset id of the section of OneSectionWorld: its triangles' material
// ids are the hash continued from it.
constexpr u32 kWorldSectionAid = 0x5EC71011;

// A scene's world geometry of one section over one tree, the current
// environment while it lives.
struct OneSectionWorld
{
    xJSPHeader jsp{};
    xBox bound{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    xJSPHeader* list[1] = {&jsp};
    s32 visible[1] = {1};
    u32 aid[1] = {kWorldSectionAid};
    xEnv env{};

    explicit OneSectionWorld(xClumpCollBSPTree* tree)
    {
        jsp.colltree = tree;
        env.ienv.jsp_count = 1;
        env.ienv.jsp_aid = aid;
        env.ienv.jsp_list = list;
        env.ienv.jsp_bound = &bound;
        env.ienv.jsp_visibilityCount = visible;
        env.geom = &env.ienv;
        gCurXEnv = &env;
    }
    ~OneSectionWorld()
    {
        if (gCurXEnv == &env)
        {
            gCurXEnv = nullptr;
        }
    }
    OneSectionWorld(const OneSectionWorld&) = delete;
    OneSectionWorld& operator=(const OneSectionWorld&) = delete;
};

// A world of squares (each through a point, facing along a normal, of one
// half size) in one section over one leaf; Build replaces the last one.
struct QuadWorld
{
    std::unique_ptr<BuiltTree> built;
    std::unique_ptr<OneSectionWorld> world;

    // The world's environment, for the scene.
    xEnv* Build(const std::vector<std::pair<xVec3, xVec3>>& quads, f32 half = 5.0f)
    {
        std::vector<TreeDesc::Tri> tris;
        for (const auto& q : quads)
        {
            Append(tris, Quad(q.first, q.second, half));
        }
        TreeDesc d;
        d.AddLeaf(tris);
        world.reset();
        built = std::make_unique<BuiltTree>(d);
        world = std::make_unique<OneSectionWorld>(built->tree);
        return &world->env;
    }
    void Reset()
    {
        world.reset();
        built.reset();
    }
};

// A model over the first atomic of a clump read from the writer's bytes.
struct ClumpModel
{
    RpClump* clump = nullptr;
    xMat4x3 mat{};
    xModelInstance model{};

    explicit ClumpModel(RpClump* c)
    {
        clump = c;
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = {0, 0, 0};
        model.Mat = &mat;
        model.Data = clump ? clump->atomics : nullptr;
    }
    ~ClumpModel()
    {
        if (clump)
        {
            RpClumpDestroy(clump);
        }
    }
};

// The kit started; clumps of one atomic over triangle corners.
class WorldCollTest : public GeometryTest
{
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        StartKit();
    }

    static RpClump* ClumpOf(const std::vector<TreeDesc::Tri>& tris)
    {
        std::vector<RwV3d> corners;
        for (const auto& t : tris)
        {
            corners.insert(corners.end(), t.p, t.p + 3);
        }
        return ReadClump(OneAtomic(RwClumpBuilder::TriangleSoup(corners, RwClumpBuilder::Material{})));
    }
};

// WorldCollTest with one world of one section over one leaf of triangles,
// built on demand and released before the kit stops.
class OneSectionWorldTest : public WorldCollTest
{
protected:
    // The one section over the triangles, in their order, one leaf.
    OneSectionWorld& World(const std::vector<TreeDesc::Tri>& tris)
    {
        TreeDesc s;
        s.AddLeaf(tris);
        built = std::make_unique<BuiltTree>(s);
        EXPECT_NE(built->tree, nullptr);
        world = std::make_unique<OneSectionWorld>(built->tree);
        return *world;
    }
    void TearDown() override
    {
        world.reset();
        built.reset();
        WorldCollTest::TearDown();
    }
    std::unique_ptr<BuiltTree> built;
    std::unique_ptr<OneSectionWorld> world;
};

#endif
