#include "xBase.h"

#include "xDebug.h"
#include "xSerial.h"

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
    obj->baseFlags = asset->baseFlags;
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
    obj->baseFlags = (u16)((asset->baseFlags & ~k_XBASE_RECEIVES_SHADOWS) | (obj->baseFlags & k_XBASE_RECEIVES_SHADOWS));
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
