#ifndef ZTRANSIENTMODEL_H
#define ZTRANSIENTMODEL_H

// Transient models.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zTransientModelSceneEnter();

void zTransientModelSceneExit();

void zTransientModelUpdate(f32 dt);

void zTransientModelRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zTransientModelReset();

#endif
