// Progress scripts: the flag words, the links behind the event records,
// reset events and what is saved.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xSerial.h"
#include "zEvent.h"
#include "zProgressScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr u32 kScript = 0x3001;
constexpr u32 kRec = 0x3002;

// Make lays out a progress script asset in memory, initialises the object over it and registers it
// together with the recorder, so links can find both by id.
struct ProgressScriptTest : ObjectsTest
{
    // Owns the memory that script.sasset, script.events and script.link point into, so it has to
    // live as long as the script is used.
    AssetBytes bytes;
    zProgressScript script = {};
    Recorder rec{kRec};

    void Make(u32 eventCount, const std::vector<xLinkAsset>& links = {}, u16 flags = k_XBASE_ENABLED)
    {
        xProgressScriptAsset head = {};
        head.head = Head(kScript, eBaseTypeProgressScript, flags);
        head.eventCount = eventCount;
        std::vector<xProgressScriptEventAsset> events(eventCount);
        for (u32 i = 0; i < eventCount; i++)
        {
            // The percentage equals the index, so a record can be recognised: with three records
            // the last one reads 2.
            events[i].percent = (f32)i;
            events[i].paramEvent = eEventRun;
        }
        bytes = AssetBytes::Make(head, events, links);
        // Emptied before init, so that what a second Make in the same test shows was written by
        // init and is not left over.
        script = {};
        zProgressScript_Init(static_cast<void*>(&script), bytes.As<void>());
        zSceneObjHashtableAdd(kScript, &script);
        zSceneObjHashtableAdd(kRec, &rec);
    }
};

TEST_F(ProgressScriptTest, FlagWordsAndRecordsFollowTheCount)
{
    const struct
    {
        u32 count;
        // One more than count / 32: 31 gives 0 + 1 = 1, 32 gives 1 + 1 = 2 and 64 gives 3. A
        // script without events still has one word.
        s32 words;
    } rows[] = {{0, 1}, {1, 1}, {31, 1}, {32, 2}, {63, 2}, {64, 3}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.count);
        Make(r.count);
        EXPECT_EQ(script.numFlagWords, r.words);
        ASSERT_NE(script.flags, nullptr);
        EXPECT_EQ(script.sasset, bytes.As<xProgressScriptAsset>());
        EXPECT_EQ(reinterpret_cast<u8*>(script.events), bytes.As<u8>() + 12);
        // With no records, count - 1 would wrap round in u32; with one, the expected 0 could not
        // be told from cleared memory.
        if (r.count > 1)
        {
            EXPECT_EQ(script.events[r.count - 1].percent, (f32)(r.count - 1));
        }
        EXPECT_EQ(script.percent, 0.0f);
        EXPECT_EQ(script.current, 0);
        for (s32 i = 0; i < script.numFlagWords; i++)
        {
            EXPECT_EQ(script.flags[i], 0u);
        }
    }
}

// Without links there is no link pointer although records follow the
// head; with links they start behind the records.
TEST_F(ProgressScriptTest, LinksSitBehindTheEventRecords)
{
    Make(3);
    EXPECT_EQ(script.link, nullptr);
    Make(3, {Link(eEventReset, eEventRun, kRec)});
    ASSERT_EQ(script.linkCount, 1);
    // 12 bytes of head, then three records of 36 bytes: the links start at byte 120.
    EXPECT_EQ(reinterpret_cast<const u8*>(script.link), bytes.As<u8>() + 12 + 3 * 36);
    EXPECT_EQ(script.link[0].dstAssetID, kRec);
}

// The three reset events reset the object; anything else leaves it; links
// fire for every event.
TEST_F(ProgressScriptTest, ResetEventsResetTheScript)
{
    // 40 events need two flag words (40 / 32 + 1), so flags[1] exists for the checks below.
    Make(40, {Link(eEventScriptReset, eEventRun, kRec), Link(eEventRun, eEventRun, kRec)});
    for (u32 event : {(u32)eEventReset, (u32)eEventDebugReset, (u32)eEventScriptReset, (u32)eEventRun})
    {
        SCOPED_TRACE(event);
        script.percent = 50.0f;
        script.current = 3;
        script.flags[0] = 0xF0;
        script.flags[1] = 0x1;
        // Cleared by hand so that the last check of the loop can show a reset setting it again.
        script.baseFlags &= (u16)~k_XBASE_VALID;
        zEntEvent(&script, event);
        const bool reset = event != eEventRun;
        EXPECT_EQ(script.percent, reset ? 0.0f : 50.0f);
        EXPECT_EQ(script.current, reset ? 0 : 3);
        EXPECT_EQ(script.flags[0], reset ? 0u : 0xF0u);
        EXPECT_EQ(script.flags[1], reset ? 0u : 1u);
        EXPECT_EQ((script.baseFlags & k_XBASE_VALID) != 0, reset);
    }
    // Four events were sent but only ScriptReset and Run have a link. Reset and DebugReset
    // therefore work without one.
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventRun, eEventRun}));
}

// Only the enabled bit is saved; the percentage, index and flags are not.
TEST_F(ProgressScriptTest, SaveKeepsOnlyTheBaseState)
{
    Make(5);
    xBaseDisable(&script);
    script.percent = 20.0f;
    xSerial out;
    zProgressScript_Save(&script, &out);
    EXPECT_EQ(out.wbit, 1);
    // Flipped after saving, so the disabled state found below can only come from the load.
    xBaseEnable(&script);
    script.percent = 30.0f;
    zProgressScript_Load(&script, &out);
    EXPECT_FALSE(xBaseIsEnabled(&script));
    EXPECT_EQ(script.percent, 30.0f);
}
} // namespace
