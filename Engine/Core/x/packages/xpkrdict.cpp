// Package reader: the dictionary. Reads the package header, the asset and
// layer tables and builds the per-type lists; spots assets that another
// open package already holds.

#include "xpkrlocal.h"

#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xOutput.h"
#include "xRegion.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace xpkr_internal;

namespace
{
// Nodes start zeroed, so an asset whose header carried no debug chunk has an empty name; the
// messages then print the placeholder instead of nothing.
const char* NameOr(const st_PACKER_ATOC_NODE* node)
{
    return node->name[0] ? node->name : "Unnamed?!? (Bingo! Problem++)";
}

// ---- duplicates ----------------------------------------------------------

bool PKR_FRIEND_assetIsGameDup(u32 aid, st_PACKER_READ_DATA* pr, s32 size, u32 type, u32 checksum, const char* filename,
                               const char* name)
{
    // This one id may occur in several open packages without counting as a duplicate, so the
    // search is skipped for it.
    if (aid == PKR_AID_NEVERDUP)
    {
        return false;
    }
    // Looks through the other packages in use. The caller's own package must be left out: AHDR has
    // already added the new node to its table, so the asset could be matched with itself.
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
        // A copy that is not ready is passed over and the search goes on with the next package.
        // Sounds are the exception: they count as found whatever their load state.
        const bool sound = node->asstype == PKR_TYPE_SND || node->asstype == PKR_TYPE_SNDS;
        if (!(node->loadflag & PKR_LDASS_READY) && !sound)
        {
            continue;
        }
        xASSERTMSG(!sound, "Duplicate sound asset 0x%08X '%s'", aid, name);
        DBprintf(DBML_WARN, "PKR: Dupe Game Asset 0x%08X '%s' (%s)\n\t(Orig: '%s' Dupe: '%s')\n", aid, name,
                 TypeText(type, 0), other->packfile, filename ? filename : "<unknown>");
        // The comparisons below only produce messages. An asset with the same id but another type,
        // size or checksum is still reported as a duplicate if execution gets past the failure
        // checks.
        bool differs = false;
        if (node->asstype != type)
        {
            differs = true;
            xOutCrit("---: ---- '%s' - inconsistent types (%s/%s)\n", name, TypeText(node->asstype, 0),
                     TypeText(type, 1));
            xFAIL("Asset 0x%08X '%s' type '%s' in '%s' conflicts with asset 0x%08X '%s' type '%s' in '%s'\n", node->aid,
                  node->name, TypeText(node->asstype, 0), other->packfile, aid, name, TypeText(type, 1),
                  filename ? filename : "<unknown>");
        }
        if (node->d_size != size)
        {
            differs = true;
            xOutErr(PKR_CHANNEL, "---: ---- '%s' - inconsistent sizes (%d/%d) (%s)\n", name, node->d_size, size,
                    TypeText(type, 0));
        }
        // A checksum of 0 means that none is known, as with packages older than
        // PKR_SUBVER_CHECKSUMS, so contents are compared only when both sides have one.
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
        // The first match settles it; packages in later slots are not compared.
        return true;
    }
    return false;
}

// ---- dictionary ------------------------------------------------------------

struct TocReader
{
    // The package being filled: counts, tables and node block all go here, while ld is only the
    // reading position in the file.
    st_PACKER_READ_DATA* pr;
    st_VEPLOADDATA* ld;
    s32 layersSeen; // layer headers met so far, refused ones included

    // Gives the id of the next chunk inside the current one, or 0 when none is left, which ends
    // the loops below. The loops call Exit after each chunk before they enter the next one.
    u32 Enter() { return g_vepl->enter(ld); }
    void Exit() { g_vepl->exit(ld); }
    bool Long(s32& v) { return g_vepl->readLongs(ld, &v, 1) == 1; }
    // Ids and checksums use all 32 bits but are read as signed values; the cast keeps the bits, so
    // a stored 0xFFFFFFFF arrives as -1 and comes out as 0xFFFFFFFF. Since s starts at 0 and is
    // copied even on failure, v is set in either case.
    bool ULong(u32& v)
    {
        s32 s = 0;
        const bool ok = Long(s);
        v = (u32)s;
        return ok;
    }
    s32 String(char* buf, s32 size) { return g_vepl->readString(ld, buf, size); }

    // An unknown chunk is reported but is no error: the caller's Exit leaves it and parsing goes
    // on with the next one. The newline flag changes only the message's line ending.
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
        // The three versions lie one after another, so the order of these reads is fixed. A failed
        // first read leaves pr->subver as it was, and the later chunks that depend on it then go
        // by that value.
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
            // Packages without this value count as compatibility version 1.
            pr->compatver = 1;
        }
        DBprintf(DBML_USER, "--> '%s' internal version 0x%08X; client version 0x%08X\n", pr->packfile, (u32)pr->subver,
                 (u32)pr->cltver);
    }

    void PLAT()
    {
        char plat[32] = "", video[32] = "", lang[32] = "", title[32] = "";
        // All four texts are read before any check, because they follow each other in the chunk
        // and the messages further down print them together.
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
        // The video text is compared only when the build or console reports NTSC or PAL; if it
        // reports neither, whatever the package names is accepted. Case does not matter, so "pal"
        // matches "PAL".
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
        // Four texts of up to 31 characters, three spaces and the terminator need 128 bytes, which
        // fits in these 132.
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

    // Gathers the header chunks first and checks the counts and allocates only after the loop,
    // when PCNT has had its chance to come. A false result makes PKR_parse_TOC refuse the package.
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
                // A zero is only noted here. After the loop, zero assets are accepted but zero
                // layers refuse the package.
                if (pr->asscnt == 0 || pr->laycnt == 0)
                {
                    DBprintf(DBML_WARN, "PKR: PCNT has a zero count (assets %d, layers %d)\n", pr->asscnt, pr->laycnt);
                }
                break;
            case VEP_ID_PCRT:
            {
                Long(pr->time_made);
                // The date text exists only from this version on, so PVER has to come before PCRT
                // for the test to see the package's own version. The text is read and dropped;
                // only time_made is kept.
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
        // The counts size the allocations below, so they are bounded first; PKR_MAX_ARRAY itself
        // is already too many. A negative layer count passes this test and is caught by the check
        // for fewer than one layer.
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
        // The tables get room for the announced counts, but at least two entries: 1 asset gives a
        // capacity of 2, and 500 give 500.
        XOrdInit(&pr->asstoc, pr->asscnt > 2 ? pr->asscnt : 2, eMemMgrTag_PackerTOC, 0);
        XOrdInit(&pr->laytoc, pr->laycnt > 2 ? pr->laycnt : 2, eMemMgrTag_PackerTOC, 0);
        // All asset nodes come from one block. The asset table, the layers and the type lists hold
        // pointers into it, so it must stay in place as long as any of them is used.
        if (pr->asscnt > 0)
        {
            pr->pool_anode =
                (st_PACKER_ATOC_NODE*)PKR_getmem(PKR_MID_ANOD, pr->asscnt * (s32)sizeof(st_PACKER_ATOC_NODE),
                                                 PKR_AID_FAKE, 64, eMemMgrTag_PackerAssetPool, 0, nullptr);
        }
        pr->pool_nextaidx = 0;
        // Every allocation has to succeed. With no assets there is no node block, and a null
        // pool_anode is then correct.
        return pr->asstoc.list != nullptr && pr->laytoc.list != nullptr &&
               (pr->asscnt == 0 || pr->pool_anode != nullptr);
    }

    // Hands out the next node of the block, in file order, and null once asscnt nodes are used.
    // Nodes are not given back one by one.
    st_PACKER_ATOC_NODE* NewAssetNode(u32 aid)
    {
        if (pr->pool_anode == nullptr || pr->pool_nextaidx >= pr->asscnt)
        {
            return nullptr;
        }
        st_PACKER_ATOC_NODE* node = &pr->pool_anode[pr->pool_nextaidx++];
        // Later code relies on the zeros: no load flags set, checksum 0 for unknown, and an empty
        // name for none.
        std::memset(node, 0, sizeof(*node));
        node->aid = aid;
        return node;
    }

    void AHDR()
    {
        // The header's six values, in file order: id, type, data offset, data size, filler after
        // the data, and info flags.
        s32 f[6] = {0, 0, 0, 0, 0, 0};
        const s32 got = g_vepl->readLongs(ld, f, 6);
        // This is checked before a node is taken, so a short header uses up no room in the block.
        // ATOC then leaves the chunk and goes on with the next one.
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
        // Nothing has been read yet, so the whole size is still outstanding.
        node->readrem = node->d_size;
        node->readcnt = 0;
        // An asset without data stays in the asset table and can be listed by a layer, but
        // PKR_bld_typecnt keeps it out of the type lists.
        if (node->d_size <= 0)
        {
            node->loadflag |= PKR_LDASS_ISNIL;
        }
        node->d_pad = f[4];
        node->infoflag = f[5];
        node->ownpkg = ld;
        node->ownpr = pr;

        // The debug chunk supplies alignment, names and checksum. It has to be read before the
        // duplicate check below, which compares the checksum and prints the name.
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
        // Added in file order; ATOC sorts the table after the last header.
        XOrdAppend(&pr->asstoc, node);
        DBprintf(DBML_VDBG, "PKR: TOC Entry Added (AID:0x%08X)\n", aid);

        // A duplicate is flagged, not removed: its layer still finds it and counts its size, while
        // the type lists leave it out.
        if (PKR_FRIEND_assetIsGameDup(aid, pr, node->d_size, node->asstype, node->d_chksum, pr->packfile, node->name))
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
        // Sorting once at the end avoids keeping order at each append. It also comes before LHDR
        // looks ids up, when the layer table follows the asset table.
        XOrdSort(&pr->asstoc, OrdComp_R_Asset);
        DBprintf(DBML_DBG, "PKR: ... Sorted\n");
    }

    st_PACKER_LTOC_NODE* NewLayerNode(en_LAYER_TYPE laytyp)
    {
        // The layer type chooses the memory tag and is also part of the request id: type 3 asks
        // with 0x8003.
        st_PACKER_LTOC_NODE* layer =
            (st_PACKER_LTOC_NODE*)PKR_getmem(PKR_MID_LNOD, (s32)sizeof(st_PACKER_LTOC_NODE), (u32)laytyp + 0x8000, 0,
                                             PKR_LayerMemTag(laytyp), 0, nullptr);
        if (layer == nullptr)
        {
            return nullptr;
        }
        layer->laytyp = laytyp;
        // Room for every asset of the package is enough for any layer, because LHDR accepts each
        // asset node only once.
        XOrdInit(&layer->assref, pr->asscnt > 2 ? pr->asscnt : 2, PKR_LayerMemTag(laytyp), 0);
        return layer;
    }

    void LHDR()
    {
        s32 laytyp = 0;
        s32 count = 0;
        // Counts every header met, while lidx below counts only the accepted ones. If the second
        // of three headers is refused, the third has seen 2 but lidx 1.
        const s32 seen = layersSeen++;
        if (!Long(laytyp) || !Long(count))
        {
            DBprintf(DBML_ERR, "PKR: Layer header cut short; ignored\n");
            return;
        }
        if (!PKR_LayerTypeKnown(laytyp))
        {
            // No heap, tag or lifetime belongs to it: its assets stay
            // without data.
            DBprintf(DBML_ERR, "PKR: '%s' layer %d has unknown type %d; layer refused\n", pr->packfile, seen, laytyp);
            return;
        }
        const s32 lidx = pr->laytoc.cnt;
        if (lidx >= pr->laycnt)
        {
            xFAIL("More layer headers than the count (%d): layer ignored", pr->laycnt);
            return;
        }
        // The layer is still created, with no assets, so the layers after it keep their indexes.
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
        // The layer joins the table before its ids are read, so a list that ends early still
        // leaves a layer with the assets found so far.
        XOrdAppend(&pr->laytoc, layer);

        for (s32 i = 0; i < count; i++)
        {
            u32 aid = 0;
            if (!ULong(aid))
            {
                DBprintf(DBML_ERR, "PKR: Layer %d lists fewer ids than its count (%d of %d)\n", lidx, i, count);
                break;
            }
            // Ids are looked up in this package only; one without an asset header is reported and
            // skipped, and the rest of the list is still used.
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
            // The mark is on the asset, not the layer, so it also catches a second listing in
            // another layer of the same package.
            node->loadflag |= PKR_LDASS_INLAYER;
            XOrdAppend(&layer->assref, node);
        }

        // Load size: every asset's size and filler, the last one's size only.
        s64 sum = 0;
        // Two assets of 100 and 50 bytes with fillers of 28 and 14 give 100 + 28 + 50 = 178; the
        // final 14 are left out. Negative sizes and fillers count as 0.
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
        // The sum is kept in 64 bits so that it cannot wrap while adding up. A total that does not
        // fit in 32 signed bits is recorded as -1 instead of being rounded.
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
                // Older packages have no layer checksum to read.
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

    // The asset table has to come before the layer table: LHDR turns ids into nodes at once, and
    // ids whose headers have not been read yet would be dropped as bad.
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
} // namespace

namespace xpkr_internal
{
// The memory one asset is counted with: the larger of its two sizes, so 100 and 160 give 160. If
// neither is positive the result is 0, which keeps a negative size from turning into a huge
// unsigned one.
u32 LayerTally(st_PACKER_LTOC_NODE* layer, st_PACKER_ATOC_NODE* node)
{
    (void)layer;
    const s32 size = node->d_size > node->x_size ? node->d_size : node->x_size;
    return size > 0 ? (u32)size : 0u;
}
} // namespace xpkr_internal

namespace
{
// Works in two passes over the layers: the first counts the assets of each type and tallies
// memory, the second fills lists sized from those counts. An asset that no layer lists therefore
// appears in no type list.
void PKR_bld_typecnt(st_PACKER_READ_DATA* pr)
{
    // The extra entry at index PKR_MAX_TYPES gathers the assets whose type has no handler.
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
                // Both passes must skip the same assets, or the counts would not match what is
                // appended later.
                if (node->loadflag & (PKR_LDASS_ISNIL | PKR_LDASS_ISDUP))
                {
                    continue;
                }
                s32 idx = PKR_typeHdlr_idx(pr, node->asstype);
                if (idx < 0 || idx >= PKR_MAX_TYPES)
                {
                    // Reported and counted in the first pass only, so each asset gives one
                    // warning.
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
                // The tally belongs to the first pass alone; repeating it in the second would
                // count each asset's memory twice. The layer's destination decides which total
                // grows.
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
        // Between the passes, each type that occurs gets its list. Types with a count of 0 are
        // left alone, since the second pass appends nothing to them.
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
} // namespace

namespace xpkr_internal
{
// Walks the top-level chunks up to the dictionary and then builds the type lists. False means the
// package is refused; faults in single assets or layers are mostly reported and passed over
// instead.
bool PKR_parse_TOC(st_PACKER_READ_DATA* pr, st_VEPLOADDATA* ld)
{
    TocReader r{pr, ld, 0};
    u32 id = r.Enter();
    if (id != VEP_ID_VEPA)
    {
        DBprintf(DBML_ERR, "PKR: Not VEP File or Unsupported Version\n");
        return false;
    }
    pr->pkgver = id;
    // The marker chunk is left before the loop because the header and the dictionary follow it and
    // do not lie inside it.
    r.Exit();

    bool packed = false;
    while ((id = r.Enter()) != 0)
    {
        if (id == VEP_ID_PACK)
        {
            // Reading a second header would replace the tables and the node block that the first
            // one set up.
            if (packed)
            {
                DBprintf(DBML_ERR, "PKR: Second package header ignored\n");
            }
            else
            {
                packed = true;
                if (!r.PACK())
                {
                    // The chunk is left before returning too, so that Enter and Exit stay paired
                    // on the failure path.
                    r.Exit();
                    return false;
                }
            }
            r.Exit();
        }
        else if (id == VEP_ID_DICT)
        {
            // The dictionary fills tables and nodes that only PACK allocates, so it cannot be read
            // first.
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
    // Reached after the dictionary or when the chunks run out. Only the header is required here: a
    // package with a header but no dictionary goes on with empty tables.
    if (!packed)
    {
        DBprintf(DBML_ERR, "PKR: No package header in '%s'\n", pr->packfile);
        return false;
    }
    // Comes last because it needs the finished layers and the flags set on their assets.
    PKR_bld_typecnt(pr);
    return true;
}
} // namespace xpkr_internal
