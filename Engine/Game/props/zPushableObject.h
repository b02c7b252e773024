#ifndef ZPUSHABLEOBJECT_H
#define ZPUSHABLEOBJECT_H

// Pushable objects: solid blocks that sit on a square grid of the ground
// plane and move only from cell to cell. The player shoves or drags one a
// cell at a time with the push-and-pull action; a hit knocks it exactly one
// cell away from the hitter when that cell is free. All pushables share one
// generated entity record; each keeps its own small asset (a model and a
// start cell).
//
// An asset too short for its record, or whose model does not resolve to a
// model or a model info, is reported and makes an inert object that only
// answers to its id.

#include "xDynAsset.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xBase;
struct xScene;
struct xEntFrame;

struct zPushableObjectAsset
{
    xDynAsset head;
    u32 modelID;   // model info (or model) of the block
    s32 locationX; // start cell, world units
    f32 locationY; // start height
    s32 locationZ;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Context Object:Pushable Object"; }
};
static_assert(std::is_standard_layout_v<zPushableObjectAsset> && sizeof(zPushableObjectAsset) == 32);
static_assert(offsetof(zPushableObjectAsset, modelID) == 16 && offsetof(zPushableObjectAsset, locationX) == 20);
static_assert(offsetof(zPushableObjectAsset, locationY) == 24 && offsetof(zPushableObjectAsset, locationZ) == 28);

struct zPushableObject : xEnt
{
    zPushableObjectAsset* pushAsset; // null for an inert object
    f32 speed;                       // knock-back speed, 0 at rest
    xVec3 dir;                       // knock-back direction, one of the object's ground axes

    // Dynamic-asset loader: checks the asset and builds the object in place.
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);
    static void MoveCB(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame);

    // Base type 169, and not inert.
    static zPushableObject* From(xBase* b);

    // Grid and knock-back tunables (the push-and-pull action registers
    // them with its own). DECEL stops a knock-back after exactly one cell.
    static f32 SPEED_KNOCKBACK;
    static f32 GRID_CELL_SIZE;
    static f32 DECEL;
    static void CalcDecel();
    static void AddStaticTweaks();
    static f32 GetGridCellSize() { return GRID_CELL_SIZE; }
    // The nearest multiple of the cell size, halves away from zero.
    static f32 RoundToGrid(f32 v);

    bool Inert() const { return pushAsset == nullptr; }
    const xVec3& GetPos() const;
    // True when the object's box, as it is turned now, placed at `pos`
    // touches nothing of the scene (world, static and dynamic entities).
    bool CheckPos(const xVec3& pos) const;
    // Knock-back from a hit: away from the hitter along the nearer ground
    // axis, when that cell is free and the object is at rest.
    void EntityHit(const xEnt* hitter);
    // Knock-back slide of one frame.
    void Move(f32 dt, xEntFrame* frame);
    // Back to the start cell, at rest.
    void Reset();
    // Moves the object by `d` (the push-and-pull action carries it so);
    // with `snap` its X and Z then land on the grid.
    void Carry(const xVec3& d, bool snap);
};

// The asset layout for the package reader.
void zPushableObjectRegisterSchemas();

#endif
