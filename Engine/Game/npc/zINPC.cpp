#include "zNPCCommon.h"
#include "xBase.h"
#include "xVec3.h"
#include "zBase.h"

bool zINPC::PushOffPlayer(const xEnt*)
{
    return false;
}

bool zINPC::IsInteractingNPC(const xEnt*)
{
    return false;
}

bool zINPC::InteractionCheck(xEnt*, const SphereCollisionResults&)
{
    return false;
}

bool zINPC::IsSpringboardNPC(const xEnt*)
{
    return false;
}

void zINPC::SpringboardLaunchVelocity(const xEnt*, xVec3& out)
{
    out = {0.0f, 0.0f, 0.0f};
}

void zINPC::SpringboardLaunch(xEnt*)
{
}

xEnt* zINPC::GetNPCEnt(xBase*)
{
    return nullptr;
}

bool zINPC::IsNPCEntity(const xBase* b)
{
    return b != nullptr && b->baseType == eBaseTypeNPCEntity;
}

bool zINPC::IsNPCBase(const xBase* b)
{
    return b != nullptr && b->baseType == eBaseTypeNPC;
}
