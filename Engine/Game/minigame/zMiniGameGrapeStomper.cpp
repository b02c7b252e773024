#include "zMiniGameGrapeStomper.h"

void zMiniGameGrapeStomper::CreatePlayers(xDynAsset*)
{
}
