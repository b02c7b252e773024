/*
 * Keeps the scene's array of goo entities and finds them by comparing entity pointers one by one.
 * Init makes the room, an add fills the next entry and switches the goo effect on for the model,
 * and a query works the depth out again from the one given at add. Entries leave only all together
 * at exit, so a listed entity must stay alive until then: the melt walk reads through its pointer.
 */
#include "zGoo.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xOutput.h"
#include "xSurface.h"
#include "zFXGoo.h"
#include "zGameCalls.h"

namespace
{
zGooParams* zgoo_gps = nullptr;
s32 zgoo_ngps = 0;
s32 zgoo_nused = 0;

const char* Name(xEnt* ent)
{
    const char* n = zSceneGetName(ent);
    return n != nullptr ? n : "(unnamed)";
}

// Every pointer on the way is tested. zGooAdd also relies on a true result to know that the entity
// has a model.
bool HasUVSurface(const xEnt* ent)
{
    const xModelInstance* m = ent->model;
    return m != nullptr && m->Surf != nullptr && m->Surf->moprops != nullptr && (m->Surf->moprops->uvfx_flags & 1) != 0;
}

zGooParams* Find(const xEnt* ent)
{
    for (s32 i = 0; i < zgoo_nused; i++)
    {
        if (zgoo_gps[i].goo_ent == ent)
        {
            return &zgoo_gps[i];
        }
    }
    return nullptr;
}
} // namespace

void zGooInit(s32 count)
{
    xASSERTMSG(count > 0, "nobj > 0");
    xASSERTMSG(zgoo_nused == 0, "zgoo_nused == 0");
    zgoo_gps = nullptr;
    zgoo_ngps = 0;
    zgoo_nused = 0;
    if (count <= 0)
    {
        return;
    }
    zgoo_gps = static_cast<zGooParams*>(
        xMemAlloc(gActiveHeap, u32(count) * u32(sizeof(zGooParams)), 0, 0, 0, "zGoo.cpp", __FUNCTION__, __LINE__));
    // A failed allocation leaves a capacity of 0, so later adds find the list full.
    zgoo_ngps = zgoo_gps != nullptr ? count : 0;
}

void zGooExit()
{
    zgoo_gps = nullptr;
    zgoo_ngps = 0;
    zgoo_nused = 0;
}

bool zGooAdd(xEnt* ent, f32 depth, s32 freezeGroup)
{
    if (ent == nullptr)
    {
        return false;
    }
    if (!HasUVSurface(ent))
    {
        // The model is shared with other objects: it is left as it is.
        xFAIL("zGooAdd: all Goo objects MUST have a UV animation surface\nassigned (even if its just \"zero\" "
              "translation)\nobj=%s",
              Name(ent));
        return false;
    }
    // A second add keeps the first depth and freeze group. It is tested before the room, so a
    // listed entity succeeds even when the list is full.
    if (Find(ent) != nullptr)
    {
        return true;
    }
    if (zgoo_nused >= zgoo_ngps)
    {
        xFAIL("zGooAdd: out of space, cant add ent %s.", Name(ent));
        return false;
    }
    // This and the next test only report; the entity is still added.
    if (depth < 0.0f)
    {
        xOutWarn("GAME", "%s: hmm, depth was supposed to be > 0...\n", "zGooAdd");
    }
    if (ent->transl == nullptr)
    {
        xOutErr("GAME", "%s: shit, we need a translate function...\n", "zGooAdd");
    }
    zGooParams& p = zgoo_gps[zgoo_nused++];
    p.depth = depth;
    p.orig_depth = depth;
    p.goo_ent = ent;
    if (ent->model->Data != nullptr)
    {
        zFXGooEnable(ent->model, freezeGroup);
    }
    return true;
}

bool zGooIs(xEnt* ent, f32& depth, u32 flags)
{
    zGooParams* p = Find(ent);
    if (p == nullptr)
    {
        return false;
    }
    // Starts from the added depth on each query, so that changes made by zFXGooIs do not pile up
    // from call to call.
    p->depth = p->orig_depth;
    const bool goo = zFXGooIs(ent, p->depth, flags);
    depth = p->depth;
    return goo;
}

bool zGooIs(const xEnt* ent)
{
    f32 depth = 0.0f;
    return ent != nullptr && zGooIs(const_cast<xEnt*>(ent), depth, 0);
}

void zGooMeltFinished(RpAtomic* atomic)
{
    if (atomic == nullptr)
    {
        return;
    }
    const f32 params[4] = {0.25f, 0.0f, 0.0f, 0.0f};
    for (s32 i = 0; i < zgoo_nused; i++)
    {
        xEnt* ent = zgoo_gps[i].goo_ent;
        // Entities are matched by the atomic they draw, so all that share the model hear the
        // event.
        if (ent != nullptr && ent->model != nullptr && ent->model->Data == atomic)
        {
            zEntEvent(ent, eEventPlatUnpause, params);
        }
    }
}

s32 zGoo_internal::used()
{
    return zgoo_nused;
}
