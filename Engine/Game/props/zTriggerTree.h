#ifndef ZTRIGGERTREE_H
#define ZTRIGGERTREE_H

// The scene's special volumes (jump, no-enter, slow-collision, height,
// camera transition and NPC death volumes) filed in one 2-D partition tree
// over the ground plane, built at scene init. Queries ask which enabled
// special volumes of given kinds touch a sphere; jump volumes also tell
// where a character lands when it jumps across them.

#include "xSpacePartitionTree2D.h"
#include "xTypes.h"

struct xEnt;
struct xVec3;
struct zEntTrigger;

namespace zSpecialTriggersTree
{
constexpr s32 MAX_SPECIAL_TRIGGERS = 0x1C0;
constexpr s32 MAX_NEARBY_TRIGGERS = 48;
// Distance (x and z) a landing keeps from another entity.
constexpr f32 LANDING_CLEARANCE = 1.75f;

extern xSpacePartitionTree2D SpecialTriggersTree;

// Builds the tree from the current scene's special-trigger list.
void SceneEnter();
// Forgets the tree: its pools go with the scene's memory.
void SceneExit();
// Widens the running extents by the sizes of the trigger's world box.
void UpdateMinMax(zEntTrigger* trig, f32& smallest, f32& largest);

// The enabled special volumes whose kinds meet `filter` and whose
// qualifiers (ePlayerVolume, eNPCVolume) include `required`, touching the
// sphere: at most maxTriggers (clamped to MAX_NEARBY_TRIGGERS) written to
// `out`; their number.
s32 IntersectingSphere(const xVec3& centre, f32 radius, u16 filter, u16 required, s32 maxTriggers, zEntTrigger** out);
// The first such volume, or null.
zEntTrigger* IntersectingSphere(const xVec3& centre, f32 radius, u16 filter, u16 required);

// True when `ent`, moving along `dir`, jumps across the jump volume;
// `landing` gets the landing point, `landingDir` (when given) the normal of
// the face it lands beyond. A landing too close to `avoid` is moved.
bool xEntIntersectsJumpTrigger(const xEnt& ent, const zEntTrigger& trigger, xVec3& dir, xVec3& landing,
                               const xEnt* avoid, xVec3* landingDir);
// Moves the landing point beyond `face` sideways when it lies within
// LANDING_CLEARANCE of `avoid`.
void CheckAgainstEnt(const zEntTrigger& trigger, const xEnt& avoid, s32 face, xVec3& landing, xVec3* landingDir);

// The lower and upper world heights of a height or slow-collision volume.
void GetTolerance(zEntTrigger* trigger, f32& low, f32& high);
} // namespace zSpecialTriggersTree

#endif
