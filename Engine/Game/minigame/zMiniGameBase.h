#ifndef ZMINIGAMEBASE_H
#define ZMINIGAMEBASE_H

// The base of the arcade mini-games: a level object made from a dynamic
// asset that runs a five-state game state machine. Each game fills in the
// per-state hooks and decides itself when to switch state; the mini-game
// manager holds the scene's one game and forwards the scene hooks to it.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <new>
#include <type_traits>

enum ezMiniGameTypes : s32
{
    MG_GAMETYPE_UNKNOWN = 0,
    MG_GAMETYPE_TYPE1 = 1, // the test game
    MG_GAMETYPE_DEFENDTHEBASE = 2,
    MG_GAMETYPE_MIBONBALL = 3,
    MG_GAMETYPE_RIZIDARIZI = 4,
    MG_GAMETYPE_GRAPESTOMPER = 5,
    MG_GAMETYPE_CONGALINE = 6,
    MG_GAMETYPE_AVOIDTHESTUFF = 7,
    MG_GAMETYPE_COUNT = 8
};

// The head every game's asset starts with; the game's own fields follow,
// then the links.
struct zMiniGameAsset
{
    xDynAsset head;
    u32 dispatcherID; // the object that receives the game's outcome events
};
static_assert(std::is_standard_layout_v<zMiniGameAsset> && sizeof(zMiniGameAsset) == 20);
static_assert(offsetof(zMiniGameAsset, dispatcherID) == 16);

class zMiniGameBase : public xBase
{
public:
    enum eMiniGameState : s32
    {
        GAMESTATE_GAME_START = 0,
        GAMESTATE_STAGE_START = 1,
        GAMESTATE_GAME_PLAY = 2,
        GAMESTATE_STAGE_END = 3,
        GAMESTATE_GAME_END = 4
    };

    // The head from the asset; the new game becomes the current one.
    explicit zMiniGameBase(zMiniGameAsset* a);

    virtual void SwitchGameState(eMiniGameState s);
    virtual void GameStartUpdate(f32) {}
    virtual void GameStartEnter() {}
    virtual void GameStartExit() {}
    virtual void StageStartUpdate(f32) {}
    virtual void StageStartEnter() {}
    virtual void StageStartExit() {}
    virtual void GamePlayUpdate(f32) {}
    virtual void GamePlayEnter() {}
    virtual void GamePlayExit() {}
    virtual void StageEndUpdate(f32) {}
    virtual void StageEndEnter() {}
    virtual void StageEndExit() {}
    virtual void GameEndUpdate(f32) {}
    virtual void GameEndEnter() {}
    virtual void GameEndExit() {}
    virtual bool IsGameDone() { return gameDone != 0; }
    virtual bool ShouldUpdatePlayer() { return true; }
    virtual bool ShouldRenderPlayer() { return true; }
    virtual bool IsPaused() { return false; }
    virtual void SceneSetup();
    virtual void Reset();
    virtual void Update(f32 dt);
    virtual void Render() {}
    virtual void PostRender2d() const {}
    virtual void PostRender3d() const {}
    virtual void Exit() {}
    virtual void SetRespawnPosition(xMat4x3*) {}
    virtual void AddTweaks(const char*) {}

    // The most recently made game; asserted to exist.
    static zMiniGameBase* GetGame();

    // Resolves `dispatcher` from the asset's dispatcherID (none for 0 or an
    // id the scene does not hold) and sends it `event` (nothing without
    // one): the level logic's links on the dispatcher decide what a game's
    // outcome leads to.
    void FindDispatcher();
    void TellDispatcher(u32 event);

    ezMiniGameTypes gameType = MG_GAMETYPE_UNKNOWN;
    zMiniGameAsset* asset = nullptr;
    s32 playerCount = 0;
    u8 gameDone = 0;
    xBase* dispatcher = nullptr;
    eMiniGameState gameState = GAMESTATE_GAME_START;

    static zMiniGameBase* currentMiniGame;

    // A refused asset: an object that only answers to its id, holds no
    // links and is never the current game.
    struct Inert
    {
    };

protected:
    zMiniGameBase(const xDynAsset* a, Inert);

    ~zMiniGameBase() = default;
};

// Whether a game may be made from `asset`: no game runs in the scene yet
// (else "Currently we only support 1 mini game per scene") and the asset
// passes the dynamic-asset checks, which report each mismatch.
bool zMiniGameMayCreate(const xDynAsset* asset, u32 assetSize, const char* typeName, u16 version, u32 recordSize);
// Registers a new game with the manager ("Failed to create mini game
// instance" without one).
void zMiniGameRegister(zMiniGameBase* game);

// The loader shared by the games' dynamic types: a second game of the
// scene, or an asset that is too short for its record and links, leaves an
// inert object (after the common messages); otherwise `Game` is built in
// `record` from the asset and registered with the manager. `Game` has the
// constructors Game(Asset*) and Game(const xDynAsset*, Inert).
template <class Game, class Asset>
void zMiniGameCreate(void* record, xDynAsset* asset, u32 assetSize)
{
    if (!zMiniGameMayCreate(asset, assetSize, Asset::type_name(), Asset::VERSION, (u32)sizeof(Asset)))
    {
        new (record) Game(assetSize >= sizeof(xDynAsset) ? asset : nullptr, zMiniGameBase::Inert{});
        return;
    }
    zMiniGameRegister(new (record) Game(reinterpret_cast<Asset*>(asset)));
}

// Turn about the vertical axis from `startDir` to `endDir`, in [-pi, pi).
f32 GetAngleDiff(const xVec3* startDir, const xVec3* endDir);
// Turns `mat` about the vertical axis by `angleDiff`, at most maxRate * dt
// (no limit when either is 0); returns the angle applied.
f32 ApplyAngleDiff(xMat3x3* mat, f32 angleDiff, f32 maxRate, f32 dt);

#endif
