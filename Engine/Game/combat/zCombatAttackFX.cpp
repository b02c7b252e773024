// The presentation of a running attack: the effect window with its streak,
// slam ribbons and rings, the timed rumble and shrapnel, the player's
// motion blur, and the combat record's development aids (bound and hit
// sphere drawing, the tweak branch).

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xFX.h"
#include "xHierarchyBound.h"
#include "xModel.h"
#include "xPad.h"
#include "xRumble.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCombatAttack.h"
#include "zCombatEffects.h"
#include "zCombatEffectsLocal.h"
#include "zCommonPlayer.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zShrapnel.h"

#include <cstdio>
#include <string>

namespace
{
// The body slam's rings; the radius is the attack's, written each time.
xFXRing sSlamRings[3] = {
    {0xD7763300, 1.0f, {0, 0, 0}, 0.0f, 0.25f, 6.0f, 1.5708f, -1.5708f, 0.5f, -0.25f, {255, 255, 255, 255}, 32, 3, 1},
    {0xD7763300,
     1.5f,
     {0, 0, 0},
     0.0f,
     0.375f,
     7.0f,
     1.5708f,
     -1.5708f,
     0.375f,
     -0.1875f,
     {127, 127, 127, 127},
     32,
     2,
     1},
    {0xD7763300, 2.0f, {0, 0, 0}, 0.0f, 0.5f, 8.0f, 1.5708f, -1.5708f, 0.25f, -0.125f, {63, 63, 63, 63}, 32, 1, 1},
};
// Ring radii as fractions of the running attack's attackRadius, matched by index with sSlamRings:
// an attackRadius of 2 gives rings of 0.5, 0.75 and 1.0.
const f32 kRingRadiusScale[3] = {0.25f, 0.375f, 0.5f};

// Compares pointers with the first two entries of globals.players; the size is checked as well
// because there may be fewer. An empty slot is skipped, so a null `ent` matches nothing.
// StartEffect uses the answer to decide who needs the upgrade for a streak.
bool IsFirstTwoPlayers(const xEnt* ent)
{
    for (s32 i = 0; i < 2 && i < s32(globals.players.size()); i++)
    {
        if (globals.players[i] != nullptr && static_cast<const xEnt*>(globals.players[i]) == ent)
        {
            return true;
        }
    }
    return false;
}

// Gives null for a null entity or one that isn't a player, so callers can test the result instead
// of the type. The baseType test has to come before the casts, as a static_cast checks nothing at
// run time.
zPlayer* AsPlayer(xEnt* ent)
{
    return ent != nullptr && ent->baseType == eBaseTypePlayer ? static_cast<zPlayer*>(static_cast<zEnt*>(ent))
                                                              : nullptr;
}

bool Crossed(f32 timer, f32 a, f32 start)
{
    return timer < start && timer + a >= start;
}
} // namespace

// Tells whether the timer is inside the effect window, both ends included. Equal start and end
// mean no effect, which is what a default-built attack has. An end below the start leaves the
// window open: with start 0.2 and end -1 it is true from 0.2 on.
bool zCombat::ShouldRunEffect() const
{
    const zCombatAttack* atk = runningAttack;
    if (atk == nullptr || atk->effectStart == atk->effectEnd)
    {
        return false;
    }
    const f32 t = runningAttackTimer;
    return t >= atk->effectStart && (atk->effectEnd <= atk->effectStart || t <= atk->effectEnd);
}

// Fires the rumble and the shrapnel whose start time lies in the step from `timer` to `timer + a`.
// `timer` has to be the value before the step is added, or a start inside the step would be
// missed.
void zCombat::FireTimedExtras(xEnt* attacker, f32 timer, f32 a)
{
    // The running attack is held as const, yet the shrapnel asset found below is written back into
    // its record, so later runs of the same attack skip the lookup.
    zCombatAttack* atk = const_cast<zCombatAttack*>(runningAttack);
    if (atk == nullptr)
    {
        return;
    }
    const RumbleEffectParams& rumble = atk->rumbleEffect;
    if (rumble.emitterID != 0 && Crossed(timer, a, rumble.startTime))
    {
        // The id may name an object of another kind, so its type is compared with the three rumble
        // types before the cast; anything else is ignored.
        xBase* obj = zCombatEffects_internal::GetHooks().find_object(rumble.emitterID);
        if (obj != nullptr &&
            (obj->baseType == eBaseTypeRumbleEffect || obj->baseType == eBaseTypeRumbleSphericalEmitter ||
             obj->baseType == eBaseTypeRumbleBoxEmitter))
        {
            // The first controller rumbles, whoever attacks.
            xRumble::Manager::Get()->Add(&mPad[0], static_cast<xRumble::emitterBase*>(obj));
        }
    }
    ShrapnelEffectParams& shrap = atk->shrapnelEffect;
    if (shrap.id != 0 && Crossed(timer, a, shrap.startTime))
    {
        // A lookup that finds nothing leaves the pointer null, so it is tried again the next time
        // the start time is crossed.
        if (shrap.asset == nullptr)
        {
            shrap.asset = static_cast<zShrapnelAsset*>(xSTFindAssetOfType(shrap.id, xFourCC("SHRP")));
        }
        if (shrap.asset != nullptr)
        {
            if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(shrap.asset))
            {
                cb(shrap.asset, attacker != nullptr ? attacker->model : nullptr, nullptr, nullptr, nullptr);
            }
        }
    }
}

// Starts what the attack's effect bits ask for; several can be set at once, so each is tested by
// itself. UpdateEffect then moves the effects on frame by frame, and StopEffect ends the streak.
void zCombat::StartEffect(xEnt* e)
{
    const zCombatAttack* atk = runningAttack;
    if (atk == nullptr)
    {
        return;
    }
    runningEffect = 1;
    if ((atk->effect & zAE_SIMPLE_STREAK) != 0)
    {
        // Attackers other than the first two players show the streak unconditionally. Those two
        // need the melee upgrade at exactly level 2, and get no streak when there is no common
        // player to ask.
        bool show = true;
        if (IsFirstTwoPlayers(e))
        {
            zCommonPlayer* cp = AsPlayer(e) != nullptr ? AsPlayer(e)->AsCommonPlayer() : nullptr;
            show = cp != nullptr &&
                   cp->GetUpgradeLevel(ezCommonPlayerUpgradeType_Melee) == ezCommonPlayerUpgradeLevel_Level2;
        }
        if (show)
        {
            punchEffect.Start(atk);
        }
    }
    if ((atk->effect & zAE_TWO_BONE_STREAK) != 0)
    {
        xFAIL("Sorry, two bone streak is not currently supported.");
    }
    if ((atk->effect & zAE_FIST_CONE) != 0)
    {
        xFAIL("Sorry, fist_cone is not currently supported.");
    }
    if ((atk->effect & zAE_BODY_SLAM_RINGS) != 0)
    {
        zCombatEffects::start_slam_drop_ribbon();
        // Marks the rings as due. UpdateEffect creates them at the entity's position and clears
        // the mark, so one start gives one set of three.
        effectParam = 1;
    }
    if ((atk->effect & zAE_BODY_SLAM_DROP) != 0)
    {
        zCombatEffects::start_slam_drop_ribbon();
    }
    if ((atk->effect & zAE_BODY_SLAM_LAND) != 0)
    {
        zCombatEffects::start_slam_land_ribbon();
    }
}

void zCombat::UpdateEffect(xEnt* e, f32 a)
{
    const zCombatAttack* atk = runningAttack;
    if (atk == nullptr || e == nullptr)
    {
        return;
    }
    if ((atk->effect & zAE_SIMPLE_STREAK) != 0 && !punchEffect.IsFinished())
    {
        // The first frame only samples the part after the window opened.
        const f32 since = runningAttackTimer - atk->effectStart;
        // With the window opening at 0.50, the timer at 0.51 and a step of 0.03, the streak moves
        // on by 0.01; from the next frame on it gets the full step.
        punchEffect.Update(atk, e, since < a ? since : a);
    }
    const xVec3 pos = e->frame != nullptr ? e->frame->mat.pos : *xEntGetCenter(e);
    if ((atk->effect & zAE_BODY_SLAM_RINGS) != 0 && effectParam != 0)
    {
        const f32 r = atk->attackRadius;
        for (u32 i = 0; i < 3; i++)
        {
            sSlamRings[i].ring_radius = kRingRadiusScale[i] * r;
            zCombatEffects_internal::GetHooks().ring_create(&pos, &sSlamRings[i]);
        }
        effectParam = 0;
    }
    if ((atk->effect & zAE_BODY_SLAM_DROP) != 0)
    {
        zCombatEffects::update_slam_drop_ribbon(pos, a);
    }
    if ((atk->effect & zAE_BODY_SLAM_LAND) != 0)
    {
        zCombatEffects::update_slam_land_ribbon(pos, a);
    }
}

// Carries the streak on with its clock back at zero and its ribbons kept, whereas StartEffect
// would hand them back and take new ones. Slam ribbons and rings are left as they are.
void zCombat::ContinueEffect()
{
    if (runningAttack != nullptr && (runningAttack->effect & zAE_SIMPLE_STREAK) != 0)
    {
        punchEffect.Continue(runningAttack);
    }
}

// Stop merely marks the streak as finished: its ribbons stay out until they have no joints left,
// and RenderAfterEffect then gives them back. `runningAttack` must still be the attack being
// ended, since its effect bits decide whether the streak is stopped.
void zCombat::StopEffect(xEnt*)
{
    runningEffect = 0;
    if (runningAttack != nullptr && (runningAttack->effect & (zAE_SIMPLE_STREAK | zAE_TWO_BONE_STREAK)) != 0)
    {
        punchEffect.Stop();
    }
}

void zCombat::RenderEffectModel(xEnt*)
{
    if (runningAttack != nullptr && ShouldRunEffect())
    {
        punchEffect.RenderModels();
    }
}

// Runs without a test for a running attack, because the ribbons of a stopped streak can outlast
// the attack and are returned to the pool from here.
void zCombat::RenderAfterEffect(xEnt*)
{
    punchEffect.RenderEffects();
}

// Compares the blur the attack wants now with runningBlur and acts on a difference. It returns
// early without a running attack, so a blur that is still on when the attack is cleared needs a
// direct call of StopBlur.
void zCombat::UpdateBlur(xEnt* e, f32)
{
    const zCombatAttack* atk = runningAttack;
    if (atk == nullptr || AsPlayer(e) == nullptr)
    {
        return;
    }
    const BlurEffectParams& b = atk->blurEffect;
    const f32 t = runningAttackTimer;
    // No life, or equal start and end, means no blur. An end below the start leaves the window
    // open: start 0.1 and end 0 keep the blur on from 0.1 for as long as the attack runs.
    const bool open = b.life > 0.0f && b.start != b.end && t >= b.start && (b.end <= b.start || t <= b.end);
    if (open && !runningBlur)
    {
        StartBlur(e);
    }
    else if (!open && runningBlur)
    {
        StopBlur(e);
    }
}

void zCombat::StartBlur(xEnt* e)
{
    zPlayer* p = AsPlayer(e);
    xASSERTMSG(p != nullptr, "attacker->baseType == eBaseTypePlayer");
    if (p == nullptr || runningAttack == nullptr)
    {
        return;
    }
    // A failed activation is tried again next frame.
    if (!p->mblur_active() && !p->mblur_activate(0.0f, 0.0f))
    {
        return;
    }
    const BlurEffectParams& b = runningAttack->blurEffect;
    p->mblur_set_lifetime(b.life, b.fadeInTime);
    p->mblur_set_alpha(b.alpha, b.fadeInTime);
    runningBlur = 1;
}

// Takes lifetime and alpha to 0 with the attack's fade-out time, or with a time of 0 when there is
// no attack. It should run before `runningAttack` is cleared or replaced, because the fade-out
// time is read from there.
void zCombat::StopBlur(xEnt* e)
{
    zPlayer* p = AsPlayer(e);
    if (p == nullptr)
    {
        return;
    }
    if (p->mblur_active())
    {
        const f32 out = runningAttack != nullptr ? runningAttack->blurEffect.fadeOutTime : 0.0f;
        p->mblur_set_lifetime(0.0f, out);
        p->mblur_set_alpha(0.0f, out);
    }
    runningBlur = 0;
}

// ---- development aids ---------------------------------------------------------------

void zCombat::DrawAttack() const
{
#ifdef X_DEBUG
    const zCombatAttack* atk = runningAttack;
    if (atk == nullptr)
    {
        return;
    }
    const f32 t = runningAttackTimer;
    // Red while the hit window is open, green otherwise. Unlike in the effect window, equal start
    // and end count as open-ended here, so 0 and 0 is open from the first moment.
    const bool open = t >= atk->attackStart && (atk->attackEnd <= atk->attackStart || t <= atk->attackEnd);
    const u32 boneCount = ent != nullptr && ent->model != nullptr ? ent->model->BoneCount : 0;
    xDrawSetColor(open ? xColor_tag{255, 0, 0, 255} : xColor_tag{0, 255, 0, 255});
    for (u32 i = 0; i < k_ZCOMBAT_HIT_BONES; i++)
    {
        const zCombatHitBone& hb = atk->hitBones[i];
        // Skips unused slots and bones the model doesn't have. Without an entity or model the bone
        // count is 0, so no slot passes.
        if (hb.bone == k_ZCOMBAT_NO_BONE || hb.bone >= boneCount)
        {
            continue;
        }
        xDrawSphere(&location[i].sphere, 0);
        xDrawSphere(&location[i].previousSphere, 0);
    }
#endif
}

// Draws the entity's bounds when the development mode asks for it and the first player is less
// than 5 units away; the distance is compared squared, hence 25. Mode 1 draws the master sphere,
// other non-zero modes the whole hierarchy. Without X_DEBUG it does nothing.
void zCombatDrawBoundsOf(zCombat& c, xEnt* e)
{
#ifdef X_DEBUG
    const s32 mode = zCombatDrawBounds();
    if (mode == 0 || e == nullptr || globals.players.size() == 0 || globals.players[0] == nullptr)
    {
        return;
    }
    const xVec3* pc = xEntGetCenter(globals.players[0]);
    const xVec3* ec = e->frame != nullptr ? &e->frame->mat.pos : xEntGetCenter(e);
    const f32 dx = ec->x - pc->x;
    const f32 dy = ec->y - pc->y;
    const f32 dz = ec->z - pc->z;
    if (dx * dx + dy * dy + dz * dz >= 25.0f)
    {
        return;
    }
    const bool rootSelected = c.bounds.tweakInfo.rootSelected != 0;
    if (mode == 1)
    {
        xDrawSetColor(rootSelected ? xColor_tag{255, 255, 255, 255} : xColor_tag{0, 255, 0, 255});
        xDrawSphere(&c.bounds.master, 0);
        return;
    }
    const xColor_tag master = rootSelected ? xColor_tag{255, 255, 255, 128} : xColor_tag{0, 0, 0, 128};
    xHierarchyBoundDraw(&c.bounds, master, xColor_tag{0, 255, 0, 255}, c.bounds.tweakInfo.hilight,
                        xColor_tag{255, 255, 255, 255});
#else
    (void)c;
    (void)e;
#endif
}

#ifdef X_DEBUG
namespace
{
constexpr u32 kMaxBoneLabels = 128;
// Bone i is choice i.
struct BoneValues
{
    unsigned short v[kMaxBoneLabels];
    constexpr BoneValues() : v()
    {
        for (u32 i = 0; i < kMaxBoneLabels; i++)
        {
            v[i] = static_cast<unsigned short>(i);
        }
    }
};
constexpr BoneValues kBoneValueTable;
// The values that go with the bone names in xDebugAddSelectTweak. Since entry i holds i, the
// position of the chosen name is the bone index written to the hit bone.
const unsigned short* const kBoneValues = kBoneValueTable.v;

void ExpandCombatBranch(const tweak_info& ti);
// SetupTweaks hangs this callback on the branch, so the tweaks for each attack are added when the
// branch is expanded and not at setup.
tweak_callback MakeExpandCB()
{
    tweak_callback cb = tweak_callback::create(nullptr, nullptr, nullptr);
    cb.on_expand = ExpandCombatBranch;
    return cb;
}
const tweak_callback kExpandCB = MakeExpandCB();

// Adds the tweaks of one zCombat below its branch; the context is the `this` that SetupTweaks
// passed. The tweaks point straight into the object and its attack table, so both have to outlive
// them.
void ExpandCombatBranch(const tweak_info& ti)
{
    zCombat* c = static_cast<zCombat*>(ti.context);
    if (c == nullptr || ti.name.text == nullptr)
    {
        return;
    }
    // The name comes with a length, so the string is built from both and doesn't count on a
    // terminator.
    const std::string root(ti.name.text, ti.name.size);
    auto path = [&](const std::string& leaf) { return root + leaf; };
    xDebugAddTweak(path("|CurrentHitPoints").c_str(), &c->currentHitPoints, s16(0), s16(32767), nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(path("|MaximumHitPoints").c_str(), &c->maximumHitPoints, s16(0), s16(32767), nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(path("|flag RunningEffect").c_str(), reinterpret_cast<bool*>(&c->runningEffect), nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(path("|flag RunningBlur").c_str(), reinterpret_cast<bool*>(&c->runningBlur), nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(path("|flag Hitting").c_str(), reinterpret_cast<bool*>(&c->hitting), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("|RunningAttackTimer").c_str(), &c->runningAttackTimer, 0.0f, 1000.0f, nullptr, nullptr,
                   DTF_BUFFER);
    xHierarchyBoundAddDebugTweaks(&c->bounds, path("|Bounds").c_str(), c->DEBUG_bones, c->DEBUG_boneCount);
    // The bone names given (up to their null or the count given), for the
    // hit bones' choices.
    u32 boneLabels = 0;
    while (c->DEBUG_bones != nullptr && boneLabels < kMaxBoneLabels && c->DEBUG_bones[boneLabels] != nullptr &&
           (c->DEBUG_boneCount < 0 || boneLabels < u32(c->DEBUG_boneCount)))
    {
        boneLabels++;
    }
    for (u32 i = 0; c->attacks != nullptr && i < c->attackCount; i++)
    {
        zCombatAttack& a = c->attacks[i];
        char id[16];
        // The state id as eight hex digits, such as 0000001F, serves as the name when the entity,
        // model, animation table, state or state name is missing.
        std::snprintf(id, sizeof(id), "%08X", a.state);
        std::string stateName = id;
        xEnt* e = c->DEBUG_ent;
        if (e != nullptr && e->model != nullptr && e->model->Anim != nullptr && e->model->Anim->Table != nullptr)
        {
            if (const xAnimState* s = xAnimTableGetStateID(e->model->Anim->Table, a.state))
            {
                if (s->Name != nullptr)
                {
                    stateName = s->Name;
                }
            }
        }
        const std::string st = root + "|States|" + stateName;
        auto f = [&](const char* leaf, f32* v, f32 lo, f32 hi) {
            xDebugAddTweak((st + leaf).c_str(), v, lo, hi, nullptr, nullptr, DTF_BUFFER);
        };
        f("|AttackStart", &a.attackStart, 0.0f, 1000.0f);
        f("|AttackEnd", &a.attackEnd, 0.0f, 1000.0f);
        f("|AttackRadius", &a.attackRadius, 0.0f, 1000.0f);
        f("|EffectStart", &a.effectStart, 0.0f, 1000.0f);
        f("|EffectEnd", &a.effectEnd, 0.0f, 1000.0f);
        xDebugAddTweak((st + "|Damage").c_str(), &a.damage, s16(0), s16(32767), nullptr, nullptr, DTF_BUFFER);
        for (u32 n = 0; n < k_ZCOMBAT_HIT_BONES; n++)
        {
            char leaf[32];
            std::snprintf(leaf, sizeof(leaf), "|BoneOffset%u", n + 1);
            xDebugAddTweak((st + leaf).c_str(), &a.hitBones[n].boneOffset, nullptr, nullptr, DTF_BUFFER);
            std::snprintf(leaf, sizeof(leaf), "|Bone%u", n + 1);
            // With bone names the bone is picked from a list. Without them the raw index is edited
            // over its full range, whose top value 0xFFFF is k_ZCOMBAT_NO_BONE.
            if (boneLabels > 0)
            {
                xDebugAddSelectTweak((st + leaf).c_str(), &a.hitBones[n].bone, c->DEBUG_bones, kBoneValues, boneLabels,
                                     nullptr, nullptr, DTF_BUFFER);
            }
            else
            {
                xDebugAddTweak((st + leaf).c_str(), &a.hitBones[n].bone, u16(0), u16(0xFFFF), nullptr, nullptr,
                               DTF_BUFFER);
            }
        }
        xDebugAddTweak((st + "|Effect").c_str(), &a.effect, u16(0), zAE_COUNT, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak((st + "|Hit Effect").c_str(), &a.hitEffect, u16(0), u16(zAHE_COUNT), nullptr, nullptr,
                       DTF_BUFFER);
        f("|Blur|Start", &a.blurEffect.start, -1.0f, 1000.0f);
        f("|Blur|End", &a.blurEffect.end, -1.0f, 1000.0f);
        f("|Blur|Life", &a.blurEffect.life, 0.0f, 1000.0f);
        f("|Blur|Alpha", &a.blurEffect.alpha, 0.0f, 1000.0f);
        f("|Blur|FadeInTime", &a.blurEffect.fadeInTime, 0.0f, 1000.0f);
        f("|Blur|FadeOutTime", &a.blurEffect.fadeOutTime, 0.0f, 1000.0f);
    }
}
} // namespace
#endif

// Keeps the pointers as given, and ExpandCombatBranch reads them later, so the entity and the bone
// names have to stay alive. A negative count means that the name list is ended by a null. With a
// null branch no tweak is added.
void zCombat::SetupTweaks(const char* branch, xEnt* e, const char** bones, int count)
{
    DEBUG_ent = e;
    DEBUG_bones = bones;
    DEBUG_boneCount = count;
#ifdef X_DEBUG
    if (branch != nullptr)
    {
        xDebugAddBranchTweak(branch, &kExpandCB, this, DTF_BUFFER);
    }
#else
    (void)branch;
#endif
}
