#ifndef XSAVEGAME_H
#define XSAVEGAME_H

// The save-game system. Built so far: its reference-counted start and stop,
// which start and stop the memory-card layer; the rest is not built yet.

#include "xTypes.h"

struct st_XSAVEGAME_DATA;

void xSGStartup();
// 1 when save game `game` holds nothing. No save game is read from a card
// yet, so every one is empty.
s32 xSGGameIsEmpty(st_XSAVEGAME_DATA* data, s32 game);
void xSGShutdown();

#endif
