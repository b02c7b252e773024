/*
 * Turns stick input, or an automatic walk towards a pointer, into the turning, displacement,
 * animation speed and velocity of a player character. DefaultMove sets the order for one step:
 * HandleControl fills the frame's displacement through AbsControl, HandleMovement adds flight,
 * gravity, animation motion and pushes to it and applies physics, and collision comes last.
 * AbsControl passes one StickStep through a chain of small steps in which later ones read what
 * earlier ones wrote. Fields such as lastMag, lastAngle, speed, walkLerp and the timers carry the
 * result into the next frame. Update_Velocity then stops or fades the remaining velocity in the
 * end phase.
 */
#include "zCommonPlayer.h"
#include "zCarryableObject.h"

#include "xEntDrive.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEntBoulder.h"
#include "xEntDrive.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xScene.h"
#include "xString.h"
#include "xstransvc.h"
#include "zCamera.h"
#include "zDispatcher.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zCombat.h"
#include "zContextObjectManager.h"
#include "zEntButton.h"
#include "zPickup.h"
#include "zInteraction.h"
#include "zINPC.h"
#include "zPad.h"
#include "zPlayerAction.h"
#include "zCommonPlayerActions.h"
#include "zScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

const f32 kDefaultMoveSpeed[k_MOVE_SPEED_COUNT] = {0.6f, 3.0f, 7.0f, 0.1f, 0.5f, 1.0f};
// Entry 0 is the movement speed at which an animation plays at its own rate; entries 1 and 2 bound
// the scale. Moving at 6 gives a scale of 6 / 3 = 2, while moving at 9 would give 3 and is held to
// 2.5.
const f32 kDefaultAnimSpeed[k_ANIM_SPEED_COUNT] = {3.0f, 0.5f, 2.5f};

f32 FAST_RUN_TURN_FACTOR = 1.0f;
f32 MIN_WALK_ANALOGMAG = 0.76f;
f32 GLIDE_DAMP_FACTOR = 0.45f;
f32 THROW_TURN_SPEED = 15.0f;
// Radians, 60 degrees: only a turn wider than this runs the turn-in-place timer.
f32 MIN_MOVEMENT_ANGLE = 1.0471976f;
// Radians, 5 degrees: a wider turn sets the turning flag and restarts the extra idle timer.
f32 MIN_ANIMATE_MOVEMENT_ANGLE = 0.0872665f;
// Seconds for which a standing player may turn on the spot before it sets off, even if the turn is
// not finished.
f32 MAX_TURN_INPLACE_TIME = 0.3f;
// Radians: turns below this 5 degree bound give no lean, and turns from LEAN_MAX_ANGLE (40
// degrees) up give the full one.
f32 LEAN_MIN_ANGLE = 0.0872665f;
f32 LEAN_MAX_ANGLE = 0.6981317f;
f32 LEAN_SMOOTH_CONSTANT = 20.0f;
f32 LEAN_SMOOTH_MINRATE = 1.0f;
f32 LEAN_MOVE_MAXDEFLECT = 0.5f;
f32 sAutoMoveMaxParam = 4.0f;
f32 SLIDE_AIR_FADE_TIME = 2.15f;
f32 SLIDE_GROUND_FADE_TIME = 0.4f;
f32 MAX_VEL_DOT_NORM = 0.9659259f;
bool WALK_USE_MINSPEED = false;
bool sDrawAnimPhysics = false;
CarryRunMoveParams CARRY_RUN_MOVE_PARAMS = {0.1f, 1.0f, 1.0f};

namespace
{
constexpr f32 kPi = 3.14159265f;
constexpr f32 kTwoPi = 6.2831853f;
constexpr f32 kMaxRunAngle = 0.5235988f;
constexpr f32 kAutoInterpSpeed = 5.0f;
constexpr f32 kPushOffSpeed = 5.0f;

// Brings an angle into one positive turn. fmod keeps the sign of its input, so a negative
// remainder needs the extra turn: -pi/2 becomes 3pi/2. A value that is not finite becomes 0, so it
// cannot spread into the heading.
f32 Wrap2Pi(f32 a)
{
    if (!std::isfinite(a))
    {
        return 0.0f;
    }
    a = std::fmod(a, kTwoPi);
    if (a < 0.0f)
    {
        a += kTwoPi;
    }
    return a;
}

f32 Approach(f32 value, f32 target, f32 step)
{
    if (value < target)
    {
        return std::min(target, value + step);
    }
    return std::max(target, value - step);
}

// Parses a move or animation table parameter into `table`; a table that
// cannot be divided by falls back to the defaults with a report.
void ReadTable(xModelAssetParam* params, u32 size, const char* name, f32* table, s32 count, bool isMoveTable)
{
    const char* text = zParamGetString(params, size, name, static_cast<const char*>(nullptr));
    if (text == nullptr)
    {
        return;
    }
    f32 parsed[k_MOVE_SPEED_COUNT];
    // The scratch copy starts from the current table, so entries the text leaves out or misspells
    // keep their values. It has room for k_MOVE_SPEED_COUNT values, which count must not exceed.
    std::memcpy(parsed, table, sizeof(f32) * u32(count));
    zCommonPlayerParseFloatList(text, parsed, count);
    // The check runs on the scratch copy, before the live table is touched. Animation tables are
    // not checked here because CalcAnimSpeed tests its one divisor itself.
    if (isMoveTable && !zCommonPlayerMoveTableValid(parsed))
    {
        DBprintf(DBML_WARN, "Player: \"%s\" cannot be used (a divisor is zero or not finite); using the defaults\n",
                 name);
        // One bad divisor discards the whole parsed list, not just the entry, because the divisors
        // are differences between entries. The jump table falls back to these same defaults.
        std::memcpy(table, kDefaultMoveSpeed, sizeof(kDefaultMoveSpeed));
        return;
    }
    std::memcpy(table, parsed, sizeof(f32) * u32(count));
}
} // namespace

// Turns an angle into the range from -pi to pi, so that the difference of two headings becomes the
// short way round. For 3pi/2 the shift by pi and the fmod leave pi/2, and taking pi away gives
// -pi/2: a quarter turn the other way instead of three quarters.
f32 zCommonPlayerWrapPi(f32 a)
{
    if (!std::isfinite(a))
    {
        return 0.0f;
    }
    a = std::fmod(a + kPi, kTwoPi);
    if (a < 0.0f)
    {
        a += kTwoPi;
    }
    return a - kPi;
}

// Reads up to count numbers separated by spaces, tabs or commas and returns how many were stored.
// An entry that is not a number still uses up its slot: "1, x, 3" writes out[0] and out[2], leaves
// out[1] alone and returns 2. A run of separators counts as one, so "1,,3" fills slots 0 and 1.
s32 zCommonPlayerParseFloatList(const char* text, f32* out, s32 count)
{
    if (text == nullptr || out == nullptr)
    {
        return 0;
    }
    // A bounded copy: parameter texts are short.
    char buf[128];
    // Text beyond 127 characters is dropped, which leaves room for the terminator that the scan
    // below depends on.
    std::size_t n = 0;
    while (n < sizeof(buf) - 1 && text[n] != '\0')
    {
        buf[n] = text[n];
        n++;
    }
    buf[n] = '\0';
    s32 read = 0;
    const char* p = buf;
    for (s32 i = 0; i < count; i++)
    {
        while (*p == ' ' || *p == '\t' || *p == ',')
        {
            p++;
        }
        if (*p == '\0')
        {
            break;
        }
        char* end = nullptr;
        const f32 v = std::strtof(p, &end);
        if (end == p)
        {
            // Not a number: skip the entry, keep the default.
            while (*p != '\0' && *p != ',' && *p != ' ' && *p != '\t')
            {
                p++;
            }
            continue;
        }
        // strtof also accepts words such as "inf" and "nan"; these use up their slot but are not
        // stored or counted.
        if (std::isfinite(v))
        {
            out[i] = v;
            read++;
        }
        p = end;
    }
    return read;
}

// Returns 0 when there is no player, nothing carried, or a carried object without properties.
// ChooseGait compares the result with the hash of "Large" to pick the carry run.
u32 zPlayerCarryAnimCode(const zCommonPlayer* player)
{
    const zCarryableObject* o = player != nullptr ? zCarryableObject::From(player->carry.grabbed) : nullptr;
    return o != nullptr && o->GetProperty() != nullptr ? o->GetProperty()->animCode : 0;
}

// Tests that the entries are finite and that none of the divisors used by the steering steps is
// zero. The default table gives 0.5, 0.4, 0.5 and 0.5 and passes; a run start of exactly 1.0 makes
// the last divisor zero and is refused.
bool zCommonPlayerMoveTableValid(const f32* t)
{
    for (s32 i = 0; i < k_MOVE_SPEED_COUNT; i++)
    {
        if (!std::isfinite(t[i]))
        {
            return false;
        }
    }
    const f32 divisors[] = {t[4], t[4] - t[3], t[5] - t[4], 1.0f - t[4]};
    for (f32 d : divisors)
    {
        if (d == 0.0f || !std::isfinite(d))
        {
            return false;
        }
    }
    return true;
}

// ---- life cycle --------------------------------------------------------------------

void zCommonPlayer::Init(xEntAsset* a)
{
    zPlayer::Init(a);
    uCommonPlayerFlags = 0;
    Init_Ledge();
    collisionMasterRadius = 0.55f;
    pushedPlayerLastFrame = 0;
    oneLiner.player = this;
    stepfx.Init_StepFX();
    SetupRumbles();
}

void zCommonPlayer::ParseIni()
{
    zPlayer::ParseIni();
    xModelAssetParam* p = parameters;
    const u32 size = parametersSize;
    if (p == nullptr || size == 0)
    {
        // Without parameters the fields keep the values they had before.
        return;
    }
    // Each read passes the field's present value as the default, so a parameter missing from the
    // asset changes nothing.
    surfAccelWalk = zParamGetFloat(p, size, "SurfAccelWalk", surfAccelWalk);
    surfAccelRun = zParamGetFloat(p, size, "SurfAccelRun", surfAccelRun);
    surfDecelIdle = zParamGetFloat(p, size, "SurfDecelIdle", surfDecelIdle);
    surfDecelSkid = zParamGetFloat(p, size, "SurfDecelSkid", surfDecelSkid);
    normalTurnFactor = zParamGetFloat(p, size, "NormalTurnFactor", normalTurnFactor);
    stoppedTurnSpeedUp = zParamGetFloat(p, size, "StoppedTurnSpeedUp", stoppedTurnSpeedUp);
    attackTurnFactor = zParamGetFloat(p, size, "AttackTurnFactor", attackTurnFactor);
    airTurnFactor = zParamGetFloat(p, size, "AirTurnFactor", airTurnFactor);
    ReadTable(p, size, "MoveSpeedNormal", moveSpeedNormal, k_MOVE_SPEED_COUNT, true);
    ReadTable(p, size, "MoveSpeedJump", moveSpeedJump, k_MOVE_SPEED_COUNT, true);
    ReadTable(p, size, "AnimWalk", animWalk, k_ANIM_SPEED_COUNT, false);
    ReadTable(p, size, "AnimRun", animRun, k_ANIM_SPEED_COUNT, false);
    moveAcceleration = zParamGetFloat(p, size, "MoveAcceleration", moveAcceleration);
    moveDeceleration = zParamGetFloat(p, size, "MoveDeceleration", moveDeceleration);
    skidStopDeceleration = zParamGetFloat(p, size, "SkidStopDeceleration", skidStopDeceleration);
    skidStopDecelTime = zParamGetFloat(p, size, "SkidStopDecelTime", skidStopDecelTime);
    skidStopLerpTime = zParamGetFloat(p, size, "SkidStopLerpTime", skidStopLerpTime);
    minimumRunTime = zParamGetFloat(p, size, "MinimumRunTime", minimumRunTime);
    // This setting is a global, not a field: the last player parsed with it decides for all
    // players.
    WALK_USE_MINSPEED = zParamGetInt(p, size, "UseMinimumWalkSpeed", WALK_USE_MINSPEED ? 1 : 0) != 0;
}

void zCommonPlayer::Reset()
{
    ledge.state = LedgeState_None;
    zPlayer::Reset();
    ResetHealth();
    currentHitType = eHitType_None;
    speed = 0;
    extraIdleTimer = 0.0f;
    walkLerp = 0.0f;
    carry.Reset();
    contextManager.Reset();
    finishingMove = 0;
    lastHitNPC = nullptr;
    runTimer = 0.0f;
    turnInPlaceTimer = 0.0f;
    lastMag = 0.0f;
    lastAngle = 0.0f;
    SetFlagC(k_CPLAYER_STOPPING, false);
    numExtraSpheres = 0;
    // Without a camera the matrix from before stays in use; StickToWorldYaw handles a missing
    // camera the same way.
    if (const xMat4x3* cam = zCamGetMatrix())
    {
        playerAbsMat = *cam;
    }
    surfSlickRatio = 0.0f;
    maxVelmag = 10.0f;
    leanLerp = 0.0f;
    autoMoveMode = eAutoMoveOff;
    shouldTurnToFace = 0;
    DisableGravity(false);
    // Zero segments is the off state: both suppression functions then leave the stick magnitude at
    // full strength.
    move_supress.num_segments = 0;
    stickMagnitude = 0.0f;
    stickAngle = 0.0f;
    // The bound is rebuilt from the frame so that it matches the position the player has after the
    // reset.
    if (frame != nullptr)
    {
        BoundUpdate(&frame->mat.pos);
    }
    SetFlagC(k_CPLAYER_UP_CLOSE | k_CPLAYER_USE_MID_SPHERE, true);
    currAction = nullptr;
    // A negative timer means no countdown is running, since CountDownWalkToAction only acts on
    // values above zero.
    walkToActionTimer = -1.0f;
    springboard = nullptr;
    interactingNPC = nullptr;
    oneLiner.Reset();
    dust_emit_time = 0.1f;
    dust_time = 0.0f;
    smoke_emit_increment = 0.5f;
    max_smoke_emit_time = 2.0f;
    smoke_offset = 1.6f;
    smoke_emit_timer = 0.0f;
    smoke_emit_remaining = 0.0f;
}

void zCommonPlayer::SetupTweaks()
{
    zPlayer::SetupTweaks();
    zPlayerConstrainer::SetupTweaks("Player|");
    SetupDamageTweaks();
    SetupCarryTweaks();
#ifdef X_DEBUG
    // The angle variables hold radians, but their menu ranges run from 0 to 360, so they are
    // registered with this conversion callback.
    const tweak_callback* deg = &cb_tweak_convert_degrees;
    auto f = [](const std::string& name, f32* v, f32 lo, f32 hi, const tweak_callback* cb = nullptr) {
        xDebugAddTweak(name.c_str(), v, lo, hi, cb, nullptr, DTF_BUFFER);
    };
    const std::string P = "Player|";
    f(P + "Turn Rates|THROW_TURN_SPEED", &THROW_TURN_SPEED, 0.0f, 1000.0f);
    // The lean values appear twice in the menu, once under a doubled prefix.
    for (const std::string& L : {P, P + "Player|"})
    {
        f(L + "Turn Rates|LEAN_MIN_ANGLE", &LEAN_MIN_ANGLE, 0.0f, 360.0f, deg);
        f(L + "Turn Rates|LEAN_MAX_ANGLE", &LEAN_MAX_ANGLE, 0.0f, 360.0f, deg);
        f(L + "Turn Rates|LEAN_SMOOTH_CONSTANT", &LEAN_SMOOTH_CONSTANT, 0.0f, 1000.0f);
        f(L + "Turn Rates|LEAN_MOVE_MAXDEFLECT", &LEAN_MOVE_MAXDEFLECT, 0.0f, 1.0f);
    }
    f(P + "Player|Turn Rates|LEAN_SMOOTH_MINRATE", &LEAN_SMOOTH_MINRATE, 0.0f, 1000.0f);
    f(P + "Turn Rates|MIN_MOVEMENT_ANGLE", &MIN_MOVEMENT_ANGLE, 0.0f, 360.0f, deg);
    f(P + "Turn Rates|MIN_ANIMATE_MOVEMENT_ANGLE", &MIN_ANIMATE_MOVEMENT_ANGLE, 0.0f, 360.0f, deg);
    f(P + "Move Speeds|MAX_TURN_INPLACE_TIME", &MAX_TURN_INPLACE_TIME, 0.0f, 10000.0f);
    f(P + "AutoMove|maxParam", &sAutoMoveMaxParam, 1.0f, 1000.0f);
    f(P + "Run|Min Walk Magnitude", &MIN_WALK_ANALOGMAG, 0.0f, 1.0f);
    xDebugAddTweak("Player|Run|Use Minimum Magnitude", &WALK_USE_MINSPEED, nullptr, nullptr, 0);
    f(P + "Glide|Damp Factor", &GLIDE_DAMP_FACTOR, 0.0f, 1.0f);

    const std::string carry = "Player|Move Speeds|Carry Run|";
    f(carry + "stickMagMin", &CARRY_RUN_MOVE_PARAMS.stickMagMin, 0.0f, 1.0f);
    f(carry + "stickMagMax", &CARRY_RUN_MOVE_PARAMS.stickMagMax, 0.0f, 1.0f);
    f(carry + "moveSpeedMax", &CARRY_RUN_MOVE_PARAMS.moveSpeedMax, 0.0f, 100.0f);

    // This player's own tables, under its name.
    const char* assetName = xSTAssetName(id);
    // An asset without a name falls back to "Player" plus the index, which keeps the menu branches
    // of different players apart.
    const std::string me =
        P +
        ((assetName != nullptr && assetName[0] != '\0') ? std::string(assetName) : "Player" + std::to_string(index)) +
        "|";
    struct MoveTable
    {
        const char* name;
        f32* table;
    };
    for (const MoveTable& t :
         {MoveTable{"Move Speeds|Normal", moveSpeedNormal}, MoveTable{"Move Speeds|Normal Jump", moveSpeedJump}})
    {
        const std::string b = me + t.name + "|";
        f(b + "Walk Speed", &t.table[1], 0.0f, 1000.0f);
        f(b + "Run Speed", &t.table[2], 0.0f, 1000.0f);
        f(b + "Walk Start", &t.table[3], 0.0f, 1.0f);
        f(b + "Run Start", &t.table[4], 0.0f, 1.0f);
    }
    f(me + "Move Speeds|Normal|MinimumRunTime", &minimumRunTime, -1.0f, 1000.0f);
    for (const MoveTable& t :
         {MoveTable{"Animation Speeds|Walk", animWalk}, MoveTable{"Animation Speeds|Run", animRun}})
    {
        const std::string b = me + t.name + "|";
        f(b + "Scale", &t.table[0], 0.0f, 1000.0f);
        f(b + "Min", &t.table[1], 0.0f, 1000.0f);
        f(b + "Max", &t.table[2], 0.0f, 1000.0f);
    }
    f(me + "Turn Rates|NormalTurnFactor", &normalTurnFactor, 0.0f, 1000.0f);
    f(me + "Turn Rates|StoppedTurnSpeedUp", &stoppedTurnSpeedUp, 0.0f, 1000.0f);
    f(me + "Turn Rates|AttackTurnFactor", &attackTurnFactor, 0.0f, 1000.0f);
    f(me + "Turn Rates|AirTurnFactor", &airTurnFactor, 0.0f, 1000.0f);
    // Listed under this player's name, but the value is a global shared by all players.
    f(me + "Turn Rates|FastRunTurnFactor", &FAST_RUN_TURN_FACTOR, 0.0f, 1000.0f);
    f(me + "Slippery|Walk Acceleration", &surfAccelWalk, 0.0f, 10000.0f);
    f(me + "Slippery|Run Acceleration", &surfAccelRun, 0.0f, 10000.0f);
    f(me + "Slippery|Idle Deceleration", &surfDecelIdle, 0.0f, 10000.0f);
    f(me + "Slippery|Skid Deceleration", &surfDecelSkid, 0.0f, 10000.0f);
    f(me + "Move Speeds|Move Acceleration", &moveAcceleration, 0.0f, 10000.0f);
    f(me + "Move Speeds|Move Deceleration", &moveDeceleration, 0.0f, 10000.0f);
    f(me + "Move Speeds|Skid stop decel", &skidStopDeceleration, 0.0f, 10000.0f);
    f(me + "Move Speeds|Skid stop time", &skidStopDecelTime, 0.0f, 10000.0f);
    f(me + "Move Speeds|Skid stop lerp time", &skidStopLerpTime, 0.0f, 10000.0f);
    xDebugAddTweak("Player|Draw Anim Physics", &sDrawAnimPhysics, nullptr, nullptr, 0);
    SetupJawTweaks();
#endif
    SetupCollisionTweaks();
}

// Walk, patrol-off and first-ledge-grab events end here, and the rest go on to the base class
// after any work done here. Any change of control also cancels a running automatic walk.
void zCommonPlayer::HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 paramWidgetID)
{
    switch (event)
    {
    case eEventMoveToTarget:
    {
        // The pointer comes as the parameter widget's id; a walk this
        // player asked itself for carries the pointer it was given.
        const pointer_asset* ptr = nullptr;
        // The pending pointer is taken only if its id matches the event. An asset found by id has
        // to pass valid() as well, or it counts as no pointer and MoveToTarget does nothing.
        if (pendingMovePointer != nullptr && pendingMovePointer->head.base.id == paramWidgetID)
        {
            ptr = pendingMovePointer;
        }
        else
        {
            ptr = FindPointerAsset(paramWidgetID);
            if (ptr != nullptr && !ptr->valid())
            {
                ptr = nullptr;
            }
        }
        // Cleared on both paths, so a pending pointer serves one event at most and cannot be
        // matched by a later one.
        pendingMovePointer = nullptr;
        MoveToTarget(params, ptr, from);
        return;
    }
    case eEventNPCPatrolOff:
        autoMoveMode = eAutoMoveOff;
        return;
    case eEventFirstLedgeGrab:
        ledge.flags |= k_LEDGE_HAS_GRABBED;
        return;
    case eEventTriggerAnim:
    {
        // The list size is compared first because the triggered action is fetched by its index.
        zPlayerAction* a = actionManager.GetListSize() > ePlayerAction_Triggered
                               ? actionManager.GetAction(ePlayerAction_Triggered)
                               : nullptr;
        zPlayerTriggered* t = a != nullptr ? a->AsTriggered() : nullptr;
        xASSERTMSG(t, "No triggered action, but we are triggering an animation");
        if (t != nullptr)
        {
            // The index is the first parameter, truncated: 2.7 asks for
            // the third animation; a negative value, 4 or more asks for
            // none.
            const f32 v = params != nullptr ? params[0] : -1.0f;
            const s32 index = (v >= 0.0f && v < 4.0f) ? s32(v) : zPlayerTriggered::k_NO_ANIM;
            t->TriggerAnim(index, from);
        }
        break;
    }
    case eEventControlOff:
    case eEventControlOn:
    case eEventControlOffNoLetterbox:
        autoMoveMode = eAutoMoveOff;
        break;
    default:
        break;
    }
    zPlayer::HandleEvent(from, event, params, paramWidget, paramWidgetID);
}

// ---- the frame -----------------------------------------------------------------------

void zCommonPlayer::BeginUpdate(f32 dt)
{
    contextManager.BeginUpdate(this, dt);
    zPlayer::BeginUpdate(dt);
}

// Runs the drive, the bound and the movement for the frame, then measures how far the player got.
// The order matters: the bound is placed before xEntMove, and boulder forces need the collision
// results that exist after it.
void zCommonPlayer::DefaultBeginUpdate(f32 dt)
{
    CheckFlyCheat();
    zPlayer::DefaultBeginUpdate(dt);
    // A frame with almost no time stops here, after the base class has run, so update_motion and
    // the player drive keep their earlier values.
    if (dt < 0.00001f || frame == nullptr)
    {
        return;
    }
    xScene* scene = sc != nullptr ? sc : globals.sceneCur;
    xEntDriveUpdate(&drv, scene, dt, nullptr);
    BoundUpdate(model != nullptr && model->Mat != nullptr ? &model->Mat->pos : &frame->mat.pos);
    // Sampled after the drive update, so update_motion holds what xEntMove and the boulder forces
    // did, not what the drive update did before them.
    const xVec3 before = frame->mat.pos;
    xEntMove(this, scene, dt);
    if (collis != nullptr)
    {
        xASSERTMSG(collis->idx <= 18,
                   "The collision index is off, which could potentially cause a bad array access. Please fix this "
                   "immediately!");
        xEntBoulder_ApplyForces(this, collis);
    }
    update_motion.Sub(frame->mat.pos, before);
    UpdatePlayerDrive(dt);
}

// Asking for the mode already in force does nothing, so the side effects run once per change.
// Switching on drops the current hit, the velocity and the collision checks and tells the current
// action to stop.
void zCommonPlayer::SetFlyCheat(bool on)
{
    if (on == IsCheating())
    {
        return;
    }
    cheatMode = on ? 1 : 0;
    if (on)
    {
        currentHitType = eHitType_None;
        if (frame != nullptr)
        {
            frame->vel.assign(0.0f, 0.0f, 0.0f);
        }
        if (collis != nullptr)
        {
            collis->chk = 0;
        }
        if (currAction != nullptr)
        {
            zEntEvent(this, currAction, eEventStop);
        }
    }
    else if (collis != nullptr)
    {
        // Leaving the mode sets a fixed set of collision checks; the mask from before the cheat is
        // not remembered.
        collis->chk = 0x4E;
    }
}

void zCommonPlayer::CheckFlyCheat()
{
#ifdef X_DEBUG
    zPad* p = GetPad();
    if (p == nullptr || !globals.bAllowMasterCheats)
    {
        return;
    }
    // In friendly mode one press toggles flying. Otherwise two buttons must be held while a third
    // is pressed, and the test uses Pressed for that last one so that holding it does not toggle
    // again every frame.
    const bool toggle = globals.enableFriendlyFly ? p->Pressed(k_FLY_TOGGLE_FRIENDLY)
                                                  : (p->On(0x100) && p->On(0x1000) && p->Pressed(k_FLY_TOGGLE_PRESS));
    if (toggle)
    {
        SetFlyCheat(!IsCheating());
    }
#endif
}

void zCommonPlayer::DefaultUpdate(f32 dt)
{
    // The timer is held at 1 for as long as something other than an interaction keeps control off,
    // or globals.cmgr is set. Control taken by an interaction alone does not touch it.
    if ((GetControlOff() & ~u32(CONTROL_OWNER_INTERACTION)) != 0 || globals.cmgr != nullptr)
    {
        controlOffTimer = 1.0f;
    }
    last_dt = dt;
    zPickup::TryBeGrabbedAll(this);
    Update_MoveSupression(dt);
    zPlayer::DefaultUpdate(dt);
    xAnimState* now = CurrentState();
    if (now != lastState)
    {
        // Keeps the last 16 animation states with the newest at index 0. The copy runs from the
        // end down; running upwards would overwrite each entry before it was moved and fill the
        // list with one state.
        for (s32 i = 15; i > 0; i--)
        {
            stateStack[i] = stateStack[i - 1];
        }
        stateStack[0] = now;
        lastState = now;
    }
    // The juggle count lasts as long as the hit timer, so hits count together only if the next one
    // lands before it runs out.
    if (hitTimer > 0.0f)
    {
        hitTimer -= dt;
        if (hitTimer <= 0.0f)
        {
            hitJuggleCount = 0;
        }
    }
    extraIdleTimer += dt;
    EGenUpdate();
    Update_DustAndSmoke(dt);
    oneLiner.Update(dt);
    xScene* scene = sc != nullptr ? sc : globals.sceneCur;
    if (scene != nullptr)
    {
        CollideTrigger(scene);
    }
    // The button is held again on each frame the player stands on it. The base type test is what
    // the cast below relies on.
    if (Get_floor_collision() && floor_entity != nullptr && floor_entity->baseType == eBaseTypeButton)
    {
        zEntButton_Hold(reinterpret_cast<_zEntButton*>(floor_entity), 0x400);
    }
    Update_Ledge(dt);
    UpdateFade(dt);
    Update_Control();
}

void zCommonPlayer::DefaultEndUpdate(f32 dt)
{
    Update_Velocity(dt);
    zCombatSystemUpdateEntity(this, dt);
    zPlayer::DefaultEndUpdate(dt);
    // The carried object is updated last, once the base class has finished the player's own frame.
    if (carry.grabbed != nullptr)
    {
        UpdateGrabObject(dt);
    }
}

// The order is fixed: HandleControl writes a fresh displacement, HandleMovement adds to it and
// applies it, and DoCollision then works on the result. Adding to the displacement before
// HandleControl would be lost, because AbsControl clears it.
void zCommonPlayer::DefaultMove(xScene* scene, f32 dt, xEntFrame* f)
{
    HandleControl(dt);
    HandleMovement(scene, dt, f);
    DoCollision(dt);
}

void zCommonPlayer::BoundUpdate(xVec3* pos)
{
    xEntDefaultBoundUpdate(this, pos);
    QuickCullMergeExtraSpheres();
    if (sDrawPlayerBounds)
    {
        if (GetFlag(k_ZPLAYER_USE_BASE_SPHERE) && bound.type == k_XBOUNDTYPE_SPHERE)
        {
            // Blue marks a base sphere with collision on and green one with it off; the extra
            // spheres are drawn in magenta.
            if (GetFlag(k_ZPLAYER_COLLISION_ON))
            {
                xDrawSetColor(0, 0, 255, 255);
            }
            else
            {
                xDrawSetColor(0, 255, 0, 255);
            }
            xDrawSphere(&bound.sph, 0);
        }
        xDrawSetColor(255, 0, 255, 255);
        for (s32 i = 0; i < numExtraSpheres; i++)
        {
            xDrawSphere(&extraSpheres[i], 0);
        }
    }
}

void zCommonPlayer::DisableGravity(bool disable)
{
    SetFlag(k_ZPLAYER_GRAVITY_DISABLED, disable);
}

// False in the cases where the feet may leave the floor: a jump, an animation that drives the
// height itself, or a hit that throws the player into the air.
bool zCommonPlayer::StayOnGround()
{
    return !IsJumping() && !AnimDrivesHeight() && currentHitType != eHitType_FrontAir &&
           currentHitType != eHitType_BackAir;
}

bool zCommonPlayer::IsJumping()
{
    return actionManager.GetCurrentActionID() == k_PLAYER_ACTION_JUMP;
}

// On a tightrope the player counts as standing even if the base class finds no floor.
// GetFloorPosition matches this by giving the player's own position as the floor point.
bool zCommonPlayer::IsFloorColliding()
{
    return zPlayer::IsFloorColliding() || actionManager.GetCurrentActionID() == k_PLAYER_ACTION_TIGHTROPE;
}

const xVec3* zCommonPlayer::GetFloorPosition()
{
    if (actionManager.GetCurrentActionID() == k_PLAYER_ACTION_TIGHTROPE && frame != nullptr)
    {
        return &frame->mat.pos;
    }
    return zPlayer::GetFloorPosition();
}

// The flag sits on the animation file, not on the state. While it is set, HandleMovement leaves
// gravity out so that the two do not both move the player vertically.
bool zCommonPlayer::AnimDrivesHeight() const
{
    const xAnimState* s = CurrentState();
    return s != nullptr && s->Data != nullptr && (s->Data->FileFlags & k_ANIMFILE_DRIVES_HEIGHT);
}

// ---- movement --------------------------------------------------------------------------

xAnimState* zCommonPlayer::CurrentState() const
{
    if (model == nullptr || model->Anim == nullptr || model->Anim->Single == nullptr)
    {
        return nullptr;
    }
    return model->Anim->Single->State;
}

// Gives 0 both for a state of kind 0 and for no state at all; callers that must tell them apart
// have to test CurrentState.
u32 zCommonPlayer::MoveKind() const
{
    const xAnimState* s = CurrentState();
    return s != nullptr ? (s->UserFlags & k_MOVE_KIND_MASK) : 0;
}

namespace
{
// The current animation state, or null.
const xAnimState* StateOf(const xEnt* e)
{
    const xModelInstance* model = e->model;
    return model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr ? model->Anim->Single->State
                                                                                        : nullptr;
}

constexpr u32 k_IDLE_USER_FLAG = 0x2000000;
} // namespace

// Packs the movement kind into bits: 1 for idle, 2 for kinds 2 and 10, 4 for kinds 3, 11 and 12,
// and 8 for kind 1 or anything with bit 2. Kind 10 gives 2 + 8 = 10, and kind 1 with the idle flag
// gives 1 + 8 = 9. Without a state the result is 0, while a plain kind 0 gives 1.
u32 zCommonPlayer::MoveInfo() const
{
    const xAnimState* state = StateOf(this);
    if (state == nullptr)
    {
        return 0;
    }
    const u32 kind = state->UserFlags & 0xF;
    u32 bits = 0;
    if (kind == 0 || (state->UserFlags & k_IDLE_USER_FLAG) != 0)
    {
        bits |= 1;
    }
    if (kind == 2 || kind == 10)
    {
        bits |= 2;
    }
    if (kind == 3 || kind == 11 || kind == 12)
    {
        bits |= 4;
    }
    // Has to follow the test for bit 2, whose result it reads.
    if (kind == 1 || (bits & 2) != 0)
    {
        bits |= 8;
    }
    return bits;
}

// A state of kind 0 counts only if it carries the idle flag, and having no state does not count.
bool zCommonPlayer::IsSneaking() const
{
    const xAnimState* state = StateOf(this);
    if (state == nullptr)
    {
        return false;
    }
    const u32 kind = state->UserFlags & 0xF;
    return (state->UserFlags & k_IDLE_USER_FLAG) != 0 || kind == 1 || kind == 2;
}

f32 zCommonPlayer::GetNoiseLevel() const
{
    if (actionManager.GetCurrentActionID() != ePlayerAction_Run)
    {
        return 0.0f;
    }
    const xModelInstance* m = model;
    const f32 speed =
        m != nullptr && m->Anim != nullptr && m->Anim->Single != nullptr ? m->Anim->Single->CurrentSpeed : 1.0f;
    // Maps the playback rate linearly: 1.0 is silent and 1.5 gives a level of 1. The result is not
    // limited, so a rate of 2.0 gives 2 and a rate below 1.0 gives a negative level.
    return (speed - 1.0f) / 0.5f;
}

// The yaw is measured from the +z axis towards +x: facing +z gives 0 and facing +x gives pi/2. The
// same atan2(x, z) order is used for all headings here, so sin gives the x part and cos the z
// part.
f32 zCommonPlayer::GetHeading() const
{
    if (frame == nullptr)
    {
        return 0.0f;
    }
    return std::atan2(frame->mat.at.x, frame->mat.at.z);
}

// Matches the playback rate to the ground speed. With the default table, moving at 6 gives 6 / 3 =
// 2 times the state's own speed, and moving at 0.6 gives 0.2, which is raised to the lower bound
// of 0.5. A zero in entry 0 switches the matching off and leaves the rate alone.
void zCommonPlayer::CalcAnimSpeed(f32 moveSpeed, const f32* table)
{
    if (table[0] == 0.0f || model == nullptr || model->Anim == nullptr || model->Anim->Single == nullptr)
    {
        return;
    }
    xAnimSingle* single = model->Anim->Single;
    if (single->State == nullptr)
    {
        return;
    }
    // std::clamp needs an upper bound that is not below the lower one, so the larger of the two
    // entries is passed.
    const f32 scale = std::clamp(moveSpeed / table[0], table[1], std::max(table[1], table[2]));
    single->CurrentSpeed = single->State->Speed * scale;
}

namespace
{
// Turns the frame by `delta` radians about the world up axis.
void RotateFrame(xEntFrame* f, f32 delta)
{
    if (f == nullptr || delta == 0.0f)
    {
        return;
    }
    // The matrix is rebuilt from the yaw alone, so a real turn drops any pitch or roll; a turn of
    // zero returned above and keeps them. The axis and angle below are set to agree with the new
    // matrix.
    const f32 yaw = std::atan2(f->mat.at.x, f->mat.at.z) + delta;
    xMat3x3Euler(&f->mat, yaw, 0.0f, 0.0f);
    f->rot.axis.assign(0.0f, 1.0f, 0.0f);
    f->rot.angle = Wrap2Pi(yaw);
}
} // namespace

// Dead, hanging on a ledge or in a state without control, the player only gets its speed level
// cleared. AbsControl does not run, so lastMag, walkLerp and the timers keep their values until
// steering resumes.
void zCommonPlayer::HandleControl(f32 dt)
{
    const xAnimState* s = CurrentState();
    if (IsDead() || ledge.state == LedgeState_Grab || (s != nullptr && (s->UserFlags & k_STATE_NO_CONTROL)))
    {
        speed = 0;
        return;
    }
    AbsControl(playerInput.stick1.x, playerInput.stick1.y, dt);
}

// What one frame of stick steering works with, step to step.
struct zCommonPlayer::StickStep
{
    u32 userFlags = 0; // the current state's user flags
    u32 K = 0;         // its movement kind
    u32 B = 0;         // the kind of the state blended into, 0 without one
    f32 T = 0.0f;      // turn factor
    bool plainTurn = false;
    f32 A = 0.0f; // the wanted direction (a world yaw once the camera is applied)
    f32 M = 0.0f; // the magnitude, then the distance per second
    f32 R = 0.0f; // the raw stick magnitude
    // True while there is a direction to follow; LimitStickAcceleration also sets it when the
    // stick is released but the player is still slowing down.
    bool moving = false;
    bool autoWalk = false;
    f32 animTime = 0.0f; // the playing animation's time
    u8 S0 = 0;           // the speed of the frame before
    bool stopping = false;
    const f32* P = nullptr; // the speed table of the kind
    f32 V = 0.0f;           // the provisional speed
    f32 delta = 0.0f;       // the turn still wanted
    // The cosine of the turn still wanted: 1 when facing the right way, 0 at a right angle,
    // negative when the direction lies behind.
    f32 F = 1.0f;           // the facing factor
    // The turn is wide and its timer has not run out; a player that stood still in the frame
    // before then turns without moving off.
    bool turnInPlace = false;
};

void zCommonPlayer::ReadMoveKinds(StickStep& s) const
{
    const xAnimState* state = CurrentState();
    s.userFlags = state != nullptr ? state->UserFlags : 0;
    s.K = s.userFlags & k_MOVE_KIND_MASK;
    u32 blendFlags = 0;
    if (model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr &&
        model->Anim->Single->Blend != nullptr && model->Anim->Single->Blend->State != nullptr)
    {
        blendFlags = model->Anim->Single->Blend->State->UserFlags;
    }
    s.B = blendFlags & k_MOVE_KIND_MASK;
}

// Only sideways stick movement beyond 0.15 breaks off a turn to face something, and only where
// that is allowed; pushing straight forward or back leaves the turn running.
void zCommonPlayer::AbortTurnToFaceByStick(f32 x)
{
    if ((x < -0.15f || x > 0.15f) && allowTurnToFaceAbort)
    {
        shouldTurnToFace = 0;
    }
}

// Picks the turn rate by movement kind. plainTurn marks kinds without a rate of their own, the
// only ones TurnTowardStick speeds up from a standstill.
void zCommonPlayer::ChooseTurnFactor(StickStep& s) const
{
    s.T = normalTurnFactor;
    s.plainTurn = false;
    switch (s.K)
    {
    case 8:
        s.T = attackTurnFactor;
        break;
    case 4:
        s.T = airTurnFactor;
        break;
    case 5:
        s.T = FAST_RUN_TURN_FACTOR;
        break;
    case 7:
        s.T = 8.0f;
        break;
    default:
        s.plainTurn = true;
        break;
    }
}

// Limits how long an automatic walk to an action may take. Getting control back cancels the walk;
// when the time runs out, the action is told to stop and forgotten.
void zCommonPlayer::CountDownWalkToAction(f32 dt)
{
    if (IsControlOn())
    {
        autoMoveMode = eAutoMoveOff;
    }
    if (autoMoveMode != eAutoMoveOff && currAction != nullptr && walkToActionTimer > 0.0f)
    {
        walkToActionTimer -= dt;
        if (walkToActionTimer <= 0.0f)
        {
            // The event is addressed to currAction, so the pointer is cleared only afterwards.
            zEntEvent(this, currAction, eEventStop);
            currAction = nullptr;
            walkToActionTimer = -1.0f;
        }
    }
}

// Fills in the angle and magnitude, either from the automatic walk or from the stick. atan2(x, y)
// makes (0, 1) angle 0 and (1, 0) angle pi/2. The magnitude is the larger axis, so (1, 1) gives 1
// and not 1.41.
void zCommonPlayer::ReadStickInput(StickStep& s, f32 x, f32 y, f32 dt)
{
    s.autoWalk = autoMoveMode != eAutoMoveOff;
    if (s.autoWalk)
    {
        s.moving = AutoDampenControls(&s.A, &s.M, dt);
    }
    else
    {
        s.A = std::atan2(x, y);
        s.M = std::max(std::fabs(x), std::fabs(y));
        s.moving = s.M > 0.0f;
        // A stick that is not at rest is lifted to the minimum: 0.3 becomes 0.76, which lies above
        // the default run start of 0.5. A stick at rest stays at 0, or the player would never
        // stop.
        if (s.M != 0.0f && WALK_USE_MINSPEED)
        {
            s.M = std::max(s.M, MIN_WALK_ANALOGMAG);
        }
    }
}

void zCommonPlayer::StickToWorldYaw(StickStep& s)
{
    stickMagnitude = s.M;
    stickAngle = s.A;
    // The magnitude is kept before suppression, because the turn rate and the flick test use this
    // one while the distance uses the reduced one.
    s.R = s.M;
    s.M = ApplyMoveSupression(s.M);
    if (const xMat4x3* cam = zCamGetMatrix())
    {
        playerAbsMat = *cam;
    }
    // An automatic walk already delivers a world yaw, so turning it by the camera would send the
    // player the wrong way.
    if (!s.autoWalk)
    {
        // The camera's yaw comes from its right vector. With right along -z the atan2 is -pi/2, so
        // a stick pushed forward, angle 0, becomes a yaw of pi/2 and moves the player along +x.
        s.A = Wrap2Pi(s.A - std::atan2(playerAbsMat.right.z, playerAbsMat.right.x));
    }
}

void zCommonPlayer::HoldSkidStopHeading(StickStep& s)
{
    // Read here for LimitStickAcceleration too, which therefore has to run after this step.
    s.animTime = (model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr)
                     ? model->Anim->Single->Time
                     : 0.0f;
    if (s.K == 9 && s.animTime < skidStopDecelTime + skidStopLerpTime)
    {
        s.A = Wrap2Pi(GetHeading());
        // LimitStickAcceleration puts lastAngle back when the stick is released, so the held
        // heading must be stored there as well.
        lastAngle = s.A;
    }
}

// Lets the magnitude follow the stick only as fast as the acceleration and deceleration allow.
// With a deceleration of 4 and a dt of 0.05 the limit is 0.2: a stick released from 1.0 gives 0.8,
// then 0.6, and the player keeps moving meanwhile. Flying and the final automatic approach are not
// limited.
void zCommonPlayer::LimitStickAcceleration(StickStep& s, f32 dt)
{
    SetFlagC(k_CPLAYER_STOPPING, false);
    if (!IsCheating() && autoMoveMode != eAutoMoveInterp && s.M != lastMag)
    {
        if (s.M < lastMag)
        {
            const bool stopping = s.M <= 0.001f;
            SetFlagC(k_CPLAYER_STOPPING, stopping);
            f32 D = moveDeceleration * dt;
            if (s.K == 9)
            {
                // Skid stop: its own deceleration, blending into the normal
                // one over the lerp time once the decel time has passed.
                f32 b = 0.0f;
                if (s.animTime >= skidStopDecelTime)
                {
                    b = skidStopLerpTime <= 1e-6f ? 1.0f
                                                  : std::min(1.0f, (s.animTime - skidStopDecelTime) / skidStopLerpTime);
                }
                // Halfway through the lerp time b is 0.5 and the rate is the average of the two
                // decelerations. A lerp time near zero switches at once, which also avoids
                // dividing by it.
                D = dt * ((1.0f - b) * skidStopDeceleration + b * moveDeceleration);
            }
            // Near a ledge the magnitude drops at once, so no leftover movement carries the player
            // on.
            if (lastMag - s.M > D && !IsNearLedge())
            {
                s.M = lastMag - D;
                s.moving = true;
            }
            if (stopping)
            {
                // A released stick has no direction of its own, so the player slows down along the
                // last one.
                s.A = lastAngle;
            }
        }
        else
        {
            s.M = std::min(s.M, lastMag + moveAcceleration * dt);
        }
    }
    lastMag = s.M;
    lastAngle = s.A;
    // The old speed level is saved before it is cleared. Later steps need it to tell a standing
    // player from a moving one, and ChooseGait sets the new level.
    s.S0 = speed;
    speed = 0;
    SetFlagC(k_CPLAYER_TURNING, false);
    s.stopping = GetFlagC(k_CPLAYER_STOPPING);
}

// Detects the stick being thrown outwards. One timer counts the time since it left the rest zone
// below 0.2, the other the time it has not been beyond 0.8.
void zCommonPlayer::TrackStickFlick(const StickStep& s, f32 dt)
{
    if (s.R < 0.2f)
    {
        stickFlickMinTimer = 0.0f;
        stickFlickMaxTimer += dt;
    }
    else if (s.R > 0.8f)
    {
        // The timer is nonzero only in the frame that crosses 0.8, since it is zeroed below. The
        // direction is thus recorded once per flick and not while the stick is held out.
        if (stickFlickMaxTimer != 0.0f)
        {
            stickFlickAngle = s.A;
            stickFlickUnit[0] = std::sin(s.A);
            stickFlickUnit[1] = std::cos(s.A);
        }
        stickFlickMinTimer += dt;
        stickFlickMaxTimer = 0.0f;
    }
    else
    {
        stickFlickMinTimer += dt;
        stickFlickMaxTimer += dt;
    }
}

void zCommonPlayer::ChooseProvisionalSpeed(StickStep& s)
{
    s.P = (s.K == 4 || s.K == 8) ? moveSpeedJump : moveSpeedNormal;
    maxVelmag = moveSpeedNormal[1];
    s.V = moveSpeedNormal[4] != 0.0f ? s.M * moveSpeedNormal[1] / moveSpeedNormal[4] : s.M;
}

// Runs whether or not the stick is used. The turn per frame is capped: at 15 radians per second
// and a dt of 0.02 it is at most 0.3 radians.
void zCommonPlayer::TurnTowardThrowTarget(const StickStep& s, f32 dt)
{
    if ((s.userFlags & k_STATE_THROW_TURN) && useThrowTarget)
    {
        const f32 want = std::atan2(throwTarget.x - frame->mat.pos.x, throwTarget.z - frame->mat.pos.z);
        const f32 d = zCommonPlayerWrapPi(want - GetHeading());
        const f32 lim = THROW_TURN_SPEED * dt;
        RotateFrame(frame, std::clamp(d, -lim, lim));
    }
}

void zCommonPlayer::TurnIntoHit()
{
    // Face into a front hit, away from a back hit, at once.
    if (currentHitType == eHitType_BackGround || currentHitType == eHitType_FrontGround ||
        currentHitType == eHitType_BackAir || currentHitType == eHitType_FrontAir)
    {
        const bool back = currentHitType == eHitType_BackGround || currentHitType == eHitType_BackAir;
        const f32 dx = back ? damageVec.x : -damageVec.x;
        const f32 dz = back ? damageVec.z : -damageVec.z;
        // A damage vector with almost no horizontal part has no usable direction, so the heading
        // stays.
        if (dx * dx + dz * dz > 1e-10f)
        {
            RotateFrame(frame, zCommonPlayerWrapPi(std::atan2(dx, dz) - GetHeading()));
        }
    }
}

void zCommonPlayer::StepOntoAutoMovePointer(const StickStep& s, f32 dt)
{
    // Final approach: turn to the pointer's yaw and step onto it.
    const f32 d = zCommonPlayerWrapPi(s.A - GetHeading());
    const f32 maxTurn = s.T * dt;
    const f32 turn = std::clamp(d, -maxTurn, maxTurn);
    RotateFrame(frame, turn);
    xVec3 to;
    to.Sub(autoMovePointer->loc, frame->mat.pos);
    to.y = 0.0f;
    const f32 dist = to.length();
    const f32 step = kAutoInterpSpeed * dt;
    // Only a longer way is cut to one step; within a step the displacement is the exact remainder,
    // so the player lands on the pointer without overshooting.
    if (dist > step)
    {
        to.Scale(step / dist);
    }
    frame->dpos = to;
    frame->mode |= XENT_MODE_DPOS;
    // The walk ends when both the yaw and the position are completed by this frame's step. If
    // either is still short, the approach goes on next frame.
    if (std::fabs(d) <= maxTurn && dist <= step)
    {
        HandleArrive(autoMoveSender);
    }
}

void zCommonPlayer::TurnTowardStick(StickStep& s, f32 dt)
{
    // Leaving here keeps delta at 0 and the facing factor at 1, so a state that forbids turning
    // neither leans nor loses speed for facing the wrong way.
    if (s.userFlags & (k_STATE_NO_STICK_TURN | k_STATE_NO_CONTROL))
    {
        return;
    }
    s.delta = zCommonPlayerWrapPi(s.A - GetHeading());
    if (std::fabs(s.delta) > MIN_MOVEMENT_ANGLE)
    {
        turnInPlaceTimer += dt;
        s.turnInPlace = turnInPlaceTimer < MAX_TURN_INPLACE_TIME;
    }
    if (std::fabs(s.delta) > MIN_ANIMATE_MOVEMENT_ANGLE)
    {
        SetFlagC(k_CPLAYER_TURNING, true);
        extraIdleTimer = 0.0f;
    }
    // Taken before the rotation below, so the speed this frame depends on how far off the player
    // was at its start.
    s.F = std::cos(s.delta);
    // The turn is proportional to what is left of it and to the stick, so it starts quickly and
    // eases in at the end.
    f32 rot = s.delta * s.T * dt * s.R;
    // The speed-up applies only to a wide turn from a standstill with the normal turn factor.
    if (s.S0 == 0 && s.turnInPlace && s.plainTurn)
    {
        rot *= stoppedTurnSpeedUp;
    }
    // Never past the stick's direction.
    if (std::fabs(rot) > std::fabs(s.delta))
    {
        rot = s.delta;
    }
    RotateFrame(frame, rot);
}

// Sets the speed level, the distance per second and the walk-to-run blend from the magnitude. A
// magnitude at or below the walk start keeps the provisional speed and level 0.
void zCommonPlayer::ChooseGait(StickStep& s, f32 dt)
{
    const f32 M = s.M;
    const f32* P = s.P;
    // Needs last frame's speed to be 0, so a player already moving curves round instead of halting
    // to turn.
    const bool holdForTurn = s.turnInPlace && s.S0 == 0;
    bool carryRun = false;
    if (s.K == 12)
    {
        const zPlayerAction* act = actionManager.GetCurrentAction();
        const bool carrying = act != nullptr && act->GetID() == u32(k_PLAYER_ACTION_CARRY);
        xASSERTMSG(carrying, "In order to use this flag the player should have the carry action and should be carrying "
                             "something");
        carryRun = carrying && zPlayerCarryAnimCode(this) == xStrHash("Large");
    }
    if (carryRun)
    {
        // A large object: one gait up to the carry run's top speed.
        const CarryRunMoveParams& c = CARRY_RUN_MOVE_PARAMS;
        if (M > c.stickMagMin && !holdForTurn)
        {
            maxVelmag = c.moveSpeedMax;
            speed = 1;
            s.V = c.stickMagMax != 0.0f ? M * c.moveSpeedMax / c.stickMagMax : c.moveSpeedMax;
            extraIdleTimer = 0.0f;
        }
        else if (holdForTurn)
        {
            s.V = 0.0f;
        }
    }
    else if (M > P[3] && !holdForTurn)
    {
        f32 W = 0.0f;
        if (M <= P[4])
        {
            speed = 1;
            maxVelmag = P[1];
            // With the defaults, a magnitude of 0.3 gives 0.3 * 3 / 0.5 = 1.8 and a blend of 0.5 *
            // 0.2 / 0.4 = 0.25. Walking covers the lower half of the blend.
            s.V = M * P[1] / P[4];
            W = 0.5f * (M - P[3]) / (P[4] - P[3]);
        }
        else
        {
            speed = 2;
            maxVelmag = P[2];
            // With the defaults, a magnitude of 0.75 gives t = 0.5, a speed of 3 + 0.5 * 4 = 5 and
            // a blend of 0.75. At the run start both branches give the walk speed and a blend of
            // 0.5, so the gait changes without a jump.
            const f32 t = std::min(1.0f, (M - P[4]) / (P[5] - P[4]));
            s.V = P[1] + t * (P[2] - P[1]);
            W = 0.5f + 0.5f * (M - P[4]) / (1.0f - P[4]);
        }
        extraIdleTimer = 0.0f;
        // The blend covers a share of the gap each frame, a third at 60 frames per second, but at
        // least 0.05 so that it arrives. Approach stops a larger step at the target.
        const f32 step = std::max(0.05f, std::fabs(20.0f * dt * (W - walkLerp)));
        walkLerp = Approach(walkLerp, W, step);
    }
    else if (holdForTurn)
    {
        s.V = 0.0f;
    }
}

void zCommonPlayer::UpdateTurnAndRunTimers(StickStep& s, f32 dt)
{
    // The timer starts over as soon as the turn is no longer held, including the frame in which it
    // passes MAX_TURN_INPLACE_TIME.
    if (!s.turnInPlace)
    {
        turnInPlaceTimer = 0.0f;
    }
    if (speed == 2)
    {
        runTimer += dt;
    }
    else if (!s.stopping)
    {
        runTimer = 0.0f;
    }
    if (s.K == 6)
    {
        runTimer = 0.0f;
    }
    // A player coming to a halt counts as speed 0 but still slides on; the facing factor of 1
    // keeps that slide at full length.
    if (s.stopping)
    {
        speed = 0;
        s.F = 1.0f;
    }
    // Removes the displacement flag left from the frame before; DisplaceByStick sets it again if
    // there is a step to take.
    frame->mode &= ~XENT_MODE_DPOS;
    DisableGravity(false);
}

// Returns true when the stick must not move the player, otherwise gives the distance per second in
// dist. It may also change s.A, the direction DisplaceByStick uses afterwards. While the current
// state has no kind, the state it blends with decides.
bool zCommonPlayer::StickDistance(StickStep& s, f32& dist) const
{
    const u32 E = s.K != 0 ? s.K : s.B;
    bool stop = false;
    dist = s.V;
    switch (E)
    {
    case 6:
        stop = true;
        break;
    case 1:
    case 2:
    case 7:
    case 9:
    case 10:
    case 13:
        // Movement shrinks with the angle to the wanted direction: 60 degrees off gives half the
        // speed, and from a right angle on the player only turns.
        stop = s.F <= 0.0f;
        dist = s.V * s.F;
        break;
    case 14:
        stop = s.F <= 0.0f;
        dist = s.V * s.F * GLIDE_DAMP_FACTOR;
        break;
    case 3:
    case 5:
    case 11:
    case 12:
    {
        const f32 h = GetHeading();
        const f32 d = zCommonPlayerWrapPi(s.A - h);
        // Running kinds keep their full speed but move at most 30 degrees away from the heading. A
        // stick 90 degrees to the side moves the player 30 degrees off while the body turns after
        // it.
        s.A = h + std::clamp(d, -kMaxRunAngle, kMaxRunAngle);
        stop = s.M == 0.0f;
        break;
    }
    case 4:
    case 8:
        stop = s.F <= 0.0f && !IsCheating();
        dist = s.V * s.F;
        break;
    default:
        stop = true;
        break;
    }
    // During a stop only the remaining magnitude counts, not the facing, so the slide runs out
    // evenly. Kind 6 stays put regardless.
    if (s.stopping && E != 6)
    {
        stop = s.M <= 0.0f;
    }
    return stop;
}

// Takes the distance per second, before dt is applied, since the animation tables hold speeds.
// Kind 5 plays at a fixed rate, and kinds not named here keep the rate they have.
void zCommonPlayer::SetLocomotionAnimSpeed(const StickStep& s, f32 dist)
{
    if (s.K == 1 || s.K == 2)
    {
        CalcAnimSpeed(dist, animWalk);
    }
    else if (s.K == 3 || s.K == 12)
    {
        CalcAnimSpeed(dist, animRun);
    }
    else if (s.K == 5 && model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr)
    {
        model->Anim->Single->CurrentSpeed = 1.0f;
    }
}

void zCommonPlayer::DisplaceByStick(const StickStep& s, f32 dist, f32 dt)
{
    f32 step = dist * dt;
    // Flying is three times as fast, and twelve times with the fast button held.
    if (IsCheating())
    {
        step *= 3.0f;
        if (GetPad() != nullptr && GetPad()->On(k_FLY_FAST))
        {
            step *= 4.0f;
        }
    }
    // A pending animation displacement takes the place of the stick's step, because
    // ApplyAnimPhysics will add it to the same field and the player would otherwise move twice.
    const bool physPending = model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr &&
                             (model->Anim->Single->SingleFlags & 0x4);
    if (!physPending)
    {
        frame->dpos.assign(std::sin(s.A) * step, 0.0f, std::cos(s.A) * step);
        frame->mode |= XENT_MODE_DPOS;
    }
    if (autoMoveMode == eAutoMoveMoving && autoMovePointer != nullptr)
    {
        xVec3 to;
        to.Sub(autoMovePointer->loc, frame->mat.pos);
        to.y = 0.0f;
        const f32 remain = to.length();
        // The last step is cut to the remaining way so that the player does not run past the
        // pointer.
        if (remain < step)
        {
            frame->dpos = to;
        }
        // Within the arrival distance the final approach takes over from the next frame on,
        // through StepOntoAutoMovePointer.
        if (remain < autoMoveDist)
        {
            autoMoveMode = eAutoMoveInterp;
            autoMoveSpeed = 0.0f;
        }
    }
}

void zCommonPlayer::LeanAndBlendLocomotion(const StickStep& s, f32 x, f32 dt)
{
    // Without movement the turn is still 0, so the lean eases back to upright.
    LeanUpdate(s.delta * s.R, dt);
    if (model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr)
    {
        UpdateBlendAxes(model->Anim->Single, x);
        // During a transition both states are on screen, so the one blended with gets the same
        // axes.
        UpdateBlendAxes(model->Anim->Single->Blend, x);
    }
}

// The order of the steps is part of the logic: the kind is read first because the turn factor,
// limits and tables depend on it, and the world yaw must exist before anything turns the player.
// The final approach of an automatic walk returns early and skips timers, stick displacement and
// lean.
void zCommonPlayer::AbsControl(f32 x, f32 y, f32 dt)
{
    if (frame == nullptr)
    {
        return;
    }
    facingAngleValid = 0;
    maxVelmag = 0.0f;
    StickStep s;
    ReadMoveKinds(s);
    AbortTurnToFaceByStick(x);
    ChooseTurnFactor(s);
    frame->dpos.assign(0.0f, 0.0f, 0.0f);
    CountDownWalkToAction(dt);
    ReadStickInput(s, x, y, dt);
    StickToWorldYaw(s);
    // A skid stop holds the heading until its deceleration has run.
    HoldSkidStopHeading(s);
    LimitStickAcceleration(s, dt);
    TrackStickFlick(s, dt);
    ChooseProvisionalSpeed(s);
    TurnTowardThrowTarget(s, dt);
    TurnIntoHit();
    if (s.moving)
    {
        if (autoMoveMode == eAutoMoveInterp && autoMovePointer != nullptr)
        {
            StepOntoAutoMovePointer(s, dt);
            return;
        }
        TurnTowardStick(s, dt);
        ChooseGait(s, dt);
    }
    else
    {
        // A player at rest starts its next walk from the bottom of the blend.
        walkLerp = 0.0f;
    }
    UpdateTurnAndRunTimers(s, dt);
    f32 dist = 0.0f;
    // StickDistance is called last in the condition because it changes the direction; it should
    // run only when a step is possible at all.
    if (!((s.K == 0 && s.B == 0) || (s.userFlags & k_STATE_NO_STICK_MOVE)) && (s.moving || s.stopping) &&
        !StickDistance(s, dist))
    {
        SetLocomotionAnimSpeed(s, dist);
        DisplaceByStick(s, dist, dt);
    }
    LeanAndBlendLocomotion(s, x, dt);
}

void zCommonPlayer::UpdateBlendAxes(xAnimSingle* single, f32 stickX)
{
    if (single == nullptr || single->State == nullptr || !(single->State->UserFlags & k_STATE_BLENDED_LOCOMOTION))
    {
        return;
    }
    const xAnimFile* file = single->State->Data;
    // The walk-to-run axis is written only for a file with two animations along it.
    if (file != nullptr && file->NumAnims[1] == 2)
    {
        single->BilinearLerp[1] = walkLerp;
    }
    if (single->State->UserFlags & k_STATE_IDLE)
    {
        // An idle state uses this axis for the side the stick points to, at one end or the other;
        // other states use the smoothed lean, where 1 is upright.
        single->BilinearLerp[0] = stickX < 0.0f ? 0.0f : 2.0f;
    }
    else
    {
        single->BilinearLerp[0] = leanLerp;
    }
}

// Eases leanLerp between 0 and 2 around an upright 1. A turn of 0.4 radians gives (0.4 - 0.087) /
// 0.611 = 0.51, negated for a positive turn, so the target is 0.49; for the moving kinds the lean
// is halved and the target is 0.74.
void zCommonPlayer::LeanUpdate(f32 turn, f32 dt)
{
    const f32 a = std::fabs(turn);
    f32 lean = 0.0f;
    // Testing the upper bound first also means the division below is reached only when the upper
    // bound is above the lower one.
    if (a >= LEAN_MAX_ANGLE)
    {
        lean = 1.0f;
    }
    else if (a > LEAN_MIN_ANGLE)
    {
        lean = (a - LEAN_MIN_ANGLE) / (LEAN_MAX_ANGLE - LEAN_MIN_ANGLE);
    }
    if (turn > 0.0f)
    {
        lean = -lean;
    }
    const u32 K = MoveKind();
    if (K == 2 || K == 3 || K == 10 || K == 11 || K == 12)
    {
        lean *= LEAN_MOVE_MAXDEFLECT;
    }
    const f32 target = lean + 1.0f;
    // The step shrinks with the gap, and the minimum rate makes sure the target is reached rather
    // than only approached.
    const f32 step = std::max(std::fabs(LEAN_SMOOTH_CONSTANT * (target - leanLerp) * dt), LEAN_SMOOTH_MINRATE * dt);
    leanLerp = Approach(leanLerp, target, step);
}

// Advances a timed curve of up to three points, each a factor and a time, and stores the factor
// for ApplyMoveSupression. Between (0, 0 s) and (1, 0.5 s) a time of 0.25 s gives 0.5. Once the
// last time is reached the curve switches itself off.
f32 zCommonPlayer::Update_MoveSupression(f32 dt)
{
    MoveSupressParams& m = move_supress;
    if (m.num_segments == 0)
    {
        return 1.0f;
    }
    m.cur_time += dt;
    const u32 last = std::min<u32>(m.num_segments, 2);
    if (m.cur_time >= m.points[last][1])
    {
        m.num_segments = 0;
        m.cur_supression = 1.0f;
        return 1.0f;
    }
    for (u32 i = 0; i < last; i++)
    {
        const f32 t0 = m.points[i][1];
        const f32 t1 = m.points[i + 1][1];
        if (m.cur_time <= t1)
        {
            // Two points at the same time would divide by zero, so such a segment jumps straight
            // to its end value.
            const f32 s = t1 > t0 ? std::clamp((m.cur_time - t0) / (t1 - t0), 0.0f, 1.0f) : 1.0f;
            m.cur_supression = m.points[i][0] + s * (m.points[i + 1][0] - m.points[i][0]);
            break;
        }
    }
    return m.cur_supression;
}

f32 zCommonPlayer::ApplyMoveSupression(f32 magnitude)
{
    MoveSupressParams& m = move_supress;
    if (m.num_segments == 0)
    {
        return magnitude;
    }
    // The points are checked once, on first use. A point that was not set cancels the whole
    // suppression with a report and leaves the stick at full strength.
    if (!m.verified_init)
    {
        const u32 last = std::min<u32>(m.num_segments, 2);
        for (u32 i = 0; i <= last; i++)
        {
            if (!m.pointsInitialized[i])
            {
                DBprintf(DBML_WARN, "Player: movement suppression point %u is not set\n", i);
                m.verified_init = 1;
                m.num_segments = 0;
                return magnitude;
            }
        }
        m.verified_init = 1;
    }
    return magnitude * m.cur_supression;
}

// Stands in for the stick during an automatic walk, giving a world yaw and a magnitude. Its true
// result counts as movement even at magnitude 0, which lets AbsControl reach the final approach.
bool zCommonPlayer::AutoDampenControls(f32* angle, f32* magnitude, f32)
{
    const pointer_asset* ptr = autoMovePointer;
    if (ptr == nullptr || frame == nullptr)
    {
        *angle = GetHeading();
        *magnitude = 0.0f;
        return true;
    }
    const f32 Y = ptr->yaw * 0.017453292f;
    if (autoMoveMode == eAutoMoveInterp)
    {
        *magnitude = 0.0f;
        *angle = Y;
        return true;
    }
    xVec3 d;
    d.Sub(frame->mat.pos, ptr->loc);
    d.y = 0.0f;
    const f32 len = d.length();
    // Already on the pointer there is no direction to walk in, so only the turn to its yaw is
    // left.
    if (len < 1e-5f)
    {
        autoMoveMode = eAutoMoveInterp;
        autoMoveSpeed = 0.0f;
        *magnitude = 0.0f;
        *angle = Y;
        return true;
    }
    // The curve is at most this long. Further away the offset divided by p grows past 1 and
    // outweighs the approach term, so a distant player walks almost straight at the pointer and
    // only bends near it.
    const f32 p = std::min(len, sAutoMoveMaxParam);
    xVec3 approach;
    approach.assign(std::sin(Y), 0.0f, std::cos(Y));
    // d runs from the pointer to the player; the player is "behind" when it
    // lies on the far side of the approach direction.
    if (approach.dot(d) > -1e-5f)
    {
        xVec3 side = d;
        // Removing the part along the approach leaves the sideways offset. Steering against that
        // brings the player round the pointer; with no sideways offset a perpendicular direction
        // is taken instead.
        side.AddScale(approach, -approach.dot(d));
        const f32 sl = side.length();
        if (sl > 1e-5f)
        {
            approach = side;
            approach.Scale(-1.0f / sl);
        }
        else
        {
            approach.assign(-std::cos(Y), 0.0f, std::sin(Y));
        }
    }
    // Per horizontal axis a cubic from the pointer (s = 0, slope -approach)
    // to the player (s = p, free end: no bend there). Its slope at the
    // player is 1.5 d / p - 0.5 slope(0); the player walks against it, so it
    // curls round to come in along the approach direction.
    const f32 sx = -(1.5f * d.x / p + 0.5f * approach.x);
    const f32 sz = -(1.5f * d.z / p + 0.5f * approach.z);
    *angle = Wrap2Pi(std::atan2(sx, sz));
    const f32* P = moveSpeedNormal;
    // Speeds from 1 to 3 are mapped onto the stick thresholds of the normal table: with the
    // defaults, 1 gives 0.1, 2 gives 0.5 and 3 gives 1.0, and 1.5 lands at 0.3.
    if (autoMoveSpeed < 2.0f)
    {
        *magnitude = P[3] + (autoMoveSpeed - 1.0f) * (P[4] - P[3]);
    }
    else
    {
        *magnitude = P[4] + (autoMoveSpeed - 2.0f) * (P[5] - P[4]);
    }
    return true;
}

void zCommonPlayer::HandleArrive(xBase* sender)
{
    // Switched off before the event goes out, so a receiver that starts another walk is not
    // overruled. A walk made for an action sends no arrival event.
    autoMoveMode = eAutoMoveOff;
    if (currAction == nullptr && sender != nullptr)
    {
        zEntEvent(this, sender, eEventArrive);
    }
}

// Starts a walk only while the player has no control and a pointer is given. The first parameter
// is shifted by 1 and limited to 1 to 3, so 0 or less is the slowest and 2 or more the fastest;
// the second is the distance at which the final approach begins.
void zCommonPlayer::MoveToTarget(const f32* params, const pointer_asset* pointer, xBase* sender)
{
    if (IsControlOn() || pointer == nullptr)
    {
        return;
    }
    autoMoveSpeed = std::clamp(1.0f + (params != nullptr ? params[0] : 0.0f), 1.0f, 3.0f);
    autoMoveDist = params != nullptr ? params[1] : 0.0f;
    autoMovePointer = pointer;
    autoMoveSender = sender;
    autoMoveMode = eAutoMoveMoving;
    walkToActionTimer = -1.0f;
}

// Applies the displacement and turn an animation has gathered, if its flag says there are any.
void zCommonPlayer::ApplyAnimPhysics(f32)
{
    if (model == nullptr || model->Anim == nullptr || model->Anim->Single == nullptr || frame == nullptr)
    {
        return;
    }
    xAnimSingle* single = model->Anim->Single;
    if (!(single->SingleFlags & 0x4))
    {
        return;
    }
    // The turn comes first, because the displacement is in the player's own space and must be
    // carried over by the turned frame.
    if (single->YawDisp != 0.0f)
    {
        RotateFrame(frame, single->YawDisp);
    }
    xVec3 world;
    xMat3x3RMulVec(&world, &frame->mat, &single->PhysDisp);
    frame->dpos += world;
    frame->mode |= XENT_MODE_DPOS;
    if (sDrawAnimPhysics)
    {
        xVec3 to = frame->mat.pos;
        to += world;
        xDrawSetColor(255, 255, 0, 255);
        xDrawLine(&frame->mat.pos, &to);
        DBprintf(DBML_DBG, "AnimPhysics -> (%4.2f, %4.2f, %4.2f)\n", world.x, world.y, world.z);
    }
    // The values are used up here: left in place they would move the player again, and the flag
    // would go on blocking the stick's displacement.
    single->PhysDisp.assign(0.0f, 0.0f, 0.0f);
    single->YawDisp = 0.0f;
    single->SingleFlags &= ~0x4u;
}

void zCommonPlayer::HandleMovement(xScene* scene, f32 dt, xEntFrame* f)
{
    if (f == nullptr)
    {
        return;
    }
    // A component that is not a number would pass into the position and stay there, so it is
    // zeroed before anything adds to it.
    f32* comps[] = {&f->dpos.x, &f->dpos.y, &f->dpos.z};
    for (f32* c : comps)
    {
        if (std::isnan(*c))
        {
            DBprintf(DBML_WARN, "*always* Player: movement displacement is not a number; set to 0\n");
            *c = 0.0f;
        }
    }
    if (!(flags & 0x1))
    {
        return;
    }
    if (IsCheating() && GetPad() != nullptr)
    {
        // Levitation while flying.
        const f32 rise = LEVITATE_RATE * SOME_MOVE_CONSTANT * dt;
        if (GetPad()->On(k_FLY_UP))
        {
            f->dpos.y += rise;
        }
        if (GetPad()->On(k_FLY_DOWN))
        {
            f->dpos.y -= rise;
        }
        f->mode |= XENT_MODE_DPOS;
    }
    // Turns at a limited rate, independent of the stick. The request ends in the first frame that
    // finds the remaining angle at or below 0.0001 radians.
    if (shouldTurnToFace)
    {
        const f32 d = zCommonPlayerWrapPi(turnToFaceAngle - GetHeading());
        if (std::fabs(d) > 0.0001f)
        {
            const f32 lim = turnToFaceSpeed * dt;
            RotateFrame(f, std::clamp(d, -lim, lim));
        }
        else
        {
            shouldTurnToFace = 0;
        }
    }
    // A normal with y of 0.85 or more means a slope up to about 32 degrees. Gravity goes on
    // pulling on steeper floors.
    const bool onFlatFloor = Get_floor_collision() && floorNorm.y >= 0.85f;
    if (!IsCheating() && !GetFlag(k_ZPLAYER_GRAVITY_DISABLED) && !onFlatFloor && !AnimDrivesHeight() &&
        scene != nullptr)
    {
        f->vel.y += scene->gravity * dt;
        f->mode |= 0x4;
    }
    // Near a ledge, states with this flag do not apply their animation displacement, so the
    // animation cannot carry the player over the edge.
    if (!(CurrentState() != nullptr && (CurrentState()->UserFlags & k_STATE_NO_LEDGE_DISPLACEMENT) && IsNearLedge()))
    {
        ApplyAnimPhysics(dt);
    }
    if (scene != nullptr)
    {
        xEntApplyPhysics(this, scene, dt);
    }
    // Pushed off an NPC that pushes or a player stood on; last frame's push
    // runs one more frame.
    bool pushed = false;
    if (floor_entity != nullptr && floor_entity != this && floor_entity->frame != nullptr &&
        (floor_entity->baseType == eBaseTypePlayer ||
         (zINPC::IsNPCEntity(floor_entity) && zINPC::PushOffPlayer(floor_entity))))
    {
        pushedPlayerEnemyPos = floor_entity->frame->mat.pos;
        pushed = true;
    }
    if (pushed || pushedPlayerLastFrame)
    {
        xVec3 away;
        away.Sub(f->mat.pos, pushedPlayerEnemyPos);
        away.y = 0.0f;
        // Standing exactly over the other entity gives no direction, so the push goes along the
        // facing.
        if (away.length() < 1e-5f)
        {
            away = f->mat.at;
            away.y = 0.0f;
        }
        away.safe_normalize(f->mat.at);
        f->dpos.AddScale(away, kPushOffSpeed * dt);
        f->mode |= XENT_MODE_DPOS;
    }
    // Only a push found this frame is remembered. Storing the carried-over one too would make it
    // renew itself forever.
    pushedPlayerLastFrame = pushed ? 1 : 0;
    contextManager.Update(this, dt);
    contextManager.UpdateProximityFX(this, dt);
}

// Decides what is left of the velocity at the end of the frame. Without a slide or slip it is
// cleared on the floor and kept in the air or during an airborne hit; otherwise it fades and is
// then checked against the walls.
void zCommonPlayer::Update_Velocity(f32 dt)
{
    if (frame == nullptr)
    {
        return;
    }
    xVec3& vel = frame->vel;
    if (IsCheating())
    {
        vel.assign(0.0f, 0.0f, 0.0f);
        return;
    }
    const bool knockedInAir = currentHitType == eHitType_FrontAir || currentHitType == eHitType_BackAir;
    if (slideTimer <= 0.0f && slipFadeTimer <= 0.0f)
    {
        if (!knockedInAir && Get_floor_collision())
        {
            vel.assign(0.0f, 0.0f, 0.0f);
        }
        return;
    }
    if (slide == 0 && slideTimer > 0.0f)
    {
        // The slide timer counts down, so this is the time since the slide ended. On the ground
        // the fade uses the shorter time, in a jump the longer one.
        const f32 r = SLIDE_AIR_FADE_TIME - slideTimer;
        if (!IsJumping())
        {
            vel.y = 0.0f;
            if (r < SLIDE_GROUND_FADE_TIME)
            {
                const f32 a = SLIDE_GROUND_FADE_TIME - r;
                // The factor is the time left now over the time left a frame ago, which makes the
                // fade linear. With 0.4 seconds and a dt of 0.1 the factors are 3/4 and then 2/3,
                // so half the speed is left after half the time.
                vel.x *= a / (a + dt);
                vel.z *= a / (a + dt);
            }
            else
            {
                vel.x = vel.z = 0.0f;
                return;
            }
        }
        else if (r < SLIDE_AIR_FADE_TIME)
        {
            const f32 a = SLIDE_AIR_FADE_TIME - r;
            vel.x *= a / (a + dt);
            vel.z *= a / (a + dt);
        }
        else
        {
            vel.x = vel.z = 0.0f;
            return;
        }
    }
    // Below a speed of 0.01 the rest is cut off, so the fade ends and the head-on test below has a
    // usable length.
    if (vel.length2() < 0.0001f)
    {
        vel.assign(0.0f, 0.0f, 0.0f);
        return;
    }
    if (slide == 0)
    {
        if (slipFadeTimer > 0.0f)
        {
            // The same linear fade as above, measured by the slip timer.
            const f32 fdt = slipFadeTimer / (slipFadeTimer + dt);
            vel.x *= fdt;
            vel.z *= fdt;
        }
        else
        {
            vel.x = vel.z = 0.0f;
            return;
        }
    }
    // What is left slides along the walls touched: a contact square against
    // the motion stops it, a glancing one takes half the normal part away.
    if (collis == nullptr)
    {
        return;
    }
    const f32 radius = bound.type == k_XBOUNDTYPE_SPHERE ? bound.sph.r : 0.0f;
    const s32 count = std::min<s32>(6, s32(collis->idx));
    for (s32 i = 0; i < count; i++)
    {
        const xCollis& c = collis->colls[i];
        // Only real contacts inside the bound's radius count; with another kind of bound the
        // radius is 0 and no wall acts on the velocity.
        if (!(c.flags & 0x1) || c.dist >= radius)
        {
            continue;
        }
        const xBase* other = static_cast<const xBase*>(c.optr);
        if (other != nullptr && other->baseType == eBaseTypeVillain)
        {
            continue;
        }
        // The motion already leads away from this contact, so it must not slow the player down.
        if (vel.dot(c.hdng) < 0.0f)
        {
            continue;
        }
        const f32 n = vel.dot(c.norm);
        if (n > 0.0f)
        {
            DBprintf(DBML_WARN, "zPlayer::VelUpdate: unexpected inverted normal ... bailing.\n");
            continue;
        }
        // Within 15 degrees of head-on (the cosine of the angle between the
        // motion and the wall's inward normal) the motion stops.
        if (-n >= MAX_VEL_DOT_NORM * vel.length())
        {
            vel.assign(0.0f, 0.0f, 0.0f);
            return;
        }
        // n is negative, so this adds along the normal. A velocity of (-2, 0, 3) against a normal
        // of (1, 0, 0) has n = -2 and becomes (-1, 0, 3). Contacts later in the list see the
        // velocity already changed.
        vel.AddScale(c.norm, -0.5f * n);
    }
}
