// The combat system: the fighters registered this frame, the pass over
// them, and the scene start of the combat module.

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xModel.h"
#include "zCombat.h"

namespace
{
// Keeps the list of fighters for one frame and runs the combat pass over it. The frame start
// empties the list, fighters enter through zCombatSystemUpdateEntity, and the update and the
// effect rendering then walk the same list, so registering has to come before both.
xEnt* combatList[MAX_COMBAT];
u32 currentCombat = 0;
u32 boundUpdateTime = 0;

s32 sDrawBounds = 0;
bool sDrawAttack = false;
const char* sDrawBoundsLabels[] = {"None", "Outer", "All", "All Force"};
const s32 sDrawBoundsValues[] = {0, 1, 2, 3};
} // namespace

u32 zCombatSystemCount()
{
    return currentCombat;
}

xEnt* zCombatSystemEntity(u32 index)
{
    return index < currentCombat ? combatList[index] : nullptr;
}

u32 zCombatBoundUpdateTime()
{
    return boundUpdateTime;
}

s32 zCombatDrawBounds()
{
    return sDrawBounds;
}

bool zCombatDrawAttack()
{
    return sDrawAttack;
}

void zCombatSystemInit()
{
    zCombatSystemReset();
}

void zCombatSystemReset()
{
    currentCombat = 0;
    boundUpdateTime = 0;
}

void zCombatInit()
{
    zCombatEffects::init_emitters();
    zCombatEffects::init_slam_drop_ribbon();
    zCombatEffects::init_slam_land_ribbon();
    zCombatEffects::PunchEffect::Init();
    xDebugAddSelectTweak("Debugging Options|Draw Combat Bounds", &sDrawBounds, sDrawBoundsLabels, sDrawBoundsValues, 4,
                         nullptr, nullptr, 0);
    xDebugAddTweak("Debugging Options|Draw Combat Attack", &sDrawAttack, nullptr, nullptr, 0);
}

void zCombatSystemFrameStart()
{
    // Only the count drops. Old pointers stay in the list but are not reached, since each reader
    // stops at the count.
    currentCombat = 0;
}

void zCombatSystemUpdateEntity(xEnt* ent, f32 dt)
{
    // Without a playing state there is nothing to read an attack from, so the entity stays off the
    // list.
    if (ent == nullptr || ent->model == nullptr || ent->model->Anim == nullptr || ent->model->Anim->Single == nullptr ||
        ent->model->Anim->Single->State == nullptr)
    {
        return;
    }
    zCombat* combat = zCombatGetFrom(ent);
    xASSERTMSG(combat != 0L, "combat != NULL");
    if (combat == nullptr)
    {
        return;
    }
    combat->PreUpdate(ent, dt);
    xASSERT(currentCombat < MAX_COMBAT);
    if (currentCombat < MAX_COMBAT)
    {
        // Past the limit a fighter has had its PreUpdate but gets no PostUpdate this frame.
        combatList[currentCombat++] = ent;
    }
}

void zCombatSystemUpdate(f32 dt)
{
    if (currentCombat == 0)
    {
        return;
    }
    // Raised before the pass so that the stamps of all bodies are out of date, and a target struck
    // ahead of its own turn is moved first.
    boundUpdateTime++;
    for (u32 i = 0; i < currentCombat; i++)
    {
        if (zCombat* combat = zCombatGetFrom(combatList[i]))
        {
            combat->PostUpdate(combatList[i], dt);
        }
    }
}

void zCombatSystemRenderEffects()
{
    for (u32 i = 0; i < currentCombat; i++)
    {
        if (zCombat* combat = zCombatGetFrom(combatList[i]))
        {
            combat->RenderAfterEffect(combatList[i]);
        }
    }
}
