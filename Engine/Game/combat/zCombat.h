#ifndef ZCOMBAT_H
#define ZCOMBAT_H

// The combat system. So far: a character's combat record (hit points, its
// attack table, the last hit taken) and the hit sources with their
// four-character codes. Attack sweeps, slams and the damage entry's
// dispatch come with the rest of the combat system.

#include "xColor.h"
#include "xTypes.h"

struct xEnt;
struct zCombatAttack;

void zCombatSystemInit();
void zCombatSystemUpdate(f32 dt);

void zCombatInit();

void zCombatSystemReset();

void zCombatSystemFrameStart();

void zCombatSystemRenderEffects();

// Registers the entity for the frame's combat pass; the pass comes with
// the combat system, so for now this does nothing.
void zCombatSystemUpdateEntity(xEnt* ent, f32 dt);

// Hit sources beyond the few the game calls and the player name elsewhere.
constexpr s32 zHS_MELEE_BACK = 6;
constexpr s32 zHS_NUKE_WIX = 13;
constexpr s32 zHS_NUKE_UZO = 14;
constexpr s32 zHS_GOO = 24;
constexpr s32 zHS_LEDGE_UP = 27;
constexpr s32 zHS_SURFACE = 31;
constexpr s32 zHS_WATER = 32;
constexpr s32 zHS_DEATHPLANE = 33;
constexpr s32 zHS_KNOCKBACK = 34;
constexpr s32 zHS_INFINITE_FALL = 35;
constexpr s32 zHS_PUNCH_WIX_1_LEVEL1 = 39;
constexpr s32 zHS_PUNCH_WIX_2_LEVEL1 = 42;
constexpr s32 zHS_PUNCH_WIX_3_LEVEL1 = 45;
constexpr s32 zHS_PUNCH_WIX_4_LEVEL1 = 48;
constexpr s32 zHS_PUNCH_WIX_4_LEVEL3 = 50;
constexpr s32 zHS_COUNT = 65;
// Hit target kinds.
constexpr s32 zHT_GENERAL = 0;

// Hit sources 0..28 carry a two-letter code (a sound parameter of a model
// names the sound played for that source by its code); the others none.
constexpr s32 k_ZHITSOURCE_CODED = 29;
extern const char* const zHitSourceCCs[k_ZHITSOURCE_CODED];
// The hit source whose code hashes (xStrHash) to `hash`, or -1.
s32 getSourceCCIdx(u32 hash);

// A character's combat record.
struct zCombat
{
    s16 currentHitPoints;
    s16 maximumHitPoints;
    s16 lastHitDamage;
    s32 lastHitSource;
    s32 lastHitTarget;
    zCombatAttack* attacks; // the character's attack table, or null
    u16 attackCount;
    // The attack of the table now in its hit window, or null; the combat
    // pass that sets it comes with the attack sweeps.
    const zCombatAttack* runningAttack;
    f32 masterRadius; // radius of the hierarchy bound
    f32 scale;
    const char* name;
    const char* const* boneNames;
    // Environment filter of the character's attack sweeps.
    bool (*envCollision)(void* owner, const void* sweep, const void* env);
    void* owner;
    xEnt* ent;

    // Clears the record and binds it to its entity.
    void Setup(xEnt* owner);
    void Init(f32 radius, zCombatAttack* attackTable, u16 count, s16 hitPoints, f32 scale, const char* name,
              const char* const* boneNames);
};

// The combat effects' punch hit effect: only its colour is kept until the
// combat effects are built.
namespace zCombatEffects
{
namespace PunchEffect
{
void SetPunchEffectColor(const xColor_tag& colour);
const xColor_tag& GetPunchEffectColor();
} // namespace PunchEffect
} // namespace zCombatEffects

// The entity's combat record (its user data, set by its owner), or null.
zCombat* zCombatGetFrom(xEnt* ent);

#endif
