// Dictionary walk through the engine's chunk reader.

#include "PkgEngineRead.h"

#include "xpkrfmt.h"
#include "xvepio.h"

#include <cstdio>
#include <set>

namespace pkgtool
{
namespace
{
// The game reads dictionaries through a 32 KB buffer.
alignas(64) char g_dictbuf[0x8000];

// Gives eight digits with leading zeros: 0x1F becomes "0x0000001F", 10 characters and a terminator
// in the 16 bytes.
std::string Hex(u32 v)
{
    char b[16];
    std::snprintf(b, sizeof(b), "0x%08X", v);
    return b;
}

// Walks the chunk tree with the engine's enter and exit calls and puts what it reads straight into
// the caller's PkgDict. The reader keeps one current position, so the methods must run in file
// order and leave a chunk before the next one at that level is entered.
struct Walker
{
    st_VEPLOADFUNCS* f;
    st_VEPLOADDATA* ld;
    PkgDict& d;
    std::string& error;

    bool Long(s32& v) { return f->readLongs(ld, &v, 1) == 1; }
    // Reads through the signed call and converts back, which keeps the bits: an id of 0xFFFFFFFF
    // passes through `s` as -1.
    bool ULong(u32& v)
    {
        s32 s = 0;
        const bool ok = Long(s);
        v = u32(s);
        return ok;
    }
    bool String(std::string& out, s32 keep)
    {
        char buf[256];
        // The size passed includes the terminator, so a `keep` of 31 asks for 32. It is capped at
        // the 256 bytes of `buf`.
        const s32 n = f->readString(ld, buf, keep + 1 < s32(sizeof(buf)) ? keep + 1 : s32(sizeof(buf)));
        out = buf;
        if (n < 0)
        {
            error = "string without its terminator";
            bad = true;
        }
        return n >= 0;
    }
    // Stays set once a string has failed. Pack ignores the results of String and tests this flag
    // once, after its loop.
    bool bad = false;
    bool Fail(const std::string& why)
    {
        error = why;
        return false;
    }

    bool Pack()
    {
        // The exit stands in the loop's step, so both `break` from the switch and `continue` in
        // the loops below leave the chunk before the next enter. An id of 0 ends the list.
        for (u32 id; (id = f->enter(ld)) != 0; f->exit(ld))
        {
            switch (id)
            {
            case VEP_ID_PVER:
                if (!Long(d.subver))
                {
                    return Fail("PVER without a sub-version");
                }
                if (!Long(d.cltver))
                {
                    d.cltver = -1;
                }
                if (!Long(d.compatver))
                {
                    d.compatver = 1;
                }
                break;
            case VEP_ID_PFLG:
                ULong(d.flags);
                break;
            case VEP_ID_PCNT:
                if (!Long(d.asscnt) || !Long(d.laycnt))
                {
                    return Fail("PCNT too short");
                }
                break;
            case VEP_ID_PCRT:
                Long(d.time_made);
                // Depends on PVER having been read: while `subver` is still at its default of 0,
                // the text is left unread.
                if (d.subver >= PKR_SUBVER_CHECKSUMS)
                {
                    String(d.created, PKR_DATESTR_MAX);
                }
                break;
            case VEP_ID_PMOD:
                Long(d.time_mod);
                break;
            case VEP_ID_PLAT:
                String(d.platform, PKR_PLATSTR_MAX);
                String(d.video, PKR_PLATSTR_MAX);
                String(d.language, PKR_PLATSTR_MAX);
                String(d.title, PKR_PLATSTR_MAX);
                break;
            default:
                d.warnings.push_back("PKR: Unknown SubChunk ID " + Hex(id) + " in PACK");
                break;
            }
        }
        if (bad)
        {
            return false;
        }
        // Runs after the loop because PCNT may be anywhere in PACK. If there was none, the layer
        // count is still 0 and fails here.
        if (d.asscnt < 0 || d.asscnt >= PKR_MAX_ARRAY || d.laycnt >= PKR_MAX_ARRAY || d.laycnt < 1)
        {
            return Fail("PKR: bad asset or layer count");
        }
        return true;
    }

    // Reads one asset header into a local and appends it last, so a failure adds nothing to
    // d.assets. The debug values must be read in stored order: align, name, source, checksum.
    bool Ahdr()
    {
        PkgDictAsset a;
        if (!ULong(a.id) || !ULong(a.type) || !Long(a.offset) || !Long(a.size) || !Long(a.plus) || !ULong(a.infoflags))
        {
            return Fail("AHDR too short");
        }
        for (u32 id; (id = f->enter(ld)) != 0; f->exit(ld))
        {
            if (id != VEP_ID_ADBG)
            {
                d.warnings.push_back("PKR: Unknown SubChunk ID " + Hex(id) + " in AHDR");
                continue;
            }
            Long(a.align);
            if (!String(a.name, PKR_ASSNAME_KEEP) || !String(a.source, PKR_FILENAME_KEEP))
            {
                // Returning from inside the loop skips its step, so ADBG is left by hand; Dict
                // then leaves the two chunks around it.
                f->exit(ld);
                return false;
            }
            if (d.subver >= PKR_SUBVER_CHECKSUMS)
            {
                ULong(a.checksum);
            }
        }
        // PCNT sets the upper limit: with 2 assets counted, a third header fails.
        if (s64(d.assets.size()) >= s64(d.asscnt))
        {
            return Fail("PKR: more asset headers than counted");
        }
        d.assets.push_back(a);
        return true;
    }

    // Reads one layer header, whose ids must already be in `ids`. A count larger than the chunk
    // can hold shows up when ULong fails in the loop.
    bool Lhdr(const std::set<u32>& ids)
    {
        PkgDictLayer l;
        s32 count = 0;
        if (!Long(l.type) || !Long(count))
        {
            return Fail("LHDR too short");
        }
        if (count < 0 || count >= PKR_MAX_ARRAY)
        {
            return Fail("PKR: layer asset count out of range");
        }
        for (s32 i = 0; i < count; i++)
        {
            u32 id = 0;
            if (!ULong(id))
            {
                return Fail("LHDR lists fewer ids than its count");
            }
            if (!ids.count(id))
            {
                return Fail("PKR: Yikes! Layer " + std::to_string(d.layers.size()) + " had bad AID " + Hex(id));
            }
            l.ids.push_back(id);
        }
        for (u32 id; (id = f->enter(ld)) != 0; f->exit(ld))
        {
            // Other sub-chunks are passed over without a warning, and so is LDBG in packages from
            // before checksums.
            if (id == VEP_ID_LDBG && d.subver >= PKR_SUBVER_CHECKSUMS)
            {
                ULong(l.checksum);
            }
        }
        if (s64(d.layers.size()) >= s64(d.laycnt))
        {
            return Fail("PKR: more layer headers than counted");
        }
        d.layers.push_back(l);
        return true;
    }

    // Reads the asset and layer tables. The ids are collected when an ATOC has ended, so it has to
    // precede the LTOC whose layers name them.
    bool Dict()
    {
        std::set<u32> ids;
        for (u32 id; (id = f->enter(ld)) != 0; f->exit(ld))
        {
            if (id != VEP_ID_ATOC && id != VEP_ID_LTOC)
            {
                d.warnings.push_back("PKR: Unknown SubChunk ID " + Hex(id) + " in DICT");
                continue;
            }
            for (u32 k; (k = f->enter(ld)) != 0; f->exit(ld))
            {
                bool ok = true;
                if (id == VEP_ID_ATOC && k == VEP_ID_AHDR)
                {
                    ok = Ahdr();
                }
                else if (id == VEP_ID_LTOC && k == VEP_ID_LHDR)
                {
                    ok = Lhdr(ids);
                }
                if (!ok)
                {
                    // Two chunks are still open here, the header and its table, so exit is called
                    // twice. Run leaves DICT itself.
                    f->exit(ld);
                    f->exit(ld);
                    return false;
                }
            }
            if (id == VEP_ID_ATOC)
            {
                for (const PkgDictAsset& a : d.assets)
                {
                    ids.insert(a.id);
                }
            }
        }
        return true;
    }

    // Expects VEPA first, then PACK before DICT, and stops after DICT. Other top-level chunks are
    // passed over, except STRM, which means that the asset data began before a dictionary was
    // found.
    bool Run()
    {
        if (f->enter(ld) != VEP_ID_VEPA)
        {
            return Fail("PKR: Not VEP File or Unsupported Version");
        }
        f->exit(ld);
        bool havePack = false;
        for (u32 id; (id = f->enter(ld)) != 0; f->exit(ld))
        {
            if (id == VEP_ID_PACK)
            {
                if (!Pack())
                {
                    return false;
                }
                havePack = true;
            }
            else if (id == VEP_ID_DICT)
            {
                if (!havePack)
                {
                    return Fail("PKR: dictionary before the package header");
                }
                const bool ok = Dict();
                f->exit(ld);
                return ok;
            }
            else if (id == VEP_ID_STRM)
            {
                return Fail("PKR: Failed no-parse Asset Data Stream");
            }
        }
        return Fail("PKR: package has no dictionary");
    }
};
} // namespace

// Opens the file, runs the walk and closes the file whether the walk succeeded or not. The reader
// works in the one static g_dictbuf, so two calls must not overlap. `out` may be partly filled
// after a failure.
bool PkgReadDictionaryThroughEngine(const char* path, s32 fileflags, PkgDict& out, std::string& error)
{
    out = PkgDict{};
    st_VEPLOADFUNCS* f = get_VEPLFuncs();
    st_VEPLOADDATA* ld = f->create(path, g_dictbuf, s32(sizeof(g_dictbuf)), fileflags);
    if (!ld)
    {
        error = std::string("PKR: VEP Open for Read Failed (") + path + ")";
        return false;
    }
    // `out` and `error` are bound by reference, so the walk's results need no copying back; `bad`
    // starts as false from its initializer.
    Walker w{f, ld, out, error};
    const bool ok = w.Run();
    f->destroy(ld);
    return ok;
}

} // namespace pkgtool
