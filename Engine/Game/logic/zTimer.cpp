#include "zTimer.h"

void xTimerUpdate(xBase*, xScene*, f32)
{
}
