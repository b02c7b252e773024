#ifndef ZPORTAL_H
#define ZPORTAL_H

// Portals: the records a scene change goes through. Not built yet beyond
// the records themselves; the portal object's creation and events come
// with the level logic.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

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

struct _zPortal : xBase
{
    xPortalAsset* passet;
};

#endif
