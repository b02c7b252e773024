// The common player's stick to motion model: the square stick, the speed
// tables from model parameters, turning in place, gravity on floors and
// slopes, and the automatic walk.

#include "xAnim.h"
#include "xBase.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath3.h"
#include "xModel.h"
#include "xScene.h"
#include "xString.h"
#include "zCamera.h"
#include "zCommonPlayer.h"
#include "zDispatcher.h"
#include "zEntModelInfo.h"
#include "zGlobals.h"
#include "zInteraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<u32> gEvents;

s32 RecordCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    gEvents.push_back(event);
    return 1;
}

class CommonPlayerMove : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEvents.clear();
        xMat4x3* cam = zCamGetGroupMatrix();
        *cam = xMat4x3{};
        cam->right = {1, 0, 0};
        cam->up = {0, 1, 0};
        cam->at = {0, 0, 1};
        cam->pos = {0, 1, -6};
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        p.frame = &frame;
        p.flags |= 0x1;
        p.eventFunc = zPlayer::zPlayerEventCB;
        p.baseFlags |= k_XBASE_ENABLED;
        state.UserFlags = 2; // walking
        single.State = &state;
        play.Single = &single;
        inst.Anim = &play;
        p.model = &inst;
        scene.gravity = -10.0f;
    }
    void TearDown() override { p.model = nullptr; }

    // One control frame; returns the displacement asked for.
    xVec3 Step(f32 x, f32 y, f32 dt)
    {
        frame.dpos = {};
        frame.mode = 0;
        p.AbsControl(x, y, dt);
        const xVec3 d = frame.dpos;
        frame.mat.pos.x += d.x;
        frame.mat.pos.z += d.z;
        return d;
    }

    xEntFrame frame{};
    xAnimState state{};
    xAnimSingle single{};
    xAnimPlay play{};
    xModelInstance inst{};
    xScene scene{};
    zCommonPlayer p{};
};

TEST_F(CommonPlayerMove, SquareStickAndSpeedTables)
{
    struct Case
    {
        f32 x, y;
        f32 magnitude;
        f32 unitsPerSecond; // along the heading
        u8 speed;
    };
    const Case cases[] = {
        {0.7f, 0.7f, 0.7f, -1.0f, 0}, {0.0f, 0.5f, 0.5f, 3.0f, 1},    {0.0f, 0.75f, 0.75f, 5.0f, 2},
        {0.0f, 1.0f, 1.0f, 7.0f, 2},  {0.0f, 0.05f, 0.05f, -1.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        p.lastMag = 0.0f;
        p.speed = 0;
        frame.mat.at = {0, 0, 1};
        frame.mat.right = {1, 0, 0};
        const f32 dt = 0.02f;
        const xVec3 d = Step(c.x, c.y, dt);
        EXPECT_FLOAT_EQ(p.stickMagnitude, c.magnitude);
        if (c.unitsPerSecond >= 0.0f)
        {
            EXPECT_NEAR(d.z / dt, c.unitsPerSecond, 1e-3f);
            EXPECT_NEAR(d.x, 0.0f, 1e-6f);
            EXPECT_EQ(p.speed, c.speed);
        }
    }
}

TEST_F(CommonPlayerMove, AStickFarOffTheHeadingTurnsInPlaceAtMostAThirdOfASecond)
{
    p.normalTurnFactor = 0.5f; // slow enough that the timer, not the turn, ends it
    const f32 dt = 0.05f;
    f32 t = 0.0f;
    f32 stood = 0.0f;
    f32 firstHeading = 0.0f;
    for (s32 i = 0; i < 20; i++)
    {
        const xVec3 d = Step(1.0f, 0.0f, dt); // world +x: 90 degrees off
        t += dt;
        if (i == 0)
        {
            firstHeading = p.GetHeading();
        }
        if (d.x * d.x + d.z * d.z > 0.0f)
        {
            break;
        }
        stood = t;
    }
    EXPECT_GT(stood, 0.0f);
    EXPECT_LE(stood, 0.3f + 1e-4f);
    EXPECT_GT(firstHeading, 0.0f); // it turned toward +x meanwhile
}

TEST_F(CommonPlayerMove, ADodgeNeitherSteersNorRuns)
{
    state.UserFlags = 6;
    p.runTimer = 1.0f;
    const xVec3 d = Step(0.0f, 1.0f, 0.05f);
    EXPECT_EQ(d.z, 0.0f);
    EXPECT_EQ(p.runTimer, 0.0f);
}

TEST_F(CommonPlayerMove, GravityOnlyOffAFlatEnoughFloor)
{
    struct Case
    {
        bool floor;
        f32 normalY;
        bool gravity;
    };
    const Case cases[] = {{true, 1.0f, false}, {true, 0.85f, false}, {true, 0.8f, true}, {false, 1.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.normalY);
        frame.vel = {};
        frame.oldvel = {};
        p.SetFlag(k_ZPLAYER_FLOOR_COLLISION, c.floor);
        p.floorNorm = {0.0f, c.normalY, std::sqrt(1.0f - c.normalY * c.normalY)};
        p.HandleMovement(&scene, 0.1f, &frame);
        EXPECT_NEAR(frame.vel.y, c.gravity ? -1.0f : 0.0f, 1e-6f);
    }
}

TEST_F(CommonPlayerMove, AnAutomaticWalkArrivesAndTellsItsSender)
{
    pointer_asset target{};
    target.loc = {0.0f, 0.0f, 2.0f};
    target.yaw = 0.0f;
    xBase sender{};
    sender.eventFunc = RecordCB;
    sender.baseFlags = k_XBASE_ENABLED;
    p.TurnControlOff(CONTROL_OWNER_EVENT);
    const f32 params[2] = {1.0f, 0.5f};
    p.MoveToTarget(params, &target, &sender);
    ASSERT_EQ(p.autoMoveMode, eAutoMoveMoving);
    for (s32 i = 0; i < 600 && p.autoMoveMode != eAutoMoveOff; i++)
    {
        Step(0.0f, 0.0f, 1.0f / 60.0f);
    }
    EXPECT_EQ(p.autoMoveMode, eAutoMoveOff);
    EXPECT_NEAR(frame.mat.pos.z, 2.0f, 1e-3f);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0], u32(eEventArrive));
}

TEST_F(CommonPlayerMove, AWalkToAnInteractionGivesUpAfterThreeSeconds)
{
    pointer_asset far{};
    far.loc = {0.0f, 0.0f, 500.0f};
    zInteraction interaction{};
    interaction.eventFunc = RecordCB;
    interaction.baseFlags = k_XBASE_ENABLED;
    ASSERT_TRUE(p.GotoInteraction(&interaction, &far));
    f32 t = 0.0f;
    while (p.currAction != nullptr && t < 10.0f)
    {
        Step(0.0f, 0.0f, 0.1f);
        t += 0.1f;
    }
    EXPECT_NEAR(t, 3.0f, 0.11f);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0], u32(eEventStop));
    EXPECT_EQ(p.walkToActionTimer, -1.0f);
}

// A parameter block as the model info holds it.
std::vector<u32> ParamBlock(const std::vector<std::pair<std::string, std::string>>& params)
{
    std::vector<u8> bytes;
    for (const auto& [name, text] : params)
    {
        const u32 words = text.size() + 1 > 3 ? u32((text.size() + 1 - 3 + 3) / 4) : 0u;
        const u32 len = 4 * words + 8;
        std::vector<u8> one(len, 0);
        const u32 hash = xStrHash(name.c_str());
        std::memcpy(one.data(), &hash, 4);
        one[4] = u8(words);
        std::memcpy(one.data() + 5, text.c_str(), text.size());
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    std::vector<u32> block((bytes.size() + 3) / 4, 0);
    if (!block.empty())
    {
        std::memcpy(block.data(), bytes.data(), bytes.size());
    }
    return block;
}

TEST_F(CommonPlayerMove, MoveTablesFromModelParametersAreBoundedAndChecked)
{
    struct Case
    {
        const char* text;
        f32 walk, run, runStart; // what the table holds afterwards
    };
    const Case cases[] = {
        {"0.6, 4.0, 8.0, 0.1, 0.5, 1.0", 4.0f, 8.0f, 0.5f},
        {"0.6 2.0", 2.0f, 7.0f, 0.5f},                       // missing entries keep their defaults
        {"0.6, 4.0, 8.0, 0.1, 0.0, 1.0", 3.0f, 7.0f, 0.5f},  // run start 0
        {"0.6, 4.0, 8.0, 0.3, 0.3, 1.0", 3.0f, 7.0f, 0.5f},  // run start = walk start
        {"0.6, 4.0, 8.0, 0.1, 1.0, 1.0", 3.0f, 7.0f, 0.5f},  // run start 1
        {"0.6, 4.0, 8.0, 0.1, 0.6, 0.6", 3.0f, 7.0f, 0.5f},  // full run = run start
        {"0.6, 4.0, 8.0, 0.1, 1e39, 1.0", 4.0f, 8.0f, 0.5f}, // an infinite entry is not read
        {"0.6, 4.0, 8.0, 0.1, 0.5, 1.0, 9, 9, 9, 9", 4.0f, 8.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<u32> block = ParamBlock({{"MoveSpeedNormal", c.text}, {"AnimWalk", "2.0, 0.25"}});
        zCommonPlayer q{};
        q.parameters = reinterpret_cast<xModelAssetParam*>(block.data());
        q.parametersSize = u16(block.size() * 4);
        q.ParseIni();
        EXPECT_FLOAT_EQ(q.moveSpeedNormal[1], c.walk);
        EXPECT_FLOAT_EQ(q.moveSpeedNormal[2], c.run);
        EXPECT_FLOAT_EQ(q.moveSpeedNormal[4], c.runStart);
        EXPECT_FLOAT_EQ(q.animWalk[0], 2.0f);
        EXPECT_FLOAT_EQ(q.animWalk[1], 0.25f);
        EXPECT_FLOAT_EQ(q.animWalk[2], 2.5f);
        EXPECT_TRUE(zCommonPlayerMoveTableValid(q.moveSpeedNormal));
    }
}
} // namespace

namespace
{
TEST_F(CommonPlayerMove, ASkidStopHoldsTheHeadingAndDeceleratesAtItsOwnRate)
{
    state.UserFlags = 9; // skid stop
    p.skidStopDeceleration = 1.0f;
    p.skidStopDecelTime = 1.0f;
    p.skidStopLerpTime = 1.0f;
    p.speed = 2;
    struct Case
    {
        f32 animTime;
        f32 magAfter; // from 1.0 in 0.1 s
    };
    // Its own rate first, then half way through the blend, then the normal
    // rate (10000 a second: at once).
    const Case cases[] = {{0.5f, 0.9f}, {1.5f, 1.0f - 0.1f * 5000.5f}, {2.5f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animTime);
        single.Time = c.animTime;
        p.lastMag = 1.0f;
        frame.mat.at = {0, 0, 1};
        frame.mat.right = {1, 0, 0};
        // A stick off to the side does not steer during the skid.
        const xVec3 d = Step(0.05f, 0.0f, 0.1f);
        EXPECT_NEAR(p.lastMag, std::max(0.05f, c.magAfter), 1e-4f);
        if (c.animTime < 2.0f)
        {
            EXPECT_NEAR(d.x, 0.0f, 1e-6f);
            EXPECT_GT(d.z, 0.0f);
        }
    }
}

TEST_F(CommonPlayerMove, ThrowAimAndHitsTurnThePlayer)
{
    // Throw aim: toward the target at 15 rad/s at most.
    state.UserFlags = 0x800;
    p.useThrowTarget = 1;
    p.throwTarget = {10.0f, 0.0f, 0.0f};
    Step(0.0f, 0.0f, 0.01f);
    EXPECT_NEAR(p.GetHeading(), 0.15f, 1e-4f);
    for (s32 i = 0; i < 20; i++)
    {
        Step(0.0f, 0.0f, 0.01f);
    }
    EXPECT_NEAR(p.GetHeading(), 1.5707963f, 1e-4f);
    p.useThrowTarget = 0;

    // Hits: at once, into a front hit and away from a back hit.
    state.UserFlags = 0;
    struct Case
    {
        HitType type;
        f32 heading;
    };
    const Case cases[] = {{eHitType_FrontGround, -1.5707963f},
                          {eHitType_FrontAir, -1.5707963f},
                          {eHitType_BackGround, 1.5707963f},
                          {eHitType_BackAir, 1.5707963f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        frame.mat.at = {0, 0, 1};
        frame.mat.right = {1, 0, 0};
        p.currentHitType = c.type;
        p.damageVec = {3.0f, 1.0f, 0.0f};
        Step(0.0f, 0.0f, 1.0f / 60.0f);
        EXPECT_NEAR(p.GetHeading(), c.heading, 1e-4f);
    }
}

TEST_F(CommonPlayerMove, BlendedLocomotionFollowsLeanAndWalkBlend)
{
    xAnimFile file{};
    file.NumAnims[0] = 3;
    file.NumAnims[1] = 2;
    state.Data = &file;
    state.UserFlags = 2 | 0x10;
    for (s32 i = 0; i < 10; i++)
    {
        Step(0.4f, 0.4f, 0.05f);
    }
    EXPECT_GT(p.walkLerp, 0.0f);
    EXPECT_FLOAT_EQ(single.BilinearLerp[1], p.walkLerp);
    EXPECT_FLOAT_EQ(single.BilinearLerp[0], p.leanLerp);

    // Idle: the first axis says which side the stick leans to.
    state.UserFlags = 0x2000000 | 0x10;
    Step(-0.3f, 0.0f, 0.05f);
    EXPECT_EQ(single.BilinearLerp[0], 0.0f);
    Step(0.3f, 0.0f, 0.05f);
    EXPECT_EQ(single.BilinearLerp[0], 2.0f);
    state.Data = nullptr;
}

TEST_F(CommonPlayerMove, WalkRequestsByEvent)
{
    // A walk to an interaction goes through the move-to-target request.
    pointer_asset target{};
    target.head.base.id = 0x1234;
    target.loc = {0.0f, 0.0f, 3.0f};
    zInteraction interaction{};
    interaction.eventFunc = RecordCB;
    interaction.baseFlags = k_XBASE_ENABLED;
    ASSERT_TRUE(p.GotoInteraction(&interaction, &target));
    EXPECT_EQ(p.autoMoveMode, eAutoMoveMoving);
    EXPECT_EQ(p.autoMovePointer, &target);
    EXPECT_FLOAT_EQ(p.autoMoveSpeed, 3.0f);
    EXPECT_FLOAT_EQ(p.autoMoveDist, 0.5f);

    // An NPC patrol stop ends it; so does giving control back.
    p.HandleEvent(nullptr, eEventNPCPatrolOff, nullptr, nullptr, 0);
    EXPECT_EQ(p.autoMoveMode, eAutoMoveOff);

    // A request naming no pointer asset starts nothing.
    const f32 params[4] = {1.0f, 0.5f, 0.0f, 0.0f};
    p.HandleEvent(nullptr, eEventMoveToTarget, params, nullptr, 0xBADu);
    EXPECT_EQ(p.autoMoveMode, eAutoMoveOff);

    // The first ledge grab is remembered.
    EXPECT_FALSE(p.ledge.flags & k_LEDGE_HAS_GRABBED);
    p.HandleEvent(nullptr, eEventFirstLedgeGrab, nullptr, nullptr, 0);
    EXPECT_TRUE(p.ledge.flags & k_LEDGE_HAS_GRABBED);
}

TEST_F(CommonPlayerMove, TheFlyCheatTurnsCollisionOffAndBack)
{
    xEntCollis collis{};
    collis.chk = 0x4E;
    p.collis = &collis;
    frame.vel = {1.0f, 2.0f, 3.0f};
    p.currentHitType = eHitType_BackAir;
    p.SetFlyCheat(true);
    EXPECT_TRUE(p.IsCheating());
    EXPECT_EQ(collis.chk, 0);
    EXPECT_EQ(frame.vel.length2(), 0.0f);
    EXPECT_EQ(p.currentHitType, eHitType_None);
    // Flying moves three times as far and needs no facing.
    state.UserFlags = 4;
    const xVec3 d = Step(0.0f, 1.0f, 0.1f);
    EXPECT_NEAR(d.z, 0.1f * 7.0f * 3.0f, 1e-3f);
    p.SetFlyCheat(false);
    EXPECT_EQ(collis.chk, 0x4E);
    p.collis = nullptr;
}
} // namespace

TEST_F(CommonPlayerMove, MovementKindsSumUpAsBitsAndSneakingIsStandingOrWalking)
{
    struct Case
    {
        u32 userFlags;
        u32 bits;
        bool sneaking;
    };
    const Case cases[] = {
        {0, 1, false},            // kind 0: idle
        {0x2000000 | 7, 1, true}, // the idle flag on a punch state
        {1, 8, true},             // kind 1, treated like walking
        {2, 2 | 8, true},         // walk
        {10, 2 | 8, false},       // landing from a walk
        {3, 4, false},            // run
        {11, 4, false},           // landing from a run
        {12, 4, false},           // carry walk
        {4, 0, false},            // in the air
        {0x10 | 5, 0, false},     // fast run, another flag beside it
    };
    for (const Case& c : cases)
    {
        state.UserFlags = c.userFlags;
        EXPECT_EQ(c.bits, p.MoveInfo()) << std::hex << c.userFlags;
        EXPECT_EQ(c.sneaking, p.IsSneaking()) << std::hex << c.userFlags;
    }
    // Without an animation state the figure is neither moving nor sneaking.
    single.State = nullptr;
    EXPECT_EQ(0u, p.MoveInfo());
    EXPECT_FALSE(p.IsSneaking());
    // Outside the run the figure makes no noise.
    single.CurrentSpeed = 2.0f;
    EXPECT_EQ(0.0f, p.GetNoiseLevel());
}
