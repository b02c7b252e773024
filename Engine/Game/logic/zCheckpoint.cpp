#include "zCheckpoint.h"

void zCheckpoint::SceneInit(zScene*)
{
}

void zCheckpoint::SceneReset(zScene*)
{
}
