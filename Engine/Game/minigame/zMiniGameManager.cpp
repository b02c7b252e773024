#include "zMiniGameManager.h"

bool zMiniGameManager::IsMiniGamePaused()
{
    return false;
}
