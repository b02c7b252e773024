// Button-sequence cheats (pause-mode input, timing, the attempt limit, the
// flag word and its save), and the extras basket's hooks.

#include "PrintCapture.h"
#include "xPad.h"
#include "xSerial.h"
#include "xTRC.h"
#include "zGame.h"
#include "zGameExtras.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr u32 B = 0x20000;
constexpr u32 C = 0x40000;
constexpr u32 kChord = 0x1100;
constexpr f32 kFrame = 1.0f / 60.0f;

struct GameExtrasTest : ::testing::Test
{
    zScene scene = {};

    void SetUp() override
    {
        xTRCInit();
        xTRCPadInsert(0);
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        s32 port = -1;
        ASSERT_TRUE(xTRCPadGetPadPort(port, TRC_PadActive));
        ASSERT_EQ(port, 0);
        gGameMode = eGameMode_Pause;
        GCN_DEMO_PARAM = 0;
        g_flg_chEnabled = 0;
        globals.cmgr = nullptr;
        globals.sceneCur = &scene;
        Frame(0, 0, 1.0f); // any earlier attempt runs out
    }
    void TearDown() override
    {
        mPad[0].on = mPad[0].pressed = 0;
        gGameMode = eGameMode_Game;
        globals.sceneCur = nullptr;
        g_eggBasket = g_eggBasketDefault;
        g_enableGameExtras = 0;
    }

    // One frame of the cheat input with these buttons held and newly
    // pressed.
    static void Frame(u32 on, u32 pressed, f32 dt = kFrame)
    {
        mPad[0].on = on;
        mPad[0].pressed = pressed;
        zGameCheatsUpdate(dt);
    }

    // Taps the sequence with the chord held: each press, then a frame
    // without one.
    static std::string Enter(const std::vector<u32>& presses, u32 chord = kChord)
    {
        return CapturePrinted([&] {
            for (u32 p : presses)
            {
                Frame(chord | p, p);
                Frame(chord, 0);
            }
        });
    }

    static std::vector<u32> Tail8(const u32* key) { return std::vector<u32>(key + 8, key + 16); }
};

TEST_F(GameExtrasTest, TheBuiltInSequencesUseOnlyTheTwoButtons)
{
    ASSERT_NE(cheatList[2].key_code, nullptr);
    EXPECT_EQ(cheatList[3].key_code, nullptr);
    for (int c = 0; c < 3; c++)
    {
        const u32* key = cheatList[c].key_code;
        for (int i = 0; i < 16; i++)
        {
            const bool empty = c > 0 && i < 8;
            EXPECT_TRUE(empty ? key[i] == 0 : (key[i] == B || key[i] == C)) << c << ' ' << i;
        }
    }
}

TEST_F(GameExtrasTest, CameraSequencesToggleTheirBits)
{
    const std::string out = Enter(Tail8(cheatList[1].key_code));
    EXPECT_EQ(g_flg_chEnabled, 0x200u);
    EXPECT_EQ(out, "Camera Control Left/Right Cheat Triggered!\n---> Cheat Triggered!\n");
    Frame(kChord, 0);
    Enter(Tail8(cheatList[2].key_code));
    EXPECT_EQ(g_flg_chEnabled, 0x600u);
    Enter(Tail8(cheatList[1].key_code));
    EXPECT_EQ(g_flg_chEnabled, 0x400u);
}

TEST_F(GameExtrasTest, TheSixteenPressCheatOnlyReports)
{
    const u32* key = cheatList[0].key_code;
    const std::string out = Enter(std::vector<u32>(key, key + 16));
    EXPECT_EQ(out, "Test Cheat Triggered!\n---> Cheat Triggered!\n");
    EXPECT_EQ(g_flg_chEnabled, 0u);
}

// An eight-press cheat matches only as the first presses of an attempt.
TEST_F(GameExtrasTest, EightPressCheatsMustOpenTheAttempt)
{
    std::vector<u32> presses = {B};
    for (u32 p : Tail8(cheatList[1].key_code))
    {
        presses.push_back(p);
    }
    Enter(presses);
    EXPECT_EQ(g_flg_chEnabled, 0u);
    EXPECT_EQ(sCheatInputCount, 9);
}

// Each way of breaking an attempt, then the rest of a sequence: the
// sequence no longer matches.
TEST_F(GameExtrasTest, BrokenAttemptsRestart)
{
    const std::vector<u32> seq = Tail8(cheatList[1].key_code);
    const std::vector<u32> first(seq.begin(), seq.begin() + 4);
    const std::vector<u32> rest(seq.begin() + 4, seq.end());
    struct Breaker
    {
        const char* what;
        void (*run)();
    } breakers[] = {
        {"chord let go", [] { Frame(0x100 | B, B); }},
        {"other button held", [] { Frame(kChord | 0x10, 0); }},
        {"other button pressed", [] { Frame(kChord | 0x1, 0x1); }},
        {"too slow", [] { Frame(kChord, 0, 0.31f); }},
    };
    for (const Breaker& b : breakers)
    {
        SCOPED_TRACE(b.what);
        Frame(0, 0);
        Enter(first);
        EXPECT_EQ(sCheatInputCount, 4);
        b.run();
        EXPECT_EQ(sCheatInputCount, 0);
        EXPECT_EQ(sCheatPressed[15], 0u);
        Enter(rest);
        EXPECT_EQ(g_flg_chEnabled, 0u);
    }
    // Slow but in time: the sequence still counts.
    Frame(0, 0);
    const std::string out = CapturePrinted([&] {
        for (u32 p : seq)
        {
            Frame(kChord | p, p);
            Frame(kChord, 0, 0.25f);
        }
    });
    EXPECT_EQ(g_flg_chEnabled, 0x200u);
    EXPECT_NE(out.find("Camera Control Left/Right"), std::string::npos);
}

TEST_F(GameExtrasTest, TheThirtyFourthPressRestarts)
{
    std::vector<u32> presses(33, B);
    Enter(presses);
    EXPECT_EQ(sCheatInputCount, 33);
    EXPECT_EQ(sCheatPressed[15], B);
    Frame(kChord | C, C);
    EXPECT_EQ(sCheatInputCount, 0);
    EXPECT_EQ(sCheatPressed[15], 0u);
    // Both buttons in one frame make one press of both.
    Frame(kChord | B | C, B | C);
    EXPECT_EQ(sCheatPressed[15], B | C);
}

TEST_F(GameExtrasTest, OnlyThePauseModeWithoutDemoListens)
{
    const std::vector<u32> seq = Tail8(cheatList[1].key_code);
    gGameMode = eGameMode_Game;
    Enter(seq);
    EXPECT_EQ(sCheatInputCount, 0);
    gGameMode = eGameMode_Pause;
    GCN_DEMO_PARAM = 1;
    Enter(seq);
    EXPECT_EQ(g_flg_chEnabled, 0u);
    GCN_DEMO_PARAM = 0;
    Enter(seq);
    EXPECT_EQ(g_flg_chEnabled, 0x200u);
}

TEST_F(GameExtrasTest, TestCheatNeedsAFinalPress)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u32 key[16] = {};
    key[0] = B;
    const std::string out = CapturePrinted([&] { EXPECT_EQ(TestCheat(key), 0); });
    EXPECT_NE(out.find("cheat_info[i] != 0"), std::string::npos) << out;
}

// The save holds the low 16 bits; loading merges them and never clears;
// a new game clears.
TEST_F(GameExtrasTest, SaveAndLoadMergeTheFlagWord)
{
    g_flg_chEnabled = 0x10400;
    xSerial save;
    zGameExtras_Save(&save);
    EXPECT_EQ(save.wbit, 32);
    g_flg_chEnabled = 0x200;
    zGameExtras_Load(&save);
    EXPECT_EQ(g_flg_chEnabled, 0x600u);
    zGameExtras_NewGameReset();
    EXPECT_EQ(g_flg_chEnabled, 0u);
}

// A basket with one active and one inactive item: only the active one's
// hooks run, and only when the game runs without a cutscene.
std::vector<std::string> g_calls;
s32 CheckOn(EGGItem*)
{
    return 1;
}
s32 CheckOff(EGGItem*)
{
    return 0;
}
EGGItemFuncs g_funcs = {
    [](EGGItem* i, f32) { g_calls.push_back("update" + std::to_string(i->eggdata.placeholder)); },
    [](EGGItem* i) { g_calls.push_back("init" + std::to_string(i->eggdata.placeholder)); },
    [](EGGItem* i) { g_calls.push_back("reset" + std::to_string(i->eggdata.placeholder)); },
    [](EGGItem* i) { g_calls.push_back("done" + std::to_string(i->eggdata.placeholder)); },
};

TEST_F(GameExtrasTest, TheBasketRunsActiveItemsHooks)
{
    EGGItem basket[] = {{CheckOff, &g_funcs, 0, {1}}, {CheckOn, &g_funcs, 0, {2}}, {nullptr, nullptr, 0, {0}}};
    g_eggBasket = basket;
    g_calls.clear();
    gGameMode = eGameMode_Game;
    zGameExtras_SceneInit();
    EXPECT_EQ(g_enableGameExtras, 1);
    EXPECT_GE(g_currMonth, 1);
    EXPECT_LE(g_currMonth, 12);
    EXPECT_GE(g_currDay, 1);
    zGameExtras_SceneReset();
    zGameExtras_SceneUpdate(kFrame);
    gGameMode = eGameMode_Pause;
    zGameExtras_SceneUpdate(kFrame);
    zGameExtras_SceneExit(); // paused: the exit does nothing
    gGameMode = eGameMode_Game;
    globals.cmgr = reinterpret_cast<zCutsceneMgr*>(&scene);
    zGameExtras_SceneUpdate(kFrame);
    zGameExtras_SceneExit();
    globals.cmgr = nullptr;
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init2", "reset2", "update2"}));
    zGameExtras_SceneExit();
    EXPECT_EQ(g_calls.back(), "done2");
    EXPECT_EQ(basket[1].enabled, 0);
    EXPECT_EQ(g_enableGameExtras, 0);
    EXPECT_EQ(g_currMonth, 0);
    // With extras off nothing runs.
    zGameExtras_SceneReset();
    zGameExtras_SceneUpdate(kFrame);
    EXPECT_EQ(g_calls.size(), 4u);
}

// The built-in basket never activates; a month outside 1..12 is reported.
TEST_F(GameExtrasTest, TheBuiltInBasketStaysOff)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zGameExtras_SceneInit();
    EXPECT_EQ(g_enableGameExtras, 0);
    EXPECT_EQ(g_eggBasketDefault[0].enabled, 0);
    g_currMonth = 13;
    const std::string out = CapturePrinted([] { EXPECT_EQ(EGG_check_ExtrasFlags(&g_eggBasketDefault[0]), 0); });
    EXPECT_NE(out.find("What month is it?"), std::string::npos) << out;
}
} // namespace
