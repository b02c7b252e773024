// One scene from load to exit: zGameInit loads it, zGameSetup sets it up
// and fires the scene-start events, zGameLoop runs its frames in a fixed
// order until the game state asks to leave, and zGameExit takes it down.
// zGameUpdateMode carries out what the game state asks for once a frame:
// pausing, scene switches through a pending portal, resets after a lost
// chance and the game-over countdown.

#include "zGame.h"

#include "OSHeap.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "OSTime.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iEnv.h"
#include "xEnv.h"
#include "iFile.h"
#include "iSystem.h"
#include "iTRC.h"
#include "iTime.h"
#include "xCamScreen.h"
#include "xCameraFX.h"
#include "xColor.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xGraph.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xFont.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBlur.h"
#include "xPad.h"
#include "xParticleBatch.h"
#include "xRand.h"
#include "xRumble.h"
#include "xScreenWarp.h"
#include "iDebugScreenDump.h"
#include "xScreenDump.h"
#include "iScreenshot.h"
#include "xScrFx.h"
#include "xSkyDome.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xTRC.h"
#include "xTextureManager.h"
#include "xUpdateCull.h"
#include "xstransvc.h"
#include "zAsync.h"
#include "zCamPreset.h"
#include "zCamera.h"
#include "zCombat.h"
#include "xCM.h"
#include "zCutsceneMgr.h"
#include "zEnt.h"
#include "zEnv.h"
#include "zEvent.h"
#include "zExplosion.h"
#include "zFX.h"
#include "zFire.h"
#include "zGameExtras.h"
#include "zGlobals.h"
#include "zGrass.h"
#include "zHud.h"
#include "zJSPExtraData.h"
#include "zLOD.h"
#include "zLoadingScreen.h"
#include "zMain.h"
#include "zMenu.h"
#include "zMusic.h"
#include "zNPC.h"
#include "zPad.h"
#include "zParticle.h"
#include "zPlayer.h"
#include "zPlayerLocationPlatformConnector.h"
#include "zPortal.h"
#include "zReticle.h"
#include "zSaveLoad.h"
#include "zScene.h"
#include "zSceneReset.h"
#include "zSoak.h"
#include "zThrowable.h"
#include "zUIMgr.h"
#include "zUIQuorvalians.h"
#include "zVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Counts passes of zGameLoop since the loop began: it is zeroed on entry and raised once at the
// end of a pass, after zGameUpdateMode.
s32 gSceneFrameCount = 0;
// Frame time in seconds as the game sees it, after clamping, slow motion and the slowdown divisor.
// UpdatePlay advances the game clock by it and UpdateGameOver counts down with it, so both slow
// down together with the scene.
f32 sTimeElapsed = 0.0f;
// Measured frame time, capped at 1/6 s but without the floor, the forced rate or slow motion that
// shape sTimeElapsed. The timing display works from this value.
f32 gRealTimeElapsed = 0.0f;
u32 sForceUpdateRate = 0;
u32 sFrameRateMonitorDesiredFPS = 0;
bool gExitAfterPause = false;
u32 sPlayerMarkerStartID = 0;
f32 sGameOverTimer = 0.0f;
bool g_renderPreEffects = true;
bool gLevelChanged = false;
s32 slowdown = 0;

namespace
{
// Timer value at the start of the previous frame. Code that spends a long time outside the normal
// frame work sets it again through OneVBlankBack, so that the wait does not appear as one long
// frame.
iTime sTimeLast = 0;
iTime sTimeCurrent = 0;

// Loading display.
RwCamera* sGameScreenTransCam = nullptr;
constexpr u32 bgID = 0x1D33B0BB;

// Scene-switch memory check.
s32 mem_free_size = -1;
s32 omem_free_size = -1;
constexpr s32 k_MaxVisitedBlocks = 1024;
struct VisitedBlock
{
    const void* address;
    u32 size;
};
VisitedBlock sVisited[k_MaxVisitedBlocks];
s32 bvisited = 0;

// Whether the game is paused this frame (decided before the scene update).
bool sPaused = false;

// Start-up countdown: the scene is "in" ten frames after its loop begins.
s32 sOstrichDelay = 0;

// The last playback record of each slot (the previous frame's held
// buttons, for pressed and released).
u32 sPlaybackLastHeld[4];
// Raised when a recording runs out of buffer or the debug controller asks for a dump.
// PlaybackFrame only sets it; zGameLoop clears it and does the writing in debug builds.
bool sPlaybackDumpRequested = false;

const char* const kDebugTweakForceUpdate = "Debugging Options|Force Update Time";

void Step(const char* name)
{
    zmain_internal::Step(name);
}

// The time since `sTimeLast` (the timer runs at a quarter of the bus clock).
iTime OneVBlankBack()
{
    // Yields a time stamp one vertical blank before now. Stored in sTimeLast, it makes the next
    // pass of the loop measure roughly one display frame (1/60 s at 60 Hz) instead of the whole
    // time spent loading or saving.
    return iTimeGet() - (iTime)(OS_TIMER_CLOCK * SECS_PER_VBLANK);
}

// The controller port of the first active controller, or -1.
s32 FirstActivePort()
{
    s32 port = -1;
    // The port comes back through the first argument. The range check keeps the result usable as
    // an index into mPad, and -1 tells the caller that no controller is active.
    if (xTRCPadGetPadPort(port, TRC_PadActive) && port >= 0 && port < k_XPAD_MAX)
    {
        return port;
    }
    return -1;
}

// The port a player's input comes from: its virtual pad's port, else the
// port of its slot (so that a scene without players still records the
// first controller).
s32 PlayerPort(s32 slot)
{
    if (slot < globals.players.size())
    {
        zPlayer* p = globals.players[slot];
        if (p != nullptr && p->pad != nullptr && p->pad->GetPadPort() >= 0)
        {
            return p->pad->GetPadPort();
        }
    }
    // This can be a slot number with no controller behind it, so PlaybackFrame still checks the
    // result against k_XPAD_MAX before it indexes mPad.
    return slot;
}

// Stores the highest byte first whatever the byte order of the machine, so 0x12345678 becomes 12
// 34 56 78. GetBe32 reads the same order back; the two must change together or existing recordings
// stop playing.
void PutBe32(u8* p, u32 v)
{
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}

// Each byte is widened to u32 before the shift, because shifting a promoted signed int left by 24
// could run into its sign bit.
u32 GetBe32(const u8* p)
{
    return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | (u32)p[3];
}

void ResetAllPlayerStats()
{
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (globals.players[i] != nullptr)
        {
            globals.players[i]->ResetStats();
        }
    }
}

// While a cutscene manager is current, its load is finished and the HUD is left alone; without one
// the HUD is shown. Both zGameLoop on entry and UpdateSceneSwitch after a new scene use this, so
// the two ways into a scene agree.
void FinishCutsceneLoadOrShowHud()
{
    if (globals.cmgr != nullptr)
    {
        zCutsceneMgrFinishLoad(reinterpret_cast<xBase*>(globals.cmgr));
    }
    else
    {
        zHud::show();
    }
}

// The package-reload debug mode's requests.
bool sReloadRequested = false;
// Raised by zGame_DM_reloadCB and taken up by UpdatePlay, so the reset happens at the state step
// of a frame and not inside the debug callback.
bool sResetRequested = false;
bool sForcedPortalRequested = false;

void MainLoopTimingCB()
{
    // Uses the real time, not the game time, so slow motion and a forced update rate do not
    // distort the displayed rate. A frame of 0.04 s shows 25 fps; a zero time shows 0 instead of
    // dividing by zero.
    const f32 dt = gRealTimeElapsed;
    DBprintf(DBML_DISP, "Elapsed: %d Ticks %8.6f Sec [%6.2f fps]\n", (int)(sTimeCurrent - sTimeLast), (double)dt,
             dt > 0.0f ? (double)(1.0f / dt) : 0.0);
}

// Does the loading shared by both branches of zGameInit. The order matters: zSceneInit comes first
// because zCamSceneEnter dereferences globals.sceneCur, and the players are initialised before
// their SceneEnter is called with that scene. With the asynchronous loading screen this runs while
// the render thread is active.
void zGameInit_Guts(u32 sceneID)
{
    Step("xRumble::Manager::Reset");
    xRumble::Manager::Get()->Reset();
    Step("xCameraFXKill");
    xCameraFXKill();
    Step("zSceneInit");
    // The reload flag is handed on as 1 or 0 and cleared straight afterwards, so it affects one
    // load. zGameExit reads the same flag earlier in the sequence, which is why it must not be
    // cleared there.
    zSceneInit(sceneID, sReloadRequested ? 1 : 0);
    sReloadRequested = false;
    sForcedPortalRequested = false;
    Step("zCamSceneEnter");
    zCamSceneEnter(*globals.sceneCur);
    Step("zMusicInit");
    zMusicInit();
    Step("zNPC::init_system");
    zNPC::init_system();
    Step("zGameInitPlayer");
    zGameInitPlayer(sceneID);
    Step("zCamReset");
    zCamReset(true);
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (globals.players[i] != nullptr)
        {
            globals.players[i]->SceneEnter(globals.sceneCur);
        }
    }
}

// Sound listeners: 0 follows the camera, 1 the players.
xVec3 sListenerPos = {};
// Listener 1's position in the previous update, used to work out its velocity.
// zGameSndInitListener sets it equal to the current position so that the first update does not
// measure a jump from the origin.
xVec3 sListenerLastPos = {};
// Number of human players at the last listener update; a different count makes
// zGameSndListenerUpdate choose the soft spring for that frame. The starting -1 matches no real
// count.
s32 sListenerHumans = -1;
} // namespace

// ---- frame timing ---------------------------------------------------------------

namespace zgame_internal
{
f32 FrameTime(f32 measured, f32* real)
{
    // Works in two stages: the real time is capped at 1/6 s, then the frame time is held between
    // 0.00001 s and 0.1 s. A measured 0.5 s therefore gives about 0.167 s in *real and returns 0.1
    // s.
    f32 dt = measured;
    // After a disc error the measured time contains the wait for the disc, so it is replaced by
    // 1/30 s. Clearing the flag limits this to one frame.
    if (gWasDiskError)
    {
        dt = 1.0f / 30.0f;
        gWasDiskError = false;
    }
    if (dt > 1.0f / 6.0f)
    {
        dt = 1.0f / 6.0f;
    }
    // Written before the floor, the 0.1 s cap, the movie case and the forced rate, so none of
    // those reach the real time. A null pointer means the caller does not want it.
    if (real != nullptr)
    {
        *real = dt;
    }

    f32 frame = dt;
    // The floor keeps the frame time above zero, so code that divides by it gets a finite result
    // when two timer readings coincide.
    if (frame < 0.00001f)
    {
        frame = 0.00001f;
    }
    if (frame > 0.1f)
    {
        frame = 0.1f;
    }
    // A movie that has just ended takes precedence over the forced rate for one frame: the time it
    // played for is dropped and 1/60 s is used. The forced rate applies again from the next frame.
    if (globals.fmvJustFinished)
    {
        frame = 1.0f / 60.0f;
        globals.fmvJustFinished = 0;
    }
    else if (sForceUpdateRate != 0)
    {
        // Replaces the measured time completely, so a rate of 30 gives 1/30 s per frame however
        // long the frame really took. This keeps recorded and replayed frames on the same step.
        frame = 1.0f / (f32)sForceUpdateRate;
    }
    else if (globals.minVSyncCnt <= 2 && frame <= 0.0f)
    {
        frame = SECS_PER_VBLANK;
    }
    return frame;
}

f32 SlowMotion(f32 dt)
{
    // A reference, so the assignments below change the global multiplier that the next frame
    // continues from.
    f32& m = globals.timeMultiplier;
    const f32 target = globals.timeMultiplierTarget;
    // The ramp runs on unscaled time, so its speed does not depend on how slow the game already
    // is. Going from 1.0 to 0.5 takes one second of dt.
    const f32 step = 0.5f * dt;
    if (m < target)
    {
        // Stops exactly on the target instead of stepping past it, which would make the multiplier
        // swing around it. With m = 1.0, target 0.5 and dt = 0.1, the branch below gives m = 0.95
        // and the function returns 0.095.
        m = (m + step < target) ? m + step : target;
    }
    else if (m > target)
    {
        m = (m - step > target) ? m - step : target;
    }
    return dt * m;
}

s32 PlaybackSlots()
{
    const s32 n = globals.players.size();
    // The result lies between 1 and 4. One slot is kept even without players so that a menu scene
    // can be recorded, and the upper limit matches the size of sPlaybackLastHeld.
    return n > 0 ? (n < 4 ? n : 4) : 1;
}

// Handles the first half of a record: bytes 0 to 3 hold the held buttons and bytes 4 to 7 the two
// sticks. The pointer is not moved here; PlaybackRandom adds the check words at bytes 8 to 15 and
// then advances it, so both must run in each frame.
void PlaybackFrame()
{
    if (globals.PlaybackMode == 0)
    {
        return;
    }
    for (s32 slot = 0; slot < PlaybackSlots(); slot++)
    {
        xPlaybackFrames& pf = globals.PlaybackFrames[slot];
        if (pf.PlaybackBuf == nullptr || pf.PlaybackPtr == nullptr)
        {
            continue;
        }
        const s32 port = PlayerPort(slot);
        if (port < 0 || port >= k_XPAD_MAX)
        {
            continue;
        }
        _tagxPad& pad = mPad[port];

        // A whole record must fit. When one does not, recording asks for a dump and both modes
        // switch off at once, for the remaining slots as well, since a frame covering only some
        // players would be of no use.
        if (pf.PlaybackPtr + k_PLAYBACK_RECORD_SIZE > pf.PlaybackEnd)
        {
            if (globals.PlaybackMode == 1)
            {
                std::printf("### ERROR:  playback buffer overflow!  Autosaving playback data!\n");
                sPlaybackDumpRequested = true;
            }
            globals.PlaybackMode = 0;
            return;
        }

        // Nothing is consumed yet: rec points at the current record, and PlaybackRandom writes to
        // the same one later in the frame.
        u8* rec = pf.PlaybackPtr;
        if (globals.PlaybackMode == 1)
        {
            // Recording happens before zGameLoop calls xPadNormalizeAnalog, so the stick bytes are
            // stored as they were then. Playback puts them back at the same point and they pass
            // through the same later steps.
            PutBe32(rec, pad.on);
            rec[4] = (u8)pad.analog1.x;
            rec[5] = (u8)pad.analog1.y;
            rec[6] = (u8)pad.analog2.x;
            rec[7] = (u8)pad.analog2.y;
        }
        else
        {
            const u32 held = GetBe32(rec);
            // The first record has no predecessor, so every button held in it counts as newly
            // pressed. Without this test, the last frame of an earlier playback could leak into a
            // new one.
            const u32 before = pf.PlaybackPtr == pf.PlaybackBuf ? 0 : sPlaybackLastHeld[slot];
            pad.on = held;
            // Pressed and released are not stored but derived from two successive held masks. With
            // before = 0x3 and held = 0x6, pressed becomes 0x4 and released 0x1.
            pad.pressed = held & ~before;
            pad.released = before & ~held;
            pad.analog1.x = (s8)rec[4];
            pad.analog1.y = (s8)rec[5];
            pad.analog2.x = (s8)rec[6];
            pad.analog2.y = (s8)rec[7];
            sPlaybackLastHeld[slot] = held;
        }
    }
}

// Called on both sides of zSceneUpdate. Recording stores one random number before and one after
// it; playback reseeds the generator at both points. The call with afterUpdate set also closes the
// record, so leaving it out would make the next frame reuse the same 16 bytes.
void PlaybackRandom(bool afterUpdate)
{
    if (globals.PlaybackMode == 0)
    {
        return;
    }
    if (globals.PlaybackMode >= 2)
    {
        xrand_RandomInit();
    }
    for (s32 slot = 0; slot < PlaybackSlots(); slot++)
    {
        xPlaybackFrames& pf = globals.PlaybackFrames[slot];
        if (pf.PlaybackPtr == nullptr || pf.PlaybackPtr + k_PLAYBACK_RECORD_SIZE > pf.PlaybackEnd)
        {
            continue;
        }
        if (globals.PlaybackMode == 1)
        {
            // Bytes 8 to 11 take the word from before the scene update and bytes 12 to 15 the one
            // from after it. Drawing the number also moves the generator on, so the position of
            // these calls is part of the random sequence.
            PutBe32(pf.PlaybackPtr + (afterUpdate ? 12 : 8), xrand_RandomInt32());
        }
        // The record is complete after the scene update.
        if (afterUpdate)
        {
            pf.PlaybackPtr += k_PLAYBACK_RECORD_SIZE;
        }
    }
}

// Writes from the start of the buffer up to the current pointer, which covers the completed
// records. In builds without X_DEBUG the body is empty.
void PlaybackDump()
{
#ifdef X_DEBUG
    for (s32 slot = 0; slot < PlaybackSlots(); slot++)
    {
        xPlaybackFrames& pf = globals.PlaybackFrames[slot];
        if (pf.PlaybackBuf == nullptr || pf.PlaybackPtr == nullptr)
        {
            continue;
        }
        char name[160];
        // The slot number goes in front of the name, so slot 2 with the file name demo.bin is
        // written to 2demo.bin and the slots do not overwrite one another. A longer name is cut to
        // fit the 160 bytes.
        std::snprintf(name, sizeof(name), "%d%s", (int)slot, globals.PlaybackFile);
        std::printf("Dumping %s...\n", name);
        tag_xFile file = {};
        if (iFileOpen(name, IFILE_WRITE, &file) == 0)
        {
            iFileWrite(&file, pf.PlaybackBuf, (u32)(pf.PlaybackPtr - pf.PlaybackBuf));
            iFileClose(&file);
        }
        std::printf("done.\n");
    }
#endif
}
} // namespace zgame_internal

// ---- scene life -----------------------------------------------------------------

void zGameInit(u32 sceneID)
{
    // Runs before the load, so the new scene starts with fresh statistics. UpdateSceneSwitch
    // resets them again once set-up has finished.
    ResetAllPlayerStats();

    // The debug modes are registered at the first scene load and not again, since zGameInit runs
    // for each scene entered.
    static bool sModesRegistered = false;
    if (!sModesRegistered)
    {
        sModesRegistered = true;
        xDebugModeAdd("DM_VEPHOP_RELOAD", zGame_DM_reloadCB);
        xDebugModeAdd("DM_MAINLOOP_TIMING", MainLoopTimingCB);
    }

    // Stays set for the whole load in both branches and is cleared at the very end, so code called
    // from here can tell loading from play.
    globals.LoadingScene = 1;
    if (globals.asyncLoadingScreen)
    {
        gLoadingSceneID = sceneID;
        // The loading screen is a local object whose address is given to zAsync. It has to outlive
        // the render thread, which is why iAsyncTerminate and zAsync::Free are called inside this
        // block.
        zLoadingScreen screen;
        // Marks the time in which the loading screen itself is being prepared. It is cleared
        // before the render thread starts and before the real scene load begins.
        globals.InitializingLoadingScreen = 1;
        zAsync::Init(&screen);
        zAsync::Allocate();
        globals.InitializingLoadingScreen = 0;
        Step("iAsyncStart");
        iAsyncStart(zAsync::RenderThread);
        // Runs on the calling thread while zAsync::RenderThread has been started beside it. Code
        // reached from here that draws has to share the renderer, as zGameScreenTransitionUpdate
        // does with its lock.
        zGameInit_Guts(sceneID);
        Step("iAsyncTerminate");
        iAsyncTerminate();
        zAsync::Free();
    }
    else
    {
        zGameInit_Guts(sceneID);
    }
    globals.LoadingScene = 0;
}

void zGameInitPlayer(u32)
{
    const u32 kAssetTypePlayer = xFourCC("PLYR");
    xASSERT(xSTAssetCountByType(kAssetTypePlayer) >= 1);
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        // Player i takes the i-th asset of the player type. A player without an asset, or one
        // whose asset is smaller than xEntAsset, is passed over, because the fields written below
        // would lie outside the data.
        zPlayer* player = globals.players[i];
        u32 size = 0;
        xEntAsset* asset = static_cast<xEntAsset*>(xSTFindAssetByType(kAssetTypePlayer, i, &size));
        if (player == nullptr || asset == nullptr || size < sizeof(xEntAsset))
        {
            continue;
        }
        // The loaded asset is changed in place before Init reads it: its base type is set, and its
        // model id becomes the hash of the player's tag.
        asset->base.baseType = eBaseTypePlayer;
        char modelInfo[16];
        // Copying into 16 bytes keeps at most 15 characters of the tag. A longer tag would be
        // hashed in its shortened form.
        std::snprintf(modelInfo, sizeof(modelInfo), "%s", globals.playerTag[i]);
        asset->modelInfoID = xStrHash(modelInfo);
        player->SetLorezModelID(0);
        player->Init(asset);
        zPlayerReset(player);
    }
}

// Prepares a loaded scene for its first frame. Scene, models, effects and starting camera come
// first, then the players and sound listeners, and only then the scene events, so that objects
// reacting to an event find these in place. The culling, detail and camera steps follow the events
// because those may have changed the scene.
void zGameSetup()
{
    // Stays set until the last line of the function, so code run during set-up can tell that no
    // frame of this scene has been drawn.
    globals.beforeFirstFrame = 1;
    Step("zSceneSetup");
    zSceneSetup();
    zJSPExtraData::ShowAllAssociatedGroups(false);
    // The environment's world holds the scene's cameras and lights.
    RpWorld* world = globals.sceneCur && globals.sceneCur->env && globals.sceneCur->env->geom
                         ? globals.sceneCur->env->geom->world
                         : nullptr;
    xModel_SceneEnter(world);
    zFX_SceneEnter(world);
    xASSERT(gCurEnv);
    zEnvStartingCamera(gCurEnv);
    xScrFxReset();
    Step("zSceneLoad");
    zSceneLoad(globals.sceneCur);

    static bool sTweaksAdded = false;
    if (globals.PlaybackMode != 0 || globals.dumpCutscene != 0)
    {
        globals.minVSyncCnt = 2;
        // Recording, playback and cutscene dumping need a fixed step so that a run can be
        // repeated. At 60 blanks per second this is 0.5 * 60 + 0.49 = 30.49, cut to 30 Hz, which
        // matches the two blanks per frame set above.
        sForceUpdateRate = (u32)(0.5f * VBLANKS_PER_SEC + 0.49f);
    }
    else if (!sTweaksAdded)
    {
        xDebugAddTweak("Debugging Options|Min VSync Count", &globals.minVSyncCnt, 0u, 60u, nullptr, nullptr, 0);
        static const char* rateLabels[] = {"Off",  "4Hz",  "8Hz",  "10Hz", "12Hz",  "15Hz", "20Hz",
                                           "25Hz", "30Hz", "50Hz", "60Hz", "120Hz", "240Hz"};
        // Labels and values are matched by index and their count is passed as 13, so an entry has
        // to be added to both arrays and to the count. They are static because the tweak menu is
        // handed pointers to them.
        static const unsigned int rateValues[] = {0, 4, 8, 10, 12, 15, 20, 25, 30, 50, 60, 120, 240};
        xDebugAddSelectTweak(kDebugTweakForceUpdate, &sForceUpdateRate, rateLabels, rateValues, 13, nullptr, nullptr,
                             0);
    }
    // zGameSetup runs for each scene entered, while the tweaks belong to the whole run, so this
    // flag stops them from being added twice.
    if (!sTweaksAdded)
    {
        sTweaksAdded = true;
        xDebugAddTweak("Debugging Options|Performance|Render Pre Effects", &g_renderPreEffects, nullptr, nullptr, 0);
        xDebugAddTweak("Debugging Options|Enable Audio Masher", &enableAudioAnnihilator, 0, 1, nullptr, nullptr, 0);
        static const char* fpsLabels[] = {"Off", "20 FPS", "25 FPS", "30 FPS", "50 FPS", "60 FPS"};
        static const unsigned int fpsValues[] = {0, 20, 25, 30, 50, 60};
        xDebugAddSelectTweak("Debugging Options|Frame Rate Monitor Desired FPS", &sFrameRateMonitorDesiredFPS,
                             fpsLabels, fpsValues, 6, nullptr, nullptr, 0);
    }

    // Forced cutscene.
    const s32 numManagers = xSTAssetCountByType(xFourCC("CSNM"));
    // -1 asks for the first cutscene. It is turned into 1 before the range check, so in a scene
    // without managers it goes from -1 to 1 and then to 0, which means none.
    if (globals.ForceCutscene == -1)
    {
        globals.ForceCutscene = 1;
    }
    if (globals.ForceCutscene > numManagers)
    {
        globals.ForceCutscene = 0;
    }
    if (globals.ForceCutscene > 0)
    {
        // The chosen manager's preload comes with the cutscene managers,
        // whose event it is; the others are switched off.
        for (s32 i = 0; i < numManagers; i++)
        {
            PKRAssetTOCInfo info = {};
            // ForceCutscene counts from 1 and the asset index from 0. With three managers and a
            // value of 2, indices 0 and 2 are disabled and index 1 is left on.
            if (i != globals.ForceCutscene - 1 && xSTGetAssetInfoByType(xFourCC("CSNM"), i, &info))
            {
                zEntEvent(info.aid, eEventDisable);
            }
        }
    }

    xSkyDome_Setup();
    zGameSetupPlayer();
    zSceneStoreCheckPoint(0);
    zGameSndInitListener();
    xSndMgrUpdatePreScene();

    Step("zEntEventAll");
    // The three events go out in this order, each to the whole scene before the next one starts,
    // so a handler of the enter event can rely on the begin events having been delivered.
    zEntEventAll(nullptr, 0, eEventSceneBegin, nullptr);
    zEntEventAll(nullptr, 0, eEventRoomBegin, nullptr);
    zEntEventAll(nullptr, 0, eEventSceneEnter, nullptr);
    // A changed level also announces the level's beginning once the level
    // logic numbers that event.

    if (globals.updateMgr != nullptr)
    {
        xUpdateCull_Update(globals.updateMgr, 100);
    }
    zLOD_Update(100);
    zGameExtras_SceneInit();
    zGameSetupPlayer();
    zCamSceneSetup();
    // The checkpoint was already stored before the scene events. Storing it again here takes in
    // what the events and the second player set-up changed.
    zSceneStoreCheckPoint(0);
    zCamPreset::apply_on_scene_prepare();
    globals.beforeFirstFrame = 0;
}

void zGameSetupPlayer()
{
    DBprintf(DBML_DBG, "zGameSetupPlayer\n");
    zGameResetPlayerToSceneStart();
}

void zGameResetPlayerToSceneStart()
{
    if (sPlayerMarkerStartID == 0)
    {
        return;
    }
    // Moving the first player onto the marker comes with the player's frame
    // and model; the request is used up either way.
    sPlayerMarkerStartID = 0;
}

// Takes the scene down, with zSceneExit last, so the extras, rumble, HUD, music, sounds and
// cameras are shut down while the scene still exists. The caller must copy what it needs from the
// scene beforehand, as UpdateSceneSwitch does with the destination.
void zGameExit()
{
    zGameExtras_SceneExit();
    xRumble::Manager::Get()->Reset();
    zHud::destroy();
    zMusicKill();
    xSndMgrStopSounds(-3, false, false);
    // Runs the sound manager once with no time passing, after the stop request and before the
    // scene goes away.
    xSndMgrUpdate(0.0f);
    zCamSceneExit();
    Step("zSceneExit");
    zSceneExit(sReloadRequested ? 1 : 0);
}

// ---- pause ------------------------------------------------------------------

bool zGameOkToPause()
{
    // Pausing is refused in this debug mode, during a cutscene or other camera movie, when already
    // paused and when all players have lost control. UpdatePlay asks this before it accepts START;
    // zGamePause itself does not.
    if (xDebugModeGet() == 2)
    {
        return false;
    }
    if (globals.cmgr != nullptr || xCMisRunning() || zGameModeGet() == eGameMode_Pause || zPlayer::AllControlOff())
    {
        return false;
    }
    return true;
}

void zGamePause()
{
    // A second call does nothing, so the click sound is not repeated and the pause state is not
    // entered again.
    if (zGameModeGet() == eGameMode_Pause)
    {
        return;
    }
    Step("zGamePause");
    zUIMgrSetScreenLetterBox(false);
    // The mode comes before the state because zGameStateSwitch works on the current mode; state 0
    // would otherwise be applied to the Game mode.
    zGameModeSwitch(eGameMode_Pause);
    zGameStateSwitch(0);
    xRumble::Manager::Get()->StopRumbling();
    zEntEvent("techbutton6_click", eEventPlay);
}

void zGamePauseIfPossible()
{
    // Stricter than zGamePause: the scene must have been running long enough for zGameLoop to mark
    // it as entered, with no menu, save, load or cutscene going on. Otherwise the request is
    // dropped, not kept for later.
    if (zGameGetOstrich() != eGameOstrich_InScene || zMenuRunning() || zGameModeGet() == eGameMode_Save ||
        zGameModeGet() == eGameMode_Load || globals.cmgr != nullptr)
    {
        return;
    }
    const ePauseType type = zUIQuorvaliansGetPauseType();
    // A pending join or upgrade pause keeps its type so that its own screen opens; other types
    // fall back to the normal pause menu.
    if (type != PAUSE_JOIN && type != PAUSE_UPGRADE)
    {
        zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
    }
    zGamePause();
}

void zGameStall()
{
}

void zGameTakeSnapShot(RwCamera*)
{
}

bool zGameLoopContinue()
{
    // Asked at the end of each frame. In Game mode, Play, GameOver and GameStats keep the loop
    // going and other states end it. A scene switch or a lost chance handled by zGameUpdateMode is
    // already back in Play by then, so it does not leave the loop.
    switch (zGameModeGet())
    {
    case eGameMode_Game:
    {
        const s32 state = zGameStateGet();
        return state == eGameState_Play || state == eGameState_GameOver || state == eGameState_GameStats;
    }
    case eGameMode_Save:
        // Saving is run from here, between two frames. The time stamp is then moved up to just
        // before now, so the next frame does not include the time spent saving.
        zSaveLoad_SaveLoop();
        sTimeLast = OneVBlankBack();
        return true;
    default:
        return true;
    }
}

// Called after zCamPrepareRender and before zCamBeginRender, so these effects do their preparation
// ahead of the main scene pass. It is left out while paused, when the tweak is off or when the
// scene's drawing is disabled.
void zGamePreRender()
{
    if (!g_renderPreEffects || globals.sceneCur == nullptr || !globals.sceneCur->enableDrawing)
    {
        return;
    }
    zGrass::pre_render();
    zExplosion::pre_render();
    zFire::pre_render();
    zParticlePreRender();
    xParticleBatchPreRender();
    xScreenWarp::pre_render();
}

// ---- sound listeners --------------------------------------------------------------

namespace
{
s32 CountHumans(s32* first)
{
    // The index of the first human is written when that player is found. With no human player
    // *first keeps the caller's value, so callers must set it beforehand, as
    // zGameSndListenerUpdate does with -1.
    s32 n = 0;
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        if (p != nullptr && p->Get_humanPlayer())
        {
            if (n == 0 && first != nullptr)
            {
                *first = i;
            }
            n++;
        }
    }
    return n;
}
} // namespace

namespace
{
// Listener 1 stands among the players, turned as the camera is.
xMat4x3 PlayerListener(const xMat4x3& cam, const xVec3& pos)
{
    xMat4x3 m = cam;
    m.pos = pos;
    return m;
}

const xVec3* PlayerPos(s32 i)
{
    // Accepts -1, which a search that found nobody leaves behind, and answers null for it, so
    // callers test the pointer instead of the index.
    if (i < 0 || i >= s32(globals.players.size()) || globals.players[i] == nullptr)
    {
        return nullptr;
    }
    return zCamPlayerPosition(*globals.players[i]);
}
} // namespace

void zGameSndInitListener()
{
    const xMat4x3* cam = zCamGetMatrix();
    // If the camera has no matrix, a zeroed one is used, which puts the camera listener at the
    // origin for that call.
    xMat4x3 camMat = {};
    if (cam)
    {
        camMat = *cam;
    }
    const xVec3 still = {0.0f, 0.0f, 0.0f};
    xSndSetListenerData(xSndListener_CAMERA, &camMat, &still);
    // At set-up listener 1 stands at the centre of the box round the human
    // players (round every player when none is human).
    sListenerHumans = CountHumans(nullptr);
    bool any = false;
    xVec3 lo = {}, hi = {};
    // The first pass looks at human players when there are some. If none of them has a position
    // yet, the second pass accepts all players. The loop stops after the first pass that finds
    // somebody.
    for (s32 pass = 0; pass < 2 && !any; pass++)
    {
        for (s32 i = 0; i < s32(globals.players.size()); i++)
        {
            zPlayer* p = globals.players[i];
            const xVec3* at = PlayerPos(i);
            if (!p || !at || (pass == 0 && sListenerHumans > 0 && !p->Get_humanPlayer()))
            {
                continue;
            }
            if (!any)
            {
                // The first position found starts both corners of the box. Starting from zero
                // would pull the box towards the origin.
                lo = hi = *at;
                any = true;
            }
            lo = {std::min(lo.x, at->x), std::min(lo.y, at->y), std::min(lo.z, at->z)};
            hi = {std::max(hi.x, at->x), std::max(hi.y, at->y), std::max(hi.z, at->z)};
        }
    }
    // The middle of the box, not the average of the players: with players at x = 0, 1 and 8 this
    // gives 4, while the average would be 3. Without a position the listener stands at the camera.
    sListenerPos = any ? xVec3{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f} : camMat.pos;
    sListenerLastPos = sListenerPos;
    const xMat4x3 playerMat = PlayerListener(camMat, sListenerPos);
    xSndSetListenerData(xSndListener_PLAYER, &playerMat, &still);
    xSndMgrSetListenerSpringType(eListenerSpringType_None);
}

void zGameSndListenerUpdate(f32 dt)
{
    const xMat4x3* cam = zCamGetMatrix();
    xMat4x3 camMat = {};
    if (cam)
    {
        camMat = *cam;
    }
    const xVec3 still = {0.0f, 0.0f, 0.0f};
    xSndSetListenerData(xSndListener_CAMERA, &camMat, &still);

    s32 first = -1;
    const s32 humans = CountHumans(&first);
    // The spring type is 1 for a frame in which the focus or the number of
    // human players changes.
    const bool jump = zCamIsChangingFocus() || humans != sListenerHumans;
    sListenerHumans = humans;
    // A frame time close to zero leaves the velocity at zero, since dividing a position change by
    // it would give a huge value and a false pitch shift.
    const bool timed = std::fabs(dt) > 0.00001f;
    xVec3 velocity = {};
    // With a single human player the listener sits on that player and its velocity is the change
    // since the last update. Moving from x = 2 to x = 3 in 0.1 s gives 10 units per second.
    if (humans == 1 && PlayerPos(first))
    {
        sListenerPos = *PlayerPos(first);
        if (timed)
        {
            velocity = {(sListenerPos.x - sListenerLastPos.x) / dt, (sListenerPos.y - sListenerLastPos.y) / dt,
                        (sListenerPos.z - sListenerLastPos.z) / dt};
        }
    }
    else
    {
        // Between the camera's look-at point and the camera, by the
        // camera's audio bias, moving with the mean of players 0 and 1.
        const xVec3& look = zCamLookPlayer();
        const f32 bias = zCamGetCameraPlayerAudioBias();
        // A bias of 0 gives the look-at point and 1 the camera. With look.x = 0, a camera at x = 8
        // and a bias of 0.25, the listener is placed at x = 2.
        sListenerPos = {look.x + (camMat.pos.x - look.x) * bias, look.y + (camMat.pos.y - look.y) * bias,
                        look.z + (camMat.pos.z - look.z) * bias};
        s32 n = 0;
        for (s32 i = 0; i < 2; i++)
        {
            zPlayer* p = (i < s32(globals.players.size())) ? globals.players[i] : nullptr;
            if (p && p->frame && timed)
            {
                const xVec3& now = p->frame->mat.pos;
                const xVec3& was = p->frame->oldmat.pos;
                velocity.x += (now.x - was.x) / dt;
                velocity.y += (now.y - was.y) / dt;
                velocity.z += (now.z - was.z) / dt;
                n++;
            }
        }
        // Divides by the number of players that contributed, not by two, so one missing player
        // does not halve the velocity. With none it stays zero.
        if (n > 0)
        {
            velocity = {velocity.x / f32(n), velocity.y / f32(n), velocity.z / f32(n)};
        }
    }
    // Updated in both branches, so a change to the single-player branch measures from where the
    // listener last stood.
    sListenerLastPos = sListenerPos;
    const xMat4x3 playerMat = PlayerListener(camMat, sListenerPos);
    xSndSetListenerData(xSndListener_PLAYER, &playerMat, &velocity);
    xSndMgrSetListenerSpringType(jump ? eListenerSpringType_Soft : eListenerSpringType_None);
}

// ---- the game loop ------------------------------------------------------------------

void zGameLoop()
{
    // Requires the Game mode and moves it to Play before the first frame. The caller must have run
    // zGameInit and zGameSetup, since the loop uses the scene, cameras and players they create.
    DBprintf(DBML_DBG, "zGameLoop\n");
    xASSERT(zGameModeGet() == eGameMode_Game);
    zGameStateSwitch(eGameState_Play);
    FinishCutsceneLoadOrShowHud();
    sTimeLast = OneVBlankBack();
    std::printf("========= BEGIN GAME LOOP (zGameLoop) ==========\n");
    gSceneFrameCount = 0;
    globals.fmvJustFinished = 0;
    // Counted down once per frame after zGameUpdateMode. While it is above zero the loop does not
    // mark the scene as entered, so zGamePauseIfPossible goes on refusing until something does.
    sOstrichDelay = 10;

    do
    {
        Step("zPad::CheckPadTriggers");
        zPad::CheckPadTriggers();

        // Timing.
        sTimeCurrent = iTimeGet();
        sTimeElapsed = zgame_internal::FrameTime(iTimeDiffSec(sTimeLast, sTimeCurrent), &gRealTimeElapsed);
        // Cutscenes run at normal speed: the multiplier neither scales their time nor moves
        // towards its target while one is current.
        if (!(globals.cmgr != nullptr))
        {
            sTimeElapsed = zgame_internal::SlowMotion(sTimeElapsed);
        }
        // Holds the time before the development slowdown, so the tweak menu and graphs below keep
        // responding normally when the game is slowed for inspection.
        const f32 unslowed = sTimeElapsed;
        if (slowdown != 0 && !zGameIsPaused())
        {
            // A slowdown of 3 divides the time by 8. The mask keeps the shift between 0 and 15,
            // whatever value the variable holds.
            sTimeElapsed /= (f32)(1 << (slowdown & 15));
        }
        sTimeLast = sTimeCurrent;
        const f32 dt = sTimeElapsed;

        Step("xPadUpdateAllPads");
        // Input is read first, because soak input, playback and the pad normalisation below all
        // change what this call has put into the pads.
        xPadUpdateAllPads(dt);
        Step("xTRCUpdate");
        xTRCUpdate(0);
        zSoakInjectInput();

        // Attract mode during play.
        if (globals.settings.AttractModeDuringGameplay > 0)
        {
            static f32 sAttractTimer = -1.0f;
            // The negative start value means the limit has not been loaded yet. The timer is
            // static, so it carries on when the loop is left and entered again.
            if (sAttractTimer < 0.0f)
            {
                sAttractTimer = (f32)globals.settings.AttractModeDuringGameplay;
            }
            const s32 port = FirstActivePort();
            // Without an active controller the player counts as idle, so the timer runs down when
            // nobody has taken a pad.
            bool idle = true;
            if (port >= 0)
            {
                const _tagxPad& pad = mPad[port];
                idle =
                    pad.on == 0 && pad.analog1.x == 0 && pad.analog1.y == 0 && pad.analog2.x == 0 && pad.analog2.y == 0;
            }
            if (!idle)
            {
                sAttractTimer = (f32)globals.settings.AttractModeDuringGameplay;
            }
            else if (globals.cmgr == nullptr && !zUIMgrGetScreenLetterBox())
            {
                sAttractTimer -= dt;
            }
            if (sAttractTimer <= 0.0f)
            {
                // Puts the controllers back to a state in which nobody is playing: active pads
                // become merely inserted and missing ones unknown, so the next player can start on
                // a different pad.
                for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
                {
                    if (xTRCPadIsIdx(i, TRC_PadActive))
                    {
                        xTRCPadSetState(i, TRC_PadInserted);
                    }
                    else if (xTRCPadIsIdx(i, TRC_PadMissing))
                    {
                        xTRCPadSetState(i, TRC_Unknown);
                        gTrcPad[i].padstate = TRC_PadStateUnknown;
                    }
                    else if (xTRCPadGetPadStateIdx(i) == TRC_PadStateMissingDuringGameplay &&
                             xTRCPadIsIdx(i, TRC_PadInserted))
                    {
                        gTrcPad[i].padstate = TRC_PadStatePresent;
                    }
                }
                xTRCReset();
                globals.firstStartPressed = 0;
                if (globals.sceneCur != nullptr)
                {
                    // Drops a waiting portal, so the switch it asked for cannot compete with the
                    // exit requested below.
                    globals.sceneCur->pendingPortal = nullptr;
                }
                zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
                zGameStateSwitchEvent(eEventDispatcher_SetGameState_Exit);
                xTextureManager::Get()->FreeMemory();
                sAttractTimer = (f32)globals.settings.AttractModeDuringGameplay;
                zUIQuorvaliansResetGame();
                zUIQuorvaliansSetSceneCurrent(1);
            }
        }

        Step("iTRCDisk::TRCCheck");
        iTRCDisk::TRCCheck(__FILE__, __LINE__);

        // Input recording and playback.
        if (globals.PlaybackMode != 0)
        {
            Step("playback");
#ifdef X_DEBUG
            if (globals.PlaybackMode == 3)
            {
                xprintf_display = 0;
            }
#endif
            // Comes after the pads have been read, so playback overwrites the real input and
            // recording sees the final input, including what the soak test injected.
            zgame_internal::PlaybackFrame();
        }

        const s32 activePort = FirstActivePort();
        if (activePort >= 0)
        {
            // Applied after recording and playback, so the recorded stick bytes are not normalised
            // twice.
            xPadNormalizeAnalog(mPad[activePort], 40, 127);
        }
        Step("zGameExtras_SceneUpdate");
        zGameExtras_SceneUpdate(dt);

#ifdef X_DEBUG
        // Writing out a recording: on overflow, or C on the debug
        // controller while recording.
        zPad* debugPad = zPad::GetDebugPad();
        if (globals.PlaybackMode == 1 && debugPad != nullptr && debugPad->Pressed(k_XPAD_C))
        {
            sPlaybackDumpRequested = true;
        }
        if (sPlaybackDumpRequested)
        {
            sPlaybackDumpRequested = false;
            zgame_internal::PlaybackDump();
        }
#endif

        Step("iFileAsyncService");
        iFileAsyncService();
        // xDrawBegin here and xDrawEnd after the debug overlays enclose both the update and the
        // rendering of the frame.
        xDrawBegin();
        // Fixed here for the rest of the frame. If the scene update starts or ends a pause, the
        // later steps still agree with each other about running or not, and the change takes
        // effect in the next frame.
        sPaused = zGameIsPaused();

        // These two calls must stay directly around zSceneUpdate: the random words they record are
        // meant to show whether the update used the same random numbers.
        zgame_internal::PlaybackRandom(false);
        Step("zSceneUpdate");
        zSceneUpdate(dt);
        zgame_internal::PlaybackRandom(true);

        // Players, combat, thrown objects and listener movement stand still during a pause. The
        // sound manager, rumble and camera presets below still run; rumble is told about the pause
        // through its last argument.
        if (!sPaused)
        {
            Step("player update");
            for (s32 i = 0; i < globals.players.size(); i++)
            {
                zPlayer* p = globals.players[i];
                if (p != nullptr && p->update != nullptr)
                {
                    p->update(p, globals.sceneCur, dt);
                }
            }
            zPlayerLocationPlatformConnector::UpdateAll(dt);
            Step("zCombatSystemUpdate");
            zCombatSystemUpdate(dt);
            zThrowableSystemUpdate(dt);
            zNPCDodgeListUpdate(dt);
            zReticle_Update(dt);
            zGameSndListenerUpdate(dt);
        }
        Step("xSndMgrUpdate");
        xSndMgrUpdate(dt);

        Step("xRumble::Manager::Update");
        {
            const bool rumblePaused = zGameModeGet() == eGameMode_Pause || zGameModeGet() == eGameMode_Save;
            xVec3 firstPlayerPos = {};
            if (globals.players.size() > 0 && globals.players[0] != nullptr && globals.players[0]->asset != nullptr)
            {
                firstPlayerPos = globals.players[0]->asset->pos;
            }
            for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
            {
                if (xTRCPadIsIdx(i, TRC_PadActive))
                {
                    const s32 port = xTRCPadGetPadPort(i);
                    if (port >= 0 && port < k_XPAD_MAX)
                    {
                        xRumble::Manager::Get()->Update(&mPad[port], firstPlayerPos, dt, rumblePaused);
                    }
                }
            }
        }
        xModelBlur::update_all(dt);

        Step("xDebugTweakUpdate");
        xDebugTweakUpdate(unslowed);
        xDebugGraphUpdate(unslowed);

        Step("zCamPreset::update_all");
        zCamPreset::update_all(dt);
        // The camera itself is frozen in a pause, although its presets were updated just above and
        // the scene is still rendered.
        if (!sPaused)
        {
            Step("zCamUpdate");
            zCamUpdate(dt);
        }
        // Can be null when there is no screen. The display step below tests for that and falls
        // back to iVSync to keep its place in the frame.
        RwCamera* camera = globals.screen != nullptr ? globals.screen->icam : nullptr;
        xCameraFXBegin(*zCamGetGroupMatrix());
        xCameraFXUpdate(*zCamGetGroupMatrix(), camera, dt);
        if (!sPaused)
        {
            zScene_UpdateFlyToInterface(dt);
        }

        // Render.
        Step("zCamPrepareRender");
        // From here the order is fixed: prepare the camera, effect pre-passes, begin, scene,
        // overlays, end. Overlays drawn after zCamEndRender would fall outside the camera's render
        // bracket.
        zCamPrepareRender();
        if (!sPaused)
        {
            Step("zGamePreRender");
            zGamePreRender();
        }
        Step("zCamBeginRender");
        zCamBeginRender();
        xScrFxUpdate(camera, dt);
        zVolume_OccludePrecalc(nullptr);
        Step("zSceneRender");
        zSceneRender();
        if (globals.PlaybackMode >= 2 && globals.PlaybackFlashDemo && globals.ForceCutscene == 0)
        {
            zGameDemoText(iTimeGetGame());
        }
        xFontPrintTopText();
        Step("xDebugUpdate");
        xDebugUpdate();
        xDebugTweakRender();
        xDebugGraphRender();
        xDrawEnd();
        Step("zCamEndRender");
        zCamEndRender();
        iEnvEndRenderFX(nullptr);
        // Screenshots are left out during the soak test. The service gets its working memory
        // through ssMalloc and ssFree.
        if (!enableSuperSoaker)
        {
            void* xfb = nullptr;
            void* spare = nullptr;
            RwGameCubeGetXFBs(&xfb, &spare);
            SCREENSHOTService(xfb, ssMalloc, ssFree);
#ifdef X_DEBUG
            if (gScreenDump == XSCREENDUMP_NATIVE)
            {
                iDebugScreenDump(camera);
            }
#endif
        }
        Step("iCameraShowRaster");
        // Sets the least number of vertical blanks between two shown frames, so 2 limits a 60 Hz
        // display to 30 frames per second. It is set every frame because the tweak menu can change
        // the value.
        RwGameCubeSetMinVSyncCount(globals.minVSyncCnt);
        if (camera != nullptr)
        {
            iCameraShowRaster(camera);
        }
        else
        {
            iVSync();
        }
        // Closes the camera effects opened by xCameraFXBegin above, after the picture has been
        // shown.
        xCameraFXEnd(*zCamGetGroupMatrix(), camera);

        Step("zMusicUpdate");
        zMusicUpdate(dt);
        Step("zGameUpdateMode");
        // Runs after the frame has been shown because it may replace the whole scene. The local
        // camera pointer fetched above must not be used after this call.
        zGameUpdateMode();

        gFrameCount++;
        gSceneFrameCount++;
        if (sOstrichDelay > 0)
        {
            sOstrichDelay--;
        }
        else
        {
            zGameSetOstrich(eGameOstrich_InScene);
        }

        Step("zSaveLoadAutoSaveUpdate");
        zSaveLoadAutoSaveUpdate();

        // Waits until the pause is over, then asks for the exit. As this comes after
        // zGameUpdateMode, the loop condition sees the new state in the same pass.
        if (!zGameIsPaused() && gExitAfterPause)
        {
            zGameStateSwitchEvent(eEventDispatcher_SetGameState_Exit);
            zUIQuorvaliansResetGame();
            gExitAfterPause = false;
        }

        Step("DoTheMenuMasher");
        DoTheMenuMasher();
        DoTheAudioAnnihilator(dt);
        if (!enableMenuMasher && zGameIsPaused())
        {
            SpamTheFaceButtons();
        }
        Step("frame end");
    } while (zGameLoopContinue());

    std::printf("========= END GAME LOOP (zGameLoop) ==========\n");
}

// ---- game state ---------------------------------------------------------------------

namespace
{
void UpdatePlay()
{
    // The game clock moves here, in the Play state of the Game mode, so it stands still during
    // pauses, saving and the game-over countdown.
    iTimeGameAdvance(sTimeElapsed);
    for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
    {
        if (xTRCPadGetPadStateIdx(i) != TRC_PadStatePresent)
        {
            continue;
        }
        const s32 port = xTRCPadGetPadPort(i);
        if (port < 0 || port >= k_XPAD_MAX)
        {
            continue;
        }
        _tagxPad& pad = mPad[port];
        // START is ignored while the UI timer is running, and also when held together with E if
        // master cheats are allowed, which leaves that combination free for the cheats.
        if (zUIGetTimer() != 0.0f || !(pad.pressed & k_XPAD_START) ||
            (globals.bAllowMasterCheats && (pad.on & k_XPAD_E)))
        {
            continue;
        }
        if (!zGameOkToPause())
        {
            xTRCReset();
            continue;
        }
        if (zGameIsPaused())
        {
            continue;
        }
        const bool active = xTRCPadIsIdx(i, TRC_PadActive);
        // Lets a pad that is inserted but no longer active pause the game if just one pad has been
        // active in total, since it can then only belong to that player.
        const bool onlyOne = xTRCPadIsIdx(i, TRC_PadInserted) && xTRCPadCountWereActiveTotal() == 1;
        if (active || onlyOne)
        {
            zUISetPadPortInitiatedPause(port);
            zUISetActivePlayersAtInitiatedPause(xTRCPadCount(TRC_PadActive));
            // Blocks further START presses for 0.2 s. Together with clearing the pressed bit
            // below, it stops the press that opened the menu from acting on it as well.
            zUISetTimer(0.2f);
            pad.pressed &= ~k_XPAD_START;
            zGamePause();
        }
    }

#ifdef X_DEBUG
    zPad* debugPad = zPad::GetDebugPad();
    if ((debugPad != nullptr && debugPad->On(k_XPAD_E) && debugPad->Pressed(k_XPAD_A)) || sResetRequested)
    {
        sResetRequested = false;
        DBprintf(DBML_DBG, "resetting scene\n");
        zSceneBlastDoorReset();
    }
#endif
}

void UpdateSceneSwitch()
{
    zScene* scene = globals.sceneCur;
    xASSERT(globals.sceneCur->pendingPortal);
    // A missing portal or portal asset sends the game back to Play. Staying in SceneSwitch would
    // make zGameLoopContinue end the loop.
    if (scene == nullptr || scene->pendingPortal == nullptr)
    {
        // Nowhere to go: play on in this scene.
        zGameStateSwitch(eGameState_Play);
        return;
    }
    xASSERT(globals.sceneCur->pendingPortal->passet);
    if (scene->pendingPortal->passet == nullptr)
    {
        scene->pendingPortal = nullptr;
        zGameStateSwitch(eGameState_Play);
        return;
    }
    sPlayerMarkerStartID = 0;
    const xPortalAsset* passet = scene->pendingPortal->passet;
    // Copied before zGameExit, because the portal belongs to the scene that is about to be taken
    // down.
    const u32 destination = passet->sceneID;
    if (passet->assetMarkerID != 0)
    {
        std::printf("WARNING: The portal (%x) will ignore the marker/pointer (%x) because we are portalling to a "
                    "different scene.\n",
                    (unsigned)passet->base.id, (unsigned)passet->assetMarkerID);
    }
    Step("scene switch");
    zGameExit();
    // Textures are freed and memory is measured between the two scenes, when neither is loaded, so
    // that successive measurements can be compared.
    xTextureManager::Get()->FreeMemory();
    scene_switch_mem_check();
    zGameInit(destination);
    zGameSetup();
    FinishCutsceneLoadOrShowHud();
    zSceneStoreCheckPoint(0);
    // Loading may have taken many seconds; without the new time stamp the next frame would start
    // with the longest step allowed.
    sTimeLast = OneVBlankBack();
    zGameStateSwitch(eGameState_Play);
    ResetAllPlayerStats();
}

void UpdateGameOver()
{
    static s32 sGameOverFrame = 0;
    // The first call starts the countdown and the fade and then returns, so the full five seconds
    // begin with the next frame. sGameOverFrame tells a countdown that has not started from one
    // that has run out.
    if (sGameOverTimer <= 0.0f && sGameOverFrame == 0)
    {
        sGameOverTimer = 5.0f;
        sGameOverFrame = 1;
        const xColor_tag clear = {0, 0, 0, 0};
        const xColor_tag black = {0, 0, 0, 255};
        // The fade from clear to black lasts 0.9 * 5.0 = 4.5 s, which leaves half a second of full
        // black before the exit.
        xScrFxFade(&clear, &black, 0.9f * 5.0f, 1);
        return;
    }
    sGameOverTimer -= sTimeElapsed;
    DBprintf(DBML_DBG, "GAME OVER (%f secs)\n", (double)sGameOverTimer);
    if (sGameOverTimer <= 0.0f)
    {
        sGameOverTimer = 0.0f;
        // Both values go back to their starting point, so the next game over begins a new
        // countdown.
        sGameOverFrame = 0;
        zGameStateSwitch(eGameState_Exit);
    }
}
} // namespace

void zGameUpdateMode()
{
    // Outside the Game mode nothing below runs, so a pause also holds the game-over countdown and
    // any waiting scene switch.
    if (zGameModeGet() != eGameMode_Game)
    {
        return;
    }
    zSoakUpdateMode();
    switch (zGameStateGet())
    {
    case eGameState_Play:
        UpdatePlay();
        break;
    case eGameState_GameStats:
        break;
    case eGameState_SceneSwitch:
        UpdateSceneSwitch();
        break;
    case eGameState_LoseChance:
        zSceneReset();
        zGameStateSwitch(eGameState_Play);
        break;
    case eGameState_GameOver:
        UpdateGameOver();
        break;
    case eGameState_Exit:
        // Clears a countdown that was cut short, so its remaining seconds do not carry over into
        // the next game.
        sGameOverTimer = 0.0f;
        break;
    default:
        break;
    }
}

void scene_switch_mem_check()
{
    // Keeps the last measurement and takes a new one. On the first call the old value is -1 and
    // nothing is compared. Later, going from 1000000 to 997952 free bytes prints a difference of
    // -2048, or -2.00KB.
    omem_free_size = mem_free_size;
    mem_free_size = (s32)OSCheckHeap(0);
    if (omem_free_size != -1 && mem_free_size != omem_free_size)
    {
        const long diff = (long)mem_free_size - (long)omem_free_size;
        std::printf("MEMORY LEAK????? Old size %ld, new size %ld.  (%ld, %6.2fKB)\n", (long)omem_free_size,
                    (long)mem_free_size, diff, (double)diff / 1024.0);
    }
    bvisited = 0;
    (void)sVisited;
}

// ---- loading display -----------------------------------------------------------------

void zGameScreenTransitionBegin()
{
    DBprintf(DBML_DBG, "zGameScreenTransitionBegin\n");
    // Set before the early return, so both kinds of loading display mark the game as loading and
    // zGamePauseIfPossible refuses to pause.
    zGameSetOstrich(eGameOstrich_Loading);
    // The asynchronous screen draws from its own thread, so no camera is made here. The pointer
    // then stays null and zGameScreenTransitionEnd has nothing to destroy.
    if (globals.asyncLoadingScreen)
    {
        return;
    }
    sGameScreenTransCam = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
}

void zGameScreenTransitionUpdate(f32 progress, const char* text, const u8* clearColour)
{
    if (globals.asyncLoadingScreen || zMenuIsFirstBoot())
    {
        return;
    }
    // The game loop does not run during a load, so controllers and the disc are checked here, with
    // one vertical blank as a fixed time step.
    xPadUpdateAllPads(SECS_PER_VBLANK);
    xTRCUpdate(0);
    iTRCDisk::TRCCheck(__FILE__, __LINE__);
    DBprintf(DBML_DBG, "Loading... %3.2f\n", (double)progress);
    (void)text;
    if (sGameScreenTransCam == nullptr)
    {
        return;
    }
    {
        // Holds the render lock until the closing brace, so it covers the clear but is released
        // before the raster is shown.
        iAsyncLockRWSentry lock;
        RwRGBA colour = {0, 0, 0, 255};
        if (clearColour != nullptr)
        {
            // clearColour must point to four bytes in the order red, green, blue, alpha. Null
            // keeps opaque black.
            colour = RwRGBA{clearColour[0], clearColour[1], clearColour[2], clearColour[3]};
        }
        RwCameraClear(sGameScreenTransCam, &colour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    }
    (void)bgID;
    iCameraShowRaster(sGameScreenTransCam);
}

void zGameScreenTransitionEnd()
{
    if (sGameScreenTransCam != nullptr)
    {
        iCameraDestroy(sGameScreenTransCam);
        // Setting the pointer to null makes a second call harmless and lets a late
        // zGameScreenTransitionUpdate return before it clears the camera.
        sGameScreenTransCam = nullptr;
    }
}

void* ssMalloc(u32 size)
{
    // Memory from here must go back through ssFree, because the two wrap the matching RenderWare
    // calls.
    return RwMalloc(size);
}

void ssFree(void* ptr)
{
    RwFree(ptr);
}

void zGame_DM_reloadCB()
{
    DBprintf(DBML_DISP, "#######X - Reload Updated VEP [VEP only]\n");
    DBprintf(DBML_DISP, "#######O - [unused]\n");
    DBprintf(DBML_DISP, "#####Tri - Quick Scene Reset\n");
    DBprintf(DBML_DISP, "######SQ - Full Scene Reload [VEP and HOP]\n");
    const char* skipped = nullptr;
    // One request at a time: while a scene switch, a reload or a forced portal is pending, the
    // reason is printed and the buttons are not read.
    if (zGameStateGet() == eGameState_SceneSwitch)
    {
        skipped = "Scene Switch Pending";
    }
    else if (sReloadRequested)
    {
        skipped = "Reload In Progress";
    }
    else if (sForcedPortalRequested)
    {
        skipped = "Forced Portal In Progress";
    }
    if (skipped != nullptr)
    {
        DBprintf(DBML_DISP, "zGame: VEPHOP skipped: %s\n", skipped);
        return;
    }
    zPad* pad = zPad::GetDebugPad();
    if (pad == nullptr)
    {
        return;
    }
    if (pad->Pressed(k_XPAD_C))
    {
        // Only raises the flag. The reset is done by UpdatePlay in debug builds, so it waits until
        // the game is in Play.
        sResetRequested = true;
        DBprintf(DBML_DBG, "zGame: VEP-HOP scene reset triggered\n");
    }
}
