#include "xFFX.h"

void xFFXPoolInit(u32)
{
}

void xFFXShakePoolInit(u32)
{
}

void xFFXRotMatchPoolInit(u32)
{
}
