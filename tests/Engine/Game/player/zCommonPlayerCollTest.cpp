// The common player's collision response, damaging floors and walls, and
// ledge grabbing against a small world.

#include "PlatformTest_mem.h"
#include "WorldCollFixture.h"
#include "xAnim.h"
#include "xBound.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "xSurface.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zCombat.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zMeshNavigation.h"
#include "zSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Stands in for the real damage handling: each call's details are copied into `hits` and reported
// as accepted, so a test can check how many hits were dealt and what was in them.
struct DamagePlayer : zCommonPlayer
{
    bool Damage(const zCombatDamageInfo& info) override
    {
        hits.push_back(info);
        return true;
    }
    std::vector<zCombatDamageInfo> hits;
};

// Wires a player to a frame, contact list, scene and animation chain that are members of the
// fixture, so the player only borrows them. A test usually builds a world, places and turns the
// frame, calls one player method and reads the result back from the player or the frame.
class CommonPlayerColl : public WorldCollTest
{
protected:
    void SetUp() override
    {
        WorldCollTest::SetUp();
        StartSceneCollision(std::size_t(8) << 20);
        xglobals = &globals;
        player = std::make_unique<DamagePlayer>();
        player->frame = &frame;
        player->collis = &collis;
        player->sc = &scene;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        state.UserFlags = 4; // in the air
        single.State = &state;
        play.Single = &single;
        inst.Anim = &play;
        // Completes the chain model, Anim, Single, State, through which the player's code can
        // reach the UserFlags set above.
        player->model = &inst;
        // The frame is still zeroed here, so the bound starts at the origin. Tests that move
        // `frame.mat.pos` later do not rebuild it themselves.
        xBoundFromSphere(player->bound, frame.mat.pos, 0.5f);
    }
    void TearDown() override
    {
        // The model instance is a fixture member, so the player is detached from it before being
        // destroyed. The grids, the player and the quad world all go before xMemExit shuts the
        // memory manager down.
        player->model = nullptr;
        xGridKill(&colls_grid);
        xGridKill(&colls_oso_grid);
        xGridKill(&npcs_grid);
        xSweptSphereResetContext();
        xglobals = nullptr;
        player.reset();
        quadWorld.Reset();
        xMemExit();
        WorldCollTest::TearDown();
    }

    // Squares of half size 5: centre and normal.
    void World(const std::vector<std::pair<xVec3, xVec3>>& quads) { scene.env = quadWorld.Build(quads); }

    // Turns the character about the vertical axis, leaving up and position alone. Yaw 0 faces +z
    // and 90 faces +x with right at -z, so right and at stay perpendicular unit vectors.
    void Face(f32 yawDegrees)
    {
        const f32 a = yawDegrees * 0.017453292f;
        frame.mat.at = {std::sin(a), 0, std::cos(a)};
        frame.mat.right = {std::cos(a), 0, -std::sin(a)};
    }

    QuadWorld quadWorld;
    xScene scene{};
    xGlobals globals{};
    xEntFrame frame{};
    xEntCollis collis{};
    xAnimState state{};
    xAnimSingle single{};
    xAnimPlay play{};
    xModelInstance inst{};
    std::unique_ptr<DamagePlayer> player;
};

// A ledge top at height 2 whose edge runs along x at z = 5; the player
// hangs below it at z = 4.5 with the hands just above its height.
const std::pair<xVec3, xVec3> kLedgeTop{{0, 2, 10}, {0, 1, 0}};

TEST_F(CommonPlayerColl, ALedgeAheadIsFoundOnlyWithinTheFacingCone)
{
    // The square is centred at z = 10 with half size 5, so its near edge is at z = 5, half a unit
    // ahead of the player.
    World({kLedgeTop});
    struct Case
    {
        f32 yaw;
        bool found;
    };
    // The nearest point of the edge (straight ahead, or from the box moved
    // forward along the facing) must lie within acos 0.86 of the facing.
    const Case cases[] = {{0.0f, true}, {25.0f, true}, {-25.0f, true}, {60.0f, false}, {-60.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw);
        // A found ledge leaves the player in JumpInterp, so the state is put back before each
        // case; otherwise one case would decide the next.
        player->ledge.state = LedgeState_None;
        frame.mat.pos = {0.0f, 0.6f, 4.5f};
        Face(c.yaw);
        player->Update_Ledge(1.0f / 60.0f);
        EXPECT_EQ(player->ledge.state == LedgeState_JumpInterp, c.found);
        if (c.found)
        {
            EXPECT_NEAR(player->ledge.grab_position.z, 5.0f, 1e-3f);
            // The direction is square to the edge and not the facing: at a yaw of 25 the facing's
            // z is only about 0.906, yet 1 is expected here too.
            EXPECT_NEAR(player->ledge.playerToLedge.z, 1.0f, 1e-3f);
        }
    }
}

// The ledge step gives a jump on its way to a ledge its gravity back, and
// leaves alone a gravity-off flag that a rope, a bar or a hang set.
TEST_F(CommonPlayerColl, TheLedgeStepClearsGravityOffOnlyOnTheWayToALedge)
{
    World({kLedgeTop});
    struct Case
    {
        const char* name;
        xVec3 pos;
        LedgeState before;
        bool gravityOffAfter;
    };
    // The second position is 13 units short of the edge, out of reach, so the flag stays on. The
    // third has the ledge in reach but is already hanging, which shows that the state matters and
    // not just the place.
    const Case cases[] = {
        {"a ledge ahead", {0.0f, 0.6f, 4.5f}, LedgeState_None, false},
        {"nothing to grab", {0.0f, 0.6f, -8.0f}, LedgeState_None, true},
        {"hanging", {0.0f, 0.6f, 4.5f}, LedgeState_Grab, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        player->ledge.state = c.before;
        player->ledge.flags = 0;
        frame.mat.pos = c.pos;
        Face(0.0f);
        // Every case starts with gravity off, so the value read afterwards shows whether the step
        // cleared the flag or left it.
        player->DisableGravity(true);
        player->Update_Ledge(1.0f / 60.0f);
        EXPECT_EQ(player->GetFlag(k_ZPLAYER_GRAVITY_DISABLED), c.gravityOffAfter);
    }
}

TEST_F(CommonPlayerColl, TheHandleTestRefusesAPointMoreThanAbout31DegreesOff)
{
    World({kLedgeTop});
    frame.mat.pos = {0.0f, 0.6f, 4.5f};
    Face(0.0f);
    const xVec3 hand{0.0f, 0.6f + LEDGE_GRAB_OFFSET_UP, 4.5f};
    // The two angles lie on either side of acos 0.86, about 30.7 degrees: cos 30 is 0.866 and
    // passes, cos 32 is 0.848 and fails.
    for (f32 deg : {30.0f, 32.0f})
    {
        SCOPED_TRACE(deg);
        const f32 a = deg * 0.017453292f;
        xNearFloorPoly poly{};
        poly.vert[0] = {-5, 2, 5};
        poly.vert[1] = {5, 2, 5};
        poly.vert[2] = {5, 2, 15};
        // The nearest point lies inside the edge from vert[0] to vert[1], not on a corner.
        poly.nearedge = 0;
        poly.nearvert = -1;
        // The edge is 0.5 ahead of the hand, so a sideways shift of 0.5 tan(a) puts the point
        // exactly `a` degrees off the facing: about 0.289 for 30 and 0.312 for 32.
        poly.nearpt = {0.5f * std::tan(a), 2.0f, 5.0f};
        player->ledge.state = LedgeState_None;
        player->ledge.flags = 0;
        // Calling the handle test directly skips the search for a ledge, so the angle is the only
        // thing that differs between the rounds. The return value and the move to JumpInterp must
        // agree.
        const bool settled = player->Update_LedgeHandleDetect(poly, hand);
        EXPECT_EQ(settled, deg < 30.7f);
        EXPECT_EQ(player->ledge.state == LedgeState_JumpInterp, deg < 30.7f);
    }
}

TEST_F(CommonPlayerColl, GroundUnderThePlayersSideMeansNoGrab)
{
    struct Case
    {
        f32 groundY; // a floor on the player's side
        bool found;
    };
    // The rays start at 2.739 and reach down 3.55, to -0.811.
    const Case cases[] = {{-0.5f, false}, {-1.5f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.groundY);
        // The lower floor covers z from -5.2 to 4.8: it is under the player at 4.5 but ends 0.2
        // before the ledge's edge.
        World({kLedgeTop, {{0, c.groundY, -0.2f}, {0, 1, 0}}});
        player->ledge.state = LedgeState_None;
        frame.mat.pos = {0.0f, 0.6f, 4.5f};
        Face(0.0f);
        player->Update_Ledge(1.0f / 60.0f);
        EXPECT_EQ(player->ledge.state == LedgeState_JumpInterp, c.found);
    }
}

TEST_F(CommonPlayerColl, OnlyGrabbableModelSurfacesAreLedges)
{
    zSurfaceAsset asset{};
    zSurfaceProps props{};
    props.asset = &asset;
    xSurface surf{};
    surf.moprops = &props;
    xModelInstance model{};
    model.Surf = &surf;
    xNearFloorPoly poly{};
    EXPECT_TRUE(zCommonPlayer::IsLedgeGrabbable(poly)); // world geometry
    xEnt owner{};
    // Once the polygon has an owner, the surface found through its model decides. The zeroed asset
    // refuses the grab, and bit 0x80 in phys_flags allows it.
    poly.optr = &owner; // a model's surface counts for an object hit
    poly.mptr = &model;
    EXPECT_FALSE(zCommonPlayer::IsLedgeGrabbable(poly));
    asset.phys_flags = 0x80;
    EXPECT_TRUE(zCommonPlayer::IsLedgeGrabbable(poly));
}

TEST_F(CommonPlayerColl, LedgeMoveReachesTheHangPointAndSnapsThere)
{
    player->ledge.state = LedgeState_Grab;
    player->ledge.grab_position = {0.0f, 2.0f, 5.0f};
    player->ledge.playerToLedge = {0.0f, 0.0f, 1.0f};
    frame.mat.pos = {0.0f, 0.0f, 4.0f};
    // The hang point is the grab point lowered by the up offset and drawn back by the at offset
    // against playerToLedge, which is +z here.
    const xVec3 hang{0.0f, 2.0f - LEDGE_GRAB_OFFSET_UP, 5.0f - LEDGE_GRAB_OFFSET_AT};
    bool reached = false;
    s32 frames = 0;
    // The limit of 100 steps, about 1.7 seconds, makes a move that never arrives fail the test
    // instead of looping forever.
    while (!reached && frames < 100)
    {
        reached = player->LedgeMove(1.0f / 60.0f);
        frames++;
    }
    EXPECT_TRUE(reached);
    EXPECT_NEAR(frame.mat.pos.x, hang.x, 1e-5f);
    EXPECT_NEAR(frame.mat.pos.y, hang.y, 1e-5f);
    EXPECT_NEAR(frame.mat.pos.z, hang.z, 1e-5f);
    EXPECT_EQ(frame.vel.y, 0.0f);
}

TEST_F(CommonPlayerColl, ADamagingFloorKillsWhileADamagingWallDealsItsAmount)
{
    zCombat combat{};
    combat.currentHitPoints = combat.maximumHitPoints = 40;
    player->combat = &combat;
    zSurfaceAsset hurts{};
    hurts.damage_amount = 7;
    hurts.damage_type = 25;
    zSurfaceProps props{};
    props.asset = &hurts;
    xSurface surf{};
    surf.moprops = &props;
    xModelInstance wallModel{};
    wallModel.Surf = &surf;

    // A damaging floor under the player.
    player->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    player->floor_surface = &surf;
    player->ApplySurfaceDamage();
    ASSERT_EQ(player->hits.size(), 1u);
    // The floor deals the player's whole 40 hit points, not the 7 of its surface; only the damage
    // type is taken over, as the source.
    EXPECT_EQ(player->hits[0].damage, 40);
    EXPECT_EQ(player->hits[0].source, 25);
    EXPECT_EQ(player->hits[0].flags, 0xE);
    EXPECT_EQ(player->currentHitType, eHitType_FallInGoo);

    // A harmless floor and a damaging wall contact.
    player->hits.clear();
    player->currentHitType = eHitType_None;
    player->floor_surface = zSurfaceGetDefault();
    // Clearing the stored damage makes sure the next hit can come only from the wall. The floor
    // flag is still set, so the floor is made harmless by swapping its surface.
    player->surfaceDamage = 0;
    SphereCollisionResults wall{};
    xEnt wallEnt{};
    wall.optr = &wallEnt;
    wall.mptr = &wallModel;
    wall.normal = {-1, 0, 0};
    // Registering the contact must come first: it notes the wall's damage and normal, which
    // ApplySurfaceDamage then turns into a hit of 7 with a knockback away from the wall.
    player->RegisterCollision(wall);
    player->ApplySurfaceDamage();
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0].damage, 7);
    EXPECT_EQ(player->hits[0].knockback.x, -1.0f);
    EXPECT_EQ(player->currentHitType, eHitType_None);
    // `combat` is a local, so the player must not keep pointing to it when the test ends.
    player->combat = nullptr;
}

TEST_F(CommonPlayerColl, AttacksNeverHitTheFloorStoodOnNorFloorsAndCeilings)
{
    xEnt standOn{};
    xEnt other{};
    struct Case
    {
        f32 normalY;
        u32 floorOid, hitOid;
        xEnt* floorEnt;
        xEnt* hitEnt;
        bool nearEnemy;
        bool hits;
    };
    // In the first case both ids are 0 and both entities null, yet the attack hits: an empty id or
    // entity does not count as a match with the floor.
    const Case cases[] = {
        {0.0f, 0, 0, nullptr, nullptr, false, true},   // a wall, standing on nothing known
        {0.8f, 0, 0, nullptr, nullptr, false, false},  // a floor face
        {-0.8f, 0, 0, nullptr, nullptr, false, false}, // a ceiling face
        {0.0f, 0, 0, nullptr, nullptr, true, false},   // an enemy is near
        {0.0f, 7, 7, nullptr, nullptr, false, false},  // the object stood on (by id)
        {0.0f, 7, 8, nullptr, nullptr, false, true},
        {0.0f, 0, 0, &standOn, &standOn, false, false}, // the floor entity
        {0.0f, 0, 0, &standOn, &other, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.normalY << " " << c.floorOid << " " << c.nearEnemy);
        xSweptSphere sweep{};
        // The x part fills the normal up to unit length: a normalY of 0.8 gives 0.6.
        sweep.worldNormal = {std::sqrt(1.0f - c.normalY * c.normalY), c.normalY, 0.0f};
        sweep.oid = c.hitOid;
        sweep.optr = c.hitEnt;
        player->floor_oid = c.floorOid;
        player->floor_entity = c.floorEnt;
        player->SetFlag(k_ZPLAYER_NEAR_ENEMY, c.nearEnemy);
        EXPECT_EQ(player->EnvCollision(&sweep, nullptr), c.hits);
    }
    player->floor_entity = nullptr;
}

TEST_F(CommonPlayerColl, ContactsTakeAwayTheVelocityAlongTheirNormal)
{
    SphereCollisionResults wall{};
    wall.normal = {-1, 0, 0};
    xVec3 vel{2.0f, 0.0f, 1.0f};
    // The velocity has 2 going into the wall and 1 along it. Taking out the part along the normal
    // leaves (0, 0, 1).
    EXPECT_TRUE(player->DefaultCollisionResponse({1, 0, 0}, wall, vel));
    EXPECT_NEAR(vel.x, 0.0f, 1e-6f);
    EXPECT_NEAR(vel.z, 1.0f, 1e-6f);
}
TEST_F(CommonPlayerColl, ASlidingPlayerKeepsSlidingAlongWallsButStopsHeadOn)
{
    // One wall contact facing -x, inside the bound sphere.
    struct Case
    {
        xVec3 vel;
        xVec3 after;
    };
    // The glancing cases run at 60 degrees to the normal, at speeds of 1 and 4. Both lose half of
    // their x part and keep z, so a slide is not stopped by brushing a wall, whereas a normal
    // contact takes the whole push.
    const Case cases[] = {
        {{4.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},       // head-on and fast: stops
        {{0.5f, 0.0f, 0.866f}, {0.25f, 0.0f, 0.866f}},  // slow and glancing: half the push is taken away
        {{2.0f, 0.0f, 3.4641f}, {1.0f, 0.0f, 3.4641f}}, // fast and glancing
        {{-1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}},     // moving away from the contact
    };
    player->slide = 1;
    player->slideTimer = 1.0f;
    collis.idx = 1;
    xCollis& c = collis.colls[0];
    c.flags = 0x1;
    // Less than the bound's radius of 0.5, so the contact is 0.3 deep.
    c.dist = 0.2f;
    c.norm = {-1.0f, 0.0f, 0.0f};
    c.hdng = {1.0f, 0.0f, 0.0f};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.vel.x << "," << k.vel.z);
        frame.vel = k.vel;
        player->Update_Velocity(1.0f / 60.0f);
        EXPECT_NEAR(frame.vel.x, k.after.x, 1e-4f);
        EXPECT_NEAR(frame.vel.z, k.after.z, 1e-4f);
    }
    player->slide = 0;
    player->slideTimer = 0.0f;
    collis.idx = 0;
}

TEST_F(CommonPlayerColl, TheMidSphereSitsOnItsBoneButNeverBelowTheBound)
{
    xMat4x3 mats[3]{};
    for (xMat4x3& m : mats)
    {
        m.right = {1, 0, 0};
        m.up = {0, 1, 0};
        m.at = {0, 0, 1};
    }
    // Bone n uses matrix n + 1, because the first entry is the model root.
    mats[0].pos = {1.0f, 0.0f, 0.0f};  // the model root, at the player
    mats[1].pos = {0.0f, 0.25f, 0.0f}; // bone 0
    mats[2].pos = {0.0f, 1.5f, 0.0f};  // bone 1
    inst.Mat = mats;
    inst.BoneCount = 2;
    frame.mat.pos = {1.0f, 0.0f, 0.0f};
    player->BoundUpdateBottomSphere(0.5f);
    const xVec3 off = player->GetBoundOffset();
    // Bone 0 at 0.25 plus this offset gives a centre at 0.5, so a sphere of radius 0.5 has its
    // bottom at the player's height, 0.
    EXPECT_NEAR(off.y, 0.25f, 1e-6f);

    player->SetFlagC(k_CPLAYER_USE_MID_SPHERE, false);
    player->BoundUpdateMidSphere(1, 0.4f);
    EXPECT_EQ(player->numExtraSpheres, 0);

    player->SetFlagC(k_CPLAYER_USE_MID_SPHERE, true);
    player->BoundUpdateMidSphere(1, 0.4f);
    ASSERT_EQ(player->numExtraSpheres, 1);
    // Bone 1's height of 1.5 is raised by the same bound offset of 0.25, and the player's target
    // point then takes this height.
    EXPECT_NEAR(player->extraSpheres[0].center.y, 1.75f, 1e-6f);
    EXPECT_NEAR(player->get_target().y, 1.75f, 1e-6f);
    // A low bone: raised until both bottoms meet.
    player->BoundUpdateMidSphere(0, 0.6f);
    ASSERT_EQ(player->numExtraSpheres, 2);
    EXPECT_NEAR(player->extraSpheres[1].center.y - 0.6f, 0.0f, 1e-6f);
    // The matrices are a local array, so the instance lets go of them before the test returns.
    inst.Mat = nullptr;
    inst.BoneCount = 0;
}
} // namespace
