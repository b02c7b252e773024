// What the behaviour framework asks of the scene's special volumes: whether
// an NPC's bound touches a no-enter volume, and whether it touches a jump
// volume and where a jump across it would land on the navigation mesh.

#include "xDebug.h"
#include "xMat.h"
#include "xModel.h"
#include "xstransvc.h"
#include "zEntTrigger.h"
#include "zMeshPosition.h"
#include "zNPC.h"
#include "zNPCNavigate.h"
#include "zNPCHooksQV2.h"
#include "zTriggerTree.h"

namespace
{
bool sNoLandingReported = false;

bool TouchesNoEnter(xEnt* ent)
{
    if (!ent || !ent->frame)
    {
        return false;
    }
    return zSpecialTriggersTree::IntersectingSphere(ent->frame->mat.pos, ent->bound.sph.r, eNoEnterVolume,
                                                    eNPCVolume) != nullptr;
}

bool FindJump(zNPC::zNPCCommon* npc, xVec3* landing, xVec3* top, bool* canLand)
{
    if (!npc || !npc->frame)
    {
        return false;
    }
    const xVec3 pos = npc->frame->mat.pos;
    zEntTrigger* trig = zSpecialTriggersTree::IntersectingSphere(pos, npc->bound.sph.r, eJumpVolume, eNPCVolume);
    if (!trig)
    {
        return false;
    }
    // Touching: the landing along the facing, on the mesh. Without one the
    // NPC counts as inside the volume all the same, with no jump to make.
    *canLand = false;
    xVec3 facing = npc->frame->mat.at;
    xVec3 land{};
    if (!zSpecialTriggersTree::xEntIntersectsJumpTrigger(*npc, *trig, facing, land, nullptr, nullptr))
    {
        return true;
    }
    zNPCNavigate* nav = npc->navigation_behavior;
    zMeshPosition copy;
    if (nav && nav->GetMeshPosition())
    {
        copy = *nav->GetMeshPosition();
    }
    if (!copy.UpdatePositionAutoY(land, npc))
    {
        if (!sNoLandingReported)
        {
            sNoLandingReported = true;
            xFAIL("*once only*: Unable to finding a valid landing position on the nav-mesh for NPC: %s (0x%X). The "
                  "NPC will not jump. This message will appear once.",
                  npc->AssetName(), npc->id);
        }
        return true;
    }
    *landing = copy.GetPoint();
    const xMat4x3* m = trig->frame ? &trig->frame->mat : (trig->model ? trig->model->Mat : nullptr);
    if (m)
    {
        xMat4x3ToWorld(top, m, &trig->triggerBox.upper);
    }
    else
    {
        *top = trig->triggerBox.upper;
    }
    *canLand = true;
    return true;
}
} // namespace

bool (*zNPCQV2_TouchesNoEnterVolume)(xEnt*) = TouchesNoEnter;
bool (*zNPCQV2_FindJumpVolume)(zNPC::zNPCCommon*, xVec3*, xVec3*, bool*) = FindJump;
