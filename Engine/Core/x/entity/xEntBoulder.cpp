/*
 * Drives a rolling sphere entity that picks up forces, moves, collides, bounces and turns its
 * speed into spin, wear and sound. Init hooks the update, render and event callbacks into the
 * entity, fits the collision sphere to the model and ends in a reset to the asset's state. Forces
 * and impulses gathered between updates are spent by the next update, which borrows one collision
 * record shared by the boulders. Hits, timers and deadly surfaces send the kill event, whose
 * handler clears the update pointer, and that null pointer marks a dead boulder until a reset
 * event revives it. With X_DEBUG defined, a pad-driven debug mode can select, push and follow the
 * scene's boulders.
 */
#include "xEntBoulder.h"

#include "xDebug.h"
#include "RwFrame.h"
#include "RwCamera.h"
#include "xCamScreen.h"
#include "iDebug.h"
#include "xDebugMode.h"
#include "xDraw.h"
#include "xEntCollide.h"
#include "xEntDebug.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xGroup.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xMath.h"
#include "zGameCalls.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xModelRender.h"
#include "iModel.h"
#include "xShadowSimple.h"
#include "xShadow.h"
#include "xPad.h"
#include "RpClump.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSndMgr.h"
#include "xUpdateCull.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zPad.h"
#include "xSurface.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include <bit>
#include <cmath>
#include <cstring>

// Lent to a boulder for the length of its update, so its contents hold for that update alone and
// must not be kept afterwards.
xEntCollis sBoulderCollis;

namespace
{
#ifdef X_DEBUG
s32 sBoulderDebugID = -1;
#endif

// Gives null while there are no globals, so callers must be ready to pass on a null scene.
xScene* CurrentScene()
{
    return reinterpret_cast<xScene*>(xglobals ? xglobals->sceneCur : nullptr);
}

// Both kinds are cast to xEntBoulder once this holds, and a null pointer counts as no boulder.
bool IsBoulderKind(const xBase* b)
{
    return b && (b->baseType == eBaseTypeBoulder || b->baseType == eBaseTypeFrozenProjectile);
}

// The quick-cull data and the grid cell both derive from the bound, so this has to follow a change
// of the bound's centre before anything searches by it.
void RefreshCull(xEntBoulder* ent)
{
    xQuickCullForBound(&ent->bound.qcd, &ent->bound);
    zGridUpdateEnt(ent);
}

// Water and the like: a boulder passes through a model whose surface one
// can swim in.
bool SurfaceSwimmable(const xModelInstance* m)
{
    return m && m->Surf && m->Surf->moprops && m->Surf->moprops->asset && m->Surf->moprops->asset->swimmable_surface;
}

// A zero vector is left as it is instead of being divided by zero; later dot products with it then
// give 0.
void SafeNormalize(xVec3& v)
{
    const f32 len = xVec3Length(&v);
    if (len > 0.0f)
    {
        v *= 1.0f / len;
    }
}
} // namespace

void xEntBoulder_Init(void* ent, void* asset)
{
    xEntBoulder_Init(static_cast<xEntBoulder*>(ent), static_cast<xEntAsset*>(asset));
}

// A null entity or asset leaves everything untouched. The second half is a separate function for
// callers that have already run xEntInit.
void xEntBoulder_Init(xEntBoulder* ent, xEntAsset* asset)
{
    xASSERTMSG(ent, "ent");
    if (!ent || !asset)
    {
        return;
    }
    xEntInit(ent, asset);
    xEntBoulder_InitNoEntInit(ent, asset);
}

// The order matters: the model is parsed and basset is set before the fit, which reads both, and
// the mass is corrected before the reset puts the boulder into play.
void xEntBoulder_InitNoEntInit(xEntBoulder* ent, xEntAsset* asset)
{
    ent->collType = XENT_COLLTYPE_DYN;
    ent->collLev = XENT_COLLLEV_BOUND;
    ent->bound.type = k_XBOUNDTYPE_SPHERE;
    ent->moreFlags |= XENT_MORE_FLAGS_HITTABLE;

    zEntParseModelInfo(ent, asset->modelInfoID);

    // Shadow records: the blob cache and the projected-shadow record live
    // in the boulder.
    ent->entShadow = &ent->entShadow_embedded;
    ent->simpShadow = &ent->simpShadow_embedded;
    xShadowSimple_CacheInit(ent->simpShadow, ent, 80);
    ent->entShadow_embedded = xEntShadow{};
    ent->entShadow_embedded.pos = asset->pos;
    ent->entShadow_embedded.vec = {0.0f, 1.0f, 0.0f};
    ent->frame = static_cast<xEntFrame*>(
        xMemAlloc(gActiveHeap, (u32)sizeof(xEntFrame), 0, eMemMgrTag_Anim, 0, __FILE__, __func__, __LINE__));
    static_assert(sizeof(xEntFrame) <= 240);
    // Stays null between updates; the update lends the shared record and takes it back.
    ent->collis = nullptr;

    // The boulder's own settings lie directly behind the xEntAsset in the same block, so the asset
    // passed in must be the combined record. basset points into it, and writes through basset
    // change the asset data.
    ent->basset = reinterpret_cast<xEntBoulderAsset*>(reinterpret_cast<u8*>(asset) + sizeof(xEntAsset));
    ent->eventFunc = xEntBoulderEventCB;
    ent->update = xEntBoulder_EntUpdate;
    ent->bupdate = xEntBoulder_BUpdate;
    ent->render = xEntBoulder_Render;
    ent->link = ent->linkCount ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + 148) : nullptr;

    // Without a model the entity has no frame placement yet: fit with the
    // default sphere all the same so the bound is usable.
    xEntBoulder_FitToModel(ent);

    // The mass is a divisor in the update, so zero or less is replaced by 1, in the asset itself.
    if (ent->basset->mass <= 0.0f)
    {
        ent->basset->mass = 1.0f;
    }

    xEntBoulder_Reset(ent, CurrentScene());
    ent->currSndFX = (u32)-1;
    ent->lastRolling = 0;
    ent->rollingID = 0;

#ifdef X_DEBUG
    if (ent->model)
    {
        xEntDebugAdd(ent);
    }
#endif
    ent->baseFlags |= k_XBASE_IS_ENTITY;
}

// Sets the sphere's radius, its inverse and its centre in model space. The update later turns
// localCenter with the boulder to find the sphere's place in the world.
void xEntBoulder_FitToModel(xEntBoulder* ent)
{
    xVec3 center = {0.0f, 0.0f, 0.0f};
    f32 radius = 0.5f;
    if (!ent->model || !ent->model->Data)
    {
        xASSERTMSG(ent->model, "Boulder 0x%X doesn't have a model. This will crash the engine!",
                   ent->asset ? ent->asset->base.id : 0u);
    }
    else
    {
        const RwSphere* s = RpAtomicGetBoundingSphere(ent->model->Data);
        center = {s->center.x, s->center.y, s->center.z};
        radius = s->radius;
    }
    // An axle boulder may roll on a radius of its own choosing, such as a wheel whose model sphere
    // is larger than its rim; zero keeps the model's radius.
    if ((ent->basset->flags & k_XBOULDER_AXLE) && ent->basset->fSphereRadius > 0.0f)
    {
        radius = ent->basset->fSphereRadius;
    }
    ent->bound.sph.r = radius;
    // A model with an empty bound would make the rolling speed infinite.
    ent->fOOSphRadius = radius > 0.0f ? 1.0f / radius : 0.0f;
    ent->localCenter = center;
    const xVec3* pos = ent->model ? &ent->model->Mat->pos : &ent->asset->pos;
    xVec3Add(&ent->bound.sph.center, &center, pos);
}

// The colour multipliers and the opacity are written into the asset before xEntSetup runs, so that
// it works from these values and not from whatever an earlier run left there.
void xEntBoulder_Setup(xEntBoulder* ent)
{
    ent->asset->redMult = 1.0f;
    ent->asset->greenMult = 1.0f;
    ent->asset->blueMult = 1.0f;
    ent->asset->seeThru = ent->model ? ent->model->Alpha : 1.0f;
    xEntSetup(ent);
}

// Takes an untyped object and ignores null and other kinds.
void xEntBoulder_Setup(xBase* boulder)
{
    if (IsBoulderKind(boulder))
    {
        xEntBoulder_Setup(static_cast<xEntBoulder*>(boulder));
    }
}

// Restores motion, timers and hit points from the asset. It doesn't touch the update pointer, so a
// killed boulder needs the caller to set that again, as the reset event does.
void xEntBoulder_Reset(xEntBoulder* ent, xScene*)
{
    ent->initNonCollideTime = ent->basset->fInitNonCollideTime;
    ent->chkby = 0x1C;
    ent->penby = 0x10;
    ent->collis_pen = 0;
    // During the initial grace time the mask lacks the bits 0x06; the update switches to 0x4E when
    // the time runs out.
    ent->collis_chk = ent->initNonCollideTime == 0.0f ? 0x4E : 0x48;
    xEntReset(ent);
    ent->force = {0.0f, 0.0f, 0.0f};
    ent->instForce = {0.0f, 0.0f, 0.0f};
    ent->vel = {0.0f, 0.0f, 0.0f};
    // A unit axis rather than zero, because the update blends new roll axes into this one.
    ent->rotVec = {1.0f, 0.0f, 0.0f};
    ent->angVel = 0.0f;
    // The update counts down only while the value is above zero, so -1 means no time limit.
    ent->timeToLive = (ent->basset->flags & k_XBOULDER_KILLTIMER) ? ent->basset->killtimer : -1.0f;
    ent->hitpoints = (s32)ent->basset->hitpoints;
}

// Gives the shared collision record back on every return path.
namespace
{
struct CollisLoan
{
    xEntBoulder* ent;
    ~CollisLoan()
    {
        // A record that somebody else attached to the boulder is left in place; just the shared
        // one is detached.
        if (ent->collis == &sBoulderCollis)
        {
            ent->collis = nullptr;
        }
    }
};

// Without a model the placement is read from the entity's own frame, which init allocates.
xMat4x3* Frame(xEntBoulder* ent)
{
    return ent->model ? ent->model->Mat : &ent->frame->mat;
}
} // namespace

void xEntBoulder_EntUpdate(xEnt* ent, xScene* sc, float dt)
{
    xEntBoulder_Update(static_cast<xEntBoulder*>(ent), sc, dt);
}

// Spends the forces, moves the sphere, gathers contacts, pushes the centre out by their mean, then
// rebuilds the velocity from the distance really covered. Spin, placement and sound follow from
// that result. The time step must be above zero, because the velocity is found by dividing by it.
void xEntBoulder_Update(xEntBoulder* ent, xScene* sc, float dt)
{
    const xEntBoulderAsset* ba = ent->basset;

    // Runs out before the collision record is lent, so the early return has nothing to give back.
    if (ent->timeToLive > 0.0f)
    {
        ent->timeToLive -= dt;
        if (ent->timeToLive <= 0.0f)
        {
            zEntEvent(ent, ent, eEventKill);
            return;
        }
    }
    if (ent->initNonCollideTime > 0.0f)
    {
        ent->initNonCollideTime -= dt;
        if (ent->initNonCollideTime <= 0.0f)
        {
            ent->collis_chk = 0x4E;
        }
    }

    if (!ent->collis)
    {
        ent->collis = &sBoulderCollis;
    }
    CollisLoan loan{ent};
    // The masks are copied in each update because the shared record still carries those of the
    // boulder that used it last.
    ent->collis->chk = ent->collis_chk;
    ent->collis->pen = ent->collis_pen;
    ent->collis->post = nullptr;
    ent->collis->depenq = nullptr;

    xMat4x3* mat = Frame(ent);
    xVec3 center;
    // The multiply only rotates, so the position is added by hand to get the sphere's centre in
    // the world.
    xMat3x3RMulVec(&center, mat, &ent->localCenter);
    center += mat->pos;
    xVec3 oldCenter = center;

    const f32 mass = ba->mass > 0.0f ? ba->mass : 1.0f;
    ent->vel.y -= ba->gravity * dt;
    // An instant force acts at once, a plain force over the time step. With mass 2 and a step of
    // 0.02, an instant force of 10 adds 5 to the velocity and a plain force of 10 adds 0.1. Both
    // are cleared after use, so a lasting push must be added again for each update.
    xVec3AddScaled(&ent->vel, &ent->instForce, 1.0f / mass);
    ent->instForce = {0.0f, 0.0f, 0.0f};
    xVec3AddScaled(&ent->vel, &ent->force, dt / mass);
    ent->force = {0.0f, 0.0f, 0.0f};

    xVec3 disp;
    xVec3SMul(&disp, &ent->vel, dt);
    center += disp;
    ent->bound.sph.center = center;
    RefreshCull(ent);
    xEntBeginUpdate(ent, sc, dt);
    // From here the entity frame carries the placement; the end of the
    // update hands it to the model.
    if (ent->frame)
    {
        mat = &ent->frame->mat;
    }

    // A move of more than half a radius counts as fast: the bounce then
    // applies whatever the approach angle, and the move is swept through
    // the scene so that a fast boulder cannot pass through a thin wall.
    const f32 r = ent->bound.sph.r;
    const bool fastMove = xVec3Length2(&disp) > (0.5f * r) * (0.5f * r);
    xSweptSphere sws;
    // Prepared for slow moves too, since the player test further down uses the same sweep.
    xSweptSpherePrepare(&sws, &oldCenter, &center, r, 0);

    // The type is changed just for the sweep and the collision pass, and is put back before the
    // surface test can leave the function.
    ent->collType = XENT_COLLTYPE_PLYR;
    if (fastMove && xSweptSphereToScene(&sws, sc, ent, XENT_COLLTYPE_PLYR, 0))
    {
        const f32 travel = sws.dist;
        if (travel - sws.curdist > 0.5f * r)
        {
            // Back to half a radius past the contact.
            const f32 back = 1.0f - (sws.curdist + 0.5f * r) / travel;
            // With radius 1, a move of 4 and contact at 2, back is 1 - 2.5 / 4 = 0.375, which
            // leaves the centre 2.5 along the move. The boulder stays partly inside the surface,
            // so that the collision pass still reports the contact.
            xVec3AddScaled(&center, &disp, -back);
            // The starting point shifts by the same amount, so the difference between the two
            // still equals the full move and the velocity rebuilt from it isn't cut by the
            // pull-back.
            xVec3AddScaled(&oldCenter, &disp, -back);
            ent->bound.sph.center = center;
            RefreshCull(ent);
        }
    }
    xEntCollide(ent, sc, dt);
    ent->collType = XENT_COLLTYPE_DYN;

    if (xEntBoulder_KilledBySurface(ent, sc, dt))
    {
        return;
    }

    xVec3 sum = {0.0f, 0.0f, 0.0f};
    s32 count = 0;
    xEntCollis* coll = ent->collis;
    // Adds one contact to the mean. Normally just the part of the push along the contact normal
    // counts: normal (0, 1, 0) with push (0.2, 0.5, 0) adds (0, 0.5, 0). The whole-depenetration
    // flag adds the push unchanged.
    auto addDepen = [&](const xCollis& c) {
        if (ba->flags & k_XBOULDER_WHOLE_DEPEN)
        {
            sum += c.depen;
        }
        else
        {
            xVec3AddScaled(&sum, &c.norm, xVec3Dot(&c.norm, &c.depen));
        }
        count++;
    };
    for (u32 i = coll->env_sidx; i < coll->env_eidx; i++)
    {
        addDepen(coll->colls[i]);
    }
    for (u32 i = coll->dyn_sidx; i < coll->dyn_eidx; i++)
    {
        xCollis& c = coll->colls[i];
        xEnt* other = static_cast<xEnt*>(c.optr);
        // Skipped before anything is counted, so such a model neither pushes the boulder nor makes
        // it count as touching something.
        if (other && SurfaceSwimmable(other->model))
        {
            continue;
        }
        if (other && other->baseType == eBaseTypeButton)
        {
            zEntButton_Press(reinterpret_cast<_zEntButton*>(other), 0);
            zEntButton_Hold(reinterpret_cast<_zEntButton*>(other), 0);
        }
        // Two boulders trade momentum along the line of contact. The impulses go into instForce,
        // which this update has already spent, so this boulder feels its share in its next update.
        if (other && other->baseType == eBaseTypeBoulder && other != ent)
        {
            xEntBoulder* ob = static_cast<xEntBoulder*>(other);
            xVec3 n = c.depen;
            SafeNormalize(n);
            const f32 a = xVec3Dot(&ent->vel, &n);
            const f32 b = xVec3Dot(&ob->vel, &n);
            const f32 m1 = mass;
            const f32 m2 = ob->basset->mass > 0.0f ? ob->basset->mass : 1.0f;
            // With both masses 1, this boulder closing at a = -3 and the other at rest, j is 2 * 3
            // / 2 = 3. At bounce 1 this boulder gains 3 along n and stops, while the other leaves
            // at 3 the opposite way.
            const f32 j = 2.0f * m1 * m2 * (b - a) / (m1 + m2);
            xVec3 imp;
            xVec3SMul(&imp, &n, j * ba->bounce);
            xEntBoulder_AddInstantForce(ent, &imp);
            xVec3SMul(&imp, &n, -j * ob->basset->bounce);
            xEntBoulder_AddInstantForce(ob, &imp);
        }
        addDepen(c);
    }
    // The last three values hand the receiver the boulder's velocity before the contacts change
    // it.
    const f32 hitParams[6] = {25.0f, 12.0f, 0.0f, ent->vel.x, ent->vel.y, ent->vel.z};
    for (u32 i = coll->stat_sidx; i < coll->stat_eidx; i++)
    {
        xCollis& c = coll->colls[i];
        xEnt* other = static_cast<xEnt*>(c.optr);
        if (other && SurfaceSwimmable(other->model))
        {
            continue;
        }
        // The flags decide just whether the hit event is sent; a skipped object still pushes the
        // boulder out. Another boulder met here takes the hit if its own asset allows player hits.
        if (other && (other->moreFlags & XENT_MORE_FLAGS_HITTABLE))
        {
            const bool skipDestruct =
                other->baseType == eBaseTypeDestructObj && (ba->flags & k_XBOULDER_NO_DESTRUCT_HIT);
            const bool skipBoulder = other->baseType == eBaseTypeBoulder &&
                                     !(static_cast<xEntBoulder*>(other)->basset->flags & k_XBOULDER_PLAYER_HITS);
            if (!skipDestruct && !skipBoulder)
            {
                zEntEvent(ent, other, eEventHit, hitParams);
            }
        }
        addDepen(c);
    }
    for (u32 i = coll->npc_sidx; i < coll->npc_eidx; i++)
    {
        xCollis& c = coll->colls[i];
        if ((ba->flags & k_XBOULDER_HARMS_NPC) && c.optr)
        {
            xEnt* npc = static_cast<xEnt*>(c.optr);
            // The damage comes from the asset's hit points, not the current ones, so a worn
            // boulder strikes as hard as a fresh one.
            zNPCCommon_Damage(npc, ent, (s32)ba->hitpoints, zHS_PROJECTILE);
            zEntEvent(ent, npc, eEventHit, hitParams);
        }
        addDepen(c);
    }

    // The players: a slightly smaller sphere along the same move.
    sws.radius *= 0.95f;
    zPlayer* player = nullptr;
    if (xSweptSphereToPlayer(&sws, sc, ent, &player, XENT_COLLTYPE_DYN, XENT_COLLTYPE_DYN) && player)
    {
        // A harmful boulder deals its damage and rolls on without being pushed. Otherwise the
        // player acts as one more contact, with the push running from the end of the move back to
        // the swept contact position.
        if (ba->flags & k_XBOULDER_HARMS_PLAYER)
        {
            zPlayerDamage(player, ent, f32(ba->hitpoints), zHS_PROJECTILE);
        }
        else
        {
            xSweptSphereGetResults(&sws);
            xCollis c{};
            xVec3Sub(&c.depen, &sws.worldPos, &sws.end);
            c.norm = sws.worldNormal;
            addDepen(c);
        }
    }

    // The mean rather than the sum keeps several contacts with one surface from pushing too far:
    // upward pushes of 0.4 and 0.2 move the centre up by 0.3.
    if (count)
    {
        xVec3AddScaled(&center, &sum, 1.0f / (f32)count);
    }

    // Whatever movement a contact took away is missing from the new velocity. The push-out could
    // also add speed, so the result is held to the smaller of the speed before contact and maxVel:
    // at speed 5 with maxVel 20, a rebuilt speed of 7 is scaled back to 5.
    xVec3 newVel;
    xVec3Sub(&newVel, &center, &oldCenter);
    newVel *= 1.0f / dt;
    const f32 speed = xVec3Length(&ent->vel);
    const f32 s = speed < ba->maxVel ? speed : ba->maxVel;
    const f32 newSpeed = xVec3Length(&newVel);
    if (newSpeed > s)
    {
        newVel *= newSpeed > 0.0f ? s / newSpeed : 0.0f;
    }

    // Speed along the mean push direction, negative when moving into the surface. The impact sound
    // below reads it too, and it stays 0 without a contact.
    f32 vn = 0.0f;
    if (count)
    {
        xVec3 n = sum;
        SafeNormalize(n);
        vn = xVec3Dot(&ent->vel, &n);
        if (!(ba->flags & k_XBOULDER_WHOLE_DEPEN))
        {
            // A slow boulder bounces only off a steep enough impact, a fast one at whatever angle,
            // and both must exceed bounceDamp. With bounce 0.25 the ratio must be under -0.75:
            // speed 10 straight on gives -1 and bounces, while an approach of 5 gives -0.5 and
            // does not.
            if (ba->bounce != 0.0f && (fastMove || (s > 0.0f && vn / s < ba->bounce - 1.0f)) && -vn > ba->bounceDamp)
            {
                const f32 along = xVec3Dot(&newVel, &n);
                // Replaces the part along the normal rather than adding to it, so an impact of 10
                // with bounce 0.25 leaves at exactly 2.5.
                xVec3AddScaled(&newVel, &n, -ba->bounce * vn - along);
            }
            if (ba->friction != 0.0f)
            {
                // Friction works on the sliding part of the velocity before contact. Sliding at 10
                // with friction 0.5 and a step of 0.02 costs 0.1.
                xVec3 tang = ent->vel;
                xVec3AddScaled(&tang, &n, -vn);
                xVec3AddScaled(&newVel, &tang, -ba->friction * dt);
            }
        }
    }
    ent->vel = newVel;

    // Spin changes only while something is touched; in the air the boulder keeps its axis and
    // angular speed.
    if (count)
    {
        // A wheel can't slide along its axle, so that part of the velocity is removed. Bone index
        // 0 stands for the model's own matrix; another index takes the bone's matrix combined with
        // it. The right flag wins over the up flag, and with neither the at axis is used.
        if ((ba->flags & k_XBOULDER_AXLE) && ent->model)
        {
            xMat4x3 axleMat = *ent->model->Mat;
            if (ba->uBoneIndex && ba->uBoneIndex <= ent->model->BoneCount)
            {
                xMat4x3 bone = ent->model->Mat[ba->uBoneIndex];
                xMat3x3Mul(&axleMat, &bone, ent->model->Mat);
            }
            xVec3 axle = (ba->flags & k_XBOULDER_AXLE_RIGHT) ? axleMat.right
                         : (ba->flags & k_XBOULDER_AXLE_UP)  ? axleMat.up
                                                             : axleMat.at;
            SafeNormalize(axle);
            xVec3AddScaled(&ent->vel, &axle, -xVec3Dot(&ent->vel, &axle));
        }
        xVec3 target;
        // When the pushes nearly cancel, the cross product has no reliable direction. The fallback
        // is the same product with the push taken as straight up: (0, 1, 0) crossed with the
        // velocity gives (z, 0, -x).
        if (xVec3Length2(&sum) < 0.001f)
        {
            target = {ent->vel.z, 0.0f, -ent->vel.x};
        }
        else
        {
            xVec3Cross(&target, &sum, &ent->vel);
        }
        SafeNormalize(target);
        xVec3 blended;
        // Stickiness is the share taken over per update: 1 adopts the rolling axis at once, 0
        // keeps the old spin.
        xVec3SMul(&blended, &ent->rotVec, 1.0f - ba->stickiness);
        xVec3AddScaled(&blended, &target, ba->stickiness);
        const f32 len = xVec3Length(&blended);
        // The old and new axes can cancel out when they are opposed. Spin then stops and rotVec
        // keeps its last unit value, avoiding a division by almost zero.
        if (len < 0.00001f)
        {
            ent->angVel = 0.0f;
        }
        else
        {
            xVec3SMul(&ent->rotVec, &blended, 1.0f / len);
            // With stickiness 0.25, spin 2, speed 3 and radius 0.5, this gives 0.75 * 2 + 0.25 * 3
            // * 2 = 3.
            ent->angVel =
                (1.0f - ba->stickiness) * ent->angVel + ba->stickiness * xVec3Length(&ent->vel) * ent->fOOSphRadius;
        }
    }

    if (ent->angVel > ba->maxAngVel)
    {
        ent->angVel = ba->maxAngVel;
    }
    else if (ent->angVel < -ba->maxAngVel)
    {
        ent->angVel = -ba->maxAngVel;
    }
    // Slower spin is kept in angVel but doesn't turn the boulder, so one almost at rest holds its
    // orientation.
    if (std::fabs(ent->angVel) > 0.075f)
    {
        xMat3x3 rot;
        xMat3x3Rot(&rot, &ent->rotVec, ent->angVel * dt);
        xMat3x3 turned;
        xMat3x3Mul(&turned, mat, &rot);
        // Assigns the rotation part alone; the position is worked out next.
        static_cast<xMat3x3&>(*mat) = turned;
    }

    // The position is derived backwards from the centre, after the turn. The sphere's centre
    // therefore stays put while a model whose origin lies off-centre swings around it.
    xVec3 off;
    xMat3x3RMulVec(&off, mat, &ent->localCenter);
    xVec3Sub(&mat->pos, &center, &off);
    ent->bound.sph.center = center;
    xEntEndUpdate(ent, sc, dt);

    // An impact sounds only after more than 15 updates without contact, so steady rolling doesn't
    // set it off. This has to come before lastRolling is reset below. With limits 2 and 10, an
    // impact of 6 plays at volume (6 - 2) / 8 = 0.5, and harder ones stop at 1.
    if (ba->soundID && count && ent->lastRolling > 15 && -vn > ba->minSoundVel)
    {
        const f32 range = ba->maxSoundVel - ba->minSoundVel;
        f32 vol = range > 0.0f ? (-vn - ba->minSoundVel) / range : 1.0f;
        vol = vol < 1.0f ? vol : 1.0f;
        ent->currSndFX = xSndMgrPlay(xSndMgrGetSoundGroup(ba->soundID), 0, nullptr, nullptr, ent, &vol);
    }
    ent->lastRolling = count ? 0 : ent->lastRolling + 1;
    // Both 0 and -1 mean that no sound handle is held. The rolling sound also needs a nonzero
    // rollingID, which init leaves at 0.
    if (ent->currSndFX && ent->currSndFX != (u32)-1)
    {
        if (ent->lastRolling > 15)
        {
            xSndMgrStop(ent->currSndFX);
        }
    }
    else if (count && ent->rollingID)
    {
        ent->currSndFX = xSndMgrPlay(xSndMgrGetSoundGroup(ent->rollingID), 0x800, nullptr, nullptr, ent);
    }
}

// Reads the contacts of the update in progress, so without a record it returns 0. A result of 1
// means that the kill event has already been sent.
s32 xEntBoulder_KilledBySurface(xEntBoulder* ent, xScene*, float)
{
    const u32 flags = ent->basset->flags;
    if (!(flags & (k_XBOULDER_SURFACE_WEAR | k_XBOULDER_SURFACE_KILL | k_XBOULDER_SURFACE_TEST)) || !ent->collis)
    {
        return 0;
    }
    const xEntCollis* coll = ent->collis;
    // The count is capped at the array size so that the loop stays inside the records.
    const u32 filled = coll->idx < k_XENT_MAX_COLL ? coll->idx : k_XENT_MAX_COLL;
    for (u32 i = 0; i < filled; i++)
    {
        const xCollis& c = coll->colls[i];
        if (!(c.flags & k_HIT_IT))
        {
            continue;
        }
        const xSurface* surf = zSurfaceGetSurface(&c);
        if (!surf || surf->state != 0 || !surf->moprops || !surf->moprops->asset)
        {
            continue;
        }
        const zSurfaceAsset* sa = surf->moprops->asset;
        bool kill = false;
        if (flags & k_XBOULDER_SURFACE_WEAR)
        {
            // 5 crushes at once; 1 to 4 and 6 wear one hit point away.
            const u8 type = sa->game_damage_type;
            if (type == 5)
            {
                kill = true;
            }
            else if ((type >= 1 && type <= 4) || type == 6)
            {
                // Each touching contact costs a point: with 2 hit points, two such contacts in one
                // update go from 2 to 1 to 0 and kill.
                ent->hitpoints--;
                kill = ent->hitpoints <= 0;
            }
        }
        if (!kill && (flags & k_XBOULDER_SURFACE_KILL) && (sa->phys_flags & 0x10))
        {
            kill = true;
        }
        if (kill)
        {
            zEntEvent(ent, ent, eEventKill);
            return 1;
        }
    }
    return 0;
}

// The boulder stays allocated but is hidden, stops colliding and has no update. Forces and hits
// test that null update pointer and are dropped until a reset event revives the boulder.
void xEntBoulder_Kill(xEntBoulder* ent)
{
    if (!ent)
    {
        return;
    }
    ent->chkby = 0;
    ent->penby = 0;
    ent->collis_chk = 0;
    ent->collis_pen = 0;
    ent->update = nullptr;
    xEntHide(ent);
    if (ent->currSndFX && ent->currSndFX != (u32)-1)
    {
        xSndMgrStop(ent->currSndFX);
    }
}

// Adds to a total that the next update scales by its time step and clears. Calls for a null or
// dead boulder are ignored, but the force pointer is read without a test.
void xEntBoulder_AddForce(xEntBoulder* ent, xVec3* force)
{
    if (ent && ent->update)
    {
        ent->force += *force;
    }
}

// Same rules as the plain force, except that the update applies the total in full, whatever the
// time step.
void xEntBoulder_AddInstantForce(xEntBoulder* ent, xVec3* force)
{
    if (ent && ent->update)
    {
        ent->instForce += *force;
    }
}

// Goes through the player's contacts and pushes the boulders touched, against the contact normal.
void xEntBoulder_ApplyForces(zPlayer* player, xEntCollis* collis)
{
    if (!collis)
    {
        return;
    }
    xEnt* p = reinterpret_cast<xEnt*>(player);
    for (u32 i = collis->dyn_sidx; i < collis->dyn_eidx; i++)
    {
        xCollis& c = collis->colls[i];
        xEnt* other = static_cast<xEnt*>(c.optr);
        if (!other || other->baseType != eBaseTypeBoulder)
        {
            continue;
        }
        xVec3 f;
        // A normal of (0.6, 0.8, 0) gives a force of (-3, -4, 0). If the player is riding this
        // boulder and stands on top of it, the sideways part is reversed to (3, -4, 0), while the
        // downward part stays.
        xVec3SMul(&f, &c.norm, -5.0f);
        if (p && p->driver == other && c.norm.y > 0.5f)
        {
            f.x = -f.x;
            f.z = -f.z;
        }
        xEntBoulder_AddForce(static_cast<xEntBoulder*>(other), &f);
        if (player && (static_cast<xEntBoulder*>(other)->basset->flags & k_XBOULDER_HARMS_PLAYER))
        {
            zPlayerDamage(player, other, 1.0f, zHS_PROJECTILE, &f);
        }
    }
}

void xEntBoulder_Render(xEnt* ent)
{
    if (!ent->model || !xEntIsVisible(ent) || (ent->model->Flags & 0x400))
    {
        return;
    }
    // This flag draws the model without the culling test and without a shadow.
    if (ent->flags & 0x20)
    {
        xModelRender(ent->model);
        return;
    }
    // Culled together with a shadow point 10 units below the boulder.
    xSphere sph;
    iModelWorldBoundSphere(ent->model->Data, ent->model->Mat, &sph);
    const xVec3 shadowPoint{ent->model->Mat->pos.x, ent->model->Mat->pos.y - 10.0f, ent->model->Mat->pos.z};
    s32 shadowCulled = 0;
    // Model and shadow are judged separately, so a boulder that is itself out of view can still
    // add its shadow.
    if (!xModelSphereCullPlusShadow(&sph, shadowPoint, &shadowCulled))
    {
        xModelRender(ent->model);
    }
    if (shadowCulled)
    {
        return;
    }
    if (ent->flags & 0x10)
    {
        if (ent->entShadow)
        {
            xShadowManager_Add(ent);
        }
    }
    else if (ent->simpShadow)
    {
        const RwSphere* own = RpAtomicGetBoundingSphere(ent->model->Data);
        const f32 r = own ? own->radius : 0.0f;
        // The blob is twice the model's radius, which is capped at 0.75: radius 0.5 gives 1.0 and
        // radius 2 gives 1.5.
        xShadowSimple_Add(ent->simpShadow, ent, 2.0f * (r < 0.75f ? r : 0.75f), 1.0f);
    }
}

// The update moves the bound itself, so the hook has nothing left to do.
void xEntBoulder_BUpdate(xEnt*, xVec3*)
{
}

// Returns 1 on each path, even for an object that is no boulder. The sender, the parameters and
// the widget may be null, so the cases that use them test them first.
s32 xEntBoulderEventCB(xBase* from, xBase* to, unsigned int event, const float* param, xBase* paramWidget, unsigned int)
{
    xASSERTMSG(IsBoulderKind(to), "s->baseType == eBaseTypeBoulder || s->baseType == eBaseTypeFrozenProjectile");
    if (!IsBoulderKind(to))
    {
        return 1;
    }
    xEntBoulder* s = static_cast<xEntBoulder*>(to);
    switch (event)
    {
    case eEventVisible:
    case eEventFastVisible:
        xEntShow(s);
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        xEntHide(s);
        break;
    case eEventCollisionOn:
        s->chkby |= 0x10;
        break;
    case eEventCollisionOff:
        s->chkby &= (u8)~0x10;
        break;
    case eEventCollision_Visible_On:
        s->chkby |= 0x10;
        xEntShow(s);
        break;
    case eEventCollision_Visible_Off:
        s->chkby &= (u8)~0x10;
        xEntHide(s);
        break;
    // The same mask that a full reset sets, without touching the rest of the boulder's state.
    case eEventCollisionReset:
        s->chkby = 0x1C;
        break;
    case eEventCameraCollideOn:
        zCollGeom_CamEnable(s);
        break;
    case eEventCameraCollideOff:
        zCollGeom_CamDisable(s);
        break;
    case eEventReset:
    case eEventDebugReset:
        xEntBoulder_Reset(s, CurrentScene());
        // A boulder that is hidden after the reset keeps whatever update pointer it had, so a
        // killed one stays dead until it is reset while visible.
        if (xEntIsVisible(s))
        {
            s->update = xEntBoulder_EntUpdate;
        }
        break;
    case eEventHit:
        // A dead boulder ignores hits, which also prevents a second kill event.
        if (!s->update)
        {
            break;
        }
        // Player and NPC hits count only if the asset allows them; other senders, and a hit
        // without a sender, get through.
        if (from && from->baseType == eBaseTypePlayer && !(s->basset->flags & k_XBOULDER_PLAYER_HITS))
        {
            break;
        }
        if (from && from->baseType == eBaseTypeNPC && !(s->basset->flags & k_XBOULDER_NPC_HITS))
        {
            break;
        }
        s->hitpoints--;
        // Tested after the decrement, so a boulder with 1 hit point or none dies from the first
        // hit.
        if (s->hitpoints <= 0)
        {
            zEntEvent(s, s, eEventKill);
        }
        break;
    case eEventKill:
        xEntBoulder_Kill(s);
        break;
    case eEventSetUpdateDistance:
        if (xglobals && xglobals->updateMgr && param)
        {
            // Zero or less switches distance culling off.
            if (param[0] <= 0.0f)
            {
                xUpdateCull_SetCB(xglobals->updateMgr, s, xUpdateCull_AlwaysTrueCB, 0);
            }
            else
            {
                const f32 d2 = param[0] * param[0];
                // The callback's argument is an integer, so the float's bits are passed unchanged
                // rather than converted: a distance of 20 travels as the bit pattern of 400.0f.
                xUpdateCull_SetCB(xglobals->updateMgr, s, xUpdateCull_DistanceSquaredCB, std::bit_cast<u32>(d2));
            }
        }
        break;
    case eEventLaunchShrapnel:
        // The parameter widget is the shrapnel asset.
        if (s->model && paramWidget)
        {
            zShrapnel_CallInitCB(paramWidget, s->model, &s->vel);
        }
        break;
    case eEventSetLightKit:
        // Level data may name anything as the widget: only a prepared light
        // kit is taken.
        if (s->model)
        {
            if (xLightKit* kit = xLightKit_Find(paramWidget))
            {
                xModelSetLightKit(s->model, kit, param ? param[0] : 0.0f);
            }
        }
        break;
    default:
        DBprintf(DBML_VDBG, "xEntBoulder: Unknown event %d\n", (s32)event);
        break;
    }
    return 1;
}

void xEntBoulder_DebugID(int id)
{
#ifdef X_DEBUG
    sBoulderDebugID = id;
#else
    (void)id;
#endif
}

#ifdef X_DEBUG
namespace
{
bool sBoulderShowUsage = false;
s32 sBoulderSelected = -1; // index among the scene's boulders; -1 for none
bool sBoulderWireframe = false;
// Camera snap: the view follows the selected boulder, which is hidden
// meanwhile; it ends when the debug mode changes or nothing is selected.
bool sBoulderSnap = false;
// The debug mode in which the snap began; a different mode later ends the snap.
s32 sSnapMode = -1;
// The boulder hidden by the snap, remembered so that it can be shown again when the selection
// changes or the snap ends.
xEntBoulder* sSnapHidden = nullptr;
f32 sSnapYaw = 0.0f;
f32 sSnapPitch = 0.0f;

// At yaw 0 and pitch 0 the view runs along +z, and a positive pitch looks down.
void SnapForward(xVec3* fwd)
{
    *fwd = {std::sin(sSnapYaw) * std::cos(sSnapPitch), -std::sin(sSnapPitch),
            std::cos(sSnapYaw) * std::cos(sSnapPitch)};
}

// Independent of the pitch, so the camera doesn't roll; it stays at right angles to the forward
// vector.
void SnapRight(xVec3* right)
{
    *right = {std::cos(sSnapYaw), 0.0f, -std::sin(sSnapYaw)};
}

// May be called when no snap is running, since it shows a boulder only if one was hidden.
void EndSnap()
{
    if (sSnapHidden)
    {
        xEntShow(sSnapHidden);
        sSnapHidden = nullptr;
    }
    sBoulderSnap = false;
}

void DrawWireframe(xEntBoulder* b)
{
    const xVec3 c = *xBoundCenter(&b->bound);
    xDrawSetColor(255, 255, 255, 255);
    xDrawSphere(&c, b->bound.sph.r, 12);
    // Rolling axis (red, scaled by the angular speed), velocity (green),
    // frame to centre (blue).
    xVec3 end = c;
    // The length equals the angular speed, so a boulder at rest shows no line and a reversed spin
    // points the other way.
    xVec3AddScaled(&end, &b->rotVec, b->angVel);
    xDrawSetColor(255, 0, 0, 255);
    xDrawLine(&c, &end);
    end = c;
    end += b->vel;
    xDrawSetColor(0, 255, 0, 255);
    xDrawLine(&c, &end);
    xDrawSetColor(0, 0, 255, 255);
    xDrawLine(xEntGetPos(b), &c);
    if ((b->basset->flags & k_XBOULDER_AXLE) && b->model && b->model->Mat)
    {
        const xMat4x3* m = b->model->Mat;
        xVec3 axle = (b->basset->flags & k_XBOULDER_AXLE_RIGHT) ? m->right
                     : (b->basset->flags & k_XBOULDER_AXLE_UP)  ? m->up
                                                                : m->at;
        SafeNormalize(axle);
        xDrawSetColor(255, 255, 0, 255);
        xDrawArrow(&c, &axle, b->bound.sph.r);
        xDrawSphere(&c, b->basset->fSphereRadius, 12);
    }
}

// The scene's boulders: one block of records, `count` long.
xEntBoulder* SceneBoulders(u32& count)
{
    return static_cast<xEntBoulder*>(zSceneGetObjects(eBaseTypeBoulder, &count));
}

// As the reset event does: back to the asset state, and live again when
// visible.
void DebugResetBoulder(xEntBoulder* b)
{
    xEntBoulder_Reset(b, CurrentScene());
    if (xEntIsVisible(b))
    {
        b->update = xEntBoulder_EntUpdate;
    }
}

// Reads as not pressed when the debug pad is absent or inactive.
bool DebugPressed(u32 mask)
{
    zPad* pad = zPad::GetDebugPad();
    return pad && pad->Active() && pad->Pressed(mask);
}
} // namespace
#endif

void xEntBoulderDebugModeCB()
{
#ifdef X_DEBUG
    u32 count = 0;
    xEntBoulder* boulders = SceneBoulders(count);
    // The index outlives a single call, so it is checked against the present count before it is
    // used on the block.
    if (sBoulderSelected >= (s32)count)
    {
        sBoulderSelected = -1;
    }

    xprintf("\n  L2    Toggle usage\n");
    if (DebugPressed(k_XPAD_L2))
    {
        sBoulderShowUsage = !sBoulderShowUsage;
    }
    if (sBoulderShowUsage)
    {
        xprintf("  O     Reset boulders\n");
        xprintf("  X     Double speed\n");
        xprintf("  SQ    Half speed\n");
        xprintf("  TRI   Reverse direction\n");
        xprintf("  R2    Toggle wireframe\n");
        xprintf("  LEFT  Select previous boulder\n");
        xprintf("  RIGHT Select next boulder\n");
        xprintf("  R3    Toggle camera snap\n");
        if (sBoulderSnap)
        {
            xprintf("  Left stick pushes\n");
            xprintf("  Right stick moves camera\n");
        }
    }

    // Selection runs through the boulders and "none".
    if (DebugPressed(k_XPAD_LEFT))
    {
        // With three boulders, left runs from none to 2, 1, 0 and back to none; right goes the
        // other way. With an empty scene both stay at none.
        sBoulderSelected = (sBoulderSelected < 0) ? (s32)count - 1 : sBoulderSelected - 1;
    }
    if (DebugPressed(k_XPAD_RIGHT))
    {
        sBoulderSelected = (sBoulderSelected + 1 >= (s32)count) ? -1 : sBoulderSelected + 1;
    }
    xEntBoulder* selected = (sBoulderSelected >= 0) ? &boulders[sBoulderSelected] : nullptr;

    bool resetAll = DebugPressed(k_XPAD_B);
    // A selected boulder that has fallen below -300 resets the whole set, not just itself.
    if (selected && xBoundCenter(&selected->bound)->y < -300.0f)
    {
        resetAll = true;
    }
    if (resetAll)
    {
        for (u32 i = 0; i < count; i++)
        {
            DebugResetBoulder(&boulders[i]);
        }
    }

    // The value 1 stands for no key. If several keys are pressed together, the first one tested
    // wins, and without a selection the factor goes to all the boulders.
    f32 speed = 1.0f;
    if (DebugPressed(k_XPAD_A))
    {
        speed = 2.0f;
    }
    else if (DebugPressed(k_XPAD_C))
    {
        speed = -1.0f;
    }
    else if (DebugPressed(k_XPAD_D))
    {
        speed = 0.5f;
    }
    if (speed != 1.0f)
    {
        for (u32 i = 0; i < count; i++)
        {
            if (!selected || selected == &boulders[i])
            {
                boulders[i].vel *= speed;
            }
        }
    }

    if (DebugPressed(k_XPAD_R2))
    {
        sBoulderWireframe = !sBoulderWireframe;
    }
    if (DebugPressed(k_XPAD_R3))
    {
        if (sBoulderSnap)
        {
            EndSnap();
        }
        else
        {
            sBoulderSnap = true;
            sSnapMode = xDebugModeGet();
        }
    }
    // Also true right after the snap starts, when nothing is hidden yet. On a change of selection
    // the old boulder must be shown before the new one takes its place, or it would stay hidden.
    if (sBoulderSnap && (!selected || sSnapHidden != selected))
    {
        if (sSnapHidden)
        {
            xEntShow(sSnapHidden);
            sSnapHidden = nullptr;
        }
        if (!selected)
        {
            EndSnap();
        }
        else
        {
            sSnapHidden = selected;
            xEntHide(selected);
        }
    }
    zPad* pad = zPad::GetDebugPad();
    if (sBoulderSnap && selected && pad && pad->Active())
    {
        f32 x = 0.0f;
        f32 y = 0.0f;
        pad->analog2.Get(x, y);
        sSnapYaw = std::fmod(sSnapYaw + 0.05f * x, 2.0f * xPI);
        // fmod keeps the sign of its input, so a negative yaw is lifted by a full turn: -0.1
        // becomes about 6.18.
        if (sSnapYaw < 0.0f)
        {
            sSnapYaw += 2.0f * xPI;
        }
        sSnapPitch += 0.05f * y;
        // Held to a quarter turn up or down so that the view can't tip over backwards.
        sSnapPitch = sSnapPitch > 0.5f * xPI ? 0.5f * xPI : (sSnapPitch < -0.5f * xPI ? -0.5f * xPI : sSnapPitch);
        pad->analog1.Get(x, y);
        xVec3 right;
        xVec3 fwd;
        SnapRight(&right);
        SnapForward(&fwd);
        // Changes the velocity directly, so the push doesn't depend on the boulder's mass. The
        // forward vector includes the pitch, so looking down also pushes down.
        xVec3AddScaled(&selected->vel, &right, 0.15f * x);
        xVec3AddScaled(&selected->vel, &fwd, -0.15f * y);
    }

    if (sBoulderWireframe)
    {
        for (u32 i = 0; i < count; i++)
        {
            DrawWireframe(&boulders[i]);
        }
        iDebugNoteScreenDrawing();
    }

    if (selected)
    {
        const xVec3* c = xBoundCenter(&selected->bound);
        xprintf("\n< %2.2f , %2.2f , %2.2f >\n", c->x, c->y, c->z);
    }
#endif
}

void xEntBoulderDebugReset()
{
#ifdef X_DEBUG
    // Comes first because it shows the hidden boulder again before the rest of the debug state is
    // cleared.
    EndSnap();
    sBoulderShowUsage = false;
    sBoulderSelected = -1;
    sBoulderWireframe = false;
    sSnapMode = -1;
    sSnapYaw = 0.0f;
    sSnapPitch = 0.0f;
#endif
}

// Places the camera for a running snap and does nothing otherwise. A changed debug mode or a
// selection that no longer fits the scene ends the snap; a missing camera just skips the call.
void xEntBoulder_SetSnapCamera()
{
#ifdef X_DEBUG
    if (!sBoulderSnap)
    {
        return;
    }
    u32 count = 0;
    xEntBoulder* boulders = SceneBoulders(count);
    if (xDebugModeGet() != sSnapMode || sBoulderSelected < 0 || sBoulderSelected >= (s32)count)
    {
        EndSnap();
        return;
    }
    const xEntBoulder* b = &boulders[sBoulderSelected];
    xCamScreen* screen = xglobals ? xglobals->screen : nullptr;
    RwFrame* frame = (screen && screen->icam) ? RwCameraGetFrame(screen->icam) : nullptr;
    if (!frame)
    {
        return;
    }
    // From half a radius above the centre, along the view.
    xVec3 fwd;
    xVec3 right;
    SnapForward(&fwd);
    SnapRight(&right);
    xVec3 up;
    // This order of the factors gives an upward vector: at yaw and pitch 0, (0, 0, 1) crossed with
    // (1, 0, 0) is (0, 1, 0).
    xVec3Cross(&up, &fwd, &right);
    const xVec3 c = *xBoundCenter(&b->bound);
    RwMatrix* m = RwFrameGetMatrix(frame);
    m->right = {right.x, right.y, right.z};
    m->up = {up.x, up.y, up.z};
    m->at = {fwd.x, fwd.y, fwd.z};
    m->pos = {c.x, c.y + 0.5f * b->bound.sph.r, c.z};
    // The matrix was written directly, so RenderWare has to be told that the frame changed before
    // the camera picks up the new placement.
    RwFrameUpdateObjects(frame);
#endif
}
