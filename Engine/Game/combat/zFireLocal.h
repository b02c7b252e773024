#ifndef ZFIRELOCAL_H
#define ZFIRELOCAL_H

// What the fire's simulation and drawing share, and the seams through which
// tests stand in for the scene (assets, ground, blasts, objects).

#include "zFire.h"

struct xBase;
struct ptank_pool;

namespace zFire_internal
{
struct Hooks
{
    void* (*findAsset)(u32 id);
    // A sphere of `radius` swept straight down from `start` by `dist`:
    // the nearest contact and its normal.
    bool (*ground)(const xVec3& start, f32 radius, f32 dist, bool allStatics, xVec3& contact, xVec3& normal);
    void (*blast)(const xVec3& at);
    xBase* (*findObject)(u32 id);
};
// Null: the engine's own.
void SetHooks(const Hooks* hooks);
const Hooks& GetHooks();

struct state
{
    bool enabled = false;
    bool frame_changed = false;
    zFlame* flames = nullptr;
    u32 flames_size = 0;
    u32 flames_used = 0;
    RwTexture* face_texture = nullptr;
    RwTexture* floor_texture = nullptr;
    RwTexture* wisp_texture = nullptr;
    f32 anim_frame_time = 0.0f;
    s32 anim_frame = 0;
    zFlame* im_flames[zFire::MAX_IM_FLAMES] = {};
    u32 im_flames_size = 0;
    f32 last_brightness = -1.0f;
    f32 last_background_glow = -1.0f;
    xBase* smoke_emitter = nullptr;
    s32 spawn_explosion_type = -1;
    s32 wisp_system_id = -1;
};

// One wisp of the wisp particle system.
struct wisp
{
    xVec3 loc;
    f32 size;
    xVec3 vel;
    f32 life;  // seconds left
    f32 dsize; // a second
    f32 alpha; // 0..255
    f32 dalpha;
    f32 rot; // radians
    f32 drot;
};
extern state st;

// The glow level the cards carry: the larger of the flame's and the
// background's.
u32 CardColor(const zFlame& f, u32 background_glow);
void FrameUV(s32 frame, bool tall, xVec2& uv0, xVec2& uv1);
// Fire's own random numbers (flips, frames, patch angles, smoke and
// jitter): a generator of its own, restarted at every scene enter, so that
// lighting flames leaves the game's shared sequence as it was.
u32 Rand32();
f32 RandUnit(); // [0, 1)
// Drawing's share of scene enter and setup.
void DrawSceneEnter();
void ResolveSmoke();
// Looks the "wisp::texture" tweak's texture up again, tunes its palette and
// registers or replaces the wisp system (none without a texture).
void LoadWispTexture();
// The wisp system's batch update: ages, moves and draws the wisps.
int WispUpdate(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
} // namespace zFire_internal

#endif
