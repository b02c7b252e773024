#ifndef XENTMOTIONLOCAL_H
#define XENTMOTIONLOCAL_H

// What the motion module's files share and no caller outside them uses:
// the mechanism parts (in xEntMech.cpp) that the motion's own init, set-up,
// reset, move and debug steps call.

#include "xTypes.h"

struct xEntMotion;
struct xMat4x3;
struct xVec3;

void xEntMechInit(xEntMotion* motion);
void xEntMechSetup(xEntMotion* motion);
void xEntMechReset(xEntMotion* motion);
void xEntMechTranslate(xEntMotion* motion, const xVec3* dpos, const xMat4x3* dmat);
#ifdef X_DEBUG
void xEntMechDebugText(const xEntMotion* motion);
#endif

#endif
