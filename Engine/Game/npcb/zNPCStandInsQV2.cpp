/*
 * Supplies plain defaults for calls the behaviour NPCs make: the throw hook answers false,
 * footsteps do nothing, one-liners play for players alone, and the interpolation forwards to
 * xFilterCurvedInterp5.
 */
#include "zNPCStandInsQV2.h"

#include "xSpringyVec3.h"
#include "zBase.h"
#include "zOneLiner.h"
#include "zPlayer.h"

namespace
{
bool NoThrow(xEnt*)
{
    return false;
}
} // namespace

bool (*zNPCQV2_ThrowRunning)(xEnt*) = NoThrow;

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
