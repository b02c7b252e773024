#ifndef XFOG_H
#define XFOG_H

// Fog objects: level logic switches the camera's linear fog on with the
// colours and distances of the asset, blending from the fog before, and
// off again. The camera layer applies the fog.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xScene;
class xSerial;

struct xFogAsset
{
    xBaseAsset base;
    u8 bkgndColor[4];
    u8 fogColor[4];
    f32 fogDensity;
    f32 fogStart;
    f32 fogStop;
    f32 transitionTime;
    u8 fogType; // kept; the fog is always linear
    u8 padFog[3];
};
static_assert(std::is_standard_layout_v<xFogAsset> && sizeof(xFogAsset) == 36);
static_assert(offsetof(xFogAsset, bkgndColor) == 8 && offsetof(xFogAsset, fogDensity) == 16);
static_assert(offsetof(xFogAsset, transitionTime) == 28 && offsetof(xFogAsset, fogType) == 32);

struct _xFog : xBase
{
    xFogAsset* tasset;
};

// Static object table entry: creates the fog from its asset.
void xFogInit(void* b, void* asset);
void xFogInit(xBase* b, xFogAsset* asset);
void xFogReset(_xFog* fog);
void xFogSave(_xFog* fog, xSerial* s);
void xFogLoad(_xFog* fog, xSerial* s);
s32 xFogEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Switches fog off at once (each scene starts without fog).
void xFogClearFog();

void xFogUpdate(xBase* fog, xScene* sc, f32 dt);

// Registers the asset layout.
void xFogRegisterSchemas();

#endif
