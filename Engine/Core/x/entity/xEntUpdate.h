#ifndef XENTUPDATE_H
#define XENTUPDATE_H

// The entity's per-frame pipeline: the default update, bound update and
// translation hooks that xEntInit installs.
// The update and the translation do nothing until the entity pipeline
// exists; the bound update already places a sphere bound, refreshes the
// bound's quick-cull code and refiles the entity in the scene's grids,
// which the grids rely on.

#include "xTypes.h"

struct xEnt;
struct xScene;
struct xVec3;
struct xMat4x3;

void xEntUpdate(xEnt* ent, xScene* sc, f32 dt);
void xEntDefaultBoundUpdate(xEnt* ent, xVec3* pos);
void xEntDefaultTranslate(xEnt* ent, xVec3* dpos, xMat4x3* mat);

#endif
