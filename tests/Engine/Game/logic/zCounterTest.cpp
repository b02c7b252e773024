// Counters: steps and their self-sent events, sets, resets, the level
// status events, persistence and the development display.

#include "LogicFixture.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xSerial.h"
#include "zCounter.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr u32 kCounter = 0xC0;
constexpr u32 kOther = 0xC1;
constexpr u32 kRec = 0xEE;

struct CounterTest : ObjectsTest
{
    Recorder rec{kRec};
    _xCounter counter = {};
    _xCounter other = {};
    AssetBytes asset;
    AssetBytes otherAsset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zSceneObjHashtableAdd(kRec, &rec);
    }

    // A counter starting at `count` whose self events each reach the
    // recorder as the same event number.
    void Make(s16 count, std::vector<xLinkAsset> extra = {})
    {
        std::vector<xLinkAsset> links = extra;
        links.push_back(Link(eEventExpired, eEventExpired, kRec));
        for (u32 e = eEventCount1; e <= eEventCount20; e++)
        {
            links.push_back(Link(e, e, kRec));
        }
        xCounterAsset a = {Head(kCounter, eBaseTypeCounter), count, 0};
        asset = AssetBytes::Make(a, std::vector<u8>{}, links);
        xCounterInit(static_cast<void*>(&counter), asset.As<void>());
        zSceneObjHashtableAdd(kCounter, &counter);
    }

    void MakeOther(s16 count)
    {
        xCounterAsset a = {Head(kOther, eBaseTypeCounter), count, 0};
        otherAsset = AssetBytes::Make(a, std::vector<u8>{}, {});
        xCounterInit(static_cast<void*>(&other), otherAsset.As<void>());
        zSceneObjHashtableAdd(kOther, &other);
    }
};
} // namespace

TEST_F(CounterTest, InitTakesTheAssetCountLinksAndCallback)
{
    Make(7);
    EXPECT_EQ(counter.count, 7);
    EXPECT_EQ(counter.state, k_XCOUNTER_IDLE);
    EXPECT_EQ(counter.eventFunc, xCounterEventCB);
    EXPECT_EQ(counter.asset, asset.As<xCounterAsset>());
    ASSERT_EQ(counter.linkCount, 21);
    // The links sit right behind the 12-byte asset.
    EXPECT_EQ(reinterpret_cast<const u8*>(counter.link), reinterpret_cast<const u8*>(asset.As<u8>()) + 12);
}

TEST_F(CounterTest, DecrementToZeroFiresTheExpiredLinksBeforeItsOwn)
{
    // The decrement's own link comes first in the asset; the expiry still
    // reaches the recorder first because it is delivered inside the step.
    Make(1, {Link(eEventDecrement, eEventDecrement, kRec)});
    zEntEvent(&counter, eEventDecrement);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(counter.state, k_XCOUNTER_EXPIRED);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventExpired, eEventDecrement}));
    // The counter sent the expiry as its own sender.
    EXPECT_EQ(rec.log[0].from, kCounter);
}

TEST_F(CounterTest, StepsAndTheEventsTheyAnnounce)
{
    struct Case
    {
        s16 start;
        u32 event;
        s16 count;
        std::vector<u32> announced;
        u8 state;
    };
    const Case cases[] = {
        {0, eEventDecrement, 0, {eEventExpired}, k_XCOUNTER_EXPIRED},  // -1, then the expiry sets 0
        {-5, eEventIncrement, 0, {eEventExpired}, k_XCOUNTER_EXPIRED}, // still not above 0
        {19, eEventIncrement, 20, {eEventCount20}, k_XCOUNTER_IDLE},
        {20, eEventIncrement, 21, {}, k_XCOUNTER_IDLE}, // above 20: silent
        {3, eEventDecrement, 2, {eEventCount1 + 1}, k_XCOUNTER_IDLE},
        {1, eEventIncrement, 2, {eEventCount2}, k_XCOUNTER_IDLE},
        {32767, eEventIncrement, 32767, {}, k_XCOUNTER_IDLE},              // stays at the top
        {-32768, eEventDecrement, 0, {eEventExpired}, k_XCOUNTER_EXPIRED}, // no wrap to the top
        {9, eEventCount5, 5, {eEventCount5}, k_XCOUNTER_IDLE},             // a set; its own links fire
        {9, eEventCount0, 0, {}, k_XCOUNTER_IDLE},
        {9, eEventExpired, 0, {eEventExpired}, k_XCOUNTER_EXPIRED},
        {9, eEventEnable, 9, {}, k_XCOUNTER_IDLE}, // nothing of its own
    };
    for (const Case& c : cases)
    {
        rec.log.clear();
        Make(c.start);
        zEntEvent(&counter, c.event);
        EXPECT_EQ(counter.count, c.count) << "start " << c.start << " event " << c.event;
        EXPECT_EQ(counter.state, c.state) << "start " << c.start << " event " << c.event;
        EXPECT_EQ(rec.Events(), c.announced) << "start " << c.start << " event " << c.event;
    }
}

TEST_F(CounterTest, SetCountFromTheParameterOrAWidgetCounterAnnouncesNothing)
{
    Make(9);
    zEntEvent(&counter, eEventSetCount, 3.9f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(counter.count, 3);
    zEntEvent(&counter, eEventSetCount, -2.7f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(counter.count, -2);
    zEntEvent(&counter, eEventSetCount, 1.0e9f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(counter.count, 32767);
    EXPECT_TRUE(rec.log.empty());

    // A counter as widget wins over the parameter.
    MakeOther(12);
    const f32 params[4] = {4.0f, 0, 0, 0};
    zEntEvent(nullptr, 0, &counter, eEventSetCount, params, &other, kOther, FE_NO);
    EXPECT_EQ(counter.count, 12);
    // A widget that is no counter: the parameter.
    zEntEvent(nullptr, 0, &counter, eEventSetCount, params, &rec, kRec, FE_NO);
    EXPECT_EQ(counter.count, 4);
    // No parameters and no widget: nothing to set.
    zEntEvent(&counter, eEventSetCount);
    EXPECT_EQ(counter.count, 4);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(CounterTest, ResetEventsAndSceneResetGoBackToTheAsset)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make(4);
    zEntEvent(&counter, eEventExpired);
    ASSERT_EQ(counter.state, k_XCOUNTER_EXPIRED);
    zEntEvent(&counter, eEventReset);
    EXPECT_EQ(counter.count, 4);
    EXPECT_EQ(counter.state, k_XCOUNTER_IDLE);

    // Debug reset reaches a disabled counter too.
    zEntEvent(&counter, eEventDisable);
    counter.count = 1;
    zEntEvent(&counter, eEventDebugReset);
    EXPECT_EQ(counter.count, 4);

    // The scene reset also brings back the asset's flags and links.
    counter.count = -3;
    counter.state = k_XCOUNTER_EXPIRED;
    counter.linkCount = 0;
    counter.link = nullptr;
    xCounterReset(&counter);
    EXPECT_EQ(counter.count, 4);
    EXPECT_EQ(counter.state, k_XCOUNTER_IDLE);
    EXPECT_TRUE(xBaseIsEnabled(&counter));
    EXPECT_EQ(counter.linkCount, 21);
    EXPECT_EQ(reinterpret_cast<const u8*>(counter.link), reinterpret_cast<const u8*>(asset.As<u8>()) + 12);

    const std::string out = Printed([&] { xCounterReset(nullptr); });
    EXPECT_NE(out.find("(t)"), std::string::npos) << out;
}

TEST_F(CounterTest, SaveAndLoadKeepStateAndCount)
{
    Make(4);
    counter.count = -300;
    counter.state = k_XCOUNTER_EXPIRED;
    zEntEvent(&counter, eEventDisable);
    xSerial s;
    xCounterSave(&counter, &s);
    EXPECT_EQ(s.wbit, 1 + 8 + 16);

    xCounterReset(&counter);
    ASSERT_TRUE(xBaseIsEnabled(&counter));
    xCounterLoad(&counter, &s);
    EXPECT_EQ(counter.count, -300);
    EXPECT_EQ(counter.state, k_XCOUNTER_EXPIRED);
    EXPECT_FALSE(xBaseIsEnabled(&counter));
}

TEST_F(CounterTest, LevelEventsReadTheProgression)
{
    Make(9);
    MakeOther(1);
    // Before any scene is added, record 1 holds the placeholder, which
    // counts as completed.
    zUIQuorvaliansInitINI(nullptr);
    zEntEvent(nullptr, 0, &counter, eEventSetCounterToLevelStatus, nullptr, &other, kOther, FE_NO);
    EXPECT_EQ(counter.count, 2);

    zUIAddScene(xFourCC("AB01"));
    zUIAddScene(xFourCC("AB02"));
    zUIAllScenesAdded();

    scene.sceneID = xFourCC("AB02");
    zEntEvent(&counter, eEventSetCounterToCurrentLevel);
    EXPECT_EQ(counter.count, 2);
    scene.sceneID = xFourCC("MNUS");
    zEntEvent(&counter, eEventSetCounterToCurrentLevel);
    EXPECT_EQ(counter.count, 1);

    // Level status of the scene numbered by the widget counter: a fresh
    // game has nothing unlocked; numbers outside the table have no status.
    struct Case
    {
        s16 number;
        s16 status;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{250, 0}, Case{-1, 0}})
    {
        counter.count = 9;
        other.count = c.number;
        zEntEvent(nullptr, 0, &counter, eEventSetCounterToLevelStatus, nullptr, &other, kOther, FE_NO);
        EXPECT_EQ(counter.count, c.status) << c.number;
    }
    // No counter widget: reported, the count stays.
    counter.count = 9;
    zEntEvent(&counter, eEventSetCounterToLevelStatus);
    EXPECT_EQ(counter.count, 9);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(CounterTest, AReceiverThatIsNoCounterIsAnAssertion)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make(5);
    rec.baseType = eBaseTypeTimer;
    const std::string out = Printed([&] { xCounterEventCB(nullptr, &rec, eEventIncrement, nullptr, nullptr, 0); });
    EXPECT_NE(out.find("to->baseType == eBaseTypeCounter"), std::string::npos) << out;
    EXPECT_TRUE(rec.log.empty());
}

#ifdef X_DEBUG
TEST_F(CounterTest, TweakShowsTheCountAndGoesAtTheNextSceneInit)
{
    Make(4);
    zEntEvent(&counter, eEventDecrement);
    zEntEvent(&counter, eEventDisable);
    char name[64];
    std::snprintf(name, sizeof(name), "Widgets|Counters|0x%08X", kCounter);
    const tweak_info* ti = xDebugGetTweak(name);
    ASSERT_NE(ti, nullptr);
    ASSERT_NE(ti->cb, nullptr);
    ASSERT_NE(ti->cb->on_update, nullptr);
    ti->cb->on_update(*ti);
    EXPECT_STREQ(static_cast<const char*>(ti->value), "{f=2}{w*.5}{h*.5}3/4 Idle {r=1}Disabled{~:r}");
    zEntEvent(&counter, eEventEnable);
    zEntEvent(&counter, eEventExpired);
    ti->cb->on_update(*ti);
    EXPECT_STREQ(static_cast<const char*>(ti->value), "{f=2}{w*.5}{h*.5}0/4 {r=1}Expired{~:r} Enabled");

    xCounterInit();
    EXPECT_EQ(xDebugGetTweak(name), nullptr);
}
#endif

// Every event of the counter's table in turn, from a counter of 5: the
// count and state after each.
TEST_F(CounterTest, EventTable)
{
    Make(5);
    MakeOther(9);
    struct Row
    {
        u32 event;
        f32 param;
        xBase* widget;
        s16 count;
        u8 state;
    };
    const Row rows[] = {
        {eEventIncrement, 0, nullptr, 6, 0},   {eEventDecrement, 0, nullptr, 5, 0},
        {eEventSetCount, 3.7f, nullptr, 3, 0}, {eEventSetCount, 0, &other, 9, 0},
        {eEventCount1 + 6, 0, nullptr, 7, 0},  {eEventCount20, 0, nullptr, 20, 0},
        {eEventCount0, 0, nullptr, 0, 0},      {eEventExpired, 0, nullptr, 0, 1},
        {eEventReset, 0, nullptr, 5, 0},       {eEventExpired, 0, nullptr, 0, 1},
        {eEventDebugReset, 0, nullptr, 5, 0},  {eEventOn, 0, nullptr, 5, 0}, // not the counter's: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        const f32 params[4] = {r.param, 0, 0, 0};
        zEntEvent(&counter, r.event, params, r.widget, r.widget ? r.widget->id : 0);
        EXPECT_EQ(counter.count, r.count);
        EXPECT_EQ(counter.state, r.state);
    }
}
