#ifndef ZTRIGGERTREE_H
#define ZTRIGGERTREE_H

// The tree of special triggers.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct xBase;
struct xVec3;

namespace zSpecialTriggersTree
{
void SceneEnter();

// Trigger kinds.
constexpr u32 k_HEIGHT_VOLUME = 0x800;

// The first enabled trigger of the kinds in `kindMask` whose box holds the
// sphere and that applies to the subjects in `subjectMask`; none yet.
xBase* IntersectingSphere(const xVec3& centre, f32 radius, u32 kindMask, u32 subjectMask);
// The lower and upper world y of a trigger's box.
void GetTolerance(const xBase* trigger, f32& minY, f32& maxY);
} // namespace zSpecialTriggersTree

#endif
