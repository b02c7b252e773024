#ifndef ZICON_H
#define ZICON_H

// World icons ("Quorvalians:Icon"): the swirl marker floating at a fixed
// place, fading in as the camera comes near; and the interaction icons the
// levers, launches and heist points draw over themselves.

#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

enum zInteractionType : s32;
struct zScene;

// The asset (big-endian on disc), exactly 48 bytes plus 32 per link.
struct zIconAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    xVec3 position;
    f32 yaw;    // degrees
    f32 pitch;  // degrees
    f32 roll;   // degrees
    f32 radius; // distance at which the icon has faded out
    u32 flags;  // bit 0: shown

    static const char* type_name() { return "Quorvalians:Icon"; }
};
static_assert(std::is_standard_layout_v<zIconAsset> && sizeof(zIconAsset) == 48);
static_assert(offsetof(zIconAsset, position) == 16 && offsetof(zIconAsset, radius) == 40);

constexpr u32 k_ZICON_SHOWN = 0x1;

struct zIcon : xBase
{
    const zIconAsset* iconAsset;
    xMat4x3 mat;
    f32 currAlpha;
    u32 runFlags;
};

// The asset's byte layout for the package reader.
void zIconRegisterSchemas();

// Loader of the dynamic type table. An asset whose size, version or type
// does not match is reported; the icon then stays hidden.
void zIcon_Init(void* record, xDynAsset* asset, u32 assetSize);
void zIcon_Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
s32 zIcon_EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Scene update: the shared swirl turns and every icon's opacity moves.
void zIcon_Update(f32 dt);
void zIcon_Update(zScene* s, f32 dt);

// Scene reset: every icon's shown bit from its asset again (the opacity is
// kept).
void zIcon_Reset();
void zIcon_Reset(zScene* s);

// Every world icon of the current scene (from zReticle_Render).
void zIcon_RenderAll();
// Whether any world icon of the current scene would draw.
bool zIcon_AnyVisible();

// The shared swirl angle of the world icons.
f32 zIcon_GetAngle();
void zIcon_SetAngle(f32 angle);

// The icon's new opacity one frame on. Hidden, the target is 0; shown, it
// is 0.75 within one unit of the camera, falling linearly in the squared
// distance to 0 at `maxDist`. The opacity moves towards the target by at
// most 1.0 x dt up and 2.0 x dt down and stays within [0, 1].
f32 zIcon_GetNewAlpha(f32 alpha, f32 dt, const xVec3& position, bool show, f32 maxDist);

// A world icon at `matrix` with opacity `alpha`: nothing at alpha 0.00001
// or less.
void zIcon_Render(const xMat4x3& matrix, f32 alpha);
// An interaction icon: the two interaction colours at any opacity that
// leaves a colour alpha above 0 (a world icon needs more than 0.00001);
// the type does not change the drawing.
void zIcon_Render(const xMat4x3& matrix, f32 alpha, zInteractionType type);
// The icon proper: the swirl at the shared angle in the two colours, then
// the letter a little in front along the matrix's at axis, in the letter
// colour with the first colour's alpha.
void zIcon_Render(const xMat4x3& matrix, const xColor_tag& first, const xColor_tag& second);

#endif
