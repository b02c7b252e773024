#ifndef ZMINIGAMEGRAPESTOMPER_H
#define ZMINIGAMEGRAPESTOMPER_H

// The grape stomper: a timed game in which one or two players stomp grapes
// by a repeated input (button mashing, stick waggling or stick rotation,
// chosen by the level); every completed input cycle is one point. A single
// player must reach five points per second of the time limit; two players
// compete for the higher score. After the time a result screen counts the
// scores up while splats of juice fly from spitter objects onto the
// screen, then the result image shows and the level logic is told.

#include "xDecal.h"
#include "xResponseCurve.h"
#include "xSndMgr.h"
#include "zMiniGameBase.h"

struct xEnt;
struct ztextbox;
class zUIImage;
class zMiniGameGrapeStomperPlayer;

struct zMiniGameAssetGrapeStomper
{
    zMiniGameAsset base;
    f32 timeLimit;
    u32 controlType; // 0 mashing, 1 waggling, 2 rotation
    u32 spitterGroupID;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:GrapeStomperConfig"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetGrapeStomper> && sizeof(zMiniGameAssetGrapeStomper) == 32);
static_assert(offsetof(zMiniGameAssetGrapeStomper, timeLimit) == 20);
static_assert(offsetof(zMiniGameAssetGrapeStomper, spitterGroupID) == 28);

// The count-up of the scores with juice splats from the spitters.
class ResultScreen
{
public:
    void Init(zMiniGameAssetGrapeStomper* a);
    void SetPlayerCount(s32 count);
    void SceneSetup();
    void SetScore(s32 index, s32 score);
    void Prepare();
    void Update(f32 dt);
    bool IsDone() const { return done != 0; }
    // One splat from a random spitter (none without spitters).
    void Splat(s32 player);

    s32 playerCount = 0;
    f32 increment[4] = {};
    s32 scores[4] = {};
    s32 dispScores[4] = {};
    ztextbox* scoresText[4] = {};
    s32 spitterCount = 0;
    xEnt** spitters = nullptr;
    xDecal::emit_context decalContext[4][3] = {};
    xResponseCurve decalResponseCurve{};
    iSndGroupHandle splatSound = XSND_INVALID_GROUP_HANDLE;
    f32 endTimer = 0.0f;
    u8 done = 0;
    s32 splatsPainted = 0; // splats emitted since the last Prepare
    char textBuffer[4][64] = {};
};

class zMiniGameGrapeStomper final : public zMiniGameBase
{
public:
    static constexpr s32 k_MAX_PLAYERS = 4;

    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    // The players come from the scene's player table.
    static void CreatePlayers(xDynAsset*) {}

    explicit zMiniGameGrapeStomper(zMiniGameAssetGrapeStomper* a);
    zMiniGameGrapeStomper(const xDynAsset* a, Inert inert) : zMiniGameBase(a, inert) {}

    void GameStartUpdate(f32 dt) override;
    void StageStartUpdate(f32 dt) override;
    void GamePlayUpdate(f32 dt) override;
    void StageEndUpdate(f32 dt) override;
    void GameEndUpdate(f32 dt) override;
    bool ShouldUpdatePlayer() override { return gameState == GAMESTATE_GAME_PLAY && timer > 0.0f; }
    bool ShouldRenderPlayer() override { return true; }
    bool IsPaused() override { return gameState == GAMESTATE_GAME_END; }
    void SceneSetup() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Render() override {}
    void AddTweaks(const char*) override {}

    void CheckWinLoseConditions();
    void SetWinLoseDisplay();
    void SetTimerText();
    zMiniGameAssetGrapeStomper* GetAsset() const
    {
        return static_cast<zMiniGameAssetGrapeStomper*>(static_cast<void*>(asset));
    }
    zMiniGameGrapeStomperPlayer* Player(s32 i) const { return i >= 0 && i < k_MAX_PLAYERS ? players[i] : nullptr; }
    s32 Score(s32 i) const;
    const char* ResultTexture() const { return resultTexture; }
    void Send(u32 event);

    f32 timer = 0.0f;
    f32 prepStageTimer = 0.0f;
    s32 prepStageTexIdx = 0;
    f32 gameEndTimer = 0.0f;
    f32 resultScreenDelayTimer = 0.0f;
    s32 highscore = 0;
    s32 winner = -1;
    f32 instructPauseTimer = 0.0f;
    iSndGroupHandle prepScreenSounds[3] = {XSND_INVALID_GROUP_HANDLE, XSND_INVALID_GROUP_HANDLE,
                                           XSND_INVALID_GROUP_HANDLE};
    iSndGroupHandle resultSound = XSND_INVALID_GROUP_HANDLE;
    ztextbox* statsText[k_MAX_PLAYERS] = {};
    ztextbox* timerText = nullptr;
    zUIImage* resultImage = nullptr;
    ResultScreen* rScreen = nullptr;
    ResultScreen ownScreen;
    zMiniGameGrapeStomperPlayer* players[k_MAX_PLAYERS] = {};
    const char* resultTexture = "HUD_lose";
    u8 ready = 0;
    char statsBuffer[k_MAX_PLAYERS][64] = {};
    char timerBuffer[64] = {};
    // Events sent to the dispatcher, for the development log and tests.
    u32 lastEvents[8] = {};
    s32 eventCount = 0;
};

zMiniGameGrapeStomper* zMiniGameGrapeStomperGet();

void zMiniGameGrapeStomperRegisterSchemas();

#endif
