// The branch build's shadows of component NPCs: the entity decides from its
// parameters whether it casts the projected shadow, and its strength.

#ifdef X_BRANCH

#include "zGameCalls.h"
#include "zICompNPCEntity.h"

void zICompNPCEntity::InitializeShadowFlag()
{
    flags |= 0x20;
    if (parameters && parameters->castShadow && parameters->complexShadow)
    {
        flags &= u8(~0x20);
    }
}

f32 zICompNPCEntity::GetShadowStrength() const
{
    return parameters ? parameters->shadowStrength : 0.0f;
}

f32 zNPCEntityShadowStrength(xEnt* ent)
{
    const zICompNPCEntity* e = zICompNPCEntity::FromEnt(ent);
    return e ? e->GetShadowStrength() : 0.0f;
}

#endif
