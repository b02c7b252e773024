// Camera tweak widgets: the nesting list and its blends, and the widget
// objects that run and stop entries by event.

#include "PrintCapture.h"
#include "xEvent.h"
#include "xMath.h"
#include "xString.h"
#include "zBase.h"
#include "zCamPlayer.h"
#include "zCameraTweak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Entries are added in degrees but the getters answer in radians, so each expected angle is
// multiplied by this before it is compared.
constexpr f32 kDeg = xPI / 180.0f;

// Read from the tuning data when a test runs rather than written as a number, so the expected
// distances follow a change of the tuned rest distance.
f32 DefaultDist()
{
    return zCamPlayerTune.zone_rest_dist;
}

// One step of a scenario: add (priority, time, pitch degrees, distance), remove,
// or update by dt; then the pitch (degrees) and distance expected.
struct Step
{
    // The op decides which of the next fields count: REMOVE uses only the owner, UPDATE only the
    // time, and the rows fill the others with 0.
    enum Op
    {
        ADD,
        REMOVE,
        UPDATE
    } op;
    u32 owner;
    f32 priority, time, pitch, dist; // ADD; UPDATE uses time as dt
    // Expected after the step itself. Since ADD and REMOVE rows carry these too, the table also
    // pins that neither moves a value before the next UPDATE.
    f32 wantPitch, wantDist;
    s32 wantCount;
};

// The tweak list is global state, so each test starts it with Init and clears it with Reset;
// otherwise entries left by one test would count in the next.
class CameraTweakGlobalTest : public ::testing::Test
{
protected:
    void SetUp() override { zCameraTweakGlobal_Init(); }
    void TearDown() override { zCameraTweakGlobal_Reset(); }
};

// Plays each scenario step by step and compares the whole visible state after each one. In the
// first case, removing owner 10 leaves pitch 20 and distance 4 in place; the blend to owner 5
// (pitch 10, distance 6) then takes the 2 s of the removed entry, not the 0.5 s of the new one, so
// 1 s later the values are 15 and 5.
TEST_F(CameraTweakGlobalTest, NestingAndBlendsFollowTheEntryInForce)
{
    const f32 D = DefaultDist();
    // A row reads op, owner, priority, time, pitch, distance, then the wanted pitch, distance and
    // count. In the interrupted blend, pitch has reached 10 of 20 when -20 comes into force over 2
    // s; one second later it is halfway from 10 to -20, which is -5. A blend restarted from 0 or
    // from 20 would give -10 or 0 instead.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a lower priority under a higher one changes nothing; stopping the higher blends over its time",
         {{Step::ADD, 10, 10, 2.0f, 20, 4, 0, D, 1},
          {Step::UPDATE, 0, 0, 2.0f, 0, 0, 20, 4, 1},
          {Step::ADD, 5, 5, 0.5f, 10, 6, 20, 4, 2},
          {Step::UPDATE, 0, 0, 1.0f, 0, 0, 20, 4, 2},
          {Step::REMOVE, 10, 0, 0, 0, 0, 20, 4, 1},
          {Step::UPDATE, 0, 0, 1.0f, 0, 0, 15, 5, 1},
          {Step::UPDATE, 0, 0, 1.0f, 0, 0, 10, 6, 1}}},
        {"equal priorities: the later is in force",
         {{Step::ADD, 1, 3, 0, 10, 4, 0, D, 1},
          {Step::ADD, 2, 3, 0, 30, 7, 0, D, 2},
          {Step::UPDATE, 0, 0, 0.01f, 0, 0, 30, 7, 2},
          {Step::REMOVE, 2, 0, 0, 0, 0, 30, 7, 1},
          {Step::UPDATE, 0, 0, 0.01f, 0, 0, 10, 4, 1}}},
        {"running one twice keeps one entry and does not restart the blend",
         {{Step::ADD, 1, 1, 1.0f, 10, 4, 0, D, 1},
          {Step::UPDATE, 0, 0, 0.5f, 0, 0, 5, 0.5f * (4 + D), 1},
          {Step::ADD, 1, 1, 1.0f, 10, 4, 5, 0.5f * (4 + D), 1},
          {Step::UPDATE, 0, 0, 0.5f, 0, 0, 10, 4, 1}}},
        {"time 0 blends over 0.001 s",
         {{Step::ADD, 1, 1, 0.0f, 10, 4, 0, D, 1}, {Step::UPDATE, 0, 0, 0.001f, 0, 0, 10, 4, 1}}},
        {"distance 0 keeps the default distance",
         {{Step::ADD, 1, 1, 0.0f, 10, 0, 0, D, 1}, {Step::UPDATE, 0, 0, 0.1f, 0, 0, 10, D, 1}}},
        {"stopping the last returns the offsets to 0 and the distance to the default over its time",
         {{Step::ADD, 1, 1, 0.0f, 10, 4, 0, D, 1},
          {Step::UPDATE, 0, 0, 0.1f, 0, 0, 10, 4, 1},
          {Step::REMOVE, 1, 0, 0, 0, 0, 10, 4, 0},
          {Step::UPDATE, 0, 0, 0.0005f, 0, 0, 5, 0.5f * (4 + D), 0},
          {Step::UPDATE, 0, 0, 0.0005f, 0, 0, 0, D, 0}}},
        {"an interrupted blend starts from the half values",
         {{Step::ADD, 1, 1, 2.0f, 20, 4, 0, D, 1},
          {Step::UPDATE, 0, 0, 1.0f, 0, 0, 10, 0.5f * (4 + D), 1},
          {Step::ADD, 2, 2, 2.0f, -20, D, 10, 0.5f * (4 + D), 2},
          {Step::UPDATE, 0, 0, 1.0f, 0, 0, -5, 0.5f * (0.5f * (4 + D) + D), 2},
          {Step::UPDATE, 0, 0, 1.0f, 0, 0, -20, D, 2}}},
        {"removing an entry not in force changes no value",
         {{Step::ADD, 1, 9, 0.0f, 10, 4, 0, D, 1},
          {Step::ADD, 2, 1, 0.0f, 30, 8, 0, D, 2},
          {Step::UPDATE, 0, 0, 0.1f, 0, 0, 10, 4, 2},
          {Step::REMOVE, 2, 0, 0, 0, 0, 10, 4, 1},
          {Step::UPDATE, 0, 0, 0.1f, 0, 0, 10, 4, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case's first row expects a count of 1, pitch 0 and the default distance after its
        // ADD, so entries and half-finished blends of the case before have to go.
        zCameraTweakGlobal_Reset();
        s32 i = 0;
        for (const Step& s : c.steps)
        {
            // Adds the step's index to the case name in a failure message, as all steps share the
            // same checks below.
            SCOPED_TRACE(i++);
            switch (s.op)
            {
            case Step::ADD:
                // The last argument is the field of view offset in degrees. Tying it to half the
                // pitch lets one wanted pitch check both: pitch 20 goes with an offset of 10. The
                // 0.5 before it is not read back here.
                zCameraTweakGlobal_Add(s.owner, s.priority, s.time, s.pitch, s.dist, 0.5f, s.pitch * 0.5f);
                break;
            case Step::REMOVE:
                zCameraTweakGlobal_Remove(s.owner);
                break;
            case Step::UPDATE:
                zCameraTweakGlobal_Update(s.time);
                break;
            }
            EXPECT_EQ(zCameraTweakGlobal_GetCount(), s.wantCount);
            EXPECT_NEAR(zCameraTweakGlobal_GetPitch(), s.wantPitch * kDeg, 1e-5f);
            EXPECT_NEAR(zCameraTweakGlobal_GetFOV(), 0.5f * s.wantPitch * kDeg, 1e-5f);
            // Compared with a plain distance in the units of the default rest distance, not with a
            // factor.
            EXPECT_NEAR(zCameraTweakGlobal_GetDistMult(), s.wantDist, 1e-4f);
        }
    }
}

TEST_F(CameraTweakGlobalTest, ANinthEntryIsRefusedAndTheListStaysSorted)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Out of order and with 7 twice, so that both the sorting and the rule for equal priorities
    // are exercised. Owners are the index plus 1.
    const s32 prios[] = {3, 7, 1, 7, 5, 9, 0, 2};
    for (u32 i = 0; i < 8; i++)
    {
        zCameraTweakGlobal_Add(i + 1, (f32)prios[i], 1, 0, 0, 0, 0);
    }
    ASSERT_EQ(zCameraTweakGlobal_GetCount(), MAX_NESTED_CAM_TWEAKS);
    // Priority 100 would put this entry at the head of the list and its pitch of 45 in force, so a
    // wrongly accepted entry shows in the checks below.
    const std::string out = CapturePrinted([] { zCameraTweakGlobal_Add(99, 100, 1, 45, 3, 1, 0); });
    // Looks for the text of the failed condition, so renaming the counter or the limit there means
    // changing this string too.
    EXPECT_NE(out.find("sCamTweakCount < MAX_NESTED_CAM_TWEAKS"), std::string::npos) << out;
    EXPECT_EQ(zCameraTweakGlobal_GetCount(), MAX_NESTED_CAM_TWEAKS);
    // Descending priority, newest first among equals (owner 4 came after 2).
    const u32 order[] = {6, 4, 2, 5, 1, 8, 3, 7};
    for (s32 i = 0; i < 8; i++)
    {
        EXPECT_EQ(zCameraTweakGlobal_GetEntry(i)->owner, order[i]) << i;
    }
    // Ten seconds outlast the 1 s blends. The eight accepted entries all have pitch 0, so any
    // other value would come from the refused one.
    zCameraTweakGlobal_Update(10.0f);
    EXPECT_EQ(zCameraTweakGlobal_GetPitch(), 0.0f);
}

// The widget object: its asset checks and the events that run and stop it.
CameraTweak_asset MakeAsset(u32 id, s32 priority, f32 pitch)
{
    // Zeroes the fields not set below, among them the link count. A time of 0 blends over 0.001 s
    // and a distance of 0 keeps the default, so only the pitch shows.
    CameraTweak_asset a{};
    a.head.base.id = id;
    a.head.base.baseType = eBaseTypeCameraTweak;
    a.head.base.baseFlags = 1;
    a.head.type = xStrHash("game_object:Camera_Tweak");
    a.head.version = 2;
    a.priority = priority;
    a.time = 0.0f;
    a.pitch_adjust = pitch;
    a.dist_adjust = 0.0f;
    return a;
}

// Calls the widget's own handler directly, without a sender or parameters. Both callers run
// zCameraTweak_Init on the widget first.
s32 Send(zCameraTweak& t, u32 event)
{
    return t.eventFunc(nullptr, &t, event, nullptr, nullptr, 0);
}

TEST_F(CameraTweakGlobalTest, WidgetsRunAndStopWhileEnabled)
{
    CameraTweak_asset a = MakeAsset(0x70, 4, 12.0f);
    zCameraTweak w{};
    zCameraTweak_Init(w, a.head, sizeof(a));
    // The widget points at the caller's asset instead of copying it, so the asset has to outlive
    // the widget.
    ASSERT_EQ(w.casset, &a);
    EXPECT_EQ(w.link, nullptr);
    Send(w, eEventRun);
    // Longer than the 0.001 s blend, so the pitch is at its full 12 degrees.
    zCameraTweakGlobal_Update(0.01f);
    EXPECT_NEAR(zCameraTweakGlobal_GetPitch(), 12.0f * kDeg, 1e-5f);
    ASSERT_EQ(zCameraTweakGlobal_GetCount(), 1);
    // The entry is filed under the asset's id, which is how a later Stop finds it.
    EXPECT_EQ(zCameraTweakGlobal_GetEntry(0)->owner, 0x70u);
    // A disabled widget ignores both events and keeps its entry.
    Send(w, eEventDisable);
    Send(w, eEventStop);
    EXPECT_EQ(zCameraTweakGlobal_GetCount(), 1);
    // The Stop sent while disabled is dropped, not kept for later, so a second one is needed after
    // enabling.
    Send(w, eEventEnable);
    Send(w, eEventStop);
    EXPECT_EQ(zCameraTweakGlobal_GetCount(), 0);
}

TEST_F(CameraTweakGlobalTest, DamagedWidgetAssetsAreReportedAndNeverRun)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A wrong version is only reported and the widget still runs; a wrong size also keeps it from
    // running. The asset takes 40 bytes without links, so 36 is short, and 32 bytes more are too
    // few for the two links claimed.
    const struct
    {
        const char* name;
        u16 version;
        u32 size;
        u8 links;
        const char* message;
        bool runs;
    } cases[] = {
        {"old version", 1, 40, 0, "Wrong version: 1 (expected 2)", true},
        {"short", 2, 36, 0, "Wrong asset size", false},
        {"links past the end", 2, 40 + 32, 2, "Wrong asset size", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zCameraTweakGlobal_Reset();
        CameraTweak_asset a = MakeAsset(0x71, 1, 5.0f);
        a.head.version = c.version;
        a.head.base.linkCount = c.links;
        zCameraTweak w{};
        // Only the declared size varies: the struct is always whole, and no link data follows it.
        const std::string out = CapturePrinted([&] { zCameraTweak_Init(w, a.head, c.size); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // Sent even after a refused Init, so the handler must be callable then and add nothing.
        Send(w, eEventRun);
        EXPECT_EQ(zCameraTweakGlobal_GetCount(), c.runs ? 1 : 0);
    }
}
} // namespace
