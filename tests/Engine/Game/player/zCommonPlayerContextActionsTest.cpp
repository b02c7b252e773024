// The context actions over the main character's action list: the
// tightrope walk and balance, the pole swing's fling and release, the
// springboard rides, the action launch and the lookout point.

#include "PlayerActionsFixture.h"

#include "xEvent.h"
#include "xMath.h"
#include "xNurbs.h"
#include "zCommonPlayerContextActions.h"
#include "zContextObjectTightrope.h"
#include "zHeistLookoutPoint.h"
#include "zLaunch.h"
#include "zSpringboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

namespace
{
// Test fixture that adds one rope, one bar and one springboard to the player of CommonActions.
// SetUp enters the rope and the board in the scene's base lists, so an action that searches the
// scene can find them. The bar is built but not entered: a test that wants it found by a search
// must list it itself.
struct ContextActions : CommonActions
{
    // A rope along +Z at height 0 from z = 0 to z = 10.
    f32 knots[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // With degree 1 and two control points the curve is the straight segment between them, so the
    // rope's end lies exactly at z = 10, the value the walking test compares with.
    xVec3 points[2] = {{0, 0, 0}, {0, 0, 10}};
    xNurbs curve{};
    // Raw aligned storage, filled by placement new in SetUp. The base lists and the accessors
    // below point into it, so the address of each object stays the same even when a test makes it
    // anew.
    alignas(zContextObjectTightrope) unsigned char ropeStore[sizeof(zContextObjectTightrope)];
    zContextObjectTightropeAsset ropeAsset{};
    // A bar along +X at height 2.3.
    alignas(zContextObjectPoleSwing) unsigned char poleStore[sizeof(zContextObjectPoleSwing)];
    xEnt poleEnt{};
    xEntFrame poleFrame{};
    // A springboard facing +Z at the origin: its model's matrix and, for
    // the tests that run it, the board's animation table.
    alignas(zSpringboard) unsigned char boardStore[sizeof(zSpringboard)];
    zSpringboardAsset boardAsset{};
    // The board takes its place and facing from boardMat through this instance. MakeBoard does not
    // reset the matrix, so a test may move the board first and make it again afterwards without
    // losing the placement.
    xModelInstance boardInst{};
    xMat4x3 boardMat{};
    xMemPool boardPool{};
    xAnimTable* boardTable = nullptr;

    void SetUp() override
    {
        CommonActions::SetUp();
        gSceneUpdateTime = kDt;
        // The two Max fields are last indices, not counts. A NURBS curve needs last knot = last
        // control point + degree + 1, here 1 + 1 + 1 = 3, which matches the four knots and two
        // points above.
        curve.degree = 1;
        curve.knotMaxIndex = 3;
        curve.controlMaxIndex = 1;
        curve.knot = knots;
        curve.control = points;
        auto* t = new (ropeStore) zContextObjectTightrope(nullptr);
        t->asset = &ropeAsset;
        t->curve = &curve;
        curve.getBoundBox(t->bound);
        // The box of a straight line along Z has no width or height. Grown by 10 on each side it
        // runs from -10 to 10 in x and y and from -10 to 20 in z, so a player a little beside or
        // above the rope is inside it.
        t->bound.lower = {t->bound.lower.x - 10, t->bound.lower.y - 10, t->bound.lower.z - 10};
        t->bound.upper = {t->bound.upper.x + 10, t->bound.upper.y + 10, t->bound.upper.z + 10};
        zscene.baseList[eBaseTypeTightrope] = ropeStore;
        zscene.baseCount[eBaseTypeTightrope] = 1;

        auto* ps = new (poleStore) zContextObjectPoleSwing(nullptr);
        // The frame is turned so that its at axis points along +X, the direction of the bar. Six
        // units measured from x = -3 along that axis reach x = 3, with x = 0 in the middle.
        poleFrame.mat.right = {0, 0, 1};
        poleFrame.mat.up = {0, 1, 0};
        poleFrame.mat.at = {1, 0, 0};
        poleFrame.mat.pos = {-3, 2.3f, 20};
        poleEnt.frame = &poleFrame;
        ps->pole = &poleEnt;
        ps->length = 6.0f;

        boardMat.right = {1, 0, 0};
        boardMat.up = {0, 1, 0};
        boardMat.at = {0, 0, 1};
        boardInst.Mat = &boardMat;
        MakeBoard(zSpringboard::Trampoline, 60.0f, 5, -1.0f);
    }
    void TearDown() override
    {
        // The scene's step time is a global, so it is put back to zero before the base fixture is
        // taken down and does not carry over into later tests.
        gSceneUpdateTime = 0.0f;
        CommonActions::TearDown();
    }
    zContextObjectTightrope* Rope() { return reinterpret_cast<zContextObjectTightrope*>(ropeStore); }
    zContextObjectPoleSwing* Pole() { return reinterpret_cast<zContextObjectPoleSwing*>(poleStore); }
    zSpringboard* Board() { return reinterpret_cast<zSpringboard*>(boardStore); }

    // A board of `type` at `angle` degrees whose throw rises 6 + 3 x size +
    // adjustment (under the fixture's gravity of -10, size 5 with -1 throws
    // at 20, size 13 at 30).
    void MakeBoard(u32 type, f32 angle, u8 size, f32 adjustment)
    {
        // The asset is cleared first because some tests call this several times with different
        // types and sizes. The launch speed follows from the rise h as sqrt(2 x gravity x h): size
        // 5 with -1 rises 6 + 15 - 1 = 20, which gives sqrt(2 x 10 x 20) = 20.
        boardAsset = {};
        boardAsset.dyn.base.id = 0x77;
        boardAsset.dyn.base.baseType = eBaseTypeSpringboard;
        boardAsset.type = u8(type);
        boardAsset.size = size;
        boardAsset.adjustment = adjustment;
        // Made as the scene makes it, less the model the test gives it.
        auto* b = new (boardStore) zSpringboard(nullptr);
        // The constructor was given no asset, so the asset, id, type, flags and model are filled
        // in by hand. The launch angle is set last, on a board that already has its asset and
        // model.
        b->asset = &boardAsset;
        b->id = 0x77;
        b->baseType = eBaseTypeSpringboard;
        b->baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        b->model = &boardInst;
        b->SetLaunchAngle(angle);
        zscene.baseList[eBaseTypeSpringboard] = boardStore;
        zscene.baseCount[eBaseTypeSpringboard] = 1;
    }
    // The board's animation, its compression `compress` seconds long.
    void AnimateBoard(f32 compress)
    {
        // Call this after MakeBoard, since the animation is bound to Board() and its model
        // instance. Each state gets a file of 0.3 s except the compression, whose length the test
        // chooses, so that a charge level can be worked out from the time run.
        boardTable = zSpringboard::CreateAnimTable();
        ASSERT_NE(boardTable, nullptr);
        for (xAnimState* s = boardTable->StateList; s != nullptr; s = s->Next)
        {
            const std::string name = s->Name;
            xAnimTableAddFileID(boardTable, File(name == "SpringboardCompress01" ? compress : 0.3f), s->ID, 0, 0);
        }
        xAnimPoolInit(&boardPool, 1, 1, 1, 4);
        ASSERT_NE(xAnimPoolAlloc(&boardPool, Board(), boardTable, &boardInst), nullptr);
        xAnimPlaySetState(&boardInst.Anim->Single[0], xAnimTableGetState(boardTable, "SpringboardIdle01"), 0.0f);
    }
    // The board's frames over `seconds`, as its entity update runs them.
    void RunBoard(f32 seconds)
    {
        // Rounded rather than cut off: 0.5 s at 60 frames a second must give 30 frames, and a
        // quotient a hair below 30 would otherwise lose one and shift the charge.
        const s32 n = s32(std::lround(seconds / kDt));
        for (s32 i = 0; i < n; i++)
        {
            xModelUpdate(&boardInst, kDt);
        }
    }

    // One frame as the player runs it, with the manager's start-of-frame
    // call and the velocity's displacement before the move.
    void CStep(const Input& in, bool context = false)
    {
        // Jump and context write both the pressed and the held state, so each call with the flag
        // set counts as a new press. To press once, pass the flag for one frame and clear it in
        // the next.
        zPlayerInput& pin = p->GetPlayerInput();
        pin.stick1 = {in.x, in.y};
        pin.pressed.jump = in.jump;
        pin.on.jump = in.jump;
        pin.on.contextMove = context;
        pin.pressed.contextMove = context;
        p->contextManager.BeginUpdate(p, kDt);
        // Timestep goes to every action in the list, not just the current one. That is how the
        // tightrope's lean can change while the player is still falling.
        for (u32 id = 0; id < p->actionManager.GetListSize(); id++)
        {
            p->actionManager.GetAction(id)->Timestep(kDt);
        }
        // The animation runs before the movement step, as in the player's
        // frame: the entry checks ask for the search that the move runs.
        xAnimPlayChooseTransition(inst.Anim);
        xAnimPlayUpdate(inst.Anim, kDt);
        // The displacement starts as velocity times the step, and the current action may then
        // change or replace it in Move. Position is advanced from what Move leaves in dpos, so an
        // action can place the player exactly, whatever the velocity says.
        frame.dpos = frame.vel;
        frame.dpos.Scale(kDt);
        p->actionManager.Move(&scene, kDt, &frame);
        frame.mat.pos.x += frame.dpos.x;
        frame.mat.pos.y += frame.dpos.y;
        frame.mat.pos.z += frame.dpos.z;
        // The test says whether there is floor, as this step runs no collision of its own. The
        // flag is set after the move, so the transition search above sees it in the next frame.
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, in.floor);
        p->actionManager.Update(kDt);
        // A pair is recorded when the action or the state changes, which keeps the trace short
        // enough to print in a failure message and lets Saw ask for states that have already
        // passed.
        const std::pair<s32, std::string> now{Action(), State()};
        if (trace.empty() || trace.back() != now)
        {
            trace.push_back(now);
        }
    }
    // Puts the player into `state` of action `id`.
    void Enter(u32 id, const char* state)
    {
        // The state is looked up first, so a misspelt name fails before anything changes. In a
        // helper, ASSERT_NE returns from the helper alone and the test goes on. Setting the
        // current action also ends the one before it, with its side effects, such as a pole swing
        // letting go of its bar.
        xAnimState* s = xAnimTableGetState(table, state);
        ASSERT_NE(s, nullptr) << state;
        p->actionManager.SetCurrentAction(p->actionManager.GetAction(id));
        xAnimPlaySetState(Single(), s, 0.0f);
    }
    f32 Speed() const { return std::sqrt(frame.vel.dot(frame.vel)); }
};

const Input kFly{0.0f, 0.0f, false, false};
const Input kFlyJump{0.0f, 0.0f, true, false};
} // namespace

// ---- tightrope -------------------------------------------------------------------------------

TEST_F(ContextActions, AFallingPlayerLandsOnTheRopeWalksItAndStepsOffAtItsEnd)
{
    p->flags |= 0x1; // a moving entity: the movement step runs
    p->actionManager.SetCurrentAction(p->actionManager.GetAction(ePlayerAction_Fall));
    xAnimPlaySetState(Single(), xAnimTableGetState(table, "Fall01"), 0.0f);
    // The start is 0.3 beside and 0.4 above the rope, so the mount has to bring the player in on
    // both axes before the checks for x = 0 and y = 0 can hold.
    frame.mat.pos = {0.3f, 0.4f, 2.0f};
    frame.vel = {0, -3, 0};
    // Falling with the context button held: found, approached, mounted.
    for (s32 i = 0; i < 40 && State() != "TightropeIdle01"; i++)
    {
        // Rewritten each frame to keep the fall at a steady 3 units a second, or 0.05 a frame. It
        // also means that the zero vertical speed checked after the loop was set within the very
        // step that reached the idle state.
        frame.vel.y = -3.0f;
        CStep(kFly, true);
    }
    ASSERT_EQ(State(), "TightropeIdle01") << Show(trace);
    EXPECT_EQ(Action(), s32(ePlayerAction_Tightrope));
    EXPECT_TRUE(p->contextManager.Mounted());
    EXPECT_NEAR(frame.mat.pos.x, 0.0f, 1e-4f);
    EXPECT_NEAR(frame.mat.pos.y, 0.0f, 1e-4f);
    EXPECT_EQ(frame.vel.y, 0.0f);
    // Full stick along the rope: walk to its end, exactly onto it, then off.
    auto* rope = Get<zPlayerTightrope>(ePlayerAction_Tightrope);
    // The lean can build up while the player is in the air, so the fall before the mount may have
    // left some. It is cleared to start the walk balanced.
    rope->leanAngle = 0.0f;
    rope->leanSpeed = 0.0f;
    const Input ahead{0.0f, 1.0f, false, false};
    bool sawEnd = false;
    // The walk from z = 2 to z = 10 has 240 frames, or 4 s, to finish. The loop ends early once
    // the dismount hands over to another action.
    for (s32 i = 0; i < 240 && Action() == s32(ePlayerAction_Tightrope); i++)
    {
        rope->leanAngle = 0.0f; // hold the balance for this walk
        CStep(ahead);
        // The position is compared in the first frame that reports the end, because the dismount
        // may carry the player past z = 10 in later frames.
        if (rope->hitEnd && !sawEnd)
        {
            sawEnd = true;
            EXPECT_NEAR(frame.mat.pos.z, 10.0f, 1e-4f);
        }
    }
    EXPECT_TRUE(sawEnd) << Show(trace);
    EXPECT_TRUE(Saw(ePlayerAction_Tightrope, "TightropeWalk01"));
    EXPECT_TRUE(Saw(ePlayerAction_Tightrope, "TightropeDismount01")) << Show(trace);
    EXPECT_EQ(p->contextManager.GetCurrentObject(), nullptr);
}

TEST_F(ContextActions, WithoutTheStickTheLeanGrowsUntilTheFallAt45Degrees)
{
    auto* t = Get<zPlayerTightrope>(ePlayerAction_Tightrope);
    struct Case
    {
        f32 start;
        bool right;
    };
    // The two starts mirror each other: a small positive lean must end in a fall to the right, a
    // negative one in a fall to the left.
    for (const Case& c : {Case{0.01f, true}, Case{-0.01f, false}})
    {
        t->leanAngle = c.start;
        t->leanSpeed = 0.0f;
        t->angleDiff = 0.0f;
        f32 last = std::fabs(t->leanAngle);
        s32 frames = 0;
        // UpdateLean is driven directly, without animation, and the two checks are polled as the
        // transitions would poll them. The limit of 600 frames, 10 s, turns a lean that stops
        // growing into a failure instead of an endless loop.
        while (!t->FallRightCheck(nullptr, nullptr) && !t->FallLeftCheck(nullptr, nullptr) && frames < 600)
        {
            t->UpdateLean(0.0f, 1.0f, kDt);
            // The size of the lean may never shrink from one frame to the next while the stick is
            // at rest, whichever side it is on.
            EXPECT_GE(std::fabs(t->leanAngle), last);
            last = std::fabs(t->leanAngle);
            frames++;
        }
        EXPECT_LT(frames, 600);
        EXPECT_EQ(t->FallRightCheck(nullptr, nullptr) != 0, c.right);
        EXPECT_GT(std::fabs(t->leanAngle), 45.0f * xPI / 180.0f);
    }
    // Exactly upright stays upright.
    t->leanAngle = 0.0f;
    // Zero lean with zero speed is a balance point: the growth needs a lean to start from, so the
    // result is compared exactly and not within a tolerance.
    t->leanSpeed = 0.0f;
    t->UpdateLean(0.0f, 1.0f, kDt);
    EXPECT_EQ(t->leanAngle, 0.0f);
}

TEST_F(ContextActions, TurningAroundNeedsOver153DegreesAndHalfDeflection)
{
    auto* t = Get<zPlayerTightrope>(ePlayerAction_Tightrope);
    struct Case
    {
        f32 deg;
        f32 mag;
        bool turns;
    };
    for (const Case& c :
         {Case{150, 1, false}, Case{154, 1, true}, Case{-154, 1, true}, Case{180, 0.49f, false}, Case{180, 0.5f, true}})
    {
        // The cases lie close around both limits. 150 degrees is refused and 154 accepted on
        // either side, so the sign of the angle does not matter; at 180 degrees a deflection of
        // 0.49 is refused and 0.5 is accepted, so that limit is inclusive.
        t->angleDiff = c.deg * xPI / 180.0f;
        t->magnitude = c.mag;
        EXPECT_EQ(t->TurnAroundCheck(nullptr, nullptr) != 0, c.turns) << c.deg << " " << c.mag;
    }
    // Pulling back gives a negative speed: neither idle nor walk.
    t->speed = -1.0f;
    EXPECT_FALSE(t->IdleCheck(nullptr, nullptr));
    EXPECT_FALSE(t->WalkCheck(nullptr, nullptr));
}

TEST_F(ContextActions, TheLeanGrowsInTheAirAndClearsOnTheGround)
{
    auto* t = Get<zPlayerTightrope>(ePlayerAction_Tightrope);
    Enter(ePlayerAction_Fall, "Fall01");
    // From exactly zero the lean must still start in the air. Sixty steps make one second, which
    // adds 0.33 to a first push of 0.01, 0.34 in all. The absolute value is compared because the
    // side is not part of the rule.
    t->leanAngle = 0.0f;
    p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
    for (s32 i = 0; i < 60; i++)
    {
        t->Timestep(kDt);
    }
    EXPECT_NEAR(std::fabs(t->leanAngle), 0.01f + 0.33f, 1e-3f);
    p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    Enter(ePlayerAction_Idle, "Idle01");
    t->Timestep(kDt);
    EXPECT_EQ(t->leanAngle, 0.0f);
}

// ---- pole swing ----------------------------------------------------------------------------------

TEST_F(ContextActions, AJumpEarlyInASpinFlingsAtOnceForwardAndUp)
{
    // This test lists the bar in the scene as well, so that a search made while swinging can find
    // it. The grab is skipped by setting the current object and the mounted mark by hand.
    zscene.baseList[eBaseTypePoleSwing] = poleStore;
    zscene.baseCount[eBaseTypePoleSwing] = 1;
    p->contextManager.currentObject = Pole();
    p->contextManager.mounted = 1;
    // Under the bar, which crosses x = 0 at z = 20 and height 2.3.
    frame.mat.pos = {0, 0, 20};
    Enter(ePlayerAction_PoleSwing, "PoleSwingGrab01");
    CStep(kFly);
    ASSERT_EQ(State(), "PoleSwingSpin01") << Show(trace);
    EXPECT_EQ(frame.vel.y, 0.0f);
    // Late in the spin the press waits for the spin's end.
    Run(kFly, 0.5f);
    CStep(kFlyJump);
    EXPECT_EQ(State(), "PoleSwingSpin01");
    // Within 0.22 s of the next spin: at once.
    for (s32 i = 0; i < 60 && !(State() == "PoleSwingFling01"); i++)
    {
        // No further press is given here: the fling must come from the one press made before the
        // loop, remembered until the next spin begins.
        CStep(kFly);
    }
    ASSERT_EQ(State(), "PoleSwingFling01") << Show(trace);
    // The fling sets the velocity outright: 20 up and 8.9 along the player's facing, which is +Z
    // in this fixture. The bar is let go in the same step, so a search may pick up the next
    // object.
    EXPECT_NEAR(frame.vel.y, 20.0f, 1e-4f);
    EXPECT_NEAR(frame.vel.z, 8.9f, 1e-4f);
    EXPECT_EQ(p->contextManager.GetCurrentObject(), nullptr);
}

TEST_F(ContextActions, APressInTheFirstFudgeTimeOfASpinFlingsWithoutWaiting)
{
    p->contextManager.currentObject = Pole();
    p->contextManager.mounted = 1;
    Enter(ePlayerAction_PoleSwing, "PoleSwingGrab01");
    CStep(kFly);
    ASSERT_EQ(State(), "PoleSwingSpin01");
    CStep(kFlyJump); // 1/60 s into the spin
    CStep(kFly);
    EXPECT_EQ(State(), "PoleSwingFling01") << Show(trace);
}

TEST_F(ContextActions, LeavingTheBarWithoutAFlingReleasesIt)
{
    auto* ps = Get<zPlayerPoleSwing>(ePlayerAction_PoleSwing);
    p->contextManager.currentObject = Pole();
    p->contextManager.mounted = 1;
    Enter(ePlayerAction_PoleSwing, "PoleSwingSpin01");
    // The launch exit: End without a fling.
    Enter(ePlayerAction_Launch, "Idle01");
    EXPECT_EQ(p->contextManager.GetCurrentObject(), nullptr);
    // Collision is part of the release: a player who left the bar without it would pass through
    // the world.
    EXPECT_TRUE(p->Get_collisionOn());
    // After a fling the manager may hold the next object: it is kept.
    p->contextManager.currentObject = Pole();
    p->contextManager.mounted = 1;
    Enter(ePlayerAction_PoleSwing, "PoleSwingSpin01");
    // The callback is run directly to mark the swing as flung. End is then called by itself, with
    // the rope standing in for an object found during the flight, and must leave that object in
    // place.
    ps->FlingCB(nullptr, nullptr);
    p->contextManager.currentObject = Rope();
    ps->End();
    EXPECT_EQ(p->contextManager.GetCurrentObject(), Rope());
}

TEST_F(ContextActions, AStickWithinTheAngleOrTooWeakNeverReverses)
{
    auto* ps = Get<zPlayerPoleSwing>(ePlayerAction_PoleSwing);
    struct Case
    {
        f32 x, y;
        bool back;
    };
    // The player faces +Z; the camera looks along +Z.
    for (const Case& c :
         {Case{0, -1, true}, Case{0, -0.4f, false}, Case{1, 0, false}, Case{0.9f, -0.6f, true}, Case{0, 1, false}})
    {
        // Stick y = -1 points back towards the camera. (0.9, -0.6) is about 124 degrees from the
        // facing and counts as backwards, while (1, 0) at 90 degrees does not. (0, -0.4) points
        // straight back but is too weak.
        p->GetPlayerInput().stick1 = {c.x, c.y};
        EXPECT_EQ(ps->StickBackwards(), c.back) << c.x << " " << c.y;
    }
}

// ---- springboards ---------------------------------------------------------------------------------

TEST_F(ContextActions, TrampolineTimingDecidesTheLaunch)
{
    // The compression lasts about a second here, so the window for a good press runs from roughly
    // 0.75 s to 1.25 s after the landing. The cases fall before it, in each half of it and after
    // it.
    struct Case
    {
        const char* what;
        f32 pressAt; // seconds after the landing; < 0 for no press
        bool full;
    };
    const Case cases[] = {
        {"no press", -1.0f, false},
        {"early in the compression", 0.3f, false},
        {"in the last 0.25 s of the compression", 0.85f, true},
        {"in the first 0.25 s of the launch", 1.1f, true},
        {"late in the launch", 1.5f, false},
    };
    xVec3 full;
    for (const Case& c : cases)
    {
        trace.clear();
        // A new board for each case, so that no state of the last ride is carried into the next.
        MakeBoard(zSpringboard::Trampoline, 60.0f, 5, -1.0f);
        Board()->GetLaunchVelocity(full);
        p->springboard = Board();
        frame.mat.pos = {0, 0, 0};
        frame.vel = {0, 0, 0};
        Enter(ePlayerAction_Trampoline, "SpringboardCompress01");
        f32 t = 0.0f;
        bool pressed = false;
        xVec3 launched{};
        bool done = false;
        for (s32 i = 0; i < 240 && !done; i++)
        {
            // True for a single frame, the first at or after the chosen time, since a press held
            // over several frames could reach the window from outside it.
            const bool press = c.pressAt >= 0.0f && !pressed && t >= c.pressAt;
            pressed = pressed || press;
            CStep(Input{0, 0, press, true});
            t += kDt;
            if (State() == "SpringboardFly01" || State() == "SpringboardFailed01")
            {
                // The velocity is taken in the very frame the flight state appears, before later
                // frames of gravity can change it.
                launched = frame.vel;
                done = true;
            }
        }
        ASSERT_TRUE(done) << c.what << Show(trace);
        EXPECT_EQ(State(), c.full ? "SpringboardFly01" : "SpringboardFailed01") << c.what << Show(trace);
        const f32 len = std::sqrt(launched.dot(launched));
        // Lengths are compared, not components. A timed press gives the board's own speed, 20 for
        // this size; a missed one gives the fixed weak speed of 15 whatever the board could do.
        EXPECT_NEAR(len, c.full ? std::sqrt(full.dot(full)) : 15.0f, 1e-3f) << c.what;
    }
}

TEST_F(ContextActions, AChargeboardReleasedAtHalfLaunchesBetweenWeakAndFull)
{
    MakeBoard(zSpringboard::Chargeboard, 70.0f, 13, 0.0f);
    AnimateBoard(1.0f);
    auto* cb = Get<zPlayerChargeboard>(ePlayerAction_Chargeboard);
    // The action's methods are called directly in the order of a ride: Begin starts the
    // compression, LaunchCB fixes the charge, End gives the player the velocity.
    cb->springboard = Board();
    cb->Begin();
    RunBoard(0.5f);
    cb->LaunchCB(nullptr, nullptr);
    EXPECT_NEAR(cb->scale, 0.5f, 1e-5f);
    EXPECT_EQ(Board()->GetState(), zSpringboard::Launching);
    cb->End();
    // Half of the 1 s compression gives a scale of 0.5, and the speed is mixed between weak and
    // full: 15 + 0.5 x 15 = 22.5.
    EXPECT_NEAR(Speed(), 15.0f + 0.5f * (30.0f - 15.0f), 1e-3f);
    // The board stays with the player after End, because the board launch that follows still needs
    // it. That action's Begin clears the pointer, as checked at the end of this test.
    EXPECT_EQ(p->springboard, Board());
    // A full charge launches at the full speed, and the board launch keeps it.
    RunBoard(0.5f);
    cb->Begin();
    // Two seconds are longer than the 1 s compression, so the board comes to rest fully compressed
    // and the scale is at its top.
    RunBoard(2.0f);
    EXPECT_EQ(Board()->GetState(), zSpringboard::Compressed);
    cb->LaunchCB(nullptr, nullptr);
    cb->End();
    EXPECT_NEAR(Speed(), 30.0f, 1e-3f);
    Get<zPlayerBoardLaunch>(ePlayerAction_BoardLaunch)->Begin();
    EXPECT_NEAR(Speed(), 30.0f, 1e-3f);
    EXPECT_EQ(p->springboard, nullptr);
}

TEST_F(ContextActions, ABoardAt90DegreesNeitherPullsNorTurns)
{
    auto* tr = Get<zPlayerTrampoline>(ePlayerAction_Trampoline);
    // The player stands at the origin and the board 2 units away along +X, so a pull shows up in
    // dpos.x.
    boardMat.pos = {2, 0, 0};
    boardMat.at = {1, 0, 0};
    for (f32 angle : {90.0f, 60.0f})
    {
        MakeBoard(zSpringboard::Trampoline, angle, 5, -1.0f);
        frame.mat.pos = {0, 0, 0};
        frame.dpos = {0, 0, 0};
        // Cleared for each angle, so that a mode bit left by one pass cannot satisfy the check of
        // the other.
        frame.mode = 0;
        tr->InterpolateToBoard(Board(), kDt);
        if (angle == 90.0f)
        {
            EXPECT_EQ(frame.dpos.x, 0.0f);
            EXPECT_EQ(frame.mode, 0u);
        }
        else
        {
            EXPECT_NEAR(frame.dpos.x, 4.0f * kDt, 1e-6f); // INTERP_SPEED
            EXPECT_NE(frame.mode & 0x20, 0u);
        }
    }
}

TEST_F(ContextActions, TurnToFaceTakesTheShortWayAcrossHalfATurn)
{
    // The facing is at 3 radians and the target at -3. Subtracting them gives 6 radians, nearly a
    // full turn, but the short way across the half turn is 2 x pi - 6, about 0.283.
    frame.mat.at = {std::sin(3.0f), 0, std::cos(3.0f)};
    const xVec3 dir{std::sin(-3.0f), 0, std::cos(-3.0f)};
    EXPECT_TRUE(zPlayerSpringboard::TurnToFace(&frame, dir, 1.0f));
    EXPECT_NEAR(frame.drot.angle, 2.0f * xPI - 6.0f, 1e-4f);
    // The target is now at pi, about 0.142 radians away. A hundredth of a frame is too short to
    // turn that far, so the result is false: not yet facing.
    EXPECT_FALSE(zPlayerSpringboard::TurnToFace(&frame, xVec3{0, 0, -1}, kDt / 100.0f));
}

TEST_F(ContextActions, ABouncePadStartsAWeakFlightInTheApex)
{
    // Under gravity -50 the flight's first half second decides: a throw of
    // 4.5 units (21.2 a second) peaks within it, one of 18 (42.4) does not.
    zscene.gravity = -50.0f;
    scene.gravity = -50.0f;
    struct Case
    {
        u8 size;
        f32 adjustment;
        const char* state;
    };
    for (const Case& c : {Case{0, -1.5f, "SpringboardApex01"}, Case{4, 0.0f, "SpringboardFly01"}})
    {
        trace.clear();
        MakeBoard(zSpringboard::BouncePad, 90.0f, c.size, c.adjustment);
        Enter(ePlayerAction_Fall, "Fall01");
        // Handing the falling player a board is what starts the launch. One step has to take him
        // out of the fall and into the right flight state.
        p->springboard = Board();
        CStep(kFly);
        const f32 speed = std::sqrt(2.0f * 50.0f * (6.0f + 3.0f * c.size + c.adjustment));
        EXPECT_EQ(State(), c.state) << speed << Show(trace);
        EXPECT_EQ(Action(), s32(ePlayerAction_BoardLaunch));
        // At 90 degrees the whole speed goes upwards, so the vertical part equals the full launch
        // speed.
        EXPECT_NEAR(frame.vel.y, speed, 1e-3f);
        EXPECT_EQ(Board()->GetState(), zSpringboard::Launching);
        EXPECT_FALSE(Get<zPlayerBoardLaunch>(ePlayerAction_BoardLaunch)->faceVel); // straight up: no turn
    }
}

// ---- action launch and lookout ----------------------------------------------------------------------

namespace
{
std::vector<u32> gLaunchEvents;
// Stands in for the launch's event handler and keeps the events in order of arrival. The list is
// global, so a test clears it before each part it wants to count.
s32 RecordLaunchCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    gLaunchEvents.push_back(event);
    return 1;
}

// Counts the calls the lookout action makes instead of acting on them, so the test can tell when
// input starts to get through and how often the overlays are drawn.
struct FakeLookout : zHeistLookoutPoint
{
    s32 inputs = 0;
    s32 overlays = 0;
    void HandleInput(zPad*, f32) override { inputs++; }
    void RenderOverlays() override { overlays++; }
};
} // namespace

TEST_F(ContextActions, AnEarlyReleaseOfTheWindUpReportsFailureAndACompletedLaunchDoesNot)
{
    zLaunch l(nullptr);
    l.baseFlags |= k_XBASE_ENABLED;
    l.eventFunc = RecordLaunchCB;
    p->currAction = &l;
    gLaunchEvents.clear();
    // Wound up, then the launch falls back to Released: the player idles.
    Enter(ePlayerAction_ActionLaunch, "ActionLaunchIdle01");
    // The launch is never run itself. Its state is written by hand, and the player's transitions
    // are expected to follow it in the next step.
    l.launchState = eLaunchStateWindupFlingWait;
    CStep({});
    EXPECT_EQ(State(), "ActionLaunchIdle01");
    l.launchState = eLaunchStateReleased;
    CStep({});
    EXPECT_EQ(State(), "Idle01") << Show(trace);
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(gLaunchEvents.size(), 2u); // the failure, then the interaction's stop
    EXPECT_EQ(gLaunchEvents[0], u32(eEventFailure));
    EXPECT_EQ(p->currAction, nullptr);

    // Landed: the launch goes back to Released through the action's end.
    gLaunchEvents.clear();
    p->currAction = &l;
    Enter(ePlayerAction_ActionLaunch, "ActionLaunchFall01");
    l.launchState = eLaunchStateFlungLand;
    CStep({});
    EXPECT_EQ(State(), "ActionLaunchLand01");
    // Long enough for the landing animation to run out and the action to end by itself. That end
    // must put the launch back to Released without sending a failure.
    Run({}, 1.5f);
    EXPECT_NE(Action(), s32(ePlayerAction_ActionLaunch)) << Show(trace);
    EXPECT_EQ(l.GetState(), eLaunchStateReleased);
    for (u32 e : gLaunchEvents)
    {
        EXPECT_NE(e, u32(eEventFailure));
    }
}

TEST_F(ContextActions, TheLaunchFollowsItsMatrixHorizontallyOnTheGround)
{
    zLaunch l(nullptr);
    p->currAction = &l;
    l.launchState = eLaunchStateWindupFlingWait;
    // The facing is copied from the player, so the target differs from him in position alone.
    l.playerMat = frame.mat;
    l.playerMat.pos = {1, 2, 3};
    auto* a = Get<zPlayerActionLaunch>(ePlayerAction_ActionLaunch);
    for (const char* s : {"ActionLaunchIdle01", "ActionLaunchLift01"})
    {
        Enter(ePlayerAction_ActionLaunch, s);
        p->currAction = &l; // entering again ended the last one
        l.launchState = eLaunchStateWindupFlingWait;
        frame.mat.pos = {0, 0, 0};
        frame.dpos = {0, 0, 0};
        a->Move(&scene, kDt, &frame);
        // The whole offset is covered in a single move whatever the step time: 1 in x for both
        // states. Height is followed in the lift alone, 2 there and 0 while standing, so that a
        // player on the ground stays on it.
        EXPECT_NEAR(frame.dpos.x, 1.0f, 1e-5f) << s;
        EXPECT_NEAR(frame.dpos.y, std::string(s) == "ActionLaunchLift01" ? 2.0f : 0.0f, 1e-5f) << s;
    }
}

TEST_F(ContextActions, ALaunchWhoseInteractionIsGoneMovesAsUsualAndQuits)
{
    zLaunch l(nullptr);
    p->currAction = &l;
    Enter(ePlayerAction_ActionLaunch, "ActionLaunchLift01");
    // The interaction disappears in the middle of the lift. The step must neither follow a launch
    // that is gone nor stay in the action, and as there is no floor the player falls.
    p->currAction = nullptr;
    CStep(kFly);
    EXPECT_EQ(State(), "Fall01") << Show(trace);
    EXPECT_EQ(Action(), s32(ePlayerAction_Fall));
}

TEST_F(ContextActions, TheLookoutIgnoresThePadForASecond)
{
    FakeLookout look;
    p->currAction = &look;
    Step({});
    ASSERT_EQ(State(), "UseLookoutPoint01") << Show(trace);
    EXPECT_EQ(Action(), s32(ePlayerAction_UseLookoutPoint));
    const xVec3 at = frame.mat.pos;
    // With the step that entered the action this makes about 0.92 s, still inside the second. The
    // next 0.2 s pass it.
    Run({0, 1, false, true}, 0.9f);
    EXPECT_EQ(look.inputs, 0);
    Run({0, 1, false, true}, 0.2f);
    EXPECT_GT(look.inputs, 0);
    // The stick was held forward all the time, so an unchanged position shows that the action
    // keeps the input from moving the player.
    EXPECT_EQ(frame.mat.pos.z, at.z); // the player does not move
    p->actionManager.Render();
    EXPECT_EQ(look.overlays, 1);
    p->currAction = nullptr;
    Step({});
    EXPECT_EQ(State(), "Idle01");
}
