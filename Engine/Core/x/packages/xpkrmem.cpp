// Package reader: memory for the dictionary, nodes and layers, and the
// facts of each layer type (destination heap, memory tag, name).

#include "xpkrlocal.h"

#include "iMemMgr.h"
#include "xDebug.h"
#include "xMemMgr.h"

#include <cstring>

using namespace xpkr_internal;

namespace xpkr_internal
{
// Blocks handed out and not yet released: PKR_getmem adds one, PKR_relmem takes one away. A
// negative count means a release without a matching allocation and is logged as an error.
s32 g_memPairs = 0;
s64 g_memAllocd = 0;
s64 g_memFreed = 0;
} // namespace xpkr_internal

// Takes memory from the active game heap, or from the platform allocator when isTemp is set. A
// temporary block is freed through the address stored in *memtru, not through the aligned one
// returned, so the caller has to keep both. Null is returned for amounts of 0 or less and on
// failure.
char* PKR_getmem(u32 mid, s32 amount, u32 aid, s32 align, u32 memtag, s32 isTemp, char** memtru)
{
    if (amount <= 0)
    {
        xFAIL("PKR: Zero byte allocation for %s\n", TypeText(mid, 0));
        return nullptr;
    }
    char* mem = nullptr;
    if (isTemp)
    {
        if (memtru == nullptr)
        {
            xFAIL("memtru");
            return nullptr;
        }
        const s32 a = align > 0 ? align : 1;
        char* raw = (char*)iMemMgrMalloc((u32)amount + (u32)a, 0);
        *memtru = raw;
        if (raw != nullptr)
        {
            // Rounds up to the next multiple of `a`, which must be a power of two for the mask to
            // work. With a = 64, 0x1005 becomes 0x1040. The start moves by at most a - 1 bytes,
            // which the extra `a` bytes requested above cover.
            const std::uintptr_t p = ((std::uintptr_t)raw + (std::uintptr_t)a - 1) & ~((std::uintptr_t)a - 1);
            mem = (char*)p;
        }
    }
    else
    {
        mem = (char*)xMemAlloc(gActiveHeap, (u32)amount, align, memtag, mid, "xpkrsvc.cpp", "PKR_getmem", __LINE__);
        // The heap's marker for a zero-size block is not usable memory, so it is treated as a
        // failed allocation.
        if (mem == (char*)XMEM_ZERO_SIZE_PTR)
        {
            mem = nullptr;
        }
    }
    if (mem == nullptr)
    {
        DBprintf(DBML_ERR, "PKR: Allocation for %s size %d failed\n", TypeText(mid, 0), amount);
        return nullptr;
    }
    if (isTemp)
    {
        // Heap blocks come zero-filled; the platform allocator's do not.
        std::memset(mem, 0, (size_t)amount);
    }
    g_memPairs++;
    g_memAllocd += amount;
    DBprintf(DBML_VDBG, "PKR: MID:%s AID:0x%08X grab at %p size %8d (paired #%3d)\n", TypeText(mid, 0), aid, (void*)mem,
             amount, g_memPairs);
    return mem;
}

// For a temporary block, ptr must be the raw address from *memtru. A game heap block is only
// booked as released here; for a hand-off layer the memory itself is given back by the pop that
// follows.
void PKR_relmem(u32 mid, s32 amount, char* ptr, u32 aid, s32 isTemp)
{
    if (ptr == nullptr)
    {
        return;
    }
    g_memPairs--;
    g_memFreed += amount;
    if (g_memPairs < 0)
    {
        DBprintf(DBML_ERR, "PKR: Alloc Pair Failure (%d) when doing 0x%08X\n", g_memPairs, aid);
    }
    DBprintf(DBML_VDBG, "PKR: MID:%s AID:0x%08X free at %p size %8d (paired #%3d)\n", TypeText(mid, 0), aid, (void*)ptr,
             amount, g_memPairs);
    if (isTemp)
    {
        iMemMgrFree(ptr);
    }
    else
    {
#ifdef X_DEBUG
        if (amount > 0)
        {
            // Debug builds overwrite the block, so data still needed from it must have been moved
            // out before the release.
            std::memset(ptr, 0x69, (size_t)amount);
        }
#endif
        DBprintf(DBML_VDBG, "PKR: ... note - skipped dealloc (game) (MID: %s %p)\n", TypeText(mid, 0), (void*)ptr);
    }
}

namespace
{

void PKR_push_memmark()
{
    xMemPushBase();
    DBprintf(DBML_VDBG, "PKR: Watermark push (now at %d)\n", xMemGetBase());
}

void PKR_pop_memmark()
{
    // Goes back exactly one level, for example from base 3 to 2, so each pop must match the latest
    // push still open.
    xMemPopBase(xMemGetBase() - 1);
    DBprintf(DBML_VDBG, "PKR: Watermark pop (now at %d)\n", xMemGetBase());
}
} // namespace

namespace xpkr_internal
{

bool PKR_LayerMemReserve(st_PACKER_LTOC_NODE* layer)
{
    // A layer that kept its memory after a failed read reuses it on the retry. This also keeps a
    // hand-off layer from pushing a second heap base.
    if (layer->laymem != nullptr)
    {
        return true;
    }
    // Layers have no asset id, so one is made up for the log: type 4 shows as 0x8004.
    const u32 aid = (u32)layer->laytyp + 0x8000;
    const u32 tag = PKR_LayerMemTag(layer->laytyp);
    switch (PKR_LayerLoadDest(layer->laytyp))
    {
    case PKR_LDDEST_KEEPSTATIC:
        layer->laymem = PKR_getmem(PKR_MID_LYR, layer->laysize, aid, 64, tag, 0, nullptr);
        break;
    case PKR_LDDEST_KEEPMALLOC:
        layer->laymem = PKR_getmem(PKR_MID_LYR, layer->laysize, aid, 64, tag, 1, &layer->laytru);
        break;
    case PKR_LDDEST_RWHANDOFF:
        PKR_push_memmark();
        layer->laymem = PKR_getmem(PKR_MID_LYR, layer->laysize, aid, 64, tag, 0, nullptr);
        if (layer->laymem == nullptr)
        {
            // PKR_LayerMemRelease pops only when laymem is set, so after a failed allocation the
            // push has to be undone here.
            PKR_pop_memmark();
        }
        break;
    case PKR_LDDEST_SKIP:
        xFAIL("Huh?");
        return false;
    default:
        xFAIL("Unknown layer allocate type");
        return false;
    }
    return layer->laymem != nullptr;
}

void PKR_LayerMemRelease(st_PACKER_LTOC_NODE* layer)
{
    const u32 aid = (u32)layer->laytyp + 0x8000;
    switch (PKR_LayerLoadDest(layer->laytyp))
    {
    case PKR_LDDEST_RWHANDOFF:
        if (layer->laymem != nullptr)
        {
            // The block is released before the pop because PKR_relmem may still write to it.
            // Clearing laymem afterwards makes a second call harmless and the next reserve
            // allocate afresh.
            PKR_relmem(PKR_MID_LYR, layer->laysize, layer->laymem, aid, 0);
            PKR_pop_memmark();
            layer->laymem = nullptr;
        }
        break;
    case PKR_LDDEST_KEEPSTATIC:
        // laymem stays set here, unlike in the other cases, so a later reserve returns the same
        // block.
        PKR_relmem(PKR_MID_LYR, layer->laysize, layer->laymem, aid, 0);
        break;
    case PKR_LDDEST_KEEPMALLOC:
        // The raw address is the one to free; laymem may lie up to 63 bytes above it.
        if (layer->laytru != nullptr)
        {
            PKR_relmem(PKR_MID_LYR, layer->laysize, layer->laytru, aid, 1);
        }
        layer->laytru = nullptr;
        layer->laymem = nullptr;
        break;
    case PKR_LDDEST_SKIP:
        break;
    default:
        xFAIL("Unknown layer load dest type");
        break;
    }
}
} // namespace xpkr_internal

// ---- layer type facts ---------------------------------------------------------

en_PKR_LAYER_LOAD_DEST PKR_LayerLoadDest(en_LAYER_TYPE laytyp)
{
    // Decides the fate of a layer's memory: kept on the game heap, kept in a platform block, or
    // handed back once the transforms have run. Types that fall to the default, such as
    // PKR_LTYPE_SRAM and PKR_LTYPE_CUTSCENE, are marked done by the load step without being read.
    switch (laytyp)
    {
    case PKR_LTYPE_DEFAULT:
    case PKR_LTYPE_ANIMATION:
    case PKR_LTYPE_VRAM:
    case PKR_LTYPE_CUTSCENETOC:
        return PKR_LDDEST_KEEPSTATIC;
    case PKR_LTYPE_TEXTURE:
    case PKR_LTYPE_BSP:
    case PKR_LTYPE_MODEL:
        return PKR_LDDEST_RWHANDOFF;
    case PKR_LTYPE_JSPINFO:
        return PKR_LDDEST_KEEPMALLOC;
    default:
        return PKR_LDDEST_SKIP;
    }
}

u32 PKR_LayerMemTag(en_LAYER_TYPE laytyp)
{
    switch (laytyp)
    {
    case PKR_LTYPE_DEFAULT:
        return eMemMgrTag_PackerDefault;
    case PKR_LTYPE_TEXTURE:
        return eMemMgrTag_Texture;
    case PKR_LTYPE_TEXTURE_STRM:
        return eMemMgrTag_TextureStream;
    case PKR_LTYPE_BSP:
    case PKR_LTYPE_JSPINFO:
        return eMemMgrTag_EnvSpatial;
    case PKR_LTYPE_MODEL:
        return eMemMgrTag_Model;
    case PKR_LTYPE_ANIMATION:
        return eMemMgrTag_Anim;
    case PKR_LTYPE_VRAM:
        return eMemMgrTag_VideoRAMAsset;
    case PKR_LTYPE_SRAM:
        return eMemMgrTag_SoundRAMAsset;
    case PKR_LTYPE_SNDTOC:
        return eMemMgrTag_Audio;
    case PKR_LTYPE_CUTSCENE:
    case PKR_LTYPE_CUTSCENETOC:
        return eMemMgrTag_Cinematic;
    default:
        return eMemMgrTag_PackerUnknown;
    }
}

const char* PKR_LayerTypeName(s32 laytyp)
{
    // Takes a plain integer so that values outside the table can be named too: -1 and 12 both give
    // "?UNKNOWN" instead of reading past the array.
    return laytyp >= 0 && laytyp < PKR_LTYPE_NOMORE ? g_strz_layername[laytyp] : "?UNKNOWN";
}

bool PKR_LayerXformRuns(en_LAYER_TYPE laytyp)
{
    // A layer whose read was queued never has the skip destination, so this holds for each layer
    // that reaches PKR_completeLayer.
    return PKR_LayerLoadDest(laytyp) != PKR_LDDEST_SKIP;
}
