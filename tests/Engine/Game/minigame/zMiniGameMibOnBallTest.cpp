// The ball-balancing arena and its riders, on an arena built in memory:
// the ready-steady-go sequence, the tilt and the falling rings, contacts
// between balls, falls that cost lives and the respawn's shrink and
// regrow, stage and game outcomes, the riders' forces, pickups and AI.

#include "PrintCapture.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xModel.h"
#include "xRand.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zFX.h"
#include "zGlobals.h"
#include "zMiniGameMibOnBall.h"
#include "zMiniGameMibOnBallPlayer.h"

#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "xParticleBatch.h"
#include "zFXLightDust.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace zMiniGameMibOnBallTuning;
using namespace zMiniGameMibOnBallConst;

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

xMat4x3 Identity(xVec3 pos = {})
{
    xMat4x3 m{};
    m.right.x = 1.0f;
    m.up.y = 1.0f;
    m.at.z = 1.0f;
    m.pos = pos;
    return m;
}

// One ring of the arena: an entity whose model matrix holds its place.
struct Ring
{
    xEnt ent{};
    xModelInstance model{};
    xMat4x3 mat = Identity();
    Ring()
    {
        model.Mat = &mat;
        ent.model = &model;
        ent.flags = 1;
    }
};

struct Rider
{
    std::unique_ptr<zMiniGameMibOnBallPlayer> p = std::make_unique<zMiniGameMibOnBallPlayer>();
    xEntFrame frame{};
};

struct ArenaTest : ::testing::Test
{
    void SetUp() override
    {
        xMath3Init();
        xrand_RandomInit();
        zMiniGameBase::currentMiniGame = nullptr;
        asset.head.base.id = xStrHash("ARENA GAME");
        asset.head.type = xStrHash(zMiniGameAssetMibOnBall::type_name());
        asset.head.version = 1;
        asset.firstStageID = 0x7001;
        stage.head.base.id = 0x7001;
        stage.stageType = 0;
        game = std::make_unique<zMiniGameMibOnBall>(&asset);
        game->gameConfig = &asset;
        game->currentStage = &stage;
        for (s32 i = 0; i < 7; i++)
        {
            game->onionSlice[i].ent = &rings[i].ent;
        }
        for (s32 i = 0; i < 4; i++)
        {
            zMiniGameMibOnBallPlayer& p = *riders[i].p;
            riders[i].frame.mat = Identity({(f32)(i * 4 - 6), 0.0f, 0.0f});
            p.frame = &riders[i].frame;
            p.isAI = i >= humans ? 1 : 0;
            p.index = i;
            p.forces.Reset(&p);
            p.ai.Init(&p);
            p.ai.Reset();
            game->riders[i] = &p;
        }
        game->ready = 1;
        game->gameState = zMiniGameBase::GAMESTATE_GAME_PLAY;
    }
    void TearDown() override { zMiniGameBase::currentMiniGame = nullptr; }
    zMiniGameMibOnBallPlayer& R(s32 i) { return *riders[i].p; }
    void SetHumans(s32 n)
    {
        humans = n;
        for (s32 i = 0; i < 4; i++)
        {
            R(i).isAI = i >= n ? 1 : 0;
        }
    }

    s32 humans = 1;
    zMiniGameAssetMibOnBall asset{};
    zMiniGameAssetMibOnBallStage stage{};
    Ring rings[7];
    Rider riders[4];
    std::unique_ptr<zMiniGameMibOnBall> game;
};
} // namespace

TEST_F(ArenaTest, ReadySteadyGoShowsEachImageForItsTime)
{
    game->gameState = zMiniGameBase::GAMESTATE_STAGE_START;
    game->StageStartEnter();
    EXPECT_EQ(game->prepScreenTexIdx, 0);
    // 1.5 s per image: six steps of 0.25 s each, then play.
    s32 frames = 0;
    s32 changes[3] = {};
    s32 last = 0;
    while (game->gameState == zMiniGameBase::GAMESTATE_STAGE_START && frames < 1000)
    {
        game->StageStartUpdate(0.25f);
        frames++;
        if (game->prepScreenTexIdx != last && game->prepScreenTexIdx < 3)
        {
            changes[game->prepScreenTexIdx] = frames;
            last = game->prepScreenTexIdx;
        }
    }
    EXPECT_EQ(changes[1], 6);
    EXPECT_EQ(changes[2], 12);
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(game->gameState, zMiniGameBase::GAMESTATE_GAME_PLAY);
}

TEST_F(ArenaTest, RingsShakeThenFallEveryDropPeriod)
{
    stage.stageType = 2;
    game->activeSlices = 7;
    game->dropTimer = DROP_PERIOD;
    const f32 y0 = rings[6].mat.pos.y;
    // The outermost ring starts to shake after 2.5 s.
    s32 frames = 0;
    while (game->onionSlice[6].state == ezMGOS_On && frames < 1000)
    {
        game->DropStageUpdate(kDt);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 2.5f, kDt * 1.5f);
    EXPECT_EQ(game->activeSlices, 6);
    EXPECT_FLOAT_EQ(game->GetArenaRadius(), 12.2f);
    // 1.5 s of shaking, then it falls at 35 units/s.
    frames = 0;
    while (game->onionSlice[6].state == ezMGOS_Shaking && frames < 1000)
    {
        game->DropStageUpdate(kDt);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 1.5f, kDt * 1.5f);
    EXPECT_NEAR(rings[6].mat.pos.y, y0, 0.05f * frames);
    const f32 yFall = rings[6].mat.pos.y;
    game->DropStageUpdate(kDt);
    EXPECT_NEAR(rings[6].mat.pos.y, yFall - 35.0f * kDt, 1e-4f);
    // The innermost ring never drops.
    for (s32 i = 0; i < 60 * 40; i++)
    {
        game->DropStageUpdate(kDt);
    }
    EXPECT_EQ(game->activeSlices, 1);
    EXPECT_EQ(game->onionSlice[0].state, ezMGOS_On);
    EXPECT_EQ(game->onionSlice[6].state, ezMGOS_Off);
    EXPECT_FALSE(xEntIsVisible(&rings[6].ent));
    EXPECT_FLOAT_EQ(game->GetArenaRadius(), 4.7f);
}

TEST_F(ArenaTest, TiltRollsTheArenaAndPushesTheBalls)
{
    stage.stageType = 1;
    game->tiltState = 0;
    game->tiltTimer = 100.0f;
    game->zT = -1.0f;
    game->GamePlayUpdate(kDt);
    EXPECT_FLOAT_EQ(game->zT, -1.0f);
    const f32 roll = ZTDEPTH * std::sin(-1.0f);
    EXPECT_NEAR(std::atan2(rings[3].mat.right.y, rings[3].mat.right.x), roll, 1e-4f);
    // The push follows the up axis in the ground plane, times 8.
    const xVec3 t = R(0).forces.arenaTiltVec;
    EXPECT_NEAR(t.y, 0.0f, 1e-6f);
    EXPECT_NEAR(std::sqrt(t.x * t.x + t.z * t.z), 8.0f * std::fabs(std::sin(roll)), 1e-4f);
    // A rider on the tilted arena sits on its plane.
    const xVec3 p = *R(3).Pos();
    EXPECT_NEAR(p.y, std::tan(roll) * p.x, 1e-3f);
}

TEST_F(ArenaTest, BallsTouchAtExactlyTwoAndSeparateAlongX)
{
    *R(0).Pos() = {0, 0, 0};
    *R(1).Pos() = {2.0f, 0, 0};
    R(0).forces.velocity = {5, 0, 0};
    R(1).forces.velocity = {0, 0, 0};
    game->PlayerCollisions(kDt);
    // Ball 1 is pushed on with 0.8 of ball 0's speed along the normal.
    EXPECT_NEAR(R(1).forces.collisionVec.x, 4.0f, 1e-5f);
    EXPECT_NEAR(R(0).forces.collisionVec.x, -1.0f, 1e-5f);

    R(0).forces.Reset(&R(0));
    R(1).forces.Reset(&R(1));
    *R(2).Pos() = {3, 0, 3};
    *R(3).Pos() = {3, 0, 3};
    R(2).Depenetrate(&R(3));
    EXPECT_FLOAT_EQ(R(2).Pos()->x, 2.0f);
    EXPECT_FLOAT_EQ(R(3).Pos()->x, 4.0f);
    EXPECT_FLOAT_EQ(R(3).Pos()->z, 3.0f);
}

TEST_F(ArenaTest, CollisionPushStopsTheRoll)
{
    zMibOnBallForces& f = R(0).forces;
    xMat4x3 m = Identity();
    // No push: 5 units/s forward.
    f.Update(&R(0), &m, kDt);
    EXPECT_FLOAT_EQ(f.velocity.z, 5.0f);
    // A push of 5 takes over the rolling entirely.
    f.SetCollisionVec({5, 0, 0});
    f.Update(&R(0), &m, kDt);
    EXPECT_FLOAT_EQ(f.stickVec.z, 0.0f);
    EXPECT_FLOAT_EQ(f.velocity.x, 5.0f);
    // Pushes are kept to a length of 10.
    f.SetCollisionVec({30, 0, 40});
    EXPECT_NEAR(std::sqrt(f.collisionVec.x * f.collisionVec.x + f.collisionVec.z * f.collisionVec.z), 10.0f, 1e-4f);
}

TEST_F(ArenaTest, TurboDustOnlyAboveTheThreshold)
{
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    xParticleBatchSceneEnter();
    zFX::light_dust::setup();
    const auto dust = [] {
        return zFX::light_dust::need_setup ? 0 : xParticleBatchUnitsUsed(zFX::light_dust::system_id);
    };
    zMiniGameMibOnBallPlayer& p = R(1);
    p.forces.turboVec = {0, 0, 2.9f}; // 8.41
    for (int i = 0; i < 5; i++)
    {
        p.UpdateTurbo(kDt);
    }
    EXPECT_EQ(dust(), 0);
    p.forces.turboVec = {0, 0, 2.95f}; // 8.70
    for (int i = 0; i < 5; i++)
    {
        p.UpdateTurbo(kDt);
    }
    EXPECT_GT(dust(), 0);
    xParticleBatchSceneExit();
    xMemExit();
}

TEST_F(ArenaTest, PickupsChangeTheRiders)
{
    // Lives stop at 4; a pickup while another is active does nothing.
    R(0).lives = 4;
    R(0).ApplyPickup(0, 0.0f);
    EXPECT_EQ(R(0).lives, 4);
    R(0).ApplyPickup(3, 5.0f);
    EXPECT_EQ(R(0).activePickupType, 3);
    R(0).ApplyPickup(1, 5.0f);
    EXPECT_EQ(R(0).activePickupType, 3);
    // Unlimited turbo: the burst is there every frame.
    R(0).turboTimer = 0.5f;
    R(0).UseAITurbo();
    EXPECT_FLOAT_EQ(R(0).turboTimer, 0.0f);
    EXPECT_FLOAT_EQ(R(0).forces.turboVec.z, PLAYER_TURBO);
    // The freeze pickup freezes every other active ball, even one with
    // unlimited turbo; the taker keeps none.
    R(1).ApplyPickup(2, 5.0f);
    EXPECT_EQ(R(1).activePickupType, -1);
    EXPECT_EQ(R(0).activePickupType, 5);
    EXPECT_EQ(R(2).activePickupType, 5);
    EXPECT_EQ(R(3).activePickupType, 5);
    xMat4x3 m = Identity();
    R(0).forces.turboVec = {0, 0, 9};
    R(0).forces.Update(&R(0), &m, kDt);
    EXPECT_FLOAT_EQ(R(0).forces.velocity.z, 0.0f);
    // No turbo: the button does nothing.
    R(1).activePickupType = 6;
    R(1).forces.turboVec = {};
    R(1).UseTurbo();
    EXPECT_FLOAT_EQ(R(1).forces.turboVec.z, 0.0f);
}

TEST_F(ArenaTest, FallCostsALifeWithShrinkAndRegrow)
{
    zMiniGameMibOnBallPlayer& p = R(3);
    p.lives = 2;
    *p.Pos() = {game->GetArenaRadius() + 1.01f, 0, 0};
    p.frame->mat.at = {1, 0, 0};
    p.UpdateActive(kDt);
    EXPECT_EQ(p.lives, 1);
    EXPECT_EQ(p.lifeState, zMiniGameMibOnBallPlayer::LIFE_RESPAWNING);
    EXPECT_FLOAT_EQ(p.respawnTimer, 3.0f);
    EXPECT_FLOAT_EQ(p.RespawnScale(), 1.0f);
    // Shrinks over the first 0.6 s, hidden, regrows over the last 0.6 s.
    struct Row
    {
        f32 timer;
        f32 scale;
    };
    const Row rows[] = {{3.0f, 1.0f}, {2.7f, 0.5f}, {2.4f, 0.0f}, {1.5f, -1.5f}, {0.3f, 0.5f}, {0.0f, 1.0f}};
    for (const Row& r : rows)
    {
        p.respawnTimer = r.timer;
        if (r.scale >= 0.0f)
        {
            EXPECT_NEAR(p.RespawnScale(), r.scale, 1e-5f) << r.timer;
        }
        else
        {
            EXPECT_LE(p.RespawnScale(), 0.0f) << r.timer;
        }
    }
    p.respawnTimer = 3.0f;
    s32 frames = 0;
    while (p.lifeState == zMiniGameMibOnBallPlayer::LIFE_RESPAWNING && frames < 1000)
    {
        p.UpdateRespawningPause(kDt);
        frames++;
    }
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_EQ(p.lifeState, zMiniGameMibOnBallPlayer::LIFE_ACTIVE);
    // The last life: dead for the stage.
    *p.Pos() = {20, 0, 0};
    p.UpdateActive(kDt);
    EXPECT_EQ(p.lives, 0);
    EXPECT_TRUE(p.IsStageDead());
    EXPECT_FLOAT_EQ(p.RespawnScale(), 0.0f);
}

TEST_F(ArenaTest, StageOutcomes)
{
    struct Row
    {
        s32 humans;
        bool dead[4];
        bool won;
        bool lost;
        const char* what;
    };
    const Row rows[] = {
        {1, {false, true, true, true}, true, false, "the human is the last ball"},
        {1, {true, false, false, false}, false, true, "the human is out"},
        {2, {true, true, true, false}, false, true, "one AI is left against two humans"},
        {2, {false, false, true, true}, false, false, "both humans left: play goes on"},
        {2, {false, true, true, true}, true, false, "one human is left"},
        {0, {false, false, false, false}, false, true, "no humans: lost at once"},
    };
    for (const Row& r : rows)
    {
        SetHumans(r.humans);
        for (s32 i = 0; i < 4; i++)
        {
            R(i).lifeState = r.dead[i] ? zMiniGameMibOnBallPlayer::LIFE_DEAD : zMiniGameMibOnBallPlayer::LIFE_ACTIVE;
        }
        EXPECT_EQ(game->TestStageWinConditions(0.0f), r.won) << r.what;
        EXPECT_EQ(game->TestStageLoseConditions(0.0f), r.lost) << r.what;
    }
    // More than three stage wins win the game.
    SetHumans(1);
    R(0).stagesWon = 3;
    EXPECT_FALSE(game->TestGameWinConditions(0.0f));
    R(0).stagesWon = 4;
    EXPECT_TRUE(game->TestGameWinConditions(0.0f));
    EXPECT_EQ(game->gameWinnerIdx, 0);
}

TEST_F(ArenaTest, WonStageWithAMissingNextStageIsReplayed)
{
    stage.nextStageID = 0xBAD5;
    for (s32 i = 1; i < 4; i++)
    {
        R(i).lifeState = zMiniGameMibOnBallPlayer::LIFE_DEAD;
    }
    *R(0).Pos() = {};
    game->GamePlayUpdate(kDt);
    EXPECT_EQ(game->gameState, zMiniGameBase::GAMESTATE_STAGE_END);
    EXPECT_EQ(game->stageEndState, 0);
    EXPECT_EQ(game->stageEndSetupStage, stage.head.base.id);
    EXPECT_EQ(R(0).GetStagesWon(), 1);
}

TEST_F(ArenaTest, AIChasesAnActiveOpponent)
{
    // Two AIs face away from each other; each turns to chase the other.
    for (s32 i = 0; i < 2; i++)
    {
        R(i).lifeState = zMiniGameMibOnBallPlayer::LIFE_DEAD;
    }
    *R(2).Pos() = {-4, 0, 0};
    *R(3).Pos() = {4, 0, 0};
    for (s32 f = 0; f < 30; f++)
    {
        R(2).ai.Update(kDt);
        R(3).ai.Update(kDt);
    }
    EXPECT_EQ(R(2).ai.target, &R(3));
    EXPECT_EQ(R(3).ai.target, &R(2));
    EXPECT_GT(R(2).frame->mat.at.x, 0.99f);
    EXPECT_LT(R(3).frame->mat.at.x, -0.99f);
    // With nobody left to chase it steers for the centre.
    R(2).lifeState = zMiniGameMibOnBallPlayer::LIFE_DEAD;
    R(3).ai.Update(kDt);
    EXPECT_EQ(R(3).ai.target, nullptr);
}
