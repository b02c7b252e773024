#ifndef ZUIMGR_H
#define ZUIMGR_H

#include "xTypes.h"
#include "zGameCalls.h"

// UI manager switches used outside the UI. For now only the glow pass
// switch, kept as a flag until the UI manager draws a glow pass.

void zUIMgrEnableHDR(bool enable);
bool zUIMgrHDREnabled();

// The UI letterbox (bars drawn by UI screens): zUIMgrSetScreenLetterBox
// and zUIMgrGetScreenLetterBox, declared with the game calls.

// The UI timer (seconds; a pause request waits until it is 0), and who
// started the current pause: the controller port and the number of players
// active then.
f32 zUIGetTimer();
void zUISetTimer(f32 seconds);
void zUISetPadPortInitiatedPause(s32 port);
void zUISetActivePlayersAtInitiatedPause(s32 count);
s32 zUIGetActivePlayersAtInitiatedPause();


struct zScene;

void zUIMgrInit(zScene* s);

void zUIMgrExit(zScene* s);

void zUIMgrUpdate(f32 dt);

void zUIMgrRender();

#endif
