#include "zSmoke.h"

void zSmokeSceneEnter()
{
}

void zSmokeSceneExit()
{
}

void zSmokeUpdate(f32)
{
}
