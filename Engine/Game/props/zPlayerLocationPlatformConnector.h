#ifndef ZPLAYERLOCATIONPLATFORMCONNECTOR_H
#define ZPLAYERLOCATIONPLATFORMCONNECTOR_H

// Connectors that keep the player on moving platforms.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

namespace zPlayerLocationPlatformConnector
{
void Exit();
} // namespace zPlayerLocationPlatformConnector

#endif
