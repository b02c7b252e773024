// Game modes and states: the notify event every dispatcher receives, the
// set events, and the sound categories paused and resumed between play and
// the pause and save screens.

#include "PrintCapture.h"
#include "PlatformTest_os.h"
#include "xEvent.h"
#include "xPad.h"
#include "xSndMgr.h"
#include "xTRC.h"
#include "zBase.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Every event a test dispatcher's callback saw: (receiver id, event).
std::vector<std::pair<u32, u32>> g_received;

// Records what zGameStateSwitch, zGameStateSwitchEvent and zGameModeSwitch send to the objects of
// a small hand-made scene. Each object has this callback as its eventFunc, so a delivery adds the
// receiver's id and the event to g_received. The tests compare that whole list, which makes an
// extra, missing or reordered delivery fail. Mode, state, current scene and pause marks are
// globals, so the fixture sets them again before each test.
s32 RecordEvent(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    g_received.emplace_back(to->id, event);
    return 1;
}

class zGameModeTest : public testing::Test
{
protected:
    xBase dispatchers[2] = {};
    xBase other = {};
    // The ordinary object stands between the two dispatchers, so a broadcast has to pass over it
    // and still reach the one behind.
    xBase* objects[3] = {&dispatchers[0], &other, &dispatchers[1]};
    zScene scene = {};

    void SetUp() override
    {
        for (int i = 0; i < 2; i++)
        {
            dispatchers[i].id = 100 + i;
            dispatchers[i].baseType = eBaseTypeDispatcher;
            dispatchers[i].baseFlags = k_XBASE_ENABLED;
            dispatchers[i].eventFunc = RecordEvent;
        }
        other.id = 200;
        other.baseType = 7;
        other.baseFlags = k_XBASE_ENABLED;
        // It is enabled and has the same callback as the dispatchers, so only its baseType can
        // keep events away. A wrong delivery would show up as id 200.
        other.eventFunc = RecordEvent;
        scene.sceneID = xFourCC("AB01");
        scene.num_base = 3;
        scene.base = objects;
        globals.sceneCur = &scene;
        g_received.clear();
        // Mode and state are assigned directly, so preparing a test goes through none of the
        // switching code it is about to check.
        gGameMode = eGameMode_Game;
        gGameState = eGameState_Play;
        xSndMgr_SetPaused(-3, false);
    }
    // The scene is a member of the fixture and dies with it, so the global pointer must not
    // outlive the test.
    void TearDown() override { globals.sceneCur = nullptr; }

    // The expected list follows the order of the objects array: 100 first, then 101.
    static std::vector<std::pair<u32, u32>> BothGot(u32 event) { return {{100, event}, {101, event}}; }

    static std::vector<bool> PausedMarks()
    {
        std::vector<bool> marks;
        for (s16 c = 0; c < k_XSNDMGR_NUM_CATEGORIES; c++)
        {
            marks.push_back(xSndMgrIsPaused(c));
        }
        return marks;
    }
};
} // namespace

TEST_F(zGameModeTest, StateSwitchSendsTheNotifyEventToEveryDispatcher)
{
    struct Case
    {
        eGameMode mode;
        s32 state;
        u32 notify; // 0: none
    };
    // The same state number means different things in different modes: state 1 gives Attract under
    // Title but SelectSlot under Save. A state without an event, even 42, is still stored and
    // returned by zGameStateGet.
    const Case cases[] = {
        {eGameMode_Game, eGameState_SceneSwitch, eEventDispatcher_GameState_SceneSwitch},
        {eGameMode_Game, eGameState_GameStats, 0},
        {eGameMode_Game, eGameState_Exit, 0},
        {eGameMode_Game, eGameState_FirstTime, eEventDispatcher_GameState_FirstTime},
        {eGameMode_Intro, 3, eEventDispatcher_IntroState_License},
        {eGameMode_Title, 1, eEventDispatcher_TitleState_Attract},
        {eGameMode_Load, 2, eEventDispatcher_LoadState_Loading},
        {eGameMode_Options, 0, eEventDispatcher_OptionsState_Options},
        {eGameMode_Save, 1, eEventDispatcher_SaveState_SelectSlot},
        {eGameMode_Pause, 0, eEventDispatcher_PauseState_Pause},
        {eGameMode_WorldMap, 0, 0},
        {eGameMode_Game, 42, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " state " << c.state);
        g_received.clear();
        gGameMode = c.mode;
        zGameStateSwitch(c.state);
        EXPECT_EQ(zGameStateGet(), c.state);
        EXPECT_EQ(g_received, c.notify ? BothGot(c.notify) : decltype(g_received){});
    }
}

TEST_F(zGameModeTest, DisabledDispatcherAndNoSceneReceiveNothing)
{
    dispatchers[1].baseFlags = 0;
    zGameStateSwitch(eGameState_Dead);
    EXPECT_EQ(g_received, (decltype(g_received){{100, eEventDispatcher_GameState_Dead}}));

    // Without a scene there is nobody to notify, and the switch has to cope with the null pointer.
    // The list is cleared next, so that the delivery to 100 above cannot hide the result.
    globals.sceneCur = nullptr;
    g_received.clear();
    zGameStateSwitch(eGameState_Play);
    EXPECT_TRUE(g_received.empty());
}

TEST_F(zGameModeTest, SetEventsChooseModeAndState)
{
    zGameStateSwitchEvent(eEventDispatcher_SetPauseState_Options);
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_EQ(zGameStateGet(), 1);
    // One set event changes both mode and state, yet each dispatcher hears a single event, so the
    // mode change adds none of its own.
    EXPECT_EQ(g_received, BothGot(eEventDispatcher_PauseState_Options));

    g_received.clear();
    zGameStateSwitchEvent(eEventDispatcher_SetGameState_LoseChance);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    EXPECT_EQ(zGameStateGet(), eGameState_LoseChance);
    EXPECT_EQ(g_received, BothGot(eEventDispatcher_GameState_LoseChance));

    g_received.clear();
    zGameStateSwitchEvent(eEventDispatcher_SetIntroState_Developer);
    EXPECT_EQ(zGameModeGet(), eGameMode_Intro);
    EXPECT_EQ(zGameStateGet(), 2);
    EXPECT_EQ(g_received, BothGot(eEventDispatcher_IntroState_Developer));
}

TEST_F(zGameModeTest, SettingTheCurrentStateOnlyClearsThePressedButtons)
{
    // Pad 0 is present and pad 1 is not, which shows that clearing depends on the pad's state.
    // SetUp has already chosen Game and Play, so the event below asks for what is current.
    gTrcPad[0].padstate = TRC_PadStatePresent;
    gTrcPad[0].id = 0;
    gTrcPad[1].padstate = TRC_PadStateMissingDuringGameplay;
    gTrcPad[1].id = 1;
    mPad[0].pressed = 0x11;
    mPad[1].pressed = 0x22;
    zGameStateSwitchEvent(eEventDispatcher_SetGameState_Play);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    EXPECT_EQ(zGameStateGet(), eGameState_Play);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(mPad[0].pressed, 0u);
    EXPECT_EQ(mPad[1].pressed, 0x22u) << "only controllers that are present";
    // SetUp does not touch the pads, so they are put back by hand. Only mPad[1] still has buttons
    // to clear, since the call emptied mPad[0].
    gTrcPad[0] = {};
    gTrcPad[1] = {};
    mPad[1].pressed = 0;
}

TEST_F(zGameModeTest, PauseAndResumeTheSoundCategories)
{
    // Paused for good: 5, 3, 1 and 0; 2 and 4 only have their voices paused.
    const std::vector<bool> paused = {true, true, false, true, false, true, false};
    // The length must equal k_XSNDMGR_NUM_CATEGORIES, because comparing vectors compares their
    // sizes too.
    const std::vector<bool> none(7, false);

    zGameModeSwitch(eGameMode_Pause);
    EXPECT_EQ(PausedMarks(), paused);
    zGameModeSwitch(eGameMode_Game);
    EXPECT_EQ(PausedMarks(), none);

    zGameModeSwitch(eGameMode_Save);
    EXPECT_EQ(PausedMarks(), paused);
    // This serves only as a non-null value for pendingPortal. It points at the zScene and not at a
    // portal, so its fields have no meaning.
    _zPortal* portal = reinterpret_cast<_zPortal*>(&scene);
    scene.pendingPortal = portal;
    zGameModeSwitch(eGameMode_Game);
    EXPECT_EQ(PausedMarks(), paused) << "a pending portal keeps them paused";
    scene.pendingPortal = nullptr;

    // The marks are still paused from the save step. Writing the mode directly changes which mode
    // is being left without touching them, so Title and then Load can be tried on the same marks.
    gGameMode = eGameMode_Title;
    zGameModeSwitch(eGameMode_Game);
    EXPECT_EQ(PausedMarks(), paused) << "only pause, save and load resume";
    gGameMode = eGameMode_Load;
    zGameModeSwitch(eGameMode_Game);
    EXPECT_EQ(PausedMarks(), none);

    zGameModeSwitch(eGameMode_Options);
    EXPECT_EQ(PausedMarks(), none) << "only pause and save pause the sounds";
}

TEST_F(zGameModeTest, OutOfRangeModeIsRefusedAfterItsAssertion)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string text = CapturePrinted([] {
        zGameModeSwitch(static_cast<eGameMode>(12));
        zGameModeSwitch(static_cast<eGameMode>(15));
    });
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    EXPECT_NE(text.find("modeNew < eGameMode_Count"), std::string::npos);
    EXPECT_NE(text.find("game mode 12 out of range"), std::string::npos);

    // Unlike the range check, this assertion only reports: the switch goes on afterwards. The same
    // holds for eGameMode_Boot below.
    text = CapturePrinted([] { zGameModeSwitch(eGameMode_Game); });
    EXPECT_NE(text.find("modeOld != modeNew"), std::string::npos);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game) << "an unchanged mode is still switched";

    text = CapturePrinted([] { zGameModeSwitch(eGameMode_Boot); });
    EXPECT_NE(text.find("modeNew > eGameMode_Boot"), std::string::npos);
    EXPECT_EQ(zGameModeGet(), eGameMode_Boot) << "boot lies inside the tables and is still switched";
}

// SetUp does not reset this value. The first check relies on Loading being in place, so the test
// puts it back at the end.
TEST_F(zGameModeTest, Ostrich)
{
    EXPECT_EQ(zGameGetOstrich(), eGameOstrich_Loading);
    zGameSetOstrich(eGameOstrich_InScene);
    EXPECT_EQ(zGameGetOstrich(), eGameOstrich_InScene);
    zGameSetOstrich(eGameOstrich_Loading);
}
