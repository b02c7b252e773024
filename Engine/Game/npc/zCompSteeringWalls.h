#ifndef ZCOMPSTEERINGWALLS_H
#define ZCOMPSTEERINGWALLS_H

// The NPC walls a steering component keeps its NPC inside: those its
// owner's asset names, and the switch to others by event.

#include "xTypes.h"

struct xBase;
class zNPCBase;
class zNPCWalls;

// The walls the owner's asset names; null without an owner or walls, and
// for an object of another kind (reported).
zNPCWalls* zCompSteeringFindNPCWalls(const zNPCBase* owner);

// The walls switch: false when `event` is not eEventSwitchNPCWalls; else
// `walls` becomes `widget` when that is NPC walls (a widget of another
// kind is reported and changes nothing) and the result is true.
bool zCompSteeringSwitchNPCWalls(u32 event, xBase* widget, zNPCWalls*& walls);

#endif
