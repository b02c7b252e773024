#include "xTextureManager.h"

xTextureManager* xTextureManager::Get()
{
    static xTextureManager instance;
    return &instance;
}

void xTextureManager::FreeMemory()
{
}
