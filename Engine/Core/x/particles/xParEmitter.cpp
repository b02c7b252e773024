#include "xParEmitter.h"

void xParEmitterSetup(xParEmitter*)
{
}

void xParEmitterUpdate(xBase*, xScene*, f32)
{
}
