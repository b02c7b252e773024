#ifndef ZSPRINGBOARD_H
#define ZSPRINGBOARD_H

// Springboards a player mounts by touching them. The springboard objects
// and their actions are not built yet: no springboard accepts a mount.

#include "xTypes.h"

struct xBase;
struct SphereCollisionResults;

namespace zSpringboard
{
// The springboard's type (type 2 is never mounted by touch).
s32 GetType(const xBase* springboard);
// True when the springboard takes the player on from this contact.
bool Mount(xBase* springboard, const SphereCollisionResults& contact);
} // namespace zSpringboard

#endif
