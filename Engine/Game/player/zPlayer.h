#ifndef ZPLAYER_H
#define ZPLAYER_H

// The player entity: the base of every body the user steers. A scene
// entity with an animation table, an action manager holding the player's
// actions, and the player's per-frame machinery (input, control owners,
// events, drawing). Players are made by the animation-table reader when a
// player package's table is read, and live in the globals' container.

#include "xEnt.h"
#include "xEntDrive.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zCombat.h"
#include "zEnt.h"
#include "zPlayerAction.h"
#include "zPlayerInput.h"
#include "zSceneReset.h"

class zCommonPlayer;
struct zCombat;
class zPad;
class zInteraction;
class xSerial;
struct xModelAssetParam;
struct zScene;
struct xSurface;
struct xSweptSphere;
struct xJSPHeader;
struct xClumpCollBSPTriangle;

// Flag word `zPlayerFlags`.
constexpr u32 k_ZPLAYER_SWITCH_TO_SLIDE = 0x1;
constexpr u32 k_ZPLAYER_FLOOR_COLLISION = 0x2;
constexpr u32 k_ZPLAYER_FLOOR_INTERIOR = 0x4;
constexpr u32 k_ZPLAYER_COLLISION_ON = 0x8;
constexpr u32 k_ZPLAYER_GRAVITY_DISABLED = 0x10;
constexpr u32 k_ZPLAYER_COLLISION_UNDERNEATH = 0x20;
constexpr u32 k_ZPLAYER_VISIBLE = 0x40;
constexpr u32 k_ZPLAYER_REFRACT = 0x80;
constexpr u32 k_ZPLAYER_REFLECT = 0x100;
constexpr u32 k_ZPLAYER_WAS_RENDERED = 0x200;
constexpr u32 k_ZPLAYER_WAS_UPDATED = 0x400;
constexpr u32 k_ZPLAYER_NEAR_ENEMY = 0x800;
constexpr u32 k_ZPLAYER_NEAR_ENEMY_PREVIOUS = 0x1000;
constexpr u32 k_ZPLAYER_FLOOR_IS_NPC = 0x2000;
constexpr u32 k_ZPLAYER_CUTSCENE_READY = 0x4000;
constexpr u32 k_ZPLAYER_DEFEATED = 0x8000;
constexpr u32 k_ZPLAYER_CAMERA_FOCUS = 0x10000;
constexpr u32 k_ZPLAYER_WALKING_ON = 0x20000;
constexpr u32 k_ZPLAYER_HUMAN = 0x40000;
constexpr u32 k_ZPLAYER_CAMERA_OVERRIDE_FOCUS = 0x80000;
constexpr u32 k_ZPLAYER_NAV_MESH_COLLISION = 0x200000;
constexpr u32 k_ZPLAYER_USE_BASE_SPHERE = 0x400000;
constexpr u32 k_ZPLAYER_SETTLE_PASS = 0x800000;

// Owners of a player's control (bits of `controlOff`): each owner sets and
// clears only its own bit; the player is controllable while none is set.
enum zControlOwner
{
    CONTROL_OWNER_GLOBAL = 0x1,
    CONTROL_OWNER_EVENT = 0x2,
    CONTROL_OWNER_OOB = 0x4,
    CONTROL_OWNER_INTERACTION = 0x8,
    CONTROL_OWNER_TALK_BOX = 0x10,
    CONTROL_OWNER_BLAST_DOORS = 0x20,
    CONTROL_OWNER_FLY_CAM = 0x200,
    CONTROL_OWNER_TURRET = 0x800,
    CONTROL_OWNER_REWARDANIM = 0x1000
};

// Hit sources the player's damage entries know (one entry of the hit tables
// per source).
constexpr u32 k_ZPLAYER_HIT_SOURCES = zHS_COUNT;

// NPCs attacking a player, by kind.
enum ezNPCAttackerType
{
    ezNPCAT_Melee = 0,
    ezNPCAT_Range = 1,
    ezNPCAT_All = 2,
    ezNPCAT_Count = 3
};
constexpr s32 zPLAYER_MAX_ATTACKERS = 128;
namespace zNPC
{
class zNPCCommon;
}
struct zNPCAttackerData
{
    zNPC::zNPCCommon* npcAttacker[zPLAYER_MAX_ATTACKERS];
    s32 npcAttackerTotal;
    s32 npcAttackerTotalLastFrame;
};
// The after-image (model blur) of a player.
struct mblur_data;

// The most extra collision spheres a player places.
constexpr s32 MAX_EXTRA_SPHERES = 5;

// Kinds of thing a slide contact touched (SphereCollisionResults::collisionFlags).
constexpr s32 k_ZPLAYER_COLL_ENV = 0x1;
constexpr s32 k_ZPLAYER_COLL_NPC = 0x2;
constexpr s32 k_ZPLAYER_COLL_OBJECT = 0x4;
constexpr s32 k_ZPLAYER_COLL_PLAYER = 0x20;
constexpr s32 k_ZPLAYER_COLL_FAR_WALL = 0x80;

// Ledge probe placement (tweaks "Player|...").
extern f32 LEDGE_UP_BIAS;
extern f32 LEDGE_DOWN_BIAS;
extern f32 LEDGE_FORWARD_BIAS;

// Play statistics of a player.
struct PlayerStats
{
    s32 enemiesDefeated;
    s32 meleeDamage;
    s32 airMeleeDamage;
    s32 rangeDamage;
    s32 dodgeDamage;
    s32 finishingMoves;
    s32 damageTaken;
    s32 biggestCombo;
    s32 timesDefeated;
};

class zPlayer : public zEnt
{
public:
    zPlayer();
    virtual ~zPlayer() = default;

    // The player as a walking player; null for a player that is not one.
    // (The engine is built without run-time type information.)
    virtual zCommonPlayer* AsCommonPlayer() { return nullptr; }

    // ---- the player's operations ----
    virtual void Init(xEntAsset* asset);
    virtual void SceneSetup();
    virtual void SceneEnter(zScene* scene);
    virtual void SceneExit(zScene* scene);
    virtual void BoundUpdate(xVec3* pos);
    virtual void BeginUpdate(f32 dt);
    virtual void DefaultBeginUpdate(f32 dt);
    // The frame start every player kind shares (dt above zero): the
    // controller read (cleared while control is off; not read at all when
    // `readInput` is false, for a computer player), the update times and
    // the last matrix.
    void StartFrame(f32 dt, bool readInput);
    virtual void Update(f32 dt);
    virtual void DefaultUpdate(f32 dt);
    virtual void EndUpdate(f32 dt);
    virtual void DefaultEndUpdate(f32 dt);
    virtual void Move(xScene* sc, f32 dt, xEntFrame* frame);
    virtual void DefaultMove(xScene* sc, f32 dt, xEntFrame* frame);
    virtual void Render();
    virtual bool WasRendered() const;
    virtual void HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 paramWidgetID);
    virtual void Reset();
    virtual bool IsDead();
    virtual void Exit();
    virtual void Save(xSerial* s);
    virtual void Load(xSerial* s);
    // Damage reaches the player here: the subclasses take off the hit
    // points before they call it; the base counts the damage taken and
    // announces a death.
    virtual bool Damage(const zCombatDamageInfo& info);
    // The player's own attack struck an entity (false) or level geometry
    // (true). Nothing by default.
    virtual void AttackHit(bool env) { (void)env; }
    virtual void PostRenderCleanup();
    virtual void RenderCustomUI();
    virtual bool CanTakeDamage();
    virtual void StoreCheckPoint(const zPlayerCheckPoint& checkPoint);
    // Places the player at a checkpoint facing `yaw` (radians).
    virtual void LoadCheckPointB(xVec3 position, f32 yaw);
    virtual void RenderEffects();
    virtual void SetupTweaks();
    virtual void ResetHealth();
    virtual const xVec3* GetFloorNormal();
    virtual bool IsFloorColliding();
    virtual const xVec3* GetFloorPosition();
    virtual void RenderTransparent(f32 alpha);
    virtual void SetEnemyIsNear(bool nearby);
    virtual bool IsJumping();
    // True while the player operates an interaction.
    virtual bool IsInteractioning() const { return false; }
    virtual void ParseIni();
    virtual void AddStates(xAnimTable* table);
    virtual void AddTransitions(xAnimTable* table);
    // Creates the player's actions (Init(count), then Add for each).
    virtual void InitActions();
    virtual void CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response);
    virtual bool DefaultCollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response);
    // The player's collision spheres: their number, with the array in
    // `spheres`: the entity's bound sphere (while `useBaseSphere` is set),
    // then the extra spheres subclasses place.
    virtual s32 GetCollisionSpheres(const xSphere** spheres);

    // ---- collision and depenetration (zPlayerCollision.cpp) ----
    void HandleCollision(xScene* scene, f32 dt, f32 settleSpeed);
    void Collide(xScene* scene, f32 dt, f32 settleSpeed, f32 maxSnap, f32 minFloorCos);
    // The slide: `dpos` in, the requested displacement; out, the allowed one.
    void SweptSphereCollide(const xSphere* spheres, s32 count, const xVec3& offset, xVec3& dpos);
    // The nearest contact of any sphere moved along `dir` over `maxDist`.
    bool FindShortestCollision(const xSphere* spheres, s32 count, const xVec3& offset, const xVec3& dir, f32 maxDist,
                               SphereCollisionResults& out);
    // The nearest contact of one sweep with everything; `kinds` the kinds hit.
    virtual bool FindShortestCollision(xSweptSphere& sweep, u32& kinds, s32 penetrationMask, bool unused);
    void SweptSphereCollideCheckFloor(const SphereCollisionResults& c);
    void SweptSphereCollideComputeResponse(s32 stuckCount, SphereCollisionResults* contacts, s32 index,
                                           const xVec3& dir, xVec3& remaining);
    void ComputeDepenetration(const xSphere* spheres, s32 count, xVec3 dpos, xVec3& depen);
    void AdjustDepenetration(xVec3& depen, f32 dt);
    // Fills the entity's collision record with the overlaps of the spheres
    // taken at centre + dpos + offset.
    virtual void FindStaticCollisions(const xSphere* spheres, s32 count, const xVec3& dpos, const xVec3& offset);
    void CollideSettle(bool wasOnFloor, f32 dt, f32 settleSpeed, f32 maxSnap, f32 minFloorCos);
    virtual void RegisterCollision(const SphereCollisionResults& results);
    virtual bool StayOnGround();
    virtual bool CollideWithNPC();
    virtual f32 InitialDepenetrationVelocity();
    virtual bool IsSwimming();
    // Trigger enter and exit events for this frame's move.
    void CollideTrigger(xScene* scene);
    // The bit this player records in a trigger's `entered`.
    u32 TriggerInsideBit() const;
    bool IsNearLedgeNow();
    bool IsNearLedge();
    // Widens the bound's quick-cull data over the extra spheres.
    void QuickCullMergeExtraSpheres();

    // Idle chatter: in Idle01 a "WIX_idleN" sound every 5 to 10 seconds;
    // outside idle states the countdown restarts at 1 to 2 seconds.
    void Update_PlaySoundInIdleAnim(f32 dt);

    // ---- damage and checkpoints ----
    // Damage this player dealt to another, into the statistics.
    void RegisterDamage(s32 amount, s32 source);
    // Hazard damage of the frame.
    void Update_MiscDamage(f32 dt);
    virtual void LoadCheckPoint();
    virtual void GiveHealth(s32 amount, bool effects);
    virtual bool NeedsHealth();

    // ---- services (zPlayerServices.cpp) ----
    void Update_Prediction(f32 dt);
    // Where the player will be in t x s seconds.
    void Predict(xVec3* out, f32 t, f32 s, bool useTurn, bool predictY);
    virtual f32 PredictY(f32 t);
    // Riding: mounts and dismounts drivers by the floor entity.
    void UpdatePlayerDrive(f32 dt);
    void NPCAttackerAdd(zNPC::zNPCCommon* npc);
    void NPCAttackerReset();
    s32 NPCAttackerGetTotal(ezNPCAttackerType type) const;
    virtual void EnemyKilled(zNPC::zNPCCommon* npc);
    virtual void EnemyKilledComboUpdate(f32 dt);
    void mblur_setup();
    void mblur_reset();
    bool mblur_active() const;
    bool mblur_activate(f32 a, f32 b);
    void mblur_update(f32 dt);
    void mblur_get_center(xVec3& out);
    void mblur_set_default_config();
    void mblur_set_config(f32 radius, f32 red, f32 green, f32 blue, f32 alpha, f32 cardDist, f32 zbias,
                          s32 maxCardRenders);
    void mblur_set_lifetime(f32 a, f32 b);
    void mblur_set_alpha(f32 a, f32 b);
    void mblur_refresh_test();
    void ReactiveAnimationCollision();
    virtual void ReactiveAnimationCollided() {}
    // The fly cheat's free movement; returns IsCheating().
    bool HandleFlyCheat(xScene* scene, f32 dt, xEntFrame* frame);
    void InitHitSoundsMap();
    const u32* GetHitSoundsMap() const { return hitSoundsMap; }
    void GetParameter(const char* name, bool* out, bool def);
    void GetParameter(const char* name, f32* out, f32 def);
    void GetParameterList(const char* name, f32* out, s32 count, const f32* defaults);
    xVec3 get_bone_world_position(s32 bone) const;

    // ---- non-virtual ----
    // Makes the animation table "Player" and lets the actions fill it.
    xAnimTable* CreateAnimTable();
    void TurnControlOff(zControlOwner owner) { controlOff |= u32(owner); }
    void TurnControlOn(zControlOwner owner) { controlOff &= ~u32(owner); }
    bool IsControlOn() const { return controlOff == 0; }
    u32 GetControlOff() const { return controlOff; }
    // Gives control back when an event asked for it (one update later).
    void Update_Control();
    bool GetCameraFocus() const;
    zPad* GetPad() { return pad; }
    zPlayerInput& GetPlayerInput() { return playerInput; }
    xEntDrive* GetDrive() { return &drv; }
    const zPlayerCheckPoint& GetCheckPoint() const { return checkPoint; }
    f32 GetFallingTime() const { return fallingTime; }
    bool IsCheating() const { return cheatMode != 0; }
    xModelInstance* GetHirezModel() const { return hirezModel; }
    xModelInstance* GetLorezModel() const { return lorezModel; }
    void SetLorezModelID(u32 id) { lorezModelID = id; }
    void UseLorezModel(bool lorez);
    zCombat* GetCombat() const { return combat; }
    // Hit points of the combat component; 0 without one.
    s32 GetCurrentHitPoints() const;
    s32 GetMaximumHitPoints() const;
    // Statistics of the current scene.
    void ResetStats();
    static bool AllControlOff();
    static bool IsAnyCheating();
    // The event callback the player's Init installs.
    static s32 zPlayerEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

    // Flag accessors.
    bool GetFlag(u32 bit) const { return (zPlayerFlags & bit) != 0; }
    void SetFlag(u32 bit, bool on) { zPlayerFlags = on ? (zPlayerFlags | bit) : (zPlayerFlags & ~bit); }
    bool Get_humanPlayer() const { return GetFlag(k_ZPLAYER_HUMAN); }
    bool Get_visible() const { return GetFlag(k_ZPLAYER_VISIBLE); }
    bool Get_wasRendered() const { return GetFlag(k_ZPLAYER_WAS_RENDERED); }
    void Set_wasUpdated(bool on) { SetFlag(k_ZPLAYER_WAS_UPDATED, on); }
    bool Get_cutsceneReady() const { return GetFlag(k_ZPLAYER_CUTSCENE_READY); }
    bool Get_nearEnemy() const { return GetFlag(k_ZPLAYER_NEAR_ENEMY); }
    bool Get_collisionOn() const { return GetFlag(k_ZPLAYER_COLLISION_ON); }
    bool Get_floor_collision() const { return GetFlag(k_ZPLAYER_FLOOR_COLLISION); }
    bool Get_collision_underneath() const { return GetFlag(k_ZPLAYER_COLLISION_UNDERNEATH); }
    bool Get_floor_is_npc() const { return GetFlag(k_ZPLAYER_FLOOR_IS_NPC); }
    void Clear_collisionOn() { SetFlag(k_ZPLAYER_COLLISION_ON, false); }
    void Set_collisionOn() { SetFlag(k_ZPLAYER_COLLISION_ON, true); }
    bool Get_defeated() const { return GetFlag(k_ZPLAYER_DEFEATED); }
    void Set_defeated(bool on) { SetFlag(k_ZPLAYER_DEFEATED, on); }
    void Set_gravityDisabled() { SetFlag(k_ZPLAYER_GRAVITY_DISABLED, true); }

    zPlayerActionManager actionManager;
    s32 index = 0;
    xVec3 trigLastFramePos{};
    xScene* sc = nullptr;
    xMat4x3 lastmat{};
    PlayerStats playStats{};
    s32 brain_id = 0;
    xVec3 floor_pos{};
    xVec3 floor_normal{0.0f, 1.0f, 0.0f};
    xSphere extraSpheres[MAX_EXTRA_SPHERES]{};
    s32 numExtraSpheres = 0;
    u32 zPlayerFlags = 0;
    zPad* pad = nullptr; // the virtual pad the player took
    f32 slipFadeTimer = 0.0f;
    s32 slide = 0;
    f32 slideTimer = 0.0f;
    f32 controlOffTimer = 0.0f;
    f32 controlOnTime = 0.0f;
    u32 controlOff = 0;
    u32 controlOnEvent = 0;
    zPlayerCheckPoint checkPoint{};
    u8 cheatMode = 0;
    zPlayerInput playerInput;
    xVec3 lastDeltaPos{};
    f32 update_dt = 0.0f;
    f32 last_update_dt = 0.0f;
    xVec3 floorNorm{0.0f, 1.0f, 0.0f};
    xClumpCollBSPTriangle* floor_bspTriangle = nullptr;
    xJSPHeader* floor_jsp = nullptr;
    f32 floor_collision_timer = 0.0f;
    f32 floor_distance = 0.0f;
    xEnt* floor_entity = nullptr;
    u32 floor_oid = 0;
    xSurface* floor_surface = nullptr;
    s32 collisionFlags = 0; // kinds touched by this frame's slide
    f32 collision_underneath_height = 0.0f;
    f32 collision_underneath_time = 0.0f;
    // The sphere list GetCollisionSpheres hands out.
    xSphere collisionSpheres[1 + MAX_EXTRA_SPHERES]{};
    u8 currentIsNearLedge = 0;
    u8 currentIsNearLedgeValid = 0;
    f32 fallingTime = 0.0f;
    f32 idleAnimationTimer = 0.0f;
    u32 lorezModelID = 0;
    xModelInstance* lorezModel = nullptr;
    xModelInstance* hirezModel = nullptr;
    f32 roundRobinTimeOut = 0.0f;
    f32 enemyKilledComboTimer = 0.0f;
    s32 enemyKilledCombo = 0;
    f32 depenetration_velocity = -1.0f;
    u32 loaded_assetid = 0;
    xEntDrive drv{};
    u16 parametersSize = 0;
    xModelAssetParam* parameters = nullptr;
    f32 idleSoundTimer = 0.0f;
    u32 oldSlidePen = 0;
    u32* hitSoundsMap = nullptr; // one sound per hit source
    zCombat* combat = nullptr;   // the player's combat component, or null
    xVec3 predictRotate{};
    xVec3 predictTranslate{};
    f32 predictAngV = 0.0f;
    xVec3 predictCurrDir{0.0f, 1.0f, 0.0f};
    f32 predictCurrVel = 0.0f;
    zNPCAttackerData npcAttacker[ezNPCAT_Count]{};
    mblur_data* mblur = nullptr;
};

// Motion prediction smoothing (per second) and the fly cheat's rates.
extern f32 PREDICT_SMOOTH;
constexpr f32 LEVITATE_RATE = 1.56f;
constexpr f32 SOME_MOVE_CONSTANT = 7.0f;
// Playback speed of reactive props the player pushes through.
extern f32 reactiveAnimSpeed;

// The light kit of a player entity asset: the word after its links, when
// the asset holds it (0 otherwise).
u32 zPlayerAssetLightKitID(const xEntAsset* asset, u32 assetSize);
// True when `data` of `size` bytes is a light kit (starts with 'TIKL').
bool zPlayerIsLightKit(const void* data, u32 size);
// The hit source an event's parameter names: 0..64, else zHS_EVENT.
s32 zPlayerEventHitSource(f32 param);

namespace zTransient
{
struct damage_result;
}
// The damage a hazard deals to the first of the spheres it touches; false
// when it touches none.
bool zPlayerHazardDamage(const zTransient::damage_result& r, const xSphere* spheres, s32 count, zCombatDamageInfo& out);
// The smallest axis-aligned box holding every sphere.
void zPlayerSpheresBox(const xSphere* spheres, s32 count, xBox& box);

// The byte layout of player entity assets for the package reader.
void zPlayerRegisterSchemas();

// Entity callbacks.
void zPlayerUpdate(xEnt* ent, xScene* scene, f32 dt);
void zPlayerRender(xEnt* ent);
void zPlayerMove(xEnt* ent, xScene* scene, f32 dt, xEntFrame* frame);
void zPlayerReset(zPlayer* player);
// The time-scale tweak of the player update (1: unchanged).
extern f32 gPlayerTimeScale;

// The player packages of a scene and the players' scene hooks.
void zPlayerLoadVEP(u32 sceneID);
void zPlayerUnloadVEP();
void zPlayerSceneInit(u32 sceneID);
void zPlayerSceneExit();

// Stores a checkpoint: the globals' checkpoint takes the initial camera and
// each player, in container order, its record of `checkPoints`.
void zPlayer_StoreCheckPoint(const zPlayerCheckPoint* checkPoints, u32 initialCameraID);

#endif
