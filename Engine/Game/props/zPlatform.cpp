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

void zPlatform_Mount(zPlatform*)
{
}

void zPlatform_Dismount(zPlatform*)
{
}

void zPlatform_Shake(zPlatform*, f32, f32, f32)
{
}
