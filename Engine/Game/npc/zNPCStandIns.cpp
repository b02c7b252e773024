/*
 * Reads the member count from a swarm asset for the bug and owl kinds, so that both apply the same
 * size check and limit.
 */
#include "zNPCStandIns.h"

#include "xDebug.h"
#include "xstransvc.h"
#include "zNPCAssets.h"

s32 zNPCSwarm_CountMembers(const xDynAsset* asset, u32 size, const char* typeName)
{
    // Only the bytes up to the end of numMembers are needed; an asset that stops earlier counts as
    // 0 and is not read.
    if (!asset || size < offsetof(zNPCAssetSwarm, numMembers) + sizeof(u32))
    {
        return 0;
    }
    const u32 n = reinterpret_cast<const zNPCAssetSwarm*>(asset)->numMembers;
    if (n > u32(k_ZNPCSWARM_MAX_MEMBERS))
    {
        const char* name = xSTAssetName(asset->base.id);
        xFAIL("%s %s - %u swarm members (at most %d).  Get latest and repack.", typeName, name ? name : "?", n,
              k_ZNPCSWARM_MAX_MEMBERS);
        return 0;
    }
    return s32(n);
}

s32 zNPCSwarmOwl::CountChildrenInAsset(const xDynAsset* asset, u32 size, const char* typeName)
{
    return zNPCSwarm_CountMembers(asset, size, typeName);
}

s32 zNPCSwarmBug::CountChildrenInAsset(const xDynAsset* asset, u32 size, const char* typeName)
{
    return zNPCSwarm_CountMembers(asset, size, typeName);
}
