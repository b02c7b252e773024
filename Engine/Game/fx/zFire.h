#ifndef ZFIRE_H
#define ZFIRE_H

// Not built yet: fire: its pre-render pass, and flames spawned over a
// sphere (nothing burns yet).

#include "xMath3.h"
#include "xTypes.h"

namespace zFire
{
// Damage properties of flames.
struct property_set
{
    f32 damage;
    f32 knockback;
    f32 heat_magnify;
    f32 height;
    void* driver;
    void* damageBound;
};

struct spawn_data
{
    u32 flags;
    xVec3 loc;
    xVec3 up;
    f32 radius;
    f32 fuel;
    f32 heat;
    f32 heat_absorb;
    property_set* props;
};

void pre_render();
void emit_sphere(const spawn_data& spawn, const xVec3& centre, f32 radius);
} // namespace zFire

#endif
