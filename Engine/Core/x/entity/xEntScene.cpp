#include "xEntScene.h"

void xEntDebugUpdate()
{
}
