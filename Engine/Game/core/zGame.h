#ifndef ZGAME_H
#define ZGAME_H

// The game module.

#include "zGameCalls.h"
#include "xTypes.h"

// Soak test scene list: scene-id texts ending with a null pointer.
extern char** soaklevels;
// Stress testers switched on by the configuration file.
extern s32 enableSuperSoaker;
extern s32 enableAudioAnnihilator;
extern s32 enableMenuMasher;

// States of the Game mode.
enum eGameState
{
    eGameState_FirstTime = 0,
    eGameState_Play = 1,
    eGameState_LoseChance = 2,
    eGameState_GameOver = 3,
    eGameState_GameStats = 4,
    eGameState_SceneSwitch = 5,
    eGameState_Dead = 6,
    eGameState_Exit = 7,
    eGameState_Count = 8
};

s32 zGameStateGet();

// Enters a state of the current mode and sends its notify event to every
// dispatcher of the scene.
void zGameStateSwitch(s32 state);
// Enters a mode (pausing or resuming the sound categories on the way
// between Game and Pause, Save or Load); the caller then sets the state.
void zGameModeSwitch(eGameMode mode);
// Enters the mode and state that a set event names.
void zGameStateSwitchEvent(s32 setEvent);
// Looks `event` up in one set table; on a match stores the mode and the
// state and returns true.
bool zGameStateFindEvent(const s32* table, s32 size, eGameMode mode, s32 event, eGameMode* retMode, s32* retState);

// ---- One scene from load to exit, and the frame ----

struct RwCamera;

// 0 or a fixed update rate in Hz (the frame time becomes 1 / rate).
extern u32 sForceUpdateRate;
// Development: 0 or a frame rate below which the frame-rate monitor
// sounds.
extern u32 sFrameRateMonitorDesiredFPS;
// Set by the game progression: leave the scene once the pause is over.
extern bool gExitAfterPause;
// Marker or pointer to put the first player on at the next set-up; 0 none.
extern u32 sPlayerMarkerStartID;
// Seconds left of the game-over fade.
extern f32 sGameOverTimer;
// The effects' pre-render pass runs.
extern bool g_renderPreEffects;
// Set by a scene switch into another level.
extern bool gLevelChanged;
// Development: the frame time is divided by 2 to this power.
extern s32 slowdown;

void zGameInit(u32 sceneID);
void zGameSetup();
void zGameLoop();
void zGameExit();
void zGameUpdateMode();
bool zGameOkToPause();
void zGamePause();
void zGamePauseIfPossible();
void zGameStall();
void zGameTakeSnapShot(RwCamera* camera);
bool zGameLoopContinue();
void zGameInitPlayer(u32 sceneID);
void zGameSetupPlayer();
void zGameResetPlayerToSceneStart();
void zGameSndInitListener();
void zGameSndListenerUpdate(f32 dt);
void zGameScreenTransitionBegin();
void zGameScreenTransitionUpdate(f32 progress, const char* text, const u8* clearColour = nullptr);
void zGameScreenTransitionEnd();
void* ssMalloc(u32 size);
void ssFree(void* ptr);
void zGame_DM_reloadCB();
void scene_switch_mem_check();

// Size of one playback record (one player, one frame).
constexpr u32 k_PLAYBACK_RECORD_SIZE = 16;

namespace zgame_internal
{
// The frame timing of one frame: from the measured seconds since the last
// frame, the measured time clamped to 1/6 s (`*real`) and the frame time.
// Clears the disc-error and movie flags it uses.
f32 FrameTime(f32 measured, f32* real);
// Slow motion: moves timeMultiplier toward its target by 0.5 per second of
// `dt` and returns dt scaled by it.
f32 SlowMotion(f32 dt);
// One frame of input recording (PlaybackMode 1) or playback (2 or more) for
// every player slot; the end of a buffer switches PlaybackMode off.
void PlaybackFrame();
// The random check words of a recorded frame (before and after the scene
// update), or the re-seeding while playing back.
void PlaybackRandom(bool afterUpdate);
// Writes the recorded bytes of every slot to "<slot><PlaybackFile>".
void PlaybackDump();
// Number of player slots recorded or played back.
s32 PlaybackSlots();
} // namespace zgame_internal

#endif
