// The main character's carrying over the bare action table: which
// carryable object the grab search takes, the pick-up's radius, the way out
// when the carried object vanishes, and the glide and roll uses.

#include "PlayerActionsFixture.h"
#include "xBound.h"
#include "xGrid.h"
#include "xQuickCull.h"
#include "xString.h"
#include "zCarryableObject.h"
#include "zGameCalls.h"
#include "zNiloPlayerCarry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A free carryable object standing at `at` with a sphere bound.
struct Crate
{
    // The parts point at each other once placed, and the grid links to the object, so a placed
    // crate must stay at one address.
    zCarryableObject obj{};
    xModelInstance inst{};
    xMat4x3 mat{};
    zCarryableObjectAsset asset{};
    zCarryableGlideUseProperty prop{};

    void Place(const xVec3& at, f32 r)
    {
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = at;
        inst.Mat = &mat;
        obj.model = &inst;
        obj.baseType = eBaseTypeCarryableObject;
        obj.baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
        obj.flags = XENT_FLAG_VISIBLE;
        obj.collType = XENT_COLLTYPE_DYN;
        obj.chkby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        obj.penby = obj.chkby;
        obj.carryAsset = &asset;
        // The type marks the property as a glide use. Its timer, 1.5 seconds, is the glide time a
        // crate gets when it is refilled.
        prop.base.head.type = zCarryableGlideUseProperty::TYPE;
        prop.base.animCode = xStrHash("Medium");
        prop.DirectionOfFlight = xStrHash("Down");
        prop.timer = 1.5f;
        obj.property = &prop.base;
        obj.bound.type = k_XBOUNDTYPE_SPHERE;
        obj.bound.sph.center = at;
        obj.bound.sph.r = r;
        // The bound has to be complete before the grid entry is made from it, and the entry before
        // the object is added.
        xBoundUpdate(&obj.bound);
        xGridBoundInit(&obj.gridb, &obj);
        xGridAdd(&colls_grid, &obj);
    }
};

// The shared action tests' player, plus collision grids to search and crates to find.
struct NiloCarry : CommonActions
{
    // Held by pointer so that a growing list does not move the crates: the grid's links and the
    // references returned by Add stay good until the list is cleared.
    std::vector<std::unique_ptr<Crate>> crates;
    xEnt wall{};
    xModelInstance wallInst{};
    xMat4x3 wallMat{};

    void SetUp() override
    {
        CommonActions::SetUp();
        // The upper corner comes first, then the lower. The world is 40 units across, so the 8 by
        // 8 grid has cells of 5.
        const xBox world{{20, 10, 20}, {-20, -10, -20}};
        xQuickCullInit(&world);
        xGridInit(&colls_grid, &world, 8, 8, 1);
        xGridInit(&colls_oso_grid, &world, 1, 1, 2);
        // The search measures from this centre, at height 0.5, so a crate at the same height and z
        // = 2.4 is exactly 2.4 away.
        p->bound.type = k_XBOUNDTYPE_SPHERE;
        p->bound.sph.center = {0.0f, 0.5f, 0.0f};
        p->bound.sph.r = 0.65f;
        xBoundUpdate(&p->bound);
    }
    void TearDown() override
    {
        // Undone in reverse: the grids go before the base class takes down what they were built
        // on.
        xGridKill(&colls_grid);
        xGridKill(&colls_oso_grid);
        CommonActions::TearDown();
    }
    Crate& Add(const xVec3& at, f32 r = 0.4f)
    {
        crates.push_back(std::make_unique<Crate>());
        crates.back()->Place(at, r);
        return *crates.back();
    }
    zNiloPlayerCarry* Carry() { return Get<zNiloPlayerCarry>(ePlayerAction_Carry); }
    // A static wall box across the way ahead.
    void Wall(f32 z)
    {
        wallMat.right = {1, 0, 0};
        wallMat.up = {0, 1, 0};
        wallMat.at = {0, 0, 1};
        wallInst.Mat = &wallMat;
        wall.model = &wallInst;
        wall.baseType = eBaseTypeStatic;
        wall.baseFlags = k_XBASE_IS_ENTITY;
        wall.flags = XENT_FLAG_VISIBLE;
        wall.collType = XENT_COLLTYPE_STAT;
        wall.chkby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        wall.bound.type = k_XBOUNDTYPE_BOX;
        // The wall is 6 wide, 0.1 thick and runs from 1 below the floor to 3 above it, so a line
        // to a crate straight behind it has to cross it.
        wall.bound.box.box = {{3.0f, 3.0f, z + 0.05f}, {-3.0f, -1.0f, z - 0.05f}};
        xBoundUpdate(&wall.bound);
        xGridBoundInit(&wall.gridb, &wall);
        xGridAdd(&colls_grid, &wall);
    }
    // Carrying `c` in the carry idle.
    void Hold(Crate& c)
    {
        // Skips the search and the pick-up. The record is filled before the action starts, because
        // carrying without an object leaves the action again.
        p->carry = zPlayerCarryInfo{};
        p->carry.grabbed = &c.obj;
        c.obj.Picked(p);
        p->actionManager.SetCurrentAction(Carry());
        xAnimPlaySetState(Single(), xAnimTableGetState(table, "CarryIdle01"), 0.0f);
    }
    void Press(const Input& in)
    {
        // The press lasts for one step only. Left set, it would count as a new press in the next
        // step and a pick-up could turn straight into a drop.
        p->GetPlayerInput().pressed.contextMove = 1;
        Step(in);
        p->GetPlayerInput().pressed.contextMove = 0;
    }
};
} // namespace

TEST_F(NiloCarry, GrabSearchTakesTheObjectMostStraightAheadAndRefusesTheUntakeable)
{
    // spoil, where given, runs after the crate is in the grid and makes an otherwise good crate
    // untakeable, so a refusal has one cause.
    struct Case
    {
        const char* what;
        xVec3 at;
        bool taken;
        void (*spoil)(NiloCarry&, Crate&);
    };
    // The cases near the height limit lie well within reach. At -0.25 the centres are sqrt(0.75² +
    // 1.5²), about 1.68, apart, under the 2.5 allowed, so only the height can refuse that crate.
    const Case cases[] = {
        {"ahead", {0.0f, 0.5f, 1.5f}, true, nullptr},
        {"0.15 below the feet", {0.0f, -0.15f, 1.5f}, true, nullptr},
        {"more than 0.2 below the feet", {0.0f, -0.25f, 1.5f}, false, nullptr},
        {"2.4 between the bound centres", {0.0f, 0.5f, 2.4f}, true, nullptr},
        {"farther than 2.5", {0.0f, 0.5f, 2.6f}, false, nullptr},
        {"behind a wall", {0.0f, 0.5f, 1.5f}, false, [](NiloCarry& f, Crate&) { f.Wall(1.0f); }},
        {"already carried", {0.0f, 0.5f, 1.5f}, false, [](NiloCarry& f, Crate& c) { c.obj.Picked(f.p); }},
        {"something rides on it", {0.0f, 0.5f, 1.5f}, false, [](NiloCarry&, Crate& c) { c.obj.driving_count = 1; }},
        {"hidden", {0.0f, 0.5f, 1.5f}, false, [](NiloCarry&, Crate& c) { xEntHide(&c.obj); }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // The grid is emptied before the crates are freed, as it links to them; the other way
        // round it would hold dead links. This also takes out a wall left by an earlier case.
        xGridEmpty(&colls_grid);
        crates.clear();
        Crate& c = Add(k.at);
        if (k.spoil != nullptr)
        {
            k.spoil(*this, c);
        }
        Carry()->TryGrab();
        // TryGrab reports through the action's fields: the object found, or null and the failed
        // mark. Reset clears both for the next case.
        EXPECT_EQ(Carry()->grabFound, k.taken ? &c.obj : nullptr);
        EXPECT_EQ(Carry()->grabFailed, k.taken ? 0 : 1);
        Carry()->Reset();
    }
}

TEST_F(NiloCarry, AheadBeatsSidewaysWhateverTheGridOrder)
{
    // A search that just kept the first or the last crate it met would pass one order and fail the
    // other.
    for (bool aheadFirst : {true, false})
    {
        SCOPED_TRACE(aheadFirst);
        xGridEmpty(&colls_grid);
        crates.clear();
        const xVec3 ahead{0.0f, 0.5f, 1.5f};
        // Both crates are 1.5 away on the ground, as 1.2² + 0.9² = 1.5², so distance cannot
        // decide. This one is about 53 degrees off the facing direction.
        const xVec3 side{1.2f, 0.5f, 0.9f};
        Crate& a = Add(aheadFirst ? ahead : side);
        Crate& b = Add(aheadFirst ? side : ahead);
        Carry()->TryGrab();
        EXPECT_EQ(Carry()->grabFound, aheadFirst ? &a.obj : &b.obj);
    }
}

TEST_F(NiloCarry, TheContextButtonPicksUpAndDropsAndNeverSearchesWhileCarrying)
{
    Crate& c = Add({0.0f, 0.5f, 1.2f});
    Run(kStill, 0.1f);
    Press(kStill);
    ASSERT_EQ(Action(), s32(ePlayerAction_Carry));
    EXPECT_EQ(State(), "CarryPickup01");
    EXPECT_EQ(p->carry.grabbed, &c.obj);
    EXPECT_EQ(c.obj.CarriedBy(), p);
    EXPECT_EQ(p->carry.targetRot, 0.0f); // straight ahead
    // Long enough for the pick-up to play out and hand over to the idle.
    Run(kStill, 1.1f);
    EXPECT_EQ(State(), "CarryIdle01");
    EXPECT_TRUE(static_cast<zNiloPlayer*>(p)->Carrying());
    // A second crate in reach is not searched for: the press drops.
    Add({0.3f, 0.5f, 1.0f});
    Press(kStill);
    EXPECT_EQ(State(), "CarryDrop01");
    // The drop has only begun: the object stays in the record until the animation has ended, and
    // is let go after that.
    EXPECT_EQ(p->carry.grabbed, &c.obj);
    Run(kStill, 1.1f);
    EXPECT_EQ(Action(), 0);
    EXPECT_EQ(p->carry.grabbed, nullptr);
    EXPECT_EQ(c.obj.CarriedBy(), nullptr);
    EXPECT_EQ(c.obj.pflags, k_XENT_HAS_GRAVITY); // put down, it falls to rest
}

TEST_F(NiloCarry, PickUpRadiusIsTheBoundsSmallestFullExtent)
{
    struct Case
    {
        u8 type;
        xBox box;
        f32 r;
        f32 radius;
    };
    // The first box measures 2 by 0.5 by 1, giving 0.5; the second 2 by 1 by 1, giving 1. A sphere
    // gives its radius, 0.7, and not its diameter.
    const Case cases[] = {
        {k_XBOUNDTYPE_OBB, {{1.0f, 0.25f, 0.5f}, {-1.0f, -0.25f, -0.5f}}, 0.0f, 0.5f},
        {k_XBOUNDTYPE_BOX, {{1.0f, 1.5f, 0.5f}, {-1.0f, 0.5f, -0.5f}}, 0.0f, 1.0f},
        {k_XBOUNDTYPE_SPHERE, {}, 0.7f, 0.7f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.radius);
        Crate& c = Add({0.0f, 0.5f, 1.2f});
        c.obj.bound.type = k.type;
        if (k.type == k_XBOUNDTYPE_SPHERE)
        {
            c.obj.bound.sph.r = k.r;
        }
        else
        {
            c.obj.bound.box.box = k.box;
        }
        p->carry = zPlayerCarryInfo{};
        // The found object is set by hand, so no search runs and the crate's grid entry, made for
        // its first sphere bound, need not match the new one. Begin takes the object over and
        // clears grabFound.
        Carry()->grabFound = &c.obj;
        Carry()->Begin();
        EXPECT_FLOAT_EQ(p->carry.radius, k.radius);
        EXPECT_EQ(Carry()->grabFound, nullptr);
        EXPECT_EQ(p->carry.grabTarget, 1u);
    }
}

TEST_F(NiloCarry, AVanishedObjectReturnsToIdleWalkOrRun)
{
    struct Case
    {
        const char* what;
        Input in;
        s32 action;
        bool hide; // hidden, else the carry record emptied
    };
    // The expected actions are 0 for idle, 2 for walk and 3 for run, so the way out follows the
    // stick held at that moment.
    const Case cases[] = {
        {"standing, emptied", kStill, 0, false},
        {"standing, hidden", kStill, 0, true},
        {"walking", kWalk, 2, false},
        {"running", kRun, 3, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        xGridEmpty(&colls_grid);
        crates.clear();
        Crate& c = Add({0.0f, 0.5f, 1.2f});
        p->actionManager.Reset();
        Run(kStill, 0.1f);
        Hold(c);
        Step(k.in);
        // With the object still there, the same stick keeps the character carrying. Only the
        // vanishing below can then cause the change.
        ASSERT_EQ(Action(), s32(ePlayerAction_Carry));
        if (k.hide)
        {
            xEntHide(&c.obj);
        }
        else
        {
            // This empties the record, whereas a hidden object is still named in it. The carry
            // action must notice both.
            static_cast<zNiloPlayer*>(p)->BreakGrab();
        }
        Run(k.in, 0.1f);
        EXPECT_EQ(Action(), k.action) << Show(trace);
        // The record may still name the hidden crate, which the next round frees.
        p->carry = zPlayerCarryInfo{};
    }
}

TEST_F(NiloCarry, GlideRefillsOnTheFloorHopsAt12AndClampsAtMinus20)
{
    Crate& c = Add({0.0f, 0.5f, 1.2f});
    Run(kStill, 0.1f);
    Hold(c);
    auto* glide = Get<zNiloPlayerUseGlide>(ePlayerAction_UseGlide);

    // On the floor every time step refills the glide time; off it, none.
    c.obj.SetTime(0.0f);
    // Off the floor first, with the time at 0, so that the 1.5 read afterwards can only come from
    // the floor.
    p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
    glide->Timestep(kDt);
    EXPECT_EQ(c.obj.GetTime(), 0.0f);
    p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    glide->Timestep(kDt);
    EXPECT_EQ(c.obj.GetTime(), 1.5f);

    // The action button starts it; a glide down from the floor hops at 12,
    // a flight up does not.
    struct Start
    {
        const char* dir;
        f32 vy;
    };
    for (const Start& s : {Start{"Down", NILOGLIDE_JUMPVEL}, Start{"Up", 0.0f}})
    {
        SCOPED_TRACE(s.dir);
        c.prop.DirectionOfFlight = xStrHash(s.dir);
        // With the speed cleared, what is read after the start is the start's own doing. Both
        // directions take the player off the floor, but only the downward glide adds the hop.
        frame.vel = {};
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
        p->actionManager.SetCurrentAction(glide);
        EXPECT_EQ(frame.vel.y, s.vy);
        EXPECT_FALSE(p->Get_floor_collision());
        // Back to carrying, so that the next round enters the glide afresh and its begin step runs
        // again.
        p->actionManager.SetCurrentAction(Carry());
    }

    // Falling faster than 20 is first held to 20, then lifted: the
    // acceleration cancels gravity (the fixture's player applies none of
    // its own).
    c.prop.DirectionOfFlight = xStrHash("Down");
    p->actionManager.SetCurrentAction(glide);
    p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
    frame.vel.y = -30.0f;
    glide->Move(&scene, kDt, &frame);
    // The order shows in the result: -30 is first raised to NILOGLIDE_INITVEL and one step of lift
    // less gravity is added to that. Adding the lift before the limit would give a different
    // speed.
    EXPECT_NEAR(frame.vel.y, NILOGLIDE_INITVEL + kDt * (NILOGLIDE_ACCEL - scene.gravity), 1e-4f);
    // Never faster up than the glide's own speed.
    frame.vel.y = -3.2f;
    // From -3.2 one step of lift would pass the glide speed, so the result is exactly the limit.
    glide->Move(&scene, kDt, &frame);
    EXPECT_EQ(frame.vel.y, NILOGLIDE_GLIDEVEL);
}

TEST_F(NiloCarry, GlideTimeRunsOutAndCannotStartAgainUntilTheFloorRefillsIt)
{
    Crate& c = Add({0.0f, 0.5f, 1.2f});
    Run(kStill, 0.1f);
    Hold(c);
    // Shortened before the run on the floor, so the refill gives 0.2 seconds instead of 1.5.
    c.prop.timer = 0.2f;
    Run(kStill, 0.1f); // on the floor: refilled
    const Input pressAir{0.0f, 0.0f, false, false, false, true};
    const Input holdAir{0.0f, 0.0f, false, false};
    // The button counts as held throughout, so the glide ends because its time is gone and not
    // because of a release.
    p->GetPlayerInput().on.actionMove = 1;
    Step(pressAir);
    EXPECT_EQ(Action(), s32(ePlayerAction_UseGlide)) << Show(trace);
    Run(holdAir, 0.4f);
    // The run is twice as long as the time given. The timer stops at exactly 0 and does not go
    // negative.
    EXPECT_EQ(c.obj.GetTime(), 0.0f);
    EXPECT_EQ(Action(), s32(ePlayerAction_Carry)) << Show(trace);
    Step(pressAir); // no time left in the air
    EXPECT_EQ(Action(), s32(ePlayerAction_Carry));
    p->GetPlayerInput().on.actionMove = 0;
}

TEST_F(NiloCarry, AUseWhoseObjectVanishedSkipsItsObjectStepsAndLeavesCarrying)
{
    Crate& c = Add({0.0f, 0.5f, 1.2f});
    Run(kStill, 0.1f);
    Hold(c);
    Run(kStill, 0.1f);
    const Input pressAir{0.0f, 0.0f, false, false, false, true};
    p->GetPlayerInput().on.actionMove = 1;
    Step(pressAir);
    ASSERT_EQ(Action(), s32(ePlayerAction_UseGlide));
    // Noted before the record is emptied. Finding the same value later shows that no step went on
    // counting the crate's time down.
    const f32 left = c.obj.GetTime();
    // The record is emptied mid-glide: nothing reads the object any more
    // and the character comes out of carrying.
    static_cast<zNiloPlayer*>(p)->BreakGrab();
    Run({0.0f, 0.0f, false, false}, 0.3f);
    EXPECT_EQ(c.obj.GetTime(), left);
    EXPECT_NE(Action(), s32(ePlayerAction_UseGlide)) << Show(trace);
    EXPECT_NE(Action(), s32(ePlayerAction_Carry)) << Show(trace);
    p->GetPlayerInput().on.actionMove = 0;
    // The begin and end steps of every use run without an object.
    for (u32 id = ePlayerAction_UseGeneric; id <= ePlayerAction_UseRoll; id++)
    {
        SCOPED_TRACE(id);
        p->actionManager.SetCurrentAction(p->actionManager.GetAction(id));
        p->actionManager.GetAction(id)->Update(kDt);
        p->actionManager.SetCurrentAction(p->actionManager.GetAction(ePlayerAction_Idle));
        // Whatever a use does to the character's visibility, it must not leave the character
        // hidden once it has ended.
        EXPECT_FALSE(p->GetFlagC(k_CPLAYER_HIDDEN));
    }
}

TEST(NiloRoll, FrictionTakesOnePointFivePercentAFrameAndSpeedNeverPasses11)
{
    zBallForces f;
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    f.SetVelocity({0.0f, 0.0f, 8.0f});
    // With no push, each frame keeps 98.5 percent of the frame before: 8 becomes 7.88, then about
    // 7.76. Comparing with the previous speed keeps rounding from adding up over the frames.
    for (s32 i = 0; i < 10; i++)
    {
        const f32 before = f.velocity.z;
        f.Update(m, 0.0f, 0.0f, kDt);
        EXPECT_FLOAT_EQ(f.velocity.z, before * (1.0f - 0.015f));
    }
    // Long frames push harder than friction holds back: the cap holds.
    f32 top = 0.0f;
    for (s32 i = 0; i < 200; i++)
    {
        f.Update(m, 0.0f, 1.0f, 0.1f);
        // The highest speed is kept because the limit alone would also hold for a ball that hardly
        // moved. The check after the loop shows that the cap is really reached.
        top = std::fmax(top, f.velocity.length());
        EXPECT_LE(f.velocity.length(), PLAYER_MAX_VEL + 1e-4f);
    }
    EXPECT_NEAR(top, PLAYER_MAX_VEL, 1e-3f);
    xEntFrame frame{};
    // Apply turns speed into a displacement for the frame: half a second at the current speed.
    f.Apply(&frame, 0.5f);
    EXPECT_NEAR(frame.dpos.z, 0.5f * f.velocity.z, 1e-5f);
}

TEST_F(NiloCarry, TheCarriedObjectsSphereNeverSinksBelowTheCharactersOwn)
{
    struct Case
    {
        f32 objectY;
        f32 sphereY;
    };
    // At 0.5 the sphere would reach below the floor, so its centre is lifted to its own radius and
    // its bottom rests at height 0. At 2 it is clear and follows the object.
    for (const Case& k : {Case{0.5f, CARRY_BOUND_RADIUS}, Case{2.0f, 2.0f}})
    {
        SCOPED_TRACE(k.objectY);
        xGridEmpty(&colls_grid);
        crates.clear();
        Crate& c = Add({0.3f, k.objectY, 1.0f});
        EXPECT_FALSE(Carry()->ExtraCarrySphere());
        Hold(c);
        ASSERT_TRUE(Carry()->ExtraCarrySphere());
        xSphere s{};
        Carry()->GetCarryBound(s);
        EXPECT_FLOAT_EQ(s.r, CARRY_BOUND_RADIUS);
        EXPECT_FLOAT_EQ(s.center.x, 0.3f);
        EXPECT_FLOAT_EQ(s.center.y, k.sphereY);
        // Emptied before the next round frees the crate, and so that the round starts with no
        // extra sphere.
        p->carry = zPlayerCarryInfo{};
    }
}

TEST_F(NiloCarry, AGlideHeldPastItsTakeOffGoesOnGlidingStillOrMoving)
{
    struct Case
    {
        const char* what;
        f32 stick;
    };
    for (const Case& k : {Case{"still", 0.0f}, Case{"moving", 0.8f}})
    {
        SCOPED_TRACE(k.what);
        xGridEmpty(&colls_grid);
        crates.clear();
        Crate& c = Add({0.0f, 0.5f, 1.2f});
        p->actionManager.Reset();
        // Starts the record of steps anew, so a failure prints only this case.
        trace.clear();
        Run(kStill, 0.1f);
        Hold(c);
        Run(kStill, 0.1f); // on the floor: refilled
        const Input pressAir{0.0f, k.stick, false, false, false, true};
        const Input holdAir{0.0f, k.stick, false, false};
        p->GetPlayerInput().on.actionMove = 1;
        // The animation system reports a state without a usable way on through stderr. Capturing
        // it lets the test fail on that message even if the state reached is the right one.
        testing::internal::CaptureStderr();
        Step(pressAir);
        // The take-off lasts a second; the glide time (1.5 s) outlasts it.
        Run(holdAir, 1.2f);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("no default conditionals"), std::string::npos) << said;
        EXPECT_EQ(Action(), s32(ePlayerAction_UseGlide)) << Show(trace);
        // After 1.2 seconds the take-off is over but the glide time is not, so the state must be
        // the glide that follows it.
        EXPECT_EQ(State(), "UseGlide01") << Show(trace);
        EXPECT_EQ(p->carry.grabbed, &c.obj);
        // Out of time it lands back in carrying, the object still held.
        Run(holdAir, 0.5f);
        // Under 0.3 seconds were left, so the 0.5 second run uses them up.
        EXPECT_EQ(c.obj.GetTime(), 0.0f);
        EXPECT_EQ(Action(), s32(ePlayerAction_Carry)) << Show(trace);
        EXPECT_EQ(p->carry.grabbed, &c.obj);
        p->GetPlayerInput().on.actionMove = 0;
        p->carry = zPlayerCarryInfo{};
    }
}

TEST_F(NiloCarry, ThePickUpAndThePutDownPlayTheObjectsSizeAndTheirReferencesFollow)
{
    // A variant per size class on the pick-up's and the put-down's states
    // and their references; the last one added is what a state plays when
    // nothing chooses.
    const char* sizes[] = {"Small", "Medium", "Large"};
    const char* states[] = {"CarryPickup01", "CarryPickup01X", "CarryDrop01", "CarryDrop01X"};
    xAnimFile* files[4][3] = {};
    for (u32 st = 0; st < 4; st++)
    {
        xAnimState* state = xAnimTableGetState(table, states[st]);
        ASSERT_NE(state, nullptr);
        for (u32 sz = 0; sz < 3; sz++)
        {
            // Each variant is as long as the state it belongs to, so the waits below fit whichever
            // one plays.
            files[st][sz] = File(Length(states[st]));
            xAnimTableAddFileID(table, files[st][sz], state->ID, xStrHash(sizes[sz]), 3);
        }
    }
    // Large is left out because it was added last: a state plays it without any choice being made,
    // so it would prove nothing. Small and Medium appear only if the size was looked up.
    for (u32 sz = 0; sz < 2; sz++)
    {
        SCOPED_TRACE(sizes[sz]);
        xGridEmpty(&colls_grid);
        crates.clear();
        Crate& c = Add({0.0f, 0.5f, 1.2f});
        // Replaces the Medium that Place has set. The hash must equal the one the files were added
        // under.
        c.prop.base.animCode = xStrHash(sizes[sz]);
        p->actionManager.Reset();
        p->carry = zPlayerCarryInfo{};
        Run(kStill, 0.1f);
        Press(kStill);
        ASSERT_EQ(State(), "CarryPickup01");
        EXPECT_EQ(Single()->State->Data, files[0][sz]);
        // The reference state must switch together with the state that plays; otherwise the hands
        // would be read from a reference of another size.
        EXPECT_EQ(xAnimTableGetState(table, "CarryPickup01X")->Data, files[1][sz]);
        Run(kStill, 1.1f);
        ASSERT_EQ(State(), "CarryIdle01");
        Press(kStill);
        ASSERT_EQ(State(), "CarryDrop01");
        EXPECT_EQ(Single()->State->Data, files[2][sz]);
        // The hands are read from the reference of the same size.
        p->UpdateGrabObject(kDt);
        EXPECT_EQ(xAnimTableGetState(table, "CarryDrop01X")->Data, files[3][sz]);
        Run(kStill, 1.1f);
        EXPECT_EQ(p->carry.grabbed, nullptr);
    }
}
