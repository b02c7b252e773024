// Climbable ropes: the anchor, the swing, the mount test and approach, the
// climb along the rope and the collision boxes.

#include "PlayerActionsFixture.h"

#include "xDynAsset.h"
#include "xMath.h"
#include "xModel.h"
#include "xString.h"
#include "zContextObject.h"
#include "zContextObjectClimbableRope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

namespace
{
using RopeAsset = zContextObjectClimbableRopeAsset;

RopeAsset MakeRopeAsset(u32 id, u32 anchor, f32 length, f32 yawDeg = 0.0f)
{
    RopeAsset a{};
    a.dyn.base.id = id;
    a.dyn.type = xStrHash(RopeAsset::type_name());
    a.dyn.version = RopeAsset::VERSION;
    a.mountObjectID = anchor;
    a.length = length;
    a.yaw = yawDeg;
    a.textureLength = 1.0f;
    return a;
}

struct Ropes : CommonActions
{
    static constexpr u32 kAnchorID = 0x71;
    alignas(zContextObjectClimbableRope) unsigned char store[2][sizeof(zContextObjectClimbableRope)];
    RopeAsset asset[2]{};
    // The anchor entity, at (0, 10, 0).
    xEnt anchor{};
    xModelInstance anchorModel{};
    xMat4x3 anchorMat{};

    void SetUp() override
    {
        CommonActions::SetUp();
        gSceneUpdateTime = kDt;
        p->contextManager.MountReset();
        p->Set_collisionOn();
        zSceneObjHashtableInit(16);
        anchor.id = kAnchorID;
        anchor.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        anchorMat.right = {1, 0, 0};
        anchorMat.up = {0, 1, 0};
        anchorMat.at = {0, 0, 1};
        anchorMat.pos = {0, 10, 0};
        anchorModel.Mat = &anchorMat;
        anchor.model = &anchorModel;
        zSceneObjHashtableAdd(kAnchorID, &anchor);
    }
    void TearDown() override
    {
        zSceneObjHashtableExit();
        gSceneUpdateTime = 0.0f;
        CommonActions::TearDown();
    }
    zContextObjectClimbableRope* Rope(u32 i = 0) { return reinterpret_cast<zContextObjectClimbableRope*>(store[i]); }
    // A rope of `length` hanging from the anchor entity, set up.
    zContextObjectClimbableRope* Make(u32 i, f32 length, f32 yawDeg = 0.0f, u32 anchorID = kAnchorID)
    {
        asset[i] = MakeRopeAsset(0x80 + i, anchorID, length, yawDeg);
        zContextObjectClimbableRope::Init(store[i], &asset[i].dyn, sizeof(RopeAsset));
        Rope(i)->Setup();
        return Rope(i);
    }
    // Places the player so that its hands are at `hands`, facing `facing`.
    void HandsAt(const xVec3& hands, const xVec3& facing = {0, 0, 1})
    {
        frame.mat.at = facing;
        frame.mat.up = {0, 1, 0};
        frame.mat.right = {facing.z, 0, -facing.x};
        const xVec3& g = ROPE_GRAB_POINT_UP;
        frame.mat.pos = {hands.x - facing.x * g.z, hands.y - g.y, hands.z - facing.z * g.z};
        frame.dpos = {0, 0, 0};
    }
};
} // namespace

TEST_F(Ropes, SetupFindsTheAnchorEntityAndFollowsIt)
{
    zContextObjectClimbableRope* r = Make(0, 5.0f, 90.0f);
    ASSERT_TRUE(r->Usable());
    EXPECT_TRUE(r->attachEnt);
    EXPECT_NEAR(asset[0].yaw, xPI / 2, 1e-6f); // radians from the constructor on
    EXPECT_NEAR(r->orientation.at.x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r->climberRopePos, 5.0f);
    EXPECT_FLOAT_EQ(r->climberHandPos.y, 5.0f);
    // Moved anchor: the hands and both boxes follow on the next update.
    anchorMat.pos = {3, 12, 0};
    r->Update(kDt);
    EXPECT_NEAR(r->climberHandPos.x, 3.0f, 1e-5f);
    EXPECT_NEAR(r->climberHandPos.y, 7.0f, 1e-5f);
    EXPECT_NEAR(r->collidables[0].bound.box.center.y, 9.5f, 1e-5f);
    EXPECT_NEAR(r->collidables[1].bound.box.center.y, 7.0f, 1e-5f);
    EXPECT_EQ(r->collidables[0].chkby, 0x18);
    EXPECT_EQ(r->collidables[0].bound.type, k_XBOUNDTYPE_OBB);
}

TEST_F(Ropes, AnAnchorThatDoesNotResolveLeavesTheRopeInert)
{
    zContextObjectClimbableRope* r = Make(0, 5.0f, 0.0f, 0x99);
    EXPECT_FALSE(r->Usable());
    r->swingAngleVel = 1.0f;
    r->Update(kDt);
    EXPECT_FLOAT_EQ(r->swingAngleVel, 1.0f); // never updated
    HandsAt({0, 8, -0.5f});
    f32 best = 1e38f;
    EXPECT_FALSE(r->CanMount(p, p->contextManager.GetMountData(), best));
    EXPECT_FALSE(r->Mount(p, p->contextManager.GetMountData(), kDt));

    // A damaged asset (too short, wrong version): inert, keeps its id.
    RopeAsset bad = MakeRopeAsset(0x90, kAnchorID, 5.0f);
    zContextObjectClimbableRope::Init(store[1], &bad.dyn, 20);
    EXPECT_EQ(Rope(1)->id, 0x90u);
    EXPECT_EQ(Rope(1)->asset, nullptr);
    Rope(1)->Setup();
    EXPECT_FALSE(Rope(1)->Usable());
    bad.dyn.base.linkCount = 2; // links past the asset's end
    zContextObjectClimbableRope::Init(store[1], &bad.dyn, sizeof(bad));
    EXPECT_EQ(Rope(1)->asset, nullptr);
}

TEST_F(Ropes, TheSwingDampsAndKeepsWithinItsLimit)
{
    zContextObjectClimbableRope* r = Make(0, 8.0f);
    const f32 w = ROPE_SWING_ANGULAR_FREQ;
    EXPECT_NEAR(w, 4.18879f, 1e-4f);
    // Hanging straight, no input: free damping, then the climber's.
    r->swingAngleVel = 1.0f;
    r->Update(kDt);
    EXPECT_NEAR(r->swingAngleVel, 1.0f - 2.5f * kDt, 1e-6f);
    EXPECT_NEAR(r->swingAngle, kDt * (1.0f + r->swingAngleVel) / 2, 1e-6f);
    r->Reset();
    r->climberEnt = p;
    r->swingAngleVel = 1.0f;
    r->Update(kDt);
    EXPECT_NEAR(r->swingAngleVel, 1.0f - kDt, 1e-6f);

    struct
    {
        f32 ropePos, limit;
    } limits[] = {{0.0f, xPI / 2}, {3.0f, xPI / 2}, {6.0f, std::tan(0.5f)}, {8.0f, std::tan(3.0f / 8.0f)}};
    for (const auto& c : limits)
    {
        EXPECT_NEAR(zContextObjectClimbableRope::SwingLimit(c.ropePos), c.limit, 1e-6f) << c.ropePos;
    }

    // At the limit the stick does nothing: the rope only falls back.
    r->Reset();
    r->climberRopePos = 6.0f;
    r->swingAngle = std::tan(0.5f);
    r->SwingInput(1.0f);
    r->Update(kDt);
    EXPECT_NEAR(r->swingAngleVel, -w * w * std::tan(0.5f) * kDt, 1e-5f);
    EXPECT_FLOAT_EQ(r->swingInput, 0.0f); // cleared by every update

    // Input accelerates the swing but never past the harmonic speed bound.
    r->Reset();
    r->climberRopePos = 2.0f;
    for (int i = 0; i < 600; i++)
    {
        r->SwingInput(1.0f);
        r->Update(kDt);
        ASSERT_LE(std::fabs(r->swingAngle), xPI / 2 + 0.05f);
    }
    // With a swing the hands leave the vertical, on the rope's circle.
    r->swingAngle = 0.5f;
    r->swingAngleVel = 0.0f;
    r->Update(kDt);
    const xVec3 h = r->climberHandPos;
    EXPECT_NEAR(std::sqrt(h.x * h.x + (10 - h.y) * (10 - h.y) + h.z * h.z), 2.0f, 1e-4f);
    EXPECT_GT(h.x, 0.5f); // positive swings towards +right of the rope
}

TEST_F(Ropes, TheMountTestRefusesOutOfReachAndPicksTheNearest)
{
    zContextObjectClimbableRope* r = Make(0, 5.0f); // anchor y 10, end y 5
    struct
    {
        const char* what;
        xVec3 hands;
        xVec3 facing;
        bool ok;
    } cases[] = {
        {"in reach, facing it", {0, 8, -1}, {0, 0, 1}, true},
        {"1.0 above the anchor", {0, 11.01f, -1}, {0, 0, 1}, false},
        {"just within above", {0, 10.99f, -1}, {0, 0, 1}, true},
        {"0.5 below the end", {0, 4.49f, -1}, {0, 0, 1}, false},
        {"just within below", {0, 4.51f, -1}, {0, 0, 1}, true},
        {"facing away", {0, 8, -1}, {0, 0, -1}, false},
        {"facing sideways", {0, 8, -1}, {1, 0, 0}, true},
        {"2.0 off", {0, 8, -2.0f}, {1, 0, 0}, false},
        {"just within 2.0", {0, 8, -1.99f}, {1, 0, 0}, true},
        {"on the rope", {0, 8, 0}, {0, 0, -1}, true},
    };
    for (const auto& c : cases)
    {
        HandsAt(c.hands, c.facing);
        f32 best = 1e38f;
        EXPECT_EQ(r->CanMount(p, p->contextManager.GetMountData(), best), c.ok) << c.what;
    }

    // Two ropes: the nearer wins; on a tie the first tested keeps it.
    Make(1, 5.0f);
    asset[1].mountObjectID = kAnchorID;
    zscene.baseList[eBaseTypeClimbableRope] = store;
    zscene.baseCount[eBaseTypeClimbableRope] = 2;
    auto search = [&](const xVec3& hands) {
        p->contextManager.MountReset();
        HandsAt(hands);
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
        p->GetPlayerInput().on.contextMove = 1;
        p->contextManager.BeginUpdate(p, kDt);
        p->contextManager.CheckObjectType(ezContextObjectType_ClimbableRope);
        p->contextManager.Update(p, kDt);
        return p->contextManager.GetCurrentObject();
    };
    EXPECT_EQ(search({0, 8, -1}), Rope(0));
    Rope(1)->pos = {0, 10, -0.5f};
    Rope(1)->attachEnt = 0;
    EXPECT_EQ(search({0, 8, -1}), Rope(1));
    Rope(1)->pos = {0, 10, -2.0f};
    EXPECT_EQ(search({0, 8, -1}), Rope(0));
    zscene.baseList[eBaseTypeClimbableRope] = nullptr;
    zscene.baseCount[eBaseTypeClimbableRope] = 0;
}

TEST_F(Ropes, TheApproachLiftsFromBelowAndHoldsOnceInPlaceAndTurned)
{
    zContextObjectClimbableRope* r = Make(0, 5.0f); // end at y 5
    // Below the end, off to the side, already facing the rope's yaw.
    HandsAt({0, 4.0f, -1.0f});
    frame.dpos = {0, -0.1f, 0};
    EXPECT_FALSE(r->Mount(p, p->contextManager.GetMountData(), kDt));
    EXPECT_NEAR(frame.dpos.y, ROPE_SPEED_Y_MIN * kDt, 1e-6f);
    EXPECT_NEAR(frame.dpos.z, ROPE_SPEED_XZ_MIN * kDt, 1e-6f);
    EXPECT_EQ(r->climberEnt, nullptr);

    // In reach horizontally and facing the rope's yaw: holds on.
    HandsAt({0, 7.0f, -0.05f});
    EXPECT_TRUE(r->Mount(p, p->contextManager.GetMountData(), kDt));
    EXPECT_EQ(r->climberEnt, p);
    EXPECT_NEAR(r->climberRopePos, 3.0f, 1e-4f);
    EXPECT_NEAR(r->climberHandPos.z, 0.0f, 1e-6f);

    // Facing the other way: in place but still turning.
    r->Reset();
    HandsAt({0, 7.0f, 0.0f}, {0, 0, -1});
    EXPECT_FALSE(r->Mount(p, p->contextManager.GetMountData(), kDt));
    EXPECT_EQ(r->climberEnt, nullptr);
}

TEST_F(Ropes, ClimbingStopsExactlyAtTheEndsAndPlacesTheHands)
{
    zContextObjectClimbableRope* r = Make(0, 5.0f);
    r->climberEnt = p;
    r->climberRopePos = 0.04f;
    EXPECT_TRUE(r->Ascend(kDt));
    EXPECT_EQ(r->climberRopePos, 0.0f);
    EXPECT_TRUE(r->Ascend(kDt)); // and on every later call
    EXPECT_EQ(r->climberRopePos, 0.0f);
    r->climberRopePos = 1.0f;
    EXPECT_FALSE(r->Ascend(kDt));
    EXPECT_NEAR(r->climberRopePos, 1.0f - ROPE_SPEED_UP * kDt, 1e-6f);
    r->climberRopePos = 4.95f;
    EXPECT_TRUE(r->Descend(kDt));
    EXPECT_EQ(r->climberRopePos, 5.0f);
    EXPECT_TRUE(r->Descend(kDt));
    r->climberRopePos = 2.0f;
    EXPECT_FALSE(r->Descend(kDt));
    EXPECT_NEAR(r->climberRopePos, 2.0f + ROPE_SPEED_DOWN * kDt, 1e-6f);

    // The hands land on climberHandPos; the grab point is taken along the
    // world axes.
    r->Update(kDt);
    frame.mat.pos = {1, 1, 1};
    r->UpdateClimberFrame();
    const xVec3& g = ROPE_GRAB_POINT_UP;
    EXPECT_NEAR(frame.dpos.x, r->climberHandPos.x - g.x - 1, 1e-5f);
    EXPECT_NEAR(frame.dpos.y, r->climberHandPos.y - g.y - 1, 1e-5f);
    EXPECT_NEAR(frame.dpos.z, r->climberHandPos.z - g.z - 1, 1e-5f);

    // The climber's own pass does not see the boxes.
    r->ClearCollisionFlags();
    EXPECT_EQ(r->collidables[0].chkby | r->collidables[1].penby, 0);
    r->RestoreCollisionFlags();
    EXPECT_EQ(r->collidables[1].chkby, 0x18);
    r->Dismount();
    EXPECT_EQ(r->climberEnt, nullptr);
    EXPECT_FLOAT_EQ(r->climberRopePos, 2.0f + ROPE_SPEED_DOWN * kDt); // kept until the next reset
}

TEST_F(Ropes, TheStripRunsFromTheAnchorThroughTheHandsToTheEnd)
{
    zContextObjectClimbableRope* r = Make(0, 4.0f);
    asset[0].textureLength = 2.0f;
    r->climberRopePos = 1.0f;
    r->Update(kDt);
    const s32 n = zContextObjectClimbableRope::StripVertexCount();
    ASSERT_EQ(n, 4 * (ROPE_SEGMENTS + 1));
    std::vector<xVec3> pos(n);
    std::vector<xVec2> uv(n);
    std::vector<xColor_tag> col(n);
    r->FillStrip(pos.data(), uv.data(), col.data());
    // First and last pairs: anchor, hands; hands, end. v runs along the
    // rope in texture lengths.
    EXPECT_NEAR(pos[0].y, 10.0f, 0.11f);
    EXPECT_NEAR(pos[1].y, 9.0f, 0.11f);
    EXPECT_NEAR(pos[n - 1].y, 6.0f, 0.11f);
    EXPECT_FLOAT_EQ(uv[1].y, 0.5f);
    EXPECT_FLOAT_EQ(uv[n - 1].y, 2.0f);
    EXPECT_FLOAT_EQ(uv[n - 1].x, 1.0f);
    EXPECT_EQ(col[3].r & col[3].g & col[3].b & col[3].a, 255);
    for (const xVec3& v : pos)
    {
        ASSERT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), ROPE_RADIUS, 1e-5f); // a tube about the vertical
    }
    // No texture length (zero or negative): the first row all along.
    for (f32 len : {0.0f, -1.0f})
    {
        asset[0].textureLength = len;
        r->FillStrip(pos.data(), uv.data(), col.data());
        for (const xVec2& t : uv)
        {
            ASSERT_EQ(t.y, 0.0f) << len;
        }
    }
}
