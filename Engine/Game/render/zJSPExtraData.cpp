/*
 * Keeps a fixed table that ties world sections to groups of level objects and passes visibility
 * changes on to them. Loading an asset adds a pair; showing or hiding a section walks the table
 * and sends events to the matching groups and owners. Groups are found by id only when first
 * needed and then cached, so the table must be cleared before those objects go away.
 */
#include "zJSPExtraData.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zGameCalls.h"

namespace
{
struct JspGroupPair
{
    u32 jspID;
    u32 groupID;
    xBase* pGroup; // looked up when first needed
    zJSPExtraData* owner;
};

const xPKRSchemaStep s_extraDataSchema[] = {xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};

JspGroupPair sJspGroupPairs[zJSPExtraData::MAX_PAIRS];
s32 sNumPairs = 0;
} // namespace

void zJSPExtraData::Load(xBase& data, xDynAsset& asset, unsigned long size)
{
    if (size < sizeof(zJSPExtraDataAsset))
    {
        xFAIL("JSP Extra Data 0x%08X: asset of %lu bytes is too short", asset.base.id, size);
        return;
    }
    LoadPrivate(static_cast<zJSPExtraData*>(&data), reinterpret_cast<zJSPExtraDataAsset*>(&asset));
}

void zJSPExtraData::LoadPrivate(zJSPExtraData* data, zJSPExtraDataAsset* asset)
{
    xBaseInit(data, &asset->dyn.base);
    data->link = data->linkCount ? xBaseAssetLinks(asset, sizeof(zJSPExtraDataAsset)) : nullptr;
    AddPair(asset->jspID, asset->groupID, data);
}

void zJSPExtraData::AddPair(u32 jspID, u32 groupID, zJSPExtraData* owner)
{
    xASSERTMSG(sNumPairs < MAX_PAIRS, "sNumPairs < MAX_PAIRS");
    // The table holds 10 pairs; an eleventh is dropped and the count stays at 10.
    if (sNumPairs >= MAX_PAIRS)
    {
        return;
    }
    sJspGroupPairs[sNumPairs++] = JspGroupPair{jspID, groupID, nullptr, owner};
}

void zJSPExtraData::ShowAssociatedGroup(u32 jspID, bool show)
{
    for (s32 i = 0; i < sNumPairs; i++)
    {
        JspGroupPair& p = sJspGroupPairs[i];
        // The walk goes on after a match, because one section may have several groups.
        if (p.jspID != jspID)
        {
            continue;
        }
        if (p.pGroup == nullptr)
        {
            p.pGroup = zSceneFindObject(p.groupID);
        }
        if (p.pGroup)
        {
            // Showing means turning the visibility cull off, so the two events look reversed.
            zEntEvent(p.pGroup, show ? eEventVisibilityCullOff : eEventVisibilityCullOn);
        }
        if (p.owner)
        {
            zEntEvent(p.owner, show ? eEventOn : eEventOff);
        }
    }
}

void zJSPExtraData::ShowAllAssociatedGroups(bool show)
{
    for (s32 i = 0; i < sNumPairs; i++)
    {
        JspGroupPair& p = sJspGroupPairs[i];
        // Looks the group up afresh even when cached, which also renews the pointer
        // ShowAssociatedGroup uses.
        p.pGroup = zSceneFindObject(p.groupID);
        xASSERTMSG(p.pGroup, "JSP Extra Data is missing a group");
        if (p.pGroup)
        {
            zEntEvent(p.pGroup, show ? eEventVisibilityCullOff : eEventVisibilityCullOn);
        }
    }
}

void zJSPExtraData::ClearGroupAssociations()
{
    // Entries past the count are never read, so dropping the count also retires the cached
    // pointers.
    sNumPairs = 0;
}

s32 zJSPExtraData::PairCount()
{
    return sNumPairs;
}

void zJSPExtraData_Load(void* record, xDynAsset* asset, u32 size)
{
    if (record && asset)
    {
        zJSPExtraData::Load(*static_cast<xBase*>(record), *asset, size);
    }
}

void zJSPExtraDataShowAssociatedGroup(u32 jspID, bool show)
{
    zJSPExtraData::ShowAssociatedGroup(jspID, show);
}

void zJSPExtraDataRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash("JSP Extra Data"), s_extraDataSchema);
}
