#ifndef ZCREDITS_H
#define ZCREDITS_H

// Not built yet: the credits roll. It never runs.

#include "xTypes.h"

bool xCMisRunning();

struct xBase;
struct xCreditsData;
// Start, stop and place the credits roll; the owner receives the end
// event. Nothing rolls until the credits exist.
void xCMstart(xCreditsData* data, f32 startTime, xBase* owner);
void xCMstop();
void xCMsetDest(f32 x, f32 y, f32 w, f32 h);

#endif
