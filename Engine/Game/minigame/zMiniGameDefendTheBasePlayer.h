#ifndef ZMINIGAMEDEFENDTHEBASEPLAYER_H
#define ZMINIGAMEDEFENDTHEBASEPLAYER_H

// The defend-the-base turret: turns on the spot under the first stick and
// fires salt shots with the action button after a cool-down; keeps its
// base's hit points and its kill count. A shot flies straight ahead, kills
// the first enemy it touches and stops at the level geometry.

#include "zMiniGameDefendTheBase.h"
#include "zMiniGamePlayer.h"

namespace zMiniGameDefendTheBaseConst
{
constexpr u32 SHOTS_PER_PLAYER = 20;
constexpr f32 STICK_DEAD_ZONE = 0.1f;
extern f32 SHOT_SPEED;        // units per second
extern f32 PLAYER_TURN_SPEED; // radians per second
extern const char* const SHOT_MODEL_NAME;
} // namespace zMiniGameDefendTheBaseConst

class zMiniGameDefendTheBasePlayerShot final : public zMiniGameObject
{
public:
    void Init(void* owner) override;
    void Update(f32 dt) override;
    void Render() override;
    f32 GetRadius() override;
    void Emit();
    void Exit();

    zMiniGameDefendTheBasePlayer* owner = nullptr;
    xMat4x3 mat{};
};

class zMiniGameDefendTheBasePlayer : public zMiniGamePlayer
{
public:
    void Init(xEntAsset* asset) override;
    void SceneSetup() override;
    void BoundUpdate(xVec3*) override {}
    void BeginUpdate(f32 dt) override;
    void Update(f32 dt) override;
    void EndUpdate(f32 dt) override { DefaultEndUpdate(dt); }
    void Render() override;
    void Reset() override;
    void Exit() override;
    void SetupTweaks() override;
    bool IsJumping() override { return false; }
    void InitActions() override {}

    // Turning by a stick deflection (x, y), at most the turn speed.
    void Steer(f32 x, f32 y, f32 dt);
    // The action button's shot after the cool-down; the first free shot.
    void Fire();
    zMiniGameDefendTheBasePlayerShot* GetFreeShot();

    void SetMaxBaseHP(s32 hp) { maxBaseHP = hp; }
    s32 GetCurrentBaseHP() const { return currentBaseHP; }
    void RegisterBaseDamage() { currentBaseHP--; }
    s32 GetEnemiesKilled() const { return enemiesKilled; }
    void RegisterEnemyKill() { enemiesKilled++; }
    xVec3* Pos() { return &frame->mat.pos; }

    zMiniGameDefendTheBasePlayerShot shots[zMiniGameDefendTheBaseConst::SHOTS_PER_PLAYER];
    s32 maxBaseHP = 0;
    s32 currentBaseHP = 0;
    s32 enemiesKilled = 0;
    s32 wavesWon = 0;
    f32 coolDown = 0.0f;
    f32 coolDownTimer = 0.0f;
};

#endif
