/*
 * Steps cutscene managers frame by frame over a CutsceneFake, whose load steps, end time and
 * failures each test chooses. Events go in through zEntEvent; the recording callback logs them
 * with the frame number and passes them to zCutsceneMgrEventCB. Frame then updates whichever
 * manager globals.cmgr names and delivers a Done left in DisabledCutsceneDoneMgr. Those globals,
 * the game mode and the sound pauses are shared with the program, so SetUp and TearDown both put
 * them into a known state. The last test leaves playback aside and checks the byte layout of a
 * manager asset.
 */
#include "CutsceneFake.h"
#include "iCamera.h"
#include "xCamScreen.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xParEmitter.h"
#include "xpkrschema.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCineFX.h"
#include "zCutsceneMgr.h"
#include "zEvent.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Half a second is exact in binary, so the summed times 0.5, 1.0, 1.5 can be compared with window
// edges without rounding.
constexpr f32 kDt = 0.5f;
constexpr u32 kEmitA = 0xE0000001;
constexpr u32 kEmitB = 0xE0000002;

// Every event the manager receives, as a log line "frame event".
std::vector<std::string> gLog;
// Stays 0 until the first Frame call, so events caused directly by a test's first Send are logged
// as frame 0.
s32 gFrame = 0;

// The line is written before the event is handled, so events sent from within the handler follow
// their cause in the log.
s32 RecordingCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    gLog.push_back(std::to_string(gFrame) + " " + zEventName(event));
    return zCutsceneMgrEventCB(from, to, event, params, widget, widgetID);
}

struct CutsceneMgrTest : ::testing::Test
{
    CutsceneFake fake;
    std::unique_ptr<zScene> scene = std::make_unique<zScene>();
    xCutsceneMgrAsset asset{};
    zCutsceneMgr mgr{};
    // A second manager for the same cutscene. It keeps its own event callback, so its events do
    // not appear in gLog.
    zCutsceneMgr other{};
    xCutsceneMgrAsset otherAsset{};
    xParEmitter emitA{};
    xParEmitter emitB{};
    xEnt shown{}; // an ordinary entity
    xEnt stays{}; // base flag bit 3: stays visible
    std::vector<xBase*> bases;
    eGameMode savedMode = eGameMode_Boot;

    void SetUp() override
    {
        gLog.clear();
        gFrame = 0;
        savedMode = gGameMode;
        gGameMode = eGameMode_Game;
        fake.Install();
        globals.cmgr = nullptr;
        globals.NoCutscenes = 0;
        globals.demoType = zDT_NONE;
        globals.PlaybackMode = 0;
        DisabledCutsceneDoneMgr = nullptr;
        xSndMgr_SetPaused(-3, false);

        asset.base.id = xStrHash("TEST CSNM");
        asset.base.baseType = eBaseTypeCutsceneMgr;
        asset.base.baseFlags = k_XBASE_ENABLED;
        asset.cutsceneAssetID = fake.id;
        zCutsceneMgrInit(&mgr, &asset);
        mgr.eventFunc = RecordingCB;
        // Copied once the asset is filled in, so the two managers differ only in their ID.
        otherAsset = asset;
        otherAsset.base.id = xStrHash("OTHER CSNM");
        zCutsceneMgrInit(&other, &otherAsset);

        emitA.id = kEmitA;
        emitA.baseType = eBaseTypeParticleEmitter;
        emitB.id = kEmitB;
        emitB.baseType = eBaseTypeParticleEmitter;
        for (xEnt* e : {&shown, &stays})
        {
            e->baseType = eBaseTypeStatic;
            e->baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
            e->flags = XENT_FLAG_VISIBLE;
        }
        // This flag is the only difference between the two entities, so a different outcome for
        // them comes from it.
        stays.baseFlags |= k_XBASE_NOT_CUTSCENE_HIDDEN;
        // The scene gets a raw pointer to this vector's storage, so the vector must not grow while
        // the scene is in use.
        bases = {&mgr, &other, &emitA, &emitB, &shown, &stays};
        scene->base = bases.data();
        scene->num_base = (s32)bases.size();
        globals.sceneCur = scene.get();
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        CutsceneFake::Uninstall();
        globals.cmgr = nullptr;
        globals.sceneCur = nullptr;
        globals.NoCutscenes = 0;
        globals.demoType = zDT_NONE;
        globals.PlaybackMode = 0;
        DisabledCutsceneDoneMgr = nullptr;
        gGameState = 6;
        gGameMode = savedMode;
        xSndMgr_SetPaused(-3, false);
        // g_cutmap is global and outlives the fixture, so each test leaves it empty.
        std::fill(std::begin(g_cutmap), std::end(g_cutmap), nullptr);
    }

    // One scene frame as far as the managers go.
    void Frame()
    {
        // Counted up first, so whatever happens during the first call is logged as frame 1.
        gFrame++;
        if (globals.cmgr)
        {
            zCutsceneMgrUpdate(globals.cmgr, scene.get(), kDt);
        }
        // Looked at after the update and cleared once the event is sent, so a deferred Done goes
        // out one time; a second Frame sends nothing.
        if (DisabledCutsceneDoneMgr)
        {
            zCutsceneMgr* m = DisabledCutsceneDoneMgr;
            zEntEvent(m, m, eEventDone);
            DisabledCutsceneDoneMgr = nullptr;
        }
    }
    void Send(xBase* to, u32 event) { zEntEvent(to, event); }
    std::vector<std::string> Log() const { return gLog; }
};

TEST_F(CutsceneMgrTest, APreloadedCutsceneLoadsPlaysAndSendsDone)
{
    fake.loadSteps = 2;
    fake.end = 1.0f;
    Send(&mgr, eEventPreload);
    EXPECT_EQ(globals.cmgr, &mgr);
    EXPECT_TRUE(mgr.pausedMusic);
    EXPECT_TRUE(xSndMgrIsPaused(4));
    Frame(); // step 1
    Frame(); // step 2: ready; the first update starts playback
    EXPECT_TRUE(fake.started);
    EXPECT_TRUE(shown.flags & XENT_FLAG_HIDDEN);
    EXPECT_FALSE(stays.flags & XENT_FLAG_HIDDEN);
    // The bound keeps a cutscene that does not end from hanging the test; the checks after the
    // loop then fail instead.
    for (s32 i = 0; i < 10 && globals.cmgr; i++)
    {
        Frame();
    }
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_EQ(mgr.csn, nullptr);
    EXPECT_EQ(fake.destroys, 1u);
    // Time 0 at the first played frame, then 0.5, 1.0, and past the end.
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 Preload", "2 Play", "5 Done"}));
    EXPECT_FALSE(shown.flags & XENT_FLAG_HIDDEN);
    EXPECT_FALSE(stays.flags & XENT_FLAG_HIDDEN);
}

TEST_F(CutsceneMgrTest, TheScreensFieldOfViewAndClipPlanesComeBackAfterTheCutscene)
{
    xCamScreen screen{};
    screen.fov = 1.25f;
    globals.screen = &screen;
    fake.end = 0.5f;
    Send(&mgr, eEventPreload);
    // The field of view is saved at preload, so the changes below come after it and must not
    // survive the cutscene.
    EXPECT_FLOAT_EQ(mgr.oldfov, 1.25f);
    // The cutscene's camera narrows the view and moves the clip planes.
    screen.fov = 0.5f;
    iCameraSetNearFarClip(1.0f, 50.0f);
    for (s32 i = 0; i < 10 && globals.cmgr; i++)
    {
        Frame();
    }
    // The screen is a local variable, so the global pointer to it is dropped before the test
    // returns.
    globals.screen = nullptr;
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_FLOAT_EQ(screen.fov, 1.25f);
    f32 nearClip = 0.0f, farClip = 0.0f;
    iCameraGetNearFarClip(nearClip, farClip);
    EXPECT_FLOAT_EQ(nearClip, 0.2f);
    EXPECT_FLOAT_EQ(farClip, 400.0f);
}

TEST_F(CutsceneMgrTest, AfterTheCutsceneEveryEntityIsShownEvenOneHiddenByOthers)
{
    stays.flags |= XENT_FLAG_HIDDEN; // hidden by other logic; the cutscene leaves it
    fake.loadSteps = 1;
    // Time 0 on the first played frame is not past an end of 0.0, so the cutscene is still running
    // for the first check and ends on a later frame.
    fake.end = 0.0f;
    Send(&mgr, eEventPreload);
    Frame();
    EXPECT_TRUE(stays.flags & XENT_FLAG_HIDDEN);
    Frame();
    Frame();
    ASSERT_EQ(globals.cmgr, nullptr);
    EXPECT_FALSE(stays.flags & XENT_FLAG_HIDDEN);
}

TEST_F(CutsceneMgrTest, EmittersSwitchByTheirSlotsWindow)
{
    // Both emitters share the window 2.0 to 3.0 in different slots; only their state beforehand
    // differs. emitB shows that an emitter already on is left alone until its window has passed.
    asset.emitID[3] = kEmitA;
    asset.startTime[3] = 2.0f;
    asset.endTime[3] = 3.0f;
    asset.emitID[4] = kEmitB;
    asset.startTime[4] = 2.0f;
    asset.endTime[4] = 3.0f;
    asset.emitID[5] = 0xE00000FF; // no such emitter: skipped
    emitB.emit_flags = 1;         // switched on early by other logic
    fake.loadSteps = 1;
    fake.end = 10.0f;
    Send(&mgr, eEventPreload);
    std::vector<std::string> seen;
    for (s32 i = 0; i < 12 && globals.cmgr; i++)
    {
        // Taken before Frame because that is the time the manager compares with the windows. Each
        // entry pairs it with the flags after the frame: "2.0:11" means both emitters were on
        // after the frame that began at 2.0.
        const f32 t = fake.time;
        Frame();
        seen.push_back(std::to_string(t).substr(0, 3) + ":" + std::to_string(emitA.emit_flags & 1) +
                       std::to_string(emitB.emit_flags & 1));
    }
    // The emitters are looked at before the frame's time step.
    const std::vector<std::string> want = {"0.0:01", "0.0:01", "0.5:01", "1.0:01", "1.5:01", "2.0:11",
                                           "2.5:11", "3.0:11", "3.5:00", "4.0:00", "4.5:00", "5.0:00"};
    // Both ends of the window count as inside: emitA comes on at 2.0 and is still on at 3.0, and
    // both go off at 3.5. Were the time stepped first, the 1.5 entry would already show emitA on.
    EXPECT_EQ(seen, want);
    emitA.emit_flags = 1;
    // Switches the emitter off at once, with no frame needed.
    zCutsceneMgrKillFX(&mgr);
    EXPECT_EQ(emitA.emit_flags & 1, 0);
}

TEST_F(CutsceneMgrTest, AManagerWithoutEmittersTouchesNone)
{
    emitA.emit_flags = 1;
    fake.loadSteps = 1;
    Send(&mgr, eEventPreload);
    for (s32 i = 0; i < 8 && globals.cmgr; i++)
    {
        Frame();
    }
    // Compares the whole flag word, so a change to another bit would be noticed too.
    EXPECT_EQ(emitA.emit_flags, 1);
}

TEST_F(CutsceneMgrTest, AStopDuringLoadingTakesEffectWhenReady)
{
    fake.loadSteps = 3;
    Send(&mgr, eEventPreload);
    Frame();
    // Sent in frame 1 with two load steps still to go. The manager stays current through frame 2,
    // and frame 3 ends the cutscene without an update or a Play event.
    Send(&mgr, eEventStop);
    Frame();
    EXPECT_EQ(globals.cmgr, &mgr);
    Frame(); // ready: ends at once
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_EQ(fake.updates, 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 Preload", "1 Stop", "3 Done"}));
}

TEST_F(CutsceneMgrTest, DisabledCutscenesSendPlayAndDoneThenDoneAgain)
{
    struct Case
    {
        u8 noCutscenes;
        zGlobalDemoType demo;
    };
    // Either setting alone is enough to disable cutscenes, so each case turns on just one.
    for (const Case& c : {Case{1, zDT_NONE}, Case{0, zDT_PUBLICITY}, Case{0, zDT_E3}})
    {
        gLog.clear();
        gFrame = 0;
        globals.NoCutscenes = c.noCutscenes;
        globals.demoType = c.demo;
        // The recorder logs this Stop even though the manager ignores it; mgr.stop staying 0 shows
        // that it had no effect.
        Send(&mgr, eEventStop); // ignored
        Send(&mgr, eEventPreload);
        EXPECT_EQ(globals.cmgr, nullptr);
        EXPECT_EQ(DisabledCutsceneDoneMgr, &mgr);
        Frame();
        Frame();
        // The first Done is sent while the preload is handled, the second by Frame from
        // DisabledCutsceneDoneMgr. The second Frame finds that pointer cleared and adds nothing.
        EXPECT_EQ(Log(), (std::vector<std::string>{"0 Stop", "0 Preload", "0 Play", "0 Done", "1 Done"}))
            << (int)c.noCutscenes << " " << c.demo;
        EXPECT_FALSE(fake.created);
        EXPECT_EQ(mgr.stop, 0u);
    }
}

TEST_F(CutsceneMgrTest, RecordedInputPlaybackTurnsAPreloadIntoPlayAndStop)
{
    globals.PlaybackMode = 2;
    Send(&mgr, eEventPreload);
    // No Done follows in this mode, and no cutscene is created.
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 Preload", "0 Play", "0 Stop"}));
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_FALSE(fake.created);
}

// A cutscene that cannot play puts back what the preload paused and never
// makes its manager current.
TEST_F(CutsceneMgrTest, ACutsceneThatCannotPlayRestoresTheSoundsAndStaysIdle)
{
    struct Case
    {
        const char* name;
        u32 id;
        bool opens;
        u32 destroys;
    };
    // The two failures differ in cleanup: an unknown ID leaves nothing to destroy, while a stream
    // that fails to open leaves a created cutscene that must be destroyed once.
    for (const Case& c : {Case{"missing", 0x1234, true, 0}, Case{"stream fails", fake.id, false, 1}})
    {
        fake.destroys = 0;
        gFrame = 0;
        asset.cutsceneAssetID = c.id;
        fake.opens = c.opens;
        gLog.clear();
        Send(&mgr, eEventPreload);
        EXPECT_EQ(globals.cmgr, nullptr) << c.name;
        EXPECT_EQ(mgr.csn, nullptr) << c.name;
        EXPECT_FALSE(mgr.pausedMusic) << c.name;
        EXPECT_FALSE(xSndMgrIsPaused(4)) << c.name;
        EXPECT_EQ(fake.destroys, c.destroys) << c.name;
        Frame();
        // A cutscene that did not start sends no Done, even after a frame; whoever waits for one
        // gets only the Preload.
        EXPECT_EQ(Log(), (std::vector<std::string>{"0 Preload"})) << c.name;
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "step"), 0) << c.name;
    }
}

TEST_F(CutsceneMgrTest, APreloadWhileAnotherPlaysIsIgnored)
{
    Send(&other, eEventPreload);
    ASSERT_EQ(globals.cmgr, &other);
    // Forgets the calls made for the other manager, so an empty list proves that the second
    // preload did not reach the cutscene code.
    fake.calls.clear();
    Send(&mgr, eEventPreload);
    EXPECT_EQ(globals.cmgr, &other);
    EXPECT_EQ(mgr.csn, nullptr);
    EXPECT_TRUE(mgr.pausedMusic); // the pause still happens
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(CutsceneMgrTest, InThePlayStateThePreloadBlocksUntilPlaybackStarts)
{
    gGameState = eGameState_Play;
    // All three load steps run inside the single Send, which is why Play is logged in frame 0
    // without a Frame call.
    fake.loadSteps = 3;
    Send(&mgr, eEventPreload);
    EXPECT_TRUE(fake.started);
    EXPECT_EQ(globals.cmgr, &mgr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 Preload", "0 Play"}));
    // A second parameter of 0 leaves the loading to the frames.
    zEntEvent(&mgr, eEventReset);
    // Reset destroys the cutscene but leaves releasing the manager to its next update. No frame
    // runs here, so the test releases it by hand; otherwise the next preload would find a manager
    // still current.
    globals.cmgr = nullptr;
    gLog.clear();
    zEntEvent(&mgr, eEventPreload, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(fake.started);
    EXPECT_EQ(fake.steps, 0u);
}

TEST_F(CutsceneMgrTest, FinishLoadBlocksUntilReadyAndFinishExitEndsTheCutscene)
{
    fake.loadSteps = 4;
    // The explicit zeros keep the preload from loading, so the steps counted below all come from
    // zCutsceneMgrFinishLoad.
    zEntEvent(&mgr, eEventPreload, 0.0f, 0.0f, 0.0f, 0.0f);
    zCutsceneMgrFinishLoad(&mgr);
    EXPECT_EQ(fake.steps, 4u);
    EXPECT_EQ(fake.csn.Ready, 1u);
    // The exit has to keep polling until the cutscene stops waiting, here two polls, before it
    // destroys it.
    fake.waitingPolls = 2;
    zCutsceneMgrFinishExit(&mgr);
    EXPECT_EQ(fake.waitingPolls, 0u);
    EXPECT_EQ(fake.destroys, 1u);
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_EQ(mgr.csn, nullptr);
}

TEST_F(CutsceneMgrTest, AResetWhilePlayingDestroysTheCutsceneAndReleasesTheManager)
{
    fake.loadSteps = 1;
    Send(&mgr, eEventPreload);
    Frame();
    ASSERT_TRUE(fake.started);
    Send(&mgr, eEventReset);
    EXPECT_EQ(fake.destroys, 1u);
    EXPECT_EQ(mgr.csn, nullptr);
    Frame(); // nothing left to play: no longer current, entities shown
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_FALSE(shown.flags & XENT_FLAG_HIDDEN);
}

TEST_F(CutsceneMgrTest, TheCutscenesEffectTableRunsWhileItPlays)
{
    // Static, so the captureless lambda below can count in them; set to zero on the next line in
    // case the test runs more than once in a process.
    static s32 updates = 0;
    static s32 stops = 0;
    updates = stops = 0;
    static NCINEntry entries[2] = {};
    entries[0] = NCINEntry{};
    entries[0].info.fxTypeID = 1;
    entries[0].info.tym_beg = 0.0f;
    entries[0].info.tym_end = 100.0f;
    // Stage 0 is counted as a running update and other values as the stop call, which also marks
    // the entry done.
    entries[0].cb.fxupd = [](const zCutsceneMgr*, NCINEntry* e, s32 stage) {
        if (stage)
        {
            stops++;
            e->flg_stat |= NCIN_FXF_DONE;
        }
        else
        {
            updates++;
        }
    };
    static NCINMap maps[2] = {{"TEST CUTSCENE", entries, 0}, {nullptr, nullptr, 0}};
    zCineFXRegisterTable(maps);
    // The table names its cutscene by text, so the fake and the asset both take the hash of that
    // same name; with another ID the effects would not run.
    fake.id = xStrHash("TEST CUTSCENE");
    asset.cutsceneAssetID = fake.id;
    fake.loadSteps = 1;
    fake.end = 1.0f;
    Send(&mgr, eEventPreload);
    for (s32 i = 0; i < 10 && globals.cmgr; i++)
    {
        Frame();
    }
    // Loading takes one step, so frames 1 to 4 play at 0, 0.5, 1.0 and 1.5. The frame that passes
    // the end at 1.0 still updates the effect before it is stopped.
    EXPECT_EQ(updates, 4); // every played frame
    EXPECT_EQ(stops, 1);   // at the cutscene's end
}

TEST_F(CutsceneMgrTest, TheLayoutSwapsAManagerAssetAndRefusesOneTooSmall)
{
    zCutsceneMgrRegisterSchemas();
    // Big-endian bytes: the head with one link, the fields, then the link.
    std::vector<u8> bytes(204 + 32, 0);
    // Writes the most significant byte first: 0xABCD is stored as 00 00 AB CD.
    auto put = [&](size_t at, u32 v) {
        bytes[at] = (u8)(v >> 24);
        bytes[at + 1] = (u8)(v >> 16);
        bytes[at + 2] = (u8)(v >> 8);
        bytes[at + 3] = (u8)v;
    };
    put(0, 0x11223344);
    bytes[4] = eBaseTypeCutsceneMgr;
    bytes[5] = 1;
    put(8, 0xC5C5C5C5);
    put(20, 0xABCD);
    // The three arrays hold 15 four-byte entries each and start at 24, 84 and 144, which puts the
    // links at 204. Slot 3 lies 12 bytes into each array, here at byte 36.
    put(24 + 4 * 3, 0x40000000); // startTime[3] = 2.0
    put(84 + 4 * 3, 0x40400000); // endTime[3] = 3.0
    put(144 + 4 * 3, kEmitA);
    put(204 + 4, 0x55667788); // the link's destination
    // The swap works in place, so the original bytes are kept for the refused sizes below.
    std::vector<u8> copy = bytes;
    ASSERT_EQ(xPKRSchemaSwap(xFourCC("CSNM"), copy.data(), (s32)copy.size()), PKRS_SWAPPED);
    xCutsceneMgrAsset a;
    // Copied out because a byte vector's storage is not an xCutsceneMgrAsset object that could be
    // read directly.
    std::memcpy(&a, copy.data(), sizeof(a));
    EXPECT_EQ(a.base.id, 0x11223344u);
    EXPECT_EQ(a.cutsceneAssetID, 0xC5C5C5C5u);
    EXPECT_EQ(a.uSubtitlesID, 0xABCDu);
    EXPECT_EQ(a.startTime[3], 2.0f);
    EXPECT_EQ(a.endTime[3], 3.0f);
    EXPECT_EQ(a.emitID[3], kEmitA);
    xLinkAsset l;
    std::memcpy(&l, copy.data() + 204, sizeof(l));
    EXPECT_EQ(l.dstAssetID, 0x55667788u);
    // (A package asset of no bytes is never handed out.)
    for (size_t size : {size_t(8), size_t(203), size_t(204 + 31)})
    {
        copy = bytes;
        EXPECT_EQ(xPKRSchemaSwap(xFourCC("CSNM"), copy.data(), (s32)size), PKRS_REFUSED) << size;
    }
}
} // namespace
