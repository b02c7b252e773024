// The common player's collision step and response, damaging floors, the
// walk to an interaction and ledge grabbing.

#include "xCollide.h"
#include "xDebug.h"
#include "xEntBoulder.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xMath.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "xSweptSphere.h"
#include "xBound.h"
#include "xModel.h"
#include "iAnim.h"
#include "xAnim.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xMat.h"
#include "zBase.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zCommonPlayer.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zMeshNavigation.h"
#include "zINPC.h"
#include "zNPCGate.h"
#include "zRubbleGenerator.h"
#include "zScene.h"
#include "zSpringboard.h"
#include "zSurface.h"

#include <algorithm>
#include <cmath>

// Tuning values in world units and units per second, apart from the cosine in LEDGE_MIN_COSANGLE.
// They are plain variables, not constants, because SetupCollisionTweaks hands out their addresses
// so that a debug build can change them while the game runs.
f32 LEDGE_GRAB_OFFSET_UP = 1.589f;
f32 LEDGE_GRAB_OFFSET_AT = 0.22f;
// Half extents, not full sizes: the search box reaches this far to both sides of the hand point,
// so 0.7 and 0.5 give a box 1.4 wide and deep and 1.0 high.
f32 LEDGE_BOXWIDTH = 0.7f;
f32 LEDGE_BOXHEIGHT = 0.5f;
// Cosine of the widest angle allowed between the facing and the direction to the ledge; 0.86 is
// about 30.7 degrees. Raising it makes grabs stricter.
f32 LEDGE_MIN_COSANGLE = 0.86f;
f32 LEDGE_GRAB_HEIGHT = 0.5f;
f32 LEDGE_GROUNDRAY_AT = -0.5f;
f32 LEDGE_GROUNDRAY_LENGTH = 3.0f;
f32 LEDGE_HAND_BOX_AT = -0.02f;
f32 LEDGE_HAND_BOX_RIGHT = 0.56f;
f32 LEDGE_HAND_BOX_UP = 0.02f;
f32 LEDGE_HAND_BOX_WIDTH = 0.3f;
f32 LEDGE_MOVE_SPEED = 10.0f;
f32 LEDGE_TURN_SPEED = 10.0f;
f32 BOULDER_FORCE_MAX = 5.0f;
bool sDrawLedgeTests = false;
bool sDrawLedgeGroundRays = false;
bool sDrawLedgeLanding = false;
bool sDrawPlayerBounds = false;

namespace
{
// The MoveKind() value the ledge code requires before it looks for a ledge or keeps a jump towards
// one going.
constexpr u32 kAirKind = 4;

xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    xVec3 c;
    c.cross(a, b);
    return c;
}

const xVec3 kUp = {0.0f, 1.0f, 0.0f};
} // namespace

// ---- collision ------------------------------------------------------------------------

void zCommonPlayer::DoCollision(f32 dt)
{
    // Has to be cleared before the collision pass, because RegisterCollision only replaces the
    // value with a larger one. Without the reset, one touch of a damaging surface would go on
    // hurting the player in later steps.
    surfaceDamage = 0;
    zNPCGateMgr::HandlePlayerCollisions(this);
    HandleCollision(sc != nullptr ? sc : globals.sceneCur, dt, 10.0f);
    // A board waits for the next jump or fall only while the figure stands
    // on it: one it has walked off must not throw a jump made elsewhere.
    if (springboard != nullptr && Get_floor_collision() && floor_entity != springboard)
    {
        springboard = nullptr;
    }
    ApplySurfaceDamage();
    if (OnLedge())
    {
        // Runs after the collision response, so the hang position that LedgeMove writes straight
        // into the frame is what this step ends with.
        LedgeMove(dt);
    }
}

namespace
{
// The hit source a damaging surface's damage carries.
zHitSource SurfaceHitSource(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr ? zHitSource(a->damage_type) : zHS_EVENT;
}
} // namespace

// Turns what the collision pass found into at most one hit. The floor is judged first and, if it
// does damage, is always lethal; damage from other contacts, gathered by RegisterCollision, counts
// only when the floor does none.
void zCommonPlayer::ApplySurfaceDamage()
{
    if (!GetFlag(k_ZPLAYER_DEFEATED) && !IsDead())
    {
        const s32 floorDamage = zSurfaceGetDamageAmount(floor_surface);
        const bool goo = floor_entity != nullptr && zGooIs(floor_entity);
        // Floor damage matters only while the player really has floor contact. Goo counts even if
        // its surface lists no damage amount.
        if (Get_floor_collision() && (goo || floorDamage > 0))
        {
            zCombatDamageInfo info{};
            info.flags = 0xE;
            // The whole maximum is dealt whatever the surface's own amount is: a floor with damage
            // 1 costs a player with 5 maximum hit points all 5.
            info.damage = GetMaximumHitPoints();
            info.source = goo ? zHS_SURFACE : SurfaceHitSource(floor_surface);
            currentHitType = eHitType_FallInGoo;
            Damage(info);
        }
        else if (surfaceDamage > 0)
        {
            zCombatDamageInfo info{};
            info.damage = surfaceDamage;
            info.source = surfaceSource;
            info.knockback = surfaceKnockback;
            Damage(info);
        }
    }
}

// Gathers the worst surface of the step instead of hurting the player per contact, so touching
// several damaging triangles at once still gives one hit in ApplySurfaceDamage.
void zCommonPlayer::RegisterCollision(const SphereCollisionResults& r)
{
    zPlayer::RegisterCollision(r);
    const xSurface* surf = zSurfaceGetSurface(r.oid, r.optr, r.mptr);
    const s32 amount = zSurfaceGetDamageAmount(surf);
    // Strictly greater, so the first of equal contacts keeps its source and knockback. Amounts of
    // 1, 3 and 3 leave 3 with the normal of the second contact.
    if (amount > surfaceDamage)
    {
        surfaceDamage = amount;
        surfaceSource = SurfaceHitSource(surf);
        surfaceKnockback = r.normal;
    }
    // Out-of-bounds surfaces kill only a swimming player, and they replace whatever amount the
    // lines above have just stored.
    if (IsSwimming() && zSurfaceOutOfBounds(surf))
    {
        surfaceDamage = INSTANT_KILL_DAMAGE;
        surfaceSource = zHS_GENERAL;
    }
    else
    {
        xBase* obj = static_cast<xBase*>(r.optr);
        // HitPlayer stands last in the condition so that it is asked only for rubble chunks. A
        // chunk that counts as a hit deals its 1 point at once and does not pass through
        // surfaceDamage.
        if (obj != nullptr && obj->baseType == eBaseTypeRubbleChunk && zRubble::HitPlayer(obj))
        {
            zCombatDamageInfo info{};
            info.from = obj;
            info.damage = 1;
            info.source = zHS_GENERAL;
            info.flags = 0x10;
            info.hitLocation = r.contact;
            Damage(info);
        }
    }
}

// Handles the side effects of touching particular objects first, then takes the blocked part out
// of the velocity. The springboard and interactingNPC stored here are what the board actions later
// test to decide whether a launch starts.
bool zCommonPlayer::DefaultCollisionResponse(const xVec3& dir, const SphereCollisionResults& r, xVec3& vel)
{
    xBase* obj = static_cast<xBase*>(r.optr);
    if (obj != nullptr && (obj->baseType == eBaseTypeBoulder || obj->baseType == eBaseTypeFrozenProjectile))
    {
        auto* boulder = static_cast<xEntBoulder*>(obj);
        // A boulder without an asset can be pushed; one with an asset can be pushed unless bit 0x2
        // is set in its flags.
        if (boulder->basset == nullptr || !(boulder->basset->flags & 0x2))
        {
            xVec3 force = r.normal;
            // The contact normal points towards the player, so the negative scale drives the
            // boulder away from him.
            force.Scale(-BOULDER_FORCE_MAX);
            xEntBoulder_AddInstantForce(boulder, &force);
        }
    }
    // A landing on a springboard that is not a chargeboard.
    if (zSpringboard* board = zSpringboard::From(obj);
        board != nullptr && board->GetType() != zSpringboard::Chargeboard && board->Mount(r))
    {
        springboard = board;
    }
    if (zINPC::IsNPCEntity(obj))
    {
        auto* npc = static_cast<xEnt*>(obj);
        if (zINPC::IsInteractingNPC(npc) && zINPC::InteractionCheck(npc, r))
        {
            interactingNPC = obj;
        }
    }
    if (r.collisionFlags & k_ZPLAYER_COLL_FAR_WALL)
    {
        zPlayerConstrainer::FarWallCollisionResponse(dir, r, vel);
    }
    else
    {
        // Removes the velocity's component along the normal and leaves the sliding part. With
        // velocity (3, -4, 0) and normal (0, 1, 0) the dot product is -4, so 4 is added to y and
        // (3, 0, 0) remains.
        vel.AddScale(r.normal, -vel.dot(r.normal));
    }
    return true;
}

// Tells whether a sweep hit counts as a wall of the surroundings: steep enough, not part of what
// the player stands on, and with no enemy near.
bool zCommonPlayer::EnvCollision(const xSweptSphere* sweep, const xEnv*)
{
    if (sweep == nullptr || Get_nearEnemy())
    {
        return false;
    }
    // 0.707 is the cosine of 45 degrees, so surfaces less than 45 degrees from level are dropped,
    // ceilings as well as floors because of the absolute value.
    if (std::fabs(sweep->worldNormal.y) > 0.707f)
    {
        return false;
    }
    // The floor's id takes precedence over its entity pointer; the pointer is compared only when
    // the id is 0. With neither known, any steep hit counts.
    if (floor_oid != 0)
    {
        return sweep->oid != floor_oid;
    }
    if (floor_entity != nullptr)
    {
        return sweep->optr != static_cast<void*>(floor_entity);
    }
    return true;
}

// Makes the main bound a sphere resting on the frame position: the centre is raised by its own
// radius, so with r = 0.5 and an upright model it sits 0.5 above the feet. The model's up axis is
// used if there is one, so a tilted figure keeps its sphere in line with the body.
void zCommonPlayer::BoundUpdateBottomSphere(f32 r)
{
    if (frame == nullptr)
    {
        return;
    }
    xVec3 up = kUp;
    if (model != nullptr && model->Mat != nullptr)
    {
        up = model->Mat->up;
    }
    bound.type = k_XBOUNDTYPE_SPHERE;
    bound.sph.center = frame->mat.pos;
    bound.sph.center.AddScale(up, r);
    bound.sph.r = r;
}

// Gives the distance from the frame position to bone 0 as the current pose places it. The result
// is zero if the frame, the model or its matrices are missing.
xVec3 zCommonPlayer::GetBoundOffset() const
{
    xVec3 off{};
    if (frame == nullptr || model == nullptr || model->Mat == nullptr)
    {
        return off;
    }
    // Bone 0 in world space: the root matrix applied to the bone's place.
    const xMat4x3& root = model->Mat[0];
    // Mat[0] is the root and bone n sits at Mat[n + 1]. A model without bones uses the zero vector
    // here, which makes the result the root's own offset.
    const xVec3& b = model->BoneCount > 0 ? model->Mat[1].pos : off;
    xVec3 world;
    xMat3x3RMulVec(&world, &root, &b);
    world += root.pos;
    off.Sub(world, frame->mat.pos);
    return off;
}

// Appends one extra sphere that follows a bone. Set the main bound first, since the height limit
// below is measured against it. A call with the flag off, a full array, no model or a bone out of
// range adds nothing.
void zCommonPlayer::BoundUpdateMidSphere(s32 bone, f32 r)
{
    if (!GetFlagC(k_CPLAYER_USE_MID_SPHERE) || numExtraSpheres >= MAX_EXTRA_SPHERES || model == nullptr ||
        model->Mat == nullptr || bone < 0 || bone >= s32(model->BoneCount))
    {
        return;
    }
    const xMat4x3& root = model->Mat[0];
    xVec3 centre;
    xMat3x3RMulVec(&centre, &root, &model->Mat[1 + bone].pos);
    centre += root.pos;
    centre += GetBoundOffset();
    if (bound.type == k_XBOUNDTYPE_SPHERE)
    {
        const f32 mainBottom = bound.sph.center.y - bound.sph.r;
        // Keeps the extra sphere from reaching below the main one. With a main centre at 1.0 and
        // radius 0.5 the bottom is 0.5; an extra sphere of radius 0.4 at height 0.7 would reach
        // 0.3, so its centre is raised to 0.9.
        if (centre.y - r < mainBottom)
        {
            centre.y = mainBottom + r;
        }
    }
    xSphere& s = extraSpheres[numExtraSpheres++];
    s.center = centre;
    s.r = r;
}

// The first extra sphere is preferred as the aiming point, since it follows a bone; without one
// the centre of the main bound serves.
xVec3 zCommonPlayer::get_target() const
{
    if (numExtraSpheres > 0)
    {
        return extraSpheres[0].center;
    }
    return bound.type == k_XBOUNDTYPE_SPHERE ? bound.sph.center : bound.box.center;
}

void zCommonPlayer::SetupCollisionTweaks()
{
#ifdef X_DEBUG
    struct Entry
    {
        const char* name;
        f32* value;
    };
    const Entry ledge[] = {
        {"Player|ledge grab|BOXHEIGHT", &LEDGE_BOXHEIGHT},
        {"Player|ledge grab|BOXWIDTH", &LEDGE_BOXWIDTH},
        {"Player|ledge grab|GRAB_HEIGHT", &LEDGE_GRAB_HEIGHT},
        {"Player|ledge grab|GROUNDRAY_AT", &LEDGE_GROUNDRAY_AT},
        {"Player|ledge grab|GROUNDRAY_LENGTH", &LEDGE_GROUNDRAY_LENGTH},
        {"Player|ledge grab|HAND_BOX_AT", &LEDGE_HAND_BOX_AT},
        {"Player|ledge grab|HAND_BOX_RIGHT", &LEDGE_HAND_BOX_RIGHT},
        {"Player|ledge grab|HAND_BOX_UP", &LEDGE_HAND_BOX_UP},
        {"Player|ledge grab|HAND_BOX_WIDTH", &LEDGE_HAND_BOX_WIDTH},
        {"Player|ledge grab|MIN_COSANGLE", &LEDGE_MIN_COSANGLE},
        {"Player|ledge grab|MOVE_SPEED", &LEDGE_MOVE_SPEED},
        {"Player|ledge grab|TURN_SPEED", &LEDGE_TURN_SPEED},
    };
    for (const Entry& e : ledge)
    {
        xDebugAddTweak(e.name, e.value, 0.0f, 1000.0f, nullptr, nullptr, 0);
    }
    // The two grab offsets get an open range because they may be negative, unlike the values in
    // the table above.
    xDebugAddTweak("Player|ledge grab|GRAB_OFFSET_UP", &LEDGE_GRAB_OFFSET_UP, -1e38f, 1e38f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|ledge grab|GRAB_OFFSET_AT", &LEDGE_GRAB_OFFSET_AT, -1e38f, 1e38f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Collision|Boulder Force Max", &BOULDER_FORCE_MAX, 0.0f, 10000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Draw Ledge Tests", &sDrawLedgeTests, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Draw Ledge Ground Rays", &sDrawLedgeGroundRays, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Draw Ledge Landing", &sDrawLedgeLanding, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Draw Player Bounds", &sDrawPlayerBounds, nullptr, nullptr, 0);
#endif
}

// ---- interactions -----------------------------------------------------------------------

bool zCommonPlayer::GotoInteraction(zInteraction* interaction, const pointer_asset* pointer)
{
    if (!AllowInteraction(interaction))
    {
        return false;
    }
    TurnControlOff(CONTROL_OWNER_INTERACTION);
    currAction = interaction;
    // A run at full speed that ends half a unit from the pointer.
    const f32 params[4] = {2.0f, 0.5f, 0.0f, 0.0f};
    // The event carries only the pointer's id, so the pointer itself is left in this member for
    // the length of the call. It is cleared straight afterwards, which means a handler can read it
    // only during zEntEvent.
    pendingMovePointer = pointer;
    zEntEvent(this, 0, this, eEventMoveToTarget, params, nullptr, pointer != nullptr ? pointer->head.base.id : 0u,
              FE_NO);
    pendingMovePointer = nullptr;
    walkToActionTimer = 3.0f;
    return true;
}

void zCommonPlayer::StopInteraction(zInteraction* interaction)
{
    // Only the interaction in progress may end itself. A late call from an earlier one would
    // otherwise hand control back in the middle of its successor.
    if (interaction == nullptr || interaction != currAction)
    {
        return;
    }
    autoMoveMode = eAutoMoveOff;
    TurnControlOn(CONTROL_OWNER_INTERACTION);
    currAction = nullptr;
}

// ---- ledges -----------------------------------------------------------------------------

void zCommonPlayer::Init_Ledge()
{
    // The climb-up translation: the last key of the climb-up animation's
    // physics track.
    ledge.flipUpTrans.assign(0.0f, 0.0f, 0.0f);
    xAnimTable* table = (model != nullptr && model->Anim != nullptr) ? model->Anim->Table : nullptr;
    const xAnimState* up = table != nullptr ? xAnimTableGetState(table, "LedgeUp01") : nullptr;
    if (up != nullptr && up->Data != nullptr && up->Data->PhysicsData != nullptr &&
        up->Data->PhysicsData->tranTable != nullptr && up->Data->PhysicsData->tranCount > 0)
    {
        ledge.flipUpTrans = up->Data->PhysicsData->tranTable[up->Data->PhysicsData->tranCount - 1];
    }
    ledge.delay = 0.0f;
    ledge.state = LedgeState_None;
    ledge.flags &= ~k_LEDGE_IN_ANIM;
}

// Decides by surface whether a polygon may be held. A polygon without a material pointer has no
// surface to ask, so it is accepted.
bool zCommonPlayer::IsLedgeGrabbable(const xNearFloorPoly& poly)
{
    if (poly.mptr == nullptr)
    {
        return true;
    }
    return zSurfaceLedgeGrabbable(zSurfaceGetSurface(poly.oid, poly.optr, poly.mptr));
}

// Looks for a ledge once per update and moves the state between None and JumpInterp; LedgeMove
// makes the step to Grab. Detection is skipped once the player is in Grab, so the grab position
// then stays fixed.
void zCommonPlayer::Update_Ledge(f32 dt)
{
    // Cleared on each update so that the flag speaks only for this frame's search. A jump towards
    // a ledge is dropped below as soon as a frame fails to set it again.
    ledge.flags &= ~k_LEDGE_FOUND_VALID;
    const xAnimState* st = CurrentState();
    const bool noControl = st != nullptr && (st->UserFlags & k_STATE_NO_CONTROL);
    // The follow camera tracks the player while in a ledge animation and
    // the ground again once out of it.
    if (noControl != ((ledge.flags & k_LEDGE_IN_ANIM) != 0))
    {
        if (zCamPlayer* cam = zCamGetDefault(); cam != nullptr && noControl)
        {
            cam->track_target();
        }
        else if (cam != nullptr)
        {
            cam->track_ground();
        }
    }
    ledge.flags = noControl ? (ledge.flags | k_LEDGE_IN_ANIM) : (ledge.flags & ~k_LEDGE_IN_ANIM);
    if (IsCheating())
    {
        ledge.state = LedgeState_None;
        return;
    }
    xScene* scene = sc != nullptr ? sc : globals.sceneCur;
    bool detect = frame != nullptr && scene != nullptr && !noControl;
    if (ledge.state == LedgeState_None)
    {
        if (ledge.delay > 0.0f)
        {
            // Even the frame in which the delay reaches 0 does not search; detection resumes on
            // the next one.
            ledge.delay = std::max(0.0f, ledge.delay - dt);
            detect = false;
        }
        if (MoveKind() != kAirKind)
        {
            detect = false;
        }
    }
    if (detect && ledge.state != LedgeState_Grab)
    {
        // The search box is centred on where the hands would be, 1.589 above the frame position,
        // not on the body.
        xVec3 hand = frame->mat.pos;
        hand.AddScale(kUp, LEDGE_GRAB_OFFSET_UP);
        xNearFloorPoly q{};
        q.box.upper = V(hand.x + LEDGE_BOXWIDTH, hand.y + LEDGE_BOXHEIGHT, hand.z + LEDGE_BOXWIDTH);
        q.box.lower = V(hand.x - LEDGE_BOXWIDTH, hand.y - LEDGE_BOXHEIGHT, hand.z - LEDGE_BOXWIDTH);
        q.facingVec = frame->mat.at;
        q.facingDot = -1.0f;
        q.floorDot = 0.866f;
        if (sDrawLedgeTests)
        {
            xDrawSetColor(255, 255, 0, 255);
            xDrawBox(&q.box);
        }
        // A true result from Update_LedgeHandleDetect means that the search is settled, not that a
        // ledge was found; only k_LEDGE_FOUND_VALID says that. The second search runs only if the
        // first polygon was rejected as unsuitable or outside the facing angle.
        if (xSceneNearestFloorPoly(scene, &q, 16, 70) && !Update_LedgeHandleDetect(q, hand))
        {
            const xVec3 at = frame->mat.at;
            // The second box lies 0.2 further forward and is 0.2 narrower on each horizontal side,
            // so its half width falls from 0.7 to 0.5. Nearer polygons that won the first search
            // can drop out of it.
            q.box.upper.AddScale(at, 0.2f);
            q.box.lower.AddScale(at, 0.2f);
            q.box.upper.x -= 0.2f;
            q.box.upper.z -= 0.2f;
            q.box.lower.x += 0.2f;
            q.box.lower.z += 0.2f;
            if (xSceneNearestFloorPoly(scene, &q, 16, 70))
            {
                Update_LedgeHandleDetect(q, hand);
            }
        }
    }
    // Only a jump on its way to a ledge gives up its gravity-free rise
    // here. The actions that hang the player somewhere (the ledge itself,
    // a tightrope, a pole swing) switch gravity off when they take hold and
    // on again when they let go; clearing it every frame would make a
    // player on a rope or a bar sag and drop.
    if (ledge.state == LedgeState_JumpInterp)
    {
        if (!(ledge.flags & k_LEDGE_FOUND_VALID))
        {
            ledge.state = LedgeState_None;
        }
        else
        {
            DisableGravity(false);
        }
    }
}

// Checks one candidate polygon. False lets the caller try its second box; true ends the search,
// either because the ledge was accepted, with grab position and flag set, or because the place is
// unfit for hanging.
bool zCommonPlayer::Update_LedgeHandleDetect(const xNearFloorPoly& poly, const xVec3& hand)
{
    if (!IsLedgeGrabbable(poly) || frame == nullptr)
    {
        return false;
    }
    xVec3 facing = frame->mat.at;
    // The edge the hands hold.
    xVec3 edge;
    if (poly.nearedge >= 0 && poly.nearedge < 3)
    {
        // Edge n runs from vertex n to the next one, wrapping round: edge 2 is vertex 0 minus
        // vertex 2.
        edge.Sub(poly.vert[(poly.nearedge + 1) % 3], poly.vert[poly.nearedge]);
    }
    else
    {
        xASSERTMSG(poly.nearvert >= 0, "nfpoly.nearvert >= 0");
        if (poly.nearvert < 0 || poly.nearvert > 2)
        {
            return false;
        }
        const s32 v = poly.nearvert;
        xVec3 e1;
        xVec3 e2;
        e1.Sub(poly.vert[(v + 1) % 3], poly.vert[v]);
        e2.Sub(poly.vert[v], poly.vert[(v + 2) % 3]);
        e1.safe_normalize(facing);
        e2.safe_normalize(facing);
        edge = std::fabs(e1.dot(facing)) > std::fabs(e2.dot(facing)) ? e1 : e2;
    }
    xVec3 toLedge = Cross(edge, kUp);
    toLedge.y = 0.0f;
    toLedge.safe_normalize(facing);
    ledge.playerToLedge = toLedge;

    // Facing test.
    xVec3 d;
    d.Sub(poly.nearpt, hand);
    d.y = 0.0f;
    const f32 dl = d.length();
    xVec3 flatFacing = facing;
    flatFacing.y = 0.0f;
    flatFacing.safe_normalize(facing);
    // Height is ignored, so only the horizontal angle counts. With the facing along z and an
    // offset of 0.3 across and 0.4 ahead the cosine is 0.4 / 0.5 = 0.8, under 0.86, and the
    // polygon is rejected. The length test also prevents a division by zero.
    if (dl < 1e-5f || d.dot(flatFacing) / dl < LEDGE_MIN_COSANGLE)
    {
        return false;
    }
    xScene* scene = sc != nullptr ? sc : globals.sceneCur;

    // Ground rays on the player's side of the ledge: ground there means no
    // hanging.
    const f32 rayLen = 0.05f + LEDGE_GROUNDRAY_LENGTH + LEDGE_BOXHEIGHT;
    xVec3 side = Cross(kUp, ledge.playerToLedge);
    const f32 radius = bound.sph.r > 0.0f ? bound.sph.r : 0.5f;
    for (s32 i = -1; i <= 1; i++)
    {
        xRay3 ray{};
        ray.origin = hand;
        ray.origin.y += 0.55f;
        // 0.22 - 0.5 moves the origins 0.28 back from the hands, against playerToLedge. The loop
        // places three of them, in the middle and one radius to either side.
        ray.origin.AddScale(ledge.playerToLedge, LEDGE_GRAB_OFFSET_AT + LEDGE_GROUNDRAY_AT);
        ray.origin.AddScale(side, radius * f32(i));
        ray.dir = V(0.0f, -1.0f, 0.0f);
        ray.min_t = 0.0f;
        ray.max_t = rayLen;
        ray.flags = 0xC00;
        xCollis coll{};
        coll.flags = 0;
        if (scene != nullptr)
        {
            xRayHitsSceneFlags(scene, &ray, &coll, 16, 70);
        }
        if (sDrawLedgeGroundRays)
        {
            xVec3 end = ray.origin;
            end.y -= rayLen;
            xDrawSetColor((coll.flags & k_HIT_IT) ? 255 : 0, (coll.flags & k_HIT_IT) ? 0 : 255, 0, 255);
            xDrawLine(&ray.origin, &end);
        }
        if (coll.flags & k_HIT_IT)
        {
            return true;
        }
    }

    // Both hands must find something grabbable.
    xVec3 along = edge;
    along.y = 0.0f;
    along.safe_normalize(side);
    // Makes the direction run the same way as up crossed with the facing, which is +x for a player
    // facing +z. The hand order depends on it, and so does the sign of playerToLedge worked out
    // from the two hands below.
    if (along.dot(Cross(kUp, flatFacing)) < 0.0f)
    {
        along.Scale(-1.0f);
    }
    xVec3 hands[2];
    for (s32 h = 0; h < 2; h++)
    {
        xVec3 c = poly.nearpt;
        c.AddScale(along, h == 0 ? -LEDGE_HAND_BOX_RIGHT : LEDGE_HAND_BOX_RIGHT);
        c.AddScale(flatFacing, LEDGE_HAND_BOX_AT);
        c.y += LEDGE_HAND_BOX_UP;
        xNearFloorPoly hq{};
        hq.box.upper = V(c.x + LEDGE_HAND_BOX_WIDTH, c.y + LEDGE_HAND_BOX_WIDTH, c.z + LEDGE_HAND_BOX_WIDTH);
        hq.box.lower = V(c.x - LEDGE_HAND_BOX_WIDTH, c.y - LEDGE_HAND_BOX_WIDTH, c.z - LEDGE_HAND_BOX_WIDTH);
        hq.facingVec = flatFacing;
        hq.facingDot = -1.0f;
        hq.floorDot = 0.866f;
        // One hand without a hold is enough to refuse the ledge. This returns true, so the second
        // box is not tried, but the valid flag stays unset.
        if (scene == nullptr || !xSceneNearestFloorPoly(scene, &hq, 16, 70) || !IsLedgeGrabbable(hq))
        {
            return true;
        }
        hands[h] = hq.nearpt;
    }
    ledge.grab_position = poly.nearpt;
    xVec3 between;
    between.Sub(hands[1], hands[0]);
    between.y = 0.0f;
    if (between.length() > 1e-5f)
    {
        between.safe_normalize(along);
        // Lines the player up with the two hand holds instead of a single polygon edge. Hands
        // along +x crossed with up give +z, the way the player faces.
        ledge.playerToLedge = Cross(between, kUp);
        ledge.playerToLedge.safe_normalize(flatFacing);
    }
    s32 behind = 0;
    for (const xVec3& v : poly.vert)
    {
        xVec3 rel;
        rel.Sub(v, hand);
        if (rel.dot(ledge.playerToLedge) < 0.0f)
        {
            behind++;
        }
    }
    // If all three corners lie behind the hands, the direction is taken as reversed and turned
    // round. One or two corners behind mean that the hands are over the polygon, which is no edge
    // to hang from.
    if (behind == 3)
    {
        ledge.playerToLedge.Scale(-1.0f);
    }
    else if (behind > 0)
    {
        return true;
    }
    if (ledge.state == LedgeState_None)
    {
        ledge.state = LedgeState_JumpInterp;
    }
    ledge.flags |= k_LEDGE_FOUND_VALID;
    return true;
}

// Steers the player to the hang position, horizontally while the jump is still in progress and on
// all axes once in Grab. True means that the jump ended without a grab or that the player was
// already in place when the call began.
bool zCommonPlayer::LedgeMove(f32 dt)
{
    if (frame == nullptr)
    {
        return false;
    }
    if (ledge.state == LedgeState_JumpInterp && MoveKind() != kAirKind)
    {
        ledge.state = LedgeState_None;
        return true;
    }
    xEntTurnToFace(this, &ledge.playerToLedge, LEDGE_TURN_SPEED, dt);
    // The hang position is the hold lowered by 1.589 and moved back by 0.22. A hold at (0, 5, 10)
    // with the ledge towards +z gives (0, 3.411, 9.78).
    xVec3 T = ledge.grab_position;
    T.y -= LEDGE_GRAB_OFFSET_UP;
    T.AddScale(ledge.playerToLedge, -LEDGE_GRAB_OFFSET_AT);
    xVec3 D;
    D.Sub(T, frame->mat.pos);
    if (sDrawLedgeLanding)
    {
        xDrawSetColor(0, 255, 255, 255);
        xDrawSphere(&T, 0.1f, 0);
        xDrawLine(&frame->mat.pos, &T);
    }
    // The ledge is caught only on the way down and no more than 0.5 above the hang height, so in
    // the example above from a height of 3.911 downwards. A rising player goes on with his jump.
    if (ledge.state == LedgeState_JumpInterp && update_motion.y < 0.0f && frame->mat.pos.y <= T.y + LEDGE_GRAB_HEIGHT)
    {
        ledge.state = LedgeState_Grab;
    }
    const bool interp = ledge.state == LedgeState_JumpInterp;
    frame->dpos.x = frame->dpos.z = 0.0f;
    frame->dvel.x = frame->dvel.z = 0.0f;
    frame->vel.x = frame->vel.z = 0.0f;
    if (!interp)
    {
        // The vertical motion is stopped only after the grab; during the jump it still has to
        // carry the player to the catching height.
        frame->dpos.y = frame->dvel.y = frame->vel.y = 0.0f;
    }
    const f32 step = LEDGE_MOVE_SPEED * dt;
    xVec3 move = D;
    if (interp)
    {
        move.y = 0.0f;
    }
    const f32 len = move.length();
    // Snapping when the rest is no longer than one step prevents overshooting, and it also keeps a
    // zero length out of the division below.
    if (len <= step)
    {
        frame->mat.pos.x = T.x;
        frame->mat.pos.z = T.z;
        if (!interp)
        {
            frame->mat.pos.y = T.y;
        }
    }
    else
    {
        frame->mat.pos.AddScale(move, step / len);
    }
    frame->mode |= 0x1;
    return D.length() < 1e-5f;
}
