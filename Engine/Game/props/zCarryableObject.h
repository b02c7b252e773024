#ifndef ZCARRYABLEOBJECT_H
#define ZCARRYABLEOBJECT_H

// Carryable objects.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct xBase;
struct xEnt;

namespace zCarryableObject
{
void Setup(xBase* obj);
// Tells a carried object that the player let it go; the carryable
// objects' own reaction comes with the props, so for now nothing happens.
void Dropped(xEnt* obj);
} // namespace zCarryableObject

#endif
