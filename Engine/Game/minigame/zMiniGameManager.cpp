/*
 * Connects the program's single manager object to whichever mini-game the scene holds. Startup
 * must run first: it sets globals.mgManager and fills the creation table, and SceneInit reads both
 * to register the manager and look for a dynamic asset with a matching row. From then on the scene
 * hooks pass straight to currentGame and do nothing while it is null. Exit drops the game and its
 * tweak entries, while the manager and the user's player count carry over to the next scene. The
 * scene lookup at the end combines a counter's value with that player count.
 */
#include "zMiniGameManager.h"

#include "iCamera.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDynAsset.h"
#include "xString.h"
#include "xstransvc.h"
#include "zCounter.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMiniGameDefendTheBase.h"
#include "zMiniGameGrapeStomper.h"
#include "zMiniGameMibOnBall.h"

#include <cstring>

namespace
{
bool sParallelCam = false;
const char* const k_TWEAK_PREFIX = "MiniGame";

// The array reference accepts only a string of four characters plus its terminator, so an id of
// another length does not compile.
constexpr u32 Scene(const char (&s)[5])
{
    return xFourCC(s);
}

#ifdef X_DEBUG
void ProjectionChanged(const tweak_info& ti)
{
    const char* name = ti.name.text;
    const u32 n = ti.name.size;
    bool parallel = false;
    // The name is handled by its size, and i + 8 <= n keeps every comparison inside it. A name
    // shorter than eight characters never enters the loop and counts as perspective.
    for (u32 i = 0; name != nullptr && i + 8 <= n; i++)
    {
        parallel = parallel || std::strncmp(name + i, "Parallel", 8) == 0;
    }
    sParallelCam = parallel;
    if (globals.screen != nullptr && globals.screen->icam != nullptr)
    {
        iCameraSetOrthoProjection(globals.screen->icam, parallel);
    }
}
const tweak_callback s_projectionCallback = tweak_callback::create_change(ProjectionChanged);
#endif
} // namespace

zMiniGamePlayerCreation playerCreationTable[k_MINIGAME_PLAYER_CREATION_ROWS] = {};

// Four entries per game type, for one to four players. Type 4 with two players gives 4 * 4 + 2 - 1
// = 17, which is MG60; with one player it gives 16, which has no scene.
const u32 sMiniGameSceneMap[k_MINIGAME_SCENE_MAP_SIZE] = {
    0,
    0,
    0,
    0, // unknown
    0,
    0,
    0,
    0, // test game
    Scene("MG56"),
    Scene("MG55"),
    0,
    0, // defend the base
    Scene("MG57"),
    Scene("MG57"),
    Scene("MG57"),
    Scene("MG57"), // ball balancing
    0,
    Scene("MG60"),
    0,
    0, // Rizidarizi
    Scene("MG58"),
    Scene("MG65"),
    0,
    0, // grape stomper
    0,
    0,
    0,
    0, // conga line
    0,
    0,
    0,
    0, // avoid the stuff
};

void zMiniGameManager::Startup()
{
    // A function static is built on the first call and lives until the program ends, so the
    // pointer stored in globals stays valid across scenes.
    static zMiniGameManager manager;
    globals.mgManager = &manager;
    manager.currentGame = nullptr;
    manager.userSetPlayerCount = 1;
    playerCreationTable[0] = {xStrHash("MiniGame:DefendBaseConfig"), zMiniGameDefendTheBase::CreatePlayers};
    playerCreationTable[1] = {xStrHash("MiniGame:MibOnBallConfig"), zMiniGameMibOnBall::CreatePlayers};
    playerCreationTable[2] = {xStrHash("MiniGame:GrapeStomperConfig"), zMiniGameGrapeStomper::CreatePlayers};
}

void zMiniGameManager::SceneInit()
{
    zMiniGameManager* mgr = globals.mgManager;
    if (mgr == nullptr)
    {
        return;
    }
    zLightweightManager::RegisterLightweight(mgr);
    const u32 dyna = xFourCC("DYNA");
    const s32 n = xSTAssetCountByType(dyna);
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        xDynAsset* asset = static_cast<xDynAsset*>(xSTFindAssetByType(dyna, i, &size));
        // The size is checked before asset->type is read; a record too short for the common header
        // is skipped and the search goes on.
        if (asset == nullptr || size < sizeof(xDynAsset))
        {
            continue;
        }
        for (const zMiniGamePlayerCreation& row : playerCreationTable)
        {
            if (row.create != nullptr && row.type == asset->type)
            {
                row.create(asset);
                // The first match ends the whole search, so at most one creation function runs per
                // scene.
                return;
            }
        }
    }
}

bool zMiniGameManager::IsMiniGamePaused()
{
    zMiniGameManager* mgr = globals.mgManager;
    return mgr != nullptr && mgr->currentGame != nullptr && mgr->currentGame->IsPaused();
}

bool zMiniGameIsPaused()
{
    return zMiniGameManager::IsMiniGamePaused();
}

bool zMiniGameManager::IsParallelCam()
{
    return sParallelCam;
}

void zMiniGameManager::SetUserSetPlayerCount(s32 count)
{
    // For example, 0 becomes 1 and 7 becomes 4.
    userSetPlayerCount = count < 1 ? 1 : (count > 4 ? 4 : count);
}

void zMiniGameManager::SceneSetup()
{
    if (currentGame == nullptr)
    {
        return;
    }
    currentGame->SceneSetup();
    currentGame->AddTweaks(k_TWEAK_PREFIX);
#ifdef X_DEBUG
    xDebugAddTweak("MiniGame|Camera Projection|Parallel", "Change", &s_projectionCallback, nullptr, 0);
    xDebugAddTweak("MiniGame|Camera Projection|Perspective", "Change", &s_projectionCallback, nullptr, 0);
#endif
}

void zMiniGameManager::Reset()
{
    if (currentGame != nullptr)
    {
        currentGame->Reset();
    }
}

void zMiniGameManager::Update(f32 dt)
{
    if (currentGame != nullptr)
    {
        currentGame->Update(dt);
    }
}

void zMiniGameManager::Render()
{
    if (currentGame != nullptr)
    {
        currentGame->Render();
    }
}

void zMiniGameManager::Exit()
{
    UnregisterMiniGame();
    // The game's memory goes with the scene: no later scene finds it as
    // the current game.
    zMiniGameBase::currentMiniGame = nullptr;
    xDebugRemoveTweaks(substr::create(k_TWEAK_PREFIX, (u32)std::strlen(k_TWEAK_PREFIX)), nullptr, nullptr);
}

u32 zMiniGameManagerGetSceneID(_xCounter* counter)
{
    xASSERTMSG(counter, "counter");
    if (counter == nullptr)
    {
        return 0;
    }
    const s32 type = counter->count;
    xASSERTMSG(type > 0 && type < MG_GAMETYPE_COUNT, "counter->count > 0 && counter->count < MG_GAMETYPE_COUNT");
    // Repeats the asserted condition as a real test, because type is about to become part of a
    // table index.
    if (type <= 0 || type >= MG_GAMETYPE_COUNT)
    {
        return 0;
    }
    s32 players = globals.mgManager != nullptr ? globals.mgManager->userSetPlayerCount : 1;
    // The field is public and can be written without its setter, so the range is enforced again
    // before indexing.
    players = players < 1 ? 1 : (players > 4 ? 4 : players);
    return sMiniGameSceneMap[type * 4 + players - 1];
}
