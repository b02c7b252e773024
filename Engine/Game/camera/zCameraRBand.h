#ifndef ZCAMERARBAND_H
#define ZCAMERARBAND_H

// The rubber-band camera widget ("game_object:rband_camera_asset"): its
// start event puts a slide camera tied to player 0 in charge of the view,
// its end event takes it away. The widget's asset carries the spring.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class zSlideCam;

struct zCameraRBandAsset
{
    xDynAsset head;
    f32 spring_len;
    f32 spring_const;
    f32 damp_const;
    f32 vertical_offset;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "game_object:rband_camera_asset"; }
};
static_assert(std::is_standard_layout_v<zCameraRBandAsset> && sizeof(zCameraRBandAsset) == 32);
static_assert(offsetof(zCameraRBandAsset, spring_len) == 16 && offsetof(zCameraRBandAsset, spring_const) == 20);
static_assert(offsetof(zCameraRBandAsset, damp_const) == 24 && offsetof(zCameraRBandAsset, vertical_offset) == 28);

struct zCameraRBandObject : xBase
{
    const zCameraRBandAsset* asset;
};

// The slide camera of the widget initialised last, or null.
extern zSlideCam* rbCam;
// Started and not ended.
extern bool zRBAND_CAMERA_ACTIVE;

// Scene loader (dynamic row "game_object:rband_camera_asset").
void zCameraRBandAsset_Init(void* record, xDynAsset* asset, u32 assetSize);
void zCameraRBandAsset_Init(xBase& data, xDynAsset& asset, unsigned long assetSize);
void zCameraRBandAsset_Init(zCameraRBandObject* obj, const zCameraRBandAsset* asset);
s32 zCameraRBandAsset_EventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget,
                              u32 paramWidgetID);
// Scene exit: the widget's camera goes with the scene's memory.
void zCameraRBandSceneExit();

void zCameraRBandRegisterSchemas();

#endif
