#ifndef ZPLATFORM_H
#define ZPLATFORM_H

// Platforms.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"
#include "zEnt.h"

struct xScene;

// What the players read of a platform's asset.
struct xPlatformAsset
{
    u8 type;
    u8 pad;
    u16 flags; // 0x1: shakes when ridden or left
};

// A platform: the riding players read its kind and flags.
struct zPlatform : zEnt
{
    const xPlatformAsset* passet;
    u8 subType;
    u16 plat_flags; // 0x1: rideable
};

// Riding notices of sub-type 9 platforms and the shake a rider gives; they
// do nothing until platforms move.
void zPlatform_Mount(zPlatform* plat);
void zPlatform_Dismount(zPlatform* plat);
void zPlatform_Shake(zPlatform* plat, f32 ignored, f32 amplitude, f32 frequency);

void zPlatform_ScenePrepare();

void zPlatform_ReReset(zPlatform* plat, xScene* sc);

void zPlatform_Reset(zPlatform* plat, xScene* sc);

void zPlatform_Setup(zPlatform* plat, xScene* sc);

#endif
