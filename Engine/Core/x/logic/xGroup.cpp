#include "xGroup.h"

#include "xDebug.h"
#include "xOutput.h"
#include "xstransvc.h"
#include "zScene.h"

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
    g->flg_group |= XGRP_FLG_SETUP;
    const bool both = (g->flg_group & XGRP_FLG_HASWIDGET) && (g->flg_group & XGRP_FLG_HASASSET);
    xASSERTMSG(!both, "ERROR:  Group 0x%08x  \"%s\" has both widgets and assets!\n", g->id, zSceneGetName(g));
}

u32 xGroupGetCount(xGroup* g)
{
    return (g && g->asset) ? g->asset->itemCount : 0;
}

u32 xGroupGetItem(xGroup* g, u32 index)
{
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
    if (!(g->flg_group & XGRP_FLG_SETUP))
    {
        xOutWarn("GROUP", "xGroupGetItemPtr called before xGroupSetup.\n");
        xGroupSetup(g);
    }
    return g->item[index];
}
