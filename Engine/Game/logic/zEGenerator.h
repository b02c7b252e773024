#ifndef ZEGENERATOR_H
#define ZEGENERATOR_H

// Electric generators.
// Each entry does nothing until electric generators exists.

#include "xTypes.h"

struct xScene;
struct xBase;

void zEGenerator_Setup(xBase* egen, xScene* sc);

void zEGenerator_Reset(xBase* egen, xScene* sc);

#endif
