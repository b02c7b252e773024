#ifndef ZTIMER_H
#define ZTIMER_H

// Timers.
// Each entry does nothing until timers exists.

#include "xTypes.h"

struct xScene;
struct xBase;

void xTimerUpdate(xBase* timer, xScene* sc, f32 dt);

#endif
