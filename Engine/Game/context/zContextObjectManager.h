#ifndef ZCONTEXTOBJECTMANAGER_H
#define ZCONTEXTOBJECTMANAGER_H

// Context objects (ropes, poles, springboards) the player acts on.
// Each entry does nothing until context actions exists.

#include "xTypes.h"

namespace zContextObjectManager
{
void Setup();
void Render();
} // namespace zContextObjectManager

#endif
