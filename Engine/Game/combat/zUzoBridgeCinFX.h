#ifndef ZUZOBRIDGECINFX_H
#define ZUZOBRIDGECINFX_H

// Not built yet: the ice bridge played along a recorded path by a
// cinematic effect entry. The update only finishes the entry when told to
// stop; nothing is laid or drawn until the ice bridge exists.

#include "xTypes.h"
#include "xVec3.h"

struct zCutsceneMgr;
struct NCINEntry;
struct RpAtomic;
struct RwMatrixTag;

// One sample of a recorded path: cutscene time (negative: a break) and the
// lead point.
struct zGlacivoIceRecordEntry
{
    f32 time;
    xVec3 loc;
};
static_assert(sizeof(zGlacivoIceRecordEntry) == 16);

struct cinfx_uzobridge_context
{
    s32 flags; // bit 0: the bridge keeps running after the entry's window
    zGlacivoIceRecordEntry* record;
    s32 record_size;
};

// The recorded path of the scene table's ice glide (the samples come with
// the ice bridge).
extern cinfx_uzobridge_context uzotext_ut_o;

void cinfx_uzobridge_update(const zCutsceneMgr* mgr, NCINEntry* fxrec, s32 stage);
void cinfx_uzobridge_animate(const zCutsceneMgr* mgr, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats,
                             u32 modelIndex, u32 recordIndex, u32& visibleMask);
void cinfx_uzobridge_render(const zCutsceneMgr* mgr, NCINEntry* fxrec);
void cinfx_uzobridge_add_tweaks(const char* path, NCINEntry* fxrec);

#endif
