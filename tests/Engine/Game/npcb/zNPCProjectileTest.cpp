// The projectile pools and the grubs: the live list's compaction, the
// spawn, the shockwave's kill, and the grubs' flight, splats and homing.

#include "../combat/CombatFixture.h"

#include "RpClump.h"
#include "xModel.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zLightweight.h"
#include "zNPCProjectile.h"
#include "zNPCProjectileGrub.h"
#include "zNPCProjectileGrubFX.h"
#include "zNPCProjectileMetalSheet.h"

#include "xShadowSimple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A projectile that counts what is done to it.
struct Probe : zNPCProjectileBase<Probe, eProjectileGrub, 4>
{
    // Shared by all probes, so it outlives a single test; the fixture zeroes it before each one.
    static s32 staticSetups;
    s32 updates = 0;
    s32 explodes = 0;
    s32 destroys = 0;
    bool dieOnUpdate = false;

    void Freeze() override {}
    void Update(f32) override
    {
        updates++;
        if (dieOnUpdate)
        {
            active = 0;
        }
    }
    // Clearing active does not take the slot out of the live range. Between this call and the
    // pool's next compaction a dead probe can still be walked over, so a sweep has to look at
    // active itself.
    void Explode(bool, const xEnt*) override
    {
        explodes++;
        active = 0;
    }
    void Destroy() override
    {
        destroys++;
        active = 0;
    }
    // The config is a bare xVec3. Null is the refusal case, and it returns before position or
    // active is touched, so the slot is left as it was.
    bool Setup(void* cfg) override
    {
        if (cfg == nullptr)
        {
            return false;
        }
        position = *static_cast<const xVec3*>(cfg);
        active = 1;
        return true;
    }
    static void StaticSetup() { staticSetups++; }
};
s32 Probe::staticSetups = 0;

struct ProjectilePoolTest : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        zLightweightManager::Setup();
        // The pool hangs on a static pointer that would carry over from an earlier test.
        // Forgetting it makes the next GetSystem build a new one and register it with the manager
        // set up just above.
        Probe::ForgetSystem();
        Probe::staticSetups = 0;
    }
    void TearDown() override
    {
        // Peek looks without creating. GetSystem here would build a pool only to tear it down, for
        // instance in a test that ended with its own Exit.
        if (Probe::PeekSystem() != nullptr)
        {
            Probe::PeekSystem()->Exit();
        }
        ObjectsTest::TearDown();
    }
    // The config is the address of this function's own parameter, valid only until Spawn returns.
    // That is enough because Setup copies the position out.
    static Probe* Spawn(xVec3 at) { return Probe::GetSystem()->Spawn(&at); }
};

TEST_F(ProjectilePoolTest, AnEmptySystemUpdatesRendersAndKillsNothing)
{
    auto* sys = Probe::GetSystem();
    ASSERT_NE(sys, nullptr);
    // endIndex is the index of the last live entry, not a count: -1 is empty, and a full pool of
    // four stands at 3.
    EXPECT_EQ(sys->endIndex, -1);
    EXPECT_EQ(sys->totalCount, 4);
    sys->Update(0.1f);
    sys->Render();
    sys->KillProjectilesInRangeOfPos(xVec3{0, 0, 0}, 100.0f);
    // Walks the whole array and not just the live range, so an update or a kill that strayed into
    // a free slot would show.
    for (const Probe& p : sys->projectiles)
    {
        EXPECT_EQ(p.updates + p.explodes, 0);
    }
    // Made once, registered once with the lightweight manager.
    EXPECT_EQ(Probe::GetSystem(), sys);
    EXPECT_EQ(zLightweightManager::systemCount, 1);
    EXPECT_EQ(Probe::staticSetups, 1);
}

TEST_F(ProjectilePoolTest, TwoAdjacentDeadEntriesGoInOneUpdateAndTheSwappedInOneIsUpdated)
{
    Probe* a = Spawn({0, 0, 0});
    Probe* b = Spawn({1, 0, 0});
    Probe* c = Spawn({2, 0, 0});
    Probe* d = Spawn({3, 0, 0});
    ASSERT_TRUE(a && b && c && d);
    auto* sys = Probe::GetSystem();
    EXPECT_EQ(Spawn({4, 0, 0}), nullptr) << "a full pool refuses";
    a->active = 0;
    b->active = 0;
    // The range is a, b, c, d with endIndex 3, and the first two are dead. An entry swapped into a
    // hole must itself be looked at before the index moves on: otherwise a dead one would survive
    // the pass, or a live one would miss its update. Two removals bring endIndex to 1, and c and d
    // get one update each.
    sys->Update(0.1f);
    EXPECT_EQ(sys->endIndex, 1);
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(d->updates, 1);
    EXPECT_EQ(a->updates + b->updates, 0);
    // The live range names exactly c and d; the freed slots are taken next.
    std::vector<Probe*> live{&sys->At(0), &sys->At(1)};
    // Compaction may reorder the live entries, so either order is accepted. Code that holds an
    // index across an update can't count on it naming the same projectile.
    EXPECT_TRUE((live[0] == c && live[1] == d) || (live[0] == d && live[1] == c));
    Probe* e = Spawn({5, 0, 0});
    EXPECT_TRUE(e == a || e == b);
}

TEST_F(ProjectilePoolTest, AFailedSetUpLeavesTheSlotFree)
{
    auto* sys = Probe::GetSystem();
    // The null reaches Setup as its config and is turned down there; the range must not grow for
    // an entry that was refused.
    EXPECT_EQ(sys->Spawn(nullptr), nullptr);
    EXPECT_EQ(sys->endIndex, -1);
}

TEST_F(ProjectilePoolTest, TheKillTakesLiveProjectilesInRangeOnlyAndADeadOneNeverExplodesAgain)
{
    Probe* at = Spawn({1, 0, 0});
    Probe* off = Spawn({1.001f, 0, 0});
    Probe* dead = Spawn({1, 0, 0});
    // Called directly, with no pool update afterwards, so nothing has compacted the entry away
    // when the kill runs.
    dead->Explode(false, nullptr); // died this frame, still in the live range
    ASSERT_EQ(dead->explodes, 1);
    // With a radius of 0 the comparison has to include its limit: the first probe is at distance 0
    // and goes, the second is 0.001 away and stays.
    Probe::GetSystem()->KillProjectilesInRangeOfPos(xVec3{1, 0, 0}, 0.0f);
    EXPECT_EQ(at->explodes, 1) << "range 0 takes a projectile exactly at the point";
    EXPECT_EQ(off->explodes, 0);
    EXPECT_EQ(dead->explodes, 1);
}

TEST_F(ProjectilePoolTest, AfterExitTheNextCallMakesAFreshSystem)
{
    Probe* p = Spawn({0, 0, 0});
    auto* sys = Probe::GetSystem();
    sys->Exit();
    // Exit destroys what is still live, so a projectile's resources are given back even when it
    // never died in play.
    EXPECT_EQ(p->destroys, 1);
    EXPECT_EQ(Probe::PeekSystem(), nullptr);
    auto* again = Probe::GetSystem();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->endIndex, -1);
    // The static set-up belongs to the making of a system, not to the program's start, so the
    // second system runs it again.
    EXPECT_EQ(Probe::staticSetups, 2);
}

// ---- the grubs ---------------------------------------------------------------------

RpGeometry sGeometry{};
// One atomic serves for every model the grubs and sheets ask for; the tests depend on a model
// being found, not on its shape.
RpAtomic sAtomic{};

// Answers asset look-ups for the tests. Only models are known, by id, and anything else is null,
// which callers see as a missing asset. The size argument is left unwritten.
void* Find(u32 id, u32 type, u32*)
{
    if (type != xFourCC("MODL"))
    {
        return nullptr;
    }
    if (id == METAL_SHEET_MODEL_ID)
    {
        return &sAtomic;
    }
    for (const char* name : {"proj_grub_reg", "proj_grub_seek_bug", "proj_grub_seek_wings", "fx_grub_reg_hit"})
    {
        if (id == xStrHash(name))
        {
            return &sAtomic;
        }
    }
    return nullptr;
}

struct GrubTest : CombatTest
{
    void SetUp() override
    {
        CombatTest::SetUp();
        Grids();
        // Cleared before the pools are made, so that the new list does not link to pools whose
        // memory went with an earlier test.
        sxModelPoolList = nullptr;
        xModelPoolInit(64, 1);
        zLightweightManager::Setup();
        zNPCProjectileGrub::ForgetSystem();
        zNPCProjectileTrackingGrub::ForgetSystem();
        sAtomic.geometry = &sGeometry;
        // The finder goes in before the effects' scene set-up, so that look-ups made from there on
        // already reach Find.
        zNPCProjectileInternal::SetFinder(Find);
        zNPCProjectileGrubFX_SceneSetup();
    }
    void TearDown() override
    {
        zLightweightManager::Exit();
        zNPCProjectileGrubFX_SceneExit();
        zNPCProjectileInternal::SetFinder(nullptr);
        sxModelPoolList = nullptr; // its memory goes with the test's arena
        CombatTest::TearDown();
    }
    static zNPCProjectileGrub* Grub(xVec3 from, xVec3 dir, f32 speed, xEnt* owner = nullptr)
    {
        // The 20 is the damage, which the hit tests read back from the player; speed 0 asks for
        // the grub's own speed.
        GrubConfig c{owner, from, dir, 20, speed};
        return zNPCProjectileGrub::GetSystem()->Spawn(&c);
    }
    // Members of the fixture, because the players keep pointers to them for the whole test. There
    // is room for four players in one test.
    xModelInstance playerModel[4] = {};
    xMat4x3 playerMat[4] = {};
    HitPlayer* Placed(xVec3 at, f32 r = 0.5f)
    {
        // Read before Player adds the new one, so the first player gets slot 0 and the fourth slot
        // 3. Read afterwards, the fourth would index past the arrays.
        const size_t i = players.size();
        HitPlayer* p = Player({{at, r}});
        playerMat[i] = xMat4x3{};
        playerMat[i].pos = at;
        playerModel[i].Mat = &playerMat[i];
        p->model = &playerModel[i];
        return p;
    }
    static s32 ActiveExplosions()
    {
        s32 n = 0;
        for (s32 i = 0; i < GRUB_HIT_EXPLOSION_COUNT; i++)
        {
            // Adds up the flags, which is a count as long as active is 0 or 1.
            n += zNPCProjectileGrubFX_HitExplosions()[i].active;
        }
        return n;
    }
};

TEST_F(GrubTest, SpeedZeroFliesAtFiveAndIsGoneAfterTenSecondsWithoutASplat)
{
    zNPCProjectileGrub* g = Grub({0, 1, 0}, {0, 0, 2}, 0.0f);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->speed, GRUB_SPEED);
    EXPECT_FLOAT_EQ(g->dir.z, 1.0f) << "the direction is normalised";
    auto* sys = zNPCProjectileGrub::GetSystem();
    sys->Update(0.5f);
    EXPECT_NEAR(g->position.z, 2.5f, 1e-5f);
    // The half second already flown and 19 x 0.5 make exactly 10 s, the end of the grub's life.
    for (s32 i = 0; i < 19; i++)
    {
        sys->Update(0.5f);
    }
    EXPECT_FALSE(g->IsActive());
    EXPECT_EQ(g->bugModel, nullptr) << "the model goes back to its pool";
    EXPECT_EQ(ActiveExplosions(), 0);
    // Dying only clears active; this further update lets the compaction drop the entry, which
    // leaves the range empty.
    sys->Update(0.5f);
    EXPECT_EQ(sys->endIndex, -1);
}

// The queue entry of a blob shadow cache, null when it is not queued.
const xShadowSimpleQueue* Queued(const xShadowSimpleCache* cache)
{
    // The queue gives no count here: the walk ends at the first null slot.
    for (u32 i = 0; const xShadowSimpleQueue* q = xShadowSimple_QueueSlot(i); i++)
    {
        if (q->cache == cache)
        {
            return q;
        }
    }
    return nullptr;
}

TEST_F(GrubTest, AFlyingGrubAndAHeldSheetQueueTheirBlobShadows)
{
    xShadowSimple_Reset();
    zNPCProjectileGrub* g = Grub({0, 1, 0}, {0, 0, 1}, 5.0f);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->simpShadow.alpha, 80);
    // The first frame searches the ground; from the next one the blob is
    // queued, 0.3 ahead of the body, of radius 0.5.
    zNPCProjectileGrub::GetSystem()->Update(0.1f);
    zNPCProjectileGrub::GetSystem()->Update(0.1f);
    const xShadowSimpleQueue* q = Queued(&g->simpShadow);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->radius, 0.5f);
    EXPECT_FLOAT_EQ(q->ecc, 1.0f);
    EXPECT_NEAR(q->modelMatrix->pos.z, g->position.z + 0.3f, 1e-5f);

    // Empties the queue again, so what is found below was put there by the sheet's own updates.
    xShadowSimple_Reset();
    xEnt* owner = Ent(eBaseTypeNPC, {0, 0, 0}, 0.5f);
    owner->model->BoneCount = 0;
    MetalSheetConfig c{};
    c.owner = owner;
    c.startMat.right = {1, 0, 0};
    c.startMat.up = {0, 1, 0};
    c.startMat.at = {0, 0, 1};
    zNPCProjectileMetalSheet* s = zNPCProjectileMetalSheet::GetSystem()->Spawn(&c);
    ASSERT_NE(s, nullptr);
    zNPCProjectileMetalSheet::GetSystem()->Update(0.1f);
    zNPCProjectileMetalSheet::GetSystem()->Update(0.1f);
    const xShadowSimpleQueue* sq = Queued(&s->simpShadow);
    ASSERT_NE(sq, nullptr);
    EXPECT_FLOAT_EQ(sq->radius, 1.0f);
    xShadowSimple_Reset();
}

TEST_F(GrubTest, AWallComesBeforeAPlayerAndDamagesWhoeverStandsWithinHalfAUnit)
{
    // A wall and a player both within this step: the wall is the splat,
    // and its area damage still reaches the player beside it.
    Ent(eBaseTypeStatic, {0, 1, 1.0f}, 0.2f, &colls_grid);
    HitPlayer* p = Placed({0.0f, 1.0f, 1.1f}, 0.3f);
    // The step is 10 x 0.1 = 1 unit. The wall's near side is at 1.0 - 0.2 = 0.8 and the player's
    // at 1.1 - 0.3 = 0.8, so distance does not separate them and the order of the checks decides.
    zNPCProjectileGrub* g = Grub({0, 1, 0}, {0, 0, 1}, 10.0f);
    ASSERT_NE(g, nullptr);
    // The decal count is a running total, so the test compares it with its value before the shot
    // rather than with zero.
    const u32 decals = zNPCProjectileInternal::SplatDecals();
    zNPCProjectileGrub::GetSystem()->Update(0.1f);
    EXPECT_FALSE(g->IsActive());
    EXPECT_EQ(zNPCProjectileInternal::SplatDecals(), decals + 1) << "a wall gets a splat decal";
    EXPECT_LT(g->position.z, 0.7f) << "stopped at the wall, not moved on";
    EXPECT_TRUE(p->hits.empty()) << "the splat was on the wall, not on the player";
    EXPECT_EQ(ActiveExplosions(), 1);
    zNPCProjectileGrub::GetSystem()->Update(0.0f);
    // Farther than 0.5 from the splat point: no damage.
    EXPECT_TRUE(p->hits.empty());
}

TEST_F(GrubTest, APlayerHitIsDamagedAndAnNPCHitDamagesNobody)
{
    HitPlayer* p = Placed({0.0f, 1.0f, 0.6f}, 0.3f);
    zNPCProjectileGrub* g = Grub({0, 1, 0}, {0, 0, 1}, 5.0f);
    const u32 decals = zNPCProjectileInternal::SplatDecals();
    zNPCProjectileGrub::GetSystem()->Update(0.1f);
    EXPECT_FALSE(g->IsActive());
    EXPECT_EQ(zNPCProjectileInternal::SplatDecals(), decals) << "no decal on a player";
    ASSERT_EQ(p->hits.size(), 1u);
    EXPECT_EQ(p->hits[0].damage, 20);
    EXPECT_EQ(p->hits[0].source, zHS_ENEMY_DAMAGE);

    p->hits.clear();
    // The hit spheres and the model matrix hold the player's place separately, so both are moved.
    // Ten units behind the shot, the player leaves the NPC as the only thing in its path.
    p->spheres = {{{0.0f, 1.0f, -10.0f}, 0.3f}};
    playerMat[0].pos = {0.0f, 1.0f, -10.0f};
    // Same place and radius as the player had, so only the kind of target differs between the two
    // shots.
    xEnt* npc = Ent(eBaseTypeNPC, {0, 1, 0.6f}, 0.3f, &npcs_grid);
    zNPCProjectileGrub* h = Grub({0, 1, 0}, {0, 0, 1}, 5.0f);
    zNPCProjectileGrub::GetSystem()->Update(0.1f);
    EXPECT_FALSE(h->IsActive());
    EXPECT_TRUE(EventsTo(npc).empty()) << "no damage event to the NPC";
    EXPECT_TRUE(p->hits.empty());
}

TEST_F(GrubTest, TheOwnerIsNeverHit)
{
    // The owner's sphere reaches from z -0.2 to 0.8, so the grub starts inside it and the 0.5 step
    // ends inside it too. Without the owner being passed over, a grub would splat as it was
    // launched.
    xEnt* owner = Ent(eBaseTypeNPC, {0, 1, 0.3f}, 0.5f, &npcs_grid);
    zNPCProjectileGrub* g = Grub({0, 1, 0}, {0, 0, 1}, 5.0f, owner);
    zNPCProjectileGrub::GetSystem()->Update(0.1f);
    EXPECT_TRUE(g->IsActive());
}

TEST_F(GrubTest, TheShockwaveSplatsAGrubWithoutDamage)
{
    // The grub starts 0.2 from the centre of this 0.3 sphere, so the player is well within reach
    // and the lack of a hit comes from the way it was killed.
    HitPlayer* p = Placed({0.0f, 1.0f, 0.2f}, 0.3f);
    zNPCProjectileGrub* g = Grub({0, 1, 0}, {0, 0, 1}, 5.0f);
    zNPCProjectileGrub::GetSystem()->KillProjectilesInRangeOfPos(xVec3{0, 1, 0}, 1.0f);
    EXPECT_FALSE(g->IsActive());
    EXPECT_TRUE(p->hits.empty());
    EXPECT_EQ(ActiveExplosions(), 1);
}

TEST_F(GrubTest, TheTwentyFirstHitExplosionIsDropped)
{
    xMat4x3 m{};
    for (s32 i = 0; i < 21; i++)
    {
        zNPCProjectileGrubHitExplosionEmit(m);
    }
    EXPECT_EQ(ActiveExplosions(), 20);
    // Half of the 0.3 s after which the explosions are gone: by then the scale is at 0.5 and the
    // alpha has come down to 0.75.
    zNPCProjectileGrubFX_Update(0.15f);
    GrubHitExplosion& e = zNPCProjectileGrubFX_HitExplosions()[0];
    EXPECT_NEAR(e.model->Scale[0], 0.5f, 1e-5f);
    EXPECT_NEAR(e.model->Alpha, 0.75f, 1e-5f);
    zNPCProjectileGrubFX_Update(0.15f);
    EXPECT_EQ(ActiveExplosions(), 0);
}

TEST_F(GrubTest, WithoutItsModelAGrubIsRefusedWithItsReport)
{
    // Replaces the fixture's finder for this test, so every look-up fails; TearDown clears
    // whichever one is set.
    zNPCProjectileInternal::SetFinder([](u32, u32, u32*) -> void* { return nullptr; });
    const std::string printed = Printed([] { EXPECT_EQ(Grub({0, 1, 0}, {0, 0, 1}, 5.0f), nullptr); });
#ifdef X_DEBUG
    // The report is checked in debug builds only, while the refusal itself is expected in all of
    // them.
    EXPECT_NE(printed.find("Can't find model for grub"), std::string::npos);
#endif
    EXPECT_EQ(zNPCProjectileGrub::GetSystem()->endIndex, -1);
}

// Homing: at most 12 x dt of sideways velocity a frame, never towards a
// target behind.
TEST(GrubHoming, TurnsAtMostTheTurnSpeedAndNeverTowardsATargetBehind)
{
    struct Case
    {
        xVec3 d;
        bool turns;
    };
    const f32 dt = 0.05f;
    const xVec3 v{0, 0, TGRUB_SPEED};
    // Makes the diagonal cases unit vectors, since 0.5 + 0.5 = 1.
    const f32 s = std::sqrt(0.5f);
    const Case cases[] = {
        {{s, 0, s}, true},      // 45 degrees to the right
        {{1, 0, 0.001f}, true}, // almost square: still ahead
        {{0, 0, 1}, false},     // straight ahead: nothing to turn
        {{s, 0, -s}, false},    // behind
        {{0, 0, -1}, false},    // straight behind
    };
    for (const Case& c : cases)
    {
        // The last argument is the most the velocity may change in this frame: 12 x 0.05 = 0.6, a
        // length and not an angle.
        const xVec3 out = zNPCProjectileGrubHome(v, c.d, TGRUB_TURN_SPEED * dt);
        const xVec3 dv{out.x - v.x, out.y - v.y, out.z - v.z};
        const f32 change = std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z);
        if (c.turns)
        {
            EXPECT_NEAR(change, TGRUB_TURN_SPEED * dt, 1e-4f) << c.d.x << "," << c.d.z;
            EXPECT_GT(out.x, 0.0f);
        }
        else
        {
            // Exactly zero, not nearly. Straight ahead and straight behind have no sideways part,
            // and normalising that zero vector would give NaN, which fails this comparison.
            EXPECT_EQ(change, 0.0f) << c.d.x << "," << c.d.z;
        }
    }
}

TEST_F(GrubTest, ATrackingGrubKeepsItsSpeedAndTurnsTowardsItsTarget)
{
    HitPlayer* p = Placed({5.0f, 0.0f, 5.0f}, 0.3f);
    TGrubConfig c{nullptr, p, {0, 0, 0}, {0, 0, 1}, 10};
    zNPCProjectileTrackingGrub* g = zNPCProjectileTrackingGrub::GetSystem()->Spawn(&c);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->wingModel, nullptr);
    const xVec3 before = g->position;
    zNPCProjectileTrackingGrub::GetSystem()->Update(0.1f);
    const xVec3 d{g->position.x - before.x, g->position.y - before.y, g->position.z - before.z};
    // Sideways velocity added on its own would make the grub faster with each turn. A step of
    // exactly speed x dt shows that the turn changes the direction only.
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), TGRUB_SPEED * 0.1f, 1e-4f);
    EXPECT_GT(g->dir.x, 0.0f);
    EXPECT_NEAR(g->wingModel->Mat[0].pos.x, g->position.x, 1e-6f);
}

TEST_F(GrubTest, TheTrackingGrubsTargetChoice)
{
    HitPlayer* nearer = Placed({1.0f, 0.0f, 0.0f});
    HitPlayer* main = Placed({9.0f, 0.0f, 0.0f});
    HitPlayer* mid = Placed({4.0f, 0.0f, 0.0f});
    // The main character is the farthest and was placed second, so neither distance nor order
    // could pick it by accident in mode 0.
    main->brain_id = s32(eBrainType_Player_Nilo);
    const xVec3 from{0, 0, 0};
    EXPECT_EQ(zNPCProjectileTrackingGrub::ChooseTarget(from, 0), main) << "mode 0: the main character";
    EXPECT_EQ(zNPCProjectileTrackingGrub::ChooseTarget(from, 1), nearer) << "else the nearest";
    // The defeats add up from here: with the player at 1 down, the next nearest is the one at 4,
    // not the main character at 9.
    nearer->SetFlag(k_ZPLAYER_DEFEATED, true);
    EXPECT_EQ(zNPCProjectileTrackingGrub::ChooseTarget(from, 1), mid) << "standing players only";
    mid->SetFlag(k_ZPLAYER_DEFEATED, true);
    main->SetFlag(k_ZPLAYER_DEFEATED, true);
    EXPECT_EQ(zNPCProjectileTrackingGrub::ChooseTarget(from, 1), nearer) << "all defeated: the first";
}

// A launcher (a behaviour NPC sent eEventLaunchGrub or eEventLaunchTGrub)
// fires from its chest, 0.6 ahead of it, at the first player's chest; the
// grub flies at its own speed for speed 0 and splats on the player with
// its damage; the tracking grub homes on the player. No launcher, no shot.
TEST_F(GrubTest, ALauncherFiresFromItsChestAtTheFirstPlayer)
{
    HitPlayer* p = Placed({0.0f, 0.0f, 6.0f});
    // Placed puts the sphere at the feet; the shot aims at chest height, so the sphere is raised
    // to y 1 for the grub to meet it.
    p->spheres = {{{0.0f, 1.0f, 6.0f}, 0.5f}};
    xEnt* chef = Ent(eBaseTypeNPC, {0, 0, 0}, 0.5f, &npcs_grid);
    ASSERT_TRUE(zNPCProjectileFireGrubAtPlayer(chef, 0.0f));
    const zNPCProjectileGrub& g = zNPCProjectileGrub::GetSystem()->At(0);
    EXPECT_TRUE(g.IsActive());
    EXPECT_EQ(g.owner, chef);
    EXPECT_NEAR(g.position.y, 1.2f, 1e-5f);
    EXPECT_NEAR(g.position.z, 0.6f, 1e-5f);
    // From (0, 1.2, 0.6) to (0, 1, 6) is 5.4 along z and 0.2 down, whose square is the 0.04.
    EXPECT_NEAR(g.dir.z, 5.4f / std::sqrt(5.4f * 5.4f + 0.04f), 1e-5f);
    EXPECT_LT(g.dir.y, 0.0f);
    EXPECT_EQ(g.speed, GRUB_SPEED);
    // At 5 units a second the grub needs about a second to reach the player; 40 frames of 1/30 s
    // leave a margin and still bound the loop if it misses.
    for (int i = 0; i < 40 && g.IsActive(); i++)
    {
        zNPCProjectileGrub::GetSystem()->Update(1.0f / 30.0f);
    }
    EXPECT_FALSE(g.IsActive());
    ASSERT_EQ(p->hits.size(), 1u);
    EXPECT_EQ(p->hits[0].damage, 20);

    ASSERT_TRUE(zNPCProjectileFireTrackingGrubAtPlayer(chef, 0));
    const zNPCProjectileTrackingGrub& t = zNPCProjectileTrackingGrub::GetSystem()->At(0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.target, p);
    EXPECT_EQ(t.owner, chef);

    EXPECT_FALSE(zNPCProjectileFireGrubAtPlayer(nullptr, 0.0f));
    EXPECT_FALSE(zNPCProjectileFireTrackingGrubAtPlayer(nullptr, 0));
}

// A sheet held by its owner follows the owner's model at its offset; once
// thrown it passes defeated players, shatters on a standing one without
// damage, and a flight that meets nothing ends after 15 s.
TEST_F(GrubTest, AMetalSheetIsHeldThenFliesPastDefeatedPlayersAndShattersOnAStandingOne)
{
    xEnt* owner = Ent(eBaseTypeNPC, {0, 0, 0}, 0.5f);
    owner->model->BoneCount = 0;
    HitPlayer* down = Placed({1.9f, 0.03f, 4.0f}, 0.4f);
    down->SetFlag(k_ZPLAYER_DEFEATED, true);
    // Both players share x and y and differ only in z, so a sheet thrown along +z comes to the
    // defeated one first and then to this one.
    HitPlayer* up = Placed({1.9f, 0.03f, 7.0f}, 0.4f);
    MetalSheetConfig c{};
    c.owner = owner;
    c.startMat.right = {1, 0, 0};
    c.startMat.up = {0, 1, 0};
    c.startMat.at = {0, 0, 1};
    c.attachBone = 0;
    auto* sys = zNPCProjectileMetalSheet::GetSystem();
    zNPCProjectileMetalSheet* s = sys->Spawn(&c);
    ASSERT_NE(s, nullptr);
    sys->Update(0.1f);
    EXPECT_NEAR(s->position.x, OFFSET_X, 1e-5f);
    EXPECT_NEAR(s->position.z, OFFSET_Z, 1e-5f);
    s->Throw({0, 0, 1});
    for (s32 i = 0; i < 6 && s->IsActive(); i++)
    {
        sys->Update(0.05f); // half a unit a frame
    }
    EXPECT_TRUE(s->IsActive()) << "the defeated player at 4 is passed";
    // Up to 5 units more on top of the 3 already flown, enough to reach the standing player at 7.
    for (s32 i = 0; i < 10 && s->IsActive(); i++)
    {
        sys->Update(0.05f);
    }
    EXPECT_FALSE(s->IsActive());
    EXPECT_LT(s->position.z, 7.0f);
    EXPECT_TRUE(up->hits.empty() && down->hits.empty()) << "a sheet deals no damage";
    // The shockwave leaves sheets alone.
    zNPCProjectileMetalSheet* t = sys->Spawn(&c);
    ASSERT_NE(t, nullptr);
    // Centred on the sheet itself, so range can't be what spares it; the same call splats a grub.
    sys->KillProjectilesInRangeOfPos(t->position, 10.0f);
    EXPECT_TRUE(t->IsActive());
    // Straight up, where there is nothing to meet, so only the time limit can end this flight.
    t->Throw({0, 1, 0});
    // Fourteen steps of one second stop just short of the limit; the single update after them is
    // the fifteenth.
    for (s32 i = 0; i < 14; i++)
    {
        sys->Update(1.0f);
    }
    EXPECT_TRUE(t->IsActive());
    sys->Update(1.0f);
    EXPECT_FALSE(t->IsActive()) << "15 s of flight";
}
} // namespace
