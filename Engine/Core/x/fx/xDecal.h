#ifndef XDECAL_H
#define XDECAL_H

// Decals.
// Each entry does nothing until the visual effects exist.

#include "xVec2.h"
#include "xMath3.h"
#include "xTypes.h"

struct RwTexture;
struct xResponseCurve;

void xDecalInit();

void xDecalUpdate(f32 dt);

namespace xDecal
{
void scene_enter();
void scene_exit();
void update(f32 dt);
void render_all();
} // namespace xDecal

namespace xDecal
{
// What one projected decal looks like and how long it lives.
struct emit_context
{
    u32 owner; // a four-character tag of the emitter
    u32 flags;
    s32 priority;
    s32 max_owned;
    s32 hard_max_owned;
    f32 life;
    f32 pause_time;
    f32 accel_aging;
    f32 max_dist; // how far the decal projects
    f32 lod_dist;
    xVec2 size;
    u32 blend_mode;
    RwTexture* texture;
    xVec2 uv[2]; // texture coordinates, two corners
    const xResponseCurve* curve; // colour and scale over the life
    void* context;
    void (*emitAtomicCB)(void* context);
    void (*destAtomicCB)(void* context);
    void (*emitVertListCB)(void* context);
};

// Projects one decal at `mat` (its at axis the projection direction) onto
// what `check_flags` selects. Nothing is drawn until decals exist.
void emit(const emit_context& ec, const xMat4x3& mat, u32 check_flags);
// Projects a decal onto what lies within the sphere; mask bits 0x40 world,
// 0x10 players, 0x08 the NPC grid, 0x02 or 0x04 the object grids. Nothing
// is drawn until decals exist.
void sphere_emit(const emit_context& ec, const xVec3& centre, f32 radius, u32 target_mask);

// Scene reset: back to the start state; nothing is kept here yet.
void reset();
} // namespace xDecal

#endif
