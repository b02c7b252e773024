// The combat pass and the combat system: attacks following the animation,
// hit windows, sweeps through the grids and the players, hit memory,
// decaying damage, knockback, the side rule and the registration list.

#include "CombatFixture.h"
#include "xAnim.h"
#include "xEvent.h"
#include "zCombatAttack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A fighter with one bone, whose animation state and time the test sets.
struct Fighter
{
    xEnt ent{};
    xEntFrame frame{};
    xModelInstance model{};
    xMat4x3 mats[2]{};
    xAnimPlay play{};
    xAnimSingle single{};
    zCombat combat{};
};

xMat4x3 Identity(const xVec3& pos)
{
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    m.pos = pos;
    return m;
}

struct CombatPassTest : CombatTest
{
    Fighter f;
    xAnimState idle{}, punch{}, chained{}, punch2{};
    std::vector<zCombatAttack> table;

    void SetUp() override
    {
        CombatTest::SetUp();
        Grids();
        zCombatSystemReset();
        idle.ID = 1;
        idle.Name = "Idle";
        punch.ID = 2;
        punch.Name = "Punch";
        punch.UserFlags = k_ZCOMBAT_STATE_STARTS_ATTACK;
        chained.ID = 3;
        chained.Name = "PunchChain";
        chained.UserFlags = k_ZCOMBAT_STATE_CONTINUES_ATTACK;
        punch2.ID = 4;
        punch2.Name = "Punch2";
        punch2.UserFlags = k_ZCOMBAT_STATE_STARTS_ATTACK;

        f.ent.baseType = eBaseTypeDestructObj;
        f.ent.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        f.ent.model = &f.model;
        f.ent.frame = &f.frame;
        f.frame.mat = Identity({0, 0, -5});
        xBoundFromSphere(f.ent.bound, {0, 0, -5}, 0.5f);
        f.model.Mat = f.mats;
        f.model.BoneCount = 1;
        f.model.Anim = &f.play;
        f.mats[0] = Identity({0, 0, 0});
        f.mats[1] = Identity({0, 0, -2});
        f.play.Single = &f.single;
        f.single.State = &idle;
        f.single.CurrentSpeed = 1.0f;
        f.combat.Setup(&f.ent);
        f.ent.user_data = &f.combat;
    }

    zCombatAttack& Attack(u32 state, s16 damage = 10, u32 flags = 0)
    {
        zCombatAttack a{};
        a.state = state;
        a.attackStart = 0.0f;
        a.attackEnd = 10.0f;
        a.attackRadius = 0.3f;
        a.hitBones[0].bone = 0;
        a.damage = damage;
        a.source = zHS_MELEE_MID;
        a.flags = flags;
        table.push_back(a);
        return table.back();
    }

    void Arm() { f.combat.Init(nullptr, 0.5f, table.data(), u16(table.size()), 100, 1.0f, "Test", nullptr); }

    // A victim at the origin, in the collision grid, that the player's
    // kind of mover tests and is pushed out of.
    xEnt* Victim(const xVec3& pos = {0, 0, 0})
    {
        xEnt* v = Ent(eBaseTypeDestructObj, pos, 0.5f, &colls_grid);
        v->flags |= XENT_FLAG_VISIBLE;
        return v;
    }

    // One pass in `state` at animation time `t` with the bone at z.
    void Step(xAnimState& state, f32 t, f32 boneZ, f32 dt = 0.1f)
    {
        f.single.State = &state;
        f.single.Time = t;
        f.mats[1].pos.z = boneZ;
        f.combat.PostUpdate(&f.ent, dt);
    }

    static std::vector<f32> Damages(const xEnt* v)
    {
        std::vector<f32> out;
        for (const LoggedEvent& e : EventsTo(v))
        {
            if (e.event == eEventHit)
            {
                out.push_back(e.params[0]);
            }
        }
        return out;
    }
};

// The bone swings through the victim every frame: -2 to 2 and back.
f32 Swing(s32 i)
{
    return (i % 2 == 0) ? 2.0f : -2.0f;
}

TEST_F(CombatPassTest, RepeatFlagHitsEachFrameOtherwiseOncePerAttackAlsoAcrossChainedStates)
{
    struct Case
    {
        const char* name;
        u32 flags;
        bool chain;
        size_t hits;
    };
    const Case cases[] = {{"once", 0, false, 1}, {"repeat", zASF_REPEAT_HITS, false, 3}, {"once, chained", 0, true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        table.clear();
        Attack(punch.ID, 10, c.flags);
        Arm();
        xEnt* v = Victim();
        Step(idle, 0.0f, -2.0f);
        Step(punch, 0.0f, -2.0f); // the attack starts: no sweep across the change
        for (s32 i = 0; i < 3; i++)
        {
            Step(c.chain && i > 0 ? chained : punch, 0.1f * f32(i + 1), Swing(i));
        }
        EXPECT_EQ(Damages(v).size(), c.hits);
        Step(idle, 0.0f, -2.0f);
        EXPECT_EQ(f.combat.runningAttack, nullptr);
        EXPECT_EQ(f.combat.hitObjectCount, 0);
        EventLog().clear();
    }
}

TEST_F(CombatPassTest, DecayingDamageLosesAThirdPerHit)
{
    Attack(punch.ID, 10, zASF_DECAYING_DAMAGE | zASF_REPEAT_HITS);
    Arm();
    xEnt* v = Victim();
    Step(punch, 0.0f, -2.0f);
    for (s32 i = 0; i < 8; i++)
    {
        Step(punch, 0.1f * f32(i + 1), Swing(i));
    }
    EXPECT_EQ(Damages(v), (std::vector<f32>{10, 7, 5, 4, 3, 2, 2, 2}));
}

TEST_F(CombatPassTest, WindowEndEqualToStartStaysOpenAndNegativeDamageNeverSweeps)
{
    zCombatAttack& open = Attack(punch.ID, 5);
    open.attackStart = 0.5f;
    open.attackEnd = 0.5f;
    zCombatAttack& harmless = Attack(punch2.ID, -1, zASF_REPEAT_HITS);
    harmless.attackStart = 0.0f;
    Arm();
    xEnt* v = Victim();
    Step(punch, 0.0f, -2.0f);
    Step(punch, 0.4f, 2.0f); // before the window
    EXPECT_TRUE(Damages(v).empty());
    Step(punch, 0.45f, -2.0f);
    Step(punch, 5.0f, 2.0f); // long after the start: still open
    EXPECT_EQ(Damages(v).size(), 1u);

    EventLog().clear();
    Step(punch2, 0.0f, -2.0f);
    for (s32 i = 0; i < 4; i++)
    {
        Step(punch2, 0.1f * f32(i + 1), Swing(i));
    }
    EXPECT_TRUE(Damages(v).empty());
    EXPECT_EQ(f.combat.runningAttack, &table[1]);
}

TEST_F(CombatPassTest, AStateChangeResetsTheSweep)
{
    Attack(punch.ID, 5, zASF_REPEAT_HITS);
    Attack(punch2.ID, 5, zASF_REPEAT_HITS);
    Arm();
    xEnt* v = Victim();
    Step(idle, 0.0f, -2.0f);
    Step(punch, 0.0f, 2.0f); // the bone jumped through the victim between states
    Step(punch2, 0.0f, -2.0f);
    Step(chained, 0.0f, 2.0f); // fresh start only when no attack ran; here it keeps punch2
    EXPECT_EQ(Damages(v).size(), 1u);
    EXPECT_EQ(f.combat.runningAttack, &table[1]);
}

TEST_F(CombatPassTest, AMissingAttackStateIsReportedAndStaysIdle)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    Arm();
    const std::string printed = Printed([&] { Step(punch, 0.0f, 0.0f); });
    EXPECT_NE(printed.find("cannot find animation state Punch"), std::string::npos) << printed;
    EXPECT_EQ(f.combat.runningAttack, nullptr);
}

TEST_F(CombatPassTest, TheTwentyFifthTargetIsDroppedWithOneReport)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    Attack(punch.ID, 5);
    Arm();
    std::vector<xEnt*> victims;
    for (s32 i = 0; i < 26; i++)
    {
        victims.push_back(Victim({0, 0, -20.0f + 1.5f * f32(i)}));
    }
    Step(punch, 0.0f, -21.0f);
    const std::string printed = Printed([&] { Step(punch, 0.1f, 20.0f); });
    size_t hit = 0;
    for (xEnt* v : victims)
    {
        hit += Damages(v).size();
    }
    EXPECT_EQ(hit, MAX_HIT_OBJECTS);
    EXPECT_EQ(Count(printed, "ASSERTION FAILED (hitObjectCount < MAX_HIT_OBJECTS)"), 1u) << printed;
}

TEST_F(CombatPassTest, KnockbackFromTheAttacksSpeedsOrFromTheBlowsDirection)
{
    struct Case
    {
        const char* name;
        f32 away, up;
        f32 kx, kz;
    };
    // The attacker's centre is at z -5, the victim at the origin; the blow
    // travels along +z.
    const Case cases[] = {{"both zero", 0, 0, 0, 7}, {"away and up", 3, 2, 0, 3}, {"up only", 0, 2, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        table.clear();
        zCombatAttack& a = Attack(punch.ID, 5);
        a.velocityAway = c.away;
        a.velocityUp = c.up;
        Arm();
        xEnt* v = Victim();
        Step(idle, 0.0f, -2.0f);
        Step(punch, 0.0f, -2.0f);
        Step(punch, 0.1f, 2.0f);
        const std::vector<LoggedEvent> got = EventsTo(v);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].from, &f.ent);
        EXPECT_FLOAT_EQ(got[0].params[1], f32(zHS_MELEE_MID));
        EXPECT_NEAR(got[0].params[2], c.kx, 1e-4f);
        EXPECT_NEAR(got[0].params[3], c.kz, 1e-4f);
        EventLog().clear();
    }
}

TEST_F(CombatPassTest, APlayerIsHitThroughItsSpheresWithTheSideOfTheBlow)
{
    zCombatAttack& a = Attack(punch.ID, 5);
    a.velocityAway = 1.0f;
    Arm();
    HitPlayer* p = Player({xSphere{{0, 0, 0}, 0.5f}});
    p->flags |= XENT_FLAG_VISIBLE;
    xEntFrame pf{};
    pf.mat = Identity({0, 0, 0});
    p->frame = &pf;
    Step(punch, 0.0f, -2.0f);
    Step(punch, 0.1f, 2.0f);
    ASSERT_EQ(p->hits.size(), 1u);
    EXPECT_EQ(p->hits[0].target, zHT_BACK); // the attacker stands at -z, behind a player facing +z
    EXPECT_EQ(p->hits[0].damage, 5);
    p->frame = nullptr;
}

TEST_F(CombatPassTest, HitSpheresSitAtTheirBoneOffsetAndABadBoneIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    xMat4x3 mats[2];
    // World: turned a quarter round the y axis and moved; bone 0 moved up.
    mats[0] = Identity({10, 0, 0});
    mats[0].right = {0, 0, -1};
    mats[0].at = {1, 0, 0};
    mats[1] = Identity({0, 1, 0});
    const xVec3 offset{0.0f, 0.9f, 2.9f}; // the swipe's offset
    xSphere s{{0, 0, 0}, 1.0f};
    ASSERT_TRUE(zCombat::UpdateSphere(&s, 0, mats, 1, &offset));
    EXPECT_NEAR(s.center.x, 12.9f, 1e-5f);
    EXPECT_NEAR(s.center.y, 1.9f, 1e-5f);
    EXPECT_NEAR(s.center.z, 0.0f, 1e-5f);
    ASSERT_TRUE(zCombat::UpdateSphere(&s, -1, mats, 1, &offset));
    EXPECT_NEAR(s.center.x, 10.0f, 1e-5f);
    s.center = {5, 5, 5};
    const std::string printed = Printed([&] { EXPECT_FALSE(zCombat::UpdateSphere(&s, 1, mats, 1, &offset)); });
    EXPECT_NE(printed.find("beyond"), std::string::npos) << printed;
    EXPECT_EQ(s.center.x, 5.0f);
}

TEST_F(CombatPassTest, TheSideRuleAboveBehindAt45AndAt46Degrees)
{
    xEnt* t = Victim();
    xEntFrame tf{};
    tf.mat = Identity({0, 0, 0});
    t->frame = &tf;
    auto at = [](f32 deg, f32 dist) {
        const f32 r = deg * 3.14159265f / 180.0f;
        return xVec3{std::sin(r) * dist, 0.0f, -std::cos(r) * dist};
    };
    struct Case
    {
        const char* name;
        xVec3 pos;
        zHitTarget want;
    };
    const Case cases[] = {
        {"above", {0, 5, 0}, zHT_FRONT},
        {"behind", at(0, 3), zHT_BACK},
        {"45 behind", at(45, 3), zHT_BACK},
        {"46 behind, right of the target", at(46, 3), zHT_LEFT},
        {"46 behind, left", at(-46, 3), zHT_RIGHT},
        {"in front", at(180, 3), zHT_FRONT},
        {"45 in front", at(135, 3), zHT_FRONT},
        {"46 in front", at(134, 3), zHT_LEFT},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zCombatGetHitTarget(&c.pos, t), c.want) << c.name;
    }
    EXPECT_EQ(zCombatGetHitTarget(static_cast<const xVec3*>(nullptr), t), zHT_GENERAL);
    EXPECT_EQ(zCombatGetHitTarget(static_cast<xEnt*>(nullptr), t), zHT_GENERAL);
    t->frame = nullptr;
}

TEST_F(CombatPassTest, SystemRegistersInOrderDropsThe97thAndAdvancesTheStampOnlyWithFighters)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    Attack(punch.ID, 5);
    Arm();
    zCombatSystemFrameStart();
    zCombatSystemUpdate(0.1f);
    EXPECT_EQ(zCombatBoundUpdateTime(), 0u);

    // Without an animation state: skipped silently.
    f.single.State = nullptr;
    zCombatSystemUpdateEntity(&f.ent, 0.1f);
    EXPECT_EQ(zCombatSystemCount(), 0u);
    f.single.State = &idle;

    // Without a combat record: reported, skipped.
    Fighter bare;
    bare.model.Anim = &bare.play;
    bare.play.Single = &bare.single;
    bare.single.State = &idle;
    bare.ent.model = &bare.model;
    std::string printed = Printed([&] { zCombatSystemUpdateEntity(&bare.ent, 0.1f); });
    EXPECT_EQ(Count(printed, "combat != NULL"), 1u) << printed;
    EXPECT_EQ(zCombatSystemCount(), 0u);

    printed = Printed([&] {
        for (u32 i = 0; i < MAX_COMBAT + 1; i++)
        {
            zCombatSystemUpdateEntity(&f.ent, 0.1f);
        }
    });
    EXPECT_EQ(zCombatSystemCount(), MAX_COMBAT);
    EXPECT_EQ(zCombatSystemEntity(MAX_COMBAT - 1), &f.ent);
    EXPECT_EQ(Count(printed, "ASSERTION FAILED (currentCombat < MAX_COMBAT)"), 1u) << printed;

    // Registered twice: run twice, the stamp advancing once.
    zCombatSystemFrameStart();
    zCombatSystemUpdateEntity(&f.ent, 0.1f);
    zCombatSystemUpdateEntity(&f.ent, 0.1f);
    EXPECT_EQ(zCombatSystemCount(), 2u);
    zCombatSystemUpdate(0.1f);
    EXPECT_EQ(zCombatBoundUpdateTime(), 1u);

    zCombatSystemReset();
    EXPECT_EQ(zCombatSystemCount(), 0u);
    EXPECT_EQ(zCombatBoundUpdateTime(), 0u);
}
} // namespace

namespace
{
TEST_F(CombatPassTest, ABoneBeyondTheModelsIsReportedAtInitAndItsSphereLeftOut)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    zCombatAttack& a = Attack(punch.ID, 5, zASF_REPEAT_HITS);
    a.hitBones[1].bone = 9; // the fighter has one bone
    a.effectBones[0].bone = 3;
    const std::string printed = Printed([&] { Arm(); });
    EXPECT_NE(printed.find("hit bone 9 beyond the model's 1 bones"), std::string::npos) << printed;
    EXPECT_NE(printed.find("effect bone 3 beyond"), std::string::npos) << printed;
    xEnt* v = Victim();
    const std::string during = Printed([&] {
        Step(punch, 0.0f, -2.0f);
        Step(punch, 0.1f, 2.0f);
    });
    EXPECT_EQ(during.find("beyond"), std::string::npos) << during;
    EXPECT_EQ(Damages(v).size(), 1u); // the good sphere still hits
}
} // namespace

namespace
{
// A target whose combat record has a body: the master round its centre
// and one node on its bone 0, which sits 2 to the right of the model.
struct BodyTarget
{
    xModelInstance model{};
    xMat4x3 mats[2]{};
    zCombat combat{};
    xEntFrame frame{};
};

struct CombatBodyTest : CombatPassTest
{
    BodyTarget t;

    HitPlayer* BodyPlayer(const xHierarchyBoundInitData* rows)
    {
        HitPlayer* p = Player({}); // no collision spheres: only the body can be hit
        p->flags |= XENT_FLAG_VISIBLE;
        xBoundFromSphere(p->bound, {0, 0, 0}, 3.0f);
        t.mats[0] = Identity({0, 0, 0});
        t.mats[1] = Identity({2, 0, 0});
        t.model.Mat = t.mats;
        t.model.BoneCount = 1;
        p->model = &t.model;
        t.combat.Setup(p, rows, 0);
        t.combat.Init(rows, 3.0f, nullptr, 0, 50, 1.0f, nullptr, nullptr);
        p->user_data = &t.combat;
        return p;
    }

    // A fresh attack of the fighter's bone along z at `x`, with the
    // target's body out of date.
    void SwingAt(f32 x)
    {
        t.combat.lastBoundUpdateTime = zCombatBoundUpdateTime() - 1;
        f.mats[1].pos.x = x;
        Step(idle, 0.0f, -2.0f);
        Step(punch, 0.0f, -2.0f);
        Step(punch, 0.1f, 2.0f);
    }
};

TEST_F(CombatBodyTest, TheNodesNotTheBoundTakeTheHitAndGiveItsSide)
{
    const xHierarchyBoundInitData rows[] = {{0, 0.5f, zHT_RIGHT}, {-2, 0, 0}};
    Attack(punch.ID, 5);
    Arm();
    HitPlayer* p = BodyPlayer(rows);
    ASSERT_EQ(t.combat.bounds.count, 1u);
    EXPECT_FLOAT_EQ(t.combat.bounds.master.r, 3.0f);

    SwingAt(0.0f); // through the master and the bound, beside the node
    EXPECT_TRUE(p->hits.empty());

    SwingAt(2.0f); // through the node on its bone
    ASSERT_EQ(p->hits.size(), 1u);
    EXPECT_EQ(p->hits[0].target, zHT_RIGHT); // no frames: the node's side
    EXPECT_NEAR(t.combat.bounds.nodes[0].sphere.center.x, 2.0f, 1e-5f);

    // With both frames the side is the blow's: the fighter stands behind.
    t.frame.mat = Identity({0, 0, 0});
    p->frame = &t.frame;
    t.mats[1].pos.x = -2.0f; // the bone moves, and the body with it
    SwingAt(-2.0f);
    ASSERT_EQ(p->hits.size(), 2u);
    EXPECT_EQ(p->hits[1].target, zHT_BACK);
    p->frame = nullptr;
}

TEST_F(CombatBodyTest, WithoutATableTheBodyHasNoNodesAndANodeBeyondTheBonesIsLeftOut)
{
    Attack(punch.ID, 5);
    Arm();
    HitPlayer* p = BodyPlayer(nullptr);
    EXPECT_EQ(t.combat.bounds.count, 0u);
    EXPECT_EQ(t.combat.bounds.maxCount, 16u); // the spare room
    SwingAt(2.0f);
    EXPECT_TRUE(p->hits.empty()); // no spheres: not hit at all

#ifdef X_DEBUG
    const xHierarchyBoundInitData rows[] = {{5, 0.5f, 1}, {0, 0.5f, zHT_LEFT}, {-1, 0.25f, 1}, {-2, 0, 0}};
    t.combat.Setup(p, rows, 0);
    EXPECT_EQ(t.combat.bounds.maxCount, 19u);
    const std::string printed = Printed([&] { t.combat.Init(rows, 3.0f, nullptr, 0, 50, 1.0f, nullptr, nullptr); });
    EXPECT_NE(printed.find("bound node 0 on bone 5 beyond the model's 1 bones"), std::string::npos) << printed;
    ASSERT_EQ(t.combat.bounds.count, 2u);
    EXPECT_EQ(t.combat.bounds.nodes[0].bone, 0);
    EXPECT_EQ(t.combat.bounds.nodes[1].bone, -1);
    const std::string during = Printed([&] { SwingAt(2.0f); });
    EXPECT_EQ(during.find("beyond"), std::string::npos) << during;
    ASSERT_EQ(p->hits.size(), 1u);
    EXPECT_EQ(p->hits[0].target, zHT_LEFT);
#endif
}
} // namespace
