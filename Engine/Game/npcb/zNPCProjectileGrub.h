#ifndef ZNPCPROJECTILEGRUB_H
#define ZNPCPROJECTILEGRUB_H

// The grub projectiles: a glowing grub that flies straight at constant
// speed and splats on the first thing it touches, and a winged grub that
// homes on a player, turning a little every frame. Both damage everything
// within half a unit of a splat on the world or a player; a splat on an
// NPC shows arcs on it and damages nobody.

#include "xMath3.h"
#include "xSnd.h"
#include "xShadowSimple.h"
#include "xTypes.h"
#include "zNPCProjectile.h"

struct xEnt;
struct xModelInstance;
struct zShrapnelAsset;

constexpr f32 GRUB_SPEED = 5.0f;
constexpr f32 GRUB_LIFETIME = 10.0f;
constexpr f32 GRUB_RADIUS = 0.24f;
constexpr f32 GRUB_EXPLOSION_RADIUS = 0.5f;
constexpr f32 GRUB_AWAY_KNOCKBACK = 10.0f;
constexpr f32 GRUB_UP_KNOCKBACK = 5.0f;
constexpr f32 GRUB_TRAIL_OFFSET = -0.3f;
constexpr f32 GRUB_SHADOW_OFFSET = 0.3f;
constexpr f32 GRUB_DECAL_SIZE = 2.0f;

constexpr f32 TGRUB_SPEED = 5.5f;
constexpr f32 TGRUB_TURN_SPEED = 12.0f;
constexpr f32 TGRUB_LIFETIME = 10.0f;
constexpr f32 TGRUB_RADIUS = 0.24f;
constexpr f32 TGRUB_EXPLOSION_RADIUS = 0.5f;
constexpr f32 TGRUB_AWAY_KNOCKBACK = 10.0f;
constexpr f32 TGRUB_UP_KNOCKBACK = 5.0f;
constexpr f32 TGRUB_TRAIL_OFFSET = -0.3f;
constexpr f32 TGRUB_SHADOW_OFFSET = 0.3f;
constexpr f32 TGRUB_DECAL_SIZE = 2.0f;

struct GrubConfig
{
    xEnt* owner;
    xVec3 startPos;
    xVec3 dir;
    s32 damage;
    f32 speed; // 0 or less: GRUB_SPEED
};

struct TGrubConfig
{
    xEnt* owner;
    xEnt* target;
    xVec3 startPos;
    xVec3 startDir;
    s32 damage;
};

class zNPCProjectileGrub : public zNPCProjectileBase<zNPCProjectileGrub, eProjectileGrub, 40>
{
public:
    zNPCProjectileGrub() = default;

    void Freeze() override;
    f32 GetRadius() override { return GRUB_RADIUS; }
    void Reset() override { Destroy(); }
    void Update(f32 dt) override;
    void Render() override;
    void Explode(bool inflictDamage, const xEnt* ent) override;
    void Destroy() override;
    bool Setup(void* configData) override;
    bool LaunchFromEnt(xEnt* ent, const xVec3* localOffset, f32 speed, xEnt* refObj) override;

    static void StaticSetup();

    xEnt* owner = nullptr;
    xModelInstance* bugModel = nullptr;
    xVec3 startPos{0.0f, 0.0f, 0.0f};
    xVec3 dir{0.0f, 0.0f, -1.0f};
    s32 damage = 0;
    f32 lifetime = 0.0f;
    f32 speed = 0.0f;
    f32 emit_remaining = 0.0f;
    f32 spark_emit_remaining = 0.0f;
    f32 arc_emit_remaining = 0.0f;
    zShrapnelAsset* launchGoo = nullptr;
    zShrapnelAsset* hitGoo = nullptr;
    xSndHandle flyingSound = XSNDMGR_INVALID_SND_HANDLE;
    xShadowSimpleCache simpShadow{}; // the blob under it in flight

private:
    void Collide(const xVec3& dpos, f32 dt);
};

class zNPCProjectileTrackingGrub : public zNPCProjectileBase<zNPCProjectileTrackingGrub, eProjectileTrackingGrub, 40>
{
public:
    zNPCProjectileTrackingGrub() = default;

    void Freeze() override;
    f32 GetRadius() override { return TGRUB_RADIUS; }
    void Reset() override { Destroy(); }
    void Update(f32 dt) override;
    void Render() override;
    void Explode(bool doDamage, const xEnt* ent) override;
    void Destroy() override;
    bool Setup(void* configData) override;
    // `target` is the target mode: 0 takes the main character, anything
    // else the nearest player still standing.
    bool LaunchFromEnt(xEnt* ent, const xVec3* localOffset, f32 target, xEnt* refObj) override;

    static void StaticSetup();
    // The player a tracking grub launched from `from` homes on.
    static xEnt* ChooseTarget(const xVec3& from, s32 mode);

    xEnt* owner = nullptr;
    xEnt* target = nullptr;
    xModelInstance* bugModel = nullptr;
    xModelInstance* wingModel = nullptr;
    xVec3 dir{0.0f, 0.0f, -1.0f};
    f32 turnSpeed = TGRUB_TURN_SPEED;
    s32 damage = 0;
    f32 lifetime = 0.0f;
    xVec3 startPos{0.0f, 0.0f, 0.0f};
    f32 emit_remaining = 0.0f;
    f32 spark_emit_remaining = 0.0f;
    f32 arc_emit_remaining = 0.0f;
    zShrapnelAsset* launchGoo = nullptr;
    zShrapnelAsset* hitGoo = nullptr;
    xSndHandle flyingSound = XSNDMGR_INVALID_SND_HANDLE;
    xShadowSimpleCache simpShadow{}; // the blob under it in flight

private:
    void Home(f32 dt);
    void Collide(const xVec3& dpos, f32 dt);
};

// The grubs' homing step on its own: the velocity `v` (speed kept) turned
// towards the unit direction `d` by at most `turn` of sideways velocity;
// a target behind (v . d <= 0) is not steered towards.
xVec3 zNPCProjectileGrubHome(const xVec3& v, const xVec3& d, f32 turn);

namespace zNPCProjectileInternal
{
// Where the projectiles find their assets (tests put their own in); null
// puts back the scene's asset table.
void SetFinder(void* (*find)(u32 id, u32 type, u32* size));
void* Find(u32 id, u32 type);
// The splat decals emitted on walls and floors, counted for tests.
u32 SplatDecals();
} // namespace zNPCProjectileInternal

// A launcher (a behaviour NPC sent eEventLaunchGrub or eEventLaunchTGrub,
// or the development buttons' chef) fires from its chest at the first
// player: a grub at `speed` (0 or less: GRUB_SPEED), a tracking grub
// homing on the player that target `mode` picks. False when there is no
// launcher or player, or the pool is full.
bool zNPCProjectileFireGrubAtPlayer(xEnt* launcher, f32 speed);
bool zNPCProjectileFireTrackingGrubAtPlayer(xEnt* launcher, s32 mode);

// Development buttons under "NPC OLD|debug|": fire a grub and a tracking
// grub from the scene's first chef at the first player, and freeze the
// live grubs.
void zNPCProjectileAddDebugTweaks();
// What the buttons do.
bool zNPCProjectileDebugFireGrub();
bool zNPCProjectileDebugFireTrackingGrub();
// Freezes every live grub of both kinds into a block: how many.
s32 zNPCProjectileDebugFreezeGrubs();

#endif
