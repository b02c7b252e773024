#ifndef ZCARRYABLEOBJECT_H
#define ZCARRYABLEOBJECT_H

// Carryable objects.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct xBase;

namespace zCarryableObject
{
void Setup(xBase* obj);
} // namespace zCarryableObject

#endif
