/*
 * Turns a loaded controller asset into a live UI element inside memory the caller supplies. The
 * record form constructs the object, swaps in a blank asset if the check fails, then hands over to
 * the typed form, which runs the shared UI set-up.
 */
#include "zUIController.h"

#include "xDynAsset.h"
#include "xString.h"
#include "xpkrschema.h"

#include <cstring>
#include <new>

namespace
{
zUIControllerAsset sBlank = {};
} // namespace

void zUIControllerRegisterSchema()
{
    static const xPKRSchemaStep controller[] = {xPKRS_U32(6),  xPKRS_U8(4),  xPKRS_U32(2),
                                                xPKRS_U8(4),   xPKRS_U32(6), // head to 80
                                                xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zUIControllerAsset::type_name()), controller);
}

void zUIController_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zUIController* ui = new (record) zUIController();
    zUIControllerAsset* a = reinterpret_cast<zUIControllerAsset*>(asset);
    if (!xDynAssetCheck<zUIControllerAsset>(asset, assetSize))
    {
        // A failed asset keeps its header, so the element still has its id, but every other field
        // becomes zero.
        std::memset(&sBlank, 0, sizeof(sBlank));
        sBlank.ui.head = *asset;
        // Zero links, because the blank has no link data behind it.
        sBlank.ui.head.base.linkCount = 0;
        a = &sBlank;
    }
    zUIController_Init(ui, a);
}

void zUIController_Init(zUIController* ui, zUIControllerAsset* asset)
{
    zUI_Init(ui, &asset->ui);
}

u32 zUIController::GetSortKey() const
{
    return asset->head.base.id;
}

void zUIController::DoInit()
{
    zUI::DoInit();
    SetLinks(sizeof(zUIControllerAsset));
}
