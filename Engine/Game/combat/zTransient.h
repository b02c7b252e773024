#ifndef ZTRANSIENT_H
#define ZTRANSIENT_H

// Transient hazards: the scene hooks that tie the scene's transient
// registry (xTransient), explosions and fire together, and the one damage
// query through which players and NPCs learn which flames and explosion
// volumes hurt them this frame.

#include "xBound.h"
#include "xMath3.h"
#include "xTypes.h"

struct zFlame;

namespace zExplosion
{
struct presence_volume;
}

namespace zTransient
{
void scene_enter();
void scene_exit();
void setup();
void update(f32 dt);
void render();
// Scene reset: empties the registry, then fire, explosions and the flame
// emitters drop their records.
void reset();

// One hazard whose damage volume overlapped a query.
struct damage_result
{
    u32 flags; // the caller's
    s32 type;  // registry kind: 1 flame, 2 explosion volume
    f32 damage;
    f32 knockbackAmt;
    xVec3 knockbackDir; // zero: away from the hazard's centre
    s32 source;         // zHitSource
    xBound bound;       // the hazard's volume
    union
    {
        void* object;
        zFlame* flame;
        zExplosion::presence_volume* explosion;
    };
};

// Asker kinds.
constexpr s32 COLL_TYPE_PLAYER = 16;
constexpr s32 COLL_TYPE_NPC = 8;

// The hazards whose damage volumes overlap `box`, at most `max_results` of
// them, for an asker of `coll_type` and hazard kinds `type_filter` (bits:
// 1 flames, 2 explosions). Returns how many were written.
s32 check_damage(damage_result* results, const xBox& box, s32 max_results, s32 coll_type, s32 type_filter);

// The box the registry covers in the current scene (before its margin).
const xBox& world_box();
} // namespace zTransient

#endif
