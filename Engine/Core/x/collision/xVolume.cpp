/*
 * Turns a volume asset in package memory into a live object with its own native bound. The size
 * check needs to pass before Init, which reads the asset and its trailing links without knowing
 * their length. Init keeps pointers into the asset, so that memory must outlive the volume.
 */
#include "xVolume.h"

#include "xDebug.h"
#include "xpkrschema.h"

#include <cstring>

namespace
{
// Head, flags, bound (codes, corners, type and padding, shape, matrix
// word), the occluder angle and pivots, then the links.
const xPKRSchemaStep s_volumeSchema[] = {xPKRS_BaseHead(), xPKRS_U32(1), xPKRS_U8(8),  xPKRS_F32(6),  xPKRS_U8(4),
                                         xPKRS_F32(9),     xPKRS_U32(1), xPKRS_F32(3), xPKRS_Links(), xPKRS_End()};
} // namespace

void xVolumeRegisterSchemas()
{
    // The steps ahead of the links add up to the asset's 100 bytes: 8 + 4 + 8 + 24 + 4 + 36 + 4 +
    // 12.
    xPKRSchemaRegister(xFourCC("VOLU"), s_volumeSchema);
}

bool xVolumeAssetValid(const void* data, u32 size)
{
    if (data == nullptr || size < sizeof(xVolumeAsset))
    {
        DBprintf(DBML_WARN, "xVolume: asset of %u bytes is too small for a volume\n", size);
        return false;
    }
    const xVolumeAsset* a = static_cast<const xVolumeAsset*>(data);
    // linkCount is readable only because the size test above has passed.
    if (size < sizeof(xVolumeAsset) + u32(a->base.linkCount) * sizeof(xLinkAsset))
    {
        DBprintf(DBML_WARN, "xVolume: 0x%08X: %u links do not fit in %u bytes\n", a->base.id, a->base.linkCount, size);
        return false;
    }
    return true;
}

void xVolume::Init(xVolumeAsset* a)
{
    xBaseInit(this, &a->base);
    asset = a;
    // Must follow xBaseInit, which sets link to null.
    link = a->base.linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;

    std::memset(static_cast<void*>(&bound), 0, sizeof(bound));
    bound.qcd = a->bound.qcd;
    bound.type = a->bound.type;
    switch (a->bound.type)
    {
    case k_XBOUNDTYPE_NONE:
    case k_XBOUNDTYPE_SPHERE:
    case k_XBOUNDTYPE_BOX:
    case k_XBOUNDTYPE_CYL:
        static_assert(sizeof(bound.box) == sizeof(a->bound.shape));
        // One 36-byte copy serves each of these types; for NONE the bytes carry no meaning.
        std::memcpy(static_cast<void*>(&bound.box), a->bound.shape, sizeof(a->bound.shape));
        break;
    default:
        // An oriented box needs a matrix the asset cannot hold; anything
        // else is not a bound at all.
        DBprintf(DBML_WARN, "xVolume: 0x%08X: unsupported bound type %u; the volume has no bound\n", a->base.id,
                 a->bound.type);
        // The shape stays zeroed, but the quick-cull data copied above remains.
        bound.type = k_XBOUNDTYPE_NONE;
        break;
    }
    bound.mat = nullptr;
}

void xVolume::Reset()
{
    xASSERT(this->asset);
    if (asset)
    {
        // Restores flags only; bound and links stay as Init left them.
        xBaseReset(this, &asset->base);
    }
}

void xVolume::Save(xSerial* s)
{
    xASSERT(s);
    if (s)
    {
        xBaseSave(this, s);
    }
}

void xVolume::Load(xSerial* s)
{
    xASSERT(s);
    if (s)
    {
        xBaseLoad(this, s);
    }
}

xBound* xVolume::GetBound()
{
    return &bound;
}
