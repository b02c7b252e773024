// Development reports of the package reader: statistics, type registry,
// per-type totals, layers, assets, alignment and checksum soundness, and
// load times. The release build has none of them.

#include "xpkrlocal.h"

#include "xDebug.h"
#include "xutil.h"

#include <cstdio>
#include <ctime>

#ifdef X_DEBUG

namespace
{
constexpr s32 PKR_LIBRARY_VERSION = 1;
// The reader's tick counters are divided by this before they are printed, so 81000 ticks show as
// 2.000 ms.
constexpr f64 TICKS_PER_MS = 40500.0;

#define RPT(...) DBprintf(DBML_USER, __VA_ARGS__)

// No print here shows two tag texts at once, so every caller passes buffer 0.
const char* Tag(u32 tag, s32 buf)
{
    return xUtil_idtag2string(tag, buf);
}

// Copies the ctime text out of the C library's shared buffer into the caller's. That text is 25
// characters long with its line end, so the callers' 64 bytes hold it.
const char* TimeText(s32 t, char* buf, size_t size)
{
    std::time_t tt = (std::time_t)t;
    const char* s = std::ctime(&tt);
    // ctime may return null for a time it cannot express. The fallback ends in a newline like the
    // real text, because the callers' formats add none.
    std::snprintf(buf, size, "%s", s ? s : "?\n");
    return buf;
}

// The list holds untyped pointers and i is not checked here, so callers must stay below
// laytoc.cnt.
st_PACKER_LTOC_NODE* Layer(st_PACKER_READ_DATA* pr, s32 i)
{
    return (st_PACKER_LTOC_NODE*)pr->laytoc.list[i];
}

// Asset 0 has a second role: the layer and alignment reports take its offset as the position of
// the whole layer.
st_PACKER_ATOC_NODE* Asset(st_PACKER_LTOC_NODE* layer, s32 i)
{
    return (st_PACKER_ATOC_NODE*)layer->assref.list[i];
}

st_PACKER_ATOC_NODE* AssetByIndex(st_PACKER_READ_DATA* pr, s32 i)
{
    return (st_PACKER_ATOC_NODE*)pr->asstoc.list[i];
}

// A slot given back by PKR_relse_lock is zeroed. Its lockid of 0 still passes this test, and it is
// the empty package name that turns it away.
bool Valid(st_PACKER_READ_DATA* pr)
{
    return pr != nullptr && pr->lockid >= 0 && pr->packfile[0] != '\0';
}

// CRC of an asset's bytes, read again from the package file. False when
// the bytes cannot be read.
bool ReadChecksum(st_PACKER_READ_DATA* pr, const st_PACKER_ATOC_NODE* node, u32& crc)
{
    // The buffer is static, which keeps 4 KB off the stack but means that two calls must not
    // overlap.
    static char chunk[4096];
    st_VEPLOADFUNCS* f = get_VEPLFuncs();
    st_VEPLOADDATA* ld = pr->pkg;
    f->setBypass(ld, 0, 0);
    f->setBypass(ld, 1, 0);
    crc = xUtil_crc_init();
    bool ok = true;
    s32 done = 0;
    while (done < node->d_size)
    {
        // Takes at most one buffer at a time: 10000 bytes are read as 4096, 4096 and 1808.
        const s32 n = node->d_size - done < (s32)sizeof(chunk) ? node->d_size - done : (s32)sizeof(chunk);
        f->setSpot(ld, node->d_off + done);
        // A short read leaves by break and not by return, so that the bypass settings below are
        // still put back. The crc then covers just the chunks before it and must not be used.
        if (f->readBytes(ld, chunk, n) != n)
        {
            ok = false;
            break;
        }
        crc = xUtil_crc_update(crc, (const u8*)chunk, n);
        done += n;
    }
    // Setting 1 goes back to the value PKR_ReadInit gave it once the dictionary was read. Without
    // this, later reads would run with the settings of the check.
    f->setBypass(ld, 0, 0);
    f->setBypass(ld, 1, 1);
    return ok;
}
} // namespace

// The unnamed second argument keeps the signature the reports share. Of them all,
// PKR_r_rpt_timetrak is the one that reads it.
void PKR_r_rpt_stats(st_PACKER_READ_DATA* pr, s32)
{
    if (!Valid(pr))
    {
        return;
    }
    char t1[64], t2[64];
    RPT("\nPacker Library Information\n");
    RPT("  Library Version     : %d\n", PKR_LIBRARY_VERSION);
    RPT("  Package File        : %s\n", pr->packfile);
    RPT("  Created             : %s", TimeText(pr->time_made, t1, sizeof(t1)));
    RPT("  Modified            : %s", TimeText(pr->time_mod, t2, sizeof(t2)));
    RPT("  Package Version     : %s\n", Tag(pr->pkgver, 0));
    RPT("  Sub-Version         : %d\n", pr->subver);
    RPT("  Compatible Version  : %d\n", pr->compatver);
    // The high 16 bits go before the dot and the low 16 after it: 0x000A0006 prints as 10.6. The
    // casts to unsigned keep the sign out of the shift, so the unset value -1 prints as
    // 65535.65535.
    RPT("  Client Version      : %d.%d (0x%08X)\n", (s32)(((u32)pr->cltver >> 16) & 0xFFFF),
        (s32)((u32)pr->cltver & 0xFFFF), (u32)pr->cltver);
    RPT("  Layers              : %d\n", pr->laycnt);
    RPT("  Assets              : %d\n", pr->asscnt);
    RPT("  GameTime            : %s\n", (pr->opts & PKR_OPT_GAMETIME) ? "Available" : "Unavailable");
    RPT("  Statistics Tracking : %s\n", (pr->opts & PKR_OPT_STATS) ? "Available" : "Unavailable");
    RPT("  Extra Info          : %s\n", (pr->opts & PKR_OPT_EXTRAINFO) ? "Available" : "Unavailable");
    RPT("  Layered Sorting     : %s\n", (pr->opts & PKR_OPT_LAYERSORT) ? "Available" : "Unavailable");
}

void PKR_r_rpt_typeInfo(st_PACKER_READ_DATA* pr, s32)
{
    if (!Valid(pr))
    {
        return;
    }
    RPT("\n\nSupported Package Types:\n");
    // The count is 0 for a null type list, so the loop below never touches types without one.
    const s32 n = PKR_typeHdlr_cnt(pr);
    for (s32 i = 0; i < n; i++)
    {
        const PKRAssetType& t = pr->types[i];
        RPT("  %3d '%s' flags 0x%08X align %d callbacks: ", i, Tag(t.typetag, 0), t.tflags, t.typalign);
        // A type may have no callback at all. It gets its own text, because the joined list below
        // would come out empty.
        if (!t.readXForm && !t.writeXForm && !t.assetLoaded && !t.makeData && !t.cleanup && !t.assetUnloaded &&
            !t.writePeek)
        {
            RPT("(none);\n");
            continue;
        }
        RPT("%s%s%s%s%s%s%s;\n", t.readXForm ? "readXForm " : "", t.writeXForm ? "writeXForm " : "",
            t.assetLoaded ? "assetLoaded " : "", t.makeData ? "makeData " : "", t.cleanup ? "cleanup " : "",
            t.assetUnloaded ? "assetUnloaded " : "", t.writePeek ? "writePeek " : "");
    }
}

// Goes through the layers and not through asstoc, because the loaded and dumped sums depend on the
// layer that holds the asset. An asset of 1000 bytes with 24 of padding in a PKR_LDDEST_RWHANDOFF
// layer adds 1000 to data, loaded and dumped, and 24 to pad.
void PKR_r_rpt_typeTally(st_PACKER_READ_DATA* pr, s32)
{
    if (!Valid(pr))
    {
        return;
    }
    struct Tally
    {
        s32 count;
        // The bytes in dumped are also part of loaded, so the two must not be added together.
        s64 data, pad, loaded, dumped;
    };
    // The slot past the last type gathers assets whose type is not in the list. The array is
    // static and keeps the sums of the previous run until the loop below clears them.
    static Tally t[PKR_MAX_TYPES + 1];
    for (Tally& x : t)
    {
        x = {};
    }
    s32 known = 0;
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = Layer(pr, l);
        const en_PKR_LAYER_LOAD_DEST dest = PKR_LayerLoadDest(layer->laytyp);
        for (s32 a = 0; a < layer->assref.cnt; a++)
        {
            st_PACKER_ATOC_NODE* node = Asset(layer, a);
            s32 idx = PKR_typeHdlr_idx(pr, node->asstype);
            if (idx < 0 || idx >= PKR_MAX_TYPES)
            {
                idx = PKR_MAX_TYPES;
            }
            else
            {
                known++;
            }
            Tally& x = t[idx];
            x.count++;
            // A negative size or padding counts as 0, so that it cannot lower the totals.
            x.data += node->d_size > 0 ? node->d_size : 0;
            x.pad += node->d_pad > 0 ? node->d_pad : 0;
            if (dest != PKR_LDDEST_SKIP)
            {
                x.loaded += node->d_size > 0 ? node->d_size : 0;
            }
            if (dest == PKR_LDDEST_RWHANDOFF)
            {
                x.dumped += node->d_size > 0 ? node->d_size : 0;
            }
        }
    }
    // The report ends here when the layers hold no asset at all. Assets of unknown types alone
    // still get their ?UNK row.
    if (known == 0 && t[PKR_MAX_TYPES].count == 0)
    {
        RPT("Skipping Type Totals summary - no known types\n");
        return;
    }
    RPT("\nType Totals\n");
    RPT("  Type  Count        Data       Pad    Loaded    Dumped\n");
    Tally sum = {};
    for (s32 i = 0; i <= PKR_MAX_TYPES; i++)
    {
        const Tally& x = t[i];
        if (x.count == 0)
        {
            continue;
        }
        // The index is tested before types is read, since the extra slot stands for no entry of
        // that list.
        RPT("  %-4s %6d %11lld %9lld %9lld %9lld\n", i == PKR_MAX_TYPES ? "?UNK" : Tag(pr->types[i].typetag, 0),
            x.count, (long long)x.data, (long long)x.pad, (long long)x.loaded, (long long)x.dumped);
        sum.count += x.count;
        sum.data += x.data;
        sum.pad += x.pad;
        sum.loaded += x.loaded;
        sum.dumped += x.dumped;
    }
    RPT("  Sums %6d %11lld %9lld %9lld %9lld\n", sum.count, (long long)sum.data, (long long)sum.pad,
        (long long)sum.loaded, (long long)sum.dumped);
}

void PKR_r_rpt_layers(st_PACKER_READ_DATA* pr, s32)
{
    if (!Valid(pr))
    {
        return;
    }
    RPT("\nLayer Information\n");
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = Layer(pr, l);
        s64 data = 0;
        s64 pad = 0;
        RPT("  Layer %d: type %d (%s), %s, %d assets\n", l, layer->laytyp, PKR_LayerTypeName(layer->laytyp),
            PKR_LayerLoadDest(layer->laytyp) == PKR_LDDEST_SKIP ? "not loaded" : "loaded", layer->assref.cnt);
        for (s32 a = 0; a < layer->assref.cnt; a++)
        {
            st_PACKER_ATOC_NODE* node = Asset(layer, a);
            RPT("    0x%08X %s %-31s %8d\n", node->aid, Tag(node->asstype, 0), node->name, node->d_size);
            data += node->d_size > 0 ? node->d_size : 0;
            pad += node->d_pad > 0 ? node->d_pad : 0;
        }
        // An empty layer has no first asset to take a position from and prints 0.
        RPT("    data %lld pad %lld load size %d position 0x%08X\n", (long long)data, (long long)pad, layer->laysize,
            layer->assref.cnt > 0 ? (u32)Asset(layer, 0)->d_off : 0u);
    }
}

// Rows follow asstoc, the list NodeByID searches by id, and not the layers as in PKR_r_rpt_layers.
void PKR_r_rpt_assets(st_PACKER_READ_DATA* pr, s32)
{
    if (!Valid(pr) || pr->asstoc.list == nullptr)
    {
        return;
    }
    RPT("\nAsset Details\n");
    RPT("  Id         Name                            Type     Size     Offset  Plus   Checksum   Flags\n");
    for (s32 i = 0; i < pr->asstoc.cnt; i++)
    {
        st_PACKER_ATOC_NODE* node = AssetByIndex(pr, i);
        RPT("  0x%08X %-31s %s %8d 0x%08X %5d 0x%08X 0x%08X %s\n", node->aid, node->name, Tag(node->asstype, 0),
            node->d_size, (u32)node->d_off, node->d_pad, node->d_chksum, (u32)node->infoflag, node->fullname);
    }
}

// The two alignment checks work from the tables in memory. The checksum check reads asset data
// from the file again, so it takes longer and needs the package to be open.
void PKR_r_rpt_kosher(st_PACKER_READ_DATA* pr, s32)
{
    if (!Valid(pr))
    {
        return;
    }
    RPT("\nLayer Alignment\n");
    for (s32 l = 0; l < pr->laytoc.cnt; l++)
    {
        st_PACKER_LTOC_NODE* layer = Layer(pr, l);
        if (layer->assref.cnt == 0)
        {
            continue;
        }
        const s32 pos = Asset(layer, 0)->d_off;
        if (pos % PKR_LAYER_ALIGN != 0)
        {
            RPT("\n**************************************************\n");
            RPT("*****  ERROR  ERROR  ERROR  ERROR  ERROR  ERROR *****\n");
            RPT("**************************************************\n");
            RPT("Layer %d almost nearly complete evil!\n", l);
        }
        else
        {
            RPT("  Layer %d at 0x%08X: ok\n", l, (u32)pos);
        }
    }
    RPT("\nAsset Alignment\n");
    if (pr->asstoc.list != nullptr)
    {
        for (s32 i = 0; i < pr->asstoc.cnt; i++)
        {
            st_PACKER_ATOC_NODE* node = AssetByIndex(pr, i);
            // An alignment of 0 or 1 asks for nothing, and testing that first also keeps 0 out of
            // the modulo. With an alignment of 16, an offset of 100 leaves 4 and is reported.
            if (node->assalign > 1 && node->d_size > 0 && node->d_off % node->assalign != 0)
            {
                RPT("  Asset 0x%08X '%s' at 0x%08X is not aligned to %d\n", node->aid, node->name, (u32)node->d_off,
                    node->assalign);
            }
        }
    }
    RPT("\nChecksum Validation\n");
    if (pr->subver < PKR_SUBVER_CHECKSUMS)
    {
        RPT("Checksum validation not available\n");
        return;
    }
    // The file is gone after PKR_Disconnect. A read in progress uses the same loader, whose
    // position ReadChecksum would move.
    if (pr->pkg == nullptr || pr->asstoc.list == nullptr || pr->pkg->asyn_stat == VEP_RDSTAT_INPROG)
    {
        RPT("Checksum validation not available (package file closed or busy)\n");
        return;
    }
    s32 bad = 0;
    for (s32 i = 0; i < pr->asstoc.cnt; i++)
    {
        st_PACKER_ATOC_NODE* node = AssetByIndex(pr, i);
        // Without a size or a position there are no bytes to read, so such an entry is not counted
        // as bad.
        if (node->d_size <= 0 || node->d_off <= 0)
        {
            continue;
        }
        u32 crc = 0;
        if (!ReadChecksum(pr, node, crc))
        {
            RPT("  Asset 0x%08X '%s': data could not be read\n", node->aid, node->name);
            bad++;
        }
        else if (crc != node->d_chksum)
        {
            RPT("  Asset 0x%08X '%s': checksum 0x%08X, dictionary says 0x%08X\n", node->aid, node->name, crc,
                node->d_chksum);
            bad++;
        }
    }
    RPT("  %d assets checked, %d bad\n", pr->asstoc.cnt, bad);
}

// Bit 0 of opts adds one line per asset below the totals per type.
void PKR_r_rpt_timetrak(st_PACKER_READ_DATA* pr, s32 opts)
{
    if (!Valid(pr))
    {
        return;
    }
    RPT("VEP Load Statistics\n");
    RPT("  %s: read time %.3f ms\n", pr->packfile, (f64)pr->dbg_readtime / TICKS_PER_MS);
    const s32 n = PKR_typeHdlr_cnt(pr);
    for (s32 i = 0; i <= PKR_MAX_TYPES && i <= n; i++)
    {
        // The step after the last known type is mapped to the slot for unknown types. With 3 types
        // i runs from 0 to 3, and 3 reads slot PKR_MAX_TYPES.
        const s32 idx = i < n ? i : PKR_MAX_TYPES;
        if (pr->dbg_typlodtym[idx] == 0 && pr->dbg_typxformtym[idx] == 0)
        {
            continue;
        }
        const char* tag = idx == PKR_MAX_TYPES ? "?UNK" : Tag(pr->types[idx].typetag, 0);
        RPT("  type %s: load %.3f ms transform %.3f ms\n", tag, (f64)pr->dbg_typlodtym[idx] / TICKS_PER_MS,
            (f64)pr->dbg_typxformtym[idx] / TICKS_PER_MS);
    }
    if ((opts & 0x1) && pr->asstoc.list != nullptr)
    {
        for (s32 i = 0; i < pr->asstoc.cnt; i++)
        {
            st_PACKER_ATOC_NODE* node = AssetByIndex(pr, i);
            RPT("    0x%08X %-31s load %.3f ms transform %.3f ms\n", node->aid, node->name,
                (f64)node->dbg_loadtime[0] / TICKS_PER_MS, (f64)node->dbg_loadtime[1] / TICKS_PER_MS);
        }
    }
}

#else

// Both builds need these names, because the function table in xpkrsvc.cpp takes the address of
// each report. In a release build a call through it does nothing.
void PKR_r_rpt_stats(st_PACKER_READ_DATA*, s32)
{
}
void PKR_r_rpt_typeInfo(st_PACKER_READ_DATA*, s32)
{
}
void PKR_r_rpt_typeTally(st_PACKER_READ_DATA*, s32)
{
}
void PKR_r_rpt_layers(st_PACKER_READ_DATA*, s32)
{
}
void PKR_r_rpt_assets(st_PACKER_READ_DATA*, s32)
{
}
void PKR_r_rpt_kosher(st_PACKER_READ_DATA*, s32)
{
}
void PKR_r_rpt_timetrak(st_PACKER_READ_DATA*, s32)
{
}

#endif
