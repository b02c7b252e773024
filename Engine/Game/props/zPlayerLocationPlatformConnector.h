#ifndef ZPLAYERLOCATIONPLATFORMCONNECTOR_H
#define ZPLAYERLOCATIONPLATFORMCONNECTOR_H

// Player-location platform connectors: each frame a platform takes the
// matrix of a player's or NPC's model, so that it stays under (or around)
// that character. Connectors are dynamic objects
// ("logic:Player Location Platform Connector"), kept in a list in the
// order of their creation and updated in that order by the game loop.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;

struct zPlayerLocationPlatformConnectorAsset
{
    xDynAsset dyn;
    u32 platformId;
    u32 playerId; // the player or NPC followed

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "logic:Player Location Platform Connector"; }
};
static_assert(std::is_standard_layout_v<zPlayerLocationPlatformConnectorAsset> &&
              sizeof(zPlayerLocationPlatformConnectorAsset) == 24);
static_assert(offsetof(zPlayerLocationPlatformConnectorAsset, platformId) == 16 &&
              offsetof(zPlayerLocationPlatformConnectorAsset, playerId) == 20);

struct zPlayerLocationPlatformConnector : xBase
{
    // Dynamic-asset loader: checks the asset and builds the connector in
    // the scene's memory given; a damaged asset leaves an inert connector
    // that is not in the list.
    static void Init(void* memory, xDynAsset* asset, u32 size);
    // Every connector, in creation order.
    static void UpdateAll(f32 dt);
    // Scene exit: the list is dropped (the records belong to the scene).
    static void Exit();
    // The first connector, or null.
    static zPlayerLocationPlatformConnector* head;

    explicit zPlayerLocationPlatformConnector(zPlayerLocationPlatformConnectorAsset* a);
    void Update(f32 dt);

    zPlayerLocationPlatformConnectorAsset* asset = nullptr;
    u8 firstUpdate = 1;
    xEnt* platform = nullptr;
    xEnt* attachEnt = nullptr;
    zPlayerLocationPlatformConnector* next = nullptr;
};

// Layout of the connector's asset after its dynamic head.
void zPlayerLocationPlatformConnectorRegisterSchemas();

#endif
