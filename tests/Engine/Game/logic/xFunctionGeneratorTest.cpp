// Function generators: the square wave, its edges within long frames,
// links that stop the wave, the ramp, expiry, overrides and damaged
// assets.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xFunctionGenerator.h"
#include "xString.h"
#include "zEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr u32 kGen = 0x2001;
constexpr u32 kRec = 0x2002;

struct Widths
{
    f32 startCycle = 1.0f, middleCycle = 1.0f, endCycle = 1.0f;
    f32 startPulse = 0.25f, middlePulse = 0.25f, endPulse = 0.25f;
    f32 middleTime = 0.0f, endTime = 0.0f;
    bool middle = false, end = false;
};

xFunctionGeneratorAsset GenAsset(const Widths& w)
{
    xFunctionGeneratorAsset a = {};
    a.head.base = Head(kGen, eBaseTypeFunctionGenerator);
    a.head.type = xStrHash(xFunctionGeneratorAsset::type_name());
    a.head.version = xFunctionGeneratorAsset::VERSION;
    a.startCycleWidth = w.startCycle;
    a.middleCycleWidth = w.middleCycle;
    a.endCycleWidth = w.endCycle;
    a.startPulseWidth = w.startPulse;
    a.middlePulseWidth = w.middlePulse;
    a.endPulseWidth = w.endPulse;
    a.middleTime = w.middleTime;
    a.endTime = w.endTime;
    a.middleEnabled = w.middle;
    a.endEnabled = w.end;
    return a;
}

// The generator's True, False and Expired go to the recorder.
std::vector<xLinkAsset> ReportLinks()
{
    return {Link(eEventTrue, eEventTrue, kRec), Link(eEventFalse, eEventFalse, kRec),
            Link(eEventExpired, eEventExpired, kRec)};
}

struct FunctionGeneratorTest : ObjectsTest
{
    AssetBytes bytes;
    alignas(16) unsigned char storage[sizeof(xFunctionGenerator)] = {};
    xFunctionGenerator* gen = nullptr;
    Recorder rec{kRec};

    void Make(const Widths& w, std::vector<xLinkAsset> links = ReportLinks())
    {
        bytes = AssetBytes::Make(GenAsset(w), std::vector<u8>{}, links);
        const u32 size = (u32)(sizeof(xFunctionGeneratorAsset) + links.size() * sizeof(xLinkAsset));
        xFunctionGenerator_Init(storage, bytes.As<xDynAsset>(), size);
        gen = std::launder(reinterpret_cast<xFunctionGenerator*>(storage));
        zSceneObjHashtableAdd(kGen, gen);
        zSceneObjHashtableAdd(kRec, &rec);
    }

    void Send(u32 event, f32 p0 = 0.0f, f32 p1 = 0.0f)
    {
        const f32 params[4] = {p0, p1, 0.0f, 0.0f};
        zEntEvent(nullptr, 0, gen, event, params, nullptr, 0, FE_NO);
    }
};

TEST_F(FunctionGeneratorTest, ConstructionLeavesTheWaveStopped)
{
    Make({});
    EXPECT_EQ(gen->id, kGen);
    EXPECT_EQ(gen->eventFunc != nullptr, true);
    EXPECT_FALSE(gen->IsStarted());
    EXPECT_FALSE(gen->IsEnabled());
    EXPECT_EQ(gen->currentState, 0);
    EXPECT_EQ(gen->GetAsset(), bytes.As<xFunctionGeneratorAsset>());
    ASSERT_EQ(gen->linkCount, 3);
    EXPECT_EQ(gen->link[1].srcEvent, eEventFalse);
    gen->Update(5.0f);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(gen->currentTime, 0.0f);
}

// Rising edges at 0.75 + n and falling edges at 1.0 + n, each delivered in
// the first frame that passes it, whatever the frame length.
TEST_F(FunctionGeneratorTest, EdgesKeepTheirPhaseForAnyFrameLength)
{
    for (f32 dt : {0.01f, 1.0f / 60.0f, 0.1f, 0.3f, 0.7f})
    {
        SCOPED_TRACE(dt);
        rec.log.clear();
        Make({});
        Send(eEventStart);
        std::vector<std::pair<f32, u32>> seen;
        f32 t = 0.0f;
        while (t < 3.9f)
        {
            gen->Update(dt);
            t += dt;
            for (size_t i = seen.size(); i < rec.log.size(); i++)
            {
                seen.push_back({t, rec.log[i].event});
            }
        }
        const std::vector<std::pair<f32, u32>> wave = {{0.75f, eEventTrue}, {1.0f, eEventFalse}, {1.75f, eEventTrue},
                                                       {2.0f, eEventFalse}, {2.75f, eEventTrue}, {3.0f, eEventFalse},
                                                       {3.75f, eEventTrue}, {4.0f, eEventFalse}, {4.75f, eEventTrue}};
        std::vector<std::pair<f32, u32>> want;
        for (const auto& e : wave)
        {
            if (e.first < t - 1e-4f)
            {
                want.push_back(e);
            }
        }
        ASSERT_EQ(seen.size(), want.size());
        for (size_t i = 0; i < want.size(); i++)
        {
            EXPECT_EQ(seen[i].second, want[i].second) << i;
            EXPECT_GT(seen[i].first, want[i].first - 1e-4f) << i;
            EXPECT_LE(seen[i].first, want[i].first + dt + 1e-4f) << i;
        }
        ASSERT_GE(want.size(), 7u);
    }
}

TEST_F(FunctionGeneratorTest, ALongFrameSendsEveryEdgeInOrder)
{
    Make({});
    Send(eEventStart);
    gen->Update(2.6f);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventTrue, eEventFalse, eEventTrue, eEventFalse}));
    EXPECT_EQ(gen->currentState, 0);
}

// A link on the rising edge that disables or stops the generator ends the
// update there.
TEST_F(FunctionGeneratorTest, ALinkThatStopsTheGeneratorEndsTheFrame)
{
    for (u32 stopper : {(u32)eEventDisable, (u32)eEventStop})
    {
        SCOPED_TRACE(stopper);
        rec.log.clear();
        std::vector<xLinkAsset> links = ReportLinks();
        links.push_back(Link(eEventTrue, stopper, kGen));
        Make({}, links);
        Send(eEventStart);
        gen->Update(2.6f);
        EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventTrue}));
        EXPECT_FALSE(gen->IsEnabled());
        EXPECT_EQ(gen->currentState, 1);
        gen->Update(1.0f);
        EXPECT_EQ(rec.log.size(), 1u);
    }
}

// Disabled, the wave pauses and keeps its times; enabled again it goes on.
TEST_F(FunctionGeneratorTest, DisablingPausesTheWave)
{
    Make({});
    Send(eEventStart);
    gen->Update(0.5f);
    Send(eEventDisable);
    gen->Update(10.0f);
    EXPECT_EQ(gen->currentTime, 0.5f);
    EXPECT_TRUE(rec.log.empty());
    Send(eEventEnable);
    gen->Update(0.3f);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventTrue}));
}

TEST_F(FunctionGeneratorTest, StartRestartsStopAndResetFreeze)
{
    Make({});
    Send(eEventStart);
    gen->Update(0.9f);
    ASSERT_EQ(gen->currentState, 1);
    for (u32 freeze : {(u32)eEventStop, (u32)eEventReset, (u32)eEventDebugReset})
    {
        Send(eEventStart);
        gen->Update(0.9f);
        Send(freeze);
        EXPECT_FALSE(gen->IsStarted());
        EXPECT_EQ(gen->currentState, 1);
        EXPECT_FLOAT_EQ(gen->currentTime, 0.9f);
    }
    // Start while running begins again from time 0, low.
    Send(eEventStart);
    gen->Update(0.5f);
    Send(eEventStart);
    EXPECT_EQ(gen->currentTime, 0.0f);
    EXPECT_EQ(gen->currentState, 0);
    EXPECT_EQ(gen->lastDownTime, 0.0f);
}

// Widths after an update that ends at time t.
TEST_F(FunctionGeneratorTest, WidthsRampThroughTheStages)
{
    struct Row
    {
        bool middle, end;
        f32 t, cycle, pulse;
    } rows[] = {
        // start 1/0.2, middle 2/0.4 at 2 s, end 4/0.8 at 4 s
        {true, false, 1.0f, 1.5f, 0.3f}, {true, false, 3.0f, 2.0f, 0.4f},  {false, true, 2.0f, 2.5f, 0.5f},
        {false, true, 5.0f, 4.0f, 0.8f}, {true, true, 1.0f, 1.5f, 0.3f},   {true, true, 3.0f, 3.0f, 0.6f},
        {true, true, 4.5f, 4.0f, 0.8f},  {false, false, 3.0f, 1.0f, 0.2f},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(::testing::Message() << r.middle << r.end << " t=" << r.t);
        Widths w;
        w.startCycle = 1.0f;
        w.middleCycle = 2.0f;
        w.endCycle = 4.0f;
        w.startPulse = 0.2f;
        w.middlePulse = 0.4f;
        w.endPulse = 0.8f;
        w.middleTime = 2.0f;
        w.endTime = 4.0f;
        w.middle = r.middle;
        w.end = r.end;
        Make(w, {});
        Send(eEventStart);
        gen->Update(r.t);
        EXPECT_FLOAT_EQ(gen->currentCycleWidth, r.cycle);
        EXPECT_FLOAT_EQ(gen->currentPulseWidth, r.pulse);
    }
}

// With the end stage the generator expires in the first update that
// reaches the end time, after that update's edges.
TEST_F(FunctionGeneratorTest, TheEndStageExpiresAfterTheFramesEdges)
{
    Widths w;
    w.end = true;
    w.endTime = 2.0f;
    Make(w);
    Send(eEventStart);
    gen->Update(1.5f);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventTrue, eEventFalse}));
    rec.log.clear();
    gen->Update(0.5f);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventTrue, eEventExpired}));
    EXPECT_FALSE(gen->IsStarted());
    gen->Update(1.0f);
    EXPECT_EQ(rec.log.size(), 2u);
}

// An override holds its widths until it is released; the ramp then goes on
// from the current time.
TEST_F(FunctionGeneratorTest, OverrideHoldsUntilReleased)
{
    Widths w;
    w.end = true;
    w.endTime = 10.0f;
    w.endCycle = 3.0f;
    w.endPulse = 0.25f;
    Make(w, {});
    Send(eEventStart);
    Send(eEventOverrideFreqency, 0.5f, 0.1f);
    EXPECT_EQ(gen->override, 1);
    gen->Update(5.0f);
    EXPECT_EQ(gen->currentCycleWidth, 0.5f);
    EXPECT_EQ(gen->currentPulseWidth, 0.1f);
    Send(eEventResetFrequency);
    EXPECT_EQ(gen->override, 0);
    gen->Update(0.0f);
    EXPECT_FLOAT_EQ(gen->currentCycleWidth, 2.0f);
    // A new start also releases the override.
    Send(eEventOverrideFreqency, 0.5f, 0.1f);
    Send(eEventStart);
    EXPECT_EQ(gen->override, 0);
    EXPECT_EQ(gen->currentCycleWidth, 1.0f);
}

// A period of zero or less never sends an edge and never hangs the frame;
// a tiny period ends the frame once the edge time stops moving.
TEST_F(FunctionGeneratorTest, DegeneratePeriodsDoNotHang)
{
    Make({});
    Send(eEventStart);
    for (f32 cycle : {0.0f, -1.0f, NAN})
    {
        rec.log.clear();
        Send(eEventOverrideFreqency, cycle, 0.0f);
        CapturePrinted([&] { gen->Update(1.0f); });
        EXPECT_TRUE(rec.log.empty()) << cycle;
    }
    rec.log.clear();
    Send(eEventStart);
    gen->Update(1000.0f);
    rec.log.clear();
    Send(eEventOverrideFreqency, 1e-8f, 0.5e-8f);
    gen->Update(0.001f);
    EXPECT_LE(rec.log.size(), 4u);
}

// Overrides without parameters and unknown events change nothing.
TEST_F(FunctionGeneratorTest, OtherEventsAreIgnored)
{
    Make({});
    Send(eEventStart);
    gen->Update(0.5f);
    zEntEvent(nullptr, 0, gen, eEventOverrideFreqency, nullptr, nullptr, 0, FE_NO);
    EXPECT_EQ(gen->override, 0);
    Send(eEventIncrement);
    Send(eEventTrue);
    EXPECT_TRUE(gen->IsStarted());
    EXPECT_EQ(gen->currentTime, 0.5f);
}

// An asset too short for its record or its links gives an idle generator
// under its id, without links, and a message.
TEST_F(FunctionGeneratorTest, ADamagedAssetGivesAnIdleGenerator)
{
    bytes = AssetBytes::Make(GenAsset({}), std::vector<u8>{}, ReportLinks());
    for (u32 size : {20u, (u32)sizeof(xFunctionGeneratorAsset) + 40u})
    {
        SCOPED_TRACE(size);
        const std::string out = CapturePrinted([&] { xFunctionGenerator_Init(storage, bytes.As<xDynAsset>(), size); });
        EXPECT_NE(out.find("xFunctionGenerator: asset 0x00002001"), std::string::npos) << out;
        gen = std::launder(reinterpret_cast<xFunctionGenerator*>(storage));
        EXPECT_EQ(gen->id, kGen);
        EXPECT_EQ(gen->baseType, eBaseTypeFunctionGenerator);
        EXPECT_EQ(gen->linkCount, 0);
        EXPECT_EQ(gen->link, nullptr);
        zSceneObjHashtableAdd(kRec, &rec);
        gen->Start();
        CapturePrinted([&] { gen->Update(5.0f); });
        EXPECT_TRUE(rec.log.empty());
    }
}
} // namespace

// Every event of the generator's table in turn: started, enabled, override
// and the current widths after each.
TEST_F(FunctionGeneratorTest, EventTable)
{
    Make({});
    struct Row
    {
        u32 event;
        f32 p0, p1;
        bool started;
        bool enabled;
        bool override;
        f32 cycle, pulse;
    };
    const Row rows[] = {
        {eEventStart, 0, 0, true, true, false, 1.0f, 0.25f},
        {eEventOverrideFreqency, 2.0f, 0.5f, true, true, true, 2.0f, 0.5f},
        {eEventResetFrequency, 0, 0, true, true, false, 2.0f, 0.5f}, // the ramp takes over at the update
        {eEventStop, 0, 0, false, true, false, 2.0f, 0.5f},
        {eEventStart, 0, 0, true, true, false, 1.0f, 0.25f},
        {eEventReset, 0, 0, false, true, false, 1.0f, 0.25f},
        {eEventStart, 0, 0, true, true, false, 1.0f, 0.25f},
        {eEventDebugReset, 0, 0, false, true, false, 1.0f, 0.25f},
        {eEventDisable, 0, 0, false, false, false, 1.0f, 0.25f},
        {eEventEnable, 0, 0, false, true, false, 1.0f, 0.25f},
        {eEventOn, 0, 0, false, true, false, 1.0f, 0.25f}, // not the generator's: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        Send(r.event, r.p0, r.p1);
        EXPECT_EQ(gen->IsStarted(), r.started);
        EXPECT_EQ(xBaseIsEnabled(gen) != 0, r.enabled);
        EXPECT_EQ(gen->override != 0, r.override);
        EXPECT_FLOAT_EQ(gen->currentCycleWidth, r.cycle);
        EXPECT_FLOAT_EQ(gen->currentPulseWidth, r.pulse);
    }
}
