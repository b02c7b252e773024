/*
 * Overwrites alpha, colour or texture directly in an atomic's geometry materials and keeps the old
 * values in file-wide arrays indexed by material number. A flag per kind of change records which
 * arrays hold valid originals, so repeated changes keep the first saved values. There is one set
 * of arrays for the whole program, so reset one atomic before changing the next, or its originals
 * are lost.
 */
#include "iModelMaterial.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "xDebug.h"

namespace
{
constexpr s32 MAX_MATERIALS = 32;
constexpr u32 CHANGED_ALPHA = 0x1;
constexpr u32 CHANGED_COLOR = 0x2;
constexpr u32 CHANGED_TEXTURE = 0x4;

RpAtomic* sLastMaterial = nullptr;
u32 sMaterialFlags = 0;
// Number of materials handled by the last change; the reset goes no further than this.
s32 sMaterialIdx = 0;
u8 sMaterialAlpha[MAX_MATERIALS];
RwRGBA sMaterialColor[MAX_MATERIALS];
RwTexture* sMaterialTexture[MAX_MATERIALS];

// Forgets the saved state when another atomic is changed.
void Switch(RpAtomic* atomic)
{
    if (atomic != sLastMaterial)
    {
        sLastMaterial = atomic;
        sMaterialFlags = 0;
    }
}

s32 MaterialCount(const RpGeometry* geom)
{
    const s32 n = RpGeometryGetNumMaterials(geom);
    return n < MAX_MATERIALS ? n : MAX_MATERIALS;
}

// Limits before converting, then drops the fraction: 200 * 1.5 gives 255, 255 * 0.5 gives 127.
u8 Clamp255(f32 v)
{
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : u8(v);
}
} // namespace

void iModelSetMaterialAlpha(RpAtomic* atomic, u8 alpha)
{
    xASSERT(atomic);
    RpGeometry* geom = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    xASSERT(geom);
    if (!geom)
    {
        return;
    }
    Switch(atomic);
    // Without this flag the geometry is drawn without its material colour, and the new alpha would
    // not show. The reset leaves the flag set.
    geom->flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    const s32 n = MaterialCount(geom);
    for (s32 i = 0; i < n; i++)
    {
        RpMaterial* mat = RpGeometryGetMaterial(geom, i);
        if (!(sMaterialFlags & CHANGED_ALPHA))
        {
            sMaterialAlpha[i] = mat->color.alpha;
        }
        mat->color.alpha = alpha;
    }
    sMaterialIdx = n;
    // Set after the loop, since the loop tests this bit to decide whether to save; setting it
    // earlier would leave later materials unsaved.
    sMaterialFlags |= CHANGED_ALPHA;
}

// Multiplies the current colour, so calls add up: two calls with 0.5 take 200 to 100 and then 50,
// while the saved value stays 200. Alpha is untouched.
void iModelMaterialMul(RpAtomic* atomic, f32 r, f32 g, f32 b)
{
    xASSERT(atomic);
    RpGeometry* geom = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    xASSERT(geom);
    if (!geom)
    {
        return;
    }
    Switch(atomic);
    geom->flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    const s32 n = MaterialCount(geom);
    for (s32 i = 0; i < n; i++)
    {
        RpMaterial* mat = RpGeometryGetMaterial(geom, i);
        if (!(sMaterialFlags & CHANGED_COLOR))
        {
            sMaterialColor[i] = mat->color;
        }
        mat->color.red = Clamp255(mat->color.red * r);
        mat->color.green = Clamp255(mat->color.green * g);
        mat->color.blue = Clamp255(mat->color.blue * b);
    }
    sMaterialIdx = n;
    sMaterialFlags |= CHANGED_COLOR;
}

void iModelSetMaterialTexture(RpAtomic* atomic, RwTexture* texture)
{
    xASSERT(atomic);
    xASSERT(texture);
    RpGeometry* geom = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    xASSERT(geom);
    if (!geom || !texture)
    {
        return;
    }
    Switch(atomic);
    const s32 n = MaterialCount(geom);
    for (s32 i = 0; i < n; i++)
    {
        RpMaterial* mat = RpGeometryGetMaterial(geom, i);
        if (!(sMaterialFlags & CHANGED_TEXTURE))
        {
            // The original's reference is not released, so restoring the bare pointer leaves the
            // counts balanced.
            sMaterialTexture[i] = mat->texture;
        }
        // The texture is lent for the draw: no reference is taken.
        mat->texture = texture;
    }
    sMaterialIdx = n;
    sMaterialFlags |= CHANGED_TEXTURE;
}

void iModelResetMaterial(RpAtomic* atomic)
{
    xASSERT(atomic);
    RpGeometry* geom = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    xASSERT(geom);
    if (!geom || atomic != sLastMaterial)
    {
        return;
    }
    const s32 n = MaterialCount(geom) < sMaterialIdx ? MaterialCount(geom) : sMaterialIdx;
    for (s32 i = 0; i < n; i++)
    {
        RpMaterial* mat = RpGeometryGetMaterial(geom, i);
        if (sMaterialFlags & CHANGED_COLOR)
        {
            // The saved colour may carry an already changed alpha. If alpha went from 255 to 128
            // before the colour was saved, the saved colour holds 128 and the 255 comes from
            // sMaterialAlpha. With no alpha change, the current alpha is kept.
            const u8 alpha = (sMaterialFlags & CHANGED_ALPHA) ? sMaterialAlpha[i] : mat->color.alpha;
            mat->color = sMaterialColor[i];
            mat->color.alpha = alpha;
        }
        else if (sMaterialFlags & CHANGED_ALPHA)
        {
            mat->color.alpha = sMaterialAlpha[i];
        }
        if (sMaterialFlags & CHANGED_TEXTURE)
        {
            mat->texture = sMaterialTexture[i];
        }
    }
    // Makes a second reset do nothing and lets the next change save afresh.
    sMaterialFlags = 0;
}
