#ifndef ZCONTEXTOBJECTCLIMBABLEROPE_H
#define ZCONTEXTOBJECTCLIMBABLEROPE_H

// Climbable ropes.
// Each entry does nothing until context actions exists.

#include "xTypes.h"

namespace zContextObjectClimbableRope
{
void RenderAll();
} // namespace zContextObjectClimbableRope

#endif
