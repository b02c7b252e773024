#ifndef ZCOMPONENTTYPES_H
#define ZCOMPONENTTYPES_H

// Not built yet: the NPC component type table.

#include "xTypes.h"

void zComponentTypes_Startup();
void zComponentTypes_Shutdown();

void zComponentTypes_SceneInit();

void zComponentTypes_SceneExit();

#endif
