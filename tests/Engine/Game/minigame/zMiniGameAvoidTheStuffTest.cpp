// The avoid-the-stuff player: turning toward the stick at most the turn
// speed, the move checks that never leave the idle state, and a frame too
// short to count.

#include "PrintCapture.h"
#include "xAnim.h"
#include "xMath3.h"
#include "zMiniGameAvoidTheStuffPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

struct AvoidTheStuffTest : ::testing::Test
{
    void SetUp() override
    {
        xMath3Init();
        frame.mat.right.x = 1.0f;
        frame.mat.up.y = 1.0f;
        frame.mat.at.z = 1.0f;
        p->frame = &frame;
    }
    f32 Heading() const { return std::atan2(frame.mat.at.x, frame.mat.at.z); }
    std::unique_ptr<zMiniGameAvoidTheStuffPlayer> p = std::make_unique<zMiniGameAvoidTheStuffPlayer>();
    xEntFrame frame{};
};
} // namespace

TEST_F(AvoidTheStuffTest, TurnsTowardTheStickAtMostTheTurnSpeed)
{
    // Inside the dead zone nothing turns.
    p->Steer(0.05f, -0.05f, kDt);
    EXPECT_FLOAT_EQ(Heading(), 0.0f);
    // Stick to the right: a quarter turn away, so one frame turns by
    // 2 pi dt and the turn ends on the stick's direction.
    p->Steer(1.0f, 0.0f, kDt);
    EXPECT_NEAR(Heading(), zMiniGameAvoidTheStuffPlayer::PLAYER_TURN_SPEED * kDt, 1e-4f);
    for (s32 f = 0; f < 30; f++)
    {
        p->Steer(1.0f, 0.0f, kDt);
    }
    EXPECT_NEAR(Heading(), 1.5707964f, 1e-4f);
    // The frame stays upright.
    EXPECT_NEAR(frame.mat.at.y, 0.0f, 1e-6f);
}

TEST_F(AvoidTheStuffTest, MoveChecksNeverLeaveIdleAndShortFramesAreSkipped)
{
    zAvoidTheStuffPlayerMove& move = p->move;
    xAnimState idle{};
    xAnimState jump{};
    idle.CallbackData = &move;
    jump.CallbackData = &move;
    xAnimTransition tran{};
    tran.Dest = &jump;
    xAnimSingle single{};
    single.State = &idle;
    for (auto check :
         {zAvoidTheStuffPlayerMove::anStartJumpCheck, zAvoidTheStuffPlayerMove::anStartDuckCheck,
          zAvoidTheStuffPlayerMove::anStartBlockLeftCheck, zAvoidTheStuffPlayerMove::anStartBlockRightCheck})
    {
        EXPECT_EQ(check(&tran, &single, nullptr), 0u);
    }
    // A state of another action is reported and still answers no.
    int other = 0;
    idle.CallbackData = &other;
    PrintCapture capture;
    capture.Begin();
    EXPECT_EQ(zAvoidTheStuffPlayerMove::anStartJumpCheck(&tran, &single, nullptr), 0u);
    const std::string text = capture.End();
#ifdef X_DEBUG
    EXPECT_NE(text.find("Action transition that didn't use the action transition function"), std::string::npos);
#endif
    EXPECT_EQ(move.GetID(), 0u);

    // A frame below 0.00001 s leaves the input and the time steps alone.
    p->playerInput.pressed.jump = 1;
    p->update_dt = 0.25f;
    p->last_update_dt = 0.5f;
    p->BeginUpdate(0.000005f);
    EXPECT_EQ(p->playerInput.pressed.jump, 1);
    EXPECT_FLOAT_EQ(p->update_dt, 0.25f);
    EXPECT_FLOAT_EQ(p->last_update_dt, 0.5f);
}
