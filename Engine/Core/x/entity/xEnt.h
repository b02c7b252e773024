#ifndef XENT_H
#define XENT_H

// The entity record and the entity asset head. For now the asset head and
// the leading fields of the record that the scene's entity lists and the
// event dispatcher read, and the collision results the rumble box emitter
// reads; the rest arrives with the entity pipeline.

#include "xBase.h"
#include "xCollide.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

// The first 80 bytes of every entity asset; the kind's own fields and the
// links follow.
struct xEntAsset
{
    xBaseAsset base;
    u8 flags;
    u8 subtype;
    u8 pflags;
    u8 moreFlags;
    u32 surfaceID;
    xVec3 ang;
    xVec3 pos;
    xVec3 scale;
    f32 redMult;
    f32 greenMult;
    f32 blueMult;
    f32 seeThru;
    f32 seeThruSpeed;
    u32 modelInfoID;
    u32 animListID;
};
static_assert(std::is_standard_layout_v<xEntAsset> && sizeof(xEntAsset) == 80);
static_assert(offsetof(xEntAsset, flags) == 8 && offsetof(xEntAsset, surfaceID) == 12);
static_assert(offsetof(xEntAsset, ang) == 16 && offsetof(xEntAsset, pos) == 28 && offsetof(xEntAsset, scale) == 40);
static_assert(offsetof(xEntAsset, redMult) == 52 && offsetof(xEntAsset, seeThru) == 64);
static_assert(offsetof(xEntAsset, modelInfoID) == 72 && offsetof(xEntAsset, animListID) == 76);

// Collision types (`collType`): one bit each.
constexpr u8 XENT_COLLTYPE_NONE = 0x00;
constexpr u8 XENT_COLLTYPE_TRIG = 0x01;
constexpr u8 XENT_COLLTYPE_STAT = 0x02;
constexpr u8 XENT_COLLTYPE_DYN = 0x04;
constexpr u8 XENT_COLLTYPE_NPC = 0x08;
constexpr u8 XENT_COLLTYPE_PLYR = 0x10;
constexpr u8 XENT_COLLTYPE_INHIBITOR = 0x20;

// Entity collision: entry 0 of `colls` is the floor slot (the other slots
// arrive with the collision system).
struct xEntCollis
{
    xCollis colls[1];
};

struct xEnt;
struct xScene;
struct xModelInstance;

// Per-frame update and render hooks of an entity.
typedef void (*xEntUpdateCallback)(xEnt* ent, xScene* sc, f32 dt);
typedef void (*xEntRenderCallback)(xEnt* ent);

struct xEnt : xBase
{
    xEntAsset* asset; // in package memory
    u16 idx;
    u8 flags;
    u8 miscflags;
    u8 subType;
    u8 pflags;
    u16 moreFlags;
    u8 isCulled : 2;
    u8 collisionEventReceived : 2; // 1 collision on, 2 collision off (set by the event dispatcher)
    u8 driving_count : 7;
    u8 driving_reset : 1;
    u8 num_ffx;
    u8 collType;
    u8 collLev;
    u8 chkby;
    u8 penby;
    xModelInstance* model;     // root of the rendered model chain, or null
    xEntUpdateCallback update; // per-frame update, or null
    xEntRenderCallback render; // render, or null
    xEntCollis* collis;
    xEnt* driver; // the entity this one is carried by, or null
    xEnt* driven; // the entity stacked on this one, or null
};

// True when objects of that base type are entities (have an xEnt record).
bool xEntValidType(unsigned char baseType);

// True when the entity is drawn: always while invisible walls are shown,
// else when its visible bit is set and the hidden bits 0x04 and 0x80 are
// clear.
bool xEntIsVisible(const xEnt* ent);

#endif
