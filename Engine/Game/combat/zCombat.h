#ifndef ZCOMBAT_H
#define ZCOMBAT_H

// The combat system: a character's combat record (hit points, its attack
// table, the attack running now and its sweeps), the hit sources with
// their four-character codes, the damage record and the damage entry, and
// the system that runs every registered fighter's combat pass once a frame.

#include "xHierarchyBound.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zCombatEffects.h"
#include "zGameCalls.h"

struct xAnimState;
struct xBase;
struct xEnt;
struct xEnv;
struct xSurface;
struct xSweptSphere;
struct zCombatAttack;

// Program start: clears the list and the bound stamp.
void zCombatSystemInit();
// The combat pass of every entity registered this frame, in registration
// order; advances the bound stamp when any is registered.
void zCombatSystemUpdate(f32 dt);
// Scene start of the combat module: the effects, then the debug tweaks.
void zCombatInit();
// Scene start: clears the list and the bound stamp.
void zCombatSystemReset();
// Start of the scene update: empties the list.
void zCombatSystemFrameStart();
// The attack after-effects of the entities registered this frame.
void zCombatSystemRenderEffects();
// Registers the entity (which needs an animation state and a combat
// record) for this frame's combat pass.
void zCombatSystemUpdateEntity(xEnt* ent, f32 dt);

// The most fighters one frame runs.
constexpr u32 MAX_COMBAT = 96;
// The entities registered this frame, and their number.
u32 zCombatSystemCount();
xEnt* zCombatSystemEntity(u32 index);
// The stamp of the frame's bound update: a target's body is brought up to
// date at most once per stamp.
u32 zCombatBoundUpdateTime();
// The debug tweaks' values: "Draw Combat Bounds" (0..3), "Draw Combat Attack".
s32 zCombatDrawBounds();
bool zCombatDrawAttack();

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
        : flags(0), from(nullptr), damage(0), source(zHS_EVENT),
          target(zHT_GENERAL), knockback{0, 0, 0}, hitLocation{0, 0, 0}, direction{0, 0, 0}
    {
    }
    zCombatDamageInfo(xBase* f, s32 d, zHitSource s, zHitTarget t, const xVec3& kb, const xVec3& loc, const xVec3& dir,
                      s32 fl)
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

// The side from which `attacker` (its frame position) hits `target`:
// general without an attacker, else as the position form below.
zHitTarget zCombatGetHitTarget(xEnt* attacker, xEnt* target);
// From `position`: general without a position, target or target frame;
// front when the two coincide on x and z; back when the attacker stands
// behind the target within 45 degrees (cosine 0.7071, strict), front when
// in front of it, else left or right.
zHitTarget zCombatGetHitTarget(const xVec3* position, xEnt* target);

// The most entities one attack hits.
constexpr u32 MAX_HIT_OBJECTS = 24;

// A character's combat record.
struct zCombat
{
    struct sphereInfo
    {
        xSphere sphere;         // this pass
        xSphere previousSphere; // last pass
    };

    // The body other attacks hit: the master sphere round the entity's
    // centre and node spheres on bones, each node's user value a zHitTarget.
    xHierarchyBound bounds;
    s16 currentHitPoints;
    s16 maximumHitPoints;
    s16 lastHitDamage;
    s32 lastHitSource;
    s32 lastHitTarget;
    zCombatAttack* attacks; // the character's attack table, or null
    u16 attackCount;
    // The attack running now (its animation state entered), or null.
    const zCombatAttack* runningAttack;
    const xAnimState* animationState; // state seen at the last pass
    f32 runningAttackTimer;           // animation seconds into the attack
    xEnt* lastNPCDamaged;             // last behaviour NPC the attack hit
    u32 lastBoundUpdateTime;          // bound stamp of the last body update
    u8 disableMovement;
    u8 runningEffect;
    u8 runningBlur;
    u8 hitting;    // a hit was sent during this pass
    u8 hitEnv;     // the attack has met level geometry or a solid entity
    u8 hitObject;  // the attack has hit some entity
    u8 forceReset; // the next pass treats the animation state as new
    u8 hitObjectCount;
    xEnt* hitObjects[MAX_HIT_OBJECTS]; // entities the running attack has hit
    s16 currentDamage;                 // damage of the next hit
    sphereInfo location[4];            // per hit bone
    u32 effectParam;
    f32 masterRadius; // radius of the hierarchy bound
    f32 scale;
    const char* name;
    const char* const* boneNames;
    // Environment filter of the character's attack sweeps.
    bool (*envCollision)(void* owner, const void* sweep, const void* env);
    void* owner;
    xEnt* ent;
    zCombatEffects::PunchEffect punchEffect; // the streaks of the running attack
    // Tweak-menu data of development builds.
    xEnt* DEBUG_ent;
    const char** DEBUG_bones;
    s32 DEBUG_boneCount;

    // Clears the record, binds it to its entity and allocates its body's
    // node spheres from the current heap: room for the rows of `initData`
    // (or `extra` without them) plus 16. Returns the bytes allocated.
    u32 Setup(xEnt* owner, const xHierarchyBoundInitData* initData = nullptr, u32 extra = 0);
    // Builds the body from `initData` (radii times `scale`; without it the
    // body has no nodes and cannot be hit through spheres), stores the
    // attack table and sets both hit point fields. A node, hit or effect
    // bone beyond the model's bones is reported and its sphere left out.
    // The bound's tweaks go under "<name>|Combat|Bounds" when a name and
    // bone names (or a bone count other than -1) are given.
    void Init(const xHierarchyBoundInitData* initData, f32 radius, zCombatAttack* attackTable, u16 count, s16 hitPoints,
              f32 scale, const char* name, const char* const* boneNames, s32 boneCount = -1);

    // Called at registration; does nothing.
    void PreUpdate(xEnt* ent, f32 dt);
    // The combat pass: follows the animation state, moves the hit spheres
    // and sweeps them while the attack's window is open.
    void PostUpdate(xEnt* ent, f32 dt);
    // The attack's after-effects, every frame (the combat system's render).
    void RenderAfterEffect(xEnt* ent);
    // The attack's effect models, from the owner's own render.
    void RenderEffectModel(xEnt* ent);

    // The attack's presentation: the effect window, the streak, slam
    // ribbons and rings, the timed rumble and shrapnel and the blur.
    bool ShouldRunEffect() const;
    void StartEffect(xEnt* ent);
    void UpdateEffect(xEnt* ent, f32 dt);
    void ContinueEffect();
    void StopEffect(xEnt* ent);
    void StartBlur(xEnt* ent);
    void StopBlur(xEnt* ent);
    void UpdateBlur(xEnt* ent, f32 dt);
    // Fires the rumble and shrapnel whose start times lie in
    // (timer, timer + a].
    void FireTimedExtras(xEnt* ent, f32 timer, f32 a);
    // Development drawing of the hit spheres ("Draw Combat Attack").
    void DrawAttack() const;
    // The players' tweak branch (development builds).
    void SetupTweaks(const char* name, xEnt* ent, const char** boneNames, int boneCount);
    // The last table entry for the animation state, or null.
    const zCombatAttack* FindAttackState(u32 stateId) const;
    // `out`'s centre to the world position of `offset` in `bone`'s space
    // (bone -1: the model's origin). A bone beyond the model's is reported
    // and leaves `out` unchanged.
    static bool UpdateSphere(xSphere* out, s32 bone, const xMat4x3* mats, u32 boneCount, const xVec3* offset);
    // Moves the body onto the entity: every node to its bone, the master
    // to the entity's centre.
    void MoveBody(xEnt* ent);
    // Brings the body up to date and marks it current for this frame's
    // bound stamp.
    void UpdateBounds(xEnt* ent);

    void CheckForHit(xEnt* attacker);
    void SweepSphere(xEnt* attacker, const xVec3& from, const xVec3& to, f32 radius);
    void CheckForCollision(xEnt* attacker, xEnt* target, xSweptSphere* sws, const xVec3* sweepDir);
    void CheckForCollisionEnv(xEnt* attacker, xEnv* env, xSweptSphere* sws, const xVec3* sweepDir);
    void SendObjectHit(xEnt* attacker, xEnt* target, xSurface* surf, zHitTarget side, const xVec3& direction,
                       const xVec3& hitLocation, const xVec3& hitNormal, const xVec3* sweepDir, bool showEffect);
};

// The entity's combat record (its user data, set by its owner), or null.
zCombat* zCombatGetFrom(xEnt* ent);

#endif
