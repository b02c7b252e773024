#include "zCameraFly.h"

void zCameraFly_Setup(zCameraFly*)
{
}

void zCameraFly_Update(xBase*, xScene*, f32)
{
}
