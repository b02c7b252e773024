/*
 * Runs the state machine shared by the mini-games and holds the helpers for creating, registering
 * and turning things in them. A game built from an accepted asset becomes the current one, while a
 * refused asset gives an inert object that leaves the current game alone. Scene setup and reset
 * both lead through SwitchGameState, which calls the hooks of the derived game, and Update then
 * forwards each frame to the hook of the active state.
 */
#include "zMiniGameBase.h"

#include "xDebug.h"
#include "xMat.h"
#include "xMath.h"
#include "zGlobals.h"
#include "zEvent.h"
#include "zMiniGameManager.h"
#include "zScene.h"

zMiniGameBase* zMiniGameBase::currentMiniGame = nullptr;

zMiniGameBase::zMiniGameBase(zMiniGameAsset* a)
{
    xBaseInit(this, &a->head.base);
    eventFunc = nullptr;
    asset = a;
    currentMiniGame = this;
}

zMiniGameBase::zMiniGameBase(const xDynAsset* a, Inert)
{
    id = 0;
    baseType = 0;
    baseFlags = 0;
    if (a != nullptr)
    {
        xBaseInit(this, &a->base);
    }
    // Cleared after xBaseInit, so whatever link count the asset's head carries, the inert object
    // ends with none.
    linkCount = 0;
    link = nullptr;
    eventFunc = nullptr;
}

zMiniGameBase* zMiniGameBase::GetGame()
{
    xASSERTMSG(currentMiniGame, "currentMiniGame");
    return currentMiniGame;
}

// The exit hook runs while gameState still holds the old state, and the enter hook runs once it
// holds the new one. Switching to the state already active is not filtered out: it runs that
// state's exit and then its enter.
void zMiniGameBase::SwitchGameState(eMiniGameState s)
{
    switch (gameState)
    {
    case GAMESTATE_GAME_START:
        GameStartExit();
        break;
    case GAMESTATE_STAGE_START:
        StageStartExit();
        break;
    case GAMESTATE_GAME_PLAY:
        GamePlayExit();
        break;
    case GAMESTATE_STAGE_END:
        StageEndExit();
        break;
    case GAMESTATE_GAME_END:
        GameEndExit();
        break;
    }
    gameState = s;
    switch (gameState)
    {
    case GAMESTATE_GAME_START:
        GameStartEnter();
        break;
    case GAMESTATE_STAGE_START:
        StageStartEnter();
        break;
    case GAMESTATE_GAME_PLAY:
        GamePlayEnter();
        break;
    case GAMESTATE_STAGE_END:
        StageEndEnter();
        break;
    case GAMESTATE_GAME_END:
        GameEndEnter();
        break;
    }
}

void zMiniGameBase::Update(f32 dt)
{
    switch (gameState)
    {
    case GAMESTATE_GAME_START:
        GameStartUpdate(dt);
        break;
    case GAMESTATE_STAGE_START:
        StageStartUpdate(dt);
        break;
    case GAMESTATE_GAME_PLAY:
        GamePlayUpdate(dt);
        break;
    case GAMESTATE_STAGE_END:
        StageEndUpdate(dt);
        break;
    case GAMESTATE_GAME_END:
        GameEndUpdate(dt);
        break;
    }
}

void zMiniGameBase::SceneSetup()
{
    playerCount = globals.sceneCur != nullptr ? (s32)globals.sceneCur->baseCount[eBaseTypePlayer] : 0;
    gameDone = 0;
    // The state is already GAME_START on a new game, so the first setup calls GameStartExit before
    // GameStartEnter. Derived hooks must cope with that order.
    SwitchGameState(GAMESTATE_GAME_START);
}

void zMiniGameBase::Reset()
{
    gameDone = 0;
    SwitchGameState(GAMESTATE_GAME_START);
}

bool zMiniGameMayCreate(const xDynAsset* asset, u32 assetSize, const char* typeName, u16 version, u32 recordSize)
{
    zMiniGameManager* mgr = globals.mgManager;
    if (mgr != nullptr && mgr->IsMiniGameRunning())
    {
        xFAIL("Currently we only support 1 mini game per scene");
        return false;
    }
    return xDynAssetCheck(asset, assetSize, typeName, version, recordSize);
}

void zMiniGameRegister(zMiniGameBase* game)
{
    xASSERTMSG(game, "Failed to create mini game instance");
    if (game != nullptr && globals.mgManager != nullptr)
    {
        globals.mgManager->RegisterMiniGame(game);
    }
}

f32 GetAngleDiff(const xVec3* startDir, const xVec3* endDir)
{
    xASSERTMSG(startDir, "startDir");
    xASSERTMSG(endDir, "endDir");
    if (startDir == nullptr || endDir == nullptr)
    {
        return 0.0f;
    }
    // With x before z, an angle of 0 points along +z and +x is a quarter turn.
    const f32 start = xatan2(startDir->x, startDir->z);
    const f32 end = xatan2(endDir->x, endDir->z);
    // The raw difference can exceed half a turn: from 3.0 to -3.0 it is -6.0, which wraps to about
    // 0.283, the short way round.
    return xDangleClamp(end - start);
}

f32 ApplyAngleDiff(xMat3x3* mat, f32 angleDiff, f32 maxRate, f32 dt)
{
    f32 angle = angleDiff;
    if (maxRate > 0.0f && dt > 0.0f)
    {
        // With maxRate 2 and dt 0.1 the limit is 0.2, so a difference of 1.0 turns by 0.2 and one
        // of -0.1 is applied whole.
        const f32 limit = maxRate * dt;
        angle = angle < -limit ? -limit : (angle > limit ? limit : angle);
    }
    if (mat != nullptr)
    {
        static const xVec3 up = {0.0f, 1.0f, 0.0f};
        xMat3x3 rot;
        xMat3x3Rot(&rot, &up, angle);
        // The product is written into mat, so its old value is read from a copy.
        const xMat3x3 m = *mat;
        xMat3x3Mul(mat, &m, &rot);
    }
    return angle;
}

void zMiniGameBase::FindDispatcher()
{
    dispatcher = asset != nullptr && asset->dispatcherID != 0 ? zSceneFindObject(asset->dispatcherID) : nullptr;
}

void zMiniGameBase::TellDispatcher(u32 event)
{
    if (dispatcher != nullptr)
    {
        zEntEvent(this, 0, dispatcher, event, nullptr, nullptr, 0, FE_NO);
    }
}
