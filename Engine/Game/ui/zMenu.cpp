#include "zMenu.h"

namespace
{
bool sFirstBoot = true;
} // namespace

bool zMenuRunning()
{
    return false;
}

bool zMenuIsFirstBoot()
{
    return sFirstBoot;
}

void zMenuInitLoad(u32)
{
}

void zMenuInitSetMode(u32)
{
}

void zMenuSetup()
{
}

u32 zMenuLoop(s32)
{
    return 0;
}

void zMenuExit()
{
    sFirstBoot = false;
}

void zMenuPause(bool)
{
}
