// The grape stomper, on a game built in memory: the three input checkers,
// the stomps left and right, a player without a checker, the result
// screen's count-up without spitters, the outcome and its events.

#include "PrintCapture.h"
#include "xEvent.h"
#include "xMath3.h"
#include "xRand.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zMiniGameGrapeStomper.h"
#include "zMiniGameGrapeStomperPlayer.h"
#include "zPlayerInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

struct Frame
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    bool press = false;
    bool release = false;
    f32 dt = kDt;
};

// The cycles a checker counts over a list of input frames.
s32 Cycles(InputChecker& c, const std::vector<Frame>& frames)
{
    zPlayerInput in{};
    c.Init(&in);
    s32 n = 0;
    for (const Frame& f : frames)
    {
        in.stick1.x = f.x;
        in.stick1.y = f.y;
        in.pressed.jump = f.press ? 1 : 0;
        in.released.jump = f.release ? 1 : 0;
        c.Update(f.dt);
        n += c.CycleDone() ? 1 : 0;
    }
    return n;
}

Frame X(f32 x, f32 dt = kDt)
{
    return Frame{x, 0.0f, false, false, dt};
}
Frame Dir(s32 d, f32 dt = kDt)
{
    // 0: y +1, 1: x -1, 2: y -1, 3: x +1
    const f32 xs[4] = {0.0f, -1.0f, 0.0f, 1.0f};
    const f32 ys[4] = {1.0f, 0.0f, -1.0f, 0.0f};
    return Frame{xs[d], ys[d], false, false, dt};
}
} // namespace

TEST(GrapeStomperChecker, EachCheckerCountsItsCycles)
{
    ActionMashChecker mash;
    // Holding scores nothing; each release after a press scores once.
    EXPECT_EQ(Cycles(mash, {{0, 0, true}, {}, {}, {0, 0, false, true}, {}, {0, 0, true}, {0, 0, false, true}}), 2);
    EXPECT_EQ(Cycles(mash, {{0, 0, false, true}, {}, {0, 0, true}, {}}), 0);

    StickWaggleChecker waggle;
    // Right then left scores; the side that began must begin again.
    EXPECT_EQ(Cycles(waggle, {X(1), X(0), X(-1), X(0), X(1), X(-1)}), 2);
    EXPECT_EQ(Cycles(waggle, {X(1), X(-1), X(-1), X(1)}), 1);
    // After more than 1 s away from both sides either side may begin.
    EXPECT_EQ(Cycles(waggle, {X(1), X(-1), X(0, 0.6f), X(0, 0.6f), X(-1), X(1)}), 2);
    EXPECT_EQ(Cycles(waggle, {X(0.98f), X(-0.98f)}), 0);

    StickRotateChecker rotate;
    EXPECT_EQ(Cycles(rotate, {Dir(0), Dir(1), Dir(2), Dir(3), Dir(0)}), 1);
    // The reverse order never scores; a skipped direction restarts.
    EXPECT_EQ(Cycles(rotate, {Dir(0), Dir(3), Dir(2), Dir(1), Dir(0), Dir(3), Dir(2), Dir(1), Dir(0)}), 0);
    EXPECT_EQ(Cycles(rotate, {Dir(0), Dir(1), Dir(3), Dir(0), Dir(1), Dir(2), Dir(3)}), 0);
    // Five directions over more than 2 s score nothing.
    EXPECT_EQ(Cycles(rotate, {Dir(0), Dir(1, 0.6f), Dir(2, 0.6f), Dir(3, 0.6f), Dir(0, 0.6f)}), 0);

    alignas(16) unsigned char memory[k_GRAPE_CHECKER_SIZE];
    EXPECT_NE(zGrapeStomperMakeChecker(2, memory), nullptr);
    EXPECT_EQ(zGrapeStomperMakeChecker(3, memory), nullptr);
}

namespace
{
struct Stomper
{
    std::unique_ptr<zMiniGameGrapeStomperPlayer> p = std::make_unique<zMiniGameGrapeStomperPlayer>();
    xEntFrame frame{};
};

struct GrapeStomperTest : ::testing::Test
{
    void SetUp() override
    {
        xMath3Init();
        xrand_RandomInit();
        zMiniGameBase::currentMiniGame = nullptr;
        asset.base.head.base.id = xStrHash("STOMPER");
        asset.timeLimit = 4.0f;
        asset.controlType = 0;
        game = std::make_unique<zMiniGameGrapeStomper>(&asset);
        game->playerCount = 1;
        game->rScreen->SetPlayerCount(1);
        for (s32 i = 0; i < 2; i++)
        {
            zMiniGameGrapeStomperPlayer& p = *stompers[i].p;
            p.frame = &stompers[i].frame;
            p.index = i;
            p.brain_id = eBrainType_Player_MG4_GrapeStomper;
            p.MakeChecker(asset.controlType);
            game->players[i] = &p;
        }
        game->ready = 1;
        game->Reset();
    }
    void TearDown() override { zMiniGameBase::currentMiniGame = nullptr; }
    zMiniGameGrapeStomperPlayer& P(s32 i) { return *stompers[i].p; }
    void Mash(s32 i, s32 times)
    {
        for (s32 k = 0; k < times; k++)
        {
            P(i).playerInput.pressed.jump = 1;
            P(i).playerInput.released.jump = 0;
            P(i).Update(kDt);
            P(i).playerInput.pressed.jump = 0;
            P(i).playerInput.released.jump = 1;
            P(i).Update(kDt);
        }
        P(i).playerInput.released.jump = 0;
    }
    // Frames of the game until `done` or a bound.
    s32 RunUntil(bool (*done)(zMiniGameGrapeStomper&), s32 bound = 2000)
    {
        s32 f = 0;
        while (!done(*game) && f < bound)
        {
            game->Update(kDt);
            f++;
        }
        return f;
    }

    zMiniGameAssetGrapeStomper asset{};
    Stomper stompers[2];
    std::unique_ptr<zMiniGameGrapeStomper> game;
};
} // namespace

TEST_F(GrapeStomperTest, StompsAlternateFromTheLeftOnlyWhilePlaying)
{
    // Before play nothing counts.
    Mash(0, 2);
    EXPECT_EQ(P(0).GetScore(), 0);
    game->SwitchGameState(zMiniGameBase::GAMESTATE_GAME_PLAY);
    P(0).playerInput.pressed.jump = 1;
    P(0).Update(kDt);
    P(0).playerInput.pressed.jump = 0;
    P(0).playerInput.released.jump = 1;
    P(0).Update(kDt);
    EXPECT_EQ(P(0).curStomp, 1u);
    EXPECT_EQ(P(0).whichModel, 1);
    Mash(0, 1);
    EXPECT_EQ(P(0).prevStomp, 2u);
    EXPECT_EQ(P(0).GetScore(), 2);
    // A control type outside 0..2: no checker, no points.
    PrintCapture capture;
    capture.Begin();
    P(1).MakeChecker(7);
    capture.End();
    EXPECT_EQ(P(1).inputChecker, nullptr);
    Mash(1, 3);
    EXPECT_EQ(P(1).GetScore(), 0);
    // A reset: the first stomp is a left one again.
    P(0).Reset();
    Mash(0, 1);
    EXPECT_EQ(P(0).prevStomp, 1u);
}

TEST_F(GrapeStomperTest, ResultScreenWithoutSpittersCountsUpWithoutSplats)
{
    ResultScreen& r = *game->rScreen;
    ASSERT_EQ(r.spitters, nullptr);
    r.SetScore(0, 30);
    r.Prepare();
    s32 frames = 0;
    while (!r.IsDone() && frames < 3000)
    {
        r.Update(kDt);
        frames++;
    }
    EXPECT_TRUE(r.IsDone());
    EXPECT_EQ(r.dispScores[0], 30);
    EXPECT_EQ(r.splatsPainted, 0);
    // A score of 0 ends the count-up at once and the screen 2 s later.
    r.SetScore(0, 0);
    r.Prepare();
    r.Update(kDt);
    EXPECT_GT(r.endTimer, 0.0f);
    frames = 0;
    while (!r.IsDone() && frames < 1000)
    {
        r.Update(kDt);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 2.0f, 1.5f * kDt);
}

TEST_F(GrapeStomperTest, GoalWinsOneLessLosesAndTheEventsFollow)
{
    struct Case
    {
        s32 players, s0, s1;
        s32 winner;
        const char* texture;
    };
    for (const Case& c : {Case{1, 20, 0, 0, "HUD_win"}, Case{1, 19, 0, -1, "HUD_lose"}, Case{2, 3, 3, -1, "HUD_tie"},
                          Case{2, 5, 3, 0, "HUD_win_02"}, Case{2, 2, 4, 1, "HUD_win_01"}})
    {
        game->playerCount = c.players;
        game->Reset();
        P(0).score = c.s0;
        P(1).score = c.s1;
        EXPECT_EQ(game->highscore, 20);
        game->CheckWinLoseConditions();
        EXPECT_EQ(game->winner, c.winner) << c.s0 << " " << c.s1;
        game->SetWinLoseDisplay();
        EXPECT_STREQ(game->ResultTexture(), c.texture);
    }

    // The whole cycle for one player who scores nothing: the instructions'
    // pause, ready, steady, go, the time, the result screen and the end.
    game->playerCount = 1;
    game->rScreen->SetPlayerCount(1);
    game->instructPauseTimer = 5.2f;
    game->Reset();
    game->eventCount = 0;
    RunUntil([](zMiniGameGrapeStomper& g) { return g.gameState == zMiniGameBase::GAMESTATE_GAME_PLAY; });
    EXPECT_EQ(game->prepStageTexIdx, 2);
    RunUntil([](zMiniGameGrapeStomper& g) { return g.eventCount > 0; });
    ASSERT_EQ(game->eventCount, 1);
    EXPECT_EQ(game->lastEvents[0], (u32)eEventMiniGameStageFinish);
    RunUntil([](zMiniGameGrapeStomper& g) { return g.IsGameDone(); });
    EXPECT_EQ(game->gameState, zMiniGameBase::GAMESTATE_GAME_END);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(game->lastEvents[1], (u32)eEventMiniGameWin);
    EXPECT_STREQ(game->ResultTexture(), "HUD_lose");
    const s32 f = RunUntil([](zMiniGameGrapeStomper& g) { return g.eventCount > 2; });
    EXPECT_NEAR(f * kDt, 3.0f, 2.0f * kDt);
    EXPECT_EQ(game->lastEvents[2], (u32)eEventMiniGameEnd);
}
