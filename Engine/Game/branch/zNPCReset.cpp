// The branch build's reset of component NPCs and their components.

#ifdef X_BRANCH

#include "zCompPerception.h"
#include "zCompStateMachine.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCComponent.h"

// Returns component NPCs and their components to a starting state: an NPC resets itself and then
// its children, and components reset in a fixed order.
void zNPCBase::Deactivate()
{
    DetachAllComponents();
}

void zNPCBase::ResetAllComponents()
{
    zNPCComponent* order[] = {npcLogicComp,      npcEntityComp, npcSteeringComp,
                              npcPerceptionComp, npcSoundComp,  npcCombatComp};
    for (zNPCComponent* c : order)
    {
        if (c)
        {
            c->Reset();
        }
    }
}

void zNPCBase::BaseReset()
{
    BaseDeactivate();
    Reset();
    // Children get Reset alone; BaseDeactivate is called here for the parent only.
    for (s32 i = 0; i < numChildren; i++)
    {
        Child(i)->Reset();
    }
}

void zCompStateMachine::Reset()
{
    // Replays the attach sequence in order, so what these steps set up is rebuilt.
    Detached();
    Attached();
    AllAttached();
}

void zCompPerception::Reset()
{
    updateTimer = 0.0f;
    perceivedTimer = 0.0f;
    lostTimer = 0.0f;
    perceived = false;
    remembered = false;
    perceptionType = eCompPerceptionType_None;
}

#endif
