// Navigation meshes: the triangle queries of a sub-mesh, the whole-mesh
// search and exits, the route lookup, mesh circles and their scene pool,
// and the registration of the entities standing on a mesh.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "xBound.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xNavigationMeshAsset.h"
#include "zBase.h"
#include "zNPC.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Tri = xNavigationMeshAssetSubMesh::Triangle;
using Exit = xNavigationMeshAssetSubMesh::Exit;

// The arrays behind one sub-mesh record.
struct SubMeshData
{
    std::vector<xVec3> vertices;
    std::vector<Tri> triangles;
    std::vector<u8> portal;
    std::vector<u8> lookup;
    std::vector<Exit> exits;
    std::vector<u32> objects;
    std::vector<u8> routes;

    void SetRoute(int from, int to, int edge)
    {
        const size_t n = triangles.size();
        const size_t k = size_t(from) + size_t(to) * n;
        lookup[k / 4] = u8((lookup[k / 4] & ~(3 << (2 * (k % 4)))) | (edge << (2 * (k % 4))));
    }

    xNavigationMeshAssetSubMesh Record()
    {
        xNavigationMeshAssetSubMesh s = {};
        const size_t n = triangles.size();
        lookup.resize((n * n + 3) / 4);
        s.portalLookup = n ? lookup.data() : nullptr;
        s.portal = n ? portal.data() : nullptr;
        s.exits = exits.empty() ? nullptr : exits.data();
        s.numExits = s32(exits.size());
        s.vertices = vertices.data();
        s.numVertices = s32(vertices.size());
        s.triangles = n ? triangles.data() : nullptr;
        s.numTriangles = s32(n);
        s.objects = objects.empty() ? nullptr : objects.data();
        s.numObjects = s32(objects.size());
        s.levelTwoRouteExits = routes.data();
        return s;
    }
};

// Sub-mesh 0: a flat strip of three triangles at y = 0 over x 0..4, z 0..2
// (triangles wound clockwise seen from above). Sub-mesh 1: a flat triangle
// at y = 5, a slope rising with x and a vertical triangle.
class NavMeshTest : public ::testing::Test
{
protected:
    SubMeshData d[2];
    xNavigationMeshAssetSubMesh sub[2];
    xNavigationMeshAsset mesh = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();

        d[0].vertices = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {2, 0, 2}, {4, 0, 0}};
        d[0].triangles = {{0, 1, 2, 0}, {1, 3, 2, 0}, {2, 3, 4, 0}};
        d[0].portal = {255, 1, 255, 255, 2, 0, 1, 255, 255};
        d[0].exits = {{2, 0, 1}, {2, 1, 1}};
        d[0].routes = {0, 0};
        d[1].vertices = {{10, 5, 0},  {10, 5, 2}, {12, 5, 0}, {10, 0, 10}, {10, 0, 12},
                         {12, 2, 10}, {20, 0, 0}, {20, 1, 0}, {22, 0, 0}};
        d[1].triangles = {{0, 1, 2, 0}, {3, 4, 5, 0}, {6, 7, 8, 0}};
        d[1].portal = {255, 255, 255, 255, 255, 255, 255, 255, 255};
        d[1].routes = {0, 0};
        for (int i = 0; i < 2; i++)
        {
            sub[i] = d[i].Record();
        }
        mesh.base.id = 0x4E415631;
        mesh.numSubMeshes = 2;
        mesh.subMeshes = sub;
        mesh.Init();
    }
    void TearDown() override
    {
        xNavigationMeshAsset::SceneExit();
        xMemExit();
    }
};

TEST_F(NavMeshTest, InTriangleCountsEdgesAndASmallToleranceAsInside)
{
    struct Case
    {
        const char* what;
        xVec3 p;
        bool in;
    } cases[] = {
        {"inside", {0.5f, 0, 0.5f}, true},
        {"on the shared edge", {1, 0, 1}, true},
        {"on a corner", {0, 0, 0}, true},
        {"just outside, edge function -0.1", {-0.05f, 0, 0.5f}, true},
        {"outside by more", {-0.2f, 0, 0.5f}, false},
        {"in the neighbour", {1.5f, 0, 1.5f}, false},
        {"height does not matter", {0.5f, 50, 0.5f}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sub[0].inTriangle(0, c.p), c.in) << c.what;
    }
}

TEST_F(NavMeshTest, HeightOfFlatSlopedVerticalAndMissingTriangles)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    EXPECT_FLOAT_EQ(sub[1].getHeight(0, 10.5f, 0.5f), 5.0f);
    EXPECT_NEAR(sub[1].getHeight(1, 11.0f, 10.5f), 1.0f, 1e-5f);
    EXPECT_EQ(sub[1].getHeight(2, 20.5f, 0.0f), 0.0f);
    f32 h = 0;
    const std::string out = CapturePrinted([&] { h = sub[1].getHeight(3, 0, 0); });
    EXPECT_EQ(h, 99999.0f);
    EXPECT_NE(out.find("triangle < 0 || triangle >= numTriangles"), std::string::npos) << out;
}

TEST_F(NavMeshTest, TheGuessGetsTenUnitsOfHeightItsNeighboursAndTheRestThree)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xVec3 overT0 = {0.5f, 5, 0.5f};
    const xVec3 overT1 = {1.5f, 5, 1.5f};
    const xVec3 nearT1 = {1.5f, 2, 1.5f};
    EXPECT_EQ(sub[0].getTriangle(overT0, 0), 0);
    EXPECT_EQ(sub[0].getTriangle(overT0, NO_TRIANGLE), NO_TRIANGLE);
    EXPECT_EQ(sub[0].getTriangle(overT1, 0), NO_TRIANGLE);
    EXPECT_EQ(sub[0].getTriangle(nearT1, 0), 1); // a neighbour of the guess
    EXPECT_EQ(sub[0].getTriangle(nearT1, 2), 1);
    EXPECT_EQ(sub[0].getTriangle({3, 0, 0.5f}, 0), 2); // found by the scan
    EXPECT_EQ(sub[0].getTriangle({3, 0, 0.5f}, NO_TRIANGLE), 2);
    EXPECT_EQ(sub[0].getTriangle({9, 0, 9}, 0), NO_TRIANGLE);

    int t = 0;
    const std::string out = CapturePrinted([&] { t = sub[0].getTriangle({3, 0, 0.5f}, 7); });
    EXPECT_EQ(t, 2); // a bad guess is reported and ignored
    EXPECT_NE(out.find("current_triangle == NO_TRIANGLE"), std::string::npos) << out;
}

TEST_F(NavMeshTest, WholeMeshSearchAndBadGuesses)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    int sm = -1;
    int tri = -1;
    EXPECT_TRUE(mesh.GetTriangle({10.5f, 5, 0.5f}, 0, NO_TRIANGLE, sm, tri));
    EXPECT_EQ(sm, 1);
    EXPECT_EQ(tri, 0);
    EXPECT_TRUE(mesh.GetTriangle({1.5f, 0, 1.5f}, 1, 2, sm, tri));
    EXPECT_EQ(sm, 0);
    EXPECT_EQ(tri, 1);
    EXPECT_FALSE(mesh.GetTriangle({50, 0, 50}, 0, 0, sm, tri));
    EXPECT_EQ(sm, 0);
    EXPECT_EQ(tri, NO_TRIANGLE);

    sm = 42;
    tri = 43;
    bool found = true;
    std::string out = CapturePrinted([&] { found = mesh.GetTriangle({0.5f, 0, 0.5f}, 2, NO_TRIANGLE, sm, tri); });
    EXPECT_FALSE(found);
    EXPECT_NE(out.find("subMeshGuess < 0 || subMeshGuess >= numSubMeshes"), std::string::npos) << out;
    out = CapturePrinted([&] { found = mesh.GetTriangle({0.5f, 0, 0.5f}, 0, 3, sm, tri); });
    EXPECT_FALSE(found);
    EXPECT_NE(out.find("triGuess != NO_TRIANGLE"), std::string::npos) << out;
    EXPECT_EQ(sm, 42);
    EXPECT_EQ(tri, 43);
}

TEST_F(NavMeshTest, ExitsTakeTheFirstMatchAndLeaveOtherTrianglesAlone)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    int sm = 0;
    int tri = 2;
    mesh.CheckSubMeshExits(sm, tri);
    EXPECT_EQ(sm, 1);
    EXPECT_EQ(tri, 0);

    sm = 0;
    tri = 1;
    mesh.CheckSubMeshExits(sm, tri);
    EXPECT_EQ(sm, 0);
    EXPECT_EQ(tri, 1);

    sm = 0;
    tri = 3;
    const std::string out = CapturePrinted([&] { mesh.CheckSubMeshExits(sm, tri); });
    EXPECT_NE(out.find("triangleIndex < 0 || triangleIndex >= subMesh->numTriangles"), std::string::npos) << out;
    EXPECT_EQ(tri, 3);
    sm = 5;
    tri = 0;
    const std::string out2 = CapturePrinted([&] { mesh.CheckSubMeshExits(sm, tri); });
    EXPECT_NE(out2.find("subMeshIndex < 0 || subMeshIndex >= numSubMeshes"), std::string::npos) << out2;
    EXPECT_EQ(sm, 5);
}

TEST_F(NavMeshTest, RouteLookupReadsTwoBitsPerPairLowestFirst)
{
    // Three triangles: three bytes; from 2 to 1 is entry 5, byte 1 bits 2-3.
    ASSERT_EQ(d[0].lookup.size(), 3u);
    d[0].lookup[1] = 0x2 << 2;
    EXPECT_EQ(sub[0].lookup_next(2, 1), 2);
    EXPECT_EQ(sub[0].lookup_next(1, 2), 0);
    d[0].SetRoute(0, 1, 1);
    d[0].SetRoute(1, 2, 1);
    d[0].SetRoute(2, 0, 0);
    d[0].SetRoute(2, 2, 3);
    EXPECT_EQ(sub[0].lookup_next(0, 1), 1);
    EXPECT_EQ(sub[0].lookup_next(1, 2), 1);
    EXPECT_EQ(sub[0].lookup_next(2, 0), 0);
    EXPECT_EQ(sub[0].lookup_next(2, 1), 2);
    EXPECT_EQ(sub[0].lookup_next(2, 2), 3); // the last entry: byte 2, bits 0-1
    EXPECT_EQ(d[0].lookup[2], 3);
}

TEST(NearestPointOnLine, ClampsToTheSegment)
{
    struct Case
    {
        f32 px, pz, ox, oz, t;
    } cases[] = {
        {-5, 3, 0, 0, 0},   // before a
        {15, -3, 10, 0, 1}, // beyond b
        {4, 7, 4, 0, 0.4f},
        {10, 1, 10, 0, 1},
    };
    for (const Case& c : cases)
    {
        f32 ox = -1;
        f32 oz = -1;
        EXPECT_NEAR(xMath2NearestPointOnLine(ox, oz, c.px, c.pz, 0, 0, 10, 0), c.t, 1e-6f);
        EXPECT_NEAR(ox, c.ox, 1e-6f);
        EXPECT_NEAR(oz, c.oz, 1e-6f);
    }
}

// ---- circles --------------------------------------------------------------------------------------

TEST(MeshCircle, ActivityPerType)
{
    zMeshCircle c;
    EXPECT_EQ(c.npcActiveFlags, 0xFFFFu);
    EXPECT_EQ(c.mesh, nullptr);
    EXPECT_EQ(c.ownerEntity, nullptr);
    EXPECT_TRUE(c.IsActive(0));
    EXPECT_TRUE(c.IsActive(10));
    EXPECT_FALSE(c.IsActive(11));
    c.SetActivate(false, 3);
    EXPECT_FALSE(c.IsActive(3));
    EXPECT_TRUE(c.IsActive(4));
    c.SetActivate(true, 3);
    EXPECT_TRUE(c.IsActive(3));
    c.SetActivate(false, 11); // no bit: nothing changes
    EXPECT_EQ(c.npcActiveFlags, 0xFFFFu);
    c.SetActivate(false, 0);
    EXPECT_EQ(c.npcActiveFlags, 0u);
    c.SetActivate(true, 0);
    EXPECT_EQ(c.npcActiveFlags, 0xFFFFu);

    c.SetPosition({1, 2, 3});
    EXPECT_EQ(c.GetCenter().y, 2);
    EXPECT_EQ(c.center2.x, 1);
    EXPECT_EQ(c.center2.y, 3);
}

TEST_F(NavMeshTest, AddRemoveAndFindCircles)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zMeshCircle a;
    zMeshCircle b;
    xEnt owner = {};
    b.ownerEntity = &owner;
    mesh.AddCircle(&a);
    mesh.AddCircle(&b);
    mesh.AddCircle(&b); // already there: unchanged
    EXPECT_EQ(mesh.circleList, &b);
    EXPECT_EQ(b.masterListNext, &a);
    EXPECT_EQ(a.masterListNext, nullptr);
    EXPECT_EQ(a.mesh, &mesh);
    EXPECT_EQ(mesh.FindMeshCircleForEnt(&owner), &b);
    EXPECT_EQ(mesh.FindMeshCircleForEnt(nullptr), &a);

    EXPECT_TRUE(mesh.RemoveCircle(&a));
    EXPECT_EQ(a.mesh, nullptr);
    EXPECT_EQ(b.masterListNext, nullptr);

    xNavigationMeshAsset other = {};
    zMeshCircle c;
    other.AddCircle(&c);
    bool removed = true;
    std::string out = CapturePrinted([&] { removed = mesh.RemoveCircle(&c); });
    EXPECT_FALSE(removed);
    EXPECT_NE(out.find("circle->mesh != this"), std::string::npos) << out;
    out = CapturePrinted([&] {
        removed = mesh.RemoveCircle(nullptr);
        mesh.AddCircle(nullptr);
    });
    EXPECT_FALSE(removed);
    EXPECT_NE(out.find("circle == NULL"), std::string::npos) << out;

    // A circle that claims the mesh but is not on its list.
    zMeshCircle stray;
    stray.mesh = &mesh;
    EXPECT_FALSE(mesh.RemoveCircle(&stray));
}

class TestNPC : public zNPC::zNPCCommon
{
public:
    unsigned int type = 0;
    unsigned int GetNPCType() override { return type; }
};

xEnt MakeEnt(u32 id, u8 baseType)
{
    xEnt e = {};
    e.id = id;
    e.baseType = baseType;
    e.baseFlags = 0x1 | k_XBASE_IS_ENTITY;
    return e;
}

// The circles' owners by name.
std::string Names(zMeshCircle* list, const std::vector<std::pair<const zMeshCircle*, const char*>>& names)
{
    std::string s;
    for (zMeshCircle* c = list; c; c = c->nextNearbyCircle)
    {
        for (const auto& n : names)
        {
            if (n.first == c)
            {
                s += n.second;
                s += ' ';
            }
        }
    }
    return s;
}

TEST_F(NavMeshTest, NearbyCirclesFilters)
{
    xEnt self = MakeEnt(1, eBaseTypeDestructObj);
    xEnt lever = MakeEnt(2, eBaseTypeDestructObj);
    lever.miscflags = 0x40;
    xEnt player = MakeEnt(3, eBaseTypePlayer);
    xEnt off = MakeEnt(4, eBaseTypeDestructObj);
    off.baseFlags &= ~0x1;
    TestNPC npcOwner{};
    static_cast<xBase&>(npcOwner) = MakeEnt(5, eBaseTypeNPC);
    TestNPC asker{};
    static_cast<xBase&>(asker) = MakeEnt(6, eBaseTypeNPC);
    asker.type = 4;

    zMeshCircle cSelf, cLever, cPlayer, cOff, cNpc, cFree, cFar, cNotFor4;
    const std::vector<std::pair<const zMeshCircle*, const char*>> names = {
        {&cSelf, "self"}, {&cLever, "lever"}, {&cPlayer, "player"}, {&cOff, "off"},
        {&cNpc, "npc"},   {&cFree, "free"},   {&cFar, "far"},       {&cNotFor4, "not4"}};
    cSelf.ownerEntity = &self;
    cLever.ownerEntity = &lever;
    cPlayer.ownerEntity = &player;
    cOff.ownerEntity = &off;
    cNpc.ownerEntity = &npcOwner;
    cFar.ownerEntity = &lever;
    cFar.SetPosition({10, 0, 0});
    cNotFor4.SetActivate(false, 4);
    cNotFor4.SetActivate(false, ZMESHCIRCLE_TYPE_PLAYER);
    for (zMeshCircle* c : {&cSelf, &cLever, &cPlayer, &cOff, &cNpc, &cFree, &cFar, &cNotFor4})
    {
        if (c != &cFar)
        {
            c->SetPosition({1, 0, 0});
        }
        mesh.AddCircle(c);
    }
    // Limit (r + range + 1)² = 9: a centre 3 away is out, the list comes
    // back in the reverse of list order (list order is the reverse of the
    // adds).
    const xVec3 pos = {0, 0, 0};
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, nullptr, 0), names), "lever player npc free not4 ");
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 9, &self, nullptr, 0), names), "lever player npc free far not4 ");
    // Without self, the circles without an owner are skipped.
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, nullptr, nullptr, 0), names), "self lever player npc ");
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, nullptr, 1), names), "player npc free not4 ");
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, nullptr, 2), names), "lever npc free not4 ");
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, nullptr, 8), names), "lever player free not4 ");
    // Asked by an NPC of type 4, and by the player.
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, &asker, 0), names), "lever player npc free ");
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, &player, 0), names), "lever player npc free ");
    // Flag 4 with an NPC that has no target skips the circles without owner.
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, &asker, 4), names), "lever player npc ");
    // Flag 4 asked by anyone else changes nothing.
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, &player, 4), names), "lever player npc free ");

    // Switched off for everybody: skipped by NPCs and the player alike.
    cLever.SetActivate(false, 0);
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, &asker, 0), names), "player npc free ");
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, &player, 0), names), "player npc free ");
    EXPECT_EQ(Names(mesh.GetNearbyCircles(pos, 1, 1, &self, nullptr, 0), names), "lever player npc free not4 ");
}

TEST_F(NavMeshTest, TheScenePoolHoldsFiftyCircles)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xNavigationMeshAsset::SceneInit();
    std::vector<zMeshCircle*> got;
    for (unsigned i = 0; i < ZMESHCIRCLE_POOL_SIZE; i++)
    {
        zMeshCircle* c = xNavigationMeshAsset::GetFreeCircle();
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->masterListNext, nullptr);
        EXPECT_EQ(c->radius, 0.0f);
        EXPECT_EQ(c->npcActiveFlags, 0xFFFFu);
        c->radius = 3;
        got.push_back(c);
    }
    zMeshCircle* none = got[0];
    std::string out = CapturePrinted([&] { none = xNavigationMeshAsset::GetFreeCircle(); });
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(out.find("Running out of free mesh circles.  Increase pool size?"), std::string::npos) << out;

    xNavigationMeshAsset::ReleaseCircle(got[7]);
    zMeshCircle* again = xNavigationMeshAsset::GetFreeCircle();
    EXPECT_EQ(again, got[7]);
    EXPECT_EQ(again->radius, 0.0f);

    xNavigationMeshAsset::ReleaseCircle(again);
    out = CapturePrinted([] { xNavigationMeshAsset::SceneInit(); });
    EXPECT_NE(out.find("sFreeCirclePool == NULL"), std::string::npos) << out;
    xNavigationMeshAsset::SceneExit();
    out = CapturePrinted([] { xNavigationMeshAsset::SceneInit(); });
    EXPECT_EQ(out.find("sFreeCirclePool"), std::string::npos) << out;
}

// ---- entity registration --------------------------------------------------------------------------

class NavMeshEntityTest : public NavMeshTest
{
protected:
    xEntFrame frames[3] = {};
    xEnt ents[4] = {};
    xBase logic = {};

    void SetUp() override
    {
        NavMeshTest::SetUp();
        zSceneObjHashtableInit(64);
        for (int i = 0; i < 4; i++)
        {
            ents[i] = MakeEnt(0x100 + i, eBaseTypeDestructObj);
            if (i < 3)
            {
                frames[i].mat.pos.assign(f32(i), 0, 1);
                ents[i].frame = &frames[i];
            }
            xBoundFromSphere(ents[i].bound, {0, 0, 0}, 0.5f + i);
            zSceneObjHashtableAdd(ents[i].id, &ents[i]);
        }
        logic.id = 0x200;
        logic.baseType = eBaseTypeDispatcher;
        zSceneObjHashtableAdd(logic.id, &logic);
    }
    void TearDown() override
    {
        zSceneObjHashtableExit();
        NavMeshTest::TearDown();
    }
    int Count() const
    {
        int n = 0;
        for (zMeshCircle* c = mesh.circleList; c; c = c->masterListNext)
        {
            n++;
        }
        return n;
    }
};

TEST_F(NavMeshEntityTest, EveryListedEntityGetsOneCircle)
{
    d[0].objects = {0x100, 0x101};
    d[1].objects = {0x102, 0x100}; // listed twice: still one circle
    sub[0] = d[0].Record();
    sub[1] = d[1].Record();
    mesh.RegisterAllEntities();
    EXPECT_EQ(Count(), 3);
    zMeshCircle* c = mesh.FindMeshCircleForEnt(&ents[2]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(mesh.circleList, c); // pushed at the front
    EXPECT_EQ(c->mesh, &mesh);
    EXPECT_EQ(c->radius, 2.5f);
    EXPECT_EQ(c->radius2, 0.0f);
    EXPECT_EQ(c->npcActiveFlags, 0xFFFFu);
    EXPECT_EQ(c->center.x, 2.0f);
    EXPECT_EQ(c->center2.y, 1.0f);
    mesh.RegisterEntity(0x101);
    EXPECT_EQ(Count(), 3);
}

TEST_F(NavMeshEntityTest, MissingFramelessAndNonEntityObjectsAreReportedAndSkipped)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string out = CapturePrinted([&] { mesh.RegisterEntity(0x999); });
    EXPECT_NE(out.find("entity == NULL"), std::string::npos) << out;
    out = CapturePrinted([&] { mesh.RegisterEntity(0x103); });
    EXPECT_NE(out.find("added to navigation mesh but it doesn't have a frame.  Maybe a bad Maya reference."),
              std::string::npos)
        << out;
    out = CapturePrinted([&] { mesh.RegisterEntity(0x200); });
    EXPECT_NE(out.find("k_XBASE_IS_ENTITY"), std::string::npos) << out;
    EXPECT_EQ(Count(), 0);
}
} // namespace
