#include "zNPCCommon.h"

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
