#ifndef ZGAME_H
#define ZGAME_H

// The game module.

#include "xTypes.h"

// Soak test switch: set by start-up when the configured boot scene is
// "soak".
extern u32 gSoak;
// Soak test scene list: scene-id texts ending with a null pointer.
extern char** soaklevels;
// Stress testers switched on by the configuration file.
extern s32 enableSuperSoaker;
extern s32 enableAudioAnnihilator;
extern s32 enableMenuMasher;

enum eGameMode
{
    eGameMode_Boot = 0,
    eGameMode_Intro = 1,
    eGameMode_Title = 2,
    eGameMode_Start = 3,
    eGameMode_Load = 4,
    eGameMode_Options = 5,
    eGameMode_Save = 6,
    eGameMode_Pause = 7,
    eGameMode_WorldMap = 8,
    eGameMode_MonsterGallery = 9,
    eGameMode_ConceptArtGallery = 10,
    eGameMode_Game = 11,
    eGameMode_Count = 12
};

// The current game mode.
extern eGameMode gGameMode;
eGameMode zGameModeGet();
// True in the pause, save, title, load and boot modes.
bool zGameIsPaused();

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

// The load phase: loading, playing a movie, or showing a scene.
enum _GameOstrich
{
    eGameOstrich_Loading = 0,
    eGameOstrich_PlayingMovie = 1,
    eGameOstrich_InScene = 2
};

// The state index within the current mode.
extern s32 gGameState;
extern _GameOstrich gGameOstrich;

s32 zGameStateGet();
_GameOstrich zGameGetOstrich();
void zGameSetOstrich(_GameOstrich o);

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
bool zGameStateFindEvent(const s32* table, s32 size, eGameMode mode, s32 event, eGameMode* retMode,
                         s32* retState);

#endif
