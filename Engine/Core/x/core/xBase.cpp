#include "xBase.h"

#include "xDebug.h"
#include "xSerial.h"

namespace
{
// Flags that say which record the object is (set by the entity and NPC
// initialisers).
constexpr u16 kRecordFlags = k_XBASE_IS_ENTITY | k_XBASE_IS_NPC;
} // namespace

void xBaseInit(xBase* obj, const xBaseAsset* asset)
{
    xASSERT(obj);
    xASSERT(asset);
    if (!obj || !asset)
    {
        return;
    }
    obj->id = asset->id;
    obj->baseType = asset->baseType;
    obj->linkCount = asset->linkCount;
    // What record the object carries is the initialisers' to say, never the
    // asset's: a portal whose asset claimed to be an entity would be read as
    // one.
    obj->baseFlags = (u16)(asset->baseFlags & ~kRecordFlags);
    obj->link = nullptr;
    xBaseValidate(obj);
}

void xBaseSetup(xBase* obj)
{
    xASSERT(obj);
}

void xBaseSave(xBase* obj, xSerial* s)
{
    xASSERT(obj);
    xASSERT(s);
    if (!obj || !s)
    {
        return;
    }
    s->Write_b1(xBaseIsEnabled(obj) ? 1 : 0);
}

void xBaseLoad(xBase* obj, xSerial* s)
{
    xASSERT(obj);
    xASSERT(s);
    if (!obj || !s)
    {
        return;
    }
    s32 enabled = 0;
    s->Read_b1(&enabled);
    if (enabled)
    {
        xBaseEnable(obj);
    }
    else
    {
        xBaseDisable(obj);
    }
}

void xBaseReset(xBase* obj, const xBaseAsset* asset)
{
    xASSERT(obj);
    xASSERT(asset);
    if (!obj || !asset)
    {
        return;
    }
    constexpr u16 kKept = k_XBASE_RECEIVES_SHADOWS | kRecordFlags;
    obj->baseFlags = (u16)((asset->baseFlags & ~kKept) | (obj->baseFlags & kKept));
    xBaseValidate(obj);
}

void xBaseValidate(xBase* obj)
{
    xASSERT(obj);
    if (obj)
    {
        obj->baseFlags |= k_XBASE_VALID;
    }
}

bool xBaseIsEnabled(const xBase* obj)
{
    xASSERT(obj);
    return obj && (obj->baseFlags & k_XBASE_ENABLED);
}

void xBaseEnable(xBase* obj)
{
    xASSERT(obj);
    if (obj)
    {
        obj->baseFlags |= k_XBASE_ENABLED;
    }
}

void xBaseDisable(xBase* obj)
{
    xASSERT(obj);
    if (obj)
    {
        obj->baseFlags &= (u16)~k_XBASE_ENABLED;
    }
}
