#ifndef ZPLAYERLOCATIONPLATFORM_H
#define ZPLAYERLOCATIONPLATFORM_H

// Not built yet: the player-on-platform connectors.

#include "xTypes.h"

namespace zPlayerLocationPlatformConnector
{
void UpdateAll(f32 dt);
}

#endif
