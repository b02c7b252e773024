#ifndef ZANIMCUSTOM_H
#define ZANIMCUSTOM_H

// Custom animations: NPC code plays an arbitrary animation file (from a
// custom animation list) on any model and returns to a chosen state of the
// model's own table afterwards, through temporary states and transitions.
//
// A return transition is handed to the model's layer with the custom state;
// once the layer takes it, the layer owns it and frees it when it lets go.
// Until then it is this module's, which frees it when the custom animation
// is replaced, reset or cleared. Either way it goes back to its pool once.

#include "xTypes.h"

struct xAnimFile;
struct xAnimTransition;
struct xAnimTransitionList;
struct xModelInstance;

struct zAnimCustomFile
{
    zAnimCustomFile* next;
    u32 id;
    xAnimFile* data;
};

// The state name of every custom animation.
extern const char* const sCustomStateName;

// Scene start (count 64), scene exit, scene reset, once per frame.
void zAnimCustomInit(s32 count);
void zAnimCustomClear();
void zAnimCustomReset();
void zAnimCustomUpdate();

// Adds a custom animation (nothing for a null file); `hasPhysics` extracts
// its root motion in x and z.
void zAnimCustomAdd(u32 id, xAnimFile* file, bool hasPhysics);

// Plays custom animation `id` on layer 0 of the instance's player, blending
// in over `blendIn` seconds; at its end it returns to the table's state
// `returnStateID` (0: none, it holds its last frame) blending over
// `blendOut`, unless `loop` is set.
void zAnimCustomPlay(u32 id, xModelInstance* instance, u32 returnStateID, bool loop, f32 blendIn, f32 blendOut,
                     f32 speed);

namespace zAnimCustom_internal
{
// Return transitions handed out and not yet released.
s32 ActiveCount();
// Custom animations added.
s32 FileCount();
} // namespace zAnimCustom_internal

#endif
