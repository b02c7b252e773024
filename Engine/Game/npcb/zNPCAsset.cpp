#include "zNPCAsset.h"
#include "xDynAsset.h"
#include "xString.h"
#include "zBase.h"

void zNPCAsset_CreateNPCs()
{
}

void zNPCAsset_RegisterNPCs(zScene*, s32*)
{
}

bool zNPCAsset_IsNPC(const xDynAsset& asset)
{
    if (asset.base.baseType == eBaseTypeNPC)
    {
        return true;
    }
    if (asset.base.baseType != eBaseTypeUnknown)
    {
        return false;
    }
    static const u32 thief = xStrHash("Enemy:QV2:Thief");
    static const u32 chef = xStrHash("Enemy:QV2:Chef");
    return asset.type == thief || asset.type == chef;
}
