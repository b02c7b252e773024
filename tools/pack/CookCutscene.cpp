#include "CookCutscene.h"

#include "PkgWriter.h"

#include <cstring>

namespace pkgtool
{
namespace
{
constexpr u32 kInfoSize = 4144;
constexpr u32 kSector = 2048;

void PutF32(std::vector<u8>& out, f32 f)
{
    u32 v;
    std::memcpy(&v, &f, 4);
    PkgPutU32(out, v);
}

void PadTo(std::vector<u8>& out, size_t n)
{
    while (out.size() % n)
    {
        out.push_back(0);
    }
}

std::vector<u8> Chunk(const CsnChunkDesc& c, u32 index)
{
    std::vector<u8> out;
    PutF32(out, c.start);
    PutF32(out, c.end);
    PkgPutU32(out, u32(c.records.size()));
    PkgPutU32(out, index);
    for (const CsnRecordDesc& r : c.records)
    {
        PkgPutU32(out, r.type);
        PkgPutU32(out, r.id);
        PkgPutU32(out, u32(r.payload.size()));
        PkgPutU32(out, 0);
        out.insert(out.end(), r.payload.begin(), r.payload.end());
        PadTo(out, 16);
    }
    PadTo(out, kSector);
    return out;
}

u32 ItemChunkSize(const CsnItemDesc& it)
{
    return it.chunkSize >= 0 ? u32(it.chunkSize) : u32(it.bytes.size());
}

// Every item takes its size in whole sectors in the stream.
u32 ItemStreamSize(const CsnItemDesc& it)
{
    return (ItemChunkSize(it) + kSector - 1) / kSector * kSector;
}
} // namespace

CsnRecordDesc CsnCameraRecord(const std::vector<CsnCamKeyDesc>& keys)
{
    CsnRecordDesc r;
    r.type = 3;
    PkgPutU32(r.payload, u32(keys.size()));
    for (const CsnCamKeyDesc& k : keys)
    {
        PkgPutU32(r.payload, u32(k.frame));
        for (const auto& row : k.mat)
        {
            for (f32 f : row)
            {
                PutF32(r.payload, f);
            }
        }
        PutF32(r.payload, k.aperture);
        PutF32(r.payload, k.aperture);
        PutF32(r.payload, k.focal);
    }
    return r;
}

CsnRecordDesc CsnAnimRecord(u32 modelID, u32 rootIndex, const f32 translate[3], const std::vector<u8>& skb)
{
    CsnRecordDesc r;
    r.type = 2;
    r.id = modelID;
    PkgPutU32(r.payload, rootIndex);
    for (u32 i = 0; i < 3; i++)
    {
        PutF32(r.payload, translate[i]);
    }
    r.payload.insert(r.payload.end(), skb.begin(), skb.end());
    return r;
}

CsnRecordDesc CsnSoundRecord(u32 soundID, const std::vector<u8>& data)
{
    CsnRecordDesc r;
    r.type = 5;
    r.id = soundID;
    r.payload = data;
    return r;
}

std::vector<u8> BuildCutsceneHeader(const CsnDesc& d)
{
    // Chunk sizes per parity and the largest model item.
    u32 maxEven = 0, maxOdd = 0, maxModel = 0;
    for (size_t i = 0; i < d.chunks.size(); i++)
    {
        const u32 n = u32(Chunk(d.chunks[i], u32(i)).size());
        u32& m = (i & 1) ? maxOdd : maxEven;
        m = n > m ? n : m;
    }
    for (const CsnItemDesc& it : d.items)
    {
        maxModel = ItemChunkSize(it) > maxModel ? ItemChunkSize(it) : maxModel;
    }
    const u32 headerSize = u32(kInfoSize + 16 * d.items.size() + 4 * (d.chunks.size() + 1) + 4 * d.visibility.size() +
                               8 * d.breaks.size());
    std::vector<u8> out;
    PkgPutU32(out, 0x43534E31); // magic, not read
    PkgPutU32(out, d.assetID);
    PkgPutU32(out, u32(d.items.size()));
    PkgPutU32(out, u32(d.chunks.size()));
    PkgPutU32(out, maxModel);
    PkgPutU32(out, maxEven);
    PkgPutU32(out, maxOdd);
    PkgPutU32(out, headerSize);
    PkgPutU32(out, d.visCount);
    PkgPutU32(out, u32(d.visibility.size()));
    PkgPutU32(out, u32(d.breaks.size()));
    PkgPutU32(out, 0);
    for (const CsnTrackDesc& t : d.tracks)
    {
        PkgPutU32(out, t.left);
        PkgPutU32(out, t.right);
        char name[60] = {};
        std::strncpy(name, t.leftName.c_str(), 59);
        out.insert(out.end(), name, name + 60);
        std::memset(name, 0, sizeof(name));
        std::strncpy(name, t.rightName.c_str(), 59);
        out.insert(out.end(), name, name + 60);
    }
    for (const CsnItemDesc& it : d.items)
    {
        PkgPutU32(out, it.dataType);
        PkgPutU32(out, it.assetID);
        PkgPutU32(out, ItemChunkSize(it));
        PkgPutU32(out, 0);
    }
    for (size_t i = 0; i <= d.chunks.size(); i++)
    {
        PkgPutU32(out, CutsceneChunkOffset(d, u32(i)));
    }
    for (u32 w : d.visibility)
    {
        PkgPutU32(out, w);
    }
    for (const CsnBreakDesc& b : d.breaks)
    {
        PutF32(out, b.time);
        PkgPutU32(out, u32(b.index));
    }
    return out;
}

std::vector<u8> BuildCutsceneToc(const std::vector<CsnDesc>& descs)
{
    std::vector<u8> out;
    PkgPutU32(out, u32(descs.size()));
    for (const CsnDesc& d : descs)
    {
        const std::vector<u8> h = BuildCutsceneHeader(d);
        out.insert(out.end(), h.begin(), h.end());
    }
    return out;
}

u32 CutsceneChunkOffset(const CsnDesc& d, u32 chunk)
{
    const u32 headerSize = u32(kInfoSize + 16 * d.items.size() + 4 * (d.chunks.size() + 1) + 4 * d.visibility.size() +
                               8 * d.breaks.size());
    u32 at = (headerSize + kSector - 1) / kSector * kSector;
    for (const CsnItemDesc& it : d.items)
    {
        at += ItemStreamSize(it);
    }
    for (u32 i = 0; i < chunk && i < d.chunks.size(); i++)
    {
        at += u32(Chunk(d.chunks[i], i).size());
    }
    return at;
}

std::vector<u8> BuildCutsceneStream(const CsnDesc& d)
{
    std::vector<u8> out = BuildCutsceneHeader(d);
    PadTo(out, kSector);
    for (const CsnItemDesc& it : d.items)
    {
        const size_t start = out.size();
        const size_t n = it.bytes.size() < ItemStreamSize(it) ? it.bytes.size() : ItemStreamSize(it);
        out.insert(out.end(), it.bytes.begin(), it.bytes.begin() + long(n));
        out.resize(start + ItemStreamSize(it), 0);
    }
    for (size_t i = 0; i < d.chunks.size(); i++)
    {
        const std::vector<u8> c = Chunk(d.chunks[i], u32(i));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}
} // namespace pkgtool
