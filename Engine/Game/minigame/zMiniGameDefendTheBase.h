#ifndef ZMINIGAMEDEFENDTHEBASE_H
#define ZMINIGAMEDEFENDTHEBASE_H

// Defend the base: one or two players stand in front of their bases, turn
// on the spot and shoot at enemies that march in waves from spawn markers
// toward them. An enemy blocked by a part of a player's base waits, then
// damages it; a base loses one hit point per damage. One player wins by
// surviving every wave; with two, the last one with a standing base wins.
// The game drives itself from its update and leaves the framework's state
// hooks empty.

#include "zMiniGameBase.h"

struct xGroup;
struct xModelInstance;
struct xSweptSphere;
struct ztextbox;
class zUIImage;
class zMiniGameDefendTheBasePlayer;

struct zMiniGameAssetDefendTheBase
{
    zMiniGameAsset base;
    u32 playerModelGroupID; // not read by the game
    f32 coolDown;           // least time between two shots of a player
    u32 p1BaseGroupID;
    u32 p2BaseGroupID;
    u32 firstWaveID;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:DefendBaseConfig"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetDefendTheBase> && sizeof(zMiniGameAssetDefendTheBase) == 40);
static_assert(offsetof(zMiniGameAssetDefendTheBase, coolDown) == 24);
static_assert(offsetof(zMiniGameAssetDefendTheBase, firstWaveID) == 36);

// A wave: found by id among the scene's assets and checked for its size
// and type.
struct zMiniGameAssetDefendTheBaseWave
{
    zMiniGameAsset base;
    s32 enemyCount; // enemies per player
    f32 enemySpeed;
    s32 initialMin; // batch sizes
    s32 initialMax;
    f32 delayMin; // delays between batches
    f32 delayMax;
    u32 spawnGroupP1ID;
    u32 spawnGroupP2ID;
    u32 nextWaveID; // 0 = the last wave

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:DefendBaseWave"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetDefendTheBaseWave> &&
              sizeof(zMiniGameAssetDefendTheBaseWave) == 56);
static_assert(offsetof(zMiniGameAssetDefendTheBaseWave, enemyCount) == 20);
static_assert(offsetof(zMiniGameAssetDefendTheBaseWave, spawnGroupP1ID) == 44);
static_assert(offsetof(zMiniGameAssetDefendTheBaseWave, nextWaveID) == 52);

// The base of enemies and shots.
class zMiniGameObject
{
public:
    virtual void Init(void* data) = 0;
    virtual void Update(f32 dt) = 0;
    virtual void Render() = 0;
    virtual void Kill() { active = 0; }
    virtual f32 GetRadius() { return 0.0f; }
    bool IsActive() const { return active != 0; }

    xModelInstance* model = nullptr;
    s32 objectType = 0;
    u8 active = 0;
    zMiniGameObject* next = nullptr;

protected:
    ~zMiniGameObject() = default;
};

class zMiniGameDefendTheBaseEnemy final : public zMiniGameObject
{
public:
    void Init(void*) override {}
    void Update(f32 dt) override;
    void Render() override;
    void Kill() override;
    f32 GetRadius() override;
    // Stands at `at` (at the player's height), facing the player.
    void Spawn(const xVec3& at, f32 speed, s32 playerIdx);
    const xVec3* GetPosition() const { return &mat.pos; }
    zMiniGameDefendTheBaseEnemy* Next() const { return static_cast<zMiniGameDefendTheBaseEnemy*>(next); }

    s32 playerIdx = 0;
    xMat4x3 mat{};
    f32 speed = 0.0f;
    f32 damageBaseTimer = 0.0f;
};

class zMiniGameDefendTheBase final : public zMiniGameBase
{
public:
    static constexpr s32 k_MAX_PLAYERS = 4;
    static constexpr u32 k_ENEMY_POOL_SIZE = 50;
    static constexpr f32 DAMAGE_BASE_TIME = 2.0f;
    static constexpr f32 WAVE_DONE_TIME = 2.0f;
    // How long the result shows before the dispatcher hears of the end.
    static constexpr f32 RESULT_TIME = 3.0f;

    // Per player within a wave. The spawn places are the members of the
    // player's spawn group; none where the group is missing or empty.
    struct PlayerData
    {
        s32 pointerCount = 0;
        xVec3* spawnPointers = nullptr;
        s32 enemiesActive = 0;
        s32 enemiesToSpawn = 0;
        f32 spawnTimer = 0.0f;
    };

    struct Wave
    {
        zMiniGameAssetDefendTheBaseWave* asset = nullptr;
        zMiniGameDefendTheBaseEnemy* activeEnemyList = nullptr;
        s32 playerCount = 0;
        PlayerData plyrData[k_MAX_PLAYERS];
        Wave* next = nullptr;

        // The spawn places of every player from the wave's groups, from
        // the active heap.
        void Init(zMiniGameAssetDefendTheBaseWave* a, s32 players);
        void Start();
        // One enemy for the player at a random one of `count` places;
        // null when the player has no place, the game has no enemy model,
        // or every enemy is in use.
        zMiniGameDefendTheBaseEnemy* Spawn(const xVec3* pointers, s32 count, s32 playerIdx);
        void Update(f32 dt);
        void Render();
        bool WaveIsDone() const;
        void ForceDone();
        zMiniGameDefendTheBaseEnemy* GetActiveEnemyList() const { return activeEnemyList; }

    private:
        void SpawnFor(s32 j);
    };

    // Dynamic-type loader.
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    // The framework's player creation: one defend-the-base player per
    // player object of the scene.
    static void CreatePlayers(xDynAsset* asset);

    explicit zMiniGameDefendTheBase(zMiniGameAssetDefendTheBase* a);
    zMiniGameDefendTheBase(const xDynAsset* a, Inert inert) : zMiniGameBase(a, inert) {}

    void SceneSetup() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Render() override;
    void Exit() override;
    void AddTweaks(const char*) override {}

    // A wave asset by id (null when there is none of the right size and
    // type).
    static zMiniGameAssetDefendTheBaseWave* FindWave(u32 waveID);
    // The first wave from the asset; the chain is followed as waves are
    // played.
    void InitWaves();
    // The wave that follows `w`, made when it is first needed.
    Wave* NextWave(Wave* w);
    void EndGame();
    void SetWinLoseDisplay();
    s32 WhichPlayerBase(u32 id) const;
    zMiniGameDefendTheBaseEnemy* GetActiveEnemyList() const
    {
        return currentWave != nullptr ? currentWave->activeEnemyList : nullptr;
    }
    f32 GetPlayerCoolDown() const { return GetAsset() != nullptr ? GetAsset()->coolDown : 0.0f; }
    zMiniGameAssetDefendTheBase* GetAsset() const
    {
        return static_cast<zMiniGameAssetDefendTheBase*>(static_cast<void*>(asset));
    }
    zMiniGameDefendTheBasePlayer* Player(s32 i) const { return i >= 0 && i < k_MAX_PLAYERS ? players[i] : nullptr; }
    // The result texture's name as last set.
    const char* ResultTexture() const { return resultTexture; }
    bool IsReady() const { return ready != 0; }

    Wave* firstWave = nullptr;
    Wave* currentWave = nullptr;
    s32 waveNum = 1;
    u8 waitingForWaveDone = 0;
    f32 waveDoneTimer = 0.0f;
    f32 resultTimer = 0.0f;
    s32 winner = -1;
    xGroup* baseGroups[k_MAX_PLAYERS] = {};
    ztextbox* statsText[k_MAX_PLAYERS] = {};
    ztextbox* waveText = nullptr;
    ztextbox* waveDoneText = nullptr;
    zUIImage* resultImage = nullptr;
    zMiniGameDefendTheBasePlayer* players[k_MAX_PLAYERS] = {};
    const char* resultTexture = "HUD_lose";
    // The enemy model exists: without it no enemy is spawned.
    u8 enemyModelPresent = 0;
    u8 ready = 0;

    // The enemies shared by every wave, and the head of their free list.
    static zMiniGameDefendTheBaseEnemy sEnemies[k_ENEMY_POOL_SIZE];
    static zMiniGameDefendTheBaseEnemy* sEnemyPool;
    static void LinkEnemyPool();

    // How an enemy's or a shot's sweep meets the scene: the first hit and
    // the object hit (null for the level geometry). Replaceable for tests.
    using SweepFn = bool (*)(xSweptSphere& sws, bool environmentOnly, xBase** hit);
    static SweepFn sweep;
    // The radius of an enemy or shot that has no model (0 in the game).
    static f32 sRadiusWithoutModel;
    static bool SceneSweep(xSweptSphere& sws, bool environmentOnly, xBase** hit);

    char statsBuffer[k_MAX_PLAYERS][128] = {};
    char waveBuffer[128] = {};
};

// The current defend-the-base game, or null.
zMiniGameDefendTheBase* zMiniGameDefendTheBaseGet();

void zMiniGameDefendTheBaseRegisterSchemas();

#endif
