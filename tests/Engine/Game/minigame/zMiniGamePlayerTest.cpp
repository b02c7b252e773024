// Mini-game players: computer control by index, controllers for several
// human players, their release at scene exit, and the pickup slot.

#include "PadFixture.h"
#include "zGlobals.h"
#include "zMiniGameManager.h"
#include "zMiniGamePlayer.h"

#include <memory>

namespace
{
struct MiniGamePlayerTest : PadFixture
{
    void SetUp() override
    {
        PadFixture::SetUp();
        zMiniGameManager::Startup();
        zMiniGamePlayer::firstPlayerPort = -1;
    }
    void TearDown() override
    {
        for (auto& p : players)
        {
            if (p->pad != nullptr)
            {
                p->pad->ReleasePad();
            }
        }
        PadFixture::TearDown();
    }

    // Controllers in `ports`, read once and enabled; the first of them is
    // the active player's, as the title screen leaves it.
    static void Plug(std::initializer_list<s32> ports)
    {
        for (s32 p : ports)
        {
            Send(p, 0);
        }
        Frame();
        for (s32 p : ports)
        {
            xPadEnable(p);
        }
        xTRCPadSetStatePadPort(*ports.begin(), TRC_PadActive);
    }

    // A player at `index` initialised as the player's own Init leaves it
    // (holding a pad when an active port has one free), then given its
    // controller.
    zMiniGamePlayer& Add(s32 index)
    {
        players.push_back(std::make_unique<zMiniGamePlayer>());
        zMiniGamePlayer& p = *players.back();
        p.index = index;
        p.pad = zPad::GetUnusedPad(false);
        if (p.pad != nullptr)
        {
            p.GetPlayerInput().SetPad(p.pad);
        }
        p.AssignController();
        return p;
    }

    std::vector<std::unique_ptr<zMiniGamePlayer>> players;
};
} // namespace

TEST_F(MiniGamePlayerTest, TwoHumansTakeTwoPortsAndTheRestAreComputerControlled)
{
    Plug({0, 1});
    ::globals.mgManager->SetUserSetPlayerCount(2);
    zMiniGamePlayer& first = Add(0);
    zMiniGamePlayer& second = Add(1);
    zMiniGamePlayer& third = Add(2);
    zMiniGamePlayer& fourth = Add(3);
    EXPECT_FALSE(first.IsAI());
    EXPECT_FALSE(second.IsAI());
    EXPECT_TRUE(third.IsAI());
    EXPECT_TRUE(fourth.IsAI());
    ASSERT_NE(first.pad, nullptr);
    ASSERT_NE(second.pad, nullptr);
    EXPECT_EQ(first.pad->GetPadPort(), 0);
    EXPECT_EQ(zMiniGamePlayer::firstPlayerPort, 0);
    // The second human made the second port active for itself.
    EXPECT_EQ(second.pad->GetPadPort(), 1);
    EXPECT_EQ(second.GetPlayerInput().GetPad(), second.pad);
    EXPECT_TRUE(xTRCPadIsPort(1, TRC_PadActive));

    // Leaving the scene gives back only the port the second player took.
    first.ReleaseController();
    second.ReleaseController();
    third.ReleaseController();
    EXPECT_TRUE(xTRCPadIsPort(0, TRC_PadActive));
    EXPECT_TRUE(xTRCPadIsPort(1, TRC_PadInserted));
}

TEST_F(MiniGamePlayerTest, HumanWithoutAFreeControllerIsComputerControlled)
{
    Plug({0});
    ::globals.mgManager->SetUserSetPlayerCount(2);
    zMiniGamePlayer& first = Add(0);
    zMiniGamePlayer& second = Add(1);
    EXPECT_FALSE(first.IsAI());
    EXPECT_TRUE(second.IsAI());
    EXPECT_EQ(second.pad, nullptr);
    EXPECT_TRUE(xTRCPadIsPort(0, TRC_PadActive));
}

TEST_F(MiniGamePlayerTest, PickupRunsOutAndResetClearsIt)
{
    zMiniGamePlayer p;
    EXPECT_EQ(p.GetActivePickup(), -1);
    p.activePickupType = 2;
    p.activePickupTimer = 0.5f;
    p.Update(0.2f);
    p.Update(0.2f);
    EXPECT_EQ(p.GetActivePickup(), 2);
    p.Update(0.2f);
    EXPECT_EQ(p.GetActivePickup(), -1);
    EXPECT_EQ(p.activePickupTimer, 0.0f);

    p.activePickupType = 1;
    p.activePickupTimer = 3.0f;
    p.Reset();
    EXPECT_EQ(p.GetActivePickup(), -1);
    EXPECT_EQ(p.activePickupTimer, 0.0f);

    // The action button is the jump button of the player's input.
    p.GetPlayerInput().pressed.jump = 1;
    EXPECT_TRUE(p.IsActionButtonPressed());
    EXPECT_FALSE(p.IsActionButtonReleased());
}
