// The ball-riding player and its drive down raft tracks: the speed held
// between the track's limits, the fast track's limits, the triangle the
// search takes, the flow from the V gradient, the lifted mid sphere, the
// up axis turning at most half a degree an update, and on/off.

#include "PlatformTest_mem.h"
#include "xAnim.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zMibBallPlayer.h"
#include "zMibBallPlayerDrive.h"
#include "zRaftTrack.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

// NewSpeed gets the speed, the stick's share along the travel direction, then the track's minimum,
// normal and maximum speed. A full stick moves the speed by 0.2 a call and a released one by 0.1,
// with the sign chosen by where the speed lies between the limits.
TEST(MibBallDrive, TheSpeedIsHeldBetweenTheTracksLimits)
{
    struct Case
    {
        const char* what;
        f32 s, k, expect;
    };
    // A speed equal to the normal one counts as not below it, so a released ball never rests
    // there: 22.5 goes to 22.4, and the next call brings it back to 22.5.
    const Case cases[] = {
        // Released, k is a half: half the acceleration towards the normal speed.
        {"released below the normal speed rises 0.1", 21.0f, 0.0f, 21.1f},
        {"released at the normal speed falls 0.1", 22.5f, 0.0f, 22.4f},
        {"released above it falls 0.1", 24.0f, 0.0f, 23.9f},
        {"forward stick speeds up", 23.0f, 1.0f, 23.2f},
        {"above the maximum a forward stick still slows it", 26.0f, 1.0f, 25.8f},
        {"below the minimum a back stick still speeds it up", 19.0f, -1.0f, 19.2f},
        {"exactly sideways drifts like released", 21.0f, std::cos(3.14159265f / 2.0f), 21.1f},
    };
    // The cosine in the sideways case is about -4e-8 in single precision, not zero. It must still
    // count as released: read as a back stick, it would take 21.0 down to 20.8 instead of up to
    // 21.1.
    for (const Case& c : cases)
    {
        EXPECT_NEAR(zMibBallPlayerDrive::NewSpeed(c.s, c.k, 20.5f, 22.5f, 25.0f), c.expect, 1e-4f) << c.what;
    }
    // Over a fast track the limits are half as large again.
    const f32 m = zMibBallDrive::FAST_MULT;
    EXPECT_FLOAT_EQ(20.5f * m, 30.75f);
    EXPECT_FLOAT_EQ(22.5f * m, 33.75f);
    EXPECT_FLOAT_EQ(25.0f * m, 37.5f);
    // Only the limits grow over a fast track, not the step: at the raised normal speed a released
    // ball still loses 0.1, from 33.75 to 33.65.
    EXPECT_NEAR(zMibBallPlayerDrive::NewSpeed(33.75f, 0.0f, 30.75f, 33.75f, 37.5f), 33.65f, 1e-4f);
}

// Gives a search at p that has taken no triangle yet. The three curr speeds stand for the track
// being visited; Test copies them into the result when it takes a triangle, which is why they are
// set after Reset and before the first Test.
TrackPolyData Search(const xVec3& p)
{
    TrackPolyData d{};
    d.Reset();
    d.center = p;
    d.mat = nullptr;
    d.currMinSpeed = 1.0f;
    d.currNormSpeed = 2.0f;
    d.currMaxSpeed = 3.0f;
    return d;
}

// Test returns true to go on with the visit and false to end it. Being over a triangle in the x-z
// plane outranks any 3-D distance.
TEST(MibBallDrive, ABallExactlyAboveATriangleTakesItThoughAnotherEdgeIsNearer)
{
    // The point is over the far triangle (its y 5 below) and 0.1 from the
    // near one's edge in 3-D.
    TrackPolyData d = Search({0.0f, 0.0f, 0.0f});
    const xVec3 nearTri[3] = {{0.1f, 0.0f, -1.0f}, {0.1f, 0.0f, 1.0f}, {2.0f, 0.0f, 0.0f}};
    const xVec3 farTri[3] = {{-1.0f, -5.0f, -1.0f}, {-1.0f, -5.0f, 1.0f}, {1.0f, -5.0f, 0.0f}};
    const xVec3 up{0, 1, 0};
    // The origin lies outside this triangle seen from above, as all its x values are at least 0.1,
    // so it is judged by distance. neardist holds the square: 0.1 * 0.1 = 0.01.
    EXPECT_TRUE(d.Test(nearTri, up, 0));
    EXPECT_EQ(d.triIndex, 0);
    EXPECT_NEAR(d.neardist, 0.01f, 1e-5f);
    // Seen from above the origin is inside this one, so it replaces the first although it is 5
    // away, a square of 25 against 0.01. The distance is stored as 0.
    EXPECT_FALSE(d.Test(farTri, up, 1)); // over it: the visit stops
    EXPECT_EQ(d.triIndex, 1);
    EXPECT_EQ(d.neardist, 0.0f);
    EXPECT_FLOAT_EQ(d.normSpeed, 2.0f);
}

TEST(MibBallDrive, AnEdgeShorterThanAThousandthLeavesTheTriangleOut)
{
    TrackPolyData d = Search({0.0f, 0.0f, 0.0f});
    // The first edge is only 0.0005 long. Leaving the triangle out is not the end of the search:
    // Test still returns true, and triIndex keeps the -1 that means none taken.
    const xVec3 sliver[3] = {{1.0f, 0.0f, 0.0f}, {1.0005f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.5f}};
    EXPECT_TRUE(d.Test(sliver, {0, 1, 0}, 4));
    EXPECT_EQ(d.triIndex, -1);
    // Same place, but the shortest edge is now 0.1, so it is taken. The point nearest the origin
    // is the corner (1, 0, 0), hence nearvert 0.
    const xVec3 fine[3] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.1f}, {3.0f, 0.0f, 0.5f}};
    EXPECT_TRUE(d.Test(fine, {0, 1, 0}, 5));
    EXPECT_EQ(d.triIndex, 5);
    EXPECT_EQ(d.nearvert, 0);
}

TEST(MibBallDrive, TheFlowRunsTowardsFallingVAndADegenerateOrFlatTriangleKeepsThePreviousDirection)
{
    // V is 1 - z / 10 over this triangle, so its gradient is (0, -0.1) in x and z. Negated and
    // brought to length one, that gives the expected flow (0, 1).
    const xVec3 tri[3] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};
    const f32 vAlongZ[3] = {1.0f, 0.0f, 1.0f}; // V falls towards +z
    f32 dx = 7.0f, dz = 7.0f;
    ASSERT_TRUE(zMibBallTrackFlow(tri, vAlongZ, {2, 0, 2}, dx, dz));
    EXPECT_NEAR(dx, 0.0f, 1e-5f);
    EXPECT_NEAR(dz, 1.0f, 1e-5f);

    // Equal V at all corners has no gradient to follow. The 7s are marks: finding them unchanged
    // shows that a false result leaves the caller's earlier direction alone.
    const f32 flat[3] = {0.5f, 0.5f, 0.5f};
    dx = dz = 7.0f;
    EXPECT_FALSE(zMibBallTrackFlow(tri, flat, {2, 0, 2}, dx, dz));
    EXPECT_EQ(dx, 7.0f);
    // These three points lie on x = z, so the triangle has no area and no gradient can be solved
    // from it.
    const xVec3 line[3] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
    EXPECT_FALSE(zMibBallTrackFlow(line, vAlongZ, {2, 0, 2}, dx, dz));
    EXPECT_EQ(dz, 7.0f);
}

TEST(MibBallDrive, TheUpAxisTurnsAtMostHalfADegreeAnUpdate)
{
    const xVec3 up{0, 1, 0};
    // The target leans 0.2 radians, about 11.5 degrees, far more than one update may turn.
    const xVec3 tilted{std::sin(0.2f), std::cos(0.2f), 0.0f};
    const xVec3 turned = zMibBallPlayerDrive::TurnUp(up, tilted);
    // The y of a unit vector is the cosine of its angle to the vertical, so acos gives the turn
    // made. It does not tell the side, which the x check below does.
    const f32 angle = std::acos(turned.y) * 180.0f / 3.14159265f;
    EXPECT_NEAR(angle, 0.5f, 1e-3f);
    EXPECT_GT(turned.x, 0.0f);
    // Already aligned (within the dot product's 0.9999): no turn.
    const xVec3 close{std::sin(0.004f), std::cos(0.004f), 0.0f};
    // cos(0.004) is about 0.99999, above the threshold, so the axis must come back untouched. A
    // turn, however small, would show as an x other than zero.
    const xVec3 t2 = zMibBallPlayerDrive::TurnUp(up, close);
    EXPECT_EQ(t2.x, 0.0f);
}

// The base sphere's lowest point is 1 - 1 = 0. A mid sphere at height 0.1 would reach below that,
// so its centre rises until its own bottom is at 0 while x stays. At 1.5 it already clears the
// base and keeps its height.
TEST(MibBallPlayer, AMidSphereThatWouldDipBelowTheBaseSphereIsLiftedToTheSameLowestHeight)
{
    xSphere base{};
    base.center = {0, 1.0f, 0};
    base.r = 1.0f;
    const xSphere low = zMibBallPlayer::MidSphere(base, {0.5f, 0.1f, 0});
    EXPECT_FLOAT_EQ(low.center.y - low.r, 0.0f);
    EXPECT_FLOAT_EQ(low.center.x, 0.5f);
    const xSphere high = zMibBallPlayer::MidSphere(base, {0, 1.5f, 0});
    EXPECT_FLOAT_EQ(high.center.y, 1.5f);
}

// A player made by zMibBallPlayerCreate, with just enough animation, model and frame around it for
// its actions to run. The scene, frame and model instance are members, so the pointers given to
// the player and to globals last as long as the test.
struct BallPlayer : ::testing::Test
{
    zMibBallPlayer* p = nullptr;
    xAnimTable* table = nullptr;
    xMemPool pool{};
    xModelInstance inst{};
    xEntFrame frame{};
    xScene scene{};
    zScene zscene{};

    void SetUp() override
    {
        // Order matters: the arena comes first, the memory system next, and the animation set-up
        // after both.
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        // The player list is global and outlives a test. Clearing it makes the player created
        // below entry 0, which is where it is fetched from.
        globals.players.empty();
        globals.sceneCur = &zscene;
        xMat4x3* cam = zCamGetGroupMatrix();
        *cam = xMat4x3{};
        cam->right = {1, 0, 0};
        cam->up = {0, 1, 0};
        cam->at = {0, 0, 1};
        table = zMibBallPlayerCreate(17);
        ASSERT_NE(table, nullptr);
        p = static_cast<zMibBallPlayer*>(globals.players[0]);
        // Each state gets a one-second file, so whichever state the player enters has something to
        // play.
        for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 1.0f;
            xAnimTableAddFileID(table, f, s->ID, 0, 0);
        }
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        ASSERT_NE(xAnimPoolAlloc(&pool, p, table, &inst), nullptr);
        p->model = &inst;
        p->atbl = table;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        p->frame = &frame;
        p->actionManager.Reset();
    }
    void TearDown() override
    {
        // These globals refer to this object's members and to memory from the arena, so they are
        // cleared before the memory system closes.
        globals.players.empty();
        globals.sceneCur = nullptr;
        xMemExit();
    }
    // Action 0 is the drive. The cast is unchecked, so this holds only while the table keeps that
    // order.
    zMibBallPlayerDrive* Drive() { return static_cast<zMibBallPlayerDrive*>(p->actionManager.GetAction(0)); }
};

TEST_F(BallPlayer, AfterAResetTheDebugDrawingFlagIsOnAndOffStopsTheBallButLeavesItVisible)
{
    p->debugDrawDebugLines = false; // turned off in the tweak menu
    // Both values are set to the opposite of what Reset must leave, so the checks cannot pass on
    // leftovers.
    p->isOn = 0;
    p->Reset();
    EXPECT_TRUE(p->debugDrawDebugLines);
    EXPECT_EQ(p->isOn, 1);
    p->SetFlag(k_ZPLAYER_VISIBLE, true);

    p->HandleEvent(nullptr, eEventOff, nullptr, nullptr, 0);
    EXPECT_EQ(p->isOn, 0);
    EXPECT_TRUE(p->Get_visible());
    zMibBallPlayerDrive* d = Drive();
    // The ball has speed, so a position that stays exactly 0 is due to the off state and not to a
    // ball at rest.
    d->velocity = d->oldVelocity = {0, 0, 10};
    frame.mat.pos = {0, 0, 0};
    d->Move(&scene, kDt, &frame);
    EXPECT_EQ(frame.mat.pos.z, 0.0f);

    p->HandleEvent(nullptr, eEventOn, nullptr, nullptr, 0);
    EXPECT_EQ(p->isOn, 1);
    d->Move(&scene, kDt, &frame);
    EXPECT_GT(frame.mat.pos.z, 0.0f);
}

TEST_F(BallPlayer, LeavingEveryTrackClearsTheDirectionAndNormalAndKeepsTheLimits)
{
    zMibBallPlayerDrive* d = Drive();
    d->slideTrackDir = {0, 0, 1};
    d->slideNormal = {0, 1, 0};
    d->slideMinSpeed = 1.0f;
    d->slideNormSpeed = 2.0f;
    d->slideMaxSpeed = 3.0f;
    // With no tracks listed the search can take no triangle. The direction and normal set above
    // must go, while the last limits stay in force for the ball.
    d->numTracks = 0;
    d->SlideTrackUpdate();
    EXPECT_EQ(d->slideTrackDir.z, 0.0f);
    EXPECT_EQ(d->slideNormal.y, 0.0f);
    EXPECT_FLOAT_EQ(d->slideNormSpeed, 2.0f);
    EXPECT_FLOAT_EQ(d->slideMaxSpeed, 3.0f);
    EXPECT_EQ(d->slideFastTrack, 0);
}
} // namespace

// ---- raft tracks ---------------------------------------------------------------------------------

#include "LogicFixture.h"
#include "xGroup.h"
#include "zScene.h"

namespace
{
// Twelve entities and a trigger in the scene's hash table, where a raft track looks up the ids its
// asset names. The group bytes are members so that what xGroupInit was given stays valid through
// the test.
struct RaftTracks : ::testing::Test
{
    xEnt statics[12]{};
    xBase trigger{};
    xGroup group{}, fastGroup{};
    AssetBytes groupBytes, fastBytes;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        // The ids run from 0x500 to 0x50B and the last entity is a platform. The collision masks
        // and flags start non-zero so that their clearing can be seen.
        for (u32 i = 0; i < 12; i++)
        {
            statics[i].id = 0x500 + i;
            statics[i].baseType = i == 11 ? eBaseTypePlatform : eBaseTypeStatic;
            statics[i].baseFlags = k_XBASE_ENABLED | 8 | 16;
            statics[i].chkby = 0x1C;
            statics[i].penby = 0x10;
            zSceneObjHashtableAdd(statics[i].id, &statics[i]);
        }
        trigger.id = 0x600;
        trigger.baseType = eBaseTypeTrigger;
        zSceneObjHashtableAdd(trigger.id, &trigger);
    }
    void TearDown() override
    {
        zSceneObjHashtableExit();
        xMemExit();
    }
    // Builds a group asset from the ids, starts the group on it and registers it under its own id,
    // so that a track can name the group in place of a single entity.
    void Group(xGroup& g, AssetBytes& bytes, u32 id, const std::vector<u32>& items)
    {
        bytes = AssetBytes::Make(xGroupAsset{::Head(id, eBaseTypeGroup), u16(items.size()), 0}, items, {});
        xGroupInit(static_cast<void*>(&g), bytes.As<void>());
        zSceneObjHashtableAdd(id, &g);
    }
    zRaftTrack Load(u32 id, u32 track, u32 fast)
    {
        zRaftTrack::asset_type a{};
        a.head.base.id = id;
        a.head.base.baseType = eBaseTypeRaftTrack;
        a.head.version = 1;
        a.track = track;
        a.fastTrack = fast;
        a.minSpeed = 20.5f;
        a.normSpeed = 22.5f;
        a.maxSpeed = 25.0f;
        // The track has a pointer to its asset, so the asset is copied to storage that outlives
        // this call. There is one copy: each Load overwrites what earlier tracks were loaded from.
        static zRaftTrack::asset_type kept;
        kept = a;
        zRaftTrack t;
        t.load(kept);
        return t;
    }
};

TEST_F(RaftTracks, TheListsTakeStaticsAndPlatformsOnlyTenAtMostAndAnIdOfZeroKeepsThemEmpty)
{
    // The trigger comes first, so skipping it must leave no gap: 0x500 still lands in entry 0.
    Group(group, groupBytes, 0x700, {0x600, 0x500, 0x501});
    std::vector<u32> many;
    for (u32 i = 0; i < 12; i++)
    {
        many.push_back(0x500 + i);
    }
    Group(fastGroup, fastBytes, 0x701, many);
    struct Case
    {
        const char* what;
        u32 id, track, fast;
        s32 tracks, fasts;
    };
    // The entities are not restored between cases. The first one clears the masks of 0x500 and
    // 0x501, and the twelve-item case still counts them, so a list chooses by type and not by
    // mask.
    const Case cases[] = {
        {"a trigger and two statics give the two statics", 0x800, 0x700, 0, 2, 0},
        {"one entity named alone", 0x801, 0x505, 0, 1, 0},
        {"a trigger alone gives nothing", 0x802, 0x600, 0, 0, 0},
        {"twelve items: the eleventh is refused", 0x803, 0, 0x701, 0, 10},
        {"a missing object leaves the list empty", 0x804, 0x999, 0x998, 0, 0},
        {"an id of zero keeps both lists empty", 0, 0x700, 0x701, 0, 0},
    };
    for (const Case& c : cases)
    {
        const zRaftTrack t = Load(c.id, c.track, c.fast);
        EXPECT_EQ(t.baseType, eBaseTypeRaftTrack) << c.what;
        EXPECT_EQ(t.trackCount, c.tracks) << c.what;
        EXPECT_EQ(t.fastTrackCount, c.fasts) << c.what;
    }
    const zRaftTrack t = Load(0x800, 0x700, 0);
    EXPECT_EQ(t.trackEnt[0], &statics[0]);
    EXPECT_EQ(t.trackEnt[1], &statics[1]);
    // The player no longer collides with them.
    EXPECT_EQ(statics[0].chkby, 0);
    EXPECT_EQ(statics[0].penby, 0);
    EXPECT_EQ(statics[0].baseFlags & (8 | 16), 0);
    EXPECT_EQ(statics[11].chkby, 0x1C); // the twelfth was never taken
}

TEST_F(RaftTracks, AShortAssetLeavesAnEmptyWidgetAndTheBallLeavesTheTrackEntitiesOutOfItsCollision)
{
    zRaftTrack::asset_type a{};
    a.head.base.id = 0x900;
    a.head.version = 1;
    a.track = 0x500;
    // Raw, uninitialised storage: the zero count and null asset checked below must be written by
    // load itself. The size passed, 20, is too short for the whole asset, so the track id 0x500 is
    // not followed.
    alignas(zRaftTrack) unsigned char mem[sizeof(zRaftTrack)];
    zRaftTrack::load(*reinterpret_cast<xBase*>(mem), a.head, 20);
    const zRaftTrack& t = *reinterpret_cast<zRaftTrack*>(mem);
    EXPECT_EQ(t.trackCount, 0);
    EXPECT_EQ(t.asset, nullptr);
    EXPECT_EQ(t.baseType, eBaseTypeRaftTrack);

    zRaftTrack full = Load(0x901, 0x502, 0);
    zMibBallPlayerDrive d;
    // The drive's list is filled by hand. The track holds 0x502 alone, which is entry 2 of the
    // statics, so its neighbour must stay solid for the ball.
    d.numTracks = 1;
    d.trackList[0] = &full;
    EXPECT_TRUE(d.IsTrackEntity(&statics[2]));
    EXPECT_FALSE(d.IsTrackEntity(&statics[3]));
}
} // namespace
