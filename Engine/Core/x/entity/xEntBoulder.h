#ifndef XENTBOULDER_H
#define XENTBOULDER_H

// Boulders.
// Each entry does nothing until boulders exists.

#include "xTypes.h"

struct xBase;

void xEntBoulder_Setup(xBase* boulder);

void xEntBoulder_SetSnapCamera();

#endif
