// The combat effects through recording fakes of the particle, ribbon,
// decal, ring and fade services: hits by material, decals, flashes,
// emission, punch streaks, slam rings and the attack's effect, rumble and
// blur windows (the particles' updates: zCombatEffectsParticlesTest).

#include "CombatFixture.h"
#include "xAnim.h"
#include "zAnimCache.h"
#include "zCombatAttack.h"
#include "zCombatEffects.h"
#include "zCombatEffectsLocal.h"
#include "zCommonPlayer.h"
#include "xSurface.h"
#include "xDebugTweak.h"
#include "xDebugTweakStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zCombatEffects_internal;

namespace
{
// The fake pool's ribbons; the effects hold them as opaque ribbon handles.
struct FakeRibbon
{
    // Joints in the order they were added. Nothing here ages them, so a test clears the vector
    // itself to play a ribbon that has faded out.
    std::vector<xFXRibbon::joint_data> js;
    xFXRibbon::config cfg{};
    // True from the moment the ribbon is handed out until the release hook clears it.
    bool inPool = true;
};
// Undoes the cast made when the fake pool handed the ribbon out, so it is valid only for handles
// that came from that hook.
FakeRibbon* F(xFXRibbon::ribbon* r)
{
    return reinterpret_cast<FakeRibbon*>(r);
}
const FakeRibbon* F(const xFXRibbon::ribbon* r)
{
    return reinterpret_cast<const FakeRibbon*>(r);
}

// What the fakes saw and how generous they are. The fakes are lambdas without captures, so they
// reach the running test's recorder through the file-level pointer rec, which must be set before a
// fake that uses it is called.
struct Recorder
{
    std::vector<xDecal::emit_context> decals;
    std::vector<xMat4x3> decalMats;
    std::vector<xFXRing> rings;
    std::vector<std::pair<xColor_tag, f32>> fades;
    // Held by pointer so that a ribbon's address, which is also the handle the effects keep, stays
    // valid when the vector grows.
    std::vector<std::unique_ptr<FakeRibbon>> ribbons;
    // Ribbons that can still be handed out; at 0 the acquire hook returns null.
    u32 freeRibbons = 8;
    // Records granted per batch request (0: none).
    u32 grant = 1000;
    // Each grant points at the start of this one buffer, so a new batch overwrites the previous
    // one. A full grant of 1000 fits as long as a record takes no more than 65 bytes.
    std::vector<u8> records = std::vector<u8>(64 * 1024);
    u32 recordsGiven = 0;
    s32 lastSystem = -1;
}* rec = nullptr;

u8 sTexture[64]; // any texture the effects look for exists

// The entries are matched to the members of Hooks by position, so their order has to follow that
// struct. The first one answers 7 for whatever system registers, and the second lets the whole
// requested amount through.
const Hooks kFakes = {
    [](const xParticleBatchSystem&, const char*, int) -> int { return 7; },
    [](int, float amount, int) -> float { return amount; },
    [](int system, int want, unsigned char** out) -> int {
        rec->lastSystem = system;
        // Grants the smaller of the request and the limit, so a limit of 0 yields no records and a
        // null buffer.
        const u32 n = u32(want) < rec->grant ? u32(want) : rec->grant;
        *out = n != 0 ? rec->records.data() : nullptr;
        rec->recordsGiven += n;
        return int(n);
    },
    []() -> xFXRibbon::ribbon* {
        if (rec->freeRibbons == 0)
        {
            return nullptr;
        }
        rec->freeRibbons--;
        // A new object for every acquisition: released ribbons are not reused and stay in the
        // recorder, where a test can still read them.
        rec->ribbons.push_back(std::make_unique<FakeRibbon>());
        return reinterpret_cast<xFXRibbon::ribbon*>(rec->ribbons.back().get());
    },
    [](xFXRibbon::ribbon* r) {
        // A null handle is ignored and does not raise the free count.
        if (r != nullptr)
        {
            F(r)->inPool = false;
            rec->freeRibbons++;
        }
    },
    []() -> xFXRibbon::ribbon* { return nullptr; },
    [](xFXRibbon::ribbon* r, const xFXRibbon::config& c) { F(r)->cfg = c; },
    [](const xFXRibbon::ribbon* r) -> const xFXRibbon::config* { return &F(r)->cfg; },
    [](xFXRibbon::ribbon* r, const xFXRibbon::joint_data& j) { F(r)->js.push_back(j); },
    [](xFXRibbon::ribbon* r, xFXRibbon::joint_data** first) -> u32 {
        // The caller may ask for the count alone by passing null. The joint pointer is good only
        // until the next joint is added, because the vector may then move.
        if (first != nullptr)
        {
            *first = F(r)->js.empty() ? nullptr : F(r)->js.data();
        }
        return u32(F(r)->js.size());
    },
    [](const xDecal::emit_context& ec, const xMat4x3& m) {
        rec->decals.push_back(ec);
        rec->decalMats.push_back(m);
    },
    [](const xVec3*, const xFXRing* d) -> xFXRing* {
        rec->rings.push_back(*d);
        // The description has been copied by now, and the effects are given no ring to hold on to.
        return nullptr;
    },
    [](const xColor_tag* src, const xColor_tag* dst, f32 s) {
        // Checked on every fade a test causes: the flash must end fully transparent.
        EXPECT_EQ(dst->a, 0);
        rec->fades.push_back({*src, s});
    },
    [](u32) -> void* { return sTexture; },
    []() -> const RwCamera* { return nullptr; },
    [](u32) -> xBase* { return nullptr; },
};

struct EffectsTest : CombatTest
{
    Recorder r;
    zSurfaceAsset surfAsset{};
    zSurfaceProps props{};
    xSurface surf{};

    // The recorder and the hooks are in place before the effects are initialised, so the particle
    // systems pick up the fake handle 7 that the emission test later finds in lastSystem.
    void SetUp() override
    {
        CombatTest::SetUp();
        rec = &r;
        SetHooks(&kFakes);
        zCombatEffects::init_emitters();
        zCombatEffects::init_slam_drop_ribbon();
        zCombatEffects::init_slam_land_ribbon();
        zCombatEffects::PunchEffect::Init();
        props.asset = &surfAsset;
        surf.moprops = &props;
        for (u32 i = 0; i < 3; i++)
        {
            // Entry i measures 1 + i by 2 + i, so a projected decal's size tells which entry it
            // came from: 3 by 4 means entry 2.
            surfAsset.hit_decal_data[i] = {0x100u + i, 1.0f + f32(i), 2.0f + f32(i)};
        }
    }
    void TearDown() override
    {
        for (u32 i = 0; i < 3; i++)
        {
            // The particle systems are shared between tests; one left running would be taken by
            // Started() for the next test's hit.
            GetSystem(i)->time = 0.0f;
        }
        // The hooks go before the recorder pointer, so no fake can be reached while rec is null.
        SetHooks(nullptr);
        rec = nullptr;
        CombatTest::TearDown();
    }

    // The system a hit started, or -1.
    static s32 Started()
    {
        s32 found = -1;
        for (u32 i = 0; i < 3; i++)
        {
            if (GetSystem(i)->time > 0.0f)
            {
                // Fails the test when a second system is running too, since a hit may start one at
                // most.
                EXPECT_EQ(found, -1);
                found = s32(i);
            }
        }
        return found;
    }

    // Plays one hit at (1, 2, 3) on a surface facing up. The rest of the attack is zeroed, so only
    // the hit kind, the surface and the flash can make a difference.
    void Hit(u16 kind, xSurface* s, u8 flashAlpha = 0, f32 flashTime = 0.0f)
    {
        zCombatAttack a{};
        a.hitEffect = kind;
        a.flashEffect = {flashAlpha, flashTime};
        const xVec3 loc{1, 2, 3};
        const xVec3 n{0, 1, 0};
        zCombatEffects::hit_effect(&a, s, &loc, &n, nullptr, nullptr, false);
    }
};

// Types 9 and 10 start system 1, types 11 to 13 start system 2, and type 0 or missing data falls
// back to system 0. The kind picks the decal: small 0, normal 1, huge 2. Down smashes leave a
// decal without particles, and kinds outside the table do nothing.
TEST_F(EffectsTest, HitsPickTheirParticlesByMaterialAndTheirDecalByKind)
{
    struct Case
    {
        s32 surfType; // -1: no properties; -2: no surface
        u16 kind;
        s32 system;
        s32 decal; // index of the surface's hit decal, -1 none
    } cases[] = {
        {9, zAHE_PUNCH_SMALL, 1, 0},
        {10, zAHE_KICK_NORMAL, 1, 1},
        {12, zAHE_PUNCH_HUGE, 2, 2},
        {11, zAHE_PUNCH_SMALL, 2, 0},
        {13, zAHE_KICK_HUGE, 2, 2},
        {0, zAHE_PUNCH_NORMAL, 0, 1},
        {-1, zAHE_PUNCH_NORMAL, 0, -1},
        {-2, zAHE_PUNCH_SMALL, 0, -1},
        {12, zAHE_DOWN_SMASH_NORMAL, -1, 1},
        {9, zAHE_DOWN_SMASH_HUGE, -1, 2},
        {9, zAHE_NONE, -1, -1},
        {9, 10, -1, -1},
        {12, 0xFFFF, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "surf_type " << c.surfType << " kind " << c.kind);
        for (u32 i = 0; i < 3; i++)
        {
            // The time left by the previous case would otherwise still count as a started system.
            GetSystem(i)->time = 0.0f;
        }
        r.decals.clear();
        surfAsset.surf_type = u8(c.surfType < 0 ? 0 : c.surfType);
        // Without an asset there is no decal table to read, yet particles are still expected.
        props.asset = c.surfType == -1 ? nullptr : &surfAsset;
        Hit(c.kind, c.surfType == -2 ? nullptr : &surf);
        EXPECT_EQ(Started(), c.system);
        // An ASSERT, because the checks below index the first decal.
        ASSERT_EQ(r.decals.size(), c.decal < 0 ? 0u : 1u);
        if (c.decal >= 0)
        {
            const xDecal::emit_context& ec = r.decals[0];
            EXPECT_EQ(ec.size.x, 1.0f + f32(c.decal));
            EXPECT_EQ(ec.size.y, 2.0f + f32(c.decal));
            EXPECT_EQ(ec.life, 60.0f);
            EXPECT_EQ(ec.max_dist, 2.0f);
            EXPECT_EQ(ec.blend_mode, 1u);
            // Hit() strikes at y = 2 with an upward normal, so the projector sits at 3 and looks
            // back down at the surface.
            EXPECT_EQ(r.decalMats[0].pos.y, 3.0f); // 1 out along the normal
            EXPECT_EQ(r.decalMats[0].at.y, -1.0f);
        }
        if (c.system >= 0)
        {
            EXPECT_EQ(GetSystem(u32(c.system))->loc.z, 3.0f);
            EXPECT_FLOAT_EQ(GetSystem(u32(c.system))->time, 0.1f);
        }
    }
}

TEST_F(EffectsTest, ADecalOutsideTheSurfacesTableOrWithoutTextureIsNotProjected)
{
    surfAsset.surf_type = 9;
    // A reference into the shared table, which is why the row is copied first and put back before
    // anything is checked. Both planted indices are out of range: there are three decals and three
    // systems.
    hit_effect_data& e = hit_effects[1][zAHE_PUNCH_SMALL];
    const hit_effect_data keep = e;
    e.decal_mark.type = 7; // a damaged tweak or table
    e.par_splash.emitter = 9;
    Hit(zAHE_PUNCH_SMALL, &surf);
    e = keep;
    EXPECT_TRUE(r.decals.empty());
    EXPECT_EQ(Started(), -1);

    // The row is intact again and the texture hook finds something for any id, so it is the zero
    // id itself that has to stop the decal.
    surfAsset.hit_decal_data[0].texture = 0;
    Hit(zAHE_PUNCH_SMALL, &surf);
    EXPECT_TRUE(r.decals.empty());
}

TEST_F(EffectsTest, TheFlashFadesFromItsAlphaOverItsTimeAndOnlyWithBoth)
{
    // A flash does not depend on the hit kind: zAHE_NONE here and the unknown kind 40 below both
    // show one.
    Hit(zAHE_NONE, &surf, 200, 0.5f);
    Hit(zAHE_PUNCH_SMALL, nullptr, 90, 0.25f);
    Hit(zAHE_PUNCH_SMALL, nullptr, 0, 0.25f);
    // Positive but too short to count. With the zero alpha above also refused, three of the five
    // hits fade, and fades[2] belongs to the last.
    Hit(zAHE_PUNCH_SMALL, nullptr, 90, 0.000005f);
    Hit(40, nullptr, 10, 1.0f);
    ASSERT_EQ(r.fades.size(), 3u);
    EXPECT_EQ(r.fades[0].first.a, 200);
    EXPECT_EQ(r.fades[0].first.r, 255);
    EXPECT_EQ(r.fades[0].second, 0.5f);
    EXPECT_EQ(r.fades[1].first.a, 90);
    EXPECT_EQ(r.fades[2].second, 1.0f);
    EXPECT_TRUE(r.decals.empty() || r.decals.size() == 0u);
}

TEST_F(EffectsTest, EmissionCarriesItsFractionAndLagAndStopsWithoutRecords)
{
    ParticleSystem* spark = GetSystem(1);
    spark->reset({1, 2, 3}, {0, 1, 0});
    zCombatEffects::update_hit_effects(1.0f / 60.0f); // 200 a second: 3.33
    // 200 / 60 is 3.33: three records now, and a third of a particle carried to the next frame. A
    // total of exactly 3 also shows that no other system emitted.
    EXPECT_EQ(r.recordsGiven, 3u);
    EXPECT_EQ(r.lastSystem, 7);
    EXPECT_NEAR(spark->emit_remaining, 1.0f / 3.0f, 1e-4f);
    const SparkParticle* ps = reinterpret_cast<const SparkParticle*>(r.records.data());
    for (u32 k = 0; k < 3; k++)
    {
        SCOPED_TRACE(k);
        // Particles are born at different moments within the frame. The lags are 0.005, 0.010 and
        // 0.015 s, and each particle has already travelled, and aged, for that long when it first
        // appears.
        const f32 lag = 1.0f / 200.0f + f32(k) / 200.0f;
        EXPECT_NEAR(ps[k].pos.x, 1.0f + ps[k].vel.x * lag, 1e-5f);
        EXPECT_NEAR(ps[k].pos.y, 2.0f + ps[k].vel.y * lag, 1e-5f);
        EXPECT_LE(ps[k].life, 0.5f - lag + 1e-6f);
        EXPECT_GE(ps[k].vel.y, 0.0f); // mirrored out of the surface
    }
    // The next frame's first particle lags by what was left over.
    r.grant = 0;
    zCombatEffects::update_hit_effects(1.0f / 60.0f);
    // About 3.67 particles were due and none was granted. The debt is dropped rather than saved
    // up, which would cause a burst once records are free again.
    EXPECT_EQ(spark->emit_remaining, 0.0f);
    // The emission ends after its 0.1 s.
    r.grant = 1000;
    // Ten frames are about 0.17 s, well past the end of the emission, so the extra frame after the
    // loop must add nothing.
    for (s32 i = 0; i < 10; i++)
    {
        zCombatEffects::update_hit_effects(1.0f / 60.0f);
    }
    const u32 given = r.recordsGiven;
    zCombatEffects::update_hit_effects(1.0f / 60.0f);
    EXPECT_EQ(r.recordsGiven, given);
}

TEST_F(EffectsTest, TheStreakColourKeepsTheCurvesAlphas)
{
    // The alpha of 99 must not show up anywhere: only red, green and blue are taken over.
    zCombatEffects::PunchEffect::SetPunchEffectColor(xColor_tag{255, 0, 10, 99});
    const xFXRibbon::curve_node* c = StreakCurve();
    const u8 alphas[3] = {32, 60, 0};
    for (u32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(c[i].color.r, 255);
        EXPECT_EQ(c[i].color.g, 0);
        EXPECT_EQ(c[i].color.b, 10);
        EXPECT_EQ(c[i].color.a, alphas[i]);
    }
    // The configuration points at this very curve, not at a copy, so a recolouring reaches
    // whatever uses the configuration.
    EXPECT_EQ(StreakConfig().curve, c);
    EXPECT_EQ(StreakConfig().life_time, 0.25f);
    // The curve is shared, so white is set to keep this test's colour out of later ones.
    zCombatEffects::PunchEffect::SetPunchEffectColor(xColor_tag{255, 255, 255, 255});
}

// A streak over a synthetic 240 Hz path.
struct StreakTest : EffectsTest
{
    xEnt ent{};
    xEntFrame frame{};
    std::vector<xVec3> path;
    zAnimCacheEntry cache{};
    zCombatAttack atk{};

    void SetUp() override
    {
        EffectsTest::SetUp();
        // Current and previous frames are both the identity at the origin, so the path's
        // coordinates are world coordinates and the entity adds no motion of its own.
        frame.mat.right = frame.oldmat.right = {1, 0, 0};
        frame.mat.up = frame.oldmat.up = {0, 1, 0};
        frame.mat.at = frame.oldmat.at = {0, 0, 1};
        ent.frame = &frame;
        atk.effect = zAE_SIMPLE_STREAK;
        atk.effectBones[0].bone = 3;
        // The remaining bone slots stay zeroed, and the streak then takes no ribbon for them.
        atk.effectBones[0].cacheEntry = &cache;
    }
    // The bone moves `speed` units a second along x (240 samples each).
    void Path(f32 speed, u32 samples = 240)
    {
        path.resize(samples);
        for (u32 i = 0; i < samples; i++)
        {
            path[i] = {speed * f32(i) / 240.0f, 1.0f, 0.0f};
        }
        // The cache borrows the vector's memory, so it is set after the resize, and path must not
        // be resized elsewhere.
        cache.data = path.data();
        cache.numSamples = u16(samples);
    }
};

TEST_F(StreakTest, JointsAreLaidEveryFifthOfAUnitOfTravel)
{
    Path(6.0f); // 0.025 a sample: a joint every 8 samples
    zCombatEffects::PunchEffect pe;
    pe.Start(&atk);
    ASSERT_NE(pe.up[0], nullptr);
    EXPECT_EQ(pe.up[1], nullptr); // no second bone
    EXPECT_EQ(F(pe.up[0])->cfg.life_time, 0.25f);
    for (s32 i = 0; i < 6; i++)
    {
        // Six frames cover 24 samples, or 0.6 units of travel, enough for the starting point and
        // at least two more joints.
        pe.Update(&atk, &ent, 1.0f / 60.0f); // 4 samples a frame
    }
    const std::vector<xFXRibbon::joint_data>& js = F(pe.up[0])->js;
    ASSERT_GE(js.size(), 3u);
    // The starting joint has no width and no alpha, so the streak grows out of nothing.
    EXPECT_EQ(js[0].size, 0.0f);
    EXPECT_EQ(js[0].alpha, 0.0f);
    for (size_t i = 1; i < js.size(); i++)
    {
        EXPECT_EQ(js[i].size, 1.0f);
        // A joint can only fall on a sample, so the tolerance is a little more than one sample's
        // 0.025.
        EXPECT_NEAR(js[i].loc.x - js[i - 1].loc.x, 0.2f, 0.03f);
        EXPECT_NEAR(std::sqrt(js[i].norm.x * js[i].norm.x + js[i].norm.y * js[i].norm.y + js[i].norm.z * js[i].norm.z),
                    1.0f, 1e-4f);
    }
    EXPECT_NEAR(pe.lastTime, 24.0f / 240.0f, 1e-5f);

    // Stopped and emptied, the ribbon goes back to the pool.
    pe.Stop();
    // Finished does not mean released: the ribbon is kept while it still has joints to show, and
    // RenderEffects returns it once they are gone.
    EXPECT_TRUE(pe.IsFinished());
    pe.RenderEffects();
    EXPECT_NE(pe.up[0], nullptr);
    F(pe.up[0])->js.clear();
    pe.RenderEffects();
    EXPECT_EQ(pe.up[0], nullptr);
}

TEST_F(StreakTest, ABoneThatBarelyMovesLaysNoJointAndAShortCacheIsNotReadPast)
{
    // Twenty samples last 0.083 s while the loop plays 0.5 s, or 120 samples. The vector holds
    // exactly 20, and the whole path is far shorter than the 0.2 between joints.
    Path(0.0001f, 20);
    zCombatEffects::PunchEffect pe;
    pe.Start(&atk);
    for (s32 i = 0; i < 30; i++)
    {
        pe.Update(&atk, &ent, 1.0f / 60.0f);
    }
    ASSERT_NE(pe.up[0], nullptr);
    EXPECT_EQ(F(pe.up[0])->js.size(), 1u); // the starting point only
    EXPECT_EQ(F(pe.up[0])->js[0].size, 0.0f);
}

TEST_F(StreakTest, WithoutAFreeRibbonTheStreakShowsNothing)
{
    Path(6.0f);
    // Start finds the pool empty, and Update must then cope with a null ribbon.
    r.freeRibbons = 0;
    zCombatEffects::PunchEffect pe;
    pe.Start(&atk);
    pe.Update(&atk, &ent, 0.1f);
    EXPECT_EQ(pe.up[0], nullptr);
}

// A fighter running one attack through the combat pass.
struct WindowTest : EffectsTest
{
    // The entity that Step() updates; Bind() has to run first.
    xEnt* self = nullptr;
    xEntFrame frame{};
    xModelInstance model{};
    xMat4x3 mats[2]{};
    xAnimPlay play{};
    xAnimSingle single{};
    xAnimState idle{}, attack{};
    zCombat combat{};
    zCombatAttack atk{};
    std::vector<xVec3> path = std::vector<xVec3>(480);
    zAnimCacheEntry cache{};

    void SetUp() override
    {
        EffectsTest::SetUp();
        Grids();
        idle.ID = 1;
        // Matches atk.state below, which ties the attack to this animation state.
        attack.ID = 2;
        attack.UserFlags = k_ZCOMBAT_STATE_STARTS_ATTACK;
        for (u32 i = 0; i < path.size(); i++)
        {
            // 0.05 a sample is 12 units a second, so one 0.1 s step covers 1.2 units, several
            // joints' worth.
            path[i] = {f32(i) * 0.05f, 1.0f, 0.0f};
        }
        cache.data = path.data();
        cache.numSamples = u16(path.size());
        atk.state = 2;
        // The hit window lies beyond any time the tests play, the latest being 0.9, so that the
        // effect windows are tested without hits.
        atk.attackStart = 5.0f;
        atk.attackEnd = 6.0f;
        atk.attackRadius = 0.5f;
        atk.hitBones[0].bone = 0;
        atk.damage = -1;
        atk.effectStart = 0.2f;
        atk.effectEnd = 0.6f;
        atk.effectBones[0].bone = 0;
        atk.effectBones[0].cacheEntry = &cache;
    }
    // Makes the entity a fighter out of the fixture's own frame, model and animation. The entity
    // only borrows them, so one that is local to a test must drop the pointers before it goes
    // away.
    void Bind(xEnt* e)
    {
        self = e;
        e->frame = &frame;
        frame.mat.right = frame.oldmat.right = {1, 0, 0};
        frame.mat.up = frame.oldmat.up = {0, 1, 0};
        frame.mat.at = frame.oldmat.at = {0, 0, 1};
        mats[0].right = mats[1].right = {1, 0, 0};
        mats[0].up = mats[1].up = {0, 1, 0};
        mats[0].at = mats[1].at = {0, 0, 1};
        model.Mat = mats;
        model.BoneCount = 1;
        model.Anim = &play;
        play.Single = &single;
        single.State = &idle;
        single.CurrentSpeed = 1.0f;
        e->model = &model;
        combat.Setup(e);
        e->user_data = &combat;
        combat.Init(nullptr, 0.5f, &atk, 1, 100, 1.0f, nullptr, nullptr);
    }
    // Places the animation at time t directly, then runs the combat pass. t does not advance by
    // dt: the caller picks matching values.
    void Step(xAnimState& s, f32 t, f32 dt = 0.1f)
    {
        single.State = &s;
        single.Time = t;
        combat.PostUpdate(self, dt);
    }
};

TEST_F(WindowTest, AnNPCAlwaysGetsItsStreakInsideTheWindowOnly)
{
    Bind(Ent(eBaseTypeNPC, {0, 0, 0}, 0.5f));
    atk.effect = zAE_SIMPLE_STREAK;
    // An idle frame comes first, so the next step is a change into the attack state.
    Step(idle, 0.0f);
    Step(attack, 0.1f);
    EXPECT_FALSE(combat.runningEffect);
    EXPECT_EQ(combat.punchEffect.up[0], nullptr);
    Step(attack, 0.25f);
    EXPECT_TRUE(combat.runningEffect);
    ASSERT_NE(combat.punchEffect.up[0], nullptr);
    Step(attack, 0.35f);
    Step(attack, 0.45f);
    EXPECT_GT(F(combat.punchEffect.up[0])->js.size(), 1u);
    // Past effectEnd at 0.6: the flag drops and the streak is stopped in the same step.
    Step(attack, 0.7f);
    EXPECT_FALSE(combat.runningEffect);
    EXPECT_TRUE(combat.punchEffect.IsFinished());
}

TEST_F(WindowTest, AnEffectWindowWithEqualStartAndEndNeverRuns)
{
    Bind(Ent(eBaseTypeNPC, {0, 0, 0}, 0.5f));
    atk.effect = zAE_SIMPLE_STREAK | zAE_BODY_SLAM_RINGS;
    atk.effectStart = atk.effectEnd = 0.3f;
    Step(idle, 0.0f);
    for (s32 i = 1; i < 10; i++)
    {
        // The steps run from 0.1 to 0.9, so the empty window is passed from before to after, and
        // the third step lands on 0.3 itself.
        Step(attack, 0.1f * f32(i));
        EXPECT_FALSE(combat.runningEffect);
    }
    EXPECT_TRUE(r.rings.empty());
    EXPECT_EQ(combat.punchEffect.up[0], nullptr);
}

TEST_F(WindowTest, TheRingsComeOnceOnTheFrameAfterTheEffectStarted)
{
    Bind(Ent(eBaseTypeNPC, {0, 0, 0}, 0.5f));
    atk.effect = zAE_BODY_SLAM_RINGS | zAE_BODY_SLAM_DROP;
    atk.attackRadius = 2.0f;
    Step(idle, 0.0f);
    Step(attack, 0.25f);
    EXPECT_TRUE(combat.runningEffect);
    // The window has opened, but the rings wait for the next update; the third step then shows
    // that they are not repeated.
    EXPECT_TRUE(r.rings.empty());
    Step(attack, 0.35f);
    ASSERT_EQ(r.rings.size(), 3u);
    EXPECT_EQ(r.rings[0].ring_radius, 0.5f);
    EXPECT_EQ(r.rings[1].ring_radius, 0.75f);
    EXPECT_EQ(r.rings[2].ring_radius, 1.0f);
    EXPECT_EQ(r.rings[1].ring_color.a, 127);
    EXPECT_EQ(r.rings[2].lifetime, 2.0f);
    Step(attack, 0.45f);
    EXPECT_EQ(r.rings.size(), 3u);
    // The drop ribbon borrowed one ribbon with the streak's configuration.
    ASSERT_EQ(r.ribbons.size(), 1u);
    EXPECT_EQ(r.ribbons[0]->cfg.curve, StreakCurve());
    EXPECT_FALSE(r.ribbons[0]->js.empty());
}

TEST_F(WindowTest, APlayersStreakNeedsMeleeLevelTwo)
{
    // Level 1 goes first, so no ribbon from an earlier round can be held when none is expected.
    for (s32 level : {1, 2})
    {
        SCOPED_TRACE(level);
        zCommonPlayer player;
        player.baseType = eBaseTypePlayer;
        player.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        globals.players.empty();
        // The list holds a pointer to a player local to this round, so it is emptied again at the
        // end of the round.
        globals.players.PushBack(&player);
        player.SetUpgrade(ezCommonPlayerUpgradeType_Melee, level);
        ASSERT_EQ(player.GetUpgradeLevel(ezCommonPlayerUpgradeType_Melee), level);
        Bind(&player);
        atk.effect = zAE_SIMPLE_STREAK;
        Step(idle, 0.0f);
        Step(attack, 0.25f);
        EXPECT_TRUE(combat.runningEffect);
        // The window runs at both levels; only the ribbon depends on the upgrade.
        EXPECT_EQ(combat.punchEffect.up[0] != nullptr, level == 2);
        // Takes the fixture's storage off the player before the player is destroyed.
        player.model = nullptr;
        player.frame = nullptr;
        player.user_data = nullptr;
        globals.players.empty();
    }
}

TEST_F(WindowTest, ABlurWithLifeZeroNeverStarts)
{
    zCommonPlayer player;
    player.baseType = eBaseTypePlayer;
    player.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    Bind(&player);
    // The third value is the only zero, so nothing else here can be what keeps the blur from
    // starting.
    atk.blurEffect = {0.1f, 0.5f, 0.0f, 0.5f, 0.1f, 0.1f};
    Step(idle, 0.0f);
    for (s32 i = 1; i < 8; i++)
    {
        Step(attack, 0.1f * f32(i));
        EXPECT_FALSE(combat.runningBlur);
    }
    player.model = nullptr;
    player.frame = nullptr;
    player.user_data = nullptr;
}
} // namespace

#ifdef X_DEBUG
// Built in development configurations only. Registers the branch, expands it by hand and checks
// that the entries point at the live fields.
TEST_F(WindowTest, TheTweakBranchExpandsIntoTheRecordAndEveryAttack)
{
    Bind(Ent(eBaseTypeNPC, {0, 0, 0}, 0.5f));
    xDebugTweak_StaticReset();
    xDebugResetTweaks();
    // The list ends with a null, and static storage keeps the names valid for as long as a tweak
    // may refer to them.
    static const char* bones[] = {"root", "hand", nullptr};
    combat.SetupTweaks("HFX|Rec", self, bones, -1);
    debug_tweak::flush_and_relink();
    EXPECT_EQ(combat.DEBUG_ent, self);
    const tweak_info* branch = xDebugGetTweak("HFX|Rec");
    ASSERT_NE(branch, nullptr);
    ASSERT_NE(branch->cb, nullptr);
    ASSERT_NE(branch->cb->on_expand, nullptr);
    EXPECT_EQ(xDebugGetTweak("HFX|Rec|CurrentHitPoints"), nullptr); // only once expanded
    // Calls the branch's callback directly; the entries are looked up after another relink.
    branch->cb->on_expand(*branch);
    debug_tweak::flush_and_relink();
    struct
    {
        const char* name;
        // The address of the field itself: a tweak must edit the record in place, not a copy. Bone
        // names count from one, so Bone3 is hitBones[2].
        const void* value;
    } want[] = {
        {"HFX|Rec|CurrentHitPoints", &combat.currentHitPoints},
        {"HFX|Rec|RunningAttackTimer", &combat.runningAttackTimer},
        {"HFX|Rec|flag RunningEffect", &combat.runningEffect},
        // The fighter's animation has no table: the state shows by its id.
        {"HFX|Rec|States|00000002|AttackStart", &atk.attackStart},
        {"HFX|Rec|States|00000002|EffectEnd", &atk.effectEnd},
        {"HFX|Rec|States|00000002|Bone3", &atk.hitBones[2].bone},
        {"HFX|Rec|States|00000002|Hit Effect", &atk.hitEffect},
        {"HFX|Rec|States|00000002|Blur|FadeOutTime", &atk.blurEffect.fadeOutTime},
    };
    for (const auto& w : want)
    {
        const tweak_info* t = xDebugGetTweak(w.name);
        ASSERT_NE(t, nullptr) << w.name;
        EXPECT_EQ(t->value, w.value) << w.name;
    }
    // With bone names the hit bones are a choice among them.
    EXPECT_EQ(xDebugGetTweak("HFX|Rec|States|00000002|Bone1")->type, DTT_SELECT);
    // The entries point into this fixture's combat and atk, so they are removed before those go
    // away.
    xDebugResetTweaks();
    debug_tweak::flush_and_relink();
}
#endif
