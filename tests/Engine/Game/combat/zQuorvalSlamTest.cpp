// Ground slams: the manager's slots, the waves' timing and fading, the
// one-time damage at the start, the crack decal's ground test, and
// configurations that must not stall a frame.

#include "CombatFixture.h"
#include "xEvent.h"
#include "zQuorvalSlamMgr.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// The frame counts in these tests depend on this step: at 1/60 s, a wave life of 0.3 s is 18
// updates.
constexpr f32 kFrame = 1.0f / 60.0f;

struct SlamTest : CombatTest
{
    // Slams get this by address and write the centre burst's timers and position into it, so it
    // must outlive them. SetDefaults in SetUp undoes what a test changed.
    zQuorvalSlam::config cfg;
    xMat4x3 at{};

    void SetUp() override
    {
        CombatTest::SetUp();
        // The manager is global. Removing it here as well as in TearDown gives each test a start
        // without slams, whatever ran before.
        zQuorvalSlamMgr::Remove();
        cfg.SetDefaults();
        at.right = {1, 0, 0};
        at.up = {0, 1, 0};
        at.at = {0, 0, 1};
        at.pos = {0, 0, 0};
    }
    void TearDown() override
    {
        zQuorvalSlamMgr::Remove();
        CombatTest::TearDown();
    }
    // The three slam objects the player makes.
    static void MakeSlams(s32 n = 3)
    {
        // The pointers are dropped on purpose: a new slam enters itself in the manager's list, and
        // the tests find it again through UsedList.
        for (s32 i = 0; i < n; i++)
        {
            ASSERT_NE(new zQuorvalSlam, nullptr);
        }
    }
    // By default a slam has no hit points, no radius and no owner, for tests that look at timing
    // alone. The result is false when no idle slam is left or none was made.
    bool Start(s16 hitPoints = 0, f32 radius = 0.0f, xEnt* owner = nullptr)
    {
        return zQuorvalSlamMgr::StartSlam(at, radius, hitPoints, &cfg, owner, false, zHS_QUORVALSLAM_LEVEL1);
    }
    static zQuorvalSlam* Running()
    {
        // The used list holds idle slams too, so isActive has to be checked. With several running,
        // the one nearest the head of the list is returned.
        for (zQuorvalSlam* s = zQuorvalSlamMgr::UsedList(); s != nullptr; s = s->next)
        {
            if (s->isActive)
            {
                return s;
            }
        }
        return nullptr;
    }
};

TEST_F(SlamTest, ThreeWavesStartFourFramesApartFadeAndEndTheSlam)
{
    MakeSlams();
    ASSERT_TRUE(Start());
    zQuorvalSlam* s = Running();
    ASSERT_NE(s, nullptr);
    s32 firstFrame[3] = {-1, -1, -1};
    s32 frames[3] = {};
    s32 endFrame = -1;
    f32 alphaAtHalf[3] = {};
    // 60 frames are a full second, over twice the expected length. A slam that does not end leaves
    // endFrame at -1 and fails below instead of looping on.
    for (s32 frame = 1; frame <= 60 && endFrame < 0; frame++)
    {
        zQuorvalSlamMgr::Update(kFrame);
        for (s32 w = 0; w < 3; w++)
        {
            // A wave's life has to stay at 0 until it starts; otherwise waves 0 and 1 would also
            // be noted in frame 1.
            if (s->wave[w].enabled || s->wave[w].life > 0.0f)
            {
                if (firstFrame[w] < 0)
                {
                    firstFrame[w] = frame;
                }
            }
            // Nine updates after the start are 0.15 s, half of the 0.3 s life. One frame is worth
            // 1/18 or about 0.056 of alpha, more than the 0.04 allowed below, so being a frame out
            // fails.
            if (firstFrame[w] > 0 && frame - firstFrame[w] == 9)
            {
                alphaAtHalf[w] = s->wave[w].alpha;
            }
            frames[w] += s->wave[w].enabled ? 1 : 0;
        }
        if (!s->isActive)
        {
            endFrame = frame;
        }
    }
    // The last wave record starts first.
    EXPECT_EQ(firstFrame[2], 1);
    EXPECT_EQ(firstFrame[1], 5);
    EXPECT_EQ(firstFrame[0], 9);
    for (s32 w = 0; w < 3; w++)
    {
        // 0.3 s of life: 18 updates (one more for rounding).
        EXPECT_GE(frames[w], 17) << w;
        EXPECT_LE(frames[w], 18) << w;
        // Linear over the whole life: half way, half the alpha.
        EXPECT_NEAR(alphaAtHalf[w], 0.5f, 0.04f) << w;
    }
    // About 0.45 s after the start.
    EXPECT_GE(endFrame, 26);
    // Wave 0 starts last, in frame 9, and lasts 18 updates: 9 + 18 = 27, with one frame of room
    // either way for rounding.
    EXPECT_LE(endFrame, 28);
}

TEST_F(SlamTest, TheStartDamagesObjectsAndNPCsOnceAndNeverThePlayer)
{
    Grids();
    MakeSlams();
    // Stands 1 from the centre, well inside the radius of 3, and is passed as the slam's owner.
    // The empty hit list thus comes from being left out, not from distance.
    HitPlayer* player = Player({{{1, 0, 0}, 0.5f}});
    xEnt* near = Ent(eBaseTypeDestructObj, {2, 0, 0}, 0.5f, &colls_grid);
    // Has the same base type as the object above and differs by its grid, so a hit here shows that
    // the second grid is searched too.
    xEnt* npc = Ent(eBaseTypeDestructObj, {0, 0, 2.5f}, 0.5f, &npcs_grid);
    // Its nearest side is 5 - 0.5 = 4.5 from the centre, beyond the radius of 3.
    xEnt* far = Ent(eBaseTypeDestructObj, {5, 0, 0}, 0.5f, &colls_grid);
    ASSERT_TRUE(Start(30, 3.0f, player));
    // 40 updates outlast the whole slam of about 27, so damage repeated by a later wave would show
    // up as a second event.
    for (s32 frame = 0; frame < 40; frame++)
    {
        zQuorvalSlamMgr::Update(kFrame);
    }
    ASSERT_EQ(EventsTo(near).size(), 1u);
    EXPECT_EQ(EventsTo(near)[0].event, eEventHit);
    EXPECT_EQ(EventsTo(near)[0].params[0], 30.0f);
    EXPECT_EQ(EventsTo(near)[0].params[1], f32(zHS_QUORVALSLAM_LEVEL1));
    EXPECT_NEAR(EventsTo(near)[0].params[2], 6.0f, 1e-5f); // away speed 6
    ASSERT_EQ(EventsTo(npc).size(), 1u);
    EXPECT_EQ(EventsTo(npc)[0].params[0], 30.0f);
    EXPECT_TRUE(EventsTo(far).empty());
    EXPECT_TRUE(player->hits.empty());
}

TEST_F(SlamTest, TheCrackNeedsGroundJustBelowTheCentre)
{
    Grids();
    xEnt* ground = Ent(eBaseTypeDestructObj, {0, -1, 0}, 1.0f, &colls_grid);
    // Turns the helper's sphere into a slab 20 wide with its top at y = 0. The grid files an
    // entity by its bound, so it is taken out and added again after the change; otherwise it would
    // stay filed under the small sphere.
    ground->bound.type = k_XBOUNDTYPE_BOX;
    ground->bound.box.box.lower = {-10, -1, -10};
    ground->bound.box.box.upper = {10, 0, 10};
    xBoundUpdate(&ground->bound);
    xGridRemove(&ground->gridb);
    xGridAdd(&colls_grid, ground);

    xMat4x3 m;
    ASSERT_TRUE(zQuorvalSlam::FindDecalSpot(xVec3{1, 0, 2}, m));
    EXPECT_NEAR(m.pos.x, 1.0f, 1e-5f);
    // Ground and centre are both at height 0 here, and the decal's place is a quarter above them,
    // looking straight down.
    EXPECT_NEAR(m.pos.y, 0.25f, 1e-4f);
    EXPECT_NEAR(m.pos.z, 2.0f, 1e-5f);
    EXPECT_EQ(m.at.y, -1.0f);
    // The test accepts any turn about the vertical: it asks only that right has unit length and is
    // perpendicular to up, both measured in the ground plane.
    EXPECT_NEAR(m.right.x * m.right.x + m.right.z * m.right.z, 1.0f, 1e-5f);
    EXPECT_NEAR(m.right.x * m.up.x + m.right.z * m.up.z, 0.0f, 1e-5f);
    // Within a quarter below, still ground; a ledge higher up has none.
    EXPECT_TRUE(zQuorvalSlam::FindDecalSpot(xVec3{1, 0.2f, 2}, m));
    // The limit lies between 0.2, accepted above, and 0.3. The last point, at x = 20, is level
    // with the ground but past the slab's edge at 10.
    EXPECT_FALSE(zQuorvalSlam::FindDecalSpot(xVec3{1, 0.3f, 2}, m));
    EXPECT_FALSE(zQuorvalSlam::FindDecalSpot(xVec3{1, 2.0f, 2}, m));
    EXPECT_FALSE(zQuorvalSlam::FindDecalSpot(xVec3{20, 0, 2}, m));
}

TEST_F(SlamTest, EverySlamRunningDropsTheNextAndNoManagerStartsNone)
{
    EXPECT_FALSE(Start());
    MakeSlams();
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_TRUE(Start()) << i;
    }
    // The fourth start is refused outright; it does not take over a running slam.
    EXPECT_FALSE(Start());
    // A scene reset idles them all.
    zQuorvalSlamMgr::Reset();
    EXPECT_EQ(Running(), nullptr);
    EXPECT_TRUE(Start());
}

TEST_F(SlamTest, AFifthSlamObjectGetsAnExtraSlotWithOneReport)
{
#ifndef X_DEBUG
    // Skipping returns from the test at once, so the lines below are compiled in every
    // configuration but run only with X_DEBUG.
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    // Four objects fit without a report, one more than the three the player makes. The fifth is
    // the first to need an extra slot.
    std::string printed = Printed([] { MakeSlams(4); });
    EXPECT_EQ(printed.find("Too many quorvalslams"), std::string::npos);
    zQuorvalSlam* fifth = nullptr;
    printed = Printed([&] { fifth = new zQuorvalSlam; });
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(Count(printed, "Too many quorvalslams active at the same time"), 1u);
    // A new slam goes to the head of the list.
    EXPECT_EQ(zQuorvalSlamMgr::UsedList(), fifth);
    s32 n = 0;
    for (const zQuorvalSlam* s = zQuorvalSlamMgr::UsedList(); s != nullptr; s = s->next)
    {
        n++;
        // The low four bits must be clear: both particle positions start on a 16-byte boundary, in
        // the extra slot as in the regular ones.
        EXPECT_EQ(std::uintptr_t(&s->particles[0].pos) & 0xf, 0u);
        EXPECT_EQ(std::uintptr_t(&s->particles[1].pos) & 0xf, 0u);
        EXPECT_EQ(s->next == nullptr || s->next->prev == s, true);
    }
    EXPECT_EQ(n, 5);
}

// The centre burst's place and timers are the configuration's: a second
// slam of the same kind moves them to its own start.
TEST_F(SlamTest, SlamsOfOneConfigurationShareTheCentreBurst)
{
    // The second start comes while the first slam is still running, so it needs an object of its
    // own.
    MakeSlams(2);
    cfg.center.enable = 1;
    ASSERT_TRUE(Start());
    for (s32 frame = 0; frame < 6; frame++)
    {
        zQuorvalSlamMgr::Update(kFrame);
    }
    EXPECT_NEAR(cfg.center.time, cfg.center.timeInit - 6 * kFrame, 1e-4f);
    at.pos = {5, 0, -3};
    // Six of about 27 frames have passed, so the first slam is still active and will count down
    // the same timer in the next update.
    ASSERT_TRUE(Start());
    EXPECT_EQ(cfg.center.time, cfg.center.timeInit);
    EXPECT_EQ(cfg.center.pos.x, 5.0f);
    EXPECT_EQ(cfg.center.pos.z, -3.0f);
    zQuorvalSlamMgr::Update(kFrame);
    // One countdown, which each running slam runs.
    EXPECT_NEAR(cfg.center.time, cfg.center.timeInit - 2 * kFrame, 1e-5f);
}

// num_waves is held within the three wave records a slam has.
TEST_F(SlamTest, WaveCountsOutsideZeroToThreeAreHeldInside)
{
    MakeSlams(1);
    // started is num_waves clamped to 0..3: -4 becomes 0 and 1000000 becomes 3. Unclamped, the
    // large count would index far past wave[2].
    struct Case
    {
        s32 num_waves;
        s32 started;
    } cases[] = {{0, 0}, {-4, 0}, {1, 1}, {3, 3}, {7, 3}, {1000000, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.num_waves);
        zQuorvalSlamMgr::Reset();
        cfg.num_waves = c.num_waves;
        ASSERT_TRUE(Start(5, 1.0f));
        zQuorvalSlam* s = Running();
        ASSERT_NE(s, nullptr);
        s32 started = 0;
        bool seen[3] = {};
        s32 frames = 0;
        // The cap of 120 frames, 2 s, turns a slam that does not finish into a failed check
        // instead of a hang.
        while (s->isActive && frames < 120)
        {
            zQuorvalSlamMgr::Update(kFrame);
            frames++;
            for (s32 w = 0; w < 3; w++)
            {
                // A wave stays enabled for many updates; seen makes it count once.
                if (s->wave[w].enabled && !seen[w])
                {
                    seen[w] = true;
                    started++;
                }
            }
        }
        EXPECT_EQ(started, c.started);
        EXPECT_FALSE(s->isActive);
        if (c.started == 0)
        {
            // Sound and damage at the start, over in the first update.
            EXPECT_EQ(frames, 1);
        }
    }
}

// Emission rates of 0 or less, or too fine to count, never stall an update.
TEST_F(SlamTest, EmissionRatesThatWouldNeverEndEmitNothingOrAFew)
{
    MakeSlams(1);
    // At 1e-30 s a particle, one frame would owe about 1.7e28 of them. NaN compares false with
    // everything, so a test such as rate <= 0 would let it pass.
    const f32 rates[] = {0.0f, -1.0f, 1e-30f, __builtin_nanf("")};
    for (f32 rate : rates)
    {
        SCOPED_TRACE(rate);
        zQuorvalSlamMgr::Reset();
        cfg.genParTime = rate;
        cfg.center.enable = 1;
        cfg.center.genTimeInit = rate;
        ASSERT_TRUE(Start());
        zQuorvalSlam* s = Running();
        ASSERT_NE(s, nullptr);
        for (s32 frame = 0; frame < 40; frame++)
        {
            zQuorvalSlamMgr::Update(kFrame);
        }
        EXPECT_FALSE(s->isActive);
        // Fails for NaN as well as for a negative time, because NaN >= 0 is false. The bad rate
        // must therefore not end up in the timer.
        EXPECT_GE(cfg.center.genTime, 0.0f);
    }
}
} // namespace
