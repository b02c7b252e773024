#ifndef ZRUBBLEGENERATOR_H
#define ZRUBBLEGENERATOR_H

// Rubble generators throw pieces of rubble from source markers onto free
// destination markers, on a timer, on the spawn event or all at once at the
// start. Each piece flies a closed-form arc (zRubbleFlight) that lands it
// exactly on its destination, hops a few times, raises dust and a landing
// sound on its first hits and settles there, holding the destination until
// it breaks. The pieces are simple objects of one pool (at most 64) shared
// by every generator of the scene.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xModel.h"
#include "zDestructible.h"
#include "zEntSimpleObj.h"
#include "zRubbleFlight.h"

#include <cstddef>
#include <type_traits>

struct zScene;
struct RpAtomic;
struct xModelBucket;
struct zMeshCircle;
struct zRubbleGenerator;

enum zRubbleLandType
{
    ezRubbleLandType_None = 0,
    ezRubbleLandType_Dust = 1
};

struct zRubbleGeneratorAsset
{
    static constexpr u16 VERSION = 8;
    enum
    {
        FLAG_FROZEN_FOUNTAIN = 0x01,
        FLAG_ON = 0x02,
        FLAG_FILL_AT_START = 0x04,
        FLAG_SPIN_DIES_OUT = 0x08,
        FLAG_BLOCK_NPCS = 0x10,
        FLAG_SMASH_ME = 0x20
    };
    xDynAsset head;
    u32 flags;
    u32 spawnFrom;
    u32 spawnTo;
    u32 modelCount;
    u32 modelOffset; // from the end of the head to the model ids
    f32 spawnRate;
    u32 spawnLimit;
    f32 minLaunchAngle, maxLaunchAngle;
    f32 minBouncesDistRatio, maxBouncesDistRatio;
    f32 minRotations, maxRotations;
    u32 landEffectType;
    u32 repeatType;
    u32 launchSoundGroupId;
    u32 landSoundGroupId;

    static const char* type_name() { return "game_object:RubbleGenerator"; }
};
static_assert(std::is_standard_layout_v<zRubbleGeneratorAsset> && sizeof(zRubbleGeneratorAsset) == 84);
static_assert(offsetof(zRubbleGeneratorAsset, modelCount) == 28 && offsetof(zRubbleGeneratorAsset, spawnRate) == 36);
static_assert(offsetof(zRubbleGeneratorAsset, landEffectType) == 68 &&
              offsetof(zRubbleGeneratorAsset, landSoundGroupId) == 80);

// One pooled piece.
struct zRubble : zEntSimpleObj
{
    static constexpr u32 MAX_DESTRUCT_STATES = 3;
    static constexpr f32 DESTROY_TIME = 7.0f;
    // A piece smaller than this blocks no NPC.
    static constexpr f32 MIN_CIRCLE_RADIUS = 0.5f;
    static constexpr f32 CIRCLE_SCALE = 1.25f;

    u8 active;
    u8 NPCCollision;
    u8 pickedup;
    zRubbleGenerator* parent;
    u32 landEffectType;
    f32 dustRemainder;
    u32 landSoundGroup; // sound group handle
    zRubbleFlight flight;
    f32 radius; // of the model's bounding sphere
    f32 timeToDestroy;
    s32 destination; // index of the parent's destination it holds, -1 none
    u32 modelIndex;
    u8 assetBytes[k_SIMPLEOBJ_ASSET_LINKS]; // the built-in entity asset
    // The embedded destructible, with room for three states, run by the
    // shared destructible code. While the piece is in play with one, the
    // simple object's `destructible` points at it (so the hits of others
    // reach it); the record and the states' models stay until the next
    // throw sets up another or the pool goes. Without one (`destruct.asset`
    // null) any hit breaks the piece.
    zDestructible destruct;
    zDestructibleState destructStates[MAX_DESTRUCT_STATES];
    xModelInstance* stateModels[MAX_DESTRUCT_STATES]; // loaded for the states, or null
    xMat4x3* stateModelMats[MAX_DESTRUCT_STATES];     // their own matrices, given back before they are freed
    xModelInstance baseLook;                          // the thrown model, as the destructible puts it back
    zMeshCircle* circle;                              // on the navigation mesh while settled, or null

    // Called by the common player's collision when the player touches a
    // chunk: a piece still in flight or bouncing hits itself with damage
    // 100000 (it breaks) and answers true, so the player takes a hit; a
    // settled one is a rock to stand on and answers false.
    static bool HitPlayer(const xBase* chunk);
    // The piece hits itself with `damage` (hit type 0): through its
    // destructible's hit, so its filter decides; without a destructible
    // the piece breaks. Nothing for a piece out of play.
    void Hit(u32 damage);
    // Sets up the piece's destructible from `d` (the thrown model's
    // "_destruct" asset; null: none) and resets it for the piece: false
    // (the piece is not thrown) when it has more states than a piece holds
    // or a state's model cannot be had.
    bool DestructibleInit(const xDestructibleAsset* d);
    // Frees the states' models and clears the destructible.
    void DestructibleFree();
    // A settled piece that blocks NPCs stands on the navigation mesh under
    // it as a circle taken from the scene's pool; ReleaseCircle gives it
    // back.
    void SetupMeshCircle();
    void ReleaseCircle();
    // Sets the piece up as pool entry `index` with the model `modelID`.
    void Init(u32 index, u32 modelID);
    // Starts a throw from `from` to `to`; false (the piece stays in the
    // pool) when no arc fits or its destructible is refused.
    bool Activate(zRubbleGenerator& gen, u32 model, const xVec3& from, const xVec3& to, f32 angle, f32 rotations,
                  f32 ratio);
    void Update(f32 dt);
    void Deactivate();
    void Pose();
    void HandleGroundHit(u32 hit, bool settled);
};

struct zRubbleGenerator : xBase
{
    static constexpr u32 MAX_MODELS = 16;
    static constexpr u32 MAX_SOURCES = 32;
    static constexpr u32 MAX_DESTINATIONS = 64;
    static constexpr u32 MAX_CANDIDATES = 33;
    static constexpr u32 POOL_MAX = 64;
    static constexpr f32 FREEZE_TIME = 1.5f;

    struct model_type
    {
        u32 id;
        RpAtomic* atomic;
        xModelBucket** buckets;
        const xDestructibleAsset* destruct; // the model's "_destruct" asset, or null
    };

    const zRubbleGeneratorAsset* asset; // null when the asset was refused
    const u32* modelIDs;
    u32 modelCount;
    model_type models[MAX_MODELS];
    u32 spawnFromCount;
    xVec3 spawnFrom[MAX_SOURCES];
    u32 spawnToCount;
    xVec3 spawnTo[MAX_DESTINATIONS];
    zRubble* spawnToOccupied[MAX_DESTINATIONS];
    f32 nextSpawnTime;
    s32 spawnCount;
    u8 on;
    u8 frozenObjectFountain;
    u8 hitByFreezeRay;
    u8 initialGeneration;
    f32 timeToFreeze;
    u32 modelUsedSetBits;
    u8 modelUsedMask;
    u32 launchSoundGroup;
    u32 landSoundGroup;

    // The scene's creation hook (row "game_object:RubbleGenerator").
    static void InitDynamic(void* record, xDynAsset* asset, u32 size);
    static void RegisterSchemas();
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    void Reset();
    void Update(f32 dt);
    // One throw; false when nothing was thrown.
    bool Spawn();
    void HandleEvent(u32 event);
    // The pool size this generator asks for: its limit (or its destination
    // count) plus one.
    u32 PoolShare() const;
};

void zRubbleGeneratorSceneSetup(zScene* s);
// Gives back what the pieces took from the scene (model instances, grid
// cells, navigation circles) and empties the pool; the scene's exit calls
// it before the scene's memory goes.
void zRubbleGeneratorSceneExit();
void zRubbleGeneratorUpdate(zScene* s, f32 dt);
void zRubbleGeneratorRender();
void zRubbleGeneratorReset(zScene* scene);

namespace zRubble_internal
{
// The pool of pieces of the current scene.
zRubble* Pool(u32& count);
// The generators the scene hooks run over (the scene's by default).
void SetGenerators(zRubbleGenerator* generators, u32 count);
// Where events of pieces and generators to themselves go (zEntEvent by
// default).
void SetSend(void (*send)(xBase* to, u32 event));
} // namespace zRubble_internal

#endif
