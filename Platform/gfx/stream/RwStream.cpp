// Memory streams of the 3-D kit.

#include "RwStream.h"

#include "RwEngine.h"
#include "RwKit.h"

#include <cstring>

namespace
{
// Assembles the value byte by byte, so neither alignment nor the host's byte order matters. With
// fewer than four bytes left, neither v nor the position changes.
bool ReadU32(RwStream* s, RwUInt32& v)
{
    if (s->length - s->position < 4)
    {
        return false;
    }
    const RwUInt8* p = s->data + s->position;
    v = RwUInt32(p[0]) | (RwUInt32(p[1]) << 8) | (RwUInt32(p[2]) << 16) | (RwUInt32(p[3]) << 24);
    s->position += 4;
    return true;
}

// Reads all three words or none: a header cut short puts the position back to where it was.
bool ReadHeader(RwStream* s, RwChunkHeaderInfo& h)
{
    const RwUInt32 start = s->position;
    RwUInt32 type = 0, length = 0, version = 0;
    if (!ReadU32(s, type) || !ReadU32(s, length) || !ReadU32(s, version))
    {
        s->position = start;
        return false;
    }
    // The build number is the low half of the version word; RwStreamFindChunk compares the high
    // half.
    h = RwChunkHeaderInfo{type, length, version, version & 0xFFFF, 0};
    return true;
}
} // namespace

RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType accessType, const void* pData)
{
    if (type != rwSTREAMMEMORY || accessType != rwSTREAMREAD || pData == nullptr)
    {
        RWMSG("RwStreamOpen", "only memory streams opened for reading are supported");
        return nullptr;
    }
    const RwMemory* mem = static_cast<const RwMemory*>(pData);
    // A null start is accepted only together with length 0, which gives an empty stream.
    if (mem->start == nullptr && mem->length != 0)
    {
        RWMSG("RwStreamOpen", "memory without data");
        return nullptr;
    }
    RwStream* s = static_cast<RwStream*>(rwKitMalloc(sizeof(RwStream)));
    if (!s)
    {
        RWMSG("RwStreamOpen", "out of memory");
        return nullptr;
    }
    s->type = type;
    s->accessType = accessType;
    s->data = mem->start;
    s->length = mem->length;
    // Until a chunk is found, the object readers may use everything up to the end of the memory.
    s->chunkEnd = mem->length;
    rwKitObjectCreated(rwKITSTREAM);
    return s;
}

RwBool RwStreamClose(RwStream* stream, void*)
{
    if (!stream)
    {
        return 0;
    }
    // Frees the stream record only; the memory it read from stays the caller's.
    rwKitFree(stream);
    rwKitObjectDestroyed(rwKITSTREAM);
    return 1;
}

RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length)
{
    if (!stream || !buffer)
    {
        return 0;
    }
    // A short read is not an error: asking for 16 bytes with 10 left copies 10 and returns 10.
    const RwUInt32 n = length < stream->length - stream->position ? length : stream->length - stream->position;
    std::memcpy(buffer, stream->data + stream->position, n);
    stream->position += n;
    return n;
}

RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset)
{
    // Skips all or nothing. Landing exactly on the end is allowed; one byte more returns null and
    // leaves the position alone.
    if (!stream || offset > stream->length - stream->position)
    {
        return nullptr;
    }
    stream->position += offset;
    return stream;
}

RwBool RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info)
{
    // Read into a local first, so the caller's info is untouched on failure. On success the stream
    // stands at the chunk's data, but chunkEnd is not updated.
    RwChunkHeaderInfo h;
    if (!stream || !info || !ReadHeader(stream, h))
    {
        return 0;
    }
    *info = h;
    return 1;
}

RwBool RwStreamFindChunk(RwStream* stream, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut)
{
    if (!stream)
    {
        return 0;
    }
    for (;;)
    {
        // Remembered so that a refused chunk leaves the stream at its header. A search that merely
        // runs out of headers does not return to where it began.
        const RwUInt32 start = stream->position;
        RwChunkHeaderInfo h;
        if (!ReadHeader(stream, h))
        {
            return 0;
        }
        if (h.length > stream->length - stream->position)
        {
            // A length past the end of the data: nothing after it can be
            // trusted.
            RWMSG("RwStreamFindChunk", "chunk 0x%X of %u bytes runs past the end of the stream", h.type, h.length);
            stream->position = start;
            return 0;
        }
        if (h.type == type)
        {
            // Only the high 16 bits must match; a different build number is accepted.
            if ((h.version >> 16) != (rwLIBRARYCURRENTVERSION >> 16))
            {
                RWMSG("RwStreamFindChunk", "chunk 0x%X has version 0x%X, newer than the library's 0x%X", h.type,
                      h.version, RwUInt32(rwLIBRARYCURRENTVERSION));
                stream->position = start;
                return 0;
            }
            // Bounds the object reader called next: StreamSpan() ends its data here.
            stream->chunkEnd = stream->position + h.length;
            if (lengthOut)
            {
                *lengthOut = h.length;
            }
            if (versionOut)
            {
                *versionOut = h.version;
            }
            return 1;
        }
        // Each pass moves on by at least the 12 header bytes, so even zero-length chunks cannot
        // keep the loop going.
        stream->position += h.length;
    }
}
