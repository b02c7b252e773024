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
