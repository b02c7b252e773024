#include "xSaveGame.h"
#include "isavegame.h"

// Only the start and stop of the save-game module are here so far: they
// start and stop the memory-card layer under it.
namespace
{
s32 g_xsginit = 0;
}

void xSGStartup()
{
    if (g_xsginit++ == 0)
    {
        iSGStartup();
    }
}

void xSGShutdown()
{
    if (g_xsginit > 0 && --g_xsginit == 0)
    {
        iSGShutdown();
    }
}

s32 xSGGameIsEmpty(st_XSAVEGAME_DATA*, s32)
{
    return 1;
}
