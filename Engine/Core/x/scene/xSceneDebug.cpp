#include "xSceneDebug.h"

void xSceneDebugUpdate(f32)
{
}
