#ifndef ZEXPLOSIONLOCAL_H
#define ZEXPLOSIONLOCAL_H

// Inside the explosion system: what its files share.

#include "zExplosion.h"

struct RwCamera;

namespace zExplosion
{
void types_scene_exit();

// A visible mote as drawn: its sprites' sizes and byte alphas.
struct ordered_mote
{
    xVec3 loc;
    f32 scale_fire; // also the radius of the visibility test
    u32 sort_key;
    f32 scale_smoke;
    u8 type;
    u8 material_index;
    u8 alpha_fire;  // 0: no fire sprite
    u8 alpha_smoke; // 0: no smoke sprite
    u8 dirsign;     // 1 when moving towards the camera
    u8 glow;
    u8 pad1, pad2;
};

// The visible motes' records (null camera: all in view); the end of them.
ordered_mote* transform_motes(ordered_mote* out, const RwCamera* cam);
// Grouped by material from the highest index down, far to near within one.
void sort_motes(ordered_mote* records, u32 n);
} // namespace zExplosion

#endif
