#ifndef ZGRAPPLE_H
#define ZGRAPPLE_H

// Grapple points: a grapple marks an entity, a 12-byte marker, or a group
// of them (groups may nest) as points something may grapple to. At scene
// initialisation the points of every grapple are gathered into one flat
// list of the scene; each point refers to the live position of its entity
// or marker, so it follows a moving entity with no work per frame. The
// grapple itself carries an on/off flags word that its events switch.
//
// A group that holds itself, directly or through other groups, is
// reported and walked once; groups nested deeper than
// k_GRAPPLE_MAX_GROUP_DEPTH are reported and not walked further.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zScene;

struct zGrappleAsset
{
    xDynAsset head;
    u32 object;    // an entity, a group or a marker
    xVec3 offset;  // kept with every entity point of this grapple
    u32 grapFlags; // the flags at initialisation and reset; 0x01 on

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "game_object:Grapple"; }
};
static_assert(std::is_standard_layout_v<zGrappleAsset> && sizeof(zGrappleAsset) == 36);
static_assert(offsetof(zGrappleAsset, object) == 16 && offsetof(zGrappleAsset, offset) == 20);
static_assert(offsetof(zGrappleAsset, grapFlags) == 32);

constexpr u32 k_GRAPPLE_ON = 0x01;
constexpr u32 k_GRAPPLE_MAX_GROUP_DEPTH = 16;

struct zGrapple : xBase
{
    zGrappleAsset* grappleAsset; // null when the asset was too short
    u32 flags;
};

struct zGrapplePoint
{
    zGrapple* grap;
    const xVec3* pos;     // the entity model's translation, or the marker's position
    const xMat4x3* local; // the entity model's matrix (null for a marker)
    const xVec3* offset;  // the grapple's offset (null for a marker)
    void* optr;           // the entity, or the marker asset
};

// The dynamic-type creator of "game_object:Grapple".
void zGrapple_Init(void* record, xDynAsset* asset, u32 size);
s32 zGrapple_EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Builds the scene's point list from its grapples.
void zGrapple_SceneInit(zScene* s);
// Every grapple with a point back to its asset's flags.
void zGrapple_Reset();
// The points `id` resolves to, written to `out` (null: only counted) for
// `grapple`; the number of points.
u32 zGrapple_Recurse(u32 id, zGrapplePoint* out, zGrapple* grapple);

// The scene's list (null and 0 without points).
zGrapplePoint* zGrapple_Points();
u32 zGrapple_PointCount();

void zGrappleRegisterSchemas();

#endif
