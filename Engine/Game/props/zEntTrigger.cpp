#include "zEntTrigger.h"

void zEntTriggerSceneEnter()
{
}

void zEntTriggerSceneExit()
{
}
