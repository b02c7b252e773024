// Virtual pads: the debug pad's binding, stick dead zone and scaling, and
// handing out pads.

#include "PadFixture.h"

namespace
{
using zPadTest = PadFixture;

// Port p holds `buttons` for one frame, then the triggers are checked.
void Press(s32 port, u16 buttons)
{
    PadFixture::Send(port, buttons);
    PadFixture::Frame();
    zPad::CheckPadTriggers();
}

TEST_F(zPadTest, DebugPadBindsWithZAndStartTogglesAndMoves)
{
    for (s32 p : {1, 2})
    {
        Send(p, 0);
    }
    Frame();
    zPad* dbg = zPad::GetDebugPad();
    ASSERT_NE(nullptr, dbg);
    EXPECT_EQ(dbg, zPad::GetDebugPad());
    EXPECT_EQ(-1, dbg->padPort);
    EXPECT_FALSE(dbg->Enabled());

    Press(1, PAD_BTN_Z);
    EXPECT_EQ(-1, dbg->padPort); // one key is not the combination
    Press(1, PAD_BTN_Z | PAD_BTN_START);
    EXPECT_EQ(1, dbg->padPort);
    EXPECT_TRUE(dbg->Active());
    Press(1, PAD_BTN_Z | PAD_BTN_START); // held: no new press
    EXPECT_TRUE(dbg->Active());

    Press(1, 0);
    Press(1, PAD_BTN_START); // start first, then Z: the same
    Press(1, PAD_BTN_START | PAD_BTN_Z);
    EXPECT_EQ(1, dbg->padPort);
    EXPECT_FALSE(dbg->Active()); // switched off, still on port 1
    EXPECT_FALSE(dbg->Pressed(k_XPAD_START));

    Press(1, 0);
    Press(2, PAD_BTN_Z | PAD_BTN_START);
    EXPECT_EQ(2, dbg->padPort);
    EXPECT_TRUE(dbg->Active());

    zPadsReleaseDebugAndDual();
    EXPECT_EQ(nullptr, debugPad);
    EXPECT_FALSE(dbg->used);
}

TEST_F(zPadTest, DebugPadNeverBindsWithDebugControlsOff)
{
    globals.enableDebugControls = 0;
    Send(0, 0);
    Frame();
    zPad* dbg = zPad::GetDebugPad();
    Press(0, PAD_BTN_Z | PAD_BTN_START);
    EXPECT_EQ(-1, dbg->padPort);
    EXPECT_FALSE(dbg->Active());
}

TEST_F(zPadTest, StickDeadZoneAndScaleTable)
{
    Send(0, 0);
    Frame();
    xTRCPadSetStatePadPort(0, TRC_PadActive);
    zPad* pad = zPad::GetUnusedPad(false);
    ASSERT_NE(nullptr, pad);
    const struct
    {
        s8 x, y;
        f32 gx, gy;
    } rows[] = {
        {20, -20, 0.0f, 0.0f},    {31, 31, 0.0f, 0.0f},  {40, 0, -40.0f / 110.0f, 0.0f},
        {127, 0, -1.0f, 0.0f},    {0, -110, 0.0f, 1.0f}, {-32, 10, 32.0f / 110.0f, -10.0f / 110.0f},
        {-120, 127, 1.0f, -1.0f},
    };
    for (const auto& r : rows)
    {
        mPad[0].analog1 = {r.x, r.y};
        mPad[0].analog2 = {r.x, r.y};
        f32 x, y, angle, mag;
        pad->GetAnalog1()->Get(x, y, angle, mag);
        EXPECT_NEAR(r.gx, x, 1e-6f) << (int)r.x << "," << (int)r.y;
        EXPECT_NEAR(r.gy, y, 1e-6f) << (int)r.x << "," << (int)r.y;
        EXPECT_NEAR(std::max(std::fabs(r.gx), std::fabs(r.gy)), mag, 1e-6f);
        EXPECT_NEAR(r.gx, pad->GetAnalog2()->GetX(), 1e-6f);
    }
    EXPECT_FLOAT_EQ(0.5f, zPadAnalogControl::GetMag(-0.5f, 0.25f));

    pad->DisablePad(); // an inactive pad reads nothing
    mPad[0].analog1 = {127, 127};
    EXPECT_EQ(0.0f, pad->GetAnalog1()->GetX());
    EXPECT_FALSE(pad->On(0xFFFFFFFF));
}

TEST_F(zPadTest, HandingOutPads)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Send(0, 0);
    Frame();
    globals.firstStartPressed = 0;
    EXPECT_EQ(nullptr, zPad::GetUnusedPad(false));
    globals.firstStartPressed = 1;

    // Only an active port gets a normal pad; an inserted one a debug pad.
    EXPECT_EQ(nullptr, zPad::GetUnusedPad(false));
    zPad* dbg = zPad::GetUnusedPad(true);
    ASSERT_NE(nullptr, dbg);
    EXPECT_EQ(0, dbg->padPort);
    EXPECT_EQ(nullptr, zPad::GetUnusedPad(true)); // taken
    dbg->ReleasePad();

    xTRCPadSetStatePadPort(0, TRC_PadActive);
    zPad* pad = zPad::GetUnusedPad(false);
    ASSERT_NE(nullptr, pad);
    EXPECT_EQ(0, pad->padPort);
    EXPECT_TRUE(pad->Active());
    s32 index = -1;
    EXPECT_TRUE(zPad::IsPadAtPort(0, index));
    EXPECT_EQ(pad - pads, index);

    globals.enableDebugControls = 0;
    std::string out = CapturePrinted([] { EXPECT_EQ(nullptr, zPad::GetUnusedPad(false)); });
    EXPECT_NE(std::string::npos, out.find("No available ports to create a new pad !"));

    for (int i = 1; i < k_ZPAD_MAX; i++)
    {
        ASSERT_NE(nullptr, zPad::GetTriggeredPad(k_XPAD_A, k_XPAD_B)) << i;
    }
    out = CapturePrinted([] { EXPECT_EQ(nullptr, zPad::GetTriggeredPad(k_XPAD_A, k_XPAD_B)); });
    EXPECT_NE(std::string::npos, out.find("Ran out of virtual pads, this is bad."));
}

TEST_F(zPadTest, UnpluggedPortLosesItsPadWhenOnlyInserted)
{
    Send(3, 0);
    Frame();
    zPad* pad = zPad::CreatePadAtPort(3, true);
    ASSERT_NE(nullptr, pad);
    SendErr(3, PAD_ERR_NO_CONTROLLER); // not active: the entry is freed
    Frame();
    Send(3, 0);
    Frame(); // inserted again, pad record enabled: the pad stays
    zPad::CheckPadTriggers();
    EXPECT_EQ(3, pad->padPort);
    mPad[3].state = ePad_Disabled; // record not read back yet
    zPad::CheckPadTriggers();
    EXPECT_EQ(-1, pad->padPort);
    EXPECT_FALSE(pad->used);
}
} // namespace
