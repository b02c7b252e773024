#ifndef ZREACTIVE_H
#define ZREACTIVE_H

// Reactive animation of scene models.
// Each entry does nothing until the animation system exists.

#include "xTypes.h"

void zReactiveSceneEnter();

void zReactiveUpdate(f32 dt);

void zReactiveRender();

#include "zGameCalls.h"

struct xEnt;
// Damage from combat, explosions and swept spheres; the hit animations and
// burning come with the animation system, so nothing happens yet.
void zReactiveDamage(xEnt* ent, zHitSource source, f32 amount);
// True for a static object marked reactive in its simple-object flags. No
// simple object carries those flags yet, so no entity is reactive.
bool zReactiveIsReactive(const xEnt* ent);

// Scene reset: back to the start state; nothing is kept here yet.
void zReactiveReset();

#endif
