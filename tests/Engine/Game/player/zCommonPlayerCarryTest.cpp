// The common player's carried object against a fake reference animation:
// "CarryIdle01X" holds the hands 0.5 to the side, 1.0 up and 0.3 ahead of
// the character. The object follows the hands, keeps its place across the
// ground during the 0.2 s alignment, is never pushed below where it lay
// during the lift, a boulder is held by its sphere, and carrying ends when
// the object can no longer be carried.

#include "CookAnim.h"
#include "PlatformTest_mem.h"
#include "iAnim.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xParticleBatch.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zFX.h"
#include "zFXLightDust.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zNiloPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr f32 kDt = 1.0f / 30.0f;
const xVec3 kHands{0.5f, 1.0f, 0.3f};

// A reference animation of one bone standing still at `at`.
std::vector<u8> ReferenceSkb(const xVec3& at)
{
    pkgtool::SkbDesc s;
    pkgtool::SkbKeyDesc k0, k1;
    k1.frame = 30;
    for (pkgtool::SkbKeyDesc* k : {&k0, &k1})
    {
        k->tran[0] = at.x;
        k->tran[1] = at.y;
        k->tran[2] = at.z;
    }
    s.bones.push_back({k0, k1});
    return pkgtool::BuildSkb(s, false);
}

s32 sBoundUpdates = 0;
void CountBoundUpdate(xEnt*, xVec3*)
{
    sBoundUpdates++;
}

// An NPC in its carried state (set by the pickup event, cleared by a throw).
struct HeldNPC : zNPC::zNPCCommon
{
    HeldNPC() { commonFlags.carried = 1; }
};

struct Carry : ::testing::Test
{
    zCommonPlayer* p = nullptr;
    xAnimTable* table = nullptr;
    xMemPool pool{};
    xModelInstance inst{};
    xEntFrame frame{};
    std::vector<u8> skb;
    // The carried object.
    xEnt obj{};
    xModelInstance objInst{};
    xMat4x3 objMat{};
    xEntFrame objFrame{};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xParticleBatchSceneEnter();
        zFX::light_dust::setup();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        iAnimSKBUnloadAll();
        globals.players.empty();
        table = zNiloPlayerCreate(0);
        ASSERT_NE(table, nullptr);
        p = globals.players[0]->AsCommonPlayer();
        xAnimState* hold = xAnimTableNewState(table, "CarryIdle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
        xAnimState* ref = xAnimTableNewState(table, "CarryIdle01X", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f,
                                             nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hold, nullptr);
        ASSERT_NE(ref, nullptr);
        for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            if (s != ref)
            {
                xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
                f->Duration = 1.0f;
                xAnimTableAddFileID(table, f, s->ID, 0, 0);
            }
        }
        skb = ReferenceSkb(kHands);
        ASSERT_TRUE(iAnimSKBLoad(skb.data(), u32(skb.size()), 0x4321));
        xAnimTableAddFileID(table, xAnimFileNew(skb.data(), "", 0, nullptr), ref->ID, 0, 0);
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        ASSERT_NE(xAnimPoolAlloc(&pool, p, table, &inst), nullptr);
        p->model = &inst;
        p->atbl = table;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        frame.mat.pos = {2.0f, 0.0f, 3.0f};
        frame.oldmat = frame.mat;
        p->frame = &frame;
        xAnimPlaySetState(inst.Anim->Single, hold, 0.1f);

        objMat = frame.mat;
        objMat.pos = {3.0f, 0.0f, 4.0f};
        objInst.Mat = &objMat;
        obj.model = &objInst;
        obj.frame = &objFrame;
        obj.baseType = eBaseTypeStatic;
        obj.chkby = 0xFF;
        obj.penby = 0xFF;
        obj.bupdate = CountBoundUpdate;
        sBoundUpdates = 0;
    }
    void TearDown() override
    {
        iAnimSKBUnloadAll();
        globals.players.empty();
        xParticleBatchSceneExit();
        xMemExit();
    }
    // Dust records out this scene (none are aged here).
    static int Dust() { return zFX::light_dust::need_setup ? 0 : xParticleBatchUnitsUsed(zFX::light_dust::system_id); }
    // The carry action's start of a pick-up.
    void Grab(xEnt* e)
    {
        p->carry = zPlayerCarryInfo{};
        p->carry.grabbed = e;
        p->carry.spin = xMat4x3{};
        p->carry.spin.right = {1, 0, 0};
        p->carry.spin.up = {0, 1, 0};
        p->carry.spin.at = {0, 0, 1};
        p->carry.grab_dust_time = 1.0f;
    }
};
} // namespace

TEST_F(Carry, TheObjectFollowsTheHandsAndIsLetGoWhereItWasLastPlaced)
{
    Grab(&obj);
    p->UpdateGrabObject(kDt);
    EXPECT_NEAR(objMat.pos.x, 2.5f, 1e-4f);
    EXPECT_NEAR(objMat.pos.y, 1.0f, 1e-4f);
    EXPECT_NEAR(objMat.pos.z, 3.3f, 1e-4f);
    EXPECT_NEAR(objFrame.mat.pos.y, 1.0f, 1e-4f);
    EXPECT_EQ(sBoundUpdates, 1);
    // The player's own collision leaves it alone while it is carried.
    EXPECT_EQ(obj.chkby & 0x10, 0);
    EXPECT_EQ(obj.penby & 0x10, 0);

    // The character turns a quarter to the right: the hands go with it.
    frame.mat.right = {0, 0, -1};
    frame.mat.at = {1, 0, 0};
    p->UpdateGrabObject(kDt);
    EXPECT_NEAR(objMat.pos.x, 2.0f + 0.3f, 1e-4f);
    EXPECT_NEAR(objMat.pos.z, 3.0f - 0.5f, 1e-4f);

    p->RemoveCarriedObject();
    EXPECT_EQ(p->carry.grabbed, nullptr);
    EXPECT_EQ(obj.chkby & 0x10, 0x10);
    EXPECT_EQ(obj.penby & 0x10, 0x10);
    EXPECT_NEAR(objMat.pos.x, 2.3f, 1e-4f);
    p->RemoveCarriedObject(); // nothing carried: nothing happens
}

TEST_F(Carry, DuringTheAlignmentTheObjectKeepsItsPlaceAcrossTheGround)
{
    Grab(&obj);
    p->carry.grabTarget = 1;
    p->carry.targetRot = 0.0f;
    // The hand reference lies 0.4 right of and 0.2 behind where the object
    // lay.
    p->carry.grabOffset = {0.4f, 0.0f, -0.2f};
    p->carry.grabYclear = 1;
    struct Case
    {
        f32 lerp;
        f32 x;
        f32 z;
    };
    const Case cases[] = {
        {0.0f, 2.1f, 3.5f}, {-1.0f, 2.1f, 3.5f}, {0.1f, 2.3f, 3.4f}, {0.2f, 2.5f, 3.3f}, {0.5f, 2.5f, 3.3f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lerp);
        p->carry.grabLerpLast = c.lerp;
        p->UpdateGrabObject(kDt);
        EXPECT_NEAR(objMat.pos.x, c.x, 1e-4f);
        EXPECT_NEAR(objMat.pos.z, c.z, 1e-4f);
    }
}

TEST_F(Carry, TheLiftNeverPushesTheObjectBelowWhereItLay)
{
    Grab(&obj);
    p->carry.grabTarget = 1;
    p->carry.grabLerpLast = 0.2f;
    objMat.pos.y = 1.5f; // it lies above the hands
    p->UpdateGrabObject(kDt);
    EXPECT_NEAR(objMat.pos.y, 1.5f, 1e-4f);
    EXPECT_EQ(p->carry.grabYclear, 0u);
    // The hands come up past it: from now on it follows them, down too.
    frame.mat.pos.y = 1.0f;
    p->UpdateGrabObject(kDt);
    EXPECT_NEAR(objMat.pos.y, 2.0f, 1e-4f);
    EXPECT_EQ(p->carry.grabYclear, 1u);
    frame.mat.pos.y = 0.0f;
    p->UpdateGrabObject(kDt);
    EXPECT_NEAR(objMat.pos.y, 1.0f, 1e-4f);
}

TEST_F(Carry, ABoulderIsHeldByItsSphereAndDoesNotRoll)
{
    xEntBoulder b{};
    xModelInstance bInst{};
    xMat4x3 bMat = frame.mat;
    bMat.pos = {3.0f, 0.0f, 4.0f};
    bInst.Mat = &bMat;
    b.model = &bInst;
    b.baseType = eBaseTypeBoulder;
    b.bupdate = CountBoundUpdate;
    b.localCenter = {0.0f, 0.5f, 0.0f};
    b.bound.type = k_XBOUNDTYPE_SPHERE;
    b.bound.sph.r = 1.0f;
    b.vel = {1, 2, 3};
    b.angVel = 4.0f;
    const f32 lower = std::sqrt(1.0f - CARRY_SPHERE_CORRECTION);

    // Hands below the sphere's resting centre: the sphere keeps its centre.
    Grab(&b);
    p->carry.grabTarget = 1;
    p->carry.grabLerpLast = 0.2f;
    frame.mat.pos.y = -2.0f;
    p->UpdateGrabObject(kDt);
    EXPECT_NEAR(b.bound.sph.center.y, 0.5f, 1e-4f);
    EXPECT_NEAR(bMat.pos.y, 0.0f, 1e-4f);
    EXPECT_EQ(p->carry.grabYclear, 0u);
    EXPECT_FLOAT_EQ(b.vel.y, 0.0f);
    EXPECT_FLOAT_EQ(b.angVel, 0.0f);

    // Hands above it: the centre sits at the hands, raised by the same
    // amount the lift test lowered it.
    frame.mat.pos.y = 0.0f;
    p->UpdateGrabObject(kDt);
    EXPECT_EQ(p->carry.grabYclear, 1u);
    EXPECT_NEAR(b.bound.sph.center.y, 1.0f + lower, 1e-4f);
    EXPECT_NEAR(bMat.pos.y, 1.0f + lower - 0.5f, 1e-4f);
    EXPECT_NEAR(b.bound.sph.center.x, 2.5f, 1e-4f);
}

TEST_F(Carry, CarryingEndsWhenTheObjectCanNoLongerBeCarried)
{
    // No reference animation for the playing state.
    Grab(&obj);
    xAnimPlaySetState(inst.Anim->Single, xAnimTableGetState(table, "Idle01"), 0.0f);
    objMat.pos = {7, 7, 7};
    p->UpdateGrabObject(kDt);
    EXPECT_EQ(p->carry.grabbed, nullptr);
    EXPECT_FLOAT_EQ(objMat.pos.x, 7.0f);
    xAnimPlaySetState(inst.Anim->Single, xAnimTableGetState(table, "CarryIdle01"), 0.0f);

    // An object that lost its model, the same frame.
    Grab(&obj);
    obj.model = nullptr;
    p->UpdateGrabObject(kDt);
    EXPECT_EQ(p->carry.grabbed, nullptr);
    obj.model = &objInst;

    // An NPC that leaves its carried state, on the next frame.
    HeldNPC npc{};
    xModelInstance nInst{};
    xMat4x3 nMat = frame.mat;
    nInst.Mat = &nMat;
    npc.model = &nInst;
    npc.baseType = eBaseTypeNPC;
    npc.bupdate = CountBoundUpdate;
    Grab(&npc);
    p->UpdateGrabObject(kDt);
    EXPECT_EQ(p->carry.grabbed, &npc);
    npc.commonFlags.carried = 0;
    p->UpdateGrabObject(kDt);
    EXPECT_EQ(p->carry.grabbed, nullptr);
}

TEST_F(Carry, GrabDustShowsOnlyLateInThePickUp)
{
    Grab(&obj);
    std::vector<f32> dust;
    f32 t = 0.0f;
    for (int i = 0; i < 40; i++)
    {
        const int before = Dust();
        p->UpdateGrabObject(kDt);
        t += kDt;
        if (Dust() != before)
        {
            dust.push_back(t);
        }
    }
    ASSERT_FALSE(dust.empty());
    EXPECT_GT(dust.front(), 0.7f - 1e-3f);
    EXPECT_LT(dust.back(), 1.0f);
}
