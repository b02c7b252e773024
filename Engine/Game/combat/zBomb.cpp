/*
 * Deals area damage to objects, NPCs and players around a bound. sphere_damage wraps a centre and
 * radius in a bound and hands it to bound_damage, which walks the grids with damage_callback and
 * then goes through the players itself. Both routes use the same contact test, knockback and
 * record helpers and end in zCombatDamage, so what a hit does is decided there.
 */
#include "zBomb.h"

#include "xBound.h"
#include "xCollide.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xModel.h"
#include "zPlayer.h"

#include <cmath>

namespace
{
// Does the damage bound touch the victim's bound? On contact `hit` is the
// point of contact.
bool boundHitsBound(const xBound& damageBound, const xBound& victim, xVec3& hit)
{
    xCollis c = {};
    // The flags work both ways: this bit asks for `tohit` to be computed, and k_HIT_IT is read
    // back from the same field as the result.
    c.flags = k_HIT_CALC_TOHIT;
    xBoundHitsBound(&damageBound, &victim, &c);
    if (!(c.flags & k_HIT_IT))
    {
        return false;
    }
    const xVec3& centre = *xBoundCenter(&damageBound);
    // `tohit` is an offset from the damage bound's centre, so the centre is added to get a world
    // position: centre (10, 0, 0) with offset (2, 0, 0) gives (12, 0, 0).
    hit = xVec3{centre.x + c.tohit.x, centre.y + c.tohit.y, centre.z + c.tohit.z};
    return true;
}

// Away from the centre on the ground plane, and up; a victim straight
// above or below the centre is only pushed up.
xVec3 getKnockback(const xBound& damageBound, const xVec3& victimPos, f32 away, f32 up)
{
    const xVec3& centre = *xBoundCenter(&damageBound);
    f32 dx = victimPos.x - centre.x;
    f32 dz = victimPos.z - centre.z;
    const f32 len = std::sqrt(dx * dx + dz * dz);
    // Keeps a zero, infinite or NaN length out of the divisions, which would otherwise put NaN
    // into the victim's velocity.
    if (len > 0.0f && std::isfinite(len))
    {
        dx /= len;
        dz /= len;
    }
    else
    {
        dx = 0.0f;
        dz = 0.0f;
    }
    return xVec3{dx * away, up, dz * away};
}

// Where a victim stands: its model's position, or its bound's centre for
// an entity without a placed model.
const xVec3& VictimPos(const xEnt& ent)
{
    if (ent.model != nullptr && ent.model->Mat != nullptr)
    {
        return *xEntGetPos(&ent);
    }
    return *xBoundCenter(&ent.bound);
}

zCombatDamageInfo Record(xEnt* from, s32 damage, zHitSource source, zHitTarget target, const xVec3& knockback,
                         const xVec3& hit)
{
    // The direction is left zero and no flag bits are set, so area damage never arrives marked as
    // fire damage.
    return zCombatDamageInfo(from, damage, source, target, knockback, hit, xVec3{0.0f, 0.0f, 0.0f}, 0);
}

// Visits the entities a grid walk finds for one victim group.
struct damage_callback
{
    xEnt* from;
    // Points at the caller's bound, so the callback must not outlive the bound_damage call that
    // made it.
    const xBound* bound;
    s32 damage;
    f32 away_speed;
    f32 up_speed;
    zHitSource hit_source;
    zHitTarget hit_target;

    bool operator()(xEnt& ent) const
    {
        // Passes over the attacker and entities whose `chkby` mask is empty; returning true keeps
        // the walk going.
        if (ent.chkby == 0 || &ent == from)
        {
            return true;
        }
        xVec3 hit;
        // The grid only supplies candidates, so each one is tested against the actual bound here.
        if (boundHitsBound(*bound, ent.bound, hit))
        {
            const xVec3 kb = getKnockback(*bound, VictimPos(ent), away_speed, up_speed);
            zCombatDamage(&ent, Record(from, damage, hit_source, hit_target, kb, hit));
        }
        // The walk goes on whatever happens.
        return true;
    }
};
} // namespace

void zBomb::bound_damage(xBound& bound, xEnt* fromEnt, s32 player_damage, s32 obj_damage, s32 npc_damage,
                         f32 awayKnockback, f32 upKnockback, zHitSource hitSource, zHitTarget hitTarget)
{
    // The grid walks below take this cull data along with the bound, so it is refreshed first.
    // This is why `bound` is not const: the caller's copy is written to.
    xQuickCullForBound(&bound.qcd, &bound);

    if (obj_damage > 0)
    {
        const damage_callback cb{fromEnt, &bound, obj_damage, awayKnockback, upKnockback, hitSource, hitTarget};
        xGridCheckBound(colls_grid, bound, bound.qcd, cb);
        // Objects are spread over two grids, and the same callback serves both, so they share one
        // damage amount.
        xGridCheckBound(colls_oso_grid, bound, bound.qcd, cb);
    }
    if (npc_damage > 0)
    {
        const damage_callback cb{fromEnt, &bound, npc_damage, awayKnockback, upKnockback, hitSource, hitTarget};
        xGridCheckBound(npcs_grid, bound, bound.qcd, cb);
    }
    if (player_damage > 0 && xglobals != nullptr)
    {
        const zPlayerContainer& players = xglobals->players;
        for (s32 i = 0; i < players.size(); i++)
        {
            zPlayer* player = players[i];
            // The attacker arrives as an xEnt, so the player is converted to that type before the
            // addresses are compared.
            if (player == nullptr || static_cast<xEnt*>(player) == fromEnt)
            {
                continue;
            }
            // Each sphere the bound touches is a hit of its own.
            const xSphere* spheres = nullptr;
            const s32 count = player->GetCollisionSpheres(&spheres);
            // A blast with damage 1 that touches three of a player's spheres calls zCombatDamage
            // three times with 1 each; whether every call costs health is up to the player's
            // Damage.
            for (s32 s = 0; s < count && spheres != nullptr; s++)
            {
                xBound sb = {};
                xBoundFromSphere(sb, spheres[s]);
                xVec3 hit;
                if (boundHitsBound(bound, sb, hit))
                {
                    // Measured from the player's position, not from the sphere that was touched,
                    // so the push follows the whole body.
                    const xVec3 kb = getKnockback(bound, VictimPos(*player), awayKnockback, upKnockback);
                    zCombatDamage(player, Record(fromEnt, player_damage, hitSource, hitTarget, kb, hit));
                }
            }
        }
    }
}

void zBomb::sphere_damage(xEnt* fromEnt, const xVec3& epicenter, f32 blastRadius, s32 player_damage, s32 obj_damage,
                          s32 npc_damage, f32 awayKnockback, f32 upKnockback, zHitSource hitSource,
                          zHitTarget hitTarget)
{
    // A local bound is enough, since bound_damage fills in its cull data and finishes with it
    // before returning.
    xBound bound = {};
    xBoundFromSphere(bound, epicenter, blastRadius);
    bound_damage(bound, fromEnt, player_damage, obj_damage, npc_damage, awayKnockback, upKnockback, hitSource,
                 hitTarget);
}
