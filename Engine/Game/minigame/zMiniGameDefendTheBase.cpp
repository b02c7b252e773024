#include "zMiniGameDefendTheBase.h"

void zMiniGameDefendTheBase::CreatePlayers(xDynAsset*)
{
}
