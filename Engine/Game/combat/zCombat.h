#ifndef ZCOMBAT_H
#define ZCOMBAT_H

// The combat system. So far: a character's combat record (hit points, its
// attack table, the last hit taken), the hit sources with their
// four-character codes, the damage record and the damage entry. Attack
// sweeps come with the rest of the combat system.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zGameCalls.h"

struct xBase;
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

// The side or kind of a hit.
enum zHitTarget : s32
{
    zHT_GENERAL = 0,
    zHT_FRONT = 1,
    zHT_BACK = 2,
    zHT_LEFT = 3,
    zHT_RIGHT = 4,
    zHT_ENTITY = 5,
    zHT_ENV = 6,
    zHT_CRITICAL = 7,
    zHT_COUNT = 8
};

// Damage record bit: fire damage.
constexpr s32 k_ZCOMBAT_DAMAGE_FIRE = 0x1;

// One hit, as the attacker hands it to the damage entry. The entry passes
// it on; amounts, knockback and side are the sender's, what they do the
// receiver's.
struct zCombatDamageInfo
{
    s32 flags;   // option bits for the receiver (k_ZCOMBAT_DAMAGE_FIRE, ...)
    xBase* from; // the attacker, or null
    s32 damage;  // hit points
    zHitSource source;
    zHitTarget target;
    xVec3 knockback; // velocity given to the victim
    xVec3 hitLocation;
    xVec3 direction;

    // Everything zero: the sender fills in what it knows.
    zCombatDamageInfo()
        : flags(0), from(nullptr), damage(0), source(zHS_EVENT), target(zHT_GENERAL), knockback{0, 0, 0},
          hitLocation{0, 0, 0}, direction{0, 0, 0}
    {
    }
    zCombatDamageInfo(xBase* f, s32 d, zHitSource s, zHitTarget t, const xVec3& kb, const xVec3& loc,
                      const xVec3& dir, s32 fl)
        : flags(fl), from(f), damage(d), source(s), target(t), knockback(kb), hitLocation(loc), direction(dir)
    {
    }
};

// The single damage entry: delivers one hit to `target` (not null) by the
// target's kind. Players take it through their Damage, buttons are pressed,
// component NPCs hit by a player hear of it through their logic, and every
// other object gets a hit event from the attacker.
void zCombatDamage(xEnt* target, const zCombatDamageInfo& info);
// Who presses a button a hit lands on: 2 for a blow from behind, else 1.
u32 zCombatButtonPressMask(zHitSource source);

// Hit sources 0..28 carry a two-letter code (a sound parameter of a model
// names the sound played for that source by its code); the others none.
constexpr s32 k_ZHITSOURCE_CODED = 29;
// One code per hit source, its first character in the most significant
// byte, unused bytes 0 (the sources without a code hold 0).
extern const u32 zHitSourceCCs[zHS_COUNT];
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
