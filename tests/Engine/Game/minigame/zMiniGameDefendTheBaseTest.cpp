// Defend the base, on a game built in memory: waves with their batches and
// players without spawn places, enemies that arrive, wait at a base part
// and damage it, shots with the cool-down and the first enemy in list
// order, the wave pause and the result textures, reset.

#include "PrintCapture.h"
#include "xGroup.h"
#include "xMath3.h"
#include "xRand.h"
#include "xString.h"
#include "xSweptSphere.h"
#include "zAssetAnimTable.h"
#include "zBase.h"
#include "zMiniGameDefendTheBase.h"
#include "zMiniGameDefendTheBasePlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;
using Game = zMiniGameDefendTheBase;

xMat4x3 Identity(xVec3 pos = {})
{
    xMat4x3 m{};
    m.right.x = 1.0f;
    m.up.y = 1.0f;
    m.at.z = 1.0f;
    m.pos = pos;
    return m;
}

// A wall across z = sWallZ; the object hit is sWallObject (null: geometry).
f32 sWallZ = 1e9f;
xBase* sWallObject = nullptr;
bool WallSweep(xSweptSphere& sws, bool, xBase** hit)
{
    *hit = nullptr;
    const f32 z0 = sws.start.z;
    const f32 z1 = sws.end.z;
    if ((z0 - sWallZ) * (z1 - sWallZ) <= 0.0f && z0 != z1)
    {
        *hit = sWallObject;
        return true;
    }
    return false;
}

// A group of `ids` for the base parts.
struct Group
{
    explicit Group(std::vector<u32> ids)
    {
        bytes.resize(sizeof(xGroupAsset) + 4 * ids.size());
        auto* a = reinterpret_cast<xGroupAsset*>(bytes.data());
        a->base.id = 0x5000 + (u32)ids.size();
        a->base.baseType = eBaseTypeGroup;
        a->itemCount = (u16)ids.size();
        u32* items = reinterpret_cast<u32*>(a + 1);
        for (size_t i = 0; i < ids.size(); i++)
        {
            items[i] = ids[i];
        }
        xGroupInit(&g, a);
    }
    std::vector<unsigned char> bytes;
    xGroup g{};
};

struct Turret
{
    std::unique_ptr<zMiniGameDefendTheBasePlayer> p = std::make_unique<zMiniGameDefendTheBasePlayer>();
    xEntFrame frame{};
};

struct DefendTheBaseTest : ::testing::Test
{
    void SetUp() override
    {
        xMath3Init();
        xrand_RandomInit();
        zMiniGameBase::currentMiniGame = nullptr;
        Game::sweep = WallSweep;
        Game::sRadiusWithoutModel = 0.5f;
        sWallZ = 1e9f;
        sWallObject = nullptr;
        Game::LinkEnemyPool();
        asset.base.head.base.id = xStrHash("DTB GAME");
        asset.coolDown = 0.5f;
        game = std::make_unique<Game>(&asset);
        game->playerCount = 1;
        for (s32 i = 0; i < 2; i++)
        {
            zMiniGameDefendTheBasePlayer& p = *turrets[i].p;
            turrets[i].frame.mat = Identity({(f32)(i * 40), 0.0f, 0.0f});
            p.frame = &turrets[i].frame;
            p.index = i;
            p.brain_id = eBrainType_Player_MG1;
            p.coolDown = asset.coolDown;
            p.SetMaxBaseHP(3);
            p.currentBaseHP = 3;
            for (auto& shot : p.shots)
            {
                shot.owner = &p;
            }
            game->players[i] = &p;
        }
        game->enemyModelPresent = 1;
        game->ready = 1;
    }
    void TearDown() override
    {
        Game::sweep = Game::SceneSweep;
        Game::sRadiusWithoutModel = 0.0f;
        zMiniGameBase::currentMiniGame = nullptr;
    }
    zMiniGameDefendTheBasePlayer& P(s32 i) { return *turrets[i].p; }
    // A wave of `count` enemies per player, each player spawning 10 units
    // in front of its turret (along +z).
    Game::Wave& AddWave(zMiniGameAssetDefendTheBaseWave& a, s32 count, s32 players)
    {
        a.enemyCount = count;
        a.enemySpeed = 5.0f;
        a.initialMin = 1;
        a.initialMax = 1;
        a.delayMin = 0.1f;
        a.delayMax = 0.1f;
        waves.push_back(std::make_unique<Game::Wave>());
        Game::Wave& w = *waves.back();
        w.asset = &a;
        w.playerCount = players;
        for (s32 j = 0; j < players; j++)
        {
            places[j] = {(f32)(j * 40), 0.0f, 10.0f};
            w.plyrData[j].pointerCount = 1;
            w.plyrData[j].spawnPointers = &places[j];
        }
        if (waves.size() > 1)
        {
            waves[waves.size() - 2]->next = &w;
            waves[waves.size() - 2]->asset->nextWaveID = 1;
        }
        return w;
    }
    void Start()
    {
        game->firstWave = waves.front().get();
        game->Reset();
    }
    s32 Listed() const
    {
        s32 n = 0;
        for (auto* e = game->GetActiveEnemyList(); e != nullptr; e = e->Next())
        {
            n++;
        }
        return n;
    }

    zMiniGameAssetDefendTheBase asset{};
    zMiniGameAssetDefendTheBaseWave waveAssets[3]{};
    std::vector<std::unique_ptr<Game::Wave>> waves;
    xVec3 places[4]{};
    Turret turrets[2];
    std::unique_ptr<Game> game;
};
} // namespace

TEST_F(DefendTheBaseTest, PlayersWithoutSpawnPlacesOrModelSpawnNothing)
{
    // Players 3 and 4 have no spawn group, and a wave whose groups are
    // missing gives no places: those players spawn nothing, with a report,
    // and the wave does not wait for them.
    zMiniGameAssetDefendTheBaseWave a{};
    a.enemyCount = 4;
    a.initialMin = a.initialMax = 2;
    a.spawnGroupP1ID = 0x777;
    Game::Wave w;
    PrintCapture capture;
    capture.Begin();
    w.Init(&a, 4);
    const std::string text = capture.End();
#ifdef X_DEBUG
    EXPECT_NE(text.find("empty spawn group"), std::string::npos) << text;
#endif
    for (s32 j = 0; j < 4; j++)
    {
        EXPECT_EQ(w.plyrData[j].pointerCount, 0);
        EXPECT_EQ(w.plyrData[j].spawnPointers, nullptr);
    }
    w.Start();
    EXPECT_EQ(w.GetActiveEnemyList(), nullptr);
    EXPECT_TRUE(w.WaveIsDone());
    EXPECT_EQ(w.Spawn(nullptr, 0, 2), nullptr);

    // With places but no enemy model: still no enemies.
    Game::Wave& placed = AddWave(waveAssets[0], 3, 1);
    game->enemyModelPresent = 0;
    placed.Start();
    EXPECT_EQ(placed.GetActiveEnemyList(), nullptr);
}

TEST_F(DefendTheBaseTest, BatchesNeverExceedTheEnemiesLeft)
{
    Game::Wave& w = AddWave(waveAssets[0], 3, 2);
    waveAssets[0].initialMin = waveAssets[0].initialMax = 2;
    w.Start();
    EXPECT_EQ(w.plyrData[0].enemiesActive, 2);
    EXPECT_EQ(w.plyrData[1].enemiesActive, 2);
    EXPECT_EQ(w.plyrData[0].enemiesToSpawn, 1);
    w.Update(0.2f);
    EXPECT_EQ(w.plyrData[0].enemiesActive, 3);
    EXPECT_EQ(w.plyrData[0].enemiesToSpawn, 0);
    w.Update(0.2f);
    EXPECT_EQ(w.plyrData[0].enemiesActive + w.plyrData[1].enemiesActive, 6);
    // A first batch larger than the wave is cut to the wave too.
    w.ForceDone();
    waveAssets[0].initialMin = waveAssets[0].initialMax = 9;
    w.Start();
    EXPECT_EQ(w.plyrData[0].enemiesActive, 3);
    EXPECT_EQ(w.plyrData[0].enemiesToSpawn, 0);
    w.ForceDone();
    EXPECT_TRUE(w.WaveIsDone());
    EXPECT_EQ(w.GetActiveEnemyList(), nullptr);
}

TEST_F(DefendTheBaseTest, EnemyMarchesArrivesAndVanishesWithoutDamage)
{
    AddWave(waveAssets[0], 1, 1);
    Start();
    zMiniGameDefendTheBaseEnemy* e = game->GetActiveEnemyList();
    ASSERT_NE(e, nullptr);
    // It faces the player and walks toward it.
    EXPECT_NEAR(e->mat.at.z, -1.0f, 1e-4f);
    const f32 z0 = e->GetPosition()->z;
    game->Update(kDt);
    EXPECT_LT(e->GetPosition()->z, z0);
    // At the player's exact place it vanishes; the base is untouched.
    e->mat.pos = *P(0).Pos();
    game->Update(kDt);
    EXPECT_FALSE(e->IsActive());
    EXPECT_EQ(P(0).GetCurrentBaseHP(), 3);
    game->Update(kDt);
    EXPECT_TRUE(game->IsGameDone());
    EXPECT_STREQ(game->ResultTexture(), "HUD_win");
}

TEST_F(DefendTheBaseTest, BlockedEnemyWaitsThenDamagesTheBaseEveryFrame)
{
    Group base({0xB001, 0xB002, 0xB003, 0xB004});
    game->baseGroups[0] = &base.g;
    xBase part{};
    part.id = 0xB003;
    EXPECT_EQ(game->WhichPlayerBase(0xB003), 0);
    EXPECT_EQ(game->WhichPlayerBase(0xC000), -1);
    AddWave(waveAssets[0], 1, 1);
    Start();
    zMiniGameDefendTheBaseEnemy* e = game->GetActiveEnemyList();
    ASSERT_NE(e, nullptr);
    sWallZ = e->GetPosition()->z - 0.01f;
    sWallObject = &part;
    const xVec3 at = *e->GetPosition();
    s32 frames = 0;
    while (P(0).GetCurrentBaseHP() == 3 && frames < 400)
    {
        game->Update(kDt);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, Game::DAMAGE_BASE_TIME, 2.5f * kDt);
    EXPECT_EQ(e->GetPosition()->z, at.z);
    // Then once a frame; at 0 the single player's game is lost.
    game->Update(kDt);
    EXPECT_EQ(P(0).GetCurrentBaseHP(), 1);
    game->Update(kDt);
    EXPECT_EQ(P(0).GetCurrentBaseHP(), 0);
    EXPECT_FALSE(game->IsGameDone());
    game->Update(kDt);
    EXPECT_TRUE(game->IsGameDone());
    EXPECT_STREQ(game->ResultTexture(), "HUD_lose");

    // Something that is no base part does not hold an enemy up.
    game->Reset();
    EXPECT_EQ(P(0).GetCurrentBaseHP(), 3);
    e = game->GetActiveEnemyList();
    ASSERT_NE(e, nullptr);
    xBase other{};
    other.id = 0xC000;
    sWallObject = &other;
    sWallZ = e->GetPosition()->z - 0.01f;
    for (s32 f = 0; f < 200; f++)
    {
        game->Update(kDt);
    }
    EXPECT_LT(e->GetPosition()->z, sWallZ);
    EXPECT_EQ(P(0).GetCurrentBaseHP(), 3);
}

TEST_F(DefendTheBaseTest, OneShotPerPressAfterCoolDownKillsTheFirstEnemyListed)
{
    AddWave(waveAssets[0], 2, 1);
    waveAssets[0].initialMin = waveAssets[0].initialMax = 2;
    waveAssets[0].enemySpeed = 0.0f;
    Start();
    ASSERT_EQ(Listed(), 2);
    zMiniGameDefendTheBaseEnemy* first = game->GetActiveEnemyList();
    zMiniGameDefendTheBaseEnemy* second = first->Next();
    // Both on the line of fire.
    second->mat.pos.z = first->mat.pos.z;
    P(0).Fire();
    P(0).Fire();
    s32 flying = 0;
    for (auto& s : P(0).shots)
    {
        flying += s.IsActive() ? 1 : 0;
    }
    EXPECT_EQ(flying, 1);
    P(0).coolDownTimer -= 0.5f;
    P(0).Fire();
    flying = 0;
    for (auto& s : P(0).shots)
    {
        flying += s.IsActive() ? 1 : 0;
    }
    EXPECT_EQ(flying, 2);
    // The first shot kills the first enemy in list order only.
    P(0).shots[1].Kill();
    P(0).shots[0].mat.pos.z = first->mat.pos.z - 0.6f;
    P(0).shots[0].Update(kDt);
    EXPECT_FALSE(P(0).shots[0].IsActive());
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(P(0).GetEnemiesKilled(), 1);
    // A shot stops at the level geometry.
    P(0).Fire();
    P(0).coolDownTimer = 0.0f;
    P(0).Fire();
    sWallZ = 0.05f;
    for (auto& s : P(0).shots)
    {
        s.Update(kDt);
        EXPECT_FALSE(s.IsActive());
    }
    // A reset keeps the kill count and restores the base.
    P(0).currentBaseHP = -2;
    game->Reset();
    EXPECT_EQ(P(0).GetEnemiesKilled(), 1);
    EXPECT_EQ(P(0).GetCurrentBaseHP(), 3);
}

TEST_F(DefendTheBaseTest, WavesPauseBetweenAndTheResultNamesTheWinner)
{
    AddWave(waveAssets[0], 1, 1);
    AddWave(waveAssets[1], 1, 1);
    Start();
    game->GetActiveEnemyList()->Kill();
    game->Update(kDt);
    EXPECT_TRUE(game->waitingForWaveDone);
    EXPECT_EQ(game->waveNum, 1);
    for (s32 f = 0; f < 119; f++)
    {
        game->Update(kDt);
    }
    EXPECT_TRUE(game->waitingForWaveDone);
    game->Update(kDt);
    game->Update(kDt);
    EXPECT_FALSE(game->waitingForWaveDone);
    EXPECT_EQ(game->waveNum, 2);
    EXPECT_EQ(game->currentWave, waves[1].get());
    ASSERT_NE(game->GetActiveEnemyList(), nullptr);
    game->GetActiveEnemyList()->Kill();
    game->Update(kDt);
    game->Update(kDt);
    EXPECT_TRUE(game->IsGameDone());
    EXPECT_EQ(game->winner, 0);
    EXPECT_STREQ(game->ResultTexture(), "HUD_win");

    // Two players: the one whose base still stands wins; both standing
    // after the last wave is "HUD_win".
    struct Case
    {
        s32 hp0, hp1;
        const char* texture;
    };
    // This game's own pairing: the first player's win is "HUD_win_01",
    // the second's "HUD_win_02".
    for (const Case& c : {Case{0, 3, "HUD_win_02"}, Case{3, 0, "HUD_win_01"}, Case{3, 3, "HUD_win"}})
    {
        game->currentWave->ForceDone();
        game->currentWave = nullptr;
        waves.clear();
        AddWave(waveAssets[2], 1, 2);
        game->playerCount = 2;
        Start();
        P(0).currentBaseHP = c.hp0;
        P(1).currentBaseHP = c.hp1;
        for (auto* e = game->GetActiveEnemyList(); e != nullptr; e = e->Next())
        {
            e->Kill();
        }
        game->Update(kDt);
        game->Update(kDt);
        EXPECT_TRUE(game->IsGameDone());
        EXPECT_STREQ(game->ResultTexture(), c.texture) << c.hp0 << " " << c.hp1;
    }
}
