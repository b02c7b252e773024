#ifndef ZNILOPLAYER_H
#define ZNILOPLAYER_H

// The main player character: the walking player with its list of 44
// actions, its punch attacks and their effects (sparks along the punching
// hand, impact stars, ground slams of the uppercut and the finishing
// punch), the shape of its collision bound, its punch upgrade and its
// rumble hook, and carrying objects and using them.

#include "zCombatAttack.h"
#include "zCommonPlayer.h"
#include "zFX.h"
#include "zQuorvalSlamMgr.h"

constexpr u32 k_ZNILOPLAYER_ACTIONS = 44;
constexpr u32 k_NILO_ATTACKS = 14;
constexpr u32 k_NILO_ATTACK_FX = 15;
constexpr u32 k_NILO_HIT_FX = 2;
constexpr u32 k_NILO_BONES = 51;

// Attack effect row flags.
constexpr u16 k_ATTACKFX_PUNCH_STARS = 0x1;
constexpr u16 k_ATTACKFX_NONE = 0x2;
constexpr u16 k_ATTACKFX_PUNCH_STREAK = 0x4;
constexpr u16 k_ATTACKFX_LEFT = 0x100;
constexpr u16 k_ATTACKFX_RIGHT = 0x200;

// A ground hit: while `anim` plays between `start` and `end`, an attack
// that meets nothing starts a slam (flag 0x1) with `data`.
struct NiloSlamData
{
    f32 radius;
    s32 damage;
    zQuorvalSlam::config* cfg;
};
struct HitFX
{
    u32 anim;
    f32 start;
    f32 end;
    u32 flags;
    const NiloSlamData* data;
};

// Tunables.
extern f32 PLSBOUND_RADIUS;
extern f32 PLSBOUND_MIDRADIUS;
extern f32 PLSBOUND_SCOOT_BACK;
extern s32 NUM_HIT_STARS;

// The character's tables, shared by its one instance.
extern zCombatAttack niloAttackStates[k_NILO_ATTACKS];
extern AttackFX AttackFXList[k_NILO_ATTACK_FX];
extern HitFX HitFXList[k_NILO_HIT_FX];
extern const char* const niloBoneNames[k_NILO_BONES + 1];
extern zFX::punch_stars::config punch_stars_config;
extern zFX::punch_stars::config hit_stars_config;
extern zQuorvalSlam::config uppercut_slam_config;
extern zQuorvalSlam::config finish_slam_config;

class zNiloPlayerCarry;

class zNiloPlayer : public zCommonPlayer
{
public:
    void Init(xEntAsset* asset) override;
    // Leaving the scene: the slam manager goes with the scene's memory.
    void Exit() override;
    void SceneSetup() override;
    void BoundUpdate(xVec3* pos) override;
    bool AllowInteraction(zInteraction* interaction) override;
    void DefaultUpdate(f32 dt) override;
    void SetupTweaks() override;
    xVec3 get_target() const override;
    void InitActions() override;
    f32 InitialDepenetrationVelocity() override;
    void LoadUpgrades() override;
    void Rumble(u32 type) override;
    void SetUpgrade(zCommonPlayerUpgradeType type, s32 level) override;
    void UpdateAttackFX(f32 dt) override;
    void LoadSetupUpgrades() override;
    const char* const* GetBoneNames() const override { return niloBoneNames; }
    const xHierarchyBoundInitData* GetHierarchyBoundInitData() const override;
    f32 GetHierarchyMasterRadius() const override { return 1.15f; }

    void BreakGrab() override;

    // The character's hook before its bones' matrices are built: moves the
    // jaw (bone 14) while a conversation has the character speak.
    static void BeforeAnimMatrices(xAnimPlay* play, xQuat* quats, xVec3* translations, s32 count);

    // True while an object is carried.
    bool Carrying() const;
    // The carry action (35), or null while its slot holds something else.
    zNiloPlayerCarry* CarryAction() const;
};

// The hit callback of every attack of the character: rumble and impact
// stars on a target, a ground slam when the uppercut or the finishing
// punch meets nothing.
void NiloMeleeHit(xEnt* attacker, const zCombatAttack* attack, xEnt* target, const xVec3* hitPos,
                  const xVec3* hitNormal);

// Creates the main character for the animation-table reader: appends it to
// the globals' players, sets its kind and place and builds its animation
// table. Null (reported) when the players are full.
xAnimTable* zNiloPlayerCreate(s32 brainID);

#endif
