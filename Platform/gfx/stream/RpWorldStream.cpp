#include "RpWorldStream.h"
#include "RwEngine.h"
#include "RwKit.h"
#include "RwStreamWrite.h"

#include <cstring>

namespace
{
constexpr RwUInt32 kWorldStructSize = 28; // box (sup, inf) and flags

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
} // namespace

RpWorld* RpWorldStreamRead(RwStream* stream)
{
    if (!stream)
    {
        return nullptr;
    }
    const RwUInt32 end = stream->chunkEnd >= stream->position && stream->chunkEnd <= stream->length
                             ? stream->chunkEnd
                             : stream->length;
    const RwUInt8* p = stream->data + stream->position;
    const RwUInt32 size = end - stream->position;
    // The struct first, exactly its size.
    if (size < rwCHUNKHEADERSIZE || Le32(p) != rwID_STRUCT || Le32(p + 4) != kWorldStructSize ||
        (Le32(p + 8) >> 16) != (rwLIBRARYCURRENTVERSION >> 16) || size - rwCHUNKHEADERSIZE < kWorldStructSize)
    {
        RWMSG("RpWorldStreamRead", "bad world header");
        return nullptr;
    }
    const RwUInt8* s = p + rwCHUNKHEADERSIZE;
    RwBBox box;
    box.sup = RwV3d{LeF32(s), LeF32(s + 4), LeF32(s + 8)};
    box.inf = RwV3d{LeF32(s + 12), LeF32(s + 16), LeF32(s + 20)};
    const RwUInt32 flags = Le32(s + 24);
    if (!(box.inf.x <= box.sup.x && box.inf.y <= box.sup.y && box.inf.z <= box.sup.z))
    {
        RWMSG("RpWorldStreamRead", "world box upside down");
        return nullptr;
    }
    // Then the material list, the sectors and an extension: whole chunks
    // of our version, each inside the world chunk.
    RwUInt32 pos = rwCHUNKHEADERSIZE + kWorldStructSize;
    while (pos < size)
    {
        if (size - pos < rwCHUNKHEADERSIZE)
        {
            RWMSG("RpWorldStreamRead", "truncated chunk inside the world");
            return nullptr;
        }
        const RwUInt32 len = Le32(p + pos + 4);
        if ((Le32(p + pos + 8) >> 16) != (rwLIBRARYCURRENTVERSION >> 16) || len > size - pos - rwCHUNKHEADERSIZE)
        {
            RWMSG("RpWorldStreamRead", "chunk 0x%X inside the world is damaged", Le32(p + pos));
            return nullptr;
        }
        pos += rwCHUNKHEADERSIZE + len;
    }
    RpWorld* world = RpWorldCreate(&box);
    if (!world)
    {
        return nullptr;
    }
    world->flags = flags;
    stream->position = end;
    stream->chunkEnd = stream->length;
    return world;
}

std::vector<RwUInt8> RwWorldBuild(const RwBBox& box, RwUInt32 flags, RwUInt32 sectors, RwUInt32 sectorBytes)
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
    const size_t ml = w.Begin(rwID_MATLIST);
    const size_t mls = w.Begin(rwID_STRUCT);
    w.U32(0);
    w.End(mls);
    w.End(ml);
    for (RwUInt32 i = 0; i < sectors; i++)
    {
        const size_t sec = w.Begin(0x09); // a sector (its payload is not kept)
        w.Zeros(sectorBytes);
        w.End(sec);
    }
    w.EmptyExtension();
    w.End(world);
    return w.Data();
}
