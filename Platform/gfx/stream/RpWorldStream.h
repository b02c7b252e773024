#ifndef RPWORLDSTREAM_H
#define RPWORLDSTREAM_H

// Worlds in the kit's streams (docs/formats.md, "World (0x0B)"): the
// world's bounding box and flags, then its material list and sectors. The
// kit keeps worlds as containers of cameras, lights and clumps, with their
// sectors (box and geometry, the geometry carrying the sector's collision
// tree), so that a world's triangles can be enumerated; nothing draws
// sectors.

#include "RpWorld.h"
#include "RwStream.h"
#include "RwStreamWrite.h"

#include <vector>

// Reads the world chunk the stream was left at by RwStreamFindChunk.
// Null (with a message) when the data is damaged.
RpWorld* RpWorldStreamRead(RwStream* stream);

// Writer, for the data tools and the tests.
class RwWorldBuilder
{
public:
    struct Sector
    {
        RwBBox box{};
        RwClumpBuilder::Geometry geometry;
        RwUInt32 filler = 0; // bytes of an unknown plug-in chunk in the sector's extension
    };

    std::vector<RwUInt8> Build() const;

    RwBBox box{};
    RwUInt32 flags = 0;
    std::vector<Sector> sectors;
};

// A world chunk with its box, flags and `sectors` empty sectors (the
// world's box, no triangles), each carrying `sectorBytes` filler bytes.
std::vector<RwUInt8> RwWorldBuild(const RwBBox& box, RwUInt32 flags, RwUInt32 sectors = 0, RwUInt32 sectorBytes = 0);

#endif
