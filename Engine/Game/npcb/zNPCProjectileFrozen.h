#ifndef ZNPCPROJECTILEFROZEN_H
#define ZNPCPROJECTILEFROZEN_H

// Frozen projectiles: a grub frozen in flight becomes an ice block with
// the grub inside, a physics boulder that falls, bounces and rolls, can be
// picked up and thrown, shatters when thrown into something or when it
// dies early, and otherwise melts after its lifetime into a pool of water
// drawn as a decal under it. The blocks come from one pool per scene.

#include "xEnt.h"
#include "xEntBoulder.h"
#include "xMath3.h"
#include "xResponseCurve.h"
#include "xTypes.h"
#include "containers.h"
#include "zLightweight.h"

struct RpAtomic;
struct RwTexture;
struct xModelInstance;
struct zShrapnelAsset;

enum zNPCProjectileFrozenType
{
    ezNPCProjectileFrozenType_Invalid = -1,
    ezNPCProjectileFrozenType_Grub = 0,
    ezNPCProjectileFrozenType_TrackingGrub = 1,
    ezNPCProjectileFrozenType_Count = 2
};

// One type's assets; the entity asset and the boulder block follow each
// other, as the boulder reads its block right after the entity asset.
struct FrozenProjectileAssets
{
    u32 outerModelID;
    u32 innerModelID;
    u32 shrapnelID;
    u32 decalTextureID;
    zShrapnelAsset* shrapnel;
    RpAtomic* innerModelFile;
    RwTexture* decalTexture;
    xEntAsset entAsset;
    xEntBoulderAsset boulderAsset;
};
static_assert(offsetof(FrozenProjectileAssets, boulderAsset) ==
              offsetof(FrozenProjectileAssets, entAsset) + sizeof(xEntAsset));

constexpr u32 FROZEN_PROJECTILE_ENT_ID = 0xF9335967;
constexpr u32 FROZEN_PROJECTILE_THROW_ID = 0xBB54A05B;

// Settings (tweaks of development builds).
extern f32 DECAL_LIFETIME;
extern f32 DECAL_SIZE;
extern s32 THROWN_DAMAGE;
extern f32 FROZEN_LIFETIME;
constexpr f32 THROWN_DAMAGE_RADIUS = 0.4f;
constexpr f32 FALL_OUT_OF_WORLD_THRESHOLD = -40.0f;
constexpr f32 angularSpeedMult = 0.0530516f; // 1 / (6 pi)

class zNPCProjectileFrozen : public xEntBoulder
{
public:
    void Setup();
    void Reset();
    void Update(f32 dt);
    void Render();
    void PostRender2d() {}
    void PostRender3d() {}
    void Exit();
    bool IsActive() const { return active != 0; }

    void Init(zNPCProjectileFrozenType newType);
    bool Activate(const xMat4x3& frameMatrix, const xVec3& velocity, zNPCProjectileFrozenType newType);
    void Explode();
    void Melt();
    void LeaveGrid();
    void FreeModels();

    u8 active;
    u8 pickedUp;
    u8 melting;
    zNPCProjectileFrozenType type;
    xModelInstance* innerModel;
    f32 timer; // lifetime left, then melt time left
};

class zNPCProjectileFrozenManager final : public zLightweightSystemBase
{
public:
    void Create(s32 maxNumFrozen);
    void SceneSetup() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Render() override;
    void PostRender2d() const override;
    void PostRender3d() const override;
    void Exit() override;

    // A block of `type` at `frameMatrix` moving with `velocity`; a full
    // pool recycles a block out of view, else shatters the lowest one.
    zNPCProjectileFrozen* Freeze(const xMat4x3& frameMatrix, const xVec3& velocity, zNPCProjectileFrozenType type);

    // Block i of the pool in buffer order.
    zNPCProjectileFrozen* Block(s32 i);
    s32 Capacity() const { return list._max_size; }
    s32 LiveCount() const { return list.size(); }
    bool Created() const { return list.buffer != nullptr; }

    pool_list<zNPCProjectileFrozen> list{};
};

extern zNPCProjectileFrozenManager frozenManager;
// The assets of a type (filled at scene setup).
FrozenProjectileAssets& zNPCProjectileFrozenAssets(zNPCProjectileFrozenType type);

// The melt time: the decal's life up to the curve's full size.
f32 GetParticleMeltTime();
const xResponseCurve& zNPCProjectileMeltedPoolCurve();

// Registers the manager and makes its pool (after every scene load).
void zNPCProjectileFrozenInit(s32 maxNumFrozen);
void zNPCProjectileFreeze(const xMat4x3& frameMatrix, const xVec3& velocity, zNPCProjectileFrozenType type);

// The throwable system's callbacks of a thrown block.
u32 zNPCProjectileFrozenCollideCB(f32* blastRadius, xEnt* thrown, xEnt* hit, const xVec3* point, const xVec3*,
                                  f32 damageMultiplier, f32 radiusMultiplier, void*);
u32 zNPCProjectileFrozenDestroyCB(xEnt* object, void*, u32);
s32 zNPCProjectileFrozenEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 pid);

namespace zNPCProjectileFrozenInternal
{
// What the blocks know of the camera (tests put their own in): whether a
// sphere is in view, and the camera's height. Null puts back the scene's
// camera.
void SetView(bool (*inView)(const xVec3& center, f32 radius), bool (*height)(f32* y));
// The melted-pool decals emitted, counted for tests.
u32 MeltDecals();
} // namespace zNPCProjectileFrozenInternal

#endif
