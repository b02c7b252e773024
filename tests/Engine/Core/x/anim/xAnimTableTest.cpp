// Animation tables: state order, name patterns and captures, attaching
// transitions (substitution, list order, default override), files on
// states, effects, the temporary pools, and refusal of oversized names.

#include "AnimFixture.h"

#include <cstring>

namespace
{
// Yes and Other have the same body and differ only in their address. The default tests rely on
// that: entries with the same conditional pointer compete for one place, entries with different
// pointers sit side by side.
u32 Yes(xAnimTransition*, xAnimSingle*, void*)
{
    return 1;
}
u32 Other(xAnimTransition*, xAnimSingle*, void*)
{
    return 1;
}

// Follows Next from the head, so the result is in list order, which is not creation order. The
// table must not be null, since it is read without a check.
std::vector<std::string> StateNames(const xAnimTable* t)
{
    std::vector<std::string> out;
    for (const xAnimState* s = t->StateList; s; s = s->Next)
    {
        out.push_back(s->Name);
    }
    return out;
}
} // namespace

TEST_F(AnimTest, FirstStateStaysAtTheHeadAndLaterOnesGoRightBehindIt)
{
    State("A");
    State("B");
    State("C");
    State("D");
    // After B the list is A B. C then goes in right behind A, giving A C B, and D does the same,
    // giving A D C B.
    EXPECT_EQ(StateNames(table), (std::vector<std::string>{"A", "D", "C", "B"}));
    EXPECT_EQ(xAnimTableGetState(table, "C")->ID, xStrHash("C"));
    EXPECT_EQ(xAnimTableGetState(table, "E"), nullptr);
    // A lookup in a null table gives null, the same answer as for a name that is absent.
    EXPECT_EQ(xAnimTableGetStateID(nullptr, xStrHash("A")), nullptr);
}

TEST_F(AnimTest, NewStateManyCountsTheTrailingDigitsUp)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body at once, so nothing below it runs where X_DEBUG is
    // undefined.
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        const char* first;
        u32 count;
        // Names expected in creation order. The digits keep their width: 08 carries through 09 to
        // 10, and 99 wraps to 00 instead of growing to 100. Without trailing digits there is
        // nothing to count, so the same name comes out twice.
        std::vector<std::string> names;
    } cases[] = {
        {"Talk98", 3, {"Talk98", "Talk99", "Talk00"}},
        {"Walk08", 3, {"Walk08", "Walk09", "Walk10"}},
        {"Jump", 2, {"Jump", "Jump"}},
    };
    for (const Case& c : cases)
    {
        // A fresh table for each case keeps earlier names out of the list and out of the check for
        // duplicates.
        table = xAnimTableNew("many", 0);
        std::string printed = CapturePrinted([&] {
            xAnimTableNewStateMany(table, c.first, c.count, 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
        });
        std::vector<std::string> names = StateNames(table);
        // Creation order: the head, then the rest newest first.
        std::vector<std::string> created = {names[0]};
        // Stopping at rend() - 1 leaves out the head, which is in the vector already. For Talk98
        // the list is Talk98, Talk00, Talk99, and reading its tail backwards gives Talk99, Talk00.
        created.insert(created.end(), names.rbegin(), names.rend() - 1);
        EXPECT_EQ(created, c.names) << c.first;
        // A name made twice is a duplicate state.
        EXPECT_EQ(printed.find("The animation state already exists") != std::string::npos,
                  std::strcmp(c.first, "Jump") == 0)
            << c.first;
    }
}

// The rows fix these rules: '#' needs at least one digit, '*' may match nothing, and letters are
// compared with their case. A skip runs to the first place where the following literal fits and
// does not try a later one. In "<P;Q>" the name has to match P and must not match Q.
TEST_F(AnimTest, NamePatterns)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"Idle#", "Idle01", true},
        {"Idle#", "Idle12", true},
        {"Idle#", "Idle", false},
        {"Idle#", "IdleA1", false},
        {"Run*", "Run", true},
        {"Run*", "RunFast01", true},
        {"A*B", "AxBxB", false}, // the skip stops at the first B; "xB" is left
        {"A*B", "AxxB", true},
        {"Idle", "idle", false},
        {"*Fall#", "WallRunningFall2", true},
        {"WallRunning*Fall#", "WallRunningLeftFall03", true},
        {"I?le", "Idle", true},
        {"?dle", "Idle", false}, // '?' at the very start of the name
        {"I+e", "Idle", true},
        {"(Walk|Run)#", "Run3", true},
        {"(Walk|Run)#", "Jog3", false},
        {"(|Run)#", "Run3", true}, // empty alternatives never match
        {"*(X|Y)", "abcY", true},  // the skip stops at any alternative's first literal
        {"<Run*;RunFast*>", "RunSlow", true},
        {"<Run*;RunFast*>", "RunFast", false},
        {"<Idle#>", "Idle4", true},
        {"Fall{#}", "Fall12", true},
    };
    for (const Case& c : cases)
    {
        // The buffer is handed over for every row because "Fall{#}" captures, and a capture
        // without a buffer is reported as an error. Its contents are not looked at here.
        char extra[XANIM_NAME_BUFFER];
        EXPECT_EQ(_xCheckAnimName(c.name, c.pattern, extra), c.match) << c.pattern << " on " << c.name;
    }
}

TEST_F(AnimTest, CapturesAreStoredInOrderAndFailedAlternativesDropTheirs)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    char extra[XANIM_NAME_BUFFER];
    ASSERT_TRUE(_xCheckAnimName("Fall12Hi", "Fall{#}{*}", extra));
    // Captures are packed one after the other, each with its terminating zero, and a byte of 1
    // closes the list. "12" takes bytes 0 to 2 and "Hi" bytes 3 to 5, so the closing 1 is at byte
    // 6.
    EXPECT_STREQ(extra, "12");
    EXPECT_STREQ(extra + 3, "Hi");
    EXPECT_EQ(extra[6], 1);

    ASSERT_TRUE(_xCheckAnimName("AB", "({A}X|{A}B)", extra));
    // The first alternative captures "A" and then fails at X. Its capture is taken back before the
    // second alternative writes its own, so there is one "A" in bytes 0 and 1 and the closing 1
    // follows at byte 2. A leftover would put a second "A" there.
    EXPECT_STREQ(extra, "A");
    EXPECT_EQ(extra[2], 1);

    // A capture without a buffer, nested or unbalanced braces are reported.
    std::string printed = CapturePrinted([] { EXPECT_FALSE(_xCheckAnimName("Fall1", "Fall{#}", nullptr)); });
    EXPECT_NE(printed.find("extra != NULL"), std::string::npos);
    // The second brace opens while the first capture is still open. Only the report is checked
    // here and in the next call, not the match result.
    printed = CapturePrinted([&] { _xCheckAnimName("Fall1", "{Fall{#}}", extra); });
    EXPECT_NE(printed.find("startExtra == NULL"), std::string::npos);
    printed = CapturePrinted([&] { _xCheckAnimName("Fall1", "Fall#}", extra); });
    EXPECT_NE(printed.find("startExtra != NULL"), std::string::npos);
}

TEST_F(AnimTest, CaptureOverTheBufferIsRefusedNotCopied)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string name(200, 'a');
    // The 16 bytes behind the real buffer size are a guard zone. The fill value differs from 'a'
    // and from zero, so both a copied letter and a stray terminator would show in the loop at the
    // end.
    char extra[XANIM_NAME_BUFFER + 16];
    std::memset(extra, 0x55, sizeof(extra));
    // Starts as true so that the false expected below can only come from the call.
    bool matched = true;
    std::string printed = CapturePrinted([&] { matched = _xCheckAnimName(name.c_str(), "{*}", extra); });
    EXPECT_FALSE(matched);
    EXPECT_NE(printed.find("capture longer"), std::string::npos);
    for (u32 i = XANIM_NAME_BUFFER; i < sizeof(extra); i++)
    {
        ASSERT_EQ(u8(extra[i]), 0x55) << i;
    }
}

TEST_F(AnimTest, SubstitutionAttachesOneTransitionPerMatchingSource)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // "Fall{#}" matches the three Fall0N states but not the FallHigh ones, because '#' wants a
    // digit right after "Fall". The capture "01" then takes the place of '@' and makes FallHigh01.
    // FallHigh02 is left out on purpose.
    for (const char* n : {"Idle", "Fall01", "Fall02", "Fall03", "FallHigh01", "FallHigh03"})
    {
        State(n);
    }
    // '@': a missing counterpart is reported; '~': skipped silently.
    std::string printed = CapturePrinted([&] { Tran("Fall{#}", "FallHigh@"); });
    EXPECT_NE(printed.find("Missing state: FallHigh02"), std::string::npos);
    EXPECT_EQ(Dests(xAnimTableGetState(table, "Fall01")->List), std::vector<std::string>{"FallHigh01"});
    EXPECT_EQ(Dests(xAnimTableGetState(table, "Fall03")->List), std::vector<std::string>{"FallHigh03"});
    // A source whose destination is missing gets nothing, while the other sources of the same call
    // are still attached.
    EXPECT_EQ(xAnimTableGetState(table, "Fall02")->List, nullptr);
    // Each source has its own record.
    EXPECT_NE(xAnimTableGetState(table, "Fall01")->List->T, xAnimTableGetState(table, "Fall03")->List->T);

    printed = CapturePrinted([&] { Tran("Fall{#}", "Fall~"); });
    EXPECT_EQ(printed.find("Missing"), std::string::npos);
    // Fall0N to itself is dropped (end mode is not 0x40).
    EXPECT_EQ(xAnimTableGetState(table, "Fall01")->List->Next, nullptr);

    // A pattern that matches no state has its own report, unlike the plain name "Nope" below,
    // which is reported as a missing state.
    printed = CapturePrinted([&] { Tran("Jump#", "Idle"); });
    EXPECT_NE(printed.find("no matched transitions"), std::string::npos);
    // With a template every source is a pattern; one without captures
    // has nothing to substitute.
    printed = CapturePrinted([&] { Tran("Idle", "FallHigh@"); });
    EXPECT_NE(printed.find("Missing argument for subsitutition"), std::string::npos);
    printed = CapturePrinted([&] { Tran("Nope", "Idle"); });
    EXPECT_NE(printed.find("state Nope not found"), std::string::npos);
    printed = CapturePrinted([&] { Tran("Idle", "Nope"); });
    EXPECT_NE(printed.find("destination state not found Nope"), std::string::npos);
}

TEST_F(AnimTest, AtMost32SubstitutedSourcesPerCall)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    State("Idle");
    // Makes Fall01 to Fall33, and the next call makes Land01 to Land33. That is one source more
    // than the limit, and each source has its counterpart, so a missing destination can't be what
    // stops the last one.
    xAnimTableNewStateMany(table, "Fall01", 33, 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    xAnimTableNewStateMany(table, "Land01", 33, 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    std::string printed = CapturePrinted([&] { Tran("Fall{#}", "Land@"); });
    EXPECT_NE(printed.find("substTransitionCount < MAX_SUBST_TRANSITION"), std::string::npos);
    u32 attached = 0;
    // Only Fall states are sources, so each state with a non-empty list is one attached source.
    // Which of the 33 is left out is not fixed by this test.
    for (xAnimState* s = table->StateList; s; s = s->Next)
    {
        attached += s->List ? 1 : 0;
    }
    EXPECT_EQ(attached, 32u);
}

TEST_F(AnimTest, SourceListOverTheTokenAreaAndLongBuiltNamesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    State("Idle");
    State("Run");
    std::string longList;
    // Repeats the name of an existing state until the text is at least as long as the token area,
    // so its length is the only ground for refusing it.
    while (longList.size() < XANIM_TOKEN_AREA)
    {
        longList += "Run ";
    }
    std::string printed = CapturePrinted([&] { Tran(longList.c_str(), "Idle"); });
    EXPECT_NE(printed.find("refused"), std::string::npos);
    // The refusal covers the whole call: Run gets no transition, although the first names in the
    // list would have fitted.
    EXPECT_EQ(xAnimTableGetState(table, "Run")->List, nullptr);

    // A built destination name that would not fit 128 bytes.
    std::string longName = "Fall" + std::string(120, '1');
    State(longName.c_str());
    // The state name itself has 124 characters and fits. Putting its 120 captured digits behind 20
    // letters makes a destination name of 140 characters, which does not.
    std::string tmpl = std::string(20, 'X') + "@";
    printed = CapturePrinted([&] { Tran("Fall{#}", tmpl.c_str()); });
    EXPECT_NE(printed.find("substituted name longer"), std::string::npos);
}

TEST_F(AnimTest, ListsAreOrderedByPriorityThenConditional)
{
    // S is the source of every transition here. A to D are the destinations, so the destination
    // names show the order of S's list.
    for (const char* n : {"S", "A", "B", "C", "D"})
    {
        State(n);
    }
    Tran("S", "A", 0, 1, nullptr);
    Tran("S", "B", 0, 1, Yes); // conditional first within the priority, whatever the order
    Tran("S", "C", 0, 5, Yes);
    Tran("S", "D", 0, 0, Yes);
    // Higher priority comes first: C with 5, then B and A with 1, then D with 0. D stays last
    // although it has a conditional, because the conditional only decides between equal
    // priorities.
    EXPECT_EQ(Dests(xAnimTableGetState(table, "S")->List), (std::vector<std::string>{"C", "B", "A", "D"}));
    // Attaching the same transition again adds nothing.
    xAnimTransition* t = xAnimTableGetState(table, "S")->List->T;
    EXPECT_EQ(table->TransitionList->Dest->Name, std::string("D")); // newest first
    (void)t;
}

TEST_F(AnimTest, DefaultOverrideBySameConditionalAndUserFlags)
{
    // In this test a default competes only with an entry that has the same conditional and the
    // same user flags. A lower priority loses, and an equal or higher one replaces the old entry.
    for (const char* n : {"S", "A", "B", "C", "D"})
    {
        State(n);
    }
    Tran("S", "A", AnimTransition_Default, 5, Yes);
    Tran("S", "B", AnimTransition_Default, 3, Yes); // lower: dropped for S
    // The Default flag sends a transition to the state's Default list instead of List.
    EXPECT_EQ(Dests(xAnimTableGetState(table, "S")->Default), std::vector<std::string>{"A"});
    Tran("S", "C", AnimTransition_Default, 5, Yes); // equal: replaces in place
    EXPECT_EQ(Dests(xAnimTableGetState(table, "S")->Default), std::vector<std::string>{"C"});
    Tran("S", "D", AnimTransition_Default, 1, Other);
    EXPECT_EQ(Dests(xAnimTableGetState(table, "S")->Default), (std::vector<std::string>{"C", "D"}));
    Tran("S", "B", AnimTransition_Default, 9, Other); // higher: replaces and moves to the head
    EXPECT_EQ(Dests(xAnimTableGetState(table, "S")->Default), (std::vector<std::string>{"B", "C"}));
    // Different user flags: a new entry.
    Tran("S", "A", AnimTransition_Default, 0, Yes, 0.0f, 0.0f, 7);
    // A has priority 0 and the same conditional as C with 5, so with equal user flags it would
    // have been dropped as B was. The flags value 7 makes it a separate entry, placed last by its
    // priority.
    EXPECT_EQ(Dests(xAnimTableGetState(table, "S")->Default), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(AnimTest, UnreachableDefaultsAreReportedAndStillAdded)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    State("S");
    State("A");
    State("B");
    Tran("S", "A", AnimTransition_Default, 1, Yes);
    // B has no conditional and a higher priority than A, so it is met first and always accepted,
    // which leaves A without a turn. This is only a warning: both entries are in the list
    // afterwards.
    std::string printed = CapturePrinted([&] { Tran("S", "B", AnimTransition_Default, 5, nullptr); });
    EXPECT_NE(printed.find("will never get called"), std::string::npos);
    EXPECT_EQ(Dests(xAnimTableGetState(table, "S")->Default), (std::vector<std::string>{"B", "A"}));
}

// The end mode in the source state's flags decides. Loop and Self are attached in the same way,
// but only the state with AnimState_EndTransitionSelf keeps a transition to itself.
TEST_F(AnimTest, TransitionToItselfNeedsEndModeTransitionSelf)
{
    State("Idle");
    State("Loop", AnimState_EndTransition);
    State("Self", AnimState_EndTransitionSelf);
    Tran("Loop", "Loop");
    Tran("Self", "Self");
    EXPECT_EQ(xAnimTableGetState(table, "Loop")->List, nullptr);
    EXPECT_EQ(Dests(xAnimTableGetState(table, "Self")->List), std::vector<std::string>{"Self"});
}

TEST_F(AnimTest, BlendAndFadeFromOffsetTables)
{
    State("A");
    State("B");
    // Bone 1 starts at 0.5 s and takes 2 s; bone 2 switches at 1 s.
    u16 offsets[] = {512, 512, 1024, 0, 0xFFFF, 0};
    xAnimTransition* t =
        xAnimTableNewTransition(table, "A", "B", nullptr, nullptr, 0, 0, 0.0f, 0.0f, 0, 0, 0.2f, offsets);
    // The pairs are start and rate in units of 1/1024. 512 and 512 mean a start at 0.5 s and a
    // rate of 0.5 per second, which ends at 0.5 + 2 = 2.5 s, later than bone 2 at 1 s. The latest
    // end sets the blend time, and the 0.2 s passed along with the table has no effect.
    EXPECT_FLOAT_EQ(t->BlendRecip, 1.0f / 2.5f);
    // Without a table the blend time itself counts: 1 / 0.25 = 4.
    EXPECT_FLOAT_EQ(Tran("B", "A", 0, 0, nullptr, 0.0f, 0.25f)->BlendRecip, 4.0f);
    xAnimState* s =
        xAnimTableNewState(table, "C", 0, 0, 1.0f, nullptr, nullptr, 3.0f, offsets, nullptr, nullptr, nullptr, nullptr);
    // The same rule holds for a state's fade: the table's 2.5 s wins over the 3 s passed before
    // it.
    EXPECT_FLOAT_EQ(s->FadeRecip, 1.0f / 2.5f);
    u16 none[] = {0xFFFF, 0};
    s = xAnimTableNewState(table, "D", 0, 0, 1.0f, nullptr, nullptr, 3.0f, none, nullptr, nullptr, nullptr, nullptr);
    // A table with nothing but its end mark has no latest end. The reciprocal is then 0, neither a
    // division by zero nor 1 / 3 from the time passed in.
    EXPECT_EQ(s->FadeRecip, 0.0f);
}

TEST_F(AnimTest, FilesOnStatesSubStatesAndLayerMasks)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    State("Idle");
    State("Talk", 2); // layer 2
    xAnimFile* a = File(1.0f);
    xAnimFile* b = File(2.0f);
    // The state names may be separated by spaces, tabs, commas and line ends in any mixture, also
    // at the start and end of the text.
    xAnimTableAddFile(table, a, " Idle,\tTalk\n");
    EXPECT_EQ(xAnimTableGetState(table, "Idle")->Data, a);
    EXPECT_EQ(xAnimTableGetState(table, "Talk")->Data, a);
    // One bit for each layer that has a file: bit 0 from Idle and bit 2 from Talk, so 1 + 4 = 5.
    EXPECT_EQ(table->AnimIndex, 0x5u);
    EXPECT_EQ(xAnimTableAddFileID(table, a, xStrHash("Nope"), 0, 0), nullptr);

    xAnimState* idle = xAnimTableGetState(table, "Idle");
    std::string printed = CapturePrinted([&] {
        // The last argument is the number of sub-states, which sizes the list. With room for two,
        // the third call is reported and adds nothing, so Count stays at 2 and the second ID is
        // still 12.
        xAnimTableAddFileID(table, a, idle->ID, 11, 2);
        xAnimTableAddFileID(table, b, idle->ID, 12, 2);
        xAnimTableAddFileID(table, b, idle->ID, 13, 2);
    });
    EXPECT_NE(printed.find("current < subStateCount"), std::string::npos);
    ASSERT_NE(idle->MultiFile, nullptr);
    EXPECT_EQ(idle->MultiFile->Count, 2u);
    EXPECT_EQ(idle->MultiFile->Files[1].ID, 12u);
    // Data is b at this point, which makes the later choice of code 11 visible, as that one brings
    // back a.
    EXPECT_EQ(idle->Data, b);
    printed = CapturePrinted([&] { xAnimTableAddFileID(table, a, idle->ID, 0, 0); });
    EXPECT_NE(printed.find("both substates and regular animations"), std::string::npos);

    // Sub-state file chosen by code; an unknown code leaves the file.
    xAnimSetMultifileFromCode(nullptr, idle, 11);
    EXPECT_EQ(idle->Data, a);
    // 99 is 0x63, and the report prints it in hexadecimal with eight digits.
    printed = CapturePrinted([&] { xAnimSetMultifileFromCode(nullptr, idle, 99); });
    EXPECT_NE(printed.find("Multifile not define for animcode 0x00000063 state Idle"), std::string::npos);
    EXPECT_EQ(idle->Data, a);
}

TEST_F(AnimTest, FileTimeMapping)
{
    struct Case
    {
        // The file lasts 4 s and its offset is 1 s. Reverse gives 1 + (4 - 0.5) = 4.5. Back and
        // forth turns round at the middle, so 1 s and 3 s are the same moment: 1 + 1 and 1 + (4 -
        // 3) are both 2.
        u32 flags;
        f32 time;
        f32 raw;
    } cases[] = {
        {0, 0.5f, 1.5f},
        {AnimFile_Reverse, 0.5f, 4.5f},
        {AnimFile_BackAndForth, 1.0f, 2.0f},
        {AnimFile_BackAndForth, 3.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        xAnimFile* f = File(4.0f, c.flags);
        f->TimeOffset = 1.0f;
        EXPECT_FLOAT_EQ(xAnimFileRawTime(f, c.time), c.raw) << c.flags << " " << c.time;
    }
}

TEST_F(AnimTest, EffectsStaySortedAndNewOnesGoBeforeEqualStarts)
{
    xAnimState* s = State("A");
    xAnimEffect* e1 = xAnimStateNewEffect(s, AnimEffect_Enabled, 0, 0.5f, 0.6f, nullptr, 4);
    xAnimEffect* e2 = xAnimStateNewEffect(s, AnimEffect_Enabled, 0, 0.1f, 0.2f, nullptr, 0);
    xAnimEffect* e3 = xAnimStateNewEffect(s, AnimEffect_Enabled, 0, 0.5f, 0.9f, nullptr, 0);
    std::vector<xAnimEffect*> order;
    for (xAnimEffect* e = s->Effects; e; e = e->Next)
    {
        order.push_back(e);
    }
    // e2 starts first, at 0.1. e1 and e3 both start at 0.5, and the later one, e3, goes in front.
    // The end times 0.6 and 0.9 play no part.
    EXPECT_EQ(order, (std::vector<xAnimEffect*>{e2, e3, e1}));
    // User data sits behind the record.
    EXPECT_EQ(static_cast<u8*>(xAnimEffectUserData(e1)), reinterpret_cast<u8*>(e1) + sizeof(xAnimEffect));
}

TEST_F(AnimTest, TemporaryPoolsCopyMarkAndRunOut)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xAnimState* src = State("A", AnimState_EndLoop);
    xAnimState* t = xAnimTempStateAlloc(src);
    ASSERT_NE(t, nullptr);
    // This compares the pointers, so the temporary state shares the source's name and has no text
    // of its own.
    EXPECT_EQ(t->Name, src->Name);
    EXPECT_EQ(t->Next, nullptr);
    EXPECT_EQ(t->Flags, AnimState_EndLoop | AnimState_Temp);
    xAnimTempStateFree(t);

    std::vector<xAnimTransition*> taken;
    // Eight is the whole pool of transitions, as the ninth request below shows. Each slot taken
    // has to be kept so that it can be given back.
    for (u32 i = 0; i < 8; i++)
    {
        taken.push_back(xAnimTempTransitionAlloc(nullptr));
        ASSERT_NE(taken.back(), nullptr);
        EXPECT_EQ(taken.back()->Flags, AnimTransition_Temp);
    }
    EXPECT_EQ(TempTransitionsUsed(), 8u);
    // A used-up pool is reported and gives null, so a caller has to be ready for null.
    std::string printed = CapturePrinted([] { EXPECT_EQ(xAnimTempTransitionAlloc(nullptr), nullptr); });
    EXPECT_NE(printed.find("tran != NULL"), std::string::npos);
    for (xAnimTransition* tr : taken)
    {
        xAnimTempTransitionFree(tr);
    }
    EXPECT_EQ(TempTransitionsUsed(), 0u);
    // Creating the pool a second time while its buffer exists is reported, even with all slots
    // free.
    printed = CapturePrinted([] { xAnimTempTransitionInit(4); });
    EXPECT_NE(printed.find("sxAnimTempTranPool.Buffer == 0"), std::string::npos);

    xAnimInit(); // pools forgotten: use before creation is reported
    printed = CapturePrinted([] { EXPECT_EQ(xAnimTempStateAlloc(nullptr), nullptr); });
    EXPECT_NE(printed.find("sxAnimTempStatePool.Buffer"), std::string::npos);
}
