#ifndef ZNPCWIDGETS_H
#define ZNPCWIDGETS_H

// What the behaviour NPCs' level widgets (interest pointers, cover points,
// custom animated moves) share: creation from a dynamic asset whose record
// is checked for version, size and type, and their byte-order layouts.

#include "xBase.h"
#include "xDebug.h"
#include "xDynAsset.h"
#include "xstransvc.h"

#include <cstddef>

// Checks `asset` (`size` bytes) as a record of type T and makes `object`
// its object: the head from the asset, no event handler, and the links
// after the record when they lie inside it. A record too short for its
// fields is refused (false): the object keeps its base type, id and no links.
template <class T>
bool zNPCWidgetInit(xBase& object, xDynAsset& asset, size_t size, s32 baseType)
{
    object.eventFunc = nullptr;
    object.link = nullptr;
    object.linkCount = 0;
    object.baseType = u8(baseType);
    if (size < sizeof(xDynAsset))
    {
        xDynAssetCheck<T>(&asset, u32(size));
        return false;
    }
    object.id = asset.base.id;
    if (size < sizeof(T))
    {
        xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", T::type_name(),
              xSTAssetNameOrID(asset.base.id), s32(size), s32(sizeof(T)));
        return false;
    }
    const bool whole = xDynAssetCheck<T>(&asset, u32(size));
    const size_t expected = sizeof(T) + k_XBASE_LINK_SIZE * size_t(asset.base.linkCount);
    // A record longer than its links is reported too, and still used.
    xASSERTMSG(size <= expected, "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", T::type_name(),
               xSTAssetNameOrID(asset.base.id), s32(size), s32(expected));
    xBaseInit(&object, &asset.base);
    object.baseType = u8(baseType);
    object.eventFunc = nullptr;
    if (whole && object.linkCount)
    {
        object.link = reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(&asset) + sizeof(T));
    }
    else
    {
        object.linkCount = 0;
    }
    return true;
}

// Registers the layouts of "Interest_Pointer", "npc:CoverPoint" and
// "npc:NPC_Custom_AV" with the package reader.
void zNPCWidgetsRegisterSchemas();

#endif
