// Mini-games made by a scene from its package: the manager registers with
// the scene's lightweight systems, runs the player creation of the first
// game asset that has one, and holds the scene's one game; a second game
// asset, a short one or one whose links run past its end is refused with
// the common messages and leaves an inert object.

#include "LogicScenePackage.h"
#include "PkgAssetWriter.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "zGlobals.h"
#include "zLightweight.h"
#include "zMiniGameCongaLine.h"
#include "zMiniGameManager.h"
#include "zMiniGameMibOnBall.h"
#include "zMiniGameRizidarizi.h"
#include "zMiniGameType1.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr u32 kFirst = 0x5001;
constexpr u32 kSecond = 0x5002;
constexpr u32 kDispatcher = 0x5003;

// A game asset of `typeName`: the head, the dispatcher id, one word of
// its own and `links` links (only `written` of them in the asset).
std::vector<u8> GameAsset(u32 id, const char* typeName, s32 word, u8 links = 0, u8 written = 0xFF, u16 version = 1)
{
    std::vector<u8> a;
    logicpkg::DynHead(a, id, typeName, version, links);
    pkgtool::PkgPutU32(a, kDispatcher);
    pkgtool::PkgPutU32(a, (u32)word);
    for (u8 i = 0; i < links && i < written; i++)
    {
        logicpkg::LinkBE(a, eEventSceneBegin, eEventRun, kDispatcher);
    }
    return a;
}

std::vector<u32> sCreated;
void RecordCreation(xDynAsset* asset)
{
    sCreated.push_back(asset->base.id);
}

struct MiniGameSceneTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        zMiniGameBase::currentMiniGame = nullptr;
        sCreated.clear();
    }
    void TearDown() override
    {
        ExitScene();
        zMiniGameBase::currentMiniGame = nullptr;
        LogicScenePackageTest::TearDown();
    }
    // Starts the manager and loads scene `id` of `assets`; returns what it
    // printed.
    std::string Load(const char* id, const std::vector<logicpkg::Asset>& assets)
    {
        MakeScene(id, assets, {xFourCC("DYNA")});
        zMiniGameManager::Startup();
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC(id[0], id[1], id[2], id[3]), 0);
        return capture.End();
    }
};
} // namespace

TEST_F(MiniGameSceneTest, SecondGameIsRefusedAndTheFirstKept)
{
    const std::string out = Load("MG91", {{kFirst, "DYNA", GameAsset(kFirst, "MiniGame:TestConfig1", 3, 1), "FIRST"},
                                          {kSecond, "DYNA", GameAsset(kSecond, "MiniGame:TestConfig1", 9), "SECOND"}});
    ASSERT_NE(globals.sceneCur, nullptr);
    zMiniGameManager& m = *globals.mgManager;
    ASSERT_TRUE(m.IsMiniGameRunning());
    auto* game = static_cast<zMiniGameType1*>(m.GetCurrentGame());
    EXPECT_EQ(game->id, kFirst);
    EXPECT_EQ(game->gameType, MG_GAMETYPE_TYPE1);
    EXPECT_EQ(zMiniGameBase::GetGame(), game);
    ASSERT_EQ(game->linkCount, 1);
    EXPECT_EQ(game->link[0].dstAssetID, kDispatcher);
#ifdef X_DEBUG
    EXPECT_NE(out.find("Currently we only support 1 mini game per scene"), std::string::npos) << out;
#endif
    // The refused one answers to its id and holds nothing else.
    xBase* second = zSceneFindObject(kSecond);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->baseType, eBaseTypeMiniGameType1);
    EXPECT_EQ(second->linkCount, 0);

    // The manager is one of the scene's lightweight systems: scene set-up
    // reaches the game, which takes its worth and spends one a frame.
    bool registered = false;
    for (s32 i = 0; i < zLightweightManager::systemCount; i++)
    {
        registered = registered || zLightweightManager::system[i] == &m;
    }
    EXPECT_TRUE(registered);
    m.SceneSetup();
    EXPECT_EQ(game->yourWorth, 3);
    for (int i = 0; i < 5; i++)
    {
        m.Update(1.0f / 30.0f);
    }
    EXPECT_EQ(game->yourWorth, 0);
    EXPECT_EQ(game->gameState, zMiniGameBase::GAMESTATE_GAME_START);
}

TEST_F(MiniGameSceneTest, GameWhoseLinksRunPastItsEndIsNotUsable)
{
    // Three links, one in the asset: the package reader refuses it, so the
    // scene makes no game of it.
    const std::string out =
        Load("MG92", {{kFirst, "DYNA", GameAsset(kFirst, "MiniGame:TestConfig1", 5, 3, 1), "GAME"}});
    ASSERT_NE(globals.sceneCur, nullptr);
    EXPECT_FALSE(globals.mgManager->IsMiniGameRunning());
    EXPECT_EQ(globals.sceneCur->baseCount[eBaseTypeMiniGameType1], 0u);
#ifdef X_DEBUG
    EXPECT_NE(out.find("does not fit its layout"), std::string::npos) << out;
#endif
}

TEST_F(MiniGameSceneTest, CongaLineRunsAsTheSceneGameAndDoesNothing)
{
    Load("MG95", {{kFirst, "DYNA", GameAsset(kFirst, "MiniGame:CongaLineConfig", 0x77), "CONGA"}});
    zMiniGameManager& m = *globals.mgManager;
    ASSERT_TRUE(m.IsMiniGameRunning());
    zMiniGameBase* g = m.GetCurrentGame();
    EXPECT_EQ(g->gameType, MG_GAMETYPE_CONGALINE);
    g->gameDone = 1;
    m.SceneSetup();
    m.Update(0.5f);
    m.Reset();
    // Its set-up is only its own reset: nothing of the base's runs.
    EXPECT_EQ(g->gameState, zMiniGameBase::GAMESTATE_GAME_START);
    EXPECT_TRUE(g->IsGameDone());
    EXPECT_FALSE(zMiniGameManager::IsMiniGamePaused());
}

TEST_F(MiniGameSceneTest, PlayerCreationRunsForTheFirstMatchingAssetOnly)
{
    // The rows name the two game types of this scene (the games whose
    // players are made this way come later), both recording their asset.
    MakeScene("MG96",
              {{kFirst, "DYNA", GameAsset(kFirst, "MiniGame:TestConfig1", 0), "FIRST"},
               {kSecond, "DYNA", GameAsset(kSecond, "MiniGame:CongaLineConfig", 0), "SECOND"}},
              {xFourCC("DYNA")});
    zMiniGameManager::Startup();
    playerCreationTable[0] = {xStrHash("MiniGame:CongaLineConfig"), RecordCreation};
    playerCreationTable[1] = {xStrHash("MiniGame:TestConfig1"), RecordCreation};
    PrintCapture capture;
    capture.Begin();
    zSceneInit(xFourCC("MG96"), 0);
    capture.End();
    EXPECT_EQ(sCreated, (std::vector<u32>{kFirst}));
    // Put the table back for the tests that follow.
    zMiniGameManager::Startup();
}

TEST_F(MiniGameSceneTest, BallGameWithoutItsObjectsStaysInert)
{
    // The game and its stage, and none of the riders, rings or images.
    constexpr u32 kStage = 0x5010;
    constexpr u32 kShortStage = 0x5011;
    std::vector<u8> game;
    logicpkg::DynHead(game, kFirst, "MiniGame:MibOnBallConfig", 1, 0);
    for (u32 v : {kDispatcher, 0u, kStage})
    {
        pkgtool::PkgPutU32(game, v);
    }
    std::vector<u8> stage;
    logicpkg::DynHead(stage, kStage, "MiniGame:MibOnBallStage", 1, 0);
    for (u32 v : {0u, 0u, 0u, 0xBAD5u, 2u})
    {
        pkgtool::PkgPutU32(stage, v);
    }
    std::vector<u8> shortStage;
    logicpkg::DynHead(shortStage, kShortStage, "MiniGame:MibOnBallStage", 1, 0);
    pkgtool::PkgPutU32(shortStage, 0);
    const std::string loaded = Load("MG97", {{kFirst, "DYNA", game, "BALL GAME"},
                                             {kStage, "DYNA", stage, "BALL STAGE"},
                                             {kShortStage, "DYNA", shortStage, "SHORT STAGE"}});
    zMiniGameManager& m = *globals.mgManager;
    ASSERT_TRUE(m.IsMiniGameRunning());
    auto* g = static_cast<zMiniGameMibOnBall*>(m.GetCurrentGame());
    ASSERT_EQ(g->gameType, MG_GAMETYPE_MIBONBALL);
    EXPECT_NE(zMiniGameMibOnBall::FindStage(kStage), nullptr);
    EXPECT_EQ(zMiniGameMibOnBall::FindStage(kShortStage), nullptr);
    EXPECT_EQ(zMiniGameMibOnBall::FindStage(0xBAD5), nullptr);
    PrintCapture capture;
    capture.Begin();
    m.SceneSetup();
    for (int i = 0; i < 600; i++)
    {
        m.Update(1.0f / 60.0f);
    }
    m.Render();
    m.Reset();
    const std::string out = capture.End();
    EXPECT_FALSE(g->IsReady());
    EXPECT_EQ(g->gameState, zMiniGameBase::GAMESTATE_GAME_START);
    EXPECT_EQ(g->Player(0), nullptr);
#ifdef X_DEBUG
    EXPECT_NE(out.find("(xglobals->players).size() == 4"), std::string::npos) << out;
    EXPECT_NE(out.find("the game stays inert"), std::string::npos) << out;
#endif
}

TEST_F(MiniGameSceneTest, RizidariziWithoutItsPlayersAndModelsStaysInert)
{
    constexpr u32 kStage = 0x5020;
    std::vector<u8> game;
    logicpkg::DynHead(game, kFirst, "MiniGame:RizidariziConfig", 1, 0);
    for (u32 v : {kDispatcher, 3u, kStage})
    {
        pkgtool::PkgPutU32(game, v);
    }
    // A stage that would start with its whole pool and more.
    std::vector<u8> stage;
    logicpkg::DynHead(stage, kStage, "MiniGame:RizidariziStage", 1, 0);
    for (u32 v : {0u, 1000u, 60u, 0u, 50u, 0x40800000u, 0u, 0u, kStage})
    {
        pkgtool::PkgPutU32(stage, v);
    }
    Load("MG98", {{kFirst, "DYNA", game, "RIZI GAME"}, {kStage, "DYNA", stage, "RIZI STAGE"}});
    zMiniGameManager& m = *globals.mgManager;
    ASSERT_TRUE(m.IsMiniGameRunning());
    auto* g = static_cast<zMiniGameRizidarizi*>(m.GetCurrentGame());
    ASSERT_EQ(g->gameType, MG_GAMETYPE_RIZIDARIZI);
    EXPECT_NE(zMiniGameRizidarizi::FindStage(kStage), nullptr);
    PrintCapture capture;
    capture.Begin();
    m.SceneSetup();
    for (int i = 0; i < 120; i++)
    {
        m.Update(1.0f / 30.0f);
    }
    m.Render();
    m.Reset();
    const std::string out = capture.End();
    EXPECT_FALSE(g->IsReady());
    EXPECT_FALSE(g->IsGameDone());
    EXPECT_EQ(g->GetActivePuffs(), nullptr);
#ifdef X_DEBUG
    EXPECT_NE(out.find("Rizidarizi: the scene has no players"), std::string::npos) << out;
    EXPECT_NE(out.find("Rizidarizi: no puff model rizidarizi_orange"), std::string::npos) << out;
    EXPECT_NE(out.find("the game stays inert"), std::string::npos) << out;
#endif
}
