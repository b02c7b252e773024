// The frag kinds that hand one effect to another system: repeated and
// following screen warps (a freed frag's warp keeps its last point), nested
// bursts after their delay, particle settings and fire bounds taken into
// host records, lightning arcs that live and move with their frag, and goo
// drops (their orientation in flight, a missing splat model ending the
// burst).

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xMat.h"
#include "xMath.h"
#include "xLight.h"
#include "xModel.h"
#include "xScreenWarp.h"
#include "xString.h"
#include "zFire.h"
#include "zLightning.h"
#include "zScene.h"
#include "zShrapnel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kModel = 0x5B000001;
constexpr u32 kRepeat = 0x5B000010; // a lens every 0.25 s for 1 s
constexpr u32 kFollow = 0x5B000011; // a lens following parent 0
constexpr u32 kNoWarp = 0x5B000012; // a warp type no scene has
constexpr u32 kNested = 0x5B000013; // starts kRepeat after 0.5 s
constexpr u32 kSpray = 0x5B000014;  // a particle record
constexpr u32 kFire = 0x5B000015;   // a fire record with a sphere bound
constexpr u32 kArc = 0x5B000016;    // a lightning arc whose end follows
constexpr u32 kGoo = 0x5B000017;    // a goo drop, at rest
constexpr u32 kGooNoSplat = 0x5B000018;
constexpr u32 kLight = 0x5B000019; // a light for 1 s after a 0.5 s delay

void Head(std::vector<u8>& out, u32 type, u32 id, f32 life, f32 delay)
{
    U32(out, type);
    U32(out, id);
    U32(out, 0);
    U32(out, 0);
    F32(out, life);
    F32(out, delay);
}

void Loc(std::vector<u8>& out, u32 type = 0, xVec3 off = {0, 0, 0})
{
    U32(out, type);
    U32(out, 0);
    F32(out, off.x);
    F32(out, off.y);
    F32(out, off.z);
    for (int i = 0; i < 4; i++)
    {
        U32(out, 0);
    }
    F32(out, 0.0f);
}

std::vector<u8> Shrp(s32 count)
{
    std::vector<u8> out;
    U32(out, u32(count));
    U32(out, 0);
    U32(out, 0);
    return out;
}

std::vector<u8> Warp(const char* type, u32 locType, u32 flags, f32 life, f32 repeat)
{
    std::vector<u8> out = Shrp(1);
    Head(out, eFragDistortion, 1, life, 0.0f);
    U32(out, xStrHash(type));
    Loc(out, locType, {0, 1, 0});
    U32(out, flags);
    F32(out, 2.0f);  // radius
    F32(out, 30.0f); // duration: every warp outlives the test
    F32(out, 1.0f);
    F32(out, 1.0f);
    F32(out, repeat);
    return out;
}

std::vector<u8> Nested()
{
    std::vector<u8> out = Shrp(1);
    Head(out, eFragShrapnel, 1, 1.0f, 0.5f);
    U32(out, kRepeat);
    U32(out, 0);
    return out;
}

std::vector<u8> Spray()
{
    std::vector<u8> out = Shrp(1);
    Head(out, eFragParticle, 1, 1.0f, 0.0f);
    Loc(out, 0, {0, 2, 0});
    Loc(out, 0, {0, 0, 5});
    const size_t emit = out.size();
    out.resize(emit + 388, 0);
    auto put = [&](size_t at, u32 v) {
        std::vector<u8> w;
        U32(w, v);
        std::memcpy(&out[emit + at], w.data(), 4);
    };
    put(312, 0x1300);     // custom flags
    put(376, 0x40400000); // radius 3.0
    put(384, 0xDEADBEEF); // the volume slot: never taken
    U32(out, 0);          // no emitter
    U32(out, 0);
    return out;
}

std::vector<u8> Fire()
{
    std::vector<u8> out = Shrp(1);
    Head(out, eFragFire, 1, 1.0f, 0.0f);
    Loc(out);
    U32(out, 1);
    F32(out, 1.5f);  // radius
    F32(out, 0.5f);  // scale
    F32(out, 2.0f);  // fuel
    F32(out, 1.0f);  // heat
    F32(out, 10.0f); // damage
    F32(out, 3.0f);  // knockback
    F32(out, 0.0f);
    F32(out, 2.0f);       // height
    U32(out, 0xDEADBEEF); // driver slot: never taken
    for (int i = 0; i < 8; i++)
    {
        U32(out, 0); // quick-check data
    }
    U32(out, 0x01000000); // a sphere: the shape byte leads its word
    F32(out, 4.0f);
    F32(out, 5.0f);
    F32(out, 6.0f);
    F32(out, 0.75f);
    for (int i = 0; i < 5; i++)
    {
        U32(out, 0);
    }
    U32(out, 0xDEADBEEF); // matrix slot: never taken
    return out;
}

std::vector<u8> Arc()
{
    std::vector<u8> out = Shrp(1);
    Head(out, eFragLightning, 1, 0.5f, 0.0f);
    Loc(out, 0, {0, 1, 0});
    Loc(out, eFragLocBoneUpdated, {4, 1, 0});
    U32(out, 0);
    U32(out, 0);
    return out;
}

std::vector<u8> Goo(u32 splat)
{
    std::vector<u8> out = Shrp(1);
    Head(out, eFragGoo, 1, 5.0f, 0.0f);
    U32(out, kModel);
    U32(out, 0);
    U32(out, splat);
    U32(out, 0);
    U32(out, 0);
    U32(out, 0);
    Loc(out, 0, {0, 1, 0});
    Loc(out); // at rest
    F32(out, 1.0f);
    F32(out, 1.0f);
    return out;
}

std::vector<u8> Light()
{
    std::vector<u8> out = Shrp(1);
    Head(out, eFragLight, 1, 1.0f, 0.5f);
    Loc(out, 0, {0, 1, 0});
    for (f32 v : {1.0f, 0.5f, 0.25f, 1.0f, 6.0f, 0.0f, 0.0f, 0.0f})
    {
        F32(out, v);
    }
    return out;
}

struct FragKindsTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        xMath3Init();
        MakeScene("SF01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kRepeat, "SHRP", Warp("Lens", 0, 0, 1.0f, 0.25f), ""},
                   {kFollow, "SHRP", Warp("Lens", eFragLocBoneUpdated, 1, 0.5f, 0.25f), ""},
                   {kNoWarp, "SHRP", Warp("No Such Warp", 0, 0, 1.0f, 0.0f), ""},
                   {kNested, "SHRP", Nested(), ""},
                   {kSpray, "SHRP", Spray(), ""},
                   {kFire, "SHRP", Fire(), ""},
                   {kArc, "SHRP", Arc(), ""},
                   {kGoo, "SHRP", Goo(kModel), ""},
                   {kGooNoSplat, "SHRP", Goo(0), ""},
                   {kLight, "SHRP", Light(), ""}},
                  {xFourCC("MODL"), xFourCC("SHRP")});
        typeTable[0].readXForm = FixtureModelRead;
        zShrapnel_GameInit();
        CapturePrinted([] { zSceneInit(xFourCC("SF01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        xScreenWarp::scene_enter();
        parent = xModelInstanceAlloc(static_cast<RpAtomic*>(xSTFindAsset(kModel)), nullptr, 0, 0, nullptr);
        ASSERT_NE(parent, nullptr);
        xMat3x3Identity(parent->Mat);
        parent->Mat->pos = {1, 2, 3};
        zFrag_ThrottleCeiling() = 150.0f;
    }

    void TearDown() override
    {
        zShrapnel_Reset();
        xScreenWarp::scene_exit();
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static zShrapnelAsset* Asset(u32 id) { return static_cast<zShrapnelAsset*>(xSTFindAsset(id)); }
    static zShrapnelHost* Host(u32 id) { return zShrapnel_FindHost(Asset(id)); }

    std::string Spawn(u32 id)
    {
        zShrapnelAsset* a = Asset(id);
        return CapturePrinted([&] { zShrapnel_GetInitCB(a)(a, parent, nullptr, nullptr, nullptr); });
    }

    xModelInstance* parent = nullptr;
};

TEST_F(FragKindsTest, ARepeatingWarpComesEveryQuarterSecondUntilItsFragEnds)
{
    Spawn(kRepeat);
    zShrapnel_Update(0.0f); // launch: the first warp
    EXPECT_EQ(xScreenWarp::live_count(), 1);
    for (s32 i = 2; i <= 5; i++)
    {
        zShrapnel_Update(0.25f);
        EXPECT_EQ(xScreenWarp::live_count(), i) << "after " << (i - 1) * 0.25f << " s";
    }
    zShrapnel_Update(0.25f); // past the lifetime
    zShrapnel_Update(0.25f);
    EXPECT_EQ(xScreenWarp::live_count(), 5);
    EXPECT_EQ(zFrag_NumActive(), 0);
}

TEST_F(FragKindsTest, AnUnknownWarpTypeEndsTheFragAtLaunch)
{
    Spawn(kNoWarp);
    EXPECT_EQ(zFrag_NumActive(), 1);
    zShrapnel_Update(0.0f);
    EXPECT_EQ(zFrag_NumActive(), 0);
    EXPECT_EQ(xScreenWarp::live_count(), 0);
}

TEST_F(FragKindsTest, AFollowingWarpNeverRepeatsAndLetsGoOfItsFreedFrag)
{
    Spawn(kFollow);
    zShrapnel_Update(0.0f);
    ASSERT_EQ(xScreenWarp::live_count(), 1);
    zFrag* frag = zFrag_FirstLive(eFragDistortion);
    ASSERT_NE(frag, nullptr);
    const xVec3* point = &frag->info.distortion.loc;
    EXPECT_EQ(xScreenWarp::readers_of(point), 1);
    // The frag re-evaluates the point the warp reads.
    parent->Mat->pos = {7, 2, 3};
    zShrapnel_Update(0.25f);
    EXPECT_EQ(point->x, 7.0f);
    EXPECT_EQ(xScreenWarp::live_count(), 1); // a following warp never repeats
    zShrapnel_Update(0.3f);                  // the frag ends; its warp stays
    EXPECT_EQ(zFrag_NumActive(), 0);
    EXPECT_EQ(xScreenWarp::live_count(), 1);
    EXPECT_EQ(xScreenWarp::readers_of(point), 0);
    // The freed slot is reused at once: the old warp does not move with it.
    Spawn(kFollow);
    zShrapnel_Update(0.0f);
    EXPECT_EQ(zFrag_FirstLive(eFragDistortion), frag);
    EXPECT_EQ(xScreenWarp::readers_of(point), 1);
    EXPECT_EQ(xScreenWarp::live_count(), 2);
}

TEST_F(FragKindsTest, ANestedBurstStartsAfterItsDelay)
{
    Spawn(kNested);
    zShrapnel_Update(0.25f);
    EXPECT_EQ(xScreenWarp::live_count(), 0);
    zShrapnel_Update(0.25f);
    zShrapnel_Update(0.25f); // the delay is over: the nested frag ends, its burst spawns
    zShrapnel_Update(0.0f);  // and launches
    EXPECT_EQ(xScreenWarp::live_count(), 1);
    EXPECT_EQ(zFrag_NumActive(), 1);
}

TEST_F(FragKindsTest, ParticleSettingsAreAHostCopyThatTheLaunchPlaces)
{
    zShrapnelHost* h = Host(kSpray);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->validCount, 1);
    xParEmitterCustomSettings* s = h->records[0].emit;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->custom_flags, 0x1300u);
    EXPECT_EQ(s->radius, 3.0f);
    EXPECT_EQ(s->emit_volume, nullptr);
    Spawn(kSpray);
    zShrapnel_Update(0.0f);
    EXPECT_NEAR(s->pos.x, 1.0f, 1e-6f);
    EXPECT_NEAR(s->pos.y, 4.0f, 1e-6f);
    EXPECT_NEAR(s->pos.z, 3.0f, 1e-6f);
    EXPECT_NEAR(s->vel.z, 5.0f, 1e-6f);
    // The asset's bytes stay as packed.
    const auto* r = reinterpret_cast<const zFragParticleAsset*>(h->records[0].fasset);
    u32 slot;
    std::memcpy(&slot, r->emit + 320, 4);
    EXPECT_EQ(slot, 0u);
    zShrapnel_Update(1.5f);
    EXPECT_EQ(zFrag_NumActive(), 0);
}

TEST_F(FragKindsTest, AFireRecordsBoundIsAHostBound)
{
    zShrapnelHost* h = Host(kFire);
    ASSERT_NE(h, nullptr);
    const zFire::property_set* p = h->records[0].fire;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->damage, 10.0f);
    EXPECT_EQ(p->knockback, 3.0f);
    EXPECT_EQ(p->height, 2.0f);
    EXPECT_EQ(p->driver, nullptr);
    EXPECT_EQ(p->damageBound.type, k_XBOUNDTYPE_SPHERE);
    EXPECT_EQ(p->damageBound.sph.center.y, 5.0f);
    EXPECT_EQ(p->damageBound.sph.r, 0.75f);
    EXPECT_EQ(p->damageBound.mat, nullptr);
}

TEST_F(FragKindsTest, AnArcLivesWithItsFragAndItsUpdatedEndFollows)
{
    Spawn(kArc);
    zShrapnel_Update(0.0f);
    zFrag* frag = zFrag_FirstLive(eFragLightning);
    ASSERT_NE(frag, nullptr);
    zLightning* bolt = frag->info.lightning.lightning;
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(bolt->flags & f_LIGHTNING_ACTIVE);
    EXPECT_EQ(bolt->color.r, 255);
    EXPECT_EQ(bolt->color.b, 0);
    parent->Mat->pos = {1, 2, 9};
    zShrapnel_Update(0.1f);
    // The start stays where it was; the updated end is on the moved parent.
    EXPECT_NEAR(bolt->func.endPoint[0].z, 3.0f, 1e-5f);
    EXPECT_NEAR(bolt->func.endPoint[1].x, 5.0f, 1e-5f);
    EXPECT_NEAR(bolt->func.endPoint[1].y, 3.0f, 1e-5f);
    EXPECT_NEAR(bolt->func.endPoint[1].z, 9.0f, 1e-5f);
    zShrapnel_Update(0.5f);
    EXPECT_EQ(zFrag_NumActive(), 0);
    EXPECT_FALSE(bolt->flags & f_LIGHTNING_ACTIVE);
}

TEST_F(FragKindsTest, AnArcWhoseBoltWasFreedEndsItsFrag)
{
    Spawn(kArc);
    zShrapnel_Update(0.0f);
    ASSERT_EQ(zFrag_NumActive(), 1);
    zLightningReset(); // every bolt goes
    zShrapnel_Update(0.1f);
    EXPECT_EQ(zFrag_NumActive(), 0);
}

TEST_F(FragKindsTest, AGooDropAtRestIsOrientedAsIfFlyingAlongMinusZ)
{
    Spawn(kGoo);
    ASSERT_EQ(zFrag_NumActive(), 1);
    zFrag* frag = zFrag_FirstLive(eFragGoo);
    ASSERT_NE(frag, nullptr);
    zFragGoo& g = frag->info.goo;
    ASSERT_NE(g.dropModel, nullptr);
    ASSERT_NE(g.splatModel, nullptr);
    EXPECT_EQ(g.state, ezGooState_Fly);
    zShrapnel_Update(0.0f); // launch, and a first step of no time
    // At rest the drop faces as for a flight along -z.
    xMat3x3 want;
    xVec3 back = {0, 0, 1};
    xMat3x3LookVec(&want, &back);
    EXPECT_NEAR(g.dropModel->Mat->at.z, want.at.z, 1e-6f);
    EXPECT_NEAR(g.dropModel->Mat->right.x, want.right.x, 1e-6f);
    EXPECT_NEAR(g.dropModel->Mat->up.y, want.up.y, 1e-6f);
    // In flight it falls under its own gravity.
    const f32 dt = 1.0f / 60.0f;
    zShrapnel_Update(dt);
    EXPECT_NEAR(g.velocity.y, -GOO_FLY_GRAVITY * dt, 1e-6f);
    EXPECT_EQ(zFrag_NumActive(), 1);
    zShrapnel_Update(10.0f); // its lifetime ends in flight
    EXPECT_EQ(zFrag_NumActive(), 0);
}

TEST_F(FragKindsTest, AGooDropWithoutASplatModelEndsTheBurst)
{
    const std::string printed = Spawn(kGooNoSplat);
#ifdef X_DEBUG
    EXPECT_NE(printed.find("Failed to locate frag goo model"), std::string::npos);
#endif
    EXPECT_EQ(zFrag_NumActive(), 0);
}
} // namespace

TEST_F(FragKindsTest, ADelayedLightShinesFromTheSpawnAndGoesWithItsLifetime)
{
    xLightInitTempLights();
    Spawn(kLight);
    zFrag* frag = zFrag_FirstLive(eFragLight);
    ASSERT_NE(frag, nullptr);
    xLight* light = frag->info.light.light;
    ASSERT_NE(light, nullptr);
    // On before the delay is over and before it was ever placed.
    EXPECT_TRUE(light->flags & f_XLIGHT_ON);
    zShrapnel_Update(0.25f);
    EXPECT_GT(frag->delay, 0.0f);
    zShrapnel_Update(0.3f); // the delay is over
    zShrapnel_Update(0.1f); // placed on the parent's point
    EXPECT_EQ(zFrag_NumActive(), 1);
    for (int i = 0; i < 12; i++)
    {
        zShrapnel_Update(0.1f);
    }
    EXPECT_EQ(zFrag_NumActive(), 0);
}
