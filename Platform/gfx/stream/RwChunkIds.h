#ifndef RWCHUNKIDS_H
#define RWCHUNKIDS_H

// Chunk ids of the kit's streams (docs/formats.md, "3-D kit streams").

#include "RwTypes.h"

enum RwCorePluginID
{
    rwID_STRUCT = 0x01,
    rwID_STRING = 0x02,
    rwID_EXTENSION = 0x03,
    rwID_TEXTURE = 0x06,
    rwID_MATERIAL = 0x07,
    rwID_MATLIST = 0x08,
    rwID_WORLDSECTOR = 0x09,
    rwID_WORLD = 0x0B,
    rwID_FRAMELIST = 0x0E,
    rwID_GEOMETRY = 0x0F,
    rwID_CLUMP = 0x10,
    rwID_LIGHT = 0x12,
    rwID_ATOMIC = 0x14,
    rwID_TEXTURENATIVE = 0x15,
    rwID_TEXDICTIONARY = 0x16,
    rwID_GEOMETRYLIST = 0x1A,

    // Plug-in extensions (project range).
    rwID_SKINPLUGIN = 0x00FE0001,
    rwID_HANIMPLUGIN = 0x00FE0002,
    rwID_USERDATAPLUGIN = 0x00FE0003,
    rwID_MATFXPLUGIN = 0x00FE0004,
    rwID_COLLISIONPLUGIN = 0x00FE0005,
    rwID_MTEFFECTPLUGIN = 0x00FE0006,
    rwID_EXTRASPLUGIN = 0x00FE0007
};

// The console driver's platform id in native texture chunks.
enum
{
    rwID_GAMECUBE = 6
};

// Size of a chunk header: type, length of the data that follows, library
// id word, three little-endian u32.
enum
{
    rwCHUNKHEADERSIZE = 12
};

#endif
