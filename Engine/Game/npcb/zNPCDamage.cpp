// A behaviour NPC's damage chain, its hit reactions, freezing and the
// questions about grabbing and shields; and the boulders' way in.

#include "xBound.h"
#include "xDebug.h"
#include "xEvent.h"
#include "zBase.h"
#include "zCheats.h"
#include "zGameCalls.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zTransient.h"

#include <cmath>

namespace
{
bool FromNPC(const xBase* from)
{
    return from && from->baseType == eBaseTypeNPC;
}

// Built at compile time and indexed by NPC type, then 0 for normal or 1 for frozen, then hit
// source. Cells start zero-filled; the one set by name is where GetDamageHitReaction lands when
// both type and source are out of range and the NPC is not frozen.
constexpr auto BuildReactionTable()
{
    struct Table
    {
        ezHitReaction r[zNPC::NPC_TYPE_COUNT][2][zHS_COUNT];
    } t{};
    t.r[zNPC::NPC_TYPE_UNKNOWN][zHRS_Normal][zHS_EVENT] = zHR_FlyBack;
    return t;
}
constexpr auto kReactions = BuildReactionTable();
} // namespace

namespace zNPC
{
const ezHitReaction (&hitReactionTable)[NPC_TYPE_COUNT][2][zHS_COUNT] = kReactions.r;
}

// The order matters. valid_damage uses up the thrown-object flag, so it runs once per hit. The
// behaviours hear of the hit before deliver_damage lowers the hit points, because
// GetDamageHitReaction subtracts the damage itself and would count it twice afterwards.
void zNPC::zNPCCommon::damage(const zCombatDamageInfo& info)
{
    if (!valid_damage(info))
    {
        return;
    }
    zCombatDamageInfo copy = info;
    AdjustDamage(copy);
    manager.damage(copy);
    deliver_damage(copy);
    PlayDamageSound();
}

bool zNPC::zNPCCommon::valid_damage(const zCombatDamageInfo& info)
{
    // AboutToBeHitBy sets this flag for one hit. Object A is accepted and remembered in lastHitBy;
    // if A is announced again it is refused, until another object has hit in between. The memory
    // is updated before the invincibility test, so a hit refused there still counts as A's.
    if (hitByThrowable)
    {
        hitByThrowable = 0;
        if (aboutToBeHitBy && aboutToBeHitBy == lastHitBy)
        {
            return false; // the same thrown object hits once
        }
        lastHitBy = aboutToBeHitBy;
    }
    if (commonFlags.invincible)
    {
        return false;
    }
    // Hits without an attacker, such as those from check_transient_damage, skip the rules about
    // who may hurt whom.
    if (!info.from)
    {
        return true;
    }
    if (FromNPC(info.from))
    {
        switch (info.source)
        {
        case zHS_PROJECTILE:
        case zHS_LASER:
        case zHS_ENEMY_DAMAGE:
            return false;
        case zHS_ENEMY_FLYBACK:
            // A fly-back from another NPC is let through for its reaction; deliver_damage takes no
            // hit points for it.
            return true;
        default:
            xASSERTMSG(false, "Enemies should only deliver zHS_PROJECTILE, zHS_LASER, zHS_ENEMY_DAMAGE & "
                              "zHS_ENEMY_FLYBACK damage");
            break;
        }
    }
    return info.from != this;
}

void zNPC::zNPCCommon::AdjustDamage(zCombatDamageInfo& info)
{
    if (info.from && info.from->baseType == eBaseTypePlayer)
    {
        const zPlayer* p = static_cast<const zPlayer*>(static_cast<xEnt*>(info.from));
        if (!p->Get_humanPlayer())
        {
            // Adding a half before the cut to an integer rounds to nearest: 10 becomes 8, and 1
            // stays 1 instead of dropping to 0.
            info.damage = s32(0.75f * f32(info.damage) + 0.5f);
        }
        const u8 cheats = zCheatSecondByte();
        // This scales the value already reduced above. With both bits set the easier one wins, as
        // the harder one is only tried after it.
        if (cheats & k_ZCHEAT_MAKE_EASIER)
        {
            info.damage *= 2;
        }
        else if (cheats & k_ZCHEAT_MAKE_HARDER)
        {
            info.damage = s32(0.5f * f32(info.damage) + 0.5f);
        }
    }
    xEnt* attacker = info.from ? static_cast<xEnt*>(info.from) : nullptr;
    if (info.source != zHS_NUKE_WIX && info.source != zHS_NUKE_UZO)
    {
        perception.DamagedBy(attacker);
    }
    // Set on each accepted hit, not just a fatal one, so the last attacker is on record if this
    // hit kills. A hit with no attacker passes null.
    SetKiller(attacker);
}

void zNPC::zNPCCommon::deliver_damage(const zCombatDamageInfo& info)
{
    behavior* cur = manager.getCurrentBehavior();
    // A laser beam gets past a behaviour that refuses damage, but not past the instance's
    // ignore-all-damage setting below.
    if (info.source != zHS_LASERBEAM && cur && !cur->DamageCanBeDealt())
    {
        return;
    }
    if (inst && inst->ShouldIgnoreAllDamage())
    {
        return;
    }
    bool flyBack = false;
    if (FromNPC(info.from))
    {
        switch (info.source)
        {
        case zHS_ENEMY_DAMAGE:
        case zHS_LASER:
            return;
        case zHS_ENEMY_FLYBACK:
            flyBack = true;
            break;
        default:
            xASSERTMSG(false, "Enemies should only deliver zHS_ENEMY_DAMAGE, zHS_LASER & zHS_ENEMY_FLYBACK damage");
            break;
        }
    }
    zCombat* c = get_combat();
    if (info.from == this || !c || c->currentHitPoints <= 0)
    {
        return;
    }
    // A fly-back skips the hit point change and its events, yet is still recorded as the last hit
    // below, with damage 0.
    if (!flyBack)
    {
        const s32 old = c->currentHitPoints;
        s32 now = old - info.damage;
        if (info.from && info.from->baseType == eBaseTypePlayer)
        {
            static_cast<zPlayer*>(static_cast<xEnt*>(info.from))->RegisterDamage(info.damage, info.source);
        }
        if (now <= 0)
        {
            now = 0;
        }
        // The new value is stored before the events go out. At 0 none of the health events below
        // is sent.
        c->currentHitPoints = s16(now);
        if (now > 0)
        {
            const s32 max = c->maximumHitPoints;
            const s32 q = max / 4;
            if (old == max)
            {
                zEntEvent(this, this, eEventNPCHasTakenDamage);
            }
            // Each test is true only for the hit that crosses its mark, and one hit can cross
            // several. With a maximum of 100, going from 80 to 45 crosses 75 and 50, so both
            // events are sent, highest first. The marks are multiples of the rounded-down quarter:
            // a maximum of 10 gives 6, 4 and 2.
            if (now <= 3 * q && 3 * q < old)
            {
                zEntEvent(this, this, eEventNPCThreeQuarterHealth);
            }
            if (now <= 2 * q && 2 * q < old)
            {
                zEntEvent(this, this, eEventNPCHalfHealth);
            }
            if (now <= q && q < old)
            {
                zEntEvent(this, this, eEventNPCQuarterHealth);
            }
        }
    }
    c->lastHitDamage = s16(flyBack ? 0 : info.damage);
    c->lastHitSource = info.source;
    c->lastHitTarget = info.target;
}

ezHitReaction zNPC::zNPCCommon::GetDamageHitReaction(const zCombatDamageInfo& info, ezHitReactionState state)
{
    // Out-of-range types and sources fall back to valid cells, so the lookup stays inside the
    // table.
    const u32 type = GetNPCType() < u32(NPC_TYPE_COUNT) ? GetNPCType() : u32(NPC_TYPE_UNKNOWN);
    const s32 src = info.source >= 0 && info.source < zHS_COUNT ? s32(info.source) : s32(zHS_EVENT);
    const s32 st = state == zHRS_Frozen ? 1 : 0;
    const ezHitReaction v = hitReactionTable[type][st][src];
    // The beam's reaction is fixed and ignores the table, the current behaviour and the remaining
    // hit points.
    if (info.source == zHS_LASERBEAM)
    {
        return state == zHRS_Frozen ? zHR_Smash : zHR_FlyBack;
    }
    behavior* cur = manager.getCurrentBehavior();
    if (cur && cur == manager.behaviorProjectile)
    {
        xASSERTMSG(state == zHRS_Normal, "inState == zHRS_Normal");
        // An NPC in the projectile behaviour must get a reaction that moves it on, so none and
        // plain damage both become a fly-back.
        return v != zHR_None && v != zHR_Damage ? v : zHR_FlyBack;
    }
    if (cur && !cur->DamageTransitionAllowable())
    {
        return zHR_None;
    }
    const zCombat* c = get_combat();
    const s32 hp = c ? c->currentHitPoints : 0;
    // Expects the hit points from before this hit. With 30 left, 29 damage gives the table's
    // reaction and 30 counts as fatal. An NPC without combat data counts as having 0.
    if (hp - info.damage > 0)
    {
        return v;
    }
    if (state == zHRS_Frozen)
    {
        return zHR_Smash;
    }
    return v == zHR_None || v == zHR_Damage ? zHR_FlyBack : v;
}

void zNPC::zNPCCommon::check_transient_damage()
{
    if (bound.type == 0)
    {
        return;
    }
    xBox box;
    xBoundGetBox(box, bound);
    zTransient::damage_result results[8]{};
    s32 n = zTransient::check_damage(results, box, 8, zTransient::COLL_TYPE_NPC, 3);
    n = n > 8 ? 8 : n;
    for (s32 i = 0; i < n; i++)
    {
        const zTransient::damage_result& r = results[i];
        // The query used the box around the bound, which can reach further than the bound itself,
        // so each result is tested again.
        if (!xBoundHitsBound(r.bound, bound))
        {
            continue;
        }
        xVec3 dir = r.knockbackDir;
        // With no direction given, the NPC is pushed from the damage's centre towards its own, or
        // straight up when the two nearly coincide and the length is too small to divide by.
        if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f)
        {
            xVec3 c{}, rc{};
            xBoundGetCenter(&bound, &c);
            xBoundGetCenter(&r.bound, &rc);
            dir = {c.x - rc.x, c.y - rc.y, c.z - rc.z};
            const f32 len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
            dir = len > 0.00001f ? xVec3{dir.x / len, dir.y / len, dir.z / len} : xVec3{0, 1, 0};
        }
        xVec3 at{};
        xBoundGetCenter(&r.bound, &at);
        const zHitSource source = r.source >= 0 && r.source < zHS_COUNT ? zHitSource(r.source) : zHS_GENERAL;
        const xVec3 kb{dir.x * r.knockbackAmt, dir.y * r.knockbackAmt, dir.z * r.knockbackAmt};
        // No attacker: the damage entry hands it to this NPC's own chain.
        zCombatDamage(this, zCombatDamageInfo(nullptr, s32(r.damage), source, zHT_GENERAL, kb, at, dir,
                                              source == zHS_FIRE ? 1 : 0));
    }
}

void zNPC::zNPCCommon::AboutToBeHitBy(xEnt* ent)
{
    if (ent)
    {
        aboutToBeHitBy = ent;
        hitByThrowable = 1;
    }
}

void zNPC::zNPCCommon::ResetHitBy()
{
    aboutToBeHitBy = lastHitBy;
    hitByThrowable = 0;
}

bool zNPC::zNPCCommon::Freeze(f32 amount)
{
    // A multiplier of 0 marks an NPC that cannot freeze, and the test also guards the division
    // below.
    if (!xBaseIsEnabled(this) || freezeMultiplier == 0.0f)
    {
        return false;
    }
    behavior* cur = manager.getCurrentBehavior();
    xASSERTMSG(cur, "cur");
    if (!cur || !cur->CanBeFrozen())
    {
        return false;
    }
    zNPCOneLinerPlayInternal(this, ezOLT_Frozen, ezOLP_Medium);
    skipThaw = 1;
    // A larger multiplier resists more: an amount of 0.5 with a multiplier of 2 adds 0.25. The
    // clamp to exactly 1.0 is what lets the equality test below detect a full freeze.
    freezeValue += amount / freezeMultiplier;
    if (freezeValue > 1.0f)
    {
        freezeValue = 1.0f;
    }
    if (freezeColorValue < freezeValue)
    {
        freezeColorValue = freezeValue;
    }
    if (freezeValue == 1.0f)
    {
        xASSERTMSG(manager.behaviorFrozen, "manager.getFrozenBehavior()");
        if (manager.behaviorFrozen)
        {
            manager.setBehavior(manager.behaviorFrozen);
        }
        return true;
    }
    return false;
}

void zNPC::zNPCCommon::UpdateFrozen(f32 dt)
{
    if (skipThaw || freezeMultiplier == 0.0f)
    {
        return;
    }
    behavior* cur = manager.getCurrentBehavior();
    xASSERTMSG(cur, "manager.getCurrentBehavior()");
    if (cur &&
        (cur == manager.behaviorFrozen || cur == manager.behaviorFrozenCarry || cur == manager.behaviorFrozenThrow))
    {
        return;
    }
    freezeValue -= dt / freezeMultiplier;
    if (freezeValue < 0.0f)
    {
        freezeValue = 0.0f;
    }
    // The colour fades at the faster of 1.5 per second and the thaw rate. With a multiplier of 2 a
    // full freeze thaws in 2 seconds, while its colour is gone in about 0.67.
    const f32 step = 1.5f * dt > dt / freezeMultiplier ? 1.5f * dt : dt / freezeMultiplier;
    freezeColorValue -= step;
    if (freezeColorValue < 0.0f)
    {
        freezeColorValue = 0.0f;
    }
}

bool zNPC::zNPCCommon::IsGrabbable()
{
    zPlayer* p = globals.players.size() > 0 ? globals.players.playerArray[0] : nullptr;
    zCommonPlayer* first = p ? p->AsCommonPlayer() : nullptr;
    // Only the first player's upgrade counts. Testing behaviorDamage first keeps a missing
    // behaviour from matching a null current one.
    return first && first->GetUpgradeLevel(ezCommonPlayerUpgradeType_Distance) >= 1 && manager.behaviorDamage &&
           manager.getCurrentBehavior() == manager.behaviorDamage;
}

bool zNPC::zNPCCommon::IsShielding()
{
    return manager.behaviorShield && manager.getCurrentBehavior() == manager.behaviorShield;
}

// A boulder that harms NPCs hits a behaviour NPC through its damage chain;
// the component NPCs' entities take boulder hits through the hit event.
void zNPCCommon_Damage(xEnt* npc, xBase* from, s32 damage, zHitSource source)
{
    if (zNPC::zNPCCommon* c = zNPC::AsCommon(npc))
    {
        const xVec3 zero{0, 0, 0};
        // The hit carries no knockback or direction, and the NPC's own position serves as the
        // point of impact.
        c->damage(zCombatDamageInfo(from, damage, source, zHT_GENERAL, zero, c->GetPos(), zero, 0));
    }
}
