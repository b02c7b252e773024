/*
 * Turns a group asset's id list into resolved pointers and forwards events through them.
 * xGroupInit ties the record to its asset and allocates the pointer array; xGroupSetup later fills
 * that array by looking up the ids, and xGroupGetItemPtr runs the set-up itself when asked too
 * early. Events enter at xGroupEventCB, which may rewrite an event or hand it elsewhere, and leave
 * through PassOn one item at a time. The accessors that return ids read the asset directly, so
 * they need no set-up.
 */
#include "xGroup.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xOutput.h"
#include "xRand.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

namespace
{
const xPKRSchemaStep s_itemID[] = {xPKRS_U32(1), xPKRS_End()};
// Head, count and flags, then as many item ids as the count says (the
// count sits at byte 8), then the links.
const xPKRSchemaStep s_groupSchema[] = {xPKRS_BaseHead(), xPKRS_U16(2), xPKRS_Tail(8, 2, s_itemID), xPKRS_Links(),
                                        xPKRS_End()};

// An item that is an object of the scene. Items resolved to raw asset data
// (groups used as lists of pointer assets) have no event callback and no
// object head: events never go to them.
xBase* SceneItem(xGroup* g, u32 index, void* item)
{
    // Looks the id up again and compares pointers: an item filled from asset data does not match
    // what the scene returns, so the cast below is reached for scene objects only.
    if (!item || zSceneFindObject(xGroupGetItem(g, index)) != item)
    {
        return nullptr;
    }
    return static_cast<xBase*>(item);
}

// Entity items take the visibility events directly.
bool ApplyVisibility(xBase* b, u32 event)
{
    // The caller must have tested k_XBASE_IS_ENTITY first; this downcast checks nothing.
    xEnt* e = static_cast<xEnt*>(b);
    switch (event)
    {
    case eEventFastVisible:
        xEntShow(e);
        return true;
    case eEventFastInvisible:
        xEntHide(e);
        return true;
    case eEventVisibilityCullOn:
        xEntVisibilityCullOn(e);
        return true;
    case eEventVisibilityCullOff:
        xEntVisibilityCullOff(e);
        return true;
    default:
        return false;
    }
}

bool IsVisibilityEvent(u32 event)
{
    return event == eEventFastVisible || event == eEventFastInvisible || event == eEventVisibilityCullOn ||
           event == eEventVisibilityCullOff;
}

// Passes one event on to item `index`.
void PassOn(xGroup* g, u32 index, u32 event, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID)
{
    void* item = xGroupGetItemPtr(g, index);
    if (IsVisibilityEvent(event))
    {
        // A visibility event for an unresolved item is dropped quietly, while other events log a
        // warning further down.
        if (!item)
        {
            return;
        }
        xBase* b = SceneItem(g, index, item);
        if (!b)
        {
            return;
        }
        if (b->baseFlags & k_XBASE_IS_ENTITY)
        {
            // The event ends here for an entity whether or not it is enabled: a disabled one
            // ignores it, and zEntEvent is not called in either case.
            if (xBaseIsEnabled(b))
            {
                ApplyVisibility(b, event);
            }
            return;
        }
        // Not an entity: it gets the event like any other.
    }
    if (!item)
    {
        xOutWarn("GROUP", "Group %s referencing ### object %08X not found!!\n", zSceneGetName(g),
                 xGroupGetItem(g, index));
        return;
    }
    // Raw asset items end here without a warning, since they did resolve but cannot take events.
    if (xBase* b = SceneItem(g, index, item))
    {
        zEntEvent(b, event, toParam, toParamWidget, toParamWidgetID);
    }
}
} // namespace

void xGroupInit(void* b, void* asset)
{
    xGroupInit(static_cast<xBase*>(b), static_cast<xGroupAsset*>(asset));
}

void xGroupInit(xBase* b, xGroupAsset* asset)
{
    xASSERT(b);
    xASSERT(asset);
    if (!b || !asset)
    {
        return;
    }
    xGroup* g = static_cast<xGroup*>(b);
    xBaseInit(g, &asset->base);
    g->eventFunc = xGroupEventCB;
    g->asset = asset;
    // The links start behind the 12-byte head and the ids: with 3 items that is 12 + 3 * 4 = 24
    // bytes into the asset.
    g->link = xBaseAssetLinks(asset, (u32)sizeof(xGroupAsset) + asset->itemCount * (u32)sizeof(u32));
    g->item = nullptr;
    if (asset->itemCount)
    {
        void* mem = xMemAlloc(gActiveHeap, asset->itemCount * (u32)sizeof(void*), (s32)alignof(void*), eMemMgrTag_Scene,
                              0, __FILE_NAME__, __FUNCTION__, __LINE__);
        xASSERT(mem && mem != XMEM_ZERO_SIZE_PTR);
        // If the allocation fails, item stays null; xGroupSetup then resolves nothing and
        // xGroupGetItemPtr returns null.
        if (mem && mem != XMEM_ZERO_SIZE_PTR)
        {
            g->item = static_cast<void**>(mem);
        }
    }
    g->last_index = 0;
    g->flg_group = 0;
}

void xGroupSetup(xGroup* g)
{
    if (!g || (g->flg_group & XGRP_FLG_SETUP))
    {
        return;
    }
    const u32 n = g->asset ? g->asset->itemCount : 0;
    const u32* ids = g->asset ? xGroupAssetItems(g->asset) : nullptr;
    for (u32 i = 0; i < n && g->item; i++)
    {
        // The scene is asked first, so an id known both as an object and as an asset resolves to
        // the object.
        if (xBase* b = zSceneFindObject(ids[i]))
        {
            g->item[i] = b;
            g->flg_group |= XGRP_FLG_HASWIDGET;
        }
        else if (void* data = xSTFindAsset(ids[i]))
        {
            g->item[i] = data;
            g->flg_group |= XGRP_FLG_HASASSET;
        }
        else
        {
            g->item[i] = nullptr;
        }
    }
    // Set even when some ids resolved to nothing, so a missing item stays null and is not looked
    // up again.
    g->flg_group |= XGRP_FLG_SETUP;
    const bool both = (g->flg_group & XGRP_FLG_HASWIDGET) && (g->flg_group & XGRP_FLG_HASASSET);
    xASSERTMSG(!both, "ERROR:  Group 0x%08x  \"%s\" has both widgets and assets!\n", g->id, zSceneGetName(g));
}

void xGroupReset(xGroup* g)
{
    xASSERT(g);
    if (!g || !g->asset)
    {
        return;
    }
    xBaseReset(g, &g->asset->base);
}

// Adds nothing of the group's own to the base state, so the position of xGroupGetAny is not
// written here. xGroupLoad must keep reading exactly what this writes.
void xGroupSave(xGroup* ent, xSerial* s)
{
    xBaseSave(ent, s);
}

void xGroupLoad(xGroup* ent, xSerial* s)
{
    xBaseLoad(ent, s);
}

// Handles or rewrites the event for the group first, then passes it on to one item or to all of
// them. It returns 1 on every path, including a null group or an empty one.
s32 xGroupEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID)
{
    xGroup* g = static_cast<xGroup*>(to);
    xASSERT(g);
    if (!g)
    {
        return 1;
    }
    xASSERT(g->asset);
    if (!g->asset)
    {
        return 1;
    }

    switch (toEvent)
    {
    case eEventDebugReset:
    case eEventReset:
        // After its own reset the group still passes the reset event on to its items.
        xGroupReset(g);
        break;
    case eEventDisableGroupContents:
        // Only the local copy of the event changes: the items receive a plain disable, and this
        // function leaves the group's own enabled state alone.
        toEvent = eEventDisable;
        break;
    case eEventEnableGroupContents:
        toEvent = eEventEnable;
        break;
    case eEventNPCRetreatToCover:
    {
        // The cover points come as the widget; anything else is no group.
        xGroup* cover = (toParamWidget && toParamWidget->baseType == eBaseTypeGroup &&
                         zSceneFindObject(toParamWidget->id) == toParamWidget)
                            ? static_cast<xGroup*>(toParamWidget)
                            : nullptr;
        // Here the group is an argument, not a distributor: the event goes to the cover code once,
        // with a null cover when the widget was unsuitable, and its items are not sent it.
        zNPCCoverManageRetreatToCover(from, g, toEvent, toParam, cover, toParamWidgetID);
        return 1;
    }
    default:
        break;
    }

    const u32 n = g->asset->itemCount;
    if (n == 0)
    {
        return 1;
    }
    if (g->asset->groupFlags & k_XGROUP_RANDOM)
    {
        // An item that is missing or raw data can be drawn too; the event then reaches nobody, as
        // there is no second draw.
        PassOn(g, xrand_RandomChoice(n), toEvent, toParam, toParamWidget, toParamWidgetID);
        return 1;
    }
    for (u32 i = 0; i < n; i++)
    {
        PassOn(g, i, toEvent, toParam, toParamWidget, toParamWidgetID);
    }
    return 1;
}

u32 xGroupGetCount(xGroup* g)
{
    return (g && g->asset) ? g->asset->itemCount : 0;
}

u32 xGroupGetItem(xGroup* g, u32 index)
{
    // A bad index asserts and yields id 0, so the id array is never read past its end.
    const bool ok = g && g->asset && index < g->asset->itemCount;
    xASSERTMSG(ok, "index < g->asset->itemCount");
    return ok ? xGroupAssetItems(g->asset)[index] : 0;
}

void* xGroupGetItemPtr(xGroup* g, u32 index)
{
    if (!g || !g->item || !g->asset || index >= g->asset->itemCount)
    {
        return nullptr;
    }
    // Covers callers that run before the scene's set-up pass; without it they would read entries
    // that were never filled in.
    if (!(g->flg_group & XGRP_FLG_SETUP))
    {
        xOutWarn("GROUP", "xGroupGetItemPtr called before xGroupSetup.\n");
        xGroupSetup(g);
    }
    return g->item[index];
}

u32 xGroupGetAny(xGroup* g)
{
    const u32 n = xGroupGetCount(g);
    if (n == 0)
    {
        return 0;
    }
    // A stale position (a changed asset) starts over from item 0.
    if (g->last_index >= n)
    {
        g->last_index = 0;
    }
    const u32 id = xGroupAssetItems(g->asset)[g->last_index];
    // With 3 items the positions run 0, 1, 2, and then (2 + 1) % 3 = 0 again.
    g->last_index = (g->last_index + 1) % n;
    return id;
}

void* xGroupGetAnyRandomPtr(xGroup* g)
{
    const u32 n = xGroupGetCount(g);
    if (n == 0 || !g->item)
    {
        return nullptr;
    }
    return xGroupGetItemPtr(g, xrand_RandomChoice(n));
}

void xGroupRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("GRUP"), s_groupSchema);
}
