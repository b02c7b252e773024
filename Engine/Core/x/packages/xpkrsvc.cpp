#include "xpkrsvc.h"

#include "iConsole.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xOutput.h"
#include "xRegion.h"
#include "xpkrschema.h"
#include "xutil.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
const char* const PKR_CHANNEL = "PACKER";

constexpr u32 PKR_MID_PTOC = 0x50544F43; // dictionary read buffer
constexpr u32 PKR_MID_LYR = 0x4C595200;  // layer memory
constexpr u32 PKR_MID_ANOD = 0x414E4F44; // asset node block
constexpr u32 PKR_MID_LNOD = 0x4C4E4F44; // one layer node
constexpr u32 PKR_AID_FAKE = 0x46414B45;

constexpr u32 PKR_TYPE_SND = 0x534E4420;  // "SND "
constexpr u32 PKR_TYPE_SNDS = 0x534E4453; // "SNDS"
constexpr u32 PKR_AID_NEVERDUP = 0x98A3F56C;
constexpr u32 PKR_AID_NOXFORMSIZE = 0x7AB6743A;
constexpr s32 PKR_LARGE_ASSET = 500000;

// Internal asset flag: a layer already lists the asset.
constexpr s32 PKR_LDASS_INLAYER = 0x800000;

s32 g_pkr_startcnt = 0;
s32 pkr_sector_size = 32;
st_VEPLOADFUNCS* g_vepl = nullptr;

st_PACKER_READ_DATA g_readdatainst[PKR_MAX_PACKAGES];
u32 g_loadlock = 0;

// Load step state: the current package and the layer in flight.
st_PACKER_READ_DATA* g_ldCurPkg = nullptr;
st_PACKER_LTOC_NODE* g_ldCurLayer = nullptr;
s32 g_ldCurLayerIdx = -1;
u32 g_totalBytesRead = 0;

// Allocation bookkeeping of the development build.
s32 g_memPairs = 0;
s64 g_memAllocd = 0;
s64 g_memFreed = 0;


PKRReadFuncs g_pkr_readfuncmgr;

char* TypeText(u32 tag, s32 buf)
{
    return xUtil_idtag2string(tag, buf);
}

const char* NameOr(const st_PACKER_ATOC_NODE* node)
{
    return node->name[0] ? node->name : "Unnamed?!? (Bingo! Problem++)";
}

bool InUse(const st_PACKER_READ_DATA* pr)
{
    if (pr == nullptr)
    {
        return false;
    }
    const s32 i = (s32)(pr - g_readdatainst);
    return i >= 0 && i < PKR_MAX_PACKAGES && (g_loadlock & (1u << i)) != 0;
}

// ---- memory -----------------------------------------------------------

} // namespace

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
            const std::uintptr_t p = ((std::uintptr_t)raw + (std::uintptr_t)a - 1) & ~((std::uintptr_t)a - 1);
            mem = (char*)p;
        }
    }
    else
    {
        mem = (char*)xMemAlloc(gActiveHeap, (u32)amount, align, memtag, mid, "xpkrsvc.cpp", "PKR_getmem", __LINE__);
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
    std::memset(mem, 0, (size_t)amount);
    g_memPairs++;
    g_memAllocd += amount;
    DBprintf(DBML_VDBG, "PKR: MID:%s AID:0x%08X grab at %p size %8d (paired #%3d)\n", TypeText(mid, 0), aid,
             (void*)mem, amount, g_memPairs);
    return mem;
}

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
    DBprintf(DBML_VDBG, "PKR: MID:%s AID:0x%08X free at %p size %8d (paired #%3d)\n", TypeText(mid, 0), aid,
             (void*)ptr, amount, g_memPairs);
    if (isTemp)
    {
        iMemMgrFree(ptr);
    }
    else
    {
#ifdef X_DEBUG
        if (amount > 0)
        {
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
    xMemPopBase(xMemGetBase() - 1);
    DBprintf(DBML_VDBG, "PKR: Watermark pop (now at %d)\n", xMemGetBase());
}

bool PKR_LayerMemReserve(st_PACKER_LTOC_NODE* layer)
{
    if (layer->laymem != nullptr)
    {
        return true;
    }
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
            PKR_relmem(PKR_MID_LYR, layer->laysize, layer->laymem, aid, 0);
            PKR_pop_memmark();
            layer->laymem = nullptr;
        }
        break;
    case PKR_LDDEST_KEEPSTATIC:
        PKR_relmem(PKR_MID_LYR, layer->laysize, layer->laymem, aid, 0);
        break;
    case PKR_LDDEST_KEEPMALLOC:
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

// ---- ordered array callbacks -----------------------------------------------

s32 OrdComp_R_Asset(void* a, void* b)
{
    const u32 x = ((st_PACKER_ATOC_NODE*)a)->aid;
    const u32 y = ((st_PACKER_ATOC_NODE*)b)->aid;
    return x < y ? -1 : (x > y ? 1 : 0);
}

s32 OrdTest_R_AssetID(const void* key, void* elt)
{
    const u32 k = *(const u32*)key;
    const u32 id = ((st_PACKER_ATOC_NODE*)elt)->aid;
    return k < id ? -1 : (k > id ? 1 : 0);
}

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

s32 NodeSize(const st_PACKER_ATOC_NODE* node)
{
    return node->x_size > 0 ? node->x_size : node->d_size;
}

st_PACKER_LTOC_NODE* LayerAt(st_PACKER_READ_DATA* pr, s32 i)
{
    return (st_PACKER_LTOC_NODE*)pr->laytoc.list[i];
}

st_PACKER_ATOC_NODE* AssetAt(st_PACKER_LTOC_NODE* layer, s32 i)
{
    return (st_PACKER_ATOC_NODE*)layer->assref.list[i];
}

// ---- duplicates ----------------------------------------------------------

bool PKR_FRIEND_assetIsGameDup(u32 aid, st_PACKER_READ_DATA* pr, s32 size, u32 type, u32 checksum,
                               const char* filename, const char* name)
{
    if (aid == PKR_AID_NEVERDUP)
    {
        return false;
    }
    for (s32 i = 0; i < PKR_MAX_PACKAGES; i++)
    {
        st_PACKER_READ_DATA* other = &g_readdatainst[i];
        if (other == pr || !InUse(other))
        {
            continue;
        }
        st_PACKER_ATOC_NODE* node = NodeByID(other, aid);
        if (node == nullptr)
        {
            continue;
        }
        const bool sound = node->asstype == PKR_TYPE_SND || node->asstype == PKR_TYPE_SNDS;
        if (!(node->loadflag & PKR_LDASS_READY) && !sound)
        {
            continue;
        }
        xASSERTMSG(!sound, "Duplicate sound asset 0x%08X '%s'", aid, name);
        DBprintf(DBML_WARN, "PKR: Dupe Game Asset 0x%08X '%s' (%s)\n\t(Orig: '%s' Dupe: '%s')\n", aid, name,
                 TypeText(type, 0), other->packfile, filename ? filename : "<unknown>");
        bool differs = false;
        if (node->asstype != type)
        {
            differs = true;
            xOutCrit("---: ---- '%s' - inconsistent types (%s/%s)\n", name, TypeText(node->asstype, 0),
                     TypeText(type, 1));
            xFAIL("Asset 0x%08X '%s' type '%s' in '%s' conflicts with asset 0x%08X '%s' type '%s' in '%s'\n",
                  node->aid, node->name, TypeText(node->asstype, 0), other->packfile, aid, name, TypeText(type, 1),
                  filename ? filename : "<unknown>");
        }
        if (node->d_size != size)
        {
            differs = true;
            xOutErr(PKR_CHANNEL, "---: ---- '%s' - inconsistent sizes (%d/%d) (%s)\n", name, node->d_size, size,
                    TypeText(type, 0));
        }
        if (node->d_chksum != 0 && checksum != 0 && node->d_chksum != checksum)
        {
            differs = true;
            xOutErr(PKR_CHANNEL, "---: ---- '%s' - inconsistent data (0x%08X/0x%08X) (%s)\n", name, node->d_chksum,
                    checksum, TypeText(type, 0));
        }
        if (differs)
        {
            xOutErr(PKR_CHANNEL, "---: ---- '%s' Source: %s Duplicate: %s\n", name, other->packfile,
                    filename ? filename : "<unknown>");
        }
        return true;
    }
    return false;
}

// ---- dictionary ------------------------------------------------------------

struct TocReader
{
    st_PACKER_READ_DATA* pr;
    st_VEPLOADDATA* ld;

    u32 Enter() { return g_vepl->enter(ld); }
    void Exit() { g_vepl->exit(ld); }
    bool Long(s32& v) { return g_vepl->readLongs(ld, &v, 1) == 1; }
    bool ULong(u32& v)
    {
        s32 s = 0;
        const bool ok = Long(s);
        v = (u32)s;
        return ok;
    }
    s32 String(char* buf, s32 size) { return g_vepl->readString(ld, buf, size); }

    void Unknown(u32 id, const char* parent, bool newline)
    {
        if (newline)
        {
            DBprintf(DBML_WARN, "PKR: Unknown SubChunk ID 0x%08X in %s\n", id, parent);
        }
        else
        {
            DBprintf(DBML_WARN, "PKR: Unknown SubChunk ID 0x%08X in %s", id, parent);
        }
    }

    void PVER()
    {
        s32 v = 0;
        if (Long(v))
        {
            pr->subver = v;
        }
        if (pr->subver < PKR_SUBVER_CHECKSUMS)
        {
            DBprintf(DBML_VDBG, "PKR: Legacy VEP file detected (%d). Some information may not be available.\n",
                     pr->subver);
            DBprintf(DBML_VDBG, "PKR: VEP file version update history\n");
            DBprintf(DBML_VDBG, "\n.. Version 1:\n- baseline\n");
            DBprintf(DBML_VDBG, "\n.. Version 2:\n");
            DBprintf(DBML_VDBG, ".. - Compatible version support information\n");
            DBprintf(DBML_VDBG, ".. - Asset data checksum\n");
            DBprintf(DBML_VDBG, ".. - Layer data checksum\n");
            DBprintf(DBML_VDBG, ".. - Creation/Modification date\n");
            DBprintf(DBML_VDBG, "\n.. Version 3:\n");
            DBprintf(DBML_VDBG, "\n.. - VEP Layers represent asset memory placement\n");
            DBprintf(DBML_VDBG, "\n.. - Layers are not compacted to reduce waste\n");
            DBprintf(DBML_VDBG, "\n.. - Loading is based on layers (was by asset)\n");
            DBprintf(DBML_VDBG, "\n.. - Added asynchronous loading support\n");
        }
        if (Long(v))
        {
            pr->cltver = v;
        }
        else
        {
            DBprintf(DBML_WARN, "PKR: Legacy VEP: PVER no client version\n");
        }
        if (Long(v))
        {
            pr->compatver = v;
        }
        else
        {
            DBprintf(DBML_WARN, "PKR: Legacy VEP: PVER incompatible version\n");
            pr->compatver = 1;
        }
        DBprintf(DBML_USER, "--> '%s' internal version 0x%08X; client version 0x%08X\n", pr->packfile,
                 (u32)pr->subver, (u32)pr->cltver);
    }

    void PLAT()
    {
        char plat[32] = "", video[32] = "", lang[32] = "", title[32] = "";
        const bool hasPlat = String(plat, sizeof(plat)) > 0;
        const bool hasVideo = String(video, sizeof(video)) > 0;
        const bool hasLang = String(lang, sizeof(lang)) > 0;
        const bool hasTitle = String(title, sizeof(title)) > 0;
        xASSERTMSG(hasPlat, "Missing Platform Designator");
        xASSERTMSG(hasVideo, "Missing Video Display Designator");
        xASSERTMSG(hasLang, "Missing Language Designator");
        xASSERTMSG(hasTitle, "Missing Title Designator");
        if (!hasTitle)
        {
            std::strcpy(title, "<Unknown>");
        }
        const bool platOk = strcasecmp(plat, "GC") == 0;
        bool videoOk = true;
        if (zMainIsNTSC())
        {
            videoOk = strcasecmp(video, "NTSC") == 0;
        }
        else if (zMainIsPAL())
        {
            videoOk = strcasecmp(video, "PAL") == 0;
        }
        const bool titleOk = strcasecmp(title, "Quorvalians") == 0;
        char all[4 * 32 + 4];
        std::snprintf(all, sizeof(all), "%s %s %s %s", plat, video, lang, title);
        xASSERTMSG(platOk, "Target Platform? '%s'", all);
        xASSERTMSG(videoOk, "Target Video? '%s'", all);
        xASSERTMSG(titleOk, "Target Game Title? '%s'", all);
        (void)platOk;
        (void)videoOk;
        (void)titleOk;
        (void)all;
    }

    bool PACK()
    {
        u32 id;
        while ((id = Enter()) != 0)
        {
            s32 v = 0;
            switch (id)
            {
            case VEP_ID_PVER:
                PVER();
                break;
            case VEP_ID_PFLG:
                Long(v);
                break;
            case VEP_ID_PCNT:
                Long(pr->asscnt);
                Long(pr->laycnt);
                if (pr->asscnt == 0 || pr->laycnt == 0)
                {
                    DBprintf(DBML_WARN, "PKR: PCNT has a zero count (assets %d, layers %d)\n", pr->asscnt,
                             pr->laycnt);
                }
                break;
            case VEP_ID_PCRT:
            {
                Long(pr->time_made);
                if (pr->subver >= PKR_SUBVER_CHECKSUMS)
                {
                    char date[PKR_DATESTR_MAX + 1];
                    String(date, sizeof(date));
                }
                break;
            }
            case VEP_ID_PMOD:
                Long(pr->time_mod);
                break;
            case VEP_ID_PLAT:
                PLAT();
                break;
            default:
                Unknown(id, "PACK", false);
                break;
            }
            Exit();
        }
        if (pr->asscnt < 0 || pr->asscnt >= PKR_MAX_ARRAY || pr->laycnt >= PKR_MAX_ARRAY)
        {
            DBprintf(DBML_ERR, "PKR: Bad counts in '%s' (assets %d, layers %d); package refused\n", pr->packfile,
                     pr->asscnt, pr->laycnt);
            return false;
        }
        if (pr->asscnt < 1)
        {
            DBprintf(DBML_WARN, "PKR: No assets\n");
        }
        if (pr->laycnt < 1)
        {
            // Nothing of the package could be loaded or placed.
            DBprintf(DBML_ERR, "PKR: No layers in '%s'; package refused\n", pr->packfile);
            return false;
        }
        XOrdInit(&pr->asstoc, pr->asscnt > 2 ? pr->asscnt : 2, eMemMgrTag_PackerTOC, 0);
        XOrdInit(&pr->laytoc, pr->laycnt > 2 ? pr->laycnt : 2, eMemMgrTag_PackerTOC, 0);
        if (pr->asscnt > 0)
        {
            pr->pool_anode = (st_PACKER_ATOC_NODE*)PKR_getmem(PKR_MID_ANOD,
                                                              pr->asscnt * (s32)sizeof(st_PACKER_ATOC_NODE),
                                                              PKR_AID_FAKE, 64, eMemMgrTag_PackerAssetPool, 0, nullptr);
        }
        pr->pool_nextaidx = 0;
        return pr->asstoc.list != nullptr && pr->laytoc.list != nullptr &&
               (pr->asscnt == 0 || pr->pool_anode != nullptr);
    }

    st_PACKER_ATOC_NODE* NewAssetNode(u32 aid)
    {
        if (pr->pool_anode == nullptr || pr->pool_nextaidx >= pr->asscnt)
        {
            return nullptr;
        }
        st_PACKER_ATOC_NODE* node = &pr->pool_anode[pr->pool_nextaidx++];
        std::memset(node, 0, sizeof(*node));
        node->aid = aid;
        return node;
    }

    void AHDR()
    {
        s32 f[6] = {0, 0, 0, 0, 0, 0};
        const s32 got = g_vepl->readLongs(ld, f, 6);
        if (got != 6)
        {
            DBprintf(DBML_ERR, "PKR: Asset header cut short (%d of 6 values); ignored\n", got);
            return;
        }
        const u32 aid = (u32)f[0];
        st_PACKER_ATOC_NODE* node = NewAssetNode(aid);
        if (node == nullptr)
        {
            // More headers than PCNT announced: the node block has no room,
            // so the asset cannot be known.
            xFAIL("More asset headers than the count (%d): AID 0x%08X ignored", pr->asscnt, aid);
            return;
        }
        DBprintf(DBML_VDBG, "PKR: Adding TOC Entry (AID:0x%08X)\n", aid);
        node->asstype = (u32)f[1];
        node->typeref = PKR_type2typeref(node->asstype, pr->types);
        if (node->typeref == nullptr)
        {
            xOutErr(PKR_CHANNEL, "PKR: Unknown asset type '%s'\n", TypeText(node->asstype, 0));
            xFAIL("Unknown Asset Type detected");
        }
        node->d_off = f[2];
        node->d_size = f[3];
        node->readrem = node->d_size;
        node->readcnt = 0;
        if (node->d_size <= 0)
        {
            node->loadflag |= PKR_LDASS_ISNIL;
        }
        node->d_pad = f[4];
        node->infoflag = f[5];
        node->ownpkg = ld;
        node->ownpr = pr;

        u32 id;
        while ((id = Enter()) != 0)
        {
            if (id == VEP_ID_ADBG)
            {
                Long(node->assalign);
                String(node->name, sizeof(node->name));
                String(node->fullname, sizeof(node->fullname));
                if (pr->subver >= PKR_SUBVER_CHECKSUMS)
                {
                    ULong(node->d_chksum);
                }
            }
            else
            {
                Unknown(id, "AHDR", false);
            }
            Exit();
        }
        XOrdAppend(&pr->asstoc, node);
        DBprintf(DBML_VDBG, "PKR: TOC Entry Added (AID:0x%08X)\n", aid);

        if (PKR_FRIEND_assetIsGameDup(aid, pr, node->d_size, node->asstype, node->d_chksum, pr->packfile,
                                      node->name))
        {
            node->loadflag |= PKR_LDASS_ISDUP;
        }
        if (aid == 0)
        {
            DBprintf(DBML_WARN, "PKR: Asset '%s' (type: %s) has no Asset ID!!!\n", NameOr(node),
                     TypeText(node->asstype, 0));
        }
        if (node->d_size == 0)
        {
            DBprintf(DBML_WARN, "PKR: Asset '%s' (type: %s) has data size of 0\n", NameOr(node),
                     TypeText(node->asstype, 0));
        }
        if (node->d_size >= PKR_LARGE_ASSET)
        {
            DBprintf(DBML_VDBG, "PKR: AID 0x%08X ('%s') requires large xform buffer (%d)\n", aid, node->name,
                     node->d_size);
        }
    }

    void ATOC()
    {
        DBprintf(DBML_DBG, "PKR: Asset TOC Loading ...\n");
        u32 id;
        while ((id = Enter()) != 0)
        {
            if (id == VEP_ID_AINF)
            {
                s32 v;
                Long(v);
            }
            else if (id == VEP_ID_AHDR)
            {
                AHDR();
            }
            else
            {
                Unknown(id, "ATOC", true);
            }
            Exit();
        }
        DBprintf(DBML_DBG, "PKR: Asset TOC Loaded %d Entries\n", pr->asstoc.cnt);
        DBprintf(DBML_DBG, "PKR: Asset TOC Sorting ...\n");
        XOrdSort(&pr->asstoc, OrdComp_R_Asset);
        DBprintf(DBML_DBG, "PKR: ... Sorted\n");
    }

    st_PACKER_LTOC_NODE* NewLayerNode(en_LAYER_TYPE laytyp)
    {
        st_PACKER_LTOC_NODE* layer = (st_PACKER_LTOC_NODE*)PKR_getmem(
            PKR_MID_LNOD, (s32)sizeof(st_PACKER_LTOC_NODE), (u32)laytyp + 0x8000, 0, PKR_LayerMemTag(laytyp), 0,
            nullptr);
        if (layer == nullptr)
        {
            return nullptr;
        }
        layer->laytyp = laytyp;
        XOrdInit(&layer->assref, pr->asscnt > 2 ? pr->asscnt : 2, PKR_LayerMemTag(laytyp), 0);
        return layer;
    }

    void LHDR()
    {
        s32 laytyp = 0;
        s32 count = 0;
        if (!Long(laytyp) || !Long(count))
        {
            DBprintf(DBML_ERR, "PKR: Layer header cut short; ignored\n");
            return;
        }
        const s32 lidx = pr->laytoc.cnt;
        if (lidx >= pr->laycnt)
        {
            xFAIL("More layer headers than the count (%d): layer ignored", pr->laycnt);
            return;
        }
        if (count < 0 || count >= PKR_MAX_ARRAY)
        {
            DBprintf(DBML_ERR, "PKR: Layer %d has a bad asset count (%d); its assets are ignored\n", lidx, count);
            count = 0;
        }
        st_PACKER_LTOC_NODE* layer = NewLayerNode((en_LAYER_TYPE)laytyp);
        if (layer == nullptr)
        {
            return;
        }
        XOrdAppend(&pr->laytoc, layer);

        for (s32 i = 0; i < count; i++)
        {
            u32 aid = 0;
            if (!ULong(aid))
            {
                DBprintf(DBML_ERR, "PKR: Layer %d lists fewer ids than its count (%d of %d)\n", lidx, i, count);
                break;
            }
            st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
            if (node == nullptr)
            {
                DBprintf(DBML_ERR, "PKR: Yikes! Layer %d had bad AID 0x%08X\n", lidx, aid);
                continue;
            }
            if (node->loadflag & PKR_LDASS_INLAYER)
            {
                // An asset lies in one place: a second listing would place
                // (and transform) it twice.
                DBprintf(DBML_ERR, "PKR: Layer %d lists AID 0x%08X again; ignored\n", lidx, aid);
                continue;
            }
            node->loadflag |= PKR_LDASS_INLAYER;
            XOrdAppend(&layer->assref, node);
        }

        // Load size: every asset's size and filler, the last one's size only.
        s64 sum = 0;
        for (s32 i = 0; i < layer->assref.cnt; i++)
        {
            const st_PACKER_ATOC_NODE* node = AssetAt(layer, i);
            const s64 size = node->d_size > 0 ? node->d_size : 0;
            const s64 pad = node->d_pad > 0 ? node->d_pad : 0;
            sum += size;
            if (i + 1 < layer->assref.cnt)
            {
                sum += pad;
            }
            else if (pad > 0)
            {
                DBprintf(DBML_VDBG, "PKR: LSize accum - skipped pad waste of %d\n", (s32)pad);
            }
        }
        layer->laysize = sum > 0x7FFFFFFF ? -1 : PKR_RoundLayerSize((s32)sum);
        DBprintf(DBML_VDBG,
                 "PKR: Layer (type:%d) is size %d bytes; "
                 "rounding to %d bytes\n",
                 laytyp, (s32)sum, layer->laysize);

        u32 id;
        while ((id = Enter()) != 0)
        {
            if (id == VEP_ID_LDBG)
            {
                if (pr->subver >= PKR_SUBVER_CHECKSUMS)
                {
                    ULong(layer->chksum);
                }
            }
            else
            {
                Unknown(id, "LHDR", false);
            }
            Exit();
        }
    }

    void LTOC()
    {
        u32 id;
        while ((id = Enter()) != 0)
        {
            if (id == VEP_ID_LINF)
            {
                s32 v;
                Long(v);
            }
            else if (id == VEP_ID_LHDR)
            {
                LHDR();
            }
            else
            {
                Unknown(id, "LTOC", true);
            }
            Exit();
        }
    }

    void DICT()
    {
        u32 id;
        while ((id = Enter()) != 0)
        {
            if (id == VEP_ID_ATOC)
            {
                ATOC();
            }
            else if (id == VEP_ID_LTOC)
            {
                LTOC();
            }
            else
            {
                Unknown(id, "DICT", false);
            }
            Exit();
        }
    }
};

u32 LayerTally(st_PACKER_LTOC_NODE* layer, st_PACKER_ATOC_NODE* node)
{
    (void)layer;
    const s32 size = node->d_size > node->x_size ? node->d_size : node->x_size;
    return size > 0 ? (u32)size : 0u;
}

void PKR_bld_typecnt(st_PACKER_READ_DATA* pr)
{
    s32 counts[PKR_MAX_TYPES + 1] = {};
    s32 handled = 0;
    s32 missed = 0;
    for (s32 pass = 0; pass < 2; pass++)
    {
        for (s32 l = 0; l < pr->laytoc.cnt; l++)
        {
            st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
            for (s32 a = 0; a < layer->assref.cnt; a++)
            {
                st_PACKER_ATOC_NODE* node = AssetAt(layer, a);
                if (node->loadflag & (PKR_LDASS_ISNIL | PKR_LDASS_ISDUP))
                {
                    continue;
                }
                s32 idx = PKR_typeHdlr_idx(pr, node->asstype);
                if (idx < 0 || idx >= PKR_MAX_TYPES)
                {
                    if (pass == 0)
                    {
                        DBprintf(DBML_WARN, "PKR: Unknown asset type '%s' for AID: 0x%08X (%s)\n",
                                 TypeText(node->asstype, 0), node->aid, node->name);
                        missed++;
                    }
                    idx = PKR_MAX_TYPES;
                }
                else if (pass == 0)
                {
                    handled++;
                }
                if (pass == 0)
                {
                    counts[idx]++;
                    const u32 size = LayerTally(layer, node);
                    const u32 tag = PKR_LayerMemTag(layer->laytyp);
                    switch (PKR_LayerLoadDest(layer->laytyp))
                    {
                    case PKR_LDDEST_KEEPSTATIC:
                        xMemMgrPackerStaticTally(size, tag);
                        break;
                    case PKR_LDDEST_KEEPMALLOC:
                        xMemMgrPackerMallocTally(size, tag);
                        break;
                    case PKR_LDDEST_RWHANDOFF:
                        xMemMgrPackerApproxRWMallocTally(size, tag);
                        break;
                    default:
                        break;
                    }
                }
                else
                {
                    XOrdAppend(&pr->typelist[idx], node);
                }
            }
        }
        if (pass == 0)
        {
            for (s32 i = 0; i <= PKR_MAX_TYPES; i++)
            {
                if (counts[i] > 0)
                {
                    XOrdInit(&pr->typelist[i], counts[i] > 2 ? counts[i] : 2, eMemMgrTag_PackerTOC, 0);
                    DBprintf(DBML_VDBG, "PKR: Asset Type List %3d had %6d entries\n", i, counts[i]);
                }
            }
        }
    }
    DBprintf(DBML_VDBG, "PKR: TYPE preproc H:%d M:%d\n", handled, missed);
}

bool PKR_parse_TOC(st_PACKER_READ_DATA* pr, st_VEPLOADDATA* ld)
{
    TocReader r{pr, ld};
    u32 id = r.Enter();
    if (id != VEP_ID_VEPA)
    {
        DBprintf(DBML_ERR, "PKR: Not VEP File or Unsupported Version\n");
        return false;
    }
    pr->pkgver = id;
    r.Exit();

    bool packed = false;
    while ((id = r.Enter()) != 0)
    {
        if (id == VEP_ID_PACK)
        {
            if (packed)
            {
                DBprintf(DBML_ERR, "PKR: Second package header ignored\n");
            }
            else
            {
                packed = true;
                if (!r.PACK())
                {
                    r.Exit();
                    return false;
                }
            }
            r.Exit();
        }
        else if (id == VEP_ID_DICT)
        {
            if (!packed)
            {
                DBprintf(DBML_ERR, "PKR: Dictionary before the package header; package refused\n");
                r.Exit();
                return false;
            }
            r.DICT();
            r.Exit();
            // The dictionary is all the reader needs; the data stream is
            // read by position, layer by layer.
            break;
        }
        else
        {
            if (id == VEP_ID_STRM)
            {
                DBprintf(DBML_ERR, "PKR: Failed no-parse Asset Data Stream\n");
            }
            r.Exit();
        }
    }
    if (!packed)
    {
        DBprintf(DBML_ERR, "PKR: No package header in '%s'\n", pr->packfile);
        return false;
    }
    PKR_bld_typecnt(pr);
    return true;
}

// ---- pool -------------------------------------------------------------

st_PACKER_READ_DATA* PKR_get_lock()
{
    for (s32 i = 0; i < PKR_MAX_PACKAGES; i++)
    {
        if (!(g_loadlock & (1u << i)))
        {
            g_loadlock |= 1u << i;
            st_PACKER_READ_DATA* pr = &g_readdatainst[i];
            std::memset(pr, 0, sizeof(*pr));
            pr->lockid = i;
            return pr;
        }
    }
    return nullptr;
}

void PKR_relse_lock(st_PACKER_READ_DATA* pr)
{
    const s32 i = pr->lockid;
    std::memset(pr, 0, sizeof(*pr));
    if (i >= 0 && i < PKR_MAX_PACKAGES)
    {
        g_loadlock &= ~(1u << i);
    }
}

// ---- placing and transforming ---------------------------------------------

void MarkUnusable(st_PACKER_ATOC_NODE* node)
{
    node->memloc = nullptr;
    node->loadflag &= ~PKR_LDASS_READY;
    node->loadflag |= PKR_LDASS_ISNIL;
}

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
        DBprintf(DBML_ERR, "PKR: Asset 0x%08X '%s' (%s) does not fit its layout; not usable\n", node->aid,
                 node->name, TypeText(node->asstype, 0));
        MarkUnusable(node);
        break;
    }
}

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
        DBprintf(DBML_SPEW, "PKR: Placed AID 0x%08X at address %p (%s)\n", node->aid, (void*)node->memloc,
                 node->name);
        PKR_swap_asset(node);
    }
}

void PKR_xform_asset(st_PACKER_ATOC_NODE* node, s32 dumpable)
{
    PKRAssetType* type = node->typeref;
    if (!(node->infoflag & READ_TRANSFORM))
    {
        if (type == nullptr || type->readXForm == nullptr)
        {
            return;
        }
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
    char* in = node->d_size > 0 ? node->memloc : nullptr;
    const u32 insize = (u32)(node->d_size > 0 ? node->d_size : 0);
    char* result = (char*)type->readXForm(node->ownpr->userdata, node->aid, in, insize, &xsize);
    node->dbg_loadtime[1] = OSGetTime() - t0;
    if (node->aid != PKR_AID_NOXFORMSIZE)
    {
        xASSERTMSG(node->d_size <= 0 || xsize != 0, "AID: 0x%08X - bad transform size\n", node->aid);
        xASSERTMSG(!dumpable || in == nullptr || result != in, "AID: 0x%08X - bad transform memory location\n",
                   node->aid);
    }
    node->x_size = (s32)xsize;

    if (!dumpable)
    {
        if (result == in && xsize != 0 && in != nullptr)
        {
            DBprintf(DBML_WARN, "PKR: BEWARE: In-place transform AID: 0x%08X '%s' (size %d)\n", node->aid,
                     node->name, node->d_size);
            node->memloc = in;
        }
        else if (node->d_size <= 0 || xsize == 0)
        {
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

void ClearLoadState()
{
    g_ldCurPkg = nullptr;
    g_ldCurLayer = nullptr;
    g_ldCurLayerIdx = -1;
}

// A layer's read has arrived: place, convert and transform its assets, and
// give a hand-off layer's memory back.
void PKR_completeLayer(st_PACKER_READ_DATA* pr, st_PACKER_LTOC_NODE* layer)
{
    const char* tname = PKR_LayerTypeName(layer->laytyp);
    pr->dbg_readtime += OSGetTime();
    DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Load Complete\n", pr->packfile, layer->laytyp, tname);
    DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Updating Assets\n", pr->packfile, layer->laytyp, tname);
    const OSTime t0 = OSGetTime();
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
            idx = PKR_MAX_TYPES;
        }
        node->dbg_loadtime[0] = (t1 - t0) / (layer->assref.cnt > 0 ? layer->assref.cnt : 1);
        pr->dbg_typlodtym[idx] += node->dbg_loadtime[0];
        pr->dbg_typxformtym[idx] += node->dbg_loadtime[1];
    }
    if (PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_RWHANDOFF)
    {
        PKR_LayerMemRelease(layer);
    }
    layer->flg_ldstat &= ~PKR_LDLAY_INPROG;
    layer->flg_ldstat |= PKR_LDLAY_ISDONE;
}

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
        if (PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_SKIP || layer->laysize < 2 || layer->assref.cnt == 0)
        {
            DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Skipping\n", pr->packfile, layer->laytyp, tname);
            layer->flg_ldstat |= PKR_LDLAY_ISDONE;
            return 1;
        }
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
        DBprintf(DBML_DBG, "PKR: {%s} Layer %d (%s) - Loading (size:%d)\n", pr->packfile, layer->laytyp, tname,
                 layer->laysize);
        if (!PKR_LayerMemReserve(layer))
        {
            xFAIL("Layer Alloc Failed: %s -> LIDX %d (%s)\n", pr->packfile, index, tname);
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
            g_ldCurLayer = layer;
            g_ldCurLayerIdx = index;
        }
        else
        {
            DBprintf(DBML_WARN, "PKR: {%s} Layer %d (%s) - Que Read:Fail\n", pr->packfile, layer->laytyp, tname);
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
    DBprintf(DBML_WARN, "PKR: {%s} Layer %d (%s) - AsyncLoad FAILED (%d)(reque)\n", pr->packfile, layer->laytyp,
             tname, (s32)st);
    pr->dbg_readtime += OSGetTime();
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
    if (g_ldCurPkg != pr)
    {
        return;
    }
    if (g_ldCurLayer != nullptr && pr->pkg != nullptr)
    {
        constexpr s32 PKR_FINISH_POLLS = 100000;
        en_READ_ASYNC_STATUS st = g_vepl->pollRead(pr->pkg);
        for (s32 i = 0; st == VEP_RDSTAT_INPROG && i < PKR_FINISH_POLLS; i++)
        {
            // A long wait on the disc: the disc check lets the transfer
            // finish (and shows a disc error, should one come up).
            iTRCDisk::TRCCheck("PKR_FinishRead", __LINE__);
            iFileAsyncService();
            st = g_vepl->pollRead(pr->pkg);
        }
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
    info->sector = (u32)node->d_off / 32u;
    info->plus_offset = (u32)node->d_off % 32u;
    info->size = (u32)node->d_size;
    info->mempos = node->memloc;
    info->assetname = node->name;
    info->filename = node->fullname;
}
} // namespace

// ---- layer type facts ---------------------------------------------------------

en_PKR_LAYER_LOAD_DEST PKR_LayerLoadDest(en_LAYER_TYPE laytyp)
{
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
    return laytyp >= 0 && laytyp < PKR_LTYPE_NOMORE ? g_strz_layername[laytyp] : "?UNKNOWN";
}

bool PKR_LayerXformRuns(en_LAYER_TYPE laytyp)
{
    return PKR_LayerLoadDest(laytyp) != PKR_LDDEST_SKIP;
}

// ---- start-up ---------------------------------------------------------------

s32 PKRStartup()
{
    if (g_pkr_startcnt++ == 0)
    {
        DBprintf(DBML_DBG, "PKR: Starting Packer Services\n");
        DBprintf(DBML_VDBG, "PKR: Records: read data %d, asset node %d, layer node %d\n",
                 (s32)sizeof(st_PACKER_READ_DATA), (s32)sizeof(st_PACKER_ATOC_NODE),
                 (s32)sizeof(st_PACKER_LTOC_NODE));
        DBprintf(DBML_DBG, "PKR: Using ASYNC ASynchronous Implementation\n");
        g_pkr_readfuncmgr = g_pkr_readfuncmaster;
        g_vepl = get_VEPLFuncs();
        pkr_sector_size = 32;
        xASSERT((u32)pkr_sector_size == iFileGetSectorSize(XFILE_DRIVE_CDVD));
        ClearLoadState();
    }
    return g_pkr_startcnt;
}

s32 PKRShutdown()
{
    if (g_pkr_startcnt > 0 && --g_pkr_startcnt == 0)
    {
        DBprintf(DBML_DBG, "PKR: Shutting down Packer Services\n");
        ClearLoadState();
    }
    return g_pkr_startcnt;
}

PKRReadFuncs* PKRGetReadFuncs(s32 apiver)
{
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

st_PACKER_READ_DATA* PKR_ReadInit(void* userdata, const char* pkgfile, u32 opts, s32* cltver,
                                  PKRAssetType* typelist, s32 fileflags)
{
    if (cltver)
    {
        *cltver = -1;
    }
    if (g_vepl == nullptr)
    {
        g_vepl = get_VEPLFuncs();
    }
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
    pr->types = typelist;
    pr->cltver = -1;
    std::strncpy(pr->packfile, pkgfile, sizeof(pr->packfile) - 1);

    st_VEPLOADDATA* ld = g_vepl->create(pkgfile, dictbuf, dictbuf ? PKR_DICT_BUFSIZE : 0, fileflags);
    if (ld == nullptr)
    {
        DBprintf(DBML_WARN, "PKR: VEP Open for Read Failed (%s)\n", pkgfile);
        PKR_relmem(PKR_MID_PTOC, PKR_DICT_BUFSIZE, dicttru, 0, 1);
        PKR_ReadDone(pr);
        return nullptr;
    }
    pr->pkg = ld;
    DBprintf(DBML_DBG, "\nPKR: --------\nPKR: Opened %s\nPKR: --------\n", pkgfile);
    pr->base_sector = g_vepl->basesector(ld);

    bool refused = false;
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
        g_vepl->setBypass(ld, 1, 1);
    }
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

void PKR_ReadDone(st_PACKER_READ_DATA* pr)
{
    if (!InUse(pr))
    {
        return;
    }
    FinishReadInFlight(pr, false);

    for (s32 l = pr->laytoc.cnt - 1; l >= 0; l--)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
        const u32 tag = PKR_LayerMemTag(layer->laytyp);
        for (s32 a = layer->assref.cnt - 1; a >= 0; a--)
        {
            st_PACKER_ATOC_NODE* node = AssetAt(layer, a);
            if (node->loadflag & PKR_LDASS_ISDUP)
            {
                continue;
            }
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
            if (node->typeref != nullptr && node->typeref->assetUnloaded != nullptr)
            {
                node->typeref->assetUnloaded(node->memloc, node->aid);
            }
        }
    }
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
        PKR_relmem(PKR_MID_ANOD, pr->asscnt * (s32)sizeof(st_PACKER_ATOC_NODE), (char*)pr->pool_anode, PKR_AID_FAKE,
                   0);
        pr->pool_anode = nullptr;
    }
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
        XOrdDone(&layer->assref, 0);
        PKR_relmem(PKR_MID_LNOD, (s32)sizeof(st_PACKER_LTOC_NODE), (char*)layer, (u32)layer->laytyp + 0x8000, 0);
    }
    XOrdDone(&pr->asstoc, 0);
    XOrdDone(&pr->laytoc, 0);
    for (s32 i = 0; i <= PKR_MAX_TYPES; i++)
    {
        XOrdDone(&pr->typelist[i], 0);
    }
    if (pr->pkg != nullptr)
    {
        g_vepl->destroy(pr->pkg);
        pr->pkg = nullptr;
    }
    PKR_relse_lock(pr);
}

s32 PKR_LoadLayer(st_PACKER_READ_DATA*, en_LAYER_TYPE)
{
    return 0;
}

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
    s32 result = 1;
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = LayerAt(pr, l);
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
            if (!ready || (node->loadflag & PKR_LDASS_ACTIVE))
            {
                continue;
            }
            if (node->typeref == nullptr)
            {
                DBprintf(DBML_VDBG,
                         "PKR: Asset '%s' has unhandled type %s (default support: Retrieve asset by ID only!)\n",
                         node->name, TypeText(node->asstype, 0));
                continue;
            }
            if (node->typeref->assetLoaded != nullptr)
            {
                const s32 ok = node->typeref->assetLoaded(pr->userdata, node->aid, node->memloc, node->d_size);
                if (!ok)
                {
                    DBprintf(DBML_WARN, "PKR: AssetLoad Client Failed LID: %d AID: 0x%08X\n", l, node->aid);
                    result = 0;
                    continue;
                }
            }
            node->loadflag |= PKR_LDASS_ACTIVE;
        }
    }
    DBprintf(DBML_DBG, "PKR: Activation Complete (%s)\n\n", pr->packfile);
    return result;
}

// ---- lookups ------------------------------------------------------------------

st_PACKER_ATOC_NODE* PKR_FindAssetNode(st_PACKER_READ_DATA* pr, u32 aid, u32* size)
{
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
    return (u32)NodeSize(node);
}

s32 PKR_AssetCount(st_PACKER_READ_DATA* pr, u32 type)
{
    if (!InUse(pr))
    {
        return 0;
    }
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
    if (index < 0)
    {
        index = 0;
    }
    if (index >= pr->typelist[idx].cnt)
    {
        return nullptr;
    }
    st_PACKER_ATOC_NODE* node = (st_PACKER_ATOC_NODE*)pr->typelist[idx].list[index];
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
    FillInfo((st_PACKER_ATOC_NODE*)pr->typelist[idx].list[index], info);
    return 1;
}

s32 PKR_PkgHasAsset(st_PACKER_READ_DATA* pr, u32 aid)
{
    st_PACKER_ATOC_NODE* node = NodeByID(pr, aid);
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
    return InUse(pr) ? pr->base_sector : 0u;
}

u32 PKR_getPackTimestamp(st_PACKER_READ_DATA* pr)
{
    return InUse(pr) ? (u32)pr->time_made : 0u;
}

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
    std::memcpy(&id, inst, sizeof(id));
    return id;
}

PKRAssetType* PKR_type2typeref(u32 tag, PKRAssetType* types)
{
    if (types == nullptr)
    {
        return nullptr;
    }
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
