#ifndef ZPROPINIT_H
#define ZPROPINIT_H

// The first steps every prop's init shares: how many bytes the asset
// table holds for an asset, how many its record and links need, the
// report of a record too short to build from, and the head of a prop
// made from a dynamic asset.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstring>

// The size the asset table gives `asset` (its first bytes an xBaseAsset),
// or 0 when `asset` is null or the table does not hold it.
u32 zPropTableAssetSize(const void* asset);

// The bytes a record of `recordSize` bytes and its links need (`asset`'s
// first bytes an xBaseAsset); 0 when `asset` is null or `assetSize` is too small for its head.
u64 zPropLinkedAssetNeed(const void* asset, u32 assetSize, u64 recordSize);

// The size of an asset of `recordSize` bytes and the links its head counts
// (`asset`'s first bytes an xBaseAsset), for an asset not taken from the
// table; 0 for a null asset.
u32 zPropLinkedAssetSize(const void* asset, u32 recordSize);

// A prop whose asset is too short for its record and links: it takes the
// asset's id where the head can be read, and `kind` names it in the report.
void zPropRefuseShort(xBase& prop, const void* asset, u32 assetSize, const char* kind);

// The head of a prop's init: clears `prop` and gives it `baseType`, then
// checks that `asset` holds `recordSize` bytes and the links its head counts.
// False (the prop refused and reported as `kind`) when it does not, or when
// `prop` is null.
template <class P>
bool zPropInitBegin(P* prop, const void* asset, u32 assetSize, u8 baseType, u64 recordSize, const char* kind)
{
    if (prop == nullptr)
    {
        return false;
    }
    std::memset(static_cast<void*>(prop), 0, sizeof(*prop));
    prop->baseType = baseType;
    const u64 need = zPropLinkedAssetNeed(asset, assetSize, recordSize);
    if (asset == nullptr || need == 0 || assetSize < need)
    {
        zPropRefuseShort(*prop, asset, assetSize, kind);
        return false;
    }
    return true;
}

// Makes `prop` from the dynamic asset `asset` (`size` bytes) of record type
// A: the head, `baseType` and `eventFunc`, and the links after the record.
// A record too short for its fields keeps the head and no links; then, and
// for a null asset (which leaves `prop` untouched), the result is null,
// otherwise the record.
template <class A>
A* zPropDynInit(xBase& prop, xDynAsset* asset, u32 size, u8 baseType, xBaseEventCB eventFunc)
{
    if (asset == nullptr)
    {
        return nullptr;
    }
    const bool whole = xDynAssetCheck<A>(asset, size);
    xBaseInit(&prop, &asset->base);
    prop.baseType = baseType;
    prop.eventFunc = eventFunc;
    if (!whole)
    {
        prop.link = nullptr;
        prop.linkCount = 0;
        return nullptr;
    }
    A* a = reinterpret_cast<A*>(asset);
    prop.link = asset->base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    return a;
}

#endif
