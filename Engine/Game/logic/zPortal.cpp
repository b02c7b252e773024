/*
 * Ties portal records to their assets and acts on the events portals receive. zPortalInit comes
 * first: it stores the asset that zPortalReset needs and installs zPortalEventCB. Reset events
 * then go to zPortalReset, and a teleport event hands the portal to zSceneSwitch.
 */
#include "zPortal.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zEconomics.h"
#include "zSceneReset.h"

namespace
{
// Behind the 8-byte base head come the camera and marker ids, the angle and the scene id: 8 + 8 +
// 4 + 4 = 24 bytes, the size of xPortalAsset.
const xPKRSchemaStep s_portalSchema[] = {xPKRS_BaseHead(), xPKRS_U32(2),  xPKRS_F32(1),
                                         xPKRS_U32(1),     xPKRS_Links(), xPKRS_End()};
} // namespace

void zPortalInit(void* portal, void* passet)
{
    zPortalInit(static_cast<_zPortal*>(portal), static_cast<xPortalAsset*>(passet));
}

void zPortalInit(_zPortal* portal, xPortalAsset* passet)
{
    xASSERT(portal);
    xASSERT(passet);
    if (portal == nullptr || passet == nullptr)
    {
        return;
    }
    xBaseInit(portal, &passet->base);
    xASSERT(portal->baseType == eBaseTypePortal);
    portal->passet = passet;
    portal->eventFunc = zPortalEventCB;
    portal->link = xBaseAssetLinks(passet, sizeof(xPortalAsset));
}

void zPortalReset(_zPortal* portal)
{
    xASSERT(portal);
    if (portal == nullptr)
    {
        return;
    }
    xASSERTMSG(portal->passet, "ent->passet");
    if (portal->passet == nullptr)
    {
        return;
    }
    xBaseReset(portal, &portal->passet->base);
}

void zPortalSave(_zPortal* portal, xSerial* s)
{
    xBaseSave(portal, s);
}

void zPortalLoad(_zPortal* portal, xSerial* s)
{
    xBaseLoad(portal, s);
}

s32 zPortalEventCB(xBase*, xBase* to, u32 toEvent, const f32* toParam, xBase*, u32)
{
    if (to == nullptr)
    {
        return 1;
    }
    _zPortal* portal = static_cast<_zPortal*>(to);
    switch (toEvent)
    {
    case eEventDebugReset:
    case eEventReset:
        zPortalReset(portal);
        break;
    case eEventTeleportPlayer:
    {
        // Without parameters the portal leads to its scene the ordinary
        // way: no forced reload, not a move within the scene.
        const f32 p0 = toParam ? toParam[0] : 0.0f;
        const f32 p1 = toParam ? toParam[1] : 0.0f;
        zSceneSwitch(portal, p0 != 0.0f ? 1 : 0, p1 != 0.0f, 0);
        // The bonus goes with moves whose second parameter is zero, those not marked as within the
        // scene. Parameters 1, 0 ask for a forced reload and give the bonus; 0, 1 do neither.
        if (p1 == 0.0f)
        {
            zEconomics::GiveLevelCompletionBonus();
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

void zPortalRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("PORT"), s_portalSchema);
}
