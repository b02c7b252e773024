#ifndef ZMINIGAMEMANAGER_H
#define ZMINIGAMEMANAGER_H

// The mini-game manager: one object for the whole program, registered with
// the scene's lightweight systems at each scene initialisation. It holds
// the scene's one arcade game and forwards the scene hooks to it, runs the
// player creation of the scene's game, chooses the scene of a game type and
// number of players, and switches the main camera between perspective and
// parallel projection from the tweak menu.

#include "zLightweight.h"
#include "zMiniGameBase.h"
#include "xTypes.h"

struct xDynAsset;
struct _xCounter;

class zMiniGameManager final : public zLightweightSystemBase
{
public:
    // Program start: makes the manager on the first call and points
    // `globals.mgManager` at it; no game, one user-set player.
    static void Startup();
    // Scene initialisation, right after the lightweight systems are
    // cleared: registers the manager and runs the player creation of the
    // scene's first game asset that has one.
    static void SceneInit();
    // The current game's pause, false without a game or a manager.
    static bool IsMiniGamePaused();
    // Whether the main camera shows the parallel projection.
    static bool IsParallelCam();

    void RegisterMiniGame(zMiniGameBase* game) { currentGame = game; }
    void UnregisterMiniGame() { currentGame = nullptr; }
    bool IsMiniGameRunning() const { return currentGame != nullptr; }
    zMiniGameBase* GetCurrentGame() const { return currentGame; }

    s32 GetUserSetPlayerCount() const { return userSetPlayerCount; }
    // Keeps the count within 1..4, the numbers of players the scene map
    // holds.
    void SetUserSetPlayerCount(s32 count);

    void SceneSetup() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Render() override;
    void PostRender2d() const override {}
    void PostRender3d() const override {}
    void Exit() override;

    zMiniGameBase* currentGame = nullptr;
    s32 userSetPlayerCount = 1; // human players chosen by the user
};

// The player creation of the games whose players the scene does not make
// from its player table: by dynamic type hash, filled at start-up.
struct zMiniGamePlayerCreation
{
    u32 type;
    void (*create)(xDynAsset* asset);
};
constexpr s32 k_MINIGAME_PLAYER_CREATION_ROWS = 3;
extern zMiniGamePlayerCreation playerCreationTable[k_MINIGAME_PLAYER_CREATION_ROWS];

// Scene ids by game type x 4 + players - 1; 0 where no scene exists.
constexpr s32 k_MINIGAME_SCENE_MAP_SIZE = 32;
extern const u32 sMiniGameSceneMap[k_MINIGAME_SCENE_MAP_SIZE];

// The scene for the game type in `counter->count` and the user-set player
// count; 0 for no such scene, a type outside 1..7 or no counter.
u32 zMiniGameManagerGetSceneID(_xCounter* counter);

#endif
