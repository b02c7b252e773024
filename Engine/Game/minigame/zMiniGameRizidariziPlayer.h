#ifndef ZMINIGAMERIZIDARIZIPLAYER_H
#define ZMINIGAMERIZIDARIZIPLAYER_H

// A Rizidarizi player: turns and walks under the first stick, fires cream
// shots with the action button, keeps lives and a score, falls over when a
// puff flies into it, gets up invulnerable for a moment, and applies the
// game's pickups. Each player owns 50 shots; a shot flies straight ahead
// for a limited range and inflates the first puff it meets.

#include "zMiniGamePlayer.h"

class zMiniGameRizidariziPlayer;
struct xAnimTable;
struct xModelInstance;

namespace zMiniGameRizidariziConst
{
constexpr f32 PLAYER_TURN_SPEED = 6.2831855f;
constexpr f32 PLAYER_MOVE_SPEED = 10.0f;
constexpr u32 SHOTS_PER_PLAYER = 50;
constexpr f32 SHOT_SPEED = 14.0f;
constexpr f32 SHOT_RANGE_SHORT = 12.0f;
constexpr f32 SHOT_RANGE_LONG = 20.0f;
constexpr f32 STICK_DEAD_ZONE = 0.1f;
constexpr f32 KNOCKDOWN_TIME = 3.0f;
constexpr f32 RECOVER_TIME = 2.0f;
constexpr f32 FAN_ANGLE = 0.785398f;
extern const char* const SHOT_MODEL_NAME;
extern const char* const SHOT_LONG_MODEL_NAME;
} // namespace zMiniGameRizidariziConst

struct zMiniGameRizidariziShot
{
    xModelInstance* model = nullptr;
    xModelInstance* longModel = nullptr;
    xModelInstance* shortModel = nullptr;
    xMat4x3 mat{};
    s32 power = 1;
    f32 range = 0.0f;
    f32 currRange = 0.0f;
    zMiniGameRizidariziPlayer* owner = nullptr;
    u8 active = 0;

    void Init(zMiniGameRizidariziPlayer* o);
    void Fire(bool longShot, s32 pow, f32 yawOffset);
    void Update(f32 dt);
    void Render();
    void Kill() { active = 0; }
    bool IsActive() const { return active != 0; }
    f32 GetRadius() const { return power > 1 ? 0.5f : 0.3f; }
    void Exit();
};

class zMiniGameRizidariziPlayer : public zMiniGamePlayer
{
public:
    enum
    {
        STATE_PLAYING = 0,
        STATE_DOWN = 1,
        STATE_RECOVERING = 2,
        STATE_OUT = 3
    };

    void Init(xEntAsset* asset) override;
    void SceneSetup() override;
    void BoundUpdate(xVec3*) override {}
    void BeginUpdate(f32 dt) override;
    void Update(f32 dt) override;
    void EndUpdate(f32 dt) override { DefaultEndUpdate(dt); }
    void Render() override;
    void Reset() override;
    void Exit() override;
    bool IsJumping() override { return false; }
    void AddStates(xAnimTable* table) override;
    void InitActions() override {}
    void ApplyPickup(s32 type, f32 activeTime) override;

    // Makes the shots in `memory` (SHOTS_PER_PLAYER of them) for this
    // player.
    void MakeShots(zMiniGameRizidariziShot* memory);
    void UpdateOrientation(f32 dt);
    void UpdatePosition(f32 dt);
    // Turning and walking by a stick deflection (x, y).
    void Steer(f32 x, f32 y, f32 dt);
    void Walk(f32 magnitude, f32 dt);
    // The action button's shots with the active pickup.
    void Shoot();
    void HitByPuff();
    zMiniGameRizidariziShot* GetFreeShot();
    void AddScore() { score++; }
    s32 GetScore() const { return score; }
    s32 GetLives() const { return lives; }
    void SetLives(s32 n) { lives = n; }
    xVec3* Pos() { return &frame->mat.pos; }
    f32 BoundRadius() const { return boundRadius; }

    s32 state = STATE_PLAYING;
    xMat3x3 restoreMat{};
    s32 lives = 0;
    s32 score = 0;
    f32 invincibleTimer = 0.0f;
    f32 fellTimer = 0.0f;
    u8 trip = 0;
    u8 skipRender = 0;
    s32 skipCounter = 0;
    zMiniGameRizidariziShot* shots = nullptr;
    f32 boundRadius = 1.0f;
    char statsBuffer[128] = {};
};

// The animation-table reader's creation of a player.
xAnimTable* zMiniGameRizidariziPlayerCreate(s32 brainID);

#endif
