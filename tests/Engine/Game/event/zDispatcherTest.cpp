// Dispatcher objects and the command layer: the pool, init and reset, the
// option and game-state commands, the vibration switch with its
// confirmation rumble, and the start-up check of the command names.

#include "DispatcherFixture.h"
#include "LogicFixture.h"
#include "PadFixture.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "zDispatcher.h"
#include "zGame.h"
#include "zMain.h"
#include "zPlayer.h"
#include "zVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Id given to the dispatcher under test.
constexpr u32 kDsp = 0xA0;
// Target id for the links; the events sent to it are read back through rec.
constexpr u32 kRec = 0xEE;

// Adds a query helper to the shared dispatcher fixture. Tests call Make first to initialise dsp
// from an asset, then send it events or commands.
struct DispatcherTest : DispatcherFixture<kDsp, kRec>
{
    s32 Get(en_DISPATCH_COMMAND cmd)
    {
        // An unlikely start value, so a command that never writes its result can't pass for one
        // that answered.
        s32 result = -12345;
        ZDSP_injectCmd(&dsp, cmd, nullptr, nullptr, &result);
        return result;
    }
};
} // namespace

TEST_F(DispatcherTest, InitPointsAtTheAssetAndItsLinks)
{
    // Set before Make so that the null check below proves init clears it, unlike the reset events,
    // which keep it.
    dsp.last_checkpoint_hit = &rec;
    Make({Link(eEventSceneBegin, eEventRun, kRec)});
    EXPECT_EQ(dsp.id, kDsp);
    EXPECT_EQ(dsp.rawass, asset.As<xBaseAsset>());
    EXPECT_EQ(dsp.eventFunc, ZDSP_elcb_event);
    EXPECT_EQ(dsp.last_checkpoint_hit, nullptr);
    ASSERT_EQ(dsp.linkCount, 1);
    // The link pointer aims into the asset itself, just past the 8-byte base header, so the asset
    // must outlive the dispatcher.
    EXPECT_EQ(reinterpret_cast<const u8*>(dsp.link), asset.As<u8>() + 8);
    zEntEvent(&dsp, eEventSceneBegin);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventRun});

    // Without links there is no link pointer.
    Make();
    EXPECT_EQ(dsp.link, nullptr);
}

TEST_F(DispatcherTest, InitRefusesAnAssetOfAnotherType)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xBaseAsset a = Head(kDsp, eBaseTypeCond);
    const std::string out = Printed([&] { ZDSP_instInit(&dsp, &a); });
    EXPECT_NE(out.find("(bass->baseType == eBaseTypeDispatcher)"), std::string::npos) << out;
    // The type is checked before the asset is stored, so a refused object keeps its null asset
    // pointer.
    EXPECT_EQ(dsp.rawass, nullptr);
}

TEST_F(DispatcherTest, ResetEventsRestoreTheAssetButKeepTheCheckpoint)
{
    Make();
    dsp.last_checkpoint_hit = &rec;
    // Wiping the flags means that the values checked after the reset can only have been restored
    // by it.
    dsp.baseFlags = 0;
    zEntEvent(&dsp, eEventDebugReset);
    EXPECT_EQ(dsp.baseFlags, k_XBASE_ENABLED | k_XBASE_VALID);
    EXPECT_EQ(dsp.eventFunc, ZDSP_elcb_event);
    EXPECT_EQ(dsp.last_checkpoint_hit, &rec);
    // Here just the valid bit is missing, and the ordinary reset has to bring it back as the debug
    // reset did.
    dsp.baseFlags = k_XBASE_ENABLED;
    zEntEvent(&dsp, eEventReset);
    EXPECT_EQ(dsp.baseFlags, k_XBASE_ENABLED | k_XBASE_VALID);

    xSerial s;
    // Saved while enabled, then cleared, so the enabled bit seen after the load must come from the
    // serial data.
    zDispatcher_Save(&dsp, &s);
    dsp.baseFlags = 0;
    zDispatcher_Load(&dsp, &s);
    EXPECT_TRUE(dsp.baseFlags & k_XBASE_ENABLED);
}

TEST_F(DispatcherTest, PoolAndScenePrepareCounting)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string out = Printed([&] { EXPECT_EQ(zDispatcher_memPool(0), nullptr); });
    EXPECT_NE(out.find("(cnt)"), std::string::npos) << out;
    EXPECT_EQ(zDispatcher_memPool(-2), nullptr);

    // Prepare comes before the pool is allocated; the depot then records the pool's address and
    // count for the scene.
    zDispatcher_scenePrepare();
    st_ZDISPATCH_DATA* pool = zDispatcher_memPool(3);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(g_zdsp_depot.raw_pool, pool);
    EXPECT_EQ(g_zdsp_depot.raw_cnt, 3);
    // Entries start zeroed, with no id and no asset, until each is initialised.
    EXPECT_EQ(pool[2].id, 0u);
    EXPECT_EQ(pool[2].rawass, nullptr);
    EXPECT_EQ(zDispatcher_getInst(pool, 2), &pool[2]);
    out = Printed([&] { EXPECT_EQ(zDispatcher_getInst(pool, -1), nullptr); });
    EXPECT_NE(out.find("(idx>=0)"), std::string::npos) << out;

    // A nested prepare keeps the depot; the last finish clears it.
    zDispatcher_scenePrepare();
    EXPECT_EQ(g_zdsp_depot.raw_pool, pool);
    zDispatcher_sceneFinish();
    EXPECT_EQ(g_zdsp_depot.raw_pool, pool);
    zDispatcher_sceneFinish();
    EXPECT_EQ(g_zdsp_depot.raw_pool, nullptr);
    EXPECT_EQ(g_zdsp_depot.raw_cnt, 0);
    // The init count went up with each of the two prepares and is back at 0 only after the second
    // finish, so the calls must be paired.
    EXPECT_EQ(g_zdsp_init, 0);
}

TEST_F(DispatcherTest, VolumeCommandsStepAndClampTheFaders)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make();
    // At 10, a step up without input clamps the fader to 1.0.
    ZDSP_injectCmd(&dsp, ZDSP_CMD_MUSVOL_INCR);
    EXPECT_EQ(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP), 1.0f);
    // The level read back is clamped as well: 10 plus the default step of 1 answers 10, not 11.
    EXPECT_EQ(Get(ZDSP_CMD_MUSVOL_GET), 10);

    ZDSP_injectCmd(&dsp, ZDSP_CMD_MUSVOL_SET, 0);
    EXPECT_EQ(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP), 0.0f);
    // Below 0 is refused, reported once per site.
    std::string out = Printed([&] { ZDSP_injectCmd(&dsp, ZDSP_CMD_MUSVOL_DECR); });
    EXPECT_NE(out.find("(volLevel>=0)"), std::string::npos) << out;
    out = Printed([&] { ZDSP_injectCmd(&dsp, ZDSP_CMD_MUSVOL_DECR); });
    EXPECT_EQ(out.find("(volLevel>=0)"), std::string::npos) << out;
    // The second step down prints nothing but is still refused, so a missing message does not mean
    // the command was accepted.
    EXPECT_EQ(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP), 0.0f);

    // Steps by the input; SET answers the new level.
    s32 step = 3;
    s32 result = -1;
    // Worked through: set to 3, up by 4 gives 7, then down without an input takes the default step
    // of 1 and leaves 6.
    ZDSP_injectCmd(&dsp, ZDSP_CMD_SFXVOL_SET, &step, nullptr, &result);
    EXPECT_EQ(result, 3);
    step = 4;
    ZDSP_injectCmd(&dsp, ZDSP_CMD_SFXVOL_INCR, &step, nullptr, &result);
    EXPECT_EQ(result, 7);
    ZDSP_injectCmd(&dsp, ZDSP_CMD_SFXVOL_DECR);
    EXPECT_EQ(Get(ZDSP_CMD_SFXVOL_GET), 6);
    // The variable callback and the GET command must agree on the effects level.
    EXPECT_EQ(Get(ZDSP_CMD_SFXVOL_GET), zVarEntryCB_SndFXVol(nullptr));
}

TEST_F(DispatcherTest, SoundModeAndSubtitles)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make();
    // The command's argument is 1 for Dolby and 0 for mono; GET answers in the same numbers.
    ZDSP_injectCmd(&dsp, ZDSP_CMD_SNDMOD_SET, 1);
    EXPECT_EQ(gSnd.sndMode, xSndMode_Dolby);
    EXPECT_EQ(Get(ZDSP_CMD_SNDMOD_GET), 1);
    ZDSP_injectCmd(&dsp, ZDSP_CMD_SNDMOD_SET, 0);
    EXPECT_EQ(gSnd.sndMode, xSndMode_Mono);
    EXPECT_EQ(Get(ZDSP_CMD_SNDMOD_GET), 0);
    const std::string out = Printed([&] { ZDSP_injectCmd(&dsp, ZDSP_CMD_SNDMOD_SET, 2); });
    EXPECT_NE(out.find("Unsupported sound mode: 2"), std::string::npos) << out;
    // The refused value 2 leaves the mono mode set just before it in place.
    EXPECT_EQ(gSnd.sndMode, xSndMode_Mono);

    ZDSP_injectCmd(&dsp, ZDSP_CMD_CTRL_SUBTSET, 1);
    EXPECT_EQ(globals.option_subtitles, 1);
    EXPECT_EQ(Get(ZDSP_CMD_CTRL_CFGGET), 0);
}

TEST_F(DispatcherTest, UnhandledCommandsLeaveTheResultAlone)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make();
    // These values exist in the enum but have no handler, so each ends in the unknown-command
    // report.
    for (en_DISPATCH_COMMAND cmd : {ZDSP_CMD_CTRL_SUBTGET, ZDSP_CMD_SNDVOL_SET, ZDSP_CMD_SNDVOL_DECR, ZDSP_CMD_NOMORE})
    {
        // A seeded 77 shows that the result is left untouched. The return code is 1 even here, so
        // callers can't use it to detect an unknown command.
        s32 result = 77;
        s32 in = 5;
        s32 rc = 0;
        const std::string out = Printed([&] { rc = ZDSP_injectCmd(&dsp, cmd, &in, nullptr, &result); });
        EXPECT_NE(out.find("Unknown command " + std::to_string((int)cmd)), std::string::npos) << out;
        EXPECT_EQ(result, 77);
        EXPECT_EQ(rc, 1);
    }
    // A GET without a result is reported and changes nothing.
    const std::string out = Printed([&] { EXPECT_EQ(ZDSP_injectCmd(&dsp, ZDSP_CMD_MUSVOL_GET), 1); });
    EXPECT_NE(out.find("(result)"), std::string::npos) << out;
}

TEST_F(DispatcherTest, CommandNamesMatchTheCommands)
{
    EXPECT_STREQ(ZDSP_db_cmdStr(ZDSP_CMD_CTRL_CFGGET), "ZDSP_CMD_CTRL_CFGGET");
    // The table's text for this command differs from the enumerator's spelling, so names must not
    // be assumed to match letter for letter.
    EXPECT_STREQ(ZDSP_db_cmdStr(ZDSP_CMD_CTRL_VIBE_P1_SET), "ZDSP_CMD_CTRL_VIBESET");
    EXPECT_STREQ(ZDSP_db_cmdStr(ZDSP_CMD_CTRL_VIBE_P2_SET), "ZDSP_CMD_CTRL_VIBE_P2_SET");
    // The slot at the end marker is null, which closes the name table.
    EXPECT_EQ(g_zdsp_cmdstrz[ZDSP_CMD_NOMORE], nullptr);
    // The start-up check prints a message containing "out of sync" when it finds a mismatch;
    // silence means the table passed.
    const std::string out = Printed([] { zDispatcher_Startup(); });
    EXPECT_EQ(out.find("out of sync"), std::string::npos) << out;
}

namespace
{
// A scene whose controller in port 0 is active and can rumble, with one
// player so that rumbles are taken.
struct VibrationTest : DispatcherTest
{
    zPlayer player{};

    void SetUp() override
    {
        // The base fixture is set up first, then the pad is started with the player, and the
        // dispatcher is made last. TearDown stops the pad before the base fixture goes.
        DispatcherTest::SetUp();
        xglobals = &globals;
        globals.skipAsserts = 1;
        StartVibrationPad(player);
        Make();
    }

    void TearDown() override
    {
        StopVibrationPad();
        DispatcherTest::TearDown();
    }

    // Finds the first effect slot in use on a port. A slot with no emitter is free, so null means
    // nothing is rumbling there. The pointer leads into the manager's own slots and should not be
    // used after a Reset.
    static const xRumble::effectInternal* Running(s32 port)
    {
        for (const xRumble::effectInternal& e : xRumble::Manager::Get()->m_padInfo[port].m_effects)
        {
            if (e.pEmitter != nullptr)
            {
                return &e;
            }
        }
        return nullptr;
    }
};
} // namespace

TEST_F(VibrationTest, SwitchingOnInTheMenuPlaysAHalfSecondConfirmation)
{
    // The scene id picks the length of the confirmation: 0.5 seconds in the start menu, 0.25 in
    // the level used by the next test.
    scene.sceneID = SCENE_ID_MNU_START;
    ZDSP_injectCmd(&dsp, ZDSP_CMD_CTRL_VIBE_P1_SET, 1);
    EXPECT_EQ(globals.option_vibration_p1, 1);
    EXPECT_EQ(Get(ZDSP_CMD_CTRL_VIBE_P1_GET), 1);
    // The command changes both the stored option and the pad's own rumble flag.
    EXPECT_TRUE(mPad[0].flags & k_XPAD_FLAG_RUMBLE_ON);
    const xRumble::effectInternal* e = Running(0);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->pEmitter->pEffectAsset, nullptr);
    EXPECT_EQ(e->pEmitter->pEffectAsset->time, 0.5f);
    EXPECT_EQ(e->pEmitter->pEffectAsset->intensity, 1.0f);
    EXPECT_EQ(e->pEmitter->pEffectAsset->id, xStrHash("VibrationSet"));
    EXPECT_EQ(e->pEmitter->pEffectAsset->rumbleInPause, 1);

    // Switching off stops the pad's rumble and plays nothing more.
    xRumble::Manager::Get()->Reset();
    // With the earlier confirmation cleared by the manager reset, an empty port 0 afterwards shows
    // that switching off started no effect.
    ZDSP_injectCmd(&dsp, ZDSP_CMD_CTRL_VIBE_P1_SET, 0);
    EXPECT_EQ(globals.option_vibration_p1, 0);
    EXPECT_FALSE(mPad[0].flags & k_XPAD_FLAG_RUMBLE_ON);
    EXPECT_EQ(Running(0), nullptr);
}

TEST_F(VibrationTest, InALevelTheConfirmationIsAQuarterSecond)
{
    scene.sceneID = xFourCC("UT11");
    ZDSP_injectCmd(&dsp, ZDSP_CMD_CTRL_VIBE_P2_SET, 1);
    EXPECT_EQ(globals.option_vibration_p2, 1);
    // The player 2 option was set, yet the effect is looked up on port 0, the pad this fixture
    // makes active.
    const xRumble::effectInternal* e = Running(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->pEmitter->pEffectAsset->time, 0.25f);
    // The option lives in the globals, so it is put back by hand to keep it from reaching later
    // tests.
    globals.option_vibration_p2 = 0;
}

TEST_F(VibrationTest, GameStateAndModeCommands)
{
    ZDSP_injectCmd(&dsp, ZDSP_CMD_GMODE_SET, eGameMode_Pause);
    // Setting the mode through the dispatcher changes the game's own mode, and GET reads that same
    // value back.
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_EQ(Get(ZDSP_CMD_GMODE_GET), (s32)eGameMode_Pause);
    EXPECT_EQ(Get(ZDSP_CMD_GSTATE_GET), zGameStateGet());
}
