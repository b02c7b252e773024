#include "zMiniGameMibOnBall.h"

void zMiniGameMibOnBall::CreatePlayers(xDynAsset*)
{
}
