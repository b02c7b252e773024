#ifndef ZUZOBRIDGECINFX_H
#define ZUZOBRIDGECINFX_H

// The ice bridge played along a recorded path by a cinematic effect entry:
// its lead point runs "lead_time" ahead of the cutscene time, its foot
// point at the cutscene time. With "record::active" on, the same entry
// records instead the point it is given on a bone of the animated model.

#include "xTypes.h"
#include "xVec3.h"
#include "zGlacivoIceRecord.h"

struct zCutsceneMgr;
struct NCINEntry;
struct RpAtomic;
struct RwMatrixTag;

struct cinfx_uzobridge_context
{
    s32 flags; // bit 0: the bridge keeps running after the entry's window
    const zGlacivoIceRecordEntry* record;
    s32 record_size;
};

// The recorded path of the ice-glide cutscene's table (none is shipped:
// the bridge lays nothing there).
extern cinfx_uzobridge_context uzotext_ut_o;

void cinfx_uzobridge_update(const zCutsceneMgr* mgr, NCINEntry* fxrec, s32 stage);
void cinfx_uzobridge_animate(const zCutsceneMgr* mgr, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats,
                             u32 modelIndex, u32 recordIndex, u32& visibleMask);
void cinfx_uzobridge_render(const zCutsceneMgr* mgr, NCINEntry* fxrec);
void cinfx_uzobridge_add_tweaks(const char* path, NCINEntry* fxrec);

// The playback step at cutscene time `t` along `ctx`'s path (the animate
// callback's work while not recording).
void cinfx_uzobridge_play(const cinfx_uzobridge_context& ctx, f32 t);

#endif
