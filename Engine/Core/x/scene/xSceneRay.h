#ifndef XSCENERAY_H
#define XSCENERAY_H

// Rays cast through the whole scene.

#include "xCollide.h"
#include "xMath3.h"

struct xScene;

// The nearest hit among the scene's entities, by bound (entities with
// `chkby` 0 are ignored), and the world geometry. On a hit k_HIT_IT is set
// with `dist`, and for an entity `oid`, `optr` (the entity) and `mptr` (its
// model). Until the world ray tests and the grid walk exist, the entities
// are taken from the scene's active list and the world is never hit.
void xRayHitsScene(xScene* sc, xRay3* r, xCollis* coll);

#endif
