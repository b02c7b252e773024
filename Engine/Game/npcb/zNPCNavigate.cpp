/*
 * Keeps an NPC on its navigation mesh and apart from other NPCs. The movement wanted for a frame
 * sits in the frame's dpos: collide() tries it on a copy of the mesh position and cuts it down,
 * then apply_dpos() moves the NPC, its circle and the real mesh position by what is left and
 * zeroes dpos, so collide() has to come first. The mesh holds the circle by pointer, so the circle
 * is unlinked before it dies or changes mesh. collide() also raises the stuck flag that
 * update_stuck() turns into a report.
 */
#include "zNPCNavigate.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xModel.h"
#include "xVec2.h"
#include "zMeshCollision.h"
#include "zMeshNavigation.h"
#include "zMeshPosition.h"
#include "zNPC.h"
#include "zTriggerTree.h"

#include <cmath>
#include <new>

f32 STEERING_MIN_DIST2 = 1.0f;
bool USE_STEERING = true;

namespace
{
bool DefaultTreatNoEnterAsCollision(zNPC::zNPCCommon* npc)
{
    behavior* cur = npc ? npc->manager.getCurrentBehavior() : nullptr;
    return !cur || cur->TreatNoEnterAsCollision();
}
void NoNoEnterCollision(zNPC::zNPCCommon* npc, zEntTrigger* trigger)
{
    if (behavior* cur = npc ? npc->manager.getCurrentBehavior() : nullptr)
    {
        cur->NoEnterCollision(trigger);
    }
}

// Shared by all instances, so the first NPC constructed adds the tweaks and later ones do not add
// them again.
bool sTweaksAdded = false;

// Where the NPC stands: its frame, else its model.
xVec3* Position(zNPC::zNPCCommon* npc)
{
    if (npc->frame)
    {
        return &npc->frame->mat.pos;
    }
    return npc->model && npc->model->Mat ? &npc->model->Mat->pos : nullptr;
}

xVec3* Dpos(zNPC::zNPCCommon* npc)
{
    return npc->frame ? &npc->frame->dpos : nullptr;
}

// Frame, model and circle are written together. Position() prefers the frame, so moving only one
// of them would leave the NPC in two places at once.
void MoveTo(zNPC::zNPCCommon* npc, zMeshCircle& circle, const xVec3& p)
{
    if (npc->frame)
    {
        npc->frame->mat.pos = p;
    }
    if (npc->model && npc->model->Mat)
    {
        npc->model->Mat->pos = p;
    }
    circle.center = p;
    circle.center2 = {p.x, p.z};
}

f32 Len2(const xVec3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
} // namespace

// Both hooks are called without a null check, so a replacement has to be a real function.
bool (*zNPCNavigate_TreatNoEnterAsCollision)(zNPC::zNPCCommon*) = DefaultTreatNoEnterAsCollision;
void (*zNPCNavigate_NoEnterCollision)(zNPC::zNPCCommon*, zEntTrigger*) = NoNoEnterCollision;

zNPCNavigate::zNPCNavigate(zNPC::zNPCCommon* owner) : npc(owner)
{
    meshPosition = &meshStore;
    if (!sTweaksAdded)
    {
        sTweaksAdded = true;
        xDebugAddTweak("NPC OLD|Steering|Enable", &USE_STEERING, nullptr, nullptr, 0);
        zMeshNavigationAddTweaks();
    }
    reset();
}

zNPCNavigate::~zNPCNavigate()
{
    remove();
}

void zNPCNavigate::reset()
{
    dpos_apply = 1;
    remove();
    my_circle.ownerEntity = npc;
    const f32 r = npc ? npc->GetNavMeshRadius() : 1.0f;
    my_circle.radius = r;
    my_circle.radius2 = r * r;
    const xVec3* p = npc ? Position(npc) : nullptr;
    // An NPC with neither frame nor model is looked up at the origin.
    const xVec3 at = p ? *p : xVec3{};
    my_circle.center = at;
    my_circle.center2 = {at.x, at.z};
    currentThreatCircle = nullptr;
    if (meshPosition && meshPosition->FindAnyValidAutoY(at, k_MESH_SUBJECT_NPC, false) && meshPosition->GetMesh())
    {
        meshPosition->GetMesh()->AddCircle(&my_circle);
    }
    reset_stuck();
    move_away = 0;
    // last_destination keeps an address, not a copy, so the default has to be static; a vector
    // given to set_destination() must likewise outlive its use.
    static const xVec3 kZero{0, 0, 0};
    last_destination = &kZero;
}

// Returns false both when the mesh is still enabled and when no replacement is found. The search
// runs on a local position, so a failed one leaves the old position and the circle's link
// untouched.
bool zNPCNavigate::findChangedNavMesh()
{
    if (!meshPosition || meshPosition->IsMeshEnabled())
    {
        return false;
    }
    const xVec3* p = Position(npc);
    zMeshPosition found;
    if (!p || !found.FindAnyValidAutoY(*p, k_MESH_SUBJECT_NPC, false) || !found.GetMesh())
    {
        return false;
    }
    remove();
    *meshPosition = found;
    meshPosition->GetMesh()->AddCircle(&my_circle);
    return true;
}

void zNPCNavigate::collide(f32 dt)
{
    stuck = 0;
    xVec3* dpos = Dpos(npc);
    const xVec3* pos = Position(npc);
    // A position on a mesh that was switched off is no longer valid, so the
    // switch is looked at before validity.
    if (!dpos || !pos || !meshPosition || !meshPosition->CheckIntegrity() || !my_circle.mesh)
    {
        return;
    }
    if (!meshPosition->IsMeshEnabled() && !findChangedNavMesh())
    {
        return;
    }
    if (!meshPosition->Valid())
    {
        return;
    }
    const xVec3 incoming = *dpos;
    zMeshCircle* nearby = my_circle.mesh->GetNearbyCircles(*pos, my_circle.radius, 3.0f, npc, npc, 4);
    // Sweep and push-out work on this copy; the real mesh position advances only in apply_dpos().
    zMeshPosition copy = *meshPosition;
    if (!copy.UpdatePositionAutoY(*pos, k_MESH_SUBJECT_NPC))
    {
        *dpos = {0, 0, 0};
        return;
    }
    const xVec2 move{incoming.x, incoming.z};
    if (move.x * move.x + move.y * move.y > 0.00001f)
    {
        const xVec3 before = copy.GetPoint();
        if (!zMeshCollisionSweptCircleEnemies(copy, my_circle.radius, move, nearby))
        {
            *dpos = {0, 0, 0};
            return;
        }
        const xVec3 after = copy.GetPoint();
        const f32 dx = after.x - before.x, dz = after.z - before.z;
        const f32 covered = std::sqrt(dx * dx + dz * dz);
        // Covering less than 1 unit per second while wanting to move counts as stuck: 0.01 units
        // in a step of 0.02 s is 0.5 per second.
        if (dt > 0.0f && covered / dt < 1.0f)
        {
            stuck = 1;
        }
    }
    // Runs even when no movement was asked for, so a standing NPC is still pushed out of circles
    // that overlap it.
    if (!zMeshCollisionDepenetrateEnemies(copy, my_circle.radius, nearby, 3))
    {
        *dpos = {0, 0, 0};
        stuck = 1;
        return;
    }
    if (!copy.Valid())
    {
        xASSERTMSG(false, "updatedPosition.Valid() == false");
        return;
    }
    const xVec3 to = copy.GetPoint();
    // Such an NPC keeps the height change it asked for instead of being put on the mesh's height.
    const bool carried = npc->npcDrive.driver || npc->npcDrive.oldDriver || npc->inSlowEnemyCollisionVolume;
    *dpos = {to.x - pos->x, carried ? incoming.y : to.y - pos->y, to.z - pos->z};
    // Catches movement cut to under 0.01 units: 0.05 asked and 0.005 left gives 0.000025, below
    // 0.0001. The second test keeps an NPC that asked for nothing from counting as stuck.
    if (Len2(*dpos) < 0.0001f && Len2(incoming) > Len2(*dpos))
    {
        stuck = 1;
    }
}

void zNPCNavigate::apply_dpos(f32 dt)
{
    xVec3* dpos = Dpos(npc);
    const xVec3* pos = Position(npc);
    if (!dpos || !pos || !meshPosition || !meshPosition->CheckIntegrity())
    {
        return;
    }
    if (!meshPosition->IsMeshEnabled() && !findChangedNavMesh())
    {
        return;
    }
    // With dpos_apply cleared, this frame's movement is thrown away; the flag is set again at the
    // end, so clearing it lasts for one call.
    if (dpos_apply)
    {
        const xVec3 to{pos->x + dpos->x, pos->y + dpos->y, pos->z + dpos->z};
        zEntTrigger* noEnter = zSpecialTriggersTree::IntersectingSphere(to, npc->bound.sph.r, 4, 0x400);
        if (noEnter)
        {
            // The hook is asked first, because UpdatePositionAutoY() moves the mesh position: for
            // a wall it must not run, or the mesh position would leave the NPC behind. The
            // behaviour is told of the volume either way.
            if (!zNPCNavigate_TreatNoEnterAsCollision(npc) && meshPosition->UpdatePositionAutoY(to, k_MESH_SUBJECT_NPC))
            {
                MoveTo(npc, my_circle, to);
            }
            zNPCNavigate_NoEnterCollision(npc, noEnter);
        }
        else if (meshPosition->UpdatePositionAutoY(to, k_MESH_SUBJECT_NPC))
        {
            MoveTo(npc, my_circle, to);
        }
        if ((npc->pflags & k_XENT_HAS_GRAVITY) && npc->frame && dt > 0.0f)
        {
            // Vertical speed follows from the step: -0.1 units in 0.02 s gives -5.
            npc->frame->vel.y = dpos->y / dt;
        }
    }
    *dpos = {0, 0, 0};
    dpos_apply = 1;
}

void zNPCNavigate::update_stuck(f32 dt)
{
    if (stuck)
    {
        // Only an unbroken second of stuck frames is reported: at 0.25 s a frame the fourth one
        // reports, and a single free frame starts the count again.
        stuck_timer += dt;
        if (stuck_timer >= 1.0f)
        {
            reported_stuck = 1;
        }
    }
    else
    {
        reported_stuck = 0;
        stuck_timer = 0.0f;
    }
}

void zNPCNavigate::GetDirection(const xVec3& destination, f32, xVec3& out)
{
    if (!meshPosition || !meshPosition->Valid())
    {
        xASSERTMSG(false, "meshPosition->Valid() == false");
        return;
    }
    // The facing is written first, so it stands as the answer when the destination cannot be
    // placed on the mesh.
    out = npc->frame ? npc->frame->mat.at : (npc->model && npc->model->Mat ? npc->model->Mat->at : xVec3{0, 0, 1});
    zMeshPosition dest = *meshPosition;
    if (!dest.UpdatePositionAutoY(destination, k_MESH_SUBJECT_NPC))
    {
        return;
    }
    zMeshNavigationGetDirection(*meshPosition, dest, my_circle.radius, out);
    // Without a target the distance is -1, so steering is skipped then too, and
    // currentThreatCircle keeps its earlier value.
    if (npc->perception.GetPriorityTargetDistance() >= STEERING_MIN_DIST2 && USE_STEERING)
    {
        xVec2 steer{out.x, out.z};
        currentThreatCircle =
            zMeshNavigationCommon::AvoidCircles(npc, meshPosition, &my_circle, xVec2{out.x, out.z}, steer);
        // The steered direction is flat: any slope in the path direction is dropped.
        out = {steer.x, 0.0f, steer.y};
    }
}

bool zNPCNavigate::IsStuck() const
{
    // Being off the mesh counts as stuck at once, without the one-second wait.
    return reported_stuck || !meshPosition || !meshPosition->Valid();
}

bool zNPCNavigate::HasNavmesh() const
{
    return meshPosition && meshPosition->Valid();
}

void zNPCNavigate::reset_stuck()
{
    reported_stuck = 0;
    stuck = 0;
    stuck_timer = 0.0f;
}

void zNPCNavigate::remove()
{
    if (my_circle.mesh)
    {
        my_circle.mesh->RemoveCircle(&my_circle);
        my_circle.mesh = nullptr;
    }
}

void zNPCNavigate::InvalidateMeshPosition()
{
    if (meshPosition)
    {
        meshPosition->Invalidate();
    }
}
