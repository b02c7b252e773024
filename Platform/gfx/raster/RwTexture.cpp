// Textures and texture dictionaries of the 3-D kit.

#include "RwTexture.h"

#include "RwKit.h"

#include <cstring>

namespace
{
// Reference-counted textures live in doubly linked dictionaries, and every dictionary made here
// joins one singly linked list until it is destroyed. A texture belongs to at most one dictionary,
// and adding it hands over the caller's reference instead of taking a new one. Lookup by name goes
// to the installed read callback when there is one, otherwise to the current dictionary, and a
// dictionary hit gains a reference that the caller must drop. The variables below are shared by
// all callers without locking, and rwTextureReset puts them back to their starting values.
RwTextureCallBackRead sReadCallBack = nullptr;
RwTexDictionary* sCurrent = nullptr;
RwTexDictionary* sDictionaries = nullptr;
RwBool sMipmapping = 0;
RwBool sAutoMipmapping = 0;

// Fills a fixed-size name field. A null source gives an empty name, and a long one is cut to
// rwTEXTUREBASENAMELENGTH - 1 characters. The source must not be the destination itself, because
// the field is cleared before the copy.
void CopyName(RwChar* dst, const RwChar* src)
{
    std::memset(dst, 0, rwTEXTUREBASENAMELENGTH);
    if (src)
    {
        // strncpy adds no terminator when it runs out of room, so the last byte is left to the
        // zero written by memset.
        std::strncpy(dst, src, rwTEXTUREBASENAMELENGTH - 1);
    }
}

// Compares without regard to ASCII case, so "Wall" equals "wALL". Both sides are read up to the
// first difference, a shared terminator or the field length, so neither may be null.
bool SameName(const RwChar* a, const RwChar* b)
{
    for (int i = 0; i < rwTEXTUREBASENAMELENGTH; i++)
    {
        RwChar ca = a[i], cb = b[i];
        ca = (ca >= 'A' && ca <= 'Z') ? RwChar(ca + 32) : ca;
        cb = (cb >= 'A' && cb <= 'Z') ? RwChar(cb + 32) : cb;
        if (ca != cb)
        {
            return false;
        }
        if (ca == 0)
        {
            return true;
        }
    }
    return true;
}
} // namespace

RwTexture* RwTextureCreate(RwRaster* raster)
{
    RwTexture* t = static_cast<RwTexture*>(rwKitMalloc(sizeof(RwTexture)));
    if (!t)
    {
        RWMSG("RwTextureCreate", "out of memory");
        return nullptr;
    }
    t->raster = raster;
    t->refCount = 1;
    // Packs the defaults as filter 1, U mode 1 and V mode 1, which gives 0x1101. The names and
    // dictionary links are not assigned in this function, yet RwTexDictionaryRemoveTexture reads
    // the dict pointer, so the block has to arrive zeroed.
    t->filterAddressing = rwFILTERNEAREST | (rwTEXTUREADDRESSWRAP << 8) | (rwTEXTUREADDRESSWRAP << 12);
    t->sequence = rwKitNextSequence();
    rwKitObjectCreated(rwKITTEXTURE);
    return t;
}

RwBool RwTextureDestroy(RwTexture* texture)
{
    if (!texture)
    {
        return 0;
    }
    // With two holders, the first call only lowers the count to 1 and still reports success; the
    // second goes on to free the texture.
    if (--texture->refCount > 0)
    {
        return 1;
    }
    // Unlink before the memory goes, or the neighbours and the dictionary's ends would keep
    // pointing at a freed texture.
    RwTexDictionaryRemoveTexture(texture);
    if (texture->raster)
    {
        RwRasterDestroy(texture->raster);
    }
    rwKitFree(texture);
    rwKitObjectDestroyed(rwKITTEXTURE);
    return 1;
}

RwTexture* RwTextureAddRef(RwTexture* texture)
{
    texture->refCount++;
    return texture;
}

RwRaster* RwTextureGetRaster(const RwTexture* texture)
{
    return texture ? texture->raster : nullptr;
}

// Only swaps the pointer. The raster held before is not destroyed, while the new one will be
// destroyed with the texture's last reference.
RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster)
{
    texture->raster = raster;
    return texture;
}

RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name)
{
    CopyName(texture->name, name);
    return texture;
}

RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName)
{
    CopyName(texture->mask, maskName);
    return texture;
}

const RwChar* RwTextureGetName(RwTexture* texture)
{
    return texture->name;
}

const RwChar* RwTextureGetMaskName(RwTexture* texture)
{
    return texture->mask;
}

RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwTextureFilterMode filtering)
{
    if (filtering < rwFILTERNEAREST || filtering > rwFILTERLINEARMIPLINEAR)
    {
        RWMSG("RwTextureSetFilterMode", "bad filter mode %d", int(filtering));
        return nullptr;
    }
    // Replaces the low byte and leaves the address modes alone: 0x1101 with linear filtering (2)
    // becomes 0x1102.
    texture->filterAddressing = (texture->filterAddressing & ~0xFFu) | RwUInt32(filtering);
    return texture;
}

RwTextureFilterMode RwTextureGetFilterMode(const RwTexture* texture)
{
    return RwTextureFilterMode(texture->filterAddressing & 0xFF);
}

RwTexture* RwTextureSetAddressingU(RwTexture* texture, RwTextureAddressMode a)
{
    if (a < rwTEXTUREADDRESSWRAP || a > rwTEXTUREADDRESSBORDER)
    {
        return nullptr;
    }
    // Only bits 8-11 change, so clamp (3) turns 0x1101 into 0x1301. An out-of-range mode was
    // turned away above with the texture untouched.
    texture->filterAddressing = (texture->filterAddressing & ~0xF00u) | (RwUInt32(a) << 8);
    return texture;
}

RwTexture* RwTextureSetAddressingV(RwTexture* texture, RwTextureAddressMode a)
{
    if (a < rwTEXTUREADDRESSWRAP || a > rwTEXTUREADDRESSBORDER)
    {
        return nullptr;
    }
    texture->filterAddressing = (texture->filterAddressing & ~0xF000u) | (RwUInt32(a) << 12);
    return texture;
}

RwTexture* RwTextureSetAddressing(RwTexture* texture, RwTextureAddressMode a)
{
    // Both setters accept the same range, so a bad mode fails at U before either axis has changed.
    return RwTextureSetAddressingU(texture, a) ? RwTextureSetAddressingV(texture, a) : nullptr;
}

RwTextureAddressMode RwTextureGetAddressingU(const RwTexture* texture)
{
    return RwTextureAddressMode((texture->filterAddressing >> 8) & 0xF);
}

RwTextureAddressMode RwTextureGetAddressingV(const RwTexture* texture)
{
    return RwTextureAddressMode((texture->filterAddressing >> 12) & 0xF);
}

RwBool RwTextureSetMipmapping(RwBool enable)
{
    sMipmapping = enable ? 1 : 0;
    return 1;
}
RwBool RwTextureGetMipmapping()
{
    return sMipmapping;
}
RwBool RwTextureSetAutoMipmapping(RwBool enable)
{
    sAutoMipmapping = enable ? 1 : 0;
    return 1;
}
RwBool RwTextureGetAutoMipmapping()
{
    return sAutoMipmapping;
}

RwBool RwTextureSetReadCallBack(RwTextureCallBackRead callBack)
{
    sReadCallBack = callBack;
    return 1;
}

RwTextureCallBackRead RwTextureGetReadCallBack()
{
    return sReadCallBack;
}

RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName)
{
    if (!name)
    {
        return nullptr;
    }
    if (sReadCallBack)
    {
        // The callback's answer is final: a null from it does not fall through to the dictionary,
        // and no reference is added here to what it returns.
        return sReadCallBack(name, maskName);
    }
    RwTexture* t = sCurrent ? RwTexDictionaryFindNamedTexture(sCurrent, name) : nullptr;
    // The dictionary keeps its own reference, so the caller gets an extra one to release with
    // RwTextureDestroy. The mask name plays no part in this lookup.
    return t ? RwTextureAddRef(t) : nullptr;
}

RwTexDictionary* RwTexDictionaryCreate()
{
    RwTexDictionary* d = static_cast<RwTexDictionary*>(rwKitMalloc(sizeof(RwTexDictionary)));
    if (!d)
    {
        RWMSG("RwTexDictionaryCreate", "out of memory");
        return nullptr;
    }
    d->sequence = rwKitNextSequence();
    d->next = sDictionaries;
    sDictionaries = d;
    rwKitObjectCreated(rwKITTEXDICTIONARY);
    return d;
}

RwBool RwTexDictionaryDestroy(RwTexDictionary* dict)
{
    if (!dict)
    {
        return 0;
    }
    while (dict->first)
    {
        RwTexture* t = dict->first;
        // Unlinking first moves dict->first on, so the loop ends even when the texture survives.
        // One with a count of 2 lives on with a count of 1 and no dictionary.
        RwTexDictionaryRemoveTexture(t);
        RwTextureDestroy(t);
    }
    // Walks the links themselves rather than the nodes, so removing the head of the list needs no
    // special case.
    for (RwTexDictionary** link = &sDictionaries; *link; link = &(*link)->next)
    {
        if (*link == dict)
        {
            *link = dict->next;
            break;
        }
    }
    // Without this, RwTextureRead would search a freed dictionary.
    if (sCurrent == dict)
    {
        sCurrent = nullptr;
    }
    rwKitFree(dict);
    rwKitObjectDestroyed(rwKITTEXDICTIONARY);
    return 1;
}

RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture)
{
    if (!dict || !texture)
    {
        return nullptr;
    }
    // Must come before dict->last is read: the texture may already be that last entry, and adding
    // it again moves it to the end. The reference count does not change.
    RwTexDictionaryRemoveTexture(texture);
    texture->dict = dict;
    texture->dictPrev = dict->last;
    texture->dictNext = nullptr;
    (dict->last ? dict->last->dictNext : dict->first) = texture;
    dict->last = texture;
    return texture;
}

// Unlinks in constant time, with the dictionary's first and last standing in for a missing
// neighbour. A null or unattached texture is returned unchanged, which lets RwTextureDestroy and
// RwTexDictionaryAddTexture call it unconditionally.
RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture)
{
    RwTexDictionary* d = texture ? texture->dict : nullptr;
    if (!d)
    {
        return texture;
    }
    (texture->dictPrev ? texture->dictPrev->dictNext : d->first) = texture->dictNext;
    (texture->dictNext ? texture->dictNext->dictPrev : d->last) = texture->dictPrev;
    texture->dict = nullptr;
    texture->dictNext = texture->dictPrev = nullptr;
    return texture;
}

// Returns the earliest added match when names repeat, and adds no reference. A null dictionary
// gives null.
RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name)
{
    for (RwTexture* t = dict ? dict->first : nullptr; t; t = t->dictNext)
    {
        if (SameName(t->name, name))
        {
            return t;
        }
    }
    return nullptr;
}

const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dict, RwTextureCallBack fpCallBack,
                                                     void* data)
{
    for (RwTexture* t = dict ? dict->first : nullptr; t;)
    {
        RwTexture* next = t->dictNext; // the callback may remove t
        // A null from the callback stops the walk, but the dictionary is returned either way. The
        // callback must not free the following texture, whose pointer is already held.
        if (!fpCallBack(t, data))
        {
            break;
        }
        t = next;
    }
    return dict;
}

RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict)
{
    // Takes no ownership; null is allowed and makes dictionary lookups find nothing.
    sCurrent = dict;
    return dict;
}

RwTexDictionary* RwTexDictionaryGetCurrent()
{
    return sCurrent;
}

// Counts by walking the list, so the cost grows with the dictionary.
RwInt32 RwTexDictionaryGetNumTextures(const RwTexDictionary* dict)
{
    RwInt32 n = 0;
    for (RwTexture* t = dict ? dict->first : nullptr; t; t = t->dictNext)
    {
        n++;
    }
    return n;
}

// Forgets the lists without walking them or destroying their entries, since the nodes may no
// longer be readable.
void rwTextureReset()
{
    sReadCallBack = nullptr;
    sCurrent = nullptr;
    sDictionaries = nullptr; // their memory went with the engine's
    sMipmapping = sAutoMipmapping = 0;
}
