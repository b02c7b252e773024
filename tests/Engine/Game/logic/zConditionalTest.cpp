// Conditionals: the variable lookup at init, the comparison operators, the
// true/false and count answers sent through their own links, resets and
// persistence.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xString.h"
#include "zConditional.h"
#include "zCounter.h"
#include "zTimer.h"
#include "zVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test builds a conditional asset in memory, initialises a conditional from it and registers
// both ends of its links by id. The counter or timer is then set by hand, and the conditional is
// either evaluated directly or sent an event. Answers leave through the conditional's own links
// and land in the recorder's log, so the log shows what was sent and in which order. The log
// accumulates within a test, so loops that compare it clear it on every pass.
constexpr u32 kCond = 0xD0;
constexpr u32 kCounter = 0xD1;
constexpr u32 kTimer = 0xD2;
constexpr u32 kRec = 0xEE;

// The counter and timer are not built from assets: they get only an id and a base type, and tests
// write `count`, `state` and `secondsLeft` straight into them.
struct ConditionalTest : ObjectsTest
{
    Recorder rec{kRec};
    _zConditional cond = {};
    _xCounter counter = {};
    xTimer timer = {};
    // Owns the bytes that `cond.asset` and `cond.link` point into, so it has to live as long as
    // `cond` is used.
    AssetBytes asset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zVarInit();
        zSceneObjHashtableAdd(kRec, &rec);
        counter.id = kCounter;
        counter.baseType = eBaseTypeCounter;
        zSceneObjHashtableAdd(kCounter, &counter);
        timer.id = kTimer;
        timer.baseType = eBaseTypeTimer;
        zSceneObjHashtableAdd(kTimer, &timer);
    }

    // A conditional on `var` whose true, false and count answers all reach
    // the recorder.
    void Make(const char* var, u32 op, u32 constNum, u32 object = kCounter, u16 flags = k_XBASE_ENABLED)
    {
        // Each link maps an event to the same event at the recorder, so a logged number is exactly
        // the answer the conditional gave. Count0 is listed by hand because the loop below covers
        // only Count1 to Count20.
        std::vector<xLinkAsset> links = {Link(eEventTrue, eEventTrue, kRec), Link(eEventFalse, eEventFalse, kRec),
                                         Link(eEventCount0, eEventCount0, kRec)};
        for (u32 e = eEventCount1; e <= eEventCount20; e++)
        {
            links.push_back(Link(e, e, kRec));
        }
        // A null `var` stores hash 0 in place of a name's hash.
        zCondAsset a = {Head(kCond, eBaseTypeCond, flags), constNum, var ? xStrHash(var) : 0, op, object};
        // Replaces the previous asset's bytes, so a repeated Make has to run the init again before
        // `cond` is used.
        asset = AssetBytes::Make(a, std::vector<u8>{}, links);
        zConditionalInit(static_cast<void*>(&cond), asset.As<void>());
        zSceneObjHashtableAdd(kCond, &cond);
    }
};
} // namespace

TEST_F(ConditionalTest, InitFindsTheVariableAndTheLinks)
{
    Make("Counter Value", k_ZCOND_EQ, 3);
    EXPECT_EQ(cond.eventFunc, zConditionalEventCB);
    EXPECT_EQ(cond.asset, asset.As<zCondAsset>());
    EXPECT_EQ(cond.varEntry, &zVarEntryTable[11]);
    // True, false and Count0 make 3 links, and Count1 to Count20 add 20.
    ASSERT_EQ(cond.linkCount, 23);
    // The links follow the asset directly: an 8-byte head and four 4-byte fields put them at
    // offset 24.
    EXPECT_EQ(reinterpret_cast<const u8*>(cond.link), asset.As<u8>() + 24);
}

TEST_F(ConditionalTest, OperatorsCompareUnsigned)
{
    struct Case
    {
        // Signed, while the constant is unsigned: a negative count is widened with its sign before
        // the comparison.
        s16 count;
        u32 op;
        u32 k;
        u32 expected;
    };
    const Case cases[] = {
        {5, k_ZCOND_EQ, 5, 1},
        {4, k_ZCOND_EQ, 5, 0},
        {6, k_ZCOND_GT, 5, 1},
        {5, k_ZCOND_GT, 5, 0},
        {4, k_ZCOND_LT, 5, 1},
        {5, k_ZCOND_LT, 5, 0},
        {5, k_ZCOND_GE, 5, 1},
        {4, k_ZCOND_GE, 5, 0},
        {5, k_ZCOND_LE, 5, 1},
        {6, k_ZCOND_LE, 5, 0},
        {4, k_ZCOND_NE, 5, 1},
        {5, k_ZCOND_NE, 5, 0},
        // -1 compares as 4294967295.
        {-1, k_ZCOND_LT, 5, 0},
        {-1, k_ZCOND_GT, 5, 1},
        {-1, k_ZCOND_EQ, 0xFFFFFFFF, 1},
    };
    for (const Case& c : cases)
    {
        // The operator and constant live in the asset, so every case needs a new one.
        Make("Counter Value", c.op, c.k);
        // Written after the init: the variable is read at evaluation, not captured when the
        // conditional is built.
        counter.count = c.count;
        EXPECT_EQ(zConditional_Evaluate(&cond), c.expected) << c.count << " op " << c.op << " " << c.k;
    }
}

TEST_F(ConditionalTest, EvaluateAnswersThroughItsOwnLinks)
{
    Make("Counter Value", k_ZCOND_GT, 2);
    counter.count = 3;
    zEntEvent(&cond, eEventEvaluate);
    counter.count = 1;
    zEntEvent(&cond, eEventEvaluate);
    ASSERT_EQ(rec.log.size(), 2u);
    // The sender is the conditional itself, not whoever sent the evaluate event.
    EXPECT_EQ(rec.log[0], (Delivery{kCond, eEventTrue, 0.0f, 0}));
    EXPECT_EQ(rec.log[1], (Delivery{kCond, eEventFalse, 0.0f, 0}));
}

TEST_F(ConditionalTest, UnknownOperatorIsFalse)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Count and constant are both 0 here, so falling back to equality would answer true; only the
    // explicit false result passes.
    Make("Counter Value", 6, 0);
    const std::string out = Printed([&] { zEntEvent(&cond, eEventEvaluate); });
    EXPECT_NE(out.find("zConditional_Evaluate; Unknown zCondAsset op, returning FALSE"), std::string::npos) << out;
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventFalse});
}

TEST_F(ConditionalTest, CounterValueAnswersWithTheCountEvent)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The operator and constant play no part in a count answer: 7 fails `== 0` and 0 passes it,
    // yet each sends just its count event.
    Make("Counter Value", k_ZCOND_EQ, 0);
    struct Case
    {
        s16 count;
        std::vector<u32> events;
    };
    const Case cases[] = {
        {7, {eEventCount7}}, {1, {eEventCount1}}, {20, {eEventCount20}}, {0, {eEventCount0}}, {21, {}}, {-1, {}}};
    for (const Case& c : cases)
    {
        rec.log.clear();
        counter.count = c.count;
        const std::string out = Printed([&] { zEntEvent(&cond, eEvaluateCounterValue); });
        EXPECT_EQ(rec.Events(), c.events) << c.count;
        // Only 0 to 20 have a count event. For 21 and -1 nothing is sent, not even Count0, and the
        // message is the only trace.
        if (c.events.empty())
        {
            EXPECT_NE(out.find("zConditional_GetCount; Out of range (" + std::to_string(c.count) + "), returning 0"),
                      std::string::npos)
                << out;
        }
    }
    EXPECT_EQ(eEventCount7, 408);
}

TEST_F(ConditionalTest, StoppedTimerReadsZero)
{
    Make("Timer Seconds Left", k_ZCOND_EQ, 0, kTimer);
    timer.secondsLeft = 4.5f;
    timer.state = 0;
    // The 4.5 seconds left are ignored while the state is 0, so the variable reads 0 and `== 0`
    // holds.
    EXPECT_EQ(zConditional_Evaluate(&cond), 1u);
    timer.state = 1;
    EXPECT_EQ(zConditional_Evaluate(&cond), 0u);
    // The result is an event number, not the count itself. A running timer with 4.5 seconds left
    // gives Count4, so the half second is not rounded up.
    EXPECT_EQ(zConditional_GetCount(&cond), (u32)eEventCount4);
}

TEST_F(ConditionalTest, ObjectIsOnlyLookedUpForObjectVariables)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // "Is Enabled" with no object named reports the missing widget.
    Make("Is Enabled (0=No, 1=Yes)", k_ZCOND_EQ, 1, 0);
    const std::string out = Printed([&] { EXPECT_EQ(zConditional_Evaluate(&cond), 0u); });
    EXPECT_NE(out.find("Could not find widget"), std::string::npos) << out;
    // A variable that takes no object ignores the named one.
    Make("Is MNUS?", k_ZCOND_EQ, 0, kCounter);
    // In a scene other than MNUS the variable reads 0, so `== 0` is true although a counter was
    // named.
    scene.sceneID = xFourCC("UT11");
    EXPECT_EQ(zConditional_Evaluate(&cond), 1u);
}

TEST_F(ConditionalTest, BadVariableNamesAreReportedAndNeverTrue)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The report comes during init, so Make itself has to run inside the capture.
    std::string out = Printed([&] { Make("No such variable", k_ZCOND_NE, 99); });
    EXPECT_NE(out.find("c->varEntry"), std::string::npos) << out;
    EXPECT_EQ(cond.varEntry, nullptr);
    zEntEvent(&cond, eEventEvaluate);
    zEntEvent(&cond, eEvaluateCounterValue);
    // One entry for two events: evaluate answers false even for "not equal", and the count request
    // sends nothing.
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventFalse});

    out = Printed([&] { Make(nullptr, k_ZCOND_EQ, 0); });
    EXPECT_NE(out.find("is invalid condition(al)"), std::string::npos) << out;
}

TEST_F(ConditionalTest, ResetEventsRestoreTheAssetFlags)
{
    Make("Counter Value", k_ZCOND_EQ, 0);
    // A disabled conditional still takes the debug reset.
    cond.baseFlags = 0;
    zEntEvent(&cond, eEventDebugReset);
    // The asset holds only the enabled bit; the valid bit is expected on top of it after a reset.
    EXPECT_EQ(cond.baseFlags, k_XBASE_ENABLED | k_XBASE_VALID);
    // The extra bit 0x0200 shows that a reset replaces the flags instead of adding to them. The
    // enabled bit has to be set for an ordinary reset to be delivered.
    cond.baseFlags = k_XBASE_ENABLED | 0x0200;
    zEntEvent(&cond, eEventReset);
    EXPECT_EQ(cond.baseFlags, k_XBASE_ENABLED | k_XBASE_VALID);
}

TEST_F(ConditionalTest, SaveAndLoadKeepTheEnabledBit)
{
    Make("Counter Value", k_ZCOND_EQ, 0);
    xSerial out;
    zConditionalSave(&cond, &out);
    // Cleared so that the enabled bit can only come back from the saved data.
    cond.baseFlags = 0;
    xSerial in = out;
    // Moves the read position back to the first bit before loading what was just written.
    in.rbit = 0;
    zConditionalLoad(&cond, &in);
    EXPECT_TRUE(cond.baseFlags & k_XBASE_ENABLED);
}

// Every event of the conditional's table in turn, with the counter's value
// before it: what the conditional said through its links and whether it is
// enabled afterwards.
TEST_F(ConditionalTest, EventTable)
{
    Make("Counter Value", k_ZCOND_LT, 5);
    struct Row
    {
        u32 event;
        s16 count;
        std::vector<u32> answers;
        bool enabled;
    };
    // The rows share one conditional and their order matters: the disable row silences those after
    // it until the debug reset enables it again.
    const Row rows[] = {
        {eEventEvaluate, 3, {eEventTrue}, true},
        {eEventEvaluate, 5, {eEventFalse}, true},
        {eEvaluateCounterValue, 7, {eEventCount7}, true},
        {eEvaluateCounterValue, 0, {eEventCount0}, true},
        {eEvaluateCounterValue, 21, {}, true},
        {eEventDisable, 3, {}, false},
        {eEventEvaluate, 3, {}, false},  // a disabled conditional does not answer
        {eEventReset, 3, {}, false},     // a disabled conditional's callback is not reached
        {eEventDebugReset, 3, {}, true}, // but the debug reset reaches it: the asset's flags
        {eEventReset, 3, {}, true},
        {eEventOn, 3, {}, true}, // not the conditional's: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        // Only the log is cleared between rows; the conditional's flags carry over.
        rec.log.clear();
        counter.count = r.count;
        zEntEvent(&cond, r.event);
        EXPECT_EQ(rec.Events(), r.answers);
        EXPECT_EQ(xBaseIsEnabled(&cond) != 0, r.enabled);
    }
}
