#ifndef ZMINIGAMEMIBONBALL_H
#define ZMINIGAMEMIBONBALL_H

// The ball-balancing arena: four riders on balls push each other off a
// round arena of seven concentric rings. Stages tilt the arena, drop its
// outer rings one by one, do both or neither; pickups appear on the
// arena. A human wins a stage by being the last ball with lives left and
// the game after more than three stage wins; the game is lost when every
// human is out of lives. The riders come from the scene's player table.

#include "zMiniGameBase.h"
#include "zMiniGamePickupController.h"

struct xEnt;
class zUIImage;
class zMiniGameMibOnBallPlayer;

struct zMiniGameAssetMibOnBall
{
    xDynAsset head;
    u32 dispatcherID;
    u32 playerSpawnGroupID; // group of pointer markers to respawn at
    u32 firstStageID;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:MibOnBallConfig"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetMibOnBall> && sizeof(zMiniGameAssetMibOnBall) == 28);
static_assert(offsetof(zMiniGameAssetMibOnBall, dispatcherID) == 16);
static_assert(offsetof(zMiniGameAssetMibOnBall, playerSpawnGroupID) == 20);
static_assert(offsetof(zMiniGameAssetMibOnBall, firstStageID) == 24);

// A stage: found by id among the scene's assets and checked for its size.
struct zMiniGameAssetMibOnBallStage
{
    xDynAsset head; // its id is the stage's own
    u32 dispatcherID;
    f32 timeLimit;
    u32 pickupSpawnGroupID;
    u32 nextStageID; // 0 = replay this stage
    s32 stageType;   // 0 still, 1 tilting, 2 dropping, 3 both

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:MibOnBallStage"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetMibOnBallStage> && sizeof(zMiniGameAssetMibOnBallStage) == 36);
static_assert(offsetof(zMiniGameAssetMibOnBallStage, timeLimit) == 20);
static_assert(offsetof(zMiniGameAssetMibOnBallStage, pickupSpawnGroupID) == 24);
static_assert(offsetof(zMiniGameAssetMibOnBallStage, nextStageID) == 28);
static_assert(offsetof(zMiniGameAssetMibOnBallStage, stageType) == 32);

enum zMiniGameOnionState : s32
{
    ezMGOS_On = 0,
    ezMGOS_Shaking = 1,
    ezMGOS_Dropping = 2,
    ezMGOS_Off = 3,
    ezMGOS_Total = 4
};

struct zMiniGameOnion
{
    zMiniGameOnionState state = ezMGOS_On;
    f32 stateTimer = 0.0f;
    xEnt* ent = nullptr;
};

struct zMoBPlayerCollision
{
    zMiniGameMibOnBallPlayer* ballA;
    zMiniGameMibOnBallPlayer* ballB;
    xVec3 normal; // from B's centre to A's
};

// Game tuning (the first two are tweaks).
namespace zMiniGameMibOnBallTuning
{
extern f32 ZTACCEL;
extern f32 ZTDEPTH;
constexpr s32 k_RINGS = 7;
constexpr s32 k_PLAYERS = 4;
constexpr f32 TILT_PERIOD = 7.0f;
constexpr f32 DROP_PERIOD = 2.5f;
constexpr f32 SHAKE_TIME = 1.5f;
constexpr f32 FALL_TIME = 10.0f;
constexpr f32 FALL_SPEED = 35.0f;
constexpr f32 CONTACT_DISTANCE = 2.0f;
constexpr f32 SNAP_RAY_HEIGHT = 10.0f;
constexpr f32 PREP_TIME = 1.5f;
constexpr f32 STAGE_END_TIME = 5.0f;
constexpr f32 INSTRUCTIONS_TIME = 5.0f;
constexpr f32 PICKUP_RADIUS = 3.0f;
} // namespace zMiniGameMibOnBallTuning

class zMiniGameMibOnBall final : public zMiniGameBase
{
public:
    // Dynamic-type loader.
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    // The riders come from the scene's player table.
    static void CreatePlayers(xDynAsset* asset);

    explicit zMiniGameMibOnBall(zMiniGameAssetMibOnBall* a);
    zMiniGameMibOnBall(const xDynAsset* a, Inert inert) : zMiniGameBase(a, inert) {}

    void GameStartUpdate(f32 dt) override;
    void GameStartEnter() override;
    void StageStartUpdate(f32 dt) override;
    void StageStartEnter() override;
    void GamePlayUpdate(f32 dt) override;
    void GamePlayEnter() override;
    void StageEndUpdate(f32 dt) override;
    void StageEndEnter() override;
    void StageEndExit() override;
    void GameEndUpdate(f32 dt) override;
    void GameEndEnter() override;
    bool ShouldUpdatePlayer() override { return gameState == GAMESTATE_GAME_PLAY; }
    bool ShouldRenderPlayer() override { return true; }
    bool IsPaused() override { return gameState == GAMESTATE_GAME_END; }
    void SceneSetup() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Render() override;
    void Exit() override { pickups.Exit(); }
    void SetRespawnPosition(xMat4x3* mat) override;
    void AddTweaks(const char* prefix) override;

    // A stage asset by id (null when there is none of the right size).
    static zMiniGameAssetMibOnBallStage* FindStage(u32 stageID);
    void StageSetup(u32 stageID, bool firstTime);
    void PlayerCollisions(f32 dt);
    // Puts pos on the arena surface (the plane of ring 0's rotation).
    void GetOnionY(xVec3* pos) const;
    void OnionCollisions(f32 dt);
    void TiltStageUpdate(f32 dt);
    void DropStageUpdate(f32 dt);
    void ShowMibsAndHUD();
    void ReadySteadyGo();
    bool TestStageWinConditions(f32 dt);
    bool TestGameWinConditions(f32 dt);
    bool TestStageLoseConditions(f32 dt);
    f32 GetArenaRadius() const;
    f32 GetArenaBufferRadius() const { return 2.0f; }
    zMiniGameAssetMibOnBall* GetAsset() const
    {
        return static_cast<zMiniGameAssetMibOnBall*>(static_cast<void*>(asset));
    }
    // Rider i of the scene (0..3); null while the game is inert.
    zMiniGameMibOnBallPlayer* Player(s32 i) const { return (ready && i >= 0 && i < 4) ? riders[i] : nullptr; }
    bool IsReady() const { return ready != 0; }

    s32 tiltState = 0;
    f32 tiltTimer = 0.0f;
    f32 zT = 0.0f;
    u8 displayInstructions = 0;
    f32 displayInstructionsTimer = 0.0f;
    u32 stageEndSetupStage = 0;
    zMiniGamePickupController pickups;
    zMiniGameAssetMibOnBall* gameConfig = nullptr;
    zMiniGameAssetMibOnBallStage* currentStage = nullptr;
    f32 stageTimer = 0.0f;
    zMiniGameOnion onionSlice[zMiniGameMibOnBallTuning::k_RINGS];
    s32 activeSlices = 7;
    f32 dropTimer = 0.0f;
    f32 prepScreenTimer = 0.0f;
    s32 prepScreenTexIdx = 0;
    zUIImage* msgImage = nullptr;
    zUIImage* uiYouLose = nullptr;
    f32 stageEndTimer = 0.0f;
    s32 stageEndState = 0;
    zMiniGameMibOnBallPlayer* stageWinner = nullptr;
    s32 stageWinnerIdx = -1;
    zMiniGameMibOnBallPlayer* gameWinner = nullptr;
    s32 gameWinnerIdx = -1;

    // The riders, checked at scene setup: four players of the rider kind.
    zMiniGameMibOnBallPlayer* riders[zMiniGameMibOnBallTuning::k_PLAYERS] = {};
    // All required objects were found at scene setup; an inert game does
    // nothing each frame.
    u8 ready = 0;

private:
    void PlaySound(const char* name, const xVec3* pos) const;
    void ShowImage(zUIImage* image, bool show) const;
};

// The current ball game, or null when the scene runs another or none.
zMiniGameMibOnBall* zMiniGameMibOnBallGet();

// The byte-order layouts of the game's asset and its stage.
void zMiniGameMibOnBallRegisterSchemas();

#endif
