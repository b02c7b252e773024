/*
 * Runs short-lived growing models out of an array allocated once a scene. An entry sits on one of
 * two singly linked lists that share its `next` field, free or running. A start moves an entry
 * from the first to the second, the update ages and scales it and gives it back when its time is
 * over, and the render hands the running models to the model buckets. Until the scene entry has
 * built the array the free list is empty, so a start is refused.
 */
#include "zFXShockwave.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "zNPCProjectileGrub.h"
#include "zNPCProjectileMetalSheet.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace
{
zFXShockwave* shockwaves = nullptr;
s32 shockwavesSize = 0;
zFXShockwave* freeList = nullptr;
zFXShockwave* usedList = nullptr;
s32 sDrawn = 0;

// Frees the model and empties the entry but leaves `next` alone: moving the entry between the
// lists is the caller's work.
void Reset(zFXShockwave& s)
{
    if (s.model != nullptr)
    {
        xModelInstanceFree(s.model);
        s.model = nullptr;
    }
    s.config = nullptr;
    s.time = 0.0f;
}

// Links the array back to front, so entry 0 is handed out first. Models are not freed here; a
// caller with running waves resets the entries first.
void FreeAllShockwaves()
{
    freeList = nullptr;
    usedList = nullptr;
    for (s32 i = shockwavesSize - 1; i >= 0; i--)
    {
        shockwaves[i].next = freeList;
        freeList = &shockwaves[i];
    }
}

template <typename P>
void KillIn(const xVec3& pos, f32 range)
{
    if (auto* sys = P::PeekSystem())
    {
        sys->KillProjectilesInRangeOfPos(pos, range);
    }
}

// False means the wave is over and already emptied, and the caller must move it to the free list.
// With maxTime 0.5, scale 2 and maxScale.x 3, a time of 0.25 gives k = 1, an x scale of 3 and an
// alpha of 0.5.
bool UpdateOne(zFXShockwave& s, f32 dt)
{
    s.time += dt;
    // The null test of the configuration comes first because maxTime is read through it. The model
    // test drops waves that started without one.
    if (s.config == nullptr || s.time > s.config->maxTime || s.model == nullptr)
    {
        Reset(s);
        return false;
    }
    const zFXShockwaveConfig& c = *s.config;
    // The guard avoids 0 / 0 when maxTime is 0 and no time has passed yet.
    const f32 k = c.maxTime > 0.0f ? s.scale * s.time / c.maxTime : 0.0f;
    s.model->Scale[0] = c.maxScale.x * k;
    s.model->Scale[1] = c.maxScale.y * k;
    s.model->Scale[2] = c.maxScale.z * k;
    s.model->Alpha = c.maxTime > 0.0f ? 1.0f - s.time / c.maxTime : 0.0f;
    if (s.killProjectiles && s.model->Mat != nullptr)
    {
        const xVec3& at = s.model->Mat->pos;
        // The kill range is the x scale alone, so it grows with the wave; y and z have no part in
        // it.
        const f32 r = s.model->Scale[0];
        KillIn<zNPCProjectileGrub>(at, r);
        KillIn<zNPCProjectileTrackingGrub>(at, r);
        KillIn<zNPCProjectileMetalSheet>(at, r);
    }
    return true;
}
} // namespace

void zFXShockwaveSceneEnter(s32 count)
{
    shockwaves = nullptr;
    shockwavesSize = 0;
    if (count > 0)
    {
        void* p = xMemAlloc(gActiveHeap, u32(count) * u32(sizeof(zFXShockwave)), 0, 0, 0, "zFXShockwave.cpp",
                            __FUNCTION__, __LINE__);
        if (p != nullptr)
        {
            shockwaves = static_cast<zFXShockwave*>(p);
            for (s32 i = 0; i < count; i++)
            {
                // The memory comes raw, so each entry is constructed in place to get its default
                // values.
                new (&shockwaves[i]) zFXShockwave{};
            }
            shockwavesSize = count;
        }
    }
    FreeAllShockwaves();
}

bool zFXShockwaveStart(zFXShockwaveConfig* config, const xVec3& pos, f32 scale, bool killProjectiles)
{
    // Tested before anything is unlinked, so a refusal leaves both lists as they were.
    if (freeList == nullptr || config == nullptr)
    {
        return false;
    }
    zFXShockwave* s = freeList;
    freeList = s->next;
    s->next = usedList;
    usedList = s;
    // `time` is not set here: an entry on the free list has it at 0, from its construction or from
    // Reset.
    s->scale = scale;
    s->config = config;
    s->model = config->modelFile != nullptr ? xModelInstanceAlloc(config->modelFile, nullptr, 0, 0, nullptr) : nullptr;
    if (s->model == nullptr)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   "shockwave");
        return true; // dropped at its next update
    }
    s->model->modelID = 0;
    s->model->Surf = config->surface;
    if (s->model->Mat != nullptr)
    {
        s->model->Mat->pos = pos;
    }
    s->model->Pipe.AlphaDiscard = 1;
    s->model->Pipe.Flags |= 0x16500; // blend 5 / 6, z test without z write
    s->killProjectiles = killProjectiles;
    return true;
}

void zFXShockwaveUpdate(f32 dt)
{
    // `link` is the pointer that leads to the current entry, so the head and later entries are
    // unlinked alike. After a removal it stays put, since it already names the next entry.
    zFXShockwave** link = &usedList;
    while (*link != nullptr)
    {
        zFXShockwave* s = *link;
        if (UpdateOne(*s, dt))
        {
            link = &s->next;
            continue;
        }
        *link = s->next;
        s->next = freeList;
        freeList = s;
    }
}

void zFXShockwaveRender()
{
    sDrawn = 0;
    for (zFXShockwave* s = usedList; s != nullptr; s = s->next)
    {
        if (s->model == nullptr)
        {
            continue;
        }
        const f32* k = s->model->Scale;
        // A wave with almost no extent on one axis is flat and is left out of this render, but it
        // goes on running.
        if (std::fabs(k[0]) <= 1e-5f || std::fabs(k[1]) <= 1e-5f || std::fabs(k[2]) <= 1e-5f)
        {
            continue;
        }
        xModelBucket_Add(s->model);
        sDrawn++;
    }
}

void zFXShockwaveSceneReset()
{
    // Goes over the whole array, not the lists: entries that are free have no model, so resetting
    // them again changes nothing.
    for (s32 i = 0; i < shockwavesSize; i++)
    {
        Reset(shockwaves[i]);
    }
    FreeAllShockwaves();
}

// The pool goes with the scene's memory: a later exit without an entry
// (the front end's) finds nothing.
void zFXShockwaveSceneExit()
{
    for (s32 i = 0; i < shockwavesSize; i++)
    {
        Reset(shockwaves[i]);
    }
    shockwaves = nullptr;
    shockwavesSize = 0;
    FreeAllShockwaves();
}

void zFXShockwaveConfig::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    char name[128];
    std::snprintf(name, sizeof(name), "%smaxTime", prefix != nullptr ? prefix : "");
    xDebugAddTweak(name, &maxTime, 0.0f, 1000.0f, nullptr, nullptr, 0);
    std::snprintf(name, sizeof(name), "%smaxScale", prefix != nullptr ? prefix : "");
    xDebugAddTweak(name, &maxScale, nullptr, nullptr, 0);
#else
    (void)prefix;
#endif
}

s32 zFXShockwave_internal::running()
{
    s32 n = 0;
    for (zFXShockwave* s = usedList; s != nullptr; s = s->next)
    {
        n++;
    }
    return n;
}

zFXShockwave* zFXShockwave_internal::used()
{
    return usedList;
}

s32 zFXShockwave_internal::last_drawn()
{
    return sDrawn;
}
