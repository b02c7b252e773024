#ifndef ZZIPLINE_H
#define ZZIPLINE_H

// Zip lines: data objects naming a spline to slide along, the entity they
// are bound to, a hang length, a speed and a dismount type, with two bits
// of state that level events change. The spline and the bound entity are
// looked up at scene setup and kept here; the asset stays as it is.

#include "xBase.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zScene;
struct xNurbs;
struct xEnt;

struct zZipLineAsset
{
    xBaseAsset base;
    u8 dismount_type;
    u8 pad[3];
    xVec3 position;
    f32 hang_length;
    u32 startSplineID;
    u32 boundEntityID; // 0: none
    f32 speed;
    u32 flags;
};
static_assert(std::is_standard_layout_v<zZipLineAsset> && sizeof(zZipLineAsset) == 44);
static_assert(offsetof(zZipLineAsset, dismount_type) == 8 && offsetof(zZipLineAsset, position) == 12);
static_assert(offsetof(zZipLineAsset, hang_length) == 24 && offsetof(zZipLineAsset, startSplineID) == 28);
static_assert(offsetof(zZipLineAsset, boundEntityID) == 32 && offsetof(zZipLineAsset, speed) == 36);
static_assert(offsetof(zZipLineAsset, flags) == 40);

struct zZipLine : xBase
{
    zZipLineAsset* asset;
    u8 enabled;
    u8 gotDismount;
    xNurbs* spline;    // from startSplineID at setup, or null
    xEnt* boundEntity; // from boundEntityID at setup, or null
};

// Object table entry ("Zip Line") and the typed creation; an asset too short
// for its record and links leaves an inert object and a report.
void zZipLineInit(void* zipline, void* asset);
void zZipLineInit(zZipLine* zipline, zZipLineAsset* asset, u32 assetSize);
void zZipLineSetup(zZipLine* zipline, zScene* s);
s32 zZipLineEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

// Layout of 'ZLIN' assets.
void zZipLineRegisterSchemas();

#endif
