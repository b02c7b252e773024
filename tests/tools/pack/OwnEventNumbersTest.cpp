// The event numbers the project chose itself: docs/formats.md lists each
// with the number the code gives it, and level sources reach them by the
// event table's names.

#include "DemoDisc.h"
#include "xEvent.h"
#include "xTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// Holds three records of the same events against each other: the numbers compiled from the event
// enum, the rows in docs/formats.md and the strings in sEventTable. kOwn ties them together;
// ListedNumbers turns the document into a map, and the test looks up each kOwn entry in that map
// and in the table. The table is declared out here because inside the unnamed namespace it would
// get internal linkage and no longer refer to a definition elsewhere.
extern const char* const sEventTable[eEventCount];

namespace
{
struct OwnEvent
{
    const char* name;
    u32 number;
    const char* tableName;
};

// A new event needs a row both here and in the document, because the test compares counts as well
// as entries. The numbers come from the enum, so a moved enumerator shows up as a mismatch.
const OwnEvent kOwn[] = {
    {"eEventJSPVisibilityIncrement", eEventJSPVisibilityIncrement, "JSPVisibilityIncrement"},
    {"eEventJSPVisibilityDecrement", eEventJSPVisibilityDecrement, "JSPVisibilityDecrement"},
    {"eEventStartFade", eEventStartFade, "StartFade"},
    {"eEventFadeDownDone", eEventFadeDownDone, "FadeDownDone"},
    {"eEventFadeUpDone", eEventFadeUpDone, "FadeUpDone"},
    {"eEventSetColorIntensity", eEventSetColorIntensity, "SetColorIntensity"},
    {"eEventStartLightEffect", eEventStartLightEffect, "StartLightEffect"},
    {"eEventStopLightEffect", eEventStopLightEffect, "StopLightEffect"},
    {"eEventSetLightEffectSpeed", eEventSetLightEffectSpeed, "SetLightEffectSpeed"},
    {"eEventUISignalSwitchScreens", eEventUISignalSwitchScreens, "UISignalSwitchScreens"},
    {"eEventNPCAttackWidgetSmashMe", eEventNPCAttackWidgetSmashMe, "NPCAttackWidgetSmashMe"},
    {"eEventCarried", eEventCarried, "Carried"},
    {"eEventPickupUseStartAction", eEventPickupUseStartAction, "PickupUseStartAction"},
    {"eEventPickupUseStopAction", eEventPickupUseStopAction, "PickupUseStopAction"},
    {"eEventMiniGameEnd", eEventMiniGameEnd, "MiniGameEnd"},
    {"eEventMiniGameWin", eEventMiniGameWin, "MiniGameWin"},
    {"eEventMiniGameStageFinish", eEventMiniGameStageFinish, "MiniGameStageFinish"},
    {"eEventMiniGameWinnerP1", eEventMiniGameWinnerP1, "MiniGameWinnerP1"},
    {"eEventMiniGameWinnerP2", eEventMiniGameWinnerP2, "MiniGameWinnerP2"},
    {"eEventCMG_DDRSuccess", eEventCMG_DDRSuccess, "CMG_DDRSuccess"},
    {"eEventCMG_DDRFailure", eEventCMG_DDRFailure, "CMG_DDRFailure"},
    {"eEventCMG_DDRGroupSuccess", eEventCMG_DDRGroupSuccess, "CMG_DDRGroupSuccess"},
    {"eEventCMG_DDRGroupFailure", eEventCMG_DDRGroupFailure, "CMG_DDRGroupFailure"},
    {"eEventAnalogValue", eEventAnalogValue, "AnalogValue"},
    {"eEventAnalogDeflection", eEventAnalogDeflection, "AnalogDeflection"},
    {"eEventAnalogDirection", eEventAnalogDirection, "AnalogDirection"},
    {"eEventAttachTo", eEventAttachTo, "AttachTo"},
    {"eEventDrop", eEventDrop, "Drop"},
    {"eEventNPCSetActiveOn", eEventNPCSetActiveOn, "NPCSetActiveOn"},
    {"eEventNPCSetActiveOff", eEventNPCSetActiveOff, "NPCSetActiveOff"},
    {"eEventNPCTakeNoDamageOn", eEventNPCTakeNoDamageOn, "NPCTakeNoDamageOn"},
    {"eEventNPCTakeNoDamageOff", eEventNPCTakeNoDamageOff, "NPCTakeNoDamageOff"},
    {"eEventNPCTakeDamageOn", eEventNPCTakeDamageOn, "NPCTakeDamageOn"},
    {"eEventNPCTakeDamageOff", eEventNPCTakeDamageOff, "NPCTakeDamageOff"},
    {"eEventNPCFinishedSpawning", eEventNPCFinishedSpawning, "NPCFinishedSpawning"},
};

// The rows "| number | `name` | ..." of the formats document's section on
// the project's own event numbers.
std::map<std::string, u32> ListedNumbers()
{
    // If the document can't be opened the loop reads nothing, and the empty map fails the test.
    std::ifstream f(demodisc::DataFolder() + "/../docs/formats.md");
    std::map<std::string, u32> rows;
    std::string line;
    bool in = false;
    while (std::getline(f, line))
    {
        // Only level-two headings switch the section; "### " differs at its third character, so
        // subsections stay inside.
        if (line.rfind("## ", 0) == 0)
        {
            in = line == "## Event numbers of the project's own";
            continue;
        }
        unsigned n = 0;
        char name[80] = {};
        // Lines without a leading number convert nothing and are skipped. "| 7 | `eEventX` |"
        // converts 2 fields, with n = 7; the width 79 leaves room in name for the terminating
        // null.
        if (in && std::sscanf(line.c_str(), "| %u | `%79[A-Za-z_0-9]` |", &n, name) == 2)
        {
            // A name listed twice counts once and keeps its last number.
            rows[name] = n;
        }
    }
    return rows;
}
} // namespace

TEST(OwnEventNumbers, TheFormatsDocumentListsEachWithItsNumberAndLevelsNameThem)
{
    const std::map<std::string, u32> listed = ListedNumbers();
    // Equal counts plus a hit for each kOwn entry leave no room for extra names in the document.
    EXPECT_EQ(listed.size(), std::size(kOwn));
    for (const OwnEvent& e : kOwn)
    {
        auto it = listed.find(e.name);
        // Must stop the test, since the next check dereferences the iterator.
        ASSERT_NE(it, listed.end()) << e.name << " is not listed";
        EXPECT_EQ(it->second, e.number) << e.name;
        EXPECT_STREQ(sEventTable[e.number], e.tableName) << e.name;
    }
}
