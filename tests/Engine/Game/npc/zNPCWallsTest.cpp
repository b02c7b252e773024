// NPC walls: one wall's crossing test at its ends and when parallel, the
// nearest of several walls, the direction flag turning the normals round,
// and the asset and group faults that leave the walls out.

#include "DevReports.h"
#include "LogicFixture.h"
#include "xGroup.h"
#include "xMovePoint.h"
#include "xString.h"
#include "zBase.h"
#include "zNPCWalls.h"

#include <cmath>
#include <vector>

namespace
{
// A move point at `pos` linked to `next` (none when null).
struct Point
{
    xMovePointAsset asset = {};
    xMovePoint mp = {};
    xMovePoint* node = nullptr;

    // Registers the point under its id, which is how a group names its items. As mp points into
    // this object, the Point has to stay where it is afterwards.
    void Make(u32 id, const xVec3& pos)
    {
        asset.base.id = id;
        asset.base.baseType = eBaseTypeMovePoint;
        asset.pos = pos;
        asset.on = 1;
        mp.id = id;
        mp.baseType = eBaseTypeMovePoint;
        mp.asset = &asset;
        mp.pos = &asset.pos;
        mp.on = 1;
        zSceneObjHashtableAdd(id, &mp);
    }
    void Link(Point* next)
    {
        node = next ? &next->mp : nullptr;
        asset.numPoints = next ? 1 : 0;
        mp.nodes = next ? &node : nullptr;
    }
};

struct NPCWallsTest : ObjectsTest
{
    static constexpr u32 kWalls = 0x900;
    static constexpr u32 kGroup = 0x901;
    Point points[4];
    xGroup group = {};
    AssetBytes groupAsset;
    std::vector<u8> wallsAsset;
    // Raw storage in which InitDynamic builds the walls object. Every Create reuses it, so the
    // earlier walls are gone and Setup has to run again before the new ones can be queried.
    alignas(16) u8 record[sizeof(zNPCWalls)] = {};
    zNPCWalls* walls = nullptr;

    // Walls asset of `size` bytes (24 and the links when 0).
    std::string Create(u32 groupID, u32 flags, u16 version = zNPCWallsAsset::VERSION, u32 size = 0, u8 links = 0)
    {
        // A header of 24 bytes and 32 for each link, so two links make 24 + 64 = 88.
        wallsAsset.assign(sizeof(zNPCWallsAsset) + 32u * links, 0);
        auto* a = reinterpret_cast<zNPCWallsAsset*>(wallsAsset.data());
        a->head.base.id = kWalls;
        a->head.base.baseType = eBaseTypeNPCWalls;
        a->head.base.linkCount = links;
        a->head.type = xStrHash("Enemy:NPC Walls");
        a->head.version = version;
        a->npcWallsGroup = groupID;
        a->flags = flags;
        // A size given by the caller changes only what InitDynamic is told. The buffer itself
        // keeps its full length, even when the asset claims to be short.
        const u32 n = size ? size : u32(wallsAsset.size());
        return Printed([&] {
            zNPCWalls::InitDynamic(static_cast<void*>(record), reinterpret_cast<xDynAsset*>(wallsAsset.data()), n);
            walls = reinterpret_cast<zNPCWalls*>(record);
        });
    }
    // Builds the group from ids that are already in the scene table, so the points and other items
    // are added before this is called.
    void MakeGroup(const std::vector<u32>& ids)
    {
        xGroupAsset a = {Head(kGroup, eBaseTypeGroup), u16(ids.size()), 0};
        // Kept in a member because the group is initialised from these bytes and may go on using
        // them after this method returns.
        groupAsset = AssetBytes::Make(a, ids, {});
        xGroupInit(static_cast<void*>(&group), groupAsset.As<void>());
        zSceneObjHashtableAdd(kGroup, &group);
        xGroupSetup(&group);
    }
    // A square pen from (0, 0) to (10, 10), points linked round
    // counter-clockwise seen from above (+y).
    void MakePen()
    {
        const xVec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
        for (s32 i = 0; i < 4; i++)
        {
            points[i].Make(0x910 + u32(i), corners[i]);
        }
        for (s32 i = 0; i < 4; i++)
        {
            // The remainder links the last point back to the first, which closes the pen. Wall 0
            // is then the south side at z = 0 and wall 2 the north side at z = 10.
            points[i].Link(&points[(i + 1) % 4]);
        }
        MakeGroup({0x910, 0x911, 0x912, 0x913});
    }
};

TEST_F(NPCWallsTest, OneWallHitsOnlyInsideBothSpans)
{
    zNPCWalls::zWall w;
    const xVec3 a = {0, 0, 0}, b = {10, 0, 0};
    // The normal is the wall's direction turned a quarter round: a wall running along +x gets (0,
    // -1) in x and z.
    w.Initialize(&a, &b);
    EXPECT_FLOAT_EQ(w.length, 10.0f);
    EXPECT_FLOAT_EQ(w.nx, 0.0f);
    EXPECT_FLOAT_EQ(w.nz, -1.0f);
    struct Case
    {
        xVec3 start, move;
        bool hit;
        f32 t;
        const char* what;
    };
    // Both spans include their start and leave out their end. From z = -1 a move of 2 meets the
    // wall at t = 1/2, but from z = -2 it does so at t = 1, which is a miss. Likewise a corner
    // shared by two linked walls belongs only to the one that starts there.
    const Case cases[] = {
        {{5, 0, -1}, {0, 0, 2}, true, 0.5f, "crossing in the middle"},
        {{5, 0, -2}, {0, 0, 2}, false, 0.0f, "ending on the wall (t = 1)"},
        {{5, 0, 0}, {0, 0, 2}, true, 0.0f, "starting on the wall (t = 0)"},
        {{10, 0, -1}, {0, 0, 2}, false, 0.0f, "at the wall's far end (u = 1)"},
        {{0, 0, -1}, {0, 0, 2}, true, 0.5f, "at the wall's start (u = 0)"},
        {{-1, 0, 0}, {20, 0, 0}, false, 0.0f, "along the wall"},
        {{-1, 0, 1}, {20, 0, 0}, false, 0.0f, "parallel beside it"},
        {{5, 0, -1}, {0, 0, 0}, false, 0.0f, "no move"},
    };
    for (const Case& c : cases)
    {
        // Starts at 7 to show that a single wall writes t even when it is missed: those rows
        // expect 0. The query over all walls further down behaves differently and leaves its
        // outputs alone.
        f32 t = 7.0f;
        xVec3 p = {};
        EXPECT_EQ(w.Intersects(c.start, c.move, t, p), c.hit) << c.what;
        EXPECT_FLOAT_EQ(t, c.t) << c.what;
    }
    // A wall of zero length never hits.
    zNPCWalls::zWall zero;
    zero.Initialize(&a, &a);
    f32 t;
    xVec3 p;
    EXPECT_FALSE(zero.Intersects({0, 0, -1}, {0, 0, 2}, t, p));
}

TEST_F(NPCWallsTest, TheNearestWallAnswersAndTheFlagTurnsNormals)
{
    MakePen();
    Create(kGroup, 1);
    walls->Setup();
    ASSERT_EQ(walls->GetNumberOfWalls(), 4);
    // From outside at -z through both the south and the north wall.
    f32 t = 0;
    xVec3 point = {}, normal = {};
    // The south wall is met at 5/20 = 0.25 and the north one at 15/20 = 0.75, so the first must
    // win. The height of 2 comes from the path, not from the wall points, which lie at 0.
    ASSERT_TRUE(walls->Intersects({5, 2, -5}, {0, 0, 20}, t, point, normal));
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_FLOAT_EQ(point.y, 2.0f);
    EXPECT_FLOAT_EQ(point.z, 0.0f);
    const xVec3 forwardNormal = normal;
    EXPECT_FLOAT_EQ(forwardNormal.z, -1.0f); // south wall blocks from outside
    // Missing everything leaves the outputs as they were.
    xVec3 untouched = {9, 9, 9};
    f32 tt = 3.0f;
    // The move from (5, 5) to (6, 6) stays inside the pen.
    EXPECT_FALSE(walls->Intersects({5, 0, 5}, {1, 0, 1}, tt, untouched, untouched));
    EXPECT_EQ(tt, 3.0f);
    EXPECT_EQ(untouched.x, 9.0f);

    // The same pen without the flag. Only the sign of the normal may change.
    Create(kGroup, 0);
    walls->Setup();
    ASSERT_TRUE(walls->Intersects({5, 2, -5}, {0, 0, 20}, t, point, normal));
    EXPECT_FLOAT_EQ(normal.x, -forwardNormal.x);
    EXPECT_FLOAT_EQ(normal.z, -forwardNormal.z);
}

TEST_F(NPCWallsTest, BadGroupsAndItemsLeaveWallsOut)
{
    MakePen();
    points[3].Link(nullptr);
    // The walls object itself in the group: not a move point.
    Create(kGroup, 1);
    // The walls object needs its id and type from Create before it can be put in the table as a
    // group item.
    zSceneObjHashtableAdd(kWalls, walls);
    // Wall slots follow the order of the group: 0x910 is sound, the walls object is no point,
    // 0x913 has lost its link, and 0x912 still leads to 0x913, ten units away.
    MakeGroup({0x910, kWalls, 0x913, 0x912});
    const std::string printed = Printed([&] { zNPCWalls::Setup(walls); });
    EXPECT_REPORT(Count(printed, "This NPC Walls group contains a non move point."), 1u);
    EXPECT_REPORT(Count(printed, "This NPC Wall point is not connected."), 1u);
    // Bad items keep their slot with length 0, so the count remains that of the group. A wall of
    // no length never hits, as the first test shows.
    ASSERT_EQ(walls->GetNumberOfWalls(), 4);
    EXPECT_EQ(walls->GetWalls()[1].length, 0.0f);
    EXPECT_EQ(walls->GetWalls()[2].length, 0.0f);
    EXPECT_FLOAT_EQ(walls->GetWalls()[3].length, 10.0f);

    struct Case
    {
        u32 group;
        const char* report;
    };
    // No id at all has its own report. An id of something else (0x910 is a move point) and an id
    // nobody registered share the other one.
    const Case cases[] = {
        {0, "There are no walls group attached to NPC Walls widget"},
        {0x910, "The widget attached to the NPC walls is not a group!"},
        {0x999, "The widget attached to the NPC walls is not a group!"},
    };
    for (const Case& c : cases)
    {
        Create(c.group, 1);
        const std::string said1 = Printed([&] { walls->Setup(); });
        EXPECT_REPORT(Count(said1, c.report), 1u) << c.group;
        EXPECT_EQ(walls->GetNumberOfWalls(), 0);
        f32 t;
        xVec3 p, n;
        // With no walls set up, a query is still allowed and simply misses.
        EXPECT_FALSE(walls->Intersects({5, 0, -5}, {0, 0, 20}, t, p, n));
    }
}

TEST_F(NPCWallsTest, ShortOrOldAssetsAreReported)
{
    MakePen();
    std::string printed = Create(kGroup, 1, zNPCWallsAsset::VERSION, 20);
    EXPECT_REPORT(Count(printed, "Enemy:NPC Walls"), 1u);
    EXPECT_REPORT(Count(printed, "Wrong asset size: 20 (expected 24)"), 1u);
    // Even when the size is refused, the object gets its type and a link count of zero, so Setup
    // can still be called on it and yields no walls.
    EXPECT_EQ(walls->baseType, eBaseTypeNPCWalls);
    EXPECT_EQ(walls->linkCount, 0);
    walls->Setup();
    EXPECT_EQ(walls->GetNumberOfWalls(), 0);
    // The links count: two links need 88 bytes.
    printed = Create(kGroup, 1, zNPCWallsAsset::VERSION, 60, 2);
    EXPECT_REPORT(Count(printed, "Wrong asset size: 60 (expected 88)"), 1u);
    // Too short for even the head.
    printed = Create(kGroup, 1, zNPCWallsAsset::VERSION, 8);
    EXPECT_REPORT(Count(printed, "Wrong asset size"), 1u);
    // A wrong version only reports.
    printed = Create(kGroup, 1, 2);
    EXPECT_REPORT(Count(printed, "Wrong version: 2 (expected 1)"), 1u);
    // Unlike a wrong size, a wrong version does not stop the loading, and all four walls are
    // built.
    walls->Setup();
    EXPECT_EQ(walls->GetNumberOfWalls(), 4);
}
} // namespace
