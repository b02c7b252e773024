/*
 * Sets up and updates the player who drives a vehicle: pad rumble, bounding spheres, lean,
 * animation speed and damage. Init runs the base set-up before using the pad, and Reset puts the
 * changing state back to its starting values. DefaultUpdate lets the base class work first, then
 * handles triggers, control and the hit timer. That timer ties it to Damage, which starts the
 * timer and refuses hits while it is positive. Two free functions make and fill the order list of
 * a model's atomics.
 */
#include "zHumanVehiclePlayer.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEntBoulder.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xPad.h"
#include "xString.h"
#include "xTRC.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayerDrive.h"
#include "zInteraction.h"
#include "zPad.h"
#include "zPickup.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace zHumanVehicle
{
// BoundUpdate reads these radii on each call, so a tweak shows at the next update. The middle
// radius goes to the first extra sphere, the plain one to the main bound and the other extras.
f32 PLSBOUND_RADIUS = 0.25f;
f32 PLSBOUND_MIDRADIUS = 0.35f;
f32 boundYShift = 0.1f;
bool drawPlayerBounds = false;
// Stays -1 until an Init finds a pad, so a reader must check it before using it as an index.
s32 lastPadPort = -1;
} // namespace zHumanVehicle

using namespace zHumanVehicle;

// A name's place is its index, counted from 0: HEAD is 6 and LEG1 is 42. The extra element holds
// the closing null, so a new name needs a larger k_HV_BONES, and one put in the middle shifts the
// indices after it.
const char* const hvBoneNames[k_HV_BONES + 1] = {"GROUP",
                                                 "ROOT",
                                                 "PELVIS",
                                                 "WAIST",
                                                 "CHEST",
                                                 "NECK",
                                                 "HEAD",
                                                 "JAW",
                                                 "LIP4",
                                                 "LIP1",
                                                 "LIP2",
                                                 "LIP3",
                                                 "EYEL",
                                                 "EYER",
                                                 "EYELID_UP",
                                                 "EYELID_BOTTOM",
                                                 "EYEBROWL",
                                                 "EYEBROWR",
                                                 "LARM1",
                                                 "LARM2",
                                                 "LARM3",
                                                 "LARM_FINGER1A",
                                                 "LARM_FINGER1B",
                                                 "LARM_FINGER2A",
                                                 "LARM_FINGER2A_LARM_FINGER2B",
                                                 "LARM_FINGER3A",
                                                 "LARM_FINGER3B",
                                                 "LARM_FINGER4A",
                                                 "LARM_FINGER4B",
                                                 "LARM_FINGER_THUMB",
                                                 "RARM1",
                                                 "RARM2",
                                                 "RARM3",
                                                 "RARM_FINGER1A",
                                                 "RARM_FINGER1B",
                                                 "RARM_FINGER2A",
                                                 "RARM_FINGER2A_LARM_FINGER2B",
                                                 "RARM_FINGER3A",
                                                 "RARM_FINGER3B",
                                                 "RARM_FINGER4A",
                                                 "RARM_FINGER4B",
                                                 "RARM_FINGER_THUMB",
                                                 "LEG1",
                                                 "LEG2",
                                                 "LEG3",
                                                 "LEG4",
                                                 "LEG5",
                                                 "LEG6",
                                                 "LEG7",
                                                 "LEG8",
                                                 nullptr};

const xHierarchyBoundInitData hvHierarchyBounds[6] = {
    {6, 0.4f, 1}, {4, 0.6f, 1}, {2, 0.6f, 1}, {42, 0.6f, 1}, {46, 0.6f, 1}, {-2, 0.0f, 0},
};

// Shared by all players of this class. The effects keep pointers into the assets, so both arrays
// have to outlive any rumble that is still playing.
xRumble::effectAsset zHumanVehiclePlayer::rumbleAssets[k_HV_RUMBLES];
xRumble::effect zHumanVehiclePlayer::rumbleEffects[k_HV_RUMBLES];

namespace
{
// The location of bone `bone` of the player's model, the model's root when
// the model has fewer bones.
xVec3 BoneLocation(const xModelInstance* m, u32 bone, const xVec3& fallback)
{
    // Without a model matrix the caller's own point comes back. BoundUpdate passes its centre, so
    // its extra spheres then sit on the main one.
    if (m == nullptr || m->Mat == nullptr)
    {
        return fallback;
    }
    if (bone > m->BoneCount)
    {
        return m->Mat[0].pos;
    }
    xVec3 out{};
    xModelGetBoneLocationScaled(out, *m, bone);
    return out;
}
} // namespace

zHumanVehiclePlayer::zHumanVehiclePlayer() : zPlayerDriven(false)
{
}

void zHumanVehiclePlayer::Init(xEntAsset* a)
{
    zPlayer::Init(a);
    if (pad != nullptr)
    {
        lastPadPort = pad->GetPadPort();
        // The first player's vibration option is applied only when exactly one pad is active, and
        // then to this player's port, whichever that is.
        if (xTRCPadCountWereActiveTotal() == 1 && lastPadPort >= 0)
        {
            xPadRumbleEnable(lastPadPort, globals.option_vibration_p1);
        }
    }
    SetupRumbles();
    InitDriven();
    soundAsset[0] = xSndMgrGetSoundGroup(xStrHash("Lg_skid"));
    soundAsset[1] = xSndMgrGetSoundGroup(xStrHash("Lg_collide"));
}

void zHumanVehiclePlayer::SceneSetup()
{
    zPlayer::SceneSetup();
}

void zHumanVehiclePlayer::SetupRumbles()
{
    // The index given to Rumble picks the strength: 0 is 0.3, 1 is 0.5 and 2 is 0.7. Duration and
    // fade are the same for the three.
    static const f32 k_INTENSITY[k_HV_RUMBLES] = {0.3f, 0.5f, 0.7f};
    for (u32 i = 0; i < k_HV_RUMBLES; i++)
    {
        xRumble::effectAsset& r = rumbleAssets[i];
        // Clears the shared asset first, so that fields not set below have their defaults, also
        // when a later Init runs this again.
        r = xRumble::effectAsset{};
        r.time = 0.2f;
        r.intensity = k_INTENSITY[i];
        r.id = xFourCC("PLYR");
        r.type = xRumble::k_RUMBLE_FADE_OUT;
        r.param1 = 0.1f;
        rumbleEffects[i].pEffectAsset = &r;
    }
}

void zHumanVehiclePlayer::Rumble(u32 index)
{
    if (!Get_humanPlayer() || pad == nullptr || index >= k_HV_RUMBLES)
    {
        return;
    }
    const s32 port = pad->GetPadPort();
    // The port indexes mPad below, so one outside the array ends the call without a rumble.
    if (port < 0 || port >= k_XPAD_MAX)
    {
        return;
    }
    xRumble::Manager::Get()->Add(&mPad[port], &rumbleEffects[index]);
}

u32* zPlayerNewAtomicOrder()
{
    u32* order = static_cast<u32*>(xMemAlloc(gActiveHeap, u32(MAX_MULTIATOMICS_COUNT * sizeof(u32)), 4, 0x24, 0,
                                             __FILE_NAME__, __func__, __LINE__));
    // Each slot starts with its own index, so the list is a valid order before any parameter is
    // read. A null allocation skips the loop and is returned as it is.
    for (u32 i = 0; order != nullptr && i < MAX_MULTIATOMICS_COUNT; i++)
    {
        order[i] = i;
    }
    return order;
}

// Reads entries named Atomic0, Atomic1 and so on into `order`. The name looked for follows
// `count`, so entries count only in rising order: Atomic0 = "2" then Atomic1 = "0" gives 2, 0 and
// a count of 2, while an Atomic1 placed before Atomic0 is passed over. Slots from `count` on keep
// their old values.
void zPlayerReadAtomicOrder(u32* order, u32& count, xModelAssetParam* p, u16 left)
{
    count = 0;
    // The size of the header is tested before zParamLength looks at the entry, so a block too
    // short for one is not read. `count` is already 0 by then, which callers see as an empty list.
    if (order == nullptr || p == nullptr || left < sizeof(xModelAssetParam) || zParamLength(p) > left)
    {
        return;
    }
    while (p != nullptr)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Atomic%u", count);
        if (p->HashID == xStrHash(name))
        {
            // The list holds twelve; a thirteenth entry and an index
            // outside 0..11 are reported and skipped (never stored).
            if (count >= MAX_MULTIATOMICS_COUNT)
            {
                xFAIL("atomics_count < MAX_MULTIATOMICS_COUNT");
                break;
            }
            const s32 idx = s32(p->String[0]) - '0';
            // A rejected entry does not raise `count`, so the same name is looked for in the
            // entries that follow.
            if (idx < 0 || idx >= s32(MAX_MULTIATOMICS_COUNT))
            {
                xFAIL("idx >= 0 && idx < MAX_MULTIATOMICS_COUNT");
            }
            else
            {
                order[count++] = u32(idx);
            }
        }
        p = zParamGetNext(p, &left);
    }
}

void zHumanVehiclePlayer::Reset()
{
    actionManager.Reset();
    contextManager.Reset();
    zPlayer::Reset();
    modelYaw = asset != nullptr ? asset->ang.x : 0.0f;
    if (model != nullptr)
    {
        model->Scale[0] = model->Scale[1] = model->Scale[2] = 1.0f / 12.0f;
    }
    soundSkidLoopHandle = XSNDMGR_INVALID_SND_HANDLE;
    leanLerp = 0.0f;
    isOn = 1;
    velocity = xVec3{};
    // At 0 the timer blocks nothing, so the player can be hurt straight after a reset.
    hitTimer = 0.0f;
    debugDrawDebugLines = false;
}

void zHumanVehiclePlayer::InitActions()
{
    actionManager.Init(1);
    actionManager.Add(this, new (xMemStaticType{}, eMemMgrTag_Player, 0) zHumanVehiclePlayerDrive());
}

void zHumanVehiclePlayer::HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 widgetID)
{
    // On and off are dealt with here and do not reach the base class; other events are passed on
    // to it.
    switch (event)
    {
    case eEventOff:
        isOn = 0;
        SetFlag(k_ZPLAYER_VISIBLE, false);
        break;
    case eEventOn:
        isOn = 1;
        SetFlag(k_ZPLAYER_VISIBLE, true);
        break;
    default:
        zPlayer::HandleEvent(from, event, params, paramWidget, widgetID);
        break;
    }
}

bool zHumanVehiclePlayer::Damage(const zCombatDamageInfo& info)
{
    if (IsDead() || IsCheating() || globals.settings.TakeDamage == 0)
    {
        return false;
    }
    // While control is off, only damage with flag bit 2 gets through. It must still pass the hit
    // timer below.
    if (controlOffTimer > 0.0f && (info.flags & 2) == 0)
    {
        return false;
    }
    if (hitTimer > 0.0f)
    {
        return false;
    }
    // Starts the time in which further hits are refused. It comes after the tests above, so a
    // refused hit does not prolong it.
    hitTimer = globals.settings.DamageInvincibility;
    if ((info.flags & 1) != 0 || info.source == zHS_KNOCKBACK)
    {
        // The knockback replaces the velocity and is not added to it, so the speed before the hit
        // has no effect on the push.
        velocity = info.knockback;
    }
    return zPlayer::Damage(info);
}

void zHumanVehiclePlayer::ParseIni()
{
    zPlayer::ParseIni();
    // In the order HVCalcAnimSpeed uses them: the speed at which the animation plays at its normal
    // rate, then the lowest and the highest scale.
    static const f32 k_DEFAULTS[3] = {3.0f, 0.5f, 2.5f};
    GetParameterList("AnimWalk", animWalk, 3, k_DEFAULTS);
    GetParameterList("AnimRun", animRun, 3, k_DEFAULTS);
}

void zHumanVehiclePlayer::HVCalcAnimSpeed(f32 speed, const f32* params)
{
    if (params[0] == 0.0f || model == nullptr || model->Anim == nullptr || model->Anim->Single == nullptr ||
        model->Anim->Single->State == nullptr)
    {
        return;
    }
    xAnimSingle* single = model->Anim->Single;
    // With 3.0, 0.5 and 2.5, a speed of 6 plays at twice the state's rate, a speed of 9 is held to
    // 2.5 and standing still gives 0.5. A first parameter of 0 has already returned above, so the
    // division is sound.
    f32 scale = speed / params[0];
    scale = scale < params[1] ? params[1] : (scale > params[2] ? params[2] : scale);
    single->CurrentSpeed = single->State->Speed * scale;
}

// Turns a steering angle into a lean and moves leanLerp towards it. Below LEAN_MIN_ANGLE there is
// no lean; from there it grows evenly to a full 1 at LEAN_MAX_ANGLE. An angle halfway between the
// two gives 0.5.
void zHumanVehiclePlayer::LeanUpdate(f32 angle, f32 dt)
{
    const f32 a = std::fabs(angle);
    f32 t = 0.0f;
    if (a > LEAN_MAX_ANGLE)
    {
        t = 1.0f;
    }
    else if (a >= LEAN_MIN_ANGLE)
    {
        t = (a - LEAN_MIN_ANGLE) / (LEAN_MAX_ANGLE - LEAN_MIN_ANGLE);
    }
    if (angle > 0.0f)
    {
        t = -t;
    }
    const xAnimSingle* s = model != nullptr && model->Anim != nullptr ? model->Anim->Single : nullptr;
    if (s != nullptr && s->State != nullptr)
    {
        // The low four bits of the state's flags hold its kind; for the kinds listed, the lean is
        // scaled by LEAN_MOVE_MAXDEFLECT.
        const u32 kind = s->State->UserFlags & 0xF;
        if (kind == 2 || kind == 3 || kind == 10 || kind == 11 || kind == 12)
        {
            t *= LEAN_MOVE_MAXDEFLECT;
        }
    }
    // The target is centred on 1, which means no lean: a positive angle at half lean gives 0.5, a
    // negative one 1.5.
    const f32 target = t + 1.0f;
    // The step shrinks as leanLerp nears the target, which alone would never quite arrive. The
    // least rate below makes it arrive, and the clamp after it stops it from overshooting.
    f32 rate = LEAN_SMOOTH_CONSTANT * (target - leanLerp) * dt;
    if (rate > 0.0f)
    {
        if (rate < LEAN_SMOOTH_MINRATE * dt)
        {
            rate = LEAN_SMOOTH_MINRATE * dt;
        }
        leanLerp += rate;
        if (leanLerp > target)
        {
            leanLerp = target;
        }
    }
    else if (rate < 0.0f)
    {
        if (rate > -LEAN_SMOOTH_MINRATE * dt)
        {
            rate = -LEAN_SMOOTH_MINRATE * dt;
        }
        leanLerp += rate;
        if (leanLerp < target)
        {
            leanLerp = target;
        }
    }
}

void zHumanVehiclePlayer::GetCenter(xVec3* out) const
{
    if (frame == nullptr)
    {
        *out = xVec3{};
        return;
    }
    // The shift runs along the frame's own up axis, so the centre stays at the same place on the
    // body when the player tilts.
    const xMat4x3& m = frame->mat;
    *out = xVec3{m.pos.x + m.up.x * boundYShift, m.pos.y + m.up.y * boundYShift, m.pos.z + m.up.z * boundYShift};
}

void zHumanVehiclePlayer::BoundUpdate(xVec3*)
{
    xVec3 c{};
    GetCenter(&c);
    xBoundFromSphere(bound, c, PLSBOUND_RADIUS);
    // The spheres are rebuilt from nothing on each call; without this the list would fill up with
    // old ones.
    numExtraSpheres = 0;
    // The four spheres are added together or not at all, which keeps the writes within
    // extraSpheres.
    if (numExtraSpheres + 4 <= MAX_EXTRA_SPHERES)
    {
        static const u32 k_BONES[4] = {3, 9, 21, 36};
        for (u32 i = 0; i < 4; i++)
        {
            xSphere& s = extraSpheres[numExtraSpheres++];
            s.center = BoneLocation(model, k_BONES[i], c);
            s.r = i == 0 ? PLSBOUND_MIDRADIUS : PLSBOUND_RADIUS;
        }
    }
    xBoundUpdate(&bound);
    // Comes last because it merges the extra spheres into the culling data, so they and the main
    // bound must be up to date.
    QuickCullMergeExtraSpheres();
}

void zHumanVehiclePlayer::DefaultUpdate(f32 dt)
{
    zPickup::TryBeGrabbedAll(this);
    zPlayer::DefaultUpdate(dt);
#ifdef X_DEBUG
    const xAnimSingle* s = model != nullptr && model->Anim != nullptr ? model->Anim->Single : nullptr;
    if (s != nullptr && s->State != nullptr && s->State->Name != nullptr)
    {
        DBprintf(DBML_VDBG, "%s %.4f\n", s->State->Name, double(s->Time));
    }
#endif
    // The player's own scene comes first; the current one stands in when none is set.
    CollideTrigger(sc != nullptr ? sc : globals.sceneCur);
    Update_Control();
    if (drawPlayerBounds)
    {
        DrawBounds();
    }
    // The timer runs on below 0, which does no harm, as Damage only asks whether it is positive.
    hitTimer -= dt;
}

void zHumanVehiclePlayer::RenderEffects()
{
    zPlayer::RenderEffects();
}

void zHumanVehiclePlayer::SetupTweaks()
{
    xDebugAddTweak("Player|Human Vehicle|Bound|PLSBOUND_RADIUS", &PLSBOUND_RADIUS, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|Draw Player Bounds", &drawPlayerBounds, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|Debug Draw", &debugDrawDebugLines, nullptr, nullptr, 0);
    zPlayer::SetupTweaks();
}

xAnimTable* zHumanVehiclePlayerCreate(s32 brainID)
{
    return zPlayerDrivenCreate<zHumanVehiclePlayer>(brainID);
}
