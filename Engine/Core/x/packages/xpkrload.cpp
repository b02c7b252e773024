// Package reader: the load steps. Picks the next layer, queues its read,
// and when it arrives places, converts and transforms its assets.

#include "xpkrlocal.h"

#include "iConsole.h"
#include "iFile.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xpkrschema.h"

using namespace xpkr_internal;

namespace
{
// Load step state: the current package and the layer in flight.
st_PACKER_READ_DATA* g_ldCurPkg = nullptr;
// Null means no read is in flight, so the next load step searches for a layer; non-null makes it
// poll instead. It is set only once a read has been queued, so one layer at a time is ever being
// read.
st_PACKER_LTOC_NODE* g_ldCurLayer = nullptr;
s32 g_ldCurLayerIdx = -1;
// Counts bytes asked for, not received: the layer size is added before the read is queued, so a
// layer that has to be queued again is counted again. It is used only for the log.
u32 g_totalBytesRead = 0;

// ---- placing and transforming ---------------------------------------------

void MarkUnusable(st_PACKER_ATOC_NODE* node)
{
    // The null address is what stops later work on the asset: PKR_xform_asset returns early when
    // d_size is positive but memloc is null.
    node->memloc = nullptr;
    node->loadflag &= ~PKR_LDASS_READY;
    node->loadflag |= PKR_LDASS_ISNIL;
}

// Converts the asset's bytes in place from big-endian, so memloc must already be set. Only a
// successful swap sets PKR_LDASS_NATIVE. A type without a layout keeps its file byte order and
// stays ready, while data that does not fit its layout makes the asset unusable.
void PKR_swap_asset(st_PACKER_ATOC_NODE* node)
{
    if (node->loadflag & PKR_LDASS_NATIVE)
    {
        return;
    }
    switch (xPKRSchemaSwap(node->asstype, node->memloc, node->d_size))
    {
    case PKRS_SWAPPED:
        node->loadflag |= PKR_LDASS_NATIVE;
        break;
    case PKRS_NOSCHEMA:
        if (xPKRSchemaFirstMissing(node->asstype))
        {
            DBprintf(DBML_WARN, "PKR: No layout for asset type '%s'; its assets stay big-endian\n",
                     TypeText(node->asstype, 0));
        }
        break;
    case PKRS_REFUSED:
        DBprintf(DBML_ERR, "PKR: Asset 0x%08X '%s' (%s) does not fit its layout; not usable\n", node->aid, node->name,
                 TypeText(node->asstype, 0));
        // Placement has already set memloc and PKR_LDASS_READY by now, so both have to be taken
        // back.
        MarkUnusable(node);
        break;
    }
}

// The layer was read as one block starting at its first asset, so an asset's address is laymem
// plus its distance from that asset in the file. With the first asset at 0x1000, one at 0x1840
// lands at laymem + 0x840. The layer must list at least one asset, which the load step checks
// before it queues a read.
void PKR_updateLayerAssets(st_PACKER_LTOC_NODE* layer)
{
    st_PACKER_ATOC_NODE* first = AssetAt(layer, 0);
    const s32 pos = first->d_off;
    xASSERTMSG(first->d_off > 0 && first->d_size > 0, "Layer begins with asset of no size\n'%s'\n(very bad)",
               first->name);
    xASSERTMSG(pos % PKR_LAYER_ALIGN == 0, "Detected layer out of alignment");
    DBprintf(DBML_DBG, "PKR: Layer (type %d: %s); Pos - file: 0x%08X mem: %p\n", layer->laytyp,
             PKR_LayerTypeName(layer->laytyp), (u32)pos, (void*)layer->laymem);

    for (s32 i = 0; i < layer->assref.cnt; i++)
    {
        st_PACKER_ATOC_NODE* node = AssetAt(layer, i);
        // Duplicates are passed over here and again in the transform pass, so neither pass changes
        // their address or flags.
        if (node->loadflag & PKR_LDASS_ISDUP)
        {
            continue;
        }
        if (node->d_size <= 0)
        {
            DBprintf(DBML_DBG, "PKR: .. Asset 0x%08X '%s' (size 0) skipped\n", node->aid, node->name);
            node->memloc = nullptr;
            continue;
        }
        // Offsets and sizes come from the package, so the bounds test is done in 64 bits, where a
        // huge size cannot wrap around and pass. With laysize 0x1000, an asset at rel 0xF00 fits
        // with size 0x100 but is refused with 0x101.
        const s64 rel = (s64)node->d_off - pos;
        if (rel < 0 || rel + node->d_size > layer->laysize)
        {
            // The dictionary puts the asset outside the bytes read for its
            // layer: there is nothing of it in memory.
            DBprintf(DBML_ERR, "PKR: Asset 0x%08X '%s' lies outside its layer (offset %d, size %d); not usable\n",
                     node->aid, node->name, node->d_off, node->d_size);
            MarkUnusable(node);
            continue;
        }
        node->memloc = layer->laymem + rel;
        node->loadflag |= PKR_LDASS_READY;
        DBprintf(DBML_SPEW, "PKR: Placed AID 0x%08X at address %p (%s)\n", node->aid, (void*)node->memloc, node->name);
        // The swap comes after memloc is set, because it works through that pointer, and before
        // the transform pass, so that callbacks receive converted data wherever a layout exists.
        PKR_swap_asset(node);
    }
}

// Runs the type's readXForm callback and decides which address the asset keeps. `dumpable` says
// that the layer's memory is given back right afterwards, so a result is then worth keeping only
// if it lies outside the input bytes. Assets with no callback leave early with memloc unchanged.
void PKR_xform_asset(st_PACKER_ATOC_NODE* node, s32 dumpable)
{
    PKRAssetType* type = node->typeref;
    if (!(node->infoflag & READ_TRANSFORM))
    {
        if (type == nullptr || type->readXForm == nullptr)
        {
            return;
        }
        // This only warns. Control falls through, so a type with a callback has it run whether or
        // not the asset carries the READ_TRANSFORM flag.
        DBprintf(DBML_WARN,
                 "PKR: Asset '%s', (of type %s) supports read transformations but was not flagged for transform "
                 "processing during loading - is this intentional?\n",
                 node->name, TypeText(node->asstype, 0));
    }
    if (type == nullptr)
    {
        DBprintf(DBML_WARN, "PKR: Asset %s flagged transform but unknown type\n", node->name);
        return;
    }
    if (type->readXForm == nullptr)
    {
        DBprintf(DBML_WARN, "PKR: Asset %s flagged transform but no callback\n", node->name);
        return;
    }
    if (node->d_size <= 0)
    {
        DBprintf(DBML_WARN, "PKR: Read XForm of %s (%s) has no data - processing anyway\n", node->name,
                 TypeText(node->asstype, 0));
    }
    else if (node->memloc == nullptr)
    {
        // Refused while placing: there are no bytes to transform.
        return;
    }

    const OSTime t0 = OSGetTime();
    u32 xsize = 0;
    // An asset without data still gets its callback, with a null input and size 0.
    char* in = node->d_size > 0 ? node->memloc : nullptr;
    const u32 insize = (u32)(node->d_size > 0 ? node->d_size : 0);
    char* result = (char*)type->readXForm(node->ownpr->userdata, node->aid, in, insize, &xsize);
    node->dbg_loadtime[1] = OSGetTime() - t0;
    // One asset id is exempt from both checks, but its size and result are handled below like
    // those of any other asset.
    if (node->aid != PKR_AID_NOXFORMSIZE)
    {
        xASSERTMSG(node->d_size <= 0 || xsize != 0, "AID: 0x%08X - bad transform size\n", node->aid);
        xASSERTMSG(!dumpable || in == nullptr || result != in, "AID: 0x%08X - bad transform memory location\n",
                   node->aid);
    }
    node->x_size = (s32)xsize;

    if (!dumpable)
    {
        // The layer memory stays, so an in-place result is valid here and is merely logged.
        if (result == in && xsize != 0 && in != nullptr)
        {
            DBprintf(DBML_INFO, "PKR: BEWARE: In-place transform AID: 0x%08X '%s' (size %d)\n", node->aid, node->name,
                     node->d_size);
            node->memloc = in;
        }
        else if (node->d_size <= 0 || xsize == 0)
        {
            // Without input data, or with a reported size of 0, the result is dropped even if the
            // callback returned a pointer, and the asset is flagged as nil.
            node->memloc = nullptr;
            node->loadflag |= PKR_LDASS_ISNIL;
        }
        else
        {
            node->memloc = result;
        }
        return;
    }

    node->memloc = result;
    // The input bytes vanish with the layer, so a result equal to the input would dangle. A result
    // of size 0 is dropped as well.
    if (node->x_size <= 0 || (in != nullptr && result == in))
    {
        DBprintf(DBML_WARN,
                 "PKR: WARN: AID 0x%08X '%s' in a dumpable layer but either no transform or transform did not "
                 "relocate asset's data (which is being set to NULL)\n",
                 node->aid, node->name);
        node->memloc = nullptr;
    }
}

void PKR_xformLayerAssets(st_PACKER_LTOC_NODE* layer)
{
    const s32 dumpable = PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_RWHANDOFF;
    for (s32 i = 0; i < layer->assref.cnt; i++)
    {
        st_PACKER_ATOC_NODE* node = AssetAt(layer, i);
        if (node->loadflag & PKR_LDASS_ISDUP)
        {
            continue;
        }
        PKR_xform_asset(node, dumpable);
    }
    // Without a transform, the assets of a hand-off layer lose their bytes.
    if (dumpable)
    {
        for (s32 i = 0; i < layer->assref.cnt; i++)
        {
            st_PACKER_ATOC_NODE* node = AssetAt(layer, i);
            // This catches what the first loop let through: assets that had no callback, and
            // results pointing into the layer at some address other than their input. Results
            // outside laymem to laymem + laysize are kept.
            if (node->memloc != nullptr && node->memloc >= layer->laymem &&
                node->memloc < layer->laymem + layer->laysize)
            {
                DBprintf(DBML_WARN,
                         "PKR: WARN: AID 0x%08X '%s' in a dumpable layer but either no transform or transform did "
                         "not relocate asset's data (which is being set to NULL)\n",
                         node->aid, node->name);
                node->memloc = nullptr;
            }
        }
    }
}

// ---- load step --------------------------------------------------------------

bool Connected(st_PACKER_READ_DATA* pr)
{
    return InUse(pr) && pr->pkg != nullptr;
}

s32 FirstOpenLayer(st_PACKER_READ_DATA* pr)
{
    // Layers load in table order. One whose read failed has neither the in-progress nor the done
    // flag, so it is found again here and retried.
    for (s32 i = 0; i < pr->laytoc.cnt; i++)
    {
        if (!(LayerAt(pr, i)->flg_ldstat & PKR_LDLAY_ISDONE))
        {
            return i;
        }
    }
    return -1;
}

bool PKR_findNextLayerToLoad(st_PACKER_READ_DATA** pr, st_PACKER_LTOC_NODE** layer, s32* index)
{
    // A package whose file was closed cannot load; its unfinished layers
    // are left alone rather than picked forever.
    if (Connected(*pr))
    {
        // The current package is searched first, so it is finished before another one starts.
        // After that the pool is searched in slot order. The outputs are written only when a layer
        // is found.
        const s32 i = FirstOpenLayer(*pr);
        if (i >= 0)
        {
            *layer = LayerAt(*pr, i);
            *index = i;
            return true;
        }
    }
    for (s32 p = 0; p < PKR_MAX_PACKAGES; p++)
    {
        st_PACKER_READ_DATA* other = &g_readdatainst[p];
        if (other == *pr || !Connected(other))
        {
            continue;
        }
        const s32 i = FirstOpenLayer(other);
        if (i >= 0)
        {
            *pr = other;
            *layer = LayerAt(other, i);
            *index = i;
            return true;
        }
    }
    return false;
}

// File position just past the last byte of data the layer's assets hold
// inside the layer (an asset placed outside it is refused when placing).
s64 LayerDataEnd(st_PACKER_LTOC_NODE* layer)
{
    const s64 pos = AssetAt(layer, 0)->d_off;
    s64 end = 0;
    for (s32 i = 0; i < layer->assref.cnt; i++)
    {
        const st_PACKER_ATOC_NODE* node = AssetAt(layer, i);
        const s64 rel = (s64)node->d_off - pos;
        // Same bounds test as in PKR_updateLayerAssets, so only assets that would really be placed
        // count towards the end. If none qualifies, the result is 0 and the caller's file size
        // check passes.
        if (node->d_size <= 0 || (node->loadflag & PKR_LDASS_ISDUP) || rel < 0 || rel + node->d_size > layer->laysize)
        {
            continue;
        }
        if ((s64)node->d_off + node->d_size > end)
        {
            end = (s64)node->d_off + node->d_size;
        }
    }
    return end;
}
} // namespace

namespace xpkr_internal
{
// Only forgets the pointers. Callers must first settle the layer's flags and memory, since nothing
// here remembers which layer was in flight.
void ClearLoadState()
{
    g_ldCurPkg = nullptr;
    g_ldCurLayer = nullptr;
    g_ldCurLayerIdx = -1;
}
} // namespace xpkr_internal

namespace
{
// A layer's read has arrived: place, convert and transform its assets, and
// give a hand-off layer's memory back.
void PKR_completeLayer(st_PACKER_READ_DATA* pr, st_PACKER_LTOC_NODE* layer)
{
    const char* tname = PKR_LayerTypeName(layer->laytyp);
    // Queuing the read subtracted its start time, so adding the current time leaves the elapsed
    // time: start 1000 and end 1500 add 500 to the total.
    pr->dbg_readtime += OSGetTime();
    DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Load Complete\n", pr->packfile, layer->laytyp, tname);
    DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Updating Assets\n", pr->packfile, layer->laytyp, tname);
    const OSTime t0 = OSGetTime();
    // Placing has to come first because the transforms work from each asset's memloc.
    PKR_updateLayerAssets(layer);
    const OSTime t1 = OSGetTime();
    if (PKR_LayerXformRuns(layer->laytyp))
    {
        DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Transforming\n", pr->packfile, layer->laytyp, tname);
        PKR_xformLayerAssets(layer);
    }
    for (s32 i = 0; i < layer->assref.cnt; i++)
    {
        st_PACKER_ATOC_NODE* node = AssetAt(layer, i);
        s32 idx = PKR_typeHdlr_idx(pr, node->asstype);
        if (idx < 0 || idx >= PKR_MAX_TYPES)
        {
            // Asset types without a handler share one extra slot, so both time arrays need
            // PKR_MAX_TYPES + 1 entries.
            idx = PKR_MAX_TYPES;
        }
        // Placing and swapping are timed for the whole layer and split evenly: 800 ticks over 4
        // assets book 200 to each.
        node->dbg_loadtime[0] = (t1 - t0) / (layer->assref.cnt > 0 ? layer->assref.cnt : 1);
        pr->dbg_typlodtym[idx] += node->dbg_loadtime[0];
        pr->dbg_typxformtym[idx] += node->dbg_loadtime[1];
    }
    if (PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_RWHANDOFF)
    {
        // Must stay after the transforms, which read from this memory. By now no asset of the
        // layer that went through them points into it.
        PKR_LayerMemRelease(layer);
    }
    layer->flg_ldstat &= ~PKR_LDLAY_INPROG;
    layer->flg_ldstat |= PKR_LDLAY_ISDONE;
}
} // namespace

namespace xpkr_internal
{
// One step of the loader: with no read in flight it picks a layer and queues its read, otherwise
// it polls that read once and finishes or requeues the layer. It returns 0 only when no connected
// package has an open layer; 1 means call again, even after a failure.
s32 PKR_LoadStep_Async()
{
    if (g_ldCurLayer == nullptr)
    {
        DBprintf(DBML_VDBG, "PKR: Searching for next layer to load\n");
        st_PACKER_READ_DATA* pr = g_ldCurPkg;
        st_PACKER_LTOC_NODE* layer = nullptr;
        s32 index = -1;
        if (!PKR_findNextLayerToLoad(&pr, &layer, &index))
        {
            g_ldCurPkg = nullptr;
            return 0;
        }
        g_ldCurPkg = pr;
        const char* tname = PKR_LayerTypeName(layer->laytyp);
        DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Start of processing\n", pr->packfile, layer->laytyp, tname);
        const st_PACKER_ATOC_NODE* first = layer->assref.cnt > 0 ? AssetAt(layer, 0) : nullptr;
        // Empty layers must be turned away here, because `first` is null for them and is
        // dereferenced just below. The size test also catches a layer size of 0 or -1.
        if (PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_SKIP || layer->laysize < 2 || layer->assref.cnt == 0)
        {
            DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Skipping\n", pr->packfile, layer->laytyp, tname);
            // Marking a skipped layer as done is what lets the next search move past it; otherwise
            // the same layer would be picked on each step.
            layer->flg_ldstat |= PKR_LDLAY_ISDONE;
            return 1;
        }
        // Without file information the size counts as 0, and the offset test below then refuses
        // any layer.
        const s32 filesize = (pr->pkg->fli != nullptr) ? pr->pkg->fli->filesize : 0;
        if (first->d_off <= 0 || first->d_off >= filesize)
        {
            // No position to read from (a read there would be refused on
            // every step, forever): the layer's assets stay without data.
            DBprintf(DBML_ERR, "PKR: {%s} Layer %d (%s) - no file position (%d); not loaded\n", pr->packfile,
                     layer->laytyp, tname, first->d_off);
            layer->flg_ldstat |= PKR_LDLAY_ISDONE;
            return 1;
        }
        const s64 dataEnd = LayerDataEnd(layer);
        // The end of the data is compared, not the rounded layer size. In a file of 10000 bytes, a
        // 2048-byte layer at 8192 would end at 10240, yet it is accepted if its data stops at
        // 9192.
        if (dataEnd > filesize)
        {
            // The file stops inside the layer (a cut-short copy): the read
            // would come back short and leave assets half filled.
            DBprintf(DBML_ERR,
                     "PKR: {%s} Layer %d (index %d, %s) runs past the end of the file (data to %lld, file %d bytes); "
                     "not loaded\n",
                     pr->packfile, layer->laytyp, index, tname, (long long)dataEnd, filesize);
            layer->flg_ldstat |= PKR_LDLAY_ISDONE;
            return 1;
        }
        DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Loading (size:%d)\n", pr->packfile, layer->laytyp, tname,
                 layer->laysize);
        if (!PKR_LayerMemReserve(layer))
        {
            xFAIL("Layer Alloc Failed: %s -> LIDX %d (%s)\n", pr->packfile, index, tname);
            // A failed allocation is final: the layer counts as done and is not retried.
            layer->flg_ldstat |= PKR_LDLAY_ISDONE;
            return 1;
        }
        g_vepl->setSpot(pr->pkg, first->d_off);
        g_totalBytesRead += (u32)layer->laysize;
        DBprintf(DBML_DBG, "PKR: Total Bytes Read: %u\n", g_totalBytesRead);
        layer->flg_ldstat &= ~PKR_LDLAY_ISDONE;
        const OSTime t0 = OSGetTime();
        if (g_vepl->readBytes(pr->pkg, layer->laymem, layer->laysize))
        {
            pr->dbg_readtime -= t0;
            DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Queued\n", pr->packfile, layer->laytyp, tname);
            layer->flg_ldstat |= PKR_LDLAY_INPROG;
            // From here on the following steps poll this layer and start no other read.
            g_ldCurLayer = layer;
            g_ldCurLayerIdx = index;
        }
        else
        {
            DBprintf(DBML_WARN, "PKR: {%s} Layer %d (%s) - Que Read:Fail\n", pr->packfile, layer->laytyp, tname);
            // The read was never queued, so the memory can go at once. With both flags clear, the
            // layer is open again for a later step.
            PKR_LayerMemRelease(layer);
            layer->flg_ldstat &= ~(PKR_LDLAY_INPROG | PKR_LDLAY_ISDONE);
            ClearLoadState();
        }
        return 1;
    }

    st_PACKER_READ_DATA* pr = g_ldCurPkg;
    st_PACKER_LTOC_NODE* layer = g_ldCurLayer;
    const char* tname = PKR_LayerTypeName(layer->laytyp);
    const en_READ_ASYNC_STATUS st = g_vepl->pollRead(pr->pkg);
    if (st == VEP_RDSTAT_INPROG)
    {
        DBprintf(DBML_SPEW, "PKR: {%s} Layer %d (%s) - in progress...\n", pr->packfile, layer->laytyp, tname);
        return 1;
    }
    if (st == VEP_RDSTAT_SUCCESS)
    {
        PKR_completeLayer(pr, layer);
        g_ldCurLayer = nullptr;
        g_ldCurLayerIdx = -1;
        return 1;
    }
    DBprintf(DBML_WARN, "PKR: {%s} Layer %d (%s) - AsyncLoad FAILED (%d)(reque)\n", pr->packfile, layer->laytyp, tname,
             (s32)st);
    pr->dbg_readtime += OSGetTime();
    // A hand-off layer gives its memory back and reserves it anew on the retry. Other layers keep
    // laymem, which PKR_LayerMemReserve then returns unchanged.
    if (PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_RWHANDOFF)
    {
        PKR_LayerMemRelease(layer);
    }
    layer->flg_ldstat &= ~(PKR_LDLAY_INPROG | PKR_LDLAY_ISDONE);
    ClearLoadState();
    return 1;
}

// Waits for a read in flight into the layer memory of `pr` to end, so that
// the memory can be released. A read that never ends (a drive that stays
// stalled) keeps its memory: releasing it would let the transfer write into
// memory given to someone else.
void FinishReadInFlight(st_PACKER_READ_DATA* pr, bool complete)
{
    // Only the current package can have a read in flight, so there is nothing to wait for with any
    // other. When it is the current one but idle, the state is still cleared at the end, so that
    // no pointer to it remains.
    if (g_ldCurPkg != pr)
    {
        return;
    }
    if (g_ldCurLayer != nullptr && pr->pkg != nullptr)
    {
        constexpr s32 PKR_FINISH_POLLS = 100000;
        en_READ_ASYNC_STATUS st = g_vepl->pollRead(pr->pkg);
        // The wait is bounded by the number of polls, not by time, so a stalled drive cannot hang
        // the caller here.
        for (s32 i = 0; st == VEP_RDSTAT_INPROG && i < PKR_FINISH_POLLS; i++)
        {
            // A long wait on the disc: the disc check lets the transfer
            // finish (and shows a disc error, should one come up).
            iTRCDisk::TRCCheck("PKR_FinishRead", __LINE__);
            iFileAsyncService();
            st = g_vepl->pollRead(pr->pkg);
        }
        // If `complete` is false, even a successful read is discarded: its assets are neither
        // placed nor transformed.
        if (st == VEP_RDSTAT_SUCCESS && complete)
        {
            // The package stays: its layer is finished as a load step would.
            PKR_completeLayer(pr, g_ldCurLayer);
            ClearLoadState();
            return;
        }
        g_ldCurLayer->flg_ldstat &= ~PKR_LDLAY_INPROG;
        if (st == VEP_RDSTAT_INPROG)
        {
            DBprintf(DBML_ERR, "PKR: {%s} read still in flight at unload; its layer memory is left alone\n",
                     pr->packfile);
            // With both pointers null, a later PKR_LayerMemRelease finds nothing to free. For a
            // hand-off layer that also leaves the pushed heap base in place, since the pop happens
            // only when laymem is set.
            g_ldCurLayer->laymem = nullptr;
            g_ldCurLayer->laytru = nullptr;
        }
        else if (PKR_LayerLoadDest(g_ldCurLayer->laytyp) == PKR_LDDEST_RWHANDOFF)
        {
            PKR_LayerMemRelease(g_ldCurLayer);
        }
    }
    ClearLoadState();
}
} // namespace xpkr_internal
