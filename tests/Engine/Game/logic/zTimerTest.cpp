// Timers: the randomised start time, running and expiring through the
// update, the set and add events, resets and persistence.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xSerial.h"
#include "zTimer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr u32 kTimer = 0x700;
constexpr u32 kRec = 0x7EE;

// Make builds a timer with a single link, zEntEvent starts, stops or changes it, and Update counts
// it down. Since the link answers only to expiry, the recorder's log is a list of expiries.
struct TimerTest : ObjectsTest
{
    Recorder rec{kRec};
    xTimer timer = {};
    AssetBytes asset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zSceneObjHashtableAdd(kRec, &rec);
    }

    // The default range of 0 makes the start time exactly the given seconds, which the exact
    // comparisons rely on.
    void Make(f32 seconds, f32 range = 0.0f)
    {
        xTimerAsset a = {Head(kTimer, eBaseTypeTimer), seconds, range};
        // The empty list stands where other assets have their records: a timer's links follow its
        // head directly.
        asset = AssetBytes::Make(a, std::vector<u8>{}, {Link(eEventExpired, eEventExpired, kRec)});
        xTimerInit(static_cast<void*>(&timer), asset.As<void>());
        zSceneObjHashtableAdd(kTimer, &timer);
    }

    void Update(f32 dt) { xTimerUpdate(&timer, &scene, dt); }
};
} // namespace

TEST_F(TimerTest, InitIsIdleWithTheAssetTimeAndLinks)
{
    Make(5.0f);
    EXPECT_EQ(timer.state, k_XTIMER_IDLE);
    EXPECT_EQ(timer.secondsLeft, 5.0f);
    EXPECT_EQ(timer.tasset, asset.As<xTimerAsset>());
    EXPECT_EQ(timer.eventFunc, xTimerEventCB);
    ASSERT_EQ(timer.linkCount, 1);
    // The 8-byte base and two floats make 16 bytes.
    EXPECT_EQ(reinterpret_cast<const u8*>(timer.link), asset.As<u8>() + 16);
    // Idle timers do not count down.
    Update(10.0f);
    EXPECT_EQ(timer.secondsLeft, 5.0f);
}

TEST_F(TimerTest, RandomTimeIsWholeMillisecondsAroundTheBase)
{
    // 5 seconds give or take 0.5 is a thousand possible values, 4.500 to 5.499; the upper end
    // itself is not reached.
    xTimerAsset a = {Head(kTimer, eBaseTypeTimer), 5.0f, 0.5f};
    f32 lo = 100.0f;
    f32 hi = -100.0f;
    for (s32 i = 0; i < 2000; i++)
    {
        const f32 t = GetRandomizedTime(&a);
        ASSERT_GE(t, 4.5f - 1e-5f);
        ASSERT_LE(t, 5.499f + 1e-5f);
        // Counted from the lower bound, every draw must be a whole number of milliseconds, give or
        // take float rounding.
        const f32 ms = (t - 4.5f) * 1000.0f;
        ASSERT_NEAR(ms, std::round(ms), 0.01f) << t;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    // With 2000 even draws, missing the lowest or highest tenth of the range is practically
    // impossible; a constant result would fail here.
    EXPECT_LT(lo, 4.6f);
    EXPECT_GT(hi, 5.4f);

    // No range, a range below a millisecond, and a negative or unreadable
    // range all give the base time.
    for (f32 range : {0.0f, 0.0004f, -2.0f, std::nanf("")})
    {
        a.randomRange = range;
        EXPECT_EQ(GetRandomizedTime(&a), 5.0f) << range;
    }
}

TEST_F(TimerTest, RunningTimerExpiresInTheFrameThatEmptiesIt)
{
    Make(0.01f);
    zEntEvent(&timer, eEventRun);
    EXPECT_EQ(timer.state, k_XTIMER_RUNNING);
    Update(0.016f);
    // 0.01 - 0.016: the time left is not clamped to 0 on expiry.
    EXPECT_NEAR(timer.secondsLeft, -0.006f, 1e-6f);
    EXPECT_EQ(timer.state, k_XTIMER_IDLE);
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0].event, (u32)eEventExpired);
    EXPECT_EQ(rec.log[0].from, kTimer);
    // Expired and idle: no further expiry.
    Update(0.016f);
    EXPECT_EQ(rec.log.size(), 1u);
}

TEST_F(TimerTest, AddAndSetChangeTheTimeLeft)
{
    Make(1.0f);
    zEntEvent(&timer, eEventRun);
    zEntEvent(&timer, eEventTimerAdd, 2.0f, 0, 0, 0);
    // 1 + 2 - 2.9 leaves 0.1, so the added time counted; the next 0.2 uses it up.
    Update(2.9f);
    EXPECT_TRUE(rec.log.empty());
    Update(0.2f);
    EXPECT_EQ(rec.log.size(), 1u);

    // The timer is idle after its expiry. Setting the time does not start it.
    zEntEvent(&timer, eEventTimerSet, 7.0f, 0, 0, 0);
    EXPECT_EQ(timer.secondsLeft, 7.0f);
    EXPECT_EQ(timer.state, k_XTIMER_IDLE);
}

TEST_F(TimerTest, RunContinuesFromWhereItStopped)
{
    Make(3.0f);
    zEntEvent(&timer, eEventRun);
    Update(1.0f);
    zEntEvent(&timer, eEventStop);
    EXPECT_EQ(timer.state, k_XTIMER_IDLE);
    Update(1.0f);
    EXPECT_EQ(timer.secondsLeft, 2.0f);
    zEntEvent(&timer, eEventRun);
    // 2 - 2.5 leaves -0.5, and the next Run starts from that value.
    Update(2.5f);
    EXPECT_EQ(rec.log.size(), 1u);
    // Run again after expiry: the time is not reloaded, so it expires on
    // its next update.
    zEntEvent(&timer, eEventRun);
    Update(0.001f);
    EXPECT_EQ(rec.log.size(), 2u);
    EXPECT_LT(timer.secondsLeft, 0.0f);
}

TEST_F(TimerTest, ResetEventsGoBackToIdleWithAFreshTime)
{
    for (u32 event : {(u32)eEventReset, (u32)eEventDebugReset})
    {
        Make(4.0f);
        zEntEvent(&timer, eEventRun);
        Update(1.5f);
        zEntEvent(&timer, eEventDisable);
        // The timer was just disabled, hence the long call with FE_YES. The reset has to enable it
        // as well.
        zEntEvent(nullptr, 0, &timer, event, nullptr, nullptr, 0, FE_YES);
        EXPECT_EQ(timer.state, k_XTIMER_IDLE) << event;
        EXPECT_EQ(timer.secondsLeft, 4.0f) << event;
        EXPECT_TRUE(xBaseIsEnabled(&timer)) << event;
    }
}

TEST_F(TimerTest, SaveAndLoadKeepStateAndTime)
{
    Make(4.0f);
    zEntEvent(&timer, eEventRun);
    Update(1.25f);
    zEntEvent(&timer, eEventDisable);
    xSerial s;
    xTimerSave(&timer, &s);
    // One bit for enabled, eight for the state, 32 for the seconds: 41 in all.
    EXPECT_EQ(s.wbit, 1 + 8 + 32);
    // Puts the timer back to idle with 4 seconds, so the values below can only come from the load.
    xTimerReset(&timer);
    xTimerLoad(&timer, &s);
    EXPECT_EQ(timer.state, k_XTIMER_RUNNING);
    // 4 - 1.25 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(timer.secondsLeft, 2.75f);
    EXPECT_FALSE(xBaseIsEnabled(&timer));
}

TEST_F(TimerTest, AReceiverThatIsNoTimerIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make(1.0f);
    // Changed after init, so that the checks in event handling and in the update are the ones that
    // see the wrong type.
    timer.baseType = eBaseTypeCounter;
    const std::string out = Printed([&] {
        zEntEvent(&timer, eEventRun);
        Update(2.0f);
    });
    // Two separate checks: the event side names its receiver "to", the update names the timer "t".
    EXPECT_NE(out.find("to->baseType == eBaseTypeTimer"), std::string::npos) << out;
    EXPECT_NE(out.find("t->baseType == eBaseTypeTimer"), std::string::npos) << out;
    EXPECT_EQ(timer.state, k_XTIMER_IDLE);
}

// Every event of the timer's table in turn: state and time left after each.
TEST_F(TimerTest, EventTable)
{
    Make(4.0f);
    struct Row
    {
        u32 event;
        f32 param;
        s32 state;
        f32 secondsLeft;
    };
    // Each row continues from the previous one. State 1 is running and 0 idle. Adding and setting
    // time keep the state, an expiry event from outside only stops the timer, and the two resets
    // alone bring the 4 seconds back.
    const Row rows[] = {
        {eEventRun, 0, 1, 4.0f},         {eEventTimerAdd, 1.5f, 1, 5.5f},
        {eEventTimerSet, 2.0f, 1, 2.0f}, {eEventStop, 0, 0, 2.0f},
        {eEventStop, 0, 0, 2.0f},        {eEventRun, 0, 1, 2.0f},
        {eEventExpired, 0, 0, 2.0f},     {eEventRun, 0, 1, 2.0f},
        {eEventReset, 0, 0, 4.0f},       {eEventTimerSet, 1.0f, 0, 1.0f},
        {eEventDebugReset, 0, 0, 4.0f},  {eEventOn, 0, 0, 4.0f}, // not the timer's: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        const f32 params[4] = {r.param, 0, 0, 0};
        zEntEvent(&timer, r.event, params);
        EXPECT_EQ(s32(timer.state), r.state);
        EXPECT_FLOAT_EQ(timer.secondsLeft, r.secondsLeft);
    }
}
