// Destructible platforms made by a scene from its package: damage through
// the states (exact thresholds, one huge hit, filters), the model of each
// state, what destruction leaves, respawn, the launch, the flight's end,
// the level-of-detail distances, a destructible on its owner's own storage,
// and the assets the read step refuses.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEntModel.h"
#include "xEvent.h"
#include "xMath.h"
#include "xModel.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCounter.h"
#include "zDestructible.h"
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
constexpr u32 kIntact = 0x51000001;
constexpr u32 kDamaged = 0x51000002;
constexpr u32 kBroken = 0x51000003;
constexpr u32 kWreck = 0x51000004;
constexpr u32 kRumble = 0x51000010; // leaving effects count here
// Holds the number of states left so far: each state's record names kRumble, and kRumble's link
// passes the rumble event on to this counter as an increment.
constexpr u32 kLeft = 0x51000011;
constexpr u32 kHits = 0x51000012;  // the owner's own hit links
constexpr u32 kCrate = 0x51000100; // the platforms of the other models are theirs + 0x20
constexpr u32 kStays = 0x51000005;
constexpr u32 kFlier = 0x51000006;
constexpr u32 kPlain = 0x51000007;

// One state record. The state is left once the damage taken reaches this percentage of the hit
// points: 40 with 10 hit points means 4 points of damage. The last member is how many animation
// ids follow the record.
struct State
{
    u32 percent;
    u32 model;
    u32 anims = 0;
};

// The settings the tests vary; DstrAsset writes the remaining head fields as zero.
struct Dstr
{
    u32 hitPoints = 10;
    // With 0x2 the tests expect types 0, 31, 40 and -2 to get through, so it does not act as a
    // mask for one type; the excluded bits then take single types out again.
    u32 filter = 0x2;
    u32 excluded = 0;
    u32 launch = 0;
    u32 behaviour = 0;
    // Seconds from destruction to the intact return; 0 means it does not come back.
    f32 respawn = 0.0f;
    std::vector<State> states;
};

// Continues the hash of the model's name with the suffix, which gives the id the destructible
// asset is stored under: the model CRATE pairs with CRATE_destruct.
u32 DestructID(const char* model)
{
    return xStrHashCat(xStrHash(model), "_destruct");
}

// Writes a head of fifteen 4-byte values (60 bytes), then for each state 52 bytes and its
// animation ids. A field added or moved here shifts everything behind it, so the order must stay
// that of the asset's layout.
std::vector<u8> DstrAsset(u32 id, const Dstr& d)
{
    std::vector<u8> out;
    U32(out, id);
    U32(out, u32(d.states.size()));
    U32(out, d.hitPoints);
    U32(out, d.filter);
    U32(out, d.excluded);
    U32(out, 0);
    U32(out, 0);
    F32(out, 0.0f);
    F32(out, 0.0f);
    U32(out, d.launch);
    U32(out, d.behaviour);
    U32(out, 0);
    U32(out, 0);
    F32(out, d.respawn);
    U32(out, 0);
    for (const State& s : d.states)
    {
        U32(out, s.percent);
        U32(out, s.model);
        for (int i = 0; i < 8; i++)
        {
            U32(out, 0);
        }
        U32(out, kRumble); // leaving rumble
        U32(out, 0);
        U32(out, s.anims);
        // The ids follow their own state directly, so records have no fixed stride: the crate's
        // first takes 56 bytes, its other two 52. The package holds no asset with this id.
        for (u32 i = 0; i < s.anims; i++)
        {
            U32(out, 0x5100FFFF);
        }
    }
    return out;
}

// The link count in the base head and the link at the very end have to agree, so hitLink drives
// both. The position goes into the fourth to sixth of the floats.
std::vector<u8> PlatAsset(u32 id, u32 model, xVec3 pos, bool hitLink)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypePlatform, hitLink ? 1 : 0);
    U8(out, 0x01);
    U8(out, ePlatformTypeFalling);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, pos.x, pos.y, pos.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, model);
    U32(out, 0);
    U8(out, ePlatformTypeFalling);
    U8(out, 0);
    U16(out, k_PLATFORM_SOLID);
    for (int i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    U8(out, k_XENTMOTIONTYPE_NONE);
    U8(out, 0);
    U16(out, 0);
    for (int i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    if (hitLink)
    {
        LinkBE(out, eEventHit, eEventIncrement, kHits);
    }
    return out;
}

// With countsRumble the counter is also a relay: a rumble event sent to it increments kLeft.
// Without it there is no link, and the counter only counts.
std::vector<u8> CounterAsset(u32 id, bool countsRumble)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, countsRumble ? 1 : 0);
    U16(out, 0);
    U16(out, 0);
    if (countsRumble)
    {
        LinkBE(out, eEventStartRumbleEffect, eEventIncrement, kLeft);
    }
    return out;
}

// One scene with four platforms, each with a model and a destructible of its own. It is built anew
// for each test, so damage from one test does not reach the next.
struct DestructibleSceneTest : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        Dstr crate;
        crate.excluded = 1u << 3;
        crate.respawn = 1.0f;
        // With 10 hit points the states end at 4, 7 and 9 points of damage. The last percentage is
        // below 100, and that decides that the destroyed crate disappears.
        crate.states = {{40, kIntact, 1}, {70, kDamaged}, {90, kBroken}};
        Dstr stays;
        // The last state ends at exactly 100 percent, so its wreck model is left standing.
        stays.states = {{50, kStays}, {100, kWreck}};
        Dstr flier;
        flier.launch = 1;
        flier.behaviour = k_DESTRUCTIBLE_FLIES;
        flier.states = {{100, kFlier}};
        Dstr plain;
        plain.filter = 1u << 4;
        plain.states = {{100, kPlain}};
        MakeScene("DS01",
                  {{kIntact, "MODL", FixtureModelAsset(1), "CRATE"},
                   {kDamaged, "MODL", FixtureModelAsset(1), "CRATE DAMAGED"},
                   {kBroken, "MODL", FixtureModelAsset(1), "CRATE BROKEN"},
                   {kStays, "MODL", FixtureModelAsset(1), "STAYS"},
                   {kWreck, "MODL", FixtureModelAsset(1), "WRECK"},
                   {kFlier, "MODL", FixtureModelAsset(1), "FLIER"},
                   {kPlain, "MODL", FixtureModelAsset(1), "PLAIN"},
                   {DestructID("CRATE"), "DSTR", DstrAsset(DestructID("CRATE"), crate), "CRATE_destruct"},
                   {DestructID("STAYS"), "DSTR", DstrAsset(DestructID("STAYS"), stays), "STAYS_destruct"},
                   {DestructID("FLIER"), "DSTR", DstrAsset(DestructID("FLIER"), flier), "FLIER_destruct"},
                   {DestructID("PLAIN"), "DSTR", DstrAsset(DestructID("PLAIN"), plain), "PLAIN_destruct"},
                   {kRumble, "CNTR", CounterAsset(kRumble, true), ""},
                   {kLeft, "CNTR", CounterAsset(kLeft, false), ""},
                   {kHits, "CNTR", CounterAsset(kHits, false), ""},
                   {kCrate, "PLAT", PlatAsset(kCrate, kIntact, {0, 0, 0}, true), ""},
                   {kStays + 0x20, "PLAT", PlatAsset(kStays + 0x20, kStays, {3, 0, 0}, false), ""},
                   {kFlier + 0x20, "PLAT", PlatAsset(kFlier + 0x20, kFlier, {6, 5, 0}, false), ""},
                   {kPlain + 0x20, "PLAT", PlatAsset(kPlain + 0x20, kPlain, {9, 0, 0}, false), ""}},
                  {xFourCC("MODL"), xFourCC("DSTR"), xFourCC("CNTR"), xFourCC("PLAT")});
        // The table's entries follow the type list given to MakeScene: 0 is MODL, 1 is DSTR.
        // Reordering that list means changing these indices, and both read steps must be set
        // before zSceneInit loads the package.
        typeTable[0].readXForm = FixtureModelRead;
        typeTable[1].readXForm = zDestructibleAsset_Read;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("DS01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
    }

    void TearDown() override
    {
        // The scene goes before the fixture models, because its entities still refer to them.
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    // The type is compared first because the static_casts check nothing at run time; an unknown id
    // or another kind of object gives null.
    static zPlatform* Plat(u32 id)
    {
        xBase* b = zSceneFindObject(id);
        return b != nullptr && b->baseType == eBaseTypePlatform
                   ? static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
                   : nullptr;
    }
    // Precondition: the id names a counter of the current scene.
    static s32 Count(u32 id) { return static_cast<_xCounter*>(zSceneFindObject(id))->count; }
    // Packs the values in the order the hit event carries them: damage, type, then the x and z of
    // the hit's direction.
    static void Hit(xEnt* e, f32 damage, f32 type = 0.0f, f32 vx = 0.0f, f32 vz = 0.0f)
    {
        const f32 p[4] = {damage, type, vx, vz};
        PrintCapture c;
        c.Begin();
        zEntEvent(e, eEventHit_Melee, p);
    }
    static void Run(f32 seconds, f32 dt = 1.0f / 60.0f)
    {
        PrintCapture capture;
        capture.Begin();
        // The small margin keeps rounding in the summed time from adding a frame: 0.9 seconds is
        // 54 steps of 1/60, even if their sum falls just short of 0.9.
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            zSceneUpdate(dt);
        }
    }
};
} // namespace

TEST_F(DestructibleSceneTest, PlatformsNamedAfterTheirModelOwnOne)
{
    zPlatform* crate = Plat(kCrate);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->destructible, nullptr) << printed;
    EXPECT_EQ(zDestructibleGetFromEntity(crate), crate->destructible);
    EXPECT_EQ(crate->destructible->nstates, 3u);
    EXPECT_EQ(crate->destructible->owner, 1);
    EXPECT_EQ(crate->destructible->active, 1);
    EXPECT_EQ(zDestructibleGetFromEntity(static_cast<xEnt*>(zSceneFindObject(kRumble))), nullptr);
}

TEST_F(DestructibleSceneTest, DamageWalksTheStatesAndAnExactThresholdCarriesNothing)
{
    zPlatform* crate = Plat(kCrate);
    zDestructible* d = crate->destructible;
    // What is expected after each hit. The hit points here are damage taken, counting up from
    // zero, not points remaining.
    struct Step
    {
        f32 damage;
        u32 state;
        u32 hitPoints;
        s32 left;
        u32 model;
    };
    // 4 of 10 is exactly the first state's 40 %: on to the next, carry 0.
    const Step steps[] = {{1, 0, 1, 0, kIntact}, {3, 1, 4, 1, kDamaged}, {2, 1, 6, 1, kDamaged}, {1, 2, 7, 2, kBroken}};
    // The rows build on each other: the damage adds up to 1, 4, 6 and 7. At 6 the second state
    // holds, and at 7 its 70 percent is reached.
    for (const Step& s : steps)
    {
        Hit(crate, s.damage);
        EXPECT_EQ(d->curstateidx, s.state) << s.damage;
        EXPECT_EQ(d->cur_hit_pts, s.hitPoints) << s.damage;
        EXPECT_EQ(Count(kLeft), s.left) << s.damage;
        EXPECT_EQ(crate->model->modelID, s.model) << s.damage;
    }
    EXPECT_EQ(Count(kHits), 4); // every kind of hit fires the owner's "Hit" links
    EXPECT_TRUE(xEntIsVisible(crate));
}

TEST_F(DestructibleSceneTest, OneHugeHitPassesEveryStateOnceAndDestroys)
{
    zPlatform* crate = Plat(kCrate);
    // Far beyond the last threshold of 9, so a single event has to walk through three states,
    // running each one's leaving effects once.
    Hit(crate, 1000.0f);
    EXPECT_EQ(Count(kLeft), 3);
    EXPECT_EQ(crate->destructible->active, 0);
    // Not a wreck that stays (90 %): invisible and not solid. A platform
    // takes itself back on after every event that is not its own, so it
    // stays enabled and its respawn clock runs.
    EXPECT_FALSE(xEntIsVisible(crate));
    EXPECT_EQ(crate->chkby, 0);
    EXPECT_TRUE(xBaseIsEnabled(crate));
    // A hit on the destroyed object changes nothing else.
    Hit(crate, 5.0f);
    EXPECT_EQ(Count(kLeft), 3);
    EXPECT_EQ(crate->destructible->active, 0);
}

TEST_F(DestructibleSceneTest, AWreckOfAHundredPercentStaysVisibleAndSolid)
{
    zPlatform* stays = Plat(kStays + 0x20);
    // Exactly 100 percent of the 10 hit points: the hit passes the 50 percent state and also uses
    // up the last one.
    Hit(stays, 10.0f);
    EXPECT_EQ(stays->destructible->active, 0);
    EXPECT_TRUE(xEntIsVisible(stays));
    EXPECT_NE(stays->chkby, 0);
    EXPECT_TRUE(xBaseIsEnabled(stays));
    EXPECT_EQ(stays->model->modelID, kWreck);
    Run(3.0f); // respawn 0: never back
    EXPECT_EQ(stays->destructible->active, 0);
}

TEST_F(DestructibleSceneTest, RespawnAfterItsTimeIntact)
{
    zPlatform* crate = Plat(kCrate);
    Hit(crate, 1000.0f);
    // The two runs bracket the respawn time of one second: 0.9 is still short of it, 1.1 in total
    // is past it.
    Run(0.9f);
    EXPECT_EQ(crate->destructible->active, 0);
    Run(0.2f);
    EXPECT_EQ(crate->destructible->active, 1);
    EXPECT_EQ(crate->destructible->curstateidx, 0u);
    EXPECT_TRUE(xEntIsVisible(crate));
    EXPECT_NE(crate->chkby, 0);
    EXPECT_EQ(crate->model->modelID, kIntact);
}

TEST_F(DestructibleSceneTest, FiltersTakeTheirTypesAndBadDamageIsIgnored)
{
    zPlatform* crate = Plat(kCrate);        // accepts all but type 3
    zPlatform* plain = Plat(kPlain + 0x20); // accepts type 4 only
    struct Case
    {
        zPlatform* p;
        f32 damage;
        f32 type;
        u32 taken;
    };
    // Types 36 and 100 both leave 4 when reduced to five bits, so a shift by the raw type could
    // match the plain platform's bit 4; they must be refused. A negative, NaN or infinite damage
    // has no valid conversion to an unsigned count and must add nothing.
    const Case cases[] = {{crate, 1, 0, 1},  {crate, 1, 3, 0},  {crate, 1, 31, 1},  {crate, 1, 40, 1},
                          {crate, 1, -2, 1}, {crate, -5, 0, 0}, {crate, NAN, 0, 0}, {crate, INFINITY, 0, 0},
                          {plain, 1, 4, 1},  {plain, 1, 5, 0},  {plain, 1, 36, 0},  {plain, 1, 100, 0}};
    for (const Case& c : cases)
    {
        zDestructible* d = c.p->destructible;
        // Damage accumulates over the rows, so only the difference is compared. The crate takes 4
        // points in all, well short of the 9 that would destroy it and stop further counting.
        const u32 before = d->cur_hit_pts;
        Hit(c.p, c.damage, c.type);
        EXPECT_EQ(d->cur_hit_pts - before, c.taken) << c.damage << " type " << c.type;
    }
}

TEST_F(DestructibleSceneTest, ALaunchFliesUpAtTheAngleAndEndsInDestruction)
{
    // This constant is slightly larger than pi / 180: 70 degrees come to 1.2222 instead of 1.2217.
    // The tolerances below are tight enough to notice the difference, so the expected velocity
    // must use the same constant.
    EXPECT_EQ(std::bit_cast<u32>(DEG_TO_RAD), 0x3C8F08F0u);
    zPlatform* flier = Plat(kFlier + 0x20);
    // The direction is +x only, so the speed of 10 splits into about 3.42 along x and 9.40
    // upwards, with nothing along z.
    Hit(flier, 10.0f, 0.0f, 1.0f, 0.0f); // launch_flag: destruction becomes a launch
    zDestructible* d = flier->destructible;
    EXPECT_EQ(d->active, 1);
    EXPECT_GT(d->hit_to_destroy_timer, 0.0f);
    const f32 up = 70.0f * DEG_TO_RAD;
    EXPECT_NEAR(up, 1.2222f, 1e-4f);
    EXPECT_NEAR(flier->frame->vel.x, 10.0f * std::cos(up), 1e-3f);
    EXPECT_NEAR(flier->frame->vel.y, 10.0f * std::sin(up), 1e-3f);
    EXPECT_NEAR(flier->frame->vel.z, 0.0f, 1e-4f);
    EXPECT_NE(flier->pflags & k_XENT_HAS_GRAVITY, 0);
    Run(0.45f);
    EXPECT_EQ(d->active, 1);
    Run(0.1f); // half a second of flight
    EXPECT_EQ(d->active, 0);
    EXPECT_EQ(d->hit_to_destroy_timer, 0.0f);
}

TEST_F(DestructibleSceneTest, StateModelsTakeTheOwnersDistancesAndAnimationsOutsideTheListPlayNothing)
{
    zPlatform* crate = Plat(kCrate);
    crate->model->FadeStart = 12.0f;
    crate->model->FadeEnd = 20.0f;
    // Each state has a model instance of its own, so the owner's fade distances must be copied to
    // them all, including the states not shown yet; otherwise they would change with the damage.
    zDestructibleAsset_CopyLODDistances(crate, crate->destructible);
    for (u32 i = 0; i < crate->destructible->nstates; i++)
    {
        EXPECT_FLOAT_EQ(crate->destructible->dstates[i].model->FadeStart, 12.0f);
        EXPECT_FLOAT_EQ(crate->destructible->dstates[i].model->FadeEnd, 20.0f);
    }
    crate->destructible->has_animation = 1;
    // The first state lists one animation, so 2 is past the end, -1 is before the start and 1e12
    // does not fit a 32-bit integer.
    for (f32 n : {0.0f, 2.0f, -1.0f, 1e12f})
    {
        const f32 p[4] = {n, 0, 0, 0};
        crate->anim = reinterpret_cast<xAnimFile*>(crate); // a marker: untouched
        CapturePrinted([&] { zEntEvent(crate, eEventAnimPlay, p); });
        EXPECT_EQ(crate->anim, reinterpret_cast<xAnimFile*>(crate)) << n;
    }
    // The marker is no animation file, so it must be gone before the scene is torn down.
    crate->anim = nullptr;
}

TEST_F(DestructibleSceneTest, AnOwnersOwnStorageTakesADestructibleThatThenRunsAsAnyOther)
{
    zPlatform* owner = Plat(kPlain + 0x20);
    ASSERT_NE(owner, nullptr);
    auto* asset = static_cast<xDestructibleAsset*>(xSTFindAsset(DestructID("CRATE")));
    ASSERT_NE(asset, nullptr);
    // In the order of the asset's states, since the model at each index is paired with the state
    // at that index.
    const u32 ids[3] = {kIntact, kDamaged, kBroken};
    xModelInstance* models[3] = {};
    // Each instance's own matrix, kept because the initialisation replaces it with the owner's. It
    // has to be put back before the instance is freed.
    xMat4x3* own[3] = {};
    for (u32 i = 0; i < 3; i++)
    {
        models[i] = xEntLoadModel(nullptr, static_cast<RpAtomic*>(xSTFindAsset(ids[i])));
        ASSERT_NE(models[i], nullptr);
        models[i]->modelID = ids[i];
        own[i] = models[i]->Mat;
    }
    zDestructible d{};
    zDestructibleState states[3] = {};
    // Receives the owner's look from before the first state was shown. The destructible keeps a
    // pointer to it, so it must live as long as the destructible is used.
    xModelInstance look{};
    // Too little room: refused, nothing taken.
    EXPECT_FALSE(zDestructibleAsset_InitInPlace(asset, d, states, 2, models, &look, owner));
    EXPECT_EQ(d.asset, nullptr);
    EXPECT_EQ(d.dstates, nullptr);
    ASSERT_TRUE(zDestructibleAsset_InitInPlace(asset, d, states, 3, models, &look, owner));
    EXPECT_EQ(d.dstates, states);
    EXPECT_EQ(d.nstates, 3u);
    EXPECT_EQ(d.active, 1);
    EXPECT_EQ(d.curstateidx, 0u);
    EXPECT_EQ(d.hit_filter_excluded, 1u << 3);
    EXPECT_EQ(d.baseLook, &look);
    EXPECT_EQ(look.modelID, kPlain);
    EXPECT_EQ(d.base_modelID, kPlain);
    for (u32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(states[i].model, models[i]) << i;
        EXPECT_EQ(states[i].record, zDestructibleAssetState(asset, i)) << i;
        EXPECT_EQ(states[i].percent, zDestructibleAssetState(asset, i)->percent) << i;
        // The first state names an animation: on the owner's storage there is no list.
        EXPECT_EQ(states[i].animList, nullptr) << i;
        EXPECT_EQ(states[i].animCount, 0u) << i;
    }
    // Hits go through the shared walk: the owner shows each state's model,
    // the leaving rumble of every state runs, and the owner's own look
    // comes back on destruction.
    const f32 light[4] = {4, 0, 0, 0};
    // Called directly with this destructible, so that the hit is walked on the caller's storage. 4
    // of 10 is exactly the first state's 40 percent.
    CapturePrinted([&] { zDestructibleAsset_EventCB(owner, nullptr, &d, eEventHit, light, nullptr, 0); });
    EXPECT_EQ(d.curstateidx, 1u);
    EXPECT_EQ(owner->model->modelID, kDamaged);
    EXPECT_EQ(Count(kLeft), 1);
    const f32 heavy[4] = {100, 0, 0, 0};
    // Leaves the two remaining states in one hit, which brings the rumble count from 1 to 3.
    CapturePrinted([&] { zDestructibleAsset_EventCB(owner, nullptr, &d, eEventHit, heavy, nullptr, 0); });
    EXPECT_EQ(d.active, 0);
    EXPECT_EQ(Count(kLeft), 3);
    EXPECT_EQ(owner->model->modelID, kPlain);
    EXPECT_FALSE(xEntIsVisible(owner));
    for (u32 i = 0; i < 3; i++)
    {
        models[i]->Mat = own[i]; // lent the owner's matrices
        xModelInstanceFree(models[i]);
    }
}

TEST(DestructibleAsset, NoStatesNoHitPointsOrShortRecordsAreRefused)
{
    struct Case
    {
        const char* name;
        u32 states;
        u32 hitPoints;
        s32 trim;
        u32 anims;
        const char* why;
    };
    // With 0x40000000 states of 52 bytes, the total is a multiple of 2^32, so a size worked out in
    // 32 bits would wrap to 0 and seem to fit. The 30 bytes trimmed cut into the second record,
    // the 2 bytes into its animation id.
    const Case cases[] = {{"good", 2, 10, 0, 1, nullptr},
                          {"no states", 0, 10, 0, 0, "has no states"},
                          {"no hit points", 2, 0, 0, 0, "has no hit points"},
                          {"short state", 2, 10, 30, 0, "ends inside a state record"},
                          {"short anims", 2, 10, 2, 1, "animation list runs past its end"},
                          {"head only", 2, 10, 200, 0, "shorter than its head"},
                          {"huge count", 0x40000000, 10, 0, 0, "ends inside a state record"}};
    for (const Case& c : cases)
    {
        std::vector<u8> a(60, 0);
        std::memcpy(&a[4], &c.states, 4);
        std::memcpy(&a[8], &c.hitPoints, 4);
        // At most two records are written whatever the count claims, so the huge count has far too
        // little data behind it.
        for (u32 s = 0; s < 2 && c.states != 0; s++)
        {
            std::vector<u8> rec(52, 0);
            // The animation count is the last 4 bytes of the 52-byte record.
            std::memcpy(&rec[48], &c.anims, 4);
            a.insert(a.end(), rec.begin(), rec.end());
            a.resize(a.size() + 4 * c.anims, 0);
        }
        // The comparison keeps the unsigned subtraction from wrapping: trimming 200 from 164 bytes
        // gives an empty buffer.
        a.resize(a.size() > size_t(c.trim) ? a.size() - c.trim : 0);
        // Starts at a value that is neither a valid size nor 0, so a refusal that forgets to write
        // the size is noticed.
        u32 outsize = 99;
        void* r = nullptr;
        const std::string out =
            CapturePrinted([&] { r = zDestructibleAsset_Read(nullptr, 0x1234, a.data(), u32(a.size()), &outsize); });
        if (c.why == nullptr)
        {
            EXPECT_EQ(r, a.data()) << c.name;
            EXPECT_EQ(outsize, a.size()) << c.name;
            const xDestructibleAsset* asset = static_cast<const xDestructibleAsset*>(r);
            // The second state is found by stepping over the first one's 52 bytes and its single
            // 4-byte animation id, hence 56 after the 60-byte head.
            EXPECT_EQ(reinterpret_cast<const u8*>(zDestructibleAssetState(asset, 1)) - a.data(), 60 + 56) << c.name;
        }
        else
        {
            EXPECT_EQ(r, nullptr) << c.name;
            EXPECT_EQ(outsize, 0u) << c.name;
            EXPECT_NE(out.find(c.why), std::string::npos) << c.name << ": " << out;
        }
    }
}
