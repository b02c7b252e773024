#ifndef ZCOMBATATTACK_H
#define ZCOMBATATTACK_H

// One attack of a character's attack table: the animation state in which
// it hits, its hit window, reach, bones, damage and hit source, and the
// effects it shows (bone paths for effect 1, cached by the animation
// cache). Built with the default constructor: no state, no bones.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct zAnimCacheEntry;
struct zCombatAttack;

// Effect bits (zAttackEffect).
constexpr u16 zAE_NONE = 0;
constexpr u16 zAE_SIMPLE_STREAK = 1;
constexpr u16 zAE_BODY_SLAM_RINGS = 2;
constexpr u16 zAE_BODY_SLAM_DROP = 4;
constexpr u16 zAE_BODY_SLAM_LAND = 8;
constexpr u16 zAE_FIST_CONE = 16;
constexpr u16 zAE_TWO_BONE_STREAK = 32;
constexpr u16 zAE_PARTICLE_TRAIL = 64;
constexpr u16 zAE_COUNT = 65; // bounds the tweak
// What a connecting attack looks and feels like.
enum zAttackHitEffect : u16
{
    zAHE_NONE = 0,
    zAHE_PUNCH_SMALL = 1,
    zAHE_PUNCH_NORMAL = 2,
    zAHE_PUNCH_HUGE = 3,
    zAHE_KICK_SMALL = 4,
    zAHE_KICK_NORMAL = 5,
    zAHE_KICK_HUGE = 6,
    zAHE_DOWN_SMASH_SMALL = 7,
    zAHE_DOWN_SMASH_NORMAL = 8,
    zAHE_DOWN_SMASH_HUGE = 9,
    zAHE_COUNT = 10
};

struct zShrapnelAsset;

// The full-screen flash of a strong blow: from white at `alpha` to clear
// over `time` seconds.
struct FlashEffectParams
{
    u8 alpha = 0;
    f32 time = 0.0f;
};
// A rumble emitter object fired at `startTime` into the attack.
struct RumbleEffectParams
{
    u32 emitterID = 0;
    f32 startTime = 0.0f;
};
// A shrapnel burst fired at `startTime`; `asset` is looked up by `id` the
// first time.
struct ShrapnelEffectParams
{
    u32 id = 0;
    f32 startTime = 0.0f;
    zShrapnelAsset* asset = nullptr;
};
// The player's motion blur during a window of the attack.
struct BlurEffectParams
{
    f32 start = 0.0f;
    f32 end = 0.0f;
    f32 life = 0.0f;
    f32 alpha = 0.0f;
    f32 fadeInTime = 0.0f;
    f32 fadeOutTime = 0.0f;
};

constexpr u32 k_ZCOMBAT_HIT_BONES = 4;
constexpr u32 k_ZCOMBAT_EFFECT_BONES = 8;
constexpr u16 k_ZCOMBAT_NO_BONE = 0xFFFF;

// Called when an attack connects; `target` is null when it met no entity.
typedef void (*zCombatAttackHitCallback)(xEnt* attacker, const zCombatAttack* attack, xEnt* target, const xVec3* hitPos,
                                         const xVec3* hitNormal);

// One hit sphere of an attack: a bone and the sphere's centre in that
// bone's space.
struct zCombatHitBone
{
    u16 bone = k_ZCOMBAT_NO_BONE;
    xVec3 boneOffset{0.0f, 0.0f, 0.0f};
};

// Attack flags.
constexpr u32 zASF_DECAYING_DAMAGE = 0x1;       // each hit takes a third off the next one's damage
constexpr u32 zASF_EFFECT_FOLLOWS_ENTITY = 0x2; // the streak moves with the entity
constexpr u32 zASF_USE_ENV_COLLISION_CB = 0x4;  // geometry contacts need the record's envCollision
constexpr u32 zASF_REPEAT_HITS = 0x10;          // entities hit are not remembered

// Animation state user flags the combat pass reads.
constexpr u32 k_ZCOMBAT_STATE_STARTS_ATTACK = 0x04000000;
constexpr u32 k_ZCOMBAT_STATE_CONTINUES_ATTACK = 0x08000000;

struct zCombatAttackBone
{
    s16 bone = -1; // -1: none
    zAnimCacheEntry* cacheEntry = nullptr;
};

struct zCombatAttack
{
    u32 state = 0; // animation state id
    f32 attackStart = 0.0f;
    f32 attackEnd = 0.0f;
    f32 attackRadius = 0.0f;
    zCombatHitBone hitBones[k_ZCOMBAT_HIT_BONES];
    s16 damage = 0;
    u16 source = 1; // zHS_GENERAL
    f32 velocityUp = 0.0f;
    f32 velocityAway = 0.0f;
    u32 flags = 0;
    u16 effect = 0;    // zAE_ bits; 1: cached bone paths
    u16 hitEffect = 0; // zAttackHitEffect
    f32 effectStart = 0.0f;
    f32 effectEnd = 0.0f; // negative: the end of the animation file
    // Slot 0 is the effect's bone, slot 4 the last bone of its path.
    zCombatAttackBone effectBones[k_ZCOMBAT_EFFECT_BONES];
    zCombatAttackHitCallback hitCB = nullptr;
    FlashEffectParams flashEffect;
    RumbleEffectParams rumbleEffect;
    ShrapnelEffectParams shrapnelEffect;
    BlurEffectParams blurEffect;
};

#endif
