/*
 * Measures assets from their head and link count, and reports the ones too short to build a prop
 * from.
 */
#include "zPropInit.h"

#include "OSReport.h"
#include "xstransvc.h"

u32 zPropTableAssetSize(const void* asset)
{
    const xBaseAsset* a = static_cast<const xBaseAsset*>(asset);
    u32 size = 0;
    // The id must lead back to this very pointer. Another asset under the same id would give a
    // size that does not belong to this one.
    if (a != nullptr && xSTFindAsset(a->id, &size) != asset)
    {
        size = 0;
    }
    return size;
}

u64 zPropLinkedAssetNeed(const void* asset, u32 assetSize, u64 recordSize)
{
    const xBaseAsset* a = static_cast<const xBaseAsset*>(asset);
    // The size test comes before linkCount is read, and the 64-bit sum cannot wrap to a small
    // need.
    return a != nullptr && assetSize >= sizeof(xBaseAsset) ? recordSize + u64(a->linkCount) * k_XBASE_LINK_SIZE : 0;
}

u32 zPropLinkedAssetSize(const void* asset, u32 recordSize)
{
    const xBaseAsset* a = static_cast<const xBaseAsset*>(asset);
    return a != nullptr ? recordSize + a->linkCount * k_XBASE_LINK_SIZE : 0;
}

void zPropRefuseShort(xBase& prop, const void* asset, u32 assetSize, const char* kind)
{
    const xBaseAsset* a = static_cast<const xBaseAsset*>(asset);
    if (a != nullptr && assetSize >= sizeof(xBaseAsset))
    {
        // Otherwise the report shows the id the prop already had.
        prop.id = a->id;
    }
    OSReport("%s 0x%08X (%s): asset of %u bytes is too short for its record and links; it is not made\n", kind, prop.id,
             xSTAssetNameOrID(prop.id), assetSize);
}
