#include "zGrapple.h"

void zGrapple_SceneInit(zScene*)
{
}
