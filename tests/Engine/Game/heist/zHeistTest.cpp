// Heist planning on objects built in place: path validation and selection,
// the gang's walk, selection and commands, the guards' view cones, view
// blockers and patrols, and the lookout's turning and its stick events.

#include "LogicFixture.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zHeistDistractionObject.h"
#include "zHeistGangMemberInterface.h"
#include "zHeistLookoutPoint.h"
#include "zHeistManager.h"
#include "zHeistMovementPath.h"
#include "zHeistNPCDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace
{
// A global, because the event callback is a plain function with no access to the fixture. SetUp
// empties it for each test.
std::vector<u32> gArrivals; // ids of the points that heard eEventArrive

// Stands in for the move point's own event handler: it notes arrivals in the order they come and
// accepts every other event without acting on it.
s32 PointCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventArrive)
    {
        gArrivals.push_back(to->id);
    }
    return 1;
}

// A move point with its asset and room for links.
struct Point
{
    // The move point holds pointers to the asset, position and link array beside it, so a Point
    // must stay at its address once MakePoint has joined them.
    xMovePointAsset asset{};
    xMovePoint mp{};
    xVec3 pos{};
    // Two links are enough for a chain with one fork.
    xMovePoint* nodes[2] = {nullptr, nullptr};
};

// Brings up memory and the heist managers without a scene. Tests build points and paths in place,
// set the fields a loader would fill, and register the paths themselves.
struct HeistTest : ::testing::Test
{
    // A deque keeps its elements in place when one is added at the end, so the pointers handed out
    // by MakePoint and the references from MakePath stay valid while a test adds more.
    std::deque<Point> points;
    std::deque<zHeistMovementPath> paths;
    PrintCapture capture;
    std::string printed;

    // Everything printed since the test began.
    std::string Printed()
    {
        // Ending the capture yields only the text since it last began, so each piece is appended
        // to what was read before. A search therefore sees earlier messages of the same test too.
        printed += capture.End();
        capture.Begin();
        return printed;
    }

    void SetUp() override
    {
        // The managers need the heap, and the heap needs this arena of 4 MB, so the three are set
        // up in this order and taken down in reverse.
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        gArrivals.clear();
        capture.Begin();
        zHeistManager::Create();
    }
    void TearDown() override
    {
        zHeistManager::Exit();
        // Asked after Exit and before the heap goes away, so every test also checks that the
        // managers let go of what they held.
        EXPECT_TRUE(zHeistManager::CheckReleased());
        capture.End();
        xMemExit();
    }
    zHeistMovementPathManager* Paths() { return zHeistMovementPath::heistMovementPathManager; }
    zHeistGangMemberInterfaceManager* Gang() { return zHeistGangMemberInterface::gangMemberInterfaceManager; }
    xMovePoint* MakePoint(f32 x, f32 z)
    {
        Point& p = points.emplace_back();
        p.pos = {x, 0.0f, z};
        // The point is already counted, so the first id is 0x101. Ids differ within a test, which
        // lets gArrivals tell the points apart.
        p.mp.id = 0x100 + u32(points.size());
        p.mp.baseType = eBaseTypeMovePoint;
        p.mp.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        p.mp.eventFunc = PointCB;
        p.mp.asset = &p.asset;
        p.mp.pos = &p.pos;
        p.mp.nodes = p.nodes;
        return &p.mp;
    }
    // Appends the link and raises the count in one step. The order of the calls is the order of
    // the links, and a point takes at most two.
    static void Connect(xMovePoint* from, xMovePoint* to) { from->nodes[from->asset->numPoints++] = to; }
    // A chain of points along +x from `x0`, one unit apart.
    std::vector<xMovePoint*> Chain(s32 n, f32 x0 = 0.0f, f32 z = 0.0f)
    {
        std::vector<xMovePoint*> c;
        for (s32 i = 0; i < n; i++)
        {
            c.push_back(MakePoint(x0 + f32(i), z));
            if (i > 0)
            {
                // Each point leads to the next; the last has no link unless the test adds one.
                Connect(c[i - 1], c[i]);
            }
        }
        return c;
    }
    zHeistMovementPath& MakePath(xMovePoint* start, xMovePoint* end)
    {
        zHeistMovementPath& p = paths.emplace_back(nullptr);
        p.id = 0x200 + u32(paths.size());
        p.baseType = eBaseTypeHeistMovementPath;
        p.startingPoint = start;
        p.endingPoint = end;
        // This only reserves the index. The path can be looked up by it after RegisterPath, which
        // the tests call once all their paths are counted.
        p.pathArrayIdx = Paths()->AddToPathCount();
        return p;
    }
};

// A gang member entity standing at `at`, moved through its frame.
struct GangEnt
{
    // Also used as the body of a guard, as a wall and as the player. The entity points to the
    // frame beside it, so it is not to be copied or moved.
    xEnt ent{};
    xEntFrame frame{};
    explicit GangEnt(const xVec3& at)
    {
        ent.id = 0x300;
        ent.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID | k_XBASE_IS_ENTITY;
        ent.frame = &frame;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        frame.mat.pos = at;
        ent.bound.type = k_XBOUNDTYPE_SPHERE;
        ent.bound.sph.center = at;
        ent.bound.sph.r = 0.5f;
    }
};

// Does by hand what loading would do: it ties the interface to its asset, switches it on and
// places it on a path. The interface points into this object, so it must stay in place, and it
// still has to be registered.
struct GangMember
{
    zHeistGangMemberInterfaceAsset asset{};
    zHeistGangMemberInterface gm{nullptr};
    GangMember(xEnt* e, zHeistGangMemberInterfaceManager* m, s32 pathIdx)
    {
        asset.startingPathId = 1;
        // At 10 units a second an update of 0.05 s covers half a unit, so the short chains here
        // take few updates.
        asset.speed = 10.0f;
        gm.gangMemberAsset = &asset;
        gm.baseType = eBaseTypeHeistGangMemberInterface;
        gm.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        gm.gangMember = e;
        gm.on = 1;
        gm.currPathIdx = pathIdx;
        gm.interfaceArrayIdx = m->AddToInterfaceCount();
    }
};
} // namespace

TEST_F(HeistTest, ChainsThatNeverReachTheirEndAreRefusedAndForksFollowTheFirstLink)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    // A -> B -> C -> B loops without passing A: refused, and the walk ends.
    std::vector<xMovePoint*> c = Chain(3);
    Connect(c[2], c[1]);
    // No link leads to this point, so no walk from c[0] can end at it.
    xMovePoint* end = MakePoint(9, 9);
    zHeistMovementPath& loop = MakePath(c[0], end);
    EXPECT_FALSE(loop.ValidatePath());
    EXPECT_NE(Printed().find("path never reaches end point"), std::string::npos);

    // Back to the start: its own message.
    std::vector<xMovePoint*> r = Chain(3, 10.0f);
    Connect(r[2], r[0]);
    zHeistMovementPath& ring = MakePath(r[0], MakePoint(20, 20));
    EXPECT_FALSE(ring.ValidatePath());
    EXPECT_NE(Printed().find("path loops back to start"), std::string::npos);

    // A fork is reported and the first link followed.
    std::vector<xMovePoint*> f = Chain(4, 30.0f);
    // f[1] already leads to f[2], so this is its second link, the one that must not be followed.
    Connect(f[1], MakePoint(50, 50));
    zHeistMovementPath& fork = MakePath(f[0], f[3]);
    ASSERT_TRUE(fork.ValidatePath());
    EXPECT_EQ(fork.GetNumPoints(), 4);
    EXPECT_EQ(fork.GetMovePoint(3), f[3]);
    // Four points have the indices 0 to 3; one past the end gives null.
    EXPECT_EQ(fork.GetMovePoint(4), nullptr);
    const std::string t = Printed();
    const size_t at = t.find("contains multiple linked movepoints");
    ASSERT_NE(at, std::string::npos);
    // The text holds everything printed since the test began, so finding no second match means
    // that the fork was reported once and the two earlier chains were not reported as forks.
    EXPECT_EQ(t.find("contains multiple linked movepoints", at + 1), std::string::npos);
}

TEST_F(HeistTest, SelectionCyclesTheOpenCandidatesOfOneEndAndSkipsEmptySlots)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    // Path 0 with connections in end slots 0 and 2 (paths 1 and 2); path 3
    // fails validation and sits in slot 1 of path 0's start.
    zHeistMovementPath* p[4];
    for (s32 i = 0; i < 3; i++)
    {
        std::vector<xMovePoint*> c = Chain(2, 10.0f * f32(i));
        // The paths are counted in this order, so the index of each path equals its place in p.
        p[i] = &MakePath(c[0], c[1]);
    }
    xMovePoint* lone = MakePoint(99, 99);
    // Start and end are the same point, which validation refuses. Its index 3 stays counted, but
    // its slot in the manager is empty.
    p[3] = &MakePath(lone, lone);
    for (zHeistMovementPath* q : p)
    {
        Paths()->RegisterPath(q);
    }
    // End slot 1 is left unset between the two, so the selection has to step over a gap as well.
    p[0]->connectEndPathArrayIdx[0] = 1;
    p[0]->connectEndPathArrayIdx[2] = 2;
    p[0]->connectStartPathArrayIdx[1] = 3;
    EXPECT_EQ(Paths()->GetPath(3), nullptr);

    Paths()->selectedPathIdx = 0;
    std::vector<s32> next;
    for (int i = 0; i < 4; i++)
    {
        // The first argument is the path the choice starts from; the second picks its end, 0 for
        // the ending side and 1 for the starting side.
        Paths()->NextPathSelect(0, 0);
        next.push_back(Paths()->GetSelectedPathIdx());
    }
    // The candidates are the connected paths in slot order and then path 0 itself: 0 goes to 1,
    // over the gap to 2, back to 0, and round again.
    EXPECT_EQ(next, (std::vector<s32>{1, 2, 0, 1}));
    Paths()->selectedPathIdx = 0;
    std::vector<s32> prev;
    for (int i = 0; i < 3; i++)
    {
        Paths()->PrevPathSelect(0, 0);
        prev.push_back(Paths()->GetSelectedPathIdx());
    }
    // The same ring the other way: from 0 to the last connection, 2, then 1, then 0.
    EXPECT_EQ(prev, (std::vector<s32>{2, 1, 0}));

    // A closed path is passed over; all closed keeps the selection.
    p[1]->pathState = eHeistPathClosed;
    Paths()->selectedPathIdx = 0;
    Paths()->NextPathSelect(0, 0);
    // Path 1 would be next after 0, but it is closed, so the search goes on to 2.
    EXPECT_EQ(Paths()->GetSelectedPathIdx(), 2);
    p[0]->pathState = p[2]->pathState = eHeistPathClosed;
    // With all three closed the search has to end after one round instead of circling for ever.
    Paths()->NextPathSelect(0, 0);
    EXPECT_EQ(Paths()->GetSelectedPathIdx(), 2);
    EXPECT_NE(Printed().find("There are no available paths to select that are open"), std::string::npos);

    // The start end's only candidate past the path itself is the empty
    // slot: the walk stays on open path 0 and never uses the empty slot.
    p[0]->pathState = eHeistPathOpen;
    Paths()->selectedPathIdx = 0;
    Paths()->NextPathSelect(0, 1);
    EXPECT_EQ(Paths()->GetSelectedPathIdx(), 0);
    Paths()->RenderOverlays(); // the empty slot is not drawn
}

TEST_F(HeistTest, ACommandedGangMemberWalksThePathArrivingAtEachPointAndIdlesAtTheEnd)
{
    std::vector<xMovePoint*> c = Chain(5);
    zHeistMovementPath& path = MakePath(c[0], c[4]);
    Paths()->RegisterPath(&path);
    GangEnt e({0, 0, 0});
    GangMember g(&e.ent, Gang(), path.GetPathArrayIdx());
    Gang()->RegisterInterface(&g.gm);
    // The selected path is the one the member is on, so the command makes it walk rather than
    // change paths.
    Paths()->selectedPathIdx = path.GetPathArrayIdx();

    Gang()->ExecuteCommand();
    ASSERT_EQ(g.gm.GetCurrentAction(), eHeistGangWalking);
    EXPECT_FALSE(g.gm.GetAtStart());
    // The command while walking stops it; the next lets it go on.
    Gang()->Update(0.05f);
    Gang()->ExecuteCommand();
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangStopped);
    // A copy, since the frame itself is what the next update could move.
    const xVec3 held = e.frame.mat.pos;
    Gang()->Update(0.05f);
    EXPECT_EQ(e.frame.mat.pos.x, held.x);
    Gang()->ExecuteCommand();
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangWalking);
    // The limit of 200 updates, or 10 s, only keeps a member that never arrives from hanging the
    // test; the 4 units need far less.
    for (int i = 0; i < 200 && g.gm.GetCurrentAction() == eHeistGangWalking; i++)
    {
        Gang()->Update(0.05f);
    }
    std::vector<u32> want;
    for (xMovePoint* p : c)
    {
        want.push_back(p->id);
    }
    // The first point counts as an arrival too, although the member starts on it, and no point is
    // announced twice in spite of the stop on the way.
    EXPECT_EQ(gArrivals, want);
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangIdle);
    // The member may halt a little short of the last point or past it, hence the tolerance.
    EXPECT_NEAR(e.frame.mat.pos.x, 4.0f, 0.2f);
    EXPECT_FALSE(g.gm.GetAtStart());
}

TEST_F(HeistTest, WithoutGangMembersSelectionAndCommandsDoNothing)
{
    zHeistLookoutPoint lookout;
    zHeistManager* m = zHeistManager::heistManager;
    ASSERT_NE(m, nullptr);
    m->BeginInteraction(&lookout);
    for (u32 b : {k_XPAD_UP, k_XPAD_DOWN, k_XPAD_LEFT, k_XPAD_RIGHT, k_XPAD_A})
    {
        // 0.3 s is beyond the repeat interval, so each button is really acted on and not held back
        // by the timer.
        m->HandleButtons(b, 0.3f, &lookout);
    }
    m->Update(0.1f);
    // No member was counted, so the array was never made and none of the calls above may rely on
    // it.
    EXPECT_EQ(Gang()->interfaceArray, nullptr);
}

TEST_F(HeistTest, CommandOnUnconnectedPathIsNotSent)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    std::vector<xMovePoint*> a = Chain(2);
    std::vector<xMovePoint*> b = Chain(2, 10.0f);
    zHeistMovementPath& pa = MakePath(a[0], a[1]);
    zHeistMovementPath& pb = MakePath(b[0], b[1]);
    Paths()->RegisterPath(&pa);
    Paths()->RegisterPath(&pb);
    GangEnt e({0, 0, 0});
    GangMember g(&e.ent, Gang(), pa.GetPathArrayIdx());
    Gang()->RegisterInterface(&g.gm);
    // The member stands on pa, and neither path names the other as a connection, so the command
    // has no way to lead it to pb.
    Paths()->selectedPathIdx = pb.GetPathArrayIdx();
    Gang()->ExecuteCommand();
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangIdle);
    EXPECT_NE(Printed().find("Paths not connected properly"), std::string::npos);
}

namespace
{
// A guard at the origin facing +z: alert cone 90 degrees to 10 units,
// detection cone 45 degrees to 5 units, seeing from 1 below to 2 above.
struct Guard
{
    // The interface is made without an asset and then given this one, so the angles, which the
    // asset holds in degrees, are converted to radians by hand below.
    zHeistNPCDetectorEnemyInterfaceAsset asset{};
    GangEnt body{{0, 0, 0}};
    zHeistNPCDetectorEnemyInterface d{nullptr};
    Guard()
    {
        asset.detectionRadius = 5.0f;
        asset.detectionFOV = 45.0f;
        asset.alertRadius = 10.0f;
        asset.alertFOV = 90.0f;
        asset.detectionHeight = 2.0f;
        asset.detectBelowDist = 1.0f;
        asset.speed = 10.0f;
        d.npcAsset = &asset;
        // The guard sees from the place and facing of this body, whose identity frame looks along
        // +z.
        d.objBase = &body.ent;
        d.detectionFOV = 45.0f * xPI / 180.0f;
        d.alertFOV = 90.0f * xPI / 180.0f;
        d.detectionEnabled = 1;
        d.baseType = eBaseTypeHeistNPCDetectorInterface;
    }
};
} // namespace

TEST_F(HeistTest, GuardsSeeWithinTheHeightBandAndTheirConesAndNotBehindBlockers)
{
    Guard g;
    struct Case
    {
        xVec3 at;
        s32 want;
    };
    // The angles are full widths, so half of each lies to either side. The point (2, 0, 3) is 3.6
    // away and atan(2/3) = 33.7 degrees off the axis: outside the 22.5 of the detection cone but
    // inside the 45 of the alert cone.
    const Case cases[] = {
        {{0, 0, 3}, eHeistDetected},    {{0, 3, 3}, eHeistNotSeen},  // 1 above the band
        {{0, -1.5f, 3}, eHeistNotSeen}, {{0, 0, 7}, eHeistAlerted},  // beyond the detection cone's length
        {{2, 0, 3}, eHeistAlerted},     {{0, 0, -3}, eHeistNotSeen}, // outside the detection cone; behind
        {{0, 0, 11}, eHeistNotSeen},
    };
    for (const Case& c : cases)
    {
        // Detect takes a pointer to a vector that is not const, so it gets a copy.
        xVec3 at = c.at;
        EXPECT_EQ(g.d.Detect(&at), c.want) << c.at.x << "," << c.at.y << "," << c.at.z;
    }

    // A blocker 2 ahead, radius 1, hiding up to 2 beyond it and 1.5 high.
    zHeistNPCDetectorEnemyInterfaceManager* dm = zHeistNPCDetectorEnemyInterface::detectorEnemyInterfaceManager;
    ASSERT_NE(dm, nullptr);
    zHeistNPCDetectorViewBlockerAsset ba{};
    ba.blockerRadius = 1.0f;
    ba.safeAreaLength = 2.0f;
    ba.safeAreaHeight = 1.5f;
    GangEnt wall({0, 0, 2});
    zHeistNPCDetectorViewBlocker b{nullptr};
    b.blockerAsset = &ba;
    b.blockerObject = &wall.ent;
    b.isBlocking = 1;
    // As with paths, the index is reserved first and the blocker registered under it afterwards.
    b.viewBlockerArrayIdx = dm->AddToViewBlockerCount();
    dm->RegisterViewBlocker(&b);
    // 1.5 beyond the blocker's centre and 0.5 high, so within both the hidden length of 2 and the
    // hidden height of 1.5.
    xVec3 hidden{0, 0.5f, 3.5f};
    EXPECT_EQ(g.d.Detect(&hidden), eHeistNotSeen);
    // At the same distance but 1.8 high: over the hidden height, yet still under the guard's upper
    // limit of 2.
    xVec3 above{0, 1.8f, 3.5f};
    EXPECT_EQ(g.d.Detect(&above), eHeistDetected);
    // Switching the blocker off makes the hidden point visible again, so nothing else was hiding
    // it.
    b.isBlocking = 0;
    EXPECT_EQ(g.d.Detect(&hidden), eHeistDetected);
}

TEST_F(HeistTest, OpenRoutesTurnBackClosedOnesWrapAndOnePointRoutesStand)
{
    struct Case
    {
        bool closed;
        s32 points;
        std::vector<s32> want;
    };
    // The walk starts at index 0, so the first answer is already the next point. An open route of
    // three turns at 2 and at 0, a closed one goes from 2 to 0, and a single point has only
    // itself.
    const Case cases[] = {
        {false, 3, {1, 2, 1, 0, 1, 2}},
        {true, 3, {1, 2, 0, 1, 2, 0}},
        {false, 1, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Guard g;
        std::vector<xMovePoint*> route = Chain(c.points, 0.0f, 4.0f);
        if (c.closed)
        {
            // A route counts as closed when its last point links to its first.
            Connect(route.back(), route.front());
        }
        // The guard only borrows the vector's storage, which has to outlive the updates below.
        g.d.patrolRoute = route.data();
        g.d.numPatrolPoints = c.points;
        g.d.hasPatrolRoute = 1;
        g.d.detectionState = eHeistDetectPatrolForward;
        std::vector<s32> got;
        for (size_t i = 0; i < c.want.size(); i++)
        {
            got.push_back(g.d.NextPatrolPoint());
        }
        EXPECT_EQ(got, c.want) << c.closed << " " << c.points;
        // A plain guard walks it; on a one-point route it stays there.
        gArrivals.clear();
        for (int i = 0; i < 60; i++)
        {
            // Six seconds at 10 units a second, ample for the 4 units from the guard's place to
            // the single point.
            g.d.Update(0.1f);
        }
        if (c.points == 1)
        {
            EXPECT_NEAR(g.body.frame.mat.pos.z, 4.0f, 0.2f);
            EXPECT_FALSE(gArrivals.empty());
        }
        // The vector is destroyed before the guard declared above it, so the pointer is dropped
        // first.
        g.d.patrolRoute = nullptr;
    }
}

TEST_F(HeistTest, TheLookoutPitchStopsAtItsLimitAndAnUnlimitedYawTurnsOn)
{
    Recorder receiver(0x900);
    zHeistLookoutPoint l;
    l.eventReciever = &receiver;
    l.camAsset.right = {1, 0, 0};
    l.camAsset.up = {0, 1, 0};
    l.camAsset.at = {0, 0, 1};
    // A limit of half a turn to either side means no limit at all: the yaw may run on past it.
    l.angleMaxX = xPI;
    l.angleMaxY = 30.0f * xPI / 180.0f;
    for (int i = 0; i < 120; i++)
    {
        // 120 steps of 1/30 s make 4 s with the stick held fully over on both axes.
        l.Turn(1.0f, 1.0f, 1.0f / 30.0f);
    }
    EXPECT_NEAR(l.curYAngle, l.angleMaxY, 1e-5f);
    // 240 degrees after 4 s is 60 degrees a second, or 2 degrees a step.
    EXPECT_NEAR(l.curXAngle, 4.0f * xPI / 3.0f, 1e-3f); // past 180 degrees
    EXPECT_EQ(l.yInputState, eHeistStickCentred);
    const std::vector<u32> ev = receiver.Events();
    ASSERT_GE(ev.size(), 3u);
    // The first turn reports the yaw before the pitch.
    EXPECT_EQ(ev[0], u32(eEventHeistLookoutLeft));
    EXPECT_EQ(ev[1], u32(eEventHeistLookoutDown));
    // Once clamped the pitch step is 0: back to centred, sent once.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), u32(eEventHeistLookoutYCentered)), 1);
    // The yaw turns on to the last step without sending its event again: events mark a change of
    // the stick's state, not each step.
    EXPECT_EQ(ev.back(), u32(eEventHeistLookoutYCentered));
}

TEST_F(HeistTest, ButtonsRepeatOnlyAfterTheInputTimerPassesItsInterval)
{
    zHeistManager* m = zHeistManager::heistManager;
    zHeistLookoutPoint l;
    m->inputTimer = 0.0f;
    m->HandleButtons(k_XPAD_UP, 0.1f, &l);
    EXPECT_NEAR(m->inputTimer, 0.1f, 1e-6f); // not yet
    // The time adds up to 0.25 s, which passes the interval, while 0.1 s did not.
    m->HandleButtons(k_XPAD_UP, 0.15f, &l);
    EXPECT_EQ(m->inputTimer, 0.0f); // ran, and starts again
    // The timer is shared by the buttons, so a different one has to wait as well.
    m->HandleButtons(k_XPAD_LEFT, 0.1f, &l);
    EXPECT_NEAR(m->inputTimer, 0.1f, 1e-6f);
}

TEST_F(HeistTest, LookoutsAndDistractionsWithoutTheirObjectsAreNeverOffered)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    // The asset asks for an active and available lookout but leaves every id at 0, so the missing
    // objects alone decide the outcome.
    zHeistLookoutPointAsset la{};
    la.base.base.initiallyActive = 1;
    la.base.base.initiallyAvailable = 1;
    la.fov = 60.0f;
    la.angleMaxX = 180.0f;
    zHeistLookoutPoint l(&la);
    EXPECT_FALSE(l.Usable());
    EXPECT_FALSE(l.available);
    // The asset's 180 degrees are held in radians.
    EXPECT_EQ(l.GetAngleMaxX(), xPI);
    // An event that asks for it directly does not make the lookout available either.
    zHeistLookoutPoint::EventCB(nullptr, &l, eEventAvailable, nullptr, nullptr, 0);
    EXPECT_FALSE(l.available);
    const std::string out = Printed();
    EXPECT_NE(out.find("doesn't have a look at entity specified"), std::string::npos) << out;
    EXPECT_NE(out.find("doesn't have an event reciever specified"), std::string::npos) << out;

    zHeistDistractionObjectAsset da{};
    da.base.base.initiallyActive = 1;
    da.base.base.initiallyAvailable = 1;
    da.distractionDelay = 0.5f;
    zHeistDistractionObject d(&da);
    EXPECT_FALSE(d.Usable());
    EXPECT_FALSE(d.available);
    d.Start(nullptr);
    EXPECT_EQ(d.timer, 0.0f); // nothing pending
    // One second is past the delay of 0.5 s, so a distraction wrongly left pending would go off
    // here.
    d.Update(1.0f);
    EXPECT_NE(Printed().find("doesn't have an enemy specified"), std::string::npos);
}

TEST_F(HeistTest, ADistractionFreesACaughtMemberAndDisablingDetectionPacifies)
{
    std::vector<xMovePoint*> c = Chain(3);
    // Three points off the path, far enough apart to tell whether a member or guard went to the
    // right one.
    xMovePoint* caught = MakePoint(-3, 0);
    xMovePoint* catcher = MakePoint(-3, 1);
    xMovePoint* noise = MakePoint(0, 6);
    zHeistMovementPath& path = MakePath(c[0], c[2]);
    path.gangMemberDetectionPoint = caught;
    path.enemyDetectionPoint = catcher;
    Paths()->RegisterPath(&path);
    GangEnt e({0, 0, 0});
    GangMember g(&e.ent, Gang(), path.GetPathArrayIdx());
    Gang()->RegisterInterface(&g.gm);
    Paths()->selectedPathIdx = path.GetPathArrayIdx();
    Gang()->ExecuteCommand();
    // One update puts the member on its way, so that it is caught while walking and has an end to
    // return to.
    Gang()->Update(0.05f);

    // Caught: the member tells the guard where to go and walks to the
    // path's detection point.
    Guard guard;
    guard.body.ent.baseType = eBaseTypeEGenerator;
    // Events reach an object through its eventFunc. Both sides need theirs, because the member
    // answers the guard's event with one of its own.
    guard.d.eventFunc = zHeistNPCDetectorEnemyInterface::EventCB;
    guard.d.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
    g.gm.eventFunc = zHeistGangMemberInterface::EventCB;
    // The guard is both the sender and the object passed along, which tells the member whom to
    // direct to the catching point.
    zEntEvent(&guard.d, 0, &g.gm, eEventDetected, nullptr, &guard.d, 0, FE_NO);
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangDetected);
    EXPECT_EQ(guard.d.detectionState, eHeistDetectGoingToCatch);
    EXPECT_EQ(guard.d.destinationPoint, catcher);
    for (int i = 0; i < 100 && g.gm.GetCurrentAction() == eHeistGangDetected; i++)
    {
        Gang()->Update(0.05f);
    }
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangCaught);

    // A distraction frees it: back to the end it came from, then idle.
    Recorder source(0x950);
    const f32 params[4] = {1.0f, 0, 0, 0};
    // The point to walk to travels as the event's object. One event changes both sides: the guard
    // forgets what it caught, and the member is freed.
    zEntEvent(&source, 0, &guard.d, eEventDistracted, params, noise, 0, FE_NO);
    EXPECT_EQ(guard.d.detectionState, eHeistDetectGoingToDistraction);
    EXPECT_EQ(guard.d.detectedObj, nullptr);
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangFreed);
    EXPECT_TRUE(g.gm.GetAtStart());
    // A second distraction on the way is ignored.
    zEntEvent(&source, 0, &guard.d, eEventDistracted, params, caught, 0, FE_NO);
    // Had the second event been taken, the destination would now be the point named caught.
    EXPECT_EQ(guard.d.destinationPoint, noise);
    for (int i = 0; i < 200 && g.gm.GetCurrentAction() == eHeistGangFreed; i++)
    {
        Gang()->Update(0.05f);
    }
    EXPECT_EQ(g.gm.GetCurrentAction(), eHeistGangIdle);
    // The freed member is back at c[0], the start of its path, and not at the point where it was
    // held.
    EXPECT_NEAR(e.frame.mat.pos.x, 0.0f, 0.2f);
    EXPECT_NEAR(e.frame.mat.pos.z, 0.0f, 0.2f);

    // The guard waits at the point, then goes back to standing.
    for (int i = 0; i < 100 && guard.d.detectionState != eHeistDetectStanding; i++)
    {
        // Only the guard is updated from here on; the walk to the noise and the wait there have to
        // end within 10 s.
        guard.d.Update(0.1f);
    }
    EXPECT_EQ(guard.d.detectionState, eHeistDetectStanding);

    // Detecting the player, then detection switched off: pacified.
    GangEnt player({0, 0, 3});
    // The type is what sets the player apart from a gang member: the guard goes into its player
    // state instead of setting out to catch.
    player.ent.baseType = eBaseTypePlayer;
    zEntEvent(&player.ent, 0, &guard.d, eEventDetected, nullptr, nullptr, 0, FE_NO);
    EXPECT_EQ(guard.d.detectionState, eHeistDetectPlayerDetected);
    zEntEvent(&guard.d, eEventDetectionDisable);
    // The state is read after an update, which gives the guard the chance to act on the disabled
    // detection.
    guard.d.Update(0.1f);
    EXPECT_EQ(guard.d.detectionState, eHeistDetectStanding);
    EXPECT_EQ(guard.d.detectedObj, nullptr);
}
