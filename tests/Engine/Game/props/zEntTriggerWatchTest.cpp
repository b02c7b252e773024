// Trigger volumes in a scene: the entity watch links, riding and reset,
// the cylinder and disc shapes, jump faces and save and load.

#include "ObjectsFixture.h"
#include "xEvent.h"
#include "xSerial.h"
#include "zBase.h"
#include "zEntTrigger.h"

#include <cstring>
#include <vector>

namespace
{
// What the link receiver heard.
std::vector<u32> sHeard;
std::vector<u32> sHeardFrom;

// Handler of the link receiver. It logs into the file-wide sHeard, which SetUp empties so that
// events do not leak between tests.
s32 Record(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    sHeard.push_back(event);
    return 1;
}

// A box trigger asset from lo to hi with `links` link records after it.
struct TriggerAsset
{
    zEntTriggerFullAsset head;
    // The init is told to expect 32 bytes per link directly after the head, so this array must
    // follow without a gap, and Make's linkCount can be at most 4.
    xLinkAsset links[4];
};

// A scene with one trigger, one event receiver and one watched sphere. Make loads trig from asset,
// Link fills in the link records and Update runs one frame of 1/60 second. A watch link that fires
// sends its event to receiver, whose Record puts it in sHeard.
struct TriggerScene : ObjectsTest
{
    TriggerAsset asset{};
    zEntTrigger trig{};
    xBase receiver{};
    xEnt watched{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        sHeard.clear();
        receiver.id = 0x5151;
        receiver.baseType = eBaseTypeCounter;
        receiver.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        receiver.eventFunc = Record;
        zSceneObjHashtableAdd(receiver.id, &receiver);
        watched.id = 0x6161;
        watched.baseType = eBaseTypeStatic;
        watched.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID | k_XBASE_IS_ENTITY;
        watched.bound.type = k_XBOUNDTYPE_SPHERE;
        // At x = 10 with radius 0.5 it is clear of the box volumes, so nothing has entered until a
        // test moves it.
        watched.bound.sph = xSphere{{10, 0, 0}, 0.5f};
        zSceneObjHashtableAdd(watched.id, &watched);
    }

    // Clears the whole asset, links included, so Link calls must come after Make. A second call
    // within a test sets up the same trig in place, under the same id.
    void Make(u8 shape, xVec3 lo, xVec3 hi, u16 flags = 0, u32 linkCount = 0)
    {
        std::memset(static_cast<void*>(&asset), 0, sizeof(asset));
        xEntAsset& e = asset.head.ent;
        e.base.id = 0x777;
        e.base.baseType = eBaseTypeTrigger;
        e.base.baseFlags = k_XBASE_ENABLED;
        e.base.linkCount = u8(linkCount);
        e.subtype = shape;
        e.pos = {0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)};
        e.scale = {1, 1, 1};
        e.flags = 1; // visible
        asset.head.trig.p[0] = lo;
        asset.head.trig.p[1] = hi;
        asset.head.trig.flags = flags;
        zEntTriggerInit(&trig, &e, u32(sizeof(zEntTriggerFullAsset) + 32 * linkCount));
        ASSERT_TRUE(trig.valid);
        zSceneObjHashtableAdd(trig.id, &trig);
    }

    // Writes straight into the asset that trig was built from. The trigger reads and rewrites the
    // records there, so no new init is needed.
    xLinkAsset& Link(s32 i, u16 state, u32 chk, u16 dstEvent)
    {
        xLinkAsset& l = asset.links[i];
        // For a watch link srcEvent doubles as its state: eEventEnterEntity becomes
        // eEventEnterEntityFLAG while the entity is inside, and the exit event changes likewise.
        l.srcEvent = state;
        l.dstEvent = dstEvent;
        l.dstAssetID = receiver.id;
        l.chkAssetID = chk;
        return l;
    }

    void Update() { zEntTriggerUpdate(&trig, nullptr, 1.0f / 60.0f); }
};
} // namespace

TEST_F(TriggerScene, WatchLinksFireOncePerEntryAndOnLeaving)
{
    Make(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1}, 0, 2);
    Link(0, eEventEnterEntity, watched.id, eEventOn);
    Link(1, eEventExitEntity, watched.id, eEventOff);
    struct Step
    {
        f32 x;                  // where the watched entity is
        std::vector<u32> heard; // what the receiver hears in that frame
        // The box ends at x = 1 and the sphere's radius is 0.5. At 0 it enters and On is heard; at
        // 0.5 it is still in, so nothing; at 5 it is out and Off is heard. The first step is
        // silent because an exit needs an entry before it.
        u16 enterState, exitState;
    } steps[] = {
        {10, {}, eEventEnterEntity, eEventExitEntity},
        {0, {eEventOn}, eEventEnterEntityFLAG, eEventExitEntityFLAG},
        {0.5f, {}, eEventEnterEntityFLAG, eEventExitEntityFLAG},
        {5, {eEventOff}, eEventEnterEntity, eEventExitEntity},
        {5, {}, eEventEnterEntity, eEventExitEntity},
        {-0.5f, {eEventOn}, eEventEnterEntityFLAG, eEventExitEntityFLAG},
    };
    for (size_t i = 0; i < std::size(steps); i++)
    {
        sHeard.clear();
        watched.bound.sph.center.x = steps[i].x;
        Update();
        EXPECT_EQ(sHeard, steps[i].heard) << "step " << i;
        EXPECT_EQ(asset.links[0].srcEvent, steps[i].enterState) << "step " << i;
        EXPECT_EQ(asset.links[1].srcEvent, steps[i].exitState) << "step " << i;
    }
}

TEST_F(TriggerScene, ADisabledTriggerNeitherWatchesNorIsTestedAndKeepsItsBits)
{
    Make(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1}, 0, 1);
    Link(0, eEventEnterEntity, watched.id, eEventOn);
    trig.entered = k_ZENTTRIGGER_ENTERED_PLAYER | k_ZENTTRIGGER_ENTERED_NILO;
    trig.baseFlags &= ~k_XBASE_ENABLED;
    watched.bound.sph.center.x = 0;
    Update();
    EXPECT_TRUE(sHeard.empty());
    // The link still counts the entity as outside, so the first update after enabling reports the
    // entry that took place while the trigger was off.
    EXPECT_EQ(asset.links[0].srcEvent, eEventEnterEntity);
    EXPECT_FALSE(zEntTriggerHitsSphere(trig, xSphere{{0, 0, 0}, 1}, xVec3{}));
    EXPECT_EQ(trig.entered, k_ZENTTRIGGER_ENTERED_PLAYER | k_ZENTTRIGGER_ENTERED_NILO);
    trig.baseFlags |= k_XBASE_ENABLED;
    Update();
    EXPECT_EQ(sHeard, std::vector<u32>{eEventOn});
}

TEST_F(TriggerScene, AWatchedObjectThatCannotBeTestedCountsAsOutsideWithOneReport)
{
    // Another trigger is an entity with neither a sphere bound nor a model;
    // the receiver is no entity at all; 0xDEAD names nothing.
    TriggerAsset otherAsset{};
    otherAsset.head.ent.base = {0x888, eBaseTypeTrigger, 0, k_XBASE_ENABLED};
    otherAsset.head.trig.p[1] = {1, 1, 1};
    zEntTrigger other{};
    zEntTriggerInit(&other, &otherAsset.head.ent, u32(sizeof(zEntTriggerFullAsset)));
    zSceneObjHashtableAdd(other.id, &other);
    Make(eEntTriggerTypeBox, {-2, -2, -2}, {2, 2, 2}, 0, 3);
    Link(0, eEventExitEntity, other.id, eEventOn);
    Link(1, eEventExitEntity, receiver.id, eEventOn);
    Link(2, eEventExitEntity, 0xDEAD, eEventOn);
    // Five frames run, yet each message is expected once: a link that cannot be tested is reported
    // the first time and then stays quiet.
    const std::string out = Printed([&] {
        for (int i = 0; i < 5; i++)
        {
            Update();
        }
    });
    EXPECT_EQ(Count(out, "0x00000888 has neither a sphere bound nor a model"), 1u) << out;
    EXPECT_EQ(Count(out, "0x00005151 is not an entity"), 1u) << out;
    EXPECT_EQ(Count(out, "Can't find entity with ID 0x0000DEAD"), 1u) << out;
    for (int i = 0; i < 3; i++)
    {
        // Counted as outside from the start, the links keep their state and have no exit to send.
        EXPECT_EQ(asset.links[i].srcEvent, eEventExitEntity) << i;
    }
    EXPECT_TRUE(sHeard.empty());
}

TEST_F(TriggerScene, ResetClearsEnteredAndPutsARiddenTriggerBack)
{
    Make(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1});
    xEntFrame driverFrame{};
    driverFrame.mat.right = {1, 0, 0};
    driverFrame.mat.up = {0, 1, 0};
    driverFrame.mat.at = {0, 0, 1};
    xEnt driver{};
    driver.id = 0x999;
    driver.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    driver.frame = &driverFrame;
    // A zero blend is taken at once.
    const f32 zero[4] = {0, 0, 0, 0};
    zEntTriggerEventCB(nullptr, &trig, eEventMount, zero, &driver, driver.id);
    // Runs once with the driver still at the origin, so that its step to x = 4 is then carried
    // over to the trigger. The box then spans 3 to 5 and holds x = 4.5.
    Update();
    driverFrame.mat.pos = {4, 0, 0};
    Update();
    EXPECT_NEAR(trig.frame->mat.pos.x, 4.0f, 1e-4f);
    EXPECT_TRUE(trig.PointIntersects({4.5f, 0, 0}));
    trig.entered = k_ZENTTRIGGER_ENTERED_CAMERA | k_ZENTTRIGGER_ENTERED_NILO;
    zEntTriggerEventCB(nullptr, &trig, eEventReset, nullptr, nullptr, 0);
    EXPECT_EQ(trig.entered, 0u);
    EXPECT_NEAR(trig.frame->mat.pos.x, 0.0f, 1e-6f);
    // Back in place and riding nothing: the driver's moves no longer count.
    driverFrame.mat.pos = {8, 0, 0};
    Update();
    EXPECT_NEAR(trig.frame->mat.pos.x, 0.0f, 1e-6f);

    // Special volumes never ride.
    Make(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1}, eHeightVolume);
    zEntTriggerEventCB(nullptr, &trig, eEventMount, zero, &driver, driver.id);
    driverFrame.mat.pos = {12, 0, 0};
    Update();
    // The driver went from 8 to 12 after the mount, but a height volume stays put.
    EXPECT_NEAR(trig.frame->mat.pos.x, 0.0f, 1e-6f);
}

TEST_F(TriggerScene, CylindersAndDiscs)
{
    // Cylinder: radius 2, height value 3 around (0, 10, 0).
    Make(eEntTriggerTypeCylinder, {0, 10, 0}, {2, 3, 0});
    // Points count from 10 - 3 = 7 up to 13, so y = 7.3 is inside. The sphere test does not reach
    // as far down: a sphere of radius 0.1 here misses, while one at 12.9 hits.
    const xVec3 low{0, 10 - 0.9f * 3, 0};
    EXPECT_TRUE(trig.PointIntersects(low));
    EXPECT_FALSE(zEntTriggerHitsSphere(trig, xSphere{low, 0.1f}, xVec3{}));
    EXPECT_TRUE(zEntTriggerHitsSphere(trig, xSphere{{0, 12.9f, 0}, 0.1f}, xVec3{}));
    EXPECT_FALSE(trig.PointIntersects({0, 13.1f, 0}));
    EXPECT_FALSE(trig.PointIntersects({2.1f, 10, 0}));
    EXPECT_TRUE(zEntTriggerHitsSphere(trig, xSphere{{2.3f, 11, 0}, 0.4f}, xVec3{}));

    // Disc: a sphere for points, flat for spheres.
    Make(eEntTriggerTypeCircle, {0, 0, 0}, {2, 0, 0});
    EXPECT_TRUE(trig.PointIntersects({0, 1.5f, 0}));
    // The sphere's lowest point is 1.5 - 1 = 0.5, above the disc's plane at y = 0. The next one,
    // centred at 0.5 with radius 0.6, dips to -0.1 and touches.
    EXPECT_FALSE(zEntTriggerHitsSphere(trig, xSphere{{0, 1.5f, 0}, 1.0f}, xVec3{}));
    EXPECT_TRUE(zEntTriggerHitsSphere(trig, xSphere{{1.5f, 0.5f, 0}, 0.6f}, xVec3{}));

    // The outline shapes are drawn only.
    Make(eEntTriggerTypeFlatBox, {-1, -1, -1}, {1, 1, 1});
    EXPECT_FALSE(trig.PointIntersects({0, 0, 0}));
    EXPECT_FALSE(zEntTriggerHitsSphere(trig, xSphere{{0, 0, 0}, 1}, xVec3{}));
}

TEST_F(TriggerScene, JumpVolumesBuildTheirFourFaces)
{
    Make(eEntTriggerTypeBox, {-2, 0, -1}, {2, 2, 1}, eJumpVolume | eJumpFace1Closed);
    const JumpTriggerExtra& j = trig.jumpTriggerExtra;
    const struct
    {
        xVec3 outside;
        // The faces run +x, -z, -x, +z. An open face keeps its own index as its jump; face 1 is
        // closed by the flag and gets -1.
        s32 jump;
    } faces[4] = {{{2.5f, 1, 0}, 0}, {{0, 1, -1.5f}, -1}, {{-2.5f, 1, 0}, 2}, {{0, 1, 1.5f}, 3}};
    for (s32 i = 0; i < 4; i++)
    {
        // Distance is positive outside: x = 2.5 is 0.5 past the face at x = 2. The middle of the
        // box is behind all four faces.
        EXPECT_NEAR(j.faces[i].Dist(faces[i].outside), 0.5f, 1e-5f) << i;
        EXPECT_LT(j.faces[i].Dist({0, 1, 0}), 0.0f) << i;
        EXPECT_EQ(j.jumpFaces[i], faces[i].jump) << i;
    }
}

TEST_F(TriggerScene, SaveAndLoadKeepTheEnabledAndVisibleBitsOnly)
{
    Make(eEntTriggerTypeBox, {-1, -1, -1}, {1, 1, 1});
    struct Case
    {
        bool enabled, visible;
    } cases[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    for (const Case& c : cases)
    {
        xSerial s;
        trig.baseFlags = u16((trig.baseFlags & ~k_XBASE_ENABLED) | (c.enabled ? k_XBASE_ENABLED : 0));
        trig.flags = u8((trig.flags & ~XENT_FLAG_VISIBLE) | (c.visible ? XENT_FLAG_VISIBLE : 0));
        zEntTriggerSave(&trig, &s);
        // Both bits are flipped after the save, so a load that does nothing fails. entered is also
        // set after the save and must come through the load unchanged.
        trig.baseFlags ^= k_XBASE_ENABLED;
        trig.flags ^= XENT_FLAG_VISIBLE;
        trig.entered = k_ZENTTRIGGER_ENTERED_CAMERA;
        zEntTriggerLoad(&trig, &s);
        EXPECT_EQ((trig.baseFlags & k_XBASE_ENABLED) != 0, c.enabled);
        EXPECT_EQ((trig.flags & XENT_FLAG_VISIBLE) != 0, c.visible);
        EXPECT_EQ(trig.entered, k_ZENTTRIGGER_ENTERED_CAMERA);
    }
}
