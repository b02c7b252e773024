// The base player's services: riding platforms and other movers, the
// register of attacking NPCs, the kill combo and motion prediction.

#include "PrintCapture.h"
#include "xBase.h"
#include "xEnt.h"
#include "xEntDrive.h"
#include "xScene.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zPlatform.h"

#include <gtest/gtest.h>

namespace
{
// Exercises zCommonPlayer directly, without a scene: platforms as drivers, the attacker lists, the
// kill combo and motion prediction. Two small subclasses let a test choose what the virtual calls
// answer, jumping for the player and a ranged weapon for the NPC. The fixture joins the player to
// a frame and prepares two moving platforms. The drive tests set floor_entity, call
// UpdatePlayerDrive once for each frame and read the drive state, while the others feed in time
// steps or positions by hand.
struct RidingPlayer : zCommonPlayer
{
    bool jumping = false;
    bool IsJumping() override { return jumping; }
};

struct TestNPC : zNPC::zNPCCommon
{
    bool ranged = false;
    bool HasRangeWeapon() override { return ranged; }
};

class PlayerServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame.mat.at = {0, 0, 1};
        frame.mat.up = {0, 1, 0};
        frame.mat.right = {1, 0, 0};
        p.frame = &frame;
        xEntDriveInit(&p.drv, &p);
        for (zPlatform* plat : {&platA, &platB})
        {
            plat->baseType = eBaseTypePlatform;
            plat->baseFlags = k_XBASE_IS_ENTITY;
            // Part of what makes a platform rideable; a later test clears it and the platform then
            // carries nobody.
            plat->plat_flags = 0x1;
            plat->chkby = 0x10;
            plat->frame = plat == &platA ? &frameA : &frameB;
        }
        frameA.vel = {2.0f, 0.0f, 1.0f};
        frameB.vel = {0.0f, 0.0f, -3.0f};
    }

    xEntFrame frame{}, frameA{}, frameB{};
    RidingPlayer p{};
    zPlatform platA{}, platB{};
};
} // namespace

TEST_F(PlayerServices, WalkingOffAPlatformKeepsItsVelocityAndJumpingOffDoesNot)
{
    struct Case
    {
        bool jumping;
        xVec3 velocity;
        f32 outro;
    };
    // Platform A moves at (2, 0, 1). Walking off hands that velocity to the player's frame;
    // jumping off leaves the frame at zero and keeps the platform as the old driver, with 0.3
    // seconds to fade.
    const Case cases[] = {{false, {2.0f, 0.0f, 1.0f}, 0.0f}, {true, {0.0f, 0.0f, 0.0f}, 0.3f}};
    for (const Case& c : cases)
    {
        // Both are cleared for each row, or the velocity gained by walking off would still be
        // there in the jumping row.
        xEntDriveInit(&p.drv, &p);
        frame.vel = {};
        p.floor_entity = &platA;
        p.UpdatePlayerDrive(1.0f / 60.0f);
        ASSERT_EQ(p.drv.driver, &platA);

        p.jumping = c.jumping;
        p.floor_entity = nullptr;
        p.UpdatePlayerDrive(1.0f / 60.0f);
        EXPECT_EQ(p.drv.driver, nullptr);
        EXPECT_EQ(frame.vel.x, c.velocity.x) << c.jumping;
        EXPECT_EQ(frame.vel.z, c.velocity.z) << c.jumping;
        if (c.jumping)
        {
            EXPECT_EQ(p.drv.oldDriver, &platA);
            EXPECT_FLOAT_EQ(p.drv.outroTime, c.outro);
        }
    }
}

TEST_F(PlayerServices, SteppingAcrossPlatformsAndPlatformsNotRidden)
{
    p.floor_entity = &platA;
    p.UpdatePlayerDrive(1.0f / 60.0f);
    // There is no frame without a floor in between, so the first platform goes straight from
    // driver to old driver.
    p.floor_entity = &platB;
    p.UpdatePlayerDrive(1.0f / 60.0f);
    EXPECT_EQ(p.drv.driver, &platB);
    EXPECT_EQ(p.drv.oldDriver, &platA);
    EXPECT_FLOAT_EQ(p.drv.outroTime, 0.3f);

    // Sub-type 10 and platforms that are not rideable carry nobody.
    xEntDriveInit(&p.drv, &p);
    platA.subType = 10;
    p.floor_entity = &platA;
    p.UpdatePlayerDrive(1.0f / 60.0f);
    EXPECT_EQ(p.drv.driver, nullptr);
    platB.plat_flags = 0;
    p.floor_entity = &platB;
    p.UpdatePlayerDrive(1.0f / 60.0f);
    EXPECT_EQ(p.drv.driver, nullptr);
}

TEST_F(PlayerServices, AnOldDriverThatIsNoPlatformIsForgottenUnread)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A plain entity (smaller than a platform) left behind: it is let go
    // and reported, and nothing of a platform is read from it.
    xEnt* odd = new xEnt{};
    odd->baseType = 11; // a static object
    odd->chkby = 0;
    // A driver in the middle of its fade, with far more than one frame left, so the zero below
    // cannot come from the time running out.
    p.drv.oldDriver = odd;
    p.drv.influenceOfOldDriver = 0.5f;
    p.drv.outroTime = 1.0f;
    const std::string printed = CapturePrinted([&] { p.UpdatePlayerDrive(1.0f / 60.0f); });
    EXPECT_EQ(p.drv.oldDriver, nullptr);
    EXPECT_EQ(p.drv.outroTime, 0.0f);
    EXPECT_NE(printed.find("not a platform"), std::string::npos) << printed;
    delete odd;

    // A platform with the fading flag keeps its influence until it ends.
    p.drv.oldDriver = &platA;
    p.drv.influenceOfOldDriver = 0.5f;
    p.UpdatePlayerDrive(1.0f / 60.0f);
    EXPECT_EQ(p.drv.oldDriver, &platA);
}

TEST_F(PlayerServices, AttackerListsStopAt128)
{
    TestNPC melee{}, ranged{};
    ranged.ranged = true;
    // The same NPC is added over and over and each call counts. 100 melee and 40 ranged would make
    // 140 in the combined list, which stops at 128 while the two separate lists keep their full
    // counts.
    for (s32 i = 0; i < 100; i++)
    {
        p.NPCAttackerAdd(&melee);
    }
    for (s32 i = 0; i < 40; i++)
    {
        p.NPCAttackerAdd(&ranged);
    }
    EXPECT_EQ(p.NPCAttackerGetTotal(ezNPCAT_Melee), 100);
    EXPECT_EQ(p.NPCAttackerGetTotal(ezNPCAT_Range), 40);
    EXPECT_EQ(p.NPCAttackerGetTotal(ezNPCAT_All), zPLAYER_MAX_ATTACKERS);
    // The reset keeps the old total as last frame's before it clears the current one.
    p.NPCAttackerReset();
    EXPECT_EQ(p.NPCAttackerGetTotal(ezNPCAT_All), 0);
    EXPECT_EQ(p.npcAttacker[ezNPCAT_All].npcAttackerTotalLastFrame, zPLAYER_MAX_ATTACKERS);
}

TEST_F(PlayerServices, KillsWithinTwoSecondsMakeACombo)
{
    TestNPC npc{};
    p.EnemyKilled(&npc);
    p.EnemyKilledComboUpdate(1.5f);
    p.EnemyKilled(&npc);
    EXPECT_EQ(p.enemyKilledCombo, 2);
    EXPECT_EQ(p.playStats.enemiesDefeated, 2);
    // Exactly two seconds already end the combo, so the next kill starts again at 1 instead of
    // making 3.
    p.EnemyKilledComboUpdate(2.0f);
    EXPECT_EQ(p.enemyKilledCombo, 0);
    p.EnemyKilled(&npc);
    EXPECT_EQ(p.enemyKilledCombo, 1);
}

TEST_F(PlayerServices, AStillPlayerKeepsItsDirectionAndPredictsItsOwnPlace)
{
    p.last_update_dt = 1.0f / 60.0f;
    // Walking along +X for a while, then standing.
    for (s32 i = 0; i < 60; i++)
    {
        // Copied before the move, so each frame shows a step of 0.1 in 1/60 second, a speed of 6.
        // The check against 5 leaves room for a value that is still settling.
        frame.oldmat = frame.mat;
        frame.mat.pos.x += 0.1f;
        p.Update_Prediction(1.0f / 60.0f);
    }
    EXPECT_NEAR(p.predictCurrDir.x, 1.0f, 1e-5f);
    EXPECT_GT(p.predictCurrVel, 5.0f);
    xVec3 ahead{};
    p.Predict(&ahead, 1.0f, 1.0f, false, false);
    EXPECT_GT(ahead.x, frame.mat.pos.x + 5.0f);

    for (s32 i = 0; i < 600; i++)
    {
        frame.oldmat = frame.mat;
        p.Update_Prediction(1.0f / 60.0f);
    }
    EXPECT_LT(p.predictCurrVel, 0.05f);
    EXPECT_LT(std::fabs(p.predictAngV), 0.05f);
    xVec3 at{};
    // The place must match to float precision. The speed limit of 0.05 above would by itself allow
    // a drift of 0.05 over this one second.
    p.Predict(&at, 1.0f, 1.0f, true, false);
    EXPECT_FLOAT_EQ(at.x, frame.mat.pos.x);
    EXPECT_FLOAT_EQ(at.z, frame.mat.pos.z);
}
