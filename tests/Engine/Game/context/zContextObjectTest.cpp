// The context object manager's search and approach, the tightrope and pole
// swing mount tests, and the objects' asset checks.

#include "PlayerActionsFixture.h"

#include "xDynAsset.h"
#include "xMath.h"
#include "xNurbs.h"
#include "xString.h"
#include "zContextObject.h"
#include "zContextObjectTightrope.h"
#include "xParticleBatch.h"
#include "zFXGlint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

namespace
{
// A straight rope from a to b (a degree-1 curve).
struct Line
{
    // Repeating each end knot degree + 1 times pins the curve to both points, so the parameter
    // runs evenly from 0 at a to 1 at b.
    f32 knots[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    xVec3 points[2];
    xNurbs curve{};
    Line(const xVec3& a, const xVec3& b) : points{a, b}
    {
        // Two control points of degree 1 need 2 + 1 + 1 = 4 knots. The two max fields hold last
        // indices, not counts, hence 3 and 1.
        curve.degree = 1;
        curve.knotMaxIndex = 3;
        curve.controlMaxIndex = 1;
        // The curve points into this object's own arrays. A copied or moved Line would still refer
        // to the old object's arrays, so the fixture keeps them on the heap and stores pointers.
        curve.knot = knots;
        curve.control = points;
    }
};

// Builds ropes and poles by hand in raw storage, bypassing their asset loading, and registers them
// in the scene's lists for the context manager to search. MakeRopes or MakePoles must run before
// Ropes() or Poles() is used, because the storage holds no objects until then. Search then drives
// one whole manager frame.
struct ContextObjects : CommonActions
{
    // Owns the curves that the ropes point to. They stay alive until TearDown, even when MakeRopes
    // runs again within a test.
    std::vector<Line*> lines;
    alignas(zContextObjectTightrope) unsigned char ropeStore[2][sizeof(zContextObjectTightrope)];
    alignas(zContextObjectPoleSwing) unsigned char poleStore[2][sizeof(zContextObjectPoleSwing)];
    zContextObjectTightropeAsset ropeAsset[2]{};
    xEnt poleEnt[2]{};
    xEntFrame poleFrame[2]{};

    void SetUp() override
    {
        CommonActions::SetUp();
        // The glint tests count units in the particle batches, so these are entered here and left
        // again in TearDown, before the base fixture goes down.
        xParticleBatchSceneEnter();
        // MoveTowardsMountPoint takes no time step, yet its test expects MOUNT_SPEED_MIN * kDt, so
        // the global frame time has to equal kDt.
        gSceneUpdateTime = kDt;
        p->contextManager.MountReset();
        p->Set_collisionOn(); // standing counts only with collision on
    }
    void TearDown() override
    {
        for (Line* l : lines)
        {
            delete l;
        }
        gSceneUpdateTime = 0.0f;
        xParticleBatchSceneExit();
        CommonActions::TearDown();
    }
    // Views the raw bytes as an array; index i is valid only once MakeRopes has built that many
    // ropes.
    zContextObjectTightrope* Ropes() { return reinterpret_cast<zContextObjectTightrope*>(ropeStore); }
    zContextObjectPoleSwing* Poles() { return reinterpret_cast<zContextObjectPoleSwing*>(poleStore); }
    // Glint records out this scene (none are aged here).
    static u32 Glints() { return zFX::glint::need_setup ? 0u : u32(xParticleBatchUnitsUsed(zFX::glint::system_id)); }

    // Ropes along the given lines (a null line: a rope without its curve).
    void MakeRopes(std::initializer_list<std::pair<xVec3, xVec3>> ends, bool withCurve = true)
    {
        // At most two entries fit the storage. A second call builds new ropes over the old ones,
        // which lets a test loop over several layouts.
        u32 i = 0;
        for (const auto& e : ends)
        {
            auto* t = new (ropeStore[i]) zContextObjectTightrope(nullptr);
            t->asset = &ropeAsset[i];
            if (withCurve)
            {
                lines.push_back(new Line(e.first, e.second));
                t->curve = &lines.back()->curve;
                t->curve->getBoundBox(t->bound);
                // The curve's own box has no thickness for a straight rope, so it is grown by
                // MAGNETIZE_DIST on all six sides. The "outside the grown box" case of the
                // tightrope test depends on this.
                t->bound.lower.x -= MAGNETIZE_DIST, t->bound.lower.y -= MAGNETIZE_DIST;
                t->bound.lower.z -= MAGNETIZE_DIST, t->bound.upper.x += MAGNETIZE_DIST;
                t->bound.upper.y += MAGNETIZE_DIST, t->bound.upper.z += MAGNETIZE_DIST;
            }
            i++;
        }
        zscene.baseList[eBaseTypeTightrope] = ropeStore;
        // The count limits the list to the ropes built by this call, so leftovers of a longer
        // earlier layout are not listed.
        zscene.baseCount[eBaseTypeTightrope] = i;
    }
    // Bars from `at` along +X of `length`, hands facing +Z.
    void MakePoles(std::initializer_list<xVec3> ats, f32 length, bool withPole = true)
    {
        u32 i = 0;
        for (const xVec3& at : ats)
        {
            auto* ps = new (poleStore[i]) zContextObjectPoleSwing(nullptr);
            // The bar runs along the frame's at axis, here +X, and its right axis, here +Z, is the
            // side that counts as forward. The position is one end of the bar, not its middle: a
            // length of 6 from x = 0 covers 0 to 6.
            poleFrame[i].mat.right = {0, 0, 1};
            poleFrame[i].mat.up = {0, 1, 0};
            poleFrame[i].mat.at = {1, 0, 0};
            poleFrame[i].mat.pos = at;
            poleEnt[i].frame = &poleFrame[i];
            ps->pole = withPole ? &poleEnt[i] : nullptr;
            ps->length = length;
            i++;
        }
        zscene.baseList[eBaseTypePoleSwing] = poleStore;
        zscene.baseCount[eBaseTypePoleSwing] = i;
    }
    // One search frame: the player at `pos` moving by `dpos`, with the
    // context button held, asking for the given kinds.
    zContextObject* Search(const xVec3& pos, const xVec3& dpos, std::initializer_list<zContextObjectType> kinds,
                           bool floor = false)
    {
        frame.mat.pos = pos;
        frame.dpos = dpos;
        // Standing needs this flag and collision together. A mount turns collision off, so a later
        // search that is meant to stand must turn it on again.
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, floor);
        p->GetPlayerInput().on.contextMove = 1;
        // The order matters: BeginUpdate opens the frame, the wanted kinds are named next, and
        // Update does the search. The button stays held afterwards, so a test that wants it
        // released must clear it.
        p->contextManager.BeginUpdate(p, kDt);
        for (zContextObjectType k : kinds)
        {
            p->contextManager.CheckObjectType(k);
        }
        p->contextManager.Update(p, kDt);
        return p->contextManager.GetCurrentObject();
    }
};
} // namespace

TEST_F(ContextObjects, OnTheGroundNoSearchAndAPressInTheAirArmsItUntilLanding)
{
    MakeRopes({{{-5, 0, 0}, {5, 0, 0}}});
    const xVec3 down{0, -0.1f, 0};
    EXPECT_EQ(Search({0, 0.2f, 0}, down, {ezContextObjectType_Tightrope}, true), nullptr);
    EXPECT_FALSE(p->contextManager.attemptContextMove);
    // Pressed once in the air, then let go: the search stays armed.
    p->GetPlayerInput().on.contextMove = 1;
    // Twenty units to the side of the rope there is nothing to catch, so this frame can only set
    // the latch.
    Search({0, 5, 20}, down, {ezContextObjectType_Tightrope});
    EXPECT_TRUE(p->contextManager.attemptContextMove);
    p->GetPlayerInput().on.contextMove = 0;
    p->contextManager.BeginUpdate(p, kDt);
    p->contextManager.CheckObjectType(ezContextObjectType_Tightrope);
    // The step of -0.1 from the last search is still in the frame, so the player counts as falling
    // just above the rope, now with the button up.
    frame.mat.pos = {0, 0.2f, 0};
    p->contextManager.Update(p, kDt);
    EXPECT_EQ(p->contextManager.GetCurrentObject(), &Ropes()[0]);
    EXPECT_TRUE(p->contextManager.Mounting());
    EXPECT_FALSE(p->Get_collisionOn());
    // Landing clears the latch.
    p->contextManager.MountReset();
    Search({0, 5, 20}, down, {ezContextObjectType_Tightrope});
    p->GetPlayerInput().on.contextMove = 0;
    p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    // The mount above turned collision off, and without it the floor flag would not count as
    // standing and the latch would stay set.
    p->Set_collisionOn();
    p->contextManager.Update(p, kDt);
    EXPECT_FALSE(p->contextManager.attemptContextMove);
}

TEST_F(ContextObjects, OnlyTheAskedKindsAreSearchedAndAStateChangeSkipsTheFrame)
{
    MakeRopes({{{-5, 0, 0}, {5, 0, 0}}});
    EXPECT_EQ(Search({0, 0.2f, 0}, {0, -0.1f, 0}, {ezContextObjectType_PoleSwing}), nullptr);
    // This spot and the remaining downward step are enough for a catch in the test above, and the
    // button is still held, so the changed state id alone prevents the mount here.
    frame.mat.pos = {0, 0.2f, 0};
    p->contextManager.BeginUpdate(p, kDt);
    p->contextManager.CheckObjectType(ezContextObjectType_Tightrope);
    p->contextManager.animStateID ^= 1; // the animation moved on this frame
    p->contextManager.Update(p, kDt);
    EXPECT_EQ(p->contextManager.GetCurrentObject(), nullptr);
}

TEST_F(ContextObjects, TheNearerObjectWinsAcrossKinds)
{
    struct Case
    {
        xVec3 ropeAt;
        xVec3 poleAt;
        bool rope;
    };
    // The player at (0, 0.3, 0); the hands 2.3 above.
    for (const Case& c : {Case{{0, 0, 0}, {-3, 2.6f + 1.0f, 0}, true}, Case{{0, 0, 1.2f}, {-3, 2.6f, 0.2f}, false}})
    {
        p->contextManager.MountReset();
        MakeRopes({{{-5, c.ropeAt.y, c.ropeAt.z}, {5, c.ropeAt.y, c.ropeAt.z}}});
        MakePoles({c.poleAt}, 6.0f);
        zContextObject* got =
            Search({0, 0.3f, 0}, {0, -0.1f, 0}, {ezContextObjectType_Tightrope, ezContextObjectType_PoleSwing});
        // The two arms have different pointer types, so one is cast to the common base for the
        // conditional to compile.
        EXPECT_EQ(got, c.rope ? static_cast<zContextObject*>(&Ropes()[0]) : &Poles()[0]) << c.rope;
    }
}

TEST_F(ContextObjects, TheApproachMovesAtLeastTheMinimumSpeedAndSnapsExactly)
{
    const xVec3 target{1.0f, 0.0f, 0.0f};
    frame.mat.pos = {0, 0, 0};
    frame.dpos = {0, 0, 0};
    EXPECT_FALSE(zContextObject::MoveTowardsMountPoint(frame, target));
    EXPECT_NEAR(frame.dpos.x, MOUNT_SPEED_MIN * kDt, 1e-6f);
    // A faster own movement is kept as the step.
    frame.dpos = {0.5f, 0, 0};
    EXPECT_FALSE(zContextObject::MoveTowardsMountPoint(frame, target));
    EXPECT_NEAR(frame.dpos.x, 0.5f, 1e-6f);
    // Within reach: exactly onto the point.
    frame.mat.pos = {0.95f, 0.01f, 0};
    frame.dpos = {0, 0, 0};
    EXPECT_TRUE(zContextObject::MoveTowardsMountPoint(frame, target));
    EXPECT_EQ(frame.mat.pos.x + frame.dpos.x, 1.0f);
    EXPECT_EQ(frame.mat.pos.y + frame.dpos.y, 0.0f);
}

TEST_F(ContextObjects, MatchOrientationTurnsTheShortWayAtTheLimit)
{
    frame.mat.at = {0, 0, 1};
    frame.mat.right = {1, 0, 0};
    const f32 limit = zContextObject::ROTATION_SPEED * kDt;
    // Three quarters of a turn one way is a quarter turn the other way, so the angle must come out
    // negative. It is cut to one frame's limit, and false means that there is more to turn.
    EXPECT_FALSE(zContextObject::MatchOrientation(frame, 3.0f * xPI / 2.0f, kDt)); // = -pi/2
    EXPECT_NEAR(frame.drot.angle, -limit, 1e-6f);
    // Half the limit fits into one frame, so the turn completes. The expected angle is again
    // measured from +Z: the first call requested a rotation in drot and left the matrix alone.
    EXPECT_TRUE(zContextObject::MatchOrientation(frame, limit * 0.5f, kDt));
    EXPECT_NEAR(frame.drot.angle, limit * 0.5f, 1e-6f);
}

TEST_F(ContextObjects, ATightropeCatchesAFallingPlayerOnly)
{
    MakeRopes({{{-5, 0, 0}, {5, 0, 0}}});
    struct Case
    {
        const char* what;
        xVec3 pos;
        xVec3 dpos;
        f32 vy;
        bool caught;
    };
    const Case cases[] = {
        {"falling just above", {1, 0.3f, 0}, {0, -0.1f, 0}, -6, true},
        {"rising through", {1, 0.3f, 0}, {0, 0.1f, 0}, 6, false},
        {"standing", {1, 0.3f, 0}, {0, 0, 0}, 0, false},
        {"below the rope", {1, -0.3f, 0}, {0, -0.1f, 0}, -6, false},
        // Three above, falling at 6: the predicted arc crosses the rope.
        {"caught early by the prediction", {1, 3, 0}, {0, -0.1f, 0}, -6, true},
        {"the arc passes 2 beside", {1, 3, 2}, {0, -0.1f, 0}, -6, false},
        {"outside the grown box", {1, 11, 0}, {0, -0.1f, 0}, -6, false},
    };
    for (const Case& c : cases)
    {
        zContextObject::MountData data{};
        // CanMount is called directly, without the manager, so button and floor play no part. The
        // best distance starts huge for each case, so that an earlier catch cannot outbid a later
        // one.
        f32 best = 1e38f;
        frame.mat.pos = c.pos;
        frame.dpos = c.dpos;
        frame.vel = {0, c.vy, 0};
        EXPECT_EQ(Ropes()[0].CanMount(p, data, best), c.caught) << c.what;
        if (c.caught)
        {
            // (1 + 5) / 10 = 0.6; the tolerance of 0.01 is 0.1 units along the rope.
            EXPECT_NEAR(data.tightrope.u, 0.6f, 0.01f) << c.what; // x = 1 along -5..5
        }
    }
    // Gravity off (already held by something): never.
    p->DisableGravity(true);
    zContextObject::MountData data{};
    f32 best = 1e38f;
    frame.mat.pos = {1, 0.3f, 0};
    frame.dpos = {0, -0.1f, 0};
    EXPECT_FALSE(Ropes()[0].CanMount(p, data, best));
}

TEST_F(ContextObjects, PoleHandsStayAHandWidthFromTheEnds)
{
    // With the hands 2.3 above the player's position, a player at y = 0 has them exactly at the
    // bar's height.
    MakePoles({{0, 2.3f, 0}}, 6.0f);
    struct Case
    {
        f32 x;
        f32 handX;
    };
    // Hands are clamped to 0.75 from either end, so to 0.75..5.25 on a bar of 6. Players half a
    // unit beyond an end are still accepted and pulled inwards, while 3.0 stays as it is.
    for (const Case& c :
         {Case{-0.5f, 0.75f}, Case{0.5f, 0.75f}, Case{3.0f, 3.0f}, Case{5.6f, 5.25f}, Case{6.5f, 5.25f}})
    {
        zContextObject::MountData data{};
        f32 best = 1e38f;
        frame.mat.pos = {c.x, 0.0f, 0.0f};
        ASSERT_TRUE(Poles()[0].CanMount(p, data, best)) << c.x;
        EXPECT_NEAR(data.poleSwing.pos.x, c.handX, 1e-5f) << c.x;
        // The mount position is where the player goes, not the hands: 2.3 for the bar less 2.3 for
        // the reach gives 0.
        EXPECT_NEAR(data.poleSwing.pos.y, 0.0f, 1e-5f);
        EXPECT_TRUE(data.poleSwing.forward); // the player faces +Z, the bar's right
    }
    // Too far from the bar's axis, or beyond the end's reach.
    zContextObject::MountData data{};
    f32 best = 1e38f;
    // The hands are at y = -0.2, which is 2.5 below the bar; the next position is level with it
    // but 2.5 past its end.
    frame.mat.pos = {3.0f, -2.5f, 0.0f};
    EXPECT_FALSE(Poles()[0].CanMount(p, data, best));
    frame.mat.pos = {-2.5f, 0.0f, 0.0f};
    EXPECT_FALSE(Poles()[0].CanMount(p, data, best));
}

TEST_F(ContextObjects, ObjectsWithoutTheirCurveOrPoleAreInert)
{
    // Both objects are still listed in the scene, so the search does visit them and each has to
    // refuse by itself. With its curve, the rope would catch a player at this position.
    MakeRopes({{{-5, 0, 0}, {5, 0, 0}}}, false);
    MakePoles({{0, 2.6f, 0}}, 6.0f, false);
    zContextObjectManager::Setup();
    EXPECT_EQ(Search({1, 0.2f, 0}, {0, -0.1f, 0}, {ezContextObjectType_Tightrope, ezContextObjectType_PoleSwing}),
              nullptr);
    // Glints add up over the scene, so only the difference from this count tells whether new ones
    // appeared.
    const u32 before = Glints();
    for (s32 i = 0; i < 30; i++)
    {
        p->contextManager.UpdateProximityFX(p, kDt);
    }
    EXPECT_EQ(Glints(), before);
    Ropes()[0].Draw(); // draws nothing and does not crash
    zContextObject::MountData data{};
    EXPECT_FALSE(Ropes()[0].Mount(p, data, kDt));
    EXPECT_FALSE(Poles()[0].Mount(p, data, kDt));
    EXPECT_EQ(Ropes()[0].ClearChkby(), 0);
}

TEST_F(ContextObjects, NearbyObjectsGlintButNotTheMountedOne)
{
    MakeRopes({{{-5, 0, 0}, {5, 0, 0}}});
    zContextObjectManager::Setup();
    u32 before = Glints();
    frame.mat.pos = {0, 1, 0};
    for (s32 i = 0; i < 60; i++)
    {
        p->contextManager.UpdateProximityFX(p, kDt);
    }
    EXPECT_GT(Glints() - before, 50u); // both ends
    // Marks the rope as mounted by writing the manager's fields directly, without an approach. The
    // player stays where the rope glinted a moment ago, so being mounted is the only difference.
    p->contextManager.currentObject = &Ropes()[0];
    p->contextManager.mounted = 1;
    before = Glints();
    for (s32 i = 0; i < 60; i++)
    {
        p->contextManager.UpdateProximityFX(p, kDt);
    }
    EXPECT_EQ(Glints(), before);
}

TEST_F(ContextObjects, TheSeventeenthEffectRegistrationIsIgnored)
{
    zContextObjectManager::Setup();
    // Sized once and never grown, because the manager stores the addresses of these elements.
    std::vector<xEnt> ents(17);
    for (xEnt& e : ents)
    {
        zContextObjectManager::AddEntFX(&e);
    }
    EXPECT_EQ(zContextObjectManager::entFXCount, 16);
    // Slot 15 holds the sixteenth entity, so the first sixteen were kept in order and the last one
    // was dropped rather than replacing an entry.
    EXPECT_EQ(zContextObjectManager::entFXList[15], &ents[15]);
}

TEST_F(ContextObjects, DismountTurnsCollisionBackOnOnlyWhileMounting)
{
    MakeRopes({{{-5, 0, 0}, {5, 0, 0}}});
    ASSERT_NE(Search({1, 0.2f, 0}, {0, -0.1f, 0}, {ezContextObjectType_Tightrope}), nullptr);
    EXPECT_FALSE(p->Get_collisionOn());
    p->contextManager.Dismount(p);
    EXPECT_TRUE(p->Get_collisionOn());
    EXPECT_EQ(p->contextManager.GetCurrentObject(), nullptr);
    // Collision is now off for a reason other than a mount, and a dismount with no current object
    // must not turn it back on.
    p->Clear_collisionOn();
    p->contextManager.Dismount(p); // nothing current: only clears
    EXPECT_FALSE(p->Get_collisionOn());
}

// ---- assets -------------------------------------------------------------------------------

namespace
{
// Fills in just the header fields, id, type and version, and leaves the rest zero, so that a test
// can damage one thing at a time.
template <class A>
A MakeAsset(u32 id)
{
    A a{};
    a.dyn.base.id = id;
    a.dyn.type = xStrHash(A::type_name());
    a.dyn.version = A::VERSION;
    return a;
}
} // namespace

TEST_F(ContextObjects, DamagedAssetsMakeInertObjects)
{
    zSceneObjHashtableInit(16);
    xEnt notAnEntity{};
    notAnEntity.id = 0x51;
    // The id can be found in the table, but the object is neither a curve nor an entity. It serves
    // below as a wrong curve and as a wrong pole.
    notAnEntity.baseFlags = k_XBASE_ENABLED; // no entity flag
    zSceneObjHashtableAdd(0x51, &notAnEntity);

    // Too short: inert, keeps its id.
    auto rope = MakeAsset<zContextObjectTightropeAsset>(0x41);
    alignas(zContextObjectTightrope) unsigned char store[sizeof(zContextObjectTightrope)];
    // The size passed is what gets damaged here; the structure behind it is complete.
    zContextObjectTightrope::Init(store, &rope.dyn, 20);
    auto* t = reinterpret_cast<zContextObjectTightrope*>(store);
    EXPECT_EQ(t->id, 0x41u);
    EXPECT_FALSE(t->Usable());
    // Its curve id names no curve: inert.
    rope.curveID = 0x51;
    zContextObjectTightrope::Init(store, &rope.dyn, sizeof(rope));
    EXPECT_FALSE(t->Usable());
    // A link count that runs past the asset: inert.
    rope.dyn.base.linkCount = 3;
    // The size covers the asset alone, with no room for the three links it claims. The whole asset
    // is refused, so the object ends up with a null asset pointer.
    zContextObjectTightrope::Init(store, &rope.dyn, sizeof(rope));
    EXPECT_EQ(t->asset, nullptr);

    auto pole = MakeAsset<zContextObjectPoleSwingAsset>(0x42);
    pole.poleID = 0x51; // not an entity
    // A valid length, so that the unresolved pole is the only reason left for the object to be
    // unusable.
    pole.length = 3.0f;
    alignas(zContextObjectPoleSwing) unsigned char pstore[sizeof(zContextObjectPoleSwing)];
    zContextObjectPoleSwing::Init(pstore, &pole.dyn, sizeof(pole));
    auto* ps = reinterpret_cast<zContextObjectPoleSwing*>(pstore);
    // The pole is looked up in Setup, so the result is checked after it and not straight after
    // Init.
    ps->Setup();
    EXPECT_FALSE(ps->Usable());
    pole.poleID = 0x99; // missing
    ps->Setup();
    EXPECT_FALSE(ps->Usable());
    zSceneObjHashtableExit();
}

TEST_F(ContextObjects, APoleWithoutAnAssetLengthTakesItsOrientedBox)
{
    zSceneObjHashtableInit(16);
    xEnt bar{};
    xEntFrame barFrame{};
    bar.id = 0x61;
    // The entity flag is what the wrong pole in the test above lacks; with it the id resolves.
    bar.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    bar.frame = &barFrame;
    bar.bound.type = k_XBOUNDTYPE_OBB;
    // The box is off centre along z, from -1.0 to 3.5. The length must be the full extent, 3.5 +
    // 1.0 = 4.5, and not just the upper bound.
    bar.bound.box.box.lower = {-0.1f, -0.1f, -1.0f};
    bar.bound.box.box.upper = {0.1f, 0.1f, 3.5f};
    zSceneObjHashtableAdd(0x61, &bar);
    auto pole = MakeAsset<zContextObjectPoleSwingAsset>(0x62);
    pole.poleID = 0x61;
    // Zero means that the asset gives no length, so Setup takes it from the entity's box.
    pole.length = 0.0f;
    alignas(zContextObjectPoleSwing) unsigned char pstore[sizeof(zContextObjectPoleSwing)];
    zContextObjectPoleSwing::Init(pstore, &pole.dyn, sizeof(pole));
    auto* ps = reinterpret_cast<zContextObjectPoleSwing*>(pstore);
    ps->Setup();
    EXPECT_TRUE(ps->Usable());
    EXPECT_FLOAT_EQ(ps->length, 4.5f);
    zSceneObjHashtableExit();
}
