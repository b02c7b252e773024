#ifndef XENTMODEL_H
#define XENTMODEL_H

// Loading a model file into an entity's model chain.

#include "xTypes.h"

struct xEnt;
struct xModelInstance;
struct RpAtomic;

// Makes the root instance for `imodel` (reusing `reuseInstance` when given)
// and one child instance (flags 0x0008) for each further atomic of the same
// model file, reusing the old chain's instances while they last. With an
// entity its `model` becomes the root. Returns the root, or null.
xModelInstance* xEntLoadModel(xEnt* ent, RpAtomic* imodel, xModelInstance* reuseInstance);
xModelInstance* xEntLoadModel(xEnt* ent, RpAtomic* imodel);

#endif
