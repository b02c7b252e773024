// Numeric variables (the table, the scene, prompt and object variables)
// and text variables (lookup, the "var" tag and a few texts).

#include "LogicFixture.h"
#include "xEnt.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xString.h"
#include "xTextBox.h"
#include "zCounter.h"
#include "zReference.h"
#include "zSaveLoad.h"
#include "zTimer.h"
#include "zPlayer.h"
#include "zVar.h"
#include "xModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Numeric variables are reached through Value, which finds a table row by name hash and calls its
// callback; text variables go through Text. Most of them read global state, so SetUp gives the
// prompt, demo and scene values a known start.
struct VarTest : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        zVarInit();
        // -1 means that no answer is waiting.
        g_promptUserSelection = -1;
        globals.demoType = zDT_NONE;
        globals.sceneFirst = 1;
    }

    void TearDown() override
    {
        g_promptUserSelection = -1;
        ObjectsTest::TearDown();
    }

    static const zVarEntry& Var(const char* name)
    {
        const u32 id = xStrHash(name);
        for (s32 i = 0; i < k_ZVAR_ENTRY_COUNT; i++)
        {
            if (zVarEntryTable[i].varNameID == id)
            {
                return zVarEntryTable[i];
            }
        }
        ADD_FAILURE() << "no variable " << name;
        // A failure does not end the function, so something must be returned; the closing row
        // keeps the reference inside the table.
        return zVarEntryTable[k_ZVAR_ENTRY_COUNT];
    }

    // Variables that read globals take no object. The others get it untyped and check its type
    // themselves.
    static s32 Value(const char* name, void* object = nullptr) { return Var(name).varCB(object); }

    static std::string Text(const char* name)
    {
        const char* t = var_text(substr{name, (u32)std::strlen(name)});
        // Tells an unknown variable, which gives null, from a known one whose text is empty.
        return t != nullptr ? t : "<null>";
    }
};

// The lengths leave out the terminator.
xtextbox::split_tag Tag(const char* action, const char* value)
{
    xtextbox::split_tag t = {};
    t.name = substr{"var", 3};
    t.action = substr{action, (u32)std::strlen(action)};
    t.value = substr{value, (u32)std::strlen(value)};
    return t;
}
} // namespace

TEST_F(VarTest, TableRowsCarryTheirNumbersAndNameHashes)
{
    EXPECT_EQ(zVarEntryTable[0].varNameID, xStrHash("Sound mode"));
    EXPECT_EQ(zVarEntryTable[34].varNameID, xStrHash("Vibration is on Player2"));
    // Row 25 is variable 29; rows 26..29 are 25..28.
    EXPECT_EQ(zVarEntryTable[25].entry, 29u);
    EXPECT_STREQ(zVarEntryTable[25].varName, "Go Straight to Main Menu");
    EXPECT_EQ(zVarEntryTable[26].entry, 25u);
    EXPECT_EQ(zVarEntryTable[29].entry, 28u);
    // The closing row.
    EXPECT_EQ(zVarEntryTable[35].varName, nullptr);
    EXPECT_EQ(zVarEntryTable[35].varCB, nullptr);
    // Only the closing row may lack a callback.
    for (s32 i = 0; i < k_ZVAR_ENTRY_COUNT; i++)
    {
        EXPECT_NE(zVarEntryTable[i].varCB, nullptr) << i;
    }
}

TEST_F(VarTest, SceneLetterAndRoomComeFromTheSceneId)
{
    scene.sceneID = xFourCC("UT11");
    EXPECT_EQ(Value("Letter of scene"), 21);
    // Letter times 100 plus the two digits: U is 21, so 21 * 100 + 11 = 2111. For "ab07" it is 1 *
    // 100 + 7.
    EXPECT_EQ(Value("Room"), 2111);
    // A lower-case first letter counts as upper case.
    scene.sceneID = xFourCC("ab07");
    EXPECT_EQ(Value("Letter of scene"), 1);
    EXPECT_EQ(Value("Room"), 107);
    EXPECT_EQ(Value("Is MNUS?"), 0);
    scene.sceneID = xFourCC("MNUS");
    EXPECT_EQ(Value("Is MNUS?"), 1);
}

TEST_F(VarTest, PromptAnswersAreConsumedWhenRead)
{
    g_promptUserSelection = 0;
    EXPECT_EQ(Value("User press no"), 0);
    EXPECT_EQ(g_promptUserSelection, 0); // another answer is left alone
    EXPECT_EQ(Value("User press Yes/Ok"), 1);
    EXPECT_EQ(g_promptUserSelection, -1);
    // The first read took the answer and put back -1, so of several readers only the first sees
    // it.
    EXPECT_EQ(Value("User press Yes/Ok"), 0);
    g_promptUserSelection = 2;
    EXPECT_EQ(Value("User press back"), 1);
    EXPECT_EQ(Value("User press back"), 0);
}

TEST_F(VarTest, OptionVariablesReadTheGlobals)
{
    // Times ten and rounded: 3.4 becomes 3 and 3.6 becomes 4. Truncation would give 3 for both.
    xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 0.34f);
    xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 0.36f);
    EXPECT_EQ(Value("Music Volume"), 3);
    EXPECT_EQ(Value("SFX Volume"), 4); // rounded
    xSndSetMode(xSndMode_Mono);
    EXPECT_EQ(Value("Sound mode"), 0);
    xSndSetMode(xSndMode_Stereo);
    EXPECT_EQ(Value("Sound mode"), 1);
    // 3 reads as on and 2 as off, so the variable is not simply a test for nonzero.
    globals.option_vibration_p1 = 3;
    globals.option_vibration_p2 = 2;
    EXPECT_EQ(Value("Vibration is on Player1"), 1);
    EXPECT_EQ(Value("Vibration is on Player2"), 0);
    globals.option_subtitles = 1;
    EXPECT_EQ(Value("Subtitles are enabled"), 1);
    globals.option_subtitles = 0;
    // The mixer is shared with other tests, so both groups go back to full volume.
    xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 1.0f);
    xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 1.0f);
}

TEST_F(VarTest, GoStraightToMainMenu)
{
    struct Case
    {
        zGlobalDemoType demo;
        s32 sceneFirst;
        s32 expected;
    };
    // Only the first row gives 1: no demo and sceneFirst at 0. A demo type gives 0 even with
    // sceneFirst at 0.
    const Case cases[] = {{zDT_NONE, 0, 1}, {zDT_NONE, 1, 0}, {zDT_E3, 0, 0}, {zDT_OPM, 1, 0}};
    for (const Case& c : cases)
    {
        globals.demoType = c.demo;
        globals.sceneFirst = c.sceneFirst;
        EXPECT_EQ(Value("Go Straight to Main Menu"), c.expected) << c.demo << " " << c.sceneFirst;
    }
    globals.demoType = zDT_NONE;
}

TEST_F(VarTest, ObjectVariablesReadTheirObject)
{
    _xCounter counter = {};
    // The objects are filled in by hand without their init, so the type that the callbacks check
    // has to be set here.
    counter.baseType = eBaseTypeCounter;
    counter.count = -3;
    EXPECT_EQ(Value("Counter Value", &counter), -3);

    xTimer timer = {};
    timer.baseType = eBaseTypeTimer;
    timer.secondsLeft = 2.75f;
    timer.state = 1;
    // Whole seconds are cut off, not rounded: 2.75 gives 2, while the milliseconds keep it all as
    // 2750.
    EXPECT_EQ(Value("Timer Seconds Left", &timer), 2);
    EXPECT_EQ(Value("Timer Milliseconds Left", &timer), 2750);
    timer.state = 0; // a stopped timer reads 0
    EXPECT_EQ(Value("Timer Seconds Left", &timer), 0);
    EXPECT_EQ(Value("Timer Milliseconds Left", &timer), 0);

    zReference ref = {};
    ref.baseType = eBaseTypeReference;
    EXPECT_EQ(Value("Is Reference NULL?", &ref), 1);
    ref.current = &counter;
    EXPECT_EQ(Value("Is Reference NULL?", &ref), 0);

    counter.baseFlags = k_XBASE_ENABLED;
    EXPECT_EQ(Value("Is Enabled (0=No, 1=Yes)", &counter), 1);
    counter.baseFlags = 0;
    EXPECT_EQ(Value("Is Enabled (0=No, 1=Yes)", &counter), 0);

    xEnt ent = {};
    ent.baseType = eBaseTypeStatic;
    ent.flags = 0x01;
    EXPECT_EQ(Value("Is Visible (0=No, 1=Yes)", &ent), 1);
    // The visible bit is still set; the hidden one overrides it.
    ent.flags = 0x81; // hidden
    EXPECT_EQ(Value("Is Visible (0=No, 1=Yes)", &ent), 0);
}

TEST_F(VarTest, MissingOrWrongObjectsAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xTimer timer = {};
    timer.baseType = eBaseTypeTimer;
    // Not 0, so the 0 expected below has to come from the callback.
    s32 value = -1;
    std::string out = Printed([&] { value = Value("Counter Value", &timer); });
    EXPECT_NE(out.find("Conditional (Counter Value): Could not find Counter widget"), std::string::npos) << out;
    EXPECT_EQ(value, 0);
    out = Printed([&] { value = Value("Is Enabled (0=No, 1=Yes)", nullptr); });
    EXPECT_NE(out.find("Conditional (Is Enabled): Could not find widget"), std::string::npos) << out;
    // A timer is a valid object but no entity, so it is turned down here although it could answer
    // for being enabled.
    out = Printed([&] { value = Value("Is Visible (0=No, 1=Yes)", &timer); });
    EXPECT_NE(out.find("Conditional (Is Visible): Could not find entity."), std::string::npos) << out;
    EXPECT_EQ(value, 0);
}

TEST_F(VarTest, TextTableIsSortedAndEveryNameIsFound)
{
    for (s32 i = 1; i < k_ZVAR_TEXT_COUNT; i++)
    {
        // Strictly less also rules out two names that differ only in case, which the lookup could
        // not tell apart.
        EXPECT_LT(icompare(vars[i - 1].name, vars[i].name), 0) << i;
    }
    for (s32 i = 0; i < k_ZVAR_TEXT_COUNT; i++)
    {
        // Compares addresses: each name must lead to its own row, including the first and the
        // last.
        EXPECT_EQ(find_var(vars[i].name), &vars[i]) << i;
    }
    EXPECT_EQ(find_var(substr{"currentscene", 12}), find_var(substr{"CurrentScene", 12}));
    // The line above would also hold if both lookups gave null.
    EXPECT_NE(find_var(substr{"CURRENTSCENE", 12}), nullptr);
    // The start of a name is no match; the whole length counts.
    EXPECT_EQ(find_var(substr{"Current", 7}), nullptr);
    // These two sort behind and before the names in the table, so the search has to end cleanly at
    // either end.
    EXPECT_EQ(find_var(substr{"ZZZ", 3}), nullptr);
    EXPECT_EQ(find_var(substr{"AAA", 3}), nullptr);
    EXPECT_EQ(var_text(substr{"NoSuchVar", 9}), nullptr);
}

TEST_F(VarTest, VarTagInsertsTheVariableText)
{
    var_init();
    // Tag names are found regardless of case, too: it is written "var" elsewhere.
    const xtextbox::tag_type* type = xtextbox::find_format_tag(substr{"VAR", 3});
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->parse_tag, parse_tag_var);
    EXPECT_EQ(type->reset_tag, nullptr);

    scene.sceneID = xFourCC("UT11");
    xtextbox tb = {};
    xtextbox::jot j = {};
    parse_tag_var(j, tb, tb, Tag(":", "currentscene"));
    ASSERT_NE(j.context, nullptr);
    EXPECT_STREQ(static_cast<const char*>(j.context), "UT11");
    // A fixed size and not the length of the text, which is 4 here; the text ends at its
    // terminator.
    EXPECT_EQ(j.context_size, 0xFC00u);
    EXPECT_EQ(j.flag.dynamic, 1);
    EXPECT_EQ(j.flag.insert, 1);

    // A one-character name, or another action, is not looked up.
    const char marker[] = "kept";
    struct Untouched
    {
        const char* action;
        const char* value;
    };
    // The first has a name of one character, the others an action that is not exactly ":",
    // although their variable exists.
    for (const Untouched& u : {Untouched{":", "X"}, Untouched{"=", "CurrentScene"}, Untouched{"::", "CurrentScene"}})
    {
        xtextbox::jot k = {};
        k.context = marker;
        // An arbitrary size, neither 0 nor the marker's length, so any write to it would show.
        k.context_size = 7;
        parse_tag_var(k, tb, tb, Tag(u.action, u.value));
        EXPECT_EQ(k.context, marker) << u.action << u.value;
        EXPECT_EQ(k.context_size, 7u);
        EXPECT_EQ(k.flag.insert, 0);
    }

    // An unknown name empties the jot but leaves its flags.
    xtextbox::jot k = {};
    k.context = marker;
    k.context_size = 7;
    // Set beforehand to show that the failed lookup does not clear the flags along with the text.
    k.flag.invisible = 1;
    parse_tag_var(k, tb, tb, Tag(":", "Nobody"));
    EXPECT_EQ(k.context, nullptr);
    EXPECT_EQ(k.context_size, 0u);
    EXPECT_EQ(k.flag.invisible, 1);
    EXPECT_EQ(k.flag.insert, 0);
    EXPECT_EQ(k.flag.dynamic, 0);
}

TEST_F(VarTest, TextVariables)
{
    globals.players.numPlayers = 0;
    EXPECT_EQ(Text("Experience1"), "Single player");
    EXPECT_EQ(Text("XPtoUpgrade1"), "Single player");
    EXPECT_EQ(Text("MCMaxSpace"), "30");
    EXPECT_EQ(Text("MCMinSpace"), "10");
    // Empty and not "<null>": the variable is known but has nothing to show.
    EXPECT_EQ(Text("UpgradePoints1"), "");
    xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 0.7f);
    EXPECT_EQ(Text("SoundMusicVolume"), "7");
    xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 1.0f);
    scene.sceneID = xFourCC("QQ05");
    EXPECT_EQ(Text("CurrentScene"), "QQ05");

    // A stored slot name is shown as the save screen builds it.
    zSaveLoadGameTable[1] = {};
    std::strcpy(zSaveLoadGameTable[1].label, "Jungle");
    std::strcpy(zSaveLoadGameTable[1].date, "01/02/2003 04:05:06");
    zSaveLoadGameTable[1].progress = 42;
    zSaveLoadGameTable[1].size = 4;
    // The century and the time of day are dropped from the date, the size is given in blocks, and
    // the label goes on a line of its own.
    EXPECT_EQ(Text("GameSlot1"), "42%  01/02/03    (4 blocks)\nJungle");
    // The table is global, so the slot is emptied for whatever runs next.
    zSaveLoadGameTable[1] = {};
    // Past the card's three games a slot variable reads as nothing.
    EXPECT_EQ(Text("GameSlot3"), "");
    EXPECT_EQ(Text("GameSlot7"), "");
}

TEST_F(VarTest, PlayerPositionIsTheFirstPlayersTruncated)
{
    globals.players.empty();
    EXPECT_EQ(Text("PlayerPosition"), "0,0,0");
    zPlayer player{};
    xMat4x3 mat{};
    // Cut towards zero: -3.9 gives -3, where rounding down would give -4.
    mat.pos = {12.7f, -3.9f, 0.5f};
    xModelInstance inst{};
    // The position is read through the player's model and its matrix, so both have to be linked
    // up.
    inst.Mat = &mat;
    player.model = &inst;
    globals.players.PushBack(&player);
    EXPECT_EQ(Text("PlayerPosition"), "12,-3,0");
    // The list holds a pointer to a local player, so it must be emptied before the test returns.
    globals.players.empty();
    // inst was declared after player and is destroyed before it; without this the player would end
    // its life pointing at a dead model.
    player.model = nullptr;
}
