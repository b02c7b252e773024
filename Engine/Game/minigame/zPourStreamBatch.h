#ifndef ZPOURSTREAMBATCH_H
#define ZPOURSTREAMBATCH_H

// The pour streams' particle batch over the particle-tank pool: it keeps
// each system's particles, grants what fits, runs the systems' updates
// once a frame into a render pool laid out as the pool's position, colour,
// size, rotation and two texture coordinates cursor, and draws each pool
// as camera-facing quads in the particle pass.

#include "xVec3.h"
#include "xTypes.h"

struct RwTexture;

namespace zPourStreamBatch
{
// One render slot of the PGT_POS_COLOR_SIZE_ROT_UV2 cursor.
struct slot
{
    xVec3 pos;
    u8 r, g, b, a;
    f32 w, h;
    f32 rot;
    f32 u0, v0, u1, v1;
};

struct render_pool
{
    slot* slots;
    s32 used;
    s32 capacity;
};

typedef s32 (*update_func)(void* particles, s32 count, void* pool, f32 dt, void* context);

constexpr s32 k_MAX_SYSTEMS = 8;
constexpr s32 k_MAX_PARTICLES = 1024;

// A system id from 1, or 0 when every system is taken or the stride does
// not fit a particle slot.
u32 AddSystem(const char* name, RwTexture* texture, u32 stride, update_func update);
// Of `count` particles asked for, how many may be emitted this frame.
f32 Request(u32 id, f32 count);
// Room for up to `count` new particles: the first of them, and in
// `granted` how many (0 and null when none).
void* Emit(u32 id, s32 count, s32& granted);
// Runs each system's update over its particles into its render pool.
void Update(f32 dt);
// Draws each system's render pool in its texture, added to what is
// behind, facing the camera.
void Render();
// Drops every system (scene exit).
void Reset();

s32 ParticleCount(u32 id);
const render_pool* Pool(u32 id);
RwTexture* Texture(u32 id);
} // namespace zPourStreamBatch

#endif
