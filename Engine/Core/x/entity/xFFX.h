#ifndef XFFX_H
#define XFFX_H

// Entity effect chains.
// Each entry does nothing until the effect chains exists.

#include "xTypes.h"

void xFFXPoolInit(u32 count);

void xFFXShakePoolInit(u32 count);

void xFFXRotMatchPoolInit(u32 count);

#endif
