#ifndef ZCAMERATWEAK_H
#define ZCAMERATWEAK_H

// Not built yet: the camera tweaks.

#include "xTypes.h"

void zCameraTweakGlobal_Init();

void zCameraTweakGlobal_Reset();

#endif
