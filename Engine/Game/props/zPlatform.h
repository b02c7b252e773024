#ifndef ZPLATFORM_H
#define ZPLATFORM_H

// Platforms.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct xScene;
struct zPlatform;

void zPlatform_ScenePrepare();

void zPlatform_ReReset(zPlatform* plat, xScene* sc);

void zPlatform_Reset(zPlatform* plat, xScene* sc);

void zPlatform_Setup(zPlatform* plat, xScene* sc);

#endif
