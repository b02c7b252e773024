#ifndef ZENT_H
#define ZENT_H

// Game entities. So far only the broadcast of an event to the objects of
// one base type in the current scene.

#include "xBase.h"
#include "xTypes.h"

// Sends `toEvent` to every object of the current scene whose base type is
// `type`, in the scene's object order; nothing happens without a scene.
void zEntEventAllOfType(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam, u32 type);
// The same with no sender, source event 0 and no parameters.
void zEntEventAllOfType(u32 toEvent, u32 type);

// Sends `toEvent` to every object of the current scene in object order
// (empty entries are skipped); nothing happens without a scene.
void zEntEventAll(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam);

#endif
