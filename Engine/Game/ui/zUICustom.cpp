#include "zUICustom.h"

zUI* pSysMessageManager = nullptr;
zUICustomSystemMessage* pSysMessageManager_Custom = nullptr;
bool gSysMessageManager_active = false;
bool gPassAnyActveController = false;
zUICustomControllerManager* pUICustomControllerManager = nullptr;

zUICustom* zUICustomAllocate(u32, zUI*)
{
    // No behaviour classes yet: every element works without one.
    return nullptr;
}
