#include "zSaveLoad.h"

void zSaveLoadAutoSaveUpdate()
{
}

s32 zSaveLoad_SaveLoop()
{
    return 0;
}

u32 zSaveLoad_LoadLoop()
{
    return k_ZSAVELOAD_NO_SCENE;
}
