#ifndef XLIGHTKIT_H
#define XLIGHTKIT_H

// Light kits ('LKIT'): small fixed sets of kit lights (ambient,
// directional, point, soft spot) that light models in place of, or beside,
// the level lights. The asset is read as it stands; preparing it builds a
// native record (the kit lights and their frames) kept beside it, so no
// address is ever written into the asset.

#include "RwTypes.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct RpLight;
struct RpWorld;
struct xModelInstance;

// The asset's head (20 bytes), then `lightCount` records of 96 bytes.
struct xLightKitAsset
{
    u32 tagID;
    u32 groupID;
    u32 lightCount;
    u32 lightList; // a pointer slot in the file; never written here
    u32 blended;   // likewise
};
static_assert(std::is_standard_layout_v<xLightKitAsset> && sizeof(xLightKitAsset) == 20);
static_assert(offsetof(xLightKitAsset, lightCount) == 8 && offsetof(xLightKitAsset, blended) == 16);

struct xLightKitLightAsset
{
    u32 type; // 1 ambient, 2 directional, 3 point, 4 soft spot
    RwRGBAReal color;
    f32 matrix[16]; // right, up, at, position rows (the fourth column unused)
    f32 radius;
    f32 angle;
    u32 platLight; // must be 0 in the file
};
static_assert(std::is_standard_layout_v<xLightKitLightAsset> && sizeof(xLightKitLightAsset) == 96);
static_assert(offsetof(xLightKitLightAsset, color) == 4 && offsetof(xLightKitLightAsset, matrix) == 20);
static_assert(offsetof(xLightKitLightAsset, radius) == 84 && offsetof(xLightKitLightAsset, platLight) == 92);

// One prepared light: the record's values (colour corrected) and its kit
// light, null for a type outside 1-4.
struct xLightKitLight
{
    u32 type;
    RwRGBAReal color;
    f32 radius;
    f32 angle;
    RpLight* platLight;
};

// A prepared kit.
struct xLightKit
{
    u32 tagID;
    u32 groupID;
    u32 lightCount; // the records the asset holds, at most its own count
    xLightKitLight* lightList;
    u32 blended; // 1 while the light colours hold a blend
    const void* asset;
};

struct xLightKitBlendInfo
{
    xLightKit* lightKit;
    xLightKit* lightKitBlend;
    f32 blendPercentage;
};

// Prepares the LKIT asset of `size` bytes once and returns its record (the
// record made before when it was prepared already; null when the asset is
// too short for its head or no record is free).
xLightKit* xLightKit_Prepare(void* data, u32 size);
// The record of a prepared asset; a record given is returned as it is.
// Null for anything else.
xLightKit* xLightKit_Find(const void* kitOrAsset);

// Makes `kit` the world's light kit, blended towards `blend` by
// `blendPercentage` when a blend kit is given. A null kit takes the current
// kit's lights out of the world.
void xLightKit_Enable(xLightKit* kit, RpWorld* world, xLightKit* blend = nullptr, f32 blendPercentage = 0.0f);
// The model's kit (and blend) on `world`.
void xLightKit_Enable(const xModelInstance& model, RpWorld* world);

// The current state: the kit whose lights are in the world, the blend kit
// and the percentage last applied.
struct xLightKitCurrent
{
    xLightKit* kit;
    xLightKit* blend;
    f32 blendPercentage;
};
xLightKitCurrent* xLightKit_GetCurrent(RpWorld* world);
void xLightKit_GetBlendInfo(xLightKitBlendInfo& info, xModelInstance* model);
// Orders by kit, blend kit, then percentage: 1 when a's is the smaller, -1
// when b's is, 0 when all are equal.
s32 xLightKit_Compare(xLightKitBlendInfo& a, xLightKitBlendInfo& b);

// Registers the asset layout (32-bit words throughout).
void xLightKitRegisterSchemas();

// Destroys the kit's lights and frees its record (the asset is unloaded).
void xLightKit_Destroy(xLightKit* kit);

#endif
