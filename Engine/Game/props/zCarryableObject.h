#ifndef ZCARRYABLEOBJECT_H
#define ZCARRYABLEOBJECT_H

// Carryable objects: simple objects that a character picks up, carries and
// drops, each with a carry property asset that tells the carrier how to
// hold and use it (its size class, and what the action button does with
// it). The object is made, set up, reset and answers events as a simple
// object; it adds the property, the carrier and its own update.
//
// An asset whose property or model does not resolve to the right kind is
// reported and makes an inert object that only answers to its id.

#include "xDynAsset.h"
#include "xEnt.h"
#include "xTypes.h"
#include "zEntSimpleObj.h"

#include <cstddef>
#include <type_traits>

struct xBase;
struct xScene;

struct zCarryableObjectAsset
{
    xDynAsset head;
    xEntAsset entAsset; // its object head is overwritten from `head` at construction
    xSimpleObjAsset simpleObjAsset;
    u32 propertyAsset; // asset id of the carry property

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Carrying:Carryable Object"; }
};
static_assert(std::is_standard_layout_v<zCarryableObjectAsset> && sizeof(zCarryableObjectAsset) == 112);
static_assert(offsetof(zCarryableObjectAsset, entAsset) == 16);
static_assert(offsetof(zCarryableObjectAsset, simpleObjAsset) == 96);
static_assert(offsetof(zCarryableObjectAsset, propertyAsset) == 108);

// The common part of every carry property (a dynamic asset; the type hash
// of its head names the kind of use).
struct zCarryableProperty
{
    xDynAsset head;
    u32 shrapnelID;
    u32 animCode; // size class: xStrHash("Small"), "Medium" or "Large"
    u8 destroyDrop;
    u8 pad[3];

    static constexpr u16 VERSION = 1;
};
static_assert(std::is_standard_layout_v<zCarryableProperty> && sizeof(zCarryableProperty) == 28);

// The kinds of use, by the type hash of the property's head.
enum zCarryablePropertyKind : s32
{
    eCarryUseNone = -1, // not a carry property
    eCarryUseGeneric = 0,
    eCarryUseSwipe = 1,
    eCarryUseHide = 2,
    eCarryUseAttract = 3,
    eCarryUseRepel = 4,
    eCarryUseGlide = 5,
    eCarryUseRoll = 6,
    eCarryUseCount = 7
};

// Generic, swipe and hide uses: the use animation's code is added to the
// size class's.
struct zCarryableCodedUseProperty
{
    zCarryableProperty base;
    u32 useAnimCode;
};
static_assert(std::is_standard_layout_v<zCarryableCodedUseProperty> && sizeof(zCarryableCodedUseProperty) == 32);

// Glide use: up or down, and seconds of glide per take-off.
struct zCarryableGlideUseProperty
{
    zCarryableProperty base;
    u32 DirectionOfFlight; // xStrHash("Down") or xStrHash("Up")
    f32 timer;

    static constexpr u32 TYPE = 0x49F973A6;
    static bool Is(const zCarryableProperty* p) { return p != nullptr && p->head.type == TYPE; }
};
static_assert(std::is_standard_layout_v<zCarryableGlideUseProperty> && sizeof(zCarryableGlideUseProperty) == 36);

struct zCarryableGenericUseProperty : zCarryableCodedUseProperty
{
    static constexpr u32 TYPE = 0x35F3B22A;
    static bool Is(const zCarryableProperty* p) { return p != nullptr && p->head.type == TYPE; }
};
struct zCarryableSwipeUseProperty : zCarryableCodedUseProperty
{
    static constexpr u32 TYPE = 0x1E175B3F;
    static bool Is(const zCarryableProperty* p) { return p != nullptr && p->head.type == TYPE; }
};
struct zCarryableHideUseProperty : zCarryableCodedUseProperty
{
    static constexpr u32 TYPE = 0x0A77713D;
    static bool Is(const zCarryableProperty* p) { return p != nullptr && p->head.type == TYPE; }
};
struct zCarryableAttractUseProperty : zCarryableProperty
{
    static constexpr u32 TYPE = 0x45F261C6;
    static bool Is(const zCarryableProperty* p) { return p != nullptr && p->head.type == TYPE; }
};
struct zCarryableRepelUseProperty : zCarryableProperty
{
    static constexpr u32 TYPE = 0x0A21FFAD;
    static bool Is(const zCarryableProperty* p) { return p != nullptr && p->head.type == TYPE; }
};
struct zCarryableRollUseProperty : zCarryableProperty
{
    static constexpr u32 TYPE = 0x0BD00FA0;
    static bool Is(const zCarryableProperty* p) { return p != nullptr && p->head.type == TYPE; }
};

// The kind a type hash names (eCarryUseNone for any other hash), the size
// of its record (0 for none) and its name for messages and the level
// cooker ("Carrying:Glide Use Property" and so on; only the hash is in the
// data).
zCarryablePropertyKind zCarryablePropertyKindOf(u32 typeHash);
u32 zCarryablePropertyRecordSize(zCarryablePropertyKind kind);
const char* zCarryablePropertyKindName(zCarryablePropertyKind kind);
u32 zCarryablePropertyTypeHash(zCarryablePropertyKind kind);

// Checks a carry property asset of `size` bytes: a known kind, version 1,
// its record and links inside the asset. On a fault `why` says what is
// wrong (a fixed text) and the answer is false.
bool zCarryablePropertyCheck(const void* asset, u32 size, const char** why);

struct zCarryableObject : zEntSimpleObj
{
    zCarryableObjectAsset* carryAsset;  // null for an inert object
    const zCarryableProperty* property; // the carry property
    f32 time;                           // use time left (the glide's)
    xEnt* carriedBy;                    // the carrier, or null

    // Dynamic-asset loader: checks the asset and what it names and builds
    // the object in place (an inert one when they do not hold).
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);
    static void UpdateCB(xEnt* ent, xScene* sc, f32 dt);

    // Base type 163.
    static bool IsCarryable(const xBase* b);
    // The carryable object `b` is, or null (also for an inert one).
    static zCarryableObject* From(xBase* b);
    static zCarryableObject* From(xEnt* e);

    bool Inert() const { return carryAsset == nullptr; }
    // At scene set-up: the entity's set-up and reset, then the scene's
    // entity lists.
    void Setup();
    // Back to its asset's place, free.
    void Reset();
    const zCarryableProperty* GetProperty() const { return property; }
    xEnt* CarriedBy() const { return carriedBy; }
    void Picked(xEnt* carrier) { carriedBy = carrier; }
    f32 GetTime() const { return time; }
    void SetTime(f32 t) { time = t; }
    // The carrier let it go: free, and it falls from where it was last
    // placed rather than hang there.
    void Dropped();
    // Put down: free, and it falls from where it is.
    void Drop();

    // Scene set-up of a carryable base object (the scene's setup table).
    static void Setup(xBase* b);
    // Tells a carried entity that the player let it go: a carryable object
    // becomes free; any other kind is left alone.
    static void Dropped(xEnt* e);
};

// The asset layouts for the package reader: the object and every kind of
// carry property.
void zCarryableObjectRegisterSchemas();

#endif
