#ifndef ZPORTAL_H
#define ZPORTAL_H

// Portals: level objects naming a destination scene, a marker and a
// camera. Every scene change goes through one: a portal that receives
// `eEventTeleportPlayer` asks the scene for the move (zSceneSwitch), which
// either moves the player within the scene at once or leaves the portal
// pending for the game loop's scene switch at the end of the frame.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;

// The portal asset (type "PORT", 24 bytes before its links).
struct xPortalAsset
{
    xBaseAsset base;
    u32 assetCameraID; // camera to use on arrival
    u32 assetMarkerID; // marker (pointer asset) where the player arrives
    f32 ang;           // arrival angle
    u32 sceneID;       // destination scene id
};
static_assert(std::is_standard_layout_v<xPortalAsset> && sizeof(xPortalAsset) == 24);
static_assert(offsetof(xPortalAsset, assetCameraID) == 8 && offsetof(xPortalAsset, sceneID) == 20);
static_assert(offsetof(xPortalAsset, assetMarkerID) == 12 && offsetof(xPortalAsset, ang) == 16);

struct _zPortal : xBase
{
    xPortalAsset* passet;
};

// The scene table's initialiser: (record, asset).
void zPortalInit(void* portal, void* passet);
// Also makes the temporary portal of a warp.
void zPortalInit(_zPortal* portal, xPortalAsset* passet);
void zPortalReset(_zPortal* portal);
void zPortalSave(_zPortal* portal, xSerial* s);
void zPortalLoad(_zPortal* portal, xSerial* s);
s32 zPortalEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);

// Registers the byte-order layout of the portal asset with the package
// reader.
void zPortalRegisterSchemas();

#endif
