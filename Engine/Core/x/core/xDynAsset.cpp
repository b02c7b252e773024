#include "xDynAsset.h"

#include "xDebug.h"
#include "xString.h"
#include "xstransvc.h"

bool xDynAssetCheck(const xDynAsset* asset, u32 assetSize, const char* typeName, u16 version, u32 recordSize,
                    bool atLeast)
{
    xASSERT(typeName);
    if (!typeName)
    {
        typeName = "";
    }
    // Too short to hold even the head: nothing of it can be read.
    if (!asset || assetSize < sizeof(xDynAsset))
    {
        xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", typeName, "", (s32)assetSize,
              (s32)recordSize);
        return false;
    }
    const char* name = xSTAssetNameOrID(asset->base.id);
    xASSERTMSG(asset->version == version, "%s %s - Wrong version: %d (expected %d).  Get latest and repack.", typeName,
               name, (s32)asset->version, (s32)version);
    const u32 expected = recordSize + k_XBASE_LINK_SIZE * asset->base.linkCount;
    // Any size but the exact one means the packer and the program disagree
    // on the record; a longer asset is still whole, so it is used.
    xASSERTMSG(assetSize == expected || (atLeast && assetSize > expected),
               "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", typeName, name, (s32)assetSize,
               (s32)expected);
    xASSERTMSG(asset->type == xStrHash(typeName), "(asset).type == xStrHash(\"%s\")", typeName);
    (void)name;
    (void)version;
    return assetSize >= expected;
}
