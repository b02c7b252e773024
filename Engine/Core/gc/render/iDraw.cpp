#include "iDraw.h"

void iDrawSetDisplayOffset(f32, f32)
{
}

void iDrawBegin()
{
}

void iDrawEnd()
{
}
