#ifndef IMODEL_H
#define IMODEL_H

// Console part of models.

#include "xTypes.h"

struct RpAtomic;

// The next atomic of a model made of several atomics, or null after the
// last one.

s32 iModelNumBones(RpAtomic* model);

RpAtomic* iModelFile_RWMultiAtomic(RpAtomic* model);

// Builds a model from asset bytes (a 3-D kit stream holding a clump);
// returns its first atomic, null when the stream holds no readable clump.
RpAtomic* iModelFileNew(void* buffer, u32 size);
// Destroys a model built by iModelFileNew (its clump and atomics).
void iModelUnload(RpAtomic* model);

#endif
