#ifndef XSAVEGAME_H
#define XSAVEGAME_H

// Not built yet: the save-game system.

#include "xTypes.h"

struct st_XSAVEGAME_DATA;

void xSGStartup();
// 1 when save game `game` holds nothing. No save game is read from a card
// yet, so every one is empty.
s32 xSGGameIsEmpty(st_XSAVEGAME_DATA* data, s32 game);
void xSGShutdown();

#endif
