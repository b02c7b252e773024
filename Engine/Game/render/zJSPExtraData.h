#ifndef ZJSPEXTRADATA_H
#define ZJSPEXTRADATA_H

// Pairs of a world section and a group of level objects shown and hidden
// with it (dynamic kind "JSP Extra Data").

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xGroup;

struct zJSPExtraDataAsset
{
    xDynAsset dyn;
    u32 jspID;
    u32 groupID;
};
static_assert(std::is_standard_layout_v<zJSPExtraDataAsset> && sizeof(zJSPExtraDataAsset) == 24);

struct zJSPExtraData : xBase
{
    static constexpr s32 MAX_PAIRS = 10;

    static void Load(xBase& data, xDynAsset& asset, unsigned long size);
    static void LoadPrivate(zJSPExtraData* data, zJSPExtraDataAsset* asset);
    static void AddPair(u32 jspID, u32 groupID, zJSPExtraData* owner);
    static void ShowAssociatedGroup(u32 jspID, bool show);
    static void ShowAllAssociatedGroups(bool show);
    static void ClearGroupAssociations();
    static s32 PairCount();
};
static_assert(sizeof(zJSPExtraData) == sizeof(xBase));

// The dynamic kind table's loader.
void zJSPExtraData_Load(void* record, xDynAsset* asset, u32 size);
void zJSPExtraDataRegisterSchemas();

#endif
