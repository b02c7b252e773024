/*
 * Makes a platform copy the model matrix of a character. Init builds a connector in the memory
 * given, and its constructor looks up the platform and appends the connector to the list at head.
 * UpdateAll walks that list each frame, and a connector's first Update finds the character and
 * keeps it for later frames. Exit must run before the scene's memory is reused, as the list links
 * the records themselves.
 */
#include "zPlayerLocationPlatformConnector.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xModel.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zNPCCommon.h"

#include <new>

zPlayerLocationPlatformConnector* zPlayerLocationPlatformConnector::head = nullptr;

namespace
{
// The two whole numbers are platformId and playerId, so this list must change together with the
// asset struct.
const xPKRSchemaStep s_connectorSchema[] = {xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};

// Gives the reports an empty string for an object without a name, since %s must not get null.
const char* Name(xBase* b)
{
    const char* n = zSceneGetName(b);
    return n != nullptr ? n : "";
}
} // namespace

void zPlayerLocationPlatformConnectorRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zPlayerLocationPlatformConnectorAsset::type_name()), s_connectorSchema);
}

void zPlayerLocationPlatformConnector::Init(void* memory, xDynAsset* asset, u32 size)
{
    if (memory == nullptr)
    {
        return;
    }
    if (!xDynAssetCheck<zPlayerLocationPlatformConnectorAsset>(asset, size))
    {
        // Too short to use: an inert connector that only answers to its id.
        zPlayerLocationPlatformConnector* c = new (memory) zPlayerLocationPlatformConnector(nullptr);
        // The constructor returns early for a null asset, so the head is filled in here. The id is
        // read only if the data is long enough to hold it.
        c->id = asset != nullptr && size >= sizeof(xBaseAsset) ? asset->base.id : 0;
        c->baseType = eBaseTypePlayerLocationPlatform;
        return;
    }
    new (memory) zPlayerLocationPlatformConnector(reinterpret_cast<zPlayerLocationPlatformConnectorAsset*>(asset));
}

// The platform is looked up here, so it must be findable in the scene before its connector is
// built. If it is not, platform stays null, but the connector still joins the list and Update does
// nothing for it.
zPlayerLocationPlatformConnector::zPlayerLocationPlatformConnector(zPlayerLocationPlatformConnectorAsset* a)
{
    if (a == nullptr)
    {
        return;
    }
    xBaseInit(this, &a->dyn.base);
    asset = a;
    if (a->platformId == 0)
    {
        OSReport("The player location platform \"%s\" doesn't have a platform specified\n", Name(this));
    }
    else
    {
        xBase* b = zSceneFindObject(a->platformId);
        if (b == nullptr || b->baseType != eBaseTypePlatform)
        {
            OSReport("The player location platform \"%s\" can't find its platform widget (ID=0x%08x)\n", Name(this),
                     a->platformId);
        }
        else
        {
            platform = static_cast<xEnt*>(b);
        }
    }
    // The links lie directly after the asset record, hence a + 1.
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    next = nullptr;
    firstUpdate = 1;
    // Walks the pointers rather than the records, so that an empty list needs no case of its own:
    // at then still points to head.
    zPlayerLocationPlatformConnector** at = &head;
    while (*at != nullptr)
    {
        at = &(*at)->next;
    }
    *at = this;
}

void zPlayerLocationPlatformConnector::Update(f32)
{
    // The character is looked up once, at the first update and not at construction, so it may be
    // created after the connector. A failed lookup is not tried again.
    if (firstUpdate)
    {
        firstUpdate = 0;
        attachEnt = nullptr;
        if (asset->playerId == 0)
        {
            OSReport("The player location platform \"%s\" doesn't have a player specified\n", Name(this));
        }
        else if (xBase* b = zSceneFindObject(asset->playerId); b == nullptr)
        {
            OSReport("The player location platform \"%s\" can't find its player widget (ID=0x%08x)\n", Name(this),
                     asset->playerId);
        }
        else if (b->baseType == eBaseTypePlayer || zINPC::IsNPCEntity(b))
        {
            attachEnt = (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
        }
        else if (zINPC::IsNPCBase(b))
        {
            // An NPC object that is not itself an entity is followed through the entity it owns.
            attachEnt = zINPC::GetNPCEnt(b);
        }
        else
        {
            xFAIL("Unknown entity type for Player Location Platform");
        }
    }
    // A missing character or one without a model leaves the platform where it is.
    if (platform == nullptr || attachEnt == nullptr || attachEnt->model == nullptr || attachEnt->model->Mat == nullptr)
    {
        return;
    }
    const xMat4x3& m = *attachEnt->model->Mat;
    // Both matrices are written so that the frame and the drawn model agree. The whole matrix is
    // copied, so the platform also takes the character's rotation and any scale.
    if (platform->frame != nullptr)
    {
        platform->frame->mat = m;
    }
    if (platform->model != nullptr && platform->model->Mat != nullptr)
    {
        *platform->model->Mat = m;
    }
}

void zPlayerLocationPlatformConnector::UpdateAll(f32 dt)
{
    for (zPlayerLocationPlatformConnector* c = head; c != nullptr; c = c->next)
    {
        c->Update(dt);
    }
}

void zPlayerLocationPlatformConnector::Exit()
{
    head = nullptr;
}
