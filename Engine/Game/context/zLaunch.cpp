/*
 * Runs launches, which fling a player from an object to a target point along a ballistic arc.
 * SceneInit aims each launch; Update then offers it to the players, follows the wind-up through
 * the player's animation and button, and moves `param` along the flight. Update does not make
 * every step itself: WindupGrab ends the intro and GotoLiftState starts the flight. `playerMat`
 * carries the resulting player pose, while the object's own animation table copies the player's
 * timing by state name. Render draws the marker with the opacity that Update has faded.
 */
#include "zLaunch.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zEntSimpleObj.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zReticle.h"
#include "zScene.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <new>

// A squared distance: 2.25 means the player must be within 1.5 units of the object.
f32 sLaunchMaxDist2 = 2.25f;
// In radians, about 198 degrees to either side. That is more than half a turn, so the facing
// limits nothing until this is set below pi.
f32 sLaunchHalfYawRange = 3.4557521f;
// Half of this is taken off the time to the apex, so the switch from lift to fall comes that much
// before the top.
f32 sLaunchFlipLength = 0.5f;
// Animation times the grab must pass before the reel-in begins: this one for the "pull" type, the
// next for every other type.
f32 sLaunchReelInBeginPull = 1.0f;
f32 sLaunchReelInBeginBounce = 0.0f;
// A life or an alpha of 0 or less turns off both StartBlur and StopBlur.
f32 sLaunchBlurLife = 0.05f;
f32 sLaunchBlurAlpha = 0.2f;
f32 sLaunchBlurFadeInTime = 0.1f;
f32 sLaunchBlurFadeOutTime = 0.1f;
f32 sLaunchBlurRadius = 1.0f;
s32 sLaunchBlurMaxCardRenders = 32;
f32 sLaunchBlurColorRed = 1.5f;
f32 sLaunchBlurColorGreen = 1.5f;
f32 sLaunchBlurColorBlue = 1.5f;
f32 sLaunchBlurColorAlpha = 1.0f;
f32 sLaunchBlurCardDist = 0.075f;
f32 sLaunchBlurZbias = 500.0f;

namespace
{
// Opacity change per second. Fading in to 0.6 takes 0.6 seconds, fading out again 0.3.
constexpr f32 sAlphaUpRate = 1.0f;
constexpr f32 sAlphaDownRate = 2.0f;
// Squared as well: the marker has faded to nothing 10 units from the object.
constexpr f32 sMaxDrawDist2 = 100.0f;
constexpr f32 sMinDrawAlpha = 0.5f;
constexpr f32 sMaxDrawAlpha = 0.6f;
constexpr f32 kMarkerRaise = 0.01f;
constexpr f32 kMarkerMinAlpha = 0.00001f;
// The `chkby` bit taken off the object while it is grabbed and launched, and put back afterwards.
constexpr u8 kPlayerCheck = 0x10;
// Three 4-byte floats, the least data that can be read as a position.
constexpr u32 kMarkerBytes = 12;
constexpr u32 kLocationBytes = sizeof(xDynAsset) + 12;

// The update time step of this frame, for the first flight step.
f32 sLaunchFrameDt = 0.0f;

xAnimSingle* PlayerSingle(zPlayer* p)
{
    return (p != nullptr && p->model != nullptr && p->model->Anim != nullptr) ? &p->model->Anim->Single[0] : nullptr;
}

// Null if any link to the matrix is missing, so callers need only one test.
const xMat4x3* ModelMat(const xEnt* e)
{
    return (e != nullptr && e->model != nullptr && e->model->Mat != nullptr) ? e->model->Mat : nullptr;
}

// Writes the rotation part only; the position stays as it was and callers set it separately.
void SetYaw(xMat4x3& m, f32 yaw)
{
    xMat3x3Euler(&m, yaw, 0.0f, 0.0f);
}

// The landing point named by `id`: a marker's position or a location's.
const xVec3* FindTarget(u32 id)
{
    // The result points into the asset's own data and is not a copy, so it is good only while that
    // asset stays loaded. An unknown id, another kind of asset or too little data gives null.
    u32 size = 0;
    void* data = xSTFindAsset(id, &size);
    if (data == nullptr)
    {
        return nullptr;
    }
    const u32 kind = xSTAssetTypeTag(id);
    if (kind == xFourCC("MRKR"))
    {
        return size >= kMarkerBytes ? static_cast<const xVec3*>(data) : nullptr;
    }
    if (kind == xFourCC("DYNA") && size >= kLocationBytes &&
        static_cast<const xDynAsset*>(data)->type == xStrHash("location"))
    {
        // A location keeps its position directly behind the common dynamic-asset head.
        return reinterpret_cast<const xVec3*>(static_cast<const u8*>(data) + sizeof(xDynAsset));
    }
    return nullptr;
}

// The player whose current interaction is a launch on `object`, and that
// launch.
zCommonPlayer* LaunchPlayer(const void* object, zLaunch** launch)
{
    // Matches on the player's `currAction`, not on the launch's `interactingPlayer`. The type is
    // tested before the cast, and `launch` is written only on a match, so callers must check the
    // result before using it.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zCommonPlayer* p = globals.players[i] != nullptr ? globals.players[i]->AsCommonPlayer() : nullptr;
        zInteraction* in = p != nullptr ? p->currAction : nullptr;
        if (in != nullptr && in->GetType() == eInteractionTypeLaunch && in->GetObject() == object)
        {
            if (launch != nullptr)
            {
                *launch = static_cast<zLaunch*>(in);
            }
            return p;
        }
    }
    return nullptr;
}

bool PlayerInState(const void* object, const char* name)
{
    zCommonPlayer* p = LaunchPlayer(object, nullptr);
    const xAnimSingle* s = PlayerSingle(p);
    // Animation states are compared by name, so renaming a player state breaks the link without a
    // compile error.
    return s != nullptr && s->State != nullptr && std::strcmp(s->State->Name, name) == 0;
}

// The object's animation follows the player's named state: same speed and
// time while the player plays it, normal speed otherwise.
void MatchPlayerSpeed(xAnimSingle* single, const void* object, const char* name)
{
    if (single == nullptr)
    {
        return;
    }
    const xAnimSingle* ps = PlayerSingle(LaunchPlayer(object, nullptr));
    if (ps != nullptr && ps->State != nullptr && std::strcmp(ps->State->Name, name) == 0)
    {
        // Copying the time as well as the speed keeps object and player in phase even if the two
        // animations started on different frames. Without a match only the speed is reset, and the
        // time runs on from where it is.
        single->CurrentSpeed = ps->CurrentSpeed;
        single->Time = ps->Time;
    }
    else
    {
        single->CurrentSpeed = 1.0f;
    }
}

void FollowGrab(xAnimState*, xAnimSingle* s, void* object)
{
    MatchPlayerSpeed(s, object, "ActionLaunchGrab01");
}
void FollowIdle(xAnimState*, xAnimSingle* s, void* object)
{
    MatchPlayerSpeed(s, object, "ActionLaunchIdle01");
}
void FollowFling(xAnimState*, xAnimSingle* s, void* object)
{
    MatchPlayerSpeed(s, object, "ActionLaunchFlingBegin01");
}

u32 GrabCheck(xAnimTransition*, xAnimSingle*, void* object)
{
    return PlayerInState(object, "ActionLaunchGrab01");
}

u32 LaunchCheck(xAnimTransition*, xAnimSingle*, void* object)
{
    zLaunch* l = nullptr;
    // Relies on the order of the state enum: every state from the fling onwards must have a higher
    // value than the wait. `l` is read only if a player was found.
    return LaunchPlayer(object, &l) != nullptr && l->GetState() > eLaunchStateWindupFlingWait;
}

u32 FailCheck(xAnimTransition*, xAnimSingle*, void* object)
{
    zLaunch* l = nullptr;
    // Also true when no player has this launch as current action any more, so the object lets go
    // even if the launch itself was never told.
    return LaunchPlayer(object, &l) == nullptr || l->GetState() == eLaunchStateReleased;
}

u32 NotCheckedCB(xAnimTransition*, xAnimSingle*, void* object)
{
    // Runs as a transition callback for its side effect on `chkby`; CheckedCB undoes it.
    if (object != nullptr)
    {
        static_cast<xEnt*>(object)->chkby &= u8(~kPlayerCheck);
    }
    return 0;
}

u32 CheckedCB(xAnimTransition*, xAnimSingle*, void* object)
{
    if (object != nullptr)
    {
        static_cast<xEnt*>(object)->chkby |= kPlayerCheck;
    }
    return 0;
}
} // namespace

void zLaunchRegisterSchemas()
{
    // The steps must follow the asset's field order and sizes: four single bytes, five 4-byte
    // words, then the links. A field added to the asset needs a step here too.
    static const xPKRSchemaStep launch[] = {xPKRS_U8(4), xPKRS_U32(5), xPKRS_Links(), xPKRS_End()};
    // Three words, matching the 12 bytes that FindTarget asks of a marker.
    static const xPKRSchemaStep marker[] = {xPKRS_U32(3), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zLaunchAsset::type_name()), launch);
    xPKRSchemaRegister(xFourCC("MRKR"), marker);
}

xAnimTable* zLaunch::CreateAnimTable()
{
    xAnimTable* t = xAnimTableNew("Launch", 0);
    if (t == nullptr)
    {
        return nullptr;
    }
    xAnimTableNewState(t, "Idle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                       xAnimDefaultBeforeEnter, nullptr, nullptr);
    // Grab01, GrabIdle01 and Launch01 each carry a callback that follows the matching player
    // state; Idle01 and Fail01 run on their own.
    xAnimTableNewState(t, "Grab01", AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                       xAnimDefaultBeforeEnter, FollowGrab, nullptr);
    xAnimTableNewState(t, "GrabIdle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                       xAnimDefaultBeforeEnter, FollowIdle, nullptr);
    xAnimTableNewState(t, "Launch01", AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                       xAnimDefaultBeforeEnter, FollowFling, nullptr);
    xAnimTableNewState(t, "Fail01", AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                       xAnimDefaultBeforeEnter, nullptr, nullptr);
    // Entering the grab clears the check bit. The two ways out of the grab sequence, Launch01 to
    // Idle01 and the failure transition, both set it again; a new way out must do the same or the
    // object stays unchecked.
    xAnimTableNewTransition(t, "Idle01 Fail01", "Grab01", GrabCheck, NotCheckedCB, 0, 0, 0.0f, 0.0f, 10, 0, 0.15f,
                            nullptr);
    xAnimTableNewTransition(t, "Grab01", "GrabIdle01", nullptr, nullptr, AnimTransition_Default, 0, 0.0f, 0.0f, 10, 0,
                            0.0f, nullptr);
    xAnimTableNewTransition(t, "GrabIdle01", "Launch01", LaunchCheck, nullptr, 0, 0, 0.0f, 0.0f, 10, 0, 0.0f, nullptr);
    xAnimTableNewTransition(t, "Launch01", "Idle01", nullptr, CheckedCB, AnimTransition_Default, 0, 0.0f, 0.0f, 10, 0,
                            0.0f, nullptr);
    // Failure can be taken only from the two grab states. Once Launch01 plays, the object finishes
    // the launch and returns to Idle01.
    xAnimTableNewTransition(t, "Grab01 GrabIdle01", "Fail01", FailCheck, CheckedCB, 0, 0, 0.0f, 0.0f, 20, 0, 0.15f,
                            nullptr);
    xAnimTableNewTransition(t, "Fail01", "Idle01", nullptr, nullptr, AnimTransition_Default, 0, 0.0f, 0.0f, 10, 0, 0.0f,
                            nullptr);
    return t;
}

void zLaunch::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zLaunchAsset>(asset, size))
    {
        // Too short to use: an inert launch that only answers to its id.
        zLaunch* l = new (record) zLaunch(nullptr);
        // The null-asset constructor returns before it sets these. The base type is needed because
        // EventCB rejects a receiver of any other type.
        l->id = asset != nullptr ? asset->base.id : 0;
        l->baseType = eBaseTypeLaunch;
        return;
    }
    new (record) zLaunch(reinterpret_cast<zLaunchAsset*>(asset));
}

zLaunch::zLaunch(zLaunchAsset* a) : zInteraction(a != nullptr ? &a->base : nullptr)
{
    type = eInteractionTypeLaunch;
    if (a == nullptr)
    {
        return;
    }
    eventFunc = EventCB;
    // The links lie directly behind the asset, so `a + 1` is the first one; with a count of 0
    // nothing there may be read.
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;

    xASSERTMSG(a->launchObject != 0, "This launch interaction doesn't have an object specified");
    xBase* b = a->launchObject != 0 ? zSceneFindObject(a->launchObject) : nullptr;
    // The entity flag is tested before the cast, since the id may name an object that is not an
    // entity.
    object = (b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY)) ? static_cast<xEnt*>(b) : nullptr;
    xASSERTMSG(a->launchObject == 0 || object != nullptr, "Interaction %08X (%s) does not have a valid object", id,
               zSceneGetName(this));

    target = FindTarget(a->targetAsset);
    xASSERTMSG(target, "This launch object can't find the target");

    // The flight takes square roots over the gravity: a launch without a
    // downward pull or with its apex below the start cannot fly.
    flightValid = a->gravity > 0.0f && a->height >= 0.0f;
    // The launch is still built, with `flightValid` false recording that it cannot fly.
    if (!flightValid)
    {
        xFAIL("The launch \"%s\" needs a gravity above 0 and a height of 0 or more (gravity %f, height %f)",
              zSceneGetName(this), (double)a->gravity, (double)a->height);
    }
    // Comes last and takes the starting flags from the asset, so a new launch and a reset one
    // begin alike.
    Reset();
}

// Hides the base Reset, which is not virtual, and so calls it. `currAlpha` is kept, and the marker
// fades on from its old value.
void zLaunch::Reset()
{
    launchState = eLaunchStateReleased;
    zInteraction::Reset();
}

void zLaunch::SceneInit()
{
    if (!Usable())
    {
        return;
    }
    if (object->baseType == eBaseTypeStatic)
    {
        // A simple object keeps the matrix the launch writes into its model
        // and counts as a moving object.
        zEntSimpleObj* so = static_cast<zEntSimpleObj*>(static_cast<zEnt*>(object));
        so->move = zEntSimpleObj_CustomMove;
        so->sflags |= k_ZENTSIMPLEOBJ_MOVING;
    }
    // Takes the model's position if there is one, else the placed position from the asset, else
    // the origin.
    const xMat4x3* om = ModelMat(object);
    const xVec3 op = om != nullptr ? om->pos : object->asset != nullptr ? object->asset->pos : xVec3{};
    // Yaw 0 faces +z: a target 3 units along +x gives atan2(3, 0), a quarter turn. Update does not
    // work it out again, so an object that moves later keeps this heading.
    jumpYaw = std::atan2(target->x - op.x, target->z - op.z);
}

bool zLaunch::CheckPlayer(zCommonPlayer* player, f32& alpha, f32& yaw, f32& dYaw) const
{
    const xMat4x3* om = ModelMat(object);
    const xMat4x3* pm = ModelMat(player);
    if (om == nullptr || pm == nullptr)
    {
        return false;
    }
    const f32 d2 = om->pos.Distance2(pm->pos);
    yaw = std::atan2(pm->at.x, pm->at.z);
    // Wrapped so that the intro turns the player the short way round to `jumpYaw`.
    dYaw = xDangleClamp(jumpYaw - yaw);
    const bool inYaw = -sLaunchHalfYawRange < dYaw && dYaw < sLaunchHalfYawRange;
    const bool inRange = d2 < sLaunchMaxDist2 && inYaw;
    f32 a;
    if (d2 < sLaunchMaxDist2)
    {
        a = inYaw ? sMaxDrawAlpha : sMinDrawAlpha;
    }
    else
    {
        // Falls in a straight line over the squared distance, from 0.5 at 2.25 to 0 at 100;
        // 51.125, halfway, gives 0.25. Farther out it goes negative, and the maximum below drops
        // it.
        a = sMinDrawAlpha * (d2 - sMaxDrawDist2) / (sLaunchMaxDist2 - sMaxDrawDist2);
    }
    // Keeps the largest value over the players tested so far, so the nearest one governs the
    // marker. Set before the button test, so the marker lights up without a press.
    alpha = std::max(alpha, a);
    // The player is asked for permission last, only when in range and pressing the button.
    return inRange && player->GetPlayerInput().pressed.contextMove &&
           player->AllowInteraction(const_cast<zLaunch*>(this));
}

xVec3 zLaunch::FlightPos(f32 t) const
{
    xVec3 p = {path.initPos.x + path.initVel.x * t, path.initPos.y + path.initVel.y * t,
               path.initPos.z + path.initVel.z * t};
    p.y -= 0.5f * path.gravity * t * t;
    return p;
}

xVec3 zLaunch::FlightVel(f32 t) const
{
    // The derivative of FlightPos: sideways speed stays constant and gravity acts on y alone.
    return {path.initVel.x, path.initVel.y - path.gravity * t, path.initVel.z};
}

void zLaunch::Send(u32 event)
{
    // The launch is both sender and receiver. EventCB has no case for the progress events sent
    // this way, so they do not change its state.
    zEntEvent(this, this, event);
}

// Update plays the intro but does not move on from it; this call does. It snaps to the pose the
// intro ends on, so an intro cut slightly short leaves no offset.
void zLaunch::WindupGrab()
{
    const xMat4x3* om = ModelMat(object);
    SetYaw(playerMat, jumpYaw);
    if (om != nullptr)
    {
        playerMat.pos = om->pos;
    }
    launchState = eLaunchStateWindupGrab;
}

void zLaunch::GotoLiftState()
{
    if (!Usable() || interactingPlayer == nullptr)
    {
        return;
    }
    const xMat4x3* pm = ModelMat(interactingPlayer);
    // The arc starts where the model really is, with the last computed pose as a fallback.
    const xVec3 P = pm != nullptr ? pm->pos : playerMat.pos;
    const xVec3& T = *target;
    const f32 g = GetAsset()->gravity;
    // Measured from the higher of the two ends, so with a height of 0 or more neither square root
    // gets a negative value. With gravity 10, height 5 and both ends at 0, the rise and the fall
    // take 1 second each, the upward speed is 10, and a target 6 away needs a sideways speed of 3.
    const f32 apex = std::max(P.y, T.y) + GetAsset()->height;
    const f32 tUp = std::sqrt(2.0f * (apex - P.y) / g);
    const f32 tDown = std::sqrt(2.0f * (apex - T.y) / g);
    const f32 tTotal = tUp + tDown;
    path.initPos = P;
    // A flight of no time (start and target level, no height) lands at once.
    path.initVel = {tTotal > 0.0f ? (T.x - P.x) / tTotal : 0.0f, g * tUp, tTotal > 0.0f ? (T.z - P.z) / tTotal : 0.0f};
    path.gravity = g;
    // Negative for a very short rise: 0.1 seconds up gives 0.1 - 0.25 = -0.15, and the next update
    // goes straight to the fall.
    path.minTime = tUp - 0.5f * sLaunchFlipLength;
    path.maxTime = tTotal;
    // Starts one frame into the arc instead of at 0, so the player already moves in the frame of
    // the change.
    param = sLaunchFrameDt;
    playerMat.pos = FlightPos(param);
    launchState = eLaunchStateFlungLift;
}

void zLaunch::EarlyQuit()
{
    switch (launchState)
    {
    case eLaunchStateFlungLift:
    case eLaunchStateFlungFall:
        launchState = eLaunchStateReleased;
        if (interactingPlayer != nullptr && interactingPlayer->frame != nullptr)
        {
            // A player let go in mid-air keeps the velocity of that point on the arc instead of
            // dropping straight down.
            interactingPlayer->frame->vel = FlightVel(param);
        }
        break;
    case eLaunchStateReleased:
        break;
    default:
        launchState = eLaunchStateReleased;
        break;
    }
    StopBlur();
}

void zLaunch::StartBlur()
{
    if (sLaunchBlurLife <= 0.0f || sLaunchBlurAlpha <= 0.0f || globals.players.size() == 0 ||
        globals.players[0] == nullptr)
    {
        return;
    }
    zPlayer* p = globals.players[0];
    // An already active blur is only configured again; if activation fails, nothing is set.
    if (!p->mblur_active() && !p->mblur_activate(0.0f, 0.0f))
    {
        return;
    }
    p->mblur_set_config(sLaunchBlurRadius, sLaunchBlurColorRed, sLaunchBlurColorGreen, sLaunchBlurColorBlue,
                        sLaunchBlurColorAlpha, sLaunchBlurCardDist, sLaunchBlurZbias, sLaunchBlurMaxCardRenders);
    p->mblur_set_lifetime(sLaunchBlurLife, sLaunchBlurFadeInTime);
    p->mblur_set_alpha(sLaunchBlurAlpha, sLaunchBlurFadeInTime);
}

void zLaunch::StopBlur()
{
    if (sLaunchBlurLife <= 0.0f || sLaunchBlurAlpha <= 0.0f || globals.players.size() == 0 ||
        globals.players[0] == nullptr)
    {
        return;
    }
    zPlayer* p = globals.players[0];
    if (p->mblur_active())
    {
        // Fades life and alpha to 0 over the fade-out time instead of cutting the blur off.
        p->mblur_set_lifetime(0.0f, sLaunchBlurFadeOutTime);
        p->mblur_set_alpha(0.0f, sLaunchBlurFadeOutTime);
    }
    p->mblur_set_default_config();
}

void zLaunch::Update(f32 dt)
{
    if (!Usable())
    {
        return;
    }
    if (!activated || !available)
    {
        // Switching a launch off hides the marker at once, without the fade, and abandons any
        // launch in progress.
        currAlpha = 0.0f;
        launchState = eLaunchStateReleased;
        return;
    }
    // Only the released state raises this, so the marker fades out while a launch is running.
    f32 alphaTarget = 0.0f;
    zCommonPlayer* p = interactingPlayer;
    const xAnimSingle* ps = PlayerSingle(p);
    const f32 animTime = ps != nullptr ? ps->Time : 0.0f;
    const bool held = p != nullptr && p->GetPlayerInput().on.contextMove;
    switch (launchState)
    {
    case eLaunchStateReleased:
        // The first player to pass takes the launch, and the break leaves the rest untested.
        for (s32 i = 0; i < globals.players.size(); i++)
        {
            zCommonPlayer* c = globals.players[i] != nullptr ? globals.players[i]->AsCommonPlayer() : nullptr;
            f32 yaw = 0.0f;
            f32 dYaw = 0.0f;
            if (c != nullptr && CheckPlayer(c, alphaTarget, yaw, dYaw))
            {
                interactingPlayer = c;
                launchState = eLaunchStateIntro;
                c->currAction = this;
                initYaw = yaw;
                deltaYaw = dYaw;
                const xMat4x3* cm = ModelMat(c);
                if (cm != nullptr)
                {
                    initPos = cm->pos;
                    playerMat = *cm;
                }
                // Sent after the state and both player links are set, so anything that reacts to
                // the event finds the intro already under way.
                Send(eEventStart);
                break;
            }
        }
        break;
    case eLaunchStateIntro:
    {
        const f32 dur =
            (ps != nullptr && ps->State != nullptr && ps->State->Data != nullptr) ? ps->State->Data->Duration : 0.0f;
        // With no usable duration the intro counts as finished, which also avoids dividing by 0.
        const f32 t = dur > 0.0f ? animTime / dur : 1.0f;
        // Moves evenly from the starting yaw: from 0 with a difference of 1 radian, halfway
        // through gives 0.5.
        SetYaw(playerMat, initYaw + deltaYaw * t);
        if (const xMat4x3* om = ModelMat(object))
        {
            playerMat.pos = {initPos.x + (om->pos.x - initPos.x) * t, initPos.y + (om->pos.y - initPos.y) * t,
                             initPos.z + (om->pos.z - initPos.z) * t};
        }
        break;
    }
    case eLaunchStateWindupGrab:
    {
        const f32 windup =
            GetAsset()->launchType == xStrHash("pull") ? sLaunchReelInBeginPull : sLaunchReelInBeginBounce;
        if (animTime > windup)
        {
            launchState = eLaunchStateWindupReelIn;
        }
        break;
    }
    case eLaunchStateWindupReelIn:
        // The button counts differently on either side of the player's idle state: letting go
        // before it cancels the launch, letting go in it flings at once, and holding on waits.
        if (ps != nullptr && ps->State != nullptr && std::strcmp(ps->State->Name, "ActionLaunchIdle01") == 0)
        {
            if (!held)
            {
                launchState = eLaunchStateFlingBegin;
                // Success goes out before the start of movement here, the same order as when the
                // player holds on first.
                Send(eEventSuccess);
                Send(eEventStartMoving);
            }
            else
            {
                launchState = eLaunchStateWindupFlingWait;
                Send(eEventSuccess);
            }
        }
        else if (!held)
        {
            launchState = eLaunchStateReleased;
        }
        break;
    case eLaunchStateWindupFlingWait:
        if (!held)
        {
            // Update has no case for this state, so the launch rests in it until GotoLiftState
            // computes the arc.
            launchState = eLaunchStateFlingBegin;
            Send(eEventStartMoving);
            StartBlur();
        }
        break;
    case eLaunchStateFlungLift:
        param += dt;
        if (param > path.minTime)
        {
            launchState = eLaunchStateFlungFall;
            Send(eEventArriveHalfway);
        }
        break;
    case eLaunchStateFlungFall:
        param += dt;
        if (param > path.maxTime)
        {
            launchState = eLaunchStateFlungLand;
            // The step usually overshoots the end of the arc, so the landing is set to the exact
            // target. The new state also keeps the FlightPos call below from overwriting it.
            playerMat.pos = *target;
            Send(eEventStopMoving);
            StopBlur();
        }
        break;
    default:
        break;
    }
    // Limits the change per frame: at 0.1 seconds the opacity rises by at most 0.1 or falls by at
    // most 0.2.
    const f32 step = std::clamp(alphaTarget - currAlpha, -sAlphaDownRate * dt, sAlphaUpRate * dt);
    currAlpha = std::clamp(currAlpha + step, 0.0f, 1.0f);
    if (launchState == eLaunchStateFlungLift || launchState == eLaunchStateFlungFall)
    {
        // Done after the switch, so the pose uses this frame's `param`, including in the frame
        // that goes from lift to fall.
        playerMat.pos = FlightPos(param);
    }
}

void zLaunch::Render()
{
    const xMat4x3* om = ModelMat(object);
    if (!Usable() || om == nullptr || currAlpha <= kMarkerMinAlpha)
    {
        return;
    }
    // The marker lies flat on the object.
    xMat4x3 m = *om;
    // A quarter turn about the right axis: the object's forward axis becomes the card's up, and
    // the negated up axis keeps the matrix a proper rotation.
    m.right = om->right;
    m.up = om->at;
    m.at = {-om->up.x, -om->up.y, -om->up.z};
    // Lifts the swirl off the surface; the second raise puts the letter above the swirl, so the
    // two do not share a plane.
    m.pos.y += kMarkerRaise;
    xColor_tag swirl = zReticle_GetSwirlColor();
    // Update keeps the opacity within 0 and 1, so this fits a byte: 0.6 gives 153.
    swirl.a = u8(255.0f * currAlpha);
    zReticle_RenderSwirl(m, sLogoAngle, swirl, swirl);
    m.pos.y += kMarkerRaise;
    zReticle_RenderLetter(m, zReticle_GetLetterColor());
}

s32 zLaunch::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeLaunch, "to->baseType == eBaseTypeLaunch");
    // Repeats the assertion as a real test, so a wrong receiver is ignored even where assertions
    // do nothing.
    if (to == nullptr || to->baseType != eBaseTypeLaunch)
    {
        return 1;
    }
    zLaunch* l = static_cast<zLaunch*>(to);
    switch (event)
    {
    case eEventActivate:
        // These four events only set flags; the next Update reacts to them. Stop is the one that
        // acts at once.
        l->activated = 1;
        break;
    case eEventDeactivate:
        l->activated = 0;
        break;
    case eEventAvailable:
        l->available = 1;
        break;
    case eEventUnavailable:
        l->available = 0;
        break;
    case eEventStop:
        l->EarlyQuit();
        break;
    default:
        break;
    }
    return 1;
}

void zLaunch_SceneInit(zScene* scene)
{
    zInteraction_ForAll<zLaunch>(scene, eBaseTypeLaunch, [](zLaunch& l) { l.SceneInit(); });
}

void zLaunch_SceneReset(zScene* scene)
{
    zInteraction_ForAll<zLaunch>(scene, eBaseTypeLaunch, [](zLaunch& l) { l.Reset(); });
}

void zLaunch_Update(f32 dt)
{
    // Stored before the launches update because GotoLiftState, which gets no time step of its own,
    // reads it for the first flight step.
    sLaunchFrameDt = dt;
    zInteraction_ForAll<zLaunch>(globals.sceneCur, eBaseTypeLaunch, [dt](zLaunch& l) { l.Update(dt); });
}

void zLaunch_Render()
{
    zInteraction_ForAll<zLaunch>(globals.sceneCur, eBaseTypeLaunch, [](zLaunch& l) { l.Render(); });
}
