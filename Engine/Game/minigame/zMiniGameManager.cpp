#include "zMiniGameManager.h"

bool zMiniGameManager::IsMiniGamePaused()
{
    return false;
}

void zMiniGameManager::Startup()
{
}

void zMiniGameManager::SceneInit()
{
}

zMiniGameManager mgManager;

void zMiniGameManager::Reset()
{
}

u32 zMiniGameManagerGetSceneID(_xCounter*)
{
    return 0;
}
