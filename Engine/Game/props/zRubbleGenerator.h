#ifndef ZRUBBLEGENERATOR_H
#define ZRUBBLEGENERATOR_H

// Rubble generators.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct zScene;

void zRubbleGeneratorSceneSetup(zScene* s);

void zRubbleGeneratorUpdate(zScene* s, f32 dt);

void zRubbleGeneratorRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zRubbleGeneratorReset(zScene* scene);

struct xBase;

namespace zRubble
{
// True when a rubble chunk touching the player hurts it; no generator
// makes chunks yet, so none does.
bool HitPlayer(const xBase* chunk);
} // namespace zRubble

#endif
