// The combat record's pass: following the animation into and out of
// attacks, moving the hit spheres, sweeping them through the players, the
// scene's grids and the level geometry, and delivering the hits.

#include "xAnim.h"
#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xModel.h"
#include "xSndMgr.h"
#include "xSurface.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCombatAttack.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zReactive.h"
#include "zScene.h"
#include "xScene.h"
#include "zSurface.h"

#include <cmath>

namespace
{
// Turns the playing animation into delivered hits. Each frame PostUpdate moves the fighter's body
// bounds, works out from the animation state which attack runs and how far it has got, and places
// the hit spheres on their bones. While the attack's time window is open, each sphere is swept
// from its last place to its new one against players, three entity grids and the level. Contacts
// end in SendObjectHit, which shows the effect and deals the damage. The steps share the running
// attack, its timer, the sphere pairs and the hit list in the combat record, so their order has to
// hold.
constexpr f32 k_SIDE_COS = 0.7071f;
// Serves two tests: positions this close on both ground axes count as one spot, and attack
// velocities this small count as not set.
constexpr f32 k_COINCIDE = 0.00001f;
constexpr f32 k_DEFAULT_KNOCKBACK = 7.0f;

// Latches at the first full hit list, so the assert in SendObjectHit is reached once and not for
// every further hit; nothing clears it.
bool sReportedHitObjectsFull = false;

// A zero-length input gives the zero vector instead of a division by zero, so callers may pass the
// difference of two coinciding points.
xVec3 Normalised(const xVec3& v)
{
    const f32 len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.0f ? xVec3{v.x / len, v.y / len, v.z / len} : xVec3{0.0f, 0.0f, 0.0f};
}

// The current single of the entity's animation, or null.
xAnimSingle* CurrentSingle(const xEnt* ent)
{
    if (ent == nullptr || ent->model == nullptr || ent->model->Anim == nullptr)
    {
        return nullptr;
    }
    return ent->model->Anim->Single;
}
} // namespace

zHitTarget zCombatGetHitTarget(xEnt* attacker, xEnt* target)
{
    if (attacker == nullptr || attacker->frame == nullptr)
    {
        return zHT_GENERAL;
    }
    return zCombatGetHitTarget(&attacker->frame->mat.pos, target);
}

// Takes the ground-plane direction from the position to the target and compares it with the
// target's own axes, so a difference in height does not matter. With the target at the origin, its
// `at` axis (0, 0, 1) and the position at (0, 0, -2), d is (0, 0, 1) and f is 1: the blow comes
// from behind, zHT_BACK.
zHitTarget zCombatGetHitTarget(const xVec3* position, xEnt* target)
{
    if (position == nullptr || target == nullptr || target->frame == nullptr)
    {
        return zHT_GENERAL;
    }
    const xMat4x3& m = target->frame->mat;
    xVec3 d{m.pos.x - position->x, 0.0f, m.pos.z - position->z};
    // Two bodies on one spot have no direction between them, so the front is given without going
    // through the dot products.
    if (std::fabs(d.x) <= k_COINCIDE && std::fabs(d.z) <= k_COINCIDE)
    {
        return zHT_FRONT;
    }
    d = Normalised(d);
    const f32 f = d.x * m.at.x + d.y * m.at.y + d.z * m.at.z;
    // The limit is the cosine of about 45 degrees: with unit axes, back and front each take a
    // quarter of the circle, and left and right share the other half.
    if (f > k_SIDE_COS)
    {
        return zHT_BACK;
    }
    if (f < -k_SIDE_COS)
    {
        return zHT_FRONT;
    }
    const f32 r = d.x * m.right.x + d.y * m.right.y + d.z * m.right.z;
    // d points away from the striking position, so a positive r means that position lies opposite
    // to m.right. With m.right at (1, 0, 0) and the position 2 units towards -x, r is 1 and the
    // result is zHT_RIGHT.
    return r > 0.0f ? zHT_RIGHT : zHT_LEFT;
}

// Does nothing here; zCombatSystemUpdateEntity calls it just before it adds the fighter to the
// frame's list.
void zCombat::PreUpdate(xEnt*, f32)
{
}

// The loop does not stop at a match, so when two attacks name the same state the later one wins.
// No table or no match gives null.
const zCombatAttack* zCombat::FindAttackState(u32 stateId) const
{
    const zCombatAttack* found = nullptr;
    for (u32 i = 0; attacks != nullptr && i < attackCount; i++)
    {
        if (attacks[i].state == stateId)
        {
            found = &attacks[i];
        }
    }
    return found;
}

// Sets only the centre; the radius stays the caller's business. mats[0] takes model space to world
// space and bone n sits at mats[n + 1], which is why the bone index is shifted by one. On a false
// return the sphere is untouched.
bool zCombat::UpdateSphere(xSphere* out, s32 bone, const xMat4x3* mats, u32 boneCount, const xVec3* offset)
{
    if (out == nullptr || mats == nullptr)
    {
        return false;
    }
    const xMat4x3& w = mats[0];
    // A negative bone pins the sphere to the model's own position, and the offset is not applied.
    if (bone < 0)
    {
        out->center = w.pos;
        return true;
    }
    // For a model of 4 bones the last matrix is mats[4], so bone 4 would already read mats[5].
    if (u32(bone) >= boneCount)
    {
        xFAIL("zCombat::UpdateSphere: bone %d beyond the model's %u bones", bone, boneCount);
        return false;
    }
    const xMat4x3& b = mats[bone + 1];
    xVec3 p = b.pos;
    if (offset != nullptr)
    {
        // Rows times vector: the offset in bone space, then the bone's place.
        p.x += offset->x * b.right.x + offset->y * b.up.x + offset->z * b.at.x;
        p.y += offset->x * b.right.y + offset->y * b.up.y + offset->z * b.at.y;
        p.z += offset->x * b.right.z + offset->y * b.up.z + offset->z * b.at.z;
    }
    // From model space to world space. With offset (1, 0, 0), an unturned bone at (0, 2, 0) and an
    // unturned model at (10, 0, 0), p is (1, 2, 0) and the centre becomes (11, 2, 0).
    out->center.x = p.x * w.right.x + p.y * w.up.x + p.z * w.at.x + w.pos.x;
    out->center.y = p.x * w.right.y + p.y * w.up.y + p.z * w.at.y + w.pos.y;
    out->center.z = p.x * w.right.z + p.y * w.up.z + p.z * w.at.z + w.pos.z;
    return true;
}

// Moves centres only, never radii. Without a model or its matrices the nodes stay where they were,
// but the master sphere still follows the entity's centre.
void zCombat::MoveBody(xEnt* e)
{
    if (e == nullptr)
    {
        return;
    }
    const xModelInstance* model = e->model;
    const xMat4x3* mats = model != nullptr ? model->Mat : nullptr;
    const u32 boneCount = model != nullptr ? model->BoneCount : 0;
    for (u32 i = 0; mats != nullptr && i < bounds.count; i++)
    {
        xHierarchyNode& node = bounds.nodes[i];
        // Init left out the nodes beyond the model's bones; a model swapped
        // since is caught here, never read past its matrices.
        if (node.bone < 0 || u32(node.bone) < boneCount)
        {
            UpdateSphere(&node.sphere, node.bone, mats, boneCount, nullptr);
        }
    }
    bounds.master.center = *xEntGetCenter(e);
}

// Development drawing of a body ("Draw Combat Bounds").
void zCombatDrawBoundsOf(zCombat& c, xEnt* e);

// The stamp tells CheckForCollision that this body already stands at its place for the current
// pass. PostUpdate calls this whatever the stamp says; only CheckForCollision looks at it first.
void zCombat::UpdateBounds(xEnt* e)
{
    MoveBody(e);
    zCombatDrawBoundsOf(*this, e);
    lastBoundUpdateTime = zCombatBoundUpdateTime();
}

void zCombat::PostUpdate(xEnt* ent, f32 dt)
{
    zCombatEffects::update_hit_effects(dt);
    if (ent == nullptr)
    {
        return;
    }
    // The body follows the bones, once per bound stamp whoever asks first.
    UpdateBounds(ent);

    // Cleared ahead of the returns below, so that it tells only of hits delivered in this pass.
    hitting = 0;
    xAnimSingle* single = CurrentSingle(ent);
    if (single == nullptr || single->State == nullptr)
    {
        return;
    }
    // The animation time this frame covers: at speed 2, a frame of 0.02 s moves the attack on by
    // 0.04.
    const f32 a = dt * single->CurrentSpeed;
    const xAnimState* s = single->State;
    const f32 t = single->Time;
    bool freshSpheres = false;
    bool restart = false;

    if (runningAttack != nullptr)
    {
        // Gets the attack and timer as the last pass left them, before the state change below can
        // clear or replace either.
        FireTimedExtras(ent, runningAttackTimer, a);
    }

    // States are compared by pointer, so the same state starting over is not seen here but by the
    // timer test further down.
    if (s != animationState || forceReset)
    {
        const bool wasRunning = runningAttack != nullptr;
        animationState = s;
        // A continuing state keeps the hit list, hitEnv and the running effects. A target struck
        // in the first state is therefore not struck again in the next one, unless the attack
        // repeats its hits.
        if ((s->UserFlags & k_ZCOMBAT_STATE_CONTINUES_ATTACK) != 0)
        {
            // An attack under way keeps its last sphere places, so the next sweep bridges the
            // change of state without a gap.
            freshSpheres = !wasRunning;
            const zCombatAttack* entry = FindAttackState(s->ID);
            if (wasRunning && entry == nullptr)
            {
                // The new state has no attack of its own, so the old one runs on and its timer
                // adds up. A timer at 0.5 reads 0.52 after a frame step of 0.02, whatever time the
                // new animation shows.
                runningAttackTimer += a;
            }
            else
            {
                // Either the state has its own attack or nothing was running. In the second case
                // the entry may be null, and the pass then ends before the spheres are moved.
                runningAttackTimer = t;
                runningAttack = entry;
                if (entry != nullptr)
                {
                    currentDamage = entry->damage;
                }
                restart = true;
            }
        }
        else
        {
            // The effect and the blur are stopped while runningAttack still names the old attack;
            // it is cleared just after.
            if (runningEffect)
            {
                StopEffect(ent);
            }
            if (runningBlur)
            {
                StopBlur(ent);
            }
            runningAttackTimer = 0.0f;
            // Emptying the list and hitEnv here lets the next attack strike the same targets and
            // the level again.
            hitObjectCount = 0;
            hitEnv = 0;
            hitObject = 0;
            runningAttack = nullptr;
            runningEffect = 0;
            runningBlur = 0;
            lastNPCDamaged = nullptr;
            forceReset = 0;
            if ((s->UserFlags & k_ZCOMBAT_STATE_STARTS_ATTACK) != 0)
            {
                runningAttackTimer = t;
                runningAttack = FindAttackState(s->ID);
                if (runningAttack != nullptr)
                {
                    currentDamage = runningAttack->damage;
                }
                xASSERTMSG(runningAttack, "Warning: cannot find animation state %s in state definition\n",
                           s->Name != nullptr ? s->Name : "");
            }
            freshSpheres = true;
        }
        forceReset = 0;
    }
    else if ((s->UserFlags & k_ZCOMBAT_STATE_CONTINUES_ATTACK) != 0 && runningAttack != nullptr &&
             s->ID != runningAttack->state)
    {
        // The state playing is not the attack's own, so its clock says nothing about the attack;
        // the timer adds up frame steps as it did on entry.
        runningAttackTimer += a;
    }
    else
    {
        // A loop only sets `restart`. The hit list stays, so a looping attack strikes a listed
        // target again only with zASF_REPEAT_HITS.
        if (runningAttackTimer > t)
        {
            restart = true; // the animation looped
        }
        runningAttackTimer = t;
    }

    const zCombatAttack* atk = runningAttack;
    if (atk == nullptr)
    {
        return;
    }
    // The model needs no test here, because CurrentSingle gives a single only for an entity that
    // has one.
    const xMat4x3* mats = ent->model->Mat;
    const u32 boneCount = ent->model->BoneCount;
    for (u32 i = 0; i < k_ZCOMBAT_HIT_BONES; i++)
    {
        const zCombatHitBone& hb = atk->hitBones[i];
        if (hb.bone == k_ZCOMBAT_NO_BONE || hb.bone >= boneCount)
        {
            continue; // a bone beyond the model's was reported at Init
        }
        sphereInfo& loc = location[i];
        // Done in each pass while the attack runs, also outside the hit window, so that the first
        // sweep inside the window covers one frame's movement and no more.
        loc.previousSphere = loc.sphere;
        loc.sphere.r = atk->attackRadius;
        UpdateSphere(&loc.sphere, s32(hb.bone), mats, boneCount, &hb.boneOffset);
        if (freshSpheres)
        {
            // The spheres may still lie where an older attack left them. Making both ends equal
            // keeps the first sweep from running across that distance and hitting whatever is in
            // between.
            loc.previousSphere = loc.sphere;
        }
    }

    const f32 timer = runningAttackTimer;
    // An end at or before the start means the window does not close. Start 0.2 with end 0 is open
    // from 0.2 onwards; start 0.2 with end 0.4 is open from 0.2 to 0.4, both included.
    const bool open = timer >= atk->attackStart && (atk->attackEnd <= atk->attackStart || timer <= atk->attackEnd);
    // Negative damage marks an attack that does not sweep at all, though its spheres and effects
    // still run; zero damage does sweep.
    if (open && atk->damage >= 0)
    {
        CheckForHit(ent);
    }

    // A delivery may have ended the attack.
    if (runningAttack != nullptr)
    {
        if (ShouldRunEffect())
        {
            if (!runningEffect)
            {
                StartEffect(ent);
            }
            else
            {
                if (restart)
                {
                    ContinueEffect();
                }
                UpdateEffect(ent, a);
            }
        }
        else if (runningEffect)
        {
            StopEffect(ent);
        }
        UpdateBlur(ent, a);
    }
    if (zCombatDrawAttack())
    {
        DrawAttack();
    }
}

void zCombat::CheckForHit(xEnt* attacker)
{
    const zCombatAttack* atk = runningAttack;
    const u32 boneCount = attacker != nullptr && attacker->model != nullptr ? attacker->model->BoneCount : 0;
    for (u32 i = 0; atk != nullptr && i < k_ZCOMBAT_HIT_BONES; i++)
    {
        if (atk->hitBones[i].bone == k_ZCOMBAT_NO_BONE || atk->hitBones[i].bone >= boneCount)
        {
            continue;
        }
        const sphereInfo& loc = location[i];
        // The radii can differ when a continuing state brings in an attack of another size; the
        // larger one is swept, so 0.3 followed by 0.5 sweeps 0.5.
        SweepSphere(attacker, loc.previousSphere.center, loc.sphere.center,
                    loc.previousSphere.r > loc.sphere.r ? loc.previousSphere.r : loc.sphere.r);
        atk = runningAttack; // a delivery may end the attack
    }
}

// One prepared sweep serves all candidates, so its collision is reset before each of them and
// every contact is judged on its own. All that are touched are reported, not just the nearest.
void zCombat::SweepSphere(xEnt* attacker, const xVec3& from, const xVec3& to, f32 radius)
{
    xVec3 dirStore{};
    const xVec3* dir = nullptr;
    // A sphere that has not moved passes a null direction on to the effects, not a zero vector.
    if (from.x != to.x || from.y != to.y || from.z != to.z)
    {
        dirStore = Normalised(xVec3{to.x - from.x, to.y - from.y, to.z - from.z});
        dir = &dirStore;
    }
    xSweptSphere sws;
    xSweptSpherePrepare(&sws, &from, &to, radius, 0);
    xSweptSphereDetectInitialPenetration(&sws);

    for (s32 i = 0; i < s32(globals.players.size()); i++)
    {
        zPlayer* p = globals.players[i];
        if (p != nullptr && static_cast<xEnt*>(p) != attacker)
        {
            xSweptSphereResetCollision(&sws);
            CheckForCollision(attacker, p, &sws, dir);
        }
    }

    xBound box{};
    box.type = k_XBOUNDTYPE_BOX;
    box.box.box = sws.box;
    box.box.center = {(sws.box.lower.x + sws.box.upper.x) * 0.5f, (sws.box.lower.y + sws.box.upper.y) * 0.5f,
                      (sws.box.lower.z + sws.box.upper.z) * 0.5f};
    auto each = [&](xEnt& cand) {
        if (&cand != attacker)
        {
            xSweptSphereResetCollision(&sws);
            CheckForCollision(attacker, &cand, &sws, dir);
        }
        return true;
    };
    xGridCheckBound(npcs_grid, box, sws.qcd, each);
    xGridCheckBound(colls_grid, box, sws.qcd, each);
    xGridCheckBound(colls_oso_grid, box, sws.qcd, each);

    // The level comes last because an entity contact above may already have set hitEnv, and then
    // the level contact is not delivered.
    if (globals.sceneCur != nullptr && globals.sceneCur->env != nullptr)
    {
        xSweptSphereResetCollision(&sws);
        CheckForCollisionEnv(attacker, globals.sceneCur->env, &sws, dir);
    }
}

// Finds the contact in one of three ways: through the target's body spheres, through a player's
// collision spheres, or through the bound and, where asked for, the model. lastNPCDamaged, hitEnv
// and hitObject are set before delivery, so they change even if SendObjectHit then drops the hit
// as a repeat.
void zCombat::CheckForCollision(xEnt* attacker, xEnt* target, xSweptSphere* sws, const xVec3* sweepDir)
{
    if (target == nullptr || !xEntIsVisible(target))
    {
        return;
    }
    // A player's attack passes over entities whose chkby lacks the player bit, unless they are
    // reactive. Other attackers are not held to this.
    if (attacker != nullptr && attacker->baseType == eBaseTypePlayer && (target->chkby & XENT_COLLTYPE_PLYR) == 0 &&
        !zReactiveIsReactive(target))
    {
        return;
    }
    // Holds even for attacks that repeat their hits: the same NPC is passed over until another NPC
    // is struck or a state that does not continue the attack is entered.
    if (target->baseType == eBaseTypeNPC && target == lastNPCDamaged)
    {
        return;
    }
    xASSERT(attacker != target);
    if (attacker == target)
    {
        return;
    }

    zHitTarget side = zHT_ENTITY;
    bool contact = false;
    // Only players and NPCs carry a combat record in their user data.
    zCombat* body = (target->baseType == eBaseTypePlayer || target->baseType == eBaseTypeNPC ||
                     target->baseType == eBaseTypeNPCEntity)
                        ? zCombatGetFrom(target)
                        : nullptr;
    if (body != nullptr && body->bounds.count > 0 && body->bounds.nodes != nullptr)
    {
        // A target whose turn in zCombatSystemUpdate is still to come has last frame's spheres; it
        // is moved now so that the sweep meets it at its present pose.
        if (body->lastBoundUpdateTime != zCombatBoundUpdateTime())
        {
            body->UpdateBounds(target);
        }
        u16 user = zHT_GENERAL;
        contact = xHierarchyBoundTest(&body->bounds, sws, &user, nullptr, false);
        // The node's own tag counts only if it is a known side, and it is replaced below when both
        // frames are there to tell the side from the attacker's position.
        side = user < zHT_COUNT ? zHitTarget(user) : zHT_GENERAL;
        if (contact && attacker != nullptr && attacker->frame != nullptr && target->frame != nullptr)
        {
            side = zCombatGetHitTarget(&attacker->frame->mat.pos, target);
        }
    }
    else if (target->baseType == eBaseTypePlayer)
    {
        // A player kind without a body table is hit through its collision
        // spheres.
        const xSphere* spheres = nullptr;
        const s32 n = static_cast<zPlayer*>(static_cast<zEnt*>(target))->GetCollisionSpheres(&spheres);
        for (s32 i = 0; spheres != nullptr && i < n; i++)
        {
            // The sweep test stands left of the || so that each sphere is tested even after a
            // contact; the other way round, the first contact would end the testing.
            contact = xSweptSphereToSphere(*sws, spheres[i].center, spheres[i].r) || contact;
        }
        side = zHT_GENERAL;
        if (contact && attacker != nullptr && attacker->frame != nullptr && target->frame != nullptr)
        {
            side = zCombatGetHitTarget(&attacker->frame->mat.pos, target);
        }
    }
    else
    {
        contact = xSweptSphereToBound(sws, &target->bound) != 0;
        if ((target->miscflags & 0x10) != 0)
        {
            side = zHT_GENERAL;
        }
        // For these entities the bound is only a first sieve. Its contact is reset before the
        // model is tested, so the place and normal reported are those of the model.
        if (contact && (target->moreFlags & 0x2) != 0 && target->model != nullptr && target->model->Data != nullptr)
        {
            if (target->collModel == nullptr)
            {
                target->collModel = target->model;
            }
            xSweptSphereResetCollision(sws);
            contact = xSweptSphereToModel(sws, target->collModel->Data,
                                          reinterpret_cast<const RwMatrix*>(target->collModel->Mat), false) != 0;
        }
    }
    if (!contact)
    {
        return;
    }
    xSweptSphereGetResults(*sws);
    const xVec3 hitLoc = sws->worldContact;
    const xVec3 hitNormal = sws->worldNormal;
    const xVec3 atContact = sws->worldPos;
    // Becomes the knockback direction when the attack sets no velocities. If both points coincide
    // it is zero, and only the upward push is left.
    const xVec3 direction = Normalised(xVec3{hitLoc.x - atContact.x, hitLoc.y - atContact.y, hitLoc.z - atContact.z});

    bool showEffect = false;
    if (target->baseType == eBaseTypeNPC)
    {
        showEffect = true;
        lastNPCDamaged = target;
    }
    else if ((target->penby & XENT_COLLTYPE_PLYR) != 0)
    {
        showEffect = true;
        // Setting hitEnv means that the level behind the thing struck gives no hit of its own for
        // the rest of this attack.
        if (target->baseType != eBaseTypeDestructObj)
        {
            hitEnv = 1;
        }
    }
    if (showEffect && attacker != nullptr && attacker->baseType == eBaseTypePlayer)
    {
        static_cast<zPlayer*>(static_cast<zEnt*>(attacker))->AttackHit(false);
    }
    hitObject = 1;
    SendObjectHit(attacker, target, target->model != nullptr ? target->model->Surf : nullptr, side, direction, hitLoc,
                  hitNormal, sweepDir, showEffect);
}

// Delivers at most one level hit per attack, since hitEnv stays set until PostUpdate enters a
// state that does not continue the attack. A player attacker is told of each contact, counted or
// not.
void zCombat::CheckForCollisionEnv(xEnt* attacker, xEnv* env, xSweptSphere* sws, const xVec3* sweepDir)
{
    if (env == nullptr || !xSweptSphereToEnv(sws, env))
    {
        return;
    }
    const zCombatAttack* atk = runningAttack;
    const bool useCB = atk != nullptr && (atk->flags & zASF_USE_ENV_COLLISION_CB) != 0;
    xASSERTMSG(!useCB || envCollision != nullptr,
               "The running attack says to use the collision callback but there is no one defined");
    xSweptSphereGetResults(*sws);
    const xVec3 hitLoc = sws->worldContact;
    const xVec3 atContact = sws->worldPos;
    const xVec3 direction = Normalised(xVec3{hitLoc.x - atContact.x, hitLoc.y - atContact.y, hitLoc.z - atContact.z});
    if (attacker != nullptr && attacker->baseType == eBaseTypePlayer)
    {
        static_cast<zPlayer*>(static_cast<zEnt*>(attacker))->AttackHit(true);
    }
    // Without the flag every contact counts. With it the callback decides, and it is asked even
    // when hitEnv already rules out a delivery; with the flag but no callback nothing counts.
    const bool counts = !useCB || (envCollision != nullptr && envCollision(attacker, sws, env));
    if (counts && !hitEnv)
    {
        hitEnv = 1;
        xSurface* surf = zSurfaceGetSurface(sws);
        // A null target means that the effect is shown but nobody is listed, pushed or damaged.
        SendObjectHit(attacker, nullptr, surf, zHT_ENV, direction, hitLoc, sws->worldNormal, sweepDir, true);
        // The surface's impact sound, skipped while its group already plays.
        const zSurfaceAsset* sa = surf != nullptr && surf->moprops != nullptr ? surf->moprops->asset : nullptr;
        if (sa != nullptr && sa->impact_sound != 0)
        {
            xSndMgrPlay(sa->impact_sound, xSnd_IFNOTPLAYING, &hitLoc);
        }
    }
    xSweptSphereResetCollision(sws);
}

void zCombat::SendObjectHit(xEnt* attacker, xEnt* target, xSurface* surf, zHitTarget side, const xVec3& direction,
                            const xVec3& hitLocation, const xVec3& hitNormal, const xVec3* sweepDir, bool showEffect)
{
    // Held for the whole delivery, because a callback or the damage may end the running attack
    // while the flags of the attack that struck are still read below.
    const zCombatAttack* atk = runningAttack;
    if (atk == nullptr)
    {
        return;
    }
    // The limit also stops hits that are never listed, such as level hits, once the list is full.
    if (hitObjectCount >= MAX_HIT_OBJECTS)
    {
        if (!sReportedHitObjectsFull)
        {
            sReportedHitObjectsFull = true;
            xASSERT(hitObjectCount < MAX_HIT_OBJECTS);
        }
        return;
    }
    if (target != nullptr && (atk->flags & zASF_REPEAT_HITS) == 0)
    {
        for (u32 i = 0; i < hitObjectCount; i++)
        {
            if (hitObjects[i] == target)
            {
                return;
            }
        }
        hitObjects[hitObjectCount++] = target;
    }
    if (showEffect)
    {
        zCombatEffects::hit_effect(atk, surf, &hitLocation, &hitNormal, sweepDir, target, false);
        if (atk->hitCB != nullptr)
        {
            atk->hitCB(attacker, atk, target, &hitLocation, &hitNormal);
        }
    }
    if (target != nullptr)
    {
        xVec3 kb;
        // Velocity away 4 and up 3, with the target towards +x, give (4, 3, 0). With neither set,
        // a direction of (0.6, 0, 0.8) gives (4.2, 7, 5.6); the upward part is then 7 whatever the
        // direction.
        if (std::fabs(atk->velocityAway) > k_COINCIDE || std::fabs(atk->velocityUp) > k_COINCIDE)
        {
            const xVec3* ac = xEntGetCenter(attacker);
            const xVec3* tc = xEntGetCenter(target);
            const xVec3 away = Normalised(xVec3{tc->x - ac->x, 0.0f, tc->z - ac->z});
            kb = {away.x * atk->velocityAway, atk->velocityUp, away.z * atk->velocityAway};
        }
        else
        {
            kb = {direction.x * k_DEFAULT_KNOCKBACK, k_DEFAULT_KNOCKBACK, direction.z * k_DEFAULT_KNOCKBACK};
        }
        const zCombatDamageInfo info(attacker, currentDamage, zHitSource(atk->source), side, kb, hitLocation, direction,
                                     0);
        zCombatDamage(target, info);
        if ((atk->flags & zASF_DECAYING_DAMAGE) != 0)
        {
            // Whole-number division takes a third off per hit: 10, 7, 5, 4, 3, 2. From 2 downwards
            // nothing more is lost. Entering an attack sets the full damage again.
            currentDamage = s16(currentDamage - currentDamage / 3);
        }
    }
    hitting = 1;
}
