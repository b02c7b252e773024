/*
 * Opens and closes packages and answers questions about their assets. Each open package takes a
 * slot of a fixed pool, and the slot's address is the handle the other calls receive. PKR_ReadInit
 * claims a slot, opens the file and has its dictionary parsed into asset and layer nodes.
 * PKRLoadStep drives the loading, PKR_SetActive then hands ready assets to their type callbacks,
 * and lookups search the same nodes. PKR_Disconnect drops the file but keeps the assets, while
 * PKR_ReadDone undoes everything and frees the slot. Slots, their bit mask and the loader
 * functions are shared globals without locking.
 */
#include "xpkrlocal.h"

#include "iConsole.h"
#include "iFile.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xutil.h"

#include <cstring>

using namespace xpkr_internal;

namespace xpkr_internal
{
const char* const PKR_CHANNEL = "PACKER";

// Set by PKRStartup or, failing that, by the first PKR_ReadInit. Until then PKRLoadStep has
// nothing to do.
st_VEPLOADFUNCS* g_vepl = nullptr;

st_PACKER_READ_DATA g_readdatainst[PKR_MAX_PACKAGES];
// Bit i is set while g_readdatainst[i] is taken, so the pool cannot grow beyond 32 packages
// without a wider type.
u32 g_loadlock = 0;

char* TypeText(u32 tag, s32 buf)
{
    return xUtil_idtag2string(tag, buf);
}

// Works out the slot from the address and tests its bit, without reading through the pointer: the
// third slot has i = 2 and tests bit value 4. A handle closed by PKR_ReadDone fails until its slot
// is given out again.
bool InUse(const st_PACKER_READ_DATA* pr)
{
    if (pr == nullptr)
    {
        return false;
    }
    const s32 i = (s32)(pr - g_readdatainst);
    return i >= 0 && i < PKR_MAX_PACKAGES && (g_loadlock & (1u << i)) != 0;
}

// ---- ordered array callbacks -----------------------------------------------

s32 OrdComp_R_Asset(void* a, void* b)
{
    const u32 x = ((st_PACKER_ATOC_NODE*)a)->aid;
    const u32 y = ((st_PACKER_ATOC_NODE*)b)->aid;
    // Compares and does not subtract: 1 - 0xFFFFFFFF wraps to 2 and would sort the smaller id
    // after the larger.
    return x < y ? -1 : (x > y ? 1 : 0);
}
} // namespace xpkr_internal

namespace
{
// The key is a pointer to the id, not a node. The order must agree with OrdComp_R_Asset, or a
// search would look in the wrong part of the list.
s32 OrdTest_R_AssetID(const void* key, void* elt)
{
    const u32 k = *(const u32*)key;
    const u32 id = ((st_PACKER_ATOC_NODE*)elt)->aid;
    return k < id ? -1 : (k > id ? 1 : 0);
}
} // namespace

namespace xpkr_internal
{
// Does not ask InUse, but a slot that was given back is zeroed, so its null list gives null here.
// Callers therefore need no check of their own.
st_PACKER_ATOC_NODE* NodeByID(st_PACKER_READ_DATA* pr, u32 aid)
{
    if (pr == nullptr || pr->asstoc.list == nullptr || pr->asstoc.cnt <= 0)
    {
        return nullptr;
    }
    const s32 i = XOrdLookup(&pr->asstoc, &aid, OrdTest_R_AssetID);
    if (i < 0)
    {
        return nullptr;
    }
    st_PACKER_ATOC_NODE* node = (st_PACKER_ATOC_NODE*)pr->asstoc.list[i];
#ifdef X_DEBUG
    if (node == nullptr || node->aid != aid)
    {
        xFAIL("Key == 0x%08X; item == 0x%08X; tested ID == 0x%08X", aid, node ? node->aid : 0u, aid);
    }
#endif
    return node;
}

// A size after transform replaces the size on disc: d_size 1000 with x_size 1200 gives 1200, and
// with x_size 0 it gives 1000.
s32 NodeSize(const st_PACKER_ATOC_NODE* node)
{
    return node->x_size > 0 ? node->x_size : node->d_size;
}

// The index is not checked; callers keep it below laytoc.cnt.
st_PACKER_LTOC_NODE* LayerAt(st_PACKER_READ_DATA* pr, s32 i)
{
    return (st_PACKER_LTOC_NODE*)pr->laytoc.list[i];
}

st_PACKER_ATOC_NODE* AssetAt(st_PACKER_LTOC_NODE* layer, s32 i)
{
    return (st_PACKER_ATOC_NODE*)layer->assref.list[i];
}
} // namespace xpkr_internal

namespace
{
// Number of PKRStartup calls not yet matched by PKRShutdown. The work is done on the steps from 0
// to 1 and from 1 to 0.
s32 g_pkr_startcnt = 0;
s32 pkr_sector_size = 32;

// The copy whose address callers receive. It holds zeros until the first PKRStartup fills it from
// the master table.
PKRReadFuncs g_pkr_readfuncmgr;

// ---- pool -------------------------------------------------------------

st_PACKER_READ_DATA* PKR_get_lock()
{
    for (s32 i = 0; i < PKR_MAX_PACKAGES; i++)
    {
        if (!(g_loadlock & (1u << i)))
        {
            // The bit is set before the slot is prepared, and the lowest free slot wins: with
            // slots 0 and 2 taken, slot 1 is next.
            g_loadlock |= 1u << i;
            st_PACKER_READ_DATA* pr = &g_readdatainst[i];
            // PKR_ReadDone relies on this zeroing. If opening fails halfway, the null pointers and
            // zero counts tell it what there is to release.
            std::memset(pr, 0, sizeof(*pr));
            pr->lockid = i;
            return pr;
        }
    }
    return nullptr;
}

void PKR_relse_lock(st_PACKER_READ_DATA* pr)
{
    // The index has to be saved first, as the memset below wipes it along with the rest.
    const s32 i = pr->lockid;
    std::memset(pr, 0, sizeof(*pr));
    if (i >= 0 && i < PKR_MAX_PACKAGES)
    {
        g_loadlock &= ~(1u << i);
    }
}

// The values are matched to the fields of PKRReadFuncs by position. Swapping two entries of the
// same signature, such as two of the reports, would still compile and call the wrong function.
const PKRReadFuncs g_pkr_readfuncmaster = {
    1,
    PKR_ReadInit,
    PKR_ReadDone,
    PKR_LoadLayer,
    PKR_GetAssetSize,
    PKR_FindAsset,
    PKR_AssetByType,
    PKR_AssetCount,
    PKR_IsAssetReady,
    PKR_SetActive,
    PKR_AssetName,
    PKR_GetBaseSector,
    PKR_GetAssetInfo,
    PKR_GetAssetInfoByType,
    PKR_PkgHasAsset,
    PKR_getPackTimestamp,
    PKR_Disconnect,
    PKR_r_rpt_stats,
    PKR_r_rpt_typeInfo,
    PKR_r_rpt_typeTally,
    PKR_r_rpt_layers,
    PKR_r_rpt_assets,
    PKR_r_rpt_kosher,
    PKR_r_rpt_timetrak,
};

void FillInfo(const st_PACKER_ATOC_NODE* node, PKRAssetTOCInfo* info)
{
    info->aid = node->aid;
    info->typeref = node->typeref;
    // Splits the offset into whole 32-byte sectors and a remainder: 100 gives sector 3 and plus 4.
    // The package's base_sector is not added.
    info->sector = (u32)node->d_off / 32u;
    info->plus_offset = (u32)node->d_off % 32u;
    info->size = (u32)node->d_size;
    // The address and both names are passed as pointers, not copies, so the info must not be used
    // after PKR_ReadDone.
    info->mempos = node->memloc;
    info->assetname = node->name;
    info->filename = node->fullname;
}
} // namespace

// ---- start-up ---------------------------------------------------------------

s32 PKRStartup()
{
    // Calls may nest. Later ones just raise the count, which is also the return value, and leave
    // the function table and the load state alone.
    if (g_pkr_startcnt++ == 0)
    {
        DBprintf(DBML_DBG, "PKR: Starting Packer Services\n");
        DBprintf(DBML_VDBG, "PKR: Records: read data %d, asset node %d, layer node %d\n",
                 (s32)sizeof(st_PACKER_READ_DATA), (s32)sizeof(st_PACKER_ATOC_NODE), (s32)sizeof(st_PACKER_LTOC_NODE));
        DBprintf(DBML_DBG, "PKR: Using ASYNC ASynchronous Implementation\n");
        g_pkr_readfuncmgr = g_pkr_readfuncmaster;
        g_vepl = get_VEPLFuncs();
        pkr_sector_size = 32;
        // FillInfo divides by a literal 32, so a drive with another sector size would make its
        // sector numbers wrong.
        xASSERT((u32)pkr_sector_size == iFileGetSectorSize(XFILE_DRIVE_CDVD));
        ClearLoadState();
    }
    return g_pkr_startcnt;
}

s32 PKRShutdown()
{
    // Testing for a positive count first keeps an unmatched call from driving it below zero, after
    // which the next PKRStartup would skip its work.
    if (g_pkr_startcnt > 0 && --g_pkr_startcnt == 0)
    {
        DBprintf(DBML_DBG, "PKR: Shutting down Packer Services\n");
        ClearLoadState();
    }
    return g_pkr_startcnt;
}

PKRReadFuncs* PKRGetReadFuncs(s32 apiver)
{
    // Version 1 is the one supported; a caller asking for another must be ready for null.
    return apiver == 1 ? &g_pkr_readfuncmgr : nullptr;
}

s32 PKRLoadStep(s32 flag)
{
    if (flag)
    {
        DBprintf(DBML_DBG, "PKR: 'Block' mode loading\n");
    }
    if (g_vepl == nullptr)
    {
        return 0;
    }
    return PKR_LoadStep_Async();
}

// ---- open and close ------------------------------------------------------------

st_PACKER_READ_DATA* PKR_ReadInit(void* userdata, const char* pkgfile, u32 opts, s32* cltver, PKRAssetType* typelist,
                                  s32 fileflags)
{
    // Set before the first test, so that every early return below leaves -1 with the caller.
    if (cltver)
    {
        *cltver = -1;
    }
    // Lets a package be opened even when PKRStartup has not run.
    if (g_vepl == nullptr)
    {
        g_vepl = get_VEPLFuncs();
    }
    // A name that is too long is refused and not cut, since a shortened path could name another
    // file.
    if (pkgfile == nullptr || pkgfile[0] == '\0' || std::strlen(pkgfile) >= (size_t)PKR_MAX_NAMLEN - 2)
    {
        DBprintf(DBML_WARN, "PKR: VEP ReadInit Failed (%s)\n", pkgfile ? pkgfile : "(null)");
        return nullptr;
    }
#ifdef X_DEBUG
    DBprintf(DBML_VDBG, "PKR: ... Memory nest index checkpoint ... %d\n", g_memPairs);
    DBprintf(DBML_VDBG, "PKR: ... Sum Mem Alloc'd: %8d Free'd: %8d (Est. Curr: %d)\n", (s32)g_memAllocd,
             (s32)g_memFreed, (s32)(g_memAllocd - g_memFreed));
#endif
    const OSTime t0 = OSGetTime();
    char* dicttru = nullptr;
    // Two pointers come back: dictbuf is the one to use, and dicttru is the one to hand to
    // PKR_relmem. Every way out of this function from here on has to release it.
    char* dictbuf = PKR_getmem(PKR_MID_PTOC, PKR_DICT_BUFSIZE, 0, 64, eMemMgrTag_Packer, 1, &dicttru);

    st_PACKER_READ_DATA* pr = PKR_get_lock();
    if (pr == nullptr)
    {
        xFAIL("Out of load manager instances");
        DBprintf(DBML_WARN, "PKR: VEP ReadInit Failed (%s)\n", pkgfile);
        PKR_relmem(PKR_MID_PTOC, PKR_DICT_BUFSIZE, dicttru, 0, 1);
        return nullptr;
    }
    pr->userdata = userdata;
    pr->opts = opts;
    // The list is kept by pointer and searched for as long as the package is open, so it must live
    // that long. It ends with an entry whose typetag is 0.
    pr->types = typelist;
    pr->cltver = -1;
    // The last byte is never written and is still 0 from PKR_get_lock, so the name is terminated.
    std::strncpy(pr->packfile, pkgfile, sizeof(pr->packfile) - 1);

    // A failed allocation is not fatal: the loader is then given a null buffer of size 0.
    st_VEPLOADDATA* ld = g_vepl->create(pkgfile, dictbuf, dictbuf ? PKR_DICT_BUFSIZE : 0, fileflags);
    if (ld == nullptr)
    {
        DBprintf(DBML_WARN, "PKR: VEP Open for Read Failed (%s)\n", pkgfile);
        PKR_relmem(PKR_MID_PTOC, PKR_DICT_BUFSIZE, dicttru, 0, 1);
        // No file and no nodes exist yet, so this call does little more than give the slot back.
        PKR_ReadDone(pr);
        return nullptr;
    }
    pr->pkg = ld;
    DBprintf(DBML_DBG, "\nPKR: --------\nPKR: Opened %s\nPKR: --------\n", pkgfile);
    pr->base_sector = g_vepl->basesector(ld);

    bool refused = false;
    // A failed parse has two outcomes. With another package version than VEP_ID_VEPA the handle is
    // still returned, with zero assets and layers; with that version the package is refused and
    // closed below.
    if (!PKR_parse_TOC(pr, ld))
    {
        if (pr->pkgver != VEP_ID_VEPA)
        {
            // Not a package: it stays open without assets or layers.
            xFAIL("rc");
            pr->cltver = -1;
            pr->asscnt = 0;
            pr->laycnt = 0;
        }
        else
        {
            refused = true;
        }
    }
    if (!refused)
    {
        xASSERTMSG(pr->cltver != -1, "pr->cltver!=-1");
        if (cltver)
        {
            *cltver = pr->cltver;
        }
        // This is also the state that ReadChecksum in the reports restores, so the two places must
        // be changed together.
        g_vepl->setBypass(ld, 1, 1);
    }
    // The time covers getting the buffer, opening the file and parsing the dictionary, for a
    // refused package too.
    pr->dbg_readtime += OSGetTime() - t0;
    PKR_relmem(PKR_MID_PTOC, PKR_DICT_BUFSIZE, dicttru, 0, 1);

    if (refused)
    {
        DBprintf(DBML_WARN, "PKR: VEP ReadInit Failed (%s)\n", pkgfile);
        PKR_ReadDone(pr);
        if (cltver)
        {
            *cltver = -1;
        }
        return nullptr;
    }

    DBprintf(DBML_DBG, "PKR: -- Layers in VEP %s\n", pkgfile);
    DBprintf(DBML_DBG, " (listed in load order)\n");
    for (s32 i = 0; i < pr->laytoc.cnt; i++)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, i);
        DBprintf(DBML_DBG, "\tIndex       %d\n", i);
        DBprintf(DBML_DBG, "\tLayer Type %2d - %-12s (%s)\n", layer->laytyp, PKR_LayerTypeName(layer->laytyp),
                 PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_SKIP ? "Not loaded" : "Loaded");
        DBprintf(DBML_DBG, "\t# Assets    %d\n", layer->assref.cnt);
        DBprintf(DBML_DBG, "\tSize        %d\n", layer->laysize);
        if (layer->assref.cnt > 0)
        {
            xASSERTMSG(AssetAt(layer, 0)->d_off > 0, "Layer %d begins with an asset without position", i);
        }
    }
    return pr;
}

// Takes the package apart from the users of the data down to the data itself: callbacks, layer
// memory, asset nodes, layer nodes, lists, file, slot. Each stage reads something that a later one
// frees, so the order must stay. A second call with the same handle returns at once, as the slot's
// bit is clear.
void PKR_ReadDone(st_PACKER_READ_DATA* pr)
{
    if (!InUse(pr))
    {
        return;
    }
    // Comes first, because no read may still be running when the layer memory is released.
    FinishReadInFlight(pr, false);

    // Runs through layers and assets in the reverse of the order PKR_SetActive uses.
    for (s32 l = pr->laytoc.cnt - 1; l >= 0; l--)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
        const u32 tag = PKR_LayerMemTag(layer->laytyp);
        for (s32 a = layer->assref.cnt - 1; a >= 0; a--)
        {
            st_PACKER_ATOC_NODE* node = AssetAt(layer, a);
            // Duplicates are passed over, so they get neither the memory bookkeeping nor the
            // unload callback.
            if (node->loadflag & PKR_LDASS_ISDUP)
            {
                continue;
            }
            // A nil asset has no memory to take off the tracker, yet its callback below is still
            // called.
            if (!(node->loadflag & PKR_LDASS_ISNIL))
            {
                const u32 size = LayerTally(layer, node);
                switch (PKR_LayerLoadDest(layer->laytyp))
                {
                case PKR_LDDEST_KEEPSTATIC:
                    xMemMgrPackerStaticRemove(size, tag);
                    break;
                case PKR_LDDEST_KEEPMALLOC:
                    xMemMgrPackerMallocRemove(size, tag);
                    break;
                case PKR_LDDEST_RWHANDOFF:
                    xMemMgrPackerApproxRWMallocRemove(size, tag);
                    break;
                default:
                    break;
                }
            }
            // Neither the ready nor the active flag is asked, so assetUnloaded must cope with
            // assets that were never activated and with a null memloc.
            if (node->typeref != nullptr && node->typeref->assetUnloaded != nullptr)
            {
                node->typeref->assetUnloaded(node->memloc, node->aid);
            }
        }
    }
    // Must wait until all callbacks are done, since they are handed addresses of asset data.
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
        if (layer->laymem != nullptr)
        {
            PKR_LayerMemRelease(layer);
        }
    }
    if (pr->pool_anode != nullptr)
    {
        // The nodes are one block whose size is computed from asscnt, so that field must still
        // hold the count used for the allocation. From here on the lists contain dead node
        // pointers and may be freed but not followed.
        PKR_relmem(PKR_MID_ANOD, pr->asscnt * (s32)sizeof(st_PACKER_ATOC_NODE), (char*)pr->pool_anode, PKR_AID_FAKE, 0);
        pr->pool_anode = nullptr;
    }
    // The layer nodes are reached through laytoc, so they go before that list does.
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
        XOrdDone(&layer->assref, 0);
        PKR_relmem(PKR_MID_LNOD, (s32)sizeof(st_PACKER_LTOC_NODE), (char*)layer, (u32)layer->laytyp + 0x8000, 0);
    }
    XOrdDone(&pr->asstoc, 0);
    XOrdDone(&pr->laytoc, 0);
    // There is one more list than PKR_MAX_TYPES, hence the <= in the test.
    for (s32 i = 0; i <= PKR_MAX_TYPES; i++)
    {
        XOrdDone(&pr->typelist[i], 0);
    }
    // Already null if PKR_Disconnect closed the file or the open failed.
    if (pr->pkg != nullptr)
    {
        g_vepl->destroy(pr->pkg);
        pr->pkg = nullptr;
    }
    PKR_relse_lock(pr);
}

// Fills its entry in the function table and loads nothing; loading advances through PKRLoadStep.
s32 PKR_LoadLayer(st_PACKER_READ_DATA*, en_LAYER_TYPE)
{
    return 0;
}

// Keeps nodes and layer memory, so lookups still answer afterwards. Clearing pkg makes a second
// call harmless and tells PKR_ReadDone that the file is closed.
void PKR_Disconnect(st_PACKER_READ_DATA* pr)
{
    if (!InUse(pr) || pr->pkg == nullptr)
    {
        return;
    }
    FinishReadInFlight(pr, true);
    g_vepl->destroy(pr->pkg);
    pr->pkg = nullptr;
}

// ---- activation ----------------------------------------------------------------

s32 PKR_SetActive(st_PACKER_READ_DATA* pr, en_LAYER_TYPE laytyp)
{
    if (!InUse(pr))
    {
        return 0;
    }
    DBprintf(DBML_DBG, "PKR: Activating Assets\n");
    // One failed callback turns the result to 0, but the loop goes on with the remaining assets.
    s32 result = 1;
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
        // A laytyp of 0 or less selects all layers.
        if (laytyp > 0 && layer->laytyp != laytyp)
        {
            continue;
        }
        for (s32 a = 0; a < layer->assref.cnt; a++)
        {
            st_PACKER_ATOC_NODE* node = AssetAt(layer, a);
            const bool ready = (node->loadflag & PKR_LDASS_READY) != 0;
            DBprintf(DBML_SPEW, "PKR: Setting Active LID: %d (%s) AID: 0x%08X (%s)\n", l,
                     PKR_LayerTypeName(layer->laytyp), node->aid, ready ? "Ready" : "Not Ready! - Skipping");
            // The active flag makes repeated calls possible: assets that became ready since the
            // last call are handed out, and those already active are not handed out twice.
            if (!ready || (node->loadflag & PKR_LDASS_ACTIVE))
            {
                continue;
            }
            // Such an asset stays inactive without lowering the result, and it can still be
            // fetched by id.
            if (node->typeref == nullptr)
            {
                DBprintf(DBML_VDBG,
                         "PKR: Asset '%s' has unhandled type %s (default support: Retrieve asset by ID only!)\n",
                         node->name, TypeText(node->asstype, 0));
                continue;
            }
            if (node->typeref->assetLoaded != nullptr)
            {
                // The size passed is the one on disc, even where x_size holds another after a
                // transform.
                const s32 ok = node->typeref->assetLoaded(pr->userdata, node->aid, node->memloc, node->d_size);
                if (!ok)
                {
                    DBprintf(DBML_WARN, "PKR: AssetLoad Client Failed LID: %d AID: 0x%08X\n", l, node->aid);
                    result = 0;
                    // Leaves the active flag clear, so the next call offers this asset to its
                    // callback again.
                    continue;
                }
            }
            // Also reached by types that have no assetLoaded callback.
            node->loadflag |= PKR_LDASS_ACTIVE;
        }
    }
    DBprintf(DBML_DBG, "PKR: Activation Complete (%s)\n\n", pr->packfile);
    return result;
}

// ---- lookups ------------------------------------------------------------------

st_PACKER_ATOC_NODE* PKR_FindAssetNode(st_PACKER_READ_DATA* pr, u32 aid, u32* size)
{
    // Returns the node even when its data is not in memory; the size is then 0. PKR_FindAsset
    // answers null in that case.
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
    if (size)
    {
        *size = (node && node->memloc) ? (u32)NodeSize(node) : 0u;
    }
    return node;
}

void* PKR_FindAsset(st_PACKER_READ_DATA* pr, u32 aid, u32* size)
{
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
    // An unknown id, an asset without memory and a duplicate look the same to the caller: null and
    // size 0.
    if (node == nullptr || node->memloc == nullptr || (node->loadflag & PKR_LDASS_ISDUP))
    {
        if (size)
        {
            *size = 0;
        }
        return nullptr;
    }
    if (size)
    {
        *size = (u32)NodeSize(node);
    }
    return node->memloc;
}

u32 PKR_GetAssetSize(st_PACKER_READ_DATA* pr, u32 aid)
{
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
    if (node == nullptr)
    {
        DBprintf(DBML_WARN, "PKR: Invalid GetAssetSize request: unknown ID (0x%08X)\n", aid);
        return 0;
    }
    // Does not ask whether the data is in memory, so the size is known as soon as the dictionary
    // is parsed.
    return (u32)NodeSize(node);
}

s32 PKR_AssetCount(st_PACKER_READ_DATA* pr, u32 type)
{
    if (!InUse(pr))
    {
        return 0;
    }
    // Type 0 asks for the count of the whole dictionary. An unknown type and a closed package both
    // give 0.
    if (type == 0)
    {
        return pr->asstoc.cnt;
    }
    const s32 idx = PKR_typeHdlr_idx(pr, type);
    if (idx < 0 || idx >= PKR_MAX_TYPES)
    {
        return 0;
    }
    return pr->typelist[idx].cnt;
}

void* PKR_AssetByType(st_PACKER_READ_DATA* pr, u32 type, s32 index, u32* size)
{
    if (size)
    {
        *size = 0;
    }
    if (!InUse(pr))
    {
        return nullptr;
    }
    const s32 idx = PKR_typeHdlr_idx(pr, type);
    if (idx < 0 || idx >= PKR_MAX_TYPES)
    {
        return nullptr;
    }
    // A negative index is taken as 0, the first asset of the type, while one past the end gives
    // null.
    if (index < 0)
    {
        index = 0;
    }
    if (index >= pr->typelist[idx].cnt)
    {
        return nullptr;
    }
    st_PACKER_ATOC_NODE* node = (st_PACKER_ATOC_NODE*)pr->typelist[idx].list[index];
    // Reports the size on disc, where PKR_FindAsset reports the transformed size if there is one.
    // The returned address may be null for an asset that is not in memory.
    if (size)
    {
        *size = (u32)node->d_size;
    }
    return node->memloc;
}

s32 PKR_GetAssetInfo(st_PACKER_READ_DATA* pr, u32 aid, PKRAssetTOCInfo* info)
{
    if (info)
    {
        // Cleared before the search, so that a miss leaves zeros and not the data of an earlier
        // call.
        std::memset(info, 0, sizeof(*info));
    }
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
    if (node == nullptr || info == nullptr)
    {
        return 0;
    }
    FillInfo(node, info);
    DBprintf(DBML_VDBG, "PKR: Asset '%s' SectorInfo: FileBase: %d Asset: %d Plus: %d\n", node->name,
             (s32)pr->base_sector, (s32)info->sector, (s32)info->plus_offset);
    return 1;
}

s32 PKR_GetAssetInfoByType(st_PACKER_READ_DATA* pr, u32 type, s32 index, PKRAssetTOCInfo* info)
{
    if (info)
    {
        std::memset(info, 0, sizeof(*info));
    }
    if (!InUse(pr) || info == nullptr)
    {
        return 0;
    }
    const s32 idx = PKR_typeHdlr_idx(pr, type);
    if (idx < 0 || idx >= PKR_MAX_TYPES)
    {
        return 0;
    }
    if (index < 0)
    {
        index = 0;
    }
    if (index >= pr->typelist[idx].cnt)
    {
        return 0;
    }
    // Takes the index as PKR_AssetByType does, with negative values as 0, but fills in the info
    // even when the asset has no memory.
    FillInfo((st_PACKER_ATOC_NODE*)pr->typelist[idx].list[index], info);
    return 1;
}

s32 PKR_PkgHasAsset(st_PACKER_READ_DATA* pr, u32 aid)
{
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
    // Asks about the dictionary and not about memory: an asset that is not loaded yet still counts
    // as present.
    return node != nullptr && !(node->loadflag & (PKR_LDASS_ISDUP | PKR_LDASS_ISNIL)) ? 1 : 0;
}

s32 PKR_IsAssetReady(st_PACKER_READ_DATA* pr, u32 aid)
{
    xFAIL("Legacy: Who still needs this?");
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
    if (node == nullptr)
    {
        DBprintf(DBML_WARN, "PKR: Unknown Asset ID 0x%08X\n", aid);
        return 0;
    }
    return (node->loadflag & PKR_LDASS_READY) ? 1 : 0;
}

const char* PKR_AssetName(st_PACKER_READ_DATA* pr, u32 aid)
{
    if (aid == 0)
    {
        return nullptr;
    }
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
    return node ? node->name : nullptr;
}

u32 PKR_GetBaseSector(st_PACKER_READ_DATA* pr)
{
    // A closed or null handle gives 0, so that value does not prove that a package is open.
    return InUse(pr) ? pr->base_sector : 0u;
}

u32 PKR_getPackTimestamp(st_PACKER_READ_DATA* pr)
{
    return InUse(pr) ? (u32)pr->time_made : 0u;
}

// Finds the asset that owns an address by trying them all, so its cost grows with the size of the
// dictionary. On failure info is left untouched.
en_pkrfindmyass PKRFindMyAsset(st_PACKER_READ_DATA* pr, PKRAssetTOCInfo* info, void* ptr)
{
    if (!InUse(pr) || pr->asstoc.list == nullptr)
    {
        return PKR_FIND_FAILED;
    }
    const char* p = (const char*)ptr;
    for (s32 i = 0; i < pr->asstoc.cnt; i++)
    {
        st_PACKER_ATOC_NODE* node = (st_PACKER_ATOC_NODE*)pr->asstoc.list[i];
        if ((node->loadflag & (PKR_LDASS_ISDUP | PKR_LDASS_ISNIL)) || node->memloc == nullptr)
        {
            continue;
        }
        en_pkrfindmyass kind = PKR_FIND_FAILED;
        // With data at 0x1000 and an extent of 0x200, 0x1000 is an exact hit, 0x11FF lies in the
        // range and 0x1200 is outside.
        const s32 extent = node->x_size > 0 ? node->x_size : node->d_size;
        if (p == node->memloc)
        {
            kind = node->x_size > 0 ? PKR_FIND_EXACT_XFORM : PKR_FIND_EXACT;
        }
        else if (p > node->memloc && p < node->memloc + extent)
        {
            kind = node->x_size > 0 ? PKR_FIND_RANGE_XFORM : PKR_FIND_RANGE;
        }
        if (kind != PKR_FIND_FAILED)
        {
            if (info)
            {
                std::memset(info, 0, sizeof(*info));
                FillInfo(node, info);
            }
            return kind;
        }
    }
    return PKR_FIND_FAILED;
}

u32 PKRAssetIDFromInst(void* inst)
{
    if (inst == nullptr)
    {
        return 0;
    }
    u32 id;
    // An instance with an object head begins with its 32-bit id, which must already be in host
    // order. memcpy avoids any demand on alignment; inst must have at least 4 readable bytes.
    std::memcpy(&id, inst, sizeof(id));
    return id;
}

PKRAssetType* PKR_type2typeref(u32 tag, PKRAssetType* types)
{
    if (types == nullptr)
    {
        return nullptr;
    }
    // The zero tag ends the list, so a search for tag 0 gives null.
    for (PKRAssetType* t = types; t->typetag != 0; t++)
    {
        if (t->typetag == tag)
        {
            return t;
        }
    }
    return nullptr;
}

s32 PKR_typeHdlr_idx(st_PACKER_READ_DATA* pr, u32 tag)
{
    if (pr == nullptr || pr->types == nullptr)
    {
        return -1;
    }
    // Stops at PKR_MAX_TYPES as well as at the zero tag, so an index returned from here fits
    // typelist and the per-type counters.
    for (s32 i = 0; i < PKR_MAX_TYPES && pr->types[i].typetag != 0; i++)
    {
        if (pr->types[i].typetag == tag)
        {
            return i;
        }
    }
    return -1;
}

s32 PKR_typeHdlr_cnt(st_PACKER_READ_DATA* pr)
{
    if (pr == nullptr || pr->types == nullptr)
    {
        return 0;
    }
    s32 n = 0;
    // Counts up to the zero tag with no other limit, so callers that index per-type arrays must
    // apply PKR_MAX_TYPES themselves.
    while (pr->types[n].typetag != 0)
    {
        n++;
    }
    return n;
}

st_PACKER_LTOC_NODE* PKR_LayerOfAsset(st_PACKER_READ_DATA* pr, st_PACKER_ATOC_NODE* node, s32* index)
{
    if (index)
    {
        *index = -1;
    }
    if (!InUse(pr) || node == nullptr)
    {
        return nullptr;
    }
    // Nodes are compared by address with every entry of every layer until one matches, as the
    // search does not start from the node. On failure index stays -1.
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
        for (s32 a = 0; a < layer->assref.cnt; a++)
        {
            if (AssetAt(layer, a) == node)
            {
                if (index)
                {
                    *index = l;
                }
                return layer;
            }
        }
    }
    return nullptr;
}
