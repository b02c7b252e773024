/*
 * Runs the front end's frame loop and the steps that load, set up and tear down its scene. Each
 * pass of zMenuLoop handles the boot or title logic, measures the frame, updates pads and scene,
 * renders, and then asks zMenuUpdateMode for a scene; the last answer is returned once the game
 * mode becomes eGameMode_Game. Game mode and game state together steer the boot logos and the
 * attract movie. The time marks are shared with the movie, pause and load code, which move them so
 * that time spent there is not taken for frame time.
 */
#include "zMenu.h"

#include "OSTime.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwRenderState.h"
#include "iCamera.h"
#include "iDebugScreenDump.h"
#include "iFile.h"
#include "iScreenshot.h"
#include "iSystem.h"
#include "iTRC.h"
#include "iTime.h"
#include "xCamScreen.h"
#include "xColor.h"
#include "xDebug.h"
#include "xDebugGraph.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xPad.h"
#include "xRand.h"
#include "xRegion.h"
#include "xRenderState.h"
#include "xRumble.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xSkyDome.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xTRC.h"
#include "xUpdateCull.h"
#include "xstransvc.h"
#include "zCamera.h"
#include "zCommonPlayer.h"
#include "zEnt.h"
#include "zEnv.h"
#include "zEvent.h"
#include "zFMV.h"
#include "zGame.h"
#include "zGameExtras.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zMusic.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zSaveLoad.h"
#include "zUIText.h"
#include "zScene.h"

#include <cstdint>
#include <cstdio>

namespace
{
int sInMenu = 0;
// Picks the starting mode in zMenuInitSetMode, intro while it is set and title after; the title
// screen's first pass clears it.
int sFirstBoot = 1;
bool sAllowAttract = false;

// Both idle timers count down in seconds and fire once below zero, so a value of exactly 0 still
// waits a frame.
f32 sAttractMode_timer = 5.0f;
f32 sOneLiner_timer = 10.0f;
const f32 ONELINER_WAITTIME = 10.0f;
// The idle one-liner that is playing.
u32 glacivo_speaks = k_XSNDMGR_INVALID_HANDLE;

constexpr s32 k_AttractMovieCount = 5;
const eFMVFile attractMovies[k_AttractMovieCount] = {
    eFMVFile_AttractMode1, eFMVFile_AttractMode1, eFMVFile_AttractMode1, eFMVFile_AttractMode1, eFMVFile_AttractMode1};
s32 sAttractIndex = 0;

f32 holdTmr = 10.0f;

// Frame timing: the frame's start in ticks of the console timer (kept as
// ticks, so that a frame's length does not lose precision as the seconds
// since start-up grow), its length in seconds.
iTime time_last = 0;
iTime time_current = 0;
f32 time_elapsed = 0.01f;
iTime sTimeLast = 0;

// Slot of the memory card found bad.
int card = 0;

constexpr f32 k_AttractWaitTime = 5.0f;
// Buttons that end the boot logos, and those that end an attract movie.
constexpr u32 k_BootMovieButtons = 0x10001;
constexpr u32 k_AttractMovieButtons = 0x3F77F3;

void Step(const char* name)
{
    zmain_internal::Step(name);
}

// One vertical blank before now, in ticks of the console timer.
iTime OneVBlankBack()
{
    // Used as a frame start, this makes the next frame measure about one blank or more instead of
    // nearly nothing.
    return iTimeGet() - (iTime)(OS_TIMER_CLOCK * SECS_PER_VBLANK);
}

u32 StartSceneID()
{
    const char* id = globals.sceneStart;
    // The first character lands in the top byte: "UT01" gives 0x55543031. The u8 casts keep a
    // character above 0x7F from being sign-extended over the bytes before it.
    return ((u32)(u8)id[0] << 24) | ((u32)(u8)id[1] << 16) | ((u32)(u8)id[2] << 8) | (u32)(u8)id[3];
}

// A controller that is plugged in: taken by a player, or plugged in and
// waiting for its first start press.
bool IsConnected(s32 slot)
{
    return xTRCPadIsIdx(slot, TRC_PadActive) || xTRCPadIsIdx(slot, TRC_PadInserted);
}

bool FindConnected(s32& slot)
{
    // The search starts at `slot` itself, so callers step past a hit. With just slots 0 and 2
    // plugged in, a loop stops at 0, goes on from 1, stops at 2 and then runs out.
    for (; slot < k_MAX_TRC_PADS; slot++)
    {
        if (IsConnected(slot))
        {
            return true;
        }
    }
    return false;
}

bool AnyConnectedButtonPressed()
{
    for (s32 slot = 0; FindConnected(slot); slot++)
    {
        const s32 port = xTRCPadGetPadPort(slot);
        if (port >= 0 && port < k_XPAD_MAX && mPad[port].pressed != 0)
        {
            return true;
        }
    }
    return false;
}

void ForEachPlayer(void (*fn)(zPlayer* player))
{
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* player = globals.players[i];
        if (player != nullptr)
        {
            fn(player);
        }
    }
}

// Plays a movie of the table the way the boot sequence and the intro do.
u32 PlayMovie(eFMVFile movie)
{
    return zFMVPlay(zFMVFileGetName(movie), k_BootMovieButtons, 0.0f, 0, true, false, false);
}

// The boot logos, one after the other; then the title screen.
void BootSequence(bool& blank)
{
    // Spread over two frames: state 0 starts the fade to black and sets state 3, and the next
    // frame plays the logos. zMenuInitSetMode leaves state 0 as the entry point.
    if (zGameStateGet() == 0)
    {
        zGameStateSwitch(3);
        xScrFxFade(&g_CLEAR, &g_BLACK, 0.0f, 1);
        blank = true;
    }
    else if (zGameStateGet() == 3)
    {
        blank = true;
        Step("boot movies");
        PlayMovie(eFMVFile_LumbraLOGO);
        PlayMovie(eFMVFile_VantorLOGO);
        if (xSTGetLocalizationEnum() == eRegionJP)
        {
            PlayMovie(eFMVFile_Sorvane);
        }
        PlayMovie(eFMVFile_KVXLOGO);
        PlayMovie(eFMVFile_QuillmarkLOGO);
        PlayMovie(eFMVFile_Title);
        holdTmr = 10.0f;
        zGameModeSwitch(eGameMode_Title);
        // State 1 asks the title screen for a movie. The loop tests the mode again after this, so
        // TitleScreen runs in this same frame, and with no Start pressed yet its first-boot branch
        // clears sFirstBoot instead of playing one.
        zGameStateSwitch(1);
        xScrFxFade(&g_BLACK, &g_CLEAR, 0.1f, 1);
    }
}

// The title screen's idle timers: the attract movie and the one-liner.
void TitleScreen()
{
    zMenuDecrementIdleTimer();
    // While attract mode is disallowed the timer goes on falling, so allowing it later can start
    // the movie at the next title frame. Restarting both timers here also keeps the one-liner
    // below from starting together with the movie; as 5 seconds run out before 10, the one-liner
    // is heard when attract mode is held back.
    if (sAllowAttract && globals.noMovies == 0 && sAttractMode_timer < 0.0f)
    {
        xSndMgrStop(glacivo_speaks);
        zGameStateSwitch(1);
        zMenuResetIdleTimer();
    }
    if (sOneLiner_timer < 0.0f)
    {
        Step("idle one-liner");
        glacivo_speaks = xSndMgrPlay(xSndMgrGetSoundGroup(xStrHash("GLACIVO_START_MENU_IDLE_GRP")));
        sOneLiner_timer = ONELINER_WAITTIME;
    }
    if (zGameStateGet() == 1)
    {
        // After the first Start press a request for a movie is dropped, but the state and timer
        // are still put back below.
        if (!globals.firstStartPressed)
        {
            if (sFirstBoot)
            {
                // The first pass after the boot logos only ends the first boot.
                sFirstBoot = 0;
            }
            else
            {
                Step("attract movie");
                zMenuFMVPlay(zFMVFileGetName(attractMovies[sAttractIndex]), k_AttractMovieButtons, 0.1f, 0, true, false,
                             true);
                sAttractIndex = (sAttractIndex + 1) % k_AttractMovieCount;
            }
        }
        zGameStateSwitch(0);
        sAttractMode_timer = k_AttractWaitTime;
    }
    else
    {
        zMusicUpdate(time_elapsed);
    }
    // The loop updates the pads after this call, so these are presses from the frame before.
    if (AnyConnectedButtonPressed())
    {
        zMenuResetIdleTimer();
    }
}

void UpdateRumble()
{
    // Without a first player that has an asset, the rumble is worked out from the origin. The
    // position is the one in the asset, not the player's current one.
    xVec3 firstPlayerPos = {};
    if (globals.players.size() > 0 && globals.players[0] != nullptr && globals.players[0]->asset != nullptr)
    {
        firstPlayerPos = globals.players[0]->asset->pos;
    }
    for (s32 slot = 0; FindConnected(slot); slot++)
    {
        const s32 port = xTRCPadGetPadPort(slot);
        if (port >= 0 && port < k_XPAD_MAX)
        {
            xRumble::Manager::Get()->Update(&mPad[port], firstPlayerPos, time_elapsed, false);
        }
    }
}

// Blanks the frame: a screen-sized rectangle that writes zero colour.
void BlankFrame()
{
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    // With both blend factors zero, source and screen are multiplied by 0, so the result is black
    // whatever colour the rectangle has: 200 * 0 + 90 * 0 = 0.
    xRenderStateBlendAndZModesSet(rwBLENDZERO, rwBLENDZERO, 0, 0);
    Step("blank frame rectangle");
    xScrFxDrawScreenSizeRectangle();
}
} // namespace

namespace zmenu_internal
{
f32 FrameTime(f32 measured)
{
    if (measured < 0.0f)
    {
        DBprintf(DBML_DBG, "zGameLoop: WAY jacked up time_elapsed! (%f)\n", (double)measured);
        return SECS_PER_VBLANK;
    }
    // Long frames are logged but passed on, so 0.25 comes back as 0.25; a measured 0 passes
    // through as well.
    if (measured > 0.1f)
    {
        DBprintf(DBML_DBG, "zGameLoop: jacked up time_elapsed (%f) ... DMA? IRQ?\n", (double)measured);
    }
    return measured;
}

f32 AttractTimer()
{
    return sAttractMode_timer;
}

f32 OneLinerTimer()
{
    return sOneLiner_timer;
}

s32 AttractIndex()
{
    return sAttractIndex;
}
} // namespace zmenu_internal

int zMenuRunning()
{
    return sInMenu;
}

int zMenuIsFirstBoot()
{
    return sFirstBoot;
}

void zMenuFirstBootSet(int firstBoot)
{
    sFirstBoot = firstBoot;
}

void zMenuAllowAtract(bool allow)
{
    sAllowAttract = allow;
}

int zMenuGetBadCard()
{
    return card + 1;
}

void zMenuInitLoad(unsigned int sceneID)
{
    // Set before the scene loads and cleared at the end of zMenuExit, so zMenuRunning holds true
    // through the whole life of the menu scene.
    sInMenu = 1;
#ifdef X_DEBUG
    std::printf("zMenuInit: xTimeGet() returns %d.\n", (int)iTimeGetMeasure());
    std::printf("zMenuInit: first random number is %d.\n", (int)xrand_RandomInt32());
#endif
    Step("zSceneInit");
    zSceneInit(sceneID, 0);
}

void zMenuInitSetMode(unsigned int)
{
    // Needs the scene that zMenuInitLoad made current; without one the camera set-up is left out.
    // State 0 at the end is where BootSequence starts.
    if (globals.sceneCur != nullptr)
    {
        zCamSceneEnter(*globals.sceneCur);
    }
    zMusicInit();
    const eGameMode mode = sFirstBoot ? eGameMode_Intro : eGameMode_Title;
    if (zGameModeGet() != mode)
    {
        zGameModeSwitch(mode);
    }
    zGameStateSwitch(0);
}

void zMenuSetup()
{
    zMenuResetIdleTimer();
    // Attract mode stays off until an event allows it through zMenuAllowAtract.
    sAllowAttract = false;

    zGameInitPlayer(0);
    Step("zSceneSetup");
    zSceneSetup();
    zGameSetupPlayer();

    // The players wait hidden in their menu pose.
    // (Their "Menu01" pose comes with the players' animation.)
    ForEachPlayer([](zPlayer* player) {
        const f32 params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        zEntEvent(player, eEventInvisible, params);
    });

    xASSERT(gCurEnv);
    zEnvStartingCamera(gCurEnv);
    xSkyDome_Setup();

    zEntEventAll(nullptr, 0, eEventSceneBegin, nullptr);
    zEntEventAll(nullptr, 0, eEventRoomBegin, nullptr);

    if (globals.updateMgr != nullptr)
    {
        xUpdateCull_Update(globals.updateMgr, 100);
    }

    ForEachPlayer([](zPlayer* player) {
        zEntEvent(player, eEventControlOff, nullptr);
        if (zCommonPlayer* common = player->AsCommonPlayer())
        {
            common->DisableGravity(true);
        }
    });

    zmenu_internal::EnlargeCreateSaveFontForKorean();
}

namespace zmenu_internal
{
void EnlargeCreateSaveFontForKorean()
{
    // The Korean glyphs need a larger font in the create-save text.
    if (xSTGetLocalizationEnum() != eRegionKR)
    {
        return;
    }
    u32 size = 0;
    void* found = xSTFindAsset(xStrHash("UI CREATESAVE TEXT"), &size);
    zUITextAsset* text = static_cast<zUITextAsset*>(found);
    // The size and type are checked before the record is used as text. The change is made in the
    // loaded asset itself, and the test for 16 makes a second call do nothing, as the width is
    // then 21.
    if (text != nullptr && size >= sizeof(zUITextAsset) && text->ui.head.type == xStrHash(zUITextAsset::type_name()) &&
        text->fontSizeW == 16)
    {
        text->fontSizeW = 21;
        text->fontSizeH = 21;
        text->fontSpacingX = 21;
        text->fontSpacingY = 21;
    }
}
} // namespace zmenu_internal

unsigned int zMenuLoop(int blankFirstFrame)
{
    DBprintf(DBML_DBG, "zMenuLoop\n");
    time_last = OneVBlankBack();
    zGameExtras_NewGameReset();
    xScrFxFade(&g_BLACK, &g_CLEAR, 0.0f, 1);
    std::printf("========= BEGIN MENU LOOP (zMenuLoop) ==========\n");
    sAttractIndex = 0;
    // Ten frames count this down to 0, and from the eleventh on each frame sets
    // eGameOstrich_InScene.
    s32 ostrichDelay = 10;
    bool firstFrame = true;
    u32 nextSceneID = 0;

    do
    {
        Step("zPad::CheckPadTriggers");
        zPad::CheckPadTriggers();
        bool blank = firstFrame && blankFirstFrame != 0;
        firstFrame = false;

        if (zGameModeGet() == eGameMode_Intro)
        {
            BootSequence(blank);
        }

#ifdef X_DEBUG
        gStats = gPendingStats;
        gPendingStats = xStats{};
#endif

        // Read after BootSequence, so the logos' time stays out of the frame only because the
        // movie player's zMenuPause(false) has moved time_last forward.
        time_current = iTimeGet();
        time_elapsed = zmenu_internal::FrameTime(iTimeDiffSec(time_last, time_current));

        if (zGameModeGet() == eGameMode_Title)
        {
            TitleScreen();
        }

        time_last = time_current;
#ifdef X_DEBUG
        gPendingStats.cpu = (s64)iTimeGetMeasure();
#endif

        Step("xPadUpdateAllPads");
        // Comes before the scene update, in which the UI elements read the pressed bits.
        xPadUpdateAllPads(time_elapsed);
        xTRCUpdate(0);
        if (xDebugModeGet() == 2)
        {
            xDebugTweakUpdate(time_elapsed);
        }

        xDrawBegin();
        // Sampled first because the scene update can pause or resume the game; the camera then
        // follows the state the frame began with.
        const bool paused = zGameIsPaused();
        Step("zSceneUpdate");
        zSceneUpdate(time_elapsed);
        xSndMgrUpdate(0.0f);

        UpdateRumble();

        iTRCDisk::TRCCheck("zMenuLoop", 581);

        if (!paused)
        {
            Step("zCamUpdate");
            zCamUpdate(time_elapsed);
        }
        const iTime renderStart = iTimeGet();
        zCamPrepareRender();
        zCamBeginRender();
        Step("zSceneRender");
        zSceneRender();
        xDebugUpdate();
        if (xDebugModeGet() == 2)
        {
            xDebugTweakRender();
        }

        if (blank)
        {
            Step("blank frame");
            BlankFrame();
        }

#ifdef X_DEBUG
        gPendingStats.render = (s64)(iTimeGetMeasure() - renderStart);
#else
        (void)renderStart;
#endif
        xDrawEnd();
        zCamEndRender();
        RwCamera* camera = globals.screen != nullptr ? globals.screen->icam : nullptr;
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
        if (camera != nullptr)
        {
            iCameraShowRaster(camera);
        }
        else
        {
            // No view to show: still wait for the retrace, so that a frame
            // takes a frame's time.
            iVSync();
        }

        // Load and save mode run their own loops inside this call. It is made each frame, but only
        // the last frame's answer leaves the loop, unless a pending portal replaces it.
        nextSceneID = zMenuUpdateMode();
        zScene* scene = globals.sceneCur;
        if (scene != nullptr && scene->pendingPortal != nullptr)
        {
            if (zGameModeGet() != eGameMode_Game)
            {
                zGameModeSwitch(eGameMode_Game);
            }
            zGameStateSwitch(0);
            // A portal without its asset has nowhere to lead: the mode's
            // choice stands.
            if (scene->pendingPortal->passet != nullptr)
            {
                nextSceneID = scene->pendingPortal->passet->sceneID;
            }
        }

        gFrameCount++;
        if (ostrichDelay > 0)
        {
            ostrichDelay--;
        }
        else
        {
            zGameSetOstrich(eGameOstrich_InScene);
        }

        iFileAsyncService();
        Step("menu frame end");
    } while (zMenuLoopContinue());

    zGameExtras_NewGameReset();
    xASSERT(nextSceneID);
    if (nextSceneID == k_ZMENU_FIRST_STORY_SCENE)
    {
        Step("intro movies");
        // The second movie follows only when the first returns 0.
        if (PlayMovie(eFMVFile_IntroText) == 0)
        {
            PlayMovie(eFMVFile_Intro);
        }
    }
    std::printf("========= END MENU LOOP (zMenuLoop) ==========\n");
    return nextSceneID;
}

void zMenuExit()
{
    ForEachPlayer([](zPlayer* player) {
        const f32 params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        zEntEvent(player, eEventVisible, params);
    });
    zMusicKill();
    xSndMgrStopSounds(-3, false, false);
    zCamSceneExit();
    Step("zSceneExit");
    zSceneExit(0);
    sInMenu = 0;
}

unsigned int zMenuUpdateMode()
{
    const u32 start = StartSceneID();
    switch (zGameModeGet())
    {
    case eGameMode_Load:
    {
        // The load screen's own time does not count as frame time: the next
        // frame gets the part of this frame before the load screen plus the
        // time after it.
        const iTime before = iTimeGet() - time_last;
        sTimeLast = iTimeGet();
        Step("zSaveLoad_LoadLoop");
        const u32 loaded = zSaveLoad_LoadLoop();
        // For example, with the frame begun at tick 1000 and the load screen entered at 1300,
        // `before` is 300. Leaving at 9000 sets time_last to 8700, so a next frame starting at
        // 9100 measures 400 ticks: 300 before plus 100 after.
        time_last = iTimeGet() - before;
        // No scene was chosen. The loop has to keep running then, as zMenuLoop asserts a non-zero
        // id when it ends.
        if (loaded == k_ZSAVELOAD_NO_SCENE)
        {
            return 0;
        }
        if (loaded == SCENE_ID_MNU_START)
        {
            return start;
        }
        return loaded;
    }
    case eGameMode_Save:
        sTimeLast = iTimeGet();
        Step("zSaveLoad_SaveLoop");
        if (zSaveLoad_SaveLoop() != 0)
        {
            globals.autoSaveFeature = 1;
            return start;
        }
        return 0;
    default:
        return start;
    }
}

bool zMenuLoopContinue()
{
    return zGameModeGet() != eGameMode_Game;
}

void zMenuDecrementIdleTimer()
{
    sAttractMode_timer -= time_elapsed;
    sOneLiner_timer -= time_elapsed;
}

void zMenuResetIdleTimer()
{
    sAttractMode_timer = k_AttractWaitTime;
    sOneLiner_timer = ONELINER_WAITTIME;
}

u32 zMenuFMVPlay(const char* name, unsigned int buttons, float volume, unsigned int subtitleID, bool skippable,
                 bool unused, bool demo)
{
    // Starts as the error value, so a null name is reported in the same way as a failed movie.
    u32 result = 1;
    if (name != nullptr)
    {
        result = zFMVPlay(name, buttons, volume, subtitleID, skippable, unused, demo);
    }
    if (result == 1)
    {
        std::printf("ERROR: zFMVPlay error playing %s\n", name != nullptr ? name : "(null)");
    }
    // Both marks must move. The title screen calls this in the middle of a frame, and zMenuLoop
    // copies time_current into time_last afterwards; an old time_current would bring the movie's
    // length back into the next frame.
    time_last = iTimeGet();
    time_current = time_last;
    sAttractMode_timer = k_AttractWaitTime;
    return result;
}

void zMenuPause(bool pause)
{
    if (!pause)
    {
        time_last = OneVBlankBack();
        sTimeLast = iTimeGet();
    }
}
