#ifndef ZMINIGAMEMIBONBALLPLAYER_H
#define ZMINIGAMEMIBONBALLPLAYER_H

// A rider of the ball-balancing arena: a character on a ball that always
// rolls forward the way it faces. The stick only turns it; a turbo button
// gives a burst; collisions, the arena's tilt and pickups add further
// forces. Each rider keeps lives and stage wins, shows its HUD images, a
// marker over its ball and a winner icon, trails turbo dust, smokes when
// it falls off, and shrinks away and regrows when it respawns. A rider
// that is not human is steered by its own AI.

#include "xRumble.h"
#include "xShadowSimple.h"
#include "zFX.h"
#include "zMiniGamePlayer.h"

class zMiniGameMibOnBallPlayer;
class zParticleGenerator;
class zUIImage;
struct xAnimTable;

// The rider's force integrator (its own record: the main character's roll
// forces are another thing).
struct zMibOnBallForces
{
    xVec3 velocity{};
    xVec3 stickVec{};
    xVec3 turboVec{};
    xVec3 collisionVec{};
    xVec3 arenaTiltVec{};
    zMiniGameMibOnBallPlayer* ourPlayer = nullptr;

    void Reset(zMiniGameMibOnBallPlayer* player);
    void Dead() { Reset(ourPlayer); }
    void SetTurbo(const xVec3& turbo, const xVec3& pos);
    void SetArenaTiltVec(xVec3 v, f32 dt);
    // The push of a collision, its length kept at most 10.
    void SetCollisionVec(xVec3 v);
    void Update(zMiniGameMibOnBallPlayer* player, xMat4x3* frame, f32 dt);
    void Apply(xMat4x3* frame, f32 dt) const;
    xVec3 GetVelocity() const { return velocity; }
    xVec3 GetTurbo() const { return turboVec; }
};

// The computer rider: picks an active opponent now and then, steers at it
// (kept inside the arena's margin) and uses its turbo when close and
// facing it.
struct zMiniGameMibOnBallAI
{
    zMiniGameMibOnBallPlayer* ourPlayer = nullptr;
    zMiniGameMibOnBallPlayer* target = nullptr;
    f32 reevaluateTargetTimer = 0.0f;
    f32 aiTurboAngle = 0.0f;    // cosine threshold
    f32 aiTurboChance = 0.0f;   // probability per frame
    f32 aiTurboDistance = 0.0f; // distance

    void Init(zMiniGameMibOnBallPlayer* player);
    void Reset();
    void ReevaluateTarget();
    void Update(f32 dt);
};

// Rider tuning.
namespace zMiniGameMibOnBallConst
{
constexpr f32 PLAYER_TURN_SPEED = 5.340708f;
constexpr f32 PLAYER_STICK_VEC = 5.0f;
constexpr f32 PLAYER_TURBO = 10.0f;
constexpr f32 PLAYER_TURBO_DECEL = 3.0f;
constexpr f32 PLAYER_COLLISION = 1.0f;
constexpr f32 PLAYER_COLLISION_DECEL = 1.0f;
constexpr f32 PLAYER_TURBO_TIMER = 1.0f;
constexpr f32 PLAYER_TILT = 8.0f;
constexpr f32 BALL_RADIUS = 1.0f;
constexpr f32 RESPAWN_TIME = 3.0f;
constexpr f32 RIDE_HEIGHT = 2.0f;
extern f32 PLAYER_FADE_PERCENT; // tweak
} // namespace zMiniGameMibOnBallConst

class zMiniGameMibOnBallPlayer : public zMiniGamePlayer
{
public:
    enum
    {
        LIFE_ACTIVE = 0,
        LIFE_RESPAWNING = 1,
        LIFE_DEAD = 2
    };
    enum
    {
        UI_LIVES1 = 0,
        UI_NODECELERATION = 4,
        UI_ACCELERATION = 5,
        UI_NOTURBO = 6,
        UI_FROZEN = 7,
        UI_TURBO = 8,
        UI_COUNT = 9
    };
    static constexpr s32 k_RUMBLES = 3;

    void Init(xEntAsset* asset) override;
    void SceneSetup() override;
    void BoundUpdate(xVec3*) override {}
    void BeginUpdate(f32 dt) override;
    void Update(f32 dt) override;
    void EndUpdate(f32 dt) override;
    void Render() override;
    void Reset() override;
    void Exit() override;
    void SetupTweaks() override;
    bool IsJumping() override { return false; }
    void AddStates(xAnimTable* table) override;
    void InitActions() override {}
    void ApplyPickup(s32 type, f32 activeTime) override;

    virtual void SceneSetupUI(const char* prefix);
    virtual void SceneSetupBall(s32 idx);
    virtual void UpdateUI(f32 dt);
    virtual void UpdateUIMarker(bool show);

    zMibOnBallForces& GetForces() { return forces; }
    bool IsActive() const { return lifeState == LIFE_ACTIVE; }
    bool IsStageDead() const { return lifeState == LIFE_DEAD; }
    s32 GetStagesWon() const { return stagesWon; }
    void StageWon() { stagesWon++; }
    void GameStartReset() { stagesWon = 0; }
    void SceneSetupParticles(s32 idx);
    void DisplayWinnerIcon(bool show);
    void StartUIMarker();
    void UpdateMarkerTimer(f32 dt);
    // Pushes this ball and `other` apart along the line between them (+x
    // for two at one point) until they are two radii apart.
    void Depenetrate(zMiniGameMibOnBallPlayer* other);
    void Rumble(u32 index);
    void DebugHacks();
    void UpdateActive(f32 dt);
    void UpdateOrientation(f32 dt);
    // Turns the frame toward `dir` (ground plane) by at most the turn rate.
    void TurnToward(const xVec3& dir, f32 dt);
    void UpdateTurbo(f32 dt);
    void UseTurbo();
    void UseAITurbo();
    void UpdateRespawningPause(f32 dt);
    // The draw scale of the respawn shrink and regrow: 1 while active, 0
    // hidden.
    f32 RespawnScale() const;
    xVec3* Pos() { return &frame->mat.pos; }

    xModelInstance* ballModel = nullptr;
    f32 turbo_emit_remaining = 0.0f;
    zFX::light_dust::config turbo_config;
    f32 respawnTimer = 0.0f;
    s32 lifeState = LIFE_ACTIVE;
    zMibOnBallForces forces;
    f32 turboTimer = 0.0f;
    zMiniGameMibOnBallAI ai;
    s32 lives = 2;
    zUIImage* uiImage[UI_COUNT] = {};
    zUIImage* uiMarker = nullptr;
    zUIImage* uiStagesWon[3] = {};
    zUIImage* uiWinner = nullptr;
    // What the HUD images show (a bit an image: the nine of uiImage, then
    // the three stage wins), so that an image hears only of a change;
    // after a reset the next refresh tells every image again.
    u32 uiShown = 0;
    u8 uiShownKnown = 0;
    s32 stagesWon = 0;
    f32 markerTimer = 0.0f;
    zParticleGenerator* deathPGen = nullptr;
    f32 deathPGenTimer = 0.0f;
    u8 deathPGenOn = 0;
    xShadowSimpleCache shadow{};

    static xRumble::effectAsset rumbleAssets[k_RUMBLES];
    static xRumble::effect rumbleEffects[k_RUMBLES];

private:
    void DeactivateSmoke();
    void DrawAt(f32 scale);
};

// The animation-table reader's creation of a rider.
xAnimTable* zMiniGameMibOnBallPlayerCreate(s32 brainID);

#endif
