#ifndef RWSTREAM_H
#define RWSTREAM_H

// Streams of the 3-D kit: chunked little-endian data read from memory
// (docs/formats.md, "3-D kit streams"). RwStreamFindChunk skips chunks
// until one of the asked type and leaves the stream at its data; the
// object readers (RwTexDictionaryStreamRead, RpClumpStreamRead) then read
// that chunk's data and never past it. Every length, count and index read
// is checked; a bad stream is refused with a message and nothing of it is
// kept.

#include "RwChunkIds.h"
#include "RwTypes.h"

enum RwStreamType : RwInt32
{
    rwNASTREAM = 0,
    rwSTREAMFILE = 1,
    rwSTREAMFILENAME = 2,
    rwSTREAMMEMORY = 3,
    rwSTREAMCUSTOM = 4
};

enum RwStreamAccessType : RwInt32
{
    rwNASTREAMACCESS = 0,
    rwSTREAMREAD = 1,
    rwSTREAMWRITE = 2,
    rwSTREAMAPPEND = 3
};

struct RwMemory
{
    RwUInt8* start;
    RwUInt32 length;
};

struct RwStream
{
    RwStreamType type;
    RwStreamAccessType accessType;
    const RwUInt8* data;
    RwUInt32 length;
    RwUInt32 position;
    RwUInt32 chunkEnd; // end of the chunk last found (project)
};

struct RwChunkHeaderInfo
{
    RwUInt32 type;
    RwUInt32 length;
    RwUInt32 version;
    RwUInt32 buildNum;
    RwBool isComplex;
};

// Only memory streams opened for reading; the memory must outlive the
// stream.
RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType accessType, const void* pData);
RwBool RwStreamClose(RwStream* stream, void* pData);
RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length);
RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset);
RwBool RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* chunkHeaderInfo);
// False when no chunk of that type follows, or when the one found has a
// library version this kit cannot read (the stream then stays at that
// chunk's header, so its version can be read and reported).
RwBool RwStreamFindChunk(RwStream* stream, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut);

struct RwTexDictionary;
struct RpClump;
RwTexDictionary* RwTexDictionaryStreamRead(RwStream* stream);
RpClump* RpClumpStreamRead(RwStream* stream);

// Inside the kit: reads the geometry chunk at the start of the data (world
// sectors hold one); null when damaged. `used` receives the bytes taken.
struct RpGeometry;
RpGeometry* rwStreamReadGeometry(const RwUInt8* data, RwUInt32 size, RwUInt32* used);

#endif
