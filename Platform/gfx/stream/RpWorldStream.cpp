/*
 * Reads a world chunk from memory into an RpWorld, and builds the bytes of such a chunk. Reading
 * takes two passes: the first checks the framing of the inner chunks and counts the sectors, the
 * second fills the sectors allocated from that count. Nothing is allocated until the first pass
 * succeeds, and a later failure destroys the whole world. The builder emits the layout the reader
 * expects, with sup before inf in each box and the extension last in each sector.
 */
#include "RpWorldStream.h"
#include "RpGeometry.h"
#include "RwEngine.h"
#include "RwKit.h"
#include "RwStreamWrite.h"

#include <cstring>

namespace
{
constexpr RwUInt32 kWorldStructSize = 28;     // box (sup, inf) and flags
constexpr RwUInt32 kSectorStructSize = 24;    // box (sup, inf)
constexpr RwUInt32 kFillerChunk = 0x00FE00FF; // writer's filler: an extension chunk no plug-in owns

// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter.
RwUInt32 Le32(const RwUInt8* p)
{
    return RwUInt32(p[0]) | (RwUInt32(p[1]) << 8) | (RwUInt32(p[2]) << 16) | (RwUInt32(p[3]) << 24);
}

RwReal LeF32(const RwUInt8* p)
{
    const RwUInt32 v = Le32(p);
    RwReal f;
    std::memcpy(&f, &v, 4);
    return f;
}

// The version is the third word of a chunk header, after type and size. Only its upper 16 bits are
// compared, so headers that differ in the lower half are accepted.
bool OurVersion(const RwUInt8* header)
{
    return (Le32(header + 8) >> 16) == (rwLIBRARYCURRENTVERSION >> 16);
}

RwBBox ReadBox(const RwUInt8* s)
{
    RwBBox box;
    box.sup = RwV3d{LeF32(s), LeF32(s + 4), LeF32(s + 8)};
    box.inf = RwV3d{LeF32(s + 12), LeF32(s + 16), LeF32(s + 20)};
    return box;
}

// Equal corners pass, so a flat box or a single point is valid. A NaN coordinate fails.
bool BoxOk(const RwBBox& box)
{
    return box.inf.x <= box.sup.x && box.inf.y <= box.sup.y && box.inf.z <= box.sup.z;
}

// One sector chunk's data: a struct with the box, a geometry chunk, an
// optional extension (skipped).
bool ReadSector(const RwUInt8* p, RwUInt32 size, RpWorldSector& sector, RwInt32 index)
{
    // The size test comes first so that the header and box reads stay inside the sector.
    if (size < rwCHUNKHEADERSIZE + kSectorStructSize || Le32(p) != rwID_STRUCT || Le32(p + 4) != kSectorStructSize ||
        !OurVersion(p))
    {
        RWMSG("RpWorldStreamRead", "sector %d: bad header", index);
        return false;
    }
    sector.boundingBox = ReadBox(p + rwCHUNKHEADERSIZE);
    if (!BoxOk(sector.boundingBox))
    {
        RWMSG("RpWorldStreamRead", "sector %d: box upside down", index);
        return false;
    }
    RwUInt32 pos = rwCHUNKHEADERSIZE + kSectorStructSize;
    RwUInt32 used = 0;
    // used receives the length of the geometry chunk, which locates whatever follows. The geometry
    // is stored in the sector at once; if a later check fails, the caller destroys the world that
    // holds it.
    sector.geometry = rwStreamReadGeometry(p + pos, size - pos, &used);
    if (!sector.geometry)
    {
        RWMSG("RpWorldStreamRead", "sector %d: damaged geometry", index);
        return false;
    }
    pos += used;
    if (pos < size)
    {
        // The extension: a whole chunk that ends the sector.
        if (size - pos < rwCHUNKHEADERSIZE || Le32(p + pos) != rwID_EXTENSION || !OurVersion(p + pos) ||
            Le32(p + pos + 4) != size - pos - rwCHUNKHEADERSIZE)
        {
            RWMSG("RpWorldStreamRead", "sector %d: unexpected data after the geometry", index);
            return false;
        }
    }
    return true;
}
} // namespace

RpWorld* RpWorldStreamRead(RwStream* stream)
{
    if (!stream)
    {
        return nullptr;
    }
    // chunkEnd counts only if it lies between the position and the end of the data; otherwise the
    // chunk is taken to run to the end of the stream.
    const RwUInt32 end =
        stream->chunkEnd >= stream->position && stream->chunkEnd <= stream->length ? stream->chunkEnd : stream->length;
    const RwUInt8* p = stream->data + stream->position;
    const RwUInt32 size = end - stream->position;
    // The struct first, exactly its size.
    if (size < rwCHUNKHEADERSIZE || Le32(p) != rwID_STRUCT || Le32(p + 4) != kWorldStructSize || !OurVersion(p) ||
        size - rwCHUNKHEADERSIZE < kWorldStructSize)
    {
        RWMSG("RpWorldStreamRead", "bad world header");
        return nullptr;
    }
    RwBBox box = ReadBox(p + rwCHUNKHEADERSIZE);
    // The flags follow the six floats of the box, 24 bytes in.
    const RwUInt32 flags = Le32(p + rwCHUNKHEADERSIZE + 24);
    if (!BoxOk(box))
    {
        RWMSG("RpWorldStreamRead", "world box upside down");
        return nullptr;
    }
    // Then the material list, the sectors and an extension: whole chunks
    // of our version, each inside the world chunk. First pass: check the
    // framing and count the sectors.
    const RwUInt32 first = rwCHUNKHEADERSIZE + kWorldStructSize;
    RwInt32 numSectors = 0;
    for (RwUInt32 pos = first; pos < size;)
    {
        if (size - pos < rwCHUNKHEADERSIZE)
        {
            RWMSG("RpWorldStreamRead", "truncated chunk inside the world");
            return nullptr;
        }
        const RwUInt32 len = Le32(p + pos + 4);
        // The length is compared with the bytes left rather than added to pos, since a huge value
        // such as 0xFFFFFFFF would wrap the sum and pass.
        if (!OurVersion(p + pos) || len > size - pos - rwCHUNKHEADERSIZE)
        {
            RWMSG("RpWorldStreamRead", "chunk 0x%X inside the world is damaged", Le32(p + pos));
            return nullptr;
        }
        // Other chunk types are stepped over, whatever their order.
        numSectors += Le32(p + pos) == rwID_WORLDSECTOR ? 1 : 0;
        pos += rwCHUNKHEADERSIZE + len;
    }
    RpWorld* world = RpWorldCreate(&box);
    if (!world)
    {
        return nullptr;
    }
    world->flags = flags;
    bool ok = rpWorldAllocSectors(world, numSectors);
    RwInt32 n = 0;
    // Repeats the walk without bounds checks, because the first pass proved that each chunk fits.
    // Both passes use the same type test, so n stays below numSectors. The loop stops at the first
    // sector that fails.
    for (RwUInt32 pos = first; ok && pos < size;)
    {
        const RwUInt32 type = Le32(p + pos), len = Le32(p + pos + 4);
        if (type == rwID_WORLDSECTOR)
        {
            ok = ReadSector(p + pos + rwCHUNKHEADERSIZE, len, world->sectors[n], n);
            n++;
        }
        pos += rwCHUNKHEADERSIZE + len;
    }
    if (!ok)
    {
        RWMSG("RpWorldStreamRead", "damaged world stream; refused");
        RpWorldDestroy(world);
        return nullptr;
    }
    // Only success moves the stream, to just past the world; a refused world leaves the position
    // where it was. chunkEnd is widened to the whole stream because the chunk it bounded has been
    // consumed.
    stream->position = end;
    stream->chunkEnd = stream->length;
    return world;
}

// Begin returns a mark that the matching End takes, and inner chunks are ended before the ones
// around them.
std::vector<RwUInt8> RwWorldBuilder::Build() const
{
    RwChunkWriter w;
    const size_t world = w.Begin(rwID_WORLD);
    const size_t st = w.Begin(rwID_STRUCT);
    w.F32(box.sup.x);
    w.F32(box.sup.y);
    w.F32(box.sup.z);
    w.F32(box.inf.x);
    w.F32(box.inf.y);
    w.F32(box.inf.z);
    w.U32(flags);
    w.End(st);
    // A material list whose struct holds a single zero word; RpWorldStreamRead checks its framing
    // and skips it.
    const size_t ml = w.Begin(rwID_MATLIST);
    const size_t mls = w.Begin(rwID_STRUCT);
    w.U32(0);
    w.End(mls);
    w.End(ml);
    for (const Sector& s : sectors)
    {
        const size_t sec = w.Begin(rwID_WORLDSECTOR);
        const size_t ss = w.Begin(rwID_STRUCT);
        const RwV3d* corners[2] = {&s.box.sup, &s.box.inf};
        for (const RwV3d* v : corners)
        {
            w.F32(v->x);
            w.F32(v->y);
            w.F32(v->z);
        }
        w.End(ss);
        RwClumpBuilder::WriteGeometry(w, s.geometry);
        // Written even without filler, and last in the sector, where ReadSector accepts nothing
        // else after the geometry.
        const size_t ext = w.Begin(rwID_EXTENSION);
        if (s.filler)
        {
            const size_t f = w.Begin(kFillerChunk);
            w.Zeros(s.filler);
            w.End(f);
        }
        w.End(ext);
        w.End(sec);
    }
    w.EmptyExtension();
    w.End(world);
    return w.Data();
}

// The sectors are identical copies. With sectors = 3 and sectorBytes = 100, each of the three
// extensions holds one filler chunk with 100 zero bytes of data; with sectorBytes = 0 the
// extensions are empty.
std::vector<RwUInt8> RwWorldBuild(const RwBBox& box, RwUInt32 flags, RwUInt32 sectors, RwUInt32 sectorBytes)
{
    RwWorldBuilder b;
    b.box = box;
    b.flags = flags;
    RwWorldBuilder::Sector s;
    s.box = box;
    s.geometry.flags = rpGEOMETRYPOSITIONS;
    s.filler = sectorBytes;
    b.sectors.assign(sectors, s);
    return b.Build();
}
