#include "zSaveLoad.h"

#include <cstdio>

void zSaveLoadAutoSaveUpdate()
{
}

void zSaveLoad_TriggerAutoSave()
{
}

void zSaveLoad_DispatchCB(u32, const f32*)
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

zSaveLoadGame zSaveLoadGameTable[k_ZSAVELOAD_SLOTS] = {};
s32 g_promptUserSelection = -1;

s32 zSaveLoad_getMCAccessType()
{
    return 0;
}

s32 zSaveLoad_getcard()
{
    return -1;
}

s32 zSaveLoad_getgame()
{
    return -1;
}

s32 zSaveLoad_getMCavailable()
{
    return 0;
}

s32 zSaveLoad_getMCneeded()
{
    return 0;
}

s32 zSaveLoadGetAutoSaveCard()
{
    return 0;
}

s32 zSaveLoad_BuildName(char* buffer, u32 length, s32 slot)
{
    if (buffer == nullptr || length == 0)
    {
        return 0;
    }
    const char* name = (slot >= 0 && slot < k_ZSAVELOAD_SLOTS) ? zSaveLoadGameTable[slot].label : "";
    return std::snprintf(buffer, length, "%s", name);
}
