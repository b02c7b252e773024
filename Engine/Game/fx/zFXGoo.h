#ifndef ZFXGOO_H
#define ZFXGOO_H

// Goo instances of models: the surface wobbles by moving its vertices up
// and down with two sine waves. 24 instances a scene. Setting the freeze
// duration of a goo surface at rest starts the freeze cycle of its group:
// freezing, frozen for that duration (or until a melt event), melting,
// and back at rest, where the goo objects hear that the melt is over.

#include "xMath3.h"
#include "xTypes.h"

struct RpAtomic;
struct RpGeometry;
struct RwRGBA;
struct RwTexCoords;
struct xEnt;
struct xModelInstance;

enum zFXGooState
{
    zFXGooStateNormal = 0,
    zFXGooStateFreezing = 1,
    zFXGooStateFrozen = 2,
    zFXGooStateMelting = 3,
    zFXGooStateInactive = -559038737,
};

struct zFXGooInstance
{
    RpAtomic* atomic;
    s32 freezeGroup;
    xVec3* orig_verts;
    RwRGBA* orig_colors;
    RwTexCoords* orig_uvs;
    f32 time, timer;
    f32 w0, w2;
    f32 warbc[4]; // amplitude 1, frequency 1, amplitude 2, frequency 2
    f32 state_time[4];
    xVec3 center;
    zFXGooState state;
    f32 warb_time;
    f32 alpha;
    f32 min, max;
    xVec3* ref_parentPos;
    xVec3 pos_parentOnFreeze;
    u32 pipeFlags;
    RpGeometry* geom2; // made here when the model had no prelight
};

constexpr s32 k_ZFXGOO_INSTANCES = 24;

void zFXGooEnable(xModelInstance* model, s32 freezeGroup);
void zFXGoo_SceneEnter();
void zFXGoo_SceneReset();
void zFXGoo_SceneExit();
void zFXGooUpdate(f32 dt);
RpAtomic* zFXGooRenderAtomic(RpAtomic* atomic);
bool zFXGooIs(xEnt* ent, f32& depth, u32 flags);
void zFXGooEventSetWarb(xEnt* ent, const f32* params);
void zFXGooEventSetFreezeDuration(xEnt* ent, f32 seconds);
void zFXGooEventMelt(xEnt* ent);

namespace zFXGoo_internal
{
zFXGooInstance* instance(s32 i);
}

#endif
