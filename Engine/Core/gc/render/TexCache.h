#ifndef TEXCACHE_H
#define TEXCACHE_H

// Texture-memory regions of the graphics pipeline. Graphics start-up
// divides the texture cache once: eight ordinary regions, two for large
// mipmapped 32-bit textures, two for colour-index textures and eight
// palette regions of 256 entries. Each texture the pipeline loads goes to
// a region of its kind, and consecutive textures of a kind rotate through
// that kind's regions so that textures used by neighbouring stages do not
// evict each other.

#include "iGX.h"

constexpr u32 TEXCACHE_STANDARD_REGIONS = 8;
constexpr u32 TEXCACHE_MIPMAP32_REGIONS = 2;
constexpr u32 TEXCACHE_CI_REGIONS = 2;
constexpr u32 TEXCACHE_TLUT_REGIONS = 8;

extern GXTexRegion StandardRegions[TEXCACHE_STANDARD_REGIONS];
extern GXTexRegion Mipmap32Regions[TEXCACHE_MIPMAP32_REGIONS];
extern GXTexRegion CIRegions[TEXCACHE_CI_REGIONS];
extern GXTlutRegion TlutRegions[TEXCACHE_TLUT_REGIONS];

// Initialises the regions and installs both region callbacks.
void TexCacheInit();

// The region for a texture: mipmapped RGBA8 textures rotate through the
// two 32-bit regions, colour-index textures (C4, C8, C14X2) through the two
// colour-index regions, all others through the eight ordinary ones. The
// map is not used.
GXTexRegion* TexRegionCallback(const GXTexObj* obj, GXTexMapID map);

// Palette region `index` (the palette slots are the regions' indices); an
// index past the regions wraps round them.
GXTlutRegion* TlutRegionCallback(u32 index);

#endif
