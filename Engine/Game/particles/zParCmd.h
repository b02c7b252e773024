#ifndef ZPARCMD_H
#define ZPARCMD_H

// Not built yet: particle commands.

#include "xTypes.h"

void zParCmdInit();

void zParCmdFindClipVolumes();

#endif
