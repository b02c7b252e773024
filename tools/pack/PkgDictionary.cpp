// Dictionary reader and layout check of the package tool.

#include "PkgDictionary.h"

#include "BeReader.h"
#include "PkgWriter.h"
#include "xpkrfmt.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>

namespace pkgtool
{
namespace
{
// The separate declaration carries the format attribute, so GCC and Clang check the arguments of a
// call against its format string, as they do for printf.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...)
{
    // Longer text is cut: vsnprintf writes at most 511 characters and the terminator here, so a
    // message with long names loses its tail but stays a valid string.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return buf;
}

// Spells an id high byte first, so 0x50564552 gives "PVER". Bytes outside 0x20 to 0x7E become '?',
// which keeps control characters of a damaged id out of messages and the listing.
std::string FourCC(u32 id)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = char(id >> shift);
        s += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return s;
}

// One chunk cut out of its parent: the id and a reader over its body.
struct Chunk
{
    u32 id = 0;
    // Has its own position: bytes a caller leaves unread here do not shift the parent, which
    // already stands behind the chunk.
    BeReader body;
};

enum class Next
{
    Chunk, // a chunk was read
    End,   // the list ended (fewer than 4 bytes left, or an id of 0)
    Bad    // the header or body does not fit in the parent
};

// Cuts the next chunk off the front of `parent`: a 4-byte id, a 4-byte length, the body, and a pad
// byte after an odd length. A body of 5 bytes thus takes 4 + 4 + 5 + 1 = 14 bytes. `error` is set
// before Bad is returned, so callers just pass the failure on.
Next NextChunk(BeReader& parent, Chunk& out, std::string& error)
{
    if (parent.remaining() < 4)
    {
        return Next::End;
    }
    u32 id = 0;
    parent.u32v(id);
    if (id == 0)
    {
        return Next::End;
    }
    s32 length = 0;
    if (!parent.s32v(length))
    {
        error = Format("chunk '%s' has no length", FourCC(id).c_str());
        return Next::Bad;
    }
    // The sign is tested first, since a negative length would become a huge size_t. The second
    // test keeps a nested chunk from reaching beyond the chunk that holds it.
    if (length < 0 || size_t(length) > parent.remaining())
    {
        error = Format("chunk '%s' of length %d does not fit in the %zu bytes that hold it", FourCC(id).c_str(), length,
                       parent.remaining());
        return Next::Bad;
    }
    out.id = id;
    out.body = parent.sub(size_t(length));
    // The length does not count the pad byte, and a last chunk may end its parent without one.
    if ((length & 1) && parent.remaining() > 0)
    {
        parent.skip(1);
    }
    return Next::Chunk;
}

// A dictionary string and its pad byte; `keep` characters are kept.
bool ReadString(BeReader& r, std::string& out, size_t keep)
{
    const char* s = nullptr;
    size_t length = 0;
    if (!r.cstr(s, &length))
    {
        return false;
    }
    // `keep` limits the copy, not the read: with 31, a 40-character name is stored as its first
    // 31, while the pad below is still worked out from all 40.
    out.assign(s, length < keep ? length : keep);
    // Text and terminator together fill an even number of bytes: "AB" takes 3 and is followed by a
    // pad byte, "ABC" takes 4 and is not.
    if (((length + 1) & 1) && r.remaining() > 0)
    {
        r.skip(1);
    }
    return true;
}

// Hands `ok` back so that a read and its message fit in one condition. Reads joined with && stop
// at the first that fails; the fields before it keep their new values.
bool Need(bool ok, const char* what, std::string& error)
{
    if (!ok)
    {
        error = Format("%s: chunk too short", what);
    }
    return ok;
}

// Takes the sub-chunks of PACK in whatever order they come and checks the counts after the last
// one. An absent sub-chunk leaves the defaults of PkgDict; without PCNT the layer count stays 0
// and the package is refused.
bool ReadPack(BeReader& body, PkgDict& d, std::string& error)
{
    Chunk c;
    Next n;
    while ((n = NextChunk(body, c, error)) == Next::Chunk)
    {
        BeReader& r = c.body;
        switch (c.id)
        {
        case VEP_ID_PVER:
            if (!Need(r.s32v(d.subver), "PVER", error))
            {
                return false;
            }
            // A PVER that ends after the sub-version is accepted: the client version falls back to
            // -1 with a warning, the compatible version to 1 without one.
            if (!r.s32v(d.cltver))
            {
                d.cltver = -1;
                d.warnings.push_back("PKR: Legacy VEP: PVER no client version");
            }
            if (!r.s32v(d.compatver))
            {
                d.compatver = 1;
            }
            if (d.subver < PKR_SUBVER_BASELINE)
            {
                error = Format("PKR: Not VEP File or Unsupported Version (sub-version %d)", d.subver);
                return false;
            }
            break;
        case VEP_ID_PFLG:
            if (!Need(r.u32v(d.flags), "PFLG", error))
            {
                return false;
            }
            break;
        case VEP_ID_PCNT:
            if (!Need(r.s32v(d.asscnt) && r.s32v(d.laycnt), "PCNT", error))
            {
                return false;
            }
            break;
        case VEP_ID_PCRT:
            if (!Need(r.s32v(d.time_made), "PCRT", error))
            {
                return false;
            }
            // The text exists from sub-version 2 on; PVER may come later,
            // so it is read whenever the chunk holds one.
            if (r.remaining() > 0 && !Need(ReadString(r, d.created, size_t(PKR_DATESTR_MAX)), "PCRT", error))
            {
                return false;
            }
            break;
        case VEP_ID_PMOD:
            if (!Need(r.s32v(d.time_mod), "PMOD", error))
            {
                return false;
            }
            break;
        case VEP_ID_PLAT:
            // The strings are filled in this order until the chunk runs out. A PLAT with two of
            // them sets platform and video and leaves language and title empty.
            for (std::string* s : {&d.platform, &d.video, &d.language, &d.title})
            {
                if (r.remaining() == 0)
                {
                    break;
                }
                if (!Need(ReadString(r, *s, size_t(PKR_PLATSTR_MAX)), "PLAT", error))
                {
                    return false;
                }
            }
            break;
        default:
            d.warnings.push_back(Format("PKR: Unknown SubChunk ID 0x%08X in PACK", c.id));
            break;
        }
    }
    if (n == Next::Bad)
    {
        return false;
    }
    // A negative layer count passes this test and is refused by the one below 1 further down. No
    // assets is worth a warning, no layers is an error.
    if (d.asscnt < 0 || d.asscnt >= PKR_MAX_ARRAY || d.laycnt >= PKR_MAX_ARRAY)
    {
        error = Format("PKR: asset count %d and layer count %d must be 0 to 4095", d.asscnt, d.laycnt);
        return false;
    }
    if (d.asscnt < 1)
    {
        d.warnings.push_back("PKR: No assets");
    }
    if (d.laycnt < 1)
    {
        error = Format("PKR: layer count %d is below 1", d.laycnt);
        return false;
    }
    return true;
}

// Reads six fixed values, then the sub-chunks. The asset is appended at the very end, so a failed
// header leaves no half-filled entry in d.assets. Without an ADBG the name and source stay empty,
// and align and checksum stay 0.
bool ReadAhdr(BeReader& r, PkgDict& d, std::string& error)
{
    PkgDictAsset a;
    if (!Need(r.u32v(a.id) && r.u32v(a.type) && r.s32v(a.offset) && r.s32v(a.size) && r.s32v(a.plus) &&
                  r.u32v(a.infoflags),
              "AHDR", error))
    {
        return false;
    }
    Chunk c;
    Next n;
    while ((n = NextChunk(r, c, error)) == Next::Chunk)
    {
        if (c.id != VEP_ID_ADBG)
        {
            d.warnings.push_back(Format("PKR: Unknown SubChunk ID 0x%08X in AHDR", c.id));
            continue;
        }
        BeReader& b = c.body;
        if (!Need(b.s32v(a.align) && ReadString(b, a.name, size_t(PKR_ASSNAME_KEEP)) &&
                      ReadString(b, a.source, size_t(PKR_FILENAME_KEEP)),
                  "ADBG", error))
        {
            return false;
        }
        // Whether a checksum is stored depends on the sub-version that ReadPack found, which is
        // one reason PACK has to be read before DICT.
        if (d.subver >= PKR_SUBVER_CHECKSUMS && !Need(b.u32v(a.checksum), "ADBG", error))
        {
            return false;
        }
    }
    if (n == Next::Bad)
    {
        return false;
    }
    // Tested before the append: with 2 assets counted, the third header is refused. Fewer headers
    // than counted pass.
    if (s64(d.assets.size()) >= s64(d.asscnt))
    {
        error = Format("PKR: more asset headers than the %d counted", d.asscnt);
        return false;
    }
    if (a.id == 0)
    {
        d.warnings.push_back(Format("PKR: Asset '%s' has no Asset ID!!!", a.name.c_str()));
    }
    d.assets.push_back(a);
    return true;
}

// Reads one layer header. `ids` holds the assets known so far, and a layer may list no others. The
// layer is not yet appended, so d.layers.size() is its index, from 0, in the messages.
bool ReadLhdr(BeReader& r, PkgDict& d, const std::set<u32>& ids, std::string& error)
{
    PkgDictLayer l;
    s32 count = 0;
    if (!Need(r.s32v(l.type) && r.s32v(count), "LHDR", error))
    {
        return false;
    }
    // The last test covers the unchecked readU32 calls below: a count of 3 needs 12 bytes left in
    // the chunk.
    if (count < 0 || count >= PKR_MAX_ARRAY || size_t(count) * 4 > r.remaining())
    {
        error = Format("PKR: layer %zu lists %d assets, which does not fit", d.layers.size(), count);
        return false;
    }
    for (s32 i = 0; i < count; i++)
    {
        const u32 id = r.readU32();
        if (!ids.count(id))
        {
            error = Format("PKR: Yikes! Layer %zu had bad AID 0x%08X", d.layers.size(), id);
            return false;
        }
        l.ids.push_back(id);
    }
    Chunk c;
    Next n;
    while ((n = NextChunk(r, c, error)) == Next::Chunk)
    {
        if (c.id != VEP_ID_LDBG)
        {
            d.warnings.push_back(Format("PKR: Unknown SubChunk ID 0x%08X in LHDR", c.id));
            continue;
        }
        if (d.subver >= PKR_SUBVER_CHECKSUMS && !Need(c.body.u32v(l.checksum), "LDBG", error))
        {
            return false;
        }
    }
    if (n == Next::Bad)
    {
        return false;
    }
    if (s64(d.layers.size()) >= s64(d.laycnt))
    {
        error = Format("PKR: more layer headers than the %d counted", d.laycnt);
        return false;
    }
    d.layers.push_back(l);
    return true;
}

// Reads the asset table (ATOC) and the layer table (LTOC) with one loop. The asset table has to
// come first, since ReadLhdr refuses ids that are not in `ids` yet.
bool ReadDict(BeReader& body, PkgDict& d, std::string& error)
{
    Chunk c;
    Next n;
    std::set<u32> ids;
    while ((n = NextChunk(body, c, error)) == Next::Chunk)
    {
        if (c.id == VEP_ID_ATOC || c.id == VEP_ID_LTOC)
        {
            const bool atoc = c.id == VEP_ID_ATOC;
            Chunk k;
            Next m;
            while ((m = NextChunk(c.body, k, error)) == Next::Chunk)
            {
                if (atoc && k.id == VEP_ID_AHDR)
                {
                    if (!ReadAhdr(k.body, d, error))
                    {
                        return false;
                    }
                }
                else if (!atoc && k.id == VEP_ID_LHDR)
                {
                    if (!ReadLhdr(k.body, d, ids, error))
                    {
                        return false;
                    }
                }
                else if (k.id != (atoc ? VEP_ID_AINF : VEP_ID_LINF))
                {
                    // AINF in ATOC and LINF in LTOC are stepped over in silence. Other ids end up
                    // here, even an AHDR that stands in LTOC.
                    d.warnings.push_back(Format("PKR: Unknown SubChunk ID 0x%08X in %s", k.id, atoc ? "ATOC" : "LTOC"));
                }
            }
            if (m == Next::Bad)
            {
                return false;
            }
            if (atoc)
            {
                // Runs once the table has been read to its end. Should a second ATOC follow, the
                // earlier ids are inserted again, which a set ignores.
                for (const PkgDictAsset& a : d.assets)
                {
                    ids.insert(a.id);
                }
            }
        }
        else
        {
            d.warnings.push_back(Format("PKR: Unknown SubChunk ID 0x%08X in DICT", c.id));
        }
    }
    return n != Next::Bad;
}
} // namespace

// Walks the top-level chunks: VEPA first, then PACK before DICT. `out` is cleared at the start and
// filled on the way, so after a failure it may hold part of the package.
bool PkgReadDictionary(const u8* data, size_t size, PkgDict& out, std::string& error)
{
    out = PkgDict{};
    BeReader file(data, size);
    Chunk c;
    // VEPA serves as the file's mark and its body is not looked at. The message below replaces a
    // more detailed one from NextChunk.
    if (NextChunk(file, c, error) != Next::Chunk || c.id != VEP_ID_VEPA)
    {
        error = "PKR: Not VEP File or Unsupported Version";
        return false;
    }
    bool havePack = false;
    Next n;
    while ((n = NextChunk(file, c, error)) == Next::Chunk)
    {
        if (c.id == VEP_ID_PACK)
        {
            if (!ReadPack(c.body, out, error))
            {
                return false;
            }
            havePack = true;
        }
        else if (c.id == VEP_ID_DICT)
        {
            if (!havePack)
            {
                error = "PKR: dictionary before the package header";
                return false;
            }
            // Dictionary reading ends after DICT.
            return ReadDict(c.body, out, error);
        }
        else if (c.id == VEP_ID_STRM)
        {
            // Reached when the data stream comes before a dictionary, since DICT ends the walk.
            error = "PKR: Failed no-parse Asset Data Stream";
            return false;
        }
        else
        {
            out.warnings.push_back(Format("PKR: Unknown chunk ID 0x%08X in file", c.id));
        }
    }
    if (n == Next::Bad)
    {
        return false;
    }
    error = "PKR: package has no dictionary";
    return false;
}

// Adds the sizes of the layer's assets and the `plus` bytes between them; those of the last asset
// are left out. Sizes 100 and 50 with plus 28 and 14 give 100 + 28 + 50 = 178, which is rounded to
// 2048.
s32 PkgLayerLoadSize(const PkgDict& dict, const PkgDictLayer& layer)
{
    std::map<u32, const PkgDictAsset*> byId;
    for (const PkgDictAsset& a : dict.assets)
    {
        byId[a.id] = &a;
    }
    s64 sum = 0;
    for (size_t k = 0; k < layer.ids.size(); k++)
    {
        auto it = byId.find(layer.ids[k]);
        if (it == byId.end())
        {
            return -1;
        }
        sum += s64(it->second->size);
        if (k + 1 < layer.ids.size())
        {
            sum += s64(it->second->plus);
        }
        // Testing after each asset keeps the 64-bit sum itself from overflowing and lets the cast
        // to s32 below keep the value.
        if (sum > 0x7FFFFFFF || sum < -0x7FFFFFFFLL)
        {
            return -1;
        }
    }
    return PKR_RoundLayerSize(s32(sum));
}

// Checks each asset on its own first, then the layers, whose arithmetic relies on the offsets and
// sizes accepted in that first pass. `data` must be the file that `dict` was read from.
bool PkgCheckLayout(const PkgDict& dict, const u8* data, size_t size, std::string& error)
{
    std::map<u32, const PkgDictAsset*> byId;
    for (const PkgDictAsset& a : dict.assets)
    {
        if (!byId.emplace(a.id, &a).second)
        {
            error = Format("asset 0x%08X is listed twice", a.id);
            return false;
        }
        // Has to come before the checksum, which reads `size` bytes at `offset`. The sum is made
        // in 64 bits because two large s32 values would overflow.
        if (a.offset <= 0 || a.size < 0 || a.plus < 0 || s64(a.offset) + a.size > s64(size))
        {
            error = Format("asset 0x%08X '%s' lies outside the file (offset %d, size %d)", a.id, a.name.c_str(),
                           a.offset, a.size);
            return false;
        }
        if (dict.subver >= PKR_SUBVER_CHECKSUMS && PkgChecksum(data + a.offset, size_t(a.size)) != a.checksum)
        {
            error = Format("asset 0x%08X '%s' fails its checksum", a.id, a.name.c_str());
            return false;
        }
    }
    // Shared by all layers, so it finds an asset in two layers as well as one listed twice in the
    // same layer.
    std::set<u32> placed;
    for (size_t l = 0; l < dict.layers.size(); l++)
    {
        const PkgDictLayer& layer = dict.layers[l];
        if (layer.ids.empty())
        {
            continue;
        }
        // Done before the lookups below, because byId[id] would insert a null pointer for an
        // unknown id.
        for (u32 id : layer.ids)
        {
            if (!byId.count(id))
            {
                error = Format("PKR: Yikes! Layer %zu had bad AID 0x%08X", l, id);
                return false;
            }
        }
        const PkgDictAsset* first = byId[layer.ids[0]];
        if (first->size <= 0)
        {
            error = Format("layer %zu begins with an asset of no size", l);
            return false;
        }
        // Just the first asset is tested for alignment; the places of the others follow from the
        // back-to-back rule below.
        if (first->offset % PKR_LAYER_ALIGN != 0)
        {
            error = Format("layer %zu is out of alignment (starts at %d)", l, first->offset);
            return false;
        }
        const PkgDictAsset* prev = nullptr;
        for (u32 id : layer.ids)
        {
            if (!placed.insert(id).second)
            {
                error = Format("asset 0x%08X is in more than one layer", id);
                return false;
            }
            const PkgDictAsset* a = byId[id];
            // An asset at 2048 with size 100 and plus 28 must be followed by one at 2176.
            if (prev && s64(a->offset) != s64(prev->offset) + prev->size + prev->plus)
            {
                error = Format("layer %zu: asset 0x%08X does not follow the one before it", l, id);
                return false;
            }
            prev = a;
        }
        if (PkgLayerLoadSize(dict, layer) < 0)
        {
            error = Format("layer %zu has no valid load size", l);
            return false;
        }
        if (dict.subver >= PKR_SUBVER_CHECKSUMS)
        {
            // The layer checksum runs from the first asset to the end of the last one's data, with
            // the `plus` bytes between assets but not those after the last. `prev` is set here, as
            // empty layers were skipped.
            const s64 end = s64(prev->offset) + prev->size;
            if (PkgChecksum(data + first->offset, size_t(end - first->offset)) != layer.checksum)
            {
                error = Format("layer %zu fails its checksum", l);
                return false;
            }
        }
    }
    return true;
}

// Lists assets under the layers that name them, so an asset in no layer does not show up.
std::string PkgListing(const PkgDict& d)
{
    std::string s;
    s += Format("sub-version %d, client version %d, compatible version %d, flags 0x%08X\n", d.subver, d.cltver,
                d.compatver, d.flags);
    s += Format("targets: %s %s %s %s\n", d.platform.c_str(), d.video.c_str(), d.language.c_str(), d.title.c_str());
    s += Format("created %d%s%s, modified %d\n", d.time_made, d.created.empty() ? "" : " ", d.created.c_str(),
                d.time_mod);
    s += Format("%d assets, %d layers\n", d.asscnt, d.laycnt);
    for (size_t l = 0; l < d.layers.size(); l++)
    {
        const PkgDictLayer& layer = d.layers[l];
        // The type comes from the file, so it is tested before it serves as an index.
        const char* name = layer.type >= 0 && layer.type < PKR_LTYPE_NOMORE ? g_strz_layername[layer.type] : "?";
        s += Format("layer %zu: %s, %zu assets, load size %d\n", l, name, layer.ids.size(), PkgLayerLoadSize(d, layer));
        for (u32 id : layer.ids)
        {
            // Prints the first header with this id; an id without a header adds no line.
            for (const PkgDictAsset& a : d.assets)
            {
                if (a.id == id)
                {
                    s += Format("  0x%08X %s offset %d size %d plus %d align %d flags 0x%X '%s' (%s)\n", a.id,
                                FourCC(a.type).c_str(), a.offset, a.size, a.plus, a.align, a.infoflags, a.name.c_str(),
                                a.source.c_str());
                    break;
                }
            }
        }
    }
    for (const std::string& w : d.warnings)
    {
        // Joined directly, not through Format, so a long warning is not cut again.
        s += "warning: " + w + "\n";
    }
    return s;
}

} // namespace pkgtool
