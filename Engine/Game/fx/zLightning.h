#ifndef ZLIGHTNING_H
#define ZLIGHTNING_H

// Lightning.
// Each entry does nothing until the visual effects exists.

#include "xColor.h"
#include "xTypes.h"

void zLightningInit();

void zLightningUpdate(f32 dt);

void zLightningRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zLightningReset();

struct xEnt;
struct xVec3;
struct zLightning;

// How a lightning effect is made: its shape, the two end points it follows
// every frame (the record's owner keeps them alive), looks and damage.
struct _tagLightningAdd
{
    u32 type;
    f32 setup_degrees;
    f32 move_degrees;
    f32 rot_radius;
    xVec3* start;
    xVec3* end;
    s16 total_points;
    s16 end_points;
    f32 time;
    f32 arc_height;
    f32 thickness;
    f32 segmentsPerMeter;
    xColor_tag color;
    f32 rand_radius;
    u32 flags;
    f32 zeus_normal_offset;
    f32 zeus_back_offset;
    f32 zeus_side_offset;
    f32 branchSpeed;
    u32 mainTexture;
    u32 branchTexture;
    f32 damage;
    f32 knockBackSpeed;
    xEnt* followStart;
    xEnt* followEnd;
    u32 sndHandle;
    u8 collisionEnabled;
    u8 isMain;
};

// A lightning effect made from the record, or null when none can be made.
// No effects exist yet: always null.
zLightning* zLightningAdd(_tagLightningAdd* add);
// Moves an effect's end points.
void zLightningModifyEndpoints(zLightning* l, xVec3* start, xVec3* end);
// Ends an effect.
void zLightningKill(zLightning* l);

#endif
