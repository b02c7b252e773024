// The dispatcher's event vocabulary on a dispatcher made in host order:
// option events through the command layer, game states and autosave, the
// vibration switch with its rumble widget, warps, bonus and movie
// unlocks, scene drawing, UI locks, the assertion event and the events
// sent to other receivers.

#include "DispatcherFixture.h"
#include "xCM.h"
#include "LogicFixture.h"
#include "PadFixture.h"
#include "PlatformTest_pad.h"
#include "xDebug.h"
#include "zScene.h"
#include "zUIMgr.h"
#include "xScrFx.h"
#include "xFXHighDynamicRange.h"
#include "xCameraFX.h"
#include "xEvent.h"
#include "xPad.h"
#include "xRumble.h"
#include "xSnd.h"
#include "xSndMgr.h"
#include "xSndMixer.h"
#include "xTRC.h"
#include "zCounter.h"
#include "zDispatcher.h"
#include "zNavigationMesh.h"
#include "zFMV.h"
#include "zGame.h"
#include "zMain.h"
#include "zMiniGameManager.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zUI.h"
#include "zUIText.h"
#include "zUIQuorvalians.h"

#include <limits>
#include "zVar.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Ids given to the fixture for the dispatcher under test and for the recording object. Links in
// the tests name kRec as their target, and a recorded event sent on by the dispatcher carries kDsp
// as its sender.
constexpr u32 kDsp = 0xD0;
constexpr u32 kRec = 0xEE;

// Fixture for the dispatcher's own events. A test sends an event to `dsp` through Send or
// SendPrinted and then reads the state that event should have changed: a field of `globals`, the
// scene, a service's getter, or the log of `rec`. Much of that state lives outside the fixture and
// outlasts a test, so a test that moves something TearDown does not cover puts it back itself.
struct DispatcherEventTest : DispatcherFixture<kDsp, kRec>
{
    void SetUp() override
    {
        // Aimed at `globals` before the base set-up and the mini game manager start, so that
        // whatever they reach through xglobals is the same object the tests read and write.
        xglobals = &globals;
        // Set ahead of everything else in the set-up. Many tests provoke an assertion on purpose,
        // look for its text in the printed output and then check the state after it, so execution
        // has to carry on past the assertion.
        globals.skipAsserts = 1;
        DispatcherFixture::SetUp();
        zMiniGameManager::Startup();
        // The scene needs an id of its own: the drawing test tells a portal that leaves the scene
        // from one that stays in it by comparing with this id.
        scene.sceneID = xFourCC("DS01");
        Make();
        // The scene's only object, so that game states broadcast to it.
        objects[0] = &dsp;
        // Goes together with the one slot of `objects` filled above. Raise it only along with
        // further filled slots.
        scene.num_base = 1;
    }

    void TearDown() override
    {
        // These undo what single tests switch on: the launcher flag of the assertion test, the
        // camera focus, and the bonus and movie marks. They run before the base class takes its
        // part of the set-up down.
        globals.fromLauncher = 0;
        globals.cameraAIFocus = 0;
        zUIQuorvaliansResetGame();
        DispatcherFixture::TearDown();
    }

    // Sends `event` to the dispatcher as a link does: four parameters and
    // an optional widget.
    void Send(u32 event, f32 p0 = 0.0f, f32 p1 = 0.0f, f32 p2 = 0.0f, f32 p3 = 0.0f, xBase* widget = nullptr)
    {
        // The parameters live on this stack frame, so they are valid for the length of the
        // delivery and no longer. The tests check results straight after Send, which relies on the
        // event being handled before zEntEvent returns.
        const f32 params[4] = {p0, p1, p2, p3};
        // The widget travels both as a pointer and as its id. With no widget the id is 0, so a
        // null pointer is never read for it.
        zEntEvent(&dsp, event, params, widget, widget != nullptr ? widget->id : 0);
    }

    // Sends like Send but returns the text printed during the delivery. It takes two parameters;
    // the third and fourth are passed as 0, so an event that needs them has to go through Send
    // inside Printed.
    std::string SendPrinted(u32 event, f32 p0 = 0.0f, f32 p1 = 0.0f, xBase* widget = nullptr)
    {
        return Printed([&] { Send(event, p0, p1, 0.0f, 0.0f, widget); });
    }
};
} // namespace

TEST_F(DispatcherEventTest, OptionEventsGoThroughTheCommandLayer)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so without X_DEBUG the rest of this test is still
    // compiled but never run.
    GTEST_SKIP() << "development configurations only";
#endif
    Send(eEventDispatcher_SubtitlesOn);
    EXPECT_EQ(globals.option_subtitles, 1);
    Send(eEventDispatcher_SubtitlesOff);
    EXPECT_EQ(globals.option_subtitles, 0);

    Send(eEventDispatcher_SoundMono);
    // The variable callback is used as a read-back of the sound mode: 0 after the mono event, 1
    // after the stereo event.
    EXPECT_EQ(zVarEntryCB_SndMode(nullptr), 0);
    Send(eEventDispatcher_SoundStereo);
    EXPECT_EQ(zVarEntryCB_SndMode(nullptr), 1);

    // Music and effects step by one on the 0..10 scale.
    Send(eEventDispatcher_SoundMusicDecrease);
    // Two steps down are expected to leave 8, so the test counts on the music volume starting at
    // 10. The effects volume starts there too: one step down below gives 9, and one up returns it
    // to 10.
    Send(eEventDispatcher_SoundMusicDecrease);
    EXPECT_EQ(WRAP_xsnd_getMusicVolume(), 8);
    Send(eEventDispatcher_SoundMusicIncrease);
    EXPECT_EQ(WRAP_xsnd_getMusicVolume(), 9);
    Send(eEventDispatcher_SoundSFXDecrease);
    EXPECT_EQ(WRAP_xsnd_getSFXVolume(), 9);
    Send(eEventDispatcher_SoundSFXIncrease);
    EXPECT_EQ(WRAP_xsnd_getSFXVolume(), 10);

    // The master volume is not a command the layer handles: nothing moves.
    for (u32 event : {(u32)eEventDispatcher_SoundMasterIncrease, (u32)eEventDispatcher_SoundMasterDecrease})
    {
        // Both master events must end in the command layer's report. The volumes reached above, 9
        // and 10, are checked again after each one, so a master event that moved either of them
        // would be noticed.
        const std::string out = SendPrinted(event);
        EXPECT_NE(out.find("Unknown command 1"), std::string::npos) << out;
        EXPECT_EQ(WRAP_xsnd_getMusicVolume(), 9);
        EXPECT_EQ(WRAP_xsnd_getSFXVolume(), 10);
    }
}

#ifdef X_DEBUG
// Unlike the tests that skip at run time, this one is not compiled at all without X_DEBUG.
TEST_F(DispatcherEventTest, GameStateAndAutosaveEvents)
{
    // The mode is set by hand, because the two state events that follow are expected to change the
    // state and leave the mode at Game. The autosave flag is raised before each event that should
    // clear it, so that a 0 afterwards is the event's doing.
    gGameMode = eGameMode_Game;
    globals.autoSaveFeature = 1;
    Send(eEventDispatcher_SetGameState_FirstTime);
    EXPECT_EQ(globals.autoSaveFeature, 0);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    EXPECT_EQ(zGameStateGet(), (s32)eGameState_FirstTime);
    Send(eEventDispatcher_SetGameState_Play);
    EXPECT_EQ(zGameStateGet(), (s32)eGameState_Play);

    globals.autoSaveFeature = 1;
    Send(eEventDispatcher_DisableAutoSave);
    EXPECT_EQ(globals.autoSaveFeature, 0);

    // The game-stats state has no dispatcher event: it only fires links.
    const int level = g_msglvl;
    // The unknown-event report is looked for at the DBML_VDBG message level, so the level is
    // raised for this one delivery and put back at once.
    g_msglvl = DBML_VDBG;
    const std::string out = SendPrinted(eEventDispatcher_SetGameState_GameStats);
    g_msglvl = level;
    // 164 is the number of the game-stats event itself. Inserting an event before it in the
    // enumeration changes the number and this text with it; EventTable below builds the same text
    // from the enumerator instead.
    EXPECT_NE(out.find("ZDSP: Unknown event 164"), std::string::npos) << out;
    EXPECT_EQ(zGameStateGet(), (s32)eGameState_Play);
    gGameMode = eGameMode_Boot;
}
#endif

TEST_F(DispatcherEventTest, WarpSelectionKeepsItsIndicesInRange)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        u32 event;
        f32 p0;
        s16 world, task, pointer;
        // Only null or not null counts in the check below: it compares whether "out of range" was
        // printed, not the whole sentence.
        const char* warning;
    };
    // Worlds and tasks are numbered from 1 in the event and kept from 0. World 3 is stored as 2,
    // while 0 and 21 are refused. For a task the whole part is the task and the first decimal the
    // pointer: 3.2 gives task 2 and pointer 1, while 10.0 gives task 9 and pointer 0, and 12.0 is
    // refused.
    const Case cases[] = {
        {eEventWarpSetWorld, 3.0f, 2, 0, 0, nullptr},
        {eEventWarpSetWorld, 21.0f, 0, 0, 0, "WARNING: world is out of range\n"},
        {eEventWarpSetWorld, 0.0f, 0, 0, 0, "WARNING: world is out of range\n"},
        {eEventWarpSetTask, 3.2f, 0, 2, 1, nullptr},
        {eEventWarpSetTask, 10.0f, 0, 9, 0, nullptr},
        {eEventWarpSetTask, 12.0f, 0, 0, 0, "WARNING: task is out of range\n"},
    };
    for (const Case& c : cases)
    {
        // Cleared before each row so that no row sees the selection of the one before. A refused
        // value is therefore expected as 0 in all three.
        currentWorld = currentTask = currentPointer = 0;
        const std::string out = SendPrinted(c.event, c.p0);
        EXPECT_EQ(currentWorld, c.world) << c.p0;
        EXPECT_EQ(currentTask, c.task) << c.p0;
        EXPECT_EQ(currentPointer, c.pointer) << c.p0;
        EXPECT_EQ(out.find("out of range") != std::string::npos, c.warning != nullptr) << out;
    }
    // The selection is not part of the fixture, so it would otherwise stay at the last row's
    // values for whatever runs next.
    currentWorld = currentTask = currentPointer = 0;
}

TEST_F(DispatcherEventTest, WarpGoPicksTheSceneByItsParameters)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zUIQuorvaliansInitINI(nullptr);
    zUIAddScene(xFourCC("AB01"));
    zUIAddScene(xFourCC("AB02"));
    zUIAddScene(xFourCC("CD05"));
    zUIAllScenesAdded();
    // Reads the outcome of a warp without carrying it out: a warp leaves a pending portal in the
    // scene, and the portal's asset names the destination. 0 means that no switch was requested,
    // which is why the pending portal is cleared between the cases.
    auto pendingScene = [&] { return scene.pendingPortal != nullptr ? scene.pendingPortal->passet->sceneID : 0u; };

    // Parameter 1 set: parameter 0 holds the bits of a scene id.
    Send(eEventWarpGo, std::bit_cast<f32>(xFourCC("ZZ09")), 1.0f);
    // ZZ09 was not added to the scene table above, so this form of the event takes the id as given
    // and does not look it up.
    EXPECT_EQ(pendingScene(), xFourCC("ZZ09"));

    // Parameter 0 alone: an index of the progression's scene table.
    scene.pendingPortal = nullptr;
    // The index counts from 1: the scenes were added as AB01, AB02, CD05, and 2 picks AB02. That
    // leaves 0 free to mean that no index was given, the case at the end of this test.
    Send(eEventWarpGo, 2.0f);
    EXPECT_EQ(pendingScene(), xFourCC("AB02"));

    // A counter names the scene as a level select does: count / 100 picks
    // the group of scene ids (the first two characters, in the order added),
    // the last two digits end the id.
    _xCounter counter = {};
    counter.id = 0xC1;
    counter.baseType = eBaseTypeCounter;
    counter.baseFlags = k_XBASE_ENABLED;
    struct
    {
        s16 count;
        u32 scene; // 0: no switch
    } const byCounter[] = {
        {1, xFourCC("AB01")}, {105, xFourCC("CD05")}, {2, xFourCC("AB02")}, {103, 0}, {200, 0}, {-5, 0}};
    // Count 1 has 0 hundreds, so the first group, AB, and the ending 01 make AB01. Count 105 takes
    // the second group, CD, and the ending 05. The refused rows each fail differently: 103 would
    // be CD03, which was never added, 200 asks for a third group that does not exist, and -5 is
    // negative.
    for (const auto& row : byCounter)
    {
        SCOPED_TRACE(row.count);
        counter.count = row.count;
        scene.pendingPortal = nullptr;
        SendPrinted(eEventWarpGo, 0.0f, 0.0f, &counter);
        EXPECT_EQ(pendingScene(), row.scene);
    }

    // An index past the table is asserted and goes nowhere.
    scene.pendingPortal = nullptr;
    // The table holds three scenes, so 7 lies past its end. The portal was cleared just before, so
    // a null afterwards shows that the assertion was followed by no warp at all.
    const std::string out = SendPrinted(eEventWarpGo, 7.0f);
    EXPECT_NE(out.find("Scene Index out of bounds, max is"), std::string::npos) << out;
    EXPECT_EQ(scene.pendingPortal, nullptr);

    // Nothing at all: the rumbles stop and the game goes back to the menu.
    xRumble::Manager::Get()->m_padInfo[0].m_effects[0].pEmitter = reinterpret_cast<xRumble::emitterBase*>(&rec);
    // The address put into the rumble slot above is that of `rec`, which is no emitter and serves
    // just as a non-null mark. Stopping the rumbles has to empty the slot; a call through that
    // pointer would go wrong.
    Send(eEventWarpGo);
    EXPECT_EQ(xRumble::Manager::Get()->m_padInfo[0].m_effects[0].pEmitter, nullptr);
    EXPECT_EQ(pendingScene(), SCENE_ID_MNU_START);
    scene.pendingPortal = nullptr;
    zUIQuorvaliansInitINI(nullptr);
}

TEST_F(DispatcherEventTest, BonusAndMovieUnlocks)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Send(eEventOpenBonus, -3.0f);
    // The sign of the parameter selects the kind of unlock: -3 marks movie 3 as played and leaves
    // bonus 3 closed, +3 opens bonus 3. Hence the check that the bonus is still closed between the
    // two events.
    EXPECT_TRUE(zUIQuorvaliansIsMoviePlayed(3));
    EXPECT_FALSE(zUIQuorvaliansIsBonusOpen(3));
    Send(eEventOpenBonus, 3.0f);
    EXPECT_TRUE(zUIQuorvaliansIsBonusOpen(3));

    // A movie the table lacks is still marked played, and nothing plays.
    const std::string out = SendPrinted(eEventPlayMovie, (f32)eFMVFile_Sorvane);
    EXPECT_TRUE(zUIQuorvaliansIsMoviePlayed(eFMVFile_Sorvane));

    // One event takes back both kinds, the movie mark as well as the opened bonus. Number 3 had
    // been given both by now, so each check below would fail if its half were left out.
    Send(eEventUIResetUnlockables);
    EXPECT_FALSE(zUIQuorvaliansIsMoviePlayed(3));
    EXPECT_FALSE(zUIQuorvaliansIsBonusOpen(3));

    // A bonus number past the gallery is asserted and ignored.
    const std::string bad = SendPrinted(eEventOpenBonus, 4000.0f);
    EXPECT_NE(bad.find("zUIQuorvaliansGet_TOTAL_BONUS"), std::string::npos) << bad;
}

// Parameters that name a value of an enumeration are refused with a report
// when they name none: nothing is stored or played.
TEST_F(DispatcherEventTest, EnumerationParametersOutOfRangeAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Both settings start away from the PAUSE_NORMAL and xSndEffect_NONE that the test restores at
    // its end, so a refused event that fell back to those would show up as a change.
    zUIQuorvaliansSetPauseType(PAUSE_JOIN);
    xSndMgrSetEffect(xSndEffect_CAVE);
    // NaN fails every ordered comparison, so a range check that rejects values below the minimum
    // or above the maximum lets it through. Converting it, or a value as large as 1e10, to a
    // 32-bit integer is undefined in C++, so the check has to be made on the float, before the
    // cast.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct
    {
        u32 event;
        f32 value;
    } bad[] = {
        {eEventDispatcher_SetPauseType, 5.0f},
        {eEventDispatcher_SetPauseType, -1.0f},
        {eEventDispatcher_SetPauseType, nan},
        {eEventDispatcher_SetPauseType, 1e10f},
        {eEventDispatcher_SetSoundEffect, 2.0f},
        {eEventDispatcher_SetSoundEffect, -1.0f},
        {eEventDispatcher_SetSoundEffect, nan},
        {eEventPlayMovie, 209.0f},
        {eEventPlayMovie, -1.5f},
        {eEventPlayMovie, 5e9f},
        {eEventPlayMovie, nan},
    };
    for (const auto& b : bad)
    {
        const std::string out = SendPrinted(b.event, b.value);
        EXPECT_NE(out.find("event ignored"), std::string::npos) << b.event << " " << b.value << out;
    }
    EXPECT_EQ(zUIQuorvaliansGetPauseType(), PAUSE_JOIN);
    EXPECT_EQ(xSndMgrGetEffect(), xSndEffect_CAVE);
    zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
    xSndMgrSetEffect(xSndEffect_NONE);
}

TEST_F(DispatcherEventTest, DrawingStaysOffWhileTheSceneIsBeingLeft)
{
    // Drawing starts switched on, so that the 0 after the disable event is a real change.
    scene.enableDrawing = 1;
    Send(eEventSceneDisableDraw);
    EXPECT_EQ(scene.enableDrawing, 0);

    xPortalAsset away = {};
    away.base.baseType = eBaseTypePortal;
    away.sceneID = xFourCC("XY01");
    _zPortal portal = {};
    zPortalInit(&portal, &away);
    // The portal leads to XY01 while the scene is DS01, so the scene counts as being left and the
    // enable event below must have no effect.
    scene.pendingPortal = &portal;
    Send(eEventSceneEnableDraw);
    EXPECT_EQ(scene.enableDrawing, 0);

    // A move within the scene does not keep it dark.
    away.sceneID = scene.sceneID;
    // Changing the asset is enough, because the portal reaches its scene id through the asset. The
    // same portal is still pending, but it now leads to the current scene, and drawing comes back
    // on.
    Send(eEventSceneEnableDraw);
    EXPECT_EQ(scene.enableDrawing, 1);
    // The portal and its asset are locals of this test, so the scene must let go of the pointer
    // before they go out of scope.
    scene.pendingPortal = nullptr;
}

TEST_F(DispatcherEventTest, UILockNeedsAUIElement)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zUITextAsset uiAsset = {};
    uiAsset.ui.head.base.id = 0xF1;
    uiAsset.ui.head.base.baseType = eBaseTypeUIText;
    zUIText ui;
    zUIText_Init(&ui, &uiAsset);
    Send(eEventUILock, 0.0f, 0.0f, 0.0f, 0.0f, &ui);
    EXPECT_EQ(ui.locked, 1);
    Send(eEventUIUnlock, 0.0f, 0.0f, 0.0f, 0.0f, &ui);
    EXPECT_EQ(ui.locked, 0);

    const std::string out = SendPrinted(eEventUILock);
    // Without a widget there is nothing to lock, and the event is expected to say so in its
    // report.
    EXPECT_NE(out.find("UILock"), std::string::npos) << out;
    // Another kind of object is not written to.
    const Recorder before = rec;
    // `rec` is a valid object but no UI element. A handler that cast it without looking at its
    // type would write the lock into memory that means something else, so fields of the object are
    // compared with a copy taken before the event.
    Send(eEventUILock, 0.0f, 0.0f, 0.0f, 0.0f, &rec);
    EXPECT_EQ(rec.baseFlags, before.baseFlags);
    EXPECT_EQ(rec.linkCount, before.linkCount);

    const std::string nav = SendPrinted(eEventSetActiveNavigationMesh, 0.0f, 0.0f, &rec);
    EXPECT_NE(nav.find("Dispatcher event SetActiveNavigationMesh expects a NavigationMesh type widget as a parameter"),
              std::string::npos)
        << nav;
}

TEST_F(DispatcherEventTest, SetActiveNavigationMeshSwitchesOnlyToMeshesOfTheScene)
{
    // Ends any earlier navigation set-up first: the assertion below needs mesh A to become the
    // active one through its own Init. The switch notice is set to null for the test, so that a
    // change of mesh calls nothing outside it, and is put back at the end.
    zNavigationMesh::SceneEnd();
    auto* notice = zNavigationMesh::switchedNotice;
    zNavigationMesh::switchedNotice = nullptr;
    xNavigationMeshAsset a = {};
    xNavigationMeshAsset b = {};
    // Mesh A is marked enabled and mesh B is not, so after both Inits A is the active mesh
    // although B was initialized last.
    a.base = {0xA1, eBaseTypeNavigationMesh, 0, k_XBASE_ENABLED};
    b.base = {0xB1, eBaseTypeNavigationMesh, 0, 0};
    zNavigationMesh meshA{};
    zNavigationMesh meshB{};
    zNavigationMesh_Init(&meshA, &a);
    zNavigationMesh_Init(&meshB, &b);
    ASSERT_EQ(zNavigationMesh::activeNavMesh, &meshA);

    Send(eEventSetActiveNavigationMesh, 0.0f, 0.0f, 0.0f, 0.0f, &meshB);
    // Switching does two things: B becomes the active mesh and A, active until now, loses its
    // enabled state.
    EXPECT_EQ(zNavigationMesh::activeNavMesh, &meshB);
    EXPECT_FALSE(meshA.IsEnabled());

    // An object whose asset claims the type but that is no mesh of the
    // scene is not taken for one.
    Recorder impostor = rec;
    // The copy differs from `rec` in its type byte alone and never went through
    // zNavigationMesh_Init. The type is therefore not proof enough for a cast; the handler has to
    // know the object as one of the scene's meshes.
    impostor.baseType = eBaseTypeNavigationMesh;
    Send(eEventSetActiveNavigationMesh, 0.0f, 0.0f, 0.0f, 0.0f, &impostor);
    EXPECT_EQ(zNavigationMesh::activeNavMesh, &meshB);

    // The active mesh is still the local meshB here. Ending the scene must come before the locals
    // go away, or the static pointer would be left dangling.
    zNavigationMesh::SceneEnd();
    zNavigationMesh::switchedNotice = notice;
}

TEST_F(DispatcherEventTest, SettingsOfTheGlobalsAndTheMiniGames)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Send(eEventCameraFocusOnAI);
    EXPECT_EQ(globals.cameraAIFocus, 1);
    Send(eEventCameraFocusOnAIReset);
    EXPECT_EQ(globals.cameraAIFocus, 0);

    Send(eEventDispatcher_SetPauseType, 3.0f);
    EXPECT_EQ(zUIQuorvaliansGetPauseType(), PAUSE_UPGRADE);
    zUIQuorvaliansSetPauseType(PAUSE_NORMAL);

    _xCounter counter = {};
    counter.id = 0xC2;
    counter.baseType = eBaseTypeCounter;
    counter.baseFlags = k_XBASE_ENABLED;
    counter.count = 3;
    Send(eEventMiniGameSetPlayerCount, 0.0f, 0.0f, 0.0f, 0.0f, &counter);
    EXPECT_EQ(globals.mgManager->GetUserSetPlayerCount(), 3);
    // Without a counter the count stays.
    const std::string out = SendPrinted(eEventMiniGameSetPlayerCount, 0.0f, 0.0f, &rec);
    // `rec` is a widget of another type, so the event is reported and the 3 set by the counter
    // before it stays in force.
    EXPECT_NE(out.find("expects a counter"), std::string::npos) << out;
    EXPECT_EQ(globals.mgManager->GetUserSetPlayerCount(), 3);
    // The count stays within the one to four players a console seats.
    counter.count = 7;
    Send(eEventMiniGameSetPlayerCount, 0.0f, 0.0f, 0.0f, 0.0f, &counter);
    // Counts outside the range are moved to the nearer end instead of being refused: 7 becomes 4,
    // and 0 below becomes 1.
    EXPECT_EQ(globals.mgManager->GetUserSetPlayerCount(), 4);
    counter.count = 0;
    Send(eEventMiniGameSetPlayerCount, 0.0f, 0.0f, 0.0f, 0.0f, &counter);
    EXPECT_EQ(globals.mgManager->GetUserSetPlayerCount(), 1);
}

TEST_F(DispatcherEventTest, AssertionEventCarriesTheRecentEvents)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Fill the event log with known deliveries.
    for (s32 i = 0; i < 25; i++)
    {
        zEntEvent(&rec, eEventRun);
    }
    // One event of a different kind comes last, so finding its name in the message shows that the
    // newest end of the log was included. Another Run could not be told from the ones before it.
    zEntEvent(&rec, eEventStop);

    // The same event is sent with the flag at 0 and then at 1. It raises the assertion only in the
    // second case, so the text from the first serves as the counterpart.
    globals.fromLauncher = 0;
    std::string out = SendPrinted(eEventDispatcherAssert);
    EXPECT_EQ(out.find("ASSERTION"), std::string::npos) << out;

    globals.fromLauncher = 1;
    out = SendPrinted(eEventDispatcherAssert);
    // The message holds the latest deliveries before the assertion event,
    // the most recent of them (the Stop) included.
    EXPECT_NE(out.find("Stop"), std::string::npos) << out;
    EXPECT_NE(out.find("DispatcherAssert"), std::string::npos) << out;
    // Objects show by name and id; never by their memory address.
    EXPECT_EQ(out.find(" addr "), std::string::npos) << out;
    // Room for the four characters of " id ", eight hex digits and the terminating zero, 13 in
    // all.
    char id[16];
    std::snprintf(id, sizeof(id), " id %08X", rec.id);
    EXPECT_NE(out.find(id), std::string::npos) << out;
}

TEST_F(DispatcherEventTest, OtherReceiversStillRunTheirEvents)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    enableScreenAdj = 0;
    std::string out =
        Printed([&] { ZDSP_elcb_event(nullptr, &rec, eEventDispatcherScreenAdjustON, nullptr, nullptr, 0); });
    // The receiver's type is asserted, yet the event is carried out all the same, as the next
    // check shows. Since the report comes once per run, this test has to be the first in its
    // process to trip that assertion.
    EXPECT_NE(out.find("(xb->baseType == eBaseTypeDispatcher)"), std::string::npos) << out;
    EXPECT_EQ(enableScreenAdj, 1u);
    // Reported once per run.
    out = Printed([&] { ZDSP_elcb_event(nullptr, &rec, eEventDispatcherScreenAdjustOFF, nullptr, nullptr, 0); });
    EXPECT_EQ(out.find("eBaseTypeDispatcher"), std::string::npos) << out;
    EXPECT_EQ(enableScreenAdj, 0u);
    // A reset sent to something else resets nothing and does not crash.
    ZDSP_elcb_event(nullptr, &rec, eEventReset, nullptr, nullptr, 0);
    // The callback is still the recorder's own, so the reset did not set the object up as a
    // dispatcher.
    EXPECT_EQ(rec.eventFunc, &Recorder::Record);
}

// The menu screens' elements call the handler as its receiver (the system
// message box's callback, the screen-adjust pair): their events run and
// nothing is reported, whatever the element's kind.
TEST_F(DispatcherEventTest, ElementsOfTheMenuScreensRunTheirEventsUnreported)
{
    const u8 kinds[] = {eBaseTypeUIText, eBaseTypeUIImage,      eBaseTypeUIModel,
                        eBaseTypeUIBox,  eBaseTypeUIUserString, eBaseTypeUIController};
    for (u8 kind : kinds)
    {
        SCOPED_TRACE(int(kind));
        xBase element = {};
        element.id = 0xE1;
        element.baseType = kind;
        enableScreenAdj = 0;
        // The element is passed as sender and receiver both. The text of both deliveries is
        // gathered in `out`, so the checks below cover the reset as well as the screen-adjust
        // event.
        std::string out =
            Printed([&] { ZDSP_elcb_event(&element, &element, eEventDispatcherScreenAdjustON, nullptr, nullptr, 0); });
        EXPECT_EQ(enableScreenAdj, 1u);
        out += Printed([&] { ZDSP_elcb_event(&element, &element, eEventReset, nullptr, nullptr, 0); });
        EXPECT_EQ(out.find("eBaseTypeDispatcher"), std::string::npos) << out;
        EXPECT_EQ(out.find("INVALID"), std::string::npos) << out;
    }
}

TEST_F(DispatcherEventTest, DispatcherLinksFireForEveryEvent)
{
    xBaseAsset a = Head(kDsp, eBaseTypeDispatcher);
    asset = AssetBytes::Make(a, std::vector<u8>{},
                             std::vector<xLinkAsset>{Link(eEventDispatcher_SubtitlesOn, eEventRun, kRec),
                                                     Link(eEventDispatcher_SetGameState_GameStats, eEventStop, kRec)});
    // Initializes the dispatcher a second time, now from an asset with two links. The first link
    // waits for an event the dispatcher handles, the second for one it reports as unknown. The
    // recorder must get Run and then Stop, which shows that firing links does not depend on the
    // event having a handler.
    zDispatcher_Init(&dsp, asset.As<xBaseAsset>());
    Send(eEventDispatcher_SubtitlesOn);
    Printed([&] { Send(eEventDispatcher_SetGameState_GameStats); });
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventRun, eEventStop}));
    EXPECT_EQ(globals.option_subtitles, 1);
}

namespace
{
// Port 0 holds an active controller that can rumble; one player.
struct VibrationEventTest : DispatcherEventTest
{
    zPlayer player{};

    void SetUp() override
    {
        DispatcherEventTest::SetUp();
        // Runs after the base set-up, and TearDown goes in the opposite order: the pad is stopped
        // while the dispatcher fixture is still up.
        StartVibrationPad(player);
    }

    void TearDown() override
    {
        StopVibrationPad();
        DispatcherEventTest::TearDown();
    }
};
} // namespace

TEST_F(VibrationEventTest, SwitchingOnStartsTheWidgetsRumbleOnlyFromOff)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Qualified, because a plain Send here is the fixture's own, which delivers an event. The
    // player is moved to port 2 so that the port seen later must come from the player's pad: port
    // 0, used by the set-up, could not be told from a default or from the player's index.
    PadFixture::Send(2, 0);
    PadFixture::Frame();
    xPadEnable(2);
    xTRCPadSetStatePadPort(2, TRC_PadActive);
    player.pad = zPad::CreatePadAtPort(2, false);
    ASSERT_NE(player.pad, nullptr);
    ASSERT_EQ(xTRCPadGetPort_Player1(), 2);

    std::string out = Printed([&] { Send(eEventDispatcher_PadVibrateOn_P1, 0.0f, 0.0f, 0.0f, 0.0f, &rec); });
    EXPECT_EQ(out.find("ASSERTION"), std::string::npos) << out;
    EXPECT_EQ(globals.option_vibration_p1, 1);
    EXPECT_TRUE(mPad[2].flags & k_XPAD_FLAG_RUMBLE_ON);
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0].event, (u32)eEventStartRumbleEffect);
    EXPECT_EQ(rec.log[0].from, kDsp);
    // The rumble event carries the port of the player's pad as a float parameter, here 2.
    EXPECT_EQ(rec.log[0].param0, 2.0f);

    // Already on: no second rumble.
    Send(eEventDispatcher_PadVibrateOn_P1, 0.0f, 0.0f, 0.0f, 0.0f, &rec);
    // The log still holds the one entry from before, although the same widget was passed again:
    // the rumble follows the change from off to on, not the event as such.
    EXPECT_EQ(rec.log.size(), 1u);

    Send(eEventDispatcher_PadVibrateOff_P1);
    EXPECT_EQ(globals.option_vibration_p1, 0);
    EXPECT_FALSE(mPad[2].flags & k_XPAD_FLAG_RUMBLE_ON);
    // Without a widget the option still switches.
    Send(eEventDispatcher_PadVibrateOn_P1);
    EXPECT_EQ(globals.option_vibration_p1, 1);
    EXPECT_EQ(rec.log.size(), 1u);

    // A player without a pad is asserted; the widget still hears of it,
    // with the port there is.
    Send(eEventDispatcher_PadVibrateOff_P1);
    // With no pad the port comes out as -1. It fails the range assertion, but the option has just
    // been switched off, so this still counts as switching on, and the widget receives -1.
    player.pad = nullptr;
    out = Printed([&] { Send(eEventDispatcher_PadVibrateOn_P1, 0.0f, 0.0f, 0.0f, 0.0f, &rec); });
    EXPECT_NE(out.find("port >= 0 && port < k_XPAD_MAX"), std::string::npos) << out;
    ASSERT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(rec.log[1].param0, -1.0f);
}

#ifdef X_DEBUG
// Every event of the dispatcher's table in turn, as a link sends it: none is
// reported as unknown, and each whose service keeps state shows its effect
// (rows without a check go to services that keep none yet; the checkpoint
// store is followed through the scene in the dispatcher's scene tests).
TEST_F(VibrationEventTest, EventTable)
{
    // The pause rows need the game to be in this mode, so they set it again in their `before`. The
    // second player's option starts at 0, which makes the 1 after its row a change.
    gGameMode = eGameMode_Game;
    globals.option_vibration_p2 = 0;
    _xCounter counter = {};
    counter.id = 0xC3;
    counter.baseType = eBaseTypeCounter;
    counter.baseFlags = k_XBASE_ENABLED;
    counter.count = 2;
    zUITextAsset uiAsset = {};
    uiAsset.ui.head.base.id = 0xF1;
    uiAsset.ui.head.base.baseType = eBaseTypeUIText;
    zUIText ui;
    zUIText_Init(&ui, &uiAsset);
    zUIQuorvaliansInitINI(nullptr);
    zUIAddScene(xFourCC("AB01"));
    zUIAllScenesAdded();
    auto pending = [&] { return scene.pendingPortal ? scene.pendingPortal->passet->sceneID : 0u; };
    // The scene id is carried as the bit pattern of a float, not as its numeric value, so it must
    // be bit-cast and never converted.
    const f32 sceneBits = std::bit_cast<f32>(xFourCC("ZZ09"));

    struct Row
    {
        u32 event;
        f32 p[4];
        xBase* widget;
        // Puts the state into the opposite of what the row expects, where that is needed. Either
        // function may be empty, which is why the loop tests each one before the call.
        std::function<void()> before;
        std::function<bool()> after;
    };
    // The rows run in order and share state, so their sequence matters. Music goes from 10 to 9
    // and back to 10, and locks and options come as pairs. WarpGo leaves a portal to another scene
    // pending; the SceneDisableDraw row clears it, without which the SceneEnableDraw row after it
    // would find drawing still held off.
    const std::vector<Row> rows = {
        {eEventDebugReset,
         {},
         nullptr,
         [&] { dsp.baseFlags &= u16(~k_XBASE_VALID); },
         [&] { return (dsp.baseFlags & k_XBASE_VALID) != 0; }},
        {eEventReset,
         {},
         nullptr,
         [&] { dsp.baseFlags &= u16(~k_XBASE_VALID); },
         [&] { return (dsp.baseFlags & k_XBASE_VALID) != 0; }},
        {eEventSceneBegin, {}, nullptr, nullptr, nullptr},
        {eEventSceneEnd, {}, nullptr, nullptr, nullptr},
        {eEventRoomBegin, {}, nullptr, nullptr, nullptr},
        {eEventRoomEnd, {}, nullptr, nullptr, nullptr},
        {eEventNPCPlayAnim, {}, nullptr, nullptr, nullptr},
        {eEventEnable, {1, 0, 0, 0}, nullptr, nullptr, nullptr},
        {eEventCookingMinigameStart, {1, 0, 0, 0}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PadCfg_PresetA, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PadCfg_PresetB, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PadCfg_PresetC, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PadCfg_PresetD, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PadVibrateOn_P1,
         {},
         &rec,
         [&] { rec.log.clear(); },
         [&] { return globals.option_vibration_p1 == 1 && rec.Events() == std::vector<u32>{eEventStartRumbleEffect}; }},
        {eEventDispatcher_PadVibrateOff_P1, {}, nullptr, nullptr, [&] { return globals.option_vibration_p1 == 0; }},
        {eEventDispatcher_PadVibrateOn_P2, {}, nullptr, nullptr, [&] { return globals.option_vibration_p2 == 1; }},
        {eEventDispatcher_PadVibrateOff_P2, {}, nullptr, nullptr, [&] { return globals.option_vibration_p2 == 0; }},
        {eEventDispatcher_SoundMono, {}, nullptr, nullptr, [&] { return zVarEntryCB_SndMode(nullptr) == 0; }},
        {eEventDispatcher_SoundStereo, {}, nullptr, nullptr, [&] { return zVarEntryCB_SndMode(nullptr) == 1; }},
        {eEventDispatcher_SoundMasterIncrease,
         {},
         nullptr,
         nullptr,
         [&] { return WRAP_xsnd_getMusicVolume() == 10 && WRAP_xsnd_getSFXVolume() == 10; }},
        {eEventDispatcher_SoundMasterDecrease,
         {},
         nullptr,
         nullptr,
         [&] { return WRAP_xsnd_getMusicVolume() == 10 && WRAP_xsnd_getSFXVolume() == 10; }},
        {eEventDispatcher_SoundMusicDecrease, {}, nullptr, nullptr, [&] { return WRAP_xsnd_getMusicVolume() == 9; }},
        {eEventDispatcher_SoundMusicIncrease, {}, nullptr, nullptr, [&] { return WRAP_xsnd_getMusicVolume() == 10; }},
        {eEventDispatcher_SoundSFXDecrease, {}, nullptr, nullptr, [&] { return WRAP_xsnd_getSFXVolume() == 9; }},
        {eEventDispatcher_SoundSFXIncrease, {}, nullptr, nullptr, [&] { return WRAP_xsnd_getSFXVolume() == 10; }},
        {eEventDispatcher_SubtitlesOn, {}, nullptr, nullptr, [&] { return globals.option_subtitles == 1; }},
        {eEventDispatcher_SubtitlesOff, {}, nullptr, nullptr, [&] { return globals.option_subtitles == 0; }},
        {eEventDispatcher_SetSoundEffect,
         {1, 0, 0, 0},
         nullptr,
         nullptr,
         [&] { return xSndMgrGetEffect() == (xSndEffect)1; }},
        {eEventDispatcher_SetGameState_Play,
         {},
         nullptr,
         nullptr,
         [&] { return zGameModeGet() == eGameMode_Game && zGameStateGet() == (s32)eGameState_Play; }},
        {eEventDispatcher_SetGameState_FirstTime,
         {},
         nullptr,
         [&] { globals.autoSaveFeature = 1; },
         [&] { return globals.autoSaveFeature == 0 && zGameStateGet() == (s32)eGameState_FirstTime; }},
        {eEventDispatcher_DisableAutoSave,
         {},
         nullptr,
         [&] { globals.autoSaveFeature = 1; },
         [&] { return globals.autoSaveFeature == 0; }},
        {eEventAutoSave, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_SLBack, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_SLCancel, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_SLRetry, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_SLSelectCard, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_SLSelectSlot, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_SLOkay, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_UserSelectYes, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_UserSelectNo, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_UserSelectBack, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_UserSelectionReset, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_LoadSavePromptDead, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PromptExiting, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PromptForceExit, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_PauseGame_Safe,
         {},
         nullptr,
         [&] { gGameMode = eGameMode_Game; },
         [&] { return zGameModeGet() == eGameMode_Pause; }},
        {eEventDispatcher_PauseGame,
         {},
         nullptr,
         [&] { gGameMode = eGameMode_Game; },
         [&] { return zGameModeGet() == eGameMode_Pause; }},
        {eEventDispatcher_SetPauseType,
         {3, 0, 0, 0},
         nullptr,
         nullptr,
         [&] { return zUIQuorvaliansGetPauseType() == PAUSE_UPGRADE; }},
        {eEventDispatcher_StoreCheckPoint, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_ShowHud, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_HideHud, {}, nullptr, nullptr, nullptr},
        {eEventDispatcher_FadeOut,
         {0.5f, 0, 0, 0},
         nullptr,
         nullptr,
         [&] {
             // The one parameter is the duration, 0.5. The fade has to end fully opaque, with an
             // alpha of 255, and stay there, so it is still active when the test ends and is
             // stopped in the clean-up.
             const _xFadeData& f = xScrFxFadeData();
             return f.active && f.hold_at_dest && f.time_total == 0.5f && f.dest.a == 255;
         }},
        {eEventPlayMovie, {3, 0, 0, 0}, nullptr, nullptr, [&] { return zUIQuorvaliansIsMoviePlayed(3); }},
        {eEventMusicNewSong, {}, nullptr, nullptr, nullptr},
        {eEventMusicTempSong, {}, nullptr, nullptr, nullptr},
        {eEventMusicTempSongStop, {}, nullptr, nullptr, nullptr},
        {eEventDispatcherScreenAdjustON,
         {},
         nullptr,
         [&] { enableScreenAdj = 0; },
         [&] { return enableScreenAdj == 1; }},
        {eEventDispatcherScreenAdjustOFF, {}, nullptr, nullptr, [&] { return enableScreenAdj == 0; }},
        {eEventCameraFXShake, {1, 0.5f, 0.1f, 0}, nullptr, nullptr, [&] { return xCameraFXShakeCount() > 0; }},
        {eEventCreditsStart, {}, nullptr, nullptr, nullptr},
        {eEventCreditsStop, {}, nullptr, nullptr, nullptr},
        {eEventCreditsSetDest,
         {0.25f, 0.25f, 0.5f, 0.5f},
         nullptr,
         nullptr,
         [&] {
             f32 x, y, w, h;
             xCMgetDest(x, y, w, h);
             // The rectangle is read into locals first and then set to the full 0 to 1 range, so
             // the comparison below works on the values the event stored and nothing is left
             // changed.
             xCMsetDest(0.0f, 0.0f, 1.0f, 1.0f);
             return x == 0.25f && y == 0.25f && w == 0.5f && h == 0.5f;
         }},
        {eEventWarpSetWorld, {3, 0, 0, 0}, nullptr, nullptr, [&] { return currentWorld == 2; }},
        {eEventWarpSetTask, {3.2f, 0, 0, 0}, nullptr, nullptr, [&] { return currentTask == 2 && currentPointer == 1; }},
        {eEventWarpGo,
         {sceneBits, 1, 0, 0},
         nullptr,
         [&] { scene.pendingPortal = nullptr; },
         [&] { return pending() == xFourCC("ZZ09"); }},
        {eEventDispatcherAssert, {}, nullptr, nullptr, nullptr},
        {eEventSceneDisableDraw,
         {},
         nullptr,
         [&] { scene.pendingPortal = nullptr; },
         [&] { return scene.enableDrawing == 0; }},
        {eEventSceneEnableDraw, {}, nullptr, nullptr, [&] { return scene.enableDrawing == 1; }},
        {eEventSetCameraStartOrientation, {}, nullptr, nullptr, nullptr},
        {eEventHDRFade,
         {0, 200, 0, 0},
         nullptr,
         nullptr,
         [&] { return xFXHighDynamicRangeGetBackgroundGlow() == 200; }},
        {eEventUIDisableHDR, {}, nullptr, nullptr, [&] { return !zUIMgrHDREnabled(); }},
        {eEventUIEnableHDR, {}, nullptr, nullptr, [&] { return zUIMgrHDREnabled(); }},
        {eEventAllowAttractMode, {}, nullptr, nullptr, nullptr},
        {eEventDisallowAttractMode, {}, nullptr, nullptr, nullptr},
        {eEventUIXboxDemoExitToLauncher, {}, nullptr, nullptr, nullptr}, // not a demo: nothing
        {eEventOpenBonus, {-4, 0, 0, 0}, nullptr, nullptr, [&] { return zUIQuorvaliansIsMoviePlayed(4); }},
        {eEventOpenBonus, {4, 0, 0, 0}, nullptr, nullptr, [&] { return zUIQuorvaliansIsBonusOpen(4); }},
        {eEventUIResetUnlockables,
         {},
         nullptr,
         nullptr,
         [&] { return !zUIQuorvaliansIsBonusOpen(4) && !zUIQuorvaliansIsMoviePlayed(4); }},
        {eEventUILock, {}, &ui, nullptr, [&] { return ui.locked == 1; }},
        {eEventUIUnlock, {}, &ui, nullptr, [&] { return ui.locked == 0; }},
        {eEventSetActiveNavigationMesh, {}, nullptr, nullptr, nullptr}, // no mesh: reported
        {eEventCameraFocusOnAI, {}, nullptr, nullptr, [&] { return globals.cameraAIFocus == 1; }},
        {eEventCameraFocusOnAIReset, {}, nullptr, nullptr, [&] { return globals.cameraAIFocus == 0; }},
        {eEventCameraYTrackingOn, {}, nullptr, nullptr, nullptr},
        {eEventCameraYTrackingReset, {}, nullptr, nullptr, nullptr},
        {eEventMiniGameSetPlayerCount,
         {},
         &counter,
         nullptr,
         [&] { return globals.mgManager->GetUserSetPlayerCount() == 2; }},
        {eEventForceSceneReset, {}, nullptr, nullptr, nullptr},
        {eEventMiniGameReset, {}, nullptr, nullptr, nullptr},
    };
    const int level = g_msglvl;
    // The unknown-event report is looked for at this level. Without raising it, a missing report
    // might merely mean that the message was filtered out; the eEventRun check at the end shows
    // that it does get printed here.
    g_msglvl = DBML_VDBG;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        if (r.before)
        {
            r.before();
        }
        const std::string out = Printed([&] { Send(r.event, r.p[0], r.p[1], r.p[2], r.p[3], r.widget); });
        // The newline is part of the search text so that a number cannot match the beginning of a
        // longer one, as 16 would in 164.
        EXPECT_EQ(out.find("ZDSP: Unknown event " + std::to_string(r.event) + "\n"), std::string::npos) << out;
        if (r.after)
        {
            EXPECT_TRUE(r.after());
        }
    }
    // The game-state events of the other modes.
    for (u32 e = eEventDispatcher_SetIntroState_Sony; e <= eEventDispatcher_SetGameState_Exit; e++)
    {
        // Both are covered elsewhere: the game-stats event is expected to be reported as unknown,
        // which this loop would reject, and the first-time event has its own row in the table.
        if (e == eEventDispatcher_SetGameState_GameStats || e == eEventDispatcher_SetGameState_FirstTime)
        {
            continue;
        }
        SCOPED_TRACE(e);
        const std::string out = Printed([&] { Send(e); });
        EXPECT_EQ(out.find("ZDSP: Unknown event " + std::to_string(e) + "\n"), std::string::npos) << out;
        // The count markers and the exit notify event are in the dispatcher's
        // range but name no state: the switch reports them and changes nothing.
        const bool noState = e == eEventDispatcher_SetIntroState_Count || e == eEventDispatcher_SetTitleState_Count ||
                             e == eEventDispatcher_SetLoadState_Count || e == eEventDispatcher_SetOptionsState_Count ||
                             e == eEventDispatcher_SetSaveState_Count || e == eEventDispatcher_SetPauseState_Count ||
                             e == eEventDispatcher_GameState_Exit;
        // Comparing the two truth values checks both directions: a marker must be reported as
        // naming no state, and an event that does name a state must not be.
        EXPECT_EQ(out.find("requests no game state") != std::string::npos, noState) << out;
    }
    // Not the dispatcher's: reported, and its links would still fire.
    const std::string out = Printed([&] { Send(eEventRun); });
    EXPECT_NE(out.find("ZDSP: Unknown event " + std::to_string(eEventRun) + "\n"), std::string::npos) << out;
    g_msglvl = level;

    // None of this belongs to what the fixture's own TearDown visibly resets, so the mode, the
    // pending portal, the sound effect, the pause type, the running fade and the warp selection
    // are put back by hand.
    gGameMode = eGameMode_Boot;
    scene.pendingPortal = nullptr;
    xSndMgrSetEffect(xSndEffect_NONE);
    zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
    xScrFxStopFade();
    zUIQuorvaliansInitINI(nullptr);
    currentWorld = currentTask = currentPointer = 0;
}
#endif
