#ifndef ZUIMGR_H
#define ZUIMGR_H

// The UI manager: the scene's list of UI elements (sorted by depth, then
// by sort key), their set-up, update and back-to-front drawing with the
// optional glow pass, and three pieces of shared UI state: the input
// timer, the letterbox switch and the glow switch.

#include "xTypes.h"
#include "zGameCalls.h"

class zUI;
struct zScene;

constexpr u32 MAX_UI_ELEMENTS = 1024;

void zUIMgrInit(zScene* s);
void zUIMgrReset();
void zUIMgrUpdate(f32 dt);
void zUIMgrRender();
void zUIMgrExit(zScene* s);
void zUIMgrUpdateOrder();
void zUIMgrSortList(zUI** list, s32 count);
void zUIMgrSignalActive();

void zUIMgrEnableHDR(bool enable);
bool zUIMgrHDREnabled();

// The letterbox switch (zUIMgrSetScreenLetterBox, zUIMgrGetScreenLetterBox)
// is declared with the game calls.

// The UI input timer, seconds: while it runs, element input ignores Start,
// A and B, and the game refuses a pause.
f32 zUIGetTimer();
void zUISetTimer(f32 seconds);

// Who started the current pause (kept by the element base, zUI.h).
void zUISetPadPortInitiatedPause(s32 port);
void zUISetActivePlayersAtInitiatedPause(s32 count);
s32 zUIGetActivePlayersAtInitiatedPause();

// Tests and benchmarks: the list as the manager holds it.
u32 zUIMgrElementCount();
zUI* zUIMgrElement(u32 i);
bool zUIMgrAnyActive();
// Adds an element to the list (tests and benchmarks make elements without
// a scene); false when the list is full.
bool zUIMgrAddForTests(zUI* ui);
void zUIMgrClearForTests();

#endif
