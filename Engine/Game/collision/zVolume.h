#ifndef ZVOLUME_H
#define ZVOLUME_H

// The scene's volumes ("VOLU" assets), all in one array made at scene
// start, and the occluder volumes switched on by events.

#include "xTypes.h"
#include "xVolume.h"

struct xBase;
struct xVec3;

class zVolume : public xVolume
{
};

constexpr s32 k_ZVOLUME_MAX_OCCLUDERS = 10;

extern zVolume* vols;
extern u16 nvols;
// Occluder volumes switched on, `gOccludeCount` of them.
extern zVolume* gOccludeList[k_ZVOLUME_MAX_OCCLUDERS];

void zVolumeInit(zVolume* vol, xVolumeAsset* asset);
// Builds every volume of the scene from its asset.
void zVolumeInit();
// Quick-cull data of every volume set to meet everything.
void zVolumeSetup();
zVolume* zVolumeGetVolume(u16 n);
s32 zVolumeEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);

// The occluders' per-frame precalculation from the camera position.
void zVolume_OccludePrecalc(const xVec3* camPos);

#endif
