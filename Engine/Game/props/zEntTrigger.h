#ifndef ZENTTRIGGER_H
#define ZENTTRIGGER_H

// Triggers.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

void zEntTriggerSceneEnter();

void zEntTriggerSceneExit();

#endif
