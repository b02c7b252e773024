// The use actions of carried objects (37 to 43).

#include "zNiloPlayerCarry.h"
#include "zCommonPlayerActionsLocal.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xDrawText.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xModel.h"
#include "xScene.h"
#include "xString.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zCarryableObject.h"
#include "zCommonPlayer.h"
#include "zGameCalls.h"
#include "zGlobals.h"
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
    return F(t, s);
}
} // namespace

// Vertical speeds are positive upwards: the hop starts at 12, a downward glide settles at -3.1 and
// an upward flight at 5. These are plain variables, not constants, because AddTweaks hands their
// addresses to the debug tweak menu.
f32 NILOGLIDE_JUMPVEL = 12.0f;
f32 NILOGLIDE_GLIDEVEL = -3.1f;
f32 NILOGLIDE_FLYVEL = 5.0f;
f32 NILOGLIDE_ACCEL = 21.0f;
// The fastest fall a glide starts from: Move cuts a steeper fall to this before it begins to slow
// it.
f32 NILOGLIDE_INITVEL = -20.0f;
// Radians per second, so one full turn takes a second; in a frame of 1/60 s the roll can turn by
// about 0.105.
f32 PLAYER_TURN_SPEED = 6.2831855f;
f32 PLAYER_MAX_VEL = 11.0f;
f32 PLAYER_ACCEL = 9.0f;
// The share of the velocity lost in each zBallForces::Update, not per second: a speed of 10 drops
// to 9.85. It has to stay between 0 and 1, since at 1 nothing of the old velocity is kept.
f32 PLAYER_FRICTION = 0.015f;
f32 PLAYER_BOUNCE = 1.0f;
const xVec3 SWIPE_BONE_OFFSET = {0.0f, 0.9f, 2.9f};

// Attract and repel share this one radius; BeginUse sets it back to zero for whichever starts.
f32 zNiloPlayerUseMagnet::sNILOUSEATTRACT_RADIUS = 0.0f;
bool zNiloPlayerUseMagnet::sDrawRing = false;

namespace
{
// Development drawing of the hide, glide and magnet uses (off).
constexpr bool kDrawUses = false;
constexpr u32 kSwipeHitBone = 42;
constexpr u32 kAttackSlotSwipe = 13;
constexpr f32 kSwipeStart = 0.1f;
constexpr f32 kSwipeEnd = 0.57f;
constexpr f32 kSwipeRadius = 1.3f;
constexpr s16 kSwipeDamage = 5;
constexpr f32 kMountMinOffset = 2.2f;
constexpr f32 kRingSpeed = 15.0f;
constexpr f32 kRingMax = 10.0f;

// Nothing is tested here, unlike in Glide() below. BeginUse asks for the kind first, and
// UseBeforeEnter is installed just on the generic and swipe states, whose StartCheck has matched
// the kind.
const zCarryableCodedUseProperty* Coded(const zCarryableProperty* p)
{
    return reinterpret_cast<const zCarryableCodedUseProperty*>(p);
}

// A property of another kind gives null, so the glide steps need a single null test for both a
// wrong kind and a missing object.
const zCarryableGlideUseProperty* Glide(const zCarryableProperty* p)
{
    return zCarryableGlideUseProperty::Is(p) ? reinterpret_cast<const zCarryableGlideUseProperty*>(p) : nullptr;
}

xVec3 Position(const xEnt* e)
{
    if (e->model != nullptr && e->model->Mat != nullptr)
    {
        return e->model->Mat->pos;
    }
    return e->frame != nullptr ? e->frame->mat.pos : xVec3{};
}

// Zero along +z and growing towards +x, so {1, 0, 0} gives pi/2. RotateY turns the same way:
// turning a level facing by `a` adds `a` to its yaw.
f32 Yaw(const xVec3& v)
{
    return std::atan2(v.x, v.z);
}

// Turns `m` about the vertical axis by `a` radians.
void RotateY(xMat4x3& m, f32 a)
{
    const f32 c = std::cos(a), s = std::sin(a);
    // Just the three axes are turned; the position row is left out, so the character turns on the
    // spot.
    for (xVec3* row : {&m.right, &m.up, &m.at})
    {
        // Both old values are needed for both results, so they are copied before row->x is
        // overwritten.
        const f32 x = row->x, z = row->z;
        row->x = c * x + s * z;
        row->z = -s * x + c * z;
    }
}

void SetCameraMountOffset(f32 offset)
{
    if (zCamPlayer* cam = zCamGetDefault())
    {
        cam->set_mount_min_offset_tweak(offset);
    }
}
} // namespace

// ---- the shared part ----------------------------------------------------------------------

zNiloPlayerCarry* zNiloPlayerUse::CarryAction() const
{
    // The id is compared before the cast, so a manager that returns some other action for this
    // slot yields null and not a wrongly typed pointer.
    zPlayerAction* a = manager != nullptr ? manager->GetAction(ePlayerAction_Carry) : nullptr;
    return a != nullptr && a->GetID() == ePlayerAction_Carry ? static_cast<zNiloPlayerCarry*>(a) : nullptr;
}

// The object is looked up again on each call and not kept, because the carry record can be emptied
// in the middle of a use.
zCarryableObject* zNiloPlayerUse::Object() const
{
    const zCommonPlayer* p = GetCommonPlayer();
    return p != nullptr ? zCarryableObject::From(p->carry.grabbed) : nullptr;
}

const zCarryableProperty* zNiloPlayerUse::Property() const
{
    const zCarryableObject* o = Object();
    return o != nullptr ? o->GetProperty() : nullptr;
}

// A fresh press is the default way in. Hide and the magnet kinds override this to accept a button
// that is already down.
bool zNiloPlayerUse::Entry() const
{
    return player->GetPlayerInput().pressed.actionMove != 0;
}

u32 zNiloPlayerUse::StartCheck(xAnimTransition*, xAnimSingle*)
{
    const zCommonPlayer* p = GetCommonPlayer();
    const bool carried = p != nullptr && p->carry.grabbed != nullptr;
    xASSERTMSG(carried, "Must have an object grabbed to transition to use");
    if (!carried)
    {
        return 0;
    }
    // The kind is tested before the button, and it is what tells the use actions apart when the
    // same press could start several of them.
    const zCarryableProperty* prop = Property();
    return prop != nullptr && KindMatches(prop) && Entry();
}

bool zNiloPlayerUse::GoesOn() const
{
    return player->GetPlayerInput().on.actionMove != 0;
}

u32 zNiloPlayerUse::GoOnCheck(xAnimTransition*, xAnimSingle*)
{
    // The entry tests of the glide and the roll want the button pressed
    // this frame, which it no longer is when the In state ends: held is
    // what keeps a started use going. An object gone meanwhile ends it.
    const zCarryableProperty* prop = Property();
    return prop != nullptr && KindMatches(prop) && GoesOn();
}

void zNiloPlayerUse::AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                                        u32 uflags)
{
    // The state names come from the constructor of each kind, so they must be set before any of
    // the table-building methods run.
    AddActionTransition(table, source, inState, CB3<Dest<zNiloPlayerUse, &zNiloPlayerUse::StartCheck>>, priority, blend,
                        flags, uflags);
}

namespace
{
void anUseBeforeEnter(xAnimPlay* play, xAnimState* state, void*)
{
    BeforeEnter<zNiloPlayerUse, &zNiloPlayerUse::UseBeforeEnter>(play, state);
}
} // namespace

void zNiloPlayerUse::AddStates(xAnimTable* table)
{
    // Generic and swipe: one state chosen by the object's codes. The held
    // and timed kinds: in, loop and out. Each has its reference twin.
    const bool coded = !held;
    // The twins of the generic and swipe states get no user flags, while those of the held kinds
    // repeat the flags of their originals. UseSwipe01X thus gets 0, but UseRoll01X gets 0x0D like
    // UseRoll01.
    const u32 twinFlags = coded ? 0 : userFlags;
    struct Row
    {
        const char* name;
        u32 flags;
    };
    // The order counts: the loop below takes rows 3 to 5 for twins, so a new row must keep the
    // originals in the first half or change that test.
    const Row rows[] = {{inState, AnimState_EndTransition},  {loopState, AnimState_EndLoop},
                        {outState, AnimState_EndTransition}, {inTwin, AnimState_EndTransition},
                        {loopTwin, AnimState_EndLoop},       {outTwin, AnimState_EndTransition}};
    for (u32 i = 0; i < 6; i++)
    {
        const Row& r = rows[i];
        // The generic and swipe kinds leave their loop and out names null and so register two
        // states; the held kinds register all six.
        if (r.name == nullptr)
        {
            continue;
        }
        const bool twin = i >= 3;
        NewState(table, r.name, r.flags, twin ? twinFlags : userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr,
                 coded && !twin ? anUseBeforeEnter : nullptr, nullptr, nullptr);
    }
}

void zNiloPlayerUse::AddInternalTransitions(xAnimTable* table)
{
    if (!held)
    {
        return;
    }
    // The loop is entered only if the button is still held, so a short tap never gets past the In
    // state.
    xAnimTableNewTransition(table, inState, loopState, CB3<Asserting<zNiloPlayerUse, &zNiloPlayerUse::GoOnCheck>>,
                            nullptr, AnimTransition_Default, 0, 0.0f, 0.0f, 1000, 0, 0.15f, nullptr);
}

void zNiloPlayerUse::AddActionTransitions(xAnimTable* table)
{
    // The carry action must already be known to the manager when the transitions are built;
    // without it the use gets none of the ways back that are added here.
    zNiloPlayerCarry* carry = CarryAction();
    if (carry == nullptr)
    {
        return;
    }
    // The generic and swipe uses have one state; its loop state is the
    // first.
    carry->AddUseTransitionsFrom(table, held ? loopState : inState);
    if (held)
    {
        // The pattern, such as "UseHide*", takes in the In, loop and Out states and their twins,
        // so a use can be ended from each of them.
        carry->AddUseEndTransitionsFrom(table, family);
    }
}

void zNiloPlayerUse::UseBeforeEnter(xAnimPlay* play, xAnimState* state)
{
    zCommonPlayer* p = GetCommonPlayer();
    const zCarryableProperty* prop = Property();
    if (p == nullptr || prop == nullptr)
    {
        return;
    }
    // The sum of the object's carry code and its use code selects the animation, so one use code
    // can have a different animation for each size class.
    const u32 code = prop->animCode + Coded(prop)->useAnimCode;
    // This replaces the size class held in the carry record, and it does so even when the state
    // has no file list to choose from.
    p->carry.animCode = code;
    // A state without a file list, or a code of zero, keeps the animation that the state already
    // has.
    if (state != nullptr && state->MultiFile != nullptr && state->MultiFile->Count != 0 && code != 0)
    {
        xAnimSetMultifileFromCode(play, state, code);
    }
}

void zNiloPlayerUse::Begin()
{
    zCarryableObject* o = Object();
    // The kind's own step comes before the event, so whoever handles the event finds the character
    // already hidden or the object already magnetic.
    BeginUse(o);
    if (o != nullptr)
    {
        zEntEvent(player, o, eEventPickupUseStartAction);
    }
}

void zNiloPlayerUse::End()
{
    zCarryableObject* o = Object();
    // Runs with a null object too, since hiding and the camera offset must be undone even if the
    // object vanished. The event below needs an object and is sent for the held kinds only.
    EndUse(o);
    if (o != nullptr && sendsStop)
    {
        zEntEvent(player, o, eEventPickupUseStopAction);
    }
}

void zNiloPlayerUse::Update(f32 dt)
{
    player->DefaultUpdate(dt);
    // The object is fetched after the default update, so one that was lost during that update
    // reaches the kind's step as null.
    UpdateUse(Object(), dt);
}

// ---- generic ------------------------------------------------------------------------------------

zNiloPlayerUseGeneric::zNiloPlayerUseGeneric()
{
    inState = "UseGeneric01";
    inTwin = "UseGeneric01X";
}

bool zNiloPlayerUseGeneric::KindMatches(const zCarryableProperty* p) const
{
    return zCarryableGenericUseProperty::Is(p);
}

void zNiloPlayerUseGeneric::BeginUse(zCarryableObject* o)
{
    // Cleared at each start, so that EndUse acts only on what this use did.
    hid = false;
    const zCarryableProperty* prop = o != nullptr ? o->GetProperty() : nullptr;
    if (prop != nullptr && zCarryableGenericUseProperty::Is(prop) && Coded(prop)->useAnimCode == xStrHash("Hide"))
    {
        if (zCommonPlayer* p = GetCommonPlayer())
        {
            p->SetFlagC(k_CPLAYER_HIDDEN, true);
            // Remembers that the flag was set here; a generic use with another code must not clear
            // a hidden flag it never set.
            hid = true;
        }
    }
}

void zNiloPlayerUseGeneric::EndUse(zCarryableObject*)
{
    // The character comes out of hiding even when the object has gone.
    if (hid)
    {
        if (zCommonPlayer* p = GetCommonPlayer())
        {
            p->SetFlagC(k_CPLAYER_HIDDEN, false);
        }
        hid = false;
    }
}

// ---- swipe --------------------------------------------------------------------------------------

zNiloPlayerUseSwipe::zNiloPlayerUseSwipe()
{
    inState = "UseSwipe01";
    inTwin = "UseSwipe01X";
    userFlags = 0x04000007;
}

bool zNiloPlayerUseSwipe::KindMatches(const zCarryableProperty* p) const
{
    return zCarryableSwipeUseProperty::Is(p);
}

void zNiloPlayerUseSwipe::AddAttacks(zCombatAttack* attacks, zCombatAttackHitCallback hitCallback)
{
    if (attacks == nullptr)
    {
        return;
    }
    // The table must have at least 14 entries, as the slot index is 13.
    zCombatAttack& a = attacks[kAttackSlotSwipe];
    // The attack is tied to its state by the hash of the name, so renaming inState in the
    // constructor means changing this string as well.
    a.state = xStrHash("UseSwipe01");
    a.attackStart = kSwipeStart;
    a.attackEnd = kSwipeEnd;
    a.attackRadius = kSwipeRadius;
    // The hit sphere sits at SWIPE_BONE_OFFSET in the pelvis' space.
    a.hitBones[0].bone = u16(kSwipeHitBone);
    // The offset is about 3.04 long and the radius 1.3, so the sphere covers distances of roughly
    // 1.7 to 4.3 from the bone.
    a.hitBones[0].boneOffset = SWIPE_BONE_OFFSET;
    a.damage = kSwipeDamage;
    a.source = zHS_QUORVALSLAM_FALL_LEVEL1;
    a.hitCB = hitCallback;
}

// ---- hide ---------------------------------------------------------------------------------------

zNiloPlayerUseHide::zNiloPlayerUseHide()
{
    inState = "UseHideIn01";
    loopState = "UseHide01";
    outState = "UseHideOut01";
    inTwin = "UseHideIn01X";
    loopTwin = "UseHide01X";
    outTwin = "UseHideOut01X";
    family = "UseHide*";
    // This one flag makes AddStates, AddInternalTransitions and AddActionTransitions treat the
    // kind as in, loop and out.
    held = true;
    sendsStop = true;
}

bool zNiloPlayerUseHide::KindMatches(const zCarryableProperty* p) const
{
    return zCarryableHideUseProperty::Is(p);
}

bool zNiloPlayerUseHide::Entry() const
{
    return player->GetPlayerInput().on.actionMove != 0;
}

void zNiloPlayerUseHide::BeginUse(zCarryableObject*)
{
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        p->SetFlagC(k_CPLAYER_HIDDEN, true);
    }
}

// No record like the generic kind's `hid` is needed, because BeginUse sets the flag on every hide.
void zNiloPlayerUseHide::EndUse(zCarryableObject*)
{
    if (zCommonPlayer* p = GetCommonPlayer())
    {
        p->SetFlagC(k_CPLAYER_HIDDEN, false);
    }
}

// ---- attract and repel ------------------------------------------------------------------------

bool zNiloPlayerUseMagnet::Entry() const
{
    return player->GetPlayerInput().on.actionMove != 0;
}

void zNiloPlayerUseMagnet::BeginUse(zCarryableObject* o)
{
    // From zero the attract ring drops below zero in its first update and jumps to 10, while the
    // repel ring grows from the centre.
    sNILOUSEATTRACT_RADIUS = 0.0f;
    if (o != nullptr)
    {
        xEntSetMagnetic(o, true);
    }
}

void zNiloPlayerUseMagnet::EndUse(zCarryableObject* o)
{
    if (o != nullptr)
    {
        xEntSetMagnetic(o, false);
    }
}

void zNiloPlayerUseMagnet::Update(f32 dt)
{
    zNiloPlayerUse::Update(dt);
    zCarryableObject* o = Object();
    // The ring runs only while the object is really magnetic, so it stops if the flag is taken off
    // during the use.
    if (o == nullptr || (o->moreFlags & XENT_MORE_FLAGS_MAGNETIC) == 0)
    {
        return;
    }
    // The ring shrinks (attract) or grows (repel) and starts again.
    if (attract)
    {
        // At 15 units a second over a range of 10, one sweep takes about two thirds of a second.
        sNILOUSEATTRACT_RADIUS -= kRingSpeed * dt;
        if (sNILOUSEATTRACT_RADIUS < 0.0f)
        {
            sNILOUSEATTRACT_RADIUS = kRingMax;
        }
    }
    else
    {
        sNILOUSEATTRACT_RADIUS += kRingSpeed * dt;
        if (sNILOUSEATTRACT_RADIUS > kRingMax)
        {
            sNILOUSEATTRACT_RADIUS = 0.0f;
        }
    }
    if (sDrawRing)
    {
        const xVec3 at = Position(o);
        xDrawCircle(&at, sNILOUSEATTRACT_RADIUS, 16);
    }
}

zNiloPlayerUseAttract::zNiloPlayerUseAttract()
{
    inState = "UseAttractIn01";
    loopState = "UseAttract01";
    outState = "UseAttractOut01";
    inTwin = "UseAttractIn01X";
    loopTwin = "UseAttract01X";
    outTwin = "UseAttractOut01X";
    family = "UseAttract*";
    held = true;
    sendsStop = true;
    // This only sets which way the ring runs; the object is made magnetic by the same call for
    // both kinds.
    attract = true;
}

bool zNiloPlayerUseAttract::KindMatches(const zCarryableProperty* p) const
{
    return zCarryableAttractUseProperty::Is(p);
}

zNiloPlayerUseRepel::zNiloPlayerUseRepel()
{
    inState = "UseRepelIn01";
    loopState = "UseRepel01";
    outState = "UseRepelOut01";
    inTwin = "UseRepelIn01X";
    loopTwin = "UseRepel01X";
    outTwin = "UseRepelOut01X";
    family = "UseRepel*";
    held = true;
    sendsStop = true;
    attract = false;
}

bool zNiloPlayerUseRepel::KindMatches(const zCarryableProperty* p) const
{
    return zCarryableRepelUseProperty::Is(p);
}

// ---- glide ----------------------------------------------------------------------------------

zNiloPlayerUseGlide::zNiloPlayerUseGlide()
{
    inState = "UseGlideIn01";
    loopState = "UseGlide01";
    outState = "UseGlideOut01";
    inTwin = "UseGlideIn01X";
    loopTwin = "UseGlide01X";
    outTwin = "UseGlideOut01X";
    family = "UseGlide*";
    userFlags = 0x0E;
    held = true;
    sendsStop = true;
}

bool zNiloPlayerUseGlide::KindMatches(const zCarryableProperty* p) const
{
    return zCarryableGlideUseProperty::Is(p);
}

bool zNiloPlayerUseGlide::Entry() const
{
    const zCarryableObject* o = Object();
    // Some glide time must be left before the start. The refill in BeginUse comes after this test,
    // so it cannot rescue an object whose time is at zero.
    return player->GetPlayerInput().pressed.actionMove != 0 && o != nullptr && o->GetTime() > 0.0f;
}

bool zNiloPlayerUseGlide::GoesOn() const
{
    const zCarryableObject* o = Object();
    return zNiloPlayerUse::GoesOn() && o != nullptr && o->GetTime() > 0.0f;
}

void zNiloPlayerUseGlide::AddActionTransitions(xAnimTable* table)
{
    zNiloPlayerUse::AddActionTransitions(table);
    if (zNiloPlayerCarry* carry = CarryAction())
    {
        carry->AddGlideTransitionsFrom(table, "UseGlide*");
    }
    // A third way out beside the shared ones and the carry action's: when the time runs out the
    // character goes back to the carry idle, even with the button held.
    AddActionTransition(table, "UseGlide*", "CarryIdle01",
                        CB3<Source<zNiloPlayerUseGlide, &zNiloPlayerUseGlide::StopCheck>>, 1000, 0.15f, 0, 0);
}

u32 zNiloPlayerUseGlide::StopCheck(xAnimTransition*, xAnimSingle*)
{
    const zCarryableObject* o = Object();
    // With the object gone there is no glide time either.
    return o == nullptr || o->GetTime() == 0.0f;
}

void zNiloPlayerUseGlide::BeginUse(zCarryableObject* o)
{
    zCommonPlayer* p = GetCommonPlayer();
    const zCarryableGlideUseProperty* g = o != nullptr ? Glide(o->GetProperty()) : nullptr;
    if (p != nullptr && p->frame != nullptr && g != nullptr)
    {
        // Read before the floor flag is cleared further down, since both the hop and the refill
        // depend on it.
        const bool floor = p->Get_floor_collision();
        // A glide down started on the ground hops up first.
        if (p->frame->vel.y < NILOGLIDE_JUMPVEL && floor && g->DirectionOfFlight == xStrHash("Down"))
        {
            p->frame->vel.y = NILOGLIDE_JUMPVEL;
        }
        // A glide begun in the air goes on with whatever time the object has left.
        if (floor)
        {
            o->SetTime(g->timer);
        }
    }
    if (p != nullptr)
    {
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
    }
    // Set even without an object, which matches EndUse putting it back to zero in every case.
    SetCameraMountOffset(kMountMinOffset);
}

void zNiloPlayerUseGlide::EndUse(zCarryableObject*)
{
    SetCameraMountOffset(0.0f);
}

void zNiloPlayerUseGlide::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* p = GetCommonPlayer();
    if (p == nullptr)
    {
        zPlayerAction::Move(sc, dt, frame);
        return;
    }
    p->HandleControl(dt);
    const zCarryableObject* o = Object();
    const zCarryableGlideUseProperty* g = o != nullptr ? Glide(o->GetProperty()) : nullptr;
    if (g != nullptr && frame != nullptr)
    {
        bool known = true;
        f32 target = 0.0f;
        if (g->DirectionOfFlight == xStrHash("Down"))
        {
            target = NILOGLIDE_GLIDEVEL;
        }
        else if (g->DirectionOfFlight == xStrHash("Up"))
        {
            target = NILOGLIDE_FLYVEL;
        }
        else
        {
            // An unknown direction leaves the vertical speed alone.
            xFAIL("zNiloPlayerUseGlide: Unrecognized DirectionOfFlight. New version?");
            known = false;
        }
        f32& v = frame->vel.y;
        // The speed is only ever raised towards the target. The hop's 12 lies above -3.1, so it is
        // not cut short here.
        if (known && v < target)
        {
            const f32 gravity = sc != nullptr ? sc->gravity : 0.0f;
            // Example with zero gravity and a step of 0.1: a fall of -35 is cut to -20 and then
            // rises by 2.1 to -17.9. Later, -4 would become -1.9 and is held at -3.1.
            v = std::fmax(v, NILOGLIDE_INITVEL);
            v += dt * (NILOGLIDE_ACCEL - gravity);
            if (v > target)
            {
                v = target;
            }
        }
    }
    // The vertical speed has to be settled by now, because this call works on the same frame.
    p->HandleMovement(sc, dt, frame);
    p->DoCollision(dt);
}

void zNiloPlayerUseGlide::UpdateUse(zCarryableObject* o, f32 dt)
{
    if (o == nullptr)
    {
        return;
    }
    if (o->GetTime() > 0.0f)
    {
        o->SetTime(std::fmax(0.0f, o->GetTime() - dt));
    }
    if (kDrawUses)
    {
        const xVec3 at = Position(o);
        xDrawSphere(&at, 3.0f, 0);
    }
}

void zNiloPlayerUseGlide::Timestep(f32)
{
    zCarryableObject* o = Object();
    const zCarryableGlideUseProperty* g = o != nullptr ? Glide(o->GetProperty()) : nullptr;
    // Touching the floor restores the full time, so the countdown in UpdateUse only lasts from one
    // landing to the next.
    if (g != nullptr && player->Get_floor_collision())
    {
        o->SetTime(g->timer);
    }
    if (kDrawUses && o != nullptr)
    {
        xDrawText(Position(o), "Time %.1f", double(o->GetTime()));
    }
}

void zNiloPlayerUseGlide::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Glide|NILOGLIDE_JUMPVEL", &NILOGLIDE_JUMPVEL, 0.01f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Glide|NILOGLIDE_GLIDEVEL", &NILOGLIDE_GLIDEVEL, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Glide|NILOGLIDE_FLYVEL", &NILOGLIDE_FLYVEL, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Glide|NILOGLIDE_ACCEL", &NILOGLIDE_ACCEL, -100.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Glide|NILOGLIDE_INITVEL", &NILOGLIDE_INITVEL, -100.0f, 100.0f, nullptr, nullptr, 0);
#endif
}

// ---- roll ----------------------------------------------------------------------------------------

void zBallForces::Update(const xMat4x3& matrix, f32 stickX, f32 stickY, f32 dt)
{
    // The larger axis counts, so a full diagonal pushes no harder than a full push straight ahead.
    // The direction is the matrix's facing, which UpdateOrientation has already turned towards the
    // stick.
    const f32 m = std::fmax(std::fabs(stickX), std::fabs(stickY));
    const f32 push = dt * m * PLAYER_ACCEL;
    stickVec = {matrix.at.x * push, matrix.at.y * push, matrix.at.z * push};
    const f32 len = stickVec.length();
    // With a unit facing and the stick at 1, the push is 0.15 in a frame of 1/60 s. The limit of 6
    // is reached only in steps longer than two thirds of a second.
    if (len > PLAYER_MAX_STICK_SPEED)
    {
        const f32 k = PLAYER_MAX_STICK_SPEED / len;
        stickVec = {stickVec.x * k, stickVec.y * k, stickVec.z * k};
    }
    // Friction once a frame.
    const f32 keep = 1.0f - PLAYER_FRICTION;
    velocity = {velocity.x * keep, velocity.y * keep, velocity.z * keep};
    // Added after friction, so at 60 updates a second a full stick levels off where the loss
    // equals the push: 0.015 * 10 = 0.15, a speed of 10, just under the maximum of 11.
    velocity = {velocity.x + stickVec.x, velocity.y + stickVec.y, velocity.z + stickVec.z};
    velocity = {velocity.x + collisionVec.x, velocity.y + collisionVec.y, velocity.z + collisionVec.z};
    const f32 decay = PLAYER_COLLISION_DECEL * dt;
    collisionVec = {collisionVec.x - collisionVec.x * decay, collisionVec.y - collisionVec.y * decay,
                    collisionVec.z - collisionVec.z * decay};
    const f32 speed = velocity.length();
    if (speed > PLAYER_MAX_VEL)
    {
        // All three parts are scaled alike, so the limit changes the speed and not the direction.
        const f32 k = PLAYER_MAX_VEL / speed;
        velocity = {velocity.x * k, velocity.y * k, velocity.z * k};
    }
}

void zBallForces::Apply(xEntFrame* frame, f32 dt)
{
    if (frame == nullptr)
    {
        return;
    }
    // Adds to the frame's displacement and does not replace it, so movement already gathered for
    // this frame is kept.
    frame->dpos = {frame->dpos.x + velocity.x * dt, frame->dpos.y + velocity.y * dt, frame->dpos.z + velocity.z * dt};
}

zNiloPlayerUseRoll::zNiloPlayerUseRoll()
{
    inState = "UseRollIn01";
    loopState = "UseRoll01";
    outState = "UseRollOut01";
    inTwin = "UseRollIn01X";
    loopTwin = "UseRoll01X";
    outTwin = "UseRollOut01X";
    family = "UseRoll*";
    userFlags = 0x0D;
    held = true;
    sendsStop = true;
}

bool zNiloPlayerUseRoll::KindMatches(const zCarryableProperty* p) const
{
    return zCarryableRollUseProperty::Is(p);
}

void zNiloPlayerUseRoll::BeginUse(zCarryableObject*)
{
    // The roll takes over the speed the character had, so a running start carries on into it.
    forces.SetVelocity(player->frame != nullptr ? player->frame->vel : xVec3{});
}

void zNiloPlayerUseRoll::UpdateOrientation(f32 dt)
{
    const zPlayerInput& in = player->GetPlayerInput();
    const f32 x = in.stick1.x, y = in.stick1.y;
    // Both axes must be inside the dead zone to keep the facing: {0.05, 0.05} does nothing, {0.05,
    // 0.3} turns.
    if (std::fabs(x) < k_ROLL_STICK_DEAD_ZONE && std::fabs(y) < k_ROLL_STICK_DEAD_ZONE)
    {
        return;
    }
    xVec3 dir{x, y, 0.0f};
    if (const xMat4x3* cam = zCamGetMatrix())
    {
        dir = {cam->right.x * x + cam->up.x * y, cam->right.y * x + cam->up.y * y, cam->right.z * x + cam->up.z * y};
    }
    dir.y = 0.0f;
    const f32 len = dir.length();
    // With no horizontal part left there is no heading; the yaw of a zero vector is 0, which would
    // swing the character towards +z.
    if (len <= 0.0f)
    {
        return;
    }
    // Move prefers the model's matrix in the same way, so the push follows the facing that is
    // turned here.
    xMat4x3* m = player->model != nullptr && player->model->Mat != nullptr
                     ? player->model->Mat
                     : (player->frame != nullptr ? &player->frame->mat : nullptr);
    if (m == nullptr)
    {
        return;
    }
    // Wrapping picks the shorter way round: from a yaw of 3.0 to -3.0 the raw difference is -6.0,
    // but the turn is about +0.28. At 0.105 a frame that takes three frames.
    const f32 diff = zCommonPlayerWrapPi(Yaw(dir) - Yaw(m->at));
    const f32 lim = PLAYER_TURN_SPEED * dt;
    RotateY(*m, std::fmax(-lim, std::fmin(lim, diff)));
}

void zNiloPlayerUseRoll::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zCommonPlayer* p = GetCommonPlayer();
    if (p == nullptr)
    {
        zPlayerAction::Move(sc, dt, frame);
        return;
    }
    p->Update_Control();
    // Must come before the forces are updated, or the push would follow the facing of the frame
    // before.
    UpdateOrientation(dt);
    const xMat4x3* m =
        p->model != nullptr && p->model->Mat != nullptr ? p->model->Mat : (frame != nullptr ? &frame->mat : nullptr);
    if (m != nullptr)
    {
        const zPlayerInput& in = p->GetPlayerInput();
        // The dead zone applies to turning only: a stick at 0.05 still pushes a little along the
        // present facing.
        forces.Update(*m, in.stick1.x, in.stick1.y, dt);
    }
    forces.Apply(frame, dt);
    p->HandleMovement(sc, dt, frame);
    p->DoCollision(dt);
}

void zNiloPlayerUseRoll::CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response)
{
    (void)player->DefaultCollisionResponse(dir, results, response);
    const xEntFrame* f = player->frame;
    // The elapsed time is a divisor below, so a zero step leaves the velocity as it was.
    if (f == nullptr || !(sTimeElapsed > 0.0f))
    {
        return;
    }
    // Displacement over time gives the speed actually travelled; the minus sign turns it back on
    // itself for the reflection, and PLAYER_BOUNCE scales it, 0.5 returning half.
    const f32 k = -PLAYER_BOUNCE / sTimeElapsed;
    const xVec3 v{f->dpos.x * k, f->dpos.y * k, f->dpos.z * k};
    const xVec3& n = results.normal;
    const f32 d = 2.0f * (n.x * v.x + n.y * v.y + n.z * v.z);
    // Mirrors the motion about the normal, which must have unit length. Moving at {3, -4, 0} onto
    // a floor with normal {0, 1, 0}: v is {-3, 4, 0}, d is 8, and the result is {3, 4, 0}. It
    // replaces the ball's velocity.
    forces.velocity = {d * n.x - v.x, d * n.y - v.y, d * n.z - v.z};
}

void zNiloPlayerUseRoll::AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Roll|PLAYER_TURN_SPEED", &PLAYER_TURN_SPEED, 0.0f, 1000.0f, &cb_tweak_convert_degrees,
                   nullptr, 0);
    xDebugAddTweak("Player|Roll|PLAYER_MAX_VEL", &PLAYER_MAX_VEL, 0.01f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Roll|PLAYER_ACCEL", &PLAYER_ACCEL, 0.01f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Roll|PLAYER_FRICTION", &PLAYER_FRICTION, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Roll|PLAYER_BOUNCE", &PLAYER_BOUNCE, 0.01f, 100.0f, nullptr, nullptr, 0);
#endif
}
