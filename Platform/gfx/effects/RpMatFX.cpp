// Material effects and multi-texture slots of the 3-D kit.

#include "RpMatFX.h"

#include "RwKit.h"
#include "RwMatrix.h"

#include <cstring>

namespace
{
// Keeps two optional records per material, one for material effects and one for multi-texture
// slots, plus a table of live multi-texture effects and a list of misc frames shared by all
// materials. The first effect setter makes the effects record, while slots exist only after
// RpMaterialMTCreate. Getters never allocate and return null, zero or -1 when a record is absent.
// Textures and multi-texture effects are held by reference count; frames and the owner's matrices
// are plain pointers. Two free functions release what a material holds, and rpMTEffectsReset
// forgets the shared state.
RpMatFXMaterialData* Data(RpMaterial* m)
{
    if (!m)
    {
        return nullptr;
    }
    if (!m->matFX)
    {
        // Only four fields are set below. SetTexture later tests and destroys any non-null old
        // pointer, so the texture fields depend on rwKitMalloc returning zeroed memory.
        m->matFX = static_cast<RpMatFXMaterialData*>(rwKitMalloc(sizeof(RpMatFXMaterialData)));
        if (!m->matFX)
        {
            RWMSG("RpMatFXMaterialSetEffects", "out of memory");
            return nullptr;
        }
        m->matFX->envCoefficient = 1.0f;
        m->matFX->bumpCoefficient = 1.0f;
        m->matFX->dualSrcBlend = 5; // source alpha, inverse source alpha
        m->matFX->dualDstBlend = 6;
    }
    return m->matFX;
}

void SetTexture(RwTexture*& slot, RwTexture* t)
{
    if (t)
    {
        // The new reference is taken before the old one is dropped, so setting the texture a slot
        // already holds keeps it alive: a count of 1 goes to 2 and back to 1. The other order
        // would pass through 0.
        RwTextureAddRef(t);
    }
    if (slot)
    {
        RwTextureDestroy(slot);
    }
    slot = t;
}

constexpr RwInt32 kMaxEffects = 64;
// Plain pointers for lookup by name, not counted in refCount. A null entry is a free slot, and
// holes appear wherever an effect was destroyed.
RpMTEffect* sEffects[kMaxEffects];
RwFrame* sMiscFrames[16];
RwInt32 sNumMiscFrames = 0;
} // namespace

RpMaterial* RpMatFXMaterialSetEffects(RpMaterial* material, RpMatFXMaterialFlags effects)
{
    // The modes are plain numbers from 0 to 6, not bits to combine. Checking before Data means a
    // bad value does not allocate a record.
    if (effects < rpMATFXEFFECTNULL || effects > rpMATFXEFFECTMAX)
    {
        RWMSG("RpMatFXMaterialSetEffects", "unknown effect %d", int(effects));
        return nullptr;
    }
    RpMatFXMaterialData* d = Data(material);
    if (!d)
    {
        return nullptr;
    }
    d->effects = effects;
    return material;
}

RpMatFXMaterialFlags RpMatFXMaterialGetEffects(const RpMaterial* material)
{
    return material && material->matFX ? RpMatFXMaterialFlags(material->matFX->effects) : rpMATFXEFFECTNULL;
}

// The body argument can use d, the material's record, made on first use, and value. With a null
// material or no memory the setter returns null and stores nothing.
#define MATFX_SETTER(Name, Type, body)                                                                                 \
    RpMaterial* Name(RpMaterial* material, Type value)                                                                 \
    {                                                                                                                  \
        RpMatFXMaterialData* d = Data(material);                                                                       \
        if (!d)                                                                                                        \
        {                                                                                                              \
            return nullptr;                                                                                            \
        }                                                                                                              \
        body;                                                                                                          \
        return material;                                                                                               \
    }

// The texture setters hold a reference through SetTexture. The frame setter only stores the
// pointer, so the frame must outlive its use by the material.
MATFX_SETTER(RpMatFXMaterialSetEnvMapTexture, RwTexture*, SetTexture(d->envTexture, value))
MATFX_SETTER(RpMatFXMaterialSetEnvMapFrame, RwFrame*, d->envFrame = value)
MATFX_SETTER(RpMatFXMaterialSetEnvMapCoefficient, RwReal, d->envCoefficient = value)
MATFX_SETTER(RpMatFXMaterialSetEnvMapFrameBufferAlpha, RwBool, d->envFBAlpha = value ? 1 : 0)
MATFX_SETTER(RpMatFXMaterialSetBumpMapTexture, RwTexture*, SetTexture(d->bumpTexture, value))
MATFX_SETTER(RpMatFXMaterialSetBumpMapCoefficient, RwReal, d->bumpCoefficient = value)
MATFX_SETTER(RpMatFXMaterialSetDualTexture, RwTexture*, SetTexture(d->dualTexture, value))

RwTexture* RpMatFXMaterialGetEnvMapTexture(const RpMaterial* m)
{
    return m && m->matFX ? m->matFX->envTexture : nullptr;
}
RwFrame* RpMatFXMaterialGetEnvMapFrame(const RpMaterial* m)
{
    return m && m->matFX ? m->matFX->envFrame : nullptr;
}
RwReal RpMatFXMaterialGetEnvMapCoefficient(const RpMaterial* m)
{
    // Without a record the result is 0, although a record freshly made by any setter starts at 1.
    return m && m->matFX ? m->matFX->envCoefficient : 0.0f;
}
RwBool RpMatFXMaterialGetEnvMapFrameBufferAlpha(const RpMaterial* m)
{
    return m && m->matFX ? m->matFX->envFBAlpha : 0;
}
RwTexture* RpMatFXMaterialGetBumpMapTexture(const RpMaterial* m)
{
    return m && m->matFX ? m->matFX->bumpTexture : nullptr;
}
RwReal RpMatFXMaterialGetBumpMapCoefficient(const RpMaterial* m)
{
    return m && m->matFX ? m->matFX->bumpCoefficient : 0.0f;
}
RwTexture* RpMatFXMaterialGetDualTexture(const RpMaterial* m)
{
    return m && m->matFX ? m->matFX->dualTexture : nullptr;
}

RpMaterial* RpMatFXMaterialSetDualBlendModes(RpMaterial* material, RwInt32 srcBlend, RwInt32 dstBlend)
{
    // Both factors must lie in 1 to 11. A bad pair is refused before anything is stored, so the
    // earlier pair stays in force.
    if (srcBlend < 1 || srcBlend > 11 || dstBlend < 1 || dstBlend > 11)
    {
        RWMSG("RpMatFXMaterialSetDualBlendModes", "bad blend pair %d, %d", srcBlend, dstBlend);
        return nullptr;
    }
    RpMatFXMaterialData* d = Data(material);
    if (!d)
    {
        return nullptr;
    }
    d->dualSrcBlend = srcBlend;
    d->dualDstBlend = dstBlend;
    return material;
}

// Stores the pointers without copying the matrices, so they must stay valid while the material
// uses them. Null clears the one it is passed for.
RpMaterial* RpMatFXMaterialSetUVTransformMatrices(RpMaterial* material, RwMatrix* baseTransform,
                                                  RwMatrix* dualTransform)
{
    RpMatFXMaterialData* d = Data(material);
    if (!d)
    {
        return nullptr;
    }
    d->baseTransform = baseTransform;
    d->dualTransform = dualTransform;
    return material;
}

const RpMaterial* RpMatFXMaterialGetUVTransformMatrices(const RpMaterial* material, RwMatrix** baseTransform,
                                                        RwMatrix** dualTransform)
{
    const RpMatFXMaterialData* d = material ? material->matFX : nullptr;
    if (baseTransform)
    {
        *baseTransform = d ? d->baseTransform : nullptr;
    }
    if (dualTransform)
    {
        *dualTransform = d ? d->dualTransform : nullptr;
    }
    return material;
}

RpAtomic* RpMatFXAtomicEnableEffects(RpAtomic* atomic)
{
    if (!atomic)
    {
        return nullptr;
    }
    atomic->matFXEnabled = 1;
    return atomic;
}

RwBool RpMatFXAtomicQueryEffects(const RpAtomic* atomic)
{
    return atomic ? atomic->matFXEnabled : 0;
}

// Needs a non-null material. Drops the texture references before freeing the record and leaves the
// frame alone. Clearing matFX makes a second call do nothing and lets a later setter start afresh.
void rpMatFXMaterialFree(RpMaterial* material)
{
    RpMatFXMaterialData* d = material->matFX;
    if (!d)
    {
        return;
    }
    SetTexture(d->envTexture, nullptr);
    SetTexture(d->bumpTexture, nullptr);
    SetTexture(d->dualTexture, nullptr);
    rwKitFree(d);
    material->matFX = nullptr;
}

// ---- multi-texture -------------------------------------------------------------

RpMTEffect* RpMTEffectCreate(const RwChar* name)
{
    // Takes the lowest free slot, before allocating, so a full table of 64 fails with nothing to
    // undo.
    RwInt32 slot = 0;
    while (slot < kMaxEffects && sEffects[slot])
    {
        slot++;
    }
    if (slot == kMaxEffects)
    {
        RWMSG("RpMTEffectCreate", "too many effects");
        return nullptr;
    }
    RpMTEffect* e = static_cast<RpMTEffect*>(rwKitMalloc(sizeof(RpMTEffect)));
    if (!e)
    {
        RWMSG("RpMTEffectCreate", "out of memory");
        return nullptr;
    }
    *e = RpMTEffect{};
    e->refCount = 1;
    e->sequence = rwKitNextSequence();
    RpMTEffectSetName(e, name);
    sEffects[slot] = e;
    return e;
}

RwBool RpMTEffectDestroy(RpMTEffect* effect)
{
    if (!effect)
    {
        return 0;
    }
    // Only the last reference frees the effect: with refCount 2, the first call just returns 1 and
    // the second goes on to the cleanup.
    if (--effect->refCount > 0)
    {
        return 1;
    }
    // The table entry has to go before the memory does, or RpMTEffectFind would compare names in
    // freed memory.
    for (RpMTEffect*& e : sEffects)
    {
        if (e == effect)
        {
            e = nullptr;
        }
    }
    if (effect->gc)
    {
        rwKitFree(effect->gc);
    }
    rwKitFree(effect);
    return 1;
}

RpMTEffect* RpGameCubeMTEffectCreate(RwInt32 numStages, RwInt32 numTexGens, RwInt32 numTexMatrices,
                                     RwInt32 numIndStages, RwInt32 numIndMatrices)
{
    const bool fits = numStages >= 0 && numStages <= rpGCMTMAXSTAGES && numTexGens >= 0 &&
                      numTexGens <= rpGCMTMAXTEXGENS && numTexMatrices >= 0 && numTexMatrices <= rpGCMTMAXTEXMATRICES &&
                      numIndStages >= 0 && numIndStages <= rpGCMTMAXINDSTAGES && numIndMatrices >= 0 &&
                      numIndMatrices <= rpGCMTMAXINDMATRICES;
    if (!fits)
    {
        RWMSG("RpGameCubeMTEffectCreate", "counts past the pipeline's limits");
        return nullptr;
    }
    RpGameCubeMTConfig* gc = static_cast<RpGameCubeMTConfig*>(rwKitMalloc(sizeof(RpGameCubeMTConfig)));
    if (!gc)
    {
        RWMSG("RpGameCubeMTEffectCreate", "out of memory");
        return nullptr;
    }
    *gc = RpGameCubeMTConfig{};
    gc->maxStages = RwUInt8(numStages);
    gc->maxTexGens = RwUInt8(numTexGens);
    gc->maxTexMatrices = RwUInt8(numTexMatrices);
    gc->maxIndStages = RwUInt8(numIndStages);
    gc->maxIndMatrices = RwUInt8(numIndMatrices);
    // The effect starts with an empty name, which the owner can set later. If creation fails,
    // nothing owns the configuration yet, so it is freed here.
    RpMTEffect* e = RpMTEffectCreate(nullptr);
    if (!e)
    {
        rwKitFree(gc);
        return nullptr;
    }
    e->gc = gc;
    return e;
}

RpGameCubeMTConfig* RpGameCubeMTEffectGetConfig(RpMTEffect* effect)
{
    return effect ? effect->gc : nullptr;
}

RpMTEffect* RpMTEffectAddRef(RpMTEffect* effect)
{
    if (effect)
    {
        effect->refCount++;
    }
    return effect;
}

const RwChar* RpMTEffectGetName(const RpMTEffect* effect)
{
    return effect ? effect->name : nullptr;
}

RpMTEffect* RpMTEffectSetName(RpMTEffect* effect, const RwChar* name)
{
    if (!effect)
    {
        return nullptr;
    }
    // Zeroing all 32 bytes and copying at most 31 guarantees a terminator, which strncpy omits
    // when the source fills its limit. Longer names are cut.
    std::memset(effect->name, 0, sizeof(effect->name));
    if (name)
    {
        std::strncpy(effect->name, name, sizeof(effect->name) - 1);
    }
    return effect;
}

// Creation does not reject duplicate names; the lowest slot wins. No reference is added, so a
// caller that keeps the result needs RpMTEffectAddRef.
RpMTEffect* RpMTEffectFind(const RwChar* name)
{
    for (RpMTEffect* e : sEffects)
    {
        if (e && name && std::strcmp(e->name, name) == 0)
        {
            return e;
        }
    }
    return nullptr;
}

RpMaterial* RpMaterialMTCreate(RpMaterial* material, RwUInt32 platform, RwInt32 numTextures)
{
    if (!material || numTextures < 1 || numTextures > rpMTMAXTEXTURES)
    {
        RWMSG("RpMaterialMTCreate", "bad slot count %d", numTextures);
        return nullptr;
    }
    RpMTMaterialData* d = static_cast<RpMTMaterialData*>(rwKitMalloc(sizeof(RpMTMaterialData)));
    if (!d)
    {
        RWMSG("RpMaterialMTCreate", "out of memory");
        return nullptr;
    }
    // The old set is released only once the new one is allocated, so running out of memory leaves
    // the material unchanged.
    rpMTMaterialFree(material);
    d->platform = platform;
    d->numTextures = numTextures;
    material->multiTexture = d;
    return material;
}

RpMaterial* RpMaterialMTDestroy(RpMaterial* material)
{
    if (!material)
    {
        return nullptr;
    }
    rpMTMaterialFree(material);
    return material;
}

RwInt32 RpMaterialMTGetNumTextures(const RpMaterial* material)
{
    return material && material->multiTexture ? material->multiTexture->numTextures : 0;
}

RpMaterial* RpMaterialMTSetTexture(RpMaterial* material, RwInt32 slot, RwTexture* texture)
{
    RpMTMaterialData* d = material ? material->multiTexture : nullptr;
    // The arrays have room for 8, but only the slots asked for count: with numTextures 3, slot 2
    // passes and slot 3 is refused.
    if (!d || slot < 0 || slot >= d->numTextures)
    {
        return nullptr;
    }
    SetTexture(d->textures[slot], texture);
    return material;
}

RwTexture* RpMaterialMTGetTexture(const RpMaterial* material, RwInt32 slot)
{
    const RpMTMaterialData* d = material ? material->multiTexture : nullptr;
    return d && slot >= 0 && slot < d->numTextures ? d->textures[slot] : nullptr;
}

RpMaterial* RpMaterialMTSetCoords(RpMaterial* material, RwInt32 slot, RwInt32 coordSet)
{
    RpMTMaterialData* d = material ? material->multiTexture : nullptr;
    if (!d || slot < 0 || slot >= d->numTextures || coordSet < 0 || coordSet > 7)
    {
        return nullptr;
    }
    d->coordSets[slot] = coordSet;
    return material;
}

RwInt32 RpMaterialMTGetCoords(const RpMaterial* material, RwInt32 slot)
{
    const RpMTMaterialData* d = material ? material->multiTexture : nullptr;
    // Failure is -1 because 0 is a valid coordinate set.
    return d && slot >= 0 && slot < d->numTextures ? d->coordSets[slot] : -1;
}

RpMaterial* RpMaterialMTSetEffect(RpMaterial* material, RpMTEffect* effect)
{
    RpMTMaterialData* d = material ? material->multiTexture : nullptr;
    if (!d)
    {
        return nullptr;
    }
    // Adding before dropping keeps the effect alive when it is set again with refCount 1. Both
    // calls accept null, so a null effect clears the field.
    RpMTEffectAddRef(effect);
    RpMTEffectDestroy(d->effect);
    d->effect = effect;
    return material;
}

RpMTEffect* RpMaterialMTGetEffect(const RpMaterial* material)
{
    return material && material->multiTexture ? material->multiTexture->effect : nullptr;
}

RpMaterial* RpMaterialMTSetCallBacks(RpMaterial* material, const RpMTCallBack callBacks[3])
{
    RpMTMaterialData* d = material ? material->multiTexture : nullptr;
    if (!d || !callBacks)
    {
        return nullptr;
    }
    for (int i = 0; i < 3; i++)
    {
        d->callBacks[i] = callBacks[i];
    }
    return material;
}

RwBool RpGameCubeMTSetMiscFrameArray(RwFrame** frames, RwInt32 count)
{
    if (count < 0 || count > 16 || (count && !frames))
    {
        return 0;
    }
    // All 16 entries are rewritten so that nothing remains of a longer earlier list. With count 2,
    // entries 2 to 15 become null and frames is not read there.
    for (RwInt32 i = 0; i < 16; i++)
    {
        sMiscFrames[i] = i < count ? frames[i] : nullptr;
    }
    sNumMiscFrames = count;
    return 1;
}

// The index counts from 0, so a matrix with refFrame 17 means index 1 here.
RwFrame* rpMTMiscFrame(RwInt32 index)
{
    return index >= 0 && index < sNumMiscFrames ? sMiscFrames[index] : nullptr;
}

// Needs a non-null material. The effect loses one reference and survives if its creator or another
// material still holds one.
void rpMTMaterialFree(RpMaterial* material)
{
    RpMTMaterialData* d = material->multiTexture;
    if (!d)
    {
        return;
    }
    for (RwInt32 i = 0; i < d->numTextures; i++)
    {
        SetTexture(d->textures[i], nullptr);
    }
    RpMTEffectDestroy(d->effect);
    rwKitFree(d);
    material->multiTexture = nullptr;
}

// Stale entries would keep slots occupied and make RpMTEffectFind read memory that no longer
// exists.
void rpMTEffectsReset()
{
    // The kit's memory is gone with the engine; forget, do not free.
    for (RpMTEffect*& e : sEffects)
    {
        e = nullptr;
    }
    for (RwFrame*& f : sMiscFrames)
    {
        f = nullptr;
    }
    sNumMiscFrames = 0;
}
