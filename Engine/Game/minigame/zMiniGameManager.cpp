#include "zMiniGameManager.h"

#include "zGameCalls.h"

bool zMiniGameManager::IsMiniGamePaused()
{
    return false;
}

bool zMiniGameIsPaused()
{
    return zMiniGameManager::IsMiniGamePaused();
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
