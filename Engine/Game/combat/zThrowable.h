#ifndef ZTHROWABLE_H
#define ZTHROWABLE_H

// Not built yet: throwables.

#include "xTypes.h"

void zThrowableSystemUpdate(f32 dt);

void zThrowableSystemStartScenePrepare();

void zThrowableSystemAddBasicTypes();

void zThrowableSystemFinishScenePrepare();

// Scene reset: back to the start state; nothing is kept here yet.
void zThrowableSystemReset();

#endif
