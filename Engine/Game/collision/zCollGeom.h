#ifndef ZCOLLGEOM_H
#define ZCOLLGEOM_H

// Collision geometry tables ("COLL" assets): each entry pairs a visible
// model with a separate collision model and a camera-collision model. When
// an entity is set up, the tables decide its collision and camera-collision
// model instances. The tables are native records built at scene init from
// the assets, which stay as they were read.

#include "zGameCalls.h"
#include "xTypes.h"

struct RpAtomic;
struct xEnt;

// One entry, its models resolved (null where the asset named none or the
// model is missing).
struct zCollGeomTable
{
    RpAtomic* baseModel;
    RpAtomic* colModel;
    RpAtomic* camcolModel;
};

// One "COLL" asset's entries.
struct zCollisionGeomTableEntry
{
    u32 sTableCount;
    zCollGeomTable* sTableList;
};

constexpr u32 k_ZCOLLGEOM_MAX_TABLES = 20;

extern zCollisionGeomTableEntry sCollisionGeomTable[k_ZCOLLGEOM_MAX_TABLES];
extern u32 sCollisionGeomTableCount;

// "COLL" on disc: a count, then 12-byte entries of three asset ids.
constexpr u32 k_ZCOLLGEOM_ENTRY_SIZE = 12;
// The number of entries an asset of `size` bytes really holds: its count,
// cut to what fits after it (0 when not even the count fits).
u32 zCollGeomAssetEntries(const void* data, u32 size);

// Builds the tables from the scene's "COLL" assets.
void zCollGeom_Init();

// Registers the COLL layout with the package reader.
void zCollGeomRegisterSchemas();

#endif
