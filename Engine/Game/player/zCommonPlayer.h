#ifndef ZCOMMONPLAYER_H
#define ZCOMMONPLAYER_H

// The walking player that every player character derives from: the stick
// to motion model (turning, walk and run speeds, acceleration, automatic
// walks to a target), gravity, the post-collision velocity clean-up, the
// collision response, damaging floors and ledge grabbing.

#include "xMath3.h"
#include "xRumble.h"
#include "zPlayer.h"
#include "zContextObject.h"
#include "zPlayerConstrainer.h"
#include "zPlayerOneLinerData.h"
#include "zConversation.h"

struct pointer_asset;
struct xAnimState;
struct xAnimSingle;
struct xNearFloorPoly;
struct xSweptSphere;
struct xEnv;
class zInteraction;
struct zCombatAttack;
struct xHierarchyBoundInitData;
struct zSurfaceAsset;
struct zFootstepsData;

// Upgrade kinds and their levels.
enum zCommonPlayerUpgradeType
{
    ezCommonPlayerUpgradeType_Melee = 0,
    ezCommonPlayerUpgradeType_AirMelee = 1,
    ezCommonPlayerUpgradeType_Distance = 2,
    ezCommonPlayerUpgradeType_Health = 3,
    ezCommonPlayerUpgradeType_NukeCnt = 4,
    ezCommonPlayerUpgradeType_Count = 5
};
enum zCommonPlayerUpgradeLevel
{
    ezCommonPlayerUpgradeLevel_Normal = 0,
    ezCommonPlayerUpgradeLevel_Level1 = 1,
    ezCommonPlayerUpgradeLevel_Level2 = 2,
    ezCommonPlayerUpgradeLevel_Count = 3
};
// Maximum hit points by health level.
extern const s16 HIT_POINT_LEVEL[5];
// Pad rumbles of a hit: light, medium, heavy.
constexpr u32 ezCommonPlayerRumbleType_Count = 3;

// Damage record flags the common player reads.
constexpr s32 k_DAMAGE_KNOCKBACK = 0x1;
constexpr s32 k_DAMAGE_FORCED = 0x2;
constexpr s32 k_DAMAGE_NO_RUMBLE = 0x4;
constexpr s32 k_DAMAGE_NO_REACTION = 0x8;
constexpr s32 k_DAMAGE_FROM_LOCATION = 0x10;

// Damage constants (tweakable in development builds).
extern s32 MAX_JUGGLE_COUNT;
extern f32 KNOCKBACK_HORIZ;
extern f32 KNOCKBACK_VERT;
extern s32 LOW_HEALTH_THRESHOLD;
extern bool NO_HIT_POINT_DAMAGE;
extern f32 FADE_IN_TIME;

// Footstep effects: which foot stepped, and the floor surfaces under it.
struct zFootstepDetect
{
    xVec3 last_emit_position;
    u8 was_lifted;
};
struct StepFX
{
    const zSurfaceAsset* currentSurface;
    const zSurfaceAsset* lastSurface;
    f32 lastSurfaceTime;
    zFootstepDetect footsteps[2];
    f32 dust_emit_time_L, dust_time_L, dust_emit_remaining_L;
    f32 dust_emit_time_R, dust_time_R, dust_emit_remaining_R;

    void Init_StepFX();
    void Update_StepFX(f32 dt, s32 footBoneA, s32 toeBoneA, s32 footBoneB, s32 toeBoneB, zCommonPlayer* player);
    // True when the foot set down again after a lift, far enough from its
    // last step.
    static bool Update_StepFXDetect(zFootstepDetect& foot, const xVec3& footPos, const xVec3& toePos,
                                    const xVec3& floorPos);
    // The step sound: the footstep data's sound group (`sound`, an asset
    // id) is looked up and played, without position, once for each foot
    // that stepped. Answers how many plays started.
    static s32 PlayStepSounds(u32 sound, bool stepA, bool stepB);
    // Follows the floor's surface (`now`, null off the floor): a surface
    // left behind keeps its off-surface footsteps for its
    // off_surface_time, counted down by dt; stepping back onto it while
    // it lasts makes it current again.
    void FollowSurface(const zSurfaceAsset* now, f32 dt);
    // The footstep data in force: the last surface's off-surface data
    // while they last, else the current surface's on-surface data; null
    // for none.
    const zFootstepsData* FootstepData() const;
    // The sound id of those data; 0 for none.
    u32 FootstepSound() const;
};

// Animation states whose user flags carry this bit play no footsteps.
constexpr u32 k_STATE_NO_FOOTSTEPS = 0x400;

// Six floats: [0] unused by the movement, walk speed, run speed, walk
// start, run start and full-run stick magnitudes.
constexpr s32 k_MOVE_SPEED_COUNT = 6;
// Three floats: reference speed, minimum and maximum playback scale.
constexpr s32 k_ANIM_SPEED_COUNT = 3;

extern const f32 kDefaultMoveSpeed[k_MOVE_SPEED_COUNT];
extern const f32 kDefaultAnimSpeed[k_ANIM_SPEED_COUNT];

// Movement constants (tweakable in development builds).
extern f32 FAST_RUN_TURN_FACTOR;
extern f32 MIN_WALK_ANALOGMAG;
extern f32 GLIDE_DAMP_FACTOR;
extern f32 THROW_TURN_SPEED;
extern f32 MIN_MOVEMENT_ANGLE;
extern f32 MIN_ANIMATE_MOVEMENT_ANGLE;
extern f32 MAX_TURN_INPLACE_TIME;
extern f32 LEAN_MIN_ANGLE;
extern f32 LEAN_MAX_ANGLE;
extern f32 LEAN_SMOOTH_CONSTANT;
extern f32 LEAN_SMOOTH_MINRATE;
extern f32 LEAN_MOVE_MAXDEFLECT;
extern f32 sAutoMoveMaxParam;
extern f32 SLIDE_AIR_FADE_TIME;
extern f32 SLIDE_GROUND_FADE_TIME;
extern f32 MAX_VEL_DOT_NORM;
extern bool WALK_USE_MINSPEED;

// Ledge constants.
extern f32 LEDGE_GRAB_OFFSET_UP;
extern f32 LEDGE_GRAB_OFFSET_AT;
extern f32 LEDGE_BOXWIDTH;
extern f32 LEDGE_BOXHEIGHT;
extern f32 LEDGE_MIN_COSANGLE;
extern f32 LEDGE_GRAB_HEIGHT;
extern f32 LEDGE_GROUNDRAY_AT;
extern f32 LEDGE_GROUNDRAY_LENGTH;
extern f32 LEDGE_HAND_BOX_AT;
extern f32 LEDGE_HAND_BOX_RIGHT;
extern f32 LEDGE_HAND_BOX_UP;
extern f32 LEDGE_HAND_BOX_WIDTH;
extern f32 LEDGE_MOVE_SPEED;
extern f32 LEDGE_TURN_SPEED;
extern f32 BOULDER_FORCE_MAX;

// Development drawing switches.
extern bool sDrawAnimPhysics;
extern bool sDrawLedgeTests;
extern bool sDrawLedgeGroundRays;
extern bool sDrawLedgeLanding;
extern bool sDrawPlayerBounds;

constexpr s32 INSTANT_KILL_DAMAGE = 10000;

// Action ids the common player asks about.
constexpr s32 k_PLAYER_ACTION_RUN = 3;
constexpr s32 k_PLAYER_ACTION_JUMP = 5;
constexpr s32 k_PLAYER_ACTION_TIGHTROPE = 18;
constexpr s32 k_PLAYER_ACTION_CARRY = 35;

// Moving while carrying a large object: stick magnitude where the carry
// run starts and where it is full, and its top speed.
struct CarryRunMoveParams
{
    f32 stickMagMin;
    f32 stickMagMax;
    f32 moveSpeedMax;
};
extern CarryRunMoveParams CARRY_RUN_MOVE_PARAMS;

// Virtual pad buttons of the fly cheat.
constexpr u32 k_FLY_TOGGLE_FRIENDLY = 0x200;
constexpr u32 k_FLY_TOGGLE_HOLD = 0x100 | 0x1000;
constexpr u32 k_FLY_TOGGLE_PRESS = 0x40;
constexpr u32 k_FLY_FAST = 0x3300;
constexpr u32 k_FLY_UP = 0x40000;
constexpr u32 k_FLY_DOWN = 0x80000;

// `uCommonPlayerFlags` bits.
constexpr u32 k_CPLAYER_UP_CLOSE = 0x1;
constexpr u32 k_CPLAYER_TURNING = 0x2;
constexpr u32 k_CPLAYER_STOPPING = 0x10;
constexpr u32 k_CPLAYER_FADE_IN = 0x1000;
constexpr u32 k_CPLAYER_INVINCIBILITY = 0x2000;
constexpr u32 k_CPLAYER_USE_MID_SPHERE = 0x4000;
constexpr u32 k_CPLAYER_HIDDEN = 0x8000;

// Animation state user flags the movement reads.
constexpr u32 k_MOVE_KIND_MASK = 0xF;
constexpr u32 k_STATE_BLENDED_LOCOMOTION = 0x10;
constexpr u32 k_STATE_NO_STICK_TURN = 0x20;
constexpr u32 k_STATE_NO_CONTROL = 0x80;
constexpr u32 k_STATE_THROW_TURN = 0x800;
constexpr u32 k_STATE_NO_STICK_MOVE = 0x2000;
constexpr u32 k_STATE_IDLE = 0x2000000;
// Animation file flag: the animation drives the height.
constexpr u32 k_ANIMFILE_DRIVES_HEIGHT = 0x100000;
constexpr u32 k_STATE_NO_LEDGE_DISPLACEMENT = 0x4000000;

enum HitType
{
    eHitType_None = -1,
    eHitType_BackGround = 0,
    eHitType_FrontGround = 1,
    eHitType_BackAir = 2,
    eHitType_FrontAir = 3,
    eHitType_BackPlayerHit = 4,
    eHitType_FrontPlayerHit = 5,
    eHitType_InfiniteFall = 6,
    eHitType_FallInGoo = 7
};

enum AutoMoveMode
{
    eAutoMoveOff = 0,
    eAutoMoveMoving = 1,
    eAutoMoveInterp = 2
};

enum LedgeState
{
    LedgeState_None = 0,
    LedgeState_JumpInterp = 1,
    LedgeState_Grab = 2
};

constexpr u8 k_LEDGE_HAS_GRABBED = 0x80;
constexpr u8 k_LEDGE_IN_ANIM = 0x40;
constexpr u8 k_LEDGE_FOUND_VALID = 0x20;

struct LedgeGrabParams
{
    LedgeState state;
    u8 flags;
    f32 delay;
    xVec3 playerToLedge;
    xVec3 grab_position;
    xVec3 flipUpTrans;
};

// Scripted suppression of the stick: a piecewise-linear factor over time.
struct MoveSupressParams
{
    f32 points[3][2]; // value, time
    u8 pointsInitialized[3];
    u8 verified_init;
    u32 num_segments;
    f32 cur_time;
    f32 cur_supression;
};

// One row of a character's attack effects: while state `anim` plays
// between `start` and `end`, effects follow `bone`, whose model-space
// matrix is sampled every `dt` seconds into `mat` (`num` samples) once at
// start-up. `upgrade` is a mask of the punch levels the row shows at.
struct AttackFX
{
    u32 anim;
    f32 start;
    f32 end;
    u16 flags;
    u8 upgrade;
    u8 bone;
    f32 dt;
    xMat4x3* mat;
    u32 num;
    void* data;
};

// The object a common player holds in its hands. The carry actions fill
// it and start the pick-up; the common player keeps the object at the
// hands every frame (UpdateGrabObject) until RemoveCarriedObject.
struct zPlayerCarryInfo
{
    xEnt* grabbed;            // the carried entity; null when nothing is carried
    u32 grabbedModelID;       // its model id (set at pick-up)
    u32 animCode;             // hash of its size class: picks the carry animations
    xVec3 targetVelocity;     // velocity record of the carry actions
    u32 lerpedIn;             // pick-up progress flag of the carry actions
    xMat4x3 spin;             // orientation and scale relative to the hands
    xQuat startQuat;          // orientation at the start and at the end of
    xQuat endQuat;            // the pick-up (with orientToPlayer)
    xVec3 objScale;           // per-axis scale folded into spin
    xVec3 physicsTranslation; // animation-driven displacement since the pick-up
    f32 radius;
    u8 orientToPlayer; // spin is rebuilt each frame from the quaternions
    u8 destroyed;      // destroyed while carried
    f32 targetRot;     // yaw the character turns to during the pick-up
    f32 startRot;
    u32 grabTarget;   // non-zero while the pick-up alignment runs
    xVec3 grabOffset; // hand reference minus object position at the start
    f32 grabLerpLast; // seconds of the pick-up used for the alignment (0..0.2)
    u32 grabYclear;   // the hands came above the object's resting height
    f32 grab_emit_remaining;
    f32 grab_dust_time; // count-down of the grab dust

    void Reset();
};

// Lowering of a carried boulder's sphere during the lift test.
extern f32 CARRY_SPHERE_CORRECTION;
// Alignment time of a pick-up; reference animations are sampled one frame
// (at 29.97 frames a second) ahead of the playing time.
constexpr f32 k_CARRY_ALIGN_TIME = 0.2f;
constexpr f32 k_CARRY_REFERENCE_LEAD = 0.033366669f;

class zCommonPlayer : public zPlayer
{
public:
    zCommonPlayer* AsCommonPlayer() override { return this; }

    void Init(xEntAsset* asset) override;
    void Reset() override;
    void ParseIni() override;
    void SetupTweaks() override;
    void HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 paramWidgetID) override;
    void BeginUpdate(f32 dt) override;
    void DefaultBeginUpdate(f32 dt) override;
    void DefaultUpdate(f32 dt) override;
    void DefaultEndUpdate(f32 dt) override;
    // The move of actions without their own: control, movement, collision.
    void DefaultMove(xScene* sc, f32 dt, xEntFrame* frame) override;
    void BoundUpdate(xVec3* pos) override;
    bool DefaultCollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response) override;
    void RegisterCollision(const SphereCollisionResults& results) override;
    bool StayOnGround() override;
    // True while the current action is the jump.
    bool IsJumping() override;
    // On the tightrope the player's own position is the floor.
    bool IsFloorColliding() override;
    const xVec3* GetFloorPosition() override;

    // The fly cheat (development): toggled from the pad when cheats are
    // allowed; on, the player flies without collision.
    void CheckFlyCheat();
    void SetFlyCheat(bool on);

    // ---- movement and control (zCommonPlayerMove.cpp) ----
    void HandleControl(f32 dt);
    virtual void AbsControl(f32 x, f32 y, f32 dt);
    void HandleMovement(xScene* scene, f32 dt, xEntFrame* frame);
    void ApplyAnimPhysics(f32 dt);
    void Update_Velocity(f32 dt);
    void LeanUpdate(f32 turn, f32 dt);
    // Always reports movement; see the automatic walk.
    bool AutoDampenControls(f32* angle, f32* magnitude, f32 dt);
    void HandleArrive(xBase* sender);
    // Starts an automatic walk to `pointer` (the move-to-target request):
    // params[0] the speed above 1, params[1] the arrival distance.
    void MoveToTarget(const f32* params, const pointer_asset* pointer, xBase* sender);
    f32 Update_MoveSupression(f32 dt);
    f32 ApplyMoveSupression(f32 magnitude);
    // The player's animation state and its movement kind (0 without one).
    xAnimState* CurrentState() const;
    u32 MoveKind() const;
    f32 GetHeading() const;
    // The current animation state's movement kind (the low four bits of
    // its user flags) summed up as bits: 1 idle, 2 walking or the landing
    // from a walk, 4 running, the landing from a run or a carry walk, 8
    // anything like walking (kind 1, or the walking bit).
    u32 MoveInfo() const;
    // Standing or walking (not running): a sneaking figure does not set
    // off what listens for footfalls.
    bool IsSneaking() const;
    // How loud the figure's running is: 0 unless the current action is
    // the run, then (playback speed - 1) / 0.5.
    f32 GetNoiseLevel() const;
    // Sets the playing animation's speed from the move speed and a table.
    void CalcAnimSpeed(f32 moveSpeed, const f32* table);
    void DisableGravity(bool disable);
    // True while the playing animation drives the height.
    bool AnimDrivesHeight() const;
    // Sets the blend axes of a blended locomotion state (lean, walk-run).
    void UpdateBlendAxes(xAnimSingle* single, f32 stickX);

    // ---- collision, floors and ledges (zCommonPlayerColl.cpp) ----
    // The combat system's environment filter: does an attack's sweep hit
    // this contact? Never the floor stood on, nor floor or ceiling faces,
    // nor anything while an enemy is near.
    virtual bool EnvCollision(const xSweptSphere* sweep, const xEnv* env);
    // The bound sphere of radius r resting on the player's position.
    void BoundUpdateBottomSphere(f32 r);
    // Where enemies aim: the first extra sphere's centre, else the bound's.
    virtual xVec3 get_target() const;
    // World position of bone 0 less the player's position.
    xVec3 GetBoundOffset() const;
    // Appends an extra sphere on a bone (with UseMidSphere set), raised so
    // that its bottom is not below the main bound sphere's.
    void BoundUpdateMidSphere(s32 bone, f32 r);
    void DoCollision(f32 dt);
    // The ledge and collision tweaks and drawing switches.
    void SetupCollisionTweaks();
    void SetupJawTweaks();
    // The jaw bone's pose while a conversation has `speaker` talk: lowered
    // by the jaw openness (farther the farther the camera is, 4 to 10
    // away), or turned open with the big-mouth cheat; nothing when the jaw
    // is shut. `rotation` is the jaw's entry of the pose's rotations (the
    // one before it is the preceding bone's).
    void MoveJaw(xJawSpeaker speaker, xVec3* translation, xQuat* rotation);

    // After the collision pass: a damaging floor (or goo) kills, else the
    // worst damaging contact of the pass deals its amount.
    void ApplySurfaceDamage();
    bool OnLedge() const { return ledge.state != LedgeState_None; }
    void Init_Ledge();
    void Update_Ledge(f32 dt);
    bool LedgeMove(f32 dt);
    // Handle test of one nearest-floor result: true when settled.
    bool Update_LedgeHandleDetect(const xNearFloorPoly& poly, const xVec3& hand);
    static bool IsLedgeGrabbable(const xNearFloorPoly& poly);
    bool GotoInteraction(zInteraction* interaction, const pointer_asset* pointer);
    void StopInteraction(zInteraction* interaction);
    virtual bool AllowInteraction(zInteraction*) { return true; }
    bool IsInteractioning() const override { return currAction != nullptr; }

    // ---- damage, health, upgrades, effects (zCommonPlayerDamage.cpp) ----
    bool Damage(const zCombatDamageInfo& info) override;
    bool IsDead() override;
    bool CanTakeDamage() override;
    f32 GetHealthPercentage();
    void GiveHealth(s32 amount, bool fromPickup) override;
    void ResetHealth() override;
    bool NeedsHealth() override;
    bool IsBadlyHurt();
    void ResetInvincibilityTimer();
    void EnemyKilled(zNPC::zNPCCommon* npc) override;
    void Save(xSerial* s) override;
    void Load(xSerial* s) override;
    // Makes the combat record (once, from the character's Init).
    void InitCombat(zCombatAttack* attacks, u16 count);
    // The character's bone names (null-ended) and the radius of its
    // hierarchy bound, for its combat record.
    virtual const char* const* GetBoneNames() const { return nullptr; }
    // The body's node spheres (bone, radius, side), ended by bone -2; null
    // for a kind hit through its collision spheres.
    virtual const xHierarchyBoundInitData* GetHierarchyBoundInitData() const { return nullptr; }
    virtual f32 GetHierarchyMasterRadius() const { return collisionMasterRadius; }
    // Samples the hand matrices of every row of an attack effect table
    // (once, from the character's Init). Rows of one state, window and step
    // share their samples.
    void InitAttackFX(AttackFX* table, u32 count);
    // The character's attack effects of this frame.
    virtual void UpdateAttackFX(f32) {}

    // ---- carried object (zCommonPlayerCarry.cpp) ----
    // Places the carried object where the reference animation of the
    // playing state puts the hands; lets it go when it cannot be carried.
    void UpdateGrabObject(f32 dt);
    // Ends carrying (nothing when nothing is carried); the object stays
    // where it was last placed.
    void RemoveCarriedObject();
    f32 GetCarrySphereCorrection() const { return CARRY_SPHERE_CORRECTION; }
    // Forgets the carried object without dropping it (the character's
    // carry action does; nothing by default).
    virtual void BreakGrab() {}
    void SetupCarryTweaks();
    s32 GetUpgradeLevel(zCommonPlayerUpgradeType type) const;
    virtual void SetUpgrade(zCommonPlayerUpgradeType type, s32 level);
    virtual void LoadUpgrades();
    virtual void LoadSetupUpgrades();
    // The starting levels of the configuration file (each held to 0..2).
    void LoadINIUpgrades(const s32 levels[ezCommonPlayerUpgradeType_Count]);
    s32 GetExperiencePoints() const;
    s32 GetExperiencePointsToUpgrade() const;
    void GiveExperiencePoints(u32 points);
    s32 GetAvailableUpgradePoints() const;
    void ClearExperiencePoints() { expPoints = 0; }
    void SetExperiencePointsToUpgrade(u32 points) { expPointsToUpgrade = points; }
    void ClearNukes() { nukes = 0; }
    virtual void Rumble(u32 type);
    virtual void SetupRumbles();
    // The player that is not this one (player 1 for player 0, else 0).
    zCommonPlayer* GetOtherPlayer();
    // Starts the landing dust.
    void EmitDust() { dust_time = dust_emit_time; }
    void Update_DustAndSmoke(f32 dt);
    void SetModelAlpha(f32 alpha);
    void SetExternalColorControl(bool on);
    void ResetFade();
    void StartFadeIn();
    void UpdateFade(f32 dt);
    // Electric generators of the scene touching the player hurt it.
    void EGenUpdate();
    void SetupDamageTweaks();

    // Fewer than a quarter of the hit points left.
    bool IsBadlyHurt() const { return GetCurrentHitPoints() < GetMaximumHitPoints() / 4; }
    u8 GetSpeed() const { return speed; }
    f32 GetSurfSlickRatio() const { return surfSlickRatio; }
    f32 GetMinimumRunTime() const { return minimumRunTime; }
    f32 GetRunTimer() const { return runTimer; }
    bool Get_stopping() const { return GetFlagC(k_CPLAYER_STOPPING); }
    void Set_Invincibility() { SetFlagC(k_CPLAYER_INVINCIBILITY, true); }
    void Clear_Invincibility() { SetFlagC(k_CPLAYER_INVINCIBILITY, false); }

    bool GetFlagC(u32 bit) const { return (uCommonPlayerFlags & bit) != 0; }
    void SetFlagC(u32 bit, bool on)
    {
        uCommonPlayerFlags = on ? (uCommonPlayerFlags | bit) : (uCommonPlayerFlags & ~bit);
    }

    f32 stickFlickMinTimer = 0.0f;
    f32 stickFlickMaxTimer = 0.0f;
    f32 stickFlickAngle = 0.0f;
    f32 stickFlickUnit[2]{};
    LedgeGrabParams ledge{};
    f32 collisionMasterRadius = 0.0f;
    s32 surfaceDamage = 0;
    zHitSource surfaceSource = zHS_EVENT;
    xVec3 surfaceKnockback{};
    f32 surfAccelWalk = 4.0f;
    f32 surfAccelRun = 8.0f;
    f32 surfDecelIdle = 2.0f;
    f32 surfDecelSkid = 8.0f;
    f32 surfSlickRatio = 0.0f;
    f32 hangTimer = 0.0f;
    f32 last_dt = 0.0f;
    HitType currentHitType = eHitType_None;
    xVec3 damageVec{};
    f32 hitTimer = 0.0f;
    s32 hitJuggleCount = 0;
    MoveSupressParams move_supress{};
    zInteraction* currAction = nullptr;
    f32 walkToActionTimer = -1.0f;
    f32 autoMoveSpeed = 1.0f;
    AutoMoveMode autoMoveMode = eAutoMoveOff;
    f32 autoMoveDist = 0.0f;
    const pointer_asset* autoMovePointer = nullptr;
    xBase* autoMoveSender = nullptr;
    f32 extraIdleTimer = 0.0f;
    // The springboard landed on (not a chargeboard), kept until its action
    // takes it.
    xBase* springboard = nullptr;
    xBase* interactingNPC = nullptr;
    f32 walkLerp = 0.0f;
    // Non-zero while a finishing move is pending (set by the combat code).
    s32 finishingMove = 0;
    // The NPC the last punch hit.
    zNPC::zNPCCommon* lastHitNPC = nullptr;
    zPlayerCarryInfo carry{};
    // The context object this player takes from the air.
    zContextObjectManager contextManager{};
    u8 speed = 0;
    u32 uCommonPlayerFlags = 0;
    xMat4x3 playerAbsMat{};
    f32 maxVelmag = 10.0f;
    f32 leanLerp = 0.0f;
    f32 moveSpeedNormal[k_MOVE_SPEED_COUNT]{0.6f, 3.0f, 7.0f, 0.1f, 0.5f, 1.0f};
    f32 moveSpeedJump[k_MOVE_SPEED_COUNT]{0.6f, 3.0f, 7.0f, 0.1f, 0.5f, 1.0f};
    f32 normalTurnFactor = 6.0f;
    f32 attackTurnFactor = 2.0f;
    f32 airTurnFactor = 5.0f;
    f32 stoppedTurnSpeedUp = 1.0f;
    f32 animWalk[k_ANIM_SPEED_COUNT]{3.0f, 0.5f, 2.5f};
    f32 animRun[k_ANIM_SPEED_COUNT]{3.0f, 0.5f, 2.5f};
    u8 shouldTurnToFace = 0;
    u8 allowTurnToFaceAbort = 0;
    f32 turnToFaceAngle = 0.0f;
    f32 turnToFaceSpeed = 0.0f;
    f32 lastMag = 0.0f;
    f32 lastAngle = 0.0f;
    f32 moveAcceleration = 10000.0f;
    f32 moveDeceleration = 10000.0f;
    f32 runTimer = 0.0f;
    f32 minimumRunTime = -1.0f;
    f32 turnInPlaceTimer = 0.0f;
    f32 stickMagnitude = 0.0f;
    f32 stickAngle = 0.0f;
    f32 facingAngle = 0.0f;
    u8 facingAngleValid = 0;
    u8 useThrowTarget = 0;
    xVec3 throwTarget{};
    f32 skidStopDeceleration = 10000.0f;
    f32 skidStopDecelTime = 0.0f;
    f32 skidStopLerpTime = 0.0f;
    u8 pushedPlayerLastFrame = 0;
    xVec3 pushedPlayerEnemyPos{};
    xVec3 update_motion{};
    // The last distinct animation states, newest first.
    xAnimState* lastState = nullptr;
    xAnimState* stateStack[16]{};
    // The pointer of a walk this player asked itself for (by event), until
    // the event arrives.
    const pointer_asset* pendingMovePointer = nullptr;

    // Damage, health and upgrades.
    zPlayerOneLinerData oneLiner{};
    u32 powerUpTbl[ezCommonPlayerUpgradeType_Count]{};
    u32 expPoints = 0;
    u32 expPointsToUpgrade = 0;
    u32 nukes = 0;
    u8 has_picked_up_health = 0;
    xRumble::effectAsset rumbleAssets[ezCommonPlayerRumbleType_Count]{};
    xRumble::effect rumbleEffects[ezCommonPlayerRumbleType_Count]{};
    StepFX stepfx{};
    f32 dust_emit_time = 0.1f;
    f32 dust_time = 0.0f;
    f32 dust_emit_remaining = 0.0f;
    f32 smoke_emit_increment = 0.5f;
    f32 max_smoke_emit_time = 2.0f;
    f32 smoke_offset = 1.6f;
    f32 smoke_emit_timer = 0.0f;
    f32 smoke_emit_remaining = 0.0f;
    f32 fadeAlpha = 1.0f;

private:
    // The steps of AbsControl, in their order; StickStep carries what one
    // step hands to the next.
    struct StickStep;
    void ReadMoveKinds(StickStep& s) const;
    void AbortTurnToFaceByStick(f32 x);
    void ChooseTurnFactor(StickStep& s) const;
    void CountDownWalkToAction(f32 dt);
    void ReadStickInput(StickStep& s, f32 x, f32 y, f32 dt);
    void StickToWorldYaw(StickStep& s);
    void HoldSkidStopHeading(StickStep& s);
    void LimitStickAcceleration(StickStep& s, f32 dt);
    void TrackStickFlick(const StickStep& s, f32 dt);
    void ChooseProvisionalSpeed(StickStep& s);
    void TurnTowardThrowTarget(const StickStep& s, f32 dt);
    void TurnIntoHit();
    void StepOntoAutoMovePointer(const StickStep& s, f32 dt);
    void TurnTowardStick(StickStep& s, f32 dt);
    void ChooseGait(StickStep& s, f32 dt);
    void UpdateTurnAndRunTimers(StickStep& s, f32 dt);
    // The distance per second the stick gives (into `dist`); true when it
    // gives none this frame.
    bool StickDistance(StickStep& s, f32& dist) const;
    void SetLocomotionAnimSpeed(const StickStep& s, f32 dist);
    void DisplaceByStick(const StickStep& s, f32 dist, f32 dt);
    void LeanAndBlendLocomotion(const StickStep& s, f32 x, f32 dt);
};

// Reads a list of `count` floats from `text` into `out`: at most `count`
// entries separated by commas or blanks; entries that are missing or not
// numbers keep what `out` holds. Returns the number read.
s32 zCommonPlayerParseFloatList(const char* text, f32* out, s32 count);
// True when a move speed table can be divided by: run start, run start -
// walk start, full run - run start and 1 - run start are finite and not 0.
bool zCommonPlayerMoveTableValid(const f32* table);
// The carried object's size class hash (its carry property's animation
// code); 0 when nothing, or no carryable object, is carried.
u32 zPlayerCarryAnimCode(const zCommonPlayer* player);
// Wraps an angle to [-pi, pi].
f32 zCommonPlayerWrapPi(f32 a);

#endif
