// What a behaviour NPC does once a frame: the frame copies and the living
// update (perception, freezing, behaviours, riding, slow-enemy volumes,
// the animation's displacement, the mesh navigation, the enemy-near tell
// and the enemy-growing cheat), then the animation and the end of the
// entity update.

#include "xAnim.h"
#include "xBound.h"
#include "xCollide.h"
#include "xCollideEnv.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xEntDrive.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xShadowSimple.h"
#include "zAnimPhysics.h"
#include "zBase.h"
#include "zCheats.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "xstransvc.h"
#include "zMeshNavigation.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCNavigate.h"
#include "zPlatform.h"
#include "zScene.h"
#include "zEntTrigger.h"
#include "zTriggerTree.h"

#include <cmath>

using namespace zNPC;

namespace
{
constexpr s32 kMaxDriveCollisions = 18;
bool sBadDriverReported = false;

// Gravity only while in a slow-enemy volume and not flying or being thrown.
bool FlyingOrThrown(zNPCCommon* npc)
{
    // The null test matters: without a current behaviour, an unset projectile or throw pointer
    // would compare equal and count as flying.
    behavior* cur = npc->manager.getCurrentBehavior();
    return cur && (cur == npc->manager.behaviorProjectile || cur == npc->manager.behaviorThrow);
}
} // namespace

void zNPCCommon::timestep(xScene* sc, f32 dt)
{
    if (!update_npcs)
    {
        return;
    }
    if (model && frame && model->Mat)
    {
        // The old copies are taken before the matrix is reloaded from the model, so oldmat still
        // holds the previous frame's result. dpos restarts at zero to gather this step's movement
        // alone.
        frame->oldvel = frame->vel;
        frame->oldmat = frame->mat;
        frame->oldrot = frame->rot;
        frame->mat = *model->Mat;
        frame->dpos = {0, 0, 0};
        frame->mode = 0;
    }
    // Sampled once: an NPC that dies inside update_npc still gets its shadow, animation and combat
    // update this frame, and is skipped from the next one.
    const bool living = alive();
    if (living)
    {
        update_npc(dt);
        if (commonFlags.cast_shadow && !commonFlags.complex_shadow && simpShadow && simpShadow->alpha && model)
        {
            s32 bone = GetShadowBoneIndex();
            // A bone index beyond the skeleton falls back to 0, which casts the shadow from the
            // entity rather than from a bone matrix.
            if (bone > 0 && (!model->Anim || bone > model->Anim->BoneCount))
            {
                bone = 0;
            }
            if (bone == 0 || !model->Mat)
            {
                xShadowSimple_Add(simpShadow, this, shadow_radius, 1.0f);
            }
            else
            {
                xShadowSimple_Add(simpShadow, &model->Mat[bone], shadow_radius, 1.0f);
            }
        }
        if (npc_selection || (DM_NPC >= 0 && xDebugModeGet() == DM_NPC))
        {
            debug_display();
            debug_render();
        }
        if (model)
        {
            // A freezing NPC slows down: (1 - freezing)^2, at least a tenth. A
            // frozen one's animation belongs to its frozen behaviour.
            xAnimSingle* single = model->Anim ? model->Anim->Single : nullptr;
            const bool scale = single && !IsFrozen();
            const f32 speed = scale ? single->CurrentSpeed : 0.0f;
            const f32 scaled = scale ? speed * FreezeSpeedScale(freezeValue) : 0.0f;
            if (scale)
            {
                single->CurrentSpeed = scaled;
            }
            xModelUpdate(model, dt);
            // The speed is put back only if the update left the same animation playing at the
            // speed set above. With a factor of 0.25, speed 1.0 runs at 0.25 and returns to 1.0; a
            // new animation, or a speed changed during the update, is kept.
            if (scale && model->Anim && model->Anim->Single == single && single->CurrentSpeed == scaled)
            {
                single->CurrentSpeed = speed;
            }
        }
        if (get_combat())
        {
            zCombatSystemUpdateEntity(this, dt);
        }
    }
    // Runs for dead NPCs too, and before the instance copies the matrix, so the instance sees the
    // position the frame ended with.
    xEntEndUpdate(this, sc, dt);
    if (inst && (frame || (model && model->Mat)))
    {
        inst->update_matrix(frame ? frame->mat : *model->Mat);
    }
    lastAnimTime = model && model->Anim && model->Anim->Single ? model->Anim->Single->Time : 0.0f;
}

// Damage, perception and freezing are brought up to date before the behaviours that may react to
// them. Movement follows in a fixed order: ride, behaviours, physics, animation displacement,
// mesh, then the search for the next frame's driver.
void zNPCCommon::update_npc(f32 dt)
{
    FreeEffectIcons(false);
    attackingPlayerTimer -= dt;
    check_transient_damage();
    perception.UpdateComplete(dt, false);
    perception.UpdateBasics(dt);
    UpdateFrozen(dt);
    BehaviorUpdate(dt);

    // Riding: a conveyor belt pushes along its right axis; any other driver
    // carries the NPC through the drive record.
    xEnt* driver = npcDrive.driver;
    if (driver && driver->baseType == eBaseTypePlatform && driver->subType == ePlatformTypeConvBelt && frame)
    {
        const zPlatform* belt = static_cast<const zPlatform*>(driver);
        const f32 s = belt->plat_asset ? belt->plat_asset->cb.speed * dt : 0.0f;
        const xMat4x3* m = driver->frame ? &driver->frame->mat : (driver->model ? driver->model->Mat : nullptr);
        if (m)
        {
            // The belt shifts the position directly and leaves dpos alone. At speed 2 and dt 0.05,
            // s is 0.1 along the belt's right axis.
            frame->mat.pos += xVec3{m->right.x * s, m->right.y * s, m->right.z * s};
        }
    }
    else
    {
        xEntDriveUpdate(&npcDrive, globals.sceneCur, dt, nullptr);
    }
    UpdateBlurs(dt);

    // Asked again because the steps above, pending damage among them, can change the answer since
    // timestep checked it.
    if (alive())
    {
        // Refreshes the slow-volume flag first, since the gravity choice, the mesh step and the
        // driver search below all read it.
        CheckForSlowCollisionVolume();
        commonFlags.noDamageSmoke = 0;
        manager.update(dt);
        if (delayedFinishedSpawningEvent)
        {
            zEntEvent(this, this, eEventNPCFinishedSpawning);
            delayedFinishedSpawningEvent = 0;
        }
        if (pflags & k_XENT_HAS_VELOCITY)
        {
            // The gravity bit is rewritten every frame, so leaving the volume or being thrown
            // drops it without further bookkeeping.
            if (inSlowEnemyCollisionVolume && !FlyingOrThrown(this))
            {
                pflags |= k_XENT_HAS_GRAVITY;
            }
            else
            {
                pflags &= u8(~k_XENT_HAS_GRAVITY);
            }
            xEntApplyPhysics(this, globals.sceneCur, dt);
        }
        apply_anim_physics();
        MoveOnMesh(dt);
        // A disabled object can no longer deliver its hit, so the expectation is dropped.
        if (aboutToBeHitBy && !xBaseIsEnabled(aboutToBeHitBy))
        {
            ResetHitBy();
        }
        if (pflags & k_XENT_IS_MOVING)
        {
            xEntMove(this, globals.sceneCur, dt);
        }
        if (inSlowEnemyCollisionVolume)
        {
            CheckForDrivable(dt);
        }
        TellNearTargetAboutUs();
        NPCFXUpdate(dt);
        UpdateCheatScale(dt);
    }
    else
    {
        // A dead NPC gives up its volume and driver here, so no stale driver carries it if it
        // lives again.
        inSlowEnemyCollisionVolume = 0;
        npcDrive.driver = nullptr;
    }
    skipThaw = 0;
    commonFlags.firstUpdate = 0;
}

void zNPCCommon::MoveOnMesh(f32 dt)
{
    if (!navigation_behavior || !frame)
    {
        return;
    }
    // Collision comes first, then the optional sweep against the world, and only then is the
    // displacement applied. Stuck detection goes last because it judges the movement that
    // resulted.
    navigation_behavior->collide(dt);
    if (inSlowEnemyCollisionVolume && !FlyingOrThrown(this))
    {
        // In a slow volume the NPC also meets the world's own geometry.
        xSphere s = bound.sph;
        s.center = frame->mat.pos;
        // Lifts the sphere so it rests on the NPC's position: at height 2 with radius 0.5 the
        // centre is 2.5 and the lowest point 2.
        s.center.y += s.r;
        zMeshNavigationCommon::SimpleSweptSphereCollide(this, s, xVec3{0, 0, 0}, frame->dpos);
    }
    navigation_behavior->apply_dpos(dt);
    navigation_behavior->update_stuck(dt);
}

void zNPCCommon::apply_anim_physics()
{
    xVec3 d;
    if (zAnimApplyPhysics(model, frame, &d) && DRAW_ANIM_PHYSICS)
    {
        DBprintf(DBML_DBG, "AnimPhysics -> (%4.2f, %4.2f, %4.2f)\n", d.x, d.y, d.z);
    }
}

void zNPCCommon::CheckForSlowCollisionVolume()
{
    if (!frame)
    {
        return;
    }
    const bool in =
        zSpecialTriggersTree::IntersectingSphere(frame->mat.pos, bound.sph.r, eSlowEnemyCollisionVolume, 0) != nullptr;
    if (in)
    {
        inSlowEnemyCollisionVolume = 1;
    }
    else if (inSlowEnemyCollisionVolume)
    {
        // Reached only on the frame the NPC leaves the volume. The ride ends here because
        // CheckForDrivable, which otherwise updates the driver, no longer runs outside it.
        inSlowEnemyCollisionVolume = 0;
        xEntDriveDismount(&npcDrive, 0.0f);
        npcDrive.oldDriver = nullptr;
    }
}

void zNPCCommon::CheckForDrivable(f32)
{
    if (!frame)
    {
        return;
    }
    xSphere query = bound.sph;
    query.center = frame->mat.pos;
    // Sinks the sphere 0.05 below the feet so that a surface flush with them still touches. At
    // height 0 and radius 0.5 the centre is 0.45 and the bottom -0.05.
    query.center.y += query.r - 0.05f;
    xBound qb{};
    qb.type = k_XBOUNDTYPE_SPHERE;
    qb.sph = query;
    xQuickCullForBound(&qb.qcd, &qb);

    struct Hit
    {
        xEnt* ent;
        bool floor;
    };
    Hit hits[kMaxDriveCollisions];
    s32 count = 0;
    auto visit = [&](xEnt& e) -> bool {
        // The array is shared by both grid walks, and this test keeps the write at the end of the
        // visitor inside it.
        if (count >= kMaxDriveCollisions)
        {
            return false;
        }
        if (&e == this)
        {
            return true;
        }
        // Candidates are platforms with bit 0x8 set in both masks, and static objects that are
        // themselves driven; anything else is passed over.
        const bool platform = e.baseType == eBaseTypePlatform && (e.chkby & 0x8) && (e.penby & 0x8);
        const bool drivenStatic = e.baseType == eBaseTypeStatic && e.driver;
        if (!platform && !drivenStatic)
        {
            return true;
        }
        xCollis c{};
        c.flags = 0x1f00;
        xSphereHitsBound(&query, &e.bound, &c);
        if (!(c.flags & 1))
        {
            return true;
        }
        // At collision level 5 touching the bound is not enough: the model must be hit as well,
        // and its contact replaces the bound's for the floor test.
        if (e.collLev == 5)
        {
            xCollis m{};
            m.flags = 0x1f00;
            if (!xSphereHitsEntModel(&query, &e, &m))
            {
                return true;
            }
            c = m;
        }
        // A floor contact: the surface is below the sphere's centre.
        hits[count++] = {&e, c.norm.y > 0.5f || c.tohit.y < 0.0f};
        return true;
    };
    xGridCheckBound(colls_grid, qb, qb.qcd, visit);
    if (count < kMaxDriveCollisions)
    {
        xGridCheckBound(colls_oso_grid, qb, qb.qcd, visit);
    }

    xEnt* chosen = nullptr;
    for (s32 i = 0; i < count; i++)
    {
        if (!hits[i].floor)
        {
            continue;
        }
        // The last floor contact wins, unless a static object moved by the current driver turns
        // up, which ends the search. This keeps the NPC on its present ride when it touches
        // several surfaces.
        chosen = hits[i].ent;
        if (chosen->baseType == eBaseTypeStatic && chosen->driver == npcDrive.driver)
        {
            break;
        }
    }
    xEnt* newDriver = nullptr;
    if (chosen)
    {
        if (chosen->baseType == eBaseTypePlatform)
        {
            newDriver = chosen;
        }
        else if (chosen->baseType == eBaseTypeStatic && chosen->driver)
        {
            // The NPC rides what moves the static object, not the object itself.
            newDriver = chosen->driver;
        }
        else if (!sBadDriverReported)
        {
            sBadDriverReported = true;
            xFAIL("Trying to drive NPC %s with driver %s. The driver is not a platform nor a drivenBy simple object!",
                  AssetName(), xSTAssetName(chosen->id));
        }
    }
    if (!newDriver)
    {
        xEntDriveDismount(&npcDrive, 0.0f);
        npcDrive.driver = nullptr;
        return;
    }
    // An unchanged driver is left mounted; only a change dismounts the old one and mounts the new.
    if (newDriver != npcDrive.driver)
    {
        xEntDriveDismount(&npcDrive, 0.0f);
        xEntDriveMount(&npcDrive, newDriver, 0.15f, nullptr);
    }
}

void zNPCCommon::UpdateCheatScale(f32 dt)
{
    if (!CheatEffectActive() || !model)
    {
        return;
    }
    const f32 target = GetCheatEffectScale();
    // Half the full difference per second, so growing or shrinking takes about two seconds
    // whatever the sizes. From 1 to 2 with dt 0.1 the step is 0.05; fmin and fmax stop it
    // overshooting.
    const f32 step = dt * (target - originalScale) * 0.5f;
    const f32 now = model->Scale[0];
    f32 next = now;
    if (zCheatSecondByte() & k_ZCHEAT_BIG_CRITTERS)
    {
        if (now < target)
        {
            next = std::fmin(now + step, target);
        }
    }
    else if (now > originalScale)
    {
        next = std::fmax(now - step, originalScale);
    }
    if (next != now)
    {
        // Every model in the chain gets the same scale, so attached parts keep their proportions.
        for (xModelInstance* m = model; m; m = m->Next)
        {
            m->Scale[0] = m->Scale[1] = m->Scale[2] = next;
        }
    }
}
