// Platforms made by a scene from its package: move-point and mechanism
// motions with their events, the moving notices, conveyor belts and
// teeters under riders, the mount, opacity and speed events, the shake a
// rider gives, and assets that are refused.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xEntDrive.h"
#include "xEvent.h"
#include "xFFX.h"
#include "xMath.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zCounter.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// Writes platforms, move points and counters as asset bytes, packs them into one scene and checks
// how the platforms behave in it. Tests find objects by id, send them events, and step either the
// whole scene through Run or a single platform through zPlatform_Update. Links from platforms and
// points increment counters, so a notice that was sent twice or not at all shows up as a wrong
// count. Riders are players built on the test's stack and entered in globals.players, which has to
// be emptied before the scene is left. The last test needs no scene and hands asset bytes straight
// to the schema reader and zPlatform_Init.
constexpr u32 kModel = 0x50000001;
constexpr u32 kPointA = 0x50000010;
constexpr u32 kPointB = 0x50000011;
constexpr u32 kArrived = 0x50000020; // counts the move point B's arrivals
constexpr u32 kStopped = 0x50000021; // counts the mechanism's stop notices
constexpr u32 kHalfway = 0x50000022; // counts arrivals halfway
constexpr u32 kLeaving = 0x50000023; // counts departures from halfway
constexpr u32 kStill = 0x50000024;   // counts the still platform's notices
constexpr u32 kMP = 0x50000100;
constexpr u32 kMPWaits = 0x50000101;
constexpr u32 kMech = 0x50000102;
constexpr u32 kBelt = 0x50000103;
constexpr u32 kTeeter = 0x50000104;
constexpr u32 kBreakaway = 0x50000105;
constexpr u32 kStillPlat = 0x50000106;
constexpr u32 kShaky = 0x50000107;
constexpr u32 kBoard = 0x50000108;
constexpr u32 kAnim = 0x50000030;

// As default-built it describes a platform without motion. Words not given are written as zeros.
struct Motion
{
    u8 type = k_XENTMOTIONTYPE_NONE;
    u16 flags = 0;
    std::vector<u32> words; // the 14 words of type data (bit patterns)
};

// Keeps the bit pattern, so floats, ids and integers can share one list of words.
u32 F(f32 v)
{
    return std::bit_cast<u32>(v);
}

// When the platform sends src, the object with the id target receives dst.
struct PlatLink
{
    u16 src;
    u16 dst;
    u32 target;
};

// The size depends on the number of links but not on the type, since type data and motion data
// take 14 words apiece whatever is used. The type is written twice, in the entity head and at the
// start of the platform data. Position and angles default to zero.
std::vector<u8> PlatformAsset(u32 id, u8 type, u16 flags, const std::vector<u32>& typeWords, const Motion& m,
                              const std::vector<PlatLink>& links = {}, xVec3 pos = {}, xVec3 ang = {})
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypePlatform, u8(links.size()));
    U8(out, 0x01); // visible
    U8(out, type);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0); // surface
    for (f32 v : {ang.x, ang.y, ang.z, pos.x, pos.y, pos.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    // The platform data.
    U8(out, type);
    U8(out, 0);
    U16(out, flags);
    for (u32 i = 0; i < 14; i++)
    {
        // Short lists are padded with zeros; words past the fourteenth would be dropped.
        U32(out, i < typeWords.size() ? typeWords[i] : 0);
    }
    // The motion.
    U8(out, m.type);
    U8(out, 0);
    U16(out, m.flags);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, i < m.words.size() ? m.words[i] : 0);
    }
    for (const PlatLink& l : links)
    {
        LinkBE(out, l.src, l.dst, l.target);
    }
    return out;
}

// One link is written for whatever count is given, so links has to be 0 or 1. With 1, an arrival
// at the point increments the counter.
std::vector<u8> PointAsset(u32 id, xVec3 pos, u32 next, u8 links = 0, u32 counter = 0)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeMovePoint, links);
    F32(out, pos.x);
    F32(out, pos.y);
    F32(out, pos.z);
    U16(out, 1);
    U8(out, 1);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U16(out, 1);
    F32(out, 0.0f);
    F32(out, 0.0f);
    F32(out, 0.0f);
    U32(out, next);
    if (links)
    {
        LinkBE(out, eEventArrive, eEventIncrement, counter);
    }
    return out;
}

std::vector<u8> CounterAsset(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 0);
    U16(out, 0);
    return out;
}

Motion MoveTo(u32 start, f32 speed, u16 flags = 0)
{
    // The start point's id and the speed follow a zero word; the rest of the type data stays zero.
    return {k_XENTMOTIONTYPE_MP, flags, {0, start, F(speed)}};
}

// A mechanism that slides 2 units along its up axis in 0.5 s, waits 0.5 s
// and, returning, slides back.
Motion Mechanism(u8 mechFlags)
{
    Motion m{k_XENTMOTIONTYPE_MECH, 0, {}};
    m.words = {u32(k_XENTMOTIONMECH_SLIDE) << 24 | u32(mechFlags) << 16 | 1u << 8,
               0,
               F(2.0f),
               F(0.5f),
               0,
               0,
               0,
               0,
               0,
               0,
               F(0.5f),
               F(0.0f),
               0,
               0};
    return m;
}

struct RidingPlayer : zCommonPlayer
{
};

struct PlatformSceneTest : LogicScenePackageTest
{
    // What the scene printed while it was made, kept so that a test can show it when something
    // from the set-up is missing.
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        // There is a platform for each behaviour under test, with ids shared by its asset and its
        // package entry. The two points lie 4 units apart and name each other as next, so a
        // platform goes back and forth. The mechanism starts at height 10, and the still platform
        // has both of its notices linked to one counter.
        MakeScene("PL01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kArrived, "CNTR", CounterAsset(kArrived), ""},
                   {kStopped, "CNTR", CounterAsset(kStopped), ""},
                   {kHalfway, "CNTR", CounterAsset(kHalfway), ""},
                   {kLeaving, "CNTR", CounterAsset(kLeaving), ""},
                   {kStill, "CNTR", CounterAsset(kStill), ""},
                   {kPointA, "MVPT", PointAsset(kPointA, {0, 0, 0}, kPointB), ""},
                   {kPointB, "MVPT", PointAsset(kPointB, {4, 0, 0}, kPointA, 1, kArrived), ""},
                   {kMP, "PLAT", PlatformAsset(kMP, ePlatformTypeMP, 0, {}, MoveTo(kPointA, 2.0f)), ""},
                   {kMPWaits, "PLAT",
                    PlatformAsset(kMPWaits, ePlatformTypeMP, 0, {}, MoveTo(kPointA, 2.0f, k_XENTMOTION_STOPPED)), ""},
                   {kMech, "PLAT",
                    PlatformAsset(kMech, ePlatformTypeMech, k_PLATFORM_SOLID, {},
                                  Mechanism(k_XENTMOTIONMECH_RETURNS | k_XENTMOTIONMECH_ONCE),
                                  {{eEventStopMoving, eEventIncrement, kStopped},
                                   {eEventArriveHalfway, eEventIncrement, kHalfway},
                                   {eEventStartMovingHalfway, eEventIncrement, kLeaving}},
                                  {0, 10, 0}),
                    ""},
                   {kBelt, "PLAT", PlatformAsset(kBelt, ePlatformTypeConvBelt, k_PLATFORM_SOLID, {F(3.0f)}, {}), ""},
                   {kTeeter, "PLAT",
                    PlatformAsset(kTeeter, ePlatformTypeTeeter, k_PLATFORM_SOLID, {0, F(0.3f), F(90.0f)}, {}), ""},
                   {kBreakaway, "PLAT", PlatformAsset(kBreakaway, ePlatformTypeBreakaway, 0, {}, {}), ""},
                   {kStillPlat, "PLAT",
                    PlatformAsset(
                        kStillPlat, ePlatformTypeFalling, 0, {}, {},
                        {{eEventStopMoving, eEventIncrement, kStill}, {eEventStartMoving, eEventIncrement, kStill}}),
                    ""},
                   {kShaky, "PLAT", PlatformAsset(kShaky, ePlatformTypeFalling, k_PLATFORM_SHAKE_ON_MOUNT, {}, {}), ""},
                   {kAnim, "ANIM", std::vector<u8>(16, 0xAB), ""},
                   // The springboard type: its first animation only (data words 4 to 6 are
                   // the animation ids).
                   {kBoard, "PLAT", PlatformAsset(kBoard, ePlatformTypeSpringboard, 0, {0, 0, 0, 0, kAnim}, {}), ""}},
                  {xFourCC("MODL"), xFourCC("CNTR"), xFourCC("MVPT"), xFourCC("PLAT"), xFourCC("ANIM")});
        // The model reader and the schema for animations have to be in place before zSceneInit
        // loads the package.
        typeTable[0].readXForm = FixtureModelRead;
        // The animation's payload is filler without structure, so its type is registered as plain
        // bytes.
        xPKRSchemaRegister(xFourCC("ANIM"), xPKRSchema_Bytes);
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("PL01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
    }

    void TearDown() override
    {
        // The list still points at riders that ended with the test body, so it is emptied before
        // leaving the scene could walk it.
        globals.players.empty();
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static zPlatform* Plat(u32 id)
    {
        // The type is checked before the casts, so an unknown id or an object of another kind
        // gives null.
        xBase* b = zSceneFindObject(id);
        return b != nullptr && b->baseType == eBaseTypePlatform
                   ? static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
                   : nullptr;
    }
    static s32 Count(u32 id) { return static_cast<_xCounter*>(zSceneFindObject(id))->count; }
    // Steps the whole scene, so move points, counters and the other platforms run along with the
    // one under test.
    static void Run(f32 seconds, f32 dt = 1.0f / 60.0f)
    {
        PrintCapture capture;
        capture.Begin();
        // The margin takes up the rounding of the summed frame times: one second at 1/60 is 60
        // frames, where a sum just below 1 would otherwise add one more.
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            zSceneUpdate(dt);
        }
    }
    static const xVec3& Pos(const zPlatform* p) { return p->model->Mat->pos; }

    // A player of the container riding `driver` (or nothing) with full
    // influence, standing at `at`.
    struct Rider
    {
        // Place makes the player and the model point at the other members, so a Rider has to stay
        // where it is, and alive, for as long as it is in the player list.
        RidingPlayer p{};
        xEntFrame frame{};
        xModelInstance model{};
        xMat4x3 mat{};
    };
    static void Place(Rider& r, xEnt* driver, xVec3 at)
    {
        r.mat.right = {1, 0, 0};
        r.mat.up = {0, 1, 0};
        r.mat.at = {0, 0, 1};
        r.mat.pos = at;
        r.model.Mat = &r.mat;
        r.p.model = &r.model;
        r.p.frame = &r.frame;
        // The frame gets its own copy of the matrix, so it is taken after the position has been
        // set.
        r.frame.mat = r.mat;
        // Initialised before the driver and its influence are set, so that it cannot undo them.
        xEntDriveInit(r.p.GetDrive(), &r.p);
        r.p.GetDrive()->driver = driver;
        r.p.GetDrive()->influenceOfDriver = 1.0f;
        globals.players.PushBack(&r.p);
    }
};
} // namespace

TEST_F(PlatformSceneTest, MadeByTheSceneAndResetToItsAsset)
{
    zPlatform* mp = Plat(kMP);
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(mp->subType, ePlatformTypeMP);
    EXPECT_EQ(mp->plat_flags & k_PLATFORM_ON, k_PLATFORM_ON);
    EXPECT_EQ(mp->update, zPlatform_Update);
    // Its asset has no platform flags, so no collision kinds are checked against it; the belt
    // below carries the solid flag.
    EXPECT_EQ(mp->chkby, 0);
    EXPECT_EQ(Plat(kBelt)->chkby, XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR); // flag 0x0004: solid
    EXPECT_EQ(static_cast<xBase*>(mp->src), zSceneFindObject(kPointA));
    // The first type data word, written as the bits of 3, is read here as the belt's speed.
    EXPECT_FLOAT_EQ(Plat(kBelt)->plat_asset->cb.speed, 3.0f);
}

TEST_F(PlatformSceneTest, AMovePointPlatformTravelsAndTellsThePointsItReaches)
{
    zPlatform* mp = Plat(kMP);
    zPlatform* waits = Plat(kMPWaits);
    Run(1.0f);
    // Speed 2 for one second covers half of the 4 units. The tolerance is about three frames of
    // travel.
    EXPECT_NEAR(Pos(mp).x, 2.0f, 0.1f);
    // Motion flag 0x4: nothing until it is told to run.
    EXPECT_FLOAT_EQ(Pos(waits).x, 0.0f);
    EXPECT_EQ(Count(kArrived), 0);
    // After 2.5 s it has reached B, which took 2 s, and is on its way back, so B is now the point
    // it comes from.
    Run(1.5f);
    EXPECT_EQ(Count(kArrived), 1);
    EXPECT_EQ(static_cast<xBase*>(mp->src), zSceneFindObject(kPointB));

    // The same asset apart from the stopped flag: it stood still for 2.5 s, and its first second
    // of travel begins here.
    zEntEvent(waits, eEventRun);
    Run(1.0f);
    EXPECT_NEAR(Pos(waits).x, 2.0f, 0.1f);
}

TEST_F(PlatformSceneTest, AMechanismTellsHalfwayAndItsStopOnceAndAStillPlatformTellsNothing)
{
    zPlatform* mech = Plat(kMech);
    Run(0.3f);
    // 0.3 s into a slide of 0.5 s.
    EXPECT_EQ(mech->moving, 1);
    EXPECT_EQ(Count(kHalfway), 0);
    Run(0.4f); // at the far end and waiting
    // At 0.7 s the slide of 2 units from height 10 is over and the wait, which lasts until 1.0 s,
    // has begun.
    EXPECT_NEAR(Pos(mech).y, 12.0f, 1e-3f);
    EXPECT_EQ(Count(kHalfway), 1);
    EXPECT_EQ(Count(kLeaving), 0);
    // The wait at the far end already counts as a stop, so this notice comes before the mechanism
    // is finished.
    EXPECT_EQ(Count(kStopped), 1);
    // At 1.2 s it has left the far end, and leaving must not count as another arrival there.
    Run(0.5f); // leaves again
    EXPECT_EQ(Count(kLeaving), 1);
    EXPECT_EQ(Count(kHalfway), 1);
    // At 2.2 s it has been back since 1.5 s. It runs once, so the second stop is the last and no
    // new slide has begun.
    Run(1.0f); // back, and done
    EXPECT_NEAR(Pos(mech).y, 10.0f, 1e-3f);
    EXPECT_EQ(Count(kStopped), 2);
    // Both its start and its stop notices lead to this counter, so zero rules out either one.
    EXPECT_EQ(Count(kStill), 0);
}

TEST_F(PlatformSceneTest, AConveyorMovesItsRidersByTheirInfluenceAndNobodyElse)
{
    zPlatform* belt = Plat(kBelt);
    zPlatform* other = Plat(kStillPlat);
    Rider on, leaving, elsewhere;
    Place(on, belt, {0, 0, 0});
    // This player has already left the belt: it has no driver, and a quarter of the belt's
    // influence remains through the old one.
    Place(leaving, nullptr, {0, 0, 0});
    leaving.p.GetDrive()->oldDriver = belt;
    leaving.p.GetDrive()->influenceOfOldDriver = 0.25f;
    Place(elsewhere, other, {0, 0, 0});
    const f32 dt = 0.5f;
    // Updates the belt alone, so no other platform or player code can add to the positions.
    zPlatform_Update(belt, globals.sceneCur, dt);
    EXPECT_NEAR(on.mat.pos.x, 1.5f, 1e-5f); // right axis x speed 3 x dt
    // The full step of 1.5 times the remaining influence of 0.25.
    EXPECT_NEAR(leaving.mat.pos.x, 0.375f, 1e-5f);
    EXPECT_FLOAT_EQ(elsewhere.mat.pos.x, 0.0f);
    // The step is also recorded in the rider's frame, not just written to the model's matrix.
    EXPECT_NEAR(on.frame.dpos.x, 1.5f, 1e-5f);
}

TEST_F(PlatformSceneTest, ATeeterHoldsAtItsLimitWhileReturningForAnotherPlayer)
{
    zPlatform* teeter = Plat(kTeeter);
    Rider rider, walker;
    // Rider by the pivot's left and walker off the platform act in the same update, which is what
    // the expected angles below depend on.
    Place(rider, teeter, {-2, 0, 0}); // left of the pivot: tilts positive
    Place(walker, nullptr, {5, 0, 0});
    // invmass 90 degrees/s: one rider two units out tilts pi per second;
    // the other player pulls back pi/2 per second in the same frame.
    const f32 dt = 0.05f;
    zPlatform_Update(teeter, globals.sceneCur, dt);
    const f32 once = teeter->frame->rot.axis.z;
    // The rider adds pi * 0.05, about 0.157, and the other player takes back half of that, so
    // about 0.079 remains.
    EXPECT_NEAR(once, xPI * dt - 0.5f * xPI * dt, 1e-4f);
    // At about 0.079 a frame the limit of 0.3 is reached within the first few of these frames, and
    // the rest show that it holds.
    for (s32 i = 0; i < 40; i++)
    {
        zPlatform_Update(teeter, globals.sceneCur, dt);
    }
    // The rider pushes to the limit; the return step of the other player
    // then takes its part back within the frame.
    EXPECT_LE(teeter->frame->rot.axis.z, 0.3f + 1e-5f);
    // The tilt is cut to 0.3 before the return step of about 0.079, so it settles near 0.221 and
    // not at the limit itself.
    EXPECT_NEAR(teeter->frame->rot.axis.z, 0.3f - 0.5f * xPI * dt, 1e-4f);
    // Nobody on it: back to level.
    rider.p.GetDrive()->driver = nullptr;
    // The remaining tilt is gone after a few frames. The others show that it stops at level and
    // does not swing past it.
    for (s32 i = 0; i < 40; i++)
    {
        zPlatform_Update(teeter, globals.sceneCur, dt);
    }
    EXPECT_FLOAT_EQ(teeter->frame->rot.axis.z, 0.0f);
}

TEST_F(PlatformSceneTest, MountWithoutAWidgetArmsABreakawayAndRidesNothing)
{
    zPlatform* ba = Plat(kBreakaway);
    // No widget is passed, so there is nothing to ride, but the breakaway still changes its state.
    zEntEvent(ba, eEventMount);
    EXPECT_EQ(ba->state, 1);
    EXPECT_EQ(ba->drv.driver, nullptr);
    zPlatform* mp = Plat(kMP);
    // Here the widget is the mechanism platform, which becomes the driver of the one that is
    // mounted.
    zEntEvent(mp, eEventMount, nullptr, Plat(kMech), kMech);
    EXPECT_EQ(mp->drv.driver, Plat(kMech));
    // The time to take hold is tiny but not zero.
    EXPECT_FLOAT_EQ(mp->drv.introTime, 0.00001f);
}

TEST_F(PlatformSceneTest, OpacityOutsideItsRangeOrWithoutTimeIsIgnored)
{
    zPlatform* p = Plat(kBelt);
    // A copy of the whole opacity state, so that a change to a field the test does not name would
    // show too.
    const xEntOpacity before = p->opacity;
    // The first two have a valid time and a target outside 0 to 1; the last two have a valid
    // target and no usable time. One reason at a time is tested.
    static const f32 ignored[][4] = {{1.5f, 1.0f, 0, 0}, {-0.1f, 1.0f, 0, 0}, {0.5f, 0.0f, 0, 0}, {0.5f, -1.0f, 0, 0}};
    for (const f32* args : ignored)
    {
        zEntEvent(p, eEventSetOpacity, args);
        EXPECT_EQ(std::memcmp(&before, &p->opacity, sizeof(before)), 0) << args[0] << " " << args[1];
    }
    const f32 fade[4] = {0.5f, 2.0f, 0, 0};
    zEntEvent(p, eEventSetOpacity, fade);
    EXPECT_FLOAT_EQ(p->opacity.endAlpha, 0.5f);
    // The rate is the distance to the target divided by the time. From an alpha of 1 it would be
    // (0.5 - 1) / 2 = -0.25 a second.
    EXPECT_FLOAT_EQ(p->opacity.deltaOpacity, (0.5f - p->model->Alpha) / 2.0f);
}

TEST_F(PlatformSceneTest, SpeedEventsWithoutTimeAreReportedAndIgnored)
{
    zPlatform* mp = Plat(kMP);
    const xEntSpeedData before = mp->motion.mp.speed_data;
    // The time is not exactly zero: one this short has to count as none, or the division by it
    // would give a huge acceleration.
    const f32 none[4] = {5.0f, 0.000001f, 0, 0};
    const std::string out = CapturePrinted([&] { zEntEvent(mp, eEventAccelerate, none); });
#ifdef X_DEBUG
    // The message is looked for in debug builds alone, while the speed data must stay unchanged in
    // both kinds of build.
    EXPECT_NE(out.find("The time parameter for entity acceleration should not be 0"), std::string::npos) << out;
#endif
    EXPECT_EQ(std::memcmp(&before, &mp->motion.mp.speed_data, sizeof(before)), 0);
    const f32 ramp[4] = {6.0f, 2.0f, 0, 0};
    zEntEvent(mp, eEventAccelerate, ramp);
    EXPECT_FLOAT_EQ(mp->motion.mp.speed_data.dest_speed, 6.0f);
    // The acceleration is the change of speed over the time: from 2 to 6 in 2 s gives 2 units per
    // second squared.
    EXPECT_FLOAT_EQ(mp->motion.mp.speed_data.acceleration, (6.0f - before.speed) / 2.0f);
    // A motion without a speed keeps its data.
    zPlatform* mech = Plat(kMech);
    const xEntMotion m = mech->motion;
    // The same arguments were accepted above, so the kind of motion is what makes the event be
    // ignored.
    CapturePrinted([&] { zEntEvent(mech, eEventSetSpeed, ramp); });
    EXPECT_EQ(std::memcmp(&m, &mech->motion, sizeof(m)), 0);
}

TEST_F(PlatformSceneTest, ASpringboardTypeSpringsAndHoldsItsFirstFrameIdle)
{
    zPlatform* board = Plat(kBoard);
    ASSERT_NE(board->model, nullptr);
    ASSERT_NE(board->model->Anim, nullptr) << printed;
    const xAnimTable* table = board->model->Anim->Table;
    ASSERT_NE(table, nullptr);
    const xAnimState* idle = nullptr;
    const xAnimState* spring = nullptr;
    // Idle is picked by its name and a state of another name goes to spring, which is why that
    // name is checked separately below.
    for (const xAnimState* st = table->StateList; st != nullptr; st = st->Next)
    {
        (std::strcmp(st->Name, "Idle") == 0 ? idle : spring) = st;
    }
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(spring, nullptr);
    EXPECT_STREQ(spring->Name, "Spring");
    EXPECT_EQ(idle->Flags, 0x10u);
    EXPECT_EQ(spring->Flags, 0x20u);
    EXPECT_EQ(idle->Speed, 0.0f); // no second animation: the first, held
    ASSERT_NE(table->TransitionList, nullptr);
    // The transition stores the reciprocal of its blend time, so 0.1 s is held as 10.
    EXPECT_FLOAT_EQ(table->TransitionList->BlendRecip, 1.0f / 0.1f);
    // Counting down; the springboard type is not ridden.
    const f32 before = board->tmr;
    // A single update has to take exactly one frame time off the timer.
    zPlatform_Update(board, globals.sceneCur, 0.25f);
    EXPECT_FLOAT_EQ(board->tmr, before - 0.25f);
}

TEST_F(PlatformSceneTest, GettingOnAShakyPlatformShakesIt)
{
    Rider r;
    Place(r, nullptr, {0, 0, 0});
    // Place is used here for the wiring of model, frame and drive. The player is driven by hand
    // below, so it is taken off the list again.
    globals.players.empty();
    zPlatform* shaky = Plat(kShaky);
    zPlatform* still = Plat(kStillPlat);
    // First a platform of the same type without the shake flag: the player takes it as driver, and
    // no effect appears.
    r.p.floor_entity = still;
    r.p.UpdatePlayerDrive(1.0f / 60.0f);
    EXPECT_EQ(r.p.GetDrive()->driver, still);
    EXPECT_EQ(still->ffx, nullptr);
    // Moving on to the other platform changes the driver, and that change is what starts the
    // shake.
    r.p.floor_entity = shaky;
    r.p.UpdatePlayerDrive(1.0f / 60.0f);
    EXPECT_EQ(r.p.GetDrive()->driver, shaky);
    ASSERT_NE(shaky->ffx, nullptr);
    // fdata is untyped; the cast relies on the shake being the first effect in the platform's
    // list.
    const xFFXShakeState* s = static_cast<const xFFXShakeState*>(shaky->ffx->fdata);
    // The displacement points down, 0.2 units for the weight of the player getting on, and the
    // shake lasts one second.
    EXPECT_FLOAT_EQ(s->disp.y, -0.2f);
    EXPECT_FLOAT_EQ(s->dur, 1.0f);
    EXPECT_FLOAT_EQ(s->alpha, -7.0f);
}

TEST(PlatformAsset, ATypeAbove13OrAShortAssetIsRefusedAndNamed)
{
    // The layout has no case for type 14: the package reader refuses it.
    xPKRSchemaClear();
    // Registered after a clear, so the results below come from the platform layouts and not from
    // what an earlier test left.
    zPlatformRegisterSchemas();
    std::vector<u8> bytes = PlatformAsset(0x77, 14, 0, {}, {});
    EXPECT_EQ(xPKRSchemaSwap(xFourCC("PLAT"), bytes.data(), s32(bytes.size())), PKRS_REFUSED);
    // The same writer with a valid type is accepted, so the refusal above is due to the type and
    // not to the layout of the bytes.
    bytes = PlatformAsset(0x77, ePlatformTypeTeeter, 0, {}, {});
    EXPECT_EQ(xPKRSchemaSwap(xFourCC("PLAT"), bytes.data(), s32(bytes.size())), PKRS_SWAPPED);
    // Built anew because the swap changes the bytes in place, and the ones above are already in
    // host order.
    bytes = PlatformAsset(0x77, ePlatformTypeTeeter, 0, {}, {});
    // Without links the asset ends with the motion data, so four bytes less cut off its last word.
    EXPECT_EQ(xPKRSchemaSwap(xFourCC("PLAT"), bytes.data(), s32(bytes.size()) - 4), PKRS_REFUSED);
    xPKRSchemaClear();

    // Already in host order, a damaged type or size makes an inert platform.
    alignas(4) u8 native[k_PLATFORM_ASSET_LINKS] = {};
    // The buffer has the exact size of an asset without links and is zero apart from what is set
    // here.
    xEntAsset* a = reinterpret_cast<xEntAsset*>(native);
    a->base.id = 0x77;
    // One above the highest platform type.
    native[k_PLATFORM_ASSET_PLAT] = 14;
    zPlatform plat;
    std::string out = CapturePrinted([&] { zPlatform_Init(&plat, a, sizeof(native)); });
    EXPECT_NE(out.find("type 14 is no platform type"), std::string::npos) << out;
    EXPECT_EQ(plat.plat_asset, nullptr);
    // The id is taken over even though the asset is refused, so the inert platform can still be
    // told apart by it.
    EXPECT_EQ(plat.id, 0x77u);
    // A valid type this time, so the missing byte is the one reason left to refuse it.
    native[k_PLATFORM_ASSET_PLAT] = ePlatformTypeER;
    out = CapturePrinted([&] { zPlatform_Init(&plat, a, sizeof(native) - 1); });
    EXPECT_NE(out.find("too short"), std::string::npos) << out;
    EXPECT_EQ(plat.plat_asset, nullptr);
    // An inert platform still answers events as handled. Null arguments and a null scene show that
    // the event and the update return before they use them.
    EXPECT_EQ(zPlatformEventCB(nullptr, &plat, eEventRun, nullptr, nullptr, 0), 1);
    zPlatform_Update(&plat, nullptr, 0.1f);
}
