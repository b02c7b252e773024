#ifndef IENV_H
#define IENV_H

// The console side of the environment: the kit world that cameras and
// lights attach to, the loaded world sections (JSPs) with their bounds and
// visibility counts, the material render order by which their atomics are
// drawn in an opaque and a transparent pass, and the lightmap effect.

#include "xTypes.h"

struct xJSPHeader;
struct xJSPNodeInfo;
struct xBox;
struct RpWorld;
struct RpAtomic;
struct RpLight;
struct RwCamera;
struct RwFrame;
struct RpMTEffect;
struct xClumpCollBSPTree;
struct xEnvAsset;

struct iEnvMatOrder
{
    u16 jspIndex;
    u16 nodeIndex;
    s32 matGroup; // entries that compare equal share a number, from 1
    RpAtomic* atomic;
    xJSPNodeInfo* nodeInfo;
};

struct iEnv
{
    RpWorld* world;
    RpWorld* collision;
    RpWorld* fx;
    RpWorld* camera;
    s32 jsp_count;
    u32* jsp_aid;
    xJSPHeader** jsp_list;
    xBox* jsp_bound;
    s32* jsp_visibilityCount;
    s32 jspMatOrderCount;
    iEnvMatOrder* jspMatOrderList;
    RpLight* light[2];
    RwFrame* light_frame[2];
    s32 memlvl;
    u16 numOpaque;
    u16 numTransparent;
};

// Debug switches: every section visible; draw the world at all.
extern s32 iEnvAllJSPSActive;
extern s32 renderJSPs;
extern RpMTEffect* sEffectLightMap;

void iEnvStartup();
void iEnvLoadBegin(iEnv* env, s32 dataType, s32 count);
// True when the data is a JSP header that was added at `index`.
bool iEnvLoadJSP(iEnv* env, u32 assetID, const void* data, u32 size, s32 dataType, s32 index);
void iEnvLoadEnd(iEnv* env, s32 dataType);
void iEnvSetup(iEnv* env);
void iEnvDefaultLighting(iEnv* env);
void iEnvLightingBasics(iEnv* env, xEnvAsset* asset);
void iEnvRender(iEnv* env, bool transparent);
void iEnvMatOrderSetup(iEnv* env);
void iEnvMatOrderRenderGC(iEnv* env, bool transparent);
int CmpMatOrder(const void* a, const void* b);
bool iEnvIsJSPVisible(const iEnv* env, s32 index);

void iEnvJSPVisibilityInc(iEnv* env, xJSPHeader* jsp);
void iEnvJSPVisibilityDec(iEnv* env, xJSPHeader* jsp);
void iEnvJSPOn(iEnv* env, xJSPHeader* jsp);
void iEnvJSPOff(iEnv* env, xJSPHeader* jsp);

void iEnvLightPreRender(iEnv* env, RpLight* light);
void iEnvLightPostRender(iEnv* env);
void iEnvEndRenderFX(iEnv* env);
void iEnvFree(iEnv* env);
// The world of the loaded environment lists each section node's material
// (in section order); this is the id that names world material `index` to
// the surface mapper. Another world, or an index past the list, answers the
// index itself.
u32 iEnvWorldMaterialID(const RpWorld* world, s32 index);
void iBuildJSPBound(const xClumpCollBSPTree* tree, xBox& box);

#endif
