#ifndef ZNPC_H
#define ZNPC_H

// Behaviour NPCs: the entity base of their data objects and the common NPC
// class every type derives from. A data object lives in its type's pool
// and serves one placed NPC (zNPCInstance) at a time while that NPC is near
// the camera.

#include "xEnt.h"
#include "xEntDrive.h"
#include "xEntRender.h"
#include "xShadowSimple.h"
#include "xTypes.h"
#include "zBehavior.h"
#include "zCombat.h"
#include "zNPCDodgeList.h"
#include "zNPCOneLiner.h"
#include "zNPCPerception.h"

struct xModelAssetParam;
struct xGroup;
struct xAnimPlay;
struct xQuat;
struct RwTexture;
struct xModelInstance;
struct xLightKit;
struct zSwitchLever;
class zNPCNavigate;

namespace zNPC
{
class zNPCInstance;
struct zNPCAssetQV2;
struct group;
class zNPCCommonMoveToTransient;
class zNPCCommonNukeTransient;
class zNPCCommonAnimTest;
class zNPCCommonPlayTaunt;
class zNPCCommonPlayCustomTransient;
class zNPCCommonInterestingIdle;

// NPC types of the behaviour system.
enum en_npctyp
{
    NPC_TYPE_UNKNOWN = 0,
    NPC_TYPE_THIEF = 1,
    NPC_TYPE_CHEF = 2,
    NPC_TYPE_COUNT = 3
};

enum ezBlockDir
{
    ezBlockDir_None = 0,
    ezBlockDir_Front = 1,
    ezBlockDir_Around = 2
};

void init_system();
// The NPC debug mode registered by init_system (its virtual id, -1 before).
extern s32 DM_NPC;

// An animation's sound reference: the sound group of the first variant and
// the number of variants whose ids follow on.
struct zAnimFxSoundGroup
{
    u32 ID;
    u8 count;
};

class zNPCBaseQV2 : public xEnt
{
public:
    zNPCBaseQV2();
    virtual void change_instance(zNPCInstance* inst);
    virtual ~zNPCBaseQV2() = default;
    virtual void init(zNPCInstance*) {}
    virtual void timestep(xScene*, f32) {}
    virtual void activate() {}
    virtual void deactivate() {}
    virtual void preupdate(f32) {}
    virtual void reset();
    virtual void update_bounds() {}
    virtual void scene_setup() {}
    virtual void render_npc() {}
    virtual void render_npc_freezing() {}
    virtual void render_extra() {}
    virtual void post_render_cleanup() {}
    virtual s32 systemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) { return 1; }
    virtual u32 get_throw_anim_code() { return 0; }
    virtual f32 get_shadow_strength() { return 1.0f; }
    virtual void destroy() {}
    virtual void kill() {}
    virtual void set_instance(zNPCInstance* i) { inst = i; }
    virtual bool CanBeTargeted() { return true; }
    virtual void ExitingSpawnState() {}
    virtual void PastUpdateDistCleanup() {}
    virtual void VisibilityCullCleanup() {}
    virtual void ForceEnterDeathState() {}

    zNPCInstance* get_instance() const { return inst; }
    u32 get_type() const;

    zNPCInstance* inst = nullptr;
    u8 npc_selection = 0;
};

// Bits of the common flag word.
struct zNPCCommonFlags
{
    u8 human = 0;
    u8 cast_shadow = 0;
    u8 complex_shadow = 0;
    u8 dying = 0;
    u8 not_throw_target = 0;
    u8 shouldGivePower = 0;
    u8 hurtByPlayer = 0;
    u8 carried = 0;
    u8 invincible = 0;
    u8 firstUpdate = 0;
    u8 noDamageSmoke = 0;
    u8 old_chkby = 0;
};

// The motion blur of an NPC; no NPC of the behaviour system has one.
struct zNPCBlurInstance;

// One received event, for the development history.
struct zDebugStoredEvents
{
    u64 storedTime;
    xBase* from;
    xBase* to;
    u32 to_event;
    const f32* to_param;
    xBase* to_param_widget;
};

constexpr s32 k_NPC_STORED_EVENTS = 8;

// One animation change, for the development history.
struct zDebugStoredAnimChanges
{
    u64 storedTime;
    char animName[256];
};

class zNPCCommon : public zNPCBaseQV2
{
public:
    zNPCCommon();
    ~zNPCCommon() override = default;
    void init(zNPCInstance* inst) override;
    void timestep(xScene* sc, f32 dt) override;
    void activate() override;
    void deactivate() override;
    void preupdate(f32 dt) override { manager.preupdate(dt); }
    void reset() override;
    void update_bounds() override;
    void scene_setup() override { manager.staticSetup(); }
    void render_npc() override;
    void render_npc_freezing() override;
    s32 systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    f32 get_shadow_strength() override { return shadow_strength; }
    void kill() override;
    bool CanBeTargeted() override { return manager.CanBeTargeted(); }
    void ExitingSpawnState() override;
    void PastUpdateDistCleanup() override;
    void VisibilityCullCleanup() override;
    void ForceEnterDeathState() override;

    virtual const char* get_type_name() { return "other"; }
    virtual bool HasBlockAbility() { return canBlock != 0; }
    virtual bool HasDodgeAbility() { return canDodge != 0; }
    virtual bool HasJumpAbility() { return canJump != 0; }
    virtual bool CanTakeDamage() { return canTakeDamage != 0; }
    virtual bool CanBeInterruptedForIncidental() { return manager.CanBeInterruptedForIncidental(); }
    virtual f32 GetAIHelperHintSafeDistance() { return manager.GetAIHelperHintSafeDistance(); }
    virtual u32 GetNPCType() { return NPC_TYPE_UNKNOWN; }
    virtual bool CanHelperAITarget();
    virtual void GetPosFromBase(xBase* base, xVec3* out);
    virtual f32 GetFreezeTime();
    virtual f32 GetThawTime();
    virtual u32 GetInterestingIdleAnimID(u32);
    virtual u32 GetInterestingMovementAnimID(u32);
    virtual f32 GetInterestingIdleAnimTime(u32) { return 5.0f; }
    // The types' own effects while idling at an interest pointer of a kind,
    // and while taunting.
    virtual void InterestingIdleFX(u32) {}
    virtual void ResetInterestingIdleFX() {}
    virtual f32 GetShuffleAndTauntWaitTime() { return 0.0f; }
    virtual void UpdateTauntFX(f32) {}
    virtual s32 GetNPCIceType() { return 0; }
    virtual s32 GetMaxHitPoints();
    virtual xEnt* GetAttackingPlayerEnt() { return attackingPlayerTimer > 0.0f ? attackingPlayerEnt : nullptr; }
    virtual void SetAttackingPlayerEnt(xEnt* e, f32 seconds)
    {
        attackingPlayerEnt = e;
        attackingPlayerTimer = seconds;
    }
    virtual zCombat* GetCombatData() { return nullptr; }
    virtual s32 GetVariant() { return 0; }
    virtual xGroup* GetInterestPointerGroup() { return interestPointerGroup; }
    // The sound group of the NPC's one-liner of `type`; none by default.
    virtual iSndGroupHandle GetOneLinerSoundHandle(ezNPCOneLinerType) { return k_NPC_NO_ONE_LINER; }
    virtual bool IsFrozen() { return manager.IsFrozen(); }
    virtual bool HasRangeWeapon() { return false; }
    virtual f32 WeaponGetMaxRange() { return 0.0f; }
    // The six common behaviours (move-to, nuke, animation test, taunt,
    // custom animation, interesting idle), and the nuke transient as the
    // manager's nuke behaviour.
    virtual void BuildStateMachine();
    virtual void SetDefaultAndEventStates();
    virtual f32 GetMaxShieldValue() { return 100.0f; }
    virtual void culling_changed() {}
    // The living NPC's update, after the frame copies of timestep.
    virtual void update_npc(f32 dt);
    virtual void BehaviorUpdate(f32) {}
    virtual void UpdateBlurs(f32) {}
    // The types' own effects.
    virtual void NPCFXUpdate(f32) {}
    virtual void NPCFXRender() {}
    // The cheat that grows enemies: whether it acts on this NPC and to what
    // scale (no type of the game takes it).
    virtual bool CheatEffectActive() { return false; }
    virtual f32 GetCheatEffectScale() { return 1.0f; }
    virtual s32 GetShadowBoneIndex() { return 0; }
    virtual s32 GetShieldGeneratorBoneIndex() { return 0; }
    virtual void GetShieldGeneratorBoneOffset(xVec3* o) { *o = {0, 0, 0}; }
    virtual f32 GetShieldGeneratorBoneRotation() { return 0.0f; }
    // The share of its screen square an NPC may cover before it turns
    // translucent.
    virtual f32 GetScreenBlockTolerance() { return 0.75f; }
    // The alpha of an NPC that may block the view (1 opaque).
    virtual f32 CalcTranslucency();
    void render_extra() override {}
    void post_render_cleanup() override;
    virtual ezHitReaction GetDamageHitReaction(const zCombatDamageInfo& info, ezHitReactionState state);
    // The damage chain: whether the hit counts, the amount, the behaviours'
    // reaction, then the hit points and the health events.
    virtual void damage(const zCombatDamageInfo& info);
    virtual void deliver_damage(const zCombatDamageInfo& info);
    virtual bool valid_damage(const zCombatDamageInfo& info);
    // Freezing by `amount` seconds of exposure; true once fully frozen.
    virtual bool Freeze(f32 amount);
    virtual void UpdateFrozen(f32 dt);
    virtual bool IsGrabbable();
    // Effect icons: the nuke over the NPC with its shock rings, the stun icon.
    virtual void GetNukeIconMatrix(xMat4x3* m);
    virtual s32 GetNukeBoneIndex() { return 0; }
    virtual void GetNukeBoneOffset(xVec3* o) { *o = {0, 1, 0}; }
    virtual void GetStunIconBoneOffset(xVec3* o) { *o = {0, 1, 0}; }
    virtual bool IsShielding();
    virtual void SetCurrentCombatInfo(const zCombatDamageInfo* info)
    {
        if (info)
        {
            currentCombatInfo = *info;
        }
    }

    // The collision bound from the tuning ("UseBoundingBox", "BoundBone",
    // "BoundRadius", "BoundCenter", "BoundOffset", "BoundScale"); values out
    // of range fall back to their defaults with a report.
    void initialize_bounds(f32 scale);
    virtual void change_bounds(f32 scale, xVec3 offset, bool useBox);
    // World position of `bone` (-1 or one beyond the model: the model's).
    xVec3 get_bone_world_position(s32 bone);
    // (d - r)^2 to the priority target's bound sphere, -1 without a target.
    virtual f32 DistanceToPriorityTarget();
    virtual f32 GetMeshCircleRadius() { return 1.0f; }
    // Plays an animation's sound group attached to the NPC; with several
    // variants the NPC keeps the one it picks first until its next reset.
    virtual u32 play_sound(const zAnimFxSoundGroup* group);
    // The navigation's tuning, range-checked: "NavMeshRadius" (default the
    // mesh circle radius) and "MinMoveAngle" (degrees, default 60).
    f32 GetNavMeshRadius();
    f32 GetMinMoveAngle();
    void render_npc_nuke();
    void render_npc_stun();
    void render_npc_shield_generator();
    // The scene's object light kit (else its world's), or the asset's own.
    void SetDefaultLightKit();
    // Moves the NPC by its animation's pending displacement.
    void apply_anim_physics();
    // Slow-enemy volumes, and riding what the NPC stands on inside them.
    void CheckForSlowCollisionVolume();
    void CheckForDrivable(f32 dt);
    // The enemy-growing cheat's scale change over two seconds.
    void UpdateCheatScale(f32 dt);
    // The shadow caches and strength from the tuning (init and reset).
    void SetupShadows();
    // The first player holds this NPC.
    bool FirstPlayerCarries() const;
    // The navigation's part of the update: the frame's movement cut to the
    // mesh, then applied.
    void MoveOnMesh(f32 dt);
    // Frees the effect icons whose condition has ended (all with `all`).
    void FreeEffectIcons(bool all);
    void AdjustDamage(zCombatDamageInfo& info);
    void PlayDamageSound() {}
    // Flames and explosion volumes touching the NPC hurt it.
    void check_transient_damage();
    void AboutToBeHitBy(xEnt* ent);
    void ResetHitBy();
    void SetKiller(xEnt* ent) { killedBy = ent; }
    bool ShieldHasEnergyToDeploy() const { return shieldCurrent > 0.0f; }

    // Whether the NPC is in its carried state (player carry tests).
    bool carried() const { return commonFlags.carried != 0; }
    bool alive() const;
    void revive() { activate(); }
    void imminent_death();
    zCombat* get_combat() { return zCombatGetFrom(this); }
    behavior* get_current_behavior() const { return manager.getCurrentBehavior(); }
    void TellTargetAboutUs();
    // Tells a player target within `near_target_radius` that an enemy is near.
    void TellNearTargetAboutUs();
    void StoreEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget);
    void StoreAnimChange();
    // Development aids: the class-wide switches and menus (once a run), the
    // NPC's own tweak page, and the text shown above a selected NPC.
    static void static_setup();
    virtual void add_tweaks(const char* prefix);
    virtual void debug_display();
    virtual void debug_render() { manager.debugRender(); }
    void addBehavior(zBehaviorImplementation<zNPCCommon>* b, s32 priority);
    void activate_visible();
    void deactivate_visible();
    const char* AssetName() const;
    xVec3 GetPos() const;

    // Tuning: the settings asset's list first, then the model's.
    bool GetParameter(const char* name, const char** out, const char* def);
    bool GetParameter(const char* name, f32* out, f32 def);
    bool GetParameter(const char* name, s32* out, s32 def);
    bool GetParameter(const char* name, bool* out, bool def);
    bool GetParameter(const char* name, xVec3* out, const xVec3& def);

    // The animation table's common part, which every type's builder adds last.
    static void create_anim_table(xAnimTable* table);
    // Scene set-up of the class: finds the frozen tint's texture.
    static void SceneSetup();
    static void AddStaticTweaks() {}
    static void InitCombatAttacks() {}
    static void BeforeAnimMatrices(xAnimPlay* play, xQuat* quat, xVec3* tran, int count);

    xVec3 bound_offset{};
    f32 move_speed_multiply = 1.0f;
    xEntDrive npcDrive{};
    zNPCNavigate* navigation_behavior = nullptr;
    zNPCCommonMoveToTransient* moveToTransient = nullptr;
    zNPCCommonNukeTransient* nukeTransient = nullptr;
    zNPCCommonAnimTest* animTestState = nullptr;
    zNPCCommonPlayTaunt* playTauntState = nullptr;
    zNPCCommonPlayCustomTransient* playCustomTransient = nullptr;
    zNPCCommonInterestingIdle* interestingIdleState = nullptr;
    zNPCCommonFlags commonFlags{};
    zDebugStoredEvents storedEvents[k_NPC_STORED_EVENTS]{};
    s32 storedEventCount = 0;
    zDebugStoredAnimChanges storedAnimChanges[k_NPC_STORED_EVENTS]{};
    s32 storedAnimChangeCount = 0;
    zBehaviorManager manager;
    f32 freezeValue = 0.0f;
    f32 freezeMultiplier = 0.0f;
    f32 freezeColorValue = 0.0f;
    u8 inJumpVolume = 0;
    u8 inSlowEnemyCollisionVolume = 0;
    u8 canBlock = 0;
    u8 canDodge = 0;
    u8 canJump = 0;
    u8 canTakeDamage = 0;
    u8 delayedFinishedSpawningEvent = 0;
    xEnt* killedBy = nullptr;
    f32 shieldCurrent = 0.0f;
    f32 lastAnimTime = 0.0f;
    zNPCPerception perception;
    f32 shadow_radius = 0.0f;
    s32 quorval_power_points = 0;
    s32 grab_bone = -1;
    xVec3 grab_offset{};
    xVec3 surroundedMoveTo{};
    u8 surroundedValid = 0;
    f32 tweak_scale = 1.0f;
    const char* debug_name = nullptr;
    u8 tweak_use_bounding_box = 0;
    u8 off_during_cinematic = 0;
    f32 near_target_radius = 15.0f;
    f32 mass = 1.0f;
    group* group_data = nullptr;
    zCombatDamageInfo currentCombatInfo;
    ezBlockDir blockDirection = ezBlockDir_None;
    u16 globalParametersSize = 0;
    xModelAssetParam* globalParameters = nullptr;
    u16 overrideParametersSize = 0;
    xModelAssetParam* overrideParameters = nullptr;
    f32 shadow_strength = 1.0f;
    f32 attackingPlayerTimer = 0.0f;
    xEnt* attackingPlayerEnt = nullptr;
    xGroup* interestPointerGroup = nullptr;
    f32 originalScale = 1.0f;
    u8 ourDeathHasBeenRegistered = 0;
    f32 prevAlpha = 1.0f;
    xEntFrame frameStore{};
    xEnt* aboutToBeHitBy = nullptr; // the thrown object about to hit
    xEnt* lastHitBy = nullptr;      // the thrown object that hit last
    u8 hitByThrowable = 0;
    u8 skipThaw = 0; // freezing was added this frame
    xModelInstance* nukeIcon = nullptr;
    xModelInstance* nukeRings[6] = {};
    xModelInstance* stunIcon = nullptr;
    f32 nukeRotation = 0.0f;
    f32 nukeShockScaleRatio = 0.0f;
    f32 stunRotation = 0.0f;
    f32 stunAxisRotation = 0.0f;
    s16 bound_bone = -1;
    u16 sound_id_offset = 0xFFFF;
    xModelInstance* shieldGenerator = nullptr;
    f32 destroyShieldGeneratorTimer = 0.0f;
    f32 destroyShieldSparkTimer = 0.0f;
    f32 nukeShockRotation = 0.0f;
    xVec3 shakeModelDisp{}; // model-space shake while drawing
    f32 NPCFXdt = 0.0f;
    zNPCBlurInstance* blurInstance = nullptr;
    zSwitchLever* lever = nullptr;
    s32 leverAction = 0;
    xVec3 tweak_offset{};
    u8 debug_output = 0;
    f32 cull_distance = 0.0f;
    // The shadow records live inside the object.
    xShadowSimpleCache shadowCache{};
    xEntShadow entShadowStore{};

private:
    const char* FindParam(const char* name);
    // The events that feed the common behaviours and the one-liners; true
    // when the event ends here.
    bool CommonWidgetEvent(u32 event, const f32* params, xBase* widget, u32 widgetId);
};

// Hit points by NPC type and variant.
extern s32 sNPCHitPoints[NPC_TYPE_COUNT][2];
extern f32 zNPCFreezeTimeTable[NPC_TYPE_COUNT][2];
extern f32 zNPCThawTimeTable[NPC_TYPE_COUNT][2];
// Hit reactions by NPC type, state and hit source.
extern const ezHitReaction (&hitReactionTable)[NPC_TYPE_COUNT][2][zHS_COUNT];
// An instance of the effect model `assetID`, or null.
xModelInstance* zNPCCommonFindFXModel(u32 assetID);
// Places shock ring `index` for the phase `ratio`: scale 6 x f, a quarter
// turn about z, then the billboard basis `basis`; its alpha 1 - f.
void render_npc_nuke_ring_prepare(xModelInstance* ring, s32 index, f32 ratio, const xMat3x3* basis);
// The frozen tint's factors and its white texture (may be null).
extern f32 FREEZING_MUL_R, FREEZING_MUL_G, FREEZING_MUL_B;
extern RwTexture* whiteTex;
// While 0 no behaviour NPC updates (a development switch).
extern u8 update_npcs;
// Development switches of the behaviour NPCs ("NPC OLD|debug|...", "NPC
// OLD|List All Display|...").
extern u8 draw_move_to, draw_npc_bounds, draw_npc_combat_bounds, m_bDebugAnimation;
extern u8 m_bShowName, m_bShowAnimation, m_bShowBehavior, m_bShowTarget, m_bShowHitTarget, m_bShowFrozen,
    m_bShowRecentEvents, m_bShowRecentAnimChanges, m_bShowShield, m_bShowHitPoints, m_bShowPosition, m_bShowDetection;
extern f32 TEST_ALPHA;
extern u8 DRAW_ANIM_PHYSICS;
// Flips the selection mark of every data object ("NPC OLD|List All
// Types|Toggle All").
void ToggleAllSelections();
// Toggles model `index` of the NPC's model chain as the atomic tweaks do.
void ToggleAtomic(zNPCCommon* npc, s32 index);
// The animation speed factor of an NPC freezing by `freeze` (0 to 1).
f32 FreezeSpeedScale(f32 freeze);
// The behaviour NPC `b` is, or null for any other object.
zNPCCommon* AsCommon(xBase* b);
} // namespace zNPC

// The NPCs standing round a player this frame (filled by the NPC manager's
// surround update).
constexpr s32 k_NPC_SURROUND_MAX = 32;
struct zSurroundedBy
{
    zNPC::zNPCCommon* npc;
    xVec3 moveToPos;
};
extern zSurroundedBy gSurroundedBy[k_NPC_SURROUND_MAX];
extern s32 gSurroundedByTotal;

// The NPC stands in a volume that slows enemy collision.
bool zNPCInSlowEnemyCollisionVolume(const xEnt* npc);

#endif
