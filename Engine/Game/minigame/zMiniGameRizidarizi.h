#ifndef ZMINIGAMERIZIDARIZI_H
#define ZMINIGAMERIZIDARIZI_H

// Rizidarizi, the arena shooting game: puffer creatures fly straight
// across the arena and bounce off its walls; the players shoot them with
// cream. Every hit inflates a puff in the shooter's colour; a puff filled
// to the maximum by one player is launched, scores for that player when it
// strikes the arena and drops away. A puff that flies into a player knocks
// the player down and costs a life. The game runs its whole cycle from its
// own update and keeps the framework's game-start state.

#include "zMiniGameBase.h"
#include "zMiniGamePickupController.h"

struct xGroup;
struct xModelInstance;
struct xSphere;
struct ztextbox;
class zUIImage;
class zMiniGameRizidariziPlayer;

struct zMiniGameAssetRizidarizi
{
    zMiniGameAsset base;
    u32 playerLives;
    u32 firstStageID;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:RizidariziConfig"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetRizidarizi> && sizeof(zMiniGameAssetRizidarizi) == 28);
static_assert(offsetof(zMiniGameAssetRizidarizi, playerLives) == 20);
static_assert(offsetof(zMiniGameAssetRizidarizi, firstStageID) == 24);

// A stage: found by id among the scene's assets and checked for its size.
struct zMiniGameAssetRizidariziStage
{
    zMiniGameAsset base;
    u32 totalPuffs;
    u32 initialPuffs;
    u32 spawnMin;
    u32 spawnMax;
    f32 puffSpeed;
    u32 puffSpawnGroupID;
    u32 pickupSpawnGroupID;
    u32 nextStageID; // 0 = the last stage

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:RizidariziStage"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetRizidariziStage> && sizeof(zMiniGameAssetRizidariziStage) == 52);
static_assert(offsetof(zMiniGameAssetRizidariziStage, totalPuffs) == 20);
static_assert(offsetof(zMiniGameAssetRizidariziStage, puffSpeed) == 36);
static_assert(offsetof(zMiniGameAssetRizidariziStage, nextStageID) == 48);

struct PuffInitData
{
    const xMat4x3* place; // a spawn marker's place and facing
    f32 speed;
};

// One puff of the game's pool.
struct zMiniGameRizidariziPuff
{
    enum
    {
        STATE_FLYING = 0,
        STATE_LAUNCHED = 1,
        STATE_POPPED = 2,
        STATE_DEAD = 3
    };
    static constexpr f32 MAX_SIZE = 30.0f;

    s32 ownerIndex = -1; // -1 neutral
    f32 currentSize = 0.0f;
    f32 speed = 0.0f;
    f32 bounceTime = 0.0f;
    xMat4x3 mat{};
    xModelInstance* models[5] = {};
    s32 state = STATE_DEAD;
    zMiniGameRizidariziPuff* next = nullptr;

    // False when a colour's model is missing (the puff is not used).
    bool Init(const PuffInitData* data);
    void Update(f32 dt);
    void Render();
    f32 GetRadius() const;
    void GetSphere(xSphere& s) const;
    void ProjectileHit(s32 playerIndex, s32 power);
    void Kill() { state = STATE_DEAD; }
    bool IsActive() const { return state != STATE_DEAD; }
    xModelInstance* Shown() const;
    void Exit();
};

class zMiniGameRizidarizi final : public zMiniGameBase
{
public:
    static constexpr u32 k_POOL_SIZE = 50;
    static constexpr s32 k_MAX_PLAYERS = 4;

    // Dynamic-type loader.
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);

    explicit zMiniGameRizidarizi(zMiniGameAssetRizidarizi* a);
    zMiniGameRizidarizi(const xDynAsset* a, Inert inert) : zMiniGameBase(a, inert) {}

    void SceneSetup() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Render() override;
    void Exit() override;
    void AddTweaks(const char*) override {}

    // A stage asset by id (null when there is none of the right size).
    static zMiniGameAssetRizidariziStage* FindStage(u32 stageID);
    // Whether the five puff models and the two shot models exist.
    static bool ModelsPresent();
    void SpawnPuffs(s32 count);
    void SetupStage(u32 stageID, bool first);
    void CheckWinLoseConditions();
    void SetWinLoseDisplay();
    zMiniGameRizidariziPuff* GetActivePuffs() const { return activePuffs; }
    zMiniGameAssetRizidarizi* GetAsset() const
    {
        return static_cast<zMiniGameAssetRizidarizi*>(static_cast<void*>(asset));
    }
    zMiniGameRizidariziPlayer* Player(s32 i) const { return i >= 0 && i < k_MAX_PLAYERS ? players[i] : nullptr; }
    bool IsReady() const { return ready != 0; }

    zMiniGamePickupController pickups;
    zMiniGameAssetRizidariziStage* currStage = nullptr;
    xGroup* puffSpawnGroup = nullptr;
    u32 puffSpawned = 0;
    zMiniGameRizidariziPuff* freePuffs = nullptr;
    zMiniGameRizidariziPuff* activePuffs = nullptr;
    f32 resetTimer = 0.0f;
    s32 winner = -1;
    ztextbox* statsText[k_MAX_PLAYERS] = {};
    zUIImage* resultImage = nullptr;

    zMiniGameRizidariziPuff* pool = nullptr;
    // The scene's Rizidarizi players (playerCount of them), checked at
    // scene setup.
    zMiniGameRizidariziPlayer* players[k_MAX_PLAYERS] = {};
    u8 ready = 0;

    // The pool, made in `memory` (k_POOL_SIZE puffs) and linked free.
    void MakePool(zMiniGameRizidariziPuff* memory);
};

// The current Rizidarizi game, or null.
zMiniGameRizidarizi* zMiniGameRizidariziGet();

void zMiniGameRizidariziRegisterSchemas();

#endif
