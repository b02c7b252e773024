#include "zCameraTweak.h"

void zCameraTweakGlobal_Init()
{
}

void zCameraTweakGlobal_Reset()
{
}
