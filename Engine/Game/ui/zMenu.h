#ifndef ZMENU_H
#define ZMENU_H

// The front end: boot logos, title screen, attract movie, main menu, load
// and save screens. The screens themselves are UI elements driven by the
// scene update; this module is the frame loop around them: frame timing,
// the boot movie sequence, the idle timers with the attract movie and the
// idle one-liner, controller and rumble service, rendering and the exit
// decision. The outer loop loads the menu scene (zMenuInitLoad), sets the
// starting game mode (zMenuInitSetMode), sets the scene up (zMenuSetup),
// runs zMenuLoop until the player starts or loads a game and tears the
// scene down (zMenuExit).

#include "zGameCalls.h"
#include "xTypes.h"

// The first story scene ("UT01"): choosing it plays the intro movies.
constexpr u32 k_ZMENU_FIRST_STORY_SCENE = 0x55543031;

// The program has not yet shown the title screen.
int zMenuIsFirstBoot();
void zMenuFirstBootSet(int firstBoot);
// The dispatcher's allow and disallow attract-mode events.
void zMenuAllowAtract(bool allow);
// The memory card slot found bad, counted from 1.
int zMenuGetBadCard();

void zMenuInitLoad(unsigned int sceneID);
void zMenuInitSetMode(unsigned int sceneID);
void zMenuSetup();
// Runs the menu's frames until the game mode becomes eGameMode_Game (or a
// portal is pending) and returns the scene to play. A non-zero argument
// blanks the first frame.
unsigned int zMenuLoop(int blankFirstFrame);
void zMenuExit();

// What the current mode asks for when the loop ends: the load screen's
// scene, the start scene after a save, else the start scene.
unsigned int zMenuUpdateMode();
// True while the game mode is not eGameMode_Game.
bool zMenuLoopContinue();

void zMenuDecrementIdleTimer();
void zMenuResetIdleTimer();

// Plays a movie through zFMVPlay and restarts the frame clock and the
// attract timer afterwards; 1 without playing when `name` is null.
u32 zMenuFMVPlay(const char* name, unsigned int buttons, float volume, unsigned int subtitleID, bool skippable,
                 bool unused, bool demo);

// Called by the movie player with true before and false after a movie;
// false restarts the frame timing so that the movie's time is not counted.
void zMenuPause(bool pause);

namespace zmenu_internal
{
// The frame time the menu uses for a measured one (seconds): a negative
// time becomes one vertical blank; a long one is kept.
f32 FrameTime(f32 measured);
// The idle timers and the attract movie index (for the tests' checks).
f32 AttractTimer();
f32 OneLinerTimer();
s32 AttractIndex();
// The menu's set-up step that gives the Korean glyphs a larger font: a
// 16-point "UI CREATESAVE TEXT" becomes 21 points in the Korean region.
void EnlargeCreateSaveFontForKorean();
} // namespace zmenu_internal

#endif
