#ifndef ZNPCHOOKSQV2_H
#define ZNPCHOOKSQV2_H

// What the behaviour NPCs ask of neighbouring systems through hooks: whether
// a throw of an entity runs (the throwable system's running throws), the
// footstep tables (no NPC type has one, so an update does nothing), the
// players' one-liners, the blast curve, and the special volumes' answers
// (zNPCVolumes.cpp). Tests may replace the hooks.

#include "xMath3.h"
#include "xTypes.h"

struct xBase;
struct xEnt;

namespace zNPC
{
class zNPCCommon;

// Footsteps of the NPC types: no type has a table, so an update does nothing.
struct zNPCFootstepsManager
{
    static void Init();
    static void UpdateFootsteps(zNPCCommon* npc, f32 dt);
};
} // namespace zNPC

// The NPC's bound touches a no-enter volume.
extern bool (*zNPCQV2_TouchesNoEnterVolume)(xEnt* npc);
// The NPC's bound touches a jump volume; when a jump across it lands on the
// mesh, `canLand` is set and `landing` and `top` get the landing point on
// the mesh and the volume's upper corner in the world.
extern bool (*zNPCQV2_FindJumpVolume)(zNPC::zNPCCommon* npc, xVec3* landing, xVec3* top, bool* canLand);
// A throw of `ent` is running.
extern bool (*zNPCQV2_ThrowRunning)(xEnt* ent);
// A player one-liner of `type` for the player `from`.
void zNPCQV2_PlayOneLiner(xBase* from, s32 type);
// The curve that scales a blast between its inner and outer radius.
f32 zNPCQV2_CurvedInterp5(f32 t);

#endif
