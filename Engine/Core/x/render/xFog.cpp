/*
 * Turns level events into camera fog settings. Init ties an object to its asset and installs
 * xFogEventCB; after that an on event copies the asset's values into a parameter block for
 * iCameraSetFogParams, and an off event passes null. _xFog adds no on/off state of its own, so an
 * off event sent to one object also clears fog that another has set.
 */
#include "xFog.h"

#include "RwRenderState.h"
#include "iCamera.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xpkrschema.h"
#include "zBase.h"

void xFogInit(void* b, void* asset)
{
    xFogInit(static_cast<xBase*>(b), static_cast<xFogAsset*>(asset));
}

void xFogInit(xBase* b, xFogAsset* asset)
{
    xASSERTMSG(b, "t");
    xASSERTMSG(asset, "t->tasset");
    if (!b || !asset)
    {
        return;
    }
    _xFog* fog = static_cast<_xFog*>(b);
    xBaseInit(fog, &asset->base);
    // The links lie directly behind the 36-byte asset, so asset must point into its full loaded
    // block. linkCount is read only after xBaseInit has run.
    fog->link = fog->linkCount ? reinterpret_cast<const xLinkAsset*>(asset + 1) : nullptr;
    fog->eventFunc = xFogEventCB;
    fog->tasset = asset;
}

void xFogReset(_xFog* fog)
{
    xASSERTMSG(fog, "t");
    if (fog && fog->tasset)
    {
        xBaseReset(fog, &fog->tasset->base);
    }
}

void xFogSave(_xFog* fog, xSerial* s)
{
    xASSERTMSG(fog, "ent");
    xASSERTMSG(s, "s");
    if (fog && s)
    {
        xBaseSave(fog, s);
    }
}

void xFogLoad(_xFog* fog, xSerial* s)
{
    xASSERTMSG(fog, "ent");
    xASSERTMSG(s, "s");
    if (fog && s)
    {
        xBaseLoad(fog, s);
    }
}

s32 xFogEventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "to");
    xASSERTMSG(!to || to->baseType == eBaseTypeFog, "to->baseType == eBaseTypeFog");
    if (!to || to->baseType != eBaseTypeFog)
    {
        // Every path returns 1, so the sender can't tell an ignored event from a handled one.
        return 1;
    }
    _xFog* fog = static_cast<_xFog*>(to);
    switch (event)
    {
    case eEventOn:
    {
        const xFogAsset* a = fog->tasset;
        xASSERTMSG(a, "t->tasset");
        if (!a)
        {
            break;
        }
        // Whatever type the asset names, the fog is linear.
        iFogParams p;
        p.type = rwFOGTYPELINEAR;
        p.start = a->fogStart;
        p.stop = a->fogStop;
        p.density = a->fogDensity;
        p.fogcolor = RwRGBA{a->fogColor[0], a->fogColor[1], a->fogColor[2], a->fogColor[3]};
        p.bgcolor = RwRGBA{a->bkgndColor[0], a->bkgndColor[1], a->bkgndColor[2], a->bkgndColor[3]};
        p.table = nullptr;
        iCameraSetFogParams(&p, a->transitionTime);
        break;
    }
    case eEventOff:
        iCameraSetFogParams(nullptr, 0.0f);
        break;
    case eEventReset:
    case eEventDebugReset:
        xFogReset(fog);
        break;
    default:
        break;
    }
    return 1;
}

void xFogClearFog()
{
    iCameraSetFogParams(nullptr, 0.0f);
}

void xFogUpdate(xBase* fog, xScene* sc, f32)
{
    xASSERTMSG(fog, "t");
    xASSERTMSG(sc, "sc");
    xASSERTMSG(!fog || fog->baseType == eBaseTypeFog, "t->baseType == eBaseTypeFog");
    (void)fog;
    (void)sc;
}

void xFogRegisterSchemas()
{
    // The steps must follow xFogAsset in order: 8 bytes of base, 8 of colours, 16 of floats and 4
    // for type and padding make 36, then the links.
    static const xPKRSchemaStep fog[] = {xPKRS_BaseHead(), xPKRS_U8(8),   xPKRS_F32(4),
                                         xPKRS_U8(4),      xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegister(xFourCC("FOG "), fog);
}
