/*
 * Lays out texture memory once at start-up, then gives GX a region for each texture or palette it
 * loads. TexCacheInit fills the four region tables and installs the two callbacks; the texture
 * callback advances one counter per kind to step through that kind's table.
 */
#include "TexCache.h"

GXTexRegion StandardRegions[TEXCACHE_STANDARD_REGIONS];
GXTexRegion Mipmap32Regions[TEXCACHE_MIPMAP32_REGIONS];
GXTexRegion CIRegions[TEXCACHE_CI_REGIONS];
GXTlutRegion TlutRegions[TEXCACHE_TLUT_REGIONS];

namespace
{
// Use counters of the three texture kinds; they run for the program's life.
u32 count = 0;
u32 count32B = 0;
u32 countCI = 0;
} // namespace

void TexCacheInit()
{
    GXSetTexRegionCallback(TexRegionCallback);
    GXSetTlutRegionCallback(TlutRegionCallback);
    for (u32 i = 0; i < TEXCACHE_STANDARD_REGIONS; i++)
    {
        GXInitTexCacheRegion(&StandardRegions[i], GX_FALSE, 0x00000 + i * 0x8000, GX_TEXCACHE_32K, 0x80000 + i * 0x8000,
                             GX_TEXCACHE_32K);
    }
    for (u32 i = 0; i < TEXCACHE_MIPMAP32_REGIONS; i++)
    {
        GXInitTexCacheRegion(&Mipmap32Regions[i], GX_TRUE, 0x40000 + i * 0x10000, GX_TEXCACHE_32K,
                             0xC0000 + i * 0x10000, GX_TEXCACHE_32K);
    }
    for (u32 i = 0; i < TEXCACHE_CI_REGIONS; i++)
    {
        GXInitTexCacheRegion(&CIRegions[i], GX_FALSE, 0x60000 + i * 0x10000, GX_TEXCACHE_32K, 0x68000 + i * 0x10000,
                             GX_TEXCACHE_32K);
    }
    for (u32 i = 0; i < TEXCACHE_TLUT_REGIONS; i++)
    {
        GXInitTlutRegion(&TlutRegions[i], 0xE0000 + i * 0x2000, GX_TLUT_256);
    }
}

GXTexRegion* TexRegionCallback(const GXTexObj* obj, GXTexMapID)
{
    const u32 format = obj ? obj->format : 0;
    // A null object counts as format 0, which is not GX_TF_RGBA8, so obj->mipmap is read only from
    // a real object.
    if (format == GX_TF_RGBA8 && obj->mipmap)
    {
        return &Mipmap32Regions[count32B++ & 1];
    }
    if (format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2)
    {
        return &CIRegions[countCI++ & 1];
    }
    // The masks stand in for a modulo because the tables hold 2, 2 and 8 entries, all powers of
    // two: a count of 9 gives 9 & 7 = 1.
    return &StandardRegions[count++ & 7];
}

GXTlutRegion* TlutRegionCallback(u32 index)
{
    return &TlutRegions[index % TEXCACHE_TLUT_REGIONS];
}
