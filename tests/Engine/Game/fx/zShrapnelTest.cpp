// Shrapnel bursts from a scene package: the walk over each asset's records
// (back to back, checked against the asset, unknown types and locations
// ending it), the throttle, bursts on a parent model (parents by id, a
// missing model ending the burst, the launch after the delay, the end of a
// piece and its child), frag locations and the temporary light's fades.

#include "DevReports.h"
#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xDebugTweak.h"
#include "xLight.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xRand.h"
#include "zScene.h"
#include "zShrapnel.h"
#include "zShrapnelEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// The builders at the top write shrapnel assets word by word into byte vectors, and the fixture
// packs them with two models into a scene, loads it and keeps what the load printed. A test then
// spawns an asset through its init callback or an emitter sphere, which takes frags from a shared
// pool, and steps zShrapnel_Update to launch, move and end them. A spawned piece becomes a
// projectile in a later update, so tests often step by zero seconds before they look at the
// projectile list. Pool, throttle settings and emitter table are state shared by the module, so
// the fixture sets or clears them around each test.
constexpr u32 kPiece = 0x5A000001;  // model of the flying pieces
constexpr u32 kParent = 0x5A000002; // model the bursts attach to
constexpr u32 kMixed = 0x5A000010;  // particle record then a projectile
constexpr u32 kEmpty = 0x5A000011;  // no records
constexpr u32 kBadType = 0x5A000012;
constexpr u32 kBadLoc = 0x5A000013;
constexpr u32 kShort = 0x5A000014; // claims more records than it holds
constexpr u32 kBurst = 0x5A000015; // three pieces, the third on the second
constexpr u32 kNoModel = 0x5A000016;
constexpr u32 kChild = 0x5A000017; // a piece that leaves kEmpty behind
constexpr u32 kDelayed = 0x5A000018;
constexpr u32 kUp = 0x5A00001A;         // thrown straight up in world axes
constexpr u32 kWrongModel = 0x5A00001B; // its piece names a burst as its model
constexpr u32 kOrphan = 0x5A000019;     // its second piece names an id no record has

// Writes the 24 bytes every record begins with: six words, the last two being floats. The type
// decides how long the rest of the record is, so the caller must append exactly that much or the
// next record starts at the wrong place.
void Head(std::vector<u8>& out, u32 type, u32 id, u32 p0, u32 p1, f32 life, f32 delay)
{
    U32(out, type);
    U32(out, id);
    U32(out, p0);
    U32(out, p1);
    F32(out, life);
    F32(out, delay);
}

// Writes one location of 40 bytes: type, index, a three-float offset, four zero words and a zero
// float. The index is signed here but is stored as its 32-bit pattern.
void Loc(std::vector<u8>& out, u32 type = 0, xVec3 off = {0, 0, 0}, s32 index = 0)
{
    U32(out, type);
    U32(out, u32(index));
    F32(out, off.x);
    F32(out, off.y);
    F32(out, off.z);
    for (int i = 0; i < 4; i++)
    {
        U32(out, 0);
    }
    F32(out, 0.0f);
}

// The values a test may vary in a projectile record; the rest is fixed in Projectile. Parent 0
// attaches the piece to the caller's model, another value names the id of an earlier piece. The
// default id is 1, so further pieces of a burst give their own. Designated initialisers must
// follow the order of the members, so a reordering here breaks the tables below.
struct Piece
{
    u32 id = 1;
    u32 parent = 0;
    f32 life = 3.0f;
    f32 delay = 0.0f;
    u32 model = kPiece;
    u32 flags = 0;
    xVec3 vel{0, 0, 0};
    u32 child = 0;
    u32 locType = 0;
};

// Appends one record of 344 bytes: 24 of head, 8 for the model words, six locations of 40, then 18
// words. The order of the writes is the layout itself, so nothing can be moved or dropped without
// shifting all that follows.
void Projectile(std::vector<u8>& out, const Piece& p)
{
    Head(out, eFragProjectile, p.id, p.parent, 0, p.life, p.delay);
    U32(out, p.model);
    U32(out, 0);
    // Only this first location takes the piece's type, which is how kBadLoc gets a record with one
    // bad location. The second carries the velocity in its offset.
    Loc(out, p.locType);
    Loc(out, 0, p.vel);
    for (int i = 0; i < 4; i++)
    {
        Loc(out);
    }
    F32(out, 0.5f); // bounce
    U32(out, u32(-1));
    U32(out, p.flags);
    U32(out, p.child);
    U32(out, 0);
    F32(out, 1.0f);
    F32(out, 1.0f);
    U32(out, 0);
    U32(out, 0);
    F32(out, 10.0f); // gravity
    for (int i = 0; i < 8; i++)
    {
        F32(out, 0.0f);
    }
}

// The asset header is 12 bytes, with the record count first. The count is written as given and
// need not match the records that follow.
std::vector<u8> Shrp(s32 count)
{
    std::vector<u8> out;
    U32(out, u32(count));
    U32(out, 0);
    U32(out, 0);
    return out;
}

std::vector<u8> Mixed()
{
    std::vector<u8> out = Shrp(2);
    Head(out, eFragParticle, 1, 0, 0, 1.0f, 0.0f);
    // Fills the particle record with zeros up to its full 500 bytes, of which Head wrote 24. The
    // projectile must begin at byte 512, because the walk finds it by the size of the record
    // before it.
    out.resize(12 + 500, 0);
    Projectile(out, Piece{.id = 2});
    return out;
}

// A negative count means the true number of pieces. Passing one states a false count: kShort
// claims 40 records and holds a single one.
std::vector<u8> Burst(const std::vector<Piece>& pieces, s32 count = -1)
{
    std::vector<u8> out = Shrp(count < 0 ? s32(pieces.size()) : count);
    for (const Piece& p : pieces)
    {
        Projectile(out, p);
    }
    return out;
}

std::vector<u8> BadType()
{
    std::vector<u8> out = Shrp(3);
    Projectile(out, Piece{});
    Head(out, 7, 2, 0, 0, 1.0f, 0.0f); // shockwaves are never packed
    // The 100 spare bytes leave data after the unknown head, so the walk meets the bad type with
    // bytes still to read. The count of 3 also leaves one more record claimed after it.
    out.resize(out.size() + 100, 0);
    return out;
}

// Loads a fresh scene for each test, with every asset the cases need. Assets refer to each other
// by id, as kChild does to kMixed, so removing one can change the result of a test that never
// names it.
struct ShrapnelTest : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        xMath3Init(); // the identity the start-up builds
        MakeScene("SH01",
                  {{kPiece, "MODL", FixtureModelAsset(1), ""},
                   {kParent, "MODL", FixtureModelAsset(1), ""},
                   {kMixed, "SHRP", Mixed(), ""},
                   {kEmpty, "SHRP", Shrp(0), ""},
                   {kBadType, "SHRP", BadType(), ""},
                   {kBadLoc, "SHRP", Burst({Piece{}, Piece{.id = 2, .locType = 6}}), ""},
                   {kShort, "SHRP", Burst({Piece{}}, 40), ""},
                   {kBurst, "SHRP", Burst({Piece{}, Piece{.id = 2}, Piece{.id = 3, .parent = 2}}), ""},
                   {kNoModel, "SHRP", Burst({Piece{}, Piece{.id = 2, .model = 0}, Piece{.id = 3}}), ""},
                   {kChild, "SHRP", Burst({Piece{.life = 0.5f, .child = kMixed}}), ""},
                   {kDelayed, "SHRP", Burst({Piece{.delay = 0.25f}}), ""},
                   {kUp, "SHRP",
                    Burst({Piece{.flags = k_FRAGPROJ_USEVEL | k_FRAGPROJ_WORLDAXES, .vel = {0, 5, 0}},
                           Piece{.id = 2, .flags = k_FRAGPROJ_USEVEL | k_FRAGPROJ_WORLDAXES, .vel = {0, 5, 0}},
                           Piece{.id = 3, .flags = k_FRAGPROJ_USEVEL | k_FRAGPROJ_WORLDAXES, .vel = {0, 5, 0}}}),
                    ""},
                   {kWrongModel, "SHRP", Burst({Piece{.model = kEmpty}}), ""},
                   {kOrphan, "SHRP", Burst({Piece{}, Piece{.id = 2, .parent = 9}}), ""}},
                  {xFourCC("MODL"), xFourCC("SHRP")});
        // The model reader has to be in place before zSceneInit, since that call loads the assets.
        // Its printed output is kept because the reports on bad records come from the load, before
        // a test body runs.
        typeTable[0].readXForm = FixtureModelRead;
        printed = CapturePrinted([] { zSceneInit(xFourCC("SH01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        parent = xModelInstanceAlloc(Atomic(kParent), nullptr, 0, 0, nullptr);
        ASSERT_NE(parent, nullptr);
        xMat3x3Identity(parent->Mat);
        // Set by hand because xMat3x3Identity covers only the rotation. The heights differ from
        // zero so that a piece starting at its parent can be told from one starting at the origin.
        parent->Mat->pos = {1, 2, 3};
        // These accessors return references to settings that outlive a test, and the throttle test
        // lowers the ceiling to 15, so both are written again each time. A ceiling of 150 and a
        // share of 0.5 put the threshold at 75 frags.
        zFrag_ThrottleCeiling() = 150.0f;
        zFrag_ThrottleThresholdPercent() = 0.5f;
    }

    void TearDown() override
    {
        // Live pieces hold pointers to models of the scene, so they are ended while the scene
        // still exists.
        zShrapnel_Reset();
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static RpAtomic* Atomic(u32 id) { return static_cast<RpAtomic*>(xSTFindAsset(id)); }
    static zShrapnelAsset* Asset(u32 id) { return static_cast<zShrapnelAsset*>(xSTFindAsset(id)); }
    static zShrapnelHost* Host(u32 id) { return zShrapnel_FindHost(Asset(id)); }

    // Runs the asset's own init callback, the route a burst takes in play, and returns what it
    // printed. A null model or velocity is passed on as it is. Callers that expect no message can
    // ignore the result.
    std::string Spawn(u32 id, xModelInstance* from, xVec3* vel = nullptr)
    {
        zShrapnelAsset* a = Asset(id);
        return CapturePrinted([&] { zShrapnel_GetInitCB(a)(a, from, nullptr, vel, nullptr); });
    }

    xModelInstance* parent = nullptr;
};

TEST_F(ShrapnelTest, TheWalkKeepsTheValidLeadingRecordsOfEachAsset)
{
    struct Case
    {
        u32 asset;
        s32 valid;
    };
    // kBadType stops after one record of three, kBadLoc after one of two, and kShort after the one
    // record that fits out of 40 claimed. A record counts only if all those before it were valid.
    const Case cases[] = {{kMixed, 2}, {kEmpty, 0}, {kBadType, 1}, {kBadLoc, 1}, {kShort, 1}, {kBurst, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asset);
        zShrapnelHost* h = Host(c.asset);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(Asset(c.asset)->initCB, 1u);
        EXPECT_NE(zShrapnel_GetInitCB(Asset(c.asset)), nullptr);
        EXPECT_EQ(h->validCount, c.valid);
    }
    // Records are back to back: the projectile's head follows the 500-byte
    // particle record.
    const u8* base = reinterpret_cast<const u8*>(Asset(kMixed));
    // The model and child ids are already resolved to pointers at this stage: the model to its
    // atomic, the child to the host of the other asset.
    EXPECT_EQ(reinterpret_cast<const u8*>(Host(kMixed)->records[1].fasset), base + 12 + 500);
    EXPECT_EQ(Host(kMixed)->records[1].fasset->type, u32(eFragProjectile));
    EXPECT_EQ(Host(kMixed)->records[1].modelFile, Atomic(kPiece));
    EXPECT_EQ(Host(kChild)->records[0].child, Host(kMixed));
    // An unknown type is reported once, not for every count left.
    const std::string msg = "Unsupported frag type was packed";
    size_t n = 0;
    for (size_t at = printed.find(msg); at != std::string::npos; at = printed.find(msg, at + 1))
    {
        n++;
    }
    // The text covers the load of the whole scene, so the one match is kBadType's, and kBadLoc's
    // bad location adds none.
    EXPECT_REPORT(n, 1u) << printed;
}

TEST_F(ShrapnelTest, PreparingAnAssetTwiceGivesTheSameRecords)
{
    zShrapnelHost* h = Host(kMixed);
    const s32 valid = h->validCount;
    // A copy, not a reference: the second preparation works on the same host, so a reference would
    // compare the records with themselves.
    const zFragHostRecord first = h->records[1];
    u32 size = 0;
    xSTFindAsset(kMixed, &size);
    EXPECT_EQ(zShrapnel_PrepareAsset(Asset(kMixed), size), h);
    EXPECT_EQ(h->validCount, valid);
    EXPECT_EQ(h->records[1].fasset, first.fasset);
    EXPECT_EQ(h->records[1].modelFile, first.modelFile);
}

TEST_F(ShrapnelTest, AnAssetWithNoRecordsSpawnsNothing)
{
    Spawn(kEmpty, parent);
    Spawn(kBadType, parent); // its valid record only
    // One count checks both spawns: kEmpty adds nothing and kBadType adds its single valid record.
    EXPECT_EQ(zFrag_NumActive(), 1);
}

TEST_F(ShrapnelTest, TheThrottleThinsBurstsBetweenThresholdAndCeiling)
{
    struct Case
    {
        s32 held;
        zFragType type;
        f32 lo, hi; // share of grants over many asks
    };
    // With 100 held, a straight line from threshold to ceiling grants (150 - 100) / (150 - 75), or
    // two thirds, and the bounds leave room for chance around it. Bounds of 1 and 1 demand all
    // 3000 grants: at 75 the threshold itself still grants everything, and sounds and explosions
    // are not thinned below the ceiling.
    const Case cases[] = {{75, eFragProjectile, 1.0f, 1.0f},
                          {100, eFragProjectile, 0.6f, 0.73f},
                          {100, eFragSound, 1.0f, 1.0f},
                          {140, eFragExplosion, 1.0f, 1.0f}};
    xrand_RandomInit();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.held);
        // Empties the pool, so that each case starts from zero and holds exactly the number it
        // asks for.
        zShrapnel_ClearHosts();
        for (s32 i = 0; i < c.held; i++)
        {
            ASSERT_NE(zFrag_Alloc(eFragSound, false), nullptr);
        }
        s32 granted = 0;
        for (s32 i = 0; i < 3000; i++)
        {
            granted += zFrag_Throttler_Permission(c.type) ? 1 : 0;
        }
        EXPECT_GE(granted, s32(c.lo * 3000));
        EXPECT_LE(granted, s32(c.hi * 3000));
    }
    // At the ceiling nothing is granted, sounds included.
    zShrapnel_ClearHosts();
    for (s32 i = 0; i < k_FRAG_POOL_SIZE; i++)
    {
        ASSERT_NE(zFrag_Alloc(eFragSound, false), nullptr);
    }
    EXPECT_EQ(zFrag_Alloc(eFragSound, true), nullptr);
    EXPECT_EQ(zFrag_Alloc(eFragExplosion, false), nullptr);
    // "Max Frags" 15: threshold 7, cap 15.
    zShrapnel_ClearHosts();
    zFrag_ThrottleCeiling() = 15.0f;
    for (s32 i = 0; i < 7; i++)
    {
        zFrag_Alloc(eFragSound, false);
    }
    EXPECT_TRUE(zFrag_Throttler_Permission(eFragProjectile));
    for (s32 i = 7; i < 15; i++)
    {
        ASSERT_NE(zFrag_Alloc(eFragSound, false), nullptr);
    }
    // The pool held 140 frags earlier in this test, so the null at 15 comes from the lowered
    // ceiling and not from a lack of free entries.
    EXPECT_EQ(zFrag_Alloc(eFragSound, false), nullptr);
    EXPECT_EQ(zFrag_NumActive(), 15);
}

TEST_F(ShrapnelTest, FreedFragsReturnToThePool)
{
    zFrag* a = zFrag_Alloc(eFragSound, false);
    zFrag* b = zFrag_Alloc(eFragSound, false);
    ASSERT_NE(a, b);
    zFrag_Free(a);
    EXPECT_EQ(zFrag_NumActive(), 1);
    EXPECT_EQ(a->type, eFragInactive);
    // The entry freed last is handed out first, so a pointer kept after zFrag_Free may soon name a
    // different frag.
    EXPECT_EQ(zFrag_Alloc(eFragSound, false), a); // the front of the free list
    const std::string out = CapturePrinted([&] {
        zFrag_Free(b);
        zFrag_Free(b);
    });
    EXPECT_REPORT(out.find("frag->type != eFragInactive") != std::string::npos, true);
    // Only a is left. The second free of b is reported and must not lower the count again.
    EXPECT_EQ(zFrag_NumActive(), 1);
}

TEST_F(ShrapnelTest, ABurstAttachesEachPieceAndLaunchesThemNextUpdate)
{
    Spawn(kBurst, parent);
    EXPECT_EQ(zFrag_NumActive(), 3);
    EXPECT_EQ(zFrag_NumProjectiles(), 0);
    zShrapnel_Update(1.0f / 60);
    ASSERT_EQ(zFrag_NumProjectiles(), 3);
    // Launched newest first, so the list is back in record order; the third
    // piece rides on the second piece's model.
    zFrag* second = zFrag_FirstProjectile()->next;
    zFrag* third = second->next;
    EXPECT_EQ(third->parent[0], second->info.projectile.model);
    EXPECT_EQ(second->parent[0], parent);
    // Each piece starts at its parent and pops upwards.
    for (zFrag* f = zFrag_FirstProjectile(); f; f = f->next)
    {
        // The records of kBurst have a zero velocity and no flags, so this upward speed is
        // supplied by the module.
        EXPECT_GT(f->info.projectile.path.initVel.y, 3.9f);
    }
    zShrapnel_Reset();
    EXPECT_EQ(zFrag_NumActive(), 0);
}

TEST_F(ShrapnelTest, ABurstWithoutAParentModelSpawnsNoPiece)
{
    const std::string out = Spawn(kBurst, nullptr);
    EXPECT_EQ(zFrag_NumActive(), 0);
    EXPECT_REPORT(out.find("Frag needs a parent model") != std::string::npos, true);
}

TEST_F(ShrapnelTest, AParentNeverSpawnedFallsBackOnTheCallersModel)
{
    const std::string out = Spawn(kOrphan, parent);
    EXPECT_REPORT(out.find("Parent frag not initialized beforehand") != std::string::npos, true);
    // Unlike a missing model, an unknown parent id does not end the burst: the second piece is
    // spawned after the report.
    ASSERT_EQ(zFrag_NumActive(), 2);
    zShrapnel_Update(0.0f);
    for (zFrag* f = zFrag_FirstProjectile(); f; f = f->next)
    {
        EXPECT_EQ(f->parent[0], parent);
    }
}

TEST_F(ShrapnelTest, APieceWithoutAModelEndsTheBurst)
{
    const std::string out = Spawn(kNoModel, parent);
    EXPECT_REPORT(out.find("Failed to locate frag projectile model") != std::string::npos, true);
    // The record without a model still counts as valid in the walk; it is the spawn that fails,
    // and it gives up the rest of the burst with it.
    EXPECT_EQ(zFrag_NumActive(), 1); // the first stays, the third is never spawned
}

TEST_F(ShrapnelTest, AModelIdNamingAnotherKindOfAssetGivesNoModel)
{
    // The id does exist in the scene, but as a shrapnel asset. Its data must not be taken for an
    // atomic.
    EXPECT_EQ(Host(kWrongModel)->records[0].modelFile, nullptr);
    const std::string out = Spawn(kWrongModel, parent);
    EXPECT_REPORT(out.find("Failed to locate frag projectile model") != std::string::npos, true);
    EXPECT_EQ(zFrag_NumActive(), 0);
}

TEST_F(ShrapnelTest, ADelayHoldsTheLaunch)
{
    Spawn(kDelayed, parent);
    zShrapnel_Update(0.2f);
    zShrapnel_Update(0.2f); // the delay runs out in this frame
    // After 0.4 seconds the delay of 0.25 has passed, yet the piece waits: the launch belongs to
    // the update after the one that uses up the delay, however short that update is.
    EXPECT_EQ(zFrag_NumProjectiles(), 0);
    zShrapnel_Update(0.01f);
    EXPECT_EQ(zFrag_NumProjectiles(), 1);
}

TEST_F(ShrapnelTest, APieceFallsAndEndsWithItsLifetimeLeavingItsChild)
{
    Spawn(kChild, parent);
    zShrapnel_Update(0.0f);
    ASSERT_EQ(zFrag_NumProjectiles(), 1);
    zFrag* f = zFrag_FirstProjectile();
    xModelInstance* m = f->info.projectile.model;
    zShrapnel_Update(0.2f);
    const f32 y1 = m->Mat->pos.y;
    zShrapnel_Update(0.2f);
    // Rising then falling under a gravity of 10.
    const xParabola& p = f->info.projectile.path;
    // At 0.4 seconds the drop is half of 10 times 0.16, which is 0.8. The launch update had a zero
    // step, so flight time is exactly the two steps of 0.2. The path is read now because the frag
    // goes back to the pool once the piece ends.
    EXPECT_NEAR(m->Mat->pos.y, p.initPos.y + 0.4f * p.initVel.y - 5.0f * 0.16f, 1e-4f);
    EXPECT_NE(m->Mat->pos.y, y1);
    // Brings the flight to 0.6 seconds against a lifetime of 0.5.
    zShrapnel_Update(0.2f); // past the lifetime: the child asset spawns on it
    EXPECT_EQ(zFrag_NumProjectiles(), 0);
    // The child's spray and its projectile ride on the ended piece's model
    // and wait for their launch.
    EXPECT_EQ(zFrag_NumActive(), 2);
}

TEST_F(ShrapnelTest, APieceThrownStraightUpSpinsAboutX)
{
    xVec3 extra = {0, 1, 0};
    Spawn(kUp, parent, &extra);
    zShrapnel_Update(0.0f);
    ASSERT_EQ(zFrag_NumProjectiles(), 3);
    for (zFrag* f = zFrag_FirstProjectile(); f; f = f->next)
    {
        const zFragProjectile& p = f->info.projectile;
        // A vertical throw has no sideways part that could give a spin axis, so this is the
        // degenerate case, and x is the axis expected for it.
        EXPECT_FLOAT_EQ(p.axis.x, 1.0f);
        EXPECT_FLOAT_EQ(p.axis.y, 0.0f);
        EXPECT_GE(p.angVel, 2.5f);
        // The spin rate is random from 2.5 up to but not including 7.5; three pieces give three
        // samples.
        EXPECT_LT(p.angVel, 7.5f);
        // The caller's velocity joins the piece's own.
        EXPECT_FLOAT_EQ(p.path.initVel.y, 6.0f);
        EXPECT_FLOAT_EQ(p.path.initPos.y, 2.0f);
    }
}

TEST_F(ShrapnelTest, BounceCoefficientsFromRestitutionAndFriction)
{
    f32 c1, c2;
    zShrapnel_CalcBounceCoefficients(c1, c2, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(c1, -1.0f);
    EXPECT_FLOAT_EQ(c2, 1.0f);
    zShrapnel_CalcBounceCoefficients(c1, c2, 0.5f, 0.0f);
    // The first input moves only c1, here from -1 to -1.5. In the last case the second input
    // lowers both results by 0.25, to -1.75 and 0.75.
    EXPECT_FLOAT_EQ(c1, -1.5f);
    EXPECT_FLOAT_EQ(c2, 1.0f);
    zShrapnel_CalcBounceCoefficients(c1, c2, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c1, -1.75f);
    EXPECT_FLOAT_EQ(c2, 0.75f);
}

// A model made by hand, with a root matrix and three bones, which needs no asset. inst points into
// the object's own mats, so a copy would still refer to the matrices of the original.
struct BonyModel
{
    xMat4x3 mats[4];
    xModelInstance inst{};
    BonyModel()
    {
        for (xMat4x3& m : mats)
        {
            // Clears the position too, which the identity call below leaves alone.
            m = xMat4x3{};
            xMat3x3Identity(&m);
        }
        // A root turned a quarter about y and scaled by 2, at (10, 0, 0).
        xMat3x3RotY(&mats[0], xPI / 2);
        mats[0].right *= 2.0f;
        mats[0].up *= 2.0f;
        mats[0].at *= 2.0f;
        mats[0].pos = {10, 0, 0};
        mats[2].pos = {0, 1, 0};
        inst.Mat = mats;
        inst.BoneCount = 3;
    }
};

zFragLocation Bone(u32 type, s32 index, xVec3 off, f32 jitter = 0.0f)
{
    zFragLocation l{};
    l.type = type;
    l.info.bone.index = index;
    l.info.bone.offset = off;
    l.rand_radius = jitter;
    return l;
}

TEST_F(ShrapnelTest, BoneIndicesOutsideTheBonesEvaluateOnTheRoot)
{
    BonyModel m;
    xVec3 root, bad;
    zFragLocation at0 = Bone(eFragLocBoneLocal, 0, {1, 0, 0});
    zFragLoc_InitVec(&at0, &root, &m.inst);
    // BoneCount is 3 and the root takes index 0, so 4 is the first index past the end. Reading
    // mats there would run off the array, hence the fallback to the root.
    for (s32 index : {5, -1, 4})
    {
        SCOPED_TRACE(index);
        zFragLocation l = Bone(eFragLocBoneLocal, index, {1, 0, 0});
        zFragLoc_InitVec(&l, &bad, &m.inst);
        EXPECT_NEAR(bad.x, root.x, 1e-5f);
        EXPECT_NEAR(bad.y, root.y, 1e-5f);
        EXPECT_NEAR(bad.z, root.z, 1e-5f);
    }
    // A bone location rotates its offset by the root, takes its position
    // from the bone.
    zFragLocation l = Bone(eFragLocBone, 2, {1, 0, 0});
    xVec3 p;
    zFragLoc_InitVec(&l, &p, &m.inst);
    xVec3 expect;
    xMat3x3RMulVec(&expect, &m.mats[0], &l.info.bone.offset);
    xVec3 bonePos;
    // The bone's position is relative to the root, so it goes through the full root transform: (0,
    // 1, 0) is doubled and moved to (10, 2, 0). The offset above is only turned and scaled,
    // without the root's position.
    xMat4x3ToWorld(&bonePos, &m.mats[0], &m.mats[2].pos);
    EXPECT_NEAR(p.x, bonePos.x + expect.x, 1e-4f);
    EXPECT_NEAR(p.y, bonePos.y + expect.y, 1e-4f);
    EXPECT_NEAR(p.z, bonePos.z + expect.z, 1e-4f);
}

TEST_F(ShrapnelTest, MatricesOnTheRootDropTheScaleAndJitterTags)
{
    BonyModel m;
    xMat4x3 out;
    zFragLocation l = Bone(eFragLocBone, 0, {0, 0, 0});
    zFragLoc_InitMat(&l, &out, &m.inst, 0);
    // The root's axes have length 2, so a length of 1 shows that the scale was removed while the
    // position stayed at 10.
    EXPECT_NEAR(xVec3Length(&out.right), 1.0f, 1e-5f);
    EXPECT_NEAR(xVec3Length(&out.up), 1.0f, 1e-5f);
    EXPECT_NEAR(xVec3Length(&out.at), 1.0f, 1e-5f);
    EXPECT_NEAR(out.pos.x, 10.0f, 1e-5f);
    // A tag: the same point every time, a jittered matrix position.
    zFragLocation tag{};
    tag.type = eFragLocTag;
    tag.rand_radius = 2.0f;
    xVec3 a, b;
    zFragLoc_InitVec(&tag, &a, &m.inst);
    zFragLoc_InitVec(&tag, &b, &m.inst);
    // rand_radius is 2 for this tag, so identical bytes show that InitVec ignores it for tags.
    // InitMat does apply it, which is why the point from InitVec can serve as the centre for the
    // distance check.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
    zFragLoc_InitMat(&tag, &out, &m.inst, 0);
    const xVec3 d = {out.pos.x - a.x, out.pos.y - a.y, out.pos.z - a.z};
    EXPECT_GT(xVec3Length(&d), 0.0f);
    EXPECT_LE(xVec3Length(&d), 2.0f + 1e-4f);
}

TEST_F(ShrapnelTest, ALightFadesUpAndDownOverItsDuration)
{
    xLightInitTempLights();
    zFragLightInfo info{};
    info.lightColor[0] = info.lightColor[1] = info.lightColor[2] = 1.0f;
    info.lightColor[3] = 1.0f;
    info.radius = 5.0f;
    info.fadeUpTime = 0.5f;
    info.fadeDownTime = 0.5f;
    // Passed by reference and written back: zero is replaced by the piece's lifetime, here 3
    // seconds. The later calls need that resolved value.
    f32 duration = 0.0f; // the whole lifetime
    xLight* l = zFrag_InitLight(info, duration, 3.0f);
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(duration, 3.0f);
    struct Case
    {
        f32 remaining, level;
    };
    // The time is what remains, not what has passed. At 2.75 of 3 seconds, 0.25 has gone by and
    // 0.25 / 0.5 gives half intensity; at 0.25 remaining the fade down gives half again. Between
    // the fades the level is full.
    for (Case c : {Case{3.0f, 0.0f}, Case{2.75f, 0.5f}, Case{2.5f, 1.0f}, Case{1.0f, 1.0f}, Case{0.25f, 0.5f}})
    {
        SCOPED_TRACE(c.remaining);
        zFrag_UpdateLightIntensity(l, info, duration, c.remaining);
        _xFColor col;
        xLightGetColor(l, col);
        EXPECT_NEAR(col.r, c.level, 1e-4f);
    }
    zFrag_FreeLight(l);
}
} // namespace

namespace
{
// Emitter spheres over the same scene: random counts, the pitch band, the
// shared record outliving its activation, the table's limit and the reset.
struct SphereTest : ShrapnelTest
{
    u32 models[1] = {kPiece};
    zShrapnelEmitterSphere::config_type cfg{};
    xMat4x3 at{};

    void SetUp() override
    {
        ShrapnelTest::SetUp();
        zShrapnelEmitterSphere::set_default_config(cfg);
        // The configuration holds a pointer to the array, not a copy, so the array is a member and
        // lives as long as cfg.
        cfg.models = models;
        cfg.models_size = 1;
        xMat3x3Identity(&at);
        at.pos = {0, 5, 0};
    }
};

TEST_F(SphereTest, ARandomCountStaysBelowTheUpperBound)
{
    cfg.spawn_min = 3;
    cfg.spawn_max = 6;
    zShrapnelEmitterSphere e;
    e.create();
    e.activate(cfg);
    ASSERT_TRUE(e.active());
    bool seen[7] = {};
    for (int i = 0; i < 60; i++)
    {
        const s32 before = zFrag_NumActive();
        // A negative count asks for the configured random range, while the other tests pass a
        // fixed number. With 3 and 6 the results are 3, 4 and 5.
        e.spawn(at, -1);
        const s32 n = zFrag_NumActive() - before;
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 5);
        seen[n] = true;
        zShrapnel_Update(0.0f);
        // Without this, 60 bursts of at least 3 pieces would pass the threshold of 75 and the
        // throttle would thin them, spoiling the counts. The emitter's activation survives this
        // reset, as the next pass spawns through it again.
        zShrapnel_Reset();
    }
    EXPECT_TRUE(seen[3] && seen[4] && seen[5]);
    e.deactivate();
}

TEST_F(SphereTest, PitchZeroThrowsEveryPieceLevel)
{
    cfg.pitch_min = cfg.pitch_max = 0.0f;
    cfg.radius_min = cfg.radius_max = 1.0f;
    zShrapnelEmitterSphere e;
    e.create();
    e.activate(cfg);
    e.spawn(at, 8);
    zShrapnel_Update(0.0f);
    ASSERT_EQ(zFrag_NumProjectiles(), 8);
    for (zFrag* f = zFrag_FirstProjectile(); f; f = f->next)
    {
        const xParabola& p = f->info.projectile.path;
        EXPECT_NEAR(p.initVel.y, 0.0f, 1e-5f);
        EXPECT_NEAR(p.initPos.y, 5.0f, 1e-5f);
        // The speed range of 1 to 2 comes from the default configuration, which this test leaves
        // unchanged.
        EXPECT_GE(xVec3Length(&p.initVel), 1.0f - 1e-4f);
        EXPECT_LE(xVec3Length(&p.initVel), 2.0f + 1e-4f);
    }
    e.deactivate();
}

TEST_F(SphereTest, PiecesFlyOnAfterDeactivationAndFreeTheSharedRecordLast)
{
    cfg.lifetime = 0.5f;
    const s32 freeBefore = zShrapnelEmitter_FreeSharedRecords();
    zShrapnelEmitterSphere e;
    e.create();
    e.activate(cfg);
    e.spawn(at, 4);
    e.deactivate();
    EXPECT_FALSE(e.active());
    // One record is still taken although the emitter has let go, because the four pieces in flight
    // read from it. It is returned when the last of them ends.
    EXPECT_EQ(zShrapnelEmitter_FreeSharedRecords(), freeBefore - 1);
    zShrapnel_Update(0.1f);
    EXPECT_EQ(zFrag_NumProjectiles(), 4);
    zShrapnel_Update(0.3f);
    EXPECT_EQ(zFrag_NumProjectiles(), 4);
    EXPECT_EQ(zShrapnelEmitter_FreeSharedRecords(), freeBefore - 1);
    // The steps add up to 0.7 seconds, or 0.6 if the launching step is not counted. Both are past
    // the lifetime of 0.5, and both sums for the step before are short of it.
    zShrapnel_Update(0.3f); // the last piece ends
    EXPECT_EQ(zFrag_NumProjectiles(), 0);
    EXPECT_EQ(zShrapnelEmitter_FreeSharedRecords(), freeBefore);
}

TEST_F(SphereTest, TheSeventeenthActivationFailsAndAResetEndsThemAll)
{
    zShrapnelEmitterSphere e[17];
    for (zShrapnelEmitterSphere& x : e)
    {
        x.create();
        x.activate(cfg);
    }
    for (int i = 0; i < 16; i++)
    {
        EXPECT_TRUE(e[i].active()) << i;
    }
    // A full table shows only through active(): the call itself returns normally, so a caller that
    // needs the emitter has to ask.
    EXPECT_FALSE(e[16].active());
    // Releasing one from the middle keeps the others' records right.
    e[3].deactivate();
    e[15].spawn(at, 2);
    zShrapnel_Update(0.0f);
    EXPECT_EQ(zFrag_NumProjectiles(), 2);
    zShrapnel_Reset();
    // The emitter objects belong to the caller, yet this reset reaches them: each one reads as
    // inactive without a deactivate call of its own.
    zShrapnelEmitterReset();
    for (zShrapnelEmitterSphere& x : e)
    {
        EXPECT_FALSE(x.active());
    }
    EXPECT_EQ(zShrapnelEmitter_ActiveCount(), 0);
}

TEST_F(SphereTest, NoModelFoundSpawnsNothing)
{
    const u32 none[1] = {0x5AFFFFFF};
    cfg.models = none;
    zShrapnelEmitterSphere e;
    e.create();
    const std::string out = CapturePrinted([&] {
        e.activate(cfg);
        e.spawn(at, 5);
    });
    EXPECT_REPORT(out.find("act->models_size > 0") != std::string::npos, true);
    EXPECT_EQ(zFrag_NumActive(), 0);
    e.deactivate();
}
} // namespace

namespace
{
// The development test sphere, driven through its tweaks.
#ifdef X_DEBUG
template <typename T>
T* TweakValue(const char* name)
{
    const tweak_info* ti = xDebugGetTweak(name);
    EXPECT_NE(ti, nullptr) << name;
    return ti ? static_cast<T*>(ti->value) : nullptr;
}
#endif

TEST_F(SphereTest, TheTestSphereIsOffUntilItsDelayIsSetThenThrowsOnEachRepeat)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: the test sphere is a development tool";
#else
    const char* base = "FX|Shrapnel Emitter|debug|test_sphere|";
    // Returns a temporary string. The c_str pointers taken from it below last only to the end of
    // the statement, so they must not be stored.
    auto name = [&](const char* label) { return std::string(base) + label; };
    f32* delay = TweakValue<f32>(name("repeat_delay").c_str());
    bool* track = TweakValue<bool>(name("track_player").c_str());
    f32* yaw = TweakValue<f32>(name("dir_yaw").c_str());
    u32* model0 = TweakValue<u32>(name("model0").c_str());
    s32* count = TweakValue<s32>(name("spawn_min").c_str());
    ASSERT_TRUE(delay && track && yaw && model0 && count);
    EXPECT_EQ(*delay, -1.0f);
    EXPECT_TRUE(*track);
    for (const char* label :
         {"yoffset", "dir_pitch", "dir_roll", "spawn_max", "radius_min", "vel_max", "lifetime", "color|a", "gravity",
          "max_bounces", "env_collision", "orient_to_path", "child", "model1", "model2"})
    {
        EXPECT_NE(xDebugGetTweak(name(label).c_str()), nullptr) << label;
    }
    // Pitch is shown in degrees and kept in radians.
    const tweak_info* pitch = xDebugGetTweak(name("pitch_min").c_str());
    ASSERT_NE(pitch, nullptr);
    ASSERT_NE(pitch->cb, nullptr);
    EXPECT_NE(pitch->cb->convert_mem_to_tweak, nullptr);
    // The first model's list has no "none".
    const tweak_info* first = xDebugGetTweak(name("model0").c_str());
    const tweak_info* second = xDebugGetTweak(name("model1").c_str());
    EXPECT_EQ(first->select_context.labels_size + 1, second->select_context.labels_size);

    // The built-in test models are not in this scene: nothing is thrown.
    *track = false;
    *delay = 0.5f;
    zShrapnelEmitterUpdate(0.6f);
    zShrapnel_Update(0.0f);
    EXPECT_EQ(zFrag_NumProjectiles(), 0);
    // Taken as a base after the empty burst, so the checks below hold whether or not that one was
    // counted.
    const s32 bursts = zShrapnelEmitter_TestSphereBursts();

    *model0 = kPiece;
    *count = 4;
    *yaw = 370.0f;
    zShrapnelEmitterUpdate(0.3f); // 0.3 of 0.5
    zShrapnel_Update(0.0f);
    EXPECT_EQ(zFrag_NumProjectiles(), 0);
    zShrapnelEmitterUpdate(0.3f);
    zShrapnel_Update(0.0f);
    EXPECT_EQ(zShrapnelEmitter_TestSphereBursts(), bursts + 1);
    EXPECT_EQ(zFrag_NumProjectiles(), 4);
    EXPECT_NEAR(*yaw, 10.0f, 1e-3f); // wrapped to one turn and written back
    // The test emitter lets go of its activation right after the burst.
    EXPECT_EQ(zShrapnelEmitter_ActiveCount(), 0);
    // 0.4 alone is short of the delay of 0.5. The burst comes because the 0.6 seconds before it
    // left 0.1 over, and that remainder is carried into the next wait.
    zShrapnelEmitterUpdate(0.4f); // 0.5 again: the next burst
    EXPECT_EQ(zShrapnelEmitter_TestSphereBursts(), bursts + 2);

    *delay = -1.0f;
    // Ten times the former delay in one step, and still no burst: a negative delay stops the
    // sphere entirely.
    zShrapnelEmitterUpdate(5.0f);
    EXPECT_EQ(zShrapnelEmitter_TestSphereBursts(), bursts + 2);
#endif
}

TEST_F(SphereTest, ConfigTweaksChainTheCallersCallback)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: tweaks exist only there";
#else
    static int changes = 0;
    // The initialiser of a static runs once per process, so this line gives a repeated run of the
    // test its zero. The variable is static because the callback's lambda captures nothing.
    changes = 0;
    static const tweak_callback cb = tweak_callback::create_change([](const tweak_info&) { changes++; });
    zShrapnelEmitterSphere::add_config_tweaks("Test|sphere|", cfg, &cb, nullptr);
    const tweak_info* vel = xDebugGetTweak("Test|sphere|vel_min");
    const tweak_info* pitch = xDebugGetTweak("Test|sphere|pitch_max");
    ASSERT_NE(vel, nullptr);
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(vel->value, &cfg.vel_min);
    // The tweak keeps the pointer itself, so the caller's callback record must outlive it; here it
    // is static. Pitch needs a conversion between degrees and radians, so it gets a record of its
    // own that has to pass changes on.
    EXPECT_EQ(vel->cb, &cb);
    ASSERT_NE(pitch->cb, nullptr);
    ASSERT_NE(pitch->cb->on_change, nullptr);
    pitch->cb->on_change(*pitch); // the conversion's record forwards to the caller's
    EXPECT_EQ(changes, 1);
    // The tweaks point into cfg, a member of the fixture, and would dangle after the test. The 5
    // is the length of the prefix.
    xDebugRemoveTweaks(substr::create("Test|", 5), nullptr, nullptr);
#endif
}
} // namespace
