// The carry action (35) and the grab-whiff action (36) of the main
// character.

#include "zNiloPlayerCarry.h"
#include "zCommonPlayerActionsLocal.h"

#include "OSReport.h"
#include "iAnim.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEntStack.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xMat.h"
#include "xModel.h"
#include "xQuat.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCarryableObject.h"
#include "zCommonPlayer.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zOneLiner.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cmath>

using namespace zCommonPlayerActionsLocal;

namespace
{
// The animation table's three-argument form of a two-argument adapter.
template <u32 (*F)(xAnimTransition*, xAnimSingle*)>
u32 CB3(xAnimTransition* t, xAnimSingle* s, void*)
{
    // F is a template argument, so each check gets its own plain function, which the table can
    // store as a pointer.
    return F(t, s);
}
} // namespace

// With these values the search sphere spans, along the bone's forward axis, from 0.35 behind the
// bone (0.9 - 1.25) to 2.15 ahead of it (0.9 + 1.25).
f32 CARRY_CHECK_RADIUS = 1.25f;
f32 CARRY_FORWARD_OFFSET = 0.9f;
f32 CARRY_HEIGHT_OFFSET = 1.0f;
// Radius of the bound that GetCarryBound reports while carrying; the search does not use it.
f32 CARRY_BOUND_RADIUS = 1.25f;

namespace
{
// Fixed debug switch: draws the search spheres and accepted candidates.
constexpr bool drawGrabCheck = false;
// The bone whose frame places the search sphere.
constexpr s32 kGrabBone = 1;
// One-liner of a pick-up.
constexpr s32 kPickupOneLiner = 23;
// Below this distance the direction to a candidate is not normalised and
// the line-of-sight ray is skipped.
constexpr f32 kNearDist = 0.00001f;
// How far below the character's feet a candidate may lie.
constexpr f32 kMaxBelow = 0.2f;
// The pick-up's yaw: the turn rate and its smallest step.
constexpr f32 kTurnRate = 4.0f;
constexpr f32 kMinTurnStep = 0.006f;
// The reference pose is sampled one frame (at 29.97 frames a second) in.
constexpr f32 kReferenceTime = 0.033366669f;
// Used twice: entities whose chkby lacks this bit are passed over, and the line-of-sight ray hands
// it to the scene query.
constexpr u8 kCarryCheckBit = 0x10;

f32 WrapPi(f32 a)
{
    return zCommonPlayerWrapPi(a);
}

// The character's placement: its model's, else its frame's.
const xMat4x3* PlayerMatrix(const zPlayer* p)
{
    // Null when the character has neither a model matrix nor a frame, so callers must test the
    // result.
    if (p->model != nullptr && p->model->Mat != nullptr)
    {
        return p->model->Mat;
    }
    return p->frame != nullptr ? &p->frame->mat : nullptr;
}

xVec3 PlayerPos(const zPlayer* p)
{
    const xMat4x3* m = PlayerMatrix(p);
    return m != nullptr ? m->pos : xVec3{};
}

// World position of `offset` in the frame of the character's bone `bone`
// (the model's own frame when the model has no such bone).
xVec3 BonePos(const zPlayer* p, s32 bone, const xVec3& offset)
{
    const xMat4x3* root = PlayerMatrix(p);
    if (root == nullptr)
    {
        return offset;
    }
    xVec3 local = offset;
    if (p->model != nullptr && p->model->Mat != nullptr && bone >= 0 && bone < s32(p->model->BoneCount))
    {
        // Mat[0] is the model's own placement, so bone 1 is found at Mat[2]. Bone matrices are
        // relative to the model, which is why the result still goes through the root below.
        const xMat4x3& b = p->model->Mat[bone + 1];
        local = {b.right.x * offset.x + b.up.x * offset.y + b.at.x * offset.z + b.pos.x,
                 b.right.y * offset.x + b.up.y * offset.y + b.at.y * offset.z + b.pos.y,
                 b.right.z * offset.x + b.up.z * offset.y + b.at.z * offset.z + b.pos.z};
    }
    return {root->right.x * local.x + root->up.x * local.y + root->at.x * local.z + root->pos.x,
            root->right.y * local.x + root->up.y * local.y + root->at.y * local.z + root->pos.y,
            root->right.z * local.x + root->up.z * local.y + root->at.z * local.z + root->pos.z};
}

xVec3 ObjectPos(const xEnt* e)
{
    // Falls back from model to frame to bound centre, so an entity without a model still yields a
    // position.
    if (e->model != nullptr && e->model->Mat != nullptr)
    {
        return e->model->Mat->pos;
    }
    return e->frame != nullptr ? e->frame->mat.pos : *xBoundCenter(&e->bound);
}

// The smallest full extent of a box.
f32 SmallestExtent(const xBox& b)
{
    const f32 x = b.upper.x - b.lower.x;
    const f32 y = b.upper.y - b.lower.y;
    const f32 z = b.upper.z - b.lower.z;
    // A box of 2 by 1 by 3 gives 1.
    return std::fmin(x, std::fmin(y, z));
}

void PlayGroup(u32 group)
{
    // Both values stand for no group, so a missing sound is skipped silently.
    if (group == 0 || group == k_XSNDMGR_INVALID_HANDLE)
    {
        return;
    }
    (void)xSndMgrPlay(group);
}

// The candidates of one grab search.
struct Candidates
{
    zCarryableObject* list[k_CARRY_MAX_CANDIDATES];
    u32 count = 0;
    // Set when one more candidate turns up than the list can hold; TryGrab then leaves out the
    // second grid.
    bool full = false;
};

// Appends the carryable objects the player may grab; stops the walk at a
// 32nd candidate.
bool grab_collide_callback(xEnt& ent, Candidates& c)
{
    // Returning true keeps the grid walk going, so an unsuitable entity is just passed over.
    if ((ent.chkby & kCarryCheckBit) == 0 || !zCarryableObject::IsCarryable(&ent))
    {
        return true;
    }
    zCarryableObject* o = zCarryableObject::From(&ent);
    if (o == nullptr)
    {
        return true;
    }
    for (u32 i = 0; i < c.count; i++)
    {
        if (c.list[i] == o)
        {
            return true; // filed in both grids
        }
    }
    // Tested after the duplicate search, so meeting a listed object again does not count as an
    // overflow.
    if (c.count >= k_CARRY_MAX_CANDIDATES)
    {
        OSReport("PLAYER: Too many potential GetCommonPlayer()->carry objects.\n");
        c.full = true;
        return false;
    }
    c.list[c.count++] = o;
    return true;
}

zPlayerIdle* IdleAction(zPlayerActionManager* m)
{
    return static_cast<zPlayerIdle*>(m->GetAction(ePlayerAction_Idle));
}

u32 H_CarryPickup()
{
    // Hashed once, on the first call, because Move compares against it every frame.
    static const u32 h = xStrHash("CarryPickup01");
    return h;
}
} // namespace

// ---- transitions in and out -------------------------------------------------------------------

void zNiloPlayerCarry::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                          u32 userFlags)
{
    // The check runs on the carry action being entered. It leaves its find in grabFound, where
    // Begin picks it up.
    AddActionTransition(table, source, "CarryPickup01", CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::GrabCheck>>,
                        priority, blend, flags, userFlags);
}

void zNiloPlayerCarry::AddPunchTransitionsFrom(xAnimTable* table, const char* source)
{
    // PunchGrabCheck puts the punch's own interrupt test in front of the search.
    AddActionTransition(table, source, "CarryPickup01", CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::PunchGrabCheck>>,
                        1010, 0.15f, 0, 0);
}

void zNiloPlayerCarry::AddWhifTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "CarryPickup01", CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::WhifCheck>>, 1000,
                        0.15f, 0, 0);
}

void zNiloPlayerCarry::AddUseTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "CarryWalk01", CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::AnyMoveCheck>>,
                        1000, 0.15f, AnimTransition_Default, 0);
    // Without a check of its own, this row covers the standing case, in which the walk row's test
    // fails.
    AddActionTransition(table, source, "CarryIdle01", nullptr, 1000, 0.15f, AnimTransition_Default, 0);
}

void zNiloPlayerCarry::AddUseEndTransitionsFrom(xAnimTable* table, const char* source)
{
    // The walk gets both a default transition and a plain one, the idle just a plain one. Each is
    // refused while the action button is held.
    auto moveNotUsing = CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::AnyMoveNotUsingCheck>>;
    AddActionTransition(table, source, "CarryWalk01", moveNotUsing, 1000, 0.15f, AnimTransition_Default, 0);
    AddActionTransition(table, source, "CarryWalk01", moveNotUsing, 1000, 0.15f, 0, 0);
    AddActionTransition(table, source, "CarryIdle01", CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::NotUsingCheck>>,
                        1000, 0.15f, 0, 0);
}

void zNiloPlayerCarry::AddGlideTransitionsFrom(xAnimTable* table, const char* source)
{
    // Both rows need floor contact, so carrying does not resume in mid-air.
    AddActionTransition(table, source, "CarryWalk01",
                        CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::AnyMoveLandingCheck>>, 1000, 0.15f, 0, 0);
    AddActionTransition(table, source, "CarryIdle01", CB3<Dest<zNiloPlayerCarry, &zNiloPlayerCarry::LandingCheck>>,
                        1000, 0.15f, 0, 0);
}

void zNiloPlayerCarry::anGrabCarryBeforeEnter(xAnimPlay* play, xAnimState* state, void*)
{
    // The table stores a plain function pointer, so this static adapter forwards the call to the
    // member function.
    BeforeEnter<zNiloPlayerCarry, &zNiloPlayerCarry::GrabCarryBeforeEnter>(play, state);
}

void zNiloPlayerCarry::AddStates(xAnimTable* table)
{
    struct Row
    {
        const char* name;
        u32 flags;
        // Move copies these into prevAnimFlags each frame; the drop bit in the CarryDrop01 row is
        // what tells End to release the object.
        u32 userFlags;
        // True where the object's size chooses the animation on entry. CarryPickup01 has false
        // because Begin makes that choice itself, once the grabbed object is recorded.
        bool beforeEnter;
    };
    // The put-down and its reference choose the object's size as the carry
    // does: each size lets go of its object at its own height, a small one
    // low enough to land on the floor before it reaches the character.
    static const Row rows[] = {
        {"CarryPickup01", AnimState_EndTransition, 0x20, false},
        {"CarryIdle01", AnimState_EndLoop, 0, true},
        {"CarryWalk01", AnimState_EndLoop, 0x0C, true},
        {"CarryDrop01", AnimState_EndTransition, k_CARRY_DROP_STATE | 0x20, true},
        {"CarryPickup01X", AnimState_EndTransition, 0, true},
        {"CarryIdle01X", AnimState_EndLoop, 0, true},
        {"CarryWalk01X", AnimState_EndLoop, 0, true},
        {"CarryDrop01X", AnimState_EndTransition, 0, true},
    };
    for (const Row& r : rows)
    {
        NewState(table, r.name, r.flags, r.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr,
                 r.beforeEnter ? anGrabCarryBeforeEnter : nullptr, nullptr, nullptr);
    }
}

void zNiloPlayerCarry::AddInternalTransitions(xAnimTable* table)
{
    // PickedUpCB sits in the callback slot and the check slot is null, so the step from pick-up to
    // idle has no condition and the callback runs as it is taken.
    xAnimTableNewTransition(table, "CarryPickup01", "CarryIdle01", nullptr,
                            CB3<Asserting<zNiloPlayerCarry, &zNiloPlayerCarry::PickedUpCB>>, AnimTransition_Default, 0,
                            0.0f, 0.0f, 1000, 0, 0.0f, nullptr);
    // This test and the one of the reverse transition are exact opposites (speed nonzero, speed
    // zero), so the two states cannot both call for a change at the same speed.
    xAnimTableNewTransition(table, "CarryIdle01", "CarryWalk01",
                            CB3<Asserting<zNiloPlayerCarry, &zNiloPlayerCarry::AnyMoveCheck>>, nullptr, 0, 0, 0.0f,
                            0.0f, 1000, 0, 0.15f, nullptr);
    xAnimTableNewTransition(table, "CarryWalk01", "CarryIdle01",
                            CB3<Asserting<zNiloPlayerCarry, &zNiloPlayerCarry::AnyStopCheck>>, nullptr, 0, 0, 0.0f,
                            0.0f, 1000, 0, 0.15f, nullptr);
    // The pick-up is not a source here, so pressing the button again during CarryPickup01 does not
    // drop the object.
    xAnimTableNewTransition(table, "CarryWalk01 CarryIdle01", "CarryDrop01",
                            CB3<Asserting<zNiloPlayerCarry, &zNiloPlayerCarry::DropCheck>>, nullptr, 0, 0, 0.0f, 0.0f,
                            1000, 0, 0.15f, nullptr);
}

void zNiloPlayerCarry::AddActionTransitions(xAnimTable* table)
{
    // The exits are decided by this action (the carry state being left).
    AddActionTransition(table, "Carry*", "Idle01", CB3<Source<zNiloPlayerCarry, &zNiloPlayerCarry::ControlOffCheck>>,
                        1010, 0.05f, 0, 0);
    // These four exits serve an object that vanished while held. Each pairs a locomotion test with
    // GrabbedObjectKilled, so the character goes straight to the state that fits its present
    // movement.
    AddActionTransition(table, "Carry*", "Idle01",
                        CB3<Source<zNiloPlayerCarry, &zNiloPlayerCarry::GrabKillIdleNormalCheck>>, 1000, 0.15f, 0, 0);
    AddActionTransition(table, "Carry*", "Idle02",
                        CB3<Source<zNiloPlayerCarry, &zNiloPlayerCarry::GrabKillIdleEnemyCheck>>, 1000, 0.15f, 0, 0);
    AddActionTransition(table, "Carry*", "Walk01", CB3<Source<zNiloPlayerCarry, &zNiloPlayerCarry::GrabKillWalkCheck>>,
                        1000, 0.15f, 0, 0);
    AddActionTransition(table, "Carry*", "Run01", CB3<Source<zNiloPlayerCarry, &zNiloPlayerCarry::GrabKillRunCheck>>,
                        1000, 0.15f, 0, 0);
    // Being hit, launched or defeated can interrupt every carry state, whereas using an object
    // starts just from walking or standing with it.
    StandardTo(manager, table, "Carry*", {ePlayerAction_Defeated, ePlayerAction_Hit, ePlayerAction_Launch});
    StandardTo(manager, table, "CarryWalk# CarryIdle#",
               {ePlayerAction_UseGeneric, ePlayerAction_UseAttract, ePlayerAction_UseRepel, ePlayerAction_UseSwipe,
                ePlayerAction_UseHide, ePlayerAction_UseGlide, ePlayerAction_UseRoll});
    zCommonPlayerActionsNormalTransitions(manager, table, "CarryDrop01", 1000, 0.15f, 0, 0);
}

// ---- checks -----------------------------------------------------------------------------------

bool zNiloPlayerCarry::Carrying() const
{
    // carry.grabbed on the player is the one record of what is held; this action keeps no copy of
    // its own.
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->carry.grabbed != nullptr;
}

zCarryableObject* zNiloPlayerCarry::Carried() const
{
    const zCommonPlayer* p = GetCommonPlayer();
    // Can be null for a held entity that is not a carryable object, so null does not mean empty
    // hands. End tests carry.grabbed to tell the two apart.
    return p != nullptr ? zCarryableObject::From(p->carry.grabbed) : nullptr;
}

bool zNiloPlayerCarry::GrabbedObjectKilled() const
{
    const zCommonPlayer* p = GetCommonPlayer();
    // Empty hands and a hidden object both count as killed. That is why the exits also open after
    // BreakGrab has cleared the pointer.
    return p == nullptr || p->carry.grabbed == nullptr || !xEntIsVisible(p->carry.grabbed);
}

void zNiloPlayerCarry::BreakGrab()
{
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        // Forgets the object without calling its Drop or sending an event; the GrabKill exits then
        // lead out of the carry states.
        p->carry.grabbed = nullptr;
    }
}

u32 zNiloPlayerCarry::GrabCheck(xAnimTransition*, xAnimSingle*)
{
    // The search has side effects, so it runs just for a fresh press with free hands and no object
    // in tossObject.
    if (!Carrying() && tossObject == nullptr && player->GetPlayerInput().pressed.contextMove)
    {
        TryGrab();
    }
    // The find stays in grabFound until Begin or Reset clears it or another search replaces it.
    return grabFound != nullptr;
}

u32 zNiloPlayerCarry::WhifCheck(xAnimTransition*, xAnimSingle*)
{
    // As GrabCheck but without the button test, so each call during the whiff searches again.
    if (!Carrying() && tossObject == nullptr)
    {
        TryGrab();
    }
    return grabFound != nullptr;
}

u32 zNiloPlayerCarry::PunchGrabCheck(xAnimTransition* tran, xAnimSingle* single)
{
    auto* punch = static_cast<zPlayerPunch*>(manager->GetAction(ePlayerAction_Punch));
    // The interrupt test must come first: a successful TryGrab already detaches the object from
    // what it rested on, which must not happen while the punch has to go on.
    if (punch == nullptr || !punch->PunchInterruptCheck(tran, single))
    {
        return 0;
    }
    return GrabCheck(tran, single);
}

u32 zNiloPlayerCarry::DropCheck(xAnimTransition*, xAnimSingle*)
{
    // The same button picks up and drops; which one it does depends on the state the check is
    // attached to.
    return player->GetPlayerInput().pressed.contextMove != 0;
}

u32 zNiloPlayerCarry::NotUsingCheck(xAnimTransition*, xAnimSingle*)
{
    return player->GetPlayerInput().on.actionMove == 0;
}

u32 zNiloPlayerCarry::AnyMoveCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->GetSpeed() != 0;
}

u32 zNiloPlayerCarry::AnyStopCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr && p->GetSpeed() == 0;
}

u32 zNiloPlayerCarry::AnyMoveNotUsingCheck(xAnimTransition* t, xAnimSingle* s)
{
    return AnyMoveCheck(t, s) && NotUsingCheck(t, s);
}

u32 zNiloPlayerCarry::AnyMoveLandingCheck(xAnimTransition* t, xAnimSingle* s)
{
    return AnyMoveCheck(t, s) && LandingCheck(t, s);
}

u32 zNiloPlayerCarry::LandingCheck(xAnimTransition*, xAnimSingle*)
{
    return player->Get_floor_collision();
}

u32 zNiloPlayerCarry::ControlOffCheck(xAnimTransition*, xAnimSingle*)
{
    const bool off = !player->IsControlOn() || player->Get_cutsceneReady();
    // Losing control does not end the carry by itself; this exit waits until nothing is held.
    return off && !Carrying();
}

u32 zNiloPlayerCarry::GrabKillIdleNormalCheck(xAnimTransition* t, xAnimSingle* s)
{
    zPlayerIdle* idle = IdleAction(manager);
    // The idle action's own tests choose between Idle01 and Idle02, so leaving the carry follows
    // the same rule as ordinary idling.
    return idle != nullptr && idle->IdleNormalCheck(t, s) && GrabbedObjectKilled();
}

u32 zNiloPlayerCarry::GrabKillIdleEnemyCheck(xAnimTransition* t, xAnimSingle* s)
{
    zPlayerIdle* idle = IdleAction(manager);
    return idle != nullptr && idle->IdleEnemyCheck(t, s) && GrabbedObjectKilled();
}

u32 zNiloPlayerCarry::GrabKillWalkCheck(xAnimTransition* t, xAnimSingle* s)
{
    return WalkCheck(t, s) && GrabbedObjectKilled();
}

u32 zNiloPlayerCarry::GrabKillRunCheck(xAnimTransition* t, xAnimSingle* s)
{
    return RunCheck(t, s) && GrabbedObjectKilled();
}

// ---- animation codes and the bound -----------------------------------------------------------

u32 zNiloPlayerCarry::GetAnimCode()
{
    const zCommonPlayer* p = GetCommonPlayer();
    // Callers must already hold an object: Begin sets carry.grabbed beforehand and
    // GrabCarryBeforeEnter tests Carrying. An object without a property gives code 0.
    xASSERTMSG(p != nullptr && p->carry.grabbed != nullptr, "GetCommonPlayer()->carry.grabbed!=NULL");
    const zCarryableObject* o = Carried();
    return o != nullptr && o->GetProperty() != nullptr ? o->GetProperty()->animCode : 0;
}

void zNiloPlayerCarry::UpdateCarryAnimCode()
{
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        p->carry.animCode = GetAnimCode();
    }
}

void zNiloPlayerCarry::GrabCarryBeforeEnter(xAnimPlay* play, xAnimState* state)
{
    // A state with one animation for every size has nothing to choose.
    if (state == nullptr || state->MultiFile == nullptr || state->MultiFile->Count == 0 || !Carrying())
    {
        return;
    }
    const u32 code = GetAnimCode();
    // Code 0 leaves the state's current animation in place.
    if (code != 0)
    {
        xAnimSetMultifileFromCode(play, state, code);
    }
}

void zNiloPlayerCarry::GetCarryBound(xSphere& sphere)
{
    const zCommonPlayer* p = GetCommonPlayer();
    // The sphere is left untouched when nothing is held, so the caller must have filled it
    // beforehand.
    if (p == nullptr || p->carry.grabbed == nullptr)
    {
        return;
    }
    sphere.center = ObjectPos(p->carry.grabbed);
    sphere.r = CARRY_BOUND_RADIUS;
    // Keeps the sphere's lowest point at or above the character's origin. With the origin at
    // height 0 and radius 1.25, an object centred at 0.6 has its sphere raised to 1.25.
    const f32 low = PlayerPos(p).y + sphere.r;
    if (sphere.center.y < low)
    {
        sphere.center.y = low;
    }
}

// ---- the grab search --------------------------------------------------------------------------

void zNiloPlayerCarry::TryGrab()
{
    zCommonPlayer* p = GetCommonPlayer();
    // Cleared before the early return, so a failed call cannot leave an older find behind.
    grabFound = nullptr;
    if (p == nullptr)
    {
        return;
    }
    // 1. The search sphere ahead of the root bone.
    xBound query{};
    query.type = k_XBOUNDTYPE_SPHERE;
    query.sph.center = BonePos(p, kGrabBone, xVec3{0.0f, CARRY_HEIGHT_OFFSET, CARRY_FORWARD_OFFSET});
    query.sph.r = CARRY_CHECK_RADIUS;
    // The cull data is derived from the sphere, so it must be computed after centre and radius are
    // final; both grid walks read it.
    xQuickCullForSphere(&query.qcd, &query.sph);

    // 2. The carryable objects of the collision grids that the sphere may
    // touch.
    Candidates c;
    auto cb = [&c](xEnt& e) { return grab_collide_callback(e, c); };
    xGridCheckBound(colls_grid, query, query.qcd, cb);
    if (!c.full)
    {
        xGridCheckBound(colls_oso_grid, query, query.qcd, cb);
    }

    // 3-5. The one closest to straight ahead of those that can be taken.
    const xVec3 centre = *xBoundCenter(&p->bound);
    const xVec3 feet = PlayerPos(p);
    const xMat4x3* pm = PlayerMatrix(p);
    const xVec3 facing = pm != nullptr ? pm->at : xVec3{0.0f, 0.0f, 1.0f};
    xScene* scene = p->sc != nullptr ? p->sc : globals.sceneCur;
    // Scores are cosines from -1 to 1 and must beat this strictly, so an object exactly behind is
    // not chosen and the first of two equals wins.
    f32 best = -1.0f;
    zCarryableObject* found = nullptr;
    for (u32 i = 0; i < c.count; i++)
    {
        zCarryableObject* o = c.list[i];
        // The grids yield candidates that may merely be near; this is the exact test. An object
        // that someone already carries is refused too.
        if (!xBoundHitsBound(query, o->bound) || o->CarriedBy() != nullptr)
        {
            continue;
        }
        const xVec3 oc = *xBoundCenter(&o->bound);
        // NPCs are exempt from the height limit. For other objects with the feet at 5.0, a centre
        // at 4.85 passes and one at 4.7 is refused.
        if (o->baseType != eBaseTypeNPC && oc.y < feet.y - kMaxBelow)
        {
            continue;
        }
        // A nonzero driving_count means that something still rests on or moves with this object,
        // so it cannot be taken away.
        if (o->model == nullptr || !xEntIsVisible(o) || o->driving_count != 0)
        {
            continue;
        }
        // Measured from the centre of the character's bound, not from the search sphere, so
        // MAX_GRAB_DIST is a second, separate limit.
        xVec3 d{oc.x - centre.x, oc.y - centre.y, oc.z - centre.z};
        const f32 dist = d.length();
        if (dist > MAX_GRAB_DIST)
        {
            continue;
        }
        if (dist > kNearDist)
        {
            d.x /= dist;
            d.y /= dist;
            d.z /= dist;
            if (scene != nullptr)
            {
                xRay3 ray{};
                ray.origin = centre;
                ray.dir = d;
                ray.min_t = 0.0f;
                // The direction was normalised above, so this parameter is a true distance and the
                // ray ends at the candidate's centre.
                ray.max_t = dist;
                ray.flags = XRAY3_USE_MIN | XRAY3_USE_MAX;
                xCollis coll{};
                coll.flags = 0x0C00;
                xRayHitsSceneFlags(scene, &ray, &coll, kCarryCheckBit, 0x46);
                // Meeting the candidate itself is expected; anything else met first blocks the
                // view and rules it out.
                if ((coll.flags & k_HIT_IT) && coll.optr != static_cast<void*>(o))
                {
                    continue;
                }
            }
        }
        // Ranks by angle, not distance: an object 30 degrees off the facing scores about 0.87 and
        // beats a nearer one at 60 degrees with 0.5. At almost no distance d was not normalised,
        // so the score is about 0 and anything ahead wins.
        const f32 score = d.x * facing.x + d.y * facing.y + d.z * facing.z;
        if (score > best)
        {
            best = score;
            found = o;
        }
    }
    (void)drawGrabCheck;

    // 6. The winner leaves what it rested on.
    grabFound = found;
    if (found != nullptr)
    {
        // The count on the former support must drop along with the link, or the test above would
        // go on refusing that support as a candidate.
        if (xEnt* driver = found->driver)
        {
            xASSERTMSG(driver->driving_count != 0, "grabFound->driver->driving_count");
            if (driver->driving_count != 0)
            {
                driver->driving_count = driver->driving_count - 1;
            }
            found->driver = nullptr;
        }
    }
    else
    {
        // A later successful search does not clear this; Reset does.
        grabFailed = 1;
    }
}

// ---- the pick-up, the carry and the drop --------------------------------------------------

void zNiloPlayerCarry::Begin()
{
    zCommonPlayer* p = GetCommonPlayer();
    zCarryableObject* o = grabFound;
    if (p == nullptr || o == nullptr)
    {
        return;
    }
    // carry.grabbed has to be set first: GetAnimCode asserts on it, and GrabCarryBeforeEnter does
    // nothing while it is null.
    zPlayerCarryInfo& c = p->carry;
    // 1-2.
    c.grabbed = o;
    o->Picked(p);
    zOneLinerSystemPlay(p, kPickupOneLiner);
    // 3. The radius from the object's bound.
    switch (o->bound.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        c.radius = o->bound.sph.r;
        break;
    case k_XBOUNDTYPE_BOX:
    case k_XBOUNDTYPE_OBB:
        // Takes the full smallest extent, not half of it.
        c.radius = SmallestExtent(o->bound.box.box);
        break;
    default:
        xFAIL("Unsupported bounds type for carried object");
        break;
    }
    // 4-5.
    xASSERTMSG(c.destroyed == 0, "!GetCommonPlayer()->carry.destroyed");
    c.grabbedModelID = o->asset != nullptr ? o->asset->modelInfoID : 0;
    c.physicsTranslation = {};
    // Arms the turn and slide in Move, which disarms them once the pick-up state is left.
    c.grabTarget = 1;
    c.grabYclear = 0;
    c.lerpedIn = 0;
    // 6-7.
    zEntEvent(p, o, eEventPickup);
    // Must run before the comparisons below, which read the code it stores. A code that is neither
    // Large nor Small, 0 included, gets the medium sound.
    UpdateCarryAnimCode();
    if (c.animCode == xStrHash("Large"))
    {
        PlayGroup(pickupLarge);
    }
    else if (c.animCode == xStrHash("Small"))
    {
        PlayGroup(pickupSmall);
    }
    else
    {
        PlayGroup(pickupMed);
    }
    // 8-9.
    const xVec3 objPos = ObjectPos(o);
    const xVec3 me = PlayerPos(p);
    // Yaw is measured from +z towards +x: an object straight along +z gives 0, one along +x about
    // 1.571.
    c.targetRot = std::atan2(objPos.x - me.x, objPos.z - me.z);
    c.grab_dust_time = total_grab_dust_time;
    // Animation time up to which the slide has been applied; 0 means that none of it has.
    c.grabLerpLast = 0.0f;
    // 10. The pick-up plays the object's size.
    xAnimTable* table = PlayerAnimTable(p);
    xAnimPlay* play = p->model != nullptr ? p->model->Anim : nullptr;
    if (table != nullptr)
    {
        // Done by hand because this state has no hook of its own and the size is known only from
        // here on.
        GrabCarryBeforeEnter(play, xAnimTableGetState(table, "CarryPickup01"));
    }
    // 11. Where the hands will be in the reference pose, turned to face the
    // object: the character slides by the difference.
    c.grabOffset = {};
    xAnimState* ref = table != nullptr ? xAnimTableGetState(table, "CarryPickup01X") : nullptr;
    if (ref != nullptr)
    {
        if (ref->BeforeEnter != nullptr)
        {
            // Runs before Data is read, so the sampled pose belongs to the object's size.
            ref->BeforeEnter(play, ref, p);
        }
        if (ref->Data != nullptr)
        {
            xVec3 pos{};
            xQuat rot{{0.0f, 0.0f, 0.0f}, 1.0f};
            // Evaluates a single bone, the one that stands for the hands, into one position and
            // one rotation.
            xAnimFileEval(ref->Data, kReferenceTime, nullptr, iAnimEvalFirstBone, &pos, &rot);
            rot.s = -rot.s; // as the carried-object placement reads it
            xMat4x3 m{};
            xQuatToMat(&rot, &m);
            m.pos = pos;
            xMat4x3 turn{};
            // Uses the yaw the character is turning to, not its present one, since the hands
            // should meet the object after the turn.
            xMat4x3RotY(&turn, c.targetRot);
            turn.pos = me;
            xMat4x3 world;
            xMat4x3Mul(&world, &m, &turn);
            // Hands minus object: with the hands at x 2.5 and the object at x 2.0 the offset is
            // 0.5, and Move shifts the character by -0.5 in total.
            c.grabOffset = {world.pos.x - objPos.x, world.pos.y - objPos.y, world.pos.z - objPos.z};
        }
    }
    // 12. The object's orientation relative to the turned character.
    xMat4x3 objRot{};
    if (o->model != nullptr && o->model->Mat != nullptr)
    {
        objRot = *o->model->Mat;
    }
    else
    {
        // Without a model the object counts as unrotated.
        objRot.right = {1.0f, 0.0f, 0.0f};
        objRot.up = {0.0f, 1.0f, 0.0f};
        objRot.at = {0.0f, 0.0f, 1.0f};
    }
    // The position is cleared so that the product below carries rotation alone.
    objRot.pos = {};
    xMat4x3 unturn{};
    // Turning back by the target yaw leaves the object's rotation as seen from the character: an
    // object at yaw 1.5 with a target of 1.0 keeps 0.5.
    xMat4x3RotY(&unturn, -c.targetRot);
    xMat4x3Mul(&c.spin, &objRot, &unturn);
    c.spin.pos = {};
    xQuatFromMat(&c.startQuat, &c.spin);
    // 13.
    grabFound = nullptr;
}

u32 zNiloPlayerCarry::PickedUpCB(xAnimTransition*, xAnimSingle*)
{
    zCommonPlayer* p = GetCommonPlayer();
    if (p == nullptr)
    {
        return 0;
    }
    p->carry.orientToPlayer = 0;
    // Every finished pick-up starts from full scale, whatever the previous object left here.
    p->carry.objScale = {1.0f, 1.0f, 1.0f};
    if (p->carry.grabbed == nullptr)
    {
        xFAIL("Carry grabbed is NULL, but it shouldn't be. Crisis is averted, but this means there's some bad "
              "programming logic going on");
        return 0;
    }
    // Sent when the pick-up animation has ended; Begin sent eEventPickup when it started.
    zEntEvent(p, p->carry.grabbed, eEventCarried);
    return 0;
}

void zNiloPlayerCarry::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* p = GetCommonPlayer();
    if (p == nullptr)
    {
        zPlayerAction::Move(sc, dt, frame);
        return;
    }
    const xAnimState* state = p->CurrentState();
    // Recorded every frame because End depends on the flags of the last carry state that moved,
    // not on the state current when End runs.
    prevAnimFlags = state != nullptr ? state->UserFlags : 0;
    zPlayerCarryInfo& c = p->carry;
    if (c.grabTarget != 0 && state != nullptr && state->ID == H_CarryPickup() && frame != nullptr)
    {
        // Turn to the object and slide so that the hands meet it.
        frame->mode &= ~XENT_MODE_DPOS;
        // Wrapping picks the shorter way round: from 3.0 to -3.0 the plain difference is -6.0, the
        // wrapped one about 0.28.
        const f32 diff = WrapPi(c.targetRot - frame->rot.angle);
        f32 step = kTurnRate * diff * dt;
        // A proportional step shrinks near the target, so small ones are raised to a minimum. At
        // 60 frames a second a difference of 0.5 gives 0.033; 0.03 would give 0.002 and is raised
        // to 0.006; 0.004 is taken whole, so the turn does not overshoot.
        if (std::fabs(step) < kMinTurnStep)
        {
            step = std::fmax(-kMinTurnStep, std::fmin(kMinTurnStep, diff));
        }
        frame->drot.axis = {0.0f, 1.0f, 0.0f};
        frame->drot.angle = step;
        frame->mode |= XENT_MODE_DROT;
        const xAnimSingle* s = FirstSingle(p);
        const f32 t = s != nullptr ? s->Time : 0.0f;
        if (c.grabLerpLast < k_CARRY_ALIGN_TIME && t > 0.0f)
        {
            // The share of the align time that passed since the last frame. Frames ending at 0.4
            // and 1.3 of that time give 0.4 and 0.6, so the shares add up to 1 at whatever frame
            // rate.
            const f32 fraction =
                (std::fmin(t, k_CARRY_ALIGN_TIME) - std::fmax(c.grabLerpLast, 0.0f)) / k_CARRY_ALIGN_TIME;
            // Negative because grabOffset points from object to hands. Height is left alone, so
            // the character slides along the ground plane.
            frame->dpos.x = -fraction * c.grabOffset.x;
            frame->dpos.z = -fraction * c.grabOffset.z;
            frame->mode |= XENT_MODE_DPOS;
            // May pass the align time; the test above then ends the slide.
            c.grabLerpLast = t;
        }
    }
    else
    {
        // Once the pick-up state is left, alignment stays off until the next Begin and the stick
        // steers again.
        c.grabTarget = 0;
        const zPlayerInput& in = p->GetPlayerInput();
        p->AbsControl(in.stick1.x, in.stick1.y, dt);
    }
    // Runs for both branches, after the frame's turn and slide are set, and collision follows on
    // the resulting movement.
    p->HandleMovement(sc, dt, frame);
    p->DoCollision(dt);
}

void zNiloPlayerCarry::End()
{
    zCommonPlayer* p = GetCommonPlayer();
    // The object is released when the last recorded state was the drop. Leaving for a hit or a use
    // passes through here too and keeps it held.
    if (p == nullptr || (prevAnimFlags & k_CARRY_DROP_STATE) == 0)
    {
        return;
    }
    if (zCarryableObject* o = Carried())
    {
        o->Drop();
    }
    else if (p->carry.grabbed != nullptr)
    {
        // For a held entity that Carried does not recognise as a carryable object.
        xEntDrop(p->carry.grabbed);
    }
    // Comes last, because both branches above still need carry.grabbed.
    p->RemoveCarriedObject();
}

void zNiloPlayerCarry::Setup()
{
    // Begin copies this into the carry info, so Setup has to run before the first grab.
    total_grab_dust_time = 1.0f;
    pickupSmall = xSndMgrGetSoundGroup(xStrHash("PickupSmall"));
    throwSmall = xSndMgrGetSoundGroup(xStrHash("ThrowSmall"));
    pickupMed = xSndMgrGetSoundGroup(xStrHash("PickupMedium"));
    throwMed = xSndMgrGetSoundGroup(xStrHash("ThrowMedium"));
    pickupLarge = xSndMgrGetSoundGroup(xStrHash("PickupLarge"));
    throwLarge = xSndMgrGetSoundGroup(xStrHash("ThrowLarge"));
}

void zNiloPlayerCarry::Reset()
{
    // Clears the search results and tossObject; an object in carry.grabbed is not released here.
    grabFound = nullptr;
    grabFailed = 0;
    tossObject = nullptr;
}

void zNiloPlayerCarry::AddTweaks()
{
#ifdef X_DEBUG
    // The tweaks edit the globals in place, so a new value applies from the next search or bound
    // query. The lower limit of 0.01 keeps the radii above zero.
    xDebugAddTweak("Player|Grab|CARRY_CHECK_RADIUS", &CARRY_CHECK_RADIUS, 0.01f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Grab|CARRY_FORWARD_OFFSET", &CARRY_FORWARD_OFFSET, 0.01f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Grab|CARRY_HEIGHT_OFFSET", &CARRY_HEIGHT_OFFSET, 0.01f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Grab|CARRY_BOUND_RADIUS", &CARRY_BOUND_RADIUS, 0.01f, 1000.0f, nullptr, nullptr, 0);
#endif
}

// ---- the grab whiff ---------------------------------------------------------------------------

void zNiloPlayerGrabWhif::AddStandardTransitionsFrom(xAnimTable* table, const char* source)
{
    AddTransitionsFrom(table, source, 900, 0.15f, 0, 0);
}

void zNiloPlayerGrabWhif::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                             u32 userFlags)
{
    AddActionTransition(table, source, "GrabWhif01", CB3<Dest<zNiloPlayerGrabWhif, &zNiloPlayerGrabWhif::StartCheck>>,
                        priority, blend, flags, userFlags);
}

void zNiloPlayerGrabWhif::AddPunchTransitionsFrom(xAnimTable* table, const char* source)
{
    AddActionTransition(table, source, "GrabWhif01", CB3<Dest<zNiloPlayerGrabWhif, &zNiloPlayerGrabWhif::StartCheck>>,
                        900, 0.15f, 0, 0);
}

void zNiloPlayerGrabWhif::AddStates(xAnimTable* table)
{
    NewState(table, "GrabWhif01", AnimState_EndTransition, 0x0D, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
             nullptr, nullptr);
}

void zNiloPlayerGrabWhif::AddActionTransitions(xAnimTable* table)
{
    zCommonPlayerActionsNormalTransitions(manager, table, "GrabWhif01", 1000, 0.15f, 0, 0);
    if (auto* carry = static_cast<zNiloPlayerCarry*>(manager->GetAction(ePlayerAction_Carry)))
    {
        // As in the punch, the id confirms what the slot holds before any carry function is called
        // on it.
        if (carry->GetID() == ePlayerAction_Carry)
        {
            carry->AddWhifTransitionsFrom(table, "GrabWhif01");
        }
    }
}

u32 zNiloPlayerGrabWhif::StartCheck(xAnimTransition*, xAnimSingle*)
{
    return 0;
}

void zNiloPlayerGrabWhif::Update(f32 dt)
{
    zCommonPlayer* p = GetCommonPlayer();
    if (xAnimSingle* s = FirstSingle(p))
    {
        // Doubles the walk blend, so a walkLerp of 0.5 gives 1.0; without a player the blend is 0.
        s->BilinearLerp[0] = 2.0f * (p != nullptr ? p->walkLerp : 0.0f);
    }
    zPlayerAction::Update(dt);
}
