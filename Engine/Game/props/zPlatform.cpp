#include "zPlatform.h"

void zPlatform_ScenePrepare()
{
}

void zPlatform_ReReset(zPlatform*, xScene*)
{
}

void zPlatform_Reset(zPlatform*, xScene*)
{
}

void zPlatform_Setup(zPlatform*, xScene*)
{
}
