#ifndef ZENTMODELINFO_H
#define ZENTMODELINFO_H

// Model-info assets: the model chain of an entity. Model assets arrive
// with the renderer; until then no asset gives an entity a model.

#include "xTypes.h"

struct xEnt;

// Loads the model or model-info asset `id` as the entity's `model`;
// nothing when the asset is absent.
void zEntParseModelInfo(xEnt* ent, u32 id);

#endif
