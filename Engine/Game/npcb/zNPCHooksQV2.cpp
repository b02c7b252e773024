#include "zNPCHooksQV2.h"

#include "xSpringyVec3.h"
#include "zBase.h"
#include "zOneLiner.h"
#include "zPlayer.h"
#include "zThrowable.h"

namespace
{
// A throw of the entity runs while the throwable system holds a slot for it.
bool ThrowOfEntityRunning(xEnt* ent)
{
    return zThrowableSystemFindRunningThrow(ent) != -1;
}
} // namespace

bool (*zNPCQV2_ThrowRunning)(xEnt*) = ThrowOfEntityRunning;

void zNPCQV2_PlayOneLiner(xBase* from, s32 type)
{
    if (from && from->baseType == eBaseTypePlayer)
    {
        zOneLinerSystemPlay(static_cast<zPlayer*>(static_cast<xEnt*>(from)), type);
    }
}

f32 zNPCQV2_CurvedInterp5(f32 t)
{
    return xFilterCurvedInterp5(t);
}

void zNPC::zNPCFootstepsManager::Init()
{
}

void zNPC::zNPCFootstepsManager::UpdateFootsteps(zNPCCommon*, f32)
{
}
