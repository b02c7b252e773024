/*
 * Sets up the player character whose combat is built on punches, and plays the effects of those
 * punches. Init fills one attack table through the punch and swipe actions, passes it to combat,
 * and prepares the star, slam and streak effects. From then on DefaultUpdate compares the playing
 * animation state and its time with AttackFXList, while combat reports hits through NiloMeleeHit,
 * which starts slams, rumble or hit stars. The melee upgrade level links the two: it is written
 * into the attack table and also selects which effect rows may show. The tables, effect configs
 * and bound sizes are globals, so their values are shared by every instance.
 */
#include "zCommonPlayerContextActions.h"
#include "zNiloPlayer.h"

#include "zCombat.h"
#include "zCommonPlayerActions.h"
#include "zNiloPlayerActions.h"
#include "zNiloPlayerCarry.h"
#include "zNiloPunchStreak.h"
#include "zCommonPlayerDash.h"
#include "zPlayerDodgeLedge.h"
#include "zPlayerHitActions.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xRand.h"
#include "xString.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zPlayerRopeActions.h"
#include "zPlayerWallActions.h"
#include "zPlayerPushPull.h"

// Radius of the bottom sphere. This and the next two values are plain variables, not constants,
// because SetupTweaks registers their addresses for live editing.
f32 PLSBOUND_RADIUS = 0.65f;
f32 PLSBOUND_MIDRADIUS = 0.58f;
// How far the bound is pulled back against the facing direction while the player is on a ledge.
f32 PLSBOUND_SCOOT_BACK = 0.4f;
// Stars emitted for one hit on an entity. Zero is allowed and simply emits none.
s32 NUM_HIT_STARS = 20;

// Shared by the punch action, the swipe action and combat. Being global it outlives a player, so
// Init clears it before those two actions add their attacks.
zCombatAttack niloAttackStates[k_NILO_ATTACKS];

namespace
{
// Seconds between two neighbouring matrices of an effect's hand track. A window of 0.10 s
// therefore spans 25 steps, and UpdateAttackFX divides by this value to turn animation time into a
// matrix index.
constexpr f32 kFXStep = 0.004f;

u32 H(const char* s)
{
    return xStrHash(s);
}

// Bone of the head (middle sphere) and of the two punching hands.
constexpr s32 kHeadBone = 6;
// The hand numbers are positions in niloBoneNames and are not mirrored: 18 is the first little
// finger bone on the right, 29 the first thumb bone on the left.
constexpr u8 kRightHand = 18;
constexpr u8 kLeftHand = 29;
// Movement kind of the dodge roll.
constexpr u32 kMoveKindDodgeRoll = 6;
// Bit in an animation state's UserFlags that marks it as an attack. Attack effects run only in
// such states, and the depenetration velocity depends on it too.
constexpr u32 kAttackStateFlag = 0x4000000;

// Builds one effect row with its times in animation seconds. The upgrade value is a bit mask with
// bit n for melee level n: 7 shows at levels 0, 1 and 2, while 6 leaves out level 0. The matrix
// track starts as null with a count of 0, and UpdateAttackFX skips the row as long as it stays so.
AttackFX Row(const char* state, f32 start, f32 end, u8 bone, u16 flags, u8 upgrade)
{
    return AttackFX{H(state), start, end, flags, upgrade, bone, kFXStep, nullptr, 0, nullptr};
}

// These hold only the addresses of the configs, which is why they can be set up before the configs
// have their values. BuildEffectConfigs fills those in during Init, before a slam is started from
// here.
const NiloSlamData kUppercutSlam{1.0f, 10, &uppercut_slam_config};
const NiloSlamData kFinishSlam{3.0f, 30, &finish_slam_config};

// The composite effect of rumble type 3 has no components: it plays no
// vibration.
constexpr u32 kNiloRumbleType = 3;

// States in which AllowInteraction refuses; they are compared by name hash.
const char* const kCrouchDodges[] = {"CrouchDodgeFront01", "CrouchDodgeBack01", "CrouchDodgeLeft01",
                                     "CrouchDodgeRight01"};
} // namespace

// The five punches appear three times, once for each of the low flag bits 0x1, 0x2 and 0x4.
// UpdateAttackFX handles all rows that match, so one punch can show several effects at once. The
// time windows may differ between the groups: the second punch runs from 0.07 to 0.14 in the first
// two and from 0.14 to 0.24 in the last.
AttackFX AttackFXList[k_NILO_ATTACK_FX] = {
    Row("AttackPunch1L01", 0.14f, 0.24f, kLeftHand, 0x101, 7),
    Row("AttackPunch1R01", 0.14f, 0.24f, kRightHand, 0x201, 7),
    Row("AttackPunch2R01", 0.07f, 0.14f, kRightHand, 0x201, 7),
    Row("AttackPunch3L01", 0.07f, 0.26f, kLeftHand, 0x101, 7),
    Row("AttackPunch4R01", 0.14f, 0.25f, kRightHand, 0x201, 7),
    Row("AttackPunch1L01", 0.14f, 0.24f, kLeftHand, 0x102, 6),
    Row("AttackPunch1R01", 0.14f, 0.24f, kRightHand, 0x202, 6),
    Row("AttackPunch2R01", 0.07f, 0.14f, kRightHand, 0x202, 6),
    Row("AttackPunch3L01", 0.07f, 0.26f, kLeftHand, 0x102, 6),
    Row("AttackPunch4R01", 0.14f, 0.25f, kRightHand, 0x202, 6),
    Row("AttackPunch1L01", 0.14f, 0.24f, kLeftHand, 0x104, 7),
    Row("AttackPunch1R01", 0.14f, 0.24f, kRightHand, 0x204, 7),
    Row("AttackPunch2R01", 0.14f, 0.24f, kRightHand, 0x204, 7),
    Row("AttackPunch3L01", 0.07f, 0.26f, kLeftHand, 0x104, 7),
    Row("AttackPunch4R01", 0.14f, 0.25f, kRightHand, 0x204, 7),
};

// Slams for punches that hit no entity, chosen by state and animation time. With the fourth punch
// at 0.20 s the second row matches and gives a slam of radius 3 and damage 30; at 0.30 s neither
// row matches and nothing starts.
HitFX HitFXList[k_NILO_HIT_FX] = {
    {H("AttackPunch3L01"), 0.0f, 0.26f, 1, &kUppercutSlam},
    {H("AttackPunch4R01"), 0.14f, 0.25f, 1, &kFinishSlam},
};

// The position of a name is the bone's index, used as a bare number elsewhere: 6 for the head, 14
// for the jaw, 18 and 29 for the hands, and the numbers in sNiloBodyBounds. Inserting or moving a
// name shifts them all, so those numbers must change with it. A null pointer ends the list.
const char* const niloBoneNames[k_NILO_BONES + 1] = {"GROUP",
                                                     "REF__ROOT_REAL",
                                                     "REF__BACK_1_REAL",
                                                     "REF__BACK_2_REAL",
                                                     "REF__CHEST_REAL",
                                                     "REF__NECK_REAL",
                                                     "REF__HEAD_REAL",
                                                     "REF__NOSE_BASE_REAL",
                                                     "REF__NOSE_REAL",
                                                     "REF__NOSE_END_REAL",
                                                     "REF__EAR_L_REAL",
                                                     "REF__EAR_R_REAL",
                                                     "REF__EYE_L_REAL",
                                                     "REF__EYE_R_REAL",
                                                     "REF__JAW_REAL",
                                                     "REF__ARM_R_REAL",
                                                     "REF__ARM_R_FORE_REAL",
                                                     "REF__ARM_R_WRIST_REAL",
                                                     "REF__FINGER_R_LITTLE_1",
                                                     "REF__FINGER_R_LITTLE_2",
                                                     "REF__FINGER_R_MIDDLE_1",
                                                     "REF__FINGER_R_MIDDLE_2",
                                                     "REF__FINGER_R_INDEX_1",
                                                     "REF__FINGER_R_INDEX_2",
                                                     "REF__FINGER_R_THUMB_1",
                                                     "REF__FINGER_R_THUMB_2",
                                                     "REF__ARM_L_REAL",
                                                     "REF__ARM_L_FORE_REAL",
                                                     "REF__ARM_L_WRIST_REAL",
                                                     "REF__FINGER_L_THUMB_1",
                                                     "REF__FINGER_L_THUMB_2",
                                                     "REF__FINGER_L_INDEX_1",
                                                     "REF__FINGER_L_INDEX_2",
                                                     "REF__FINGER_L_MIDDLE_1",
                                                     "REF__FINGER_L_MIDDLE_2",
                                                     "REF__FINGER_L_LITTLE_1",
                                                     "REF__FINGER_L_LITTLE_2",
                                                     "REF__TAIL_1_REAL",
                                                     "REF__TAIL_2_REAL",
                                                     "REF__TAIL_3_REAL",
                                                     "REF__TAIL_4_REAL",
                                                     "REF__TAIL_5_REAL",
                                                     "REF__ROOT_REAL_REF__PELVIS",
                                                     "REF__LEG_R_HIP_REAL",
                                                     "REF__LEG_R_KNEE_REAL",
                                                     "REF__ANKLE_R_REAL",
                                                     "REF__FOOT_R_REAL",
                                                     "REF__LEG_L_HIP_REAL",
                                                     "REF__LEG_L_KNEE_REAL",
                                                     "REF__ANKLE_L_REAL",
                                                     "REF__FOOT_L_REAL",
                                                     nullptr};

namespace
{
// The body: trunk (pelvis, neck, chest) 1, left limbs 3, right limbs 4.
const xHierarchyBoundInitData sNiloBodyBounds[] = {
    {42, 0.425f, 1}, {5, 0.3f, 1},  {4, 0.35f, 1},  {48, 0.2f, 3},  {44, 0.2f, 4}, {49, 0.15f, 3}, {45, 0.15f, 4},
    {27, 0.2f, 3},   {16, 0.2f, 4}, {28, 0.15f, 3}, {17, 0.15f, 4}, {26, 0.2f, 3}, {15, 0.2f, 4},  {-2, 0.0f, 0},
};
} // namespace

// The rows give a bone index, a radius and a body group, and a row with bone -2 closes the table.
// For example, {42, 0.425, 1} puts a sphere on the pelvis in the trunk group.
const xHierarchyBoundInitData* zNiloPlayer::GetHierarchyBoundInitData() const
{
    return sNiloBodyBounds;
}

// The contents of these four configs are set by BuildEffectConfigs on every Init, which overwrites
// values edited through the tweaks. Their addresses must stay valid because the slam rows and the
// tweaks point at them.
zFX::punch_stars::config punch_stars_config;
zFX::punch_stars::config hit_stars_config;
zQuorvalSlam::config uppercut_slam_config;
zQuorvalSlam::config finish_slam_config;

namespace
{
// Each config is first reset to its defaults and then changed field by field. The reset has to
// stay first, as it would wipe the changes; fields not named here keep their default.
void BuildEffectConfigs()
{
    zFX::punch_stars::config& p = punch_stars_config;
    p = zFX::punch_stars::default_config;
    p.min_life = 0.4f;
    p.max_life = 0.4f;
    p.min_size = 0.8f;
    p.max_size = 0.8f;
    p.emit_rate = 40.0f;
    // Width of the random offset around the hand: UpdateAttackFX moves a star by at most half of
    // it, 0.05, along each axis.
    p.emit_radius = 0.1f;
    p.fade_start = 0.0f;
    p.gravity = 0.0f;
    p.r = 255;
    p.g = 128;
    p.b = 64;
    p.glow = 0.25f;
    p.min_rot = 0.0f;
    p.max_rot = 0.0f;
    p.size_delta = -8.0f;
    p.vel_at = 0.0f;
    p.vel_up = 0.0f;
    // With the other two velocity parts at zero, punch stars leave along the hand matrix's right
    // axis at speed 1.
    p.vel_right = 1.0f;
    // All three direction weights are zero, so the direction passed to emit for punch stars is the
    // zero vector.
    p.nrm_at = 0.0f;
    p.nrm_up = 0.0f;
    p.nrm_right = 0.0f;

    zFX::punch_stars::config& h = hit_stars_config;
    h = zFX::punch_stars::default_config;
    h.min_life = 0.2f;
    h.max_life = 0.4f;
    h.min_size = 0.25f;
    h.max_size = 0.5f;
    h.emit_rate = 60.0f;
    h.fade_start = 0.1f;
    h.gravity = 0.0f;
    h.glow = 0.5f;
    h.min_rot = 15.0f;
    h.max_rot = -15.0f;
    h.size_delta = 0.0f;
    // Hit stars spread in a cone: NiloMeleeHit adds a random offset of up to half of cone_rnd to
    // each axis and then scales the sum by cone_vel.
    h.cone_rnd = 1.0f;
    h.cone_vel = 10.0f;

    // The slams start from the slam's defaults.
    zQuorvalSlam::config& u = uppercut_slam_config;
    u.SetDefaults();
    u.num_waves = 1;
    u.use_scroll = false;
    u.shake_camera = false;
    u.start_alpha = 1.0f;
    u.decal_size = 1.0f;
    u.waveParams.height = 0.8f;
    u.waveParams.speed = 40.0f;
    u.center.velAdd.y = 4.0f;

    zQuorvalSlam::config& f = finish_slam_config;
    f.SetDefaults();
    f.use_scroll = false;
    f.shake_camera = true;
    f.decal_size = 3.0f;
    f.waveParams.height = 1.2f;
    f.waveParams.speed = 120.0f;
}

f32 Rand01()
{
    return xurand();
}

// Returns null as soon as the model, its animation or the playing single is absent, so callers
// need just one test.
xAnimSingle* PlayingSingle(const zPlayer* p)
{
    return p->model != nullptr && p->model->Anim != nullptr ? p->model->Anim->Single : nullptr;
}

// Returns null unless the slot really holds the punch action. The id test is what makes the
// static_cast valid.
zNiloPlayerPunch* PunchAction(zPlayerActionManager& m)
{
    zPlayerAction* a = m.GetAction(ePlayerAction_Punch);
    return a != nullptr && a->GetID() == ePlayerAction_Punch ? static_cast<zNiloPlayerPunch*>(a) : nullptr;
}

// Like PunchAction, but it first checks that the action list is long enough to have this slot.
zNiloPlayerUseSwipe* SwipeAction(zPlayerActionManager& m)
{
    zPlayerAction* a = m.GetListSize() > ePlayerAction_UseSwipe ? m.GetAction(ePlayerAction_UseSwipe) : nullptr;
    return a != nullptr && a->GetID() == ePlayerAction_UseSwipe ? static_cast<zNiloPlayerUseSwipe*>(a) : nullptr;
}
} // namespace

// ---- life cycle ---------------------------------------------------------------------------------

void zNiloPlayer::BeforeAnimMatrices(xAnimPlay* play, xQuat* quats, xVec3* translations, s32 count)
{
    constexpr s32 kJawBone = 14;
    // Index 14 exists only from 15 bones upwards, so a shorter skeleton is left alone.
    if (play == nullptr || quats == nullptr || translations == nullptr || count <= kJawBone)
    {
        return;
    }
    // The player whose model this pose is for.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        // The callback receives the animation play but no player, so the owner is found by
        // comparing pointers. If no player's model uses this play, the pose stays unchanged.
        if (p != nullptr && p->model != nullptr && p->model->Anim == play)
        {
            if (zCommonPlayer* cp = p->AsCommonPlayer())
            {
                cp->MoveJaw(exJawSpeaker_Nilo, &translations[kJawBone], &quats[kJawBone]);
            }
            return;
        }
    }
}

// Runs the common setup first, since the loops and lookups below use the models and the action
// manager.
void zNiloPlayer::Init(xEntAsset* a)
{
    zCommonPlayer::Init(a);
    for (xModelInstance* m : {model, GetHirezModel()})
    {
        if (m != nullptr && m->Anim != nullptr)
        {
            // Set on both models because the callback moves the jaw bone of a pose just before its
            // matrices are built.
            m->Anim->BeforeAnimMatrices = BeforeAnimMatrices;
        }
    }
    // The ground hits start slams on these (a slot that cannot be had
    // makes no object).
    for (s32 i = 0; i < 3; i++)
    {
        // The pointer is not kept here. Slams are started through zQuorvalSlamMgr, and Exit has
        // the manager remove them.
        new zQuorvalSlam;
    }
    for (zCombatAttack& atk : niloAttackStates)
    {
        // Clears rows left by an earlier Init. It must come before the AddAttacks calls, which
        // would otherwise lose what they wrote.
        atk = zCombatAttack{};
    }
    if (zNiloPlayerPunch* punch = PunchAction(actionManager))
    {
        // Registers NiloMeleeHit with the attacks, as the swipe does below, so both kinds of
        // attack share the same hit effects.
        punch->AddAttacks(niloAttackStates, NiloMeleeHit);
    }
    if (zNiloPlayerUseSwipe* swipe = SwipeAction(actionManager))
    {
        swipe->AddAttacks(niloAttackStates, NiloMeleeHit);
    }
    // The dodge rolls (8..11) and the ledge climb (12) are added by their
    // actions as they are built.
    InitCombat(niloAttackStates, u16(k_NILO_ATTACKS));
    // Comes after the attack rows exist, because a melee level set through SetUpgrade is passed on
    // to those rows.
    LoadSetupUpgrades();
    zFX::punch_stars::setup();
    BuildEffectConfigs();
    zNiloPunchStreak::Setup();
    InitAttackFX(AttackFXList, k_NILO_ATTACK_FX);
}

void zNiloPlayer::Exit()
{
    zQuorvalSlamMgr::Remove();
    zCommonPlayer::Exit();
}

void zNiloPlayer::SceneSetup()
{
    zCombatEffects::PunchEffect::SetPunchEffectColor(xColor_tag{255, 0, 0, 255});
    zPlayer::SceneSetup();
    zNiloPunchStreak::Reset();
}

void zNiloPlayer::LoadSetupUpgrades()
{
    zCommonPlayer::LoadSetupUpgrades();
    // Applied last, so the power-up configured for this character goes on top of what the common
    // setup loaded.
    LoadINIUpgrades(globals.initialNiloPowerUp);
}

// Writes the stored melee level back into the attack table, which keeps the punches in step with
// the level that UpdateAttackFX reads.
void zNiloPlayer::LoadUpgrades()
{
    if (zNiloPlayerPunch* punch = PunchAction(actionManager))
    {
        punch->SetUpgradeLevel(niloAttackStates, GetUpgradeLevel(ezCommonPlayerUpgradeType_Melee));
    }
    zCommonPlayer::LoadUpgrades();
}

void zNiloPlayer::SetUpgrade(zCommonPlayerUpgradeType type, s32 level)
{
    if (type == ezCommonPlayerUpgradeType_Melee)
    {
        if (zNiloPlayerPunch* punch = PunchAction(actionManager))
        {
            // The punch tables hold levels 0..2; the common player reports a
            // level outside them and stores the same held level.
            const s32 held = level < 0 ? 0 : (level > 2 ? 2 : level);
            // A level of 5 reaches the punch table as 2 and a level of -1 as 0. The call after
            // this block still passes the unclamped level on.
            punch->SetUpgradeLevel(niloAttackStates, held);
        }
    }
    zCommonPlayer::SetUpgrade(type, level);
}

// Init is given the size of the action list before the first Add. The order below is not the order
// of the ids: the carry actions, 35 to 43, come before the rope and wall actions, 24 to 29. Code
// that wants an action must therefore look it up by id, as PunchAction and CarryAction do, and not
// by its place here.
void zNiloPlayer::InitActions()
{
    actionManager.Init(k_ZNILOPLAYER_ACTIONS);
    auto add = [this](zPlayerAction* action) { actionManager.Add(this, action); };
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerIdle());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerSkidStop());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerWalk());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerRun());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerSlip());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerJump());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerDoubleJump());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerFall());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerLand());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerWalkStart());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerPunch());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerCheat());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerDodge());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerLedge());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerHit());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerLaunch());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerDefeated());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerFallToDeath());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zCommonPlayerDash());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerTriggered());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerSwitchLever(k_NILO_SWITCH_LEVER_TIME));
    // ---- carrying and the use actions of carried objects (35 to 43) ----
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerCarry());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerGrabWhif());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerUseGeneric());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerUseAttract());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerUseRepel());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerUseSwipe());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerUseHide());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerUseGlide());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayerUseRoll());
    // ---- end of carrying ----
    // Context actions: tightrope, pole swing, springboards, action launch, lookout point.
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerTightrope());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerPoleSwing());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerTrampoline());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerBoardLaunch());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerChargeboard());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionLaunch());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionUseLookoutPoint());
    // Rope climb and rope jump (24, 25).
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionRopeClimb());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionRopeJump());
    // Wall run and wall climb, each with its jump (26 to 29).
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionWallRun());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionWallRunJump());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionWallClimb());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerActionWallClimbJump());
    // Push and pull (31).
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zCommonPlayerActionPushPull());
}

// ---- bound, target, interactions ----------------------------------------------------------------

void zNiloPlayer::BoundUpdate(xVec3* pos)
{
    // Rebuilds the collision spheres in a fixed order: bottom sphere, head sphere, carried object,
    // ledge shift. The shift moves the centre of the main bound, so it has to follow the placing
    // of the bottom sphere.
    BoundUpdateBottomSphere(PLSBOUND_RADIUS);
    // The list is rebuilt on every call; without this reset the carried object's sphere would be
    // added again each time until the array is full.
    numExtraSpheres = 0;
    // The head sphere is left out during a dodge roll, and on a ledge, where the assertion below
    // expects no extra spheres at all.
    if (MoveKind() != kMoveKindDodgeRoll && !OnLedge())
    {
        BoundUpdateMidSphere(kHeadBone, PLSBOUND_MIDRADIUS);
    }
    if (zNiloPlayerCarry* carry = CarryAction(); carry != nullptr && carry->ExtraCarrySphere())
    {
        // A sixth extra sphere is not added.
        if (numExtraSpheres < MAX_EXTRA_SPHERES)
        {
            carry->GetCarryBound(extraSpheres[numExtraSpheres++]);
        }
    }
    if (OnLedge())
    {
        xASSERTMSG(numExtraSpheres == 0, "We shouldn't have extra spheres in this case");
        if (model != nullptr && model->Mat != nullptr && bound.type == k_XBOUNDTYPE_SPHERE)
        {
            // The negative scale moves the centre opposite to the model's at axis, by 0.4 units
            // with the initial value.
            bound.sph.center.AddScale(model->Mat->at, -PLSBOUND_SCOOT_BACK);
        }
    }
    // The bound is placed: the common step only refreshes it and culls the
    // extra spheres.
    (void)pos;
    zCommonPlayer::BoundUpdate(nullptr);
}

xVec3 zNiloPlayer::get_target() const
{
    xVec3 t = zCommonPlayer::get_target();
    if (Carrying())
    {
        // Lowers the target point by half a unit while an object is carried.
        t.y -= 0.5f;
    }
    return t;
}

// Tests the list size before reading the slot and the id before casting, so a player without a
// carry action gives null. The const_cast lets const methods such as Carrying use the same lookup
// as callers that change the action.
zNiloPlayerCarry* zNiloPlayer::CarryAction() const
{
    const zPlayerActionManager& m = actionManager;
    if (m.GetListSize() <= ePlayerAction_Carry)
    {
        return nullptr;
    }
    const zPlayerAction* a = m.GetAction(ePlayerAction_Carry);
    return a != nullptr && a->GetID() == ePlayerAction_Carry
               ? static_cast<zNiloPlayerCarry*>(const_cast<zPlayerAction*>(a))
               : nullptr;
}

bool zNiloPlayer::Carrying() const
{
    const zNiloPlayerCarry* carry = CarryAction();
    return carry != nullptr && carry->Carrying();
}

void zNiloPlayer::BreakGrab()
{
    if (zNiloPlayerCarry* carry = CarryAction())
    {
        carry->BreakGrab();
    }
}

// An interaction is refused during another action, a hit reaction, carrying, a running attack or a
// crouch dodge. If there is no current state, the last test is skipped and the interaction is
// allowed. The interaction itself plays no part in the answer.
bool zNiloPlayer::AllowInteraction(zInteraction*)
{
    if (currAction != nullptr || currentHitType != eHitType_None || Carrying())
    {
        return false;
    }
    if (combat != nullptr && combat->runningAttack != nullptr)
    {
        return false;
    }
    if (const xAnimState* s = CurrentState())
    {
        for (const char* name : kCrouchDodges)
        {
            if (s->ID == xStrHash(name))
            {
                return false;
            }
        }
    }
    return true;
}

// Attack states start with a fixed velocity of 20; in other states, or with no state, the base
// player's value is used.
f32 zNiloPlayer::InitialDepenetrationVelocity()
{
    const xAnimState* s = CurrentState();
    if (s != nullptr && (s->UserFlags & kAttackStateFlag) != 0)
    {
        return 20.0f;
    }
    return zPlayer::InitialDepenetrationVelocity();
}

// ---- per frame ----------------------------------------------------------------------------------

void zNiloPlayer::DefaultUpdate(f32 dt)
{
    // The common update goes first, so the step and attack effects work with the state it leaves
    // behind.
    zCommonPlayer::DefaultUpdate(dt);
    stepfx.Update_StepFX(dt, 50, 51, 46, 47, this);
    UpdateAttackFX(dt);
}

namespace
{
// The camera's view direction (its at row); +z without a camera.
xVec3 ViewDirection()
{
    const xGlobals& g = zGlobalsGet();
    if (g.screen != nullptr && g.screen->icam != nullptr)
    {
        if (RwFrame* f = RwCameraGetFrame(g.screen->icam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            return {m->at.x, m->at.y, m->at.z};
        }
    }
    return {0.0f, 0.0f, 1.0f};
}
} // namespace

// Shows the effects of the current punch for the slice of animation time covered by this frame.
// Since a hand moves far within one frame, the rows hold matrices at a finer step, and all those
// passed since the last frame are used, not just the latest.
void zNiloPlayer::UpdateAttackFX(f32 dt)
{
    const xAnimState* state = CurrentState();
    const xAnimSingle* single = PlayingSingle(this);
    if (state == nullptr || single == nullptr || (state->UserFlags & kAttackStateFlag) == 0)
    {
        return;
    }
    const s32 level = GetUpgradeLevel(ezCommonPlayerUpgradeType_Melee);
    // Level 0 gives mask 1, level 1 gives 2 and level 2 gives 4. A row with upgrade value 6
    // therefore fails at level 0 and passes at the other two.
    const u32 mask = 1u << u32(level);
    const f32 t = single->Time;
    for (AttackFX& atk : AttackFXList)
    {
        if (atk.anim != state->ID || t < atk.start || t > atk.end || (atk.upgrade & mask) == 0)
        {
            continue;
        }
        if (!(atk.start < atk.end))
        {
            xFAIL("atk->start < atk->end");
            continue;
        }
        // Also protects the cap below: with a count of 0, num - 1 would wrap round to a huge
        // unsigned number.
        if (atk.mat == nullptr || atk.num == 0)
        {
            continue;
        }
        const f32 dtR = atk.dt;
        // Turns the frame into a range of matrix indices. With start 0.14, a frame of 1/60 s and t
        // at 0.201, first is 0.0443 / 0.004 = 11 and last is 0.061 / 0.004 = 15, so indices 11 to
        // 14 are used. The next frame starts at 15, so at a steady animation rate no index is
        // skipped or repeated.
        const s32 firstRaw = s32((t - atk.start - dt) / dtR);
        // In the first frame of a window the frame began before the start time, which makes the
        // raw value negative or zero; it is held at 0.
        const u32 first = firstRaw > 0 ? u32(firstRaw) : 0u;
        const u32 lastRaw = u32((t - atk.start) / dtR);
        // Capped at the final index. Since the range excludes last, the final matrix itself emits
        // no star.
        const u32 last = lastRaw < atk.num - 1 ? lastRaw : atk.num - 1;
        if ((atk.flags & k_ATTACKFX_PUNCH_STARS) != 0 && model != nullptr && model->Mat != nullptr)
        {
            const zFX::punch_stars::config& c = punch_stars_config;
            for (u32 i = first; i < last; i++)
            {
                xMat4x3 m;
                // The stored matrices are relative to the model. Multiplying by its current matrix
                // gives the world position and axes for the star.
                xMat4x3Mul(&m, &atk.mat[i], model->Mat);
                xVec3 vel{};
                vel.AddScale(m.at, c.vel_at);
                vel.AddScale(m.up, c.vel_up);
                vel.AddScale(m.right, c.vel_right);
                xVec3 dir{};
                dir.AddScale(m.at, c.nrm_at);
                dir.AddScale(m.up, c.nrm_up);
                dir.AddScale(m.right, c.nrm_right);
                xVec3 pos = m.pos;
                // Subtracting 0.5 centres the random value, so the offset goes both ways around
                // the hand.
                pos.x += c.emit_radius * (Rand01() - 0.5f);
                pos.y += c.emit_radius * (Rand01() - 0.5f);
                pos.z += c.emit_radius * (Rand01() - 0.5f);
                zFX::punch_stars::emit(pos, dir, punch_stars_config.emit, vel, dt, &punch_stars_config);
            }
        }
        if ((atk.flags & k_ATTACKFX_PUNCH_STREAK) != 0 && frame != nullptr)
        {
            // Less than one frame has passed since the window opened, so this is the frame that
            // starts the streak. It has to precede the Update below.
            if (t - atk.start < dt)
            {
                zNiloPunchStreak::Start();
            }
            // The last matrix before this range, which gives the streak its link to the previous
            // frame. At index 0 there is none, so null is passed.
            const xMat4x3* prev = first > 0 ? &atk.mat[first - 1] : nullptr;
            // The comparison guards the unsigned subtraction: when the cap puts last below first,
            // the count is 0 instead of a wrapped value. Unlike the stars, the streak gets the
            // stored matrices unchanged, together with the player's frame.
            zNiloPunchStreak::Update(atk.mat + first, last > first ? last - first : 0u, prev, *frame, ViewDirection(),
                                     dt);
            // Stops the streak while the row still matches: once t is past the end, the test at
            // the top of the loop skips the row and this line is not reached.
            if (atk.end - t <= dt)
            {
                zNiloPunchStreak::Stop();
            }
        }
        // Flag 0x2 rows show nothing.
    }
}

// Hit callback of the punch and swipe attacks, with two separate paths. Without a target the hit
// may start a slam at the hit point; with one it gives rumble and stars and starts no slam.
void NiloMeleeHit(xEnt* attacker, const zCombatAttack* attack, xEnt* target, const xVec3* hitPos,
                  const xVec3* hitNormal)
{
    if (target == nullptr)
    {
        if (globals.players.size() == 0 || hitPos == nullptr)
        {
            return;
        }
        zPlayer* first = globals.players[0];
        const zCommonPlayer* cp = first != nullptr ? first->AsCommonPlayer() : nullptr;
        const xAnimState* state = cp != nullptr ? cp->CurrentState() : nullptr;
        const xAnimSingle* single = first != nullptr ? PlayingSingle(first) : nullptr;
        if (state == nullptr || single == nullptr)
        {
            return;
        }
        for (const HitFX& row : HitFXList)
        {
            if (row.anim != state->ID || single->Time < row.start || single->Time > row.end || (row.flags & 0x1) == 0 ||
                row.data == nullptr)
            {
                continue;
            }
            // The slam takes its orientation from the attacker's frame or, failing that, from its
            // model. The position is then replaced by the hit point.
            xMat4x3 m{};
            if (attacker != nullptr && attacker->frame != nullptr)
            {
                m = attacker->frame->mat;
            }
            else if (attacker != nullptr && attacker->model != nullptr && attacker->model->Mat != nullptr)
            {
                m = *attacker->model->Mat;
            }
            m.pos = *hitPos;
            zQuorvalSlamMgr::StartSlam(m, row.data->radius, s16(row.data->damage), row.data->cfg, first, true,
                                       zHS_QUORVALSLAM_LEVEL1);
        }
        return;
    }
    // The base type has to be tested before the cast to zPlayer, since an attacker is passed as a
    // plain entity.
    if (attack != nullptr && attacker != nullptr && attacker->baseType == eBaseTypePlayer)
    {
        zCommonPlayer* cp = static_cast<zPlayer*>(attacker)->AsCommonPlayer();
        if (cp != nullptr)
        {
            if (attack->hitEffect == zAHE_PUNCH_NORMAL)
            {
                cp->Rumble(0);
            }
            else if (attack->hitEffect == zAHE_PUNCH_HUGE)
            {
                cp->Rumble(1);
            }
        }
    }
    // Tested after the rumble, so a hit that comes without a point or normal can still be felt but
    // shows no stars.
    if (hitPos == nullptr || hitNormal == nullptr)
    {
        return;
    }
    const zFX::punch_stars::config& c = hit_stars_config;
    // Points against the hit normal and is the axis of the star cone.
    const xVec3 dir = {-hitNormal->x, -hitNormal->y, -hitNormal->z};
    for (s32 i = 0; i < NUM_HIT_STARS; i++)
    {
        xVec3 vel = dir;
        // With cone_rnd 1 and cone_vel 10, a normal of (0, 0, 1) gives velocities from -15 to -5
        // along z and from -5 to 5 along x and y.
        vel.x += (Rand01() - 0.5f) * c.cone_rnd;
        vel.y += (Rand01() - 0.5f) * c.cone_rnd;
        vel.z += (Rand01() - 0.5f) * c.cone_rnd;
        vel.x *= c.cone_vel;
        vel.y *= c.cone_vel;
        vel.z *= c.cone_vel;
        // The callback receives no frame time, so a fixed step of 1/60 s is passed.
        zFX::punch_stars::emit(*hitPos, dir, hit_stars_config.emit, vel, 1.0f / 60.0f, &hit_stars_config);
    }
}

// Gives no rumble unless a human controls the player. Types below the common count go to the
// common player, and the rest end here without effect.
void zNiloPlayer::Rumble(u32 type)
{
    if (!Get_humanPlayer())
    {
        return;
    }
    if (type < ezCommonPlayerRumbleType_Count)
    {
        zCommonPlayer::Rumble(type);
    }
    // Type kNiloRumbleType is the character's own composite effect, which
    // has no components; above it nothing plays.
    (void)kNiloRumbleType;
}

void zNiloPlayer::SetupTweaks()
{
#ifdef X_DEBUG
    // Registers the address, so an edit takes effect the next time BoundUpdate reads the variable.
    xDebugAddTweak("Player|Nilo|Bound|PLSBOUND_RADIUS", &PLSBOUND_RADIUS, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Nilo|Bound|PLSBOUND_MIDRADIUS", &PLSBOUND_MIDRADIUS, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Nilo|Bound|PLSBOUND_SCOOT_BACK", &PLSBOUND_SCOOT_BACK, 0.001f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Hit stars|Num", &NUM_HIT_STARS, 0, 1000, nullptr, nullptr, 0);
    zFX::punch_stars::add_tweaks("FX|PunchFX|Punch stars|", &punch_stars_config);
    zFX::punch_stars::add_tweaks("FX|PunchFX|Hit stars|", &hit_stars_config);
    zQuorvalSlam::AddTweaks("FX|HitFX|Uppercut slam|", uppercut_slam_config);
    zQuorvalSlam::AddTweaks("FX|HitFX|Finishing slam|", finish_slam_config);
#endif
    zCommonPlayer::SetupTweaks();
}

// Creates the player, adds it to the global list and returns its animation table, not the player
// itself; the list is where the object can be found afterwards. A full list gives null.
xAnimTable* zNiloPlayerCreate(s32 brainID)
{
    // Tested before the allocation, so no player is created that has no place in the list.
    if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
    {
        xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
        return nullptr;
    }
    zNiloPlayer* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayer();
    globals.players.PushBack(p);
    p->brain_id = brainID;
    // Taken after the push, so it is the player's own position: the first player gets 0.
    p->index = globals.players.size() - 1;
    return p->CreateAnimTable();
}
