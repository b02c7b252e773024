// Rizidarizi, on a game built in memory: puff ownership by shot power,
// launch at the maximum size, shrinking back to neutral, the pop and drop;
// the players' stick dead zone and speed, the triple fan, knock-down and
// recovery, pickups; the stage cycle and the result.

#include "PrintCapture.h"
#include "xMath3.h"
#include "xRand.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zMiniGameRizidarizi.h"
#include "zMiniGameRizidariziPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace zMiniGameRizidariziConst;

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

// Starts from all zeros, so only the diagonal has to be set. The result faces along +z.
xMat4x3 Identity(xVec3 pos = {})
{
    xMat4x3 m{};
    m.right.x = 1.0f;
    m.up.y = 1.0f;
    m.at.z = 1.0f;
    m.pos = pos;
    return m;
}

// The player gets pointers to the frame and the shots of its own Shooter, so a Shooter must stay
// where it is once SetUp has wired it.
struct Shooter
{
    std::unique_ptr<zMiniGameRizidariziPlayer> p = std::make_unique<zMiniGameRizidariziPlayer>();
    xEntFrame frame{};
    zMiniGameRizidariziShot shots[SHOTS_PER_PLAYER];
};

// The game keeps pointers to the asset, the stage, the pool and the players. It is declared last
// and so destroyed first, while all of them still exist.
struct RizidariziTest : ::testing::Test
{
    void SetUp() override
    {
        xMath3Init();
        xrand_RandomInit();
        // The current game is a static that outlives a test, so it is cleared before a new game is
        // built and again in TearDown.
        zMiniGameBase::currentMiniGame = nullptr;
        asset.base.head.base.id = xStrHash("RIZI GAME");
        asset.playerLives = 3;
        asset.firstStageID = 0x7101;
        game = std::make_unique<zMiniGameRizidarizi>(&asset);
        game->MakePool(pool);
        stage.base.head.base.id = 0x7101;
        stage.totalPuffs = 5;
        game->currStage = &stage;
        game->playerCount = 2;
        for (s32 i = 0; i < 2; i++)
        {
            zMiniGameRizidariziPlayer& p = *shooters[i].p;
            // The players stand at x = -5 and x = 5, both facing +z, 10 apart so that a puff at
            // one does not reach the other.
            shooters[i].frame.mat = Identity({(f32)(i * 10 - 5), 0.0f, 0.0f});
            p.frame = &shooters[i].frame;
            p.index = i;
            p.shots = shooters[i].shots;
            for (auto& s : shooters[i].shots)
            {
                s.owner = &p;
            }
            p.lives = 3;
            game->players[i] = &p;
        }
        // No scene set-up runs here, so the flag is set by hand; a game that is not ready stays
        // inert.
        game->ready = 1;
    }
    void TearDown() override { zMiniGameBase::currentMiniGame = nullptr; }
    zMiniGameRizidariziPlayer& P(s32 i) { return *shooters[i].p; }
    // A flying puff of the pool, linked active.
    zMiniGameRizidariziPuff& Puff(xVec3 pos = {0, 0, 0})
    {
        // Takes the head of the free list and puts it at the front of the active list, so the
        // latest puff comes first. The free list must not be empty. The spawn count of the game is
        // left alone.
        zMiniGameRizidariziPuff* p = game->freePuffs;
        game->freePuffs = p->next;
        p->next = game->activePuffs;
        game->activePuffs = p;
        p->state = zMiniGameRizidariziPuff::STATE_FLYING;
        p->mat = Identity(pos);
        p->speed = 4.0f;
        return *p;
    }

    zMiniGameAssetRizidarizi asset{};
    zMiniGameAssetRizidariziStage stage{};
    zMiniGameRizidariziPuff pool[zMiniGameRizidarizi::k_POOL_SIZE];
    Shooter shooters[2];
    std::unique_ptr<zMiniGameRizidarizi> game;
};
} // namespace

TEST_F(RizidariziTest, PuffBelongsToTheStrongerShooter)
{
    zMiniGameRizidariziPuff& puff = Puff();
    // The first hit claims the neutral puff. Hits of the owner then add their power and hits of
    // the other player take it away: 1 + 1 - 1 = 1.
    puff.ProjectileHit(0, 1);
    puff.ProjectileHit(0, 1);
    puff.ProjectileHit(1, 1);
    EXPECT_EQ(puff.ownerIndex, 0);
    EXPECT_FLOAT_EQ(puff.currentSize, 1.0f);
    // A power of 2 against a size of 1 leaves the puff neutral, with a size of 1.
    puff.ProjectileHit(1, 2);
    EXPECT_EQ(puff.ownerIndex, -1);
    EXPECT_FLOAT_EQ(puff.currentSize, 1.0f);
    // Filled to 30: clamped and launched.
    puff.ownerIndex = 0;
    puff.currentSize = 29.0f;
    // 29 + 2 would be 31, which is cut to the maximum of 30.
    puff.ProjectileHit(0, 2);
    EXPECT_FLOAT_EQ(puff.currentSize, 30.0f);
    EXPECT_EQ(puff.state, zMiniGameRizidariziPuff::STATE_LAUNCHED);
}

TEST_F(RizidariziTest, ColouredPuffShrinksBackToNeutral)
{
    // In two seconds at speed 4 the puff moves 8, from z = -20 to about -12, so it never comes
    // near the players at z = 0.
    zMiniGameRizidariziPuff& puff = Puff({0, 0, -20});
    puff.ProjectileHit(1, 1);
    s32 frames = 0;
    // The limit of 1000 frames turns a puff that never shrinks into a failed check instead of an
    // endless loop.
    while (puff.ownerIndex != -1 && frames < 1000)
    {
        puff.Update(kDt);
        frames++;
    }
    // 0.5 per second: two seconds.
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_FLOAT_EQ(puff.currentSize, 0.0f);
    // It flew straight ahead meanwhile.
    EXPECT_NEAR(puff.mat.pos.z, -20.0f + 4.0f * frames * kDt, 1e-3f);
}

TEST_F(RizidariziTest, PoppedPuffDropsAwayAndDies)
{
    zMiniGameRizidariziPuff& puff = Puff();
    puff.state = zMiniGameRizidariziPuff::STATE_POPPED;
    puff.bounceTime = 0.0f;
    s32 frames = 0;
    f32 top = 0.0f;
    while (puff.IsActive() && frames < 1000)
    {
        puff.Update(kDt);
        top = std::max(top, puff.mat.pos.y);
        frames++;
    }
    // The whole pop and drop takes 3 seconds. Two frames of tolerance cover the rounding of the
    // summed time steps.
    EXPECT_NEAR(frames * kDt, 3.0f, 2 * kDt);
    EXPECT_GT(top, 20.0f);
}

TEST_F(RizidariziTest, PuffKnocksPlayersDownOnlyWhenInReach)
{
    // The puff starts on top of player 0 and still has size 0, so even an uninflated puff knocks a
    // player down.
    zMiniGameRizidariziPuff& puff = Puff(*P(0).Pos());
    puff.Update(kDt);
    EXPECT_EQ(P(0).lives, 2);
    EXPECT_EQ(P(0).state, zMiniGameRizidariziPlayer::STATE_DOWN);
    EXPECT_EQ(P(1).lives, 3);
    // Down 3 s, then 2 s of blinking in which puffs do nothing.
    s32 frames = 0;
    // Only the player is updated from here on, so the puff cannot hit again and disturb the
    // timing.
    while (P(0).state == zMiniGameRizidariziPlayer::STATE_DOWN && frames < 1000)
    {
        P(0).Update(kDt);
        frames++;
    }
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_FLOAT_EQ(P(0).frame->mat.up.y, 1.0f); // stood up again
    P(0).HitByPuff();
    EXPECT_EQ(P(0).lives, 2);
    frames = 0;
    while (P(0).state == zMiniGameRizidariziPlayer::STATE_RECOVERING && frames < 1000)
    {
        P(0).Update(kDt);
        frames++;
    }
    EXPECT_NEAR(frames, 120, 1);
    // The last life: out until the game resets.
    P(0).lives = 1;
    // The player must have finished recovering by now, or this hit would be ignored like the one
    // above.
    P(0).HitByPuff();
    EXPECT_EQ(P(0).state, zMiniGameRizidariziPlayer::STATE_OUT);
    // The shield keeps puffs off.
    P(1).activePickupType = 4;
    P(1).HitByPuff();
    EXPECT_EQ(P(1).lives, 3);
}

TEST_F(RizidariziTest, StickDeadZoneAndQuarterSpeedAtHalfStick)
{
    zMiniGameRizidariziPlayer& p = P(0);
    // Both axes at 0.05 give a stick length of about 0.07, which is inside the dead zone, so the
    // facing stays +z. A push of 0.1 along one axis is enough to turn.
    p.Steer(0.05f, 0.05f, kDt);
    EXPECT_FLOAT_EQ(p.frame->mat.at.z, 1.0f);
    p.Steer(0.1f, 0.0f, 1.0f);
    EXPECT_NEAR(p.frame->mat.at.x, 1.0f, 1e-5f);
    const xVec3 start = *p.Pos();
    // The walk follows the facing, which the turn above set to +x. The speed grows with the square
    // of the stick: 10 * 0.5 * 0.5 = 2.5, and 10 at full stick, which adds up to 12.5 from the
    // start.
    p.Walk(0.5f, 1.0f);
    EXPECT_NEAR(p.Pos()->x - start.x, 2.5f, 1e-5f);
    p.Walk(1.0f, 1.0f);
    EXPECT_NEAR(p.Pos()->x - start.x, 12.5f, 1e-5f);
}

TEST_F(RizidariziTest, TripleShotFansOutAndShotsRunTheirRange)
{
    zMiniGameRizidariziPlayer& p = P(0);
    p.activePickupType = 2;
    p.Shoot();
    EXPECT_TRUE(p.shots[0].IsActive() && p.shots[1].IsActive() && p.shots[2].IsActive());
    EXPECT_FALSE(p.shots[3].IsActive());
    EXPECT_NEAR(p.shots[0].mat.at.z, 1.0f, 1e-5f);
    // The angle is measured from +z. The two side shots must lie at the same angle on opposite
    // sides, whichever of them comes first.
    const f32 side1 = std::atan2(p.shots[1].mat.at.x, p.shots[1].mat.at.z);
    const f32 side2 = std::atan2(p.shots[2].mat.at.x, p.shots[2].mat.at.z);
    EXPECT_NEAR(std::fabs(side1), FAN_ANGLE, 1e-5f);
    EXPECT_NEAR(side1 + side2, 0.0f, 1e-5f);
    // Power shots and long shots.
    for (u32 i = 0; i < SHOTS_PER_PLAYER; i++)
    {
        // Shots go into the first free slot. Emptying them all makes the next shot land in
        // shots[0], where the checks look.
        p.shots[i].Kill();
    }
    p.activePickupType = 3;
    p.Shoot();
    EXPECT_EQ(p.shots[0].power, 2);
    EXPECT_FLOAT_EQ(p.shots[0].GetRadius(), 0.5f);
    p.shots[0].Kill();
    p.activePickupType = 1;
    p.Shoot();
    s32 frames = 0;
    while (p.shots[0].IsActive() && frames < 1000)
    {
        p.shots[0].Update(kDt);
        frames++;
    }
    // A range of 20 at a speed of 14 takes about 1.43 seconds, or 86 frames.
    EXPECT_NEAR(frames * kDt, 20.0f / 14.0f, kDt);
    // Every shot in flight: the press fires nothing more.
    for (u32 i = 0; i < SHOTS_PER_PLAYER; i++)
    {
        p.shots[i].active = 1;
    }
    EXPECT_EQ(p.GetFreeShot(), nullptr);
}

TEST_F(RizidariziTest, ShotInflatesThePuffItMeets)
{
    zMiniGameRizidariziPlayer& p = P(0);
    // The puff is straight ahead of player 0 and is never updated itself, so it waits at z = 3 for
    // the shot.
    zMiniGameRizidariziPuff& puff = Puff({p.Pos()->x, 0, 3.0f});
    p.activePickupType = 3;
    p.Shoot();
    for (s32 f = 0; f < 30 && p.shots[0].IsActive(); f++)
    {
        p.shots[0].Update(kDt);
    }
    EXPECT_FALSE(p.shots[0].IsActive());
    EXPECT_EQ(puff.ownerIndex, 0);
    // One power shot on a neutral puff gives its full power of 2 as the size.
    EXPECT_FLOAT_EQ(puff.currentSize, 2.0f);
}

TEST_F(RizidariziTest, PickupsOnlyWhileNoneIsActive)
{
    zMiniGameRizidariziPlayer& p = P(0);
    p.ApplyPickup(4, 10.0f);
    EXPECT_EQ(p.GetActivePickup(), 4);
    p.ApplyPickup(0, 0.0f);
    EXPECT_EQ(p.lives, 3); // lost while the shield is active
    p.activePickupType = -1;
    // The extra life takes effect at once and does not occupy the pickup slot, which stays at -1.
    p.ApplyPickup(0, 0.0f);
    EXPECT_EQ(p.lives, 4);
    EXPECT_EQ(p.GetActivePickup(), -1);
}

TEST_F(RizidariziTest, StageWithoutPuffsEndsAtOnceAndTheResultShows)
{
    // No puffs and no next stage: the game is done in the first frame.
    game->Update(kDt);
    EXPECT_TRUE(game->IsGameDone());
    // Equal scores: the first player wins.
    EXPECT_EQ(game->winner, 0);
    EXPECT_FLOAT_EQ(game->resetTimer, 3.0f);
    // Values the reset has to undo, so that the checks after it can tell it ran.
    P(0).lives = 0;
    P(1).score = 2;
    // The result stays 3 s, then everything starts again with full lives.
    for (s32 f = 0; f < 179; f++)
    {
        game->Update(kDt);
    }
    EXPECT_TRUE(game->IsGameDone());
    PrintCapture capture;
    capture.Begin();
    game->Update(kDt);
    game->Update(kDt);
    capture.End();
    EXPECT_EQ(P(0).lives, 3);
    EXPECT_EQ(P(1).score, 0);
    // One player: lost when out of lives, won with lives left.
    game->playerCount = 1;
    // -1 means no winner. It is set by hand so that the next check shows the call leaves it alone
    // for a lone player without lives.
    game->winner = -1;
    P(0).lives = 0;
    game->CheckWinLoseConditions();
    EXPECT_EQ(game->winner, -1);
    P(0).lives = 1;
    game->CheckWinLoseConditions();
    EXPECT_EQ(game->winner, 0);
    game->playerCount = 2;
    P(0).score = 1;
    P(1).score = 2;
    game->CheckWinLoseConditions();
    EXPECT_EQ(game->winner, 1);
}

TEST_F(RizidariziTest, DeadPuffsGoBackToThePool)
{
    zMiniGameRizidariziPuff& a = Puff({0, 0, -30});
    zMiniGameRizidariziPuff& b = Puff({0, 0, 30});
    stage.totalPuffs = 2;
    // With all puffs of the stage counted as spawned, no new one appears, and the end of the game
    // depends only on the active list running empty.
    game->puffSpawned = 2;
    // The active list is b, then a, so this unlinks the tail. Killing b later covers the head.
    a.Kill();
    game->Update(kDt);
    EXPECT_EQ(game->activePuffs, &b);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(game->freePuffs, &a);
    EXPECT_FALSE(game->IsGameDone());
    b.Kill();
    game->Update(kDt);
    EXPECT_EQ(game->activePuffs, nullptr);
    EXPECT_TRUE(game->IsGameDone());
    u32 free = 0;
    for (zMiniGameRizidariziPuff* p = game->freePuffs; p != nullptr; p = p->next)
    {
        free++;
    }
    // The full count shows that no puff was lost between the two lists.
    EXPECT_EQ(free, zMiniGameRizidarizi::k_POOL_SIZE);
}
