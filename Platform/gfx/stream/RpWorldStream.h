#ifndef RPWORLDSTREAM_H
#define RPWORLDSTREAM_H

// Worlds in the kit's streams (docs/formats.md, "World (0x0B)"): the
// world's bounding box and flags, then its material list and sectors. The
// kit keeps worlds as containers of cameras, lights and clumps; nothing
// draws world sectors, so the reader checks their chunks and skips them.

#include "RpWorld.h"
#include "RwStream.h"

#include <vector>

// Reads the world chunk the stream was left at by RwStreamFindChunk.
// Null (with a message) when the data is damaged.
RpWorld* RpWorldStreamRead(RwStream* stream);

// Writer, for the data tools and the tests: a world chunk with its box,
// flags and `sectors` opaque sector chunks of `sectorBytes` bytes each.
std::vector<RwUInt8> RwWorldBuild(const RwBBox& box, RwUInt32 flags, RwUInt32 sectors = 0,
                                  RwUInt32 sectorBytes = 0);

#endif
