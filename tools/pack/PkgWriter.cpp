// Package writer.

#include "PkgWriter.h"

#include "xutil.h"

#include <cstring>
#include <set>
#include <strings.h>

namespace pkgtool
{
namespace
{
// Lays out a package description as a chunk tree and turns that tree into bytes. PkgBuild checks
// the description, builds the dictionary once with zeros to learn its size, places layers and
// assets behind it, computes the checksums, then builds the dictionary again with the real values
// and adds the data chunk. PkgPlacement carries the results between these steps. This relies on
// the dictionary having the same size in both passes. PkgSerialize writes the tree depth first, so
// a caller can alter chunks between PkgBuild and PkgSerialize.
bool IsPowerOfTwo(s32 v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Expects v of 0 or more, as the division truncates. With to = 32, 33 gives 64 / 32 * 32 = 64, and
// 32 stays 32.
s64 RoundUp(s64 v, s64 to)
{
    return (v + to - 1) / to * to;
}

PkgChunk Leaf(u32 id)
{
    PkgChunk c;
    c.id = id;
    return c;
}

PkgChunk LeafU32(u32 id, u32 v)
{
    PkgChunk c = Leaf(id);
    PkgPutU32(c.body, v);
    return c;
}

// Has to agree byte for byte with SerializeInto, since PkgBuild derives the data offsets from it.
// A 5-byte body takes 8 + 5 + 1 = 14 bytes.
size_t SerializedSize(const PkgChunk& c)
{
    size_t content = c.body.size();
    for (const PkgChunk& k : c.kids)
    {
        content += SerializedSize(k);
    }
    return VEP_CHUNK_HEADER_SIZE + content + ((content & 1) && !c.noPad ? 1 : 0);
}

// The stored length leaves out the chunk's own pad byte but includes the pad bytes of its
// sub-chunks, which are part of the content.
void SerializeInto(const PkgChunk& c, std::vector<u8>& out)
{
    size_t content = c.body.size();
    for (const PkgChunk& k : c.kids)
    {
        content += SerializedSize(k);
    }
    PkgPutU32(out, c.id);
    // An override changes just the stored number; the bytes written and the padding still follow
    // the true content.
    PkgPutU32(out, c.length ? u32(*c.length) : u32(content));
    out.insert(out.end(), c.body.begin(), c.body.end());
    for (const PkgChunk& k : c.kids)
    {
        SerializeInto(k, out);
    }
    if ((content & 1) && !c.noPad)
    {
        out.push_back(0);
    }
}

bool CheckDesc(const PkgDesc& pkgDesc, std::string& error)
{
    if (pkgDesc.subver < PKR_SUBVER_BASELINE)
    {
        error = "sub-version must be 1 or above";
        return false;
    }
    if (pkgDesc.cltver == 0)
    {
        error = "client version must not be 0";
        return false;
    }
    if (pkgDesc.assets.size() >= size_t(PKR_MAX_ARRAY))
    {
        error = "too many assets (at most 4095)";
        return false;
    }
    if (pkgDesc.layers.empty() || pkgDesc.layers.size() >= size_t(PKR_MAX_ARRAY))
    {
        error = "a package needs 1 to 4095 layers";
        return false;
    }
    for (const std::string* s : {&pkgDesc.platform, &pkgDesc.video, &pkgDesc.language, &pkgDesc.title})
    {
        if (s->size() > size_t(PKR_PLATSTR_MAX))
        {
            error = "target designator \"" + *s + "\" is longer than 31 characters";
            return false;
        }
    }
    if (pkgDesc.created.size() > size_t(PKR_DATESTR_MAX))
    {
        error = "creation text is longer than 255 characters";
        return false;
    }
    // The set finds repeated ids, which would leave a layer's id list ambiguous, as layers name
    // their assets by id.
    std::set<u32> ids;
    for (const PkgAsset& a : pkgDesc.assets)
    {
        if (a.id == 0)
        {
            error = "asset \"" + a.name + "\" has no id";
            return false;
        }
        if (!ids.insert(a.id).second)
        {
            error = "asset \"" + a.name + "\" repeats an id";
            return false;
        }
        if (!IsPowerOfTwo(a.align) || a.align > PKR_LAYER_ROUND)
        {
            error = "asset \"" + a.name + "\" needs an alignment that is a power of two up to 2048";
            return false;
        }
    }
    // Counts the layers that list each asset. Together with the last loop it enforces exactly one
    // layer per asset.
    std::vector<int> used(pkgDesc.assets.size(), 0);
    for (const PkgLayer& l : pkgDesc.layers)
    {
        if (l.type < 0 || l.type >= PKR_LTYPE_NOMORE)
        {
            error = "unknown layer type " + std::to_string(l.type);
            return false;
        }
        for (size_t k = 0; k < l.assets.size(); k++)
        {
            const size_t i = l.assets[k];
            if (i >= pkgDesc.assets.size())
            {
                error = "layer lists an asset that does not exist";
                return false;
            }
            // Also catches an asset listed twice in the same layer.
            if (++used[i] > 1)
            {
                error = "asset \"" + pkgDesc.assets[i].name + "\" is in more than one layer";
                return false;
            }
            // Applies to the first position only: empty assets may follow later in a layer, and a
            // layer with no assets passes.
            if (k == 0 && pkgDesc.assets[i].data.empty())
            {
                error = "layer begins with the empty asset \"" + pkgDesc.assets[i].name + "\"";
                return false;
            }
        }
    }
    for (size_t i = 0; i < used.size(); i++)
    {
        if (!used[i])
        {
            error = "asset \"" + pkgDesc.assets[i].name + "\" is in no layer";
            return false;
        }
    }
    return true;
}

// The dictionary with the placement filled in (zeros before layout).
void BuildDictionary(const PkgDesc& pkgDesc, const PkgPlacement& pl, std::vector<PkgChunk>& top)
{
    // Adds the fields that exist from this sub-version on: the compatible version, the creation
    // text, and the asset and layer checksums.
    const bool v2 = pkgDesc.subver >= PKR_SUBVER_CHECKSUMS;
    // PkgBuild calls this twice on the same list, so the chunks of the first pass must go.
    top.clear();
    top.push_back(Leaf(VEP_ID_VEPA));

    PkgChunk pack = Leaf(VEP_ID_PACK);
    PkgChunk pver = Leaf(VEP_ID_PVER);
    PkgPutU32(pver.body, u32(pkgDesc.subver));
    PkgPutU32(pver.body, u32(pkgDesc.cltver));
    if (v2)
    {
        PkgPutU32(pver.body, u32(pkgDesc.compatver));
    }
    pack.kids.push_back(pver);
    pack.kids.push_back(LeafU32(VEP_ID_PFLG, pkgDesc.flags));
    PkgChunk pcnt = Leaf(VEP_ID_PCNT);
    PkgPutU32(pcnt.body, u32(pkgDesc.assets.size()));
    PkgPutU32(pcnt.body, u32(pkgDesc.layers.size()));
    PkgPutU32(pcnt.body, 0);
    PkgPutU32(pcnt.body, 0);
    PkgPutU32(pcnt.body, 0);
    pack.kids.push_back(pcnt);
    PkgChunk pcrt = Leaf(VEP_ID_PCRT);
    PkgPutU32(pcrt.body, u32(pkgDesc.time_made));
    if (v2)
    {
        PkgPutString(pcrt.body, pkgDesc.created);
    }
    pack.kids.push_back(pcrt);
    pack.kids.push_back(LeafU32(VEP_ID_PMOD, u32(pkgDesc.time_mod)));
    PkgChunk plat = Leaf(VEP_ID_PLAT);
    PkgPutString(plat.body, pkgDesc.platform);
    PkgPutString(plat.body, pkgDesc.video);
    PkgPutString(plat.body, pkgDesc.language);
    PkgPutString(plat.body, pkgDesc.title);
    pack.kids.push_back(plat);
    top.push_back(pack);

    PkgChunk dict = Leaf(VEP_ID_DICT);
    PkgChunk atoc = Leaf(VEP_ID_ATOC);
    atoc.kids.push_back(LeafU32(VEP_ID_AINF, 0));
    for (size_t i = 0; i < pkgDesc.assets.size(); i++)
    {
        const PkgAsset& a = pkgDesc.assets[i];
        PkgChunk ahdr = Leaf(VEP_ID_AHDR);
        PkgPutU32(ahdr.body, a.id);
        PkgPutU32(ahdr.body, a.type);
        // The value is 0 in the measuring pass and the file offset in the second, four bytes both
        // times.
        PkgPutU32(ahdr.body, u32(i < pl.offset.size() ? pl.offset[i] : 0));
        PkgPutU32(ahdr.body, u32(a.data.size()));
        PkgPutU32(ahdr.body, u32(i < pl.plus.size() ? pl.plus[i] : 0));
        PkgPutU32(ahdr.body, a.infoflags);
        PkgChunk adbg = Leaf(VEP_ID_ADBG);
        PkgPutU32(adbg.body, u32(a.align));
        PkgPutString(adbg.body, a.name);
        PkgPutString(adbg.body, a.source);
        if (v2)
        {
            // Covers the asset's own bytes without filler, so it is already final in the measuring
            // pass.
            PkgPutU32(adbg.body, PkgChecksum(a.data.data(), a.data.size()));
        }
        ahdr.kids.push_back(adbg);
        atoc.kids.push_back(ahdr);
    }
    dict.kids.push_back(atoc);

    PkgChunk ltoc = Leaf(VEP_ID_LTOC);
    ltoc.kids.push_back(LeafU32(VEP_ID_LINF, 0));
    for (size_t l = 0; l < pkgDesc.layers.size(); l++)
    {
        const PkgLayer& layer = pkgDesc.layers[l];
        PkgChunk lhdr = Leaf(VEP_ID_LHDR);
        PkgPutU32(lhdr.body, u32(layer.type));
        PkgPutU32(lhdr.body, u32(layer.assets.size()));
        for (size_t i : layer.assets)
        {
            // An index out of range still writes an id word, so the list matches the count written
            // before it.
            PkgPutU32(lhdr.body, i < pkgDesc.assets.size() ? pkgDesc.assets[i].id : 0);
        }
        PkgChunk ldbg = Leaf(VEP_ID_LDBG);
        if (v2)
        {
            // The checksum list is empty in the measuring pass; writing 0 then holds the room for
            // the real value.
            PkgPutU32(ldbg.body, l < pl.layerChecksum.size() ? pl.layerChecksum[l] : 0);
        }
        lhdr.kids.push_back(ldbg);
        ltoc.kids.push_back(lhdr);
    }
    dict.kids.push_back(ltoc);
    top.push_back(dict);
}
} // namespace

// Most significant byte first, whatever the host's byte order: 0x000A0000 becomes 00 0A 00 00.
void PkgPutU32(std::vector<u8>& body, u32 v)
{
    body.push_back(u8(v >> 24));
    body.push_back(u8(v >> 16));
    body.push_back(u8(v >> 8));
    body.push_back(u8(v));
}

// The terminator counts towards the even length: "GC" takes 2 + 1 + 1 = 4 bytes, while "ABC" needs
// no filler and also takes 4.
void PkgPutString(std::vector<u8>& body, const std::string& s)
{
    body.insert(body.end(), s.begin(), s.end());
    body.push_back(0);
    if ((s.size() + 1) & 1)
    {
        body.push_back(0);
    }
}

void PkgPatchU32(std::vector<u8>& body, size_t at, u32 v)
{
    // A patch that would run past the end is dropped silently, so the body never grows.
    if (at + 4 > body.size())
    {
        return;
    }
    body[at] = u8(v >> 24);
    body[at + 1] = u8(v >> 16);
    body[at + 2] = u8(v >> 8);
    body[at + 3] = u8(v);
}

// The update call is given a signed 32-bit length, so the range goes in pieces of at most 1 GB,
// with the running value carried from one to the next. An empty range returns the initial value.
u32 PkgChecksum(const u8* data, size_t size)
{
    u32 crc = xUtil_crc_init();
    while (size > 0)
    {
        const s32 piece = size > 0x40000000u ? 0x40000000 : s32(size);
        crc = xUtil_crc_update(crc, data, piece);
        data += piece;
        size -= size_t(piece);
    }
    return crc;
}

// The position in the name table is the type value. Case is ignored, so "texture" matches as well.
s32 PkgLayerTypeFromName(const std::string& name)
{
    for (s32 i = 0; i < PKR_LTYPE_NOMORE; i++)
    {
        if (strcasecmp(name.c_str(), g_strz_layername[i]) == 0)
        {
            return i;
        }
    }
    return -1;
}

bool PkgBuild(const PkgDesc& pkgDesc, PkgImage& out, std::string& error)
{
    out = PkgImage{};
    // With allowInvalid, bad indices and alignments reach the code below, which is why it tests
    // them again.
    if (!pkgDesc.allowInvalid && !CheckDesc(pkgDesc, error))
    {
        return false;
    }
    PkgPlacement& pl = out.placement;
    pl.offset.assign(pkgDesc.assets.size(), 0);
    pl.plus.assign(pkgDesc.assets.size(), 0);

    // The dictionary's size does not depend on the placement: measure it
    // with zeros, then place the data behind it.
    BuildDictionary(pkgDesc, pl, out.top);
    size_t dictEnd = 0;
    for (const PkgChunk& c : out.top)
    {
        dictEnd += SerializedSize(c);
    }
    // STRM header, DHDR (header and one word), DPAK header.
    const s64 dataStart = s64(dictEnd) + 8 + 12 + 8;

    // Offsets count from the file start. A dictionary of 500 bytes puts dataStart at 528 and, with
    // 32-byte layer starts, the first layer at 544.
    s64 cursor = RoundUp(dataStart, PKR_LAYER_ALIGN);
    s64 fileEnd = cursor;
    for (const PkgLayer& layer : pkgDesc.layers)
    {
        const s64 start = RoundUp(cursor, PKR_LAYER_ALIGN);
        s64 at = start;
        s64 sum = 0;
        s64 lastEnd = start;
        for (size_t k = 0; k < layer.assets.size(); k++)
        {
            const size_t i = layer.assets[k];
            if (i >= pkgDesc.assets.size())
            {
                continue;
            }
            const PkgAsset& a = pkgDesc.assets[i];
            const s64 align = IsPowerOfTwo(a.align) ? a.align : 1;
            // Alignment is measured from the layer start, not the file start. With start 544, a
            // 20-byte first asset and a second aligned to 16, the distance 20 rounds to 32 and the
            // second lands at 576.
            const s64 off = start + RoundUp(at - start, align);
            if (k > 0)
            {
                const size_t prev = layer.assets[k - 1];
                if (prev < pkgDesc.assets.size())
                {
                    // The filler belongs to the asset before it: in that example 576 - 564 = 12.
                    // It counts towards the load size because it lies inside the layer.
                    pl.plus[prev] = s32(off - lastEnd);
                    sum += pl.plus[prev];
                }
            }
            pl.offset[i] = s32(off);
            sum += s64(a.data.size());
            lastEnd = off + s64(a.data.size());
            at = lastEnd;
        }
        // The last asset's plus runs to the next layer's start.
        const s64 next = RoundUp(lastEnd, PKR_LAYER_ALIGN);
        // This last filler stays out of sum. If the second asset has 10 bytes, the layer ends at
        // 586, the next starts at 608 and the plus is 22, while sum is 20 + 12 + 10 = 42.
        if (!layer.assets.empty() && layer.assets.back() < pkgDesc.assets.size())
        {
            pl.plus[layer.assets.back()] = s32(next - lastEnd);
        }
        const s32 load = PKR_RoundLayerSize(s32(sum));
        pl.layerStart.push_back(s32(start));
        pl.layerLoadSize.push_back(load);
        cursor = next;
        fileEnd = std::max(fileEnd, next);
        if (pkgDesc.padToLayerEnd && !layer.assets.empty())
        {
            // The rounded read can reach well past the data: 42 bytes load as 2048, so the file
            // must extend to 544 + 2048 = 2592.
            fileEnd = std::max(fileEnd, start + load);
        }
    }
    // fileEnd is 64-bit, so this sees the true size even if an offset cast to s32 above has
    // wrapped. It must come before the image is allocated.
    if (fileEnd > 0x7FFFFFFF)
    {
        error = "package larger than 2 GB";
        return false;
    }
    pl.fileSize = s32(fileEnd);

    // The data image, from the file start (only the data part is used).
    std::vector<u8> image(size_t(fileEnd), 0);
    for (size_t i = 0; i < pkgDesc.assets.size(); i++)
    {
        const PkgAsset& a = pkgDesc.assets[i];
        // Placed assets lie behind the dictionary, so offset 0 means the asset is in no layer and
        // has no place to be copied to.
        if (!a.data.empty() && pl.offset[i] > 0)
        {
            std::memcpy(image.data() + pl.offset[i], a.data.data(), a.data.size());
        }
    }
    for (size_t l = 0; l < pkgDesc.layers.size(); l++)
    {
        const PkgLayer& layer = pkgDesc.layers[l];
        // A layer without assets keeps this checksum of zero bytes.
        u32 crc = PkgChecksum(nullptr, 0);
        if (!layer.assets.empty() && layer.assets.back() < pkgDesc.assets.size())
        {
            const size_t last = layer.assets.back();
            const s64 end = s64(pl.offset[last]) + s64(pkgDesc.assets[last].data.size());
            const s64 start = pl.layerStart[l];
            // Runs from the layer start to the end of the last asset's data, with the zero filler
            // between assets but not the final plus: 544 to 586, 42 bytes, in the example above.
            crc = PkgChecksum(image.data() + start, size_t(end - start));
        }
        pl.layerChecksum.push_back(crc);
    }

    // Must follow the checksum loop, since the layer entries take their values from it.
    BuildDictionary(pkgDesc, pl, out.top);
    PkgChunk strm = Leaf(VEP_ID_STRM);
    strm.kids.push_back(LeafU32(VEP_ID_DHDR, 0));
    PkgChunk dpak = Leaf(VEP_ID_DPAK);
    // The body starts at dataStart, not at the first layer, so the zeros in between are written
    // too and the file offsets come out right.
    dpak.body.assign(image.begin() + dataStart, image.end());
    strm.kids.push_back(dpak);
    out.top.push_back(strm);
    return true;
}

std::vector<u8> PkgSerialize(const std::vector<PkgChunk>& chunks)
{
    std::vector<u8> out;
    for (const PkgChunk& c : chunks)
    {
        SerializeInto(c, out);
    }
    return out;
}

bool PkgWrite(const PkgDesc& pkgDesc, std::vector<u8>& out, std::string& error)
{
    PkgImage image;
    // On failure the caller's bytes stay as they were, because out is assigned only after a
    // successful build.
    if (!PkgBuild(pkgDesc, image, error))
    {
        return false;
    }
    out = PkgSerialize(image.top);
    return true;
}

// n counts from 0, so n = 1 gives the second match. The pointer refers into the vector and is lost
// when that vector reallocates.
PkgChunk* PkgFindChunk(std::vector<PkgChunk>& chunks, u32 id, size_t n)
{
    for (PkgChunk& c : chunks)
    {
        if (c.id == id)
        {
            if (n == 0)
            {
                return &c;
            }
            n--;
        }
    }
    return nullptr;
}

PkgChunk* PkgFindPath(std::vector<PkgChunk>& top, std::initializer_list<u32> path, size_t n)
{
    std::vector<PkgChunk>* level = &top;
    PkgChunk* found = nullptr;
    size_t step = 0;
    for (u32 id : path)
    {
        // Only the final id uses n: the path DICT, ATOC, AHDR with n = 2 gives the third AHDR of
        // the first ATOC. An empty path returns null.
        const bool last = ++step == path.size();
        found = PkgFindChunk(*level, id, last ? n : 0);
        if (!found)
        {
            return nullptr;
        }
        level = &found->kids;
    }
    return found;
}

} // namespace pkgtool
