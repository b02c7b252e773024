/*
 * Declares the pieces an NPC's decision making is built from. A behavior carries a linked list of
 * tests, each pairing a predicate with the behavior to change to, and a zBehaviorManager links the
 * behaviors together and keeps named slots for those chosen by circumstance, such as damage,
 * freezing or death. Many hooks have inline defaults, so a concrete behavior overrides what it
 * needs, with enterBehavior the one it must supply. zBehaviorImplementation adds an owner pointer
 * of the NPC's own type. setOwner has to run before a behavior touches its owner, since both
 * pointers start null.
 */
#ifndef ZBEHAVIOR_H
#define ZBEHAVIOR_H

// The behaviour framework of the behaviour NPCs: every NPC thinks through
// one behaviour manager, which holds its behaviours in a list, knows the
// current one, runs it each frame, tests the transitions out of it and runs
// short transient behaviours on a small stack above it.
//
// Everything is allocated when the NPC is built (list nodes, tests with
// their 128-character descriptions, the transient stack): switching,
// pushing and popping never allocate.

#include "xMath3.h"
#include "xTypes.h"

struct xBase;
struct xEnt;
struct xAnimTable;
struct xModelInstance;
struct zCombatDamageInfo;

namespace zNPC
{
class zNPCCommon;
}

// These bits are combined in behavior::behaviorFlags, so each needs a bit of its own. For example
// 0x1 | 0x2 gives 0x3, which isAttackState still reports as an attack.
constexpr u32 zBEHAVIORFLAG_Attack = 0x1;
// zNPCCommon clears this bit on the behavior being left before it forces an NPC out of a throw
// into its death behavior.
constexpr u32 zBEHAVIORFLAG_Uninterruptible = 0x2;
constexpr u32 zBEHAVIORFLAG_IgnoreBlast = 0x4;
constexpr u32 zBEHAVIORFLAG_Jumping = 0x10;

// Room for a test description, terminator included.
constexpr u32 k_BEHAVIOR_TEST_DESC = 128;

class behavior;

// Returns true when the owner should leave `from` for `to`. A plain function pointer carries no
// state, so a test reaches what it needs through these arguments or through globals.
typedef bool (*testFunction)(xEnt* owner, behavior* from, behavior* to);

// One transition out of a behavior. The position in the list is its priority, because the first
// test that fires wins.
struct testNode
{
    testFunction fn;
    behavior* changeToBehavior;
    testNode* next;
    char* description;
    // Two times are kept because a wait can be started again: this is its full length,
    // remainingTime what is left of it.
    f32 waitTime;
    f32 remainingTime;
};

// General-purpose arguments for a transient. The slots have no fixed meaning, so whoever pushes
// the transient and the transient itself must agree on what each index holds. The pointers are raw
// and nothing here frees what they refer to.
struct zTransientNodeData
{
    void* contextDataPtr[4];
    f32 contextDataF32[4];
    s32 contextDataS32[4];
};

// The context is held by value, so each stack entry has storage of its own.
struct zTransientNode
{
    behavior* transient;
    zTransientNodeData contextData;
};

struct zEntTrigger;

// Several virtuals here are overloaded. A derived class that overrides one form hides the others
// for calls made through its own type, unless it brings them back with a using declaration.
class behavior
{
public:
    virtual ~behavior() = default;

    virtual bool inAnimState(const char* name, f32 lookAhead, xModelInstance* model);
    virtual bool inAnimState(u32 id, f32 lookAhead, xModelInstance* model);
    virtual bool inAnimStateRange(u32 first, u32 last, f32 lookAhead, xModelInstance* model);
    virtual f32 getAnimDuration();
    virtual f32 getAnimTime();
    virtual bool isAnimStateStopped(const char* name, xModelInstance* model);
    virtual bool isAnimStateStopped(u32 id, xModelInstance* model);
    virtual u32 getThrowAnimCode();
    virtual const char* getName() { return "behavior"; }
    // Virtual so that zBehaviorImplementation can set its typed pointer in the same call.
    virtual void setOwner(xEnt* o) { owner = o; }
    virtual xEnt* getOwner() { return owner; }
    // False means the event was not handled.
    virtual bool systemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) { return false; }
    virtual bool damage(zCombatDamageInfo&) { return false; }
    virtual void add_states(xAnimTable*) {}
    virtual void add_transitions(xAnimTable*) {}
    virtual void enterBehavior(const behavior* previous) = 0;
    virtual void updateBehavior(f32) {}
    virtual void exitBehavior() {}
    virtual void SetAsNotCurrent() {}
    virtual void SetAsCurrent() {}
    virtual void setup() {}
    virtual void reset() {}
    virtual void exit() {}
    // Keeps the pointer, not a copy, so the data must stay alive for as long as the behavior reads
    // it.
    virtual void setupTransientDataPtr(zTransientNodeData* d) { transientData = d; }
    virtual void addTest(behavior* to, testFunction fn);
    virtual void addTest(behavior* to, testFunction fn, const char* description, f32 waitTime);
    virtual void replaceTest(behavior* oldTo, testFunction oldFn, behavior* newTo, testFunction newFn);
    virtual void replaceTest(behavior* oldTo, testFunction oldFn, behavior* newTo, testFunction newFn,
                             const char* description);
    virtual void insertTest(behavior* afterTo, testFunction afterFn, behavior* beforeTo, testFunction beforeFn,
                            behavior* newTo, testFunction newFn);
    virtual void insertTest(behavior* afterTo, testFunction afterFn, behavior* beforeTo, testFunction beforeFn,
                            behavior* newTo, testFunction newFn, const char* description);
    // Replaces the whole word instead of adding to it: setFlags(0x2) after setFlags(0x1) leaves
    // 0x2, and isAttackState turns false.
    virtual void setFlags(u32 f) { behaviorFlags = f; }
    virtual u32 getFlags() { return behaviorFlags; }
    virtual bool isAttackState() { return (behaviorFlags & zBEHAVIORFLAG_Attack) != 0; }
    virtual void preRender() {}
    virtual void render() {}
    virtual bool runnable(f32) { return false; }
    virtual bool disableTargetTest() { return false; }
    virtual bool punchable() { return true; }
    virtual bool DamageTransitionAllowable() { return true; }
    // Follows DamageTransitionAllowable by default, so overriding that one alone changes both
    // answers.
    virtual bool DamageCanBeDealt() { return DamageTransitionAllowable(); }
    virtual bool EscapeNoEnterTransitionAllowable() { return true; }
    virtual bool JumpTransitionAllowable();
    virtual bool CoverTransitionAllowable() { return true; }
    virtual bool DodgeTransitionAllowable();
    virtual bool TreatNoEnterAsCollision() { return true; }
    // The NPC tried to step into the no-enter volume `trigger` this frame.
    virtual void NoEnterCollision(zEntTrigger*) {}
    virtual bool CanBeFrozen() { return true; }
    virtual f32 delay() { return 0.0f; }
    virtual bool CanBeTargeted() { return true; }
    virtual bool CanBeInterruptedForIncidental() { return false; }
    virtual f32 GetAIHelperHintSafeDistance() { return 0.0f; }
    // The default never reports an end, so a transient that finishes by this route has to override
    // it.
    virtual bool isTransientComplete() { return false; }
    virtual void setAnimState(u32 id, f32 blend, xModelInstance* model);
    virtual void setAnimState(const char* name, f32 blend, xModelInstance* model);
    virtual void setAnimState(const char* name, f32 blend, f32 destTime, xModelInstance* model);
    virtual void setAnimState(u32 id, f32 blend, f32 destTime, xModelInstance* model);
    virtual bool hasAnimEnded(xModelInstance* model);
    virtual void debugDisplay() {}
    virtual void debugRender() {}
    virtual void addStaticTweaks() {}
    virtual void addTweaks(const char*) {}
    // A class that overrides neither this nor getName shares the tweak name "behavior" with others
    // like it.
    virtual const char* getTweakName() { return getName(); }

    // Walks the tests in order; the target of the first that fires, or null.
    behavior* runTests(f32 dt);
    // Every test's wait starts again.
    void clearTestTimers();
    // testList itself is just the head of the list, so the first real test is its successor, or
    // null when there is none.
    const testNode* firstTest() const { return testList.next; }

    xEnt* owner = nullptr;
    testNode testList{};
    zTransientNodeData* transientData = nullptr;
    u32 type = 0;
    u32 behaviorFlags = 0;

private:
    xModelInstance* ModelOf(xModelInstance* model);
};

// A behaviour of a behaviour NPC: its owner typed as the NPC.
template <class T>
class zBehaviorImplementation : public behavior
{
public:
    // Two owner members exist, and both must be set: code in the base class reads behavior::owner,
    // while derived classes see the typed one. The cast is not checked, so `o` has to be a T.
    void setOwner(xEnt* o) override
    {
        behavior::setOwner(o);
        owner = static_cast<T*>(o);
    }
    virtual void enterBehavior(const zBehaviorImplementation*) {}
    void enterBehavior(const behavior* previous) override
    {
        // A null `previous` stays null through the cast. Otherwise it must be a
        // zBehaviorImplementation of the same T, so behaviors for different owner types cannot be
        // mixed in one manager.
        enterBehavior(static_cast<const zBehaviorImplementation*>(previous));
    }

    // Hides behavior::owner inside derived classes, which saves them a cast at each use.
    T* owner = nullptr;
};

struct behavior_node
{
    s32 priority;
    behavior* data;
    behavior_node* next;
    behavior_node* previous;
    f32 delay;
};

// The behaviors and nodes are held through raw pointers and the destructor is defaulted, so
// destroying a manager frees none of them.
class zBehaviorManager
{
public:
    zBehaviorManager() = default;
    virtual ~zBehaviorManager() = default;

    virtual bool TestForJumpBehaviorChange(f32 dt);
    virtual bool TestForShieldBehaviorChange(f32) { return false; }
    virtual bool TestForDeathVolumeBehaviorChange(f32 dt);
    virtual void testForBehaviorChange(f32 dt);
    virtual bool testForCompleteChange(f32 dt);
    // zNPCCommon::reset skips the manager's reset while this is unset.
    virtual void setDefaultBehavior(behavior* b) { behaviorDefault = b; }
    virtual void preupdate(f32 dt);
    virtual void update(f32 dt);
    virtual void staticSetup();
    virtual void reset();
    virtual void exit();
    virtual void add_states(xAnimTable* table);
    virtual void add_transitions(xAnimTable* table);
    virtual void preRender();
    virtual void render();
    virtual bool systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId);
    virtual void nuke(xEnt* source, xVec3* centre, f32 strength, f32 innerRadius, f32 outerRadius);
    virtual void damage(zCombatDamageInfo& info);
    virtual void RunDamageBehavior(behavior* b, zCombatDamageInfo& info);
    virtual void debugDisplay();
    virtual void debugRender();
    virtual void addTweaks(const char*) {}

    void addBehavior(behavior* b, s32 priority);
    void setBehavior(behavior* b);
    behavior* getCurrentBehavior() const;
    // The stack starts as null with room for no entries, so this has to come before the first
    // PushTransient.
    void createTransientStack(s32 max);
    void PushTransient(behavior* t, const zTransientNodeData* data);
    void PopTransient();
    void ResetTransients(bool reenterBase);
    void ResetTimeInState() { inStateTimer = 0.0f; }
    xEnt* getOwner() const;
    bool IsFrozen() const;
    bool IsInDamageBehavior() const;
    bool CanBeTargeted() const;
    bool CanBeInterruptedForIncidental() const;
    f32 GetAIHelperHintSafeDistance() const;

    behavior_node behaviorList{};
    behavior_node* behaviorEndOfList = nullptr;
    behavior* behaviorCurrentNonTransient = nullptr;
    behavior* behaviorDefault = nullptr;
    // This slot and those after it are optional and stay null until assigned, so test one before
    // using it, as ForceEnterDeathState does with behaviorDeath.
    behavior* behaviorDamage = nullptr;
    behavior* behaviorProjectile = nullptr;
    behavior* behaviorCarry = nullptr;
    behavior* behaviorThrow = nullptr;
    behavior* behaviorFrozen = nullptr;
    behavior* behaviorThaw = nullptr;
    behavior* behaviorNuke = nullptr;
    behavior* behaviorFrozenCarry = nullptr;
    behavior* behaviorFrozenThrow = nullptr;
    behavior* behaviorDeath = nullptr;
    behavior* behaviorBlock = nullptr;
    behavior* behaviorBlockHit = nullptr;
    behavior* behaviorEscapeNoEnter = nullptr;
    behavior* behaviorWaitNoEnter = nullptr;
    behavior* behaviorJump = nullptr;
    behavior* behaviorCover = nullptr;
    behavior* behaviorShield = nullptr;
    behavior* behaviorRangeAttack = nullptr;
    behavior* behaviorFrozenDamage = nullptr;
    zTransientNode* transientBehavior = nullptr;
    s32 transientTotal = 0;
    s32 transientMax = 0;
    f32 inStateTimer = 0.0f;
    u32 enteredBehavior = 0;

private:
    void Enter(behavior* b, const behavior* previous, const char* action);
    void Log(const behavior* b, const char* action, const char* suffix = nullptr) const;
};

// The hit reactions a behaviour NPC answers a hit with.
enum ezHitReaction
{
    zHR_None = 0,
    zHR_Smash = 1,
    zHR_Damage = 2,
    zHR_FlyBack = 3,
    zHR_FlyBackFar = 4,
    zHR_FlyUp = 5,
    zHR_FlyIceGlide = 6,
    zHR_InstaThaw = 7
};

enum ezHitReactionState
{
    zHRS_Normal = 0,
    zHRS_Frozen = 1
};

// Development switch "NPC OLD|Behaviors|Log State Changes".
extern u32 gBehaviorLogStateChanges;

#endif
