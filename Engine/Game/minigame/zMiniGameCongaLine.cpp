/*
 * Creates and registers a conga line game through the shared loader and describes its asset's
 * layout to the schema registry.
 */
#include "zMiniGameCongaLine.h"

#include "xString.h"
#include "xpkrschema.h"

namespace
{
// The head's dispatcher id and the first stage, then the links.
const xPKRSchemaStep s_congaSchema[] = {xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};
} // namespace

void zMiniGameCongaLine::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zMiniGameCreate<zMiniGameCongaLine, zMiniGameAssetCongaLine>(record, asset, assetSize);
}

void zMiniGameCongaLine::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // The cast to the full class comes before the one to void, so the loader constructs at the
    // start of the complete object.
    Init(static_cast<void*>(static_cast<zMiniGameCongaLine*>(&b)), &asset, (u32)assetSize);
}

zMiniGameCongaLine::zMiniGameCongaLine(zMiniGameAssetCongaLine* a) : zMiniGameBase(&a->base)
{
    gameType = MG_GAMETYPE_CONGALINE;
    // The links begin right after the fixed record.
    link = xBaseAssetLinks(a, sizeof(zMiniGameAssetCongaLine));
}

void zMiniGameCongaLineRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetCongaLine::type_name()), s_congaSchema);
}
