/*
 * Turns a zip line record into a live object in two steps, then lets events change its state.
 * Creation checks the record, installs the event handler and starts the object enabled with no
 * dismount seen. Scene setup resolves the record's ids into an entity and a spline, so both
 * pointers have meaning only after it has run. Events touch just the two state bytes.
 */
#include "zZipLine.h"
#include "zPropInit.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xNurbs.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cstring>

namespace
{
// The head, the dismount byte and its pad, then eight 32-bit fields.
const xPKRSchemaStep s_zlinSchema[] = {xPKRS_BaseHead(), xPKRS_U8(4), xPKRS_U32(8), xPKRS_Links(), xPKRS_End()};
} // namespace

void zZipLineRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("ZLIN"), s_zlinSchema);
}

void zZipLineInit(void* zipline, void* asset)
{
    zZipLineInit(static_cast<zZipLine*>(zipline), static_cast<zZipLineAsset*>(asset), zPropTableAssetSize(asset));
}

void zZipLineInit(zZipLine* zip, zZipLineAsset* asset, u32 assetSize)
{
    if (!zPropInitBegin(zip, asset, assetSize, eBaseTypeZipLine, sizeof(zZipLineAsset), "Zip line"))
    {
        return;
    }
    xBaseInit(zip, &asset->base);
    zip->eventFunc = zZipLineEventCB;
    zip->asset = asset;
    // The links lie directly behind the 44-byte record, so asset + 1 is the first of them.
    zip->link = asset->base.linkCount ? reinterpret_cast<const xLinkAsset*>(asset + 1) : nullptr;
    zip->enabled = 1;
    zip->gotDismount = 0;
}

void zZipLineSetup(zZipLine* zip, zScene*)
{
    // A null asset means creation did not complete, so there are no ids to resolve.
    if (zip == nullptr || zip->asset == nullptr)
    {
        return;
    }
    const zZipLineAsset* a = zip->asset;
    zip->boundEntity = nullptr;
    if (a->boundEntityID != 0)
    {
        xBase* b = zSceneFindObject(a->boundEntityID);
        // The id may name an object of another kind, so the entity bit is tested before the
        // downcast.
        if (b == nullptr || (b->baseFlags & k_XBASE_IS_ENTITY) == 0)
        {
            OSReport("Can't find zipline's bound Entity with id 0x%08x\n", a->boundEntityID);
        }
        else
        {
            zip->boundEntity = static_cast<xEnt*>(b);
        }
    }
    // Cleared ahead of the early return, so a repeated setup cannot keep an earlier spline.
    zip->spline = nullptr;
    if (a->startSplineID == 0)
    {
        OSReport("Zipline %s exists without a spline ID\n", zSceneGetName(zip));
        return;
    }
    zip->spline = static_cast<xNurbs*>(xSTFindAssetOfType(a->startSplineID, xFourCC("SPLN")));
    if (zip->spline == nullptr)
    {
        OSReport("Can't find zipline's spline with id 0x%08x\n", a->startSplineID);
    }
}

s32 zZipLineEventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeZipLine, "zipline && zipline->baseType == eBaseTypeZipLine");
    if (to == nullptr || to->baseType != eBaseTypeZipLine)
    {
        return 1;
    }
    zZipLine* zip = static_cast<zZipLine*>(to);
    switch (event)
    {
    case eEventOn:
        zip->enabled = 1;
        break;
    case eEventOff:
        zip->enabled = 0;
        break;
    // Events only raise this mark; in this code creation alone lowers it.
    case eEventZipLineDismount:
        zip->gotDismount = 1;
        break;
    default:
        break;
    }
    return 1;
}
