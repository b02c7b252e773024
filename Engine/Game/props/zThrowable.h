#ifndef ZTHROWABLE_H
#define ZTHROWABLE_H

// The throwable registry: for the current scene, which models stand for
// objects that can be grabbed and thrown, and how (size class, carry
// animation, throw and drop speeds, flight time, spin, splash, collision
// and destruction callbacks, shrapnel). Rebuilt at every scene setup from
// the scene's "Throwable Table" assets ('TRWT') and from registrations by
// other modules; once complete it marks the scene's static objects,
// boulders and platforms whose model it knows. It also keeps eight slots
// for objects in flight.
//
// Scene setup calls, in order: StartScenePrepare, AddBasicTypes, the other
// modules' registrations, FinishScenePrepare.

#include "xMath3.h"
#include "xTableAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct zShrapnelAsset;

enum zThrowableSize
{
    ezThrowableSize_Small = 0,
    ezThrowableSize_Medium = 1,
    ezThrowableSize_Large = 2,
    ezThrowableSize_Count
};

constexpr u32 k_THROWABLE_TABLE_TYPE = 0x54525754; // 'TRWT'
constexpr u32 k_THROWABLE_TABLE_VERSION = 3;
// The table's head is an xTableAsset.
constexpr u32 k_THROWABLE_TABLE_HEAD_SIZE = sizeof(xTableAsset);
constexpr u32 k_THROWABLE_TABLE_ROW_SIZE = 20;
constexpr u32 k_THROWABLE_LINK_SIZE = 32;

// Properties every scene has room for beyond its tables' rows.
constexpr u32 k_THROWABLE_BASE_PROPERTIES = 48;
// Map entries a registration adds: the model, model ".DFF", model ".MINF".
constexpr u32 k_THROWABLE_KEYS_PER_MODEL = 3;
constexpr s32 k_THROWABLE_RUNNING_MAX = 8;
// Rows read from all of a scene's tables together (the rest are reported).
constexpr u32 k_THROWABLE_MAX_ROWS = 4096;

// One row of a throwable table, in host order (the asset's rows stay
// big-endian in package memory and are read field by field).
struct ThrowableTableAssetRow
{
    u32 model;    // asset id of the model
    u32 type;     // zThrowableSize
    u32 shrapnel; // shrapnel asset id, 0 = none
    s32 damage;
    f32 damageRadius;
};
static_assert(std::is_standard_layout_v<ThrowableTableAssetRow> && sizeof(ThrowableTableAssetRow) == 20);
static_assert(offsetof(ThrowableTableAssetRow, shrapnel) == 8 && offsetof(ThrowableTableAssetRow, damageRadius) == 16);

// (in/out time fraction, thrown entity, hit entity, hit point, hit normal,
// two floats, callback data).
typedef u32 (*zThrowableCollideCB)(f32* t, xEnt* thrown, xEnt* hit, const xVec3* point, const xVec3* normal, f32 a,
                                   f32 b, void* data);
// (entity, callback data, flag).
typedef u32 (*zThrowableDestroyCB)(xEnt* ent, void* data, u32 flag);

// A size class (the built-in table of three).
struct StaticThrowableProperty
{
    u32 animCode; // carry animation code: xStrHash of "Small", "Medium", "Large"
    f32 minThrowSpeed;
    f32 maxThrowSpeed;
    f32 dropSpeed;
    f32 maxThrowTime; // seconds
    f32 rotationRate; // radians per second
    zThrowableCollideCB collideCB;
    zThrowableDestroyCB destroyCB;
    const char* splashName;
    u32 flags;
};

// One registered kind of throwable.
struct zThrowableProperty
{
    f32 minThrowSpeed;
    f32 maxThrowSpeed;
    f32 dropSpeed;
    f32 maxThrowTime;
    f32 rotationRate;
    zThrowableCollideCB collideCB;
    void* collideCBData;
    zThrowableDestroyCB destroyCB;
    void* destroyCBData;
    zShrapnelAsset* shrapnel; // or null
    s32 splashID;             // -1 for none
    u32 flags;
    xVec3 preferOffset; // preferred carry offset
    xVec3 preferUp;     // and up direction
};

// One map entry: a model key and the property it finds.
struct ThrowableModelMap
{
    u32 model;
    u32 property; // index into the property array
    u32 animCode;
};

// One object in flight (thrown entity null when the slot is free).
struct RunningThrow
{
    xEnt* ent;
    xEnt* target;
    const zThrowableProperty* property;
    f32 flightTime;
    f32 radius;
    f32 spinRate;
    xVec3 spinAxis;
    xVec3 startPos;
    xVec3 velocity;
    xVec3 lastPos;
    xVec3 collCenter;
    xVec3 splashPoint;
    s32 upgradeLevel;
    u32 flags;
};

// The size classes, indexed by zThrowableSize (small past large).
const StaticThrowableProperty& zThrowableSizeClass(u32 size);

void zThrowableRegisterSchemas();

// Forgets the previous scene's map, properties and slots and opens a new
// preparation (map unsorted, registrations allowed once the tables are in).
void zThrowableSystemStartScenePrepare();
// Reads every throwable table of the scene: makes the map and property
// array (with room for the tables' rows and further registrations) and
// registers each row. Once per preparation.
void zThrowableSystemAddBasicTypes();
// The same over `tables` tables in host order (their layout applied) that
// `tableAt` hands out with their sizes.
void zThrowableSystemAddBasicTypesFrom(s32 tables, const void* (*tableAt)(s32 index, u32* size));
// True when the unsorted map already holds `model` (linear search; only
// between AddBasicTypes and FinishScenePrepare).
bool zThrowableSystemModelAddedBeforeSort(u32 model);
// Adds a kind of throwable under `model` (its own id, ".DFF" and ".MINF").
// Nothing before AddBasicTypes; refused with a report when the property
// array or the map is full. preferOffset defaults to zero, preferUp to
// world up. True when it was added.
bool zThrowableSystemRegister(u32 model, u32 animCode, f32 minThrowSpeed, f32 maxThrowSpeed, f32 dropSpeed,
                              f32 maxThrowTime, f32 rotationRate, zThrowableCollideCB collideCB, void* collideCBData,
                              zThrowableDestroyCB destroyCB, void* destroyCBData, zShrapnelAsset* shrapnel,
                              const char* splashName, u32 flags, const xVec3* preferOffset = nullptr,
                              const xVec3* preferUp = nullptr);
// Sorts the map, marks the scene's throwable statics, boulders and
// platforms (extra flag XENT_MORE_FLAGS_MOVES on the entity and its asset)
// and clears the running-throw slots.
void zThrowableSystemFinishScenePrepare();
// Scene reset: clears the running-throw slots.
void zThrowableSystemReset();
// Every frame: visits the running-throw slots.
void zThrowableSystemUpdate(f32 dt);
// The slot whose thrown entity is `ent`, -1 for none.
s32 zThrowableSystemFindRunningThrow(const xEnt* ent);
// The property registered under `model` (sorted map only), with its carry
// animation code; null for 0xFFFFFFFF and unknown models.
const zThrowableProperty* zThrowableSystemFindProperty(u32 model, u32* animCode = nullptr);
// The splash type a size class's throwables make in water in this scene
// (from its splash name), -1 for none.
s32 zThrowableSizeSplashType(u32 size);
// True when `model` has a property (sorted map only).
bool zThrowableSystemModelAdded(u32 model);

// What the registry holds (tests and the development tweaks).
struct zThrowableSystemState
{
    u32 propertyCount;
    u32 propertyMax;
    u32 mapCount;
    u32 mapMax;
    bool sorted;
    bool slotsReady;
};
zThrowableSystemState zThrowableSystemGetState();
const RunningThrow* zThrowableSystemRunningThrows();

// The size classes' callbacks (registered; nothing in flight calls them).
u32 zThrowableSystemSmallCollideCB(f32* t, xEnt* thrown, xEnt* hit, const xVec3* point, const xVec3* normal, f32 a,
                                   f32 b, void* data);
u32 zThrowableSystemMediumCollideCB(f32* t, xEnt* thrown, xEnt* hit, const xVec3* point, const xVec3* normal, f32 a,
                                    f32 b, void* data);
u32 zThrowableSystemLargeCollideCB(f32* t, xEnt* thrown, xEnt* hit, const xVec3* point, const xVec3* normal, f32 a,
                                   f32 b, void* data);
u32 zThrowableSystemDefaultDestroyCB(xEnt* ent, void* data, u32 flag);

#endif
