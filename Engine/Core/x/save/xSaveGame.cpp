#include "xSaveGame.h"

void xSGStartup()
{
}

void xSGShutdown()
{
}

s32 xSGGameIsEmpty(st_XSAVEGAME_DATA*, s32)
{
    return 1;
}
