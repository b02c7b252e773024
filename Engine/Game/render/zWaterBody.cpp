/*
 * Builds water body objects from their assets, follows their visibility events and answers which
 * entity a body names. The loader takes one of two paths: a whole asset is kept by pointer and
 * read later by get_bodyID, while a short one leaves a body without asset or links that reports id
 * 0. Scene code reaches the ids by index through zSceneGetWaterBodyID.
 */
#include "zWaterBody.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xpkrschema.h"
#include "xString.h"
#include "zBase.h"
#include "zEntSimpleObj.h"
#include "zGameCalls.h"

#include <new>

void zWaterBody::RegisterSchemas()
{
    static const xPKRSchemaStep layout[] = {xPKRS_U32(6), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void zWaterBody::load(void* record, xDynAsset* asset, u32 asset_size)
{
    zWaterBody* obj = new (record) zWaterBody();
    load(*obj, *asset, asset_size);
}

void zWaterBody::load(xBase& data, xDynAsset& asset, unsigned long asset_size)
{
    zWaterBody& obj = static_cast<zWaterBody&>(data);
    if (xDynAssetCheck<asset_type>(&asset, u32(asset_size)))
    {
        obj.load(reinterpret_cast<const asset_type&>(asset));
        return;
    }
    // Too short for its record or its links: a body that names nothing.
    *static_cast<xBase*>(&obj) = xBase{};
    // The base is read only when the asset holds at least its header. linkCount is cleared after
    // xBaseInit, since the links themselves may be cut off.
    if (asset_size >= sizeof(xDynAsset))
    {
        xBaseInit(&obj, &asset.base);
    }
    obj.baseType = eBaseTypeWaterBody;
    obj.eventFunc = cb_dispatch;
    obj.linkCount = 0;
    obj.link = nullptr;
    obj.asset = nullptr;
    obj.body_id = -1;
    obj.visible = 0;
}

void zWaterBody::load(const asset_type& a)
{
    *static_cast<xBase*>(this) = xBase{};
    xBaseInit(this, &a.head.base);
    baseType = eBaseTypeWaterBody;
    eventFunc = cb_dispatch;
    // The asset is not copied, so its memory must outlive the body. The member body_id stays -1;
    // the id callers get comes from the asset.
    asset = &a;
    link = a.head.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    body_id = -1;
    visible = (a.flags & asset_type::FLAG_VISIBLE) ? 1 : 0;
}

u32 zWaterBody::get_bodyID() const
{
    return asset ? asset->body_id : 0;
}

s32 zWaterBody::cb_dispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (!to)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeWaterBody, "e.baseType == eBaseTypeWaterBody");
    if (to->baseType != eBaseTypeWaterBody)
    {
        return 1;
    }
    zWaterBody& b = static_cast<zWaterBody&>(*to);
    switch (event)
    {
    case eEventVisible:
    case eEventVisibilityCullOff:
        b.show();
        break;
    case eEventInvisible:
    case eEventVisibilityCullOn:
        b.hide();
        break;
    default:
        break;
    }
    return 1;
}

u32 zSceneGetWaterBodyID(u32 index)
{
    u32 count = 0;
    xBase* bodies = zSceneGetObjects(eBaseTypeWaterBody, &count);
    // The cast comes before the index so that the step is the size of a zWaterBody and not of an
    // xBase.
    return bodies && index < count ? static_cast<zWaterBody*>(bodies)[index].get_bodyID() : 0;
}
