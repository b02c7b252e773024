// The rope climb and the rope jump: from the air onto a climbable rope,
// climbing it with the stick past its dead zone, the flips between facing
// up and down, the swing input, the dismounts at either end and the jumps
// off by the facing.

#include "PlayerActionsFixture.h"

#include "xString.h"
#include "zContextObject.h"
#include "zContextObjectClimbableRope.h"
#include "zPlayerRopeActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

namespace
{
struct RopeActions : CommonActions
{
    // A rope 5 long hanging from (0, 10, 0), swinging towards +x.
    alignas(zContextObjectClimbableRope) unsigned char ropeStore[sizeof(zContextObjectClimbableRope)];
    zContextObjectClimbableRopeAsset ropeAsset{};

    void SetUp() override
    {
        CommonActions::SetUp();
        gSceneUpdateTime = kDt;
        ropeAsset.dyn.base.id = 0x91;
        ropeAsset.dyn.base.baseType = eBaseTypeClimbableRope;
        ropeAsset.length = 5.0f;
        ropeAsset.textureLength = 1.0f;
        auto* r = new (ropeStore) zContextObjectClimbableRope(&ropeAsset);
        r->pos = {0, 10, 0};
        r->usable = 1;
        r->Reset();
        zscene.baseList[eBaseTypeClimbableRope] = ropeStore;
        zscene.baseCount[eBaseTypeClimbableRope] = 1;
        p->contextManager.MountReset();
        p->flags |= 0x1; // a moving entity: the movement step runs
    }
    void TearDown() override
    {
        gSceneUpdateTime = 0.0f;
        CommonActions::TearDown();
    }
    zContextObjectClimbableRope* Rope() { return reinterpret_cast<zContextObjectClimbableRope*>(ropeStore); }
    zPlayerActionRopeClimb* Climb() { return Get<zPlayerActionRopeClimb>(ePlayerAction_RopeClimb); }

    // One frame as the player runs it (the context object manager's start
    // of frame, the animation, the move, the update), then the ropes'.
    void CStep(const Input& in, bool context = false)
    {
        zPlayerInput& pin = p->GetPlayerInput();
        pin.stick1 = {in.x, in.y};
        pin.pressed.jump = in.jump;
        pin.on.jump = in.jump;
        pin.on.contextMove = context;
        pin.pressed.contextMove = context;
        p->contextManager.BeginUpdate(p, kDt);
        for (u32 id = 0; id < p->actionManager.GetListSize(); id++)
        {
            p->actionManager.GetAction(id)->Timestep(kDt);
        }
        xAnimPlayChooseTransition(inst.Anim);
        xAnimPlayUpdate(inst.Anim, kDt);
        frame.dpos = frame.vel;
        frame.dpos.Scale(kDt);
        p->actionManager.Move(&scene, kDt, &frame);
        frame.mat.pos.x += frame.dpos.x;
        frame.mat.pos.y += frame.dpos.y;
        frame.mat.pos.z += frame.dpos.z;
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, in.floor);
        p->actionManager.Update(kDt);
        Rope()->Update(kDt);
        const std::pair<s32, std::string> now{Action(), State()};
        if (trace.empty() || trace.back() != now)
        {
            trace.push_back(now);
        }
    }
    // Falls next to the rope with the context button held until it holds
    // the rope facing up.
    void MountFromAFall()
    {
        p->actionManager.SetCurrentAction(p->actionManager.GetAction(ePlayerAction_Fall));
        xAnimPlaySetState(Single(), xAnimTableGetState(table, "Fall01"), 0.0f);
        frame.mat.pos = {0.0f, 6.0f, -0.6f};
        frame.vel = {0, -1, 0};
        for (s32 i = 0; i < 120 && State() != "RopeClimbUpIdle01"; i++)
        {
            CStep(kAir, true);
        }
        ASSERT_EQ(State(), "RopeClimbUpIdle01") << Show(trace);
    }
    // Runs `in` until the state is `state` (at most two seconds).
    bool RunUntil(const Input& in, const char* state)
    {
        for (s32 i = 0; i < 120 && State() != state; i++)
        {
            CStep(in);
        }
        return State() == state;
    }
    // The hands on the rope as the climber frame places them.
    xVec3 Hands() const
    {
        const xVec3& g = ROPE_GRAB_POINT_UP;
        return {frame.mat.pos.x + g.x, frame.mat.pos.y + g.y, frame.mat.pos.z + g.z};
    }
};

const Input kUp{0.0f, 1.0f, false, false};
const Input kDown{0.0f, -1.0f, false, false};
const Input kDeadZone{0.0f, 0.8f, false, false};
const Input kSide{1.0f, 0.0f, false, false};
const Input kRopeJump{0.0f, 0.0f, true, false};
} // namespace

TEST_F(RopeActions, AFallingPlayerGrabsTheRopeClimbsToTheTopAndDropsOff)
{
    MountFromAFall();
    EXPECT_EQ(Action(), s32(ePlayerAction_RopeClimb));
    EXPECT_TRUE(Saw(ePlayerAction_RopeClimb, "RopeClimbReach01"));
    EXPECT_TRUE(Saw(ePlayerAction_RopeClimb, "RopeClimbGrab01"));
    EXPECT_EQ(Rope()->climberEnt, p);
    EXPECT_TRUE(p->GetFlag(k_ZPLAYER_GRAVITY_DISABLED));
    // The hands hang on the rope.
    CStep(kAir);
    EXPECT_NEAR(Hands().x, Rope()->climberHandPos.x, 1e-3f);
    EXPECT_NEAR(Hands().y, Rope()->climberHandPos.y, 1e-3f);
    EXPECT_NEAR(Hands().z, Rope()->climberHandPos.z, 1e-3f);

    // A stick at exactly the dead zone is neutral.
    const f32 at = Rope()->climberRopePos;
    for (s32 i = 0; i < 10; i++)
    {
        CStep(kDeadZone);
    }
    EXPECT_EQ(State(), "RopeClimbUpIdle01");
    EXPECT_EQ(Rope()->climberRopePos, at);

    // Full stick up: climbs at SPEED_UP, then dismounts at the anchor and
    // falls.
    CStep(kUp);
    EXPECT_EQ(State(), "RopeClimbUpMove01");
    ASSERT_TRUE(RunUntil(kUp, "RopeClimbDismountUp01")) << Show(trace);
    EXPECT_EQ(Rope()->climberRopePos, 0.0f);
    ASSERT_TRUE(RunUntil(kUp, "Fall01")) << Show(trace);
    EXPECT_EQ(Action(), s32(ePlayerAction_Fall));
    EXPECT_EQ(Rope()->climberEnt, nullptr); // leaving the action lets go
    EXPECT_EQ(p->contextManager.GetCurrentObject(), nullptr);
}

TEST_F(RopeActions, DownWhileFacingUpFlipsFirstThenClimbsDownToTheEnd)
{
    MountFromAFall();
    const f32 at = Rope()->climberRopePos;
    CStep(kDown);
    EXPECT_EQ(State(), "RopeClimbFlipDown01");
    EXPECT_EQ(Rope()->climberRopePos, at); // no climbing during the flip
    ASSERT_TRUE(RunUntil(kDown, "RopeClimbDownMove01")) << Show(trace);
    ASSERT_TRUE(RunUntil(kDown, "RopeClimbDismountDown01")) << Show(trace);
    EXPECT_EQ(Rope()->climberRopePos, 5.0f);
    EXPECT_FALSE(Saw(ePlayerAction_RopeClimb, "RopeClimbDownIdle01"));
}

TEST_F(RopeActions, TheSideStickSwingsOnlyWhileNotClimbing)
{
    MountFromAFall();
    CStep(kSide);
    EXPECT_GT(Rope()->swingAngleVel, 0.0f); // pushed towards the rope's right
    Rope()->Reset();
    Rope()->climberEnt = p;
    Rope()->climberRopePos = 4.0f;
    CStep({1.0f, 1.0f, false, false}); // up and to the side: climbing
    ASSERT_EQ(State(), "RopeClimbUpMove01");
    CStep({1.0f, 1.0f, false, false});
    EXPECT_EQ(Rope()->swingAngleVel, 0.0f);
}

TEST_F(RopeActions, TheJumpFollowsTheFacing)
{
    MountFromAFall();
    CStep(kRopeJump);
    EXPECT_EQ(State(), "RopeJumpUp01") << Show(trace);
    EXPECT_EQ(Action(), s32(ePlayerAction_RopeJump));
    EXPECT_EQ(Rope()->climberEnt, nullptr);

    trace.clear();
    Rope()->Reset();
    p->DisableGravity(false);
    MountFromAFall();
    ASSERT_TRUE(RunUntil(kDown, "RopeClimbDownMove01")) << Show(trace);
    ASSERT_TRUE(RunUntil(kAir, "RopeClimbDownIdle01")) << Show(trace);
    CStep(kRopeJump);
    EXPECT_EQ(State(), "RopeJumpDown01") << Show(trace);
}
