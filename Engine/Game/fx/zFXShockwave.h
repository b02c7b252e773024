#ifndef ZFXSHOCKWAVE_H
#define ZFXSHOCKWAVE_H

// Shockwaves: a model placed at a point that grows linearly to its full
// size and fades out over a fixed time, optionally destroying enemy
// projectiles inside its radius. A small pool a scene.

#include "xMath3.h"
#include "xTypes.h"

struct RpAtomic;
struct xModelInstance;
struct xSurface;

struct zFXShockwaveConfig
{
    f32 maxTime = 0.5f;
    xVec3 maxScale{1.0f, 1.0f, 1.0f};
    RpAtomic* modelFile = nullptr;
    xSurface* surface = nullptr;

    void AddTweaks(const char* prefix);
};

struct zFXShockwave
{
    xModelInstance* model = nullptr;
    f32 time = 0.0f;
    f32 scale = 0.0f;
    zFXShockwaveConfig* config = nullptr;
    bool killProjectiles = false;
    zFXShockwave* next = nullptr;
};

void zFXShockwaveSceneEnter(s32 count);
// False (nothing started) when every shockwave of the pool runs.
bool zFXShockwaveStart(zFXShockwaveConfig* config, const xVec3& pos, f32 scale, bool killProjectiles);
void zFXShockwaveUpdate(f32 dt);
void zFXShockwaveRender();
void zFXShockwaveSceneReset();
void zFXShockwaveSceneExit();

namespace zFXShockwave_internal
{
s32 running();
// The running shockwaves, newest first.
zFXShockwave* used();
// What the last render handed to the model buckets.
s32 last_drawn();
} // namespace zFXShockwave_internal

#endif
