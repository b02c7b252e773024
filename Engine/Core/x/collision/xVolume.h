#ifndef XVOLUME_H
#define XVOLUME_H

// Volumes: named regions of the level (a bound) that other objects refer
// to by id, for instance emitters that emit inside a volume. The asset is
// read in package memory; its bound is kept as a native record in the
// volume, since the asset's bound was laid out for 32-bit pointers.

#include "xBase.h"
#include "xBound.h"
#include "xTypes.h"

#include <cstddef>

class xSerial;

// The bound as it lies in a volume asset (76 bytes): the quick-cull data,
// the type and the shape, then a 32-bit word that held the matrix pointer.
struct xVolumeBoundImage
{
    xQCData qcd;
    u8 type;
    u8 pad[3];
    f32 shape[9]; // sphere, box or cylinder, as in xBound
    u32 mat;      // never a usable pointer on disc
};
static_assert(std::is_standard_layout_v<xVolumeBoundImage> && sizeof(xVolumeBoundImage) == 76);

// "VOLU" asset (100 bytes, then the links).
struct xVolumeAsset
{
    xBaseAsset base;
    u32 flags;
    xVolumeBoundImage bound;
    f32 rot;    // angle about the vertical axis (occluders)
    f32 xpivot; // x of that axis (occluders)
    f32 zpivot;
};
static_assert(std::is_standard_layout_v<xVolumeAsset> && sizeof(xVolumeAsset) == 100);
static_assert(offsetof(xVolumeAsset, flags) == 8 && offsetof(xVolumeAsset, bound) == 12);
static_assert(offsetof(xVolumeAsset, rot) == 88 && offsetof(xVolumeAsset, xpivot) == 92);
static_assert(offsetof(xVolumeAsset, zpivot) == 96);

// Checks an asset of `size` bytes before use: the head, the bound's type
// and the links must fit. False (with a message) for a damaged asset.
bool xVolumeAssetValid(const void* data, u32 size);

class xVolume : public xBase
{
public:
    // Head from the asset, the links right after its 100 bytes.
    void Init(xVolumeAsset* asset);
    // Flags back to the asset's.
    void Reset();
    // The enabled state.
    void Save(xSerial* s);
    void Load(xSerial* s);
    xBound* GetBound();

    xVolumeAsset* asset;
    xBound bound; // native copy of the asset's bound
};

// Registers the VOLU layout with the package reader.
void xVolumeRegisterSchemas();

#endif
