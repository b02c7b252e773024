/*
 * Lays out a cutscene as a stream of 2048-byte sectors: a header, the model items, then time
 * chunks of animation, camera and sound records. CookCutsceneSource fills a CsnDesc with a
 * coloured box, two chunks and, if asked, a pair of tones, and the Build functions turn that
 * description into bytes. The header holds sizes and offsets measured from the chunks, so the
 * description must be complete before it is built. WriteCutscene feeds all this from the source's
 * fields and adds the table of contents as a second asset.
 */
#include "CookCutscene.h"

#include "CookAnim.h"
#include "CookKinds.h"
#include "CookRegistry.h"
#include "PkgWriter.h"
#include "RwStreamWrite.h"
#include "SoundBankWriter.h"
#include "xString.h"
#include "zBase.h"

#include <nlohmann/json.hpp>
#include <cmath>

#include <cstring>

namespace pkgtool
{
namespace
{
// The fixed part of the header: twelve words (48 bytes) and 4096 bytes of track records at 128
// bytes each. The sum holds only while CsnDesc has 32 tracks.
constexpr u32 kInfoSize = 4144;
constexpr u32 kSector = 2048;

void PutF32(std::vector<u8>& out, f32 f)
{
    u32 v;
    std::memcpy(&v, &f, 4);
    PkgPutU32(out, v);
}

// Adds zeros up to the next multiple of n, which must not be zero; nothing is added when the size
// is already one.
void PadTo(std::vector<u8>& out, size_t n)
{
    while (out.size() % n)
    {
        out.push_back(0);
    }
}

// One chunk as it lies in the stream: a 16-byte header, the records, then zeros to a whole sector.
// Even a chunk without records takes 2048 bytes.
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
        // The size without its padding. A payload of 20 bytes is stored as 20 but takes 32 behind
        // its 16-byte header, which keeps every record on a 16-byte boundary.
        PkgPutU32(out, u32(r.payload.size()));
        PkgPutU32(out, 0);
        out.insert(out.end(), r.payload.begin(), r.payload.end());
        PadTo(out, 16);
    }
    PadTo(out, kSector);
    return out;
}

// A negative chunkSize means the size of the bytes themselves; zero or more overrides it.
u32 ItemChunkSize(const CsnItemDesc& it)
{
    return it.chunkSize >= 0 ? u32(it.chunkSize) : u32(it.bytes.size());
}

// Every item takes its size in whole sectors in the stream.
u32 ItemStreamSize(const CsnItemDesc& it)
{
    // Rounds up: 2049 bytes take 4096, 2048 stay 2048 and none take none.
    return (ItemChunkSize(it) + kSector - 1) / kSector * kSector;
}
} // namespace

// A count, then 64 bytes a key: the frame, the twelve floats of the matrix, the aperture twice and
// the focal length.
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
    // The root index and the translation make 16 bytes, so the animation behind them stays on a
    // 16-byte boundary in the chunk.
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

// The header is the same in the stream and in the table of contents. It builds every chunk just to
// measure it, so changing a record changes the sizes and offsets here as well.
std::vector<u8> BuildCutsceneHeader(const CsnDesc& d)
{
    // Chunk sizes per parity and the largest model item.
    u32 maxEven = 0, maxOdd = 0, maxModel = 0;
    for (size_t i = 0; i < d.chunks.size(); i++)
    {
        const u32 n = u32(Chunk(d.chunks[i], u32(i)).size());
        // Chunks 0, 2, 4 count towards the even maximum and 1, 3, 5 towards the odd one.
        u32& m = (i & 1) ? maxOdd : maxEven;
        m = n > m ? n : m;
    }
    for (const CsnItemDesc& it : d.items)
    {
        maxModel = ItemChunkSize(it) > maxModel ? ItemChunkSize(it) : maxModel;
    }
    // This sum must match both the bytes written below and the same sum in CutsceneChunkOffset; a
    // new header field has to be added in all three places.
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
        // At most 59 characters are copied into the zeroed buffer, so a longer name is cut and the
        // last byte remains zero.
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
    // One entry more than there are chunks: the last is the end of the stream, so the size of
    // chunk i is entry i + 1 less entry i.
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

// A count and the headers end to end, without the sector padding they get in the stream.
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

// Where a chunk starts in the stream, or where the stream ends when chunk is the number of chunks.
// The header's size is worked out again because BuildCutsceneHeader calls this function and could
// not be called back.
u32 CutsceneChunkOffset(const CsnDesc& d, u32 chunk)
{
    const u32 headerSize = u32(kInfoSize + 16 * d.items.size() + 4 * (d.chunks.size() + 1) + 4 * d.visibility.size() +
                               8 * d.breaks.size());
    // With one item, two chunks, no visibility words and no breaks the header is 4144 + 16 + 12 =
    // 4172 bytes, so the items start at 6144.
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

// Writes the parts in the order CutsceneChunkOffset adds them up; the offsets in the header are
// right only while the two agree.
std::vector<u8> BuildCutsceneStream(const CsnDesc& d)
{
    std::vector<u8> out = BuildCutsceneHeader(d);
    PadTo(out, kSector);
    for (const CsnItemDesc& it : d.items)
    {
        const size_t start = out.size();
        // An overriding chunkSize can be smaller or larger than the bytes. With 3000 bytes and a
        // chunkSize of 100 the first 2048 are kept; with a chunkSize of 5000 all are kept and
        // zeros fill the rest of 6144.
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

// Returns false with error set before out is touched. Otherwise out gets the description and the
// stream and table of contents built from it.
bool CookCutsceneSource(const std::string& name, const f32 seconds, const f32 modelSize[3], const f32 modelPos[3],
                        const u8 color[3], const f32 cameraPos[3], f32 fov, CookedCutscene& out, std::string& error,
                        const CsnSoundTrack& track)
{
    // Written as a negated range so that a NaN is refused too.
    if (!(seconds >= 0.2f && seconds <= 20.0f))
    {
        error = "must be 0.2 to 20";
        return false;
    }
    if (!(fov > 1.0f && fov < 179.0f))
    {
        error = "must be between 1 and 179";
        return false;
    }
    const u32 modelID = xStrHash((name + " MODEL").c_str());
    const u32 soundID = xStrHash((name + " SOUND").c_str());
    // Both tones are needed for a track; with only one above zero the cutscene gets the silent
    // sound instead.
    const bool stereo = track.hz[0] > 0.0f && track.hz[1] > 0.0f;
    // A tone must stay under half the sample rate to be represented: at a rate of 28672 each must
    // be below 14336.
    if (stereo && (track.rate < 4000 || track.rate > 48000 || track.hz[0] * 2 >= f32(track.rate) ||
                   track.hz[1] * 2 >= f32(track.rate)))
    {
        error = "the sound track's tones must lie below half its rate (4000 to 48000)";
        return false;
    }
    // The track, encoded whole so that each chunk's part goes on where the
    // last one ended.
    std::vector<u8> side[2];
    const u32 trackID[2] = {xStrHash((name + " LEFT").c_str()), xStrHash((name + " RIGHT").c_str())};
    if (stereo)
    {
        for (int c = 0; c < 2; c++)
        {
            AdpcmInfo info;
            side[c] = AdpcmEncode(MakeTone(track.hz[c], u32(seconds * f32(track.rate)), track.rate), &info);
        }
    }
    CsnDesc& d = out.desc;
    // Clears whatever an earlier use left in out, as items and chunks are appended below.
    d = CsnDesc();
    d.assetID = xStrHash(name.c_str());

    // The box model, in its colour, read from the stream.
    const std::vector<f32> v = BoxModelVertices(modelSize[0], modelSize[1], modelSize[2]);
    std::vector<RwV3d> corners;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
    {
        // Three floats make a corner, and the corners in turn make the triangles of the soup.
        corners.push_back(RwV3d{v[i], v[i + 1], v[i + 2]});
    }
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.color = RwRGBA{color[0], color[1], color[2], 255};
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, material, {});
    // Without this flag RenderWare does not apply the material's colour to the geometry.
    g.flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    cb.AddAtomic(0, cb.AddGeometry(g));
    CsnItemDesc model;
    model.dataType = 1;
    model.assetID = modelID;
    model.bytes = cb.Build();
    d.items.push_back(model);

    // Two chunks, each with the model's animation (it rises by a tenth of
    // its height over the chunk), the camera's keys and a silent sound.
    const f32 half = seconds * 0.5f;
    const s32 frames = s32(std::lround(seconds * 30.0f));
    // The focal length from half the view angle in radians: 60 degrees gives about 22.0, and a
    // wider view a shorter length.
    const f32 focal = 12.7f / std::tan(0.5f * fov * 3.14159265f / 180.0f);
    for (u32 c = 0; c < 2; c++)
    {
        CsnChunkDesc chunk;
        chunk.start = c * half;
        chunk.end = (c + 1) * half;
        SkbDesc skb;
        // Animation frames count from the start of their chunk, while the camera's keys below
        // count from the start of the cutscene.
        const u16 last = u16(std::lround(half * 30.0f));
        SkbKeyDesc k0, k1;
        k0.frame = 0;
        k1.frame = last;
        // The second chunk starts at the height where the first ends, so the box does not jump: a
        // height of 0.5 goes from 0 to 0.05, then from 0.05 to 0.1.
        k0.tran[1] = 0.1f * modelSize[1] * f32(c);
        k1.tran[1] = 0.1f * modelSize[1] * f32(c + 1);
        skb.bones = {{k0, k1}};
        chunk.records.push_back(CsnAnimRecord(modelID, 0, modelPos, BuildSkb(skb)));
        // One key a frame, from the chunk's first frame to its last; the
        // camera's rows as the game camera's (right and at as the
        // playback negates them).
        std::vector<CsnCamKeyDesc> keys;
        const s32 f0 = s32(std::lround(chunk.start * 30.0f));
        // The end frame is included, so the frame between the chunks has a key in both: two
        // seconds give frames 0 to 30 and 30 to 60. The last chunk ends on the rounded total.
        const s32 f1 = c == 1 ? frames : s32(std::lround(chunk.end * 30.0f));
        for (s32 f = f0; f <= f1; f++)
        {
            CsnCamKeyDesc k;
            k.frame = f;
            const f32 rows[4][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {cameraPos[0], cameraPos[1], cameraPos[2]}};
            std::memcpy(k.mat, rows, sizeof(rows));
            k.aperture = 1.0f;
            k.focal = focal;
            keys.push_back(k);
        }
        chunk.records.push_back(CsnCameraRecord(keys));
        if (stereo)
        {
            for (int side_ = 0; side_ < 2; side_++)
            {
                // Counts 8-byte blocks of sound here, not picture frames. The cut falls between
                // blocks, and an odd one goes to the second chunk: seven blocks split into 24 and
                // 32 bytes.
                const size_t frames = side[side_].size() / 8;
                const size_t from = c * (frames / 2) * 8;
                const size_t to = c == 0 ? (frames / 2) * 8 : side[side_].size();
                chunk.records.push_back(CsnSoundRecord(
                    trackID[side_], std::vector<u8>(side[side_].begin() + long(from), side[side_].begin() + long(to))));
            }
        }
        else
        {
            chunk.records.push_back(CsnSoundRecord(soundID, std::vector<u8>(64, 0)));
        }
        d.chunks.push_back(chunk);
    }
    if (stereo)
    {
        d.tracks[0].left = trackID[0];
        d.tracks[0].right = trackID[1];
        d.tracks[0].leftName = name + " LEFT";
        d.tracks[0].rightName = name + " RIGHT";
    }
    // The tracks must be set by now, as their ids and names are part of the header that both
    // outputs carry.
    out.stream = BuildCutsceneStream(d);
    out.toc = BuildCutsceneToc({d});
    return true;
}
} // namespace pkgtool

namespace
{
// A generated cutscene: its stream, and its table of contents as an asset
// of its own before it.
void WriteCutscene(pkgtool::CookContext& cooker, const nlohmann::json& fields, pkgtool::PkgAsset& asset)
{
    // Reads three numbers or takes the defaults; a field that is given must hold all three.
    auto vec = [&](const char* key, f32 x, f32 y, f32 z, f32* o) {
        const auto it = fields.find(key);
        o[0] = it == fields.end() ? x : (*it)[0].get<f32>();
        o[1] = it == fields.end() ? y : (*it)[1].get<f32>();
        o[2] = it == fields.end() ? z : (*it)[2].get<f32>();
    };
    f32 size[3], pos[3], col[3], cam[3];
    vec("modelSize", 0.5f, 0.5f, 0.5f, size);
    vec("modelPos", 0.0f, 0.0f, 0.0f, pos);
    vec("color", 255.0f, 255.0f, 255.0f, col);
    vec("cameraPos", 0.0f, 1.0f, -6.0f, cam);
    u8 rgb[3];
    for (int i = 0; i < 3; i++)
    {
        // A component outside 0 to 255 becomes 0 rather than the nearest limit, so 300 gives 0.
        // This also keeps the conversion to a byte in range.
        rgb[i] = u8(col[i] >= 0.0f && col[i] <= 255.0f ? col[i] : 0.0f);
    }
    pkgtool::CookedCutscene cooked;
    std::string error;
    pkgtool::CsnSoundTrack track;
    track.hz[0] = fields.value("trackLeftHz", 0.0f);
    track.hz[1] = fields.value("trackRightHz", 0.0f);
    track.rate = u32(fields.value("trackRate", 28672.0f));
    if (!pkgtool::CookCutsceneSource(cooker.AssetName(), fields.value("seconds", 2.0f), size, pos, rgb, cam,
                                     fields.value("fov", 60.0f), cooked, error, track))
    {
        cooker.Fail("seconds", error);
    }
    else
    {
        asset.data = std::move(cooked.stream);
        // The copy carries over the asset's other fields; name, id, type and data are then
        // replaced, so the two assets have different ids.
        pkgtool::PkgAsset toc = asset;
        toc.name = cooker.AssetName() + " TOC";
        toc.id = xStrHash(toc.name.c_str());
        toc.type = xFourCC("CTOC");
        toc.data = std::move(cooked.toc);
        cooker.AddAsset(std::move(toc));
    }
}

// The defaults are repeated in WriteCutscene and must be changed in both. The limit of 24000 for a
// tone is half the highest rate; CookCutsceneSource checks it against the rate actually given.
pkgtool::Kind CutsceneKind()
{
    using namespace pkgtool;
    Kind k =
        Plain("CSN ", Head::None, 0, false,
              {Num("seconds", K::F32, 2.0, 0.2, 20.0), V3("modelSize", 0.5f, 0.5f, 0.5f), V3("modelPos"),
               V3("color", 255.0f, 255.0f, 255.0f), V3("cameraPos", 0.0f, 1.0f, -6.0f),
               Num("fov", K::F32, 60.0, 1.0, 179.0), Num("trackLeftHz", K::F32, 0.0, 0.0, 24000.0),
               Num("trackRightHz", K::F32, 0.0, 0.0, 24000.0), Num("trackRate", K::F32, 28672.0, 4000.0, 48000.0)});
    k.align = 32; // read from the file from its own sector
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"CSN ", WriteCutscene},
    {"CSN ", CutsceneKind},
};
} // namespace
