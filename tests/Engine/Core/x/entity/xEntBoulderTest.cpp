// Boulders and boulder generators built from a scene package: the asset
// block after the entity asset, reset state, free fall, the kill timer,
// hits and forces, and the generator's boulder list, choice, placement
// and launch velocities.

#include "FixtureModels.h"
#include "DebugTextFixture.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "WorldCollFixture.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xLightKit.h"
#include "xQuickCull.h"
#include "xGrid.h"
#include "xEvent.h"
#include "xModel.h"
#include "xScene.h"
#include "xShadowSimple.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zShrapnel.h"
#include "zSurface.h"
#include "xDebug.h"
#include "xPad.h"
#include "xTRC.h"
#include "xUpdateCull.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kModel = 0xB0000001;
constexpr u32 kBoulderA = 0xB0000010;
constexpr u32 kBoulderB = 0xB0000011;
constexpr u32 kBoulderC = 0xB0000012;
constexpr u32 kGroup = 0xB0000020;
constexpr u32 kMarker = 0xB0000030;
constexpr u32 kGen = 0xB0000040;
constexpr u32 kBadGen = 0xB0000041;

struct BoulderDef
{
    u32 id;
    xVec3 pos;
    f32 mass;
    u32 flags;
    f32 killtimer;
    u32 hitpoints;
};

std::vector<u8> BoulderAsset(const BoulderDef& b)
{
    std::vector<u8> out;
    BaseHead(out, b.id, eBaseTypeBoulder, 0);
    U8(out, 0x01); // visible
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0); // surface
    for (f32 v : {0.0f, 0.0f, 0.0f, b.pos.x, b.pos.y, b.pos.z, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    // gravity, mass, bounce, friction, maxVel, maxAngVel, stickiness, bounceDamp
    for (f32 v : {10.0f, b.mass, 0.5f, 0.0f, 100.0f, 20.0f, 0.5f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, b.flags | k_XBOULDER_AXLE); // the fixture model has an empty bound: radius from the asset
    F32(out, b.killtimer);
    U32(out, b.hitpoints);
    U32(out, 0);    // no sound
    F32(out, 1.0f); // sound speeds
    F32(out, 2.0f);
    F32(out, 1.5f); // sphere radius
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);     // bone
    F32(out, 0.0f); // non-collide time
    return out;
}

std::vector<u8> GroupAsset(u32 id, std::vector<u32> items)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeGroup, 0);
    U16(out, (u16)items.size());
    U16(out, 0);
    for (u32 i : items)
    {
        U32(out, i);
    }
    return out;
}

std::vector<u8> MarkerAsset(xVec3 p)
{
    std::vector<u8> out;
    F32(out, p.x);
    F32(out, p.y);
    F32(out, p.z);
    return out;
}

std::vector<u8> GeneratorAsset(u32 id, u32 object, xVec3 offset, xVec3 initvel, xVec3 rotation,
                               std::vector<u32> children, u16 version = 1)
{
    std::vector<u8> out;
    DynHead(out, id, "game_object:BoulderGenerator", version, (u8)children.size());
    U32(out, object);
    for (f32 v : {offset.x, offset.y, offset.z, 0.0f, initvel.x, initvel.y, initvel.z, 0.0f, 0.0f, rotation.x,
                  rotation.y, rotation.z})
    {
        F32(out, v);
    }
    U32(out, 0); // flags
    for (u32 c : children)
    {
        LinkBE(out, 0, eEventConnectToChild, c);
    }
    return out;
}

struct BoulderSceneTest : LogicScenePackageTest
{
    xEntBoulder* a = nullptr; // mass 0, player hits count, kill timer 1 s
    xEntBoulder* b = nullptr; // in the group; kill timer flag with a time of 0
    xEntBoulder* c = nullptr; // not owned by the generator
    xBoulderGenerator* gen = nullptr;
    xBoulderGenerator* badGen = nullptr; // owns no boulders

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        xglobals = &globals;
        MakeScene(
            "BL01",
            {{kModel, "MODL", FixtureModelAsset(1), ""},
             {kBoulderA, "BOUL",
              BoulderAsset({kBoulderA, {0, 10, 0}, 0.0f, k_XBOULDER_PLAYER_HITS | k_XBOULDER_KILLTIMER, 1.0f, 2}), ""},
             {kBoulderB, "BOUL", BoulderAsset({kBoulderB, {5, 10, 0}, 2.0f, k_XBOULDER_KILLTIMER, 0.0f, 1}), ""},
             {kBoulderC, "BOUL", BoulderAsset({kBoulderC, {9, 10, 0}, 4.0f, 0, 0.0f, 1}), ""},
             {kGroup, "GRUP", GroupAsset(kGroup, {kBoulderB}), ""},
             {kMarker, "MRKR", MarkerAsset({100, 50, 0}), ""},
             {kGen, "DYNA", GeneratorAsset(kGen, kMarker, {0, 2, 0}, {3, 4, 0}, {0, 90, 0}, {kBoulderA, kGroup}), ""},
             {kBadGen, "DYNA", GeneratorAsset(kBadGen, kMarker, {}, {}, {}, {}), ""}},
            {xFourCC("MODL"), xFourCC("BOUL"), xFourCC("GRUP"), xFourCC("MRKR"), xFourCC("DYNA")});
        typeTable[0].readXForm = FixtureModelRead;
        xPKRSchemaRegister(xFourCC("MRKR"), s_marker);
        EnterScene();
    }

    // Starts the scene (again) and finds its objects.
    void EnterScene()
    {
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC("BL01"), 0);
        zSceneSetup();
        capture.End();
        ASSERT_NE(globals.sceneCur, nullptr);
        a = static_cast<xEntBoulder*>(zSceneFindObject(kBoulderA));
        b = static_cast<xEntBoulder*>(zSceneFindObject(kBoulderB));
        c = static_cast<xEntBoulder*>(zSceneFindObject(kBoulderC));
        gen = static_cast<xBoulderGenerator*>(zSceneFindObject(kGen));
        badGen = static_cast<xBoulderGenerator*>(zSceneFindObject(kBadGen));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(gen, nullptr);
        ASSERT_NE(badGen, nullptr);
    }

    void TearDown() override
    {
        // The debug page refers to this scene's boulders; the next test
        // finds it as at start-up.
        xEntBoulderDebugReset();
        if (globals.sceneCur)
        {
            PrintCapture capture;
            capture.Begin();
            zSceneExit(0);
        }
        FixtureModelsRelease();
        xglobals = nullptr;
        LogicScenePackageTest::TearDown();
    }

    void Update(xEntBoulder* e, f32 dt)
    {
        ASSERT_NE(e->update, nullptr);
        e->update(e, reinterpret_cast<xScene*>(globals.sceneCur), dt);
    }

    static const xPKRSchemaStep s_marker[];
};

const xPKRSchemaStep BoulderSceneTest::s_marker[] = {xPKRS_F32(3), xPKRS_End()};

void ExpectVec(const xVec3& v, f32 x, f32 y, f32 z)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}
} // namespace

TEST_F(BoulderSceneTest, BuiltFromThePackageAtRest)
{
    zEntEvent(a, eEventVisible);
    zEntEvent(a, eEventReset);
    EXPECT_EQ(a->baseType, eBaseTypeBoulder);
    EXPECT_NE(a->baseFlags & k_XBASE_IS_ENTITY, 0);
    ASSERT_NE(a->basset, nullptr);
    EXPECT_EQ(a->basset->gravity, 10.0f);
    EXPECT_EQ(a->basset->mass, 1.0f); // 0 becomes 1
    EXPECT_EQ(b->basset->mass, 2.0f);
    EXPECT_EQ(a->basset->fSphereRadius, 1.5f);
    EXPECT_FLOAT_EQ(a->bound.sph.r, 1.5f);
    EXPECT_FLOAT_EQ(a->fOOSphRadius, 1.0f / 1.5f);
    EXPECT_EQ(a->collis, nullptr);
    EXPECT_EQ(a->collType, XENT_COLLTYPE_DYN);
    EXPECT_EQ(a->chkby, 0x1C);
    EXPECT_EQ(a->penby, 0x10);
    EXPECT_EQ(a->collis_chk, 0x4E);
    EXPECT_EQ(a->hitpoints, 2);
    EXPECT_EQ(a->timeToLive, 1.0f);
    EXPECT_EQ(c->timeToLive, -1.0f);
    ExpectVec(a->rotVec, 1, 0, 0);
    ExpectVec(a->vel, 0, 0, 0);
    // Set-up: colour multipliers back to white.
    EXPECT_EQ(a->asset->redMult, 1.0f);
    EXPECT_EQ(a->asset->blueMult, 1.0f);
}

TEST_F(BoulderSceneTest, FallsUnderGravityAndGivesTheCollisionRecordBack)
{
    const xVec3 start = *xEntGetPos(c);
    Update(c, 0.1f);
    EXPECT_EQ(c->collis, nullptr);
    EXPECT_NEAR(c->vel.y, -1.0f, 1e-4f);
    EXPECT_NEAR(xEntGetPos(c)->y, start.y - 0.1f, 1e-4f);
    EXPECT_NEAR(c->bound.sph.center.y, start.y - 0.1f, 1e-4f);

    // Forces are applied once, scaled by mass (4): a push by dt / mass,
    // an impulse by 1 / mass.
    xVec3 push = {40, 0, 0};
    xVec3 kick = {0, 0, 8};
    xEntBoulder_AddForce(c, &push);
    xEntBoulder_AddInstantForce(c, &kick);
    Update(c, 0.1f);
    EXPECT_NEAR(c->vel.x, 1.0f, 1e-4f);
    EXPECT_NEAR(c->vel.z, 2.0f, 1e-4f);
    ExpectVec(c->force, 0, 0, 0);
    ExpectVec(c->instForce, 0, 0, 0);
}

TEST_F(BoulderSceneTest, KillTimerRunsOnlyFromAPositiveTime)
{
    for (xEntBoulder* e : {a, b})
    {
        zEntEvent(e, eEventVisible);
        zEntEvent(e, eEventReset);
    }
    Update(a, 0.6f);
    EXPECT_NE(a->update, nullptr);
    Update(a, 0.6f);
    EXPECT_EQ(a->update, nullptr);
    EXPECT_FALSE(xEntIsVisible(a));
    EXPECT_EQ(a->chkby, 0);
    // Dead: pushes are ignored.
    xVec3 push = {1, 0, 0};
    xEntBoulder_AddForce(a, &push);
    ExpectVec(a->force, 0, 0, 0);

    // Flag set but a time of 0: never dies.
    for (int i = 0; i < 5; i++)
    {
        Update(b, 0.5f);
    }
    EXPECT_NE(b->update, nullptr);

    // A reset while visible brings the boulder back.
    zEntEvent(a, eEventVisible);
    zEntEvent(a, eEventReset);
    EXPECT_NE(a->update, nullptr);
    EXPECT_EQ(a->timeToLive, 1.0f);
}

TEST_F(BoulderSceneTest, HitsCostHitPointsOnlyFromAllowedSenders)
{
    xBase player = {};
    player.baseType = eBaseTypePlayer;
    xBase npc = {};
    npc.baseType = eBaseTypeNPC;

    // Without the player-hit flag a player's hit leaves the hit points.
    zEntEvent(&player, c, eEventHit);
    EXPECT_EQ(c->hitpoints, 1);
    zEntEvent(&npc, c, eEventHit);
    EXPECT_EQ(c->hitpoints, 1);
    zEntEvent(c, eEventHit); // no sender
    EXPECT_EQ(c->hitpoints, 0);
    EXPECT_EQ(c->update, nullptr);

    // Dead (its generator's reset killed it): hits are ignored.
    zEntEvent(&player, a, eEventHit);
    EXPECT_EQ(a->hitpoints, 2);
    zEntEvent(a, eEventVisible);
    zEntEvent(a, eEventReset);
    zEntEvent(&player, a, eEventHit);
    EXPECT_EQ(a->hitpoints, 1);
    zEntEvent(&npc, a, eEventHit); // NPC hits need their own flag
    EXPECT_EQ(a->hitpoints, 1);
    zEntEvent(&player, a, eEventHit);
    EXPECT_EQ(a->hitpoints, 0);
    EXPECT_EQ(a->update, nullptr);
    // A hit while dead is ignored.
    zEntEvent(&player, a, eEventHit);
    EXPECT_EQ(a->hitpoints, 0);
}

TEST_F(BoulderSceneTest, CollisionEvents)
{
    zEntEvent(c, eEventCollisionOff);
    EXPECT_EQ(c->chkby, 0x0C);
    zEntEvent(c, eEventCollision_Visible_Off);
    EXPECT_FALSE(xEntIsVisible(c));
    zEntEvent(c, eEventCollision_Visible_On);
    EXPECT_TRUE(xEntIsVisible(c));
    EXPECT_EQ(c->chkby, 0x1C);
    c->chkby = 0;
    zEntEvent(c, eEventCollisionReset);
    EXPECT_EQ(c->chkby, 0x1C);
}

TEST_F(BoulderSceneTest, GeneratorCollectsItsBoulders)
{
    ASSERT_EQ(gen->numBoulders, 2);
    EXPECT_EQ(gen->boulderList[0], a);
    EXPECT_EQ(gen->boulderList[1], b); // through the group
    EXPECT_EQ(gen->isMarker, 1u);
    EXPECT_EQ(gen->nextBoulder, 2);
    // Spin: the first two components are stored swapped.
    ExpectVec(gen->initaxis, 1, 0, 0);
    EXPECT_NEAR(gen->angvel, 3.14159265f / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(gen->lengthOfInitVel, 5.0f);
    EXPECT_NEAR(xVec3Length(&gen->perp1), 5.0f, 1e-4f);
    EXPECT_NEAR(xVec3Dot(&gen->perp1, &gen->bgasset->initvel), 0.0f, 1e-3f);
    EXPECT_NEAR(xVec3Dot(&gen->perp2, &gen->perp1), 0.0f, 1e-3f);
    // Its reset killed them.
    EXPECT_EQ(a->update, nullptr);
    EXPECT_EQ(b->update, nullptr);
    EXPECT_FALSE(xEntIsVisible(a));

    // A generator without boulders has nothing to throw.
    EXPECT_EQ(badGen->numBoulders, 0);
    zEntEvent(badGen, eEventGenerateBoulder);
    const f32 p[4] = {0, 0, 0, 1};
    zEntEvent(badGen, eEventLaunchBoulderAtPoint, p);
    EXPECT_NE(c->update, nullptr);
}

TEST_F(BoulderSceneTest, GenerateRecyclesDeadBouldersAtTheMarker)
{
    zEntEvent(gen, eEventGenerateBoulder);
    // The search starts at nextBoulder (wrapped to 0): the first dead one.
    EXPECT_NE(a->update, nullptr);
    ExpectVec(*xEntGetPos(a), 100, 52, 0);
    ExpectVec(a->vel, 3, 4, 0);
    ExpectVec(a->rotVec, 1, 0, 0);
    EXPECT_EQ(gen->boulderAges[0], 1);
    EXPECT_EQ(gen->nextBoulder, 1);

    zEntEvent(gen, eEventGenerateBoulder);
    EXPECT_NE(b->update, nullptr);
    EXPECT_EQ(gen->boulderAges[0], 2);
    EXPECT_EQ(gen->boulderAges[1], 1);

    // Both visible: the older one (a) is reused.
    xEntGetPos(a)->x = 0;
    zEntEvent(gen, eEventGenerateBoulder);
    ExpectVec(*xEntGetPos(a), 100, 52, 0);
    EXPECT_EQ(gen->boulderAges[0], 1);

    zEntEvent(gen, eEventReset);
    EXPECT_EQ(a->update, nullptr);
    EXPECT_EQ(gen->boulderAges[0], 0);
}

TEST_F(BoulderSceneTest, LaunchReachesThePointUnderGravity)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const f32 p[4] = {100, 42, 10, 2.0f};
    zEntEvent(gen, eEventLaunchBoulderAtPoint, p);
    // From (100, 52, 0) to (100, 42, 10) in 2 s with gravity 10.
    ExpectVec(a->vel, 0, -5 + 10, 5);

    // A time of 0 is reported and 2 s used.
    const f32 z[4] = {100, 42, 10, 0.0f};
    PrintCapture capture;
    capture.Begin();
    zEntEvent(gen, eEventLaunchBoulderAtPoint, z);
    const std::string printed = capture.End();
    EXPECT_NE(printed.find("givng boulder zero velocity"), std::string::npos);
    ExpectVec(b->vel, 0, 5, 5);
}

// Boulders pass through models one can swim in: such a contact moves
// neither boulder and passes no impulse on.
TEST_F(BoulderSceneTest, SwimmableContactsAreSkipped)
{
    zSurfaceAsset water = {};
    water.swimmable_surface = 1;
    zSurfaceProps props;
    props.asset = &water;
    xSurface surf = {};
    surf.moprops = &props;
    for (bool swimmable : {false, true})
    {
        SCOPED_TRACE(swimmable ? "swimmable" : "solid");
        for (xEntBoulder* e : {b, c})
        {
            zEntEvent(e, eEventVisible);
            zEntEvent(e, eEventReset);
        }
        b->model->Surf = swimmable ? &surf : nullptr;
        PrintCapture capture;
        capture.Begin();
        Update(b, 0.001f); // places b's bound and grid cell
        b->instForce = {0.0f, 0.0f, 0.0f};
        // c overlaps b from the side.
        xEntGetPos(c)->x = 7.0f;
        c->bound.sph.center.x = 7.0f;
        Update(c, 0.01f);
        capture.End();
        if (swimmable)
        {
            ExpectVec(b->instForce, 0, 0, 0);
            EXPECT_NEAR(xEntGetPos(c)->x, 7.0f, 1e-4f);
        }
        else
        {
            EXPECT_GT(xEntGetPos(c)->x, 7.0f);
        }
    }
    b->model->Surf = nullptr;
}

TEST_F(BoulderSceneTest, UpdateDistanceGoesToTheUpdateCullManager)
{
    xUpdateCullMgr* mgr = globals.updateMgr;
    ASSERT_NE(mgr, nullptr);
    u32 at = mgr->entCount;
    for (u32 i = 0; i < mgr->entCount; i++)
    {
        if (mgr->ent[i] == c)
        {
            at = i;
        }
    }
    ASSERT_LT(at, mgr->entCount);
    const f32 far[4] = {5.0f, 0, 0, 0};
    zEntEvent(c, eEventSetUpdateDistance, far);
    EXPECT_EQ(mgr->mgr[at]->update_cull_cb, xUpdateCull_DistanceSquaredCB);
    EXPECT_EQ(mgr->mgr[at]->cbdata, std::bit_cast<u32>(25.0f));
    const f32 always[4] = {0.0f, 0, 0, 0};
    zEntEvent(c, eEventSetUpdateDistance, always);
    EXPECT_EQ(mgr->mgr[at]->update_cull_cb, xUpdateCull_AlwaysTrueCB);
}

#ifdef X_DEBUG
// The boulder debug page: usage on L2, selection with left and right,
// speed keys on the selection (or on every boulder without one), O resets.
TEST_F(BoulderSceneTest, DebugPageSelectsScalesAndResets)
{
    xTRCInit();
    xTRCPadInsert(0);
    zPad* pad = zPad::GetDebugPad();
    ASSERT_NE(pad, nullptr);
    pad->used = 1;
    pad->enable = 1;
    pad->padPort = 0;
    std::memset(&mPad[0], 0, sizeof(mPad[0]));
    mPad[0].state = ePad_Enabled;
    DebugTextStartup();
    auto frame = [&](u32 pressed) {
        mPad[0].pressed = pressed;
        xSBReset(&screenSB);
        xEntBoulderDebugModeCB();
        return std::string(screenSB.buf ? screenSB.buf : "");
    };

    xEntBoulder* all[3] = {};
    u32 count = globals.sceneCur->baseCount[eBaseTypeBoulder];
    ASSERT_EQ(count, 3u);
    for (u32 i = 0; i < count; i++)
    {
        all[i] = &static_cast<xEntBoulder*>(globals.sceneCur->baseList[eBaseTypeBoulder])[i];
        all[i]->vel = {1.0f, 2.0f, 0.0f};
    }

    std::string text = frame(0);
    EXPECT_NE(text.find("\n  L2    Toggle usage\n"), std::string::npos);
    EXPECT_EQ(text.find("Double speed"), std::string::npos);
    EXPECT_EQ(text.find("<"), std::string::npos); // nothing selected
    text = frame(k_XPAD_L2);
    EXPECT_NE(text.find("  X     Double speed\n"), std::string::npos);
    EXPECT_NE(text.find("  R3    Toggle camera snap\n"), std::string::npos);

    // No selection: X doubles every boulder's speed.
    frame(k_XPAD_A);
    for (xEntBoulder* e : all)
    {
        ExpectVec(e->vel, 2, 4, 0);
    }
    // The second boulder selected: TRI reverses it alone, SQ halves it.
    frame(k_XPAD_RIGHT);
    text = frame(k_XPAD_RIGHT);
    const xVec3 at = *xBoundCenter(&all[1]->bound);
    char centre[64];
    std::snprintf(centre, sizeof(centre), "\n< %2.2f , %2.2f , %2.2f >\n", at.x, at.y, at.z);
    EXPECT_NE(text.find(centre), std::string::npos) << text;
    frame(k_XPAD_C);
    frame(k_XPAD_D);
    ExpectVec(all[1]->vel, -1, -2, 0);
    ExpectVec(all[0]->vel, 2, 4, 0);
    // Left twice: the first boulder, then none; left again wraps to the last.
    frame(k_XPAD_LEFT);
    frame(k_XPAD_LEFT);
    EXPECT_EQ(frame(0).find("<"), std::string::npos);

    // O puts every boulder back at rest.
    frame(k_XPAD_B);
    for (xEntBoulder* e : all)
    {
        ExpectVec(e->vel, 0, 0, 0);
    }
    // A selected boulder fallen below -300 resets them all.
    frame(k_XPAD_LEFT);
    all[0]->vel = {5.0f, 0.0f, 0.0f};
    xBoundCenter(&all[2]->bound)->y = -301.0f;
    frame(0);
    ExpectVec(all[0]->vel, 0, 0, 0);
    DebugTextShutdown();
}
#endif

// A boulder fast enough to jump past another in one frame is swept along
// its move and stopped on its own side.
TEST_F(BoulderSceneTest, AFastBoulderDoesNotTunnelThroughAnother)
{
    for (xEntBoulder* e : {b, c})
    {
        zEntEvent(e, eEventVisible);
        zEntEvent(e, eEventReset);
    }
    PrintCapture capture;
    capture.Begin();
    Update(b, 0.001f); // places b's bound and grid cell
    Update(c, 0.001f);
    b->vel = {0.0f, 0.0f, 0.0f};
    const f32 wallX = b->bound.sph.center.x;
    const f32 startX = c->bound.sph.center.x;
    c->vel = {-200.0f, 0.0f, 0.0f}; // 20 units this frame, past b (radii 1.5)
    Update(c, 0.1f);
    capture.End();
    ASSERT_GT(startX, wallX + 3.0f);
    EXPECT_GT(c->bound.sph.center.x, wallX + 1.5f);
    EXPECT_GT(xEntGetPos(c)->x, wallX);
}

// A boulder fast enough to cross a thin wall of world geometry in one
// frame is stopped on its own side of it.
TEST_F(BoulderSceneTest, AFastBoulderStopsAtAThinWorldWall)
{
    // The collision tree takes its memory through the kit's functions.
    const RwMemoryFunctions memory = RecordingMemory::Functions();
    ASSERT_TRUE(RwEngineInit(&memory, rwENGINEINITNOFREELISTS, 4096));
    struct KitReset
    {
        ~KitReset() { PlatformTest_RwReset(); }
    } kitReset;
    // Two faces 0.1 apart at x = 0, each facing out of the wall.
    std::vector<TreeDesc::Tri> wall = Quad(xVec3{0.05f, 10, 0}, xVec3{1, 0, 0}, 20);
    Append(wall, Quad(xVec3{-0.05f, 10, 0}, xVec3{-1, 0, 0}, 20));
    TreeDesc desc;
    desc.AddLeaf(wall);
    BuiltTree tree(desc);
    ASSERT_NE(tree.tree, nullptr);
    OneSectionWorld world(tree.tree);
    xScene* sc = reinterpret_cast<xScene*>(globals.sceneCur);
    xEnv* const env = sc->env;

    zEntEvent(c, eEventVisible);
    zEntEvent(c, eEventReset);
    PrintCapture capture;
    capture.Begin();
    Update(c, 0.001f);
    const f32 startX = c->bound.sph.center.x;
    sc->env = &world.env;
    c->vel = {-200.0f, 0.0f, 0.0f}; // 20 units this frame, through the wall
    Update(c, 0.1f);
    sc->env = env;
    capture.End();
    ASSERT_GT(startX, 3.0f);
    EXPECT_GT(c->bound.sph.center.x, 0.05f);
    EXPECT_GT(xEntGetPos(c)->x, 0.05f);
    // At the wall, not short of it: within a radius of its face.
    EXPECT_LT(c->bound.sph.center.x, 0.05f + 2.0f * c->bound.sph.r);
}

// The same against a thin wall of entity collision: a static entity whose
// box bound is 0.1 thick, filed in the scene's collision grid.
TEST_F(BoulderSceneTest, AFastBoulderStopsAtAThinEntityWall)
{
    xEnt wall = {};
    wall.id = 0xB00000F0;
    wall.baseType = eBaseTypeStatic;
    wall.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    wall.flags = XENT_FLAG_VISIBLE;
    wall.collType = XENT_COLLTYPE_STAT;
    wall.chkby = 0xFF;
    wall.penby = 0xFF;
    wall.bound.type = k_XBOUNDTYPE_BOX;
    wall.bound.box.box = {{0.05f, 30.0f, 20.0f}, {-0.05f, -10.0f, -20.0f}};
    wall.bound.box.center = {0.0f, 10.0f, 0.0f};
    xQuickCullForBound(&wall.bound.qcd, &wall.bound);
    xGridBoundInit(&wall.gridb, &wall);

    zEntEvent(c, eEventVisible);
    zEntEvent(c, eEventReset);
    PrintCapture capture;
    capture.Begin();
    Update(c, 0.001f);
    const f32 startX = c->bound.sph.center.x;
    xGridAdd(&colls_grid, &wall);
    c->vel = {-200.0f, 0.0f, 0.0f}; // 20 units this frame, through the wall
    Update(c, 0.1f);
    xGridRemove(&wall.gridb);
    capture.End();
    ASSERT_GT(startX, 3.0f);
    EXPECT_GT(c->bound.sph.center.x, 0.05f);
    EXPECT_GT(xEntGetPos(c)->x, 0.05f);
    EXPECT_LT(c->bound.sph.center.x, 0.05f + 2.0f * c->bound.sph.r);
}

namespace
{
// A player with one collision sphere that keeps the hits it is handed.
struct HitPlayer : zPlayer
{
    xSphere sphere = {{4.0f, 10.0f, 0.0f}, 0.5f};
    std::vector<zCombatDamageInfo> hits;
    s32 GetCollisionSpheres(const xSphere** spheres) override
    {
        *spheres = &sphere;
        return 1;
    }
    bool Damage(const zCombatDamageInfo& info) override
    {
        hits.push_back(info);
        return true;
    }
};
} // namespace

// A boulder that meets the player along its move: with the harm flag the
// hit reaches the player's damage entry and the boulder rolls on; without
// it the player stops the boulder.
TEST_F(BoulderSceneTest, MeetingThePlayerDamagesItOrStopsTheBoulder)
{
    HitPlayer player;
    player.baseType = eBaseTypePlayer;
    globals.players.PushBack(&player);
    const u32 flags = c->basset->flags;
    for (bool harms : {true, false})
    {
        SCOPED_TRACE(harms ? "harms" : "blocked");
        c->basset->flags = harms ? (flags | k_XBOULDER_HARMS_PLAYER) : flags;
        player.hits.clear();
        zEntEvent(c, eEventVisible);
        zEntEvent(c, eEventReset);
        PrintCapture capture;
        capture.Begin();
        c->vel = {-40.0f, 0.0f, 0.0f}; // 4 units this frame, into the player
        Update(c, 0.1f);
        capture.End();
        if (harms)
        {
            ASSERT_EQ(player.hits.size(), 1u);
            EXPECT_EQ(player.hits[0].from, c);
            EXPECT_EQ(player.hits[0].damage, 1);
            EXPECT_EQ(player.hits[0].source, zHS_PROJECTILE);
            EXPECT_EQ(player.hits[0].target, 0); // general
            ExpectVec(player.hits[0].knockback, 0, 0, 0);
            EXPECT_NEAR(c->bound.sph.center.x, 5.0f, 1e-3f);
        }
        else
        {
            EXPECT_TRUE(player.hits.empty());
            // Stopped at the player's sphere (radius 0.5 + 0.95 x 1.5).
            EXPECT_GT(c->bound.sph.center.x, 5.5f);
        }
    }

    // The player pushing a boulder: a push of 5 against the contact normal,
    // and with the harm flag a hit of 1 with that push as knockback.
    xEntCollis pc{};
    pc.dyn_sidx = 0;
    pc.dyn_eidx = 1;
    pc.colls[0].optr = c;
    pc.colls[0].norm = {1.0f, 0.0f, 0.0f};
    for (bool harms : {false, true})
    {
        c->basset->flags = harms ? (flags | k_XBOULDER_HARMS_PLAYER) : flags;
        player.hits.clear();
        c->force = {};
        xEntBoulder_ApplyForces(&player, &pc);
        ExpectVec(c->force, -5, 0, 0);
        ASSERT_EQ(player.hits.size(), harms ? 1u : 0u);
        if (harms)
        {
            EXPECT_EQ(player.hits[0].from, c);
            EXPECT_EQ(player.hits[0].damage, 1);
            ExpectVec(player.hits[0].knockback, -5, 0, 0);
        }
    }
    c->basset->flags = flags;
    globals.players = {};
}

// The surface test: what the boulder touches (here b's model surface)
// wears it by damage type, or kills it by its out-of-bounds flag, while the
// surface is active.
TEST_F(BoulderSceneTest, SurfacesWearOrKill)
{
    struct Row
    {
        u32 flags;
        u8 damageType;
        u8 physFlags;
        u32 state;
        bool killed;
        s32 hitpoints; // left, when alive
    };
    const Row rows[] = {
        {k_XBOULDER_SURFACE_WEAR, 5, 0, 0, true, 0},
        {k_XBOULDER_SURFACE_WEAR, 2, 0, 0, true, 0}, // one hit point away, none left
        {k_XBOULDER_SURFACE_WEAR, 6, 0, 0, true, 0},
        {k_XBOULDER_SURFACE_WEAR, 0, 0, 0, false, 1},
        {k_XBOULDER_SURFACE_WEAR, 7, 0x10, 0, false, 1}, // the kill rule needs its own flag
        {k_XBOULDER_SURFACE_WEAR, 5, 0, 1, false, 1},    // inactive surface
        {k_XBOULDER_SURFACE_KILL, 5, 0x10, 0, true, 1},
        {k_XBOULDER_SURFACE_KILL, 5, 0x08, 0, false, 1},
        {k_XBOULDER_SURFACE_TEST, 5, 0x10, 0, false, 1},
        {0, 5, 0x10, 0, false, 1},
    };
    zSurfaceAsset asset = {};
    zSurfaceProps props;
    props.asset = &asset;
    xSurface surf = {};
    surf.moprops = &props;
    const u32 flags = c->basset->flags;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "flags " << r.flags << " type " << int(r.damageType));
        asset.game_damage_type = r.damageType;
        asset.phys_flags = r.physFlags;
        surf.state = r.state;
        c->basset->flags = flags | r.flags;
        for (xEntBoulder* e : {b, c})
        {
            zEntEvent(e, eEventVisible);
            zEntEvent(e, eEventReset);
        }
        b->model->Surf = &surf;
        PrintCapture capture;
        capture.Begin();
        Update(b, 0.001f);
        xEntGetPos(c)->x = 7.0f; // overlapping b from the side
        c->bound.sph.center.x = 7.0f;
        Update(c, 0.01f);
        capture.End();
        EXPECT_EQ(c->update == nullptr, r.killed);
        if (!r.killed)
        {
            EXPECT_EQ(c->hitpoints, r.hitpoints);
        }
    }
    b->model->Surf = nullptr;
    c->basset->flags = flags;
}

// Each event of the boulder's table, in order, and its effect.
TEST_F(BoulderSceneTest, EventTable)
{
    zEntEvent(c, eEventVisible);
    zEntEvent(c, eEventReset);
    struct Row
    {
        u32 event;
        bool visible;
        u8 chkby;
        bool live;
    };
    const Row rows[] = {
        {eEventInvisible, false, 0x1C, true},
        {eEventVisible, true, 0x1C, true},
        {eEventFastInvisible, false, 0x1C, true},
        {eEventFastVisible, true, 0x1C, true},
        {eEventCollisionOff, true, 0x0C, true},
        {eEventCollisionOn, true, 0x1C, true},
        {eEventCollision_Visible_Off, false, 0x0C, true},
        {eEventCollision_Visible_On, true, 0x1C, true},
        {eEventCollisionOff, true, 0x0C, true},
        {eEventCollisionReset, true, 0x1C, true},
        {eEventCameraCollideOn, true, 0x1C, true},
        {eEventCameraCollideOff, true, 0x1C, true},
        {eEventLaunchShrapnel, true, 0x1C, true},
        {eEventSetLightKit, true, 0x1C, true}, // the widget is no light kit: ignored
        {eEventKill, false, 0x00, false},
        {eEventVisible, true, 0x00, false},
        {eEventReset, true, 0x1C, true}, // the entity reset shows it: live again
        {eEventKill, false, 0x00, false},
        {eEventDebugReset, true, 0x1C, true},
        {eEventHit, false, 0x00, false}, // no sender: its one hit point is lost and it dies
        {eEventDebugReset, true, 0x1C, true},
        {eEventSetUpdateDistance, true, 0x1C, true}, // followed in UpdateDistanceGoesToTheUpdateCullManager
        {eEventOn, true, 0x1C, true},                // not the boulder's: ignored
    };
    zShrapnelAsset shrap = {0, 0, 0};
    const f32 params[4] = {0.5f, 0, 0, 0};
    PrintCapture capture;
    capture.Begin();
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        zEntEvent(c, r.event, params, reinterpret_cast<xBase*>(&shrap), 0);
        EXPECT_EQ(xEntIsVisible(c) != 0, r.visible);
        EXPECT_EQ(c->chkby, r.chkby);
        EXPECT_EQ(c->update != nullptr, r.live);
    }
    capture.End();
}

// A prepared light kit named as the widget goes on the boulder's model.
TEST_F(BoulderSceneTest, SetLightKitTakesAPreparedKit)
{
    // A kit of no lights needs none of the graphics kit's memory.
    std::vector<u8> kitBytes(sizeof(xLightKitAsset), 0);
    xLightKit* kit = xLightKit_Prepare(kitBytes.data(), u32(kitBytes.size()));
    ASSERT_NE(kit, nullptr);
    ASSERT_NE(c->model, nullptr);
    c->model->LightKit = nullptr;
    zEntEvent(c, eEventSetLightKit, nullptr, reinterpret_cast<xBase*>(kitBytes.data()), 0);
    EXPECT_EQ(c->model->LightKit, kit);
    c->model->LightKit = nullptr;
    xLightKit_Destroy(kit);
}

// Each event of the generator's table, in order: which of its boulders is
// thrown and with what velocity (from the marker at (100, 52, 0), gravity
// 10), or that a reset kills them all.
TEST_F(BoulderSceneTest, GeneratorEventTable)
{
    const xVec3 widgetPos = *xEntGetPos(c);
    const xVec3 playerPos = c->model && c->model->Mat ? c->model->Mat->pos : widgetPos;
    // The launch velocity that reaches `t` from the marker in `time`.
    auto toward = [](const xVec3& t, f32 time) {
        return xVec3{(t.x - 100.0f) / time, (t.y - 52.0f) / time + 5.0f * time, t.z / time};
    };
    struct Row
    {
        u32 event;
        f32 params[4];
        xEntBoulder* thrown; // null: none thrown
        xVec3 vel;
        bool allDead;
    };
    const Row rows[] = {
        {eEventGenerateBoulder, {}, a, {3, 4, 0}, false},
        {eEventLaunchBoulderAtPoint, {100, 42, 10, 2}, b, {0, 5, 5}, false},
        {eEventLaunchBoulderAtWidget, {2, 0, 0, 0}, a, toward(widgetPos, 2), false},
        {eEventLaunchBoulderAtPlayer, {1, 0, 0, 0}, b, toward(playerPos, 1), false},
        {eEventReset, {}, nullptr, {}, true},
        {eEventGenerateBoulder, {}, a, {3, 4, 0}, false},
        {eEventDebugReset, {}, nullptr, {}, true},
        {eEventOn, {}, nullptr, {}, true}, // not the generator's: ignored
    };
    PrintCapture capture;
    capture.Begin();
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        zEntEvent(nullptr, 0, gen, r.event, r.params, c, kBoulderC, FE_NO);
        if (r.thrown)
        {
            EXPECT_NE(r.thrown->update, nullptr);
            ExpectVec(r.thrown->vel, r.vel.x, r.vel.y, r.vel.z);
        }
        if (r.allDead)
        {
            EXPECT_EQ(a->update, nullptr);
            EXPECT_EQ(b->update, nullptr);
        }
    }
    capture.End();
}

#ifdef X_DEBUG
// The boulder debug page's camera snap: R3 hides the selected boulder and
// lists the stick keys, the left stick pushes it along the view, R3 again
// (or losing the selection) shows it again; R2 draws the wireframe.
TEST_F(BoulderSceneTest, DebugPageSnapsToTheSelectedBoulder)
{
    xTRCInit();
    xTRCPadInsert(0);
    zPad* pad = zPad::GetDebugPad();
    ASSERT_NE(pad, nullptr);
    pad->used = 1;
    pad->enable = 1;
    pad->padPort = 0;
    std::memset(&mPad[0], 0, sizeof(mPad[0]));
    mPad[0].state = ePad_Enabled;
    DebugTextStartup();
    auto frame = [&](u32 pressed) {
        mPad[0].pressed = pressed;
        xSBReset(&screenSB);
        xEntBoulderDebugModeCB();
        return std::string(screenSB.buf ? screenSB.buf : "");
    };
    // From no selection (the page keeps its state) to the first boulder.
    for (int i = 0; i < 4 && frame(k_XPAD_LEFT).find("<") != std::string::npos; i++)
    {
    }
    frame(k_XPAD_RIGHT);
    xEntBoulder* first = &static_cast<xEntBoulder*>(globals.sceneCur->baseList[eBaseTypeBoulder])[0];
    zEntEvent(first, eEventVisible);
    first->vel = {0.0f, 0.0f, 0.0f};

    if (frame(0).find("Double speed") == std::string::npos)
    {
        frame(k_XPAD_L2); // usage on
    }
    std::string text = frame(k_XPAD_R3);
    EXPECT_FALSE(xEntIsVisible(first));
    text = frame(0);
    EXPECT_NE(text.find("  Left stick pushes\n  Right stick moves camera\n"), std::string::npos) << text;

    // Full deflection: 0.15 per unit along the view's right axis (the pad
    // control reads a raw push to +x as -1).
    mPad[0].analog1.x = 127;
    frame(0);
    mPad[0].analog1.x = 0;
    EXPECT_NEAR(first->vel.x, -0.15f, 1e-4f);
    EXPECT_NEAR(first->vel.z, 0.0f, 1e-4f);
    xEntBoulder_SetSnapCamera(); // no screen camera here: nothing to place

    frame(k_XPAD_R3);
    EXPECT_TRUE(xEntIsVisible(first));
    EXPECT_EQ(frame(0).find("Left stick pushes"), std::string::npos);

    // The wireframe is screen drawing.
    frame(k_XPAD_R2);
    frame(k_XPAD_R2);
    DebugTextShutdown();
}
#endif

// Blob shadows queued in a scene that ends before they are drawn are
// forgotten with it: the next scene's first queue offer or drawing never
// meets the earlier scene's caches.
TEST_F(BoulderSceneTest, SceneExitForgetsTheQueuedBlobShadows)
{
    for (xEntBoulder* e : {a, b})
    {
        ASSERT_NE(e->simpShadow, nullptr);
        xShadowSimple_Add(e->simpShadow, e, 0.5f, 1.0f); // searched at once
        xShadowSimple_Add(e->simpShadow, e, 0.5f, 1.0f); // then queued
    }
    ASSERT_NE(xShadowSimple_QueueSlot(0)->cache, nullptr);
    ASSERT_NE(xShadowSimple_QueueSlot(1)->cache, nullptr);
    ExitScene();
    EXPECT_EQ(xShadowSimple_QueueSlot(0)->cache, nullptr);
    EXPECT_EQ(xShadowSimple_QueueSlot(1)->cache, nullptr);
    EXPECT_EQ(xShadowSimple_QueuedBlobCount(), 0u);
}

#ifdef X_DEBUG
// The debug page's selection and camera snap belong to the scene they were
// made in: the next scene starts with nothing selected and its boulders
// shown as their assets say.
TEST_F(BoulderSceneTest, DebugPageForgetsItsBoulderWhenTheSceneEnds)
{
    xTRCInit();
    xTRCPadInsert(0);
    zPad* pad = zPad::GetDebugPad();
    ASSERT_NE(pad, nullptr);
    pad->used = 1;
    pad->enable = 1;
    pad->padPort = 0;
    std::memset(&mPad[0], 0, sizeof(mPad[0]));
    mPad[0].state = ePad_Enabled;
    DebugTextStartup();
    auto frame = [&](u32 pressed) {
        mPad[0].pressed = pressed;
        xSBReset(&screenSB);
        xEntBoulderDebugModeCB();
        return std::string(screenSB.buf ? screenSB.buf : "");
    };
    auto shown = [] {
        std::vector<bool> out;
        for (u32 i = 0; i < globals.sceneCur->baseCount[eBaseTypeBoulder]; i++)
        {
            out.push_back(xEntIsVisible(&static_cast<xEntBoulder*>(globals.sceneCur->baseList[eBaseTypeBoulder])[i]));
        }
        return out;
    };
    const std::vector<bool> atStart = shown();
    xEntBoulderDebugReset();
    ASSERT_NE(frame(k_XPAD_RIGHT).find("<"), std::string::npos);
    xEntBoulder* first = &static_cast<xEntBoulder*>(globals.sceneCur->baseList[eBaseTypeBoulder])[0];
    zEntEvent(first, eEventVisible);
    frame(k_XPAD_R3);
    ASSERT_FALSE(xEntIsVisible(first));

    ExitScene();
    EnterScene();
    ASSERT_NE(globals.sceneCur, nullptr);
    const std::string text = frame(0);
    EXPECT_EQ(text.find("<"), std::string::npos) << text;
    EXPECT_EQ(shown(), atStart);
    // The scene gives its things back to the 3-D kit the printer started
    // before the printer ends it.
    ExitScene();
    DebugTextShutdown();
}
#endif
