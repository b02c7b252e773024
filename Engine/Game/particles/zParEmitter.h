#ifndef ZPAREMITTER_H
#define ZPAREMITTER_H

// Finding the level's particle emitters by id or name.

#include "xTypes.h"

struct xParEmitter;

// The first particle emitter object of the current scene with this id, or
// null (no scene, or no such emitter).
xParEmitter* zParEmitterFind(u32 id);
xParEmitter* zParEmitterFind(const char* name);

#endif
