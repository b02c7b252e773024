/*
 * Ties a combat record to the entity of the NPC that owns the component. Initialize prepares the
 * record's storage, SetParameters supplies the description, and AllAttached fills the record and
 * publishes it through the entity's user data. From then on PostUpdate passes the entity to the
 * combat system, until Detached withdraws the link.
 */
#include "zCompCombat.h"

#include "xDebug.h"
#include "xModel.h"
#include "zAnimCache.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"

void zCompCombatParams::SetDefaults()
{
    hitPoints = 100;
    hierarchy = nullptr;
    masterRadius = 0.0f;
    attackTableStates = nullptr;
    stateCount = 0;
}

s32 zCompCombat::Initialize()
{
    // Clears the description, so SetParameters has to come after this and before AllAttached.
    parameters = nullptr;
    // Set up without a description: room for 16 node spheres, kept for the
    // scene.
    return s32(combatData.Setup(nullptr, nullptr, 0));
}

void zCompCombat::SetParameters(const zCompParameters* p)
{
    // An unchecked downcast that keeps the pointer: the object must be a zCompCombatParams and
    // outlive its use here.
    parameters = static_cast<const zCompCombatParams*>(p);
}

void zCompCombat::AllAttached()
{
    xASSERTMSG(parameters != nullptr, "Combat component requires zCompCombatParams to be set before use!");
    if (parameters == nullptr)
    {
        return;
    }
    zICompNPCEntity* npcEnt = owner != nullptr ? owner->GetEntityComponent() : nullptr;
    xASSERTMSG(npcEnt != nullptr, "Combat component requires the owner to have a entity component.");
    if (npcEnt == nullptr)
    {
        return;
    }
    xASSERTMSG(npcEnt->user_data == nullptr, "npcEnt->user_data == NULL");
    // The entity holds the address of a member, so this component must not move or be destroyed
    // while the link stands.
    npcEnt->user_data = &combatData;
    combatData.ent = npcEnt;
    combatData.owner = owner;
    xModelInstance* model = npcEnt->GetModel();
    if (parameters->attackTableStates != nullptr && model != nullptr && model->Anim != nullptr)
    {
        zAnimCacheCreateData(parameters->attackTableStates, parameters->stateCount, model->Anim);
    }
    // Hit points are narrowed to 16 bits, so the description may hold at most 32767.
    combatData.Init(parameters->hierarchy, parameters->masterRadius, parameters->attackTableStates,
                    parameters->stateCount, s16(parameters->hitPoints), npcEnt->GetModelScale(), nullptr, nullptr, -1);
    combatData.envCollision = nullptr;
}

void zCompCombat::Detached()
{
    zICompNPCEntity* npcEnt = owner != nullptr ? owner->GetEntityComponent() : nullptr;
    // Cleared only if it still points to this record, so a link set by someone else survives.
    if (npcEnt != nullptr && npcEnt->user_data == &combatData)
    {
        npcEnt->user_data = nullptr;
    }
}

void zCompCombat::PostUpdate(xScene*, f32 dt)
{
    zICompNPCEntity* npcEnt = owner != nullptr ? owner->GetEntityComponent() : nullptr;
    if (npcEnt == nullptr)
    {
        return;
    }
    xASSERTMSG(zCombatGetFrom(npcEnt) != nullptr, "zCombatGetFrom(npcEnt)");
    zCombatSystemUpdateEntity(npcEnt, dt);
}
