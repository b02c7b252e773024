// Steering on navigation meshes: the direction through the triangles,
// avoidance of the circles in the way, and the sliding swept-sphere move.

#include "NavMeshFixture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "zMeshNavigation.h"
#include "zNPC.h"

#include <cmath>

namespace
{
// Checks headings, steers and moves against values worked out by hand. DirectionTest asks for the
// heading between two points of an L-shaped mesh, while AvoidTest registers circles with a square
// room's mesh and reads back the steer. Both get their positions from the fixture's At, so a mesh
// must be activated first. The swept-sphere test uses no mesh: it points the shared sweep hook at
// PlaneSweep, which reads sPlanes, and restores the hook at the end. Expected directions come from
// Unit, whose arguments must not both be zero.
xVec2 Unit(f32 x, f32 z)
{
    const f32 l = std::sqrt(x * x + z * z);
    return xVec2{x / l, z / l};
}

struct DirectionTest : NavMeshTest
{
    // An L of three 2-unit cells: x 0..4 along z 0..2, and x 0..2 along
    // z 2..4 (the cell x 2..4, z 2..4 is missing).
    void L(f32 shift = 0.0f)
    {
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 2);
        // Grid makes two triangles per cell, so the first six of the eight are three cells and the
        // fourth is cut off.
        t.resize(6);
        nav.AddSub(v, t, shift);
        Activate();
    }

    xVec2 Direction(f32 x0, f32 z0, f32 x1, f32 z1, f32 radius)
    {
        // Starts with values no result here has, so a component left unwritten shows up. The
        // returned vector holds the mesh's z in its y.
        xVec3 d{9.0f, 9.0f, 9.0f};
        EXPECT_TRUE(zMeshNavigationGetDirection(At(x0, z0), At(x1, z1), radius, d));
        EXPECT_EQ(d.y, 0.0f);
        return xVec2{d.x, d.z};
    }
};

TEST_F(DirectionTest, FunnelCases)
{
    L(0.5f);
    struct Case
    {
        const char* what;
        xVec2 from, to;
        f32 radius;
        xVec2 dir;
    };
    // Around the corner, the straight line would cross the missing cell, so the heading goes to
    // the inner corner: (2, 2) - (3.5, 1) = (-1.5, 1). In the third case the offset (0.002, 0.001)
    // has a squared length of 5e-6, which is below the limit, although the distance itself is
    // about 0.0022. A radius of 10 leaves no room in 2-unit openings, so the last case falls back
    // to the straight line.
    const Case cases[] = {
        {"own triangle", {0.3f, 1.5f}, {0.6f, 1.9f}, 0.0f, Unit(0.3f, 0.4f)},
        {"around the corner", {3.5f, 1.0f}, {1.0f, 3.5f}, 0.0f, Unit(-1.5f, 1.0f)},
        {"closer than 1e-5", {3.0f, 1.0f}, {3.002f, 1.001f}, 0.0f, {0.0f, 0.0f}},
        {"every portal closes", {3.5f, 1.0f}, {1.0f, 3.5f}, 10.0f, Unit(-2.5f, 2.5f)},
    };
    for (const Case& c : cases)
    {
        const xVec2 d = Direction(c.from.x, c.from.y, c.to.x, c.to.y, c.radius);
        EXPECT_NEAR(d.x, c.dir.x, 1e-3f) << c.what;
        EXPECT_NEAR(d.y, c.dir.y, 1e-3f) << c.what;
    }
}

// Following these routes goes back and forth and never reaches the destination, so the search has
// to end by itself.
TEST_F(DirectionTest, CyclicRoutingHeadsStraightOn)
{
    L();
    NavMeshBuilder::Sub& s = nav.subs[0];
    const int from = TriAt(0, 3.5f, 1.0f);
    const int to = TriAt(0, 1.0f, 3.5f);
    // Two neighbours that route to each other for the destination.
    int e = -1;
    // Takes an edge that has a neighbour; if there are several, the last one is used.
    for (int k = 0; k < 3; k++)
    {
        if (s.portal[from * 3 + k] != NO_TRIANGLE)
        {
            e = k;
        }
    }
    ASSERT_GE(e, 0);
    const int next = s.portal[from * 3 + e];
    s.SetRoute(from, to, e);
    // The shared edge has its own number in the neighbour, so it is found by looking for the
    // portal that leads back.
    for (int k = 0; k < 3; k++)
    {
        if (s.portal[next * 3 + k] == from)
        {
            s.SetRoute(next, to, k);
        }
    }
    // The routes were changed after the mesh was built, so it has to be built again.
    Activate();
    // Standing on the shared edge, no portal ever narrows the funnel.
    const xVec3& a = s.vertices[NavMeshBuilder::Corner(s, from, e)];
    // Edge e runs from corner e to the next one, and edge 2 wraps round to corner 0.
    const xVec3& b = s.vertices[NavMeshBuilder::Corner(s, from, (e + 1) % 3)];
    const f32 x = 0.5f * (a.x + b.x);
    const f32 z = 0.5f * (a.z + b.z);
    const xVec2 d = Direction(x, z, 1.0f, 3.5f, 0.0f);
    const xVec2 straight = Unit(1.0f - x, 3.5f - z);
    EXPECT_NEAR(d.x, straight.x, 1e-4f);
    EXPECT_NEAR(d.y, straight.y, 1e-4f);
}

TEST_F(DirectionTest, InvalidPositionsFail)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    L();
    // Never placed on the mesh, so it is not valid.
    zMeshPosition lost;
    xVec3 d{1.0f, 2.0f, 3.0f};
    const std::string printed =
        Printed([&] { EXPECT_FALSE(zMeshNavigationGetDirection(lost, At(1.0f, 1.0f), 0.0f, d)); });
    EXPECT_NE(printed.find("start.Valid() == false"), std::string::npos);
    // On failure the output keeps what the caller had in it.
    EXPECT_EQ(d.x, 1.0f);
}

// Avoidance on a 10 x 10 room: the walker at (2, 5) heads along +x.
struct AvoidTest : NavMeshTest
{
    // owners[i] belongs to circles[i]. The mesh and the circles are given their addresses, so both
    // arrays must last as long as the mesh is in use.
    xEnt owners[4]{};
    zMeshCircle circles[4];
    zMeshCircle self;

    void SetUp() override
    {
        NavMeshTest::SetUp();
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 5);
        nav.AddSub(v, t);
        Activate();
    }

    // A static obstacle of radius 0.5 at (x, z).
    zMeshCircle* Obstacle(int i, f32 x, f32 z)
    {
        owners[i].baseType = eBaseTypeStatic;
        owners[i].baseFlags = k_XBASE_ENABLED;
        owners[i].id = 0x100 + u32(i);
        circles[i].ownerEntity = &owners[i];
        circles[i].radius = 0.5f;
        circles[i].SetPosition(xVec3{x, 0.0f, z});
        nav.mesh.AddCircle(&circles[i]);
        return &circles[i];
    }

    // Makes ent the owner of the walker's circle. Only a pointer is stored, so ent must outlive
    // the calls that use self.
    void Walker(xEnt& ent, u8 type)
    {
        ent.baseType = type;
        ent.baseFlags = k_XBASE_ENABLED;
        self.ownerEntity = &ent;
        self.radius = 0.5f;
        self.SetPosition(xVec3{2.0f, 0.0f, 5.0f});
    }

    // The sideways push of the steer for a wanted +x.
    static f32 Push(const xVec2& steer) { return std::fabs(steer.y / steer.x); }
};

TEST_F(AvoidTest, GroupSidePicksTheSideWithFewerMembers)
{
    struct Case
    {
        const char* what;
        f32 z1, z2; // the two obstacles' z (x = 5)
        xVec2 side;
    };
    // The walker's line is z = 5. Obstacles at 5.2 and 6.2 both lie on +z, so the way round is -z.
    // At 5.2 and 4.2 there is one on each side, and the tie goes to +z even though the blocking
    // circle is on that side.
    const Case cases[] = {
        {"group on +z", 5.2f, 6.2f, {0.0f, -1.0f}},
        {"group on -z", 4.8f, 3.8f, {0.0f, 1.0f}},
        {"tie", 5.2f, 4.2f, {0.0f, 1.0f}},
    };
    xEnt me{};
    Walker(me, eBaseTypePlayer);
    for (const Case& c : cases)
    {
        // The circles are used again in each case, so the mesh's list is emptied before they are
        // reset and added anew.
        nav.mesh.circleList = nullptr;
        for (zMeshCircle& k : circles)
        {
            k.Reset();
        }
        zMeshCircle* blocking = Obstacle(0, 5.0f, c.z1);
        Obstacle(1, 5.0f, c.z2);
        Obstacle(2, 9.0f, 9.0f); // too far off to join
        xVec2 side{};
        s32 n = 0;
        zMeshNavigationCommon::DetermineSteeringDirection(&me, &self, xVec2{1.0f, 0.0f}, blocking, side, n);
        EXPECT_EQ(n, 3) << c.what;
        EXPECT_FLOAT_EQ(side.x, c.side.x) << c.what;
        EXPECT_FLOAT_EQ(side.y, c.side.y) << c.what;
    }
}

TEST_F(AvoidTest, PlayerPushIsFourTenthsAndClearPathsAreKept)
{
    // Only 0.3 off the walker's line while the radii add up to 1.0, so it is in the way.
    zMeshCircle* blocking = Obstacle(0, 5.0f, 5.3f);
    const zMeshPosition pos = At(2.0f, 5.0f);
    xVec2 steer{};

    xEnt player{};
    Walker(player, eBaseTypePlayer);
    EXPECT_EQ(zMeshNavigationCommon::AvoidCircles(&player, &pos, &self, xVec2{1.0f, 0.0f}, steer), blocking);
    const f32 playerPush = Push(steer);
    EXPECT_LT(steer.y, 0.0f); // away from the obstacle on +z

    xEnt thing{};
    // Same place and radius as the player, so the owner's type is all that changes between the two
    // pushes.
    Walker(thing, eBaseTypeStatic);
    EXPECT_EQ(zMeshNavigationCommon::AvoidCircles(&thing, &pos, &self, xVec2{1.0f, 0.0f}, steer), blocking);
    EXPECT_NEAR(playerPush / Push(steer), 0.4f, 1e-4f);

    // Heading away from it: nothing to avoid.
    EXPECT_EQ(zMeshNavigationCommon::AvoidCircles(&thing, &pos, &self, xVec2{-1.0f, 0.0f}, steer), nullptr);
    EXPECT_EQ(steer.x, -1.0f);
}

// The event callback is a plain function without a context argument, so it records into a global.
std::vector<u32> sEvents;
s32 RecordEvent(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    sEvents.push_back(event);
    return 1;
}

TEST_F(AvoidTest, SmashTargetsAreNotAvoidedAndCallFromNearOnly)
{
    zNPC::zNPCCommon npc{};
    npc.id = 0x77;
    npc.baseType = eBaseTypeNPC;
    npc.baseFlags = k_XBASE_ENABLED;
    npc.eventFunc = RecordEvent;
    self.ownerEntity = &npc;
    self.radius = 0.5f;
    sEvents.clear();

    struct Case
    {
        f32 x; // the walker's x; the target stands at (7, 5)
        size_t events;
    };
    // The distances to the target are 5.0, 5.1 and 3.0: the event is still sent at 5.0 but no
    // longer at 5.1.
    const Case cases[] = {{2.0f, 1}, {1.9f, 0}, {4.0f, 1}};
    zMeshCircle* target = Obstacle(0, 7.0f, 5.0f);
    // This flag on the owner marks the obstacle as something to smash. It is still returned as the
    // blocking circle, but the steer stays straight.
    owners[0].miscflags = 0x80;
    for (const Case& c : cases)
    {
        sEvents.clear();
        self.SetPosition(xVec3{c.x, 0.0f, 5.0f});
        const zMeshPosition pos = At(c.x, 5.0f);
        xVec2 steer{};
        EXPECT_EQ(zMeshNavigationCommon::AvoidCircles(&npc, &pos, &self, xVec2{1.0f, 0.0f}, steer), target);
        EXPECT_EQ(steer.x, 1.0f) << c.x;
        // Fatal, because the first event is read next.
        ASSERT_EQ(sEvents.size(), c.events) << c.x;
        if (c.events)
        {
            EXPECT_EQ(sEvents[0], u32(eEventNPCAttackWidgetSmashMe));
        }
    }
}

// The sweep against infinite planes {n, d} instead of the scene.
struct Plane
{
    xVec3 n;
    f32 d;
};
std::vector<Plane> sPlanes;

// Lowers sws.curdist to the nearest plane hit and sets the contact point. Normals and direction
// must be unit vectors for the result to be a distance.
bool PlaneSweep(xEnt*, xSweptSphere& sws, s32)
{
    bool hit = false;
    for (const Plane& p : sPlanes)
    {
        const f32 s = p.n.x * sws.start.x + p.n.y * sws.start.y + p.n.z * sws.start.z - p.d;
        const f32 approach = p.n.x * sws.dir.x + p.n.y * sws.dir.y + p.n.z * sws.dir.z;
        // Skips planes the sphere moves along or away from. This lets it slide while touching one,
        // and keeps the division below away from zero.
        if (approach >= -1e-6f)
        {
            continue;
        }
        // With the centre 5 above a plane and radius 1, a head-on sweep gives (5 - 1) / 1 = 4, and
        // a slanted one with approach -0.5 gives 8.
        f32 t = (s - sws.radius) / -approach;
        // A sphere already overlapping the plane is stopped where it stands, not moved backwards.
        t = t < 0.0f ? 0.0f : t;
        if (t < sws.curdist)
        {
            sws.curdist = t;
            sws.worldContact = xVec3{sws.start.x + sws.dir.x * t - p.n.x * sws.radius,
                                     sws.start.y + sws.dir.y * t - p.n.y * sws.radius,
                                     sws.start.z + sws.dir.z * t - p.n.z * sws.radius};
            hit = true;
        }
    }
    return hit;
}

TEST(SweptSphereMove, CreaseIsFollowedAndThreeOpposedWallsStop)
{
    auto* saved = zMeshNavigationCommon::sweep;
    zMeshNavigationCommon::sweep = PlaneSweep;
    const f32 k = 1.0f / std::sqrt(2.0f);
    xEnt npc{};
    npc.baseType = eBaseTypeNPC;
    const xSphere sphere{{0.5f, 5.0f, 0.0f}, 1.0f};

    // A valley along z: the sphere settles in it and runs along it.
    sPlanes = {{{k, k, 0.0f}, 0.0f}, {{-k, k, 0.0f}, 0.0f}};
    xVec3 move{0.0f, -10.0f, 10.0f};
    zMeshNavigationCommon::SimpleSweptSphereCollide(&npc, sphere, xVec3{0.0f, 0.0f, 0.0f}, move);
    const xVec3 end{sphere.center.x + move.x, sphere.center.y + move.y, sphere.center.z + move.z};
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
    // The centre is 1 from both slopes when y / sqrt(2) = 1, so it rests at y = sqrt(2) above the
    // crease.
    EXPECT_NEAR(end.y, std::sqrt(2.0f), 1e-3f);
    // Getting past z = 3 here shows that it is the wall added next that ends the second move.
    EXPECT_GT(end.z, 3.0f);

    // A wall across the valley at z = 3 stops it there.
    sPlanes.push_back({{0.0f, 0.0f, -1.0f}, -3.0f});
    // The call overwrites move with the distance really covered, so it is set again.
    move = xVec3{0.0f, -10.0f, 10.0f};
    zMeshNavigationCommon::SimpleSweptSphereCollide(&npc, sphere, xVec3{0.0f, 0.0f, 0.0f}, move);
    // The wall is at 3 and the radius is 1, so the centre stops at 2.
    EXPECT_NEAR(sphere.center.z + move.z, 2.0f, 1e-3f);
    EXPECT_NEAR(sphere.center.y + move.y, std::sqrt(2.0f), 1e-3f);

    // The checks above are not fatal, so this clean-up is reached even when one fails, and later
    // tests get the saved sweep back.
    sPlanes.clear();
    zMeshNavigationCommon::sweep = saved;
}
} // namespace
