#ifndef XPARSYS_H
#define XPARSYS_H

// Particle systems.
// Each entry does nothing until the particle systems exists.

#include "xTypes.h"

struct xScene;
struct xBase;
struct xParSys;

void xParSysSetup(xParSys* sys);

void xParSysUpdate(xBase* sys, xScene* sc, f32 dt);

void xParSysExit(xParSys* sys);

#endif
