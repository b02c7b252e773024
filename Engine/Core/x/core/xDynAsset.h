#ifndef XDYNASSET_H
#define XDYNASSET_H

// Head of a dynamic-object asset ('DYNA'): the object asset head, the name
// hash of the object kind, the layout version and a handle. The kind's own
// fields follow at offset 16, then the links.

#include "xBase.h"

#include <cstddef>
#include <type_traits>

struct xDynAsset
{
    xBaseAsset base;
    u32 type;    // name hash of the kind's type name
    u16 version; // layout version of the kind's record
    u16 handle;  // reserved for the loader
};
static_assert(std::is_standard_layout_v<xDynAsset> && sizeof(xDynAsset) == 16);
static_assert(offsetof(xDynAsset, base) == 0);
static_assert(offsetof(xDynAsset, type) == 8 && offsetof(xDynAsset, version) == 12);
static_assert(offsetof(xDynAsset, handle) == 14);

// Checks a dynamic asset of `assetSize` bytes against its kind: the
// version, its size, and the type hash; each mismatch is reported with its
// fixed message. The size must be exactly the kind's record plus 32 bytes
// per link, or, for kinds whose record is followed by data of its own
// (`atLeast`), no less than that. Returns whether the asset holds the whole
// record and its links: the caller may use the asset as it stands when
// true, and must not read past `assetSize` when false.
bool xDynAssetCheck(const xDynAsset* asset, u32 assetSize, const char* typeName, u16 version, u32 recordSize,
                    bool atLeast = false);

// The same for an asset record type T with `T::type_name()` and
// `T::VERSION`.
template <class T>
bool xDynAssetCheck(const xDynAsset* asset, u32 assetSize)
{
    return xDynAssetCheck(asset, assetSize, T::type_name(), T::VERSION, (u32)sizeof(T));
}

// The same for a kind whose record may be followed by more data.
template <class T>
bool xDynAssetCheckAtLeast(const xDynAsset* asset, u32 assetSize)
{
    return xDynAssetCheck(asset, assetSize, T::type_name(), T::VERSION, (u32)sizeof(T), true);
}

#endif
