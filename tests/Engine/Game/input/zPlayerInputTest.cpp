// Player input: abstract buttons, idle timer and the debug pad's hold.

#include "PadFixture.h"
#include "zPlayerInput.h"

namespace
{
// Feeds button and stick states to a simulated controller on port 0 and checks what zPlayerInput
// makes of them: held, pressed and released buttons, the idle timer, and the record left untouched
// while the debug pad holds the same controller. The fixture binds a pad once in SetUp. After that
// each Step sends a state, runs a frame and only then updates the input, so the input sees the
// state just sent.
struct zPlayerInputTest : PadFixture
{
    zPad* pad = nullptr;
    zPlayerInput input;

    void SetUp() override
    {
        PadFixture::SetUp();
        Send(0, 0);
        Frame();
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        pad = zPad::GetUnusedPad(false);
        ASSERT_NE(nullptr, pad);
        input.SetPad(pad);
    }

    void Step(u16 buttons, s8 stickX = 0, f32 dt = 0.1f)
    {
        Send(0, buttons, stickX);
        Frame(dt);
        input.Update(dt);
    }
};

TEST_F(zPlayerInputTest, HeldPressedReleasedFollowTheButton)
{
    // One press over five frames: pressed is 1 only in the first, on stays 1 for three, and
    // released is 1 only in the fourth.
    const struct
    {
        u16 sent;
        u8 on, pressed, released;
    } rows[] = {{PAD_BTN_A, 1, 1, 0}, {PAD_BTN_A, 1, 0, 0}, {PAD_BTN_A, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    for (const auto& r : rows)
    {
        Step(r.sent);
        EXPECT_EQ(r.on, input.on.jump);
        EXPECT_EQ(r.pressed, input.pressed.jump);
        EXPECT_EQ(r.released, input.released.jump);
    }
    Step(PAD_BTN_B | PAD_BTN_X | PAD_BTN_Y);
    EXPECT_EQ(1, input.pressed.actionMove);
    EXPECT_EQ(1, input.pressed.contextMove);
    EXPECT_EQ(1, input.pressed.otherMove);
    EXPECT_EQ(0, input.pressed.jump);
}

TEST_F(zPlayerInputTest, IdleTimerResetsOnActionsAndRealStickMovement)
{
    Step(0);
    Step(0, -11); // stick x about 0.32: x squared 0.10, not movement
    EXPECT_NEAR(0.318f, input.stick1.x, 1e-3f);
    // Two updates of 0.1 s since the start, neither counted as an action.
    EXPECT_NEAR(0.2f, input.mActionTimer, 1e-5f);
    Step(0, -16); // about 0.46: x squared 0.21
    EXPECT_EQ(0.0f, input.mActionTimer);
    Step(0);
    Step(0);
    EXPECT_NEAR(0.2f, input.mActionTimer, 1e-5f);
    Step(PAD_BTN_Y);
    EXPECT_EQ(0.0f, input.mActionTimer);
    Step(PAD_BTN_Y); // held, not pressed: time runs
    EXPECT_NEAR(0.1f, input.mActionTimer, 1e-5f);

    f32 x, y, angle, mag;
    Step(0, -16);
    input.GetAnalog1(x, y, angle, mag);
    EXPECT_EQ(input.stick1.x, x);
    // Only x is deflected, so the magnitude is just its absolute value.
    EXPECT_EQ(std::fabs(x), mag);
}

TEST_F(zPlayerInputTest, DebugPadOnTheSameControllerFreezesTheRecord)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Send(1, 0);
    Frame();
    Step(PAD_BTN_A);
    ASSERT_EQ(1, input.on.jump);

    zPad* dbg = zPad::GetDebugPad();
    // A stays in the mask because this Step still updates the record. Without it jump would
    // already be 0 before the freeze, and the check after Step(0) could not see it held.
    Step(PAD_BTN_A | PAD_BTN_Z | PAD_BTN_START);
    zPad::CheckPadTriggers();
    ASSERT_EQ(0, dbg->padPort);
    ASSERT_TRUE(dbg->Enabled());
    Step(0);
    EXPECT_EQ(1, input.on.jump); // frozen

    // The same combination on port 1 takes the debug pad there, so port 0 drives the record again
    // and the release gets through.
    Send(1, PAD_BTN_Z | PAD_BTN_START);
    Frame();
    zPad::CheckPadTriggers();
    ASSERT_EQ(1, dbg->padPort);
    Step(0);
    EXPECT_EQ(0, input.on.jump);
}

TEST_F(zPlayerInputTest, PadMayOnlyBeReplacedByOneOnTheSamePort)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zPad other;
    // Differs from the port of the pad bound in SetUp, which is what sets off the message.
    other.padPort = 2;
    std::string out = CapturePrinted([&] { input.SetPad(&other); });
    EXPECT_NE(std::string::npos, out.find("!mPad || mPad->GetPadPort() == pad->GetPadPort()")) << out;

    input.Release();
    EXPECT_EQ(nullptr, input.GetPad());
    Step(PAD_BTN_A); // no pad: nothing changes
    EXPECT_EQ(0, input.on.jump);
    input.Clear();
    EXPECT_EQ(0.0f, input.mActionTimer);
}
} // namespace
