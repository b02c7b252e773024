#include "zGrapple.h"

void zGrapple_SceneInit(zScene*)
{
}

void zGrapple_Reset()
{
}
